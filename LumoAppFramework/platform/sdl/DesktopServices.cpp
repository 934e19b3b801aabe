/*
 * Converts text between 8-bit Latin-1, UTF-16 code units and the UTF-8 that SDL takes, and shows
 * alerts through SDL. AppendUtf8 and NextCodePoint do the per-character encoding that the
 * clipboard and Latin-1 conversions share. AlertPanel first checks DisplayAvailable, which decides
 * between a real alert and a line on standard error. The alert goes through a replaceable function
 * pointer, set by SetShowMessageBoxFunction, so it can be stubbed.
 */
#include "platform/sdl/DesktopServices.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Lumo {

namespace {

// Null means SDL_ShowMessageBox is used.
ShowMessageBoxFunction gShowMessageBox = nullptr;

// The clipboard gives back at most this many UTF-16 units (1024 bytes).
constexpr size_t kClipboardUnits = 512;

// Encodes one code point with no validation, so callers pass at most 0x10FFFF. Example: U+00E9
// gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The next code point of a UTF-8 text; malformed, overlong or surrogate sequences give U+FFFD and skip one byte.
uint32_t NextCodePoint(const unsigned char*& p) {
    const unsigned char lead = *p;
    int extra;
    uint32_t code;
    uint32_t least;
    if (lead < 0x80) {
        ++p;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        ++p;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        // A terminating zero byte fails this test, so a sequence cut short by the end of the text
        // stops here and never reads past the terminator.
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return 0xFFFD;
        }
        code = (code << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms (a value below the smallest one its length may carry), values beyond
    // Unicode and encoded surrogates.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++p;
        return 0xFFFD;
    }
    p += extra + 1;
    return code;
}

bool IsSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

} // namespace

ShowMessageBoxFunction SetShowMessageBoxFunction(ShowMessageBoxFunction function) {
    // When no function was installed, the previous one reported is SDL_ShowMessageBox, not null.
    ShowMessageBoxFunction previous = gShowMessageBox ? gShowMessageBox : SDL_ShowMessageBox;
    gShowMessageBox = function;
    return previous;
}

bool DisplayAvailable() {
    // Without an initialised video subsystem there is no driver to ask.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

int AlertPanel(const std::string& title, const std::string& text, const char* defaultButton,
               const char* alternateButton, const char* otherButton) {
    const std::string utf8Title = Latin1ToUtf8(title);
    const std::string utf8Text = Latin1ToUtf8(text);
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
        std::fflush(stderr);
        return ALERT_DEFAULT;
    }

    struct Label {
        const char* label;
        int answer;
    };
    // Left to right: the default button is the rightmost, as on the system the alert codes come from.
    const Label labels[] = {
        {otherButton, ALERT_OTHER},
        {alternateButton, ALERT_ALTERNATE},
        {defaultButton ? defaultButton : (alternateButton || otherButton ? nullptr : "OK"), ALERT_DEFAULT}};
    // utf8Labels[i] and buttons[i] are pushed in the same pass, so index i pairs a label with its
    // button.
    std::vector<std::string> utf8Labels;
    utf8Labels.reserve(3);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const Label& entry : labels) {
        if (!entry.label)
            continue;
        utf8Labels.push_back(Latin1ToUtf8(entry.label));
        SDL_MessageBoxButtonData button{};
        button.buttonid = entry.answer;
        if (entry.answer == ALERT_DEFAULT)
            button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Compares the raw 8-bit label, so only the exact text "Cancel" gets the Escape key.
        if (std::strcmp(entry.label, "Cancel") == 0)
            button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back(button);
    }
    // Text pointers are taken only after every label is stored, so they point into the final
    // strings.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i].text = utf8Labels[i].c_str();

    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = nullptr;
    data.title = utf8Title.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();

    int pressed = -1;
    const ShowMessageBoxFunction show = gShowMessageBox ? gShowMessageBox : SDL_ShowMessageBox;
    // A negative result means the alert was never shown; the reason comes from SDL_GetError.
    if (show(&data, &pressed) < 0) {
        std::fprintf(stderr, "The alert could not be shown (%s). %s: %s\n", SDL_GetError(), utf8Title.c_str(),
                     utf8Text.c_str());
        std::fflush(stderr);
        return ALERT_FAILED;
    }
    // An id counts only when a shown button carries it; any other answer falls through to
    // ALERT_FAILED.
    for (const SDL_MessageBoxButtonData& button : buttons)
        if (button.buttonid == pressed)
            return pressed;
    // Closed without a button.
    return ALERT_FAILED;
}

Point GetWindowFrameSize(SDL_Window* window) {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // SDL_GetWindowBordersSize returns 0 on success. Example: borders of top 30 and 1 on each
    // other side give (2, 31).
    if (!window || SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        return Point(0, 0);
    return Point(left + right, top + bottom);
}

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // The cast to uint8_t keeps bytes from 0x80 upward positive, so each of them becomes a
    // two-byte sequence.
    for (const char c : text)
        AppendUtf8(out, uint8_t(c));
    return out;
}

std::string ClipboardTextToUtf8(const UniString& text) {
    std::string out;
    const int length = text.Length();
    for (int i = 0; i < length; ++i) {
        const uint32_t unit = uint32_t(text.CharAt(i));
        // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
        // as four bytes.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length) {
            const uint32_t low = uint32_t(text.CharAt(i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A lone surrogate cannot be written as UTF-8.
        AppendUtf8(out, IsSurrogate(unit) ? 0xFFFD : unit);
    }
    return out;
}

UniString ClipboardTextFromUtf8(const char* utf8) {
    std::vector<uint32_t> units;
    if (utf8) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
        // A code point above 0xFFFF adds two units, so the count can reach 513; the resize below
        // trims it.
        while (*p && units.size() < kClipboardUnits) {
            const uint32_t code = NextCodePoint(p);
            if (code >= 0x10000) {
                units.push_back(0xD800 + ((code - 0x10000) >> 10));
                units.push_back(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                units.push_back(code);
            }
        }
    }
    // A pair that straddles the limit keeps only its high half as unit 511, which the loop below
    // turns into '?'.
    if (units.size() > kClipboardUnits)
        units.resize(kClipboardUnits);

    std::string bytes;
    // A surrogate unit and the unit after it give one '?'. Skipping past the end after a trailing
    // lone surrogate just ends the loop.
    for (size_t i = 0; i < units.size(); ++i) {
        if (IsSurrogate(units[i])) {
            bytes += '?';
            ++i;
        } else {
            bytes += units[i] <= 255 ? char(units[i]) : '?';
        }
    }
    return UniString(bytes);
}

} // namespace Lumo
