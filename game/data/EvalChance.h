// The weighted choice trees of a customer file: Item nodes choose what is ordered, Flair nodes the add-ons of an
// item, CustomerTime and CustomerImage nodes a customer's patience and look, and Customer nodes combine them
// into customers. Evaluating a Customer node appends new customers to a list, drawing every choice from
// CustomerRandom, so that a level with a fixed seed gets the same customers every time.
#pragma once

#include "base/MersenneTwister.h"
#include "base/RefCount.h"
#include "game/data/CustomerBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Mervale {

class EvalChance;

// Bounds on what a customer file may ask for: a weight (a percent chance or a repeat count too), the count of a
// pick, one pickvar count, the customers of one evaluation, the items of one item node, and how deep nodes nest.
constexpr int32_t kMaxEntryWeight = 10000;
constexpr int32_t kMaxPickCount = 1000;
constexpr int32_t kMaxPickVarCount = 1000;
constexpr size_t kMaxCustomersPerEvaluation = 1000;
constexpr size_t kMaxItemsPerNode = 1000;
constexpr int kMaxNodeDepth = 64;
// Children evaluated in one evaluation, however the repeats nest.
constexpr int64_t kMaxEvaluationSteps = 1000000;

struct ChoiceEntry {
    Lumo::RefCountPtr<EvalChance> child;
    // A weight for the choosing types, a percent chance for "pickmult", a repeat count for the lists.
    int32_t weight = 1;
    // Every repetition of a list entry makes the same choices.
    bool sameSeed = false;
    // Scratch of Evaluate.
    bool taken = false;
};

class EvalChance : public Lumo::RefCount {
public:
    ~EvalChance() override;

    // The choice among the entries, common to every kind; a node without entries produces its result.
    virtual void Evaluate();
    // Evaluates one chosen child the way this kind of node uses its children.
    virtual void EvaluateChild(EvalChance* child);
    // What a node without entries makes.
    virtual void Produce();

    // Appends an entry; the weight joins the total. The node's depth grows to hold the child's.
    void AddEntry(EvalChance* child, int32_t weight, bool sameSeed);
    // Removes an entry; its weight leaves the total.
    void RemoveEntry(size_t index);
    // "0,2,1": the list 2, 2, 3 (the k-th piece's value n adds the count k n times). Throws when a value is
    // above kMaxPickVarCount.
    void SetPickVar(const std::string& text);
    // Nodes this one refers to are at most this many levels below it; throws past kMaxNodeDepth.
    void NoteChildDepth(const EvalChance* child);

    std::string id;
    bool takeAll = false;
    bool multiple = false;
    std::vector<ChoiceEntry> entries;
    // -1 draws the count from the pickvar list in force; 0 draws it uniformly.
    int32_t pickCount = 1;
    std::vector<int32_t> pickVarList;
    // The node was given a non-empty pickvar list: it stays the list in force for the node's evaluation after
    // its values were used up, so that a draw from it then fails as an empty list.
    bool ownsPickVar = false;
    bool shuffle = false;
    // Sum of the weights, kept up to date when entries are removed or forced.
    int64_t totalWeight = 0;
    // 1 for a node that refers to no other node.
    int depth = 1;
};

class EvalFlair;
class EvalCustomerTime;
class EvalCustomerImage;

class EvalItem : public EvalChance {
public:
    ~EvalItem() override;
    void EvaluateChild(EvalChance* child) override;
    void Produce() override;
    // Appends the node's items to the list: choose, shuffle a shufflelist's part, then decorate each new item
    // through the flair node.
    static void EvaluateInto(EvalItem* node, std::vector<Lumo::RefCountPtr<Item>>& list);

    bool AllowPrune = true;
    Lumo::RefCountPtr<EvalFlair> flairNode;
    // Further items that become parts of a salad or snack tray.
    Lumo::RefCountPtr<EvalItem> partsNode;
    std::vector<Lumo::RefCountPtr<Item>>* outputList = nullptr;
    // Order letters of a sandwich, salad or snack tray.
    std::string orderString;
    int32_t itemType = ITEM_NONE;
};

class EvalFlair : public EvalChance {
public:
    enum Category { SIDE = 0, SALAD = 1, BURGER = 2, CHICKEN = 3, SNACK = 4, NONE = 5 };
    ~EvalFlair() override;
    void EvaluateChild(EvalChance* child) override;
    void Produce() override;

    int32_t flairBits = 0;
    int32_t category = NONE;
    // The item being decorated.
    Lumo::RefCountPtr<Item> item;
};

class EvalCustomer : public EvalChance {
public:
    ~EvalCustomer() override;
    void EvaluateChild(EvalChance* child) override;
    void Produce() override;
    // Appends the node's customers to the list: choose, shuffle a shufflelist's part, then space it.
    static void EvaluateInto(EvalCustomer* node, CustomerList& list);
    // Spreads the customers with at least SpaceItemNum order lines evenly over the part from start on.
    void SpaceItems(CustomerList& list, size_t start);
    // Keeps no more than two customers of one type in a row where a partner exists.
    void SpaceCustomers(CustomerList& list, size_t start);
    // The settings an anonymous customer made from an Item id takes from the element being read.
    void CopySettingsFrom(const EvalCustomer& other);

    bool AllowWeirdOrders = false;
    float decwait = 800.0f;
    Lumo::RefCountPtr<EvalCustomerImage> imageNode;
    // What the customer orders.
    Lumo::RefCountPtr<EvalItem> itemNode;
    Lumo::RefCountPtr<EvalCustomerTime> timeNode;
    // Customer type 0 to 14, -1 none.
    int32_t imageType = -1;
    CustomerList* outputList = nullptr;
    bool ShakeDrinkRestriction = true;
    bool SideSnackRestriction = true;
    bool SnackFlairRestriction = true;
    int32_t SpaceCustomerNum = 0;
    int32_t SpaceItemNum = 0;
    bool SundaeShakeRestriction = true;
    float wait = 3000.0f;
};

class EvalCustomerTime : public EvalChance {
public:
    ~EvalCustomerTime() override;
    void EvaluateChild(EvalChance* child) override;
    // With exactly three values: wait, patience bubbles and patience bonus.
    void Produce() override;

    int32_t valueCount = 0;
    CustomerBase* customer = nullptr;
    float values[4] = {1000.0f, 1000.0f, 1000.0f, 1000.0f};
};

class EvalCustomerImage : public EvalChance {
public:
    ~EvalCustomerImage() override;
    void EvaluateChild(EvalChance* child) override;
    void Produce() override;

    CustomerBase* customer = nullptr;
    int32_t image = 0;
};

// The two generators of customer generation: every choice draws from the first, seeded from the level; shuffles
// use the second, seeded at random. Both live for the program's life.
extern Lumo::MersenneTwister CustomerRandom;
extern Lumo::MersenneTwister ShuffleRandom;
// The pickvar list in force; none at the start of every set-up and spawn.
extern std::vector<int32_t>* CurrentPickVarList;

// Exchanges element i with element (next value % (i + 1)) for i from 1 up.
template <class T> void ShuffleWith(Lumo::MersenneTwister& random, std::vector<T>& v, size_t start, size_t end) {
    for (size_t i = 1; i < end - start; ++i) {
        size_t j = static_cast<uint32_t>(random.Next()) % (i + 1);
        std::swap(v[start + i], v[start + j]);
    }
}

// A value read from a customer file brought into 0 ... 10,000,000 and truncated.
int ClampedTicks(float value);

} // namespace Mervale
