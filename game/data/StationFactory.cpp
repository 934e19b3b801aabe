/*
 * Keeps one station builder per layout element type in a file-local table that starts all null.
 */
#include "game/data/StationFactory.h"

#include "game/model/Station.h"

namespace Mervale {

namespace {

StationBuilder gBuilders[kLayoutElementTypeCount] = {};

} // namespace

void SetStationBuilder(int elementType, StationBuilder builder) {
    // LAYOUT_NONE and types from kLayoutElementTypeCount up are ignored when registering and give
    // null on lookup.
    if (elementType > LAYOUT_NONE && elementType < kLayoutElementTypeCount)
        gBuilders[elementType] = builder;
}

StationBuilder GetStationBuilder(int elementType) {
    if (elementType > LAYOUT_NONE && elementType < kLayoutElementTypeCount)
        return gBuilders[elementType];
    return nullptr;
}

LayoutMachine::~LayoutMachine() = default;
LayoutDecoration::~LayoutDecoration() = default;

} // namespace Mervale
