// Board: the end of a level and the dialogs around it, the pause menu, the application's messages and the
// analytics events of a level.
#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "game/board/Board.h"
#include "game/data/GameApp.h"
#include "game/data/HighScoreMgr.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TrophyMgr.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "game/ui/WidgetBuilders.h"
#include "platform/Platform.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

#include <algorithm>

namespace Mervale {

namespace {

// The platform's analytics record kinds.
constexpr int kAnalyticsScreen = 0;
// These kinds are passed as the first argument of each record: the screen kind once at each level
// start, the event kind for every action.
constexpr int kAnalyticsEvent = 1;

// A challenge round lasts 60 seconds; a relax round serves 20 customers.
constexpr int kChallengeRoundTicks = 6000;
// How long a relax or challenge round waits at its end for the item in the hand to be put down.
constexpr int kEndDelayLimit = 300;

// The profile's flags of a mode played.
constexpr int kFlagChallengePlayed = 512;
// Both flags are set with SetFlags when a round of that mode ends, a challenge only when it is
// lost.
constexpr int kFlagRelaxPlayed = 1024;

void LogAnalytics(int kind, const std::string& category, const std::string& label, const std::string& action,
                  const std::string& detail, int value) {
    // Records are dropped without notice when there is no app or platform.
    if (Lumo::gApp != nullptr && Lumo::gApp->mPlatform != nullptr)
        Lumo::gApp->mPlatform->LogAnalytics(kind, category, label, action, detail, value);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The end test and the end of a level

void Board::CheckLevelEnd() {
    // Nothing ends while the goal banner is counting.
    if (goalBannerTimer > 0)
        return;
    if (levelRecord.Mode == MODE_RELAX) {
        // A relax round ends only once nobody is seated and the round has stopped sending
        // customers.
        if (customersSeated > 0 || IsRoundOpen())
            return;
    } else if (levelRecord.Mode == MODE_CHALLENGE) {
        // In a challenge any lost customer ends the round at once, before the time runs out.
        // Otherwise the timer drops by one per call, so kChallengeRoundTicks counts calls of this
        // method.
        if (customersLost > 0) {
            FinishLevel();
            return;
        }
        if (challengeTimeLeft > 0) {
            // Play goes on: a challenge saved between rounds is no longer the one being played.
            if (ChallengeSavePending)
                DeleteChallengeSave();
            --challengeTimeLeft;
            return;
        }
        if (customersSeated > 0)
            return;
    } else {
        // Story levels end as soon as every customer is either lost or served and the counter is
        // empty; they do not wait for the held item.
        if (customersLost + customersServed >= customersTotal && customersSeated == 0)
            FinishLevel();
        return;
    }
    // The player gets a moment to put down the item in the hand.
    if (heldItem && endDelay <= kEndDelayLimit) {
        ++endDelay;
        return;
    }
    FinishLevel();
}

void Board::FinishLevel() {
    PauseMachineSounds();
    // Awards are cleared before the mode branch so ShowTrophyDialog later sees only those earned
    // by this level.
    running = false;
    levelWon = false;
    if (app != nullptr)
        app->SetDefaultCursor();
    TrophyMgr* trophies = app != nullptr ? app->GetTrophyMgr() : nullptr;
    if (trophies != nullptr)
        trophies->NewAwards().clear();
    HighScoreMgr* scores = app != nullptr ? app->GetHighScoreMgr() : nullptr;

    if (levelRecord.Mode == MODE_RELAX) {
        // A relax round always counts as won.
        levelWon = true;
        if (profile != nullptr) {
            profile->SetFlags(kFlagRelaxPlayed);
            profile->AddRelaxSession(levelSlot, roundTicks);
            profile->NoteLevelEnd();
        }
        if (scores != nullptr)
            scores->SubmitRelax(profile);
    } else if (levelRecord.Mode == MODE_CHALLENGE) {
        // A challenge is won only with no lost customers. A lost one submits the score and saves
        // the profile only when SetChallengeBest reports a new best.
        if (customersLost == 0) {
            levelWon = true;
        } else if (profile != nullptr) {
            profile->SetFlags(kFlagChallengePlayed);
            if (scores != nullptr)
                scores->SubmitChallenge(profile, levelSlot, money, roundCount, customersServed);
            if (profile->SetChallengeBest(levelSlot, money))
                profile->Save();
            profile->NoteLevelEnd();
        }
    } else if (money >= earningGoal) {
        levelWon = true;
        // Perfect means five stars for every customer. The bonus is 50 per stage digit plus 50, or
        // 1000 for digit 8: Stage 13 gives 200, Stage 10 gives 50.
        if (starsTotal >= 5 * customersTotal) {
            const int stage = levelRecord.Stage % 10;
            perfectBonus = stage == 8 ? 1000 : stage * 50 + 50;
            AddMoney(perfectBonus);
            // The bonus is also added to powerUpMoney, which MakeLevelResults undoes to show it on
            // its own line.
            powerUpMoney += perfectBonus;
        }
        if (profile != nullptr)
            RecordStoryWin();
    }

    TrackLevelEnd(levelWon);
    Lumo::SimpleDialog* dialog = app != nullptr ? app->NewEndLevelDialog(this, levelWon) : nullptr;
    if (dialog == nullptr)
        return;
    // The dialog is centered across and keeps its own y.
    dialog->Resize((width - dialog->width) / 2, dialog->y, dialog->width, dialog->height);
    dialog->SlideInFromTop();
    AddBoardDialog(DIALOG_END_OF_LEVEL, dialog);
}

LevelResults Board::MakeLevelResults() const {
    LevelResults results;
    // The results point at the board's own level record, so they must not outlive the board.
    results.level = &levelRecord;
    results.levelMoney = money;
    results.baseEarnings = baseEarnings;
    results.tipsTotal = tipsTotal;
    // The perfect bonus is counted with the power-ups' money; the sheet shows it on its own line.
    results.bonusMoney = powerUpMoney - perfectBonus;
    results.perfectBonus = perfectBonus;
    results.earningGoal = earningGoal;
    results.ratingPoints = starsTotal;
    results.customersServed = customersServed;
    results.customersLost = customersLost;
    results.levelCustomers = customersTotal;
    results.campaignLevelOffset = levelNumberOffset;
    results.roundCounter = roundCount;
    results.roundMoney = roundMoney;
    results.roundCustomersServed = roundServed;
    results.relaxSlot = levelSlot;
    results.money = money;
    return results;
}

// Each host method forwards to its board, which must be set first.
void BoardEndHost::UpdateDisplayedMoney() {
    board->UpdateDisplayedMoney();
}

void BoardEndHost::MarkBoardDirty() {
    board->MarkDirty();
}

void BoardEndHost::RestartLevel() {
    board->StartLevel();
}

SoundMgr* BoardEndHost::GetSoundMgr() {
    return board->sounds.get();
}

void Board::RecordStoryWin() {
    // Rating and best score go to the level just played, and only then does selectedLevel advance;
    // moving past the current level unlocks it.
    const int level = profile->selectedLevel;
    profile->SetLevelRatingMax(level, ComputeStarRating(starsTotal, customersTotal));
    // The gain returned here lets ShowTrophyDialog tell whether this level crossed a title
    // threshold.
    levelGain = profile->SetLevelBestScore(level, money);
    ++profile->selectedLevel;
    if (profile->selectedLevel > profile->GetCurrentLevel()) {
        profile->SetNewLevelReached(true);
        profile->SetCurrentLevel(profile->selectedLevel);
        if (app != nullptr)
            app->UpdateMaxLevel(profile, true);
    }
    // A full meter carries over into the next level.
    if (tipMeter && tipMeter->charge >= 1.0f)
        profile->SetFullMeterLevel(profile->selectedLevel);
    profile->SetLevelWon(true);
    if (HighScoreMgr* scores = app != nullptr ? app->GetHighScoreMgr() : nullptr)
        scores->SubmitCampaign(profile);
    profile->NoteLevelEnd();
    profile->RetrySaveIfFailed();
}

void Board::OnEndDialogClosed(bool ok) {
    // The dialog to close is the one on top now: continuing may switch screens, and the new screen's dialogs
    // must stay.
    int topmost = -1;
    if (Lumo::gApp != nullptr && !Lumo::gApp->mDialogList.empty())
        topmost = Lumo::gApp->mDialogList.back()->id;
    ContinueAfterLevel(ok);
    if (app != nullptr)
        app->CloseDialog(topmost);
}

void Board::ContinueAfterLevel(bool ok) {
    // The trophy dialog comes first: if it opens, continuing waits for it. When it closes,
    // OnDialogClick comes back here with ok true while it is still open, so it is not shown twice.
    const bool trophiesOpen = Lumo::gApp != nullptr && Lumo::gApp->GetDialog(DIALOG_TROPHIES) != nullptr;
    if (!trophiesOpen && ShowTrophyDialog())
        return;
    // Round money, customers and time are reset only after a win.
    if (levelWon)
        roundMoney = roundServed = roundTicks = 0;
    if (levelRecord.Mode == MODE_RELAX) {
        if (!ok) {
            if (app != nullptr)
                app->GoToModeScreen(false);
            return;
        }
        // OK on a relax round starts the next round with the same number of counter places.
        ++roundCount;
        endDelay = 0;
        CreateCustomerSlots(static_cast<int>(counterPlaces.size()));
        running = true;
    } else if (levelRecord.Mode == MODE_CHALLENGE) {
        if (!levelWon) {
            if (app != nullptr)
                app->GoToModeScreen(true);
            return;
        }
        // A won challenge starts a fresh round of kChallengeRoundTicks.
        challengeTimeLeft = kChallengeRoundTicks;
        ++roundCount;
        endDelay = 0;
        ApplyChallengeSettings();
        running = true;
    } else {
        if (levelWon) {
            if (app != nullptr)
                app->GoToMapOrStory(true);
            return;
        }
        // A lost story level restarts; a won one leaves for the map without a start event.
        StartLevel();
    }
    TrackLevelStart();
}

bool Board::ShowTrophyDialog() {
    int title = 0;
    if (levelRecord.Mode == MODE_STORY && profile != nullptr) {
        int threshold = 0;
        const int score = profile->GetCampaignScore();
        GetMoneyTitle(profile->activeCampaign, score, nullptr, nullptr, nullptr, &threshold);
        // This level's gain reached a new title.
        if (int64_t(score) - levelGain < threshold)
            title = score;
    }
    TrophyMgr* trophies = app != nullptr ? app->GetTrophyMgr() : nullptr;
    if (trophies != nullptr)
        trophies->CheckTrophies(profile, levelRecord.Mode);
    const bool newAwards = trophies != nullptr && !trophies->GetNewAwards().empty();
    if (!newAwards && title == 0)
        return false;
    const int campaign = profile != nullptr ? profile->activeCampaign : 0;
    Lumo::SimpleDialog* dialog = app->NewTrophyDialog(campaign, title, trophies);
    if (dialog == nullptr)
        return false;
    // The trophy dialog replaces the end-of-level dialog rather than stacking on it.
    app->CloseDialog(DIALOG_END_OF_LEVEL);
    PlaySound(SOUND_GOAL);
    dialog->Resize((width - dialog->width) / 2, (height - dialog->height) / 2, dialog->width, dialog->height);
    AddBoardDialog(DIALOG_TROPHIES, dialog);
    dialog->SlideInFromTop();
    return true;
}

void Board::AddBoardDialog(int id, Lumo::Dialog* dialog) {
    // The listener routes button clicks to OnDialogClick. Without an app the dialog is deleted, so
    // callers must not touch it after this call.
    dialog->listener = this;
    if (Lumo::gApp == nullptr) {
        delete dialog;
        return;
    }
    Lumo::gApp->AddDialog(id, dialog);
    if (manager != nullptr)
        manager->SetFocus(dialog);
}

void Board::CloseAllDialogs() {
    if (Lumo::gApp == nullptr)
        return;
    while (!Lumo::gApp->mDialogList.empty()) {
        // The loop stops when KillDialog fails, so a dialog that cannot be removed does not make
        // it spin forever.
        if (!Lumo::gApp->KillDialog(Lumo::gApp->mDialogList.back()))
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Introductions at the level start

void Board::MaybeShowCustomerIntro(bool force) {
    const int type = levelRecord.CustomerIntro;
    // An intro needs a type of 0 or more and, unless forced, no active tutorial. It also skips
    // campaign 1 and shows only on the newest reached level, so replays never show it.
    if (type < 0 || (!force && IsTutorialActive()))
        return;
    if (profile == nullptr || profile->activeCampaign == 1)
        return;
    if (profile->selectedLevel == profile->GetCurrentLevel())
        ShowCustomerIntro(type);
}

void Board::ShowCustomerIntro(int customerType) {
    // Types above 14 are ignored.
    if (customerType > 14 || app == nullptr)
        return;
    Lumo::SimpleDialog* dialog = app->NewCustomerIntroDialog(customerType);
    if (dialog == nullptr)
        return;
    dialog->Resize((width - dialog->width) / 2, 80, dialog->width, dialog->height);
    AnimateDialogIn(dialog);
    AddBoardDialog(DIALOG_CUSTOMER_INTRO, dialog);
}

void Board::ShowModeIntro() {
    if (app == nullptr)
        return;
    Lumo::SimpleDialog* dialog = app->NewModeIntroDialog(&levelRecord, 0);
    if (dialog == nullptr)
        return;
    // The dialog is centered vertically but held between 0 and 20: height 600 with a 400-high
    // dialog gives 100, which becomes 20.
    dialog->Resize((width - dialog->width) / 2, std::clamp((height - dialog->height) / 2, 0, 20), dialog->width,
                   dialog->height);
    AnimateDialogIn(dialog);
    AddBoardDialog(DIALOG_MODE_INTRO, dialog);
}

// ---------------------------------------------------------------------------------------------------------------
// Buttons, dialogs, the pause menu and the application's messages

void Board::OnClick(int id) {
    if (id == BUTTON_BOARD_MENU)
        OpenPauseMenu();
}

void Board::OnDialogClick(int dialogId, int buttonId) {
    // Only the first button counts as OK.
    const bool ok = buttonId == Lumo::Dialog::kFirstButtonId;
    if (dialogId == DIALOG_END_OF_LEVEL) {
        OnEndDialogClosed(ok);
        return;
    }
    if (dialogId == DIALOG_TROPHIES) {
        OnEndDialogClosed(true);
        return;
    }
    if (dialogId == DIALOG_LEVEL_LIST) {
        OnLevelListClosed(ok);
        return;
    }
    // Any other dialog is simply killed and focus returns to the board; closing the item choice
    // also starts the level.
    if (Lumo::gApp != nullptr)
        Lumo::gApp->KillDialog(dialogId);
    if (manager != nullptr)
        manager->SetFocus(this);
    if (dialogId == DIALOG_ITEM_CHOICE)
        StartLevel();
}

void Board::OpenPauseMenu() {
    paused = false;
    PauseMachineSounds();
    if (app != nullptr)
        app->OpenOptionsDialog(true);
}

void Board::ReturnToPauseMenu() {
    // The pause menu reopens once per time AppMessage arms the flag.
    if (!reopenPauseMenu)
        return;
    reopenPauseMenu = false;
    if (app != nullptr)
        app->OpenOptionsDialog(false);
}

void Board::OnAppDeactivated() {
    PauseMachineSounds();
    bool dialogOpen = Lumo::gApp != nullptr && Lumo::gApp->GetDialogCount() > 0;
    // Losing focus opens the options menu only when no dialog is open and no tutorial is running.
    if (!dialogOpen && !IsTutorialActive() && app != nullptr)
        app->OpenOptionsDialog(false);
}

void Board::AppMessage(int type, Lumo::AppEventData& data) {
    Widget::AppMessage(type, data);
    if (type == 1) {
        // Challenge and story levels arm the pause menu for the return, and relax does not; a
        // challenge is saved only when it stands between won rounds.
        if (levelRecord.Mode == MODE_CHALLENGE) {
            // Between rounds the challenge is kept in "challenge.sav" until the player comes back.
            if (levelWon)
                SaveChallenge();
            reopenPauseMenu = true;
        } else if (levelRecord.Mode == MODE_STORY) {
            reopenPauseMenu = true;
        }
    } else if (type == 24) {
        ForgetMachineSounds();
    }
}

void Board::TrackLevelStart() {
    TrackLevelEvent("Play", 0);
}

void Board::TrackLevelEnd(bool won) {
    TrackLevelEvent(won ? "Win" : "Lose", 0);
}

void Board::TrackLevelEvent(const char* action, int value) {
    std::string category;
    std::string label;
    std::string detail;
    std::string what = action;
    if (levelRecord.Mode == MODE_RELAX) {
        category = "Relax";
        label = Lumo::FormatStd("Relax %d", levelSlot);
        // The relax round number is one-based and padded to four digits: roundCount 2 gives "Relax
        // Round 0003".
        detail = Lumo::FormatStd("Relax Round %04d", roundCount + 1);
    } else if (levelRecord.Mode == MODE_CHALLENGE) {
        category = "Challenge";
        label = Lumo::FormatStd("Challenge %d", levelSlot);
        detail = Lumo::FormatStd("Challenge Round %d", roundCount + 1);
    } else {
        category = profile != nullptr && profile->activeCampaign == 1 ? "Expert" : "Story";
        label = category + Lumo::FormatStd(" %d-%d", levelSlot, levelRecord.NumberInStage);
        if (what == "Win")
            detail = money < earningGoal || starsTotal < 5 * customersTotal ? "Goal" : "Perfect";
        else if (what == "Play" && profile != nullptr && profile->selectedLevel < profile->GetHighestLevel())
            detail = "Replay";
    }
    if (what == "Play")
        LogAnalytics(kAnalyticsScreen, category, std::string(), std::string(), std::string(), 0);
    if (what == "Win" || what == "Lose" || what == "Quit")
        value = roundTicks / 100;
    LogAnalytics(kAnalyticsEvent, category, label, what, detail, value);
}

} // namespace Mervale
