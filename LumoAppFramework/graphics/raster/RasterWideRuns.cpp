// The AVX2 runs of nearest texels: eight texel indices a run in 32-bit lanes; where they lie within eight texels of
// each other (a run along a texture row whose step is under one texel) one load of the texture and a permute fetch
// them, elsewhere the processor gathers them. The writes use the integer formulas of RasterPixel.h, in 16-bit lanes.
// Everything compiled for AVX2 lies in the region below, has internal linkage and includes no header, so no AVX2
// code reaches a function that other files share; the build's own flags stay at the SSE2 baseline.
#include "graphics/raster/RasterWideRuns.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMO_RASTER_WIDE 1
#else
#define LUMO_RASTER_WIDE 0
#endif

namespace Lumo {

bool gRasterWideLanes = true;

namespace RasterWideRuns {

#if LUMO_RASTER_WIDE
namespace {

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace avx2 {

using V = __m256i;

inline V Set32(uint32_t v) {
    return _mm256_set1_epi32(static_cast<int>(v));
}
inline V Set16(int v) {
    return _mm256_set1_epi16(static_cast<short>(v));
}
// True lanes as a bit per 32-bit lane.
inline int Mask32(V v) {
    return _mm256_movemask_ps(_mm256_castsi256_ps(v));
}
// start + k * step in lane k, wrapping as the per-pixel stepping does.
inline V Steps(uint32_t start, uint32_t step) {
    return _mm256_add_epi32(Set32(start), _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), Set32(step)));
}

// Eight texels of the given indices, all below texelCount. base is where a window of eight texels that holds them
// would begin (the first index, or seven before it for a run walking to the left).
inline V Fetch(const uint32_t* texels, uint32_t texelCount, V index, uint32_t base) {
    const V offset = _mm256_sub_epi32(index, Set32(base));
    const V outside =
        _mm256_or_si256(_mm256_cmpgt_epi32(offset, Set32(7)), _mm256_cmpgt_epi32(_mm256_setzero_si256(), offset));
    // base - 0 wraps above texelCount where the window would begin before the texture.
    if (Mask32(outside) == 0 && base <= texelCount - 8)
        return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(texels + base)), offset);
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), index, 4);
}

template <NearestWrite kWrite> struct PixelOf { using Type = uint32_t; };
template <> struct PixelOf<NearestWrite::k565Copy> { using Type = uint16_t; };
template <> struct PixelOf<NearestWrite::k555Copy> { using Type = uint16_t; };

// A 16-bit display layout's fields of eight texels in 32-bit lanes: each channel's top bits moved into its field.
// Eight times the word is red's and blue's top five bits weighed into place by one multiply-add of the 16-bit
// halves, plus green's top bits shifted into place.
template <int kRedShift, int kGreenBits> inline V Fields16(V t) {
    const V redBlue = _mm256_madd_epi16(_mm256_and_si256(t, Set32(0xF800F8u)), Set32((1u << kRedShift) << 16 | 1));
    const uint32_t greenMask = ((1u << kGreenBits) - 1) << (16 - kGreenBits);
    const V green = _mm256_srli_epi32(_mm256_and_si256(t, Set32(greenMask)), 8 - kGreenBits);
    return _mm256_srli_epi32(_mm256_add_epi32(redBlue, green), 3);
}
template <NearestWrite kWrite> inline V Fields16(V t) {
    return kWrite == NearestWrite::k565Copy ? Fields16<11, 6>(t) : Fields16<10, 5>(t);
}
// Eight 32-bit lanes of 0-65535 as eight 16-bit words.
inline __m128i Narrow(V x) {
    return _mm_packus_epi32(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
}

// One half of a translucent blend in 16-bit lanes (a pixel's four channels side by side, the texel's alpha as its
// weight w): into ARGB words over opaque words, where BlendNormal's divisor is 256 and (dc * 255) >> 8 is dc less
// one, or 0; into 8-8-8 words each field as BlendDisplayPixel takes it, red and green rounded as a sum and blue term
// by term.
template <bool kArgb> inline V Mix(V tc, V dc) {
    const V w = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(tc, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const V keep = _mm256_sub_epi16(Set16(256), w);
    if constexpr (kArgb) {
        // Below 65536: (dc - 1) * keep + ((c * w) >> 8) * 256 with (c * w) >> 8 below w.
        const V pc = _mm256_srli_epi16(_mm256_mullo_epi16(tc, w), 8);
        return _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_subs_epu16(dc, Set16(1)), keep), _mm256_slli_epi16(pc, 8)), 8);
    } else {
        const V pd = _mm256_mullo_epi16(dc, keep);
        const V ps = _mm256_mullo_epi16(tc, w);
        const V joint = _mm256_srli_epi16(_mm256_add_epi16(pd, ps), 8);
        const V apart = _mm256_add_epi16(_mm256_srli_epi16(pd, 8), _mm256_srli_epi16(ps, 8));
        const V blue = _mm256_set1_epi64x(0xFFFF);
        return _mm256_blendv_epi8(joint, apart, blue);
    }
}

// BlendNormal of eight texels (weight: their alpha) over ARGB words of any alpha, one pixel in each 32-bit lane:
// the divisor j = 256 - (((256 - da) * (256 - w)) >> 8) of 1..256 and the numerators below 2^24 are exact in
// single precision, and so is their correctly rounded quotient's whole part wherever it lies below 255 (it is then
// at least 1/256 under the next whole number); above, 255 is taken. The word's alpha becomes j - 1. Every product
// is of two values below 32768, one multiply-add of a 16-bit lane and a zero one.
inline V BlendOverAny(V t, V d) {
    const V low = Set32(0xFF);
    const V w = _mm256_srli_epi32(t, 24);
    const V da = _mm256_srli_epi32(d, 24);
    const V n256 = Set32(256);
    const V keep = _mm256_sub_epi32(n256, w);
    const V j = _mm256_sub_epi32(n256, _mm256_srli_epi32(_mm256_madd_epi16(_mm256_sub_epi32(n256, da), keep), 8));
    const __m256 divisor = _mm256_cvtepi32_ps(j);
    V out = _mm256_slli_epi32(_mm256_sub_epi32(j, Set32(1)), 24);
    for (int shift = 0; shift < 24; shift += 8) {
        const V c = _mm256_and_si256(_mm256_srl_epi32(t, _mm_cvtsi32_si128(shift)), low);
        const V dc = _mm256_and_si256(_mm256_srl_epi32(d, _mm_cvtsi32_si128(shift)), low);
        const V pc = _mm256_srli_epi32(_mm256_madd_epi16(c, w), 8);
        const V kept = _mm256_madd_epi16(_mm256_srli_epi32(_mm256_madd_epi16(dc, da), 8), keep);
        const V n = _mm256_add_epi32(kept, _mm256_slli_epi32(pc, 8));
        const V q = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), divisor));
        out = _mm256_or_si256(out, _mm256_sll_epi32(_mm256_min_epi32(q, low), _mm_cvtsi32_si128(shift)));
    }
    return out;
}

// Writes eight texels but for the lanes of kept (pixels that a copy may write again with the same value).
template <NearestWrite kWrite> inline void Write(typename PixelOf<kWrite>::Type* p, V t, V kept) {
    const V alpha = Set32(0xFF000000u);
    const V rgb = Set32(0xFFFFFFu);
    V* const out = reinterpret_cast<V*>(p);
    if constexpr (kWrite == NearestWrite::kArgbCopy) {
        _mm256_storeu_si256(out, _mm256_or_si256(t, alpha));
    } else if constexpr (kWrite == NearestWrite::k888Copy) {
        _mm256_storeu_si256(out, _mm256_and_si256(t, rgb));
    } else if constexpr (kWrite == NearestWrite::k565Copy || kWrite == NearestWrite::k555Copy) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), Narrow(Fields16<kWrite>(t)));
    } else {
        constexpr bool kArgb = kWrite == NearestWrite::kArgbBlend;
        // Texels below the least coverage leave their pixel alone; from 240 up they are written as opaque.
        const V a = _mm256_srli_epi32(t, 24);
        const V skip = _mm256_or_si256(_mm256_cmpgt_epi32(Set32(9), a), kept);
        const V opaque = _mm256_cmpgt_epi32(a, Set32(239));
        if (Mask32(skip) == 0xFF)
            return;
        const V d = _mm256_loadu_si256(out);
        const V drawn = kArgb ? _mm256_or_si256(t, alpha) : _mm256_and_si256(t, rgb);
        V result = drawn;
        if (Mask32(_mm256_or_si256(skip, opaque)) != 0xFF) {
            if constexpr (kArgb) {
                // The short form of the blend needs an opaque word under every translucent texel.
                const V blended = _mm256_andnot_si256(_mm256_or_si256(skip, opaque), _mm256_set1_epi32(-1));
                const V destOpaque = _mm256_cmpeq_epi32(_mm256_and_si256(d, alpha), alpha);
                if (Mask32(_mm256_andnot_si256(destOpaque, blended)) != 0) {
                    result = _mm256_blendv_epi8(BlendOverAny(t, d), drawn, opaque);
                    _mm256_storeu_si256(out, _mm256_blendv_epi8(result, d, skip));
                    return;
                }
            }
            const V zero = _mm256_setzero_si256();
            const V lo = Mix<kArgb>(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(d, zero));
            const V hi = Mix<kArgb>(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(d, zero));
            const V packed = _mm256_packus_epi16(lo, hi);
            const V mixed = kArgb ? _mm256_or_si256(packed, alpha) : _mm256_and_si256(packed, rgb);
            result = _mm256_blendv_epi8(mixed, drawn, opaque);
        }
        _mm256_storeu_si256(out, _mm256_blendv_epi8(result, d, skip));
    }
}

// kOneRow: the span stays in one texture row. kWindowed: besides, its column step is under one texel either way
// and every run's window of eight texels lies inside the texture, so each run is one load and a permute.
template <NearestWrite kWrite, bool kOneRow, bool kWindowed>
inline int Runs(void* pixels, NearestWalk& walk, int count) {
    using Pixel = typename PixelOf<kWrite>::Type;
    Pixel* const p = static_cast<Pixel*>(pixels);
    const uint32_t* const texels = walk.texels;
    const uint32_t texelCount = walk.texelCount;
    // A run walking to the left has its lowest index last.
    const uint32_t lead = static_cast<int32_t>(walk.du) < 0 ? 7 : 0;
    const V width = Set32(walk.width);
    const uint32_t rowStartWord = walk.width * (walk.v >> 16);
    const V rowStart = Set32(rowStartWord);
    const V leadLanes = Set32(lead);
    const V du = Set32(walk.du * 8), dv = Set32(walk.dv * 8);
    V u = Steps(walk.u, walk.du), v = Steps(walk.v, walk.dv);
    // The texels of the next eight pixels.
    const auto next = [&] {
        const V column = _mm256_srli_epi32(u, 16);
        if constexpr (kWindowed) {
            u = _mm256_add_epi32(u, du);
            const V offset = _mm256_add_epi32(
                _mm256_sub_epi32(column, _mm256_broadcastd_epi32(_mm256_castsi256_si128(column))), leadLanes);
            const uint32_t base = rowStartWord + static_cast<uint32_t>(_mm256_cvtsi256_si32(column)) - lead;
            return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(texels + base)), offset);
        }
        const V row = kOneRow ? rowStart : _mm256_mullo_epi32(_mm256_srli_epi32(v, 16), width);
        u = _mm256_add_epi32(u, du);
        if constexpr (!kOneRow)
            v = _mm256_add_epi32(v, dv);
        const V index = _mm256_add_epi32(row, column);
        return Fetch(texels, texelCount, index, static_cast<uint32_t>(_mm256_cvtsi256_si32(index)) - lead);
    };
    int i = 0;
    if constexpr (std::is_same_v<Pixel, uint16_t>) {
        // Sixteen 16-bit pixels a step, one store.
        for (; i + 16 <= count; i += 16) {
            const V t0 = next();
            const V t1 = next();
            const V words = _mm256_packus_epi32(Fields16<kWrite>(t0), Fields16<kWrite>(t1));
            _mm256_storeu_si256(reinterpret_cast<V*>(p + i), _mm256_permute4x64_epi64(words, _MM_SHUFFLE(3, 1, 2, 0)));
        }
    }
    for (; i + 8 <= count; i += 8) {
        Write<kWrite>(p + i, next(), _mm256_setzero_si256());
    }
    // The pixels after the last whole run: one more run that ends with the span, written over the pixels already
    // drawn only by a copy, which writes them as they are.
    const int rest = count % 8;
    if (rest != 0 && count >= 8) {
        const int at = count - 8;
        const uint32_t atU = walk.u + walk.du * uint32_t(at), atV = walk.v + walk.dv * uint32_t(at);
        const V column = _mm256_srli_epi32(Steps(atU, walk.du), 16);
        const V row = kOneRow ? rowStart : _mm256_mullo_epi32(_mm256_srli_epi32(Steps(atV, walk.dv), 16), width);
        const V index = _mm256_add_epi32(row, column);
        const V t = Fetch(texels, texelCount, index, static_cast<uint32_t>(_mm256_cvtsi256_si32(index)) - lead);
        const V kept = _mm256_cmpgt_epi32(Set32(uint32_t(8 - rest)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        Write<kWrite>(p + at, t, kept);
        i = count;
    }
    walk.u += walk.du * static_cast<uint32_t>(i);
    walk.v += walk.dv * static_cast<uint32_t>(i);
    return i;
}

template <NearestWrite kWrite> int Route(void* pixels, NearestWalk& walk, int count) {
    // The gather takes signed indices; the permuted load needs eight texels.
    if (walk.texelCount > 0x7FFFFFFFu || walk.texelCount < 8)
        return 0;
    // The span's values do not wrap, so a span whose first and last texel rows agree stays in that row.
    const int64_t lastV = int64_t(walk.v) + int64_t(static_cast<int32_t>(walk.dv)) * (count - 1);
    if ((lastV >> 16) != int64_t(walk.v >> 16))
        return Runs<kWrite, false, false>(pixels, walk, count);
    // Along one row with a step under one texel, a run's eight columns lie within eight of its first (or, walking
    // left, of its last); the runs' first columns move one way, so the first and the last run bound every window.
    const int32_t step = static_cast<int32_t>(walk.du);
    if (step > -0x10000 && step < 0x10000) {
        const int64_t lead = step < 0 ? 7 : 0;
        const int64_t rowStart = int64_t(walk.width) * int64_t(walk.v >> 16);
        const int64_t lastRun = int64_t(walk.u) + int64_t(step) * (int64_t(count / 8 - 1) * 8);
        const int64_t first = rowStart + int64_t(walk.u >> 16) - lead;
        const int64_t last = rowStart + (lastRun >> 16) - lead;
        if (std::min(first, last) >= 0 && std::max(first, last) + 8 <= int64_t(walk.texelCount))
            return Runs<kWrite, true, true>(pixels, walk, count);
    }
    return Runs<kWrite, true, false>(pixels, walk, count);
}

// Inside the region, so that every instance of the routes is compiled for AVX2.
NearestRoute Pick(NearestWrite write) {
    switch (write) {
    case NearestWrite::kArgbCopy:
        return &Route<NearestWrite::kArgbCopy>;
    case NearestWrite::kArgbBlend:
        return &Route<NearestWrite::kArgbBlend>;
    case NearestWrite::k888Copy:
        return &Route<NearestWrite::k888Copy>;
    case NearestWrite::k888Blend:
        return &Route<NearestWrite::k888Blend>;
    case NearestWrite::k565Copy:
        return &Route<NearestWrite::k565Copy>;
    case NearestWrite::k555Copy:
        return &Route<NearestWrite::k555Copy>;
    }
    return nullptr;
}

} // namespace avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

} // namespace
#endif

bool WideLanesAvailable() {
#if LUMO_RASTER_WIDE
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

NearestRoute WideNearestRoute(NearestWrite write) {
#if LUMO_RASTER_WIDE
    if (!gRasterWideLanes || !WideLanesAvailable())
        return nullptr;
    return avx2::Pick(write);
#else
    (void)write;
#endif
    return nullptr;
}

} // namespace RasterWideRuns
} // namespace Lumo
