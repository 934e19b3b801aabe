// Counting parts by item type: an ordered set of types with a type-to-slot table, and the per-slot counts of a
// composite item with the working copy used to match one composite against another.
#pragma once

#include "game/model/ItemType.h"

#include <initializer_list>
#include <map>
#include <vector>

namespace Mervale {

class Item;

class ItemTypeSet {
public:
    // The slots in the order given; each value's slot is the list length when it was appended.
    ItemTypeSet(std::initializer_list<int> types);

    int GetSlotCount() const { return static_cast<int>(mTypes.size()); }
    int GetTypeOfSlot(int slot) const { return mTypes[slot]; }
    // -1 for a type outside the set (and for any number outside 0 to 78).
    int GetSlot(int type) const;
    bool Contains(int type) const { return GetSlot(type) >= 0; }

private:
    std::vector<int> mTypes;
    int mSlotOfType[kItemTypeCount];
};

struct ItemTypeCounts {
    explicit ItemTypeCounts(const ItemTypeSet* typeSet);

    // Counts one part of the type when the type has a slot; other types are ignored.
    void Add(int type);
    int GetCount(int type) const;
    // Starts a match: the working copy takes the counts and flairsWanted the item's flairs.
    void StartMatch(const Item& item);
    // All or nothing: takes other's remaining parts out of this one's; false (changing nothing) when other
    // wants a flair this lacks, has more parts than this holds (unless allowFewer), or a kind this lacks.
    bool Subtract(const ItemTypeCounts& other, bool allowFewer);
    // The type of the first slot with parts remaining, ITEM_NONE when none.
    int FirstPresent() const;
    // Adds every remaining part to the map under its empty container's kind; true when anything was added.
    bool AddRemainingToMissing(std::map<int, int>& missing) const;

    std::vector<int> counts;
    int total = 0;
    std::vector<int> remaining;
    int remainingTotal = 0;
    int flairsWanted = 0;
    const ItemTypeSet* set;
    int firstMissing = ITEM_NONE;
};

} // namespace Mervale
