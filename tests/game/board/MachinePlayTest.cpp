// Playing the machines' fixture level headless: a small cup filled at the cola machine and served with a burger;
// the tips filling the meter until its robot rises; the robot dropped on a customer gathering a finished drink
// from the machine and a burger from the plate, serving them and flying home; the sample tray given to a
// customer and sent back with a right press; the robot gathering an unfinished drink and a burger the player
// took meanwhile.
#include "MachineHarness.h"

#include "app/LumoAppBase.h"
#include "game/board/SandwichStation.h"
#include "game/model/ComplexItem.h"

#include "../FixtureLevels.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

class MachinePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.Start(COUNTER);
        ASSERT_TRUE(B().counter.tipMeter);
        ASSERT_TRUE(B().counter.treatStation);
        for (auto& station : B().counter.stations) {
            if (station->name == "cola")
                cola = dynamic_cast<FillingStation*>(station.Get());
            if (station->name == "workstation")
                plate = dynamic_cast<SandwichStation*>(station.Get());
        }
        ASSERT_NE(cola, nullptr);
        ASSERT_NE(plate, nullptr);
    }
    Board& B() { return *fx.board; }
    TipMeter& Meter() { return *B().counter.tipMeter; }

    Item* OnBelt(int type) {
        for (auto it = B().counter.belt->items.rbegin(); it != B().counter.belt->items.rend(); ++it) {
            if ((*it)->type == type)
                return *it;
        }
        return nullptr;
    }
    Item* WaitFor(int type) {
        for (int i = 0; i < 900; ++i) {
            if (Item* item = OnBelt(type))
                return item;
            fx.Ticks(1);
        }
        ADD_FAILURE() << "no item of type " << type << " came";
        return nullptr;
    }
    // Points at the item, lets a tick find it under the pointer, and presses.
    void PickUp(Item* item) {
        ASSERT_NE(item, nullptr);
        Lumo::Rect r = item->GetBounds();
        fx.MoveTo(r.x + r.width / 2, r.y + r.height / 2);
        fx.Ticks(1);
        r = item->GetBounds();
        fx.Click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_EQ(B().hand.heldItem.Get(), item);
    }
    void TakeOffBelt(int type) { PickUp(WaitFor(type)); }
    void DropAt(float x, float y, bool right = false) {
        fx.Click(static_cast<int>(x) - B().hand.grabOffsetX, static_cast<int>(y) - B().hand.grabOffsetY, right);
    }
    void AddFromBelt(int type) {
        Item* part = WaitFor(type);
        ASSERT_NE(part, nullptr);
        DropAt(part->x, part->y);
        ASSERT_TRUE(B().hand.heldItem);
        ASSERT_EQ(B().hand.heldItem->type, ITEM_SANDWICH);
    }
    // A burger from the belt, in the hand.
    void BuildBurger() {
        TakeOffBelt(ITEM_BOTTOMBUN);
        AddFromBelt(ITEM_BEEFPATTY);
        AddFromBelt(ITEM_TOPBUN);
    }
    // A small cup from the belt into the cola machine.
    void StartCola() {
        TakeOffBelt(ITEM_SMALLDRINKCONT);
        DropAt(static_cast<float>(cola->x), static_cast<float>(cola->y));
        ASSERT_FALSE(B().hand.heldItem);
        ASSERT_TRUE(cola->IsFilling());
    }
    // The seated customer, other than those given, with an open order; ticks until one sits.
    Customer* NextCustomer(std::vector<Customer*> others = {}) {
        for (int i = 0; i < 2000; ++i) {
            for (CustomerSlot& place : B().counter.counterPlaces) {
                Customer* c = place.customer;
                if (c != nullptr && c->walk == 0 && !c->orderComplete &&
                    std::find(others.begin(), others.end(), c) == others.end())
                    return c;
            }
            fx.Ticks(1);
        }
        ADD_FAILURE() << "nobody sat down";
        return nullptr;
    }
    // The belt emptied and the assembly robot held back, so that the counter holds only what the test put there.
    void ClearBelt() {
        B().ClearBeltAndRobot();
        B().counter.assemblyRobot->SetDelay(100000);
    }
    // Takes the robot out of the full meter and drops it on the customer.
    void SendRobot(Customer* customer) {
        Lumo::RefCountPtr<RobotItem> robot = Meter().robot;
        ASSERT_TRUE(robot);
        ASSERT_TRUE(robot->ready);
        PickUp(robot);
        DropAt(static_cast<float>(customer->x), static_cast<float>(customer->y));
        ASSERT_FALSE(B().hand.heldItem);
        ASSERT_EQ(Meter().robotOut.Get(), robot.Get());
    }

    GameTest::BoardFixture fx;
    GameTest::ScopedMachineArt art;
    FillingStation* cola = nullptr;
    SandwichStation* plate = nullptr;
};

TEST_F(MachinePlayTest, TheCounterServesTipsAndTheRobotServesForThePlayer) {
    // A small cup filled at the machine and served, with a burger.
    Customer* first = NextCustomer();
    ASSERT_NE(first, nullptr);
    StartCola();
    fx.Ticks(60);
    ASSERT_TRUE(cola->IsFinished());
    Lumo::RefCountPtr<Item> drink = cola->filling.item;
    EXPECT_EQ(drink->type, ITEM_SMALLCOLA);
    PickUp(drink);
    DropAt(static_cast<float>(first->x), static_cast<float>(first->y));
    EXPECT_FALSE(B().hand.heldItem);
    BuildBurger();
    DropAt(static_cast<float>(first->x), static_cast<float>(first->y));
    ASSERT_EQ(B().tally.customersServed, 1);
    ASSERT_GT(B().tally.tipsTotal, 0);

    // The tip fills the meter; its robot activates 20 ticks after the display is full.
    EXPECT_FLOAT_EQ(Meter().charge, 1.0f);
    int shown = -1;
    int activated = -1;
    for (int i = 0; i < 300 && activated < 0; ++i) {
        fx.Ticks(1);
        if (shown < 0 && Meter().displayedCharge >= 1.0f)
            shown = B().tally.tick;
        if (activated < 0 && Meter().robot->ready)
            activated = B().tally.tick;
    }
    ASSERT_GT(shown, 0);
    EXPECT_EQ(activated, shown + 20);
    EXPECT_TRUE(fx.Played(SOUND_ASSEMBLYBOT_ACTIVATED_ID));

    // The next customer's drink finished in the machine and a burger on the plate, nothing else on the counter.
    Customer* second = NextCustomer({first});
    ASSERT_NE(second, nullptr);
    StartCola();
    BuildBurger();
    DropAt(static_cast<float>(plate->x), static_cast<float>(plate->y));
    ASSERT_TRUE(plate->item);
    fx.Ticks(60);
    ASSERT_TRUE(cola->IsFinished());
    ClearBelt();
    int money = B().tally.money;
    SendRobot(second);
    EXPECT_TRUE(second->robotServed);
    EXPECT_LE(second->waited, second->thresholds[Customer::T5]);
    // The first pass finds no plain parts; the second gathers the drink and the burger.
    std::vector<int> gathered;
    for (auto& item : Meter().gatherList)
        gathered.push_back(item->type);
    std::sort(gathered.begin(), gathered.end());
    EXPECT_EQ(gathered, (std::vector<int>{ITEM_SMALLCOLA, ITEM_SANDWICH}));
    int ticks = 0;
    while (Meter().robotOut && ticks < 1000) {
        fx.Ticks(1);
        ++ticks;
    }
    EXPECT_FALSE(Meter().robotOut);
    EXPECT_FALSE(cola->filling.item);
    EXPECT_FALSE(plate->item);
    EXPECT_EQ(B().tally.customersServed, 2);
    EXPECT_GT(B().tally.money, money);
    // Home again, not ready, the meter restarts from what was earned while it was out (the tip: at most 0.9).
    ASSERT_TRUE(Meter().robot);
    EXPECT_FALSE(Meter().robot->ready);
    EXPECT_FLOAT_EQ(Meter().charge, 0.9f);
    EXPECT_EQ(std::make_pair(Meter().robot->x, Meter().robot->y), std::make_pair(40.0f, 192.0f));
    EXPECT_TRUE(fx.Played(SOUND_ASSEMBLYBOT_BEEP2_ID));

    // The sample tray given to a customer adds patience; a right press sends it back.
    Customer* third = NextCustomer({first, second});
    ASSERT_NE(third, nullptr);
    fx.Ticks(50);
    TreatStation& tray = *B().counter.treatStation;
    Lumo::RefCountPtr<SamplerItem> sampler = tray.sampler;
    PickUp(sampler);
    EXPECT_FALSE(tray.sampler);
    int before = third->waited;
    DropAt(static_cast<float>(third->x), static_cast<float>(third->y));
    EXPECT_EQ(third->waited, std::max(before - 500, -800));
    EXPECT_EQ(sampler->sampleCount, 3);
    ASSERT_EQ(B().hand.heldItem.Get(), sampler.Get());
    fx.TakeSounds();
    fx.Click(100, 300, true);
    EXPECT_FALSE(B().hand.heldItem);
    EXPECT_EQ(tray.sampler.Get(), sampler.Get());
    EXPECT_EQ(fx.TakeSounds(), std::vector<int>{SOUND_RIGHTCLICK_COMPLETE_ID});
}

TEST_F(MachinePlayTest, WhatTheRobotGathersLeavesMachineAndHandAndIsPaidOnce) {
    Customer* customer = NextCustomer();
    ASSERT_NE(customer, nullptr);
    Meter().MakeReady(true);
    BuildBurger();
    DropAt(static_cast<float>(plate->x), static_cast<float>(plate->y));
    Lumo::RefCountPtr<Item> burger = plate->item;
    ASSERT_TRUE(burger);
    StartCola();
    ClearBelt();
    // Sent while the cola still fills.
    SendRobot(customer);
    ASSERT_EQ(Meter().gatherList.size(), 2u);
    // The player takes the burger before the robot gets to it.
    PickUp(burger);
    int money = B().tally.money;
    while (Meter().robotOut && B().tally.tick < 5000)
        fx.Ticks(1);
    EXPECT_FALSE(cola->filling.item);
    EXPECT_FALSE(B().hand.heldItem);
    EXPECT_EQ(B().tally.customersServed, 1);
    EXPECT_EQ(B().tally.baseEarnings, customer->GetOrderValue());
    EXPECT_EQ(B().tally.money - money, customer->GetOrderValue() + B().tally.tipsTotal);
}

TEST_F(MachinePlayTest, TheBoardReachesItsMachinesMeterAndTray) {
    // The level's settings reach the meter at the start.
    EXPECT_FLOAT_EQ(Meter().fullValue, 1.0f);
    EXPECT_FLOAT_EQ(Meter().drain, 1.0f / 500.0f);
    // The cookie power-up is offered only while the tray can take more; it brings the level's treats.
    TreatStation& tray = *B().counter.treatStation;
    tray.SetTreatCount(8);
    EXPECT_FALSE(B().TreatTrayTakesCookies());
    tray.SetTreatCount(5);
    EXPECT_TRUE(B().TreatTrayTakesCookies());
    B().setUp.levelRecord.PowerupLevel[POWERUP_COOKIE] = 2;
    Lumo::RefCountPtr<Item> served(new Item(ITEM_SMALLCOLA));
    served->SetPosition(300, 440);
    B().ApplyPowerUp(POWERUP_COOKIE, served);
    fx.Ticks(SamplerItem::kFlightTicks);
    EXPECT_EQ(tray.GetTreatCount(), 7);

    // A speed power-up of 500 ticks finishes the fill under way, warns the machines at 301 ticks left and ends on
    // the tick at which its counter goes from 1 to 0.
    StartCola();
    B().setUp.levelRecord.PowerupLevel[POWERUP_SPEED] = 500;
    B().ApplyPowerUp(POWERUP_SPEED, served);
    EXPECT_TRUE(cola->speedUp.speedOn);
    EXPECT_TRUE(cola->IsFinished());
    EXPECT_EQ(cola->speedUp.speedFlyTicks, 20);
    EXPECT_EQ(std::make_pair(cola->speedUp.speedFlyFromX, cola->speedUp.speedFlyFromY), std::make_pair(300, 440));
    fx.Ticks(199);
    EXPECT_EQ(B().timers.speedTimer, 301);
    EXPECT_EQ(cola->speedUp.speedGlowTicks, 0);
    fx.Ticks(1);
    EXPECT_EQ(B().timers.speedTimer, 300);
    // Set to 301 in the board's tick, then counted down in the machine's own.
    EXPECT_EQ(cola->speedUp.speedGlowTicks, 300);
    fx.Ticks(299);
    EXPECT_TRUE(cola->speedUp.speedOn);
    fx.Ticks(1);
    EXPECT_EQ(B().timers.speedTimer, 0);
    EXPECT_FALSE(cola->speedUp.speedOn);

    // Pausing the game pauses the fill sound; the first tick after the pause resumes it.
    ASSERT_TRUE(cola->TakeItem(cola->filling.item));
    B().hand.heldItem = nullptr;
    StartCola();
    std::string id = std::to_string(SOUND_DRINK_FILL_ID);
    fx.sounds->mCalls.clear();
    B().SetPaused(true);
    EXPECT_EQ(fx.sounds->mCalls, (std::vector<std::string>{"stop " + id + " reset=0"}));
    fx.Ticks(5);
    EXPECT_EQ(fx.sounds->mCalls.size(), 1u);
    B().SetPaused(false);
    fx.Ticks(1);
    EXPECT_EQ(fx.sounds->mCalls.back(), "play " + id + " looping=0 auto=0");
    // When the channels are gone the machines let go of their sounds without touching them.
    Lumo::AppEventData data{};
    B().AppMessage(24, data);
    EXPECT_EQ(cola->filling.fillSound, nullptr);
    fx.sounds->mCalls.clear();
    fx.Ticks(100);
    for (const std::string& call : fx.sounds->mCalls)
        EXPECT_EQ(call.find(" " + id), std::string::npos) << call;
}

// A full meter carried into the level, or restored with a saved challenge, has its robot up and ready on the
// level's first tick: no rise, no activation blink or sounds.
TEST(MachineLevelStartTest, AFullMeterCarriedOverOrRestoredStartsWithItsRobotUpAndReady) {
    struct Case {
        const char* name;
        bool restored;
    };
    for (const Case& c : {Case{"carried over", false}, Case{"restored full", true}}) {
        SCOPED_TRACE(c.name);
        GameTest::BoardFixture fx;
        GameTest::ScopedMachineArt art;
        if (!c.restored)
            fx.profile->SetFullMeterLevel(COUNTER);
        fx.Start(COUNTER);
        TipMeter& meter = *fx.board->counter.tipMeter;
        if (c.restored) {
            fx.board->counter.savedTipMeterCharge = 1.0f;
            fx.board->RestoreAfterLoad();
        }
        EXPECT_EQ(fx.profile->GetFullMeterLevel(), -1);
        fx.Ticks(1);
        EXPECT_FLOAT_EQ(meter.charge, 1.0f);
        ASSERT_TRUE(meter.robot);
        EXPECT_TRUE(meter.robot->ready);
        EXPECT_EQ(meter.riseStep, 20);
        EXPECT_EQ(meter.blink, 0);
        EXPECT_FALSE(fx.Played(SOUND_ASSEMBLYBOT_ACTIVATED_ID));
    }
}

} // namespace
