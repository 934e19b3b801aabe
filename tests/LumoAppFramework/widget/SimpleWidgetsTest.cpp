// The skin's small controls and the two small dialogs: check box cels, label buttons' lines and colours, the
// help dialog's columns and layout, the input box with its remembered text, and the skinned scroll bar's
// thumb, drawn and without room.
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "RecordingImage.h"
#include "RecordingPlatform.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"
#include "widget/DialogSkin.h"
#include "widget/EditWidget.h"
#include "widget/SimpleCheckbox.h"
#include "widget/SimpleHelpDialog.h"
#include "widget/SimpleLabel.h"
#include "widget/SimpleLabelButton.h"
#include "widget/SimpleScrollbar.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace Lumo;
using namespace TestSupport;

namespace {

// Each test gets its own default skin; h supplies the recording app and platform the input-box
// test drives.
class SimpleWidgetsTest : public ::testing::Test {
protected:
    SimpleWidgetsTest() { InstallDefaultDialogSkin(); }
    ~SimpleWidgetsTest() override { ReleaseDialogSkin(); }
    AppHarness h;
};

// Colours are compared as packed numbers so a failure prints one readable value.
uint32_t Packed(const Color& c) {
    return c.ToPacked();
}

} // namespace

TEST_F(SimpleWidgetsTest, CheckboxFromATwoCelImageShowsTheTopHalfWhenChecked) {
    MemoryImage image;
    // A 20 by 40 image holds two 20 by 20 cels: checked on top at y 0, unchecked below at y 20.
    image.Create(20, 40);
    SimpleCheckbox box(UniString("Sound"), 3, nullptr, &image);
    EXPECT_EQ(box.boxWidth, 20);
    EXPECT_EQ(box.boxHeight, 20);
    EXPECT_EQ(box.checkedRect.y, 0);
    EXPECT_EQ(box.uncheckedRect.y, 20);
    EXPECT_EQ(box.uncheckedRect.height, 20);

    // Without an image, the box is drawn: 17 pixels wide with a 5-pixel gap before the label.
    SimpleCheckbox drawn(UniString("Sound"), 3, nullptr, nullptr);
    EXPECT_EQ(drawn.boxWidth, 17);
    EXPECT_EQ(drawn.gap, 5);
}

TEST_F(SimpleWidgetsTest, LabelWithoutAFontUsesTheControlFont) {
    std::unique_ptr<SimpleLabel> label(CurrentDialogSkin()->CreateLabel(UniString("Hi"), nullptr));
    auto* font = dynamic_cast<SysFont*>(label->font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mFace, "Arial");
    EXPECT_EQ(font->mPointSize, 10);
    EXPECT_FALSE(label->mouseVisible);
}

// FixedWidthFont(10, 15, 20) gives each character 10 pixels, so "lines", the widest of the two
// lines, makes the button 50 wide.
TEST_F(SimpleWidgetsTest, LabelButtonStaysMultiLineAndBlendsItsColours) {
    FixedWidthFont font(10, 15, 20);
    SimpleLabelButton button(&font, UniString("Two\nlines"), 1, nullptr, false);
    EXPECT_TRUE(button.multiLine);
    EXPECT_EQ(button.width, 50) << "the widest line";
    button.SetLabel(UniString("One"), false);
    EXPECT_TRUE(button.multiLine) << "multi-line stays once set";

    // Only the first state colour is opaque; the other three are all zero.
    const Color only[4] = {Color(200, 100, 50), Color(0, 0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 0)};
    // Without an over state (-1), each of the four states gives the first colour.
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(Packed(SimpleLabelButton::StateColor(only, state, -1, 0)), Packed(only[0])) << state;
    // Half-way towards the transparent over colour.
    EXPECT_EQ(Packed(SimpleLabelButton::StateColor(only, 0, 1, 0.5)), Packed(Color(100, 50, 25, 127)));
    // A fraction of 1.5 gives the over colour outright, and 0 the state colour; at 0.5 each
    // channel halves, alpha 255 coming out as 127.
    EXPECT_EQ(Packed(SimpleLabelButton::StateColor(only, 0, 1, 1.5)), Packed(only[1]));
    EXPECT_EQ(Packed(SimpleLabelButton::StateColor(only, 0, 1, 0)), Packed(only[0]));
}

TEST_F(SimpleWidgetsTest, HelpDialogColumnsAreClamped) {
    // Three columns, so SetColumn clamps to 0 through 2: 7 gives 2 and -1 gives 0.
    SimpleHelpDialog help(3, UniString("Help"));
    help.SetColumn(7);
    EXPECT_EQ(help.currentColumn, 2);
    help.SetColumn(-1);
    EXPECT_EQ(help.currentColumn, 0);
    help.AddLine(UniString("first"));
    ASSERT_NE(help.firstButton, nullptr);
    EXPECT_EQ(help.firstButton->label, UniString("Ok"));
}

// The setting named "SimpleInputDialog_Name" holds the remembered text; its last part is the key
// name passed to SimpleInputBox.
TEST_F(SimpleWidgetsTest, InputBoxPrefersTheCallersTextAndRemembersOnlyOnOk) {
    RecordingApp& app = h.App();
    app.mRegKey = "Wexal\\Mervale";
    ASSERT_TRUE(app.RegistryWriteString("SimpleInputDialog_Name", "remembered"));
    UniString shown;
    int answer = 1000;
    const char* typed = "typed";
    // Runs on each platform pump while the input box waits: it records the text shown, types into
    // the edit field and clicks the chosen button, which ends the box.
    h.Platform().mOnPump = [&]() {
        if (app.mDialogList.empty())
            return;
        auto* dialog = dynamic_cast<SimpleInputDialog*>(app.mDialogList.back());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->GetText();
        dialog->edit->SetText(UniString(typed), true, false);
        dialog->OnClick(answer);
    };
    UniString text("given");
    // The caller's "given" is shown instead of "remembered"; Ok (1000) returns true, hands back
    // "typed" and stores it.
    EXPECT_TRUE(SimpleInputBox(text, UniString("Name"), UniString(), 0, "Name", 300));
    EXPECT_EQ(shown, UniString("given"));
    EXPECT_EQ(text, UniString("typed"));
    std::string stored;
    ASSERT_TRUE(app.RegistryReadString("SimpleInputDialog_Name", stored));
    EXPECT_EQ(stored, "typed");

    // Cancel: the caller's text and the setting stay.
    answer = 1001;
    typed = "other";
    UniString empty;
    // This time the field starts empty, so the text stored by the first Ok is shown; Cancel (1001)
    // returns false, keeps the caller's empty text and leaves the setting alone.
    EXPECT_FALSE(SimpleInputBox(empty, UniString("Name"), UniString(), 0, "Name", 300));
    EXPECT_EQ(shown, UniString("typed")) << "the remembered text fills an empty field";
    EXPECT_TRUE(empty.IsEmpty());
    ASSERT_TRUE(app.RegistryReadString("SimpleInputDialog_Name", stored));
    EXPECT_EQ(stored, "typed");
    // The dialogs these calls closed are deleted here, while the harness still exists.
    app.FlushDeletedWidgets();
}

TEST_F(SimpleWidgetsTest, SkinnedScrollbarWithoutRoomKeepsItsThumbAtTheStart) {
    SimpleScrollbar bar(0, nullptr);
    bar.thumbRangeInsets = Insets(0, 5, 0, 5);
    bar.Resize(0, 0, 16, 12);
    bar.SetMaxValue(10);
    // A page of 20 over a maximum of 10 leaves no travel, so the thumb stays at the range top, 5.
    bar.SetPageSize(20);
    EXPECT_EQ(bar.GetTrackSize(), 10);
    EXPECT_EQ(bar.GetThumbPosition(), 5) << "a page larger than the content";
    bar.SetPageSize(2);
    bar.SetValue(4);
    // Worked: with a page of 2 the travel spans max − page = 8 values, so value 4 puts the thumb
    // half-way, rounded, after the top inset.
    const int travel = bar.GetTrackSize() - bar.GetThumbSize();
    EXPECT_EQ(bar.GetThumbPosition(), 5 + int(travel * 4 / 8.0 + 0.5));
    // Moving the thumb back to the range top sets the value to 0.
    bar.SetThumbPosition(5);
    EXPECT_DOUBLE_EQ(bar.value, 0);
}

TEST_F(SimpleWidgetsTest, ASkinnedThumbThatFillsItsTrackIsNotMoved) {
    // A 20-pixel track and a smallest thumb of 50: the thumb is the whole track, with no room to travel.
    for (int position : {21, 0, -5, 40}) {
        SCOPED_TRACE(position);
        SimpleScrollbar bar(0, nullptr);
        bar.Resize(0, 0, 16, 20);
        bar.minThumbSize = 50;
        bar.SetMaxValue(100);
        bar.SetPageSize(20);
        bar.SetValue(0);
        // A minimum thumb of 50 on a 20-pixel track leaves no room to travel.
        ASSERT_EQ(bar.GetTrackSize(), bar.GetThumbSize());
        // Positions inside, past either end and negative all leave the value at 0.
        bar.SetThumbPosition(position);
        EXPECT_DOUBLE_EQ(bar.value, 0);
    }
}

namespace {

// The smallest rectangle that holds every piece drawn from the image.
Rect DrawnBounds(const RecordingImage& screen, Image* image) {
    // The bounds start inverted; with no matching call, left stays above right and an empty Rect
    // is returned.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const ImageCall& call : screen.Calls("DrawImage")) {
        if (call.source != image)
            continue;
        left = std::min(left, int(call.x));
        top = std::min(top, int(call.y));
        right = std::max(right, int(call.x) + call.src.width);
        bottom = std::max(bottom, int(call.y) + call.src.height);
    }
    return left > right ? Rect() : Rect(left, top, right - left, bottom - top);
}

// Rects are compared as text, so a failure shows position and size.
std::string RectText(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

} // namespace

TEST_F(SimpleWidgetsTest, SkinnedScrollbarDrawsItsTrackAndThumbWhereTheValueSays) {
    MemoryImage track, thumb, pressed, hover;
    track.Create(16, 30);
    for (MemoryImage* image : {&thumb, &pressed, &hover})
        image->Create(12, 9);
    enum State { Plain, Hovered, Dragging, DraggingHovered };
    struct Case {
        double maxValue, pageSize, value;
        int rangeTop, rangeBottom;
        State state;
        int thumbY, thumbSize;
    };
    // A bar 120 high; the thumb range leaves a track of 100. Hand-worked: size = track x page / max + 0.5 (at
    // least 8), place = range top + (track - size) x value / (max - page) + 0.5.
    const Case cases[] = {
        {10, 5, 0, 10, 10, Plain, 10, 50},      {10, 5, 5, 10, 10, Hovered, 60, 50},
        {10, 5, 2.5, 10, 10, Dragging, 35, 50}, {30, 7, 11, 4, 16, DraggingHovered, 41, 23},
        {1000, 1, 999, 10, 10, Plain, 102, 8},  {10, 20, 0, 10, 10, Plain, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("max " + std::to_string(c.maxValue) + " page " + std::to_string(c.pageSize) + " value " +
                     std::to_string(c.value));
        SimpleScrollbar bar(0, nullptr);
        bar.trackImage = &track;
        bar.trackInsets = Insets(1, 2, 1, 2);
        bar.thumbImage = &thumb;
        bar.thumbPressedImage = &pressed;
        bar.thumbHoverImage = &hover;
        bar.thumbOffsetX = 2;
        bar.thumbRangeInsets = Insets(0, c.rangeTop, 0, c.rangeBottom);
        bar.ResizeScrollbar(0, 0, 16, 120);
        bar.SetMaxValue(c.maxValue);
        bar.SetPageSize(c.pageSize);
        bar.SetValue(c.value);
        bar.thumbHovered = c.state == Hovered || c.state == DraggingHovered;
        bar.dragging = c.state == Dragging || c.state == DraggingHovered;
        RecordingImage screen(200, 200);
        Graphics g(&screen);
        bar.Draw(&g);
        // The track image fills the bar less its insets: 16 by 120 with 1 off each side and 2 off
        // top and bottom gives 14 by 116 at (1, 2).
        EXPECT_EQ(RectText(DrawnBounds(screen, &track)), RectText(Rect(1, 2, 14, 116)));
        // Dragging picks the pressed image before hover does; the thumb sits thumbOffsetX = 2 in
        // and is as wide as its image, 12.
        Image* shown = bar.dragging ? &pressed : bar.thumbHovered ? &hover : &thumb;
        const Rect want = c.thumbSize ? Rect(2, c.thumbY, 12, c.thumbSize) : Rect();
        EXPECT_EQ(RectText(DrawnBounds(screen, shown)), RectText(want));
        // The two thumb images not chosen must not be drawn at all.
        for (Image* other : {&thumb, &pressed, &hover}) {
            if (other != shown) {
                EXPECT_EQ(RectText(DrawnBounds(screen, other)), RectText(Rect()));
            }
        }
    }
}

TEST_F(SimpleWidgetsTest, SkinnedScrollbarThumbFollowsItsSliceLines) {
    MemoryImage thumb;
    thumb.Create(12, 9);
    SimpleScrollbar bar(0, nullptr);
    bar.thumbImage = &thumb;
    // A 100-pixel track with page 5 of max 10 makes the thumb 50 tall at (0, 0) on a 12 by 9
    // image.
    bar.ResizeScrollbar(0, 0, 16, 100);
    bar.SetMaxValue(10);
    bar.SetPageSize(5);
    // The first pass cuts the image in thirds of 4 by 3; the second at x 2 and 10 and at y 3 and
    // 6.
    for (bool sliced : {false, true}) {
        SCOPED_TRACE(sliced);
        // Left width 2, top height 3, right from 10, bottom from 6; all 0 is a nine-slice in thirds.
        bar.thumbSlices = sliced ? Insets(2, 3, 10, 6) : Insets();
        RecordingImage screen(100, 120);
        Graphics g(&screen);
        bar.Draw(&g);
        const std::vector<ImageCall> pieces = screen.Calls("DrawImage");
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(RectText(pieces[0].src), RectText(sliced ? Rect(0, 0, 2, 3) : Rect(0, 0, 4, 3))) << "top-left corner";
        // Centre pieces are drawn last: 50 − 3 − 3 = 44 pixels of middle take fourteen 3-pixel
        // pieces and a last one cut to 2.
        EXPECT_EQ(RectText(pieces.back().src), RectText(sliced ? Rect(2, 3, 8, 2) : Rect(4, 3, 4, 2)))
            << "the last centre piece, cut short";
        EXPECT_EQ(RectText(DrawnBounds(screen, &thumb)), RectText(Rect(0, 0, 12, 50)));
    }
}

TEST_F(SimpleWidgetsTest, HelpDialogFitsItsColumnsAndDrawsThemSideBySideAboveTheButton) {
    CurrentDialogSkin()->SetHeaderFont(new FixedWidthFont(10, 15, 20), true);
    CurrentDialogSkin()->SetTextFont(new FixedWidthFont(10, 15, 20), true);
    SimpleHelpDialog help(3, UniString("Help"));
    help.AddLine(UniString("ab"));
    help.AddLine(UniString("abcd"));
    help.SetColumn(2);
    help.AddLine(UniString("abcdef"));
    // FitToText(true) also centres the fitted dialog on the 800 by 600 screen.
    help.FitToText(true);
    // Columns: the widest line + 10 (50, none, 70) between insets of 24; the height of the header and the
    // button row (10 + 20 + 24 + 8 + 24 + 8) plus two rows of 20 and 10.
    EXPECT_EQ(help.columnWidths[0], 50);
    EXPECT_EQ(help.columnWidths[1], 0);
    EXPECT_EQ(help.columnWidths[2], 70);
    EXPECT_EQ(RectText(help.GetRect()), RectText(Rect((800 - 168) / 2, (600 - 144) / 2, 168, 144)));
    help.Resize(10, 20, 100, 100);
    // Without centring, the dialog keeps its position and only takes the fitted size.
    help.FitToText(false);
    EXPECT_EQ(RectText(help.GetRect()), RectText(Rect(10, 20, 168, 144))) << "fitted in place";

    RecordingImage screen(800, 600);
    Graphics g(&screen);
    help.Draw(&g);
    // The dialog's lines font records what it draws; empty draws are skipped so only the three
    // lines are compared.
    auto* font = static_cast<FixedWidthFont*>(help.linesFont);
    std::vector<FontDraw> lines;
    for (const FontDraw& draw : font->mDraws)
        if (!draw.text.empty())
            lines.push_back(draw);
    ASSERT_EQ(lines.size(), 3u);
    // Rows start at contentBottom and step by the font height, 20: each column's first line is at
    // +20 and its second at +40.
    const int top = help.contentBottom;
    EXPECT_EQ(lines[0].text, "ab");
    EXPECT_EQ(lines[0].x, 24);
    EXPECT_EQ(lines[0].y, top + 20);
    EXPECT_EQ(lines[1].text, "abcd");
    EXPECT_EQ(lines[1].y, top + 40);
    EXPECT_EQ(lines[2].text, "abcdef");
    // Column x values add up the widths before them, 24 + 50 + 0 = 74.
    EXPECT_EQ(lines[2].x, 24 + 50 + 0) << "the third column after the first and the empty second";
    EXPECT_EQ(lines[2].y, top + 20);
    EXPECT_EQ(lines[0].color.ToPacked(), help.GetColor(1).ToPacked());
    // The last row, descent included, ends above the Ok button.
    const int buttonTop = help.firstButton->y - help.y;
    EXPECT_LE(lines[1].y + (20 - 15), buttonTop);
    // Worked: the button's top is 144 − 24 − 24 = 96 in dialog coordinates, and the last row's
    // baseline plus 5 of descent must not pass it.
    EXPECT_EQ(buttonTop, 144 - 24 - 24);
}
