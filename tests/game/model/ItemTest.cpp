// Single items: bounds, flairs, power-ups, flashing, copying, value and hit tests.
#include "game/model/Item.h"

#include "../GameTestSupport.h"
#include "game/model/BubbleSystem.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

class ItemTest : public ::testing::Test {
protected:
    // Each test sets the picture offsets and prices through this member.
    GameTest::ScopedCoords coords;
};

// Exact bounds are 100 - 10 and 100 - 20, giving (90, 80) and 30 x 50. The default bounds widen
// the 30 to 40 around the same centre, giving x = 85; the height of 50 already exceeds 40.
TEST_F(ItemTest, BoundsAreAtLeastFortyPixelsExceptWhenExact) {
    coords.items[ITEM_CHEESE].ox = 10;
    coords.items[ITEM_CHEESE].oy = 20;
    GameTest::ScopedPicture picture(kItemPictureBase + ITEM_CHEESE, 30, 50);
    Item item(ITEM_CHEESE);
    item.SetPosition(100, 100);
    Lumo::Rect bounds = item.GetBounds();
    EXPECT_EQ(bounds.x, 85);
    EXPECT_EQ(bounds.y, 80);
    EXPECT_EQ(bounds.width, 40);
    EXPECT_EQ(bounds.height, 50);
    Lumo::Rect exact = item.GetBounds(true);
    EXPECT_EQ(exact.x, 90);
    EXPECT_EQ(exact.y, 80);
    EXPECT_EQ(exact.width, 30);
    EXPECT_EQ(exact.height, 50);
    item.AddFlair(FLAIR_CHERRY);
    item.AddPowerUp(POWERUP_MONEY, 500);
    // With a flair and a power-up, the draw bounds spread from 85 to 125 and 80 to 130 out to 80
    // to 130 and 60 to 160.
    Lumo::Rect draw = item.GetDrawBounds();
    EXPECT_EQ(draw.x, 80);
    EXPECT_EQ(draw.y, 60);
    EXPECT_EQ(draw.width, 50);
    EXPECT_EQ(draw.height, 100);
    // Left and top inclusive, right and bottom exclusive.
    EXPECT_TRUE(item.HitTestBounds(85, 80));
    // The edges 85 + 40 = 125 and 80 + 50 = 130 lie outside.
    EXPECT_FALSE(item.HitTestBounds(125, 100));
    EXPECT_FALSE(item.HitTestBounds(100, 130));
}

TEST_F(ItemTest, PositionsTruncateTowardZero) {
    coords.items[ITEM_CHEESE].ox = 10;
    GameTest::ScopedPicture picture(kItemPictureBase + ITEM_CHEESE, 50, 50);
    Item item(ITEM_CHEESE);
    // With ox 10, 9.5 gives -0.5, which truncates to 0; 10.5 gives 0.5, also 0; 11.5 gives 1.5,
    // which is 1.
    item.SetPosition(9.5f, 0);
    EXPECT_EQ(item.GetBounds().x, 0);
    item.SetPosition(10.5f, 0);
    EXPECT_EQ(item.GetBounds().x, 0);
    item.SetPosition(11.5f, 0);
    EXPECT_EQ(item.GetBounds().x, 1);
}

TEST_F(ItemTest, FlairsAreASetWithAMask) {
    Item a(ITEM_LARGEVANILLASUNDAE);
    a.AddFlair(FLAIR_SPRINKLES);
    a.AddFlair(FLAIR_CHERRY);
    a.AddFlair(FLAIR_CHERRY);
    // Sprinkles 0x2 and cherry 0x100 make 0x102, and the repeated cherry adds no second entry.
    EXPECT_EQ(a.flairMask, 0x102);
    EXPECT_EQ(a.flairs.size(), 2u);
    Item b(ITEM_LARGEVANILLASUNDAE);
    b.SetDisplayType(ITEM_SMALLVANILLASUNDAE);
    // Bit 0x100000 is not a flair and is dropped. SameAs ignores b's different display type.
    b.AddFlairs(0x102 | 0x100000);
    EXPECT_EQ(b.flairMask, 0x102);
    EXPECT_TRUE(a.SameAs(b));
    EXPECT_TRUE(a.HasFlairs(FLAIR_CHERRY));
    // HasFlairs needs every bit asked for.
    EXPECT_FALSE(a.HasFlairs(FLAIR_CHERRY | FLAIR_HOTFUDGE));
    b.ClearFlairs();
    EXPECT_FALSE(a.SameAs(b));
    EXPECT_FALSE(b.HasFlair());
    Item c(ITEM_LARGECHOCOLATESUNDAE);
    c.AddFlairs(0x102);
    EXPECT_FALSE(a.SameAs(c));
}

TEST_F(ItemTest, PowerUpsAreRaisedNeverLoweredAndRunOut) {
    Item item(ITEM_LARGECOLA);
    item.AddPowerUp(POWERUP_SPEED, 80);
    // A shorter timer never lowers a running one.
    item.AddPowerUp(POWERUP_SPEED, 50);
    EXPECT_EQ(item.powerUpTimers[POWERUP_SPEED], 80);
    EXPECT_EQ(item.powerUpCount, 1);
    item.AddPowerUp(POWERUP_SPEED, 120);
    EXPECT_EQ(item.powerUpTimers[POWERUP_SPEED], 120);
    item.AddPowerUp(POWERUP_COOKIE, 2);
    // A zero duration adds no power-up.
    item.AddPowerUp(POWERUP_MONEY, 0);
    EXPECT_EQ(item.powerUpCount, 2);
    item.Update();
    item.Update();
    // Two updates run the 2-tick cookie out, and the count falls to 1.
    EXPECT_EQ(item.powerUpCount, 1);
    EXPECT_EQ(item.powerUpTimers[POWERUP_COOKIE], 0);
    Item target(ITEM_LARGECOLA);
    target.AddPowerUp(POWERUP_SPEED, 500);
    // Each timer takes the larger of the two, so 500 beats the source's speed timer. The source is
    // left empty.
    target.TransferPowerUpsFrom(item);
    EXPECT_EQ(target.powerUpTimers[POWERUP_SPEED], 500);
    EXPECT_EQ(target.powerUpCount, 1);
    EXPECT_EQ(item.powerUpCount, 0);
    EXPECT_EQ(item.powerUpTimers[POWERUP_SPEED], 0);
}

TEST_F(ItemTest, AFlashStartsLitAndAlternatesEveryTwentyTicks) {
    Item item(ITEM_SMALLVANILLASUNDAE);
    item.StartFlairFlash(FLAIR_SPRINKLES);
    std::vector<bool> phases;
    for (int tick = 0; tick < 100; ++tick) {
        item.Update();
        phases.push_back(item.IsFlashing());
    }
    // Timer 99 to 80 lit, 79 to 60 dark, and so on.
    EXPECT_TRUE(phases[0]);
    EXPECT_TRUE(phases[19]);
    EXPECT_FALSE(phases[20]);
    EXPECT_FALSE(phases[39]);
    EXPECT_TRUE(phases[40]);
    EXPECT_FALSE(phases[99]);
    EXPECT_EQ(item.flashFlairs, 0);
}

TEST_F(ItemTest, TheFlairDifferenceFlashesOnTheItemThatHasIt) {
    Item wanted(ITEM_LARGEVANILLASUNDAE);
    Item offered(ITEM_LARGEVANILLASUNDAE);
    wanted.AddFlair(FLAIR_HOTFUDGE);
    offered.AddFlair(FLAIR_HOTFUDGE);
    // Equal flairs give nothing to flash.
    EXPECT_FALSE(Item::FlashFlairDifference(wanted, offered));
    offered.AddFlair(FLAIR_SPRINKLES);
    EXPECT_TRUE(Item::FlashFlairDifference(wanted, offered));
    EXPECT_EQ(offered.flashFlairs, FLAIR_SPRINKLES);
    EXPECT_EQ(offered.flashTimer, 100);
    wanted.AddFlair(FLAIR_CHERRY | FLAIR_SPRINKLES);
    offered.StopFlash();
    // After StopFlash, the only difference is the cherry that wanted has, so wanted flashes and
    // offered's timer stays 0.
    EXPECT_TRUE(Item::FlashFlairDifference(wanted, offered));
    EXPECT_EQ(wanted.flashFlairs, FLAIR_CHERRY);
    EXPECT_EQ(offered.flashTimer, 0);
}

TEST_F(ItemTest, ValueIsTheDisplayPriceOrTheTypePricePlusFlairs) {
    coords.items[ITEM_LARGEVANILLASUNDAE].price = 6;
    coords.flairs[0].price = 2;
    coords.flairs[8].price = 1;
    Item sundae(ITEM_LARGEVANILLASUNDAE);
    sundae.AddFlair(FLAIR_HOTFUDGE);
    sundae.AddFlair(FLAIR_CHERRY);
    // The type price 6 plus flair prices 2 and 1 gives 9.
    EXPECT_EQ(sundae.GetValue(), 9);
    coords.items[ITEM_CHEESE].price = 2;
    Item cheese(ITEM_CHEESE);
    cheese.SetDisplayType(ITEM_CHEESEMELT);
    // While the melt display type has no price, the type's price 2 is used; once it is set to 3,
    // that price wins.
    EXPECT_EQ(cheese.GetValue(), 2);
    coords.items[ITEM_CHEESEMELT].price = 3;
    EXPECT_EQ(cheese.GetValue(), 3);
}

TEST_F(ItemTest, CopiesCarryTheStateButNotTheFlash) {
    Item item(ITEM_TOMATO);
    item.SetDisplayType(ITEM_TOMATOCONVEYOR);
    item.sortKey = 12.5f;
    item.SetPosition(40, 60);
    item.vx = 1;
    item.AddFlair(FLAIR_KETCHUP);
    item.AddPowerUp(POWERUP_ALLHAPPY, 77);
    item.StartFlairFlash(FLAIR_KETCHUP);
    Lumo::RefCountPtr<Item> copy(item.Clone());
    EXPECT_EQ(copy->type, ITEM_TOMATO);
    EXPECT_EQ(copy->displayType, ITEM_TOMATOCONVEYOR);
    EXPECT_EQ(copy->x, 40);
    EXPECT_EQ(copy->sortKey, 12.5f);
    EXPECT_EQ(copy->vx, 1);
    EXPECT_EQ(copy->flairMask, FLAIR_KETCHUP);
    EXPECT_EQ(copy->powerUpTimers[POWERUP_ALLHAPPY], 77);
    EXPECT_EQ(copy->powerUpCount, 1);
    EXPECT_EQ(copy->flashTimer, 0);
    // The draw-order key follows the copy's own belt position before it was overwritten (unset).
    EXPECT_EQ(copy->drawOrder, 0);
    item.SetPosition(40, 70);
    EXPECT_EQ(item.drawOrder, 150);
}

TEST_F(ItemTest, DrinksGetFizzInTheirCup) {
    coords.items[ITEM_SMALLCOLA].ox = 21;
    coords.items[ITEM_SMALLCOLA].oy = 52;
    Item small(ITEM_SMALLCOLA);
    small.CreateFizz();
    ASSERT_TRUE(small.fizz);
    // The fizz area is the cup's offset (16, 25) minus the item's ox and oy.
    EXPECT_EQ(small.fizz->areaX, 16 - 21);
    EXPECT_EQ(small.fizz->areaY, 25 - 52);
    EXPECT_EQ(small.fizz->areaWidth, 14);
    EXPECT_EQ(small.fizz->firstKindTarget, 7);
    Item large(ITEM_LARGEVANILLACOLAFLOAT);
    large.CreateFizz();
    ASSERT_TRUE(large.fizz);
    EXPECT_EQ(large.fizz->areaHeight, 34);
    EXPECT_EQ(large.fizz->secondKindTarget, 3);
    Item fries(ITEM_SMALLFRIES);
    fries.CreateFizz();
    EXPECT_FALSE(fries.fizz);
    // A cup being filled takes the bubbles of its product, in the product's cup, and stays a cup.
    coords.items[ITEM_LARGEORANGESODA].ox = 30;
    coords.items[ITEM_LARGEORANGESODA].oy = 60;
    Item cup(ITEM_LARGEDRINKCONT);
    // The fizz uses the product's offsets 30 and 60, while the cup keeps its own type and look.
    cup.CreateFizz(ITEM_LARGEORANGESODA);
    ASSERT_TRUE(cup.fizz);
    EXPECT_EQ(cup.fizz->areaX, 8 - 30);
    EXPECT_EQ(cup.fizz->areaY, 20 - 60);
    EXPECT_EQ(cup.fizz->areaWidth, 20);
    EXPECT_EQ(cup.type, ITEM_LARGEDRINKCONT);
    EXPECT_EQ(cup.displayType, ITEM_LARGEDRINKCONT);
    Item plain(ITEM_SMALLDRINKCONT);
    plain.CreateFizz(ITEM_SMALLFRIES);
    // A non-drink product gets no fizz.
    EXPECT_FALSE(plain.fizz);
}

TEST_F(ItemTest, PixelsHitFromAlphaThirtyThree) {
    coords.items[ITEM_CHERRY].ox = 5;
    coords.items[ITEM_CHERRY].oy = 5;
    GameTest::ScopedPicture picture(kItemPictureBase + ITEM_CHERRY, 10, 10, 0);
    picture.SetPixel(2, 3, 0x21000000u);
    picture.SetPixel(3, 3, 0x20FFFFFFu);
    Item cherry(ITEM_CHERRY);
    cherry.SetPosition(100, 100);
    // The origin is 95, 95, so (97, 98) is pixel (2, 3) with alpha 33, which hits; (3, 3) has 32
    // and misses.
    EXPECT_TRUE(cherry.HitTestPixel(97, 98));
    EXPECT_FALSE(cherry.HitTestPixel(98, 98));
    EXPECT_FALSE(cherry.HitTestPixel(150, 98));
}

TEST_F(ItemTest, GeometryHelpers) {
    GameTest::ScopedPicture picture(kItemPictureBase + ITEM_ONION, 40, 40);
    Item a(ITEM_ONION);
    Item b(ITEM_ONION);
    a.SetPosition(0, 0);
    b.SetPosition(40, 0);
    // Two 40-wide items at 0 and 40 only touch, so a margin of 1 is needed to overlap.
    EXPECT_FALSE(a.Overlaps(b, 0));
    EXPECT_TRUE(a.Overlaps(b, 1));
    b.SetPosition(39, 39);
    EXPECT_TRUE(a.Overlaps(b, 0));
    // The distance is measured from (20, 20), the middle of the 40 x 40 picture.
    EXPECT_EQ(a.CentreDistanceSquared(23, 24), 9 + 16);
    EXPECT_FLOAT_EQ(a.DistanceSquaredTo(Lumo::Vector2(3, 4)), 25.0f);
    coords.items[ITEM_ONION].oy = 22;
    EXPECT_EQ(a.GetTopOffsetWithFlairs(), 22);
    a.AddFlair(FLAIR_MUSTARD);
    // A mustard flair raises the top offset by 10.
    EXPECT_EQ(a.GetTopOffsetWithFlairs(), 32);
    coords.items[ITEM_ONION].hotx = 3;
    coords.items[ITEM_ONION].hoty = -7;
    // GetCenter is the position plus hotx and hoty, here at the origin.
    EXPECT_FLOAT_EQ(a.GetCenter().x, 3);
    EXPECT_FLOAT_EQ(a.GetCenter().y, -7);
}

TEST_F(ItemTest, APlainItemsGlowOutlinesItsPicture) {
    GameTest::ScopedPicture picture(kItemPictureBase + ITEM_CARROT, 10, 24);
    Item carrot(ITEM_CARROT);
    EXPECT_TRUE(carrot.EnsureCachedImage());
    ASSERT_TRUE(carrot.glowImage);
    // The glow adds GlowSize on each side.
    EXPECT_EQ(carrot.glowImage->GetWidth(), 10 + 2 * GlowSize);
    EXPECT_EQ(carrot.glowImage->GetHeight(), 24 + 2 * GlowSize);
    carrot.AddPowerUp(POWERUP_COOKIE, 5);
    // Adding a power-up drops the cached glow.
    EXPECT_FALSE(carrot.glowImage);
}

} // namespace
