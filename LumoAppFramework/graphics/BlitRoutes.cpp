// The blit row loops: the straightforward per-pixel routes, and the fast ones, which do the same integer arithmetic
// four pixels at a time in 16-bit lanes (every intermediate stays below 65536) and finish the row's tail with the
// straightforward route.
#include "graphics/BlitRoutes.h"
#include "graphics/PixelBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Lumo {
namespace BlitRoutes {

using namespace PixelBlend;

namespace {

// One tinted pixel through the general blend (any destination alpha).
inline uint32_t TintedGeneral(uint32_t s, uint32_t dp, uint32_t e, const TintParams& t, bool grey) {
    const SourceOverWeights sw = Weights(e / 255, Alpha(dp));
    const uint32_t w = sw.weight;
    uint32_t r, g, b;
    if (grey) {
        const uint32_t k = t.r;
        const uint32_t rs = (Red(s) * k) >> 8;
        const uint32_t bs = (Blue(s) * k) >> 8;
        r = (w * rs + (256 - w) * Red(dp)) >> 8;
        b = ((w * bs) >> 8) + (((256 - w) * Blue(dp)) >> 8);
        g = (((Green(s) * k * w) >> 8) + (256 - w) * Green(dp)) >> 8;
    } else {
        r = (((Red(s) * t.r * w) >> 8) + (256 - w) * Red(dp)) >> 8;
        g = (((Green(s) * t.g * w) >> 8) + (256 - w) * Green(dp)) >> 8;
        b = (((Blue(s) * t.b * w) >> 16) + (((256 - w) * Blue(dp)) >> 8)) & 0xFF;
    }
    return Pack(sw.alpha, r & 0xFF, g & 0xFF, b);
}

#if defined(__SSE2__)
// Lanes 0-3 of a 16-bit vector are one pixel's blue, green, red and alpha; lanes 4-7 the next pixel's.
inline __m128i BroadcastAlpha(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Blue lanes from a, the other lanes from b.
inline __m128i BlueFrom(__m128i a, __m128i b) {
    const __m128i blue = _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    return _mm_or_si128(_mm_and_si128(blue, a), _mm_andnot_si128(blue, b));
}

// Two pixels' source-over with weight alpha onto opaque pixels, blue's products rounded apart (16-bit lanes).
inline __m128i OverOpaqueLanes(__m128i s, __m128i d) {
    const __m128i a = BroadcastAlpha(s);
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), a);
    const __m128i ps = _mm_mullo_epi16(s, a);
    const __m128i pd = _mm_mullo_epi16(d, inv);
    const __m128i joint = _mm_srli_epi16(_mm_add_epi16(ps, pd), 8);
    const __m128i apart = _mm_add_epi16(_mm_srli_epi16(ps, 8), _mm_srli_epi16(pd, 8));
    return BlueFrom(apart, joint);
}

// Four pixels of OverOpaqueLanes; the alpha bytes come out 255.
inline __m128i OverOpaque4(__m128i sv, __m128i dv) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = OverOpaqueLanes(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
    const __m128i hi = OverOpaqueLanes(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(int(0xFF000000u)));
}

// A mask of the pixels whose alpha byte is 255.
inline __m128i OpaqueMask(__m128i v) {
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    return _mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha);
}
#endif

} // namespace

void AdditiveRowPlain(uint32_t* d, const uint32_t* s, int count, const AdditiveParams& p) {
    const uint8_t* sat = p.sat;
    for (int i = 0; i < count; ++i) {
        const uint32_t sp = s[i];
        const uint32_t dp = d[i];
        const uint32_t sa = Alpha(sp);
        uint32_t r, g, b;
        if (!p.tinted) {
            if (p.sourceHasAlpha) {
                r = (Red(sp) * sa) >> 8;
                g = (Green(sp) * sa) >> 8;
                b = (Blue(sp) * sa) >> 8;
            } else {
                r = Red(sp);
                g = Green(sp);
                b = Blue(sp);
            }
        } else if (p.sourceHasAlpha) {
            r = (Red(sp) * p.tr * sa) >> 16;
            g = (Green(sp) * p.tg * sa) >> 16;
            b = (((Blue(sp) * p.tb) >> 8) * sa) >> 8;
        } else {
            r = (Red(sp) * p.tr) >> 8;
            g = (Green(sp) * p.tg) >> 8;
            b = (Blue(sp) * p.tb) >> 8;
        }
        d[i] = (dp & 0xFF000000) | uint32_t(sat[Red(dp) + r]) << 16 | uint32_t(sat[Green(dp) + g]) << 8 |
               sat[Blue(dp) + b];
    }
}

void AdditiveRow(uint32_t* d, const uint32_t* s, int count, const AdditiveParams& p) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i tint =
        _mm_set_epi16(0, short(p.tr), short(p.tg), short(p.tb), 0, short(p.tr), short(p.tg), short(p.tb));
    // The weighted colour of two pixels in 16-bit lanes; each channel stays within 0-255.
    const auto weigh = [&](__m128i c) {
        if (!p.tinted)
            return p.sourceHasAlpha ? _mm_srli_epi16(_mm_mullo_epi16(c, BroadcastAlpha(c)), 8) : c;
        const __m128i ct = _mm_mullo_epi16(c, tint);
        if (!p.sourceHasAlpha)
            return _mm_srli_epi16(ct, 8);
        const __m128i a = BroadcastAlpha(c);
        return BlueFrom(_mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(ct, 8), a), 8), _mm_mulhi_epu16(ct, a));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i add = _mm_packus_epi16(weigh(_mm_unpacklo_epi8(sv, zero)), weigh(_mm_unpackhi_epi8(sv, zero)));
        const __m128i sum = _mm_adds_epu8(dv, _mm_andnot_si128(alpha, add));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_andnot_si128(alpha, sum), _mm_and_si128(alpha, dv)));
    }
#endif
    AdditiveRowPlain(d + i, s + i, count - i, p);
}

void OverOpaqueRowPlain(uint32_t* d, const uint32_t* s, int count) {
    for (int k = 0; k < count; ++k) {
        const uint32_t sp = s[k];
        const uint32_t sa = Alpha(sp);
        const uint32_t dp = d[k];
        const uint32_t r = (sa * Red(sp) + (256 - sa) * Red(dp)) >> 8;
        const uint32_t g = (sa * Green(sp) + (256 - sa) * Green(dp)) >> 8;
        const uint32_t b = ((sa * Blue(sp)) >> 8) + (((256 - sa) * Blue(dp)) >> 8);
        d[k] = Pack(255, r, g, b);
    }
}

void OverOpaqueRow(uint32_t* d, const uint32_t* s, int count) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), OverOpaque4(sv, dv));
    }
#endif
    OverOpaqueRowPlain(d + i, s + i, count - i);
}

void TintedRowPlain(uint32_t* d, const uint32_t* s, int count, const TintParams& t) {
    const bool grey = t.r == t.g && t.g == t.b;
    for (int i = 0; i < count; ++i) {
        const uint32_t e = t.a * Alpha(s[i]);
        if (e < 255)
            continue;
        d[i] = TintedGeneral(s[i], d[i], e, t, grey);
    }
}

void TintedRow(uint32_t* d, const uint32_t* s, int count, const TintParams& t) {
    [[maybe_unused]] const bool grey = t.r == t.g && t.g == t.b;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i tint = _mm_set_epi16(0, short(t.r), short(t.g), short(t.b), 0, short(t.r), short(t.g), short(t.b));
    const __m128i tintAlpha = _mm_set1_epi16(short(t.a));
    // A grey tint weighs red and blue after taking the tint; green (and every channel of a colour tint) before.
    const __m128i redBlue = _mm_set_epi16(0, -1, 0, -1, 0, -1, 0, -1);
    // Two pixels in 16-bit lanes over opaque ones; w is each pixel's weight broadcast over its lanes.
    const auto blend = [&](__m128i sl, __m128i dl, __m128i w) {
        const __m128i st = _mm_mullo_epi16(sl, tint);
        const __m128i weighedAfter = _mm_mulhi_epu16(st, _mm_slli_epi16(w, 8));
        __m128i source = weighedAfter;
        if (grey)
            source = _mm_or_si128(_mm_and_si128(redBlue, _mm_mullo_epi16(_mm_srli_epi16(st, 8), w)),
                                  _mm_andnot_si128(redBlue, weighedAfter));
        const __m128i pd = _mm_mullo_epi16(dl, _mm_sub_epi16(_mm_set1_epi16(256), w));
        const __m128i joint = _mm_srli_epi16(_mm_add_epi16(source, pd), 8);
        const __m128i apart = _mm_add_epi16(_mm_srli_epi16(source, 8), _mm_srli_epi16(pd, 8));
        return BlueFrom(_mm_and_si128(apart, _mm_set1_epi16(0xFF)), joint);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // The weight is the effective alpha e (tint alpha times source alpha) / 255, exact for e below 65536 as
        // (e * 0x8081) >> 23; below one step nothing is drawn.
        const __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        const __m128i k = _mm_set1_epi16(short(0x8081));
        const __m128i wlo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(BroadcastAlpha(slo), tintAlpha), k), 7);
        const __m128i whi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(BroadcastAlpha(shi), tintAlpha), k), 7);
        const __m128i undrawn = _mm_cmpeq_epi32(_mm_packus_epi16(wlo, whi), zero);
        const __m128i opaque = OpaqueMask(dv);
        // Pixels that draw over a destination that is not opaque take the general blend.
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(opaque, undrawn))) != 0xF) {
            TintedRowPlain(d + i, s + i, 4, t);
            continue;
        }
        const __m128i out = _mm_or_si128(_mm_packus_epi16(blend(slo, _mm_unpacklo_epi8(dv, zero), wlo),
                                                          blend(shi, _mm_unpackhi_epi8(dv, zero), whi)),
                                         alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(undrawn, dv), _mm_andnot_si128(undrawn, out)));
    }
#endif
    TintedRowPlain(d + i, s + i, count - i, t);
}

void NearestRowPlain(uint32_t* d, const uint32_t* s, const int* columns, int count) {
    for (int j = 0; j < count; ++j) {
        const uint32_t p = s[columns[j]];
        if (Alpha(p) != 0)
            d[j] = SourceOverSplitBlue(p, Alpha(p), d[j]);
    }
}

void NearestRow(uint32_t* d, const uint32_t* s, const int* columns, int count) {
    int j = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; j + 4 <= count; j += 4) {
        const __m128i sv =
            _mm_set_epi32(int(s[columns[j + 3]]), int(s[columns[j + 2]]), int(s[columns[j + 1]]), int(s[columns[j]]));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j));
        const __m128i transparent = _mm_cmpeq_epi32(_mm_and_si128(sv, alpha), zero);
        const __m128i opaqueDest = OpaqueMask(dv);
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(opaqueDest, transparent))) != 0xF) {
            NearestRowPlain(d + j, s, columns + j, 4);
            continue;
        }
        // Over an opaque pixel the weight is the source alpha, also 255 for an opaque source.
        const __m128i blended = OverOpaque4(sv, dv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j),
                         _mm_or_si128(_mm_and_si128(transparent, dv), _mm_andnot_si128(transparent, blended)));
    }
#endif
    NearestRowPlain(d + j, s, columns + j, count - j);
}

} // namespace BlitRoutes
} // namespace Lumo
