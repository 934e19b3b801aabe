// The six kinds of filling machine as configured FillingStations (what each accepts and makes, its sounds, its
// pictures at their screen positions and its home point), and the builders through which the layout reader makes
// the machines, the tip meter, the treat tray and the decoration of a layout.
#pragma once

#include "base/RefCount.h"
#include "game/board/FillingStation.h"

namespace Mervale {

// 0 ketchup, 1 mustard, 2 mayonnaise.
Lumo::RefCountPtr<FillingStation> CreateCondimentMachine(int type);
// 0 cola, 1 orange, 2 lemon-lime.
Lumo::RefCountPtr<FillingStation> CreateSodaMachine(int type);
// The hot-fudge tap.
Lumo::RefCountPtr<FillingStation> CreateToppingMachine();
// 0 vanilla, 1 chocolate, 2 strawberry.
Lumo::RefCountPtr<FillingStation> CreateIceCreamMachine(int type);
Lumo::RefCountPtr<FillingStation> CreateMilkShakeMachine();
// 0 fries, 1 onion rings, 2 curly fries.
Lumo::RefCountPtr<FillingStation> CreateSidesMachine(int type);

// Registers the builders of the machines, tip meter, treat tray and decoration with the station factory.
void InstallMachineStationBuilders();

} // namespace Mervale
