// The screenshots of the map and the results sheet: drawn in software with the built data set's pictures and fonts
// and compared pixel for pixel with the committed pictures under tests/fixtures/screens/.
#include "GoldenPicture.h"
#include "MountedArchive.h"
#include "ScreenHarness.h"
#include "app/LumoAppBase.h"
#include "game/data/LevelRecord.h"
#include "game/model/GameGlobals.h"
#include "game/screens/EndLevelDialog.h"
#include "game/screens/MapDialog.h"
#include "game/screens/MapScreen.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/DialogSkin.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

using namespace Mervale;
using GameTest::ScreenFixture;

namespace {

// The captions from the string table, as the shipped parameters ask (set after the fixture, which starts them
// off); the date in UTC.
struct ShotSettings {
    ShotSettings() {
        LocalizeSwitch = true;
        // Calling tzset after setenv makes the C library reread TZ, so any local-time conversion
        // later in the pass uses UTC rather than the value read at start-up.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Only the caption switch is turned back off; TZ stays at UTC for the rest of the process.
    ~ShotSettings() { LocalizeSwitch = false; }
};

// Everything the widget manager shows, drawn into an 800 x 600 picture over black.
void ExpectScreen(Lumo::LumoAppBase& app, const std::string& name) {
    Lumo::MemoryImage picture(&app);
    picture.Create(800, 600);
    // The picture is filled by hand with opaque black (alpha 0xFF, colour 0), so pixels the
    // widgets leave untouched have a known value for the golden comparison.
    std::fill(picture.GetBits(), picture.GetBits() + 800 * 600, 0xFF000000u);
    // The bits were written directly, so the image is told they changed before anything is drawn
    // over them.
    picture.BitsChanged();
    Lumo::Graphics g(&picture);
    app.mWidgetManager->DrawWidgetsTo(&g);
    TestUtil::ExpectGoldenPicture(picture.GetBits(), 800, 600, name);
}

struct MapShot : ScreenFixture {
    MapShot() { Lumo::InstallDefaultDialogSkin(); }
    // The map is taken out of the widget manager before the pointer is reset, so the manager never
    // holds a deleted widget; the dialog skin is released only after that.
    ~MapShot() {
        if (map != nullptr)
            harness.App().mWidgetManager->RemoveWidget(map.get());
        map.reset();
        Lumo::ReleaseDialogSkin();
    }
    MapScreen& Show() {
        // The C random generator is seeded before the map is built, so anything the screen draws
        // from rand() comes out the same on every run and matches the stored picture.
        std::srand(5);
        map = std::make_unique<MapScreen>(&game);
        map->Resize(0, 0, 800, 600);
        harness.App().mWidgetManager->AddWidget(map.get());
        harness.App().mWidgetManager->SetFocus(map.get());
        return *map;
    }
    std::unique_ptr<MapScreen> map;
};

} // namespace

TEST(MapPicturesTest, TheMapOfAFreshPlayerAndOfTheExpertCampaign) {
    REQUIRE_DATA_SET();
    {
        MapShot f;
        // Declared after the fixture, the settings are destroyed first; the real art is destroyed
        // before either.
        ShotSettings settings;
        GameTest::ScopedRealArt art;
        f.Show();
        ExpectScreen(f.harness.App(), "screens/map_stage1.png");
    }
    {
        MapShot f;
        ShotSettings settings;
        GameTest::ScopedRealArt art;
        // The expert campaign at level 45, with every earlier level scored: for example level 44
        // has 300 + 440 = 740, and levels 0, 3, 6 and so on have a full rating of 5 while the
        // others have 3.5.
        f.profile->activeCampaign = 1;
        f.profile->SetCurrentLevel(45);
        for (int level = 0; level < 45; ++level) {
            f.profile->SetLevelBestScore(level, 300 + 10 * level);
            f.profile->SetLevelRating(level, level % 3 == 0 ? 5.0f : 3.5f);
        }
        MapScreen& map = f.Show();
        // Level 33 is selected through SelectLevel, while level 40 is only set as hovered, so the
        // picture shows both the selection and the hover highlight.
        map.SelectLevel(&map.selection.markers[33]);
        map.selection.hovered = &map.selection.markers[40];
        ExpectScreen(f.harness.App(), "screens/map_stage9.png");
    }
}

TEST(MapPicturesTest, TheResultsOfAWonStoryLevelAndOfALostChallenge) {
    REQUIRE_DATA_SET();
    // One pass per mode: first a won story level, then a lost challenge level. Each pass builds
    // its own fixture, skin and dialog.
    for (bool story : {true, false}) {
        ScreenFixture f;
        ShotSettings settings;
        GameTest::ScopedRealArt art;
        Lumo::InstallDefaultDialogSkin();
        f.profile->name = Lumo::UniString("Ada");
        f.profile->SetCurrentLevel(7);
        LevelRecord level;
        // The story pass is level 7 of stage 1 (index 6); the challenge pass is level 3 of stage
        // 10 (index 82).
        level.Stage = story ? 1 : 10;
        level.NumberInStage = story ? 7 : 3;
        level.Index = story ? 6 : 82;
        level.Mode = story ? MODE_STORY : MODE_CHALLENGE;
        LevelResults results;
        results.level = &level;
        results.levelMoney = 412;
        results.baseEarnings = 300;
        results.tipsTotal = 87;
        results.bonusMoney = 25;
        results.earningGoal = 350;
        results.ratingPoints = story ? 44 : 20;
        results.customersServed = story ? 10 : 6;
        results.customersLost = story ? 0 : 2;
        results.levelCustomers = 10;
        results.roundCounter = 2;
        results.roundMoney = 240;
        results.roundCustomersServed = 4;
        results.money = 560;
        EndLevelDialog* sheet = EndLevelDialog::Open(results, true, nullptr);
        // After 400 updates the sheet has come to rest, so its position is checked as 40 before
        // the picture is taken.
        f.Ticks(400);
        EXPECT_EQ(sheet->y, 40);
        ExpectScreen(f.harness.App(), story ? "screens/endlevel_story_won.png" : "screens/endlevel_challenge_lost.png");
        // Dialog 1 is removed before the skin is released, so the next pass starts without it.
        f.harness.App().KillDialog(1);
        Lumo::ReleaseDialogSkin();
    }
}
