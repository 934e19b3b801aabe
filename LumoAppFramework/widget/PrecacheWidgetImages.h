// Ahead-of-use texture upload for a whole widget tree: the widgets are drawn into a precache image, which hands
// every in-memory image they draw to the application for its 3-D texture.
#pragma once

namespace Lumo {

class Widget;

// Draws the widget and its children into a precache image, so that every image they would draw gets its texture.
// Null does nothing.
void PrecacheWidgetImages(Widget* widget);

} // namespace Lumo
