// Demo recording and playback at the record level: the bit layout of the records, the file header and its
// errors, the value synchronisation, the playback keys, the fast-forward, the answers of the registry and file
// operations during playback, and damaged counts in the record stream.
#include "FileSizeLimit.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/DemoRecordStream.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "base/SystemServices.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

using namespace Lumo;
using namespace TestSupport;

namespace {

using Bits = std::vector<std::pair<uint32_t, int>>;

// Writes each (value, width) pair in order with WriteBits, so a case can spell out the record
// fields it expects. For example, {{15, 4}, {0, 1}} gives a 5-bit buffer.
Buffer BitsOf(const Bits& fields) {
    Buffer buffer;
    for (const auto& field : fields)
        buffer.WriteBits(field.first, field.second);
    return buffer;
}

// Renders one '0' or '1' per bit, up to BitLength(). Comparing these strings makes a failing
// expectation show the exact bit where two streams part. The bits are read through a copy because
// the argument is const and reading moves a read position.
std::string Dump(const Buffer& buffer) {
    std::string bits;
    Buffer copy = buffer;
    copy.ResetReadPos();
    for (int i = 0; i < buffer.BitLength(); ++i)
        bits.push_back(copy.ReadBits(1, false) ? '1' : '0');
    return bits;
}

// Logs what the widget manager hands to the screen.
class LogWidget : public Widget {
public:
    // Each override logs what the widget manager passes in. Values an event lacks are logged as 0.
    void MouseMove(int px, int py) override { Log("move", px, py); }
    void MouseDown(int px, int py, int code) override { Log("down", px, py, code); }
    void MouseUpCode(int px, int py, int code) override { Log("up", px, py, code); }
    void MouseWheel(int delta) override { Log("wheel", delta); }
    void KeyDown(int key) override { Log("keydown", key); }
    void KeyUp(int key) override { Log("keyup", key); }
    void KeyChar(int character) override { Log("char", character); }

    // Formats one line as "kind a,b,c". For example, MouseDown(110, 90, 1) logs "down 110,90,1".
    void Log(const char* what, int a, int b = 0, int c = 0) {
        log.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
    }
    // Entries are kept in call order. The replay test compares the whole vector, so order and
    // count both matter.
    std::vector<std::string> log;
};

// Gives every test an app with its platform initialised and a focused 800x600 widget, so replayed
// pointer and key events reach LogWidget.
class DemoTest : public ::testing::Test {
protected:
    DemoTest() {
        // The registry test writes its values under "SOFTWARE\\" plus this key and reads them back
        // through the app's own calls, which rely on this setting.
        app.mRegKey = "Wexal\\Mervale";
        // A test that ends while recording writes its demo file when the application goes: into the
        // temporary home, never the working folder.
        app.mDemoFileName = env.Home() + "/left-over.dmo";
        app.mPlatform->Init();
        // The size covers every position the tests replay; the largest are 700,500 and 690,510.
        widget.Resize(0, 0, 800, 600);
        app.mWidgetManager->AddWidget(&widget);
        app.mWidgetManager->SetFocus(&widget);
    }
    // The destructor body runs while both members are still alive. The widget is declared after
    // app, so it is destroyed first; removing it here keeps the manager from holding a pointer to
    // a dead widget.
    ~DemoTest() override { app.mWidgetManager->RemoveWidget(&widget); }

    // Turns the recorded stream into the one played back, as the file would hand it over.
    void StartPlayback() {
        // Copying only ByteLength() bytes rounds the bit length up to whole bytes, as a file
        // would. The unused bits of the last byte then stay in the stream, and playback must not
        // take them for a record.
        Buffer stream;
        stream.Assign(app.mDemoBuffer.Data(), app.mDemoBuffer.ByteLength());
        app.mDemoBuffer = stream;
        app.mDemoBuffer.ResetReadPos();
        // Resets the counters and the last pointer position so playback starts from update 0, like
        // a freshly loaded demo.
        app.mRecording = false;
        app.mPlaying = true;
        app.mUpdateCount = 0;
        app.mDemoNextUpdate = 0;
        app.mDemoNeedsHeader = true;
        app.mLastDemoMouseX = 0;
        app.mLastDemoMouseY = 0;
    }

    // Feeds the records of every update up to the given count.
    void FeedUntil(int updateCount) {
        for (;;) {
            app.ReadDemoRecords();
            if (app.mUpdateCount >= updateCount || app.mUpdateCount == app.mDemoNextUpdate)
                break;
            ++app.mUpdateCount;
        }
    }

    TestEnvironment env;
    ManualClock clock;
    LumoAppBase app;
    LogWidget widget;
};

// One call of RecordDemoEvent: the update count it is recorded at, the event type, its value and
// the pointer position.
struct RecordedEvent {
    int update;
    int type;
    int value;
    int x;
    int y;
};

struct EncodingCase {
    const char* name;
    std::vector<RecordedEvent> events;
    // Each (value, width) pair lists the fields the recording must produce, in order.
    Bits expected;
};

class RecordEncodingTest : public DemoTest, public ::testing::WithParamInterface<EncodingCase> {};

// Sets mUpdateCount before each event because a record stores its distance from the previous
// record's update. The recorded buffer is compared as is, without rounding to whole bytes.
TEST_P(RecordEncodingTest, WritesTheRecordBits) {
    app.mRecording = true;
    for (const RecordedEvent& e : GetParam().events) {
        app.mUpdateCount = e.update;
        app.RecordDemoEvent(e.type, e.value, e.x, e.y);
    }
    EXPECT_EQ(Dump(app.mDemoBuffer), Dump(BitsOf(GetParam().expected)));
}

// Long records: delta (4), form 0 (1), kind (5). Short: delta, form 1, kind (1).
const Bits kMoveTo100 = {{0, 4}, {0, 1}, {0, 5}, {100, 12}, {100, 12}};

// The delta field holds at most 15. A gap of 40 is written as two padding records (delta 15, kind
// 31) and then the key record with delta 10: 15 + 15 + 10 = 40. A key value of 300 keeps its low 8
// bits, 44. A nudge within ±31 uses the short form with 6-bit two's-complement offsets: 131,69
// from 100,100 gives +31 as 31 and -31 as 64 - 31 = 33. An offset of 32 falls back to an absolute
// move. Positions keep their low 12 bits: 4103 gives 7 and 5000 gives 904. A wheel value of -240
// becomes -2 steps, stored as 0xFE.
INSTANTIATE_TEST_SUITE_P(
    Demo, RecordEncodingTest,
    ::testing::Values(
        EncodingCase{"GapOf40IsPadded",
                     {{40, EVENT_KEY_DOWN, 65, 0, 0}},
                     {{15, 4}, {0, 1}, {31, 5}, {15, 4}, {0, 1}, {31, 5}, {10, 4}, {0, 1}, {3, 5}, {65, 8}}},
        EncodingCase{"GapOf15IsNotPadded", {{15, EVENT_KEY_UP, 300, 0, 0}}, {{15, 4}, {0, 1}, {4, 5}, {44, 8}}},
        EncodingCase{"NudgeWithinReach",
                     {{0, EVENT_MOUSE_MOVE, 0, 100, 100}, {1, EVENT_MOUSE_MOVE, 0, 131, 69}},
                     {{0, 4}, {0, 1}, {0, 5}, {100, 12}, {100, 12}, {1, 4}, {1, 1}, {0, 1}, {31, 6}, {33, 6}}},
        EncodingCase{"MoveOf32IsAbsolute",
                     {{0, EVENT_MOUSE_MOVE, 0, 100, 100}, {0, EVENT_MOUSE_MOVE, 0, 132, 100}},
                     {{0, 4}, {0, 1}, {0, 5}, {100, 12}, {100, 12}, {0, 4}, {0, 1}, {0, 5}, {132, 12}, {100, 12}}},
        EncodingCase{"RightReleaseInPlace",
                     {{0, EVENT_MOUSE_MOVE, 0, 100, 100}, {0, EVENT_RBUTTON_UP, 0, 100, 100}},
                     {{0, 4}, {0, 1}, {0, 5}, {100, 12}, {100, 12}, {0, 4}, {1, 1}, {1, 1}, {0, 1}, {7, 3}}},
        EncodingCase{"RightDoubleClick",
                     {{0, EVENT_MOUSE_MOVE, 0, 100, 100}, {0, EVENT_RBUTTON_DOUBLE, 0, 100, 100}},
                     {{0, 4}, {0, 1}, {0, 5}, {100, 12}, {100, 12}, {0, 4}, {1, 1}, {1, 1}, {1, 1}, {6, 3}}},
        EncodingCase{"PointerBeyond4095KeepsLow12Bits",
                     {{0, EVENT_MOUSE_MOVE, 0, 4096 + 7, 5000}},
                     {{0, 4}, {0, 1}, {0, 5}, {7, 12}, {5000 - 4096, 12}}},
        EncodingCase{"WheelInSteps", {{0, EVENT_WHEEL, -240, 0, 0}}, {{0, 4}, {0, 1}, {21, 5}, {0xFE, 8}}},
        EncodingCase{"WideCharacter", {{0, EVENT_CHAR, 0x20AC, 0, 0}}, {{0, 4}, {0, 1}, {5, 5}, {1, 1}, {0x20AC, 16}}},
        EncodingCase{"Minimised", {{0, EVENT_WINDOW_STATE, 0, 0, 0}}, {{0, 4}, {0, 1}, {2, 5}, {1, 8}}},
        EncodingCase{"FocusLost", {{0, EVENT_FOCUS, 0, 0, 0}}, {{0, 4}, {0, 1}, {1, 5}, {0, 1}}},
        EncodingCase{"Close", {{3, EVENT_CLOSE, 0, 0, 0}}, {{3, 4}, {0, 1}, {6, 5}}},
        EncodingCase{"TimerIsNotRecorded", {{3, EVENT_TIMER, 0, 0, 0}}, {}}),
    [](const ::testing::TestParamInfo<EncodingCase>& test) { return std::string(test.param.name); });

// Records a mixed sequence across updates 1 to 51 and replays it through FeedUntil. The expected
// log shows that the widget sees a move before each button event at a new position. It also shows
// the codes it gets: 1 for left, 3 for middle, 2 for left double and -1 for right. The wheel value
// 360 arrives as 3 steps, and the character 0x20AC as 8364.
TEST_F(DemoTest, FeedReplaysEveryInputRecordAtItsUpdate) {
    const std::vector<RecordedEvent> events = {
        {1, EVENT_MOUSE_MOVE, 0, 100, 100},    {1, EVENT_LBUTTON_DOWN, 0, 110, 90},
        {2, EVENT_LBUTTON_UP, 0, 110, 90},     {2, EVENT_MBUTTON_DOWN, 0, 700, 500},
        {3, EVENT_MBUTTON_UP, 0, 700, 500},    {20, EVENT_LBUTTON_DOUBLE, 0, 700, 500},
        {20, EVENT_KEY_DOWN, 65, 0, 0},        {21, EVENT_CHAR, 0x20AC, 0, 0},
        {21, EVENT_ALT_KEY_UP, 65, 0, 0},      {50, EVENT_WHEEL, 360, 0, 0},
        {51, EVENT_RBUTTON_DOWN, 0, 690, 510}, {51, EVENT_RBUTTON_UP, 0, 690, 510},
    };
    app.mRecording = true;
    for (const RecordedEvent& e : events) {
        app.mUpdateCount = e.update;
        app.RecordDemoEvent(e.type, e.value, e.x, e.y);
    }
    StartPlayback();

    FeedUntil(100);
    // Playback stops at 51, the last record, even though 100 was asked for.
    EXPECT_EQ(app.mUpdateCount, 51);
    EXPECT_EQ(widget.log, (std::vector<std::string>{
                              "move 100,100,0", "move 110,90,0", "down 110,90,1", "up 110,90,1", "move 700,500,0",
                              "down 700,500,3", "up 700,500,3", "down 700,500,2", "keydown 65,0,0", "char 8364,0,0",
                              "keyup 65,0,0", "wheel 3,0,0", "move 690,510,0", "down 690,510,-1", "up 690,510,-1"}));
    // Once the stream is used up, the next record update stays at the last record's update and every further
    // update is refused: the replay stands still.
    EXPECT_EQ(app.mDemoNextUpdate, 51);
    EXPECT_TRUE(DemoRecordStream(app).Ended());
    EXPECT_FALSE(app.DoUpdateFrames());
}

// Records a focus loss and the pointer entering at update 0, a minimise and the pointer leaving at
// update 2, and the app's screen mode at update 3.
TEST_F(DemoTest, FeedAppliesWindowRecords) {
    app.mRecording = true;
    app.mActive = true;
    app.mHasFocus = true;
    app.RecordDemoEvent(EVENT_FOCUS, 0, 0, 0);
    app.RecordPointerPresence(true);
    app.mUpdateCount = 2;
    app.RecordDemoEvent(EVENT_WINDOW_STATE, 0, 0, 0);
    app.RecordPointerPresence(false);
    app.mUpdateCount = 3;
    app.DemoRecordScreenMode();
    StartPlayback();
    // Set after recording so that they differ from the recorded screen mode; otherwise the
    // replayed values could not be seen.
    app.mWindowed = false;
    app.mRefreshRate = 0;

    FeedUntil(0);
    // The focus record with value 0 clears both focus and the active flag, although both were true
    // while recording.
    EXPECT_FALSE(app.mHasFocus);
    EXPECT_FALSE(app.mActive);
    EXPECT_TRUE(app.mMouseInWindow);
    FeedUntil(2);
    EXPECT_TRUE(app.mMinimized);
    EXPECT_FALSE(app.mMouseInWindow);
    FeedUntil(3);
    // The replayed screen mode carries the values the app held while recording.
    EXPECT_TRUE(app.mWindowed);
    EXPECT_EQ(app.mRefreshRate, 100);
}

// A demo file assembled field by field.
struct DemoFile {
    // The magic value the reader accepts. The next value up is rejected in the WrongMagic case.
    uint32_t magic = 0x42BEEF78;
    uint32_t version = 2;
    uint32_t seed = 4242;
    std::string versionText = "test-version 1.0";
    int versionLength = -1; // the stored length; -1: the text's length
    bool hasMarkerBlock = true;
    std::vector<uint8_t> markerBlock = {0, 0, 0, 0};
    int markerLength = -1; // the stored length; -1: the block's length
    bool hasFinal = true;
    uint32_t finalCount = 77;
    std::vector<uint8_t> stream = {0x00};

    // Lays out the header in little-endian order: magic, version and seed as 32-bit words, the
    // version text behind a 16-bit length, then the optional marker block behind a 32-bit length,
    // the optional final update count, and the record stream. The defaults give 12 + 2 + 16 + 4 +
    // 4 + 4 + 1 = 43 bytes.
    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> b;
        auto put32 = [&b](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(uint8_t(v >> (8 * i)));
        };
        put32(magic);
        put32(version);
        put32(seed);
        // A stored length that differs from the text lets a case describe a file whose text is cut
        // short.
        const uint32_t n = versionLength < 0 ? uint32_t(versionText.size()) : uint32_t(versionLength);
        // Only the low 16 bits of the length are stored.
        b.push_back(uint8_t(n));
        b.push_back(uint8_t(n >> 8));
        b.insert(b.end(), versionText.begin(), versionText.end());
        if (hasMarkerBlock) {
            put32(markerLength < 0 ? uint32_t(markerBlock.size()) : uint32_t(markerLength));
            b.insert(b.end(), markerBlock.begin(), markerBlock.end());
        }
        if (hasFinal)
            put32(finalCount);
        b.insert(b.end(), stream.begin(), stream.end());
        return b;
    }
};

struct HeaderCase {
    const char* name;
    DemoFile file;
    // A null error means the header must read; otherwise it is the exact message expected.
    const char* error; // null: the header reads
};

// A captureless lambda converts to this function pointer, so each case can change the defaults in
// one expression.
DemoFile With(void (*change)(DemoFile&)) {
    DemoFile file;
    change(file);
    return file;
}

class DemoHeaderTest : public DemoTest, public ::testing::WithParamInterface<HeaderCase> {};

// On success, the buffer's byte length equals the trailing stream's size, which shows that the
// reader leaves exactly the stream in mDemoBuffer. The seed and final count also come from the
// file defaults.
TEST_P(DemoHeaderTest, ReadsOrNamesTheProblem) {
    const HeaderCase& c = GetParam();
    TestUtil::TempDir dir;
    app.mDemoFileName = dir / "game.dmo";
    TestUtil::WriteFileBytes(app.mDemoFileName, c.file.Bytes());
    std::string error;
    const bool ok = app.ReadDemoHeader(error);
    EXPECT_EQ(ok, c.error == nullptr);
    if (c.error) {
        EXPECT_EQ(error, c.error);
        return;
    }
    EXPECT_EQ(app.mRandomSeed, 4242u);
    EXPECT_EQ(app.mDemoFinalUpdate, 77);
    EXPECT_EQ(app.mDemoBuffer.ByteLength(), int(c.file.stream.size()));
}

// A 32-bit marker count of 2, then for each marker a 16-bit name length, the name and a 32-bit
// update count: "one" at update 10 and an empty name at update 20, 19 bytes in all.
const std::vector<uint8_t> kTwoMarkers = {2, 0, 0, 0, 3, 0, 'o', 'n', 'e', 10, 0, 0, 0, 0, 0, 20, 0, 0, 0};

// Version 1 files go straight from the version text to the final count. The default version text
// matches the app's version, so only a different text gives the version error. A marker block may
// not reach past the end of the file. An empty stream is rejected. A count or name length larger
// than the block is rejected. In Truncated, the stored length of 9 finds no bytes, and the error
// quotes the empty text.
INSTANTIATE_TEST_SUITE_P(
    Demo, DemoHeaderTest,
    ::testing::Values(
        HeaderCase{"Version2", DemoFile{}, nullptr},
        HeaderCase{"Version1HasNoMarkerBlock", With([](DemoFile& f) {
                       f.version = 1;
                       f.hasMarkerBlock = false;
                   }),
                   nullptr},
        HeaderCase{"Markers", With([](DemoFile& f) { f.markerBlock = kTwoMarkers; }), nullptr},
        HeaderCase{"WrongMagic", With([](DemoFile& f) { f.magic = 0x42BEEF79; }), "Invalid demo file."},
        HeaderCase{"OtherVersionText", With([](DemoFile& f) { f.versionText = "other 2.0"; }),
                   "This demo file appears to be for 'other 2.0'"},
        HeaderCase{"MarkerBlockBeyondTheFile", With([](DemoFile& f) { f.markerLength = 4000; }), "Invalid demo file."},
        HeaderCase{"MarkerBlockLeavesNoStream", With([](DemoFile& f) { f.stream.clear(); }), "Invalid demo file."},
        HeaderCase{"MarkerCountBeyondTheBlock", With([](DemoFile& f) {
                       f.markerBlock = {0xFF, 0xFF, 0xFF, 0x7F};
                   }),
                   "Invalid demo file."},
        HeaderCase{"MarkerNameBeyondTheBlock",
                   With([](DemoFile& f) { f.markerBlock = {1, 0, 0, 0, 0xFF, 0x7F, 'a', 0, 0, 0, 0, 0}; }),
                   "Invalid demo file."},
        HeaderCase{"NoFinalCount", With([](DemoFile& f) {
                       f.hasFinal = false;
                       f.stream.clear();
                   }),
                   "Invalid demo file."},
        HeaderCase{"Truncated", With([](DemoFile& f) {
                       f.versionText = "";
                       f.hasMarkerBlock = false;
                       f.hasFinal = false;
                       f.stream = {};
                       f.versionLength = 9;
                   }),
                   "This demo file appears to be for ''"}),
    [](const ::testing::TestParamInfo<HeaderCase>& test) { return std::string(test.param.name); });

// A 300-byte text is stored with a 16-bit length, yet the reader keeps at most 255 bytes of it.
// The error quotes 255 characters, and the comparison with the 300-byte version fails.
TEST_F(DemoTest, VersionTextLongerThan255BytesNeverMatches) {
    TestUtil::TempDir dir;
    app.mVersion = std::string(300, 'v');
    DemoFile file;
    file.versionText = app.mVersion;
    app.mDemoFileName = dir / "long.dmo";
    TestUtil::WriteFileBytes(app.mDemoFileName, file.Bytes());
    std::string error;
    EXPECT_FALSE(app.ReadDemoHeader(error));
    EXPECT_EQ(error, "This demo file appears to be for '" + std::string(255, 'v') + "'");
}

TEST_F(DemoTest, MissingFile) {
    TestUtil::TempDir dir;
    app.mDemoFileName = dir / "absent.dmo";
    std::string error;
    EXPECT_FALSE(app.ReadDemoHeader(error));
    EXPECT_EQ(error, "Demo file not found: " + app.mDemoFileName);
}

// Runs the full startup with playback requested and no file. The guard's exit reaches this test as
// an AppExit with code 1. The error appears in exactly one message box, and playing is switched
// off.
TEST(DemoStartupTest, UnplayableDemoShowsItsErrorAndExitsWithStatusOne) {
    TestEnvironment env;
    ManualClock clock;
    ScopedTestExit exitGuard;
    TestUtil::TempDir dir;
    LumoAppBase app;
    app.mCmdLineParsed = true;
    app.mPlaying = true;
    app.mDemoFileName = dir / "absent.dmo";
    try {
        app.Init();
        FAIL() << "an unplayable demo must end the process";
    } catch (const AppExit& exit) {
        EXPECT_EQ(exit.code, 1);
    }
    EXPECT_FALSE(app.mPlaying);
    const auto& boxes = TestEnvironment::PlatformOf(app)->mMessageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Demo file not found: " + app.mDemoFileName);
}

// The folders "new/folder" do not exist yet, so writing the file creates them. The folder listing
// then holds only game.dmo.
TEST_F(DemoTest, WrittenFileHasTheLayoutAndReadsBack) {
    TestUtil::TempDir dir;
    app.mDemoFileName = dir / "new/folder/game.dmo";
    app.mRecording = true;
    app.mRandomSeed = 0x01020304;
    app.mUpdateCount = 5;
    // A marker goes to the marker block with its update count, 5, and not into the record stream.
    app.AddDemoMarker("level 1");
    app.RecordDemoEvent(EVENT_KEY_DOWN, 65, 0, 0);
    app.mUpdateCount = 9;
    // The final count stored is mUpdateCount at the time of writing: 9.
    app.WriteDemoFile();

    const std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(app.mDemoFileName);
    DemoFile expected;
    expected.seed = 0x01020304;
    expected.markerBlock = {1, 0, 0, 0, 7, 0, 'l', 'e', 'v', 'e', 'l', ' ', '1', 5, 0, 0, 0};
    expected.finalCount = 9;
    // The only stream record is the key at delta 5: long form, kind 3, key 65.
    const Buffer stream = BitsOf({{5, 4}, {0, 1}, {3, 5}, {65, 8}});
    expected.stream.assign(stream.Data(), stream.Data() + stream.ByteLength());
    EXPECT_EQ(bytes, expected.Bytes());
    std::vector<std::string> names;
    ListFolder(dir / "new/folder", names, true);
    EXPECT_EQ(names, std::vector<std::string>{"game.dmo"});

    // The same app reads its own file back. The markers are cleared first, so the list checked
    // below can only come from the file.
    LumoAppBase& player = app;
    player.mRecording = false;
    player.mDemoMarkers.clear();
    std::string error;
    ASSERT_TRUE(player.ReadDemoHeader(error)) << error;
    ASSERT_EQ(player.mDemoMarkers.size(), 1u);
    EXPECT_EQ(player.mDemoMarkers.front().name, "level 1");
    EXPECT_EQ(player.mDemoMarkers.front().updateCount, 5);
    EXPECT_EQ(player.mDemoFinalUpdate, 9);
}

TEST_F(DemoTest, DemoFileIsWrittenOnlyWhileRecordingAndAFailedWriteKeepsWhatIsThere) {
    TestUtil::TempDir dir;
    app.mDemoFileName = dir / "game.dmo";
    // Not recording, so nothing is written.
    app.WriteDemoFile();
    EXPECT_FALSE(PathExists(app.mDemoFileName));

    // A folder where the file should go: the write fails and the folder is left alone.
    CreateFolders(app.mDemoFileName + "/");
    app.mRecording = true;
    app.WriteDemoFile();
    EXPECT_TRUE(PathExists(app.mDemoFileName + "/"));
    std::vector<std::string> names;
    ListFolder(dir.Path(), names, true);
    // Only the folder remains, so the failed write left no other file behind.
    EXPECT_EQ(names, std::vector<std::string>{"game.dmo/"});
}

TEST_F(DemoTest, DemoFileCutShortKeepsTheOldOne) {
    TestUtil::TempDir dir;
    app.mDemoFileName = dir / "game.dmo";
    TestUtil::WriteFileText(app.mDemoFileName, "old demo");
    app.mRecording = true;
    // 20000 one-pixel nudges at about 18 bits each (4 + 1 + 1 + 6 + 6) come to roughly 45000
    // bytes. That is far more than the 4096 the limit allows.
    for (int update = 0; update < 20000; ++update) {
        app.mUpdateCount = update;
        app.RecordDemoEvent(EVENT_MOUSE_MOVE, 0, update % 800, update % 600);
    }
    {
        // The limit holds only for this scope, so the reads and listing below are not affected.
        FileSizeLimit limit(4096);
        app.WriteDemoFile();
    }
    // The earlier content is unchanged, and the listing shows no other file left behind.
    EXPECT_EQ(TestUtil::ReadFileBytes(app.mDemoFileName),
              std::vector<unsigned char>({'o', 'l', 'd', ' ', 'd', 'e', 'm', 'o'}));
    std::vector<std::string> names;
    ListFolder(dir.Path(), names, true);
    EXPECT_EQ(names, std::vector<std::string>{"game.dmo"});
}

// While recording, each Sync call stores the current value, and DemoRecordInt and DemoRecordString
// store a value too. On playback, the Record calls consume their recorded values (99 and
// "dropped") without handing them out, which keeps the later syncs lined up.
TEST_F(DemoTest, SynchronisedValuesReplayTheRecordedOnes) {
    app.mRecording = true;
    int number = 17;
    bool flag = true;
    std::string text = "recorded";
    UniString narrow("Ann");
    UniString wide("Grill");
    wide.PushBack(0x2013u);
    Buffer block;
    block.WriteLong(123456);
    app.DemoSyncInt(number);
    app.DemoRecordInt(99);
    app.DemoSyncBool(flag);
    app.DemoRecordString("dropped");
    app.DemoSyncStdString(text);
    app.DemoSyncUniString(narrow);
    app.DemoSyncUniString(wide);
    app.DemoSyncBuffer(block);
    StartPlayback();

    // Starting values that differ from the recorded ones, so each check shows a replayed value.
    int number2 = 0;
    bool flag2 = false;
    std::string text2 = "live";
    UniString narrow2("Bo");
    UniString wide2;
    Buffer block2;
    app.DemoSyncInt(number2);
    app.DemoRecordInt(1);
    app.DemoSyncBool(flag2);
    app.DemoRecordString("ignored");
    app.DemoSyncStdString(text2);
    app.DemoSyncUniString(narrow2);
    app.DemoSyncUniString(wide2);
    app.DemoSyncBuffer(block2);
    EXPECT_EQ(number2, 17);
    EXPECT_TRUE(flag2);
    EXPECT_EQ(text2, "recorded");
    // Narrow and wide strings keep their kind through the round trip.
    EXPECT_EQ(narrow2, narrow);
    EXPECT_FALSE(narrow2.IsWide());
    EXPECT_EQ(wide2, wide);
    EXPECT_TRUE(wide2.IsWide());
    EXPECT_EQ(block2.ReadLong(), 123456);
    EXPECT_TRUE(DemoRecordStream(app).Ended());

    // Past the end, and without a demo, values keep what they hold.
    app.DemoSyncInt(number2 = 5);
    EXPECT_EQ(number2, 5);
    app.mPlaying = false;
    app.DemoSyncStdString(text2 = "kept");
    EXPECT_EQ(text2, "kept");
    // The read position stays at the end of the stream.
    EXPECT_EQ(app.mDemoBuffer.BitLength(), app.mDemoBuffer.ReadPos());
}

// Records a sequence of registry and file answers, changes the world, and then checks that
// playback hands back the recorded answers in the same order.
TEST_F(DemoTest, PlaybackAnswersFileAndRegistryAccessFromTheRecording) {
    TestUtil::TempDir dir;
    const std::string data = dir / "data.bin";
    const std::string written = dir / "out.bin";
    TestUtil::WriteFileText(data, "recorded bytes");
    RegistryWriteInt("SOFTWARE\\Wexal\\Mervale", "Score", 77);
    RegistryWriteInt("SOFTWARE\\Wexal\\Mervale\\Players\\Ann", "Level", 1);

    app.mRecording = true;
    int score = 0;
    Buffer buffer;
    std::vector<std::string> players;
    EXPECT_TRUE(app.RegistryReadInteger("Score", score));
    EXPECT_FALSE(app.RegistryReadInteger("Missing", score));
    EXPECT_TRUE(app.RegistryGetSubKeys("Players", players));
    EXPECT_TRUE(app.FileExists(data, true));
    EXPECT_TRUE(app.ReadBufferFromFile(data, buffer, false));
    EXPECT_FALSE(app.ReadBufferFromFile(dir / "absent", buffer, false));
    EXPECT_TRUE(app.WriteBytesToFile(written, "x", 1, true));
    EXPECT_TRUE(app.RegistryEraseKey(UniString("Players\\Ann")));
    EXPECT_TRUE(app.RegistryWriteInteger("Written", 5));
    const std::string tooLongName(70000, 'n');
    // A name this long is refused, and the refusal is recorded like any other answer.
    EXPECT_FALSE(app.RegistryWriteInteger(tooLongName, 5)) << "the registry refuses names it cannot store";
    RemoveFile(written);

    // The world changes before the replay; the replay sees the recorded one and changes nothing.
    RegistryWriteInt("SOFTWARE\\Wexal\\Mervale", "Score", 1);
    RegistryWriteInt("SOFTWARE\\Wexal\\Mervale\\Players\\Ann", "Level", 1);
    RemoveFile(data);
    StartPlayback();
    score = 0;
    players.clear();
    EXPECT_TRUE(app.RegistryReadInteger("Score", score));
    EXPECT_EQ(score, 77);
    EXPECT_FALSE(app.RegistryReadInteger("Missing", score));
    EXPECT_TRUE(app.RegistryGetSubKeys("Players", players));
    EXPECT_EQ(players, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(app.FileExists(data, true));
    EXPECT_TRUE(app.ReadBufferFromFile(data, buffer, false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()), size_t(buffer.ByteLength())), "recorded bytes");
    EXPECT_FALSE(app.ReadBufferFromFile(dir / "absent", buffer, false));
    EXPECT_TRUE(app.WriteBytesToFile(written, "x", 1, true));
    EXPECT_TRUE(app.RegistryEraseKey(UniString("Players\\Ann")));
    // Answers are matched by order, not by name. "Written" was recorded as true and the long name
    // as false, so the two "Replayed" writes get true and then false.
    EXPECT_TRUE(app.RegistryWriteInteger("Replayed", 5)) << "the recorded answer";
    EXPECT_FALSE(app.RegistryWriteInteger("Replayed", 5)) << "the recorded refusal";
    // None of the replayed writes or erases reached the registry or the disk: Replayed is absent,
    // the written file is absent and Ann's key still exists.
    EXPECT_FALSE(RegistryReadInt("SOFTWARE\\Wexal\\Mervale", "Replayed", score));
    EXPECT_FALSE(PathExists(written));
    int level = 0;
    EXPECT_TRUE(RegistryReadInt("SOFTWARE\\Wexal\\Mervale\\Players\\Ann", "Level", level));
    EXPECT_TRUE(RegistryReadInt("SOFTWARE\\Wexal\\Mervale", "Score", score));
    EXPECT_EQ(score, 1);

    // Outside the demo: erasing files and registry values changes nothing, calls that stay out of the demo
    // act on the real files.
    TestUtil::WriteFileText(data, "real");
    EXPECT_TRUE(app.EraseFile(data));
    EXPECT_TRUE(PathExists(data));
    app.RegistryEraseValue(UniString("Score"));
    EXPECT_TRUE(RegistryReadInt("SOFTWARE\\Wexal\\Mervale", "Score", score));
    // With its last argument true, this read uses the real file: "real" is 4 bytes.
    EXPECT_TRUE(app.ReadBufferFromFile(data, buffer, true));
    EXPECT_EQ(buffer.ByteLength(), 4);

    // After the end of the recording: neutral answers.
    EXPECT_TRUE(DemoRecordStream(app).Ended());
    // Once the stream is used up, reads fail while lists, erases, existence checks and writes
    // report success, and nothing is written.
    EXPECT_FALSE(app.RegistryReadInteger("Score", score));
    EXPECT_FALSE(app.ReadBufferFromFile(data, buffer, false));
    EXPECT_TRUE(app.RegistryGetSubKeys("Players", players));
    EXPECT_TRUE(app.RegistryEraseKey(UniString("Players")));
    EXPECT_TRUE(app.FileExists(dir / "absent", true));
    EXPECT_TRUE(app.WriteBytesToFile(written, "x", 1, true));
    EXPECT_FALSE(PathExists(written));
    EXPECT_TRUE(app.RegistryWriteInteger("AfterTheEnd", 1)) << "padding bits left in the last byte are no record";
    EXPECT_FALSE(RegistryReadInt("SOFTWARE\\Wexal\\Mervale", "AfterTheEnd", score));
}

TEST_F(DemoTest, AnEmptyRecordedValueReplaysWithoutCopying) {
    // An empty value is stored before recording, so the recorded read succeeds with length 0.
    ASSERT_TRUE(app.RegistryWriteBinary("Empty", nullptr, 0));
    app.mRecording = true;
    uint8_t buffer[4] = {7, 7, 7, 7};
    uint32_t length = sizeof(buffer);
    EXPECT_TRUE(app.RegistryReadBinary("Empty", buffer, &length));
    EXPECT_EQ(length, 0u);
    StartPlayback();
    length = sizeof(buffer);
    EXPECT_TRUE(app.RegistryReadBinary("Empty", buffer, &length));
    EXPECT_EQ(length, 0u);
    // The replay sets the length to 0 without touching the caller's bytes.
    EXPECT_EQ(buffer[0], 7);
}

TEST_F(DemoTest, ReplayedValueLongerThanTheCallersBufferFailsAsTheRealReadWould) {
    // A recording only ever holds values that fitted; a damaged one may not. The caller's buffer is never
    // overrun and the read fails with the size it would need, as a read of the registry itself does.
    app.mRecording = true;
    // The record is built by hand: a success bit, the value type, and 10 bytes of value.
    DemoRecordStream stream(app);
    stream.Begin(false, DEMO_REG_READ);
    stream.WriteBit(true);
    stream.WriteLong(kRegBinary);
    const uint8_t recorded[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    stream.WriteBytes(recorded, sizeof recorded);
    StartPlayback();
    uint8_t bytes[6] = {};
    // The capacity given is 4, smaller than the 6-byte array. bytes[4] staying 0 shows that the
    // limit comes from the length and not from the array.
    uint32_t length = 4;
    EXPECT_FALSE(app.RegistryReadBinary("Blob", bytes, &length));
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(bytes[4], 0) << "nothing is written past the capacity";
}

// Records one existence check that answers false, and then marks the close as seen before
// replaying it.
TEST_F(DemoTest, AfterTheReplayedCloseOperationsAnswerWithoutTheRecording) {
    app.mRecording = true;
    EXPECT_FALSE(app.FileExists("/nonexistent/file", true));
    StartPlayback();
    app.mCloseSeen = true;
    // The answer is true, not the recorded false, so the record is never consulted.
    EXPECT_TRUE(app.FileExists("/nonexistent/file", true));
    EXPECT_FALSE(DemoRecordStream(app).Ended()) << "the record stays unread";
}

struct DamagedCase {
    const char* name;
    int kind;
    bool (*access)(LumoAppBase&);
};

class DamagedCountTest : public DemoTest, public ::testing::WithParamInterface<DamagedCase> {};

// Writes a record whose count is 0x7FFFFFF0, followed by only 4 zero bytes. Every kind except
// plain data starts with a success bit, and a registry read also carries a type word before the
// length. Reading any of these must throw KivException.
TEST_P(DamagedCountTest, ImpossibleCountIsDamagedData) {
    app.mRecording = true;
    DemoRecordStream stream(app);
    stream.Begin(false, GetParam().kind);
    if (GetParam().kind != DEMO_DATA)
        stream.WriteBit(true);
    if (GetParam().kind == DEMO_REG_READ)
        stream.WriteLong(4);
    stream.WriteLong(0x7FFFFFF0);
    stream.WriteLong(0);
    StartPlayback();
    EXPECT_THROW(GetParam().access(app), KivException);
}

INSTANTIATE_TEST_SUITE_P(Demo, DamagedCountTest,
                         ::testing::Values(DamagedCase{"SubKeyCount", DEMO_REG_SUBKEYS,
                                                       [](LumoAppBase& a) {
                                                           std::vector<std::string> keys;
                                                           return a.RegistryGetSubKeys("Players", keys);
                                                       }},
                                           DamagedCase{"RegistryValueLength", DEMO_REG_READ,
                                                       [](LumoAppBase& a) {
                                                           int value = 0;
                                                           return a.RegistryReadInteger("Score", value);
                                                       }},
                                           DamagedCase{"FileLength", DEMO_FILE_READ,
                                                       [](LumoAppBase& a) {
                                                           Buffer buffer;
                                                           return a.ReadBufferFromFile("x", buffer, false);
                                                       }},
                                           DamagedCase{"DataBlockLength", DEMO_DATA,
                                                       [](LumoAppBase& a) {
                                                           int value = 0;
                                                           a.DemoSyncInt(value);
                                                           return true;
                                                       }}),
                         [](const ::testing::TestParamInfo<DamagedCase>& test) {
                             return std::string(test.param.name);
                         });

struct KeyCase {
    const char* name;
    int character;
    double multiplier;
    int skipTarget;
    bool toMarker;
    bool redrawDuringSkip;
    bool paused;
    double musicVolume;
};

class PlaybackKeyTest : public DemoTest, public ::testing::WithParamInterface<KeyCase> {};

// Sets a multiplier of 2, a final count of 100000, update 500, a time accumulator of 7 and a music
// volume of 0.5. The checks then show which of these a key changes.
TEST_P(PlaybackKeyTest, ChangesThePlayback) {
    const KeyCase& c = GetParam();
    app.mPlaying = true;
    app.mUpdateMultiplier = 2.0;
    app.mDemoFinalUpdate = 100000;
    app.mUpdateCount = 500;
    app.mTimeAccumulator = 7;
    app.SetMusicVolume(0.5);
    app.DemoPlaybackKey(c.character);
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, c.multiplier);
    EXPECT_EQ(app.mSkipTarget, c.skipTarget);
    EXPECT_EQ(app.mSkipToNextMarker, c.toMarker);
    EXPECT_EQ(app.mRedrawDuringSkip, c.redrawDuringSkip);
    EXPECT_EQ(app.mDemoPaused, c.paused);
    if (c.paused) {
        EXPECT_EQ(app.mTimeAccumulator, 0);
    }
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), c.musicVolume);
}

// '+' multiplies the speed by 1.5 and '-' divides it by 1.5; '=' restores 1. '0' skips to the
// final count, '4' to 12000 updates before it and '9' to 500 before it. 'm' skips to the next
// marker. 'N' sets a one-update skip (501) that redraws. 'p' pauses and clears the time
// accumulator, and 'S' silences the music. Any other key changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Demo, PlaybackKeyTest,
    ::testing::Values(KeyCase{"Faster", '+', 3.0, 0, false, false, false, 0.5},
                      KeyCase{"Slower", '-', 2.0 / 1.5, 0, false, false, false, 0.5},
                      KeyCase{"NormalSpeed", '=', 1.0, 0, false, false, false, 0.5},
                      KeyCase{"ToTheEnd", '0', 2.0, 100000, false, false, false, 0.5},
                      KeyCase{"TwoMinutesBeforeTheEnd", '4', 2.0, 100000 - 12000, false, false, false, 0.5},
                      KeyCase{"FiveSecondsBeforeTheEnd", '9', 2.0, 100000 - 500, false, false, false, 0.5},
                      KeyCase{"NextMarker", 'm', 2.0, 0, true, false, false, 0.5},
                      KeyCase{"OneStep", 'N', 2.0, 501, false, true, false, 0.5},
                      KeyCase{"Pause", 'p', 2.0, 0, false, false, true, 0.5},
                      KeyCase{"Sound", 'S', 2.0, 0, false, false, false, 0.0},
                      KeyCase{"OtherKey", 'x', 2.0, 0, false, false, false, 0.5}),
    [](const ::testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// INT32_MIN + 5 minus 12000 would wrap to a large positive target. Instead the target stops at
// INT32_MIN, and fast-forwarding does nothing because update 0 is already past it.
TEST_F(DemoTest, SkipBackFromADamagedFinalCountStaysInRange) {
    // The final update count comes from the file; one near the bottom of the int range must not wrap around
    // into a skip far ahead.
    app.mPlaying = true;
    app.mDemoFinalUpdate = INT32_MIN + 5;
    app.DemoPlaybackKey('4');
    EXPECT_EQ(app.mSkipTarget, INT32_MIN);
    EXPECT_FALSE(app.DemoFastForward());
}

// The first toggle silences music and effects; the second restores the volumes held before.
TEST_F(DemoTest, SoundToggleRestoresTheVolumes) {
    app.SetMusicVolume(0.6);
    app.SetSfxVolume(0.3);
    app.DemoToggleSound();
    EXPECT_EQ(app.GetMusicVolume(), 0.0);
    EXPECT_EQ(app.GetSfxVolume(), 0.0);
    app.DemoToggleSound();
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.6);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.3);
}

// While recording, a marker is stored with the current update count. During playback, reaching a
// marker ends a skip to the next marker and adds no second entry.
TEST_F(DemoTest, MarkersAreRecordedAndEndASkipToTheNextOne) {
    app.mRecording = true;
    app.mUpdateCount = 12;
    app.AddDemoMarker("boss");
    ASSERT_EQ(app.mDemoMarkers.size(), 1u);
    EXPECT_EQ(app.mDemoMarkers.back().updateCount, 12);
    app.mRecording = false;
    app.mPlaying = true;
    app.mSkipToNextMarker = true;
    app.AddDemoMarker("boss");
    EXPECT_FALSE(app.mSkipToNextMarker);
    EXPECT_EQ(app.mDemoMarkers.size(), 1u);
}

// Counts redraws, so that a test sees whether the fast-forward drew.
class RedrawCountApp : public LumoAppBase {
public:
    // Counts each call before passing it on, so the drawing behaviour is unchanged.
    bool Redraw(bool force) override {
        ++redraws;
        return LumoAppBase::Redraw(force);
    }
    int redraws = 0;
};

// Playback of a stream whose only key record lies at update 300, which is beyond the final count
// of 250. The first ReadDemoRecords at update 0 takes in the first padding record.
class FastForwardTest : public ::testing::Test {
protected:
    FastForwardTest() {
        app.mPlatform->Init();
        // A recording whose only record lies at update 300.
        app.mRecording = true;
        app.mUpdateCount = 300;
        app.RecordDemoEvent(EVENT_KEY_DOWN, 65, 0, 0);
        // As in StartPlayback, only whole bytes are kept, as a file would hand them over.
        Buffer stream;
        stream.Assign(app.mDemoBuffer.Data(), app.mDemoBuffer.ByteLength());
        app.mDemoBuffer = stream;
        app.mRecording = false;
        app.mPlaying = true;
        app.mUpdateCount = 0;
        app.mDemoNextUpdate = 0;
        app.mDemoFinalUpdate = 250;
        app.mLoadingThreadCompleted = true;
        app.mDemoLoadingComplete = true;
        app.ReadDemoRecords();
    }
    TestEnvironment env;
    ManualClock clock;
    RedrawCountApp app;
};

// The skip target becomes 250. Padding records lie at 15, 30, ... 240, so the passes run 0 to 15,
// then 15 to 30, and so on up to 240, which is 16 passes. A 17th pass runs from 240 to the target
// 250. Sound is muted during the skip and comes back once it ends.
TEST_F(FastForwardTest, ZeroSkipsToTheEndMuted) {
    app.DemoPlaybackKey('0');
    // Each pass of the loop runs updates until the next record is due (padding records come every 15
    // updates); the loop's event phase feeds it before the next pass.
    int passes = 0;
    while (app.DemoFastForward() && passes < 100) {
        EXPECT_TRUE(app.IsMuted());
        app.ReadDemoRecords();
        ++passes;
    }
    EXPECT_EQ(passes, 17);
    EXPECT_EQ(app.mUpdateCount, 250);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_EQ(app.redraws, 0) << "no second passed, so nothing was drawn";
}

// A target beyond the key record at 300: the stream then ends, and the update count stands at 300.
// The pass keeps returning true while standing, and it draws only after the clock has advanced by
// 1000.
TEST_F(FastForwardTest, SkipDrawsOnceASecondAndStandsStillAtTheEndOfTheRecording) {
    app.mSkipTarget = 1000;
    for (int pass = 0; pass < 40; ++pass) {
        app.DemoFastForward();
        app.ReadDemoRecords();
    }
    EXPECT_EQ(app.mUpdateCount, 300);
    EXPECT_EQ(app.redraws, 0);
    clock.Advance(1000);
    EXPECT_TRUE(app.DemoFastForward());
    EXPECT_EQ(app.redraws, 1);
    EXPECT_EQ(app.mUpdateCount, 300);
}

// Lowercase 'n' steps as 'N' does. It runs exactly one update, draws once and then stops.
TEST_F(FastForwardTest, StepRunsOneUpdateAndDraws) {
    app.mUpdateCount = 40;
    app.DemoPlaybackKey('n');
    EXPECT_TRUE(app.DemoFastForward());
    EXPECT_EQ(app.mUpdateCount, 41);
    EXPECT_EQ(app.redraws, 1);
    EXPECT_FALSE(app.IsMuted()) << "a single step keeps the sound";
    EXPECT_FALSE(app.DemoFastForward());
}

} // namespace
