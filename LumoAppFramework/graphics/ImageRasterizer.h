// The one door from in-memory image drawing into the software triangle rasteriser: the textured quads and
// triangles of stored-size sources, tinted stretches, matrix and triangle draws and draws into outside pixels.
#pragma once

#include "Color.h"
#include "Rect.h"
#include <cstdint>

namespace Lumo {

class MemoryImage;

// Position in destination pixels, texture coordinates as fractions of the texture's logical size, and a packed
// ARGB colour (read only with per-vertex colours).
struct ImageVertex {
    float x;
    float y;
    float u;
    float v;
    uint32_t color;
};

using ImageRasterizerFunction = void (*)(const ImageVertex* vertices, int count, MemoryImage* texture,
                                         const Color& color, int drawMode, const Rect& clip, void* pixels, int pitch,
                                         int formatCode, bool smooth, bool perVertexColor);

// Draws count vertices as a strip (3 one triangle, 4 a quad given as top-left, top-right, bottom-left,
// bottom-right) into pixels (rows pitch bytes apart, format kPixelFormat*), writing nothing outside clip. texture
// null draws untextured; drawMode 1 adds, any other value blends normally. The texture's pixels are committed
// first. Until the software triangle rasteriser is linked in here, nothing is drawn.
void RasterizeImageTriangles(const ImageVertex* vertices, int count, MemoryImage* texture, const Color& color,
                             int drawMode, const Rect& clip, void* pixels, int pitch, int formatCode, bool smooth,
                             bool perVertexColor);

// Replaces the function behind RasterizeImageTriangles and returns the previous one; tests record the calls.
ImageRasterizerFunction SetImageRasterizer(ImageRasterizerFunction function);

} // namespace Lumo
