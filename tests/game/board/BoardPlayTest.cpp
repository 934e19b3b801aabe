// Playing the fixture level headless: ticks of the application's update and pointer events through its widget
// manager take the robot's items off the belt, build the burger, serve it, and the board pays; the picture of the
// board afterwards is a committed golden picture.
#include "BoardHarness.h"

#include "GoldenPicture.h"
#include "game/model/ComplexItem.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

class BoardPlayTest : public ::testing::Test {
protected:
    Board& B() { return *fx.board; }

    // The front-most belt item of the type, or null.
    Item* OnBelt(int type) {
        for (auto it = B().counter.belt->items.rbegin(); it != B().counter.belt->items.rend(); ++it) {
            if ((*it)->type == type)
                return *it;
        }
        return nullptr;
    }
    // Ticks until an item of the type is on the belt; fails after a while.
    Item* WaitFor(int type) {
        for (int i = 0; i < 600; ++i) {
            if (Item* item = OnBelt(type))
                return item;
            fx.Ticks(1);
        }
        ADD_FAILURE() << "no item of type " << type << " came";
        return nullptr;
    }
    // Points at a belt item, lets a tick find it under the pointer, and presses: it comes into the hand.
    void TakeOffBelt(int type) {
        Item* item = WaitFor(type);
        ASSERT_NE(item, nullptr);
        Lumo::Rect r = item->GetBounds();
        fx.MoveTo(r.x + r.width / 2, r.y + r.height / 2);
        fx.Ticks(1);
        r = item->GetBounds();
        fx.Click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_EQ(B().hand.heldItem.Get(), item);
    }
    // Brings the held item onto a point (the pointer keeps the grab offset) and presses.
    void DropAt(float x, float y, bool right = false) {
        fx.Click(static_cast<int>(x) - B().hand.grabOffsetX, static_cast<int>(y) - B().hand.grabOffsetY, right);
    }
    // Adds a belt item of the type to the burger in the hand.
    void AddFromBelt(int type) {
        Item* part = WaitFor(type);
        ASSERT_NE(part, nullptr);
        DropAt(part->x, part->y);
        ASSERT_TRUE(B().hand.heldItem);
        ASSERT_EQ(B().hand.heldItem->type, ITEM_SANDWICH);
        EXPECT_EQ(part->sortKey, -1.0f) << "the part left the belt";
    }
    void ExpectPicture(const std::string& name) {
        Lumo::MemoryImage picture;
        picture.Create(800, 600);
        Lumo::Graphics g(&picture);
        B().Draw(&g);
        TestUtil::ExpectGoldenPicture(picture.GetBits(), 800, 600, name);
    }
    Customer* Seated() {
        for (CustomerSlot& place : B().counter.counterPlaces) {
            if (place.customer)
                return place.customer;
        }
        return nullptr;
    }
    std::vector<int> Parts() {
        std::vector<int> types;
        for (auto& part : static_cast<ComplexItem&>(*B().hand.heldItem).parts)
            types.push_back(part->type);
        return types;
    }

    GameTest::BoardFixture fx;
};

TEST_F(BoardPlayTest, TheBurgerIsBuiltFromTheBeltAndServedBeforeT1) {
    fx.Start(0);
    EXPECT_EQ(B().tally.customersTotal, 1);
    ASSERT_EQ(B().counter.waitingQueue.size(), 1u);
    EXPECT_EQ(B().counter.waitingQueue.front()->GetOrderValue(), 17);

    TakeOffBelt(ITEM_BOTTOMBUN);
    EXPECT_TRUE(fx.Played(SOUND_PICKUP_ID));
    AddFromBelt(ITEM_BEEFPATTY);
    AddFromBelt(ITEM_CHEESE);

    // The customer does not take half a burger: the refusal sound, and the burger stays in the hand.
    fx.Ticks(120);
    Customer* customer = Seated();
    ASSERT_NE(customer, nullptr);
    Lumo::RefCountPtr<Item> half = B().hand.heldItem;
    // Belt items, the burger in the hand over the pointer, the customer with its order and patience.
    ExpectPicture("board/building.png");
    fx.TakeSounds();
    DropAt(static_cast<float>(customer->x), static_cast<float>(customer->y));
    EXPECT_EQ(fx.TakeSounds(), std::vector<int>{SOUND_ERROR_ID});
    EXPECT_EQ(B().hand.heldItem.Get(), half.Get());

    AddFromBelt(ITEM_BACON);
    AddFromBelt(ITEM_BEEFPATTY);
    AddFromBelt(ITEM_CHEESE);
    AddFromBelt(ITEM_TOPBUN);
    EXPECT_EQ(Parts(), (std::vector<int>{ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_CHEESE, ITEM_BACON, ITEM_BEEFPATTY,
                                         ITEM_CHEESE, ITEM_TOPBUN}));
    ASSERT_LT(customer->waited, customer->thresholds[Customer::T1]);

    fx.TakeSounds();
    DropAt(static_cast<float>(customer->x), static_cast<float>(customer->y));
    EXPECT_FALSE(B().hand.heldItem);
    EXPECT_EQ(B().tally.money, 26);
    EXPECT_EQ(B().tally.baseEarnings, 17);
    EXPECT_EQ(B().tally.tipsTotal, 9);
    EXPECT_EQ(B().tally.starsTotal, 5);
    EXPECT_EQ(B().tally.customersServed, 1);
    EXPECT_EQ(customer->GetServiceStars(), 5);
    std::vector<int> played = fx.TakeSounds();
    EXPECT_NE(std::find(played.begin(), played.end(), SOUND_CUSTOMER_FINISHED_HIGH_ID), played.end());

    // The payment bubble shows from the customer's 21st tick after paying.
    fx.Ticks(25);
    ExpectPicture("board/served.png");
}

} // namespace
