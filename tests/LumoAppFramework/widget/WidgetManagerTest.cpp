/*
 * Checks the widget manager of a real LumoAppBase built inside a test environment, using recording
 * widgets that log each call they receive as a string. The tests cover the bounds of the held-key
 * table, what losing and regaining the application focus releases and keeps, that the focus is
 * dropped when a widget leaves the tree, and how the modal stack pops. Each test adds its widgets
 * and removes them again before they go out of scope.
 */
#include "widget/WidgetManager.h"
#include "RecordingWidget.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include <climits>
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;
using Strings = std::vector<std::string>;

namespace {

// env is declared before app, so it is built first and outlives it; wm binds to the app's manager
// once app exists.
struct StandInFixture {
    TestEnvironment env;
    LumoAppBase app;
    WidgetManager& wm = *app.mWidgetManager;
};

} // namespace

TEST(WidgetManagerStandIn, KeyTableHoldsOnlyCodesUpTo254) {
    StandInFixture f;
    RecordingWidget focus(0, 0, 10, 10);
    f.wm.AddWidget(&focus);
    f.wm.SetFocus(&focus);
    focus.Clear();
    for (int key : {INT_MIN, -1, 0, 16, 254, 255, 300}) {
        SCOPED_TRACE(key);
        f.wm.KeyDown(key);
        // Only codes 0 to 254 fit the table; every other code must leave all entries clear.
        const bool stored = key >= 0 && key <= 254;
        if (stored) {
            EXPECT_TRUE(f.wm.keyDown[key]);
        }
        int held = 0;
        for (bool down : f.wm.keyDown)
            held += down ? 1 : 0;
        f.wm.KeyUp(key);
        for (bool down : f.wm.keyDown)
            EXPECT_FALSE(down);
        EXPECT_EQ(held, stored ? 1 : 0);
    }
    // Every key still reaches the focus widget.
    EXPECT_EQ(focus.Calls().size(), 14u);
    f.wm.RemoveWidget(&focus);
}

TEST(WidgetManagerStandIn, LosingTheAppFocusReleasesHeldKeysOnce) {
    StandInFixture f;
    RecordingWidget focus(0, 0, 10, 10);
    f.wm.AddWidget(&focus);
    f.wm.SetFocus(&focus);
    f.wm.KeyDown(65);
    f.wm.KeyDown(17);
    f.wm.MouseDown(1, 1, 1);
    focus.Clear();

    f.wm.AppLostFocus();
    // Held keys are released in ascending code order, 17 before 65, ahead of LostFocus; the held
    // mouse button is cleared as well.
    EXPECT_EQ(focus.Calls(), (Strings{"KeyUp(17)", "KeyUp(65)", "LostFocus()"}));
    EXPECT_EQ(f.wm.buttonState, 0);
    EXPECT_FALSE(f.wm.appHasFocus);
    f.wm.AppLostFocus();
    EXPECT_EQ(focus.Calls().size(), 3u);

    f.wm.AppGotFocus();
    EXPECT_EQ(focus.Calls().back(), "GotFocus()");
    EXPECT_EQ(f.wm.focusWidget, &focus) << "the focus stays set while the application is away";
    f.wm.RemoveWidget(&focus);
}

TEST(WidgetManagerStandIn, FocusNeverStaysOnAWidgetThatLeftTheTree) {
    StandInFixture f;
    RecordingWidget panel(0, 0, 100, 100);
    RecordingWidget field(10, 10, 20, 20);
    panel.AddWidget(&field);
    // field's panel is not in the manager yet, so the call is ignored.
    f.wm.SetFocus(&field);
    EXPECT_EQ(f.wm.focusWidget, nullptr) << "not in this manager yet";

    f.wm.AddWidget(&panel);
    f.wm.SetFocus(&field);
    EXPECT_EQ(f.wm.focusWidget, &field);
    f.wm.RemoveWidget(&panel);
    EXPECT_EQ(f.wm.focusWidget, nullptr);
    EXPECT_EQ(field.manager, nullptr);
}

TEST(WidgetManagerStandIn, ModalStatesPopInOrderAndSkipRemovedWidgets) {
    StandInFixture f;
    RecordingWidget screen(0, 0, 800, 600);
    RecordingWidget first(0, 0, 10, 10);
    RecordingWidget second(0, 0, 10, 10);
    f.wm.AddWidget(&screen);
    f.wm.SetFocus(&screen);
    for (Widget* modal : {&first, &second}) {
        f.wm.PushModalState(modal);
        f.wm.AddWidget(modal);
        f.wm.SetBaseModal(modal);
    }

    f.wm.PopModalState(&first);
    EXPECT_EQ(f.wm.modalStack.size(), 2u) << "only the newest state may be popped";

    // The first modal widget leaves the tree; popping the second also pops the state it saved.
    f.wm.RemoveWidget(&first);
    // The focus saved by the first push, screen, comes back with it.
    f.wm.PopModalState(&second);
    EXPECT_TRUE(f.wm.modalStack.empty());
    EXPECT_EQ(f.wm.baseModalWidget, nullptr);
    EXPECT_EQ(f.wm.focusWidget, &screen);
    f.wm.RemoveWidget(&second);
    f.wm.RemoveWidget(&screen);
}
