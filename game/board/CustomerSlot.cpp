/*
 * A counter place holds one customer and a seat delay. Each Update call counts the delay down by
 * one, and when it reaches zero SeatCustomer takes the front of the board's waiting queue,
 * provided the round is open. On SlideCustomersRight levels it first shifts the seated customers
 * one place right and seats at place 0. When its customer has walked out, Update removes it from
 * the board, charges a loss if the order was incomplete, and restarts the delay. The places share
 * the board's counterPlaces, waitingQueue and tally.
 */
#include "game/board/CustomerSlot.h"

#include "game/board/Board.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"

namespace Mervale {

CustomerSlot::~CustomerSlot() = default;

void CustomerSlot::Init(Board* owner, int placeIndex, int x, int y) {
    board = owner;
    index = placeIndex;
    seatX = x;
    seatY = y;
    customer = nullptr;
    delay = 0;
}

void CustomerSlot::SetDelay(int ticks) {
    if (!customer)
        delay = ticks;
}

void CustomerSlot::AddDelay(int ticks) {
    if (!customer)
        delay += ticks;
}

bool CustomerSlot::IsWaiting() {
    return customer && !customer->IsOrderComplete();
}

void CustomerSlot::SeatCustomer(Customer* given) {
    if (customer)
        return;
    // A tutorial's given customer is seated even when the queue is empty or the round is closed.
    if (given == nullptr && (board->counter.waitingQueue.empty() || !board->IsRoundOpen()))
        return;
    delay = 0;
    // Place 0 skips the slide: the recursive call lands there and seats the customer normally.
    if (board->setUp.levelRecord.SlideCustomersRight && index != 0) {
        SlideRight();
        // A given customer (the tutorial's) takes the freed leftmost place; the queue's next one otherwise.
        board->counter.counterPlaces[0].SeatCustomer(given);
        return;
    }
    // The reference keeps the customer alive between leaving the queue and being stored in this
    // place.
    Lumo::RefCountPtr<Customer> seated = given;
    if (!seated) {
        seated = board->counter.waitingQueue.front();
        board->counter.waitingQueue.pop_front();
    }
    customer = seated;
    seated->SetPosition(seatX, seatY);
    board->AddCustomer(seated);
}

void CustomerSlot::SlideRight() {
    std::vector<CustomerSlot>& places = board->counter.counterPlaces;
    // k is the first empty place left of this one, or this place itself. That place's delay moves
    // to the first empty, undelayed place right of it, then places 0 to k-1 shift one right.
    // Example: places 0 and 1 full, place 2 empty and index 3 give k = 2, and the customers in
    // places 1 and 0 move to places 2 and 1.
    int k = index;
    for (int i = 0; i < index; ++i) {
        if (!places[static_cast<size_t>(i)].customer) {
            k = i;
            break;
        }
    }
    int d = places[static_cast<size_t>(k)].delay;
    for (size_t i = static_cast<size_t>(k) + 1; i < places.size(); ++i) {
        if (!places[i].customer && places[i].delay == 0) {
            places[i].delay = d;
            break;
        }
    }
    for (int i = k; i >= 1; --i) {
        CustomerSlot& to = places[static_cast<size_t>(i)];
        CustomerSlot& from = places[static_cast<size_t>(i - 1)];
        to.TakeCustomerFrom(from.customer);
        from.customer = nullptr;
    }
}

void CustomerSlot::TakeCustomerFrom(Customer* moving) {
    customer = moving;
    if (moving != nullptr)
        moving->SlideTo(seatX, seatY);
    // A place that receives a customer keeps no pending seat delay.
    delay = 0;
}

void CustomerSlot::Clear() {
    if (!customer)
        return;
    Lumo::RefCountPtr<Customer> leaving = customer;
    board->RemoveCustomer(leaving);
    customer = nullptr;
}

void CustomerSlot::Update() {
    // While a delay runs, nothing else is checked. The seat attempt happens on the call where the
    // delay reaches 0.
    if (delay > 0) {
        if (--delay == 0)
            SeatCustomer(nullptr);
        return;
    }
    if (!customer)
        return;
    if (customer->gone) {
        Lumo::RefCountPtr<Customer> leaving = customer;
        // Only a customer who walks out with the order incomplete counts as lost and costs a
        // penalty.
        if (!leaving->IsOrderComplete()) {
            board->RobotReact(200);
            ++board->tally.customersLost;
            board->ChargeLossPenalty(leaving);
            PlaySound(SOUND_CUSTOMER_LOST);
        }
        board->RemoveCustomer(leaving);
        customer = nullptr;
        // A freed place always waits at least a tick, so that a level whose waits add up to nothing still ends.
        delay = std::max(SeatDelayExtra == 0 ? SeatDelayBase : SeatDelayBase + SeatDelayExtra, 1);
        board->HurryNextCustomer();
    } else if (!customer->IsOrderComplete()) {
        // Each call counts a seated customer whose order is still incomplete.
        ++board->tally.customersActive;
    }
}

} // namespace Mervale
