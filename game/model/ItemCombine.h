// What happens when one item is dropped on another: a new or larger burger, salad or snack tray, or a topping
// on a sundae; the order-letter decoders that turn recipes into wanted composites; and the belt look.
#pragma once

#include "base/RefCount.h"

#include <string>

namespace Mervale {

class Item;
class SandwichItem;
class SaladItem;
class SnackItem;

// Whether the dropped item a and the target b combine. Unless testOnly, the combined item (at b's place,
// taking b's position and belt position) is stored in result; with testOnly nothing changes.
bool CombineItems(Item* a, Item* b, bool testOnly, Lumo::RefCountPtr<Item>* result);
// The same, as the game's globals call it.
bool CombineItemsTest(Item* a, Item* b, bool testOnly, Lumo::RefCountPtr<Item>* result);

// Two single items that start a burger, a salad or a snack tray.
bool SandwichPair(int t1, int t2);
bool SaladPair(const Item& p, const Item& q);
bool SnackPair(int t1, int t2);

// The wanted composite of a recipe: unknown letters and parts the dish refuses are left out.
Lumo::RefCountPtr<SandwichItem> MakeSandwichFromOrder(const std::string& letters);
Lumo::RefCountPtr<SaladItem> MakeSaladFromOrder(const std::string& letters);
Lumo::RefCountPtr<SnackItem> MakeSnackFromOrder(const std::string& letters);

// The look of an item on the belt: the whole tomato for a tomato, otherwise the logical type's.
void SetBeltDisplayType(Item& item);

} // namespace Mervale
