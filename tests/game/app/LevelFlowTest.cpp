// A level from the application's launcher to the screen after it, headless on the board's fixture levels: a story
// level won (the profile, the high scores, the map) and lost (played again), a challenge round survived (the next
// round) and the challenge lost (the challenge levels), and a relax session (the next one). The results come from
// the cheat keys or the level's counters; everything after is the game's own flow through its results dialog.
#include "GameHarness.h"

#include "base/SystemServices.h"
#include "game/board/Board.h"
#include "game/data/HighScoreMgr.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "game/model/GameGlobals.h"
#include "game/screens/EndLevelDialog.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/ProfileMgr.h"

#include "../FixtureLevels.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

class LevelFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lumo::InstallDefaultDialogSkin();
        player = GameTest::AddCheatPlayer(app);
    }

    // The level the player selected, on the board.
    Board& Play(int level) { return *GameTest::PlayLevel(app, *player, level); }
    void Updates(int count) {
        for (int i = 0; i < count; ++i)
            app.UpdateFrames();
    }
    // The results dialog's button, as the player presses it.
    void CloseResults() {
        Lumo::Dialog* results = app.GetDialog(1);
        ASSERT_NE(results, nullptr);
        results->ButtonClick(Lumo::Dialog::kFirstButtonId);
    }

    GameTest::AppFixture fixture;
    MyApp& app = fixture.App();
    GameTest::FixtureLevels levels{app};
    MervaleProfile* player = nullptr;
};

TEST_F(LevelFlowTest, AStoryLevelWonIsRecordedAndLeadsToTheMap) {
    Board& board = Play(BURGER);
    EXPECT_TRUE(board.running);
    board.KeyChar('u');
    EXPECT_FALSE(board.running);
    EXPECT_TRUE(board.levelWon);
    EXPECT_EQ(player->selectedLevel, 1);
    EXPECT_EQ(player->GetCurrentLevel(), 1);
    EXPECT_EQ(player->GetLevelBestScore(0), board.money);
    EXPECT_EQ(app.mMaxLevelReached, 1);
    HighScoreList* campaign = app.GetHighScoreMgr()->GetList(0);
    ASSERT_NE(campaign, nullptr);
    bool listed = false;
    for (auto& entry : campaign->entries)
        listed = listed || (entry->profileId == 3 && entry->score == player->GetCampaignScore());
    EXPECT_TRUE(listed);

    // The results sheet shows the board's own results and reports back to the board.
    auto* sheet = dynamic_cast<EndLevelDialog*>(app.GetDialog(1));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->won);
    EXPECT_EQ(sheet->results.level, &board.levelRecord);
    EXPECT_EQ(sheet->results.levelMoney, board.money);
    EXPECT_EQ(sheet->results.customersServed, board.customersServed);
    EXPECT_EQ(sheet->results.levelCustomers, board.customersTotal);
    EXPECT_EQ(sheet->host, &board.endHost);
    EXPECT_EQ(sheet->listener, static_cast<Lumo::DialogListener*>(&board));
    EXPECT_EQ(sheet->x, (board.width - sheet->width) / 2);

    CloseResults();
    EXPECT_EQ(app.mBoard, nullptr);
    EXPECT_NE(app.mMapScreen, nullptr);
    EXPECT_EQ(app.GetDialog(1), nullptr);
}

TEST_F(LevelFlowTest, AStoryLevelLostIsPlayedAgain) {
    Board& board = Play(BURGER);
    board.KeyChar('U');
    EXPECT_FALSE(board.levelWon);
    auto* sheet = dynamic_cast<EndLevelDialog*>(app.GetDialog(1));
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->won);
    CloseResults();
    EXPECT_EQ(app.GetBoard(), &board);
    EXPECT_TRUE(board.running);
    EXPECT_EQ(board.money, 0);
    EXPECT_EQ(player->selectedLevel, 0);
    EXPECT_EQ(app.GetDialog(1), nullptr);
}

TEST_F(LevelFlowTest, AChallengeGoesOnRoundByRoundUntilACustomerIsLost) {
    Board& board = Play(ROUNDS);
    ASSERT_EQ(board.levelRecord.Mode, MODE_CHALLENGE);
    // The round's minute is up with nobody at the counter.
    board.challengeTimeLeft = 1;
    board.ClearCustomerSlots();
    Updates(2);
    ASSERT_FALSE(board.running);
    EXPECT_TRUE(board.levelWon);
    CloseResults();
    EXPECT_TRUE(board.running);
    EXPECT_EQ(board.roundCount, 1);
    EXPECT_EQ(board.challengeTimeLeft, 6000);

    board.money = 640;
    board.customersLost = 1;
    Updates(1);
    ASSERT_FALSE(board.running);
    EXPECT_FALSE(board.levelWon);
    EXPECT_EQ(player->challengeBest[0], 640);
    ASSERT_FALSE(app.GetHighScoreMgr()->GetList(2)->entries.empty());
    CloseResults();
    EXPECT_EQ(app.mBoard, nullptr);
    ASSERT_NE(app.mModeScreen, nullptr);
    EXPECT_TRUE(static_cast<ModeScreen*>(app.mModeScreen)->challenge);
}

TEST_F(LevelFlowTest, ARelaxSessionOfTwentyIsFollowedByTheNext) {
    Board& board = Play(CALM);
    ASSERT_EQ(board.levelRecord.Mode, MODE_RELAX);
    board.roundServed = 20;
    board.ClearCustomerSlots();
    Updates(1);
    ASSERT_FALSE(board.running);
    EXPECT_EQ(player->GetRelaxSessions(1), 1);
    CloseResults();
    EXPECT_TRUE(board.running);
    EXPECT_EQ(board.roundCount, 1);
    EXPECT_EQ(board.roundServed, 0);
    EXPECT_EQ(app.GetBoard(), &board);
}

// The application notes the clock at the first tick of play in the run and keeps it through later levels.
TEST_F(LevelFlowTest, TheFirstTickOfPlayInTheRunSetsTheFirstPlayTimeOnce) {
    // Every tutorial lesson had: no lesson dialog stops the ticks.
    player->flags = 511;
    fixture.mClock.Advance(5000);
    Board& first = Play(BURGER);
    ASSERT_TRUE(first.running);
    EXPECT_FALSE(app.mFirstPlayTime) << "a level started is not yet played";
    fixture.mClock.Advance(250);
    const uint32_t firstTick = Lumo::GetTicksMs();
    Updates(1);
    ASSERT_EQ(first.tick, 1);
    ASSERT_TRUE(app.mFirstPlayTime);
    EXPECT_EQ(*app.mFirstPlayTime, firstTick);
    fixture.mClock.Advance(1000);
    Updates(5);
    EXPECT_EQ(*app.mFirstPlayTime, firstTick);

    for (int level : {ROUNDS, BURGER}) {
        SCOPED_TRACE(level);
        Board& later = Play(level);
        fixture.mClock.Advance(60000);
        Updates(3);
        EXPECT_GT(later.tick, 0);
        EXPECT_EQ(*app.mFirstPlayTime, firstTick);
    }
}

} // namespace
