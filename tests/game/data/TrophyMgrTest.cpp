// Trophies over the project's own level catalogue and string table: the definitions, which trophies a level end
// tests, each category's test with its progress texts, awarding and the order of the new-award queue, and
// catalogues that lack the challenge and relax stages.
#include "game/data/TrophyMgr.h"

#include "../GameTestSupport.h"
#include "TestUtil.h"
#include "game/data/LevelParser.h"
#include "game/model/GameStrings.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::TestProgress;

namespace {

// Converting to UTF-8 lets EXPECT_EQ compare against plain string literals and print readable
// values when a check fails.
std::string Text(const Lumo::UniString& text) {
    return text.ToUtf8();
}

class TrophyMgrTest : public ::testing::Test {
public:
    // Runs once for the whole suite: the "mac" define is set before the table loads, and the table
    // must be loaded before any DefineTrophies call, because each definition copies its name and
    // description out of it.
    static void SetUpTestSuite() {
        SetGameStringDefine("mac");
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    }
    void SetUp() override {
        // Each test gets a freshly loaded catalogue; a failed load stops the test and prints the
        // parser's error text instead of running on an empty catalogue.
        ASSERT_TRUE(levels.LoadGameFile(GameTest::DataPath("levels/Game.xml"))) << levels.GetErrorText().ToUtf8();
        // Defining after the load gives every test the full table with nothing earned, which the
        // first test checks.
        trophies.DefineTrophies();
    }

    // The record of challenge (stage 10) or relax (stage 11) level n, 1 to 8.
    const LevelRecord& ModeLevel(int stage, int n) {
        // Adds n - 1 to the stage's first index, so n = 1 is that first level and n = 8 the
        // eighth. The stage must exist and hold n levels, as the loaded Game.xml does; a missing
        // stage would make the offset start from a negative index.
        return *levels.GetLevel(levels.GetFirstLevelOfStage(stage) + n - 1);
    }
    // Gold on every challenge level.
    void AllChallengeGold() {
        // Slot n - 1 gets exactly the nth challenge level's gold threshold, so each level meets
        // gold at its boundary rather than far above it.
        for (int n = 1; n <= kModeLevels; ++n)
            profile.challengeBest[n - 1] = ModeLevel(10, n).Medal_Gold;
    }
    // Keeps the queue's order, so tests can check the sort and not just which trophies are queued.
    std::vector<int> QueuedIds() const {
        std::vector<int> ids;
        for (const auto& trophy : trophies.GetNewAwards())
            ids.push_back(trophy->id);
        return ids;
    }
    // The trophy with that id.
    TrophyInfo& ById(int id) { return *trophies.trophiesById.at(id); }
    // The ids of the trophies that a test with this mode looked at: every earned flag is raised first, and a
    // player who holds and meets nothing gets each tested flag lowered.
    std::set<int> TestedIds(int mode, int campaign) {
        // CheckTrophies lowers the earned flag of each tested trophy the player neither holds nor
        // meets. Raising every flag first means any flag still raised afterwards marks a trophy
        // this mode skipped.
        for (const auto& trophy : trophies.definitions)
            trophy->earned = true;
        // A default player holds no trophy and meets none, so every tested flag is lowered and
        // none is raised again.
        TestProgress fresh;
        fresh.activeCampaign = campaign;
        trophies.CheckTrophies(&fresh, mode);
        EXPECT_EQ(fresh.activeCampaign, campaign) << "the active campaign is restored";
        // With nothing met, an award here would mean a test passed on an empty profile.
        EXPECT_TRUE(trophies.GetNewAwards().empty());
        std::set<int> ids;
        for (const auto& trophy : trophies.definitions)
            if (!trophy->earned)
                ids.insert(trophy->id);
        return ids;
    }
    // Takes a plain function pointer, so only captureless lambdas fit. It builds an expected id
    // set from the live definitions rather than from a hand-written list.
    std::set<int> IdsWhere(bool (*pick)(const TrophyInfo&)) const {
        std::set<int> ids;
        for (const auto& trophy : trophies.definitions)
            if (pick(*trophy))
                ids.insert(trophy->id);
        return ids;
    }

    // Declared before trophies, so the parser is built first and outlives the manager that keeps
    // its address.
    LevelParser levels;
    TrophyMgr trophies{&levels};
    // One player shared within a test, for cases that check or award across several calls.
    TestProgress profile;
};

} // namespace

// 96 definitions give 12 pages, while a manager that has no definitions still reports one page
// (checked at the end of this test).
TEST_F(TrophyMgrTest, NinetySixDefinitionsFromTheStringTable) {
    ASSERT_EQ(trophies.GetTrophyCount(), 96);
    EXPECT_EQ(trophies.GetPageCount(), 12);
    std::set<int> ids;
    // Position and index agree, and each description is the string right after its name, at nameId
    // + 1.
    for (int i = 0; i < 96; ++i) {
        const TrophyInfo& trophy = *trophies.GetTrophy(i);
        EXPECT_EQ(trophy.index, i);
        EXPECT_FALSE(trophy.earned);
        EXPECT_EQ(trophy.name, GetGameString(trophy.nameId)) << i;
        EXPECT_EQ(trophy.description, GetGameString(trophy.nameId + 1)) << i;
        EXPECT_FALSE(trophy.name.IsEmpty()) << i;
        ids.insert(trophy.id);
    }
    // Ninety-six distinct ids between 0 and 96, with 69 the one value missing: 97 candidates less
    // one.
    EXPECT_EQ(ids.size(), 96u);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), 96);
    EXPECT_EQ(ids.count(69), 0u);
    // Out-of-range positions on either side return null rather than clamping.
    EXPECT_EQ(trophies.GetTrophy(96), nullptr);
    EXPECT_EQ(trophies.GetTrophy(-1), nullptr);

    // Each field matches a TrophyInfo member; the rows sample positions across the whole table,
    // including both campaigns.
    struct Row {
        int index, id, nameId, category, parameter, threshold, cup, tier, decorations, priority, modeFilter, campaign;
    };
    // Position 0 is id 64, the 25-customer trophy used below, and position 31 is id 79, whose
    // threshold of 500 the every-type case reaches. Only the position-86 and position-95 rows here
    // carry campaign 1.
    const Row rows[] = {
        {0, 64, 462, 18, -1, 25, 3, 2, 0, 0, -1, 0},
        {15, 63, 492, 20, -1, 0, 1, 0, 3, 100, MODE_STORY, 0},
        {31, 79, 524, 8, -42, 500, 2, 0, 2, 0, -1, 0},
        {47, 39, 556, 3, 7, 0, 1, 0, 66, 10, MODE_STORY, 0},
        {56, 0, 574, 1, 0, 0, 3, 0, 1, 30, MODE_CHALLENGE, 0},
        {71, 15, 604, 2, 7, 0, 3, 0, 7, 30, MODE_RELAX, 0},
        {74, 26, 610, 5, 2, 0, 1, 0, 7, 42, MODE_CHALLENGE, 0},
        {79, 31, 620, 7, 2, 0, 1, 0, 135, 51, -1, 0},
        {86, 87, 634, 19, -1, 50000, 1, 0, 135, 0, MODE_STORY, 1},
        {95, 96, 652, 4, 7, 0, 4, 0, 134, 20, MODE_STORY, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const TrophyInfo& t = *trophies.GetTrophy(r.index);
        EXPECT_EQ(t.id, r.id);
        EXPECT_EQ(t.nameId, r.nameId);
        EXPECT_EQ(t.category, r.category);
        EXPECT_EQ(t.parameter, r.parameter);
        EXPECT_EQ(t.threshold, r.threshold);
        EXPECT_EQ(t.cup, r.cup);
        EXPECT_EQ(t.tier, r.tier);
        EXPECT_EQ(t.decorations, r.decorations);
        EXPECT_EQ(t.priority, r.priority);
        EXPECT_EQ(t.modeFilter, r.modeFilter);
        EXPECT_EQ(t.campaign, r.campaign);
        // Lookup by id and by position reach the same object, so a flag set through one is seen
        // through the other.
        EXPECT_EQ(&ById(r.id), &t);
    }
    // Top-rated services name their customer type, or customers in general.
    EXPECT_EQ(ById(40).singularNoun, GetGameString(432));
    EXPECT_EQ(ById(40).pluralNoun, GetGameString(433));
    // Trophy 79 counts every customer type, so its plural noun is the general one.
    EXPECT_EQ(Text(ById(79).pluralNoun), "customers");
    // Trophies outside the top-service category, such as 64, carry no noun.
    EXPECT_TRUE(ById(64).singularNoun.IsEmpty());

    // Defining again starts over: the same 96, nothing earned.
    trophies.GetTrophy(3)->earned = true;
    // Redefining clears the earned flag set on position 3 just before, and the id map holds 96
    // entries, not 192.
    trophies.DefineTrophies();
    EXPECT_EQ(trophies.GetTrophyCount(), 96);
    EXPECT_EQ(trophies.CountEarned(), 0);
    EXPECT_EQ(trophies.trophiesById.size(), 96u);

    // A manager that never defined anything has zero trophies, so AllEarned holds vacuously while
    // CountEarned stays 0.
    TrophyMgr none(&levels);
    EXPECT_EQ(none.GetPageCount(), 1);
    EXPECT_TRUE(none.AllEarned());
    EXPECT_EQ(none.CountEarned(), 0);
}

TEST_F(TrophyMgrTest, ALevelEndTestsOnlyTheTrophiesOfItsModeAndCampaign) {
    // Expected set for mode -1, which tests every trophy whatever the campaign.
    const std::set<int> all = IdsWhere([](const TrophyInfo&) { return true; });
    struct Case {
        int mode;
        int campaign;
        std::set<int> tested;
    };
    // The literals 1 and 2 stand for the challenge and relax filters. Only the story mode also
    // compares the campaign; challenge and relax ignore it.
    const Case cases[] = {
        {-1, 0, all},
        {-1, 1, all},
        {MODE_CHALLENGE, 0, IdsWhere([](const TrophyInfo& t) { return t.modeFilter == -1 || t.modeFilter == 1; })},
        {MODE_RELAX, 1, IdsWhere([](const TrophyInfo& t) { return t.modeFilter == -1 || t.modeFilter == 2; })},
        // At the end of an adventure level only the campaign being played has its adventure trophies tested.
        {MODE_STORY, 0,
         IdsWhere([](const TrophyInfo& t) { return t.modeFilter == -1 || (t.modeFilter == 0 && t.campaign == 0); })},
        {MODE_STORY, 1,
         IdsWhere([](const TrophyInfo& t) { return t.modeFilter == -1 || (t.modeFilter == 0 && t.campaign == 1); })},
    };
    // TestedIds raises every flag again on each call, so no case depends on the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", campaign " << c.campaign);
        EXPECT_EQ(TestedIds(c.mode, c.campaign), c.tested);
    }
    // The challenge filter leaves out the relax medals and the story campaign's stages, and keeps trophies of any
    // mode such as the customers served.
    const std::set<int> challenge = TestedIds(MODE_CHALLENGE, 0);
    // Id 8 is a relax medal and id 32 a story-stage trophy; id 0 is a challenge medal, and 64 has
    // filter -1.
    EXPECT_EQ(challenge.count(8), 0u);
    EXPECT_EQ(challenge.count(32), 0u);
    EXPECT_EQ(challenge.count(0), 1u);
    EXPECT_EQ(challenge.count(64), 1u);
    // Expert adventure: the expert stage trophies, not the story ones.
    const std::set<int> expert = TestedIds(MODE_STORY, 1);
    // Id 89 is an expert-campaign stage trophy, and 16 one of the story campaign, which is left
    // out when campaign 1 is played.
    EXPECT_EQ(expert.count(89), 1u);
    EXPECT_EQ(expert.count(16), 0u);
}

TEST_F(TrophyMgrTest, EachCategoryIsTestedWithItsProgressText) {
    struct Case {
        const char* what;
        int id;
        void (*set)(TestProgress&, TrophyMgrTest&);
        bool met;
        const char* progress;
        const char* secondary;
    };
    // Each case sets one player through a captureless lambda; the fixture is passed in so a lambda
    // can read catalogue medals. Worked values: 24 against a threshold of 25 fails and 25 passes,
    // 1 takes the singular noun, and 1000 is printed with a thousands separator. Gold minus one
    // still reads Silver. Relax level 8 is array slot 7, and reaching the current level 80
    // completes id 63, while 79 does not.
    const Case cases[] = {
        {"customers below", 64, [](TestProgress& p, TrophyMgrTest&) { p.customersServed = 24; }, false,
         "24 customers served so far.", " (24 served)"},
        {"customers reached", 64, [](TestProgress& p, TrophyMgrTest&) { p.customersServed = 25; }, true,
         "25 customers served so far.", " (25 served)"},
        {"one customer", 64, [](TestProgress& p, TrophyMgrTest&) { p.customersServed = 1; }, false,
         "1 customer served so far.", " (1 served)"},
        {"score below", 70, [](TestProgress& p, TrophyMgrTest&) { p.campaigns[0].totalScore = 999; }, false,
         "$999 earned so far.", ""},
        {"score reached", 70, [](TestProgress& p, TrophyMgrTest&) { p.campaigns[0].totalScore = 1000; }, true,
         "$1,000 earned so far.", ""},
        {"expert score on the expert campaign", 82,
         [](TestProgress& p, TrophyMgrTest&) {
             // Campaign 0's 9000 is ignored: id 82 reads only campaign 1's total, and 4,999 is
             // below its mark.
             p.campaigns[0].totalScore = 9000;
             p.campaigns[1].totalScore = 4999;
         },
         false, "$4,999 earned so far.", ""},
        {"challenge gold", 0,
         [](TestProgress& p, TrophyMgrTest& t) { p.challengeBest[0] = t.ModeLevel(10, 1).Medal_Gold; }, true,
         "Best medal so far: Gold.", ""},
        {"challenge silver", 0,
         [](TestProgress& p, TrophyMgrTest& t) { p.challengeBest[0] = t.ModeLevel(10, 1).Medal_Gold - 1; }, false,
         "Best medal so far: Silver.", ""},
        {"challenge no medal", 0, [](TestProgress&, TrophyMgrTest&) {}, false, "none", ""},
        {"relax gold on level 8", 15,
         [](TestProgress& p, TrophyMgrTest& t) { p.relaxMoney[7] = t.ModeLevel(11, 8).Medal_Gold; }, true,
         "Best medal so far: Gold.", ""},
        {"stage rated 4", 32,
         [](TestProgress& p, TrophyMgrTest&) {
             // Levels 0 to 9 are the stage counted by id 32; a rating of exactly 4.0 counts.
             for (int level = 0; level < 10; ++level)
                 p.SetLevelRating(level, 4.0f);
         },
         true, "10 of 10 levels so far.", ""},
        {"stage rated 4 but one", 33,
         [](TestProgress& p, TrophyMgrTest&) {
             // Level 15 at 3.9 is the one that falls short, so id 33 counts 9 of its ten levels,
             // 10 to 19.
             for (int level = 10; level < 20; ++level)
                 p.SetLevelRating(level, level == 15 ? 3.9f : 4.5f);
         },
         false, "9 of 10 levels so far.", ""},
        {"five stars are not four", 16,
         [](TestProgress& p, TrophyMgrTest&) {
             // 4.9 on every level counts for none of id 16's ten levels.
             for (int level = 0; level < 10; ++level)
                 p.SetLevelRating(level, 4.9f);
         },
         false, "0 of 10 levels so far.", ""},
        {"no challenge level below bronze", 24,
         [](TestProgress& p, TrophyMgrTest& t) {
             // Every level exactly at bronze leaves none below it, so id 24 is met.
             for (int n = 1; n <= 8; ++n)
                 p.challengeBest[n - 1] = t.ModeLevel(10, n).Medal_Bronze;
         },
         true, "Levels still to go: 0.", ""},
        {"two challenge levels below silver", 25,
         [](TestProgress& p, TrophyMgrTest& t) {
             // Levels 1 and 2 sit one under silver, so id 25 still has 2 to go.
             for (int n = 1; n <= 8; ++n)
                 p.challengeBest[n - 1] = t.ModeLevel(10, n).Medal_Silver - (n <= 2 ? 1 : 0);
         },
         false, "Levels still to go: 2.", ""},
        {"gold everywhere counts sixteen levels", 31,
         [](TestProgress& p, TrophyMgrTest& t) {
             // Gold on all eight challenge levels still leaves 8 to go for id 31: the case name
             // says it counts sixteen levels, and the relax levels here have no money.
             for (int n = 1; n <= 8; ++n)
                 p.challengeBest[n - 1] = t.ModeLevel(10, n).Medal_Gold;
         },
         false, "Levels still to go: 8.", ""},
        {"top services of one type", 40,
         [](TestProgress& p, TrophyMgrTest&) {
             // Only the 25 services of type 219 count toward id 40; the one service of type 220
             // adds nothing to its count.
             for (int i = 0; i < 25; ++i)
                 p.AddTopService(219, false);
             p.AddTopService(220, false);
         },
         true, "25 happy businesswomen so far.", " (25 so far)"},
        {"top services of every type", 79,
         [](TestProgress& p, TrophyMgrTest&) {
             // The total adds up to 500: fourteen types at 8 each is 112, plus 388 on type 14.
             for (int type = 0; type < kCustomerTypeCount; ++type)
                 p.topServices[type] = type == 14 ? 500 - 14 * 8 : 8;
         },
         true, "500 happy customers so far.", " (500 so far)"},
        {"sodas of every size", 49,
         [](TestProgress& p, TrophyMgrTest&) {
             // Six sizes at 83 each give the 498 shown; the float's 100 is not a soda, and 498
             // leaves the trophy unmet.
             for (int type = ITEM_SMALLCOLA; type <= ITEM_LARGELEMONLIMESODA; ++type)
                 p.servedCounts[type] = 83;
             p.servedCounts[ITEM_SMALLVANILLACOLAFLOAT] = 100;
         },
         false, "498 sodas served so far.", " (498 served)"},
        {"one nugget", 55, [](TestProgress& p, TrophyMgrTest&) { p.servedCounts[ITEM_CHICKENNUGGET] = 1; }, false,
         "1 nugget served so far.", " (1 served)"},
        {"five perfect levels", 56,
         [](TestProgress& p, TrophyMgrTest&) {
             // The five perfect levels are spread across stages and still add up to id 56's five.
             for (int level : {0, 3, 7, 40, 79})
                 p.SetLevelRating(level, 5.0f);
         },
         true, "5 perfect levels so far.", ""},
        {"campaign complete", 63, [](TestProgress& p, TrophyMgrTest&) { p.SetCurrentLevel(80); }, true, "", ""},
        {"campaign not complete", 63, [](TestProgress& p, TrophyMgrTest&) { p.SetCurrentLevel(79); }, false, "", ""},
    };
    // Each case uses a fresh player, but the fixture's definitions are reused. Writing "stale"
    // into both texts shows that the check overwrites them, even with an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgress player;
        c.set(player, *this);
        TrophyInfo& trophy = ById(c.id);
        trophy.progress = Lumo::UniString("stale");
        trophy.secondaryProgress = Lumo::UniString("stale");
        // Mode -1 tests every trophy, so the case's trophy is tested whatever its filter.
        trophies.CheckTrophies(&player, -1);
        EXPECT_EQ(trophy.earned, c.met);
        EXPECT_EQ(player.HasTrophy(c.id), c.met);
        EXPECT_EQ(Text(trophy.progress), c.progress);
        EXPECT_EQ(Text(trophy.secondaryProgress), c.secondary);
    }
}

TEST_F(TrophyMgrTest, HeldTrophiesAreNotQueuedAgainAndStayEarned) {
    profile.customersServed = 120;
    profile.AwardTrophy(64);
    // Cleared so that only the check below can raise it again.
    profile.needsSave = false;
    trophies.CheckTrophies(&profile, -1);
    // 25 customers was held already; 100 is new.
    EXPECT_EQ(QueuedIds(), std::vector<int>{57});
    EXPECT_TRUE(ById(64).earned);
    EXPECT_TRUE(ById(57).earned);
    EXPECT_TRUE(profile.HasTrophy(57));
    // A new award marks the profile for saving.
    EXPECT_TRUE(profile.needsSave);

    // A second test queues nothing; a trophy whose test later fails is still held and shown earned.
    profile.customersServed = 0;
    trophies.CheckTrophies(&profile, -1);
    // The previous queue is gone and nothing new is met, so the queue is empty.
    EXPECT_EQ(QueuedIds(), std::vector<int>{});
    EXPECT_TRUE(ById(57).earned);
    EXPECT_TRUE(profile.HasTrophy(57));
}

TEST_F(TrophyMgrTest, GoldOnEveryChallengeLevelPutsTheGoldTrophyFirstAndTheLesserOnesLast) {
    AllChallengeGold();
    trophies.CheckTrophies(&profile, MODE_CHALLENGE);
    // Id 26 (priority 42) leads, challenge medals 0 to 7 (priority 30, as row 56 shows) follow in
    // id order, and the other below-medal trophies 25 and 24 come last, by the split traced in the
    // next test.
    EXPECT_EQ(QueuedIds(), (std::vector<int>{26, 0, 1, 2, 3, 4, 5, 6, 7, 25, 24}));
    for (int id : {24, 25, 26, 0, 7})
        EXPECT_TRUE(profile.HasTrophy(id)) << id;
    EXPECT_FALSE(profile.HasTrophy(30)) << "no relax medals";
}

TEST_F(TrophyMgrTest, TheQueueIsOrderedByPriorityThenSplitByCategory) {
    struct Entry {
        int id;
        int category;
        int priority;
    };
    struct Case {
        const char* what;
        std::vector<Entry> queue;
        std::vector<int> order;
    };
    // Trace of the fourth case: by priority it is 4(51), 7(50), 3(42), 5(42), 1(41), 2(40), 6(30).
    // The first entry of each of categories 7, 5 and 6 leads in that order (4, 3, 5), the other
    // category 6 follows, and the remaining 7, 1, 2 come last. In the second case, category 4's
    // presence sends both category-3 entries behind even priority 0.
    const Case cases[] = {
        {"by priority, equal priorities in queue order",
         {{1, 18, 0}, {2, 1, 30}, {3, 20, 100}, {4, 1, 30}},
         {3, 2, 4, 1}},
        {"a five-star stage sends the four-star stages back",
         {{1, 3, 10}, {2, 18, 0}, {3, 4, 20}, {4, 3, 10}},
         {3, 2, 1, 4}},
        {"four-star stages alone stay in front", {{1, 3, 10}, {2, 18, 0}}, {1, 2}},
        {"the first of each medal category leads",
         {{1, 5, 41}, {2, 6, 40}, {3, 5, 42}, {4, 7, 51}, {5, 6, 42}, {6, 1, 30}, {7, 7, 50}},
         {4, 3, 5, 6, 7, 1, 2}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // NewAwards gives write access to the queue; clearing it keeps each case's entries
        // separate.
        trophies.NewAwards().clear();
        for (const Entry& e : c.queue) {
            // The hand-made entries set only id, category and priority, which is all the sort
            // needs here.
            Lumo::RefCountPtr<TrophyInfo> trophy(new TrophyInfo());
            trophy->id = e.id;
            trophy->category = e.category;
            trophy->priority = e.priority;
            trophies.NewAwards().push_back(trophy);
        }
        trophies.SortNewAwards();
        EXPECT_EQ(QueuedIds(), c.order);
    }
}

TEST_F(TrophyMgrTest, GrantAllAwardsEverythingAndQueuesNothing) {
    profile.AwardTrophy(5);
    trophies.CheckTrophies(&profile, -1);
    // Held trophy 5 shows as earned after the check, and nothing else is met.
    EXPECT_EQ(trophies.CountEarned(), 1);
    // GrantAll marks every definition earned and held without queuing any of them.
    trophies.GrantAll(&profile);
    EXPECT_TRUE(trophies.AllEarned());
    EXPECT_EQ(trophies.CountEarned(), 96);
    EXPECT_TRUE(trophies.GetNewAwards().empty());
    for (const auto& trophy : trophies.definitions)
        EXPECT_TRUE(profile.HasTrophy(trophy->id)) << trophy->id;
    // Id 69 has no definition, so granting everything does not touch it.
    EXPECT_FALSE(profile.HasTrophy(69));
}

TEST_F(TrophyMgrTest, WithoutAPlayerNothingIsTestedOrGranted) {
    AllChallengeGold();
    trophies.CheckTrophies(&profile, MODE_CHALLENGE);
    const std::vector<int> queued = QueuedIds();
    ASSERT_FALSE(queued.empty());
    ById(64).progress = Lumo::UniString("kept");

    // With a null player, both calls leave the queue, the progress texts and the earned flags as
    // they were.
    trophies.CheckTrophies(nullptr, -1);
    trophies.GrantAll(nullptr);
    EXPECT_EQ(QueuedIds(), queued);
    EXPECT_EQ(Text(ById(64).progress), "kept");
    EXPECT_EQ(trophies.CountEarned(), static_cast<int>(queued.size()));
}

TEST_F(TrophyMgrTest, CatalogueWithoutChallengeAndRelaxLevelsMeetsNoMedalTrophy) {
    // A catalogue of story levels only, and one whose challenge stage has three levels with the relax stage right
    // behind it: a missing level is no level, never a neighbour whose medal the player happens to hold.
    const std::string story = "<Level LayoutFile=\"l.xml\" CustomerFile=\"c.xml\" CustomerId=\"C\" Stage=\"1\" "
                              "Medal_Bronze=\"1\" Medal_Silver=\"2\" "
                              "Medal_Gold=\"3\"/>\n";
    const std::string challenge = "<Level LayoutFile=\"l.xml\" CustomerFile=\"c.xml\" CustomerId=\"C\" Stage=\"10\" "
                                  "Mode=\"Challenge\" Medal_Bronze=\"100\" "
                                  "Medal_Silver=\"200\" Medal_Gold=\"300\"/>\n";
    const std::string relax = "<Level LayoutFile=\"l.xml\" CustomerFile=\"c.xml\" CustomerId=\"C\" Stage=\"11\" "
                              "Mode=\"Relax\" Medal_Bronze=\"1\" "
                              "Medal_Silver=\"2\" Medal_Gold=\"3\"/>\n";
    struct Case {
        const char* what;
        std::string file;
        // Challenge medal trophies (ids 0 to 7) met.
        std::vector<int> challengeGold;
        const char* challengeBelow;
        const char* relaxBelow;
    };
    // One story level, challenge levels at indices 1 to 3 and relax levels from index 4 on. A
    // lookup of challenge level 4 by offset would land on the first relax level, which is what
    // this case guards against.
    std::string shortChallenge = story + challenge + challenge + challenge;
    for (int i = 0; i < 8; ++i)
        shortChallenge += relax;
    // A missing challenge level counts as still to go: three of eight exist, so 5 remain. All
    // eight relax levels exist and are met, so 0 remain.
    const Case cases[] = {
        {"story only", story + story + story, {}, "Levels still to go: 8.", "Levels still to go: 8."},
        {"three challenge levels", shortChallenge, {0, 1, 2}, "Levels still to go: 5.", "Levels still to go: 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestUtil::TempDir dir;
        TestUtil::WriteFileText(dir / "Game.xml", c.file);
        LevelParser catalogue;
        ASSERT_TRUE(catalogue.LoadGameFile(dir / "Game.xml")) << catalogue.GetErrorText().ToUtf8();
        TrophyMgr manager(&catalogue);
        manager.DefineTrophies();
        TestProgress player;
        for (int n = 0; n < kModeLevels; ++n) {
            // 100000 is above every medal threshold in both test files, so every existing level
            // counts as gold.
            player.challengeBest[n] = 100000;
            player.relaxMoney[n] = 100000;
        }
        manager.CheckTrophies(&player, -1);
        std::vector<int> challengeGold;
        for (int id = 0; id < 8; ++id)
            if (player.HasTrophy(id))
                challengeGold.push_back(id);
        EXPECT_EQ(challengeGold, c.challengeGold);
        // The relax medal trophies, 8 to 15, are met exactly when stage 11 exists.
        const bool relaxLevels = catalogue.GetFirstLevelOfStage(11) >= 0;
        for (int id = 8; id < 16; ++id)
            EXPECT_EQ(player.HasTrophy(id), relaxLevels) << id;
        // Id 3 is the fourth challenge medal; no catalogue here has that level, so its progress
        // reads "none".
        EXPECT_EQ(Text(manager.trophiesById.at(3)->progress), "none");
        // No challenge or relax level below a medal: never for levels that do not exist.
        for (int id : {24, 25, 26, 30, 31})
            EXPECT_FALSE(player.HasTrophy(id)) << id;
        EXPECT_EQ(Text(manager.trophiesById.at(24)->progress), c.challengeBelow);
        EXPECT_EQ(Text(manager.trophiesById.at(27)->progress), c.relaxBelow);
        EXPECT_EQ(player.HasTrophy(27), relaxLevels);
    }

    // An empty catalogue, and no catalogue at all, behave the same.
    LevelParser empty;
    // An empty parser and a null one give the same result: no stage bases and no medal trophies.
    for (LevelParser* catalogue : {&empty, static_cast<LevelParser*>(nullptr)}) {
        TrophyMgr manager(catalogue);
        manager.DefineTrophies();
        TestProgress player;
        manager.CheckTrophies(&player, -1);
        for (int id : {0, 8, 24, 27, 30})
            EXPECT_FALSE(player.HasTrophy(id)) << id;
        EXPECT_EQ(manager.challengeBase, -1);
        EXPECT_EQ(manager.relaxBase, -1);
    }
}
