// Input routing of the widget manager, driven by scripted input against recording widgets: capture, hover,
// disabled targets, modal masks, popups, keys and the deferred overlays.
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include <climits>
#include <gtest/gtest.h>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// Two widgets side by side on a screen-sized backdrop that takes nothing itself.
struct Scene : ManagerFixture {
    // Parks the pointer at 400, 400, clear of left (x 0 to 100) and right (x 200 to 300), then
    // clears the log, so each test starts with nothing hovered and nothing recorded.
    Scene() {
        wm.AddWidget(&left);
        wm.AddWidget(&right);
        wm.MouseMove(400, 400);
        log.clear();
    }
    Log log;
    LogWidget left{log, "left", 0, 0, 100, 100};
    LogWidget right{log, "right", 200, 0, 100, 100};
};

} // namespace

TEST(WidgetManagerRouting, ScriptedPointerInput) {
    struct Step {
        const char* what;
        char op; // m move, d down, u up, x exit
        int x;
        int y;
        // Button code: per the step texts, 1 is the left button and -1 the right.
        int code;
        Log expected;
    };
    // The left press captures left: moves then arrive as Drag, the captured widget is never the
    // hover, and the capture lasts until no button is down, so the left release alone does not end
    // it.
    const Step script[] = {
        {"enter the left widget", 'm', 10, 20, 0, {"left:Enter()"}},
        {"left press", 'd', 10, 20, 1, {"left:Down(10,20,1)"}},
        {"drag over the right widget: the captured widget is no longer hovered",
         'm',
         210,
         30,
         0,
         {"left:Drag(210,30)", "left:Leave()"}},
        {"right press while left held goes to the captured widget",
         'd',
         210,
         30,
         -1,
         {"right:Enter()", "left:Down(210,30,-1)"}},
        {"left release keeps the capture", 'u', 210, 30, 1, {"left:Up(210,30,1)"}},
        {"still captured", 'm', 220, 30, 0, {"right:Leave()", "left:Drag(220,30)"}},
        {"right release ends the capture; the hover moves on",
         'u',
         220,
         30,
         -1,
         {"left:Up(220,30,-1)", "right:Enter()"}},
        {"a free move", 'm', 250, 50, 0, {}},
        {"the pointer leaves the window", 'x', 250, 50, 0, {"right:Leave()"}},
    };
    Scene s;
    for (const Step& step : script) {
        // SCOPED_TRACE names the failing step, and clearing the log leaves only that step's calls
        // to compare.
        SCOPED_TRACE(step.what);
        s.log.clear();
        switch (step.op) {
        case 'm':
            s.wm.MouseMove(step.x, step.y);
            break;
        case 'd':
            s.wm.MouseDown(step.x, step.y, step.code);
            break;
        case 'u':
            s.wm.MouseUp(step.x, step.y, step.code);
            break;
        default:
            s.wm.MouseExit(step.x, step.y);
            break;
        }
        EXPECT_EQ(s.log, step.expected);
    }
    EXPECT_EQ(s.wm.captureWidget, nullptr);
    EXPECT_EQ(s.wm.heldButtons, 0);
}

TEST(WidgetManagerRouting, ADisabledTargetGetsNothingAndIsNotCaptured) {
    Scene s;
    s.right.SetDisabled(true);
    s.wm.MouseMove(210, 10);
    s.wm.MouseDown(210, 10, 1);
    s.wm.MouseMove(220, 10);
    s.wm.MouseUp(220, 10, 1);
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(s.wm.captureWidget, nullptr);

    // Disabling a captured, hovered, focused widget drops every reference, with its pending release.
    s.wm.MouseMove(10, 10);
    s.left.wantsFocus = true;
    s.wm.MouseDown(10, 10, 1);
    s.log.clear();
    // Disabling left while it is hovered, captured and focused sends Leave, then an Up for the
    // held button 1 at the last pointer position, then LostFocus.
    s.left.SetDisabled(true);
    EXPECT_EQ(s.log, (Log{"left:Leave()", "left:Up(10,10,1)", "left:LostFocus()"}));
    EXPECT_EQ(s.wm.captureWidget, nullptr);
    EXPECT_EQ(s.wm.hoverWidget, nullptr);
    EXPECT_EQ(s.wm.focusWidget, nullptr);
    // The real release finds no capture and reaches nobody, so the log keeps its three entries.
    s.wm.MouseUp(10, 10, 1);
    EXPECT_EQ(s.log.size(), 3u);
}

TEST(WidgetManagerRouting, BehindTheBaseModalWidgetNothingTakesThePointerOrTheFocus) {
    Scene s;
    LogWidget dialog(s.log, "dialog", 50, 50, 100, 100);
    LogWidget button(s.log, "button", 10, 10, 20, 20);
    dialog.AddWidget(&button);
    s.wm.SetFocus(&s.right);
    s.wm.MouseMove(250, 50);
    s.log.clear();

    // The state is pushed before the dialog is added and made base modal; the pop below brings
    // back the focus saved here.
    s.wm.PushModalState(&dialog);
    s.wm.AddWidget(&dialog);
    s.wm.SetBaseModal(&dialog);
    EXPECT_EQ(s.log, (Log{"right:Leave()", "right:LostFocus()"}));
    s.log.clear();

    s.wm.MouseDown(250, 50, 1);
    s.wm.MouseUp(250, 50, 1);
    s.wm.MouseDown(10, 10, 1);
    s.wm.MouseUp(10, 10, 1);
    EXPECT_TRUE(s.log.empty()) << "presses behind the dialog find nothing";
    s.wm.SetFocus(&s.left);
    EXPECT_EQ(s.wm.focusWidget, &s.left) << "SetFocus itself is not masked";
    s.wm.SetFocus(nullptr);
    s.log.clear();

    // button sits at 10, 10 in a dialog at 50, 50, so 65, 65 is local 5, 5.
    s.wm.MouseMove(65, 65);
    s.wm.MouseDown(65, 65, 1);
    s.wm.MouseUp(65, 65, 1);
    EXPECT_EQ(s.log, (Log{"button:Enter()", "button:Down(5,5,1)", "button:Up(5,5,1)"}))
        << "the dialog's own children still take input";

    s.wm.PopModalState(&s.left);
    EXPECT_EQ(s.wm.baseModalWidget, &dialog) << "only the newest entry is popped";
    // The dialog leaves the tree first; popping its state then clears the base modal widget and
    // returns the focus to right.
    s.wm.RemoveWidget(&dialog);
    s.wm.PopModalState(&dialog);
    EXPECT_EQ(s.wm.baseModalWidget, nullptr);
    EXPECT_EQ(s.wm.focusWidget, &s.right) << "the saved focus comes back";
    s.log.clear();
    s.wm.MouseDown(250, 50, 1);
    EXPECT_EQ(s.log.back(), "right:Down(50,50,1)");
    s.wm.MouseUp(250, 50, 1);
    dialog.RemoveAllWidgets(false, false);
}

TEST(WidgetManagerRouting, APressOutsideThePopupAsksTheApplication) {
    struct Case {
        int answer;
        bool stays;
        bool pressReachesBelow;
    };
    // Per case: answer 1 keeps the popup and swallows the press, 2 closes it and swallows the
    // press, 0 closes it and lets the press through to left.
    for (const Case& c : {Case{1, true, false}, Case{2, false, false}, Case{0, false, true}}) {
        SCOPED_TRACE(c.answer);
        Scene s;
        LogWidget popup(s.log, "popup", 200, 200, 50, 50);
        s.wm.SetPopup(&popup, 1 | 2);
        EXPECT_TRUE(s.wm.HasWidget(&popup));
        s.app.popupAnswer = c.answer;
        s.wm.MouseDown(10, 10, 1);
        s.wm.MouseUp(10, 10, 1);
        EXPECT_EQ(s.app.popupEvents, 1);
        EXPECT_EQ(s.wm.popupWidget == &popup, c.stays);
        EXPECT_EQ(s.wm.HasWidget(&popup), c.stays);
        // Counts a Down on left at the press point, exactly once, only when the press went
        // through.
        EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "left:Down(10,10,1)") == 1, c.pressReachesBelow);
        // A press inside the popup never asks.
        if (c.stays) {
            // 210, 210 is inside the popup at 200, 200, hence local 10, 10.
            s.wm.MouseDown(210, 210, 1);
            s.wm.MouseUp(210, 210, 1);
            EXPECT_EQ(s.app.popupEvents, 1);
            EXPECT_EQ(s.log.back(), "popup:Up(10,10,1)");
        }
    }
}

TEST(WidgetManagerRouting, KeysGoToTheFocusExceptATabReleaseUnderCtrl) {
    Scene s;
    LogWidget fallback(s.log, "default", 0, 0, 0, 0);
    s.wm.defaultWidget = &fallback;
    s.wm.SetFocus(&s.left);
    s.log.clear();
    // Trace: with 17 held, the Tab press still reaches left but its release is swallowed; KeyChar
    // goes to defaultWidget, not to the focus; once 17 is released, the next Tab release reaches
    // left.
    s.wm.KeyDown(17);
    s.wm.KeyDown(9);
    s.wm.KeyChar(9);
    s.wm.KeyUp(9);
    s.wm.KeyUp(17);
    s.wm.KeyUp(9);
    s.wm.MouseWheel(-2);
    EXPECT_EQ(s.log, (Log{"left:KeyDown(17)", "left:KeyDown(9)", "default:KeyChar(9)", "left:KeyUp(17)",
                          "left:KeyUp(9)", "left:Wheel(-2)"}));

    // Tab moves the focus along the neighbours, Shift+Tab backwards.
    s.left.tabNext = &s.right;
    s.right.tabPrev = &s.left;
    s.wm.KeyDown(9);
    EXPECT_EQ(s.wm.focusWidget, &s.right);
    s.wm.KeyDown(16);
    s.wm.KeyDown(9);
    EXPECT_EQ(s.wm.focusWidget, &s.left);
}

TEST(WidgetManagerRouting, KeyCodesOutsideTheTableAreRoutedButNotRecorded) {
    Scene s;
    s.wm.SetFocus(&s.left);
    s.log.clear();
    // None of these codes lies in the key table, which ends at 254, yet each KeyDown still reaches
    // left: five calls.
    for (int key : {-1, 300, 255, INT_MAX, INT_MIN}) {
        s.wm.KeyDown(key);
        for (bool down : s.wm.keyDown)
            EXPECT_FALSE(down) << key;
    }
    EXPECT_EQ(s.log.size(), 5u);
}

TEST(WidgetManagerRouting, OverlaysAreDrawnByPriorityInTheOrderDeferred) {
    Scene s;
    TestSupport::RecordingImage screen(800, 600);
    s.wm.screenImage = &screen;
    LogWidget third(s.log, "third", 400, 0, 10, 10);
    s.wm.AddWidget(&third);
    // Overlays run after all widgets draw, lowest deferPriority first and, within one priority, in
    // deferral order: right at 1, then left and third at 5.
    s.left.deferPriority = 5;
    s.right.deferPriority = 1;
    third.deferPriority = 5;
    s.wm.MarkAllDirty();
    s.log.clear();
    EXPECT_TRUE(s.wm.DrawScreen());
    EXPECT_EQ(s.log, (Log{"left:Draw()", "right:Draw()", "third:Draw()", "right:Overlay(1)", "left:Overlay(5)",
                          "third:Overlay(5)"}));
    EXPECT_FALSE(s.wm.DrawScreen()) << "nothing dirty, nothing drawn";

    // A widget of a higher overlay priority draws after the overlays below its priority.
    s.log.clear();
    // Raising third's overlayPriority to 3 delays its Draw until the priority-1 overlays are done,
    // ahead of those at 5.
    third.overlayPriority = 3;
    s.wm.MarkAllDirty();
    s.wm.DrawScreen();
    EXPECT_EQ(s.log, (Log{"left:Draw()", "right:Draw()", "right:Overlay(1)", "third:Draw()", "left:Overlay(5)",
                          "third:Overlay(5)"}));
    s.log.clear();
    s.left.DeferOverlay(1);
    EXPECT_TRUE(s.wm.deferredOverlays.empty()) << "outside a frame nothing is deferred";
}

TEST(WidgetManagerRouting, OnlyDirtyTopLevelWidgetsAreDrawn) {
    Scene s;
    TestSupport::RecordingImage screen(800, 600);
    s.wm.screenImage = &screen;
    LogWidget child(s.log, "child", 5, 5, 10, 10);
    s.left.AddWidget(&child);
    s.wm.DrawScreen();
    s.log.clear();
    // The mark on child travels up to left and the manager, so UpdateFrame reports a redraw; right
    // stays clean and is not drawn.
    child.MarkDirty();
    EXPECT_TRUE(s.wm.UpdateFrame()) << "the marking reached the root";
    s.wm.DrawScreen();
    EXPECT_EQ(s.log, (Log{"left:Draw()", "child:Draw()"})) << "the dirty top-level widget is redrawn whole";
    s.left.RemoveAllWidgets(false, false);
}

TEST(WidgetManagerRouting, TouchesGoToTheWidgetTheyBeganOn) {
    Scene s;
    // Touch 3 began on left, so its events over right still go to left; after its phase-2 event
    // the next one for id 3 reaches nobody.
    s.wm.TouchEvent(0, 3, 10, 10);
    s.wm.TouchEvent(1, 3, 250, 20);
    s.wm.TouchEvent(2, 3, 250, 20);
    s.wm.TouchEvent(1, 3, 20, 20);
    EXPECT_EQ(s.log, (Log{"left:Touch(0,3,10,10)", "left:Touch(1,3,250,20)", "left:Touch(2,3,250,20)"}));
    s.log.clear();
    for (int id : {10, 11, -1, INT_MAX})
        s.wm.TouchEvent(0, id, 10, 10);
    EXPECT_TRUE(s.log.empty()) << "touch ids outside 0 to 9";
    EXPECT_EQ(s.wm.GetTouch(10), nullptr);
    EXPECT_FALSE(s.wm.IsTouchActive(10));
    EXPECT_FALSE(s.wm.IsDoubleTap(-1));
    s.wm.ClearTouchWidget(12);

    // A widget that leaves the tree gets a cancel and the touch's further phases go nowhere.
    s.wm.TouchEvent(0, 0, 210, 10);
    s.wm.RemoveWidget(&s.right);
    s.wm.TouchEvent(1, 0, 215, 10);
    EXPECT_EQ(s.log, (Log{"right:Touch(0,0,10,10)", "right:Touch(3,0,210,10)"}));
}
