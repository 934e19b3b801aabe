// The TriangleRasterizer members with a 32-bit texture into 32-bit display pixels (table entries 36 to 53).
#include "graphics/raster/RasterMembers.h"

namespace Lumo {
namespace RasterMembers {

void StoreDisplay32TexturedMembers(TriangleRasterizerTable& table) {
    StoreMembers<36>(table, std::make_index_sequence<18>());
}

} // namespace RasterMembers
} // namespace Lumo
