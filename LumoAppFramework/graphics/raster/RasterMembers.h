// The members of the TriangleRasterizer family (table entries 0 to 125: untextured, 32-bit-textured and
// palettised), written once as a template over the table index. Internal to the rasteriser: each member file
// instantiates a range.
#pragma once
#include "graphics/raster/RasterPixel.h"
#include "graphics/raster/RasterScan.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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
            RasterScan::ShadeTriangle<Pixel, 0>(tri, dest, pitch, nullptr, *clip, [=](Pixel& d, const uint32_t*) {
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
        RasterScan::ShadeTriangle<Pixel, 0>(tri, dest, pitch, nullptr, *clip, [=](Pixel& d, const uint32_t*) {
            target.template Weighted<kAdditive>(d, opaque, w, r, g, b);
        });
    } else {
        if (color->alpha == 0)
            return;
        const Target target(*env);
        int32_t values[12];
        ModulatedVertexColors(tri, *color, values, 4);
        RasterScan::ShadeTriangle<Pixel, 4>(tri, dest, pitch, values, *clip, [=](Pixel& d, const uint32_t* v) {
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

    RasterScan::ShadeTriangle<Pixel, kValues>(tri, dest, pitch, values, *clip, [=](Pixel& d, const uint32_t* v) {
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
    });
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
