// The bilinear rotation of the native blits: each destination row's span narrowed to the samples that stay inside
// the source area, and each pixel the bilinear sample of four texels, weighted by texel alpha (and the tint's
// alpha), blended or added into the display pixel. The per-pixel arithmetic is the route's reference; the display
// layouts with constant shifts draw a row's pixels eight at a time in the 256-bit lanes where the processor has them,
// from 32-bit source pixels (not palettised ones), with the same integer arithmetic.
#include "base/Avx2Region.h"
#include "base/TruncInt.h"
#include "base/VectorLanes.h"
#include "graphics/blit/BlitRoutes.h"
#include "graphics/blit/NativeLayouts.h"
#include "graphics/blit/Pixels.h"

#include <climits>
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

template <typename Layout>
constexpr bool kFixedLayout = std::is_same_v<Layout, FixedLayout<0x888>> || kPacked16<Layout>;

#if LUMO_VECTOR_LANES
LUMO_AVX2_BEGIN
namespace avx2 {

// Channel c of eight rotated pixels (RotatedPixel's channel), to be or-ed into the output.
template <int c, bool kWhite, bool kAdditive, typename Layout>
inline __m256i RotatedChannel(const __m256i texel[4], const __m256i share[4], __m256i old, __m256i keep,
                              const TintParts& tint, const NativePixelFormat& fmt) {
    constexpr int p = kPlace[c];
    constexpr int down = p + 16 - Layout::Bits(c), up = Layout::Shift(c);
    const __m256i mask = _mm256_set1_epi32(int32_t(Layout::Mask(c)));
    const __m256i byte = _mm256_set1_epi32(int32_t(0xFFu << p));
    __m256i sum = _mm256_setzero_si256();
    for (int t = 0; t < 4; ++t)
        sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(_mm256_and_si256(texel[t], byte), share[t]));
    if (!kWhite)
        sum = _mm256_mullo_epi32(_mm256_srli_epi32(sum, 8), _mm256_set1_epi32(int32_t(tint.v[c] + 1)));
    const __m256i value = _mm256_srli_epi32(sum, down);
    const __m256i field = _mm256_and_si256(old, mask);
    if (kAdditive) {
        const __m256i at = _mm256_add_epi32(value, _mm256_srli_epi32(field, up));
        return _mm256_slli_epi32(_mm256_i32gather_epi32(fmt.table[c], at, 4), up);
    }
    const __m256i kept = _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(field, keep), 8), mask);
    return _mm256_add_epi32(kept, _mm256_slli_epi32(value, up));
}

// Eight pixels of RotatedPixel at a time, lane j the pixel at (u + j * stepU, v + j * stepV), for count pixels (a
// whole number of steps). Every product and sum of the per-pixel arithmetic stays below 2^32 (a weight below 2^16
// times a channel byte moved up by at most 16 bits, the shares of a pixel adding up to at most 255), so 32-bit lanes
// give the same values; positions and texel indices must fit in 32 bits (the caller checks).
template <bool kWhite, bool kAdditive, typename T, typename Layout>
void RotatedRun(T* d, int64_t count, const uint32_t* origin, int pitch, int64_t u, int64_t v, int64_t stepU,
                int64_t stepV, const TintParts& tint, const NativePixelFormat& fmt) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i uu =
        _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(stepU))));
    __m256i vv =
        _mm256_add_epi32(_mm256_set1_epi32(int32_t(v)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(stepV))));
    const __m256i stepU8 = _mm256_set1_epi32(int32_t(uint32_t(stepU) * 8u));
    const __m256i stepV8 = _mm256_set1_epi32(int32_t(uint32_t(stepV) * 8u));
    const __m256i fraction = _mm256_set1_epi32(0xFFFE), oddBit = _mm256_set1_epi32(1), one = _mm256_set1_epi32(0x10000);
    const __m256i pitchLanes = _mm256_set1_epi32(pitch);
    const __m256i tintAlpha = _mm256_set1_epi32(int32_t(tint.a));
    const __m256i keep256 = _mm256_set1_epi32(256);
    const int* below = reinterpret_cast<const int*>(origin + pitch);
    const int* here = reinterpret_cast<const int*>(origin);
    for (int64_t i = 0; i < count; i += 8) {
        const __m256i fx = _mm256_or_si256(_mm256_and_si256(uu, fraction), oddBit);
        const __m256i fy = _mm256_or_si256(_mm256_and_si256(vv, fraction), oddBit);
        const __m256i index =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vv, 16), pitchLanes), _mm256_srai_epi32(uu, 16));
        __m256i texel[4] = {_mm256_i32gather_epi32(here, index, 4), _mm256_i32gather_epi32(here + 1, index, 4),
                            _mm256_i32gather_epi32(below, index, 4), _mm256_i32gather_epi32(below + 1, index, 4)};
        const __m256i gx = _mm256_sub_epi32(one, fx), gy = _mm256_sub_epi32(one, fy);
        const __m256i weight[4] = {
            _mm256_srli_epi32(_mm256_mullo_epi32(gy, gx), 16), _mm256_srli_epi32(_mm256_mullo_epi32(gy, fx), 16),
            _mm256_srli_epi32(_mm256_mullo_epi32(fy, gx), 16), _mm256_srli_epi32(_mm256_mullo_epi32(fy, fx), 16)};
        __m256i share[4], total = _mm256_setzero_si256();
        for (int t = 0; t < 4; ++t) {
            share[t] = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(texel[t], 24), weight[t]), 16);
            if (!kWhite)
                share[t] = _mm256_srli_epi32(_mm256_mullo_epi32(share[t], tintAlpha), 8);
            total = _mm256_add_epi32(total, share[t]);
        }
        __m256i old;
        if constexpr (sizeof(T) == 4)
            old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        else
            old = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)));
        const __m256i keep = _mm256_sub_epi32(keep256, total);
        __m256i out = RotatedChannel<0, kWhite, kAdditive, Layout>(texel, share, old, keep, tint, fmt);
        out = _mm256_or_si256(out, RotatedChannel<1, kWhite, kAdditive, Layout>(texel, share, old, keep, tint, fmt));
        out = _mm256_or_si256(out, RotatedChannel<2, kWhite, kAdditive, Layout>(texel, share, old, keep, tint, fmt));
        if constexpr (sizeof(T) == 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
        } else {
            const __m256i low = _mm256_and_si256(out, _mm256_set1_epi32(0xFFFF));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_packus_epi32(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1)));
        }
        uu = _mm256_add_epi32(uu, stepU8);
        vv = _mm256_add_epi32(vv, stepV8);
    }
}

} // namespace avx2
LUMO_AVX2_END
#endif

// Whether the lanes may take a row of count pixels from (u, v): every position, and every texel index from the
// source area's first pixel (which the span keeps inside the source), within 32 bits.
bool RowFitsLanes(int64_t count, int64_t u, int64_t v, int64_t stepU, int64_t stepV, int pitch, int64_t areaHeight) {
    const auto fits = [](int64_t p) { return p >= INT32_MIN && p <= INT32_MAX; };
    return count > 0 && fits(u) && fits(v) && fits(u + (count - 1) * stepU) && fits(v + (count - 1) * stepV) &&
           (areaHeight + 2) * int64_t(pitch) <= INT32_MAX;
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

    const bool lanes = UseWideLanes();
    const auto draw = [&](auto rows, auto layout, auto fetch, auto white, auto add) {
        constexpr bool kLanes =
            LUMO_VECTOR_LANES && kFixedLayout<decltype(layout)> && std::is_same_v<decltype(fetch), BitsXY>;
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
            int64_t i = first;
#if LUMO_VECTOR_LANES
            if constexpr (kLanes) {
                const int64_t count = (last - first + 1) / 8 * 8;
                if (lanes && RowFitsLanes(count, u, v, stepU, stepV, sp.pitch, area.height)) {
                    avx2::RotatedRun<decltype(white)::value, decltype(add)::value,
                                     std::remove_reference_t<decltype(*row)>, decltype(layout)>(
                        row + first, count, fetch.bits + size_t(area.y) * fetch.pitch + size_t(area.x), sp.pitch, u, v,
                        stepU, stepV, tint, fmt);
                    i += count;
                    u += count * stepU;
                    v += count * stepV;
                }
            }
#endif
            for (; i <= last; ++i, u += stepU, v += stepV)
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
