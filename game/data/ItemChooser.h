// The menu-item offers between story levels: the table of the 62 offers, the menu a player's choices unlock
// (item types, recipes, salad letters, flairs and codes for counter upgrades, power-ups and small sizes), the
// offers for a level, and the fixed menus of the challenge and relax levels.
#pragma once

#include "base/UniString.h"
#include "game/model/ItemType.h"

#include <set>
#include <string>
#include <vector>

namespace Mervale {

class MervaleProfile;

// Codes of the special entries.
enum ChoiceCode : int {
    CODE_TIPMETER = 1,
    CODE_SAMPLETRAY = 2,
    CODE_WORKPLATE = 3,
    CODE_SPEED = 4,
    CODE_ALLHAPPY = 5,
    CODE_MONEY = 6,
    CODE_COOKIE = 7,
    CODE_SMALLSODAS = 8,
    CODE_SMALLSIDES = 9,
    CODE_SHAKES = 13,
};

// One offer. Exactly one of itemType, value, code and recipe is set (entry 0 is empty).
struct ItemChoice {
    int category = 0;
    Lumo::UniString description;
    int group = 5;
    // Flair of a topping or condiment entry.
    int value = 0;
    int id = 0;
    int itemType = ITEM_NONE;
    // The first level number (1-based) that can offer the entry.
    int unlockLevel = 0;
    Lumo::UniString name;
    // Sort key while offers are computed.
    int weight = 0;
    // Order letters of a burger or snack-tray recipe.
    std::string recipe;
    int code = 0;
};

class ItemChooser {
public:
    static constexpr int kCategoryCount = 11;

    ItemChooser();

    // Fills the table from the game strings; again after every (re)load of the string table.
    void BuildTable();
    // Rebuilds the menu from the first count level indices of the profile's list (temporary or saved).
    void ApplyChoices(const MervaleProfile& profile, int count);
    // Every entry, through the profile's temporary list.
    void UnlockAll(MervaleProfile& profile);
    // The fixed menu of a challenge or relax level whose number within its stage is n.
    void ApplyModeChoices(MervaleProfile& profile, int mode, int n);
    // The offers (0 to 3 copies of entries) for a 1-based level number.
    void GetCandidates(const MervaleProfile& profile, std::vector<ItemChoice>& list, int level);
    // A random offer (or none, 0) for every level index from 0 to last.
    void ChooseRandomly(MervaleProfile& profile, int last);
    // Null outside the table.
    const ItemChoice* GetEntry(int id) const;
    int GetEntryCount() const { return static_cast<int>(Entries.size()); }
    bool IsFlairUnlocked(int flair) const { return UnlockedFlairs.count(flair) != 0; }

    std::vector<ItemChoice> Categories[kCategoryCount];
    int CurrentCategory = 2;
    std::string SaladLetters;
    std::set<int> UnlockedFlairs;
    bool AllCSnackAdded = false;
    bool SundaeUnlocked = false;
    bool AllTSnackAdded = false;
    std::set<int> ChosenIds;
    std::set<int> UnlockedItemTypes;
    std::vector<ItemChoice> Entries;
    std::set<std::string> SandwichRecipes;
    std::set<std::string> SnackRecipes;
    std::set<int> AppliedCodes;

private:
    void AddEntry(ItemChoice entry);
    // An entry of the current category whose name is game string nameString and whose description follows it:
    // a recipe, or a value set into the field of the entry that names what it unlocks.
    void AddEntry(int nameString, int unlockLevel, const char* recipe);
    void AddEntry(int nameString, int unlockLevel, int ItemChoice::*field, int value);
    void AddVariants(int code);
    // Whether the menu so far lets the entry be offered: flairs and shakes need a sundae, the other condiments
    // need ketchup, and a snack tray with fries needs the small sides.
    bool MenuAllows(const ItemChoice& entry) const;
    bool GetSpecialCandidates(std::vector<ItemChoice>& list, int level);
    void FillCandidates(std::vector<ItemChoice>& list, int n);
};

// The one chooser of the program.
extern ItemChooser gItemChooser;

} // namespace Mervale
