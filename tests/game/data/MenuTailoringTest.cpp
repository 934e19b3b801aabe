// Fitting a customer tree to the player's menu: pruning of sandwiches, plain items, salads, snack trays and
// flairs, the AllowPrune and AllowWeirdOrders switches, and the featured item of the level.
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/ItemCombine.h"
#include "game/model/SandwichItem.h"

#include "../GameTestSupport.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

class MenuTailoringTest : public ::testing::Test {
protected:
    // Each test starts from a rebuilt global chooser holding the choices of an empty profile at
    // level 0, then edits its sets directly; since the chooser is global, this SetUp is what keeps
    // tests apart.
    void SetUp() override {
        GameTest::RealCoords();
        gItemChooser.BuildTable();
        Lumo::RefCountPtr<MervaleProfile> nobody = new MervaleProfile();
        gItemChooser.ApplyChoices(*nobody, 0);
    }
    void LoadOrFail(const std::string& text) {
        // Each load writes c.xml again; an ASSERT here leaves only this helper, so the test goes
        // on after a failed load.
        TestUtil::WriteFileText(dir / "c.xml", text);
        ASSERT_TRUE(parser.LoadCustomerFile(dir / "c.xml")) << parser.GetErrorText().ToUtf8();
    }
    static std::vector<std::string> Orders(EvalItem* node) {
        // The order string of each child left in the node after pruning, e.g. {"b", "k"} for the
        // pruned Burger.
        std::vector<std::string> orders;
        for (auto& e : node->entries)
            orders.push_back(static_cast<EvalItem*>(e.child.Get())->orderString);
        return orders;
    }
    // Id of the chooser entry with the given recipe; a miss records a failure and gives 0.
    int RecipeEntry(const std::string& recipe) {
        for (const ItemChoice& e : gItemChooser.Entries) {
            if (e.recipe == recipe)
                return e.id;
        }
        ADD_FAILURE() << recipe;
        return 0;
    }
    // The customers of a batch that order the sandwich.
    static int CountOrders(const CustomerList& list, const std::string& recipe) {
        // Builds the recipe's sandwich and sums the wanted counts of complex order lines with the
        // same parts.
        auto wanted = MakeSandwichFromOrder(recipe);
        int n = 0;
        for (auto& c : list) {
            for (auto& line : c->order) {
                if (line.item->IsComplex() && ComplexItem::SameParts(*wanted, static_cast<ComplexItem&>(*line.item)))
                    n += line.wanted;
            }
        }
        return n;
    }

    TestUtil::TempDir dir;
    LevelParser parser;
};

TEST_F(MenuTailoringTest, SandwichesOffTheMenuLeaveUnlessOrdersMayBeWeird) {
    // "k" joins the starting menu's sandwich recipes.
    gItemChooser.SandwichRecipes.insert("k");
    LoadOrFail(
        "<Item id=\"Burger\" type=\"pickone\">30 Beef, 10 Chicken, 20 Chicken Lettuce, 5 Bacon Lettuce Tomato,</Item>\n"
        "<Item id=\"Wrap\">Chicken Lettuce,</Item>\n<Item id=\"OddWrap\">Chicken Lettuce,</Item>\n"
        "<Customer id=\"Plain\">Burger,</Customer>\n"
        "<Customer id=\"Odd\">OddWrap,</Customer>\n<Customer id=\"Weird\" AllowWeirdOrders=\"true\">Wrap,</Customer>\n"
        "<Customer id=\"Root\" type=\"list\">1 Plain, 1 Odd, 1 Weird,</Customer>");
    // Pruning from the root reaches every customer and item under it.
    parser.PruneCustomer(parser.FindCustomer("Root"));
    EvalItem* burger = parser.FindItem("Burger");
    // Beef ("b") and Chicken ("k") stay; Chicken Lettuce and Bacon Lettuce Tomato leave, and the
    // weight becomes 30 + 10 = 40.
    EXPECT_EQ(Orders(burger), (std::vector<std::string>{"b", "k"}));
    EXPECT_EQ(burger->totalWeight, 40);
    // Odd's only order is gone, so Odd left the root; the weird customer keeps it.
    EvalCustomer* root = parser.FindCustomer("Root");
    ASSERT_EQ(root->entries.size(), 2u);
    EXPECT_EQ(root->entries[0].child.Get(), parser.FindCustomer("Plain"));
    EXPECT_EQ(root->entries[1].child.Get(), parser.FindCustomer("Weird"));
}

TEST_F(MenuTailoringTest, PlainItemsSaladsAndSnackTrays) {
    // Only these three types are unlocked, and "nts" is the only snack recipe.
    gItemChooser.UnlockedItemTypes = {ITEM_LARGECOLA, ITEM_LETTUCE, ITEM_LARGEVANILLASHAKE};
    gItemChooser.SnackRecipes = {"nts"};
    LoadOrFail("<Item id=\"Parts\" type=\"pickmult\">100 Lettuce, 50 Tomato,</Item>\n"
               "<Item id=\"NoParts\" type=\"pickmult\">50 Tomato, 50 Onion,</Item>\n"
               "<Item id=\"Sides\" type=\"pickone\">1 SmallFries,</Item>\n"
               "<Item id=\"Menu\" type=\"pickone\">1 LargeCola, 1 LargeFries, 1 SaladBowl Parts, 1 SaladBowl NoParts,"
               " 1 SnackTray SnackNugget Toy Sides, 1 SnackTray SnackNugget Toy, 1 LargeVanillaShakePre,</Item>\n"
               "<Item id=\"Odd\" type=\"pickone\">1 LargeVanillaShakePre, 1 Beef, 1 LargeChocolateShakePre,</Item>\n"
               "<Customer id=\"C\">Menu,</Customer>\n<Customer id=\"W\" AllowWeirdOrders=\"yes\">Odd,</Customer>");
    // Each customer is pruned on its own; W's AllowWeirdOrders="yes" relaxes the checks for its
    // tree only.
    parser.PruneCustomer(parser.FindCustomer("C"));
    parser.PruneCustomer(parser.FindCustomer("W"));
    std::vector<int> kept;
    for (auto& e : parser.FindItem("Menu")->entries)
        kept.push_back(static_cast<EvalItem*>(e.child.Get())->itemType);
    // The salad keeps its lettuce; the snack tray with sides matches "nts"; a pre-shake is never on the menu.
    EXPECT_EQ(kept, (std::vector<int>{ITEM_LARGECOLA, ITEM_SALAD, ITEM_SNACK}));
    // Parts drops Tomato and keeps Lettuce; NoParts keeps nothing, so the salad over it leaves
    // Menu.
    EXPECT_EQ(parser.FindItem("Parts")->entries.size(), 1u);
    // For a weird customer the pre-shakes count as their shakes and the burger parts stay unchecked.
    kept.clear();
    for (auto& e : parser.FindItem("Odd")->entries)
        kept.push_back(static_cast<EvalItem*>(e.child.Get())->itemType);
    EXPECT_EQ(kept, (std::vector<int>{ITEM_LARGEVANILLASHAKEPRE, ITEM_SANDWICH}));
}

TEST_F(MenuTailoringTest, WithoutAllowPruneOneImpossibleChildEmptiesTheNode) {
    // Combo may not be pruned, so its one impossible child, LargeFries, empties it although Beef
    // alone could stay, and Meal keeps only "bc".
    LoadOrFail(
        "<Item id=\"Combo\" type=\"list\" AllowPrune=\"false\">1 Beef, 1 LargeFries,</Item>\n"
        "<Item id=\"Meal\" type=\"pickone\">1 Combo, 1 Beef Cheese,</Item>\n<Customer id=\"C\">Meal,</Customer>");
    parser.PruneCustomer(parser.FindCustomer("C"));
    EXPECT_TRUE(parser.FindItem("Combo")->entries.empty());
    EXPECT_EQ(Orders(parser.FindItem("Meal")), (std::vector<std::string>{"bc"}));
}

TEST_F(MenuTailoringTest, FlairsKeepWhatIsUnlockedAndExplicitNoFlair) {
    // Only ketchup and large fries are unlocked.
    gItemChooser.UnlockedFlairs = {FLAIR_KETCHUP};
    gItemChooser.UnlockedItemTypes = {ITEM_LARGEFRIES};
    LoadOrFail(
        "<Flair id=\"Sauce\" type=\"pickone\">1 Ketchup, 1 Mustard, 1 NoFlair,</Flair>\n"
        "<Flair id=\"Both\">Ketchup Mayo,</Flair>\n"
        "<Item id=\"Fries\" flair=\"Sauce\">LargeFries,</Item>\n<Item id=\"Dipped\" flair=\"Both\">LargeFries,</Item>\n"
        "<Customer id=\"C\" type=\"list\">1 Fries, 1 Dipped,</Customer>");
    auto* c = parser.FindCustomer("C");
    // The two item customers under C are pruned one by one.
    parser.PruneCustomer(static_cast<EvalCustomer*>(c->entries[0].child.Get()));
    parser.PruneCustomer(static_cast<EvalCustomer*>(c->entries[1].child.Get()));
    std::vector<int> bits;
    for (auto& e : parser.FindFlair("Sauce")->entries)
        bits.push_back(static_cast<EvalFlair*>(e.child.Get())->flairBits);
    // Mustard leaves Sauce; Ketchup stays, and NoFlair stays as 0 bits.
    EXPECT_EQ(bits, (std::vector<int>{FLAIR_KETCHUP, 0}));
    // Both drops its mayo part and keeps ketchup alone.
    EXPECT_EQ(static_cast<EvalFlair*>(parser.FindFlair("Both")->entries[0].child.Get())->flairBits, FLAIR_KETCHUP);
}

class FeaturedTest : public MenuTailoringTest {
protected:
    // The level has index 4 and is the player's current level, so a choice stored for level 4 is
    // the featured one; the fixed seeds make each batch repeat.
    void SetUp() override {
        MenuTailoringTest::SetUp();
        level.Index = 4;
        parser.currentLevel = &level;
        profile->SetCurrentLevel(4);
        gItemChooser.SandwichRecipes = {"b", "bc", "k"};
        CustomerRandom.SRand(7);
        ShuffleRandom.SRand(7);
    }
    CustomerList Batch(const char* id) {
        // Evaluates the customer tree into a fresh list with the seeded generators.
        CustomerList list;
        EvalCustomer::EvaluateInto(parser.FindCustomer(id), list);
        return list;
    }

    LevelRecord level;
    Lumo::RefCountPtr<MervaleProfile> profile = new MervaleProfile();
};

TEST_F(FeaturedTest, AChosenRecipeIsOrderedAtLeastThreeTimes) {
    profile->SetItemChoice(RecipeEntry("k"), 4);
    LoadOrFail("<Item id=\"Burger\" type=\"pickone\">90 Beef, 10 Chicken,</Item>\n"
               "<Customer id=\"One\" image=\"Surfer\">Burger,</Customer>\n"
               "<Customer id=\"Root\" type=\"list\">6 One,</Customer>");
    CustomerList list = Batch("Root");
    parser.AddFeaturedCustomers(list, profile);
    // Six stay six: featured customers replace others instead of being added.
    EXPECT_EQ(list.size(), 6u);
    EXPECT_GE(CountOrders(list, "k"), 3);
    // The boost stays in the tree for the customers spawned later.
    EXPECT_EQ(parser.FindItem("Burger")->entries[1].weight, 100);
    // FeaturedChoice is cleared again once the call returns.
    EXPECT_EQ(parser.FeaturedChoice, nullptr);
}

TEST_F(FeaturedTest, EnoughFeaturedOrdersReplaceNobody) {
    profile->SetItemChoice(RecipeEntry("k"), 4);
    // The three K customers already order "k", enough that nobody is replaced; Random exists but
    // is not needed.
    LoadOrFail("<Item id=\"Chicken\">Chicken,</Item>\n<Item id=\"Beef\">Beef,</Item>\n"
               "<Customer id=\"K\">Chicken,</Customer>\n<Customer id=\"B\">Beef,</Customer>\n"
               "<Customer id=\"Root\" type=\"list\">3 K, 3 B,</Customer>\n<Customer id=\"Random\">Chicken,</Customer>");
    CustomerList list = Batch("Root");
    CustomerList before = list;
    parser.AddFeaturedCustomers(list, profile);
    // The same pointers in the same places mean nobody was replaced.
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].Get(), before[i].Get());
}

TEST_F(FeaturedTest, WithoutRandomOnlyCustomersThatCanOrderItAreReplaced) {
    profile->SetItemChoice(RecipeEntry("k"), 4);
    // There is no "Random" customer, so only Maybe, whose Burger can give Chicken, is replaced;
    // the five Never customers keep "b".
    LoadOrFail("<Item id=\"Burger\" type=\"pickone\">99 Beef, 1 Chicken,</Item>\n<Item id=\"Beef\">Beef,</Item>\n"
               "<Customer id=\"Maybe\">Burger,</Customer>\n<Customer id=\"Never\">Beef,</Customer>\n"
               "<Customer id=\"Root\" type=\"list\">1 Maybe, 5 Never,</Customer>");
    CustomerList list = Batch("Root");
    parser.AddFeaturedCustomers(list, profile);
    EXPECT_EQ(CountOrders(list, "k"), 1);
    EXPECT_EQ(CountOrders(list, "b"), 5);
}

TEST_F(FeaturedTest, ChoicesOfTheFirstCategoriesAndOtherLevelsChangeNothing) {
    LoadOrFail("<Item id=\"Burger\" type=\"pickone\">90 Beef, 10 Chicken,</Item>\n"
               "<Customer id=\"Root\" type=\"list\">6 Burger,</Customer>\n<Customer id=\"Random\">Burger,</Customer>");
    int upgrade = 0;
    // The chooser entry with CODE_TIPMETER, which is not a recipe.
    for (const ItemChoice& e : gItemChooser.Entries) {
        if (e.code == CODE_TIPMETER)
            upgrade = e.id;
    }
    struct Case {
        int choice;
        int currentLevel;
    };
    // Row one chooses that entry at the current level 4; row two chooses "k" while the current
    // level is 5, not the level's index 4, and overwrites row one's level-4 choice. Neither
    // replaces anyone or lifts Chicken's weight of 10.
    for (Case c : {Case{upgrade, 4}, Case{RecipeEntry("k"), 5}}) {
        profile->SetItemChoice(c.choice, 4);
        profile->SetCurrentLevel(c.currentLevel);
        CustomerList list = Batch("Root");
        CustomerList before = list;
        parser.AddFeaturedCustomers(list, profile);
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].Get(), before[i].Get());
        EXPECT_EQ(parser.FindItem("Burger")->entries[1].weight, 10);
    }
}

} // namespace
