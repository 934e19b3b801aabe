// Content that a touch-scroll widget scrolls: by delta pixels; false when it was already at an end, which stops a
// fling. The widget holds a plain pointer to it and calls it on the main thread; without one it scrolls its list.
#pragma once

namespace Lumo {

class TouchScrollListener {
public:
    // Called for every vertical drag move (delta: how far the finger or pointer moved up, so positive shows what
    // lies further down) and at every update of a fling, with its decaying speed.
    virtual bool OnTouchScroll(float delta) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~TouchScrollListener() = default;
};

} // namespace Lumo
