/*
 * Sorts the items on the counter into per-kind lists of loose items and into ordered lists of
 * sandwiches, salads and snacks, then consumes them one order item at a time. AddItem fills the
 * lists. CheckOrderItem takes what one wanted item needs: whole items of its kind, then
 * FallbackKind's chain, then parts and toppings, counting each kind it could not find. Those
 * counts go to handMissing when the hand item served that order item and to missingKinds
 * otherwise, and PickMissingKind draws from them. Taken entries leave the lists, so no item serves
 * two order items.
 */
#include "game/model/AvailableItems.h"

#include "base/SystemServices.h"
#include "game/model/ComplexItem.h"
#include "game/model/GameNames.h"

#include <iterator>

namespace Mervale {

namespace {

// True when every bit of bits is also set in of: (0b010, 0b110) is true, (0b011, 0b110) is false.
bool IsSubset(int bits, int of) {
    return (bits & ~of) == 0;
}

} // namespace

AvailableItems::AvailableItems(Board* owner) : board(owner) {}

AvailableItems::~AvailableItems() = default;

// Each call gives one step of a chain that ends where a kind maps to itself. For an ordered small
// vanilla cola float the chain runs float, small vanilla pre-shake, small cola (only because the
// order is the float), small drink container.
int AvailableItems::FallbackKind(int kind, int orderedKind) {
    switch (kind) {
    case ITEM_SMALLCOLA:
    case ITEM_SMALLORANGESODA:
    case ITEM_SMALLLEMONLIMESODA:
    case ITEM_SMALLCHOCOLATESHAKEPRE:
    case ITEM_SMALLSTRAWBERRYSHAKEPRE:
        return ITEM_SMALLDRINKCONT;
    case ITEM_LARGECOLA:
    case ITEM_LARGEORANGESODA:
    case ITEM_LARGELEMONLIMESODA:
    case ITEM_LARGECHOCOLATESHAKEPRE:
    case ITEM_LARGESTRAWBERRYSHAKEPRE:
        return ITEM_LARGEDRINKCONT;
    case ITEM_SMALLVANILLACOLAFLOAT:
        return ITEM_SMALLVANILLASHAKEPRE;
    case ITEM_LARGEVANILLACOLAFLOAT:
        return ITEM_LARGEVANILLASHAKEPRE;
    case ITEM_SMALLFRIES:
    case ITEM_SMALLONIONRINGS:
    case ITEM_SMALLCURLYFRIES:
        return ITEM_SMALLSIDECONT;
    case ITEM_LARGEFRIES:
    case ITEM_LARGEONIONRINGS:
    case ITEM_LARGECURLYFRIES:
        return ITEM_LARGESIDECONT;
    case ITEM_SMALLVANILLASHAKEPRE:
        // A float is a vanilla shake poured into cola.
        return orderedKind == ITEM_SMALLVANILLACOLAFLOAT ? ITEM_SMALLCOLA : ITEM_SMALLDRINKCONT;
    case ITEM_LARGEVANILLASHAKEPRE:
        return orderedKind == ITEM_LARGEVANILLACOLAFLOAT ? ITEM_LARGECOLA : ITEM_LARGEDRINKCONT;
    case ITEM_SMALLVANILLASUNDAE:
    case ITEM_SMALLCHOCOLATESUNDAE:
    case ITEM_SMALLSTRAWBERRYSUNDAE:
        return ITEM_SMALLSUNDAECONT;
    case ITEM_LARGEVANILLASUNDAE:
    case ITEM_LARGECHOCOLATESUNDAE:
    case ITEM_LARGESTRAWBERRYSUNDAE:
        return ITEM_LARGESUNDAECONT;
    default:
        // A mixed shake is made from the pre-shake of its flavour and size.
        if (IsShakeType(kind))
            return kind - 6;
        return kind;
    }
}

void AvailableItems::AddItem(Item* item, int kindOverride, int extraFlairs) {
    // Under simpleOnly, only unflaired kinds up to ITEM_SPRINKLES are recorded; anything else is
    // ignored.
    if (simpleOnly) {
        if (extraFlairs != 0 || item->flairMask != 0 || item->type > ITEM_SPRINKLES ||
            (kindOverride != ITEM_NONE && kindOverride > ITEM_SPRINKLES))
            return;
    }
    switch (item->type) {
    case ITEM_SANDWICH:
        InsertComposite(static_cast<ComplexItem*>(item), sandwichList, extraFlairs);
        return;
    case ITEM_SALAD:
        InsertComposite(static_cast<ComplexItem*>(item), saladList, extraFlairs);
        return;
    case ITEM_SNACK:
        InsertComposite(static_cast<ComplexItem*>(item), snackList, extraFlairs);
        return;
    default:
        break;
    }
    int kind = kindOverride != ITEM_NONE ? kindOverride : item->type;
    if (kind < 0 || kind >= kConcreteItemTypeCount)
        return;
    int flairs = extraFlairs | item->flairMask;
    std::list<Entry>& list = itemsByKind[kind];
    // Plain items other than the hand item are counted for PickMissingKind. With avoidPowerUps
    // off, or when the item carries power-ups, a plain item goes to the back, where TakeMany's
    // plain path pops from.
    if (flairs == 0) {
        if (item != handItem)
            ++plainCounts[kind];
        if (!avoidPowerUps || item->powerUpCount > 0) {
            list.push_back(Entry{item, 0});
            return;
        }
    }
    // The list stays in descending flairs value with plain entries last. Under avoidPowerUps, a
    // plain item without power-ups lands before the plain entries already there, so the
    // front-first scan takes it before items with power-ups.
    auto at = list.begin();
    while (at != list.end() && at->flairs > flairs)
        ++at;
    list.insert(at, Entry{item, flairs});
}

void AvailableItems::InsertComposite(ComplexItem* item, std::list<ComplexItem*>& list, int extraFlairs) {
    int count = item->GetPartCount();
    int flairs = extraFlairs | item->flairMask;
    // Ordered by the remainingTotal of each composite's counts, most first, then by flairsWanted,
    // most first; a new composite goes before equal ones.
    auto at = list.begin();
    while (at != list.end()) {
        const ItemTypeCounts& q = (*at)->partCounts;
        if (q.remainingTotal < count || (q.remainingTotal == count && q.flairsWanted <= flairs))
            break;
        ++at;
    }
    list.insert(at, item);
    item->partCounts.StartMatch(*item);
    item->partCounts.flairsWanted = flairs;
}

// Using the hand item sends this order item's later missing counts to handMissing; recordTaken
// keeps a reference to each used item in taken.
void AvailableItems::Use(Item* item) {
    if (item == handItem)
        handItemUsed = true;
    if (recordTaken)
        taken.push_back(Lumo::RefCountPtr<Item>(item));
}

void AvailableItems::TakeMany(int kind, int& need, int& total, int& flairs) {
    if (need <= 0 || kind < 0 || kind >= kConcreteItemTypeCount)
        return;
    std::list<Entry>& list = itemsByKind[kind];
    if (list.empty())
        return;
    // A plain item is wanted and power-ups don't matter: pop plain entries from the back, stopping
    // at the first flaired one.
    if (flairs == 0 && !avoidPowerUps) {
        while (need > 0 && !list.empty() && list.back().flairs == 0) {
            Item* item = list.back().item;
            list.pop_back();
            Use(item);
            --need;
            --total;
        }
        return;
    }
    // Otherwise scan from the front, taking entries whose flairs are all wanted and striking them
    // from flairs. Wanting SPRINKLES|CHERRY with a sprinkled item first leaves CHERRY for
    // ConsumeToppings.
    for (auto entry = list.begin(); entry != list.end() && need > 0;) {
        if (!IsSubset(entry->flairs, flairs)) {
            ++entry;
            continue;
        }
        Item* item = entry->item;
        flairs &= ~entry->flairs;
        entry = list.erase(entry);
        Use(item);
        --need;
        --total;
    }
}

bool AvailableItems::TakeOne(int kind, int& flairs) {
    int need = 1;
    int total = 0;
    TakeMany(kind, need, total, flairs);
    return need == 0;
}

bool AvailableItems::CheckOrderItem(Item& wanted) {
    missingFlag = false;
    ConsumeOrderItem(wanted);
    return !missingFlag;
}

void AvailableItems::ConsumeOrderItem(Item& wanted) {
    handItemUsed = false;
    // A salad may also be met by composites from the sandwich list; whatever the whole composites
    // leave is then taken part by part.
    if (wanted.type == ITEM_SANDWICH || wanted.type == ITEM_SALAD || wanted.type == ITEM_SNACK) {
        auto& composite = static_cast<ComplexItem&>(wanted);
        composite.partCounts.StartMatch(composite);
        bool complete;
        if (wanted.type == ITEM_SANDWICH) {
            complete = MatchComposites(composite, sandwichList);
        } else if (wanted.type == ITEM_SALAD) {
            complete = MatchComposites(composite, saladList);
            if (!complete)
                complete = MatchComposites(composite, sandwichList);
        } else {
            complete = MatchComposites(composite, snackList);
        }
        if (!complete)
            ConsumeParts(composite);
        return;
    }
    if (wanted.type >= kConcreteItemTypeCount || wanted.type < 0)
        return;
    int flairs = wanted.flairMask;
    int kind = wanted.type;
    // Walk the fallback chain until an item is taken, with flairs shrinking as taken items cover
    // them. When the chain ends, the last kind tried is counted missing, and the toppings are
    // still looked for.
    for (;;) {
        if (TakeOne(kind, flairs))
            break;
        int next = FallbackKind(kind, wanted.type);
        if (next == kind) {
            ++missingKinds[kind];
            missingFlag = true;
            break;
        }
        kind = next;
    }
    ConsumeToppings(flairs);
}

void AvailableItems::ConsumeToppings(int flairs) {
    if (flairs == 0)
        return;
    std::map<int, int>& missing = handItemUsed ? handMissing : missingKinds;
    if (flairs & FLAIR_SPRINKLES) {
        if (!TakeOne(ITEM_SPRINKLES, flairs)) {
            missingFlag = true;
            ++missing[ITEM_SPRINKLES];
        }
    }
    // Cherries are taken as plain items. If the sprinkles taken above already carried the cherry
    // flair, that bit is gone and no cherry is taken.
    if (flairs & FLAIR_CHERRY) {
        int none = 0;
        if (!TakeOne(ITEM_CHERRY, none)) {
            missingFlag = true;
            ++missing[ITEM_CHERRY];
        }
    }
}

bool AvailableItems::MatchComposites(ComplexItem& wanted, std::list<ComplexItem*>& list) {
    for (auto entry = list.begin(); entry != list.end();) {
        ComplexItem* available = *entry;
        // Every listed composite that Subtract accepts is removed and used, even after the wanted
        // one is complete.
        if (wanted.partCounts.Subtract(available->partCounts, false)) {
            entry = list.erase(entry);
            Use(available);
        } else {
            ++entry;
        }
    }
    return wanted.partCounts.remainingTotal == 0;
}

void AvailableItems::ConsumeParts(ComplexItem& wanted) {
    ItemTypeCounts& counts = wanted.partCounts;
    for (int slot = 0; slot < counts.set->GetSlotCount(); ++slot) {
        int type = counts.set->GetTypeOfSlot(slot);
        TakeMany(type, counts.remaining[slot], counts.remainingTotal, counts.flairsWanted);
        int container = ContainerTypeOf(type);
        if (counts.remaining[slot] > 0 && container != type)
            TakeMany(container, counts.remaining[slot], counts.remainingTotal, counts.flairsWanted);
    }
    if (counts.remainingTotal > 0) {
        std::map<int, int>& missing = handItemUsed ? handMissing : missingKinds;
        if (counts.AddRemainingToMissing(missing))
            missingFlag = true;
    }
}

int AvailableItems::PickMissingKind() {
    // Hand-missing kinds that also have plain items on the counter move to missingKinds.
    for (auto entry = handMissing.begin(); entry != handMissing.end();) {
        if (plainCounts.count(entry->first)) {
            ++missingKinds[entry->first];
            entry = handMissing.erase(entry);
        } else {
            ++entry;
        }
    }
    const std::map<int, int>* missing = &handMissing;
    if (handMissing.empty()) {
        // Built once per object, from missing container kinds with no plain item on the counter;
        // later changes to missingKinds do not reach it.
        if (!candidatesBuilt) {
            candidatesBuilt = true;
            for (const auto& entry : missingKinds) {
                if (IsContainerType(entry.first) && !plainCounts.count(entry.first))
                    preferredMissing.insert(entry);
            }
        }
        missing = preferredMissing.empty() ? &missingKinds : &preferredMissing;
    }
    if (missing->empty())
        return ITEM_NONE;
    // Every key is equally likely whatever its count: with three keys, r is RandomNext modulo 3.
    int r = static_cast<int>(static_cast<uint32_t>(Lumo::RandomNext()) % missing->size());
    return std::next(missing->begin(), r)->first;
}

} // namespace Mervale
