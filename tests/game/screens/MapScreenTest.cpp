// The campaign map: markers and their places, the selection and its blink, hit tests, the way from a marker to the
// board through the replay, restart and item-choice dialogs, the scenery, the info area, the level dialog and the
// cheat keys.
#include "game/screens/MapScreen.h"
#include "RecordingImage.h"
#include "ScreenHarness.h"
#include "app/LumoAppBase.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "game/data/ItemChooser.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/screens/MapDialog.h"
#include "graphics/Graphics.h"
#include "widget/Dialog.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Mervale;
using GameTest::ScreenFixture;

namespace {

// A map shown in the application harness as MyApp shows it: full screen, added and focused.
struct MapFixture : ScreenFixture {
    // By default the harness is built with expert levels; passing false builds it without them,
    // which leaves the expert map with no markers.
    explicit MapFixture(bool expert = true) : ScreenFixture(expert) {}
    ~MapFixture() {
        // The map is removed from the widget manager before it is deleted, so the manager never
        // keeps a dangling widget pointer.
        if (map != nullptr)
            harness.App().mWidgetManager->RemoveWidget(map.get());
        map.reset();
    }
    MapScreen& Show() {
        // Each call builds a new MapScreen over the fixture's game and gives it the whole 800 x
        // 600 screen, as the application does.
        map = std::make_unique<MapScreen>(&game);
        map->Resize(0, 0, 800, 600);
        harness.App().mWidgetManager->AddWidget(map.get());
        harness.App().mWidgetManager->SetFocus(map.get());
        return *map;
    }
    // The markers whose shown flag is set.
    int ShownCount() const {
        int n = 0;
        for (const MapMarker& m : map->selection.markers)
            n += m.shown ? 1 : 0;
        return n;
    }
    std::unique_ptr<MapScreen> map;
};

int SelectedIndex(const MapScreen& map) {
    // The selection is a pointer into the markers vector, so its index is the pointer difference;
    // for example, a pointer to markers[20] gives 20. No selection gives -1.
    return map.selection.selected == nullptr ? -1
                                             : static_cast<int>(map.selection.selected - map.selection.markers.data());
}

} // namespace

TEST(MapScreenTest, FreshPlayerSeesOneMarkerSelectedThatBlinksAndPlaysThePrologue) {
    MapFixture f;
    MapScreen& map = f.Show();
    ASSERT_EQ(map.selection.markers.size(), 80u) << "the story campaign's 80 levels, nothing of stages 10, 11 or 21-28";
    EXPECT_EQ(f.ShownCount(), 1);
    ASSERT_EQ(SelectedIndex(map), 0);
    EXPECT_EQ(map.selection.selected->x, 546);
    EXPECT_EQ(map.selection.selected->y, 490);
    EXPECT_EQ(map.selection.stageReached, 1);
    EXPECT_EQ(f.profile->selectedLevel, 0);
    EXPECT_EQ(f.game.music, 1);
    EXPECT_TRUE(map.controls.playButton->visible);
    EXPECT_FALSE(map.controls.replayButton->visible);
    EXPECT_TRUE(map.controls.levelDialog->playButton->visible);
    EXPECT_FALSE(map.controls.levelDialog->replayButton->visible);
    EXPECT_EQ(f.harness.App().GetDialog(7), map.controls.levelDialog) << "the level dialog is application dialog 7";

    // Clear for animated updates 1-29, set for 30-59, clear again from 60.
    const struct {
        int update;
        bool blink;
    } blinks[] = {{1, false}, {29, false}, {30, true}, {59, true}, {60, false}};
    int done = 0;
    for (const auto& b : blinks) {
        f.Ticks(b.update - done);
        done = b.update;
        EXPECT_EQ(map.scenery.blinkOn, b.blink) << "update " << b.update;
    }
    // At the current level 0 the play button goes straight to the prologue, with no replay
    // question.
    map.OnClick(0);
    EXPECT_EQ(f.game.calls, std::vector<std::string>({"GoToStory 0"}))
        << "level 0 at the current level: no question, no item choice, the prologue";
}

TEST(MapScreenTest, MarkersStandAtTheirTablePlacesStagesThreeAndFourUnshifted) {
    MapFixture f;
    f.profile->SetCurrentLevel(79);
    MapScreen& map = f.Show();
    EXPECT_EQ(f.ShownCount(), 80);
    const struct {
        int index;
        int x, y;
    } cases[] = {{0, 546, 490},  {9, 696, 374},  {10, 587, 284}, {20, 486, 121}, {29, 248, 178}, {30, 287, 300},
                 {39, 416, 180}, {40, 483, 301}, {59, 60, 363},  {70, 79, 53},   {79, 368, 27}};
    for (const auto& c : cases) {
        const MapMarker& m = map.selection.markers[static_cast<size_t>(c.index)];
        EXPECT_EQ(m.x, c.x) << c.index;
        EXPECT_EQ(m.y, c.y) << c.index;
        EXPECT_EQ(m.centerX, c.x + 12);
        EXPECT_EQ(m.centerY, c.y + 7);
    }
}

TEST(MapScreenTest, HitTestsNeedASquaredDistanceBelowNineHundredAndKeepTheEarlierOnATie) {
    MapFixture f;
    f.profile->SetCurrentLevel(79);
    MapScreen& map = f.Show();
    MapMarker& first = map.selection.markers[0];
    // Move a second marker so that a point lies at the same distance from both.
    MapMarker& other = map.selection.markers[1];
    // The second marker's centre is placed 20 pixels right of the first's, so the point 10 pixels
    // right of the first lies at squared distance 100 from both.
    other.centerX = first.centerX + 20;
    other.centerY = first.centerY;
    const struct {
        int dx, dy;
        int expected; // marker index, -1 none
    } cases[] = {
        {0, 0, 0},
        {29, 4, 1} /* 857 from marker 0, 81+16 from marker 1: the nearer */,
        {-30, 0, -1} /* exactly 900 */,
        {-29, -4, 0} /* 857 */,
        {10, 0, 0} /* tie at 100: the earlier */,
    };
    for (const auto& c : cases) {
        // Offsets are taken from the first marker's centre; the limit is strict, so a squared
        // distance of exactly 900 (30 pixels) finds nothing.
        MapMarker* found = map.FindMarkerAt(first.centerX + c.dx, first.centerY + c.dy);
        const int index = found == nullptr ? -1 : static_cast<int>(found - map.selection.markers.data());
        EXPECT_EQ(index, c.expected) << c.dx << "," << c.dy;
    }
    // A hidden marker is never found, even at its centre.
    f.profile->SetCurrentLevel(0);
    // ShowStage(-1) recomputes the shown flags from the new progress, so with current level 0 only
    // marker 0 stays shown and marker 5 is hidden.
    map.ShowStage(-1);
    EXPECT_EQ(map.FindMarkerAt(map.selection.markers[5].centerX, map.selection.markers[5].centerY), nullptr);
}

TEST(MapScreenTest, LeftAndMiddleClicksSelectWithASoundRightClicksNever) {
    MapFixture f;
    f.profile->SetCurrentLevel(20);
    MapScreen& map = f.Show();
    ASSERT_EQ(SelectedIndex(map), 20);
    f.TakeSounds();
    const MapMarker& target = map.selection.markers[3];
    // Button -1 is the right button here. It must neither move the selection nor make a sound.
    map.MouseDown(target.centerX, target.centerY, -1);
    EXPECT_EQ(SelectedIndex(map), 20) << "right click";
    EXPECT_TRUE(f.TakeSounds().empty());
    map.MouseDown(target.centerX, target.centerY, 3);
    EXPECT_EQ(SelectedIndex(map), 3) << "middle click";
    EXPECT_EQ(f.TakeSounds(), std::vector<int>({SOUND_BUTTON_CLICK_ID}));
    EXPECT_EQ(f.profile->selectedLevel, 3);
    // Selecting a level before the current one swaps the play button for the replay button.
    EXPECT_FALSE(map.controls.playButton->visible);
    EXPECT_TRUE(map.controls.replayButton->visible);
    // A point 40 pixels off in both axes is at squared distance 3200 from marker 7, far past 900,
    // so the click selects nothing.
    map.MouseDown(map.selection.markers[7].centerX + 40, map.selection.markers[7].centerY + 40, 1);
    EXPECT_EQ(SelectedIndex(map), 3) << "nothing near";
    EXPECT_TRUE(f.TakeSounds().empty());
}

TEST(MapScreenTest, TheLevelDialogStandsAtItsStagePlace) {
    const struct {
        int level;
        int x, y;
    } cases[] = {{0, 250, 227}, {10, 250, 210}, {20, 350, 240}, {30, 40, 40},
                 {40, 40, 40},  {50, 260, 100}, {60, 400, 100}, {70, 300, 200}};
    MapFixture f;
    f.profile->SetCurrentLevel(79);
    MapScreen& map = f.Show();
    for (const auto& c : cases) {
        map.SelectLevel(&map.selection.markers[static_cast<size_t>(c.level)]);
        EXPECT_EQ(map.controls.levelDialog->x, c.x) << c.level;
        EXPECT_EQ(map.controls.levelDialog->y, c.y) << c.level;
        // The music follows the stage of the selected level, that is level / 10 + 1; for example,
        // level 50 plays track 6.
        EXPECT_EQ(f.game.music, c.level / 10 + 1);
        EXPECT_TRUE(map.controls.levelDialog->pointerValid);
        // The pointer's tip (point 0) always lands on the selected marker's centre.
        EXPECT_EQ(map.controls.levelDialog->pointer[0].x, map.selection.markers[static_cast<size_t>(c.level)].centerX);
    }
}

TEST(MapScreenTest, EarlierLevelsAskBeforeReplayingAndTheRestartQuestionFollows) {
    MapFixture f;
    f.profile->SetCurrentLevel(30);
    // Item choice 5 is stored for level 12, so replaying level 12 asks first.
    f.profile->SetItemChoice(5, 12);
    MapScreen& map = f.Show();
    Lumo::LumoAppBase& app = f.harness.App();

    // An earlier level with a stored choice above 0.
    map.SelectLevel(&map.selection.markers[12]);
    map.OnClick(0);
    // The replay question is application dialog 8 and the map is its listener; nothing reaches the
    // game until it is answered.
    Lumo::Dialog* replay = app.GetDialog(8);
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(f.game.calls.empty());
    EXPECT_EQ(replay->header.ToUtf8(), GetGameString(286).ToUtf8());
    EXPECT_EQ(replay->lines.ToUtf8(), GetGameString(300).ToUtf8());
    EXPECT_EQ(replay->firstButton->label.ToUtf8(), GetGameString(287).ToUtf8());
    EXPECT_EQ(replay->secondButton->label.ToUtf8(), GetGameString(289).ToUtf8());
    EXPECT_EQ(replay->listener, &map);
    EXPECT_TRUE(replay->modal);

    // Its second button goes on to the restart question.
    map.OnDialogClick(8, 1001);
    EXPECT_EQ(app.GetDialog(8), nullptr);
    Lumo::Dialog* restart = app.GetDialog(9);
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->header.ToUtf8(), GetGameString(290).ToUtf8());
    EXPECT_EQ(restart->lines.ToUtf8(), GetGameString(302).ToUtf8());
    EXPECT_EQ(restart->firstButton->label.ToUtf8(), GetGameString(291).ToUtf8());
    EXPECT_EQ(restart->secondButton->label.ToUtf8(), GetGameString(1).ToUtf8());

    // Restarting shows the map as of level 12 with the money earned up to it, and plays it (no choice offered).
    f.profile->SetLevelBestScore(3, 400);
    f.profile->SetLevelBestScore(20, 999);
    f.game.calls.clear();
    map.OnDialogClick(9, 1000);
    // Thirteen markers means levels 0 to 12 are shown.
    EXPECT_EQ(f.ShownCount(), 13);
    EXPECT_EQ(map.selection.moneyOverride, 400);
    EXPECT_EQ(f.game.calls, std::vector<std::string>({"GoToBoard", "CloseDialog 9"}));
    // Restarting without an item choice leaves the saved current level untouched.
    EXPECT_EQ(f.profile->GetCurrentLevel(), 30) << "only a choice rewinds";

    // Level 0 asks with its own texts, at the top of the screen; its replay plays the prologue.
    map.ShowStage(-1);
    map.SelectLevel(&map.selection.markers[0]);
    map.OnClick(0);
    replay = app.GetDialog(8);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->lines.ToUtf8(), GetGameString(301).ToUtf8());
    EXPECT_EQ(replay->secondButton->label.ToUtf8(), GetGameString(288).ToUtf8());
    f.game.calls.clear();
    // The first button of level 0's question replays it, which means the prologue, and then closes
    // dialog 8.
    map.OnDialogClick(8, 1000);
    EXPECT_EQ(f.game.calls, std::vector<std::string>({"GoToStory 0", "CloseDialog 8"}));
    EXPECT_EQ(f.profile->GetCurrentLevel(), 30) << "a replay changes no progress";
}

TEST(MapScreenTest, AnEarlierLevelWithoutAChoiceReplaysAtOnce) {
    MapFixture f;
    f.profile->SetCurrentLevel(30);
    MapScreen& map = f.Show();
    map.SelectLevel(&map.selection.markers[12]);
    map.OnClick(0);
    // Level 12 has no stored choice here, so no question opens and the board starts at once.
    EXPECT_EQ(f.harness.App().GetDialog(8), nullptr);
    EXPECT_EQ(f.game.calls, std::vector<std::string>({"GoToBoard"}));
    // Button 1 of the map leads back to the main menu.
    map.OnClick(1);
    EXPECT_EQ(f.game.calls.back(), "QuitToMainMenu");
}

namespace {

// The item-choice dialog as the map sees it: a modal two-button dialog, made while installed.
Lumo::SimpleDialog* MakeTestChoiceDialog() {
    // Id 6, modal, two buttons; width 400 and height 0 are left to the dialog to settle.
    auto* dialog = new Lumo::SimpleDialog(6, true, Lumo::UniString("Choose"), Lumo::UniString(), Lumo::UniString(), 2);
    dialog->Resize(0, 0, 400, 0);
    return dialog;
}

struct ScopedChoiceMaker {
    // The hook is global, so the destructor clears it; without that, later tests would open this
    // test dialog too.
    explicit ScopedChoiceMaker(ItemChoiceDialogMaker maker) { MakeItemChoiceDialog = maker; }
    ~ScopedChoiceMaker() { MakeItemChoiceDialog = nullptr; }
};

} // namespace

TEST(MapScreenTest, AChoiceAtTheCurrentLevelKeepsTheFullMeterEarnedBeforeIt) {
    // Restarted at 10 with 30 reached, played on to 15 with a full meter earned on 14.
    MapFixture f;
    Lumo::InstallDefaultDialogSkin();
    ScopedChoiceMaker maker(&MakeTestChoiceDialog);
    // Going to 30 and then back to 15 models a restart; the campaign's highest level is then set
    // to 30 directly, so the reached level and the current level differ.
    f.profile->SetCurrentLevel(30);
    f.profile->SetCurrentLevel(15);
    f.profile->ActiveCampaign().highestLevel = 30;
    f.profile->SetFullMeterLevel(14);
    MapScreen& map = f.Show();
    ASSERT_EQ(f.profile->selectedLevel, 15);
    map.OnClick(0);
    Lumo::Dialog* choice = f.harness.App().GetDialog(6);
    ASSERT_NE(choice, nullptr) << "the item choice opens at the current level";
    EXPECT_EQ(choice->listener, &map);
    EXPECT_EQ(f.harness.App().mWidgetManager->focusWidget, choice);
    // Button id 0 picks an item; the full meter earned on level 14 must survive because the choice
    // is at the current level and nothing is rewound.
    map.OnDialogClick(6, 0);
    EXPECT_EQ(f.profile->GetFullMeterLevel(), 14);
    EXPECT_EQ(f.profile->GetCurrentLevel(), 15);
    EXPECT_EQ(f.game.calls, std::vector<std::string>({"GoToBoard", "CloseDialog 6"}));
    EXPECT_EQ(f.harness.App().GetDialog(6), nullptr);
}

TEST(MapScreenTest, AChoiceOnTheRestartPathRewindsAndCancellingRestoresTheMap) {
    MapFixture f;
    Lumo::InstallDefaultDialogSkin();
    ScopedChoiceMaker maker(&MakeTestChoiceDialog);
    f.profile->SetCurrentLevel(30);
    f.profile->SetItemChoice(5, 12);
    MapScreen& map = f.Show();
    map.SelectLevel(&map.selection.markers[12]);
    map.OnClick(0);
    map.OnDialogClick(8, 1001);
    map.OnDialogClick(9, 1000);
    ASSERT_NE(f.harness.App().GetDialog(6), nullptr) << "restart offers the choice again";
    // The stored choice is kept aside while the choice is offered again, so cancelling can restore
    // it.
    EXPECT_EQ(map.selection.choiceBeforeRepick, 5);
    // Cancelled: the map of the current level and its money again.
    map.OnDialogClick(6, 1001);
    // A moneyOverride of -1 means no override; 31 shown markers are levels 0 to 30 again.
    EXPECT_EQ(map.selection.moneyOverride, -1);
    EXPECT_EQ(f.ShownCount(), 31);
    EXPECT_EQ(f.profile->GetCurrentLevel(), 30);

    // Chosen: progress goes back to 12 before the board.
    map.SelectLevel(&map.selection.markers[12]);
    map.OnClick(0);
    map.OnDialogClick(8, 1001);
    map.OnDialogClick(9, 1000);
    f.game.calls.clear();
    // Button id 1 makes a choice on the restart path, so progress is rewound to the replayed level
    // before the board starts.
    map.OnDialogClick(6, 1);
    EXPECT_EQ(f.profile->GetCurrentLevel(), 12);
    EXPECT_EQ(f.game.calls, std::vector<std::string>({"GoToBoard", "CloseDialog 6"}));
}

TEST(MapScreenTest, TheExpertCampaignShowsEveryRegionAndFollowsItsOwnProgress) {
    MapFixture f;
    f.profile->activeCampaign = 1;
    f.profile->SetCurrentLevel(12);
    MapScreen& map = f.Show();
    // The expert campaign's markers start at stage 21 and level 96 of the full list, and its stage
    // reached is 9 whatever its progress.
    EXPECT_EQ(map.selection.stageOffset, 20);
    EXPECT_EQ(map.selection.levelOffset, 96);
    EXPECT_EQ(map.selection.stageReached, 9);
    ASSERT_EQ(map.selection.markers.size(), 80u);
    EXPECT_EQ(map.selection.markers[0].level->Stage, 21);
    EXPECT_EQ(f.ShownCount(), 13);
    EXPECT_EQ(f.profile->selectedLevel, 12);
    // At expert level 12 the music is track 2, the same level / 10 + 1 rule seen for the story
    // campaign.
    EXPECT_EQ(f.game.music, 2);
    map.SelectLevel(&map.selection.markers[4]);
    map.OnClick(0);
    EXPECT_EQ(f.game.calls, std::vector<std::string>({"GoToBoard"})) << "no question and no choice for experts";
}

TEST(MapScreenTest, WithoutExpertLevelsTheExpertMapHasNoMarkersAndReadsNoOtherLevel) {
    MapFixture f(false);
    f.profile->activeCampaign = 1;
    MapScreen& map = f.Show();
    // Without expert levels the offset stays 0 and the marker list is empty, so both drawing and
    // hit tests must cope with no selection at all.
    EXPECT_EQ(map.selection.levelOffset, 0);
    EXPECT_TRUE(map.selection.markers.empty());
    EXPECT_EQ(map.selection.selected, nullptr);
    // Drawing and hit tests work on the empty map.
    TestSupport::RecordingImage screen(800, 600);
    Lumo::Graphics g(&screen);
    map.Draw(&g);
    EXPECT_EQ(map.FindMarkerAt(546, 490), nullptr);
}

TEST(MapScreenTest, StepSelectionStaysWithinTheProgressUnlessForced) {
    MapFixture f;
    f.profile->SetCurrentLevel(5);
    MapScreen& map = f.Show();
    // Unforced steps stop at the current level (5) going up and at level 0 going down.
    map.StepSelection(+1, false);
    EXPECT_EQ(SelectedIndex(map), 5);
    map.SelectLevel(&map.selection.markers[0]);
    map.StepSelection(-1, false);
    EXPECT_EQ(SelectedIndex(map), 0);
    map.SelectLevel(&map.selection.markers[5]);
    // A forced step past the current level advances the saved progress to 6, which shows one more
    // marker (7 in all).
    map.StepSelection(+1, true);
    EXPECT_EQ(SelectedIndex(map), 6);
    EXPECT_EQ(f.profile->GetCurrentLevel(), 6);
    EXPECT_EQ(f.ShownCount(), 7);
}

TEST(MapScreenTest, TheMapStandsStillWithAnotherDialogInFront) {
    MapFixture f;
    MapScreen& map = f.Show();
    f.Ticks(10);
    EXPECT_EQ(map.scenery.blinkCounter, 10);
    // While dialog 8 is in front, updates leave the blink counter alone.
    f.harness.App().DoDialog(8, true, Lumo::UniString("q"), Lumo::UniString(), Lumo::UniString(), 2);
    f.Ticks(10);
    EXPECT_EQ(map.scenery.blinkCounter, 10);
    f.harness.App().KillDialog(8);
    // Losing the application's focus freezes the counter the same way.
    f.harness.App().mHasFocus = false;
    f.Ticks(10);
    EXPECT_EQ(map.scenery.blinkCounter, 10) << "nor without the focus";
    f.harness.App().mHasFocus = true;
    // Only updates with the focus and no dialog in front count, so 10 more ticks bring it from 10
    // to 20.
    f.Ticks(10);
    EXPECT_EQ(map.scenery.blinkCounter, 20);
}

TEST(MapScreenTest, ALanguageReloadRebuildsTheButtonsAndKeepsTheSelection) {
    MapFixture f;
    f.profile->SetCurrentLevel(20);
    MapScreen& map = f.Show();
    map.SelectLevel(&map.selection.markers[7]);
    const Lumo::Widget* oldPlay = map.controls.playButton;
    // The reload flag is raised only around the two Update calls and lowered straight after, so no
    // other test sees it; the play button must be a new widget afterwards.
    LocalizationReloaded = true;
    map.Update();
    map.controls.levelDialog->Update();
    LocalizationReloaded = false;
    EXPECT_NE(map.controls.playButton, oldPlay);
    EXPECT_EQ(SelectedIndex(map), 7);
    EXPECT_FALSE(map.controls.playButton->visible);
    EXPECT_TRUE(map.controls.replayButton->visible);
    EXPECT_TRUE(map.controls.levelDialog->replayButton->visible);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

namespace {

std::vector<const Lumo::Image*> DrawnPictures(MapScreen& map) {
    TestSupport::RecordingImage screen(800, 600);
    Lumo::Graphics g(&screen);
    // The recorded DrawImage calls keep their order, so the first entry is the first picture
    // drawn.
    map.Draw(&g);
    std::vector<const Lumo::Image*> drawn;
    for (const TestSupport::ImageCall& call : screen.Calls("DrawImage"))
        drawn.push_back(call.source);
    return drawn;
}

bool Drawn(const std::vector<const Lumo::Image*>& drawn, const Lumo::Image* image) {
    return std::find(drawn.begin(), drawn.end(), image) != drawn.end();
}

} // namespace

TEST(MapScreenDrawTest, RegionsOpenWithTheStageReached) {
    // The regions are listed in the order they open; region r is drawn once r + 2 <= stage, so
    // stage 3 shows regions 0 and 1.
    const Lumo::Image* const* regions[] = {
        &IMAGE_MAP_SALOON, &IMAGE_MAP_CITY,  &IMAGE_MAP_BOARDWALK, &IMAGE_MAP_SPORTSBAR,
        &IMAGE_MAP_BEACH,  &IMAGE_MAP_JAPAN, &IMAGE_MAP_UFO,       &IMAGE_MAP_MOTHERSHIP_SHADOW};
    // Stage reached s shows the first s - 1 regions.
    for (int stage = 1; stage <= 9; ++stage) {
        SCOPED_TRACE(stage);
        MapFixture f;
        // Story stage s starts at level (s - 1) * 10; stage 9 is reached only in the expert
        // campaign, where even level 0 counts as stage 9.
        f.profile->SetCurrentLevel(stage == 9 ? 0 : (stage - 1) * 10);
        if (stage == 9)
            f.profile->activeCampaign = 1;
        MapScreen& map = f.Show();
        ASSERT_EQ(map.selection.stageReached, stage);
        const auto drawn = DrawnPictures(map);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front(), IMAGE_MAP_BACKGROUND);
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(Drawn(drawn, *regions[r]), r + 2 <= stage) << "region " << r;
        EXPECT_EQ(Drawn(drawn, IMAGE_MAP_SPACEPATH), stage >= 8);
        EXPECT_EQ(Drawn(drawn, IMAGE_MAP_CITYLIGHT1) || Drawn(drawn, IMAGE_MAP_CITYLIGHT5), stage >= 3);
        EXPECT_TRUE(Drawn(drawn, IMAGE_MAP_PIPS));
    }
}

TEST(MapScreenDrawTest, TwentyCityLightsAreLitAndShuffledEveryHundredFiftyUpdatesFromStageThree) {
    // Level 15 lies in stage 2 and level 25 in stage 3; 20 lights are lit from the start either
    // way.
    for (int level : {15, 25}) {
        SCOPED_TRACE(level);
        MapFixture f;
        f.profile->SetCurrentLevel(level);
        MapScreen& map = f.Show();
        int lit = 0;
        for (bool on : map.scenery.cityLights)
            lit += on ? 1 : 0;
        EXPECT_EQ(lit, 20);
        f.Ticks(149);
        // The counter moves only from stage 3 on, and it wraps to 0 on the 150th update, when the
        // lights are shuffled again with 20 still lit.
        EXPECT_EQ(map.scenery.cityLightCounter, level < 20 ? 0 : 149) << "no city lights before stage 3";
        const std::vector<bool> before(std::begin(map.scenery.cityLights), std::end(map.scenery.cityLights));
        f.Ticks(1);
        EXPECT_EQ(map.scenery.cityLightCounter, 0);
        lit = 0;
        for (bool on : map.scenery.cityLights)
            lit += on ? 1 : 0;
        EXPECT_EQ(lit, 20);
        if (level >= 20) {
            EXPECT_NE(std::vector<bool>(std::begin(map.scenery.cityLights), std::end(map.scenery.cityLights)), before)
                << "a new arrangement";
        }
    }
}

TEST(MapScreenDrawTest, AFullRatingShowsTheGoldMarkerCentredTheSelectedBlinksTheHoveredBrightens) {
    MapFixture f;
    f.profile->SetCurrentLevel(3);
    // A rating of exactly 5.0 earns the gold marker; 4.99 does not.
    f.profile->SetLevelRating(0, 5.0f);
    f.profile->SetLevelRating(1, 4.99f);
    MapScreen& map = f.Show();
    map.selection.hovered = &map.selection.markers[1];
    TestSupport::RecordingImage screen(800, 600);
    Lumo::Graphics g(&screen);
    map.Draw(&g);
    std::vector<TestSupport::ImageCall> pips;
    for (const auto& call : screen.Calls("DrawImage")) {
        if (call.source == IMAGE_MAP_PIPS || call.source == IMAGE_MAP_STAR_PIPS_GOLD)
            pips.push_back(call);
    }
    // The draw order is marker 0, marker 1, marker 1 again for the hover, then markers 2 and 3, so
    // pips[4] is level 3.
    ASSERT_EQ(pips.size(), 5u) << "four markers and the hovered one again";
    EXPECT_EQ(pips[0].source, IMAGE_MAP_STAR_PIPS_GOLD);
    // The gold picture is placed from the centre, 15 left and 10 up, while the plain pips use the
    // marker's table place.
    EXPECT_EQ(pips[0].x, map.selection.markers[0].centerX - 15);
    EXPECT_EQ(pips[0].y, map.selection.markers[0].centerY - 10);
    EXPECT_EQ(pips[1].source, IMAGE_MAP_PIPS);
    EXPECT_EQ(pips[1].x, map.selection.markers[1].x);
    EXPECT_EQ(pips[2].source, IMAGE_MAP_PIPS);
    EXPECT_EQ(pips[2].drawMode, pips[1].drawMode + 1) << "additive highlight";
    // The selected marker (level 3) shows cel 2 while the blink is clear.
    EXPECT_EQ(pips[4].src.y, 2 * 14);
    EXPECT_EQ(pips[1].src.y, 0);
}

TEST(MapScreenDrawTest, ALongTitleMovesUpAndItsThresholdGoesLower) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        MapFixture f;
        MapScreen& map = f.Show();
        TestSupport::FixedWidthFont& tiny = f.art.Font(FONT_TINY_ID);
        // A 40-pixel character width makes the title long; a width of 1 keeps it short. The width
        // goes back to 6 at the end of each pass, the value the other checks assume.
        tiny.mCharWidth = wide ? 40 : 1;
        tiny.mDraws.clear();
        TestSupport::RecordingImage screen(800, 600);
        Lumo::Graphics g(&screen);
        map.DrawInfoText(&g);
        ASSERT_FALSE(tiny.mDraws.empty());
        EXPECT_EQ(tiny.mDraws.back().y, wide ? 559 : 556);
        tiny.mCharWidth = 6;
    }
}

TEST(MapScreenDrawTest, AFrameLeavesTheCRandomSequenceWhereItWas) {
    MapFixture f;
    f.profile->SetCurrentLevel(79);
    MapScreen& map = f.Show();
    // The same seed is set twice: rand() must return its first value again after a whole frame, so
    // drawing consumes nothing from the C generator.
    std::srand(77);
    const int expected = std::rand();
    std::srand(77);
    TestSupport::RecordingImage screen(800, 600);
    Lumo::Graphics g(&screen);
    map.Draw(&g);
    map.controls.levelDialog->Draw(&g);
    EXPECT_EQ(std::rand(), expected);
}

// ---------------------------------------------------------------------------------------------------------------
// The level dialog

namespace {

struct DialogDraw {
    std::vector<TestSupport::FontDraw> medium, tiny, small;
    std::vector<TestSupport::ImageCall> stars;
};

DialogDraw DrawDialog(MapFixture& f) {
    // The font records are cleared first, so only this drawing's text is returned.
    for (int id : {FONT_MEDIUM_ID, FONT_TINY_ID, FONT_SMALL_ID})
        f.art.Font(id).mDraws.clear();
    TestSupport::RecordingImage screen(800, 600);
    Lumo::Graphics g(&screen);
    // Only the details part of the level dialog is drawn here, not its picture or pointer.
    f.map->controls.levelDialog->DrawDetails(&g);
    DialogDraw out{
        f.art.Font(FONT_MEDIUM_ID).mDraws, f.art.Font(FONT_TINY_ID).mDraws, f.art.Font(FONT_SMALL_ID).mDraws, {}};
    for (const auto& call : screen.Calls("DrawImage")) {
        if (call.source == IMAGE_MAP_STAR)
            out.stars.push_back(call);
    }
    return out;
}

} // namespace

TEST(MapDialogTest, DetailsByMoneyRatingAndDescriptionHeight) {
    const struct {
        const char* name;
        int money;
        float rating;
        bool tallDescription;
        bool preview;
        // The expected rows are the title baseline, the top of the description, the money line (-1
        // when none is drawn) and the number of stars.
        int titleY, descriptionTop, moneyY, stars;
    } cases[] = {
        {"never played", 0, 0, false, false, 51, 67, -1, 0},     {"rated 5", 350, 5.0f, false, false, 41, 42, 84, 5},
        {"rated 4.99", 350, 4.99f, false, false, 41, 42, 84, 4}, {"tall text", 350, 3.0f, true, false, 41, 42, 96, 3},
        {"preview", 0, 0, false, true, 41, 42, 84, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapFixture f;
        f.profile->SetCurrentLevel(12);
        f.profile->SetLevelBestScore(12, c.money);
        f.profile->SetLevelRating(12, c.rating);
        f.Show();
        MapPreviewFlag = c.preview;
        // A narrow font keeps the description on one line; a wide one wraps it beyond 30 pixels.
        f.art.Font(FONT_TINY_ID).mCharWidth = c.tallDescription ? 30 : 1;
        const DialogDraw d = DrawDialog(f);
        f.art.Font(FONT_TINY_ID).mCharWidth = 6;
        MapPreviewFlag = false;
        ASSERT_EQ(d.medium.size(), 1u);
        EXPECT_EQ(d.medium[0].text, "Level 13");
        EXPECT_EQ(d.medium[0].y - 10, c.titleY - 10);
        ASSERT_FALSE(d.tiny.empty());
        EXPECT_EQ(d.tiny[0].x, 40);
        // The selected level 12 is shown as "Level 13", and its description string is 791 + 12 =
        // 803.
        EXPECT_EQ(d.tiny[0].text.substr(0, 6), GetGameString(803).ToUtf8().substr(0, 6)) << "level 3 of stage 2";
        if (c.moneyY < 0) {
            EXPECT_TRUE(d.small.empty());
        } else {
            ASSERT_GE(d.small.size(), 1u);
            EXPECT_EQ(d.small[0].y, c.moneyY);
            EXPECT_EQ(d.small[0].text, "Best: $" + std::to_string(c.preview ? 234 : c.money));
        }
        EXPECT_EQ(static_cast<int>(d.stars.size()), c.stars);
        if (c.stars > 0) {
            ASSERT_EQ(d.small.size(), 2u);
            EXPECT_EQ(d.small[1].text, GetGameString(294).ToUtf8());
            if (c.tallDescription) {
                // Label and stars side by side, centred together, 10 pixels apart.
                const int labelWidth = 6 * static_cast<int>(d.small[1].text.size());
                EXPECT_EQ(d.small[1].y, 96 + 16);
                EXPECT_EQ(d.stars[0].x, f.map->controls.levelDialog->x + d.small[1].x - f.map->controls.levelDialog->x +
                                            labelWidth + 10);
                EXPECT_EQ(d.stars[0].y, 96 + 3);
            } else {
                EXPECT_EQ(d.small[1].y, 84 + 14);
                EXPECT_EQ(d.stars[0].y, 84 + 16);
                // Without a tall description the stars are centred over 300 pixels, 16 each; 5
                // stars start at (300 - 80) / 2 = 110.
                EXPECT_EQ(d.stars[0].x, (300 - 16 * c.stars) / 2);
            }
        }
    }
}

TEST(MapDialogTest, DescriptionsOfStoryAndExpertLevels) {
    for (int campaign : {0, 1}) {
        MapFixture f;
        f.profile->activeCampaign = campaign;
        f.profile->SetCurrentLevel(79);
        f.Show();
        f.art.Font(FONT_TINY_ID).mCharWidth = 1;
        for (int level : {0, 79}) {
            f.map->SelectLevel(&f.map->selection.markers[static_cast<size_t>(level)]);
            const DialogDraw d = DrawDialog(f);
            // Story descriptions start at string 791 and expert ones at 871, one per level; expert
            // level 79 reads string 950.
            const int id = (campaign == 0 ? 791 : 871) + level;
            ASSERT_FALSE(d.tiny.empty());
            EXPECT_EQ(d.tiny[0].text.substr(0, 12), GetGameString(id).ToUtf8().substr(0, 12)) << id;
        }
        f.art.Font(FONT_TINY_ID).mCharWidth = 6;
    }
}

TEST(MapDialogTest, ThePointerFollowsADragAndItsImageIsRenderedOnlyWhenItMoves) {
    MapFixture f;
    f.profile->SetCurrentLevel(9);
    MapScreen& map = f.Show();
    MapDialog& dialog = *map.controls.levelDialog;
    ASSERT_TRUE(dialog.pointerValid);
    TestSupport::RecordingImage screen(800, 600);
    Lumo::Graphics g(&screen);
    dialog.DrawPointer(&g);
    // The pointer picture is made on the first draw and kept while the pointer does not move.
    Lumo::MemoryImage* first = dialog.pointerImage;
    ASSERT_NE(first, nullptr);
    dialog.DrawPointer(&g);
    EXPECT_EQ(dialog.pointerImage, first) << "drawn from the cached image";
    const Lumo::Point tip = dialog.pointer[0];
    const Lumo::Point corner = dialog.pointer[1];
    // Moving the dialog leaves the tip on the marker but moves its corners, so the next draw
    // renders a new picture whose left edge is the leftmost of the three points.
    dialog.Move(dialog.x + 30, dialog.y - 20);
    EXPECT_EQ(dialog.pointer[0].x, tip.x);
    EXPECT_EQ(dialog.pointer[0].y, tip.y);
    EXPECT_NE(dialog.pointer[1].x * 1000 + dialog.pointer[1].y, corner.x * 1000 + corner.y);
    dialog.DrawPointer(&g);
    EXPECT_EQ(dialog.pointerImageX, std::min({dialog.pointer[0].x, dialog.pointer[1].x, dialog.pointer[2].x}));
    // The corners lie on the dialog's inner ellipse, on either side of the line to the marker.
    for (int i : {1, 2}) {
        // The inner ellipse is centred 150 right and 100 down from the dialog's corner, with radii
        // of 145 and 95.
        const double ex = (dialog.pointer[i].x - (dialog.x + 150.0)) / 145.0;
        const double ey = (dialog.pointer[i].y - (dialog.y + 100.0)) / 95.0;
        EXPECT_NEAR(ex * ex + ey * ey, 1.0, 0.05);
    }
}

TEST(MapDialogTest, OnlyOpaquePixelsOfThePictureCatchTheMouse) {
    MapFixture f;
    f.Show();
    GameTest::ScopedPicture& picture = f.art.Picture(IMAGE_MAP_DIALOG_ID);
    // Alpha 0xC0 does not catch the mouse, while 0xC1 does, so only alpha above 0xC0 counts as
    // opaque.
    picture.SetPixel(3, 3, 0xC0FFFFFFu);
    picture.SetPixel(4, 3, 0xC1FFFFFFu);
    EXPECT_FALSE(f.map->controls.levelDialog->IsPointOpaque(3, 3));
    EXPECT_TRUE(f.map->controls.levelDialog->IsPointOpaque(4, 3));
}

// ---------------------------------------------------------------------------------------------------------------
// Cheat keys

namespace {

struct ScopedCheat {
    ScopedCheat() {
        CheatSwitch = true;
        // Both the cheat switch and the application's debug keys have to be on for the map to take
        // cheat keys.
        Lumo::gApp->mDebugKeysEnabled = true;
    }
    ~ScopedCheat() {
        CheatSwitch = false;
        // The application may already be gone when this is destroyed, so it is checked before the
        // flag is reset.
        if (Lumo::gApp != nullptr)
            Lumo::gApp->mDebugKeysEnabled = false;
    }
};

} // namespace

TEST(MapDebugKeysTest, NothingWithoutCheatMode) {
    MapFixture f;
    MapScreen& map = f.Show();
    // Codes 26 and 3 are Ctrl+Z and Ctrl+C. A marker is hovered so that Ctrl+Z would have a
    // target.
    for (int key : {int('3'), int('.'), int('f'), int('n'), 26, 3}) {
        map.selection.hovered = &map.selection.markers[0];
        map.KeyChar(key);
    }
    EXPECT_EQ(f.profile->GetCurrentLevel(), 0);
    EXPECT_EQ(MapDebugMoney, -1);
    EXPECT_FALSE(MapPreviewFlag);
    EXPECT_EQ(f.profile->GetLevelRating(0), 0.0f);
    EXPECT_FALSE(Lumo::PathExists(Lumo::GetAppStorageFolder() + "_choices.txt"));
}

TEST(MapDebugKeysTest, DigitsJumpToStagesAndAMissingStageGoesToLevelZero) {
    MapFixture f;
    ScopedCheat cheat;
    MapScreen& map = f.Show();
    // Digit d jumps to level (d - 1) * 10, so '4' gives 30; the selection is left where it was.
    map.KeyChar('4');
    EXPECT_EQ(f.profile->GetCurrentLevel(), 30);
    EXPECT_EQ(map.selection.stageReached, 4);
    EXPECT_EQ(SelectedIndex(map), 0) << "the selection stays";
    map.KeyChar('9');
    EXPECT_EQ(f.profile->GetCurrentLevel(), 0) << "no stage 9";
}

TEST(MapDebugKeysTest, MoneyWalksUpTheTitlesAndBackDownThenOff) {
    MapFixture f;
    ScopedCheat cheat;
    MapScreen& map = f.Show();
    std::vector<int> up;
    for (int i = 0; i < 20; ++i) {
        // Each '.' moves the debug money up to the next title's threshold and stays at the top
        // one; each ',' moves it down, and once below 0 it is -1, which means off.
        map.KeyChar('.');
        up.push_back(MapDebugMoney);
    }
    EXPECT_EQ(up.front(), 0);
    for (size_t i = 1; i < up.size(); ++i)
        EXPECT_GE(up[i], up[i - 1]);
    EXPECT_EQ(up.back(), up[up.size() - 2]) << "the top title's threshold stays";
    int next = 0;
    // A next threshold of -1 confirms that the top title was reached.
    GetMoneyTitle(0, up.back(), &next, nullptr, nullptr, nullptr);
    EXPECT_EQ(next, -1);
    // The loop is capped at 40 presses, so a stuck value cannot hang the test.
    for (int i = 0; i < 40 && MapDebugMoney > 0; ++i)
        map.KeyChar(',');
    EXPECT_EQ(MapDebugMoney, 0);
    map.KeyChar(',');
    EXPECT_EQ(MapDebugMoney, -1);
    map.KeyChar('f');
    EXPECT_TRUE(MapPreviewFlag);
    // A new map starts without either.
    MapDebugMoney = 500;
    f.harness.App().mWidgetManager->RemoveWidget(f.map.get());
    f.map.reset();
    f.Show();
    EXPECT_EQ(MapDebugMoney, -1);
    EXPECT_FALSE(MapPreviewFlag);
}

TEST(MapDebugKeysTest, CtrlZTogglesAFullRatingOfTheHoveredMarker) {
    MapFixture f;
    ScopedCheat cheat;
    f.profile->SetCurrentLevel(5);
    MapScreen& map = f.Show();
    map.KeyChar(26);
    EXPECT_EQ(f.profile->GetLevelRating(2), 0.0f) << "nothing hovered";
    // Moving the mouse over marker 2 is what sets it as hovered.
    f.MoveTo(map.selection.markers[2].centerX, map.selection.markers[2].centerY);
    ASSERT_EQ(map.selection.hovered, &map.selection.markers[2]);
    // The first press sets a full rating of 5.0; the next sets 4.9, just below full.
    map.KeyChar(26);
    EXPECT_EQ(f.profile->GetLevelRating(2), 5.0f);
    map.KeyChar(26);
    EXPECT_EQ(f.profile->GetLevelRating(2), 4.9f);
}

TEST(MapDebugKeysTest, CtrlCWritesTheChosenItemsOneNameALineInTheApplicationDataFolder) {
    MapFixture f;
    ScopedCheat cheat;
    // The chooser's table is built first, so entries 3 and 5 have names to write.
    gItemChooser.BuildTable();
    ASSERT_GT(gItemChooser.GetEntryCount(), 5);
    f.profile->SetItemChoice(3, 1);
    f.profile->SetItemChoice(0, 2);
    // Levels 1 and 3 hold choices 3 and 5; level 2 holds choice 0, which is left out of the file,
    // so only two lines are expected, in level order.
    f.profile->SetItemChoice(5, 3);
    MapScreen& map = f.Show();
    const std::string path = Lumo::GetAppStorageFolder() + "_choices.txt";
    map.KeyChar(3);
    Lumo::Buffer buffer;
    ASSERT_TRUE(Lumo::ReadFileToBuffer(path, buffer)) << path;
    const std::string text(reinterpret_cast<const char*>(buffer.Data()), static_cast<size_t>(buffer.ByteLength()));
    EXPECT_EQ(text, gItemChooser.GetEntry(3)->name.ToUtf8() + "\n" + gItemChooser.GetEntry(5)->name.ToUtf8() + "\n");
}

namespace {

// A static list lets a plain function serve as the log sink and keep every line.
std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

void KeepLogLine(const std::string& text) {
    LoggedLines().push_back(text);
}

} // namespace

TEST(MapDebugKeysTest, AChoicesFileThatCannotBeWrittenIsLoggedWithItsPath) {
    MapFixture f;
    ScopedCheat cheat;
    MapScreen& map = f.Show();
    const std::string path = Lumo::GetAppStorageFolder() + "_choices.txt";
    // A folder where the file should go: the write fails and leaves it as it was.
    ASSERT_TRUE(Lumo::CreateFolders(path + "/"));
    LoggedLines().clear();
    Lumo::SetLogSink(&KeepLogLine);
    map.KeyChar(3);
    // The sink is removed before any assertion, so a failed check cannot leave it installed.
    Lumo::SetLogSink(nullptr);
    ASSERT_EQ(LoggedLines().size(), 1u);
    EXPECT_NE(LoggedLines()[0].find(path), std::string::npos) << LoggedLines()[0];
    EXPECT_TRUE(Lumo::PathExists(path + "/"));
}

TEST(MapScreenTest, TheLevelDialogIsDeletedOnceWhoeverGoesFirst) {
    {
        // The application deletes the dialogs it holds when it shuts down, the map still shown.
        MapFixture f;
        MapScreen& map = f.Show();
        // The level dialog is killed and flushed as the application does at shutdown; the map then
        // sees its pointer as null, and selecting a level must still work.
        f.harness.App().KillDialog(7, true, true);
        f.harness.App().FlushDeletedWidgets();
        EXPECT_EQ(map.controls.levelDialog, nullptr);
        map.SelectLevel(&map.selection.markers[0]);
        EXPECT_EQ(f.profile->selectedLevel, 0);
    }
    {
        // The map leaves the screen and goes; its dialog leaves the application's dialogs with it.
        MapFixture f;
        f.Show();
        // Removing the map from the screen also takes dialog 7 out of the application's dialogs,
        // so deleting the map afterwards leaves no dialog behind.
        f.harness.App().mWidgetManager->RemoveWidget(f.map.get());
        EXPECT_EQ(f.harness.App().GetDialog(7), nullptr);
        f.map.reset();
    }
}
