// How the layout reader builds the stations of a layout file without knowing their classes: one builder per
// element type, registered by the layer that owns the classes (the board registers the work plate and the trash
// can, the machines' code the machines, tip meter, treat tray and decoration), and the two interfaces through
// which the reader wires what it built: fill times, stacking and highlight partners of the filling machines, and
// the machine and clip of the decoration. An element whose type has no builder is read and placed, and nothing is
// built for it.
#pragma once

#include "base/Rect.h"
#include "base/RefCount.h"

namespace Mervale {

class LevelBoard;
class Station;
struct LevelRecord;

// Element type numbers of the layout file.
enum LayoutElementType : int {
    LAYOUT_NONE = 0,
    LAYOUT_WORKSTATION = 1,
    LAYOUT_TRASHCAN = 2,
    LAYOUT_ICECREAM = 3,
    LAYOUT_SODA = 4,
    LAYOUT_SIDES = 5,
    LAYOUT_TOPPING = 6,
    LAYOUT_MILKSHAKE = 7,
    LAYOUT_CONDIMENT = 8,
    LAYOUT_TIPMETER = 9,
    LAYOUT_TREATTRAY = 10,
    LAYOUT_FUDGEBG = 11,
};
constexpr int kLayoutElementTypeCount = 12;

// What a builder is asked for. The reader positions the station afterwards (SetPosition, then ApplyMove).
struct StationRequest {
    LevelBoard* board = nullptr;
    int elementType = LAYOUT_NONE;
    // The machine's "type" word as its builder argument 0, 1 or 2 (0 for the machines without one).
    int variant = 0;
    // Whether the station will be on the board.
    bool active = true;
    // The level being set up (its SampleTray_SinglePickup for the treat tray); may be null.
    const LevelRecord* level = nullptr;
};

// A new station for the request, or null when it cannot be built. The treat tray's builder attaches it to the
// board's belt itself (active or not), as the tray must be.
using StationBuilder = Lumo::RefCountPtr<Station> (*)(const StationRequest& request);

// Null removes the builder.
void SetStationBuilder(int elementType, StationBuilder builder);
StationBuilder GetStationBuilder(int elementType);

// A filling machine as the layout reader wires it; the machine's class implements it besides Station.
class LayoutMachine {
public:
    virtual ~LayoutMachine();
    // The default fill time of every product, in ticks (the element's "time" when at least 1).
    virtual void SetFillTime(int ticks) = 0;
    // The fill time of the first dispenser taking the product (or its container); false when none takes it.
    virtual bool SetProductFillTime(int ticks, int productType) = 0;
    // Takes every fill time of another machine of the same kind.
    virtual void CopyFillTimes(LayoutMachine& from) = 0;
    // This machine redraws its body after the partner glowed ("drawbackground" of the partner's element).
    virtual void SetHighlightPartner(Station* partner) = 0;
    // The machine's upper layer is drawn by this one ("drawforeground", and a machine placed relative to it).
    virtual void AddStackedMachine(Station* machine) = 0;
    // The decoration this machine asks to redraw ("dirty" of the decoration).
    virtual void SetDirtyDecoration(Station* decoration) = 0;
};

// The decoration ("FudgeBG") as the layout reader wires it.
class LayoutDecoration {
public:
    virtual ~LayoutDecoration();
    // The machine whose upper layer the decoration's foreground covers ("drawforeground" of a machine).
    virtual void SetMachine(Station* machine) = 0;
    // The part of the foreground picture that is redrawn; an empty rectangle redraws all of it.
    virtual void SetClip(const Lumo::Rect& clip) = 0;
};

} // namespace Mervale
