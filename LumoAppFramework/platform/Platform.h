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

class Platform {
public:
    explicit Platform(LumoAppBase* app);
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    virtual void Init();
    virtual void Cleanup();
    virtual bool OtherInstanceRunning();
    virtual void ActivateOtherInstance();
    virtual bool UseSystemTextInput();
    virtual void SetupFolders();
    virtual void AfterSave();
    virtual void OnMemoryLimitExceeded();
    virtual int GetExtraMemoryUsage();
    virtual bool DeferShutdown();
    // A display result code (NativeDisplay.h); the base has no display and answers RESULT_DD_CREATE_FAIL.
    virtual int CreateDisplay(bool flag);
    virtual void DestroyDisplay();
    virtual void OnShutdown();
    virtual void QuitSystem();
    virtual bool OnAppDestroy3D();
    virtual bool Needs3DModeReset();
    virtual bool Present(int flag);
    virtual void OnSecondTick(uint32_t ticks);
    virtual void SetCursor(unsigned int cursor);
    virtual void ShowCursor(bool show);
    virtual bool DrawCustomCursor(Image* image);
    virtual void WarpMouse(int x, int y);
    virtual void ShowKeyboard(bool show, void* editedText);
    virtual bool HasHighDensityScreen();
    virtual void SetActiveState(int state);
    // Shows a system alert and returns the code of the pressed button (MessageBoxResult).
    virtual int MessageBox(const UniString& text, const UniString& title, int style, int flag);
    virtual void PrepareForPopup();
    virtual void PopupClosed();
    virtual bool IsMinimizedToDock();
    virtual void OnMouseDown();
    virtual void OnAllButtonsUp();
    virtual void AfterModeSwitch();
    virtual void OnActivateEvent();
    virtual bool HasMouseFocus(bool flag);
    virtual Point GetDesktopSize(bool workArea);
    virtual Point GetMousePosition();
    virtual Point GetDrawMousePosition();
    virtual void OnOverlayDraw();
    virtual void SetWindowTitle(const UniString& title);
    virtual void WindowCreated();
    virtual void ScreenModeChanged();
    virtual void PumpEvents();
    virtual void ApplyDeferredResize();
    // Factories: the caller owns what they return; null means "not available here".
    virtual MusicInterface* NewMusicInterface();
    virtual SoundManager* NewSoundManager();
    virtual void SetClipboard(const UniString& text);
    virtual UniString GetClipboard();
    virtual NativeImage* NewNativeImage();
    virtual Font* NewSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline, bool flag);
    virtual void DebugKeyHook1();
    virtual void DebugKeyHook2();
    virtual void DebugKeyHook3();
    virtual void DebugKeyHook4(int direction);
    virtual const std::string& GetAppDataPath();
    virtual std::string GetVersionString(const std::string& programPath);
    virtual std::string GetCommandLine();
    // Any thread may ask. Ids are compared whole (never truncated to 32 bits).
    virtual uint64_t GetCurrentThreadId();
    virtual ThreadHandle CreateThread(ThreadProc proc, void* argument);
    virtual void WaitThread(ThreadHandle handle);
    virtual void SetThreadMode(int mode, int value);
    virtual bool SocialSessionFlag();
    virtual void FacebookLogin();
    virtual void FacebookLogout();
    virtual void FacebookPost(const FacebookPostInfo& post);
    virtual void LogAnalytics(int kind, const std::string& category, const std::string& subcategory,
                              const std::string& action, const std::string& label, int value);
    // A platform setting the game passes; nothing on this platform.
    virtual void SetPlatformValue(double value);
    // Whether the system clock can be trusted for date checks; always on this platform.
    virtual bool CheckClockYear();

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
