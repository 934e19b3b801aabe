// Cel strips with loops stretched over a process, and items flying between two points.
#include "game/model/ImageInfo.h"

#include "../GameTestSupport.h"
#include "game/model/Item.h"
#include "game/model/ItemFlyMgr.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

TEST(ImageInfoTest, LoopsAreNormalised) {
    // With loopEnd -1 the loop runs to the cel count, 41.
    ImageInfo open(nullptr, 0, 0, 41, 20, -1, false);
    EXPECT_EQ(open.loopStart, 20);
    EXPECT_EQ(open.loopEnd, 41);
    // A loop starting at the cel count is empty, and both ends become -1.
    ImageInfo empty(nullptr, 0, 0, 41, 41, 41, false);
    EXPECT_EQ(empty.loopStart, -1);
    EXPECT_EQ(empty.loopEnd, -1);
    ImageInfo none(nullptr, 0, 0, 41, -1, 7, false);
    EXPECT_EQ(none.loopEnd, 7);
    Lumo::MemoryImage strip;
    strip.Create(10, 610);
    // A 610-pixel strip of 61 cels gets 61 rows, each 10 high, so cel 1 starts at y = 10.
    ImageInfo picture(&strip, 5, 6, 61, 20, 41, true);
    EXPECT_EQ(strip.mRows, 61);
    EXPECT_EQ(strip.GetCelRect(1).y, 10);
}

TEST(ImageInfoTest, TheAnimationIsStretchedOverTheProcess) {
    ImageInfo plain(nullptr, 0, 0, 10, -1, -1, false);
    // Without a loop the cel is proportional, 50 / 100 of 10 cels giving 5; a zero duration gives
    // the last cel, 9.
    EXPECT_EQ(plain.ProgressCel(50, 100), 5);
    EXPECT_EQ(plain.ProgressCel(0, 0), 9);
    ImageInfo looped(nullptr, 0, 0, 61, 20, 41, false);
    struct Case {
        int elapsed;
        int duration;
        int cel;
    };
    // Elapsed ticks scale to t * 60 / 100 units of cel time. For example, 290 gives 174, which is
    // 14 past 160 where the lead-out starts at cel 41, giving 55.
    const Case cases[] = {
        {10, 300, 6},
        {290, 300, 55},
        {300, 300, 60},
        {25, 50, 30},
        {0, 300, 0},
        // In the loop: 21 cels of loop fill 180 - 20 - 20 = 140 cels of time, stretched to 147.
        {40, 300, 24},
        {100, 300, 20 + (40 * 147 / 140) % 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looped.ProgressCel(c.elapsed, c.duration), c.cel) << c.elapsed << "/" << c.duration;
    // The loop ends exactly where the lead-out starts.
    int last = -1;
    for (int t = 0; t <= 300; ++t) {
        int cel = looped.ProgressCel(t, 300);
        EXPECT_GE(cel, 0);
        EXPECT_LT(cel, 61);
        // Scaled time 160 is 180 minus the 20 lead-out cels.
        if (t * 60 / 100 >= 160) {
            EXPECT_GE(cel, 41) << t;
        }
        last = cel;
    }
    // The final tick lands on the last cel, 60.
    EXPECT_EQ(last, 60);
}

TEST(ImageInfoTest, AFractionOfOneIsTheLastCel) {
    ImageInfo info(nullptr, 0, 0, 8, -1, -1, false);
    // A fraction of 1 gives cel 7 of 8, not 8, and 0.5 gives 4.
    EXPECT_EQ(info.FractionCel(1.0f), 7);
    EXPECT_EQ(info.FractionCel(0.5f), 4);
    EXPECT_EQ(info.FractionCel(0.0f), 0);
}

TEST(ImageInfoTest, BoundsGrowByTheFirstCel) {
    Lumo::MemoryImage strip;
    strip.Create(20, 40);
    // Four cels on a 20 x 40 strip make each cel 20 x 10, placed at (100, 50).
    ImageInfo info(&strip, 100, 50, 4, -1, -1, false);
    // A width of -1 marks empty bounds, which are replaced by the cel's rectangle.
    Lumo::Rect bounds(0, 0, -1, 0);
    info.AddToBounds(bounds);
    EXPECT_EQ(bounds.x, 100);
    EXPECT_EQ(bounds.y, 50);
    EXPECT_EQ(bounds.width, 20);
    EXPECT_EQ(bounds.height, 10);
    // The union spans x 90 to 120 and y 50 to 105, giving 30 x 55.
    bounds = Lumo::Rect(90, 55, 5, 50);
    info.AddToBounds(bounds);
    EXPECT_EQ(bounds.x, 90);
    EXPECT_EQ(bounds.y, 50);
    EXPECT_EQ(bounds.width, 30);
    EXPECT_EQ(bounds.height, 55);
}

TEST(ItemFlyMgrTest, FlightsLastTheDistanceOverTenWithinTheirBounds) {
    struct Case {
        float distance;
        int maximum;
        int ticks;
    };
    // The duration is distance / 10 kept between 3 and the maximum: 20 gives 2, raised to 3; 500
    // gives 50, capped at 10.
    for (Case c : {Case{100, 10, 10}, Case{20, 10, 3}, Case{0, 10, 3}, Case{55, 10, 5}, Case{500, 10, 10}}) {
        ItemFlyMgr flights;
        Lumo::RefCountPtr<Item> item(new Item(ITEM_CHEESE));
        flights.Fly(item, Lumo::Vector2(0, 0), Lumo::Vector2(0, c.distance), c.maximum);
        EXPECT_FLOAT_EQ(item->y, c.distance) << "placed at the end point at once";
        ASSERT_EQ(flights.flights.size(), 1u);
        EXPECT_EQ(flights.flights[0].duration, c.ticks) << c.distance;
        // A flight survives duration - 1 updates and is removed on the last one.
        for (int tick = 1; tick < c.ticks; ++tick)
            flights.Update();
        EXPECT_EQ(flights.flights.size(), 1u);
        flights.Update();
        EXPECT_TRUE(flights.flights.empty());
        // Once the flight is gone, only the test's own pointer holds the item.
        EXPECT_EQ(item->GetRefCount(), 1);
    }
}

} // namespace
