// The challenge and relax level choice on the game's built data: which panels open with the story's progress,
// where the medal star stands, what a panel and the back button lead to, the debug scores, the steady sign of
// the localised edition, a language reload, and a catalogue or resource manifest without the mode's entries.
#include "MenuRun.h"

#include "RecordingImage.h"
#include "TestUtil.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/model/GameGlobals.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "widget/ButtonWidget.h"
#include "widget/WidgetManager.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace Mervale;
using GameTest::GameDataFolder;
using GameTest::ScreenRun;

namespace {

// Key code handed to DebugKeyDown below; with cheat mode on, the reload test expects it to reload
// the strings and rebuild the mode screen's buttons.
constexpr int kKeyF1 = 112;

// Counts the slots that hold a button; the tests treat a null entry as a locked panel, so a story
// that has opened nothing gives 0.
int OpenPanels(ModeScreen* screen) {
    int open = 0;
    for (Lumo::ButtonWidget* button : screen->levelButtons)
        open += button != nullptr ? 1 : 0;
    return open;
}

// The medal stars a panel drew, as "star y" relative to the panel ("gold 76").
std::vector<std::string> StarsDrawn(ModeScreen* screen, int slot) {
    // The image records the drawing calls made on it, and only its DrawImage calls are read here;
    // 800 by 600 is the game's screen size.
    TestSupport::RecordingImage image(800, 600);
    Lumo::Graphics g(&image);
    screen->DrawLevelPanel(&g, slot);
    std::vector<std::string> stars;
    for (const TestSupport::ImageCall& call : image.Calls("DrawImage")) {
        const char* name = call.source == IMAGE_MODE_GOLDSTAR     ? "gold"
                           : call.source == IMAGE_MODE_SILVERSTAR ? "silver"
                           : call.source == IMAGE_MODE_BRONZESTAR ? "bronze"
                                                                  : nullptr;
        if (name == nullptr)
            continue;
        // Every star must be centred on its panel: a 40-pixel-wide star on a panel whose middle is
        // at x 300 must be drawn at x 280.
        const int centre = ModeScreen::PanelX(slot) + ModeScreen::kPanelWidth / 2;
        EXPECT_EQ(int(call.x), centre - call.source->GetWidth() / 2) << name;
        // The y is taken relative to the panel's top, so the expected offsets (76, 80, 82) hold in
        // any slot.
        stars.push_back(std::string(name) + " " + std::to_string(int(call.y) - ModeScreen::PanelY(slot)));
    }
    return stars;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again: "a" to "aa" in "a" gives "aa", and the next search starts at 2 and stops.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

TEST(ModeScreenTest, PanelsOpenStageByStageOfTheStory) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    LevelParser* levels = run.App().GetLevelParser();
    struct Case {
        const char* name;
        int highest;
        int open;
    };
    // One panel opens for each story stage reached from stage 2 on: the last level of stage 2
    // still opens 1, stage 5 opens 4, stage 8 opens 7, and only a finished story (level 80) opens
    // the eighth.
    const Case cases[] = {
        {"stage 1", levels->GetFirstLevelOfStage(2) - 1, 0},
        {"first level of stage 2", levels->GetFirstLevelOfStage(2), 1},
        {"last level of stage 2", levels->GetFirstLevelOfStage(3) - 1, 1},
        {"stage 5", levels->GetFirstLevelOfStage(5) + 4, 4},
        {"stage 8", levels->GetFirstLevelOfStage(8), 7},
        {"story done", 80, 8},
    };
    for (bool challenge : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (challenge ? " challenge" : " relax"));
            run.SetStory(c.highest);
            // The active campaign is set to another one first, so that the check below shows that
            // opening the mode screen switches back to the story's.
            run.Player()->activeCampaign = 1;
            run.App().GoToModeScreen(challenge);
            ModeScreen* screen = run.Mode();
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(run.Player()->activeCampaign, 0);
            EXPECT_EQ(OpenPanels(screen), c.open);
            // The highest unlocked slot is the last open one, so it is -1 when no panel is open.
            EXPECT_EQ(screen->highestUnlockedSlot, c.open - 1);
            for (int s = 0; s < c.open; ++s) {
                Lumo::ButtonWidget* button = screen->levelButtons[s];
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->x, ModeScreen::PanelX(s));
                EXPECT_EQ(button->y, ModeScreen::PanelY(s));
                EXPECT_EQ(button->width, 168);
                EXPECT_EQ(button->height, 184);
                ASSERT_NE(screen->levels[s], nullptr);
                // Challenge panels hold the levels of stage 10 and relax panels those of stage 11;
                // the catalogue test below renames exactly these two stages.
                EXPECT_EQ(screen->levels[s]->Stage, challenge ? 10 : 11);
            }
        }
    }
    run.run.Finish();
}

TEST(ModeScreenTest, TheStarStandsByTheMedalAndBelowBronzeTheGoalShows) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    run.SetStory(80);
    for (bool challenge : {true, false}) {
        run.App().GoToModeScreen(challenge);
        ModeScreen* screen = run.Mode();
        const int slot = 2;
        const LevelRecord& record = *screen->levels[slot];
        struct Case {
            int money;
            std::vector<std::string> stars;
        };
        // The best medal whose threshold the money reaches shows, so a result one below gold still
        // gets silver, and anything below bronze, down to 0, draws no star.
        const Case cases[] = {
            {record.Medal_Gold + 1, {"gold 76"}},
            {record.Medal_Gold, {"gold 76"}},
            {record.Medal_Silver, {"silver 80"}},
            {record.Medal_Gold - 1, {"silver 80"}},
            {record.Medal_Bronze, {"bronze 82"}},
            {record.Medal_Bronze - 1, {}},
            {0, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.money) + (challenge ? " challenge" : " relax"));
            // Challenge mode reads the best money of a level, relax mode its earned money, each
            // indexed by slot.
            if (challenge)
                run.Player()->challengeBest[slot] = c.money;
            else
                run.Player()->relaxMoney[slot] = c.money;
            EXPECT_EQ(StarsDrawn(screen, slot), c.stars);
        }
        // A locked panel draws nothing.
        run.SetStory(run.App().GetLevelParser()->GetFirstLevelOfStage(3));
        run.App().GoToModeScreen(challenge);
        TestSupport::RecordingImage image(800, 600);
        Lumo::Graphics g(&image);
        run.Mode()->DrawLevelPanel(&g, slot);
        EXPECT_EQ(image.Count("DrawImage"), 0);
        // The finished story is restored so that the relax pass opens every panel again.
        run.SetStory(80);
    }
    run.run.Finish();
}

TEST(ModeScreenTest, APanelStartsItsLevelAndBackLeadsToTheMenu) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    LevelParser* levels = app.GetLevelParser();
    run.SetStory(80);
    for (bool challenge : {true, false}) {
        SCOPED_TRACE(challenge ? "challenge" : "relax");
        app.GoToModeScreen(challenge);
        Lumo::ButtonWidget* panel = run.Mode()->levelButtons[3];
        // A press and release on the panel, as the player clicks it.
        Lumo::WidgetManager* manager = app.mWidgetManager;
        // The pointer is moved onto the panel before the press and release, and all three land at
        // the same point 20 pixels inside it.
        const int px = panel->x + 20;
        const int py = panel->y + 20;
        manager->MouseMove(px, py);
        manager->MouseDown(px, py, 1);
        manager->MouseUp(px, py, 1);
        // Slot 3 selects the fourth level of the mode's stage, and the board then takes the mode
        // screen's place.
        EXPECT_EQ(run.Player()->selectedLevel, levels->GetFirstLevelOfStage(challenge ? 10 : 11) + 3);
        EXPECT_NE(app.mBoard, nullptr);
        EXPECT_EQ(app.mModeScreen, nullptr);

        app.GoToModeScreen(challenge);
        // The back button is driven through OnClick with its id rather than through the mouse.
        run.Mode()->OnClick(ModeScreen::kBackButton);
        EXPECT_NE(app.mMainMenu, nullptr);
        EXPECT_EQ(app.mModeScreen, nullptr);
    }
    run.run.Finish();
}

TEST(ModeScreenTest, DebugKeysSetTheResultOfThePanelUnderThePointer) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    run.SetStory(80);
    app.GoToModeScreen(false);
    ModeScreen* screen = run.Mode();
    const LevelRecord& record = *screen->levels[2];
    struct Case {
        char key;
        int money;
        int customers;
    };
    // 'b', 's' and 'g' set the money to a medal's threshold, 'n' to 10 below bronze, 'z' to zero
    // and 't' to fixed numbers; each key also sets the customer count.
    const Case cases[] = {
        {'b', record.Medal_Bronze, 1761},
        {'s', record.Medal_Silver, 1174},
        {'g', record.Medal_Gold, 587},
        {'n', record.Medal_Bronze - 10, 27},
        {'z', 0, 0},
        {'t', 200142, 2000},
    };
    // Without cheat mode, and with cheat mode but the pointer over no panel, nothing changes.
    screen->KeyChar('g');
    app.SetCheatMode(true);
    app.mWidgetManager->MouseMove(5, 5);
    screen->KeyChar('g');
    EXPECT_EQ(run.Player()->relaxMoney[2], 0);
    Lumo::ButtonWidget* panel = screen->levelButtons[2];
    app.mWidgetManager->MouseMove(panel->x + 30, panel->y + 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The save flag is cleared before each key, so the check after it shows that the key
        // itself does not mark the profile for saving.
        run.Player()->SetNeedsSave(false);
        screen->KeyChar(c.key);
        EXPECT_EQ(run.Player()->relaxMoney[2], c.money);
        EXPECT_EQ(run.Player()->relaxCustomers[2], c.customers);
        EXPECT_FALSE(run.Player()->GetNeedsSave()) << "the numbers change without a save";
    }
    // In challenge mode the best money changes.
    app.GoToModeScreen(true);
    screen = run.Mode();
    panel = screen->levelButtons[2];
    app.mWidgetManager->MouseMove(panel->x + 31, panel->y + 30);
    screen->KeyChar('s');
    // In challenge mode 's' sets the best money of the panel under the pointer to that level's
    // silver threshold.
    EXPECT_EQ(run.Player()->challengeBest[2], screen->levels[2]->Medal_Silver);
    run.run.Finish();
}

TEST(ModeScreenTest, TheLocalisedSignNeverFlickersAndAReloadRebuildsTheButtons) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    // The sign check only means something with the localised edition switched on in the parameters
    // the game is built with.
    ASSERT_TRUE(LocalizeSwitch) << "the shipped parameters";
    run.SetStory(80);
    app.GoToModeScreen(true);
    ModeScreen* screen = run.Mode();
    // The sign is checked after each of 1200 single updates, so a flicker that lasts one update
    // would be caught.
    for (int i = 0; i < 1200; ++i) {
        run.Updates(1);
        ASSERT_FALSE(screen->signTimers[0].flickerOn || screen->signTimers[1].flickerOn) << i;
    }
    // F1 reloads the strings: the buttons are built anew, the panels stay open.
    Lumo::ButtonWidget* before = screen->levelButtons[0];
    app.SetCheatMode(true);
    EXPECT_TRUE(app.DebugKeyDown(kKeyF1));
    run.Updates(2);
    // After the reload the same mode screen is still shown, with new buttons and all 8 panels
    // open, since the story is finished.
    ASSERT_EQ(run.Mode(), screen);
    EXPECT_NE(screen->levelButtons[0], before);
    EXPECT_EQ(OpenPanels(screen), 8);
    run.run.Finish();
}

TEST(ModeScreenTest, ACatalogueWithoutTheModeStagesOpensNoPanelAndReadsNoOtherLevel) {
    REQUIRE_DATA_SET();
    GameTest::GameRun game(GameDataFolder::kLooseOnly);
    std::string catalogue = ReadFile(game.Data().Path("levels/Game.xml"));
    // Stages 10 and 11 are renamed in the loose catalogue before the game starts, so neither mode
    // finds a level of its stage.
    ReplaceAll(catalogue, "Stage=\"10\"", "Stage=\"12\"");
    ReplaceAll(catalogue, "Stage=\"11\"", "Stage=\"13\"");
    game.Data().Write("levels/Game.xml", catalogue);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil("the main menu", [&] { return game.App().mMainMenu != nullptr; }));
    MervaleProfile* player = game.App().GetCurrentProfile();
    // The story is marked finished, so any panel that stays closed is closed only because its
    // levels are missing.
    player->campaigns[0].highestLevel = 80;
    player->campaigns[0].completed = true;
    for (bool challenge : {true, false}) {
        game.App().GoToModeScreen(challenge);
        auto* screen = dynamic_cast<ModeScreen*>(game.App().mModeScreen);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(OpenPanels(screen), 0);
        for (LevelRecord* record : screen->levels)
            EXPECT_EQ(record, nullptr);
        TestSupport::RecordingImage image(800, 600);
        Lumo::Graphics g(&image);
        // Every slot is drawn, locked or not, and together they must draw no image at all.
        for (int s = 0; s < ModeScreen::kSlots; ++s)
            screen->DrawLevelPanel(&g, s);
        EXPECT_EQ(image.Count("DrawImage"), 0);
    }
    game.Finish();
}

TEST(ModeScreenTest, AManifestWithoutTheModeBackgroundEndsTheGameAfterSaving) {
    REQUIRE_DATA_SET();
    GameTest::GameRun game(GameDataFolder::kLooseOnly);
    std::string manifest = ReadFile(game.Data().Path("properties/resources.xml"));
    const std::string entry = "<Image id=\"MODE_BACKGROUND\" path=\"mode_background\"/>";
    // The entry must be in the shipped manifest; otherwise the replacement would change nothing
    // and the test would check nothing.
    ASSERT_NE(manifest.find(entry), std::string::npos);
    ReplaceAll(manifest, entry, "");
    game.Data().Write("properties/resources.xml", manifest);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil("the main menu", [&] { return game.App().mMainMenu != nullptr; }));
    game.App().GetCurrentProfile()->campaigns[0].highestLevel = 80;
    game.App().GoToModeScreen(true);
    // The exit code is still -1 right after the call: the missing image does not end the game
    // inside GoToModeScreen.
    EXPECT_EQ(game.mExitCode, -1) << "the game ends from its loop";
    // The condition never holds, so the loop runs until the game stops on its own; the result of
    // RunUntil is not checked.
    game.RunUntil("the end of the game", [] { return false; });
    EXPECT_EQ(game.mExitCode, 1);
    bool shown = false;
    for (const auto& box : game.Platform().mMessageBoxes)
        shown |= box.text.find("Image resource not found: IMAGE_MODE_BACKGROUND") != std::string::npos;
    EXPECT_TRUE(shown);
    const std::vector<std::string> calls = game.Platform().Calls();
    // An "AfterSave" call among the platform's calls shows that the profile was saved before the
    // game ended with code 1.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "AfterSave"), calls.end());
}
