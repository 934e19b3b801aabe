// The station base: flashing, highlight fades, hit rectangles and moves.
#include "game/model/Station.h"

#include "../GameTestSupport.h"
#include "game/model/Item.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Mervale;

namespace {

// Records each OnMoved as its move and reference deltas, in that order.
class MovedStation : public Station {
public:
    void OnMoved() override { moves.push_back({moveDeltaX, moveDeltaY, referenceDeltaX, referenceDeltaY}); }
    std::vector<std::vector<int>> moves;
};

TEST(StationTest, OneFlashIsTwentyTicksDarkThenNineteenLit) {
    Station station;
    // Each flash is 40 ticks, counted down from 40 × flashes - 1: 39 for one, 119 for three; it is
    // lit while the counter is 19 or less.
    station.Flash(1);
    EXPECT_EQ(station.flashCounter, 39);
    for (int counter = 39; counter >= 1; --counter) {
        EXPECT_EQ(station.IsFlashLit(), counter <= 19) << counter;
        station.Update();
    }
    EXPECT_EQ(station.flashCounter, 0);
    EXPECT_FALSE(station.IsFlashLit());
    // Update stops both counters at 0 rather than going below.
    station.highlightFade = 1;
    station.Update();
    station.Update();
    EXPECT_EQ(station.flashCounter, 0);
    EXPECT_EQ(station.highlightFade, 0);
    station.Flash(3);
    EXPECT_EQ(station.flashCounter, 119);
}

TEST(StationTest, TheHighlightFadesOverTwentyTicks) {
    Station station;
    EXPECT_EQ(station.HighlightAlpha(), 255);
    station.highlightFade = 10;
    // With no maximum the full 255 is scaled by fade/20: 255 × 10 / 20 = 127 in integers and 64
    // gives 32; highlighted, the maximum is returned whatever the fade.
    EXPECT_EQ(station.HighlightAlpha(), 127);
    EXPECT_EQ(station.HighlightAlpha(64), 32);
    station.highlighted = true;
    EXPECT_EQ(station.HighlightAlpha(96), 96);
}

TEST(StationTest, TheHitRectangleHoldsItsTopLeftEdges) {
    GameTest::ScopedCoords coords;
    GameTest::ScopedPicture picture(kItemPictureBase + ITEM_CHEESE, 40, 40);
    Station station;
    Item item(ITEM_CHEESE);
    // A null item never hits; without a rectangle the item's 40 × 40 picture answers, so 39 is in
    // and 40 out.
    EXPECT_FALSE(station.ContainsPoint(nullptr, 0, 0));
    EXPECT_TRUE(station.ContainsPoint(&item, 39, 39)) << "without a rectangle the item is asked";
    EXPECT_FALSE(station.ContainsPoint(&item, 40, 39));
    // With a rectangle the left and top edges are in, x 120 and y 110 are out, and a point outside
    // it misses even where the item would answer.
    station.hitRect = Lumo::Rect(100, 100, 20, 10);
    EXPECT_FALSE(station.ContainsPoint(nullptr, 105, 105));
    EXPECT_TRUE(station.ContainsPoint(&item, 100, 100));
    EXPECT_FALSE(station.ContainsPoint(&item, 120, 105));
    EXPECT_FALSE(station.ContainsPoint(&item, 105, 110));
    EXPECT_FALSE(station.ContainsPoint(&item, 20, 20));
}

TEST(StationTest, MovesAreMeasuredFromTheReferenceAndTheLastPlace) {
    MovedStation station;
    station.SetPosition(50, 60);
    // With no reference position ApplyMove calls no OnMoved.
    station.ApplyMove();
    EXPECT_TRUE(station.moves.empty()) << "no reference position, no move";
    station.referenceX = 40;
    station.referenceY = 50;
    station.ApplyMove();
    station.SetPosition(55, 70);
    station.ApplyMove();
    ASSERT_EQ(station.moves.size(), 2u);
    // The reference delta is position minus reference, (50,60) - (40,50) = (10,10); the second
    // move is (55,70) - (50,60) = (5,10), with reference delta (15,20).
    EXPECT_EQ(station.moves[0], (std::vector<int>{1050, 1060, 10, 10}));
    EXPECT_EQ(station.moves[1], (std::vector<int>{5, 10, 15, 20}));
    EXPECT_EQ(station.lastX, 55);
}

TEST(StationTest, TheDropRadiusTakesItemsStrictlyInsideTheCircle) {
    Station station;
    station.SetPosition(100, 200);
    Item item(ITEM_CHEESE);
    struct Case {
        float x, y;
        bool taken;
        float distanceSquared;
    };
    // Distance squared against radius squared, strictly: (130,240) is 30² + 40² = 2500 away and
    // not taken, while (129.5,240) is 2470.25 and taken.
    const Case cases[] = {
        {100, 200, true, 0},
        {130, 240, false, -1}, // exactly 50 away
        {70, 160, false, -1},
        {129.5f, 240, true, 29.5f * 29.5f + 1600},
        {100, 150.5f, true, 49.5f * 49.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        item.SetPosition(c.x, c.y);
        float distance = -1;
        EXPECT_EQ(station.WithinDropRadius(item, 50, &distance), c.taken);
        EXPECT_FLOAT_EQ(distance, c.distanceSquared) << "written only when taken";
        EXPECT_EQ(station.WithinDropRadius(item, 50, nullptr), c.taken);
    }
}

// The base's hooks shown here all answer false.
TEST(StationTest, TheBaseAnswersNoToEverything) {
    Station station;
    Item item(ITEM_CHEESE);
    float distance = 0;
    EXPECT_FALSE(station.CanDrop(&item, &distance));
    EXPECT_FALSE(station.DropItem(&item, true, nullptr));
    EXPECT_FALSE(station.PickItemAt(0, 0, false));
    EXPECT_FALSE(station.TakeItem(&item));
    EXPECT_FALSE(station.RemoveItem(&item, false));
    EXPECT_FALSE(station.ClickAt(0, 0));
    EXPECT_FALSE(station.HasOverlay());
    EXPECT_FALSE(station.EnsureHighlightImage());
}

} // namespace
