/*
 * Frees memory on request by calling purge callbacks in priority order, and reports image size
 * changes to the application's memory total through scopes that stamp an image's last use.
 */
#include "app/MemoryPurge.h"
#include "app/LumoAppBase.h"
#include "audio/SoundManager.h"
#include "graphics/MemoryImage.h"
#include <algorithm>
#include <vector>

namespace Lumo {

void PurgeMemory(uint32_t bytes) {
    if (!gApp)
        return;
    AutoLock lock(gApp->mMutex);
    std::vector<PurgeCandidate> candidates;
    CollectPurgeCandidates(candidates);
    if (gApp->mSoundManager)
        gApp->mSoundManager->CollectPurgeCandidates(candidates);
    std::sort(candidates.begin(), candidates.end());
    if (candidates.empty() || bytes == 0)
        return;
    uint32_t freed = 0;
    uint32_t last = candidates[0].callback(candidates[0].data);
    // The running total is checked before each further call, so no callback runs once enough is
    // reported: for 100 bytes and returns of 60, 50 and 30, the first two are called and the third
    // is not.
    for (size_t i = 1; i < candidates.size(); ++i) {
        freed += last;
        if (freed >= bytes)
            break;
        last = candidates[i].callback(candidates[i].data);
    }
}

void ReportMemoryUsage(int delta) {
    if (gApp)
        gApp->AddMemoryUsage(delta);
}

MemoryUseScope::MemoryUseScope(MemoryImage* image) : mImage(image) {
    if (!mImage || mImage->mInUse)
        return;
    mImage->mInUse = true;
    mImage->mUseStamp = gFrameNumber;
    mSizeBefore = mImage->GetMemorySize();
    mOwnsMark = true;
}

MemoryUseScope::~MemoryUseScope() {
    if (!mOwnsMark)
        return;
    mImage->mInUse = false;
    const int sizeAfter = mImage->GetMemorySize();
    if (sizeAfter != mSizeBefore)
        ReportMemoryUsage(sizeAfter - mSizeBefore);
}

} // namespace Lumo
