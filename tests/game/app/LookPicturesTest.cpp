// The board in each of the eight restaurant looks as a player sees it: the game started on its built data, the
// look's first expert level (every machine) played by the clock until customers wait at the counter with their
// orders, then drawn. The pictures are golden pictures a person can open (tests/fixtures/looks/), so a change to
// the rooms, the counters or anything on them shows as a picture.
#include "GameHarness.h"
#include "LookBoard.h"

#include "GoldenPicture.h"
#include "MountedArchive.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>
#include <string>

using GameTest::GameRun;

namespace {

TEST(LookPicturesTest, EveryLookPlaysALevelWithItsRoomAndCounter) {
    REQUIRE_DATA_SET();
    GameRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.RunUntil("the main menu", [&] { return run.App().mMainMenu != nullptr; }));
    // Each level is played alone: the menu, whose animations draw on the same random numbers, is away meanwhile,
    // as when the game switches to the board.
    Lumo::Widget* menu = run.App().mMainMenu;
    run.App().mWidgetManager->RemoveWidget(menu);
    for (const char* look : {"diner", "saloon", "city", "boardwalk", "sportsbar", "beachhut", "pagoda", "spaceship"}) {
        SCOPED_TRACE(look);
        GameTest::LookPicture shot = GameTest::PlayLook(run.App(), look);
        ASSERT_GE(shot.levelIndex, 0) << "no expert level in this look";
        EXPECT_GE(shot.seated, 2) << "customers at the counter after " << shot.ticks << " ticks";
        EXPECT_TRUE(shot.roomAndCounter);
        ASSERT_EQ(shot.pixels.size(), 800u * 600u);
        TestUtil::ExpectGoldenPicture(shot.pixels.data(), 800, 600, std::string("looks/") + look + ".png");
    }
    run.App().mWidgetManager->AddWidget(menu);
    run.Finish();
}

} // namespace
