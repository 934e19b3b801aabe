// The stations of the test counter: the conveyor belt's queue, robot feed, drops, picks and power-ups; the
// assembly robot's cycle and eyes; the work plate; the recycler.
#include "BoardHarness.h"

#include "game/board/SandwichStation.h"
#include "game/model/ItemCombine.h"
#include "game/model/ResourceIds.h"
#include "game/model/SaladItem.h"
#include "game/model/SamplerItem.h"
#include "game/model/SandwichItem.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

// Each test starts on level 0 with an empty counter and a robot whose delay of 1,000,000 ticks
// keeps it from adding belt items while a test updates the belt.
class CounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.Start(0);
        // The counter without customers, robot or belt items: each test puts there what it needs.
        board().counter.waitingQueue.clear();
        board().ClearCustomerSlots();
        board().counter.counterPlaces.clear();
        board().ClearBeltAndRobot();
        robot().SetDelay(1000000);
    }
    Board& board() { return *fx.board; }
    ConveyorBelt& belt() { return *fx.board->counter.belt; }
    AssemblyRobot& robot() { return *fx.board->counter.assemblyRobot; }
    // The belt's positions run from 0 at its start to N at its end, one per sampled track point.
    int N() { return belt().GetPointCount(); }
    // The items list runs from the rearmost item, lowest position, to the frontmost, so the
    // positions come out ascending.
    std::vector<float> Positions() {
        std::vector<float> positions;
        for (auto& item : belt().items)
            positions.push_back(item->sortKey);
        return positions;
    }
    Lumo::RefCountPtr<Item> OnBelt(int type, float position) {
        Lumo::RefCountPtr<Item> item = new Item(type);
        belt().AddItemAt(item, position);
        return item;
    }
    // The first station that is a SandwichStation is the plate; without one the throw fails the
    // test instead of dereferencing nothing.
    SandwichStation& plate() {
        for (auto& station : board().counter.stations) {
            if (auto* found = dynamic_cast<SandwichStation*>(station.Get()))
                return *found;
        }
        throw std::runtime_error("no plate");
    }

    GameTest::BoardFixture fx;
};

// ---------------------------------------------------------------------------------------------------------------
// Conveyor belt

TEST_F(CounterTest, TheBeltIsAQueueThatClosesUpBehindItsFrontItem) {
    // Positions down to N - 200 must lie on the belt, so N has to exceed 500.
    ASSERT_GT(N(), 500);
    OnBelt(ITEM_BEEFPATTY, static_cast<float>(N() - 50));
    OnBelt(ITEM_CHEESE, static_cast<float>(N() - 100));
    OnBelt(ITEM_BACON, static_cast<float>(N() - 150));
    // The three items are already 50 apart and the front is at N - 50, so an update leaves all
    // three where they are.
    belt().Update();
    EXPECT_EQ(Positions(), (std::vector<float>{float(N() - 150), float(N() - 100), float(N() - 50)}));
    OnBelt(ITEM_TOPBUN, 0);
    belt().Update();
    // An item put at 0 moves 8 positions in one update.
    EXPECT_EQ(belt().items.front()->sortKey, 8.0f);
    for (int i = 0; i < 200; ++i)
        belt().Update();
    // After 200 more updates the new item has closed up to 50 behind the item ahead, the same gap
    // the others keep, and stops there.
    EXPECT_EQ(Positions(), (std::vector<float>{float(N() - 200), float(N() - 150), float(N() - 100), float(N() - 50)}));
    // The screen position is the track's point at the belt position.
    const Lumo::Vector2& point = belt().GetPath().GetPoint(N() - 200);
    EXPECT_EQ(belt().items.front()->x, point.x);
    EXPECT_EQ(belt().items.front()->y, point.y);
}

TEST_F(CounterTest, TheRobotMayBringAnItemWhileTheQueueMovesOrTheStartIsFree) {
    struct Case {
        int rear;
        int frontFromEnd;
        bool accepts;
    };
    // With the rear item at 40 and the front exactly 100 from the end the robot may not bring an
    // item; the front one further from the end, or the rear at 50, allows it.
    const Case cases[] = {{40, 100, false}, {40, 101, true}, {50, 100, true}};
    // An empty belt always accepts.
    EXPECT_TRUE(belt().CanAcceptItem());
    for (const Case& c : cases) {
        belt().Clear();
        OnBelt(ITEM_BEEFPATTY, static_cast<float>(N() - c.frontFromEnd));
        OnBelt(ITEM_CHEESE, static_cast<float>(c.rear));
        EXPECT_EQ(belt().CanAcceptItem(), c.accepts) << c.rear << " " << c.frontFromEnd;
    }
}

TEST_F(CounterTest, ADropBelongsToTheBeltWithinThirtyPixelsOfASampledPoint) {
    const Lumo::Vector2& start = belt().GetPath().GetPoint(0);
    Lumo::RefCountPtr<Item> item = new Item(ITEM_BEEFPATTY);
    float d = -1;
    item->SetPosition(start.x, start.y - 29);
    EXPECT_TRUE(belt().DropDistance(item, &d));
    // The distance comes back squared: 29 pixels gives 29 * 29 = 841, and 31 pixels is refused.
    EXPECT_EQ(d, 841.0f);
    item->SetPosition(start.x, start.y - 31);
    EXPECT_FALSE(belt().DropDistance(item, &d));
    // The robot and the sample tray are never put down.
    Lumo::RefCountPtr<Item> tray = new SamplerItem();
    tray->SetPosition(start.x, start.y);
    // A sample tray is refused even on the belt's first point.
    EXPECT_FALSE(belt().DropDistance(tray, &d));
}

TEST_F(CounterTest, AnItemGoesBackOnlyBehindTheRearmostItem) {
    // Drinks and a tomato: nothing here combines with anything.
    Lumo::RefCountPtr<Item> front = OnBelt(ITEM_LARGECOLA, 400);
    Lumo::RefCountPtr<Item> rear = OnBelt(ITEM_LARGECOLA, 300);
    Lumo::RefCountPtr<Item> held = new Item(ITEM_TOMATO);
    const Lumo::Vector2& between = belt().GetPath().GetPoint(340);
    held->SetPosition(between.x, between.y);
    // A drop at 340, between the items at 300 and 400, is refused and the belt keeps its two
    // items.
    EXPECT_FALSE(belt().DropItem(held, false, nullptr));
    EXPECT_EQ(belt().items.size(), 2u);
    const Lumo::Vector2& behind = belt().GetPath().GetPoint(280);
    held->SetPosition(behind.x, behind.y);
    // A drop at 280, behind the rear item at 300, is taken.
    ASSERT_TRUE(belt().DropItem(held, false, nullptr));
    ASSERT_EQ(belt().items.size(), 3u);
    EXPECT_EQ(belt().items.front().Get(), held.Get());
    // The dropped item becomes the rearmost and sits at 250 or below, at least 50 behind the item
    // at 300.
    EXPECT_LE(held->sortKey, 250.0f);
    // A tomato on the belt shows the belt tomato; taken off it is the plain tomato again.
    EXPECT_EQ(held->displayType, ITEM_TOMATOCONVEYOR);
    belt().TakeItem(held);
    EXPECT_EQ(held->displayType, ITEM_TOMATO);
    // Taking an item off the belt sets its belt position to -1.
    EXPECT_EQ(held->sortKey, -1.0f);
}

TEST_F(CounterTest, ABunDroppedOnABeltPattyComesBackAsABurger) {
    Lumo::RefCountPtr<Item> ahead = OnBelt(ITEM_CHEESE, 400);
    Lumo::RefCountPtr<Item> patty = OnBelt(ITEM_BEEFPATTY, 350);
    Lumo::RefCountPtr<Item> lifted = OnBelt(ITEM_LETTUCE, 300);
    // Lifting the cheese makes the patty, directly behind it, the next in line.
    ASSERT_EQ(belt().TakeItem(ahead).Get(), ahead.Get());
    // Lifting the front item hands the next-in-line role to the item directly behind it, the
    // patty.
    EXPECT_EQ(belt().nextInLine.Get(), patty.Get());
    Lumo::RefCountPtr<Item> bun = new Item(ITEM_BOTTOMBUN);
    bun->SetPosition(patty->x, patty->y);
    Lumo::RefCountPtr<Item> result;
    // The bun dropped onto the patty combines with it, and the result comes back through the third
    // argument.
    ASSERT_TRUE(belt().DropItem(bun, false, &result));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->type, ITEM_SANDWICH);
    EXPECT_TRUE(belt().tookNextInLine);
    // Combining takes the patty off the belt, position -1, and the lettuce behind it becomes next
    // in line.
    EXPECT_EQ(belt().nextInLine.Get(), lifted.Get());
    EXPECT_EQ(belt().items.size(), 1u);
    EXPECT_EQ(patty->sortKey, -1.0f);
}

TEST_F(CounterTest, PowerUpsGoOnlyToItemsThatCanCarryThem) {
    // The treat sits frontmost at 450 and eight lettuces behind it at 400 down to 50.
    for (int i = 0; i < 9; ++i)
        OnBelt(i == 0 ? ITEM_TREAT : ITEM_LETTUCE, static_cast<float>(450 - 50 * i));
    // A money power-up is refused with these nine items on the belt.
    EXPECT_FALSE(belt().AddPowerUp(POWERUP_MONEY, 100));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(belt().AddPowerUp(POWERUP_ALLHAPPY, 100));
    // Every item but the treat carries one now: none is left.
    EXPECT_FALSE(belt().AddPowerUp(POWERUP_SPEED, 100));
    // The treat, the last item in the list, carries no power-up.
    EXPECT_EQ(belt().items.back()->powerUpCount, 0);
    OnBelt(ITEM_LETTUCE, 0);
    // A fresh lettuce at position 0 takes the money power-up the other lettuces were refused.
    EXPECT_TRUE(belt().AddPowerUp(POWERUP_MONEY, 100));
}

// ---------------------------------------------------------------------------------------------------------------
// Assembly robot

TEST_F(CounterTest, ARobotWithNothingToMakeChoosesAgain57TicksLater) {
    robot().SetDelay(0);
    std::vector<int> chosen;
    for (int tick = 1; tick <= 200; ++tick) {
        int before = robot().delay;
        robot().Update();
        // A choice is a tick that starts with delay 0 and ends with delay BeltSpacing.
        if (before == 0 && robot().delay == BeltSpacing)
            chosen.push_back(tick);
    }
    // The choices fall 57 ticks apart, and with nothing queued none puts an item on the belt.
    EXPECT_EQ(chosen, (std::vector<int>{1, 58, 115, 172}));
    EXPECT_TRUE(belt().items.empty());
}

TEST_F(CounterTest, TheRobotCarriesAQueuedItemOutInSevenTicks) {
    robot().SetDelay(0);
    Lumo::RefCountPtr<Item> bun = new Item(ITEM_BOTTOMBUN);
    robot().QueueItem(bun, true);
    for (int tick = 1; tick <= 6; ++tick) {
        robot().Update();
        // Progress rises by 8 each tick, reaching 48 after six ticks.
        EXPECT_EQ(robot().GetProgress(), 8.0f * tick);
    }
    robot().Update();
    // The seventh update puts the queued item at belt position 0 and sets progress back to 0.
    ASSERT_EQ(belt().items.size(), 1u);
    EXPECT_EQ(belt().items.front().Get(), bun.Get());
    EXPECT_EQ(bun->sortKey, 0.0f);
    EXPECT_EQ(robot().GetProgress(), 0.0f);
}

TEST_F(CounterTest, TheEyesHoldTheReactionFromTheLastCall) {
    robot().React(200);
    for (int i = 0; i < 100; ++i)
        robot().Update();
    // The second reaction comes 100 ticks into the first; its 200 ticks replace the 100 the first
    // still had.
    robot().React(200);
    int restAgain = -1;
    for (int tick = 1; tick <= 300; ++tick) {
        robot().Update();
        if (robot().eyeFrame == 16 && restAgain < 0)
            restAgain = tick;
    }
    // The eyes start back in the tick the reaction ends and reach the resting pose 16 steps on.
    EXPECT_EQ(robot().reactionTicks, 0);
    // The reaction ends 200 ticks after the second call, and the eyes reach frame 16, the resting
    // pose, 15 updates later.
    EXPECT_EQ(restAgain, 200 + 15);
}

// ---------------------------------------------------------------------------------------------------------------
// Work plate and recycler

TEST_F(CounterTest, ThePlateCombinesOrSwaps) {
    SandwichStation& p = plate();
    Lumo::RefCountPtr<Item> bun = new Item(ITEM_BOTTOMBUN);
    ASSERT_TRUE(p.DropItem(bun, false, nullptr));
    // An item put on an empty plate is placed on the plate's own position.
    EXPECT_EQ(bun->x, static_cast<float>(p.x));
    EXPECT_EQ(bun->y, static_cast<float>(p.y));
    Lumo::RefCountPtr<Item> patty = new Item(ITEM_BEEFPATTY);
    Lumo::RefCountPtr<Item> out;
    ASSERT_TRUE(p.DropItem(patty, false, &out));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->type, ITEM_SANDWICH);
    // A bun and a patty combine into a sandwich that is handed out, leaving the plate empty.
    EXPECT_FALSE(p.item);

    Lumo::RefCountPtr<Item> salad = MakeSaladFromOrder("l").Get();
    p.DropItem(salad, false, nullptr);
    Lumo::RefCountPtr<Item> drink = new Item(ITEM_LARGECOLA);
    out = nullptr;
    ASSERT_TRUE(p.DropItem(drink, false, &out));
    // A drink and a salad do not combine: the drink takes the plate and the salad comes back out.
    EXPECT_EQ(out.Get(), salad.Get());
    EXPECT_EQ(p.item.Get(), drink.Get());

    Lumo::RefCountPtr<Item> tray = new SamplerItem();
    // A sample tray is refused by the plate.
    EXPECT_FALSE(p.DropItem(tray, true, nullptr));
}

TEST_F(CounterTest, TheRecyclerTakesItemsOnlyInFrontOfItsMouth) {
    TrashCan& can = *board().counter.trashCan;
    ASSERT_EQ(can.x, 410);
    ASSERT_EQ(can.y, 69);
    struct Case {
        int dx;
        bool taken;
    };
    // Offsets from -25 to 24 are taken and -26 and 25 are not, a window 50 pixels wide.
    const Case cases[] = {{-26, false}, {-25, true}, {24, true}, {25, false}};
    for (const Case& c : cases) {
        Lumo::RefCountPtr<Item> item = new Item(ITEM_LETTUCE);
        item->SetPosition(static_cast<float>(can.x + c.dx), static_cast<float>(can.y));
        float d = 0;
        EXPECT_EQ(can.DropDistance(item, &d), c.taken) << c.dx;
    }
}

TEST_F(CounterTest, ADiscardedItemRisesToTheRimFallsInAndTheLidPlays) {
    TrashCan& can = *board().counter.trashCan;
    Lumo::RefCountPtr<Item> above = new Item(ITEM_LETTUCE);
    above->SetPosition(410, 40);
    Lumo::RefCountPtr<Item> below = new Item(ITEM_LETTUCE);
    below->SetPosition(430, 90);
    fx.TakeSounds();
    ASSERT_TRUE(can.DropItem(above, false, nullptr));
    ASSERT_TRUE(can.DropItem(below, false, nullptr));
    // The item above the can starts falling at once; the one below first has to rise to the rim.
    EXPECT_EQ(above->falling, 1);
    EXPECT_EQ(below->falling, 0);
    EXPECT_EQ(fx.TakeSounds(), (std::vector<int>{SOUND_RECYCLE_SLURP_ID, SOUND_RECYCLE_SLURP_ID}));
    // Each costs nothing here but makes the robot react and feeds the hint counter.
    EXPECT_EQ(robot().eyeTarget, 0);
    // Dropping into the recycler moves the robot's eye target and the trash hint count and leaves
    // the money at 0.
    EXPECT_EQ(fx.profile->trashHintCount, 100);
    EXPECT_EQ(board().tally.money, 0);
    bool rose = false;
    int lidStarts = 0;
    for (int i = 0; i < 300 && !can.fallingItems.empty(); ++i) {
        can.Update();
        // The lower item counts as risen once it falls while standing at the can's x, 410.
        rose = rose || (below->falling == 1 && below->x == 410.0f);
        // A running animation is one further after an update: 1 means it (re)started in that update.
        lidStarts += can.lidAnimation == 1 ? 1 : 0;
    }
    EXPECT_TRUE(can.fallingItems.empty());
    EXPECT_TRUE(rose);
    // The lid starts once for each of the two items.
    EXPECT_EQ(lidStarts, 2);
}

} // namespace
