// A short-lived inventory of the items on the counter by kind, against which customers' orders are matched:
// which items an order would use, what is missing, and which kind the assembly robot should make next.
#pragma once

#include "base/RefCount.h"
#include "game/model/ItemType.h"

#include <list>
#include <map>
#include <vector>

namespace Mervale {

class Board;
class Item;
class ComplexItem;

class AvailableItems {
public:
    explicit AvailableItems(Board* owner);
    virtual ~AvailableItems();
    AvailableItems(const AvailableItems&) = delete;
    AvailableItems& operator=(const AvailableItems&) = delete;

    // Records an item as available, as its own kind or (kindOverride other than ITEM_NONE) as another, with
    // extra flairs added to its own.
    void AddItem(Item* item, int kindOverride = ITEM_NONE, int extraFlairs = 0);
    // Uses up what the wanted item needs; true when nothing was missing.
    bool CheckOrderItem(Item& wanted);
    // The kind the robot should make next; ITEM_NONE when nothing is missing.
    int PickMissingKind();

    // What an order item can be made from: the next kind to look for, or the kind itself at the end.
    static int FallbackKind(int kind, int orderedKind);

    struct Entry {
        Item* item;
        int flairs;
    };

    bool missingFlag = false;
    std::list<Entry> itemsByKind[kConcreteItemTypeCount];
    Board* board;
    bool candidatesBuilt = false;
    Item* handItem = nullptr;
    std::map<int, int> handMissing;
    std::map<int, int> preferredMissing;
    std::map<int, int> missingKinds;
    std::map<int, int> plainCounts;
    bool simpleOnly = false;
    bool avoidPowerUps = false;
    std::list<ComplexItem*> saladList;
    std::list<ComplexItem*> sandwichList;
    std::list<ComplexItem*> snackList;
    bool recordTaken = false;
    bool handItemUsed = false;
    std::vector<Lumo::RefCountPtr<Item>> taken;

private:
    void InsertComposite(ComplexItem* item, std::list<ComplexItem*>& list, int extraFlairs);
    void Use(Item* item);
    bool TakeOne(int kind, int& flairs);
    void TakeMany(int kind, int& need, int& total, int& flairs);
    void ConsumeOrderItem(Item& wanted);
    void ConsumeToppings(int flairs);
    bool MatchComposites(ComplexItem& wanted, std::list<ComplexItem*>& list);
    void ConsumeParts(ComplexItem& wanted);
};

} // namespace Mervale
