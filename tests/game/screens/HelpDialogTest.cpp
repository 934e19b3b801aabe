// The help dialog: turning pages with wrap-around within each form and the page text, the debug keys, the layout
// of the page buttons around the closing button, the switch to text pages and their count from the string table,
// the language reload, and the release of the help pictures when it closes.
#include "game/screens/HelpDialog.h"

#include "ScreenTestSupport.h"
#include "game/model/ResourceLookups.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "resources/ResourceManager.h"
#include "widget/Dialog.h"
#include "widget/TouchScrollHelper.h"
#include "widget/WidgetManager.h"

#include <string>

using namespace Mervale;

namespace {

// Fixture on ScreenTest::ScreenFixture. Its helper reads the text that the fixture's recording
// label font captures while a dialog draws itself.
class HelpDialogTest : public ScreenTest::ScreenFixture {
protected:
    // The page-number text as drawn in the label font.
    const TestSupport::FontDraw* PageText(HelpDialog& dialog) {
        // Clear the earlier draws first, so that only this Draw call is searched; otherwise a page
        // text left over from an earlier frame could be found first.
        label.mDraws.clear();
        Lumo::Graphics g;
        dialog.Draw(&g);
        for (const TestSupport::FontDraw& draw : label.mDraws) {
            // rfind with position 0 is a prefix test: it matches only texts that start with "Page
            // ".
            if (draw.text.rfind("Page ", 0) == 0)
                return &draw;
        }
        // Returns null when no page text was drawn; the callers ASSERT_NE before they dereference
        // it.
        return nullptr;
    }
};

// The seven picture pages wrap around: before the first comes the last and after the last the first; the text
// pages are not reached by turning.
TEST_F(HelpDialogTest, PageButtonsWrapAroundThePicturePagesAndTheTextCountsFromOne) {
    // One click: the button id, the zero-based page expected after it, and the one-based text
    // expected on screen.
    struct Step {
        int button;
        int page;
        const char* text;
    };
    // Traced from page 0: previous wraps to 6 ("Page 7 of 7"), previous gives 5, next gives 6,
    // next wraps to 0, next gives 1, previous gives 0. 1000 is the closing button's id (see the
    // result check after the loop) and must leave the page at 0.
    const Step steps[] = {
        {HelpDialog::kPreviousPageId, 6, "Page 7 of 7"},
        {HelpDialog::kPreviousPageId, 5, "Page 6 of 7"},
        {HelpDialog::kNextPageId, 6, "Page 7 of 7"},
        {HelpDialog::kNextPageId, 0, "Page 1 of 7"},
        {HelpDialog::kNextPageId, 1, "Page 2 of 7"},
        {HelpDialog::kPreviousPageId, 0, "Page 1 of 7"},
        {1000, 0, "Page 1 of 7"},
    };
    HelpDialog dialog;
    ASSERT_EQ(dialog.CurrentPage(), 0);
    ASSERT_FALSE(dialog.textPages);
    // One dialog runs through all the steps, so each step starts on the page the step before it
    // left.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        dialog.OnClick(step.button);
        // Turning pages never switches to the text pages.
        EXPECT_FALSE(dialog.textPages);
        EXPECT_EQ(dialog.CurrentPage(), step.page);
        const TestSupport::FontDraw* text = PageText(dialog);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, step.text);
        // Centred in the gap between the page buttons, 12 above their bottom.
        const Lumo::ButtonWidget* l = dialog.previousButton;
        const Lumo::ButtonWidget* r = dialog.nextButton;
        // The font has a fixed character width, so "Page 1 of 7" (11 characters) is 11 *
        // mCharWidth wide.
        const int textWidth = int(text->text.size()) * label.mCharWidth;
        // The text's left edge is the previous button's right edge plus half the leftover gap,
        // with integer division. Example: previous button at x 0 and 50 wide, next button at x
        // 200, text 66 wide: 50 + (200 - 50 - 66) / 2 = 92.
        EXPECT_EQ(text->x, l->x + l->width + (r->x - l->x - l->width - textWidth) / 2);
        EXPECT_EQ(text->y, l->y + l->height - 12);
        EXPECT_EQ(text->color, Lumo::Color(0xAB, 0x4D, 0x0F));
    }
    EXPECT_EQ(dialog.result, 1000) << "the closing button reports as a dialog button does";
}

TEST_F(HelpDialogTest, NumberRowKeysJumpToAnExistingPageOnlyInCheatMode) {
    struct Key {
        int character;
        bool cheat;
        int page;
    };
    // The same dialog keeps its page from key to key. '9' asks for a ninth page, which does not
    // exist, so the page stays 6. The shifted digits name pages beyond 7 and are ignored. 'x' is
    // no number key.
    const Key keys[] = {
        {'7', false, 0},                 // not without cheat mode
        {'7', true, 6},  {'9', true, 6}, // no ninth page
        {'3', true, 2},  {')', true, 2}, // the shifted '0' is page 20
        {'!', true, 2},                  // the shifted '1' is page 11
        {'1', true, 0},  {'x', true, 0},
    };
    HelpDialog dialog;
    for (const Key& key : keys) {
        SCOPED_TRACE(std::string(1, char(key.character)));
        // Cheat mode is set before each key is typed, so the first key runs without it.
        SetCheatMode(key.cheat);
        dialog.KeyChar(key.character);
        EXPECT_EQ(dialog.CurrentPage(), key.page);
    }
}

TEST_F(HelpDialogTest, PageButtonsStandAboveTheClosingButtonMovedBySqueeze) {
    for (int squeeze : {0, 12, -7}) {
        SCOPED_TRACE(squeeze);
        // Adds a squeeze value to the opening tag of string 105 before the dialog is built, so
        // that the new dialog reads it.
        ScreenTest::LoadStringsWith(
            {{"<String id=\"105\">", "<String id=\"105\" squeeze=\"" + std::to_string(squeeze) + "\">"}});
        HelpDialog dialog;
        // Moves the dialog to (100, 20) and keeps its size. The closing button's x is on the
        // screen, while the page buttons' x is inside the dialog, which is why the checks below
        // subtract dialog.x and dialog.y.
        dialog.Resize(100, 20, dialog.width, dialog.height);
        EXPECT_EQ(dialog.width, 600);
        EXPECT_EQ(dialog.height, 520);
        const Lumo::DialogButton* close = dialog.firstButton;
        EXPECT_EQ(close->width, 165);
        // 100 + (600 - 165) / 2 = 317, the button centred in the 600-wide dialog.
        EXPECT_EQ(close->x, 100 + (600 - 165) / 2);
        for (const Lumo::ButtonWidget* button : {dialog.previousButton, dialog.nextButton}) {
            EXPECT_EQ(button->y + button->height, close->y - dialog.y) << "resting on the closing button";
            EXPECT_EQ(button->width, std::max(dialog.previousButton->width, dialog.nextButton->width));
        }
        // Inside the dialog the closing button starts at 217. With squeeze 12 the previous button
        // ends at 229 and overlaps it; with -7 it ends at 210 and leaves a gap.
        EXPECT_EQ(dialog.previousButton->x + dialog.previousButton->width, close->x - dialog.x + squeeze);
        // The closing button ends at 217 + 165 = 382, so the next button starts at 370 for squeeze
        // 12 and at 389 for -7.
        EXPECT_EQ(dialog.nextButton->x, close->x - dialog.x + 165 - squeeze);
    }
}

TEST_F(HelpDialogTest, TheKeyNSwitchesToTextPagesCountedFromTheirPageEntries) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        int textPages;
        int pageAfterSwitch;
        std::string pageText;
    };
    // Entries whose id starts with "Page" open a text page. Renaming a start to its bare number
    // joins that entry to the page before it: seven starts give 7 pages, two removed give 5, and
    // all removed give 0.
    const Case cases[] = {
        {"the seven pages of the data", {}, 7, 5, "Page 7 of 7"},
        {"two pages merged: the current page is clamped",
         {{"id=\"Page1199\"", "id=\"1199\""}, {"id=\"Page1206\"", "id=\"1206\""}},
         5,
         4,
         "Page 5 of 5"},
        {"no page entries at all: no current page, nothing to turn",
         {{"id=\"Page1173\"", "id=\"1173\""},
          {"id=\"Page1176\"", "id=\"1176\""},
          {"id=\"Page1182\"", "id=\"1182\""},
          {"id=\"Page1189\"", "id=\"1189\""},
          {"id=\"Page1199\"", "id=\"1199\""},
          {"id=\"Page1206\"", "id=\"1206\""},
          {"id=\"Page1213\"", "id=\"1213\""}},
         0,
         -1,
         "Page 0 of 0"},
    };
    SetCheatMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenTest::LoadStringsWith(c.edits);
        HelpDialog dialog;
        // '6' goes to picture page index 5 before the switch, so the case shows how the page
        // carries over: it stays 5 with 7 pages, is clamped to 4 with 5 pages, and becomes -1 with
        // none.
        dialog.KeyChar('6');
        dialog.KeyChar('n');
        EXPECT_TRUE(dialog.textPages);
        EXPECT_EQ(dialog.PageCount(), c.textPages);
        EXPECT_EQ(int(dialog.pageGroups.size()), c.textPages);
        for (int page = 0; page < c.textPages; ++page) {
            EXPECT_EQ(dialog.pageGroups[size_t(page)], page) << "every group is one page";
            EXPECT_EQ(dialog.pageSubpages[size_t(page)], 0);
        }
        EXPECT_EQ(dialog.CurrentPage(), c.pageAfterSwitch);
        // The text pages wrap around among themselves: past the last comes their first, before it their last.
        const int turns = c.textPages > 0 ? c.textPages - c.pageAfterSwitch : 1;
        for (int turn = 0; turn < turns; ++turn)
            dialog.OnClick(HelpDialog::kNextPageId);
        EXPECT_TRUE(dialog.textPages);
        EXPECT_EQ(dialog.CurrentPage(), c.textPages > 0 ? 0 : -1) << "past the last";
        dialog.OnClick(HelpDialog::kPreviousPageId);
        EXPECT_TRUE(dialog.textPages);
        // With no pages, textPages - 1 is -1, so previous also leaves the dialog without a current
        // page.
        EXPECT_EQ(dialog.CurrentPage(), c.textPages - 1) << "before the first";
        const TestSupport::FontDraw* text = PageText(dialog);
        ASSERT_NE(text, nullptr);
        // The number shown is CurrentPage() + 1, so an empty set of pages shows "Page 0 of 0".
        EXPECT_EQ(text->text, c.pageText);

        dialog.KeyChar('N');
        EXPECT_FALSE(dialog.textPages);
        EXPECT_EQ(dialog.PageCount(), 7);
        // The picture page takes over the text page's index: 6, 4, or 0 when that index is -1.
        EXPECT_EQ(dialog.CurrentPage(), std::max(c.textPages - 1, 0)) << "back to pictures, where it was";
    }
}

TEST_F(HelpDialogTest, ALanguageReloadKeepsThePageAndBuildsTheButtonsAgain) {
    HelpDialog dialog;
    dialog.Resize(100, 20, dialog.width, dialog.height);
    // From page 0, previous wraps to 6 and again goes to 5.
    dialog.OnClick(HelpDialog::kPreviousPageId);
    dialog.OnClick(HelpDialog::kPreviousPageId);
    // The button's place after Resize, to compare with the rebuilt button's place.
    const int nextX = dialog.nextButton->x;
    // Update checks this global flag and rebuilds the widgets when it is set.
    LocalizationReloaded = true;
    dialog.Update();
    EXPECT_EQ(dialog.CurrentPage(), 5);
    // The scroller and the two page buttons, made anew.
    EXPECT_EQ(dialog.children.size(), 3u);
    EXPECT_TRUE(dialog.HasWidget(dialog.nextButton));
    EXPECT_TRUE(dialog.HasWidget(dialog.previousButton));
    EXPECT_EQ(dialog.nextButton->x, nextX) << "placed again";
    EXPECT_EQ(dialog.children.front(), dialog.scroller) << "the scroller lies below the page buttons";
}

TEST_F(HelpDialogTest, ClosingReleasesTheHelpPicturesAndReopeningStartsOnPageOne) {
    Lumo::ResourceManager* resources = App().mResourceManager;
    // Loads the group first, so that its release on close can be seen.
    ASSERT_TRUE(resources->LoadResources("Help"));
    auto* dialog = new HelpDialog();
    // AddDialog gets the raw pointer; the test never deletes it and KillDialog takes it away
    // later.
    App().AddDialog(HelpDialog::kDialogId, dialog);
    dialog->OnClick(HelpDialog::kPreviousPageId);
    ASSERT_EQ(dialog->CurrentPage(), 6);
    ASSERT_FALSE(dialog->textPages);
    EXPECT_TRUE(resources->IsGroupLoaded("Help"));
    // Pictures the dialog loaded on demand, the first and the last of its range.
    Lumo::MemoryImage shown;
    for (ResourceId id : {ResourceId(IMAGE_HELP_PAGE1_ID), ResourceId(IMAGE_HELP_MENU_ID)})
        *FetchImageSlotById(id) = &shown;
    App().KillDialog(HelpDialog::kDialogId);
    EXPECT_FALSE(resources->IsGroupLoaded("Help"));
    for (ResourceId id : {ResourceId(IMAGE_HELP_PAGE1_ID), ResourceId(IMAGE_HELP_MENU_ID)})
        EXPECT_EQ(*FetchImageSlotById(id), nullptr) << "freed with the group, no longer pointed at";

    // A new dialog starts on page 0, whatever page the closed one was on.
    auto* again = new HelpDialog();
    App().AddDialog(HelpDialog::kDialogId, again);
    EXPECT_EQ(again->CurrentPage(), 0);
    EXPECT_FALSE(again->textPages);
    // A page picture the resources do not have leaves the page empty.
    Lumo::Graphics g;
    again->Draw(&g);
    // Drawing with the slot empty leaves it null and does not fail.
    EXPECT_EQ(IMAGE_HELP_PAGE1, nullptr);
}

} // namespace
