// Items flying from one point to another for a few ticks (back into a machine, onto the plate, to the treat
// tray). The owner keeps each item where it lands; a flight only draws it on the way.
#pragma once

#include "base/RefCount.h"
#include "base/Vector.h"

#include <vector>

namespace Lumo {
class Graphics;
}

namespace Mervale {

class Item;

class ItemFlyMgr {
public:
    struct Flight {
        int duration;
        Lumo::RefCountPtr<Item> item;
        Lumo::Vector2 from;
        Lumo::Vector2 to;
        int elapsed;
    };

    ItemFlyMgr();
    virtual ~ItemFlyMgr();

    // The item is placed at the end point at once; the flight lasts the distance over 10 ticks, 3 to maximum.
    void Fly(Item* item, const Lumo::Vector2& from, const Lumo::Vector2& to, int maximumTicks);
    void Update();
    // Each flying item drawn on its way, then put back at its end point.
    void Draw(Lumo::Graphics& g);
    void Clear() { flights.clear(); }

    std::vector<Flight> flights;
};

} // namespace Mervale
