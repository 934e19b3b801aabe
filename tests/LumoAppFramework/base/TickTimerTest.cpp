/*
 * Tests TickTimer against a SteppedClock that the fixture installs with SetClock for each test and
 * replaces with the previous clock afterwards. Elapsed times therefore follow only the values a
 * test writes to clock.now. Counts are 32-bit milliseconds, and the subtraction must span the
 * counter's wrap.
 */
#include "base/TickTimer.h"

#include "base/SystemServices.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

class SteppedClock : public Clock {
public:
    uint32_t GetTicksMs() override { return now; }
    void SleepMs(uint32_t milliseconds) override { now += milliseconds; }
    int64_t GetTimeSeconds() override { return 0; }
    uint32_t now = 0;
};

class TickTimerTest : public ::testing::Test {
protected:
    void SetUp() override { previous = SetClock(&clock); }
    void TearDown() override { SetClock(previous); }
    SteppedClock clock;
    Clock* previous = nullptr;
};

TEST_F(TickTimerTest, NeverStartedTimerGivesZero) {
    TickTimer timer;
    clock.now = 500;
    EXPECT_EQ(timer.Stop(), 0u);
    EXPECT_EQ(timer.GetElapsed(), 0.0);
}

TEST_F(TickTimerTest, StopFreezesTheElapsedTime) {
    TickTimer timer;
    clock.now = 1000;
    timer.Start();
    clock.now = 1250;
    EXPECT_EQ(timer.GetElapsed(), 250.0);
    clock.now = 1300;
    EXPECT_EQ(timer.Stop(), 300u);
    clock.now = 5000;
    EXPECT_EQ(timer.GetElapsed(), 300.0);
    // A second Stop returns 0 without clearing the elapsed time kept by the first.
    EXPECT_EQ(timer.Stop(), 0u);
    EXPECT_EQ(timer.GetElapsed(), 300.0);
    // Update measures from the start whether running or not.
    EXPECT_EQ(timer.Update(), 4000u);
    EXPECT_EQ(timer.GetElapsed(), 4000.0);
}

TEST_F(TickTimerTest, TickCounterWrapsAround) {
    TickTimer timer;
    clock.now = 0xFFFFFF00u;
    timer.Start();
    clock.now = 0x100u;
    // Unsigned subtraction spans the wrap: 0x100 before zero plus 0x100 after it is 0x200.
    EXPECT_EQ(timer.Stop(), 0x200u);
}

} // namespace
