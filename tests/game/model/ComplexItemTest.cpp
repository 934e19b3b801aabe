// Composite items and their dish rules, the combination of dropped items and the order-letter decoders.
#include "game/model/ComplexItem.h"

#include "../GameTestSupport.h"
#include "game/data/ItemChooser.h"
#include "game/model/ItemCombine.h"
#include "game/model/SaladItem.h"
#include "game/model/SandwichItem.h"
#include "game/model/SnackItem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// Types are listed in stored part order. The expectations compare them with the numeric item type
// values.
std::vector<int> PartTypes(const ComplexItem& item) {
    std::vector<int> types;
    for (const auto& part : item.parts)
        types.push_back(part->type);
    return types;
}

// displayType can differ from type. For example, melted cheese and salad or snack parts take a
// different look.
std::vector<int> PartLooks(const ComplexItem& item) {
    std::vector<int> looks;
    for (const auto& part : item.parts)
        looks.push_back(part->displayType);
    return looks;
}

// Adds new items of the types in order; the results of each add.
template <class Dish> std::vector<bool> AddAll(Dish& dish, const std::vector<int>& types) {
    std::vector<bool> results;
    for (int type : types) {
        Lumo::RefCountPtr<Item> part(new Item(type));
        results.push_back(dish.AddPart(part.Get(), false));
    }
    return results;
}

// The layers of the sandwich example: bottom bun < beef < cheese < lettuce, all stacked; tomato fixed.
class SandwichRulesTest : public ::testing::Test {
protected:
    // Only the relative layers matter. Beef, cheese, lettuce and bacon are stacked layers, while
    // the tomato and the top bun sit far above them as the fixed parts.
    void SetUp() override {
        coords.items[ITEM_BOTTOMBUN].layer = 0;
        coords.items[ITEM_BEEFPATTY].layer = 10;
        coords.items[ITEM_CHICKENPATTY].layer = 12;
        coords.items[ITEM_CHEESE].layer = 20;
        coords.items[ITEM_LETTUCE].layer = 30;
        coords.items[ITEM_BACON].layer = 40;
        coords.items[ITEM_TOMATO].layer = 1010;
        coords.items[ITEM_TOPBUN].layer = 2000;
    }
    GameTest::ScopedCoords coords;
};

// Adding bun, beef, cheese, beef keeps that order, because the second beef finds the first run
// already holding a beef layer and starts a new run. A later cheese joins that second run, since
// the first run already has one. Lettuce has a layer no run holds yet, so it goes into the first
// run after the first cheese and before the second beef.
TEST_F(SandwichRulesTest, StackedPartsGoIntoTheFirstRunWithoutTheirLayer) {
    SandwichItem burger;
    AddAll(burger, {ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_CHEESE, ITEM_BEEFPATTY});
    EXPECT_EQ(PartTypes(burger), (std::vector<int>{0, 1, 3, 1}));
    AddAll(burger, {ITEM_CHEESE});
    EXPECT_EQ(PartTypes(burger), (std::vector<int>{0, 1, 3, 1, 3}));
    AddAll(burger, {ITEM_LETTUCE});
    EXPECT_EQ(PartTypes(burger), (std::vector<int>{0, 1, 3, 4, 1, 3}));
    SandwichItem other;
    // The beef's layer is below the lettuce's, so it slides in before the lettuce in the same run,
    // giving bun, beef, lettuce.
    AddAll(other, {ITEM_BOTTOMBUN, ITEM_LETTUCE, ITEM_BEEFPATTY});
    EXPECT_EQ(PartTypes(other), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(burger.partCounts.GetCount(ITEM_BEEFPATTY), 2);
    EXPECT_EQ(burger.partCounts.total, 6);
}

TEST_F(SandwichRulesTest, BunsAndFixedPartsComeOnce) {
    SandwichItem burger;
    // A second bottom bun and a second top bun are refused, while a patty added after the top bun
    // is still accepted.
    EXPECT_EQ(AddAll(burger, {ITEM_BOTTOMBUN, ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_TOPBUN, ITEM_TOPBUN}),
              (std::vector<bool>{true, false, true, true, false}));
    EXPECT_EQ(AddAll(burger, {ITEM_TOMATO, ITEM_TOMATO, ITEM_BEEFPATTY}), (std::vector<bool>{true, false, true}));
    // The new patty goes below the tomato and the bun; the burger keeps its place.
    EXPECT_EQ(PartTypes(burger), (std::vector<int>{0, 1, 1, 5, 7}));
    Lumo::RefCountPtr<Item> onion(new Item(ITEM_ONION));
    EXPECT_FALSE(burger.AddPart(onion.Get(), true));
}

// The cheese is added before the patty, but its higher layer puts it on top of the beef, where its
// look becomes the melt. The value is first 4 + 2 = 6. Once the melt has a price of 5, the melted
// cheese counts at that price, giving 4 + 5 = 9.
TEST_F(SandwichRulesTest, CheeseOnAPattyMeltsAndIsPricedSo) {
    coords.items[ITEM_CHEESE].price = 2;
    coords.items[ITEM_BEEFPATTY].price = 4;
    coords.items[ITEM_CHEESE].height = 2;
    coords.items[ITEM_BEEFPATTY].height = 8;
    coords.items[ITEM_CHEESEMELT].height = 3;
    coords.items[ITEM_CHEESEMELT].adjusty = 1;
    SandwichItem burger;
    AddAll(burger, {ITEM_BOTTOMBUN, ITEM_CHEESE, ITEM_BEEFPATTY});
    EXPECT_EQ(PartLooks(burger), (std::vector<int>{0, 1, 8}));
    EXPECT_EQ(burger.GetValue(), 6);
    coords.items[ITEM_CHEESEMELT].price = 5;
    EXPECT_EQ(burger.GetValue(), 9);
    // Parts stack upward by the heights of their looks.
    EXPECT_EQ(burger.parts[1]->y, 0);
    EXPECT_EQ(burger.parts[2]->y, -8 + 1);
}

// The bounds start at the composite's position (200, 300) and stretch to cover the part picture
// drawn at its offset. The width is 44 + 10 = 54 and the height is 44 + 5 = 49.
TEST_F(SandwichRulesTest, BoundsHoldTheCompositesOwnPosition) {
    GameTest::ScopedPicture bun(kItemPictureBase + ITEM_BOTTOMBUN, 44, 44);
    coords.items[ITEM_BOTTOMBUN].adjustx = 10;
    coords.items[ITEM_BOTTOMBUN].adjusty = 5;
    SandwichItem burger;
    burger.SetPosition(200, 300);
    AddAll(burger, {ITEM_BOTTOMBUN});
    Lumo::Rect bounds = burger.GetBounds();
    EXPECT_EQ(bounds.x, 200);
    EXPECT_EQ(bounds.y, 300);
    EXPECT_EQ(bounds.width, 54);
    EXPECT_EQ(bounds.height, 49);
}

TEST_F(SandwichRulesTest, TheFlashedPartTellsWhatIsWrong) {
    SandwichItem wanted;
    AddAll(wanted, {ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_BEEFPATTY, ITEM_TOPBUN});
    SandwichItem one;
    AddAll(one, {ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_TOPBUN});
    // The flash goes on the side that has more of the differing part. Wanted has two patties
    // against one, so wanted flashes beef with a timer of 100, while the other side's timer stays
    // 0.
    EXPECT_TRUE(ComplexItem::FlashPartDifference(wanted, one));
    EXPECT_EQ(wanted.partFlashType, ITEM_BEEFPATTY);
    EXPECT_EQ(wanted.partFlashTimer, 100);
    EXPECT_EQ(one.partFlashTimer, 0);
    wanted.StopFlash();
    SandwichItem three;
    AddAll(three, {ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_BEEFPATTY, ITEM_BEEFPATTY, ITEM_TOPBUN});
    // Now the three-patty burger has the extra, so it flashes, and after StopFlash wanted's timer
    // reads 0.
    EXPECT_TRUE(ComplexItem::FlashPartDifference(wanted, three));
    EXPECT_EQ(three.partFlashType, ITEM_BEEFPATTY);
    EXPECT_EQ(wanted.partFlashTimer, 0);
    SandwichItem same;
    AddAll(same, {ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_BEEFPATTY, ITEM_TOPBUN});
    same.AddFlair(FLAIR_KETCHUP);
    // Equal parts give no flash even though the flairs differ. SameAs, however, also compares
    // flairs, so it only matches after ClearFlairs.
    EXPECT_FALSE(ComplexItem::FlashPartDifference(wanted, same));
    EXPECT_FALSE(wanted.SameAs(same));
    same.ClearFlairs();
    EXPECT_TRUE(wanted.SameAs(same));
}

TEST_F(SandwichRulesTest, PartsGiveTheirFlairsAndPowerUpsToTheComposite) {
    SandwichItem burger;
    Lumo::RefCountPtr<Item> bun(new Item(ITEM_BOTTOMBUN));
    bun->AddFlair(FLAIR_MUSTARD);
    bun->AddPowerUp(POWERUP_MONEY, 300);
    // Adding the part moves its mustard flair and its money power-up onto the burger, clears both
    // on the bun and marks the bun as a part.
    ASSERT_TRUE(burger.AddPart(bun.Get(), false));
    EXPECT_EQ(burger.flairMask, FLAIR_MUSTARD);
    EXPECT_EQ(bun->flairMask, 0);
    EXPECT_EQ(burger.powerUpTimers[POWERUP_MONEY], 300);
    EXPECT_EQ(bun->powerUpCount, 0);
    EXPECT_TRUE(bun->isPart);
    EXPECT_TRUE(burger.HasFlair());
    burger.ClearFlairs();
    EXPECT_FALSE(burger.HasFlair());
    AddAll(burger, {ITEM_BEEFPATTY});
    // The test expects HasFlair to report true again after a plain patty is added on top of
    // cleared flairs.
    EXPECT_TRUE(burger.HasFlair());
    // The clone has the same part types and counts as the burger but holds different part objects.
    Lumo::RefCountPtr<Item> copy(burger.Clone());
    auto& clone = static_cast<SandwichItem&>(*copy);
    EXPECT_EQ(PartTypes(clone), PartTypes(burger));
    EXPECT_NE(clone.parts[0].Get(), burger.parts[0].Get());
    EXPECT_EQ(clone.partCounts.total, 2);
}

class DishRulesTest : public ::testing::Test {
protected:
    // The salad part types from ITEM_SALADLETTUCE to ITEM_SALADCROUTON get layers 10, 20 and so on
    // in type order. Lettuce, tomato and the top bun are set far above them. The nine types
    // starting at ITEM_SNACKTRAY take their layers from snackLayers by offset.
    void SetUp() override {
        for (int type = ITEM_SALADLETTUCE; type <= ITEM_SALADCROUTON; ++type)
            coords.items[type].layer = 10 * (type - ITEM_SALADLETTUCE + 1);
        coords.items[ITEM_LETTUCE].layer = 1000;
        coords.items[ITEM_TOMATO].layer = 1010;
        coords.items[ITEM_TOPBUN].layer = 2000;
        const int snackLayers[] = {0, 10, 11, 20, 21, 30, 31, 32, 40};
        for (int i = 0; i < 9; ++i)
            coords.items[ITEM_SNACKTRAY + i].layer = snackLayers[i];
    }
    GameTest::ScopedCoords coords;
};

TEST_F(DishRulesTest, ASaladTakesABunlessSandwichOfSaladParts) {
    SaladItem salad;
    AddAll(salad, {ITEM_SALADBOWL, ITEM_ONION});
    SandwichItem leaves;
    AddAll(leaves, {ITEM_LETTUCE, ITEM_TOMATO});
    // A bunless sandwich of lettuce and tomato is accepted by the salad. Its parts join the
    // salad's own list rather than nesting as one part, landing between the bowl and the onion,
    // and each part takes a salad look.
    EXPECT_TRUE(salad.AddPart(&leaves, false));
    EXPECT_EQ(PartTypes(salad), (std::vector<int>{18, 4, 5, 10}));
    EXPECT_EQ(PartLooks(salad), (std::vector<int>{18, 13, 14, 15}));
    SaladItem other;
    AddAll(other, {ITEM_SALADBOWL});
    SandwichItem withPatty;
    AddAll(withPatty, {ITEM_LETTUCE, ITEM_BEEFPATTY});
    // A sandwich holding a patty is refused whole, and the salad keeps only its bowl.
    EXPECT_FALSE(other.AddPart(&withPatty, false));
    EXPECT_EQ(PartTypes(other), (std::vector<int>{18}));
    // A second crouton is refused, just like any other repeated salad part.
    EXPECT_EQ(AddAll(other, {ITEM_CROUTON, ITEM_LETTUCE, ITEM_CROUTON}), (std::vector<bool>{true, true, false}));
}

TEST_F(DishRulesTest, WingsFillATrayUpToSix) {
    SnackItem snack;
    std::vector<bool> results = AddAll(snack, {ITEM_SNACKTRAY, ITEM_CHICKENWING, ITEM_CHICKENWING, ITEM_CHICKENWING,
                                               ITEM_CHICKENWING, ITEM_CHICKENWING, ITEM_CHICKENWING, ITEM_CHICKENWING});
    // The tray and six wings are accepted, and the seventh wing is refused. A nugget added after
    // that is refused as well.
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, true, true, true, false}));
    EXPECT_EQ(AddAll(snack, {ITEM_CHICKENNUGGET}), std::vector<bool>{false});
    SnackItem sides;
    // Once a small fries is on the tray, small curly fries are refused, as is a second tray.
    EXPECT_EQ(AddAll(sides, {ITEM_SNACKTRAY, ITEM_SMALLFRIES, ITEM_SMALLCURLYFRIES, ITEM_SNACKTRAY}),
              (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(sides.HasSmallSide());
    EXPECT_FALSE(snack.HasSmallSide());
    // Beside a side the fourth wing finds no room.
    SnackItem mixed;
    EXPECT_EQ(AddAll(mixed, {ITEM_SNACKTRAY, ITEM_SMALLFRIES, ITEM_CHICKENWING, ITEM_CHICKENWING, ITEM_CHICKENWING,
                             ITEM_CHICKENWING}),
              (std::vector<bool>{true, true, true, true, true, false}));
}

TEST_F(DishRulesTest, SnackPartsAreLaidOutInRows) {
    SnackItem snack;
    AddAll(snack, {ITEM_SNACKTRAY, ITEM_CHICKENWING, ITEM_CHICKENWING, ITEM_CHICKENWING, ITEM_CARROT});
    // The wings and the carrot keep their types but are drawn with other looks.
    ASSERT_EQ(PartTypes(snack), (std::vector<int>{19, 29, 29, 29, 31}));
    EXPECT_EQ(PartLooks(snack), (std::vector<int>{19, 21, 21, 21, 23}));
    // Row 0 from (35, 18): c = 0, 2, 4 moves 3c left and c down; row 1 starts at (50, 22).
    const float expected[][2] = {{0, 0}, {35, 18}, {29, 20}, {23, 22}, {50, 22}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(snack.parts[i]->x, expected[i][0]) << i;
        EXPECT_EQ(snack.parts[i]->y, expected[i][1]) << i;
    }
}

TEST_F(DishRulesTest, ACompositeIsAddedWholeOrNotAtAll) {
    // Two nuggets put together without a tray dropped on a tray of five: each alone would fit, together
    // they make seven.
    Lumo::RefCountPtr<SnackItem> five(new SnackItem());
    AddAll(*five, {ITEM_SNACKTRAY, ITEM_CHICKENNUGGET, ITEM_CHICKENNUGGET, ITEM_CHICKENNUGGET, ITEM_CHICKENNUGGET,
                   ITEM_CHICKENNUGGET});
    ASSERT_EQ(five->GetPartCount(), 6);
    Lumo::RefCountPtr<SnackItem> two(new SnackItem());
    AddAll(*two, {ITEM_CHICKENNUGGET, ITEM_CHICKENNUGGET});
    ASSERT_EQ(two->GetPartCount(), 2);
    // All three paths refuse, and the counts afterwards show that none of the nuggets moved: a
    // composite is never split across two dishes.
    EXPECT_FALSE(five->AddPartsOf(*two, true));
    Lumo::RefCountPtr<Item> result;
    EXPECT_FALSE(CombineItems(two, five, false, &result));
    EXPECT_FALSE(CombineItems(five, two, false, &result));
    EXPECT_EQ(five->GetPartCount(), 6);
    EXPECT_EQ(two->GetPartCount(), 2);
    EXPECT_EQ(five->partCounts.GetCount(ITEM_CHICKENNUGGET), 5);
    EXPECT_EQ(two->partCounts.GetCount(ITEM_CHICKENNUGGET), 2);
    EXPECT_FALSE(result);
    // One nugget fits: the dropped composite takes the tray's parts and stands in its place.
    Lumo::RefCountPtr<SnackItem> one(new SnackItem());
    AddAll(*one, {ITEM_CHICKENNUGGET});
    five->SetPosition(60, 70);
    // The dropped single-nugget snack is the result. It now holds all six nuggets and the tray,
    // and it takes the tray's x of 60.
    ASSERT_TRUE(CombineItems(one, five, false, &result));
    EXPECT_EQ(result.Get(), one.Get());
    EXPECT_EQ(one->partCounts.GetCount(ITEM_CHICKENNUGGET), 6);
    EXPECT_EQ(one->partCounts.GetCount(ITEM_SNACKTRAY), 1);
    EXPECT_EQ(one->x, 60);
}

class CombineTest : public DishRulesTest {};

TEST_F(CombineTest, TwoSinglesStartADishAtTheTargetsPlace) {
    Lumo::RefCountPtr<Item> lettuce(new Item(ITEM_LETTUCE));
    Lumo::RefCountPtr<Item> tomato(new Item(ITEM_TOMATO));
    tomato->sortKey = 7.0f;
    tomato->SetPosition(300, 140);
    Lumo::RefCountPtr<Item> result;
    // With the test flag set, the call only reports that the combination is possible and leaves
    // result empty.
    EXPECT_TRUE(CombineItems(lettuce, tomato, true, &result));
    EXPECT_FALSE(result);
    // The new sandwich takes the target's position and sortKey, keeps the parts in
    // lettuce-then-tomato order, and gets a drawOrder of 220.
    ASSERT_TRUE(CombineItems(lettuce, tomato, false, &result));
    ASSERT_EQ(result->type, ITEM_SANDWICH);
    EXPECT_EQ(result->x, 300);
    EXPECT_EQ(result->y, 140);
    EXPECT_EQ(result->sortKey, 7.0f);
    EXPECT_EQ(result->drawOrder, 220);
    EXPECT_EQ(PartTypes(static_cast<ComplexItem&>(*result)), (std::vector<int>{4, 5}));
}

// Each row names the dish two single items make, or ITEM_NONE when they do not combine. Every dish
// made this way holds exactly the two parts.
TEST_F(CombineTest, PairsByTheirTypes) {
    struct Case {
        int a;
        int b;
        int dish;
    };
    const Case cases[] = {
        {ITEM_BOTTOMBUN, ITEM_BOTTOMBUN, ITEM_NONE},
        {ITEM_TOPBUN, ITEM_TOPBUN, ITEM_NONE},
        {ITEM_BEEFPATTY, ITEM_BEEFPATTY, ITEM_SANDWICH},
        {ITEM_LETTUCE, ITEM_LETTUCE, ITEM_NONE},
        {ITEM_BOTTOMBUN, ITEM_TOPBUN, ITEM_SANDWICH},
        {ITEM_ONION, ITEM_LETTUCE, ITEM_SALAD},
        {ITEM_ONION, ITEM_OLIVE, ITEM_SALAD},
        {ITEM_ONION, ITEM_ONION, ITEM_NONE},
        {ITEM_CHICKENNUGGET, ITEM_CHICKENWING, ITEM_NONE},
        {ITEM_CHICKENNUGGET, ITEM_CHICKENNUGGET, ITEM_SNACK},
        {ITEM_SNACKTRAY, ITEM_SNACKTRAY, ITEM_NONE},
        {ITEM_SNACKTOY, ITEM_SNACKTOY, ITEM_SNACK},
        {ITEM_SMALLFRIES, ITEM_SMALLCURLYFRIES, ITEM_NONE},
        {ITEM_SMALLFRIES, ITEM_CARROT, ITEM_SNACK},
        {ITEM_LARGEFRIES, ITEM_CARROT, ITEM_NONE},
        {ITEM_SNACKTRAY, ITEM_CELERY, ITEM_SNACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " on " + std::to_string(c.b));
        Lumo::RefCountPtr<Item> a(new Item(c.a));
        Lumo::RefCountPtr<Item> b(new Item(c.b));
        Lumo::RefCountPtr<Item> result;
        bool combined = CombineItems(a, b, false, &result);
        EXPECT_EQ(combined, c.dish != ITEM_NONE);
        if (combined) {
            EXPECT_EQ(result->type, c.dish);
            EXPECT_EQ(result->GetPartCount(), 2);
        }
        // This reversed check passes a null result pointer together with the test flag, so a
        // test-only call needs no result slot.
        Lumo::RefCountPtr<Item> c2(new Item(c.b));
        Lumo::RefCountPtr<Item> d2(new Item(c.a));
        EXPECT_EQ(CombineItems(c2, d2, true, nullptr), c.dish != ITEM_NONE) << "the rules are symmetric";
    }
}

TEST_F(CombineTest, ToppingsOnSundaes) {
    Lumo::RefCountPtr<Item> cherry(new Item(ITEM_CHERRY));
    cherry->AddPowerUp(POWERUP_ALLHAPPY, 90);
    Lumo::RefCountPtr<Item> sprinkles(new Item(ITEM_SPRINKLES));
    Lumo::RefCountPtr<Item> result;
    // A cherry dropped on sprinkles does not make a new item. The sprinkles become the result and
    // take the cherry's flair and its power-up timer.
    ASSERT_TRUE(CombineItems(cherry, sprinkles, false, &result));
    EXPECT_EQ(result.Get(), sprinkles.Get());
    EXPECT_EQ(sprinkles->flairMask, FLAIR_CHERRY);
    EXPECT_EQ(sprinkles->powerUpTimers[POWERUP_ALLHAPPY], 90);
    Lumo::RefCountPtr<Item> second(new Item(ITEM_CHERRY));
    // A second cherry is refused, both as a test and for real.
    EXPECT_FALSE(CombineItems(second, sprinkles, true, nullptr));
    EXPECT_FALSE(CombineItems(second, sprinkles, false, &result));

    Lumo::RefCountPtr<Item> sundae(new Item(ITEM_SMALLCHOCOLATESUNDAE));
    // The sundae takes both toppings as flairs and carries on the cherry's power-up timer.
    ASSERT_TRUE(CombineItems(sprinkles, sundae, false, &result));
    EXPECT_EQ(result.Get(), sundae.Get());
    EXPECT_EQ(sundae->flairMask, FLAIR_SPRINKLES | FLAIR_CHERRY);
    EXPECT_EQ(sundae->powerUpTimers[POWERUP_ALLHAPPY], 90);
    Lumo::RefCountPtr<Item> more(new Item(ITEM_SPRINKLES));
    // More sprinkles are refused on the topped sundae in either direction, and on an empty sundae
    // container as well.
    EXPECT_FALSE(CombineItems(more, sundae, true, nullptr));
    EXPECT_FALSE(CombineItems(sundae, more, false, &result));
    Lumo::RefCountPtr<Item> cup(new Item(ITEM_SMALLSUNDAECONT));
    EXPECT_FALSE(CombineItems(more, cup, true, nullptr));
}

TEST_F(CombineTest, DecodersFollowTheDishRules) {
    // Each "n" yields three nuggets, so "nn" gives six. With fries first, "fnn" ends with only
    // three, the same limit the mixed tray test shows beside a side.
    auto snack = MakeSnackFromOrder("nn");
    EXPECT_EQ(snack->partCounts.GetCount(ITEM_CHICKENNUGGET), 6);
    auto mixed = MakeSnackFromOrder("fnn");
    EXPECT_EQ(mixed->partCounts.GetCount(ITEM_CHICKENNUGGET), 3);
    // "lxl" gives the bowl and one lettuce. The repeated letter is refused like a repeated salad
    // part, and x adds nothing.
    auto salad = MakeSaladFromOrder("lxl");
    EXPECT_EQ(PartTypes(*salad), (std::vector<int>{18, 4}));
    // Even empty recipes give the dish's base: both buns for a sandwich, the bowl for a salad and
    // the tray for a snack.
    EXPECT_EQ(PartTypes(*MakeSandwichFromOrder("")), (std::vector<int>{0, 7}));
    EXPECT_EQ(PartTypes(*MakeSaladFromOrder("")), std::vector<int>{18});
    EXPECT_EQ(PartTypes(*MakeSnackFromOrder("?")), std::vector<int>{19});
}

TEST(RecipeTest, BcbcIsTwoPattiesWithCheeseBetweenBuns) {
    GameTest::RealCoords();
    // A worked example: "bcbc" becomes bottom bun, beef, cheese, beef, cheese, top bun. Each "bc"
    // pair adds a patty with its cheese between the buns.
    EXPECT_EQ(PartTypes(*MakeSandwichFromOrder("bcbc")), (std::vector<int>{0, 1, 3, 1, 3, 7}));
    EXPECT_EQ(PartTypes(*MakeSandwichFromOrder("bcbcbclt")), (std::vector<int>{0, 1, 3, 1, 3, 1, 3, 4, 5, 7}));
}

// Every order in which the player can add a recipe's parts (all of them for short recipes, a fixed random
// sample of them for long ones) gives the composite the recipe decodes to.
template <class Dish>
void ExpectAnyOrderGivesTheRecipe(const ComplexItem& decoded, const std::string& recipe, int* accepted) {
    // The types are sorted so that next_permutation starts from the first ordering and visits
    // every distinct one, with repeated types counted once. Up to 8 parts this means at most 8! =
    // 40320 dishes. Longer recipes instead use 3000 shuffles drawn from a generator seeded with
    // 1234.
    std::vector<int> types = PartTypes(decoded);
    std::sort(types.begin(), types.end());
    std::mt19937 random(1234);
    bool exhaustive = types.size() <= 8;
    int tries = 0;
    do {
        std::vector<int> order = types;
        if (!exhaustive)
            std::shuffle(order.begin(), order.end(), random);
        Dish dish;
        std::vector<bool> results = AddAll(dish, order);
        // Orders in which the dish refuses any add are skipped. Only orders it takes whole are
        // counted in accepted and compared with the decoded dish.
        if (std::find(results.begin(), results.end(), false) == results.end()) {
            ++*accepted;
            EXPECT_TRUE(ComplexItem::SameParts(dish, decoded)) << recipe;
        }
        ++tries;
    } while (exhaustive ? std::next_permutation(types.begin(), types.end()) : tries < 3000);
}

TEST(RecipeTest, EveryChooserRecipeIsTheSameWhateverTheOrderOfItsParts) {
    GameTest::RealCoords();
    ItemChooser chooser;
    chooser.BuildTable();
    std::set<std::string> burgers = {"b", "bc", "cl"};
    std::set<std::string> snacks = {"tttt", "cccc"};
    // Chooser entries of category 2 add burger recipes and those of category 4 add snack recipes,
    // on top of the recipes listed by hand. The set removes duplicates, which leaves the 26 burger
    // recipes checked below.
    for (const ItemChoice& entry : chooser.Entries) {
        if (entry.category == 2)
            burgers.insert(entry.recipe);
        if (entry.category == 4)
            snacks.insert(entry.recipe);
    }
    EXPECT_EQ(burgers.size(), 26u);
    for (const std::string& recipe : burgers) {
        int accepted = 0;
        ExpectAnyOrderGivesTheRecipe<SandwichItem>(*MakeSandwichFromOrder(recipe), recipe, &accepted);
        EXPECT_GT(accepted, 0) << recipe;
    }
    for (const std::string& recipe : snacks) {
        int accepted = 0;
        ExpectAnyOrderGivesTheRecipe<SnackItem>(*MakeSnackFromOrder(recipe), recipe, &accepted);
        EXPECT_GT(accepted, 0) << recipe;
    }
    const std::string letters = "ltovc";
    // Bit i of subset selects letter i of letters. For example, subset 5 sets bits 0 and 2 and
    // gives "lo", and subset 0 gives the empty recipe, a bowl alone.
    for (int subset = 0; subset < 32; ++subset) {
        std::string recipe;
        for (int i = 0; i < 5; ++i)
            if (subset & (1 << i))
                recipe += letters[i];
        int accepted = 0;
        ExpectAnyOrderGivesTheRecipe<SaladItem>(*MakeSaladFromOrder(recipe), recipe, &accepted);
        EXPECT_GT(accepted, 0) << recipe;
    }
}

} // namespace
