// The player's data files in the per-user application-data folder, addressed by bare file name. Every access goes
// through the application's file operations, so demo recording and playback stay in step with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class LumoAppBase;
class Buffer;

class UserDataMgr {
public:
    explicit UserDataMgr(LumoAppBase* app);
    virtual ~UserDataMgr();
    UserDataMgr(const UserDataMgr&) = delete;
    UserDataMgr& operator=(const UserDataMgr&) = delete;

    // The copied-later flag, when given, is left unchanged: there is only one folder.
    bool ReadFile(const std::string& name, Buffer& buffer, bool* copiedLater = nullptr, bool bypassDemo = false);
    bool WriteFile(const std::string& name, const void* bytes, int32_t length, bool demoSync = true);
    bool EraseFile(const std::string& name);
    std::string GetDataFolder() const;
    // With one folder there is never anything to copy.
    void CopyToSecondaryIfMissing(const std::string& name);
    // The plain file names directly in a folder of the store ("" for the store itself), sub-folders left out.
    // During demo playback the list is empty: a replay touches no file of the store.
    void ListFiles(const std::string& folder, std::vector<std::string>& names);
    // Removes what writes interrupted by the end of the program (a kill, a crash) left in a folder of the store:
    // only the temporary files the atomic writer names, of processes that no longer run. Nothing during demo
    // playback. The number removed.
    int RemoveLeftoverTemporaryFiles(const std::string& folder);
    // Renames a file of the store, or copies it through the atomic writer (so a failed copy leaves no half file).
    // False on failure, and during demo playback, where nothing is touched.
    bool RenameFile(const std::string& from, const std::string& to);
    bool CopyFile(const std::string& from, const std::string& to);
    // Keeps a file the program cannot read out of harm's way before anything is written over it: renamed
    // (moveOriginal) or copied to name + ".unreadable-" + the UTC time as YYYYMMDD-HHMMSS. When that name is taken
    // (a second aside in the same second), "-2", "-3", ... follow, so an earlier aside is never replaced. Returns
    // the aside's name; "" when there is no such file, during demo playback, or when the rename or copy failed.
    std::string PutAside(const std::string& name, bool moveOriginal);
    // The store keeps no list of its own: both do nothing.
    void Load();
    void Save();

    LumoAppBase* mApp;
};

} // namespace Lumo
