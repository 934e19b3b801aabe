/*
 * Starts and tracks the loading thread, recounts memory use and reports resource-manifest errors.
 * StartLoadingThread waits for any earlier thread before it creates a new one through the
 * platform. The thread runs LoadingThreadProc and then sets mLoadingThreadCompleted, which the
 * main loop later turns into mLoadingCompletionNoticed. Until then, progress comes from the task
 * counters.
 */
#include "app/LumoAppBase.h"
#include "audio/SoundManager.h"
#include "base/DebugTrace.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DSharedTexture.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include <algorithm>

namespace Lumo {

// Runs at most once while mLoadingThreadStarted stays set; mLoadingThreadRunning is set before the
// thread exists, so the main loop begins yielding to it at once.
void LumoAppBase::StartLoadingThread() {
    if (mLoadingThreadStarted)
        return;
    if (mLoadingThreadHandle) {
        mPlatform->WaitThread(mLoadingThreadHandle);
        mLoadingThreadHandle = nullptr;
    }
    mLoadingThreadRunning = true;
    mPlatform->SetThreadMode(0, 3);
    mLoadingThreadStarted = true;
    mLoadingThreadHandle = mPlatform->CreateThread(&LumoAppBase::LoadingThreadTrampoline, this);
}

int LumoAppBase::LoadingThreadTrampoline(void* application) {
    LumoAppBase* app = static_cast<LumoAppBase*>(application);
    app->LoadingThreadProc();
    // Set only after LoadingThreadProc returns; DoUpdateFrames notices it on the main thread.
    app->mLoadingThreadCompleted = true;
    return 0;
}

void LumoAppBase::LoadingThreadProc() {}

void LumoAppBase::LoadingThreadCompleted() {}

double LumoAppBase::GetLoadingThreadProgress() {
    if (mLoadingCompletionNoticed)
        return 1.0;
    const int32_t total = mNumLoadingThreadTasks;
    if (!mLoadingThreadStarted || total == 0)
        return 0.0;
    // Clamped to 1: 3 of 4 tasks gives 0.75, and a count past the total still gives 1.
    return std::min(1.0, double(mCompletedLoadingThreadTasks) / double(total));
}

void LumoAppBase::WaitForLoadingThread() {
    if (mLoadingThreadHandle) {
        mPlatform->WaitThread(mLoadingThreadHandle);
        mLoadingThreadHandle = nullptr;
    }
}

int LumoAppBase::UpdateMemoryStatistics() {
    AutoLock lock(mMutex);
    int64_t total = (mSoundManager ? mSoundManager->GetTotalSoundBytes() : 0) + GetSharedTextureMemory();
    for (MemoryImage* image : mRegisteredImages)
        total += image->GetMemorySize();
    // Recomputed from scratch under mMutex, replacing the running total kept by AddMemoryUsage,
    // and clamped to INT32_MAX.
    mMemoryUsed = int32_t(std::min<int64_t>(total, INT32_MAX));
    mPlatformMemoryUsed = mPlatform->GetExtraMemoryUsage();
    return mMemoryUsed;
}

void LumoAppBase::LoadResourceManifest() {
    if (!mResourceManager->ParseResourcesFile("properties/resources.xml"))
        ShowResourceError(true);
}

void LumoAppBase::ShowResourceError(bool exit) {
    const std::string text = mResourceManager->GetErrorText().ToStdString();
    if (IsMainThread()) {
        Popup(text, false);
        if (exit)
            TerminateApp(1);
        return;
    }
    // Off the main thread nothing may be shown and the process must not end here: the main loop shows the
    // message and then shuts down in order before it ends the process.
    LogToConsole(text);
    SetPendingMessage(text);
    if (exit) {
        mPendingFatal = true;
        mPendingShutdown = true;
    }
}

} // namespace Lumo
