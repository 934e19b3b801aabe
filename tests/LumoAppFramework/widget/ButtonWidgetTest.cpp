// The push button: presses, clicks, repeats, the hover fade, touches, and the image-less look.
#include "widget/ButtonWidget.h"
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "graphics/Graphics.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// A 50x20 button at (10, 10), registered with the manager, so points like (20, 20) fall on it and
// (200, 200) fall off it.
struct ButtonScene : ManagerFixture {
    ButtonScene() {
        button.Resize(10, 10, 50, 20);
        wm.AddWidget(&button);
    }
    // The pointer moves to the press point first so the button is hovered before the press. The
    // release may land elsewhere, which allows tests of drag-off releases.
    void Click(int px, int py, int releaseX, int releaseY, int code = 1) {
        wm.MouseMove(px, py);
        wm.MouseDown(px, py, code);
        wm.MouseMove(releaseX, releaseY);
        wm.MouseUp(releaseX, releaseY, code);
    }
    ButtonLog listener;
    // The listener is declared before the button, so it already exists when the button is
    // constructed with a pointer to it.
    ButtonWidget button{7, &listener};
};

} // namespace

TEST(ButtonWidget, ClicksNeedTheReleaseOverTheButtonAndTheApplicationFocus) {
    ButtonScene s;
    s.Click(20, 20, 200, 200);
    EXPECT_EQ(s.listener.Count("Press(7,1)"), 1);
    EXPECT_EQ(s.listener.Count("Click(7)"), 0) << "released outside";

    s.listener.calls.clear();
    // The first click was released off the button, so this press logs a fresh HoverEnter first.
    s.Click(20, 20, 25, 20);
    EXPECT_EQ(s.listener.calls, (Log{"HoverEnter(7)", "Press(7,1)", "Click(7)"}));

    s.listener.calls.clear();
    s.wm.AppLostFocus();
    s.Click(20, 20, 25, 20);
    EXPECT_EQ(s.listener.calls, (Log{"Press(7,1)"})) << "no click while the window lacks the focus";
    s.wm.AppGotFocus();

    s.listener.calls.clear();
    // The code passed to MouseDown is reported as the press's second value, so 2 shows up as
    // Press(7,2).
    s.wm.MouseDown(20, 20, 2);
    EXPECT_EQ(s.listener.calls, (Log{"Press(7,2)"})) << "a double click reports its count";
    s.wm.MouseUp(20, 20, 2);
}

TEST(ButtonWidget, LeftButtonOnlyIgnoresOtherButtons) {
    ButtonScene s;
    // With leftButtonOnly, a press with code -1 neither sets isDown nor reaches the listener.
    s.button.leftButtonOnly = true;
    s.button.pressSound = 3;
    s.wm.MouseMove(20, 20);
    s.listener.calls.clear();
    s.wm.MouseDown(20, 20, -1);
    EXPECT_FALSE(s.button.isDown);
    s.wm.MouseUp(20, 20, -1);
    EXPECT_TRUE(s.listener.calls.empty());
}

TEST(ButtonWidget, RepeatsWhileHeldAndPausesOffTheButton) {
    ButtonScene s;
    s.button.repeatDelay = 30;
    s.button.repeatInterval = 5;
    s.wm.MouseMove(20, 20);
    s.wm.MouseDown(20, 20, 1);
    std::vector<int> repeats;
    int held = 0;
    // A repeat shows up in the log as another Press(7,1), recorded with the update that produced
    // it.
    for (int update = 1; update <= 60; ++update) {
        if (update == 32)
            s.wm.MouseMove(200, 200);
        if (update == 42)
            s.wm.MouseMove(20, 20);
        s.listener.calls.clear();
        s.wm.UpdateFrame();
        held += s.listener.Count("Held(7)");
        if (s.listener.Count("Press(7,1)"))
            repeats.push_back(update);
    }
    // The 30th update repeats; off the button from update 32 to 41 nothing runs; the countdown goes on from 4.
    EXPECT_EQ(repeats, (std::vector<int>{30, 35 + 10, 50 + 0, 55, 60}));
    // Held fires once on every update spent on the button: 60 updates minus the ten from 32 to 41
    // gives 50.
    EXPECT_EQ(held, 50);
    // The five repeats counted at 30, 45, 50, 55 and 60.
    EXPECT_EQ(s.button.repeatCount, 5);
    s.wm.MouseUp(20, 20, 1);
}

TEST(ButtonWidget, HoverFadesInAndOut) {
    ButtonScene s;
    TestSupport::RecordingImage normal(50, 20);
    TestSupport::RecordingImage over(50, 20);
    s.button.buttonImage = &normal;
    s.button.overImage = &over;
    s.button.fadeInSpeed = 0.25;
    TestSupport::RecordingImage screen(800, 600);
    Graphics g(&screen);

    s.wm.MouseMove(20, 20);
    // At 0.25 per update, the fade reaches 1.0 on the fourth update and stays clamped there on the
    // fifth.
    const double expected[] = {0.25, 0.5, 0.75, 1.0, 1.0};
    for (double fade : expected) {
        s.wm.UpdateFrame();
        EXPECT_DOUBLE_EQ(s.button.fade, fade);
    }
    s.button.Draw(&g);
    ASSERT_EQ(screen.Count("DrawImage"), 1);
    EXPECT_EQ(screen.Last("DrawImage").source, &over) << "faded in: only the over face";

    s.wm.MouseMove(300, 300);
    EXPECT_EQ(s.button.fade, 0) << "without a fade-out speed leaving is instant";
    screen.Clear();
    s.button.Draw(&g);
    EXPECT_EQ(screen.Last("DrawImage").source, &normal);

    s.button.fadeOutSpeed = 0.25;
    s.wm.MouseMove(20, 20);
    // Four updates bring the fade back to 1.0 before the pointer leaves, so the fade-out starts
    // from full.
    for (int i = 0; i < 4; ++i)
        s.wm.UpdateFrame();
    s.wm.MouseMove(300, 300);
    std::vector<double> out;
    for (int i = 0; i < 4; ++i) {
        s.wm.UpdateFrame();
        out.push_back(s.button.fade);
    }
    EXPECT_EQ(out, (std::vector<double>{0.75, 0.5, 0.25, 0.0}));

    // Half-way, the over face is drawn over the normal one with half alpha.
    s.button.fade = 0.5;
    // With crossFade at fade 0.5, both faces are drawn at alpha 127, which is half of 255 with the
    // fraction dropped.
    s.button.crossFade = true;
    screen.Clear();
    s.button.Draw(&g);
    const auto draws = screen.Calls("DrawImage");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].source, &normal);
    EXPECT_EQ(draws[0].color.alpha, 127);
    EXPECT_EQ(draws[1].source, &over);
    EXPECT_EQ(draws[1].color.alpha, 127);
}

TEST(ButtonWidget, CelsComeFromTheButtonImage) {
    ButtonScene s;
    TestSupport::RecordingImage strip(200, 20);
    TestSupport::RecordingImage other(50, 20);
    TestSupport::RecordingImage screen(800, 600);
    Graphics g(&screen);
    s.button.buttonImage = &strip;
    s.button.overImage = &other;
    s.button.normalRect = Rect(0, 0, 50, 20);
    s.button.overRect = Rect(50, 0, 50, 20);
    s.button.downRect = Rect(100, 0, 50, 20);
    // Draw is called with an untranslated Graphics, so the recorded x is imageOffsetX alone, not
    // the button's x of 10.
    s.button.imageOffsetX = 2;
    const struct {
        bool over;
        bool down;
        Rect cel;
        int x;
    } cases[] = {{false, false, Rect(0, 0, 50, 20), 2},
                 {true, false, Rect(50, 0, 50, 20), 2},
                 {true, true, Rect(100, 0, 50, 20), 2}};
    for (const auto& c : cases) {
        s.button.isOver = c.over;
        s.button.isDown = c.down;
        screen.Clear();
        s.button.Draw(&g);
        ASSERT_EQ(screen.Count("DrawImage"), 1);
        const auto call = screen.Last("DrawImage");
        EXPECT_EQ(call.source, &strip) << "a cel is cut from the button image even when another is given";
        EXPECT_EQ(call.src, c.cel);
        EXPECT_EQ(call.x, c.x);
    }
}

TEST(ButtonWidget, ASecondTouchDoesNotPressAgain) {
    ButtonScene s;
    // Two touches start: one at (20, 20) and a second at (25, 20). Only the first presses the
    // button.
    s.wm.TouchEvent(0, 0, 20, 20);
    s.wm.TouchEvent(0, 1, 25, 20);
    EXPECT_EQ(s.listener.calls, (Log{"HoverEnter(7)", "Press(7,1)"}));
    // The button's right edge is at 60. A touch 29 pixels past it still counts as over; one 30
    // pixels past does not.
    s.wm.TouchEvent(1, 0, 10 + 50 + 29, 20);
    EXPECT_TRUE(s.button.isOver) << "within the touch margin";
    s.wm.TouchEvent(1, 0, 10 + 50 + 30, 20);
    EXPECT_FALSE(s.button.isOver);
    s.wm.TouchEvent(1, 0, 20, 20);
    // Ending the first touch back on the button clicks and leaves the hover. Ending the second
    // touch afterwards adds nothing.
    s.wm.TouchEvent(2, 0, 20, 20);
    EXPECT_EQ(s.listener.calls, (Log{"HoverEnter(7)", "Press(7,1)", "Click(7)", "HoverLeave(7)"}));
    s.wm.TouchEvent(2, 1, 25, 20);
    EXPECT_EQ(s.listener.calls.size(), 4u);
}

TEST(ButtonWidget, ImagelessButtonDrawsItsBevel) {
    TestSupport::RecordingImage screen(800, 600);
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 40, 20);
    const int W = 40;
    const int H = 20;
    // Up: the face fill, light top and left edges, dark bottom and right edges, then an inner
    // shadow one pixel in from the bottom and right.
    const Rect up[] = {Rect(0, 0, W, H),     Rect(0, 0, W - 1, 1),     Rect(0, 0, 1, H - 1),    Rect(0, H - 1, W, 1),
                       Rect(W - 1, 0, 1, H), Rect(1, H - 2, W - 2, 1), Rect(W - 2, 1, 1, H - 2)};
    // Down: light and dark swap sides, and the inner shadow moves to the top and left, inset by
    // one pixel.
    const Rect down[] = {Rect(0, 0, W, H),     Rect(0, 0, W - 1, 1), Rect(0, 0, 1, H - 1), Rect(0, H - 1, W, 1),
                         Rect(W - 1, 0, 1, H), Rect(1, 1, W - 3, 1), Rect(1, 1, 1, H - 3)};
    const Color light(255, 255, 255), dark(0, 0, 0), shadow(132, 132, 132), face(212, 212, 212);
    const Color upColors[] = {face, light, light, dark, dark, shadow, shadow};
    const Color downColors[] = {face, dark, dark, light, light, shadow, shadow};
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed);
        button.isDown = button.isOver = pressed;
        screen.Clear();
        Graphics g(&screen);
        button.Draw(&g);
        const auto fills = screen.Calls("FillRect");
        ASSERT_EQ(fills.size(), 7u);
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(fills[i].rect, pressed ? down[i] : up[i]) << i;
            EXPECT_EQ(fills[i].color, pressed ? downColors[i] : upColors[i]) << i;
        }
        // Every recorded call is one of the seven fills.
        EXPECT_EQ(screen.mCalls.size(), 7u) << "no text without a label";
    }
    // With a label in a font: centred, one pixel lower right while down.
    TestSupport::FixedWidthFont font(10, 12, 16);
    button.SetFont(&font);
    button.label = "OK";
    button.isDown = button.isOver = false;
    screen.Clear();
    Graphics g(&screen);
    button.Draw(&g);
    // The draw is read from the font the button holds, not from the local font object.
    auto* copy = static_cast<TestSupport::FixedWidthFont*>(button.font);
    ASSERT_EQ(copy->mDraws.size(), 1u);
    EXPECT_EQ(copy->mDraws[0].x, 10);
    EXPECT_EQ(copy->mDraws[0].y, (20 + 12 + (12 / -6) - 1) / 2);
}
