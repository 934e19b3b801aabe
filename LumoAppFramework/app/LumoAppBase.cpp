/*
 * Services of the application object outside the loop. These are the process exit path, thread
 * checks, the pending-message hand-off, saving, background and inactive states, sound and music
 * with counted muting, the string table, link opening and thin forwards to the platform. Saving
 * runs the hooks, then the user-data manager, then the settings, and ends with the platform's
 * after-save step. Volumes are stored as set and applied as 0 while the mute count is above 0, so
 * unmuting restores them without the caller keeping copies. A link stays pending until the failure
 * or success callback clears it.
 */
#include "app/LumoAppBase.h"
#include "app/UserDataMgr.h"
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "base/StringUtils.h"
#include "base/SystemServices.h"
#include "graphics/NativeImage.h"
#include "platform/NativeDisplay.h"
#include "platform/Platform.h"
#include "widget/WidgetManager.h"
#include <cstdio>
#include <cstdlib>

namespace Lumo {

LumoAppBase* gApp = nullptr;

namespace {

// Flushes every output stream, then exits without running static destructors or atexit handlers.
void DefaultExit(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// Null means DefaultExit is used.
ExitFunction gExitFunction = nullptr;

} // namespace

ExitFunction SetExitFunction(ExitFunction function) {
    // The previous function is returned so that a caller can put it back.
    ExitFunction previous = gExitFunction;
    gExitFunction = function;
    return previous;
}

// Saving and ending.

void LumoAppBase::SaveAll(bool shuttingDown) {
    // SaveHook runs on every save and ShutdownSaveHook only on the shut-down save, both before any
    // file is written.
    SaveHook();
    if (shuttingDown)
        ShutdownSaveHook();
    // The players' files first: each of their saves writes the settings too, marking the run as going on, so the
    // settings stored last are the ones that mark this save as the orderly one. A shut-down stores them at once,
    // as an end after a fatal error does not come back to the main loop's end.
    mUserDataMgr->Save();
    // Settings are written back only once they were read, so defaults are not stored over settings
    // that were never loaded.
    if (mReadFromRegistry)
        WriteToRegistry();
    if (shuttingDown)
        StoreSettingsFile();
    // The platform's after-save step comes last, after every file of this save.
    mPlatform->AfterSave();
}

void LumoAppBase::TerminateApp(int exitCode) {
    // The platform quits first, then the exit function ends the process.
    mPlatform->QuitSystem();
    (gExitFunction ? gExitFunction : DefaultExit)(exitCode);
    // An exit function must not return; should one do so, the process still must not go on.
    std::abort();
}

void LumoAppBase::ExitIfOtherInstance() {
    // With single instance set this process never continues: the other instance is activated and
    // this one exits with status 0.
    if (mSingleInstance) {
        mPlatform->ActivateOtherInstance();
        TerminateApp(0);
    }
}

bool LumoAppBase::IsMainThread() {
    // Until the main thread is recorded, every thread counts as the main thread.
    return !mMainThreadKnown || mPlatform->GetCurrentThreadId() == mMainThreadId;
}

std::string LumoAppBase::TakePendingMessage() {
    std::lock_guard<std::mutex> lock(mPendingMessageMutex);
    std::string message;
    // Swapping under the lock empties the stored message in the same step it is read, so each
    // message is taken once.
    message.swap(mPendingMessage);
    return message;
}

void LumoAppBase::SetPendingMessage(const std::string& message) {
    std::lock_guard<std::mutex> lock(mPendingMessageMutex);
    // Overwrites any message not yet taken; of two sets before a take, only the last survives.
    mPendingMessage = message;
}

// Hooks that are empty or constant here.

int LumoAppBase::InitHook() {
    return 0;
}
void LumoAppBase::ShutdownSaveHook() {}
void LumoAppBase::LoopEndHook() {}
void LumoAppBase::PlatformHook() {}
void LumoAppBase::SaveHook() {}
void LumoAppBase::PreWindowHook() {}
void LumoAppBase::PreDemoHook() {}
void LumoAppBase::PreCmdLineHook() {}
void LumoAppBase::PreRegistryHook() {}
void LumoAppBase::PreDisplayCreate() {}
void LumoAppBase::PostDisplayCreate() {}
bool LumoAppBase::ChangeDirHook(const char*) {
    return false;
}
std::string LumoAppBase::GetProductVersion() {
    return std::string();
}
UniString LumoAppBase::GetExtraInfoText() {
    return UniString();
}
bool LumoAppBase::IsActive() {
    return true;
}

// Background and activity.

void LumoAppBase::EnterBackground() {
    // The flag is set before the event, so handlers of event 26 already see the new state.
    mInBackground = true;
    AppEventData data;
    HandleAppEvent(26, data);
}

void LumoAppBase::LeaveBackground() {
    mInBackground = false;
    AppEventData data;
    HandleAppEvent(27, data);
}

void LumoAppBase::EnterInactiveState() {
    // This stores 0 as the music volume itself, not just the level applied.
    SetMusicVolume(0);
    mPlatform->SetActiveState(0);
    mInactive = true;
    EnforceCursor();
}

void LumoAppBase::NotifyPlatformRestore(int flag) {
    // Only flag 0 is a restore; any other value does nothing.
    if (flag != 0)
        return;
    // State 9 is set only when the platform reports the window minimised to the dock; the mode is
    // re-applied in both cases.
    if (mPlatform->IsMinimizedToDock())
        mPlatform->SetActiveState(9);
    mPlatform->AfterModeSwitch();
}

// Sound and music.

void LumoAppBase::InitSoundManager() {
    // Made once; later calls keep the existing manager.
    if (!mSoundManager) {
        mSoundManager = mNoSound ? new SoundManager() : mPlatform->NewSoundManager();
        // A platform without sound, or a device that would not start, leaves the program silent.
        if (!mSoundManager || !mSoundManager->Initialized()) {
            delete mSoundManager;
            mSoundManager = new SoundManager();
        }
    }
    if (!mMusicInterface)
        mMusicInterface = CreateMusicInterface();
}

MusicInterface* LumoAppBase::CreateMusicInterface() {
    // A null interface from the platform, or sound or music switched off, falls back to a plain
    // MusicInterface, so the result is never null.
    MusicInterface* music = (mNoSound || mNoMusic) ? nullptr : mPlatform->NewMusicInterface();
    return music ? music : new MusicInterface();
}

double LumoAppBase::GetMusicVolume() {
    return mMusicVolume;
}

double LumoAppBase::GetSfxVolume() {
    return mSfxVolume;
}

bool LumoAppBase::IsMuted() {
    return mMuteCount > 0;
}

void LumoAppBase::SetMusicVolume(double volume) {
    mMusicVolume = volume;
    // The volume is stored even while muted so it returns on unmute; the interface gets 0 in the
    // meantime.
    if (mMusicInterface)
        mMusicInterface->SetVolume(IsMuted() ? 0.0 : volume);
}

void LumoAppBase::SetSfxVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetVolume(IsMuted() ? 0.0 : volume);
}

void LumoAppBase::Mute(bool automatic) {
    // Each mute adds one, and the volumes are re-applied through their setters, which now send 0.
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
    // Only the first mute, taking the count from 0 to 1, pauses the music; nested mutes leave it
    // as it is.
    if (mMuteCount == 1 && mPauseMusicOnMute && mMusicInterface)
        mMusicInterface->PauseAllMusic();
}

void LumoAppBase::Unmute(bool automatic) {
    // An unbalanced unmute keeps the count at 0. For example, Mute, Mute, Unmute leaves the count
    // at 1 with volumes still at 0; the second Unmute reaches 0, restores the stored volumes and
    // resumes the music.
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic)
            --mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
    if (mMuteCount == 0 && mPauseMusicOnMute && mMusicInterface)
        mMusicInterface->ResumeAllMusic();
}

void LumoAppBase::PlaySample(int id) {
    // Before InitSoundManager no sound plays.
    if (!mSoundManager)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(id))
        instance->Play(false, true);
}

void LumoAppBase::PlaySample(int id, int pan) {
    if (!mSoundManager)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(id)) {
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

// The string table.

void LumoAppBase::SetString(const std::string& id, const UniString& text) {
    // Replaces any text already under the id.
    mStringTable[id] = text;
}

UniString LumoAppBase::GetString(const std::string& id, const UniString& defaultText) {
    auto it = mStringTable.find(id);
    // A missing id gives the default; the one-argument form uses an empty text.
    return it == mStringTable.end() ? defaultText : it->second;
}

UniString LumoAppBase::GetString(const std::string& id) {
    return GetString(id, EmptyUniString());
}

// Links.

bool LumoAppBase::OpenURL(const std::string& url, bool shutdownAfter) {
    // A second request for an address that is still pending counts as done and is not opened
    // again.
    if (mLinkPending && url == mLinkAddress)
        return true;
    mLinkPending = true;
    mLinkAddress = url;
    mLinkShutdownAfter = shutdownAfter;
    // The request time is kept with the pending link.
    mLinkTime = GetTicksMs();
    // On failure the pending state is cleared through URLOpenFailed before false is returned.
    if (!OpenUrlInternal(url)) {
        URLOpenFailed(url);
        return false;
    }
    return true;
}

void LumoAppBase::URLOpenFailed(const std::string&) {
    mLinkPending = false;
}

void LumoAppBase::URLOpenSucceeded(const std::string&) {
    mLinkPending = false;
    // Shuts down only when the request asked for it.
    if (mLinkShutdownAfter)
        Shutdown();
}

// Platform forwarders.

void LumoAppBase::SetClipboard(const UniString& text) {
    // During demo playback the real clipboard is left alone.
    if (!mPlaying)
        mPlatform->SetClipboard(text);
}

UniString LumoAppBase::GetClipboard() {
    UniString text;
    if (!mPlaying)
        text = mPlatform->GetClipboard();
    // The text passes through DemoSyncUniString, which leaves it unchanged here, so playback
    // returns an empty text.
    DemoSyncUniString(text);
    return text;
}

NativeImage* LumoAppBase::NewNativeImage() {
    return mPlatform->NewNativeImage();
}

Font* LumoAppBase::NewSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline,
                              bool flag) {
    return mPlatform->NewSysFont(face, pointSize, bold, italic, underline, flag);
}

Font* LumoAppBase::NewSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline) {
    // The short form passes true for the last flag.
    return NewSysFont(face, pointSize, bold, italic, underline, true);
}

void LumoAppBase::ShowKeyboard(bool show, void* editedText) {
    mPlatform->ShowKeyboard(show, editedText);
}

void LumoAppBase::SetTitle(const UniString& title) {
    mTitle = title;
    mPlatform->SetWindowTitle(title);
}

void LumoAppBase::WarpMouse(int x, int y, bool onlyWhenActive) {
    // With onlyWhenActive set, nothing moves while the application is inactive.
    if (onlyWhenActive && !mActive)
        return;
    // Game coordinates are converted to window ones in place, and both the widget manager and the
    // platform get that window position.
    mWidgetManager->GameToWindow(x, y);
    mWidgetManager->SetRawMousePos(x, y);
    mPlatform->WarpMouse(x, y);
}

bool LumoAppBase::Is3DActive() {
    // Each 3-D query is false while no display exists.
    return mDisplay && mDisplay->mIs3D;
}

bool LumoAppBase::Is3DRecommended() {
    return mDisplay && mDisplay->Is3DRecommended();
}

bool LumoAppBase::Is3DSupported() {
    return mDisplay && mDisplay->Is3DSupported();
}

bool LumoAppBase::Is3DRequested() {
    return mDisplay && mDisplay->Is3DRequested();
}

} // namespace Lumo
