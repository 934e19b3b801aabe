/*
 * Drives the global profiler only through its free functions. ProfilerStart and ProfilerStop
 * bracket a run, ProfilerEnter and ProfilerLeave bracket a named section, and ProfilerReport
 * formats what the last run folded. Each test compares the whole report: a total line, then one
 * line per section, with every time expected as 0.00. ProfilerStart(true) leaves the profiler
 * inactive, so enters and leaves before the stop record nothing.
 */
#include "base/Profiler.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

TEST(ProfilerTest, EmptyRunReportsTheTotalOnly) {
    ProfilerStart(false);
    EXPECT_TRUE(ProfilerIsActive());
    ProfilerStop();
    EXPECT_FALSE(ProfilerIsActive());
    EXPECT_EQ(ProfilerReport(), "Total Time: 0.00\n");
}

// Update is entered again before its first leave, and the nested entry still counts as a call, so
// Update shows 2 calls. draw is listed before Update although Update was entered first.
TEST(ProfilerTest, NestedEntriesOfOneSectionCountCallsButOneRun) {
    ProfilerStart(false);
    ProfilerEnter("Update");
    ProfilerEnter("Update");
    ProfilerLeave("Update");
    ProfilerLeave("Update");
    ProfilerEnter("draw");
    ProfilerLeave("draw");
    // Names compare without regard to case, so this is the same section.
    ProfilerEnter("DRAW");
    ProfilerLeave("DRAW");
    ProfilerStop();
    EXPECT_EQ(ProfilerReport(), "Total Time: 0.00\n"
                                "draw (2 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n"
                                "Update (2 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n");
}

TEST(ProfilerTest, NothingIsRecordedWhileInactive) {
    ProfilerStart(true);
    EXPECT_FALSE(ProfilerIsActive());
    ProfilerEnter("Idle");
    ProfilerLeave("Idle");
    ProfilerStop();
    EXPECT_EQ(ProfilerReport(), "Total Time: 0.00\n");
}

// The leave with no matching enter comes first, yet the section A after it is still folded into
// the report.
TEST(ProfilerTest, UnbalancedLeaveDoesNotStopFolding) {
    ProfilerStart(false);
    ProfilerLeave("Orphan");
    ProfilerEnter("A");
    ProfilerLeave("A");
    ProfilerStop();
    EXPECT_EQ(ProfilerReport(), "Total Time: 0.00\nA (1 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n");
}

// The second ProfilerStart, with no stop in between, drops the Old section from the report.
TEST(ProfilerTest, StartClearsEarlierSections) {
    ProfilerStart(false);
    ProfilerEnter("Old");
    ProfilerLeave("Old");
    ProfilerStart(false);
    ProfilerStop();
    EXPECT_EQ(ProfilerReport(), "Total Time: 0.00\n");
}

// Of a 600-character name, the expected report keeps 511 characters and nothing after them, not
// even the newline.
TEST(ProfilerTest, LongNamesAreCutToTheLineBuffer) {
    static const std::string longName(600, 'n');
    ProfilerStart(false);
    ProfilerEnter(longName.c_str());
    ProfilerLeave(longName.c_str());
    ProfilerStop();
    EXPECT_EQ(ProfilerReport(), "Total Time: 0.00\n" + std::string(511, 'n'));
}

TEST(ProfilerTest, TickRate) {
    // The per-microsecond rate is expected as 0, the whole part of 100000 / 1000000.
    EXPECT_EQ(ProfilerTicksPerSecond(), 100000);
    EXPECT_EQ(ProfilerTicksPerMicrosecond(), 0);
}

} // namespace
