// The fixed-step main loop driven by a hand-moved clock: catch-up after a stall, the forced draw, the catch-up
// hold, speed and pause, sleeping when idle, presents and deferred widget deletion.
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

namespace {

// Remembers the update count at every redraw, so a test can see how many updates ran between draws.
class LoopApp : public LumoAppBase {
public:
    bool Redraw(bool force) override {
        redrawAt.push_back(mUpdateCount);
        return LumoAppBase::Redraw(force);
    }
    std::vector<int> redrawAt;
};

// A widget whose update lets time pass, as a slow game tick would.
class SlowWidget : public Widget {
public:
    SlowWidget(ManualClock& clock, uint32_t cost) : mClock(clock), mCost(cost) {}
    void Update() override {
        Widget::Update();
        mClock.Advance(mCost);
    }

private:
    ManualClock& mClock;
    uint32_t mCost;
};

class DeleteFlagWidget : public Widget {
public:
    explicit DeleteFlagWidget(int& deletions) : mDeletions(deletions) {}
    ~DeleteFlagWidget() override { ++mDeletions; }

private:
    int& mDeletions;
};

class LoopTest : public ::testing::Test {
protected:
    // Runs loop steps until the loop sleeps; returns the number of steps (maxSteps when it never slept).
    int RunUntilSleep(int maxSteps = 10000) {
        const size_t before = clock.Sleeps().size();
        for (int i = 1; i <= maxSteps; ++i) {
            app.UpdateAppStep(nullptr);
            if (clock.Sleeps().size() != before)
                return i;
        }
        return maxSteps;
    }
    void RunSteps(int steps) {
        for (int i = 0; i < steps; ++i)
            app.UpdateAppStep(nullptr);
    }
    // The largest number of updates that ran between two redraws (or before the first / after the last)
    // within updates (from, to].
    int LongestRun(int from, int to) const {
        int longest = 0;
        int last = from;
        for (int at : app.redrawAt) {
            if (at <= from || at > to)
                continue;
            longest = std::max(longest, at - last);
            last = at;
        }
        return std::max(longest, to - last);
    }
    TestPlatform& Platform() { return *TestEnvironment::PlatformOf(app); }

    TestEnvironment env;
    ManualClock clock;
    LoopApp app;
};

struct StallCase {
    const char* name;
    bool loadingFinished;
    double multiplier;
    int expectedUpdates;
    int longestRun;
};

class StallTest : public LoopTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallTest, CatchUpIsCappedAndDrawsAreForcedOnceLoadingFinished) {
    const StallCase& c = GetParam();
    app.mUpdateMultiplier = c.multiplier;
    app.mLoadingThreadCompleted = c.loadingFinished;
    app.ResetUpdateTimer(false);
    RunUntilSleep();
    RunUntilSleep();

    const int before = app.mUpdateCount;
    clock.Advance(500);
    RunUntilSleep();
    const int ran = app.mUpdateCount - before;
    EXPECT_EQ(ran, c.expectedUpdates);
    EXPECT_EQ(LongestRun(before, app.mUpdateCount), c.longestRun);
}

INSTANTIATE_TEST_SUITE_P(
    Loop, StallTest,
    ::testing::Values(
        // 200 ms of the 500 ms stall are caught up in 10 ms steps, with a draw before the tenth back to back.
        StallCase{"Default", true, 1.0, 20, 9},
        // Until the loading thread is seen to finish, only the 200 ms cap bounds the burst.
        StallCase{"LoadingRunning", false, 1.0, 20, 20},
        // Double speed: 5 ms steps, up to 20 updates per draw.
        StallCase{"DoubleSpeed", true, 2.0, 40, 19}),
    [](const ::testing::TestParamInfo<StallCase>& test) { return std::string(test.param.name); });

TEST_F(LoopTest, ResetUpdateTimerWithHoldDropsCatchUpForOneSecond) {
    app.mLoadingThreadCompleted = true;
    RunUntilSleep();
    RunUntilSleep();

    app.ResetUpdateTimer(true);
    int before = app.mUpdateCount;
    clock.Advance(500);
    RunUntilSleep();
    EXPECT_EQ(app.mUpdateCount - before, 1) << "held: the first update empties the accumulator";

    before = app.mUpdateCount;
    clock.Advance(400);
    RunUntilSleep();
    EXPECT_EQ(app.mUpdateCount - before, 1) << "still within the 1000 ms hold";

    before = app.mUpdateCount;
    clock.Advance(500);
    RunUntilSleep();
    EXPECT_EQ(app.mUpdateCount - before, 20) << "the hold has run out: the capped catch-up is back";
}

struct StopCase {
    const char* name;
    bool paused;
    double multiplier;
};

class StopTest : public LoopTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, NoUpdatesButEventsAreStillPumped) {
    const StopCase& c = GetParam();
    RunUntilSleep();
    app.SetPaused(c.paused);
    app.mUpdateMultiplier = c.multiplier;
    const int updates = app.mUpdateCount;
    const int pumps = Platform().mPumpCount;
    for (int i = 0; i < 50; ++i) {
        clock.Advance(100);
        RunSteps(20);
    }
    EXPECT_EQ(app.mUpdateCount, updates);
    // Without an event phase nothing could ever resume the game.
    EXPECT_GT(Platform().mPumpCount - pumps, 50);
}

INSTANTIATE_TEST_SUITE_P(Loop, StopTest,
                         ::testing::Values(StopCase{"Paused", true, 1.0}, StopCase{"SpeedZero", false, 0.0},
                                           StopCase{"SpeedNegative", false, -1.0}),
                         [](const ::testing::TestParamInfo<StopCase>& test) { return std::string(test.param.name); });

TEST_F(LoopTest, ResumingAfterPauseDoesNotCatchUpThePausedTime) {
    app.mLoadingThreadCompleted = true;
    RunUntilSleep();
    app.SetPaused(true);
    clock.Advance(5000);
    RunSteps(30);
    app.SetPaused(false);
    const int before = app.mUpdateCount;
    RunUntilSleep();
    EXPECT_LE(app.mUpdateCount - before, 1);
}

TEST_F(LoopTest, IdleLoopSleepsTheRestOfEachStep) {
    app.mLoadingThreadCompleted = true;
    RunUntilSleep();
    clock.ClearSleeps();
    const uint32_t start = clock.GetTicksMs();
    const int before = app.mUpdateCount;
    int steps = 0;
    while (app.mUpdateCount - before < 100 && steps < 100000) {
        app.UpdateAppStep(nullptr);
        ++steps;
    }
    ASSERT_EQ(app.mUpdateCount - before, 100);
    // Time moves only by the loop's own sleeps: every step of game time was slept, never more.
    EXPECT_EQ(clock.GetTicksMs() - start, 100u * 10u - 10u);
    for (uint32_t s : clock.Sleeps())
        EXPECT_EQ(s, 10u);
    EXPECT_LE(steps, 100 * 6) << "the loop spins instead of sleeping";
}

TEST_F(LoopTest, UpdatesReportedByUpdateApp) {
    app.mLoadingThreadCompleted = true;
    const int before = app.mUpdateCount;
    EXPECT_TRUE(app.UpdateApp());
    EXPECT_EQ(app.mUpdateCount, before + 1);
    app.Shutdown();
    EXPECT_FALSE(app.UpdateApp());
    EXPECT_FALSE(app.UpdateAppStep(nullptr));
}

TEST_F(LoopTest, IdleScreenIsPresentedAboutOncePerSecond) {
    app.mLoadingThreadCompleted = true;
    RunUntilSleep();
    const int presents = Platform().mPresentCount;
    const uint32_t end = clock.GetTicksMs() + 3000;
    while (clock.GetTicksMs() < end)
        app.UpdateAppStep(nullptr);
    const int n = Platform().mPresentCount - presents;
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 4);
}

TEST_F(LoopTest, ForcedRedrawPresentsEvenWhenNothingChanged) {
    app.mLastPresent = clock.GetTicksMs();
    app.mEarliestNextPresent = clock.GetTicksMs() + 5000;
    const int presents = Platform().mPresentCount;
    EXPECT_FALSE(app.Redraw(false));
    EXPECT_EQ(Platform().mPresentCount, presents);
    EXPECT_TRUE(app.Redraw(true));
    EXPECT_EQ(Platform().mPresentCount, presents + 1);
}

TEST_F(LoopTest, PresentsAreSpacedWhileTheLoadingThreadRuns) {
    Widget screen;
    screen.Resize(0, 0, 100, 100);
    app.mWidgetManager->AddWidget(&screen);
    app.mLoadingThreadStarted = true;
    ASSERT_TRUE(app.Redraw(true));
    const int presents = Platform().mPresentCount;

    screen.MarkDirty();
    clock.Advance(49);
    EXPECT_FALSE(app.Redraw(false)) << "a cheap frame keeps the next present 50 ms away";
    screen.MarkDirty();
    clock.Advance(1);
    EXPECT_TRUE(app.Redraw(false));
    EXPECT_EQ(Platform().mPresentCount, presents + 1);

    app.mLoadingThreadCompleted = true;
    screen.MarkDirty();
    clock.Advance(50);
    EXPECT_TRUE(app.Redraw(false));
    screen.MarkDirty();
    EXPECT_TRUE(app.Redraw(false)) << "no spacing once the thread has finished";
    app.mWidgetManager->RemoveWidget(&screen);
}

TEST_F(LoopTest, MainThreadYieldsToTheLoadingThreadAtMost250Ms) {
    SlowWidget slow(clock, 200);
    app.mWidgetManager->AddWidget(&slow);
    app.mLoadingThreadRunning = true;
    RunUntilSleep();
    clock.ClearSleeps();
    const int before = app.mUpdateCount;
    while (app.mUpdateCount == before)
        app.UpdateAppStep(nullptr);
    const std::vector<uint32_t> sleeps = clock.Sleeps();
    ASSERT_FALSE(sleeps.empty());
    // The update took 200 ms: twice that would be 400, which the cap brings down to 250.
    EXPECT_EQ(sleeps.back(), 250u);
    app.mWidgetManager->RemoveWidget(&slow);
}

TEST_F(LoopTest, DeferredDeletesWaitForTheirNestingDepth) {
    int deletions = 0;
    auto* outer = new DeleteFlagWidget(deletions);
    auto* inner = new DeleteFlagWidget(deletions);

    // A widget queued by the top-level step, and one queued inside a modal wait one level deeper.
    app.mStepDepth = 1;
    app.SafeDeleteWidget(outer);
    app.mStepDepth = 2;
    app.SafeDeleteWidget(inner);
    app.SafeDeleteWidget(inner);
    app.FlushDeletedWidgets();
    EXPECT_EQ(deletions, 1) << "the nested flush deletes only what the nested wait queued, once";
    app.FlushDeletedWidgets();
    EXPECT_EQ(deletions, 1);

    app.mStepDepth = 1;
    app.FlushDeletedWidgets();
    EXPECT_EQ(deletions, 2);
    app.mStepDepth = 0;
}

TEST_F(LoopTest, UnreferencedSharedImagesGoAtTheNextUpdate) {
    app.mSharedImages[{"A", ""}] = SharedImageEntry{};
    app.mSharedImages[{"B", ""}] = SharedImageEntry{};
    {
        SharedImageHandle keep(&app.mSharedImages[{"A", ""}]);
        { SharedImageHandle drop(&app.mSharedImages[{"B", ""}]); }
        EXPECT_TRUE(app.mCleanupSharedImages);
        app.UpdateFrames();
        EXPECT_EQ(app.mSharedImages.count({"A", ""}), 1u);
        EXPECT_EQ(app.mSharedImages.count({"B", ""}), 0u);
        EXPECT_FALSE(app.mCleanupSharedImages);
    }
}

} // namespace
