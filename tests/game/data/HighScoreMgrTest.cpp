// The high-score tables through a real "highscores.dat" in a temporary user-data folder: the defaults, the file
// as its table describes it, inserting and submitting results, new names, damaged and cut files, and failed
// writes.
#include "game/data/HighScoreMgr.h"

#include "FileSizeLimit.h"
#include "RecordingApp.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "base/FileUtils.h"
#include "base/RefCount.h"
#include "game/data/MervaleProfile.h"
#include "widget/Profile.h"
#include "widget/ProfileMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Mervale;
using TestUtil::ReadFileBytes;
using TestUtil::WriteFileBytes;

namespace {

using Bytes = std::vector<unsigned char>;

// A file written by hand from the file's table: little-endian numbers, 8-bit texts with a 16-bit length.
class ScoreFileBytes {
public:
    // Writes the number low byte first through an unsigned cast, so 6 becomes 06 00 00 00 and -1
    // becomes FF FF FF FF, the form the file uses for every count, reference and value.
    ScoreFileBytes& Int(int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i)));
        return *this;
    }
    ScoreFileBytes& Byte(int value) {
        bytes.push_back(static_cast<unsigned char>(value));
        return *this;
    }
    // Copies the float's bit pattern into an integer and writes it with Int, so the float lands
    // little-endian as raw bits; memcpy reads the bits without a pointer cast.
    ScoreFileBytes& Float(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return Int(static_cast<int32_t>(bits));
    }
    ScoreFileBytes& Text(const std::string& text) {
        // The length goes out as two bytes, low then high, before the text's bytes: "Ann" becomes
        // 03 00 'A' 'n' 'n'.
        Byte(static_cast<int>(text.size() & 0xFF)).Byte(static_cast<int>(text.size() >> 8));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    ScoreFileBytes& Tag() {
        bytes.insert(bytes.end(), {'T', 'C', 'E', 'V'});
        return *this;
    }
    // A list count, tagged above 50.
    ScoreFileBytes& Count(int32_t count) {
        // Only counts above 50 carry the tag: Count(60) gives 3C 00 00 00 then "TCEV", while
        // Count(50) is the four bytes alone; the damaged-file cases show that 51 entries without
        // the tag do not read.
        Int(count);
        return count > 50 ? Tag() : *this;
    }
    // An entry's record as the table writes it: a value is present when it is not -1.
    ScoreFileBytes& Record(const HighScoreInfo& e) {
        // Bits 0 to 4 mark profileId, restartCount, customers, playTime and round in this order,
        // bit 5 the rating and bit 6 expert; an entry with only round 3 and rating 0 gives 16 | 32
        // = 48.
        const int values[] = {e.profileId, e.restartCount, e.customers, e.playTime, e.round};
        int bits = 0;
        for (int i = 0; i < 5; ++i)
            if (values[i] != -1)
                bits |= 1 << i;
        // Only exactly -1 counts as absent, so a rating of 0.0 is written like any other.
        if (e.rating != -1.0f)
            bits |= 1 << 5;
        if (e.expert)
            bits |= 1 << 6;
        // Flags byte, name and score always come first; then each present value in bit order, and
        // the rating last. Expert has no value of its own, only its bit.
        Byte(bits).Text(e.name.ToUtf8()).Int(e.score);
        for (int value : values)
            if (value != -1)
                Int(value);
        if (e.rating != -1.0f)
            Float(e.rating);
        return *this;
    }
    // A new entry: reference -1 and its record.
    ScoreFileBytes& Entry(const HighScoreInfo& e) { return Int(-1).Record(e); }
    // Every field but score and name keeps the value HighScoreInfo starts with, so the record
    // holds only those that differ from -1.
    ScoreFileBytes& Entry(int score, const std::string& name) {
        HighScoreInfo e;
        e.score = score;
        e.name = Lumo::UniString(name);
        return Entry(e);
    }
    // n empty lists.
    ScoreFileBytes& EmptyLists(int n) {
        // An empty list is only its count of 0, which needs no tag.
        for (int i = 0; i < n; ++i)
            Int(0);
        return *this;
    }

    Bytes bytes;
};

// The ten lists of a manager.
std::vector<HighScoreList*> Lists(HighScoreMgr& m) {
    // The lists in GetList order, which is also their order in the file: the campaign first, then
    // relax, then the eight challenge lists, as the first test's hand-built file shows.
    std::vector<HighScoreList*> lists;
    for (int i = 0; i < HighScoreMgr::kListCount; ++i)
        lists.push_back(m.GetList(i));
    return lists;
}

std::vector<int> Scores(const HighScoreList& list) {
    std::vector<int> scores;
    for (const auto& e : list.entries)
        scores.push_back(e->score);
    return scores;
}

// isNew is left out because it is never stored, so a reread entry never has it.
void ExpectSameEntry(const HighScoreInfo& a, const HighScoreInfo& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.profileId, b.profileId);
    EXPECT_EQ(a.restartCount, b.restartCount);
    EXPECT_EQ(a.customers, b.customers);
    EXPECT_EQ(a.playTime, b.playTime);
    EXPECT_EQ(a.round, b.round);
    EXPECT_EQ(a.rating, b.rating);
    EXPECT_EQ(a.expert, b.expert);
}

void ExpectSameLists(HighScoreMgr& a, HighScoreMgr& b) {
    for (int i = 0; i < HighScoreMgr::kListCount; ++i) {
        // SCOPED_TRACE labels each failure with the list's index; an ASSERT failure on the sizes
        // returns from this helper and skips the later lists.
        SCOPED_TRACE(i);
        const HighScoreList& la = *a.GetList(i);
        const HighScoreList& lb = *b.GetList(i);
        ASSERT_EQ(la.entries.size(), lb.entries.size());
        for (size_t k = 0; k < la.entries.size(); ++k)
            ExpectSameEntry(*la.entries[k], *lb.entries[k]);
    }
}

// What Load gives when the file brought nothing: every list its ten defaults.
void ExpectDefaults(HighScoreMgr& m) {
    // A default list holds exactly these ten scores, in falling order.
    EXPECT_EQ(Scores(m.campaignList), (std::vector<int>{15000, 12000, 8000, 7500, 6000, 5500, 5200, 4800, 4500, 4200}));
    EXPECT_EQ(Scores(m.relaxList), (std::vector<int>{10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000}));
    for (const HighScoreList& list : m.challengeLists)
        EXPECT_EQ(Scores(list), (std::vector<int>{1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}));
    for (HighScoreList* list : Lists(m))
        for (const auto& e : list->entries)
            EXPECT_EQ(e->profileId, -1);
}

class HighScoreMgrTest : public ::testing::Test {
protected:
    // The platform must be initialised before the environment is asked for the app-data folder;
    // with the profile directory "users", the scores file is folder + "users/highscores.dat",
    // which File assumes.
    void SetUp() override {
        app.mPlatform->Init();
        folder = env.AppDataFolder("Wexal", "Mervale");
        Lumo::SetProfileDirectory("users");
    }

    std::string File() const { return folder + "users/highscores.dat"; }
    bool FileExists() const { return Lumo::PathExists(File()); }
    // A player of the given id and name.
    Lumo::RefCountPtr<MervaleProfile> Player(int id, const char* name) {
        // A bare profile with only id and name set; tests that need money, ratings or levels set
        // them on it.
        Lumo::RefCountPtr<MervaleProfile> p(new MervaleProfile());
        p->id = id;
        p->name = Lumo::UniString(name);
        return p;
    }
    // Loads the file's bytes into a new manager.
    bool LoadBytes(HighScoreMgr& m, const Bytes& bytes) {
        // Load, unlike ReadFile, fills short or unread lists with defaults, so this checks what a
        // player would see after a start.
        WriteFileBytes(File(), bytes);
        return m.Load();
    }

    // Members are built in declaration order, so env, clock and app exist before scores, which is
    // given &app, and outlive it.
    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock{1000, 1781440000};
    TestSupport::NamedApp app;
    std::string folder;
    HighScoreMgr scores{&app};
};

} // namespace

TEST_F(HighScoreMgrTest, FirstStartFillsEveryListWithItsDefaults) {
    // Load returns false when the file is absent and still gives every list its defaults.
    EXPECT_FALSE(scores.Load()) << "there was no file";
    EXPECT_FALSE(FileExists()) << "loading writes nothing";
    ExpectDefaults(scores);
    const HighScoreInfo& top = *scores.campaignList.entries[0];
    EXPECT_EQ(top.name.ToUtf8(), "Rosie");
    EXPECT_EQ(top.round, 80);
    EXPECT_EQ(top.rating, 4.2f);
    EXPECT_EQ(scores.campaignList.entries[9]->round, 32);
    EXPECT_EQ(scores.campaignList.entries[9]->name.ToUtf8(), "Felix");

    // The relax defaults shuffle the ten names and give each row its customers and play time.
    std::set<std::string> names;
    // Each relax default's values fall in ranges taken from its score: at 10000 the customers lie
    // in 666 to 765; with 700 customers the play time lies from 1050000 up to, not including,
    // 1150000.
    for (const auto& e : scores.relaxList.entries) {
        names.insert(e->name.ToUtf8());
        EXPECT_GE(e->customers, e->score / 15);
        EXPECT_LT(e->customers, e->score / 15 + 100);
        EXPECT_GE(e->playTime, e->customers * 15 * 100);
        EXPECT_LT(e->playTime, (e->customers * 15 + 1000) * 100);
        EXPECT_EQ(e->round, -1);
    }
    EXPECT_EQ(names.size(), 10u);
    std::set<std::string> table;
    for (const Lumo::UniString& name : scores.defaultNames)
        table.insert(name.ToUtf8());
    EXPECT_EQ(table, names);
    // A challenge default at 1000 has 50 to 59 customers and a round of 5 to 7; the round is held
    // at 11, and at 100 it lies in 0 to 2.
    for (const HighScoreList& list : scores.challengeLists) {
        for (const auto& e : list.entries) {
            EXPECT_EQ(table.count(e->name.ToUtf8()), 1u) << e->name.ToUtf8();
            EXPECT_GE(e->customers, e->score / 20);
            EXPECT_LT(e->customers, e->score / 20 + 10);
            EXPECT_GE(e->round, std::min(e->score / 200, 11));
            EXPECT_LE(e->round, std::min(e->score / 200 + 2, 11));
        }
    }

    // A list that the file filled keeps its entries; only short lists get defaults, after what they hold.
    ScoreFileBytes file;
    // Version 6, a campaign list of one, an empty relax list, then eight full challenge lists
    // scoring 50 down to 41.
    file.Int(6).Count(1).Entry(20000, "Ann").Count(0);
    for (int level = 0; level < 8; ++level) {
        file.Count(10);
        for (int row = 0; row < 10; ++row)
            file.Entry(50 - row, "C");
    }
    HighScoreMgr loaded(&app);
    ASSERT_TRUE(LoadBytes(loaded, file.bytes));
    // The campaign list held one entry, so defaults fill it after Ann up to ten and 4200 falls
    // off; the full challenge lists take no defaults even though those score higher.
    EXPECT_EQ(Scores(loaded.campaignList),
              (std::vector<int>{20000, 15000, 12000, 8000, 7500, 6000, 5500, 5200, 4800, 4500}));
    EXPECT_EQ(loaded.campaignList.entries[1]->name.ToUtf8(), "Rosie");
    EXPECT_EQ(Scores(loaded.challengeLists[7]), (std::vector<int>{50, 49, 48, 47, 46, 45, 44, 43, 42, 41}));
}

TEST_F(HighScoreMgrTest, TenListsAreWrittenAsTheTableSaysAndReadBackEqual) {
    // Every list different; entries with every value, with none, of the expert campaign, with a wide name.
    ScoreFileBytes expected;
    expected.Int(6);
    for (int i = 0; i < HighScoreMgr::kListCount; ++i) {
        HighScoreList& list = *scores.GetList(i);
        // i % 4 gives counts 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, so neighbouring lists differ and only
        // lists of two or three entries get the k == 1 and k == 2 rows.
        const int count = i % 4;
        expected.Count(count);
        for (int k = 0; k < count; ++k) {
            Lumo::RefCountPtr<HighScoreInfo> e(new HighScoreInfo());
            // List 2's second entry, for example, scores 3000 - 1 = 2999, so no two lists share
            // scores.
            e->score = 1000 * (i + 1) - k;
            e->name = Lumo::UniString("P" + std::to_string(i) + "-" + std::to_string(k));
            // Every value present plus expert sets all seven flag bits (127); the k == 2 row sets
            // round and rating only (48), and k == 0 none.
            if (k == 1) {
                e->profileId = i;
                e->restartCount = 0;
                e->customers = 40 + i;
                e->playTime = 123456;
                e->round = 7;
                e->rating = 4.25f;
                e->expert = true;
            }
            if (k == 2) {
                e->round = 3;
                e->rating = 0.0f;
            }
            // Set to show it leaves no trace: the expected bytes have no place for it.
            e->isNew = true;
            list.entries.push_back(e);
            expected.Entry(*e);
        }
    }
    ASSERT_TRUE(scores.Save());
    // The saved bytes must equal the hand-built ones exactly, including the leading version 6.
    EXPECT_EQ(ReadFileBytes(File()), expected.bytes);

    HighScoreMgr loaded(&app);
    // ReadFile adds no defaults, so the short and empty lists compare one to one.
    ASSERT_TRUE(loaded.ReadFile());
    ExpectSameLists(scores, loaded);
    for (HighScoreList* list : Lists(loaded))
        for (const auto& e : list->entries)
            EXPECT_FALSE(e->isNew) << "never stored";

    // A name with characters beyond 8 bits comes back the same.
    Lumo::UniString wide("Zo");
    // A code point above 0xFF; only the round trip is checked here, not the bytes written for it.
    wide.PushBack(0x4E2D);
    scores.relaxList.entries[0]->name = wide;
    ASSERT_TRUE(scores.Save());
    HighScoreMgr again(&app);
    ASSERT_TRUE(again.ReadFile());
    EXPECT_EQ(again.relaxList.entries[0]->name, wide);
}

TEST_F(HighScoreMgrTest, InsertPlacesAfterEqualScoresAndKeepsOneEntryPerPlayer) {
    struct Row {
        int score;
        int profileId;
        int restartCount;
        bool expert;
    };
    struct Case {
        const char* what;
        std::vector<Row> list;
        Row insert;
        // The rows afterwards as (score, profileId); the new one marked by its index, -1 when refused.
        std::vector<std::pair<int, int>> after;
        int newAt;
    };
    // Ten rows from 1000 down to 100, none tied to a player.
    std::vector<Row> ten;
    for (int score = 1000; score >= 100; score -= 100)
        ten.push_back({score, -1, -1, false});
    std::vector<std::pair<int, int>> tenAfter;
    for (const Row& r : ten)
        tenAfter.push_back({r.score, r.profileId});
    std::vector<std::pair<int, int>> elevenAfter = tenAfter;
    // 101 goes in before the tenth row's 100 and the list grows to eleven; Insert does not shorten
    // a list, Save does.
    elevenAfter.insert(elevenAfter.begin() + 9, {101, -1});
    // Ten entries ahead at 100 or more, the player's own entry eleventh.
    std::vector<Row> withPlayerEleventh = ten;
    // The player's own row at 50 sits eleventh, below ten rows of 100 or more.
    withPlayerEleventh.push_back({50, 7, -1, false});

    // The cases fix Insert's rules: a score goes after every entry with an equal or higher one;
    // equalling the tenth of ten is refused; a row with profileId -1 never replaces another; for
    // the same player, campaign and restart a lower score is refused, while an equal or higher one
    // removes the old row and is placed anew; and when the new score then ranks below ten others
    // it is refused.
    const Case cases[] = {
        {"into an empty list", {}, {5, -1, -1, false}, {{5, -1}}, 0},
        {"after every equal score",
         {{9, -1, -1, false}, {5, -1, -1, false}, {5, 3, -1, false}, {1, -1, -1, false}},
         {5, -1, -1, false},
         {{9, -1}, {5, -1}, {5, 3}, {5, -1}, {1, -1}},
         3},
        {"equal to the tenth of ten", ten, {100, -1, -1, false}, tenAfter, -1},
        {"just above the tenth of ten: eleven entries", ten, {101, -1, -1, false}, elevenAfter, 9},
        {"a player's lower score",
         {{500, 7, -1, false}, {300, -1, -1, false}},
         {400, 7, -1, false},
         {{500, 7}, {300, -1}},
         -1},
        {"a player's equal score replaces the entry, after the others of that score",
         {{500, 7, -1, false}, {500, -1, -1, false}},
         {500, 7, -1, false},
         {{500, -1}, {500, 7}},
         1},
        {"a player's higher score moves up",
         {{900, -1, -1, false}, {500, -1, -1, false}, {400, 7, -1, false}},
         {600, 7, -1, false},
         {{900, -1}, {600, 7}, {500, -1}},
         1},
        {"the other campaign keeps its entry", {{500, 7, -1, true}}, {400, 7, -1, false}, {{500, 7}, {400, 7}}, 1},
        {"another restart keeps its entry", {{500, 7, 0, false}}, {300, 7, 1, false}, {{500, 7}, {300, 7}}, 1},
        {"the same restart is replaced", {{500, 7, 0, false}}, {600, 7, 0, false}, {{600, 7}}, 0},
        {"a replaced entry past the tenth stays removed", withPlayerEleventh, {60, 7, -1, false}, tenAfter, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case, so no case sees another's rows.
        HighScoreList list;
        for (const Row& r : c.list) {
            Lumo::RefCountPtr<HighScoreInfo> e(new HighScoreInfo());
            e->score = r.score;
            e->profileId = r.profileId;
            e->restartCount = r.restartCount;
            e->expert = r.expert;
            list.entries.push_back(e);
        }
        HighScoreInfo* made = list.Insert(c.insert.score, c.insert.profileId, c.insert.restartCount, c.insert.expert);
        std::vector<std::pair<int, int>> after;
        for (const auto& e : list.entries)
            after.push_back({e->score, e->profileId});
        EXPECT_EQ(after, c.after);
        if (c.newAt < 0) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        // The returned entry must be the very row at the expected index, compared by pointer.
        EXPECT_EQ(list.entries[c.newAt].Get(), made);
        EXPECT_TRUE(made->isNew);
        EXPECT_EQ(made->restartCount, c.insert.restartCount);
        EXPECT_EQ(made->expert, c.insert.expert);
    }
}

TEST_F(HighScoreMgrTest, SubmittedResultsCarryThePlayerAndAreSavedAtOnce) {
    scores.Load();
    auto player = Player(4, "Dora");

    // Challenge: level 1 to 8 only; each result that makes the list is an entry of its own.
    EXPECT_FALSE(scores.SubmitChallenge(player, 0, 5000, 3, 30));
    // Only levels 1 to 8 are taken, so 0 and 9 are refused.
    EXPECT_FALSE(scores.SubmitChallenge(player, 9, 5000, 3, 30));
    EXPECT_FALSE(scores.SubmitChallenge(player, 3, 100, 3, 30)) << "equal to the tenth of ten";
    // Refused results write nothing; no file exists yet.
    EXPECT_FALSE(FileExists());
    // Level 3 goes to challengeLists[2]; 650 lands after 700 at index 4, with round 4 and 35
    // customers, as the checks below read them back.
    ASSERT_TRUE(scores.SubmitChallenge(player, 3, 650, 4, 35));
    // The same player's lower result is kept too, next at index 5.
    ASSERT_TRUE(scores.SubmitChallenge(player, 3, 640, 2, 20));
    const HighScoreInfo& challenge = *scores.challengeLists[2].entries[4];
    EXPECT_EQ(challenge.name.ToUtf8(), "Dora");
    EXPECT_EQ(challenge.score, 650);
    EXPECT_EQ(challenge.profileId, 4);
    EXPECT_EQ(challenge.round, 4);
    EXPECT_EQ(challenge.customers, 35);
    EXPECT_EQ(scores.challengeLists[2].entries[5]->score, 640);
    // A submit that lands saves at once, so nothing is left dirty.
    EXPECT_FALSE(scores.dirty);
    HighScoreMgr saved(&app);
    ASSERT_TRUE(saved.ReadFile());
    // The list holds twelve in memory, ten defaults and two results, but the file keeps the top
    // ten, so 200 and 100 fall away.
    EXPECT_EQ(Scores(saved.challengeLists[2]), (std::vector<int>{1000, 900, 800, 700, 650, 640, 600, 500, 400, 300}))
        << "saved as ten";

    // Relax: the player's totals over the eight levels, one entry.
    player->AddRelaxMoney(2, 3000);
    // The relax score is the money summed over levels: 3000 + 2500 = 5500, which ranks after 6000
    // at index 5.
    player->AddRelaxMoney(5, 2500);
    player->AddRelaxCustomerServed(2);
    player->AddRelaxSession(2, 700);
    ASSERT_TRUE(scores.SubmitRelax(player));
    const HighScoreInfo& relax = *scores.relaxList.entries[5];
    EXPECT_EQ(relax.score, 5500);
    EXPECT_EQ(relax.profileId, 4);
    EXPECT_EQ(relax.customers, 1);
    EXPECT_EQ(relax.playTime, 700);
    EXPECT_EQ(relax.restartCount, -1);

    // A lower total changes nothing and writes nothing.
    const Bytes before = ReadFileBytes(File());
    // The total drops to 4500, below the player's own 5500, so the result is refused.
    player->AddRelaxMoney(5, -1000);
    EXPECT_FALSE(scores.SubmitRelax(player));
    EXPECT_EQ(Scores(scores.relaxList)[5], 5500);
    EXPECT_FALSE(scores.dirty);
    EXPECT_EQ(ReadFileBytes(File()), before);

    // Campaign: the active campaign's score, level and mean rating, per restart.
    player->SetLevelBestScore(0, 9000);
    // With ratings of 4.0 and 5.0 the entry's rating is 4.5, their mean; the current level 2
    // becomes the round.
    player->SetLevelRatingMax(0, 4.0f);
    player->SetLevelRatingMax(1, 5.0f);
    player->SetCurrentLevel(2);
    // 9000 ranks after 15000 and 12000 at index 2, with restart 0 and not expert.
    ASSERT_TRUE(scores.SubmitCampaign(player));
    const HighScoreInfo& story = *scores.campaignList.entries[2];
    EXPECT_EQ(story.score, 9000);
    EXPECT_EQ(story.round, 2);
    EXPECT_EQ(story.rating, 4.5f);
    EXPECT_EQ(story.restartCount, 0);
    EXPECT_FALSE(story.expert);
    // Campaign 1 marks the entry expert; 7600 lands at index 4 after 8000, and the story entry is
    // kept because the two campaigns differ.
    player->activeCampaign = 1;
    player->SetLevelBestScore(0, 7600);
    ASSERT_TRUE(scores.SubmitCampaign(player));
    EXPECT_TRUE(scores.campaignList.entries[4]->expert);
    EXPECT_EQ(scores.campaignList.entries[4]->score, 7600);
    EXPECT_EQ(scores.campaignList.entries[2]->score, 9000) << "the story entry stays";

    // Without a player nothing is submitted.
    const Bytes last = ReadFileBytes(File());
    // A null player is refused by each submit, and the file's bytes stay as they were.
    EXPECT_FALSE(scores.SubmitRelax(nullptr));
    EXPECT_FALSE(scores.SubmitChallenge(nullptr, 1, 9999, 1, 1));
    EXPECT_FALSE(scores.SubmitCampaign(nullptr));
    EXPECT_EQ(ReadFileBytes(File()), last);
}

TEST_F(HighScoreMgrTest, EntriesFollowTheirPlayersNewNames) {
    scores.Load();
    // A profile manager with two players, whose ids the entries below take.
    Lumo::RefCountPtr<Lumo::ProfileMgr> players(new Lumo::ProfileMgr(&app));
    Lumo::Profile* dora = players->AddProfile(Lumo::UniString("Dora"), true);
    Lumo::Profile* eli = players->AddProfile(Lumo::UniString("Eli"), true);
    // Each list gets a Dora entry above every default, so it is first in every list.
    for (int i = 0; i < HighScoreMgr::kListCount; ++i) {
        HighScoreInfo* e = scores.GetList(i)->Insert(100000 + i, dora->id, -1, false);
        e->name = Lumo::UniString("Dora");
    }
    HighScoreInfo* elis = scores.relaxList.Insert(99999, eli->id, -1, false);
    elis->name = Lumo::UniString("Eli");
    // Id 999 belongs to no player in the manager.
    HighScoreInfo* gone = scores.relaxList.Insert(99998, 999, -1, false);
    gone->name = Lumo::UniString("Gone");

    // Names that already match change nothing and leave the manager clean.
    scores.UpdateNames(players);
    EXPECT_FALSE(scores.dirty) << "no name changed";
    // After the rename each Dora entry takes the new name; the manager is marked dirty but
    // UpdateNames writes no file.
    dora->name = Lumo::UniString("Doris");
    scores.UpdateNames(players);
    EXPECT_TRUE(scores.dirty);
    EXPECT_FALSE(FileExists()) << "not saved";
    for (HighScoreList* list : Lists(scores)) {
        EXPECT_EQ(list->entries[0]->name.ToUtf8(), "Doris");
        for (size_t k = 1; k < list->entries.size(); ++k)
            EXPECT_NE(list->entries[k]->name.ToUtf8(), "Doris");
    }
    EXPECT_EQ(elis->name.ToUtf8(), "Eli");
    EXPECT_EQ(gone->name.ToUtf8(), "Gone") << "a player no longer listed keeps the name";
    EXPECT_EQ(scores.campaignList.entries[1]->name.ToUtf8(), "Rosie") << "defaults keep their names";
    // Called with no manager; the test asks only that it return.
    scores.UpdateNames(nullptr);
}

TEST_F(HighScoreMgrTest, ElevenEntriesAreSavedAsTen) {
    scores.Load();
    // Between the first and the tenth score: the list holds eleven until it is saved.
    ASSERT_NE(scores.challengeLists[0].Insert(550, -1, -1, false), nullptr);
    ASSERT_EQ(scores.challengeLists[0].entries.size(), 11u);
    // Save also shortens the list in memory: afterwards it holds ten and the 100 is gone.
    ASSERT_TRUE(scores.Save());
    EXPECT_EQ(Scores(scores.challengeLists[0]), (std::vector<int>{1000, 900, 800, 700, 600, 550, 500, 400, 300, 200}));
    HighScoreMgr loaded(&app);
    ASSERT_TRUE(loaded.Load());
    ExpectSameLists(scores, loaded);

    // A file that holds more than ten (as another program may write) reads whole and is saved as ten.
    ScoreFileBytes file;
    // Sixty entries need the tag after the count; nine empty lists follow.
    file.Int(6).Count(60);
    for (int k = 0; k < 60; ++k)
        file.Entry(6000 - k, "Many");
    file.EmptyLists(9);
    HighScoreMgr many(&app);
    ASSERT_TRUE(LoadBytes(many, file.bytes));
    // Reading keeps all sixty; only saving cuts the list to ten.
    EXPECT_EQ(many.campaignList.entries.size(), 60u);
    ASSERT_TRUE(many.Save());
    HighScoreMgr reread(&app);
    ASSERT_TRUE(reread.ReadFile());
    EXPECT_EQ(Scores(reread.campaignList),
              (std::vector<int>{6000, 5999, 5998, 5997, 5996, 5995, 5994, 5993, 5992, 5991}));
    // Load filled the empty relax list with defaults before the save, so the file holds them.
    EXPECT_EQ(reread.relaxList.entries.size(), 10u) << "the defaults that Load added";
}

TEST_F(HighScoreMgrTest, DamagedFilesGiveTheDefaultsOrDropTheEmptyEntry) {
    // Version 6 and a campaign list of 700 and 600; each case below adds to or damages this
    // layout.
    auto valid = [] {
        ScoreFileBytes f;
        f.Int(6).Count(2).Entry(700, "A").Entry(600, "B");
        return f;
    };
    struct Case {
        const char* what;
        Bytes file;
        bool readable;
        // The campaign list's scores as read; none: Load gives the defaults.
        std::vector<int> campaign;
    };
    std::vector<Case> cases;
    {
        ScoreFileBytes f = valid();
        f.EmptyLists(9);
        cases.push_back({"a valid file", f.bytes, true, {700, 600}});
    }
    {
        ScoreFileBytes f;
        // The file reads, yet nothing of version 5 is kept, so ReadFile returns true with empty
        // lists and Load gives the defaults.
        f.Int(5).Count(1).Entry(700, "A").EmptyLists(9);
        cases.push_back({"version 5", f.bytes, true, {}});
    }
    {
        ScoreFileBytes f;
        // The count asks for forty entries but the bytes hold one and nine empty lists.
        f.Int(6).Count(40).Entry(700, "A").EmptyLists(9);
        cases.push_back({"a count past the bytes left", f.bytes, false, {}});
    }
    {
        ScoreFileBytes f;
        f.Int(6).Int(0x7FFFFFFF).Tag().Entry(700, "A");
        cases.push_back({"the largest count", f.bytes, false, {}});
    }
    {
        ScoreFileBytes f;
        f.Int(6).Int(-3).Entry(700, "A").EmptyLists(9);
        cases.push_back({"a negative count", f.bytes, false, {}});
    }
    {
        ScoreFileBytes f;
        f.Int(6).Int(51);
        for (int k = 0; k < 51; ++k)
            f.Entry(700, "A");
        f.EmptyLists(9);
        cases.push_back({"51 entries without the tag", f.bytes, false, {}});
    }
    {
        ScoreFileBytes f;
        // References count the entries read so far across the file; with one made, 1 names the
        // entry still being read.
        f.Int(6).Count(2).Entry(700, "A").Int(1).EmptyLists(9);
        cases.push_back({"a reference to the entry being read, not yet made", f.bytes, false, {}});
    }
    {
        ScoreFileBytes f;
        f.Int(6).Count(2).Int(3).Entry(700, "A").EmptyLists(9);
        cases.push_back({"a forward reference", f.bytes, false, {}});
    }
    {
        ScoreFileBytes f;
        // -2 marks an empty slot: it is skipped, so a count of 3 yields two entries.
        f.Int(6).Count(3).Entry(700, "A").Int(-2).Entry(600, "B").EmptyLists(9);
        cases.push_back({"an empty entry is dropped", f.bytes, true, {700, 600}});
    }
    {
        ScoreFileBytes f;
        // Reference 0 gives the entry read first again; the shared-row case below shows it is the
        // same object.
        f.Int(6).Count(2).Entry(700, "A").Int(0).EmptyLists(9);
        cases.push_back({"a reference to an earlier entry", f.bytes, true, {700, 700}});
    }
    {
        ScoreFileBytes f;
        // Only -1 (new), -2 (empty) and indices of entries already read are accepted.
        f.Int(6).Count(1).Int(-7).EmptyLists(9);
        cases.push_back({"a reference below -2", f.bytes, false, {}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(File(), c.file);
        HighScoreMgr read(&app);
        EXPECT_EQ(read.ReadFile(), c.readable);
        EXPECT_EQ(Scores(read.campaignList), c.campaign);
        // No list may hold a null entry, even where an empty slot was skipped.
        for (HighScoreList* list : Lists(read))
            for (const auto& e : list->entries)
                EXPECT_NE(e.Get(), nullptr);
        HighScoreMgr loaded(&app);
        // Load returns what ReadFile did; where the campaign came back empty, every list must hold
        // its defaults.
        EXPECT_EQ(loaded.Load(), c.readable);
        if (c.campaign.empty())
            ExpectDefaults(loaded);
    }
    // An entry read by reference is the same row in both places.
    {
        ScoreFileBytes f;
        // The relax list's reference 0 names the campaign's entry, so indices run on from one list
        // to the next.
        f.Int(6).Count(1).Entry(700, "A").Count(1).Int(0).EmptyLists(8);
        WriteFileBytes(File(), f.bytes);
        HighScoreMgr shared(&app);
        ASSERT_TRUE(shared.ReadFile());
        EXPECT_EQ(shared.campaignList.entries[0].Get(), shared.relaxList.entries[0].Get());
    }

    // Every cut of a valid file gives the defaults: one entry a list, the campaign's with every value present.
    HighScoreMgr small(&app);
    for (int i = 0; i < HighScoreMgr::kListCount; ++i) {
        // One entry per list; the campaign's has a player, a restart, expert, play time and
        // rating, so every flag bit and value is written.
        HighScoreInfo* e = small.GetList(i)->Insert(20000 + i, i == 0 ? 3 : -1, i == 0 ? 1 : -1, i == 0);
        e->name = Lumo::UniString("Cut");
        e->customers = 12;
        e->round = 4;
        if (i == 0) {
            e->playTime = 900;
            e->rating = 1.5f;
        }
    }
    ASSERT_TRUE(small.Save());
    const Bytes whole = ReadFileBytes(File());
    // Every prefix from zero bytes up to one short of the whole must fail to load and leave only
    // defaults, nothing read from the cut file.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        HighScoreMgr cut(&app);
        EXPECT_FALSE(LoadBytes(cut, Bytes(whole.begin(), whole.begin() + size)));
        ExpectDefaults(cut);
    }
}

TEST_F(HighScoreMgrTest, AFailedWriteKeepsTheOldFileAndIsRetriedByTheNextSaveHook) {
    scores.Load();
    // Saves first, so an old file exists for the failing write to spare.
    ASSERT_TRUE(scores.Save());
    const Bytes before = ReadFileBytes(File());
    auto player = Player(2, "Fay");
    {
        // As on a full disk: the new file cannot reach its size.
        TestSupport::FileSizeLimit limit(before.size() / 2);
        // The submit still returns true: the result is in the list though the save fails, and the
        // manager stays dirty.
        EXPECT_TRUE(scores.SubmitChallenge(player, 1, 950, 5, 44)) << "the result is in the list";
        EXPECT_TRUE(scores.dirty);
        scores.SaveIfDirty();
        EXPECT_TRUE(scores.dirty);
    }
    // The old bytes survive, and the folder holds only the scores file.
    EXPECT_EQ(ReadFileBytes(File()), before) << "the old file is intact";
    std::vector<std::string> names;
    Lumo::ListFolder(folder + "users/", names, false);
    EXPECT_EQ(names, std::vector<std::string>{"highscores.dat"}) << "no partial file is left behind";

    // With the limit gone, the next SaveIfDirty writes the pending change and clears dirty; 950
    // then sits after 1000 at index 1.
    scores.SaveIfDirty();
    EXPECT_FALSE(scores.dirty);
    HighScoreMgr loaded(&app);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.challengeLists[0].entries[1]->name.ToUtf8(), "Fay");

    // Nothing to do while nothing changed.
    WriteFileBytes(File(), Bytes{1, 2, 3});
    // While not dirty SaveIfDirty writes nothing, so the three stray bytes are left as they are.
    scores.SaveIfDirty();
    EXPECT_EQ(ReadFileBytes(File()), (Bytes{1, 2, 3}));
}
