// What the routes and the in-memory images' drawing share about single pixels: the source-over blend of one pixel
// word in its two rounding forms, the classes a run-length alpha table groups pixels by, and a source's pixels as
// the routes read them (whole, or by position through its 32-bit words or its palette).
#pragma once

#include "base/ArgbChannels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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
// Source pixels by position; Quad reads a pixel with its right, lower and lower-right neighbours, Row the first
// width pixels of a row as 32-bit words (a palettised source's expanded into buffer), Span width pixels from (x, y)
// (a palettised source's expanded into buffer, which holds it, from entry at on).
struct BitsXY {
    const uint32_t* bits;
    size_t pitch;
    uint32_t operator()(int x, int y) const { return bits[size_t(y) * pitch + size_t(x)]; }
    const uint32_t* Row(int y, int, std::vector<uint32_t>&) const { return bits + size_t(y) * pitch; }
    const uint32_t* Span(int x, int y, int, std::vector<uint32_t>&, size_t) const {
        return bits + size_t(y) * pitch + size_t(x);
    }
    void Quad(int x, int y, uint32_t out[4]) const {
        const uint32_t* p = bits + size_t(y) * pitch + size_t(x);
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[pitch];
        out[3] = p[pitch + 1];
    }
};

struct PaletteXY {
    const uint8_t* indices;
    const uint32_t* palette;
    size_t pitch;
    uint32_t operator()(int x, int y) const { return palette[indices[size_t(y) * pitch + size_t(x)]]; }
    const uint32_t* Row(int y, int width, std::vector<uint32_t>& buffer) const {
        buffer.resize(size_t(width));
        for (int x = 0; x < width; ++x)
            buffer[size_t(x)] = (*this)(x, y);
        return buffer.data();
    }
    const uint32_t* Span(int x, int y, int width, std::vector<uint32_t>& buffer, size_t at) const {
        for (int i = 0; i < width; ++i)
            buffer[at + size_t(i)] = (*this)(x + i, y);
        return buffer.data() + at;
    }
    void Quad(int x, int y, uint32_t out[4]) const {
        const uint8_t* p = indices + size_t(y) * pitch + size_t(x);
        out[0] = palette[p[0]];
        out[1] = palette[p[1]];
        out[2] = palette[p[pitch]];
        out[3] = palette[p[pitch + 1]];
    }
};

template <typename F> void WithXYFetch(const SourcePixels& s, F f) {
    if (s.bits)
        f(BitsXY{s.bits, size_t(s.pitch)});
    else
        f(PaletteXY{s.indices, s.palette, size_t(s.pitch)});
}

} // namespace PixelBlend
} // namespace Lumo
