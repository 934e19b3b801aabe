// Board: the debug keys of cheat mode: jumps through levels and tutorials, forced results, money and power-ups,
// and debug drawing.
#include "app/LumoAppBase.h"
#include "app/MemoryPurge.h"
#include "base/StringUtils.h"
#include "game/board/Board.h"
#include "game/data/GameApp.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/FloatingText.h"
#include "game/model/GameIds.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "widget/ListWidget.h"
#include "widget/Listbox.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

#include <cctype>
#include <cstdint>

namespace Mervale {

namespace {

// The debug level list.
constexpr int kLevelListWidth = 500;
// The list is 500 by 400 pixels. ShowLevelList centres it across the board with (width - 500) / 2
// and places its top at y 100.
constexpr int kLevelListHeight = 400;

// Ctrl+letter arrives as the control character.
constexpr int Ctrl(char letter) {
    // Turns an upper-case letter into the control code the key sends, for example Ctrl('B') = 'B'
    // - 'A' + 1 = 2. It is constexpr so that it can serve as a case label in DebugKeyChar.
    return letter - 'A' + 1;
}

} // namespace

// Returns true when the key was handled. Control codes and upper-case 'U' are matched first on the
// raw character. Everything else is lower-cased and matched again, so Shift+U forces the 'U'
// result while a plain 'u' forces the 'u' result.
bool Board::DebugKeyChar(int character) {
    // Shift counts as up when there is no application.
    const bool shift = Lumo::gApp != nullptr && Lumo::gApp->mShiftDown;
    switch (character) {
    // Flips a profile option and marks the profile for saving, then lets the belt run its suspend
    // handling.
    case Ctrl('B'):
        if (profile != nullptr) {
            profile->optionCheckbox8 = !profile->optionCheckbox8;
            profile->SetNeedsSave(true);
        }
        if (belt)
            belt->OnAppSuspend();
        return true;
    case Ctrl('C'):
        ShowCustomerIntro(0);
        return true;
    case Ctrl('P'):
        // Ctrl+P passes code 16. ForceResult treats it like any key other than 'U' and 'u', so it
        // gives the five-stars-per-customer win.
        ForceResult(Ctrl('P'));
        return true;
    case Ctrl('Q'):
        // Restarts the level on the last debug tutorial.
        RequestedTutorial = LastDebugTutorial;
        StartLevel();
        return true;
    case Ctrl('R'):
        if (profile != nullptr)
            gItemChooser.ChooseRandomly(*profile, profile->selectedLevel);
        CloseAllDialogs();
        StartLevel();
        return true;
    case Ctrl('S'):
        // Skips the running tutorial: the counter is cleared and the tutorial ends.
        if (IsTutorialActive()) {
            ClearCustomerSlots();
            ClearBeltAndRobot();
            CloseAllDialogs();
            tutorial->Finish();
        }
        return true;
    case Ctrl('V'):
        ToggleDebugOption("OnlyMoveWhenValid", OnlyMoveWhenValid);
        return true;
    case Ctrl('W'):
        // Shift+Ctrl+W restarts the level, while plain Ctrl+W only redraws the cached backdrop.
        if (shift)
            StartLevel();
        else
            RenderBackdrop();
        return true;
    case 'U':
        ForceResult('U');
        return true;
    default:
        break;
    }

    // tolower leaves digits and punctuation unchanged.
    const int key = std::tolower(character);
    if (key >= '0' && key <= '9') {
        const int digit = key - '0';
        if (IsTutorialActive()) {
            // During a tutorial a digit jumps to that tutorial, with 0 meaning tutorial 10. For
            // example '3' restarts on tutorial 3.
            RequestedTutorial = digit == 0 ? 10 : digit;
            StartLevel();
            return true;
        }
        // Outside tutorials, keys 1 to 4 add power-up kinds 0 to 3 with the value 3000. The digits
        // 0 and 5 to 9 are left unhandled.
        if (digit >= 1 && digit <= 4) {
            if (belt)
                belt->AddPowerUp(digit - 1, 3000);
            return true;
        }
        return false;
    }
    switch (key) {
    case 'u':
        ForceResult('u');
        return true;
    case '+':
    case '-':
        AddMoney(key == '+' ? 500 : -500);
        // Sets the shown money straight to the new total, so the HUD does not lag behind the
        // change.
        displayedMoney = GetMoney();
        return true;
    case ',':
        // The HUD shows roundCount + 1, so these keys move the displayed round by one.
        --roundCount;
        return true;
    case '.':
        ++roundCount;
        return true;
    case '`':
        Lumo::PurgeMemory(1000000);
        return true;
    case 'c':
        RefreshAfterReload();
        return true;
    case 'd':
        DebugDrawStations = !DebugDrawStations;
        return true;
    case 'h':
        ApplyPowerUp(POWERUP_ALLHAPPY, nullptr);
        return true;
    case 'l':
        CloseAllDialogs();
        ShowLevelList();
        return true;
    case 'm':
        if (tipMeter)
            tipMeter->ToggleFull();
        return true;
    case 'o':
        ShowItemChooseDialog(true);
        return true;
    case 'r':
        CloseAllDialogs();
        StartLevel();
        return true;
    case 's':
        ApplyPowerUp(POWERUP_SPEED, nullptr);
        return true;
    case 't':
        ApplyPowerUp(POWERUP_COOKIE, nullptr);
        return true;
    default:
        return false;
    }
}

// Story levels first get made-up totals from the goal g and customer count n. The level then ends
// in every mode.
void Board::ForceResult(int key) {
    if (levelRecord.Mode == MODE_STORY) {
        // Whole-number arithmetic, so that 2.3 n and 0.4 g are the exact figures rounded down.
        const int64_t g = earningGoal;
        const int64_t n = customersTotal;
        // With g = 1000 and n = 10: base 333, tips 400, power-ups 100, so money 833 stays below
        // the goal, and stars come to 23.
        if (key == 'U') {
            baseEarnings = static_cast<int>(g / 3);
            tipsTotal = static_cast<int>(g * 4 / 10);
            powerUpMoney = static_cast<int>(g / 10);
            starsTotal = static_cast<int>(n * 23 / 10);
            money = displayedMoney = baseEarnings + tipsTotal + powerUpMoney;
        } else if (money < earningGoal) {
            baseEarnings = earningGoal;
            tipsTotal = static_cast<int>(g * 4 / 10);
            powerUpMoney = 120;
            starsTotal = static_cast<int>(n * (key == 'u' ? 4 : 5));
            money = displayedMoney = baseEarnings + tipsTotal + powerUpMoney;
        }
    }
    CloseAllDialogs();
    ClearCustomerSlots();
    FinishLevel();
}

// Shows a white "label: On/Off" text with a dark shadow at (400, 100). With dy at 0 it stays in
// place for its duration of 100.
void Board::ToggleDebugOption(const char* label, bool& flag) {
    flag = !flag;
    FloatingText* text = AddFloatingText(Lumo::UniString(Lumo::FormatStd("%s: %s", label, flag ? "On" : "Off")), 400.0f,
                                         100.0f, FONT_LABEL_ID);
    text->color = 0xFFFFFF;
    text->shadowColor = 0x000001;
    text->dy = 0.0f;
    text->duration = 100;
}

// Does nothing without a level parser or application. It reloads the game settings first, then
// fills one line per level. For example, index 0, stage 1, number 3 reads " 1. 1-03 - " followed
// by the level's id.
void Board::ShowLevelList() {
    if (levelParser == nullptr || Lumo::gApp == nullptr)
        return;
    settings = levelParser->GetGameSettings();
    if (app != nullptr)
        app->SetDefaultCursor();
    auto* dialog = new Lumo::ListDialog(DIALOG_LEVEL_LIST, true, Lumo::UniString("Select Level"), Lumo::UniString(),
                                        Lumo::UniString(), 2);
    if (Lumo::Font* font = FetchFontById(FONT_SMALL_ID)) {
        dialog->listbox->SetFont(font);
        dialog->list->lineHeight = font->GetHeight();
    }
    for (int i = 0; i < levelParser->GetLevelCount(); ++i) {
        const LevelRecord* level = levelParser->GetLevel(i);
        dialog->list->AddLine(Lumo::UniString(Lumo::FormatStd("%2d. %d-%02d - %s", i + 1, level->Stage,
                                                              level->NumberInStage, level->Id.c_str())),
                              false);
    }
    dialog->Resize((width - kLevelListWidth) / 2, 100, kLevelListWidth, kLevelListHeight);
    // Opens with the level now being played already selected.
    dialog->SelectIndex(levelIndex);
    AddBoardDialog(DIALOG_LEVEL_LIST, dialog);
}

// The selection is read before the dialog is killed, since the index lives in the dialog.
void Board::OnLevelListClosed(bool ok) {
    int index = -1;
    if (Lumo::gApp != nullptr) {
        if (auto* list = dynamic_cast<Lumo::ListDialog*>(Lumo::gApp->GetDialog(DIALOG_LEVEL_LIST)))
            index = list->GetSelectedIndex();
        Lumo::gApp->KillDialog(DIALOG_LEVEL_LIST);
    }
    // Nothing selected is nothing to start.
    if (ok && levelParser != nullptr && index >= 0 && index < levelParser->GetLevelCount()) {
        levelIndex = index;
        const LevelRecord* level = levelParser->GetLevel(index);
        // The level start takes the player's selected level: an expert level is selected by its place in the
        // expert campaign, any other (challenge and relax levels too, as their level choice does) by its index in
        // the story campaign.
        if (profile != nullptr) {
            // Stage 9 and above in story mode counts as expert. Its selected level is (Stage % 10)
            // * 10 + NumberInStage - 11, so stage 9, number 1 gives 80.
            if (level->Mode == MODE_STORY && level->Stage >= 9) {
                profile->activeCampaign = 1;
                profile->selectedLevel = (level->Stage % 10) * 10 + level->NumberInStage - 11;
            } else {
                profile->activeCampaign = 0;
                profile->selectedLevel = index;
            }
            profile->SetNeedsSave(true);
        }
        StartLevel();
    }
    // Hands input focus back to the board whether or not a level started.
    if (manager != nullptr)
        manager->SetFocus(this);
}

// Returns false when there is no app or no dialog. The dialog is centred across the board, with
// its top at -20 for the history view or 20 otherwise. Its height is its preferred height at its
// own width.
bool Board::ShowItemChooseDialog(bool history) {
    Lumo::SimpleDialog* dialog = app != nullptr ? app->NewItemChooseDialog(history) : nullptr;
    if (dialog == nullptr)
        return false;
    const int w = dialog->width;
    dialog->Resize((width - w) / 2, history ? -20 : 20, w, dialog->GetPreferredHeight(w));
    dialog->SlideInFromTop();
    if (Lumo::gApp != nullptr)
        Lumo::gApp->ResetUpdateTimer(false);
    AddBoardDialog(DIALOG_ITEM_CHOICE, dialog);
    return true;
}

} // namespace Mervale
