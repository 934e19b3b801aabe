// Content that a touch-scroll widget scrolls: by delta pixels; false when it was already at an end, which stops a
// fling.
#pragma once

namespace Lumo {

class TouchScrollListener {
public:
    virtual bool OnTouchScroll(float delta) = 0;

protected:
    ~TouchScrollListener() = default;
};

} // namespace Lumo
