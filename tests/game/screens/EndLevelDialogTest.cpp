// The results sheet opened with a level's results as the board hands them over: the counting of the story lines
// and stars with their tones, the celebration of a perfect level, the challenge and relax panels with their medal
// line and star, the layout, and the cheat keys.
#include "game/screens/EndLevelDialog.h"
#include "RecordingImage.h"
#include "ScreenHarness.h"
#include "app/LumoAppBase.h"
#include "audio/MusicInterface.h"
#include "game/data/LevelRecord.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "graphics/Graphics.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Mervale;
using GameTest::ScreenFixture;

namespace {

// The board behind the sheet: its sounds, and what the sheet asks of it.
class TestHost : public LevelEndHost {
public:
    // Records each click as dialog and button id, such as "1 1000", and counts the sheet's other
    // requests.
    void OnDialogClick(int dialogId, int buttonId) override {
        clicks.push_back(std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    void UpdateDisplayedMoney() override { ++moneyUpdates; }
    void MarkBoardDirty() override { ++boardDirty; }
    void RestartLevel() override { ++restarts; }
    // The sheet's tones go through this SoundMgr, so each fixture starts with no repeats on
    // record.
    SoundMgr* GetSoundMgr() override { return &sounds; }

    SoundMgr sounds;
    std::vector<std::string> clicks;
    int moneyUpdates = 0;
    int boardDirty = 0;
    int restarts = 0;
};

// Replaces the application's music interface to note pauses and resumes.
class CountingMusic : public Lumo::MusicInterface {
public:
    void PauseAllMusic() override { calls.push_back("pause"); }
    void ResumeAllMusic() override { calls.push_back("resume"); }
    std::vector<std::string> calls;
};

struct SheetFixture : ScreenFixture {
    // Stage 1, level 7 gives the round text 0007; the thresholds 200, 500 and 800 drive the medal
    // tests; the sheet reads the level through results.level.
    SheetFixture() {
        level.Stage = 1;
        level.NumberInStage = 7;
        level.Index = 6;
        level.Medal_Bronze = 200;
        level.Medal_Silver = 500;
        level.Medal_Gold = 800;
        results.level = &level;
        // The application's music interface is swapped for the counting one and put back in the
        // destructor.
        originalMusic = harness.App().mMusicInterface;
        harness.App().mMusicInterface = &music;
    }
    ~SheetFixture() {
        // Closes the sheet (dialog 1) if a test left it open, so the next fixture's Open starts
        // clean.
        if (harness.App().GetDialog(1) != nullptr)
            harness.App().KillDialog(1);
        harness.App().mMusicInterface = originalMusic;
    }
    EndLevelDialog& Open(bool won) {
        // EndLevelDialog::Open returns the sheet; the fixture keeps it for UntilSlid.
        sheet = EndLevelDialog::Open(results, won, &host);
        return *sheet;
    }
    // Ticks until the slide has ended; how many it took.
    int UntilSlid() {
        int n = 0;
        // The 200-tick cap ends the loop if the sheet never stops sliding.
        while (sheet->IsSliding() && n < 200) {
            Ticks(1);
            ++n;
        }
        return n;
    }
    // (tick, sound resource number, pitch) of each tone played over the ticks.
    struct Tone {
        int tick;
        int sound;
        double pitch;
    };
    std::vector<Tone> Run(int ticks) {
        std::vector<Tone> tones;
        for (int t = 1; t <= ticks; ++t) {
            // Only the calls made during this tick are read.
            const size_t before = sounds->mCalls.size();
            Ticks(1);
            double pitch = 0;
            for (size_t i = before; i < sounds->mCalls.size(); ++i) {
                const std::string& call = sounds->mCalls[i];
                int id = 0;
                double value = 0;
                // A pitch call sets the pitch of the next play, and a play with none before it in
                // the tick reads as 0; "play %d" does not match "playonce 3", since %d fails on
                // the o, so each play is counted once.
                if (std::sscanf(call.c_str(), "pitch %d %lf", &id, &value) == 2)
                    pitch = value;
                if (std::sscanf(call.c_str(), "play %d", &id) == 1 ||
                    std::sscanf(call.c_str(), "playonce %d", &id) == 1) {
                    tones.push_back({t, id, pitch});
                    pitch = 0;
                }
            }
        }
        return tones;
    }

    LevelRecord level;
    LevelResults results;
    TestHost host;
    CountingMusic music;
    Lumo::MusicInterface* originalMusic = nullptr;
    EndLevelDialog* sheet = nullptr;
};

} // namespace

TEST(EndLevelDialogTest, AStoryLevelCountsItsLinesAndStarsWithRisingOrFallingTones) {
    const struct {
        const char* name;
        bool won;
        int points, customers;
        int stars;
        int starGap;
        std::vector<double> linePitches;
        int goalSound;
        double goalPitch;
    } cases[] = {
        {"won, 5 stars", true, 50, 10, 5, 7, {-16, -16, -16, -16}, SOUND_GOAL_ID, 12},
        {"won, 4 stars", true, 45, 10, 4, 10, {-16, -16, -16, -16}, SOUND_GOAL_ID, 12},
        {"won, 2 stars", true, 25, 10, 2, 15, {-16, -16, -16, -16}, SOUND_GOAL_ID, 12},
        {"failed, 3 stars", false, 35, 10, 3, 0, {-16, -17, -18, -19}, SOUND_ERROR_ID, 0},
    };
    // Rising pitches of the first to fifth star.
    const double starPitches[] = {-11, -7, -4, 1, 5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetFixture f;
        f.results.ratingPoints = c.points;
        f.results.levelCustomers = c.customers;
        f.results.customersServed = c.customers;
        EndLevelDialog& sheet = f.Open(c.won);
        // With 10 customers served, 50 points give 5 stars, 45 give 4, 25 give 2 and 35 give 3.
        EXPECT_EQ(sheet.stars, c.stars);
        EXPECT_EQ(sheet.starsShown, c.won ? 0 : -1) << "a failed level shows its stars at once";
        EXPECT_EQ(sheet.buttonImage, c.won ? IMAGE_LD_CONTINUE_BUTTON : IMAGE_LD_REPLAY_BUTTON);
        EXPECT_EQ(sheet.roundText.ToUtf8(), "0007");
        f.UntilSlid();
        const auto tones = f.Run(400);
        // Four lines and the goal, plus one tone a star when won: 10 tones for five stars, 5 for a
        // failed level.
        const size_t expected = 5 + (c.won ? static_cast<size_t>(c.stars) : 0);
        ASSERT_EQ(tones.size(), expected);
        EXPECT_EQ(tones[0].tick, 9) << "ten counting ticks, the first the one that ended the slide";
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tones[i].sound, SOUND_NEW_MACHINE_ID);
            // Won, the lines stay at -16; failed, they fall by one each, -16 to -19.
            EXPECT_EQ(tones[i].pitch, c.linePitches[i]) << "line " << i;
            if (i > 0) {
                EXPECT_EQ(tones[i].tick - tones[i - 1].tick, 12);
            }
        }
        EXPECT_EQ(tones[4].tick - tones[3].tick, 50) << "the goal";
        EXPECT_EQ(tones[4].sound, c.goalSound);
        EXPECT_EQ(tones[4].pitch, c.goalPitch);
        // Stars follow the goal by 50 ticks, then by a gap that narrows with more stars: 15 for
        // two, 10 for four, 7 for five.
        for (size_t s = 5; s < tones.size(); ++s) {
            EXPECT_EQ(tones[s].sound, SOUND_NEW_MACHINE_ID);
            EXPECT_EQ(tones[s].pitch, starPitches[s - 5]);
            EXPECT_EQ(tones[s].tick - tones[s - 1].tick, s == 5 ? 50 : c.starGap) << "star " << s - 4;
        }
        EXPECT_EQ(sheet.starsShown, c.won ? c.stars : -1);
        EXPECT_EQ(sheet.countDown, 0);
    }
}

// A perfect bonus pauses the music and plays the perfect sound on Open, before any tick.
TEST(EndLevelDialogTest, APerfectLevelCelebratesFirstWithTheMusicPaused) {
    SheetFixture f;
    f.results.perfectBonus = 150;
    f.results.ratingPoints = 50;
    f.results.levelCustomers = 10;
    EndLevelDialog& sheet = f.Open(true);
    EXPECT_EQ(f.music.calls, std::vector<std::string>({"pause"}));
    EXPECT_EQ(f.TakeSounds(), std::vector<int>({SOUND_PERFECT_ID}));
    EXPECT_EQ(sheet.celebration, 1);
    const int top = sheet.y;
    // Ticks 2-140 celebrate; the board's money rolls on only after tick 40.
    f.Ticks(39);
    EXPECT_EQ(sheet.celebration, 40);
    EXPECT_EQ(f.host.moneyUpdates, 0);
    f.Ticks(100);
    EXPECT_EQ(sheet.celebration, 140);
    EXPECT_EQ(sheet.y, top) << "no slide during the celebration";
    EXPECT_EQ(sheet.countDown, 10) << "no counting during the celebration";
    EXPECT_EQ(f.music.calls.size(), 1u);
    // One tick past 140 ends the celebration and resumes the music.
    f.Ticks(1);
    EXPECT_EQ(sheet.celebration, 0);
    EXPECT_EQ(f.music.calls, std::vector<std::string>({"pause", "resume"}));
    EXPECT_GT(f.host.boardDirty, 100);
    f.UntilSlid();
    EXPECT_FALSE(f.Run(400).empty()) << "then it slides in and counts";
}

// The +$150 fades in over ticks 21 to 40 and out over 120 to 139 at 255 × steps / 20: tick 21
// gives 12, 30 gives 127, 139 gives 12; ticks up to 20 and from 140 on draw no text.
TEST(EndLevelDialogTest, TheCelebrationGrowsHoldsAndShrinksAndItsBonusFades) {
    SheetFixture f;
    f.results.perfectBonus = 150;
    EndLevelDialog& sheet = f.Open(true);
    TestSupport::FixedWidthFont& title = f.art.Font(FONT_TITLE_ID);
    const struct {
        int tick;
        int alpha; // -1: no text
    } cases[] = {{10, -1}, {20, -1}, {21, 12}, {30, 127}, {40, 255}, {120, 255}, {130, 127}, {139, 12}, {140, -1}};
    for (const auto& c : cases) {
        sheet.celebration = c.tick;
        title.mDraws.clear();
        TestSupport::RecordingImage screen(800, 600);
        Lumo::Graphics g(&screen);
        // Drawn with the sheet's translation, yet the text lands at screen x 385: five 6-pixel
        // characters centred on 400.
        g.Translate(sheet.x, sheet.y);
        sheet.Draw(&g);
        if (c.alpha < 0) {
            EXPECT_TRUE(title.mDraws.empty()) << c.tick;
        } else {
            ASSERT_EQ(title.mDraws.size(), 1u) << c.tick;
            EXPECT_EQ(title.mDraws[0].text, "+$150");
            EXPECT_EQ(title.mDraws[0].color.alpha, c.alpha) << c.tick;
            EXPECT_EQ(title.mDraws[0].x, 400 - 6 * 5 / 2) << "screen coordinates";
        }
        EXPECT_EQ(screen.Count("DrawImage") + screen.Count("DrawImageMatrix") + screen.Count("DrawImageStretched"), 1)
            << "only the picture, nothing of the sheet";
    }
}

// The won flag passed in is not what decides: a challenge is won only with no customer lost, and
// relax here is won with 4 lost.
TEST(EndLevelDialogTest, ChallengeAndRelaxDecideWonAndStarsForThemselves) {
    const struct {
        const char* name;
        int mode;
        bool passedWon;
        int lost, served, points;
        bool won;
        int stars;
        const char* round;
    } cases[] = {
        {"challenge, none lost", MODE_CHALLENGE, false, 0, 8, 32, true, 4, "0003"},
        {"challenge, lost", MODE_CHALLENGE, true, 2, 8, 40, false, 5, "0003"},
        {"challenge lost with none served", MODE_CHALLENGE, true, 3, 0, 0, false, 0, "0003"},
        {"relax", MODE_RELAX, false, 4, 9, 45, true, 0, "0003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetFixture f;
        f.level.Mode = c.mode;
        // Round counter 2 shows as 0003.
        f.results.roundCounter = 2;
        f.results.customersLost = c.lost;
        f.results.customersServed = c.served;
        f.results.ratingPoints = c.points;
        // Stars come from the points even for a lost challenge (40 give 5), and are 0 with none
        // served and 0 in relax.
        EndLevelDialog& sheet = f.Open(c.passedWon);
        EXPECT_EQ(sheet.won, c.won);
        EXPECT_EQ(sheet.stars, c.stars);
        // No counting in these modes: the stars are shown whole at once and the countdown is
        // already 0.
        EXPECT_EQ(sheet.starsShown, -1);
        EXPECT_EQ(sheet.countDown, 0);
        EXPECT_EQ(sheet.roundText.ToUtf8(), c.round);
        EXPECT_EQ(sheet.buttonImage, IMAGE_LD_CONTINUE_BUTTON);
        // Drawn whole at once.
        TestSupport::RecordingImage screen(800, 600);
        Lumo::Graphics g(&screen);
        sheet.Draw(&g);
        int drawnStars = 0;
        for (const auto& call : screen.Calls("DrawImage"))
            drawnStars += call.source == IMAGE_LD_STAR ? 1 : 0;
        EXPECT_EQ(drawnStars, c.stars);
        f.UntilSlid();
        EXPECT_TRUE(f.Run(100).empty()) << "no counting";
    }
}

// The medal star shows for a lost challenge by the money reached, and in relax only for a medal
// crossed in this session.
TEST(EndLevelDialogTest, TheMedalStarShowsForALostChallengeAndForAMedalReachedInThisRelaxSession) {
    const struct {
        const char* name;
        int mode;
        int lost;
        int money, roundMoney;
        const Lumo::Image* const* star; // null: none
        int starY;
    } cases[] = {
        {"challenge won", MODE_CHALLENGE, 0, 900, 900, nullptr, 0},
        {"challenge lost, gold", MODE_CHALLENGE, 1, 900, 900, &IMAGE_MODE_GOLDSTAR, 295},
        {"challenge lost, bronze", MODE_CHALLENGE, 1, 250, 250, &IMAGE_MODE_BRONZESTAR, 300},
        {"challenge lost, none", MODE_CHALLENGE, 1, 199, 199, nullptr, 0},
        {"relax, silver now", MODE_RELAX, 0, 600, 200, &IMAGE_MODE_SILVERSTAR, 298},
        {"relax, silver before", MODE_RELAX, 0, 600, 50, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetFixture f;
        f.level.Mode = c.mode;
        f.results.customersLost = c.lost;
        f.results.money = c.money;
        // In relax the money before the session is money - roundMoney: 600 - 200 = 400 is below
        // silver's 500, so silver is new, while 600 - 50 = 550 already had it.
        f.results.roundMoney = c.roundMoney;
        EndLevelDialog& sheet = f.Open(true);
        TestSupport::RecordingImage screen(800, 600);
        Lumo::Graphics g(&screen);
        sheet.Draw(&g);
        const TestSupport::ImageCall* found = nullptr;
        std::vector<TestSupport::ImageCall> calls = screen.Calls("DrawImage");
        for (const auto& call : calls) {
            if (call.source == IMAGE_MODE_BRONZESTAR || call.source == IMAGE_MODE_SILVERSTAR ||
                call.source == IMAGE_MODE_GOLDSTAR)
                found = &call;
        }
        if (c.star == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->source, *c.star);
            EXPECT_EQ(found->y, c.starY);
            // The star is centred across the 366-wide sheet; its y differs by medal.
            EXPECT_EQ(found->x, (366 - found->source->GetWidth()) / 2);
        }
    }
}

// The line names the medal reached and the next threshold; with only one of them (100: next only,
// 800: gold only) a single line sits at 128, with both they sit at 114 and 132.
TEST(EndLevelDialogTest, TheMedalLineNamesTheMedalReachedAndTheNextOne) {
    const struct {
        int money;
        std::vector<std::pair<std::string, int>> lines; // text, y
    } cases[] = {
        {100, {{"Bronze at $200", 128}}},
        {250, {{"Bronze medal!", 114}, {"Silver at $500", 132}}},
        {800, {{"Gold medal!", 128}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        SheetFixture f;
        f.level.Mode = MODE_CHALLENGE;
        f.results.money = c.money;
        EndLevelDialog& sheet = f.Open(true);
        TestSupport::FixedWidthFont& small = f.art.Font(FONT_SMALL_ID);
        small.mDraws.clear();
        TestSupport::RecordingImage screen(800, 600);
        Lumo::Graphics g(&screen);
        // Drawn directly and centred on x 105: each text is offset by half its width at six pixels
        // a character.
        sheet.DrawMedalLine(&g, 105);
        ASSERT_EQ(small.mDraws.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(small.mDraws[i].text, c.lines[i].first);
            EXPECT_EQ(small.mDraws[i].y, c.lines[i].second) << small.mDraws[i].text;
            EXPECT_EQ(small.mDraws[i].x, 105 - 6 * static_cast<int>(small.mDraws[i].text.size()) / 2);
        }
    }
}

// The sheet is 366 × 470, centred at (800 - 366) / 2 = 217, slides to y 40 and holds its button
// 403 below its top.
TEST(EndLevelDialogTest, TheSheetStandsCentredAtFortyWithItsButtonBelow) {
    for (bool localised : {false, true}) {
        SCOPED_TRACE(localised);
        SheetFixture f;
        // LocalizeSwitch is global: it is set only around Open and cleared before the checks.
        LocalizeSwitch = localised;
        EndLevelDialog& sheet = f.Open(false);
        LocalizeSwitch = false;
        EXPECT_EQ(sheet.width, 366);
        EXPECT_EQ(sheet.height, 470);
        EXPECT_EQ(sheet.x, (800 - 366) / 2);
        EXPECT_EQ(sheet.GetPreferredHeight(100), 470);
        EXPECT_EQ(f.harness.App().GetDialog(1), &sheet);
        EXPECT_EQ(f.harness.App().mWidgetManager->focusWidget, &sheet);
        f.UntilSlid();
        EXPECT_EQ(sheet.y, 40);
        Lumo::DialogButton* button = sheet.firstButton;
        ASSERT_NE(button, nullptr);
        if (localised) {
            EXPECT_EQ(button->label.ToUtf8(), GetGameString(251).ToUtf8()) << "replay";
            // Localised, the button fits its label plus 30 but is at least 122 wide, on the blank
            // background; otherwise it is 110.
            EXPECT_EQ(sheet.buttonWidth, std::max(122, button->GetLabelWidth() + 30));
            EXPECT_EQ(sheet.background, IMAGE_LD_BLANK_BACKGROUND);
        } else {
            EXPECT_EQ(sheet.buttonWidth, 110);
        }
        EXPECT_EQ(button->x, sheet.x + (366 - sheet.buttonWidth) / 2);
        EXPECT_EQ(button->y, 40 + 403);
        EXPECT_EQ(button->height, 40);
        // Its faces are the cels of the sheet's own button picture, whatever the skin's buttons look like.
        ASSERT_NE(sheet.buttonImage, nullptr);
        // Every face drawn, plain or stretched, comes from the sheet's own button picture.
        TestSupport::RecordingImage canvas(800, 600);
        Lumo::Graphics g(&canvas);
        button->Draw(&g);
        int faces = 0;
        for (const char* op : {"DrawImage", "DrawImageStretched"}) {
            for (const TestSupport::ImageCall& call : canvas.Calls(op)) {
                EXPECT_EQ(call.source, sheet.buttonImage) << op;
                ++faces;
            }
        }
        EXPECT_GT(faces, 0);
        // The button reports to the board.
        sheet.ButtonClick(1000);
        EXPECT_EQ(f.host.clicks, std::vector<std::string>({"1 1000"}));
    }
}

TEST(EndLevelDialogTest, CheatKeysReplayTheCountingAndRestartTheLevel) {
    SheetFixture f;
    f.results.ratingPoints = 50;
    f.results.levelCustomers = 10;
    f.profile->selectedLevel = 7;
    EndLevelDialog& sheet = f.Open(true);
    // Without cheat mode '3' changes nothing; CheatSwitch and the debug keys are globals, so they
    // are reset at the end.
    sheet.KeyChar('3');
    EXPECT_EQ(sheet.stars, 5) << "nothing without cheat mode";
    CheatSwitch = true;
    f.harness.App().mDebugKeysEnabled = true;
    f.UntilSlid();
    f.Run(400);
    // '3' sets three stars and starts the counting again from the first line: none shown,
    // countdown 1, base line hidden.
    sheet.KeyChar('3');
    EXPECT_EQ(sheet.stars, 3);
    EXPECT_EQ(sheet.starsShown, 0);
    EXPECT_EQ(sheet.countDown, 1);
    EXPECT_FALSE(sheet.revealed[EndLevelDialog::LINE_BASE]);
    EXPECT_EQ(f.Run(400).size(), 8u) << "five lines and three stars again";
    // 'R' steps the profile's selected level back by one (7 to 6), asks the board to restart and
    // closes the sheet.
    sheet.KeyChar('R');
    EXPECT_EQ(f.profile->selectedLevel, 6);
    EXPECT_EQ(f.host.restarts, 1);
    EXPECT_EQ(f.harness.App().GetDialog(1), nullptr);
    CheatSwitch = false;
    f.harness.App().mDebugKeysEnabled = false;
}

// Partway through the stars, a reload relabels the button from the string table, keeps the stars
// already shown and the celebration off, and centres the sheet again.
TEST(EndLevelDialogTest, ALanguageReloadRebuildsTheTextsAndKeepsTheStarsShown) {
    SheetFixture f;
    LocalizeSwitch = true;
    f.results.ratingPoints = 50;
    f.results.levelCustomers = 10;
    EndLevelDialog& sheet = f.Open(true);
    f.UntilSlid();
    f.Run(150);
    const int shown = sheet.starsShown;
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 5);
    // A stale label shows that the text was rebuilt, not kept.
    sheet.firstButton->label = Lumo::UniString("stale");
    LocalizationReloaded = true;
    f.Ticks(1);
    LocalizationReloaded = false;
    LocalizeSwitch = false;
    EXPECT_EQ(sheet.firstButton->label.ToUtf8(), GetGameString(250).ToUtf8());
    EXPECT_GE(sheet.starsShown, shown);
    EXPECT_EQ(sheet.celebration, 0);
    EXPECT_EQ(sheet.x, (800 - sheet.width) / 2);
}

// Drawing, with or without the celebration at tick 60, takes no number from std::rand: the next
// number after seed 91 is the same as with no draw.
TEST(EndLevelDialogTest, AFrameLeavesTheCRandomSequenceWhereItWas) {
    for (int celebration : {0, 60}) {
        SheetFixture f;
        f.results.perfectBonus = 100;
        EndLevelDialog& sheet = f.Open(true);
        sheet.celebration = celebration;
        std::srand(91);
        const int expected = std::rand();
        std::srand(91);
        TestSupport::RecordingImage screen(800, 600);
        Lumo::Graphics g(&screen);
        sheet.Draw(&g);
        EXPECT_EQ(std::rand(), expected) << celebration;
    }
}
