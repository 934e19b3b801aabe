// The optional receiver of the player dialogs' results (the profile manager tells it when one of its dialogs
// ends). Nothing in the framework implements it.
#pragma once

namespace Lumo {

class Profile;

class ProfileDialogListener {
public:
    // The new-player dialog ended: the created player, or null when it was cancelled.
    virtual void OnProfileCreated(Profile* profile) { (void)profile; }
    // The player list closed; ok when it closed with its first button.
    virtual void OnUserDialogClosed(bool ok) { (void)ok; }
    // The rename dialog ended for this player; ok when the name was changed.
    virtual void OnProfileNameChanged(Profile* profile, bool ok) {
        (void)profile;
        (void)ok;
    }

protected:
    ~ProfileDialogListener() = default;
};

} // namespace Lumo
