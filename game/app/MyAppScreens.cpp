// MyApp: the launchers and screen builders, the switch between full-screen screens, and the operations on all
// screens at once.
#include "game/app/MyApp.h"

#include "game/app/LoadingScreen.h"
#include "game/app/TransitionScreen.h"
#include "game/board/Board.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameAnalytics.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/screens/FameScreen.h"
#include "game/screens/MapScreen.h"
#include "widget/ProfileMgr.h"
#include "widget/WidgetManager.h"

namespace Mervale {

void MyApp::SwitchScreen(ScreenBuilder builder, bool playSound) {
    if (!IsTouchInterface()) {
        (this->*builder)();
        return;
    }
    EndTransition();
    auto* transition = new TransitionScreen_Buns(this, builder, playSound);
    mTransition = transition;
    transition->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(transition);
    mWidgetManager->CancelAllTouches();
    SetScreensFrozen();
    ResetUpdateTimer(false);
}

void MyApp::RemoveScreens() {
    for (Lumo::Widget** slot : mScreenSlots) {
        if (*slot == nullptr)
            continue;
        mWidgetManager->RemoveWidget(*slot);
        SafeDeleteWidget(*slot);
        *slot = nullptr;
        mLastEmptiedSlot = slot;
    }
}

void MyApp::EndTransition() {
    if (mTransition != nullptr) {
        mWidgetManager->RemoveWidget(mTransition);
        SafeDeleteWidget(mTransition);
        mTransition = nullptr;
    }
    SetScreensFrozen();
}

void MyApp::SetScreensFrozen() {
    // A frozen screen is drawn but neither updated nor given mouse input.
    const unsigned int mask = mTransition != nullptr ? Lumo::FlagUpdate | Lumo::FlagAllowMouse : 0;
    for (Lumo::Widget** slot : mScreenSlots) {
        if (*slot != nullptr)
            (*slot)->flagsRemove = mask;
    }
}

void MyApp::SetScreensVisible(bool visible) {
    for (Lumo::Widget** slot : mScreenSlots) {
        if (*slot != nullptr)
            (*slot)->SetVisible(visible);
    }
}

void MyApp::AddScreen(Lumo::Widget* screen, bool focus) {
    screen->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(screen);
    if (focus)
        mWidgetManager->SetFocus(screen);
}

void MyApp::ApplyBoardMargins(Board*) {
    // The board-margin switch is never on in this edition.
}

namespace {

// The catalogue stage of the expert campaign's first levels.
constexpr int kFirstExpertStage = 21;

// The chapter that the active campaign's last win opened, or -1 for none: the ending (8) when the win completed
// the campaign, chapter s - 1 when the new current level is the first level of the campaign's stage s (2 to 8).
// The expert campaign's stages are the catalogue's stages 21 to 28.
int StoryChapterOpenedByWin(const MervaleProfile& profile, LevelParser* levels) {
    if (!profile.ActiveCampaign().newLevelReached)
        return -1;
    if (profile.IsCampaignComplete())
        return 8;
    if (levels == nullptr)
        return -1;
    const bool expert = profile.activeCampaign == 1;
    int index = profile.GetCurrentLevel();
    if (expert) {
        const int expertStart = levels->GetFirstLevelOfStage(kFirstExpertStage);
        if (expertStart < 0)
            return -1;
        index += expertStart;
    }
    const int stage = levels->GetStageOfLevel(index);
    const int campaignStage = expert ? stage - kFirstExpertStage + 1 : stage;
    if (campaignStage < 2 || campaignStage > 8 || levels->GetFirstLevelOfStage(stage) != index)
        return -1;
    return campaignStage - 1;
}

} // namespace

// Launchers.

void MyApp::GoToBoard() {
    mScreenArgument = 0;
    SwitchScreen(&MyApp::ShowBoard, true);
}

void MyApp::GoToCredits(bool fromOptions) {
    mScreenArgument = fromOptions ? 1 : 0;
    SwitchScreen(&MyApp::ShowCredits, true);
    CloseDialog(DIALOG_OPTIONS);
}

void MyApp::GoToFame() {
    mScreenArgument = 0;
    SwitchScreen(&MyApp::ShowFame, true);
}

void MyApp::GoToMapOrStory(bool checkStory) {
    if (checkStory) {
        MervaleProfile* profile = GetCurrentProfile();
        if (profile != nullptr && (profile->HasLevelResult() || profile->GetCurrentLevel() <= 0)) {
            // The story chapter shows instead of the map once, right after the win that opened its stage; the
            // story screen clears the level result, so the next visit shows the map.
            const int chapter = StoryChapterOpenedByWin(*profile, mLevelParser);
            if (chapter >= 0) {
                GoToStory(chapter);
                return;
            }
            profile->ClearLevelResultFlags();
        }
    }
    mScreenArgument = 0;
    SwitchScreen(&MyApp::ShowMap, true);
}

void MyApp::GoToStory(int chapter) {
    mScreenArgument = chapter;
    SwitchScreen(&MyApp::ShowStory, true);
}

void MyApp::GoToModeScreen(bool challenge) {
    if (MervaleProfile* profile = GetCurrentProfile())
        profile->activeCampaign = 0;
    mScreenArgument = challenge ? 1 : 0;
    SwitchScreen(&MyApp::ShowModeScreen, true);
}

void MyApp::QuitToMainMenu() {
    if (Board* board = GetBoard())
        board->TrackLevelEvent("Quit", 0);
    SetLevelMusic(-1);
    mScreenArgument = 0;
    SwitchScreen(&MyApp::ShowMainMenu, mLoadingScreen == nullptr);
}

// Builders.

void MyApp::ShowBoard() {
    RemoveScreens();
    auto* board = new Board(this);
    mBoard = board;
    board->Resize(0, 0, mWidth, mHeight);
    ApplyBoardMargins(board);
    mWidgetManager->AddWidget(board);
    mWidgetManager->SetFocus(board);
    board->StartLevel();
}

void MyApp::ShowCredits() {
    RemoveScreens();
    LogAnalyticsScreen("Credits");
    const bool fromOptions = mScreenArgument != 0;
    mCreditsScreen = new CreditsScreen(this, fromOptions);
    AddScreen(mCreditsScreen, true);
    if (fromOptions)
        LogAnalyticsEvent("", "Options", "Credits", "", 0);
}

void MyApp::ShowFame() {
    RemoveScreens();
    LogAnalyticsScreen("Fame");
    mFameScreen = new FameScreen(this);
    AddScreen(mFameScreen, true);
}

void MyApp::ShowMainMenu() {
    RemoveScreens();
    LogAnalyticsScreen("MainMenu");
    auto* menu = new MainMenu(this);
    mMainMenu = menu;
    AddScreen(menu, true);
    if (mProfileMgr->GetCurrentProfile() != nullptr)
        menu->ShowWelcome();
    else
        mProfileMgr->ShowNameDialog(false, Lumo::UniString(), nullptr);
}

void MyApp::ShowMap() {
    RemoveScreens();
    LogAnalyticsScreen("Map");
    mMapScreen = new MapScreen(this);
    AddScreen(mMapScreen, true);
}

void MyApp::ShowModeScreen() {
    SetLevelMusic(-1);
    RemoveScreens();
    const bool challenge = mScreenArgument != 0;
    LogAnalyticsScreen(challenge ? "ChallengeScreen" : "RelaxScreen");
    mModeScreen = new ModeScreen(this, challenge);
    AddScreen(mModeScreen, true);
}

void MyApp::ShowStory() {
    if (MervaleProfile* profile = GetCurrentProfile())
        profile->ClearLevelResultFlags();
    RemoveScreens();
    LogAnalyticsScreen("StoryScreen");
    mStoryScreen = new StoryScreen(this, mScreenArgument);
    AddScreen(mStoryScreen, false);
}

} // namespace Mervale
