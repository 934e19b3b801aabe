// The player's data files in the per-user application-data folder, addressed by bare file name. Every access goes
// through the application's file operations, so demo recording and playback stay in step with them.
#pragma once

#include <cstdint>
#include <string>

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
    // The store keeps no list of its own: both do nothing.
    void Load();
    void Save();

    LumoAppBase* mApp;
};

} // namespace Lumo
