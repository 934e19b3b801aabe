// An advisory lock on a file that the process holds until it ends: the one copy of the program per save folder.
#pragma once

#include <string>
#include <sys/types.h>

namespace Lumo {

struct ProcessLock {
    enum State {
        // This process holds the lock (taken now, or by an earlier call).
        kHeld,
        // Another live process holds it.
        kHeldByOther,
        // The file could not be opened or locked; nothing is known about other processes.
        kUnavailable,
    };
    State state = kUnavailable;
    // kHeldByOther: the process that holds it (0 when it let go before it could be asked).
    pid_t holder = 0;
    // kUnavailable: why.
    std::string error;
};

// Takes a write lock on the whole file (made when missing) for this process. The file stays open for the rest of
// the process, since closing any descriptor of a file drops the process's record locks on it; the system releases
// the lock when the process ends in any way, a kill included, so no ended copy leaves it held. A record lock
// belongs to the process, not to a descriptor: asking again for a file the process holds answers kHeld, and a
// child made by fork holds none of its parent's locks. Main thread.
ProcessLock LockFileForProcess(const std::string& path);

} // namespace Lumo
