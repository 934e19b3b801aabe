/*
 * Tests how ImageAnimInfo turns a cel count and its delays into a timeline. Compute reads mType,
 * mFrameDelay and any per-frame delays set beforehand, then builds the frame order, the frame
 * count, the filled delay list and the total time. GetFrame maps a time onto a cel index from
 * those results, so every test calls Compute before it.
 */
#include "graphics/ImageAnimInfo.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Lumo;

namespace {

TEST(ImageAnimInfo, PingPongMapsForwardThenBackWithoutRepeatingTheEnds) {
    ImageAnimInfo anim;
    anim.mType = ANIM_PING_PONG;
    // Four cels in ping-pong make six frames, with the ends 0 and 3 shown once each; a total of 6
    // means one time unit per frame by default.
    anim.Compute(4, 0, 0);
    EXPECT_EQ(anim.mFrameMap, (std::vector<int32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(anim.mFrameCount, 6);
    EXPECT_EQ(anim.mTotalTime, 6);

    ImageAnimInfo single;
    single.mType = ANIM_PING_PONG;
    // A single cel needs no frame map.
    single.Compute(1, 0, 0);
    EXPECT_TRUE(single.mFrameMap.empty());
    EXPECT_EQ(single.mFrameCount, 1);
}

TEST(ImageAnimInfo, OnceStopsOnTheLastCelAndLoopingWrapsAround) {
    // With 3 cels at 5 units each the total is 15. ANIM_ONCE reaches cel 1 at 5 and stays on cel 2
    // from 10 on. ANIM_NONE wraps around, so 15 shows 0, 21 (21 - 15 = 6) shows cel 1, and -1
    // wraps to the last cel.
    struct Case {
        int type, time, expected;
    } cases[] = {
        {ANIM_ONCE, 0, 0},  {ANIM_ONCE, 4, 0},  {ANIM_ONCE, 5, 1},  {ANIM_ONCE, 14, 2},
        {ANIM_ONCE, 15, 2}, {ANIM_ONCE, 99, 2}, {ANIM_NONE, 15, 0}, {ANIM_NONE, 14, 2},
        {ANIM_NONE, 21, 1}, {ANIM_NONE, -1, 2}, {ANIM_ONCE, 10, 2},
    };
    for (const Case& c : cases) {
        ImageAnimInfo anim;
        anim.mType = c.type;
        anim.mFrameDelay = 5;
        anim.Compute(3, 0, 0);
        EXPECT_EQ(anim.GetFrame(c.time), c.expected) << "type " << c.type << " time " << c.time;
    }
}

TEST(ImageAnimInfo, PerFrameDelaysFillGapsWithTheFrameDelay) {
    ImageAnimInfo anim;
    anim.mFrameDelay = 2;
    // SetPerFrameDelay pads the list with zeros; Compute then replaces each zero with mFrameDelay,
    // giving 4 + 2 + 6 = 12.
    anim.SetPerFrameDelay(0, 4);
    anim.SetPerFrameDelay(2, 6);
    EXPECT_EQ(anim.mPerFrameDelays, (std::vector<int32_t>{4, 0, 6}));
    anim.Compute(3, 0, 0);
    EXPECT_EQ(anim.mPerFrameDelays, (std::vector<int32_t>{4, 2, 6}));
    EXPECT_EQ(anim.mTotalTime, 12);
    const int expected[12] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2};
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ(anim.GetFrame(t), expected[t]) << t;
    // Under the default type, time 12 wraps back to cel 0.
    EXPECT_EQ(anim.GetFrame(12), 0);
}

TEST(ImageAnimInfo, FirstAndLastDelaysApplyToThePingPongEnds) {
    ImageAnimInfo anim;
    anim.mType = ANIM_PING_PONG;
    anim.mFrameDelay = 0;
    // A frame delay of 0 is raised to 1. Times 0 to 9 show cel 0, 10 shows 1, 11 shows 2, and 12
    // to 31 show the final 1.
    anim.Compute(3, 10, 20);
    EXPECT_EQ(anim.mFrameDelay, 1);
    // Frames 0 1 2 1: the first gets 10, the last (the second 1) 20.
    EXPECT_EQ(anim.mPerFrameDelays, (std::vector<int32_t>{10, 1, 1, 20}));
    EXPECT_EQ(anim.mTotalTime, 32);
    EXPECT_EQ(anim.GetFrame(9), 0);
    EXPECT_EQ(anim.GetFrame(11), 2);
    EXPECT_EQ(anim.GetFrame(31), 1);
}

TEST(ImageAnimInfo, NonPositiveFrameCountCountsAsOne) {
    ImageAnimInfo anim;
    anim.Compute(0, 0, 0);
    EXPECT_EQ(anim.mFrameCount, 1);
    EXPECT_EQ(anim.mTotalTime, 1);
    EXPECT_EQ(anim.GetFrame(7), 0);
}

TEST(ImageAnimInfo, TotalsBeyondAnIntAreKeptToTheLargest) {
    ImageAnimInfo plain;
    plain.mType = ANIM_ONCE;
    // Three delays of 2000000000 add up to more than INT32_MAX, so the total is held at INT32_MAX.
    // Time 1999999999 still falls in the first delay, and ONCE shows the last cel at INT32_MAX.
    plain.mFrameDelay = 2000000000;
    plain.Compute(3, 0, 0);
    EXPECT_EQ(plain.mTotalTime, INT32_MAX);
    EXPECT_EQ(plain.GetFrame(1999999999), 0);
    EXPECT_EQ(plain.GetFrame(INT32_MAX), 2);
    ImageAnimInfo listed;
    listed.mType = ANIM_ONCE;
    listed.mPerFrameDelays = {2000000000, 2000000000};
    listed.Compute(2, 0, 0);
    EXPECT_EQ(listed.mTotalTime, INT32_MAX);
    // 2000000001 is past the first 2000000000 units, so the second cel shows.
    EXPECT_EQ(listed.GetFrame(2000000001), 1);
}

} // namespace
