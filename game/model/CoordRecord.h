// The drawing numbers of one item type or flair: picture origin, hot spot, power-up and condiment-icon places,
// placement inside a composite, stacking layer, highlight brightness and price. The records come from
// "levels/Coords.xml"; the two tables below point at the reader's arrays once it has read the file.
#pragma once

#include <cstdint>

namespace Mervale {

struct CoordRecord {
    // Grey level of the additive highlight copy drawn over a highlighted item.
    int32_t brightness = 64;
    int32_t condimentx = 0;
    int32_t condimenty = -3;
    // Centre of the row of condiment icons, relative to the item position; a y below -999 means no icons.
    int32_t condimenticonx = 0;
    int32_t condimenticony = -20;
    // Stacking height of a sandwich part: the next part sits this much higher.
    int32_t height = 0;
    // Hot spot: in picture coordinates while the file is read, relative to the position afterwards.
    int32_t hotx = -1000;
    int32_t hoty = -1000;
    // The picture is drawn with this pixel at the item position.
    int32_t ox = 0;
    int32_t oy = 0;
    // An element of the file filled this record.
    bool defined = false;
    // Offset of the power-up markers.
    int32_t pux = 0;
    int32_t puy = 0;
    // Money value of one item, or what a flair adds.
    int32_t price = 0;
    // Offset of the type as a part inside a composite.
    int32_t adjustx = 0;
    int32_t adjusty = 0;
    // Stacking order of parts inside a composite; lower layers first.
    int32_t layer = 0;
};

// The item records, indexed by item type 0 to 78; null until the coordinates were read.
extern CoordRecord* ItemCoordTable;
// The flair records, indexed by the bit number of a flair; null until the coordinates were read.
extern CoordRecord* FlairCoordTable;

// The record of an item type (ItemCoordTable must be set and the type within 0 to 78).
inline const CoordRecord& ItemCoord(int type) {
    return ItemCoordTable[type];
}
// The stacking layer of an item type.
inline int LayerOf(int type) {
    return ItemCoordTable[type].layer;
}

} // namespace Mervale
