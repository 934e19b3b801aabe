// Every screen and dialog of the game as the player sees it in a window: a demo recorded from scripted input (the
// game on a private X server, started with an empty home) and replayed by skipping to each of its markers, where
// the screen drawn by software equals its golden picture under tests/fixtures/screens/ and the same screen drawn
// through OpenGL (Mesa's llvmpipe) stays within the bound that the two ways of blending can differ by. Blinking
// and flickering are probed at two updates of the replay, the hall of fame's turning starburst (drawn in 3-D
// only) at two ticks. MERVALE_DEMO_FRAMES=1 also writes the window's frame at each marker to
// build/<preset>/test-output/screens-demo/.
#include "GLScreenFrame.h"
#include "GameDemoDriver.h"

#include "GoldenPicture.h"
#include "MountedArchive.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/SystemServices.h"
#include "game/app/MySimpleOptionsDialog.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/CustomerIntroDialog.h"
#include "game/screens/EndLevelDialog.h"
#include "game/screens/FameScreen.h"
#include "game/screens/HelpDialog.h"
#include "game/screens/ItemChooseDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MapScreen.h"
#include "game/screens/ModeIntroDialog.h"
#include "game/screens/ModeScreen.h"
#include "game/screens/StoryScreen.h"
#include "game/ui/ResButton.h"
#include "widget/Dialog.h"
#include "widget/ProfileDialogs.h"
#include "widget/ProfileMgr.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::GameDemoDriver;

namespace {

// One blend through OpenGL differs from the software's by at most 3 in a channel, and 1 for the driver's own
// rounding; text takes up to four blends (SDLDisplayTest's bound for the same fonts).
constexpr int kBlendBound = 4;
constexpr int kTextBound = 12;

bool Shown(MyApp& app, Lumo::Widget* MyApp::*screen) {
    return app.*screen != nullptr && app.mTransition == nullptr;
}

std::string Dialogs(MyApp& app) {
    std::string ids = app.mMapScreen ? "(map) " : app.mBoard ? "(board) " : app.mMainMenu ? "(menu) " : "";
    for (Lumo::Dialog* dialog : app.mDialogList)
        ids += std::to_string(dialog->id) + " ";
    return ids;
}

// The debug keys: on in both runs, as the parameters file's "Cheat" turns them on.
void AllowDebugKeys(MyApp& app) {
    CheatSwitch = true;
    app.mDebugKeysEnabled = true;
}

// The game's generators (its own and the C library's) from a fixed seed, in both runs at the same update (each
// marker): how many updates run while the loading thread works depends on the machine, and so would every random
// choice after it.
void SteadyRandom() {
    Lumo::SeedRandom(20261215);
    std::srand(20261215);
}

// The player's input, on the recording driver; a marker where a picture is due (the marker's name is the golden
// picture's).
class Player {
public:
    explicit Player(GameDemoDriver& d) : driver(d), app(d.App()) {}

    MainMenu* Menu() { return static_cast<MainMenu*>(app.mMainMenu); }
    void WaitForSlide(int dialogId) {
        auto* dialog = dynamic_cast<Lumo::SimpleDialog*>(app.GetDialog(dialogId));
        ASSERT_NE(dialog, nullptr) << "dialog " << dialogId << " open: " << Dialogs(app);
        driver.RunUntil("the dialog's slide", [&] { return !dialog->IsSliding(); });
    }
    void ToTheMenu() {
        ASSERT_TRUE(driver.RunUntil("the main menu", [&] { return Shown(app, &MyApp::mMainMenu); })) << Dialogs(app);
    }
    // The lesson's first dialogs, closed as the player closes them.
    void CloseLesson() {
        driver.RunUpdates(20);
        for (int i = 0; i < 3 && app.GetDialog(15) != nullptr; ++i) {
            ASSERT_NO_FATAL_FAILURE(WaitForSlide(15));
            driver.ClickWidget(app.GetDialog(15)->firstButton);
            driver.RunUpdates(5);
        }
    }
    // The board's menu button, the options' main-menu button and the question after it.
    void LeaveTheBoard() {
        driver.ClickWidget(app.mBoard->FindButton(0));
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(5));
        driver.ClickWidget(static_cast<MySimpleOptionsDialog*>(app.GetDialog(5))->mainMenuButton);
        if (app.GetDialog(23) != nullptr) {
            ASSERT_NO_FATAL_FAILURE(WaitForSlide(23));
            driver.ClickWidget(app.GetDialog(23)->firstButton);
        }
        ToTheMenu();
    }
    // A marker, after which the generators start again from the fixed seed: each picture depends only on the
    // input since the marker before it.
    void Mark(const std::string& name) {
        driver.Marker(name);
        SteadyRandom();
    }
    // The pointer put where it hovers nothing, before a picture.
    void Rest() { driver.MoveTo(790, 20); }
    // Cheat keys and other characters, one at a time.
    void Keys(const std::string& keys) {
        for (char key : keys)
            driver.Type(std::string(1, key));
    }

    // The first start's menu, then a player of one's own by the player list.
    void FirstStart() {
        ToTheMenu();
        driver.RunUpdates(60);
        Mark("xvfb-menu-first-start");
        driver.ClickWidget(Menu()->changePlayerButton);
        auto* list = dynamic_cast<Lumo::ProfileUserDialog*>(app.GetDialog(Lumo::ProfileMgr::kUserDialogId));
        ASSERT_NE(list, nullptr) << Dialogs(app);
        driver.RunUpdates(30);
        driver.ClickWidget(list->createButton);
        ASSERT_NE(app.GetDialog(Lumo::ProfileMgr::kNewNameDialogId), nullptr) << Dialogs(app);
        driver.Type("Ada");
        driver.PressKey(SDLK_RETURN);
        if (Lumo::Dialog* still = app.GetDialog(Lumo::ProfileMgr::kUserDialogId))
            driver.ClickWidget(still->firstButton);
        ASSERT_TRUE(driver.RunUntil("Ada's menu", [&] {
            return Shown(app, &MyApp::mMainMenu) && app.mDialogList.empty() &&
                   app.GetCurrentProfile()->name.ToUtf8() == "Ada";
        })) << Dialogs(app);
        driver.RunUpdates(60);
        Mark("xvfb-menu-new-player");
        // The sign's left word, dark and lit at two updates: where the replay looks.
        FlickerTimer& word = Menu()->signTimers[0];
        ASSERT_TRUE(driver.RunUntil("the sign's left word dark", [&] { return word.flickerOn; }));
        probes.emplace_back("sign dark", app.mUpdateCount);
        ASSERT_TRUE(driver.RunUntil("the sign's left word lit", [&] { return !word.flickerOn; }));
        probes.emplace_back("sign lit", app.mUpdateCount);
        // A locked mode explains itself.
        driver.ClickWidget(Menu()->challengeButton);
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(12));
        Mark("xvfb-menu-locked-notice");
        driver.ClickWidget(app.GetDialog(12)->firstButton);
        // The customer introduction's preview.
        Keys("i");
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(CustomerIntroDialog::kDialogId));
        Mark("xvfb-customer-intro");
        // The alien's (type 14, the dialog's cheat key 'e'): its cel 3, a wider dialog.
        Keys("e");
        driver.RunUpdates(10);
        Mark("xvfb-customer-intro-alien");
        driver.ClickWidget(app.GetDialog(CustomerIntroDialog::kDialogId)->firstButton);
        ASSERT_TRUE(driver.RunUntil("the introduction closed", [&] { return app.mDialogList.empty(); }))
            << Dialogs(app);
    }

    // The map of a new player, the prologue from its Play, the first level won and its results, the map after it.
    void FirstLevel() {
        driver.ClickWidget(Menu()->playButton);
        ASSERT_TRUE(driver.RunUntil("the map", [&] { return Shown(app, &MyApp::mMapScreen); })) << Dialogs(app);
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(7));
        driver.RunUpdates(10);
        Mark("xvfb-map-stage1");
        // Half a blink later.
        driver.RunUpdates(30);
        Mark("map blink");
        driver.ClickWidget(static_cast<MapScreen*>(app.mMapScreen)->controls.playButton);
        ASSERT_TRUE(driver.RunUntil("the prologue", [&] {
            return Shown(app, &MyApp::mStoryScreen) && app.GetDialog(StoryDialog::kDialogId) != nullptr;
        })) << Dialogs(app);
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(StoryDialog::kDialogId));
        driver.RunUpdates(40);
        Mark("xvfb-story-picture-page");
        for (int page = 0; page < 4; ++page)
            driver.ClickWidget(app.GetDialog(StoryDialog::kDialogId)->firstButton);
        ASSERT_TRUE(driver.RunUntil("the first level", [&] { return Shown(app, &MyApp::mBoard); })) << Dialogs(app);
        ASSERT_NO_FATAL_FAILURE(CloseLesson());
        // Lost first (the cheat key's failing figures): the sheet, then the level again.
        Keys("U");
        auto* failed = dynamic_cast<EndLevelDialog*>(app.GetDialog(EndLevelDialog::kDialogId));
        ASSERT_NE(failed, nullptr) << Dialogs(app);
        driver.RunUntil("the results shown", [&] { return !failed->IsSliding() && failed->countDown <= 0; });
        Mark("xvfb-results-story-failed");
        driver.ClickWidget(failed->firstButton);
        ASSERT_TRUE(driver.RunUntil("the level again", [&] {
            return app.GetDialog(EndLevelDialog::kDialogId) == nullptr && Shown(app, &MyApp::mBoard);
        })) << Dialogs(app);
        ASSERT_NO_FATAL_FAILURE(CloseLesson());
        Keys("u");
        auto* sheet = dynamic_cast<EndLevelDialog*>(app.GetDialog(EndLevelDialog::kDialogId));
        ASSERT_NE(sheet, nullptr) << Dialogs(app);
        driver.RunUntil("the results counted",
                        [&] { return !sheet->IsSliding() && sheet->countDown <= 0 && sheet->celebration == 0; });
        Mark("xvfb-results-story-won");
        driver.ClickWidget(sheet->firstButton);
        ASSERT_TRUE(driver.RunUntil("the map after the level", [&] { return Shown(app, &MyApp::mMapScreen); }))
            << Dialogs(app);
        driver.ClickWidget(static_cast<MapScreen*>(app.mMapScreen)->controls.backButton);
        ToTheMenu();
    }

    // Chapters by the story's cheat keys: the robot's page of chapter 3, the ending's scene page.
    void StoryPages() {
        Keys("s");
        ASSERT_TRUE(driver.RunUntil("the story", [&] {
            return Shown(app, &MyApp::mStoryScreen) && app.GetDialog(StoryDialog::kDialogId) != nullptr;
        })) << Dialogs(app);
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(StoryDialog::kDialogId));
        Keys("4nnn");
        driver.RunUpdates(40);
        Mark("xvfb-story-robot-page");
        Keys("9nnnnnnnnn");
        driver.RunUpdates(40);
        Mark("xvfb-story-scene-page");
        Keys("q");
        ToTheMenu();
    }

    // The help from the options: picture pages 1 and 7 (before the first), the text form's page 3; then the credits
    // from the options.
    void HelpAndCredits() {
        driver.ClickWidget(Menu()->optionsButton);
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(5));
        auto* options = dynamic_cast<MySimpleOptionsDialog*>(app.GetDialog(5));
        ASSERT_NE(options, nullptr) << Dialogs(app);
        driver.ClickWidget(options->helpButton);
        auto* help = dynamic_cast<HelpDialog*>(app.GetDialog(HelpDialog::kDialogId));
        ASSERT_NE(help, nullptr) << Dialogs(app);
        driver.RunUntil("the help's slide", [&] { return !help->IsSliding(); });
        driver.RunUpdates(10);
        Mark("xvfb-help-page1");
        driver.ClickWidget(help->previousButton);
        Rest();
        driver.RunUpdates(10);
        Mark("xvfb-help-page7");
        Keys("n3");
        driver.RunUpdates(10);
        Mark("xvfb-help-text-page3");
        driver.ClickWidget(help->firstButton);
        ASSERT_TRUE(
            driver.RunUntil("the help closed", [&] { return app.GetDialog(HelpDialog::kDialogId) == nullptr; }));
        if (app.GetDialog(5) == nullptr) {
            driver.ClickWidget(Menu()->optionsButton);
            ASSERT_NO_FATAL_FAILURE(WaitForSlide(5));
        }
        options = dynamic_cast<MySimpleOptionsDialog*>(app.GetDialog(5));
        ASSERT_NE(options, nullptr) << Dialogs(app);
        driver.ClickWidget(options->creditsButton);
        ASSERT_TRUE(driver.RunUntil("the credits", [&] { return Shown(app, &MyApp::mCreditsScreen); })) << Dialogs(app);
        Keys("nn");
        driver.RunUpdates(10);
        Mark("xvfb-credits-options");
        Keys("q");
        ToTheMenu();
        // The ending's form, with the cast.
        Keys("c");
        ASSERT_TRUE(driver.RunUntil("the credits", [&] { return Shown(app, &MyApp::mCreditsScreen); })) << Dialogs(app);
        Keys("nnnnn");
        driver.RunUpdates(10);
        Mark("xvfb-credits-cast");
        Keys("q");
        ToTheMenu();
    }

    // The hall of fame, each tab by its button.
    void Fame() {
        driver.ClickWidget(Menu()->fameButton);
        ASSERT_TRUE(driver.RunUntil("the hall of fame", [&] { return Shown(app, &MyApp::mFameScreen); }))
            << Dialogs(app);
        auto* fame = static_cast<FameScreen*>(app.mFameScreen);
        const std::pair<Lumo::Widget*, const char*> tabs[] = {{fame->controls.trophyTab, "xvfb-fame-trophies"},
                                                              {fame->controls.storyTab, "xvfb-fame-story"},
                                                              {fame->controls.challengeTab, "xvfb-fame-challenge"},
                                                              {fame->controls.relaxTab, "xvfb-fame-relax"}};
        for (const auto& [tab, marker] : tabs) {
            driver.ClickWidget(tab);
            Rest();
            driver.RunUpdates(10);
            Mark(marker);
        }
        // Every trophy shown earned (the cheat key), each cell with its starburst.
        driver.ClickWidget(fame->controls.trophyTab);
        Keys("9");
        driver.RunUpdates(10);
        Mark("starburst");
        driver.RunUpdates(100);
        Mark("starburst later");
        Keys("99");
        driver.ClickWidget(fame->controls.backButton);
        ToTheMenu();
    }

    // The story's last level by the menu's level keys ("8", "1", "0": level 8-10), played from the map and won:
    // the ending read to its end, the credits with the cast, and the menu with the story's ribbon and the notice
    // of what the story opened.
    void StoryEnd() {
        Keys("810");
        driver.RunUpdates(10);
        ASSERT_EQ(app.GetCurrentProfile()->GetCurrentLevel(), 79);
        driver.ClickWidget(Menu()->playButton);
        ASSERT_TRUE(driver.RunUntil("the map", [&] { return Shown(app, &MyApp::mMapScreen); })) << Dialogs(app);
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(7));
        // The last level's marker (the map keeps the level selected before), then Play.
        auto* map = static_cast<MapScreen*>(app.mMapScreen);
        ASSERT_GE(map->selection.markers.size(), 80u);
        driver.Click(map->selection.markers[79].centerX, map->selection.markers[79].centerY);
        ASSERT_EQ(app.GetCurrentProfile()->selectedLevel, 79);
        driver.ClickWidget(map->controls.playButton);
        // The menu items offered before the level: the first one taken.
        if (auto* choice = dynamic_cast<ItemChooseDialog*>(app.GetDialog(6))) {
            ASSERT_NO_FATAL_FAILURE(WaitForSlide(6));
            Rest();
            driver.RunUpdates(10);
            Mark("xvfb-item-choice");
            driver.ClickWidget(choice->buttons[0]);
        }
        ASSERT_TRUE(driver.RunUntil("the last level", [&] { return Shown(app, &MyApp::mBoard); })) << Dialogs(app);
        for (int id : {13, 14})
            if (app.GetDialog(id) != nullptr)
                driver.ClickWidget(app.GetDialog(id)->firstButton);
        ASSERT_NO_FATAL_FAILURE(CloseLesson());
        Keys("u");
        auto* sheet = dynamic_cast<EndLevelDialog*>(app.GetDialog(EndLevelDialog::kDialogId));
        ASSERT_NE(sheet, nullptr) << Dialogs(app);
        driver.RunUntil("the results counted",
                        [&] { return !sheet->IsSliding() && sheet->countDown <= 0 && sheet->celebration == 0; });
        driver.ClickWidget(sheet->firstButton);
        // A new title or trophies come first.
        for (int i = 0; i < 3 && app.GetDialog(17) != nullptr; ++i) {
            ASSERT_NO_FATAL_FAILURE(WaitForSlide(17));
            Lumo::Dialog* trophies = app.GetDialog(17);
            driver.ClickWidget(trophies->firstButton != nullptr ? trophies->firstButton
                                                                : trophies->FindButton(Lumo::Dialog::kFirstButtonId));
        }
        ASSERT_TRUE(driver.RunUntil("the ending", [&] {
            return Shown(app, &MyApp::mStoryScreen) && app.GetDialog(StoryDialog::kDialogId) != nullptr;
        })) << Dialogs(app);
        auto* ending = static_cast<StoryDialog*>(app.GetDialog(StoryDialog::kDialogId));
        EXPECT_EQ(ending->chapter, 8);
        EXPECT_EQ(ending->pageCount, 11);
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(StoryDialog::kDialogId));
        for (int page = 0; page < 11; ++page) {
            ASSERT_NE(app.GetDialog(StoryDialog::kDialogId), nullptr) << page;
            driver.RunUpdates(5);
            driver.ClickWidget(app.GetDialog(StoryDialog::kDialogId)->firstButton);
        }
        ASSERT_TRUE(driver.RunUntil("the credits", [&] { return Shown(app, &MyApp::mCreditsScreen); })) << Dialogs(app);
        EXPECT_FALSE(static_cast<CreditsScreen*>(app.mCreditsScreen)->fromOptions);
        driver.ClickWidget(app.mCreditsScreen->FindButton(0));
        ToTheMenu();
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(16));
        Rest();
        driver.RunUpdates(10);
        Mark("xvfb-menu-story-done");
        driver.ClickWidget(app.GetDialog(16)->firstButton);
        ASSERT_TRUE(driver.RunUntil("the notice closed", [&] { return app.mDialogList.empty(); })) << Dialogs(app);
    }
    // From the menu's button to the mode screen, its level in the slot, the mode's introduction, a round won with the
    // cheat key and its results, and back to the menu; pictures of the screen, the introduction and the results.
    void ModeRound(Lumo::Widget* menuButton, int slot, const std::string& mode, const std::string& results) {
        driver.ClickWidget(menuButton);
        ASSERT_TRUE(driver.RunUntil("the " + mode + " levels", [&] { return Shown(app, &MyApp::mModeScreen); }))
            << Dialogs(app);
        driver.RunUpdates(10);
        Mark("xvfb-mode-" + mode);
        driver.ClickWidget(static_cast<ModeScreen*>(app.mModeScreen)->levelButtons[size_t(slot)]);
        ASSERT_TRUE(driver.RunUntil("the " + mode + " level", [&] { return Shown(app, &MyApp::mBoard); }))
            << Dialogs(app);
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(ModeIntroDialog::kDialogId));
        Mark("xvfb-mode-intro-" + mode);
        driver.ClickWidget(app.GetDialog(ModeIntroDialog::kDialogId)->firstButton);
        driver.RunUpdates(20);
        Keys("u");
        auto* sheet = dynamic_cast<EndLevelDialog*>(app.GetDialog(EndLevelDialog::kDialogId));
        ASSERT_NE(sheet, nullptr) << Dialogs(app);
        driver.RunUntil("the results", [&] { return !sheet->IsSliding() && sheet->countDown <= 0; });
        Mark(results);
        driver.ClickWidget(sheet->firstButton);
        driver.RunUpdates(10);
        ASSERT_NO_FATAL_FAILURE(LeaveTheBoard());
    }

    // Everything unlocked by the menu's cheat key; the challenge and relax screens, a challenge level with its
    // introduction and a round's results, the expert map.
    void Modes() {
        driver.PressKey(SDLK_u, KMOD_CTRL);
        driver.RunUpdates(10);
        Mark("xvfb-menu-unlocked");
        ASSERT_NO_FATAL_FAILURE(ModeRound(Menu()->challengeButton, 0, "challenge", "xvfb-results-challenge-round"));
        ASSERT_NO_FATAL_FAILURE(ModeRound(Menu()->relaxButton, 1, "relax", "xvfb-results-relax"));
        driver.ClickWidget(Menu()->expertButton);
        ASSERT_TRUE(driver.RunUntil("the expert map", [&] { return Shown(app, &MyApp::mMapScreen); })) << Dialogs(app);
        ASSERT_NO_FATAL_FAILURE(WaitForSlide(7));
        driver.RunUpdates(10);
        Mark("xvfb-map-stage9");
    }

    GameDemoDriver& driver;
    MyApp& app;
    // Updates the replay looks at besides the markers (the input's timing needs no marker there).
    std::vector<std::pair<std::string, int>> probes;
};

// Where the OpenGL frame may differ by more than one blend: text, and pictures stacked on translucent pictures
// (up to three blends, kTextBound); and what 3-D draws differently by design.
struct Shot {
    std::vector<Lumo::Rect> layered;
    std::vector<Lumo::Rect> differentIn3D;
    // The golden picture when the frame equals one drawn without a window; else the marker's name.
    std::string golden;
};

const std::map<std::string, Shot>& Shots() {
    // The menu's hovered row (the pointer rests on Challenge after its click): the label's glow under its text.
    const Lumo::Rect hoveredRow(290, 290, 220, 40);
    // The neon sign: its words' glow, lit and dark pictures over the sign's box.
    const Lumo::Rect sign(100, 0, 600, 170);
    // The machines' bubbles: squares filled by software (the fill takes no draw mode), a picture's piece added in
    // 3-D.
    const Lumo::Rect bubbles(240, 0, 320, 40);
    static const std::map<std::string, Shot> shots = {
        {"xvfb-menu-first-start", {{hoveredRow, sign}, {}, ""}},
        {"xvfb-menu-new-player", {{hoveredRow, sign}, {}, ""}},
        {"xvfb-menu-locked-notice", {{hoveredRow, sign}, {}, ""}},
        {"xvfb-customer-intro", {}},
        {"xvfb-customer-intro-alien", {}},
        {"xvfb-map-stage1", {{}, {}, "map_stage1"}},
        {"xvfb-story-picture-page", {}},
        {"xvfb-results-story-failed", {}},
        {"xvfb-results-story-won", {}},
        // The robot over its flame.
        {"xvfb-story-robot-page", {{Lumo::Rect(560, 200, 70, 90)}, {}, ""}},
        // The saucer window over the ending's background over the star field.
        {"xvfb-story-scene-page", {{Lumo::Rect(490, 160, 120, 110)}, {}, ""}},
        {"xvfb-help-page1", {{}, {}, "help-page1"}},
        {"xvfb-help-page7", {{}, {}, "help-page7"}},
        {"xvfb-help-text-page3", {}},
        {"xvfb-credits-options", {}},
        {"xvfb-credits-cast", {}},
        {"xvfb-fame-trophies", {{}, {}, "fame-trophies"}},
        {"xvfb-fame-story", {{}, {}, "fame-story"}},
        {"xvfb-fame-challenge", {{}, {}, "fame-challenge"}},
        {"xvfb-fame-relax", {{}, {}, "fame-relax"}},
        {"xvfb-menu-unlocked", {{hoveredRow, sign}, {}, ""}},
        {"xvfb-mode-challenge", {}},
        {"xvfb-mode-intro-challenge", {{}, {bubbles}, ""}},
        {"xvfb-results-challenge-round", {{}, {bubbles}, ""}},
        {"xvfb-item-choice", {}},
        {"xvfb-menu-story-done", {{sign}, {}, ""}},
        {"xvfb-mode-relax", {}},
        {"xvfb-mode-intro-relax", {{}, {bubbles}, ""}},
        {"xvfb-results-relax", {{}, {bubbles}, ""}},
        {"xvfb-map-stage9", {}},
    };
    return shots;
}

// The pixels where two frames differ, as the rectangle around them (empty when none differ).
Lumo::Rect DifferingArea(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int left = 800, top = 600, right = -1, bottom = -1;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (a[size_t(y) * 800 + size_t(x)] == b[size_t(y) * 800 + size_t(x)])
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? Lumo::Rect() : Lumo::Rect(left, top, right - left + 1, bottom - top + 1);
}

bool Contains(const Lumo::Rect& outer, const Lumo::Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

class ScreensXvfbTest : public ::testing::Test {
protected:
    // Both runs start from the same process-wide state: the hall of fame's remembered tab and show mode.
    void SetUp() override { FameScreen::Kept() = FameScreen::Remembered(); }
    void TearDown() override { FameScreen::Kept() = FameScreen::Remembered(); }

    TestUtil::TempDir demos;
};

TEST_F(ScreensXvfbTest, EveryScreenAndDialogOfTheDemoAsDrawnBySoftwareAndOpenGL) {
    REQUIRE_DATA_SET();
    const std::string demo = demos / "screens.dmo";
    std::vector<std::pair<std::string, int>> markers;
    // The markers and the probes, in the order of their updates.
    std::vector<std::pair<std::string, int>> stops;
    std::set<std::string> probeNames;
    {
        GameDemoDriver driver(GameDemoDriver::kRecord, demo);
        ASSERT_TRUE(driver.Start());
        AllowDebugKeys(driver.App());
        Player player(driver);
        ASSERT_NO_FATAL_FAILURE(player.FirstStart());
        ASSERT_NO_FATAL_FAILURE(player.FirstLevel());
        ASSERT_NO_FATAL_FAILURE(player.StoryPages());
        ASSERT_NO_FATAL_FAILURE(player.HelpAndCredits());
        ASSERT_NO_FATAL_FAILURE(player.Fame());
        ASSERT_NO_FATAL_FAILURE(player.StoryEnd());
        ASSERT_NO_FATAL_FAILURE(player.Modes());
        markers = driver.Markers();
        for (const auto& probe : player.probes) {
            stops.push_back(probe);
            probeNames.insert(probe.first);
        }
        driver.Finish();
    }
    FameScreen::Kept() = FameScreen::Remembered();

    GameDemoDriver replay(GameDemoDriver::kPlay, demo);
    ASSERT_TRUE(replay.Start());
    AllowDebugKeys(replay.App());
    ASSERT_EQ(replay.Markers(), markers);
    stops.insert(stops.end(), markers.begin(), markers.end());
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    MyApp& app = replay.App();
    std::map<std::string, std::vector<uint32_t>> software;
    std::map<std::string, std::vector<uint32_t>> gl;
    std::vector<std::string> compared;
    for (const auto& marker : stops) {
        SCOPED_TRACE(marker.first);
        ASSERT_TRUE(replay.SkipTo(marker.second));
        if (probeNames.count(marker.first) == 0)
            SteadyRandom();
        // The robot's flame glows from numbers drawn for painting only, which differ with every frame drawn: the
        // page is drawn as without the focus, where it does not glow.
        const bool steady = marker.first == "xvfb-story-robot-page";
        if (steady)
            app.mHasFocus = false;
        software[marker.first] = GameTest::DrawScreenBySoftware(app);
        gl[marker.first] = GameTest::DrawScreenByGL(app);
        app.mHasFocus = true;
        if (steady) {
            // With the focus the flame glows brighter or darker from one frame to the next, and nothing else
            // changes (two frames may draw the same brightness: a few are drawn).
            const std::vector<uint32_t> first = GameTest::DrawScreenBySoftware(app);
            Lumo::Rect glow;
            for (int i = 0; i < 4 && glow.width == 0; ++i)
                glow = DifferingArea(first, GameTest::DrawScreenBySoftware(app));
            EXPECT_GT(glow.width, 0) << "the flame glows";
            EXPECT_TRUE(Contains(Lumo::Rect(560, 240, 70, 60), glow))
                << glow.x << ", " << glow.y << ", " << glow.width << " x " << glow.height;
        }
        ASSERT_EQ(gl[marker.first].size(), size_t(800 * 600)) << "the display draws through OpenGL";
        // MERVALE_DEMO_FRAMES=1 writes the window's frame at every marker, to look at them.
        if (std::getenv("MERVALE_DEMO_FRAMES") != nullptr) {
            const std::string folder = std::string(MERVALE_BINARY_DIR) + "/test-output/screens-demo";
            std::filesystem::create_directories(folder);
            std::string file = marker.first;
            std::replace(file.begin(), file.end(), ' ', '-');
            GameTest::WriteScreenPicture(gl[marker.first], 800, 600, folder + "/" + file + ".png");
        }
        const auto shot = Shots().find(marker.first);
        if (shot == Shots().end())
            continue;
        compared.push_back(marker.first);
        const std::string golden =
            "screens/" + (shot->second.golden.empty() ? marker.first : shot->second.golden) + ".png";
        TestUtil::ExpectGoldenPicture(software[marker.first].data(), 800, 600, golden);
        std::vector<uint32_t> frame = gl[marker.first];
        // What 3-D draws differently by design is left out: the golden picture's pixels stand there.
        for (const Lumo::Rect& r : shot->second.differentIn3D) {
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    frame[size_t(y) * 800 + size_t(x)] = software[marker.first][size_t(y) * 800 + size_t(x)];
        }
        const GameTest::GLComparison c =
            GameTest::CompareWithGolden(frame, 800, 600, golden, shot->second.layered, kBlendBound, kTextBound);
        EXPECT_TRUE(c.within) << c.message;
    }
    EXPECT_EQ(compared.size(), Shots().size()) << "every picture's marker was replayed";

    // The selected marker of the map blinks: half a blink later only its picture has changed.
    const Lumo::Rect blink = DifferingArea(software["xvfb-map-stage1"], software["map blink"]);
    EXPECT_GT(blink.width, 0);
    EXPECT_TRUE(Contains(Lumo::Rect(530, 475, 40, 35), blink))
        << blink.x << ", " << blink.y << ", " << blink.width << " x " << blink.height;
    // The menu sign's left word goes dark and lit again: only the sign changes.
    const Lumo::Rect sign = DifferingArea(software["sign dark"], software["sign lit"]);
    EXPECT_GT(sign.width, 0);
    EXPECT_TRUE(Contains(Lumo::Rect(100, 0, 600, 170), sign))
        << sign.x << ", " << sign.y << ", " << sign.width << " x " << sign.height;
    // The hall of fame's starbursts turn in 3-D only: 100 updates later the software's frame is the same, the
    // OpenGL frame differs within the trophy cells.
    EXPECT_EQ(software["starburst"], software["starburst later"]);
    const Lumo::Rect turned = DifferingArea(gl["starburst"], gl["starburst later"]);
    EXPECT_GT(turned.width, 0);
    EXPECT_TRUE(Contains(Lumo::Rect(50, 220, 700, 320), turned))
        << turned.x << ", " << turned.y << ", " << turned.width << " x " << turned.height;
    ASSERT_TRUE(replay.SkipToEnd());
}

} // namespace
