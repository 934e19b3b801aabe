// The reader of a layout file ("levels/" + the level's LayoutFile): the counter of a level, read straight into its
// board. It empties the board's station list, builds every station through the station factory, places it,
// wires the machines' fill times and drawing relations, registers the stations by id and gives the belt its
// trash can. Level set-up makes one for each level start, prepares it for the level and reads the file.
#pragma once

#include "base/KivParser.h"
#include "base/RefCount.h"

#include <map>
#include <set>
#include <string>

namespace Mervale {

class LayoutMachine;
class LevelBoard;
class Station;
struct LevelRecord;

// Set when an active ice-cream machine was read: the room draws the ice-cream tank. The board clears it at every
// level start.
extern bool LayoutHasIceCreamMachine;

// Stations and the control points of a belt track must lie within this many units of the origin, so that placing,
// moving and sorting them never leaves int; the fitted track may be at most kMaxBeltLength units long, so that a
// few bytes of file never ask for a huge sampling.
constexpr int kMaxLayoutCoordinate = 4096;
constexpr double kMaxBeltLength = 100000.0;

class LayoutParser : public Lumo::KivParser {
public:
    explicit LayoutParser(LevelBoard* board);
    ~LayoutParser() override;

    // The level's ActiveLayout selects the ActiveList elements that count; the active names start empty.
    void ResetForLevel(const LevelRecord& level);
    // The active station of that id, or null; valid while the parser lives.
    Station* FindStation(const std::string& id) const;

    std::string ActiveLayoutName;
    // Ids of the stations active in this level; empty means every station is active.
    std::set<std::string> ActiveNames;
    LevelBoard* board;
    // The station of the previous station element when that element was active.
    Lumo::RefCountPtr<Station> PreviousStation;
    // The station of the latest element of each type, active or not.
    std::map<int, Lumo::RefCountPtr<Station>> LastStationOfType;
    // Type and final position of the previous station element, active or not.
    int previousType = 0;
    int previousX = 0;
    int previousY = 0;
    // Every active station by its id (the empty id included).
    std::map<std::string, Lumo::RefCountPtr<Station>> StationsById;
    // Set by level set-up in the menu's mode: ActiveList elements add nothing.
    bool IgnoreActiveLists = false;
    // The level being set up (from ResetForLevel); its settings reach the builders.
    const LevelRecord* level = nullptr;

    // The offset of a station placed relative to the previous element.
    static void DefaultOffset(int previous, int current, int* dx, int* dy);

protected:
    void HandleDocument() override;

private:
    void ReadConveyorBelt();
    void ReadActiveList();
    void ReadStation(int elementType);
    int ReadVariant(int elementType);
    // The "Time" children and the end of a machine element; machine may be null when nothing was built.
    // Answers whether there was a "Time" child.
    bool ReadMachineContent(LayoutMachine* machine);
    void ReadFillTimes(LayoutMachine* machine);
    void WireMachine(Station* station, LayoutMachine& machine);
    void WireDecoration(Station* station);
    void FinishTrashCan();
};

} // namespace Mervale
