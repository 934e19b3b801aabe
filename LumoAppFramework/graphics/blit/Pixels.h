// What the routes and the in-memory images' drawing share about single pixels: the source-over blend of one pixel
// word in its two rounding forms, the classes a run-length alpha table groups pixels by, and a source's pixels as
// the routes read them.
#pragma once

#include "base/ArgbChannels.h"

#include <cstddef>
#include <cstdint>

namespace Lumo {
namespace PixelBlend {

using Argb::Alpha;
using Argb::Blue;
using Argb::Green;
using Argb::Pack;
using Argb::Red;

// The class a run-length alpha table groups pixels by: 0 transparent (alpha 0), 1 opaque, 2 translucent.
inline int TransparencyClass(uint32_t p) {
    if (p <= 0xFFFFFF)
        return 0;
    if (p >= 0xFF000000)
        return 1;
    return 2;
}

// The output alpha and the colour weight of putting effective alpha a (1 to 255) over destination alpha ad.
struct SourceOverWeights {
    uint32_t alpha;
    uint32_t weight;
};
inline SourceOverWeights Weights(uint32_t a, uint32_t ad) {
    const uint32_t ao = ad + ((255 - ad) * a) / 255;
    return {ao, (a * 255) / ao};
}

// Colour s (its alpha ignored) over d with effective alpha a, every channel rounded the same way.
inline uint32_t SourceOverEven(uint32_t s, uint32_t a, uint32_t d) {
    const SourceOverWeights sw = Weights(a, Alpha(d));
    const uint32_t w = sw.weight;
    const uint32_t r = (w * Red(s) + (256 - w) * Red(d)) >> 8;
    const uint32_t g = (w * Green(s) + (256 - w) * Green(d)) >> 8;
    const uint32_t b = (w * Blue(s) + (256 - w) * Blue(d)) >> 8;
    return Pack(sw.alpha, r, g, b);
}

// The same with the blue channel's two products rounded separately.
inline uint32_t SourceOverSplitBlue(uint32_t s, uint32_t a, uint32_t d) {
    const SourceOverWeights sw = Weights(a, Alpha(d));
    const uint32_t w = sw.weight;
    const uint32_t r = (w * Red(s) + (256 - w) * Red(d)) >> 8;
    const uint32_t g = (w * Green(s) + (256 - w) * Green(d)) >> 8;
    const uint32_t b = ((w * Blue(s)) >> 8) + (((256 - w) * Blue(d)) >> 8);
    return Pack(sw.alpha, r, g, b);
}

// A source image's pixels as the routines read them: its 32-bit words, or its palette and indices, so that a
// palettised source is drawn without making its 32-bit form.
struct SourcePixels {
    const uint32_t* bits = nullptr;
    const uint8_t* indices = nullptr;
    const uint32_t* palette = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    uint32_t At(int x, int y) const {
        const size_t i = size_t(y) * size_t(pitch) + size_t(x);
        return bits ? bits[i] : palette[indices[i]];
    }
};
} // namespace PixelBlend
} // namespace Lumo
