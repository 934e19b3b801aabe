// Per-pixel operations of the TriangleRasterizer members: texel fetch and four-texel sample from 32-bit and from
// palettised textures, the tint and the colour arithmetic, and the writes into ARGB words (BlendNormal, AddSaturated)
// and into display-format pixels (PackDisplayPixel, BlendDisplayPixel, BlendPremultipliedDisplayPixel,
// AddDisplayPixel). Internal to the rasteriser's member files. All colour arithmetic is unsigned 32-bit and truncating.
#pragma once
#include "base/ArgbChannels.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// The pixel operations run once per covered pixel; the compiler's size heuristics must not turn them into calls.
// LUMO_PIXEL_LAMBDA does the same for a lambda that shades one pixel.
#if defined(__GNUC__)
#define LUMO_PIXEL_OP inline __attribute__((always_inline))
#define LUMO_PIXEL_LAMBDA __attribute__((always_inline))
#else
#define LUMO_PIXEL_OP inline
#define LUMO_PIXEL_LAMBDA
#endif

namespace Lumo {
namespace RasterPixel {

// Texel alpha or coverage below this leaves a pixel untouched.
constexpr uint32_t kMinCoverage = 9;
// An alpha product above this counts as opaque (every alpha from 241 to 255 times 255).
constexpr uint32_t kOpaqueProduct = 0xEFFF;

// A colour channel scaled by 255/256 as the untextured colour members take it: 255 gives 254, 0 stays 0.
inline uint32_t ScaleChannel(uint32_t c) {
    return ((c * 255u) >> 8) & 0xFFu;
}

// (a * b) >> 8 kept to eight bits: one channel modulated by another.
inline uint32_t Modulate(uint32_t a, uint32_t b) {
    return ((a * b) >> 8) & 0xFFu;
}

// The whole part of an interpolated colour channel. A value the stepping carried below zero reads as 0
// rather than as a whole part near 65535.
inline uint32_t ChannelWholePart(uint32_t v) {
    return static_cast<int32_t>(v) < 0 ? 0u : v >> 16;
}

using Argb::Blue;
using Argb::Green;
using Argb::Red;

// Where a member's texel words come from: 32-bit ARGB texels, or 8-bit indices into a palette of 256 ARGB
// words. Either reads the word of texel i (row-major, width texels a row).
struct ArgbTexels {
    const uint32_t* words;
    explicit ArgbTexels(const RasterTexture& tex) : words(static_cast<const uint32_t*>(tex.texels)) {}
    LUMO_PIXEL_OP uint32_t operator[](size_t i) const { return words[i]; }
};
struct PaletteTexels {
    const uint8_t* indices;
    const uint32_t* palette;
    explicit PaletteTexels(const RasterTexture& tex)
        : indices(static_cast<const uint8_t*>(tex.texels)), palette(tex.palette) {}
    LUMO_PIXEL_OP uint32_t operator[](size_t i) const { return palette[indices[i]]; }
};

// NearestTexel: the index width * (v >> 16) + (u >> 16), wrapping, bounded by texelCount only. A texel outside
// that bound is not read (nor, for a palettised texture, its palette word).
template <class Texels>
LUMO_PIXEL_OP bool NearestTexel(const RasterTexture& tex, uint32_t u, uint32_t v, uint32_t& texel) {
    const uint32_t index = static_cast<uint32_t>(tex.width) * (v >> 16) + (u >> 16);
    if (index >= tex.texelCount)
        return false;
    texel = Texels(tex)[index];
    return true;
}

// FilteredTexel: the four-texel sample, coverage 0-254 and the channels premultiplied by it (0-253).
struct FilteredTexel {
    uint32_t coverage;
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};

// The four texels around the sample position (su, sv), 16.16 in texels: (iu, iv), its right, lower and
// lower-right neighbours. Columns and rows outside the texture are clamped to its edges. Needs width and height of
// at least 1.
template <class Texels>
LUMO_PIXEL_OP void FetchFour(const RasterTexture& tex, const Texels& texels, uint32_t su, uint32_t sv, uint32_t& t00,
                             uint32_t& t01, uint32_t& t10, uint32_t& t11) {
    const int32_t width = tex.width;
    const int32_t height = tex.height;
    const int32_t iu = static_cast<int32_t>(su) >> 16;
    const int32_t iv = static_cast<int32_t>(sv) >> 16;
    if (iu >= 0 && iu < width - 1 && iv >= 0 && iv < height - 1) {
        const size_t at = size_t(iv) * size_t(width) + size_t(iu);
        t00 = texels[at];
        t01 = texels[at + 1];
        t10 = texels[at + size_t(width)];
        t11 = texels[at + size_t(width) + 1];
    } else {
        const size_t c0 = size_t(std::clamp(iu, 0, width - 1));
        const size_t c1 = size_t(std::clamp(iu + 1, 0, width - 1));
        const size_t r0 = size_t(std::clamp(iv, 0, height - 1)) * size_t(width);
        const size_t r1 = size_t(std::clamp(iv + 1, 0, height - 1)) * size_t(width);
        t00 = texels[r0 + c0];
        t01 = texels[r0 + c1];
        t10 = texels[r1 + c0];
        t11 = texels[r1 + c1];
    }
}

// The fraction of a sample position that weighs its texels. The lowest bit is forced so that a fraction and 65536
// minus it both lie in 1..65535 and every weight product fits in 32 bits.
LUMO_PIXEL_OP uint32_t SampleFraction(uint32_t s) {
    return (s & 0xFFFEu) | 1u;
}

// The four-texel sample at (su, sv), weighted bilinearly and by the texels' alpha.
template <class Texels> LUMO_PIXEL_OP FilteredTexel FilterFour(const RasterTexture& tex, uint32_t su, uint32_t sv) {
    uint32_t t00, t01, t10, t11;
    FetchFour(tex, Texels(tex), su, sv, t00, t01, t10, t11);
    const uint32_t fu = SampleFraction(su);
    const uint32_t fv = SampleFraction(sv);
    const uint32_t w00 = ((65536u - fu) * (65536u - fv)) >> 16;
    const uint32_t w01 = (fu * (65536u - fv)) >> 16;
    const uint32_t w10 = ((65536u - fu) * fv) >> 16;
    const uint32_t w11 = (fu * fv) >> 16;
    const uint32_t a00 = ((t00 >> 24) * w00) >> 16;
    const uint32_t a01 = ((t01 >> 24) * w01) >> 16;
    const uint32_t a10 = ((t10 >> 24) * w10) >> 16;
    const uint32_t a11 = ((t11 >> 24) * w11) >> 16;
    // Red and blue are summed side by side in one word: each weighted sum stays below 65536 (the weights add up
    // to at most 254), so neither spills into the other.
    const uint32_t rb =
        (t00 & 0xFF00FFu) * a00 + (t01 & 0xFF00FFu) * a01 + (t10 & 0xFF00FFu) * a10 + (t11 & 0xFF00FFu) * a11;
    const uint32_t g = (t00 & 0xFF00u) * a00 + (t01 & 0xFF00u) * a01 + (t10 & 0xFF00u) * a10 + (t11 & 0xFF00u) * a11;
    FilteredTexel s;
    s.coverage = a00 + a01 + a10 + a11;
    s.red = rb >> 24;
    s.green = g >> 16;
    s.blue = (rb >> 8) & 0xFFu;
    return s;
}

// SmoothSample: the four-texel sample of a 32-bit texture for the texture coordinates (u, v), taken half a texel
// up and to the left of them.
LUMO_PIXEL_OP FilteredTexel SmoothSample(const RasterTexture& tex, uint32_t u, uint32_t v) {
    return FilterFour<ArgbTexels>(tex, u - 32768u, v - 32768u);
}

// SampleSmoothTexel: the four-texel sample of a palettised texture at the sample position (su, sv), which the
// caller has already moved half a texel up and to the left of the pixel's texture coordinates.
LUMO_PIXEL_OP FilteredTexel SampleSmoothTexel(const RasterTexture& tex, int32_t su, int32_t sv) {
    return FilterFour<PaletteTexels>(tex, static_cast<uint32_t>(su), static_cast<uint32_t>(sv));
}

// The colour a texel is tinted by: the constant colour, or the whole parts of the interpolated vertex colour.
struct TintColor {
    uint32_t alpha;
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};

// Red, green and blue of a tinted texel, 0-255 each.
struct TintedChannels {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};

// TintTexel: each channel of a texel word times the tint's channel, over 256; the texel's alpha is not tinted.
LUMO_PIXEL_OP TintedChannels TintTexel(uint32_t texel, const TintColor& tint) {
    return {Modulate(Red(texel), tint.red), Modulate(Green(texel), tint.green), Modulate(Blue(texel), tint.blue)};
}

// TintFilteredTexel: the premultiplied channels tinted, then scaled by the tint's alpha so that they stay
// premultiplied.
LUMO_PIXEL_OP TintedChannels TintFilteredTexel(const FilteredTexel& f, const TintColor& tint) {
    return {Modulate(Modulate(f.red, tint.red), tint.alpha), Modulate(Modulate(f.green, tint.green), tint.alpha),
            Modulate(Modulate(f.blue, tint.blue), tint.alpha)};
}

// ceil(2^32 / j) for j = 0..256 (entry 0 unused): n / j == (n * entry) >> 32 exactly for every n below 2^24,
// which covers every numerator of BlendNormal.
constexpr std::array<uint64_t, 257> MakeBlendReciprocals() {
    std::array<uint64_t, 257> r{};
    for (uint64_t j = 1; j <= 256; ++j)
        r[j] = ((uint64_t(1) << 32) + j - 1) / j;
    return r;
}
inline constexpr std::array<uint64_t, 257> kBlendReciprocal = MakeBlendReciprocals();

// BlendNormal: a source of weight w (0-239) with premultiplied channels pr, pg, pb over an ARGB word whose own
// alpha weighs its colour. A weight of 0 leaves the word neither read nor written.
LUMO_PIXEL_OP void BlendNormal(uint32_t& pixel, uint32_t w, uint32_t pr, uint32_t pg, uint32_t pb) {
    if (w == 0)
        return;
    const uint32_t d = pixel;
    const uint32_t da = d >> 24;
    const uint32_t j = 256u - (((256u - da) * (256u - w)) >> 8);
    if (j == 0)
        return;
    const uint64_t recip = kBlendReciprocal[j];
    const uint32_t keep = 256u - w;
    auto channel = [&](uint32_t dc, uint32_t pc) {
        const uint32_t n = ((dc * da) >> 8) * keep + pc * 256u;
        return std::min<uint32_t>(static_cast<uint32_t>((n * recip) >> 32), 255u);
    };
    pixel = (j - 1u) << 24 | channel(Red(d), pr) << 16 | channel(Green(d), pg) << 8 | channel(Blue(d), pb);
}

// AddSaturated: each colour channel becomes the saturated sum through AddClampTable; the alpha byte stays.
LUMO_PIXEL_OP uint32_t AddSaturated(uint32_t d, const uint8_t* clamp, uint32_t sr, uint32_t sg, uint32_t sb) {
    return (d & 0xFF000000u) | uint32_t(clamp[Red(d) + sr]) << 16 | uint32_t(clamp[Green(d) + sg]) << 8 |
           uint32_t(clamp[Blue(d) + sb]);
}

// The display's channel layout, read once per member call.
struct DisplayLayout {
    uint32_t mask[3];
    uint32_t shift[3];
    uint32_t drop[3]; // 8 - bit count: the low bits of an 8-bit value that do not reach the field
    const int* table[3];

    explicit DisplayLayout(const RasterEnvironment& env) {
        for (int c = 0; c < 3; ++c) {
            mask[c] = env.mask[c];
            shift[c] = static_cast<uint32_t>(env.shift[c]) & 31u;
            drop[c] = static_cast<uint32_t>(8 - std::clamp(env.bitCount[c], 0, 8));
            table[c] = env.colorTable[c];
        }
    }
    // The field value of an 8-bit channel value: its top bits.
    LUMO_PIXEL_OP uint32_t Field(int c, uint32_t v8) const { return v8 >> drop[c]; }
    // The field value in its place.
    LUMO_PIXEL_OP uint32_t Placed(int c, uint32_t v8) const { return Field(c, v8) << shift[c]; }
    // Three 8-bit channel values as a display pixel: each reduced to its field and placed.
    LUMO_PIXEL_OP uint32_t PackDisplayPixel(uint32_t r8, uint32_t g8, uint32_t b8) const {
        return Placed(0, r8) | Placed(1, g8) | Placed(2, b8);
    }
    // Placed values weighted by a over the fields weighted by 256 - a, each term truncated.
    LUMO_PIXEL_OP uint32_t BlendDisplayPixel(uint32_t d, uint32_t pr, uint32_t pg, uint32_t pb, uint32_t a) const {
        const uint32_t keep = 256u - a;
        return (((((d & mask[0]) * keep) >> 8) + ((pr * a) >> 8)) & mask[0]) |
               (((((d & mask[1]) * keep) >> 8) + ((pg * a) >> 8)) & mask[1]) |
               (((((d & mask[2]) * keep) >> 8) + ((pb * a) >> 8)) & mask[2]);
    }
    // Placed values that already carry their weight, over the fields weighted by 256 - a.
    LUMO_PIXEL_OP uint32_t BlendPremultipliedDisplayPixel(uint32_t d, uint32_t qr, uint32_t qg, uint32_t qb,
                                                          uint32_t a) const {
        const uint32_t keep = 256u - a;
        return (((((d & mask[0]) * keep) >> 8) + qr) & mask[0]) | (((((d & mask[1]) * keep) >> 8) + qg) & mask[1]) |
               (((((d & mask[2]) * keep) >> 8) + qb) & mask[2]);
    }
    // Field values raised by amounts of at most the field's maximum, saturated by the tables.
    LUMO_PIXEL_OP uint32_t AddDisplayPixel(uint32_t d, uint32_t xr, uint32_t xg, uint32_t xb) const {
        return uint32_t(table[0][((d & mask[0]) >> shift[0]) + xr]) << shift[0] |
               uint32_t(table[1][((d & mask[1]) >> shift[1]) + xg]) << shift[1] |
               uint32_t(table[2][((d & mask[2]) >> shift[2]) + xb]) << shift[2];
    }
};

// Writes into ARGB words in memory.
struct ArgbTarget {
    using Pixel = uint32_t;
    const uint8_t* clamp;
    explicit ArgbTarget(const RasterEnvironment& env) : clamp(env.addClampTable) {}

    // A source of 8-bit channels that is opaque, or else of weight w: written or blended (normal), added whole
    // or scaled by w (additive).
    template <bool kAdditive>
    LUMO_PIXEL_OP void Weighted(Pixel& d, bool opaque, uint32_t w, uint32_t r, uint32_t g, uint32_t b) const {
        if (kAdditive) {
            if (!opaque) {
                r = (r * w) >> 8;
                g = (g * w) >> 8;
                b = (b * w) >> 8;
            }
            d = AddSaturated(d, clamp, r, g, b);
        } else if (opaque) {
            d = 0xFF000000u | r << 16 | g << 8 | b;
        } else {
            BlendNormal(d, w, (r * w) >> 8, (g * w) >> 8, (b * w) >> 8);
        }
    }
    // A source whose channels already carry its weight: written, blended with weight w, or added as they are.
    template <bool kAdditive>
    LUMO_PIXEL_OP void Premultiplied(Pixel& d, bool opaque, uint32_t w, uint32_t r, uint32_t g, uint32_t b) const {
        if (kAdditive)
            d = AddSaturated(d, clamp, r, g, b);
        else if (opaque)
            d = 0xFF000000u | r << 16 | g << 8 | b;
        else
            BlendNormal(d, w, r, g, b);
    }
};

// Writes into display-format pixels of 32 or 16 bits: only the three fields survive a write.
template <class PixelType> struct DisplayTarget {
    using Pixel = PixelType;
    DisplayLayout layout;
    explicit DisplayTarget(const RasterEnvironment& env) : layout(env) {}

    template <bool kAdditive>
    LUMO_PIXEL_OP void Weighted(Pixel& d, bool opaque, uint32_t w, uint32_t r, uint32_t g, uint32_t b) const {
        if (kAdditive) {
            uint32_t xr = layout.Field(0, r), xg = layout.Field(1, g), xb = layout.Field(2, b);
            if (!opaque) {
                xr = (xr * w) >> 8;
                xg = (xg * w) >> 8;
                xb = (xb * w) >> 8;
            }
            d = static_cast<Pixel>(layout.AddDisplayPixel(d, xr, xg, xb));
        } else if (opaque) {
            d = static_cast<Pixel>(layout.PackDisplayPixel(r, g, b));
        } else {
            d = static_cast<Pixel>(
                layout.BlendDisplayPixel(d, layout.Placed(0, r), layout.Placed(1, g), layout.Placed(2, b), w));
        }
    }
    template <bool kAdditive>
    LUMO_PIXEL_OP void Premultiplied(Pixel& d, bool opaque, uint32_t w, uint32_t r, uint32_t g, uint32_t b) const {
        if (kAdditive)
            d = static_cast<Pixel>(
                layout.AddDisplayPixel(d, layout.Field(0, r), layout.Field(1, g), layout.Field(2, b)));
        else if (opaque)
            d = static_cast<Pixel>(layout.PackDisplayPixel(r, g, b));
        else
            d = static_cast<Pixel>(layout.BlendPremultipliedDisplayPixel(d, layout.Placed(0, r), layout.Placed(1, g),
                                                                         layout.Placed(2, b), w));
    }
};

} // namespace RasterPixel
} // namespace Lumo
