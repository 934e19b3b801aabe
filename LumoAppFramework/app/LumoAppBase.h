// The application object: one per process behind gApp. It owns the platform, widget manager, resource manager,
// audio, user-data store and dialogs; runs start-up, the fixed-step main loop, events, settings, properties,
// demos, the loading thread and shut-down; and offers the hooks the game overrides.
#pragma once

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

    // Virtual operations, in the order of their slots (the listener operations come first).
    virtual bool Process();
    virtual void UpdateFrames();
    virtual bool DoUpdateFrames();
    virtual void UpdateFramesF(float fraction);
    virtual int ApplyDisplayMode(bool flag);
    virtual void MakeWindow();
    virtual void EnforceCursor();
    virtual void ApplyDeferredImageWork();
    virtual void FreeImageAlphaTables();
    virtual void DropImageDeviceData();
    virtual void LoadingThreadCompleted();
    virtual ~LumoAppBase();
    virtual void InitSoundManager();
    virtual MusicInterface* CreateMusicInterface();
    virtual int InitHook();
    virtual void ShutdownSaveHook();
    virtual void LoopEndHook();
    virtual void LoadingThreadProc();
    virtual void PlatformHook();
    virtual void EnterBackground();
    virtual void LeaveBackground();
    virtual void SaveHook();
    virtual void WriteToRegistry();
    virtual void ReadFromRegistry();
    virtual Dialog* NewDialog(int id, bool modal, const UniString& header, const UniString& lines,
                              const UniString& footer, int buttonMode);
    virtual void PreWindowHook();
    virtual void PreDemoHook();
    virtual void DumpProgramInfo();
    virtual void RedrawAll();
    virtual void HandleAppEvent(int type, AppEventData& data);
    virtual void BeginPopup();
    virtual void EndPopup();
    virtual int MsgBox(const UniString& text, const UniString& title, int style);
    virtual void Popup(const std::string& message, bool fatal);
    virtual void SafeDeleteWidget(Widget* widget);
    virtual void ScreenSaverMessage(const UniString& text);
    virtual void URLOpenFailed(const std::string& url);
    virtual void URLOpenSucceeded(const std::string& url);
    virtual bool OpenURL(const std::string& url, bool shutdownAfter);
    virtual void EnterInactiveState();
    virtual std::string GetProductVersion();
    virtual void Shutdown();
    virtual void ParseCommandLine();
    virtual void SplitCmdLineParams(const std::string& params);
    virtual void HandleCmdLineParam(const std::string& name, const std::string& value);
    virtual void NotifyPlatformRestore(int flag);
    virtual void ExitIfOtherInstance();
    virtual void Start();
    virtual int Init();
    virtual void PreDisplayCreate();
    virtual void PostDisplayCreate();
    virtual bool ChangeDirHook(const char* folder);
    virtual void PlaySample(int id);
    virtual void PlaySample(int id, int pan);
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual double GetLoadingThreadProgress();
    virtual MemoryImage* GetImage(ImageLoadRequest& request, bool commitBits, bool useCache);
    virtual SharedImageHandle GetSharedImage(ImageLoadRequest& request, const std::string& variant, bool* isNew,
                                             bool useCache);
    virtual int GetWindowWidth();
    virtual int GetWindowHeight();
    virtual Point GetWindowSize();
    virtual Point GetDesktopSize();
    virtual void ClampWindowSize();
    virtual void ScaleWindowToDesktop();
    virtual bool PauseDuringAds();
    virtual void SwitchScreenMode();
    virtual void SwitchScreenMode(bool windowed);
    virtual void SwitchScreenMode(bool windowed, bool want3D, bool force);
    virtual Dialog* DoDialog(int id, bool modal, const UniString& header, const UniString& lines,
                             const UniString& footer, int buttonMode);
    virtual Dialog* GetDialog(int id);
    virtual void AddDialog(int id, Dialog* dialog);
    virtual void AddDialog(Dialog* dialog);
    virtual bool KillDialog(int id, bool removeWidget, bool deleteDialog);
    virtual bool KillDialog(int id);
    virtual bool KillDialog(Dialog* dialog);
    virtual int GetDialogCount();
    virtual void ModalOpen();
    virtual void ModalClose();
    void OnDialogPress(int dialogId, int buttonId) override;
    void OnDialogClick(int dialogId, int buttonId) override;
    virtual void CloseRequest(bool force);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual bool IsConfirmKey(int key);
    virtual bool DebugKeyDown(int key);
    virtual bool OnRawKeyDown(int key, bool ctrlDown, bool altDown);
    virtual bool HandleKey(int key, int character, bool down);
    virtual bool HandleTouch(int phase, int touchId, int x, int y);
    virtual void OnCloseEvent();
    virtual UniString GetExtraInfoText();
    virtual void WindowResized();
    virtual void GoFullScreenIfAllowed();
    virtual bool CheckSignature(const Buffer& data, const std::string& path);
    virtual bool Redraw(bool force);
    virtual void CheckDisplay(bool flag);
    virtual void PreDraw(Graphics* g);
    virtual void PostDraw(Graphics* g);
    virtual void PreCmdLineHook();
    virtual void PreRegistryHook();
    virtual void MainLoop();
    virtual bool UpdateAppStep(bool* updated);
    virtual bool UpdateApp();
    virtual bool IsActive();

    // The start-up after the main thread is known (Init without its guard against a damaged demo).
    int InitSteps();

    // Saving and ending.
    void SaveAll(bool shuttingDown);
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
    int32_t mMemoryUsed = 0;
    int32_t mMemoryLimit = 1073741824;
    int32_t mMemoryUsed2 = 0;
    int32_t mMemoryLimit2 = 0;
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
    // The overlay's pictures and font, made on first use and owned.
    NativeImage* mOverlayImage1 = nullptr;
    NativeImage* mOverlayImage2 = nullptr;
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
    ImageCache* mImageCache = nullptr;
    ImageCache* mImageCache2 = nullptr;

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

// Process-wide values of the loop and the display.
extern std::atomic<int32_t> gFrameNumber; // the update count at the last draw
extern bool gDisplayLost;                 // the last present failed
extern uint32_t gLastRestoreTime;         // ms, the last display restore attempt
extern uint32_t gLastSecondTick;          // ms, the last Platform::OnSecondTick
extern int32_t gSurfaceWidth;             // the drawing-surface size set by ApplyDisplayMode
extern int32_t gSurfaceHeight;
extern float gSurfaceOverLogicalX; // surface width / logical width
extern float gSurfaceOverLogicalY; // surface height / logical height
extern float gLogicalOverSurfaceX; // logical width / surface width
extern float gLogicalOverSurfaceY; // logical height / surface height

} // namespace Lumo
