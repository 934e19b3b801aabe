// What the native routes share: the tint as they take it, a surface's rows typed by its depth, a source's native
// words read directly or through its indices, the display layouts with constant shifts (and the general one read
// from the format) with the calls that pick them, and the additive pixel arithmetic through the saturation tables.
// Internal to graphics/blit/.
#pragma once

#include "base/Color.h"
#include "base/FixedDisplayLayout.h"
#include "graphics/blit/NativePixelFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Lumo {
namespace NativeRoutes {
namespace {

// Bit position of red, green and blue in an ARGB word.
constexpr int kPlace[3] = {16, 8, 0};

inline uint32_t Clamp255(int v) {
    return uint32_t(std::clamp(v, 0, 255));
}

// The tint as the blitters use it: channels and alpha kept to 0-255, and each channel times A / 255.
struct TintParts {
    explicit TintParts(const Color& c)
        : v{Clamp255(c.red), Clamp255(c.green), Clamp255(c.blue)}, a(Clamp255(c.alpha)), white(c == Color::White) {
        for (int i = 0; i < 3; ++i)
            t[i] = v[i] * a / 255;
    }
    uint32_t v[3];
    uint32_t a;
    uint32_t t[3];
    bool white;
};

template <typename T> struct Rows {
    uint8_t* pixels;
    int pitch;
    T* Row(int64_t y) const { return reinterpret_cast<T*>(pixels + ptrdiff_t(y) * pitch); }
};

// Reads the source's native alpha words: one per pixel, or one per palette entry through the indices.
struct NativeWords {
    const uint32_t* words;
    const uint8_t* indices;
    size_t pitch;
    uint32_t At(int64_t x, int64_t y) const {
        const size_t i = size_t(y) * pitch + size_t(x);
        return indices ? words[indices[i]] : words[i];
    }
};

// The same for the two cases apart, so that the pixel loops carry no test of which one it is.
struct DirectWords {
    const uint32_t* words;
    size_t pitch;
    uint32_t At(int64_t x, int64_t y) const { return words[size_t(y) * pitch + size_t(x)]; }
};
struct IndexedWords {
    const uint32_t* words;
    const uint8_t* indices;
    size_t pitch;
    uint32_t At(int64_t x, int64_t y) const { return words[indices[size_t(y) * pitch + size_t(x)]]; }
};

// Any other layout, read from the format.
struct RuntimeLayout {
    const NativePixelFormat& fmt;
    uint32_t Mask(int c) const { return fmt.mask[c]; }
    int Bits(int c) const { return fmt.bits[c]; }
    int Shift(int c) const { return fmt.shift[c]; }
};

// The code of the constant layout that is exactly the format's (depth, masks, widths and shifts), else 0.
inline int ConstantLayoutOf(const NativePixelFormat& fmt) {
    if (!gNativeLayoutSpecialisations)
        return 0;
    return MatchFixedLayout(fmt.bitsPerPixel, fmt.mask, fmt.bits, fmt.shift);
}

// Calls f(rows) with the surface's rows typed by the format's depth.
template <typename F> void WithRows(const NativePixelFormat& fmt, uint8_t* pixels, int pitch, const F& f) {
    if (fmt.bitsPerPixel == 16)
        f(Rows<uint16_t>{pixels, pitch});
    else
        f(Rows<uint32_t>{pixels, pitch});
}

// Calls f(rows, layout) with the surface's rows typed by the format's depth and the constant layout that is exactly
// the format's and fits the rows' pixel size, else the layout read from the format.
template <typename F> void WithSurface(const NativePixelFormat& fmt, uint8_t* pixels, int pitch, const F& f) {
    const int code = ConstantLayoutOf(fmt);
    if (fmt.bitsPerPixel == 16) {
        const Rows<uint16_t> rows{pixels, pitch};
        if (code == 0x565)
            return f(rows, FixedLayout<0x565>());
        if (code == 0x555)
            return f(rows, FixedLayout<0x555>());
        return f(rows, RuntimeLayout{fmt});
    }
    const Rows<uint32_t> rows{pixels, pitch};
    if (code == 0x888)
        return f(rows, FixedLayout<0x888>());
    f(rows, RuntimeLayout{fmt});
}

// What a nearest stretch draws: an untinted or tinted blend, or an untinted or tinted add.
enum class StretchKind { Blend, Tint, Add, AddTinted };

// A constant 16-bit layout (5-6-5 or 5-5-5), for which the 16-bit vector rows are built.
template <typename Layout>
constexpr bool kPacked16 = std::is_same_v<Layout, FixedLayout<0x565>> || std::is_same_v<Layout, FixedLayout<0x555>>;

// The per-pixel arithmetic of the native blits, over premultiplied source words s (alpha on top) and destination
// pixels d of the layout; the native rows (NativeRows.h) match it, and their scalar references are written with it.
//
// Untinted blend of 8-8-8 pixels: the source word plus each destination channel times 256 - alpha over 256 (red
// and blue as one pair, whose products cannot carry into each other).
inline uint32_t BlendPixel32(uint32_t s, uint32_t alpha, uint32_t d) {
    const uint32_t f = 256 - alpha;
    return s + ((((d & 0xFF00FF) * f) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * f) >> 8) & 0xFF00);
}
// The same for any layout, channel by channel.
template <typename Layout> inline uint32_t BlendPixel(const Layout& layout, uint32_t s, uint32_t alpha, uint32_t d) {
    const uint32_t f = 256 - alpha;
    uint32_t out = s;
    for (int i = 0; i < 3; ++i)
        out += (((d & layout.Mask(i)) * f) >> 8) & layout.Mask(i);
    return out;
}
// Tinted, t the tint's channel factors (each channel times its alpha / 255): an opaque source pixel is each source
// channel times its factor over 256; a translucent one adds the destination channel times 256 - alpha * a / 255.
template <typename Layout> inline uint32_t TintOpaquePixel(const Layout& layout, const uint32_t t[3], uint32_t s) {
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i)
        out += (((s & layout.Mask(i)) * t[i]) >> 8) & layout.Mask(i);
    return out;
}
template <typename Layout>
inline uint32_t TintBlendPixel(const Layout& layout, const uint32_t t[3], uint32_t a, uint32_t s, uint32_t alpha,
                               uint32_t d) {
    const uint32_t f = 256 - alpha * a / 255;
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = layout.Mask(i);
        out += (((s & m) * t[i] + (d & m) * f) >> 8) & m;
    }
    return out;
}
// Additive with saturating arithmetic: each channel min(destination channel + source part, 2^bits - 1), the source
// part the source channel, or under a tint (t not null) it times the tint's factor over 256. It is what AddPixel
// and AddTintedPixel give through saturation tables, whose entry i is min(i, 2^bits - 1).
template <typename Layout>
inline uint32_t AddSaturatedPixel(const Layout& layout, const uint32_t* t, uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = layout.Mask(i), shift = uint32_t(layout.Shift(i)), max = m >> shift;
        const uint32_t part = t ? (((s & m) >> shift) * t[i]) >> 8 : (s & m) >> shift;
        out |= std::min(part + ((d & m) >> shift), max) << shift;
    }
    return out;
}

// Additive: each channel of the source added to the destination's through the saturation tables; tinted, each
// source channel first times the tint's channel over 256.
template <typename Layout>
inline uint32_t AddPixel(const Layout& layout, const NativePixelFormat& fmt, uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = layout.Mask(i);
        out |= ShiftUp(uint32_t(fmt.table[i][ShiftDown((d & m) + (s & m), layout.Shift(i))]), layout.Shift(i));
    }
    return out;
}
template <typename Layout>
inline uint32_t AddTintedPixel(const Layout& layout, const NativePixelFormat& fmt, const TintParts& tint, uint32_t s,
                               uint32_t d) {
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = layout.Mask(i);
        const uint32_t add = (ShiftDown(s & m, layout.Shift(i)) * tint.t[i]) >> 8;
        out |= ShiftUp(uint32_t(fmt.table[i][add + ShiftDown(d & m, layout.Shift(i))]), layout.Shift(i));
    }
    return out;
}

} // namespace
} // namespace NativeRoutes
} // namespace Lumo
