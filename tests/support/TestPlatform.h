// Test doubles for the application core: a platform that does what the plain Platform does not (folders in a
// temporary home, the settings file, real threads, scripted message boxes and display results, a display with
// the default format), a clock tests drive by hand, and an exit that returns control to the test.
#pragma once

#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/SystemServices.h"
#include "platform/Platform.h"
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

// Time that moves only when a test advances it or the code under test sleeps. Thread-safe.
class ManualClock : public Lumo::Clock {
public:
    // Starts at 1000 ms so that a clock value of 0 ("no time yet") never comes up by accident.
    explicit ManualClock(uint32_t startMs = 1000, int64_t calendarSeconds = 1700000000);
    ~ManualClock() override;

    uint32_t GetTicksMs() override { return mNow.load(); }
    void SleepMs(uint32_t milliseconds) override;
    int64_t GetTimeSeconds() override { return mSeconds.load(); }

    void Advance(uint32_t milliseconds) { mNow += milliseconds; }
    void SetCalendarSeconds(int64_t seconds) { mSeconds = seconds; }
    // Every SleepMs call so far, in order.
    std::vector<uint32_t> Sleeps() const;
    void ClearSleeps();
    // Extra milliseconds that pass on every SleepMs besides the requested time (models a coarse timer).
    std::atomic<uint32_t> mSleepOverhead{0};

private:
    std::atomic<uint32_t> mNow;
    std::atomic<int64_t> mSeconds;
    mutable std::mutex mMutex;
    std::vector<uint32_t> mSleeps;
    Lumo::Clock* mPrevious;
};

// Thrown by the test exit function instead of ending the process.
struct AppExit {
    int code;
};

// While it exists, LumoAppBase::TerminateApp throws AppExit instead of ending the process.
class ScopedTestExit {
public:
    ScopedTestExit();
    ~ScopedTestExit();

private:
    Lumo::ExitFunction mPrevious;
};

struct MessageBoxCall {
    std::string text;
    std::string title;
    int style;
    bool onMainThread;
};

class TestPlatform : public Lumo::Platform {
public:
    explicit TestPlatform(Lumo::LumoAppBase* app);
    ~TestPlatform() override;

    void Init() override;
    void SetupFolders() override;
    int CreateDisplay(bool makingWindow) override;
    void DestroyDisplay() override;
    bool Present(int flag) override;
    void QuitSystem() override;
    int MessageBox(const Lumo::UniString& text, const Lumo::UniString& title, int style, int flag) override;
    Lumo::Point GetDesktopSize(bool workArea) override;
    std::string GetVersionString(const std::string& programPath) override;
    uint64_t GetCurrentThreadId() override;
    Lumo::ThreadHandle CreateThread(Lumo::ThreadProc proc, void* argument) override;
    void WaitThread(Lumo::ThreadHandle handle) override;
    void SetThreadMode(int mode, int value) override;
    bool OtherInstanceRunning() override;
    bool OnAppDestroy3D() override;
    // A new display of the kind CreateDisplay makes: the default format, 3-D supported, recommended as
    // m3DRecommended says.
    Lumo::NativeDisplay* MakeDisplay();
    void ActivateOtherInstance() override;
    bool DeferShutdown() override;
    void OnShutdown() override;
    void AfterSave() override;
    void Cleanup() override;
    void SetActiveState(int state) override;
    void WindowCreated() override;
    void PumpEvents() override;
    Lumo::MusicInterface* NewMusicInterface() override;
    Lumo::SoundManager* NewSoundManager() override;
    // A native image on the application's display whose surface is memory in the display's format.
    Lumo::NativeImage* NewNativeImage() override;

    // Calls in the order they happened, as short names ("Init", "CreateDisplay", ...). Thread-safe.
    std::vector<std::string> Calls() const;
    void Record(const std::string& call);
    // Drops the recorded calls and message boxes, for programs that run without end (the fuzz harnesses).
    void ForgetCalls();

    // Scripts: answers of successive message boxes (then mDefaultAnswer), results of successive display
    // creations (then 0) and of successive presents (then true).
    std::deque<int> mMessageBoxAnswers;
    int mDefaultAnswer = Lumo::MB_RESULT_OK;
    std::deque<int> mDisplayResults;
    std::deque<bool> mPresentResults;
    std::vector<MessageBoxCall> mMessageBoxes;
    Lumo::Point mDesktopSize{1920, 1080};
    bool mOtherInstance = false;
    bool m3DRecommended = false;
    // The next this many shut-downs are put off by the platform.
    int mDeferShutdowns = 0;
    // Whether the application pointer was already cleared when the platform was destroyed.
    static bool sAppClearedAtDestruction;
    // The calls of the last platform destroyed, its destruction included.
    static std::vector<std::string> sCallsAtDestruction;
    std::string mVersionText = "test-version 1.0";
    // Settings file written by the destructor (empty: none).
    std::string mRegistryPath;
    int mDisplayCreations = 0;
    std::atomic<int> mPumpCount{0};
    std::atomic<int> mPresentCount{0};
    // Made by the factories (null: the platform offers none). Ownership passes to the caller.
    Lumo::MusicInterface* mMusicToMake = nullptr;
    Lumo::SoundManager* mSoundToMake = nullptr;

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mCalls;
};

// A temporary home (HOME and XDG_DATA_HOME point into it) and the test platform as the one every application
// constructed meanwhile makes; both are undone when the object goes.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    const std::string& Home() const { return mHome.Path(); }
    // The application-data folder the test platform gives an application with these names.
    std::string AppDataFolder(const std::string& company, const std::string& product) const;
    static TestPlatform* PlatformOf(Lumo::LumoAppBase& app);

private:
    TestUtil::TempDir mHome;
    std::string mOldHome;
    std::string mOldXdg;
    bool mHadHome;
    bool mHadXdg;
    Lumo::PlatformFactory mPreviousFactory;
};

} // namespace TestSupport
