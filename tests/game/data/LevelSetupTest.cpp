// Level set-up and spawning on a stand-in board: the queue, counter places and seat delays of a level, seeds,
// the stations the player's menu puts on the counter and the new one of the level, set-up without a player, and
// the errors of each step.
#include "game/data/ItemChooser.h"
#include "game/data/LayoutParser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"

#include "../GameTestSupport.h"
#include "FakeLevelBoard.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/SystemServices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Mervale;

namespace {

// L1 lists 4 One and 2 Surfer, the six customers each set-up expects; Shuffled holds the same six
// in shuffled order; Bad's pickvar type is what gives "No pickvar defined.".
const char* kCustomers =
    "<Item id=\"Drink\" type=\"pickone\">1 LargeCola, 1 LargeOrangeSoda, 1 LargeFries, 1 Beef Cheese,</Item>\n"
    "<CustomerTime id=\"T\" type=\"pickone\">1 time 2000 3 500, 1 time 4000 5 900,</CustomerTime>\n"
    "<Customer id=\"One\" time=\"T\" image=\"BizDude\">Drink,</Customer>\n"
    "<Customer id=\"Surfer\" image=\"Surfer\">Drink,</Customer>\n"
    "<Customer id=\"L1\" type=\"list\">4 One, 2 Surfer,</Customer>\n"
    "<Customer id=\"Shuffled\" type=\"shufflelist\">4 One, 2 Surfer,</Customer>\n"
    "<Customer id=\"Bad\" type=\"pickvar\">1 One,</Customer>\n";

// Stations with ids, in file order; after set-up they follow robot, belt and trash in this same
// order.
const char* kLayout = "<ConveyorBelt x=\"180\" y=\"130\">belt.spl</ConveyorBelt>\n"
                      "<WorkStation id=\"workstation\" x=\"573\" y=\"397\"/>\n"
                      "<SodaMachine id=\"cola\" type=\"cola\" x=\"530\" y=\"104\"/>\n"
                      "<SodaMachine id=\"orange\" type=\"orange\" x=\"472\" y=\"101\"/>\n"
                      "<SidesMachine id=\"fries\" type=\"fries\" x=\"287\" y=\"101\"/>\n"
                      "<IceCreamMachine id=\"vanilla\" type=\"vanilla\" x=\"643\" y=\"142\"/>\n"
                      "<MilkShakeMachine id=\"milkshake\" x=\"739\" y=\"339\"/>\n"
                      "<FudgeBG id=\"fudgebg\" x=\"626\" y=\"208\"/>\n"
                      "<TipMeter id=\"tipmeter\" x=\"40\" y=\"192\"/>\n";

class LevelSetupTest : public ::testing::Test {
protected:
    // The test moves into a fresh temporary folder so the level's relative "levels/..." paths, and
    // the file names in error texts, resolve there.
    void SetUp() override {
        GameTest::RealCoords();
        char buffer[4096];
        // The old folder is kept so TearDown can return to it; otherwise later tests would run in
        // this test's folder.
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        oldDir = buffer;
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        ASSERT_EQ(mkdir("levels", 0755), 0);
        // The spline file that the layout's ConveyorBelt names.
        TestUtil::WriteFileBytes("levels/belt.spl", GameTest::SplineFileBytes({180, 405}, {130, 54}));
        TestUtil::WriteFileText("levels/cust.xml", kCustomers);
        TestUtil::WriteFileText("levels/layout.xml", kLayout);
        // The level record is built by hand and pushed straight into the parser, with no game
        // file; Seed 7 fixes each batch, and SlotWaitMin 120 with SlotWaitRand 0 become the seat
        // delays.
        LevelRecord level;
        level.CustomerFile = "cust.xml";
        level.CustomerId = "L1";
        level.LayoutFile = "layout.xml";
        level.Seed = 7;
        level.CustomerSlots = 4;
        level.SlotWaitMin = 120;
        level.SlotWaitRand = 0;
        level.Index = 0;
        parser.levels.push_back(level);
        // Set-up writes the queue, slots and stations into this fake board.
        parser.board = &board;
        // The global chooser's table is rebuilt for each test; EntryOf searches it.
        gItemChooser.BuildTable();
    }
    void TearDown() override { ASSERT_EQ(chdir(oldDir.c_str()), 0); }

    std::string Error() const { return parser.GetErrorText().ToUtf8(); }
    // Returns the chooser entry id for an item type and flair value; a miss records a failure and
    // gives 0.
    int EntryOf(int itemType, int flair = 0) {
        for (const ItemChoice& e : gItemChooser.Entries) {
            if (e.itemType == itemType && e.value == flair)
                return e.id;
        }
        ADD_FAILURE() << "no entry for " << itemType << " " << flair;
        return 0;
    }
    // Types, order, patience and look of every queued customer.
    static std::string Describe(const CustomerList& list) {
        // Per customer: "type:", then each order line as item type x count, then each patience
        // threshold, so two equal strings mean equal batches.
        std::string text;
        for (auto& c : list) {
            text += std::to_string(c->customerType) + ":";
            for (auto& line : c->order)
                text += std::to_string(line.item->type) + "x" + std::to_string(line.wanted) + ",";
            for (int t : c->thresholds)
                text += std::to_string(t) + ",";
            text += " ";
        }
        return text;
    }

    TestSupport::TestEnvironment env;
    Lumo::LumoAppBase app;
    TestUtil::TempDir dir;
    std::string oldDir;
    GameTest::ScopedFakeBuilders builders;
    GameTest::FakeLevelBoard board;
    LevelParser parser;
};

TEST_F(LevelSetupTest, TheLevelFillsQueuePlacesAndSeatDelays) {
    // A queue of 6 = 4 One + 2 Surfer; 4 slots from CustomerSlots.
    ASSERT_TRUE(parser.SetupLevel(0)) << Error();
    EXPECT_EQ(board.queue.size(), 6u);
    EXPECT_EQ(board.slots, 4);
    EXPECT_EQ(SeatDelayBase, 120);
    EXPECT_EQ(SeatDelayExtra, 0);
    // ChooseItems is off: the layout's stations stand as the file has them.
    EXPECT_EQ(board.StationList(), "robot belt trash workstation cola orange fries vanilla milkshake fudgebg tipmeter");
    // The tip meter the board keeps is the last station, the layout's tipmeter.
    EXPECT_EQ(board.tipMeter.Get(), board.stations.back().Get());
    EXPECT_FALSE(board.spotlight);
}

TEST_F(LevelSetupTest, AFixedSeedRepeatsTheBatchAtEverySetUpAndSpawn) {
    // Seed 7 gives the same batch on a second set-up and on SpawnCustomers after the queue was
    // cleared; customersTotal counts the six spawned.
    ASSERT_TRUE(parser.SetupLevel(0)) << Error();
    std::string first = Describe(board.queue);
    ASSERT_TRUE(parser.SetupLevel(0)) << Error();
    EXPECT_EQ(Describe(board.queue), first);
    board.queue.clear();
    ASSERT_TRUE(parser.SpawnCustomers());
    EXPECT_EQ(Describe(board.queue), first);
    EXPECT_EQ(board.customersTotal, 6);
    // A shufflelist's order comes from ShuffleRandom, seeded from RandomNext: alike only when RandomNext is.
    parser.levels[0].CustomerId = "Shuffled";
    // Seeding the framework generator with 11 before each set-up makes the shuffled batch repeat.
    Lumo::SeedRandom(11);
    ASSERT_TRUE(parser.SetupLevel(0)) << Error();
    std::string shuffled = Describe(board.queue);
    Lumo::SeedRandom(11);
    ASSERT_TRUE(parser.SetupLevel(0)) << Error();
    EXPECT_EQ(Describe(board.queue), shuffled);
}

TEST_F(LevelSetupTest, SeedZeroFollowsTheFrameworkGenerator) {
    // With Seed 0 the seeds 3, 3, 4 give two distinct batches, since both 3s produce the same one.
    parser.levels[0].Seed = 0;
    std::set<std::string> batches;
    for (uint32_t seed : {3u, 3u, 4u}) {
        Lumo::SeedRandom(seed);
        ASSERT_TRUE(parser.SetupLevel(0)) << Error();
        batches.insert(Describe(board.queue));
    }
    EXPECT_EQ(batches.size(), 2u);
}

TEST_F(LevelSetupTest, TheMenuDecidesTheStationsAndTheChosenOneIsNew) {
    parser.gameSettings.ChooseItems = true;
    // Level index 1 matches the player's current level 1, so the choice stored for level 1 is the
    // new one.
    parser.levels[0].Index = 1;
    Lumo::RefCountPtr<MervaleProfile> profile = new MervaleProfile();
    // Choices are stored by level: cola for level 0, fries for level 1.
    profile->SetItemChoice(EntryOf(ITEM_LARGECOLA), 0);
    profile->SetItemChoice(EntryOf(ITEM_LARGEFRIES), 1);
    profile->SetCurrentLevel(1);
    board.profile = profile;
    ASSERT_TRUE(parser.SetupLevel(0)) << Error();
    // "nothing", "cola" and "fries": only those and the stations without an id stand on the counter.
    EXPECT_EQ(board.StationList(), "robot belt trash cola fries");
    EXPECT_TRUE(board.spotlight);
    // Station 4 is fries, chosen for the current level, so only it is marked new; cola from level
    // 0 is not.
    EXPECT_TRUE(board.stations[4]->isNew);
    EXPECT_FALSE(board.stations[3]->isNew);
    // Pruned to the menu: no customer orders an orange soda or a burger off the menu.
    for (auto& c : board.queue) {
        for (auto& line : c->order)
            EXPECT_TRUE(line.item->type == ITEM_LARGECOLA || line.item->type == ITEM_LARGEFRIES ||
                        line.item->type == ITEM_SANDWICH)
                << line.item->type;
    }

    // Hot fudge brings the decoration; a level that is not the player's current one marks nothing new.
    profile->SetItemChoice(EntryOf(ITEM_NONE, FLAIR_HOTFUDGE), 1);
    // Hot fudge replaces fries as the level-1 choice; current level 5 differs from index 1, so the
    // spotlight stays off.
    profile->SetCurrentLevel(5);
    board.spotlight = false;
    ASSERT_TRUE(parser.SetupLevel(0)) << Error();
    EXPECT_EQ(board.StationList(), "robot belt trash cola fudgebg");
    EXPECT_FALSE(board.spotlight);
}

TEST_F(LevelSetupTest, WithoutAPlayerTheLevelStillStarts) {
    // The board has no profile, so only the three stations without an id stand, and the full batch
    // of six still queues.
    parser.gameSettings.ChooseItems = true;
    ASSERT_TRUE(parser.SetupLevel(0)) << Error();
    EXPECT_EQ(board.StationList(), "robot belt trash");
    EXPECT_EQ(board.queue.size(), 6u);
}

TEST_F(LevelSetupTest, EachStepsErrorComesBack) {
    // Before any set-up there is nothing to spawn from.
    EXPECT_FALSE(parser.SpawnCustomers());
    struct Case {
        const char* customerId;
        const char* layout;
        int index;
        std::string message;
    };
    // Rows cover an out-of-range index on each side, an unknown customer id, a pickvar tree, and
    // two layout faults whose texts carry file and line.
    const Case cases[] = {
        {"L1", nullptr, 3, "Level not found: 3"},
        {"L1", nullptr, -1, "Level not found: -1"},
        {"Nobody", nullptr, 0, "Need customers"},
        {"Bad", nullptr, 0, "No pickvar defined."},
        {"L1", "<ConveyorBelt x=\"1\" y=\"2\">belt.spl</ConveyorBelt>\n<Oven/>", 0,
         "Unexpected element: Oven (levels/layout.xml:2)"},
        {"L1", "<WorkStation x=\"1\" y=\"2\"/>", 0, "Need <ConveyorBelt> (levels/layout.xml:1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        parser.levels[0].CustomerId = c.customerId;
        // Rows without their own layout get kLayout back, so each row's fault is its only one.
        TestUtil::WriteFileText("levels/layout.xml", c.layout != nullptr ? c.layout : kLayout);
        EXPECT_FALSE(parser.SetupLevel(c.index));
        EXPECT_EQ(Error(), c.message);
    }
    // An entry naming an unknown id makes set-up fail with file and line; SpawnCustomers then
    // fails too.
    TestUtil::WriteFileText("levels/cust.xml", "<Customer id=\"L1\">Missing,</Customer>");
    EXPECT_FALSE(parser.SetupLevel(0));
    EXPECT_EQ(Error(), "Id not found: Missing (levels/cust.xml:1)");
    EXPECT_FALSE(parser.SpawnCustomers());
}

} // namespace
