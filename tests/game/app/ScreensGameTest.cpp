// The hall of fame, the help dialog and the audio output dialog in the game started on its built data: each
// drawn by software as the widget manager draws the screen, against its golden picture; and a hall of fame whose
// pictures are missing from the manifest ending the game with the resource error after the saves.
#include "GameDemoDriver.h"
#include "GameHarness.h"
#include "GoldenPicture.h"
#include "MountedArchive.h"
#include "game/model/ResourceIds.h"
#include "game/screens/AudioConfigDialog.h"
#include "game/screens/FameScreen.h"
#include "game/screens/HelpDialog.h"
#include "resources/ResourceManager.h"
#include "widget/TouchScrollHelper.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::GameDataFolder;
using GameTest::GameRun;

namespace {

std::string AlertTexts(GameRun& run) {
    std::string texts;
    for (const auto& box : run.Platform().mMessageBoxes)
        texts += "[" + box.title + "] " + box.text + "\n";
    return texts;
}

// The screen drawn by software, compared with its golden picture.
void ExpectScreenGolden(MyApp& app, const std::string& name) {
    const std::vector<uint32_t> pixels = GameTest::DrawScreenBySoftware(app);
    TestUtil::ExpectGoldenPicture(pixels.data(), app.mWidth, app.mHeight, "screens/" + name + ".png");
}

class ScreensGameTest : public ::testing::Test {
protected:
    bool StartToMenu() {
        if (!run.Start())
            return false;
        return run.RunUntil("the main menu", [&] { return run.App().mMainMenu != nullptr; });
    }
    // A few loop steps: the switch, the builder and the first updates.
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            run.Step();
    }

    GameRun run;
};

TEST_F(ScreensGameTest, EachHallOfFameTabAsDrawn) {
    REQUIRE_DATA_SET();
    FameScreen::Kept() = FameScreen::Remembered();
    ASSERT_TRUE(StartToMenu()) << AlertTexts(run);
    MyApp& app = run.App();
    app.GoToFame();
    Steps(2);
    auto* fame = dynamic_cast<FameScreen*>(app.mFameScreen);
    ASSERT_NE(fame, nullptr);
    EXPECT_NE(IMAGE_FAME_BACKGROUND, nullptr) << "the group is loaded and bound";
    const char* names[4] = {"fame-trophies", "fame-story", "fame-challenge", "fame-relax"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(names[tab]);
        fame->OnPress(tab);
        // The sign's words rest while it is drawn.
        for (FlickerTimer& timer : fame->motion.signTimers)
            timer.flickerOn = false;
        ExpectScreenGolden(app, names[tab]);
    }
    EXPECT_TRUE(run.Platform().mMessageBoxes.empty()) << AlertTexts(run);
    run.Finish();
}

TEST_F(ScreensGameTest, HelpPicturePagesAndATextPageAsDrawn) {
    REQUIRE_DATA_SET();
    ASSERT_TRUE(StartToMenu()) << AlertTexts(run);
    MyApp& app = run.App();
    app.OpenHelpDialog();
    auto* help = dynamic_cast<HelpDialog*>(app.GetDialog(HelpDialog::kDialogId));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->x, 100);
    EXPECT_EQ(help->y, 20);
    ExpectScreenGolden(app, "help-page1");
    // Before the first page comes the last.
    help->OnClick(HelpDialog::kPreviousPageId);
    ASSERT_FALSE(help->textPages);
    ExpectScreenGolden(app, "help-page7");
    const char* page7 = ResourceNameTable[IMAGE_HELP_PAGE7_ID];
    EXPECT_NE(app.mResourceManager->GetImageIfLoaded(page7).GetImage(), nullptr) << "loaded on demand";
    // The text form's power-ups page, at a fixed update count.
    help->textPages = true;
    help->ReadPages();
    help->scroller->SetPage(3);
    help->updateCount = 0;
    ExpectScreenGolden(app, "help-text-page4");

    app.OnDialogClick(HelpDialog::kDialogId, 1000);
    EXPECT_EQ(app.GetDialog(HelpDialog::kDialogId), nullptr);
    EXPECT_EQ(app.mResourceManager->GetImageIfLoaded(page7).GetImage(), nullptr) << "closing releases the pictures";
    EXPECT_EQ(IMAGE_HELP_PAGE7, nullptr);

    app.OpenAudioConfigDialog();
    ASSERT_NE(app.GetDialog(AudioConfigDialog::kDialogId), nullptr);
    ExpectScreenGolden(app, "audio-output");
    run.Finish();
}

TEST(ScreensDataTest, AHallOfFameWithoutItsPicturesEndsWithTheResourceErrorAfterTheSaves) {
    REQUIRE_DATA_SET();
    GameRun damaged(GameDataFolder::kLooseOnly);
    {
        const std::string file = "properties/resources.xml";
        std::string text;
        for (unsigned char c : TestUtil::ReadFileBytes(damaged.Data().Path(file)))
            text += char(c);
        const std::string line = "<Image id=\"FAME_BACKGROUND\" path=\"fame_background\"/>";
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos);
        text.erase(at, line.size());
        damaged.Data().Write(file, text);
    }
    damaged.Make();
    ASSERT_TRUE(damaged.Start()) << AlertTexts(damaged);
    ASSERT_TRUE(damaged.RunUntil("the main menu", [&] { return damaged.App().mMainMenu != nullptr; }))
        << AlertTexts(damaged);
    damaged.App().GoToFame();
    damaged.RunUntil("the end of the game", [] { return false; });
    EXPECT_EQ(damaged.mExitCode, 1) << AlertTexts(damaged);
    EXPECT_NE(AlertTexts(damaged).find("Image resource not found: IMAGE_FAME_BACKGROUND"), std::string::npos)
        << AlertTexts(damaged);
    const std::vector<std::string> calls = damaged.Platform().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "AfterSave"), calls.end()) << "the saves ran first";
}

TEST(ScreensDataTest, AHelpPictureThatCannotBeLoadedLeavesItsPageEmpty) {
    REQUIRE_DATA_SET();
    GameRun run(GameDataFolder::kLooseOnly);
    run.Data().Remove("images/help/help_page2.png");
    run.Make();
    ASSERT_TRUE(run.Start()) << AlertTexts(run);
    ASSERT_TRUE(run.RunUntil("the main menu", [&] { return run.App().mMainMenu != nullptr; })) << AlertTexts(run);
    MyApp& app = run.App();
    app.OpenHelpDialog();
    auto* help = dynamic_cast<HelpDialog*>(app.GetDialog(HelpDialog::kDialogId));
    ASSERT_NE(help, nullptr);
    help->OnClick(HelpDialog::kNextPageId);
    ASSERT_EQ(help->CurrentPage(), 1);
    // No picture and no frame: the page area is the dialog's own background.
    ExpectScreenGolden(app, "help-page2-missing");
    for (int i = 0; i < 5; ++i)
        run.Step();
    EXPECT_EQ(run.mExitCode, -1) << "the game goes on";
    EXPECT_NE(app.GetDialog(HelpDialog::kDialogId), nullptr);
    run.Finish();
}

} // namespace
