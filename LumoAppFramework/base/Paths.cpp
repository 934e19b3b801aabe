/*
 * Keeps the process-wide folder settings in one function-local static and offers pure string
 * operations on paths. The cache folder alone is guarded by a mutex, and while it is empty it is
 * derived from the application-data folder. The path helpers rest on LastSeparator and
 * ExtensionDot, which treat '/' and '\\' alike, so mixed separators split the same way.
 * ResolveRelativePath folds only the leading "." and ".." components of a path into a base folder.
 * Only GetCurrentFolder asks the system, through getcwd.
 */
#include "base/Paths.h"

#include <mutex>

#include <unistd.h>

namespace Lumo {

namespace {

// The settings are built on first use, so they exist before any other static initialiser can ask for them.
struct FolderSettings {
    std::string appStorage;
    std::string cache;
    std::string temp = "temp/";
};

FolderSettings& Folders() {
    static FolderSettings settings;
    return settings;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && IsSeparator(path.back());
}

// Index of the later of the last '/' and the last '\\', or npos.
size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

// Index of the last '.' when it follows the last separator, else npos.
size_t ExtensionDot(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return dot;
    size_t sep = LastSeparator(path);
    // A dot inside a folder name is not an extension: for "a.b/c" the dot is at 1 and the
    // separator at 3, so the result is npos.
    if (sep != std::string::npos && dot < sep)
        return std::string::npos;
    return dot;
}

} // namespace

const std::string& GetAppStorageFolder() {
    return Folders().appStorage;
}

void SetAppStorageFolder(const std::string& path) {
    // A later change here does not move a cache folder that GetCacheFolder has already fixed.
    Folders().appStorage = WithTrailingSlash(path, false);
}

// The cache folder is filled on first use, which may be on the loading thread while the main thread asks too.
std::mutex& CacheFolderMutex() {
    static std::mutex mutex;
    return mutex;
}

const std::string& GetCacheFolder() {
    std::lock_guard<std::mutex> lock(CacheFolderMutex());
    FolderSettings& folders = Folders();
    // Filled again whenever it is empty, so SetCacheFolder("") makes the next call derive it from
    // the current application-data folder.
    if (folders.cache.empty())
        folders.cache = folders.appStorage + "cached/";
    return folders.cache;
}

void SetCacheFolder(const std::string& path) {
    std::lock_guard<std::mutex> lock(CacheFolderMutex());
    Folders().cache = WithTrailingSlash(path, false);
}

std::string GetTempFolder() {
    return Folders().temp;
}

void SetTempFolder(const std::string& path) {
    // Gives the same result as WithTrailingSlash(path, false): a final '\\' is kept, otherwise '/'
    // is appended.
    Folders().temp = path.empty() || EndsWithSeparator(path) ? path : path + "/";
}

std::string WithTrailingSlash(const std::string& path, bool backslash) {
    if (path.empty() || EndsWithSeparator(path))
        return path;
    return path + (backslash ? '\\' : '/');
}

void NormalizeSlashesInPlace(std::string& path, bool toForward) {
    char from = toForward ? '\\' : '/';
    char to = toForward ? '/' : '\\';
    for (char& c : path)
        if (c == from)
            c = to;
}

std::string NormalizeSlashes(const std::string& path, bool toForward) {
    std::string result = path;
    NormalizeSlashesInPlace(result, toForward);
    return result;
}

std::string GetPathFileName(const std::string& path, bool withoutExtension) {
    size_t sep = LastSeparator(path);
    size_t start = sep == std::string::npos ? 0 : sep + 1;
    if (withoutExtension) {
        size_t dot = ExtensionDot(path);
        // The dot always lies at or after start. For "dir/name.txt", start is 4 and the dot is at
        // 8, which gives "name".
        if (dot != std::string::npos)
            return path.substr(start, dot - start);
    }
    return path.substr(start);
}

std::string GetPathFolder(const std::string& path, bool withSlash) {
    size_t sep = LastSeparator(path);
    if (sep == std::string::npos)
        return std::string();
    // For "dir/name" the separator is at 3, giving "dir", or "dir/" with withSlash; "/name" gives
    // "" without the slash.
    return path.substr(0, withSlash ? sep + 1 : sep);
}

std::string GetPathExtension(const std::string& path) {
    size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string RemovePathExtension(const std::string& path) {
    size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

void SplitPath(const std::string& path, std::string& folder, std::string& name, std::string& extension,
               bool lowerExtension) {
    size_t sep = LastSeparator(path);
    size_t start = sep == std::string::npos ? 0 : sep + 1;
    // The folder keeps its final separator, so folder + name + extension rebuilds the path.
    folder = path.substr(0, start);
    size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) {
        name = path.substr(start);
        extension.clear();
        return;
    }
    name = path.substr(start, dot - start);
    extension = path.substr(dot);
    // Only ASCII 'A' to 'Z' are lowered; other bytes stay as they are.
    if (lowerExtension)
        for (char& c : extension)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
}

std::string StripTrailingSlash(const std::string& path) {
    std::string result = path;
    StripTrailingSlashInPlace(result);
    return result;
}

void StripTrailingSlashInPlace(std::string& path) {
    if (EndsWithSeparator(path))
        path.pop_back();
}

void SetTrailingSlash(std::string& path, bool backslash) {
    if (path.empty())
        return;
    char sep = backslash ? '\\' : '/';
    if (EndsWithSeparator(path))
        path.back() = sep;
    else
        path += sep;
}

std::string ResolveRelativePath(const std::string& path, const std::string& base) {
    // Without "..", nothing is folded: "." components stay, and a final '\\' on the base becomes
    // '/'. For example, base "data\\" with path "a.txt" gives "data/a.txt".
    if (path.find("..") == std::string::npos) {
        if (base.empty())
            return path;
        std::string folder = base;
        SetTrailingSlash(folder, false);
        return folder + path;
    }

    char sep = '/';
    // One backslash in either string makes every separator in the result a backslash, through the
    // loop at the end.
    if (path.find('\\') != std::string::npos || base.find('\\') != std::string::npos)
        sep = '\\';

    std::string folder = base;
    std::string drive;
    // A drive prefix such as "C:" is set aside so that ".." cannot remove it, and it is put back
    // in front of the result.
    if (folder.size() > 1 && folder[1] == ':') {
        drive = folder.substr(0, 2);
        folder.erase(0, 2);
    }
    if (!folder.empty() && !EndsWithSeparator(folder))
        folder += sep;

    std::string rest = path;
    // Stops at the first ordinary component, at an empty component, when no separator is left in
    // the rest, or when the folder is emptied. Whatever remains of the rest is appended unchanged.
    while (!folder.empty()) {
        size_t cut = rest.find_first_of("/\\");
        if (cut == std::string::npos)
            break;
        std::string component = rest.substr(0, cut);
        rest.erase(0, cut + 1);
        // Base "/a/b" with path "../../c": the folder goes "/a/b/", then "/a/", then "/", and the
        // result is "/c".
        if (component == "..") {
            // The folder always ends with a separator here; its last component lies before that separator.
            size_t finalSep = folder.size() - 1;
            size_t before = finalSep == 0 ? std::string::npos : folder.find_last_of("/\\", finalSep - 1);
            size_t start = before == std::string::npos ? 0 : before + 1;
            // When the last folder component is itself "..", going up adds another one: base
            // "../x" with path "../../y" gives "../../y".
            if (folder.substr(start, finalSep - start) != "..")
                folder.erase(start);
            else
                folder += std::string("..") + sep;
            continue;
        }
        if (component == ".")
            continue;
        // A leading separator (or "//") makes the path rooted: the folder becomes a single
        // separator, and the drive is still put in front.
        if (component.empty()) {
            folder.assign(1, sep);
            break;
        }
        // Folding ends here, so a later ".." stays: base "/r" with path "a/../b" gives
        // "/r/a/../b".
        folder += component;
        folder += sep;
        break;
    }

    std::string result = drive + folder + rest;
    char other = sep == '/' ? '\\' : '/';
    for (char& c : result)
        if (c == other)
            c = sep;
    return result;
}

std::string GetCurrentFolder() {
    char buffer[1024];
    // getcwd fails when the folder does not fit the 1024-byte buffer, and an empty string is
    // returned then.
    if (!getcwd(buffer, sizeof(buffer)))
        return std::string();
    return buffer;
}

std::string ResolveFromCurrentFolder(const std::string& path) {
    return ResolveRelativePath(path, GetCurrentFolder());
}

} // namespace Lumo
