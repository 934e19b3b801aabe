// The list: sorted and chained adds, sorting with every per-line vector following its line, removal, hiliting,
// choosing, keys, scrolling through the scroll bar, out-of-range indexes, and the image-less look.
#include "widget/ListWidget.h"
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "graphics/Graphics.h"
#include "widget/ListListener.h"
#include "widget/ScrollbarWidget.h"
#include <climits>
#include <gtest/gtest.h>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// Records each listener callback as its name and integer arguments, so a test can compare the
// whole sequence with strings such as "Hilite(9,-1,2)".
class ListLog : public ListListener {
public:
    virtual ~ListLog() = default;
    void OnListSelect(int id, int line, int clickCount) override {
        calls.push_back(Call("Select", {id, line, clickCount}));
    }
    void OnListRemoved(int id) override { calls.push_back(Call("Removed", {id})); }
    void OnHiliteChanged(int id, int oldLine, int newLine) override {
        calls.push_back(Call("Hilite", {id, oldLine, newLine}));
    }
    void OnSelectionSet(int id) override { calls.push_back(Call("SelectionSet", {id})); }
    Log calls;
};

std::vector<std::string> Texts(const ListWidget& list) {
    std::vector<std::string> texts;
    for (const UniString& line : list.lines)
        texts.push_back(line.ToUtf8());
    return texts;
}

// Checks the invariant that the colour, data and background vectors hold exactly one entry per
// line after any add, insert, remove or sort.
void ExpectSameLengths(const ListWidget& list) {
    EXPECT_EQ(list.lineColors.size(), list.lines.size());
    EXPECT_EQ(list.lineData.size(), list.lines.size());
    EXPECT_EQ(list.lineBackgrounds.size(), list.lines.size());
}

struct ListScene : ManagerFixture {
    ListScene() {
        // A height of 20 * 5 + 8 fits five 20-pixel lines between 4-pixel insets at the top and
        // bottom. The drawing test's line tops of 4, 24 and 44 follow from this.
        list.Resize(0, 0, 100, 20 * 5 + 8);
        wm.AddWidget(&list);
    }
    TestSupport::FixedWidthFont font{8, 14, 20};
    ListLog listener;
    ListWidget list{9, &font, &listener};
};

} // namespace

TEST(ListWidget, SortedAddsGoBeforeTheFirstGreaterLine) {
    ListScene s;
    for (const char* text : {"b", "a", "c"})
        s.list.AddLine(text, true);
    EXPECT_EQ(Texts(s.list), (std::vector<std::string>{"a", "b", "c"}));
    // A sorted add goes before the first line that is greater, so an equal "b" lands after the
    // existing one, at index 2 of a, b, c. An unsorted add appends at the end whatever its text.
    // GetLineIdx gives the first exact match, or -1 when there is none.
    EXPECT_EQ(s.list.AddLine("b", true), 2) << "after the existing b";
    EXPECT_EQ(s.list.AddLine("a", false), 4);
    EXPECT_EQ(Texts(s.list), (std::vector<std::string>{"a", "b", "b", "c", "a"}));
    ExpectSameLengths(s.list);
    EXPECT_EQ(s.list.GetLineIdx("c"), 3);
    EXPECT_EQ(s.list.GetLineIdx("z"), -1);
}

TEST(ListWidget, ChainedListsMoveTogether) {
    ListScene s;
    ListLog other;
    ListWidget second(10, &s.font, &other);
    s.list.nextList = &second;
    second.prevList = &s.list;
    second.perLineBackgrounds = true;
    // A line added to either chained list puts a "-" placeholder into the other list at the same
    // index, so the rows of both lists stay aligned.
    s.list.AddLine("x", false);
    second.AddLine("y", false);
    EXPECT_EQ(Texts(s.list), (std::vector<std::string>{"x", "-"}));
    EXPECT_EQ(Texts(second), (std::vector<std::string>{"-", "y"}));
    ExpectSameLengths(s.list);
    ExpectSameLengths(second);
    EXPECT_EQ(second.lineBackgrounds[1], int(Color(255, 255, 255).ToPacked())) << "appended: entry 0";
    EXPECT_EQ(second.AddLine("a", true), 1) << "before y, after -";
    EXPECT_EQ(second.lineBackgrounds[1], 0) << "a sorted insertion: opaque black";

    s.list.SetLineColor(1, Color(1, 2, 3));
    EXPECT_EQ(second.lineColors[1], Color(1, 2, 3));
    second.RemoveLine(1);
    EXPECT_EQ(Texts(s.list), (std::vector<std::string>{"x", "-"}));
    EXPECT_EQ(Texts(second), (std::vector<std::string>{"-", "y"}));
    // The selection is mirrored into the first list. Only the list that was called reports
    // SelectionSet, with its own id of 10. RemoveAll on the first list also empties the chained
    // list and resets its selection to -1.
    second.SetSelect(1);
    EXPECT_EQ(s.list.select, 1);
    EXPECT_EQ(other.calls, (Log{"SelectionSet(10)"}));
    s.list.RemoveAll();
    EXPECT_TRUE(second.lines.empty());
    EXPECT_EQ(second.select, -1);
}

TEST(ListWidget, SortMovesEveryPerLineVectorAndTheSelection) {
    ListScene s;
    ListWidget column(10, &s.font, nullptr);
    s.list.nextList = &column;
    column.prevList = &s.list;
    // With a key width of 3, the numbers are compared as zero-padded text. Sort(false) orders them
    // descending. The data, background and colour entries and the chained column's lines are all
    // permuted together with their line.
    s.list.sortKeyWidth = 3;
    for (const char* text : {"2", "10", "1"})
        s.list.AddLine(text, false);
    for (int i = 0; i < 3; ++i) {
        s.list.SetLineData(i, 100 + i);
        s.list.lineColors[size_t(i)] = Color(i, i, i);
        s.list.lineBackgrounds[size_t(i)] = 1000 + i;
        column.SetLine(i, std::string(1, char('p' + i)));
    }
    s.list.SetSelect(1);
    s.list.hilite = 2;
    s.list.Sort(false);
    EXPECT_EQ(Texts(s.list), (std::vector<std::string>{"10", "2", "1"})) << "keys 010, 002, 001";
    EXPECT_EQ(s.list.lineData, (std::vector<int>{101, 100, 102}));
    EXPECT_EQ(s.list.lineBackgrounds, (std::vector<int>{1001, 1000, 1002}));
    EXPECT_EQ(s.list.lineColors[0], Color(1, 1, 1));
    EXPECT_EQ(Texts(column), (std::vector<std::string>{"q", "p", "r"})) << "the columns stay rows";
    EXPECT_EQ(s.list.select, 0) << "the selection follows its line";
    EXPECT_EQ(column.select, 0);
    EXPECT_EQ(s.list.hilite, 2) << "the hilite is the line under the pointer";
    // Sort(true) orders them ascending, so "10" moves to the end and the selection follows it from
    // index 0 to 2.
    s.list.Sort(true);
    EXPECT_EQ(Texts(s.list), (std::vector<std::string>{"1", "2", "10"}));
    EXPECT_EQ(s.list.select, 2);
}

TEST(ListWidget, IndexesOutsideTheLinesAreIgnored) {
    ListScene s;
    ScrollbarWidget bar(1, &s.list);
    s.list.scrollbar = &bar;
    s.list.AddLine("a", false);
    bar.maxValue = 99;
    // Removing index -1 changes no line, but maxValue still drops from 99 to 1, the value that
    // matches the single line.
    s.list.RemoveLine(-1);
    EXPECT_EQ(bar.maxValue, 1) << "the scroll bar is still updated";
    // Each mutator ignores indexes outside the lines, including INT_MAX and INT_MIN. The
    // InsertLine argument turns 1, which would be the append position, into 5. Every getter
    // answers with an empty line and 0 data.
    for (int index : {-5, 1, 7, INT_MAX, INT_MIN}) {
        s.list.RemoveLine(index);
        s.list.SetLine(index, "x");
        s.list.SetLineColor(index, Color(9, 9, 9));
        s.list.SetLineData(index, 5);
        s.list.InsertLine(index < 0 || index > 1 ? index : 5);
        EXPECT_EQ(s.list.GetLine(index).Length(), 0);
        EXPECT_EQ(s.list.GetLineData(index), 0);
    }
    EXPECT_EQ(Texts(s.list), (std::vector<std::string>{"a"}));
    ExpectSameLengths(s.list);
    // SetSelect stores 42 without checking it, and Draw then runs with a selection past the last
    // line.
    s.list.SetSelect(42);
    EXPECT_EQ(s.list.select, 42) << "any selection is stored";
    TestSupport::RecordingImage screen(200, 200);
    Graphics g(&screen);
    s.list.Draw(&g);
}

TEST(ListWidget, HiliteFollowsThePointerAndPressesChoose) {
    ListScene s;
    for (const char* text : {"a", "b", "c", "d"})
        s.list.AddLine(text, false);
    s.wm.MouseMove(10, 4 + 20 * 2 + 5);
    EXPECT_EQ(s.list.hilite, 2);
    s.wm.MouseDown(10, 49, 2);
    s.wm.MouseUp(10, 49, 2);
    s.wm.MouseMove(10, 4 + 20 * 4 + 1);
    EXPECT_EQ(s.list.hilite, -1) << "below the last line";
    s.wm.MouseDown(10, 85, 1);
    s.wm.MouseUp(10, 85, 1);
    s.wm.MouseExit(0, 0);
    EXPECT_EQ(s.listener.calls, (Log{"Hilite(9,-1,2)", "Select(9,2,2)", "Hilite(9,2,-1)"}));
    EXPECT_EQ(s.list.select, -1) << "a press never selects by itself";

    s.list.hoverHilite = false;
    s.listener.calls.clear();
    s.wm.MouseMove(10, 4 + 20 * 3 + 5);
    s.wm.MouseDown(10, 69, -1);
    s.wm.MouseUp(10, 69, -1);
    EXPECT_EQ(s.listener.calls, (Log{"Select(9,3,1)"}));
}

TEST(ListWidget, ArrowKeysMoveTheSelectionAndScroll) {
    ListScene s;
    ScrollbarWidget bar(1, &s.list);
    s.list.scrollbar = &bar;
    s.list.arrowKeys = true;
    // (68 - 8) / 20 gives 3 visible lines.
    s.list.Resize(0, 0, 100, 20 * 3 + 8);
    EXPECT_EQ(s.list.visibleLines, 3.0);
    for (int i = 0; i < 8; ++i)
        s.list.AddLine(std::to_string(i), false);
    s.wm.SetFocus(&s.list);
    s.list.SetSelect(0);
    s.wm.KeyDown(38);
    EXPECT_EQ(s.list.select, 0) << "up on the first line";
    EXPECT_EQ(s.list.position, 0);
    for (int i = 0; i < 4; ++i)
        s.wm.KeyDown(40);
    EXPECT_EQ(s.list.select, 4);
    EXPECT_EQ(s.list.position, 2) << "the selection is kept in view";
    s.wm.KeyDown(9);
    EXPECT_EQ(s.list.select, 4);
    s.list.MouseWheel(1);
    EXPECT_EQ(s.list.position, 0) << "five lines up, clamped";
    // 2.25 is 45 divided by the 20-pixel line height, so with true the amount is taken in pixels.
    s.list.ScrollBy(45, true);
    EXPECT_DOUBLE_EQ(s.list.position, 2.25);
}

TEST(ListWidget, VisibleLinesFromTheHeight) {
    ListScene s;
    const struct {
        int height;
        bool fractional;
        double lines;
    } cases[] = {{28, false, 1.0}, {18, true, 0.5}, {18, false, 1.0}, {58, false, 2.5}};
    for (const auto& c : cases) {
        s.list.fractionalPage = c.fractional;
        s.list.Resize(0, 0, 100, c.height);
        EXPECT_DOUBLE_EQ(s.list.visibleLines, c.lines) << c.height;
    }
}

TEST(ListWidget, RemovalTellsTheListener) {
    ListScene s;
    // Taking the list out of the manager reports OnListRemoved once, with the list's id.
    s.wm.RemoveWidget(&s.list);
    EXPECT_EQ(s.listener.calls, (Log{"Removed(9)"}));
}

TEST(ListWidget, ImagelessLook) {
    ListScene s;
    for (const char* text : {"ab", "cd", "ef"})
        s.list.AddLine(text, false);
    s.list.SetSelect(1);
    s.list.hilite = 2;
    TestSupport::RecordingImage screen(200, 200);
    Graphics g(&screen);
    s.list.Draw(&g);
    const auto fills = screen.Calls("FillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, Rect(0, 0, 100, 108));
    EXPECT_EQ(fills[0].color, Color(255, 255, 255));
    EXPECT_EQ(fills[1].rect, Rect(0, 24, 100, 20)) << "the selected line's background, inside the item insets";
    EXPECT_EQ(fills[1].color, Color(0, 0, 128));
    EXPECT_EQ(screen.Last("DrawRect").rect, Rect(0, 0, 99, 107));
    ASSERT_EQ(s.font.mDraws.size(), 3u);
    const int ys[] = {4 + 14, 24 + 14, 44 + 14};
    const Color colors[] = {Color(0, 0, 0), Color(255, 255, 255), Color(0, 0, 192)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.font.mDraws[i].x, 4);
        EXPECT_EQ(s.font.mDraws[i].y, ys[i]);
        EXPECT_EQ(s.font.mDraws[i].color, colors[i]) << i;
    }
}
