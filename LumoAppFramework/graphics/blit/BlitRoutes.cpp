// The blit row loops: the straightforward per-pixel routes, and the fast ones, which do the same integer arithmetic
// several pixels at a time in 16-bit lanes (every intermediate stays below 65536) and finish the row's tail with the
// straightforward route. The fast routes are built for the 128-bit SSE2 lanes (x86-64's baseline) and for the
// 256-bit AVX2 lanes, taken where the processor has them.
#include "graphics/blit/BlitRoutes.h"
#include "base/VectorLanes.h"
#include "graphics/blit/Pixels.h"
#include <algorithm>
#include <climits>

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

// An untinted source pixel over a destination pixel of any alpha: skipped where transparent, else the source-over
// blend with its own alpha.
inline void SpriteOver(uint32_t& d, uint32_t s) {
    if (Alpha(s) != 0)
        d = SourceOverSplitBlue(s, Alpha(s), d);
}

// One untinted normal bilinear sample of four texels blended into d.
inline void BilinearOver(uint32_t& d, const uint32_t texel[4], const BilinearWeights& bw) {
    BilinearSumsOver(d, SumBilinear(texel, bw, false, 0), false, 0, 0, 0);
}

void TranslatedBilinearPlain(uint32_t* d, const uint32_t* top, const uint32_t* bottom, int count,
                             const BilinearWeights& bw) {
    for (int i = 0; i < count; ++i) {
        const uint32_t texel[4] = {top[i], top[i + 1], bottom[i], bottom[i + 1]};
        BilinearOver(d[i], texel, bw);
    }
}

// One normal bilinear sample of the rotation, tinted or not, blended into d.
inline void RotatedSample(uint32_t& d, const uint32_t texel[4], uint32_t fx, uint32_t fy, const RotationRow& row) {
    BilinearSumsOver(d, SumBilinear(texel, BilinearWeights(fx, fy), row.tinted, row.ta), row.tinted, row.tr, row.tg,
                     row.tb);
}

} // namespace

void RotatedBilinearRowPlain(uint32_t* d, int count, const RotationRow& row) {
    int64_t u = row.u, v = row.v;
    for (int i = 0; i < count; ++i, u += row.stepU, v += row.stepV) {
        const uint32_t* p = row.origin + (v >> 16) * row.pitch + (u >> 16);
        const uint32_t texel[4] = {p[0], p[1], p[row.pitch], p[row.pitch + 1]};
        RotatedSample(d[i], texel, (uint32_t(u) & 0xFFFE) | 1, (uint32_t(v) & 0xFFFE) | 1, row);
    }
}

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

void TintedRowPlain(uint32_t* d, const uint32_t* s, int count, const TintParams& t) {
    const bool grey = t.r == t.g && t.g == t.b;
    for (int i = 0; i < count; ++i) {
        const uint32_t e = t.a * Alpha(s[i]);
        if (e < 255)
            continue;
        d[i] = TintedGeneral(s[i], d[i], e, t, grey);
    }
}

void SpriteOverRowPlain(uint32_t* d, const uint32_t* s, int count) {
    for (int i = 0; i < count; ++i)
        SpriteOver(d[i], s[i]);
}

void NearestRowPlain(uint32_t* d, const uint32_t* s, const int* columns, int count) {
    for (int j = 0; j < count; ++j)
        SpriteOver(d[j], s[columns[j]]);
}

void TranslatedBilinearRowPlain(uint32_t* d, const uint32_t* top, const uint32_t* bottom, int count, uint32_t fx,
                                uint32_t fy) {
    TranslatedBilinearPlain(d, top, bottom, count, BilinearWeights(fx, fy));
}

void SpriteOverOpaqueRowPlain(uint32_t* d, const uint32_t* s, int count) {
    for (int i = 0; i < count; ++i) {
        switch (TransparencyClass(s[i])) {
        case 0:
            break;
        case 1:
            d[i] = s[i];
            break;
        default:
            OverOpaqueRowPlain(d + i, s + i, 1);
            break;
        }
    }
}

void ApplyTapsPlain(int32_t* sums, const uint32_t* row, const StretchTap* taps, int count) {
    for (int k = 0; k < count;) {
        const int32_t entry = taps[k].entry;
        uint32_t b = 0, g = 0, r = 0, a = 0;
        for (; k < count && taps[k].entry == entry; ++k) {
            const uint32_t p = row[taps[k].column], w = uint32_t(taps[k].weight);
            b += Blue(p) * w;
            g += Green(p) * w;
            r += Red(p) * w;
            a += Alpha(p) * w;
        }
        int32_t* e = sums + size_t(entry) * 4;
        e[0] = int32_t(b);
        e[1] = int32_t(g);
        e[2] = int32_t(r);
        e[3] = int32_t(a);
    }
}

void AccumulateSumsPlain(int32_t* acc, const int32_t* from, int count, int32_t weight, bool add) {
    for (int k = 0; k < count; ++k)
        acc[k] = int32_t((add ? uint32_t(acc[k]) : 0u) + uint32_t(from[k]) * uint32_t(weight));
}

void StretchBlendRowPlain(uint32_t* d, const int32_t* sums, int count) {
    const auto channel = [](int32_t sum) { return uint32_t(std::clamp(sum >> 16, 0, 255)); };
    for (int j = 0; j < count; ++j) {
        const int32_t* e = sums + size_t(j) * 4;
        const int32_t a = e[3] > 0xF9FFFF ? 255 : (e[3] >> 16);
        if (a <= 0)
            continue;
        const uint32_t ua = uint32_t(a);
        const uint32_t dp = d[j];
        const auto mix = [&](uint32_t c, uint32_t cd) { return ((cd * (256 - ua)) >> 8) + ((c * ua) >> 8); };
        const uint32_t da = Alpha(dp);
        d[j] = Pack(da + ((255 - da) * ua) / 255, mix(channel(e[2]), Red(dp)), mix(channel(e[1]), Green(dp)),
                    mix(channel(e[0]), Blue(dp)));
    }
}

void HalvingBlendRowPlain(uint32_t* d, const uint32_t* upper, const uint32_t* lower, int count) {
    for (int j = 0; j < count; ++j) {
        const uint32_t* u = upper + size_t(j) * 2;
        const uint32_t* l = lower + size_t(j) * 2;
        int32_t sums[4];
        for (int k = 0; k < 4; ++k) {
            const int shift = 8 * k;
            const uint32_t four = ((u[0] >> shift) & 0xFF) + ((u[1] >> shift) & 0xFF) + ((l[0] >> shift) & 0xFF) +
                                  ((l[1] >> shift) & 0xFF);
            sums[k] = int32_t((four >> 2) << 16);
        }
        StretchBlendRowPlain(d + j, sums, 1);
    }
}

#if LUMO_VECTOR_LANES
namespace {

// The 128-bit lanes: four pixels a step.
namespace sse2 {

using namespace Lanes128;

inline V Gather(const uint32_t* s, int, const int* columns) {
    return _mm_set_epi32(int(s[columns[3]]), int(s[columns[2]]), int(s[columns[1]]), int(s[columns[0]]));
}
// The pixels of a narrow stretch block's first and second taps, interleaved byte by byte: the lower and the upper
// halves of each.
inline void FetchTapPairs(const uint32_t* row, const int32_t* block, V& lower, V& upper) {
    const V first = Gather(row, 0, block), second = Gather(row, 0, block + kWords);
    lower = InterleaveLow8(first, second);
    upper = InterleaveHigh8(first, second);
}

// The halving's values of source pixels 0 to 3 (a) and 4 to 7 (b), as the destination's low and high unpacks hold
// its pixels: 0, 1 and 2, 3.
inline void HalvingHalves(V a, V b, V& low, V& high) {
    low = a;
    high = b;
}
// The halving's values of a step of each source row (upper and lower): each channel's four pixels (two neighbours
// in each row) added in 16-bit lanes and divided by four, rounded down; destination pixels 0, 1 in the first half's
// lanes and 2, 3 in the second's.
inline V HalvedValues(V upper, V lower) {
    const V low = Add16(Low(upper), Low(lower)), high = Add16(High(upper), High(lower));
    return Srl16<2>(Add16(InterleaveLow64(low, high), InterleaveHigh64(low, high)));
}

#include "graphics/blit/BlitRoutesLanes.inc"

inline int StretchBlendRowLanes(uint32_t* d, const int32_t* sums, int count) {
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const V* e = reinterpret_cast<const V*>(sums + size_t(j) * 4);
        const V dv = Load(d + j);
        V drawnLo, drawnHi;
        const V lo = StretchBlendLanes(_mm_loadu_si128(e), _mm_loadu_si128(e + 1), Low(dv), drawnLo);
        const V hi = StretchBlendLanes(_mm_loadu_si128(e + 2), _mm_loadu_si128(e + 3), High(dv), drawnHi);
        const V drawn = PackS8(drawnLo, drawnHi);
        Store(d + j, Or(And(drawn, PackU8(lo, hi)), AndNot(drawn, dv)));
    }
    return j;
}

} // namespace sse2

// The 256-bit lanes: eight pixels a step. Everything from here to LUMO_AVX2_END is built for AVX2 and only
// called after the processor has been found to have it.
LUMO_AVX2_BEGIN
namespace avx2 {

using namespace Lanes256;

// Eight pixels s[columns[k]]. Where the columns lie within eight (or sixteen) pixels of the first and the row holds
// them, one (or two) loads of the row and a permute fetch them; elsewhere the processor gathers them.
inline V Gather(const uint32_t* s, int width, const int* columns) {
    const V index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns));
    const int first = columns[0];
    const V offset = Sub32(index, Set32(first));
    const int outside8 = MoveMask32(Or(CmpGt32(offset, Set32(7)), CmpGt32(Zero(), offset)));
    if (outside8 == 0 && first + 8 <= width)
        return _mm256_permutevar8x32_epi32(Load(s + first), offset);
    const V upper = CmpGt32(offset, Set32(7));
    const int outside16 = MoveMask32(Or(CmpGt32(offset, Set32(15)), CmpGt32(Zero(), offset)));
    if (outside16 == 0 && first + 16 <= width)
        return Select(upper, _mm256_permutevar8x32_epi32(Load(s + first + 8), offset),
                      _mm256_permutevar8x32_epi32(Load(s + first), offset));
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), index, 4);
}
// The pixels of a narrow stretch block's first and second taps, interleaved byte by byte: the lower and the upper
// halves of each 128-bit half. Where the block's window says its columns lie close together inside the row, they
// come from one or two loads of the row and permutes; where each tap pair is two neighbours and the pairs follow
// each other (a halving), from two loads and a byte shuffle of each pair; elsewhere they are gathered.
inline void FetchTapPairs(const uint32_t* row, const int32_t* block, V& lower, V& upper) {
    const int window = block[3 * kWords], low = block[3 * kWords + 1];
    if (window == 2) {
        const V a = Load(row + low), b = Load(row + low + 8);
        const V pairBytes = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3,
                                             7, 8, 12, 9, 13, 10, 14, 11, 15);
        lower = _mm256_shuffle_epi8(_mm256_permute2x128_si256(a, b, 0x20), pairBytes);
        upper = _mm256_shuffle_epi8(_mm256_permute2x128_si256(a, b, 0x31), pairBytes);
        return;
    }
    const V firsts = Load(reinterpret_cast<const uint32_t*>(block));
    const V seconds = Load(reinterpret_cast<const uint32_t*>(block + kWords));
    V first, second;
    if (window == 0) {
        first = GatherAt(row, firsts);
        second = GatherAt(row, seconds);
    } else {
        const V base = Set32(uint32_t(low));
        const V f = Sub32(firsts, base), s = Sub32(seconds, base);
        const V near = Load(row + low);
        first = _mm256_permutevar8x32_epi32(near, f);
        second = _mm256_permutevar8x32_epi32(near, s);
        if (window == 16) {
            const V far = Load(row + low + 8);
            const V seven = Set32(7);
            first = Select(CmpGt32(f, seven), _mm256_permutevar8x32_epi32(far, f), first);
            second = Select(CmpGt32(s, seven), _mm256_permutevar8x32_epi32(far, s), second);
        }
    }
    lower = InterleaveLow8(first, second);
    upper = InterleaveHigh8(first, second);
}

// The halving's values of source pixels 0 to 7 (a: destination pixels 0, 1 | 2, 3) and 8 to 15 (b: 4, 5 | 6, 7),
// as the destination's low and high unpacks hold its pixels: 0, 1 | 4, 5 and 2, 3 | 6, 7.
inline void HalvingHalves(V a, V b, V& low, V& high) {
    low = _mm256_permute2x128_si256(a, b, 0x20);
    high = _mm256_permute2x128_si256(a, b, 0x31);
}
// The same from each row's neighbours' bytes side by side (one byte shuffle) summed in pairs by one multiply-add.
inline V HalvedValues(V upper, V lower) {
    const V pairBytes = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7,
                                         8, 12, 9, 13, 10, 14, 11, 15);
    const V ones = Set8(1);
    const V u = _mm256_maddubs_epi16(_mm256_shuffle_epi8(upper, pairBytes), ones);
    const V l = _mm256_maddubs_epi16(_mm256_shuffle_epi8(lower, pairBytes), ones);
    return Srl16<2>(Add16(u, l));
}

#include "graphics/blit/BlitRoutesLanes.inc"

// Eight pixels a step: each 256-bit vector of sums holds two pixels, and narrowing works within 128-bit halves, so
// the 16-bit lanes hold pixels 0 and 2 in the low half and 1 and 3 in the high half (4 to 7 likewise); the
// destination is spread in the same order and the packed result put back in pixel order.
inline int StretchBlendRowLanes(uint32_t* d, const int32_t* sums, int count) {
    int j = 0;
    const V order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (; j + 8 <= count; j += 8) {
        const V* e = reinterpret_cast<const V*>(sums + size_t(j) * 4);
        const V dv = Load(d + j);
        const __m128i d0 = _mm256_castsi256_si128(dv), d1 = _mm256_extracti128_si256(dv, 1);
        const V dl0 = _mm256_cvtepu8_epi16(_mm_shuffle_epi32(d0, _MM_SHUFFLE(3, 1, 2, 0)));
        const V dl1 = _mm256_cvtepu8_epi16(_mm_shuffle_epi32(d1, _MM_SHUFFLE(3, 1, 2, 0)));
        V drawn0, drawn1;
        const V out0 = StretchBlendLanes(_mm256_loadu_si256(e), _mm256_loadu_si256(e + 1), dl0, drawn0);
        const V out1 = StretchBlendLanes(_mm256_loadu_si256(e + 2), _mm256_loadu_si256(e + 3), dl1, drawn1);
        const V drawn = _mm256_permutevar8x32_epi32(PackS8(drawn0, drawn1), order);
        const V out = _mm256_permutevar8x32_epi32(PackU8(out0, out1), order);
        Store(d + j, Or(And(drawn, out), AndNot(drawn, dv)));
    }
    return j;
}

} // namespace avx2
LUMO_AVX2_END

} // namespace
#endif

// Each fast route runs the lanes it may over the whole steps and the straightforward route over the tail.
#if LUMO_VECTOR_LANES
#define LUMO_LANES(call) (UseWideLanes() ? avx2::call : sse2::call)
#else
#define LUMO_LANES(call) 0
#endif

void AdditiveRow(uint32_t* d, const uint32_t* s, int count, const AdditiveParams& p) {
    const int i = LUMO_LANES(AdditiveRowLanes(d, s, count, p));
    AdditiveRowPlain(d + i, s + i, count - i, p);
}

void OverOpaqueRow(uint32_t* d, const uint32_t* s, int count) {
    const int i = LUMO_LANES(OverOpaqueRowLanes(d, s, count));
    OverOpaqueRowPlain(d + i, s + i, count - i);
}

void SpriteOverOpaqueRow(uint32_t* d, const uint32_t* s, int count) {
    const int i = LUMO_LANES(SpriteOverOpaqueRowLanes(d, s, count));
    SpriteOverOpaqueRowPlain(d + i, s + i, count - i);
}

void SpriteOverRow(uint32_t* d, const uint32_t* s, int count) {
    const int i = LUMO_LANES(SpriteOverRowLanes(d, s, count));
    SpriteOverRowPlain(d + i, s + i, count - i);
}

void TintedRow(uint32_t* d, const uint32_t* s, int count, const TintParams& t) {
    const int i = LUMO_LANES(TintedRowLanes(d, s, count, t));
    TintedRowPlain(d + i, s + i, count - i, t);
}

void NearestRow(uint32_t* d, const uint32_t* s, int width, const int* columns, int count, int stride) {
    const int j = LUMO_LANES(NearestRowLanes(d, s, width, columns, count, stride));
    NearestRowPlain(d + j, s, columns + j, count - j);
}

int UniformStride(const int* columns, int count) {
    for (int stride = 1; stride <= 2; ++stride) {
        int j = 1;
        while (j < count && int64_t(columns[j]) == int64_t(columns[0]) + int64_t(stride) * j)
            ++j;
        if (j >= count)
            return stride;
    }
    return 0;
}

void TranslatedBilinearRow(uint32_t* d, const uint32_t* top, const uint32_t* bottom, int count, uint32_t fx,
                           uint32_t fy) {
    const BilinearWeights bw(fx, fy);
    const int i = LUMO_LANES(TranslatedBilinearRowLanes(d, top, bottom, count, bw));
    TranslatedBilinearPlain(d + i, top + i, bottom + i, count - i, bw);
}

void RotatedBilinearRow(uint32_t* d, int count, const RotationRow& row) {
    // The fast route keeps positions in 32-bit lanes and texel offsets as 16-bit products: every position of the row
    // (the first and last bound them) and the pitch within 32767 texels.
    const int64_t reach = int64_t(32767) * 65536;
    const auto within = [&](int64_t p) { return p >= -reach && p <= reach; };
    int i = 0;
    if (count > 0 && row.pitch > 0 && row.pitch <= 32767 && within(row.u) && within(row.v) &&
        within(row.u + (count - 1) * row.stepU) && within(row.v + (count - 1) * row.stepV))
        i = LUMO_LANES(RotatedBilinearRowLanes(d, count, row));
    RotationRow rest = row;
    rest.u += i * row.stepU;
    rest.v += i * row.stepV;
    RotatedBilinearRowPlain(d + i, count - i, rest);
}

void ApplyTaps(int32_t* sums, const uint32_t* row, const StretchTap* taps, int count) {
#if LUMO_VECTOR_LANES
    // An entry's sum stays in a register over its taps, taken two at a time: the two pixels' channels interleaved
    // in 16-bit lanes (blue, blue, green, green, ...) and one multiply-add by the weight pair gives each channel's
    // two products added, in 32-bit lanes; exact for weights 0-32767.
    using namespace Lanes128;
    const V zero = Zero();
    const auto usable = [](int32_t w) { return w >= 0 && w <= 0x7FFF; };
    for (int k = 0; k < count;) {
        const int32_t entry = taps[k].entry;
        V sum = zero;
        while (k < count && taps[k].entry == entry) {
            const StretchTap& t = taps[k];
            if (!usable(t.weight)) {
                const StretchTap single{0, 0, t.weight};
                int32_t one[4];
                ApplyTapsPlain(one, row + t.column, &single, 1);
                sum = Add32(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(one)));
                ++k;
                continue;
            }
            const bool pair = k + 1 < count && taps[k + 1].entry == entry && usable(taps[k + 1].weight);
            const uint32_t second = pair ? row[taps[k + 1].column] : 0;
            const int32_t weights = pair ? int32_t(uint32_t(taps[k + 1].weight) << 16 | uint32_t(t.weight)) : t.weight;
            const __m128i both = InterleaveLow8(_mm_cvtsi32_si128(int(row[t.column])), _mm_cvtsi32_si128(int(second)));
            sum = Add32(sum, MaddS16(InterleaveLow8(both, zero), Set32(weights)));
            k += pair ? 2 : 1;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + size_t(entry) * 4), sum);
    }
#else
    ApplyTapsPlain(sums, row, taps, count);
#endif
}

bool PairTaps(const StretchTap* taps, int count, std::vector<TapPair>& pairs) {
    pairs.clear();
    for (int k = 0; k < count; ++k)
        if (taps[k].weight < 0 || taps[k].weight > 0x7FFF)
            return false;
    for (int k = 0; k < count;) {
        const int32_t entry = taps[k].entry;
        while (k < count && taps[k].entry == entry) {
            const bool pair = k + 1 < count && taps[k + 1].entry == entry;
            const StretchTap& second = pair ? taps[k + 1] : StretchTap{entry, taps[k].column, 0};
            pairs.push_back({entry, taps[k].column, second.column,
                             int32_t(uint32_t(second.weight) << 16 | uint32_t(taps[k].weight)), 0});
            k += pair ? 2 : 1;
        }
        pairs.back().last = 1;
    }
    return true;
}

void ApplyTapPairs(int32_t* sums, const uint32_t* row, const TapPair* pairs, int count) {
#if LUMO_VECTOR_LANES
    // The two pixels' channels interleaved in 16-bit lanes (blue, blue, green, green, ...): one multiply-add by the
    // weight pair gives each channel's two products added, in 32-bit lanes.
    using namespace Lanes128;
    const V zero = Zero();
    V sum = zero;
    for (int k = 0; k < count; ++k) {
        const TapPair& t = pairs[k];
        const __m128i both =
            InterleaveLow8(_mm_cvtsi32_si128(int(row[t.first])), _mm_cvtsi32_si128(int(row[t.second])));
        sum = Add32(sum, MaddS16(InterleaveLow8(both, zero), Set32(t.weights)));
        if (t.last) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + size_t(t.entry) * 4), sum);
            sum = zero;
        }
    }
#else
    for (int k = 0; k < count;) {
        const int32_t entry = pairs[k].entry;
        uint32_t b = 0, g = 0, r = 0, a = 0;
        for (bool done = false; !done; ++k) {
            const TapPair& t = pairs[k];
            const uint32_t p = row[t.first], q = row[t.second];
            const uint32_t w0 = uint32_t(t.weights) & 0xFFFF, w1 = uint32_t(t.weights) >> 16;
            b += Blue(p) * w0 + Blue(q) * w1;
            g += Green(p) * w0 + Green(q) * w1;
            r += Red(p) * w0 + Red(q) * w1;
            a += Alpha(p) * w0 + Alpha(q) * w1;
            done = t.last != 0;
        }
        int32_t* e = sums + size_t(entry) * 4;
        e[0] = int32_t(b);
        e[1] = int32_t(g);
        e[2] = int32_t(r);
        e[3] = int32_t(a);
    }
#endif
}

void AccumulateSums(int32_t* acc, const int32_t* from, int count, int32_t weight, bool add) {
    const int k = weight >= 0 && weight <= 0xFFFF ? LUMO_LANES(AccumulateSumsLanes(acc, from, count, weight, add)) : 0;
    AccumulateSumsPlain(acc + k, from + k, count - k, weight, add);
}

void StretchBlendRow(uint32_t* d, const int32_t* sums, int count) {
    const int j = LUMO_LANES(StretchBlendRowLanes(d, sums, count));
    StretchBlendRowPlain(d + j, sums + size_t(j) * 4, count - j);
}

void HalvingBlendRow(uint32_t* d, const uint32_t* upper, const uint32_t* lower, int count) {
    const int j = LUMO_LANES(HalvingBlendRowLanes(d, upper, lower, count));
    HalvingBlendRowPlain(d + j, upper + size_t(j) * 2, lower + size_t(j) * 2, count - j);
}

bool PrepareNarrowStretch(const StretchTap* taps, int count, int columns, int width, NarrowStretchPlan& plan) {
    plan.steps.clear();
    plan.columns = columns;
    plan.pairs = 0;
    plan.group = 0;
#if LUMO_VECTOR_LANES
    if (columns <= 0)
        return false;
    // Each destination column's taps, [begin, end); entries outside 1 to columns are never read.
    for (int k = 1; k < count; ++k)
        if (taps[k].entry < taps[k - 1].entry)
            return false;
    std::vector<int> begin(size_t(columns) + 1), end(size_t(columns) + 1);
    int pairs = 1;
    for (int j = 1, k = 0; j <= columns; ++j) {
        while (k < count && taps[k].entry < j)
            ++k;
        begin[size_t(j)] = k;
        int64_t total = 0;
        for (; k < count && taps[k].entry == j; ++k) {
            if (taps[k].weight < 0)
                return false;
            total += taps[k].weight;
        }
        end[size_t(j)] = k;
        // At most 257 * 255 in all: the sums fit 16 bits.
        if (total > 257)
            return false;
        pairs = std::max(pairs, (k - begin[size_t(j)] + 1) / 2);
    }
    const int group = UseWideLanes() ? 8 : 4;
    const size_t block = 4 * size_t(group);
    const int steps = (columns + group - 1) / group;
    plan.pairs = pairs;
    plan.group = group;
    plan.width = width;
    plan.steps.assign(size_t(steps) * size_t(pairs) * block, -1);
    for (int j = 1; j <= columns; ++j) {
        const int column = j - 1, step = column / group, lane = column % group;
        int32_t* at = plan.steps.data() + size_t(step) * size_t(pairs) * block + size_t(lane);
        for (int k = begin[size_t(j)]; k < end[size_t(j)]; k += 2, at += block) {
            const bool pair = k + 1 < end[size_t(j)];
            at[0] = taps[k].column;
            at[group] = pair ? taps[k + 1].column : taps[k].column;
            at[2 * group] = int32_t(uint32_t(pair ? taps[k + 1].weight : 0) << 16 | uint32_t(taps[k].weight));
        }
    }
    // Each block's lanes without a tap read its first column at weight 0; the block's window is whether all its
    // columns lie within 8 (or 16) pixels of the first inside the row, or (2) are the 16 pixels from the first, in
    // pairs of neighbours (for the 256-bit lanes).
    for (size_t b = 0; b < plan.steps.size(); b += block) {
        int32_t* at = plan.steps.data() + b;
        int32_t low = INT32_MAX, high = 0;
        for (int i = 0; i < 2 * group; ++i)
            if (at[i] >= 0) {
                low = std::min(low, at[i]);
                high = std::max(high, at[i]);
            }
        if (low == INT32_MAX)
            low = high = 0;
        for (int i = 0; i < 3 * group; ++i)
            if (at[i] < 0)
                at[i] = i < 2 * group ? low : 0;
        const int64_t reach = int64_t(high) - low, room = int64_t(width) - low;
        bool halving = group == 8 && room >= 16;
        for (int i = 0; i < group; ++i)
            halving = halving && at[i] == low + 2 * i && at[group + i] == low + 2 * i + 1;
        at[3 * group] = halving ? 2 : reach < 8 && room >= 8 ? 8 : reach < 16 && room >= 16 ? 16 : 0;
        at[3 * group + 1] = low;
        for (int i = 2; i < group; ++i)
            at[3 * group + i] = 0;
    }
    return true;
#else
    (void)taps;
    (void)count;
    (void)width;
    return false;
#endif
}

size_t NarrowRowLength(const NarrowStretchPlan& plan) {
    return plan.group == 0 ? 0 : size_t((plan.columns + plan.group - 1) / plan.group) * size_t(plan.group) * 4;
}

void NarrowRowSums(int16_t* sums, const uint32_t* row, const NarrowStretchPlan& plan) {
#if LUMO_VECTOR_LANES
    const int steps = (plan.columns + plan.group - 1) / plan.group;
    if (plan.group == 8)
        avx2::NarrowRowSumsLanes(sums, row, plan.steps.data(), steps, plan.pairs);
    else if (plan.group == 4)
        sse2::NarrowRowSumsLanes(sums, row, plan.steps.data(), steps, plan.pairs);
#else
    (void)sums;
    (void)row;
    (void)plan;
#endif
}

bool NarrowRowWeightsFit(const int32_t* weights, int count) {
    int64_t total = 0;
    for (int k = 0; k < count; ++k) {
        if (weights[k] < 0 || weights[k] > 0x7FFF)
            return false;
        total += weights[k];
    }
    return count > 0 && total <= 0x7FFF;
}

bool NarrowBlendRow(uint32_t* d, const NarrowStretchPlan& plan, const int16_t* const* rows, const int32_t* weights,
                    int count) {
    if (!NarrowRowWeightsFit(weights, count))
        return false;
    int64_t total = 0;
    for (int k = 0; k < count; ++k)
        total += weights[k];
    const uint32_t base = uint32_t(total) << 15;
#if LUMO_VECTOR_LANES
    if (plan.group == 8)
        avx2::NarrowBlendRowLanes(d, plan.columns, rows, weights, count, base);
    else if (plan.group == 4)
        sse2::NarrowBlendRowLanes(d, plan.columns, rows, weights, count, base);
    return plan.group == 8 || plan.group == 4;
#else
    (void)d;
    (void)plan;
    (void)rows;
    (void)base;
    return false;
#endif
}

#undef LUMO_LANES

} // namespace BlitRoutes
} // namespace Lumo
