// The layout reader: the belt and its track, active lists, placement and the offsets of relative stations, the
// trash can rules, the wiring of machines and decoration through the station factory, elements without a
// builder, and the reader's errors.
#include "game/data/LayoutParser.h"
#include "game/data/LevelRecord.h"

#include "../GameTestSupport.h"
#include "FakeLevelBoard.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Mervale;
using GameTest::FakeDecoration;
using GameTest::FakeMachine;

namespace {

// Each test runs inside a fresh temporary directory, so the relative paths "levels/…" used by
// every helper resolve there. Members are built in declaration order, so the board exists before
// `parser` takes its address, and the parser is destroyed first.
class LayoutParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        oldDir = buffer;
        // The working directory must change before the mkdir, because "levels" is created relative
        // to it. SetUp writes the default track into that folder, and every layout refers to it by
        // its bare file name.
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        ASSERT_EQ(mkdir("levels", 0755), 0);
        // Two control points from the robot's hatch to the recycler's mouth.
        WriteSpline("belt.spl", {180, 405}, {130, 54});
        // The flag is global and outlives a single test, so it is cleared here. The check at the
        // end of MachinesAreStackedTimedAndWired then sees only what its own layout set.
        LayoutHasIceCreamMachine = false;
    }
    // This puts the process back in the directory saved in SetUp, so later tests do not start
    // inside this test's temporary directory.
    void TearDown() override { ASSERT_EQ(chdir(oldDir.c_str()), 0); }

    // The x and y lists are paired by index, so point i is (xs[i], ys[i]). The two-point default
    // track is therefore (180,130) and (405,54).
    static void WriteSpline(const std::string& name, const std::vector<float>& xs, const std::vector<float>& ys) {
        TestUtil::WriteFileBytes("levels/" + name, GameTest::SplineFileBytes(xs, ys));
    }
    // Tests that must change parser settings between the reset and the parse call ResetForLevel
    // themselves and pass false. One example is IgnoreActiveLists in
    // WithoutIdsOrListsEveryStationIsActive.
    bool Read(const std::string& text, bool resetForLevel = true) {
        TestUtil::WriteFileText("levels/layout.xml", text);
        if (resetForLevel)
            parser.ResetForLevel(level);
        return parser.ParseFile("levels/layout.xml", false);
    }
    // A fatal assertion inside a helper only returns from the helper, so the calling test keeps
    // running after a failed read. The parser's error text is printed with the failure.
    void ReadOrFail(const std::string& text, bool resetForLevel = true) {
        ASSERT_TRUE(Read(text, resetForLevel)) << Error();
    }
    // The tests compare this against messages ending in " (levels/layout.xml:N)", where N is the
    // line of the offending element.
    std::string Error() const { return parser.GetErrorText().ToUtf8(); }
    // A reference dynamic_cast throws std::bad_cast when the station is of another type, and gtest
    // reports that as a failure of the test.
    FakeMachine& Machine(const std::string& id) {
        Station* s = parser.FindStation(id);
        EXPECT_NE(s, nullptr) << id;
        return dynamic_cast<FakeMachine&>(*s);
    }

    TestSupport::TestEnvironment env;
    Lumo::LumoAppBase app;
    TestUtil::TempDir dir;
    std::string oldDir;
    GameTest::ScopedFakeBuilders builders;
    GameTest::FakeLevelBoard board;
    LevelRecord level;
    LayoutParser parser{&board};
};

const char* kBelt = "<ConveyorBelt x=\"180\" y=\"130\">belt.spl</ConveyorBelt>\n";

// The work station is read before the belt, and the list keeps that reading order: it comes ahead
// of the robot and belt, which enter together.
TEST_F(LayoutParserTest, TheBeltComesWithItsRobotAndATrashCanAtItsEnd) {
    ReadOrFail(std::string("<WorkStation id=\"workstation\" x=\"573\" y=\"397\"/>\n") + kBelt +
               "<TipMeter id=\"tipmeter\" x=\"40\" y=\"192\"/>");
    // Without a TrashCan element the can stands right after the belt, at the end of its track.
    EXPECT_EQ(board.StationList(), "workstation robot belt trash tipmeter");
    ASSERT_TRUE(board.trash);
    // The can stands 5 right of and 15 below the last sampled point of the track, truncated to
    // int.
    EXPECT_EQ(board.trash->x, static_cast<int>(board.beltPath.GetPoint(board.beltPath.GetPointCount() - 1).x + 5));
    EXPECT_EQ(board.trash->y, static_cast<int>(board.beltPath.GetPoint(board.beltPath.GetPointCount() - 1).y + 15));
    EXPECT_EQ(board.trash->name, "");
    EXPECT_EQ(board.tipMeter.Get(), parser.FindStation("tipmeter"));
    EXPECT_EQ(parser.FindStation("workstation")->x, 573);
}

// The layout name "Start" selects the list with id "start", so matching ignores case. Names inside
// a list may be separated by a tab.
TEST_F(LayoutParserTest, ActiveListsDecideWhatStandsOnTheBoard) {
    level.ActiveLayout = "Start";
    ReadOrFail(std::string("<ActiveList id=\"start\">cola\tsamples</ActiveList>\n") + kBelt +
               "<SodaMachine id=\"cola\" type=\"cola\" x=\"530\" y=\"104\"/>\n"
               "<SodaMachine id=\"orange\" type=\"orange\" x=\"472\" y=\"101\"/>\n"
               "<SodaMachine id=\"lemonlime\" type=\"lemonlime\"/>\n"
               "<TrashCan x=\"420\" y=\"79\"/>\n"
               "<TreatTray id=\"samples\" x=\"553\" y=\"266\"/>\n"
               "<TipMeter id=\"tipmeter\" x=\"40\" y=\"192\"/>\n"
               "<ActiveList id=\"start\">tipmeter</ActiveList>");
    // The can has no id, yet it stands on the board although no list names it. The tip meter is
    // only named in the list after it, so it is left off.
    EXPECT_EQ(board.StationList(), "robot belt cola trash samples");
    // The inactive orange machine was built and placed, is no reference for stacking, and is nowhere on the board;
    // the machine after it takes its position for its offset.
    EXPECT_EQ(parser.FindStation("orange"), nullptr);
    EXPECT_EQ(parser.FindStation("lemonlime"), nullptr);
    // Cola is the first soda read, so there is no earlier machine for it to copy times from or
    // stack with.
    EXPECT_TRUE(Machine("cola").calls.empty());
    ASSERT_TRUE(parser.LastStationOfType[LAYOUT_SODA]);
    // This is lemonlime, which has no coordinates: orange's (472,101) plus the soda-after-soda
    // offset (25,7) gives (497,108). It is recorded as the last soda even though it is inactive.
    EXPECT_EQ(parser.LastStationOfType[LAYOUT_SODA]->x, 472 + 25);
    EXPECT_EQ(parser.LastStationOfType[LAYOUT_SODA]->y, 101 + 7);
    // A list read after the stations changes nothing for them.
    EXPECT_FALSE(board.tipMeter);
    // An active tray sets the board's reference just as an active tip meter would.
    EXPECT_EQ(board.treatTray.Get(), parser.FindStation("samples"));
    // The can's pictures are laid out for (410, 69): the move shifts them by (10, 10).
    EXPECT_EQ(board.trash->referenceDeltaX, 10);
    EXPECT_EQ(board.trash->referenceDeltaY, 10);
}

TEST_F(LayoutParserTest, WithoutIdsOrListsEveryStationIsActive) {
    level.ActiveLayout = "Other";
    // The reset happens here, before the flag is set, and Read is told not to reset again.
    parser.ResetForLevel(level);
    parser.IgnoreActiveLists = true;
    ReadOrFail(std::string(kBelt) + "<ActiveList id=\"other\">cola</ActiveList>\n<WorkStation x=\"573\" y=\"397\"/>\n" +
                   "<TrashCan id=\"bin\" x=\"410\" y=\"69\"/>",
               false);
    // The work station has no id and appears under "plate"; the can appears under its id "bin".
    EXPECT_EQ(board.StationList(), "robot belt plate bin");
    // With lists ignored, the list's names are not stored either.
    EXPECT_TRUE(parser.ActiveNames.empty());
}

TEST_F(LayoutParserTest, AnInactiveTrashCanStillServesTheBelt) {
    // Again "a" matches the list id "A". The list names no station here, so the can with id "bin"
    // is inactive.
    level.ActiveLayout = "a";
    ReadOrFail(std::string("<ActiveList id=\"A\">nothing</ActiveList>\n") + kBelt +
               "<TrashCan id=\"bin\" x=\"410\" y=\"69\"/>");
    // The inactive can is left out of the station list, but the board still keeps it as the belt's
    // can.
    EXPECT_EQ(board.StationList(), "robot belt");
    ASSERT_TRUE(board.trash);
    EXPECT_EQ(board.trash->name, "bin");
}

TEST_F(LayoutParserTest, RelativeStationsTakeTheDefaultOffsets) {
    struct Case {
        int previous;
        int current;
        int dx;
        int dy;
    };
    // Order within a pair matters. Topping then soda gives (28,8), but milkshake then soda falls
    // to (10,10). The last three pairs show (10,10) as the result for pairs the table does not
    // name, including a missing previous type.
    const Case cases[] = {
        {LAYOUT_WORKSTATION, LAYOUT_TRASHCAN, -48, 15},
        {LAYOUT_ICECREAM, LAYOUT_ICECREAM, 31, 9},
        {LAYOUT_SODA, LAYOUT_SODA, 25, 7},
        {LAYOUT_SIDES, LAYOUT_SIDES, -30, 9},
        {LAYOUT_TOPPING, LAYOUT_MILKSHAKE, 28, 9},
        {LAYOUT_TOPPING, LAYOUT_SODA, 28, 8},
        {LAYOUT_MILKSHAKE, LAYOUT_TOPPING, 28, 9},
        {LAYOUT_MILKSHAKE, LAYOUT_SODA, 10, 10},
        {LAYOUT_CONDIMENT, LAYOUT_CONDIMENT, -39, 11},
        {LAYOUT_TRASHCAN, LAYOUT_SODA, 10, 10},
        {LAYOUT_NONE, LAYOUT_SODA, 10, 10},
    };
    for (const Case& c : cases) {
        int dx = 0;
        int dy = 0;
        // dx and dy start at 0, so a pair the function left unset would show up as (0,0) rather
        // than stale values.
        LayoutParser::DefaultOffset(c.previous, c.current, &dx, &dy);
        EXPECT_EQ(dx, c.dx) << c.previous << " " << c.current;
        EXPECT_EQ(dy, c.dy) << c.previous << " " << c.current;
    }
}

// The type "Orange" is accepted with a capital letter. A station's own "time" attribute and its
// "Time" children are read before it is wired to earlier stations.
TEST_F(LayoutParserTest, MachinesAreStackedTimedAndWired) {
    ReadOrFail(std::string(kBelt) +
               "<SodaMachine id=\"orange\" type=\"Orange\" x=\"472\" y=\"101\" time=\"220\"/>\n"
               "<SodaMachine id=\"cola\" type=\"cola\" x=\"-1000\" drawbackground=\"orange\"/>\n"
               "<SodaMachine id=\"lemonlime\" type=\"lemonlime\" x=\"585\" y=\"99\" time=\"0\""
               " drawforeground=\"orange, cola fudgebg\"/>\n"
               "<SidesMachine id=\"fries\" type=\"fries\" x=\"287\" y=\"101\">\n"
               "  <Time type=\"LargeSideCont\" val=\"0\"/>\n</SidesMachine>\n"
               "<SidesMachine id=\"curlyfries\" type=\"curlyfries\" x=\"342\" y=\"96\"/>\n"
               "<IceCreamMachine id=\"vanilla\" type=\"vanilla\" x=\"643\" y=\"142\">\n"
               "  <Time type=\"LargeSundaeCont\" val=\"300\"/><Time type=\"SmallSundaeCont\" val=\"-5\"/>\n"
               "</IceCreamMachine>\n"
               "<FudgeBG id=\"fudgebg\" x=\"626\" y=\"208\" dirty=\"lemonlime,\tvanilla\" dirtyrect=\"0,0,0,0\"/>\n"
               "<MilkShakeMachine id=\"milkshake\" x=\"739\" y=\"339\" drawforeground=\"fudgebg\"/>");
    // Explicit x = -1000 counts as absent: placed relative to the active machine before, and stacked with it.
    EXPECT_EQ(parser.FindStation("cola")->x, 472 + 25);
    EXPECT_EQ(parser.FindStation("cola")->y, 101 + 7);
    // Orange's partner call comes only after cola is read and stacked onto it.
    EXPECT_EQ(Machine("orange").calls, (std::vector<std::string>{"SetFillTime 220", "SetHighlightPartner cola"}));
    // Cola has no time of its own, so it takes orange's; it is then stacked with orange.
    EXPECT_EQ(Machine("cola").calls, (std::vector<std::string>{"CopyFillTimes orange", "AddStackedMachine orange"}));
    // "time" 0 neither sets a time nor blocks the copy; the decoration is not known yet when lemonlime is read.
    EXPECT_EQ(Machine("lemonlime").calls,
              (std::vector<std::string>{"AddStackedMachine orange", "AddStackedMachine cola", "CopyFillTimes cola",
                                        "SetDirtyDecoration decoration"}));
    // A "Time" child blocks the copy even when it sets nothing; the machine passes on its values as read.
    EXPECT_EQ(Machine("fries").calls, (std::vector<std::string>{"SetProductFillTime 0 35"}));
    EXPECT_EQ(Machine("curlyfries").calls, (std::vector<std::string>{"CopyFillTimes fries"}));
    // The value -5 is passed to the machine as read. The dirty decoration comes from fudgebg's
    // "dirty" list, where names may be split by a comma followed by a tab.
    EXPECT_EQ(Machine("vanilla").calls,
              (std::vector<std::string>{"SetProductFillTime 300 37", "SetProductFillTime -5 36",
                                        "SetDirtyDecoration decoration"}));
    auto& decoration = dynamic_cast<FakeDecoration&>(*parser.FindStation("fudgebg"));
    // The milkshake machine is read after fudgebg, so its drawforeground can name the decoration,
    // and the decoration records it.
    EXPECT_EQ(decoration.machineName, "milkshake");
    EXPECT_TRUE(LayoutHasIceCreamMachine);
}

// The picture is 200 by 150. For "10,20,30,40" the clip is x 10, y 30, width 200-10-20=170 and
// height 150-30-40=80. A list with three values is also accepted.
TEST_F(LayoutParserTest, TheDecorationsClipIsInsetFromItsPicture) {
    GameTest::ScopedPicture base(IMAGE_SHAKEANDHOTFUDGEBASE_ID, 200, 150);
    struct Case {
        const char* rect;
        Lumo::Rect clip;
    };
    const Case cases[] = {
        {"0,0,0,0", Lumo::Rect(0, 0, 200, 150)},
        {"10,20,30,40", Lumo::Rect(10, 30, 170, 80)},
        {"5,-50,0", Lumo::Rect(5, 0, 45, 150)},
        // A rectangle that would be empty leaves the clip empty: the whole picture is redrawn.
        {"-10,0,0,0", Lumo::Rect()},
        {"100,100,0,0", Lumo::Rect()},
    };
    // Every pass rewrites the layout and resets the parser, so each pass finds only its own
    // "fudgebg".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        ReadOrFail(std::string(kBelt) + "<FudgeBG id=\"fudgebg\" x=\"626\" y=\"208\" dirtyrect=\"" + c.rect + "\"/>");
        auto& decoration = dynamic_cast<FakeDecoration&>(*parser.FindStation("fudgebg"));
        const Lumo::Rect& r = decoration.clip;
        EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}),
                  std::vector<int>({c.clip.x, c.clip.y, c.clip.width, c.clip.height}));
    }
}

// The first tip meter is inactive, so the active second one is not refused as a duplicate.
TEST_F(LayoutParserTest, ASecondTipMeterOnlyAfterAnInactiveOne) {
    level.ActiveLayout = "a";
    ReadOrFail(std::string("<ActiveList id=\"a\">second</ActiveList>\n") + kBelt +
               "<TipMeter id=\"first\" x=\"40\" y=\"192\"/>\n<TipMeter id=\"second\" x=\"40\" y=\"192\"/>\n"
               "<TreatTray id=\"tray1\" x=\"553\" y=\"266\"/>\n<TreatTray x=\"553\" y=\"266\"/>");
    // The board refers to the second, active meter.
    EXPECT_EQ(board.tipMeter.Get(), parser.FindStation("second"));
    // A second tray always takes over the board's reference.
    EXPECT_EQ(board.treatTray.Get(), parser.FindStation(""));
}

TEST_F(LayoutParserTest, ElementsWithoutABuilderAreReadAndSkipped) {
    // Without a builder for soda or the tip meter, those elements are still parsed, including the
    // Time child, but no station is made from them.
    SetStationBuilder(LAYOUT_SODA, nullptr);
    SetStationBuilder(LAYOUT_TIPMETER, nullptr);
    ReadOrFail(std::string(kBelt) + "<SodaMachine id=\"cola\" type=\"cola\" x=\"530\" y=\"104\">"
                                    "<Time type=\"SmallDrinkCont\" val=\"90\"/></SodaMachine>\n"
                                    "<SodaMachine id=\"orange\" type=\"orange\"/>\n"
                                    "<TipMeter id=\"tipmeter\" x=\"40\" y=\"192\"/>\n"
                                    "<WorkStation id=\"workstation\" x=\"573\" y=\"397\"/>");
    // The tip meter contributes nothing, so the board's reference stays empty.
    EXPECT_EQ(board.StationList(), "robot belt trash workstation");
    EXPECT_FALSE(board.tipMeter);
}

TEST_F(LayoutParserTest, TheBeltTrackIsCheckedBeforeItIsSampled) {
    std::vector<float> zigzagX;
    std::vector<float> zigzagY;
    // The 60 points alternate x between -4000 and 4000. Every point lies in range, but each of the
    // 59 segments spans 8000 in x, so the track's total length is what fails.
    for (int i = 0; i < 60; ++i) {
        zigzagX.push_back(i % 2 ? 4000.0f : -4000.0f);
        zigzagY.push_back(static_cast<float>(i));
    }
    // Neither NaN nor 5000 lies within -4096..4096, so each is refused as a point out of range.
    // "missing.spl" is never written, so it is refused with the same message as a one-point track.
    WriteSpline("nan.spl", {180, NAN}, {130, 54});
    WriteSpline("far.spl", {180, 5000}, {130, 54});
    WriteSpline("long.spl", zigzagX, zigzagY);
    WriteSpline("one.spl", {180}, {130});
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"nan.spl", "Belt spline point out of range: levels/nan.spl"},
        {"far.spl", "Belt spline point out of range: levels/far.spl"},
        {"long.spl", "Belt spline too long: levels/long.spl"},
        {"one.spl", "Need at least two points in spline: levels/one.spl"},
        {"missing.spl", "Need at least two points in spline: levels/missing.spl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(Read(std::string("<ConveyorBelt x=\"0\" y=\"0\">") + c.file + "</ConveyorBelt>"));
        EXPECT_EQ(Error(), std::string(c.message) + " (levels/layout.xml:1)");
        // A refused track leaves neither a belt nor any sampled points on the board.
        EXPECT_FALSE(board.belt);
        EXPECT_EQ(board.beltPath.GetPointCount(), 0);
    }
}

TEST_F(LayoutParserTest, StationsOffTheBoardAreRefusedWhereTheyAreRead) {
    // Placing, moving and sorting stations adds to their coordinates: a station is held to the belt's range.
    struct Case {
        std::string station;
        const char* message; // null: read
    };
    const Case cases[] = {
        {"<WorkStation x=\"-4096\" y=\"4096\"/>", nullptr},
        {"<WorkStation x=\"4097\" y=\"0\"/>", "Station x out of range -4096..4096: 4097"},
        {"<WorkStation x=\"0\" y=\"-4097\"/>", "Station y out of range -4096..4096: -4097"},
        // Left out, the coordinate follows the previous station.
        {"<WorkStation x=\"4096\" y=\"4096\"/><SidesMachine type=\"fries\"/>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        const bool read = Read(std::string(kBelt) + c.station);
        EXPECT_EQ(read, c.message == nullptr) << Error();
        if (c.message != nullptr) {
            EXPECT_EQ(Error(), std::string(c.message) + " (levels/layout.xml:2)");
        }
    }

    // Inputs found by fuzzing: the first two bytes give the layout's length, the rest is its track.
    const Case found[] = {
        {"layouts/station-x-minimum.bin", "Station x out of range -4096..4096: -2147483648"},
        {"layouts/station-y-overflow.bin", "Station y out of range -4096..4096: 2147483647"},
        {"layouts/relative-y-overflow.bin", "Station y out of range -4096..4096: 2147483647"},
        {"layouts/tipmeter-draworder.bin", "Station x out of range -4096..4096: 2147483647"},
    };
    for (const Case& c : found) {
        SCOPED_TRACE(c.station);
        const std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(TestUtil::FixturePath(c.station));
        ASSERT_GE(bytes.size(), 2u);
        // The first two bytes are a little-endian length, clamped to the bytes that follow. For
        // example, bytes 0x10 0x01 ask for 272 bytes, but a file with only 100 more bytes yields
        // 100.
        const size_t length = std::min<size_t>(bytes.size() - 2, bytes[0] | size_t(bytes[1]) << 8);
        EXPECT_FALSE(Read(std::string(bytes.begin() + 2, bytes.begin() + 2 + length)));
        EXPECT_EQ(Error(), std::string(c.message) + " (levels/layout.xml:1)");
    }
}

// Every multi-line case fails on its second line, so the expected line is chosen by whether the
// text contains a newline.
TEST_F(LayoutParserTest, ErrorsNameTheFileAndLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"<WorkStation x=\"1\" y=\"2\"/>", "Need <ConveyorBelt>"},
        {std::string(kBelt) + kBelt, "Only one conveyor belt allowed"},
        {"<Counter/>", "Unexpected element: Counter"},
        {"<TreatTray x=\"1\" y=\"2\"/>", "You need to specify conveyor belt before the TreatTray."},
        {std::string(kBelt) + "<TipMeter x=\"1\" y=\"2\"/><TipMeter x=\"1\" y=\"2\"/>", "Only one tip meter allowed."},
        {std::string(kBelt) + "<SodaMachine type=\"grape\" x=\"1\" y=\"2\"/>", "Invalid soda type: grape"},
        {std::string(kBelt) + "<ToppingMachine type=\"sprinkles\" x=\"1\" y=\"2\"/>",
         "Invalid topping type: sprinkles"},
        {std::string(kBelt) + "<IceCreamMachine type=\"mint\" x=\"1\" y=\"2\"/>", "Invalid ice cream type: mint"},
        {std::string(kBelt) + "<SidesMachine type=\"chips\" x=\"1\" y=\"2\"/>", "Invalid sides type: chips"},
        {std::string(kBelt) + "<CondimentMachine type=\"relish\" x=\"1\" y=\"2\"/>", "Invalid condiment type: relish"},
        {std::string(kBelt) + "<SodaMachine x=\"1\" y=\"2\"/>", "type parameter required"},
        {std::string(kBelt) + "<SodaMachine type=\"cola\" x=\"1\" y=\"2\"><Time type=\"Foo\" val=\"1\"/></SodaMachine>",
         "Unknown type: Foo"},
        {std::string(kBelt) + "<SidesMachine type=\"fries\" x=\"1\" y=\"2\"><Time type=\"LargeSideCont\" val=\"1\"/>"
                              "<Light/></SidesMachine>",
         "Unexpected element: Light"},
        {std::string(kBelt) + "<SodaMachine type=\"cola\" x=\"1\" y=\"2\"><Time type=\"SmallSideCont\" val=\"1\"/>"
                              "</SodaMachine>",
         "Innapropriate type for this machine: SmallSideCont"},
        {std::string(kBelt) + "<SodaMachine type=\"cola\" x=\"1\" y=\"2\">fizz</SodaMachine>", "Expecting end element"},
        {std::string(kBelt) + "<WorkStation x=\"1\" y=\"2\">plate</WorkStation>", "Expecting end element"},
        {"<ConveyorBelt x=\"1\">belt.spl</ConveyorBelt>", "y parameter required"},
        {"<ConveyorBelt x=\"1\" y=\"z\">belt.spl</ConveyorBelt>", "Integer expected"},
        {"<ActiveList>cola</ActiveList>", "id parameter required"},
        // The first station has no earlier one to be placed after.
        {std::string(kBelt) + "<WorkStation/>", "Station needs x and y: WorkStation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case resets the parser through Read, so one case's belt or tip meter does not carry
        // over into the next.
        EXPECT_FALSE(Read(c.text));
        // Text inside a station element is refused, while the belt and active lists take text. A
        // known time name used on the wrong machine gets its own message, different from an
        // unknown one.
        EXPECT_EQ(Error(), std::string(c.message) +
                               " (levels/layout.xml:" + (c.text.find('\n') != std::string::npos ? "2" : "1") + ")");
    }
}

} // namespace
