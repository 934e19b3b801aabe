// The level catalogue: defaults and DefVals, the attribute groups, numbering by stage, the lookups, the
// reader's errors, and the real "levels/Game.xml".
#include "game/data/LevelParser.h"

#include "../GameTestSupport.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// The three attributes every Level needs; the error cases show that a Level missing any one of
// them fails, so each fixture level carries all three.
const char* kLevelFiles = "LayoutFile=\"l.xml\" CustomerFile=\"c.xml\" CustomerId=\"C\"";

class LevelParserTest : public ::testing::Test {
protected:
    bool Load(const std::string& text) {
        // The path is kept because error texts end with " (path:line)", and the error cases build
        // the expected text from it.
        path = dir / "Game.xml";
        TestUtil::WriteFileText(path, text);
        return parser.LoadGameFile(path);
    }
    // One Level element with the files every level needs and the given further attributes.
    static std::string Level(const std::string& attributes, const std::string& body = "") {
        std::string open = std::string("<Level ") + kLevelFiles + " " + attributes;
        return body.empty() ? open + "/>\n" : open + ">" + body + "</Level>\n";
    }
    std::string Error() const { return parser.GetErrorText().ToUtf8(); }

    TestUtil::TempDir dir;
    std::string path;
    LevelParser parser;
};

// Id comes from the one-based position when no id attribute is given: index 0 gives "Level 1", and
// the third level of the DefVals test gives "Level 3".
TEST_F(LevelParserTest, ALevelWithoutDefValsHasTheDefaults) {
    ASSERT_TRUE(Load(Level(""))) << Error();
    ASSERT_EQ(parser.GetLevelCount(), 1);
    const LevelRecord& level = *parser.GetLevel(0);
    EXPECT_EQ(level.Id, "Level 1");
    EXPECT_EQ(level.Index, 0);
    EXPECT_EQ(level.NumberInStage, 1);
    EXPECT_EQ(level.EarningGoal, 100);
    EXPECT_EQ(level.Mode, MODE_STORY);
    EXPECT_EQ(level.CustomerSlots, 3);
    EXPECT_EQ(level.CustomerIntro, -1);
    EXPECT_EQ(level.MaxLookAhead, 3);
    EXPECT_EQ(level.Medal_Bronze, 200);
    EXPECT_EQ(level.Medal_Silver, 500);
    EXPECT_EQ(level.Medal_Gold, 800);
    EXPECT_EQ(level.PowerupDuration, 30);
    EXPECT_EQ(level.SampleTray_Level, 100);
    // The field is signed and this bit pattern does not fit a positive int32_t, so the expected
    // value is cast to match.
    EXPECT_EQ(level.ShadowColor, static_cast<int32_t>(0x80000000u));
    EXPECT_TRUE(level.SlideCustomersRight);
    EXPECT_EQ(level.SlotWaitMin, 300);
    EXPECT_EQ(level.TipMeterDec, 5);
    EXPECT_EQ(level.TipMeterFull, 1000);
    // No GameSettings element is present, so both flags show their built-in values.
    EXPECT_FALSE(parser.GetGameSettings().ChooseItems);
    EXPECT_TRUE(parser.GetGameSettings().CookieBake);
    // Stage 0 gets a number but no first level.
    EXPECT_EQ(parser.GetFirstLevelOfStage(0), -1);
}

TEST_F(LevelParserTest, AttributeValuesAsTheLevelWritesThem) {
    struct Case {
        const char* attributes;
        int32_t LevelRecord::*field;
        int32_t expected;
    };
    // Each row names its field through a pointer to member, so one loop covers fields of any name.
    // A trailing "%" stores the goal negated (75% gives -75), an empty value keeps the default
    // 100, mode names match in any case, and slots are clamped to 0..8. The last row shows that
    // once a correctly spelt Medal_ attribute is present, a lowercase one in the same element is
    // read too.
    const Case cases[] = {
        {"EarningGoal=\"75%\"", &LevelRecord::EarningGoal, -75},
        {"EarningGoal=\"75\"", &LevelRecord::EarningGoal, 75},
        {"EarningGoal=\"\"", &LevelRecord::EarningGoal, 100},
        {"ShadowColor=\"0x70302010\"", &LevelRecord::ShadowColor, 0x70302010},
        {"Mode=\"relax\"", &LevelRecord::Mode, MODE_RELAX},
        {"Mode=\"CHALLENGE\"", &LevelRecord::Mode, MODE_CHALLENGE},
        {"CustomerIntro=\"alien\"", &LevelRecord::CustomerIntro, 14},
        {"stage=\"4\"", &LevelRecord::Stage, 4},
        // Both tip-meter numbers divide, so they are at least 1; the board has eight counter places at most.
        {"TipMeterFull=\"0\"", &LevelRecord::TipMeterFull, 1},
        {"TipMeterDec=\"-4\"", &LevelRecord::TipMeterDec, 1},
        {"CustomerSlots=\"2000000000\"", &LevelRecord::CustomerSlots, 8},
        {"CustomerSlots=\"-3\"", &LevelRecord::CustomerSlots, 0},
        {"CustomerSlots=\"4\"", &LevelRecord::CustomerSlots, 4},
        // The groups are read only when an attribute name begins with the prefix spelt exactly so.
        {"Medal_Gold=\"900\"", &LevelRecord::Medal_Gold, 900},
        {"medal_gold=\"900\"", &LevelRecord::Medal_Gold, 800},
        {"SampleTray_Level=\"600\"", &LevelRecord::SampleTray_Level, 600},
        {"sampletray_level=\"600\"", &LevelRecord::SampleTray_Level, 100},
        {"Medal_Silver=\"1\" medal_gold=\"900\"", &LevelRecord::Medal_Gold, 900},
    };
    // The same parser loads each row in turn; SCOPED_TRACE puts the row's attributes into any
    // failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(Load(Level(c.attributes))) << Error();
        EXPECT_EQ(parser.GetLevel(0)->*(c.field), c.expected);
    }
}

TEST_F(LevelParserTest, PerKindPowerUpsOverrideTheCommonFrequency) {
    ASSERT_TRUE(Load(Level("PowerupFreq=\"500\" PowerupFreq_Money=\"200\" PowerupLevel_Speed=\"7\""))) << Error();
    const LevelRecord& level = *parser.GetLevel(0);
    // PowerupFreq fills every kind, then PowerupFreq_Money overrides only slot 2;
    // PowerupLevel_Speed lands in slot 3 of the level array.
    EXPECT_EQ(level.PowerupFreq[0], 500);
    EXPECT_EQ(level.PowerupFreq[1], 500);
    EXPECT_EQ(level.PowerupFreq[2], 200);
    EXPECT_EQ(level.PowerupFreq[3], 500);
    EXPECT_EQ(level.PowerupLevel[3], 7);
    // With the prefix in lowercase the group is not read at all, so slot 2 holds 0, not 200.
    ASSERT_TRUE(Load(Level("powerupfreq_money=\"200\""))) << Error();
    EXPECT_EQ(parser.GetLevel(0)->PowerupFreq[2], 0);
}

TEST_F(LevelParserTest, DefValsChangeOnlyTheLevelsAfterThem) {
    // Level a comes before any DefVals and keeps Stage 0 and goal 100. DefVals values accumulate:
    // the second one sets only Mode, and d still has Stage 3 from the first.
    ASSERT_TRUE(Load("<GameSettings ChooseItems=\"true\" CookieBake=\"false\"/>\n" + Level("id=\"a\"") +
                     "<DefVals Stage=\"3\" EarningGoal=\"50%\" Medal_Gold=\"999\"/>\n" + Level("id=\"b\"") +
                     Level("EarningGoal=\"\"") + "<DefVals Mode=\"Relax\"/>\n" + Level("id=\"d\"")))
        << Error();
    ASSERT_EQ(parser.GetLevelCount(), 4);
    EXPECT_EQ(parser.GetLevel(0)->Stage, 0);
    EXPECT_EQ(parser.GetLevel(0)->EarningGoal, 100);
    EXPECT_EQ(parser.GetLevel(1)->Stage, 3);
    EXPECT_EQ(parser.GetLevel(1)->EarningGoal, -50);
    EXPECT_EQ(parser.GetLevel(1)->Medal_Gold, 999);
    EXPECT_EQ(parser.GetLevel(2)->Id, "Level 3");
    // An empty EarningGoal falls back to the DefVals value of -50, not to the built-in 100.
    EXPECT_EQ(parser.GetLevel(2)->EarningGoal, -50);
    EXPECT_EQ(parser.GetLevel(3)->Mode, MODE_RELAX);
    EXPECT_EQ(parser.GetLevel(3)->Stage, 3);
    EXPECT_TRUE(parser.GetGameSettings().ChooseItems);
    EXPECT_FALSE(parser.GetGameSettings().CookieBake);
}

TEST_F(LevelParserTest, TheElementTextIsTheDescription) {
    // A run of spaces in the element text becomes one space.
    ASSERT_TRUE(Load(Level("", "Opening   day"))) << Error();
    EXPECT_EQ(parser.GetLevel(0)->Description, "Opening day");
}

TEST_F(LevelParserTest, StagesAreNumberedInRuns) {
    // Stages 1,1,2,2,2,1 make three runs; NumberInStage restarts at 1 with each run, and the map
    // keeps the first index of a stage's last run, so stage 1 maps to 5, not 0.
    std::string text;
    for (int stage : {1, 1, 2, 2, 2, 1})
        text += Level("Stage=\"" + std::to_string(stage) + "\"");
    ASSERT_TRUE(Load(text)) << Error();
    EXPECT_EQ(parser.FirstLevelOfStage, (std::map<int, int>{{1, 5}, {2, 2}}));
    const int numbers[] = {1, 2, 1, 2, 3, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(parser.GetLevel(i)->NumberInStage, numbers[i]) << i;
        EXPECT_EQ(parser.GetLevel(i)->Index, i);
    }
    // The walk in ascending stage order stops at stage 1, whose first level lies after index 3.
    EXPECT_EQ(parser.GetStageOfLevel(3), 1);
    // Index 5 lies after neither stage's first level, so the walk runs out and gives the last
    // stage, 2.
    EXPECT_EQ(parser.GetStageOfLevel(5), 2);
    int stage = 0;
    int number = 0;
    // The number counts from the mapped first level of the stage: 5 - 2 + 1 = 4.
    EXPECT_TRUE(parser.GetStageAndNumber(5, &stage, &number));
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(number, 4);
    // A stage with no levels has no map entry and gives -1.
    EXPECT_EQ(parser.GetFirstLevelOfStage(3), -1);
}

TEST_F(LevelParserTest, GetLevelHoldsTheIndexToTheCatalogue) {
    // Before any load the catalogue is empty and GetLevel gives nullptr.
    EXPECT_EQ(parser.GetLevel(0), nullptr);
    ASSERT_TRUE(Load(Level("id=\"a\"") + Level("id=\"b\"") + Level("id=\"c\""))) << Error();
    // Out-of-range indexes are clamped: -5 gives the first level, 3 and 1000000 the last.
    EXPECT_EQ(parser.GetLevel(-5)->Id, "a");
    EXPECT_EQ(parser.GetLevel(1)->Id, "b");
    EXPECT_EQ(parser.GetLevel(3)->Id, "c");
    EXPECT_EQ(parser.GetLevel(1000000)->Id, "c");
}

TEST_F(LevelParserTest, MedalsAreTestedFromGoldDown) {
    // A default LevelRecord has bronze 200, silver 500 and gold 800; GetMedal gives 2 at gold, 1
    // at silver, 0 at bronze and -1 below all three.
    LevelRecord level;
    EXPECT_EQ(level.GetMedal(199), -1);
    EXPECT_EQ(level.GetMedal(200), 0);
    EXPECT_EQ(level.GetMedal(500), 1);
    EXPECT_EQ(level.GetMedal(799), 1);
    EXPECT_EQ(level.GetMedal(800), 2);
    // With silver set below bronze, 150 reaches silver but not bronze and still gets 1, because
    // silver is tested before bronze.
    level.Medal_Silver = 100;
    level.Medal_Bronze = 300;
    EXPECT_EQ(level.GetMedal(150), 1);
}

TEST_F(LevelParserTest, ErrorsNameTheFileAndLineAndKeepTheLevelsBefore) {
    struct Case {
        std::string text;
        const char* message;
        int line;
    };
    const Case cases[] = {
        {Level("") + "<Level LayoutFile=\"l\" CustomerId=\"C\"/>\n", "Customer File required", 2},
        {Level("") + "<Level CustomerFile=\"c\" CustomerId=\"C\"/>\n", "LayoutFile required", 2},
        {Level("") + "<Level LayoutFile=\"l\" CustomerFile=\"c\"/>\n", "Customer Id required", 2},
        {Level("") + Level("Mode=\"Arcade\""), "Unknown mode: Arcade", 2},
        {Level("") + Level("CustomerIntro=\"Robot\""), "Invalid Customer Type: Robot", 2},
        {Level("") + Level("EarningGoal=\"lots\""), "Integer expected", 2},
        {Level("") + Level("Stage=\"two\""), "Integer expected (Stage)", 2},
        {Level("") + Level("", "<Note/>"), "Expecting either end element or description text.", 2},
        {Level("") + "<Levels/>\n", "Unexpected element: Levels", 2},
        {Level("") + "<GameSettings>x</GameSettings>\n", "Expecting end element", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Load(c.text));
        EXPECT_EQ(Error(), std::string(c.message) + " (" + path + ":" + std::to_string(c.line) + ")");
        // The level read before the error stays in the catalogue after the failed load.
        ASSERT_EQ(parser.GetLevelCount(), 1);
        EXPECT_EQ(parser.GetLevel(0)->Id, "Level 1");
    }
}

TEST_F(LevelParserTest, ALevelWhoseReadFailsIsNotKept) {
    // Its tip meter was read as 0 before the error; kept, the meter would divide by it.
    EXPECT_FALSE(
        Load(Level("TipMeterFull=\"5\"") + Level("TipMeterFull=\"0\" TipMeterDec=\"0\" TrashDeduct=\"maybe\"")));
    EXPECT_EQ(Error(), "Boolean expected (TrashDeduct) (" + path + ":2)");
    ASSERT_EQ(parser.GetLevelCount(), 1);
    // GetLevel clamps index 1 to the one kept level, whose TipMeterFull is 5; the failing level
    // with its 0 is not there.
    EXPECT_EQ(parser.GetLevel(1)->TipMeterFull, 5);

    // A damaged catalogue found by fuzzing: every level it keeps has its bounds.
    std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(TestUtil::FixturePath("levels/half-read-level.xml"));
    EXPECT_FALSE(Load(std::string(bytes.begin(), bytes.end())));
    EXPECT_EQ(Error(), "Boolean expected (TrashDeduct) (" + path + ":46)");
    ASSERT_GT(parser.GetLevelCount(), 0);
    // Every level the damaged file leaves behind must still hold tip-meter values of at least 1.
    for (int index = 0; index < parser.GetLevelCount(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_GE(parser.GetLevel(index)->TipMeterFull, 1);
        EXPECT_GE(parser.GetLevel(index)->TipMeterDec, 1);
    }
}

TEST_F(LevelParserTest, DefValsNeedNoFiles) {
    // A DefVals element without the file attributes loads, and the level after it takes its stage.
    ASSERT_TRUE(Load("<DefVals Stage=\"2\"/>\n" + Level(""))) << Error();
    EXPECT_EQ(parser.GetLevel(0)->Stage, 2);
}

TEST_F(LevelParserTest, ALoadReplacesTheCatalogue) {
    ASSERT_TRUE(Load("<DefVals Stage=\"2\"/>\n" + Level("") + Level(""))) << Error();
    // The second load starts over: the level count, the DefVals stage and the stage map of the
    // first load are gone.
    ASSERT_TRUE(Load(Level(""))) << Error();
    EXPECT_EQ(parser.GetLevelCount(), 1);
    EXPECT_EQ(parser.GetLevel(0)->Stage, 0);
    EXPECT_EQ(parser.GetFirstLevelOfStage(2), -1);
}

// The shipped catalogue: 176 levels, stages 1 to 8 of ten levels each, stages 10 and 11 of eight,
// then stages 21 to 28 of ten.
TEST(GameFileTest, TheCatalogueHasEveryCampaignInItsPlace) {
    LevelParser parser;
    ASSERT_TRUE(parser.LoadGameFile(GameTest::DataPath("levels/Game.xml"))) << parser.GetErrorText().ToUtf8();
    ASSERT_EQ(parser.GetLevelCount(), 176);
    std::map<int, int> expected = {{1, 0},    {2, 10},   {3, 20},   {4, 30},   {5, 40},   {6, 50},
                                   {7, 60},   {8, 70},   {10, 80},  {11, 88},  {21, 96},  {22, 106},
                                   {23, 116}, {24, 126}, {25, 136}, {26, 146}, {27, 156}, {28, 166}};
    EXPECT_EQ(parser.FirstLevelOfStage, expected);
    EXPECT_TRUE(parser.GetGameSettings().ChooseItems);
    for (int i = 0; i < 176; ++i) {
        const LevelRecord& level = *parser.GetLevel(i);
        SCOPED_TRACE(level.Id);
        // Indexes 0..79 are story, 80..87 challenge, 88..95 relax, and 96 onward story again.
        int mode = i < 80 ? MODE_STORY : i < 88 ? MODE_CHALLENGE : i < 96 ? MODE_RELAX : MODE_STORY;
        EXPECT_EQ(level.Mode, mode);
        // Example: index 90 lies in the eight-level block, so (90 - 80) % 8 + 1 = 3; index 100
        // gives (100 - 96) % 10 + 1 = 5.
        EXPECT_EQ(level.NumberInStage, i < 80 ? i % 10 + 1 : i < 96 ? (i - 80) % 8 + 1 : (i - 96) % 10 + 1);
        EXPECT_LT(level.Medal_Bronze, level.Medal_Silver);
        EXPECT_LT(level.Medal_Silver, level.Medal_Gold);
        EXPECT_FALSE(level.LayoutFile.empty());
        EXPECT_GE(level.TipMeterFull, 1);
        EXPECT_GE(level.TipMeterDec, 1);
        if (mode == MODE_STORY) {
            EXPECT_GE(level.CustomerSlots, 3);
            EXPECT_GT(level.Seed, 0);
            // A negative goal is the percent form, as "75%" giving -75 shows above.
            EXPECT_LT(level.EarningGoal, 0);
            EXPECT_TRUE(level.LevelBalance.empty());
        } else {
            EXPECT_LE(level.Seed, 0);
        }
        if (mode == MODE_CHALLENGE) {
            EXPECT_FALSE(level.LevelBalance.empty());
        }
        // Levels from index 96 on have no customer intro and have TrashDeduct on.
        if (i >= 96) {
            EXPECT_EQ(level.CustomerIntro, -1);
            EXPECT_TRUE(level.TrashDeduct);
        }
    }
}

} // namespace
