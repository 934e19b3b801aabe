// The game's player data: its operations, and its layout in the player file by version, checked against the
// writer of PlayerFileBytes.h built from the file table.
#include "game/data/PlayerProgress.h"

#include "../GameTestSupport.h"
#include "PlayerFileBytes.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/KivException.h"
#include "game/model/SandwichItem.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace Mervale;

namespace {

using GameTest::TestProgress;
using PlayerFileTesting::ExpectSameSavedFields;
using PlayerFileTesting::FileBytes;
using PlayerFileTesting::FillDistinct;
using PlayerFileTesting::ReferenceFile;

// Serialises p as it would be saved at the given version (22 by default). The same SyncFields call
// serves both writing and reading, depending on how the sync was opened. FlushBits runs before the
// writer's bytes are copied so that pending bits are included, and the copy holds exactly
// GetLength bytes.
std::vector<uint8_t> Write(PlayerProgress& p, int version = 22) {
    Lumo::DataSync sync;
    sync.OpenWrite(1024);
    sync.SetVersion(version);
    p.SyncFields(sync);
    sync.FlushBits();
    const Lumo::DataWriter* w = sync.GetWriter();
    return std::vector<uint8_t>(w->GetData(), w->GetData() + w->GetLength());
}

// The version is set before SyncFields so that the fields read follow that version's layout; the
// tests below read one set of bytes under different versions and get different fields.
void Read(PlayerProgress& p, const std::vector<uint8_t>& bytes, int version) {
    Lumo::DataSync sync;
    sync.OpenRead(bytes);
    sync.SetVersion(version);
    p.SyncFields(sync);
}

// Writes at version 22, compares the bytes one for one with the table's reference file, then reads
// them back. The digest is cleared first, so seeing it true after the read shows the read set it.
TEST(PlayerProgressFileTest, VersionTwentyTwoIsWrittenAsTheTableSaysAndReadBackEqual) {
    TestProgress saved;
    FillDistinct(saved);
    // The full-meter levels come back as 16-bit words: compare with what the file can hold.
    std::vector<uint8_t> bytes = Write(saved);
    EXPECT_EQ(bytes, ReferenceFile(saved, 22));
    TestProgress loaded;
    loaded.digest = false;
    Read(loaded, bytes, 22);
    EXPECT_TRUE(loaded.digest);
    // The expert campaign's full-meter level comes back as 65535, so the saved copy is given that
    // value before the whole-field comparison. Campaign 0's 7 fits and survives unchanged.
    saved.campaigns[1].fullMeterLevel = 65535;
    ExpectSameSavedFields(saved, loaded);
    EXPECT_EQ(loaded.campaigns[0].fullMeterLevel, 7);
    EXPECT_EQ(loaded.campaigns[1].fullMeterLevel, 65535);
    // A default full-meter level of -1 matches no level after the round trip.
    EXPECT_NE(loaded.GetFullMeterLevel(), -1);
}

// Both counters are kept in a single byte: 300 is 256 + 44, so it comes back as 44, and 257 comes
// back as 1.
TEST(PlayerProgressFileTest, OneByteHintCountersKeepTheirLowByte) {
    TestProgress saved;
    saved.tipMeterHintCount = 300;
    saved.trashHintCount = 257;
    TestProgress loaded;
    Read(loaded, Write(saved), 22);
    EXPECT_EQ(loaded.tipMeterHintCount, 44);
    EXPECT_EQ(loaded.trashHintCount, 1);
}

TEST(PlayerProgressFileTest, OlderVersionsReadTheirRowsAndMendTheNoticeFlags) {
    struct Case {
        int version;
        bool firstNotice;
        bool secondNotice;
        bool hasTrophies;
        bool hasStatistics;
        bool hasExpert;
    };
    // Which rows each version carries: trophies from 14, statistics (customers served and flags)
    // from 16, and the expert campaign from 18. The auto-serve hint count (version 20) and shared
    // trophies (version 21) are checked by version number in the loop.
    const Case cases[] = {
        {12, false, false, false, false, false},
        // Before 17 the notice flags follow the story: highest level 12 > 9, and the story is complete.
        {13, true, true, false, false, false},
        {14, true, true, true, false, false},
        {16, true, true, true, true, false},
        // 17 and 18 keep the first flag as stored; the second still follows the story.
        {17, false, true, true, true, false},
        {18, false, true, true, true, true},
        {20, false, false, true, true, true},
        {21, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TestProgress saved;
        FillDistinct(saved);
        // Both notice flags are stored false, so any true read back comes from the mending, not
        // from the file.
        saved.firstNoticeShown = false;
        saved.secondNoticeShown = false;
        TestProgress loaded;
        // Set away from what the read should give, so the checks afterwards show the read itself
        // set the digest and reset the option.
        loaded.digest = false;
        loaded.optionCheckbox8 = true;
        Read(loaded, ReferenceFile(saved, c.version), c.version);
        // Every file read needs its signature, whatever version it claims.
        EXPECT_TRUE(loaded.digest);
        EXPECT_EQ(loaded.campaigns[0].levelScores, saved.campaigns[0].levelScores);
        EXPECT_EQ(loaded.relaxSessions[7], saved.relaxSessions[7]);
        EXPECT_EQ(loaded.itemChoices, saved.itemChoices);
        EXPECT_EQ(loaded.firstNoticeShown, c.firstNotice);
        EXPECT_EQ(loaded.secondNoticeShown, c.secondNotice);
        // Reading a version of 20 or less starts from the defaults.
        EXPECT_FALSE(loaded.optionCheckbox8);
        EXPECT_EQ(loaded.trophiesEarned.empty(), !c.hasTrophies);
        // 777, 0x5A5 and 55 are the values FillDistinct stores; a version without that row leaves
        // the reset value 0.
        EXPECT_EQ(loaded.customersServed, c.hasStatistics ? 777 : 0);
        EXPECT_EQ(loaded.flags, c.hasStatistics ? 0x5A5 : 0);
        EXPECT_EQ(loaded.campaigns[1].highestLevel, c.hasExpert ? 55 : 0);
        // From version 20 the file's 42 is read; older files leave the default of 100.
        EXPECT_EQ(loaded.autoServeHintCount, c.version >= 20 ? 42 : 100);
        EXPECT_EQ(loaded.trophiesShared.empty(), c.version < 21);
    }
}

// Version 11 reads none of the game's fields, even with four bytes present and no exception
// thrown. The customer count preset to 5 still returns to 0, so the read starts from the defaults.
TEST(PlayerProgressFileTest, AVersionBelowTwelveReadsNothingOfTheGame) {
    TestProgress loaded;
    loaded.customersServed = 5;
    Read(loaded, {1, 2, 3, 4}, 11);
    EXPECT_EQ(loaded.customersServed, 0);
    EXPECT_EQ(loaded.campaigns[0].highestLevel, 0);
}

// Every prefix shorter than the full file must throw, including the empty one at cut 0. After the
// throw the caller resets the fields, and the checks show this leaves no partly read level or item
// choices behind.
TEST(PlayerProgressFileTest, ACutFileThrowsAtEveryOffsetAndDefaultsAfterward) {
    TestProgress saved;
    FillDistinct(saved);
    std::vector<uint8_t> bytes = Write(saved);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // The cast turns the size_t count into the signed offset that iterator arithmetic takes.
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        TestProgress loaded;
        bool threw = false;
        try {
            Read(loaded, part, 22);
        } catch (const Lumo::KivException&) {
            threw = true;
            loaded.ResetFields();
        }
        EXPECT_TRUE(threw) << cut;
        EXPECT_EQ(loaded.campaigns[0].highestLevel, 0) << cut;
        EXPECT_TRUE(loaded.itemChoices.empty()) << cut;
    }
}

// A version-12 file built by hand: fixed fields of zeros, then a list count of 51 followed by 51
// entries, with no mark written before the count. The read must throw instead of taking the
// entries.
TEST(PlayerProgressFileTest, AListCountWithoutItsMarkIsRefused) {
    FileBytes f;
    for (int i = 0; i < 4 + 40; ++i)
        f.Long(0);
    f.Byte(0);
    f.Byte(0);
    f.Short(0);
    f.Long(51);
    for (int i = 0; i < 51; ++i)
        f.Byte(1);
    TestProgress loaded;
    EXPECT_THROW(Read(loaded, f.bytes, 12), Lumo::KivException);
}

// Twelve scored levels (10, 20, … 120) with the current level at 12, then a rewind to level 0.
// Only level 0's score of 10 is kept, the total is recomputed as 10, the full-meter level is
// cleared to -1 and the highest level stays 12.
TEST(PlayerProgressTest, RewindingToTheFirstLevelCountsARestart) {
    TestProgress p;
    for (int i = 0; i < 12; ++i)
        p.SetLevelBestScore(i, 10 * (i + 1));
    p.SetCurrentLevel(12);
    p.campaigns[0].fullMeterLevel = 4;
    p.campaigns[0].RewindTo(0);
    EXPECT_EQ(p.campaigns[0].restartCount, 1);
    EXPECT_EQ(p.campaigns[0].levelScores, std::vector<int32_t>{10});
    EXPECT_EQ(p.campaigns[0].levelRatings.size(), 1u);
    EXPECT_EQ(p.campaigns[0].totalScore, 10);
    EXPECT_EQ(p.campaigns[0].fullMeterLevel, -1);
    EXPECT_EQ(p.campaigns[0].highestLevel, 12);
    // A second rewind to level 0 does not count another restart.
    p.campaigns[0].RewindTo(0);
    EXPECT_EQ(p.campaigns[0].restartCount, 1);
    // Rewinding forward to 85 grows the score list to 86 entries (levels 0 through 85) and marks
    // the campaign complete.
    p.campaigns[0].RewindTo(85);
    EXPECT_TRUE(p.campaigns[0].completed);
    EXPECT_EQ(p.campaigns[0].levelScores.size(), 86u);
}

// A choice at level 5 grows the choice list to six slots. Rewinding to the selected level 2 makes
// 2 current, cuts the list to levels 0 through 2 and asks for a save.
TEST(PlayerProgressTest, RewindingToTheSelectedLevelIsProgressToSave) {
    TestProgress p;
    p.SetItemChoice(36, 5);
    p.SetCurrentLevel(6);
    p.needsSave = false;
    p.selectedLevel = 2;
    p.RewindToSelectedLevel();
    EXPECT_TRUE(p.needsSave);
    EXPECT_EQ(p.GetCurrentLevel(), 2);
    EXPECT_EQ(p.itemChoices.size(), 3u);
}

// SetLevelBestScore returns the gain over the old best: 50 from nothing, 0 for a lower 40, and 20
// when 70 replaces 50. Out-of-range levels read as 0.
TEST(PlayerProgressTest, ScoresRatingsAndTheirSums) {
    TestProgress p;
    EXPECT_EQ(p.SetLevelBestScore(3, 50), 50);
    EXPECT_TRUE(p.needsSave);
    EXPECT_EQ(p.SetLevelBestScore(3, 40), 0);
    EXPECT_EQ(p.SetLevelBestScore(3, 70), 20);
    EXPECT_EQ(p.GetCampaignScore(), 70);
    EXPECT_EQ(p.GetLevelBestScore(3), 70);
    EXPECT_EQ(p.GetLevelBestScore(2), 0);
    EXPECT_EQ(p.GetLevelBestScore(-1), 0);
    EXPECT_EQ(p.GetLevelBestScore(4), 0);
    // SumBestScores(n) includes level n itself: level 3's 70 counts for n = 3 but not for n = 2.
    EXPECT_EQ(p.SumBestScores(2), 0);
    EXPECT_EQ(p.SumBestScores(3), 70);
    EXPECT_EQ(p.SumBestScores(-1), 0);
    p.needsSave = false;
    // SetLevelRating never asks for a save. SetLevelRatingMax asks only when it raises the stored
    // rating: 2.0 under 2.5 does not, 4.0 does.
    p.SetLevelRating(1, 2.5f);
    EXPECT_FALSE(p.needsSave);
    p.SetLevelRatingMax(1, 2.0f);
    EXPECT_FALSE(p.needsSave);
    p.SetLevelRatingMax(1, 4.0f);
    EXPECT_TRUE(p.needsSave);
    EXPECT_FLOAT_EQ(p.GetLevelRating(1), 4.0f);
    EXPECT_FLOAT_EQ(p.GetCampaignAverageRating(), 2.0f);
    // Scores and ratings belong to the active campaign; the expert campaign has none of the
    // story's.
    p.activeCampaign = 1;
    EXPECT_EQ(p.GetLevelBestScore(3), 0);
    EXPECT_FLOAT_EQ(p.GetCampaignAverageRating(), 0.0f);
}

// Indexes 0 through 999 are accepted. Each setter, the rewinds and the item choice ignore -5,
// 2000000000 and 1000, so no list grows.
TEST(PlayerProgressTest, DamagedLevelNumbersNeverReachTheLists) {
    // A signed file can still hold any current level; the per-level setters ignore what no list may hold.
    for (int level : {-5, 2000000000, 1000}) {
        SCOPED_TRACE(level);
        TestProgress p;
        p.campaigns[0].currentLevel = level;
        p.selectedLevel = level;
        EXPECT_EQ(p.SetLevelBestScore(p.GetCurrentLevel(), 500), 0);
        p.SetLevelRatingMax(p.GetCurrentLevel(), 3.0f);
        p.SetLevelRating(p.GetCurrentLevel(), 3.0f);
        p.SetItemChoice(36, p.GetCurrentLevel());
        p.RewindToSelectedLevel();
        p.campaigns[0].RewindTo(level);
        EXPECT_TRUE(p.campaigns[0].levelScores.empty());
        EXPECT_TRUE(p.campaigns[0].levelRatings.empty());
        EXPECT_TRUE(p.itemChoices.empty());
        EXPECT_EQ(p.GetLevelBestScore(level), 0);
        EXPECT_EQ(p.GetItemChoice(level), -1);
    }
    TestProgress p;
    // 999 is the highest index accepted, and it grows the score list to 1000 entries.
    p.SetLevelBestScore(999, 1);
    EXPECT_EQ(p.campaigns[0].levelScores.size(), 1000u);
}

// Two scores of 2000000000 would overflow a 32-bit sum. The level sum, the total recomputed by a
// rewind, the challenge total and the grand total all stop at INT32_MAX instead.
TEST(PlayerProgressTest, TotalsAreHeldWithinTheIntRange) {
    TestProgress p;
    p.campaigns[0].levelScores = {2000000000, 2000000000};
    EXPECT_EQ(p.SumBestScores(5), INT32_MAX);
    p.campaigns[0].RewindTo(1);
    EXPECT_EQ(p.campaigns[0].totalScore, INT32_MAX);
    p.challengeBest[0] = 2000000000;
    p.challengeBest[1] = 2000000000;
    EXPECT_EQ(p.GetChallengeBestTotal(), INT32_MAX);
    EXPECT_EQ(p.GetGrandTotalScore(), INT32_MAX);
}

TEST(PlayerProgressTest, ChallengeAndRelaxResultsByLevelNumber) {
    TestProgress p;
    // A score equal to the best still counts as a best; a lower one does not, and levels 0 and 9
    // are refused.
    EXPECT_TRUE(p.SetChallengeBest(3, 400));
    EXPECT_TRUE(p.SetChallengeBest(3, 400));
    EXPECT_FALSE(p.SetChallengeBest(3, 399));
    EXPECT_FALSE(p.SetChallengeBest(0, 400));
    EXPECT_FALSE(p.SetChallengeBest(9, 400));
    // Relax money stops at zero: 200 minus 500 gives 0, not -300.
    p.AddRelaxMoney(3, 200);
    p.AddRelaxMoney(3, -500);
    EXPECT_EQ(p.GetRelaxMoney(3), 0);
    // Each session adds one to the count and its time to the play time: 600 + 50 = 650.
    p.AddRelaxSession(2, 600);
    p.AddRelaxSession(2, 50);
    p.AddRelaxCustomerServed(2);
    EXPECT_EQ(p.GetRelaxSessions(2), 2);
    EXPECT_EQ(p.GetRelaxPlayTime(2), 650);
    EXPECT_EQ(p.GetRelaxCustomersServed(2), 1);
    EXPECT_EQ(p.GetRelaxSessions(9), 0);
    EXPECT_EQ(p.GetTotalRelaxPlayTime(), 650);
    EXPECT_EQ(p.GetChallengeBestTotal(), 400);
}

// Story levels count up to 80 (90 gives 80). Expert levels are added on top without that cap, so
// 80 + 90 gives 160.
TEST(PlayerProgressTest, OverallMaxLevelAcrossCampaigns) {
    struct Case {
        int story;
        int expert;
        int result;
    };
    for (Case c :
         {Case{0, 0, 0}, Case{12, 0, 12}, Case{80, 0, 80}, Case{90, 0, 80}, Case{80, 5, 85}, Case{80, 90, 160}}) {
        TestProgress p;
        p.campaigns[0].highestLevel = c.story;
        p.campaigns[1].highestLevel = c.expert;
        EXPECT_EQ(p.GetOverallMaxLevel(), c.result) << c.story << ", " << c.expert;
    }
}

// Setting a choice at level 3 fills levels 0 to 2 with 0. Indexes beyond the list or below 0 read
// as -1.
TEST(PlayerProgressTest, ItemChoicesGrowWithZeros) {
    TestProgress p;
    EXPECT_EQ(p.GetItemChoice(-1), -1);
    p.SetItemChoice(5, 3);
    EXPECT_EQ(p.GetItemChoice(0), 0);
    EXPECT_EQ(p.GetItemChoice(2), 0);
    EXPECT_EQ(p.GetItemChoice(3), 5);
    EXPECT_EQ(p.GetItemChoice(4), -1);
    EXPECT_TRUE(p.needsSave);
}

// Awarding and sharing a trophy return false for a repeat. Revoking a trophy that is not held, or
// setting flags to the value they already have, does not ask for a save.
TEST(PlayerProgressTest, TrophiesFlagsAndServices) {
    TestProgress p;
    EXPECT_TRUE(p.AwardTrophy(40));
    EXPECT_FALSE(p.AwardTrophy(40));
    EXPECT_TRUE(p.HasTrophy(40));
    EXPECT_FALSE(p.HasTrophy(41));
    EXPECT_FALSE(p.HasTrophy(-1));
    p.needsSave = false;
    p.RevokeTrophy(41);
    EXPECT_FALSE(p.needsSave);
    p.RevokeTrophy(40);
    EXPECT_TRUE(p.needsSave);
    EXPECT_TRUE(p.MarkTrophyShared(2));
    EXPECT_FALSE(p.MarkTrophyShared(2));
    EXPECT_TRUE(p.IsTrophyShared(2));
    p.needsSave = false;
    p.SetFlags(4);
    EXPECT_TRUE(p.needsSave);
    p.needsSave = false;
    p.SetFlags(4);
    EXPECT_FALSE(p.needsSave);
    EXPECT_TRUE(p.HasFlag(6));
    EXPECT_FALSE(p.HasFlag(2));
    // Picture id 232 (218 + 14) without the flag and type 14 with it count for the same customer
    // type, so type 14 has 2 while type 15 keeps its own count.
    p.AddTopService(218 + 14, false);
    p.AddTopService(14, true);
    p.AddTopService(15, true);
    EXPECT_EQ(p.GetTopServiceCount(14, true), 2);
    EXPECT_EQ(p.GetTopServiceCount(232, false), 2);
    EXPECT_EQ(p.GetTopServiceCount(-3, true), 0);
    // A picture id far below the customers' names no type (and does not wrap round to one).
    p.AddTopService(INT_MIN, false);
    EXPECT_EQ(p.GetTopServiceCount(INT_MIN, false), 0);
}

// Without the full reset, current progress, scores, choices, shared trophies and the auto-serve
// hint count (back to 100) are cleared. The highest level, completion, earned trophies,
// statistics, restart count and notice flag stay.
TEST(PlayerProgressTest, ResettingProgressKeepsTrophiesAndStatistics) {
    TestProgress p;
    FillDistinct(p);
    p.ResetProgress(false);
    EXPECT_EQ(p.campaigns[0].currentLevel, 0);
    EXPECT_EQ(p.campaigns[0].highestLevel, 12);
    EXPECT_TRUE(p.campaigns[0].completed);
    EXPECT_TRUE(p.campaigns[0].levelScores.empty());
    EXPECT_EQ(p.campaigns[1].totalScore, 0);
    EXPECT_TRUE(p.itemChoices.empty());
    EXPECT_TRUE(p.trophiesShared.empty());
    EXPECT_FALSE(p.trophiesEarned.empty());
    EXPECT_EQ(p.autoServeHintCount, 100);
    EXPECT_EQ(p.customersServed, 777);
    EXPECT_EQ(p.campaigns[0].restartCount, 3);
    EXPECT_TRUE(p.firstNoticeShown);
    // The full reset also clears the highest level, completion and the notice flag.
    p.ResetProgress(true);
    EXPECT_EQ(p.campaigns[0].highestLevel, 0);
    EXPECT_FALSE(p.campaigns[0].completed);
    EXPECT_FALSE(p.firstNoticeShown);
}

// A served item counts its own type, and each flair counts as an item type of its own: the cherry
// and the sprinkles each add one.
TEST(PlayerProgressTest, ServedItemsCountTheirFlairsAndParts) {
    TestProgress p;
    Lumo::RefCountPtr<Item> sundae(new Item(ITEM_LARGEVANILLASUNDAE));
    sundae->AddFlair(FLAIR_CHERRY);
    sundae->AddFlair(FLAIR_SPRINKLES);
    p.CountServedItem(*sundae);
    EXPECT_TRUE(p.needsSave);
    Lumo::RefCountPtr<Item> fudge(new Item(ITEM_LARGEVANILLASUNDAE));
    fudge->AddFlair(FLAIR_HOTFUDGE);
    p.CountServedItem(*fudge);
    EXPECT_EQ(p.servedCounts[ITEM_LARGEVANILLASUNDAE], 2);
    EXPECT_EQ(p.servedCounts[ITEM_CHERRY], 1);
    EXPECT_EQ(p.servedCounts[ITEM_SPRINKLES], 1);

    GameTest::ScopedCoords coords;
    coords.items[ITEM_BEEFPATTY].layer = 10;
    coords.items[ITEM_TOPBUN].layer = 2000;
    Lumo::RefCountPtr<SandwichItem> burger(new SandwichItem());
    for (int type : {ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_TOPBUN}) {
        Lumo::RefCountPtr<Item> part(new Item(type));
        ASSERT_TRUE(burger->AddPart(part.Get(), false));
    }
    // A sandwich counts as ITEM_SANDWICH and also counts each of its parts; serving it twice gives
    // 2 for every one of them.
    p.CountServedItem(*burger);
    p.CountServedItem(*burger);
    for (int type : {ITEM_SANDWICH, ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_TOPBUN})
        EXPECT_EQ(p.servedCounts[type], 2) << type;
}

TEST(PlayerProgressTest, LevelResultsAndTheFullMeterAskForASaveOnlyWhenSavedDataChanges) {
    TestProgress p;
    // Setting or clearing the won flag never asks for a save. Clearing after SetNewLevelReached
    // does, though setting it did not.
    p.SetLevelWon(true);
    EXPECT_TRUE(p.HasLevelResult());
    p.ClearLevelResultFlags();
    EXPECT_FALSE(p.HasLevelResult());
    EXPECT_FALSE(p.needsSave);
    p.SetNewLevelReached(true);
    EXPECT_FALSE(p.needsSave);
    p.ClearLevelResultFlags();
    EXPECT_FALSE(p.HasLevelResult());
    EXPECT_TRUE(p.needsSave);

    p.needsSave = false;
    // The full-meter level already is -1, so setting -1 does not ask for a save; 6 does.
    p.SetFullMeterLevel(-1);
    EXPECT_FALSE(p.needsSave);
    p.SetFullMeterLevel(6);
    EXPECT_TRUE(p.needsSave);
    EXPECT_EQ(p.GetFullMeterLevel(), 6);
    // Each campaign keeps its own.
    p.activeCampaign = 1;
    EXPECT_EQ(p.GetFullMeterLevel(), -1);
}

// Each campaign remembers its own selected level: restoring gives 80 in campaign 1 and 12 in
// campaign 0.
TEST(PlayerProgressTest, TheRememberedLevelIsKeptPerCampaignWithinTheMap) {
    TestProgress p;
    p.selectedLevel = 12;
    p.RememberSelectedLevel();
    p.activeCampaign = 1;
    p.selectedLevel = 80;
    p.RememberSelectedLevel();
    p.RestoreSelectedLevel();
    EXPECT_EQ(p.selectedLevel, 80);
    p.activeCampaign = 0;
    p.selectedLevel = -1;
    p.RestoreSelectedLevel();
    EXPECT_EQ(p.selectedLevel, 12);
}

} // namespace
