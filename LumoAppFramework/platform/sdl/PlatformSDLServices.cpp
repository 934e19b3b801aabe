// The SDL platform's services: system alerts, leaving full screen before them, the clipboard, threads, the
// desktop size, the version text and the factories of native images, system fonts, sound and music.
#include "app/LumoAppBase.h"
#include "audio/backend/MixerMusicInterface.h"
#include "audio/backend/MixerSoundManager.h"
#include "base/DebugTrace.h"
#include "graphics/SysFont.h"
#include "platform/sdl/DesktopServices.h"
#include "platform/sdl/PlatformSDL.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <memory>

namespace Lumo {

namespace {

// What a new thread runs: the procedure and its argument, freed by the thread itself.
struct ThreadStartRecord {
    // CreateThread makes the record, and ThreadStart deletes it once the procedure returns.
    ThreadProc proc;
    void* argument;
};

// Runs on the new thread. The unique_ptr frees the record after the procedure returns, and the
// procedure's result becomes the thread's exit value.
int SDLCALL ThreadStart(void* data) {
    std::unique_ptr<ThreadStartRecord> record(static_cast<ThreadStartRecord*>(data));
    return record->proc(record->argument);
}

// The buttons of a message box style and the code each one answers.
struct AlertButtons {
    const char* defaultLabel;
    int defaultCode;
    const char* alternateLabel;
    int alternateCode;
    const char* otherLabel;
    int otherCode;
};

// The style bits are tested in the order 1, 2, 4, and the first set bit wins, so style 3 gives
// Cancel and Ok. With none of these bits set, the system's single button is shown, and it answers
// cancel.
AlertButtons ButtonsOfStyle(int style) {
    if (style & 1)
        return {"Cancel", MB_RESULT_CANCEL, "Ok", MB_RESULT_OK, nullptr, 0};
    if (style & 2)
        return {"Ignore", MB_RESULT_IGNORE, "Abort", MB_RESULT_ABORT, "Retry", MB_RESULT_RETRY};
    if (style & 4)
        return {"No", MB_RESULT_NO, "Yes", MB_RESULT_YES, nullptr, 0};
    // The system's one default button.
    return {nullptr, MB_RESULT_CANCEL, nullptr, 0, nullptr, 0};
}

} // namespace

// Off the main thread, no box is shown and the answer is cancel. Any answer other than the three
// buttons also counts as cancel.
int PlatformSDL::MessageBox(const UniString& text, const UniString& title, int style, int) {
    if (!mApp->IsMainThread())
        return MB_RESULT_CANCEL;
    const AlertButtons buttons = ButtonsOfStyle(style);
    const int answer = AlertPanel(title.ToStdString(), text.ToStdString(), buttons.defaultLabel, buttons.alternateLabel,
                                  buttons.otherLabel);
    switch (answer) {
    case ALERT_DEFAULT:
        return buttons.defaultCode;
    case ALERT_ALTERNATE:
        return buttons.alternateCode;
    case ALERT_OTHER:
        return buttons.otherCode;
    default:
        return MB_RESULT_CANCEL;
    }
}

void PlatformSDL::PrepareForPopup() {
    // Only a full-screen, initialised display on the main thread is switched to a window. After
    // the switch, input is unblocked and the whole screen is redrawn.
    if (mApp->mWindowed || !mDisplay || !DisplayInitialised() || !mApp->IsMainThread())
        return;
    mApp->SwitchScreenMode(true);
    mApp->mInputBlocked = false;
    mApp->mWidgetManager->MarkAllDirty();
    mApp->Redraw(false);
}

void PlatformSDL::SetClipboard(const UniString& text) {
    SDL_SetClipboardText(ClipboardTextToUtf8(text).c_str());
}

UniString PlatformSDL::GetClipboard() {
    // SDL returns an allocated copy, which is released with SDL_free after it has been converted.
    char* text = SDL_GetClipboardText();
    UniString result = ClipboardTextFromUtf8(text);
    SDL_free(text);
    return result;
}

uint64_t PlatformSDL::GetCurrentThreadId() {
    return uint64_t(SDL_ThreadID());
}

ThreadHandle PlatformSDL::CreateThread(ThreadProc proc, void* argument) {
    auto* record = new ThreadStartRecord{proc, argument};
    SDL_Thread* thread = SDL_CreateThread(ThreadStart, "thread", record);
    // If SDL cannot start the thread, ThreadStart never runs, so the record is freed here and a
    // null handle is returned.
    if (!thread) {
        DebugLog("A thread could not be started: %s", SDL_GetError());
        delete record;
    }
    return thread;
}

void PlatformSDL::WaitThread(ThreadHandle handle) {
    if (handle)
        SDL_WaitThread(static_cast<SDL_Thread*>(handle), nullptr);
}

Point PlatformSDL::GetDesktopSize(bool workArea) {
    if (workArea) {
        const Rect area = WindowWorkArea();
        // The work area minus the window frame measured at display creation gives the largest
        // client area.
        return Point(area.width - mFrameWidth, area.height - mFrameHeight);
    }
    int width = 0;
    int height = 0;
    // Without the work area, the result is the widest width and the tallest height among display
    // 0's modes, taken separately: modes of 1920x1080 and 1600x1200 give 1920x1200. When no mode
    // can be read, the base platform's answer is used.
    const int modes = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < modes; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        width = std::max(width, mode.w);
        height = std::max(height, mode.h);
    }
    if (width == 0 || height == 0)
        return Platform::GetDesktopSize(false);
    return Point(width, height);
}

std::string PlatformSDL::GetVersionString(const std::string&) {
    return LUMO_VERSION;
}

Font* PlatformSDL::NewSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline, bool) {
    // The placeholder goes to CreatePlatformFont and is deleted only when that returns a font;
    // otherwise the placeholder itself is returned.
    auto* placeholder = new SysFont(face, pointSize, bold, italic, underline);
    // A native font of the system would take the placeholder's place; this system has none.
    if (Font* native = CreatePlatformFont(placeholder)) {
        delete placeholder;
        return native;
    }
    return placeholder;
}

SoundManager* PlatformSDL::NewSoundManager() {
    return new MixerSoundManager(mApp);
}

MusicInterface* PlatformSDL::NewMusicInterface() {
    return new MixerMusicInterface();
}

} // namespace Lumo
