/*
 * Holds the game-wide globals and the current-board pointer that the free questions consult. Each
 * question answers false or null while no board is set. The board registers itself with
 * SetCurrentBoard. The remaining helpers compute the star rating, put back an item's look after
 * the belt, and check the clock before online actions, showing a notice dialog when the check
 * fails.
 */
#include "game/model/GameGlobals.h"

#include "app/LumoAppBase.h"
#include "base/SystemServices.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/Item.h"
#include "platform/Platform.h"

#include <ctime>

namespace Mervale {

Lumo::Font* BoardSmallFont = nullptr;

Lumo::Color LevelShadowColor(0, 0, 0, 128);
LevelRecord* CurrentLevelRecord = nullptr;
int GlobalTick = 0;
bool CheatSwitch = true;
bool LocalizeSwitch = false;
bool LocalizationReloaded = false;

namespace {

BoardState* gCurrentBoard = nullptr;

// Shows nothing without the application. The title and button are the fixed sorry and OK strings.
void ShowClockMessage(int textString) {
    if (Lumo::gApp == nullptr)
        return;
    Lumo::gApp->DoDialog(DIALOG_NOTICE, true, GetGameString(STR_SORRY), GetGameString(textString),
                         GetGameString(STR_OK), 3);
}

} // namespace

BoardState::~BoardState() = default;

void SetCurrentBoard(BoardState* board) {
    gCurrentBoard = board;
}

BoardState* GetCurrentBoard() {
    return gCurrentBoard;
}

bool IsCheatMode() {
    return Lumo::gApp != nullptr && Lumo::gApp->mDebugKeysEnabled && CheatSwitch;
}

bool IsBoardPaused() {
    return gCurrentBoard != nullptr && gCurrentBoard->IsInputBlocked();
}

bool IsBoardPausedInLevel() {
    // IsBoardPaused has already checked that a board is set, so the second call always reaches
    // one.
    return IsBoardPaused() && gCurrentBoard->IsRunning();
}

TutorialMgr2* GetBoardTutorial() {
    return gCurrentBoard != nullptr ? gCurrentBoard->GetTutorial() : nullptr;
}

bool IsTutorialActive() {
    return gCurrentBoard != nullptr && gCurrentBoard->IsTutorialActive();
}

bool IsAttentionBlinkOn() {
    return GlobalTick < 150 && (GlobalTick / 20) % 2 == 0;
}

float ComputeStarRating(int points, int customers) {
    // Compared in 64 bits so that customers x 5 cannot overflow. Zero points with zero customers
    // also counts as perfect.
    if (int64_t(points) == int64_t(customers) * 5)
        return 5.0f;
    // Example: 14 points from 3 customers gives 4.667. 16 from 3 would be 5.333 and is held at
    // 4.9999. With no customers and nonzero points the result is also 4.9999.
    float rating = customers != 0 ? static_cast<float>(points) / static_cast<float>(customers) : 5.0f;
    return rating >= 5.0f ? 4.9999f : rating;
}

void RestoreBeltLook(Item& item) {
    // Only a tomato has a belt look of its own; for any other type the belt look is the type
    // itself, so nothing changes. A display type set to something other than the belt look is
    // kept.
    int beltLook = item.type == ITEM_TOMATO ? ITEM_TOMATOCONVEYOR : item.type;
    if (item.displayType == beltLook)
        item.SetDisplayType(item.type);
}

bool CheckOnlineAndClock() {
    // The platform's check runs first and gives the connection message. The local clock test runs
    // only when that check passes or there is no platform.
    if (Lumo::gApp != nullptr && Lumo::gApp->mPlatform != nullptr && !Lumo::gApp->mPlatform->CheckClockYear()) {
        ShowClockMessage(STR_NO_CONNECTION);
        return false;
    }
    std::time_t now = static_cast<std::time_t>(Lumo::GetTimeSeconds());
    std::tm local;
    // A failed time conversion accepts the clock. Only a local year earlier than the threshold is
    // refused.
    if (localtime_r(&now, &local) == nullptr || local.tm_year + 1900 >= 2012)
        return true;
    ShowClockMessage(STR_WRONG_CLOCK);
    return false;
}

} // namespace Mervale
