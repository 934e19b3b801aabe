// The TriangleRasterizer untextured members into every destination format (table entries 0 to 17).
#include "graphics/raster/RasterMembers.h"

namespace Lumo {
namespace RasterMembers {

void StoreUntexturedMembers(TriangleRasterizerTable& table) {
    StoreMembers<0>(table, std::make_index_sequence<18>());
}

} // namespace RasterMembers
} // namespace Lumo
