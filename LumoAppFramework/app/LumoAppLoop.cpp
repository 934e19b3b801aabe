#include "app/DemoRecordStream.h"
#include "app/LumoAppBase.h"
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "base/SystemServices.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "platform/NativeDisplay.h"
#include "platform/Platform.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

// The accumulator never holds more than this much real time, so a stall is caught up by at most 20 updates
// at the default speed.
constexpr double kMaxAccumulatedMs = 200.0;
// How long ResetUpdateTimer(true) holds off catching up.
constexpr int32_t kCatchUpHoldMs = 1000;
// The longest the main thread yields to the loading thread after one pass.
constexpr int32_t kMaxLoadingYieldMs = 250;

} // namespace

void LumoAppBase::MainLoop() {
    while (!mShutdown) {
        if (mExitToTop)
            mExitToTop = false;
        UpdateApp();
    }
}

bool LumoAppBase::UpdateApp() {
    for (;;) {
        bool updated = false;
        if (!UpdateAppStep(&updated))
            return false;
        if (updated)
            return true;
    }
}

bool LumoAppBase::UpdateAppStep(bool* updated) {
    if (updated)
        *updated = false;
    if (mExitToTop)
        return false;
    ++mStepDepth;
    if (mLoopState == 3)
        mLoopState = 0;
    if (mLoopState == 0) {
        mPlatform->PumpEvents();
        ReadDemoRecords();
        if (!ProcessEvents(true))
            mLoopState = 1;
    }
    if (mLoopState == 1 || mLoopState == 2) {
        if (mDebugStepMode == 0) {
            const int32_t before = mUpdateCount;
            Process();
            if (updated)
                *updated = mUpdateCount != before;
        } else if (mDebugStepMode == 2) {
            SleepMs(uint32_t(std::max(mFrameTime, 0)));
            mLoopState = 3;
        } else {
            mDebugStepMode = 2;
            DoUpdateFrames();
            UpdateFramesF(1.0f);
            Redraw(false);
        }
    }
    --mStepDepth;
    return true;
}

bool LumoAppBase::Process() {
    mPlatform->ApplyDeferredResize();

    // Work the loading thread left for the main thread: its message is shown even without a shut-down (it
    // would be lost otherwise), and a shut-down it asked for follows the message.
    const bool pendingShutdown = mPendingShutdown.exchange(false);
    const std::string message = TakePendingMessage();
    if (!message.empty())
        Popup(message, false);
    if (pendingShutdown) {
        Shutdown();
        // A fatal one ends the process only once the saves have run; a platform that put the shut-down off
        // is asked again at the next pass.
        if (mPendingFatal) {
            if (mShutdown)
                TerminateApp(1);
            mPendingShutdown = true;
        }
    }

    if (mPlaying && DemoFastForward()) {
        mLoopState = 3;
        return true;
    }

    // A paused demo, and a speed of 0, run nothing: the pass ends in the event phase, so that the loop goes on
    // handling events (and the playback keys that resume it).
    if (mDemoPaused || !(mUpdateMultiplier > 0)) {
        mLoopState = 3;
        FlushDeletedWidgets();
        return true;
    }

    const double step = mFrameTime / mUpdateMultiplier;
    const double fraction = 1.0;
    const uint32_t now = GetTimerMs();
    int32_t slept = 0;
    AccumulateElapsed();

    enum { kDraw, kUpdate, kDone } action = kDraw;
    if (mLoopState == 1) {
        ++mUpdatesSinceDraw;
        const int cap = int(std::ceil(10.0 * mUpdateMultiplier));
        // The forced draw also applies while paused: updates are refused then, nothing consumes the
        // accumulator, and without a draw the loop would never get back to its event phase.
        if (mUpdatesSinceDraw >= cap && (mLoadingCompletionNoticed || mPaused))
            action = kDraw;
        else if (mTimeAccumulator >= step)
            action = kUpdate;
        else
            action = kDraw;
    } else if (mLoopState == 2) {
        mLoopState = 3;
        mFractionAccumulator += fraction - 1.0;
        FlushDeletedWidgets();
        while (mFractionAccumulator >= 1.0) {
            ReadDemoRecords();
            ++mUpdatesSinceDraw;
            if (!DoUpdateFrames())
                break;
            FlushDeletedWidgets();
            mFractionAccumulator -= 1.0;
        }
        UpdateFramesF(float(fraction));
        FlushDeletedWidgets();
        mTimeAccumulator -= step;
        if (mCatchUpHold > 0)
            mTimeAccumulator = 0;
        slept = 0;
        action = kDone;
    }

    if (action == kUpdate) {
        if (DoUpdateFrames())
            mLoopState = 2;
        mHasPendingDraw = true;
        slept = 0;
    } else if (action == kDraw) {
        mLoopState = 3;
        mUpdatesSinceDraw = 0;
        if (mHasPendingDraw) {
            Redraw(false);
            slept = 0;
        } else {
            const int32_t wait = int32_t(step - mTimeAccumulator);
            if (wait > 0) {
                if (!mOwnsLoop)
                    return false;
                SleepMs(uint32_t(wait));
                slept = wait;
            }
        }
    }

    if (mLoadingThreadRunning) {
        // Sleep about twice as long as this pass worked, so that the loading thread gets the processor.
        int32_t yield = MsSince(GetTimerMs(), now + uint32_t(slept)) * 2 - slept;
        yield = std::min(yield, kMaxLoadingYieldMs);
        if (yield >= 0) {
            if (!mOwnsLoop)
                return false;
            SleepMs(uint32_t(yield));
        }
    }

    FlushDeletedWidgets();
    return true;
}

void LumoAppBase::AccumulateElapsed() {
    const uint32_t now = GetTimerMs();
    if (mLastClock != 0) {
        const int32_t elapsed = MsSince(now, mLastClock);
        mTimeAccumulator = std::min(kMaxAccumulatedMs, mTimeAccumulator + elapsed);
        if (mCatchUpHold > 0)
            mCatchUpHold = std::max(0, mCatchUpHold - elapsed);
    }
    mLastClock = now;
}

void LumoAppBase::ResetUpdateTimer(bool hold) {
    mLastClock = GetTimerMs();
    mTimeAccumulator = 0;
    if (hold)
        mCatchUpHold = kCatchUpHoldMs;
}

bool LumoAppBase::DoUpdateFrames() {
    if (mPaused)
        return false;

    auto notice = [this]() {
        mPlatform->SetThreadMode(0, 2);
        mLoadingCompletionNoticed = true;
        mLoadingThreadRunning = false;
        UpdateMemoryStatistics();
        LoadingThreadCompleted();
        if (mRecording)
            DemoRecordStream(*this).Begin(false, 9);
    };

    if (!mPlaying) {
        if (mLoadingThreadCompleted && !mLoadingCompletionNoticed)
            notice();
    } else {
        // The recording says when its loading thread was seen to finish; the replay waits for the real
        // thread when that is slower.
        if (mDemoLoadingComplete && !mLoadingCompletionNoticed && mLoadingThreadCompleted)
            notice();
        if (mLoadingCompletionNoticed != mDemoLoadingComplete)
            return false;
        if (mUpdateCount == mDemoNextUpdate)
            return false;
    }

    UpdateFrames();
    return true;
}

void LumoAppBase::UpdateFrames() {
    ++mUpdateCount;
    if (!mMinimized)
        mWidgetManager->UpdateFrame();
    if (mMusicInterface)
        mMusicInterface->Update();
    FreeUnreferencedSharedImages();
}

void LumoAppBase::UpdateFramesF(float) {}

void LumoAppBase::FreeUnreferencedSharedImages() {
    AutoLock lock(mMutex);
    if (!mCleanupSharedImages)
        return;
    for (auto it = mSharedImages.begin(); it != mSharedImages.end();) {
        if (it->second.refCount <= 0) {
            delete it->second.image;
            it = mSharedImages.erase(it);
        } else {
            ++it;
        }
    }
    mCleanupSharedImages = false;
}

void LumoAppBase::SetPaused(bool paused) {
    if (paused == mPaused)
        return;
    mPaused = paused;
    if (paused) {
        if (mMusicInterface)
            mMusicInterface->PauseOutput(true);
        if (mSoundManager)
            mSoundManager->PauseAll(true);
    } else {
        mLastClock = GetTimerMs();
        mTimeAccumulator = 0;
        if (!mInBackground) {
            if (mMusicInterface)
                mMusicInterface->PauseOutput(false);
            if (mSoundManager)
                mSoundManager->PauseAll(false);
        }
    }
}

void LumoAppBase::SafeDeleteWidget(Widget* widget) {
    if (!widget)
        return;
    // A widget queued twice would be deleted twice.
    for (const auto& entry : mDeferredDeletes)
        if (entry.second == widget)
            return;
    mDeferredDeletes.emplace_back(mStepDepth, widget);
}

void LumoAppBase::FlushDeletedWidgets() {
    for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
        if (it->first >= mStepDepth) {
            Widget* widget = it->second;
            it = mDeferredDeletes.erase(it);
            delete widget;
        } else {
            ++it;
        }
    }
}

void LumoAppBase::RedrawAll() {
    mWidgetManager->MarkAllDirty();
    mWidgetManager->BroadcastDisplayChange();
}

void LumoAppBase::PreDraw(Graphics*) {}

void LumoAppBase::PostDraw(Graphics*) {}

bool LumoAppBase::Redraw(bool force) {
    if (mDrawing)
        return false;
    if (gDisplayLost) {
        CheckDisplay(false);
        mHasPendingDraw = false;
        return false;
    }

    RenderOverlays();

    const uint32_t t0 = GetTimerMs();
    if (MsSince(t0, gLastSecondTick) > 1000) {
        gLastSecondTick = t0;
        mPlatform->OnSecondTick(t0);
    }

    const bool softwareCursor = mCustomCursors || mPlaying;
    const bool full = m3DInterfaceInUse || softwareCursor;
    if (force || (full && mWidgetManager->AnyWidgetDirty()))
        mWidgetManager->MarkAllDirty();

    mDrawing = true;
    gFrameNumber = mUpdateCount;
    bool drew = mWidgetManager->DrawScreen();
    mDrawing = false;

    if (!force) {
        // Without a change on screen a frame is presented at most once a second.
        const bool nothingNew = !drew && MsSince(t0, mLastPresent) <= 999 && !mCursorNeedsPresent;
        if (nothingNew || MsSince(t0, mEarliestNextPresent) < 0) {
            mHasPendingDraw = false;
            return false;
        }
    }

    if (full && !drew) {
        mWidgetManager->MarkAllDirty();
        mDrawing = true;
        mWidgetManager->DrawScreen();
        mDrawing = false;
    }

    if (mOverlayOn)
        DrawOverlays();

    if (softwareCursor) {
        Image* cursor = (mCursorIndex >= 0 && mCursorIndex <= 12) ? mCustomCursorImages[mCursorIndex] : nullptr;
        if (mMouseInWindow && cursor && mDisplay) {
            Graphics g(mDisplay->GetScreenImage());
            g.DrawImage(cursor, mWidgetManager->mouseX - cursor->GetWidth() / 2,
                        mWidgetManager->mouseY - cursor->GetHeight() / 2);
        }
        mCursorNeedsPresent = false;
    }

    if (mWaitForVSync && mDisplayWindowed && mVSyncWaitAllowed && mDisplay) {
        const int32_t sincePresent = MsSince(GetTimerMs(), mLastPresent);
        if (sincePresent < mDisplay->mFrameTime)
            SleepMs(uint32_t(mDisplay->mFrameTime - sincePresent));
    }

    const uint32_t t1 = GetTimerMs();
    mLastPresent = t1;
    CheckDisplay(false);
    AccumulateElapsed();

    const uint32_t t2 = GetTimerMs();
    if (mLoadingThreadStarted && !mLoadingThreadCompleted) {
        // Presents are spaced out while the loading thread works, so that it gets the processor.
        const int32_t cost = MsSince(t2, t0);
        mEarliestNextPresent += uint32_t(cost < 15 ? 50 : cost + 35);
        if (MsSince(mEarliestNextPresent, t2) <= 0)
            mEarliestNextPresent = t2;
    } else {
        mEarliestNextPresent = t2;
    }

    mHasPendingDraw = false;
    return true;
}

void LumoAppBase::CheckDisplay(bool presentArgument) {
    if (mDrawing || mShutdown)
        return;
    if (mPlatform->Present(presentArgument ? 1 : 0)) {
        gDisplayLost = false;
        gLastRestoreTime = 0;
        return;
    }
    gDisplayLost = true;
    const uint32_t now = GetTicksMs();
    if (!mHasFocus && !(mDisplayWindowed && MsSince(now, gLastRestoreTime) > 1000))
        return;
    if (mPlatform->IsMinimizedToDock() || mMinimized)
        return;

    gLastRestoreTime = now;
    mWidgetManager->screenImage = nullptr;
    const int code = ApplyDisplayMode(false);
    if (code == RESULT_INVALID_COLORDEPTH) {
        if (mWindowed && mHasFocus && !mWindowedOnly) {
            SwitchScreenMode(false);
            mFullScreenOnly = true;
        }
    } else if (code == RESULT_DISPLAY_SCALE_FAIL) {
        RetryWithoutPreferredSize(code);
    } else if (code == RESULT_3D_INIT_FAIL) {
        Set3DMode(false, true);
    }
}

} // namespace Lumo
