// What a button reports to its listener; every callback names the button by its id. The button holds a plain
// pointer to the listener (a screen, a dialog, the application or another control) and calls it on the main thread
// while the widget manager routes input to the button or runs its update. The defaults do nothing, except that a
// press with a click count is also reported as a plain press.
#pragma once

namespace Lumo {

class ButtonListener {
public:
    // Reached through the base OnPressCount: the button was pressed or auto-repeated. Base: nothing.
    virtual void OnPress(int id) { (void)id; }
    // The button went down under a mouse button it answers (the left one only, for a left-button-only button;
    // clickCount 2 for the second press of a double click) or a touch (1), and again (1) at each auto-repeat step
    // while it is held with the pointer over it (buttons with a repeat delay or interval). Base: OnPress.
    virtual void OnPressCount(int id, int clickCount) {
        (void)clickCount;
        OnPress(id);
    }
    // The activation that screens act on: the button was released over itself while the application has the
    // focus, or a touch on it ended over it. Base: nothing.
    virtual void OnClick(int id) { (void)id; }
    // Every update (10 ms) while the button is held down and the pointer is over it. Base: nothing.
    virtual void OnHeldTick(int id) { (void)id; }
    // The pointer came over the button (MouseEnter), or a touch began on it. Base: nothing.
    virtual void OnHoverEnter(int id) { (void)id; }
    // The pointer left the button (MouseLeave), or a touch on it ended or was cancelled. Base: nothing.
    virtual void OnHoverLeave(int id) { (void)id; }
    // The pointer moved over the button (MouseMove); x, y are local to the button, in game pixels. Base: nothing.
    virtual void OnHoverMove(int id, int x, int y) {
        (void)id;
        (void)x;
        (void)y;
    }

protected:
    // Listeners are never deleted through this interface.
    ~ButtonListener() = default;
};

} // namespace Lumo
