// The sample tray and the serving robot.
#include "game/model/RobotItem.h"
#include "game/model/SamplerItem.h"

#include "../GameTestSupport.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace Mervale;

namespace {

TEST(SamplerItemTest, FlightsLandWithinTheTraysCapacity) {
    SamplerItem tray;
    tray.sampleCount = 7;
    // Only one of the three fits the capacity of 8; the flight takes 20 updates and has landed
    // after them.
    tray.FlySamplesIn(Lumo::Vector2(10, 10), 3);
    EXPECT_EQ(tray.flightTimer, 20);
    for (int tick = 0; tick < 20; ++tick)
        tray.Update();
    EXPECT_EQ(tray.sampleCount, 8);
    EXPECT_EQ(tray.blinkTimer, 139);
    tray.FlySamplesIn(Lumo::Vector2(10, 10), 3);
    EXPECT_EQ(tray.flightTimer, 0) << "a full tray sends no samples";

    SamplerItem other;
    other.sampleCount = 1;
    other.FlySamplesIn(Lumo::Vector2(0, 0), 2);
    // A new flight while one is under way lands the old one at once (1 + 2 = 3) and starts over
    // from the new place with a fresh 20-update timer.
    other.Update();
    other.FlySamplesIn(Lumo::Vector2(5, 5), 3);
    EXPECT_EQ(other.sampleCount, 3) << "the first flight lands at once";
    EXPECT_EQ(other.flightCount, 3);
    EXPECT_EQ(other.flightTimer, 20);
    EXPECT_FLOAT_EQ(other.flightFrom.x, 5);
}

TEST(SamplerItemTest, SamplesAreTakenOneAtATime) {
    SamplerItem tray;
    EXPECT_FALSE(tray.TakeSample());
    // AddSamples caps at the tray's 8; taking from an empty tray fails.
    tray.AddSamples(10);
    EXPECT_EQ(tray.sampleCount, 8);
    EXPECT_TRUE(tray.TakeSample());
    EXPECT_EQ(tray.sampleCount, 7);
    EXPECT_FALSE(tray.IsPlaceable());
}

TEST(SamplerItemTest, BoundsAreTheTrayPictureAtLeastFortyHigh) {
    GameTest::ScopedCoords coords;
    coords.items[ITEM_SAMPLER].ox = 42;
    coords.items[ITEM_SAMPLER].oy = 6;
    GameTest::ScopedPicture plate(IMAGE_SNACKTRAY_PLATE_ID, 84, 24, 0xFF000000u);
    SamplerItem tray;
    // Position (553,266) less the offsets (42,6) gives the picture's top-left (511,260); the
    // bounds reach 8 above it and are 40 high though the picture is 24, in both forms of
    // GetBounds.
    tray.SetPosition(553, 266);
    Lumo::Rect bounds = tray.GetBounds();
    EXPECT_EQ(bounds.x, 511);
    EXPECT_EQ(bounds.y, 260 - 8);
    EXPECT_EQ(bounds.width, 84);
    EXPECT_EQ(bounds.height, 40);
    EXPECT_EQ(tray.GetBounds(true).height, 40);
    // Hits follow the picture, not the bounds: row 284 is the first past its 24 rows.
    EXPECT_TRUE(tray.HitTestPixel(511, 260));
    EXPECT_FALSE(tray.HitTestPixel(511, 284));
}

TEST(RobotItemTest, TheFlightDirectionChoosesTheRotationCel) {
    GameTest::ScopedPicture body(IMAGE_ASSEMBLYBOT_ROTATE_ID, 60, 12 * 70, 0xFF000000u, 12);
    const float pi = 3.14159265f;
    struct Case {
        float angle;
        int frame;
    };
    // Three cels per quarter turn: -pi/2 gives 11, 0 gives 2, pi/2 gives 5, and pi and -pi meet at
    // cel 8.
    for (Case c : {Case{-pi / 2, 11}, Case{0, 2}, Case{pi / 2, 5}, Case{pi, 8}, Case{-pi, 8}}) {
        RobotItem robot;
        robot.SetFrameFromAngle(c.angle);
        EXPECT_EQ(robot.frame, c.frame) << c.angle;
    }
}

TEST(RobotItemTest, BoundsAndHitsUseTheFirstCel) {
    // An 840-high picture in 12 cels makes each cel 70 high, the bounds' height; row 114 is 44 +
    // 70, the first below the first cel.
    GameTest::ScopedPicture body(IMAGE_ASSEMBLYBOT_ROTATE_ID, 60, 12 * 70, 0xFF000000u, 12);
    RobotItem robot;
    robot.SetPosition(100, 100);
    Lumo::Rect bounds = robot.GetBounds();
    EXPECT_EQ(bounds.x, 72);
    EXPECT_EQ(bounds.y, 44);
    EXPECT_EQ(bounds.width, 60);
    EXPECT_EQ(bounds.height, 70);
    EXPECT_TRUE(robot.HitTestPixel(72, 113));
    EXPECT_FALSE(robot.HitTestPixel(72, 114)) << "below the first cel";
    EXPECT_FALSE(robot.IsPlaceable());
    EXPECT_TRUE(robot.EnsureCachedImage());
    // The glow image adds GlowSize above and below the cel.
    EXPECT_EQ(robot.glowImage->GetHeight(), 70 + 2 * GlowSize);
}

// The drawing flicker of a frame depends on the update it shows, not on how many frames were drawn before: a
// demo skipped to an update (drawing nothing on the way) shows the frame the recording showed there.
TEST(DrawingRandomTest, AFrameAtAnUpdateTakesTheSameNumbersHoweverManyFramesCameBefore) {
    // The four numbers depend only on mUpdateCount: after frames for eighteen more updates,
    // updates 40 and 41 give their numbers again.
    TestSupport::TestEnvironment env;
    Lumo::LumoAppBase app;
    auto frame = [] {
        std::vector<int> numbers;
        for (int i = 0; i < 4; ++i)
            numbers.push_back(DrawingRandom());
        return numbers;
    };
    app.mUpdateCount = 40;
    const std::vector<int> first = frame();
    app.mUpdateCount = 41;
    const std::vector<int> next = frame();
    EXPECT_NE(next, first) << "the flicker moves from update to update";
    for (int update = 42; update < 60; ++update) {
        app.mUpdateCount = update;
        frame();
    }
    app.mUpdateCount = 40;
    EXPECT_EQ(frame(), first);
    app.mUpdateCount = 41;
    EXPECT_EQ(frame(), next);
}

} // namespace
