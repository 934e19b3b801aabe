#include "app/UserDataMgr.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"

namespace Lumo {

UserDataMgr::UserDataMgr(LumoAppBase* app) : mApp(app) {}

UserDataMgr::~UserDataMgr() = default;

bool UserDataMgr::ReadFile(const std::string& name, Buffer& buffer, bool*, bool bypassDemo) {
    return mApp->ReadBufferFromFile(GetDataFolder() + name, buffer, bypassDemo);
}

bool UserDataMgr::WriteFile(const std::string& name, const void* bytes, int32_t length, bool demoSync) {
    return mApp->WriteBytesToFile(GetDataFolder() + name, bytes, length, demoSync);
}

bool UserDataMgr::EraseFile(const std::string& name) {
    return mApp->EraseFile(GetDataFolder() + name);
}

std::string UserDataMgr::GetDataFolder() const {
    return GetAppStorageFolder();
}

void UserDataMgr::CopyToSecondaryIfMissing(const std::string&) {}

void UserDataMgr::Load() {}

void UserDataMgr::Save() {}

} // namespace Lumo
