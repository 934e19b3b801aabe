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
constexpr int kAnalyticsEvent = 1;

// A challenge round lasts 60 seconds; a relax round serves 20 customers.
constexpr int kChallengeRoundTicks = 6000;
// How long a relax or challenge round waits at its end for the item in the hand to be put down.
constexpr int kEndDelayLimit = 300;

// The profile's flags of a mode played.
constexpr int kFlagChallengePlayed = 512;
constexpr int kFlagRelaxPlayed = 1024;

void LogAnalytics(int kind, const std::string& category, const std::string& label, const std::string& action,
                  const std::string& detail, int value) {
    if (Lumo::gApp != nullptr && Lumo::gApp->mPlatform != nullptr)
        Lumo::gApp->mPlatform->LogAnalytics(kind, category, label, action, detail, value);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The end test and the end of a level

void Board::CheckLevelEnd() {
    if (timers.goalBannerTimer > 0)
        return;
    if (setUp.levelRecord.Mode == MODE_RELAX) {
        if (tally.customersSeated > 0 || IsRoundOpen())
            return;
    } else if (setUp.levelRecord.Mode == MODE_CHALLENGE) {
        if (tally.customersLost > 0) {
            FinishLevel();
            return;
        }
        if (timers.challengeTimeLeft > 0) {
            // Play goes on: a challenge saved between rounds is no longer the one being played.
            if (ChallengeSavePending)
                DeleteChallengeSave();
            --timers.challengeTimeLeft;
            return;
        }
        if (tally.customersSeated > 0)
            return;
    } else {
        if (tally.customersLost + tally.customersServed >= tally.customersTotal && tally.customersSeated == 0)
            FinishLevel();
        return;
    }
    // The player gets a moment to put down the item in the hand.
    if (hand.heldItem && timers.endDelay <= kEndDelayLimit) {
        ++timers.endDelay;
        return;
    }
    FinishLevel();
}

void Board::FinishLevel() {
    PauseMachineSounds();
    play.running = false;
    play.levelWon = false;
    if (services.app != nullptr)
        services.app->SetDefaultCursor();
    TrophyMgr* trophies = services.app != nullptr ? services.app->GetTrophyMgr() : nullptr;
    if (trophies != nullptr)
        trophies->NewAwards().clear();
    HighScoreMgr* scores = services.app != nullptr ? services.app->GetHighScoreMgr() : nullptr;

    if (setUp.levelRecord.Mode == MODE_RELAX) {
        play.levelWon = true;
        if (services.profile != nullptr) {
            services.profile->SetFlags(kFlagRelaxPlayed);
            services.profile->AddRelaxSession(setUp.levelSlot, tally.roundTicks);
            services.profile->NoteLevelEnd();
        }
        if (scores != nullptr)
            scores->SubmitRelax(services.profile);
    } else if (setUp.levelRecord.Mode == MODE_CHALLENGE) {
        if (tally.customersLost == 0) {
            play.levelWon = true;
        } else if (services.profile != nullptr) {
            services.profile->SetFlags(kFlagChallengePlayed);
            if (scores != nullptr)
                scores->SubmitChallenge(services.profile, setUp.levelSlot, tally.money, tally.roundCount,
                                        tally.customersServed);
            if (services.profile->SetChallengeBest(setUp.levelSlot, tally.money))
                services.profile->Save();
            services.profile->NoteLevelEnd();
        }
    } else if (tally.money >= setUp.earningGoal) {
        play.levelWon = true;
        if (tally.starsTotal >= 5 * tally.customersTotal) {
            const int stage = setUp.levelRecord.Stage % 10;
            tally.perfectBonus = stage == 8 ? 1000 : stage * 50 + 50;
            AddMoney(tally.perfectBonus);
            tally.powerUpMoney += tally.perfectBonus;
        }
        if (services.profile != nullptr)
            RecordStoryWin();
    }

    TrackLevelEnd(play.levelWon);
    Lumo::SimpleDialog* dialog =
        services.app != nullptr ? services.app->NewEndLevelDialog(this, play.levelWon) : nullptr;
    if (dialog == nullptr)
        return;
    dialog->Resize((width - dialog->width) / 2, dialog->y, dialog->width, dialog->height);
    dialog->SlideInFromTop();
    AddBoardDialog(DIALOG_END_OF_LEVEL, dialog);
}

LevelResults Board::MakeLevelResults() const {
    LevelResults results;
    results.level = &setUp.levelRecord;
    results.levelMoney = tally.money;
    results.baseEarnings = tally.baseEarnings;
    results.tipsTotal = tally.tipsTotal;
    // The perfect bonus is counted with the power-ups' money; the sheet shows it on its own line.
    results.bonusMoney = tally.powerUpMoney - tally.perfectBonus;
    results.perfectBonus = tally.perfectBonus;
    results.earningGoal = setUp.earningGoal;
    results.ratingPoints = tally.starsTotal;
    results.customersServed = tally.customersServed;
    results.customersLost = tally.customersLost;
    results.levelCustomers = tally.customersTotal;
    results.campaignLevelOffset = setUp.levelNumberOffset;
    results.roundCounter = tally.roundCount;
    results.roundMoney = tally.roundMoney;
    results.roundCustomersServed = tally.roundServed;
    results.relaxSlot = setUp.levelSlot;
    results.money = tally.money;
    return results;
}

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
    return board->services.sounds.get();
}

void Board::RecordStoryWin() {
    const int level = services.profile->selectedLevel;
    services.profile->SetLevelRatingMax(level, ComputeStarRating(tally.starsTotal, tally.customersTotal));
    tally.levelGain = services.profile->SetLevelBestScore(level, tally.money);
    ++services.profile->selectedLevel;
    if (services.profile->selectedLevel > services.profile->GetCurrentLevel()) {
        services.profile->SetNewLevelReached(true);
        services.profile->SetCurrentLevel(services.profile->selectedLevel);
        if (services.app != nullptr)
            services.app->UpdateMaxLevel(services.profile, true);
    }
    // A full meter carries over into the next level.
    if (counter.tipMeter && counter.tipMeter->charge >= 1.0f)
        services.profile->SetFullMeterLevel(services.profile->selectedLevel);
    services.profile->SetLevelWon(true);
    if (HighScoreMgr* scores = services.app != nullptr ? services.app->GetHighScoreMgr() : nullptr)
        scores->SubmitCampaign(services.profile);
    services.profile->NoteLevelEnd();
    services.profile->RetrySaveIfFailed();
}

void Board::OnEndDialogClosed(bool ok) {
    // The dialog to close is the one on top now: continuing may switch screens, and the new screen's dialogs
    // must stay.
    int topmost = -1;
    if (Lumo::gApp != nullptr && !Lumo::gApp->mDialogList.empty())
        topmost = Lumo::gApp->mDialogList.back()->id;
    ContinueAfterLevel(ok);
    if (services.app != nullptr)
        services.app->CloseDialog(topmost);
}

void Board::ContinueAfterLevel(bool ok) {
    const bool trophiesOpen = Lumo::gApp != nullptr && Lumo::gApp->GetDialog(DIALOG_TROPHIES) != nullptr;
    if (!trophiesOpen && ShowTrophyDialog())
        return;
    if (play.levelWon)
        tally.roundMoney = tally.roundServed = tally.roundTicks = 0;
    if (setUp.levelRecord.Mode == MODE_RELAX) {
        if (!ok) {
            if (services.app != nullptr)
                services.app->GoToModeScreen(false);
            return;
        }
        ++tally.roundCount;
        timers.endDelay = 0;
        CreateCustomerSlots(static_cast<int>(counter.counterPlaces.size()));
        play.running = true;
    } else if (setUp.levelRecord.Mode == MODE_CHALLENGE) {
        if (!play.levelWon) {
            if (services.app != nullptr)
                services.app->GoToModeScreen(true);
            return;
        }
        timers.challengeTimeLeft = kChallengeRoundTicks;
        ++tally.roundCount;
        timers.endDelay = 0;
        ApplyChallengeSettings();
        play.running = true;
    } else {
        if (play.levelWon) {
            if (services.app != nullptr)
                services.app->GoToMapOrStory(true);
            return;
        }
        StartLevel();
    }
    TrackLevelStart();
}

bool Board::ShowTrophyDialog() {
    int title = 0;
    if (setUp.levelRecord.Mode == MODE_STORY && services.profile != nullptr) {
        int threshold = 0;
        const int score = services.profile->GetCampaignScore();
        GetMoneyTitle(services.profile->activeCampaign, score, nullptr, nullptr, nullptr, &threshold);
        // This level's gain reached a new title.
        if (int64_t(score) - tally.levelGain < threshold)
            title = score;
    }
    TrophyMgr* trophies = services.app != nullptr ? services.app->GetTrophyMgr() : nullptr;
    if (trophies != nullptr)
        trophies->CheckTrophies(services.profile, setUp.levelRecord.Mode);
    const bool newAwards = trophies != nullptr && !trophies->GetNewAwards().empty();
    if (!newAwards && title == 0)
        return false;
    const int campaign = services.profile != nullptr ? services.profile->activeCampaign : 0;
    Lumo::SimpleDialog* dialog = services.app->NewTrophyDialog(campaign, title, trophies);
    if (dialog == nullptr)
        return false;
    services.app->CloseDialog(DIALOG_END_OF_LEVEL);
    PlaySound(SOUND_GOAL);
    dialog->Resize((width - dialog->width) / 2, (height - dialog->height) / 2, dialog->width, dialog->height);
    AddBoardDialog(DIALOG_TROPHIES, dialog);
    dialog->SlideInFromTop();
    return true;
}

void Board::AddBoardDialog(int id, Lumo::Dialog* dialog) {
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
        if (!Lumo::gApp->KillDialog(Lumo::gApp->mDialogList.back()))
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Introductions at the level start

void Board::MaybeShowCustomerIntro(bool force) {
    const int type = setUp.levelRecord.CustomerIntro;
    if (type < 0 || (!force && IsTutorialActive()))
        return;
    if (services.profile == nullptr || services.profile->activeCampaign == 1)
        return;
    if (services.profile->selectedLevel == services.profile->GetCurrentLevel())
        ShowCustomerIntro(type);
}

void Board::ShowCustomerIntro(int customerType) {
    if (customerType > 14 || services.app == nullptr)
        return;
    Lumo::SimpleDialog* dialog = services.app->NewCustomerIntroDialog(customerType);
    if (dialog == nullptr)
        return;
    dialog->Resize((width - dialog->width) / 2, 80, dialog->width, dialog->height);
    AnimateDialogIn(dialog);
    AddBoardDialog(DIALOG_CUSTOMER_INTRO, dialog);
}

void Board::ShowModeIntro() {
    if (services.app == nullptr)
        return;
    Lumo::SimpleDialog* dialog = services.app->NewModeIntroDialog(&setUp.levelRecord, 0);
    if (dialog == nullptr)
        return;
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
    if (Lumo::gApp != nullptr)
        Lumo::gApp->KillDialog(dialogId);
    if (manager != nullptr)
        manager->SetFocus(this);
    if (dialogId == DIALOG_ITEM_CHOICE)
        StartLevel();
}

void Board::OpenPauseMenu() {
    play.paused = false;
    PauseMachineSounds();
    if (services.app != nullptr)
        services.app->OpenOptionsDialog(true);
}

void Board::ReturnToPauseMenu() {
    if (!play.reopenPauseMenu)
        return;
    play.reopenPauseMenu = false;
    if (services.app != nullptr)
        services.app->OpenOptionsDialog(false);
}

void Board::OnAppDeactivated() {
    PauseMachineSounds();
    bool dialogOpen = Lumo::gApp != nullptr && Lumo::gApp->GetDialogCount() > 0;
    if (!dialogOpen && !IsTutorialActive() && services.app != nullptr)
        services.app->OpenOptionsDialog(false);
}

void Board::AppMessage(int type, Lumo::AppEventData& data) {
    Widget::AppMessage(type, data);
    if (type == 1) {
        if (setUp.levelRecord.Mode == MODE_CHALLENGE) {
            // Between rounds the challenge is kept in "challenge.sav" until the player comes back.
            if (play.levelWon)
                SaveChallenge();
            play.reopenPauseMenu = true;
        } else if (setUp.levelRecord.Mode == MODE_STORY) {
            play.reopenPauseMenu = true;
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
    if (setUp.levelRecord.Mode == MODE_RELAX) {
        category = "Relax";
        label = Lumo::FormatStd("Relax %d", setUp.levelSlot);
        detail = Lumo::FormatStd("Relax Round %04d", tally.roundCount + 1);
    } else if (setUp.levelRecord.Mode == MODE_CHALLENGE) {
        category = "Challenge";
        label = Lumo::FormatStd("Challenge %d", setUp.levelSlot);
        detail = Lumo::FormatStd("Challenge Round %d", tally.roundCount + 1);
    } else {
        category = services.profile != nullptr && services.profile->activeCampaign == 1 ? "Expert" : "Story";
        label = category + Lumo::FormatStd(" %d-%d", setUp.levelSlot, setUp.levelRecord.NumberInStage);
        if (what == "Win")
            detail =
                tally.money < setUp.earningGoal || tally.starsTotal < 5 * tally.customersTotal ? "Goal" : "Perfect";
        else if (what == "Play" && services.profile != nullptr &&
                 services.profile->selectedLevel < services.profile->GetHighestLevel())
            detail = "Replay";
    }
    if (what == "Play")
        LogAnalytics(kAnalyticsScreen, category, std::string(), std::string(), std::string(), 0);
    if (what == "Win" || what == "Lose" || what == "Quit")
        value = tally.roundTicks / 100;
    LogAnalytics(kAnalyticsEvent, category, label, what, detail, value);
}

} // namespace Mervale
