/*
 * Changes resource limits of the test process: FileSizeLimit caps file size for its lifetime and
 * restores both the limit and the SIGXFSZ handler on destruction. OpenUnderAddressSpaceLimit
 * permanently caps the address space to the current size plus a margin, then tries one open
 * through PFile.
 */
#include "FileSizeLimit.h"
#include "base/PFile.h"
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace TestSupport {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &mSaved);
    // Ignoring SIGXFSZ makes a write past the cap fail with an error instead of ending the
    // process. Only the soft limit is lowered.
    mSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = mSaved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Puts the saved limit back before the old handler, so no write can exceed the cap while the
// signal is no longer ignored.
FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mSaved);
    std::signal(SIGXFSZ, mSavedHandler);
}

int OpenUnderAddressSpaceLimit(const char* path, int megabytes) {
    long pages = 0;
    // The first field of statm is the process's total size in pages. A read failure leaves pages
    // at 0, which is later reported as 3.
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    // Example: 5000 pages of 4096 bytes plus 64 MiB (64 << 20) gives 20480000 + 67108864 bytes.
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(megabytes) << 20);
    rlimit space;
    space.rlim_cur = limit;
    space.rlim_max = limit;
    if (pages == 0 || setrlimit(RLIMIT_AS, &space) != 0)
        return 3;
    PFILE* file = PFileOpen(path, "rb");
    if (!file)
        return 0;
    PFileClose(file);
    return 1;
}

} // namespace TestSupport
