// Ambient animations of the screens (pauses between runs, cell lists with hidden stretches) and the neon sign
// flicker (steady waits, flicker bursts started by a zap, nothing without the input focus).
#include "game/ui/AnimHelper.h"
#include "game/ui/FlickerTimer.h"

#include "RecordingSound.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/SystemServices.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// The cel shown on each of the next ticks.
std::vector<int> Cells(AnimHelper& anim, int ticks) {
    std::vector<int> cells;
    for (int i = 0; i < ticks; ++i) {
        anim.Update();
        cells.push_back(anim.GetCell());
    }
    return cells;
}

std::vector<int> Repeat(int cell, int count) {
    return std::vector<int>(size_t(count), cell);
}

std::vector<int> Join(std::vector<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class AnimHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        strip.Create(10, 40);
        strip.mRows = 4;
        Lumo::SeedRandom(1);
    }
    Lumo::MemoryImage strip;
};

TEST_F(AnimHelperTest, RunsAndPausesByMode) {
    struct Case {
        const char* mode;
        int pauseBase;
        int ticksPerCell;
        std::vector<int> cells; // ticks 1, 2, ... after SetAnimation
    };
    const Case cases[] = {
        // A pause of 100 begins at once: nothing for 100 ticks, then one run of four cels of 2 ticks.
        {"once", 100, 2, Join({Repeat(-1, 100), {0, 1, 1, 2, 2, 3, 3, 3}, Repeat(-1, 100), {0}})},
        // Without a pause the first cel shows at once and the runs follow each other.
        {"ONCE", 0, 1, {1, 2, 3, 3, 1, 2, 3, 3}},
        {"pingpong", 0, 1, {1, 2, 3, 2, 1, 0, 1, 2}},
        // A listed -1 hides the picture for its hold inside the run; cels past the picture show nothing.
        {"1,2:3,-1:50,4", 0, 2, Join({{0, 1, 1, 1}, Repeat(-1, 50), {3, 3, 3, 0}})},
        {"1,9:2", 0, 1, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        AnimHelper anim;
        anim.SetImage(&strip, 5, 6);
        anim.SetAnimation(c.mode, c.pauseBase, 0, c.ticksPerCell);
        EXPECT_EQ(anim.GetCell(), c.pauseBase > 0 ? -1 : 0) << "right after SetAnimation";
        EXPECT_EQ(Cells(anim, int(c.cells.size())), c.cells);
    }
}

TEST_F(AnimHelperTest, APauseRangeAddsARandomPartAndUpdateReportsOnlyChanges) {
    for (int trial = 0; trial < 50; ++trial) {
        AnimHelper anim;
        anim.SetImage(&strip, 0, 0);
        anim.SetAnimation("once", 10, 5, 1);
        EXPECT_GE(anim.GetPause(), 10);
        EXPECT_LT(anim.GetPause(), 15);
    }
    AnimHelper anim;
    anim.SetImage(&strip, 0, 0);
    anim.SetAnimation("1:3,2", 0, 0, 1);
    std::vector<bool> changes;
    for (int i = 0; i < 5; ++i)
        changes.push_back(anim.Update());
    // Cel 0 (shown from the start) for three ticks, cel 1 to the end of the run, then cel 0 again.
    EXPECT_EQ(changes, (std::vector<bool>{false, false, true, false, true}));
}

class FlickerTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        soundsOut = new TestSupport::RecordingSoundManager();
        app.mSoundManager = soundsOut;
        app.mHasFocus = true;
        for (int i = 0; i < 5; ++i)
            *static_cast<int32_t*>(ResourceSlotTable[SOUND_ZAPPY1_ID + i]) = 100 + i;
    }
    void TearDown() override {
        for (int i = 0; i < 5; ++i)
            *static_cast<int32_t*>(ResourceSlotTable[SOUND_ZAPPY1_ID + i]) = 0;
    }

    TestSupport::TestEnvironment env;
    Lumo::LumoAppBase app;
    TestSupport::RecordingSoundManager* soundsOut = nullptr;
};

TEST_F(FlickerTimerTest, SteadyForThreeToElevenHundredTicksThenFiftyTicksOfFlickerFromAZap) {
    struct Case {
        bool withSounds;
        bool soundAllowed;
        size_t zaps;
    };
    const Case cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << " sounds " << c.withSounds << " allowed " << c.soundAllowed);
            Lumo::SeedRandom(seed);
            soundsOut->mPlayed.clear();
            SoundMgr sounds;
            FlickerTimer timer;
            if (c.withSounds)
                timer.SetSound(&sounds, 0.5f);
            // The first tick draws the wait; the sign is steady for all of it.
            EXPECT_FALSE(timer.Update(c.soundAllowed));
            const int wait = timer.countdown;
            EXPECT_GE(wait, 300);
            EXPECT_LT(wait, 1100);
            for (int i = 1; i < wait; ++i) {
                EXPECT_FALSE(timer.Update(c.soundAllowed));
                ASSERT_FALSE(timer.flickerOn);
            }
            EXPECT_TRUE(soundsOut->mPlayed.empty());
            // The wait's last tick zaps and starts a flicker of 50 ticks.
            timer.Update(c.soundAllowed);
            ASSERT_EQ(soundsOut->mPlayed.size(), c.zaps);
            if (c.zaps) {
                EXPECT_GE(soundsOut->mPlayed[0], 100);
                EXPECT_LE(soundsOut->mPlayed[0], 104);
            }
            EXPECT_EQ(timer.flickerLeft, 50);
            int lit = 0;
            for (int i = 0; i < 50; ++i) {
                timer.Update(c.soundAllowed);
                lit += timer.flickerOn;
            }
            EXPECT_GT(lit, 0);
            EXPECT_LT(lit, 50);
            // Then it is dark and waits again.
            timer.Update(c.soundAllowed);
            EXPECT_FALSE(timer.flickerOn);
            EXPECT_GE(timer.countdown, 300);
        }
    }
}

TEST_F(FlickerTimerTest, WithoutFocusEverythingClearsWithOneChangeReport) {
    Lumo::SeedRandom(7);
    FlickerTimer timer;
    timer.Update(true);
    while (timer.countdown > 0)
        timer.Update(true);
    while (!timer.flickerOn) {
        ASSERT_GT(timer.flickerLeft, 0);
        timer.Update(true);
    }
    app.mHasFocus = false;
    EXPECT_TRUE(timer.Update(true)) << "the lit state is cleared";
    EXPECT_FALSE(timer.flickerOn);
    EXPECT_EQ(timer.countdown, 0);
    EXPECT_EQ(timer.flickerLeft, 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(timer.Update(true));
    // With the focus back it starts over with a new wait.
    app.mHasFocus = true;
    EXPECT_FALSE(timer.Update(true));
    EXPECT_GE(timer.countdown, 300);
}

TEST_F(FlickerTimerTest, AnIdleRangeOfZeroWaitsExactlyTheBase) {
    for (int base : {0, 1, 40}) {
        SCOPED_TRACE(base);
        FlickerTimer timer;
        timer.idleBase = base;
        timer.idleRange = 0;
        timer.Update(true);
        EXPECT_EQ(timer.countdown, base);
    }
}

} // namespace
