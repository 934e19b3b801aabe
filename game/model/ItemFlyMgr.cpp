#include "model/ItemFlyMgr.h"

#include "model/Interpolation.h"
#include "model/Item.h"

#include <algorithm>

namespace Mervale {

ItemFlyMgr::ItemFlyMgr() = default;
ItemFlyMgr::~ItemFlyMgr() = default;

void ItemFlyMgr::Fly(Item* item, const Lumo::Vector2& from, const Lumo::Vector2& to, int maximumTicks) {
    Flight flight{DistanceTicks(from, to, 3, maximumTicks), Lumo::RefCountPtr<Item>(item), from, to, 0};
    item->SetPosition(to.x, to.y);
    flights.push_back(flight);
}

void ItemFlyMgr::Update() {
    for (Flight& flight : flights)
        ++flight.elapsed;
    flights.erase(std::remove_if(flights.begin(), flights.end(),
                                 [](const Flight& flight) { return flight.elapsed >= flight.duration; }),
                  flights.end());
}

} // namespace Mervale
