#include "graphics/SharedImageHandle.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"

namespace Lumo {

namespace {

// Counts change under the application mutex, because the loading thread shares and releases images too.
void CountEntry(SharedImageEntry* entry) {
    if (!entry)
        return;
    if (gApp) {
        AutoLock lock(gApp->mMutex);
        ++entry->refCount;
    } else {
        ++entry->refCount;
    }
}

void UncountEntry(SharedImageEntry* entry) {
    if (!entry)
        return;
    if (gApp) {
        AutoLock lock(gApp->mMutex);
        if (--entry->refCount == 0)
            gApp->mCleanupSharedImages = true;
    } else {
        --entry->refCount;
    }
}

} // namespace

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : mEntry(other.mEntry), mUnshared(other.mUnshared) {
    CountEntry(mEntry);
}

SharedImageHandle::SharedImageHandle(SharedImageEntry* entry) : mEntry(entry) {
    CountEntry(mEntry);
}

SharedImageHandle::~SharedImageHandle() {
    Release();
}

void SharedImageHandle::Release() {
    if (mOwnsUnshared && mUnshared)
        delete mUnshared;
    mUnshared = nullptr;
    SharedImageEntry* entry = mEntry;
    mEntry = nullptr;
    UncountEntry(entry);
}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
    if (&other == this)
        return *this;
    // Count the other's entry first: when both share an entry, releasing ours must not drop it to 0.
    SharedImageEntry* entry = other.mEntry;
    CountEntry(entry);
    Release();
    mEntry = entry;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImageEntry* entry) {
    CountEntry(entry);
    Release();
    mEntry = entry;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(Image* image) {
    if (image && image == mUnshared) {
        // Re-assigning the held image must not delete it; the entry still goes.
        SharedImageEntry* entry = mEntry;
        mEntry = nullptr;
        UncountEntry(entry);
        return *this;
    }
    Release();
    mUnshared = image;
    return *this;
}

Image* SharedImageHandle::GetImage() const {
    if (mUnshared)
        return mUnshared;
    return mEntry ? mEntry->image : nullptr;
}

MemoryImage* SharedImageHandle::GetMemoryImage() const {
    return dynamic_cast<MemoryImage*>(GetImage());
}

bool SharedImageHandle::IsEmpty() const {
    return !mUnshared && (!mEntry || !mEntry->image);
}

Image* SharedImageHandle::GetEntryImage() const {
    return mEntry ? mEntry->image : nullptr;
}

} // namespace Lumo
