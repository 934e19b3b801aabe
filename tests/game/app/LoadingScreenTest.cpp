// The loading screen: the splash sequence from the "Partner" parameters (the maker's logo with its sounds and
// fades, a still picture that fades in and out, a picture that cannot be loaded), the hand-over to the loading
// view with its music, the loading view's dots and conveyor, and that input skips nothing.
#include "game/app/LoadingScreen.h"

#include "../GameTestSupport.h"
#include "GameHarness.h"
#include "RecordingImage.h"
#include "RecordingSound.h"
#include "base/Paths.h"
#include "game/app/MyApp.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        sounds = new TestSupport::RecordingSoundManager();
        fixture.App().mSoundManager = sounds;
        SOUND_RIGHTCLICK_COMPLETE = 6;
        SOUND_WEXAL_BOING = 10;
        int id = 0;
        for (ResourceId picture :
             {IMAGE_LOADING_WEXAL_WEXAL_ID, IMAGE_LOADING_WEXAL_GAMES_ID, IMAGE_LOADING_WEXAL_PERSON_ID,
              IMAGE_LOADING_BURGER_ID, IMAGE_LOADING_BURGER_LIGHTTOP_ID, IMAGE_LOADING_CONVEYOR_BACKGROUND_ID,
              IMAGE_LOADING_FRIES_ID, IMAGE_LOADING_FRIES_LIGHTTOP_ID, IMAGE_LOADING_LIGHT_ID,
              IMAGE_LOADING_LOADINGBACK_1_ID, IMAGE_LOADING_LOADINGFRONT_4_ID, IMAGE_LOADING_LOADING_MASK_3_ID,
              IMAGE_LOADING_LOADING_ORANGESODA_2_ID, IMAGE_LOADING_ORINGS_ID, IMAGE_LOADING_ORINGS_LIGHTTOP_ID,
              IMAGE_LOADING_VIEWCIRCLE_ID}) {
            // The cup's back is wide enough to reach past every clip of the dots.
            const int width = picture == IMAGE_LOADING_LOADINGBACK_1_ID ? 600 : 40 + id;
            pictures.push_back(std::make_unique<GameTest::ScopedPicture>(picture, width, 30 + id));
            ++id;
        }
    }
    void TearDown() override {
        SOUND_RIGHTCLICK_COMPLETE = 0;
        SOUND_WEXAL_BOING = 0;
    }
    MyApp& App() { return fixture.App(); }
    std::unique_ptr<LoadingScreen> Make() {
        auto screen = std::make_unique<LoadingScreen>(&App());
        screen->Resize(0, 0, 800, 600);
        return screen;
    }
    // Updates the screen to the splash update count.
    void RunTo(LoadingScreen& screen, int count) {
        while (screen.splashCount < count && screen.splashDuration > 0)
            screen.Update();
    }
    // The draws of one frame.
    std::vector<TestSupport::ImageCall> Frame(LoadingScreen& screen, const std::string& op) {
        TestSupport::RecordingImage target(800, 600);
        Lumo::Graphics g(&target);
        screen.Draw(&g);
        return target.Calls(op);
    }

    GameTest::AppFixture fixture;
    TestSupport::RecordingSoundManager* sounds = nullptr;
    std::vector<std::unique_ptr<GameTest::ScopedPicture>> pictures;
};

TEST_F(LoadingScreenTest, WithoutSplashesTheLoadingViewShowsAtOnce) {
    auto screen = Make();
    EXPECT_EQ(screen->splashDuration, 0);
    EXPECT_EQ(screen->splashNumber, 1) << "Partner1 was asked for";
    // The dots: one more step every 50 updates, starting with the second.
    const std::pair<int, int> phases[] = {{0, 523}, {49, 523}, {50, 541}, {100, 10000}, {150, 507}, {200, 523}};
    for (const auto& phase : phases) {
        while (screen->updateCount < phase.first)
            screen->Update();
        EXPECT_EQ(screen->DotsClipWidth(), phase.second) << phase.first;
        const auto draws = Frame(*screen, "DrawImage");
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws.front().source, IMAGE_LOADING_LOADINGBACK_1);
        EXPECT_EQ(draws.front().src.width, std::min(phase.second, 800) - 269) << "clipped at the dots";
    }
    EXPECT_TRUE(fixture.Music().calls.empty()) << "no music from this screen";
}

TEST_F(LoadingScreenTest, TheConveyorCarriesFoodPastTheWindow) {
    auto screen = Make();
    auto kinds = [&] {
        std::vector<std::pair<int, float>> items;
        for (const auto& item : screen->conveyor)
            items.emplace_back(item.kind, item.x);
        return items;
    };
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, float>>{{0, 600}, {1, 500}, {2, 400}, {1, 300}, {0, 200}}));
    screen->Update();
    // The item from 600 has gone, and a burger came in at 100 behind the one from 200.
    EXPECT_EQ(kinds(),
              (std::vector<std::pair<int, float>>{{1, 500.3f}, {2, 400.3f}, {1, 300.3f}, {0, 200.3f}, {1, 100}}));
    // Items stand on the line y = 350; the light shows only within 75 pixels of the middle.
    const auto draws = Frame(*screen, "DrawImageF");
    ASSERT_GE(draws.size(), 5u);
    EXPECT_EQ(draws[0].source, IMAGE_LOADING_BURGER);
    EXPECT_FLOAT_EQ(float(draws[0].y), float(350 - IMAGE_LOADING_BURGER->GetHeight()));
    int lights = 0;
    for (const auto& draw : draws)
        lights += draw.source == IMAGE_LOADING_ORINGS_LIGHTTOP || draw.source == IMAGE_LOADING_BURGER_LIGHTTOP ||
                  draw.source == IMAGE_LOADING_FRIES_LIGHTTOP;
    EXPECT_EQ(lights, 1) << "only the onion rings at 400.3 are near the middle";
}

TEST_F(LoadingScreenTest, TheMakersLogoPlaysItsSoundsAndFades) {
    App().SetString("Partner1", Lumo::UniString("_WEXAL,300"));
    auto screen = Make();
    EXPECT_TRUE(screen->makerLogo);
    EXPECT_EQ(screen->splashDuration, 300);
    std::vector<std::pair<int, int>> played;
    while (screen->splashCount < 299) {
        const size_t before = sounds->mPlayed.size();
        screen->Update();
        for (size_t i = before; i < sounds->mPlayed.size(); ++i)
            played.emplace_back(screen->splashCount, sounds->mPlayed[i]);
    }
    EXPECT_EQ(played, (std::vector<std::pair<int, int>>{{10, 6}, {40, 6}, {60, 10}}));

    // The pictures fade out on the white page over updates 280 to 290; then the page fades to black.
    struct Frame {
        int count;
        int images;
        int alpha; // -1: drawn without a tint
        int grey;  // the page under the pictures
    };
    const Frame frames[] = {{10, 1, -1, 127},   {100, 3, -1, 255}, {279, 3, -1, 255}, {280, 3, -1, 255},
                            {281, 3, 229, 255}, {289, 3, 25, 255}, {290, 0, 0, 229},  {299, 0, 0, 0}};
    auto fresh = Make();
    for (const Frame& f : frames) {
        RunTo(*fresh, f.count);
        const auto draws = this->Frame(*fresh, "DrawImage");
        const auto rotated = this->Frame(*fresh, "DrawImageRotated");
        const auto page = this->Frame(*fresh, "FillRect");
        ASSERT_EQ(page.size(), 1u) << f.count;
        EXPECT_EQ(page[0].color.red, f.grey) << f.count;
        EXPECT_EQ(int(draws.size() + rotated.size()), f.images) << f.count;
        for (const auto& draw : draws) {
            if (f.alpha >= 0) {
                EXPECT_EQ(draw.color.alpha, f.alpha) << f.count;
            }
        }
    }
    // The logo's end hands over to the loading view: music track 0 and the loading thread's share.
    RunTo(*fresh, 300);
    EXPECT_EQ(fresh->splashDuration, 0);
    EXPECT_EQ(fresh->viewStart, fresh->updateCount);
    EXPECT_EQ(fixture.Music().calls, (std::vector<std::string>{"stopall", "play 0 noloop"}));
    EXPECT_TRUE(App().mLoadingThreadRunning);
}

// The logo's page: black to white over the first 20 updates, white until 11 updates before the end D, then back
// to black over the last 10 (the short grey after the figures have gone).
TEST_F(LoadingScreenTest, TheMakersLogoPageFadesInOverTwentyUpdatesAndOutOverTheLastTen) {
    struct Case {
        int duration;
        int count;
        int grey;
    };
    const Case cases[] = {
        {300, 1, 12}, {300, 19, 242}, {300, 20, 255},  {300, 289, 255}, {300, 290, 229}, {300, 299, 0}, {300, 300, 0},
        {200, 1, 12}, {200, 20, 255}, {200, 189, 255}, {200, 190, 229}, {200, 195, 102}, {200, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " updates, update " + std::to_string(c.count));
        App().SetString("Partner1", Lumo::UniString("_wexal," + std::to_string(c.duration)));
        auto screen = Make();
        ASSERT_TRUE(screen->makerLogo);
        // The running screen moves on when the count reaches the duration, so the last update is set directly.
        screen->splashCount = c.count;
        const auto page = this->Frame(*screen, "FillRect");
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(page[0].color.red, c.grey);
        EXPECT_EQ(page[0].color.green, c.grey);
        EXPECT_EQ(page[0].color.blue, c.grey);
        EXPECT_EQ(page[0].color.alpha, 255);
        EXPECT_EQ(page[0].rect.width, 800);
    }
}

TEST_F(LoadingScreenTest, AStillPictureFadesInAndOutOverTwoHundredUpdates) {
    TestUtil::TempDir folder;
    const std::string previous = Lumo::GetCurrentFolder();
    ASSERT_TRUE(Lumo::ChangeFolder(folder.Path()));
    TestUtil::WriteFileBytes(folder / "properties/splash.png",
                             TestUtil::ReadFileBytes(TestUtil::FixturePath("images/picture.png")));
    struct Case {
        const char* value;
        int duration;
        bool loaded;
    };
    const Case cases[] = {
        {"splash.png", 200, true},
        {"splash.png,0", 200, true},
        {"splash.png,-5", 200, true},
        {"splash.png,80", 80, true},
        {"../properties/splash.png", 200, false},
        {"a/splash.png", 200, false},
        {"missing.png", 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        App().SetString("Partner1", Lumo::UniString(c.value));
        auto screen = Make();
        EXPECT_FALSE(screen->makerLogo);
        EXPECT_EQ(screen->splashDuration, c.duration);
        EXPECT_EQ(screen->splashImage != nullptr, c.loaded);
        if (!c.loaded) {
            // A black screen for the splash's length.
            RunTo(*screen, 50);
            EXPECT_EQ(this->Frame(*screen, "DrawImage").size(), 0u);
            const auto fills = this->Frame(*screen, "FillRect");
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_EQ(fills[0].color.alpha, 255);
            continue;
        }
        if (c.duration != 200)
            continue;
        // Opaque from update 20 to update 180; a black veil over the picture before and after.
        const std::pair<int, int> opacity[] = {{1, 12},    {19, 242},  {20, 255}, {100, 255},
                                               {180, 255}, {181, 242}, {199, 12}};
        for (const auto& o : opacity) {
            if (o.first == 100) {
                // While the picture stands still the loading thread gets the processor and nothing is redrawn.
                RunTo(*screen, 30);
                App().mLoadingThreadRunning = false;
                screen->dirty = false;
                RunTo(*screen, 100);
                EXPECT_TRUE(App().mLoadingThreadRunning);
                EXPECT_FALSE(screen->dirty);
            }
            RunTo(*screen, o.first);
            EXPECT_EQ(screen->PartnerOpacity(), o.second) << o.first;
            const auto fills = this->Frame(*screen, "FillRect");
            if (o.second == 255) {
                EXPECT_TRUE(fills.empty()) << o.first;
            } else {
                ASSERT_EQ(fills.size(), 1u) << o.first;
                EXPECT_EQ(fills[0].color.alpha, 255 - o.second);
            }
        }
    }
    Lumo::ChangeFolder(previous);
}

TEST_F(LoadingScreenTest, SplashesFollowEachOtherUntilTheNumberingHasAGap) {
    App().SetString("Partner1", Lumo::UniString("one.png,10"));
    App().SetString("Partner2", Lumo::UniString("_wexal,20"));
    App().SetString("Partner4", Lumo::UniString("four.png,10"));
    auto screen = Make();
    RunTo(*screen, 10);
    EXPECT_TRUE(screen->makerLogo);
    EXPECT_EQ(screen->splashNumber, 2);
    RunTo(*screen, 20);
    EXPECT_EQ(screen->splashDuration, 0);
    EXPECT_EQ(screen->splashNumber, 3);
    EXPECT_EQ(screen->viewStart, 30);
}

TEST_F(LoadingScreenTest, NeitherAKeyNorAClickSkipsASplash) {
    App().SetString("Partner1", Lumo::UniString("_wexal,50"));
    auto screen = Make();
    RunTo(*screen, 5);
    screen->KeyChar(' ');
    screen->MouseDown(10, 10, 1);
    EXPECT_EQ(screen->splashCount, 5);
    EXPECT_TRUE(screen->makerLogo);
    EXPECT_EQ(screen->splashDuration, 50);
}

} // namespace
