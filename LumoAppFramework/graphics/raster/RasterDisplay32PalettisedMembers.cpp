// The TriangleRasterizer members with a palettised texture into the display's 32-bit pixels (table entries 90 to 107).
#include "graphics/raster/RasterMembers.h"

namespace Lumo {
namespace RasterMembers {

void StoreDisplay32PalettisedMembers(TriangleRasterizerTable& table) {
    StoreMembers<90>(table, std::make_index_sequence<18>());
}

} // namespace RasterMembers
} // namespace Lumo
