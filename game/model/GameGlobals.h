// What the stations, items, customers and board share: the level being played, the game tick, the cheat
// switch, the edition's constant switches and empty hooks, and a few questions about the current board.
#pragma once

#include "base/Color.h"

namespace Lumo {
class Font;
class Widget;
} // namespace Lumo

namespace Mervale {

struct LevelRecord;
class Item;
class TutorialMgr2;

// Tint of every shadow; the board sets it from the level record at level start.
extern Lumo::Color LevelShadowColor;
// The record of the level being played.
extern LevelRecord* CurrentLevelRecord;
// Copy of the board's tick count.
extern int GlobalTick;
// Second condition of the cheat mode, from the "Cheat" parameter.
extern bool CheatSwitch;
// The "Localize" parameter: screens and dialogs draw their captions as text from the string table over blank
// pictures instead of showing pictures that carry the words. Off until the parameters are read.
extern bool LocalizeSwitch;
// Raised by the debug keys that reload the string table or the resources, and cleared by the application at the
// end of the same update: while it is set, screens and dialogs rebuild their texts and pictures.
extern bool LocalizationReloaded;

// The font the board draws its small texts with; set with the fonts at the end of loading.
extern Lumo::Font* BoardSmallFont;

// The edition's switches: constant, and code reached only through their other values is not built.
inline bool IsLargeScreenLayout() {
    return false;
}
inline bool UseLargeDialogLayout() {
    return false;
}
inline bool HasHardwareBackKey() {
    return false;
}
inline bool ShowsExtraMenuItem() {
    return true;
}
inline bool IsHighResolution() {
    return false;
}
inline bool UseAltBubbleDrawing() {
    return false;
}
inline bool IsTouchInterface() {
    return false;
}
inline bool PauseWithoutMenu() {
    return false;
}
inline bool UseOutlinedMoneyText() {
    return false;
}
inline bool UseAltFonts() {
    return false;
}

// Fixed call sites that do nothing in this edition.
inline void WidgetPaddingHook(Lumo::Widget*, int) {}
inline void ScreenPointHook(void*, int, int, int, int) {}
inline void ItemDrawHook() {}
inline void SuspendHook() {}
inline void UnloadGroupHook(const char*) {}
inline void MapShownHook(int, int) {}
inline void TouchHintHook(float, float, float) {}
inline Lumo::Font* GetScaledFont(Lumo::Font* font, float, int) {
    return font;
}

// What drawing and the tutorial ask of the board being played; the board sets itself as the current board.
class BoardState {
public:
    virtual ~BoardState();
    // The application is not the active one, the board is paused, or a dialog is open.
    virtual bool IsInputBlocked() = 0;
    // The level is being played.
    virtual bool IsRunning() = 0;
    virtual TutorialMgr2* GetTutorial() = 0;
    // The tutorial exists and is active.
    virtual bool IsTutorialActive() = 0;
};
void SetCurrentBoard(BoardState* board);
BoardState* GetCurrentBoard();

// The debug keys work only when both the application's debug-keys flag and CheatSwitch are on.
bool IsCheatMode();
// False without a current board; otherwise whether its input is blocked.
bool IsBoardPaused();
bool IsBoardPausedInLevel();
TutorialMgr2* GetBoardTutorial();
bool IsTutorialActive();
// On for ticks 0-19, 40-59, 80-99 and 120-139 of a level.
bool IsAttentionBlinkOn();
// Exactly 5 only for a perfect score (points = 5 x customers); anything else stays below 5.
float ComputeStarRating(int points, int customers);
// An item leaving the belt takes its logical type's look again.
void RestoreBeltLook(Item& item);
// Asked before a social-network log-in and before sharing a trophy: shows message box 12 and answers false
// when the clock cannot be trusted.
bool CheckOnlineAndClock();

// The board's scope around a drop; it acts only for a touch drop, which this edition never makes.
class DropScope {
public:
    DropScope() = default;
};

} // namespace Mervale
