// Customer files and their choice trees: the element attributes, the entry lists and the item language, the
// bounds on what a file may ask for, the reader's errors, and the evaluation of the trees into customers with
// CustomerRandom.
#include "base/KivException.h"
#include "base/SystemServices.h"
#include "game/data/LevelParser.h"
#include "game/model/ComplexItem.h"

#include "../GameTestSupport.h"
#include "TestUtil.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace Mervale;

namespace {

// SetUp asks for the real coordinate records before each test, so they are read before any
// customer file.
class CustomerFileTest : public ::testing::Test {
protected:
    void SetUp() override { GameTest::RealCoords(); }

    // Every test writes to the same c.xml, so each error message names that one path.
    bool Load(const std::string& text) {
        TestUtil::WriteFileText(dir / "c.xml", text);
        return parser.LoadCustomerFile(dir / "c.xml");
    }
    // An assertion that fails here returns from this helper only, and the test body goes on
    // running.
    void LoadOrFail(const std::string& text) { ASSERT_TRUE(Load(text)) << Error(); }
    std::string Error() const { return parser.GetErrorText().ToUtf8(); }
    // at() throws when the index is past the entries. The cast holds only where the child really
    // is an item node.
    EvalItem* Child(EvalChance* node, size_t i) { return static_cast<EvalItem*>(node->entries.at(i).child.Get()); }

    // The customers of one evaluation of a Customer node with the generator seeded.
    CustomerList Evaluate(const std::string& id, uint32_t seed = 7) {
        // Both generators get the same seed, and the global pickvar list is cleared so that no
        // list left by an earlier evaluation is in force. An unknown id gives an empty list after
        // a failed expectation.
        CustomerRandom.SRand(seed);
        ShuffleRandom.SRand(seed);
        CurrentPickVarList = nullptr;
        CustomerList list;
        EvalCustomer* node = parser.FindCustomer(id);
        EXPECT_NE(node, nullptr) << id;
        if (node != nullptr)
            EvalCustomer::EvaluateInto(node, list);
        return list;
    }

    TestUtil::TempDir dir;
    LevelParser parser;
};

// ---------------------------------------------------------------------------------------------------------------
// Reading

TEST_F(CustomerFileTest, TheItemLanguageBuildsOrderStrings) {
    struct Case {
        const char* text;
        int type;
        const char* order;
    };
    // The cases give the letters b, c, l, k, a, t, v, f and n for the parts used; repeats are kept
    // in order, EmptySandwich puts a blank first, a drink has no order string, and the trailing
    // comma may be left out.
    const Case cases[] = {
        {"Beef Cheese Lettuce,", ITEM_SANDWICH, "bcl"},          {"Chicken Lettuce", ITEM_SANDWICH, "kl"},
        {"Beef Cheese Beef Cheese,", ITEM_SANDWICH, "bcbc"},     {"Bacon Lettuce Tomato,", ITEM_SANDWICH, "alt"},
        {"SaladBowl Lettuce Tomato Olive,", ITEM_SALAD, "ltv"},  {"SnackTray Fries SnackNugget,", ITEM_SNACK, "fn"},
        {"EmptySandwich Cheese Lettuce,", ITEM_SANDWICH, " cl"}, {"LargeCola,", ITEM_LARGECOLA, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LoadOrFail(std::string("<Item id=\"I\">") + c.text + "</Item>");
        // The element was written with id "I" and is found as "i", so ids match whatever their
        // case.
        EvalItem* node = parser.FindItem("i");
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->entries.size(), 1u);
        EXPECT_EQ(Child(node, 0)->itemType, c.type);
        EXPECT_EQ(Child(node, 0)->orderString, c.order);
    }
}

TEST_F(CustomerFileTest, EntriesCarryTheirWeights) {
    LoadOrFail("<Item id=\"Burger\">60 Beef Cheese Lettuce, 40 Chicken Lettuce</Item>");
    EvalItem* node = parser.FindItem("Burger");
    ASSERT_EQ(node->entries.size(), 2u);
    EXPECT_EQ(node->entries[0].weight, 60);
    EXPECT_EQ(node->entries[1].weight, 40);
    // The total is the sum of the entry weights, 60 + 40.
    EXPECT_EQ(node->totalWeight, 100);
    EXPECT_EQ(Child(node, 0)->orderString, "bcl");
    EXPECT_EQ(Child(node, 1)->orderString, "kl");
}

// A bare id is used as the very node it names, and "2+" gives weight 2 and marks the entry
// sameSeed. A named item followed by a flair instead gets a new wrapper node, which holds the
// flair and has the named node as its only child; the named node itself gets no flair.
TEST_F(CustomerFileTest, ANamedItemIsUsedItselfOrDecoratedThroughAWrapper) {
    LoadOrFail("<Item id=\"Fries\">LargeFries,</Item>\n"
               "<Item id=\"Twice\" type=\"list\">2+ Fries,</Item>\n"
               "<Item id=\"Dipped\">Fries Ketchup,</Item>");
    EvalItem* fries = parser.FindItem("Fries");
    EvalItem* twice = parser.FindItem("Twice");
    EXPECT_EQ(twice->entries[0].weight, 2);
    EXPECT_TRUE(twice->entries[0].sameSeed);
    EXPECT_EQ(Child(twice, 0), fries);

    EvalItem* wrapper = Child(parser.FindItem("Dipped"), 0);
    EXPECT_NE(wrapper, fries);
    ASSERT_TRUE(wrapper->flairNode);
    EXPECT_EQ(wrapper->flairNode->flairBits, FLAIR_KETCHUP);
    EXPECT_EQ(Child(wrapper, 0), fries);
    EXPECT_FALSE(fries->flairNode);
}

// "Ketchup Mustard" reads as flairBits 12 and NoFlair as 0. "time 2500 5 600" stores three floats.
// The first Customer without wait gets 3000, and later ones without it take the last wait read.
// The test expects the key "t" to reach the time node read as "T".
TEST_F(CustomerFileTest, FlairTimeImageAndCustomerElements) {
    LoadOrFail("<Flair id=\"Sauce\" cat=\"burger\">50 Ketchup Mustard, 50 NoFlair</Flair>\n"
               "<CustomerTime id=\"T\">time 2500 5 600</CustomerTime>\n"
               "<CustomerImage id=\"Look\" type=\"pickone\">60 Surfer, 40 Hippy,</CustomerImage>\n"
               "<Item id=\"Order\">LargeCola,</Item>\n"
               "<Customer id=\"First\">Order,</Customer>\n"
               "<Customer id=\"Slow\" wait=\"2000\" image=\"Look\" time=\"T\">Order,</Customer>\n"
               "<Customer id=\"After\"/>");
    EvalFlair* sauce = parser.FindFlair("sauce");
    EXPECT_EQ(sauce->category, EvalFlair::BURGER);
    EXPECT_EQ(static_cast<EvalFlair*>(sauce->entries[0].child.Get())->flairBits, 12);
    EXPECT_EQ(static_cast<EvalFlair*>(sauce->entries[1].child.Get())->flairBits, 0);

    auto* time = static_cast<EvalCustomerTime*>(parser.CustomerTimeIds["T"]->entries[0].child.Get());
    EXPECT_EQ(time->valueCount, 3);
    EXPECT_FLOAT_EQ(time->values[0], 2500);
    EXPECT_FLOAT_EQ(time->values[1], 5);
    EXPECT_FLOAT_EQ(time->values[2], 600);

    EXPECT_FLOAT_EQ(parser.FindCustomer("First")->wait, 3000);
    EXPECT_FLOAT_EQ(parser.FindCustomer("Slow")->wait, 2000);
    // A Customer without "wait" takes the last one read; an empty element is accepted.
    EXPECT_FLOAT_EQ(parser.FindCustomer("After")->wait, 2000);
    EXPECT_TRUE(parser.FindCustomer("After")->entries.empty());
    // The anonymous customer made from the Item id takes the element's settings.
    auto* slow = static_cast<EvalCustomer*>(parser.FindCustomer("Slow")->entries[0].child.Get());
    EXPECT_EQ(slow->itemNode.Get(), parser.FindItem("Order"));
    EXPECT_EQ(slow->timeNode.Get(), parser.CustomerTimeIds["t"].Get());
    EXPECT_FLOAT_EQ(slow->wait, 2000);
}

TEST_F(CustomerFileTest, PickVarListsAndTheZeroWeight) {
    struct Case {
        const char* pickvar;
        std::vector<int32_t> list;
    };
    // The n-th number in the list, counting from 1 and skipping empty fields, adds that many
    // copies of n. For example "0,2,1" gives no 1, two 2s and one 3, that is {2,2,3}; "1,,1" gives
    // {1,2}; "0,0" gives nothing.
    const Case cases[] = {{"0,2,1", {2, 2, 3}}, {"1,,1", {1, 2}}, {"3", {1, 1, 1}}, {"0,0", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickvar);
        LoadOrFail(std::string("<Item id=\"I\" type=\"pickvar\" pickvar=\"") + c.pickvar + "\">0 LargeCola,</Item>");
        EvalItem* node = parser.FindItem("I");
        // Every pickvar case reads pickCount as -1.
        EXPECT_EQ(node->pickCount, -1);
        EXPECT_EQ(node->pickVarList, c.list);
        // The weight 0 stands for the length of the node's own list.
        EXPECT_EQ(node->entries[0].weight, static_cast<int32_t>(c.list.size()));
    }
}

TEST_F(CustomerFileTest, ABlankBeforeACommaEndsTheList) {
    // The blank after "Cheese" ends the reading there, so only the first entry is kept and the
    // rest of the text is not reported as an error.
    LoadOrFail("<Item id=\"I\">1 LargeCola, 2 Beef Cheese , 3 LargeFries,</Item>");
    EXPECT_EQ(parser.FindItem("I")->entries.size(), 1u);
}

TEST_F(CustomerFileTest, ErrorsNameTheElementFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"<Item id=\"I\"/>", "Expecting element text"},
        {"<Item id=\"I\">Burger,</Item>", "Unknown item type: Burger"},
        {"<Item id=\"I\" type=\"pickall\">LargeCola,</Item>", "Invalid type: pickall"},
        {"<Item type=\"list\">LargeCola,</Item>", "id parameter required"},
        {"<Item id=\"I\" flair=\"Sauce\">LargeCola,</Item>", "Flair not found: Sauce"},
        {"<Item id=\"I\">SaladBowl Beef,</Item>", "Invalid sandwich"},
        {"<Item id=\"I\">LargeCola Lettuce,</Item>", "Invalid item combo: Lettuce"},
        {"<Item id=\"I\">LargeCola,</Item><Item id=\"i\">LargeFries,</Item>", "Item id already exists: i"},
        {"<Flair id=\"F\" cat=\"Drink\">Ketchup,</Flair>", "Invalid Flair Category: Drink"},
        {"<Flair id=\"F\">Gravy,</Flair>", "Unknown flair type: Gravy"},
        {"<Customer id=\"C\">Foo,</Customer>", "Id not found: Foo"},
        {"<Item id=\"A\">LargeCola,</Item><Customer id=\"C\">A A,</Customer>", "No multi customer items allowed."},
        {"<Customer id=\"C\" image=\"Ghost\"/>", "Customer image not found: Ghost"},
        {"<Customer id=\"C\" time=\"Slow\"/>", "Customer time not found: Slow"},
        {"<CustomerImage id=\"L\">Surfer Hippy,</CustomerImage>", "You probably missed a comma in your image list."},
        {"<CustomerTime id=\"T\">slow,</CustomerTime>", "Time not found: slow"},
        {"<CustomerTime id=\"T\">time 1 2 3 4 5,</CustomerTime>", "Too many parameters for customer time."},
        {"<CustomerTime id=\"T\">time fast,</CustomerTime>", "Float expected"},
        {"<Order id=\"O\"/>", "Unexpected element: Order"},
        // An entry of a weight alone chooses nothing.
        {"<Item id=\"I\">5, 1 LargeCola,</Item>", "Weight without a choice: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Load(c.text));
        std::string expected = std::string(c.message) + " (" + (dir / "c.xml") + ":1)";
        EXPECT_EQ(Error(), expected);
    }
}

TEST_F(CustomerFileTest, AnErrorInAnIncludeNamesItFirst) {
    TestUtil::WriteFileText(dir / "common.xml", "<Item id=\"A\">LargeCola,</Item>\n<Customer id=\"C\">Foo,</Customer>");
    EXPECT_FALSE(Load("<Item id=\"Z\">LargeFries,</Item>\n<IncludeFile path=\"common.xml\"/>"));
    EXPECT_EQ(Error(), "Id not found: Foo (" + (dir / "common.xml") + ":2) (" + (dir / "c.xml") + ":2)");
    // The nodes read before the error stay until the next read.
    EXPECT_NE(parser.FindItem("A"), nullptr);
    EXPECT_NE(parser.FindItem("Z"), nullptr);
}

// What a file may ask for is bounded before anything is made from it.
TEST_F(CustomerFileTest, OutOfBoundCountsAreErrors) {
    // A chain of items in which each Ik names I(k-1), written for k up to kMaxNodeDepth, so that
    // one of them passes the depth limit.
    std::string deep = "<Customer id=\"C0\" wait=\"100\"/>\n";
    deep += "<Item id=\"I0\">LargeCola,</Item>\n";
    for (int i = 1; i <= kMaxNodeDepth; ++i)
        deep += "<Item id=\"I" + std::to_string(i) + "\">I" + std::to_string(i - 1) + ",</Item>\n";
    struct Case {
        std::string text;
        const char* message;
    };
    // The weight 0xFFFFFFFF is rejected and quoted as written. 1e39 is beyond float range, and nan
    // and inf are refused wherever a float is read.
    const Case cases[] = {
        {"<Item id=\"I\" type=\"pickvar\" pickvar=\"0,2000000000\">LargeCola,</Item>",
         "Pickvar count out of range: 2000000000"},
        {"<Item id=\"I\">0xFFFFFFFF LargeCola,</Item>", "Weight out of range: 0xFFFFFFFF"},
        {"<Item id=\"I\">10001 LargeCola,</Item>", "Weight out of range: 10001"},
        {"<Item id=\"I\" picknum=\"1001\">LargeCola,</Item>", "Pick count out of range: 1001"},
        {"<Customer id=\"C\" wait=\"nan\"/>", "Float expected (wait)"},
        {"<Customer id=\"C\" decwait=\"1e39\"/>", "Float expected (decwait)"},
        {"<CustomerTime id=\"T\">time inf 2 3,</CustomerTime>", "Float expected"},
        // I0 holds a leaf, so Ik is k + 2 levels deep: I63 is the first node 65 deep.
        {deep, "Node too deep: I63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(Load(c.text));
        // Only the start of the message is compared, because the file and line follow it.
        EXPECT_EQ(Error().substr(0, std::string(c.message).size()), c.message);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Evaluation

TEST_F(CustomerFileTest, AlwaysTakenEntriesCostNoDraw) {
    // With weight 100 both the customer's entry and LargeCola are always taken. The generator then
    // gives the same next value as a fresh one seeded 99, so no draw was spent.
    LoadOrFail("<Item id=\"Pick\" type=\"pickone\">100 LargeCola, 30 LargeFries, 70 LargeOnionRings,</Item>\n"
               "<Customer id=\"C\">100 Pick,</Customer>");
    CustomerList list = Evaluate("C", 99);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0]->order.size(), 1u);
    EXPECT_EQ(list[0]->order[0].item->type, ITEM_LARGECOLA);
    Lumo::MersenneTwister untouched(99);
    EXPECT_EQ(CustomerRandom.Next(), untouched.Next());
}

TEST_F(CustomerFileTest, WeightedPicksAreWithoutReplacement) {
    // Two picks from weights 50, 50 and 0 always give cola then fries, in entry order, for every
    // seed. An entry of weight 0 is never chosen while other weights remain.
    LoadOrFail("<Item id=\"Two\" picknum=\"2\">50 LargeCola, 50 LargeFries, 0 LargeOnionRings,</Item>\n"
               "<Item id=\"Zeros\" type=\"pickone\">0 LargeCola, 0 LargeFries, 0 LargeOnionRings,</Item>\n"
               "<Item id=\"Mult\" type=\"pickmult\">100 LargeCola, 0 LargeFries,</Item>\n"
               "<Customer id=\"A\">Two,</Customer>\n<Customer id=\"B\">Zeros,</Customer>\n"
               "<Customer id=\"M\">100 Mult,</Customer>");
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        CustomerList two = Evaluate("A", seed);
        ASSERT_EQ(two[0]->order.size(), 2u);
        EXPECT_EQ(two[0]->order[0].item->type, ITEM_LARGECOLA);
        EXPECT_EQ(two[0]->order[1].item->type, ITEM_LARGEFRIES);

        CustomerList mult = Evaluate("M", seed);
        ASSERT_EQ(mult[0]->order.size(), 1u);
        EXPECT_EQ(mult[0]->order[0].item->type, ITEM_LARGECOLA);
        // One draw per entry of a pickmult node.
        Lumo::MersenneTwister twoDraws(seed);
        twoDraws.Next();
        twoDraws.Next();
        EXPECT_EQ(CustomerRandom.Next(), twoDraws.Next());
    }
    EvalItem* zeros = parser.FindItem("Zeros");
    Evaluate("B");
    // When every weight is 0, each is turned into 1 during evaluation, for a total of 3.
    EXPECT_EQ(zeros->totalWeight, 3);
    for (const ChoiceEntry& e : zeros->entries)
        EXPECT_EQ(e.weight, 1);
}

// "3+ One" repeats one customer three times with the same seed, so type, item, last threshold and
// patience bubbles all match the first, for each of ten seeds.
TEST_F(CustomerFileTest, SameSeedRepeatsMakeIdenticalCustomers) {
    LoadOrFail("<Item id=\"Any\" type=\"pickone\">1 LargeCola, 1 LargeFries, 1 LargeOnionRings, 1 LargeCurlyFries,"
               "</Item>\n<CustomerTime id=\"T\" type=\"pickone\">1 time 2000 3 500, 1 time 4000 5 900,</CustomerTime>\n"
               "<CustomerImage id=\"L\" type=\"pickone\">1 Surfer, 1 Hippy, 1 Alien,</CustomerImage>\n"
               "<Customer id=\"One\" image=\"L\" time=\"T\">Any,</Customer>\n"
               "<Customer id=\"C\" type=\"list\">3+ One,</Customer>");
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        CustomerList list = Evaluate("C", seed);
        ASSERT_EQ(list.size(), 3u);
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(list[i]->customerType, list[0]->customerType);
            EXPECT_EQ(list[i]->order[0].item->type, list[0]->order[0].item->type);
            EXPECT_EQ(list[i]->thresholds[4], list[0]->thresholds[4]);
            EXPECT_EQ(list[i]->patienceBubbles, list[0]->patienceBubbles);
        }
    }
}

TEST_F(CustomerFileTest, PickVarValuesAreUsedUpOnce) {
    // The list {2,2,3} lives in the node and is not refilled, so three evaluations use up each
    // value once. The order depends on the seed, which is why the sizes are sorted before they are
    // compared.
    LoadOrFail(
        "<Item id=\"Var\" type=\"pickvar\" pickvar=\"0,2,1\">1 LargeCola, 1 LargeFries, 1 LargeOnionRings,"
        "</Item>\n<Customer id=\"C\">Var,</Customer>\n<Customer id=\"Bare\" type=\"pickvar\">1 C, 1 C,</Customer>");
    EvalItem* node = parser.FindItem("Var");
    std::vector<size_t> sizes;
    for (int i = 0; i < 3; ++i)
        sizes.push_back(Evaluate("C", 5 + i)[0]->order.size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 2, 3}));
    EXPECT_TRUE(node->pickVarList.empty());
    // A fourth draw from the empty list must throw; reaching ADD_FAILURE means nothing was thrown.
    try {
        Evaluate("C");
        ADD_FAILURE() << "a fourth evaluation drew from an empty list";
    } catch (const Lumo::KivException& e) {
        EXPECT_STREQ(e.what(), "Not enough entries in pickvar empty.");
    }
    // Bare is a pickvar node with no pickvar attribute, so it has no list to draw a count from.
    try {
        Evaluate("Bare");
        ADD_FAILURE() << "a pickvar node without a list drew a count";
    } catch (const Lumo::KivException& e) {
        EXPECT_STREQ(e.what(), "No pickvar defined.");
    }
}

TEST_F(CustomerFileTest, SpacingPlacesLargeOrdersAndBreaksRunsOfOneType) {
    // Spaced holds two large (two-item) customers and four small ones with SpaceItemNum 2. The
    // large ones always end three places apart, and the first of them lands at 0, 1 or 2. All
    // three places must occur across the 30 seeds.
    LoadOrFail(
        "<Item id=\"Big\" type=\"list\">1 LargeCola, 1 LargeFries,</Item>\n<Item id=\"Small\">LargeCola,</Item>\n"
        "<Customer id=\"L\" image=\"Surfer\">Big,</Customer>\n<Customer id=\"S\" image=\"Surfer\">Small,</Customer>\n"
        "<Customer id=\"H\" image=\"Hippy\">Small,</Customer>\n"
        "<Customer id=\"Spaced\" type=\"list\" SpaceItemNum=\"2\">2 L, 4 S,</Customer>\n"
        "<Customer id=\"Runs\" type=\"list\" SpaceCustomerNum=\"1\">3 S, 1 H,</Customer>");
    std::set<size_t> offsets;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        // The library generator is seeded too, so each seed gives the same placement each time.
        Lumo::SeedRandom(seed);
        CustomerList list = Evaluate("Spaced", seed);
        ASSERT_EQ(list.size(), 6u);
        std::vector<size_t> large;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->order.size() >= 2)
                large.push_back(i);
        }
        ASSERT_EQ(large.size(), 2u);
        EXPECT_EQ(large[1], large[0] + 3);
        EXPECT_LE(large[0], 2u);
        offsets.insert(large[0]);
    }
    EXPECT_EQ(offsets.size(), 3u);

    CustomerList runs = Evaluate("Runs");
    std::vector<int> types;
    for (auto& c : runs)
        types.push_back(c->customerType);
    // With SpaceCustomerNum 1, the three S customers (type 7) and the one H customer (type 6) come
    // out in this order.
    EXPECT_EQ(types, (std::vector<int>{7, 7, 6, 7}));
}

// Huge asks for 10000 × 10000 customers, Idler for as many evaluations of customers that make
// nothing, and Greedy for 10000 items in one order; each must stop with its own message.
TEST_F(CustomerFileTest, OneEvaluationMakesAtMostAThousandCustomers) {
    LoadOrFail("<Item id=\"Cola\">LargeCola,</Item>\n<Customer id=\"One\">Cola,</Customer>\n"
               "<Customer id=\"Many\" type=\"list\">10000 One,</Customer>\n"
               "<Customer id=\"Huge\" type=\"list\">10000 Many,</Customer>\n"
               "<Customer id=\"Nobody\"/>\n<Customer id=\"Idle\" type=\"list\">10000 Nobody,</Customer>\n"
               "<Customer id=\"Idler\" type=\"list\">10000 Idle,</Customer>\n"
               "<Item id=\"Lots\" type=\"list\">10000 LargeCola,</Item>\n<Customer id=\"Greedy\">Lots,</Customer>");
    struct Case {
        const char* id;
        const char* message;
    };
    const Case cases[] = {
        {"Huge", "Too many customers"}, {"Idler", "Too many evaluations"}, {"Greedy", "Too many items"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        try {
            Evaluate(c.id);
            ADD_FAILURE() << "evaluated without bound";
        } catch (const Lumo::KivException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(CustomerFileTest, AFailedEvaluationPutsBackTheListsItSet) {
    // The root's own pickvar list is in force while it evaluates; the item node's output list while it makes items.
    LoadOrFail("<Item id=\"Lots\" type=\"list\">10000 LargeCola,</Item>\n<Customer id=\"Greedy\">Lots,</Customer>\n"
               "<Customer id=\"Root\" type=\"pickvar\" pickvar=\"1\">100 Greedy,</Customer>");
    // Greedy throws "Too many items" inside Root's pickvar evaluation. Afterwards the global
    // pickvar list and every output list it touched must be back to null.
    EXPECT_THROW(Evaluate("Root"), Lumo::KivException);
    EXPECT_EQ(CurrentPickVarList, nullptr);
    EXPECT_EQ(parser.FindCustomer("Root")->outputList, nullptr);
    EXPECT_EQ(parser.FindCustomer("Greedy")->outputList, nullptr);
    EXPECT_EQ(parser.FindItem("Lots")->outputList, nullptr);
}

// A wait of 1e12 gives a last threshold of 10000000, and a negative decwait gives a patience bonus
// of 0. A wait of 3 still gives thresholds running from 1 to 5.
TEST_F(CustomerFileTest, WaitsAreClampedWhenCustomersAreMade) {
    LoadOrFail(
        "<Item id=\"Cola\">LargeCola,</Item>\n<Customer id=\"Long\" wait=\"1e12\" decwait=\"-5\">Cola,</Customer>\n"
        "<Customer id=\"Short\" wait=\"3\">Cola,</Customer>");
    CustomerList longWait = Evaluate("Long");
    EXPECT_EQ(longWait[0]->thresholds[4], 10000000);
    EXPECT_EQ(longWait[0]->patienceBonus, 0);
    // A wait below 5 ticks still gives thresholds above 0.
    CustomerList shortWait = Evaluate("Short");
    EXPECT_EQ(shortWait[0]->thresholds[0], 1);
    EXPECT_EQ(shortWait[0]->thresholds[4], 5);
}

TEST_F(CustomerFileTest, ASeedGivesTheSameCustomers) {
    LoadOrFail("<Item id=\"Any\" type=\"pickmult\">50 LargeCola, 50 LargeFries, 50 Beef Cheese,</Item>\n"
               "<Customer id=\"One\">Any,</Customer>\n<Customer id=\"Root\" type=\"list\">8 One,</Customer>");
    // Each order line is written as "type x wanted", and each customer ends with "|", so that the
    // whole evaluation compares as one string.
    auto describe = [](const CustomerList& list) {
        std::string text;
        for (auto& c : list) {
            for (auto& line : c->order)
                text += std::to_string(line.item->type) + "x" + std::to_string(line.wanted) + " ";
            text += "|";
        }
        return text;
    };
    std::string first = describe(Evaluate("Root", 7));
    EXPECT_EQ(describe(Evaluate("Root", 7)), first);
    // A different seed must change at least one customer.
    EXPECT_NE(describe(Evaluate("Root", 8)), first);
}

} // namespace
