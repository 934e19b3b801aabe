// The image-drawing operations of native images: blits straight into the locked surface in the display's format
// (run walk over the source's run-length table, direct blend, opaque copy, the platform's own blit, mirrored
// walks), bilinear rotation, nearest and smooth stretches, and the hand-over of resampling work to the triangle
// rasteriser with the surface as its destination.
#include "base/FixedDisplayLayout.h"
#include "base/Matrix3.h"
#include "graphics/BlitRoutes.h"
#include "graphics/ImageRasterizer.h"
#include "graphics/NativeImage.h"
#include "graphics/NativePixelFormat.h"
#include "graphics/PixelBlend.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Lumo {

using namespace PixelBlend;

namespace {

constexpr uint32_t kWhiteVertex = 0xFFFFFFFF;
// Bit position of red, green and blue in an ARGB word.
constexpr int kPlace[3] = {16, 8, 0};

uint32_t Clamp255(int v) {
    return uint32_t(std::clamp(v, 0, 255));
}

// The tint as the blitters use it: channels and alpha kept to 0-255, and each channel times A / 255.
struct TintParts {
    explicit TintParts(const Color& c)
        : v{Clamp255(c.red), Clamp255(c.green), Clamp255(c.blue)}, a(Clamp255(c.alpha)), white(c == Color::White) {
        for (int i = 0; i < 3; ++i)
            t[i] = v[i] * a / 255;
    }
    uint32_t v[3];
    uint32_t a;
    uint32_t t[3];
    bool white;
};

template <typename T> struct Rows {
    uint8_t* pixels;
    int pitch;
    T* Row(int64_t y) const { return reinterpret_cast<T*>(pixels + ptrdiff_t(y) * pitch); }
};

// The area of a blit kept inside both the source's buffer and the surface. Source offset i (0 to width - 1 of
// the source rectangle) lands on column x + i, or x + width - 1 - i when mirrored; only i in [i0, i1) and rows
// j in [j0, j1) are drawn. Unmirrored, the offsets in [reach0, reach1) lie inside both the source's and the
// surface's rows, which the vector rows may read and write back unchanged around the pixels they draw.
struct BlitArea {
    int64_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    int64_t reach0 = 0, reach1 = 0;
    bool Empty() const { return i0 >= i1 || j0 >= j1; }
    // The reach before and after offset i, as pixel offsets from i, kept within the range of an int.
    int ReachBefore(int64_t i) const { return int(std::max<int64_t>(reach0 - i, -(int64_t(1) << 30))); }
    int ReachAfter(int64_t i) const { return int(std::min<int64_t>(reach1 - i, int64_t(1) << 30)); }
};

BlitArea ClipBlit(int x, int y, const Rect& srcRect, int srcWidth, int srcHeight, int destWidth, int destHeight,
                  bool mirror) {
    const int64_t w = srcRect.width, h = srcRect.height, sx = srcRect.x, sy = srcRect.y;
    BlitArea a;
    if (mirror) {
        a.i0 = std::max<int64_t>({0, -sx, int64_t(x) + w - destWidth});
        a.i1 = std::min<int64_t>({w, srcWidth - sx, int64_t(x) + w});
    } else {
        a.i0 = std::max<int64_t>({0, -sx, -int64_t(x)});
        a.i1 = std::min<int64_t>({w, srcWidth - sx, int64_t(destWidth) - x});
        a.reach0 = std::max<int64_t>(-sx, -int64_t(x));
        a.reach1 = std::min<int64_t>(srcWidth - sx, int64_t(destWidth) - x);
    }
    a.j0 = std::max<int64_t>({0, -sy, -int64_t(y)});
    a.j1 = std::min<int64_t>({h, srcHeight - sy, int64_t(destHeight) - y});
    return a;
}

// Reads the source's native alpha words: one per pixel, or one per palette entry through the indices.
struct NativeWords {
    const uint32_t* words;
    const uint8_t* indices;
    size_t pitch;
    uint32_t At(int64_t x, int64_t y) const {
        const size_t i = size_t(y) * pitch + size_t(x);
        return indices ? words[indices[i]] : words[i];
    }
};

// The same for the two cases apart, so that the pixel loops carry no test of which one it is.
struct DirectWords {
    const uint32_t* words;
    size_t pitch;
    uint32_t At(int64_t x, int64_t y) const { return words[size_t(y) * pitch + size_t(x)]; }
};
struct IndexedWords {
    const uint32_t* words;
    const uint8_t* indices;
    size_t pitch;
    uint32_t At(int64_t x, int64_t y) const { return words[indices[size_t(y) * pitch + size_t(x)]]; }
};

// Any other layout, read from the format.
struct RuntimeLayout {
    const NativePixelFormat& fmt;
    uint32_t Mask(int c) const { return fmt.mask[c]; }
    int Bits(int c) const { return fmt.bits[c]; }
    int Shift(int c) const { return fmt.shift[c]; }
};

// The code of the constant layout that is exactly the format's (depth, masks, widths and shifts), else 0.
int ConstantLayoutOf(const NativePixelFormat& fmt) {
    if (!gNativeLayoutSpecialisations)
        return 0;
    return MatchFixedLayout(fmt.bitsPerPixel, fmt.mask, fmt.bits, fmt.shift);
}

// Calls f with the constant layout that is exactly the format's and fits the rows' pixel size, else with the
// layout read from the format.
template <typename T, typename F> void WithLayout(const NativePixelFormat& fmt, const Rows<T>&, const F& f) {
    const int code = ConstantLayoutOf(fmt);
    if constexpr (sizeof(T) == 4) {
        if (code == 0x888)
            return f(FixedLayout<0x888>());
    } else {
        if (code == 0x565)
            return f(FixedLayout<0x565>());
        if (code == 0x555)
            return f(FixedLayout<0x555>());
    }
    f(RuntimeLayout{fmt});
}

// What a nearest stretch draws: an untinted or tinted blend, or an untinted or tinted add.
enum class StretchKind { Blend, Tint, Add, AddTinted };

#if defined(__SSE2__)
// The 256-bit rows, which also pay for their wider stores where the destination rows miss the first cache level.
// Everything from here to the matching pop is built for AVX2 and only called after the processor has been found
// to have it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {

// The low 16 bits of s, sixteen words a step: the multiply-add and saturating pack of the 128-bit narrowing below
// work within each 128-bit half, so the 64-bit quarters are put back in order before the store.
int NarrowRow(uint16_t* d, const uint32_t* s, int n) {
    int k = 0;
    const __m256i low = _mm256_set1_epi32(1);
    for (; k + 16 <= n; k += 16) {
        const __m256i a = _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k)), low);
        const __m256i b = _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k + 8)), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k),
                            _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), _MM_SHUFFLE(3, 1, 2, 0)));
    }
    return k;
}

// The run walk's rows, sixteen 16-bit or eight 32-bit pixels a step, with the arithmetic of the 128-bit steps
// below (BlendStep16/32, TintStep16/32, AddStep16/32). Each step reads its source words from s and returns the new
// pixels for the destination pixels dv.
// (The helpers are functions rather than lambdas, which would not take the region's target.)

__m256i LoadAny(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
void StoreAny(void* p, __m256i v) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}
__m256i Splat16(uint32_t v) {
    return _mm256_set1_epi16(short(v));
}
// A pack of 32-bit lanes interleaves the 64-bit quarters of its two operands; this puts them back in order.
__m256i InOrder(__m256i v) {
    return _mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0));
}
__m256i Narrow(__m256i lo, __m256i hi) {
    const __m256i low = _mm256_set1_epi32(1);
    return InOrder(_mm256_packs_epi32(_mm256_madd_epi16(lo, low), _mm256_madd_epi16(hi, low)));
}
__m256i Alphas(__m256i lo, __m256i hi) {
    return InOrder(_mm256_packs_epi32(_mm256_srli_epi32(lo, 24), _mm256_srli_epi32(hi, 24)));
}
__m256i TintedWeight(__m256i alpha, __m256i a) {
    const __m256i product = _mm256_mullo_epi16(alpha, a);
    return _mm256_sub_epi16(Splat16(256), _mm256_srli_epi16(_mm256_mulhi_epu16(product, Splat16(0x8081)), 7));
}
template <typename L, int c> __m256i Field(__m256i v) {
    const __m256i down = _mm256_srli_epi16(v, L::Shift(c));
    if constexpr (L::Shift(c) + L::Bits(c) == 16)
        return down;
    return _mm256_and_si256(down, Splat16((1u << L::Bits(c)) - 1));
}
template <typename L, int c> __m256i Place(__m256i y) {
    constexpr int shift = L::Shift(c);
    if constexpr (shift >= 8)
        return _mm256_and_si256(_mm256_slli_epi16(y, shift - 8), Splat16(L::Mask(c)));
    else
        return _mm256_and_si256(_mm256_srli_epi16(y, 8 - shift), Splat16(L::Mask(c)));
}
template <typename L, int c, bool kTinted> __m256i AddChannel(__m256i sv, __m256i dv, __m256i t) {
    __m256i part = Field<L, c>(sv);
    if constexpr (kTinted)
        part = _mm256_srli_epi16(_mm256_mullo_epi16(part, t), 8);
    const __m256i sum = _mm256_min_epi16(_mm256_add_epi16(part, Field<L, c>(dv)), Splat16((1u << L::Bits(c)) - 1));
    return _mm256_slli_epi16(sum, L::Shift(c));
}
__m256i Even(__m256i v) {
    return _mm256_and_si256(v, _mm256_set1_epi32(0xFF00FF));
}
__m256i Odd(__m256i v) {
    return _mm256_srli_epi16(v, 8);
}
// The high bytes of even's 16-bit lanes and odd's, as the low and high bytes of each.
__m256i Join(__m256i even, __m256i odd) {
    return _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_and_si256(odd, _mm256_set1_epi32(0xFF00)));
}
// f in both 16-bit halves of each 32-bit lane.
__m256i BothLanes(__m256i f) {
    return _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
}

struct TintLanes {
    explicit TintLanes(const uint32_t t[3])
        : r(Splat16(t[0])), g(Splat16(t[1])), b(Splat16(t[2])), even(_mm256_set1_epi32(int(t[2] | t[0] << 16))),
          odd(_mm256_set1_epi32(int(t[1]))) {}
    __m256i r, g, b, even, odd;
};

struct CopyStep {
    __m256i operator()(const uint32_t* s, __m256i) const { return LoadAny(s); }
};
struct NarrowStep {
    __m256i operator()(const uint32_t* s, __m256i) const { return Narrow(LoadAny(s), LoadAny(s + 8)); }
};

// An untinted step of only opaque pixels is the source words (the destination's shares all fall below their
// fields), which the opaque runs drawn with the translucent ones meet often.
template <typename L> struct BlendStep16 {
    __m256i operator()(const uint32_t* s, __m256i dv) const {
        const __m256i lo = LoadAny(s), hi = LoadAny(s + 8);
        const __m256i alpha = Alphas(lo, hi);
        __m256i out = Narrow(lo, hi);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(alpha, Splat16(255))) == -1)
            return out;
        const __m256i f = _mm256_sub_epi16(Splat16(256), alpha);
        out = _mm256_add_epi16(out, Place<L, 0>(_mm256_mullo_epi16(Field<L, 0>(dv), f)));
        out = _mm256_add_epi16(out, Place<L, 1>(_mm256_mullo_epi16(Field<L, 1>(dv), f)));
        return _mm256_add_epi16(out, Place<L, 2>(_mm256_mullo_epi16(Field<L, 2>(dv), f)));
    }
};

template <typename L, bool kOpaque> struct TintStep16 {
    TintLanes t;
    __m256i a;
    __m256i operator()(const uint32_t* s, __m256i dv) const {
        const __m256i lo = LoadAny(s), hi = LoadAny(s + 8);
        const __m256i sv = Narrow(lo, hi);
        __m256i y0 = _mm256_mullo_epi16(Field<L, 0>(sv), t.r);
        __m256i y1 = _mm256_mullo_epi16(Field<L, 1>(sv), t.g);
        __m256i y2 = _mm256_mullo_epi16(Field<L, 2>(sv), t.b);
        if constexpr (!kOpaque) {
            const __m256i f = TintedWeight(Alphas(lo, hi), a);
            y0 = _mm256_add_epi16(y0, _mm256_mullo_epi16(Field<L, 0>(dv), f));
            y1 = _mm256_add_epi16(y1, _mm256_mullo_epi16(Field<L, 1>(dv), f));
            y2 = _mm256_add_epi16(y2, _mm256_mullo_epi16(Field<L, 2>(dv), f));
        }
        return _mm256_or_si256(_mm256_or_si256(Place<L, 0>(y0), Place<L, 1>(y1)), Place<L, 2>(y2));
    }
};

template <typename L, bool kTinted> struct AddStep16 {
    TintLanes t;
    __m256i operator()(const uint32_t* s, __m256i dv) const {
        const __m256i sv = Narrow(LoadAny(s), LoadAny(s + 8));
        return _mm256_or_si256(
            _mm256_or_si256(AddChannel<L, 0, kTinted>(sv, dv, t.r), AddChannel<L, 1, kTinted>(sv, dv, t.g)),
            AddChannel<L, 2, kTinted>(sv, dv, t.b));
    }
};

struct BlendStep32 {
    __m256i operator()(const uint32_t* s, __m256i dv) const {
        const __m256i sv = LoadAny(s);
        const __m256i alpha = _mm256_srli_epi32(sv, 24);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1)
            return sv;
        const __m256i f = _mm256_sub_epi32(_mm256_set1_epi32(256), alpha);
        return _mm256_add_epi32(sv, Join(_mm256_mullo_epi16(Even(dv), BothLanes(f)), _mm256_mullo_epi16(Odd(dv), f)));
    }
};

template <bool kOpaque> struct TintStep32 {
    TintLanes t;
    __m256i a;
    __m256i operator()(const uint32_t* s, __m256i dv) const {
        const __m256i sv = LoadAny(s);
        __m256i even = _mm256_mullo_epi16(Even(sv), t.even);
        __m256i odd = _mm256_mullo_epi16(Odd(sv), t.odd);
        if constexpr (!kOpaque) {
            const __m256i product = _mm256_mullo_epi16(_mm256_srli_epi32(sv, 24), a);
            const __m256i f = _mm256_sub_epi32(_mm256_set1_epi32(256),
                                               _mm256_srli_epi16(_mm256_mulhi_epu16(product, Splat16(0x8081)), 7));
            even = _mm256_add_epi16(even, _mm256_mullo_epi16(Even(dv), BothLanes(f)));
            odd = _mm256_add_epi16(odd, _mm256_mullo_epi16(Odd(dv), f));
        }
        return Join(even, odd);
    }
};

template <bool kTinted> struct AddStep32 {
    TintLanes t;
    __m256i operator()(const uint32_t* s, __m256i dv) const {
        __m256i sv = LoadAny(s);
        if constexpr (kTinted)
            sv = Join(_mm256_mullo_epi16(Even(sv), t.even), _mm256_mullo_epi16(Odd(sv), t.odd));
        return _mm256_and_si256(_mm256_adds_epu8(dv, sv), _mm256_set1_epi32(0xFFFFFF));
    }
};

// The lanes from first to last - 1 of a step of T pixels.
template <typename T> __m256i LanesBetween(int first, int last) {
    if constexpr (sizeof(T) == 2) {
        const __m256i index = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        return _mm256_andnot_si256(_mm256_cmpgt_epi16(Splat16(uint32_t(first)), index),
                                   _mm256_cmpgt_epi16(Splat16(uint32_t(last)), index));
    } else {
        const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(first), index),
                                   _mm256_cmpgt_epi32(_mm256_set1_epi32(last), index));
    }
}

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
        StoreAny(d + k, step(s + k, LoadAny(d + k)));
    if (k == n)
        return n;
    if (k < whole) {
        const __m256i dv = LoadAny(d + k), tail = LoadAny(d + n - kStep);
        const __m256i out = step(s + k, dv);
        StoreAny(d + n - kStep, step(s + n - kStep, tail));
        StoreAny(d + k, out);
        return n;
    }
    const int at = backward ? n - kStep : k;
    if (at < low)
        return k;
    const __m256i dv = LoadAny(d + at);
    StoreAny(d + at, _mm256_blendv_epi8(dv, step(s + at, dv), LanesBetween<T>(k - at, n - at)));
    return n;
}

// Whether each of eight source words draws: its alpha above 0, or when adding, its colour not 0.
template <bool kAdd> __m256i Draws(const uint32_t* s) {
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (kAdd)
        return _mm256_xor_si256(_mm256_cmpeq_epi32(_mm256_and_si256(LoadAny(s), _mm256_set1_epi32(0xFFFFFF)), zero),
                                _mm256_cmpeq_epi32(zero, zero));
    else
        return _mm256_cmpgt_epi32(_mm256_srli_epi32(LoadAny(s), 24), zero);
}

// The lanes of a step whose source words draw.
template <typename T, bool kAdd> __m256i Visible(const uint32_t* s) {
    if constexpr (sizeof(T) == 2)
        return InOrder(_mm256_packs_epi32(Draws<kAdd>(s), Draws<kAdd>(s + 8)));
    else
        return Draws<kAdd>(s);
}

// Draws n pixels of a row whose source words that do not draw leave the destination alone and whose others all take
// the step; a step of none that draw is not written. The last pixels, fewer than a step, as in RunRow.
template <bool kAdd, typename T, typename Step>
int SpanRow(T* d, const uint32_t* s, int n, int low, int high, const Step& step) {
    constexpr int kStep = int(32 / sizeof(T));
    int k = 0;
    for (; k + kStep <= n; k += kStep) {
        const __m256i seen = Visible<T, kAdd>(s + k);
        const int bits = _mm256_movemask_epi8(seen);
        if (bits == 0)
            continue;
        const __m256i dv = LoadAny(d + k);
        const __m256i out = step(s + k, dv);
        StoreAny(d + k, bits == -1 ? out : _mm256_blendv_epi8(dv, out, seen));
    }
    if (k == n)
        return n;
    const int at = k + kStep <= high ? k : n - kStep;
    if (at < low)
        return k;
    const __m256i lanes = _mm256_and_si256(Visible<T, kAdd>(s + at), LanesBetween<T>(k - at, n - at));
    if (_mm256_movemask_epi8(lanes) != 0) {
        const __m256i dv = LoadAny(d + at);
        StoreAny(d + at, _mm256_blendv_epi8(dv, step(s + at, dv), lanes));
    }
    return n;
}

// The rows of each case, called from the 128-bit rows below.
int CopyRunRow(uint32_t* d, const uint32_t* s, int n, int low, int high) {
    return RunRow(d, s, n, low, high, CopyStep());
}
int NarrowRunRow(uint16_t* d, const uint32_t* s, int n, int low, int high) {
    return RunRow(d, s, n, low, high, NarrowStep());
}
template <typename L> int BlendRow16(uint16_t* d, const uint32_t* s, int n, int low, int high) {
    return RunRow(d, s, n, low, high, BlendStep16<L>());
}
template <typename L, bool kOpaque>
int TintRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a) {
    return RunRow(d, s, n, low, high, TintStep16<L, kOpaque>{TintLanes(t), Splat16(a)});
}
template <typename L, bool kTinted>
int AddRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3]) {
    return RunRow(d, s, n, low, high, AddStep16<L, kTinted>{TintLanes(t)});
}
int BlendRow32(uint32_t* d, const uint32_t* s, int n, int low, int high) {
    return RunRow(d, s, n, low, high, BlendStep32());
}
template <bool kOpaque>
int TintRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a) {
    return RunRow(d, s, n, low, high, TintStep32<kOpaque>{TintLanes(t), Splat16(a)});
}
template <bool kTinted> int AddRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3]) {
    return RunRow(d, s, n, low, high, AddStep32<kTinted>{TintLanes(t)});
}
int BlendSpan32(uint32_t* d, const uint32_t* s, int n, int low, int high) {
    return SpanRow<false>(d, s, n, low, high, BlendStep32());
}
template <typename L> int BlendSpan16(uint16_t* d, const uint32_t* s, int n, int low, int high) {
    return SpanRow<false>(d, s, n, low, high, BlendStep16<L>());
}
int TintSpan32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a) {
    return SpanRow<false>(d, s, n, low, high, TintStep32<false>{TintLanes(t), Splat16(a)});
}
template <typename L>
int TintSpan16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a) {
    return SpanRow<false>(d, s, n, low, high, TintStep16<L, false>{TintLanes(t), Splat16(a)});
}
template <bool kTinted> int AddSpan32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3]) {
    return SpanRow<true>(d, s, n, low, high, AddStep32<kTinted>{TintLanes(t)});
}
template <typename L, bool kTinted>
int AddSpan16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3]) {
    return SpanRow<true>(d, s, n, low, high, AddStep16<L, kTinted>{TintLanes(t)});
}

// Whether each of eight source words is drawn by a nearest stretch of kind kKind: its alpha above 0 for a blend,
// above limit for a tinted blend, and the word not 0 for an add.
template <StretchKind kKind> __m256i StretchDraws(const uint32_t* s, __m256i limit) {
    const __m256i sv = LoadAny(s), zero = _mm256_setzero_si256();
    if constexpr (kKind == StretchKind::Blend)
        return _mm256_cmpgt_epi32(_mm256_srli_epi32(sv, 24), zero);
    else if constexpr (kKind == StretchKind::Tint)
        return _mm256_cmpgt_epi32(_mm256_srli_epi32(sv, 24), limit);
    else
        return _mm256_xor_si256(_mm256_cmpeq_epi32(sv, zero), _mm256_cmpeq_epi32(zero, zero));
}

// The nearest stretch's rows, sixteen 16-bit or eight 32-bit pixels a step, with the run walk's steps above (the
// arithmetic of the 128-bit steps below) and the same lanes drawn. The packs work within each 128-bit half, so the
// 16-bit rows' drawn lanes are put back in order before they meet the destination's.
template <StretchKind kKind, typename T, typename Step>
int StretchRowBy(T* d, const uint32_t* s, int n, uint32_t a, const Step& step) {
    constexpr int kStep = int(32 / sizeof(T));
    const __m256i limit = _mm256_set1_epi32(a == 0 ? 255 : int(254 / a));
    int k = 0;
    for (; k + kStep <= n; k += kStep) {
        __m256i drawn = StretchDraws<kKind>(s + k, limit);
        if constexpr (sizeof(T) == 2)
            drawn = InOrder(_mm256_packs_epi32(drawn, StretchDraws<kKind>(s + k + 8, limit)));
        const int bits = _mm256_movemask_epi8(drawn);
        if (bits == 0)
            continue;
        const __m256i dv = LoadAny(d + k);
        const __m256i out = step(s + k, dv);
        StoreAny(d + k, bits == -1 ? out : _mm256_blendv_epi8(dv, out, drawn));
    }
    return k;
}

template <StretchKind kKind> int StretchRow32(uint32_t* d, const uint32_t* s, int n, const uint32_t t[3], uint32_t a) {
    if constexpr (kKind == StretchKind::Blend)
        return StretchRowBy<kKind>(d, s, n, a, BlendStep32());
    else if constexpr (kKind == StretchKind::Tint)
        return StretchRowBy<kKind>(d, s, n, a, TintStep32<false>{TintLanes(t), Splat16(a)});
    else
        return StretchRowBy<kKind>(d, s, n, a, AddStep32<kKind == StretchKind::AddTinted>{TintLanes(t)});
}

template <StretchKind kKind, typename L>
int StretchRow16(uint16_t* d, const uint32_t* s, int n, const uint32_t t[3], uint32_t a) {
    if constexpr (kKind == StretchKind::Blend)
        return StretchRowBy<kKind>(d, s, n, a, BlendStep16<L>());
    else if constexpr (kKind == StretchKind::Tint)
        return StretchRowBy<kKind>(d, s, n, a, TintStep16<L, false>{TintLanes(t), Splat16(a)});
    else
        return StretchRowBy<kKind>(d, s, n, a, AddStep16<L, kKind == StretchKind::AddTinted>{TintLanes(t)});
}

// out[i] = s[2i], eight words a step: the even words of two loads kept by a shuffle within each 128-bit half, and
// the 64-bit quarters put back in order. The loads reach s[2i + 15], so the steps stop where that would pass the
// available words; the caller gathers the rest.
int EvenWords(uint32_t* out, const uint32_t* s, int n, int64_t available) {
    int k = 0;
    for (; k + 8 <= n && 2 * int64_t(k) + 16 <= available; k += 8) {
        const __m256 lo = _mm256_loadu_ps(reinterpret_cast<const float*>(s + 2 * k));
        const __m256 hi = _mm256_loadu_ps(reinterpret_cast<const float*>(s + 2 * k + 8));
        const __m256i even = _mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_permute4x64_epi64(even, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    return k;
}

// One source row's words in destination order, eight a step, each step's eight columns taken from a window of the
// row: one load and a permute where they lie within eight words, two of each where they lie within sixteen, in
// place of eight dependent loads. Step g's window starts at column first[g]; span[g] is how many 8-word loads it
// takes (0: the step is gathered word by word), and lanes[8g..8g+7] are its columns' places in the window.
void GatherRow(uint32_t* out, const uint32_t* row, const int32_t* columns, const int32_t* first, const uint8_t* span,
               const int32_t* lanes, int steps) {
    const __m256i seven = _mm256_set1_epi32(7);
    for (int g = 0; g < steps; ++g) {
        uint32_t* o = out + 8 * g;
        if (span[g] == 0) {
            for (int i = 0; i < 8; ++i)
                o[i] = row[columns[8 * g + i]];
            continue;
        }
        const uint32_t* window = row + first[g];
        const __m256i place = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 8 * g));
        __m256i v = _mm256_permutevar8x32_epi32(LoadAny(window), place);
        if (span[g] == 2)
            v = _mm256_blendv_epi8(v, _mm256_permutevar8x32_epi32(LoadAny(window + 8), place),
                                   _mm256_cmpgt_epi32(place, seven));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
    }
}

} // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

// Vector rows of the run walk and the nearest stretch, eight 16-bit or four 32-bit pixels at a time in SSE2 (the
// x86-64 baseline), with the same integer formulas as the per-pixel operations below. Each step function gives the
// new pixels of one group; each row returns how many pixels it drew from the start (whole groups, and the run
// walk's rows a last partial group where they may), and the caller draws the rest pixel by pixel.
namespace Vec {

#if defined(__SSE2__)
inline __m128i Load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void Store(void* p, __m128i v) {
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
inline __m128i Splat(uint32_t v) {
    return _mm_set1_epi16(static_cast<short>(v));
}
// The lanes of v where mask is set, of old elsewhere.
inline __m128i Select(__m128i mask, __m128i v, __m128i old) {
    return _mm_or_si128(_mm_and_si128(mask, v), _mm_andnot_si128(mask, old));
}
// The low 16 bits of eight words. Each word's halves multiplied by 1 and 0 and added give its low half
// sign-extended (one multiply-add instead of two shifts), which the saturating pack keeps as it is.
inline __m128i Narrow(__m128i lo, __m128i hi) {
    const __m128i low = _mm_set1_epi32(1);
    return _mm_packs_epi32(_mm_madd_epi16(lo, low), _mm_madd_epi16(hi, low));
}
// The top bytes (alpha) of eight words.
inline __m128i Alphas(__m128i lo, __m128i hi) {
    return _mm_packs_epi32(_mm_srli_epi32(lo, 24), _mm_srli_epi32(hi, 24));
}
// 256 - alpha * a / 255 in each lane. The products reach 65025 at most, and below 65536 x / 255 is
// (x * 0x8081) >> 23: the high half of the 16-bit product shifted by 7.
inline __m128i TintedWeight(__m128i alpha, __m128i a) {
    const __m128i product = _mm_mullo_epi16(alpha, a);
    return _mm_sub_epi16(Splat(256), _mm_srli_epi16(_mm_mulhi_epu16(product, Splat(0x8081)), 7));
}
// Channel c of eight 16-bit pixels as a number from 0 to 2^bits - 1.
template <typename L, int c> inline __m128i Field(__m128i v) {
    const __m128i down = _mm_srli_epi16(v, L::Shift(c));
    if constexpr (L::Shift(c) + L::Bits(c) == 16)
        return down;
    return _mm_and_si128(down, Splat((1u << L::Bits(c)) - 1));
}
// ((y << shift) >> 8) & mask for the channel, which is bits 8 and up of y moved into the channel's place. The
// per-pixel routes compute (v & mask) * factor >> 8 & mask, which is this with y = channel * factor; y may wrap at
// 16 bits, since only its bits from 8 to 8 + bits are kept.
template <typename L, int c> inline __m128i Place(__m128i y) {
    constexpr int shift = L::Shift(c);
    if constexpr (shift >= 8)
        return _mm_and_si128(_mm_slli_epi16(y, shift - 8), Splat(L::Mask(c)));
    else
        return _mm_and_si128(_mm_srli_epi16(y, 8 - shift), Splat(L::Mask(c)));
}
// Additive 16-bit: each channel min(destination channel + source part, 2^bits - 1), which is what the
// saturation tables hold; the source part is the source channel, or it times t over 256 under a tint.
template <typename L, int c, bool kTinted> inline __m128i AddChannel(__m128i sv, __m128i dv, __m128i t) {
    __m128i part = Field<L, c>(sv);
    if constexpr (kTinted)
        part = _mm_srli_epi16(_mm_mullo_epi16(part, t), 8);
    const __m128i sum = _mm_min_epi16(_mm_add_epi16(part, Field<L, c>(dv)), Splat((1u << L::Bits(c)) - 1));
    return _mm_slli_epi16(sum, L::Shift(c));
}

// 32-bit pixels are worked on as their even bytes (blue, red: Even) and odd bytes (green, alpha: Odd), each byte
// in a 16-bit lane; only bits 8 to 15 of each lane's products are kept, so the lanes may wrap.
inline __m128i Even(__m128i v) {
    return _mm_and_si128(v, _mm_set1_epi32(0xFF00FF));
}
inline __m128i Odd(__m128i v) {
    return _mm_srli_epi16(v, 8);
}
// Bits 8 to 15 of the even lanes moved down to their bytes, and of the odd lanes kept in place: the word of
// (even >> 8) and (odd >> 8) bytes, with alpha 0 when the odd high lane is 0.
inline __m128i Join(__m128i even, __m128i odd) {
    return _mm_or_si128(_mm_srli_epi16(even, 8), _mm_and_si128(odd, _mm_set1_epi32(0xFF00)));
}
// A per-word factor in the low lane (high lane 0) copied to the high lane, for the even lanes.
inline __m128i BothLanes(__m128i f) {
    return _mm_or_si128(f, _mm_slli_epi32(f, 16));
}

// The tint's three channel factors as 16-bit lanes: one splat per channel for 16-bit pixels; (blue, red) and
// (green, 0) in each word for the even and odd lanes of 32-bit pixels, the alpha lane 0 so that the written alpha
// byte is 0 as in the per-pixel routes.
struct TintLanes {
    explicit TintLanes(const uint32_t t[3])
        : r(Splat(t[0])), g(Splat(t[1])), b(Splat(t[2])), even(_mm_set1_epi32(int(t[2] | t[0] << 16))),
          odd(_mm_set1_epi32(int(t[1]))) {}
    __m128i r, g, b, even, odd;
};

// Untinted 16-bit blend: the source word plus each destination channel times 256 - alpha over 256.
template <typename L> inline __m128i BlendStep16(__m128i lo, __m128i hi, __m128i dv) {
    const __m128i f = _mm_sub_epi16(Splat(256), Alphas(lo, hi));
    __m128i out = Narrow(lo, hi);
    out = _mm_add_epi16(out, Place<L, 0>(_mm_mullo_epi16(Field<L, 0>(dv), f)));
    out = _mm_add_epi16(out, Place<L, 1>(_mm_mullo_epi16(Field<L, 1>(dv), f)));
    out = _mm_add_epi16(out, Place<L, 2>(_mm_mullo_epi16(Field<L, 2>(dv), f)));
    return out;
}

// Tinted 16-bit: each channel is (source channel * t + destination channel * f) / 256 with
// f = 256 - alpha * a / 255, or the source's part alone on an opaque run.
template <typename L, bool kOpaque>
inline __m128i TintStep16(__m128i lo, __m128i hi, __m128i dv, const TintLanes& t, __m128i a) {
    const __m128i sv = Narrow(lo, hi);
    __m128i y0 = _mm_mullo_epi16(Field<L, 0>(sv), t.r);
    __m128i y1 = _mm_mullo_epi16(Field<L, 1>(sv), t.g);
    __m128i y2 = _mm_mullo_epi16(Field<L, 2>(sv), t.b);
    if constexpr (!kOpaque) {
        const __m128i f = TintedWeight(Alphas(lo, hi), a);
        y0 = _mm_add_epi16(y0, _mm_mullo_epi16(Field<L, 0>(dv), f));
        y1 = _mm_add_epi16(y1, _mm_mullo_epi16(Field<L, 1>(dv), f));
        y2 = _mm_add_epi16(y2, _mm_mullo_epi16(Field<L, 2>(dv), f));
    }
    return _mm_or_si128(_mm_or_si128(Place<L, 0>(y0), Place<L, 1>(y1)), Place<L, 2>(y2));
}

template <typename L, bool kTinted> inline __m128i AddStep16(__m128i lo, __m128i hi, __m128i dv, const TintLanes& t) {
    const __m128i sv = Narrow(lo, hi);
    return _mm_or_si128(_mm_or_si128(AddChannel<L, 0, kTinted>(sv, dv, t.r), AddChannel<L, 1, kTinted>(sv, dv, t.g)),
                        AddChannel<L, 2, kTinted>(sv, dv, t.b));
}

// Untinted 8-8-8: each destination channel times 256 - alpha over 256 (the products stay below 65536; the masked
// per-pixel products give the same), its alpha byte times 0, then the source word added as a whole word.
inline __m128i BlendStep32(__m128i sv, __m128i dv) {
    const __m128i f = _mm_sub_epi32(_mm_set1_epi32(256), _mm_srli_epi32(sv, 24));
    return _mm_add_epi32(sv, Join(_mm_mullo_epi16(Even(dv), BothLanes(f)), _mm_mullo_epi16(Odd(dv), f)));
}

// Tinted 8-8-8, the same formula as the 16-bit one with each channel a byte, the tint and the weight 0 for alpha.
// The weight is worked out once per word: alpha * a < 65536, so the 16-bit (x * 0x8081) >> 23 in the low lane
// is x / 255, and the high lane stays 0.
template <bool kOpaque> inline __m128i TintStep32(__m128i sv, __m128i dv, const TintLanes& t, __m128i a) {
    __m128i even = _mm_mullo_epi16(Even(sv), t.even);
    __m128i odd = _mm_mullo_epi16(Odd(sv), t.odd);
    if constexpr (!kOpaque) {
        const __m128i product = _mm_mullo_epi16(_mm_srli_epi32(sv, 24), a);
        const __m128i f =
            _mm_sub_epi32(_mm_set1_epi32(256), _mm_srli_epi16(_mm_mulhi_epu16(product, Splat(0x8081)), 7));
        even = _mm_add_epi16(even, _mm_mullo_epi16(Even(dv), BothLanes(f)));
        odd = _mm_add_epi16(odd, _mm_mullo_epi16(Odd(dv), f));
    }
    return Join(even, odd);
}

// Additive 8-8-8: a saturating byte add of the source (or its channels times t over 256) to the destination, the
// alpha byte written 0.
template <bool kTinted> inline __m128i AddStep32(__m128i sv, __m128i dv, const TintLanes& t) {
    if constexpr (kTinted)
        sv = Join(_mm_mullo_epi16(Even(sv), t.even), _mm_mullo_epi16(Odd(sv), t.odd));
    return _mm_and_si128(_mm_adds_epu8(dv, sv), _mm_set1_epi32(0xFFFFFF));
}
#endif

// d = the low 16 bits of s.
inline int NarrowRow(uint16_t* d, const uint32_t* s, int n) {
    int k = 0;
#if defined(__SSE2__)
    if (BlitRoutes::UseWideLanes())
        k = avx2::NarrowRow(d, s, n);
    for (; k + 8 <= n; k += 8)
        Store(d + k, Narrow(Load(s + k), Load(s + k + 4)));
#endif
    (void)d;
    (void)s;
    return k;
}

#if defined(__SSE2__)
// The lanes from first to last - 1 of a step of T pixels.
template <typename T> inline __m128i LanesBetween(int first, int last) {
    if constexpr (sizeof(T) == 2) {
        const __m128i index = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
        return _mm_andnot_si128(_mm_cmpgt_epi16(Splat(uint32_t(first)), index),
                                _mm_cmpgt_epi16(Splat(uint32_t(last)), index));
    } else {
        const __m128i index = _mm_setr_epi32(0, 1, 2, 3);
        return _mm_andnot_si128(_mm_cmpgt_epi32(_mm_set1_epi32(first), index),
                                _mm_cmpgt_epi32(_mm_set1_epi32(last), index));
    }
}
#endif

// The run walk's rows: every pixel of the run is drawn by the step. The run's last pixels, fewer than a step, are
// drawn by one more step placed where its whole width lies between low and high (pixel offsets from the run's
// start that may be read in the source and written in the destination): from the first pixel left, or else ending
// with the run. Its lanes outside the run are written back as they were read. Returns n, or the pixels of the
// whole steps alone when there is no such place.
template <typename T, typename Step> int RunRow(T* d, const uint32_t* s, int n, int low, int high, const Step& step) {
    int k = 0;
#if defined(__SSE2__)
    constexpr int kStep = int(16 / sizeof(T));
    const auto at = [&](int i, __m128i dv) {
        if constexpr (sizeof(T) == 2)
            return step(Load(s + i), Load(s + i + 4), dv);
        else
            return step(Load(s + i), dv);
    };
    for (; k + kStep <= n; k += kStep)
        Store(d + k, at(k, Load(d + k)));
    if (k < n) {
        const int o = k + kStep <= high ? k : n - kStep;
        if (o >= low) {
            const __m128i dv = Load(d + o);
            Store(d + o, Select(LanesBetween<T>(k - o, n - o), at(o, dv), dv));
            k = n;
        }
    }
#endif
    (void)d;
    (void)s;
    (void)n;
    (void)low;
    (void)high;
    (void)step;
    return k;
}

// The rows take the 256-bit steps when useWide says so (the processor having them, asked once per blit; wide draws
// what it can and returns how many), and the 128-bit ones for what those leave.
template <typename T, typename Wide, typename Step>
int RunRowAnyWidth(T* d, const uint32_t* s, int n, int low, int high, bool useWide, const Wide& wide,
                   const Step& step) {
    int k = 0;
#if defined(__SSE2__)
    if (useWide) {
        k = wide(d, s, n, low, high);
        if (k == n)
            return n;
    }
#endif
    (void)useWide;
    (void)wide;
    return k + RunRow(d + k, s + k, n - k, low - k, high - k, step);
}

// An opaque run of 32-bit pixels: a copy of s.
inline int CopyRunRow(uint32_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
#if defined(__SSE2__)
    return RunRowAnyWidth(d, s, n, low, high, wide, avx2::CopyRunRow, [](__m128i sv, __m128i) { return sv; });
#else
    (void)wide;
    return RunRow(d, s, n, low, high, 0);
#endif
}

// An opaque run: the low 16 bits of s.
inline int NarrowRunRow(uint16_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
#if defined(__SSE2__)
    return RunRowAnyWidth(d, s, n, low, high, wide, avx2::NarrowRunRow,
                          [](__m128i lo, __m128i hi, __m128i) { return Narrow(lo, hi); });
#else
    (void)wide;
    return RunRow(d, s, n, low, high, 0);
#endif
}

template <typename L> int BlendRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
#if defined(__SSE2__)
    return RunRowAnyWidth(d, s, n, low, high, wide, avx2::BlendRow16<L>,
                          [](__m128i lo, __m128i hi, __m128i dv) { return BlendStep16<L>(lo, hi, dv); });
#else
    (void)wide;
    return RunRow(d, s, n, low, high, 0);
#endif
}

inline int BlendRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
#if defined(__SSE2__)
    return RunRowAnyWidth(d, s, n, low, high, wide, avx2::BlendRow32,
                          [](__m128i sv, __m128i dv) { return BlendStep32(sv, dv); });
#else
    (void)wide;
    return RunRow(d, s, n, low, high, 0);
#endif
}

template <typename L, bool kOpaque>
int TintRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a, bool wide) {
#if defined(__SSE2__)
    const TintLanes tl(t);
    const __m128i av = Splat(a);
    return RunRowAnyWidth(
        d, s, n, low, high, wide,
        [&](uint16_t* d2, const uint32_t* s2, int n2, int low2, int high2) {
            return avx2::TintRow16<L, kOpaque>(d2, s2, n2, low2, high2, t, a);
        },
        [&](__m128i lo, __m128i hi, __m128i dv) { return TintStep16<L, kOpaque>(lo, hi, dv, tl, av); });
#else
    (void)wide;
    return RunRow(d, s, n, low, high, 0);
#endif
}

template <bool kOpaque>
int TintRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a, bool wide) {
#if defined(__SSE2__)
    const TintLanes tl(t);
    const __m128i av = Splat(a);
    // An opaque run does not read the destination.
    return RunRowAnyWidth(
        d, s, n, low, high, wide,
        [&](uint32_t* d2, const uint32_t* s2, int n2, int low2, int high2) {
            return avx2::TintRow32<kOpaque>(d2, s2, n2, low2, high2, t, a);
        },
        [&](__m128i sv, __m128i dv) { return TintStep32<kOpaque>(sv, kOpaque ? _mm_setzero_si128() : dv, tl, av); });
#else
    (void)wide;
    return RunRow(d, s, n, low, high, 0);
#endif
}

template <typename L, bool kTinted>
int AddRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], bool wide) {
#if defined(__SSE2__)
    const TintLanes tl(t);
    return RunRowAnyWidth(
        d, s, n, low, high, wide,
        [&](uint16_t* d2, const uint32_t* s2, int n2, int low2, int high2) {
            return avx2::AddRow16<L, kTinted>(d2, s2, n2, low2, high2, t);
        },
        [&](__m128i lo, __m128i hi, __m128i dv) { return AddStep16<L, kTinted>(lo, hi, dv, tl); });
#else
    (void)wide;
    return RunRow(d, s, n, low, high, 0);
#endif
}

template <bool kTinted>
int AddRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], bool wide) {
#if defined(__SSE2__)
    const TintLanes tl(t);
    return RunRowAnyWidth(
        d, s, n, low, high, wide,
        [&](uint32_t* d2, const uint32_t* s2, int n2, int low2, int high2) {
            return avx2::AddRow32<kTinted>(d2, s2, n2, low2, high2, t);
        },
        [&](__m128i sv, __m128i dv) { return AddStep32<kTinted>(sv, dv, tl); });
#else
    (void)wide;
    return RunRow(d, s, n, low, high, 0);
#endif
}

// The nearest stretch's rows over source words gathered in destination order. Unlike a run, a group mixes pixels
// that are drawn and pixels that are left alone: untinted, those of alpha 0; tinted, those whose alpha times the
// tint's is at most 254, that is alpha at most 254 / a (no pixel at all when a is 0); additive, the words 0. Each
// group's drawn lanes take the step's pixels and the others keep the destination's; a group with none is not
// written, and an untinted group of only opaque pixels (which the blend leaves as the source's words, the
// destination channels' shares all falling below their fields) is the source narrowed or copied.
template <StretchKind kKind, typename L, typename T>
int StretchRow(T* d, const uint32_t* s, int n, const uint32_t t[3], uint32_t a) {
    int k = 0;
#if defined(__SSE2__)
    const TintLanes tl(t);
    const __m128i av = Splat(a), zero = _mm_setzero_si128();
    const uint32_t threshold = a == 0 ? 255 : 254 / a;
    if constexpr (sizeof(T) == 2) {
        if (BlitRoutes::UseWideLanes())
            k = avx2::StretchRow16<kKind, L>(d, s, n, t, a);
        const __m128i limit = Splat(threshold), opaque = Splat(255);
        for (; k + 8 <= n; k += 8) {
            const __m128i lo = Load(s + k), hi = Load(s + k + 4);
            __m128i drawn;
            if constexpr (kKind == StretchKind::Blend || kKind == StretchKind::Tint) {
                const __m128i alpha = Alphas(lo, hi);
                if constexpr (kKind == StretchKind::Blend) {
                    if (_mm_movemask_epi8(_mm_cmpeq_epi16(alpha, opaque)) == 0xFFFF) {
                        Store(d + k, Narrow(lo, hi));
                        continue;
                    }
                    drawn = _mm_cmpgt_epi16(alpha, zero);
                } else {
                    drawn = _mm_cmpgt_epi16(alpha, limit);
                }
            } else {
                const __m128i none = _mm_packs_epi32(_mm_cmpeq_epi32(lo, zero), _mm_cmpeq_epi32(hi, zero));
                drawn = _mm_xor_si128(none, _mm_cmpeq_epi16(zero, zero));
            }
            const int bits = _mm_movemask_epi8(drawn);
            if (bits == 0)
                continue;
            const __m128i dv = Load(d + k);
            __m128i out;
            if constexpr (kKind == StretchKind::Blend)
                out = BlendStep16<L>(lo, hi, dv);
            else if constexpr (kKind == StretchKind::Tint)
                out = TintStep16<L, false>(lo, hi, dv, tl, av);
            else
                out = AddStep16<L, kKind == StretchKind::AddTinted>(lo, hi, dv, tl);
            Store(d + k, bits == 0xFFFF ? out : Select(drawn, out, dv));
        }
    } else {
        if (BlitRoutes::UseWideLanes())
            k = avx2::StretchRow32<kKind>(d, s, n, t, a);
        const __m128i limit = _mm_set1_epi32(int(threshold));
        for (; k + 4 <= n; k += 4) {
            const __m128i sv = Load(s + k);
            __m128i drawn;
            if constexpr (kKind == StretchKind::Blend || kKind == StretchKind::Tint) {
                const __m128i alpha = _mm_srli_epi32(sv, 24);
                if constexpr (kKind == StretchKind::Blend) {
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
                        Store(d + k, sv);
                        continue;
                    }
                    drawn = _mm_cmpgt_epi32(alpha, zero);
                } else {
                    drawn = _mm_cmpgt_epi32(alpha, limit);
                }
            } else {
                drawn = _mm_xor_si128(_mm_cmpeq_epi32(sv, zero), _mm_cmpeq_epi32(zero, zero));
            }
            const int bits = _mm_movemask_epi8(drawn);
            if (bits == 0)
                continue;
            const __m128i dv = Load(d + k);
            __m128i out;
            if constexpr (kKind == StretchKind::Blend)
                out = BlendStep32(sv, dv);
            else if constexpr (kKind == StretchKind::Tint)
                out = TintStep32<false>(sv, dv, tl, av);
            else
                out = AddStep32<kKind == StretchKind::AddTinted>(sv, dv, tl);
            Store(d + k, bits == 0xFFFF ? out : Select(drawn, out, dv));
        }
    }
#endif
    (void)d;
    (void)s;
    (void)n;
    (void)t;
    (void)a;
    return k;
}

// out[i] = s[2i], four words a step: two loads and a shuffle that keeps the even words. The loads reach s[2i + 7],
// so the steps stop where that would pass the available words; the caller gathers the rest.
inline int EvenWords(uint32_t* out, const uint32_t* s, int n, int64_t available) {
    int k = 0;
#if defined(__SSE2__)
    if (BlitRoutes::UseWideLanes())
        k = avx2::EvenWords(out, s, n, available);
    for (; k + 4 <= n && 2 * int64_t(k) + 8 <= available; k += 4) {
        const __m128 lo = _mm_loadu_ps(reinterpret_cast<const float*>(s + 2 * k));
        const __m128 hi = _mm_loadu_ps(reinterpret_cast<const float*>(s + 2 * k + 4));
        _mm_storeu_ps(reinterpret_cast<float*>(out + k), _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
    }
#endif
    (void)out;
    (void)s;
    (void)n;
    (void)available;
    return k;
}

} // namespace Vec

// The per-pixel arithmetic of the normal run walk, one struct per case. Opaque writes a pixel of an opaque run;
// Blend one of a translucent run (or of an opaque run under a translucent tint). kRowBytes is the pixel size of
// the surfaces the case has vector rows for (OpaqueRow, BlendRow), or 0.
struct Untinted32 {
    static constexpr size_t kRowBytes = 4;
    uint32_t Opaque(uint32_t s) const { return s; }
    uint32_t Blend(uint32_t s, uint32_t alpha, uint32_t d) const {
        const uint32_t f = 256 - alpha;
        return s + ((((d & 0xFF00FF) * f) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * f) >> 8) & 0xFF00);
    }
    int OpaqueRow(uint32_t* d, const uint32_t* s, int n, int low, int high) const {
        return Vec::CopyRunRow(d, s, n, low, high, wideLanes);
    }
    int BlendRow(uint32_t* d, const uint32_t* s, int n, int low, int high) const {
        return Vec::BlendRow32(d, s, n, low, high, wideLanes);
    }
    int SpanRow(uint32_t* d, const uint32_t* s, int n, int low, int high) const {
        return avx2::BlendSpan32(d, s, n, low, high);
    }
    // Whether the rows take the 256-bit steps, asked once per blit.
    bool wideLanes = BlitRoutes::UseWideLanes();
};

// A constant 16-bit layout (5-6-5 or 5-5-5), for which the 16-bit vector rows are built.
template <typename Layout>
constexpr bool kPacked16 = std::is_same_v<Layout, FixedLayout<0x565>> || std::is_same_v<Layout, FixedLayout<0x555>>;

template <typename Layout> struct Untinted16 {
    static constexpr size_t kRowBytes = kPacked16<Layout> ? 2 : 0;
    Layout layout;
    uint32_t Opaque(uint32_t s) const { return s; }
    uint32_t Blend(uint32_t s, uint32_t alpha, uint32_t d) const {
        const uint32_t f = 256 - alpha;
        uint32_t out = s;
        for (int i = 0; i < 3; ++i)
            out += (((d & layout.Mask(i)) * f) >> 8) & layout.Mask(i);
        return out;
    }
    int OpaqueRow(uint16_t* d, const uint32_t* s, int n, int low, int high) const {
        return Vec::NarrowRunRow(d, s, n, low, high, wideLanes);
    }
    int BlendRow(uint16_t* d, const uint32_t* s, int n, int low, int high) const {
        return Vec::BlendRow16<Layout>(d, s, n, low, high, wideLanes);
    }
    int SpanRow(uint16_t* d, const uint32_t* s, int n, int low, int high) const {
        return avx2::BlendSpan16<Layout>(d, s, n, low, high);
    }
    // Whether the rows take the 256-bit steps, asked once per blit.
    bool wideLanes = BlitRoutes::UseWideLanes();
};

// Grey tint on 32-bit pixels, red and blue scaled as one pair. Its vector rows are the general tinted ones with
// three equal channel factors: the pair's products cannot carry into each other for premultiplied words (each
// channel at most alpha), so both give the same pixels.
struct Grey32 {
    static constexpr size_t kRowBytes = 4;
    uint32_t k;
    uint32_t a;
    uint32_t Opaque(uint32_t s) const {
        return ((((s & 0xFF00FF) * k) >> 8) & 0xFF00FF) | ((((s & 0xFF00) * k) >> 8) & 0xFF00);
    }
    uint32_t Blend(uint32_t s, uint32_t alpha, uint32_t d) const {
        const uint32_t f = 256 - alpha * a / 255;
        return ((((s & 0xFF00FF) * k + (d & 0xFF00FF) * f) >> 8) & 0xFF00FF) |
               ((((s & 0xFF00) * k + (d & 0xFF00) * f) >> 8) & 0xFF00);
    }
    int OpaqueRow(uint32_t* d, const uint32_t* s, int n, int low, int high) const {
        const uint32_t t[3] = {k, k, k};
        return Vec::TintRow32<true>(d, s, n, low, high, t, a, wideLanes);
    }
    int BlendRow(uint32_t* d, const uint32_t* s, int n, int low, int high) const {
        const uint32_t t[3] = {k, k, k};
        return Vec::TintRow32<false>(d, s, n, low, high, t, a, wideLanes);
    }
    int SpanRow(uint32_t* d, const uint32_t* s, int n, int low, int high) const {
        const uint32_t t[3] = {k, k, k};
        return avx2::TintSpan32(d, s, n, low, high, t, a);
    }
    // Whether the rows take the 256-bit steps, asked once per blit.
    bool wideLanes = BlitRoutes::UseWideLanes();
};

// Grey tint at full alpha on the two usual 16-bit layouts: the pixel spread over 32 bits so that one multiply by
// a 5-bit factor scales all three channels.
struct Grey16 {
    static constexpr size_t kRowBytes = 0;
    uint32_t k5;
    uint32_t green;
    uint32_t redBlue;
    uint32_t pattern;
    uint32_t Spread(uint32_t p) const { return ((p & green) << 16) | (p & redBlue); }
    static uint32_t Fold(uint32_t q) { return ((q >> 16) | q) & 0xFFFF; }
    uint32_t Opaque(uint32_t s) const { return Fold(((Spread(s) * k5) >> 5) & pattern); }
    uint32_t Blend(uint32_t s, uint32_t alpha, uint32_t d) const {
        return Fold(((Spread(s) * k5 + ((256 - alpha) >> 3) * Spread(d)) >> 5) & pattern);
    }
};

template <typename Layout> struct GeneralTint {
    static constexpr size_t kRowBytes = std::is_same_v<Layout, FixedLayout<0x888>> ? 4 : kPacked16<Layout> ? 2 : 0;
    Layout layout;
    const TintParts& tint;
    uint32_t Opaque(uint32_t s) const {
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i)
            out += (((s & layout.Mask(i)) * tint.t[i]) >> 8) & layout.Mask(i);
        return out;
    }
    uint32_t Blend(uint32_t s, uint32_t alpha, uint32_t d) const {
        const uint32_t f = 256 - alpha * tint.a / 255;
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = layout.Mask(i);
            out += (((s & m) * tint.t[i] + (d & m) * f) >> 8) & m;
        }
        return out;
    }
    template <typename T> int OpaqueRow(T* d, const uint32_t* s, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return Vec::TintRow32<true>(d, s, n, low, high, tint.t, tint.a, wideLanes);
        else
            return Vec::TintRow16<Layout, true>(d, s, n, low, high, tint.t, tint.a, wideLanes);
    }
    template <typename T> int BlendRow(T* d, const uint32_t* s, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return Vec::TintRow32<false>(d, s, n, low, high, tint.t, tint.a, wideLanes);
        else
            return Vec::TintRow16<Layout, false>(d, s, n, low, high, tint.t, tint.a, wideLanes);
    }
    template <typename T> int SpanRow(T* d, const uint32_t* s, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return avx2::TintSpan32(d, s, n, low, high, tint.t, tint.a);
        else
            return avx2::TintSpan16<Layout>(d, s, n, low, high, tint.t, tint.a);
    }
    // Whether the rows take the 256-bit steps, asked once per blit.
    bool wideLanes = BlitRoutes::UseWideLanes();
};

// Additive: each channel of the source added to the destination's through the saturation tables.
template <typename Layout> struct AddUntinted {
    static constexpr size_t kRowBytes = std::is_same_v<Layout, FixedLayout<0x888>> ? 4 : kPacked16<Layout> ? 2 : 0;
    Layout layout;
    const NativePixelFormat& fmt;
    uint32_t Add(uint32_t s, uint32_t d) const {
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = layout.Mask(i);
            out |= ShiftUp(uint32_t(fmt.table[i][ShiftDown((d & m) + (s & m), layout.Shift(i))]), layout.Shift(i));
        }
        return out;
    }
    template <typename T> int AddRow(T* d, const uint32_t* s, int n, int low, int high) const {
        const uint32_t none[3] = {0, 0, 0};
        if constexpr (sizeof(T) == 4)
            return Vec::AddRow32<false>(d, s, n, low, high, none, wideLanes);
        else
            return Vec::AddRow16<Layout, false>(d, s, n, low, high, none, wideLanes);
    }
    template <typename T> int SpanRow(T* d, const uint32_t* s, int n, int low, int high) const {
        const uint32_t none[3] = {0, 0, 0};
        if constexpr (sizeof(T) == 4)
            return avx2::AddSpan32<false>(d, s, n, low, high, none);
        else
            return avx2::AddSpan16<Layout, false>(d, s, n, low, high, none);
    }
    // Whether the rows take the 256-bit steps, asked once per blit.
    bool wideLanes = BlitRoutes::UseWideLanes();
};

template <typename Layout> struct AddTinted {
    static constexpr size_t kRowBytes = AddUntinted<Layout>::kRowBytes;
    Layout layout;
    const NativePixelFormat& fmt;
    const TintParts& tint;
    uint32_t Add(uint32_t s, uint32_t d) const {
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t m = layout.Mask(i);
            const uint32_t add = (ShiftDown(s & m, layout.Shift(i)) * tint.t[i]) >> 8;
            out |= ShiftUp(uint32_t(fmt.table[i][add + ShiftDown(d & m, layout.Shift(i))]), layout.Shift(i));
        }
        return out;
    }
    template <typename T> int AddRow(T* d, const uint32_t* s, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return Vec::AddRow32<true>(d, s, n, low, high, tint.t, wideLanes);
        else
            return Vec::AddRow16<Layout, true>(d, s, n, low, high, tint.t, wideLanes);
    }
    template <typename T> int SpanRow(T* d, const uint32_t* s, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return avx2::AddSpan32<true>(d, s, n, low, high, tint.t);
        else
            return avx2::AddSpan16<Layout, true>(d, s, n, low, high, tint.t);
    }
    // Whether the rows take the 256-bit steps, asked once per blit.
    bool wideLanes = BlitRoutes::UseWideLanes();
};

// The run walks: whole runs of one alpha class are skipped, copied or blended at once, the class taken from the
// run's first pixel. Forward runs of directly read words go through the case's vector rows where it has them for
// the surface's pixel size. With blendAlike, opaque runs are drawn by Blend as well (it gives Opaque's pixel for
// them), so the rows draw the runs that follow one another up to the next transparent one as one span. When
// besides each word's own alpha tells its run's class (byAlpha), the 256-bit rows draw each row whole, leaving the
// transparent words' pixels alone, without reading the runs.
template <typename T, typename Words, typename Op>
void WalkNormal(const Rows<T>& rows, const BlitArea& a, int x, int y, const Rect& srcRect, int width, bool mirror,
                const uint8_t* runs, size_t runPitch, const Words& src, const Op& op, bool opaqueRuns, bool blendAlike,
                bool byAlpha) {
    constexpr bool kRows = std::is_same_v<Words, DirectWords> && Op::kRowBytes == sizeof(T);
    const bool useRows = kRows && !mirror && gNativeLayoutSpecialisations;
    const bool joinRuns = useRows && blendAlike;
    if constexpr (kRows) {
        if (joinRuns && byAlpha && op.wideLanes) {
            const int n = int(a.i1 - a.i0);
            for (int64_t j = a.j0; j < a.j1; ++j) {
                T* d = rows.Row(y + j) + (x + a.i0);
                const uint32_t* s = src.words + size_t(srcRect.y + j) * src.pitch + size_t(srcRect.x + a.i0);
                for (int k = op.SpanRow(d, s, n, a.ReachBefore(a.i0), a.ReachAfter(a.i0)); k < n; ++k) {
                    const uint32_t w = s[k];
                    if ((w >> 24) != 0)
                        d[k] = T(op.Blend(w, w >> 24, d[k]));
                }
            }
            return;
        }
    }
    for (int64_t j = a.j0; j < a.j1; ++j) {
        const int64_t sy = srcRect.y + j;
        const uint8_t* runRow = runs + size_t(sy) * runPitch;
        T* d = rows.Row(y + j);
        const int64_t base = mirror ? int64_t(x) + width - 1 : x;
        const int64_t dir = mirror ? -1 : 1;
        int64_t i = a.i0;
        while (i < a.i1) {
            const int64_t sx = srcRect.x + i;
            int64_t n = std::min<int64_t>(std::max<int>(runRow[sx], 1), a.i1 - i);
            const uint32_t alpha = src.At(sx, sy) >> 24;
            // Transparent runs draw nothing.
            if (alpha != 0) {
                bool opaque = alpha == 255 && opaqueRuns;
                int64_t k = 0;
                if constexpr (kRows) {
                    if (useRows) {
                        if (joinRuns) {
                            while (i + n < a.i1 && (src.At(sx + n, sy) >> 24) != 0)
                                n += std::min<int64_t>(std::max<int>(runRow[sx + n], 1), a.i1 - i - n);
                            opaque = false;
                        }
                        T* to = d + base + i;
                        const uint32_t* from = src.words + size_t(sy) * src.pitch + size_t(sx);
                        const int low = a.ReachBefore(i), high = a.ReachAfter(i);
                        k = opaque ? op.OpaqueRow(to, from, int(n), low, high)
                                   : op.BlendRow(to, from, int(n), low, high);
                    }
                }
                if (opaque) {
                    for (; k < n; ++k)
                        d[base + dir * (i + k)] = T(op.Opaque(src.At(sx + k, sy)));
                } else {
                    for (; k < n; ++k) {
                        const uint32_t s = src.At(sx + k, sy);
                        T& p = d[base + dir * (i + k)];
                        p = T(op.Blend(s, s >> 24, p));
                    }
                }
            }
            i += n;
        }
    }
}

template <typename T, typename Words, typename Op>
void WalkAdditive(const Rows<T>& rows, const BlitArea& a, int x, int y, const Rect& srcRect, int width, bool mirror,
                  const uint8_t* runs, size_t runPitch, const Words& src, const Op& op) {
    constexpr bool kRows = std::is_same_v<Words, DirectWords> && Op::kRowBytes == sizeof(T);
    const bool useRows = kRows && !mirror && gNativeLayoutSpecialisations;
    // The table classes the very words drawn, so the 256-bit rows may draw each row whole, leaving the pixels of the
    // words of colour 0 alone, without reading the runs.
    if constexpr (kRows) {
        if (useRows && op.wideLanes) {
            const int n = int(a.i1 - a.i0);
            for (int64_t j = a.j0; j < a.j1; ++j) {
                T* d = rows.Row(y + j) + (x + a.i0);
                const uint32_t* s = src.words + size_t(srcRect.y + j) * src.pitch + size_t(srcRect.x + a.i0);
                for (int k = op.SpanRow(d, s, n, a.ReachBefore(a.i0), a.ReachAfter(a.i0)); k < n; ++k)
                    if ((s[k] & 0xFFFFFF) != 0)
                        d[k] = T(op.Add(s[k], d[k]));
            }
            return;
        }
    }
    for (int64_t j = a.j0; j < a.j1; ++j) {
        const int64_t sy = srcRect.y + j;
        const uint8_t* runRow = runs + size_t(sy) * runPitch;
        T* d = rows.Row(y + j);
        const int64_t base = mirror ? int64_t(x) + width - 1 : x;
        const int64_t dir = mirror ? -1 : 1;
        int64_t i = a.i0;
        while (i < a.i1) {
            const int64_t sx = srcRect.x + i;
            const int64_t n = std::min<int64_t>(std::max<int>(runRow[sx], 1), a.i1 - i);
            if ((src.At(sx, sy) & 0xFFFFFF) != 0) {
                int64_t k = 0;
                if constexpr (kRows) {
                    if (useRows)
                        k = op.AddRow(d + base + i, src.words + size_t(sy) * src.pitch + size_t(sx), int(n),
                                      a.ReachBefore(i), a.ReachAfter(i));
                }
                for (; k < n; ++k) {
                    T& p = d[base + dir * (i + k)];
                    p = T(op.Add(src.At(sx + k, sy), p));
                }
            }
            i += n;
        }
    }
}

// The four texels of a bilinear sample: (x, y), its right, lower and lower-right neighbours.
struct BitsQuad {
    const uint32_t* bits;
    size_t pitch;
    void operator()(int x, int y, uint32_t out[4]) const {
        const uint32_t* p = bits + size_t(y) * pitch + size_t(x);
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[pitch];
        out[3] = p[pitch + 1];
    }
};
struct PaletteQuad {
    const uint8_t* indices;
    const uint32_t* palette;
    size_t pitch;
    void operator()(int x, int y, uint32_t out[4]) const {
        const uint8_t* p = indices + size_t(y) * pitch + size_t(x);
        out[0] = palette[p[0]];
        out[1] = palette[p[1]];
        out[2] = palette[p[pitch]];
        out[3] = palette[p[pitch + 1]];
    }
};

// One pixel of the native rotation: the bilinear sample at 16.16 (u, v) of the source area at (originX,
// originY), weighted by texel alpha (and the tint's alpha), blended or added into the display pixel d.
template <bool kWhite, bool kAdditive, typename T, typename Fetch, typename Layout>
inline void RotatedPixel(T& d, const Fetch& fetch, const Layout& layout, const NativePixelFormat& fmt,
                         const TintParts& tint, int originX, int originY, int64_t u, int64_t v) {
    const uint32_t fx = (uint32_t(u) & 0xFFFE) | 1;
    const uint32_t fy = (uint32_t(v) & 0xFFFE) | 1;
    uint32_t texel[4];
    fetch(originX + int(u >> 16), originY + int(v >> 16), texel);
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

template <typename F> void WithDepth(const NativePixelFormat& fmt, uint8_t* pixels, int pitch, F f) {
    if (fmt.bitsPerPixel == 16)
        f(Rows<uint16_t>{pixels, pitch});
    else
        f(Rows<uint32_t>{pixels, pitch});
}

// One source row's words in the destination's column order, for columns worked out once per draw: read in place
// when the columns step by one, every other word kept when they step by two, and with 256-bit lanes, windows of
// the row permuted into place when they step any other way; what none of these covers is read word by word.
class RowGather {
public:
    RowGather(const std::vector<int32_t>& columns, int64_t rowWords) : mColumns(columns), mRowWords(rowWords) {
        const int count = int(columns.size());
        for (int stride = 1; stride <= 2 && mStride == 0; ++stride) {
            int i = 1;
            while (i < count && columns[size_t(i)] == columns[0] + i * stride)
                ++i;
            if (i == count)
                mStride = stride;
        }
#if defined(__SSE2__)
        if (mStride == 0 && BlitRoutes::UseWideLanes() && rowWords >= 8) {
            const int steps = count / 8;
            mFirst.resize(size_t(steps));
            mSpan.resize(size_t(steps));
            mLanes.resize(size_t(steps) * 8);
            for (int g = 0; g < steps; ++g) {
                const auto step = columns.begin() + 8 * g;
                const auto [low, high] = std::minmax_element(step, step + 8);
                // The window starts early enough to end within the row.
                int64_t first = std::min<int64_t>(*low, rowWords - 8);
                uint8_t span = 1;
                if (*high - first >= 8) {
                    first = std::min<int64_t>(*low, rowWords - 16);
                    span = rowWords >= 16 && *high - first < 16 ? 2 : 0;
                }
                mFirst[size_t(g)] = int32_t(first);
                mSpan[size_t(g)] = span;
                for (int i = 0; i < 8; ++i)
                    mLanes[size_t(8 * g + i)] = span ? int32_t(step[i] - first) : 0;
            }
        }
#endif
    }

    // The words of the row that starts at row, in destination order: in place, or gathered into out.
    const uint32_t* operator()(const uint32_t* row, uint32_t* out) const {
        const int count = int(mColumns.size());
        if (mStride == 1)
            return row + mColumns[0];
        int k = 0;
#if defined(__SSE2__)
        if (mStride == 2) {
            k = Vec::EvenWords(out, row + mColumns[0], count, mRowWords - mColumns[0]);
        } else if (!mSpan.empty()) {
            avx2::GatherRow(out, row, mColumns.data(), mFirst.data(), mSpan.data(), mLanes.data(), int(mSpan.size()));
            k = int(mSpan.size()) * 8;
        }
#endif
        for (; k < count; ++k)
            out[k] = row[mColumns[size_t(k)]];
        return out;
    }

private:
    const std::vector<int32_t>& mColumns;
    int64_t mRowWords;
    int mStride = 0;
    std::vector<int32_t> mFirst;
    std::vector<uint8_t> mSpan;
    std::vector<int32_t> mLanes;
};

// The nearest stretch by rows: each destination column's source column worked out once, each source row's words
// gathered once into destination order (the rows an enlargement repeats reuse them), and the gathered words drawn
// by the vector rows, each row's tail by pixel. The destination columns drawn must be one unbroken span, which
// they are whenever the source columns step one way; otherwise this returns false and the caller draws pixel by
// pixel.
template <typename T, typename L, typename RowOf, typename Pixel>
bool StretchInRows(const Rows<T>& rows, L, const Rect& dest, int surfaceWidth, const NativeWords& nw, int64_t srcW,
                   int64_t u0, int64_t stepX, bool mirror, const RowOf& sourceRow, const Pixel& pixel,
                   const TintParts& tint, bool additive) {
    // Destination column dest.x + first + i reads source column columns[i].
    std::vector<int32_t> columns;
    int64_t first = 0;
    for (int64_t k = 0; k < dest.width; ++k) {
        const int64_t dx = dest.x + k;
        const int64_t sx = (u0 + (mirror ? dest.width - 1 - k : k) * stepX) >> 16;
        const bool inside = dx >= 0 && dx < surfaceWidth && sx >= 0 && sx < srcW;
        if (inside && !columns.empty() && first + int64_t(columns.size()) != k)
            return false;
        if (!inside)
            continue;
        if (columns.empty())
            first = k;
        columns.push_back(int32_t(sx));
    }
    const int count = int(columns.size());
    std::vector<uint32_t> gathered(columns.size());
    const RowGather gather(columns, srcW);
    const auto drawRows = [&](auto kind) {
        constexpr StretchKind kKind = decltype(kind)::value;
        int64_t gatheredRow = -1;
        const uint32_t* line = gathered.data();
        for (int64_t r = 0; r < dest.height && count > 0; ++r) {
            const int64_t sy = sourceRow(r);
            if (sy < 0)
                continue;
            if (sy != gatheredRow) {
                const size_t base = size_t(sy) * nw.pitch;
                if (nw.indices) {
                    const uint8_t* indices = nw.indices + base;
                    for (int i = 0; i < count; ++i)
                        gathered[size_t(i)] = nw.words[indices[columns[size_t(i)]]];
                } else {
                    line = gather(nw.words + base, gathered.data());
                }
                gatheredRow = sy;
            }
            T* d = rows.Row(dest.y + r) + dest.x + first;
            for (int i = Vec::StretchRow<kKind, L>(d, line, count, tint.t, tint.a); i < count; ++i)
                pixel(line[i], d[i]);
        }
    };
    using Kind = StretchKind;
    if (additive)
        tint.white ? drawRows(std::integral_constant<Kind, Kind::Add>())
                   : drawRows(std::integral_constant<Kind, Kind::AddTinted>());
    else
        tint.white ? drawRows(std::integral_constant<Kind, Kind::Blend>())
                   : drawRows(std::integral_constant<Kind, Kind::Tint>());
    return true;
}

// Keeps a rotated source area inside the source's buffer; the part cut from the left or top moves the position
// by as much and the rotation centre back by as much.
bool ClipSourceArea(const MemoryImage* src, Rect& srcRect, float& x, float& y, float& centerX, float& centerY) {
    const Rect kept = Rect::Intersection(srcRect, Rect(0, 0, src->GetBufferWidth(), src->GetBufferHeight()));
    if (kept.width <= 0 || kept.height <= 0)
        return false;
    const float dx = float(kept.x - srcRect.x), dy = float(kept.y - srcRect.y);
    x += dx;
    y += dy;
    centerX -= dx;
    centerY -= dy;
    srcRect = kept;
    return true;
}

// Narrows one row's span [first, last] so that every bilinear sample at p + i * step and its next neighbour lie
// inside an area of extent texels (16.16); a falling position keeps lowMargin above 0.
bool NarrowSpan(int64_t p, int64_t step, int64_t extent, int64_t lowMargin, int64_t& first, int64_t& last) {
    const int64_t one = 0x10000;
    if (step < 0) {
        if (p < 0)
            return false;
        last = std::min(last, (lowMargin - p) / step);
        first = std::max(first, (extent * one - 0x27FFF - p) / step);
    } else if (step > 0) {
        if ((p >> 16) >= extent - 1)
            return false;
        first = std::max(first, (one - p) / step);
        last = std::min(last, (extent * one - 0x17FFF - p) / step);
    } else if (!(p >= 0 && p < (extent - 1) * one)) {
        return false;
    }
    return first <= last;
}

// The quad of a source area drawn from (left, top) to (right, bottom), with texture coordinates over the
// source's logical size.
void AreaQuad(ImageVertex quad[4], float left, float top, float right, float bottom, const MemoryImage* src,
              double srcX, double srcY, double srcW, double srcH) {
    const float u0 = float(srcX / src->mWidth), u1 = float((srcX + srcW) / src->mWidth);
    const float v0 = float(srcY / src->mHeight), v1 = float((srcY + srcH) / src->mHeight);
    quad[0] = {left, top, u0, v0, kWhiteVertex};
    quad[1] = {right, top, u1, v0, kWhiteVertex};
    quad[2] = {left, bottom, u0, v1, kWhiteVertex};
    quad[3] = {right, bottom, u1, v1, kWhiteVertex};
}

} // namespace

void NativeImage::SoftwareBltToSurface(Image* source, float x, float y, const Color& color, int drawMode,
                                       const Rect& srcRect) {
    MemoryImage* src = dynamic_cast<MemoryImage*>(source);
    if (!src || src->mWidth <= 0 || src->mHeight <= 0)
        return;
    if (!UploadToSurface() || !Lock())
        return;
    ImageVertex quad[4];
    AreaQuad(quad, x, y, x + float(srcRect.width), y + float(srcRect.height), src, srcRect.x, srcRect.y, srcRect.width,
             srcRect.height);
    RasterizeImageTriangles(quad, 4, src, color, drawMode, SurfaceRect(), mPixels, mPitch, RasterFormatCode(), true,
                            false);
    Unlock();
    NativeDrawn();
}

void NativeImage::SoftwareStretchToSurface(Image* source, const Color& color, int drawMode, const RectD& srcRect,
                                           const Rect& destRect) {
    MemoryImage* src = dynamic_cast<MemoryImage*>(source);
    if (!src || src->mWidth <= 0 || src->mHeight <= 0)
        return;
    if (!UploadToSurface() || !Lock())
        return;
    ImageVertex quad[4];
    AreaQuad(quad, float(destRect.x), float(destRect.y), float(destRect.x + destRect.width),
             float(destRect.y + destRect.height), src, srcRect.x, srcRect.y, srcRect.width, srcRect.height);
    RasterizeImageTriangles(quad, 4, src, color, drawMode, SurfaceRect(), mPixels, mPitch, RasterFormatCode(), true,
                            false);
    Unlock();
    NativeDrawn();
}

void NativeImage::RunWalk(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color, bool additive,
                          bool mirror) {
    const uint32_t* words = src->GetNativeAlphaData(mDisplay);
    src->CommitBits();
    const uint8_t* runs = additive ? src->GetRunLengthAdditive(mDisplay) : src->GetRunLengthAlpha();
    // Native alpha data made from a palette holds one word per entry; without indices it cannot be walked.
    if (!words || !runs || (src->mPalette && !src->mIndices))
        return;
    const BlitArea area =
        ClipBlit(x, y, srcRect, src->GetBufferWidth(), src->GetBufferHeight(), mWidth, mHeight, mirror);
    if (area.Empty())
        return;
    if (!UploadToSurface() || !Lock())
        return;
    const NativePixelFormat fmt = NativePixelFormat::Of(mDisplay);
    const TintParts tint(color);
    const NativeWords nw{words, src->mPalette ? src->mIndices : nullptr, size_t(src->GetBufferWidth())};
    const size_t runPitch = size_t(src->GetBufferWidth());
    const int width = srcRect.width;
    // The display layouts the code supports get their shifts as constants, and the source's words are read
    // directly or through its indices without a test per pixel.
    const auto walk = [&](auto rows, auto layout, const auto& source) {
        if (additive) {
            if (tint.white)
                WalkAdditive(rows, area, x, y, srcRect, width, mirror, runs, runPitch, source,
                             AddUntinted<decltype(layout)>{layout, fmt});
            else
                WalkAdditive(rows, area, x, y, srcRect, width, mirror, runs, runPitch, source,
                             AddTinted<decltype(layout)>{layout, fmt, tint});
            return;
        }
        const bool wide = fmt.bitsPerPixel == 32;
        // Without an alpha threshold (which only 16-bit displays apply) the native words keep the straight pixels'
        // alphas, so each word's alpha gives the class of the run it lies in, whichever of them the table was made
        // from.
        const bool byAlpha = wide || src->mAlphaThreshold <= 0;
        if (tint.white) {
            // The untinted blend of a word of alpha 255 is the word itself, as an opaque run draws it. The run table
            // classes these words or the straight pixels they come from, whose alpha 255 they keep (a 16-bit
            // display's alpha threshold above 255 makes every word transparent, and every run is skipped).
            const bool blendAlike = true;
            if (wide)
                WalkNormal(rows, area, x, y, srcRect, width, mirror, runs, runPitch, source, Untinted32{}, true,
                           blendAlike, byAlpha);
            else
                WalkNormal(rows, area, x, y, srcRect, width, mirror, runs, runPitch, source,
                           Untinted16<decltype(layout)>{layout}, true, blendAlike, byAlpha);
            return;
        }
        // Under a translucent tint even opaque runs are blended.
        const bool opaqueRuns = tint.a == 255;
        const bool grey = tint.t[0] == tint.t[1] && tint.t[1] == tint.t[2];
        const bool packed16 = !wide && (fmt.mask[1] == 0x7E0 || fmt.mask[1] == 0x3E0);
        if (grey && wide) {
            WalkNormal(rows, area, x, y, srcRect, width, mirror, runs, runPitch, source, Grey32{tint.t[0], tint.a},
                       opaqueRuns, !opaqueRuns, byAlpha);
        } else if (grey && packed16 && tint.a == 255) {
            const uint32_t pattern = fmt.mask[1] == 0x7E0 ? 0x7E0F81F : 0x3E07C1F;
            WalkNormal(rows, area, x, y, srcRect, width, mirror, runs, runPitch, source,
                       Grey16{tint.t[0] >> 3, fmt.mask[1], fmt.mask[0] | fmt.mask[2], pattern}, true, false, false);
        } else {
            WalkNormal(rows, area, x, y, srcRect, width, mirror, runs, runPitch, source,
                       GeneralTint<decltype(layout)>{layout, tint}, opaqueRuns, !opaqueRuns, byAlpha);
        }
    };
    WithDepth(fmt, mPixels, mPitch, [&](auto rows) {
        const auto withWords = [&](auto layout) {
            if (nw.indices)
                walk(rows, layout, IndexedWords{nw.words, nw.indices, nw.pitch});
            else
                walk(rows, layout, DirectWords{nw.words, nw.pitch});
        };
        WithLayout(fmt, rows, withWords);
    });
    Unlock();
}

void NativeImage::NativeBlt(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    src->CommitBits();
    if (HasStoredSize(src)) {
        SoftwareBltToSurface(src, float(x), float(y), color, DRAWMODE_NORMAL, srcRect);
        return;
    }
    const bool white = color == Color::White;
    NativeImage* nativeSource = dynamic_cast<NativeImage*>(src);
    const bool sourceSurface = nativeSource && nativeSource->HasSurface();

    if (src->mPreferNativeSurface && !sourceSurface && white) {
        // Direct blend from the straight colours, without the premultiplied table.
        const SourcePixels sp = SourcePixelsOf(src);
        const BlitArea area = ClipBlit(x, y, srcRect, sp.width, sp.height, mWidth, mHeight, false);
        if (area.Empty() || (!sp.bits && !sp.palette) || !UploadToSurface() || !Lock())
            return;
        const NativePixelFormat fmt = NativePixelFormat::Of(mDisplay);
        const bool wide = fmt.bitsPerPixel == 32;
        WithDepth(fmt, mPixels, mPitch, [&](auto rows) {
            using T = std::remove_reference_t<decltype(*rows.Row(0))>;
            for (int64_t j = area.j0; j < area.j1; ++j) {
                T* d = rows.Row(y + j);
                for (int64_t i = area.i0; i < area.i1; ++i) {
                    const uint32_t s = sp.At(int(srcRect.x + i), int(srcRect.y + j));
                    const uint32_t alpha = Alpha(s);
                    const uint32_t c[3] = {Red(s), Green(s), Blue(s)};
                    const uint32_t old = d[x + i];
                    uint32_t out = 0;
                    for (int k = 0; k < 3; ++k) {
                        const uint32_t m = fmt.mask[k];
                        if (wide)
                            out += ((((c[k] * alpha) >> 8) * m + (old & m) * (256 - alpha) + m / 2) >> 8) & m;
                        else
                            out += ((((c[k] * alpha * m) >> 8) + m / 2 + (old & m) * (256 - alpha)) >> 8) & m;
                    }
                    d[x + i] = T(out);
                }
            }
        });
        Unlock();
        return;
    }

    if (!src->mHasAlpha && white) {
        if (sourceSurface && (mSurfaceOption || !nativeSource->mSurfaceOption)) {
            // The platform's blit between surfaces; the destination must not be locked meanwhile.
            const bool locked = mLockCount > 0;
            if (locked)
                UnlockSurface();
            SurfaceBlit(src, srcRect, Rect(x, y, srcRect.width, srcRect.height));
            if (locked)
                LockSurface();
            return;
        }
        const uint32_t* words = src->GetNativeAlphaData(mDisplay);
        if (!words || (src->mPalette && !src->mIndices))
            return;
        const BlitArea area =
            ClipBlit(x, y, srcRect, src->GetBufferWidth(), src->GetBufferHeight(), mWidth, mHeight, false);
        if (area.Empty() || !UploadToSurface() || !Lock())
            return;
        const NativeWords nw{words, src->mPalette ? src->mIndices : nullptr, size_t(src->GetBufferWidth())};
        const bool skipTransparent = src->mHasTransparency;
        const NativePixelFormat fmt = NativePixelFormat::Of(mDisplay);
        WithDepth(fmt, mPixels, mPitch, [&](auto rows) {
            using T = std::remove_reference_t<decltype(*rows.Row(0))>;
            for (int64_t j = area.j0; j < area.j1; ++j) {
                T* d = rows.Row(y + j);
                if (!nw.indices && !skipTransparent) {
                    // Every word is written as it is: a straight copy of the row.
                    const uint32_t* s = nw.words + size_t(srcRect.y + j) * nw.pitch + size_t(srcRect.x);
                    if constexpr (sizeof(T) == 4) {
                        std::memcpy(d + x + area.i0, s + area.i0, size_t(area.i1 - area.i0) * 4);
                    } else {
                        int64_t i = area.i0;
                        if (gNativeLayoutSpecialisations)
                            i += Vec::NarrowRow(d + x + i, s + i, int(area.i1 - i));
                        for (; i < area.i1; ++i)
                            d[x + i] = T(s[i]);
                    }
                    continue;
                }
                for (int64_t i = area.i0; i < area.i1; ++i) {
                    const uint32_t s = nw.At(srcRect.x + i, srcRect.y + j);
                    if (skipTransparent && s <= 0xFFFFFF)
                        continue;
                    d[x + i] = T(s);
                }
            }
        });
        Unlock();
        return;
    }

    RunWalk(src, x, y, srcRect, color, false, false);
}

void NativeImage::NativeBltAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    src->CommitBits();
    if (HasStoredSize(src)) {
        SoftwareBltToSurface(src, float(x), float(y), color, DRAWMODE_ADDITIVE, srcRect);
        return;
    }
    RunWalk(src, x, y, srcRect, color, true, false);
}

void NativeImage::NativeBltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    src->CommitBits();
    RunWalk(src, x, y, srcRect, color, false, true);
}

void NativeImage::NativeBltMirrorAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    src->CommitBits();
    RunWalk(src, x, y, srcRect, color, true, true);
}

void NativeImage::DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    StampSource(source);
    if (DrawsInSoftware()) {
        MemoryImage::DrawImage(source, x, y, srcRect, color, drawMode);
        return;
    }
    if (drawMode == DRAWMODE_ADDITIVE)
        NativeBltAdditive(source, x, y, srcRect, color);
    else
        NativeBlt(source, x, y, srcRect, color);
    NativeDrawn();
}

void NativeImage::DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    // The software side of a mirrored blit is the base operation, which draws nothing.
    if (DrawsInSoftware())
        return;
    if (drawMode == DRAWMODE_ADDITIVE)
        NativeBltMirrorAdditive(source, x, y, srcRect, color);
    else
        NativeBltMirror(source, x, y, srcRect, color);
    NativeDrawn();
}

void NativeImage::DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                             int drawMode) {
    StampSource(source);
    DrawImageRotated(source, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void NativeImage::DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                   const Color& color, int drawMode, double angle, float centerX, float centerY) {
    if (DrawsInSoftware()) {
        MemoryImage::DrawImageRotated(source, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    }
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    if (HasStoredSize(src)) {
        const float w = float(srcRect.width), h = float(srcRect.height);
        TransformMatrix m;
        m.Translate(w / 2 - centerX, h / 2 - centerY);
        m.Rotate(float(angle));
        m.Translate(x + centerX, y + centerY);
        DrawImageMatrix(source, 0, 0, m, clip, color, drawMode, srcRect, true);
        return;
    }
    src->CommitBits();
    RotateNative(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
}

void NativeImage::RotateNative(MemoryImage* src, float x, float y, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode, double angle, float centerX, float centerY) {
    Rect area = srcRect;
    if (!ClipSourceArea(src, area, x, y, centerX, centerY))
        return;
    RectD bounds;
    if (!GetRotatedBounds(x, y, area, Rect::Intersection(clip, SurfaceRect()), angle, centerX, centerY, bounds))
        return;
    if (!UploadToSurface() || !Lock())
        return;
    const SourcePixels sp = SourcePixelsOf(src);
    if (!sp.bits && !sp.palette) {
        Unlock();
        return;
    }
    const NativePixelFormat fmt = NativePixelFormat::Of(mDisplay);
    const TintParts tint(color);
    const bool additive = drawMode == DRAWMODE_ADDITIVE;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const int64_t stepU = TruncSat<int64_t>(cs * 65536), stepV = TruncSat<int64_t>(sn * 65536);
    const int64_t left = TruncSat<int64_t>(bounds.x), top = TruncSat<int64_t>(bounds.y);
    const int64_t lastColumn = TruncSat<int64_t>(bounds.width - 1);

    const auto draw = [&](auto rows, auto layout, auto fetch, auto white, auto add) {
        for (int64_t k = 0; double(k) < bounds.height; ++k) {
            if (top + k < 0 || top + k >= mHeight)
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
            last = std::min<int64_t>(last, int64_t(mWidth) - 1 - left);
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
    WithDepth(fmt, mPixels, mPitch, [&](auto rows) {
        const auto withLayout = [&](auto fetch) {
            const auto withFlags = [&](auto layout) {
                using Yes = std::true_type;
                using No = std::false_type;
                if (tint.white)
                    additive ? draw(rows, layout, fetch, Yes(), Yes()) : draw(rows, layout, fetch, Yes(), No());
                else
                    additive ? draw(rows, layout, fetch, No(), Yes()) : draw(rows, layout, fetch, No(), No());
            };
            WithLayout(fmt, rows, withFlags);
        };
        if (sp.bits)
            withLayout(BitsQuad{sp.bits, size_t(sp.pitch)});
        else
            withLayout(PaletteQuad{sp.indices, sp.palette, size_t(sp.pitch)});
    });
    Unlock();
    NativeDrawn();
}

void NativeImage::NearestStretchNative(MemoryImage* src, const Rect& dest, const RectD& srcArea, const Color& color,
                                       int drawMode, bool mirror) {
    const uint32_t* words = src->GetNativeAlphaData(mDisplay);
    if (!words || (src->mPalette && !src->mIndices) || dest.width <= 0 || dest.height <= 0)
        return;
    if (!UploadToSurface() || !Lock())
        return;
    const NativePixelFormat fmt = NativePixelFormat::Of(mDisplay);
    const TintParts tint(color);
    const NativeWords nw{words, src->mPalette ? src->mIndices : nullptr, size_t(src->GetBufferWidth())};
    const int64_t srcW = src->GetBufferWidth(), srcH = src->GetBufferHeight();
    const int64_t stepX = TruncSat<int64_t>(srcArea.width * 65536 / dest.width);
    const int64_t stepY = TruncSat<int64_t>(srcArea.height * 65536 / dest.height);
    const int64_t u0 = TruncSat<int64_t>(srcArea.x * 65536), v0 = TruncSat<int64_t>(srcArea.y * 65536);
    const bool additive = drawMode == DRAWMODE_ADDITIVE;
    // The source row of destination row r, or -1 when the row draws nothing.
    const auto sourceRow = [&](int64_t r) -> int64_t {
        const int64_t dy = dest.y + r;
        const int64_t sy = (v0 + r * stepY) >> 16;
        return dy < 0 || dy >= mHeight || sy < 0 || sy >= srcH ? -1 : sy;
    };
    const auto draw = [&](auto rows, auto layout) {
        using T = std::remove_reference_t<decltype(*rows.Row(0))>;
        using L = decltype(layout);
        const AddUntinted<L> addPlain{layout, fmt};
        const AddTinted<L> addTinted{layout, fmt, tint};
        const auto pixel = [&](uint32_t s, T& d) {
            const uint32_t old = d;
            const uint32_t alpha = s >> 24;
            if (additive) {
                if (s != 0)
                    d = T(tint.white ? addPlain.Add(s, old) : addTinted.Add(s, old));
            } else if (!tint.white) {
                if (alpha * tint.a <= 254)
                    return;
                const uint32_t f = 256 - alpha * tint.a / 255;
                uint32_t out = 0;
                for (int i = 0; i < 3; ++i) {
                    const uint32_t m = layout.Mask(i);
                    out += (((s & m) * tint.t[i] + (old & m) * f) >> 8) & m;
                }
                d = T(out);
            } else if (alpha != 0) {
                uint32_t out = s;
                for (int i = 0; i < 3; ++i) {
                    const uint32_t m = layout.Mask(i);
                    out += (((old & m) * (256 - alpha)) >> 8) & m;
                }
                d = T(out);
            }
        };
        if constexpr (!std::is_same_v<L, RuntimeLayout>) {
            if (StretchInRows(rows, layout, dest, mWidth, nw, srcW, u0, stepX, mirror, sourceRow, pixel, tint,
                              additive))
                return;
        }
        for (int64_t r = 0; r < dest.height; ++r) {
            const int64_t sy = sourceRow(r);
            if (sy < 0)
                continue;
            T* row = rows.Row(dest.y + r);
            for (int64_t c = 0; c < dest.width; ++c) {
                const int64_t dx = mirror ? int64_t(dest.x) + dest.width - 1 - c : dest.x + c;
                const int64_t sx = (u0 + c * stepX) >> 16;
                if (dx < 0 || dx >= mWidth || sx < 0 || sx >= srcW)
                    continue;
                pixel(nw.At(sx, sy), row[dx]);
            }
        }
    };
    // The display layouts the code supports get their masks as constants and their rows drawn by vector rows.
    WithDepth(fmt, mPixels, mPitch,
              [&](auto rows) { WithLayout(fmt, rows, [&](auto layout) { draw(rows, layout); }); });
    Unlock();
}

void NativeImage::DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                     const Color& color, int drawMode, bool fastStretch) {
    if (DrawsInSoftware()) {
        MemoryImage::DrawImageStretched(source, destRect, srcRect, clip, color, drawMode, fastStretch);
        return;
    }
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    RectD mapped;
    Rect target;
    if (!MapStretchedClip(srcRect, destRect, Rect::Intersection(clip, SurfaceRect()), mapped, target))
        return;
    src->CommitBits();
    if (HasStoredSize(src)) {
        SoftwareStretchToSurface(src, color, drawMode, mapped, target);
        return;
    }
    if (fastStretch) {
        NativeImage* nativeSource = dynamic_cast<NativeImage*>(src);
        if (nativeSource && nativeSource->HasSurface() && !src->mHasAlpha && color == Color::White &&
            drawMode == DRAWMODE_NORMAL && (mSurfaceOption || !nativeSource->mSurfaceOption)) {
            const bool locked = mLockCount > 0;
            if (locked)
                UnlockSurface();
            SurfaceBlit(src,
                        Rect(TruncSat<int>(mapped.x), TruncSat<int>(mapped.y), TruncSat<int>(mapped.width),
                             TruncSat<int>(mapped.height)),
                        target);
            if (locked)
                LockSurface();
        } else {
            NearestStretchNative(src, target, mapped, color, drawMode, false);
        }
    } else {
        // The source is stretched untinted into a temporary of the target's size, which is then blitted with the
        // tint, so that the tint applies once.
        MemoryImage stretched(mApp);
        stretched.Create(target.width, target.height);
        MemoryImage::StretchInto(&stretched, source, Rect(0, 0, target.width, target.height), mapped, Color::White,
                                 DRAWMODE_NORMAL);
        DrawImage(&stretched, target.x, target.y, Rect(0, 0, target.width, target.height), color, drawMode);
    }
    NativeDrawn();
}

void NativeImage::DrawImageStretchedMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                           const Color& color, int drawMode, bool) {
    // Like the mirrored blit, there is no software side: an image that must draw in software draws nothing.
    if (DrawsInSoftware())
        return;
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    RectD mapped;
    Rect target;
    if (!MapStretchedMirrorClip(srcRect, destRect, Rect::Intersection(clip, SurfaceRect()), mapped, target))
        return;
    src->CommitBits();
    NearestStretchNative(src, target, mapped, color, drawMode, true);
    NativeDrawn();
}

void NativeImage::DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                  const Color& color, int drawMode, const Rect& srcRect, bool smooth) {
    if (DrawsInSoftware()) {
        MemoryImage::DrawImageMatrix(source, x, y, matrix, clip, color, drawMode, srcRect, smooth);
        return;
    }
    if (!UploadToSurface() || !Lock())
        return;
    DrawImageMatrixToBits(source, x, y, matrix, Rect::Intersection(clip, SurfaceRect()), color, drawMode, srcRect,
                          smooth, mPixels, mPitch, RasterFormatCode());
    Unlock();
    NativeDrawn();
}

void NativeImage::DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount, const Rect& clip,
                                   const Color& color, int drawMode, float translateX, float translateY, bool smooth) {
    if (DrawsInSoftware()) {
        MemoryImage::DrawTrianglesTex(texture, vertices, triangleCount, clip, color, drawMode, translateX, translateY,
                                      smooth);
        return;
    }
    if (!UploadToSurface() || !Lock())
        return;
    DrawTrianglesToBits(texture, vertices, triangleCount, Rect::Intersection(clip, SurfaceRect()), color, drawMode,
                        translateX, translateY, smooth, mPixels, mPitch, RasterFormatCode());
    Unlock();
    NativeDrawn();
}

} // namespace Lumo
