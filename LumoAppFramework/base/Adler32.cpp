#include "base/Adler32.h"

#include <algorithm>

#include "base/Avx2Region.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Lumo {

namespace {

constexpr uint32_t kBase = 65521;

#if defined(__SSE2__)
LUMO_AVX2_BEGIN
// Runs of 32 bytes in 256-bit lanes, blocks of up to 128 runs (the running sums of the byte sums reach
// 32 · 2040 · 128² / 2 at most); the bytes weighted 32 down to 1 by one multiply-add of bytes and one of pairs. Leaves
// fewer than 32 bytes.
void Adler32Runs32(uint32_t& a, uint32_t& b, const uint8_t*& bytes, size_t& length) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                             13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    const auto sum = [](__m256i v) {
        alignas(32) uint32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
        uint64_t total = 0;
        for (uint32_t lane : lanes)
            total += lane;
        return total;
    };
    while (length >= 32) {
        const size_t runs = std::min<size_t>(length / 32, 128);
        length -= runs * 32;
        __m256i sums = zero, before = zero, weighted = zero;
        for (size_t run = 0; run < runs; ++run) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
            bytes += 32;
            before = _mm256_add_epi32(before, sums);
            sums = _mm256_add_epi32(sums, _mm256_sad_epu8(x, zero));
            weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(x, weights), ones));
        }
        const uint64_t newB = uint64_t(b) + uint64_t(a) * runs * 32 + 32 * sum(before) + sum(weighted);
        a = uint32_t((a + sum(sums)) % kBase);
        b = uint32_t(newB % kBase);
    }
    _mm256_zeroupper();
}
LUMO_AVX2_END
#endif

#if defined(__SSE2__)
uint64_t Sum32Lanes(__m128i v) {
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
}
#endif

} // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t length) {
    uint32_t a = adler & 0xffff, b = adler >> 16;
#if defined(__SSE2__)
    if (UseWideLanes())
        Adler32Runs32(a, b, bytes, length);
    // Blocks of up to 256 runs of 16 bytes: no lane can pass 32 bits within one (the running sums of the byte sums
    // reach 16 · 2040 · 256² / 2 at most), and the block's totals are reduced in 64 bits.
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (length >= 16) {
        const size_t runs = std::min<size_t>(length / 16, 256);
        length -= runs * 16;
        // Per run: b gains 16 times a as it was before the run plus the run's bytes weighted 16 down to 1; a gains
        // the run's bytes. sums holds the byte sums so far, before holds the sum of sums before each run.
        __m128i sums = zero, before = zero, weighted = zero;
        for (size_t run = 0; run < runs; ++run) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
            bytes += 16;
            before = _mm_add_epi32(before, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(x, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), firstWeights));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), lastWeights));
        }
        const uint64_t newB = uint64_t(b) + uint64_t(a) * runs * 16 + 16 * Sum32Lanes(before) + Sum32Lanes(weighted);
        a = uint32_t((a + Sum32Lanes(sums)) % kBase);
        b = uint32_t(newB % kBase);
    }
#endif
    // The rest one byte at a time, reduced before the sums could pass 32 bits (zlib's 5552).
    while (length > 0) {
        const size_t run = std::min<size_t>(length, 5552);
        length -= run;
        for (size_t i = 0; i < run; ++i) {
            a += bytes[i];
            b += a;
        }
        bytes += run;
        a %= kBase;
        b %= kBase;
    }
    return (b << 16) | a;
}

} // namespace Lumo
