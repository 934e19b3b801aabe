// The part of a customer that customer generation builds and level set-up reads: the order with its
// restrictions, the patience thresholds, the look and the generator node. The board's Customer (game/board)
// derives from it and adds seating, patience, serving and drawing; generation makes every customer through
// NewCustomer, which the board points at its own class.
#pragma once

#include "base/RefCount.h"
#include "game/model/Item.h"
#include "game/model/Station.h"

#include <cstdint>
#include <vector>

namespace Mervale {

class EvalCustomer;

// A served item still flying into the order bubble.
struct ItemFlight {
    Lumo::RefCountPtr<Item> item;
    // Board coordinates.
    float startX = 0;
    float startY = 0;
    // Relative to the customer's position.
    float targetX = 0;
    float targetY = 0;
    int ticksLeft = 10;
};

// One line of an order: one distinct wanted item with its count.
struct OrderLine {
    bool IsOpen() const { return served != wanted; }

    int wanted = 1;
    int served = 0;
    // What the customer wants; also what the bubble draws.
    Lumo::RefCountPtr<Item> item;
    std::vector<ItemFlight> flights;
};

class CustomerBase : public Station {
public:
    // The thresholds T1 to T5 by number.
    enum { T1 = 0, T2, T3, T4, T5 };

    // Named "customer"; the type is drawn from the framework generator (RandomNext() % 3).
    CustomerBase();
    ~CustomerBase() override;

    // T1 to T5 = 1 to 5 fifths of the wait (a wait below 5 counts as 5, so that T5 is never 0); the patience
    // given back per served item.
    void SetWaitTime(int wait, int bonus);
    void SetPatienceBubbles(int n) { patienceBubbles = n; }
    // How long the customer stays after paying; the board's customer keeps it (generation leaves the default).
    virtual void SetStayAfterPaying(int ticks) { (void)ticks; }
    // Adds one wanted item unless the order's restrictions refuse it; an item equal to a line's item raises
    // that line's count instead of making a new line. The caller holds the item: only a new line keeps a reference.
    void AddOrderItem(Item* item);
    // Whether the restrictions refuse the item; otherwise notes what the order now holds.
    bool IsRestrictedItem(Item* item);
    // The sum of the wanted items' values times their counts.
    int GetOrderValue() const;
    int GetOrderLineCount() const { return static_cast<int>(order.size()); }

    // Fields of the order and the patience, as generation and the tutorial set them.
    bool orderComplete = false;
    int patienceBonus = 800;
    int thresholds[5] = {1000, 1800, 2400, 3000, 3600};
    bool orderHasSoda = false;
    bool orderHasShake = false;
    bool orderHasSide = false;
    bool orderHasSnackWithSides = false;
    bool orderHasSundae = false;
    int customerType;
    // False: the waited counter does not advance.
    bool patienceRuns = true;
    // Waited ticks the customer starts with.
    int initialWaited = 0;
    std::vector<OrderLine> order;
    // Bubbles of the patience meter's frame (1 to 6).
    int patienceBubbles = 5;
    // The customer definition that produced it; not counted (the level's tree outlives its customers' use).
    EvalCustomer* generator = nullptr;
    bool ShakeDrinkRestriction = true;
    bool SideSnackRestriction = true;
    bool SnackFlairRestriction = true;
    bool SundaeShakeRestriction = true;
    // Increases with every customer made: ties between equal waits are broken by it, so that orders do not
    // depend on where customers happen to lie in memory.
    uint64_t creationNumber;
};

using CustomerList = std::vector<Lumo::RefCountPtr<CustomerBase>>;

// Makes the customers of generation and of the tutorial; the board installs its own maker while it exists.
using CustomerMaker = CustomerBase* (*)();
void SetCustomerMaker(CustomerMaker maker);
// A new customer from the installed maker (a plain CustomerBase without one).
Lumo::RefCountPtr<CustomerBase> NewCustomer();

} // namespace Mervale
