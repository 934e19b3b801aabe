/*
 * Builds the table of menu choices that unlock level by level and turns a profile's stored choices
 * into what the menu offers. BuildTable fills Entries, indexed by id with a blank entry 0, and the
 * per-category lists in Categories; the other methods index these, so it runs first. ApplyChoices
 * replays a profile's choices into unlocked item types, flairs, codes and recipe sets.
 * GetCandidates builds on that to offer up to three choices for a level: fixed upgrades and
 * power-ups on special levels, otherwise the next entry of each category ranked by weight.
 * ApplyModeChoices and UnlockAll write a temporary choice list into the profile and apply it.
 */
#include "game/data/ItemChooser.h"

#include "game/model/GameIds.h"

#include "base/SystemServices.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameStrings.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Mervale {

// The shared chooser; its tables stay empty until BuildTable runs.
ItemChooser gItemChooser;

namespace {

// Entry ids of the counter upgrades and power-ups, in the order the special offers take them.
constexpr int kUpgradeEntries[] = {55, 56, 57, 58, 59, 60, 61};
// 58 by BuildTable's count: entry 0, 23 recipes, 5 toppings, 7 snack trays and 19 fixed entries
// put the first upgrade at 55, and the cookie power-up is the fourth.
constexpr int kCookieEntry = 58;

// An empty recipe counts as not ending in 's'.
bool EndsWithS(const std::string& recipe) {
    return !recipe.empty() && recipe.back() == 's';
}

// stable_sort keeps equal weights in the order they were added, so ties fall to category order.
void SortByWeight(std::vector<ItemChoice>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const ItemChoice& a, const ItemChoice& b) { return a.weight < b.weight; });
}

// Per-category counts added by each step of the challenge and relax menus, and the codes each step adds.
struct ModeStep {
    int counts[ItemChooser::kCategoryCount];
    int codes[3];
};

// Steps add up: mode level n uses the first n rows. Categories 0 and 1 are zero in every row, so
// upgrades and power-ups come in only through the codes. A code of 0 is an unused slot.
const ModeStep kModeSteps[] = {
    {{0, 0, 2, 0, 0, 2, 2, 2, 0, 0, 0}, {CODE_WORKPLATE, CODE_TIPMETER, CODE_MONEY}},
    {{0, 0, 4, 0, 0, 0, 1, 1, 2, 0, 0}, {CODE_SAMPLETRAY, CODE_COOKIE, 0}},
    {{0, 0, 2, 2, 2, 1, 0, 0, 0, 1, 0}, {CODE_SPEED, CODE_ALLHAPPY, 0}},
    {{0, 0, 2, 2, 4, 1, 1, 0, 0, 0, 0}, {0, 0, 0}},
    {{0, 0, 8, 1, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
    {{0, 0, 5, 0, 0, 0, 0, 0, 1, 1, 0}, {0, 0, 0}},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {0, 0, 0}},
};

// An entry with its name and description (the game string after the name) and the first level that offers it.
ItemChoice NewEntry(int nameString, int unlockLevel) {
    // Each entry takes two consecutive game strings, so the builders step string ids by 2.
    ItemChoice entry;
    entry.name = GetGameString(nameString);
    entry.description = GetGameString(nameString + 1);
    entry.unlockLevel = unlockLevel;
    return entry;
}

// What an entry past the recipes unlocks: the field of the entry its value goes into.
constexpr int ItemChoice::*kUnlocksItem = &ItemChoice::itemType;
constexpr int ItemChoice::*kUnlocksFlair = &ItemChoice::value;
constexpr int ItemChoice::*kUnlocksCode = &ItemChoice::code;

// The entries after the burger recipes, toppings and snack trays, in table order: drinks, sides, sundaes,
// sundae flairs, shakes, condiments, then the counter upgrades and power-ups.
struct FixedEntry {
    int category;
    int nameString;
    int unlockLevel;
    int ItemChoice::*field;
    int value;
};

// Added after the recipe, topping and snack entries, so their ids run on from 36 in this order,
// whatever their category.
const FixedEntry kFixedEntries[] = {
    {5, STR_CHOICE_COLA, 1, kUnlocksItem, ITEM_LARGECOLA},
    {5, STR_CHOICE_ORANGE_SODA, 1, kUnlocksItem, ITEM_LARGEORANGESODA},
    {5, STR_CHOICE_LEMON_LIME_SODA, 1, kUnlocksItem, ITEM_LARGELEMONLIMESODA},
    {5, STR_CHOICE_SMALL_SODAS, 30, kUnlocksCode, CODE_SMALLSODAS},
    {6, STR_CHOICE_FRIES, 1, kUnlocksItem, ITEM_LARGEFRIES},
    {6, STR_CHOICE_ONION_RINGS, 1, kUnlocksItem, ITEM_LARGEONIONRINGS},
    {6, STR_CHOICE_CURLY_FRIES, 1, kUnlocksItem, ITEM_LARGECURLYFRIES},
    {6, STR_CHOICE_SMALL_SIDES, 30, kUnlocksCode, CODE_SMALLSIDES},
    {7, STR_CHOICE_VANILLA_SUNDAE, 5, kUnlocksItem, ITEM_LARGEVANILLASUNDAE},
    {7, STR_CHOICE_CHOCOLATE_SUNDAE, 5, kUnlocksItem, ITEM_LARGECHOCOLATESUNDAE},
    {7, STR_CHOICE_STRAWBERRY_SUNDAE, 5, kUnlocksItem, ITEM_LARGESTRAWBERRYSUNDAE},
    {8, STR_CHOICE_CHERRY_ON_TOP, 10, kUnlocksFlair, FLAIR_CHERRY},
    {8, STR_CHOICE_HOT_FUDGE, 10, kUnlocksFlair, FLAIR_HOTFUDGE},
    {8, STR_CHOICE_SPRINKLES, 10, kUnlocksFlair, FLAIR_SPRINKLES},
    {9, STR_CHOICE_MILKSHAKES, 10, kUnlocksCode, CODE_SHAKES},
    {9, STR_CHOICE_COLA_FLOAT, 30, kUnlocksItem, ITEM_LARGEVANILLACOLAFLOAT},
    {10, STR_CHOICE_KETCHUP, 40, kUnlocksFlair, FLAIR_KETCHUP},
    {10, STR_CHOICE_MUSTARD, 40, kUnlocksFlair, FLAIR_MUSTARD},
    {10, STR_CHOICE_MAYONNAISE, 40, kUnlocksFlair, FLAIR_MAYO},
    {0, STR_CHOICE_WORK_PLATE, 4, kUnlocksCode, CODE_WORKPLATE},
    {0, STR_CHOICE_TIP_METER, 4, kUnlocksCode, CODE_TIPMETER},
    {0, STR_CHOICE_SAMPLE_TRAY, 4, kUnlocksCode, CODE_SAMPLETRAY},
    {1, STR_CHOICE_COOKIE_POWER_UP, 6, kUnlocksCode, CODE_COOKIE},
    {1, STR_CHOICE_SPEED_POWER_UP, 6, kUnlocksCode, CODE_SPEED},
    {1, STR_CHOICE_HAPPY_POWER_UP, 6, kUnlocksCode, CODE_ALLHAPPY},
    {1, STR_CHOICE_MONEY_POWER_UP, 6, kUnlocksCode, CODE_MONEY},
};

} // namespace

ItemChooser::ItemChooser() = default;

// The id is the entry's index in Entries, and CurrentCategory must be set before the call. The
// copy in Categories carries the same id and category.
void ItemChooser::AddEntry(ItemChoice entry) {
    entry.id = static_cast<int>(Entries.size());
    entry.category = CurrentCategory;
    Entries.push_back(entry);
    Categories[CurrentCategory].push_back(entry);
}

void ItemChooser::AddEntry(int nameString, int unlockLevel, const char* recipe) {
    ItemChoice entry = NewEntry(nameString, unlockLevel);
    entry.recipe = recipe;
    AddEntry(entry);
}

void ItemChooser::AddEntry(int nameString, int unlockLevel, int ItemChoice::*field, int value) {
    ItemChoice entry = NewEntry(nameString, unlockLevel);
    // field picks which member takes value, so one builder serves items, flairs and codes.
    entry.*field = value;
    AddEntry(entry);
}

// Both tables are cleared, so a rebuild gives the same ids instead of appending.
void ItemChooser::BuildTable() {
    Entries.clear();
    for (auto& category : Categories)
        category.clear();
    // Id 0 is a blank placeholder in no category; ChooseRandomly stores it when a level has no
    // candidate.
    Entries.push_back(ItemChoice());

    CurrentCategory = 2;
    const char* const recipes[] = {"k",      "kl",     "bcbc",    "bl",       "bcl",     "bca",      "kal",      "bcal",
                                   "bcbcl",  "klt",    "blt",     "bclt",     "alt",     "bcabca",   "bcalt",    "kalt",
                                   "bcbclt", "bcbcbc", "bcabcal", "bcabcalt", "bcbcbcl", "bcbcbclt", "bcabcabca"};
    const int recipeUnlocks[] = {3, 15, 25, 35, 45};
    // Example: recipe i = 12 takes recipeUnlocks[2], level 25; recipes 20 to 22 unlock at 45.
    for (int i = 0; i < 23; ++i)
        AddEntry(STR_CHOICE_RECIPES + 2 * i, recipeUnlocks[i / 5], recipes[i]);

    CurrentCategory = 3;
    const int toppings[] = {ITEM_LETTUCE, ITEM_TOMATO, ITEM_ONION, ITEM_OLIVE, ITEM_CROUTON};
    for (int i = 0; i < 5; ++i)
        AddEntry(STR_CHOICE_TOPPINGS + 2 * i, 25, kUnlocksItem, toppings[i]);

    CurrentCategory = 4;
    const char* const snacks[] = {"n", "nn", "nee", "nt", "eecc", "nts", "ects"};
    for (int i = 0; i < 7; ++i)
        AddEntry(STR_CHOICE_SNACK_TRAYS + 2 * i, 35, snacks[i]);

    for (const FixedEntry& fixed : kFixedEntries) {
        CurrentCategory = fixed.category;
        AddEntry(fixed.nameString, fixed.unlockLevel, fixed.field, fixed.value);
    }
}

// Rebuilds every derived set from the first count stored choices, one per level; GetCandidates
// passes level - 1, so only earlier levels' picks count. The three base sandwich recipes are
// present whatever was chosen.
void ItemChooser::ApplyChoices(const MervaleProfile& profile, int count) {
    UnlockedItemTypes.clear();
    UnlockedFlairs.clear();
    ChosenIds.clear();
    SandwichRecipes.clear();
    SnackRecipes.clear();
    AppliedCodes.clear();
    SaladLetters.clear();
    AllCSnackAdded = false;
    SundaeUnlocked = false;
    AllTSnackAdded = false;
    SandwichRecipes.insert("b");
    SandwichRecipes.insert("bc");
    SandwichRecipes.insert("cl");

    const std::vector<char>& list = profile.CurrentItemChoices();
    int limit = std::min<int>(count, static_cast<int>(list.size()));
    std::vector<int> codes;
    for (int i = 0; i < limit; ++i) {
        // A stored byte is a signed id; anything outside the table (a byte of 128 or more included) is no
        // choice at all.
        int id = static_cast<signed char>(list[i]);
        if (id < 0 || id >= static_cast<int>(Entries.size()))
            continue;
        ChosenIds.insert(id);
        const ItemChoice& entry = Entries[id];
        // Each entry is read as one kind only, tested in this order: item type, flair value, code,
        // recipe.
        if (entry.itemType != ITEM_NONE) {
            UnlockedItemTypes.insert(entry.itemType);
            switch (entry.itemType) {
            case ITEM_LETTUCE:
                SaladLetters += 'l';
                break;
            case ITEM_TOMATO:
                SaladLetters += 't';
                break;
            case ITEM_ONION:
                SaladLetters += 'o';
                break;
            case ITEM_OLIVE:
                SaladLetters += 'v';
                break;
            case ITEM_CROUTON:
                SaladLetters += 'c';
                break;
            default:
                break;
            }
            if (entry.itemType >= ITEM_SMALLVANILLASUNDAE && entry.itemType <= ITEM_LARGESTRAWBERRYSUNDAE)
                SundaeUnlocked = true;
        } else if (entry.value != 0) {
            UnlockedFlairs.insert(entry.value);
        } else if (entry.code != 0) {
            // Codes wait until every choice is read, so AddVariants sees all unlocked large items,
            // whichever level unlocked them.
            codes.push_back(entry.code);
        } else if (!entry.recipe.empty()) {
            if (entry.category == 4) {
                // Each of "tttt" and "cccc" is added once, at the first snack recipe holding that
                // letter.
                if (!AllTSnackAdded && entry.recipe.find('t') != std::string::npos) {
                    AllTSnackAdded = true;
                    SnackRecipes.insert("tttt");
                }
                if (!AllCSnackAdded && entry.recipe.find('c') != std::string::npos) {
                    AllCSnackAdded = true;
                    SnackRecipes.insert("cccc");
                }
                SnackRecipes.insert(entry.recipe);
            } else if (entry.category == 2) {
                SandwichRecipes.insert(entry.recipe);
            }
        }
    }
    for (int code : codes)
        AddVariants(code);
}

// addSmall checks firstLarge, firstLarge + 2 and firstLarge + 4 and adds the id one below each
// that is unlocked. addShakes adds the id six below each unlocked large sundae. Example: with
// ITEM_LARGEFRIES unlocked, CODE_SMALLSIDES adds ITEM_LARGEFRIES - 1.
void ItemChooser::AddVariants(int code) {
    AppliedCodes.insert(code);
    auto addSmall = [this](int firstLarge) {
        for (int large = firstLarge; large <= firstLarge + 4; large += 2) {
            if (UnlockedItemTypes.count(large))
                UnlockedItemTypes.insert(large - 1);
        }
    };
    auto addShakes = [this]() {
        // A large sundae flavour on the menu brings the large shake of that flavour.
        for (int sundae = ITEM_LARGEVANILLASUNDAE; sundae <= ITEM_LARGESTRAWBERRYSUNDAE; sundae += 2) {
            if (UnlockedItemTypes.count(sundae))
                UnlockedItemTypes.insert(sundae - 6);
        }
    };
    if (code == CODE_SMALLSODAS)
        addSmall(ITEM_LARGECOLA);
    else if (code == CODE_SMALLSIDES)
        addSmall(ITEM_LARGEFRIES);
    else if (code == CODE_SHAKES)
        addShakes();
}

// Ids 0 to 61 cover every entry BuildTable makes, and a count of 100000 exceeds any list, so all
// are replayed.
void ItemChooser::UnlockAll(MervaleProfile& profile) {
    profile.tempItemChoices.clear();
    for (int id = 0; id < 62; ++id)
        profile.tempItemChoices.push_back(static_cast<char>(id));
    profile.useTempItemChoices = true;
    ApplyChoices(profile, 100000);
}

// Example: n = 2 sums the first two steps to 6 recipes of category 2, 2 of category 5, 3 each of
// categories 6 and 7 and 2 of category 8. Its codes are the work plate, tip meter, money, sample
// tray and cookie. Any n above 7 acts as 7.
void ItemChooser::ApplyModeChoices(MervaleProfile& profile, int, int n) {
    int counts[kCategoryCount] = {};
    std::vector<int> codes;
    int steps = std::min<int>(n, static_cast<int>(std::size(kModeSteps)));
    for (int step = 0; step < steps; ++step) {
        for (int category = 0; category < kCategoryCount; ++category)
            counts[category] += kModeSteps[step].counts[category];
        for (int code : kModeSteps[step].codes) {
            if (code != 0)
                codes.push_back(code);
        }
    }
    std::vector<char>& list = profile.tempItemChoices;
    list.clear();
    for (int category = 0; category < kCategoryCount; ++category) {
        // Takes the first entries of each category in table order; a count past the category's
        // size stops at its end.
        int taken = std::min<int>(counts[category], static_cast<int>(Categories[category].size()));
        for (int i = 0; i < taken; ++i)
            list.push_back(static_cast<char>(Categories[category][i].id));
    }
    // A code maps to the first entry that holds it.
    for (int code : codes) {
        for (const ItemChoice& entry : Entries) {
            if (entry.code == code) {
                list.push_back(static_cast<char>(entry.id));
                break;
            }
        }
    }
    profile.useTempItemChoices = true;
    ApplyChoices(profile, 100000);
}

// Levels 1 and below get no candidates. When GetSpecialCandidates returns true, its list is the
// whole offer.
void ItemChooser::GetCandidates(const MervaleProfile& profile, std::vector<ItemChoice>& list, int level) {
    list.clear();
    ApplyChoices(profile, level - 1);
    if (level <= 1)
        return;
    if (GetSpecialCandidates(list, level))
        return;
    int groupL = 0;
    int groupK = 0;
    int groupS = 0;
    int groupD = 0;
    // Each category offers at most its first entry not yet chosen: the inner loop breaks after
    // that entry whether or not it qualified. An entry above level also ends the scan, since each
    // category's entries are in rising unlock order. The starting weight is the category number.
    for (int category = 2; category <= 10; ++category) {
        for (const ItemChoice& entry : Categories[category]) {
            if (entry.unlockLevel > level)
                break;
            if (ChosenIds.count(entry.id))
                continue;
            if (MenuAllows(entry)) {
                ItemChoice candidate = entry;
                candidate.weight = category;
                list.push_back(candidate);
                // Categories 2 to 4 count in groupL, 5 in groupD, 6 in groupS and 7 to 10 in
                // groupK.
                if (category <= 4)
                    ++groupL;
                else if (category >= 7)
                    ++groupK;
                else if (category == 6)
                    ++groupS;
                else
                    ++groupD;
            }
            break;
        }
    }
    // With fewer than three candidates, levels 3 and up are topped up by FillCandidates; level 2
    // keeps what it has.
    if (list.size() < 3) {
        if (level >= 3)
            FillCandidates(list, 3);
        return;
    }
    bool allGroups = groupL > 0 && groupK > 0 && groupS > 0 && groupD > 0;
    // Odd levels give level % 4, which is 1 or 3; even levels give 0. Example: level 7 gives c =
    // 3, so when all four groups are present the category 6 candidate is pushed back.
    int c = (level % 2 != 0) ? level % 4 : 0;
    for (ItemChoice& candidate : list) {
        int category = candidate.category;
        bool inL = category >= 2 && category <= 4;
        bool inK = category >= 7 && category <= 9;
        // Within a group of two or more, only categories where level + category divides by the
        // group size stay ahead. Example: level 10 with groupK 2: category 8 gives 18 and keeps
        // its weight, while category 7 gives 17 and gains 1000.
        if (inK && groupK >= 2 && (int64_t(level) + category) % groupK != 0)
            candidate.weight += 1000;
        if (inL && groupL >= 2 && (int64_t(level) + category) % groupL != 0)
            candidate.weight += 1000;
        if (allGroups && ((inL && c == 0) || (category == 5 && c == 2) || (category == 6 && c == 3) || (inK && c == 1)))
            candidate.weight += 1000;
    }
    SortByWeight(list);
    // Keeps the three lowest weights; the list holds at least three here.
    list.resize(3);
}

// Categories 8 and 9 need a sundae unlocked. Category 10 entries other than ketchup need the
// ketchup flair. Category 4 recipes ending in 's' need CODE_SMALLSIDES applied.
bool ItemChooser::MenuAllows(const ItemChoice& entry) const {
    const int category = entry.category;
    if ((category == 8 || category == 9) && !SundaeUnlocked)
        return false;
    if (category == 10 && entry.value != FLAIR_KETCHUP && !UnlockedFlairs.count(FLAIR_KETCHUP))
        return false;
    return !(category == 4 && EndsWithS(entry.recipe) && !AppliedCodes.count(CODE_SMALLSIDES));
}

// Special levels are 4, 6, 9, 12, 16, 20 and every multiple of 5 above 20, such as 25 and 30.
bool ItemChooser::GetSpecialCandidates(std::vector<ItemChoice>& list, int level) {
    bool special = level == 4 || level == 6 || level == 9 || level == 12 || level == 16 || level == 20 ||
                   (level > 20 && level % 5 == 0);
    if (!special)
        return false;
    auto has = [this](int code) { return AppliedCodes.count(code) != 0; };
    // With no counter upgrade applied, the offer is exactly entries 55 to 57.
    if (!has(CODE_TIPMETER) && !has(CODE_SAMPLETRAY) && !has(CODE_WORKPLATE)) {
        for (int id : {55, 56, 57})
            list.push_back(Entries[id]);
        return true;
    }
    if (!has(CODE_SPEED) && !has(CODE_ALLHAPPY) && !has(CODE_MONEY) && !has(CODE_COOKIE)) {
        // The cookie is offered only once the sample tray is applied; the list is then filled to
        // three from entries 59 to 61.
        if (has(CODE_SAMPLETRAY))
            list.push_back(Entries[kCookieEntry]);
        for (int id : {59, 60, 61}) {
            if (list.size() < 3)
                list.push_back(Entries[id]);
        }
        return true;
    }
    // Otherwise up to three unapplied entries are taken in table order, skipping the cookie
    // without the sample tray. With fewer than two, false is returned, but a single find stays in
    // the list with weight 0, ahead of the regular picks the caller adds.
    int appended = 0;
    for (int id : kUpgradeEntries) {
        if (appended >= 3)
            break;
        const ItemChoice& entry = Entries[id];
        if (has(entry.code))
            continue;
        if (id == kCookieEntry && !has(CODE_SAMPLETRAY))
            continue;
        ItemChoice candidate = entry;
        candidate.weight = 0;
        list.push_back(candidate);
        ++appended;
    }
    return appended >= 2;
}

// Rows already in list get weights 0, 1, 2 and join ChosenIds, so they sort first and are not
// offered twice. Then each category adds up to two entries in table order, stopping at the first
// one refused. Unlock level is not checked here; it only sets the weight.
void ItemChooser::FillCandidates(std::vector<ItemChoice>& list, int n) {
    bool hasLargeFries = false;
    bool hasLettuce = false;
    for (size_t i = 0; i < list.size(); ++i) {
        hasLargeFries = hasLargeFries || list[i].itemType == ITEM_LARGEFRIES;
        hasLettuce = hasLettuce || list[i].itemType == ITEM_LETTUCE;
        ChosenIds.insert(list[i].id);
        list[i].weight = static_cast<int>(i);
    }
    auto allUnlocked = [this](int a, int b, int c) {
        return UnlockedItemTypes.count(a) && UnlockedItemTypes.count(b) && UnlockedItemTypes.count(c);
    };
    for (int category = 0; category < kCategoryCount; ++category) {
        int taken = 0;
        for (const ItemChoice& entry : Categories[category]) {
            if (taken >= 2)
                break;
            if (ChosenIds.count(entry.id))
                continue;
            bool allowed = MenuAllows(entry);
            // Once lettuce is in the list, category 3 offers lettuce only; onion rings are held
            // back while large fries are in.
            if (category == 3 && hasLettuce && entry.itemType != ITEM_LETTUCE)
                allowed = false;
            if (entry.itemType == ITEM_LARGEONIONRINGS && hasLargeFries)
                allowed = false;
            // Small sodas and small sides come only once all three large kinds of that line are
            // unlocked.
            if (entry.code == CODE_SMALLSODAS &&
                !allUnlocked(ITEM_LARGECOLA, ITEM_LARGEORANGESODA, ITEM_LARGELEMONLIMESODA))
                allowed = false;
            if (entry.code == CODE_SMALLSIDES &&
                !allUnlocked(ITEM_LARGEFRIES, ITEM_LARGEONIONRINGS, ITEM_LARGECURLYFRIES))
                allowed = false;
            if (!allowed)
                break;
            ItemChoice candidate = entry;
            // Example: fries (unlock 1, category 6, first taken) weigh 1000 + 0 + 6 + 100 = 1106.
            candidate.weight = entry.unlockLevel * 1000 + taken * 100 + category + 100;
            list.push_back(candidate);
            hasLargeFries = hasLargeFries || entry.itemType == ITEM_LARGEFRIES;
            hasLettuce = hasLettuce || entry.itemType == ITEM_LETTUCE;
            ++taken;
        }
    }
    SortByWeight(list);
    if (static_cast<int>(list.size()) > n)
        list.resize(static_cast<size_t>(n));
}

// Walks levels 1 to last + 1 in order and stores one pick per level index. GetCandidates replays
// the profile's choices for earlier levels first, so each pick depends on those. An empty
// candidate list stores id 0.
void ItemChooser::ChooseRandomly(MervaleProfile& profile, int last) {
    std::vector<ItemChoice> candidates;
    for (int i = 0; i <= last; ++i) {
        GetCandidates(profile, candidates, i + 1);
        int id = 0;
        if (!candidates.empty())
            id = candidates[static_cast<size_t>(Lumo::RandomNext()) % candidates.size()].id;
        profile.SetItemChoice(id, i);
    }
}

// Out-of-range ids give null instead of indexing past Entries.
const ItemChoice* ItemChooser::GetEntry(int id) const {
    if (id < 0 || id >= static_cast<int>(Entries.size()))
        return nullptr;
    return &Entries[id];
}

} // namespace Mervale
