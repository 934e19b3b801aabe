// What a slider reports to its listener: its id and the value from 0 to 1. The slider holds a plain pointer to it
// and calls it on the main thread.
#pragma once

namespace Lumo {

class SliderListener {
public:
    // A drag of the thumb changed the value, or the mouse button was released (every release reports the value,
    // also after a press on the track, which moves the value without a report of its own).
    virtual void OnSliderChanged(int id, double value) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~SliderListener() = default;
};

} // namespace Lumo
