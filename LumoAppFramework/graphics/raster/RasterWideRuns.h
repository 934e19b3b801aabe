// Runs of eight nearest texels (or four-texel samples) of a 32-bit texture in 256-bit AVX2 lanes, for the textured
// members with a white colour that copy, blend or add their texels, and for those with a constant colour that blend
// them tinted into ARGB words or 8-8-8 pixels: taken through a cpu check read once, beside the SSE2 runs
// of RasterBlocks.h that every x86-64 processor has. Internal to the rasteriser's member files.
#pragma once
#include <cstdint>

namespace Lumo {
namespace RasterWideRuns {

// What a run does with its texels: written as opaque (into ARGB words with alpha 255, or into a display layout's
// fields), or, for a texture with alpha, written, blended or left as the texel's alpha says. The additive writes
// raise a display layout's fields by the texel's channels (Add), or by them weighed by its alpha (AddAlpha),
// saturating each field. The tinted writes take each texel's channels and alpha times the walk's tint (over 256)
// and write or blend the result as its alpha says, into ARGB words or 8-8-8 pixels, for a texture without alpha
// (kArgbTinted, k888Tinted: every texel's alpha 255) or with it (kArgbTintedBlend, k888TintedBlend: a texel below the
// least coverage leaves its pixel alone).
enum class NearestWrite {
    kArgbCopy,
    kArgbBlend,
    k888Copy,
    k888Blend,
    k565Copy,
    k555Copy,
    k565Blend,
    k555Blend,
    k888Add,
    k888AddAlpha,
    k565Add,
    k565AddAlpha,
    k555Add,
    k555AddAlpha,
    kArgbTinted,
    kArgbTintedBlend,
    k888Tinted,
    k888TintedBlend
};

// A span's nearest-texel walk: the texture's words and bound, and the 16.16 texture coordinates of the next pixel
// with their steps per pixel. The caller guarantees that every texel index the span takes, width * (v >> 16) +
// (u >> 16), lies below texelCount and that neither coordinate wraps over the span.
struct TexelWalk {
    const uint32_t* texels;
    uint32_t width;
    uint32_t height;
    uint32_t texelCount;
    uint32_t u, v;
    uint32_t du, dv;
    // The constant colour of the tinted writes as an ARGB word (each channel 0-255).
    uint32_t tint = 0xFFFFFFFFu;
};

// Draws a span of count pixels from pixels on in runs of eight, the pixels after the last whole run as one more run
// that ends with the span, and returns count with u and v moved past them; or draws nothing and returns 0, for a
// span shorter than a run or a texture of fewer than eight texels (or too many for the gather's signed indices).
// The blends and additive writes into 16-bit pixels take sixteen pixels a step and draw nothing for a span shorter
// than sixteen.
using NearestRoute = int (*)(void* pixels, TexelWalk& walk, int count);

// The route of a write, or nullptr where the wide lanes are turned off (gWideLanes) or the processor has none.
NearestRoute WideNearestRoute(NearestWrite write);

// Where four-texel samples are written: into ARGB words, or 8-8-8, 5-6-5 or 5-5-5 pixels; or added into the
// 8-8-8, 5-6-5 or 5-5-5 pixels' fields; or tinted by the walk's tint and written into ARGB words or 8-8-8 pixels.
enum class SmoothWrite { kArgb, k888, k565, k555, k888Add, k565Add, k555Add, kArgbTinted, k888Tinted };

// Four-texel samples of a 32-bit texture, white (or tinted) and drawn normally (or added), into the pixels of write:
// from the span's start, the pixels whose samples take one pair of texture rows, with a column step under one texel,
// rows and columns outside the texture clamped to its edges; the whole span, or whole runs of eight of it, or none.
// Returns how many pixels it drew, with u and v (the pixels' texture coordinates, as the members step them) moved past
// them.
using SmoothRoute = int (*)(void* pixels, TexelWalk& walk, int count);
SmoothRoute WideSmoothRoute(SmoothWrite write);

} // namespace RasterWideRuns
} // namespace Lumo
