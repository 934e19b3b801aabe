/*
 * Builds customers and their orders. Each customer gets a random look and a rising creation
 * number; SetWaitTime splits the wait into five patience thresholds. AddOrderItem first passes
 * every item through IsRestrictedItem, whose flags record what the order already holds, and then
 * either raises a matching line's count or adds a new line. NewCustomer makes customers through
 * the installed maker.
 */
#include "game/data/CustomerBase.h"

#include "base/SystemServices.h"
#include "game/model/ComplexItem.h"
#include "game/model/GameNames.h"

#include <algorithm>

namespace Mervale {

namespace {

CustomerMaker gCustomerMaker = nullptr;
// Shared by all customers; it is never reset.
uint64_t gNextCreationNumber = 0;

// A snack counts as having a side when any of its parts is small fries, small onion rings or small
// curly fries.
bool HasSidePart(const Item& item) {
    if (!item.IsComplex())
        return false;
    for (const auto& part : static_cast<const ComplexItem&>(item).parts) {
        int t = part->type;
        if (t == ITEM_SMALLFRIES || t == ITEM_SMALLONIONRINGS || t == ITEM_SMALLCURLYFRIES)
            return true;
    }
    return false;
}

} // namespace

CustomerBase::CustomerBase() : customerType(Lumo::RandomNext() % 3), creationNumber(gNextCreationNumber++) {
    name = "customer";
}

CustomerBase::~CustomerBase() = default;

void CustomerBase::SetWaitTime(int wait, int bonus) {
    // Example: a wait of 3000 gives thresholds 600, 1200, 1800, 2400, 3000; a wait of 3 is raised
    // to 5, giving 1 to 5.
    int w = std::max(wait, 5) / 5;
    for (int i = 0; i < 5; ++i)
        thresholds[i] = w * (i + 1);
    patienceBonus = bonus;
}

// Each check uses the flags set by earlier accepted items. With ShakeDrinkRestriction on, a shake
// followed by a soda refuses the soda. An accepted item sets its flag even when it later joins an
// existing line.
bool CustomerBase::IsRestrictedItem(Item* item) {
    int t = item->type;
    if (t >= ITEM_SMALLCOLA && t <= ITEM_LARGELEMONLIMESODA) {
        if (ShakeDrinkRestriction && orderHasShake)
            return true;
        orderHasSoda = true;
    } else if (t == ITEM_SMALLVANILLACOLAFLOAT || t == ITEM_LARGEVANILLACOLAFLOAT ||
               (t >= ITEM_SMALLVANILLASHAKE && t <= ITEM_LARGESTRAWBERRYSHAKE)) {
        if ((ShakeDrinkRestriction && orderHasSoda) || (SundaeShakeRestriction && orderHasSundae))
            return true;
        orderHasShake = true;
    } else if (t >= ITEM_SMALLFRIES && t <= ITEM_LARGECURLYFRIES) {
        if (SideSnackRestriction && orderHasSnackWithSides)
            return true;
        orderHasSide = true;
    } else if (t >= ITEM_SMALLVANILLASUNDAE && t <= ITEM_LARGESTRAWBERRYSUNDAE) {
        if (SundaeShakeRestriction && orderHasShake)
            return true;
        orderHasSundae = true;
    } else if (t == ITEM_SNACK && SideSnackRestriction && HasSidePart(*item)) {
        if (orderHasSide)
            return true;
        orderHasSnackWithSides = true;
    }
    return false;
}

void CustomerBase::AddOrderItem(Item* item) {
    if (item == nullptr || IsRestrictedItem(item))
        return;
    for (OrderLine& line : order) {
        if (line.item->SameAs(*item)) {
            ++line.wanted;
            return;
        }
    }
    // The fizz flag is cleared only on an item that starts a new line; a merged duplicate is left
    // as it is.
    item->showFizz = false;
    OrderLine line;
    line.item = item;
    order.push_back(std::move(line));
}

int CustomerBase::GetOrderValue() const {
    int64_t sum = 0;
    for (const OrderLine& line : order)
        sum += int64_t(line.item->GetValue()) * line.wanted;
    // Each product is widened to 64 bits before summing, and the total is then capped to the int
    // range.
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void SetCustomerMaker(CustomerMaker maker) {
    gCustomerMaker = maker;
}

Lumo::RefCountPtr<CustomerBase> NewCustomer() {
    // Without an installed maker a plain CustomerBase is made.
    return gCustomerMaker != nullptr ? gCustomerMaker() : new CustomerBase();
}

} // namespace Mervale
