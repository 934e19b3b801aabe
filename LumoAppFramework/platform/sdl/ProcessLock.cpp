#include "platform/sdl/ProcessLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace Lumo {

namespace {

// The descriptor of each lock file this process opened, by path; never closed (see LockFileForProcess).
std::map<std::string, int>& OpenLockFiles() {
    static std::map<std::string, int> files;
    return files;
}

struct flock WholeFileLock(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

} // namespace

ProcessLock LockFileForProcess(const std::string& path) {
    ProcessLock result;
    std::map<std::string, int>& files = OpenLockFiles();
    auto found = files.find(path);
    if (found == files.end()) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            result.error = std::strerror(errno);
            return result;
        }
        found = files.emplace(path, fd).first;
    }
    const int fd = found->second;
    // The holder may end between the refusal and the question who holds it: then the lock is asked for again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct flock lock = WholeFileLock(F_WRLCK);
        if (fcntl(fd, F_SETLK, &lock) == 0) {
            result.state = ProcessLock::kHeld;
            return result;
        }
        if (errno != EACCES && errno != EAGAIN) {
            result.error = std::strerror(errno);
            return result;
        }
        struct flock holder = WholeFileLock(F_WRLCK);
        if (fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK) {
            result.state = ProcessLock::kHeldByOther;
            result.holder = holder.l_pid;
            return result;
        }
    }
    result.state = ProcessLock::kHeldByOther;
    return result;
}

} // namespace Lumo
