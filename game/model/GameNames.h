// The game's vocabularies: the data-file words of item types, flairs and customer types, the groups of item
// types, the empty container of each product, the three part sets of the composite items, and the level's
// room and counter pictures.
#pragma once

#include "game/model/ItemTypeCounts.h"

#include <string>

namespace Lumo {
class Image;
}

namespace Mervale {

struct CoordRecord;

// Whole words compared without regard to case. Unknown words give ITEM_NONE, 3 and -1: a flair word that
// names nothing gives 3 rather than 0 (only "NoFlair" gives 0).
int ItemTypeFromName(const std::string& name);
// The data-file word of an item type ("BottomBun"); "" for a number that names none.
const char* ItemTypeName(int type);
int FlairFromName(const std::string& name);
// Whether the word is one of the flair words ("NoFlair" included), which FlairFromName's answer cannot tell.
bool IsFlairName(const std::string& name);
int CustomerTypeFromName(const std::string& name);

// Groups of item types, bounds inclusive.
bool IsContainerType(int type);
bool IsSodaType(int type);
bool IsSideType(int type);
bool IsShakePreType(int type);
bool IsShakeType(int type);
bool IsSundaeType(int type);

// The empty container a product is served in; types up to 40 and above 72 come back unchanged.
int ContainerTypeOf(int type);
// The small member of a small/large pair; other types unchanged.
int SmallSizeOf(int type);

// The position of a single set bit; 0 for 0, 1 and any value with several bits.
int BitIndex(int mask);
// The flair record of a flair (of a mask with several flairs, the first record).
CoordRecord& GetFlairCoordRecord(int flair);

// The pictures drawn over and behind the contents of a container type (the currently bound images; null for
// a type without one).
Lumo::Image* GetContainerFrontImage(int type);
Lumo::Image* GetContainerBackImage(int type);

// The part sets of the burger, the salad and the snack tray, built at program start and never changed.
extern const ItemTypeSet SandwichPartSet;
extern const ItemTypeSet SaladPartSet;
extern const ItemTypeSet SnackPartSet;

// The current level's pictures; owned here.
extern Lumo::Image* RoomImage;
extern Lumo::Image* CounterImage;
// Loads "images/diners/" + fileName into the slot, unless the slot already holds the picture of that name
// (compared without folder and extension and without regard to case). A failed load leaves the slot null.
void LoadDinerImage(Lumo::Image*& slot, const std::string& fileName);

} // namespace Mervale
