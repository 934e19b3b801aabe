/*
 * Maps data-file words to item, flair and customer numbers through small word tables searched in
 * order. It sorts item numbers into groups by fixed ranges and maps products to their containers
 * and to their front and back pictures. The range helpers rely on the numbering: from 41 on, each
 * flavour is an odd small and an even large type, so renumbering items changes what
 * ContainerTypeOf, SmallSizeOf and the picture pickers return. The file also holds the three part
 * sets and the room and counter picture slots, which LoadDinerImage reloads only when the file
 * name changes.
 */
#include "game/model/GameNames.h"

#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "base/StringUtils.h"
#include "game/model/CoordRecord.h"
#include "game/model/ResourceIds.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLoadRequest.h"

#include <iterator>

namespace Mervale {

namespace {

// One row of a word table; every lookup scans the rows in order, so the first matching row wins.
struct NamedValue {
    const char* name;
    int value;
};

// Values 73 and 77 have no row, so ItemTypeName gives "" for them and no word parses to them.
const NamedValue kItemTypeNames[] = {
    {"BottomBun", 0},
    {"BeefPatty", 1},
    {"ChickenPatty", 2},
    {"Cheese", 3},
    {"Lettuce", 4},
    {"Tomato", 5},
    {"Bacon", 6},
    {"TopBun", 7},
    {"CheeseMelt", 8},
    {"TomatoConveyor", 9},
    {"Onion", 10},
    {"Olive", 11},
    {"Crouton", 12},
    {"SaladLettuce", 13},
    {"SaladTomato", 14},
    {"SaladOnion", 15},
    {"SaladOlive", 16},
    {"SaladCrouton", 17},
    {"SaladBowl", 18},
    {"SnackTray", 19},
    {"SnackNugget", 20},
    {"SnackWing", 21},
    {"SnackCelery", 22},
    {"SnackCarrot", 23},
    {"SnackFries", 24},
    {"SnackOnionRings", 25},
    {"SnackCurlyFries", 26},
    {"SnackToy", 27},
    {"ChickenNugget", 28},
    {"ChickenWing", 29},
    {"Celery", 30},
    {"Carrot", 31},
    {"SmallDrinkCont", 32},
    {"LargeDrinkCont", 33},
    {"SmallSideCont", 34},
    {"LargeSideCont", 35},
    {"SmallSundaeCont", 36},
    {"LargeSundaeCont", 37},
    {"Treat", 38},
    {"Cherry", 39},
    {"Sprinkles", 40},
    {"SmallCola", 41},
    {"LargeCola", 42},
    {"SmallOrangeSoda", 43},
    {"LargeOrangeSoda", 44},
    {"SmallLemonLimeSoda", 45},
    {"LargeLemonLimeSoda", 46},
    {"SmallVanillaColaFloat", 47},
    {"LargeVanillaColaFloat", 48},
    {"SmallFries", 49},
    {"LargeFries", 50},
    {"SmallOnionRings", 51},
    {"LargeOnionRings", 52},
    {"SmallCurlyFries", 53},
    {"LargeCurlyFries", 54},
    {"SmallVanillaShakePre", 55},
    {"LargeVanillaShakePre", 56},
    {"SmallChocolateShakePre", 57},
    {"LargeChocolateShakePre", 58},
    {"SmallStrawberryShakePre", 59},
    {"LargeStrawberryShakePre", 60},
    {"SmallVanillaShake", 61},
    {"LargeVanillaShake", 62},
    {"SmallChocolateShake", 63},
    {"LargeChocolateShake", 64},
    {"SmallStrawberryShake", 65},
    {"LargeStrawberryShake", 66},
    {"SmallVanillaSundae", 67},
    {"LargeVanillaSundae", 68},
    {"SmallChocolateSundae", 69},
    {"LargeChocolateSundae", 70},
    {"SmallStrawberrySundae", 71},
    {"LargeStrawberrySundae", 72},
    {"_Sandwich", 74},
    {"_Salad", 75},
    {"_Snack", 76},
    {"_Sampler", 78},
};

const NamedValue kFlairNames[] = {
    {"HotFudge", FLAIR_HOTFUDGE}, {"Sprinkles", FLAIR_SPRINKLES}, {"Ketchup", FLAIR_KETCHUP},
    {"Mustard", FLAIR_MUSTARD},   {"Mayo", FLAIR_MAYO},           {"Cherry", FLAIR_CHERRY},
    {"NoFlair", FLAIR_NONE},
};

const NamedValue kCustomerTypeNames[] = {
    {"Standard", 0},   {"BizChick", 1},   {"BizDude", 2},         {"Clown", 3}, {"Cowboy", 4},
    {"Cowgirl", 5},    {"Hippy", 6},      {"Surfer", 7},          {"Punk", 8},  {"SchoolGirls", 9},
    {"MomAndKid", 10}, {"SportsFan", 11}, {"SoftballPlayer", 12}, {"Sumo", 13}, {"Alien", 14},
};

// The array reference lets N follow each table's length, so rows can be added without a count to
// update; words are compared whole with CompareNoCase.
template <size_t N> int FindName(const NamedValue (&table)[N], const std::string& name, int unknown) {
    for (const NamedValue& entry : table) {
        if (Lumo::CompareNoCase(entry.name, name.c_str()) == 0)
            return entry.value;
    }
    return unknown;
}

} // namespace

int ItemTypeFromName(const std::string& name) {
    return FindName(kItemTypeNames, name, ITEM_NONE);
}

// Searches by value rather than indexing, because the values skip 73 and 77 and so stop matching
// positions after 72.
const char* ItemTypeName(int type) {
    for (const NamedValue& entry : kItemTypeNames) {
        if (entry.value == type)
            return entry.name;
    }
    return "";
}

int FlairFromName(const std::string& name) {
    return FindName(kFlairNames, name, 3);
}

bool IsFlairName(const std::string& name) {
    // Using -1 as the not-found mark works only while no FLAIR_ constant in the table equals -1.
    return FindName(kFlairNames, name, -1) != -1;
}

int CustomerTypeFromName(const std::string& name) {
    // -1 marks an unknown word; the known customer types run from 0 to 14.
    return FindName(kCustomerTypeNames, name, -1);
}

bool IsContainerType(int type) {
    return type >= ITEM_SMALLDRINKCONT && type <= ITEM_LARGESUNDAECONT;
}

bool IsSodaType(int type) {
    return type >= ITEM_SMALLCOLA && type <= ITEM_LARGELEMONLIMESODA;
}

bool IsSideType(int type) {
    return type >= ITEM_SMALLFRIES && type <= ITEM_LARGECURLYFRIES;
}

bool IsShakePreType(int type) {
    return type >= ITEM_SMALLVANILLASHAKEPRE && type <= ITEM_LARGESTRAWBERRYSHAKEPRE;
}

bool IsShakeType(int type) {
    return type >= ITEM_SMALLVANILLASHAKE && type <= ITEM_LARGESTRAWBERRYSHAKE;
}

bool IsSundaeType(int type) {
    return type >= ITEM_SMALLVANILLASUNDAE && type <= ITEM_LARGESTRAWBERRYSUNDAE;
}

int ContainerTypeOf(int type) {
    // Types at or below sprinkles, including the empty containers, and types past the last sundae
    // have no sized container, so they pass through.
    if (type <= ITEM_SPRINKLES || type > ITEM_LARGESTRAWBERRYSUNDAE)
        return type;
    // From 41 on every flavour is an odd small and an even large type.
    bool small = (type & 1) != 0;
    // By the table's numbers, 50 (LargeFries) is even and a side, so it maps to the large side
    // container.
    if (IsSideType(type))
        return small ? ITEM_SMALLSIDECONT : ITEM_LARGESIDECONT;
    if (IsSundaeType(type))
        return small ? ITEM_SMALLSUNDAECONT : ITEM_LARGESUNDAECONT;
    // Sodas, floats, pre-shakes and shakes.
    return small ? ITEM_SMALLDRINKCONT : ITEM_LARGEDRINKCONT;
}

int SmallSizeOf(int type) {
    // Containers pair as an even small and an odd large (32 and 33), the reverse of products, so
    // clearing bit 0 maps 33 to 32.
    if (IsContainerType(type))
        return type & ~1;
    // From colas to sundaes the small type is odd: 42 becomes 41, and 41 stays.
    if (type >= ITEM_SMALLCOLA && type <= ITEM_LARGESTRAWBERRYSUNDAE)
        return (type & 1) ? type : type - 1;
    return type;
}

// Counts the trailing zeros of a one-bit mask: 0x8 shifts three times and gives 3. Zero is refused
// first because its loop would never find a set bit.
int BitIndex(int mask) {
    uint32_t bits = static_cast<uint32_t>(mask);
    if (bits == 0 || (bits & (bits - 1)) != 0)
        return 0;
    int index = 0;
    while ((bits & 1) == 0) {
        bits >>= 1;
        ++index;
    }
    return index;
}

CoordRecord& GetFlairCoordRecord(int flair) {
    // Each single flair selects the row of its bit position; FLAIR_NONE and any mask with several
    // bits select row 0 through BitIndex.
    return FlairCoordTable[BitIndex(flair)];
}

Lumo::Image* GetContainerFrontImage(int type) {
    switch (type) {
    case ITEM_SNACKTRAY:
        return IMAGE_SNACKTRAY_FRONT;
    case ITEM_SMALLSIDECONT:
    case ITEM_SMALLFRIES:
    case ITEM_SMALLONIONRINGS:
    case ITEM_SMALLCURLYFRIES:
        return IMAGE_CONT_SIDESFRONT_SM;
    case ITEM_LARGESIDECONT:
    case ITEM_LARGEFRIES:
    case ITEM_LARGEONIONRINGS:
    case ITEM_LARGECURLYFRIES:
        return IMAGE_CONT_SIDESFRONT_LG;
    case ITEM_SMALLSUNDAECONT:
    case ITEM_SMALLVANILLASUNDAE:
    case ITEM_SMALLCHOCOLATESUNDAE:
    case ITEM_SMALLSTRAWBERRYSUNDAE:
        return IMAGE_CONT_SUNDAEFRONT_SM;
    case ITEM_LARGESUNDAECONT:
    case ITEM_LARGEVANILLASUNDAE:
    case ITEM_LARGECHOCOLATESUNDAE:
    case ITEM_LARGESTRAWBERRYSUNDAE:
        return IMAGE_CONT_SUNDAEFRONT_LG;
    default:
        break;
    }
    // Drinks are sized by parity: odd soda, pre-shake and shake types take the small cup, and the
    // next test takes the even ones.
    if (type == ITEM_SMALLDRINKCONT || ((IsSodaType(type) || IsShakePreType(type) || IsShakeType(type)) && type % 2))
        return IMAGE_CONT_DRINKFRONT_SM;
    if (type == ITEM_LARGEDRINKCONT || IsSodaType(type) || IsShakePreType(type) || IsShakeType(type))
        return IMAGE_CONT_DRINKFRONT_LG;
    return nullptr;
}

Lumo::Image* GetContainerBackImage(int type) {
    // Sides and the snack tray have a front picture but no back one, so they fall through to
    // nullptr here.
    switch (type) {
    case ITEM_SMALLSUNDAECONT:
    case ITEM_SMALLVANILLASUNDAE:
    case ITEM_SMALLCHOCOLATESUNDAE:
    case ITEM_SMALLSTRAWBERRYSUNDAE:
        return IMAGE_CONT_SUNDAEBACK_SM;
    case ITEM_LARGESUNDAECONT:
    case ITEM_LARGEVANILLASUNDAE:
    case ITEM_LARGECHOCOLATESUNDAE:
    case ITEM_LARGESTRAWBERRYSUNDAE:
        return IMAGE_CONT_SUNDAEBACK_LG;
    default:
        break;
    }
    if (type == ITEM_SMALLDRINKCONT || ((IsSodaType(type) || IsShakePreType(type) || IsShakeType(type)) && type % 2))
        return IMAGE_CONT_DRINKBACK_SM;
    if (type == ITEM_LARGEDRINKCONT || IsSodaType(type) || IsShakePreType(type) || IsShakeType(type))
        return IMAGE_CONT_DRINKBACK_LG;
    return nullptr;
}

// By the table's numbers, the salad set reuses Lettuce and Tomato (4 and 5) rather than the Salad
// types, and the snack set holds the small sides 49, 51 and 53.
const ItemTypeSet SandwichPartSet{0, 1, 2, 3, 4, 5, 6, 7};
const ItemTypeSet SaladPartSet{4, 5, 10, 11, 12, 18};
const ItemTypeSet SnackPartSet{19, 28, 29, 30, 31, 49, 51, 53, 27};

Lumo::Image* RoomImage = nullptr;
Lumo::Image* CounterImage = nullptr;

void LoadDinerImage(Lumo::Image*& slot, const std::string& fileName) {
    if (slot != nullptr &&
        Lumo::CompareNoCase(Lumo::GetPathFileName(slot->mFileName, true).c_str(), fileName.c_str()) == 0)
        return;
    // Deleting before loading means a skipped or failed load leaves the slot null rather than
    // holding the previous level's picture.
    delete slot;
    slot = nullptr;
    // Without an application there is no image loader, so the slot stays empty.
    if (Lumo::gApp == nullptr)
        return;
    Lumo::ImageLoadRequest request("images/diners/" + fileName, true);
    // The slot owns the returned picture; ReleaseRoomImages deletes the two level slots and nulls
    // them.
    slot = Lumo::gApp->GetImage(request, true, true);
}

} // namespace Mervale
