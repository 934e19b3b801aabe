// The operating-system layer the application reaches everything through: folders and the settings file, the
// display, the event pump, cursors, message boxes, the clipboard, threads and the factories of the back ends.
// Every operation has a harmless default, so a platform overrides only what it supports.
#pragma once

#include "base/Point.h"
#include "base/UniString.h"
#include <cstdint>
#include <string>

namespace Lumo {

class LumoAppBase;
class MusicInterface;
class SoundManager;
class NativeImage;
class Image;
class Font;

// Cursor numbers of Platform::SetCursor and of the application's cursor logic.
enum CursorNumber {
    CURSOR_POINTER = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAGGING = 2,
    CURSOR_TEXT = 3,
    CURSOR_CIRCLE_SLASH = 4,
    CURSOR_SIZE_ALL = 5,
    CURSOR_SIZE_NESW = 6,
    CURSOR_SIZE_NS = 7,
    CURSOR_SIZE_NWSE = 8,
    CURSOR_SIZE_WE = 9,
    CURSOR_WAIT = 10,
    CURSOR_NONE = 11,
    CURSOR_CUSTOM = 12,
    NUM_CURSORS = 13
};

// Button codes that Platform::MessageBox returns.
enum MessageBoxResult {
    MB_RESULT_OK = 1,
    MB_RESULT_CANCEL = 2,
    MB_RESULT_ABORT = 3,
    MB_RESULT_RETRY = 4,
    MB_RESULT_IGNORE = 5,
    MB_RESULT_YES = 6,
    MB_RESULT_NO = 7
};

// A social-network post, handed to the platform unchanged.
struct FacebookPostInfo {
    UniString name;
    UniString caption;
    UniString description;
    UniString link;
    UniString picture;
};

// A started thread as the platform knows it; null means none.
using ThreadHandle = void*;
using ThreadProc = int (*)(void* argument);

// The manual below gives, for each operation, what it does, who calls it and what the base does. Every operation is
// called on the main thread unless its line says otherwise; the application owns the one platform from its
// constructor to the end of its destructor. Objects returned by the factories belong to the caller.
class Platform {
public:
    explicit Platform(LumoAppBase* app);
    // Deleted last by the application's destructor, after everything that could still call it.
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Window title, focus flags, folders (through SetupFolders), the settings file and the frame size; called
    // first by LumoAppBase::Init, right after it remembers the main thread. Base: nothing.
    virtual void Init();
    // Called by the application's destructor right after its last Shutdown. Base: nothing.
    virtual void Cleanup();
    // Asked once by LumoAppBase::Init (single-instance check); true ends the start through ExitIfOtherInstance.
    virtual bool OtherInstanceRunning();
    // Brings the other instance forward before the start-up ends this process. Base: nothing.
    virtual void ActivateOtherInstance();
    // Asked by each edit widget when it is made: true lets the system edit the text. Base: false.
    virtual bool UseSystemTextInput();
    // Sets the application-data folder and the application's change-directory folder; called by Init.
    virtual void SetupFolders();
    // Called at the end of every save step (LumoAppBase::SaveAll). Base: nothing.
    virtual void AfterSave();
    // Called by LumoAppBase::AddMemoryUsage when the image memory grows past its limit. Base: nothing.
    virtual void OnMemoryLimitExceeded();
    // Bytes of memory the platform holds besides images; memory statistics and the debug overlay. Base: 0.
    virtual int GetExtraMemoryUsage();
    // Asked by LumoAppBase::Shutdown: true puts the shut-down off (the platform asks again later). Base: false.
    virtual bool DeferShutdown();
    // Creates or re-initialises the display for the wanted mode; called by LumoAppBase::ApplyDisplayMode, which
    // passes makingWindow on (no platform here reads it). Returns a display result code (NativeDisplay.h); the base
    // has no display: RESULT_DD_CREATE_FAIL.
    virtual int CreateDisplay(bool makingWindow);
    // Deletes the display and clears the application's pointer to it; the application's destructor. Base: nothing.
    virtual void DestroyDisplay();
    // Called by LumoAppBase::Shutdown before the save. Base: nothing.
    virtual void OnShutdown();
    // Ends the system layer just before the process exits (LumoAppBase::TerminateApp). Base: nothing.
    virtual void QuitSystem();
    // Called by the application's destructor when 3-D was in use and nobody was asked about it. Base: false.
    virtual bool OnAppDestroy3D();
    // Asked when switching between 2-D and 3-D: true re-applies the whole screen mode. Base: false.
    virtual bool Needs3DModeReset();
    // Shows the drawn frame (argument unused); false marks the display lost. LumoAppBase::CheckDisplay. Base: true.
    virtual bool Present(int flag);
    // Called by LumoAppBase::Redraw once per second with the millisecond tick count. Base: nothing.
    virtual void OnSecondTick(uint32_t ticks);
    // Applies a system cursor by CursorNumber (-1: the system's own); LumoAppBase::EnforceCursor. Base: nothing.
    virtual void SetCursor(unsigned int cursor);
    // Shows or hides the system cursor; nothing in the framework calls it. Base: nothing.
    virtual void ShowCursor(bool show);
    // Draws the application's cursor image (null: none); false means the application draws it itself in
    // LumoAppBase::Redraw. Called by LumoAppBase::EnforceCursor. Base: false.
    virtual bool DrawCustomCursor(Image* image);
    // Moves the pointer to (x, y) in window pixels; LumoAppBase::WarpMouse. Base: nothing.
    virtual void WarpMouse(int x, int y);
    // Shows or hides an on-screen keyboard for the edited text; edit widgets on focus gain and loss. Base: nothing.
    virtual void ShowKeyboard(bool show, void* editedText);
    // True when some screen has a backing scale above 1; nothing in the framework asks. Base: false.
    virtual bool HasHighDensityScreen();
    // The application's activity: 0 inactive, 1 at start and after a mode switch, 4 after a mode switch while a
    // link waits to open, 9 restored while minimised to the dock. Base: nothing.
    virtual void SetActiveState(int state);
    // Shows a system alert and returns the pressed button (MessageBoxResult). Style bit 1, else 2, else 4 picks
    // OK/Cancel, Abort/Retry/Ignore or Yes/No. LumoAppBase::MsgBox and Popup; off the main thread it shows
    // nothing and answers MB_RESULT_CANCEL (any thread may call). Base: 0.
    virtual int MessageBox(const UniString& text, const UniString& title, int style, int flag);
    // Leaves full screen before a system alert; LumoAppBase::BeginPopup. Base: nothing.
    virtual void PrepareForPopup();
    // After a system alert closed; LumoAppBase::EndPopup. Base: nothing.
    virtual void PopupClosed();
    // Asked by LumoAppBase::CheckDisplay and NotifyPlatformRestore: no display restore while true. Base: false.
    virtual bool IsMinimizedToDock();
    // Event dispatch, before a button press reaches the widgets. Base: nothing.
    virtual void OnMouseDown();
    // Event dispatch when no button is held any more, EndPopup and the loss of focus. Base: nothing.
    virtual void OnAllButtonsUp();
    // After a screen-mode switch that set active state 1 (LumoAppBase::SwitchScreenMode). Base: nothing.
    virtual void AfterModeSwitch();
    // Event dispatch of an activation event while windowed. Base: nothing.
    virtual void OnActivateEvent();
    // Whether the pointer is over the window (argument unused); the event pump and EnforceCursor. Base: true.
    virtual bool HasMouseFocus(bool unusedFlag);
    // The desktop size in pixels (the work area when asked); GetDesktopSize, ScaleWindowToDesktop. Base: 10000 x 10000.
    virtual Point GetDesktopSize(bool workArea);
    // The pointer position in window pixels; event dispatch and the pointer overlay. Base: (0, 0).
    virtual Point GetMousePosition();
    // Where LumoAppBase::Redraw draws the application's cursor image, in window pixels. Base: GetMousePosition.
    virtual Point GetDrawMousePosition();
    // Called before the debug overlay images are drawn (LumoAppBase::DrawOverlays). Base: nothing.
    virtual void OnOverlayDraw();
    // Sets the window's title; Init, CreateDisplay and LumoAppBase::SetTitle. Base: nothing.
    virtual void SetWindowTitle(const UniString& title);
    // Called by LumoAppBase::MakeWindow after the window was made. Base: nothing.
    virtual void WindowCreated();
    // Called by LumoAppBase::SwitchScreenMode at the end of every switch. Base: nothing.
    virtual void ScreenModeChanged();
    // Turns pending system events into LumoAppBase::SubmitEvent calls; once per main-loop step. Base: nothing.
    virtual void PumpEvents();
    // Applies a window resize the user made since the last pass; LumoAppBase::Process. Base: nothing.
    virtual void ApplyDeferredResize();
    // The music back end; LumoAppBase::CreateMusicInterface. Null (the base) means the silent MusicInterface.
    virtual MusicInterface* NewMusicInterface();
    // The sound back end; LumoAppBase::InitSoundManager. Null (the base) means the silent SoundManager.
    virtual SoundManager* NewSoundManager();
    // Puts text on the system clipboard; LumoAppBase::SetClipboard. Base: nothing.
    virtual void SetClipboard(const UniString& text);
    // The system clipboard's text; LumoAppBase::GetClipboard. Base: empty.
    virtual UniString GetClipboard();
    // A new image in the display's native form; LumoAppBase::NewNativeImage, the image loaders (loading thread
    // too). Base: null.
    virtual NativeImage* NewNativeImage();
    // A new system font (size in points; the last flag is passed on and unused here); LumoAppBase::NewSysFont.
    // Base: null.
    virtual Font* NewSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline,
                             bool unusedFlag);
    // Debug keys F11, Shift+F11 and F8 (LumoAppBase::DebugKeyDown). Base: nothing.
    virtual void DebugKeyHook1();
    virtual void DebugKeyHook2();
    virtual void DebugKeyHook3();
    // Debug key Ctrl+F8 with +1, Ctrl+Shift+F8 with -1. Base: nothing.
    virtual void DebugKeyHook4(int direction);
    // The program path (empty on this platform), by reference; the application's constructor takes its
    // change-directory folder from it.
    virtual const std::string& GetAppDataPath();
    // The product's version text (argument unused); the application's constructor. Base: empty.
    virtual std::string GetVersionString(const std::string& programPath);
    // The raw command line; LumoAppBase::ParseCommandLine. Base: empty.
    virtual std::string GetCommandLine();
    // The calling thread's id; any thread may ask. Ids are compared whole (never truncated to 32 bits). Base: 0.
    virtual uint64_t GetCurrentThreadId();
    // Starts proc(argument) on a new thread; the loading thread's start. Base: null (no thread).
    virtual ThreadHandle CreateThread(ThreadProc proc, void* argument);
    // Waits for a thread made by CreateThread (null: nothing); shut-down and the loading thread's end.
    virtual void WaitThread(ThreadHandle handle);
    // The loading thread's scheduling hint: (0, 3) at its start, (0, 2) once its end is noticed. Base: nothing.
    virtual void SetThreadMode(int mode, int value);
    // Whether a social-network session is open. Base: false.
    virtual bool SocialSessionFlag();
    // Social log-in, log-out and post, asked only when an application id is configured. Base: nothing.
    virtual void FacebookLogin();
    virtual void FacebookLogout();
    virtual void FacebookPost(const FacebookPostInfo& post);
    // One analytics record (LogAnalyticsScreen, LogAnalyticsEvent). Base: nothing.
    virtual void LogAnalytics(int kind, const std::string& category, const std::string& subcategory,
                              const std::string& action, const std::string& label, int value);
    // A platform setting the game passes; nothing on this platform.
    virtual void SetPlatformValue(double value);
    // Whether the system clock can be trusted for date checks; always on this platform.
    virtual bool CheckClockYear();

    // The application that owns the platform (not owned).
    LumoAppBase* mApp;
    // Empty on this platform: nothing fills it.
    std::string mProgramPath;
};

// Makes the platform the application constructor creates. The default factory makes the plain Platform until
// a real platform layer installs its own; tests install theirs. Returns the factory it replaces; null restores
// the default.
using PlatformFactory = Platform* (*)(LumoAppBase* app);
PlatformFactory SetPlatformFactory(PlatformFactory factory);
Platform* CreatePlatform(LumoAppBase* app);

} // namespace Lumo
