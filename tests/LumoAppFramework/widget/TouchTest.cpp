// Touch points (taps and double taps), the touch-scroll widget over a list (the drag threshold, flings, taps and
// holds passed on) and the horizontal pager (snapping back, wrapping, never a page outside the range).
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "graphics/Graphics.h"
#include "widget/ListListener.h"
#include "widget/ListWidget.h"
#include "widget/TouchInfo.h"
#include "widget/TouchScrollHelper.h"
#include "widget/TouchScrollListener.h"
#include "widget/TouchScrollWidget.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// Logs the touches it receives and records each scroll delta; returning false when atEnd tells the
// scroller there is nothing further to scroll.
class ScrollTarget : public LogWidget, public TouchScrollListener {
public:
    using LogWidget::LogWidget;
    bool OnTouchScroll(float delta) override {
        scrolls.push_back(delta);
        return !atEnd;
    }
    std::vector<float> scrolls;
    bool atEnd = false;
};

// A touch-scroll overlay covering the whole 100 by 300 target, its child, sending its scrolls to
// the target.
struct TouchScene : ManagerFixture {
    TouchScene() {
        wm.AddWidget(&target);
        overlay.Resize(0, 0, 100, 300);
        overlay.listener = &target;
        target.AddWidget(&overlay);
    }
    // The overlay is removed from the target before the members are destroyed.
    ~TouchScene() { target.RemoveAllWidgets(false, false); }
    TestSupport::ManualClock clock;
    Log log;
    ScrollTarget target{log, "target", 0, 0, 100, 300};
    TouchScrollWidget overlay{&target};
};

} // namespace

TEST(TouchInfo, DoubleTapsByTimeAndDistance) {
    TestSupport::ManualClock clock;
    // Phase 2 ends a touch and phase 3 cancels it; the cases find the double-tap limits: 250 ms
    // passes and 300 does not, a 20-pixel gap passes and 30 does not, and a first tap that moved
    // 29 passes and 30 does not.
    const struct {
        const char* what;
        uint32_t gapMs;
        int secondX;
        int firstEndX;
        bool cancelled;
        bool doubleTap;
    } cases[] = {
        {"250 ms and 20 pixels apart", 250, 20, 0, false, true},
        {"300 ms apart", 300, 0, 0, false, false},
        {"30 pixels apart", 100, 30, 0, false, false},
        {"the first tap moved 30 pixels", 100, 0, 30, false, false},
        {"the first tap moved 29 pixels", 100, 0, 29, false, true},
        {"the first touch was cancelled", 100, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TouchInfo touch;
        touch.Begin(nullptr, 0, 0);
        touch.Dispatch(c.cancelled ? 3 : 2, c.firstEndX, 0);
        clock.Advance(c.gapMs);
        touch.Begin(nullptr, c.secondX, 0);
        EXPECT_EQ(touch.doubleTap, c.doubleTap);
        // A pair is used up: a third quick tap at the same place does not count as double.
        if (c.doubleTap) {
            touch.Dispatch(2, c.secondX, 0);
            touch.Begin(nullptr, c.secondX, 0);
            EXPECT_FALSE(touch.doubleTap) << "a third quick tap starts a new pair";
        }
    }
    // Packing and unpacking a point gives back the same x and y.
    unsigned int packed = TouchInfo::PackTouchPoint(5, 7);
    int px = 0;
    int py = 0;
    TouchInfo::UnpackTouchPoint(packed, px, py);
    EXPECT_EQ(std::make_pair(px, py), std::make_pair(5, 7));
}

TEST(TouchInfo, ABeginWhileActiveCancelsTheOldTouch) {
    ManagerFixture f;
    Log log;
    LogWidget first(log, "first", 10, 10, 50, 50);
    LogWidget second(log, "second", 100, 10, 50, 50);
    f.wm.AddWidget(&first);
    f.wm.AddWidget(&second);
    // Touch id 2 begins on the first widget and moves there; the log shows both in its own
    // coordinates.
    f.wm.TouchEvent(0, 2, 20, 20);
    f.wm.TouchEvent(1, 2, 25, 20);
    // A second begin for the same id cancels the old touch on the first widget before the new one
    // begins on the second.
    f.wm.TouchEvent(0, 2, 110, 20);
    EXPECT_EQ(log, (Log{"first:Touch(0,2,10,10)", "first:Touch(1,2,15,10)", "first:Touch(3,2,25,20)",
                        "second:Touch(0,2,10,10)"}));
    // Cancelling all touches cancels the one still on the second widget and leaves id 2 inactive.
    f.wm.CancelAllTouches();
    EXPECT_EQ(log.back(), "second:Touch(3,2,110,20)");
    EXPECT_FALSE(f.wm.IsTouchActive(2));
}

TEST(TouchScrollWidget, TheDragStartsAtElevenPixelsAndScrollsOnlyFromThere) {
    TouchScene s;
    s.wm.MouseMove(50, 100);
    s.wm.MouseDown(50, 100, 1);
    // Moves of 5 and 10 pixels stay below the threshold and scroll nothing.
    s.wm.MouseMove(50, 95);
    s.wm.MouseMove(50, 90);
    EXPECT_TRUE(s.target.scrolls.empty()) << "10 pixels scroll nothing";
    // At 11 pixels the drag starts, and only the 1 pixel since the previous move is scrolled.
    s.wm.MouseMove(50, 89);
    EXPECT_EQ(s.target.scrolls, (std::vector<float>{1})) << "only the distance from the previous move";
    s.wm.MouseMove(50, 80);
    EXPECT_EQ(s.target.scrolls, (std::vector<float>{1, 9}));
    // A drag is never passed on to the target, not even its release.
    s.wm.MouseUp(50, 80, 1);
    EXPECT_TRUE(s.log.empty()) << "a drag is not passed on";
}

TEST(TouchScrollWidget, FlingSpeedIsTheAverageSinceTheLastTurn) {
    TouchScene s;
    s.wm.MouseMove(50, 200);
    s.wm.MouseDown(50, 200, 1);
    const int moves[] = {185, 180, 175, 178};
    for (int y : moves) {
        s.wm.MouseMove(50, y);
        s.wm.UpdateFrame();
    }
    // One delta per update: 15, 5 and 5 upward, then 3 back; the turn leaves one update, so the
    // release speed is −3 / 1.
    EXPECT_EQ(std::vector<int>(s.overlay.deltas.begin(), s.overlay.deltas.end()), (std::vector<int>{15, 5, 5, -3}));
    s.wm.MouseUp(50, 178, 1);
    EXPECT_FLOAT_EQ(s.overlay.velocity, -3.0f);

    // The fling decays by 0.95 each update and stops at an end.
    s.target.scrolls.clear();
    // Each update scrolls the speed decayed by 0.95, so the second scroll is −3 × 0.95².
    s.wm.UpdateFrame();
    s.wm.UpdateFrame();
    ASSERT_EQ(s.target.scrolls.size(), 2u);
    EXPECT_FLOAT_EQ(s.target.scrolls[1], -3.0f * 0.95f * 0.95f);
    // The target reports its end, so the next update stops the fling at once.
    s.target.atEnd = true;
    s.wm.UpdateFrame();
    EXPECT_EQ(s.overlay.velocity, 0) << "stopped at the end although still fast";

    // Updates without moves count as zeros; at most ten are kept.
    s.overlay.velocity = 0;
    s.target.atEnd = false;
    s.wm.MouseDown(50, 200, 1);
    s.wm.MouseMove(50, 170);
    for (int i = 0; i < 12; ++i)
        s.wm.UpdateFrame();
    // A 30-pixel move then twelve updates: updates without moves add zeros and only the last ten
    // are kept.
    EXPECT_EQ(s.overlay.deltas.size(), 10u);
    s.wm.MouseUp(50, 170, 1);
    EXPECT_EQ(s.overlay.velocity, 0) << "the 30 pixels left the window of updates";
}

TEST(TouchScrollWidget, TapsAndHoldsReachTheTarget) {
    TouchScene s;
    s.wm.MouseMove(50, 100);
    s.wm.MouseDown(50, 100, 1);
    s.clock.Advance(150);
    // A 150 ms touch that moved 4 pixels is a tap: it is passed on as a begin and an end, both at
    // the release point.
    s.wm.MouseMove(50, 104);
    s.wm.MouseUp(50, 104, 1);
    EXPECT_EQ(s.log, (Log{"target:Touch(0,0,50,104)", "target:Touch(2,0,50,104)"}));

    s.log.clear();
    s.wm.MouseDown(50, 104, 1);
    s.clock.Advance(200);
    s.wm.UpdateFrame();
    // A touch is still a tap at 200 ms; only past it does a hold pass the begin on.
    EXPECT_TRUE(s.log.empty()) << "200 ms is still a tap";
    s.clock.Advance(1);
    s.wm.UpdateFrame();
    EXPECT_EQ(s.log, (Log{"target:Touch(0,0,50,104)"})) << "held in place: passed on at the next update";
    s.wm.MouseUp(50, 104, 1);
    EXPECT_EQ(s.log.back(), "target:Touch(2,0,50,104)");

    // A touch that catches a fling stops it and is never passed on.
    s.log.clear();
    // A touch that lands while the overlay is still flinging stops the fling and is passed on
    // neither at its start nor at its release.
    s.overlay.velocity = 4;
    s.wm.MouseDown(50, 104, 1);
    EXPECT_EQ(s.overlay.velocity, 0);
    s.wm.MouseUp(50, 104, 1);
    EXPECT_TRUE(s.log.empty());
}

TEST(TouchScrollWidget, ScrollsAListByItsLines) {
    ManagerFixture f;
    TestSupport::ManualClock clock;
    TestSupport::FixedWidthFont font(8, 14, 20);
    ListWidget list(1, &font, nullptr);
    // Four lines of 20 plus 8 pixels: ten lines leave positions 0 through 6.
    list.Resize(0, 0, 100, 20 * 4 + 8);
    f.wm.AddWidget(&list);
    for (int i = 0; i < 10; ++i)
        list.AddLine(std::to_string(i), false);
    list.EnableTouchScroll();
    ASSERT_NE(list.touchScroll, nullptr);
    list.touchScroll->showIndicator = true;
    f.wm.MouseMove(50, 80);
    f.wm.MouseDown(50, 80, 1);
    f.wm.MouseMove(50, 60);
    f.wm.MouseMove(50, 20);
    // Worked: the moves scroll 20 and then 40 pixels, 60 in all, or 3 lines of 20.
    EXPECT_DOUBLE_EQ(list.position, 3) << "20 + 40 pixels of 20 a line";
    TestSupport::RecordingImage screen(200, 200);
    Graphics g(&screen);
    list.touchScroll->Draw(&g);
    // The bar is 35 high, 8 wide at x 90, and its top moves through 88 − 35 = 53 pixels: at
    // position 3 of 6 it is 53 × 3 / 6 = 26.
    EXPECT_EQ(screen.Last("FillRect").rect, Rect(90, (88 - 35) * 3 / 6, 8, 35)) << "the position bar";
    f.wm.MouseMove(50, -500);
    // A drag far past the end stops at position 6, ten lines less the four shown.
    EXPECT_DOUBLE_EQ(list.position, 6) << "clamped at the end";
    f.wm.MouseUp(50, -500, 1);
    // The list is removed before the fixture goes away.
    f.wm.RemoveWidget(&list);
}

TEST(TouchScrollHelper, SnapsBackOrOnAndWraps) {
    const struct {
        const char* what;
        bool wrap;
        int page;
        int dragTo;
        int expectedPage;
    } cases[] = {
        {"page 0 without wrap, right: snaps back", false, 0, 300, 0},
        {"page 0 with wrap, 40 right: page 4", true, 0, 140, 4},
        {"39 pixels snap back", true, 2, 139, 2},
        {"40 left goes on", false, 2, 60, 3},
        {"the last page without wrap, left: back", false, 4, 0, 4},
        {"the last page with wrap, left: page 0", true, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerFixture f;
        Log log;
        LogWidget host(log, "host", 0, 0, 200, 100);
        TouchScrollHelper pager;
        pager.Resize(0, 0, 200, 100);
        pager.enabled = true;
        pager.wrap = c.wrap;
        pager.SetPage(c.page);
        f.wm.AddWidget(&host);
        host.AddWidget(&pager);
        f.wm.MouseMove(100, 50);
        f.wm.MouseDown(100, 50, 1);
        f.wm.MouseMove(c.dragTo, 50);
        // Past the first page without wrap, a 200-pixel drag moves the pager only 100 pixels.
        if (!c.wrap && c.page == 0) {
            EXPECT_EQ(pager.dragOffset, 100) << "a rubber band of 100 pixels";
        }
        f.wm.MouseUp(c.dragTo, 50, 1);
        // Each update advances the slide; 20 updates are enough for it to end.
        for (int i = 0; i < 20 && pager.slideDirection != 0; ++i)
            f.wm.UpdateFrame();
        EXPECT_EQ(pager.slideDirection, 0);
        EXPECT_EQ(pager.currentPage, c.expectedPage);
        EXPECT_EQ(pager.dragOffset, 0);
        // The pager is removed from the host before both go out of scope.
        host.RemoveAllWidgets(false, false);
    }
}

TEST(TouchScrollHelper, NeverDrawsAPageOutsideTheRange) {
    class PageHost : public Widget {
    public:
        // Records each page asked for and the x translation it was drawn at; every call must carry
        // the pager's parameter, 7.
        void DrawPage(Graphics* g, int parameter, int page) override {
            pages.push_back(page);
            offsets.push_back(int(g->mTranslateX));
            EXPECT_EQ(parameter, 7);
        }
        std::vector<int> pages;
        std::vector<int> offsets;
    };
    ManagerFixture f;
    PageHost host;
    host.Resize(0, 0, 200, 100);
    TouchScrollHelper pager;
    pager.Resize(0, 0, 200, 100);
    pager.enabled = true;
    pager.pageParam = 7;
    f.wm.AddWidget(&host);
    host.AddWidget(&pager);
    TestSupport::RecordingImage screen(400, 200);
    Graphics g(&screen);
    f.wm.MouseMove(100, 50);
    f.wm.MouseDown(100, 50, 1);
    // Dragging 60 right from page 0 would show page −1, so neighbourPage is −1 and only page 0 is
    // drawn, 60 to the right.
    f.wm.MouseMove(160, 50);
    EXPECT_EQ(pager.neighbourPage, -1);
    pager.DrawPages(&g, &host);
    EXPECT_EQ(host.pages, (std::vector<int>{0})) << "page -1 is never asked for";
    EXPECT_EQ(host.offsets, (std::vector<int>{60}));
    // Though past 40 pixels, a drag with no previous page still targets page 0.
    EXPECT_EQ(pager.TargetPage(), 0);

    // Dragging 50 left instead: the next page 1 is drawn first at −50 + 200 = 150, then page 0 at
    // −50.
    f.wm.MouseMove(50, 50);
    host.pages.clear();
    host.offsets.clear();
    pager.DrawPages(&g, &host);
    EXPECT_EQ(host.pages, (std::vector<int>{1, 0}));
    EXPECT_EQ(host.offsets, (std::vector<int>{-50 + 200, -50}));
    f.wm.MouseUp(50, 50, 1);

    // Jumps go around even without wrap; a page outside the range is ignored.
    pager.Settle();
    pager.SetPage(4);
    // ScrollPages goes from the last page round to page 0 even without wrap.
    pager.ScrollPages(1);
    EXPECT_EQ(pager.currentPage, 0);
    // Pages 5 and −1 lie outside the range and are ignored, so page 0 stays.
    pager.SetPage(5);
    pager.SetPage(-1);
    EXPECT_EQ(pager.currentPage, 0);
    // With no pages left, scrolling back three pages is called and nothing is checked after it.
    pager.SetPageCount(0);
    pager.ScrollPages(-3);
    host.RemoveAllWidgets(false, false);
}
