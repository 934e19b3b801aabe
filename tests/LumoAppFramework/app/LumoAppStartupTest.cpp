// Construction, the start-up order of Init, Start, the orderly and idempotent shut-down, and the destruction
// order, with the test platform recording what reaches it.
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "base/FileUtils.h"
#include "base/Localizer.h"
#include "base/Paths.h"
#include "graphics/raster/TriangleRasterizer.h"
#include "platform/NativeDisplay.h"
#include "widget/Dialog.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <typeinfo>

using namespace Lumo;
using namespace TestSupport;

namespace {

// Every hook and step of the start-up records its name on the platform's list, so the order of hooks and
// platform calls can be read from one list.
class StartupRecordingApp : public LumoAppBase {
public:
    // Size and names are set before any Init. MakeWindow later checks the game rectangle is 800 by
    // 600, and the two names decide the storage folder that InitRunsItsStepsInOrder compares
    // against.
    StartupRecordingApp() {
        mWidth = 800;
        mHeight = 600;
        mFullCompanyName = "Wexal";
        mProductName = "Mervale";
    }
    // Records through the app's own test platform, so hook names and platform calls land in one
    // ordered list and their relative order can be checked.
    void Note(const std::string& what) { TestEnvironment::PlatformOf(*this)->Record(what); }

    void ParseCommandLine() override {
        Note("ParseCommandLine");
        LumoAppBase::ParseCommandLine();
    }
    // Keeps the folder it was handed and answers changeDirAnswer.
    // WorkingFolderChangesOnceUnlessTheHookTakesIt expects true to leave the working folder alone
    // and false to let the base class change it.
    bool ChangeDirHook(const char* folder) override {
        Note("ChangeDirHook");
        changeDirFolder = folder;
        return changeDirAnswer;
    }
    void PreCmdLineHook() override { Note("PreCmdLineHook"); }
    // Copies the seed at this moment, so the test can show the seed was already taken from the
    // clock before this hook ran.
    void PreRegistryHook() override {
        Note("PreRegistryHook");
        seedAtPreRegistry = mRandomSeed;
    }
    void PreDemoHook() override { Note("PreDemoHook"); }
    void ReadFromRegistry() override {
        Note("ReadFromRegistry");
        LumoAppBase::ReadFromRegistry();
    }
    void ClampWindowSize() override { Note("ClampWindowSize"); }
    void PreWindowHook() override { Note("PreWindowHook"); }
    // Captures the game rectangle before the base creates the window, which shows the
    // constructor's size was applied earlier in Init.
    void MakeWindow() override {
        Note("MakeWindow");
        gameRectAtMakeWindow = mWidgetManager->gameRect;
        LumoAppBase::MakeWindow();
    }
    void InitSoundManager() override {
        Note("InitSoundManager");
        LumoAppBase::InitSoundManager();
    }
    void SetSfxVolume(double v) override {
        Note("SetSfxVolume");
        LumoAppBase::SetSfxVolume(v);
    }
    void SetMusicVolume(double v) override {
        Note("SetMusicVolume");
        LumoAppBase::SetMusicVolume(v);
    }
    // Reads mInitDone while the hook runs; the test expects false, so Init sets the flag only
    // after InitHook. Returns 7, which Init must hand back unchanged.
    int InitHook() override {
        Note("InitHook");
        initDoneDuringHook = mInitDone;
        return 7;
    }
    // With shutDownWhenLoaded set, shutting down here is what lets Start's loop end, so
    // StartRunsTheLoopUntilShutDownThenEndsTheLoop returns instead of looping on.
    void LoadingThreadCompleted() override {
        Note("LoadingThreadCompleted");
        if (shutDownWhenLoaded)
            Shutdown();
    }
    void LoopEndHook() override { Note("LoopEndHook"); }
    void SaveHook() override { Note("SaveHook"); }
    void ShutdownSaveHook() override { Note("ShutdownSaveHook"); }
    void WriteToRegistry() override { Note("WriteToRegistry"); }

    // Defaults to true, meaning the hook takes over the folder change.
    bool changeDirAnswer = true;
    std::string changeDirFolder;
    uint32_t seedAtPreRegistry = 0;
    Rect gameRectAtMakeWindow;
    // Starts true, so reading false afterwards proves InitHook ran and saw the flag still unset.
    bool initDoneDuringHook = true;
    bool shutDownWhenLoaded = false;
};

// The names of calls, without the ones a test is not about.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    // Order and repeats come from calls, not from names, so a step recorded twice stays twice. A
    // listed name that was never called simply does not appear, so comparing the result to the
    // expected list checks both presence and order.
    for (const std::string& c : calls)
        if (std::find(names.begin(), names.end(), c) != names.end())
            out.push_back(c);
    return out;
}

// Each test gets a fresh environment, a manual clock and an exit guard. Tests that catch AppExit
// expect an exit status to arrive as that exception rather than ending the process.
class StartupTest : public ::testing::Test {
protected:
    TestEnvironment env;
    // The second value is the calendar time that InitRunsItsStepsInOrder expects to find as the
    // random seed in seedAtPreRegistry.
    ManualClock clock{1000, 1234567890};
    ScopedTestExit exitGuard;
};

TEST_F(StartupTest, InitRunsItsStepsInOrder) {
    StartupRecordingApp app;
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    EXPECT_EQ(app.Init(), 7) << "Init answers what InitHook answered";

    const std::vector<std::string> expected = {"Init",
                                               "ParseCommandLine",
                                               "ChangeDirHook",
                                               "PreCmdLineHook",
                                               "OtherInstanceRunning",
                                               "PreRegistryHook",
                                               "PreDemoHook",
                                               "ReadFromRegistry",
                                               "ClampWindowSize",
                                               "PreWindowHook",
                                               "MakeWindow",
                                               "InitSoundManager",
                                               "NewSoundManager",
                                               "NewMusicInterface",
                                               "SetSfxVolume",
                                               "SetMusicVolume",
                                               "InitHook"};
    // Filtering to the expected names lets other recorded calls sit in between. The list fixes
    // that parsing precedes the folder change, the other-instance check precedes PreRegistryHook,
    // and both managers exist before the volumes are set.
    EXPECT_EQ(Only(platform.Calls(), expected), expected);

    EXPECT_EQ(app.seedAtPreRegistry, 1234567890u) << "the seed comes from the calendar time before the hook";
    EXPECT_EQ(app.mMainThreadId.load(), platform.GetCurrentThreadId());
    EXPECT_EQ(app.gameRectAtMakeWindow.width, 800);
    EXPECT_EQ(app.gameRectAtMakeWindow.height, 600);
    EXPECT_FALSE(app.initDoneDuringHook);
    EXPECT_TRUE(app.mInitDone);
    EXPECT_TRUE(app.mCmdLineParsed);
    EXPECT_EQ(GetAppStorageFolder(), env.AppDataFolder("Wexal", "Mervale"));
}

TEST_F(StartupTest, WorkingFolderChangesOnceUnlessTheHookTakesIt) {
    TestUtil::TempDir target;
    const std::string before = GetCurrentFolder();
    // Each pass builds a fresh app, and ChangeFolder(before) restores the folder, so the second
    // pass compares against the same starting folder.
    for (bool hookHandles : {true, false}) {
        StartupRecordingApp app;
        app.changeDirAnswer = hookHandles;
        app.mChangeDirTo = target.Path();
        app.Init();
        EXPECT_EQ(app.changeDirFolder, target.Path());
        // mChangedDir is set in both passes, so the change counts as done whether the hook or the
        // base made it.
        EXPECT_TRUE(app.mChangedDir);
        const bool changed = GetCurrentFolder() != before;
        EXPECT_EQ(changed, !hookHandles);
        ChangeFolder(before);
    }
}

struct InstanceCase {
    bool otherRunning;
    bool screenSaver;
    bool exits;
};

TEST_F(StartupTest, AnotherInstanceEndsTheStartWithStatus0) {
    // No other instance starts normally. Another instance ends Init with status 0 after activating
    // that instance exactly once. In screen-saver mode the other instance is ignored and Init goes
    // on.
    const InstanceCase cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const InstanceCase& c : cases) {
        StartupRecordingApp app;
        TestPlatform& platform = *TestEnvironment::PlatformOf(app);
        platform.mOtherInstance = c.otherRunning;
        app.mScreenSaver = c.screenSaver;
        // -1 marks that no AppExit was thrown.
        int code = -1;
        try {
            app.Init();
        } catch (const AppExit& e) {
            code = e.code;
        }
        EXPECT_EQ(code, c.exits ? 0 : -1);
        const std::vector<std::string> calls = platform.Calls();
        const bool activated = std::count(calls.begin(), calls.end(), "ActivateOtherInstance") == 1;
        EXPECT_EQ(activated, c.exits);
        // The exit leaves Init before mInitDone is set.
        EXPECT_EQ(app.mInitDone, !c.exits);
    }
}

TEST_F(StartupTest, InitAndStartDoNothingAfterTheShutDown) {
    StartupRecordingApp app;
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    // A shut-down before Init makes both Init and Start return early: no "Init" entry, no loading
    // thread, and mRunning stays false.
    app.Shutdown();
    app.Init();
    app.Start();
    const std::vector<std::string> calls = platform.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Init"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CreateThread"), 0);
    EXPECT_FALSE(app.mRunning);
}

TEST_F(StartupTest, StartRunsTheLoopUntilShutDownThenEndsTheLoop) {
    StartupRecordingApp app;
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    app.shutDownWhenLoaded = true;
    app.Init();
    app.Start();
    EXPECT_FALSE(app.mRunning);
    EXPECT_FALSE(app.mMainLoopActive);
    // The loading thread handle is cleared once the loop has ended.
    EXPECT_EQ(app.mLoadingThreadHandle, nullptr);
    const std::vector<std::string> names = {"CreateThread", "SetActiveState(1)", "LoadingThreadCompleted",
                                            "SaveHook",     "LoopEndHook",       "WriteToRegistry"};
    // The shut-down saves first (the settings were read, so they are written there too); the end of the loop
    // then runs its hook and writes the settings once more.
    const std::vector<std::string> expected = {"CreateThread",   "SetActiveState(1)", "LoadingThreadCompleted",
                                               "SaveHook",       "WriteToRegistry",   "LoopEndHook",
                                               "WriteToRegistry"};
    EXPECT_EQ(Only(platform.Calls(), names), expected);
}

// Logs to the list and, while there is an application, to its platform's list as well.
void Log(std::vector<std::string>& log, const std::string& what) {
    // Both lists receive the entry only while gApp is set; otherwise only the local list does.
    log.push_back(what);
    if (gApp)
        TestEnvironment::PlatformOf(*gApp)->Record(what);
}

// The bool parameter says whether the settings count as read, which decides whether shut-down
// writes them.
class ShutdownOrderTest : public StartupTest, public ::testing::WithParamInterface<bool> {};

class RecordingMusic : public MusicInterface {
public:
    explicit RecordingMusic(std::vector<std::string>& log) : mLog(log) {}
    // Destruction goes to both lists, so DestructionTearsDownInOrder can place it among the
    // platform's own teardown calls.
    ~RecordingMusic() override { Log(mLog, "~Music"); }
    // Goes only to the local log. The shut-down test appends platform calls afterwards, so
    // StopAllMusic always ends up first in that log.
    void StopAllMusic() override { mLog.push_back("StopAllMusic"); }
    void SetVolume(double v) override { volume = v; }
    // The pause and resume counters let the mute test count calls without recording their order.
    void PauseAllMusic() override { ++pauses; }
    void ResumeAllMusic() override { ++resumes; }
    // -1 shows no volume was ever applied.
    double volume = -1;
    int pauses = 0;
    int resumes = 0;

private:
    std::vector<std::string>& mLog;
};

class RecordingSound : public SoundManager {
public:
    RecordingSound(std::vector<std::string>& log, bool initialised) : mLog(log), mInitialised(initialised) {}
    ~RecordingSound() override { Log(mLog, "~Sound"); }
    // Answers the flag it was built with; false makes InitSoundManager discard this manager, as
    // SoundSetupTest checks.
    bool Initialized() override { return mInitialised; }
    void SetVolume(double v) override { volume = v; }
    double volume = -1;

private:
    std::vector<std::string>& mLog;
    bool mInitialised;
};

TEST_P(ShutdownOrderTest, SavesInOrderAndOnlyOnce) {
    const bool settingsRead = GetParam();
    std::vector<std::string> log;
    {
        StartupRecordingApp app;
        TestPlatform& platform = *TestEnvironment::PlatformOf(app);
        // The platform hands this object to the app on InitSoundManager; the test never deletes
        // it.
        platform.mMusicToMake = new RecordingMusic(log);
        app.Init();
        // Set after Init, so the parameter, not what ReadFromRegistry found, decides whether
        // WriteToRegistry runs during shut-down.
        app.mReadFromRegistry = settingsRead;
        app.Shutdown();
        // The second call must add nothing; with the destructor's call that makes three shut-downs
        // and one save.
        app.Shutdown();
        for (const std::string& c : platform.Calls())
            log.push_back(c);
    }
    std::vector<std::string> expected = {"StopAllMusic", "OnShutdown", "SaveHook", "ShutdownSaveHook"};
    if (settingsRead)
        expected.push_back("WriteToRegistry");
    // AfterSave ends the sequence in both cases, after the optional settings write.
    expected.push_back("AfterSave");
    EXPECT_EQ(Only(log, {"StopAllMusic", "OnShutdown", "SaveHook", "ShutdownSaveHook", "WriteToRegistry", "AfterSave"}),
              expected)
        << "the destructor's own shut-down does nothing more";
}

// Bool() runs the test once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Startup, ShutdownOrderTest, ::testing::Bool());

TEST_F(StartupTest, APlatformThatDefersTheShutDownIsAskedAgainLater) {
    StartupRecordingApp app;
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    app.Init();
    // The platform refuses one request. The first Shutdown leaves mShutdown false, and the second
    // succeeds and sets mExitToTop.
    platform.mDeferShutdowns = 1;
    app.Shutdown();
    EXPECT_FALSE(app.mShutdown);
    app.Shutdown();
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(app.mExitToTop);
}

class FlagDialog : public Dialog {
public:
    // The id 3 matches the key used in mDialogMap. The dialog has no widget manager until it is
    // added.
    explicit FlagDialog(std::vector<std::string>& log)
        : Dialog(nullptr, nullptr, 3, false, UniString(), UniString(), UniString(), 0), mLog(log) {}
    // Records whether the dialog was still attached to a widget manager when deleted.
    ~FlagDialog() override { Log(mLog, manager == nullptr ? "~Dialog(removed)" : "~Dialog(still added)"); }

private:
    std::vector<std::string>& mLog;
};

TEST_F(StartupTest, DestructionTearsDownInOrderAndThePlatformGoesLast) {
    std::vector<std::string> log;
    {
        StartupRecordingApp app;
        TestPlatform* platform = TestEnvironment::PlatformOf(app);
        platform->mMusicToMake = new RecordingMusic(log);
        platform->mSoundToMake = new RecordingSound(log, true);
        app.Init();
        // Registered in the map, the list and the widget manager; the test never deletes it, so
        // the app's teardown must detach and delete it.
        auto* dialog = new FlagDialog(log);
        app.mDialogMap[3] = dialog;
        app.mDialogList.push_back(dialog);
        app.mWidgetManager->AddWidget(dialog);
        app.Shutdown();
    }
    // These statics are read after the platform itself is gone, so they are the only record of
    // what happened during destruction.
    EXPECT_TRUE(TestPlatform::sAppClearedAtDestruction);
    EXPECT_EQ(gApp, nullptr);
    // Cleanup first, the dialog detached before deletion, music before sound, then the display,
    // with the platform's own destruction last.
    const std::vector<std::string> expected = {"Cleanup", "~Dialog(removed)", "~Music",
                                               "~Sound",  "DestroyDisplay",   "Destroyed"};
    EXPECT_EQ(Only(TestPlatform::sCallsAtDestruction, {"Cleanup", "~Dialog(removed)", "~Dialog(still added)", "~Music",
                                                       "~Sound", "DestroyDisplay", "Destroyed"}),
              expected);
}

struct SoundCase {
    const char* name;
    bool noSound;
    bool noMusic;
    int platformSound; // 0: none offered, 1: offered but not initialised, 2: offered and initialised
    bool platformMusic;
    bool expectPlatformSound;
    bool expectPlatformMusic;
};

class SoundSetupTest : public StartupTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundSetupTest, SilentManagersStandInWhenSoundIsOffOrMissing) {
    const SoundCase& c = GetParam();
    std::vector<std::string> log;
    StartupRecordingApp app;
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    if (c.platformSound)
        platform.mSoundToMake = new RecordingSound(log, c.platformSound == 2);
    if (c.platformMusic)
        platform.mMusicToMake = new RecordingMusic(log);
    app.mNoSound = c.noSound;
    app.mNoMusic = c.noMusic;
    app.InitSoundManager();
    ASSERT_NE(app.mSoundManager, nullptr);
    ASSERT_NE(app.mMusicInterface, nullptr);
    EXPECT_EQ(typeid(*app.mSoundManager) == typeid(RecordingSound), c.expectPlatformSound);
    EXPECT_EQ(typeid(*app.mSoundManager) == typeid(SoundManager), !c.expectPlatformSound);
    EXPECT_EQ(typeid(*app.mMusicInterface) == typeid(RecordingMusic), c.expectPlatformMusic);
    EXPECT_EQ(typeid(*app.mMusicInterface) == typeid(MusicInterface), !c.expectPlatformMusic);
    if (c.platformSound == 1) {
        EXPECT_EQ(std::count(log.begin(), log.end(), "~Sound"), 1) << "a manager that did not start is deleted";
    }
}

// noSound replaces both managers although the platform offered both. noMusic replaces only the
// music. A sound device that did not start still leaves the platform's music in place.
INSTANTIATE_TEST_SUITE_P(Startup, SoundSetupTest,
                         ::testing::Values(SoundCase{"PlatformOffersBoth", false, false, 2, true, true, true},
                                           SoundCase{"PlatformOffersNone", false, false, 0, false, false, false},
                                           SoundCase{"DeviceDidNotStart", false, false, 1, true, false, true},
                                           SoundCase{"NoSound", true, false, 2, true, false, false},
                                           SoundCase{"NoMusic", false, true, 2, true, true, false}),
                         [](const ::testing::TestParamInfo<SoundCase>& test) { return std::string(test.param.name); });

TEST_F(StartupTest, MutingCountsAndReappliesTheVolumes) {
    std::vector<std::string> log;
    StartupRecordingApp app;
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    auto* music = new RecordingMusic(log);
    auto* sound = new RecordingSound(log, true);
    platform.mMusicToMake = music;
    platform.mSoundToMake = sound;
    app.InitSoundManager();
    app.mPauseMusicOnMute = true;
    // Volumes are set before any muting, so unmuting later has stored values to re-apply.
    app.SetMusicVolume(0.5);
    app.SetSfxVolume(0.25);

    // Unmuting while not muted leaves the count at zero but still re-applies volumes and resumes
    // music once.
    app.Unmute(false);
    EXPECT_EQ(app.mMuteCount, 0) << "unmuting at 0 stays at 0";
    EXPECT_EQ(music->resumes, 1) << "but re-applies and resumes";

    // Mute(true) raises mAutoMuteCount to 1 and Mute(false) does not. Both mute, yet only the
    // first pauses the music and sets both volumes to zero.
    app.Mute(true);
    app.Mute(false);
    EXPECT_TRUE(app.IsMuted());
    EXPECT_EQ(app.mAutoMuteCount, 1);
    EXPECT_EQ(music->pauses, 1) << "only the first mute pauses";
    EXPECT_EQ(music->volume, 0.0);
    EXPECT_EQ(sound->volume, 0.0);
    // The volume is stored while muted and only applied at the final unmute, where 0.75 appears.
    app.SetMusicVolume(0.75);
    EXPECT_EQ(music->volume, 0.0) << "a volume set while muted is stored, not applied";

    // Unmute(true) clears the automatic mute but the other mute remains. Unmute(false) ends
    // muting, restores 0.75 and 0.25, and resumes a second time.
    app.Unmute(true);
    EXPECT_TRUE(app.IsMuted());
    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_EQ(app.mAutoMuteCount, 0);
    EXPECT_EQ(music->volume, 0.75);
    EXPECT_EQ(sound->volume, 0.25);
    EXPECT_EQ(music->resumes, 2);
}

class RecordingInstance : public SoundInstance {
public:
    // Records each call as text, so the exact order of pan and play can be compared.
    void SetPan(int p) override { calls.push_back("SetPan " + std::to_string(p)); }
    bool Play(bool looping, bool autoRelease) override {
        calls.push_back(std::string("Play ") + (looping ? "loop" : "once") + (autoRelease ? " auto" : ""));
        return true;
    }
    std::vector<std::string> calls;
};

class OneSoundManager : public SoundManager {
public:
    // Only id 5 has an instance; every other id answers nullptr.
    SoundInstance* GetSoundInstance(int id) override { return id == 5 ? &instance : nullptr; }
    RecordingInstance instance;
};

TEST_F(StartupTest, PlaySamplePlaysKnownIdsOnceWithTheirPan) {
    StartupRecordingApp app;
    auto* sound = new OneSoundManager;
    app.mSoundManager = sound;
    // Id 6 has no instance, so neither call reaches the instance, with or without a pan.
    app.PlaySample(6);
    app.PlaySample(6, 10);
    EXPECT_TRUE(sound->instance.calls.empty());
    // A pan of -30 is set before playing. The call without a pan makes no SetPan call, and each
    // play is once and auto-released.
    app.PlaySample(5, -30);
    app.PlaySample(5);
    const std::vector<std::string> expected = {"SetPan -30", "Play once auto", "Play once auto"};
    EXPECT_EQ(sound->instance.calls, expected);
}

TEST_F(StartupTest, StringTableHasItsDefaultsAndReplacesEntries) {
    StartupRecordingApp app;
    // The table already holds this id, so the given default is ignored.
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK", UniString("x")).ToStdString(), "OK");
    EXPECT_EQ(app.GetString("NEW_VERSION_BODY").ToStdString(),
              "There is an update available for this product.  Would you like to visit the web site to "
              "download it?");
    EXPECT_EQ(app.GetString("NO_SUCH_ID", UniString("fallback")).ToStdString(), "fallback");
    // With no default, an unknown id yields an empty string.
    EXPECT_TRUE(app.GetString("NO_SUCH_ID").IsEmpty());
    app.SetString("DIALOG_BUTTON_OK", UniString("Okay"));
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK", UniString("x")).ToStdString(), "Okay");
    // Indexes up to 255 map to themselves and larger ones clamp to 255: 200 stays 200, while 256
    // and 511 both give 255.
    EXPECT_EQ(app.mSaturationTable[200], 200);
    EXPECT_EQ(app.mSaturationTable[256], 255);
    EXPECT_EQ(app.mSaturationTable[511], 255);
    EXPECT_EQ(app.mDemoFileName, "lumoapp.dmo");
    EXPECT_EQ(app.mVersion, "test-version 1.0");
}

TEST_F(StartupTest, ConstructionFillsTheRasteriserTableBeforeAnythingIsDrawn) {
    // Resetting the table first proves that constructing the app alone fills every entry.
    gTriangleRasterizerTable = TriangleRasterizerTable();
    StartupRecordingApp app;
    for (int i = 0; i < kTriangleRasterizerCount; ++i)
        EXPECT_NE(gTriangleRasterizerTable.entry[i], nullptr) << i;
}

TEST_F(StartupTest, ALinkAlreadyPendingIsNotRequestedAgain) {
    StartupRecordingApp app;
    // With nothing pending, OpenURL answers false here and leaves mLinkPending false.
    EXPECT_FALSE(app.OpenURL("https://example.org/", false)) << "nothing in this system opens links";
    EXPECT_FALSE(app.mLinkPending);
    // With the same address already pending, OpenURL answers true, keeps mLinkTime at 5 and
    // ignores the true shut-down flag.
    app.mLinkPending = true;
    app.mLinkAddress = "https://example.org/";
    app.mLinkTime = 5;
    EXPECT_TRUE(app.OpenURL("https://example.org/", true));
    EXPECT_EQ(app.mLinkTime, 5u);
    EXPECT_FALSE(app.mLinkShutdownAfter);
}

// EXPECT_EXIT runs the block in a child process so the real exit cannot end the test run. There is
// no fixture, so the environment is built inside the block.
TEST(StartupExit, FatalEndsTheProcessWithTheGivenStatus) {
    EXPECT_EXIT(
        {
            TestEnvironment env;
            LumoAppBase app;
            app.TerminateApp(1);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace

TEST_F(StartupTest, AFailedInteractiveParseAsksThroughTheApplicationAndCancelEndsWithStatus1) {
    TestUtil::TempDir dir;
    const std::string path = dir / "strings.xml";
    TestUtil::WriteFileText(path, "<a></b>");
    StartupRecordingApp app;
    app.Init();
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    // Two answers are queued; the test expects the first to retry and the second to cancel with
    // status 1.
    platform.mMessageBoxAnswers = {1, 2};
    Localizer strings;
    int code = -1;
    try {
        // true asks for the interactive parse, which reports through the application's message
        // boxes.
        strings.ParseFile(path, true);
    } catch (const AppExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    ASSERT_EQ(platform.mMessageBoxes.size(), 2u) << "one retry, then the cancel";
    for (const MessageBoxCall& box : platform.mMessageBoxes) {
        EXPECT_EQ(box.title, "strings.xml error");
        // Every box must carry the title built from the file name and the same style value.
        EXPECT_EQ(box.style, 5);
        EXPECT_NE(box.text.find("(" + path + ":1)"), std::string::npos) << box.text;
    }
}
