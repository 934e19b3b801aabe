/*
 * Exercises the application's dialog handling through AppHarness and RecordingApp: creating,
 * placing, replacing and killing dialogs by id, mapping button presses to hook calls, nesting
 * modal dialogs, waiting for a result while events are pumped, and showing alerts through the
 * recording platform. Every test builds its own harness, and the table-driven tests rebuild it for
 * each row, so no state carries between cases. WatchedDialog reports its destruction through a
 * flag. That lets a test tell a dialog that has only left the manager from one that has actually
 * been freed, because freeing waits until FlushDeletedWidgets.
 */
#include "RecordingApp.h"
#include "app/LumoAppBase.h"
#include "widget/Dialog.h"
#include "widget/WidgetManager.h"
#include <gtest/gtest.h>
#include <thread>

using namespace Lumo;
using namespace TestSupport;
using Strings = std::vector<std::string>;

namespace {

// A dialog that tells the test when it is freed.
class WatchedDialog : public Dialog {
public:
    // The flag is only pointed to, not owned, so it must outlive the dialog.
    WatchedDialog(int dialogId, bool isModal, bool* freed)
        : Dialog(nullptr, nullptr, dialogId, isModal, UniString("Header"), UniString("Lines"), UniString(), 2),
          mFreed(freed) {}
    // Setting the flag here is the test's only sign that the deferred delete really ran.
    ~WatchedDialog() override { *mFreed = true; }

private:
    bool* mFreed;
};

} // namespace

TEST(LumoAppDialogs, UnsizedDialogIsCentredAtHalfTheWidth) {
    struct Case {
        int width, height;
        Rect expected;
    };
    // The rows fit width/2 for the width, (width - width/2)/2 for x and height/5 for y, with
    // integer truncation. For example, 800x600 gives 400, 200 and 120, and 801x601 still gives
    // 400, 200 and 120, so odd sizes round down. The height column is 0 because the height is
    // checked against GetPreferredHeight at that width.
    const Case cases[] = {
        {800, 600, Rect(200, 120, 400, 0)},
        {640, 480, Rect(160, 96, 320, 0)},
        {801, 601, Rect(200, 120, 400, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A fresh harness per row gives each screen size its own application.
        AppHarness h(c.width, c.height);
        Dialog* dialog = h.App().DoDialog(3, false, UniString("Head"), UniString("Text"), UniString(), 2);
        EXPECT_EQ(dialog->x, c.expected.x);
        EXPECT_EQ(dialog->y, c.expected.y);
        EXPECT_EQ(dialog->width, c.expected.width);
        EXPECT_EQ(dialog->height, dialog->GetPreferredHeight(c.expected.width));
        // DoDialog both creates and registers the dialog: it is found by its id and is in the
        // widget manager.
        EXPECT_EQ(h.App().GetDialog(3), dialog);
        EXPECT_TRUE(h.App().mWidgetManager->HasWidget(dialog));
    }
}

TEST(LumoAppDialogs, SizedDialogKeepsItsPlace) {
    AppHarness h;
    // NewDialog only builds the dialog. Sizing it before AddDialog checks that AddDialog keeps an
    // explicit rectangle rather than centring it.
    Dialog* dialog = h.App().NewDialog(4, false, UniString(), UniString(), UniString(), 0);
    dialog->Resize(10, 20, 300, 100);
    h.App().AddDialog(dialog);
    EXPECT_EQ(dialog->GetRect().x, 10);
    EXPECT_EQ(dialog->GetRect().width, 300);
    EXPECT_EQ(h.App().GetDialog(4), dialog);
}

TEST(LumoAppDialogs, ButtonsAreReportedAsDialogIdPlus2000Or3000) {
    struct Case {
        int button;
        Strings reported;
    };
    // For dialog id 5, button 1000 reports 5 + 2000 = 2005 and button 1001 reports 5 + 3000 =
    // 3005, on both press and click. Button 1002 closes the dialog but reports nothing. Buttons
    // 999 and 1003 lie outside the closing range and leave the result at kNoResult.
    const Case cases[] = {
        {1000, {"OnPress(2005)", "OnClick(2005)"}},
        {1001, {"OnPress(3005)", "OnClick(3005)"}},
        {1002, {}}, // reaches the listener but is not one of the two reported buttons
        {999, {}},
        {1003, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        AppHarness h;
        Dialog* dialog = h.App().DoDialog(5, false, UniString("Question"), UniString(), UniString(), 2);
        dialog->OnPress(c.button);
        dialog->OnClick(c.button);
        EXPECT_EQ(h.App().mHooks, c.reported);
        // Only buttons 1000 to 1002 set the dialog's result.
        const bool closes = c.button >= 1000 && c.button <= 1002;
        EXPECT_EQ(dialog->result, closes ? c.button : Dialog::kNoResult);
    }
}

TEST(LumoAppDialogs, ListenerSideMapsLikeTheApplication) {
    AppHarness h;
    // Calling the DialogListener side directly, with no dialog at all, must map ids the same way:
    // dialog 7 with button 1001 gives 3007, and with button 1000 gives 2007.
    DialogListener& listener = h.App();
    listener.OnDialogPress(7, 1001);
    listener.OnDialogClick(7, 1000);
    EXPECT_EQ(h.App().mHooks, (Strings{"OnPress(3007)", "OnClick(2007)"}));
}

TEST(LumoAppDialogs, ReplacingADialogRemovesTheOldOneAndFreesItLater) {
    // The flags outlive the application, which frees the remaining dialog when it goes.
    bool oldFreed = false;
    bool newFreed = false;
    AppHarness h;
    RecordingApp& app = h.App();
    // Both dialogs share id 9, so the second AddDialog replaces the first instead of adding a
    // second entry.
    auto* older = new WatchedDialog(9, false, &oldFreed);
    app.AddDialog(older);
    auto* newer = new WatchedDialog(9, false, &newFreed);
    app.AddDialog(newer);

    EXPECT_EQ(app.GetDialog(9), newer);
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_EQ(app.mDialogList, std::list<Dialog*>{newer});
    // The replaced dialog leaves the manager and mDialogList at once, even though it is still
    // allocated.
    EXPECT_FALSE(app.mWidgetManager->HasWidget(older));
    EXPECT_FALSE(oldFreed) << "freed only at the next safe point";
    // FlushDeletedWidgets is the point where deferred deletes run.
    app.FlushDeletedWidgets();
    EXPECT_TRUE(oldFreed);
    EXPECT_FALSE(newFreed);
}

TEST(LumoAppDialogs, AddingADialogThatIsWaitingForItsDeleteKeepsItAlive) {
    // Added again while open, or added again after a kill before the loop came round to deleting it: either
    // way the dialog is open afterwards and must not be freed under the application.
    for (bool killedFirst : {false, true}) {
        SCOPED_TRACE(killedFirst);
        bool freed = false;
        AppHarness h;
        RecordingApp& app = h.App();
        auto* dialog = new WatchedDialog(9, true, &freed);
        app.AddDialog(dialog);
        // The kill puts the dialog in line for deletion. The second AddDialog must take it back
        // out, or the flush below would free a dialog that is still open.
        if (killedFirst)
            app.KillDialog(9);
        app.AddDialog(dialog);
        app.FlushDeletedWidgets();
        EXPECT_FALSE(freed);
        EXPECT_EQ(app.GetDialog(9), dialog);
        EXPECT_EQ(app.mDialogList, std::list<Dialog*>{dialog});
        EXPECT_TRUE(app.mWidgetManager->HasWidget(dialog));
        // Because the dialog is modal, adding it again also makes it the manager's base modal
        // widget again.
        EXPECT_EQ(app.mWidgetManager->baseModalWidget, dialog);
    }
}

TEST(LumoAppDialogs, KillDialogByItsFlags) {
    struct Case {
        bool removeWidget;
        bool deleteDialog;
        bool stillInManager;
        bool freed;
    };
    // Columns are: remove from the manager, delete, still in the manager afterwards, and freed
    // after the flush. Asking for a delete also takes the dialog out of the manager, so only the
    // row with both flags false leaves it there.
    const Case cases[] = {
        {true, true, false, true},
        {true, false, false, false},
        {false, true, false, true},
        {false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.removeWidget) + std::to_string(c.deleteDialog));
        bool freed = false;
        AppHarness h;
        RecordingApp& app = h.App();
        auto* dialog = new WatchedDialog(2, false, &freed);
        app.AddDialog(dialog);
        // A result of -1 is set so the test can see KillDialog turn it into 0.
        dialog->result = -1;
        EXPECT_TRUE(app.KillDialog(2, c.removeWidget, c.deleteDialog));
        EXPECT_EQ(app.GetDialog(2), nullptr);
        EXPECT_TRUE(app.mDialogList.empty());
        EXPECT_EQ(app.mWidgetManager->HasWidget(dialog), c.stillInManager);
        EXPECT_EQ(dialog->result, 0) << "a result of -1 becomes 0";
        app.FlushDeletedWidgets();
        EXPECT_EQ(freed, c.freed);
        // Rows that did not free the dialog leave it with the test, which detaches it from the
        // manager and deletes it so nothing points at freed memory.
        if (!c.freed) {
            app.mWidgetManager->RemoveWidget(dialog);
            delete dialog;
        }
    }
}

TEST(LumoAppDialogs, UnknownIdsAreNotFound) {
    AppHarness h;
    // With an unknown id, KillDialog returns false and the count stays at zero.
    EXPECT_FALSE(h.App().KillDialog(42));
    EXPECT_EQ(h.App().GetDialog(42), nullptr);
    EXPECT_EQ(h.App().GetDialogCount(), 0);
}

TEST(LumoAppDialogs, ModalDialogsNestAndRestoreFocus) {
    AppHarness h;
    RecordingApp& app = h.App();
    WidgetManager* wm = app.mWidgetManager;

    Dialog* first = app.DoDialog(1, true, UniString("A"), UniString(), UniString(), 2);
    auto* field = new RecordingWidget(10, 10, 50, 20);
    Dialog* second = app.NewDialog(2, true, UniString("B"), UniString(), UniString(), 2);
    // The test keeps ownership of the field and deletes it by hand at the end, after the dialog
    // has been flushed.
    second->AddWidget(field);
    second->focusWidget = field;
    app.AddDialog(second);

    // Each modal dialog opened fires one ModalOpen hook. The second dialog becomes the base modal
    // widget, and the manager's focus moves to the focus widget that dialog brought with it.
    EXPECT_EQ(app.mHooks, (Strings{"ModalOpen", "ModalOpen"}));
    EXPECT_EQ(wm->baseModalWidget, second);
    EXPECT_EQ(wm->focusWidget, field);
    EXPECT_EQ(wm->modalStack.size(), 2u);

    app.mHooks.clear();
    // Closing the top modal dialog pops it from the stack, fires ModalClose, and makes the dialog
    // below it the base again.
    app.KillDialog(2);
    EXPECT_EQ(app.mHooks, Strings{"ModalClose"});
    EXPECT_EQ(wm->baseModalWidget, first);
    EXPECT_NE(wm->focusWidget, field) << "the focus never stays on a widget that left with its dialog";
    app.KillDialog(1);
    EXPECT_EQ(wm->baseModalWidget, nullptr);
    EXPECT_TRUE(wm->modalStack.empty());
    // With the stack empty, the focus returns to the screen widget, which held it before the first
    // modal dialog opened.
    EXPECT_EQ(wm->focusWidget, &h.Screen()) << "the focus from before the first dialog comes back";
    app.FlushDeletedWidgets();
    delete field;
}

TEST(LumoAppDialogs, WaitedDialogKilledByItsListenerOutlivesTheWait) {
    bool freed = false;
    AppHarness h;
    RecordingApp& app = h.App();
    auto* dialog = new WatchedDialog(5, true, &freed);
    app.AddDialog(dialog);
    // The player clicks the first button on the next event pump; the game closes the dialog on the click.
    h.Platform().mOnPump = [&]() {
        // Clearing the hook before clicking makes it act on the first pump only.
        h.Platform().mOnPump = nullptr;
        dialog->OnClick(1000);
    };
    // The click on button 1000 of dialog 5 arrives here as id 2005. The handler then kills the
    // dialog while WaitForResult is still running on it.
    app.mOnClick = [&](int id) {
        if (id == 2005)
            app.KillDialog(5);
    };

    // The wait still returns the button, and the dialog is not freed under it. waitDepth goes back
    // to -1 once the wait ends, and only the flush afterwards frees the dialog.
    EXPECT_EQ(dialog->WaitForResult(), 1000);
    EXPECT_FALSE(freed);
    EXPECT_EQ(dialog->waitDepth, -1);
    app.FlushDeletedWidgets();
    EXPECT_TRUE(freed);
}

TEST(LumoAppDialogs, WaitInsideALoopStepHoldsTheDeleteUntilThatDepth) {
    bool freed = false;
    // It starts true, so the check fails if the pump hook never reached the wait.
    bool freedWhenWaitReturned = true;
    AppHarness h;
    RecordingApp& app = h.App();
    int answer = 0;
    auto* dialog = new WatchedDialog(6, true, &freed);
    app.mOnClick = [&](int) { app.KillDialog(6); };

    // Pump 1 runs inside the first UpdateAppStep and opens a nested wait. Pump 2 happens inside
    // that wait's own pumping and clicks 1001, whose handler kills the dialog. The delete must
    // hold until the loop is back at the depth where the wait began.
    int pumps = 0;
    h.Platform().mOnPump = [&]() {
        ++pumps;
        if (pumps == 1) {
            // A handler running in a loop step opens a dialog and waits for it.
            app.AddDialog(dialog);
            answer = dialog->WaitForResult();
            freedWhenWaitReturned = freed;
        } else if (pumps == 2) {
            dialog->OnClick(1001);
        }
    };
    // The loop runs at most six steps and stops as soon as the dialog is freed, so a delete that
    // never happens fails the test instead of looping forever.
    for (int step = 0; step < 6 && !freed; ++step)
        app.UpdateAppStep(nullptr);
    EXPECT_EQ(answer, 1001);
    EXPECT_FALSE(freedWhenWaitReturned);
    EXPECT_TRUE(freed) << "freed once the loop was back at the waiting depth";
}

TEST(LumoAppDialogs, WaitEndsWhenTheDialogLeavesTheManagerOrTheLoopStops) {
    for (bool shutDown : {false, true}) {
        SCOPED_TRACE(shutDown ? "shut down" : "removed");
        AppHarness h;
        RecordingApp& app = h.App();
        // Both rows end the wait with no button pressed. Shutting down stops the loop, and
        // KillDialog with remove but no delete takes the dialog out of the manager.
        Dialog* dialog = app.DoDialog(8, true, UniString("Q"), UniString(), UniString(), 2);
        h.Platform().mOnPump = [&]() {
            if (shutDown)
                app.Shutdown();
            else
                app.KillDialog(8, true, false);
        };
        EXPECT_EQ(dialog->WaitForResult(), Dialog::kNoResult);
        // Only the removed-without-delete row leaves the dialog for the test to free.
        if (!shutDown)
            delete dialog;
    }
}

TEST(LumoAppDialogs, WaitWithAutoKillClosesTheDialog) {
    bool freed = false;
    AppHarness h;
    RecordingApp& app = h.App();
    auto* dialog = new WatchedDialog(4, true, &freed);
    app.AddDialog(dialog);
    h.Platform().mOnPump = [&]() { dialog->OnClick(1001); };
    // Passing true makes WaitForResult kill the dialog once it has an answer, so the id is gone at
    // once and the flush frees the dialog.
    EXPECT_EQ(dialog->WaitForResult(true), 1001);
    EXPECT_EQ(app.GetDialog(4), nullptr);
    app.FlushDeletedWidgets();
    EXPECT_TRUE(freed);
}

// This is one row of the popup table: screen-saver mode, already shut down, fatal, an alert box
// expected, the expected exit status, and the hooks expected.
struct PopupCase {
    const char* name;
    bool screenSaver;
    bool shutDown;
    bool fatal;
    bool shown;
    int exitCode; // -1: the process goes on
    Strings hooks;
};

TEST(LumoAppDialogs, PopupShowsAnErrorAlertAndEndsWithStatusOneWhenFatal) {
    // An alert box appears only when the application has not shut down and is not in screen-saver
    // mode. A fatal popup exits with status 1 even after shut-down. In screen-saver mode the text
    // goes only to the ScreenSaverMessage hook, and even a fatal popup lets the process go on.
    const PopupCase cases[] = {
        {"plain", false, false, false, true, -1, {}},
        {"fatal", false, false, true, true, 1, {}},
        {"after the shut-down", false, true, false, false, -1, {}},
        {"fatal after the shut-down", false, true, true, false, 1, {}},
        {"screen saver", true, false, false, false, -1, {"ScreenSaverMessage(Disk full)"}},
        {"fatal in screen saver", true, false, true, false, -1, {"ScreenSaverMessage(Disk full)"}},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        // While this is in scope, the exit arrives as AppExit, which is caught below to read its
        // status.
        ScopedTestExit exitScope;
        RecordingApp& app = h.App();
        RecordingPlatform& platform = h.Platform();
        app.mScreenSaver = c.screenSaver;
        if (c.shutDown)
            app.Shutdown();
        platform.ClearCalls();
        // Boxes are counted from this point, so only the box opened by Popup is checked.
        const size_t boxes = platform.mMessageBoxes.size();
        int exitCode = -1;
        try {
            app.Popup("Disk full", c.fatal);
        } catch (const AppExit& e) {
            exitCode = e.code;
        }
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(app.mHooks, c.hooks);
        ASSERT_EQ(platform.mMessageBoxes.size(), boxes + (c.shown ? 1 : 0));
        if (c.shown) {
            EXPECT_EQ(platform.mMessageBoxes.back().text, "Disk full");
            EXPECT_EQ(platform.mMessageBoxes.back().title, "FATAL ERROR");
            EXPECT_EQ(platform.mMessageBoxes.back().style, 16);
        }
        const Strings calls = platform.CallsSinceClear();
        EXPECT_EQ(Contains(calls, "PrepareForPopup"), !c.screenSaver) << "begin and end run without the alert too";
        EXPECT_EQ(Contains(calls, "PopupClosed"), !c.screenSaver);
        EXPECT_EQ(Contains(calls, "QuitSystem"), c.exitCode == 1);
    }
}

TEST(LumoAppDialogs, MessageBoxAnswersFromThePlatformOrOneInScreenSaverMode) {
    AppHarness h;
    RecordingApp& app = h.App();
    // The scripted answer comes back unchanged, and the title and style reach the platform as
    // given.
    h.Platform().mMessageBoxAnswers = {MB_RESULT_NO};
    EXPECT_EQ(app.MsgBox(UniString("Keep it?"), UniString("Question"), 36), MB_RESULT_NO);
    ASSERT_EQ(h.Platform().mMessageBoxes.size(), 1u);
    EXPECT_EQ(h.Platform().mMessageBoxes[0].title, "Question");
    EXPECT_EQ(h.Platform().mMessageBoxes[0].style, 36);

    // In screen-saver mode no box opens, the answer is 1, and the text goes to the
    // ScreenSaverMessage hook.
    app.mScreenSaver = true;
    EXPECT_EQ(app.MsgBox(UniString("Saver"), UniString("Title"), 4), 1);
    EXPECT_EQ(h.Platform().mMessageBoxes.size(), 1u);
    EXPECT_EQ(app.mHooks, Strings{"ScreenSaverMessage(Saver)"});
}

TEST(LumoAppDialogs, FullScreenAlertBlocksInputAndLeavesNothingHeld) {
    AppHarness h;
    RecordingApp& app = h.App();
    WidgetManager* wm = app.mWidgetManager;
    // Full-screen mode is what makes the alert block input.
    app.mDisplayWindowed = false;
    // The events submitted and dispatched here leave key 65 down and one mouse button held, which
    // is state the alert must undo.
    h.Submit(12, 16);
    h.Submit(12, 65);
    h.Submit(3, 0, 20, 20);
    h.Dispatch();
    ASSERT_TRUE(wm->keyDown[65]);
    ASSERT_EQ(wm->heldButtons, 1);
    h.Screen().Clear();
    h.Platform().ClearCalls();

    bool queuedDuringAlert = true;
    // An event submitted while the alert is open must be dropped rather than queued.
    h.Platform().mOnMessageBox = [&]() {
        h.Submit(12, 66);
        queuedDuringAlert = !app.mEventQueue.empty();
    };
    // The clock moves on by 5000 before the alert. Afterwards the accumulator must be zero and
    // mLastClock must equal the current timer.
    h.Clock().Advance(5000);
    app.MsgBox(UniString("Paused"), UniString("Note"), 0);

    EXPECT_FALSE(queuedDuringAlert);
    EXPECT_FALSE(app.mInputBlocked);
    for (bool held : wm->keyDown)
        EXPECT_FALSE(held);
    EXPECT_FALSE(app.mShiftDown);
    EXPECT_EQ(wm->heldButtons, 0);
    // Letting go of the held button sends the screen one MouseUp at the last mouse position, and
    // the platform's OnAllButtonsUp runs.
    EXPECT_EQ(h.Screen().Calls(), Strings{"MouseUp(20,20,1)"});
    EXPECT_TRUE(Contains(h.Platform().CallsSinceClear(), "OnAllButtonsUp"));
    // The alert's time is not caught up.
    EXPECT_EQ(app.mTimeAccumulator, 0.0);
    EXPECT_EQ(app.mLastClock, GetTimerMs());
}

TEST(LumoAppDialogs, WindowedAlertDoesNotBlockInput) {
    AppHarness h;
    bool queued = false;
    // In a window the alert does not block input, so the event submitted during it stays queued.
    h.Platform().mOnMessageBox = [&]() {
        h.Submit(12, 66);
        queued = !h.App().mEventQueue.empty();
    };
    h.App().MsgBox(UniString("Note"), UniString("Title"), 0);
    EXPECT_TRUE(queued);
}

TEST(LumoAppDialogs, AlertsOffTheMainThreadLeaveAPendingMessage) {
    struct Case {
        const char* name;
        bool fatal;
        bool msgBox;
    };
    const Case cases[] = {{"popup", false, false}, {"fatal popup", true, false}, {"message box", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingApp& app = h.App();
        int answer = 0;
        // On another thread no box opens. A message box answers MB_RESULT_CANCEL, a fatal popup
        // only sets mPendingShutdown, and the text is kept for TakePendingMessage.
        std::thread loader([&]() {
            if (c.msgBox)
                answer = app.MsgBox(UniString("Font file damaged"), UniString("Error"), 0);
            else
                app.Popup("Font file damaged", c.fatal);
        });
        // The thread is joined before the checks, so its writes to answer and to the application
        // are complete.
        loader.join();
        EXPECT_TRUE(h.Platform().mMessageBoxes.empty()) << "no alert opens off the main thread";
        EXPECT_FALSE(Contains(h.Platform().CallsSinceClear(), "PrepareForPopup"));
        if (c.msgBox) {
            EXPECT_EQ(answer, MB_RESULT_CANCEL);
        }
        EXPECT_EQ(app.mPendingShutdown.load(), c.fatal);
        EXPECT_EQ(app.TakePendingMessage(), "Font file damaged");
    }
}
