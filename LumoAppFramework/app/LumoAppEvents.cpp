/*
 * Takes raw input and window events from the platform, queues them and dispatches them to the
 * widget manager and the application's hooks. SubmitEvent filters event types, tracks modifier
 * keys, offers key downs to OnRawKeyDown and queues the rest. QueueEvent drops anything after a
 * close, back-to-back timer ticks and a second system-change event. ProcessEvents drains the queue
 * and records each event for demos; during playback it acts only on close, otherwise DispatchEvent
 * routes the event. Pointer events are mapped to game coordinates, the rest go to keys, mode
 * switching, focus and timer handling. Timer ticks also decide pending links and follow the
 * pointer entering and leaving; SetFocusState and SetMinimized keep the active state, muting and
 * focus notices in step.
 */
#include "app/DemoRecordStream.h"
#include "app/LumoAppBase.h"
#include "base/SystemServices.h"
#include "platform/Platform.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Lumo {

namespace {

// Key codes the dispatch looks at.
constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyCtrl = 17;
constexpr int kKeyAlt = 18;
constexpr int kKeyD = 68;
constexpr int kKeyF4 = 115;

// Wheel amounts come in steps of this many units.
constexpr int kWheelStep = 120;

// Timer ticks further apart than this start a new burst of input activity.
constexpr int32_t kInputBurstGapMs = 501;
// A pending link is judged only after input has run this long and the request is this old; with the focus
// still here, it counts as failed only at the later age.
constexpr int32_t kLinkBurstMs = 5001;
constexpr int32_t kLinkDecisionMs = 8001;
constexpr int32_t kLinkFailMs = 12001;

// The low byte of a value read as a signed 8-bit number.
int SignedByte(int value) {
    // Example: 0x1FF keeps 0xFF and gives -1; 200 gives -56.
    return int(int8_t(uint8_t(uint32_t(value) & 0xFFu)));
}

// The largest pointer coordinate a demo record holds (12 bits).
constexpr int kMaxDemoPointer = 4095;

bool IsPointerEvent(int type) {
    // The button and move types form one contiguous range; EVENT_POINTER lies outside it and is
    // added separately.
    return (type >= EVENT_LBUTTON_DOWN && type <= EVENT_MOUSE_MOVE) || type == EVENT_POINTER;
}

} // namespace

int ClickCodeOfEvent(int type) {
    // The table holds eight codes indexed by the offset from EVENT_LBUTTON_DOWN, so it relies on
    // EVENT_MBUTTON_UP being seven past it. Other types give 0.
    static const int kClickCodes[] = {1, -1, 3, 2, -2, 1, -1, 3};
    return type >= EVENT_LBUTTON_DOWN && type <= EVENT_MBUTTON_UP ? kClickCodes[type - EVENT_LBUTTON_DOWN] : 0;
}

void LumoAppBase::RecordPointerPresence(bool entered) {
    DemoRecordStream(*this).Begin(false, entered ? DEMO_MOUSE_ENTER : DEMO_MOUSE_LEAVE);
}

bool LumoAppBase::SubmitEvent(unsigned int type, int value, int x, int y, int* handled) {
    // Types past EVENT_SYSTEM_CHANGE2 are refused except focus and pointer events. The focus flag
    // is stored even when input is blocked.
    if (type > EVENT_SYSTEM_CHANGE2 && type != EVENT_FOCUS && type != EVENT_POINTER)
        return false;
    if (type == EVENT_FOCUS) {
        // During playback the focus comes from the recording.
        if (mPlaying)
            return false;
        mHasFocus = value != 0;
    }
    if (mInputBlocked)
        return false;

    // Modifier state follows both plain and Alt key events, and is tracked before any handler sees
    // the key.
    if (type >= EVENT_KEY_DOWN && type <= EVENT_ALT_KEY_UP) {
        const bool down = type == EVENT_KEY_DOWN || type == EVENT_ALT_KEY_DOWN;
        if (value == kKeyShift)
            mShiftDown = down;
        else if (value == kKeyCtrl)
            mCtrlDown = down;
        else if (value == kKeyAlt)
            mAltDown = down;
    }

    bool consumed = false;
    // A key down taken by OnRawKeyDown is never queued; the base version takes none.
    if ((type == EVENT_KEY_DOWN || type == EVENT_ALT_KEY_DOWN) && OnRawKeyDown(value, mCtrlDown, mAltDown)) {
        consumed = true;
    } else {
        // During playback, live key downs and characters still reach the debug and playback hooks,
        // and are queued as well.
        if (mPlaying) {
            if (type == EVENT_KEY_DOWN)
                DebugKeyDown(value);
            else if (type == EVENT_CHAR)
                DemoPlaybackKey(SignedByte(value));
        }

        AppEvent event;
        event.type = int(type);
        event.x = x;
        event.y = y;
        event.value = value;
        QueueEvent(event);

        if (type == EVENT_CLOSE) {
            OnCloseEvent();
            consumed = true;
        } else if (type == EVENT_ALT_KEY_DOWN) {
            // Alt+F4 stays unconsumed so that the system still sees it.
            consumed = value != kKeyF4;
        } else if (type == EVENT_WINDOW_STATE) {
            mWindowHidden = value == 0;
        }
    }

    // handled is written only for a consumed event; otherwise it keeps the caller's value.
    if (consumed && handled)
        *handled = 0;
    return consumed;
}

bool LumoAppBase::QueueEvent(const AppEvent& event) {
    if (mInputBlocked)
        return false;
    if (!mEventQueue.empty()) {
        const int last = mEventQueue.back().type;
        // Nothing may follow a close request.
        if (last == EVENT_CLOSE)
            return false;
        // Two timer ticks in a row collapse into one, but a tick after any other event is kept.
        // Only one system-change event of either kind may wait in the queue at a time.
        if (event.type == EVENT_TIMER && last == EVENT_TIMER)
            return false;
        if (event.type == EVENT_SYSTEM_CHANGE || event.type == EVENT_SYSTEM_CHANGE2) {
            for (const AppEvent& queued : mEventQueue)
                if (queued.type == EVENT_SYSTEM_CHANGE || queued.type == EVENT_SYSTEM_CHANGE2)
                    return false;
        }
    }
    mEventQueue.push_back(event);
    return true;
}

bool LumoAppBase::ProcessEvents(bool oneOnly) {
    while (!mEventQueue.empty()) {
        // Taken off the queue before dispatch: handlers may run nested loop steps or empty the queue.
        AppEvent event = mEventQueue.front();
        mEventQueue.pop_front();

        if (mRecording && !mShutdown) {
            // A demo holds a pointer position in 12 bits, 0 to 4095. A position beyond (the pointer held down
            // and dragged off the window to its left or above it) is recorded and acted on at the nearest
            // position a record holds: the recording then does what its replay will.
            if (event.type >= EVENT_LBUTTON_DOWN && event.type <= EVENT_MOUSE_MOVE) {
                event.x = std::clamp(event.x, 0, kMaxDemoPointer);
                event.y = std::clamp(event.y, 0, kMaxDemoPointer);
            }
            RecordDemoEvent(event.type, event.value, event.x, event.y);
        }

        // During playback, live events are recorded and then dropped, except close, which still
        // shuts down.
        if (mPlaying) {
            if (event.type == EVENT_CLOSE) {
                mCloseSeen = true;
                Shutdown();
            }
        } else {
            DispatchEvent(event);
        }

        // In one-event mode the result says whether more events wait.
        if (oneOnly)
            return !mEventQueue.empty();
    }
    return false;
}

void LumoAppBase::DispatchEvent(const AppEvent& event) {
    WidgetManager* wm = mWidgetManager;
    const int type = event.type;

    if (IsPointerEvent(type)) {
        // Any pointer event other than a move ends a pause, even while inactive, and is then
        // ignored when inactive.
        if (mPaused && type != EVENT_MOUSE_MOVE)
            SetPaused(false);
        if (mInactive)
            return;
        // The widget manager gets the raw window position, the game position and the mapped
        // position. MouseMove comes before any button handling, so widgets see the position first.
        wm->SetRawMousePos(event.x, event.y);
        int gx = event.x;
        int gy = event.y;
        wm->WindowToGame(gx, gy);
        wm->SetMappedMousePos(event.mappedX, event.mappedY);
        wm->MouseMove(gx, gy);
        // The first pointer event after the pointer left marks it inside again, records the entry
        // for demos and reapplies the cursor.
        if (!mMouseInWindow) {
            if (mRecording)
                RecordPointerPresence(true);
            mMouseInWindow = true;
            EnforceCursor();
        }

        switch (type) {
        case EVENT_LBUTTON_DOWN:
        case EVENT_RBUTTON_DOWN:
        case EVENT_MBUTTON_DOWN:
        case EVENT_LBUTTON_DOUBLE:
        case EVENT_RBUTTON_DOUBLE:
            mPlatform->OnMouseDown();
            wm->MouseDown(gx, gy, ClickCodeOfEvent(type));
            break;
        case EVENT_LBUTTON_UP:
        case EVENT_RBUTTON_UP:
        case EVENT_MBUTTON_UP: {
            // The button being released is still in the mask; any other held button keeps the press alive.
            static const int kButtonBits[] = {1, 2, 4};
            // Example: with only the left button held (mask 1), a left release gives 1 & ~1 = 0
            // and reports all buttons up; with left and right held (3) it gives 2 and does not.
            // The index relies on the up types running left, right, middle.
            if ((wm->heldButtons & ~kButtonBits[type - EVENT_LBUTTON_UP]) == 0)
                mPlatform->OnAllButtonsUp();
            wm->MouseUp(gx, gy, ClickCodeOfEvent(type));
            break;
        }
        default:
            break;
        }
        return;
    }

    switch (type) {
    case EVENT_WINDOW_STATE:
        if (!mShutdown) {
            SetMinimized(event.value == 0);
            if (event.value == 2)
                GoFullScreenIfAllowed();
        }
        break;
    case EVENT_ACTIVATE:
        if (mWindowed)
            mPlatform->OnActivateEvent();
        break;
    case EVENT_TIMER:
        DispatchTimerTick();
        break;
    case EVENT_KEY_DOWN:
    case EVENT_ALT_KEY_DOWN:
        // Alt+Enter toggles windowed mode unless locked, saves it, and clears the key states so
        // Alt is not left held. The key never reaches the widgets.
        if (type == EVENT_ALT_KEY_DOWN && event.value == kKeyEnter && !mFullScreenOnly && !mWindowedOnly) {
            SwitchScreenMode(!mWindowed);
            SaveSettings();
            ClearKeyStates();
            break;
        }
        // Ctrl+Alt+D is read from the widget manager's key table and toggles the debug keys. A
        // debug key that DebugKeyDown handles is kept from the widgets.
        if (event.value == kKeyD && wm->keyDown[kKeyCtrl] && wm->keyDown[kKeyAlt])
            mDebugKeysEnabled = !mDebugKeysEnabled;
        if (mDebugKeysEnabled && DebugKeyDown(event.value))
            break;
        wm->KeyDown(event.value);
        break;
    case EVENT_KEY_UP:
    case EVENT_ALT_KEY_UP:
        wm->KeyUp(event.value);
        break;
    case EVENT_CHAR:
        // Only the low 16 bits are passed as the character.
        wm->KeyChar(int(uint16_t(uint32_t(event.value) & 0xFFFFu)));
        break;
    case EVENT_CLOSE:
        mCloseSeen = true;
        Shutdown();
        break;
    case EVENT_WHEEL:
        // Division truncates toward zero: 240 gives 2, -120 gives -1, and 60 gives 0, so part
        // steps are dropped.
        wm->MouseWheel(SignedByte(event.value / kWheelStep));
        break;
    case EVENT_SYSTEM_CHANGE:
    case EVENT_SYSTEM_CHANGE2:
        wm->BroadcastSystemChange();
        wm->MarkAllDirty();
        break;
    case EVENT_FOCUS:
        if (mInactive || mShutdown)
            break;
        SetFocusState();
        if (mHasFocus && !mWindowed)
            wm->MarkAllDirty();
        // Losing the focus while a link is pending counts as the browser having come up.
        if (mLinkPending && !mHasFocus) {
            const std::string address = mLinkAddress;
            URLOpenSucceeded(address);
        }
        break;
    default:
        break;
    }
}

void LumoAppBase::DispatchTimerTick() {
    if (mInactive || !mMainLoopActive)
        return;
    // Ticks less than 501 ms apart extend the current burst. A pending link is judged once the
    // burst has lasted 5001 ms and the request is 8001 ms old. Without focus it succeeds; with
    // focus it fails only from 12001 ms, and before that it waits.
    const uint32_t now = GetTicksMs();
    if (MsSince(now, mLastInputTime) >= kInputBurstGapMs)
        mInputBurstStart = now;
    mLastInputTime = now;

    // A link handed to the system browser: losing the focus means the browser came up; keeping it this long
    // means it did not.
    if (mLinkPending && MsSince(now, mInputBurstStart) >= kLinkBurstMs && MsSince(now, mLinkTime) >= kLinkDecisionMs) {
        const std::string address = mLinkAddress;
        if (!mHasFocus)
            URLOpenSucceeded(address);
        else if (MsSince(now, mLinkTime) >= kLinkFailMs)
            URLOpenFailed(address);
    }

    // Pointer presence is polled on each tick. On leaving, MouseExit gets the current position in
    // game coordinates.
    const bool in = mPlatform->HasMouseFocus(false);
    if (in != mMouseInWindow) {
        if (mRecording && !mShutdown)
            RecordPointerPresence(in);
        if (!in) {
            const Point position = mPlatform->GetMousePosition();
            mWidgetManager->SetRawMousePos(position.x, position.y);
            int gx = position.x;
            int gy = position.y;
            mWidgetManager->WindowToGame(gx, gy);
            mWidgetManager->MouseExit(gx, gy);
        }
        mMouseInWindow = in;
        EnforceCursor();
    }
}

void LumoAppBase::SetFocusState() {
    // Active means focused and not minimized; only a change acts. Losing it mutes, notifies, and
    // releases buttons and capture so no press outlives the focus.
    const bool active = mHasFocus && !mMinimized;
    if (active == mActive)
        return;
    mActive = active;
    if (active) {
        if (mMuteOnLostFocus)
            Unmute(true);
        mWidgetManager->AppGotFocus();
        GotFocus();
    } else {
        if (mMuteOnLostFocus)
            Mute(true);
        mWidgetManager->AppLostFocus();
        LostFocus();
        mPlatform->OnAllButtonsUp();
        mWidgetManager->ReleaseMouseCapture();
    }
}

void LumoAppBase::SetMinimized(bool minimized) {
    if (minimized == mMinimized)
        return;
    // Minimizing mutes at once; restoring unmutes and marks everything for redraw before the
    // active state is rechecked.
    mMinimized = minimized;
    if (minimized) {
        if (mMuteOnLostFocus)
            Mute(true);
    } else {
        if (mMuteOnLostFocus)
            Unmute(true);
        mWidgetManager->MarkAllDirty();
    }
    SetFocusState();
}

void LumoAppBase::ClearKeyStates() {
    // The widget manager's key table and the application's modifier flags are cleared together, so
    // they never disagree.
    std::memset(mWidgetManager->keyDown, 0, sizeof(mWidgetManager->keyDown));
    mCtrlDown = false;
    mAltDown = false;
    mShiftDown = false;
}

void LumoAppBase::HandleAppEvent(int type, AppEventData& data) {
    // The pause state changes before the widgets receive the message.
    if (type == 2)
        SetPaused(false);
    else if (type == 1 && data.param1 != 0 && PauseDuringAds())
        SetPaused(true);
    mWidgetManager->AppMessage(type, data);
}

void PostAppEvent(int type, AppEventData& data) {
    // Without an application object the event is dropped.
    if (gApp)
        gApp->HandleAppEvent(type, data);
}

bool LumoAppBase::PauseDuringAds() {
    return false;
}

void LumoAppBase::GotFocus() {
    AppEventData data;
    // Going through HandleAppEvent means the widgets also receive the focus message.
    HandleAppEvent(5, data);
}

void LumoAppBase::LostFocus() {}

void LumoAppBase::CloseRequest(bool force) {
    // Without force the base class ignores the request.
    if (force)
        Shutdown();
}

bool LumoAppBase::IsConfirmKey(int key) {
    // Letters are folded to lower case, so Enter, 'r' and 'R' confirm.
    if (key >= 'A' && key <= 'Z')
        key += 'a' - 'A';
    return key == kKeyEnter || key == 'r';
}

bool LumoAppBase::OnRawKeyDown(int, bool, bool) {
    return false;
}

bool LumoAppBase::HandleKey(int, int, bool) {
    return false;
}

bool LumoAppBase::HandleTouch(int, int, int, int) {
    return false;
}

void LumoAppBase::OnCloseEvent() {}

} // namespace Lumo
