// A counted handle to an image shared by file name and variant through the application's shared-image table,
// or to a plain image held directly (and deleted by the handle when it owns it). The table owns each entry's
// image; the last handle of an entry only asks the application to clean up at its next update.
#pragma once

#include <atomic>
#include <cstdint>

namespace Lumo {

class Image;
class MemoryImage;

// An entry of the shared-image table. Entries live inside the table and never move while they exist. The
// count and the image change under the application mutex.
struct SharedImageEntry {
    SharedImageEntry() = default;
    // Copies are for filling a table before any handle refers to the entry.
    SharedImageEntry(const SharedImageEntry& other)
        : image(other.image), refCount(other.refCount), loading(other.loading.load()) {}
    SharedImageEntry& operator=(const SharedImageEntry& other) {
        image = other.image;
        refCount = other.refCount;
        loading = other.loading.load();
        return *this;
    }

    Image* image = nullptr;
    // Handles that refer to this entry.
    int32_t refCount = 0;
    // The first requester is still loading the image; later requesters wait for it.
    std::atomic<bool> loading{false};
};

class SharedImageHandle {
public:
    SharedImageHandle() = default;
    // Shares the other's entry; also the same unshared image, but without owning it.
    SharedImageHandle(const SharedImageHandle& other);
    // Counts itself on the entry (when not null).
    explicit SharedImageHandle(SharedImageEntry* entry);
    ~SharedImageHandle();

    // Deletes an owned unshared image, and uncounts the entry (an entry that drops to 0 asks for a clean-up).
    // The owns flag keeps its value.
    void Release();
    // Releases, then shares the other's entry; the other's unshared image is not taken.
    SharedImageHandle& operator=(const SharedImageHandle& other);
    // Releases, then refers to the entry, which must not be null.
    SharedImageHandle& operator=(SharedImageEntry* entry);
    // Releases, then holds the image directly; set mOwnsUnshared for the handle to delete it.
    SharedImageHandle& operator=(Image* image);

    // The unshared image when set, else the entry's image; null without either.
    Image* GetImage() const;
    MemoryImage* GetMemoryImage() const;
    operator Image*() const { return GetImage(); }
    // No unshared image, and no entry or an entry without image (a failed load).
    bool IsEmpty() const;
    // The entry's image only.
    Image* GetEntryImage() const;
    SharedImageEntry* GetEntry() const { return mEntry; }

    // The handle deletes its unshared image when released.
    bool mOwnsUnshared = false;

private:
    SharedImageEntry* mEntry = nullptr;
    Image* mUnshared = nullptr;
};

} // namespace Lumo
