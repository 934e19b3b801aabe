// The TriangleRasterizer members with a 32-bit texture into ARGB words in memory (table entries 18 to 35).
#include "graphics/raster/RasterMembers.h"

namespace Lumo {
namespace RasterMembers {

void StoreArgbTexturedMembers(TriangleRasterizerTable& table) {
    StoreMembers<18>(table, std::make_index_sequence<18>());
}

} // namespace RasterMembers
} // namespace Lumo
