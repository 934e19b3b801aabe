// The tip meter on its own: the charge from tips and its display, the drain, the restored charge, the robot's
// way in and out of the meter, the robot coming home to the tips earned meanwhile, and the full-meter alarm. The
// serving itself is played on a board (MachinePlayTest).
#include "MachineHarness.h"

#include "game/board/TipMeter.h"
#include "game/data/LevelRecord.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

class TipMeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        meter->SetPosition(TipMeter::kHomeX, TipMeter::kHomeY);
        LevelRecord level;
        level.TipMeterFull = 1000;
        level.TipMeterDec = 5;
        meter->ApplyLevel(level);
    }
    void Ticks(int n) { fx.Ticks(*meter, n); }
    // Ticks until the display shows the value; how many it took.
    int TicksToShow(float value) {
        int n = 0;
        while (meter->displayedCharge < value && n < 10000) {
            Ticks(1);
            ++n;
        }
        return n;
    }

    GameTest::MachineFixture fx;
    Lumo::RefCountPtr<TipMeter> meter{new TipMeter(nullptr)};
};

TEST_F(TipMeterTest, TipsChargeTheMeterAndTheDisplayFollows) {
    meter->Charge(250);
    EXPECT_FLOAT_EQ(meter->charge, 0.25f);
    EXPECT_EQ(TicksToShow(0.25f), 25);
    // Caught up, the meter drains 1 / (TipMeterDec x 100) a tick, from the tick it caught up: 0.25 is gone after
    // 125 ticks in all.
    Ticks(123);
    EXPECT_GT(meter->charge, 0.001f);
    Ticks(1);
    EXPECT_NEAR(meter->charge, 0.0f, 1e-5f);
    // A tip charges what it adds, never above full.
    meter->Charge(600);
    meter->Charge(600);
    EXPECT_FLOAT_EQ(meter->charge, 1.0f);
}

TEST_F(TipMeterTest, HalfACharge) {
    struct Case {
        int dec;
        int ticksToEmpty;
    };
    const Case cases[] = {{5, 250}, {1, 50}, {10, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dec);
        LevelRecord level;
        level.TipMeterFull = 100;
        level.TipMeterDec = c.dec;
        meter->ApplyLevel(level);
        meter->SetCharge(0.5f);
        int n = 0;
        while (meter->charge > 1e-5f && n < 5000) {
            Ticks(1);
            ++n;
        }
        EXPECT_NEAR(n, c.ticksToEmpty, 1);
        // The display follows it down, a drain step behind.
        EXPECT_LE(meter->displayedCharge - meter->charge, 0.0101f);
    }
}

TEST_F(TipMeterTest, ARestoredChargeNeverStartsFull) {
    const std::pair<float, float> cases[] = {{1.0f, 0.99f}, {5.0f, 0.99f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {-3.0f, 0.0f}};
    for (const auto& c : cases) {
        meter->SetCharge(c.first);
        EXPECT_FLOAT_EQ(meter->charge, c.second) << c.first;
        EXPECT_FLOAT_EQ(meter->displayedCharge, c.second) << c.first;
    }
}

TEST_F(TipMeterTest, TheRobotGoesOutAndComesBack) {
    // Full: the robot activates 20 ticks after the display reaches 1, and rises.
    meter->Charge(1500);
    TicksToShow(1.0f);
    EXPECT_EQ(meter->hold, 20);
    EXPECT_EQ(meter->blink, 199);
    Ticks(19);
    EXPECT_FALSE(meter->robot->ready);
    EXPECT_EQ(meter->riseStep, 0);
    fx.TakePlayed();
    Ticks(1);
    EXPECT_TRUE(meter->robot->ready);
    // The blink that started with the full display goes on.
    EXPECT_EQ(meter->blink, 199 - 20);
    // It rises from step 1 in the activation tick to 20, nineteen steps.
    EXPECT_EQ(meter->riseStep, 2);
    Ticks(17);
    EXPECT_EQ(meter->riseStep, 19);
    Ticks(1);
    EXPECT_EQ(meter->riseStep, 20);
    // Taken, the meter lets go of the robot; dropped back, it is ready still and the meter stays full.
    Lumo::RefCountPtr<RobotItem> robot = meter->robot;
    Lumo::RefCountPtr<Item> taken = meter->TakeItem(robot);
    ASSERT_EQ(taken.Get(), robot.Get());
    EXPECT_FALSE(meter->robot);
    // Only a robot within 100 pixels of the meter is taken back.
    struct Place {
        float dx;
        bool accepted;
    };
    const Place places[] = {{101, false}, {99.5f, true}, {0, true}};
    for (const Place& p : places) {
        robot->SetPosition(TipMeter::kHomeX + p.dx, TipMeter::kHomeY);
        EXPECT_EQ(meter->DropDistance(robot, nullptr), p.accepted) << p.dx;
    }
    Lumo::RefCountPtr<Item> plain(new Item(ITEM_SMALLCOLA));
    plain->SetPosition(TipMeter::kHomeX, TipMeter::kHomeY);
    EXPECT_FALSE(meter->DropDistance(plain, nullptr));
    ASSERT_TRUE(meter->DropItem(robot, false, nullptr));
    EXPECT_TRUE(meter->robot->ready);
    EXPECT_FLOAT_EQ(meter->charge, 1.0f);
    EXPECT_EQ(robot->x, TipMeter::kHomeX);
    EXPECT_FALSE(meter->DropItem(robot, true, nullptr));
    // A robot home from serving is not ready; the meter starts from the tips earned meanwhile, 0.9 at most.
    const std::pair<float, float> saved[] = {{300.0f, 0.3f}, {2000.0f, 0.9f}};
    for (const auto& s : saved) {
        meter->TakeItem(robot);
        meter->robotOut = robot;
        meter->Charge(s.first);
        EXPECT_FLOAT_EQ(meter->charge, 1.0f);
        meter->robotOut = nullptr;
        robot->ready = false;
        meter->ReturnRobot(robot);
        EXPECT_FLOAT_EQ(meter->charge, s.second);
        EXPECT_FLOAT_EQ(meter->savedCharge, 0.0f);
        meter->MakeReady(true);
    }
}

TEST_F(TipMeterTest, AFullMeterLeftAloneRaisesTheAlarm) {
    meter->FillUp(1);
    fx.TakePlayed();
    // Activated in the first tick, the full meter waits 2000 ticks.
    Ticks(1999);
    EXPECT_EQ(meter->alarm, 0);
    Ticks(1);
    EXPECT_EQ(meter->alarm, 140);
    EXPECT_EQ(fx.TakePlayed(), (std::vector<int>{SOUND_ASSEMBLYBOT_BEEP3_ID}));
    // And again every 2000 ticks.
    Ticks(2000);
    EXPECT_EQ(fx.TakePlayed(), (std::vector<int>{SOUND_ASSEMBLYBOT_BEEP3_ID}));
    // With the robot taken out of the meter the count starts over.
    Lumo::RefCountPtr<Item> robot = meter->TakeItem(meter->robot);
    Ticks(3000);
    EXPECT_TRUE(fx.TakePlayed().empty());
    EXPECT_EQ(meter->idleFull, 0);
}

} // namespace
