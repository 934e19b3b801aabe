// One counter place: its seat, the customer sitting there, and the delay before it seats the next customer from
// the board's waiting queue. On levels with SlideCustomersRight new customers sit at the leftmost place and the
// seated ones slide one place to the right.
#pragma once

#include "base/RefCount.h"
#include "game/board/Customer.h"

namespace Mervale {

class Board;

class CustomerSlot {
public:
    CustomerSlot() = default;
    virtual ~CustomerSlot();
    CustomerSlot(const CustomerSlot&) = default;
    CustomerSlot& operator=(const CustomerSlot&) = default;

    // Stores board, index and seat; lets go of a customer held; no delay.
    void Init(Board* owner, int placeIndex, int seatX, int seatY);
    // Only while nobody sits here.
    void SetDelay(int ticks);
    void AddDelay(int ticks);
    // Somebody sits here whose order is not complete.
    bool IsWaiting();
    // Seats the given customer, or the first of the queue when the round allows one.
    void SeatCustomer(Customer* given);
    // Removes the customer from the board and lets go of it.
    void Clear();
    void Update();
    void SlideRight();
    void TakeCustomerFrom(Customer* moving);

    Board* board = nullptr;
    Lumo::RefCountPtr<Customer> customer;
    int delay = 0;
    int index = 0;
    int seatX = 0;
    int seatY = 0;
};

} // namespace Mervale
