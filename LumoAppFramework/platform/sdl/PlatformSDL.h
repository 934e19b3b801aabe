// The SDL2 platform: SDL start-up and the settings file, the per-user and data folders, the event pump that turns
// SDL events into application events, the system cursors, the display, message boxes, the clipboard, threads,
// screen sizes, and sound and music on SDL's audio. The program's entry installs it with
// SetPlatformFactory(NewPlatformSDL).
#pragma once

#include "base/Rect.h"
#include "base/SystemServices.h"
#include "platform/Platform.h"
#include "platform/sdl/PlatformSDLFactory.h"
#include <SDL.h>
#include <cstdint>
#include <string>

namespace Lumo {

class SDLDisplay;

// Where SDL's clock reads the milliseconds: SDL_GetTicks unless a test installs its own counter.
using TickCounterFunction = uint32_t (*)();
// Returns the counter it replaces; null restores SDL_GetTicks.
TickCounterFunction SetTickCounterFunction(TickCounterFunction counter);

// SDL's millisecond counter and sleep as the framework's clock.
class SDLClock : public Clock {
public:
    uint32_t GetTicksMs() override;
    void SleepMs(uint32_t milliseconds) override;
    int64_t GetTimeSeconds() override;
};

class PlatformSDL : public Platform {
public:
    // Starts SDL's video subsystem, installs SDL's clock (unless a clock other than the default one is installed)
    // and builds the cursors.
    explicit PlatformSDL(LumoAppBase* app);
    // Frees the cursors, ends SDL and writes "registry.bin" (when there is a folder to write it to).
    ~PlatformSDL() override;

    // Main thread, first step of LumoAppBase::Init: window title, focus flags, folders, settings file, frame size.
    void Init() override;
    // The per-user folder from SDL_GetPrefPath(full company name, product name) and its "cached/" folder; the data
    // folder (MERVALE_DATA_DIR, <executable folder>/data, <executable folder>/../share/mervale) as the folder the
    // start-up makes current.
    void SetupFolders() override;
    // The single-instance check: takes the lock of the per-user folder (the file "instance.lock" there), which this
    // process then holds until it ends; true, and logged with the holder's process id, while another live process
    // holds it, since two copies on one folder write over each other's players. False without a per-user folder,
    // and when the lock cannot be taken at all (logged: the copy starts unguarded rather than not at all).
    bool OtherInstanceRunning() override;

    // One pass of the main loop's pump: the 100 ms timer event, a deferred shut-down, then every queued SDL event.
    void PumpEvents() override;
    // Applies a user resize reported in an earlier millisecond.
    void ApplyDeferredResize() override;
    // In full screen: leaves it first and finishes the shut-down on a later pump; true while put off.
    bool DeferShutdown() override;

    // Display creation, destruction and presenting (the SDL window with its OpenGL context).
    int CreateDisplay(bool makingWindow) override;
    void DestroyDisplay() override;
    bool Present(int flag) override;

    // Cursor numbers 0 to 12; above 12 gives the arrow, a number without a system cursor the blank one.
    void SetCursor(unsigned int cursor) override;
    void ShowCursor(bool show) override;
    // which: 0 the cursor-present flag, 1 the cursor-shown flag; SDL shows the cursor only while both are set.
    void UpdateCursorVisibility(bool value, int which);
    void WarpMouse(int x, int y) override;
    Point GetMousePosition() override;
    // True when SDL names a window that has the pointer.
    bool HasMouseFocus(bool unusedFlag) override;
    // The title reaches SDL as UTF-8 (the text's 8-bit characters taken as Latin-1).
    void SetWindowTitle(const UniString& title) override;

    // A system alert (SDL_ShowMessageBox, main thread only). Styles: bit 1 Cancel (default, 2) and Ok (1); else
    // bit 2 Ignore (default, 5), Abort (3), Retry (4); else bit 4 No (default, 7) and Yes (6); else one button
    // answering 2. Off the main thread nothing is shown and the answer is 2. Without a display to show it on, the
    // text goes to standard error and the answer is the default button's.
    int MessageBox(const UniString& text, const UniString& title, int style, int flag) override;
    // Leaves full screen before a system alert.
    void PrepareForPopup() override;
    // UTF-8 through SDL's clipboard; reading gives at most 512 UTF-16 units, each above 255 (and each surrogate
    // pair) as '?'.
    void SetClipboard(const UniString& text) override;
    UniString GetClipboard() override;
    // Any thread.
    uint64_t GetCurrentThreadId() override;
    ThreadHandle CreateThread(ThreadProc proc, void* argument) override;
    void WaitThread(ThreadHandle handle) override;
    // Work area: the largest client area a window can have; otherwise the largest display mode of display 0.
    Point GetDesktopSize(bool workArea) override;
    std::string GetVersionString(const std::string& programPath) override;
    NativeImage* NewNativeImage() override;
    Font* NewSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline,
                     bool unusedFlag) override;
    // Sound effects and music on the audio layer's one SDL output (opened by the first of them, closed with the
    // last). When no output opens, the sound manager reports itself uninitialised (the application keeps the
    // silent one) and the music interface opens no song.
    SoundManager* NewSoundManager() override;
    MusicInterface* NewMusicInterface() override;
    // SDL_Quit, just before the process ends.
    void QuitSystem() override;

    // The SDL window of the display, or null.
    SDL_Window* GetWindow() const;
    // Whether settings and saves have a folder to go to (SDL_GetPrefPath gave one).
    bool CanSave() const { return mCanSave; }

    SDLDisplay* mDisplay = nullptr;
    SDL_Cursor* mCursors[NUM_CURSORS] = {};
    SDL_Cursor* mCurrentCursor = nullptr;
    bool mCursorPresent = true;
    bool mCursorShown = true;
    int32_t mDoubleClickTime = 300;
    bool mMovedSincePress = false;
    // Left, middle and right button.
    uint32_t mLastPressTime[3] = {};
    // The tick of a user resize still to be applied; 0 means none.
    uint32_t mResizeTime = 0;
    int32_t mFrameWidth = 0;
    int32_t mFrameHeight = 0;

    // Set once the first display creation succeeded.
    bool mDisplayCreatedOnce = false;
    // The first creation fell back to a window; the first shown-window event goes full screen.
    bool mForcedWindowed = false;
    bool mShutdownDeferred = false;
    // The tick of the last timer event; set by the first pump.
    uint32_t mTimerTick = 0;
    bool mTimerStarted = false;

protected:
    void CreateCursors();
    void TranslateKeyEvent(const SDL_KeyboardEvent& event);
    void TranslateTextInput(const char* text);
    void HandleMouseButtonDown(int button, int x, int y);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void OnWindowResized(int width, int height);
    void OnWindowMoved(int x, int y);
    void ApplyWindowSize();
    // SDL2 cannot lock a window's aspect ratio: a resizable window that keeps the game's aspect ratio is given it
    // back after the user's resize, and the size is the one the window then has.
    void KeepAspectRatio(Point& size);
    // The left button counts as the right one while the application sees Ctrl held.
    int MapButton(int button) const;
    // Why the video driver SDL chose cannot show a window: it fell back to offscreen or dummy without
    // SDL_VIDEODRIVER naming it, or no driver started. Empty when a window can be shown.
    std::string VideoDriverProblem() const;
    // The display's client size (100 x 100 without a window), whether it differs from the size the display
    // remembers, and whether the display is initialised.
    Point DisplayWindowSize() const;
    bool DisplayWindowSizeChanged() const;
    bool DisplayInitialised() const;
    // The work area of the screen that holds the window (or the remembered window position).
    Rect WindowWorkArea() const;

private:
    SDLClock mClock;
    Clock* mReplacedClock = nullptr;
    bool mClockInstalled = false;
    bool mCanSave = true;
    std::string mInitError;
};

// SDL's key code as the application's key code (0 for a key without one).
int TranslateKeyCode(SDL_Keycode key);

} // namespace Lumo
