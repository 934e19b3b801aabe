// The native rows: the vector rows that draw runs of source words into 16- or 32-bit surface pixels for the run
// walk and the nearest stretch, at both widths (the steps in NativeRowsLanes.inc), and the rows the routes call,
// which take the 256-bit lanes where UseWideLanes() allows and the 128-bit ones for what those leave. Each returns
// how many pixels it drew from the start (whole steps, and the run rows a last partial step where the reach allows);
// the caller draws the rest pixel by pixel with the per-pixel arithmetic the rows match. One naming scheme: XRow is
// the row callers call, XRowLanes its vector route at each width, XRowPlain its scalar reference with the vector
// route's signature (written with the per-pixel arithmetic of NativeLayouts.h):
//   CopyRunRow, NarrowRunRow         opaque runs: the words copied, their low 16 bits
//   BlendRow32, BlendRow16<L>        untinted blend (BlendPixel32, BlendPixel)
//   TintRow32, TintRow16<L>          tinted, of opaque runs or blended (TintOpaquePixel, TintBlendPixel)
//   AddRow32, AddRow16<L>            additive, tinted or not (AddSaturatedPixel)
//   X SpanRow32/16 (256-bit only)    whole rows whose words that do not draw leave their pixel alone
//   X SpanRows32/16 (256-bit only)   the same over a block of rows
//   StretchRow<kind, L>              the nearest stretch's gathered words, by kind
//   NarrowRow, EvenWords, CopyRows   the low 16 bits, every other word, whole rows of words
// Internal to graphics/blit/.
#pragma once

#include "base/VectorLanes.h"
#include "graphics/blit/NativeLayouts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Lumo {
namespace NativeRoutes {

// Internal linkage, as in a single source file: each route file gets its own copy, which the compiler inlines into
// its one caller as it would a file's own helpers.
namespace {

// A block of rows the span rows draw: rows rows, each dPitch bytes (destination) and sPitch words (source) after the
// one before.
struct SpanBlock {
    uint8_t* d;
    ptrdiff_t dPitch;
    const uint32_t* s;
    size_t sPitch;
    int64_t rows;
};
template <typename T> SpanBlock OneRow(T* d, const uint32_t* s) {
    return {reinterpret_cast<uint8_t*>(d), 0, s, 0, 1};
}

#if LUMO_VECTOR_LANES
// The 256-bit lanes: sixteen 16-bit or eight 32-bit pixels a step, which also pay for their wider stores where the
// destination rows miss the first cache level. Everything from here to LUMO_AVX2_END is built for AVX2 and only
// called after the processor has been found to have it. (The helpers are functions rather than lambdas, which would
// not take the region's target.)
LUMO_AVX2_BEGIN
namespace avx2 {

using namespace Lanes256;

#include "graphics/blit/NativeRowsLanes.inc"

// Draws a run of n pixels by whole steps. The last pixels, fewer than a step, are drawn by one more step placed
// where its whole width lies between low and high (pixel offsets from the run's start that may be read in the
// source and written in the destination): from the first pixel left, its lanes beyond the run written back as they
// were read; or else ending with the run. A step ending with the run overlaps the last whole step: both read the
// destination before either writes it (so that no read waits on a store it only partly overlaps), and so give
// their common pixels alike. Returns n, or the pixels of the whole steps alone when there is no such place.
template <typename T, typename Step> int RunRow(T* d, const uint32_t* s, int n, int low, int high, const Step& step) {
    constexpr int kStep = int(32 / sizeof(T));
    const int whole = n / kStep * kStep;
    const bool backward = whole != n && whole + kStep > high;
    const int last = backward && whole != 0 ? whole - kStep : whole;
    int k = 0;
    for (; k < last; k += kStep)
        Store(d + k, step(s + k, Load(d + k)));
    if (k == n)
        return n;
    if (k < whole) {
        const V dv = Load(d + k), tail = Load(d + n - kStep);
        const V out = step(s + k, dv);
        Store(d + n - kStep, step(s + n - kStep, tail));
        Store(d + k, out);
        return n;
    }
    const int at = backward ? n - kStep : k;
    if (at < low)
        return k;
    const V dv = Load(d + at);
    Store(d + at, Select(LanesBetween<T>(k - at, n - at), step(s + at, dv), dv));
    return n;
}

// Whether each of eight source words draws: its alpha above 0, or when adding, its colour not 0.
template <bool kAdd> V Draws(const uint32_t* s) {
    const V zero = Zero();
    if constexpr (kAdd)
        return Xor(CmpEq32(And(Load(s), Set32(0xFFFFFF)), zero), CmpEq32(zero, zero));
    else
        return CmpGt32(Srl32<24>(Load(s)), zero);
}

// The lanes of a step whose source words draw.
template <typename T, bool kAdd> V Visible(const uint32_t* s) {
    if constexpr (sizeof(T) == 2)
        return InOrder(PackS16(Draws<kAdd>(s), Draws<kAdd>(s + 8)));
    else
        return Draws<kAdd>(s);
}

// Draws n pixels of each row of a block whose source words that do not draw leave the destination alone and whose
// others all take the step; a step of none that draw is not written. The last pixels of a row, fewer than a step,
// as in RunRow. Where that step goes and which of its lanes it may draw depend on n and the reach alone, so they are
// worked out once for all the rows, as is the step itself. Returns what each row drew: n, or the whole steps alone
// when the last step has no place.
template <bool kAdd, typename T, typename Step>
int SpanRows(const SpanBlock& b, int n, int low, int high, const Step& step) {
    constexpr int kStep = int(32 / sizeof(T));
    const int whole = n / kStep * kStep;
    const int at = whole + kStep <= high ? whole : n - kStep;
    const bool tail = whole != n && at >= low;
    const V tailLanes = LanesBetween<T>(whole - at, n - at);
    uint8_t* row = b.d;
    const uint32_t* s = b.s;
    const ptrdiff_t dPitch = b.dPitch;
    const size_t sPitch = b.sPitch;
    for (int64_t j = b.rows; j > 0; --j, row += dPitch, s += sPitch) {
        T* d = reinterpret_cast<T*>(row);
        for (int k = 0; k < whole; k += kStep) {
            const V seen = Visible<T, kAdd>(s + k);
            const int bits = MoveMask8(seen);
            if (bits == 0)
                continue;
            const V dv = Load(d + k);
            const V out = step(s + k, dv);
            Store(d + k, bits == kAllBytes ? out : Select(seen, out, dv));
        }
        if (tail) {
            const V lanes = And(Visible<T, kAdd>(s + at), tailLanes);
            if (MoveMask8(lanes) != 0) {
                const V dv = Load(d + at);
                Store(d + at, Select(lanes, step(s + at, dv), dv));
            }
        }
    }
    return tail ? n : whole;
}

// The span rows of each case, which only the 256-bit lanes have, over a block of rows and over one row. Tinted
// under an opaque tint (a 255), the words of alpha 255 are drawn as an opaque run draws them.
inline int BlendSpanRows32Lanes(const SpanBlock& b, int n, int low, int high) {
    return SpanRows<false, uint32_t>(b, n, low, high, BlendStep32());
}
template <typename L> int BlendSpanRows16Lanes(const SpanBlock& b, int n, int low, int high) {
    return SpanRows<false, uint16_t>(b, n, low, high, BlendStep16<L>());
}
inline int TintSpanRows32Lanes(const SpanBlock& b, int n, int low, int high, const uint32_t t[3], uint32_t a) {
    if (a == 255)
        return SpanRows<false, uint32_t>(b, n, low, high, TintMixedStep32{TintLanes(t)});
    return SpanRows<false, uint32_t>(b, n, low, high, TintStep32<false>{TintLanes(t), Set16(a)});
}
template <typename L>
int TintSpanRows16Lanes(const SpanBlock& b, int n, int low, int high, const uint32_t t[3], uint32_t a) {
    if (a == 255)
        return SpanRows<false, uint16_t>(b, n, low, high, TintMixedStep16<L>{TintLanes(t)});
    return SpanRows<false, uint16_t>(b, n, low, high, TintStep16<L, false>{TintLanes(t), Set16(a)});
}
inline int BlendSpanRow32Lanes(uint32_t* d, const uint32_t* s, int n, int low, int high) {
    return BlendSpanRows32Lanes(OneRow(d, s), n, low, high);
}
template <typename L> int BlendSpanRow16Lanes(uint16_t* d, const uint32_t* s, int n, int low, int high) {
    return BlendSpanRows16Lanes<L>(OneRow(d, s), n, low, high);
}
inline int TintSpanRow32Lanes(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3],
                              uint32_t a) {
    return TintSpanRows32Lanes(OneRow(d, s), n, low, high, t, a);
}
template <typename L>
inline int TintSpanRow16Lanes(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3],
                              uint32_t a) {
    return TintSpanRows16Lanes<L>(OneRow(d, s), n, low, high, t, a);
}
template <bool kTinted>
int AddSpanRow32Lanes(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3]) {
    return SpanRows<true, uint32_t>(OneRow(d, s), n, low, high, AddStep32<kTinted>{TintLanes(t)});
}
template <typename L, bool kTinted>
inline int AddSpanRow16Lanes(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3]) {
    return SpanRows<true, uint16_t>(OneRow(d, s), n, low, high, AddStep16<L, kTinted>{TintLanes(t)});
}

// One source row's words in destination order, eight a step, each step's eight columns taken from a window of the
// row: one load and a permute where they lie within eight words, two of each where they lie within sixteen, in
// place of eight dependent loads. Step g's window starts at column first[g]; span[g] is how many 8-word loads it
// takes (0: the step is gathered word by word), and lanes[8g..8g+7] are its columns' places in the window.
inline void GatherRowLanes(uint32_t* out, const uint32_t* row, const int32_t* columns, const int32_t* first,
                           const uint8_t* span, const int32_t* lanes, int steps) {
    const V seven = Set32(7);
    for (int g = 0; g < steps; ++g) {
        uint32_t* o = out + 8 * g;
        if (span[g] == 0) {
            for (int i = 0; i < 8; ++i)
                o[i] = row[columns[8 * g + i]];
            continue;
        }
        const uint32_t* window = row + first[g];
        const V place = Load(reinterpret_cast<const uint32_t*>(lanes + 8 * g));
        V v = _mm256_permutevar8x32_epi32(Load(window), place);
        if (span[g] == 2)
            v = Select(CmpGt32(place, seven), _mm256_permutevar8x32_epi32(Load(window + 8), place), v);
        Store(o, v);
    }
}

} // namespace avx2
LUMO_AVX2_END

// The 128-bit lanes: eight 16-bit or four 32-bit pixels a step.
namespace sse2 {

using namespace Lanes128;

#include "graphics/blit/NativeRowsLanes.inc"

// Draws a run of n pixels by whole steps. The run's last pixels, fewer than a step, are drawn by one more step
// placed where its whole width lies between low and high (pixel offsets from the run's start that may be read in
// the source and written in the destination): from the first pixel left, or else ending with the run. Its lanes
// outside the run are written back as they were read. Returns n, or the pixels of the whole steps alone when there
// is no such place.
template <typename T, typename Step> int RunRow(T* d, const uint32_t* s, int n, int low, int high, const Step& step) {
    constexpr int kStep = int(16 / sizeof(T));
    int k = 0;
    for (; k + kStep <= n; k += kStep)
        Store(d + k, step(s + k, Load(d + k)));
    if (k < n) {
        const int o = k + kStep <= high ? k : n - kStep;
        if (o >= low) {
            const V dv = Load(d + o);
            Store(d + o, Select(LanesBetween<T>(k - o, n - o), step(s + o, dv), dv));
            k = n;
        }
    }
    return k;
}

} // namespace sse2
#endif

// d = the low 16 bits of s.
inline int NarrowRow(uint16_t* d, const uint32_t* s, int n) {
    int k = 0;
#if LUMO_VECTOR_LANES
    if (UseWideLanes())
        k = avx2::NarrowRowLanes(d, s, n);
    k += sse2::NarrowRowLanes(d + k, s + k, n - k);
#endif
    (void)d;
    (void)s;
    (void)n;
    return k;
}

// Copies rows rows of n words from s to d, each row pitch bytes after the one before, a register at a time (the
// rows the blits otherwise copy one call each); false, with nothing copied, for rows narrower than a register.
inline bool CopyRows(uint8_t* d, ptrdiff_t dPitch, const uint8_t* s, ptrdiff_t sPitch, int64_t rows, int n) {
#if LUMO_VECTOR_LANES
    if (n >= avx2::kWords && UseWideLanes()) {
        avx2::CopyRowsLanes(d, dPitch, s, sPitch, rows, n);
        return true;
    }
    if (n >= sse2::kWords) {
        sse2::CopyRowsLanes(d, dPitch, s, sPitch, rows, n);
        return true;
    }
#endif
    (void)d;
    (void)dPitch;
    (void)s;
    (void)sPitch;
    (void)rows;
    (void)n;
    return false;
}

// A run row at both widths: wide and narrow are the same row of the 256-bit and the 128-bit lanes, args the row's
// own arguments after the run's.
template <typename T, typename Wide, typename Narrow, typename... Args>
int RunRowAnyWidth(T* d, const uint32_t* s, int n, int low, int high, bool useWide, Wide wide, Narrow narrow,
                   const Args&... args) {
    int k = 0;
#if LUMO_VECTOR_LANES
    if (useWide) {
        k = wide(d, s, n, low, high, args...);
        if (k == n)
            return n;
    }
    k += narrow(d + k, s + k, n - k, low - k, high - k, args...);
#endif
    (void)d;
    (void)s;
    (void)n;
    (void)low;
    (void)high;
    (void)useWide;
    (void)wide;
    (void)narrow;
    return k;
}

#if LUMO_VECTOR_LANES
#define LUMO_RUN_ROW(...) avx2::__VA_ARGS__, sse2::__VA_ARGS__
#else
#define LUMO_RUN_ROW(...) 0, 0
#endif

// An opaque run of 32-bit pixels: a copy of s.
inline int CopyRunRow(uint32_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(CopyRunRowLanes));
}

// An opaque run: the low 16 bits of s.
inline int NarrowRunRow(uint16_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(NarrowRunRowLanes));
}

template <typename L> int BlendRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(BlendRow16Lanes<L>));
}

inline int BlendRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(BlendRow32Lanes));
}

template <typename L, bool kOpaque>
int TintRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(TintRow16Lanes<L, kOpaque>), t, a);
}

template <bool kOpaque>
int TintRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(TintRow32Lanes<kOpaque>), t, a);
}

template <typename L, bool kTinted>
int AddRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(AddRow16Lanes<L, kTinted>), t);
}

template <bool kTinted>
int AddRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(AddRow32Lanes<kTinted>), t);
}

#undef LUMO_RUN_ROW

// The nearest stretch's rows of kind kKind over source words gathered in destination order.
template <StretchKind kKind, typename L, typename T>
int StretchRow(T* d, const uint32_t* s, int n, const uint32_t t[3], uint32_t a) {
    int k = 0;
#if LUMO_VECTOR_LANES
    if (UseWideLanes())
        k = avx2::StretchRowLanes<kKind, L>(d, s, n, t, a);
    k += sse2::StretchRowLanes<kKind, L>(d + k, s + k, n - k, t, a);
#endif
    (void)d;
    (void)s;
    (void)n;
    (void)t;
    (void)a;
    return k;
}

// out[i] = s[2i], as far as the available words let whole steps reach; the caller gathers the rest.
inline int EvenWords(uint32_t* out, const uint32_t* s, int n, int64_t available) {
    int k = 0;
#if LUMO_VECTOR_LANES
    if (UseWideLanes())
        k = avx2::EvenWordsLanes(out, s, n, available);
    k += sse2::EvenWordsLanes(out + k, s + 2 * k, n - k, available - 2 * int64_t(k));
#endif
    (void)out;
    (void)s;
    (void)n;
    (void)available;
    return k;
}

// The scalar references of the rows above, with the signatures of their vector routes (XRowLanes): the per-pixel
// arithmetic of NativeLayouts.h over every pixel of the row (the reach, low and high, is not needed). Each returns
// how many pixels it drew: all of them.
inline int CopyRunRowPlain(uint32_t* d, const uint32_t* s, int n, int, int) {
    std::copy(s, s + n, d);
    return n;
}
inline int NarrowRunRowPlain(uint16_t* d, const uint32_t* s, int n, int, int) {
    for (int k = 0; k < n; ++k)
        d[k] = uint16_t(s[k]);
    return n;
}
template <typename L> int BlendRow16Plain(uint16_t* d, const uint32_t* s, int n, int, int) {
    for (int k = 0; k < n; ++k)
        d[k] = uint16_t(BlendPixel(L(), s[k], s[k] >> 24, d[k]));
    return n;
}
inline int BlendRow32Plain(uint32_t* d, const uint32_t* s, int n, int, int) {
    for (int k = 0; k < n; ++k)
        d[k] = BlendPixel32(s[k], s[k] >> 24, d[k]);
    return n;
}
// kOpaque: a run of opaque source pixels, which does not read the destination.
template <typename L, bool kOpaque, typename T>
int TintRowPlain(T* d, const uint32_t* s, int n, const uint32_t t[3], uint32_t a) {
    for (int k = 0; k < n; ++k)
        d[k] = T(kOpaque ? TintOpaquePixel(L(), t, s[k]) : TintBlendPixel(L(), t, a, s[k], s[k] >> 24, d[k]));
    return n;
}
template <typename L, bool kOpaque>
int TintRow16Plain(uint16_t* d, const uint32_t* s, int n, int, int, const uint32_t t[3], uint32_t a) {
    return TintRowPlain<L, kOpaque>(d, s, n, t, a);
}
template <bool kOpaque>
int TintRow32Plain(uint32_t* d, const uint32_t* s, int n, int, int, const uint32_t t[3], uint32_t a) {
    return TintRowPlain<FixedLayout<0x888>, kOpaque>(d, s, n, t, a);
}
template <typename L, bool kTinted>
int AddRow16Plain(uint16_t* d, const uint32_t* s, int n, int, int, const uint32_t t[3]) {
    for (int k = 0; k < n; ++k)
        d[k] = uint16_t(AddSaturatedPixel(L(), kTinted ? t : nullptr, s[k], d[k]));
    return n;
}
template <bool kTinted> int AddRow32Plain(uint32_t* d, const uint32_t* s, int n, int, int, const uint32_t t[3]) {
    for (int k = 0; k < n; ++k)
        d[k] = AddSaturatedPixel(FixedLayout<0x888>(), kTinted ? t : nullptr, s[k], d[k]);
    return n;
}

// The span rows (which only the 256-bit lanes have): the source words that do not draw (alpha 0, or when adding
// colour 0) leave the destination alone; tinted under an opaque tint, the words of alpha 255 are drawn as an opaque
// run draws them.
inline int BlendSpanRow32Plain(uint32_t* d, const uint32_t* s, int n, int, int) {
    for (int k = 0; k < n; ++k)
        if ((s[k] >> 24) != 0)
            d[k] = BlendPixel32(s[k], s[k] >> 24, d[k]);
    return n;
}
template <typename L> int BlendSpanRow16Plain(uint16_t* d, const uint32_t* s, int n, int, int) {
    for (int k = 0; k < n; ++k)
        if ((s[k] >> 24) != 0)
            d[k] = uint16_t(BlendPixel(L(), s[k], s[k] >> 24, d[k]));
    return n;
}
template <typename L, typename T>
int TintSpanRowPlain(T* d, const uint32_t* s, int n, const uint32_t t[3], uint32_t a) {
    for (int k = 0; k < n; ++k) {
        const uint32_t alpha = s[k] >> 24;
        if (alpha == 255 && a == 255)
            d[k] = T(TintOpaquePixel(L(), t, s[k]));
        else if (alpha != 0)
            d[k] = T(TintBlendPixel(L(), t, a, s[k], alpha, d[k]));
    }
    return n;
}
inline int TintSpanRow32Plain(uint32_t* d, const uint32_t* s, int n, int, int, const uint32_t t[3], uint32_t a) {
    return TintSpanRowPlain<FixedLayout<0x888>>(d, s, n, t, a);
}
template <typename L>
int TintSpanRow16Plain(uint16_t* d, const uint32_t* s, int n, int, int, const uint32_t t[3], uint32_t a) {
    return TintSpanRowPlain<L>(d, s, n, t, a);
}
template <typename L, bool kTinted, typename T>
int AddSpanRowPlain(T* d, const uint32_t* s, int n, const uint32_t t[3]) {
    for (int k = 0; k < n; ++k)
        if ((s[k] & 0xFFFFFF) != 0)
            d[k] = T(AddSaturatedPixel(L(), kTinted ? t : nullptr, s[k], d[k]));
    return n;
}
template <bool kTinted> int AddSpanRow32Plain(uint32_t* d, const uint32_t* s, int n, int, int, const uint32_t t[3]) {
    return AddSpanRowPlain<FixedLayout<0x888>, kTinted>(d, s, n, t);
}
template <typename L, bool kTinted>
int AddSpanRow16Plain(uint16_t* d, const uint32_t* s, int n, int, int, const uint32_t t[3]) {
    return AddSpanRowPlain<L, kTinted>(d, s, n, t);
}

// The nearest stretch's row over source words gathered in destination order: untinted, the words of alpha 0 leave
// their pixel alone; tinted, those whose alpha times the tint's is at most 254; additive, the words 0.
template <StretchKind kKind, typename L, typename T>
int StretchRowPlain(T* d, const uint32_t* s, int n, const uint32_t t[3], uint32_t a) {
    for (int k = 0; k < n; ++k) {
        const uint32_t w = s[k], alpha = w >> 24;
        if constexpr (kKind == StretchKind::Blend) {
            if (alpha != 0)
                d[k] = T(BlendPixel(L(), w, alpha, d[k]));
        } else if constexpr (kKind == StretchKind::Tint) {
            if (alpha * a > 254)
                d[k] = T(TintBlendPixel(L(), t, a, w, alpha, d[k]));
        } else {
            if (w != 0)
                d[k] = T(AddSaturatedPixel(L(), kKind == StretchKind::AddTinted ? t : nullptr, w, d[k]));
        }
    }
    return n;
}

// d = the low 16 bits of s; out[i] = s[2i]; rows rows of n words copied.
inline int NarrowRowPlain(uint16_t* d, const uint32_t* s, int n) {
    return NarrowRunRowPlain(d, s, n, 0, n);
}
inline int EvenWordsPlain(uint32_t* out, const uint32_t* s, int n, int64_t) {
    for (int k = 0; k < n; ++k)
        out[k] = s[2 * size_t(k)];
    return n;
}
inline bool CopyRowsPlain(uint8_t* d, ptrdiff_t dPitch, const uint8_t* s, ptrdiff_t sPitch, int64_t rows, int n) {
    for (int64_t j = 0; j < rows; ++j, d += dPitch, s += sPitch)
        std::copy_n(reinterpret_cast<const uint32_t*>(s), n, reinterpret_cast<uint32_t*>(d));
    return true;
}

} // namespace
} // namespace NativeRoutes
} // namespace Lumo
