// The story as a player goes through it, recorded as a demo from scripted input and replayed: the game in its
// window on a private X server, started with an empty home; a player's name typed, the main menu, the map and its
// Play on the first level, the prologue's pages, the first level to its results and the map after it. The replay
// skips (without timing) to each marker, where the screen equals the recording's bit for bit, and to the end,
// where the game stands as the recording left it: the screen, the open dialogs, the player's saved fields and the
// board.
#include "GameDemoDriver.h"

#include "MountedArchive.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "game/board/Board.h"
#include "game/data/MervaleProfile.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MapScreen.h"
#include "game/screens/StoryScreen.h"
#include "widget/Dialog.h"
#include "widget/ProfileDialogs.h"
#include "widget/ProfileMgr.h"

#include <SDL.h>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Mervale;
using GameTest::GameDemoDriver;

namespace {

// Where the frames that differ are written: the recording's and the replay's side by side.
std::string OutputFolder() {
    const std::string folder = std::string(MERVALE_BINARY_DIR) + "/test-output/story-demo";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string FileName(const std::string& marker) {
    std::string name = marker;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    }
    return name;
}

// The screen is shown and settled: no transition between screens is running.
bool Shown(MyApp& app, Lumo::Widget* MyApp::*screen) {
    return app.*screen != nullptr && app.mTransition == nullptr;
}

std::string Dialogs(MyApp& app) {
    std::string ids;
    for (Lumo::Dialog* dialog : app.mDialogList)
        ids += std::to_string(dialog->id) + " ";
    return ids;
}

// The script of the player, on the recording driver.
class Player {
public:
    explicit Player(GameDemoDriver& d) : driver(d), app(d.App()) {}

    // The first start's menu, and a player of one's own: the player list, a new player, the name typed.
    void NameThePlayer(const std::string& name) {
        ASSERT_TRUE(driver.RunUntil("the main menu", [&] { return Shown(app, &MyApp::mMainMenu); }));
        driver.Marker("first menu");
        driver.ClickWidget(static_cast<MainMenu*>(app.mMainMenu)->changePlayerButton);
        auto* list = dynamic_cast<Lumo::ProfileUserDialog*>(app.GetDialog(Lumo::ProfileMgr::kUserDialogId));
        ASSERT_NE(list, nullptr) << Dialogs(app);
        driver.RunUpdates(30);
        driver.ClickWidget(list->createButton);
        ASSERT_NE(app.GetDialog(Lumo::ProfileMgr::kNewNameDialogId), nullptr) << Dialogs(app);
        driver.Marker("new player");
        driver.Type(name);
        driver.PressKey(SDLK_RETURN);
        if (Lumo::Dialog* still = app.GetDialog(Lumo::ProfileMgr::kUserDialogId))
            driver.ClickWidget(still->firstButton);
        ASSERT_TRUE(driver.RunUntil("the named player's menu", [&] {
            return Shown(app, &MyApp::mMainMenu) && app.mDialogList.empty() &&
                   app.GetCurrentProfile()->name.ToUtf8() == name;
        })) << Dialogs(app);
        driver.Marker("menu");
    }

    void PlayFromTheMenu() {
        driver.ClickWidget(static_cast<MainMenu*>(app.mMainMenu)->playButton);
        ASSERT_TRUE(driver.RunUntil("the map", [&] { return Shown(app, &MyApp::mMapScreen); })) << Dialogs(app);
        driver.Marker("map");
    }

    // The prologue from the map's Play on level 0: its pages turned one by one, then the board.
    void ThePrologue() {
        auto* map = static_cast<MapScreen*>(app.mMapScreen);
        ASSERT_EQ(app.GetCurrentProfile()->selectedLevel, 0);
        driver.ClickWidget(map->playButton);
        ASSERT_TRUE(driver.RunUntil("the prologue", [&] {
            return Shown(app, &MyApp::mStoryScreen) && app.GetDialog(StoryDialog::kDialogId) != nullptr;
        })) << Dialogs(app);
        for (int page = 0; page < 4; ++page) {
            auto* dialog = dynamic_cast<StoryDialog*>(app.GetDialog(StoryDialog::kDialogId));
            ASSERT_NE(dialog, nullptr) << "page " << page;
            EXPECT_EQ(dialog->chapter, 0);
            EXPECT_EQ(dialog->page, page);
            EXPECT_EQ(dialog->pageCount, 4);
            driver.RunUpdates(40);
            driver.Marker("prologue page " + std::to_string(page + 1));
            driver.ClickWidget(dialog->firstButton);
        }
        ASSERT_TRUE(driver.RunUntil("the first level", [&] { return Shown(app, &MyApp::mBoard); })) << Dialogs(app);
    }

    GameDemoDriver& driver;
    MyApp& app;
};

class StoryDemoTest : public ::testing::Test {
protected:
    TestUtil::TempDir demos;
};

TEST_F(StoryDemoTest, FromTheFirstStartThroughThePrologueRecordedAndReplayed) {
    REQUIRE_DATA_SET();
    const std::string demo = demos / "story.dmo";
    std::vector<GameDemoDriver::Frame> recorded;
    std::vector<std::pair<std::string, int>> markers;
    GameTest::GameEndState recordedEnd;
    {
        GameDemoDriver driver(GameDemoDriver::kRecord, demo);
        ASSERT_TRUE(driver.Start());
        Player player(driver);
        ASSERT_NO_FATAL_FAILURE(player.NameThePlayer("Ada"));
        ASSERT_NO_FATAL_FAILURE(player.PlayFromTheMenu());
        ASSERT_NO_FATAL_FAILURE(player.ThePrologue());
        driver.Marker("first level");
        recorded = driver.Frames();
        // MERVALE_DEMO_FRAMES=1 writes every frame the recording kept, to look at them.
        if (std::getenv("MERVALE_DEMO_FRAMES") != nullptr) {
            for (const GameDemoDriver::Frame& frame : recorded)
                GameTest::WriteScreenPicture(frame.pixels, 800, 600,
                                             OutputFolder() + "/" + FileName(frame.name) + ".png");
        }
        markers = driver.Markers();
        recordedEnd = GameTest::ReadEndState(driver.App());
        driver.Finish();
        EXPECT_EQ(driver.ExitCode(), -1);
    }

    GameDemoDriver replay(GameDemoDriver::kPlay, demo);
    ASSERT_TRUE(replay.Start());
    EXPECT_EQ(replay.Markers(), markers);
    for (const GameDemoDriver::Frame& frame : recorded) {
        ASSERT_TRUE(replay.SkipTo(frame.update, frame.name)) << frame.name;
        const GameDemoDriver::Frame& played = replay.Frames().back();
        if (played.pixels != frame.pixels) {
            const std::string stem = OutputFolder() + "/" + FileName(frame.name);
            GameTest::WriteScreenPicture(frame.pixels, 800, 600, stem + ".recorded.png");
            GameTest::WriteScreenPicture(played.pixels, 800, 600, stem + ".replayed.png");
            ADD_FAILURE() << "the frame at " << frame.name << " (update " << frame.update
                          << ") differs from the recording's: " << stem << ".{recorded,replayed}.png";
        }
    }
    ASSERT_TRUE(replay.SkipToEnd());
    const GameTest::GameEndState end = GameTest::ReadEndState(replay.App());
    EXPECT_EQ(end.screen, recordedEnd.screen);
    EXPECT_EQ(end.dialogs, recordedEnd.dialogs);
    EXPECT_TRUE(end.profile == recordedEnd.profile) << "the player's saved fields differ";
    EXPECT_EQ(end.board, recordedEnd.board);
}

} // namespace
