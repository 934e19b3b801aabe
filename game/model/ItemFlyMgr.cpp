/*
 * Runs item flights. Fly moves the item to its end point at once and records the flight, Update
 * counts ticks and drops finished flights, and Draw shows each item part-way before putting it
 * back.
 */
#include "game/model/ItemFlyMgr.h"

#include "game/model/Interpolation.h"
#include "game/model/Item.h"

#include <algorithm>

namespace Mervale {

ItemFlyMgr::ItemFlyMgr() = default;
ItemFlyMgr::~ItemFlyMgr() = default;

void ItemFlyMgr::Fly(Item* item, const Lumo::Vector2& from, const Lumo::Vector2& to, int maximumTicks) {
    // DistanceTicks sets the duration from the distance, with 3 as its lower bound and
    // maximumTicks as its upper bound.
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

void ItemFlyMgr::Draw(Lumo::Graphics& g) {
    for (Flight& flight : flights) {
        // Linear progress: at elapsed 3 of a duration of 6 the item is drawn halfway.
        float p = static_cast<float>(flight.elapsed) / static_cast<float>(flight.duration);
        flight.item->SetPosition(flight.from.x + (flight.to.x - flight.from.x) * p,
                                 flight.from.y + (flight.to.y - flight.from.y) * p);
        flight.item->DrawWithHooks(g);
        flight.item->SetPosition(flight.to.x, flight.to.y);
    }
}

} // namespace Mervale
