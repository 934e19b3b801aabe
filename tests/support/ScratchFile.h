// Scratch files and folders of the benchmarks and fuzz harnesses: made under $TMPDIR (/tmp when it is unset or
// empty) with unique names, and removed with their contents when the process exits. Header-only, so that the
// programs use it without linking the test support library.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Scratch {

// The folder scratch files go into, without a trailing separator.
inline std::string Folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? std::string(folder) : std::string("/tmp");
}

namespace Detail {

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    std::remove(path);
    return 0;
}

inline std::vector<std::string>& Made() {
    static std::vector<std::string> paths;
    return paths;
}

inline void RemoveMade();

// The list is made before the exit handler is registered, so it still exists when the handler runs.
inline void Remember(const std::string& path) {
    if (Made().empty())
        std::atexit(RemoveMade);
    Made().push_back(path);
}

} // namespace Detail

// Removes a file, or a folder with everything in it; a missing path is no error.
inline void RemoveTree(const std::string& path) {
    ::nftw(path.c_str(), Detail::RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

inline void Detail::RemoveMade() {
    for (const std::string& path : Made())
        RemoveTree(path);
}

// A new empty file named prefix + a unique part + suffix. The program cannot measure or fuzz without it, so a
// failure aborts with a message.
inline std::string MakeFile(const std::string& prefix, const std::string& suffix = std::string()) {
    std::string path = Folder() + "/" + prefix + "XXXXXX" + suffix;
    const int fd = ::mkstemps(&path[0], int(suffix.size()));
    if (fd < 0) {
        std::perror(("cannot make a scratch file in " + Folder()).c_str());
        std::abort();
    }
    ::close(fd);
    Detail::Remember(path);
    return path;
}

// A new empty folder named prefix + a unique part; a failure aborts with a message.
inline std::string MakeFolder(const std::string& prefix) {
    std::string path = Folder() + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(&path[0])) {
        std::perror(("cannot make a scratch folder in " + Folder()).c_str());
        std::abort();
    }
    Detail::Remember(path);
    return path;
}

} // namespace Scratch
