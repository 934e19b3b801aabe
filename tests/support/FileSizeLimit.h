// Resource limits for tests: writes that fail part way, as on a full disk, even for a user whom file permissions
// do not stop; and an open under an address-space limit, for readers that must refuse before they allocate.
#pragma once

#include <sys/resource.h>

namespace TestSupport {

// While it exists, no file of this process can grow beyond the given size; a write past it fails (the
// signal that would end the process is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit mSaved;
    void (*mSavedHandler)(int);
};

// For a child process only (the limit stays): limits the address space to what the process uses now plus the given
// MiB, then opens the path through the application's files. 0 when the open gave null, 1 when it opened, 3 when the
// limit could not be set. Asking for a block of more than the limit ends the child.
int OpenUnderAddressSpaceLimit(const char* path, int megabytes);

} // namespace TestSupport
