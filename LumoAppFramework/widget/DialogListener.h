// What a dialog reports to its listener: the dialog's id and the id of the button pressed or clicked.
#pragma once

namespace Lumo {

class DialogListener {
public:
    virtual void OnDialogPress(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
    virtual void OnDialogClick(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }

protected:
    // Listeners are never deleted through this interface.
    ~DialogListener() = default;
};

} // namespace Lumo
