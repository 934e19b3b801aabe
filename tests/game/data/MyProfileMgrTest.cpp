// The game's player manager: its players are the game's profiles, the name dialog's suggested first name and
// width limit, the player list that the application supplies, and a new player's id beside players files the game
// met.
#include "game/data/MyProfileMgr.h"

#include "../GameTestSupport.h"
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "base/FileUtils.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/EditWidget.h"
#include "widget/ProfileDialogs.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>

using namespace Mervale;

namespace {

class MyProfileMgrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetGameStringDefine("mac");
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    }
    void SetUp() override {
        app.mPlatform->Init();
        env.AppDataFolder("Wexal", "Mervale");
        Lumo::SetProfileDirectory("users");
        app.mWidgetManager->width = 800;
        app.mWidgetManager->height = 600;
        Lumo::InstallDefaultDialogSkin();
        Lumo::CurrentDialogSkin()->SetControlFont(new TestSupport::FixedWidthFont(10, 15, 20), true);
        // The label font: 20 pixels a character, so eleven fit in 230 and the twelfth does not.
        FONT_LABEL = &labelFont;
        manager = new MyProfileMgr(&app);
    }
    void TearDown() override {
        while (!app.mDialogList.empty())
            app.KillDialog(app.mDialogList.back());
        app.FlushDeletedWidgets();
        manager = nullptr;
        FONT_LABEL = nullptr;
        SetGameApp(nullptr);
        Lumo::ReleaseDialogSkin();
    }

    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock{1000, 1781440000};
    TestSupport::NamedApp app;
    TestSupport::FixedWidthFont labelFont{20};
    Lumo::RefCountPtr<MyProfileMgr> manager;
};

// A player list of the application's own kind.
class GamePlayerList : public Lumo::ProfileUserDialog {
public:
    using ProfileUserDialog::ProfileUserDialog;
};

class ListMakingApp : public GameApp {
public:
    Lumo::ProfileUserDialog* CreateProfileUserDialog(Lumo::ProfileMgr* forManager) override {
        asked = forManager;
        return new GamePlayerList(forManager);
    }
    Lumo::ProfileMgr* asked = nullptr;
};

} // namespace

TEST_F(MyProfileMgrTest, PlayersAreTheGamesProfilesAndTheListHasNoDataOfItsOwn) {
    EXPECT_EQ(manager->GetDataVersion(), 1);
    Lumo::Profile* player = manager->AddProfile(Lumo::UniString("Ann"), true);
    ASSERT_NE(dynamic_cast<MervaleProfile*>(player), nullptr);
    Lumo::RefCountPtr<MyProfileMgr> reread(new MyProfileMgr(&app));
    ASSERT_TRUE(reread->LoadUserList());
    ASSERT_EQ(reread->GetProfileCount(), 1);
    EXPECT_NE(dynamic_cast<MervaleProfile*>(reread->FindProfile(Lumo::UniString("Ann"), true)), nullptr);
}

TEST_F(MyProfileMgrTest, OnlyTheFirstPlayerEverIsOfferedTheSuggestedName) {
    const std::string suggested = GetGameString(87).ToUtf8();
    ASSERT_FALSE(suggested.empty());
    struct Case {
        const char* what;
        bool existingPlayer;
        bool rename;
        const char* text;
    };
    const Case cases[] = {
        {"first start, new player", false, false, suggested.c_str()},
        {"a second player", true, false, ""},
        {"rename of the only player", true, true, ""},
        {"rename with no player", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lumo::RefCountPtr<MyProfileMgr> players(new MyProfileMgr(&app));
        if (c.existingPlayer)
            players->AddProfile(Lumo::UniString("Ann"), true);
        Lumo::ProfileNameDialog* dialog = players->CreateNameDialog(c.rename);
        EXPECT_EQ(dialog->height, 260);
        EXPECT_EQ(dialog->header.ToUtf8(), c.rename ? "Rename Player" : "New Player");
        Lumo::EditWidget& field = *dialog->nameField;
        EXPECT_EQ(field.text.ToUtf8(), c.text);
        if (*c.text) {
            // All of it selected: typing replaces it.
            EXPECT_EQ(field.hilite, 0);
            EXPECT_EQ(field.cursor, field.text.Length());
            field.KeyChar('Z');
            EXPECT_EQ(field.text.ToUtf8(), "Z");
        }
        delete dialog;
    }

    // Shown by the manager on the first start, the suggestion stays (the manager only fills an empty field).
    Lumo::ProfileNameDialog* shown = manager->ShowNameDialog(false, Lumo::UniString(), nullptr);
    EXPECT_EQ(shown->nameField->text.ToUtf8(), suggested);
    EXPECT_EQ(shown->height, 260);
    // A rename shows the player's own name.
    manager->AddProfile(Lumo::UniString("Ann"), true);
    manager->ShowRenameDialog(Lumo::UniString("Ann"), nullptr);
    auto* rename = dynamic_cast<Lumo::ProfileNameDialog*>(app.GetDialog(Lumo::ProfileMgr::kRenameDialogId));
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->nameField->text.ToUtf8(), "Ann");
}

TEST_F(MyProfileMgrTest, ANameNeverGrowsWiderThanTheLimitInTheLabelFont) {
    Lumo::ProfileNameDialog* dialog = manager->CreateNameDialog(true);
    Lumo::EditWidget& field = *dialog->nameField;
    for (int i = 0; i < 12; ++i)
        field.KeyChar('W');
    EXPECT_EQ(field.text.ToUtf8(), std::string(11, 'W')) << "the twelfth would be 240 pixels wide";
    EXPECT_EQ(labelFont.StringWidth(field.text), 220);
    // Characters the label font cannot draw are taken all the same.
    EXPECT_TRUE(field.insertUndrawable);
    delete dialog;

    // Without a label font there is no width limit but the field's own.
    FONT_LABEL = nullptr;
    Lumo::ProfileNameDialog* unlimited = manager->CreateNameDialog(true);
    for (int i = 0; i < 12; ++i)
        unlimited->nameField->KeyChar('W');
    EXPECT_EQ(unlimited->nameField->text.Length(), 12);
    delete unlimited;
}

TEST_F(MyProfileMgrTest, ThePlayerListIsTheApplicationsWhenItMakesOne) {
    manager->AddProfile(Lumo::UniString("Ann"), true);
    Lumo::ProfileUserDialog* framework = manager->ShowUserDialog(nullptr);
    EXPECT_EQ(typeid(*framework), typeid(Lumo::ProfileUserDialog)) << "no application";
    manager->CloseDialog(Lumo::ProfileMgr::kUserDialogId);
    app.FlushDeletedWidgets();

    ListMakingApp game;
    SetGameApp(&game);
    Lumo::ProfileUserDialog* list = manager->ShowUserDialog(nullptr);
    EXPECT_NE(dynamic_cast<GamePlayerList*>(list), nullptr);
    EXPECT_EQ(game.asked, manager.Get());
    EXPECT_EQ(list->GetSelectedText().ToUtf8(), "Ann");
    manager->CloseDialog(Lumo::ProfileMgr::kUserDialogId);
    app.FlushDeletedWidgets();

    // An application that leaves it to the framework.
    GameApp plain;
    SetGameApp(&plain);
    std::unique_ptr<Lumo::ProfileUserDialog> own(manager->CreateUserDialog());
    const Lumo::ProfileUserDialog& made = *own;
    EXPECT_EQ(typeid(made), typeid(Lumo::ProfileUserDialog));
}

// Two folders the game met, each with a players file of the older, unsigned format: one whose last id lies below
// Anna's, with her progress in user1.dat, and one whose last id is at the top of the range. The start chooses a
// player as the game's does, a new player is made through the name dialog, and nobody's progress is touched.
TEST_F(MyProfileMgrTest, ANewPlayerTakesNeitherAListedPlayersIdNorHisFile) {
    struct Case {
        const char* list;
        bool annasProgress;
        const char* startsWith;
        int32_t newId;
    };
    const Case cases[] = {
        {"users-lastid-below-listed.dat", true, "Anna", 2},
        // The default player is made.
        {"users-lastid-at-top.dat", false, "Player", 2},
    };
    const std::string users = env.AppDataFolder("Wexal", "Mervale") + "users/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        TestUtil::WriteFileBytes(users + "users.dat",
                                 TestUtil::ReadFileBytes(TestUtil::FixturePath(std::string("profiles/") + c.list)));
        // Anna's file as the game wrote it: her progress, signed with this build's key.
        const std::vector<unsigned char> annasFile = TestUtil::WithDataSignature(
            TestUtil::ReadFileBytes(TestUtil::FixturePath("profiles/user-anna-v22-body.dat")));
        if (c.annasProgress)
            TestUtil::WriteFileBytes(users + "user1.dat", annasFile);

        Lumo::RefCountPtr<MyProfileMgr> players(new MyProfileMgr(&app));
        ASSERT_TRUE(players->LoadAndSelect(GetGameString(STR_DEFAULT_PLAYER_NAME)));
        ASSERT_NE(players->GetCurrentProfile(), nullptr);
        EXPECT_EQ(players->GetCurrentProfile()->name.ToUtf8(), c.startsWith);
        EXPECT_EQ(players->GetCurrentProfile()->id, 1);
        EXPECT_EQ(static_cast<MervaleProfile*>(players->GetCurrentProfile())->HasStoryProgress(), c.annasProgress);
        std::vector<std::string> files;
        Lumo::ListFolder(users, files, false);
        EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                [](const std::string& name) { return name.find(".unreadable-") != std::string::npos; }),
                  c.annasProgress ? 0 : 1)
            << "only the list at the top is kept aside";

        Lumo::ProfileNameDialog* dialog = players->ShowNameDialog(false, Lumo::UniString(), nullptr);
        dialog->nameField->SetText(Lumo::UniString("Bert"), true, false);
        players->OnDialogDone(Lumo::ProfileMgr::kNewNameDialogId, Lumo::Dialog::kFirstButtonId);
        ASSERT_NE(players->GetCurrentProfile(), nullptr);
        EXPECT_EQ(players->GetCurrentProfile()->name.ToUtf8(), "Bert");
        EXPECT_EQ(players->GetCurrentProfile()->id, c.newId);
        players->Save();
        if (c.annasProgress) {
            EXPECT_EQ(TestUtil::ReadFileBytes(users + "user1.dat"), annasFile) << "Anna's progress is kept";
        }

        Lumo::RefCountPtr<MyProfileMgr> reread(new MyProfileMgr(&app));
        ASSERT_TRUE(reread->LoadUserList());
        ASSERT_EQ(reread->GetProfileCount(), 2);
        EXPECT_EQ(reread->profiles[0]->id, 1);
        EXPECT_EQ(reread->profiles[1]->id, c.newId);
        EXPECT_EQ(reread->profiles[1]->name.ToUtf8(), "Bert");
        files.clear();
        Lumo::ListFolder(users, files, false);
        for (const std::string& name : files)
            ASSERT_EQ(std::remove((users + name).c_str()), 0);
    }
}
