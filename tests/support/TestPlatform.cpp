/*
 * Test doubles for the application core. ManualClock and ScopedTestExit each install themselves
 * through a global setter when built and put back the previous value when destroyed. TestPlatform
 * writes each notable call under a mutex and answers message boxes, display creations, presents
 * and shut-downs from scripted queues, falling back to fixed defaults when a queue is empty.
 * TestEnvironment installs the test platform factory and points HOME and XDG_DATA_HOME into a
 * temporary folder, and SetupFolders reads those variables back. As a result, an application built
 * while the environment lives gets its storage folder, and its registry.bin, inside that folder,
 * at the path AppDataFolder reports.
 */
#include "TestPlatform.h"
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "graphics/MemoryNativeImage.h"
#include "platform/NativeDisplay.h"
#include "widget/WidgetManager.h"
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace TestSupport {

using namespace Lumo;

// mPrevious is declared after mNow and mSeconds, so SetClock(this) runs only once both are set;
// the replaced clock is kept for the destructor to restore.
ManualClock::ManualClock(uint32_t startMs, int64_t calendarSeconds)
    : mNow(startMs), mSeconds(calendarSeconds), mPrevious(SetClock(this)) {}

ManualClock::~ManualClock() {
    SetClock(mPrevious);
}

// The sleep list is guarded by the mutex because tests read it from another thread, while mNow is
// atomic on its own.
void ManualClock::SleepMs(uint32_t milliseconds) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSleeps.push_back(milliseconds);
    }
    // Time moves by the request plus the overhead: with mSleepOverhead 15, SleepMs(10) moves the
    // clock by 25 ms.
    mNow += milliseconds + mSleepOverhead.load();
    // Lets another thread (the loading thread) run while the caller "sleeps".
    std::this_thread::yield();
}

std::vector<uint32_t> ManualClock::Sleeps() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSleeps;
}

void ManualClock::ClearSleeps() {
    std::lock_guard<std::mutex> lock(mMutex);
    mSleeps.clear();
}

namespace {

// Installed as the exit function, so a terminating application unwinds back to the test instead of
// ending the process.
[[noreturn]] void ThrowAppExit(int code) {
    throw AppExit{code};
}

Platform* MakeTestPlatform(LumoAppBase* app) {
    return new TestPlatform(app);
}

// Wraps the std::thread so it can travel as an opaque ThreadHandle; WaitThread joins and deletes
// it.
struct TestThread {
    std::thread thread;
};

} // namespace

ScopedTestExit::ScopedTestExit() : mPrevious(SetExitFunction(&ThrowAppExit)) {}

ScopedTestExit::~ScopedTestExit() {
    SetExitFunction(mPrevious);
}

TestPlatform::TestPlatform(LumoAppBase* app) : Platform(app) {}

bool TestPlatform::sAppClearedAtDestruction = false;
std::vector<std::string> TestPlatform::sCallsAtDestruction;

// The application flag is read first, before anything else here runs.
TestPlatform::~TestPlatform() {
    sAppClearedAtDestruction = gApp == nullptr;
    // The factories null these pointers when they hand an object out, so only objects that were
    // never taken are deleted here.
    delete mMusicToMake;
    delete mSoundToMake;
    // As when the process ends: the settings file is written and the next application reads it afresh.
    if (!mRegistryPath.empty()) {
        RegistrySave();
        RegistryResetForTesting();
    }
    // Recorded before the snapshot, so sCallsAtDestruction ends with "Destroyed".
    Record("Destroyed");
    sCallsAtDestruction = Calls();
}

void TestPlatform::Record(const std::string& call) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(call);
}

void TestPlatform::ForgetCalls() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
    mMessageBoxes.clear();
}

std::vector<std::string> TestPlatform::Calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

// SetupFolders must run before the registry path is formed, because the path is built from the
// storage folder it sets.
void TestPlatform::Init() {
    Record("Init");
    SetWindowTitle(mApp->mTitle);
    mApp->mHasFocus = true;
    mApp->mActive = true;
    mApp->mWidgetManager->appHasFocus = true;
    SetupFolders();
    mRegistryPath = GetAppStorageFolder() + "registry.bin";
    RegistryLoad(mRegistryPath);
}

void TestPlatform::SetupFolders() {
    // The XDG rule of the real platform: $XDG_DATA_HOME, else $HOME/.local/share, then company and product.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? std::string(xdg) : std::string(home ? home : "/") + "/.local/share";
    const std::string folder = WithTrailingSlash(base, false) + mApp->mFullCompanyName + "/" + mApp->mProductName + "/";
    CreateFolders(folder);
    SetAppStorageFolder(folder);
}

// An existing display is reused. The scripted result is taken before sizing, and the display's
// size, format and screen mode are set even when that result is a failure. A failure returns
// before the deferred image work and PostDisplayCreate. With mDisplayResults holding {5}, the
// first call returns 5 and the second returns RESULT_OK.
int TestPlatform::CreateDisplay(bool) {
    Record("CreateDisplay");
    ++mDisplayCreations;
    SetWindowTitle(mApp->mTitle);
    mApp->m3DInterfaceInUse = false;
    if (!mApp->mDisplay)
        mApp->mDisplay = MakeDisplay();
    NativeDisplay* display = mApp->mDisplay;
    mApp->PreDisplayCreate();
    mApp->FreeImageAlphaTables();

    int code = RESULT_OK;
    if (!mDisplayResults.empty()) {
        code = mDisplayResults.front();
        mDisplayResults.pop_front();
    }
    display->mAppWidth = mApp->ComputeWindowWidth();
    display->mAppHeight = mApp->ComputeWindowHeight();
    display->mOutputWidth = display->mAppWidth;
    display->mOutputHeight = display->mAppHeight;
    display->mPresentationRect = Rect(0, 0, display->mOutputWidth, display->mOutputHeight);
    display->SetDefaultFormat();
    mApp->mDisplayWindowed = mApp->mWindowed;
    mApp->mRefreshRate = display->mRefreshRate;
    mApp->DemoRecordScreenMode();
    if (code != RESULT_OK)
        return code;

    mApp->ApplyDeferredImageWork();
    mApp->mWidgetManager->screenImage = display->GetScreenImage();
    mApp->mWidgetManager->MarkAllDirty();
    mApp->PostDisplayCreate();
    return RESULT_OK;
}

void TestPlatform::DestroyDisplay() {
    Record("DestroyDisplay");
    delete mApp->mDisplay;
    mApp->mDisplay = nullptr;
}

// Every call is counted, whether or not a scripted result answers it.
bool TestPlatform::Present(int) {
    ++mPresentCount;
    if (mPresentResults.empty())
        return true;
    const bool result = mPresentResults.front();
    mPresentResults.pop_front();
    return result;
}

void TestPlatform::QuitSystem() {
    Record("QuitSystem");
}

// Every box is stored in mMessageBoxes with its thread flag. An off-main call is not added to
// Calls and does not use up a scripted answer.
int TestPlatform::MessageBox(const UniString& text, const UniString& title, int style, int) {
    const bool onMain = GetCurrentThreadId() == mApp->mMainThreadId;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mMessageBoxes.push_back({text.ToStdString(), title.ToStdString(), style, onMain});
    }
    // As the real platform: nothing is shown off the main thread and the answer is Cancel.
    if (!onMain)
        return MB_RESULT_CANCEL;
    Record("MessageBox");
    if (mMessageBoxAnswers.empty())
        return mDefaultAnswer;
    const int answer = mMessageBoxAnswers.front();
    mMessageBoxAnswers.pop_front();
    return answer;
}

Point TestPlatform::GetDesktopSize(bool) {
    return mDesktopSize;
}

std::string TestPlatform::GetVersionString(const std::string&) {
    return mVersionText;
}

// The pthread identity is widened to 64 bits so it can be compared with mMainThreadId.
uint64_t TestPlatform::GetCurrentThreadId() {
    return uint64_t(pthread_self());
}

ThreadHandle TestPlatform::CreateThread(ThreadProc proc, void* argument) {
    Record("CreateThread");
    return new TestThread{std::thread(proc, argument)};
}

// A null handle returns at once and records nothing.
void TestPlatform::WaitThread(ThreadHandle handle) {
    if (!handle)
        return;
    Record("WaitThread");
    TestThread* thread = static_cast<TestThread*>(handle);
    thread->thread.join();
    delete thread;
}

void TestPlatform::SetThreadMode(int mode, int value) {
    Record("SetThreadMode(" + std::to_string(mode) + "," + std::to_string(value) + ")");
}

bool TestPlatform::OtherInstanceRunning() {
    Record("OtherInstanceRunning");
    return mOtherInstance;
}

namespace {

class TestDisplay : public NativeDisplay {
public:
    TestDisplay(LumoAppBase* app, bool recommended) : NativeDisplay(app), mRecommended(recommended) {}
    bool Is3DSupported() override { return true; }
    bool Is3DRecommended() override { return mRecommended; }

private:
    bool mRecommended;
};

} // namespace

NativeDisplay* TestPlatform::MakeDisplay() {
    return new TestDisplay(mApp, m3DRecommended);
}

bool TestPlatform::OnAppDestroy3D() {
    Record("OnAppDestroy3D");
    return false;
}

void TestPlatform::ActivateOtherInstance() {
    Record("ActivateOtherInstance");
}

// Each deferral uses up one count: with mDeferShutdowns 2, the results are true, true, then false
// for every later call.
bool TestPlatform::DeferShutdown() {
    if (mDeferShutdowns <= 0)
        return false;
    --mDeferShutdowns;
    Record("DeferShutdown");
    return true;
}

void TestPlatform::OnShutdown() {
    Record("OnShutdown");
}

void TestPlatform::AfterSave() {
    Record("AfterSave");
}

void TestPlatform::Cleanup() {
    Record("Cleanup");
}

void TestPlatform::SetActiveState(int state) {
    Record("SetActiveState(" + std::to_string(state) + ")");
}

void TestPlatform::PumpEvents() {
    ++mPumpCount;
}

// The object is handed over once; every later call returns null.
MusicInterface* TestPlatform::NewMusicInterface() {
    Record("NewMusicInterface");
    MusicInterface* music = mMusicToMake;
    mMusicToMake = nullptr;
    return music;
}

SoundManager* TestPlatform::NewSoundManager() {
    Record("NewSoundManager");
    SoundManager* sound = mSoundToMake;
    mSoundToMake = nullptr;
    return sound;
}

NativeImage* TestPlatform::NewNativeImage() {
    return new MemoryNativeImage(mApp->mDisplay);
}

void TestPlatform::WindowCreated() {
    Record("WindowCreated");
}

// mHome is constructed before this body runs, so the temporary folder exists before HOME is
// pointed at it.
TestEnvironment::TestEnvironment() : mPreviousFactory(SetPlatformFactory(&MakeTestPlatform)) {
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The presence flags are kept apart from the saved values, so a variable that was unset is
    // unset again rather than restored as empty.
    mHadHome = home != nullptr;
    mHadXdg = xdg != nullptr;
    mOldHome = home ? home : "";
    mOldXdg = xdg ? xdg : "";
    setenv("HOME", mHome.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (mHome.Path() + "/.local/share").c_str(), 1);
}

TestEnvironment::~TestEnvironment() {
    SetPlatformFactory(mPreviousFactory);
    if (mHadHome)
        setenv("HOME", mOldHome.c_str(), 1);
    else
        unsetenv("HOME");
    if (mHadXdg)
        setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

std::string TestEnvironment::AppDataFolder(const std::string& company, const std::string& product) const {
    return mHome.Path() + "/.local/share/" + company + "/" + product + "/";
}

// This cast is valid only for an application whose platform was made by the test factory.
TestPlatform* TestEnvironment::PlatformOf(LumoAppBase& app) {
    return static_cast<TestPlatform*>(app.mPlatform);
}

} // namespace TestSupport
