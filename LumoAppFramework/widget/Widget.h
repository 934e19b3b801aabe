// The base of every visible element and screen: visibility, focus and the input handlers the widget manager
// calls, with positions relative to the parent.
#pragma once

#include "widget/WidgetContainer.h"

namespace Lumo {

// The widget manager calls the focus, key and mouse handlers on the main thread, with positions local to the widget
// (0, 0 its top-left corner) in game pixels. Click codes: 1 left, 2 left double, -1 right, -2 right double,
// 3 middle. Key codes are the platform's key-event codes (9 Tab, 13 Enter, 16 Shift, 17 Ctrl, 18 Alt).
class Widget : public WidgetContainer {
public:
    Widget();
    ~Widget() override;

    // Shows or hides the widget; a change marks it dirty.
    virtual void SetVisible(bool isVisible);
    // Moves and sizes the widget (position relative to its parent, game pixels) and marks it dirty.
    virtual void Resize(int newX, int newY, int newWidth, int newHeight);
    // The widget got or lost the keyboard focus (WidgetManager::SetFocus, AppGotFocus, AppLostFocus); sets hasFocus.
    virtual void GotFocus();
    virtual void LostFocus();
    // The pointer moved over the widget (or while it holds the capture). Base: nothing.
    virtual void MouseMove(int localX, int localY);
    // A button went down on the widget; it now holds the capture until every button is up. Base: nothing.
    virtual void MouseDown(int localX, int localY, int clickCode);
    // A button held since a press on this widget went up, wherever the pointer is now. Base: nothing.
    virtual void MouseUp(int localX, int localY, int clickCode);
    // Signed wheel steps, given to the focus widget. Base: nothing.
    virtual void MouseWheel(int delta);
    // A key went down or up while the widget has the focus, after the application's HandleKey declined it.
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    // A typed character (16-bit code) while the widget has the focus. Base: nothing.
    virtual void KeyChar(int character);

    // Drawn and hit-tested.
    bool visible = true;
    // Can itself be the target of the mouse; when false only its children can.
    bool mouseVisible = true;
    // Ignored by the manager's input routing.
    bool disabled = false;
    // Holds the keyboard focus.
    bool hasFocus = false;
};

} // namespace Lumo
