// The game's application object without its start-up: the settings it gives the framework, the shut-down order,
// the loading thread's groups, the language and music tables, the screen switch, the application dialogs, the
// music control and the progress values and debug keys.
#include "game/app/MyApp.h"
#include "game/data/MyProfileMgr.h"

#include "../GameTestSupport.h"
#include "ArchiveWriter.h"
#include "GameHarness.h"
#include "MountedArchive.h"
#include "app/LumoAppBase.h"
#include "base/LumoFileTablePak.h"
#include "base/StringUtils.h"
#include "game/app/MyProfileUserDialog.h"
#include "game/app/MySimpleOptionsDialog.h"
#include "game/board/Board.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameLanguage.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/FontData.h"
#include "graphics/FontLayer.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DInterfaceImpl.h"
#include "resources/ResourceManager.h"
#include "widget/DialogSkin.h"
#include "widget/ProfileMgr.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::AppFixture;
using GameTest::FixtureLevels;
using GameTest::LoadStringsWith;
using GameTest::RecordingMusic;

namespace {

// Tests drive a MyApp that AppFixture builds. The fixture installs the app as the game's global
// application and removes it when destroyed, so each test, and each case that needs a fresh app,
// makes its own fixture. Process-wide values such as the version string, LocalizeSwitch,
// CheatSwitch, the language code and the font globals are read when the app is built or called.
// Tests therefore set them before that point and restore them afterwards for later tests. Tests
// marked REQUIRE_DATA_SET mount the game's archive before creating the fixture. Has and
// LevelEvents read the analytics strings the platform records, which many checks compare against.
constexpr int kKeyF1 = 112;

// A linear search that is true as soon as any element equals the entry, and false for an empty
// list.
bool Has(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// The level events the board reported ("Play 0", "Quit 0"), from the platform's analytics records.
std::vector<std::string> LevelEvents(const std::vector<std::string>& analytics) {
    std::vector<std::string> events;
    // Only records for the first story level match this prefix; records for other screens, options
    // and progress are skipped.
    const std::string prefix = "event Story|Story 1-1|";
    for (const std::string& record : analytics) {
        // compare returns nonzero both when the record differs and when it is shorter than the
        // prefix, so short records are skipped safely.
        if (record.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string rest = record.substr(prefix.size());
        // Keeps the first field after the prefix and the last field after the final '|'; for
        // example "event Story|Story 1-1|Play|a|0" leaves "Play|a|0", which becomes "Play 0".
        events.push_back(rest.substr(0, rest.find('|')) + " " + rest.substr(rest.rfind('|') + 1));
    }
    return events;
}

// The title is "Mervale v" followed by the reported version exactly as given; an empty version
// still keeps the "v".
TEST(MyAppTest, TheWindowTitleIsTheProductAndTheVersionTheSystemReports) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.1.0", "Mervale v0.1.0"}, {"", "Mervale v"}, {"2.3 beta", "Mervale v2.3 beta"}};
    for (const auto& c : cases) {
        // The version is static and is read while the fixture constructs the app, so it must be
        // set before AppFixture is made.
        GameTest::GamePlatform::sVersion = c.first;
        AppFixture fixture;
        EXPECT_EQ(fixture.App().mTitle.ToUtf8(), c.second);
    }
    // Restores the default so that later fixtures in the process report "0.1.0" again.
    GameTest::GamePlatform::sVersion = "0.1.0";
}

TEST(MyAppTest, TheConstructorGivesTheFrameworkTheGamesSettingsAndInstallsItself) {
    {
        // The inner scope destroys the fixture before the final check, which verifies that
        // destruction uninstalled the global app.
        AppFixture fixture;
        MyApp& app = fixture.App();
        EXPECT_EQ(GetGameApp(), &app);
        EXPECT_EQ(app.mCompanyName, "Wexal");
        EXPECT_EQ(app.mFullCompanyName, "Wexal Games");
        EXPECT_EQ(app.mRegKey, "Wexal\\Mervale");
        EXPECT_EQ(app.mDemoFileBase, "users/Mervale");
        EXPECT_EQ(app.mDemoFileName, "users/Mervale.dmo");
        EXPECT_EQ(app.mProductName, "Mervale");
        EXPECT_EQ(app.mWidth, 800);
        EXPECT_EQ(app.mHeight, 600);
        EXPECT_TRUE(app.mDefault3D) << "no stored \"Is3D\" starts with 3-D";
        EXPECT_FLOAT_EQ(app.mWindowToDesktopFraction, 0.55f);
        EXPECT_FALSE(Lumo::ImageFont::sUseDescriptorCache);
        EXPECT_FALSE(Lumo::X3DInterfaceImpl::sSharedTexturesEnabled);
        EXPECT_FALSE(Lumo::gPalettiseResourceImages);
        // EXPECT_EQ on vectors compares order as well, so the slots must be registered in exactly
        // this order.
        const std::vector<Lumo::Widget**> slots = {&app.mBoard,         &app.mCreditsScreen, &app.mFameScreen,
                                                   &app.mLoadingScreen, &app.mMainMenu,      &app.mMapScreen,
                                                   &app.mModeScreen,    &app.mStoryScreen};
        EXPECT_EQ(app.mScreenSlots, slots);
        EXPECT_EQ(app.mLevelMusicTrack, -1);
        EXPECT_EQ(app.mCurrentMusicTrack, -1);
        // A non-null dynamic_cast shows that the profile manager is the game's subclass and not
        // the framework's base manager.
        EXPECT_NE(dynamic_cast<MyProfileMgr*>(app.GetProfileMgr()), nullptr);
        EXPECT_NE(app.GetLevelParser(), nullptr);
        EXPECT_NE(app.GetHighScoreMgr(), nullptr);
        EXPECT_NE(app.GetTrophyMgr(), nullptr);
        // The player list the game's profile manager asks for.
        std::unique_ptr<Lumo::ProfileUserDialog> list(app.CreateProfileUserDialog(app.GetProfileMgr()));
        EXPECT_NE(dynamic_cast<MyProfileUserDialog*>(list.get()), nullptr);
        // The factory returns a reference-counted handle, so the profile is released when made
        // goes out of scope.
        Lumo::RefCountPtr<Lumo::Profile> made = CreateMervaleProfile();
        EXPECT_NE(dynamic_cast<MervaleProfile*>(made.Get()), nullptr);
    }
    // Once the app is destroyed, the global pointer no longer refers to it.
    EXPECT_EQ(GetGameApp(), nullptr);
}

// A resource manager that notes, when every group is deleted, whether a screen is still shown.
class WatchingResources : public Lumo::ResourceManager {
public:
    explicit WatchingResources(MyApp* app) : ResourceManager(app), game(app) {}
    // An empty group name means every group is being deleted; the snapshot is taken before the
    // base class frees anything, so it shows the state at that moment.
    void DeleteResources(const std::string& group) override {
        if (group.empty()) {
            boardFieldAtDelete = game->mBoard;
            boardShownAtDelete = board != nullptr && game->mWidgetManager->HasWidget(board);
        }
        ResourceManager::DeleteResources(group);
    }
    MyApp* game;
    Lumo::Widget* board = nullptr;
    // Starts as a non-null marker that is never dereferenced, so a check for null only passes if
    // the snapshot was actually taken.
    Lumo::Widget* boardFieldAtDelete = reinterpret_cast<Lumo::Widget*>(1);
    // Starts true so that a missing snapshot fails the EXPECT_FALSE rather than passing by
    // default.
    bool boardShownAtDelete = true;
};

TEST(MyAppTest, AskingForADemoFileThatNoFileDialogCanGiveEndsWithStatusOne) {
    AppFixture fixture;
    // Within this scope the app's exit request is raised as TestSupport::AppExit, which the catch
    // below turns into a status.
    TestSupport::ScopedTestExit exitThrows;
    // -1 cannot match the expected 1, so the test fails if no exit happened.
    int status = -1;
    try {
        fixture.App().HandleCmdLineParam("-playdlg", "");
    } catch (const TestSupport::AppExit& exit) {
        status = exit.code;
    }
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(fixture.App().mPlaying);
    // Every other parameter is the framework's.
    fixture.App().HandleCmdLineParam("-play", "");
    EXPECT_TRUE(fixture.App().mPlaying);
}

TEST(MyAppTest, ShuttingDownInALevelRemovesTheBoardBeforeTheGroupsAreDeleted) {
    AppFixture fixture;
    MyApp& app = fixture.App();
    // The manager is replaced before any screen or group exists, so that every later deletion goes
    // through the watching subclass.
    delete app.mResourceManager;
    auto* resources = new WatchingResources(&app);
    app.mResourceManager = resources;
    FixtureLevels levels(app);
    app.ShowBoard();
    // The board pointer is recorded after ShowBoard has filled the slot, so the snapshot can test
    // whether this widget is still shown.
    resources->board = app.mBoard;
    ASSERT_NE(resources->board, nullptr);
    app.ShutdownSaveHook();
    EXPECT_EQ(resources->boardFieldAtDelete, nullptr);
    EXPECT_FALSE(resources->boardShownAtDelete);
    // Shutting down also drops the current dialog skin.
    EXPECT_EQ(Lumo::CurrentDialogSkin().Get(), nullptr);
}

// The resource globals point into the resource manager's pictures, fonts and sounds: when the application shuts
// down or goes, none may keep pointing there for the next application in the process.
TEST(MyAppTest, NoResourceGlobalOutlivesTheApplication) {
    // Addresses that are only compared and never dereferenced; they make the globals non-null so
    // any leak would show.
    auto* picture = reinterpret_cast<Lumo::Image*>(static_cast<uintptr_t>(0x1000));
    auto* font = reinterpret_cast<Lumo::Font*>(static_cast<uintptr_t>(0x2000));
    // Both paths are covered: an explicit shutdown followed by destruction, and destruction on its
    // own.
    for (bool shutDown : {true, false}) {
        {
            AppFixture fixture;
            IMAGE_BOTTOMBUN = picture;
            FONT_LABEL = font;
            SOUND_GOAL = 17;
            if (shutDown) {
                fixture.App().ShutdownSaveHook();
                // The font global is already cleared by the shutdown hook, before the destructor
                // runs.
                EXPECT_EQ(FONT_LABEL, nullptr);
            }
        }
        // Every id in the table is checked after the fixture is gone, including the three set
        // above.
        for (ResourceId id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
            EXPECT_EQ(FetchImageById(id), nullptr) << id;
            EXPECT_EQ(FetchFontById(id), nullptr) << id;
            EXPECT_EQ(FetchSoundById(id), 0) << id;
        }
    }
}

TEST(MyAppTest, TheLoadingThreadLoadsItsGroupsAndCountsTheirResources) {
    REQUIRE_DATA_SET();
    struct Case {
        bool localize;
        std::vector<std::string> groups;
        int tasks;
    };
    // The localised case adds the Localization group, so the difference, 504 - 471 = 33, is that
    // group's resource count.
    const Case cases[] = {
        {false, {"LoadingThread", "MainMenu"}, 471},
        {true, {"LoadingThread", "MainMenu", "Localization"}, 504},
    };
    // Only the archive is present, so all resources come from Mervale.pak, which must be mounted
    // before the app is built.
    GameTest::GameDataFolder data(GameTest::GameDataFolder::kArchiveOnly);
    ASSERT_TRUE(Lumo::MountPackFile("Mervale.pak", 0));
    AppFixture fixture;
    MyApp& app = fixture.App();
    // Group sizes are known only after the manifest is loaded; without it GetNumResources would
    // not give these counts.
    app.LoadResourceManifest();
    for (const Case& c : cases) {
        // LoadingThreadGroups reads the switch on every call, so one app serves both cases.
        LocalizeSwitch = c.localize;
        EXPECT_EQ(app.LoadingThreadGroups(), c.groups);
        int tasks = 0;
        for (const std::string& group : app.LoadingThreadGroups())
            tasks += app.mResourceManager->GetNumResources(group);
        EXPECT_EQ(tasks, c.tasks);
    }
    // Resets the global so that later tests get the groups without Localization.
    LocalizeSwitch = false;
}

TEST(MyAppTest, LanguageFontGroups) {
    struct Case {
        const char* code;
        int baseId;
        const char* group;
        bool needsEu;
    };
    // Only the exact lowercase codes ru, ja, ko and zh have a font group, so "RU" and "pt-br"
    // behave like English; ja, ko and zh also need Fonts_eu.
    const Case cases[] = {
        {"", -1, "", false},           {"en", -1, "", false},         {"ru", 688, "Fonts_ru", false},
        {"ja", 691, "Fonts_ja", true}, {"ko", 694, "Fonts_ko", true}, {"zh", 697, "Fonts_zh", true},
        {"pt-br", -1, "", false},      {"RU", -1, "", false},
    };
    AppFixture fixture;
    // The groups without the localised captions: a game started earlier in the process read "Localize" on.
    LocalizeSwitch = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CurrentLanguageCode() = c.code;
        EXPECT_EQ(GetLanguageFontBaseId(), c.baseId);
        EXPECT_EQ(GetLanguageFontGroupName(), c.group);
        EXPECT_EQ(NeedsEuFontGroup(), c.needsEu);
        EXPECT_EQ(HasLanguageFontGroup(), c.baseId >= 0);
        // The expected order is the language group first, then Fonts_eu, then the two fixed
        // groups; for "ja" that gives Fonts_ja, Fonts_eu, LoadingThread, MainMenu.
        std::vector<std::string> groups;
        if (c.baseId >= 0)
            groups.push_back(c.group);
        if (c.needsEu)
            groups.emplace_back("Fonts_eu");
        groups.emplace_back("LoadingThread");
        groups.emplace_back("MainMenu");
        EXPECT_EQ(fixture.App().LoadingThreadGroups(), groups);
    }
    // An empty code leaves later fixtures with no language font group.
    CurrentLanguageCode().clear();
}

TEST(MyAppTest, MusicTracksAreMp3OnlyWhenTheArchiveHoldsTheMenuTrackAsMp3) {
    REQUIRE_DATA_SET();
    struct Case {
        const char* name;
        bool archiveWithMp3;
        bool looseMp3;
        const char* folder;
        const char* extension;
    };
    // Mp3 is chosen only when the mounted archive holds music_mp3/music.mp3; a loose file of the
    // same name beside the archive still gives ogg.
    const Case cases[] = {
        {"the game's archive", false, false, "music/", ".ogg"},
        {"a loose mp3 beside the archive", false, true, "music/", ".ogg"},
        {"an archive holding the mp3", true, false, "music_mp3/", ".mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameTest::GameDataFolder data(GameTest::GameDataFolder::kArchiveOnly);
        if (c.looseMp3)
            data.Write("music_mp3/music.mp3", "ID3");
        if (c.archiveWithMp3) {
            // Store writes the entry uncompressed; the three bytes are the whole file.
            Wxpak::ArchiveWriter writer(Wxpak::Compression::Store);
            std::string error;
            ASSERT_TRUE(writer.Add("music_mp3/music.mp3", {'I', 'D', '3'}, error)) << error;
            // The game's archive is replaced by one that holds only the mp3, so this case mounts
            // that file.
            data.Remove("Mervale.pak");
            ASSERT_TRUE(writer.Write(data.Path("Mervale.pak"), error)) << error;
        }
        ASSERT_TRUE(Lumo::MountPackFile("Mervale.pak", 0));
        AppFixture fixture;
        fixture.App().RegisterMusicTracks();
        std::vector<std::string> expected;
        // Track 0 is the menu's "music" and tracks 1 to 8 are the stages; for example, stage 3 in
        // the mp3 case expects "load 3 music_mp3/stage3.mp3".
        expected.push_back(std::string("load 0 ") + c.folder + "music" + c.extension);
        for (int stage = 1; stage <= 8; ++stage)
            expected.push_back("load " + std::to_string(stage) + " " + c.folder + "stage" + std::to_string(stage) +
                               c.extension);
        EXPECT_EQ(fixture.Music().calls, expected);
    }
}

TEST(MyAppTest, TheMediumFontsMoveUpOncePerLoadedFontUnlessString1153SaysKeep) {
    Lumo::MemoryImage glyphs;
    glyphs.Create(16, 16);
    struct Case {
        const char* name;
        bool keep;
        int paddingChange;
        int layerChange;
    };
    // An empty string 1153 moves the fonts up by 6 in both padding and layer offset; any text in
    // it keeps them where they are.
    const Case cases[] = {{"string 1153 empty", false, -6, -6}, {"string 1153 set", true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadStringsWith({{"<String id=\"1153\">keep</String>",
                          c.keep ? "<String id=\"1153\">keep</String>" : "<String id=\"1153\"></String>"}});
        // Two fonts share their descriptor data; the third is bound but its group was not loaded, so it has none.
        Lumo::ImageFont medium(&glyphs, false);
        Lumo::ImageFont unloaded(&glyphs, false);
        // Releasing and nulling the descriptor data makes this font look bound but unloaded.
        unloaded.fontData->Release();
        unloaded.fontData = nullptr;
        const int unloadedPadding = unloaded.mAscentPadding;
        // The duplicate shares the descriptor data with medium, which the ASSERT confirms, so a
        // layer move must not be applied twice.
        std::unique_ptr<Lumo::Font> outline(medium.Duplicate());
        auto* outlineFont = static_cast<Lumo::ImageFont*>(outline.get());
        ASSERT_EQ(outlineFont->fontData, medium.fontData);
        // Both fonts are prepared before the baselines are read, so the expected values start from
        // the prepared padding.
        medium.EnsurePrepared();
        outlineFont->EnsurePrepared();
        const int padding = medium.mAscentPadding;
        const int layerY = medium.fontData->layers.front().offsetY;
        FONT_MEDIUM = &medium;
        FONT_MEDIUM_OUTLINE = outlineFont;
        FONT_MEDIUM_OUTLINE_2 = &unloaded;
        // Three calls show that the offsets apply only once: the change stays -6 and never adds up
        // to -18.
        for (int call = 0; call < 3; ++call) {
            // A rebind applies the offsets again; a font already moved stays where it is.
            ApplyFontOffsets();
            EXPECT_EQ(medium.mAscentPadding, padding + c.paddingChange);
            EXPECT_EQ(outlineFont->mAscentPadding, padding + c.paddingChange);
            EXPECT_EQ(medium.fontData->layers.front().offsetY, layerY + c.layerChange) << "data shared: moved once";
            // A font without descriptor data keeps its padding on every call.
            EXPECT_EQ(unloaded.mAscentPadding, unloadedPadding);
        }
        FONT_MEDIUM = nullptr;
        // The globals are cleared because the fonts are local to this iteration and go out of
        // scope.
        FONT_MEDIUM_OUTLINE = nullptr;
        FONT_MEDIUM_OUTLINE_2 = nullptr;
    }
}

// A screen launcher as a screen or dialog calls it.
struct LauncherCase {
    const char* name;
    void (*launch)(MyApp&);
    // A pointer to member lets each case read the slot that its launcher should fill.
    Lumo::Widget* MyApp::*field;
    const char* screenName; // nullptr: none reported
    // Whether the widget manager's focus ends on the new screen; the story screen does not take
    // it.
    bool focused;
};

TEST(MyAppTest, EachLauncherShowsItsScreenAloneAndQueuesTheOldOneForDeletion) {
    const LauncherCase cases[] = {
        {"board", [](MyApp& a) { a.GoToBoard(); }, &MyApp::mBoard, "Story", true},
        {"credits", [](MyApp& a) { a.GoToCredits(false); }, &MyApp::mCreditsScreen, "Credits", true},
        {"fame", [](MyApp& a) { a.GoToFame(); }, &MyApp::mFameScreen, "Fame", true},
        {"map", [](MyApp& a) { a.GoToMapOrStory(false); }, &MyApp::mMapScreen, "Map", true},
        {"story", [](MyApp& a) { a.GoToStory(3); }, &MyApp::mStoryScreen, "StoryScreen", false},
        {"challenge", [](MyApp& a) { a.GoToModeScreen(true); }, &MyApp::mModeScreen, "ChallengeScreen", true},
        {"relax", [](MyApp& a) { a.GoToModeScreen(false); }, &MyApp::mModeScreen, "RelaxScreen", true},
        {"menu", [](MyApp& a) { a.QuitToMainMenu(); }, &MyApp::mMainMenu, "MainMenu", true},
    };
    for (const LauncherCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture fixture;
        MyApp& app = fixture.App();
        FixtureLevels levels(app);
        // The dialog skin is installed because the launchers and the first lesson may open
        // dialogs.
        Lumo::InstallDefaultDialogSkin();
        Lumo::RefCountPtr<Lumo::Profile> player = CreateMervaleProfile();
        // The first level's lesson, which would take the focus with its dialog, is done.
        static_cast<MervaleProfile*>(player.Get())->SetFlags(TUTORIAL_SANDWICH);
        app.mProfileMgr->SetCurrentProfile(player);
        app.ShowMainMenu();
        Lumo::Widget* menu = app.mMainMenu;
        // Cleared so that the first record afterwards is the one the launcher makes.
        fixture.Platform().analytics.clear();
        c.launch(app);
        Lumo::Widget* shown = app.*c.field;
        ASSERT_NE(shown, nullptr);
        // Only one screen slot may hold a widget after a switch; every other slot must be null.
        for (Lumo::Widget** slot : app.mScreenSlots) {
            if (*slot != shown) {
                EXPECT_EQ(*slot, nullptr);
            }
        }
        EXPECT_TRUE(app.mWidgetManager->HasWidget(shown));
        // Each screen fills the 800 x 600 window from x 0.
        EXPECT_EQ(shown->x, 0);
        EXPECT_EQ(shown->width, 800);
        EXPECT_EQ(shown->height, 600);
        EXPECT_EQ(app.mWidgetManager->focusWidget == shown, c.focused);
        // When a new widget replaced the menu, the menu was removed from the widget manager, its
        // slot was noted as the last one emptied, and it is the single pending deferred delete.
        if (shown != menu) {
            EXPECT_FALSE(app.mWidgetManager->HasWidget(menu));
            EXPECT_EQ(app.mLastEmptiedSlot, &app.mMainMenu);
            // Deleted later, once the loop is back out of the handler that switched.
            EXPECT_EQ(app.mDeferredDeletes.size(), 1u);
            EXPECT_EQ(app.mDeferredDeletes.front().second, menu);
        }
        const std::vector<std::string>& analytics = fixture.Platform().analytics;
        if (c.screenName != nullptr) {
            ASSERT_FALSE(analytics.empty());
            EXPECT_EQ(analytics.front(), std::string("screen ") + c.screenName);
        } else {
            EXPECT_TRUE(analytics.empty());
        }
    }
}

TEST(MyAppTest, LauncherDetails) {
    AppFixture fixture;
    MyApp& app = fixture.App();
    Lumo::InstallDefaultDialogSkin();
    auto* profile = static_cast<MervaleProfile*>(CreateMervaleProfile());
    app.mProfileMgr->SetCurrentProfile(profile);

    // The board starts the selected level once it is shown; quitting it reports "Quit" once and forgets the level
    // music.
    FixtureLevels levels(app);
    fixture.Music().songs[3] = "stage3";
    fixture.Platform().analytics.clear();
    app.GoToBoard();
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->running);
    EXPECT_EQ(board->levelRecord.Id, "Burger");
    // No level was selected, so the board opens level 0, whose record id is "Burger" in the
    // fixture levels.
    EXPECT_EQ(profile->selectedLevel, 0) << "a new player plays the first level";
    EXPECT_EQ(LevelEvents(fixture.Platform().analytics), std::vector<std::string>{"Play 0"});
    EXPECT_TRUE(app.SetLevelMusic(3));
    app.QuitToMainMenu();
    EXPECT_EQ(LevelEvents(fixture.Platform().analytics), (std::vector<std::string>{"Play 0", "Quit 0"}));
    // Quitting the level clears the level track back to -1.
    EXPECT_EQ(app.mLevelMusicTrack, -1);
    EXPECT_NE(app.mMainMenu, nullptr);

    // Credits from the options dialog close it and report where they came from.
    app.OpenOptionsDialog(false);
    // Dialog id 5 is the options dialog, as the later dynamic_casts to MySimpleOptionsDialog show.
    ASSERT_NE(app.GetDialog(5), nullptr);
    fixture.Platform().analytics.clear();
    app.GoToCredits(true);
    EXPECT_EQ(app.GetDialog(5), nullptr);
    EXPECT_TRUE(static_cast<CreditsScreen*>(app.mCreditsScreen)->fromOptions);
    EXPECT_TRUE(Has(fixture.Platform().analytics, "event |Options|Credits||0"));

    // The map with the story check clears a level result; without it the profile is left alone.
    profile->SetLevelWon(true);
    app.GoToMapOrStory(false);
    EXPECT_TRUE(profile->HasLevelResult());
    app.GoToMapOrStory(true);
    EXPECT_FALSE(profile->HasLevelResult());

    // The mode screens make the story campaign the active one and forget the level music.
    profile->activeCampaign = 1;
    app.SetLevelMusic(3);
    app.GoToModeScreen(true);
    EXPECT_EQ(profile->activeCampaign, 0);
    EXPECT_EQ(app.mLevelMusicTrack, -1);
    EXPECT_TRUE(static_cast<ModeScreen*>(app.mModeScreen)->challenge);

    // The story clears the level results too and tells its chapter.
    profile->SetNewLevelReached(true);
    app.GoToStory(7);
    EXPECT_FALSE(profile->HasLevelResult());
    EXPECT_EQ(static_cast<StoryScreen*>(app.mStoryScreen)->chapter, 7);

    // Hidden and shown together; frozen only under a transition.
    app.SetScreensVisible(false);
    EXPECT_FALSE(app.mStoryScreen->visible);
    app.SetScreensVisible(true);
    EXPECT_TRUE(app.mStoryScreen->visible);
    app.SetScreensFrozen();
    // Without a transition running, freezing sets no removal flags on the screen.
    EXPECT_EQ(app.mStoryScreen->flagsRemove, 0u);
}

TEST(MyAppTest, WithoutAPlayerTheMainMenuAsksForAName) {
    AppFixture fixture;
    MyApp& app = fixture.App();
    Lumo::InstallDefaultDialogSkin();
    app.ShowMainMenu();
    // With no current profile the change-player button is hidden and the new-name dialog opens
    // instead.
    EXPECT_FALSE(static_cast<MainMenu*>(app.mMainMenu)->changePlayerButton->visible);
    EXPECT_NE(app.GetDialog(Lumo::ProfileMgr::kNewNameDialogId), nullptr);

    // A second ShowMainMenu after a profile is set builds the menu with that profile and shows the
    // button.
    app.mProfileMgr->SetCurrentProfile(CreateMervaleProfile());
    app.ShowMainMenu();
    EXPECT_EQ(static_cast<MainMenu*>(app.mMainMenu)->profile.Get(), app.GetCurrentProfile());
    EXPECT_TRUE(static_cast<MainMenu*>(app.mMainMenu)->changePlayerButton->visible);
}

// A dialog whose preferred height the test sets.
class SizedDialog : public Lumo::Dialog {
public:
    SizedDialog(int w, int preferred)
        : Dialog(nullptr, nullptr, 99, false, Lumo::UniString(), Lumo::UniString(), Lumo::UniString(), 0),
          preferredHeight(preferred) {
        // Starts with height 0; placement takes the height from GetPreferredHeight.
        Widget::Resize(0, 0, w, 0);
    }
    // Ignores the width argument and always returns the height set in the test.
    int GetPreferredHeight(int) override { return preferredHeight; }
    int preferredHeight;
};

TEST(MyAppTest, MessageDialogsAndTheOptionsDialogAreSizedAndPlaced) {
    AppFixture fixture;
    MyApp& app = fixture.App();
    struct Case {
        int width;
        int height;
        Lumo::Rect placed;
    };
    // Width is at least 500 and centred in 800, so 300 becomes 500 at x 150 and 640 stays at x 80.
    // Heights up to 400 keep y 100, 401 to 607 give (600 - h) / 2 truncated (420 gives 90, 607
    // gives -3), and 608 and 650 give 607 - h.
    const Case cases[] = {
        {300, 120, {150, 100, 500, 120}}, {300, 400, {150, 100, 500, 400}}, {500, 401, {150, 99, 500, 401}},
        {300, 420, {150, 90, 500, 420}},  {640, 607, {80, -3, 640, 607}},   {300, 608, {150, -1, 500, 608}},
        {300, 650, {150, -43, 500, 650}},
    };
    for (const Case& c : cases) {
        SizedDialog dialog(c.width, c.height);
        app.PlaceMessageDialog(&dialog);
        const Lumo::Rect& want = c.placed;
        EXPECT_EQ((std::vector<int>{dialog.x, dialog.y, dialog.width, dialog.height}),
                  (std::vector<int>{want.x, want.y, want.width, want.height}))
            << c.width << " x " << c.height;
    }
    // Dialogs up to 580 high sit at y 20; taller ones get (600 - h) / 2, so 581 gives 9, 590 gives
    // 5 and 640 gives -20.
    const std::pair<int, int> options[] = {{480, 20}, {510, 20}, {580, 20}, {581, 9}, {590, 5}, {640, -20}};
    for (const auto& o : options)
        EXPECT_EQ(app.OptionsDialogTop(o.first), o.second) << o.first;
}

TEST(MyAppTest, TheOptionsDialogsButtonsAndTheQuitConfirmation) {
    struct Case {
        const char* name;
        bool confirmationText;
    };
    for (const Case& c : {Case{"string 1168 empty", false}, Case{"string 1168 set", true}}) {
        SCOPED_TRACE(c.name);
        // The self-closing element leaves string 1168 empty, which makes the main-menu button quit
        // without confirming.
        LoadStringsWith({{"<String id=\"1168\">Quit Level?</String>",
                          c.confirmationText ? "<String id=\"1168\">Quit Level?</String>" : "<String id=\"1168\"/>"}});
        AppFixture fixture;
        MyApp& app = fixture.App();
        FixtureLevels levels(app);
        Lumo::InstallDefaultDialogSkin();
        app.mProfileMgr->SetCurrentProfile(CreateMervaleProfile());
        app.GoToBoard();
        ASSERT_NE(app.GetBoard(), nullptr);
        const std::vector<std::string>& analytics = fixture.Platform().analytics;
        const std::vector<std::string> played = {"Play 0"};
        const std::vector<std::string> quit = {"Play 0", "Quit 0"};
        app.OpenOptionsDialog(true);
        auto* options = dynamic_cast<MySimpleOptionsDialog*>(app.GetDialog(5));
        ASSERT_NE(options, nullptr);
        EXPECT_TRUE(options->mainMenuButton->visible) << "during a level";
        EXPECT_FALSE(options->creditsButton->visible);
        // The options dialog slides in from above and comes to rest at y 20.
        EXPECT_EQ(options->slideTarget, 20) << "slides in from above to y 20";

        app.OnDialogClick(5, MySimpleOptionsDialog::kMainMenuButtonId);
        if (!c.confirmationText) {
            // Straight back to the menu.
            EXPECT_EQ(app.GetDialog(5), nullptr);
            EXPECT_NE(app.mMainMenu, nullptr);
            EXPECT_EQ(LevelEvents(analytics), quit);
            // The rest of the loop checks the confirmation, which the empty-string case never
            // opens.
            continue;
        }
        // Dialog 23 is the quit confirmation; its header, lines and first button come from strings
        // 1168, 1169 and 339.
        Lumo::Dialog* confirm = app.GetDialog(23);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->header, GetGameString(1168));
        EXPECT_EQ(confirm->lines, GetGameString(1169));
        EXPECT_EQ(confirm->firstButton->label, GetGameString(339));
        EXPECT_NE(app.GetDialog(5), nullptr) << "the confirmation lies over the options";
        // Any other answer closes only the confirmation.
        app.OnDialogClick(23, 1001);
        EXPECT_EQ(app.GetDialog(23), nullptr);
        ASSERT_NE(app.GetDialog(5), nullptr);
        EXPECT_EQ(LevelEvents(analytics), played);
        app.OnDialogClick(5, MySimpleOptionsDialog::kMainMenuButtonId);
        // Button 1000 confirms, reports the quit once, closes both dialogs and builds the main
        // menu.
        app.OnDialogClick(23, 1000);
        EXPECT_EQ(LevelEvents(analytics), quit);
        EXPECT_EQ(app.GetDialog(5), nullptr);
        EXPECT_EQ(app.GetDialog(23), nullptr);
        EXPECT_NE(app.mMainMenu, nullptr);
    }
}

TEST(MyAppTest, OtherApplicationDialogs) {
    AppFixture fixture;
    MyApp& app = fixture.App();
    Lumo::InstallDefaultDialogSkin();
    app.mProfileMgr->SetCurrentProfile(CreateMervaleProfile());
    app.ShowMainMenu();
    app.OpenOptionsDialog(false);
    auto* options = dynamic_cast<MySimpleOptionsDialog*>(app.GetDialog(5));
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->mainMenuButton->visible) << "from the menu";
    EXPECT_TRUE(options->creditsButton->visible);
    EXPECT_TRUE(options->helpButton->visible);

    // Help opens over the options, which stay.
    app.OnDialogClick(5, MySimpleOptionsDialog::kHelpButtonId);
    // Help is dialog 10, placed at y 20 and centred in the 800-wide window.
    Lumo::Dialog* help = app.GetDialog(10);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->y, 20);
    EXPECT_EQ(help->x, 400 - help->width / 2);
    EXPECT_EQ(app.mWidgetManager->focusWidget, help);
    EXPECT_TRUE(Has(fixture.Platform().analytics, "event |Options|Help||0"));
    EXPECT_NE(app.GetDialog(5), nullptr);
    app.CloseDialog(10);
    // The footer button closes the options.
    app.OnDialogClick(5, 1000);
    EXPECT_EQ(app.GetDialog(5), nullptr);

    // The audio settings open as dialog 26, also at y 20.
    app.OpenAudioConfigDialog();
    ASSERT_NE(app.GetDialog(26), nullptr);
    EXPECT_EQ(app.GetDialog(26)->y, 20);
    // Any other dialog closes on any button; a trophy dialog gives the focus back to the menu.
    app.OnDialogClick(26, 1000);
    EXPECT_EQ(app.GetDialog(26), nullptr);
    // A trophy dialog, id 17, is added by hand with button mode 3 and given the focus before its
    // button is clicked.
    app.AddDialog(17, app.NewDialog(17, false, Lumo::UniString("Trophy"), Lumo::UniString(), Lumo::UniString("Ok"), 3));
    app.mWidgetManager->SetFocus(app.GetDialog(17));
    app.OnDialogClick(17, 1000);
    EXPECT_EQ(app.GetDialog(17), nullptr);
    EXPECT_EQ(app.mWidgetManager->focusWidget, app.mMainMenu);
    // CloseDialogById returns false when the id is not open.
    EXPECT_FALSE(app.CloseDialogById(17)) << "closing a dialog that is not open";
}

TEST(MyAppTest, MusicTakesTurnsBetweenTheMenuAndTheLevelTrack) {
    struct Case {
        int current;
        int level;
        int next;
    };
    // When the menu track 0 ends and a level track is set, the level track plays next; otherwise
    // the menu track plays. A track equal to the level track, or any other, is followed by 0, e.g.
    // 5/5 gives 0, 0/5 gives 5 and 3/-1 gives 0.
    const Case cases[] = {{5, 5, 0}, {0, 5, 5}, {0, -1, 0}, {0, 0, 0}, {3, -1, 0}};
    for (const Case& c : cases) {
        AppFixture fixture;
        MyApp& app = fixture.App();
        // Songs 0 to 8 are all present, so whichever track is chosen can play.
        for (int i = 0; i <= 8; ++i)
            fixture.Music().songs[i] = "track";
        app.mCurrentMusicTrack = c.current;
        app.mLevelMusicTrack = c.level;
        // Reports the end of the current song, as the music layer would.
        fixture.Music().songEnded = true;
        app.CheckMusicFinished();
        EXPECT_EQ(fixture.Music().calls,
                  (std::vector<std::string>{"stopall", "play " + std::to_string(c.next) + " noloop"}))
            << c.current << " / " << c.level;
        EXPECT_EQ(app.mCurrentMusicTrack, c.next);
    }

    AppFixture fixture;
    MyApp& app = fixture.App();
    RecordingMusic& music = fixture.Music();
    music.songs[3] = "stage3";
    EXPECT_TRUE(app.SetLevelMusic(3));
    EXPECT_EQ(app.mLevelMusicTrack, 3);
    // Tracks without a song (9 and 4) and -1 are rejected and reset the level track to -1.
    for (int unknown : {9, -1, 4}) {
        EXPECT_FALSE(app.SetLevelMusic(unknown));
        EXPECT_EQ(app.mLevelMusicTrack, -1);
    }
    // A level track of 0 or -1 makes PlayLevelMusic do nothing at all.
    for (int level : {0, -1}) {
        app.mLevelMusicTrack = level;
        app.PlayLevelMusic();
        EXPECT_TRUE(music.calls.empty()) << level;
    }
    app.mLevelMusicTrack = 3;
    app.PlayLevelMusic();
    EXPECT_EQ(app.mCurrentMusicTrack, 3);
    // A report from another track while the current one still plays starts nothing, and is consumed.
    music.calls.clear();
    music.songEnded = true;
    app.UpdateFrames();
    EXPECT_TRUE(music.calls.empty());
    // The end report is cleared even though nothing was started.
    EXPECT_FALSE(music.songEnded);
}

TEST(MyAppTest, ProgressValuesAndTheirEvents) {
    AppFixture fixture;
    MyApp& app = fixture.App();
    GameTest::GamePlatform& platform = fixture.Platform();
    // The platform is initialised so the progress events are recorded in analytics.
    platform.Init();
    MervaleProfile profile;
    app.mMaxLevelReached = 15;
    profile.campaigns[0].highestLevel = 12;
    // The stored maximum never goes down: 12 is below 15, so it stays 15 and nothing is reported.
    app.UpdateMaxLevel(&profile, true);
    EXPECT_EQ(app.mMaxLevelReached, 15);
    EXPECT_TRUE(platform.analytics.empty());
    // A null profile leaves the maximum unchanged and reports nothing.
    app.UpdateMaxLevel(nullptr, true);
    profile.campaigns[0].highestLevel = 16;
    ASSERT_EQ(profile.GetOverallMaxLevel(), 16);
    // Without the report flag the maximum rises to 16 silently.
    app.UpdateMaxLevel(&profile, false);
    EXPECT_EQ(app.mMaxLevelReached, 16);
    EXPECT_TRUE(platform.analytics.empty()) << "without report";
    app.mMaxLevelReached = 15;
    app.UpdateMaxLevel(&profile, true);
    // The level is zero-padded to three digits in the event, so 16 appears as "016".
    EXPECT_EQ(platform.analytics, std::vector<std::string>{"event |Progress|MaxLevel|MaxLevel 016|0"});

    platform.analytics.clear();
    for (int i = 0; i < 3; ++i)
        app.CountPlay();
    // The play count is padded to four digits, so three plays appear as "0003".
    EXPECT_EQ(platform.analytics.back(), "event |Progress|NumPlays|NumPlays 0003|0");

    // Both kept in the settings beside the framework's.
    app.WriteToRegistry();
    int stored = -1;
    EXPECT_TRUE(app.RegistryReadInteger("ProgressMaxLevel", stored));
    EXPECT_EQ(stored, 16);
    EXPECT_TRUE(app.RegistryReadInteger("ProgressNumPlays", stored));
    EXPECT_EQ(stored, 3);
    // Zeroing both first shows that ReadFromRegistry is what restores them.
    app.mMaxLevelReached = 0;
    app.mNumPlays = 0;
    app.ReadFromRegistry();
    EXPECT_EQ(app.mMaxLevelReached, 16);
    EXPECT_EQ(app.mNumPlays, 3);
}

TEST(MyAppTest, TheGamesDebugKeys) {
    REQUIRE_DATA_SET();
    GameTest::GameDataFolder data(GameTest::GameDataFolder::kArchiveOnly);
    ASSERT_TRUE(Lumo::MountPackFile("Mervale.pak", 0));
    // The string table is loaded before the app, so the F1 cases have a table to reload.
    LoadGameStrings("strings/strings.xml");
    AppFixture fixture;
    MyApp& app = fixture.App();
    app.LoadResourceManifest();
    RecordingMusic& music = fixture.Music();
    // Track 2 is made current so the Ctrl+J seek has a known target.
    app.mCurrentMusicTrack = 2;
    // A value the string table reload would put back.
    auto marked = [] { return GetGameStringInt(13, "SmallButtonDY", 0) == 99; };
    auto mark = [] { GetGameStringTable().SetValueInt(13, "SmallButtonDY", 99); };

    struct Case {
        const char* name;
        bool cheat;
        int key;
        bool ctrl, alt, shift;
        bool handled;
        bool stringsReloaded;
        bool reloadedFlag;
        const char* music;
    };
    // With cheats on, Ctrl+J seeks the current track to 1000000 and F1 reloads the strings and
    // sets LocalizationReloaded, with or without Ctrl or Alt. Shift+F1 sets the flag but keeps the
    // strings. Ctrl+5 is handled with no visible effect, and without cheats neither key is
    // handled.
    const Case cases[] = {
        {"Ctrl+J", true, 'J', true, false, false, true, false, false, "seek 2 1000000"},
        {"Ctrl+J without cheat", false, 'J', true, false, false, false, false, false, nullptr},
        {"F1", true, kKeyF1, false, false, false, true, true, true, nullptr},
        {"Ctrl+F1", true, kKeyF1, true, false, false, true, true, true, nullptr},
        {"Alt+F1", true, kKeyF1, false, true, false, true, true, true, nullptr},
        {"Shift+F1 keeps the strings", true, kKeyF1, false, false, true, true, false, true, nullptr},
        {"F1 without cheat", false, kKeyF1, false, false, false, false, false, false, nullptr},
        {"Ctrl+5", true, '5', true, false, false, true, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheatSwitch = c.cheat;
        // Re-enabled in every case, because the cheat switch and not this flag decides whether a
        // key is handled.
        app.mDebugKeysEnabled = true;
        app.mCtrlDown = c.ctrl;
        app.mAltDown = c.alt;
        app.mShiftDown = c.shift;
        music.calls.clear();
        // The marker is set before each key, so a reload shows up as the marker being gone.
        mark();
        EXPECT_EQ(app.DebugKeyDown(c.key), c.handled);
        EXPECT_EQ(!marked(), c.stringsReloaded);
        EXPECT_EQ(LocalizationReloaded, c.reloadedFlag);
        if (c.music != nullptr) {
            EXPECT_EQ(music.calls, std::vector<std::string>{c.music});
        } else {
            EXPECT_TRUE(music.calls.empty());
        }
        // The update that follows clears the flag.
        app.UpdateFrames();
        EXPECT_FALSE(LocalizationReloaded);
    }
    // Shift+F1 has set up a new game skin.
    EXPECT_NE(Lumo::CurrentDialogSkin().Get(), nullptr);
    CheatSwitch = false;
    // SetCheatMode sets the global switch, and IsCheatMode reports the same state.
    app.SetCheatMode(true);
    EXPECT_TRUE(CheatSwitch);
    EXPECT_TRUE(IsCheatMode());
    app.SetCheatMode(false);
    EXPECT_FALSE(CheatSwitch);
    EXPECT_TRUE(app.mDebugKeysEnabled) << "turning the switch off leaves the debug keys";
}

} // namespace
