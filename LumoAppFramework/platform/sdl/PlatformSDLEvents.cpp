// The event pump of the SDL platform: SDL events become application events (LumoAppBase::SubmitEvent), with
// double clicks, the Ctrl+click right button, Ctrl+letter characters, Alt+F4, and the deferred resize and
// shut-down.
#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "base/SystemServices.h"
#include "platform/NativeDisplay.h"
#include "platform/sdl/PlatformSDL.h"
#include "platform/sdl/SDLDisplay.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Lumo {

namespace {

// A timer event goes in at most every this many milliseconds.
constexpr uint32_t kTimerIntervalMs = 100;
// A double click sets its button's press time this far back, so that a third press starts a new pair.
constexpr uint32_t kDoubleClickReset = 10000;
// Each notch of SDL's vertical wheel becomes this many units in the wheel event's value: one notch
// up gives 120, two notches down give -240.
constexpr int kWheelStep = 120;

// The code TranslateKeyCode gives F4: SDLK_F1 maps to 112, so F4 is 112 + 3.
constexpr int kKeyF4 = 115;

// Index into mLastPressTime, one press time per button; any button other than right or middle uses
// the left slot.
enum PressSlot { kSlotLeft = 0, kSlotMiddle = 1, kSlotRight = 2 };

// Every event reaches the application as an unsigned type with no data pointer; value and position
// default to 0 for events that carry none.
void Submit(LumoAppBase* app, int type, int value = 0, int x = 0, int y = 0) {
    app->SubmitEvent(unsigned(type), value, x, y, nullptr);
}

} // namespace

// Maps an SDL key to the framework's key number, or 0 for any key not listed. Letters give
// uppercase 'A' to 'Z' whatever the shift state, and digits keep SDL's own values, which are the
// characters '0' to '9'.
int TranslateKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return int(key - SDLK_a) + 'A';
    if (key >= SDLK_0 && key <= SDLK_9)
        return int(key);
    // F1 to F12 become 112 to 123, and F13 to F15 continue at 124 to 126.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 112 + int(key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F15)
        return 124 + int(key - SDLK_F13);
    // Keypad 1 to 9 become 97 to 105; keypad 0 lies outside SDL's keypad 1 to 9 range, so the
    // switch maps it to 96.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 97 + int(key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    case SDLK_SPACE:
        return 32;
    case SDLK_QUOTE:
        return 222;
    case SDLK_COMMA:
        return 188;
    case SDLK_MINUS:
        return 189;
    case SDLK_PERIOD:
        return 190;
    case SDLK_SLASH:
        return 191;
    case SDLK_SEMICOLON:
        return 186;
    case SDLK_LESS:
        return 226;
    case SDLK_EQUALS:
        return 187;
    case SDLK_LEFTBRACKET:
        return 219;
    case SDLK_BACKSLASH:
        return 220;
    case SDLK_RIGHTBRACKET:
        return 221;
    case SDLK_BACKQUOTE:
        return 223;
    case SDLK_DELETE:
        return 46;
    case SDLK_CAPSLOCK:
        return 20;
    case SDLK_PRINTSCREEN:
        return 42;
    case SDLK_SCROLLLOCK:
        return 145;
    case SDLK_PAUSE:
        return 19;
    case SDLK_INSERT:
        return 45;
    case SDLK_HOME:
        return 36;
    case SDLK_PAGEUP:
        return 33;
    case SDLK_END:
        return 35;
    case SDLK_PAGEDOWN:
        return 34;
    case SDLK_RIGHT:
        return 39;
    case SDLK_LEFT:
        return 37;
    case SDLK_DOWN:
        return 40;
    case SDLK_UP:
        return 38;
    case SDLK_KP_DIVIDE:
        return 111;
    case SDLK_KP_MULTIPLY:
        return 106;
    case SDLK_KP_MINUS:
        return 109;
    case SDLK_KP_PLUS:
        return 107;
    case SDLK_KP_0:
        return 96;
    case SDLK_KP_PERIOD:
        return 110;
    case SDLK_HELP:
        return 47;
    case SDLK_MENU:
        return 93;
    case SDLK_CANCEL:
        return 3;
    case SDLK_CLEAR:
        return 12;
    // The left and right variants of Ctrl, Shift and Alt share one code, while the two GUI keys
    // keep separate codes.
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 17;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 16;
    case SDLK_LALT:
    case SDLK_RALT:
        return 18;
    case SDLK_LGUI:
        return 91;
    case SDLK_RGUI:
        return 92;
    default:
        return 0;
    }
}

// Sends a timer event when due, then drains SDL's queue and translates each event. The drain stops
// as soon as the application is shutting down, and any later events stay in SDL's queue.
void PlatformSDL::PumpEvents() {
    const uint32_t now = GetTicksMs();
    // The first call only starts the clock, so the first timer event comes at least one interval
    // later.
    if (!mTimerStarted) {
        mTimerStarted = true;
        mTimerTick = now;
    }
    // Unsigned subtraction keeps the interval right across a wrap of the millisecond counter. A
    // late call sends one timer event with the fixed value 100, not one per missed interval.
    if (now - mTimerTick >= kTimerIntervalMs && !mApp->mShutdown) {
        // DeferShutdown has already switched to a window; the shut-down runs on the first timer
        // tick after that, and that tick is not sent.
        if (mShutdownDeferred) {
            // The saved screen mode stays full screen: only the shut-down left it.
            mApp->mWindowed = false;
            mApp->Shutdown();
            return;
        }
        mTimerTick = now;
        Submit(mApp, EVENT_TIMER, 100);
    }

    SDL_Event event;
    while (!mApp->mShutdown && SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            Submit(mApp, EVENT_CLOSE);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKeyEvent(event.key);
            break;
        case SDL_TEXTINPUT:
            TranslateTextInput(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            // Motion without mouse focus is dropped and does not cancel a pending double click.
            if (HasMouseFocus(false)) {
                // Any motion, whichever button is involved, stops the next press from counting as
                // a double click.
                mMovedSincePress = true;
                Submit(mApp, EVENT_MOUSE_MOVE, 0, event.motion.x, event.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            HandleMouseButtonDown(MapButton(event.button.button), event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP: {
            // The release goes through MapButton like the press, so a Ctrl+left release reports a
            // right release while Ctrl is still down; buttons other than the three are dropped.
            const int button = MapButton(event.button.button);
            const int type = button == SDL_BUTTON_LEFT     ? EVENT_LBUTTON_UP
                             : button == SDL_BUTTON_RIGHT  ? EVENT_RBUTTON_UP
                             : button == SDL_BUTTON_MIDDLE ? EVENT_MBUTTON_UP
                                                           : -1;
            if (type >= 0)
                Submit(mApp, type, 0, event.button.x, event.button.y);
            break;
        }
        case SDL_MOUSEWHEEL:
            // Scrolling that is only horizontal produces no event.
            if (event.wheel.y != 0)
                Submit(mApp, EVENT_WHEEL, event.wheel.y * kWheelStep);
            break;
        default:
            break;
        }
    }
}

// Ctrl held with the left button stands for the right button; the Ctrl state comes from the
// application's own flag, not from the modifiers in the SDL event.
int PlatformSDL::MapButton(int button) const {
    return mApp->mCtrlDown && button == SDL_BUTTON_LEFT ? SDL_BUTTON_RIGHT : button;
}

void PlatformSDL::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
        // A game that had to open in a window goes full screen once the window is up.
        if (mForcedWindowed) {
            // The flag is cleared before the switch, so a later shown event does not switch again.
            mForcedWindowed = false;
            // The 3D choice is taken from the display when one exists; otherwise it is off.
            mApp->SwitchScreenMode(false, mApp->mDisplay && mApp->mDisplay->mIs3D, true);
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // With the 3D interface in use, the whole screen is marked dirty and redrawn; otherwise
        // the last frame is presented again.
        if (mApp->m3DInterfaceInUse) {
            mApp->mWidgetManager->MarkAllDirty();
            mApp->Redraw(false);
        } else {
            Present(0);
        }
        break;
    case SDL_WINDOWEVENT_MOVED:
        OnWindowMoved(event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_RESIZED:
        OnWindowResized(event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The window-state value is 0 when minimized and 1 when restored; the focus events below
        // use 1 for gained and 0 for lost.
        Submit(mApp, EVENT_WINDOW_STATE, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Submit(mApp, EVENT_WINDOW_STATE, 1);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Submit(mApp, EVENT_FOCUS, 1);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Submit(mApp, EVENT_FOCUS, 0);
        break;
    default:
        break;
    }
}

// Sends the key as a down or up event, and with Alt the type is the next event number after it.
// Key 0 from an unmapped key is sent as well.
void PlatformSDL::TranslateKeyEvent(const SDL_KeyboardEvent& event) {
    const int key = TranslateKeyCode(event.keysym.sym);
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    const bool down = event.type == SDL_KEYDOWN;
    Submit(mApp, (down ? EVENT_KEY_DOWN : EVENT_KEY_UP) + (alt ? 1 : 0), key);
    // Ctrl+letter also produces the control character: Ctrl+A gives 65 - 64 = 1 and Ctrl+Z gives
    // 26. Alt suppresses this, and Shift plays no part.
    if (ctrl && !alt && down && key >= 'A' && key <= 'Z')
        Submit(mApp, EVENT_CHAR, key - 64);
    // Alt+F4 sends a close request after its own key-down event; a key-up with Alt sends none.
    if (alt && down && key == kKeyF4)
        Submit(mApp, EVENT_CLOSE);
}

void PlatformSDL::TranslateTextInput(const char* text) {
    if (!text || !*text)
        return;
    // A one-byte string is sent as that byte, read unsigned so it stays in 0 to 255. Longer text
    // is decoded from UTF-8, and each unit of the result is sent as its own character event.
    if (!text[1]) {
        Submit(mApp, EVENT_CHAR, uint8_t(text[0]));
        return;
    }
    const UniString units = Utf8ToUniString(text);
    for (int i = 0; i < units.Length(); ++i)
        Submit(mApp, EVENT_CHAR, units.CharAt(i));
}

void PlatformSDL::HandleMouseButtonDown(int button, int x, int y) {
    const uint32_t now = GetTicksMs();
    // Middle presses keep their own press time but never form a double click, because only left
    // and right are tested.
    const int slot = button == SDL_BUTTON_RIGHT ? kSlotRight : button == SDL_BUTTON_MIDDLE ? kSlotMiddle : kSlotLeft;
    const bool leftOrRight = button == SDL_BUTTON_LEFT || button == SDL_BUTTON_RIGHT;
    // Unsigned differences: the millisecond counter may wrap between the presses.
    if (!mMovedSincePress && now - mLastPressTime[slot] < uint32_t(mDoubleClickTime) && leftOrRight) {
        // Example with mDoubleClickTime 500: a left press at 1000 ms and another at 1300 ms, with
        // no motion between them, differ by 300 < 500, so a double-click event is sent in place of
        // a second down event.
        Submit(mApp, button == SDL_BUTTON_LEFT ? EVENT_LBUTTON_DOUBLE : EVENT_RBUTTON_DOUBLE, 0, x, y);
        // The press time is moved 10000 ms back, so a third press at 1500 ms sees 10200 ms since
        // the last one and counts as a plain press.
        mLastPressTime[slot] = now - kDoubleClickReset;
        mMovedSincePress = false;
        return;
    }
    mLastPressTime[slot] = now;
    mMovedSincePress = false;
    if (button == SDL_BUTTON_LEFT)
        Submit(mApp, EVENT_LBUTTON_DOWN, 0, x, y);
    else if (button == SDL_BUTTON_RIGHT)
        Submit(mApp, EVENT_RBUTTON_DOWN, 0, x, y);
    else if (button == SDL_BUTTON_MIDDLE)
        Submit(mApp, EVENT_MBUTTON_DOWN, 0, x, y);
}

// Does nothing unless the window may be resized and the display reports a size change. The
// viewport follows at once and the screen is redrawn; the application learns the new size only
// later, through ApplyDeferredResize.
void PlatformSDL::OnWindowResized(int width, int height) {
    if (!mApp->IsWindowResizable() || !DisplayWindowSizeChanged())
        return;
    mResizeTime = GetTicksMs();
    // Zero means no resize is pending, so a resize at tick 0 is stored as 1.
    if (mResizeTime == 0)
        mResizeTime = 1;
    mApp->mDisplay->SetViewportSize(width, height);
    mApp->Redraw(true);
}

void PlatformSDL::ApplyDeferredResize() {
    // Applied in a later millisecond than the one SDL reported it in, so that a drag's burst of sizes settles.
    if (mResizeTime != 0 && GetTicksMs() != mResizeTime)
        ApplyWindowSize();
}

// Clears the pending resize first. It then passes the application the size after aspect
// correction, together with whether that size is smaller than the game's own size in either
// direction.
void PlatformSDL::ApplyWindowSize() {
    mResizeTime = 0;
    Point size = DisplayWindowSize();
    KeepAspectRatio(size);
    const Point least = mApp->GetWindowSize();
    mApp->WindowSizeChanged(size.x, size.y, size.x < least.x || size.y < least.y);
}

void PlatformSDL::KeepAspectRatio(Point& size) {
    SDL_Window* window = GetWindow();
    const int gameWidth = mApp->ComputeWindowWidth();
    const int gameHeight = mApp->ComputeWindowHeight();
    // The correction applies only to a resizable window in windowed mode, with the aspect option
    // on and all sizes positive; in any other case the size stays as given.
    if (!window || !mApp->mKeepAspectRatio || !mApp->mWindowed || !mApp->IsWindowResizable() || gameWidth <= 0 ||
        gameHeight <= 0 || size.x <= 0 || size.y <= 0)
        return;
    // The side the user changed more, relative to the size the display had, keeps its length; the other follows.
    const double widthChange = std::abs(double(size.x) / std::max(mDisplay->mWindowWidth, 1) - 1.0);
    const double heightChange = std::abs(double(size.y) / std::max(mDisplay->mWindowHeight, 1) - 1.0);
    Point kept = size;
    // Example: a game of 800x600, a display that was 800x600, and a new size of 1000x620. The
    // width changed by 0.25 and the height by about 0.03, so the width is kept and the height
    // becomes (1000*600 + 400) / 800 = 750. Adding half the divisor rounds to the nearest value,
    // and the 64-bit products keep large sizes from overflowing.
    if (widthChange >= heightChange)
        kept.y = int((int64_t(size.x) * gameHeight + gameWidth / 2) / gameWidth);
    else
        kept.x = int((int64_t(size.y) * gameWidth + gameHeight / 2) / gameHeight);
    // When the size is already in proportion, the window is left alone.
    if (kept.x == size.x && kept.y == size.y)
        return;
    SDL_SetWindowSize(window, kept.x, kept.y);
    // The caller receives the size the display reports after the request, not the computed one.
    size = DisplayWindowSize();
}

// Only a windowed position is remembered. The event's numbers are stored first, then replaced by
// SDL's current position when the window exists.
void PlatformSDL::OnWindowMoved(int x, int y) {
    if (!mApp->mWindowed)
        return;
    mApp->mPreferredX = x;
    mApp->mPreferredY = y;
    if (SDL_Window* window = GetWindow())
        SDL_GetWindowPosition(window, &mApp->mPreferredX, &mApp->mPreferredY);
}

// Returns true when it has just switched a full-screen game to a window and put off the shut-down,
// which PumpEvents performs on its next timer tick. Returns false when the game is already
// windowed or the shut-down is already deferred.
bool PlatformSDL::DeferShutdown() {
    if (mApp->mWindowed || mShutdownDeferred)
        return false;
    mShutdownDeferred = true;
    mApp->SwitchScreenMode(true);
    return true;
}

} // namespace Lumo
