// The bilinear rotation of the native blits: each destination row's span narrowed to the samples that stay inside
// the source area, and each pixel the bilinear sample of four texels, weighted by texel alpha (and the tint's
// alpha), blended or added into the display pixel. There are no vector rows here: the per-pixel arithmetic is the
// route.
#include "base/TruncInt.h"
#include "graphics/blit/BlitRoutes.h"
#include "graphics/blit/NativeLayouts.h"
#include "graphics/blit/Pixels.h"

#include <cmath>
#include <type_traits>

namespace Lumo {
namespace NativeRoutes {

using namespace PixelBlend;

namespace {

// One pixel of the native rotation: the bilinear sample at 16.16 (u, v) of the source area at (originX,
// originY), weighted by texel alpha (and the tint's alpha), blended or added into the display pixel d.
template <bool kWhite, bool kAdditive, typename T, typename Fetch, typename Layout>
inline void RotatedPixel(T& d, const Fetch& fetch, const Layout& layout, const NativePixelFormat& fmt,
                         const TintParts& tint, int originX, int originY, int64_t u, int64_t v) {
    const uint32_t fx = (uint32_t(u) & 0xFFFE) | 1;
    const uint32_t fy = (uint32_t(v) & 0xFFFE) | 1;
    uint32_t texel[4];
    fetch.Quad(originX + int(u >> 16), originY + int(v >> 16), texel);
    const uint32_t weight[4] = {((0x10000 - fy) * (0x10000 - fx)) >> 16, ((0x10000 - fy) * fx) >> 16,
                                (fy * (0x10000 - fx)) >> 16, (fy * fx) >> 16};
    uint32_t share[4], total = 0;
    for (int t = 0; t < 4; ++t) {
        share[t] = (Alpha(texel[t]) * weight[t]) >> 16;
        if (!kWhite)
            share[t] = (share[t] * tint.a) >> 8;
        total += share[t];
    }
    const uint32_t old = d;
    uint32_t out = 0;
    // The channels are written out one by one (the channel a constant), so that a constant layout's shifts fold.
    const auto channel = [&](auto index) {
        constexpr int c = decltype(index)::value;
        constexpr int p = kPlace[c];
        uint32_t sum = 0;
        for (int t = 0; t < 4; ++t)
            sum += (texel[t] & (0xFFu << p)) * share[t];
        if (!kWhite)
            sum = (sum >> 8) * (tint.v[c] + 1);
        const uint32_t value = ShiftDown(sum, p + 16 - layout.Bits(c));
        const uint32_t m = layout.Mask(c);
        if (kAdditive)
            out |= ShiftUp(uint32_t(fmt.table[c][value + ShiftDown(old & m, layout.Shift(c))]), layout.Shift(c));
        else
            out |= ((((old & m) * (256 - total)) >> 8) & m) + ShiftUp(value, layout.Shift(c));
    };
    channel(std::integral_constant<int, 0>());
    channel(std::integral_constant<int, 1>());
    channel(std::integral_constant<int, 2>());
    d = T(out);
}

} // namespace

void Rotation(const NativeSurface& surface, const PixelBlend::SourcePixels& sp, const Rect& area, const RectD& bounds,
              float x, float y, float centerX, float centerY, double angle, const Color& color, bool additive) {
    const NativePixelFormat& fmt = surface.format;
    const TintParts tint(color);
    const double cs = std::cos(angle), sn = std::sin(angle);
    const int64_t stepU = TruncSat<int64_t>(cs * 65536), stepV = TruncSat<int64_t>(sn * 65536);
    const int64_t left = TruncSat<int64_t>(bounds.x), top = TruncSat<int64_t>(bounds.y);
    const int64_t lastColumn = TruncSat<int64_t>(bounds.width - 1);

    const auto draw = [&](auto rows, auto layout, auto fetch, auto white, auto add) {
        for (int64_t k = 0; double(k) < bounds.height; ++k) {
            if (top + k < 0 || top + k >= surface.height)
                continue;
            const float dx = float(left) - centerX - x;
            const float dy = float(top + k) - centerY - y;
            int64_t u = TruncSat<int64_t>((cs * dx - sn * dy + centerX) * 65536);
            int64_t v = TruncSat<int64_t>((sn * dx + cs * dy + centerY) * 65536);
            int64_t first = 0, last = lastColumn;
            if (!NarrowSpan(u, stepU, area.width, 0x7FFF, first, last) ||
                !NarrowSpan(v, stepV, area.height, 0, first, last))
                continue;
            first = std::max<int64_t>(first, -left);
            last = std::min<int64_t>(last, int64_t(surface.width) - 1 - left);
            u += first * stepU;
            v += first * stepV;
            auto* row = rows.Row(top + k) + left;
            for (int64_t i = first; i <= last; ++i, u += stepU, v += stepV)
                RotatedPixel<decltype(white)::value, decltype(add)::value>(row[i], fetch, layout, fmt, tint, area.x,
                                                                           area.y, u, v);
        }
    };
    // The display layouts the code supports get their shifts as constants; the tint and the draw mode are taken
    // out of the pixel loop.
    WithSurface(fmt, surface.pixels, surface.pitch, [&](auto rows, auto layout) {
        using Yes = std::true_type;
        using No = std::false_type;
        const auto withFlags = [&](auto fetch) {
            if (tint.white)
                additive ? draw(rows, layout, fetch, Yes(), Yes()) : draw(rows, layout, fetch, Yes(), No());
            else
                additive ? draw(rows, layout, fetch, No(), Yes()) : draw(rows, layout, fetch, No(), No());
        };
        WithXYFetch(sp, withFlags);
    });
}

} // namespace NativeRoutes
} // namespace Lumo
