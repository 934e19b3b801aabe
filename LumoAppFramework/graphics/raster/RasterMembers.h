// The members of the TriangleRasterizer family (table entries 0 to 125: untextured, 32-bit-textured and
// palettised), written once as a template over the table index. Internal to the rasteriser: each member file
// instantiates a range.
#pragma once
#include "graphics/raster/RasterBlocks.h"
#include "graphics/raster/RasterPixel.h"
#include "graphics/raster/RasterScan.h"
#include "graphics/raster/RasterWideRuns.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Lumo {
namespace RasterMembers {

using namespace RasterPixel;

template <int kDestFormat> struct TargetOf;
template <> struct TargetOf<kDestArgb> { using Type = ArgbTarget; };
template <> struct TargetOf<kDestDisplay32> { using Type = DisplayTarget<uint32_t>; };
template <> struct TargetOf<kDestDisplay16> { using Type = DisplayTarget<uint16_t>; };

// Per-vertex colour: each vertex channel (channel << 16) times the constant colour's channel, over 256.
inline void ModulatedVertexColors(const RasterVertex* tri, const RasterColor& color, int32_t* values, int stride) {
    for (int i = 0; i < 3; ++i) {
        int32_t* q = values + i * stride;
        q[0] = static_cast<int32_t>((static_cast<uint32_t>(color.alpha) * static_cast<uint32_t>(tri[i].alpha)) >> 8);
        q[1] = static_cast<int32_t>((static_cast<uint32_t>(color.red) * static_cast<uint32_t>(tri[i].red)) >> 8);
        q[2] = static_cast<int32_t>((static_cast<uint32_t>(color.green) * static_cast<uint32_t>(tri[i].green)) >> 8);
        q[3] = static_cast<int32_t>((static_cast<uint32_t>(color.blue) * static_cast<uint32_t>(tri[i].blue)) >> 8);
    }
}

// Untextured members: index = draw mode + 2 * ColorMode + 6 * DestFormat.
template <int kIndex>
void UntexturedMember(const RasterVertex* tri, void* dest, int32_t pitch, const RasterTexture*,
                      const RasterColor* color, const RasterClip* clip, const RasterEnvironment* env) {
    constexpr int kDest = kIndex / 6;
    constexpr int kColor = (kIndex % 6) / 2;
    constexpr bool kAdditive = (kIndex % 2) == 1;
    using Target = typename TargetOf<kDest>::Type;
    using Pixel = typename Target::Pixel;

    if constexpr (kColor == kColorWhite) {
        if constexpr (kDest == kDestArgb && !kAdditive) {
            // Opaque white: each span is one run of 0xFF bytes.
            uint32_t* const base = static_cast<uint32_t*>(dest);
            const ptrdiff_t stride = pitch / 4;
            RasterScan::WalkTriangle<0>(
                tri, nullptr, *clip, [&](int32_t row, int32_t col, int32_t count, const int32_t*, const int32_t*) {
                    std::memset(base + ptrdiff_t(row) * stride + col, 0xFF, size_t(count) * sizeof(uint32_t));
                });
        } else {
            const Target target(*env);
            RasterScan::ShadeTriangle<Pixel, 0>(tri, dest, pitch, nullptr, *clip,
                                                [=](Pixel& d, const uint32_t*) LUMO_PIXEL_LAMBDA {
                                                    target.template Weighted<kAdditive>(d, true, 0, 255, 255, 255);
                                                });
        }
    } else if constexpr (kColor == kColorConstant) {
        if (color->alpha == 0)
            return;
        const Target target(*env);
        const uint32_t r = ScaleChannel(static_cast<uint32_t>(color->red));
        const uint32_t g = ScaleChannel(static_cast<uint32_t>(color->green));
        const uint32_t b = ScaleChannel(static_cast<uint32_t>(color->blue));
        const uint32_t product = static_cast<uint32_t>(color->alpha) * 255u;
        const bool opaque = product > kOpaqueProduct;
        const uint32_t w = product >> 8;
        RasterScan::ShadeTriangle<Pixel, 0>(tri, dest, pitch, nullptr, *clip,
                                            [=](Pixel& d, const uint32_t*) LUMO_PIXEL_LAMBDA {
                                                target.template Weighted<kAdditive>(d, opaque, w, r, g, b);
                                            });
    } else {
        if (color->alpha == 0)
            return;
        const Target target(*env);
        int32_t values[12];
        ModulatedVertexColors(tri, *color, values, 4);
        RasterScan::ShadeTriangle<Pixel, 4>(
            tri, dest, pitch, values, *clip, [=](Pixel& d, const uint32_t* v) LUMO_PIXEL_LAMBDA {
                const uint32_t product = ChannelWholePart(v[0]) * 255u;
                target.template Weighted<kAdditive>(
                    d, product > kOpaqueProduct, product >> 8, ScaleChannel(ChannelWholePart(v[1])),
                    ScaleChannel(ChannelWholePart(v[2])), ScaleChannel(ChannelWholePart(v[3])));
            });
    }
}

// The tint of a pixel in colour modes 1 and 2: the constant colour, or the whole parts of the interpolated vertex
// colour (the pixel's first four values).
template <int kColorMode> LUMO_PIXEL_OP TintColor TintAt(const TintColor& constant, const uint32_t* v) {
    if constexpr (kColorMode == kColorPerVertex)
        return {ChannelWholePart(v[0]), ChannelWholePart(v[1]), ChannelWholePart(v[2]), ChannelWholePart(v[3])};
    else
        return constant;
}

// The texel source of a texture kind.
template <int kTextureKind> struct TexelsOf;
template <> struct TexelsOf<kTextureArgb> { using Type = ArgbTexels; };
template <> struct TexelsOf<kTexturePalettised> { using Type = PaletteTexels; };

#if LUMO_RASTER_BLOCKS
using namespace Lanes128;

// The largest whole part that a value stepped count - 1 times takes, when the steps never carry it across the
// 32-bit range; false when they do.
inline bool LargestWholePart(uint32_t start, uint32_t step, int32_t count, uint64_t& whole) {
    const int64_t end = int64_t(start) + int64_t(static_cast<int32_t>(step)) * (count - 1);
    if (end < 0 || end > int64_t(0xFFFFFFFFu))
        return false;
    whole = uint64_t(std::max<int64_t>(start, end)) >> 16;
    return true;
}

// Hands a span of a 32-bit texture to a wide route (nearest or smooth, which take the same walk): the pixels from p
// on, with the texture coordinates v and their steps dv, and the tint word of the tinted routes. Returns how many
// pixels the route drew, with v moved past them.
template <class Route>
inline int32_t WideRuns(Route route, const RasterTexture& tex, void* p, uint32_t* v, const uint32_t* dv, int32_t count,
                        uint32_t tint) {
    RasterWideRuns::TexelWalk walk{static_cast<const uint32_t*>(tex.texels),
                                   static_cast<uint32_t>(tex.width),
                                   static_cast<uint32_t>(tex.height),
                                   tex.texelCount,
                                   v[0],
                                   v[1],
                                   dv[0],
                                   dv[1],
                                   tint};
    const int32_t done = route(p, walk, count);
    v[0] = walk.u;
    v[1] = walk.v;
    return done;
}

// Four words from next(), in call order, as the lanes of a vector.
template <class Next> LUMO_PIXEL_OP __m128i Four(const Next& next) {
    const uint32_t t0 = next(), t1 = next(), t2 = next(), t3 = next();
    return _mm_set_epi32(int(t3), int(t2), int(t1), int(t0));
}

// Eight nearest texels a run. A span takes the runs only when every texel index in it lies inside the texture, so
// that no pixel needs the bound of NearestTexel. Where a wide route is given, it draws the runs it takes on first.
template <class Target, class Texels, bool kBlended, bool kTinted, bool kAdditive> struct NearestBlock {
    Target target;
    RasterTexture tex;
    RasterBlocks::BlockTint tint;
    RasterWideRuns::NearestRoute wide;
    uint32_t tintWord; // the constant colour as an ARGB word, for a tinted wide route

    bool HasRuns() const { return wide != nullptr; }
    int32_t Runs(typename Target::Pixel* p, uint32_t* v, const uint32_t* dv, int32_t count) const {
        return WideRuns(wide, tex, p, v, dv, count, tintWord);
    }

    bool Fits(const uint32_t* v, const uint32_t* dv, int32_t count) const {
        uint64_t uWhole = 0, vWhole = 0;
        if (!LargestWholePart(v[0], dv[0], count, uWhole) || !LargestWholePart(v[1], dv[1], count, vWhole))
            return false;
        return uint64_t(static_cast<uint32_t>(tex.width)) * vWhole + uWhole < tex.texelCount;
    }
    LUMO_PIXEL_OP bool operator()(typename Target::Pixel* p, const uint32_t* v, const uint32_t* dv) const {
        const Texels texels(tex);
        const uint32_t width = static_cast<uint32_t>(tex.width);
        uint32_t u = v[0], tv = v[1];
        // The texel words go straight into the vector lanes: through memory the wide loads would wait for the
        // narrow stores.
        __m128i lo, hi;
        // The span's values do not wrap (Fits), so a run whose first and last texel rows agree stays in that row.
        if (dv[1] == 0 || (tv >> 16) == ((tv + dv[1] * uint32_t(RasterBlocks::kBlock - 1)) >> 16)) {
            // A run along a texture row.
            const uint32_t row = width * (tv >> 16);
            const auto next = [&] {
                const uint32_t t = texels[row + (u >> 16)];
                u += dv[0];
                return t;
            };
            lo = Four(next);
            hi = Four(next);
        } else {
            const auto next = [&] {
                const uint32_t t = texels[width * (tv >> 16) + (u >> 16)];
                u += dv[0];
                tv += dv[1];
                return t;
            };
            lo = Four(next);
            hi = Four(next);
        }
        const __m128i none = Zero();
        if constexpr (!kBlended && !kTinted && !kAdditive) {
            target.template StoreOpaque<false>(p, lo, hi, none, none);
            return true;
        } else {
            if constexpr (kBlended && !kTinted && !kAdditive) {
                // Runs of texels that are each opaque or below the least coverage are written or left as they
                // are, with no blend.
                const __m128i alphaLo = Srl32<24>(lo), alphaHi = Srl32<24>(hi);
                const __m128i least = Set32(int(kMinCoverage)), most = Set32(239);
                const __m128i keepLo = CmpGt32(least, alphaLo), keepHi = CmpGt32(least, alphaHi);
                const __m128i whole = PackS16(Or(keepLo, CmpGt32(alphaLo, most)), Or(keepHi, CmpGt32(alphaHi, most)));
                if (MoveMask8(whole) == 0xFFFF) {
                    target.template StoreOpaque<true>(p, lo, hi, keepLo, keepHi);
                    return true;
                }
            }
            return target.template Apply<kAdditive, false>(
                p, RasterBlocks::NearestSource<kBlended, kTinted>(lo, hi, tint));
        }
    }
};

// Eight four-texel samples a run; the texels are fetched (and clamped at the texture's edges) pixel by pixel.
// Where a wide route is given, it draws the spans it takes on.
template <class Target, class Texels, bool kTinted, bool kAdditive> struct SmoothBlock {
    Target target;
    RasterTexture tex;
    RasterBlocks::BlockTint tint;
    RasterWideRuns::SmoothRoute wide;
    uint32_t tintWord; // the constant colour as an ARGB word, for a tinted wide route

    bool Fits(const uint32_t*, const uint32_t*, int32_t) const { return true; }
    bool HasRuns() const { return wide != nullptr; }
    int32_t Runs(typename Target::Pixel* p, uint32_t* v, const uint32_t* dv, int32_t count) const {
        return WideRuns(wide, tex, p, v, dv, count, tintWord);
    }
    LUMO_PIXEL_OP bool operator()(typename Target::Pixel* p, const uint32_t* v, const uint32_t* dv) const {
        const Texels texels(tex);
        const int32_t width = tex.width;
        RasterBlocks::FourSamples q;
        uint32_t su = v[0] - 32768u, sv = v[1] - 32768u;
        // A run along one texture row (its first and last sample rows agree, with no wrap between them) whose
        // samples all lie inside the texture takes each texel pair with one load from the two rows.
        bool inside = false;
        if constexpr (std::is_same_v<Texels, ArgbTexels>) {
            const int32_t iv = static_cast<int32_t>(sv) >> 16;
            const int64_t lastV =
                int64_t(static_cast<int32_t>(sv)) + int64_t(static_cast<int32_t>(dv[1])) * (RasterBlocks::kBlock - 1);
            const int64_t first = static_cast<int32_t>(su);
            const int64_t last = first + int64_t(static_cast<int32_t>(dv[0])) * (RasterBlocks::kBlock - 1);
            inside = (lastV >> 16) == iv && iv >= 0 && iv < tex.height - 1 && std::min(first, last) >= 0 &&
                     (std::max(first, last) >> 16) < width - 1;
        }
        for (int half = 0; half < 2; ++half) {
            // Each sample's upper and lower texel pairs in the low halves of two vectors, then regrouped by corner.
            __m128i upper[4], lower[4];
            bool fetched = false;
            if constexpr (std::is_same_v<Texels, ArgbTexels>) {
                if (inside) {
                    const uint32_t* row = texels.words + size_t(static_cast<int32_t>(sv) >> 16) * size_t(width);
                    for (int j = 0; j < 4; ++j) {
                        const uint32_t* at = row + (su >> 16);
                        upper[j] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
                        lower[j] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + width));
                        su += dv[0];
                    }
                    fetched = true;
                }
            }
            if (!fetched) {
                for (int j = 0; j < 4; ++j) {
                    const int32_t iu = static_cast<int32_t>(su) >> 16;
                    const int32_t iv = static_cast<int32_t>(sv) >> 16;
                    // Inside the texture, each pair of 32-bit texels is one load.
                    bool loaded = false;
                    if constexpr (std::is_same_v<Texels, ArgbTexels>) {
                        if (iu >= 0 && iu < width - 1 && iv >= 0 && iv < tex.height - 1) {
                            const uint32_t* at = texels.words + size_t(iv) * size_t(width) + size_t(iu);
                            upper[j] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
                            lower[j] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + width));
                            loaded = true;
                        }
                    }
                    if (!loaded) {
                        uint32_t t00, t01, t10, t11;
                        FetchFour(tex, texels, su, sv, t00, t01, t10, t11);
                        upper[j] = _mm_set_epi32(0, 0, int(t01), int(t00));
                        lower[j] = _mm_set_epi32(0, 0, int(t11), int(t10));
                    }
                    su += dv[0];
                    sv += dv[1];
                }
            }
            const auto regroup = [](const __m128i* pairs, __m128i& left, __m128i& right) {
                const __m128i first = Shuffle32<_MM_SHUFFLE(3, 1, 2, 0)>(InterleaveLow64(pairs[0], pairs[1]));
                const __m128i second = Shuffle32<_MM_SHUFFLE(3, 1, 2, 0)>(InterleaveLow64(pairs[2], pairs[3]));
                left = InterleaveLow64(first, second);
                right = InterleaveHigh64(first, second);
            };
            regroup(upper, q.t00[half], q.t01[half]);
            regroup(lower, q.t10[half], q.t11[half]);
        }
        // The fractions of the eight sample positions, as SampleFraction takes them.
        const auto fractions = [](uint32_t start, uint32_t step) {
            const __m128i lo = Add32(Set32(int(start)), _mm_set_epi32(int(3 * step), int(2 * step), int(step), 0));
            const __m128i hi = Add32(lo, Set32(int(4 * step)));
            const auto fraction = [](__m128i x) {
                x = Or(And(x, Set32(0xFFFE)), Set32(1));
                // Sign-extended from 16 bits so that the saturating pack keeps every value.
                return Sra32<16>(Sll32<16>(x));
            };
            return PackS16(fraction(lo), fraction(hi));
        };
        q.fu = fractions(v[0] - 32768u, dv[0]);
        q.fv = fractions(v[1] - 32768u, dv[1]);
        return target.template Apply<kAdditive, true>(p, RasterBlocks::SmoothSource<kTinted>(q, tint));
    }
};

// Whether the members have wide routes (nearest and smooth alike): for 32-bit textures, with no tint into every
// target (added into the display layouts only), tinted and drawn normally into ARGB words and 8-8-8 pixels.
template <class Target, class Texels, bool kTinted, bool kAdditive>
constexpr bool kHasWideRoute =
    std::is_same_v<Texels, ArgbTexels> &&
    !(kAdditive && std::is_same_v<Target, RasterBlocks::ArgbBlock>)&&!(
        kTinted && (kAdditive || !(std::is_same_v<Target, RasterBlocks::ArgbBlock> ||
                                   std::is_same_v<Target, RasterBlocks::DisplayBlock<0x888>>)));

// The wide route of the nearest runs that have one: texels of a 32-bit texture copied, or blended as their alpha
// says, with no tint, into ARGB words and 8-8-8, 5-6-5 and 5-5-5 pixels; added into the display layouts; or tinted
// and drawn normally into ARGB words and 8-8-8 pixels.
template <class Target, class Texels, bool kBlended, bool kTinted, bool kAdditive>
RasterWideRuns::NearestRoute WideNearestRouteOf() {
    using RasterWideRuns::NearestWrite;
    constexpr bool kArgbTarget = std::is_same_v<Target, RasterBlocks::ArgbBlock>;
    if constexpr (!kHasWideRoute<Target, Texels, kTinted, kAdditive>) {
        return nullptr;
    } else if constexpr (kTinted) {
        return RasterWideRuns::WideNearestRoute(
            kArgbTarget ? (kBlended ? NearestWrite::kArgbTintedBlend : NearestWrite::kArgbTinted)
                        : (kBlended ? NearestWrite::k888TintedBlend : NearestWrite::k888Tinted));
    } else if constexpr (kAdditive) {
        constexpr NearestWrite kWrite = std::is_same_v<Target, RasterBlocks::DisplayBlock<0x888>>
                                            ? (kBlended ? NearestWrite::k888AddAlpha : NearestWrite::k888Add)
                                        : std::is_same_v<Target, RasterBlocks::DisplayBlock<0x565>>
                                            ? (kBlended ? NearestWrite::k565AddAlpha : NearestWrite::k565Add)
                                            : (kBlended ? NearestWrite::k555AddAlpha : NearestWrite::k555Add);
        return RasterWideRuns::WideNearestRoute(kWrite);
    } else if constexpr (std::is_same_v<Target, RasterBlocks::ArgbBlock>) {
        return RasterWideRuns::WideNearestRoute(kBlended ? NearestWrite::kArgbBlend : NearestWrite::kArgbCopy);
    } else if constexpr (std::is_same_v<Target, RasterBlocks::DisplayBlock<0x888>>) {
        return RasterWideRuns::WideNearestRoute(kBlended ? NearestWrite::k888Blend : NearestWrite::k888Copy);
    } else if constexpr (std::is_same_v<Target, RasterBlocks::DisplayBlock<0x565>>) {
        return RasterWideRuns::WideNearestRoute(kBlended ? NearestWrite::k565Blend : NearestWrite::k565Copy);
    } else {
        return RasterWideRuns::WideNearestRoute(kBlended ? NearestWrite::k555Blend : NearestWrite::k555Copy);
    }
}

// Draws a textured triangle with a white or constant colour through the eight-pixel routes, with shade for the
// pixels they leave. False, having drawn nothing, when the destination's layout has no constant-shift route.
template <int kDest, int kAlpha, bool kTinted, bool kAdditive, class Texels, class Shade>
bool DrawTexturedInBlocks(const RasterVertex* tri, void* dest, int32_t pitch, const int32_t* values,
                          const RasterClip& clip, const RasterTexture& tex, const RasterColor& color,
                          const RasterEnvironment& env, const Shade& shade) {
    const auto draw = [&](auto target) {
        using Target = decltype(target);
        using Pixel = typename Target::Pixel;
        const RasterBlocks::BlockTint tint(color);
        // Only read by the tinted routes, for which every channel lies in 0-255.
        const uint32_t tintWord = (uint32_t(color.alpha) & 0xFF) << 24 | (uint32_t(color.red) & 0xFF) << 16 |
                                  (uint32_t(color.green) & 0xFF) << 8 | (uint32_t(color.blue) & 0xFF);
        if constexpr (kAlpha == kAlphaSmooth) {
            using RasterWideRuns::SmoothWrite;
            constexpr bool kArgbTarget = std::is_same_v<Target, RasterBlocks::ArgbBlock>;
            constexpr bool k888Target = std::is_same_v<Target, RasterBlocks::DisplayBlock<0x888>>;
            constexpr bool kWide = kHasWideRoute<Target, Texels, kTinted, kAdditive>;
            constexpr SmoothWrite kWrite = kArgbTarget  ? (kTinted ? SmoothWrite::kArgbTinted : SmoothWrite::kArgb)
                                           : k888Target ? (kAdditive ? SmoothWrite::k888Add
                                                           : kTinted ? SmoothWrite::k888Tinted
                                                                     : SmoothWrite::k888)
                                           : std::is_same_v<Target, RasterBlocks::DisplayBlock<0x565>>
                                               ? (kAdditive ? SmoothWrite::k565Add : SmoothWrite::k565)
                                               : (kAdditive ? SmoothWrite::k555Add : SmoothWrite::k555);
            const SmoothBlock<Target, Texels, kTinted, kAdditive> block{
                target, tex, tint, kWide ? RasterWideRuns::WideSmoothRoute(kWrite) : nullptr, tintWord};
            RasterScan::ShadeTriangleInBlocks<Pixel, 2, RasterBlocks::kBlock>(tri, dest, pitch, values, clip, shade,
                                                                              block);
        } else {
            const NearestBlock<Target, Texels, kAlpha == kAlphaBlended, kTinted, kAdditive> block{
                target, tex, tint, WideNearestRouteOf<Target, Texels, kAlpha == kAlphaBlended, kTinted, kAdditive>(),
                tintWord};
            RasterScan::ShadeTriangleInBlocks<Pixel, 2, RasterBlocks::kBlock>(tri, dest, pitch, values, clip, shade,
                                                                              block);
        }
        return true;
    };
    if constexpr (kDest == kDestArgb) {
        return draw(RasterBlocks::ArgbBlock());
    } else if constexpr (kDest == kDestDisplay32) {
        if (MatchFixedLayout(32, env.mask, env.bitCount, env.shift) == 0x888)
            return draw(RasterBlocks::DisplayBlock<0x888>());
        return false;
    } else {
        const int code = MatchFixedLayout(16, env.mask, env.bitCount, env.shift);
        if (code == 0x565)
            return draw(RasterBlocks::DisplayBlock<0x565>());
        if (code == 0x555)
            return draw(RasterBlocks::DisplayBlock<0x555>());
        return false;
    }
}
#endif

// Textured members: index = TextureAlphaMode + 3 * draw mode + 6 * ColorMode + 18 * DestFormat + 18 for a texture of
// 32-bit texels, and the same plus 72 instead of 18 for a palettised texture. Both kinds walk, sample, tint and
// write alike; only where the texel words come from differs.
template <int kIndex>
void TexturedMember(const RasterVertex* tri, void* dest, int32_t pitch, const RasterTexture* texture,
                    const RasterColor* color, const RasterClip* clip, const RasterEnvironment* env) {
    constexpr int kKind = kIndex < 72 ? kTextureArgb : kTexturePalettised;
    constexpr int kOffset = kIndex - (kKind == kTextureArgb ? 18 : 72);
    constexpr int kDest = kOffset / 18;
    constexpr int kColor = (kOffset % 18) / 6;
    constexpr bool kAdditive = (kOffset % 6) / 3 == 1;
    constexpr int kAlpha = kOffset % 3;
    constexpr int kValues = kColor == kColorPerVertex ? 6 : 2;
    using Target = typename TargetOf<kDest>::Type;
    using Pixel = typename Target::Pixel;
    using Texels = typename TexelsOf<kKind>::Type;

    if (kColor != kColorWhite && color->alpha == 0)
        return;
    const RasterTexture tex = *texture;
    // A smooth sample clamps into the texture, which needs one texel at least.
    if (kAlpha == kAlphaSmooth && (tex.width <= 0 || tex.height <= 0))
        return;
    const Target target(*env);
    const TintColor constant = {static_cast<uint32_t>(color->alpha), static_cast<uint32_t>(color->red),
                                static_cast<uint32_t>(color->green), static_cast<uint32_t>(color->blue)};

    int32_t values[3 * kValues];
    if constexpr (kColor == kColorPerVertex)
        ModulatedVertexColors(tri, *color, values, kValues);
    for (int i = 0; i < 3; ++i) {
        values[i * kValues + kValues - 2] = tri[i].u;
        values[i * kValues + kValues - 1] = tri[i].v;
    }

    const auto shade = [=](Pixel& d, const uint32_t* v) LUMO_PIXEL_LAMBDA {
        const uint32_t u = v[kValues - 2];
        const uint32_t t_v = v[kValues - 1];
        if constexpr (kAlpha == kAlphaSmooth) {
            FilteredTexel s;
            if constexpr (kKind == kTexturePalettised)
                s = SampleSmoothTexel(tex, static_cast<int32_t>(u - 32768u), static_cast<int32_t>(t_v - 32768u));
            else
                s = SmoothSample(tex, u, t_v);
            if (s.coverage < kMinCoverage)
                return;
            if constexpr (kColor == kColorWhite) {
                target.template Premultiplied<kAdditive>(d, s.coverage >= 240, s.coverage, s.red, s.green, s.blue);
            } else {
                const TintColor tint = TintAt<kColor>(constant, v);
                const TintedChannels m = TintFilteredTexel(s, tint);
                const uint32_t product = tint.alpha * s.coverage;
                target.template Premultiplied<kAdditive>(d, product > kOpaqueProduct, product >> 8, m.red, m.green,
                                                         m.blue);
            }
        } else {
            uint32_t t = 0;
            const bool inside = NearestTexel<Texels>(tex, u, t_v, t);
            if constexpr (kAlpha == kAlphaBlended) {
                if (!inside || t < (kMinCoverage << 24))
                    return;
            }
            const uint32_t texelAlpha = kAlpha == kAlphaBlended ? t >> 24 : 255u;
            if constexpr (kColor == kColorWhite) {
                target.template Weighted<kAdditive>(d, texelAlpha >= 240, texelAlpha, Red(t), Green(t), Blue(t));
            } else {
                const TintColor tint = TintAt<kColor>(constant, v);
                const TintedChannels m = TintTexel(t, tint);
                const uint32_t product = tint.alpha * texelAlpha;
                target.template Weighted<kAdditive>(d, product > kOpaqueProduct, product >> 8, m.red, m.green, m.blue);
            }
        }
    };
#if LUMO_RASTER_BLOCKS
    if constexpr (kColor != kColorPerVertex) {
        if (gRasterBlockRoutes && (kColor == kColorWhite || RasterBlocks::TintFitsLanes(*color)) &&
            DrawTexturedInBlocks<kDest, kAlpha, kColor == kColorConstant, kAdditive, Texels>(
                tri, dest, pitch, values, *clip, tex, *color, *env, shade))
            return;
    }
#endif
    RasterScan::ShadeTriangle<Pixel, kValues>(tri, dest, pitch, values, *clip, shade);
}

template <int kIndex>
void Member(const RasterVertex* tri, void* dest, int32_t pitch, const RasterTexture* texture, const RasterColor* color,
            const RasterClip* clip, const RasterEnvironment* env) {
    if constexpr (kIndex < 18)
        UntexturedMember<kIndex>(tri, dest, pitch, texture, color, clip, env);
    else
        TexturedMember<kIndex>(tri, dest, pitch, texture, color, clip, env);
}

template <int kFirst, size_t... kI> void StoreMembers(TriangleRasterizerTable& table, std::index_sequence<kI...>) {
    ((table.entry[kFirst + kI] = &Member<kFirst + int(kI)>), ...);
}

// Each stores its 18 members into their entries.
void StoreUntexturedMembers(TriangleRasterizerTable& table);          // 0-17
void StoreArgbTexturedMembers(TriangleRasterizerTable& table);        // 18-35
void StoreDisplay32TexturedMembers(TriangleRasterizerTable& table);   // 36-53
void StoreDisplay16TexturedMembers(TriangleRasterizerTable& table);   // 54-71
void StoreArgbPalettisedMembers(TriangleRasterizerTable& table);      // 72-89
void StoreDisplay32PalettisedMembers(TriangleRasterizerTable& table); // 90-107
void StoreDisplay16PalettisedMembers(TriangleRasterizerTable& table); // 108-125

} // namespace RasterMembers
} // namespace Lumo
