/*
 * Holds the two coordinate table pointers, null until the coordinates are read.
 */
#include "game/model/CoordRecord.h"

namespace Mervale {

CoordRecord* ItemCoordTable = nullptr;
CoordRecord* FlairCoordTable = nullptr;

} // namespace Mervale
