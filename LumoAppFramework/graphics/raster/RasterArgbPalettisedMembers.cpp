// The TriangleRasterizer members with a palettised texture into ARGB words in memory (table entries 72 to 89).
#include "graphics/raster/RasterMembers.h"

namespace Lumo {
namespace RasterMembers {

void StoreArgbPalettisedMembers(TriangleRasterizerTable& table) {
    StoreMembers<72>(table, std::make_index_sequence<18>());
}

} // namespace RasterMembers
} // namespace Lumo
