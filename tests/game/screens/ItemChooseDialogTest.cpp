// The item choice dialog over the game's own offer table and strings: the height by the number of offers, a paged
// history with its wrapping, a language switch that changes texts and not offers, what a click stores and whom it
// tells, and a dialog for no player.
#include "game/screens/ItemChooseDialog.h"

#include "../GameTestSupport.h"
#include "RecordingApp.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/DialogListener.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Mervale;

namespace {

// Stands in for the app the dialog is built on: the dialog reads the player through
// GetCurrentProfile and the level data through GetLevelParser, so a null profile means no player.
class PlayerApp : public GameApp {
public:
    MervaleProfile* GetCurrentProfile() override { return profile; }
    LevelParser* GetLevelParser() override { return &levels; }
    MervaleProfile* profile = nullptr;
    LevelParser levels;
};

// Keeps every (dialog id, button id) pair in the order it is told, so a test can count the clicks
// that reached it as well as check the last one.
class Owner final : public Lumo::DialogListener {
public:
    virtual ~Owner() = default;
    void OnDialogClick(int dialogId, int buttonId) override { clicks.emplace_back(dialogId, buttonId); }
    std::vector<std::pair<int, int>> clicks;
};

class ItemChooseDialogTest : public ::testing::Test {
public:
    // Runs once for the suite, so each test compares its headers, such as "History (Page 1)", with
    // the same loaded strings; the define is in place before the load.
    static void SetUpTestSuite() {
        SetGameStringDefine("mac");
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
        GameTest::RealCoords();
    }
    // The global offer table is rebuilt before each test because a test may rename its entries.
    void SetUp() override {
        gItemChooser.BuildTable();
        profile = new MervaleProfile();
        // The second level: the first with offers.
        profile->ActiveCampaign().currentLevel = 1;
        app.profile = profile;
    }
    // Clears the global flags the cheat and language tests set and rebuilds the table, so cheat
    // mode, a pending reload or renamed entries do not carry into the next test.
    void TearDown() override {
        CheatSwitch = false;
        LocalizationReloaded = false;
        gItemChooser.BuildTable();
    }
    // The listener is set right after construction so every click in a test reaches owner.
    std::unique_ptr<ItemChooseDialog> Open() {
        auto dialog = std::make_unique<ItemChooseDialog>(&app);
        dialog->listener = &owner;
        return dialog;
    }
    // Buttons left over on a short page are hidden and skipped, so a page holding one entry yields
    // one id.
    static std::vector<int> VisibleButtons(ItemChooseDialog& dialog) {
        std::vector<int> ids;
        for (ItemChooseButton* button : dialog.buttons) {
            if (button->visible)
                ids.push_back(button->entry->id);
        }
        return ids;
    }
    // The player chose these entries at levels 0, 1, ... and now plays the level after them.
    void Chose(const std::vector<int>& ids) {
        // For {3, 6}: entry 3 is stored for level 0, entry 6 for level 1, and the current level
        // becomes 1, the index of the last choice.
        for (size_t level = 0; level < ids.size(); ++level)
            profile->SetItemChoice(ids[level], static_cast<int>(level));
        profile->ActiveCampaign().currentLevel = static_cast<int>(ids.size()) - 1;
    }

    TestSupport::AppHarness harness;
    PlayerApp app;
    Owner owner;
    Lumo::RefCountPtr<MervaleProfile> profile;
};

TEST_F(ItemChooseDialogTest, TheHeightFollowsTheOffersUpToThreeRows) {
    auto dialog = Open();
    ASSERT_TRUE(dialog->ShowChoices());
    EXPECT_GE(dialog->entries.size(), 1u);
    EXPECT_EQ(VisibleButtons(*dialog).size(), std::min<size_t>(dialog->entries.size(), 3));
    EXPECT_FALSE(dialog->nextPageButton->visible);
    const ItemChoice one = dialog->entries[0];
    // Rows of 120 below a 145 header, 70 for the button row; more than three add the page buttons' row.
    const std::pair<size_t, int> cases[] = {{0, 215}, {1, 335}, {2, 455}, {3, 575}, {7, 610}};
    for (const auto& c : cases) {
        dialog->entries.assign(c.first, one);
        // Past three entries the height stops growing: seven give 145 + 3 * 120 + 70 = 575, and
        // the page row adds 35 for 610.
        EXPECT_EQ(dialog->GetPreferredHeight(600), c.second) << c.first;
    }
    dialog->entries.assign(1, one);
    // ShowPage lays the buttons out again for the single entry, leaving only the first visible.
    dialog->ShowPage();
    dialog->Resize(100, 0, 600, dialog->GetPreferredHeight(600));
    EXPECT_EQ(dialog->height, 335);
    EXPECT_TRUE(dialog->buttons[0]->visible);
    EXPECT_FALSE(dialog->buttons[1]->visible);
    // Offer buttons use the dialog's own coordinates: an inset of 60 on each side leaves 600 - 2 *
    // 60 = 480 for the width.
    EXPECT_EQ(dialog->buttons[0]->x, 60);
    EXPECT_EQ(dialog->buttons[0]->y, 145);
    EXPECT_EQ(dialog->buttons[0]->width, 480);
    // Cancel belongs to the widget manager: centred on the dialog in window coordinates, inside its frame.
    ASSERT_NE(dialog->secondButton, nullptr);
    EXPECT_EQ(dialog->secondButton->x, 100 + (600 - dialog->secondButton->width) / 2);
    EXPECT_GE(dialog->secondButton->width, 165);
    // It draws, pictures and texts, without the art loaded.
    Lumo::MemoryImage picture;
    picture.Create(800, 600);
    Lumo::Graphics g(&picture);
    dialog->Draw(&g);
}

TEST_F(ItemChooseDialogTest, AHistoryOfSevenShowsPagesOfThreeThreeAndOneAndWraps) {
    std::vector<int> chosen;
    // Ids 3, 6, ..., 21, one per level, which puts the player at level index 6.
    for (int id = 1; id <= 7; ++id)
        chosen.push_back(id * 3);
    Chose(chosen);
    auto dialog = Open();
    dialog->ShowHistory();
    EXPECT_TRUE(ItemChooserHistoryView);
    ASSERT_EQ(dialog->entries.size(), 7u);
    EXPECT_TRUE(dialog->nextPageButton->visible);
    EXPECT_TRUE(dialog->previousPageButton->visible);
    EXPECT_EQ(dialog->header.ToUtf8(), "History (Page 1)");
    // Pages count from 0 in the dialog and from 1 in the header.
    EXPECT_EQ(VisibleButtons(*dialog), (std::vector<int>{3, 6, 9}));
    const struct {
        int button;
        int page;
        std::vector<int> shown;
    } steps[] = {
        {ItemChooseDialog::kNextPageId, 1, {12, 15, 18}},     {ItemChooseDialog::kNextPageId, 2, {21}},
        {ItemChooseDialog::kNextPageId, 0, {3, 6, 9}},        {ItemChooseDialog::kPreviousPageId, 2, {21}},
        {ItemChooseDialog::kPreviousPageId, 1, {12, 15, 18}},
    };
    // Next from page 2, which holds only 21, wraps to page 0, and Previous from page 0 wraps to
    // page 2; the walk ends on page 1, shown as Page 2.
    for (const auto& step : steps) {
        dialog->ButtonClick(step.button);
        EXPECT_EQ(dialog->page, step.page);
        EXPECT_EQ(VisibleButtons(*dialog), step.shown) << "page " << step.page;
    }
    EXPECT_EQ(dialog->header.ToUtf8(), "History (Page 2)");
    // Paging stays inside the dialog: none of these clicks reaches the owner.
    EXPECT_TRUE(owner.clicks.empty());
}

TEST_F(ItemChooseDialogTest, ALanguageSwitchChangesTheTextsButNotTheOffers) {
    auto dialog = Open();
    ASSERT_TRUE(dialog->HasChoices());
    std::vector<int> offered;
    for (const ItemChoice& entry : dialog->entries)
        offered.push_back(entry.id);
    for (ItemChoice& entry : gItemChooser.Entries) {
        entry.name = Lumo::UniString("Neu");
        entry.description = Lumo::UniString("Beschreibung");
    }
    // Without the reload flag Update keeps the dialog's own copies of the entries, so the renamed
    // table is not read yet.
    dialog->Update();
    EXPECT_NE(dialog->entries[0].name.ToUtf8(), "Neu") << "only after a reload";
    LocalizationReloaded = true;
    dialog->Update();
    std::vector<int> after;
    for (const ItemChoice& entry : dialog->entries) {
        after.push_back(entry.id);
        EXPECT_EQ(entry.name.ToUtf8(), "Neu");
        EXPECT_EQ(entry.description.ToUtf8(), "Beschreibung");
    }
    EXPECT_EQ(after, offered);
    EXPECT_EQ(dialog->buttons[0]->entry, &dialog->entries[0]);
}

TEST_F(ItemChooseDialogTest, AClickStoresTheChoiceForTheLevelAndTellsTheOwner) {
    auto dialog = Open();
    ASSERT_TRUE(dialog->HasChoices());
    // SetUp put the player at level index 1, so the click stores this id for level 1 and passes
    // button 0 on.
    int id = dialog->buttons[0]->entry->id;
    dialog->ButtonClick(0);
    EXPECT_EQ(profile->GetItemChoice(1), id);
    ASSERT_EQ(owner.clicks.size(), 1u);
    EXPECT_EQ(owner.clicks[0], std::make_pair(ItemChooseDialog::kDialogId, 0));
    // Another dialog button reaches the owner too.
    dialog->ButtonClick(Lumo::Dialog::kSecondButtonId);
    EXPECT_EQ(owner.clicks.back(), std::make_pair(ItemChooseDialog::kDialogId, 1001));

    // In cheat mode a click in the history stores nothing but still tells the owner.
    harness.App().mDebugKeysEnabled = true;
    CheatSwitch = true;
    // Levels 0 and 1 now hold 3 and 6 with the player at level 1; the history's first button shows
    // entry 3, yet level 1 keeps 6.
    Chose({3, 6});
    dialog->ShowHistory();
    dialog->ButtonClick(0);
    EXPECT_EQ(profile->GetItemChoice(1), 6);
    EXPECT_EQ(owner.clicks.back(), std::make_pair(ItemChooseDialog::kDialogId, 0));
}

TEST_F(ItemChooseDialogTest, ACheatRepickWalksTheLevelsUpToTheCurrentOneBeforeTellingTheOwner) {
    ASSERT_TRUE(app.levels.LoadGameFile(GameTest::DataPath("levels/Game.xml")));
    harness.App().mDebugKeysEnabled = true;
    CheatSwitch = true;
    profile->ActiveCampaign().currentLevel = 3;
    auto dialog = Open();
    dialog->KeyChar('r');
    // 'r' starts the repick at level index 1, which the header names 1-2.
    EXPECT_EQ(dialog->repickLevel, 1);
    EXPECT_EQ(dialog->header.ToUtf8(), "Choose Item (Level 1-2)");
    // Levels 1, 2 and 3 are chosen again in turn; only the last choice reaches the owner.
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(dialog->HasChoices());
        int id = dialog->buttons[0]->entry->id;
        dialog->ButtonClick(0);
        EXPECT_EQ(profile->GetItemChoice(level), id);
        EXPECT_EQ(owner.clicks.size(), level == 3 ? 1u : 0u);
    }
    // After level 3 is chosen the counter stands one past the current level.
    EXPECT_EQ(dialog->repickLevel, 4);
}

TEST_F(ItemChooseDialogTest, WithoutAPlayerNothingIsOffered) {
    app.profile = nullptr;
    auto dialog = Open();
    // With no profile every entry point comes up empty: no offers, ShowChoices returns false, and
    // the history fills nothing.
    EXPECT_FALSE(dialog->HasChoices());
    EXPECT_FALSE(dialog->ShowChoices());
    dialog->ShowHistory();
    EXPECT_TRUE(dialog->entries.empty());
    EXPECT_TRUE(VisibleButtons(*dialog).empty());
}

} // namespace
