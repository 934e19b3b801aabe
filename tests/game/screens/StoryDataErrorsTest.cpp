// The story on damaged data: without the ending scene's pictures the game ends with the resource manager's
// message after its saves; without a page's picture the page is laid out without it.
#include "game/screens/StoryScreen.h"

#include "FixedWidthFont.h"
#include "GameHarness.h"
#include "RecordingImage.h"
#include "TestUtil.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "widget/ProfileMgr.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::GameDataFolder;
using GameTest::GameRun;

namespace {

void DropText(GameDataFolder& data, const std::string& file, const std::string& part) {
    std::string text;
    for (char c : TestUtil::ReadFileBytes(data.Path(file)))
        text += c;
    const size_t at = text.find(part);
    ASSERT_NE(at, std::string::npos) << part;
    text.erase(at, part.size());
    data.Write(file, text);
}

// The game on the damaged data, at its main menu with a player.
bool StartToMenu(GameRun& run) {
    if (!run.Start())
        return false;
    if (!run.RunUntil("the main menu", [&] { return run.App().mMainMenu != nullptr; }))
        return false;
    Lumo::ProfileMgr* players = run.App().mProfileMgr;
    if (run.App().GetCurrentProfile() == nullptr)
        players->SetCurrentProfile(players->AddProfile(Lumo::UniString("Pip"), false));
    return run.App().GetCurrentProfile() != nullptr;
}

TEST(StoryDataErrorsTest, WithoutTheEndingScenesPicturesTheGameSavesAndEndsWithStatusOne) {
    GameRun run(GameDataFolder::kLooseOnly);
    for (const char* name : {"background", "saucerwindow", "space"}) {
        std::string id = name;
        std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(c - 'a' + 'A'); });
        DropText(run.Data(), "properties/resources.xml",
                 "<Image id=\"STORYEND_" + id + "\" path=\"storyend_" + name + "\"/>");
    }
    run.Make();
    ASSERT_TRUE(StartToMenu(run));
    // The game ends once the update that found the fault is over, after its saves.
    run.App().GoToStory(8);
    run.RunUntil("the end of the game", [] { return false; });
    EXPECT_EQ(run.mExitCode, 1);
    bool told = false;
    for (const auto& box : run.Platform().mMessageBoxes)
        told = told || box.text.find("Image resource not found: IMAGE_STORYEND_BACKGROUND") != std::string::npos;
    EXPECT_TRUE(told);
    const std::vector<std::string> calls = run.Platform().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "AfterSave"), calls.end());
}

TEST(StoryDataErrorsTest, APageWithoutItsPictureIsLaidOutWithoutIt) {
    GameRun run(GameDataFolder::kLooseOnly);
    DropText(run.Data(), "properties/resources.xml", "<Image id=\"STORY_BLUEPRINTS\" path=\"story_blueprints\"/>");
    run.Make();
    ASSERT_TRUE(StartToMenu(run));
    run.App().GoToStory(0);
    run.Step();
    auto* dialog = dynamic_cast<StoryDialog*>(run.App().GetDialog(StoryDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->picture, nullptr);
    ASSERT_EQ(dialog->captions.size(), 1u);

    TestSupport::RecordingImage screen(800, 600);
    TestSupport::FixedWidthFont font(8);
    Lumo::Font* kept = FONT_MEDIUM;
    FONT_MEDIUM = &font;
    Lumo::Graphics g(&screen);
    dialog->Draw(&g);
    FONT_MEDIUM = kept;
    // The page's left edge is 60; its caption starts 10 further in and wraps within 460 + 10 of it.
    const std::string caption = GetGameString(954).ToStdString();
    std::vector<int> lefts;
    for (const TestSupport::FontDraw& d : font.mDraws) {
        if (!d.text.empty() && caption.find(d.text) != std::string::npos)
            lefts.push_back(d.x);
    }
    ASSERT_FALSE(lefts.empty());
    EXPECT_EQ(lefts.back(), 70);
    // And the next page has its picture again.
    dialog->ShowPage(0, 1);
    EXPECT_NE(dialog->picture, nullptr);
}

} // namespace
