// Makes writes fail part way, as on a full disk, even for a user whom file permissions do not stop.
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

} // namespace TestSupport
