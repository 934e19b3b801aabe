// What a check box reports to its listener: its id and its new state. The box holds a plain pointer to it and
// calls it on the main thread.
#pragma once

namespace Lumo {

class CheckboxListener {
public:
    // A press with any mouse button toggled the box (after its toggle sound), or SetChecked ran with notification
    // (reported even when the state did not change); radio groups set by SelectCheckboxInRange are not reported.
    virtual void OnCheckboxChanged(int id, bool checked) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~CheckboxListener() = default;
};

} // namespace Lumo
