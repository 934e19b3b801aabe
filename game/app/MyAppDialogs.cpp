// MyApp: the size and place of message dialogs, the options, help and audio dialogs, closing dialogs by id, and
// the results of the options dialog and the quit-to-menu confirmation.
#include "game/app/MyApp.h"

#include "game/app/MySimpleOptionsDialog.h"
#include "game/app/TransitionScreen.h"
#include "game/board/Board.h"
#include "game/model/GameAnalytics.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/screens/AudioConfigDialog.h"
#include "game/screens/CustomerIntroDialog.h"
#include "game/screens/EndLevelDialog.h"
#include "game/screens/HelpDialog.h"
#include "game/screens/ItemChooseDialog.h"
#include "game/screens/ModeIntroDialog.h"
#include "game/screens/TrophyDialog.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

namespace Mervale {

namespace {} // namespace

// The framework asks for its message dialogs here, and each comes back as a SimpleDialog already
// sized and placed by PlaceMessageDialog.
Lumo::Dialog* MyApp::NewDialog(int id, bool modal, const Lumo::UniString& header, const Lumo::UniString& lines,
                               const Lumo::UniString& footer, int buttonMode) {
    auto* dialog = new Lumo::SimpleDialog(id, modal, header, lines, footer, buttonMode);
    PlaceMessageDialog(dialog);
    return dialog;
}

void MyApp::PlaceMessageDialog(Lumo::Dialog* dialog) {
    // The width is widened to at least 500, and the height is the dialog's preferred height at
    // that width.
    const int width = std::max(dialog->width, 500);
    const int height = dialog->GetPreferredHeight(width);
    // On the 800×600 screen, a height of 300 gives top 100, a height of 500 is centred at (600 -
    // 500) / 2 = 50, and a height of 700 gives top 607 - 700 = -93, which puts the bottom at 607.
    int top;
    if (height <= 400)
        top = 100;
    else if (height <= 607)
        top = (mHeight - height) / 2;
    else
        top = 607 - height; // the bottom at 607, the top above the screen
    dialog->Resize((mWidth - width) / 2, top, width, height);
}

int MyApp::OptionsDialogTop(int height) const {
    // On the 800×600 screen, a 400-high dialog stands at 20 because 420 ≤ 600, while a 590-high
    // dialog is centred at 5.
    return height + 20 <= mHeight ? 20 : (mHeight - height) / 2;
}

void MyApp::OpenOptionsDialog(bool slideIn) {
    // The second argument tells the dialog whether a board screen is currently shown.
    auto* dialog = new MySimpleOptionsDialog(DIALOG_OPTIONS, mBoard != nullptr);
    dialog->Resize(mWidth / 2 - dialog->width / 2, OptionsDialogTop(dialog->height), dialog->width, dialog->height);
    if (slideIn)
        dialog->SlideInFromTop();
    AddDialog(DIALOG_OPTIONS, dialog);
}

void MyApp::OpenHelpDialog() {
    auto* dialog = new HelpDialog();
    // In the large-screen layout the help dialog stands at -10, slightly above the screen's top
    // edge.
    dialog->Resize(mWidth / 2 - dialog->width / 2, IsLargeScreenLayout() ? -10 : 20, dialog->width, dialog->height);
    AddDialog(dialog->id, dialog);
    mWidgetManager->SetFocus(dialog);
    LogAnalyticsEvent("", "Options", "Help", "", 0);
}

void MyApp::OpenAudioConfigDialog() {
    auto* dialog = new AudioConfigDialog();
    dialog->Resize(mWidth / 2 - dialog->width / 2, 20, dialog->width, dialog->height);
    AddDialog(dialog->id, dialog);
    mWidgetManager->SetFocus(dialog);
}

void MyApp::OpenEndLevelDialog(const LevelResults& results, bool won, LevelEndHost* host) {
    EndLevelDialog::Open(results, won, host);
}

Lumo::SimpleDialog* MyApp::NewEndLevelDialog(Board* board, bool won) {
    // With no board there are no level results to build, so callers must handle a null dialog.
    if (board == nullptr)
        return nullptr;
    auto* dialog = new EndLevelDialog(board->MakeLevelResults(), won, &board->endHost);
    dialog->Resize(dialog->x, 40, dialog->width, dialog->height);
    return dialog;
}

Lumo::SimpleDialog* MyApp::NewTrophyDialog(int campaign, int titleMoney, TrophyMgr* trophies) {
    return new TrophyDialog(campaign, titleMoney, trophies, -1, -1);
}

bool MyApp::ConfirmQuitGame() {
    if (GetGameString(STR_QUIT_LEVEL_TITLE).IsEmpty())
        return false;
    Lumo::Dialog* dialog = DoDialog(DIALOG_QUIT_LEVEL, true, GetGameString(STR_QUIT_LEVEL_TITLE),
                                    GetGameString(STR_QUIT_LEVEL_QUESTION), Lumo::UniString(), 2);
    if (dialog->firstButton != nullptr)
        dialog->firstButton->label = GetGameString(STR_OPTIONS_MAIN_MENU);
    // The confirmation slides in only when DoDialog returned a SimpleDialog.
    if (auto* simple = dynamic_cast<Lumo::SimpleDialog*>(dialog))
        simple->SlideInFromTop();
    return true;
}

void MyApp::CloseDialog(int id) {
    CloseDialogById(id);
}

bool MyApp::CloseDialogById(int id) {
    Lumo::Dialog* dialog = GetDialog(id);
    if (dialog == nullptr)
        return false;
    // While a transition runs, the dialog is handed to the transition screen for later removal,
    // and the call still reports success.
    if (mTransition != nullptr) {
        mTransition->DeferDialogRemoval(dialog);
        return true;
    }
    return KillDialog(dialog);
}

void MyApp::OnDialogClick(int dialogId, int buttonId) {
    if (dialogId == DIALOG_QUIT_LEVEL) {
        // QuitToMainMenu may start a transition, so both dialogs are closed through CloseDialog
        // afterwards, letting that transition defer their removal.
        if (buttonId == Lumo::Dialog::kFirstButtonId) {
            QuitToMainMenu();
            CloseDialog(DIALOG_OPTIONS);
            CloseDialog(DIALOG_QUIT_LEVEL);
        } else {
            // Any other button on the confirmation closes only the confirmation and leaves the
            // options dialog open.
            KillDialog(DIALOG_QUIT_LEVEL);
        }
    } else if (dialogId == DIALOG_OPTIONS) {
        // Every click on the options dialog first drops the board's pending challenge save.
        if (Board* board = GetBoard())
            DeletePendingChallengeSave(board);
        if (buttonId == MySimpleOptionsDialog::kHelpButtonId) {
            OpenHelpDialog();
        } else if (buttonId == MySimpleOptionsDialog::kMainMenuButtonId) {
            // When the confirmation title string is empty, nothing asks the player, so the quit
            // happens at once.
            if (!ConfirmQuitGame()) {
                QuitToMainMenu();
                CloseDialog(DIALOG_OPTIONS);
            }
        } else {
            // Any other button closes the options dialog, and if a board is shown, the suspend
            // hook and the board's OnAppSuspend run first.
            if (Board* board = GetBoard()) {
                SuspendHook();
                board->OnAppSuspend();
            }
            KillDialog(DIALOG_OPTIONS);
        }
    } else {
        // Every other dialog closes on any of its buttons.
        KillDialog(dialogId);
    }
    // Once the trophies dialog is gone, focus returns to the main menu if the menu is shown.
    if (dialogId == DIALOG_TROPHIES && mMainMenu != nullptr)
        mWidgetManager->SetFocus(mMainMenu);
}

Lumo::SimpleDialog* MyApp::NewCustomerIntroDialog(int customerType) {
    return new CustomerIntroDialog(customerType);
}

Lumo::SimpleDialog* MyApp::NewModeIntroDialog(LevelRecord* record, int slot) {
    return new ModeIntroDialog(record, slot);
}

Lumo::SimpleDialog* MyApp::NewItemChooseDialog(bool history) {
    auto* dialog = new ItemChooseDialog(this);
    if (history)
        dialog->ShowHistory();
    // A dialog with nothing to offer is deleted, so the caller gets either a dialog with choices
    // or null.
    if (!dialog->HasChoices()) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

} // namespace Mervale
