// The command line: skipping the program path, splitting into names and values (quotes, equals signs), the
// effect of each parameter, the demo file names made from numbers, and the exit on an unknown parameter.
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "platform/Platform.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace Lumo;
using namespace TestSupport;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Read by CommandLinePlatform each time GetCommandLine is called, so each test sets it before
// parsing.
std::string gCommandLine;

// The test platform with a command line, as a platform that has one would hand it over.
class CommandLinePlatform : public TestPlatform {
public:
    using TestPlatform::TestPlatform;
    std::string GetCommandLine() override { return gCommandLine; }
};

// Handed to SetPlatformFactory by the fixture; it makes the CommandLinePlatform for the
// application it is given.
Platform* MakeCommandLinePlatform(LumoAppBase* app) {
    return new CommandLinePlatform(app);
}

// Records the split parameters instead of acting on them.
class SplitApp : public LumoAppBase {
public:
    // Overriding the handler lets ParseCommandLine's splitting be checked on its own: pairs are
    // stored in order and none takes effect.
    void HandleCmdLineParam(const std::string& name, const std::string& value) override {
        params.emplace_back(name, value);
    }
    Params params;
};

class CmdLineTest : public ::testing::Test {
protected:
    // Members are built before the constructor body runs, so the factory is set after env and
    // exitGuard exist and before any test body builds its application; exitGuard is what lets
    // UnknownParamTest catch the exit as an AppExit.
    CmdLineTest() { SetPlatformFactory(&MakeCommandLinePlatform); }

    TestEnvironment env;
    ScopedTestExit exitGuard;
};

// One splitting case: its test name, the full line including the program path, and the name-value
// pairs expected in order.
struct SplitCase {
    const char* name;
    const char* line;
    Params expected;
};

class SplitTest : public CmdLineTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTest, GivesNamesAndValues) {
    gCommandLine = GetParam().line;
    SplitApp app;
    app.ParseCommandLine();
    // The parsed flag is expected for every line, including the empty one and the one with an
    // unclosed quote.
    EXPECT_TRUE(app.mCmdLineParsed);
    EXPECT_EQ(app.params, GetParam().expected);
}

// A quoted program path may hold blanks; an unclosed quote takes the rest of the line, leaving no
// parameters. A second '=' is dropped and the value parts joined (a=b gives ab), a value with no
// name before it is dropped, and runs of blanks separate like one.
INSTANTIATE_TEST_SUITE_P(
    CmdLine, SplitTest,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OnlyProgram", "mervale", {}},
                      SplitCase{"QuotedProgramWithBlanks", "\"/opt/my games/mervale\"", {}},
                      SplitCase{"UnclosedQuoteHasNoParameters", "\"/opt/my games/mervale -play", {}},
                      SplitCase{"QuotedProgramThenParameter", "\"/opt/my games/mervale\" -play", {{"-play", ""}}},
                      SplitCase{"NameAndValue", "mervale -playnum=3 -record", {{"-playnum", "3"}, {"-record", ""}}},
                      SplitCase{"QuotedValueKeepsBlanks",
                                "mervale -demofile=\"my demo.dmo\" -play",
                                {{"-demofile", "my demo.dmo"}, {"-play", ""}}},
                      SplitCase{"SecondEqualsJoinsValues", "mervale -changedir=a=b", {{"-changedir", "ab"}}},
                      SplitCase{"ValueWithoutNameIsDropped", "mervale =lost -play", {{"-play", ""}}},
                      SplitCase{"RunsOfBlanks", "mervale   -play    -record  ", {{"-play", ""}, {"-record", ""}}}),
    [](const ::testing::TestParamInfo<SplitCase>& test) { return std::string(test.param.name); });

// One parameter's effect: the expected mode flags, demo numbers, demo file name, screen-saver flag
// and working folder; a null changeDir means the default is kept.
struct EffectCase {
    const char* name;
    const char* line;
    bool playing;
    bool recording;
    int playNumber;
    int recordNumber;
    const char* demoFile; // relative to the application-data folder unless absolute is set
    bool absolute;
    bool screenSaver;
    const char* changeDir;
};

class EffectTest : public CmdLineTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTest, SetsTheApplicationValues) {
    const EffectCase& c = GetParam();
    gCommandLine = c.line;
    LumoAppBase app;
    app.mPlatform->Init();
    // The default working folder is read after the platform's Init and compared against when no
    // -changedir is given.
    const std::string defaultChangeDir = app.mChangeDirTo;
    app.ParseCommandLine();
    EXPECT_EQ(app.mPlaying, c.playing);
    EXPECT_EQ(app.mRecording, c.recording);
    EXPECT_EQ(app.mPlayNum, c.playNumber);
    EXPECT_EQ(app.mRecordNum, c.recordNumber);
    // Without -demofile the name stays exactly lumoapp.dmo; a relative -demofile is prefixed with
    // the application-data folder, while one with a drive is kept as given.
    EXPECT_EQ(app.mDemoFileName, c.absolute ? std::string(c.demoFile) : GetAppStorageFolder() + c.demoFile);
    EXPECT_EQ(app.mScreenSaver, c.screenSaver);
    EXPECT_EQ(app.mChangeDirTo, c.changeDir ? std::string(c.changeDir) : defaultChangeDir);
    // A recording application writes its demo file when it goes: into the temporary home, not the working folder.
    app.mDemoFileName = env.Home() + "/left-over.dmo";
}

// The play number is stored one lower: 3 gives 2, while 0 and a non-number both give 0, and
// 99999999999 ends at 2147483646, one below the int maximum. -recnum=2 gives 1 and sets recording.
// With -record then -play only playing is set: the later one wins and the earlier is cleared.
INSTANTIATE_TEST_SUITE_P(
    CmdLine, EffectTest,
    ::testing::Values(
        EffectCase{"Nothing", "", false, false, -1, -1, "lumoapp.dmo", true, false, nullptr},
        EffectCase{"PlayNumber", "m -playnum=3", true, false, 2, -1, "lumoapp.dmo", true, false, nullptr},
        EffectCase{"PlayNumberZero", "m -playnum=0", true, false, 0, -1, "lumoapp.dmo", true, false, nullptr},
        EffectCase{"PlayNumberNotANumber", "m -playnum=x", true, false, 0, -1, "lumoapp.dmo", true, false, nullptr},
        EffectCase{"PlayNumberHuge", "m -playnum=99999999999", true, false, 2147483646, -1, "lumoapp.dmo", true, false,
                   nullptr},
        EffectCase{"RecordNumber", "m -recnum=2", false, true, -1, 1, "lumoapp.dmo", true, false, nullptr},
        EffectCase{"LaterParameterWins", "m -record -play", true, false, -1, -1, "lumoapp.dmo", true, false, nullptr},
        EffectCase{"DemoFileInDataFolder", "m -demofile=\"my demo.dmo\"", false, false, -1, -1, "my demo.dmo", false,
                   false, nullptr},
        EffectCase{"DemoFileWithDrive", "m -demofile=C:\\demos\\a.dmo", false, false, -1, -1, "C:\\demos\\a.dmo", true,
                   false, nullptr},
        EffectCase{"ScreenSaverAndFolder", "m -screensaver -changedir=/srv/game", false, false, -1, -1, "lumoapp.dmo",
                   true, true, "/srv/game"}),
    [](const ::testing::TestParamInfo<EffectCase>& test) { return std::string(test.param.name); });

// customText chooses whether the application's INVALID_COMMANDLINE_PARAM string is replaced;
// expectedMessage is the whole message box text.
struct UnknownCase {
    const char* name;
    bool customText;
    const char* expectedMessage;
};

class UnknownParamTest : public CmdLineTest, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownParamTest, ShowsTheNameAndExitsWithStatusOne) {
    gCommandLine = "mervale -play -bogus -record";
    LumoAppBase app;
    if (GetParam().customText)
        app.SetString("INVALID_COMMANDLINE_PARAM", UniString("Unknown switch "));
    app.mMainThreadId = app.mPlatform->GetCurrentThreadId();
    app.mMainThreadKnown = true;
    try {
        app.ParseCommandLine();
        FAIL() << "an unknown parameter must end the process";
    } catch (const AppExit& exit) {
        EXPECT_EQ(exit.code, 1);
    }
    // Exactly one message box: its text is the default or replaced prefix followed directly by the
    // unknown name, -bogus.
    const auto& boxes = TestEnvironment::PlatformOf(app)->mMessageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetParam().expectedMessage);
    // The parameters before the unknown one took effect, the ones after it were never read.
    EXPECT_TRUE(app.mPlaying);
    EXPECT_FALSE(app.mRecording);
}

INSTANTIATE_TEST_SUITE_P(CmdLine, UnknownParamTest,
                         ::testing::Values(UnknownCase{"DefaultText", false, "Invalid command line parameter: -bogus"},
                                           UnknownCase{"TextFromProperties", true, "Unknown switch -bogus"}),
                         [](const ::testing::TestParamInfo<UnknownCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(CmdLineTest, DemoFileNamesFromNumbers) {
    LumoAppBase app;
    app.mPlatform->Init();
    // A relative base: the names made from it are the application-data folder, this base, a number
    // and .dmo.
    app.mDemoFileBase = "users/Mervale";

    // No file numbering offset exists on this platform, so every record number gives the first name.
    app.MakeRecordDemoFileName(3);
    EXPECT_EQ(app.mDemoFileName, GetAppStorageFolder() + "users/Mervale1.dmo");
    // Played demos count down from the offset.
    app.MakePlayDemoFileName(2);
    EXPECT_EQ(app.mDemoFileName, GetAppStorageFolder() + "users/Mervale-2.dmo");
    app.MakePlayDemoFileName(-4);
    // On this platform a play number of 2 gives -2 in the name, while -4 gives 0.
    EXPECT_EQ(app.mDemoFileName, GetAppStorageFolder() + "users/Mervale0.dmo");
}

} // namespace
