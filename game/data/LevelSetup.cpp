// LevelParser: setting a level up on the board (customer file, menu tailoring, the first customers, the layout,
// counter places and waiting queue) and the customers spawned while it runs.
#include "base/KivException.h"
#include "base/StringUtils.h"
#include "base/SystemServices.h"
#include "game/data/ItemChooser.h"
#include "game/data/LayoutParser.h"
#include "game/data/LevelBoard.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/Station.h"

namespace Mervale {

namespace {

// The stations an item type needs (names as layout files give them).
struct TypeStations {
    // An inclusive range of item types, small to large, that need the same stations; an unused
    // name slot is null.
    int first;
    int last;
    const char* names[2];
};

// RequireItemStation scans every entry whose range holds the type and adds all of its names, so a
// vanilla cola float activates both cola and vanilla.
const TypeStations kItemStations[] = {
    {ITEM_SMALLCOLA, ITEM_LARGECOLA, {"cola", nullptr}},
    {ITEM_SMALLORANGESODA, ITEM_LARGEORANGESODA, {"orange", nullptr}},
    {ITEM_SMALLLEMONLIMESODA, ITEM_LARGELEMONLIMESODA, {"lemonlime", nullptr}},
    {ITEM_SMALLVANILLACOLAFLOAT, ITEM_LARGEVANILLACOLAFLOAT, {"cola", "vanilla"}},
    {ITEM_SMALLFRIES, ITEM_LARGEFRIES, {"fries", nullptr}},
    {ITEM_SMALLONIONRINGS, ITEM_LARGEONIONRINGS, {"onionrings", nullptr}},
    {ITEM_SMALLCURLYFRIES, ITEM_LARGECURLYFRIES, {"curlyfries", nullptr}},
    {ITEM_SMALLVANILLASHAKE, ITEM_LARGEVANILLASHAKE, {"vanilla", "milkshake"}},
    {ITEM_SMALLCHOCOLATESHAKE, ITEM_LARGECHOCOLATESHAKE, {"chocolate", "milkshake"}},
    {ITEM_SMALLSTRAWBERRYSHAKE, ITEM_LARGESTRAWBERRYSHAKE, {"strawberry", "milkshake"}},
    {ITEM_SMALLVANILLASUNDAE, ITEM_LARGEVANILLASUNDAE, {"vanilla", nullptr}},
    {ITEM_SMALLCHOCOLATESUNDAE, ITEM_LARGECHOCOLATESUNDAE, {"chocolate", nullptr}},
    {ITEM_SMALLSTRAWBERRYSUNDAE, ITEM_LARGESTRAWBERRYSUNDAE, {"strawberry", nullptr}},
};

// The station of each flair bit, by bit number (none for the others).
const char* FlairStation(int bit) {
    // Bit 1 and bits above 4 give no station, so RequireFlairStation only marks them as handled.
    switch (bit) {
    case 0:
        return "hotfudge";
    case 2:
        return "ketchup";
    case 3:
        return "mustard";
    case 4:
        return "mayo";
    default:
        return nullptr;
    }
}

} // namespace

// A Seed of 1 or more makes the customer generator restart the same sequence on each call;
// otherwise it takes a fresh value. ShuffleRandom takes a fresh value on every call, so the
// featured placements can differ even with a fixed Seed.
void LevelParser::SeedGenerators() {
    if (currentLevel->Seed >= 1)
        CustomerRandom.SRand(static_cast<uint32_t>(currentLevel->Seed));
    else
        CustomerRandom.SRand(static_cast<uint32_t>(Lumo::RandomNext()));
    ShuffleRandom.SRand(static_cast<uint32_t>(Lumo::RandomNext()));
}

// The steps run in order: load the customer file, tailor and prune the tree to the menu, seed,
// evaluate the first batch, then parse the layout before creating the slots, the spotlight, the
// queue and the tip meter. Any missing piece or thrown KivException returns false through Fail.
bool LevelParser::SetupLevel(int index) {
    if (board == nullptr)
        return Fail("No board to set up");
    MervaleProfile* profile = board->GetProfile();
    // Both flag arrays are cleared for each level, so AddMenuStations adds every needed station
    // again for this layout.
    std::fill(std::begin(flairStationFlags), std::end(flairStationFlags), false);
    std::fill(std::begin(itemStationFlags), std::end(itemStationFlags), false);
    if (index < 0 || index >= static_cast<int>(levels.size()))
        return Fail(Lumo::Format("Level not found: %d", index));
    currentLevel = &levels[static_cast<size_t>(index)];
    // Cleared before loading, so a failed load leaves no pick list or root from the previous
    // level.
    CurrentPickVarList = nullptr;
    rootCustomer = nullptr;

    if (!LoadCustomerFile("levels/" + currentLevel->CustomerFile))
        return false;
    rootCustomer = FindCustomer(currentLevel->CustomerId);
    if (!rootCustomer)
        return Fail("Need customers");

    try {
        // Challenge and relax levels apply the choices of their mode and number in stage. An
        // active campaign unlocks everything. Otherwise the story choices are applied with Index +
        // 1, so level index 0 passes 1.
        if (gameSettings.ChooseItems) {
            if (profile == nullptr) {
                // Without a player there is no menu to tailor to: the menu stays empty and the tree as read.
                Lumo::RefCountPtr<MervaleProfile> nobody = new MervaleProfile();
                gItemChooser.ApplyChoices(*nobody, 0);
            } else {
                if (currentLevel->Mode == MODE_CHALLENGE || currentLevel->Mode == MODE_RELAX) {
                    gItemChooser.ApplyModeChoices(*profile, currentLevel->Mode, currentLevel->NumberInStage);
                } else if (profile->activeCampaign != 0) {
                    gItemChooser.UnlockAll(*profile);
                } else {
                    profile->useTempItemChoices = false;
                    gItemChooser.ApplyChoices(*profile, currentLevel->Index + 1);
                }
                // Pruning happens only when there is a profile; the branch without one leaves the
                // tree as read.
                PruneCustomer(rootCustomer);
            }
        }
        // Seeding comes before the first evaluation, so with a positive Seed the first batch
        // repeats on each setup.
        SeedGenerators();
        CustomerList customers;
        EvalCustomer::EvaluateInto(rootCustomer, customers);
        // Some customers in the batch may be replaced here so that the featured item appears
        // before the batch is queued.
        AddFeaturedCustomers(customers, profile);

        LayoutParser layout(board);
        layout.ResetForLevel(*currentLevel);
        // With menu choices, the layout's own active lists are ignored. Only "nothing" and the
        // stations the menu needs are active.
        if (gameSettings.ChooseItems) {
            layout.IgnoreActiveLists = true;
            layout.ActiveNames.insert("nothing");
            AddMenuStations(layout);
        }
        // The layout is parsed after its active names are filled in.
        if (!layout.ParseFile("levels/" + currentLevel->LayoutFile, false))
            return Fail(layout.GetErrorText());
        board->CreateCustomerSlots(currentLevel->CustomerSlots);
        SeatDelayBase = currentLevel->SlotWaitMin;
        SeatDelayExtra = currentLevel->SlotWaitRand;
        // The spotlight is shown only on the story level the player has reached, and only outside
        // a campaign.
        if (profile != nullptr && currentLevel->Mode == MODE_STORY &&
            currentLevel->Index == profile->GetCurrentLevel() && profile->activeCampaign == 0)
            SpotlightChosenItem(layout, profile);
        board->SetWaitingQueue(customers);
        board->ApplyLevelToTipMeter(*currentLevel);
        return true;
    } catch (const Lumo::KivException& e) {
        return Fail(e.GetMessage());
    }
}

// Evaluates the already prepared root again for a new batch after reseeding. Returns false when no
// level is set up, when the batch is empty, or when evaluation throws.
bool LevelParser::SpawnCustomers() {
    if (!rootCustomer || board == nullptr || currentLevel == nullptr)
        return false;
    CurrentPickVarList = nullptr;
    try {
        SeedGenerators();
        CustomerList customers;
        EvalCustomer::EvaluateInto(rootCustomer, customers);
        if (customers.empty())
            return false;
        board->AddToWaitingQueue(customers);
        return true;
    } catch (const Lumo::KivException& e) {
        return Fail(e.GetMessage());
    }
}

void LevelParser::AddMenuStations(LayoutParser& layout) {
    for (int type : gItemChooser.UnlockedItemTypes)
        RequireItemStation(layout, type);
    for (int flair : gItemChooser.UnlockedFlairs) {
        // Each set bit of a flair mask is its own station. For example, a mask with bits 2 and 3
        // set requires ketchup and mustard.
        for (int bit = 0; bit < 32; ++bit) {
            if ((static_cast<uint32_t>(flair) >> bit) & 1u)
                RequireFlairStation(layout, bit);
        }
    }
    if (gItemChooser.AppliedCodes.count(CODE_TIPMETER) != 0)
        layout.ActiveNames.insert("tipmeter");
    if (gItemChooser.AppliedCodes.count(CODE_SAMPLETRAY) != 0)
        layout.ActiveNames.insert("samples");
    if (gItemChooser.AppliedCodes.count(CODE_WORKPLATE) != 0)
        layout.ActiveNames.insert("workstation");
    // The fudge background goes with the milkshake or hot fudge station. It is checked last so
    // that it sees the names added above.
    if (layout.ActiveNames.count("milkshake") != 0 || layout.ActiveNames.count("hotfudge") != 0)
        layout.ActiveNames.insert("fudgebg");
}

// The flags ensure each type is looked up only once per level. Types outside 0 to kItemTypeCount -
// 1 are ignored.
void LevelParser::RequireItemStation(LayoutParser& layout, int itemType) {
    if (itemType < 0 || itemType >= kItemTypeCount || itemStationFlags[itemType])
        return;
    itemStationFlags[itemType] = true;
    for (const TypeStations& entry : kItemStations) {
        if (itemType < entry.first || itemType > entry.last)
            continue;
        for (const char* name : entry.names) {
            if (name != nullptr)
                layout.ActiveNames.insert(name);
        }
    }
}

void LevelParser::RequireFlairStation(LayoutParser& layout, int bit) {
    // Bits outside 0 to 31 are ignored, and each bit is handled only once per level.
    if (bit < 0 || bit >= 32 || flairStationFlags[bit])
        return;
    flairStationFlags[bit] = true;
    if (const char* name = FlairStation(bit))
        layout.ActiveNames.insert(name);
}

// Marks the stations of the item chosen for the current level as new. Nothing happens when the
// level index has no choice or the choice has no entry.
void LevelParser::SpotlightChosenItem(LayoutParser& layout, MervaleProfile* profile) {
    size_t index = static_cast<size_t>(currentLevel->Index);
    if (index >= profile->itemChoices.size())
        return;
    const ItemChoice* entry = gItemChooser.GetEntry(static_cast<signed char>(profile->itemChoices[index]));
    if (entry == nullptr)
        return;
    std::vector<const char*> names;
    const std::set<int>& unlocked = gItemChooser.UnlockedItemTypes;
    // Only the large item types match here; anything else falls back to the entry's code and then
    // to its flair value.
    switch (entry->itemType) {
    case ITEM_LARGECOLA:
        names = {"cola"};
        break;
    case ITEM_LARGEORANGESODA:
        names = {"orange"};
        break;
    case ITEM_LARGELEMONLIMESODA:
        names = {"lemonlime"};
        break;
    case ITEM_LARGEVANILLACOLAFLOAT:
        // For the float, a station already unlocked by another large item is not marked as new, so
        // it may spotlight vanilla, cola, both or neither.
        if (unlocked.count(ITEM_LARGEVANILLASUNDAE) == 0)
            names.push_back("vanilla");
        if (unlocked.count(ITEM_LARGECOLA) == 0)
            names.push_back("cola");
        break;
    case ITEM_LARGEFRIES:
        names = {"fries"};
        break;
    case ITEM_LARGEONIONRINGS:
        names = {"onionrings"};
        break;
    case ITEM_LARGECURLYFRIES:
        names = {"curlyfries"};
        break;
    case ITEM_LARGEVANILLASHAKE:
        names = {"milkshake"};
        break;
    case ITEM_LARGEVANILLASUNDAE:
        names = {"vanilla"};
        break;
    case ITEM_LARGECHOCOLATESUNDAE:
        names = {"chocolate"};
        break;
    case ITEM_LARGESTRAWBERRYSUNDAE:
        names = {"strawberry"};
        break;
    default:
        switch (entry->code) {
        case CODE_TIPMETER:
            names = {"tipmeter"};
            break;
        case CODE_SAMPLETRAY:
            names = {"samples"};
            break;
        case CODE_WORKPLATE:
            names = {"workstation"};
            break;
        case CODE_SHAKES:
            names = {"milkshake"};
            break;
        default:
            switch (entry->value) {
            case FLAIR_HOTFUDGE:
                names = {"hotfudge"};
                break;
            case FLAIR_KETCHUP:
                names = {"ketchup"};
                break;
            case FLAIR_MUSTARD:
                names = {"mustard"};
                break;
            case FLAIR_MAYO:
                names = {"mayo"};
                break;
            default:
                break;
            }
        }
    }
    // A name with no matching station in the layout is skipped. The board's spotlight is raised
    // once for each station found.
    for (const char* name : names) {
        if (Station* station = layout.FindStation(name)) {
            station->isNew = true;
            board->RaiseNewStationSpotlight();
        }
    }
}

} // namespace Mervale
