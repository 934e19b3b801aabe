// The game started in the process on its built data as main starts it: Init shows the loading screen, the
// loading thread loads and binds its groups while the loop runs, and the end of loading shows the main menu.
// Then what damaged or missing data does at each step, the fatal paths after start-up that save first, the
// splash picture beside the archive, and a demo's seed for the C generator.
#include "GameHarness.h"

#include "MountedArchive.h"
#include "RecordingPlatform.h"
#include "app/LumoAppBase.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/Paths.h"
#include "game/app/LoadingScreen.h"
#include "game/app/MyDialogSkin.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLib.h"
#include "imagelib/ImageLoadRequest.h"
#include "widget/DialogSkin.h"
#include "widget/ProfileMgr.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::GameDataFolder;
using GameTest::GameRun;

namespace {

constexpr int kDebugKeyF1 = 112;

// The loading is over once MyApp holds a main menu; this only compares a pointer, so RunUntil can
// call it on every pass of the loop.
bool MenuShown(GameRun& run) {
    return run.App().mMainMenu != nullptr;
}

// The texts of the alerts so far.
std::string Alerts(GameRun& run) {
    // Each box the test platform recorded becomes one line "[title] text", in the order the
    // platform stored them, so a failed assertion prints every alert so far.
    std::string texts;
    for (const auto& box : run.Platform().mMessageBoxes)
        texts += "[" + box.title + "] " + box.text + "\n";
    return texts;
}

// Whether an alert has the title ("" for the fatal error alert, whose title the string table gives) and the text.
bool HasAlert(GameRun& run, const std::string& title, const std::string& part) {
    // The fatal alert's title comes from the string table when the check runs, so a case that
    // passes "" matches whatever FATAL_ERROR reads there, with "FATAL ERROR" handed as the
    // default.
    const std::string wanted =
        title.empty() ? run.App().GetString("FATAL_ERROR", Lumo::UniString("FATAL ERROR")).ToStdString() : title;
    // The text need only contain the part, so a case can match a message whose tail, such as a
    // folder path, differs between runs.
    for (const auto& box : run.Platform().mMessageBoxes)
        if (box.title == wanted && box.text.find(part) != std::string::npos)
            return true;
    return false;
}

// Checks two moments of one run: right after Start, with the loading screen up and the start-up
// groups bound, and after RunUntil sees the main menu, once the loading thread has finished.
TEST(GameStartupTest, FromInitThroughTheLoadingScreenToTheMainMenu) {
    REQUIRE_DATA_SET();
    GameRun run;
    ASSERT_TRUE(run.Start()) << Alerts(run);
    MyApp& app = run.App();
    // Init has bound its three groups and shows the loading screen with the maker's logo.
    ASSERT_NE(app.mLoadingScreen, nullptr);
    EXPECT_TRUE(app.GetLoadingScreen()->makerLogo);
    EXPECT_NE(IMAGE_LOADING_LIGHT, nullptr);
    EXPECT_NE(IMAGE_LOADING_WEXAL_PERSON, nullptr);
    EXPECT_EQ(app.mCustomCursorImages[0], IMAGE_CURSOR_POINTER);
    EXPECT_EQ(app.mCustomCursorImages[1], IMAGE_CURSOR_HAND);
    EXPECT_EQ(app.mCustomCursorImages[2], IMAGE_CURSOR_DRAGGING);
    EXPECT_EQ(app.mCustomCursorImages[3], IMAGE_CURSOR_TEXT);
    EXPECT_TRUE(LocalizeSwitch) << "the shipped parameters";
    EXPECT_FALSE(CheatSwitch);
    EXPECT_TRUE(app.mWindowed);
    // mCreations records each window the platform was asked to make; the first one is checked,
    // since a fresh home stores no 3-D choice.
    ASSERT_FALSE(run.Platform().mCreations.empty());
    EXPECT_TRUE(run.Platform().mCreations.front().is3D) << "no stored \"Is3D\": 3-D";
    EXPECT_EQ(app.mTitle.ToUtf8(), "Mervale v0.1.0");
    ASSERT_NE(app.GetCurrentProfile(), nullptr) << "a first player is made";
    EXPECT_EQ(app.GetCurrentProfile()->name.ToUtf8(), "Player");

    ASSERT_TRUE(run.RunUntil("the main menu", [&] { return MenuShown(run); })) << Alerts(run);
    EXPECT_EQ(app.mLoadingScreen, nullptr);
    EXPECT_TRUE(app.mLoadingCompletionNoticed);
    // Both counters must equal the built data's total: every task queued for the loading thread
    // had finished by the time the menu appeared.
    EXPECT_EQ(app.mNumLoadingThreadTasks.load(), 504);
    EXPECT_EQ(app.mCompletedLoadingThreadTasks.load(), 504);
    EXPECT_NE(FONT_TITLE, nullptr);
    EXPECT_NE(FONT_MAINMENU_BUTTON, nullptr) << "the localisation group";
    EXPECT_NE(IMAGE_MM_BACKGROUND, nullptr);
    // With localising on, the board's small text uses the nano font; the next test checks the
    // other branch.
    EXPECT_EQ(BoardSmallFont, FONT_NANO);
    EXPECT_NE(dynamic_cast<MyDialogSkin*>(Lumo::CurrentDialogSkin().Get()), nullptr);
    EXPECT_FALSE(app.mWaitForVSync);
    EXPECT_EQ(app.mCurrentMusicTrack, 0);
    EXPECT_EQ(static_cast<MainMenu*>(app.mMainMenu)->profile.Get(), app.GetCurrentProfile());
    EXPECT_EQ(app.GetDialog(16), nullptr) << "a new player has nothing unlocked";
    EXPECT_TRUE(run.Platform().mMessageBoxes.empty()) << Alerts(run);
    run.Finish();
    // -1 means no exit status was requested, so ending through Finish asked for none.
    EXPECT_EQ(run.mExitCode, -1);
}

// Edits the parameters of a loose-only copy to turn Localize off before Start, then checks which
// font the board falls back to.
TEST(GameStartupTest, WithLocalizeOffTheBoardWritesInTheSmallFont) {
    REQUIRE_DATA_SET();
    GameRun run(GameDataFolder::kLooseOnly);
    // ReadFileBytes gives unsigned chars; they are copied one by one into a string so the file can
    // be searched and edited as text.
    std::string params;
    for (char c : TestUtil::ReadFileBytes(run.Data().Path("properties/params.xml")))
        params += char(c);
    const std::string localize = "<Boolean id=\"Localize\">true</Boolean>";
    // The exact shipped line must be present, because the replace below needs a real position and
    // would throw on npos.
    ASSERT_NE(params.find(localize), std::string::npos);
    params.replace(params.find(localize), localize.size(), "<Boolean id=\"Localize\">false</Boolean>");
    // Written before Start, so Init reads the edited parameters.
    run.Data().Write("properties/params.xml", params);
    ASSERT_TRUE(run.Start()) << Alerts(run);
    ASSERT_TRUE(run.RunUntil("the main menu", [&] { return MenuShown(run); })) << Alerts(run);
    EXPECT_FALSE(LocalizeSwitch);
    // The nano font belongs to the localisation group, which was not loaded.
    EXPECT_EQ(FONT_NANO, nullptr);
    ASSERT_NE(FONT_SMALL, nullptr);
    EXPECT_EQ(BoardSmallFont, FONT_SMALL);
}

// The loading screen on the built data, drawn in software: the maker's logo at rest stands in the middle of the
// window, and the loading view shows its round window on the black page with nothing dark around it.
TEST(GameStartupTest, TheLogoStandsInTheMiddleAndTheLoadingViewShowsOnlyItsRoundWindow) {
    REQUIRE_DATA_SET();
    GameRun run;
    ASSERT_TRUE(run.Start()) << Alerts(run);
    LoadingScreen* screen = run.App().GetLoadingScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->makerLogo);
    // Each call paints the screen's current state into a fresh 800 x 600 software picture and
    // returns its pixels row by row, pixel (x, y) at index y * 800 + x.
    auto draw = [&] {
        Lumo::MemoryImage picture;
        picture.Create(800, 600);
        Lumo::Graphics g(&picture);
        screen->Draw(&g);
        return std::vector<uint32_t>(picture.GetBits(), picture.GetBits() + 800 * 600);
    };
    // Every picture of the logo has come to rest by update 80 (the figure's bounce ends at 76).
    screen->splashCount = 100;
    const std::vector<uint32_t> logo = draw();
    // The bounding box of every pixel that is not white, started from the opposite extremes; right
    // stays -1 if nothing is drawn.
    int left = 800, top = 600, right = -1, bottom = -1;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if ((logo[size_t(y) * 800 + size_t(x)] & 0xFFFFFFu) == 0xFFFFFFu)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "the logo is drawn";
    // The box's middle must lie within 3 pixels of the picture's centre (400, 300); for example, a
    // box from x = 300 to x = 500 gives 400.
    EXPECT_NEAR((left + right) / 2.0, 400.0, 3.0) << left << " to " << right;
    EXPECT_NEAR((top + bottom) / 2.0, 300.0, 3.0) << top << " to " << bottom;

    // The loading view: the corners of the window's picture (424 x 200 at 188, 199) are the page's black.
    screen->splashDuration = 0;
    const std::vector<uint32_t> view = draw();
    // Each 12 x 12 square starts at a corner point of the picture's area; 600 = 188 + 424 - 12 and
    // 387 = 199 + 200 - 12, so the far squares end exactly at the area's far edges.
    for (const auto& corner :
         {std::make_pair(188, 199), std::make_pair(600, 199), std::make_pair(188, 387), std::make_pair(600, 387)}) {
        for (int y = corner.second; y < corner.second + 12; ++y) {
            for (int x = corner.first; x < corner.first + 12; ++x)
                ASSERT_EQ(view[size_t(y) * 800 + size_t(x)] & 0xFFFFFFu, 0u) << x << ", " << y;
        }
    }
    run.Finish();
}

// Runs twice on loose files only: once with no Mervale.pak and once with a short text of that
// name; each time the loose files alone carry the game to the menu.
TEST(GameStartupTest, WithoutTheArchiveOrWithADamagedOneTheLooseFilesServe) {
    REQUIRE_DATA_SET();
    for (bool damagedArchive : {false, true}) {
        SCOPED_TRACE(damagedArchive ? "a damaged archive" : "no archive");
        GameRun run(GameDataFolder::kLooseOnly);
        if (damagedArchive)
            run.Data().Write("Mervale.pak", "WXPK but nothing more");
        ASSERT_TRUE(run.Start()) << Alerts(run);
        // GetFileTable stays null: nothing was mounted from the archive, so every read went to the
        // loose files.
        EXPECT_EQ(Lumo::GetFileTable(), nullptr);
        ASSERT_TRUE(run.RunUntil("the main menu", [&] { return MenuShown(run); })) << Alerts(run);
    }
}

// One case of damaged or missing data: the data folder it starts from and what is changed in it, where the game
// meets it, and what the player sees.
struct BadDataCase {
    const char* name;
    // Which of the built files the run's data folder starts with.
    GameDataFolder::Contents contents;
    // Applied to the folder after the saves are copied in and before Make.
    std::function<void(GameDataFolder&)> damage;
    bool atLevelStart; // met when the first level starts, from the main menu
    // True when the game stops before asking for a window; compared with whether mCreations is
    // empty.
    bool beforeWindow;
    const char* title; // of the alert ("" for the fatal error alert)
    const char* text;  // a part of it
    bool namesFolder;  // the alert also names the folder the data was looked for in
    // Whether the run reaches the saves, seen as an "AfterSave" call on the platform.
    bool saved;
};

// Removes the line of the file that holds the text.
void DropLine(GameDataFolder& data, const std::string& file, const std::string& part) {
    // Finds the first occurrence of the part and erases its whole line with the newline; e.g. in
    // "a\nbXc\nd" with part "X", start is 2 and end is 5, leaving "a\nd". A last line without a
    // newline is erased to the end of the file.
    std::string text;
    for (char c : TestUtil::ReadFileBytes(data.Path(file)))
        text += char(c);
    const size_t at = text.find(part);
    ASSERT_NE(at, std::string::npos) << part;
    const size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const size_t end = text.find('\n', at);
    text.erase(start, end == std::string::npos ? std::string::npos : end - start + 1);
    data.Write(file, text);
}

// The first half of a file of the folder.
void Truncate(GameDataFolder& data, const std::string& file) {
    // The file must hold more than two bytes, so the kept first half is non-empty and shorter: it
    // begins as valid data and breaks partway through.
    std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(data.Path(file));
    ASSERT_GT(bytes.size(), 2u) << file;
    bytes.resize(bytes.size() / 2);
    data.WriteBytes(file, bytes);
}

// Every file below the folder by its path there, with its bytes.
using FileTree = std::map<std::string, std::vector<unsigned char>>;

// Keys are paths relative to the folder, so homes of different runs compare by contents alone;
// only regular files count, so empty folders are ignored.
FileTree FilesBelow(const std::string& folder) {
    FileTree files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] =
                TestUtil::ReadFileBytes(entry.path().string());
    }
    return files;
}

// The paths that are in one tree and not the other, or whose bytes differ, one per line.
std::string ChangedFiles(const FileTree& before, const FileTree& after) {
    // Two passes: the first finds files removed or changed, the second files added; an empty
    // result means the two trees match exactly.
    std::string changed;
    for (const auto& file : before) {
        const auto found = after.find(file.first);
        if (found == after.end())
            changed += file.first + " removed\n";
        else if (found->second != file.second)
            changed += file.first + " changed\n";
    }
    for (const auto& file : after) {
        if (before.count(file.first) == 0)
            changed += file.first + " added\n";
    }
    return changed;
}

// Writes each file at its relative path below the folder; used to put a finished run's saves into
// a new home.
void WriteFiles(const std::string& folder, const FileTree& files) {
    for (const auto& file : files)
        TestUtil::WriteFileBytes(folder + "/" + file.first, file.second);
}

// Each case starts a fresh run, copies in a finished run's saves, damages the data and cancels up
// to two retry boxes, then expects status 1, its alert, the window and save behaviour of the case,
// and the saved files untouched.
TEST(GameStartupTest, DamagedOrMissingDataEndsWithItsMessageAndStatusOne) {
    REQUIRE_DATA_SET();
    // The saved files of a player who has played before: every run below starts from them and leaves them as
    // they were, whether it ends before the saves or runs them.
    FileTree saves;
    {
        // A full run to the main menu, ended by Finish, writes the saves that every case below
        // starts from.
        GameRun run;
        ASSERT_TRUE(run.Start()) << Alerts(run);
        ASSERT_TRUE(run.RunUntil("the main menu", [&] { return MenuShown(run); })) << Alerts(run);
        run.Finish();
        saves = FilesBelow(run.mEnv.Home());
    }
    ASSERT_FALSE(saves.empty());

    using D = GameDataFolder;
    const BadDataCase cases[] = {
        {"an empty data folder", D::kEmpty, [](D&) {}, false, true, "",
         "Unable to open properties file properties/params.xml: no game data in ", true, false},
        {"no parameters file", D::kLooseOnly, [](D& d) { d.Remove("properties/params.xml"); }, false, true, "",
         "Unable to open properties file properties/params.xml: no game data in ", true, false},
        {"a truncated archive", D::kArchiveOnly, [](D& d) { Truncate(d, "Mervale.pak"); }, false, true, "",
         "Unable to open properties file properties/params.xml: the archive Mervale.pak in ", true, false},
        {"broken parameters", D::kLooseOnly,
         [](D& d) {
             d.Write("properties/params.xml",
                     "<Properties>\n<Boolean id=\"Cheat\">false</Boolean>\n<Boolean id=\"Localize\">maybe</Boolean>\n");
         },
         false, true, "", "Invalid Boolean Value: 'MAYBE' on Line 3 in File 'properties/params.xml'", false, false},
        // Both read without a fault: the game would play with blank texts or on the default parameters.
        {"an empty parameters file", D::kLooseOnly, [](D& d) { d.Write("properties/params.xml", ""); }, false, true, "",
         "properties/params.xml is empty", false, false},
        {"an empty string table", D::kLooseOnly, [](D& d) { d.Write("strings/strings.xml", " \r\n\t\n"); }, false, true,
         "", "strings/strings.xml is empty", false, false},
        {"a damaged string table", D::kLooseOnly,
         [](D& d) { d.Write("strings/strings.xml", "<Group><String id=\"0\">"); }, false, true, "",
         "strings/strings.xml", false, false},
        {"a damaged level catalogue", D::kLooseOnly,
         [](D& d) { d.Write("levels/Game.xml", "<Game>\n<Level name=\"x\">\n</Game>\n"); }, false, false,
         "Game.xml error", "levels/Game.xml", false, false},
        {"a truncated level catalogue", D::kLooseOnly, [](D& d) { Truncate(d, "levels/Game.xml"); }, false, false,
         "Game.xml error", "(levels/Game.xml:", false, false},
        {"an empty level catalogue", D::kLooseOnly, [](D& d) { d.Write("levels/Game.xml", ""); }, false, false,
         "Game.xml error", "No Level in levels/Game.xml", false, false},
        {"damaged item coordinates", D::kLooseOnly, [](D& d) { d.Write("levels/Coords.xml", "<Coords>\n<Item"); },
         false, false, "Coords.xml error", "levels/Coords.xml", false, false},
        {"empty item coordinates", D::kLooseOnly, [](D& d) { d.Write("levels/Coords.xml", ""); }, false, false,
         "Coords.xml error", "No Item record for BottomBun in levels/Coords.xml", false, false},
        {"item coordinates without the large drinks", D::kLooseOnly,
         [](D& d) { DropLine(d, "levels/Coords.xml", "<Item type=\"LargeDrinkCont\""); }, false, false,
         "Coords.xml error", "No Item record for LargeDrinkCont in levels/Coords.xml", false, false},
        {"item coordinates without the last item type", D::kLooseOnly,
         [](D& d) { DropLine(d, "levels/Coords.xml", "<Item type=\"LargeStrawberrySundae\""); }, false, false,
         "Coords.xml error", "No Item record for LargeStrawberrySundae in levels/Coords.xml", false, false},
        {"a damaged manifest", D::kLooseOnly,
         [](D& d) { d.Write("properties/resources.xml", "<ResourceManifest>\n<Resources id=\"Init\">\n"); }, false,
         false, "", "properties/resources.xml", false, false},
        {"an id missing from a start-up group", D::kLooseOnly,
         [](D& d) { DropLine(d, "properties/resources.xml", "<Image id=\"LOADING_LIGHT\" path=\"loading_light\"/>"); },
         false, false, "", "Image resource not found: IMAGE_LOADING_LIGHT", false, false},
        {"a picture of a start-up group missing", D::kLooseOnly, [](D& d) { d.Remove("images/loading"); }, false, false,
         "", "images/loading", false, false},
        {"a picture of a loading-thread group missing", D::kLooseOnly, [](D& d) { d.Remove("images/mainmenu"); }, false,
         false, "", "images/mainmenu", false, true},
        {"broken belt tracks", D::kLooseOnly,
         [](D& d) {
             for (const char* belt : {"levels/belt_a.spl", "levels/belt_b.spl", "levels/belt_c.spl"})
                 d.Write(belt, "");
         },
         true, false, "Game.xml error", "Need at least two points in spline: levels/belt_", false, true},
    };
    for (const BadDataCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run(c.contents);
        // The saves go in before the damage and Make, so the game meets a returning player's files
        // when it starts.
        WriteFiles(run.mEnv.Home(), saves);
        c.damage(run.Data());
        run.Make();
        // The retry boxes are cancelled.
        run.Platform().mMessageBoxAnswers = {Lumo::MB_RESULT_CANCEL, Lumo::MB_RESULT_CANCEL};
        // Start returns false when the game ends during Init; otherwise the loop runs until the
        // game ends on its own, since the condition is never true. Either way the exit code below
        // decides.
        if (run.Start()) {
            if (c.atLevelStart) {
                ASSERT_TRUE(run.RunUntil("the main menu", [&] { return MenuShown(run); })) << Alerts(run);
                auto* player = dynamic_cast<MervaleProfile*>(run.App().GetCurrentProfile());
                ASSERT_NE(player, nullptr);
                player->selectedLevel = 0;
                // GoToBoard may end the game by throwing AppExit; its code is taken as the run's
                // status.
                try {
                    run.App().GoToBoard();
                } catch (const TestSupport::AppExit& exit) {
                    run.mExitCode = exit.code;
                }
            }
            run.RunUntil("the end of the game", [] { return false; });
        }
        EXPECT_EQ(run.mExitCode, 1) << Alerts(run);
        EXPECT_TRUE(HasAlert(run, c.title, c.text)) << Alerts(run);
        if (c.namesFolder) {
            EXPECT_TRUE(HasAlert(run, c.title, Lumo::GetCurrentFolder())) << Alerts(run);
        }
        // An empty creation list means the game stopped before asking for a window, which is what
        // beforeWindow expects.
        EXPECT_EQ(run.Platform().mCreations.empty(), c.beforeWindow);
        const std::vector<std::string> calls = run.Platform().Calls();
        const bool saved = std::find(calls.begin(), calls.end(), "AfterSave") != calls.end();
        EXPECT_EQ(saved, c.saved) << "the saves run only once the game had started";
        EXPECT_EQ(ChangedFiles(saves, FilesBelow(run.mEnv.Home())), "") << "no saved file changed";
    }
}

// For each of the two files, start-up reads a broken copy; the platform answers OK to the one box,
// and while the box is up the good bytes are written back, so the retry reads them and start-up
// reaches the loading screen.
TEST(GameStartupTest, RetryReadsTheFixedFileAgain) {
    REQUIRE_DATA_SET();
    for (const char* file : {"levels/Game.xml", "levels/Coords.xml"}) {
        SCOPED_TRACE(file);
        GameRun run(GameDataFolder::kLooseOnly);
        const std::vector<unsigned char> good = TestUtil::ReadFileBytes(run.Data().Path(file));
        // Written after the good bytes are read, so the callback below can put the file back
        // exactly as it was built.
        run.Data().Write(file, "<Broken>\n<\n");
        run.Make();
        GameTest::GamePlatform& platform = run.Platform();
        platform.mMessageBoxAnswers = {Lumo::MB_RESULT_OK};
        platform.mOnMessageBox = [&] { run.Data().WriteBytes(file, good); };
        ASSERT_TRUE(run.Start()) << Alerts(run);
        ASSERT_EQ(platform.mMessageBoxes.size(), 1u);
        EXPECT_EQ(platform.mMessageBoxes[0].style, 5);
        // The reader names the file and the line.
        EXPECT_NE(platform.mMessageBoxes[0].text.find(std::string(file) + ":"), std::string::npos)
            << platform.mMessageBoxes[0].text;
        EXPECT_NE(run.App().mLoadingScreen, nullptr);
    }
}

// After the menu, the debug key reloads data over one damaged file; each case expects the alert,
// the saves after it, and status 1 set from the loop rather than from the key handler.
TEST(GameStartupTest, AfterStartUpAFailedReloadShowsItsTextSavesAndEndsWithOne) {
    REQUIRE_DATA_SET();
    struct Case {
        const char* name;
        const char* file;
        const char* damage;
        bool shift;
    };
    const Case cases[] = {
        {"Shift+F1 over a damaged manifest", "properties/resources.xml", "<ResourceManifest>\n<Res", true},
        {"F1 over damaged strings", "strings/strings.xml", "<Group>\n<String id=\"0\">", false},
        {"F1 over an empty string table", "strings/strings.xml", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run(GameDataFolder::kLooseOnly);
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.RunUntil("the main menu", [&] { return MenuShown(run); })) << Alerts(run);
        MyApp& app = run.App();
        // Cheat mode is turned on first, since the shipped parameters leave it off.
        app.SetCheatMode(true);
        // Chooses between the two reloads by the Shift state: Shift+F1 for the manifest case, F1
        // alone for the strings cases.
        app.mShiftDown = c.shift;
        run.Data().Write(c.file, c.damage);
        EXPECT_TRUE(app.DebugKeyDown(kDebugKeyF1));
        EXPECT_EQ(run.mExitCode, -1) << "the game ends from its loop, not from the key";
        run.RunUntil("the end of the game", [] { return false; });
        EXPECT_EQ(run.mExitCode, 1);
        EXPECT_TRUE(HasAlert(run, "", c.file)) << Alerts(run);
        const std::vector<std::string> calls = run.Platform().Calls();
        // If no box was logged, shown is end(), which never compares less than a found AfterSave,
        // so the order check fails too.
        const auto shown = std::find(calls.begin(), calls.end(), "MessageBox");
        const auto saved = std::find(calls.begin(), calls.end(), "AfterSave");
        ASSERT_NE(saved, calls.end());
        EXPECT_LT(shown, saved) << "the text, then the saves";
    }
}

// Mounts the archive of an archive-only folder with two loose copies of a picture beside it: only
// the splash path asked for with mLooseFileAllowed loads from its loose file, and a picture inside
// the archive loads without it.
TEST(GameStartupTest, OnlyTheSplashPictureMayLieLooseBesideTheArchive) {
    REQUIRE_DATA_SET();
    GameDataFolder data(GameDataFolder::kArchiveOnly);
    const std::vector<unsigned char> png = TestUtil::ReadFileBytes(TestUtil::FixturePath("images/picture.png"));
    data.WriteBytes("properties/splash.png", png);
    data.WriteBytes("images/loose.png", png);
    // The archive is mounted and the readers installed before any LoadImage call, so each case
    // looks in the archive first.
    ASSERT_TRUE(Lumo::MountPackFile("Mervale.pak", 0));
    Lumo::ImageLib::InstallReaders();
    struct Case {
        const char* path;
        bool looseAllowed;
        bool loads;
    };
    const Case cases[] = {
        {"properties/splash.png", true, true},
        {"properties/splash.png", false, false},
        {"images/loose.png", false, false},
        {"images/init/cursor_hand.png", false, true},
    };
    for (const Case& c : cases) {
        Lumo::ImageLoadRequest request(c.path, true);
        request.mLooseFileAllowed = c.looseAllowed;
        std::unique_ptr<Lumo::ImageLib::Image> image(Lumo::ImageLib::LoadImage(request));
        EXPECT_EQ(image != nullptr, c.loads) << c.path << " loose " << c.looseAllowed;
    }
}

// Records a demo and draws five values from std::rand after start-up, then plays the demo back
// with the clock moved; equal values show the playback seeded the C generator from the demo, not
// from the clock.
TEST(GameStartupTest, ADemoPlaysWithTheSameCGeneratorAsItsRecording) {
    REQUIRE_DATA_SET();
    TestUtil::TempDir demos;
    std::vector<int> recorded;
    std::vector<int> played;
    {
        GameRun run;
        // The recording flag and the file name are set between Make and Start, so they are in
        // place when start-up chooses the seed.
        run.Make().mRecording = true;
        run.App().mDemoFileName = demos / "game.dmo";
        ASSERT_TRUE(run.Start()) << Alerts(run);
        for (int i = 0; i < 5; ++i)
            recorded.push_back(std::rand());
        run.Finish();
    }
    {
        GameRun run;
        // Another day: the clock would give another seed.
        run.mClock.SetCalendarSeconds(1800000000);
        MyApp& app = run.Make();
        // Playing reads the demo written by the first run; that run is finished and its scope
        // closed, so the file is complete.
        app.mPlaying = true;
        app.mDemoFileName = demos / "game.dmo";
        ASSERT_TRUE(run.Start()) << Alerts(run);
        for (int i = 0; i < 5; ++i)
            played.push_back(std::rand());
    }
    // Both sequences hold five values drawn at the same point after start-up, so they match only
    // when both runs used one seed.
    EXPECT_EQ(played, recorded);
}

} // namespace
