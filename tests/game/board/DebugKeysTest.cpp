// The board's debug keys: only in cheat mode; forced results with the level's figures, money and rounds, power-ups
// on the belt, and the switch texts.
#include "BoardHarness.h"

#include "game/model/FloatingText.h"
#include "game/model/GameGlobals.h"
#include "game/model/ResourceIds.h"

#include "../FixtureLevels.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

// Each test gets a fresh board fixture with the application's debug keys and the global
// CheatSwitch on; TearDown sets OnlyMoveWhenValid back to true because Ctrl+V flips that global.
class DebugKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.harness.App().mDebugKeysEnabled = true;
        CheatSwitch = true;
    }
    void TearDown() override { OnlyMoveWhenValid = true; }
    Board& B() { return *fx.board; }

    GameTest::BoardFixture fx;
};

TEST_F(DebugKeysTest, WithoutCheatModeOnlyTheGameKeysWork) {
    fx.Start(BUSY);
    fx.harness.App().mDebugKeysEnabled = false;
    // Key 16 is the control code Ctrl+P sends. With the application flag off, none of these keys
    // may change money or the round count, or end the level.
    for (int key : {int('+'), int('u'), int('U'), 16, int('.')}) {
        B().KeyChar(key);
        EXPECT_EQ(B().tally.money, 0) << key;
        EXPECT_TRUE(B().play.running) << key;
        EXPECT_EQ(B().tally.roundCount, 0) << key;
    }
}

TEST_F(DebugKeysTest, ForcedResultsSetTheLevelsFiguresThenFinish) {
    struct Case {
        const char* name;
        int key;
        int moneyBefore;
        bool won;
    };
    const Case cases[] = {
        {"U: a loss", 'U', 0, false},
        {"u: four stars a customer", 'u', 0, true},
        {"Ctrl+P: a perfect level", 16, 0, true},
        {"u above the goal only finishes", 'u', 100000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx.Start(BUSY);
        // The expected figures come from the level's own goal and customer count. Both are
        // asserted positive so the divisions below mean something.
        const int g = B().setUp.earningGoal;
        const int n = B().tally.customersTotal;
        ASSERT_GT(g, 0);
        ASSERT_GT(n, 0);
        // The money before the key picks the branch: 'u' fills in the figures only while money is
        // below the goal.
        B().tally.money = c.moneyBefore;
        B().KeyChar(c.key);
        EXPECT_FALSE(B().play.running);
        EXPECT_EQ(B().play.levelWon, c.won);
        if (c.key == 'U') {
            // A loss with integer division: for g = 900 and n = 10 this is base 300, tips 360 and
            // power-up money 90. That makes 750, still below the goal, with 23 stars.
            EXPECT_EQ(B().tally.baseEarnings, g / 3);
            EXPECT_EQ(B().tally.tipsTotal, g * 4 / 10);
            EXPECT_EQ(B().tally.powerUpMoney, g / 10);
            EXPECT_EQ(B().tally.starsTotal, n * 23 / 10);
            EXPECT_EQ(B().tally.money, g / 3 + g * 4 / 10 + g / 10);
            EXPECT_EQ(B().display.displayedMoney, B().tally.money);
        } else if (c.moneyBefore < g) {
            // Ctrl+P differs from 'u' by a 100 perfect bonus, counted as power-up money, and five
            // stars a customer instead of four. For g = 900 that is 900 + 360 + 120 + 100 = 1480,
            // but the shown money leaves the bonus out.
            const int bonus = c.key == 16 ? 100 : 0;
            EXPECT_EQ(B().tally.baseEarnings, g);
            EXPECT_EQ(B().tally.tipsTotal, g * 4 / 10);
            EXPECT_EQ(B().tally.powerUpMoney, 120 + bonus);
            EXPECT_EQ(B().tally.starsTotal, n * (c.key == 16 ? 5 : 4));
            EXPECT_EQ(B().tally.perfectBonus, bonus);
            EXPECT_EQ(B().tally.money, g + g * 4 / 10 + 120 + bonus);
            EXPECT_EQ(B().display.displayedMoney, B().tally.money - bonus);
        } else {
            // At or above the goal, 'u' only ends the level won, leaving money, base earnings and
            // stars as they were.
            EXPECT_EQ(B().tally.money, c.moneyBefore);
            EXPECT_EQ(B().tally.baseEarnings, 0);
            EXPECT_EQ(B().tally.starsTotal, 0);
        }
    }
}

TEST_F(DebugKeysTest, MoneyRoundsAndSwitches) {
    fx.Start(BUSY);
    B().KeyChar('+');
    EXPECT_EQ(B().tally.money, 500);
    EXPECT_EQ(B().display.displayedMoney, 500);
    // '+' adds 500 and '-' takes 500 away on both the money and the shown money, so two presses
    // from 500 go below zero.
    B().KeyChar('-');
    B().KeyChar('-');
    EXPECT_EQ(B().tally.money, -500);
    EXPECT_EQ(B().display.displayedMoney, -500);
    // From a round count of 0, two '.' and one ',' leave 1, so ',' counts back down.
    B().KeyChar('.');
    B().KeyChar('.');
    B().KeyChar(',');
    EXPECT_EQ(B().tally.roundCount, 1);
    B().KeyChar('d');
    EXPECT_TRUE(DebugDrawStations);
    B().KeyChar('D');
    EXPECT_FALSE(DebugDrawStations);

    // Ctrl+V twice: the switch and its text, white on the shadow colour, standing for 100 ticks.
    B().display.floatingTexts->Clear();
    // The expected texts show the first Ctrl+V (code 22) turning the switch off and the second
    // turning it back on. Each press adds one text, read from the back of the list as the newest.
    for (const char* text : {"OnlyMoveWhenValid: Off", "OnlyMoveWhenValid: On"}) {
        B().KeyChar(22);
        ASSERT_FALSE(B().display.floatingTexts->texts.empty());
        const FloatingText& shown = *B().display.floatingTexts->texts.back();
        EXPECT_EQ(shown.text.ToUtf8(), text);
        EXPECT_EQ(shown.x, 400.0f);
        EXPECT_EQ(shown.y, 100.0f);
        EXPECT_EQ(shown.dy, 0.0f);
        EXPECT_EQ(shown.color, 0xFFFFFF);
        EXPECT_EQ(shown.shadowColor, 0x000001);
        EXPECT_EQ(shown.duration, 100);
        EXPECT_EQ(shown.font, FONT_LABEL_ID);
    }
    EXPECT_TRUE(OnlyMoveWhenValid);
}

TEST_F(DebugKeysTest, DigitsPutPowerUpsOnTheBeltOutsideATutorial) {
    fx.Start(BUSY);
    // The robot fills the belt first.
    fx.Ticks(400);
    ASSERT_TRUE(B().counter.belt);
    auto carrying = [this](int kind) {
        int count = 0;
        for (auto& item : B().counter.belt->items)
            count += item->powerUpTimers[kind] > 0 ? 1 : 0;
        return count;
    };
    ASSERT_FALSE(B().counter.belt->items.empty());
    for (int kind : {POWERUP_COOKIE, POWERUP_ALLHAPPY, POWERUP_SPEED}) {
        const int before = carrying(kind);
        // The digit for kind k is '1' + k, and each press gives that power-up to exactly one more
        // belt item.
        B().KeyChar('1' + kind);
        EXPECT_EQ(carrying(kind), before + 1) << kind;
    }
    // Keys past 4 are no power-up.
    int all = 0;
    for (int kind = 0; kind < kPowerUpKindCount; ++kind)
        all += carrying(kind);
    B().KeyChar('5');
    int after = 0;
    for (int kind = 0; kind < kPowerUpKindCount; ++kind)
        after += carrying(kind);
    EXPECT_EQ(after, all);
}

} // namespace
