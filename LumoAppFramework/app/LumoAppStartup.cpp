/*
 * Builds, starts and tears down the application object. The constructor points global hooks at
 * this object, creates the platform, user-data, widget and resource managers, and stores default
 * texts. Init runs the start-up steps in order: command line, working folder, instance check,
 * random seed, demo setup, registry settings, user data, window, sound, and finally InitHook.
 * Start enters the main loop when this object owns it and writes settings when the loop ends.
 * Shutdown saves everything once on the main thread. The destructor releases the owned objects and
 * clears the global hooks.
 */
#include "app/LumoAppBase.h"
#include "app/UserDataMgr.h"
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/KivParser.h"
#include "base/PFile.h"
#include "base/Paths.h"
#include "base/SystemServices.h"
#include "graphics/ImageRasterizer.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLib.h"
#include "platform/NativeDisplay.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "widget/Dialog.h"
#include "widget/WidgetManager.h"
#include <cstdlib>

namespace Lumo {

namespace {

// The image file readers are installed here and the image library shut down; the software rasteriser's
// member table is filled right after the readers, before anything can be drawn.
void InstallImageModules() {
    ImageLib::InstallReaders();
    InitTriangleRasterizers();
}

void ShutdownImageModules() {
    ImageLib::Shutdown();
}

} // namespace

LumoAppBase::LumoAppBase() {
    mPlatform = CreatePlatform(this);
    // gApp and the file-access hook point at this object until the destructor clears them.
    gApp = this;
    SetAppFileAccess(this);
    // A failed interactive parse asks through the application's message box and ends through its exit.
    KivParser::SetMessageBoxHook(
        [this](const UniString& text, const UniString& title, int style) { return MsgBox(text, title, style); });
    KivParser::SetExitHook([this](int status) { TerminateApp(status); });
    mImageCache = nullptr;
    mExtraImageCache = nullptr;
    // Created before InitSteps, which calls its Load.
    mUserDataMgr = new UserDataMgr(this);
    InstallImageModules();
    mLoadingThreadHandle = nullptr;
    mSingleInstance = true;

    mVersion = mPlatform->GetVersionString(mPlatform->GetAppDataPath());
    mChangeDirTo = GetPathFolder(mPlatform->GetAppDataPath());

    mLastPresent = GetTimerMs();
    mEarliestNextPresent = mLastPresent;

    // Entry i is min(i, 255). For example, entry 200 is 200 and entry 300 is 255.
    for (int i = 0; i < 512; ++i)
        mSaturationTable[i] = uint8_t(i < 256 ? i : 255);

    SetString("DIALOG_BUTTON_OK", UniString("OK"));
    SetString("DIALOG_BUTTON_CANCEL", UniString("CANCEL"));
    SetString("UPDATE_CHECK_TITLE", UniString("Update Check"));
    SetString("UPDATE_CHECK_BODY", UniString("Checking if there are any updates available for this product ..."));
    SetString("UP_TO_DATE_TITLE", UniString("Up to Date"));
    SetString("UP_TO_DATE_BODY", UniString("There are no updates available for this product at this time."));
    SetString("NEW_VERSION_TITLE", UniString("New Version"));
    SetString("NEW_VERSION_BODY", UniString("There is an update available for this product.  Would you like to "
                                            "visit the web site to download it?"));

    mDemoFileBase = "lumoapp";
    // The demo name defaults to lumoapp.dmo. InitSteps may replace it with a numbered name for
    // recording or playback.
    mDemoFileName = mDemoFileBase + ".dmo";

    mWidgetManager = new WidgetManager(this);
    mResourceManager = new ResourceManager(this);
}

int LumoAppBase::Init() {
    mMainThreadId = mPlatform->GetCurrentThreadId();
    mMainThreadKnown = true;
    // If a shutdown is already under way, start-up is skipped and Init returns 0.
    if (mShutdown)
        return 0;
    try {
        return InitSteps();
    } catch (const KivException& damage) {
        // Settings and files read during start-up come from the recording while a demo plays.
        if (!mPlaying)
            throw;
        EndUnplayableDemo(damage);
    }
}

int LumoAppBase::InitSteps() {
    mPlatform->Init();
    if (!mCmdLineParsed)
        ParseCommandLine();
    if (mScreenSaver)
        mSingleInstance = false;
    if (!mChangedDir) {
        // The flag is set first so the folder change happens only once. When ChangeDirHook returns
        // false, ChangeFolder does the change.
        mChangedDir = true;
        if (!ChangeDirHook(mChangeDirTo.c_str()))
            ChangeFolder(mChangeDirTo);
    }
    PreCmdLineHook();
    if (mPlatform->OtherInstanceRunning())
        ExitIfOtherInstance();

    mRandomSeed = uint32_t(GetTimeSeconds());
    SeedRandom(mRandomSeed);
    PreRegistryHook();
    PreDemoHook();

    if (mRecording) {
        // Recording and playing exclude each other, and recording wins when both were requested.
        mPlaying = false;
        if (mRecordNum > 0)
            MakeRecordDemoFileName(mRecordNum);
    } else if (mPlaying) {
        if (mPlayNum >= 0)
            MakePlayDemoFileName(mPlayNum);
        std::string error;
        // A demo whose header cannot be read is reported, and the app ends with status 1.
        if (!ReadDemoHeader(error)) {
            mPlaying = false;
            Popup(error, false);
            TerminateApp(1);
        }
    }

    // Registry settings are read before the window is made, so its size, screen mode and volumes
    // are already known.
    ReadFromRegistry();
    ClampWindowSize();
    mUserDataMgr->Load();
    // The C library generator takes the run's seed (a played demo's own), so a replay draws the same numbers.
    std::srand(unsigned(mRandomSeed));
    PreWindowHook();
    mWidgetManager->SetDisplayRects(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));
    MakeWindow();
    if (mPlaying)
        ReadDemoScreenModeRecord();

    InitSoundManager();
    // Volumes read from the registry are applied once the sound manager exists.
    SetSfxVolume(mSfxVolume);
    SetMusicVolume(mMusicVolume);
    if (mScreenSaver) {
        mCursorIndex = CURSOR_NONE;
        EnforceCursor();
    }

    const int result = InitHook();
    // mInitDone is set after InitHook, whatever InitHook returns.
    mInitDone = true;
    return result;
}

void LumoAppBase::Start() {
    if (mShutdown)
        return;
    mRunning = true;
    if (mAutoStartLoadingThread)
        StartLoadingThread();
    mPlatform->SetActiveState(1);
    mMainLoopActive = true;
    mLastInputTime = GetTimerMs();
    // When this object does not own the loop, Start returns here and the loop-end steps below do
    // not run.
    if (!mOwnsLoop)
        return;
    try {
        MainLoop();
    } catch (const KivException& damage) {
        if (!mPlaying)
            throw;
        EndUnplayableDemo(damage);
    }
    // Runs only if mRunning is still set after the loop. The loading thread is waited for before
    // LoopEndHook and the settings write.
    if (mRunning) {
        mRunning = false;
        FlushDeletedWidgets();
        mMainLoopActive = false;
        WaitForLoadingThread();
        LoopEndHook();
        WriteToRegistry();
    }
}

void LumoAppBase::Shutdown() {
    if (!IsMainThread()) {
        // Off the main thread the request is only flagged.
        mPendingShutdown = true;
        return;
    }
    if (mShutdown)
        return;
    if (mPlatform->DeferShutdown())
        return;
    // The flags are set before the saves, so a re-entrant call returns at the mShutdown check.
    mShutdown = true;
    mExitToTop = true;
    WaitForLoadingThread();
    if (mPlaying) {
        // During playback the saved volumes are restored before SaveAll writes the settings.
        SetMusicVolume(mSavedMusicVolume);
        SetSfxVolume(mSavedSfxVolume);
    }
    if (mMusicInterface)
        mMusicInterface->StopAllMusic();
    mPlatform->OnShutdown();
    try {
        SaveAll(true);
    } catch (const KivException& damage) {
        // The saves' file and settings accesses replay recorded outcomes while a demo plays.
        if (!mPlaying)
            throw;
        EndUnplayableDemo(damage);
    }
    ShutdownImageModules();
}

LumoAppBase::~LumoAppBase() {
    // Returns at once when an earlier Shutdown on the main thread has completed.
    Shutdown();
    mPlatform->Cleanup();

    if (m3DChangedThisRun && mDisplay) {
        int stored = 0;
        bool asked = false;
        // An existing Is3D value or a recommended 3D display stores the current choice without
        // asking. Otherwise, 3D turned on during this run needs the player's confirmation.
        if (RegistryReadInteger("Is3D", stored) || mDisplay->Is3DRecommended()) {
            RegistryWriteInteger("Is3D", mDisplay->mIs3D ? 1 : 0);
        } else if (mDisplay->mIs3D) {
            asked = true;
            const UniString text =
                GetString("HARDWARE_ACCEL_SWITCHED_ON",
                          UniString("Hardware Acceleration was switched on during this session.\r\nIf this resulted in "
                                    "slower performance, it should be switched off.\r\nWould you like to keep Hardware "
                                    "Acceleration switched on?"));
            UniString title(mCompanyName + " ");
            title += GetString("HARDWARE_ACCEL_CONFIRMATION", UniString("Hardware Acceleration Confirmation"));
            const int answer = mPlatform->MessageBox(text, title, 36, 0);
            // Any answer but yes turns 3D off and leaves Is3D unstored.
            mDisplay->mIs3D = answer == MB_RESULT_YES;
            if (answer == MB_RESULT_YES)
                RegistryWriteInteger("Is3D", 1);
        }
        // OnAppDestroy3D is skipped after the question was asked, even when the player kept 3D on.
        if (!asked && mDisplay->mIs3D)
            mPlatform->OnAppDestroy3D();
    } else if (mDisplay && mDisplay->mIs3D) {
        mPlatform->OnAppDestroy3D();
    }

    // The map's dialogs are removed from the widget manager before each is deleted, while the
    // manager still exists.
    for (auto& entry : mDialogMap) {
        mWidgetManager->RemoveWidget(entry.second);
        delete entry.second;
    }
    mDialogMap.clear();
    mDialogList.clear();
    // Widgets still waiting for their deferred delete go now, while the widget manager still exists.
    mStepDepth = 0;
    FlushDeletedWidgets();

    // The widget manager goes only after its pending deletes have been flushed.
    delete mWidgetManager;
    mWidgetManager = nullptr;
    delete mResourceManager;
    mResourceManager = nullptr;
    delete mImageCache;
    mImageCache = nullptr;
    delete mExtraImageCache;
    mExtraImageCache = nullptr;
    DeleteOverlays();

    {
        AutoLock lock(mMutex);
        for (auto& entry : mSharedImages)
            delete entry.second.image;
        mSharedImages.clear();
    }

    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;
    mPlatform->DestroyDisplay();
    WaitForLoadingThread();
    DetachImages();
    KivParser::SetMessageBoxHook(nullptr);
    KivParser::SetExitHook(nullptr);
    SetAppFileAccess(nullptr);
    gApp = nullptr;
    // The demo file is written after gApp is cleared and before the pak interface and the platform
    // go.
    WriteDemoFile();
    RemovePakInterface();
    delete mPlatform;
    mPlatform = nullptr;
    delete mUserDataMgr;
    mUserDataMgr = nullptr;
}

} // namespace Lumo
