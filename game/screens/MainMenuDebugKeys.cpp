// MainMenu: the debug keys of cheat mode (typed characters, control characters included): jumping to a level,
// resetting or completing progress, previews of dialogs, the memory limit, the ribbons, other screens.
#include "app/FacebookLogin.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "base/StringUtils.h"
#include "game/data/GameApp.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameIds.h"
#include "game/screens/CustomerIntroDialog.h"
#include "game/screens/ItemChooseDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/TrophyDialog.h"
#include "widget/EditWidget.h"
#include "widget/SimpleHelpDialog.h"
#include "widget/WidgetManager.h"

#include <fstream>
#include <string>

namespace Mervale {

namespace {

// 1024 × 1024 bytes, the unit the memory-limit dialog shows and accepts.
constexpr int kMebibyte = 1048576;

// Control characters as the keyboard delivers them.
constexpr int kCtrlC = 3;
constexpr int kTab = 9;
constexpr int kCtrlK = 11;
constexpr int kCtrlR = 18;
constexpr int kCtrlT = 20;
constexpr int kCtrlU = 21;

// The system's machine id (the first line of /etc/machine-id); empty when it cannot be read.
Lumo::UniString GetMachineId() {
    // If the file is missing or unreadable, getline leaves the line empty and an empty id is
    // shown.
    std::ifstream in("/etc/machine-id");
    std::string line;
    std::getline(in, line);
    return Lumo::UniString(line.c_str());
}

} // namespace

void MainMenu::DebugKeyChar(int character) {
    MervaleProfile* player = profile.Get();
    // Digits drive the level entry only when a player exists; a digit never falls through to the
    // switch.
    if (character >= '0' && character <= '9') {
        if (player != nullptr)
            EnterLevelDigit(character - '0');
        return;
    }
    switch (character) {
    case kCtrlC:
        // The whole cache folder is deleted recursively before the message box confirms it.
        Lumo::DeleteFilesRecursive(Lumo::GetCacheFolder());
        if (Lumo::gApp != nullptr)
            Lumo::gApp->MsgBox(Lumo::UniString("Cache folder deleted."), Lumo::UniString("Message"), 0);
        break;
    case kTab:
        if (Lumo::gApp != nullptr)
            Lumo::gApp->MsgBox(GetMachineId(), Lumo::UniString("Machine Id"), 0);
        break;
    case kCtrlK:
        if (Lumo::gApp != nullptr)
            Lumo::gApp->Shutdown();
        break;
    case kCtrlR:
    case 'r':
        if (player != nullptr) {
            // Ctrl+R and 'r' both reset progress, differing only in the flag ResetProgress
            // receives; the refresh then recomputes locks and ribbon.
            player->ResetProgress(character == kCtrlR);
            Refresh();
        }
        break;
    case kCtrlT:
        if (player != nullptr)
            player->ResetHintsAndFlags();
        break;
    case kCtrlU:
        if (player != nullptr)
            UnlockEverything();
        break;
    case ',':
    case '.':
    case '/':
        // The override lasts until a new menu is built, because Refresh always prefers a non-zero
        // override.
        sRibbonOverride = character == ',' ? kStoryRibbon : character == '.' ? kExpertRibbon : kTrophyRibbon;
        Refresh();
        MarkDirty();
        break;
    case 'C':
        if (player == nullptr)
            break;
        // Unlike 'c', 'C' switches the player to the expert campaign before opening the credits.
        player->activeCampaign = 1;
        if (app != nullptr)
            app->GoToCredits(false);
        break;
    case 'c':
        if (app != nullptr)
            app->GoToCredits(false);
        break;
    case 'F':
        Lumo::GetFacebookLoginState().loginCount = 0;
        break;
    case 'P':
    case 'p':
        if (player != nullptr) {
            // 'p' sets the digest flag and 'P' clears it, and either saves the profile at once.
            player->digest = character == 'p';
            player->Save();
        }
        break;
    case 's':
        if (app != nullptr)
            app->GoToStory(0);
        break;
    case 'i':
        PreviewCustomerIntro();
        break;
    case 'l':
        showProgress = !showProgress;
        MarkDirty();
        break;
    case 'm':
        OpenMemoryLimitDialog();
        break;
    case 'o':
        if (player != nullptr)
            PreviewItemChoices();
        break;
    case 't':
        if (player != nullptr)
            PreviewTrophies();
        break;
    default:
        break;
    }
}

// Typing builds a level in three states. State 0 takes a stage digit and jumps to that stage's
// first level. State 1 adds the digit as an offset. State 2 adds tens computed from the current
// offset. Example with stage 3 starting at F: '3' gives F (state 1), '4' gives F+3 (state 2), '5'
// gives offset k 3, so F + 40 + 4 = F+44, and the state returns to 0.
void MainMenu::EnterLevelDigit(int digit) {
    MervaleProfile* player = profile.Get();
    LevelParser* levels = app != nullptr ? app->GetLevelParser() : nullptr;
    showProgress = true;
    MarkDirty();
    if (levels == nullptr)
        return;
    int level;
    if (levelEntryState == 0) {
        // The countdown restarts only on a stage digit, even one naming no stage; Update returns
        // the state to 0 when it reaches zero.
        levelEntryCountdown = 100;
        const int first = levels->GetFirstLevelOfStage(digit);
        if (first == -1)
            return;
        level = first;
        levelEntryState = 1;
    } else {
        // The stage is re-derived from the player's current level, which the previous digit has
        // already set.
        const int first = levels->GetFirstLevelOfStage(levels->GetStageOfLevel(player->GetCurrentLevel()));
        if (levelEntryState == 1) {
            level = first + digit - 1;
            levelEntryState = 2;
        } else {
            const int k = player->GetCurrentLevel() - first;
            level = first + 10 * (k + 1) + digit - 1;
            levelEntryState = 0;
        }
    }
    player->SetCurrentLevel(level);
    player->SetNeedsSave(true);
    Refresh();
}

void MainMenu::UnlockEverything() {
    MervaleProfile* player = profile.Get();
    if (player == nullptr)
        return;
    // Expert then story, each jumping to level 80 with level results cleared. Ending on 0 leaves
    // the story campaign active.
    for (int campaign : {1, 0}) {
        player->activeCampaign = campaign;
        player->SetCurrentLevel(80);
        player->ClearLevelResultFlags();
    }
    player->useTempItemChoices = false;
    // Both notices are marked shown, so ShowWelcome opens no dialog afterwards.
    player->firstNoticeShown = true;
    player->secondNoticeShown = true;
    // Sets each single-bit flag from 1 to 1024, eleven calls in all.
    for (int mask = 1; mask <= 1024; mask <<= 1)
        player->SetFlags(mask);
    gItemChooser.ChooseRandomly(*player, 80);
    Refresh();
    MarkDirty();
}

void MainMenu::PreviewCustomerIntro() {
    auto* dialog = new CustomerIntroDialog(0);
    dialog->listener = this;
    dialog->Move((width - dialog->width) / 2, 80);
    dialog->SlideInFromTop();
    // Without an application the built dialog is deleted instead of being shown.
    if (Lumo::gApp == nullptr) {
        delete dialog;
        return;
    }
    Lumo::gApp->AddDialog(dialog->id, dialog);
    if (manager != nullptr)
        manager->SetFocus(dialog);
}

void MainMenu::PreviewItemChoices() {
    if (Lumo::gApp == nullptr)
        return;
    auto* dialog = new ItemChooseDialog(app);
    dialog->ShowAllEntries();
    dialog->listener = this;
    // The dialog is centred horizontally at y -20, with its height taken from its preferred height
    // at its own width.
    dialog->Resize((width - dialog->width) / 2, -20, dialog->width, dialog->GetPreferredHeight(dialog->width));
    dialog->SlideInFromTop();
    Lumo::gApp->ResetUpdateTimer(false);
    Lumo::gApp->AddDialog(dialog->id, dialog);
    if (manager != nullptr)
        manager->SetFocus(dialog);
}

void MainMenu::PreviewTrophies() {
    TrophyMgr* trophies = app != nullptr ? app->GetTrophyMgr() : nullptr;
    if (Lumo::gApp == nullptr || trophies == nullptr)
        return;
    // Trophies are checked first, so the dialog's queue holds whatever this check newly awarded.
    trophies->CheckTrophies(profile.Get(), -1);
    // The queue of new awards (trophy -1), as the end of a level shows it; the application closes it.
    auto* dialog = new TrophyDialog(0, 100, trophies, -1, -1);
    dialog->Move((width - dialog->width) / 2, (height - dialog->height) / 2);
    Lumo::gApp->AddDialog(dialog->id, dialog);
    if (manager != nullptr)
        manager->SetFocus(dialog);
}

void MainMenu::OpenMemoryLimitDialog() {
    if (Lumo::gApp == nullptr)
        return;
    auto* dialog = new Lumo::SimpleInputDialog(DIALOG_MEMORY_LIMIT, true, Lumo::UniString("Memory Limit"),
                                               Lumo::UniString(), Lumo::UniString(), 2);
    // The field is pre-filled with the current limit in mebibytes, rounded down.
    dialog->edit->SetText(Lumo::Format("%d", Lumo::gApp->mMemoryLimit / kMebibyte), true, true);
    const int dialogHeight = dialog->GetPreferredHeight(500);
    dialog->Resize((width - 500) / 2, 10, 500, dialogHeight);
    dialog->listener = this;
    Lumo::gApp->ShowKeyboard(false, nullptr);
    // Its id routes the answer in OnDialogClick to ApplyMemoryLimit.
    Lumo::gApp->AddDialog(DIALOG_MEMORY_LIMIT, dialog);
}

void MainMenu::ApplyMemoryLimit(int dialogId, int buttonId) {
    if (Lumo::gApp == nullptr)
        return;
    auto* dialog = dynamic_cast<Lumo::SimpleInputDialog*>(Lumo::gApp->GetDialog(dialogId));
    if (buttonId == Lumo::Dialog::kFirstButtonId && dialog != nullptr) {
        // The number at the start of the text; a longer run of digits than an int holds is no number.
        const std::string text = dialog->GetText().ToUtf8();
        size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        // Only leading digits count. At most nine are read, so stoi cannot overflow. Example:
        // "512MB" reads 512, "abc" reads 0.
        const int mebibytes = digits == 0 || digits > 9 ? 0 : std::stoi(text.substr(0, digits));
        // Values from 1 to 2047 are applied; 2047 × 1048576 = 2146435072 still fits an int.
        // Anything else leaves the limit unchanged.
        if (mebibytes >= 1 && mebibytes <= 2047)
            Lumo::gApp->mMemoryLimit = mebibytes * kMebibyte;
    }
    // The dialog is killed on every button, after its text has been read.
    Lumo::gApp->KillDialog(dialogId);
}

} // namespace Mervale
