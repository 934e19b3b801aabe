// The lane vocabulary of the fast pixel routes, the blits' and the rasteriser's alike, at both widths: Lanes128 (the
// SSE2 lanes, x86-64's baseline: four 32-bit words a register) and Lanes256 (the AVX2 lanes: eight), the run-time
// switch that lets the routes take the wider lanes being gWideLanes (base/Avx2Region.h). A route file opens a namespace
// per width, takes the width's vocabulary with a using-directive and includes its steps there; the 256-bit namespace
// lies between LUMO_AVX2_BEGIN and LUMO_AVX2_END, and its routes are called only where UseWideLanes() says so.
//
// Both widths treat each 128-bit half alike (unpacking, packing and the word shuffles stay within a half), so the
// same steps give the same pixels; InOrder puts back in order what a pack of two registers interleaves.
#pragma once

#include "base/Avx2Region.h"

#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#define LUMO_VECTOR_LANES 1
#else
#define LUMO_VECTOR_LANES 0
#endif

#if defined(__GNUC__)
#define LUMO_LANE_OP inline __attribute__((always_inline))
#else
#define LUMO_LANE_OP inline
#endif

namespace Lumo {

#if LUMO_VECTOR_LANES

namespace Lanes128 {

using V = __m128i;
// 32-bit words a register, and the masks MoveMask32 and MoveMask8 give when every lane is set.
constexpr int kWords = 4;
constexpr int kAllWords = 0xF;
constexpr int kAllBytes = 0xFFFF;

#define LUMO_LANE(name) _mm_##name
#define LUMO_LANE_SI(name) _mm_##name##_si128
#include "base/VectorLaneOps.inc"
#undef LUMO_LANE
#undef LUMO_LANE_SI

// One pixel's four 16-bit lanes (blue, green, red, alpha), repeated.
LUMO_LANE_OP V SetPixel16(short b, short g, short r, short a) {
    return _mm_set_epi16(a, r, g, b, a, r, g, b);
}
// One bit per 32-bit lane: its top bit.
LUMO_LANE_OP int MoveMask32(V v) {
    return _mm_movemask_ps(_mm_castsi128_ps(v));
}
// Each pixel's alpha lane (of four 16-bit lanes) copied over its four lanes.
LUMO_LANE_OP V BroadcastAlpha(V v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// Blue lanes from a, the other lanes from b.
LUMO_LANE_OP V BlueFrom(V a, V b) {
    const V blue = SetPixel16(-1, 0, 0, 0);
    return _mm_or_si128(_mm_and_si128(blue, a), _mm_andnot_si128(blue, b));
}
// A pack of two registers keeps its operands' order here.
LUMO_LANE_OP V InOrder(V v) {
    return v;
}
// The lanes of v where mask is set, of old elsewhere.
LUMO_LANE_OP V Select(V mask, V v, V old) {
    return _mm_or_si128(_mm_and_si128(mask, v), _mm_andnot_si128(mask, old));
}
LUMO_LANE_OP V LaneIndex16() {
    return _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
}
LUMO_LANE_OP V LaneIndex32() {
    return _mm_setr_epi32(0, 1, 2, 3);
}
// Words 0 and 2 of each 128-bit half of a, then of b (which InOrder puts in order).
LUMO_LANE_OP V EvenOf(V a, V b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}
// The even words of a then b, in order.
LUMO_LANE_OP V EvenPixels(V a, V b) {
    return InOrder(EvenOf(a, b));
}
// The words at index[k] from base.
LUMO_LANE_OP V GatherAt(const uint32_t* base, V index) {
    alignas(16) int at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    return _mm_set_epi32(int(base[at[3]]), int(base[at[2]]), int(base[at[1]]), int(base[at[0]]));
}

} // namespace Lanes128

LUMO_AVX2_BEGIN
namespace Lanes256 {

using V = __m256i;
constexpr int kWords = 8;
constexpr int kAllWords = 0xFF;
constexpr int kAllBytes = -1;

#define LUMO_LANE(name) _mm256_##name
#define LUMO_LANE_SI(name) _mm256_##name##_si256
#include "base/VectorLaneOps.inc"
#undef LUMO_LANE
#undef LUMO_LANE_SI

LUMO_LANE_OP V SetPixel16(short b, short g, short r, short a) {
    return _mm256_set_epi16(a, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b);
}
LUMO_LANE_OP int MoveMask32(V v) {
    return _mm256_movemask_ps(_mm256_castsi256_ps(v));
}
// One byte shuffle: each pixel's alpha lane (bytes 6 and 7 of its eight) copied over its four lanes.
LUMO_LANE_OP V BroadcastAlpha(V v) {
    const V alphaBytes = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                                          7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(v, alphaBytes);
}
// One word blend: lanes 0 and 4 of each half (the blue lanes) from a.
LUMO_LANE_OP V BlueFrom(V a, V b) {
    return _mm256_blend_epi16(b, a, 0x11);
}
// A pack of two registers interleaves their 64-bit quarters (it works within 128-bit halves); this puts them back
// in order.
LUMO_LANE_OP V InOrder(V v) {
    return _mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0));
}
LUMO_LANE_OP V Select(V mask, V v, V old) {
    return _mm256_blendv_epi8(old, v, mask);
}
LUMO_LANE_OP V LaneIndex16() {
    return _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
LUMO_LANE_OP V LaneIndex32() {
    return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
}
// Words 0 and 2 of each 128-bit half of a, then of b: a0 a2 b0 b2 a4 a6 b4 b6, which InOrder puts in order.
LUMO_LANE_OP V EvenOf(V a, V b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}
LUMO_LANE_OP V EvenPixels(V a, V b) {
    return InOrder(EvenOf(a, b));
}
LUMO_LANE_OP V GatherAt(const uint32_t* base, V index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 4);
}
// The operations the 128-bit baseline lacks: 32-bit products and bounds, the 32-to-16-bit unsigned pack, the
// 16-bit unsigned minimum.
LUMO_LANE_OP V Mullo32(V a, V b) {
    return _mm256_mullo_epi32(a, b);
}
LUMO_LANE_OP V Min32(V a, V b) {
    return _mm256_min_epi32(a, b);
}
LUMO_LANE_OP V Max32(V a, V b) {
    return _mm256_max_epi32(a, b);
}
LUMO_LANE_OP V MinU16(V a, V b) {
    return _mm256_min_epu16(a, b);
}
LUMO_LANE_OP V PackU16(V lo, V hi) {
    return _mm256_packus_epi32(lo, hi);
}

} // namespace Lanes256
LUMO_AVX2_END

#endif

} // namespace Lumo
