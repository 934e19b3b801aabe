// The story's chapters reached by playing, in the game started on the built data: the player's level on the real
// board is won by the board's cheat key 'u' (the level ends as any win does: the records, the high scores, the
// trophies), the real results sheet opens, its button is clicked as the player clicks it, and what follows is the
// game's own flow: a chapter read to its end by its button, the map, the ending with the credits and the menu.
#include "GameHarness.h"

#include "MountedArchive.h"
#include "game/board/Board.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/EndLevelDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MapScreen.h"
#include "game/screens/StoryScreen.h"
#include "widget/ButtonWidget.h"
#include "widget/Dialog.h"
#include "widget/ProfileMgr.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

constexpr int kTrophyDialogId = 17;
constexpr int kUnlockDialogId = 16;

class StoryByPlayTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        if (DataSet::TreeFolder().empty())
            return;
        sRun = new GameTest::GameRun();
        ASSERT_TRUE(sRun->Start());
        ASSERT_TRUE(sRun->RunUntil("the main menu", [] { return sRun->App().mMainMenu != nullptr; }));
    }
    static void TearDownTestSuite() {
        delete sRun;
        sRun = nullptr;
    }

protected:
    void SetUp() override {
        REQUIRE_DATA_SET();
        ASSERT_NE(sRun, nullptr);
        std::vector<int> open;
        for (const auto& entry : App().mDialogMap)
            open.push_back(entry.first);
        for (int id : open)
            App().KillDialog(id);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        App().mProfileMgr->SetCurrentProfile(App().mProfileMgr->AddProfile(
            Lumo::UniString(std::string(test->name()) + std::to_string(++sPlayers)), false));
        // The menu's unlock notices were seen (a case that expects one says so).
        Player().firstNoticeShown = true;
        Player().secondNoticeShown = true;
        App().mHasFocus = true;
        App().mDebugKeysEnabled = true;
        CheatSwitch = true;
        App().QuitToMainMenu();
        Steps(2);
    }
    void TearDown() override {
        if (sRun != nullptr)
            App().mDebugKeysEnabled = false;
    }

    static MyApp& App() { return sRun->App(); }
    static MervaleProfile& Player() { return *App().GetCurrentProfile(); }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i)
            sRun->Step();
    }
    static void Click(Lumo::Widget* button) {
        ASSERT_NE(button, nullptr);
        const Lumo::Point at = button->GetAbsPos();
        const int px = at.x + button->width / 2;
        const int py = at.y + button->height / 2;
        Lumo::WidgetManager* manager = App().mWidgetManager;
        manager->MouseMove(px, py);
        manager->MouseDown(px, py, 1);
        manager->MouseUp(px, py, 1);
        Steps(1);
    }

    // The player's progress in a campaign: the current level, every level before it won; the expert campaign
    // with the story done.
    static void Reach(int campaign, int current) {
        if (campaign == 1) {
            Player().campaigns[0].SetCurrentLevel(80);
            Player().campaigns[0].completed = true;
        }
        Player().activeCampaign = campaign;
        Player().selectedLevel = current;
        Player().RewindToSelectedLevel();
        Player().ClearLevelResultFlags();
    }
    // The level of the active campaign on the board (as the map's Play starts it), won there by the cheat key;
    // the results sheet ends its slide and counting.
    static EndLevelDialog* WinOnBoard(int level) {
        Player().selectedLevel = level;
        App().GoToBoard();
        Steps(2);
        Board* board = App().GetBoard();
        EXPECT_NE(board, nullptr);
        if (board == nullptr)
            return nullptr;
        // An introduction the level opens with is closed as the player closes it.
        for (int id : {13, 14})
            if (Lumo::Dialog* intro = App().GetDialog(id))
                Click(intro->firstButton);
        App().mWidgetManager->SetFocus(board);
        App().mWidgetManager->KeyChar('u');
        auto* sheet = dynamic_cast<EndLevelDialog*>(App().GetDialog(EndLevelDialog::kDialogId));
        EXPECT_NE(sheet, nullptr);
        if (sheet == nullptr)
            return nullptr;
        EXPECT_TRUE(sheet->won);
        for (int i = 0; i < 1000 && (sheet->IsSliding() || sheet->countDown > 0 || sheet->celebration > 0); ++i)
            Steps(1);
        return sheet;
    }
    // The sheet's button, and the trophies' when they follow it.
    static void Continue(EndLevelDialog* sheet) {
        Click(sheet->firstButton);
        for (int i = 0; i < 3; ++i) {
            auto* trophies = dynamic_cast<Lumo::SimpleDialog*>(App().GetDialog(kTrophyDialogId));
            if (trophies == nullptr)
                break;
            for (int j = 0; j < 300 && trophies->IsSliding(); ++j)
                Steps(1);
            Click(trophies->firstButton != nullptr ? trophies->firstButton
                                                   : trophies->FindButton(Lumo::Dialog::kFirstButtonId));
        }
        Steps(1);
    }
    // The chapter on screen read to its end by its button: "chapter <n> of <pages>", or what is shown instead.
    static std::string ReadChapter() {
        StoryScreen* story = App().GetStoryScreen();
        auto* dialog = dynamic_cast<StoryDialog*>(App().GetDialog(StoryDialog::kDialogId));
        if (story == nullptr || dialog == nullptr)
            return Shown();
        const std::string chapter =
            "chapter " + std::to_string(story->chapter) + " of " + std::to_string(dialog->pageCount);
        for (int i = 0; dialog->IsSliding() && i < 300; ++i)
            Steps(1);
        const int pages = dialog->pageCount;
        for (int page = 0; page < pages; ++page)
            Click(dialog->firstButton);
        Steps(1);
        return chapter;
    }
    // The screen shown: "map <selected level>", "credits" (+ " expert" / " options"), "menu", "board", "story".
    static std::string Shown() {
        if (auto* map = dynamic_cast<MapScreen*>(App().mMapScreen)) {
            const int selected =
                map->selection.selected != nullptr ? map->CampaignLevelOf(*map->selection.selected) : -1;
            return "map " + std::to_string(selected);
        }
        if (CreditsScreen* credits = App().GetCreditsScreen())
            return std::string("credits") + (credits->expert ? " expert" : "") +
                   (credits->fromOptions ? " options" : "");
        if (App().mMainMenu != nullptr)
            return "menu";
        if (App().mBoard != nullptr)
            return "board";
        if (App().GetStoryScreen() != nullptr)
            return "story";
        return "nothing";
    }
    // The main menu's Play (the story) or Expert, as the player clicks it.
    static void PlayFromMenu(int campaign) {
        auto* menu = dynamic_cast<MainMenu*>(App().mMainMenu);
        ASSERT_NE(menu, nullptr);
        Click(campaign == 1 ? menu->expertButton : menu->playButton);
    }

    static GameTest::GameRun* sRun;
    static int sPlayers;
};

GameTest::GameRun* StoryByPlayTest::sRun = nullptr;
int StoryByPlayTest::sPlayers = 0;

// Each win from the results sheet's button: the chapter it opens read to its end, then where that leads; a
// second visit to the map never shows the chapter again.
TEST_F(StoryByPlayTest, AWinShowsTheChapterItOpensOnceFromTheResultsSheet) {
    struct Case {
        const char* what;
        int campaign;
        int current;
        int level;
        std::string chapter; // what the sheet's button leads to
        std::string after;   // what follows the chapter's last page
    };
    const Case cases[] = {
        {"story, level 9 won the first time", 0, 9, 9, "chapter 1 of 5", "map 10"},
        {"story, level 9 replayed and won", 0, 10, 9, "map 10", ""},
        {"story, level 14 won (no stage opened)", 0, 14, 14, "map 15", ""},
        {"expert, level 9 won the first time", 1, 9, 9, "chapter 1 of 7", "map 10"},
        {"expert, level 9 replayed and won", 1, 10, 9, "map 10", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Reach(c.campaign, c.current);
        EndLevelDialog* sheet = WinOnBoard(c.level);
        ASSERT_NE(sheet, nullptr);
        Continue(sheet);
        EXPECT_EQ(App().GetDialog(EndLevelDialog::kDialogId), nullptr);
        EXPECT_EQ(ReadChapter(), c.chapter);
        if (!c.after.empty()) {
            EXPECT_EQ(Shown(), c.after);
        }
        EXPECT_EQ(Player().selectedLevel, c.level + 1);
        // Never twice for one win: the menu's Play now shows the map.
        App().QuitToMainMenu();
        Steps(1);
        PlayFromMenu(c.campaign);
        EXPECT_EQ(ReadChapter().substr(0, 3), "map");
    }
}

// The campaign's last level won: the ending, the credits with the cast (the expert's for the expert campaign),
// and from their back button the menu with the ribbon of the campaign done and, after the story, the notice of
// the expert campaign (the modes' notice was seen before).
TEST_F(StoryByPlayTest, TheLastLevelWonShowsTheEndingTheCastAndTheMenu) {
    struct Case {
        const char* what;
        int campaign;
        std::string chapter;
        std::string credits;
        int ribbon;
        std::string notice;
    };
    const Case cases[] = {
        {"story", 0, "chapter 8 of 11", "credits", MainMenu::kStoryRibbon,
         GetGameString(272).ToUtf8() + "|" + GetGameString(283).ToUtf8()},
        {"expert", 1, "chapter 8 of 7", "credits expert", MainMenu::kExpertRibbon, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Player().secondNoticeShown = c.campaign == 1;
        Reach(c.campaign, 79);
        EndLevelDialog* sheet = WinOnBoard(79);
        ASSERT_NE(sheet, nullptr);
        Continue(sheet);
        EXPECT_EQ(ReadChapter(), c.chapter);
        ASSERT_EQ(Shown(), c.credits);
        // The cast: the aliens' portrait among the credits.
        bool aliens = false;
        for (const CreditsLine& line : App().GetCreditsScreen()->lines)
            aliens = aliens || (line.text == GetGameString(783) && line.image == IMAGE_STORY_CREDIT_ALIENS);
        EXPECT_TRUE(aliens);
        Click(App().GetCreditsScreen()->FindButton(0));
        ASSERT_EQ(Shown(), "menu");
        EXPECT_EQ(static_cast<MainMenu*>(App().mMainMenu)->ribbon, c.ribbon);
        Lumo::Dialog* notice = App().GetDialog(kUnlockDialogId);
        EXPECT_EQ(notice != nullptr ? notice->header.ToUtf8() + "|" + notice->lines.ToUtf8() : "", c.notice);
        // The story was told once: the menu's Play shows the map.
        if (notice != nullptr)
            Click(notice->firstButton);
        PlayFromMenu(c.campaign);
        EXPECT_EQ(ReadChapter().substr(0, 3), "map");
    }
}

// A win whose sheet the player left for the menu: the menu's Play later shows the chapter, then the map.
TEST_F(StoryByPlayTest, AResultLeftOnTheSheetShowsItsChapterAtTheNextPlay) {
    Reach(0, 9);
    ASSERT_NE(WinOnBoard(9), nullptr);
    App().QuitToMainMenu();
    Steps(1);
    ASSERT_EQ(Shown(), "menu");
    PlayFromMenu(0);
    EXPECT_EQ(ReadChapter(), "chapter 1 of 5");
    EXPECT_EQ(Shown(), "map 10");
}

// Rewound to level 5 after the chapter was read, the player wins 5 to 8 again (the map each time) and then 9:
// the chapter shows again.
TEST_F(StoryByPlayTest, RewoundBeforeTheStageTheChapterShowsAgain) {
    Reach(0, 9);
    EndLevelDialog* first = WinOnBoard(9);
    ASSERT_NE(first, nullptr);
    Continue(first);
    ASSERT_EQ(ReadChapter(), "chapter 1 of 5");
    Reach(0, 5);
    for (int level = 5; level <= 9; ++level) {
        SCOPED_TRACE(level);
        EndLevelDialog* sheet = WinOnBoard(level);
        ASSERT_NE(sheet, nullptr);
        Continue(sheet);
        EXPECT_EQ(ReadChapter(), level < 9 ? "map " + std::to_string(level + 1) : "chapter 1 of 5");
    }
    EXPECT_EQ(Shown(), "map 10");
}

} // namespace
