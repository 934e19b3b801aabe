// The application object: one per process behind gApp. It owns the platform, widget manager, resource manager,
// audio, user-data store and dialogs, runs the start-up, the fixed-step main loop and the shut-down, and offers the
// hooks the game overrides. Its parts live in files of their own:
//   LumoAppStartup.cpp     construction, Init, Start, Shutdown and destruction, in their fixed order
//   LumoAppLoop.cpp        main loop and fixed-step timing, drawing and presenting, deferred widget deletes
//   LumoAppEvents.cpp      event queue and dispatch, focus, minimising and muting by focus, keys
//   LumoAppDialogs.cpp     dialogs by id, system alerts and error popups
//   LumoAppDisplay.cpp     window and screen modes, fall-backs, scale factors, cursors
//   LumoAppLoading.cpp     loading thread, resource manifest and its errors, memory statistics
//   LumoAppDemo.cpp        demo recording and playback
//   LumoAppSettings.cpp    settings in the registry, demo-synchronised files and user-data files
//   LumoAppProperties.cpp  properties files, the typed property maps, the signature check
//   LumoAppCmdLine.cpp     command line and demo file names
//   LumoAppImages.cpp      image registry, shared images, memory accounting, image utilities
//   LumoAppDebug.cpp       debug keys, on-screen overlays, the image memory report (program info)
//   LumoAppBase.cpp        sound and music, saving, string table, links, background, platform forwarders
// Every operation runs on the main thread unless its manual line says otherwise.
#pragma once

#include "app/AppGlobals.h"
#include "base/Buffer.h"
#include "base/Color.h"
#include "base/FileUtils.h"
#include "base/Point.h"
#include "base/PropertiesParser.h"
#include "base/Rect.h"
#include "base/RecursiveMutex.h"
#include "base/TickTimer.h"
#include "base/UniString.h"
#include "graphics/SharedImageHandle.h"
#include "widget/ButtonListener.h"
#include "widget/DialogListener.h"
#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Lumo {

class Platform;
class UserDataMgr;
class WidgetManager;
class ResourceManager;
class NativeDisplay;
class SoundManager;
class MusicInterface;
class Image;
class MemoryImage;
class NativeImage;
class Font;
class Graphics;
class Widget;
class Dialog;
class ImageLoadRequest;
class KivException;

// One queued input or window event. Pointer positions are window coordinates.
struct AppEvent {
    int type = 0;
    int x = 0;
    int y = 0;
    float mappedX = 0;
    float mappedY = 0;
    int value = 0;
};

// The argument of LumoAppBase::HandleAppEvent; handlers may write the value.
struct AppEventData {
    int param1 = 0;
    int param2 = 0;
    void* pointer = nullptr;
    UniString text;
    int value = 0;
};

struct DemoMarker {
    std::string name;
    int32_t updateCount = 0;
};

// An outside cache asked before images are loaded; none is ever set.
class ImageCache {
public:
    virtual ~ImageCache() = default;
    // The cached image of a file name, or null.
    virtual MemoryImage* Find(const std::string& fileName) = 0;
    virtual void Add(const std::string& fileName, MemoryImage* image) = 0;
};

// Event types of AppEvent (values as the platform produces them).
enum AppEventType {
    EVENT_WINDOW_STATE = 0,
    EVENT_ACTIVATE = 1,
    EVENT_TIMER = 2,
    EVENT_LBUTTON_DOWN = 3,
    EVENT_RBUTTON_DOWN = 4,
    EVENT_MBUTTON_DOWN = 5,
    EVENT_LBUTTON_DOUBLE = 6,
    EVENT_RBUTTON_DOUBLE = 7,
    EVENT_LBUTTON_UP = 8,
    EVENT_RBUTTON_UP = 9,
    EVENT_MBUTTON_UP = 10,
    EVENT_MOUSE_MOVE = 11,
    EVENT_KEY_DOWN = 12,
    EVENT_ALT_KEY_DOWN = 13,
    EVENT_KEY_UP = 14,
    EVENT_ALT_KEY_UP = 15,
    EVENT_CHAR = 16,
    EVENT_CLOSE = 17,
    EVENT_WHEEL = 18,
    EVENT_SYSTEM_CHANGE = 19,
    EVENT_SYSTEM_CHANGE2 = 20,
    EVENT_FOCUS = 21,
    EVENT_POINTER = 22
};

// The click code of a button event, EVENT_LBUTTON_DOWN to EVENT_MBUTTON_UP: 1 left, -1 right, 3 middle,
// 2 left double, -2 right double.
int ClickCodeOfEvent(int type);

// Ends the process with the code (after Platform::QuitSystem). The default flushes the standard streams and
// exits without running static destructors, since the loading thread may still be using them. Tests install
// a function that does not return normally (for instance one that throws). Null restores the default.
using ExitFunction = void (*)(int code);
ExitFunction SetExitFunction(ExitFunction function);

class LumoAppBase : public ButtonListener, public DialogListener, public PropertyStore, public AppFileAccess {
public:
    LumoAppBase();
    LumoAppBase(const LumoAppBase&) = delete;
    LumoAppBase& operator=(const LumoAppBase&) = delete;

    // Virtual operations, in the order of their slots (the listener operations come first). "Hook" marks one
    // that is empty or constant here and exists for the game to override; overrides of the others call the base.
    // One timing pass of the loop (UpdateAppStep): accumulates time, runs an update, draws or sleeps; false when
    // the caller owns the loop and must take control back instead of sleeping.
    virtual bool Process();
    // One fixed update (10 ms of game time at multiplier 1): update count, widget tree, music fades, shared-image
    // clean-up. The game calls the base first.
    virtual void UpdateFrames();
    // Runs UpdateFrames unless paused or waiting for the demo, noticing the loading thread's end first; true when
    // an update ran.
    virtual bool DoUpdateFrames();
    // Fractional update for refresh-driven timing, which this framework never uses; does nothing.
    virtual void UpdateFramesF(float fraction);
    // (Re)creates the display through the platform and sets the scale factors and the widget manager's rectangles;
    // returns a display result code (NativeDisplay.h). MakeWindow, Set3DMode, CheckDisplay, WindowSizeChanged.
    virtual int ApplyDisplayMode(bool flag);
    // Creates the window with fall-backs by result code (other mode, 2-D, fatal alert); Init and SwitchScreenMode.
    virtual void MakeWindow();
    // Applies the wanted cursor (system or custom image) through the platform; after every cursor change.
    virtual void EnforceCursor();
    // Re-applies deferred options of every registered image; the platform, after each successful display creation.
    virtual void ApplyDeferredImageWork();
    // Frees the display-format data of every registered image; the platform, before each display creation.
    virtual void FreeImageAlphaTables();
    // Drops derived data and textures of every registered image, under the mutex; when texture rules change.
    virtual void DropImageDeviceData();
    // Hook: the loading thread's end was noticed, at the next update on the main thread, exactly once.
    virtual void LoadingThreadCompleted();
    // Tears everything down in a fixed order (LumoAppStartup.cpp); the mutex goes last.
    virtual ~LumoAppBase();
    // Makes the sound manager (silent when sound is off or the device fails) and the music interface; Init.
    virtual void InitSoundManager();
    // The music interface: silent when sound or music is off, else the platform's; InitSoundManager.
    virtual MusicInterface* CreateMusicInterface();
    // Hook: last step of Init (the game loads its first resources here); its result is Init's result. Base: 0.
    virtual int InitHook();
    // Hook: the save step of the shut-down only, after SaveHook.
    virtual void ShutdownSaveHook();
    // Hook: after the main loop returned, before the settings are written (Start).
    virtual void LoopEndHook();
    // Hook: the body of the loading thread, run ON THE LOADING THREAD; errors go through SetPendingMessage.
    virtual void LoadingThreadProc();
    // Hook: never called by the framework.
    virtual void PlatformHook();
    // The application was sent to the background and came back; each posts application event 26 or 27.
    virtual void EnterBackground();
    virtual void LeaveBackground();
    // Hook: first step of every save (SaveAll).
    virtual void SaveHook();
    // Stores the settings (volumes, screen mode, window, cursors, "InProgress" 0); after the loop and at each save
    // once they were read. The game extends both.
    virtual void WriteToRegistry();
    // Reads the settings and marks the run "InProgress"; Init, before the window is made.
    virtual void ReadFromRegistry();
    // Makes a dialog for DoDialog (header, lines, footer texts; buttonMode picks the buttons); the game overrides
    // it for its skinned dialogs. The caller owns the result.
    virtual Dialog* NewDialog(int id, bool modal, const UniString& header, const UniString& lines,
                              const UniString& footer, int buttonMode);
    // Hook: during Init, before the widget manager is sized and the window made.
    virtual void PreWindowHook();
    // Hook: during Init, just before the demo set-up.
    virtual void PreDemoHook();
    // Writes the image memory report "_pal.txt" into the working folder; debug key Ctrl+Shift+F11.
    virtual void DumpProgramInfo();
    // Marks every widget dirty and broadcasts a display change.
    virtual void RedrawAll();
    // An application event (focus 5, background 26 and 27, pause 1 and resume 2, social results 7 to 11): pauses
    // or resumes, then hands it to every widget's AppMessage. The game extends it.
    virtual void HandleAppEvent(int type, AppEventData& data);
    // Before and after a system alert: leaves full screen and blocks input; then unblocks, resets the update timer
    // and clears key and button states.
    virtual void BeginPopup();
    virtual void EndPopup();
    // A system message box (style bit 1, else 2, else 4: OK/Cancel, Abort/Retry/Ignore, Yes/No); the pressed
    // button (MessageBoxResult). In screen-saver mode the text goes to ScreenSaverMessage and the answer is 1.
    virtual int MsgBox(const UniString& text, const UniString& title, int style);
    // An error alert titled "FATAL_ERROR"; fatal ends the process with code 1. Main thread only: the loading
    // thread leaves its message pending instead.
    virtual void Popup(const std::string& message, bool fatal);
    // Deletes the widget once the loop is back at the nesting depth of this call; the one safe way to delete a
    // widget that events or updates may still be walking.
    virtual void SafeDeleteWidget(Widget* widget);
    // Hook: where alert texts go in screen-saver mode.
    virtual void ScreenSaverMessage(const UniString& text);
    // A link asked for by OpenURL did not open, or opened (then shuts down when it asked for that); the timer
    // tick decides from focus changes.
    virtual void URLOpenFailed(const std::string& url);
    virtual void URLOpenSucceeded(const std::string& url);
    // Asks the system to open a link in the browser; false when the system did not take it (always here).
    virtual bool OpenURL(const std::string& url, bool shutdownAfter);
    // Silences the music, tells the platform (state 0) and marks the application inactive.
    virtual void EnterInactiveState();
    // Hook: the product's version text. Base: empty.
    virtual std::string GetProductVersion();
    // Orderly shut-down, once: waits for the loading thread, stops the music, saves. From another thread it only
    // asks the main loop to do it (any thread may call).
    virtual void Shutdown();
    // Reads the command line from the platform and splits it (Init, once); SplitCmdLineParams hands each name
    // and value to HandleCmdLineParam, which acts on "-play", "-record", "-demofile", "-screensaver" and the rest.
    virtual void ParseCommandLine();
    virtual void SplitCmdLineParams(const std::string& params);
    virtual void HandleCmdLineParam(const std::string& name, const std::string& value);
    // The platform restored the application (flag 0): re-applies the active state and the mode.
    virtual void NotifyPlatformRestore(int flag);
    // With single instance set: activates the other instance and ends this process with code 0.
    virtual void ExitIfOtherInstance();
    // Starts the loading thread and runs the main loop; returns when the loop has ended.
    virtual void Start();
    // The start-up sequence (platform, command line, hooks, settings, window, sound); returns InitHook's result.
    virtual int Init();
    // Hooks: the platform is about to create the display, and has created it.
    virtual void PreDisplayCreate();
    virtual void PostDisplayCreate();
    // Hook: during Init, before the working folder is changed to folder; true means handled (no change).
    virtual bool ChangeDirHook(const char* folder);
    // Plays the sound id once (auto-release), with a pan of -10000 (left) to 10000 (right); an unknown id
    // plays nothing.
    virtual void PlaySample(int id);
    virtual void PlaySample(int id, int pan);
    // The stored music and sound-effect volumes, 0 to 1.
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    // Whether the mute count is above 0.
    virtual bool IsMuted();
    // Stores a volume (0 to 1) and applies it, or 0 while muted.
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    // Counted mute and unmute; automatic ones come from focus loss and minimising. The first mute pauses and the
    // last unmute resumes the music when pause music on mute is set.
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    // The loading thread's progress, 0 to 1 (1 once its end is noticed); the loading screen asks.
    virtual double GetLoadingThreadProgress();
    // Loads an image file into a new image the caller owns (null on failure), asking the image cache first.
    // Either thread may call.
    virtual MemoryImage* GetImage(ImageLoadRequest& request, bool commitBits, bool useCache);
    // The image shared by (file name, variant), case-insensitive, loaded once; isNew tells whether this call made
    // the entry. Either thread may call; the load runs outside the mutex.
    virtual SharedImageHandle GetSharedImage(ImageLoadRequest& request, const std::string& variant, bool* isNew,
                                             bool useCache);
    // The drawing size (the logical size in this framework), its point form, and the desktop's work area.
    virtual int GetWindowWidth();
    virtual int GetWindowHeight();
    virtual Point GetWindowSize();
    virtual Point GetDesktopSize();
    // Fits the preferred window size to the desktop keeping the aspect ratio; Init after the settings are read.
    virtual void ClampWindowSize();
    // Enlarges a small resizable window to the set fraction of the desktop's shorter side.
    virtual void ScaleWindowToDesktop();
    // Hook: whether a platform pause request (application event 1) pauses the game. Base: false.
    virtual bool PauseDuringAds();
    // Switches the screen mode: re-applies the current one; to windowed or full screen; or to a windowed and 3-D
    // choice, force re-applying an unchanged mode. Alt+Enter and the game's options.
    virtual void SwitchScreenMode();
    virtual void SwitchScreenMode(bool windowed);
    virtual void SwitchScreenMode(bool windowed, bool want3D, bool force);
    // Replaces the dialog with this id by a new one from NewDialog and shows it.
    virtual Dialog* DoDialog(int id, bool modal, const UniString& header, const UniString& lines,
                             const UniString& footer, int buttonMode);
    // The open dialog with this id, or null.
    virtual Dialog* GetDialog(int id);
    // Shows a dialog under an id (closing one with the same id), sizing it when unsized; a modal one becomes the
    // base modal widget. The application owns it from then on.
    virtual void AddDialog(int id, Dialog* dialog);
    virtual void AddDialog(Dialog* dialog);
    // Closes the dialog with this id (remove from the widget manager, delete later); false when none has it.
    virtual bool KillDialog(int id, bool removeWidget, bool deleteDialog);
    virtual bool KillDialog(int id);
    virtual bool KillDialog(Dialog* dialog);
    // The number of open dialogs.
    virtual int GetDialogCount();
    // Hooks: a modal dialog became the base modal widget, and stopped being it.
    virtual void ModalOpen();
    virtual void ModalClose();
    // A dialog's standard buttons, reported as OnPress and OnClick with id + 2000 (button 1000) or id + 3000
    // (button 1001).
    void OnDialogPress(int dialogId, int buttonId) override;
    void OnDialogClick(int dialogId, int buttonId) override;
    // Shuts down when force is set; nothing in the framework calls it.
    virtual void CloseRequest(bool force);
    // The application got the focus (posts application event 5), and lost it (hook).
    virtual void GotFocus();
    virtual void LostFocus();
    // Whether the key confirms a dialog: Enter (13) or the letter r in either case.
    virtual bool IsConfirmKey(int key);
    // The debug keys (profiler, overlays, frame stepping, 3-D switches, memory report); true consumes the key.
    // Offered every key press while the debug keys are on (Ctrl+Alt+D) and during demo playback.
    virtual bool DebugKeyDown(int key);
    // Hook: a key press before it is queued; true consumes it. Base: false.
    virtual bool OnRawKeyDown(int key, bool ctrlDown, bool altDown);
    // Hook: asked by the widget manager before its focus widget gets a key (character 0) or a character (key 0);
    // true consumes it. Base: false.
    virtual bool HandleKey(int key, int character, bool down);
    // Hook: a touch (phase 0 began) at (x, y); true consumes it before the widgets see it. Base: false.
    virtual bool HandleTouch(int phase, int touchId, int x, int y);
    // Hook: a close request was submitted by the platform.
    virtual void OnCloseEvent();
    // An empty text; nothing in the framework asks for it.
    virtual UniString GetExtraInfoText();
    // Hook: a user resize of the window was applied.
    virtual void WindowResized();
    // Switches to full screen unless full screen is not allowed or only a window works.
    virtual void GoFullScreenIfAllowed();
    // Whether the file's ".sig" companion holds the data's signature; properties files with a signature check.
    virtual bool CheckSignature(const Buffer& data, const std::string& path);
    // Draws the dirty widgets (all with force) and presents; true when it presented.
    virtual bool Redraw(bool force);
    // Presents through the platform and restores a lost display; Redraw.
    virtual void CheckDisplay(bool flag);
    // Hooks: before and after the widget manager draws the widgets of a frame, with its drawing context.
    virtual void PreDraw(Graphics* g);
    virtual void PostDraw(Graphics* g);
    // Hook: during Init after the working folder is changed (the game mounts its archive here).
    virtual void PreCmdLineHook();
    // Hook: during Init after the random seed (the game reads its parameters and strings here).
    virtual void PreRegistryHook();
    // Runs UpdateApp until shut down; Start.
    virtual void MainLoop();
    // One step of the loop (events, then timing); updated tells whether an update ran. False only once the loop
    // must unwind (shut-down). Modal waits call it nested.
    virtual bool UpdateAppStep(bool* updated);
    // Runs steps until one ran an update (true) or the loop must unwind (false).
    virtual bool UpdateApp();
    // True in this framework.
    virtual bool IsActive();

    // The start-up after the main thread is known (Init without its guard against a damaged demo).
    int InitSteps();

    // Saving and ending.
    void SaveAll(bool shuttingDown);
    // Writes the settings (WriteToRegistry once they were read) to the settings file when they differ from what
    // it holds; the profile manager and the options call it when a setting or the current player changes and at
    // each player save. Nothing during demo playback. False when the file could not be written (reported).
    bool SaveSettings();
    // Writes the stored settings to the settings file as they are, when they differ from it (not while a demo
    // plays); a failure is reported as every failed save is.
    bool StoreSettingsFile();
    // A save that could not be written: logged with the path and the reason; the first of a run also tells the
    // player in a message box naming the folder, and the game goes on.
    void ReportSaveFailure(const std::string& path, const std::string& reason);
    [[noreturn]] void TerminateApp(int exitCode);

    // Registry values under "SOFTWARE\" + the registry key.
    bool RegistryWrite(const std::string& name, int type, const uint8_t* bytes, int length);
    bool RegistryWriteString(const std::string& name, const std::string& value);
    bool RegistryWriteUniString(const std::string& name, const UniString& value);
    bool RegistryWriteBinary(const std::string& name, const uint8_t* bytes, int length);
    bool RegistryWriteInteger(const std::string& name, int value);
    bool RegistryWriteBoolean(const std::string& name, bool value);
    // type and length may be null; length is the capacity in and the needed size out.
    bool RegistryRead(const std::string& name, int* type, uint8_t* buffer, uint32_t* length);
    bool RegistryReadString(const std::string& name, std::string& value);
    bool RegistryReadUniString(const std::string& name, UniString& value);
    bool RegistryReadInteger(const std::string& name, int& value);
    bool RegistryReadBoolean(const std::string& name, bool& value);
    bool RegistryReadBinary(const std::string& name, uint8_t* buffer, uint32_t* length);
    bool RegistryGetSubKeys(const std::string& keyName, std::vector<std::string>& subKeys);
    bool RegistryEraseKey(const UniString& keyName);
    void RegistryEraseValue(const UniString& valueName);
    void SetCustomCursors(bool enabled);

    // Files, demo-synchronised as the flags say (synchronise: takes part; bypass: stays out).
    bool WriteBytesToFile(const std::string& path, const void* bytes, int length, bool synchronise) override;
    bool WriteBufferToFile(const std::string& path, const Buffer& buffer);
    bool ReadBufferFromFile(const std::string& path, Buffer& buffer, bool bypass) override;
    bool FileExists(const std::string& path, bool synchronise);
    bool EraseFile(const std::string& path);
    bool ReadUserDataFile(const std::string& name, Buffer& buffer, bool bypassDemo);
    bool WriteUserDataFile(const std::string& name, const void* bytes, int length, bool demoSync);

    // The string table and the typed property maps.
    void SetString(const std::string& id, const UniString& text) override;
    UniString GetString(const std::string& id, const UniString& defaultText);
    UniString GetString(const std::string& id);
    std::string GetNarrowString(const std::string& id, const std::string& defaultText = std::string());
    bool GetBoolean(const std::string& id, bool defaultValue = false);
    int GetInteger(const std::string& id, int defaultValue = 0);
    double GetDouble(const std::string& id, double defaultValue = 0.0);
    void SetBoolean(const std::string& id, bool value) override;
    void SetInteger(const std::string& id, int value) override;
    void SetDouble(const std::string& id, double value) override;
    bool LoadProperties(const std::string& path, bool required, bool checkSignature, bool bypassDemo);
    void LoadResourceManifest();
    void ShowResourceError(bool exit);

    // Platform forwarders and small services.
    bool IsScreenSaver() const { return mScreenSaver; }
    void SetClipboard(const UniString& text);
    UniString GetClipboard();
    NativeImage* NewNativeImage();
    // A new image from the platform, or one whose surface is memory when the platform has none of its own.
    NativeImage* NewImageOrPlain();
    Font* NewSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline, bool flag);
    Font* NewSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline);
    void ShowKeyboard(bool show, void* editedText);
    void SetTitle(const UniString& title);
    void WarpMouse(int x, int y, bool onlyWhenActive);
    bool Is3DActive();
    bool Is3DRecommended();
    bool Is3DSupported();
    bool Is3DRequested();
    void WaitForLoadingThread();

    // Main loop.
    void ResetUpdateTimer(bool hold);
    void AccumulateElapsed();
    void SetPaused(bool paused);
    void FlushDeletedWidgets();
    void FreeUnreferencedSharedImages();

    // Events.
    bool SubmitEvent(unsigned int type, int value, int x, int y, int* handled);
    bool QueueEvent(const AppEvent& event);
    bool ProcessEvents(bool oneOnly);
    void SetFocusState();
    void SetMinimized(bool minimized);
    void ClearKeyStates();
    // One dequeued event by its type, and the timer tick's part of that.
    void DispatchEvent(const AppEvent& event);
    void DispatchTimerTick();
    // While recording: the pointer entered (true) or left the window.
    void RecordPointerPresence(bool entered);

    // Window and screen modes.
    int ComputeWindowWidth();
    int ComputeWindowHeight();
    void Set3DMode(bool want3D, bool apply);
    void WindowSizeChanged(int width, int height, bool force);
    bool RetryWithoutPreferredSize(int code);
    // The fatal "FAILED_INIT_DIRECTDRAW" alert with the code's name and the display's error text.
    void FailDisplayFatally(int code);
    bool IsWindowResizable() const { return mWindowResizable; }
    void SetCursor(int index);
    void SetCursorIfChanged(int index);
    int GetCursor() const { return mCursorIndex; }
    void SetCursorImage(int index, Image* image);

    // Loading thread.
    void StartLoadingThread();
    static int LoadingThreadTrampoline(void* application);
    int UpdateMemoryStatistics();

    // Demo recording and playback.
    void WriteDemoFile();
    bool ReadDemoHeader(std::string& error);
    void WriteDemoRecordHeader();
    bool ReadDemoRecordHeader();
    void RecordDemoEvent(int type, int value, int x, int y);
    void ReadDemoRecords();
    void DemoRecordScreenMode();
    void DemoSyncBuffer(Buffer& buffer);
    void DemoSyncStdString(std::string& value);
    void DemoSyncUniString(UniString& value);
    void DemoSyncInt(int& value);
    void DemoSyncBool(bool& value);
    void DemoRecordString(const std::string& value);
    void DemoRecordInt(int value);
    void AddDemoMarker(const std::string& name);
    void DemoPlaybackKey(int character);
    void DemoToggleSound();
    // Playback: reads the screen-mode record the recording wrote when its window was made.
    void ReadDemoScreenModeRecord();
    // The fast-forward of playback at the start of a loop pass; true when it ran (the pass ends there).
    bool DemoFastForward();
    // A recording found damaged while it plays (a KivException out of a replayed record): the playback ends as an
    // unplayable demo, with its text in an alert and exit status 1. Nothing is saved because of it.
    [[noreturn]] void EndUnplayableDemo(const KivException& damage);

    // Command line.
    void MakeRecordDemoFileName(int recordNumber);
    void MakePlayDemoFileName(int playNumber);

    // The image registry and memory accounting.
    void AddMemoryImage(MemoryImage* image);
    void RemoveMemoryImage(MemoryImage* image);
    void DeleteImageTexture(MemoryImage* image);
    void CreateImageTexture(MemoryImage* image);
    void AddMemoryUsage(int delta);
    int GetMemoryUsedBetween(int fromFrame, int toFrame);
    // Images still registered when the application goes forget it, so that deleting them later is safe.
    void DetachImages();

    // Image utilities; new images come from NewNativeImage and belong to the caller.
    MemoryImage* CopyImage(Image* image);
    MemoryImage* CopyImage(Image* image, const Rect& rect);
    // Null unless both are in-memory images and both rectangles lie inside their images.
    MemoryImage* CreateCrossfadeImage(Image* imageA, const Rect& rectA, Image* imageB, const Rect& rectB,
                                      double fraction);
    void ColorizeImage(Image* image, const Color& color);
    MemoryImage* CreateColorizedImage(Image* image, const Color& color);
    void MirrorImage(Image* image);
    void FlipImage(Image* image);
    void RotateImageHue(Image* image, int delta);
    // HSL words: hue in the low byte, saturation next, lightness third.
    static uint32_t HSLToRGB(int hue, int saturation, int lightness);
    static uint32_t RGBToHSL(int red, int green, int blue);
    static void HSLToRGBArray(const uint32_t* source, uint32_t* dest, int count);
    static void RGBToHSLArray(const uint32_t* source, uint32_t* dest, int count);
    // The image's display-format tables for the application's display.
    uint32_t* GetImageNativeAlphaData(MemoryImage* image);
    uint8_t* GetImageRunLengthAlpha(MemoryImage* image);
    uint8_t* GetImageRunLengthAdditive(MemoryImage* image);
    // The debug overlay's font (made once into font) and images; true when the font exists.
    bool MakeOverlayFont(Font*& font);
    NativeImage* MakeOverlayImage(Font* font);

    // Debug overlays. A kind of 4 or more is 0; switching on starts a new measure.
    void SetOverlayMode(bool on, unsigned int kind, bool memoryFlag);
    // The overlay draws with a copy of the font from now on (its pictures are made again).
    void SetOverlayFont(Font* font);
    Font* GetOverlayFont();
    // Puts the overlay texts (and during demo playback the remaining time) into the overlay images; the first
    // step of a redraw.
    void RenderOverlays();
    // Draws the overlay images at the bottom right of the screen image, after the widgets.
    void DrawOverlays();
    // Frees the overlay images and font.
    void DeleteOverlays();

    // True on the thread that ran Init (every thread before Init).
    bool IsMainThread();

    // Ownership and links.
    RecursiveMutex mMutex;
    // Bytes held by images, sounds and shared textures, and the limit past which the platform is told.
    int32_t mMemoryUsed = 0;
    int32_t mMemoryLimit = 1073741824;
    // The memory in use as the platform counts it: its extra memory use when the statistics are recomputed, plus
    // every change since. A limit above 0 is checked against it instead of mMemoryLimit against mMemoryUsed.
    int32_t mPlatformMemoryUsed = 0;
    int32_t mPlatformMemoryLimit = 0;
    Platform* mPlatform = nullptr;
    UserDataMgr* mUserDataMgr = nullptr;
    uint32_t mRandomSeed = 0;
    std::string mCompanyName;
    std::string mFullCompanyName;
    std::string mProductName = "Product";
    UniString mTitle = UniString("LumoApp");
    std::string mRegKey;
    std::string mChangeDirTo;
    bool mChangedDir = false;
    WidgetManager* mWidgetManager = nullptr;
    ResourceManager* mResourceManager = nullptr;
    NativeDisplay* mDisplay = nullptr;
    SoundManager* mSoundManager = nullptr;
    MusicInterface* mMusicInterface = nullptr;
    void* mNativeWindowHandle = nullptr;
    void* mNativeViewHandle = nullptr;
    // Clamps the sum of two channel values: entry i is min(i, 255).
    uint8_t mSaturationTable[512];
    std::map<std::string, UniString> mStringTable;
    std::map<std::string, bool> mBoolProperties;
    std::map<std::string, int32_t> mIntProperties;
    std::map<std::string, double> mDoubleProperties;
    std::string mVersion;

    // Sizes and window.
    int32_t mPreferredX = -1;
    int32_t mPreferredY = -1;
    int32_t mPreferredWidth = 0;
    int32_t mPreferredHeight = 0;
    int32_t mWidth = 640;
    int32_t mHeight = 480;
    int32_t mWindowWidth = 0;
    int32_t mWindowHeight = 0;
    int32_t mFullScreenWidth = 0;
    int32_t mFullScreenHeight = 0;
    float mWindowToDesktopFraction = 0;
    bool mWindowed = true;
    bool mDisplayWindowed = true;
    bool mFullScreenOnly = false;
    bool mWindowedOnly = false;
    bool mWindowResizable = false;
    bool mKeepAspectRatio = true;
    bool mResizeChangesLogicalSize = false;
    bool mFullScreenAllowed = true;
    bool mCustomWindowSizeAllowed = true;
    bool mDrawAtWindowSize = false;
    bool mDefault3D = false;
    // The "WSStretch" setting: stretch the game over a wide screen instead of pillarboxing it.
    bool mWSStretch = false;
    int32_t mCursorIndex = 0;
    Image* mCustomCursorImages[13] = {};
    bool mCustomCursors = false;
    bool mCursorNeedsPresent = false;

    // Sound.
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    double mSavedMusicVolume = 0;
    double mSavedSfxVolume = 0;
    bool mNoSound = false;
    bool mNoMusic = false;
    int32_t mMuteCount = 0;
    int32_t mAutoMuteCount = 0;
    bool mMuteOnLostFocus = true;
    bool mPauseMusicOnMute = false;

    // Life cycle and threads.
    std::atomic<uint64_t> mMainThreadId{0};
    std::atomic<bool> mMainThreadKnown{false};
    bool mInactive = false;
    bool mRunning = false;
    bool mShutdown = false;
    bool mExitToTop = false;
    bool mInitDone = false;
    bool mScreenSaver = false;
    bool mCmdLineParsed = false;
    bool mSingleInstance = true;
    bool mReadFromRegistry = false;
    // The player has been told that progress cannot be saved (once per run).
    bool mSaveFailureTold = false;
    bool mInBackground = false;
    bool m3DChangedThisRun = false;
    bool mOwnsLoop = true;
    bool mLinkPending = false;
    bool mLinkShutdownAfter = false;
    std::string mLinkAddress;
    uint32_t mLinkTime = 0;

    // Main loop.
    int32_t mCatchUpHold = 0;
    int32_t mUpdatesSinceDraw = 0;
    int32_t mFrameTime = 10;
    bool mDrawing = false;
    bool mHasPendingDraw = true;
    double mFractionAccumulator = 0;
    double mTimeAccumulator = 0;
    uint32_t mLastClock = 0;
    int32_t mUpdateCount = 0;
    int32_t mLoopState = 0;
    int32_t mStepDepth = 0;
    double mUpdateMultiplier = 1.0;
    bool mDemoPaused = false;
    bool mPaused = false;
    uint32_t mLastPresent = 0;
    uint32_t mEarliestNextPresent = 0;
    int32_t mDebugStepMode = 0;
    std::list<std::pair<int32_t, Widget*>> mDeferredDeletes;
    bool m3DInterfaceInUse = false;
    bool mWaitForVSync = false;
    bool mVSyncWaitAllowed = true;
    // Set by the display when the refresh rate it found lay outside 60 to 100 Hz.
    bool mRefreshRateUnusable = false;

    // Event queue and focus.
    std::deque<AppEvent> mEventQueue;
    bool mInputBlocked = false;
    uint32_t mLastInputTime = 0;
    uint32_t mInputBurstStart = 0;
    bool mMouseInWindow = false;
    bool mMainLoopActive = false;
    bool mHasFocus = true;
    bool mMinimized = false;
    bool mWindowHidden = false;
    bool mActive = false;
    bool mCloseSeen = false;
    bool mDebugKeysEnabled = false;
    bool mCtrlDown = false;
    bool mAltDown = false;
    bool mShiftDown = false;

    // Dialogs.
    std::map<int32_t, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;

    // Loading thread. The flags written by one thread and polled by the other are atomic.
    void* mLoadingThreadHandle = nullptr;
    std::atomic<bool> mPendingShutdown{false};
    // A shut-down asked for off the main thread that must end the process with status 1 once the pending
    // message has been shown (a fatal resource error on the loading thread).
    std::atomic<bool> mPendingFatal{false};
    bool mAutoStartLoadingThread = true;
    bool mLoadingThreadStarted = false;
    std::atomic<bool> mLoadingThreadCompleted{false};
    bool mLoadingCompletionNoticed = false;
    bool mLoadingThreadRunning = false;
    std::atomic<int32_t> mNumLoadingThreadTasks{0};
    std::atomic<int32_t> mCompletedLoadingThreadTasks{0};

    // Demo.
    int32_t mRefreshRate = 100;
    bool mFastForwardMuted = false;
    int32_t mSkipTarget = 0;
    bool mSkipToNextMarker = false;
    bool mRedrawDuringSkip = false;
    bool mRecording = false;
    bool mPlaying = false;
    int32_t mRecordNum = -1;
    int32_t mPlayNum = -1;
    std::string mDemoFileBase = "lumoapp";
    std::string mDemoFileName = "lumoapp.dmo";
    Buffer mDemoBuffer;
    int32_t mDemoFinalUpdate = 0;
    int32_t mLastDemoMouseX = 0;
    int32_t mLastDemoMouseY = 0;
    int32_t mDemoNextUpdate = 0;
    bool mDemoNeedsHeader = true;
    bool mDemoIsShort = false;
    int32_t mDemoKind = 0;
    bool mDemoLoadingComplete = false;
    std::list<DemoMarker> mDemoMarkers;
    uint32_t mLastSkipRedrawTime = 0;
    bool mSkipRedrawTimeSet = false;

    // Debug keys and overlays. Kinds: 0 frame rate, 1 pointer position, 2 memory, 3 3-D counter.
    bool mOverlayOn = false;
    int32_t mOverlayKind = 0;
    // The memory overlay's second figure is the memory of the current frame instead of the platform's extra memory.
    bool mOverlayMemoryFlag = false;
    // The overlay's two lines of text as pictures, and its font; made on first use and owned. The lower line holds
    // the measure of the overlay kind (for kind 2 the second memory figure), the upper one the memory in use
    // (kind 2) or a playing demo's remaining time.
    NativeImage* mOverlayLowerImage = nullptr;
    NativeImage* mOverlayUpperImage = nullptr;
    Font* mOverlayFont = nullptr;
    // The frame-rate and memory measures.
    TickTimer mOverlayTimer;
    int32_t mOverlayFrameCount = 0;
    int32_t mOverlayFrameRate = 0;
    bool mOverlayFirstMeasure = true;
    // When the demo's remaining time was last put into overlay image 2 (ms).
    uint32_t mLastRemainingTimeOverlay = 0;

    // Image registry and shared images.
    std::set<MemoryImage*> mRegisteredImages;
    std::map<std::pair<std::string, std::string>, SharedImageEntry> mSharedImages;
    bool mCleanupSharedImages = false;
    bool mLazyImageLoading = false;
    // The outside cache GetImage asks before loading, and a further one the application only owns and deletes;
    // neither is set by the framework.
    ImageCache* mImageCache = nullptr;
    ImageCache* mExtraImageCache = nullptr;

    // The pending message is written by the loading thread and read by the main thread.
    std::string TakePendingMessage();
    void SetPendingMessage(const std::string& message);

private:
    std::mutex mPendingMessageMutex;
    std::string mPendingMessage;
};

// The one application, published by its constructor and cleared by its destructor.
extern LumoAppBase* gApp;

// Handles an application event on gApp when there is one.
void PostAppEvent(int type, AppEventData& data);

// The number added when demo file names are made from numbers; 0 here.
int DemoNumberOffset(const std::string& baseName, int count, int flag);

// Milliseconds from then to now on the wrapping 32-bit millisecond clock; negative when now is the earlier.
inline int32_t MsSince(uint32_t now, uint32_t then) {
    return int32_t(now - then);
}

} // namespace Lumo
