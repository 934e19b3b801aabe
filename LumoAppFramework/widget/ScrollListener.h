// What a scroll bar reports to its listener: its id and the new value (the first visible unit). The bar holds a
// plain pointer to it and calls it on the main thread.
#pragma once

namespace Lumo {

class ScrollListener {
public:
    // The value was set (by a drag of the thumb, the arrow buttons, a press on the track or the program; reported
    // even when it stayed the same), an animated scroll took a step, or a new range or page size moved the value
    // into range. position runs from 0 to the maximum value less the page size, in the owner's units (lines).
    virtual void OnScroll(int id, double position) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~ScrollListener() = default;
};

} // namespace Lumo
