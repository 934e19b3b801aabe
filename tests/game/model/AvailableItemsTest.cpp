// The inventory of the counter: which items an order uses, what it lacks, and what the robot makes next.
#include "game/model/AvailableItems.h"

#include "../GameTestSupport.h"
#include "base/SystemServices.h"
#include "game/model/ItemCombine.h"
#include "game/model/SandwichItem.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

using namespace Mervale;

namespace {

// Each test builds its own AvailableItems with a null argument and fills it through the helpers
// below, so no inventory is shared between tests.
class AvailableItemsTest : public ::testing::Test {
protected:
    // Runs before every test so the inventory rules work on the game's own item data rather than
    // on values a test sets.
    void SetUp() override { GameTest::RealCoords(); }

    // Holds a reference in kept for the rest of the test and hands back the raw pointer.
    // Inventories and the expectations compare raw pointers, for example taken[0].Get() or the
    // ComplexItem* entries of sandwichList, so these items must outlive every such comparison.
    Item* Keep(Item* item) {
        kept.push_back(Lumo::RefCountPtr<Item>(item));
        return item;
    }
    // A flairs value of 0 adds no flair bits. The returned pointer lets a test tell which of
    // several equal items the inventory used.
    Item* Add(AvailableItems& inventory, int type, int flairs = 0) {
        Item* item = Keep(new Item(type));
        item->AddFlairs(flairs);
        inventory.AddItem(item);
        return item;
    }
    // Parts go in through the sandwich's own AddPart in the given order, so its stacking rules
    // decide the final part order. Only the burger itself is kept by the fixture.
    SandwichItem* Burger(const std::vector<int>& types) {
        auto* burger = new SandwichItem();
        Keep(burger);
        for (int type : types) {
            Lumo::RefCountPtr<Item> part(new Item(type));
            burger->AddPart(part.Get(), false);
        }
        return burger;
    }

    std::vector<Lumo::RefCountPtr<Item>> kept;
};

// With two equal plain colas the check must use the second one added. plainCounts is still
// expected to read 2 after the check, so the check does not lower that count.
TEST_F(AvailableItemsTest, ThePlainItemAddedLastIsUsedFirst) {
    AvailableItems inventory(nullptr);
    // Without this flag the inventory does not fill taken, and the assertions on taken would have
    // nothing to compare.
    inventory.recordTaken = true;
    Add(inventory, ITEM_SMALLCOLA);
    Item* second = Add(inventory, ITEM_SMALLCOLA);
    Item wanted(ITEM_SMALLCOLA);
    EXPECT_TRUE(inventory.CheckOrderItem(wanted));
    ASSERT_EQ(inventory.taken.size(), 1u);
    EXPECT_EQ(inventory.taken[0].Get(), second);
    EXPECT_EQ(inventory.plainCounts[ITEM_SMALLCOLA], 2);
}

TEST_F(AvailableItemsTest, AvoidingPowerUpsPrefersAPlainItemWithout) {
    // Both insertion orders are tried. When the plain cola is added first, the last-added rule
    // from the previous test would pick the cola with the power-up, so avoidPowerUps has to
    // override that rule.
    for (bool powerUpFirst : {true, false}) {
        AvailableItems inventory(nullptr);
        inventory.avoidPowerUps = true;
        inventory.recordTaken = true;
        Item* withPowerUp = Keep(new Item(ITEM_SMALLCOLA));
        withPowerUp->AddPowerUp(POWERUP_MONEY, 100);
        Item* without = Keep(new Item(ITEM_SMALLCOLA));
        inventory.AddItem(powerUpFirst ? withPowerUp : without);
        inventory.AddItem(powerUpFirst ? without : withPowerUp);
        Item wanted(ITEM_SMALLCOLA);
        EXPECT_TRUE(inventory.CheckOrderItem(wanted));
        ASSERT_EQ(inventory.taken.size(), 1u);
        EXPECT_EQ(inventory.taken[0].Get(), without) << powerUpFirst;
    }
}

// Each case offers one available item and asks for one wanted type. It then checks whether the
// wanted type was found and which kinds were recorded as missing. A small drink container can
// become a small vanilla shake, but it cannot serve a large cola. In that case the missing kind is
// the large drink container rather than the cola itself, while a chicken patty offered for a beef
// patty leaves the beef patty itself missing.
TEST_F(AvailableItemsTest, ProductsAreMadeFromWhatTheyAreMadeOf) {
    struct Case {
        int wanted;
        int available;
        bool found;
        int missing;
    };
    const Case cases[] = {
        {ITEM_SMALLVANILLASHAKE, ITEM_SMALLDRINKCONT, true, ITEM_NONE},
        {ITEM_SMALLVANILLASHAKE, ITEM_SMALLVANILLASHAKEPRE, true, ITEM_NONE},
        {ITEM_SMALLVANILLACOLAFLOAT, ITEM_SMALLCOLA, true, ITEM_NONE},
        {ITEM_SMALLVANILLACOLAFLOAT, ITEM_SMALLDRINKCONT, true, ITEM_NONE},
        {ITEM_LARGEVANILLACOLAFLOAT, ITEM_LARGEVANILLASHAKEPRE, true, ITEM_NONE},
        {ITEM_LARGECOLA, ITEM_SMALLDRINKCONT, false, ITEM_LARGEDRINKCONT},
        {ITEM_LARGECURLYFRIES, ITEM_LARGESIDECONT, true, ITEM_NONE},
        {ITEM_SMALLSTRAWBERRYSUNDAE, ITEM_SMALLSUNDAECONT, true, ITEM_NONE},
        {ITEM_BEEFPATTY, ITEM_CHICKENPATTY, false, ITEM_BEEFPATTY},
    };
    for (const Case& c : cases) {
        // The table has no case names, so the trace labels each failure with the wanted and
        // available type numbers.
        SCOPED_TRACE(std::to_string(c.wanted) + " from " + std::to_string(c.available));
        AvailableItems inventory(nullptr);
        Add(inventory, c.available);
        Item wanted(c.wanted);
        EXPECT_EQ(inventory.CheckOrderItem(wanted), c.found);
        // The expected map stays empty for ITEM_NONE, so every found case must also leave
        // missingKinds empty.
        std::map<int, int> missing;
        if (c.missing != ITEM_NONE)
            missing[c.missing] = 1;
        EXPECT_EQ(inventory.missingKinds, missing);
    }
}

TEST_F(AvailableItemsTest, ToppingsAreLookedForAsItems) {
    // The sundae has no toppings, so the order's hot fudge and cherry cannot both be met. Only the
    // cherry is expected in missingKinds, and the sundae entry is expected to be gone from
    // itemsByKind even though the check fails.
    AvailableItems inventory(nullptr);
    Add(inventory, ITEM_LARGECHOCOLATESUNDAE);
    Item wanted(ITEM_LARGECHOCOLATESUNDAE);
    wanted.AddFlairs(FLAIR_HOTFUDGE | FLAIR_CHERRY);
    EXPECT_FALSE(inventory.CheckOrderItem(wanted));
    EXPECT_EQ(inventory.missingKinds, (std::map<int, int>{{ITEM_CHERRY, 1}}));
    EXPECT_TRUE(inventory.itemsByKind[ITEM_LARGECHOCOLATESUNDAE].empty());
    // Sprinkles that carry a cherry stand for both toppings.
    AvailableItems second(nullptr);
    Add(second, ITEM_SMALLVANILLASUNDAE);
    Add(second, ITEM_SPRINKLES, FLAIR_CHERRY);
    Item both(ITEM_SMALLVANILLASUNDAE);
    both.AddFlairs(FLAIR_SPRINKLES | FLAIR_CHERRY);
    EXPECT_TRUE(second.CheckOrderItem(both));
    // A sundae that has the toppings already serves.
    AvailableItems third(nullptr);
    Add(third, ITEM_SMALLVANILLASUNDAE, FLAIR_SPRINKLES | FLAIR_CHERRY);
    EXPECT_TRUE(third.CheckOrderItem(both));
}

// The plate burger holds a bottom bun and a beef patty. The order "bc" decodes to bottom bun,
// beef, cheese and top bun, so the burger is used up, leaving sandwichList empty, and only cheese
// and a top bun are recorded as missing.
TEST_F(AvailableItemsTest, APlateBurgerCoversWhatItHasAndTheRestIsLookedFor) {
    AvailableItems inventory(nullptr);
    inventory.AddItem(Burger({ITEM_BOTTOMBUN, ITEM_BEEFPATTY}));
    auto wanted = MakeSandwichFromOrder("bc");
    EXPECT_FALSE(inventory.CheckOrderItem(*wanted));
    EXPECT_TRUE(inventory.sandwichList.empty());
    EXPECT_EQ(inventory.missingKinds, (std::map<int, int>{{ITEM_CHEESE, 1}, {ITEM_TOPBUN, 1}}));
    AvailableItems withBacon(nullptr);
    // This burger carries bacon, which the order does not have. The loose parts alone can make the
    // order, and the bacon burger is expected to stay in sandwichList.
    withBacon.AddItem(Burger({ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_BACON}));
    Add(withBacon, ITEM_BEEFPATTY);
    Add(withBacon, ITEM_BOTTOMBUN);
    Add(withBacon, ITEM_TOPBUN);
    Add(withBacon, ITEM_CHEESE);
    auto plain = MakeSandwichFromOrder("bc");
    EXPECT_TRUE(withBacon.CheckOrderItem(*plain));
    EXPECT_EQ(withBacon.sandwichList.size(), 1u) << "the bacon burger is not used";
}

TEST_F(AvailableItemsTest, TheRobotMakesAMissingEmptyContainerFirst) {
    // A fixed seed keeps PickMissingKind's random choices the same on every run.
    Lumo::SeedRandom(5);
    AvailableItems inventory(nullptr);
    inventory.missingKinds = {{ITEM_TOMATO, 2}, {ITEM_LARGEDRINKCONT, 1}};
    // With nothing on hand, the container is expected even though two tomatoes are missing.
    EXPECT_EQ(inventory.PickMissingKind(), ITEM_LARGEDRINKCONT);
    std::set<int> picks;
    // Once a large drink container is already on hand, 50 picks are expected to produce both
    // kinds, so the container no longer comes first.
    for (int i = 0; i < 50; ++i) {
        AvailableItems another(nullptr);
        Add(another, ITEM_LARGEDRINKCONT);
        another.missingKinds = {{ITEM_TOMATO, 2}, {ITEM_LARGEDRINKCONT, 1}};
        picks.insert(another.PickMissingKind());
    }
    EXPECT_EQ(picks, (std::set<int>{ITEM_TOMATO, ITEM_LARGEDRINKCONT}));
    AvailableItems empty(nullptr);
    // An inventory with no missing kinds yields ITEM_NONE.
    EXPECT_EQ(empty.PickMissingKind(), ITEM_NONE);
}

TEST_F(AvailableItemsTest, WhatTheHeldBurgerLacksComesFirst) {
    AvailableItems inventory(nullptr);
    SandwichItem* held = Burger({ITEM_BOTTOMBUN, ITEM_BEEFPATTY});
    // The burger is both the hand item and an inventory entry.
    inventory.handItem = held;
    inventory.AddItem(held);
    Add(inventory, ITEM_TOMATO);
    Item other(ITEM_LARGECOLA);
    // This unrelated check fails first. The held burger must still be matched by the burger check
    // that follows.
    EXPECT_FALSE(inventory.CheckOrderItem(other));
    auto wanted = MakeSandwichFromOrder("bc");
    EXPECT_FALSE(inventory.CheckOrderItem(*wanted));
    // Using the held burger routes what it lacks into handMissing: cheese and a top bun, the same
    // kinds the plate-burger test found missing. PickMissingKind then draws from those kinds.
    EXPECT_TRUE(inventory.handItemUsed);
    EXPECT_EQ(inventory.handMissing, (std::map<int, int>{{ITEM_CHEESE, 1}, {ITEM_TOPBUN, 1}}));
    int pick = inventory.PickMissingKind();
    EXPECT_TRUE(pick == ITEM_CHEESE || pick == ITEM_TOPBUN) << pick;
    // A plain item of a kind the hand lacks sends that kind back among the others.
    AvailableItems plain(nullptr);
    plain.handMissing = {{ITEM_CHEESE, 1}};
    Add(plain, ITEM_CHEESE);
    // The call itself moves the entry. Afterwards handMissing is empty and missingKinds holds the
    // cheese count of 1.
    EXPECT_EQ(plain.PickMissingKind(), ITEM_CHEESE);
    EXPECT_TRUE(plain.handMissing.empty());
    EXPECT_EQ(plain.missingKinds[ITEM_CHEESE], 1);
}

// With simpleOnly set, only the plain cheese is expected to be listed. The cola, the sprinkles
// carrying a flair, the burger and the tomato added with either extra AddItem argument all stay
// out of the lists checked.
TEST_F(AvailableItemsTest, SimpleOnlyTakesPlainSingleItems) {
    AvailableItems inventory(nullptr);
    inventory.simpleOnly = true;
    Add(inventory, ITEM_CHEESE);
    Add(inventory, ITEM_LARGECOLA);
    Add(inventory, ITEM_SPRINKLES, FLAIR_CHERRY);
    inventory.AddItem(Burger({ITEM_BOTTOMBUN}));
    Item* extra = Keep(new Item(ITEM_TOMATO));
    inventory.AddItem(extra, ITEM_NONE, FLAIR_KETCHUP);
    inventory.AddItem(extra, ITEM_LARGECOLA);
    EXPECT_EQ(inventory.itemsByKind[ITEM_CHEESE].size(), 1u);
    EXPECT_TRUE(inventory.itemsByKind[ITEM_LARGECOLA].empty());
    EXPECT_TRUE(inventory.itemsByKind[ITEM_SPRINKLES].empty());
    EXPECT_TRUE(inventory.itemsByKind[ITEM_TOMATO].empty());
    EXPECT_TRUE(inventory.sandwichList.empty());
}

// Among items of one kind, entries with flairs come before plain ones: {FLAIR_CHERRY, 0, 0},
// whatever the order of adding. Composites are ordered by flair first and then by size. The sauced
// three-part burger leads, the plain three-part burger comes next and the one-part burger is last.
TEST_F(AvailableItemsTest, ListsStayOrderedByFlairsAndComposites) {
    AvailableItems inventory(nullptr);
    Add(inventory, ITEM_SPRINKLES);
    Add(inventory, ITEM_SPRINKLES, FLAIR_CHERRY);
    Add(inventory, ITEM_SPRINKLES);
    std::vector<int> flairs;
    for (const auto& entry : inventory.itemsByKind[ITEM_SPRINKLES])
        flairs.push_back(entry.flairs);
    EXPECT_EQ(flairs, (std::vector<int>{FLAIR_CHERRY, 0, 0}));
    SandwichItem* small = Burger({ITEM_BOTTOMBUN});
    SandwichItem* large = Burger({ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_TOPBUN});
    SandwichItem* sauced = Burger({ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_TOPBUN});
    inventory.AddItem(small);
    inventory.AddItem(large);
    inventory.AddItem(sauced, ITEM_NONE, FLAIR_KETCHUP);
    EXPECT_EQ(inventory.sandwichList, (std::list<ComplexItem*>{sauced, large, small}));
}

} // namespace
