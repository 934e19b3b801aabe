// Our own small layer over SDL2 for the desktop services the platform needs besides the window: system alerts,
// the window frame size and minimum size, and the text conversions between the framework's 8-bit and 16-bit text
// and the UTF-8 that SDL takes.
#pragma once

#include "base/Point.h"
#include "base/UniString.h"
#include <SDL.h>
#include <string>

namespace Lumo {

// How alerts reach the screen: SDL_ShowMessageBox unless a test installs its own. The function returns 0 when
// the alert was shown, with the pressed button's id (or -1 when it was closed without one), negative on failure.
using ShowMessageBoxFunction = int (*)(const SDL_MessageBoxData* data, int* buttonId);
// Returns the function it replaces; null restores SDL_ShowMessageBox.
ShowMessageBoxFunction SetShowMessageBoxFunction(ShowMessageBoxFunction function);

// What AlertPanel answers: which of its buttons was pressed, or that the alert failed.
enum AlertReturn { ALERT_DEFAULT = 1, ALERT_ALTERNATE = 0, ALERT_OTHER = -1, ALERT_FAILED = 2 };

// Whether SDL has a video driver that can show windows to someone: started, and neither "dummy" nor "offscreen".
bool DisplayAvailable();

// Shows an alert with up to three buttons, left to right other, alternate, default (the default answers Return;
// a "Cancel" button answers Escape). Title and text are 8-bit text, shown as Latin-1. A null label leaves its
// button out; without any label the alert has one "OK" button that counts as the default. Without a display the
// title and text go to standard error and the answer is ALERT_DEFAULT. A failed alert is reported on standard
// error and answers ALERT_FAILED.
int AlertPanel(const std::string& title, const std::string& text, const char* defaultButton,
               const char* alternateButton, const char* otherButton);

// The width and height a window's frame adds around its client area: 0 x 0 without a window or when the window
// system does not say.
Point GetWindowFrameSize(SDL_Window* window);

// 8-bit text as UTF-8, each byte taken as a Latin-1 character.
std::string Latin1ToUtf8(const std::string& text);

// The clipboard's text as UTF-8: the code units of the text (8-bit units widened) read as UTF-16.
std::string ClipboardTextToUtf8(const UniString& text);
// The clipboard's UTF-8 as 8-bit text: the first 512 UTF-16 units of the text, each unit above 255 as '?', a
// surrogate pair (a unit from 0xD800 to 0xDFFF and the one after it) as one '?'. A null text gives an empty one.
UniString ClipboardTextFromUtf8(const char* utf8);

} // namespace Lumo
