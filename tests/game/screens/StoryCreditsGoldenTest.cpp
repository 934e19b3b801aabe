// The story and credits screens as the player sees them, drawn by software on the built data and compared with
// committed pictures: a picture page with a caption and a bubble, the robot's page, the ending scene, and both
// forms of the credits.
#include "game/screens/CreditsScreen.h"
#include "game/screens/StoryScreen.h"

#include "GoldenPicture.h"
#include "ScreenRun.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace Mervale;
using GameTest::ScreenRunTest;

namespace {

class StoryCreditsGoldenTest : public ScreenRunTest {
protected:
    // The whole screen drawn now, as the window would show it.
    void ExpectScreen(const std::string& name) {
        Lumo::MemoryImage picture(&App());
        picture.Create(800, 600);
        std::fill(picture.GetBits(), picture.GetBits() + 800 * 600, 0xFF000000u);
        picture.BitsChanged();
        Lumo::Graphics g(&picture);
        App().mWidgetManager->DrawWidgetsTo(&g);
        TestUtil::ExpectGoldenPicture(picture.GetBits(), 800, 600, name);
    }
    StoryDialog* OpenPage(int chapter, int page) {
        App().GoToStory(chapter);
        Steps(1);
        auto* dialog = dynamic_cast<StoryDialog*>(App().GetDialog(StoryDialog::kDialogId));
        EXPECT_NE(dialog, nullptr);
        for (int i = 0; dialog != nullptr && dialog->IsSliding() && i < 200; ++i)
            Steps(1);
        if (dialog != nullptr && page != 0)
            dialog->ShowPage(chapter, page);
        return dialog;
    }
};

TEST_F(StoryCreditsGoldenTest, StoryPages) {
    StoryDialog* dialog = OpenPage(0, 1);
    ASSERT_NE(dialog, nullptr);
    ExpectScreen("screens/story-picture-page.png");

    // The robot has arrived and speaks; its glow flickers only with the focus, so it is drawn without it here.
    dialog = OpenPage(3, 3);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 40; ++i)
        dialog->Update();
    App().mHasFocus = false;
    ExpectScreen("screens/story-robot-page.png");
    App().mHasFocus = true;

    // The last page of the ending: all three aliens talk; mouths and the star field at a fixed state.
    dialog = OpenPage(8, 10);
    ASSERT_NE(dialog, nullptr);
    dialog->mouthCel = 1;
    dialog->scroll = 30;
    ExpectScreen("screens/story-scene-page.png");
}

TEST_F(StoryCreditsGoldenTest, BothFormsOfTheCredits) {
    App().GoToCredits(true);
    auto* credits = dynamic_cast<CreditsScreen*>(App().mCreditsScreen);
    ASSERT_NE(credits, nullptr);
    credits->scroll = -300;
    ExpectScreen("screens/credits-options.png");

    App().GoToCredits(false);
    credits = dynamic_cast<CreditsScreen*>(App().mCreditsScreen);
    ASSERT_NE(credits, nullptr);
    credits->scroll = 380;
    ExpectScreen("screens/credits-cast.png");
}

} // namespace
