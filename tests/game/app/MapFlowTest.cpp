// The way through the campaign map in the game's application: into the map, from its play and replay buttons to
// the story or the board, back to the main menu, and the level dialog that belongs to the map alone.
#include "GameHarness.h"
#include "app/LumoAppBase.h"
#include "game/app/MyApp.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "game/model/GameStrings.h"
#include "game/screens/ItemChooseDialog.h"
#include "game/screens/MapDialog.h"
#include "game/screens/MapScreen.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/ProfileMgr.h"
#include "widget/WidgetManager.h"

#include "../GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace Mervale;

namespace {

// The game's application with the board's test levels (tests/fixtures/levels, the working folder while the object
// exists; levels 0-5 are story levels 1-1 to 1-6) and a player at the given level.
struct MapFlow {
    explicit MapFlow(int currentLevel) {
        Lumo::InstallDefaultDialogSkin();
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
        // The item offers come from the string table, as the game's start builds them.
        gItemChooser.BuildTable();
        GameTest::RealCoords();
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer) != nullptr)
            oldDir = buffer;
        EXPECT_EQ(chdir(MERVALE_FIXTURES_DIR), 0);
        EXPECT_TRUE(App().mLevelParser->LoadGameFile("levels/Game.xml"));
        App().mProfileMgr->SetCurrentProfile(CreateMervaleProfile());
        profile = App().GetCurrentProfile();
        profile->SetCurrentLevel(currentLevel);
        App().ShowMainMenu();
    }
    ~MapFlow() {
        fixture.mApp.reset();
        Lumo::ReleaseDialogSkin();
        if (!oldDir.empty()) {
            EXPECT_EQ(chdir(oldDir.c_str()), 0);
        }
    }
    MyApp& App() { return fixture.App(); }
    MapScreen* Map() { return dynamic_cast<MapScreen*>(App().mMapScreen); }

    std::string oldDir;
    GameTest::AppFixture fixture;
    MervaleProfile* profile = nullptr;
};

} // namespace

TEST(MapFlowTest, PlayGoesToThePrologueAtLevelZeroAndTheLevelDialogLeavesWithTheMap) {
    MapFlow f(0);
    f.App().GoToMapOrStory(false);
    MapScreen* map = f.Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(f.App().mWidgetManager->focusWidget, map);
    EXPECT_EQ(f.App().GetDialog(7), static_cast<Lumo::Dialog*>(map->controls.levelDialog));
    map->OnClick(0);
    EXPECT_EQ(f.App().mMapScreen, nullptr);
    ASSERT_NE(f.App().mStoryScreen, nullptr);
    EXPECT_EQ(f.App().GetStoryScreen()->chapter, 0);
    EXPECT_EQ(f.App().GetDialog(7), nullptr) << "the level dialog goes with the map";
}

TEST(MapFlowTest, TheCurrentLevelGoesToTheBoardAnEarlierOneAsksFirstAndBackGoesToTheMenu) {
    MapFlow f(4);
    f.profile->SetItemChoice(4, 2);
    f.App().GoToMapOrStory(false);
    MapScreen* map = f.Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(f.profile->selectedLevel, 4);

    // An earlier level with a choice: the replay question, whose replay plays it without changing the progress.
    map->SelectLevel(&map->selection.markers[2]);
    map->OnClick(0);
    Lumo::Dialog* replay = f.App().GetDialog(8);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->width, std::max(500, replay->width)) << "sized by the game's NewDialog";
    map->OnDialogClick(8, 1000);
    EXPECT_EQ(f.App().GetDialog(8), nullptr);
    EXPECT_NE(f.App().mBoard, nullptr);
    EXPECT_EQ(f.profile->selectedLevel, 2);
    EXPECT_EQ(f.profile->GetCurrentLevel(), 4);

    // Back on the map, the current level first offers its item choice (level 1-5 has offers); a choice plays it.
    f.App().GoToMapOrStory(false);
    map = f.Map();
    ASSERT_NE(map, nullptr);
    map->SelectLevel(&map->selection.markers[4]);
    map->OnClick(0);
    Lumo::Dialog* choice = f.App().GetDialog(6);
    ASSERT_NE(choice, nullptr) << "the game makes the map's item choice";
    EXPECT_NE(dynamic_cast<ItemChooseDialog*>(choice), nullptr);
    EXPECT_EQ(f.App().mBoard, nullptr) << "the level waits for the choice";
    map->OnDialogClick(6, 1000);
    EXPECT_EQ(f.App().GetDialog(6), nullptr);
    EXPECT_NE(f.App().mBoard, nullptr);

    f.App().GoToMapOrStory(false);
    f.Map()->OnClick(1);
    EXPECT_NE(f.App().mMainMenu, nullptr);
    EXPECT_EQ(f.App().mMapScreen, nullptr);
}
