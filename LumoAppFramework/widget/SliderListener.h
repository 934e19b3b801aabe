// What a slider reports to its listener: its id and the value from 0 to 1.
#pragma once

namespace Lumo {

class SliderListener {
public:
    virtual void OnSliderChanged(int id, double value) = 0;

protected:
    ~SliderListener() = default;
};

} // namespace Lumo
