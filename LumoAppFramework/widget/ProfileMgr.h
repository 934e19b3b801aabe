// The list of players with their ids and names ("users.dat"), the current player and the remembered choice of
// player in the settings. The player dialogs that change them are driven from here too.
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"
#include "widget/DialogListener.h"
#include "widget/Profile.h"
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class DataSync;
class Dialog;
class Localizer;
class LumoAppBase;
class ProfileDialogListener;
class ProfileNameDialog;
class ProfileUserDialog;
class Widget;

// Makes a new player object with a count of 0.
using ProfileFactory = Profile* (*)();

// The 13 texts of the player dialogs (delete confirmation, messages, headers and button labels).
constexpr int kProfileStringCount = 13;
// The manager's text when one is given, else the shared table; an index outside 0..12 gives the empty text.
UniString GetProfileString(class ProfileMgr* manager, int index);
// Text k of the shared table becomes the localizer's text first + k, while first + k <= last (at most 13).
void LocalizeProfileStrings(const Localizer& localizer, int first, int last);

// Players file (in the profile folder, name GetKeyPrefix + "users.dat"): format version (3 when written), the
// last id, the player count, each player's id and name, from format 2 on a data version and SyncExtra's data, and
// from format 3 on the data signature of everything before it (16 bytes), which the reader checks first.
class ProfileMgr : public RefCount, public DialogListener {
public:
    // Dialog ids of the player dialogs, in the application's id space.
    static constexpr int kUserDialogId = 0;
    static constexpr int kNewNameDialogId = 1;
    static constexpr int kRenameDialogId = 2;
    static constexpr int kDeleteDialogId = 3;
    static constexpr int kMessageDialogId = 4;
    // The newest players-file format this program reads and the one it writes.
    static constexpr int32_t kUserListFormat = 3;

    ProfileMgr(LumoAppBase* application, ProfileFactory factory = nullptr);
    ~ProfileMgr() override;
    ProfileMgr(const ProfileMgr&) = delete;
    ProfileMgr& operator=(const ProfileMgr&) = delete;

    // Put before the two settings names and "users.dat". Base: "".
    virtual std::string GetKeyPrefix();
    // The version of SyncExtra's data. Base: 1.
    virtual int GetDataVersion();
    // Hook: list-wide data at the end of the players file. Base: nothing.
    virtual void SyncExtra(DataSync& sync);
    // The player dialogs; subclasses supply their own. The delete confirmation is the application's dialog
    // ("Delete Player?", Delete and Cancel); the name dialog takes its texts from the shared table.
    virtual Dialog* CreateDeleteDialog(Profile* profile);
    virtual ProfileNameDialog* CreateNameDialog(bool rename);
    virtual ProfileUserDialog* CreateUserDialog();
    // A player dialog or message closed with the button (1000 is OK, any other cancel).
    virtual void OnDialogDone(int dialogId, int buttonId);
    // One of the 13 dialog texts (the shared table); the empty text outside 0..12.
    virtual UniString GetString(int index);
    // Start-up: removes the temporary files of interrupted saves from the store and the profile folder, reads the
    // players file and chooses the current player: the remembered name, else the remembered id, else the last
    // player, else a new player with the default name. A list that is lost (missing, damaged, of a newer format)
    // is rebuilt from the player files that carry their names; a listed player whose file is missing is reported,
    // and so is a chosen player whose file could not be read. All of it is told to the player in one message box,
    // once the player is chosen. False only when the players file could not be read, no player was found again
    // and there is no default name.
    virtual bool LoadAndSelect(const UniString& defaultName);
    // Adds the 20 players "DebugProfile00".."DebugProfile19", or removes every player whose name starts with
    // "DebugProfile" (any case).
    virtual void MakeDebugProfiles(bool create);
    // Retries the current player's failed save, writes the players file when the list changed, and remembers the
    // current player in the settings (written at once). Nothing while the profile folder is not set.
    virtual void Save();

    // Reads the players file into the list. A file that cannot be read or is damaged leaves an empty list and
    // gives false; one of a newer format leaves an empty list too and gives true. A file that exists but gave no
    // list is renamed aside first, and new ids then start above every player file in the folder. The last id read
    // is raised to the highest listed id; one that leaves no id for a new player counts as damage.
    bool LoadUserList();
    void SyncUserList(DataSync& sync);
    void MigrateUserFiles();
    // Drops every player and the current and pending ones; last id 0; the list counts as changed.
    void Clear();

    // A new player with the next id (never a listed player's, nor one whose player file is in the folder): its
    // file is written, then the players file; an existing player of that name (any case) is returned instead, or
    // null with failIfExists (and when no id is left).
    Profile* AddProfile(const UniString& name, bool failIfExists);
    // The first player of that name (any case) or id; loaded from its file first when load is set. A player file
    // that could not be read and was kept aside is told to the player.
    Profile* FindProfile(const UniString& name, bool load);
    Profile* FindProfileById(int32_t id, bool load);
    // The last player of the list, loaded; null for an empty list.
    Profile* LoadLastProfile();
    // Removes a player: no longer current, dropped from the list, the players file written, then the player's
    // file erased (kept when the players file could not be written).
    void RemoveProfile(Profile* profile);
    // Retries a failed save of the current player, then makes the given one current and remembers it in the
    // settings, written at once.
    void SetCurrentProfile(Profile* profile);
    void RetryCurrentSave();
    // The player chosen in the player list becomes current: loaded from its file, unless it already is the
    // current player (whose unsaved changes must not be replaced by what its file holds).
    void ChooseProfile(const UniString& name);
    Profile* GetCurrentProfile() const { return currentProfile.Get(); }
    int GetProfileCount() const { return int(profiles.size()); }
    // The players file's name in the store.
    std::string GetUserListPath();

    // The player list (dialog 0), slid in from the top and filled, the current player selected.
    ProfileUserDialog* ShowUserDialog(ProfileDialogListener* target);
    // The new-player (1) or rename (2) dialog, with the initial name selected in its field.
    ProfileNameDialog* ShowNameDialog(bool rename, const UniString& initialName, ProfileDialogListener* target);
    void ShowRenameDialog(const UniString& name, ProfileDialogListener* target);
    void ConfirmDelete(const UniString& name);
    // A message (dialog 4) with one Ok button over the previous dialog.
    void ShowMessage(const UniString& header, const UniString& text);
    // Kills the dialog, then gives the focus to the newest dialog left, or back to where it was before the
    // first player dialog opened.
    void CloseDialog(int dialogId);
    void OnDialogClick(int dialogId, int buttonId) override;

    LumoAppBase* app;
    ProfileDialogListener* nameDialogTarget = nullptr;
    RefCountPtr<Profile> currentProfile;
    RefCountPtr<Profile> pendingProfile;
    bool changed = true;
    Widget* focusToRestore = nullptr;
    int32_t lastId = 0;
    ProfileDialogListener* listDialogTarget = nullptr;
    ProfileFactory factory;
    std::vector<RefCountPtr<Profile>> profiles;

private:
    // The players file could not be read and could not be put aside either: it must not be written over.
    bool mKeepUnreadableUserList = false;
    // The last read found no usable list (missing, unreadable, damaged or newer); whether a file was there, and
    // the name it was kept aside as.
    bool mUserListLost = false;
    bool mUserListExisted = false;
    std::string mUserListAside;
    // The last players file read was of a newer format than this program knows.
    bool mUserListNewer = false;
    // While the start chooses a player: where the notices go, to be told together at its end.
    std::vector<std::string>* mHeldNotices = nullptr;
    // LoadAndSelect without its message box: reads the list and chooses the current player.
    bool SelectAtStart(const UniString& defaultName, std::vector<std::string>& notices);
    // The id for a new player: the first above the last id that no player has and no player file holds, which
    // becomes the last id; when none is left up to the highest id, the lowest such id below; 0 when there is none
    // at all. The probe's id is changed on the way.
    int32_t NewPlayerId(Profile& probe);
    // Loads the player; a file the load could not read and kept aside is told (with the start's notices while
    // the start runs).
    void LoadPlayer(Profile& profile);
    // Raises the last id above the id of every player file in the profile folder.
    void RaiseLastIdAbovePlayerFiles();
    // The players file now; false (logged) when it could not be written. True without a profile folder.
    bool WriteUserList();
    // The current player's id and name in the settings, and the settings file written.
    void RememberCurrentProfile();
    // Adds every player whose file carries its name (in id order) after a lost list, and writes the new list;
    // the notice says who was found again and which files were not.
    void RecoverFromPlayerFiles(std::vector<std::string>& notices);
    // One notice per listed player whose file is not there.
    void ReportMissingPlayerFiles(std::vector<std::string>& notices);
    // Logs the notices and shows them in one message box (not during demo playback).
    void TellPlayer(const std::vector<std::string>& notices);
    void KeepUnreadableUserListAside();
    // With two or more dialogs open, moves the newest over the one before it (centred, 40 pixels lower).
    void PlaceOverPrevious();
    // The focus to restore is taken when the first player dialog opens.
    void RememberFocus();
};

} // namespace Lumo
