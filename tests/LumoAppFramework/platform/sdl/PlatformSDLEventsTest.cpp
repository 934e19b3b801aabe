// The SDL event pump: SDL events pushed on the dummy driver come out as application events (type, value).
#include "SDLTestSupport.h"
#include <functional>
#include <gtest/gtest.h>

using namespace Lumo;
using SDLTest::SDLApp;

namespace {

using Events = std::vector<std::pair<int, int>>;

// SDL_PushEvent takes a non-const pointer, so the const event is copied first; a failed ASSERT in
// this void helper ends only the helper, and the calling test goes on.
void Push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

// Every press and release lands at (5, 6) unless told otherwise; the expected pairs carry only
// type and value, so the position itself is never compared.
void Button(Uint32 type, int button, int x = 5, int y = 6) {
    SDL_Event event{};
    event.type = type;
    event.button.button = Uint8(button);
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

void Press(int button) {
    Button(SDL_MOUSEBUTTONDOWN, button);
}

void Release(int button) {
    Button(SDL_MOUSEBUTTONUP, button);
}

// Moves the pointer to (7, 8), away from the presses at (5, 6); the cases show that such a move
// between two presses keeps the second from doubling.
void Motion() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 7;
    event.motion.y = 8;
    Push(event);
}

// Only the key code and modifiers are set; the rest of the event stays zero.
void Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    Push(event);
}

void KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    Key(SDL_KEYDOWN, key, mod);
}

// SDL_strlcpy cuts the text to fit SDL's fixed buffer and always ends it with a zero byte.
void Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    Push(event);
}

// x is the horizontal wheel and y the vertical one; only y yields an event, each step scaled by
// 120, so y = -1 gives -120.
void Wheel(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = x;
    event.wheel.y = y;
    Push(event);
}

// One case: what the user does (with the app to pump and the clock to move) and the events that must come out.
struct EventCase {
    // Also serves as the test's name suffix, so each must be unique and use only letters, digits
    // and underscores.
    const char* name;
    std::function<void(SDLApp&)> act;
    Events expected;
};

// gtest prints the parameter with this in failure messages instead of dumping the struct's raw
// bytes.
void PrintTo(const EventCase& c, std::ostream* out) {
    *out << c.name;
}

// Pumps, then lets the given milliseconds pass.
void PumpThenWait(SDLApp& s, uint32_t ms) {
    // What was pushed before this call is handled at the current time; what is pushed after it
    // waits for a later pump, ms later.
    s.Platform().PumpEvents();
    s.Clock().Advance(ms);
}

class PumpTable : public ::testing::TestWithParam<EventCase> {};

TEST_P(PumpTable, GivesTheApplicationEvents) {
    SDLApp s;
    // The first pump starts the timer; the cases stay below its 100 ms unless they mean to reach it.
    s.Platform().PumpEvents();
    // The last pushes of act are still queued here; the pump after this call hands them over.
    GetParam().act(s);
    s.Platform().PumpEvents();
    // The whole sequence is compared in order, so an extra timer event or a missing release fails
    // the case.
    EXPECT_EQ(s.TakeEvents(), GetParam().expected);
}

// Trace of the first two cases: the presses are 299 ms apart, below the limit, so the second has a
// different type (6) from the first (3); at exactly 300 ms both are 3, so the limit is strictly
// below 300. Both waits pass the 100 ms timer once.
const EventCase kPumpCases[] = {
    {"PressesLessThan300MsApartMakeADoubleClick",
     [](SDLApp& s) {
         Press(SDL_BUTTON_LEFT);
         PumpThenWait(s, 299);
         Press(SDL_BUTTON_LEFT);
     },
     {{3, 0}, {EVENT_TIMER, 100}, {6, 0}}},
    {"Presses300MsApartAreTwoPresses",
     [](SDLApp& s) {
         Press(SDL_BUTTON_LEFT);
         PumpThenWait(s, 300);
         Press(SDL_BUTTON_LEFT);
     },
     {{3, 0}, {EVENT_TIMER, 100}, {3, 0}}},
    {"MotionBetweenPressesMakesTheSecondASinglePress",
     [](SDLApp& s) {
         Press(SDL_BUTTON_LEFT);
         Motion();
         PumpThenWait(s, 50);
         Press(SDL_BUTTON_LEFT);
     },
     {{3, 0}, {11, 0}, {3, 0}}},
    {"MotionWithoutPointerFocusGivesNothingAndKeepsTheDoubleClick",
     [](SDLApp& s) {
         s.Platform().mMouseFocus = false;
         Press(SDL_BUTTON_LEFT);
         Motion();
         PumpThenWait(s, 50);
         Press(SDL_BUTTON_LEFT);
     },
     {{3, 0}, {6, 0}}},
    {"AThirdQuickPressIsASinglePress",
     [](SDLApp& s) {
         // After a double, the next quick press starts over as a single press, although each gap
         // is only 30 ms.
         Press(SDL_BUTTON_LEFT);
         PumpThenWait(s, 30);
         Press(SDL_BUTTON_LEFT);
         PumpThenWait(s, 30);
         Press(SDL_BUTTON_LEFT);
     },
     {{3, 0}, {6, 0}, {3, 0}}},
    {"RightPressesDoubleToo",
     [](SDLApp& s) {
         Press(SDL_BUTTON_RIGHT);
         Release(SDL_BUTTON_RIGHT);
         PumpThenWait(s, 30);
         Press(SDL_BUTTON_RIGHT);
     },
     {{4, 0}, {9, 0}, {7, 0}}},
    {"MiddleNeverDoubles",
     [](SDLApp& s) {
         Press(SDL_BUTTON_MIDDLE);
         Release(SDL_BUTTON_MIDDLE);
         PumpThenWait(s, 30);
         Press(SDL_BUTTON_MIDDLE);
     },
     {{5, 0}, {10, 0}, {5, 0}}},
    {"OtherButtonsGiveNothing",
     [](SDLApp&) {
         Press(SDL_BUTTON_X1);
         Release(SDL_BUTTON_X1);
     },
     {}},
    {"WithCtrlHeldTheLeftButtonIsTheRightOne",
     [](SDLApp&) {
         // The Ctrl key's own event carries 17, the table's code for either Ctrl; the left press
         // and release then come out as 4 and 9, the same values the right button gives below.
         KeyDown(SDLK_LCTRL, KMOD_LCTRL);
         Press(SDL_BUTTON_LEFT);
         Release(SDL_BUTTON_LEFT);
     },
     {{12, 17}, {4, 0}, {9, 0}}},
    {"CtrlAndALetterAlsoGiveItsControlCharacter", [](SDLApp&) { KeyDown(SDLK_c, KMOD_LCTRL); }, {{12, 67}, {16, 3}}},
    {"CtrlAltAndALetterGiveOnlyTheAltKey", [](SDLApp&) { KeyDown(SDLK_c, KMOD_LCTRL | KMOD_LALT); }, {{13, 67}}},
    {"AltF4AlsoAsksToClose", [](SDLApp&) { KeyDown(SDLK_F4, KMOD_RALT); }, {{13, 115}, {17, 0}}},
    {"KeyUpWithAndWithoutAlt",
     [](SDLApp&) {
         Key(SDL_KEYUP, SDLK_F1);
         Key(SDL_KEYUP, SDLK_F1, KMOD_LALT);
     },
     {{14, 112}, {15, 112}}},
    {"AKeyWithoutACodeStillGivesItsEvent", [](SDLApp&) { KeyDown(SDLK_KP_ENTER); }, {{12, 0}}},
    {"TwoByteUtf8TextIsOneCharacter", [](SDLApp&) { Text("\xC3\xA9"); }, {{16, 233}}},
    {"OneByteText", [](SDLApp&) { Text("a"); }, {{16, 97}}},
    {"WheelStepsAre120", [](SDLApp&) { Wheel(0, -1); }, {{18, -120}}},
    {"HorizontalWheelGivesNothing", [](SDLApp&) { Wheel(2, 0); }, {}},
    {"QuitIsACloseRequest",
     [](SDLApp&) {
         SDL_Event event{};
         event.type = SDL_QUIT;
         Push(event);
     },
     {{17, 0}}},
    {"TimerEvery100Ms",
     [](SDLApp& s) {
         // Timer trace: the test's first pump starts at 0; the pump at 99 gives nothing, the one
         // at 100 gives the event, and the final one at 199 gives nothing more, so exactly one
         // timer event appears.
         PumpThenWait(s, 99);
         PumpThenWait(s, 1);
         PumpThenWait(s, 99);
     },
     {{EVENT_TIMER, 100}}},
};

// The generator names each instance after its case, so the names show in the test list and the
// filter.
INSTANTIATE_TEST_SUITE_P(SDL, PumpTable, ::testing::ValuesIn(kPumpCases),
                         [](const ::testing::TestParamInfo<EventCase>& test) { return std::string(test.param.name); });

struct KeyCase {
    SDL_Keycode sdl;
    int code;
};

TEST(TranslateKeyCode, TableOfKeys) {
    const KeyCase cases[] = {
        {SDLK_BACKSPACE, 8},
        {SDLK_TAB, 9},
        {SDLK_RETURN, 13},
        {SDLK_ESCAPE, 27},
        {SDLK_SPACE, 32},
        {SDLK_0, 48},
        {SDLK_9, 57},
        {SDLK_a, 65},
        {SDLK_z, 90},
        {SDLK_QUOTE, 222},
        {SDLK_COMMA, 188},
        {SDLK_MINUS, 189},
        {SDLK_PERIOD, 190},
        {SDLK_SLASH, 191},
        {SDLK_SEMICOLON, 186},
        {SDLK_LESS, 226},
        {SDLK_EQUALS, 187},
        {SDLK_LEFTBRACKET, 219},
        {SDLK_BACKSLASH, 220},
        {SDLK_RIGHTBRACKET, 221},
        {SDLK_BACKQUOTE, 223},
        {SDLK_DELETE, 46},
        {SDLK_CAPSLOCK, 20},
        {SDLK_F1, 112},
        {SDLK_F12, 123},
        {SDLK_F13, 124},
        {SDLK_F15, 126},
        {SDLK_PRINTSCREEN, 42},
        {SDLK_SCROLLLOCK, 145},
        {SDLK_PAUSE, 19},
        {SDLK_INSERT, 45},
        {SDLK_HOME, 36},
        {SDLK_PAGEUP, 33},
        {SDLK_END, 35},
        {SDLK_PAGEDOWN, 34},
        {SDLK_RIGHT, 39},
        {SDLK_LEFT, 37},
        {SDLK_DOWN, 40},
        {SDLK_UP, 38},
        {SDLK_KP_DIVIDE, 111},
        {SDLK_KP_MULTIPLY, 106},
        {SDLK_KP_MINUS, 109},
        {SDLK_KP_PLUS, 107},
        {SDLK_KP_1, 97},
        {SDLK_KP_9, 105},
        {SDLK_KP_0, 96},
        {SDLK_KP_PERIOD, 110},
        {SDLK_HELP, 47},
        {SDLK_MENU, 93},
        {SDLK_CANCEL, 3},
        {SDLK_CLEAR, 12},
        {SDLK_LCTRL, 17},
        {SDLK_RCTRL, 17},
        {SDLK_LSHIFT, 16},
        {SDLK_RSHIFT, 16},
        {SDLK_LALT, 18},
        {SDLK_RALT, 18},
        {SDLK_LGUI, 91},
        {SDLK_RGUI, 92},
        {SDLK_NUMLOCKCLEAR, 0},
        {SDLK_KP_ENTER, 0},
        {SDLK_F16, 0},
    };
    // SDL_GetKeyName labels which row failed; keys with no mapping, such as the keypad Enter and
    // F16, expect 0.
    for (const KeyCase& c : cases)
        EXPECT_EQ(TranslateKeyCode(c.sdl), c.code) << SDL_GetKeyName(c.sdl);
}

TEST(PlatformSDLPump, ThePressTimeWrapsWithTheMillisecondCounter) {
    SDLApp s;
    // With the counter moved close to its 32-bit top, the 150 ms between the presses must still
    // count as under 300 ms and give the double.
    s.Clock().Advance(0xFFFFFFFFu - 1000u - 100u);
    s.Platform().PumpEvents();
    Press(SDL_BUTTON_LEFT);
    PumpThenWait(s, 150);
    Press(SDL_BUTTON_LEFT);
    s.Platform().PumpEvents();
    EXPECT_EQ(s.TakeEvents(), (Events{{3, 0}, {EVENT_TIMER, 100}, {6, 0}}));
}

TEST(PlatformSDLPump, NothingIsTakenOnceTheApplicationShutsDown) {
    SDLApp s;
    s.App().mShutdown = true;
    Press(SDL_BUTTON_LEFT);
    // Though 500 ms pass, no timer event appears even on the second pump, and the press is not
    // lost.
    s.Clock().Advance(500);
    s.Platform().PumpEvents();
    EXPECT_TRUE(s.TakeEvents().empty());
    s.App().mShutdown = false;
    s.Platform().PumpEvents();
    EXPECT_EQ(s.TakeEvents(), (Events{{3, 0}})) << "the event stayed in SDL's queue";
}

TEST(PlatformSDLPump, WindowEventsForStateAndFocus) {
    SDLApp s;
    // The window-enter event gives nothing; minimise and restore share one type with values 0 and
    // 1, and focus lost and gained share another.
    const Uint8 kinds[] = {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST,
                           SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_ENTER};
    for (Uint8 kind : kinds) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        Push(event);
    }
    s.Platform().PumpEvents();
    EXPECT_EQ(s.TakeEvents(), (Events{{0, 0}, {0, 1}, {21, 0}, {21, 1}}));
}

TEST(PlatformSDLPump, MovedWindowIsRememberedOnlyWhileWindowed) {
    SDLApp s;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_MOVED;
    event.window.data1 = 120;
    event.window.data2 = 80;
    Push(event);
    s.Platform().PumpEvents();
    EXPECT_EQ(s.App().mPreferredX, 120);
    EXPECT_EQ(s.App().mPreferredY, 80);

    // Once full screen, a move is ignored, so the position stays 120 from the first event.
    s.App().mWindowed = false;
    event.window.data1 = 5;
    Push(event);
    s.Platform().PumpEvents();
    EXPECT_EQ(s.App().mPreferredX, 120);
    s.App().mWindowed = true;
}

} // namespace
