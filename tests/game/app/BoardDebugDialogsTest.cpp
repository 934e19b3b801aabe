// The board's two debug dialogs in the game, on the board's fixture levels: the item choice of key "o" (the
// player's history of choices, placed and focused; its closing plays the level again, a player without choices
// gets none) and the level list of key "l" (every catalogue level, the one played selected; OK starts the selected
// level as the player's selection, cancel leaves the level running).
#include "../GameTestSupport.h"
#include "GameHarness.h"

#include "game/board/Board.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/screens/ItemChooseDialog.h"
#include "widget/DialogSkin.h"
#include "widget/ListWidget.h"
#include "widget/Listbox.h"
#include "widget/WidgetManager.h"

#include "../FixtureLevels.h"

#include <gtest/gtest.h>

#include <string>

using namespace Mervale;

namespace {

class BoardDebugDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadGameStrings(GameTest::DataPath("strings/strings.xml")); }
    void SetUp() override {
        gItemChooser.BuildTable();
        Lumo::InstallDefaultDialogSkin();
        player = GameTest::AddCheatPlayer(app);
    }
    void TearDown() override {
        CheatSwitch = false;
        ItemChooserHistoryView = false;
    }

    Board& Play(int level) { return *GameTest::PlayLevel(app, *player, level); }
    // The level being played, its money changed, and key "l".
    Lumo::ListDialog* OpenLevelList(Board& board) {
        board.tally.money = 321;
        board.KeyChar('l');
        auto* list = dynamic_cast<Lumo::ListDialog*>(app.GetDialog(0));
        EXPECT_NE(list, nullptr);
        return list;
    }
    Lumo::Widget* Focus() { return app.mWidgetManager->focusWidget; }

    GameTest::AppFixture fixture;
    MyApp& app = fixture.App();
    GameTest::FixtureLevels levels{app};
    MervaleProfile* player = nullptr;
};

TEST_F(BoardDebugDialogsTest, KeyOShowsTheChoicesMadeAndItsClosingPlaysTheLevelAgain) {
    // Choices at the first four levels; the fourth is the current one.
    const int chosen[] = {1, 2, 3, 4};
    for (int level = 0; level < 4; ++level)
        player->SetItemChoice(chosen[level], level);
    player->ActiveCampaign().currentLevel = 3;
    for (int button : {0, Lumo::Dialog::kSecondButtonId}) {
        SCOPED_TRACE(button);
        Board& board = Play(BUSY);
        board.tally.money = 321;
        board.KeyChar('o');
        auto* dialog = dynamic_cast<ItemChooseDialog*>(app.GetDialog(6));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->history);
        ASSERT_EQ(dialog->entries.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dialog->entries[i].id, chosen[i]);
        // Centred, from above the top for a history, the height for four entries (two pages).
        EXPECT_EQ(dialog->x, (board.width - dialog->width) / 2);
        EXPECT_EQ(dialog->slideTarget, -20);
        EXPECT_EQ(dialog->height, dialog->GetPreferredHeight(dialog->width));
        EXPECT_EQ(dialog->height, 610);
        EXPECT_EQ(dialog->listener, static_cast<Lumo::DialogListener*>(&board));
        EXPECT_EQ(Focus(), dialog);

        // A choice in the history stores nothing in cheat mode; any closing plays the level again.
        dialog->ButtonClick(button);
        EXPECT_EQ(app.GetDialog(6), nullptr);
        EXPECT_EQ(app.GetBoard(), &board);
        EXPECT_TRUE(board.play.running);
        EXPECT_EQ(board.tally.money, 0);
        EXPECT_EQ(Focus(), &board);
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(player->GetItemChoice(level), chosen[level]);
    }
}

TEST_F(BoardDebugDialogsTest, KeyOShowsNothingWithoutChoicesOrCheatMode) {
    Board& board = Play(BUSY);
    board.tally.money = 321;
    // No choice made yet: nothing to show.
    EXPECT_FALSE(board.ShowItemChooseDialog(true));
    board.KeyChar('o');
    EXPECT_EQ(app.GetDialog(6), nullptr);
    EXPECT_EQ(app.mDialogList.size(), 0u);

    player->SetItemChoice(1, 0);
    CheatSwitch = false;
    board.KeyChar('o');
    EXPECT_EQ(app.GetDialog(6), nullptr);
    EXPECT_TRUE(board.play.running);
    EXPECT_EQ(board.tally.money, 321);

    // Without the history the dialog offers the choices for the level, lower on the screen.
    CheatSwitch = true;
    player->ActiveCampaign().currentLevel = 1;
    ASSERT_TRUE(board.ShowItemChooseDialog(false));
    auto* offers = dynamic_cast<ItemChooseDialog*>(app.GetDialog(6));
    ASSERT_NE(offers, nullptr);
    EXPECT_FALSE(offers->history);
    EXPECT_EQ(offers->slideTarget, 20);
}

TEST_F(BoardDebugDialogsTest, KeyLListsTheCatalogueWithThePlayedLevelSelected) {
    Board& board = Play(THREE);
    Lumo::ListDialog* list = OpenLevelList(board);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->header.ToUtf8(), "Select Level");
    EXPECT_EQ(list->listener, static_cast<Lumo::DialogListener*>(&board));
    EXPECT_EQ(Focus(), list);
    EXPECT_EQ(list->x, (board.width - 500) / 2);
    EXPECT_EQ(list->y, 100);
    EXPECT_EQ(list->width, 500);
    EXPECT_EQ(list->height, 400);
    LevelParser* catalogue = app.GetLevelParser();
    ASSERT_EQ(list->list->GetLineCount(), catalogue->GetLevelCount());
    EXPECT_EQ(list->list->GetLine(0).ToUtf8(), " 1. 1-01 - Burger");
    EXPECT_EQ(list->list->GetLine(THREE).ToUtf8(), " 7. 3-01 - Three");
    EXPECT_EQ(list->list->GetLine(CALM).ToUtf8(), "11. 11-01 - Calm");
    EXPECT_EQ(list->GetSelectedIndex(), THREE);

    // Cancel: the level goes on.
    list->ButtonClick(Lumo::Dialog::kSecondButtonId);
    EXPECT_EQ(app.GetDialog(0), nullptr);
    EXPECT_TRUE(board.play.running);
    EXPECT_EQ(board.tally.money, 321);
    EXPECT_EQ(Focus(), &board);
    EXPECT_EQ(player->selectedLevel, THREE);

    // Every dialog open is closed first.
    board.KeyChar('o');
    board.KeyChar('l');
    EXPECT_EQ(app.mDialogList.size(), 1u);
    EXPECT_NE(app.GetDialog(0), nullptr);
}

TEST_F(BoardDebugDialogsTest, OkOnTheLevelListStartsTheSelectedLevel) {
    struct Case {
        const char* name;
        int line;
        int campaign;
        int selected;
        const char* played;
    };
    // The fixture's expert level moves to the first expert stage: it is then the expert campaign's first level.
    LevelParser* catalogue = app.GetLevelParser();
    catalogue->FirstLevelOfStage.erase(catalogue->levels[EXPERT].Stage);
    catalogue->levels[EXPERT].Stage = 21;
    catalogue->FirstLevelOfStage[21] = EXPERT;
    const Case cases[] = {
        {"story level", THREE, 0, THREE, "Three"},
        {"challenge level", ROUNDS, 0, ROUNDS, "Rounds"},
        {"relax level", CALM, 0, CALM, "Calm"},
        {"expert level", EXPERT, 1, 0, "Expert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->activeCampaign = 0;
        Board& board = Play(BURGER);
        player->SetNeedsSave(false);
        Lumo::ListDialog* list = OpenLevelList(board);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetSelectedIndex(), BURGER);
        list->SelectIndex(c.line);
        list->ButtonClick(Lumo::Dialog::kFirstButtonId);
        if (Lumo::Dialog* intro = app.GetDialog(13))
            intro->ButtonClick(Lumo::Dialog::kFirstButtonId);
        EXPECT_EQ(app.GetDialog(0), nullptr);
        EXPECT_EQ(player->activeCampaign, c.campaign);
        EXPECT_EQ(player->selectedLevel, c.selected);
        EXPECT_TRUE(player->GetNeedsSave()) << "marked for saving";
        EXPECT_EQ(app.GetBoard(), &board);
        EXPECT_EQ(Focus(), &board);
        EXPECT_EQ(board.setUp.levelIndex, c.line);
        EXPECT_EQ(board.setUp.levelRecord.Id, c.played);
        EXPECT_TRUE(board.play.running);
    }
}

TEST_F(BoardDebugDialogsTest, OkWithoutASelectionStartsNothing) {
    Board& board = Play(BUSY);
    Lumo::ListDialog* list = OpenLevelList(board);
    ASSERT_NE(list, nullptr);
    list->list->select = -1;
    list->ButtonClick(Lumo::Dialog::kFirstButtonId);
    EXPECT_EQ(app.GetDialog(0), nullptr);
    EXPECT_EQ(board.tally.money, 321);
    EXPECT_EQ(player->selectedLevel, BUSY);
    EXPECT_EQ(Focus(), &board);
}

} // namespace
