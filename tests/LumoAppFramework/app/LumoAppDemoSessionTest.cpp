// A whole session recorded to a demo file through the real loop, events and settings, then replayed from the
// file by a second application: the widgets see the same calls at the same update counts, the registry and
// file reads answer as in the recording, and the replay writes nothing to the settings or the files.
#include "RecordingApp.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/Registry.h"
#include "base/SystemServices.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

namespace {

const char* const kKey = "SOFTWARE\\Wexal\\Mervale";

struct ScriptedEvent {
    int update;
    int type;
    int value;
    int x;
    int y;
};

// What a player does, by update count: moves, clicks, keys, characters, the wheel, and closing the window.
const std::vector<ScriptedEvent> kSession = {
    {2, EVENT_MOUSE_MOVE, 0, 100, 100},  {4, EVENT_LBUTTON_DOWN, 0, 100, 100}, {5, EVENT_MOUSE_MOVE, 0, 110, 95},
    {5, EVENT_LBUTTON_UP, 0, 110, 95},   {9, EVENT_KEY_DOWN, 65, 0, 0},        {9, EVENT_CHAR, 'a', 0, 0},
    {9, EVENT_KEY_UP, 65, 0, 0},         {12, EVENT_WHEEL, -240, 0, 0},        {30, EVENT_RBUTTON_DOWN, 0, 600, 400},
    {31, EVENT_RBUTTON_UP, 0, 600, 400}, {60, EVENT_CHAR, 0x20AC, 0, 0},       {80, EVENT_CLOSE, 0, 0, 0},
};

// Input that arrives while a demo plays; the replay must ignore it.
const std::vector<ScriptedEvent> kStrayInput = {
    {20, EVENT_MOUSE_MOVE, 0, 300, 300}, {20, EVENT_LBUTTON_DOWN, 0, 300, 300}, {21, EVENT_KEY_DOWN, 66, 0, 0}};

// The session the platform hands over while recording.
const std::vector<ScriptedEvent>* gSession = &kSession;
// Where the game screen widget stands; empty: the screen.
Rect gScreenArea;

std::vector<std::string>* gLog = nullptr;

void Log(const std::string& entry) {
    gLog->push_back(std::to_string(gApp->mUpdateCount) + ": " + entry);
}

// The platform hands the scripted events to the application when their update comes.
class ScriptPlatform : public TestPlatform {
public:
    using TestPlatform::TestPlatform;
    void PumpEvents() override {
        const std::vector<ScriptedEvent>& script = mApp->mPlaying ? kStrayInput : *gSession;
        for (size_t i = mNext; i < script.size() && script[i].update <= mApp->mUpdateCount; ++i, ++mNext) {
            // The loading thread runs in real time: the player closes the window only once it has been seen to
            // finish, so that the session always holds that moment.
            if (script[i].type == EVENT_CLOSE && !mApp->mLoadingCompletionNoticed)
                break;
            mApp->SubmitEvent(unsigned(script[i].type), script[i].value, script[i].x, script[i].y, nullptr);
        }
    }

private:
    size_t mNext = 0;
};

Platform* MakeScriptPlatform(LumoAppBase* app) {
    return new ScriptPlatform(app);
}

// The game screen: logs its input, and reads settings and files at fixed updates as a game would.
class SessionWidget : public Widget {
public:
    explicit SessionWidget(const std::string& folder) : mFolder(folder) {}

    void MouseMove(int px, int py) override {
        // A click first moves the pointer to where it already is; only real moves are worth comparing.
        if (px == mLastX && py == mLastY)
            return;
        mLastX = px;
        mLastY = py;
        Log("move " + std::to_string(px + x) + "," + std::to_string(py + y));
    }
    // A move while a button is held reaches the widget as a drag.
    void MouseDrag(int px, int py) override { MouseMove(px, py); }
    // Positions are logged on the screen.
    void MouseDown(int px, int py, int code) override { Log(Input("down", px + x, py + y, code)); }
    void MouseUpCode(int px, int py, int code) override { Log(Input("up", px + x, py + y, code)); }
    void MouseWheel(int delta) override { Log("wheel " + std::to_string(delta)); }
    void KeyDown(int key) override { Log("key down " + std::to_string(key)); }
    void KeyUp(int key) override { Log("key up " + std::to_string(key)); }
    void KeyChar(int character) override { Log("char " + std::to_string(character)); }

    void Update() override {
        LumoAppBase& app = *gApp;
        switch (app.mUpdateCount) {
        case 3: {
            int score = -1;
            const bool found = app.RegistryReadInteger("Score", score);
            Buffer data;
            const bool read = app.ReadBufferFromFile(mFolder + "/level.dat", data, false);
            Log("score " + std::to_string(found) + " " + std::to_string(score) + ", level file " +
                std::to_string(app.FileExists(mFolder + "/level.dat", true)) + " " + std::to_string(read) + " " +
                std::string(reinterpret_cast<const char*>(data.Data()), size_t(data.ByteLength())));
            break;
        }
        case 6: {
            std::vector<std::string> players;
            app.RegistryGetSubKeys("Players", players);
            Log("random " + std::to_string(RandomNext()) + ", players " + std::to_string(players.size()));
            break;
        }
        case 40:
            Log("saved " + std::to_string(app.WriteBytesToFile(mFolder + "/save.dat", "progress", 8, true)) + " " +
                std::to_string(app.RegistryWriteInteger("Score", 78)));
            break;
        default:
            break;
        }
    }

private:
    static std::string Input(const char* what, int x, int y, int code) {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(code);
    }

    std::string mFolder;
    int mLastX = -1;
    int mLastY = -1;
};

class SessionApp : public TestSupport::NamedApp {
public:
    explicit SessionApp(const std::string& folder) : mWidget(folder) { mCmdLineParsed = true; }
    ~SessionApp() override {
        if (mWidgetManager)
            mWidgetManager->RemoveWidget(&mWidget);
    }
    int InitHook() override {
        if (gScreenArea.width > 0)
            mWidget.Resize(gScreenArea.x, gScreenArea.y, gScreenArea.width, gScreenArea.height);
        else
            mWidget.Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(&mWidget);
        mWidgetManager->SetFocus(&mWidget);
        return 0;
    }
    void LoadingThreadCompleted() override { Log("loading finished"); }

private:
    SessionWidget mWidget;
};

class DemoSessionTest : public ::testing::Test {
protected:
    DemoSessionTest() { SetPlatformFactory(&MakeScriptPlatform); }

    // One lifetime of the application, recording or playing.
    std::vector<std::string> Run(bool record) {
        std::vector<std::string> log;
        gLog = &log;
        {
            SessionApp app(files.Path());
            app.mRecording = record;
            app.mPlaying = !record;
            app.mDemoFileName = env.AppDataFolder("Wexal", "Mervale") + "session.dmo";
            app.Init();
            app.Start();
            app.Shutdown();
        }
        gLog = nullptr;
        return log;
    }

    TestEnvironment env;
    ManualClock clock;
    TestUtil::TempDir files;
};

TEST_F(DemoSessionTest, ReplayMakesTheSameCallsAtTheSameUpdates) {
    const std::string settingsFile = env.AppDataFolder("Wexal", "Mervale") + "registry.bin";
    RegistryLoad(settingsFile);
    RegistryWriteInt(kKey, "Score", 77);
    RegistryWriteInt(std::string(kKey) + "\\Players\\Ann", "Level", 3);
    RegistryWriteInt(std::string(kKey) + "\\Players\\Bo", "Level", 1);
    RegistrySave();
    RegistryResetForTesting();
    TestUtil::WriteFileText(files / "level.dat", "L1");

    const std::vector<std::string> recorded = Run(true);
    ASSERT_TRUE(PathExists(env.AppDataFolder("Wexal", "Mervale") + "session.dmo"));
    EXPECT_TRUE(PathExists(files / "save.dat"));

    // The world moves on: other settings, other files, another day.
    RegistryLoad(settingsFile);
    RegistryWriteInt(kKey, "Score", 1);
    RegistryWriteInt(kKey, "InProgress", 5);
    RegistryWriteInt(kKey, "MusicVolume", 3);
    RegistryEraseKey(std::string(kKey) + "\\Players");
    RegistrySave();
    RegistryResetForTesting();
    RemoveFile(files / "level.dat");
    RemoveFile(files / "save.dat");
    clock.SetCalendarSeconds(1800000000);
    const std::vector<unsigned char> settingsBefore = TestUtil::ReadFileBytes(settingsFile);

    const std::vector<std::string> replayed = Run(false);

    EXPECT_EQ(replayed, recorded);
    const std::vector<std::string> expectedInput = {"2: move 100,100",     "4: down 100,100 1", "5: move 110,95",
                                                    "5: up 110,95 1",      "9: key down 65",    "9: char 97",
                                                    "9: key up 65",        "12: wheel -2",      "30: move 600,400",
                                                    "30: down 600,400 -1", "31: up 600,400 -1", "60: char 8364"};
    std::vector<std::string> input;
    for (const std::string& entry : recorded)
        if (entry.find("move") != std::string::npos || entry.find("down") != std::string::npos ||
            entry.find("up ") != std::string::npos || entry.find("wheel") != std::string::npos ||
            entry.find("char") != std::string::npos)
            input.push_back(entry);
    EXPECT_EQ(input, expectedInput);
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "3: score 1 77, level file 1 1 L1"), recorded.end());
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "40: saved 1 1"), recorded.end());
    EXPECT_EQ(std::count_if(recorded.begin(), recorded.end(),
                            [](const std::string& e) { return e.find("loading finished") != std::string::npos; }),
              1);

    // The replay wrote neither the settings nor the files.
    EXPECT_EQ(TestUtil::ReadFileBytes(settingsFile), settingsBefore);
    EXPECT_FALSE(PathExists(files / "save.dat"));
}

TEST_F(DemoSessionTest, APointerBeyondWhatARecordHoldsReplaysWhereTheRecordingActed) {
    // A widget reaching beyond the screen (a sheet sliding in from above), pressed above the screen, and the
    // pointer dragged far off to the right: a record holds 0 to 4095.
    const std::vector<ScriptedEvent> session = {
        {2, EVENT_MOUSE_MOVE, 0, 400, -39},
        {3, EVENT_LBUTTON_DOWN, 0, 400, -39},
        {4, EVENT_LBUTTON_UP, 0, 400, -39},
        {5, EVENT_MOUSE_MOVE, 0, 400, 10},
        {6, EVENT_MOUSE_MOVE, 0, 400, -20},
        {7, EVENT_MOUSE_MOVE, 0, 5000, 300},
        {8, EVENT_RBUTTON_DOWN, 0, 5000, 300},
        {9, EVENT_RBUTTON_UP, 0, 4100, 300},
        {80, EVENT_CLOSE, 0, 0, 0},
    };
    gSession = &session;
    gScreenArea = Rect(-100, -100, 5000, 800);
    const std::vector<std::string> recorded = Run(true);
    const std::vector<std::string> replayed = Run(false);
    gSession = &kSession;
    gScreenArea = Rect();

    EXPECT_EQ(replayed, recorded);
    std::vector<std::string> input;
    for (const std::string& entry : recorded)
        if (entry.find("move") != std::string::npos || entry.find("down") != std::string::npos ||
            entry.find("up ") != std::string::npos)
            input.push_back(entry);
    // The recording acted at the nearest positions a record holds.
    EXPECT_EQ(input, (std::vector<std::string>{"2: move 400,0", "3: down 400,0 1", "4: up 400,0 1", "5: move 400,10",
                                               "6: move 400,0", "7: move 4095,300", "8: down 4095,300 -1",
                                               "9: up 4095,300 -1"}));
}

TEST_F(DemoSessionTest, ARecordingDamagedWhereItIsReadEndsAsAnUnplayableDemo) {
    // The file the game reads at update 3 is recorded whole; cutting the demo file inside those bytes leaves a
    // recorded length that no longer fits.
    TestUtil::WriteFileText(files / "level.dat", std::string(4000, 'x'));
    Run(true);
    const std::string demo = env.AppDataFolder("Wexal", "Mervale") + "session.dmo";
    std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(demo);
    ASSERT_GT(bytes.size(), 3000u);
    bytes.resize(bytes.size() - 2000);
    TestUtil::WriteFileBytes(demo, bytes);

    std::vector<std::string> log;
    gLog = &log;
    ScopedTestExit exitThrows;
    SessionApp app(files.Path());
    app.mPlaying = true;
    app.mDemoFileName = demo;
    int status = -1;
    try {
        app.Init();
        app.Start();
    } catch (const AppExit& exit) {
        status = exit.code;
    }
    gLog = nullptr;
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(app.mPlaying);
    const std::vector<MessageBoxCall>& alerts = TestEnvironment::PlatformOf(app)->mMessageBoxes;
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("Damaged demo file"), std::string::npos) << alerts[0].text;
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& e) { return e.rfind("3: score", 0) == 0; }))
        << "the damaged read never answered";
    // The real exit ends the process here; nothing of the shut-down runs after it.
    app.mShutdown = true;
}

TEST_F(DemoSessionTest, ARecordingDamagedInsideARecordStartUpReadsEndsAsAnUnplayableDemo) {
    // Start-up replays the settings it reads: the first is the music volume, recorded with its four bytes.
    const std::string settingsFile = env.AppDataFolder("Wexal", "Mervale") + "registry.bin";
    RegistryLoad(settingsFile);
    RegistryWriteInt(kKey, "MusicVolume", 40);
    RegistrySave();
    RegistryResetForTesting();
    Run(true);
    const std::string demo = env.AppDataFolder("Wexal", "Mervale") + "session.dmo";
    std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(demo);

    // The header: magic, version, seed, the program's version text (16-bit length), the marker block (32-bit
    // length) and the final update count. The first record follows: a 10-bit header, the found bit, the type
    // and the byte count (32 bits each), then the value. The cut keeps 11 bytes of it: the count is read, and
    // its four bytes are not all there.
    ASSERT_GT(bytes.size(), 16u);
    const size_t versionLength = bytes[12] | bytes[13] << 8;
    const size_t markers = 14 + versionLength;
    ASSERT_GT(bytes.size(), markers + 4);
    const size_t markerBytes =
        bytes[markers] | bytes[markers + 1] << 8 | bytes[markers + 2] << 16 | size_t(bytes[markers + 3]) << 24;
    const size_t stream = markers + 4 + markerBytes + 4;
    ASSERT_GT(bytes.size(), stream + 11);
    bytes.resize(stream + 11);
    TestUtil::WriteFileBytes(demo, bytes);

    ScopedTestExit exitThrows;
    SessionApp app(files.Path());
    app.mPlaying = true;
    app.mDemoFileName = demo;
    int status = -1;
    try {
        app.Init();
    } catch (const AppExit& exit) {
        status = exit.code;
    }
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(app.mPlaying);
    const std::vector<MessageBoxCall>& alerts = TestEnvironment::PlatformOf(app)->mMessageBoxes;
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("Damaged demo file"), std::string::npos) << alerts[0].text;
    EXPECT_FALSE(app.mInitDone);
    app.mShutdown = true;
}

} // namespace
