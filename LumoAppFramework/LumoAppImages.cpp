/*
 * A registry of in-memory images, kept in a set under the application mutex, so that every live
 * image can be visited when display data must be freed, re-applied or dropped. Removing an image
 * takes it out of the set first and then releases its texture through the 3-D interface when a
 * display with one exists. Memory accounting adds each change to both counters. Image loading and
 * shared images return nothing here.
 */
#include "LumoAppBase.h"
#include "NativeDisplay.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DInterface.h"

namespace Lumo {

void LumoAppBase::AddMemoryImage(MemoryImage* image) {
    AutoLock lock(mMutex);
    mRegisteredImages.insert(image);
}

void LumoAppBase::RemoveMemoryImage(MemoryImage* image) {
    {
        AutoLock lock(mMutex);
        mRegisteredImages.erase(image);
    }
    // The texture is released outside the lock, once the image can no longer be found by the walks
    // over the set.
    DeleteImageTexture(image);
}

void LumoAppBase::DeleteImageTexture(MemoryImage* image) {
    if (mDisplay && mDisplay->mX3DInterface)
        mDisplay->mX3DInterface->ReleaseImageTexture(image);
}

void LumoAppBase::CreateImageTexture(MemoryImage*) {}

// Both counters move by the same amount, so a release passes a negative delta.
void LumoAppBase::AddMemoryUsage(int delta) {
    mMemoryUsed += delta;
    mMemoryUsed2 += delta;
}

int LumoAppBase::GetMemoryUsedBetween(int, int) {
    return 0;
}

MemoryImage* LumoAppBase::GetImage(ImageLoadRequest&, bool, bool) {
    return nullptr;
}

SharedImageHandle LumoAppBase::GetSharedImage(ImageLoadRequest&, const std::string&, bool* isNew, bool) {
    // isNew is optional; when it is given it is set to false, since no entry is made.
    if (isNew)
        *isNew = false;
    return SharedImageHandle();
}

void LumoAppBase::FreeImageAlphaTables() {
    for (MemoryImage* image : mRegisteredImages)
        image->DeleteNativeData();
}

void LumoAppBase::ApplyDeferredImageWork() {
    for (MemoryImage* image : mRegisteredImages)
        image->ApplyDeferredOptions();
}

void LumoAppBase::DropImageDeviceData() {
    AutoLock lock(mMutex);
    for (MemoryImage* image : mRegisteredImages)
        image->DeleteExtraData();
}

void LumoAppBase::DumpProgramInfo() {}

} // namespace Lumo
