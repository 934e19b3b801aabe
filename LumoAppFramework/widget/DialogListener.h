// What a dialog reports to its listener: the dialog's id and the id of the button pressed or clicked. A dialog's
// listener is the application unless its owner sets another (the profile manager, the options dialog); it is called
// on the main thread while input reaches the dialog. Only the result buttons are reported: 1000 (the first: Yes,
// OK), 1001 (the second: No, Cancel), 1002 (a third), or every id when the dialog takes any id as a result.
#pragma once

namespace Lumo {

class DialogListener {
public:
    // A result button went down (its OnPress). Base: nothing.
    virtual void OnDialogPress(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
    // A result button was clicked (released over itself), or Enter or a double click confirmed a list or input
    // dialog (1000); the dialog has stored buttonId as its result. The dialog stays open until its owner closes it
    // (LumoAppBase::KillDialog, or a WaitForResult with autoKill). Base: nothing.
    virtual void OnDialogClick(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }

protected:
    // Listeners are never deleted through this interface.
    ~DialogListener() = default;
};

} // namespace Lumo
