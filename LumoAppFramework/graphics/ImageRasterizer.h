// The one door from in-memory image drawing into the software triangle rasteriser: the textured quads and
// triangles of stored-size sources, tinted stretches, matrix and triangle draws and draws into outside pixels.
// Through it the rest of the framework also reaches InitTriangleRasterizers, which the application runs once.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include "graphics/raster/TriangleRasterizer.h"
#include <cstdint>

namespace Lumo {

class MemoryImage;

// Position in destination pixels, texture coordinates as fractions of the texture (0 its left or top edge, 1 its
// right or bottom edge, whatever its stored size) and a packed ARGB colour (read only with per-vertex colours).
using ImageVertex = TriangleVertex;

// The rasteriser's entry for images. Commits the texture's pixels first, whatever else the call holds, then
// draws count vertices as a strip (3 one triangle, 4 a quad given as top-left, top-right, bottom-left,
// bottom-right, N a strip of N - 2 triangles) into destBits (rows destPitch bytes apart, format kPixelFormat*),
// writing nothing outside clip. texture null draws untextured; drawMode 1 adds, any other value blends
// normally; smooth samples four texels; perVertexColor colours each vertex with its own colour.
// The texture is addressed in the texels of its pixel buffer: u = 1 is the buffer's right edge, so callers give
// u and v as fractions of the logical size and a stored-size image is sampled across its whole buffer. A
// palettised texture (index buffer and palette both present) is drawn from its indices without being converted.
// Display formats (0x888, 0x565, 0x555) take the channel layout of the application's display; without a display
// whose layout is complete nothing is drawn into them.
void RasterizeTriangles(const TriangleVertex* vertices, int count, MemoryImage* texture, const Color& color,
                        int drawMode, const Rect& clip, void* destBits, int destPitch, int formatCode, bool smooth,
                        bool perVertexColor);

// What the members read besides their arguments, as the application holds it now: its saturation table (the
// same values from a built-in table when there is no application) and, when it has a display whose layout is
// complete, that layout with its saturation tables. The result points into the application and its display.
RasterEnvironment ApplicationRasterEnvironment();
// True when env carries a display layout that display-format members can use.
bool HasDisplayLayout(const RasterEnvironment& env);

using ImageRasterizerFunction = void (*)(const ImageVertex* vertices, int count, MemoryImage* texture,
                                         const Color& color, int drawMode, const Rect& clip, void* pixels, int pitch,
                                         int formatCode, bool smooth, bool perVertexColor);

// The quad of a source area drawn from (left, top) to (right, bottom), white, with texture coordinates over the
// source's logical size (its area at srcX, srcY of srcW by srcH pixels).
void SourceAreaQuad(ImageVertex quad[4], float left, float top, float right, float bottom, const MemoryImage* src,
                    double srcX, double srcY, double srcW, double srcH);

// Every image path into the rasteriser calls this; it calls RasterizeTriangles above unless a test has put
// another function in its place.
void RasterizeImageTriangles(const ImageVertex* vertices, int count, MemoryImage* texture, const Color& color,
                             int drawMode, const Rect& clip, void* pixels, int pitch, int formatCode, bool smooth,
                             bool perVertexColor);

// Replaces the function behind RasterizeImageTriangles and returns the previous one (null restores
// RasterizeTriangles); tests record the calls.
ImageRasterizerFunction SetImageRasterizer(ImageRasterizerFunction function);

} // namespace Lumo
