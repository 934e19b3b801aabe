// An image button for pictures whose logical size differs from their pixels: with a reference size set, its
// face is drawn laid out for that reference screen and scaled to the application's.
#pragma once

#include "widget/ButtonWidget.h"

namespace Mervale {

class ResButton : public Lumo::ButtonWidget {
public:
    ResButton(int buttonId, Lumo::ButtonListener* buttonListener);

    // With a reference width above 0 and a picture that has a stored size: the cel (a width of 1 and a height of 0
    // draws nothing) or the whole picture through Graphics::DrawImageAppScaled at (layoutX, layoutY); otherwise the
    // base.
    void DrawButtonImage(Lumo::Graphics* g, Lumo::Image* image, const Lumo::Rect& cel, int dx, int dy) override;

    // Where and for which screen size the face is laid out; a reference width of 0 or less draws as the base.
    int layoutX = 0;
    int layoutY = 0;
    int referenceWidth = 0;
    int referenceHeight = 0;
};

} // namespace Mervale
