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

// The level's tally: its money, customers, rounds and power-up counts. Cleared at every level start; the money
// is written by BoardMoney.cpp, the clock by BoardTick.cpp, the seated counts by Board.cpp and the counter places,
// the round and end-of-level figures by BoardLevelEnd.cpp; the saved challenge restores part of it.
struct LevelTally {
    int money = 0;                // money of the level, in whole dollars; AddMoney
    int baseEarnings = 0;         // sum of the orders' base payments; OnCustomerPaid
    int tipsTotal = 0;            // sum of the tips; OnCustomerPaid
    int powerUpMoney = 0;         // money from money power-ups and the perfect bonus; ApplyPowerUp, CheckLevelEnd
    int perfectBonus = 0;         // paid for a perfect story level, else 0; CheckLevelEnd
    int levelGain = 0;            // campaign score gained by the last story level won; RecordStoryWin
    int starsTotal = 0;           // service stars summed over the customers, 0..5 each; OnCustomerPaid
    int customersServed = 0;      // customers who paid; OnItemServed
    int customersLost = 0;        // customers who left unserved; CustomerSlot
    int customersSeated = 0;      // customers at counter places until they leave; AddCustomer, RemoveCustomer
    int customersActive = 0;      // seated customers still waiting for their order; recounted every tick
    int customersTotal = 0;       // the queue after set-up plus those spawned in play; StartLevel, AddToWaitingQueue
    int roundCount = 0;           // challenge rounds or relax sessions played before this one; ContinueAfterLevel
    int roundServed = 0;          // customers served this round; OnItemServed, cleared after a won round
    int roundTicks = 0;           // ticks played this round; Tick, cleared after a won round
    int roundMoney = 0;           // money earned this round; AddMoney, cleared after a won round
    int tick = 0;                 // ticks since the level started; Tick
    int moneyPowerUpsSpawned = 0; // money power-ups put on the belt this level; SpawnPowerUps
    // Per power-up kind (cookie, happy, money, speed): the tick a new one of the kind is reckoned from (a spawn's
    // tick plus its time on the belt, or the tick it was collected); far below 0 while none came; SpawnPowerUps,
    // ApplyPowerUp.
    int powerUpLastTick[kPowerUpKindCount] = {-100000, -100000, -100000, -100000};
    int powerUpsCollected[kPowerUpKindCount] = {0, 0, 0, 0}; // power-ups collected per kind; ApplyPowerUp
};

// The level's clocks, in ticks: BoardTick.cpp counts them down once a tick, the end delay counts up while a
// round waits; cleared at every level start.
struct BoardTimers {
    int speedTimer = 0;      // ticks left of the speed power-up; ApplyPowerUp sets it, the saved challenge restores it
    int happyTimer = 0;      // ticks left of the happy power-up; no customer loses patience while above 0
    int goalBannerTimer = 0; // 0, or 1..99 while the goal banner shows; UpdateDisplayedMoney starts it
    int moneyTextTimer = 0;  // ticks left of the money power-up's display; ApplyPowerUp
    int endDelay = 0;        // ticks waited at a round's end for the held item to go down; CheckLevelEnd
    int challengeTimeLeft = 0; // ticks left in the challenge round; StartLevel, ContinueAfterLevel
};

// The player's hand and pointer, written by BoardInput.cpp. A level start empties the hand; the pointer and the
// tracked touch stay where they are.
struct BoardHand {
    Lumo::RefCountPtr<Item> heldItem;        // the item in the hand, or none; PickUpItem, DropHeldItem, RemoveItem
    bool keepFromBelt = false;               // the held item came from the belt and has no flair; PickUpItem
    Lumo::RefCountPtr<Item> hoverItem;       // the item under the pointer, or none; UpdateHover
    Lumo::RefCountPtr<Station> hoverStation; // the station under the pointer, or none; UpdateHover
    int grabOffsetX = 0;                     // held item's x minus the pointer's, -75..75; TakeGrabOffset
    int grabOffsetY = 0;                     // held item's y minus the pointer's, -75..75; TakeGrabOffset
    int pickStamp = -1;                      // the widget update count at the last pick, -1 before one; PickAt
    int pointerX = 0;                        // last pointer position in board pixels, 0..799; MouseMove, MouseDrag
    int pointerY = 0;                        // the same, 0..599
    int touchStartStamp = 0;                 // the widget update count when the tracked touch began; TouchBegan
    int touchStartX = 0;                     // where the tracked touch began, board pixels; TouchBegan
    int touchStartY = 0;                     // the same
    int touchId = -1;                        // id of the tracked touch, -1 when none; TouchBegan, TouchEnded

    // Empties the hand and forgets what was under the pointer and the last pick.
    void Empty() {
        heldItem = hoverItem = nullptr;
        hoverStation = nullptr;
        keepFromBelt = false;
        grabOffsetX = grabOffsetY = 0;
        pickStamp = -1;
    }
};

// The level being played, taken at its start by Board.cpp.
struct LevelSetUp {
    LevelRecord levelRecord;      // the board's own copy of the level; CurrentLevelRecord points at it during play
    int levelIndex = 0;           // catalogue index of the level, 0..999; StartLevel
    int levelSlot = 0;            // story: the stage (expert stages modulo 10); challenge and relax: the level 1..8
    int levelNumberOffset = 0;    // minus the first expert level's index while one is played, else 0; StartLevel
    GameSettings settings;        // copy of the game-wide settings, taken at the start; ApplyChallengeSettings edits it
    int earningGoal = 0;          // money needed to pass a story level; ComputeEarningGoal
    float challengeSpeed = 1.0f;  // patience factor of challenge rounds, 1.0 at the start; ApplyChallengeSettings
    bool spawnDuringPlay = false; // the waiting queue is refilled during play (challenge and relax); StartLevel
};

// What stands on the counter: set by the layout reader through Board.cpp's LevelBoard hooks and the counter
// places; the customers join and leave the stations as they sit down and go.
struct BoardCounter {
    // The layout's stations in layout order, then the seated customers in the order they sat down.
    std::vector<Lumo::RefCountPtr<Station>> stations;
    Lumo::RefCountPtr<ConveyorBelt> belt;                // the level's belt, or none; AddBeltAndRobot
    Lumo::RefCountPtr<AssemblyRobot> assemblyRobot;      // the level's robot, or none; stands right before the belt
    Lumo::RefCountPtr<TipMeter> tipMeter;                // the tip meter when the layout makes it active, or none
    Lumo::RefCountPtr<TreatStation> treatStation;        // the treat tray when the layout makes it active, or none
    Lumo::RefCountPtr<TrashCan> trashCan;                // the belt's trash can, taken again at every level start
    std::vector<CustomerSlot> counterPlaces;             // the counter places, left to right; CreateCustomerSlots
    std::list<Lumo::RefCountPtr<Customer>> waitingQueue; // customers waiting for a place, front first
    Lumo::RefCountPtr<Customer> lastServedCustomer;      // the customer served last, or none; OnItemServed
    Lumo::RefCountPtr<Item> lastServedItem;              // the item served last, or none; OnItemServed
    float savedTipMeterCharge = 0;                       // tip-meter charge 0..1 carried through the saved challenge
    int savedTreatCount = 0;                             // treats carried through the saved challenge, 0 or more

    // A level start: the stations and customers go, the layout reader sets them again. The belt, robot, meter,
    // tray and counter places stay until the reader replaces them.
    void ClearForLevel() {
        savedTipMeterCharge = 0;
        savedTreatCount = 0;
        lastServedItem = nullptr;
        lastServedCustomer = nullptr;
        stations.clear();
        waitingQueue.clear();
    }
};

// Where the level stands in its flow: StartLevel and BoardLevelEnd.cpp (level end, pause menu) write it.
struct BoardPlay {
    bool running = false;         // the level is in play; StartLevel, FinishLevel, ContinueAfterLevel
    bool paused = false;          // the game is paused; SetPaused
    bool levelWon = false;        // the level or round ended in success; FinishLevel
    bool reopenPauseMenu = false; // ReturnToPauseMenu has to open the options dialog again; AppMessage
};

// What the board shows besides the counter itself: Board.cpp creates it, BoardDraw.cpp and BoardMoney.cpp write it.
struct BoardDisplay {
    std::unique_ptr<Lumo::MemoryImage> backdrop;    // 800 by 600 room, counter and stations' backs; RenderBackdrop
    std::unique_ptr<FloatingTextMgr> floatingTexts; // rising texts; AddFloatingText
    std::unique_ptr<ItemFlyMgr> itemFlights;        // items flying between stations
    Lumo::ButtonWidget* menuButton = nullptr;       // the menu button (id 0), a child widget; CreateMenuButton
    std::vector<Station*> overlayStations;          // stations that draw overlays this frame; Draw
    int displayedMoney = 0;                         // money shown, rolling toward the tally's; UpdateDisplayedMoney
    Lumo::UniString moneyText;                      // "+" and the collected money power-up's amount; ApplyPowerUp
    Lumo::Vector2 moneyTextPos;                     // board pixels where that power-up was collected; ApplyPowerUp
};

// What the board works with: the application and its parts, and the board's own sound and tutorial.
struct BoardServices {
    GameApp* app = nullptr;                 // the application, given at construction
    LevelParser* levelParser = nullptr;     // the application's level catalogue; the board registers with it
    MervaleProfile* profile = nullptr;      // the current player's profile, or none; taken at every level start
    std::unique_ptr<SoundMgr> sounds;       // the board's sound wrapper, created with the board
    std::unique_ptr<TutorialMgr2> tutorial; // the tutorial step machine of this board, created with it
    BoardEndHost endHost{nullptr};          // the results sheet's view of the board; Board points it at itself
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
    bool IsRunning() override { return play.running; }
    TutorialMgr2* GetTutorial() override { return services.tutorial.get(); }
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
    Station* GetBelt() override { return counter.belt.Get(); }
    Station* GetRobot() override { return counter.assemblyRobot.Get(); }
    void AttachTrashCan(Station* can, bool place) override;
    Station* GetTipMeterStation() override { return counter.tipMeter.Get(); }
    void SetTipMeterStation(Station* station) override { counter.tipMeter = dynamic_cast<TipMeter*>(station); }
    Station* GetTreatStation() override { return counter.treatStation.Get(); }
    void SetTreatStation(Station* station) override { counter.treatStation = dynamic_cast<TreatStation*>(station); }

    // LevelBoard: the tutorial's steps (BoardTutorial.cpp).
    int GetStationCount() override { return static_cast<int>(counter.stations.size()); }
    Station* GetStationAt(int index) override;
    Item* GetHeldItem() override { return hand.heldItem.Get(); }
    int GetCustomerSlotCount() override { return static_cast<int>(counter.counterPlaces.size()); }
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
    bool IsHeldItem(Item* item) const { return item != nullptr && item == hand.heldItem.Get(); }
    void CollectItems(std::vector<Item*>& items, bool includeHeld);
    void ReportItems(AvailableItems& inventory, bool includeHeld);
    // The seated customers, longest seated first (ties by creation).
    void GetCustomersByWait(std::vector<Customer*>& customers);
    void AddCustomer(Customer* customer);
    void RemoveCustomer(Customer* customer);
    // Takes an item off the counter wherever it is (a station, else the hand); a machine gives up an item still
    // being made only when alsoUnfinished is set. False when nobody had it.
    bool RemoveItem(Item* item, bool alsoUnfinished);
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
    void ToggleDebugOption(const char* label, bool& option);
    // The level list (DIALOG_LEVEL_LIST): every catalogue level, the one played selected; OK starts the selected one.
    void ShowLevelList();
    void OnLevelListClosed(bool ok);
    // The item choice (DIALOG_ITEM_CHOICE), with the player's earlier choices when history is set; false when there is
    // nothing to choose or show. Its closing starts the level again.
    bool ShowItemChooseDialog(bool history);
    // The results of the level, round or session that has just ended, for its results sheet.
    LevelResults MakeLevelResults() const;

    // The board's state by concern; each group says which files write it.
    LevelTally tally;
    BoardTimers timers;
    BoardHand hand;
    LevelSetUp setUp;
    BoardCounter counter;
    BoardPlay play;
    BoardDisplay display;
    BoardServices services;

private:
    void CreateMenuButton();
    // The widget manager's update count, the stamp of picks and touches.
    int UpdateStamp() const;
    // Applies the grab offset rule for an item that came into the hand at the pointer.
    void TakeGrabOffset(int px, int py);
    // The application is active, the board not paused and no dialog open.
    bool IsPlayable() const;
    // The steps of StartLevel, in its order.
    // Clears the tally, timers, hand and counter and takes the settings and the profile afresh.
    void ResetForLevel();
    // Reads "challenge.sav" when a start was asked to restore it; true when it was read whole (and then removed).
    bool RestoreChallengeIfAsked();
    // The catalogue index of the profile's selected level, shifted to the expert level when that campaign is on.
    void SelectLevelIndex();
    // The level set-up, retried while it fails and the player asks to.
    void SetUpLevelOrQuit();
    // The board's copy of the level just set up, its slot and look, and what its mode starts with.
    void TakeLevelRecord();
    // A story level's start in the profile: the full meter carried over, the last level's result flags cleared.
    void ApplyProfileAtStart();
    // The restored challenge round goes on: the saved meter and tray, and three seconds more on every clock.
    void ResumeRestoredChallenge();
    void StartLevelMusicAndTutorial();
    // The options dialog after a restore, else the customer or mode introduction.
    void OpenFirstDialog(bool restoring);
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
