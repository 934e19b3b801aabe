/*
 * Resolves every store name against the application storage folder and passes reads, writes and
 * erases to the application's file operations. Listing, renaming, copying, removing leftovers and
 * putting aside go to the file utilities directly, so each first returns its empty result while a
 * demo plays back.
 */
#include "app/UserDataMgr.h"
#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "base/SystemServices.h"
#include <cstdio>
#include <ctime>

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

void UserDataMgr::ListFiles(const std::string& folder, std::vector<std::string>& names) {
    if (mApp->mPlaying)
        return;
    Lumo::ListFolder(GetDataFolder() + WithTrailingSlash(folder, false), names, false);
}

int UserDataMgr::RemoveLeftoverTemporaryFiles(const std::string& folder) {
    if (mApp->mPlaying)
        return 0;
    // An empty folder names the store itself and is used as it is, so the path becomes the bare
    // data folder.
    const std::string path = GetDataFolder() + (folder.empty() ? folder : WithTrailingSlash(folder, false));
    const int removed = Lumo::RemoveLeftoverTemporaryFiles(path);
    if (removed > 0)
        LogToConsole("Removed " + std::to_string(removed) + " unfinished save(s) left in " + path);
    return removed;
}

bool UserDataMgr::RenameFile(const std::string& from, const std::string& to) {
    if (mApp->mPlaying)
        return false;
    return Lumo::RenameFile(GetDataFolder() + from, GetDataFolder() + to);
}

bool UserDataMgr::CopyFile(const std::string& from, const std::string& to) {
    if (mApp->mPlaying)
        return false;
    Buffer bytes;
    if (!ReadFileToBuffer(GetDataFolder() + from, bytes))
        return false;
    // The whole source is read into memory before the write starts; a failed read leaves the
    // target untouched.
    return AtomicWriteFile(GetDataFolder() + to, bytes.Data(), size_t(bytes.ByteLength()));
}

std::string UserDataMgr::PutAside(const std::string& name, bool moveOriginal) {
    if (mApp->mPlaying || !PathExists(GetDataFolder() + name))
        return std::string();
    // gmtime_r gives the UTC broken-down time; tm_year counts from 1900 and tm_mon from 0, hence
    // the corrections in the format.
    const time_t seconds = time_t(GetTimeSeconds());
    struct tm parts = {};
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    const std::string base = name + ".unreadable-" + stamp;
    std::string aside = base;
    // Bounded so that a folder full of asides cannot keep the program searching.
    for (int n = 2; PathExists(GetDataFolder() + aside); ++n) {
        // With the plain name and -2 through -1000 all taken, 1000 names in all, it gives up and
        // returns empty.
        if (n > 1000)
            return std::string();
        aside = base + "-" + std::to_string(n);
    }
    // These are the member versions, which take store-relative names, add the data folder
    // themselves and check for playback again.
    const bool done = moveOriginal ? RenameFile(name, aside) : CopyFile(name, aside);
    if (!done) {
        LogToConsole("Could not keep the unreadable file " + name + " aside as " + aside);
        return std::string();
    }
    LogToConsole("Kept the unreadable file " + name + " aside as " + aside);
    return aside;
}

void UserDataMgr::Load() {}

void UserDataMgr::Save() {}

} // namespace Lumo
