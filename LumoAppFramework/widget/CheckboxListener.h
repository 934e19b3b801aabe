// What a check box reports to its listener: its id and its new state.
#pragma once

namespace Lumo {

class CheckboxListener {
public:
    virtual void OnCheckboxChanged(int id, bool checked) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~CheckboxListener() = default;
};

} // namespace Lumo
