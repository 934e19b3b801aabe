// The board as level set-up and the layout reader reach it. The board (game/board) implements this and registers
// itself with the level parser while it lives; set-up fills its waiting queue and counter places, the layout
// reader empties its station list and builds the counter into it.
#pragma once

#include "game/data/CustomerBase.h"

namespace Lumo {
class Dialog;
class SplineCurve;
} // namespace Lumo

namespace Mervale {

class MervaleProfile;
class Station;
struct LevelRecord;

// How long a freed counter place waits before it seats the next customer: the base plus the extra (just the base
// when the extra is 0). Level set-up sets them from the level's SlotWaitMin and SlotWaitRand; the challenge
// settings change the base. 300 each at program start.
extern int SeatDelayBase;
extern int SeatDelayExtra;

class LevelBoard {
public:
    virtual ~LevelBoard();

    // Level set-up (LevelParser::SetupLevel and SpawnCustomers).
    // The application's current player profile, or null.
    virtual MervaleProfile* GetProfile() = 0;
    // Replaces the counter places: count places (none for 0 or less) with their first seat delays.
    virtual int CreateCustomerSlots(int count) = 0;
    // The waiting queue becomes the customers, in order.
    virtual void SetWaitingQueue(const CustomerList& customers) = 0;
    // Customers of a spawn during play: appended to the waiting queue and counted in the level's customers.
    virtual void AddToWaitingQueue(const CustomerList& customers) = 0;
    // The level's settings for the tip meter, when the layout made one.
    virtual void ApplyLevelToTipMeter(const LevelRecord& level) { (void)level; }
    // A station of the layout is new in this level: it blinks while the level starts.
    virtual void RaiseNewStationSpotlight() = 0;

    // The layout reader (LayoutParser::HandleDocument).
    // Releases the belt, robot, tip meter, treat tray and trash can and empties the station list.
    virtual void ClearLayout() = 0;
    virtual void AppendStation(Station* station) = 0;
    // Puts the station into the list directly after the belt (at the end without a belt).
    virtual void InsertStationAfterBelt(Station* station) = 0;
    // Makes the assembly robot and the belt, appends the robot, gives the belt its track sampled from the fitted
    // curve, appends the belt and attaches the robot to it.
    virtual void AddBeltAndRobot(Lumo::SplineCurve& fittedCurve) = 0;
    virtual Station* GetBelt() = 0;
    virtual Station* GetRobot() = 0;
    // The belt's trash can; place moves it to the end of the belt's track.
    virtual void AttachTrashCan(Station* trashCan, bool place) = 0;
    // The board's references to its tip meter and treat tray (null clears them).
    virtual Station* GetTipMeterStation() = 0;
    virtual void SetTipMeterStation(Station* tipMeter) = 0;
    virtual Station* GetTreatStation() = 0;
    virtual void SetTreatStation(Station* treatTray) = 0;

    // The tutorial (TutorialMgr2): what its steps read and do on the counter. Each does nothing, or answers none,
    // until the board overrides it.
    // The board's stations in its order.
    virtual int GetStationCount() { return 0; }
    virtual Station* GetStationAt(int index) {
        (void)index;
        return nullptr;
    }
    // The item in the player's hand, or null.
    virtual Item* GetHeldItem() { return nullptr; }
    virtual int GetCustomerSlotCount() { return 0; }
    // Seats the customer at the first counter place in the board's order that has nobody; false when all are taken.
    virtual bool SeatInFreePlace(CustomerBase* customer) {
        (void)customer;
        return false;
    }
    // Removes every seated customer from the counter places.
    virtual void ClearCustomerSlots() {}
    // Empties the belt and the robot's queue.
    virtual void ClearBeltAndRobot() {}
    // The item goes to the back of the robot's queue; the robot brings it onto the belt.
    virtual void QueueRobotItem(Item* item) { (void)item; }
    virtual void SetRobotDelay(int ticks) { (void)ticks; }
    // The robot plays its conveyor sound again with the next item it prepares.
    virtual void ResetRobotConveyorSound() {}
    // The new-customer introduction; force shows it even while a tutorial runs.
    virtual void MaybeShowCustomerIntro(bool force) { (void)force; }
    // A new station of the level is being revealed (the level's first 150 ticks).
    virtual bool IsNewStationRevealRunning() { return false; }
    // Fills the tip meter: its robot activates after holdTicks, without the blink of a normal activation.
    virtual void FillTipMeterForTutorial(int holdTicks) { (void)holdTicks; }
    // Treats appear on the treat tray at once (from is the item that brought them, or null).
    virtual void AddTreatsToTray(Item* from, int count) {
        (void)from;
        (void)count;
    }
    // A tutorial dialog was opened: the board becomes its listener, slides it in and gives it the focus.
    virtual void ShowTutorialDialog(Lumo::Dialog* dialog) { (void)dialog; }
};

} // namespace Mervale
