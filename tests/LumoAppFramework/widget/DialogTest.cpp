// The dialog: buttons by mode and their labels, the order flag, sizes, the button row, dragging and the colour
// table, through the application's dialogs by id.
#include "widget/Dialog.h"
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

namespace {

// A dialog measured in the fixed-width test font: header and lines 20 pixels high.
Dialog* NewMeasuredDialog(int mode, const char* footer = "") {
    auto* dialog =
        new Dialog(nullptr, nullptr, 7, true, UniString("Head"), UniString("Some lines"), UniString(footer), mode);
    FixedWidthFont font(10, 15, 20);
    dialog->SetHeaderFont(&font);
    dialog->SetLinesFont(&font);
    return dialog;
}

struct OrderFlag {
    explicit OrderFlag(bool on) { gDialogSecondButtonLeft = on; }
    ~OrderFlag() { gDialogSecondButtonLeft = false; }
};

} // namespace

TEST(DialogTest, ButtonModesMakeTheirButtonsAndLabels) {
    struct Case {
        int mode;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {0, nullptr, nullptr}, {1, "Yes", "No"}, {2, "Ok", "Cancel"}, {3, "Go on", nullptr}, {4, nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<Dialog> dialog(NewMeasuredDialog(c.mode, "Go on"));
        ASSERT_EQ(dialog->firstButton != nullptr, c.first != nullptr);
        ASSERT_EQ(dialog->secondButton != nullptr, c.second != nullptr);
        if (c.first) {
            EXPECT_EQ(dialog->firstButton->id, 1000);
            EXPECT_EQ(dialog->firstButton->label, UniString(c.first));
        }
        if (c.second) {
            EXPECT_EQ(dialog->secondButton->id, 1001);
            EXPECT_EQ(dialog->secondButton->label, UniString(c.second));
        }
    }
}

TEST(DialogTest, PreferredHeightCountsTheFooterOnlyWithoutItsButton) {
    std::unique_ptr<Dialog> none(NewMeasuredDialog(0, "Foot"));
    std::unique_ptr<Dialog> footerButton(NewMeasuredDialog(3, "Foot"));
    std::unique_ptr<Dialog> two(NewMeasuredDialog(2, "Foot"));
    const int block = none->GetTextBlockHeight(400);
    // Text insets 24 + 24, header 20, gap 10, one line of 20.
    EXPECT_EQ(block, 24 + 24 + 20 + 10 + 20);
    // Without buttons: the footer line (8 + the header font's line spacing of 20), no button row.
    EXPECT_EQ(none->GetPreferredHeight(400), block + 8 + 20);
    // Mode 3: the footer is the button's label, not text; the row is 8 + 24 + 8.
    EXPECT_EQ(footerButton->GetPreferredHeight(400), block + 8 + 24 + 8);
    EXPECT_EQ(two->GetPreferredHeight(400), block + 8 + 20 + 8 + 24 + 8);
}

TEST(DialogTest, ButtonRowAndTheOrderFlag) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        OrderFlag flag(swapped);
        std::unique_ptr<Dialog> dialog(NewMeasuredDialog(1));
        dialog->Resize(100, 50, 400, 200);
        // Each button (400 - 48 - 8) / 2 = 172 wide, 24 high, the row 24 above the bottom inset.
        const Rect left(124, 50 + 200 - 24 - 24, 172, 24);
        const Rect right(124 + 172 + 8, left.y, 172, 24);
        DialogButton* no = dialog->secondButton;
        DialogButton* yes = dialog->firstButton;
        EXPECT_EQ(dialog->GetLeftButton(), swapped ? no : yes);
        EXPECT_EQ(dialog->GetRightButton(), swapped ? yes : no);
        EXPECT_EQ(dialog->GetLeftButton()->GetRect().x, left.x);
        EXPECT_EQ(dialog->GetRightButton()->GetRect().x, right.x);
        EXPECT_EQ(yes->GetRect().y, left.y);
        EXPECT_EQ(yes->GetRect().width, 172);
    }
}

TEST(DialogTest, SingleButtonIsFullWidthOrCentredAtItsLeastWidth) {
    std::unique_ptr<Dialog> dialog(NewMeasuredDialog(3, "Ok"));
    FixedWidthFont font(10);
    dialog->SetButtonFont(&font);
    dialog->Resize(0, 0, 400, 200);
    EXPECT_EQ(dialog->firstButton->GetRect().x, 24);
    EXPECT_EQ(dialog->firstButton->GetRect().width, 352);
    dialog->buttonMinWidth = 100;
    dialog->Resize(0, 0, 400, 200);
    // The label "Ok" is 20 wide: max(100, 20 + 50) = 100, centred between the insets.
    EXPECT_EQ(dialog->firstButton->GetRect().width, 100);
    EXPECT_EQ(dialog->firstButton->GetRect().x, 24 + (352 - 100) / 2);
}

TEST(DialogTest, WidthZeroDialogGetsHalfTheScreenAndItsPreferredHeight) {
    AppHarness h;
    Dialog* dialog = NewMeasuredDialog(2);
    h.App().AddDialog(dialog);
    EXPECT_EQ(dialog->x, 200);
    EXPECT_EQ(dialog->y, 120);
    EXPECT_EQ(dialog->width, 400);
    EXPECT_EQ(dialog->height, dialog->GetPreferredHeight(400));
    EXPECT_TRUE(h.App().mWidgetManager->HasWidget(dialog->firstButton)) << "the buttons join the manager";
    EXPECT_EQ(dialog->firstButton->GetRect().y, dialog->y + dialog->height - 48);
}

TEST(DialogTest, DragStopsEightPixelsOutsideEachEdge) {
    AppHarness h;
    Dialog* dialog = NewMeasuredDialog(0);
    dialog->Resize(100, 100, 200, 150);
    h.App().AddDialog(dialog);
    dialog->MouseDownButton(10, 10, 0, 1);
    EXPECT_TRUE(dialog->dragging);
    dialog->MouseDrag(-500, 10);
    EXPECT_EQ(dialog->x, -8);
    EXPECT_EQ(dialog->y, 100);
    EXPECT_EQ(dialog->grabX, 8) << "the grab point stays 8 pixels inside the dialog";
    dialog->MouseDrag(2000, 3000);
    EXPECT_EQ(dialog->x, 800 - 200 + 8);
    EXPECT_EQ(dialog->y, 600 - 150 + 8);
    EXPECT_EQ(dialog->grabX, 200 - 9);
    EXPECT_EQ(dialog->grabY, 150 - 9);
    dialog->MouseUpButton(0, 0, 0, 1);
    EXPECT_FALSE(dialog->dragging);
    dialog->MouseDrag(0, 0);
    EXPECT_EQ(dialog->x, 608) << "no drag after the release";
}

TEST(DialogTest, ResultsOnlyForTheDialogButtonsUnlessAnyIdCounts) {
    struct Listener : DialogListener {
        virtual ~Listener() = default;
        void OnDialogClick(int dialogId, int buttonId) override { clicks.push_back(dialogId * 10000 + buttonId); }
        std::vector<int> clicks;
    } listener;
    std::unique_ptr<Dialog> dialog(NewMeasuredDialog(0));
    dialog->listener = &listener;
    dialog->OnClick(5);
    EXPECT_EQ(dialog->result, Dialog::kNoResult);
    dialog->OnClick(1002);
    EXPECT_EQ(dialog->result, 1002);
    dialog->anyIdIsResult = true;
    dialog->OnClick(5);
    EXPECT_EQ(dialog->result, 5);
    EXPECT_EQ(listener.clicks, (std::vector<int>{71002, 70005}));
}

TEST(DialogTest, ColourThreeAndFourReachTheButtonsAndNoDialogChangesTheDefaults) {
    MemoryImage buttonImage;
    buttonImage.Create(30, 72);
    // Built without a button image: its own label colours are black ...
    std::unique_ptr<Dialog> plain(NewMeasuredDialog(2));
    EXPECT_EQ(plain->GetColor(3).ToPacked(), 0xFF000000u);
    // ... and a dialog built afterwards with one still starts from white.
    std::unique_ptr<Dialog> imaged(
        new Dialog(nullptr, &buttonImage, 1, true, UniString(), UniString(), UniString(), 2));
    EXPECT_EQ(imaged->GetColor(3).ToPacked(), 0xFFFFFFFFu);
    EXPECT_EQ(imaged->GetColor(4).ToPacked(), 0xFFFFFFFFu);
    EXPECT_EQ(imaged->buttonHeight, 72);

    imaged->SetColor(3, Color(1, 2, 3));
    imaged->SetColor(4, Color(4, 5, 6));
    for (DialogButton* button : {imaged->firstButton, imaged->secondButton}) {
        EXPECT_EQ(button->GetColor(0).ToPacked(), Color(1, 2, 3).ToPacked());
        EXPECT_EQ(button->GetColor(1).ToPacked(), Color(4, 5, 6).ToPacked());
    }
    const int table[7][3] = {};
    imaged->SetColors(&table[0][0], 7);
    EXPECT_EQ(imaged->firstButton->GetColor(0).ToPacked(), Color(1, 2, 3).ToPacked())
        << "a whole table does not reach the buttons";
}

TEST(DialogTest, ImagelessDialogDrawsItsFrameShadowAndTexts) {
    std::unique_ptr<Dialog> dialog(NewMeasuredDialog(0, "Foot"));
    dialog->Resize(0, 0, 300, 200);
    RecordingImage screen(800, 600);
    Graphics g(&screen);
    dialog->Draw(&g);
    ASSERT_EQ(screen.Count("DrawRect"), 1);
    EXPECT_EQ(screen.Last("DrawRect").rect, Rect(12, 12, 275, 175));
    EXPECT_EQ(screen.Last("DrawRect").color.ToPacked(), 0xFFFFFFFFu);
    const std::vector<ImageCall> fills = screen.Calls("FillRect");
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].rect, Rect(13, 13, 274, 174));
    EXPECT_EQ(fills[0].color.ToPacked(), Color(80, 80, 80).ToPacked());
    EXPECT_EQ(fills[1].rect, Rect(288, 24, 12, 164));
    EXPECT_EQ(fills[2].rect, Rect(24, 188, 276, 12));
    EXPECT_EQ(fills[2].color.alpha, 128);

    auto* header = static_cast<FixedWidthFont*>(dialog->headerFont);
    auto* lines = static_cast<FixedWidthFont*>(dialog->linesFont);
    ASSERT_EQ(header->mDraws.size(), 2u) << "the header and the footer";
    EXPECT_EQ(header->mDraws[0].text, "Head");
    EXPECT_EQ(header->mDraws[0].x, (300 - 40) / 2);
    EXPECT_EQ(header->mDraws[0].y, 24 + 15);
    EXPECT_EQ(header->mDraws[1].text, "Foot");
    ASSERT_FALSE(lines->mDraws.empty());
    // Justification 0 centres the lines in their box: 2 pixels inside the left inset, 300 - 4 - 48 wide.
    EXPECT_EQ(lines->mDraws[0].x, 24 + 2 + (248 - 100) / 2);
    EXPECT_GT(header->mDraws[1].y, lines->mDraws.back().y);
    EXPECT_EQ(dialog->contentBottom, header->mDraws[1].y);
}
