// The optional receiver of the player dialogs' results: ProfileMgr::ShowUserDialog, ShowNameDialog and
// ShowRenameDialog take it, and the profile manager tells it, on the main thread, when that dialog ends. Nothing in
// the framework implements it.
#pragma once

namespace Lumo {

class Profile;

class ProfileDialogListener {
public:
    // The new-player dialog ended: the created player, or null when it was cancelled. The manager does not make
    // the new player current when a receiver was given: the receiver decides.
    virtual void OnProfileCreated(Profile* profile) { (void)profile; }
    // The player list closed; ok when it closed with its first button (the chosen player is then current).
    virtual void OnUserDialogClosed(bool ok) { (void)ok; }
    // The rename dialog ended for this player (the player's name is already changed when ok); ok when renamed.
    virtual void OnProfileNameChanged(Profile* profile, bool ok) {
        (void)profile;
        (void)ok;
    }

protected:
    // Listeners are never deleted through this interface.
    ~ProfileDialogListener() = default;
};

} // namespace Lumo
