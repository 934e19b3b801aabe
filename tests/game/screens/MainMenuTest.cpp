// The main menu on the game's built data (the localised captions, as shipped): locks, unlock notices and ribbons
// from the player's progress, the button rows, the ways out of the menu, the player-less menu, the sign's
// flicker, the debug keys, the tell-a-friend mail and the social button.
#include "MenuRun.h"

#include "game/data/LevelParser.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "widget/EditWidget.h"
#include "widget/ProfileMgr.h"
#include "widget/SimpleHelpDialog.h"
#include "widget/WidgetManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace Mervale;
using GameTest::ScreenRun;

namespace GameTest {
// Whether one of the analytics records mentions the text.
inline bool Contains(const std::vector<std::string>& records, const std::string& text) {
    // Matches the text anywhere inside a record; an empty list gives false.
    for (const std::string& r : records)
        if (r.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace GameTest

namespace {

// Expected texts come from the loaded strings by id, so the tests follow the shipped wording
// rather than fixed English.
std::string StringOf(int id) {
    return GetGameString(id).ToUtf8();
}

// The character Ctrl+U produces: U is the 21st letter.
constexpr int kCtrlU = 21;

} // namespace

TEST(MainMenuTest, LocksNoticesAndRibbonsFollowTheStoryProgress) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    // Per case: the highest level reached, whether the expert campaign is complete, which notices
    // the player has already seen, and the locks, ribbon and dialog 16 text expected.
    struct Case {
        const char* name;
        int highest;
        bool expertDone;
        bool modesNoticeShown;
        bool expertNoticeShown;
        bool modesLocked;
        bool expertLocked;
        Lumo::Image* ribbon;
        std::string notice;
    };
    // Modes open at level 10 and the expert campaign at 80; a player reaching 80 with neither
    // notice seen gets both texts in one notice, the second after a blank line, while one who saw
    // the first gets 272 and 283 instead.
    const Case cases[] = {
        {"level 9", 9, false, false, false, true, true, nullptr, ""},
        {"level 10", 10, false, false, false, false, true, nullptr, StringOf(273) + "|" + StringOf(281)},
        {"level 10, notice seen", 10, false, true, false, false, true, nullptr, ""},
        {"story done at once", 80, false, false, false, false, false, IMAGE_GREEN_RIBBON_NOTEXT,
         StringOf(273) + "|" + StringOf(281) + "\n\n" + StringOf(282)},
        {"story done later", 80, false, true, false, false, false, IMAGE_GREEN_RIBBON_NOTEXT,
         StringOf(272) + "|" + StringOf(283)},
        {"story done, both seen", 80, false, true, true, false, false, IMAGE_GREEN_RIBBON_NOTEXT, ""},
        {"expert done", 80, true, true, true, false, false, IMAGE_RED_RIBBON_NOTEXT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.SetStory(c.highest);
        // Campaign 1 is the one the expert button plays; completing it turns the green ribbon red.
        run.Player()->campaigns[1].completed = c.expertDone;
        run.Player()->firstNoticeShown = c.modesNoticeShown;
        run.Player()->secondNoticeShown = c.expertNoticeShown;
        // Each case builds a fresh menu, which takes the progress just set.
        run.NewMenu();
        MainMenu* menu = run.Menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->modesLocked, c.modesLocked);
        EXPECT_EQ(menu->expertLocked, c.expertLocked);
        EXPECT_EQ(menu->RibbonPicture(), c.ribbon);
        EXPECT_EQ(run.DialogText(16), c.notice);
        // Each notice once per player.
        run.NewMenu();
        EXPECT_EQ(run.DialogText(16), "");
    }
    // Every trophy earned hangs the blue ribbon, whatever the campaigns.
    run.SetStory(3);
    // Granted at story level 3, far below the green ribbon's level, so the blue one needs nothing
    // from the campaigns.
    run.App().GetTrophyMgr()->GrantAll(run.Player());
    run.NewMenu();
    EXPECT_EQ(run.Menu()->RibbonPicture(), IMAGE_BLUE_RIBBON_NOTEXT);
    run.run.Finish();
}

TEST(MainMenuTest, LocalisedRowsAndThePlayerNameAreaOpenThePlayerList) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MainMenu* menu = run.Menu();
    // Rows are 49 pixels apart from 245 to 539; tell-a-friend and options share the 490 row, and
    // only options is shown here.
    const std::pair<Lumo::ButtonWidget*, int> rows[] = {
        {menu->playButton, 245}, {menu->challengeButton, 294},   {menu->relaxButton, 343},   {menu->expertButton, 392},
        {menu->fameButton, 441}, {menu->tellAFriendButton, 490}, {menu->optionsButton, 490}, {menu->quitButton, 539},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.first->y, row.second) << row.first->id;
        // Centred on the 800-wide screen.
        EXPECT_EQ(row.first->x, 400 - row.first->width / 2) << row.first->id;
    }
    EXPECT_FALSE(menu->tellAFriendButton->visible);
    EXPECT_FALSE(menu->socialButton->visible);
    ASSERT_TRUE(menu->changePlayerButton->visible);
    EXPECT_EQ(menu->changePlayerButton->y, 214);

    // A click on the player's name, 30 pixels above the change-player button, opens the player list.
    Lumo::WidgetManager* manager = run.App().mWidgetManager;
    // Mid-button horizontally and 30 pixels above it, on the name line; the move comes before the
    // press and release.
    const int px = menu->changePlayerButton->x + menu->changePlayerButton->width / 2;
    const int py = menu->changePlayerButton->y - 30;
    manager->MouseMove(px, py);
    manager->MouseDown(px, py, 1);
    manager->MouseUp(px, py, 1);
    // Dialog 0 is the player list the click opens.
    EXPECT_NE(run.App().GetDialog(0), nullptr);
    run.run.Finish();
}

TEST(MainMenuTest, ButtonsLeadToTheirScreensAndDialogs) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    struct Case {
        const char* name;
        int highest;
        int button;
        // What must exist afterwards.
        std::function<bool()> check;
    };
    // Locked modes answer with notice dialog 12: Challenge and Relax share texts 275 and 279, the
    // expert campaign uses 280. Levels 9 and 79 sit one below the unlock levels.
    const Case cases[] = {
        {"Play: the map", 5, MainMenu::kPlay, [&] { return app.mMapScreen != nullptr; }},
        {"Challenge locked: notice", 9, MainMenu::kChallenge,
         [&] { return run.DialogText(12) == StringOf(275) + "|" + StringOf(279); }},
        {"Relax locked: notice", 9, MainMenu::kRelax,
         [&] { return run.DialogText(12) == StringOf(275) + "|" + StringOf(279); }},
        {"Challenge open", 10, MainMenu::kChallenge, [&] { return run.Mode() != nullptr && run.Mode()->challenge; }},
        {"Relax open", 10, MainMenu::kRelax, [&] { return run.Mode() != nullptr && !run.Mode()->challenge; }},
        {"Expert locked: notice", 79, MainMenu::kExpert,
         [&] { return run.DialogText(12) == StringOf(275) + "|" + StringOf(280); }},
        {"Expert open: the expert map", 80, MainMenu::kExpert,
         [&] { return app.mMapScreen != nullptr && run.Player()->activeCampaign == 1; }},
        {"Hall of fame", 5, MainMenu::kFame, [&] { return app.mFameScreen != nullptr; }},
        {"Options", 5, MainMenu::kOptions, [&] { return app.GetDialog(5) != nullptr; }},
        {"Quit: the question", 5, MainMenu::kQuit,
         [&] { return run.DialogText(4) == StringOf(277) + "|" + StringOf(278); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.SetStory(c.highest);
        // Both notices are marked seen so no unlock notice opens on the new menu beside the dialog
        // a click opens.
        run.Player()->firstNoticeShown = true;
        run.Player()->secondNoticeShown = true;
        run.NewMenu();
        // OnClick is called with the button id directly, without a mouse event.
        run.Menu()->OnClick(c.button);
        EXPECT_TRUE(c.check());
    }
    // The quit question's buttons carry strings 276 and 1; its first ends the game in order.
    Lumo::Dialog* quit = app.GetDialog(4);
    // The last case, Quit, left this question open.
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->firstButton->label.ToUtf8(), StringOf(276));
    EXPECT_EQ(quit->secondButton->label.ToUtf8(), StringOf(1));
    // 1001, the second button, only closes the question; 1000, the first, then sets mShutdown and
    // records an MMQuit analytics event.
    quit->ButtonClick(1001);
    EXPECT_EQ(app.GetDialog(4), nullptr);
    EXPECT_FALSE(app.mShutdown);
    run.Menu()->OnClick(MainMenu::kQuit);
    app.GetDialog(4)->ButtonClick(1000);
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(GameTest::Contains(run.run.Platform().analytics, "MMQuit"));
    run.run.Finish();
    EXPECT_EQ(run.run.mExitCode, -1) << "no fatal end";
}

TEST(MainMenuTest, CtrlPlayInCheatModeStartsTheCurrentLevelAtOnce) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    run.SetStory(12);
    run.NewMenu();
    // Ctrl stays held for both clicks; only the second, with cheat mode on, skips the map and
    // opens the board.
    app.mCtrlDown = true;
    run.Menu()->OnClick(MainMenu::kPlay);
    EXPECT_NE(app.mMapScreen, nullptr) << "Ctrl alone, without cheat mode, is a plain click";
    app.SetCheatMode(true);
    run.NewMenu();
    run.Menu()->OnClick(MainMenu::kPlay);
    EXPECT_NE(app.mBoard, nullptr);
    EXPECT_EQ(app.mMapScreen, nullptr);
    app.mCtrlDown = false;
    run.run.Finish();
}

TEST(MainMenuTest, AnotherPlayerChosenIsShownAtTheNextUpdate) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    run.SetStory(80);
    run.Player()->firstNoticeShown = true;
    run.Player()->secondNoticeShown = true;
    run.NewMenu();
    MainMenu* menu = run.Menu();
    ASSERT_FALSE(menu->modesLocked);
    // A fresh second player with no progress, made current while the menu is open.
    Lumo::Profile* second = app.mProfileMgr->AddProfile(Lumo::UniString("Second"), true);
    ASSERT_NE(second, nullptr);
    app.mProfileMgr->SetCurrentProfile(second);
    // One update is enough for the menu to take the new current profile and recompute from its
    // progress: nothing is unlocked and no ribbon hangs.
    run.Updates(1);
    EXPECT_EQ(menu->profile.Get(), app.GetCurrentProfile());
    EXPECT_TRUE(menu->modesLocked);
    EXPECT_TRUE(menu->expertLocked);
    EXPECT_EQ(menu->RibbonPicture(), nullptr);
    run.run.Finish();
}

TEST(MainMenuTest, WithoutAPlayerEverythingIsLockedAndPlayDoesNothing) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    run.SetStory(80);
    // The profile manager is left with no current player before the menu is built.
    app.mProfileMgr->currentProfile = nullptr;
    run.NewMenu();
    MainMenu* menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->changePlayerButton->visible);
    EXPECT_FALSE(menu->nameLineShown);
    EXPECT_TRUE(menu->modesLocked);
    EXPECT_TRUE(menu->expertLocked);
    EXPECT_EQ(menu->RibbonPicture(), nullptr);
    EXPECT_GT(app.GetDialogCount(), 0) << "the new-player dialog";
    // The new-player dialog is closed first, so the counts below start at 0.
    run.CloseDialogs();
    // With no player neither Play nor Expert leaves the menu or opens a dialog.
    for (int button : {MainMenu::kPlay, MainMenu::kExpert}) {
        menu->OnClick(button);
        EXPECT_EQ(app.mMainMenu, menu);
        EXPECT_EQ(app.GetDialogCount(), 0);
    }
    run.run.Finish();
}

TEST(MainMenuTest, TheSignFlickersOnlyWhileNoDialogIsOpen) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    run.SetStory(9);
    run.NewMenu();
    MainMenu* menu = run.Menu();
    // Each word stays lit 300 to 1099 updates, then flickers.
    bool flickered = false;
    // 1200 updates cover the longest lit span of 1099, so one of the two words flickers within the
    // loop.
    for (int i = 0; i < 1200 && !flickered; ++i) {
        run.Updates(1);
        flickered = menu->signTimers[0].flickerOn || menu->signTimers[1].flickerOn;
    }
    EXPECT_TRUE(flickered);
    run.Updates(60);
    // At story level 9 Challenge is locked, so the click opens notice dialog 12, which stays open
    // for the rest of the test.
    menu->OnClick(MainMenu::kChallenge);
    ASSERT_NE(run.App().GetDialog(12), nullptr);
    // The countdowns as the dialog opens: while it is open they must not move, not only stay dark.
    const int countdowns[2] = {menu->signTimers[0].countdown, menu->signTimers[1].countdown};
    for (int i = 0; i < 1200; ++i) {
        run.Updates(1);
        ASSERT_FALSE(menu->signTimers[0].flickerOn || menu->signTimers[1].flickerOn) << i;
    }
    EXPECT_EQ(menu->signTimers[0].countdown, countdowns[0]);
    EXPECT_EQ(menu->signTimers[1].countdown, countdowns[1]);
    run.run.Finish();
}

TEST(MainMenuTest, DebugKeysEnterLevelsUnlockAndHangRibbons) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    run.SetStory(0);
    run.NewMenu();
    MainMenu* menu = run.Menu();
    LevelParser* levels = app.GetLevelParser();
    // Without cheat mode typed characters do nothing.
    menu->KeyChar('2');
    EXPECT_FALSE(menu->showProgress);
    app.SetCheatMode(true);

    struct Entry {
        const char* keys;
        int level;
        const char* progress;
    };
    // Keys give the stage and then the level, both counted from 1: "23" is stage 2's first level
    // plus 2, "110" is stage 1's tenth level, index 9, and a lone "1" already moves to stage 1's
    // first level.
    const Entry entries[] = {
        {"23", levels->GetFirstLevelOfStage(2) + 2, "Level 2-3"},
        {"110", 9, "Level 1-10"},
        {"1", 0, "Level 1-1"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.keys);
        for (const char* k = e.keys; *k != 0; ++k)
            menu->KeyChar(*k);
        EXPECT_EQ(run.Player()->GetCurrentLevel(), e.level);
        EXPECT_TRUE(menu->showProgress);
        EXPECT_EQ(menu->progressText.ToUtf8(), e.progress);
        // A second later a digit starts a new entry.
        run.Updates(100);
        // After the second the entry state is back at 0, so the next digit is read as a stage.
        EXPECT_EQ(menu->levelEntryState, 0);
    }
    // Typed after the second has passed, the second digit is a stage of its own.
    menu->KeyChar('2');
    run.Updates(100);
    menu->KeyChar('3');
    // Stage 3's first level, not the third level of stage 2.
    EXPECT_EQ(run.Player()->GetCurrentLevel(), levels->GetFirstLevelOfStage(3));

    // Ctrl+U: no padlock, the red ribbon, and no notice on the next menu.
    menu->KeyChar(kCtrlU);
    EXPECT_FALSE(menu->modesLocked);
    EXPECT_FALSE(menu->expertLocked);
    EXPECT_EQ(menu->RibbonPicture(), IMAGE_RED_RIBBON_NOTEXT);
    run.NewMenu();
    menu = run.Menu();
    EXPECT_EQ(app.GetDialog(16), nullptr);
    // '/' shows the blue ribbon until a new menu is built.
    menu->KeyChar('/');
    // The blue ribbon is not kept: the next menu shows red again from the player's progress.
    EXPECT_EQ(menu->RibbonPicture(), IMAGE_BLUE_RIBBON_NOTEXT);
    run.NewMenu();
    EXPECT_EQ(run.Menu()->RibbonPicture(), IMAGE_RED_RIBBON_NOTEXT);
    run.run.Finish();
}

TEST(MainMenuTest, DebugKeysOpenScreensPreviewsAndResets) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    app.SetCheatMode(true);
    struct Case {
        int key;
        std::function<bool()> check;
    };
    // Every key starts from story level 30 with both notices seen and a fresh menu. 'c' and 'C'
    // open the credits for campaign 0 and 1; 'r' sends the player back to level 0 but keeps the
    // highest level and the first notice flag, while 18, Ctrl+R, clears both.
    const Case cases[] = {
        {'c', [&] { return app.mCreditsScreen != nullptr && run.Player()->activeCampaign == 0; }},
        {'C', [&] { return app.mCreditsScreen != nullptr && run.Player()->activeCampaign == 1; }},
        {'s', [&] { return app.mStoryScreen != nullptr; }},
        {'r',
         [&] {
             const CampaignProgress& story = run.Player()->campaigns[0];
             return story.currentLevel == 0 && story.highestLevel == 30 && run.Player()->firstNoticeShown;
         }},
        {18, [&] { return run.Player()->campaigns[0].highestLevel == 0 && !run.Player()->firstNoticeShown; }},
        {'l', [&] { return run.Menu()->showProgress; }},
        {'i',
         [&] {
             // The preview is centred across the 800-wide screen and takes the keyboard focus.
             Lumo::Dialog* intro = app.GetDialog(14);
             return intro != nullptr && intro->x == (800 - intro->width) / 2 &&
                    app.mWidgetManager->focusWidget == intro;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        run.SetStory(30);
        run.Player()->firstNoticeShown = true;
        run.Player()->secondNoticeShown = true;
        run.NewMenu();
        run.Menu()->KeyChar(c.key);
        EXPECT_TRUE(c.check());
    }
    // The preview's button closes it and gives the menu the focus back.
    app.GetDialog(14)->ButtonClick(1000);
    EXPECT_EQ(app.GetDialog(14), nullptr);
    EXPECT_EQ(app.mWidgetManager->focusWidget, run.Menu());
    run.run.Finish();
}

TEST(MainMenuTest, ALanguageReloadRebuildsTheButtonsAndKeepsTheState) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    run.SetStory(10);
    run.Player()->firstNoticeShown = true;
    run.NewMenu();
    MainMenu* menu = run.Menu();
    app.SetCheatMode(true);
    // 'l' turns the progress line on, so the test can see it survive the reload.
    menu->KeyChar('l');
    Lumo::ButtonWidget* play = menu->playButton;
    // The two updates that follow let the menu rebuild for the reloaded language.
    EXPECT_TRUE(app.DebugKeyDown(112));
    run.Updates(2);
    ASSERT_EQ(run.Menu(), menu);
    // The menu object stays, while its play button is a new one at the same row.
    EXPECT_NE(menu->playButton, play);
    EXPECT_EQ(menu->playButton->y, 245);
    EXPECT_EQ(menu->quitButton->y, 539);
    EXPECT_FALSE(menu->modesLocked);
    EXPECT_TRUE(menu->expertLocked);
    EXPECT_TRUE(menu->showProgress);
    EXPECT_FALSE(menu->tellAFriendButton->visible);
    run.run.Finish();
}

TEST(MainMenuTest, TheMemoryLimitDialogTakesOneToTwoThousandFortySevenMebibytes) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    app.SetCheatMode(true);
    struct Case {
        const char* typed;
        int button;
        int limitMiB;
    };
    // Only whole numbers from 1 to 2047 confirmed with 1000 change the limit; 0, 2048, a word, a
    // thirty-digit number and a cancel with 1001 leave 1024, and "300abc" counts as 300 from its
    // leading digits. 2047 * 1048576 = 2146435072 is still below 2^31.
    const Case cases[] = {
        {"1", 1000, 1},    {"2047", 1000, 2047}, {"0", 1000, 1024},     {"2048", 1000, 1024},
        {"x", 1000, 1024}, {"512", 1001, 1024},  {"300abc", 1000, 300}, {"123456789012345678901234567890", 1000, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // 1024 * 1048576 bytes, which the dialog shows as "1024" in MiB.
        app.mMemoryLimit = 1024 * 1048576;
        run.Menu()->KeyChar('m');
        auto* dialog = dynamic_cast<Lumo::SimpleInputDialog*>(app.GetDialog(24));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetText().ToUtf8(), "1024");
        EXPECT_EQ(dialog->width, 500);
        dialog->edit->SetText(Lumo::UniString(c.typed), true, false);
        dialog->ButtonClick(c.button);
        EXPECT_EQ(app.mMemoryLimit, c.limitMiB * 1048576);
        // Either button closes the dialog.
        EXPECT_EQ(app.GetDialog(24), nullptr);
    }
    run.run.Finish();
}

TEST(MainMenuTest, TellAFriendMailAndTheHiddenSocialButton) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    struct Case {
        const char* text;
        const char* body;
    };
    // $(name) in any letter case becomes Mervale, unknown tokens and $(device) vanish, $(link) and
    // $(/link) enclose an anchor with an empty href, and the whole is wrapped in html and body
    // tags.
    const Case cases[] = {
        {"Play $(name) now", "<html><body>Play Mervale now</body></html>"},
        {"Plain words", "<html><body>Plain words</body></html>"},
        {"a $(unknown)b $(NAME)", "<html><body>a b Mervale</body></html>"},
        {"$(link)here$(/link)$(device)", "<html><body><a href=\"\">here</a></body></html>"},
    };
    const std::string original = StringOf(1158);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Replaces the text of string 1158 for this case; the empty list afterwards brings the
        // shipped strings back.
        GameTest::LoadStringsWith({{original, c.text}});
        EXPECT_EQ(MainMenu::BuildTellAFriendBody().ToUtf8(), c.body);
    }
    GameTest::LoadStringsWith({});
    // The edition has no social-network features: whatever the log-in events, the button stays hidden.
    MainMenu* menu = run.Menu();
    Lumo::AppEventData data{};
    // Event 7 comes twice, so a repeat after other events is checked too.
    for (int event : {7, 8, 11, 7}) {
        menu->AppMessage(event, data);
        EXPECT_FALSE(menu->socialButton->visible) << event;
    }
    run.run.Finish();
}
