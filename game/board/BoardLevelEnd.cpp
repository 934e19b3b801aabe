// Board: the end of a level and the dialogs around it, the pause menu, the application's messages and the
// analytics events of a level.
#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "game/board/Board.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "platform/Platform.h"
#include "widget/WidgetManager.h"

namespace Mervale {

namespace {

// The platform's analytics record kinds.
constexpr int kAnalyticsScreen = 0;
constexpr int kAnalyticsEvent = 1;

void LogAnalytics(int kind, const std::string& category, const std::string& label, const std::string& action,
                  const std::string& detail, int value) {
    if (Lumo::gApp != nullptr && Lumo::gApp->mPlatform != nullptr)
        Lumo::gApp->mPlatform->LogAnalytics(kind, category, label, action, detail, value);
}

} // namespace

// The end test, the end-of-level and introduction dialogs are built with the level's progress; until then a level
// runs on without an end.
void Board::CheckLevelEnd() {}

void Board::MaybeShowCustomerIntro(bool) {}

void Board::ShowModeIntro() {}

void Board::OnClick(int id) {
    if (id == 0)
        OpenPauseMenu();
}

void Board::OnDialogClick(int dialogId, int) {
    if (Lumo::gApp != nullptr)
        Lumo::gApp->KillDialog(dialogId);
    if (manager != nullptr)
        manager->SetFocus(this);
}

void Board::OpenPauseMenu() {
    paused = false;
    PauseMachineSounds();
    if (app != nullptr)
        app->OpenOptionsDialog(true);
}

void Board::ReturnToPauseMenu() {
    if (!reopenPauseMenu)
        return;
    reopenPauseMenu = false;
    if (app != nullptr)
        app->OpenOptionsDialog(false);
}

void Board::OnAppDeactivated() {
    PauseMachineSounds();
    bool dialogOpen = Lumo::gApp != nullptr && Lumo::gApp->GetDialogCount() > 0;
    if (!dialogOpen && !IsTutorialActive() && app != nullptr)
        app->OpenOptionsDialog(false);
}

void Board::AppMessage(int type, Lumo::AppEventData& data) {
    Widget::AppMessage(type, data);
    if (type == 1) {
        if (levelRecord.Mode == MODE_CHALLENGE) {
            // Between rounds the challenge is kept in "challenge.sav" until the player comes back.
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

void Board::TrackLevelEvent(const char* action, int value) {
    std::string category;
    std::string label;
    std::string detail;
    std::string what = action;
    if (levelRecord.Mode == MODE_RELAX) {
        category = "Relax";
        label = Lumo::FormatStd("Relax %d", levelSlot);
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
