// The reader of "levels/Coords.xml": resets, copies, the hot-spot conversion, its errors, and the real file.
#include "game/data/CoordParser.h"

#include "../GameTestSupport.h"
#include "TestUtil.h"
#include "base/StringUtils.h"
#include "game/model/GameNames.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// Each test gets its own fixture, so every test starts with a fresh parser and an empty temporary
// directory.
class CoordParserTest : public ::testing::Test {
protected:
    // Writes the text to Coords.xml in the temporary directory and reads it into the same parser
    // each time. The path is kept so the error tests can build the expected location, and a second
    // call overwrites the file and reads into records the first call already filled.
    bool Parse(const std::string& text) {
        path = dir / "Coords.xml";
        TestUtil::WriteFileText(path, text);
        return parser.ParseFile(path, false);
    }
    std::string Error() const { return parser.GetErrorText().ToUtf8(); }
    // Items are indexed by their type constant and flairs by record index; both return references
    // so a test can read any field directly.
    CoordRecord& Item(int type) { return parser.GetItemRecords()[type]; }
    CoordRecord& Flair(int index) { return parser.GetFlairRecords()[index]; }

    TestUtil::TempDir dir;
    std::string path;
    CoordParser parser;
};

// Only Cheese is named, so Tomato shows what a reset leaves: not defined, zero hot spot and price,
// brightness 64, condimenty -3 and condimenticony -20.
TEST_F(CoordParserTest, UnnamedTypesKeepTheResetValues) {
    ASSERT_TRUE(Parse("<Item type=\"Cheese\" ox=\"5\"/>\n")) << Error();
    CoordRecord& r = Item(ITEM_TOMATO);
    EXPECT_FALSE(r.defined);
    EXPECT_EQ(r.hotx, 0);
    EXPECT_EQ(r.hoty, 0);
    EXPECT_EQ(r.price, 0);
    EXPECT_EQ(r.brightness, 64);
    EXPECT_EQ(r.condimenty, -3);
    EXPECT_EQ(r.condimenticony, -20);
    // Flair records keep their hot spot as written, -1000 when never defined.
    EXPECT_EQ(Flair(8).hotx, -1000);
}

// Cheese has origin (5,7) and no hot spot, so the hot spot starts at (5,7) and ends as (0,0).
// Bacon gives hotx 12, so 12 - 5 = 7, and hoty falls back to oy, giving 0. The Cherry flair, found
// at record 8, takes ox 3 as its hotx and keeps it absolute.
TEST_F(CoordParserTest, HotSpotDefaultsToTheOriginAndEndsRelativeToIt) {
    ASSERT_TRUE(Parse("<Item type=\"Cheese\" ox=\"5\" oy=\"7\"/>\n"
                      "<Item type=\"Bacon\" ox=\"5\" oy=\"7\" hotx=\"12\"/>\n"
                      "<Flair type=\"Cherry\" ox=\"3\" price=\"2\"/>\n"))
        << Error();
    EXPECT_TRUE(Item(ITEM_CHEESE).defined);
    EXPECT_EQ(Item(ITEM_CHEESE).hotx, 0);
    EXPECT_EQ(Item(ITEM_CHEESE).hoty, 0);
    EXPECT_EQ(Item(ITEM_BACON).hotx, 7);
    EXPECT_EQ(Item(ITEM_BACON).hoty, 0);
    EXPECT_EQ(Flair(8).hotx, 3);
    EXPECT_EQ(Flair(8).price, 2);
}

// SmallCola copies SmallDrinkCont before that element is read, so it gets reset values plus its
// own price. LargeCola copies after it and takes oy 52, so its own hoty 40 ends as 40 - 52 = -12.
TEST_F(CoordParserTest, CopyTakesTheSourceAsItStandsAndAttributesWin) {
    ASSERT_TRUE(Parse("<Item type=\"SmallCola\" copy=\"SmallDrinkCont\" price=\"3\"/>\n"
                      "<Item type=\"SmallDrinkCont\" ox=\"21\" oy=\"52\" hotx=\"21\" hoty=\"32\" price=\"9\"/>\n"
                      "<Item type=\"LargeCola\" copy=\"SmallDrinkCont\" price=\"5\" hoty=\"40\"/>\n"))
        << Error();
    // Copied before the source was read: the reset values.
    EXPECT_EQ(Item(ITEM_SMALLCOLA).ox, 0);
    EXPECT_EQ(Item(ITEM_SMALLCOLA).price, 3);
    // Copied after: the source's fields, hot spot included, with the given attributes over them.
    EXPECT_EQ(Item(ITEM_LARGECOLA).ox, 21);
    EXPECT_EQ(Item(ITEM_LARGECOLA).price, 5);
    EXPECT_EQ(Item(ITEM_LARGECOLA).hotx, 0);
    EXPECT_EQ(Item(ITEM_LARGECOLA).hoty, 40 - 52);
}

// The type name matches whatever its case, so "cheese" reaches the Cheese record; only price
// changes, and ox and layer stay as first read.
TEST_F(CoordParserTest, ASecondElementOverwritesOnlyWhatItGives) {
    ASSERT_TRUE(Parse("<Item type=\"Cheese\" ox=\"5\" price=\"2\" layer=\"20\"/>\n"
                      "<Item type=\"cheese\" price=\"4\"/>\n"))
        << Error();
    EXPECT_EQ(Item(ITEM_CHEESE).ox, 5);
    EXPECT_EQ(Item(ITEM_CHEESE).layer, 20);
    EXPECT_EQ(Item(ITEM_CHEESE).price, 4);
}

// The second file never names Cheese, yet its ox and pux survive while price and defined go back
// to their reset values.
TEST_F(CoordParserTest, ASecondReadStartsFromThePreviousOrigins) {
    ASSERT_TRUE(Parse("<Item type=\"Cheese\" ox=\"5\" pux=\"6\" price=\"2\"/>\n")) << Error();
    ASSERT_TRUE(Parse("<Item type=\"Bacon\"/>\n")) << Error();
    EXPECT_EQ(Item(ITEM_CHEESE).ox, 5);
    EXPECT_EQ(Item(ITEM_CHEESE).pux, 6);
    EXPECT_EQ(Item(ITEM_CHEESE).price, 0);
    EXPECT_FALSE(Item(ITEM_CHEESE).defined);
}

// HotFudge and NoFlair share record 0, so the later element's price 7 is what remains.
TEST_F(CoordParserTest, NoFlairLandsOnTheHotFudgeRecord) {
    ASSERT_TRUE(Parse("<Flair type=\"HotFudge\" price=\"2\"/>\n<Flair type=\"NoFlair\" price=\"7\"/>\n")) << Error();
    EXPECT_EQ(Flair(0).price, 7);
}

// Every message ends with the file path and line in parentheses, as " (path:line)".
TEST_F(CoordParserTest, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"<Item type=\"Cheese\"/>\n<Oops/>\n", "Unexpected element: Oops"},
        {"<Item type=\"Robot\"/>\n", "Unknown type: Robot"},
        {"<Item type=\"Cheese\" copy=\"Sandwich\"/>\n", "Unknown copy type: Sandwich"},
        {"<Flair type=\"Pickles\"/>\n", "Unknown type: Pickles"},
        {"<Item ox=\"1\"/>\n", "type parameter required"},
        {"<Item type=\"Cheese\" price=\"cheap\"/>\n", "Integer expected (price)"},
        {"<Item type=\"Cheese\">text</Item>\n", "Expecting end element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Parse(c.text));
        int line = std::string(c.text).find('\n') + 1 == std::string(c.text).size() ? 1 : 2;
        EXPECT_EQ(Error(), std::string(c.message) + " (" + path + ":" + std::to_string(line) + ")");
    }
}

// The hot spot here is twice as far out: -10000 - 10000 = -20000 and 10000 - (-10000) = 20000.
TEST_F(CoordParserTest, NumbersStayWithinTheLimitWhereTheyAreRead) {
    // Up to the limit every number is taken as written; the hot spot then lies twice as far from the origin.
    ASSERT_TRUE(Parse("<Item type=\"Cheese\" ox=\"10000\" oy=\"-10000\" hotx=\"-10000\" hoty=\"10000\" "
                      "price=\"10000\" layer=\"-10000\"/>\n"))
        << Error();
    EXPECT_EQ(Item(ITEM_CHEESE).hotx, -20000);
    EXPECT_EQ(Item(ITEM_CHEESE).hoty, 20000);
    EXPECT_EQ(Item(ITEM_CHEESE).price, 10000);
    EXPECT_EQ(Item(ITEM_CHEESE).layer, -10000);

    // One step past it, in either direction, any number of an item or a flair is an error.
    for (const char* name : {"ox", "oy", "pux", "puy", "adjustx", "adjusty", "height", "layer", "condimentx",
                             "condimenty", "condimenticonx", "condimenticony", "brightness", "price", "hotx", "hoty"}) {
        // Each of the 16 names is tried with both out-of-range values on both an item and a flair,
        // 64 parses in all.
        for (const char* value : {"10001", "-10001"}) {
            for (const char* element : {"Item type=\"Tomato\"", "Flair type=\"Mayo\""}) {
                SCOPED_TRACE(std::string(element) + " " + name + "=" + value);
                EXPECT_FALSE(
                    Parse(std::string("<Item type=\"Cheese\"/>\n<") + element + " " + name + "=\"" + value + "\"/>\n"));
                EXPECT_EQ(Error(), std::string(name) + " out of range -10000..10000: " + value + " (" + path + ":2)");
            }
        }
    }
}

// Each expected message holds a %s that is filled with the temporary path, because the fixture's
// bytes are written there before parsing.
TEST_F(CoordParserTest, DamagedFilesWhoseNumbersWouldOverflowAreRefused) {
    // Inputs found by fuzzing: each number went on into a sum past int (the hot spot made relative to the origin,
    // a salad part placed in its bowl, the value of a burger with its parts).
    struct Case {
        const char* fixture;
        const char* message;
    };
    const Case cases[] = {
        {"coords/hotx-minus-ox.xml", "ox out of range -10000..10000: -2147483648 (%s:1)"},
        {"coords/salad-adjustx-overflow.xml", "adjustx out of range -10000..10000: -2147483648 (%s:2)"},
        {"coords/complexitem-price-overflow.xml", "price out of range -10000..10000: 2147483647 (%s:8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The fixture is read as raw bytes and passed through Parse unchanged, so the damaged
        // content reaches the parser as it is.
        std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(TestUtil::FixturePath(c.fixture));
        EXPECT_FALSE(Parse(std::string(bytes.begin(), bytes.end())));
        EXPECT_EQ(Error(), Lumo::Format(c.message, path.c_str()).ToUtf8());
    }
}

// The two global table pointers are nulled first, so the test can tell that a failed LoadFile
// never set them.
TEST_F(CoordParserTest, AFailedLoadLeavesTheTablesUnset) {
    ItemCoordTable = nullptr;
    FlairCoordTable = nullptr;
    path = dir / "Coords.xml";
    TestUtil::WriteFileText(path, "<Item type=\"Cheese\" price=\"4\"/>\n<Item type=\"Robot\"/>\n");
    EXPECT_FALSE(parser.LoadFile(path, false));
    EXPECT_EQ(ItemCoordTable, nullptr);
    EXPECT_EQ(FlairCoordTable, nullptr);
    // What was read before the error stays in the records.
    EXPECT_EQ(Item(ITEM_CHEESE).price, 4);
    TestUtil::WriteFileText(path, "<Item type=\"Cheese\" price=\"4\"/>\n");
    // On success both globals point at the parser's own record arrays.
    EXPECT_TRUE(parser.LoadFile(path, false));
    EXPECT_EQ(ItemCoordTable, parser.GetItemRecords());
    EXPECT_EQ(FlairCoordTable, parser.GetFlairRecords());
}

// RealCoords supplies the parser holding the game's real file. Every item type must be defined
// except ITEM_NONE and ITEM_ROBOT, which must stay undefined; flair records are looked up by the
// index of each flair bit.
TEST(CoordsFileTest, EveryRecordTheGameUsesIsDefined) {
    CoordParser& coords = GameTest::RealCoords();
    for (int type = 0; type < kItemTypeCount; ++type) {
        bool expected = type != ITEM_NONE && type != ITEM_ROBOT;
        EXPECT_EQ(coords.GetItemRecords()[type].defined, expected) << "item type " << type;
    }
    for (int flair : {FLAIR_HOTFUDGE, FLAIR_SPRINKLES, FLAIR_KETCHUP, FLAIR_MUSTARD, FLAIR_MAYO, FLAIR_CHERRY})
        EXPECT_TRUE(coords.GetFlairRecords()[BitIndex(flair)].defined) << "flair " << flair;
}

// The top bun sits at layer 1000 or above. Every sandwich part below 1000 must lie above the
// bottom bun, and no two of them may share a layer; parts at 1000 or more are skipped.
TEST(CoordsFileTest, SandwichLayersStackWithoutTies) {
    CoordParser& coords = GameTest::RealCoords();
    const CoordRecord* records = coords.GetItemRecords();
    EXPECT_GT(records[ITEM_TOPBUN].layer, 999);
    std::set<int> stacked;
    for (int type = ITEM_BOTTOMBUN; type <= ITEM_TOPBUN; ++type) {
        int layer = records[type].layer;
        if (layer >= 1000)
            continue;
        if (type != ITEM_BOTTOMBUN) {
            EXPECT_GT(layer, records[ITEM_BOTTOMBUN].layer) << "type " << type;
        }
        EXPECT_TRUE(stacked.insert(layer).second) << "layer " << layer << " of type " << type;
    }
    // Salad and snack parts are placed by their display types' layers, the base part lowest.
    for (int type = ITEM_SALADLETTUCE; type <= ITEM_SALADCROUTON; ++type)
        EXPECT_GT(records[type].layer, records[ITEM_SALADBOWL].layer);
    for (int type = ITEM_SNACKNUGGET; type <= ITEM_SNACKTOY; ++type)
        EXPECT_GT(records[type].layer, records[ITEM_SNACKTRAY].layer);
}

} // namespace
