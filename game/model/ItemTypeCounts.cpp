/*
 * Maps item types to dense slots and counts parts per slot. A match works on copies: StartMatch
 * copies counts and the item's flairs into the working fields, then each Subtract takes another
 * composite's remaining parts out. On failure Subtract records the first missing type, and the
 * leftovers can be read with FirstPresent or turned into missing containers.
 */
#include "game/model/ItemTypeCounts.h"

#include "game/model/GameNames.h"
#include "game/model/Item.h"

namespace Mervale {

ItemTypeSet::ItemTypeSet(std::initializer_list<int> types) {
    // -1 marks every type outside the set. Each listed type must be from 0 to 78, because the
    // constructor does not check bounds.
    for (int& slot : mSlotOfType)
        slot = -1;
    for (int type : types) {
        mSlotOfType[type] = static_cast<int>(mTypes.size());
        mTypes.push_back(type);
    }
}

int ItemTypeSet::GetSlot(int type) const {
    if (type < 0 || type >= kItemTypeCount)
        return -1;
    return mSlotOfType[type];
}

// One zero count per slot of the shared set, whose pointer must outlive these counts.
ItemTypeCounts::ItemTypeCounts(const ItemTypeSet* typeSet) : counts(typeSet->GetSlotCount(), 0), set(typeSet) {}

void ItemTypeCounts::Add(int type) {
    int slot = set->GetSlot(type);
    if (slot < 0)
        return;
    ++counts[slot];
    ++total;
}

int ItemTypeCounts::GetCount(int type) const {
    int slot = set->GetSlot(type);
    return slot < 0 ? 0 : counts[slot];
}

void ItemTypeCounts::StartMatch(const Item& item) {
    remaining = counts;
    remainingTotal = total;
    flairsWanted = item.flairMask;
    firstMissing = ITEM_NONE;
}

bool ItemTypeCounts::Subtract(const ItemTypeCounts& other, bool allowFewer) {
    // Checks run before any change. other asking for any flair bit this one lacks fails: for
    // example, wanted 258 against held 2 leaves 256.
    if (remainingTotal < other.remainingTotal && !allowFewer)
        return false;
    if ((other.flairsWanted & ~flairsWanted) != 0)
        return false;
    int slots = set->GetSlotCount();
    // With the same set, slots line up directly. The first loop only checks, so a shortfall
    // changes nothing and names the slot's type, and the second loop subtracts.
    if (other.set == set) {
        for (int slot = 0; slot < slots; ++slot) {
            if (remaining[slot] < other.remaining[slot]) {
                firstMissing = set->GetTypeOfSlot(slot);
                return false;
            }
        }
        for (int slot = 0; slot < slots; ++slot) {
            remaining[slot] -= other.remaining[slot];
            remainingTotal -= other.remaining[slot];
        }
        return true;
    }
    int otherSlots = other.set->GetSlotCount();
    // With different sets, each of other's types is looked up in this set. A type this set lacks,
    // or too few of one, fails before any count changes.
    for (int otherSlot = 0; otherSlot < otherSlots; ++otherSlot) {
        int count = other.remaining[otherSlot];
        if (count <= 0)
            continue;
        int type = other.set->GetTypeOfSlot(otherSlot);
        int slot = set->GetSlot(type);
        if (slot < 0 || remaining[slot] < count) {
            firstMissing = type;
            return false;
        }
    }
    for (int otherSlot = 0; otherSlot < otherSlots; ++otherSlot) {
        int count = other.remaining[otherSlot];
        if (count <= 0)
            continue;
        int slot = set->GetSlot(other.set->GetTypeOfSlot(otherSlot));
        remaining[slot] -= count;
        remainingTotal -= count;
    }
    return true;
}

int ItemTypeCounts::FirstPresent() const {
    for (int slot = 0; slot < set->GetSlotCount(); ++slot) {
        if (remaining[slot] > 0)
            return set->GetTypeOfSlot(slot);
    }
    return ITEM_NONE;
}

bool ItemTypeCounts::AddRemainingToMissing(std::map<int, int>& missing) const {
    bool added = false;
    for (int slot = 0; slot < set->GetSlotCount(); ++slot) {
        int count = remaining[slot];
        if (count > 0) {
            // Leftover parts are tallied under the container type of their kind, so several kinds
            // can add to one entry.
            missing[ContainerTypeOf(set->GetTypeOfSlot(slot))] += count;
            added = true;
        }
    }
    return added;
}

} // namespace Mervale
