// The builders through which the layout reader makes the board's own stations: the work plate and the trash can;
// the machines, tip meter, treat tray and decoration come from MachineBuilders.cpp.
#include "game/board/Board.h"
#include "game/board/MachineBuilders.h"
#include "game/board/SandwichStation.h"
#include "game/data/StationFactory.h"

namespace Mervale {

namespace {

Lumo::RefCountPtr<Station> BuildWorkStation(const StationRequest& request) {
    auto* board = dynamic_cast<Board*>(request.board);
    return board != nullptr ? new SandwichStation(board) : nullptr;
}

Lumo::RefCountPtr<Station> BuildTrashCan(const StationRequest& request) {
    auto* board = dynamic_cast<Board*>(request.board);
    return board != nullptr ? new TrashCan(board) : nullptr;
}

} // namespace

void InstallBoardStationBuilders() {
    SetStationBuilder(LAYOUT_WORKSTATION, &BuildWorkStation);
    SetStationBuilder(LAYOUT_TRASHCAN, &BuildTrashCan);
    InstallMachineStationBuilders();
}

void RemoveBoardStationBuilders() {
    for (int type = 0; type < kLayoutElementTypeCount; ++type)
        SetStationBuilder(type, nullptr);
}

} // namespace Mervale
