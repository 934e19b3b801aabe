// The end of a level: the end test of each mode, what the end records in the profile and the high scores, the
// results and trophy dialogs and what follows them, the introductions at the start, the application's messages
// and the analytics of a level.
#include "BoardHarness.h"

#include "TestUtil.h"
#include "base/FileUtils.h"

#include "base/Paths.h"
#include "game/board/TipMeter.h"
#include "game/data/HighScoreMgr.h"
#include "game/data/LevelRecord.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/RobotItem.h"
#include "widget/Profile.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

#include "../FixtureLevels.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

// The fixture wires a real HighScoreMgr and TrophyMgr into the game and turns dialog creation on,
// so the results, trophy and intro dialogs can be looked up by id. The profile's id 7 is what the
// high-score entries are matched against.
class LevelEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lumo::SetProfileDirectory("users");
        fx.game.scores = &scores;
        fx.game.trophies = &trophies;
        // Without this, GetDialog would find no results dialog to press or inspect.
        fx.game.makeDialogs = true;
        fx.profile->id = 7;
        fx.profile->name = Lumo::UniString("Ada");
    }

    Board& B() { return *fx.board; }
    Lumo::LumoAppBase& App() { return fx.harness.App(); }
    std::vector<std::string>& Analytics() { return fx.harness.Platform().mAnalytics; }
    std::vector<std::string>& Calls() { return fx.game.calls; }
    bool Called(const std::string& call) { return std::find(Calls().begin(), Calls().end(), call) != Calls().end(); }
    // The analytics events of the level, as "action detail".
    std::vector<std::string> LevelEvents() {
        std::vector<std::string> events;
        for (const std::string& record : Analytics()) {
            // Only records starting with "event " count. Fields are split on '|' after that
            // prefix, and the text after the last bar is dropped, so "event a|b|Win|Goal|x" gives
            // "Win Goal". A record needs at least four bars for fields 2 and 3.
            if (record.compare(0, 6, "event ") != 0)
                continue;
            std::vector<std::string> fields;
            size_t start = 6;
            for (size_t bar; (bar = record.find('|', start)) != std::string::npos; start = bar + 1)
                fields.push_back(record.substr(start, bar - start));
            events.push_back(fields[2] + " " + fields[3]);
        }
        return events;
    }
    // Every customer of the story level served with the money and stars given; then the end test.
    void EndStory(int money, int stars) {
        // Marking every customer served and none lost satisfies the story end test.
        // customersSeated is left alone, so a caller can still hold the level open with someone
        // seated.
        B().tally.customersServed = B().tally.customersTotal;
        B().tally.customersLost = 0;
        B().tally.money = money;
        B().tally.starsTotal = stars;
        B().CheckLevelEnd();
    }
    // The first button of the dialog, as the player presses it.
    void Press(int dialogId) { B().OnDialogClick(dialogId, Lumo::Dialog::kFirstButtonId); }

    GameTest::BoardFixture fx;
    // Members are built in declaration order, so fx exists before scores takes its application and
    // trophies take its parser.
    HighScoreMgr scores{&fx.harness.App()};
    TrophyMgr trophies{&fx.parser};
};

// ---------------------------------------------------------------------------------------------------------------
// Story

TEST_F(LevelEndTest, AStoryLevelEndsWhenEveryCustomerHasGoneAndIsWonAtTheGoal) {
    struct Case {
        const char* name;
        int stage;
        int customers;
        int stars;
        int moneyOverGoal;
        bool won;
        int bonus;
        const char* detail;
    };
    // A perfect level is five stars a customer (60 of 12, 20 of 4), and one star short gives only
    // "Goal". The bonus follows the stage: 100 at stage 1, 200 at 3 and 23, 400 at 7, and 1000 at
    // 8 and 28. Money one below the goal loses even with perfect stars.
    const Case cases[] = {
        {"stage 3, 12 customers, 60 stars: perfect", 3, 12, 60, 0, true, 200, "Perfect"},
        {"stage 1 perfect", 1, 12, 60, 5, true, 100, "Perfect"},
        {"stage 7 perfect", 7, 4, 20, 0, true, 400, "Perfect"},
        {"stage 8 perfect", 8, 12, 60, 0, true, 1000, "Perfect"},
        {"expert stage 28 perfect", 28, 12, 60, 0, true, 1000, "Perfect"},
        {"expert stage 23 perfect", 23, 12, 60, 0, true, 200, "Perfect"},
        {"59 stars: the goal only", 3, 12, 59, 0, true, 0, "Goal"},
        {"below the goal, perfect stars", 3, 12, 60, -1, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx.Start(THREE);
        // Stage and customer count are overwritten after Start, but the goal is read from the
        // level as started.
        B().setUp.levelRecord.Stage = c.stage;
        B().tally.customersTotal = c.customers;
        const int goal = B().setUp.earningGoal;
        // Cleared so that only this end's event is compared below.
        Analytics().clear();
        // One customer still seated keeps the level going.
        B().tally.customersSeated = 1;
        EndStory(goal + c.moneyOverGoal, c.stars);
        EXPECT_TRUE(B().play.running);
        B().tally.customersSeated = 0;
        B().CheckLevelEnd();
        EXPECT_FALSE(B().play.running);
        EXPECT_EQ(B().play.levelWon, c.won);
        EXPECT_EQ(B().tally.perfectBonus, c.bonus);
        // The bonus is added to the money and also counted as power-up money. For example, stage 3
        // perfect ends at goal + 200.
        EXPECT_EQ(B().tally.money, goal + c.moneyOverGoal + c.bonus);
        EXPECT_EQ(B().tally.powerUpMoney, c.bonus);
        // A loss reports "Lose " with an empty detail.
        EXPECT_EQ(LevelEvents(), std::vector<std::string>{std::string(c.won ? "Win " : "Lose ") + c.detail});
        EXPECT_NE(App().GetDialog(1), nullptr);
        // Each case must open its own results dialog, so the previous one is removed.
        App().KillDialog(1);
    }
}

TEST_F(LevelEndTest, AStoryWinIsRecordedInTheProfileAndTheHighScores) {
    struct Case {
        const char* name;
        int level;
        int currentLevel;
        float meterCharge;
        int nextCurrent;
        bool newLevel;
        int fullMeterLevel;
    };
    // Winning at the current level advances it, marks a new level reached and calls
    // UpdateMaxLevel; an earlier level leaves current at 3. A meter charge of exactly 1.0 is kept
    // as full-meter level 10, but 0.99 leaves it at -1.
    const Case cases[] = {
        {"the newest level", BURGER, 0, 0.0f, 1, true, -1},
        {"an earlier level", BURGER, 3, 0.0f, 3, false, -1},
        {"a full tip meter carries over", COUNTER, 9, 1.0f, 10, true, 10},
        {"a meter short of full does not", COUNTER, 9, 0.99f, 10, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MervaleProfile& player = *fx.profile;
        // The id is set again after the reset, because the high-score entry is checked for 7.
        player.ResetFields();
        player.id = 7;
        player.campaigns[0].currentLevel = c.currentLevel;
        player.campaigns[0].highestLevel = c.currentLevel;
        scores.Clear();
        Calls().clear();
        fx.Start(c.level);
        // Only levels that have a tip meter take the charge.
        if (B().counter.tipMeter)
            B().counter.tipMeter->charge = c.meterCharge;
        const int n = B().tally.customersTotal;
        // Goal + 30 with four stars a customer is a win without a perfect bonus, so the best score
        // equals the money.
        EndStory(B().setUp.earningGoal + 30, 4 * n);
        ASSERT_TRUE(B().play.levelWon);
        EXPECT_EQ(player.GetLevelBestScore(c.level), B().tally.money);
        EXPECT_EQ(B().tally.levelGain, B().tally.money);
        EXPECT_FLOAT_EQ(player.GetLevelRating(c.level), ComputeStarRating(4 * n, n));
        EXPECT_EQ(player.selectedLevel, c.level + 1);
        EXPECT_EQ(player.GetCurrentLevel(), c.nextCurrent);
        EXPECT_EQ(player.ActiveCampaign().newLevelReached, c.newLevel);
        EXPECT_EQ(Called("UpdateMaxLevel " + std::to_string(c.nextCurrent) + " 1"), c.newLevel);
        EXPECT_TRUE(player.ActiveCampaign().levelWon);
        EXPECT_EQ(player.GetFullMeterLevel(), c.fullMeterLevel);
        ASSERT_FALSE(scores.campaignList.entries.empty());
        EXPECT_EQ(scores.campaignList.entries.front()->profileId, 7);
        // The campaign entry must already be written when the level ends.
        EXPECT_FALSE(scores.dirty) << "the campaign entry is saved at once";
        App().KillDialog(1);
    }
}

// A full meter at a story win starts the player's next level with its robot up and ready, in the expert campaign
// as in the story: the profile keeps the next selected level, and the expert campaign plays the selected level
// from further down the catalogue, so the catalogue index played is no match for it.
TEST_F(LevelEndTest, AFullMeterAtAWinStartsTheNextLevelOfEitherCampaignReady) {
    // Two more machine levels in each campaign at the end of the catalogue: story levels, then the first two
    // levels of the expert stages (which begin at stage 21).
    const int storyFirst = fx.parser.GetLevelCount();
    // Two story copies are appended first, so the expert pair starts two indexes later.
    const int expertFirst = storyFirst + 2;
    // Each copy of the COUNTER record gets its catalogue position as Index and a number within its
    // pair starting at 1. For a catalogue of 12, indexes 12 and 13 are story numbers 1 and 2, and
    // 14 and 15 are expert numbers 1 and 2.
    for (int stage : {1, 1, 21, 21}) {
        LevelRecord level = fx.parser.levels[COUNTER];
        level.Stage = stage;
        level.Index = fx.parser.GetLevelCount();
        level.NumberInStage = level.Index < expertFirst ? level.Index - storyFirst + 1 : level.Index - expertFirst + 1;
        fx.parser.levels.push_back(level);
    }
    // Expert stage 21 is mapped to its first catalogue index, so expert selected level 0 plays
    // expertFirst.
    fx.parser.FirstLevelOfStage[21] = expertFirst;

    struct Case {
        const char* name;
        int campaign;
        int won;    // the selected level won with a full meter; -1: none, the kept level is set instead
        int kept;   // the full-meter level kept when nothing was won
        int next;   // the selected level started next
        int played; // its catalogue index
        bool ready;
    };
    // In the story case, winning storyFirst selects and plays storyFirst + 1 with a ready robot.
    // In the expert cases, selected level 0 plays expertFirst, and the next selected level 1 plays
    // expertFirst + 1. Keeping that catalogue index as the full-meter level does not count as
    // selected level 1, so the robot is not ready and the kept value survives.
    const Case cases[] = {
        {"story: the next level starts ready", 0, storyFirst, -1, storyFirst + 1, storyFirst + 1, true},
        {"expert: the next level starts ready", 1, 0, -1, 1, expertFirst + 1, true},
        {"expert: a kept catalogue index is not the selected level", 1, -1, expertFirst + 1, 1, expertFirst + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MervaleProfile& player = *fx.profile;
        player.ResetFields();
        player.id = 7;
        player.activeCampaign = c.campaign;
        if (c.won >= 0) {
            fx.Start(c.won);
            // The won level must be the one just before the level played next.
            ASSERT_EQ(B().setUp.levelIndex, c.played - 1);
            ASSERT_TRUE(B().counter.tipMeter);
            B().counter.tipMeter->charge = 1.0f;
            const int n = B().tally.customersTotal;
            EndStory(B().setUp.earningGoal + 30, 4 * n);
            ASSERT_TRUE(B().play.levelWon);
            // The results dialog is removed so that StartLevel below begins without it.
            App().KillDialog(1);
            ASSERT_EQ(player.selectedLevel, c.next);
            EXPECT_EQ(player.GetFullMeterLevel(), c.next);
        } else {
            // The full-meter level is set directly to a catalogue index, without a win.
            player.SetFullMeterLevel(c.kept);
            player.selectedLevel = c.next;
        }

        // StartLevel plays the profile's selected level.
        B().StartLevel();
        ASSERT_EQ(B().setUp.levelIndex, c.played);
        TipMeter& meter = *B().counter.tipMeter;
        EXPECT_EQ(meter.charge >= 1.0f, c.ready);
        EXPECT_EQ(meter.robot && meter.robot->ready, c.ready);
        // A carried meter is used up; one that was not carried stays kept.
        EXPECT_EQ(player.GetFullMeterLevel(), c.ready ? -1 : c.kept);
    }
}

TEST_F(LevelEndTest, AStoryBelowTheGoalRecordsNothingAndIsPlayedAgain) {
    fx.Start(BURGER);
    MervaleProfile& player = *fx.profile;
    Analytics().clear();
    // One below the goal, and only 5 stars.
    EndStory(B().setUp.earningGoal - 1, 5);
    EXPECT_FALSE(B().play.levelWon);
    // The selected level stays 0 so the same level comes back, and no best score or result is
    // recorded.
    EXPECT_EQ(player.selectedLevel, 0);
    EXPECT_EQ(player.GetLevelBestScore(0), 0);
    EXPECT_FALSE(player.HasLevelResult());
    // The campaign list is either empty or not led by this player.
    EXPECT_TRUE(scores.campaignList.entries.empty() || scores.campaignList.entries.front()->profileId != 7);
    ASSERT_NE(App().GetDialog(1), nullptr);
    EXPECT_EQ(App().GetDialog(1)->listener, &B());
    EXPECT_EQ(fx.game.defaultCursors, 1);

    // Ok on a loss restarts the level in place: money is back to 0 and the results dialog is
    // closed.
    Press(1);
    EXPECT_TRUE(B().play.running) << "replayed in place";
    EXPECT_EQ(B().tally.money, 0);
    EXPECT_EQ(App().GetDialog(1), nullptr);
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"Lose ", "Play ", "Play "})) << "the replay reports Play twice";
}

TEST_F(LevelEndTest, AWonStoryGoesToTheMapAndClosesTheResultsNotTheMapsDialog) {
    fx.Start(BURGER);
    // The map opens its own dialog while the switch happens.
    fx.game.onScreenSwitch = [this] {
        auto* mapDialog =
            new Lumo::SimpleDialog(7, false, Lumo::UniString("Level"), Lumo::UniString(), Lumo::UniString("Play"), 3);
        App().AddDialog(7, mapDialog);
    };
    EndStory(B().setUp.earningGoal, 0);
    ASSERT_TRUE(B().play.levelWon);
    Calls().clear();
    Press(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GoToMapOrStory 1", "CloseDialog 1"}));
    EXPECT_EQ(App().GetDialog(1), nullptr);
    EXPECT_NE(App().GetDialog(7), nullptr);
    EXPECT_FALSE(B().play.running);
}

TEST_F(LevelEndTest, ANewTrophyReplacesTheResultsAndItsClosingContinuesAsOk) {
    // A trophy 40 with threshold 1 is defined, and the profile already has 5 customers served, so
    // the check when the results close awards it.
    trophies.definitionTemplate.category = 18;
    trophies.definitionTemplate.threshold = 1;
    trophies.AddTrophy(40, 0, 1, 0, 0);
    fx.profile->customersServed = 5;
    fx.Start(BURGER);
    EndStory(B().setUp.earningGoal, 5);
    ASSERT_NE(App().GetDialog(1), nullptr);
    // Awards are tested only when the results close, not when the level ends.
    EXPECT_TRUE(trophies.GetNewAwards().empty()) << "tested when the results close";
    fx.TakeSounds();
    Calls().clear();

    Press(1);
    EXPECT_EQ(App().GetDialog(1), nullptr);
    ASSERT_NE(App().GetDialog(17), nullptr);
    EXPECT_EQ(App().GetDialog(17)->listener, &B());
    // The trophy dialog's x is 200.
    EXPECT_EQ(App().GetDialog(17)->x, (800 - 400) / 2);
    EXPECT_EQ(trophies.GetNewAwards().size(), 1u);
    EXPECT_TRUE(fx.profile->HasTrophy(40));
    EXPECT_TRUE(fx.Played(SOUND_GOAL_ID));
    EXPECT_FALSE(Called("GoToMapOrStory 1")) << "the trophies come first";

    Calls().clear();
    // Closing the trophy dialog goes on as Ok on the results would: to the map, then it closes
    // itself.
    Press(17);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GoToMapOrStory 1", "CloseDialog 17"}));
    EXPECT_EQ(App().GetDialog(17), nullptr);
}

TEST_F(LevelEndTest, AGainThatReachesANewMoneyTitleOpensTheTrophyDialogWithTheScore) {
    int second = 0;
    // second is read from GetMoneyTitle for a score of 0. The case one below it crosses it with
    // this level's gain, and the case already at it does not.
    GetMoneyTitle(0, 0, &second, nullptr, nullptr, nullptr);
    ASSERT_GT(second, 0);
    struct Case {
        const char* name;
        int scoreBefore;
        bool title;
    };
    const Case cases[] = {{"one short of the next title", second - 1, true}, {"already holding it", second, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx.profile->ResetFields();
        fx.profile->campaigns[0].totalScore = c.scoreBefore;
        fx.Start(BURGER);
        EndStory(B().setUp.earningGoal + 10, 0);
        Calls().clear();
        Press(1);
        const int score = fx.profile->GetCampaignScore();
        // The title's dialog carries the campaign score after the gain.
        EXPECT_EQ(Called("NewTrophyDialog 0 " + std::to_string(score)), c.title);
        EXPECT_EQ(App().GetDialog(17) != nullptr, c.title);
        App().KillDialog(17);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Challenge and relax

TEST_F(LevelEndTest, AChallengeRoundEndsOnceTheSeatedHaveGoneAndAHeldItemIsDown) {
    fx.Start(ROUNDS);
    ASSERT_EQ(B().setUp.levelRecord.Mode, MODE_CHALLENGE);
    // With one tick left, a single check brings the challenge time to 0.
    B().timers.challengeTimeLeft = 1;
    B().tally.customersSeated = 2;
    B().CheckLevelEnd();
    EXPECT_EQ(B().timers.challengeTimeLeft, 0);
    // Two customers still seated when time is up.
    for (int i = 0; i < 50; ++i)
        B().CheckLevelEnd();
    EXPECT_TRUE(B().play.running);
    B().tally.customersSeated = 1;
    B().CheckLevelEnd();
    EXPECT_TRUE(B().play.running);
    B().tally.customersSeated = 0;
    // Up to 301 ticks to put the item down.
    B().hand.heldItem = new Item(ITEM_BOTTOMBUN);
    // A held item delays the end: 301 checks still leave the level running with endDelay at 301,
    // and the 302nd check ends it.
    for (int i = 0; i < 301; ++i)
        B().CheckLevelEnd();
    EXPECT_TRUE(B().play.running);
    EXPECT_EQ(B().timers.endDelay, 301);
    B().CheckLevelEnd();
    EXPECT_FALSE(B().play.running);
    EXPECT_TRUE(B().play.levelWon) << "no customer was lost";
    // Flag 512 is set only by the lost-customer end in the next test.
    EXPECT_FALSE(fx.profile->HasFlag(512)) << "a survived round records nothing";
    EXPECT_EQ(LevelEvents().back(), "Win Challenge Round 1");

    // The next round starts in place with a full minute.
    const int rounds = B().tally.roundCount;
    // Set only to show that Ok clears it to 0.
    B().tally.roundTicks = 4000;
    Press(1);
    EXPECT_TRUE(B().play.running);
    EXPECT_EQ(B().tally.roundCount, rounds + 1);
    EXPECT_EQ(B().timers.challengeTimeLeft, 6000);
    EXPECT_EQ(B().tally.roundTicks, 0);
    EXPECT_EQ(B().timers.endDelay, 0);
    EXPECT_EQ(LevelEvents().back(), "Play Challenge Round 2");
    EXPECT_EQ(App().GetDialog(1), nullptr);
}

TEST_F(LevelEndTest, ALostCustomerEndsTheChallengeAtOnceWithItsHighScore) {
    fx.Start(ROUNDS);
    // With 2500 ticks left and two seated, one lost customer still ends the challenge at the first
    // check.
    B().timers.challengeTimeLeft = 2500;
    B().tally.money = 2140;
    B().tally.roundCount = 3;
    B().tally.customersServed = 17;
    B().tally.customersLost = 1;
    B().tally.customersSeated = 2;
    B().CheckLevelEnd();
    EXPECT_FALSE(B().play.running);
    EXPECT_FALSE(B().play.levelWon);
    EXPECT_TRUE(fx.profile->HasFlag(512));
    EXPECT_EQ(fx.profile->challengeBest[0], 2140);
    // List 2 holds the challenge entry with its round and customer count.
    HighScoreList* list = scores.GetList(2);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->entries.empty());
    const HighScoreInfo& entry = *list->entries.front();
    EXPECT_EQ(entry.profileId, 7);
    EXPECT_EQ(entry.score, 2140);
    EXPECT_EQ(entry.round, 3);
    EXPECT_EQ(entry.customers, 17);
    // With roundCount 3, the event names round 4; the first round above reported round 1.
    EXPECT_EQ(LevelEvents().back(), "Lose Challenge Round 4");

    Calls().clear();
    Press(1);
    // Ok after a lost challenge leaves the board for mode screen 1 instead of starting a round.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GoToModeScreen 1", "CloseDialog 1"}));
    EXPECT_FALSE(B().play.running);
}

TEST_F(LevelEndTest, ARelaxRoundIsTwentyCustomersAndGoesOnUntilThePlayerStops) {
    fx.Start(CALM);
    ASSERT_EQ(B().setUp.levelRecord.Mode, MODE_RELAX);
    // 19 served with one seated keeps running; 20 served with none seated ends the round.
    B().tally.roundServed = 19;
    B().tally.customersSeated = 1;
    B().CheckLevelEnd();
    EXPECT_TRUE(B().play.running) << "the last customer is still at the counter";
    B().tally.roundServed = 20;
    B().tally.customersSeated = 0;
    B().tally.roundTicks = 4321;
    B().CheckLevelEnd();
    EXPECT_FALSE(B().play.running);
    EXPECT_TRUE(B().play.levelWon);
    EXPECT_TRUE(fx.profile->HasFlag(1024));
    // Relax sessions and play time are kept for slot 1, and the play time takes roundTicks, 4321.
    EXPECT_EQ(fx.profile->GetRelaxSessions(1), 1);
    EXPECT_EQ(fx.profile->GetRelaxPlayTime(1), 4321);
    ASSERT_FALSE(scores.relaxList.entries.empty());
    EXPECT_EQ(scores.relaxList.entries.front()->profileId, 7);
    // The relax round number is written with four digits.
    EXPECT_EQ(LevelEvents().back(), "Win Relax Round 0001");

    // Ok: the next session on the same counter, with fresh places.
    const int round = B().tally.roundCount;
    Press(1);
    EXPECT_TRUE(B().play.running);
    EXPECT_EQ(B().tally.roundCount, round + 1);
    EXPECT_EQ(B().tally.roundServed, 0);
    // The next session gets a fresh set of 3 counter places.
    EXPECT_EQ(B().counter.counterPlaces.size(), 3u);

    // The dialog closed another way: back to the relax levels.
    B().tally.roundServed = 20;
    B().CheckLevelEnd();
    ASSERT_FALSE(B().play.running);
    Calls().clear();
    // Any button other than the first leaves for mode screen 0.
    B().OnDialogClick(1, 1001);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"GoToModeScreen 0", "CloseDialog 1"}));
}

// Each new challenge or relax round gives the player the whole delay again to put down the item in the hand.
TEST_F(LevelEndTest, EveryChallengeAndRelaxRoundWaitsTheWholeEndDelayForTheHeldItem) {
    for (int level : {ROUNDS, CALM}) {
        SCOPED_TRACE(level);
        fx.Start(level);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            B().tally.customersSeated = 0;
            if (level == ROUNDS)
                B().timers.challengeTimeLeft = 0;
            else
                B().tally.roundServed = 20;
            // A fresh held item each round, so every round must again wait all 301 checks before
            // ending.
            B().hand.heldItem = new Item(ITEM_BOTTOMBUN);
            for (int i = 0; i < 301; ++i)
                B().CheckLevelEnd();
            EXPECT_TRUE(B().play.running);
            B().CheckLevelEnd();
            ASSERT_FALSE(B().play.running);
            const int rounds = B().tally.roundCount;
            Press(1);
            ASSERT_TRUE(B().play.running) << "the next round";
            EXPECT_EQ(B().tally.roundCount, rounds + 1);
            // Ok clears endDelay, so no round inherits the previous round's wait.
            EXPECT_EQ(B().timers.endDelay, 0);
        }
    }
}

TEST_F(LevelEndTest, WithoutAPlayerNothingIsRecordedButTheLevelStillEnds) {
    // Without a player the board plays the catalogue's first level; the end of each mode is tried on it.
    fx.game.profile = nullptr;
    for (int mode : {MODE_STORY, MODE_CHALLENGE, MODE_RELAX}) {
        SCOPED_TRACE(mode);
        scores.Clear();
        fx.Start(BURGER);
        ASSERT_EQ(B().services.profile, nullptr);
        B().setUp.levelRecord.Mode = mode;
        // The level slot is what the relax end would record against if there were a player.
        B().setUp.levelSlot = 1;
        B().tally.customersServed = B().tally.customersTotal;
        // Each mode's end condition is met: the challenge needs a lost customer, relax needs 20
        // served, and the story needs everyone served with money at the goal.
        B().tally.customersLost = mode == MODE_CHALLENGE ? 1 : 0;
        B().tally.roundServed = 20;
        B().tally.money = B().setUp.earningGoal;
        B().CheckLevelEnd();
        EXPECT_FALSE(B().play.running);
        EXPECT_NE(App().GetDialog(1), nullptr);
        // Every high-score list stays empty without a player.
        for (int list = 0; list < HighScoreMgr::kListCount; ++list)
            EXPECT_TRUE(scores.GetList(list)->entries.empty()) << list;
        App().KillDialog(1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Introductions and messages

TEST_F(LevelEndTest, TheCustomerIntroductionShowsOnlyOnTheNewestStoryLevel) {
    struct Case {
        const char* name;
        int type;
        int campaign;
        int currentLevel;
        bool force;
        bool shown;
    };
    // The intro is shown for type 3 in campaign 0 when the selected level equals the current
    // level. It is not shown for type -1, for type 15, for an earlier level (current level 2), or
    // in campaign 1. Type 14 is shown when forced.
    const Case cases[] = {
        {"newest level", 3, 0, 0, false, true},      {"no introduction named", -1, 0, 0, false, false},
        {"an earlier level", 3, 0, 2, false, false}, {"expert campaign", 3, 1, 0, false, false},
        {"type above 14", 15, 0, 0, false, false},   {"forced", 14, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx.Start(BURGER);
        fx.profile->activeCampaign = c.campaign;
        fx.profile->selectedLevel = 0;
        fx.profile->ActiveCampaign().currentLevel = c.currentLevel;
        B().setUp.levelRecord.CustomerIntro = c.type;
        B().MaybeShowCustomerIntro(c.force);
        Lumo::Dialog* intro = App().GetDialog(14);
        EXPECT_EQ(intro != nullptr, c.shown);
        if (intro != nullptr) {
            EXPECT_EQ(intro->x, 200);
            EXPECT_EQ(static_cast<Lumo::SimpleDialog*>(intro)->slideTarget, 80) << "slides in from the top";
            EXPECT_EQ(intro->listener, &B());
            // Any button closes it and gives the board the focus.
            Press(14);
            EXPECT_EQ(App().GetDialog(14), nullptr);
            EXPECT_EQ(App().mWidgetManager->focusWidget, &B());
        }
        // The campaign and current level are restored so the next case's Start is unaffected.
        fx.profile->activeCampaign = 0;
        fx.profile->ActiveCampaign().currentLevel = 0;
    }
}

TEST_F(LevelEndTest, ChallengeAndRelaxLevelsStartWithTheirIntroduction) {
    for (int level : {ROUNDS, CALM}) {
        Calls().clear();
        fx.Start(level);
        EXPECT_TRUE(Called("NewModeIntroDialog 0"));
        Lumo::Dialog* intro = App().GetDialog(13);
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->x, 200);
        EXPECT_EQ(static_cast<Lumo::SimpleDialog*>(intro)->slideTarget, 20) << "(600 - 200) / 2 held to 0..20";
        Press(13);
    }
}

TEST_F(LevelEndTest, AnInterruptionBetweenChallengeRoundsSavesTheChallengeAndPlayRemovesIt) {
    TestUtil::TempDir storage;
    // Storage is moved to a temporary folder so the challenge save lands there; the old folder is
    // restored at the end.
    const std::string oldStorage = Lumo::GetAppStorageFolder();
    Lumo::SetAppStorageFolder(storage.Path() + "/");
    // The global flag starts clear, so the save below is what sets it.
    ChallengeSavePending = false;
    Lumo::AppEventData data;
    const std::string file = Board::GetChallengeSavePath();

    // During a round the pause menu reopens later; nothing is saved.
    fx.Start(ROUNDS);
    // Message 1 during a round only asks for the pause menu to reopen.
    B().AppMessage(1, data);
    EXPECT_TRUE(B().play.reopenPauseMenu);
    EXPECT_FALSE(Lumo::PathExists(file));

    // Between rounds the challenge is saved.
    B().timers.challengeTimeLeft = 0;
    // Time 0 with nobody seated ends the round won.
    B().CheckLevelEnd();
    ASSERT_TRUE(B().play.levelWon);
    B().play.reopenPauseMenu = false;
    B().AppMessage(1, data);
    EXPECT_TRUE(B().play.reopenPauseMenu);
    EXPECT_TRUE(Lumo::PathExists(file));
    EXPECT_TRUE(ChallengeSavePending);
    Calls().clear();
    // Reopening opens options dialog 0 and clears the request.
    B().ReturnToPauseMenu();
    EXPECT_EQ(Calls(), std::vector<std::string>{"OpenOptionsDialog 0"});
    EXPECT_FALSE(B().play.reopenPauseMenu);

    // The next round's first tick of play removes it.
    Press(1);
    // Ok starts the next round, and its first end check deletes the save and clears the flag.
    B().CheckLevelEnd();
    EXPECT_FALSE(Lumo::PathExists(file));
    EXPECT_FALSE(ChallengeSavePending);

    // A story level only reopens the pause menu; relax does nothing.
    fx.Start(BURGER);
    B().play.reopenPauseMenu = false;
    B().AppMessage(1, data);
    EXPECT_TRUE(B().play.reopenPauseMenu);
    // In relax, message 1 sets nothing.
    fx.Start(CALM);
    B().play.reopenPauseMenu = false;
    B().AppMessage(1, data);
    EXPECT_FALSE(B().play.reopenPauseMenu);
    EXPECT_FALSE(Lumo::PathExists(file));
    Lumo::SetAppStorageFolder(oldStorage);
}

} // namespace
