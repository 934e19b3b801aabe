// The loading thread on real threads: progress, a single start, the completion noticed once on the main thread,
// and errors and shut-downs handed from the loading thread to the main loop.
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "resources/ResourceManager.h"
#include <gtest/gtest.h>
#include <thread>

using namespace Lumo;
using namespace TestSupport;
using TestUtil::WaitUntil;

namespace {

// One row of the progress table: the four loading-thread fields a test writes straight into a
// fresh app, and the value GetLoadingThreadProgress must then give.
struct ProgressCase {
    bool started;
    int total;
    int done;
    bool noticed;
    double expected;
};

TEST(LoadingThread, ProgressFollowsTheTaskCounts) {
    // Rows in order: not started gives 0 whatever the counts; started with no tasks gives 0 rather
    // than a division by zero; 3 of 4 gives 0.75; 5 of 4 is held at 1.0; once completion is
    // noticed the result is 1.0 even with 0 of 4 done.
    const ProgressCase cases[] = {
        {false, 4, 3, false, 0.0}, {true, 0, 3, false, 0.0}, {true, 4, 3, false, 0.75},
        {true, 4, 5, false, 1.0},  {true, 4, 0, true, 1.0},
    };
    TestEnvironment env;
    ManualClock clock;
    for (const ProgressCase& c : cases) {
        // A new app for every row, so no field set by an earlier row carries over.
        LumoAppBase app;
        app.mLoadingThreadStarted = c.started;
        app.mNumLoadingThreadTasks = c.total;
        app.mCompletedLoadingThreadTasks = c.done;
        app.mLoadingCompletionNoticed = c.noticed;
        // The streamed fields name the failing row, which the two compared numbers alone would
        // not.
        EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), c.expected)
            << c.started << " " << c.total << " " << c.done << " " << c.noticed;
    }
}

// The loading procedure records the thread it runs on and then blocks until the test sets release,
// so the test decides when the thread ends; the completion hook counts its calls and records where
// and at which update count it ran.
class GatedLoadingApp : public LumoAppBase {
public:
    void LoadingThreadProc() override {
        procThread = mPlatform->GetCurrentThreadId();
        WaitUntil("the test to release the loading thread", [this] { return release.load(); });
    }
    void LoadingThreadCompleted() override {
        ++completions;
        completedOnMain = mPlatform->GetCurrentThreadId() == mMainThreadId;
        completedAtUpdate = mUpdateCount;
    }
    // Atomic because the main thread writes it while the loading thread polls it.
    std::atomic<bool> release{false};
    // Written by the loading thread and read by the test on the main thread.
    std::atomic<uint64_t> procThread{0};
    // These three are written only by LoadingThreadCompleted, which the test expects to run on the
    // main thread.
    int completions = 0;
    bool completedOnMain = false;
    int completedAtUpdate = -1;
};

TEST(LoadingThread, CompletionIsNoticedOnceOnTheMainThreadAtTheNextUpdate) {
    TestEnvironment env;
    ManualClock clock;
    GatedLoadingApp app;
    app.Init();
    app.StartLoadingThread();
    // The second start comes while the first thread is still blocked; the CreateThread count below
    // shows that it starts nothing.
    app.StartLoadingThread();
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);

    // While the thread is held, 200 loop steps must not report a completion, and the running flag
    // stays set.
    for (int i = 0; i < 200; ++i)
        app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.completions, 0);
    EXPECT_TRUE(app.mLoadingThreadRunning);

    app.release = true;
    // The wait is on the completed flag, not on the hook, which runs only in a later step of the
    // main loop.
    ASSERT_TRUE(WaitUntil("the loading thread to finish", [&] { return app.mLoadingThreadCompleted.load(); }));
    const int before = app.mUpdateCount;
    // A loop step need not run an update (it may sleep instead), so steps repeat until the update
    // count has moved by one.
    while (app.mUpdateCount == before)
        app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.completions, 1);
    // The hook saw the old count, so it ran in that step before the update that raised it.
    EXPECT_EQ(app.completedAtUpdate, before) << "noticed just before the first update after the end";
    EXPECT_TRUE(app.completedOnMain);
    EXPECT_NE(app.procThread.load(), app.mMainThreadId.load());
    EXPECT_FALSE(app.mLoadingThreadRunning);
    EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 1.0);

    // Another 200 steps must not call the hook a second time.
    for (int i = 0; i < 200; ++i)
        app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.completions, 1);

    const std::vector<std::string> calls = platform.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CreateThread"), 1) << "a second start does nothing";
    // The thread-mode call made at the start must come before the one made at the notice; a
    // missing start makes started equal end(), so started < noticed fails just as a missing notice
    // does.
    const auto started = std::find(calls.begin(), calls.end(), "SetThreadMode(0,3)");
    const auto noticed = std::find(calls.begin(), calls.end(), "SetThreadMode(0,2)");
    EXPECT_TRUE(started < noticed && noticed != calls.end());
    app.Shutdown();
}

// What the loading thread does before it ends.
enum class ThreadAction { PopupThenShutdown, FatalPopup, ResourceErrorExit, ResourceErrorNoExit };

// One way for the loading thread to end, with the status Start should end with.
struct HandOverCase {
    const char* name;
    ThreadAction action;
    int exitCode;              // -1: the process goes on
    int deferredShutdowns = 0; // shut-downs the platform puts off (as in full screen)
};

// The loading procedure raises an error from the loading thread in the way its ThreadAction names;
// the test checks that the message box and the shut-down are carried out on the main thread.
class HandOverApp : public LumoAppBase {
public:
    explicit HandOverApp(ThreadAction a) : action(a) {}
    void LoadingThreadProc() override {
        switch (action) {
        case ThreadAction::PopupThenShutdown:
            Popup("Font descriptor damaged", false);
            Shutdown();
            break;
        case ThreadAction::FatalPopup:
            Popup("Font descriptor damaged", true);
            break;
        case ThreadAction::ResourceErrorExit:
        case ThreadAction::ResourceErrorNoExit:
            // Fail stores the text in the resource manager and ShowResourceError then shows it;
            // its argument asks for the process to end.
            mResourceManager->Fail("Font descriptor damaged");
            ShowResourceError(action == ThreadAction::ResourceErrorExit);
            break;
        }
    }
    void LoadingThreadCompleted() override {
        // Lets the runs that do not shut down end their loop.
        if (action == ThreadAction::ResourceErrorNoExit)
            Shutdown();
    }
    // Recording the call puts the save into the platform's call list, so the test can order it
    // against MessageBox and QuitSystem.
    void SaveHook() override {
        TestEnvironment::PlatformOf(*this)->Record("SaveHook");
        savedOnMain = mPlatform->GetCurrentThreadId() == mMainThreadId;
    }
    ThreadAction action;
    bool savedOnMain = false;
};

class HandOverTest : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(HandOverTest, MessageAndShutDownAreCarriedOutOnTheMainThread) {
    const HandOverCase& c = GetParam();
    TestEnvironment env;
    ManualClock clock;
    // With the guard in place an exit of the process arrives here as an AppExit carrying its
    // status, caught around Start below.
    ScopedTestExit exitGuard;
    HandOverApp app(c.action);
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    app.Init();
    // Set after Init; in the row with 1 the platform puts off one shut-down, and the fatal popup
    // must still end with status 1.
    platform.mDeferShutdowns = c.deferredShutdowns;

    int exitCode = -1;
    try {
        // Start runs the loading thread and the main loop until the app shuts down or an AppExit
        // leaves it.
        app.Start();
    } catch (const AppExit& e) {
        exitCode = e.code;
    }
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(app.savedOnMain);

    ASSERT_EQ(platform.mMessageBoxes.size(), 1u) << "no alert is even attempted off the main thread";
    EXPECT_TRUE(platform.mMessageBoxes[0].onMainThread);
    EXPECT_EQ(platform.mMessageBoxes[0].text, "Font descriptor damaged");
    // Every row expects this title, the non-fatal popup of PopupThenShutdown included.
    EXPECT_EQ(platform.mMessageBoxes[0].title, "FATAL ERROR");

    const std::vector<std::string> calls = platform.Calls();
    const auto shown = std::find(calls.begin(), calls.end(), "MessageBox");
    const auto saved = std::find(calls.begin(), calls.end(), "SaveHook");
    ASSERT_NE(saved, calls.end());
    // A missing MessageBox makes shown equal end(), which is never less than a found save, so the
    // check fails.
    EXPECT_LT(shown, saved) << "the message comes before the shut-down";
    // Only rows that end the process look for QuitSystem.
    if (c.exitCode >= 0) {
        const auto quit = std::find(calls.begin(), calls.end(), "QuitSystem");
        EXPECT_LT(saved, quit) << "the settings are saved before the process ends";
    }
}

// The name field becomes the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(
    LoadingThread, HandOverTest,
    ::testing::Values(HandOverCase{"PopupThenShutdown", ThreadAction::PopupThenShutdown, -1},
                      HandOverCase{"FatalPopup", ThreadAction::FatalPopup, 1},
                      HandOverCase{"FatalPopupWhileTheShutDownIsPutOff", ThreadAction::FatalPopup, 1, 1},
                      HandOverCase{"ResourceErrorExit", ThreadAction::ResourceErrorExit, 1},
                      HandOverCase{"ResourceErrorNoExit", ThreadAction::ResourceErrorNoExit, -1}),
    [](const ::testing::TestParamInfo<HandOverCase>& test) { return std::string(test.param.name); });

// Called straight on the main thread, the error is shown once with the resource manager's text;
// with exit false the call returns and exitCode stays -1, with true it throws status 1, and
// neither queues a pending shut-down.
TEST(ResourceError, OnTheMainThreadShowsTheTextAndEndsWithStatus1WhenAsked) {
    for (bool exit : {false, true}) {
        TestEnvironment env;
        ManualClock clock;
        ScopedTestExit exitGuard;
        LumoAppBase app;
        TestPlatform& platform = *TestEnvironment::PlatformOf(app);
        app.Init();
        app.mResourceManager->Fail("Image not found: images/x.png");
        int exitCode = -1;
        try {
            app.ShowResourceError(exit);
        } catch (const AppExit& e) {
            exitCode = e.code;
        }
        EXPECT_EQ(exitCode, exit ? 1 : -1);
        ASSERT_EQ(platform.mMessageBoxes.size(), 1u);
        EXPECT_EQ(platform.mMessageBoxes[0].text, "Image not found: images/x.png");
        EXPECT_FALSE(app.mPendingShutdown);
    }
}

TEST(ResourceError, AManifestThatDoesNotParseIsFatal) {
    TestEnvironment env;
    ManualClock clock;
    ScopedTestExit exitGuard;
    LumoAppBase app;
    app.Init();
    app.mResourceManager->Fail("XML error in properties/resources.xml (line 3)");
    // The inner handler checks the status and rethrows, so EXPECT_THROW still sees the AppExit.
    EXPECT_THROW(
        try { app.LoadResourceManifest(); } catch (const AppExit& e) {
            EXPECT_EQ(e.code, 1);
            throw;
        },
        AppExit);
}

} // namespace
