/*
 * Keeps the players file, which lists each player's id and name, beside one file per player, and
 * drives the dialogs that choose, create, rename and delete players. At start LoadAndSelect reads
 * the list and rebuilds it from the player files when it is lost. It then picks the current player
 * from the settings, the last listed player or a default name, and gathers every problem into one
 * message. Writes are ordered so that an interrupted run leaves at worst an unlisted file: a new
 * player's file before the list, the list before a deleted player's file, and the settings last.
 * Dialog results come back through OnDialogDone, which uses pendingProfile for rename and delete
 * and tells the optional listeners.
 */
#include "widget/ProfileMgr.h"
#include "app/LumoAppBase.h"
#include "app/UserDataMgr.h"
#include "base/Buffer.h"
#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/Localizer.h"
#include "base/Paths.h"
#include "widget/Dialog.h"
#include "widget/EditWidget.h"
#include "widget/ListWidget.h"
#include "widget/ProfileDialogListener.h"
#include "widget/ProfileDialogs.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Lumo {

namespace {

// Entries are in the order of GetString's index; the marker in entry 1 is filled with the player's
// name by SubstituteArgs in CreateDeleteDialog.
const char* const kDefaultProfileStrings[kProfileStringCount] = {
    "Delete Player?",
    "Are you sure that you want to delete %s1?",
    "Delete",
    "Rename",
    "Enter Name",
    "Enter your name to create a new player profile for storing saved games.",
    "Name Conflict",
    "The name you entered is already being used.",
    "Please enter your name.",
    "Rename Player",
    "New Player",
    "Select Player",
    "Create New Player",
};

std::vector<UniString>& ProfileStrings() {
    // Copied from the defaults on first use, then overwritten in place by LocalizeProfileStrings.
    static std::vector<UniString> strings(kDefaultProfileStrings, kDefaultProfileStrings + kProfileStringCount);
    return strings;
}

// The smallest entry of the players file: an id and an empty name's 16-bit length.
constexpr int32_t kMinEntryBytes = 4 + 2;
// The first format that ends with the data signature.
constexpr int32_t kFirstSignedUserListFormat = 3;
// The highest id a player is given: one above it there is no id left for the next, and a list whose last id is
// there is rebuilt from the player files.
constexpr int32_t kHighestPlayerId = INT32_MAX - 1;

// What the player is told at start-up when players had to be found again or were lost.
const char kPlayersNoticeTitle[] = "Players";

// Every name comparison in the manager goes through here, so "Ann" and "ANN" count as one name.
bool NamesEqual(const UniString& a, const UniString& b) {
    return a.CompareNoCase(b) == 0;
}

// The id of a player file name prefix + digits + ".dat", or -1 for any other name.
int64_t PlayerFileId(const std::string& fileName, const std::string& prefix) {
    const std::string suffix = ".dat";
    // The name must be longer than prefix plus suffix, which rules out an empty number.
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string digits = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    // Example with prefix user: user12.dat gives 12; user.dat and user12a.dat give -1. At most ten
    // digits, so the value always fits int64 and callers range-check it.
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::strtoll(digits.c_str(), nullptr, 10);
}

} // namespace

UniString GetProfileString(ProfileMgr* manager, int index) {
    if (manager)
        return manager->GetString(index);
    // An index outside the table gives an empty string.
    if (index < 0 || index >= kProfileStringCount)
        return UniString();
    return ProfileStrings()[size_t(index)];
}

void LocalizeProfileStrings(const Localizer& localizer, int first, int last) {
    // Copies localizer strings first to last onto entries 0 onward; first 100 and last 104 fill
    // only the first five entries, and the rest keep their text.
    for (int k = 0; k < kProfileStringCount && first + k <= last; ++k)
        ProfileStrings()[size_t(k)] = localizer.GetString(first + k);
}

ProfileMgr::ProfileMgr(LumoAppBase* application, ProfileFactory profileFactory)
    : app(application), factory(profileFactory ? profileFactory : CreateDefaultProfile) {}

ProfileMgr::~ProfileMgr() = default;

std::string ProfileMgr::GetKeyPrefix() {
    return std::string();
}

int ProfileMgr::GetDataVersion() {
    return 1;
}

void ProfileMgr::SyncExtra(DataSync&) {}

UniString ProfileMgr::GetString(int index) {
    return GetProfileString(nullptr, index);
}

std::string ProfileMgr::GetUserListPath() {
    // Example: folder players/ and an empty key prefix give players/users.dat.
    return GetProfileDirectory() + GetKeyPrefix() + "users.dat";
}

bool ProfileMgr::LoadAndSelect(const UniString& defaultName) {
    // Saves a kill or a crash interrupted left their temporary files; the files they were replacing are whole.
    app->mUserDataMgr->RemoveLeftoverTemporaryFiles(std::string());
    // The profile folder is cleaned on its own only when it is not the store's root.
    if (!GetProfileDirectory().empty())
        app->mUserDataMgr->RemoveLeftoverTemporaryFiles(GetProfileDirectory());
    // Whatever the start finds lost, in the list or in the chosen player's file, is told in one message box.
    std::vector<std::string> notices;
    // While this points at the local vector, LoadPlayer adds its notices here instead of showing
    // them.
    mHeldNotices = &notices;
    bool selected = false;
    try {
        selected = SelectAtStart(defaultName, notices);
    } catch (...) {
        // The pointer is cleared before rethrowing; it would otherwise point at a vector that no
        // longer exists.
        mHeldNotices = nullptr;
        throw;
    }
    mHeldNotices = nullptr;
    TellPlayer(notices);
    return selected;
}

bool ProfileMgr::SelectAtStart(const UniString& defaultName, std::vector<std::string>& notices) {
    // LoadUserList sets mUserListLost, which decides between rebuilding the list and checking the
    // listed files.
    const bool listRead = LoadUserList();
    if (mUserListLost)
        RecoverFromPlayerFiles(notices);
    else
        ReportMissingPlayerFiles(notices);
    // False only when no list was read, no default name was given and nobody was recovered;
    // nothing is selected then.
    if (!listRead && defaultName.IsEmpty() && profiles.empty())
        return false;
    UniString rememberedName;
    // Choice order: the remembered name, then the remembered id, then the last listed player, then
    // a new player under the default name.
    app->RegistryReadUniString(GetKeyPrefix() + "UserProfile", rememberedName);
    if (!rememberedName.IsEmpty())
        SetCurrentProfile(FindProfile(rememberedName, true));
    int rememberedId = 0;
    if (!currentProfile && app->RegistryReadInteger(GetKeyPrefix() + "UserProfileInt", rememberedId))
        SetCurrentProfile(FindProfileById(rememberedId, true));
    if (!currentProfile && !profiles.empty())
        SetCurrentProfile(LoadLastProfile());
    // AddProfile can return null here, leaving no current player while still returning true.
    if (!currentProfile && !defaultName.IsEmpty())
        SetCurrentProfile(AddProfile(defaultName, true));
    return true;
}

bool ProfileMgr::LoadUserList() {
    const std::string path = GetUserListPath();
    Buffer buffer;
    bool onlyInPrimary = false;
    // Every call starts from scratch, so state left by an earlier attempt cannot carry over.
    mKeepUnreadableUserList = false;
    mUserListAside.clear();
    // A list that is missing or cannot be used leaves the players to be found from their own files.
    mUserListLost = true;
    // Taken before the read, so that recovery can tell a missing list from one that could not be
    // used.
    mUserListExisted = !app->mPlaying && PathExists(app->mUserDataMgr->GetDataFolder() + path);
    // A KivException out of the read itself comes from a damaged demo recording, not from the players file:
    // it is left to the playback's own handling.
    if (!app->mUserDataMgr->ReadFile(path, buffer, &onlyInPrimary, false)) {
        // Clear empties the list, which RecoverFromPlayerFiles may then fill.
        Clear();
        KeepUnreadableUserListAside();
        // Raising lastId above every player file keeps new players off ids whose files still
        // exist.
        RaiseLastIdAbovePlayerFiles();
        return false;
    }
    try {
        DataSync sync;
        sync.OpenRead(buffer);
        SyncUserList(sync);
    } catch (const KivException& damage) {
        LogToConsole("The players file " + path + " is damaged: " + damage.what());
        Clear();
        KeepUnreadableUserListAside();
        RaiseLastIdAbovePlayerFiles();
        return false;
    }
    // SyncUserList stops at a newer format word with an empty list, so the list counts as lost and
    // is set aside untouched.
    if (mUserListNewer) {
        LogToConsole("The players file " + path + " was written by a newer version");
        KeepUnreadableUserListAside();
        RaiseLastIdAbovePlayerFiles();
    } else {
        mUserListLost = false;
    }
    // Clear set changed; a list just read is not rewritten unless the migration below asks for it.
    changed = false;
    if (onlyInPrimary)
        MigrateUserFiles();
    return true;
}

void ProfileMgr::SyncUserList(DataSync& sync) {
    if (sync.IsReading()) {
        Clear();
        mUserListNewer = false;
    }
    // Writing always stamps kUserListFormat; reading replaces it with the file's word.
    int32_t format = kUserListFormat;
    sync.SyncLong(format);
    if (format > kUserListFormat) {
        mUserListNewer = true;
        return;
    }
    // No program wrote a format below 1: such a word is damage, not an old list to read unchecked.
    if (format < 1)
        throw KivException("ProfileMgr: the players file has no known format");
    // The signature covers everything before it, so a damaged id or name, or a cut file, is found before any of
    // it is used.
    if (sync.IsReading() && format >= kFirstSignedUserListFormat)
        CheckDataSignature(*sync.GetReader(), "ProfileMgr");
    // Read before the count; it is raised below to the highest listed id.
    sync.SyncLong(lastId);
    if (sync.IsReading()) {
        int32_t count = 0;
        sync.SyncLong(count);
        const int32_t left = sync.GetReader()->BytesLeft();
        // Each entry takes at least 6 bytes, so 60 bytes left allow a count of at most 10; a count
        // of 11 or -1 is damage, found before any entry is made.
        if (count < 0 || count > left / kMinEntryBytes)
            throw KivException("ProfileMgr: the player count does not fit the players file");
        for (int32_t i = 0; i < count; ++i) {
            RefCountPtr<Profile> profile = factory();
            profile->SyncSummary(sync);
            profiles.push_back(profile);
        }
        // The last id is the highest ever given: below a listed player's it would hand that player's id, and
        // file, to the next new player.
        lastId = std::max(lastId, 0);
        for (const RefCountPtr<Profile>& profile : profiles)
            lastId = std::max(lastId, profile->id);
        // A last id of INT32_MAX would leave NewPlayerId nothing above it.
        if (lastId > kHighestPlayerId)
            throw KivException("ProfileMgr: the last id leaves no id for a new player");
    } else {
        int32_t count = int32_t(profiles.size());
        sync.SyncLong(count);
        for (RefCountPtr<Profile>& profile : profiles)
            profile->SyncSummary(sync);
    }
    // Format 1 lists end after the players, with no data version or extra fields.
    if (format < 2)
        return;
    sync.SyncVersion(GetDataVersion(), -1, -1);
    // The subclass's fields come before the signature, so the signature covers them too.
    SyncExtra(sync);
    if (sync.IsWriting() && format >= kFirstSignedUserListFormat)
        AppendDataSignature(*sync.GetWriter());
}

void ProfileMgr::Save() {
    // Without a profile folder nothing is written.
    if (GetProfileDirectory().empty())
        return;
    // The player's file, then the list, then the settings that name the current player: each names only what
    // the one before it wrote.
    if (currentProfile)
        currentProfile->RetrySaveIfFailed();
    if (changed)
        WriteUserList();
    RememberCurrentProfile();
}

bool ProfileMgr::WriteUserList() {
    if (GetProfileDirectory().empty())
        return true;
    const std::string path = GetUserListPath();
    // While an unreadable list could not be set aside, writing would overwrite it; the write is
    // refused and changed stays set.
    if (mKeepUnreadableUserList) {
        LogToConsole("The players file " + path + " is not written: the unreadable one could not be kept aside");
        return false;
    }
    // A listed player's file that could not be written is tried again first, so that the list names files
    // that are there.
    for (RefCountPtr<Profile>& profile : profiles)
        profile->RetrySaveIfFailed();
    DataSync sync;
    sync.OpenWrite(1024);
    SyncUserList(sync);
    DataWriter* writer = sync.GetWriter();
    writer->FlushBits();
    // The list stays marked as changed until it has been written, so that the next save tries again.
    if (!app->WriteUserDataFile(path, writer->GetData(), writer->GetLength(), true)) {
        LogToConsole("Could not write the players file " + path);
        return false;
    }
    // Cleared only after a successful write.
    changed = false;
    return true;
}

void ProfileMgr::RememberCurrentProfile() {
    if (!currentProfile || GetProfileDirectory().empty())
        return;
    // Both id and name are stored; SelectAtStart tries the name first and the id only when the
    // name finds nobody.
    app->RegistryWriteInteger(GetKeyPrefix() + "UserProfileInt", currentProfile->id);
    app->RegistryWriteUniString(GetKeyPrefix() + "UserProfile", currentProfile->name);
    app->SaveSettings();
}

void ProfileMgr::MigrateUserFiles() {
    // Marking the list changed makes Save write it to the store; then each listed player's file
    // goes through CopyToSecondaryIfMissing.
    changed = true;
    Save();
    for (RefCountPtr<Profile>& profile : profiles)
        app->mUserDataMgr->CopyToSecondaryIfMissing(profile->GetFilePath());
}

void ProfileMgr::Clear() {
    currentProfile = nullptr;
    pendingProfile = nullptr;
    lastId = 0;
    profiles.clear();
    // An emptied list differs from what is stored, so it is marked changed.
    changed = true;
}

Profile* ProfileMgr::AddProfile(const UniString& name, bool failIfExists) {
    // Names compare without case: with failIfExists a taken name gives null, otherwise the
    // existing player.
    for (RefCountPtr<Profile>& profile : profiles)
        if (NamesEqual(profile->name, name))
            return failIfExists ? nullptr : profile.Get();
    RefCountPtr<Profile> profile = factory();
    profile->name = name;
    profile->id = NewPlayerId(*profile);
    // 0 is NewPlayerId's sign that every id is taken.
    if (profile->id == 0) {
        LogToConsole("No id is left for the new player " + name.ToStdString());
        return nullptr;
    }
    // The player's file before the list that names it: a program ended between the two writes leaves a file
    // nobody lists, never a listed player without a file.
    if (!GetProfileDirectory().empty())
        profile->Save();
    profiles.push_back(profile);
    changed = true;
    // Save writes the list now that it names the new player.
    Save();
    return profile.Get();
}

int32_t ProfileMgr::NewPlayerId(Profile& probe) {
    // The probe's id is overwritten for each candidate only to build its file path; the caller
    // sets the final id.
    const auto isFree = [this, &probe](int32_t id) {
        if (std::any_of(profiles.begin(), profiles.end(),
                        [id](const RefCountPtr<Profile>& profile) { return profile->id == id; }))
            return false;
        // A file nobody lists may still hold a player's progress (the list was lost, or a save was cut off).
        // A replay touches no file of the store.
        probe.id = id;
        return app->mPlaying || !PathExists(app->mUserDataMgr->GetDataFolder() + probe.GetFilePath());
    };
    // An int64 counter cannot overflow at the top. Example: lastId 5, with files for 6 and 7 and
    // no listed player there, tries 6 and 7, then returns 8 and moves lastId to 8.
    for (int64_t id = int64_t(lastId) + 1; id <= kHighestPlayerId; ++id) {
        if (isFree(int32_t(id))) {
            lastId = int32_t(id);
            return lastId;
        }
    }
    // Every id above the last one is given: the lowest that no player has and no file holds.
    for (int32_t id = 1; id <= kHighestPlayerId; ++id)
        if (isFree(id))
            return id;
    return 0;
}

void ProfileMgr::LoadPlayer(Profile& profile) {
    // Compared with the value before loading, so only a copy made by this load is reported; a
    // second failed load keeps the same name and stays silent.
    const std::string asideBefore = profile.keptAsideAs;
    profile.Load();
    if (profile.keptAsideAs.empty() || profile.keptAsideAs == asideBefore)
        return;
    const std::string notice = "The saved progress of " + profile.name.ToStdString() +
                               " could not be read and was kept as " + profile.keptAsideAs +
                               "; that player starts from the beginning.";
    // During start-up the notice joins the others; later it is shown on its own.
    if (mHeldNotices)
        mHeldNotices->push_back(notice);
    else
        TellPlayer({notice});
}

Profile* ProfileMgr::FindProfile(const UniString& name, bool load) {
    for (RefCountPtr<Profile>& profile : profiles) {
        if (NamesEqual(profile->name, name)) {
            if (load)
                LoadPlayer(*profile);
            return profile.Get();
        }
    }
    return nullptr;
}

Profile* ProfileMgr::FindProfileById(int32_t id, bool load) {
    for (RefCountPtr<Profile>& profile : profiles) {
        if (profile->id == id) {
            if (load)
                LoadPlayer(*profile);
            return profile.Get();
        }
    }
    return nullptr;
}

Profile* ProfileMgr::LoadLastProfile() {
    if (profiles.empty())
        return nullptr;
    // The last entry of the list is loaded and becomes the fallback player.
    Profile* last = profiles.back().Get();
    LoadPlayer(*last);
    return last;
}

void ProfileMgr::RemoveProfile(Profile* profile) {
    // The list's reference keeps the player alive while its file is erased.
    RefCountPtr<Profile> keep = profile;
    // A removed player can no longer be current.
    if (currentProfile.Get() == profile)
        currentProfile = nullptr;
    profiles.erase(std::remove_if(profiles.begin(), profiles.end(),
                                  [profile](const RefCountPtr<Profile>& entry) { return entry.Get() == profile; }),
                   profiles.end());
    changed = true;
    // The list without the player first, then the file: a program ended between the two leaves a file nobody
    // lists, never a listed player whose file is gone. A list that cannot be written keeps the file.
    if (WriteUserList()) {
        profile->DeleteFile();
        return;
    }
    LogToConsole("The player file " + profile->GetFilePath() + " is kept: the players file could not be written");
    // The file stays, but the player's in-memory fields are still reset.
    profile->Reset();
}

void ProfileMgr::SetCurrentProfile(Profile* profile) {
    // The outgoing player's failed save is retried before it stops being current.
    RetryCurrentSave();
    currentProfile = profile;
    RememberCurrentProfile();
}

void ProfileMgr::RetryCurrentSave() {
    if (currentProfile)
        currentProfile->RetrySaveIfFailed();
}

void ProfileMgr::ChooseProfile(const UniString& name) {
    RetryCurrentSave();
    Profile* chosen = FindProfile(name, false);
    // The player already current is not reloaded, since that would drop its unsaved changes; a
    // name not found leaves no current player.
    if (chosen && chosen != currentProfile.Get())
        LoadPlayer(*chosen);
    currentProfile = chosen;
    RememberCurrentProfile();
}

void ProfileMgr::MakeDebugProfiles(bool create) {
    if (create) {
        // Makes DebugProfile00 to DebugProfile19; names already taken are skipped through
        // failIfExists.
        for (int i = 0; i < 20; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "DebugProfile%02d", i);
            AddProfile(UniString(name), true);
        }
        return;
    }
    // Collected first, because RemoveProfile erases from profiles while this loop would still walk
    // it.
    std::vector<Profile*> doomed;
    for (RefCountPtr<Profile>& profile : profiles) {
        const UniString& name = profile->name;
        // Wide names are skipped; the 12-character prefix is compared without case.
        if (!name.IsWide() && name.Length() >= 12 && NamesEqual(name.Substr(0, 12), UniString("DebugProfile")))
            doomed.push_back(profile.Get());
    }
    for (Profile* profile : doomed)
        RemoveProfile(profile);
}

void ProfileMgr::KeepUnreadableUserListAside() {
    const std::string path = GetUserListPath();
    // Nothing to keep during playback or when no file exists.
    if (app->mPlaying || !PathExists(app->mUserDataMgr->GetDataFolder() + path))
        return;
    mUserListAside = app->mUserDataMgr->PutAside(path, true);
    // An empty name means the file could not be set aside; the flag then stops WriteUserList from
    // overwriting it.
    if (mUserListAside.empty())
        mKeepUnreadableUserList = true;
}

void ProfileMgr::RaiseLastIdAbovePlayerFiles() {
    std::vector<std::string> names;
    app->mUserDataMgr->ListFiles(GetProfileDirectory(), names);
    if (names.empty())
        return;
    RefCountPtr<Profile> probe = factory();
    const std::string prefix = probe->GetFilePrefix();
    // Names that are not player files give -1 and never raise it. Example: files user3.dat and
    // user12.dat with lastId 5 give 12; the result is capped at kHighestPlayerId.
    int64_t highest = lastId;
    for (const std::string& name : names)
        highest = std::max(highest, PlayerFileId(name, prefix));
    lastId = int32_t(std::min<int64_t>(highest, kHighestPlayerId));
}

void ProfileMgr::RecoverFromPlayerFiles(std::vector<std::string>& notices) {
    // A replay finds no files of the store, so a recording must not use them either: both go on with the list
    // as it was read.
    if (app->mPlaying || app->mRecording)
        return;
    std::vector<std::string> names;
    app->mUserDataMgr->ListFiles(GetProfileDirectory(), names);
    // A throwaway profile, made only for the file prefix its class uses.
    const std::string prefix = RefCountPtr<Profile>(factory())->GetFilePrefix();
    std::vector<int32_t> ids;
    for (const std::string& name : names) {
        const int64_t id = PlayerFileId(name, prefix);
        // 0 and INT32_MAX are never given as ids, so files with those numbers are skipped.
        if (id > 0 && id < INT32_MAX)
            ids.push_back(int32_t(id));
    }
    // Sorted, so players come back in id order and the lowest id keeps a repeated name.
    std::sort(ids.begin(), ids.end());
    // No list and no player files means there is nothing to recover or report.
    if (!mUserListExisted && ids.empty())
        return;
    std::vector<std::string> recovered;
    std::vector<std::string> lost;
    for (int32_t id : ids) {
        RefCountPtr<Profile> profile = factory();
        profile->id = id;
        const std::string path = profile->GetFilePath();
        Buffer buffer;
        const bool read = app->ReadUserDataFile(path, buffer, true) && profile->LoadFromBuffer(buffer, path);
        const UniString& name = profile->storedName;
        const bool nameTaken = std::any_of(profiles.begin(), profiles.end(), [&name](const RefCountPtr<Profile>& p) {
            return NamesEqual(p->name, name);
        });
        // A file that fails to read or load counts as lost, and so do a nameless file and a name
        // already taken by an earlier file.
        if (!read || name.IsEmpty() || nameTaken) {
            lost.push_back(GetPathFileName(path));
            continue;
        }
        profile->name = name;
        profiles.push_back(profile);
        recovered.push_back(name.ToStdString());
    }
    // Raised again so that no new player takes the id of a file that was not recovered.
    RaiseLastIdAbovePlayerFiles();
    auto list = [](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items)
            text += (text.empty() ? "" : ", ") + item;
        return text;
    };
    // Example notice: "The list of players was missing. Found again from their own files: Ann,
    // Lee."
    std::string notice = mUserListExisted ? "The list of players could not be read" : "The list of players was missing";
    notice += mUserListAside.empty() ? "." : " and was kept as " + mUserListAside + ".";
    if (!recovered.empty())
        notice += " Found again from their own files: " + list(recovered) + ".";
    if (!lost.empty())
        notice += " Not found again (their files carry no name or cannot be read): " + list(lost) +
                  "; the files stay in " + app->mUserDataMgr->GetDataFolder() + GetProfileDirectory() + ".";
    if (recovered.empty() && lost.empty())
        notice += " There were no player files to find the players again.";
    notices.push_back(notice);
    // The list is written only when someone was found; otherwise it stays missing or set aside.
    if (!recovered.empty()) {
        changed = true;
        WriteUserList();
    }
}

void ProfileMgr::ReportMissingPlayerFiles(std::vector<std::string>& notices) {
    // Playback touches no file of the store, so nothing is checked.
    if (app->mPlaying)
        return;
    for (RefCountPtr<Profile>& profile : profiles) {
        const std::string path = profile->GetFilePath();
        if (PathExists(app->mUserDataMgr->GetDataFolder() + path))
            continue;
        notices.push_back("The saved progress of " + profile->name.ToStdString() + " (" + path +
                          ") was not found; that player starts from the beginning.");
    }
}

void ProfileMgr::TellPlayer(const std::vector<std::string>& notices) {
    // Nothing is shown during playback.
    if (notices.empty() || app->mPlaying)
        return;
    std::string text;
    for (const std::string& notice : notices) {
        LogToConsole(notice);
        // Each notice is logged, and all of them go into one message box, separated by blank
        // lines.
        text += (text.empty() ? "" : "\n\n") + notice;
    }
    app->MsgBox(UniString(text), UniString(kPlayersNoticeTitle), 0);
}

Dialog* ProfileMgr::CreateDeleteDialog(Profile* profile) {
    // Entry 1 gets the player's name through SubstituteArgs, and the OK button takes entry 2's
    // label.
    Dialog* dialog = app->NewDialog(0, true, GetString(0), SubstituteArgs(GetString(1), profile->name), UniString(),
                                    DIALOG_BUTTONS_OK_CANCEL);
    if (dialog->firstButton)
        dialog->firstButton->label = GetString(2);
    if (dialog->secondButton)
        dialog->secondButton->label = gDialogCancelLabel;
    return dialog;
}

ProfileNameDialog* ProfileMgr::CreateNameDialog(bool rename) {
    // Made without a manager, so the dialog's texts come from the shared table.
    return new ProfileNameDialog(rename, nullptr);
}

ProfileUserDialog* ProfileMgr::CreateUserDialog() {
    return new ProfileUserDialog(this);
}

void ProfileMgr::RememberFocus() {
    // Only the focus from before the first dialog is kept; stacked dialogs do not overwrite it.
    if (app->mDialogList.empty())
        focusToRestore = app->mWidgetManager->focusWidget;
}

void ProfileMgr::PlaceOverPrevious() {
    if (app->mDialogList.size() < 2)
        return;
    auto newest = app->mDialogList.rbegin();
    Dialog* top = *newest;
    Dialog* previous = *std::next(newest);
    // Example: previous at x 100, 400 wide, with a top 300 wide gives x 150, 40 pixels below the
    // previous top.
    top->Move(previous->x + (previous->width - top->width) / 2, previous->y + 40);
}

ProfileUserDialog* ProfileMgr::ShowUserDialog(ProfileDialogListener* target) {
    listDialogTarget = target;
    RememberFocus();
    ProfileUserDialog* dialog = CreateUserDialog();
    dialog->id = kUserDialogId;
    dialog->listener = this;
    // Centred; a dialog shorter than half the screen starts at y 100, a taller one at 20.
    dialog->Resize((app->mWidth - dialog->width) / 2, dialog->height < app->mHeight / 2 ? 100 : 20, dialog->width,
                   dialog->height);
    dialog->SlideInFromTop();
    app->AddDialog(kUserDialogId, dialog);
    // Filled only after the dialog is added, then relaid out so the list fits its lines.
    dialog->FillList(profiles);
    dialog->Relayout();
    // The current player is selected; without one, or when its name is not in the list, the first
    // line is.
    if (!currentProfile || !dialog->SelectText(currentProfile->name))
        dialog->SelectIndex(0);
    app->mWidgetManager->SetFocus(dialog);
    return dialog;
}

ProfileNameDialog* ProfileMgr::ShowNameDialog(bool rename, const UniString& initialName,
                                              ProfileDialogListener* target) {
    nameDialogTarget = target;
    RememberFocus();
    ProfileNameDialog* dialog = CreateNameDialog(rename);
    dialog->id = rename ? kRenameDialogId : kNewNameDialogId;
    // Text the dialog already holds is kept; otherwise the name is set and fully highlighted, so
    // typing replaces it.
    if (!initialName.IsEmpty() && dialog->nameField->text.IsEmpty()) {
        dialog->nameField->SetText(initialName, true, false);
        dialog->nameField->cursor = 0;
        dialog->nameField->hilite = initialName.Length();
    }
    dialog->Move((app->mWidth - dialog->width) / 2, 100);
    dialog->listener = this;
    app->AddDialog(dialog->id, dialog);
    return dialog;
}

void ProfileMgr::ShowRenameDialog(const UniString& name, ProfileDialogListener* target) {
    // pendingProfile is what OnDialogDone renames; an unknown name opens nothing.
    pendingProfile = FindProfile(name, false);
    if (pendingProfile)
        ShowNameDialog(true, name, target);
}

void ProfileMgr::ConfirmDelete(const UniString& name) {
    pendingProfile = FindProfile(name, false);
    if (!pendingProfile)
        return;
    Dialog* dialog = CreateDeleteDialog(pendingProfile.Get());
    dialog->id = kDeleteDialogId;
    dialog->listener = this;
    app->AddDialog(kDeleteDialogId, dialog);
    // The confirmation is offset over the dialog beneath it.
    PlaceOverPrevious();
}

void ProfileMgr::ShowMessage(const UniString& header, const UniString& text) {
    Dialog* dialog = app->DoDialog(kMessageDialogId, true, header, text, gDialogOkLabel, DIALOG_BUTTONS_FOOTER);
    // Its button comes back through OnDialogDone's default case, which only closes it.
    dialog->listener = this;
    PlaceOverPrevious();
}

void ProfileMgr::CloseDialog(int dialogId) {
    app->KillDialog(dialogId);
    // When the last dialog closes, focus returns to what held it before the first one opened.
    if (app->mDialogList.empty()) {
        app->mWidgetManager->SetFocus(focusToRestore);
        focusToRestore = nullptr;
        return;
    }
    Dialog* newest = app->mDialogList.back();
    Widget* focus = newest;
    // Focus goes into the list or the name field, so keys reach them at once.
    if (newest->id == kUserDialogId) {
        if (auto* userDialog = dynamic_cast<ListDialog*>(newest))
            focus = userDialog->list;
    } else if (newest->id == kNewNameDialogId || newest->id == kRenameDialogId) {
        if (auto* nameDialog = dynamic_cast<ProfileNameDialog*>(newest))
            focus = nameDialog->nameField;
    }
    app->mWidgetManager->SetFocus(focus);
}

void ProfileMgr::OnDialogClick(int dialogId, int buttonId) {
    OnDialogDone(dialogId, buttonId);
}

void ProfileMgr::OnDialogDone(int dialogId, int buttonId) {
    // Only the first button counts as ok; any other button, Cancel included, does not.
    const bool ok = buttonId == Dialog::kFirstButtonId;
    switch (dialogId) {
    case kUserDialogId: {
        auto* dialog = dynamic_cast<ProfileUserDialog*>(app->GetDialog(kUserDialogId));
        if (!dialog)
            return;
        // The choice is made before the dialog closes, while its selection is still readable.
        if (ok)
            ChooseProfile(dialog->GetSelectedText());
        CloseDialog(kUserDialogId);
        if (ProfileDialogListener* target = listDialogTarget) {
            // Cleared before the call, so a listener that opens the dialog again sets a fresh
            // target.
            listDialogTarget = nullptr;
            target->OnUserDialogClosed(ok);
        }
        return;
    }
    case kNewNameDialogId: {
        if (!ok) {
            if (!currentProfile) {
                // The first player cannot be refused.
                ShowMessage(GetString(4), GetString(5));
                return;
            }
            CloseDialog(kNewNameDialogId);
            if (nameDialogTarget)
                nameDialogTarget->OnProfileCreated(nullptr);
            return;
        }
        auto* dialog = dynamic_cast<ProfileNameDialog*>(app->GetDialog(kNewNameDialogId));
        if (!dialog)
            return;
        const UniString name = dialog->GetName();
        // An empty name shows the prompt (texts 4 and 5) and keeps the dialog open.
        if (name.IsEmpty()) {
            ShowMessage(GetString(4), GetString(5));
            return;
        }
        Profile* created = AddProfile(name, true);
        // A taken name shows the conflict texts 6 and 7 and keeps the dialog open.
        if (!created) {
            ShowMessage(GetString(6), GetString(7));
            return;
        }
        CloseDialog(kNewNameDialogId);
        if (nameDialogTarget) {
            nameDialogTarget->OnProfileCreated(created);
            return;
        }
        // Without a target the new player becomes current, and the player list closes too when it
        // is open.
        SetCurrentProfile(created);
        if (app->GetDialog(kUserDialogId))
            CloseDialog(kUserDialogId);
        return;
    }
    case kRenameDialogId: {
        if (!ok) {
            CloseDialog(kRenameDialogId);
            if (nameDialogTarget)
                nameDialogTarget->OnProfileNameChanged(pendingProfile.Get(), false);
            return;
        }
        auto* dialog = dynamic_cast<ProfileNameDialog*>(app->GetDialog(kRenameDialogId));
        if (!dialog)
            return;
        const UniString name = dialog->GetName();
        if (name.IsEmpty()) {
            ShowMessage(GetString(4), GetString(5));
            return;
        }
        // Only which player has the name matters here: reloading the pending player would drop its unsaved
        // changes.
        Profile* owner = FindProfile(name, false);
        // Renaming a player to its own name, in any case, is allowed.
        if (owner && owner != pendingProfile.Get()) {
            ShowMessage(GetString(6), GetString(7));
            return;
        }
        if (pendingProfile) {
            pendingProfile->name = name;
            // Only the list changes now; the player's file takes the new name at its next save.
            changed = true;
        }
        CloseDialog(kRenameDialogId);
        if (auto* list = dynamic_cast<ProfileUserDialog*>(app->GetDialog(kUserDialogId)))
            list->ReplaceSelected(name);
        if (nameDialogTarget)
            nameDialogTarget->OnProfileNameChanged(pendingProfile.Get(), true);
        return;
    }
    case kDeleteDialogId: {
        CloseDialog(kDeleteDialogId);
        // A cancelled confirmation leaves the list and the current player as they were.
        if (!ok)
            return;
        if (pendingProfile) {
            Profile* doomed = pendingProfile.Get();
            // Only a player still in the list is removed.
            const bool listed = std::any_of(profiles.begin(), profiles.end(),
                                            [doomed](const RefCountPtr<Profile>& p) { return p.Get() == doomed; });
            if (listed)
                RemoveProfile(doomed);
        }
        if (auto* list = dynamic_cast<ProfileUserDialog*>(app->GetDialog(kUserDialogId))) {
            // The list loses the line the delete started from; when no player is current, the
            // neighbour is loaded and made current.
            const UniString neighbour = list->RemoveSelected();
            if (currentProfile)
                list->SelectText(currentProfile->name);
            else
                SetCurrentProfile(FindProfile(neighbour, true));
        }
        // Failing that, the last listed player is taken.
        if (!currentProfile && !profiles.empty())
            SetCurrentProfile(LoadLastProfile());
        if (!currentProfile)
            ShowNameDialog(false, UniString(), nullptr);
        return;
    }
    default:
        // Message dialogs and any other ids are simply closed.
        CloseDialog(dialogId);
        return;
    }
}

} // namespace Lumo
