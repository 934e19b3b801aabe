// The menu-item offers: the table, the menu a list of choices unlocks, the offers per level and the fixed
// menus of the challenge and relax levels.
#include "game/data/ItemChooser.h"
#include "game/data/MervaleProfile.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace Mervale;

namespace {

class ItemChooserTest : public ::testing::Test {
protected:
    void SetUp() override { chooser.BuildTable(); }

    std::vector<int> Offers(int level) {
        std::vector<ItemChoice> list;
        chooser.GetCandidates(profile, list, level);
        std::vector<int> ids;
        for (const ItemChoice& choice : list)
            ids.push_back(choice.id);
        return ids;
    }
    // The saved choices, one per level index from 0.
    void Choose(const std::vector<int>& ids) {
        for (size_t i = 0; i < ids.size(); ++i)
            profile.SetItemChoice(ids[i], static_cast<int>(i));
    }

    ItemChooser chooser;
    MervaleProfile profile;
};

TEST_F(ItemChooserTest, TheTableHoldsSixtyTwoEntriesByCategory) {
    ASSERT_EQ(chooser.GetEntryCount(), 62);
    const int sizes[ItemChooser::kCategoryCount] = {3, 4, 23, 5, 7, 4, 4, 3, 3, 2, 3};
    for (int category = 0; category < ItemChooser::kCategoryCount; ++category)
        EXPECT_EQ(chooser.Categories[category].size(), static_cast<size_t>(sizes[category])) << category;
    EXPECT_EQ(chooser.GetEntry(3)->recipe, "bcbc");
    EXPECT_EQ(chooser.GetEntry(3)->unlockLevel, 3);
    EXPECT_EQ(chooser.GetEntry(23)->recipe, "bcabcabca");
    EXPECT_EQ(chooser.GetEntry(23)->unlockLevel, 45);
    EXPECT_EQ(chooser.GetEntry(28)->itemType, ITEM_CROUTON);
    EXPECT_EQ(chooser.GetEntry(47)->value, FLAIR_CHERRY);
    EXPECT_EQ(chooser.GetEntry(51)->itemType, ITEM_LARGEVANILLACOLAFLOAT);
    EXPECT_EQ(chooser.GetEntry(57)->code, CODE_SAMPLETRAY);
    EXPECT_EQ(chooser.GetEntry(61)->code, CODE_MONEY);
    EXPECT_EQ(chooser.GetEntry(61)->category, 1);
    EXPECT_EQ(chooser.GetEntry(0)->itemType, ITEM_NONE);
    EXPECT_EQ(chooser.GetEntry(62), nullptr);
    EXPECT_EQ(chooser.GetEntry(-1), nullptr);
}

TEST_F(ItemChooserTest, AFreshPlayerIsOfferedTheFirstDrinksThenTheUpgrades) {
    EXPECT_EQ(Offers(1), std::vector<int>{});
    EXPECT_EQ(Offers(2), (std::vector<int>{36, 40}));
    EXPECT_EQ(Offers(3), (std::vector<int>{1, 36, 40}));
    EXPECT_EQ(Offers(4), (std::vector<int>{55, 56, 57}));
    EXPECT_EQ(Offers(5), (std::vector<int>{1, 36, 40}));
}

TEST_F(ItemChooserTest, SpecialOffersFollowTheUpgradesChosen) {
    // An upgrade but no power-up at level 6: the cookie only with the sample tray.
    Choose({0, 36, 1, 56});
    EXPECT_EQ(Offers(6), (std::vector<int>{59, 60, 61}));
    Choose({0, 36, 1, 57});
    EXPECT_EQ(Offers(6), (std::vector<int>{58, 59, 60}));
    // With an upgrade and a power-up: whatever is missing, when at least two are.
    Choose({0, 36, 1, 55, 44, 59, 2, 40});
    EXPECT_EQ(Offers(9), (std::vector<int>{56, 57, 60}));
}

TEST_F(ItemChooserTest, WeightsSpreadTheOffersOverTheGroups) {
    // Level 11: burger 3, soda 37, side 41, sundae 45, hot fudge 48 and shakes 50 are candidates; two of
    // the sundae group and the side are pushed back.
    Choose({0, 36, 1, 55, 44, 59, 2, 40, 57, 47});
    EXPECT_EQ(Offers(11), (std::vector<int>{3, 37, 45}));
    // Level 5: one of each group; an odd level with 5 mod 4 = 1 pushes back the sundae.
    Choose({0, 36, 1, 55});
    EXPECT_EQ(Offers(5), (std::vector<int>{2, 37, 40}));
    // The weights hold up to the last level number an int can carry (a damaged file may name any).
    Choose({0, 36, 1, 55, 44, 59, 2, 40, 57, 47});
    EXPECT_EQ(Offers(INT_MAX).size(), 3u);
}

TEST_F(ItemChooserTest, AFreshPlayerAtTheHighestLevelNumbersIsOfferedThree) {
    // Every entry is unlocked and nothing chosen: the weights take the level number past the int range.
    for (int level : {INT_MAX, INT_MAX - 1, INT_MAX - 2}) {
        SCOPED_TRACE(level);
        const std::vector<int> offers = Offers(level);
        EXPECT_EQ(offers.size(), 3u);
        EXPECT_EQ(std::set<int>(offers.begin(), offers.end()).size(), offers.size());
    }
}

TEST_F(ItemChooserTest, ShortListsAreToppedUpWithoutLookingAtUnlockLevels) {
    Choose({36, 37, 38, 40, 41, 42});
    EXPECT_EQ(Offers(7), (std::vector<int>{1, 44, 2}));
}

TEST_F(ItemChooserTest, OffersWaitForTheMenuTheyBuildOn) {
    auto concat = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The first twenty burgers, every topping, the snack trays without fries, every soda and the large sides.
    std::vector<int> menu;
    for (int id = 1; id <= 20; ++id)
        menu.push_back(id);
    menu = concat(menu, {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 36, 37, 38, 39, 40, 41, 42});
    const std::vector<int> early = {1, 2, 3, 4, 5, 36, 37, 38, 40, 41, 42};
    struct Case {
        const char* what;
        std::vector<int> choices;
        int level;
        std::vector<int> offers;
    };
    const Case cases[] = {
        {"sundae flairs and shakes wait for a sundae", concat(early, {55}), 13, {44, 56, 57}},
        {"a sundae brings them", concat(early, {44}), 13, {47, 45, 50}},
        {"snack trays with fries wait for the small sides", menu, 38, {43, 44, 55}},
        {"the small sides bring them", concat(menu, {43}), 39, {34, 44, 55}},
    };
    for (const Case& c : cases) {
        profile.itemChoices.clear();
        Choose(c.choices);
        EXPECT_EQ(Offers(c.level), c.offers) << c.what;
    }
}

TEST_F(ItemChooserTest, ChoicesUnlockTheMenu) {
    Choose({36, 29, 32, 44, 47, 24, 11, 4, 39, 50, 52, 43, 55});
    chooser.ApplyChoices(profile, 13);
    EXPECT_EQ(chooser.SandwichRecipes, (std::set<std::string>{"b", "bc", "cl", "blt", "bl"}));
    // "nt" brings "tttt" once; no recipe with "c" was chosen.
    EXPECT_EQ(chooser.SnackRecipes, (std::set<std::string>{"n", "nt", "tttt"}));
    EXPECT_EQ(chooser.SaladLetters, "l");
    EXPECT_TRUE(chooser.SundaeUnlocked);
    EXPECT_TRUE(chooser.IsFlairUnlocked(FLAIR_CHERRY));
    EXPECT_TRUE(chooser.IsFlairUnlocked(FLAIR_KETCHUP));
    EXPECT_FALSE(chooser.IsFlairUnlocked(FLAIR_MUSTARD));
    EXPECT_EQ(chooser.AppliedCodes, (std::set<int>{CODE_SMALLSODAS, CODE_SHAKES, CODE_SMALLSIDES, CODE_WORKPLATE}));
    // The small soda of the large one chosen, the shake of the sundae chosen; no side was chosen.
    EXPECT_EQ(chooser.UnlockedItemTypes, (std::set<int>{42, 41, 68, 62, 4}));
    // A count below the list's length takes only the first levels.
    chooser.ApplyChoices(profile, 2);
    EXPECT_EQ(chooser.SnackRecipes, (std::set<std::string>{"n"}));
    EXPECT_EQ(chooser.ChosenIds, (std::set<int>{36, 29}));
}

TEST_F(ItemChooserTest, SnackRecipesBringTheirFourOfAKindOnce) {
    Choose({31, 32, 33, 35});
    chooser.ApplyChoices(profile, 4);
    EXPECT_EQ(chooser.SnackRecipes, (std::set<std::string>{"nee", "nt", "eecc", "ects", "tttt", "cccc"}));
    EXPECT_TRUE(chooser.AllTSnackAdded);
    EXPECT_TRUE(chooser.AllCSnackAdded);
}

TEST_F(ItemChooserTest, SmallSizesComeOnlyForTheLargeOnesChosenWithinTheCount) {
    Choose({39, 38, 36, 37});
    chooser.ApplyChoices(profile, 3);
    EXPECT_EQ(chooser.UnlockedItemTypes, (std::set<int>{46, 45, 42, 41}));
}

TEST_F(ItemChooserTest, StoredBytesOutsideTheTableApplyNothing) {
    profile.itemChoices = {static_cast<char>(200), static_cast<char>(62), static_cast<char>(-1), 36};
    chooser.ApplyChoices(profile, 4);
    EXPECT_EQ(chooser.ChosenIds, (std::set<int>{36}));
    EXPECT_EQ(chooser.UnlockedItemTypes, (std::set<int>{42}));
    EXPECT_EQ(profile.GetItemChoice(0), -56);
}

TEST_F(ItemChooserTest, UnlockAllWorksOnTheTemporaryList) {
    Choose({0, 36});
    profile.SetNeedsSave(false);
    chooser.UnlockAll(profile);
    EXPECT_TRUE(profile.useTempItemChoices);
    EXPECT_EQ(chooser.ChosenIds.size(), 62u);
    EXPECT_EQ(chooser.SandwichRecipes.size(), 26u);
    // Later choices go to the temporary list: the saved list and the needs-save flag stay.
    profile.SetItemChoice(5, 3);
    EXPECT_FALSE(profile.GetNeedsSave());
    EXPECT_EQ(profile.itemChoices, (std::vector<char>{0, 36}));
    EXPECT_EQ(profile.GetItemChoice(3), 5);
}

TEST_F(ItemChooserTest, ModeMenusFollowTheSchedule) {
    chooser.ApplyModeChoices(profile, 1, 1);
    std::vector<char> expected = {1, 2, 36, 37, 40, 41, 44, 45, 55, 56, 61};
    EXPECT_EQ(profile.tempItemChoices, expected);
    EXPECT_TRUE(profile.useTempItemChoices);
    EXPECT_EQ(chooser.AppliedCodes, (std::set<int>{CODE_WORKPLATE, CODE_TIPMETER, CODE_MONEY}));
    chooser.ApplyModeChoices(profile, 2, 7);
    std::set<int> chosen = chooser.ChosenIds;
    // Every burger, topping, snack, soda, side, sundae, topping, shake and condiment, and every code.
    EXPECT_EQ(chosen.size(), 61u);
    EXPECT_EQ(chosen.count(0), 0u);
    chooser.ApplyModeChoices(profile, 2, 100);
    EXPECT_EQ(chooser.ChosenIds, chosen);
}

TEST_F(ItemChooserTest, RandomChoicesAreOffersOfTheirLevels) {
    chooser.ChooseRandomly(profile, 29);
    ASSERT_EQ(profile.itemChoices.size(), 30u);
    EXPECT_EQ(profile.GetItemChoice(0), 0);
    std::vector<ItemChoice> offers;
    for (int level = 2; level <= 30; ++level) {
        chooser.GetCandidates(profile, offers, level);
        bool found = false;
        for (const ItemChoice& offer : offers)
            found = found || offer.id == profile.GetItemChoice(level - 1);
        EXPECT_TRUE(found) << "level " << level;
    }
}

} // namespace
