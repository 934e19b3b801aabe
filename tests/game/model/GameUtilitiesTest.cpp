// Interpolation, the state questions and the game's small rules of thumb.
#include "game/model/GameGlobals.h"
#include "game/model/Interpolation.h"

#include "../GameTestSupport.h"
#include "game/model/Item.h"

#include "RecordingApp.h"
#include "game/model/GameStrings.h"
#include "widget/Dialog.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace Mervale;

namespace {

TEST(InterpolationTest, LinesOverTicks) {
    // Ticks before 0 hold the start value; 4 of 5 ticks from 10 to 20 give 18; 3 of 4 ticks from
    // 20 down to 10 give 12, not 12.5.
    EXPECT_EQ(LerpInt(-1, 10, 20, 5), 10);
    EXPECT_EQ(LerpInt(0, 10, 20, 5), 10);
    EXPECT_EQ(LerpInt(4, 10, 20, 5), 18);
    EXPECT_EQ(LerpInt(5, 10, 20, 5), 20);
    EXPECT_EQ(LerpInt(3, 20, 10, 4), 12);
    EXPECT_EQ(LerpIntEaseIn(0, 0, 100, 10), 0);
    // Half the time gives a quarter of the distance, as a squared progress would.
    EXPECT_EQ(LerpIntEaseIn(5, 0, 100, 10), 25);
    EXPECT_EQ(LerpIntEaseIn(10, 0, 100, 10), 100);
    EXPECT_FLOAT_EQ(LerpFloatF(2.5f, 0, 10, 5), 5.0f);
    EXPECT_FLOAT_EQ(RampFloat(0, 0.1f, 1.0f, 1.0f, 15, 5), 0.1f);
    EXPECT_FLOAT_EQ(RampFloat(15, 0.1f, 1.0f, 1.0f, 15, 5), 1.0f);
    // The last two numbers are segment lengths: tick 15 is halfway through the second 10-tick
    // segment from 10 to 30, giving 20.
    EXPECT_EQ(LerpTwoSegments(5, 0, 10, 30, 10, 10), 5);
    EXPECT_EQ(LerpTwoSegments(15, 0, 10, 30, 10, 10), 20);
    EXPECT_EQ(LerpTwoSegments(25, 0, 10, 30, 10, 10), 30);
    // A first segment of length 0 starts at once with the second.
    EXPECT_EQ(LerpTwoSegments(0, 0, 10, 30, 0, 10), 10);
    // Here the last three numbers are tick boundaries: tick 15 lies halfway between 10 and 20, so
    // the value is halfway from 10 to 20, which is 15. Tick 25 gives halfway from 20 to 40, which
    // is 30.
    EXPECT_EQ(LerpThreeSegments(-1, 1, 2, 3, 4, 10, 20, 30), 1);
    EXPECT_EQ(LerpThreeSegments(15, 0, 10, 20, 40, 10, 20, 30), 15);
    EXPECT_EQ(LerpThreeSegments(25, 0, 10, 20, 40, 10, 20, 30), 30);
    EXPECT_EQ(LerpThreeSegments(30, 0, 10, 20, 40, 10, 20, 30), 40);
    EXPECT_FLOAT_EQ(LerpThreeSegmentsF(5, 0, 1, 2, 3, 10, 20, 30), 0.5f);
}

TEST(InterpolationTest, DistancesAnglesAndColours) {
    // A distance of 50 gives 50 / 10 = 5 ticks; 5 pixels is raised to the minimum of 3, and 500 is
    // capped at 10.
    EXPECT_EQ(DistanceTicks(Lumo::Vector2(0, 0), Lumo::Vector2(30, 40), 3, 10), 5);
    EXPECT_EQ(DistanceTicks(Lumo::Vector2(0, 0), Lumo::Vector2(3, 4), 3, 10), 3);
    EXPECT_EQ(DistanceTicks(Lumo::Vector2(0, 0), Lumo::Vector2(300, 400), 3, 10), 10);
    // Angles outside minus pi to pi are moved by one full turn.
    EXPECT_NEAR(WrapAngle(3.5f), 3.5f - 2 * 3.14159265f, 1e-5);
    EXPECT_NEAR(WrapAngle(-3.5f), -3.5f + 2 * 3.14159265f, 1e-5);
    EXPECT_NEAR(WrapAngle(1.0f), 1.0f, 1e-6);
    // A quarter of the way: red 0 to 100 gives 25 and blue 200 to 0 gives 150, while the default
    // alpha stays 255.
    Lumo::Color mixed = LerpColor(Lumo::Color(0, 100, 200), Lumo::Color(100, 100, 0), 0.25f);
    EXPECT_EQ(mixed.red, 25);
    EXPECT_EQ(mixed.blue, 150);
    EXPECT_EQ(mixed.alpha, 255);
    EXPECT_EQ(LerpColor(Lumo::Color(0, 0, 0, 0), Lumo::Color(0, 0, 0, 200), 0.5f).alpha, 100);
    // The fraction is clamped to 0 to 1.
    EXPECT_EQ(LerpColor(Lumo::Color(1, 2, 3), Lumo::Color(9, 9, 9), -1).red, 1);
    EXPECT_EQ(LerpColor(Lumo::Color(1, 2, 3), Lumo::Color(9, 9, 9), 2).red, 9);
}

TEST(GameRulesTest, OnlyAPerfectScoreShowsFiveStars) {
    // The result is the first count divided by the second. An exact 5 and 0 / 0 give 5, while 11 /
    // 2 and a nonzero count over zero give 4.9999.
    EXPECT_FLOAT_EQ(ComputeStarRating(0, 0), 5.0f);
    EXPECT_FLOAT_EQ(ComputeStarRating(10, 2), 5.0f);
    EXPECT_FLOAT_EQ(ComputeStarRating(11, 2), 4.9999f);
    EXPECT_FLOAT_EQ(ComputeStarRating(7, 2), 3.5f);
    EXPECT_FLOAT_EQ(ComputeStarRating(3, 0), 4.9999f);
}

TEST(GameRulesTest, NewMachinesBlinkDuringTheFirstHundredAndFiftyTicks) {
    // The light is on for ticks 0 to 19 and 40 to 139, off for 20 to 39, and off from 140 onwards.
    const std::pair<int, bool> cases[] = {{0, true},   {19, true},   {20, false},  {40, true},
                                          {139, true}, {140, false}, {150, false}, {160, false}};
    for (const auto& c : cases) {
        GlobalTick = c.first;
        EXPECT_EQ(IsAttentionBlinkOn(), c.second) << c.first;
    }
    // Resets the shared tick so later tests start from zero.
    GlobalTick = 0;
}

TEST(GameRulesTest, AnItemLeavingTheBeltTakesItsOwnLook) {
    Item tomato(ITEM_TOMATO);
    tomato.SetDisplayType(ITEM_TOMATOCONVEYOR);
    // The tomato's belt look goes back to its own type, while the cheese's melt look is kept.
    RestoreBeltLook(tomato);
    EXPECT_EQ(tomato.displayType, ITEM_TOMATO);
    Item cheese(ITEM_CHEESE);
    cheese.SetDisplayType(ITEM_CHEESEMELT);
    RestoreBeltLook(cheese);
    EXPECT_EQ(cheese.displayType, ITEM_CHEESEMELT);
}

// Public fields let each test set what the board reports.
class FakeBoard : public BoardState {
public:
    bool IsInputBlocked() override { return blocked; }
    bool IsRunning() override { return running; }
    TutorialMgr2* GetTutorial() override { return nullptr; }
    bool IsTutorialActive() override { return tutorial; }
    bool blocked = false;
    bool running = false;
    bool tutorial = false;
};

TEST(GameRulesTest, WithoutABoardNothingIsPaused) {
    SetCurrentBoard(nullptr);
    EXPECT_FALSE(IsBoardPaused());
    EXPECT_FALSE(IsBoardPausedInLevel());
    EXPECT_FALSE(IsTutorialActive());
    EXPECT_EQ(GetBoardTutorial(), nullptr);
    FakeBoard board;
    board.blocked = true;
    board.tutorial = true;
    SetCurrentBoard(&board);
    // Paused follows the blocked flag alone; paused in level also needs the board running.
    EXPECT_TRUE(IsBoardPaused());
    EXPECT_FALSE(IsBoardPausedInLevel());
    board.running = true;
    EXPECT_TRUE(IsBoardPausedInLevel());
    EXPECT_TRUE(IsTutorialActive());
    SetCurrentBoard(nullptr);
}

} // namespace

namespace {

TEST(ClockCheckTest, AClockBefore2012IsNotTrusted) {
    TestSupport::AppHarness harness;
    SetGameStringDefine("mac");
    LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    harness.Clock().SetCalendarSeconds(1700000000);
    // The later clock value passes without a dialog; the earlier one fails and opens dialog 12.
    EXPECT_TRUE(CheckOnlineAndClock());
    EXPECT_EQ(harness.App().GetDialog(12), nullptr);
    harness.Clock().SetCalendarSeconds(1306886400);
    EXPECT_FALSE(CheckOnlineAndClock());
    Lumo::Dialog* box = harness.App().GetDialog(12);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lines.ToUtf8(), GetGameString(1232).ToUtf8());
    EXPECT_EQ(box->header.ToUtf8(), GetGameString(14).ToUtf8());
    EXPECT_EQ(box->footer.ToUtf8(), GetGameString(0).ToUtf8());
    // The box shows strings 1232, 14 and 0, with button mode 3, and is modal.
    EXPECT_EQ(box->buttonMode, 3);
    EXPECT_TRUE(box->modal);
}

TEST(CheatModeTest, TheDebugKeysNeedBothSwitches) {
    TestSupport::AppHarness harness;
    harness.App().mDebugKeysEnabled = false;
    CheatSwitch = true;
    // Cheat mode needs both the app's debug keys and CheatSwitch; the test ends with CheatSwitch
    // true.
    EXPECT_FALSE(IsCheatMode());
    harness.App().mDebugKeysEnabled = true;
    EXPECT_TRUE(IsCheatMode());
    CheatSwitch = false;
    EXPECT_FALSE(IsCheatMode());
    CheatSwitch = true;
}

} // namespace
