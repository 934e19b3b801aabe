// The dialog: buttons by mode and their labels, the order flag, sizes, the button row, dragging and the colour
// table, through the application's dialogs by id; and the dialog button's cel, label and fade for each state.
#include "widget/Dialog.h"
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/DialogSkin.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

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

namespace {

// A font that marks where its text starts with one pixel in the text colour, so that the label's place, colour
// and the down offset show in the drawn picture.
class MarkerFont : public FixedWidthFont {
public:
    MarkerFont() : FixedWidthFont(3, 7, 9) {}
    void DrawString(Graphics* g, int x, int y, const UniString& text, const Color& color, const Rect& clip) override {
        FixedWidthFont::DrawString(g, x, y, text, color, clip);
        g->SetColor(color);
        g->FillRect(x, y, 1, 1);
    }
    Font* Duplicate() override { return new MarkerFont(*this); }
};

// Every pixel of the button image has its own opaque colour (red = column, green = row), so each drawn pixel
// tells which source pixel it came from.
uint32_t SourcePixel(int x, int y) {
    return 0xFF000040u | uint32_t(x) << 16 | uint32_t(y) << 8;
}

// Where a destination offset d reads from along one axis of a nine-slice of a source of length n drawn over a
// length of len: corners of a third of the source, the middle band repeated.
int NineSliceSource(int d, int len, int n) {
    if (len == n)
        return d;
    int corner = n / 3;
    if (len < 2 * corner)
        corner = len / 2;
    const int farCorner = n - corner;
    if (d < corner)
        return d;
    if (d >= len - corner)
        return farCorner + d - (len - corner);
    return corner + (d - corner) % (farCorner - corner);
}

} // namespace

// Each state picks its cel from 1-, 2- and 3-row button images, nine-sliced over a button larger than a cel;
// without cels the whole image is drawn and a pressed button moves it by the down offset. The picture is
// compared pixel by pixel with one worked out from the source pixels.
TEST(DialogButtonTest, EachStateDrawsItsCelNineSliced) {
    enum State { Normal, Hover, Pressed, Disabled, DisabledHover, DisabledPressed };
    struct Case {
        int rows;
        int imageHeight;
        State state;
        bool disabledCel;
        Rect source;
        // The down offset moves the face (only without cels) and the label (always).
        bool faceShifted;
        int labelColour;
    };
    const Case cases[] = {
        {1, 18, Normal, false, Rect(0, 0, 9, 6), false, 0},
        {1, 18, Hover, false, Rect(0, 6, 9, 6), false, 1},
        {1, 18, Pressed, false, Rect(0, 12, 9, 6), false, 6},
        {1, 18, Disabled, true, Rect(0, 3, 9, 6), false, 7},
        {1, 18, Disabled, false, Rect(0, 0, 9, 6), false, 7},
        {1, 18, DisabledHover, false, Rect(0, 6, 9, 6), false, 1},
        {1, 18, DisabledPressed, true, Rect(0, 3, 9, 6), false, 1},
        {3, 18, Normal, false, Rect(0, 0, 9, 6), false, 0},
        {3, 18, Hover, false, Rect(0, 6, 9, 6), false, 1},
        {3, 18, Pressed, false, Rect(0, 12, 9, 6), false, 6},
        {2, 12, Normal, false, Rect(0, 0, 9, 6), false, 0},
        {2, 12, Hover, false, Rect(0, 0, 9, 6), false, 1},
        {2, 12, Pressed, false, Rect(0, 6, 9, 6), false, 6},
        {5, 15, Normal, false, Rect(0, 0, 9, 15), false, 0},
        {5, 15, Pressed, false, Rect(0, 0, 9, 15), true, 6},
    };
    const uint32_t background = 0xFF2030FFu;
    const int bx = 3, by = 2, bw = 17;
    const Color labelColours[8] = {Color(250, 0, 0), Color(0, 250, 0), Color(0, 0, 0),     Color(1, 1, 1),
                                   Color(2, 2, 2),   Color(3, 3, 3),   Color(250, 250, 0), Color(0, 250, 250)};
    for (const Case& c : cases) {
        SCOPED_TRACE("rows " + std::to_string(c.rows) + ", state " + std::to_string(int(c.state)) +
                     (c.disabledCel ? ", disabled cel" : ""));
        RefCountPtr<DialogSkin> skin = new DialogSkin();
        auto* image = new MemoryImage();
        image->Create(9, c.imageHeight);
        image->mRows = c.rows;
        for (int y = 0; y < c.imageHeight; ++y)
            for (int x = 0; x < 9; ++x)
                image->GetBits()[y * 9 + x] = SourcePixel(x, y);
        image->BitsChanged();
        skin->SetButtonImage(image, true);
        MarkerFont font;
        std::unique_ptr<DialogButton> button(skin->CreateButton(1000, nullptr, UniString("Go"), &font));
        for (int i = 0; i < 8; ++i)
            button->SetColor(i, labelColours[i]);
        const int bh = c.rows == 5 ? 20 : 11;
        button->Resize(0, 0, bw, bh);
        if (c.disabledCel)
            button->disabledRect = Rect(0, 3, 9, 6);
        button->isOver =
            c.state == Hover || c.state == Pressed || c.state == DisabledHover || c.state == DisabledPressed;
        button->isDown = c.state == Pressed || c.state == DisabledPressed;
        button->disabled = c.state == Disabled || c.state == DisabledHover || c.state == DisabledPressed;

        MemoryImage target;
        target.Create(24, 24);
        std::fill(target.GetBits(), target.GetBits() + 24 * 24, background);
        target.BitsChanged();
        // Scanned now, so that the opaque destination takes the source pixels as they are.
        target.CommitBits();
        {
            Graphics g(&target);
            g.Translate(bx, by);
            button->Draw(&g);
            EXPECT_EQ(g.mTranslateX, bx) << "the down offset is taken back";
        }

        const int shift = c.state == Pressed ? 1 : 0;
        const int face = c.faceShifted ? shift : 0;
        // The label "Go" (6 wide) centred: x (17 - 6) / 2, y (height + ascent - 1 + ascent / -6) / 2.
        const int labelX = bx + (bw - 6) / 2 + shift;
        const int labelY = by + (bh + 7 - 1 - 1) / 2 + shift;
        int wrong = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                uint32_t want = background;
                const int dx = x - bx - face;
                const int dy = y - by - face;
                if (dx >= 0 && dy >= 0 && dx < bw && dy < bh)
                    want = SourcePixel(c.source.x + NineSliceSource(dx, bw, c.source.width),
                                       c.source.y + NineSliceSource(dy, bh, c.source.height));
                if (x == labelX && y == labelY)
                    want = labelColours[c.labelColour].ToPacked();
                const uint32_t got = target.GetBits()[y * 24 + x];
                if (got != want && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A hover fade draws the normal cel (faded out by the rest when cross-fading) and the over cel on top with the
// fade's opacity; the result is within rounding of the straightforward blend.
TEST(DialogButtonTest, HoverFadeBlendsTheOverCelOverTheNormalOne) {
    const uint32_t background = 0xFF204060u;
    for (bool crossFade : {false, true}) {
        SCOPED_TRACE(crossFade ? "cross-fade" : "over the normal cel");
        RefCountPtr<DialogSkin> skin = new DialogSkin();
        auto* image = new MemoryImage();
        image->Create(9, 18);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 9; ++x)
                image->GetBits()[y * 9 + x] = SourcePixel(x * 20, y * 10);
        image->BitsChanged();
        skin->SetButtonImage(image, true);
        std::unique_ptr<DialogButton> button(skin->CreateButton(1000, nullptr, UniString(), nullptr));
        button->fade = 0.25;
        button->crossFade = crossFade;

        MemoryImage target;
        target.Create(9, 6);
        std::fill(target.GetBits(), target.GetBits() + 9 * 6, background);
        target.BitsChanged();
        Graphics g(&target);
        button->Draw(&g);
        EXPECT_FALSE(g.GetColorizeImages());

        const double normalAlpha = crossFade ? int(0.75 * 255) / 255.0 : 1.0;
        const double overAlpha = int(0.25 * 255) / 255.0;
        int wrong = 0;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 9; ++x) {
                const uint32_t normal = SourcePixel(x * 20, y * 10);
                const uint32_t over = SourcePixel(x * 20, (y + 6) * 10);
                const uint32_t got = target.GetBits()[y * 9 + x];
                for (int shift : {16, 8, 0}) {
                    const double b = (background >> shift) & 0xFF;
                    const double n = (normal >> shift) & 0xFF;
                    const double o = (over >> shift) & 0xFF;
                    const double under = n * normalAlpha + b * (1 - normalAlpha);
                    const double want = o * overAlpha + under * (1 - overAlpha);
                    const int channel = int((got >> shift) & 0xFF);
                    if (std::abs(channel - want) > 3 && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel at " << shift << ": " << channel
                                      << " instead of about " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
