// The board as level set-up and the layout reader reach it. The board (game/board) implements this and registers
// itself with the level parser while it lives; set-up fills its waiting queue and counter places, the layout
// reader empties its station list and builds the counter into it.
#pragma once

#include "game/data/CustomerBase.h"

namespace Lumo {
class SplineCurve;
}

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
};

} // namespace Mervale
