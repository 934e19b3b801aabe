// The play field of one level: one full-screen widget that owns everything on the counter and keeps the level's
// books. One class in files by concern:
//   Board.cpp               state: construction, level start, counter places, queries and the set-up hooks
//   BoardTick.cpp           per-tick update: the tick's order, timers, queue refill, power-up spawner
//   BoardInput.cpp          input: hover, pick, drop, auto-serve, samples, mouse, touch, keys, cursor
//   BoardMoney.cpp          money and rewards: payments, power-ups, penalties, the displayed money
//   BoardDraw.cpp           drawing: backdrop, room, stations, bubbles, head-up display, overlays
//   BoardChallengeSave.cpp  the saved challenge ("challenge.sav")
//   BoardLevelEnd.cpp       level end, the dialogs around a level, pause menu, analytics, messages
//   BoardDebugKeys.cpp      debug keys (cheat mode only)
//   BoardStations.cpp       the builders of the board's own stations for the layout reader
//   BoardTutorial.cpp       what the tutorial reads and does on the counter
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"
#include "base/Vector.h"
#include "game/board/AssemblyRobot.h"
#include "game/board/ConveyorBelt.h"
#include "game/board/Customer.h"
#include "game/board/CustomerSlot.h"
#include "game/board/TipMeter.h"
#include "game/board/TrashCan.h"
#include "game/board/TreatStation.h"
#include "game/data/LevelBoard.h"
#include "game/data/LevelRecord.h"
#include "game/data/LevelResults.h"
#include "game/model/GameGlobals.h"
#include "widget/ButtonListener.h"
#include "widget/DialogListener.h"
#include "widget/Widget.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class ButtonWidget;
class DataSync;
class Dialog;
class Graphics;
class MemoryImage;
} // namespace Lumo

namespace Mervale {

class AvailableItems;
class FloatingText;
class FloatingTextMgr;
class GameApp;
class ItemFlyMgr;
class LevelParser;
class MervaleProfile;
class SoundMgr;
class TutorialMgr2;

// Process-wide switches of the board.
// Raised by level set-up when it marks a station as new: it blinks during the level's first 150 ticks.
extern bool NewStationSpotlight;
// Debug drawing of every station.
extern bool DebugDrawStations;
// Debug fast-forward (its key exists only on touch interfaces).
extern bool FastForward;
// Touch move guards; the second is never changed.
extern bool OnlyMoveWhenValid;
extern bool TouchMoveGuard;
// The next level start restores "challenge.sav"; a "challenge.sav" written by this run still exists.
extern bool RestoreSavedChallenge;
extern bool ChallengeSavePending;
// Tutorial index requested by a debug key (0 none), and the one requested last.
extern int RequestedTutorial;
extern int LastDebugTutorial;

class Board;

// What the results sheet asks of the board behind it; the board answers the sheet's button itself.
class BoardEndHost : public LevelEndHost {
public:
    explicit BoardEndHost(Board* owner) : board(owner) {}
    ~BoardEndHost() override = default;
    void UpdateDisplayedMoney() override;
    void MarkBoardDirty() override;
    void RestartLevel() override;
    SoundMgr* GetSoundMgr() override;

    Board* board;
};

class Board : public Lumo::Widget,
              public Lumo::DialogListener,
              public Lumo::ButtonListener,
              public BoardState,
              public LevelBoard {
public:
    // Registers with the application's level parser and as the current board; both end with the board.
    explicit Board(GameApp* app);
    ~Board() override;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Widget operations.
    void DetachFromManager(Lumo::WidgetManager* widgetManager) override;
    void TouchBegan(int touchId, int px, int py) override;
    void TouchMoved(int touchId, int px, int py) override;
    void TouchEnded(int touchId, int px, int py) override;
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    void AppMessage(int type, Lumo::AppEventData& data) override;
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int px, int py) override;
    void MouseDown(int px, int py, int clickCode) override;
    void MouseUpCode(int px, int py, int clickCode) override;
    void MouseDrag(int px, int py) override;
    // Listener operations: the menu button (BUTTON_BOARD_MENU) and the dialogs the board opens.
    void OnClick(int id) override;
    void OnDialogClick(int dialogId, int buttonId) override;

    // BoardState: what drawing and the tutorial ask of the current board.
    bool IsInputBlocked() override;
    bool IsRunning() override { return running; }
    TutorialMgr2* GetTutorial() override { return tutorial.get(); }
    bool IsTutorialActive() override;

    // LevelBoard: level set-up and the layout reader.
    MervaleProfile* GetProfile() override;
    int CreateCustomerSlots(int count) override;
    void SetWaitingQueue(const CustomerList& customers) override;
    void AddToWaitingQueue(const CustomerList& customers) override;
    void ApplyLevelToTipMeter(const LevelRecord& level) override;
    void RaiseNewStationSpotlight() override { NewStationSpotlight = true; }
    void ClearLayout() override;
    void AppendStation(Station* station) override;
    void InsertStationAfterBelt(Station* station) override;
    void AddBeltAndRobot(Lumo::SplineCurve& fittedCurve) override;
    Station* GetBelt() override { return belt.Get(); }
    Station* GetRobot() override { return assemblyRobot.Get(); }
    void AttachTrashCan(Station* can, bool place) override;
    Station* GetTipMeterStation() override { return tipMeter.Get(); }
    void SetTipMeterStation(Station* station) override { tipMeter = dynamic_cast<TipMeter*>(station); }
    Station* GetTreatStation() override { return treatStation.Get(); }
    void SetTreatStation(Station* station) override { treatStation = dynamic_cast<TreatStation*>(station); }

    // LevelBoard: the tutorial's steps (BoardTutorial.cpp).
    int GetStationCount() override { return static_cast<int>(stations.size()); }
    Station* GetStationAt(int index) override;
    Item* GetHeldItem() override { return heldItem.Get(); }
    int GetCustomerSlotCount() override { return static_cast<int>(counterPlaces.size()); }
    bool SeatInFreePlace(CustomerBase* customer) override;
    void QueueRobotItem(Item* item) override;
    void SetRobotDelay(int ticks) override;
    void ResetRobotConveyorSound() override;
    bool IsNewStationRevealRunning() override { return NewStationSpotlight; }
    void FillTipMeterForTutorial(int holdTicks) override;
    void ShowTutorialDialog(Lumo::Dialog* dialog) override;

    // Level start (Board.cpp).
    // Resets the board and starts the level the profile selects.
    void StartLevel();
    void ComputeEarningGoal();
    void ApplyChallengeSettings();

    // Queries and services for the counter (Board.cpp).
    int GetMoney();
    // Relax 2.5, challenge the round's speed, story 1.0.
    float GetPatienceFactor();
    // Whether a counter place may seat a new customer.
    bool IsRoundOpen();
    bool IsHeldItem(Item* item) const { return item != nullptr && item == heldItem.Get(); }
    void CollectItems(std::vector<Item*>& items, bool includeHeld);
    void ReportItems(AvailableItems& inventory, bool includeHeld);
    // The seated customers, longest seated first (ties by creation).
    void GetCustomersByWait(std::vector<Customer*>& customers);
    void AddCustomer(Customer* customer);
    void RemoveCustomer(Customer* customer);
    bool RemoveItem(Item* item, bool flag);
    void RobotReact(int ticks);
    void HurryNextCustomer();
    FloatingText* AddFloatingText(const Lumo::UniString& text, float textX, float textY, int fontId);
    void SetPaused(bool on);
    void PauseMachineSounds();
    void ForgetMachineSounds();
    void SetMachinesSpeedUp(bool on, const Lumo::Vector2* point);
    void ClearCustomerSlots() override;
    void ClearBeltAndRobot() override;
    void RefreshAfterReload();
    void OnAppSuspend();

    // The board's calls into the tip meter and the treat tray; without them they answer as such a counter does.
    // The tip meter's robot sent to a customer; false when no tip meter takes it.
    bool SendTipMeterRobot(Customer* customer, Item* robot);
    void ChargeTipMeter(int tip);
    // A treat tray that can take the cookie power-up's treats (present and not full).
    bool TreatTrayTakesCookies();
    void AddTreatsToTray(Item* item, int amount) override;
    // The sample tray in the hand goes back onto the treat tray; false when the tray does not take it.
    bool TakeBackSamples(Item* tray);

    // Per-tick update (BoardTick.cpp).
    void Tick();
    void SpawnPowerUps();
    void StartSpeedUpWarning(int ticks);
    void UpdateHeldItem();

    // Input (BoardInput.cpp).
    void OnMouseDown(int px, int py, int clickCode);
    void UpdateHover();
    bool PickAt(int px, int py);
    bool DropHeldItem(int clickCode, bool preview);
    bool PickUpHovered();
    bool PickUpItem(Station* station, Item* item);
    void ClickStations();
    bool AutoServe(Item* item, bool testOnly);
    void ReturnSamples(bool withSound);
    void MoveHeldItem(int px, int py);
    void UpdateCursor();

    // Money and rewards (BoardMoney.cpp).
    void AddMoney(int amount);
    void OnItemServed(Customer* customer, Item* item, int delay, bool fromAfar);
    void OnCustomerPaid(Customer* customer, int delay);
    void ApplyPowerUp(int kind, Item* item);
    void ChargeLossPenalty(Customer* customer);
    void ChargeTrashDeduct(Item* item, int px, int py);
    void UpdateDisplayedMoney();

    // Drawing (BoardDraw.cpp).
    void RenderBackdrop();
    void DrawRoom(Lumo::Graphics& g, bool blinkPhase);
    void DrawHud(Lumo::Graphics& g);
    void DrawHudLocalized(Lumo::Graphics& g);
    // The localised labels' font: the application's BoardSmallFont, or FONT_SMALL while the fonts are not set up.
    static Lumo::Font* SmallLabelFont();
    void DrawMoneyPowerUp(Lumo::Graphics& g);
    // The goal picture's size while the banner runs: growing over 20 ticks, full, shrinking over the last 20.
    static float GoalBannerScale(int timer);

    // Saved challenge (BoardChallengeSave.cpp).
    // The file's fields both ways; false without a player, for another version or another player's file.
    bool SyncChallenge(Lumo::DataSync& sync);
    // Writes "challenge.sav" (an empty file without a player) and marks it pending.
    void SaveChallenge();
    // Reads "challenge.sav"; a file that was read but is damaged, of another version or player is removed.
    bool LoadChallenge();
    void RestoreAfterLoad();
    void DeleteChallengeSave();
    // The user-data folder + "challenge.sav".
    static std::string GetChallengeSavePath();

    // Level end, dialogs, pause menu and analytics (BoardLevelEnd.cpp).
    void CheckLevelEnd();
    // Stops the level, records its result in the profile, high scores and analytics, and opens the results.
    void FinishLevel();
    void OnEndDialogClosed(bool ok);
    // The next round in place, a replay, or the screen after the level.
    void ContinueAfterLevel(bool ok);
    // Opens the trophies and money title the level's end earned; false when there are none.
    bool ShowTrophyDialog();
    void MaybeShowCustomerIntro(bool force) override;
    void ShowCustomerIntro(int customerType);
    void ShowModeIntro();
    void OpenPauseMenu();
    void ReturnToPauseMenu();
    void OnAppDeactivated();
    void TrackLevelStart();
    void TrackLevelEnd(bool won);
    void TrackLevelEvent(const char* action, int value);

    // Debug keys (BoardDebugKeys.cpp): false when the key is not one of them.
    bool DebugKeyChar(int character);
    // Flips the switch and shows "label: On" or "label: Off" for 100 ticks.
    void ToggleDebugOption(const char* label, bool& flag);
    // The level list (DIALOG_LEVEL_LIST): every catalogue level, the one played selected; OK starts the selected one.
    void ShowLevelList();
    void OnLevelListClosed(bool ok);
    // The item choice (DIALOG_ITEM_CHOICE), with the player's earlier choices when history is set; false when there is
    // nothing to choose or show. Its closing starts the level again.
    bool ShowItemChooseDialog(bool history);
    // The results of the level, round or session that has just ended, for its results sheet.
    LevelResults MakeLevelResults() const;

    // Fields, in the board's declared order.
    int moneyTextTimer = 0;
    Lumo::Vector2 moneyTextPos;
    Lumo::UniString moneyText;
    int happyTimer = 0;
    GameApp* app;
    std::unique_ptr<Lumo::MemoryImage> backdrop;
    Lumo::RefCountPtr<ConveyorBelt> belt;
    Lumo::RefCountPtr<AssemblyRobot> assemblyRobot;
    float savedTipMeterCharge = 0;
    int savedTreatCount = 0;
    int powerUpMoney = 0;
    std::vector<CustomerSlot> counterPlaces;
    std::list<Lumo::RefCountPtr<Customer>> waitingQueue;
    int customersLost = 0;
    int customersServed = 0;
    bool keepFromBelt = false;
    Lumo::RefCountPtr<Item> heldItem;
    int grabOffsetX = 0;
    int grabOffsetY = 0;
    bool spawnDuringPlay = false;
    int earningGoal = 0;
    int goalBannerTimer = 0;
    std::unique_ptr<FloatingTextMgr> floatingTexts;
    int baseEarnings = 0;
    GameSettings settings;
    Lumo::RefCountPtr<Item> hoverItem;
    Lumo::RefCountPtr<Station> hoverStation;
    std::unique_ptr<ItemFlyMgr> itemFlights;
    Lumo::RefCountPtr<Customer> lastServedCustomer;
    Lumo::RefCountPtr<Item> lastServedItem;
    int pointerX = 0;
    int pointerY = 0;
    int powerUpLastTick[kPowerUpKindCount] = {-100000, -100000, -100000, -100000};
    int levelNumberOffset = 0;
    int levelGain = 0;
    int levelIndex = 0;
    LevelParser* levelParser = nullptr;
    LevelRecord levelRecord;
    bool levelWon = false;
    Lumo::ButtonWidget* menuButton = nullptr;
    int moneyPowerUpsSpawned = 0;
    int pickStamp = -1;
    bool reopenPauseMenu = false;
    int customersSeated = 0;
    int customersActive = 0;
    std::vector<Station*> overlayStations;
    float challengeSpeed = 1.0f;
    bool paused = false;
    int perfectBonus = 0;
    int levelSlot = 0;
    bool running = false;
    MervaleProfile* profile = nullptr;
    int roundCount = 0;
    int endDelay = 0;
    int challengeTimeLeft = 0;
    int money = 0;
    int displayedMoney = 0;
    std::unique_ptr<SoundMgr> sounds;
    int speedTimer = 0;
    std::vector<Lumo::RefCountPtr<Station>> stations;
    int roundServed = 0;
    int roundTicks = 0;
    int roundMoney = 0;
    Lumo::RefCountPtr<TipMeter> tipMeter;
    int tipsTotal = 0;
    int starsTotal = 0;
    int customersTotal = 0;
    int touchStartStamp = 0;
    int touchStartX = 0;
    int touchStartY = 0;
    int touchId = -1;
    Lumo::RefCountPtr<TreatStation> treatStation;
    Lumo::RefCountPtr<TrashCan> trashCan;
    // The results sheet's view of the board.
    BoardEndHost endHost{this};
    std::unique_ptr<TutorialMgr2> tutorial;
    int tick = 0;
    int powerUpsCollected[kPowerUpKindCount] = {0, 0, 0, 0};

private:
    void CreateMenuButton();
    // The widget manager's update count, the stamp of picks and touches.
    int UpdateStamp() const;
    // Applies the grab offset rule for an item that came into the hand at the pointer.
    void TakeGrabOffset(int px, int py);
    // The application is active, the board not paused and no dialog open.
    bool IsPlayable() const;
    // The level set-up, retried while it fails and the player asks to.
    void SetUpLevelOrQuit();
    // The story win's records in the profile and the high scores.
    void RecordStoryWin();
    // Adds a dialog the board opened under its id, with the board as its listener, and focuses it.
    void AddBoardDialog(int id, Lumo::Dialog* dialog);
    // Closes every open dialog of the application.
    void CloseAllDialogs();
    // The forced results of the debug keys: 'U' a loss, 'u' four stars a customer, Ctrl+P a perfect level.
    void ForceResult(int key);
};

// Removes the saved challenge this run wrote, when one is pending (the application calls it when the player leaves
// the board's pause menu); nothing otherwise. The board may be null.
void DeletePendingChallengeSave(Board* board);

} // namespace Mervale
