// The TriangleRasterizer members with a 32-bit texture into 16-bit display pixels (table entries 54 to 71).
#include "graphics/raster/RasterMembers.h"

namespace Lumo {
namespace RasterMembers {

void StoreDisplay16TexturedMembers(TriangleRasterizerTable& table) {
    StoreMembers<54>(table, std::make_index_sequence<18>());
}

} // namespace RasterMembers
} // namespace Lumo
