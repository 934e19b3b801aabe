// The game's own level data as the build writes it: every file and customer id the catalogue names resolves, every
// belt track is well formed, every level sets up under the menus a player can have, the chosen menu item is
// featured, the challenge and relax levels keep refilling, and the catalogue's settings are sound.
#include "game/data/ItemChooser.h"
#include "game/data/LayoutParser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"

#include "../GameTestSupport.h"
#include "FakeLevelBoard.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Spline.h"
#include "base/SystemServices.h"
#include "game/model/ComplexItem.h"
#include "game/model/ItemCombine.h"
#include "game/model/SandwichItem.h"
#include "game/model/SnackItem.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace Mervale;

namespace {

#ifdef MERVALE_DATA_DIR

// Station ids every layout must define; the layout test looks each one up.
const char* const kStationIds[] = {"workstation", "tipmeter", "samples", "fudgebg"};

class RealDataTest : public ::testing::Test {
protected:
    // Moves into the data folder so the relative "levels/" paths resolve, remembering the old
    // folder for TearDown. Coordinates and the chooser table are set up before Game.xml loads; the
    // board and profile are wired to the parser after.
    void SetUp() override {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        oldDir = buffer;
        ASSERT_EQ(chdir(MERVALE_DATA_DIR), 0);
        GameTest::RealCoords();
        gItemChooser.BuildTable();
        ASSERT_TRUE(parser.LoadGameFile("levels/Game.xml")) << parser.GetErrorText().ToUtf8();
        parser.board = &board;
        board.profile = profile;
    }
    // Returns to the old folder so that later tests' relative paths are unaffected.
    void TearDown() override { ASSERT_EQ(chdir(oldDir.c_str()), 0); }

    // Sets the level up; checks what every set-up must give.
    void SetUp(int index, const std::string& menu) {
        SCOPED_TRACE(menu);
        const LevelRecord& level = parser.levels[static_cast<size_t>(index)];
        ASSERT_TRUE(parser.SetupLevel(index)) << level.Id << ": " << parser.GetErrorText().ToUtf8();
        ASSERT_TRUE(board.belt) << level.Id;
        ASSERT_TRUE(board.trash) << level.Id;
        EXPECT_EQ(board.trash->x, 410) << level.Id;
        EXPECT_EQ(board.trash->y, 69) << level.Id;
        EXPECT_EQ(board.beltPath.GetPoint(0).x, 180.0f) << level.Id;
        EXPECT_EQ(board.beltPath.GetPoint(0).y, 130.0f) << level.Id;
        ASSERT_FALSE(board.queue.empty()) << level.Id;
        for (auto& customer : board.queue) {
            EXPECT_GE(customer->order.size(), 1u) << level.Id;
            EXPECT_LE(customer->order.size(), 4u) << level.Id;
        }
        // A story level's first batch is its root's list: one customer per repeat.
        if (level.Mode == MODE_STORY) {
            EXPECT_GE(level.CustomerSlots, 3) << level.Id;
            int64_t expected = 0;
            for (const ChoiceEntry& entry : parser.rootCustomer->entries)
                expected += entry.weight;
            EXPECT_EQ(static_cast<int64_t>(board.queue.size()), expected) << level.Id;
        }
    }

    TestSupport::TestEnvironment env;
    Lumo::LumoAppBase app;
    std::string oldDir;
    GameTest::ScopedFakeBuilders builders;
    GameTest::FakeLevelBoard board;
    LevelParser parser;
    Lumo::RefCountPtr<MervaleProfile> profile = new MervaleProfile();
};

// 176 levels sharing 8 layouts. Each level's customer file loads into a fresh parser and must hold
// both the level's customer and "Random".
TEST_F(RealDataTest, EveryFileAndCustomerTheCatalogueNamesResolves) {
    ASSERT_EQ(parser.GetLevelCount(), 176);
    std::set<std::string> layouts;
    for (const LevelRecord& level : parser.levels) {
        SCOPED_TRACE(level.Id);
        layouts.insert(level.LayoutFile);
        LevelParser customers;
        ASSERT_TRUE(customers.LoadCustomerFile("levels/" + level.CustomerFile)) << customers.GetErrorText().ToUtf8();
        EXPECT_NE(customers.FindCustomer(level.CustomerId), nullptr) << level.CustomerId;
        EXPECT_NE(customers.FindCustomer("Random"), nullptr);
    }
    EXPECT_EQ(layouts.size(), 8u);
    // Each layout with every station active: its belt, its recycler and the stations the menu turns on.
    for (const std::string& file : layouts) {
        SCOPED_TRACE(file);
        LayoutParser layout(&board);
        ASSERT_TRUE(layout.ParseFile("levels/" + file, false)) << layout.GetErrorText().ToUtf8();
        for (const char* id : kStationIds)
            EXPECT_NE(layout.FindStation(id), nullptr) << id;
        EXPECT_EQ(board.trash->name, "");
        // With n points, (n - 50) / 50 + 1 items fit on the belt; n = 500 gives 450 / 50 + 1 = 10,
        // the fewest points that pass.
        int n = board.beltPath.GetPointCount();
        // The money power-up needs ten items on the belt: items queue 50 apart from 50 before the end.
        EXPECT_GE((n - 50) / 50 + 1, 10);
        // The track ends beside the recycler, not in it.
        const Lumo::Vector2& last = board.beltPath.GetPoint(n - 1);
        EXPECT_NEAR(last.x, 456.0f, 1.0f);
        EXPECT_NEAR(last.y, 142.0f, 1.0f);
    }
}

// The spline files must start and end at the same points the layouts' belt paths are checked
// against.
TEST_F(RealDataTest, EveryBeltTrackOfTheBuiltTreeIsWellFormed) {
    for (const char* name : {"belt_a", "belt_b", "belt_c"}) {
        SCOPED_TRACE(name);
        Lumo::SplineCurve curve;
        ASSERT_TRUE(curve.Load(std::string("levels/") + name + ".spl"));
        EXPECT_GE(curve.GetPointCount(), 2);
        EXPECT_EQ(curve.GetPoint(0).x, 180.0f);
        EXPECT_EQ(curve.GetPoint(0).y, 130.0f);
        EXPECT_EQ(curve.GetPoint(curve.GetPointCount() - 1).x, 456.0f);
        EXPECT_EQ(curve.GetPoint(curve.GetPointCount() - 1).y, 142.0f);
    }
}

// Every level first sets up with a fresh profile and no choices, using campaign 1 from stage 21
// on. Story levels below stage 21 also set up under ten random choice sets.
TEST_F(RealDataTest, EveryLevelSetsUpUnderTheMenusAPlayerCanHave) {
    parser.gameSettings.ChooseItems = true;
    for (int index = 0; index < parser.GetLevelCount(); ++index) {
        const LevelRecord& level = parser.levels[static_cast<size_t>(index)];
        SCOPED_TRACE(level.Id);
        profile->ResetFields();
        profile->activeCampaign = level.Stage >= 21 ? 1 : 0;
        SetUp(index, "no choices");
        if (level.Mode == MODE_STORY && level.Stage < 21) {
            for (int run = 0; run < 10; ++run) {
                // The seed is distinct for each level and run (index 3, run 2 gives 33), so a
                // failing set can be replayed.
                Lumo::SeedRandom(static_cast<uint32_t>(1 + run + 10 * index));
                profile->ResetFields();
                gItemChooser.ChooseRandomly(*profile, level.Index);
                SetUp(index, "random choices " + std::to_string(run));
            }
        }
    }
}

// Each entry is chosen alone at the level before its unlock level; an unlock level of 0 or 1 gives
// index 0.
TEST_F(RealDataTest, EachSingleChoiceSetsUpTheLevelThatMakesIt) {
    parser.gameSettings.ChooseItems = true;
    for (const ItemChoice& entry : gItemChooser.Entries) {
        int index = std::max(entry.unlockLevel - 1, 0);
        profile->ResetFields();
        profile->SetItemChoice(entry.id, index);
        SetUp(index, "entry " + std::to_string(entry.id));
    }
}

TEST_F(RealDataTest, TheChosenMenuItemIsOrderedAtLeastThreeTimes) {
    parser.gameSettings.ChooseItems = true;
    // A late story level, every other entry chosen before it.
    const int level = 79;
    // Every other entry except id 0 takes slots 0, 1, 2, … in turn, and the entry under test takes
    // level 79. The featured count over the whole queue must reach 3.
    for (const ItemChoice& entry : gItemChooser.Entries) {
        // Shakes, counter upgrades and power-ups have no featured effect.
        if (entry.category < 2 || entry.code == CODE_SHAKES)
            continue;
        SCOPED_TRACE(entry.id);
        profile->ResetFields();
        int slot = 0;
        for (const ItemChoice& other : gItemChooser.Entries) {
            if (other.id != entry.id && other.id != 0)
                profile->SetItemChoice(other.id, slot++);
        }
        profile->SetItemChoice(entry.id, level);
        profile->SetCurrentLevel(level);
        ASSERT_TRUE(parser.SetupLevel(level)) << parser.GetErrorText().ToUtf8();
        parser.FeaturedChoice = &entry;
        // Only sandwich (2) and snack (4) entries get a featured item built from their recipe.
        if (entry.category == 2)
            parser.FeaturedItem = MakeSandwichFromOrder(entry.recipe).Get();
        else if (entry.category == 4)
            parser.FeaturedItem = MakeSnackFromOrder(entry.recipe).Get();
        int featured = 0;
        for (auto& customer : board.queue)
            featured += parser.CountFeatured(*customer);
        // Both featured pointers are cleared so that they do not carry over into the next entry's
        // set-up.
        parser.FeaturedChoice = nullptr;
        parser.FeaturedItem = nullptr;
        EXPECT_GE(featured, 3) << "entry " << entry.id;
    }
}

// Challenge and relax levels must have a seed of 0 or less, and must spawn 50 batches in a row
// without an error.
TEST_F(RealDataTest, ChallengeAndRelaxLevelsKeepRefilling) {
    for (int index = 0; index < parser.GetLevelCount(); ++index) {
        const LevelRecord& level = parser.levels[static_cast<size_t>(index)];
        if (level.Mode == MODE_STORY)
            continue;
        SCOPED_TRACE(level.Id);
        ASSERT_TRUE(parser.SetupLevel(index)) << parser.GetErrorText().ToUtf8();
        EXPECT_LE(level.Seed, 0);
        for (int batch = 0; batch < 50; ++batch)
            ASSERT_TRUE(parser.SpawnCustomers()) << parser.GetErrorText().ToUtf8();
    }
}

// Medal thresholds must rise strictly. A challenge's balance text is split into groups at commas
// and spaces, and into settings at colons: w must be 1 to 3000, s 1 to 4, and p above 0 up to 100.
TEST_F(RealDataTest, TheCatalogueSettingsAreSound) {
    for (const LevelRecord& level : parser.levels) {
        SCOPED_TRACE(level.Id);
        EXPECT_LT(level.Medal_Bronze, level.Medal_Silver);
        EXPECT_LT(level.Medal_Silver, level.Medal_Gold);
        if (level.Mode != MODE_CHALLENGE)
            continue;
        // Every group of settings is valid: nothing stops the reading.
        std::string text = level.LevelBalance;
        for (char& c : text)
            c = c == ',' ? ' ' : c;
        std::istringstream groups(text);
        std::string group;
        while (groups >> group) {
            std::istringstream settings(group);
            std::string setting;
            while (std::getline(settings, setting, ':')) {
                ASSERT_GE(setting.size(), 2u) << group;
                // atof reads 0 from text that is not a number, so such a setting fails each range
                // check.
                double value = std::atof(setting.c_str() + 1);
                if (setting[0] == 'w')
                    EXPECT_TRUE(value >= 1 && value <= 3000) << setting;
                else if (setting[0] == 's')
                    EXPECT_TRUE(value >= 1 && value <= 4) << setting;
                else
                    EXPECT_TRUE(setting[0] == 'p' && value > 0 && value <= 100) << setting;
            }
        }
    }
}

#endif

} // namespace
