// A counted handle to an image shared by name through the application's shared-image table, or to an image held
// directly. The table owns each entry's image; a release that drops an entry's count to 0 asks the application
// to clean up at its next update.
#pragma once

namespace Lumo {

class MemoryImage;

struct SharedImageEntry {
    MemoryImage* image = nullptr;
    int refCount = 0;
};

class SharedImageHandle {
public:
    SharedImageHandle() = default;
    explicit SharedImageHandle(SharedImageEntry* entry);
    SharedImageHandle(const SharedImageHandle& other);
    SharedImageHandle& operator=(const SharedImageHandle& other);
    ~SharedImageHandle();

    void Release();
    MemoryImage* GetImage() const;

private:
    SharedImageEntry* mEntry = nullptr;
};

} // namespace Lumo
