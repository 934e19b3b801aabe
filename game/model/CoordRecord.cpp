#include "model/CoordRecord.h"

CoordRecord* ItemCoordTable = nullptr;
CoordRecord* FlairCoordTable = nullptr;
