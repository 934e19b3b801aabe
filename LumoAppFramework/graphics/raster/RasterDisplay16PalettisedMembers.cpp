// The TriangleRasterizer members with a palettised texture into the display's 16-bit pixels (table entries 108 to 125).
#include "graphics/raster/RasterMembers.h"

namespace Lumo {
namespace RasterMembers {

void StoreDisplay16PalettisedMembers(TriangleRasterizerTable& table) {
    StoreMembers<108>(table, std::make_index_sequence<18>());
}

} // namespace RasterMembers
} // namespace Lumo
