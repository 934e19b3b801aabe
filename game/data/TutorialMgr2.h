// The board's tutorial: the nine short lessons a story player meets with each new feature (the first burger,
// drinks or sides, shakes, sundaes, floats, ketchup, the tip meter, the sample tray, serving by right click). A
// lesson is a run of numbered steps (1 to 69, TutorialSteps.cpp holds them as a table); while a step runs, the
// machine shows its bubble, gates where the player may pick up and drop, and moves on when the board or a station
// reports the step's event. A finished lesson is recorded in the player's flags and never runs again.
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"
#include "game/data/CustomerBase.h"
#include "game/model/BubbleText.h"
#include "game/model/GameIds.h"

#include <list>
#include <string>

namespace Lumo {
class Graphics;
class LumoAppBase;
} // namespace Lumo

namespace Mervale {

class Item;
class LevelBoard;
class MervaleProfile;
class Station;
struct TutorialStep;

// The lessons, as bits of the profile's flag word (a set bit: done).
enum TutorialFeature : int {
    TUTORIAL_SANDWICH = 1,
    TUTORIAL_DRINKS_OR_SIDES = 2,
    TUTORIAL_SHAKES = 4,
    TUTORIAL_SUNDAES = 8,
    TUTORIAL_FLOATS = 16,
    TUTORIAL_CONDIMENTS = 32,
    TUTORIAL_TIPMETER = 64,
    TUTORIAL_SAMPLES = 128,
    TUTORIAL_AUTOSERVE = 256,
};

class TutorialMgr2 {
public:
    // Step 70 is no step: entering it finishes the lesson.
    static constexpr int kFinishStep = 70;
    // The dialog id of the lessons' dialogs.
    static constexpr int kDialogId = DIALOG_TUTORIAL;

    // Takes the board's application and current player; no step runs.
    explicit TutorialMgr2(LevelBoard* owner);
    virtual ~TutorialMgr2();
    TutorialMgr2(const TutorialMgr2&) = delete;
    TutorialMgr2& operator=(const TutorialMgr2&) = delete;

    // No step, no bubbles, no pending customer or step, no flash, no lesson, no forced drink variant. The gates'
    // names and flags stay: they matter only while a step runs.
    void Reset();

    // Level start: the lesson the story level introduces, unless the player has had it.
    void StartForLevel();
    // The lesson with the flag unless the player has it; any other value is remembered and starts nothing.
    void StartTutorial(int flag);
    // A debug start by index 1-10 (2 and 3 force drinks or sides), without reading or recording the player's flags.
    void StartTutorialByIndex(int index);
    // Records the lesson, clears the scripted customers and belt, rebuilds the counter places, back to play.
    void Finish();

    // Enters a step (70 finishes); a redisplay sets the step's texts, gates and waits again and does nothing else.
    void GoToStep(int step, bool redisplay);
    // Enters the step after the delay (at once for 0 or less); the gates stay shut until then.
    void GoToStepAfter(int step, int delay);
    // The current step again in place, after the resources or the language changed.
    void Redisplay();
    // One board tick.
    void Update();
    // The bubble with its right-button icon, then the bubbles still shrinking away; DrawTop draws nothing.
    void Draw(Lumo::Graphics& g);
    void DrawTop(Lumo::Graphics& g);

    // A step runs.
    bool IsActive() const { return currentStep != 0; }
    // The gates the board asks while a step runs; each except IsActive is shut while a step is pending.
    // The station is the one item may come from (its name equals the step's pick source exactly).
    bool IsPickSourceAllowed(Station* station, Item* item) const;
    // The station is the one the held item may be dropped on.
    bool IsDropTargetAllowed(Station* station, Item* item) const;
    // A left click with an empty hand may pick up.
    bool AllowsStationClicks() const;
    // Serving and giving samples back by right click.
    bool AllowsAutoServe() const;
    // Laying an item on a free spot of the belt: never during a lesson.
    bool AllowsBeltDrop() const { return false; }

    // Events from the board and its stations; each looks only at the current step.
    // A pick-up, drop, right-click serve or return of samples succeeded (the board's hand is looked at).
    void OnItemMoved();
    void OnItemServed(Item* item, bool fromAfar);
    void OnCustomerLeft();
    void OnTrash(Item* item);
    // A machine took an item to fill, and finished it.
    void OnMachineFilled(Station* machine);
    void OnMachineDone(Station* machine);

    // What the steps do.
    // The bubble text: game string textId placed by its attributes, "%s1" replaced by the argument when given.
    void ShowBubble(int textId, const Lumo::UniString& argument);
    void ShowPlainBubble(int textId);
    // The modal lesson dialog (DIALOG_TUTORIAL), sliding in, the board its listener.
    void ShowDialog(int textId, int titleId);
    // Flashes the station now (delay 0 or less) or when the delay has run out.
    void FlashStation(const std::string& stationName, int delay);
    // The first station of the board with the name (any case), or null.
    Station* FindStation(const std::string& stationName) const;
    void QueueRobotItem(int itemType);
    // A finished item queued at the back of the robot.
    void QueueRobotItem(Item* item);
    // A patient customer ordering the item (and the second one); seated at once for delay 0, else pending.
    Lumo::RefCountPtr<CustomerBase> AddScriptedCustomer(Item* item, int delay, Item* secondItem);
    // The first free counter place seats the customer; none free: not seated.
    void SeatScriptedCustomer(CustomerBase* customer);
    // The first of the vanilla, chocolate and strawberry machines becomes the machine and its shake or sundae
    // the product; false (nothing changed) when the level has none.
    bool ChooseIceCreamMachine(bool shake);
    // The machine's flavour, in words.
    Lumo::UniString GetFlavorText() const;
    // How long a lesson's first step waits: 150 ticks while a new station is being revealed, else 2.
    int GetStartDelay() const { return startDelay; }

    // Fields, in declared order.
    Lumo::RefCountPtr<CustomerBase> pendingCustomer;
    int pendingCustomerDelay = 0;
    bool clicksAllowed = true;
    bool autoServeAllowed = false;
    Lumo::LumoAppBase* app = nullptr;
    int flashDelay = 0;
    std::string flashStationName;
    LevelBoard* board;
    std::string dropTargetName;
    std::string pickSourceName;
    bool drinkVariant = true;
    int containerType = 0;
    std::string machineName;
    int productType = 0;
    int pendingStep = 0;
    int pendingStepDelay = 0;
    MervaleProfile* profile = nullptr;
    int iconOffsetX = 0;
    int iconOffsetY = 0;
    int currentStep = 0;
    Lumo::RefCountPtr<BubbleText> currentBubble;
    std::list<Lumo::RefCountPtr<BubbleText>> fadingBubbles;
    int currentTutorialFlag = 0;
    int serveCounter = 0;

    // Forces the drinks-or-sides lesson's variant: 0 none, 1 drinks, 2 sides. Set by a debug start, cleared by Reset.
    static int DrinkVariantOverride;

private:
    // The step's names, flags, flashes and bubble, then (unless a redisplay) what it does once.
    void ApplyStep(const TutorialStep& step, bool redisplay);
    // Closes the bubble and goes on as the reaction says; false when the reaction does not apply.
    bool React(int reactionIndex);
    // A step is scheduled: every gate is shut.
    bool IsWaiting() const { return pendingStep != 0; }

    int startDelay = 2;
    // The language the last update saw reloaded, so that one change redisplays once.
    bool languageReloadSeen = false;
};

} // namespace Mervale
