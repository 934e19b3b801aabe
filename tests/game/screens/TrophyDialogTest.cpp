// The trophy dialog over the game's own trophy table and strings: the first four of five new trophies under the
// plural heading, a money title alone in a narrow dialog, a chosen trophy that does not exist, and the OK button.
#include "game/screens/TrophyDialog.h"

#include "../GameTestSupport.h"
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "game/data/LevelParser.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameStrings.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/DialogListener.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Mervale;

namespace {

// Records every OnDialogClick call as a dialog id and button id pair, so a test can check exactly
// what the dialog forwarded and how many times.
class TrophyOwner final : public Lumo::DialogListener {
public:
    virtual ~TrophyOwner() = default;
    void OnDialogClick(int dialogId, int buttonId) override { clicks.emplace_back(dialogId, buttonId); }
    std::vector<std::pair<int, int>> clicks;
};

class TrophyDialogTest : public ::testing::Test {
public:
    // Runs once for the whole suite: the "mac" define is set before the string file is loaded, and
    // every test then reads the same loaded strings.
    static void SetUpTestSuite() {
        SetGameStringDefine("mac");
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    }
    void SetUp() override {
        // Each of the four global font pointers is saved and then pointed at the fixed-width font,
        // so every text the dialog draws lands in font.mDraws.
        for (Lumo::Font** slot : {&FONT_LABEL, &FONT_SMALL, &FONT_TINY, &FONT_MEDIUM_OUTLINE}) {
            saved.emplace_back(slot, *slot);
            *slot = &font;
        }
        trophies.DefineTrophies();
    }
    // The font is a fixture member and dies with the fixture, so the globals must be restored here
    // or later code would keep pointers to it.
    void TearDown() override {
        for (auto& s : saved)
            *s.first = s.second;
    }
    // Whether a text was drawn whole as one line.
    bool Drew(const Lumo::UniString& text) const {
        // Matches a draw only when the whole text was passed in one call; a text wrapped over two
        // lines is not found.
        for (const auto& draw : font.mDraws) {
            if (draw.text == text.ToUtf8())
                return true;
        }
        return false;
    }

    TestSupport::AppHarness harness;
    TestSupport::FixedWidthFont font{8, 12, 16};
    std::vector<std::pair<Lumo::Font**, Lumo::Font*>> saved;
    LevelParser levels;
    // Declared after levels, so levels is already constructed when its address is handed to the
    // trophy manager.
    TrophyMgr trophies{&levels};
};

TEST_F(TrophyDialogTest, FiveNewTrophiesShowTheFirstFourUnderThePluralHeading) {
    // Queues five trophies from the table filled by DefineTrophies in SetUp, as new awards.
    for (int index : {3, 7, 11, 15, 19})
        trophies.NewAwards().emplace_back(trophies.GetTrophy(index));
    // The last argument of -1 picks no single trophy, so the dialog shows the queued awards.
    TrophyDialog dialog(0, 0, &trophies, -1, -1);
    EXPECT_TRUE(dialog.showTrophies);
    EXPECT_FALSE(dialog.showMoneyTitle);
    EXPECT_EQ(dialog.width, 720);
    ASSERT_EQ(dialog.trophies.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(dialog.trophies[static_cast<size_t>(i)]->picture) << i;
    EXPECT_FALSE(dialog.trophies[4]->picture) << "the fifth is not shown";
    EXPECT_TRUE(Drew(GetGameString(400)));
    EXPECT_FALSE(Drew(GetGameString(399)));
    EXPECT_EQ(dialog.header.ToUtf8(), GetGameString(391).ToUtf8());
    // Height from the dry drawing: separator at 110, heading, trophies, footer, separator; then room for the
    // button.
    EXPECT_EQ(dialog.height, 110 + 16 + 10 + 230 + 10 + 60 + 42);

    // One new trophy: the singular heading, a trophy in the middle.
    trophies.NewAwards().resize(1);
    font.mDraws.clear();
    TrophyDialog one(0, 0, &trophies, -1, -1);
    EXPECT_TRUE(Drew(GetGameString(399)));
}

TEST_F(TrophyDialogTest, ANewMoneyTitleAloneGivesANarrowDialog) {
    // The second argument raises the money from 0 to 5000 with no trophies queued, so only the
    // money title section is shown. The expected height is 110 + 16 + 55 + 10 + 60 + 42 = 293.
    TrophyDialog dialog(0, 5000, &trophies, -1, -1);
    EXPECT_FALSE(dialog.showTrophies);
    EXPECT_TRUE(dialog.showMoneyTitle);
    EXPECT_EQ(dialog.width, 600);
    EXPECT_TRUE(Drew(GetGameString(393)));
    int next = 0;
    Lumo::UniString previous;
    // Builds the expected title from the same 0 and 5000; the next and previous outputs are not
    // checked.
    Lumo::UniString title = GetMoneyTitle(0, 5000, &next, &previous, nullptr, nullptr);
    EXPECT_TRUE(Drew(FormatGameString(395, title)));
    EXPECT_TRUE(Drew(FormatGameString(397, FormatMoney(5000, true))));
    EXPECT_EQ(dialog.height, 110 + 16 + 55 + 10 + 60 + 42);
}

TEST_F(TrophyDialogTest, AChosenTrophyOutsideTheTableShowsNoTrophySection) {
    TrophyDialog chosen(0, 0, &trophies, -1, 12);
    ASSERT_EQ(chosen.trophies.size(), 1u);
    EXPECT_TRUE(chosen.trophies[0]->picture) << "made when chosen";
    EXPECT_TRUE(Drew(GetGameString(1225)));
    EXPECT_EQ(chosen.header.ToUtf8(), GetGameString(1224).ToUtf8());

    // Index 500 finds no trophy, so the trophy list stays empty and the width falls back to 600,
    // as in the money-only case.
    TrophyDialog missing(0, 0, &trophies, -1, 500);
    EXPECT_TRUE(missing.trophies.empty());
    EXPECT_FALSE(missing.showTrophies);
    EXPECT_EQ(missing.width, 600);
}

TEST_F(TrophyDialogTest, TheOkButtonEndsTheDialogAndTellsItsListener) {
    trophies.NewAwards().emplace_back(trophies.GetTrophy(0));
    TrophyDialog dialog(0, 0, &trophies, -1, -1);
    ASSERT_NE(dialog.okButton, nullptr);
    EXPECT_EQ(dialog.okButton->id, Lumo::Dialog::kFirstButtonId);
    EXPECT_EQ(dialog.okButton->label.ToUtf8(), GetGameString(392).ToUtf8());
    // Only after Resize does the button have a place; the checks below test that it is centred and
    // ends above the dialog's bottom edge.
    dialog.Resize(40, 20, dialog.width, dialog.height);
    EXPECT_EQ(dialog.okButton->x, (dialog.width - dialog.okButton->width) / 2);
    EXPECT_GE(dialog.okButton->width, 165);
    EXPECT_LT(dialog.okButton->y + dialog.okButton->height, dialog.height);
    TrophyOwner owner;
    dialog.listener = &owner;
    // Clicking sets the dialog's result to the button id and passes the click to the listener as
    // kDialogId with 1000.
    dialog.OnClick(Lumo::Dialog::kFirstButtonId);
    EXPECT_EQ(dialog.result, Lumo::Dialog::kFirstButtonId);
    ASSERT_EQ(owner.clicks.size(), 1u);
    EXPECT_EQ(owner.clicks[0], std::make_pair(TrophyDialog::kDialogId, 1000));
}

} // namespace
