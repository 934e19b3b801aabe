// The scroll bar: clamping, snapping, animation, track paging, thumb dragging, the arrows and the image-less look.
#include "widget/ScrollbarWidget.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "graphics/Graphics.h"
#include "widget/ScrollListener.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// Records every position passed to OnScroll, in order and including repeats, so tests can check
// both the values and the number of reports. The int argument is ignored.
class ScrollLog : public ScrollListener {
public:
    virtual ~ScrollLog() = default;
    void OnScroll(int, double position) override { values.push_back(position); }
    std::vector<double> values;
};

// A bar at x 100, 20 wide and 220 high, added to the manager, with range 50 and page 5. That
// leaves 45 values to scroll through. The log is cleared last, so reports caused by the setup
// calls are not counted.
struct BarScene : ManagerFixture {
    BarScene() {
        wm.AddWidget(&bar);
        bar.ResizeScrollbar(100, 0, 20, 220);
        bar.SetMaxValue(50);
        bar.SetPageSize(5);
        log.values.clear();
    }
    ScrollLog log;
    // Declared after log, so log is constructed first and the pointer the bar keeps refers to a
    // live object.
    ScrollbarWidget bar{3, &log};
};

} // namespace

TEST(ScrollbarWidget, ValuesAreClampedAndReported) {
    ScrollLog log;
    ScrollbarWidget bar(1, &log);
    EXPECT_TRUE(bar.disabled);
    bar.SetMaxValue(10);
    bar.SetPageSize(4);
    EXPECT_FALSE(bar.disabled);
    EXPECT_FALSE(bar.upButton->disabled);
    // With maxValue 10 and page 4 the value stays within 0..6. So 8 becomes 6, -3 becomes 0, and
    // fractions such as 2.5 pass unchanged. Each SetValue reports the clamped value.
    const std::pair<double, double> cases[] = {{8, 6}, {-3, 0}, {2.5, 2.5}, {6, 6}};
    for (const auto& c : cases) {
        bar.SetValue(c.first);
        EXPECT_EQ(bar.value, c.second) << c.first;
        EXPECT_EQ(log.values.back(), c.second);
    }
    bar.SetValue(6);
    EXPECT_EQ(log.values.size(), 5u) << "an unchanged value is reported too";
    // AtEnd already counts 5.0 as the end, one short of the top value 6, while 4.9 is not.
    for (const auto& c : std::vector<std::pair<double, bool>>{std::make_pair(4.9, false), {5.0, true}, {6.0, true}}) {
        bar.value = c.first;
        EXPECT_EQ(bar.AtEnd(), c.second) << c.first;
    }
    // Everything fits: disabled, and hidden with invisIfNoScroll.
    bar.SetInvisIfNoScroll(true);
    // A page of 9 out of 10 still leaves one value to scroll, so the bar stays visible. A page of
    // 10 leaves none: the bar is disabled, it and its arrows hide, and the value is pulled back to
    // 0.
    bar.SetPageSize(9);
    EXPECT_TRUE(bar.visible);
    bar.SetPageSize(10);
    EXPECT_TRUE(bar.disabled);
    EXPECT_FALSE(bar.visible);
    EXPECT_FALSE(bar.downButton->visible);
    EXPECT_EQ(bar.value, 0) << "the value follows the shrunk range";
}

TEST(ScrollbarWidget, ScrollBySnapsToWholeUnits) {
    ScrollbarWidget bar(1, nullptr);
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    // Snapping moves to the next whole number in the step's direction. From 2.5, +1 gives 3 and -1
    // gives 2, while from 3.0 a full unit is taken. Without snap, 2.5 + 1 gives 3.5. Results are
    // still clamped to 0 and 90 (100 - 10), and even a step of 0.2 from 2.5 snaps up to 3.
    const struct {
        double from, delta;
        bool snap;
        double to;
    } cases[] = {{2.5, 1.0, true, 3.0},  {3.0, 1.0, true, 4.0},   {2.5, -1.0, true, 2.0}, {3.0, -1.0, true, 2.0},
                 {2.5, 1.0, false, 3.5}, {89.5, 1.0, true, 90.0}, {0.2, -1.0, true, 0.0}, {2.5, 0.2, true, 3.0}};
    for (const auto& c : cases) {
        bar.value = c.from;
        bar.ScrollBy(c.delta, c.snap);
        EXPECT_DOUBLE_EQ(bar.value, c.to) << c.from << " by " << c.delta;
    }
}

TEST(ScrollbarWidget, ShortJumpsAnimate) {
    ScrollLog log;
    ScrollbarWidget bar(1, &log);
    bar.SetMaxValue(10);
    bar.SetPageSize(2);
    bar.animSpeed = 0.25;
    // A short jump is not applied at once. Each Update moves animSpeed (0.25) toward the target
    // and reports it, so four updates reach 1. A fifth update reports nothing.
    bar.SetValue(1);
    EXPECT_EQ(bar.value, 0);
    for (int i = 0; i < 4; ++i)
        bar.Update();
    EXPECT_EQ(log.values, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    bar.Update();
    EXPECT_EQ(log.values.size(), 4u);
    bar.SetValue(3);
    EXPECT_EQ(bar.value, 3) << "beyond maxAnimDistance it jumps";
}

TEST(ScrollbarWidget, AHeldTrackPressPagesAtUpdates25And30) {
    BarScene s;
    // Vertical, arrows 20 high: track 180, thumb 18 at 20. A press far below it.
    EXPECT_EQ(s.bar.GetThumbSize(), 18);
    EXPECT_EQ(s.bar.GetThumbPosition(), 20);
    s.wm.MouseMove(110, 190);
    s.wm.MouseDown(110, 190, 1);
    EXPECT_EQ(s.bar.value, 5);
    std::vector<std::pair<int, double>> pages;
    for (int update = 1; update <= 40; ++update) {
        const double before = s.bar.value;
        s.wm.UpdateFrame();
        if (s.bar.value != before)
            pages.push_back({update, s.bar.value});
    }
    // While held, the second page comes on the 25th update and then one every 5 updates.
    EXPECT_EQ(pages, (std::vector<std::pair<int, double>>{{25, 10}, {30, 15}, {35, 20}, {40, 25}}));
    s.wm.MouseUp(110, 190, 1);
    EXPECT_EQ(s.bar.pageMode, 0);

    // The paging stops once the thumb reaches the pointer.
    s.bar.SetValue(0);
    // At value 0 the thumb covers 20..38, so y 45 is below it. One page to 5 puts the thumb at 20
    // + 162 * 5 / 45 = 38, covering 38..56, which contains 45. Paging then ends although the
    // button is still held.
    s.wm.MouseDown(110, 45, 1);
    for (int update = 0; update < 60; ++update)
        s.wm.UpdateFrame();
    EXPECT_EQ(s.bar.pageMode, 0);
    EXPECT_EQ(s.bar.value, 5) << "the thumb covers the pointer after the first page";
    EXPECT_LE(s.bar.GetThumbPosition(), 45);
    EXPECT_GT(s.bar.GetThumbPosition() + s.bar.GetThumbSize(), 45);
    s.wm.MouseUp(110, 45, 1);
}

TEST(ScrollbarWidget, DraggingTheThumbAndHoldingAnArrow) {
    BarScene s;
    s.wm.MouseMove(110, 25);
    s.wm.MouseDown(110, 25, 1);
    s.wm.MouseMove(110, 25 + 81);
    // The thumb has 162 pixels of travel (180 - 18) for 45 values, so an 81-pixel drag gives 81 *
    // 45 / 162 = 22.5. Dragging past the track clamps the value to 45.
    EXPECT_DOUBLE_EQ(s.bar.value, 81.0 * 45 / 162);
    s.wm.MouseMove(110, 500);
    EXPECT_EQ(s.bar.value, 45);
    s.wm.MouseUp(110, 500, 1);

    s.bar.SetValue(10);
    s.wm.MouseMove(110, 210);
    s.wm.MouseDown(110, 210, 1);
    EXPECT_EQ(s.bar.value, 11) << "the down arrow steps a line at once";
    for (int update = 1; update <= 26; ++update)
        s.wm.UpdateFrame();
    // Besides the step on the press, held updates 25 and 26 each add one line, which takes the
    // value from 11 to 13.
    EXPECT_EQ(s.bar.value, 13) << "from the 25th held update one line every update";
    s.wm.MouseUp(110, 210, 1);
    EXPECT_FALSE(s.bar.IsArrowDown());
}

TEST(ScrollbarWidget, AFullPageMovesNothingAndDrawsInsideTheTrack) {
    for (int maxValue : {0, 10}) {
        ScrollbarWidget bar(1, nullptr);
        bar.ResizeScrollbar(0, 0, 20, 100);
        bar.SetMaxValue(maxValue);
        // A page equal to maxValue leaves a zero range. Dragging and SetThumbPosition must then
        // keep the value at 0, and every fill must stay within the 100-pixel bar with no negative
        // height.
        bar.SetPageSize(maxValue);
        bar.dragging = true;
        bar.MouseDrag(10, 90);
        EXPECT_EQ(bar.value, 0);
        bar.SetThumbPosition(70);
        EXPECT_EQ(bar.value, 0);
        TestSupport::RecordingImage screen(100, 200);
        Graphics g(&screen);
        bar.Draw(&g);
        for (const auto& call : screen.Calls("FillRect")) {
            EXPECT_GE(call.rect.y, 0);
            EXPECT_LE(call.rect.y + call.rect.height, 100);
            EXPECT_GE(call.rect.height, 0);
        }
    }
    // A track shorter than the smallest thumb: the thumb stays inside it.
    ScrollbarWidget bar(1, nullptr);
    // Arrows of 20 at each end leave a 4-pixel track. The thumb must still end at or before 24,
    // where the lower arrow begins.
    bar.ResizeScrollbar(0, 0, 20, 44);
    bar.SetMaxValue(100);
    bar.SetPageSize(1);
    bar.SetValue(99);
    EXPECT_LE(bar.GetThumbPosition() + bar.GetThumbSize(), 44 - 20);
}

TEST(ScrollbarWidget, AThumbThatFillsItsTrackIsNotMoved) {
    // Arrows of 20 pixels leave a 20-pixel track; the smallest thumb of 50 fills it.
    for (int position : {21, 0, 100}) {
        SCOPED_TRACE(position);
        ScrollbarWidget bar(1, nullptr);
        bar.ResizeScrollbar(0, 0, 20, 60);
        // The 50-pixel minimum is capped to the 20-pixel track. The thumb therefore has no travel,
        // and no position, whether inside, at 0 or past the end, may change the value.
        bar.minThumbSize = 50;
        bar.SetMaxValue(100);
        bar.SetPageSize(20);
        bar.SetValue(0);
        ASSERT_EQ(bar.GetTrackSize(), 20);
        ASSERT_EQ(bar.GetThumbSize(), 20);
        bar.SetThumbPosition(position);
        EXPECT_DOUBLE_EQ(bar.value, 0);
    }
}

TEST(ScrollbarWidget, ImagelessLooks) {
    ScrollbarWidget bar(1, nullptr);
    bar.ResizeScrollbar(0, 0, 20, 220);
    bar.SetMaxValue(50);
    bar.SetPageSize(5);
    bar.SetValue(10);
    TestSupport::RecordingImage screen(100, 300);
    Graphics g(&screen);
    bar.Draw(&g);
    const int p = bar.GetThumbPosition();
    const int t = bar.GetThumbSize();
    // Value 10 of 45 over 162 pixels of travel gives 20 + round(36.0) = 56.
    EXPECT_EQ(p, 20 + int(162 * 10 / 45.0 + 0.5));
    const Color grey(232, 232, 232, 255), face(212, 212, 212, 255), white(255, 255, 255, 255), black(0, 0, 0, 255),
        shadow(132, 132, 132, 255);
    // Nine fills in this order: the track above the thumb, the thumb face, its white top and left
    // edges, its black bottom and right edges, its shadow lines, and the track below down to 220.
    const std::vector<std::pair<Rect, Color>> expected = {
        {Rect(0, 0, 20, p), grey},
        {Rect(0, p, 20, t), face},
        {Rect(1, p + 1, 18, 1), white},
        {Rect(1, p + 1, 1, t - 2), white},
        {Rect(0, p + t - 1, 20, 1), black},
        {Rect(19, p, 1, t), black},
        {Rect(1, p + t - 2, 18, 1), shadow},
        {Rect(18, p + 1, 1, t - 2), shadow},
        {Rect(0, p + t, 20, 220 - p - t), grey},
    };
    const auto fills = screen.Calls("FillRect");
    ASSERT_EQ(fills.size(), expected.size());
    for (size_t i = 0; i < fills.size(); ++i) {
        EXPECT_EQ(fills[i].rect, expected[i].first) << i;
        EXPECT_EQ(fills[i].color, expected[i].second) << i;
    }

    // The arrows: four strips of 1, 3, 5, 7 pixels; id 0 points up (left when horizontal), the other down.
    const struct {
        int id;
        int type;
        bool horizontal;
        std::vector<Rect> strips;
    } arrows[] = {
        {0, 0, false, {Rect(9, 8, 1, 1), Rect(8, 9, 3, 1), Rect(7, 10, 5, 1), Rect(6, 11, 7, 1)}},
        {1, 0, false, {Rect(9, 11, 1, 1), Rect(8, 10, 3, 1), Rect(7, 9, 5, 1), Rect(6, 8, 7, 1)}},
        {0, 2, false, {Rect(9, 8, 1, 1), Rect(8, 9, 3, 1), Rect(7, 10, 5, 1), Rect(6, 11, 7, 1)}},
        {0, 4, false, {Rect(8, 9, 1, 1), Rect(9, 8, 1, 3), Rect(10, 7, 1, 5), Rect(11, 6, 1, 7)}},
        {1, 0, true, {Rect(11, 9, 1, 1), Rect(10, 8, 1, 3), Rect(9, 7, 1, 5), Rect(8, 6, 1, 7)}},
    };
    for (const auto& a : arrows) {
        // Packs id, type and direction into one number, for example 101 for id 1, type 0,
        // horizontal.
        SCOPED_TRACE(a.id * 100 + a.type * 10 + a.horizontal);
        ScrollbuttonWidget arrow(a.id, nullptr, a.type);
        arrow.horizontal = a.horizontal;
        arrow.Resize(0, 0, 20, 20);
        screen.Clear();
        Graphics ag(&screen);
        arrow.Draw(&ag);
        const auto calls = screen.Calls("FillRect");
        // Each arrow takes 11 fills. The first covers the whole 20 x 20 button, and fills 7 to 10
        // are the black strips. Type 4 points left even on a vertical bar, and id 1 horizontal
        // points right.
        ASSERT_EQ(calls.size(), 11u);
        EXPECT_EQ(calls[0].rect, Rect(0, 0, 20, 20));
        for (size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(calls[7 + j].rect, a.strips[j]) << j;
            EXPECT_EQ(calls[7 + j].color, black);
        }
    }
}
