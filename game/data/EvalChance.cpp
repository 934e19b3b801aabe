/*
 * Evaluates weighted choice trees into customers and their orders. Evaluate is shared by every
 * node kind: it chooses among a node's entries and hands each chosen child to the kind's
 * EvaluateChild, and a node with no entries calls Produce instead. Item and customer nodes append
 * to the outputList that EvaluateInto points them at for the call. Flair, time and image nodes get
 * the item or customer to change through a field that is set before their evaluation and cleared
 * after it. Evaluate's choices draw from CustomerRandom and shuffles from ShuffleRandom, while
 * file-level nesting and step counts bound the whole tree of calls.
 */
#include "game/data/EvalChance.h"

#include "base/KivException.h"
#include "base/ScopeGuard.h"
#include "base/SystemServices.h"
#include "base/XMLElement.h"
#include "game/model/ItemCombine.h"
#include "game/model/SaladItem.h"
#include "game/model/SandwichItem.h"
#include "game/model/SnackItem.h"

#include <algorithm>
#include <cmath>

namespace Mervale {

Lumo::MersenneTwister CustomerRandom;
Lumo::MersenneTwister ShuffleRandom;
std::vector<int32_t>* CurrentPickVarList = nullptr;

namespace {

// Nesting of Evaluate calls, and the children evaluated since the outermost one began. The nesting never passes
// what the depth bound of the file allows; the steps keep nested repeats (a list of 10,000 lists of 10,000 ...)
// from running without end when their children make nothing.
int gEvaluateNesting = 0;
int64_t gEvaluationSteps = 0;

// Counts nested Evaluate calls for as long as it lives; the outermost one also starts a fresh step
// budget, so the step bound covers one whole evaluation tree rather than each node.
class NestingScope {
public:
    NestingScope() {
        if (gEvaluateNesting == 0)
            gEvaluationSteps = 0;
        // Each node level nests a few calls deep (node, child, node of the child).
        if (++gEvaluateNesting > kMaxNodeDepth * 4) {
            // A constructor that throws leaves its destructor unrun, so the increment is undone
            // here, or the nesting count would stay one too high for every later evaluation.
            --gEvaluateNesting;
            throw Lumo::KivException("Node too deep");
        }
    }
    ~NestingScope() { --gEvaluateNesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
};

// Throws on the step after the millionth (kMaxEvaluationSteps), counted across every node since
// the outermost Evaluate began.
void CountStep() {
    if (++gEvaluationSteps > kMaxEvaluationSteps)
        throw Lumo::KivException("Too many evaluations");
}

// Narrows the customer generator's value to 32 bits; Evaluate's choices all come from here, so a
// fixed seed replays the same tree of choices.
uint32_t Draw() {
    return static_cast<uint32_t>(CustomerRandom.Next());
}

// Evaluates the node with what it makes going to the list; the node's earlier list is in force again afterwards,
// also when the evaluation throws.
template <typename Node, typename List> void EvaluateToList(Node* node, List& list) {
    List* previous = node->outputList;
    node->outputList = &list;
    const Lumo::ScopeGuard restoreOutput([node, previous] { node->outputList = previous; });
    node->Evaluate();
}

} // namespace

int ClampedTicks(float value) {
    // The negated test also sends NaN to 0, since any comparison with NaN is false; 2500.7 gives
    // 2500, and 3e7 gives 10,000,000.
    if (!(value > 0.0f))
        return 0;
    return static_cast<int>(std::min(value, 10000000.0f));
}

// ---------------------------------------------------------------------------------------------------------------
// The common node

EvalChance::~EvalChance() = default;

void EvalChance::AddEntry(EvalChance* child, int32_t weight, bool sameSeed) {
    // Runs first, so a child that is too deep throws before the node changes.
    NoteChildDepth(child);
    ChoiceEntry entry;
    entry.child = child;
    entry.weight = weight;
    entry.sameSeed = sameSeed;
    entries.push_back(std::move(entry));
    totalWeight += weight;
}

void EvalChance::RemoveEntry(size_t index) {
    // An index past the end is ignored.
    if (index >= entries.size())
        return;
    totalWeight -= entries[index].weight;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void EvalChance::NoteChildDepth(const EvalChance* child) {
    if (child == nullptr)
        return;
    // Depth is one more than the deepest child: a leaf has 1, so a child of depth 64 makes 65 and
    // throws; the message names this node, or the child when this node has no id.
    if (child->depth + 1 > kMaxNodeDepth)
        Lumo::ThrowKivException("Node too deep: %s", id.empty() ? child->id.c_str() : id.c_str());
    depth = std::max(depth, child->depth + 1);
}

void EvalChance::SetPickVar(const std::string& text) {
    pickVarList.clear();
    int32_t k = 0;
    size_t pos = 0;
    // The <= lets the text after the last comma (or the whole text when there is no comma) be
    // read; that piece sets pos past the end and ends the loop.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos)
            comma = text.size();
        std::string piece = text.substr(pos, comma - pos);
        pos = comma + 1;
        // Empty pieces, as in "0,,2", do not advance k, so that text gives 2, 2 rather than 3, 3;
        // a value of 0 or below adds nothing but still advances k.
        if (piece.empty())
            continue;
        ++k;
        int32_t n = Lumo::ParseIntValue(piece, nullptr, false, 0);
        if (n > kMaxPickVarCount)
            Lumo::ThrowKivException("Pickvar count out of range: %s", piece.c_str());
        for (int32_t i = 0; i < n; ++i)
            pickVarList.push_back(k);
    }
    ownsPickVar = !pickVarList.empty();
}

void EvalChance::EvaluateChild(EvalChance*) {}

void EvalChance::Produce() {}

void EvalChance::Evaluate() {
    NestingScope scope;
    // The node's own list, if it has one, is in force for its whole subtree; the guard brings back
    // the outer list on return or throw.
    std::vector<int32_t>* remembered = CurrentPickVarList;
    if (ownsPickVar)
        CurrentPickVarList = &pickVarList;
    const Lumo::ScopeGuard restorePickVar([remembered] { CurrentPickVarList = remembered; });
    if (entries.empty()) {
        Produce();
    } else if (multiple) {
        // The entries may not change while they are walked; index them, so that a child evaluated here
        // cannot leave an iterator dangling.
        for (size_t i = 0; i < entries.size(); ++i) {
            ChoiceEntry& entry = entries[i];
            Lumo::RefCountPtr<EvalChance> child = entry.child;
            if (!takeAll) {
                // Draw() % 100 is 0 to 99, so weight 30 passes for 30 of the 100 values; 100 or
                // more always passes, and 0 or less never does.
                if (static_cast<int64_t>(Draw() % 100) < entry.weight) {
                    CountStep();
                    EvaluateChild(child);
                }
            } else if (!entry.sameSeed) {
                for (int32_t n = 0; n < entry.weight; ++n) {
                    CountStep();
                    EvaluateChild(child);
                }
            } else {
                // One seed is drawn for the entry and the generator is re-seeded with it before
                // each repetition, so each repetition replays the same draws; after the loop the
                // generator goes on from the last repetition's state.
                uint32_t seed = Draw();
                for (int32_t n = 0; n < entry.weight; ++n) {
                    CountStep();
                    CustomerRandom.SRand(seed);
                    EvaluateChild(child);
                }
            }
        }
    } else {
        int64_t n = pickCount;
        if (n < 0) {
            if (CurrentPickVarList == nullptr)
                throw Lumo::KivException("No pickvar defined.");
            // A count drawn from the list is removed by moving the last value into its slot, so
            // each value is used once; the list is a node's member, so the values stay used up for
            // later evaluations too. With 2, 2, 3 and index 0, n is 2 and the list becomes 3, 2.
            std::vector<int32_t>& list = *CurrentPickVarList;
            if (list.empty())
                throw Lumo::KivException("Not enough entries in pickvar empty.");
            size_t i = Draw() % list.size();
            n = list[i];
            list[i] = list.back();
            list.pop_back();
        }
        if (n == 0)
            n = Draw() % entries.size() + 1;
        int64_t remaining = totalWeight;
        for (ChoiceEntry& entry : entries) {
            // Resets the scratch flag left by the last evaluation; an entry of weight 100 or more
            // is always taken and uses up one of the n picks.
            entry.taken = entry.weight >= 100;
            if (entry.taken) {
                remaining -= entry.weight;
                --n;
            }
        }
        bool allZero = std::all_of(entries.begin(), entries.end(), [](const ChoiceEntry& e) { return e.weight == 0; });
        // With every weight 0 nothing could be drawn, so each weight becomes 1 for good, in the
        // entries and in the total alike.
        if (allZero) {
            for (ChoiceEntry& entry : entries)
                entry.weight = 1;
            totalWeight += static_cast<int64_t>(entries.size());
            remaining = totalWeight;
        }
        // Each pick takes r in 0 to remaining-1 and walks the untaken entries, taking the first
        // whose running sum of weights passes r. Weights 5, 3, 2 with r = 6 give sums 5, 8, so the
        // second entry is taken and remaining drops to 7. The loop also stops when no weight is
        // left to draw.
        for (int64_t pick = 0; pick < n && remaining > 0; ++pick) {
            uint64_t r = Draw() % static_cast<uint64_t>(remaining);
            uint64_t sum = 0;
            for (ChoiceEntry& entry : entries) {
                if (entry.taken)
                    continue;
                // Negative weights count as 0 here.
                sum += static_cast<uint64_t>(std::max<int32_t>(entry.weight, 0));
                if (sum > r) {
                    entry.taken = true;
                    remaining -= entry.weight;
                    break;
                }
            }
        }
        // Taken children are evaluated in entry order, not in the order they were drawn.
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].taken) {
                CountStep();
                Lumo::RefCountPtr<EvalChance> child = entries[i].child;
                EvaluateChild(child);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Items

EvalItem::~EvalItem() = default;

// The child's items go to this node's list, with the child's own shuffle and flair applied to
// them.
void EvalItem::EvaluateChild(EvalChance* child) {
    EvaluateInto(static_cast<EvalItem*>(child), *outputList);
}

void EvalItem::EvaluateInto(EvalItem* node, std::vector<Lumo::RefCountPtr<Item>>& list) {
    // start marks where this node's items begin, so the shuffle and flairs touch only those and
    // not what the list held before.
    size_t start = list.size();
    EvaluateToList(node, list);
    // The shuffle draws from ShuffleRandom, so it does not change the CustomerRandom sequence that
    // later choices see.
    if (node->shuffle)
        ShuffleWith(ShuffleRandom, list, start, list.size());
    if (node->flairNode) {
        for (size_t i = start; i < list.size(); ++i) {
            // The flair node decorates each new item in turn and then lets go of the last one.
            node->flairNode->item = list[i];
            node->flairNode->Evaluate();
        }
        node->flairNode->item = nullptr;
    }
}

void EvalItem::Produce() {
    // The list is shared by the whole item subtree, so the bound counts every item evaluated into
    // it so far.
    if (outputList->size() >= kMaxItemsPerNode)
        throw Lumo::KivException("Too many items");
    Lumo::RefCountPtr<Item> made;
    if (itemType == ITEM_SNACK || itemType == ITEM_SALAD) {
        Lumo::RefCountPtr<ComplexItem> dish;
        if (itemType == ITEM_SNACK)
            dish = MakeSnackFromOrder(orderString).Get();
        else
            dish = MakeSaladFromOrder(orderString).Get();
        if (partsNode) {
            // Parts go to a list of their own and become parts of the dish, so they never reach
            // the output list themselves.
            std::vector<Lumo::RefCountPtr<Item>> parts;
            EvaluateInto(partsNode, parts);
            for (auto& part : parts)
                dish->AddPart(part, false);
        }
        made = dish.Get();
    } else if (itemType == ITEM_SANDWICH) {
        made = MakeSandwichFromOrder(orderString).Get();
    } else {
        made = new Item(itemType);
    }
    outputList->push_back(made);
}

// ---------------------------------------------------------------------------------------------------------------
// Flairs

EvalFlair::~EvalFlair() = default;

void EvalFlair::EvaluateChild(EvalChance* child) {
    auto* flair = static_cast<EvalFlair*>(child);
    flair->item = item;
    flair->Evaluate();
    flair->item = nullptr;
}

void EvalFlair::Produce() {
    if (item)
        item->AddFlairs(flairBits);
}

// ---------------------------------------------------------------------------------------------------------------
// Customers

EvalCustomer::~EvalCustomer() = default;

void EvalCustomer::EvaluateChild(EvalChance* child) {
    // The child's customers go to this node's list, with the child's own shuffle and spacing
    // applied to them.
    EvaluateInto(static_cast<EvalCustomer*>(child), *outputList);
}

void EvalCustomer::EvaluateInto(EvalCustomer* node, CustomerList& list) {
    size_t start = list.size();
    EvaluateToList(node, list);
    if (node->shuffle)
        ShuffleWith(ShuffleRandom, list, start, list.size());
    // Spacing by order size runs before spacing by type, and SpaceCustomers only swaps customers
    // on the same side of SpaceItemNum, so its swaps keep the item spacing.
    if (node->SpaceItemNum > 0)
        node->SpaceItems(list, start);
    if (node->SpaceCustomerNum > 0)
        node->SpaceCustomers(list, start);
}

void EvalCustomer::CopySettingsFrom(const EvalCustomer& other) {
    wait = other.wait;
    decwait = other.decwait;
    imageType = other.imageType;
    timeNode = other.timeNode;
    imageNode = other.imageNode;
    SundaeShakeRestriction = other.SundaeShakeRestriction;
    ShakeDrinkRestriction = other.ShakeDrinkRestriction;
    SideSnackRestriction = other.SideSnackRestriction;
    SnackFlairRestriction = other.SnackFlairRestriction;
    AllowWeirdOrders = other.AllowWeirdOrders;
    // The time and image nodes this node now refers to count toward its depth.
    NoteChildDepth(timeNode);
    NoteChildDepth(imageNode);
}

void EvalCustomer::Produce() {
    // Without an item node, no customer is made.
    if (!itemNode)
        return;
    if (outputList->size() >= kMaxCustomersPerEvaluation)
        throw Lumo::KivException("Too many customers");
    std::vector<Lumo::RefCountPtr<Item>> items;
    // Up to 1000 tries for a non-empty order, each counted as a step; if every try comes back
    // empty, the customer is made with no items.
    for (int tries = 0; tries < 1000 && items.empty(); ++tries) {
        CountStep();
        EvalItem::EvaluateInto(itemNode, items);
    }
    Lumo::RefCountPtr<CustomerBase> customer = NewCustomer();
    customer->generator = this;
    customer->SundaeShakeRestriction = SundaeShakeRestriction;
    customer->ShakeDrinkRestriction = ShakeDrinkRestriction;
    customer->SideSnackRestriction = SideSnackRestriction;
    customer->SnackFlairRestriction = SnackFlairRestriction;
    for (auto& item : items)
        customer->AddOrderItem(item);
    // Items, then time, then image may all draw from CustomerRandom, so reordering these steps
    // would change what a fixed seed gives.
    if (timeNode) {
        timeNode->customer = customer;
        timeNode->Evaluate();
        timeNode->customer = nullptr;
    } else {
        customer->SetWaitTime(ClampedTicks(wait), ClampedTicks(decwait));
    }
    if (imageNode) {
        imageNode->customer = customer;
        imageNode->Evaluate();
        imageNode->customer = nullptr;
    } else if (imageType >= 0) {
        customer->customerType = imageType;
    }
    outputList->push_back(customer);
}

void EvalCustomer::SpaceItems(CustomerList& list, size_t start) {
    auto isLarge = [this](const CustomerBase& c) { return c.GetOrderLineCount() >= SpaceItemNum; };
    // Example: with 10 customers of which 3 are large, step is 3 and offset is 0 to 2 (from
    // Lumo::RandomNext, not CustomerRandom); the large ones go to slots offset, 3+offset and
    // 6+offset, and the rest fill the free slots, each group keeping its order.
    size_t count = list.size() - start;
    size_t large = 0;
    for (size_t i = start; i < list.size(); ++i)
        large += isLarge(*list[i]) ? 1 : 0;
    if (large == 0)
        return;
    // A copy of the part, since the list is rewritten in place from it.
    CustomerList taken(list.begin() + static_cast<std::ptrdiff_t>(start), list.end());
    std::vector<bool> filled(count, false);
    size_t step = count / large;
    size_t offset = step >= 2 ? static_cast<size_t>(Lumo::RandomNext()) % step : 0;
    size_t d = 0;
    for (auto& customer : taken) {
        if (!isLarge(*customer))
            continue;
        size_t place = count * d / large + offset;
        ++d;
        // A slot out of range or taken twice, or (below) a slot left empty, throws.
        if (place >= count || filled[place])
            throw Lumo::KivException("Internal error using SpaceNumItem parameter");
        list[start + place] = customer;
        filled[place] = true;
    }
    size_t next = 0;
    for (auto& customer : taken) {
        if (isLarge(*customer))
            continue;
        while (next < count && filled[next])
            ++next;
        if (next >= count)
            throw Lumo::KivException("Internal error using SpaceNumItem parameter");
        list[start + next] = customer;
        filled[next] = true;
    }
    if (std::find(filled.begin(), filled.end(), false) != filled.end())
        throw Lumo::KivException("Internal error using SpaceNumItem parameter");
}

void EvalCustomer::SpaceCustomers(CustomerList& list, size_t start) {
    auto isLarge = [this](const CustomerBase& c) { return c.GetOrderLineCount() >= SpaceItemNum; };
    // run counts customers of one type in a row; at the third, the first later customer of another
    // type (of the same size class when SpaceItemNum is set) is swapped in. A A A B becomes A A B
    // A; with no such customer, the run goes on.
    int previousType = -1;
    int run = 0;
    for (size_t i = start; i < list.size(); ++i) {
        int type = list[i]->customerType;
        // The run restarts at start, so customers before this node's part are not counted.
        run = (i > start && type == previousType) ? run + 1 : 1;
        previousType = type;
        if (run < 3)
            continue;
        bool large = isLarge(*list[i]);
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (list[j]->customerType == type)
                continue;
            if (SpaceItemNum > 0 && isLarge(*list[j]) != large)
                continue;
            std::swap(list[i], list[j]);
            run = 1;
            previousType = list[i]->customerType;
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Patience and look

EvalCustomerTime::~EvalCustomerTime() = default;

void EvalCustomerTime::EvaluateChild(EvalChance* child) {
    auto* time = static_cast<EvalCustomerTime*>(child);
    // The customer passes down to the chosen time node and is cleared after.
    time->customer = customer;
    time->Evaluate();
    time->customer = nullptr;
}

void EvalCustomerTime::Produce() {
    // Any other value count, or no customer, leaves the customer as it was; values[0] and
    // values[2] go to SetWaitTime, and values[1] goes to the bubbles.
    if (valueCount != 3 || customer == nullptr)
        return;
    customer->SetWaitTime(ClampedTicks(values[0]), ClampedTicks(values[2]));
    customer->SetPatienceBubbles(ClampedTicks(values[1]));
}

EvalCustomerImage::~EvalCustomerImage() = default;

void EvalCustomerImage::EvaluateChild(EvalChance* child) {
    auto* chosen = static_cast<EvalCustomerImage*>(child);
    chosen->customer = customer;
    chosen->Evaluate();
    chosen->customer = nullptr;
}

void EvalCustomerImage::Produce() {
    // Without a customer, nothing is set.
    if (customer != nullptr)
        customer->customerType = image;
}

} // namespace Mervale
