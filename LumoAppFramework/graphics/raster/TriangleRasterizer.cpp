// The member table, its filling and the dispatcher of the TriangleRasterizer family.
#include "graphics/raster/TriangleRasterizer.h"

#include "graphics/raster/RasterMembers.h"

namespace Lumo {

TriangleRasterizerTable gTriangleRasterizerTable;
bool gRasterBlockRoutes = true;

void InitTriangleRasterizers(TriangleRasterizerTable& table) {
    // Seven groups: the untextured members, then for ARGB and palettised textures one group per
    // destination (ARGB, display 32-bit, display 16-bit).
    RasterMembers::StoreUntexturedMembers(table);
    RasterMembers::StoreArgbTexturedMembers(table);
    RasterMembers::StoreDisplay32TexturedMembers(table);
    RasterMembers::StoreDisplay16TexturedMembers(table);
    RasterMembers::StoreArgbPalettisedMembers(table);
    RasterMembers::StoreDisplay32PalettisedMembers(table);
    RasterMembers::StoreDisplay16PalettisedMembers(table);
}

void InitTriangleRasterizers() {
    InitTriangleRasterizers(gTriangleRasterizerTable);
}

uint32_t TriangleRasterizerIndex(int textureKind, int destFormat, int colorMode, int drawMode, int textureAlphaMode) {
    // Unsigned arithmetic: any parameters give a defined index, and negative ones wrap above 125.
    const uint32_t kind = static_cast<uint32_t>(textureKind);
    const uint32_t dest = static_cast<uint32_t>(destFormat);
    const uint32_t color = static_cast<uint32_t>(colorMode);
    const uint32_t draw = static_cast<uint32_t>(drawMode);
    // Untextured members ignore textureAlphaMode and take entries 0-17; draw 1, colour 2, dest 1
    // gives 1 + 4 + 6 = 11.
    if (kind == 0)
        return draw + 2u * color + 6u * dest;
    // Textured kinds take 54 entries each, from 18 (kind 1) and 72 (kind 2). For example, kind 1,
    // dest 2, colour 1, draw 1, alpha 2 gives 2 + 3 + 6 + 36 + 54 - 36 = 65.
    return static_cast<uint32_t>(textureAlphaMode) + 3u * draw + 6u * color + 18u * dest + 54u * kind - 36u;
}

void RasterizeTriangle(const TriangleRasterizerTable& table, int textureKind, int destFormat, int colorMode,
                       int drawMode, int textureAlphaMode, const RasterVertex* triangle, void* dest, int32_t pitch,
                       const RasterTexture* texture, const RasterColor* color, const RasterClip* clip,
                       const RasterEnvironment* env) {
    const uint32_t index = TriangleRasterizerIndex(textureKind, destFormat, colorMode, drawMode, textureAlphaMode);
    // This bound is the only range check, and wrapped negative parameters fail it.
    if (index >= static_cast<uint32_t>(kTriangleRasterizerCount))
        return;
    const TriangleRasterizer member = table.entry[index];
    // An entry that InitTriangleRasterizers has not filled is null and draws nothing.
    if (member)
        member(triangle, dest, pitch, texture, color, clip, env);
}

} // namespace Lumo
