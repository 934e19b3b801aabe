/*
 * Tests how LumoAppBase takes in, filters, queues and dispatches window events, driven through
 * AppHarness, which supplies the app, a recording screen of widget calls, a recording platform and
 * a controllable clock. Submit feeds an event in, and the return value says whether the event was
 * consumed. Some effects, such as hooks, modifier flags and refusals, happen at submission, while
 * Dispatch drains mEventQueue and produces the widget and platform calls. Each case builds a fresh
 * harness, so queue, focus, pause and mute state never carry from one case to the next; only the
 * settings registry is process-wide and is reset explicitly.
 */
#include "RecordingApp.h"
#include "app/LumoAppBase.h"
#include "base/Registry.h"
#include "widget/WidgetManager.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;
using Strings = std::vector<std::string>;

namespace {

// Reads mEventQueue in order without dispatching anything, so a case can check what survived
// submission; only each event's type is kept and its value is ignored.
std::vector<int> QueuedTypes(LumoAppBase& app) {
    std::vector<int> types;
    for (const AppEvent& event : app.mEventQueue)
        types.push_back(event.type);
    return types;
}

} // namespace

// Each case submits its pairs in order, then compares the types left in the queue with the
// expected list.
struct QueueCase {
    const char* name;
    std::vector<std::pair<int, int>> submitted; // type, value
    std::vector<int> queued;
};

TEST(LumoAppEvents, QueueCoalescesAndDropsByType) {
    // Traced example: in the close case, 11 and then 17 are queued, and every later submission,
    // including a second 17, is dropped, leaving {11, 17}. In the system-change case, a 20 or a
    // second 19 is dropped while a 19 is already waiting, even with an 11 between them. Types 23,
    // 40 and -1 are refused, while 22 is kept.
    const QueueCase cases[] = {
        {"two ticks in a row leave one", {{2, 100}, {2, 100}}, {2}},
        {"a tick after a pointer event is kept", {{2, 100}, {11, 0}, {2, 100}}, {2, 11, 2}},
        {"nothing follows a close request", {{11, 0}, {17, 0}, {2, 100}, {12, 65}, {17, 0}}, {11, 17}},
        {"one system change at a time", {{19, 0}, {11, 0}, {20, 0}, {19, 0}}, {19, 11}},
        {"unknown types are ignored", {{23, 0}, {40, 0}, {-1, 0}, {22, 0}}, {22}},
        {"focus and pointer-only types are queued", {{21, 0}, {22, 0}, {21, 1}}, {21, 22, 21}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        for (const auto& event : c.submitted)
            h.Submit(event.first, event.second);
        EXPECT_EQ(QueuedTypes(h.App()), c.queued);
    }
}

TEST(LumoAppEvents, NothingIsQueuedWhileInputIsBlocked) {
    AppHarness h;
    // With mInputBlocked set, both entry points refuse the event, Submit and a direct QueueEvent
    // alike, and the queue stays empty.
    h.App().mInputBlocked = true;
    for (int type : {2, 3, 11, 12, 17, 21})
        EXPECT_FALSE(h.Submit(type, 1));
    AppEvent event;
    event.type = 11;
    EXPECT_FALSE(h.App().QueueEvent(event));
    EXPECT_TRUE(h.App().mEventQueue.empty());
}

struct ConsumeCase {
    int type;
    int value;
    bool consumed;
};

TEST(LumoAppEvents, SubmitReportsWhatItConsumed) {
    // A consumed event is still queued, as the check at the end of each case shows, so the return
    // value reports consumption to the caller rather than dropping the event.
    const ConsumeCase cases[] = {
        {13, 13, true},   // Alt+Enter
        {13, 115, false}, // Alt+F4 stays for the system
        {13, 65, true},   {12, 65, false}, {17, 0, true}, {16, 97, false}, {0, 0, false}, {11, 0, false},
    };
    for (const ConsumeCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " value " + std::to_string(c.value));
        AppHarness h;
        // handled is seeded with 7 so the case can tell whether SubmitEvent wrote it: 0 when the
        // event was consumed, left untouched otherwise.
        int handled = 7;
        EXPECT_EQ(h.App().SubmitEvent(unsigned(c.type), c.value, 0, 0, &handled), c.consumed);
        EXPECT_EQ(handled, c.consumed ? 0 : 7);
        EXPECT_EQ(QueuedTypes(h.App()), std::vector<int>{c.type});
    }
}

TEST(LumoAppEvents, RawKeyHookSeesModifiersAndConsumesBeforeQueueing) {
    AppHarness h;
    // The raw-key hook is told to consume key 65, so that key should go no further than the hook.
    h.App().mRawKeysConsumed = {65};
    h.Submit(12, 17); // Ctrl down
    h.Submit(13, 18); // Alt down
    EXPECT_TRUE(h.App().mCtrlDown);
    EXPECT_TRUE(h.App().mAltDown);
    int handled = 5;
    // Consumption by the raw-key hook returns true and writes 0, and here the key is also kept out
    // of the queue, which afterwards holds only the Ctrl and Alt submissions.
    EXPECT_TRUE(h.App().SubmitEvent(12, 65, 0, 0, &handled));
    EXPECT_EQ(handled, 0);
    // The third field is 0 for Ctrl and 1 from Alt onward, including Alt's own call, so modifier
    // state is updated before the hook runs.
    EXPECT_EQ(h.App().mHooks, (Strings{"OnRawKeyDown(17,1,0)", "OnRawKeyDown(18,1,1)", "OnRawKeyDown(65,1,1)"}));
    EXPECT_EQ(QueuedTypes(h.App()), (std::vector<int>{12, 13}));

    // The flags follow key codes 16, 17 and 18: a 14 with 17 clears Ctrl, a 15 with 18 clears Alt,
    // and a 12 with 16 sets Shift.
    h.Submit(14, 17);
    h.Submit(15, 18);
    h.Submit(12, 16);
    EXPECT_FALSE(h.App().mCtrlDown);
    EXPECT_FALSE(h.App().mAltDown);
    EXPECT_TRUE(h.App().mShiftDown);
}

TEST(LumoAppEvents, CloseRequestShutsDownAndBlocksLaterEvents) {
    AppHarness h;
    // OnCloseEvent runs at submission and the call returns true, but shutdown waits until the
    // queue is dispatched.
    EXPECT_TRUE(h.Submit(17));
    EXPECT_EQ(h.App().mHooks, Strings{"OnCloseEvent"});
    EXPECT_FALSE(h.App().mShutdown);
    // This press comes after the close request, so the queue rule drops it and the screen records
    // no call.
    h.Submit(3, 0, 10, 10);
    h.Dispatch();
    EXPECT_TRUE(h.App().mCloseSeen);
    EXPECT_TRUE(h.App().mShutdown);
    EXPECT_TRUE(h.Screen().Calls().empty());
}

struct PointerCase {
    int type;
    std::string widgetCall;
    bool mouseDownNotice;
};

TEST(LumoAppEvents, PointerEventsReachTheWidgetsInGameCoordinates) {
    // The window shows the 800 by 600 game at twice its size, so window (300, 200) is game (150, 100).
    const PointerCase cases[] = {
        {3, "MouseDown(150,100,1)", true},
        {4, "MouseDown(150,100,-1)", true},
        {5, "MouseDown(150,100,3)", true},
        {6, "MouseDown(150,100,2)", true},
        {7, "MouseDown(150,100,-2)", true},
        {11, "", false},
        {22, "", false},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        AppHarness h;
        WidgetManager* wm = h.App().mWidgetManager;
        // The 800 by 600 game rectangle sits in a 1600 by 1200 display rectangle, which gives the
        // scale of two used below.
        wm->SetDisplayRects(Rect(0, 0, 800, 600), Rect(0, 0, 1600, 1200));
        h.Submit(c.type, 0, 300, 200);
        h.Dispatch();
        // Every pointer type first moves the widgets to the converted point; types 3 to 7 add a
        // MouseDown with their own button code, while 11 and 22 only move.
        Strings expected = {"MouseMove(150,100)"};
        if (!c.widgetCall.empty())
            expected.push_back(c.widgetCall);
        EXPECT_EQ(h.Screen().Calls(true), expected);
        // The raw fields keep the unscaled window position, 300 and 200, not the game position.
        EXPECT_EQ(wm->rawMouseX, 300);
        EXPECT_EQ(wm->rawMouseY, 200);
        EXPECT_EQ(Contains(h.Platform().CallsSinceClear(), "OnMouseDown"), c.mouseDownNotice);
    }
}

struct ReleaseCase {
    const char* name;
    std::vector<int> downs;
    int up;
    std::string widgetCall;
    bool allButtonsUp;
};

TEST(LumoAppEvents, ButtonReleaseTellsThePlatformOnlyWhenNoOtherButtonIsHeld) {
    const ReleaseCase cases[] = {
        {"left alone", {3}, 8, "MouseUp(5,5,1)", true},
        {"right alone", {4}, 9, "MouseUp(5,5,-1)", true},
        {"middle alone", {5}, 10, "MouseUp(5,5,3)", true},
        {"right while left held", {3, 4}, 9, "MouseUp(5,5,-1)", false},
        {"left while middle held", {5, 3}, 8, "MouseUp(5,5,1)", false},
        {"release without press", {}, 8, "", true},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        for (int down : c.downs)
            h.Submit(down, 0, 5, 5);
        h.Dispatch();
        // The presses' own calls are cleared so that only what the release causes is compared.
        h.Screen().Clear();
        h.Platform().ClearCalls();
        h.Submit(c.up, 0, 5, 5);
        h.Dispatch();
        // A release with no matching press reaches no widget, yet the platform still hears that
        // all buttons are up, because none is held.
        EXPECT_EQ(h.Screen().Calls(), c.widgetCall.empty() ? Strings{} : Strings{c.widgetCall});
        EXPECT_EQ(Contains(h.Platform().CallsSinceClear(), "OnAllButtonsUp"), c.allButtonsUp);
    }
}

TEST(LumoAppEvents, WheelArrivesInStepsAsASignedByte) {
    // The wheel value counts 120 per step, truncated toward zero and then stored as a signed byte:
    // 60 gives 0, and 24000 gives 200 steps, which wrap to 200 - 256 = -56.
    const std::pair<int, int> cases[] = {{-240, -2}, {120, 1}, {-120, -1}, {60, 0}, {360, 3}, {120 * 200, -56}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        AppHarness h;
        h.Submit(18, c.first);
        h.Dispatch();
        EXPECT_EQ(h.Screen().Calls(), Strings{"MouseWheel(" + std::to_string(c.second) + ")"});
    }
}

TEST(LumoAppEvents, KeysAndCharactersReachTheFocusWidget) {
    AppHarness h;
    h.Submit(12, 65);
    h.Submit(14, 65);
    h.Submit(15, 66);
    h.Submit(16, 0x1E9);
    h.Submit(16, 0x12345); // a character is a 16-bit code
    h.Dispatch();
    // 0x1E9 is 489, and 0x12345 keeps only its low 16 bits, 0x2345, which is 9029.
    EXPECT_EQ(h.Screen().Calls(), (Strings{"KeyDown(65)", "KeyUp(65)", "KeyUp(66)", "KeyChar(489)", "KeyChar(9029)"}));
}

TEST(LumoAppEvents, AltEnterSwitchesScreenModeAndClearsKeyStates) {
    AppHarness h;
    WidgetManager* wm = h.App().mWidgetManager;
    h.Submit(13, 18); // Alt, held
    h.Submit(12, 65); // a letter, held
    h.Dispatch();
    // These asserts make sure keys really are held, so the later checks that Alt+Enter clears them
    // mean something.
    ASSERT_TRUE(wm->keyDown[18]);
    ASSERT_TRUE(wm->keyDown[65]);
    h.Screen().Clear();

    // Alt is still held, so this is Alt+Enter: it recreates the window through the platform with
    // windowed false, clears every keyDown entry and resets mAltDown.
    h.Submit(13, 13);
    h.Dispatch();
    EXPECT_FALSE(h.App().mWindowed);
    ASSERT_FALSE(h.Platform().mCreations.empty());
    EXPECT_FALSE(h.Platform().mCreations.back().windowed);
    for (bool held : wm->keyDown)
        EXPECT_FALSE(held);
    EXPECT_FALSE(h.App().mAltDown);
    EXPECT_TRUE(h.Screen().Calls().empty()) << "Enter itself reaches no widget";

    // mAltDown was cleared by the first switch, yet this submission still toggles back, so the
    // switch depends on the submitted type and value, not on that flag.
    h.Submit(13, 13);
    h.Dispatch();
    EXPECT_TRUE(h.App().mWindowed);
    EXPECT_TRUE(h.Platform().mCreations.back().windowed);
}

// The mode Alt+Enter chose is in the settings file at once: a run that ends without its orderly save starts the
// next one in that mode.
TEST(LumoAppEvents, AltEnterWritesTheSettingsFile) {
    // The settings file of this case's home, not one a case before left loaded.
    RegistryResetForTesting();
    AppHarness h;
    // The settings key a game names.
    h.App().mRegKey = "Wexal\\Mervale";
    // The path is taken after mRegKey is set, since the settings file belongs to that key.
    const std::string file = RegistryGetPath();
    ASSERT_FALSE(file.empty());
    // The first press goes to full screen and must store 1; the second returns to the window and
    // must store 0.
    for (int screenMode : {1, 0}) {
        SCOPED_TRACE(screenMode == 1 ? "to full screen" : "back to the window");
        h.Submit(13, 13);
        h.Dispatch();
        // Resetting and reloading from the file makes the value read come from disk, not from the
        // registry already in memory.
        RegistryResetForTesting();
        RegistryLoad(file);
        int stored = -1;
        ASSERT_TRUE(h.App().RegistryReadInteger("ScreenMode", stored)) << "no settings file after Alt+Enter";
        EXPECT_EQ(stored, screenMode);
    }
}

TEST(LumoAppEvents, AltEnterIsAnOrdinaryKeyOnceOneModeFailed) {
    for (bool windowedOnly : {true, false}) {
        SCOPED_TRACE(windowedOnly ? "windowed only" : "full screen only");
        AppHarness h;
        h.App().mWindowedOnly = windowedOnly;
        h.App().mFullScreenOnly = !windowedOnly;
        // The creation count is taken before the key so that the check below can show no window
        // was recreated.
        const size_t creations = h.Platform().mCreations.size();
        h.Submit(13, 13);
        h.Dispatch();
        EXPECT_EQ(h.Platform().mCreations.size(), creations);
        EXPECT_EQ(h.Screen().Calls(), Strings{"KeyDown(13)"});
    }
}

TEST(LumoAppEvents, CtrlAltDTogglesTheDebugKeys) {
    AppHarness h;
    RecordingApp& app = h.App();
    // One D press is a down and an up of key 68 followed by a dispatch; the toggle only happens
    // while Ctrl and Alt are held.
    auto pressD = [&]() {
        h.Submit(12, 68);
        h.Submit(14, 68);
        h.Dispatch();
    };

    pressD();
    EXPECT_FALSE(app.mDebugKeysEnabled) << "D without Ctrl and Alt";

    // Ctrl and Alt are submitted as held and never released, so they also stay held for the later
    // D presses.
    h.Submit(12, 17);
    h.Submit(13, 18);
    h.Dispatch();
    pressD();
    EXPECT_TRUE(app.mDebugKeysEnabled);
    EXPECT_TRUE(Contains(app.mHooks, "DebugKeyDown(68)"));
    EXPECT_TRUE(Contains(h.Screen().Calls(), "KeyDown(68)")) << "the D goes on when the debug keys leave it";

    // With the debug keys on, a key they consume no longer reaches the widgets.
    app.mDebugKeysConsumed = {120};
    h.Screen().Clear();
    h.Submit(12, 120);
    h.Submit(12, 121);
    h.Dispatch();
    // 120 is consumed by the debug keys while 121 passes through, so only 121's KeyDown reaches
    // the screen.
    EXPECT_EQ(h.Screen().Calls(), Strings{"KeyDown(121)"});

    // Ctrl and Alt are still held, so this D turns the debug keys off again; after that, 120 is
    // neither offered to them nor blocked.
    pressD();
    EXPECT_FALSE(app.mDebugKeysEnabled);
    app.mHooks.clear();
    h.Screen().Clear();
    h.Submit(12, 120);
    h.Dispatch();
    EXPECT_FALSE(Contains(app.mHooks, "DebugKeyDown(120)"));
    EXPECT_EQ(h.Screen().Calls(), Strings{"KeyDown(120)"});
}

TEST(LumoAppEvents, WindowStateMinimisesRestoresAndGoesFullScreen) {
    AppHarness h;
    RecordingApp& app = h.App();
    // A type 0 with value 0 is not consumed, but it hides the window at submission; minimised and
    // inactive follow only on dispatch.
    EXPECT_FALSE(h.Submit(0, 0));
    EXPECT_TRUE(app.mWindowHidden);
    h.Dispatch();
    EXPECT_TRUE(app.mMinimized);
    EXPECT_FALSE(app.mActive);

    h.Submit(0, 1);
    h.Dispatch();
    EXPECT_FALSE(app.mWindowHidden);
    EXPECT_FALSE(app.mMinimized);
    EXPECT_TRUE(app.mActive);
    EXPECT_TRUE(app.mWindowed);

    // Value 2 leaves the window unminimised but clears mWindowed, that is, full screen.
    h.Submit(0, 2);
    h.Dispatch();
    EXPECT_FALSE(app.mMinimized);
    EXPECT_FALSE(app.mWindowed);

    // After Shutdown, a minimise event changes no state.
    app.Shutdown();
    h.Submit(0, 0);
    h.Dispatch();
    EXPECT_FALSE(app.mMinimized) << "no state change after the shut-down";
}

struct FocusCase {
    const char* name;
    std::vector<std::pair<int, int>> events; // type, value
    bool active;
    int muteCount;
    int autoMuteCount;
};

TEST(LumoAppEvents, FocusAndMinimisingKeepTheAutomaticMuteBalanced) {
    // Losing focus adds one to both counters and minimising adds two. Focus lost while already
    // minimised, or lost a second time, adds nothing more, and restoring or regaining focus
    // removes what was added. The two counters are equal in every case.
    const FocusCase cases[] = {
        {"focus lost", {{21, 0}}, false, 1, 1},
        {"focus lost and back", {{21, 0}, {21, 1}}, true, 0, 0},
        {"minimised", {{0, 0}}, false, 2, 2},
        {"minimised and restored", {{0, 0}, {0, 1}}, true, 0, 0},
        {"focus lost while minimised changes nothing more", {{0, 0}, {21, 0}}, false, 2, 2},
        {"minimised, focus lost, restored, focus back", {{0, 0}, {21, 0}, {0, 1}, {21, 1}}, true, 0, 0},
        {"focus lost twice", {{21, 0}, {21, 0}}, false, 1, 1},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        for (const auto& event : c.events) {
            h.Submit(event.first, event.second);
            h.Dispatch();
        }
        EXPECT_EQ(h.App().mActive, c.active);
        EXPECT_EQ(h.App().mMuteCount, c.muteCount);
        EXPECT_EQ(h.App().mAutoMuteCount, c.autoMuteCount);
    }
}

TEST(LumoAppEvents, LosingFocusReleasesHeldKeysAndButtons) {
    AppHarness h;
    RecordingApp& app = h.App();
    h.Submit(12, 65);
    h.Submit(3, 0, 10, 10);
    h.Dispatch();
    h.Screen().Clear();
    h.Platform().ClearCalls();
    app.mHooks.clear();

    h.Submit(21, 0);
    h.Dispatch();
    EXPECT_FALSE(app.mHasFocus);
    EXPECT_EQ(app.mHooks, Strings{"LostFocus"});
    // Order on focus loss: held keys are released first, then LostFocus, then the held left button
    // is released at its last position, and heldButtons drops to 0.
    EXPECT_EQ(h.Screen().Calls(), (Strings{"KeyUp(65)", "LostFocus()", "MouseUp(10,10,1)"}));
    EXPECT_TRUE(Contains(h.Platform().CallsSinceClear(), "OnAllButtonsUp"));
    EXPECT_EQ(app.mWidgetManager->heldButtons, 0);
    EXPECT_FALSE(app.mWidgetManager->keyDown[65]);

    app.mHooks.clear();
    h.Screen().Clear();
    h.Submit(21, 1);
    h.Dispatch();
    // Regaining focus calls GotFocus and then sends application event 5, which reaches both the
    // hooks and the widgets.
    EXPECT_EQ(app.mHooks, (Strings{"GotFocus", "AppEvent(5)"}));
    EXPECT_EQ(h.Screen().Calls(), (Strings{"GotFocus()", "AppMessage(5)"}));
}

TEST(LumoAppEvents, PlaybackDrainsTheQueueWithoutDispatchExceptClose) {
    AppHarness h;
    RecordingApp& app = h.App();
    app.mPlaying = true;
    // During playback, focus changes come from the recording, so a live focus loss is refused and
    // mHasFocus stays true.
    EXPECT_FALSE(h.Submit(21, 0)) << "the focus comes from the recording";
    EXPECT_TRUE(app.mHasFocus);
    h.Submit(3, 0, 5, 5);
    h.Submit(12, 70);
    h.Submit(18, 120);
    // The debug-key offer happens at submission, so it occurs even though playback later
    // dispatches nothing.
    EXPECT_TRUE(Contains(app.mHooks, "DebugKeyDown(70)")) << "playback offers every key press to the debug keys";
    h.Dispatch();
    // Playback empties the queue without any widget call; only the close request below still acts.
    EXPECT_TRUE(h.Screen().Calls(true).empty());
    EXPECT_TRUE(app.mEventQueue.empty());

    h.Submit(17);
    h.Dispatch();
    EXPECT_TRUE(app.mCloseSeen);
    EXPECT_TRUE(app.mShutdown);
    app.mPlaying = false;
}

TEST(LumoAppEvents, ProcessEventsOneAtATime) {
    AppHarness h;
    // ProcessEvents(true) handles one event and returns whether any remain: false on an empty
    // queue, true with one left, false after the last.
    EXPECT_FALSE(h.App().ProcessEvents(true)) << "empty queue";
    h.Submit(12, 65);
    h.Submit(12, 66);
    EXPECT_TRUE(h.App().ProcessEvents(true));
    EXPECT_EQ(h.Screen().Calls(), Strings{"KeyDown(65)"});
    EXPECT_FALSE(h.App().ProcessEvents(true));
    EXPECT_EQ(h.Screen().Calls(), (Strings{"KeyDown(65)", "KeyDown(66)"}));
}

TEST(LumoAppEvents, PressesEndAPauseAndMovesDoNot) {
    AppHarness h;
    RecordingApp& app = h.App();
    app.SetPaused(true);
    // A move leaves the pause in place; the press that follows ends it.
    h.Submit(11, 0, 5, 5);
    h.Dispatch();
    EXPECT_TRUE(app.mPaused);
    h.Submit(3, 0, 5, 5);
    h.Dispatch();
    EXPECT_FALSE(app.mPaused);

    app.SetPaused(true);
    // While inactive, a press still ends the pause, but nothing reaches the widgets.
    app.mInactive = true;
    h.Screen().Clear();
    h.Submit(4, 0, 5, 5);
    h.Dispatch();
    EXPECT_FALSE(app.mPaused);
    EXPECT_TRUE(h.Screen().Calls(true).empty()) << "nothing more while inactive";
}

TEST(LumoAppEvents, PointerEnteringAndLeavingTheWindowSetsTheCursor) {
    AppHarness h;
    RecordingApp& app = h.App();
    RecordingPlatform& platform = h.Platform();
    // The pointer starts outside; a type 11 event inside marks it in and sets cursor 0 with no
    // custom cursor.
    app.mMouseInWindow = false;
    h.Submit(11, 0, 40, 30);
    h.Dispatch();
    EXPECT_TRUE(app.mMouseInWindow);
    EXPECT_EQ(platform.CallsSinceClear(), (Strings{"SetCursor(0)", "DrawCustomCursor(null)"}));

    // The timer notices the pointer has gone and tells the widgets where it left.
    platform.ClearCalls();
    platform.mMouseFocus = false;
    platform.mMousePosition = Point(799, 10);
    // With mouse focus gone, the tick reads the platform position (799, 10), marks the pointer
    // out, passes 799 as the raw X and sets cursor -1.
    h.Submit(2, 100);
    h.Dispatch();
    EXPECT_FALSE(app.mMouseInWindow);
    EXPECT_FALSE(app.mWidgetManager->mouseInWindow);
    EXPECT_EQ(app.mWidgetManager->rawMouseX, 799);
    EXPECT_EQ(platform.CallsSinceClear(), (Strings{"SetCursor(-1)", "DrawCustomCursor(null)"}));

    platform.ClearCalls();
    platform.mMouseFocus = true;
    // The clock is moved on before this tick; with mouse focus back, the pointer is marked in
    // again and cursor 0 returns.
    h.Clock().Advance(100);
    h.Submit(2, 100);
    h.Dispatch();
    EXPECT_TRUE(app.mMouseInWindow);
    EXPECT_EQ(platform.CallsSinceClear(), (Strings{"SetCursor(0)", "DrawCustomCursor(null)"}));
}

TEST(LumoAppEvents, TimerTicksDoNothingBeforeTheLoopRunsOrWhileInactive) {
    for (bool inactive : {false, true}) {
        AppHarness h;
        RecordingApp& app = h.App();
        // The first pass has the main loop not running; the second has it running but inactive. In
        // both, the tick leaves the pointer flag and mLastInputTime unchanged.
        app.mMainLoopActive = inactive;
        app.mInactive = inactive;
        app.mMouseInWindow = true;
        h.Platform().mMouseFocus = false;
        h.Clock().Advance(5000);
        h.Submit(2, 100);
        h.Dispatch();
        EXPECT_TRUE(app.mMouseInWindow);
        EXPECT_EQ(app.mLastInputTime, 0u);
    }
}

struct LinkCase {
    const char* name;
    bool focus;
    uint32_t tickEveryMs;
    std::string outcome;
    uint32_t earliestMs; // the outcome never comes before this age of the request
};

TEST(LumoAppEvents, PendingLinkIsJudgedFromFocusAfterSustainedInput) {
    const LinkCase cases[] = {
        {"focus lost: the browser came up", false, 100, "URLOpenSucceeded(http://example.org/)", 8001},
        {"focus kept: it did not", true, 100, "URLOpenFailed(http://example.org/)", 12001},
        {"input gaps keep restarting the burst", false, 600, "", 0},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingApp& app = h.App();
        app.mHasFocus = c.focus;
        app.mLinkPending = true;
        app.mLinkAddress = "http://example.org/";
        // The request time is the harness clock now, so age counts from this point.
        app.mLinkTime = GetTicksMs();
        uint32_t age = 0;
        std::string outcome;
        // Ticks run for up to 20000 ms of age and stop at the first hook whose name starts with
        // URLOpen.
        while (age < 20000 && outcome.empty()) {
            h.Clock().Advance(c.tickEveryMs);
            age += c.tickEveryMs;
            h.Submit(2, 100);
            h.Dispatch();
            for (const std::string& hook : app.mHooks)
                if (hook.compare(0, 7, "URLOpen") == 0)
                    outcome = hook;
        }
        EXPECT_EQ(outcome, c.outcome);
        if (!c.outcome.empty()) {
            // With 100 ms ticks, the outcome must arrive at the first tick past the earliest age:
            // 8100 when focus was lost and 12100 when it was kept. With 600 ms gaps, no outcome
            // comes within 20000 ms.
            EXPECT_GE(age, c.earliestMs);
            EXPECT_LT(age, c.earliestMs + c.tickEveryMs);
            EXPECT_FALSE(app.mLinkPending);
        }
    }
}

TEST(LumoAppEvents, FocusLossWithAPendingLinkMeansItOpened) {
    AppHarness h;
    RecordingApp& app = h.App();
    app.mLinkPending = true;
    app.mLinkAddress = "https://example.org/help";
    // Losing focus with a link pending reports success at once, without waiting for sustained
    // input.
    h.Submit(21, 0);
    h.Dispatch();
    EXPECT_TRUE(Contains(app.mHooks, "URLOpenSucceeded(https://example.org/help)"));
    EXPECT_FALSE(app.mLinkPending);
}

TEST(LumoAppEvents, SystemChangeAndActivation) {
    AppHarness h;
    h.App().mWidgetManager->dirty = false;
    // Type 19 marks both the widget manager and the screen dirty; type 1 brings the platform's
    // activate notice.
    h.Submit(19);
    h.Submit(1);
    h.Dispatch();
    EXPECT_TRUE(h.App().mWidgetManager->dirty);
    EXPECT_TRUE(h.Screen().dirty);
    EXPECT_TRUE(Contains(h.Platform().CallsSinceClear(), "OnActivateEvent"));

    h.App().mWindowed = false;
    h.Platform().ClearCalls();
    h.Submit(1);
    h.Dispatch();
    // With mWindowed false, the same type 1 event brings no activate notice.
    EXPECT_FALSE(Contains(h.Platform().CallsSinceClear(), "OnActivateEvent")) << "only when windowed";
}

TEST(LumoAppEvents, ApplicationEventsPauseResumeAndReachTheWidgets) {
    struct Case {
        int type;
        int param1;
        bool pauseDuringAds;
        bool pausedBefore;
        bool pausedAfter;
    };
    const Case cases[] = {
        {1, 1, true, false, true},  {1, 0, true, false, false}, {1, 1, false, false, false},
        {2, 0, false, true, false}, {26, 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("event " + std::to_string(c.type));
        AppHarness h;
        h.App().mPauseDuringAds = c.pauseDuringAds;
        h.App().SetPaused(c.pausedBefore);
        AppEventData data;
        data.param1 = c.param1;
        // PostAppEvent is given no app, yet it acts on the harness's app and widgets.
        PostAppEvent(c.type, data);
        EXPECT_EQ(h.App().mPaused, c.pausedAfter);
        EXPECT_EQ(h.Screen().Calls(), Strings{"AppMessage(" + std::to_string(c.type) + ")"});
    }
}

TEST(LumoAppEvents, ConfirmKeysAndCloseRequests) {
    AppHarness h;
    // Enter and r in either case confirm, while x, 10 and 0 do not.
    const std::pair<int, bool> keys[] = {{13, true}, {'r', true}, {'R', true}, {'x', false}, {10, false}, {0, false}};
    for (const auto& key : keys)
        EXPECT_EQ(h.App().IsConfirmKey(key.first), key.second) << key.first;

    // CloseRequest(false) leaves the app running, and only CloseRequest(true) shuts it down.
    h.App().CloseRequest(false);
    EXPECT_FALSE(h.App().mShutdown);
    h.App().CloseRequest(true);
    EXPECT_TRUE(h.App().mShutdown);
}
