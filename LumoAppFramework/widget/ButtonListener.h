// What a button reports to its listener; every callback names the button by its id. The defaults do nothing,
// except that a press with a click count is also reported as a plain press.
#pragma once

namespace Lumo {

class ButtonListener {
public:
    virtual void OnPress(int id) { (void)id; }
    virtual void OnPressCount(int id, int clickCount) {
        (void)clickCount;
        OnPress(id);
    }
    virtual void OnClick(int id) { (void)id; }
    virtual void OnHeldTick(int id) { (void)id; }
    virtual void OnHoverEnter(int id) { (void)id; }
    virtual void OnHoverLeave(int id) { (void)id; }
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
