/*
 * Lets tests run the game's application without a player. A music interface and a platform write
 * down each request as text, and a scoped factory swap makes every application built meanwhile use
 * that platform. Fixtures point the working and user-data folders at test folders and restore them
 * afterwards. A driven game advances its loop one step at a time on a manual clock. An exit
 * through the framework arrives as a TestSupport::AppExit exception, which is caught and kept as
 * the status; GameRun and GameDemoDriver both end through EndDrivenApp.
 */
#include "GameHarness.h"

#include "app/LumoAppBase.h"
#include "platform/Platform.h"
#include "widget/Dialog.h"
#include "widget/ProfileMgr.h"

#include "../GameTestSupport.h"
#include "base/Paths.h"
#include "game/board/Board.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace GameTest {

namespace {

// Handed to SetPlatformFactory, so each application built while a ScopedGamePlatform lives gets a
// new GamePlatform.
Lumo::Platform* MakeGamePlatform(Lumo::LumoAppBase* app) {
    return new GamePlatform(app);
}

} // namespace

void LoadStringsWith(const std::vector<std::pair<std::string, std::string>>& edits) {
    std::ifstream in(DataPath("strings/strings.xml"));
    std::stringstream text;
    text << in.rdbuf();
    std::string strings = text.str();
    // Edits run in order and each replaces only the first match, so a later edit sees the earlier
    // results; a missing old text fails the assertion, which returns before anything is loaded.
    for (const auto& edit : edits) {
        const size_t at = strings.find(edit.first);
        ASSERT_NE(at, std::string::npos) << edit.first;
        strings.replace(at, edit.first.size(), edit.second);
    }
    // Static, so one folder lasts for the whole process and each call overwrites the same file.
    static TestUtil::TempDir dir;
    TestUtil::WriteFileText(dir / "strings.xml", strings);
    Mervale::LoadGameStrings(dir / "strings.xml");
}

bool RecordingMusic::LoadMusic(int index, const std::string& path) {
    calls.push_back("load " + std::to_string(index) + " " + path);
    // A second load at the same index replaces the path; loading always reports success.
    songs[index] = path;
    return true;
}

void RecordingMusic::PlayMusic(int index, int, bool noLoop) {
    calls.push_back("play " + std::to_string(index) + (noLoop ? " noloop" : " loop"));
    // The offset is ignored; other indices already playing stay in the set.
    playing.insert(index);
}

void RecordingMusic::StopAllMusic() {
    calls.push_back("stopall");
    playing.clear();
}

void RecordingMusic::SeekFromEnd(int index, int bytes) {
    calls.push_back("seek " + std::to_string(index) + " " + std::to_string(bytes));
}

bool RecordingMusic::TakeSongEnded() {
    // One-shot: the flag is cleared on read, so a song's end is reported to one call only.
    const bool ended = songEnded;
    songEnded = false;
    return ended;
}

// Read by the constructor, so a change reaches only platforms made after it.
std::string GamePlatform::sVersion = "0.1.0";

GamePlatform::GamePlatform(Lumo::LumoAppBase* app) : RecordingPlatform(app) {
    mVersionText = sVersion;
    // As the real platform: a box the user does not answer gives its default button, Cancel for a retry box.
    mDefaultAnswer = Lumo::MB_RESULT_CANCEL;
}

void GamePlatform::LogAnalytics(int kind, const std::string& category, const std::string& subcategory,
                                const std::string& action, const std::string& label, int value) {
    // Kind 0 records only the category; any other kind records all five fields joined by '|'.
    if (kind == 0)
        analytics.push_back("screen " + category);
    else
        analytics.push_back("event " + category + "|" + subcategory + "|" + action + "|" + label + "|" +
                            std::to_string(value));
}

// The previous factory is captured here and restored by the destructor, so nested scopes unwind in
// reverse order.
ScopedGamePlatform::ScopedGamePlatform() : mPrevious(Lumo::SetPlatformFactory(&MakeGamePlatform)) {}

ScopedGamePlatform::~ScopedGamePlatform() {
    Lumo::SetPlatformFactory(mPrevious);
}

// Assumes the application's platform came from MakeGamePlatform, i.e. it was built while a scope
// was installed.
GamePlatform& ScopedGamePlatform::Of(Lumo::LumoAppBase& app) {
    return *static_cast<GamePlatform*>(app.mPlatform);
}

AppFixture::AppFixture() {
    mApp = std::make_unique<Mervale::MyApp>();
    mMusic = new RecordingMusic();
    mApp->mMusicInterface = mMusic;
}

AppFixture::~AppFixture() {
    // Reset in the body, before any member is destroyed, so the platform scope, clock and
    // environment still exist while the application tears down.
    mApp.reset();
}

Mervale::MervaleProfile* AddCheatPlayer(Mervale::MyApp& app) {
    auto* player = static_cast<Mervale::MervaleProfile*>(Mervale::CreateMervaleProfile());
    player->id = 3;
    player->name = Lumo::UniString("Ada");
    app.mProfileMgr->SetCurrentProfile(player);
    app.mActive = true;
    app.mHasFocus = true;
    app.mDebugKeysEnabled = true;
    // CheatSwitch is a global and stays on after this application is gone.
    Mervale::CheatSwitch = true;
    return player;
}

Mervale::Board* PlayLevel(Mervale::MyApp& app, Mervale::MervaleProfile& player, int level) {
    player.selectedLevel = level;
    app.GoToBoard();
    EXPECT_NE(app.GetBoard(), nullptr);
    // If dialog 13 opened with the board, its first button closes it. The checks do not stop the
    // test, so the board, possibly null, is still returned.
    if (Lumo::Dialog* intro = app.GetDialog(13))
        intro->ButtonClick(Lumo::Dialog::kFirstButtonId);
    EXPECT_EQ(app.GetDialog(13), nullptr);
    return app.GetBoard();
}

FixtureLevels::FixtureLevels(Mervale::MyApp& app) {
    RealCoords();
    // The board's menu button without the localised label an earlier test may have left switched on.
    Mervale::LocalizeSwitch = false;
    char buffer[4096];
    // If getcwd fails, oldDir stays empty and the destructor does not change folder back.
    if (getcwd(buffer, sizeof buffer) != nullptr)
        oldDir = buffer;
    EXPECT_EQ(chdir(MERVALE_FIXTURES_DIR), 0);
    oldStorage = Lumo::GetAppStorageFolder();
    Lumo::SetAppStorageFolder(storage.Path() + "/");
    EXPECT_TRUE(app.GetLevelParser()->LoadGameFile("levels/Game.xml")) << app.GetLevelParser()->GetErrorText().ToUtf8();
}

FixtureLevels::~FixtureLevels() {
    Lumo::SetAppStorageFolder(oldStorage);
    if (!oldDir.empty()) {
        EXPECT_EQ(chdir(oldDir.c_str()), 0);
    }
}

GameRun::GameRun(GameDataFolder::Contents contents) : mData(contents) {}

GameRun::~GameRun() {
    if (mApp)
        Finish();
}

Mervale::MyApp& GameRun::Make() {
    // Reuses an application that is already built, so a test can adjust it before Start.
    if (!mApp)
        mApp = std::make_unique<Mervale::MyApp>();
    return *mApp;
}

bool GameRun::Start() {
    Make();
    try {
        mApp->Init();
        // The loop is the test's: the loading thread starts and every step is run from here.
        mApp->mOwnsLoop = false;
        mApp->Start();
    } catch (const TestSupport::AppExit& exit) {
        // The application is kept after an exit, so its state can still be read.
        mExitCode = exit.code;
        return false;
    }
    return true;
}

bool GameRun::Step() {
    if (mExitCode >= 0)
        return false;
    try {
        // Each step moves the manual clock 10 ms and then runs one loop step.
        mClock.Advance(10);
        mApp->UpdateAppStep(nullptr);
    } catch (const TestSupport::AppExit& exit) {
        mExitCode = exit.code;
        return false;
    }
    return true;
}

bool GameRun::RunUntil(const std::string& what, const std::function<bool()>& condition) {
    bool held = false;
    TestUtil::WaitUntil(what, [&] {
        // Up to 50 steps per poll; once the process has ended the wait stops with held still
        // false.
        for (int i = 0; i < 50 && mExitCode < 0; ++i) {
            if (condition()) {
                held = true;
                return true;
            }
            Step();
        }
        return mExitCode >= 0;
    });
    return held;
}

void EndDrivenApp(std::unique_ptr<Mervale::MyApp>& app, int& exitCode) {
    if (!app)
        return;
    try {
        app->Shutdown();
        // mRunning still set means Start's loop never ran its own end, so that work happens here:
        // widgets flushed, the loading thread joined, the settings written.
        if (app->mRunning) {
            // What Start does once its loop has ended.
            app->mRunning = false;
            app->FlushDeletedWidgets();
            app->mMainLoopActive = false;
            app->WaitForLoadingThread();
            app->WriteToRegistry();
        }
        app.reset();
    } catch (const TestSupport::AppExit& exit) {
        exitCode = exit.code;
        // The pointer is given up without deleting the application once the exit was thrown.
        app.release();
    }
}

void GameRun::Finish() {
    if (!mApp)
        return;
    EndDrivenApp(mApp, mExitCode);
    // The parameters the game read are the process's: the next application starts from a fresh process's.
    Mervale::LocalizeSwitch = false;
}

} // namespace GameTest
