// The software triangle rasteriser's shared records, the member signature of the TriangleRasterizer family,
// the member table and the dispatcher that picks a member by its five parameters.
#pragma once
#include <cstdint>

namespace Lumo {

// One input vertex of RasterizeTriangleStrip: position in destination pixels, texture coordinates as fractions
// of the texture (0 its left or top edge, 1 its right or bottom edge) and a packed 0xAARRGGBB colour.
struct TriangleVertex {
    float x;
    float y;
    float u;
    float v;
    uint32_t color;
};
static_assert(sizeof(TriangleVertex) == 20, "TriangleVertex is five packed 32-bit words");

// One vertex as a member receives it. Positions and texture coordinates are signed 16.16 fixed point (texture
// coordinates in texels); the colour channels are a channel of 0-255 shifted left by 16 and are set only for
// per-vertex colour. Fields a mode does not use are left as they were and never read.
struct RasterVertex {
    int32_t x;
    int32_t y;
    int32_t alpha;
    int32_t red;
    int32_t green;
    int32_t blue;
    int32_t u;
    int32_t v;
};

// Three consecutive vertices in no particular order; a member sorts them itself.
struct RasterTriangle {
    RasterVertex vertex[3];
};

// The texture as a member receives it. For 32-bit textures texels points at width x height ARGB words; for
// palettised textures at as many 8-bit indices into the 256 ARGB words of palette. texelCount (width x height)
// bounds the nearest-texel index.
struct RasterTexture {
    const void* texels;
    const uint32_t* palette;
    int32_t width;
    int32_t height;
    uint32_t texelCount;
};

// The constant colour, as stored in the caller's colour and not clamped.
struct RasterColor {
    int32_t alpha;
    int32_t red;
    int32_t green;
    int32_t blue;
};

// The pixels a member may write, in whole pixels: columns x0 <= c < x1, rows y0 <= r < y1. Members never
// write outside it, whatever the triangle's arithmetic does.
struct RasterClip {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// What members read besides their arguments: the application's saturation table (AddClampTable) for the
// additive members into ARGB memory, and the display's channel layout for the display-format members.
// Channels are indexed red 0, green 1, blue 2. Only the parts a member needs must be set.
struct RasterEnvironment {
    enum { kRed = 0, kGreen = 1, kBlue = 2 };
    // 512 entries, entry i = min(i, 255).
    const uint8_t* addClampTable = nullptr;
    // Per channel: the field's bits in a display pixel, its width in bits (1 to 8), the position of its lowest
    // bit, and its saturation table of 2 * 2^bitCount - 1 entries, entry i = min(i, 2^bitCount - 1).
    uint32_t mask[3] = {0, 0, 0};
    int32_t bitCount[3] = {0, 0, 0};
    int32_t shift[3] = {0, 0, 0};
    const int* colorTable[3] = {nullptr, nullptr, nullptr};
};

// A member of the TriangleRasterizer family: fills one clipped triangle (three consecutive vertices) into the
// destination, whose row r begins r * (pitch / pixel size) pixels after dest. pitch is never negative.
using TriangleRasterizer = void (*)(const RasterVertex* triangle, void* dest, int32_t pitch,
                                    const RasterTexture* texture, const RasterColor* color, const RasterClip* clip,
                                    const RasterEnvironment* env);

// The five member parameters.
enum TextureKind { kTextureNone = 0, kTextureArgb = 1, kTexturePalettised = 2 };
enum DestFormat { kDestArgb = 0, kDestDisplay32 = 1, kDestDisplay16 = 2 };
enum ColorMode { kColorWhite = 0, kColorConstant = 1, kColorPerVertex = 2 };
enum DrawMode { kDrawNormal = 0, kDrawAdditive = 1 };
enum TextureAlphaMode { kAlphaOpaque = 0, kAlphaBlended = 1, kAlphaSmooth = 2 };

constexpr int kTriangleRasterizerCount = 126;

// Entry i holds member i; an empty entry draws nothing.
struct TriangleRasterizerTable {
    TriangleRasterizer entry[kTriangleRasterizerCount] = {};
};

// True (the default): the textured members with a white or constant colour draw runs of eight pixels with SSE2,
// into ARGB words and into the display layouts 8-8-8, 5-6-5 and 5-5-5. Tests turn it off to hold those routes
// against the per-pixel route.
extern bool gRasterBlockRoutes;

// Where the processor has AVX2, the runs of nearest and four-texel samples of a 32-bit texture take 256-bit lanes
// while the lanes' one switch (gWideLanes, base/VectorLanes.h) allows it; else they keep to the SSE2 runs.

// The process's member table: empty until InitTriangleRasterizers runs, then only read.
extern TriangleRasterizerTable gTriangleRasterizerTable;

// Stores every member into its entry of the process's table (or of the given one): all 126 entries.
void InitTriangleRasterizers();
void InitTriangleRasterizers(TriangleRasterizerTable& table);

// The table index of a parameter combination, as an unsigned number; values above 125 (negative ones included)
// name no member.
uint32_t TriangleRasterizerIndex(int textureKind, int destFormat, int colorMode, int drawMode, int textureAlphaMode);

// Calls the member the five parameters name with the member arguments; draws nothing for an index outside the
// table or an empty entry.
void RasterizeTriangle(const TriangleRasterizerTable& table, int textureKind, int destFormat, int colorMode,
                       int drawMode, int textureAlphaMode, const RasterVertex* triangle, void* dest, int32_t pitch,
                       const RasterTexture* texture, const RasterColor* color, const RasterClip* clip,
                       const RasterEnvironment* env);

} // namespace Lumo
