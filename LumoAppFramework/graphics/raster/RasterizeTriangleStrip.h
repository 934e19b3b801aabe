// The software triangle rasteriser's front end: forms triangles from a vertex strip, clips them to the clip
// rectangle, converts them to 16.16 fixed point, fans the clipped polygon and hands each triangle to the member
// that the call's five parameters name.
#pragma once
#include "graphics/raster/TriangleRasterizer.h"

#include <cstdint>

namespace Lumo {

// Destination format codes.
constexpr int kRasterFormatArgb = 0x8888;      // ARGB words in memory
constexpr int kRasterFormatDisplay888 = 0x888; // the display's 32-bit format
constexpr int kRasterFormatDisplay565 = 0x565; // the display's 16-bit formats (any other code counts as 16-bit)
constexpr int kRasterFormatDisplay555 = 0x555;

// The texture as the front end takes it from its image: the size in texels that u and v are scaled by (the
// stored size when the image has one, else its logical size), its alpha flags as judged after committing its
// pixels, and its pixels: an index buffer with a palette (palettised, when both are present) or 32-bit words.
struct RasterTextureSource {
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;
    bool hasTransparent = false;
    const uint8_t* indices = nullptr;
    const uint32_t* palette = nullptr;
    const uint32_t* words = nullptr;
    // When set, asked for the 32-bit words once for every triangle that survives clipping, instead of words.
    const uint32_t* (*getWords)(void* context) = nullptr;
    void* getWordsContext = nullptr;
};

// The area of the destination that may be written, in pixels.
struct RasterClipRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Draws the strip of count vertices (3 one triangle, 4 a quad as top-left, top-right, bottom-left,
// bottom-right, N a strip of N - 2 triangles) into destBits, a destination of formatCode with rows destPitch
// bytes apart. texture null draws untextured; drawMode 1 adds, any other value blends normally; smooth samples
// four texels; perVertexColor colours each vertex with its own colour (times color). Triangles with a
// coordinate that is not a finite number are skipped. Nothing outside clip is written. Calls must not draw
// into the same pixels from two threads at once; apart from that the function may be re-entered.
void RasterizeTriangleStrip(const TriangleVertex* vertices, int count, const RasterTextureSource* texture,
                            const RasterColor& color, int drawMode, const RasterClipRect& clip, void* destBits,
                            int destPitch, int formatCode, bool smooth, bool perVertexColor,
                            const RasterEnvironment& env,
                            const TriangleRasterizerTable& table = gTriangleRasterizerTable);

// The images draw through RasterizeTriangles of ImageRasterizer.h, which takes a MemoryImage texture, a Color
// and a Rect, and calls this one with the process's table and the application's environment.

} // namespace Lumo
