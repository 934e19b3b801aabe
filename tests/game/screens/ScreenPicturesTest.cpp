// The screens and dialogs drawn in software on the game's built data, compared with the golden pictures under
// tests/fixtures/screens/ (the screenshots of the main menu, the mode screens and the introduction dialogs).
// MERVALE_UPDATE_GOLDENS=1 writes them anew; look at them before committing.
#include "MenuRun.h"

#include "GoldenPicture.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/screens/CustomerIntroDialog.h"
#include "game/screens/ModeIntroDialog.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::ScreenRun;

namespace {

// The whole screen as the widget manager draws it, after the dialogs have slid into place.
void ExpectScreen(ScreenRun& run, const std::string& name) {
    run.Updates(60);
    Lumo::MemoryImage picture(&run.App());
    picture.Create(800, 600);
    std::fill(picture.GetBits(), picture.GetBits() + 800 * 600, 0xFF000000u);
    picture.BitsChanged();
    Lumo::Graphics g(&picture);
    run.App().mWidgetManager->DrawWidgetsTo(&g);
    TestUtil::ExpectGoldenPicture(picture.GetBits(), 800, 600, "screens/" + name + ".png");
}

// The menu as drawn now, in software.
std::vector<uint32_t> MenuPixels(ScreenRun& run) {
    Lumo::MemoryImage picture(&run.App());
    picture.Create(800, 600);
    std::fill(picture.GetBits(), picture.GetBits() + 800 * 600, 0xFF000000u);
    picture.BitsChanged();
    Lumo::Graphics g(&picture);
    run.Menu()->Draw(&g);
    return std::vector<uint32_t>(picture.GetBits(), picture.GetBits() + 800 * 600);
}

} // namespace

TEST(ScreenPicturesTest, TheLeftWordOfTheSignGoesDarkOnlyWhereItsDarkPictureLies) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    run.SetStory(0);
    run.NewMenu();
    MainMenu* menu = run.Menu();
    // Two updates of the running game: one with the left word lit, one with it dark.
    std::vector<uint32_t> lit;
    std::vector<uint32_t> dark;
    for (int i = 0; i < 2000 && (lit.empty() || dark.empty()); ++i) {
        run.Updates(1);
        if (menu->signTimers[1].flickerOn)
            continue;
        if (menu->signTimers[0].flickerOn && dark.empty())
            dark = MenuPixels(run);
        else if (!menu->signTimers[0].flickerOn && lit.empty())
            lit = MenuPixels(run);
    }
    ASSERT_FALSE(lit.empty());
    ASSERT_FALSE(dark.empty());
    const Lumo::Rect area(103, 10, IMAGE_MM_DARK_B->GetWidth(), IMAGE_MM_DARK_B->GetHeight());
    int changedInside = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const bool differs = lit[size_t(y) * 800 + size_t(x)] != dark[size_t(y) * 800 + size_t(x)];
            if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height)
                changedInside += differs ? 1 : 0;
            else
                ASSERT_FALSE(differs) << x << "," << y;
        }
    }
    EXPECT_GT(changedInside, 0);
}

TEST(ScreenPicturesTest, MainMenuModeScreensAndIntroductions) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    // A player who has just begun.
    run.SetStory(0);
    run.NewMenu();
    ExpectScreen(run, "main-menu-new-player");
    // A player who finished the story: no padlocks, the green ribbon and the notice of both unlocks.
    run.SetStory(80);
    run.Player()->firstNoticeShown = false;
    run.Player()->secondNoticeShown = false;
    run.NewMenu();
    ExpectScreen(run, "main-menu-story-done");

    // Stage 5 opens four panels; results on two of them.
    run.CloseDialogs();
    run.SetStory(app.GetLevelParser()->GetFirstLevelOfStage(5));
    run.Player()->challengeBest[0] = 1300;
    run.Player()->challengeBest[1] = 320;
    run.Player()->relaxMoney[0] = 4000;
    run.Player()->relaxCustomers[0] = 1234;
    run.Player()->relaxMoney[2] = 12345;
    run.Player()->relaxCustomers[2] = 56;
    app.GoToModeScreen(true);
    ExpectScreen(run, "mode-challenge");
    app.GoToModeScreen(false);
    ExpectScreen(run, "mode-relax");

    // The introductions as the board shows them: the customer's centred at y 80, the mode's near the top.
    run.NewMenu();
    run.CloseDialogs();
    Lumo::SimpleDialog* customer = app.NewCustomerIntroDialog(14);
    customer->Move(400 - customer->width / 2, 80);
    app.AddDialog(customer->id, customer);
    ExpectScreen(run, "customer-intro-alien");
    run.CloseDialogs();
    LevelRecord* record = app.GetLevelParser()->GetLevel(app.GetLevelParser()->GetFirstLevelOfStage(10) + 1);
    Lumo::SimpleDialog* mode = app.NewModeIntroDialog(record, 0);
    mode->Move(400 - mode->width / 2, std::clamp((600 - mode->height) / 2, 0, 20));
    app.AddDialog(mode->id, mode);
    ExpectScreen(run, "mode-intro-challenge");
}
