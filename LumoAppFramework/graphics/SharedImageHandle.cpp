#include "SharedImageHandle.h"
#include "LumoAppBase.h"

namespace Lumo {

SharedImageHandle::SharedImageHandle(SharedImageEntry* entry) : mEntry(entry) {
    if (mEntry) {
        AutoLock lock(gApp->mMutex);
        ++mEntry->refCount;
    }
}

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other) : SharedImageHandle(other.mEntry) {}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
    if (other.mEntry != mEntry) {
        SharedImageHandle copy(other);
        Release();
        mEntry = copy.mEntry;
        if (mEntry) {
            AutoLock lock(gApp->mMutex);
            ++mEntry->refCount;
        }
    }
    return *this;
}

SharedImageHandle::~SharedImageHandle() {
    Release();
}

void SharedImageHandle::Release() {
    if (!mEntry)
        return;
    {
        AutoLock lock(gApp->mMutex);
        if (--mEntry->refCount <= 0)
            gApp->mCleanupSharedImages = true;
    }
    mEntry = nullptr;
}

MemoryImage* SharedImageHandle::GetImage() const {
    return mEntry ? mEntry->image : nullptr;
}

} // namespace Lumo
