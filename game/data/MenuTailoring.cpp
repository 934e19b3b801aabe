// LevelParser: fitting a customer tree to the player's menu. Pruning removes every order the player cannot make
// yet; the featured item makes the menu item chosen for the level appear at least three times in the first batch.
// Both change the tree for good, until the customer file is read again.
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/ComplexItem.h"
#include "game/model/ItemCombine.h"
#include "game/model/SandwichItem.h"
#include "game/model/SnackItem.h"

namespace Mervale {

namespace {

// An item leaf with no type and no choices left, meaning no order can come from it.
bool IsImpossible(const EvalItem& node) {
    return node.itemType == ITEM_NONE && node.entries.empty();
}

// A flair leaf with no bits and no choices left.
bool IsEmptyFlair(const EvalFlair& node) {
    return node.flairBits == 0 && node.entries.empty();
}

// Snack recipes are keyed by the order string, with "s" appended when the item has a parts node.
std::string SnackKey(const EvalItem& node) {
    return node.orderString + (node.partsNode ? "s" : "");
}

// The type a plain item is looked for on the menu, for a customer who may order off it: the parts and
// containers stay unchecked (-1); the pre-shakes count as their shakes.
int WeirdCheckType(int type) {
    // The parts ranges give -1, so a weird order is never rejected because of them.
    if ((type >= ITEM_BOTTOMBUN && type <= ITEM_CHEESE) || (type >= ITEM_BACON && type <= ITEM_TOMATOCONVEYOR) ||
        (type >= ITEM_SALADLETTUCE && type <= ITEM_SPRINKLES))
        return -1;
    // Each pre-shake is taken as lying six types below its shake, so type + 6 is the shake looked
    // up on the menu.
    if (type == ITEM_LARGEVANILLASHAKEPRE || type == ITEM_LARGECHOCOLATESHAKEPRE ||
        type == ITEM_LARGESTRAWBERRYSHAKEPRE)
        return type + 6;
    return type;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Pruning

void LevelParser::PruneCustomer(EvalCustomer* node) {
    // A leaf customer prunes its item under its own weird-orders flag, which is stored in
    // PruneAllowsWeirdOrders for the recursive PruneItem calls. An item left impossible is
    // dropped.
    if (node->entries.empty()) {
        if (node->itemNode) {
            PruneAllowsWeirdOrders = node->AllowWeirdOrders;
            PruneItem(node->itemNode);
            if (IsImpossible(*node->itemNode))
                node->itemNode = nullptr;
        }
        return;
    }
    // The index i advances only when the child stays, because a removal brings the next entry down
    // to i.
    for (size_t i = 0; i < node->entries.size();) {
        auto* child = static_cast<EvalCustomer*>(node->entries[i].child.Get());
        PruneCustomer(child);
        // A child with neither an item nor choices can produce no order, so it is removed.
        if (!child->itemNode && child->entries.empty())
            node->RemoveEntry(i);
        else
            ++i;
    }
}

void LevelParser::PruneItem(EvalItem* node) {
    // Flair is pruned first. A flair node left empty is detached, so the item asks for no flair.
    if (node->flairNode) {
        PruneFlair(node->flairNode);
        if (IsEmptyFlair(*node->flairNode))
            node->flairNode = nullptr;
    }
    if (!node->entries.empty()) {
        for (size_t i = 0; i < node->entries.size();) {
            auto* child = static_cast<EvalItem*>(node->entries[i].child.Get());
            PruneItem(child);
            if (!IsImpossible(*child)) {
                ++i;
            } else if (node->AllowPrune) {
                node->RemoveEntry(i);
            } else {
                while (!node->entries.empty())
                    node->RemoveEntry(node->entries.size() - 1);
                break;
            }
        }
        return;
    }
    // Snacks need their recipe and sandwiches theirs, unless weird orders are allowed. A salad
    // fails only when none of its parts survive. Other types need the type unlocked, checked
    // through WeirdCheckType when weird orders are allowed.
    bool impossible = false;
    switch (node->itemType) {
    case ITEM_SNACK:
        impossible = gItemChooser.SnackRecipes.count(SnackKey(*node)) == 0;
        break;
    case ITEM_SALAD:
        if (node->partsNode) {
            PruneItem(node->partsNode);
            impossible = node->partsNode->entries.empty();
        }
        break;
    case ITEM_SANDWICH:
        impossible = !PruneAllowsWeirdOrders && gItemChooser.SandwichRecipes.count(node->orderString) == 0;
        break;
    default: {
        int checked = PruneAllowsWeirdOrders ? WeirdCheckType(node->itemType) : node->itemType;
        impossible = checked >= 0 && gItemChooser.UnlockedItemTypes.count(checked) == 0;
        break;
    }
    }
    // An impossible leaf is only marked with ITEM_NONE; the caller removes it.
    if (impossible)
        node->itemType = ITEM_NONE;
}

void LevelParser::PruneFlair(EvalFlair* node) {
    // A leaf loses each flair bit that is not unlocked. For example, bits 0 and 2 with only bit 0
    // unlocked leave just bit 0.
    if (node->entries.empty()) {
        for (int bit = 0; bit < 32; ++bit) {
            int value = static_cast<int>(1u << bit);
            if ((node->flairBits & value) != 0 && !gItemChooser.IsFlairUnlocked(value))
                node->flairBits &= ~value;
        }
        return;
    }
    for (size_t i = 0; i < node->entries.size();) {
        auto* child = static_cast<EvalFlair*>(node->entries[i].child.Get());
        // An empty child is an explicit choice of no flair: it stays.
        if (IsEmptyFlair(*child)) {
            ++i;
            continue;
        }
        PruneFlair(child);
        // A child emptied by pruning, unlike one that was empty from the start, can no longer give
        // its flair, so it is removed.
        if (IsEmptyFlair(*child))
            node->RemoveEntry(i);
        else
            ++i;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The featured item

void LevelParser::AddFeaturedCustomers(CustomerList& list, MervaleProfile* profile) {
    // This runs only on the story level the player has reached.
    if (profile == nullptr || currentLevel == nullptr || currentLevel->Mode != MODE_STORY ||
        currentLevel->Index != profile->GetCurrentLevel())
        return;
    FeaturedChoice = gItemChooser.GetEntry(profile->GetItemChoice(currentLevel->Index));
    if (FeaturedChoice == nullptr)
        return;
    // Only categories 2 and above are placed. Categories 4 and 2 build a snack or sandwich to
    // compare parts against; category 3 uses no built item.
    if (FeaturedChoice->category >= 2) {
        if (FeaturedChoice->category == 4)
            FeaturedItem = MakeSnackFromOrder(FeaturedChoice->recipe).Get();
        else if (FeaturedChoice->category == 2)
            FeaturedItem = MakeSandwichFromOrder(FeaturedChoice->recipe).Get();
        EnsureFeatured(list);
    }
    // Both are cleared after use, so IsFeaturedItem and the Boost calls, which dereference
    // FeaturedChoice, may run only inside this method.
    FeaturedItem = nullptr;
    FeaturedChoice = nullptr;
}

// Built items match by their parts and salads by holding the chosen part. Other items match by
// type, then by flair bits, then by the small sides or small sodas groups.
bool LevelParser::IsFeaturedItem(Item& item) const {
    const ItemChoice& entry = *FeaturedChoice;
    if (entry.category == 2 || entry.category == 4) {
        if (!FeaturedItem || !item.IsComplex() || !FeaturedItem->IsComplex())
            return false;
        return ComplexItem::SameParts(static_cast<ComplexItem&>(*FeaturedItem), static_cast<ComplexItem&>(item));
    }
    if (entry.category == 3)
        return item.type == ITEM_SALAD && static_cast<ComplexItem&>(item).partCounts.GetCount(entry.itemType) > 0;
    if (entry.itemType != ITEM_NONE)
        return entry.itemType == item.type;
    if (entry.value != 0)
        return item.HasFlairs(entry.value);
    if (entry.code == CODE_SMALLSIDES)
        return item.type == ITEM_SMALLFRIES || item.type == ITEM_SMALLONIONRINGS || item.type == ITEM_SMALLCURLYFRIES;
    if (entry.code == CODE_SMALLSODAS)
        return item.type == ITEM_SMALLCOLA || item.type == ITEM_SMALLORANGESODA || item.type == ITEM_SMALLLEMONLIMESODA;
    return false;
}

// Wanted copies are counted, so a customer wanting two of the item counts 2.
int LevelParser::CountFeatured(const CustomerBase& customer) const {
    int count = 0;
    for (const OrderLine& line : customer.order) {
        if (IsFeaturedItem(*line.item))
            count += line.wanted;
    }
    return count;
}

// Raises the entry's weight to 100 and adjusts the total; for example, weight 40 of a total of 140
// becomes 100 of 200. In a single-pick node, other entries at 100 or more with a different child
// drop to 0. Nodes that take all entries, and entries already at 100, are left unchanged.
void LevelParser::ForceEntry(EvalChance* node, size_t index) {
    ChoiceEntry& entry = node->entries[index];
    if (node->takeAll || entry.weight >= 100)
        return;
    node->totalWeight += 100 - entry.weight;
    entry.weight = 100;
    if (node->multiple)
        return;
    for (size_t i = 0; i < node->entries.size(); ++i) {
        ChoiceEntry& other = node->entries[i];
        if (i != index && other.child != entry.child && other.weight >= 100) {
            node->totalWeight -= other.weight;
            other.weight = 0;
        }
    }
}

// True when some leaf below has a bit of the featured flair value. Each choice on the path to the
// first such leaf is raised to 100, without lowering the other choices.
bool LevelParser::BoostFeaturedFlair(EvalFlair* node) {
    if (node->entries.empty())
        return (node->flairBits & FeaturedChoice->value) != 0;
    for (ChoiceEntry& entry : node->entries) {
        if (BoostFeaturedFlair(static_cast<EvalFlair*>(entry.child.Get()))) {
            if (!node->takeAll && entry.weight < 100) {
                node->totalWeight += 100 - entry.weight;
                entry.weight = 100;
            }
            return true;
        }
    }
    return false;
}

// Searches the item tree for the featured choice, forcing every choice on the path to the first
// match, and returns whether a match was found.
bool LevelParser::BoostFeaturedItem(EvalItem* node) {
    const ItemChoice& entry = *FeaturedChoice;
    if (node->entries.empty()) {
        switch (entry.category) {
        case 4:
            return node->itemType == ITEM_SNACK && SnackKey(*node) == entry.recipe;
        case 3: {
            EvalItem* parts = node->partsNode;
            if (node->itemType != ITEM_SALAD || parts == nullptr || !parts->multiple)
                return false;
            // In a multiple-pick salad, the part of the chosen type is set to weight 100.
            for (ChoiceEntry& part : parts->entries) {
                if (static_cast<EvalItem*>(part.child.Get())->itemType == entry.itemType) {
                    part.weight = 100;
                    return true;
                }
            }
            return false;
        }
        case 2:
            return node->itemType == ITEM_SANDWICH && node->orderString == entry.recipe;
        default:
            if (entry.itemType != ITEM_NONE)
                return entry.itemType == node->itemType;
            if (entry.value != 0 && node->flairNode)
                return BoostFeaturedFlair(node->flairNode);
            if (entry.code == CODE_SMALLSIDES)
                return node->itemType == ITEM_SMALLFRIES || node->itemType == ITEM_SMALLONIONRINGS ||
                       node->itemType == ITEM_SMALLCURLYFRIES;
            if (entry.code == CODE_SMALLSODAS)
                return node->itemType == ITEM_SMALLCOLA || node->itemType == ITEM_SMALLORANGESODA ||
                       node->itemType == ITEM_SMALLLEMONLIMESODA;
            return false;
        }
    }
    for (size_t i = 0; i < node->entries.size(); ++i) {
        if (BoostFeaturedItem(static_cast<EvalItem*>(node->entries[i].child.Get()))) {
            ForceEntry(node, i);
            return true;
        }
        // Even when the child did not match, the node's own flair may still carry the featured
        // flair.
        if (entry.value != 0 && node->flairNode && BoostFeaturedFlair(node->flairNode))
            return true;
    }
    return false;
}

bool LevelParser::HasFeatured(EvalCustomer* node) {
    if (node->entries.empty())
        return node->itemNode ? BoostFeaturedItem(node->itemNode) : false;
    bool any = false;
    for (ChoiceEntry& entry : node->entries)
        any = HasFeatured(static_cast<EvalCustomer*>(entry.child.Get())) || any;
    return any;
}

// Aims for at least three featured copies in the batch and returns as soon as the count passes 2.
// Customers without the item are the places to fill, tried in shuffled order, first from their own
// generator and then from "Random". For example, one customer wanting 2 copies needs one more from
// a replaced customer.
void LevelParser::EnsureFeatured(CustomerList& list) {
    int count = 0;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < list.size(); ++i) {
        int c = CountFeatured(*list[i]);
        if (c > 0) {
            count += c;
            if (count > 2)
                return;
        } else {
            candidates.push_back(i);
        }
    }
    if (candidates.empty())
        return;
    // One customer from the generator for the place, who takes it when they order the featured item. True once
    // the first batch orders it more than twice.
    auto tryPlace = [&](size_t place, EvalCustomer* generator) {
        CustomerList made;
        EvalCustomer::EvaluateInto(generator, made);
        const int c = made.empty() ? 0 : CountFeatured(*made.front());
        if (c > 0) {
            list[place] = made.front();
            count += c;
        }
        return count > 2;
    };
    ShuffleWith(ShuffleRandom, candidates, 0, candidates.size());
    for (size_t place : candidates) {
        EvalCustomer* generator = list[place]->generator;
        // A generator is used only if it can yield the item. Each try evaluates it once, and a
        // made customer without the item leaves the place unchanged.
        if (generator != nullptr && HasFeatured(generator) && tryPlace(place, generator))
            return;
    }
    EvalCustomer* random = FindCustomer("Random");
    if (random == nullptr)
        return;
    // "Random" is pruned to the menu before it is checked and used.
    PruneCustomer(random);
    if (!HasFeatured(random))
        return;
    for (size_t place : candidates) {
        // Places already filled by the first pass are skipped.
        if (CountFeatured(*list[place]) == 0 && tryPlace(place, random))
            return;
    }
}

} // namespace Mervale
