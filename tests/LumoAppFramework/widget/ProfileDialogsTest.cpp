// The player dialogs driven through the profile manager: names cleaned, conflicts refused with their message,
// the list's buttons, deleting players down to none, the focus given back at the end, and the debug key that
// adds and removes test players.
#include "widget/ProfileDialogs.h"
#include "FixedWidthFont.h"
#include "ProfileTestSupport.h"
#include "widget/DialogSkin.h"
#include "widget/EditWidget.h"
#include "widget/ListWidget.h"
#include "widget/ProfileMgr.h"
#include "widget/WidgetManager.h"

using namespace Lumo;
using namespace ProfileTesting;

namespace {

class ProfileDialogsTest : public ProfileFilesTest {
protected:
    // The 800 x 600 manager has app focus and the default skin with a fixed-width control font. A
    // focusable Screen holds the focus before any dialog opens, so the tests can check that the
    // focus is given back to it. The manager builds its players with the test factory.
    void SetUp() override {
        ProfileFilesTest::SetUp();
        app.mWidgetManager->width = 800;
        app.mWidgetManager->height = 600;
        app.mWidgetManager->appHasFocus = true;
        InstallDefaultDialogSkin();
        CurrentDialogSkin()->SetControlFont(new TestSupport::FixedWidthFont(10, 15, 20), true);
        screen.Resize(0, 0, 800, 600);
        app.mWidgetManager->AddWidget(&screen);
        app.mWidgetManager->SetFocus(&screen);
        manager = new ProfileMgr(&app, CreateTestProfile);
    }
    void TearDown() override {
        // Dialogs are killed from the back of the list, and deleted widgets are flushed before the
        // screen is removed and the skin released.
        while (!app.mDialogList.empty())
            app.KillDialog(app.mDialogList.back());
        app.FlushDeletedWidgets();
        app.mWidgetManager->RemoveWidget(&screen);
        manager = nullptr;
        ReleaseDialogSkin();
    }
    // Types a name into the open name dialog and presses its Ok.
    void EnterName(int dialogId, const char* name) {
        // The cast yields null when the dialog with this id is not a name dialog. Because this
        // helper returns void, the gtest ASSERT only ends the helper, not the calling test.
        auto* dialog = dynamic_cast<ProfileNameDialog*>(app.GetDialog(dialogId));
        ASSERT_NE(dialog, nullptr);
        dialog->nameField->SetText(UniString(name), true, false);
        // Button id 1000 is Ok; elsewhere in these tests 1001 is Cancel.
        dialog->OnClick(1000);
    }
    Dialog* Message() { return app.GetDialog(ProfileMgr::kMessageDialogId); }
    // The player list dialog has id 0, and a dialog of any other kind under that id reads as null.
    ProfileUserDialog* List() { return dynamic_cast<ProfileUserDialog*>(app.GetDialog(0)); }

    struct Screen : Widget {
        bool WantsFocus() override { return true; }
    } screen;
    RefCountPtr<ProfileMgr> manager;
};

} // namespace

TEST_F(ProfileDialogsTest, NamesAreTrimmedAndSpacesCollapsed) {
    ProfileNameDialog dialog(false, nullptr);
    struct Case {
        const char* typed;
        const char* name;
    };
    // GetName trims both ends and collapses each run of spaces to one, so a name of only spaces
    // becomes empty.
    for (const Case& c :
         {Case{"  Anna   Lee ", "Anna Lee"}, Case{"   ", ""}, Case{"Bo", "Bo"}, Case{" a  b  c", "a b c"}}) {
        dialog.nameField->SetText(UniString(c.typed), true, false);
        EXPECT_EQ(dialog.GetName(), UniString(c.name)) << c.typed;
    }
    EXPECT_EQ(dialog.header, UniString("New Player"));
    EXPECT_EQ(dialog.lines, UniString("Please enter your name."));
    // Names are limited to 12 characters. The header depends only on the rename flag given to the
    // constructor.
    EXPECT_EQ(dialog.nameField->maxChars, 12);
    ProfileNameDialog rename(true, nullptr);
    EXPECT_EQ(rename.header, UniString("Rename Player"));
}

TEST_F(ProfileDialogsTest, NewPlayerWithAConflictingNameIsRefusedWithTheMessage) {
    manager->LoadAndSelect(UniString("Anna"));
    ProfileNameDialog* dialog = manager->ShowNameDialog(false, UniString(), nullptr);
    // The name dialog is centred across the 800-pixel width and placed at a fixed y of 100.
    EXPECT_EQ(dialog->x, (800 - dialog->width) / 2);
    EXPECT_EQ(dialog->y, 100);
    // "  ANNA " names the current player once trimmed and compared without regard to case, so it
    // is refused and the player count stays 1.
    EnterName(1, "  ANNA ");
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->header, UniString("Name Conflict"));
    EXPECT_EQ(Message()->lines, UniString("The name you entered is already being used."));
    // Over the name dialog: centred on it, 40 pixels lower.
    EXPECT_EQ(Message()->y, dialog->y + 40);
    EXPECT_EQ(Message()->x, dialog->x + (dialog->width - Message()->width) / 2);
    EXPECT_EQ(app.GetDialog(1), dialog) << "the name dialog stays open";
    EXPECT_EQ(manager->GetProfileCount(), 1);

    Message()->OnClick(1000);
    EXPECT_EQ(Message(), nullptr);
    // Closing the message with Ok gives the focus back to the name dialog's field, not to the
    // screen.
    EXPECT_EQ(app.mWidgetManager->focusWidget, dialog->nameField) << "the focus goes back to the name field";

    // An empty name is refused with a different message.
    EnterName(1, "");
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->header, UniString("Enter Name"));
    Message()->OnClick(1000);

    // An accepted name closes dialog 1, makes the new player current and returns the focus to the
    // screen that held it before any dialog opened.
    EnterName(1, "Bert");
    EXPECT_EQ(app.GetDialog(1), nullptr);
    ASSERT_NE(manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(manager->GetCurrentProfile()->name, UniString("Bert"));
    EXPECT_EQ(app.mWidgetManager->focusWidget, &screen) << "the focus returns to where it was before";
}

TEST_F(ProfileDialogsTest, PlayerListIsSortedAndChoosesThePlayer) {
    manager->LoadAndSelect(UniString("b"));
    manager->AddProfile(UniString("A"), true);
    manager->AddProfile(UniString("c"), true);
    ProfileUserDialog* list = manager->ShowUserDialog(nullptr);
    // The list dialog opens sorted, with the current player "b" selected, and takes the focus.
    // IsSliding is true right after it is shown.
    ASSERT_EQ(List(), list);
    ASSERT_EQ(list->list->GetLineCount(), 3);
    EXPECT_EQ(list->list->GetLine(0), UniString("A"));
    EXPECT_EQ(list->list->GetLine(1), UniString("b"));
    EXPECT_EQ(list->list->GetLine(2), UniString("c"));
    EXPECT_EQ(list->GetSelectedText(), UniString("b")) << "the current player is selected";
    EXPECT_EQ(app.mWidgetManager->focusWidget, list);
    EXPECT_TRUE(list->IsSliding());

    list->SelectIndex(2);
    list->OnClick(1000);
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(manager->GetCurrentProfile()->name, UniString("c"));
    EXPECT_EQ(app.mWidgetManager->focusWidget, &screen);
}

TEST_F(ProfileDialogsTest, RenameKeepsTheListSortedAndAllowsAnotherCase) {
    manager->LoadAndSelect(UniString("Anna"));
    manager->AddProfile(UniString("Bert"), true);
    ProfileUserDialog* list = manager->ShowUserDialog(nullptr);
    // SelectText finds "Bert" from "bert", so the selection ignores letter case. The rename dialog
    // opens as dialog 2 with the old name filled in.
    list->SelectText(UniString("bert"));
    list->OnClick(ProfileUserDialog::kRenameButtonId);
    auto* rename = dynamic_cast<ProfileNameDialog*>(app.GetDialog(2));
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->nameField->text, UniString("Bert"));
    EnterName(2, "anna");
    ASSERT_NE(Message(), nullptr) << "another player's name in other letters";
    Message()->OnClick(1000);
    // "BERT" is the same player in other letters, so it is accepted. The list shows the new
    // spelling selected, and the manager is marked changed.
    EnterName(2, "BERT");
    EXPECT_EQ(app.GetDialog(2), nullptr);
    EXPECT_NE(manager->FindProfile(UniString("BERT"), false), nullptr);
    EXPECT_EQ(list->GetSelectedText(), UniString("BERT"));
    EXPECT_TRUE(manager->changed);
}

TEST_F(ProfileDialogsTest, DeletingPlayersDownToNoneOpensTheNewPlayerDialog) {
    manager->LoadAndSelect(UniString("Anna"));
    // Anna's file is saved first, so that the deletion below can be seen removing user1.dat.
    manager->GetCurrentProfile()->Save();
    manager->AddProfile(UniString("Bert"), true);
    manager->AddProfile(UniString("Cleo"), true);
    ProfileUserDialog* list = manager->ShowUserDialog(nullptr);

    // Deleting the current player makes the neighbouring line's player current.
    list->SelectText(UniString("Anna"));
    list->OnClick(ProfileUserDialog::kDeleteButtonId);
    Dialog* confirm = app.GetDialog(ProfileMgr::kDeleteDialogId);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->header, UniString("Delete Player?"));
    EXPECT_EQ(confirm->lines, UniString("Are you sure that you want to delete Anna?"));
    EXPECT_EQ(confirm->firstButton->label, UniString("Delete"));
    // 1001 is Cancel in the confirmation. Neither the manager nor the list loses a player.
    confirm->OnClick(1001);
    EXPECT_EQ(manager->GetProfileCount(), 3) << "cancel deletes nothing";
    EXPECT_EQ(list->list->GetLineCount(), 3);

    list->OnClick(ProfileUserDialog::kDeleteButtonId);
    // Ok deletes the player's file. The neighbouring player Bert becomes current and is selected
    // in the list.
    app.GetDialog(ProfileMgr::kDeleteDialogId)->OnClick(1000);
    EXPECT_FALSE(PathExists(InUsers("user1.dat")));
    EXPECT_EQ(manager->GetCurrentProfile()->name, UniString("Bert"));
    EXPECT_EQ(list->GetSelectedText(), UniString("Bert"));

    // The last line: its previous neighbour is selected; then the only player.
    list->SelectText(UniString("Cleo"));
    list->OnClick(ProfileUserDialog::kDeleteButtonId);
    app.GetDialog(ProfileMgr::kDeleteDialogId)->OnClick(1000);
    EXPECT_EQ(list->GetSelectedText(), UniString("Bert"));
    list->OnClick(ProfileUserDialog::kDeleteButtonId);
    // Deleting the only player leaves no current player and opens the new-name dialog under its
    // own fixed id.
    app.GetDialog(ProfileMgr::kDeleteDialogId)->OnClick(1000);
    EXPECT_EQ(manager->GetProfileCount(), 0);
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    ASSERT_NE(app.GetDialog(ProfileMgr::kNewNameDialogId), nullptr) << "a first player cannot be refused";

    // Cancel without a player: the message, and the dialog stays.
    app.GetDialog(ProfileMgr::kNewNameDialogId)->OnClick(1001);
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->header, UniString("Enter Name"));
    EXPECT_NE(app.GetDialog(ProfileMgr::kNewNameDialogId), nullptr);
    Message()->OnClick(1000);

    // Dora gets id 4 although ids 1 to 3 are now free, because ids are never handed out twice.
    EnterName(ProfileMgr::kNewNameDialogId, "Dora");
    EXPECT_EQ(manager->GetCurrentProfile()->name, UniString("Dora"));
    EXPECT_EQ(manager->GetCurrentProfile()->id, 4);
    EXPECT_EQ(List(), nullptr) << "the new player closes the list too";
    EXPECT_TRUE(app.mDialogList.empty());
    EXPECT_EQ(app.mWidgetManager->focusWidget, &screen);
}

TEST_F(ProfileDialogsTest, CtrlPInThePlayerListAddsAndRemovesTheDebugPlayersWhenDebugKeysAreOn) {
    manager->LoadAndSelect(UniString("Anna"));
    ProfileUserDialog* list = manager->ShowUserDialog(nullptr);
    // Key 80 is P. With ctrl down but debug keys off, nothing changes and the same list stays
    // open.
    app.mCtrlDown = true;
    list->KeyDown(80);
    EXPECT_EQ(manager->GetProfileCount(), 1) << "the debug keys are off";
    EXPECT_EQ(List(), list);

    app.mDebugKeysEnabled = true;
    app.mCtrlDown = false;
    list->KeyDown(80);
    EXPECT_EQ(manager->GetProfileCount(), 1) << "P alone is no command";
    app.mCtrlDown = true;
    list->KeyDown(80);
    EXPECT_EQ(manager->GetProfileCount(), 21);
    ProfileUserDialog* fresh = List();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, list) << "a fresh list replaces the old one";
    ASSERT_EQ(fresh->list->GetLineCount(), 21);
    EXPECT_EQ(fresh->list->GetLine(1), UniString("DebugProfile00"));
    EXPECT_EQ(fresh->list->GetLine(20), UniString("DebugProfile19"));
    EXPECT_EQ(fresh->GetSelectedText(), UniString("Anna")) << "the current player stays selected";
    EXPECT_EQ(app.mWidgetManager->focusWidget, fresh);
    EXPECT_EQ(app.mDialogList.size(), 1u);

    fresh->KeyDown(80);
    EXPECT_EQ(manager->GetProfileCount(), 21) << "names that exist are skipped";

    // Shift removes every player whose name starts with the debug name, in any letter case.
    ASSERT_NE(manager->AddProfile(UniString("debugprofile-mine"), true), nullptr);
    ASSERT_NE(manager->AddProfile(UniString("My DebugProfile"), true), nullptr);
    // Shift+Ctrl+P removes the 20 debug players and "debugprofile-mine", leaving Anna and "My
    // DebugProfile", which does not start with the name. The rebuilt list shows both, and Anna
    // stays current.
    app.mShiftDown = true;
    List()->KeyDown(80);
    EXPECT_EQ(manager->GetProfileCount(), 2);
    EXPECT_EQ(manager->FindProfile(UniString("debugprofile-mine"), false), nullptr);
    EXPECT_NE(manager->FindProfile(UniString("My DebugProfile"), false), nullptr);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->list->GetLineCount(), 2);
    ASSERT_NE(manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(manager->GetCurrentProfile()->name, UniString("Anna"));
    // The app's key flags are reset so that no modifier or debug key stays on past this test.
    app.mCtrlDown = app.mShiftDown = app.mDebugKeysEnabled = false;
}
