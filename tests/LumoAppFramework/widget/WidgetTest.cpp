// The widget's own helpers: colours, click decoding, layout, digit counting and number drawing.
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "graphics/Graphics.h"
#include <climits>
#include <gtest/gtest.h>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// Records what the per-button hooks receive, storing -button - 1 for a release so that a press and
// a release of the same button give different pairs; the starting -100 shows that no hook ran.
class ButtonDecoder : public Widget {
public:
    void MouseDownButton(int, int, int button, int clickCount) override { got = {button, clickCount}; }
    void MouseUpButton(int, int, int button, int clickCount) override { got = {-button - 1, clickCount}; }
    std::pair<int, int> got{-100, -100};
};

} // namespace

// Setting index 3 on an empty table grows it to four entries, the first three transparent black.
// Indexes outside the table (4 and -1) read as opaque black, while GetColorOr returns its fallback
// instead. SetColors replaces the whole table with one opaque colour for each RGB triple.
TEST(WidgetBase, ColourTableGrowsWithTransparentEntries) {
    Widget w;
    w.SetColor(3, Color(1, 2, 3, 4));
    ASSERT_EQ(w.colors.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.colors[size_t(i)], Color(0, 0, 0, 0));
    EXPECT_EQ(w.GetColor(3), Color(1, 2, 3, 4));
    EXPECT_EQ(w.GetColor(4), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColor(-1), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColorOr(9, Color(9, 9, 9, 9)), Color(9, 9, 9, 9));
    EXPECT_FALSE(w.HasColor(0)) << "alpha 0";
    EXPECT_TRUE(w.HasColor(3));
    const int triples[] = {10, 20, 30, 40, 50, 60};
    w.SetColors(triples, 2);
    ASSERT_EQ(w.colors.size(), 2u);
    EXPECT_EQ(w.colors[1], Color(40, 50, 60, 255));
}

// As the cases expect, a positive code n means button 0 clicked n times, a negative code -n means
// button 1 clicked n times, and code 3 means button 2 clicked once.
TEST(WidgetBase, ClickCodesDecodeToButtonAndCount) {
    const struct {
        int code;
        int button;
        int count;
    } cases[] = {{1, 0, 1}, {2, 0, 2}, {-1, 1, 1}, {-2, 1, 2}, {3, 2, 1}};
    for (const auto& c : cases) {
        ButtonDecoder w;
        w.MouseDown(0, 0, c.code);
        EXPECT_EQ(w.got, std::make_pair(c.button, c.count)) << c.code;
        w.MouseUpCode(0, 0, c.code);
        EXPECT_EQ(w.got, std::make_pair(-c.button - 1, c.count)) << c.code;
    }
}

// Traced with the sibling at (20, 30), 50 by 40. PutBelow|CenterX gives y = 30 + 40 + 4 = 74 and x
// = 20 + (50 - 10) / 2 = 40. PutRight|MatchHeight|CenterY gives x = 73, height 40 - 10 = 30 and y
// = 30 + (40 - 30) / 2 = 35. PlaceX|StretchToRight gives x = 5 and width 70 - 5 + 1 = 66.
TEST(WidgetBase, LayoutAppliesTheBitsFromTheLowestUp) {
    Widget parent;
    parent.Resize(100, 100, 400, 300);
    Widget sibling;
    sibling.Resize(20, 30, 50, 40);
    Widget w;
    parent.AddWidget(&w);
    w.Resize(1, 2, 10, 10);
    const struct {
        unsigned int flags;
        Widget* reference;
        int px, py, pw, ph;
        Rect expected;
    } cases[] = {
        // FixWidth (0x40) comes before AlignRight (0x2000): the new width is used.
        {FixWidth | AlignRight, &parent, -5, 0, 30, 0, Rect(365, 2, 30, 10)},
        // Relative to the parent its own position does not count.
        {AlignLeft | AlignTop, &parent, 7, 8, 0, 0, Rect(7, 8, 10, 10)},
        {AlignLeft | AlignTop, &sibling, 7, 8, 0, 0, Rect(27, 38, 10, 10)},
        {PutBelow | CenterX, &sibling, 0, 4, 0, 0, Rect(40, 74, 10, 10)},
        {PutRight | MatchHeight | CenterY, &sibling, 3, 0, 0, -10, Rect(73, 35, 10, 30)},
        {PutAbove | PutLeft, &sibling, 0, 0, 0, 0, Rect(10, 20, 10, 10)},
        {PlaceX | StretchToRight, &sibling, 5, 0, 1, 0, Rect(5, 2, 66, 10)},
        {0x4 | 0x8 | 0x400000, &sibling, 99, 99, 99, 99, Rect(1, 2, 10, 10)},
        {CenterX, &sibling, 0, 0, 0, 0, Rect(20 + (50 - 11) / 2, 2, 11, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Every case starts from the same rect because Layout keeps its result. The CenterX case
        // uses width 11 so that (50 - 11) / 2 rounds down to 19, giving x 39.
        w.Resize(1, 2, c.flags == CenterX ? 11 : 10, 10);
        // Against the parent, AlignRight with the new width 30 and px -5 gives x = 400 - 30 - 5 =
        // 365.
        w.Layout(c.flags, c.reference, c.px, c.py, c.pw, c.ph);
        EXPECT_EQ(w.GetRect(), c.expected);
    }
    parent.RemoveAllWidgets(false, false);
}

// Zero counts as one digit and INT_MAX as ten; the negative case -5 is expected to count as one.
TEST(WidgetBase, DigitCountsReachIntMax) {
    Widget w;
    const std::pair<int, int> cases[] = {{0, 1},         {9, 1},           {10, 2},       {99, 2}, {100, 3},
                                         {999999999, 9}, {1000000000, 10}, {INT_MAX, 10}, {-5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(w.GetDigitCount(c.first), c.second) << c.first;
}

// The digit strip is 100 by 14, so each of its ten cels is 10 wide. With spacing 3, each digit
// starts 13 px after the one before, so 407 draws cels 4, 0 and 7 at x 50, 63 and 76. Negative
// numbers draw nothing.
TEST(WidgetBase, DrawNumberShowsOneCelPerDigit) {
    Widget w;
    TestSupport::RecordingImage screen(800, 600);
    TestSupport::RecordingImage digits(100, 14);
    Graphics g(&screen);
    const struct {
        int n;
        std::vector<int> cels;
    } cases[] = {{407, {4, 0, 7}}, {0, {0}}, {INT_MAX, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}}, {-1, {}}, {INT_MIN, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        screen.Clear();
        w.DrawNumber(&g, c.n, 50, 20, &digits, 3);
        const auto draws = screen.Calls("DrawImage");
        ASSERT_EQ(draws.size(), c.cels.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].x, 50 + int(i) * 13) << "each digit dw + spacing apart";
            EXPECT_EQ(draws[i].y, 20);
            EXPECT_EQ(draws[i].src, Rect(c.cels[i] * 10, 0, 10, 14)) << "only the wanted cel shows";
        }
    }
}

// Centring "abc", 30 wide, in a 100-wide widget gives x 35. With shadow offset (-2, 3), the second
// call draws the shadow first at (33, 33) and then the text. Its reported rect grows by the offset
// to cover both, 32 by 23 from x 33.
TEST(WidgetBase, TextHelpersCentreAndReportTheirRectangles) {
    TestSupport::FixedWidthFont font(10, 15, 20);
    TestSupport::RecordingImage screen(800, 600);
    Graphics g(&screen);
    g.SetFont(&font);
    Widget w;
    w.Resize(0, 0, 100, 40);
    EXPECT_EQ(w.WriteCentered(&g, 30, "abc"), Rect(35, 15, 30, 20));
    EXPECT_EQ(w.WriteCenteredWithShadow(&g, 30, "abc", Color(255, 255, 255), Color(0, 0, 0), Point(-2, 3)),
              Rect(33, 15, 32, 23));
    ASSERT_EQ(font.mDraws.size(), 3u);
    EXPECT_EQ(font.mDraws[1].x, 33);
    EXPECT_EQ(font.mDraws[1].y, 33);
    EXPECT_EQ(font.mDraws[1].color, Color(0, 0, 0));
    EXPECT_EQ(font.mDraws[2].color, Color(255, 255, 255));
}
