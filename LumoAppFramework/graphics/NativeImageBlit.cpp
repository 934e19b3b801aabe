// The image-drawing operations of native images: blits straight into the locked surface in the display's format
// (run walk over the source's run-length table, direct blend, opaque copy, the platform's own blit, mirrored
// walks), bilinear rotation, nearest and smooth stretches, and the hand-over of resampling work to the triangle
// rasteriser with the surface as its destination.
#include "base/Avx2Region.h"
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
// The lane steps and rows of the run walk and the nearest stretch (NativeBlitLanes.inc), in AVX2 and in SSE2 (the
// x86-64 baseline): sixteen 16-bit or eight 32-bit pixels at a time in the 256-bit lanes, eight or four in the
// 128-bit ones.
//
// The 256-bit lanes, which also pay for their wider stores where the destination rows miss the first cache level.
// Everything from here to LUMO_AVX2_END is built for AVX2 and only called after the processor has been found
// to have it. (The helpers are functions rather than lambdas, which would not take the region's target.)
LUMO_AVX2_BEGIN
namespace avx2 {

#define LUMO_LANE(name) _mm256_##name
#define LUMO_LANE_SI(name) _mm256_##name##_si256
using V = __m256i;
constexpr int kWords = 8;
constexpr int kAllBytes = -1;

// A pack of two registers interleaves their 64-bit quarters (it works within 128-bit halves); this puts them back
// in order.
inline V InOrder(V v) {
    return _mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0));
}
inline V Select(V mask, V v, V old) {
    return _mm256_blendv_epi8(old, v, mask);
}
inline V LaneIndex16() {
    return _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
inline V LaneIndex32() {
    return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
}
// Words 0 and 2 of each 128-bit half of a, then of b: a0 a2 b0 b2 a4 a6 b4 b6, which InOrder puts in order.
inline V EvenOf(V a, V b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}

#include "graphics/NativeBlitLanes.inc"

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

// Draws n pixels of a row whose source words that do not draw leave the destination alone and whose others all take
// the step; a step of none that draw is not written. The last pixels, fewer than a step, as in RunRow.
template <bool kAdd, typename T, typename Step>
int SpanRow(T* d, const uint32_t* s, int n, int low, int high, const Step& step) {
    constexpr int kStep = int(32 / sizeof(T));
    int k = 0;
    for (; k + kStep <= n; k += kStep) {
        const V seen = Visible<T, kAdd>(s + k);
        const int bits = MoveMask8(seen);
        if (bits == 0)
            continue;
        const V dv = Load(d + k);
        const V out = step(s + k, dv);
        Store(d + k, bits == kAllBytes ? out : Select(seen, out, dv));
    }
    if (k == n)
        return n;
    const int at = k + kStep <= high ? k : n - kStep;
    if (at < low)
        return k;
    const V lanes = And(Visible<T, kAdd>(s + at), LanesBetween<T>(k - at, n - at));
    if (MoveMask8(lanes) != 0) {
        const V dv = Load(d + at);
        Store(d + at, Select(lanes, step(s + at, dv), dv));
    }
    return n;
}

// The span rows of each case, which only the 256-bit lanes have.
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

// One source row's words in destination order, eight a step, each step's eight columns taken from a window of the
// row: one load and a permute where they lie within eight words, two of each where they lie within sixteen, in
// place of eight dependent loads. Step g's window starts at column first[g]; span[g] is how many 8-word loads it
// takes (0: the step is gathered word by word), and lanes[8g..8g+7] are its columns' places in the window.
void GatherRow(uint32_t* out, const uint32_t* row, const int32_t* columns, const int32_t* first, const uint8_t* span,
               const int32_t* lanes, int steps) {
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

#undef LUMO_LANE
#undef LUMO_LANE_SI
} // namespace avx2
LUMO_AVX2_END

// The 128-bit lanes.
namespace sse2 {

#define LUMO_LANE(name) _mm_##name
#define LUMO_LANE_SI(name) _mm_##name##_si128
using V = __m128i;
constexpr int kWords = 4;
constexpr int kAllBytes = 0xFFFF;

// A pack of two registers here keeps its operands' order.
inline V InOrder(V v) {
    return v;
}
// The lanes of v where mask is set, of old elsewhere.
inline V Select(V mask, V v, V old) {
    return _mm_or_si128(_mm_and_si128(mask, v), _mm_andnot_si128(mask, old));
}
inline V LaneIndex16() {
    return _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
}
inline V LaneIndex32() {
    return _mm_setr_epi32(0, 1, 2, 3);
}
// Words 0 and 2 of a, then of b.
inline V EvenOf(V a, V b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}

#include "graphics/NativeBlitLanes.inc"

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

#undef LUMO_LANE
#undef LUMO_LANE_SI
} // namespace sse2

#endif

// The rows the blits call. Each takes the 256-bit lanes where the processor has them (asked once per blit for the
// run walk's rows) and the 128-bit ones for what those leave, and returns how many pixels it drew from the start
// (whole groups, and the run walk's rows a last partial group where they may); the caller draws the rest pixel by
// pixel.
namespace Vec {

// d = the low 16 bits of s.
inline int NarrowRow(uint16_t* d, const uint32_t* s, int n) {
    int k = 0;
#if defined(__SSE2__)
    if (BlitRoutes::UseWideLanes())
        k = avx2::NarrowRow(d, s, n);
    k += sse2::NarrowRow(d + k, s + k, n - k);
#endif
    (void)d;
    (void)s;
    (void)n;
    return k;
}

// Copies rows rows of n words from s to d, each row pitch bytes after the one before, a register at a time (the
// rows the blits otherwise copy one call each); false, with nothing copied, for rows narrower than a register.
inline bool CopyRows(uint8_t* d, ptrdiff_t dPitch, const uint8_t* s, ptrdiff_t sPitch, int64_t rows, int n) {
#if defined(__SSE2__)
    if (n >= avx2::kWords && BlitRoutes::UseWideLanes()) {
        avx2::CopyRows(d, dPitch, s, sPitch, rows, n);
        return true;
    }
    if (n >= sse2::kWords) {
        sse2::CopyRows(d, dPitch, s, sPitch, rows, n);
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
#if defined(__SSE2__)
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

#if defined(__SSE2__)
#define LUMO_RUN_ROW(...) avx2::__VA_ARGS__, sse2::__VA_ARGS__
#else
#define LUMO_RUN_ROW(...) 0, 0
#endif

// An opaque run of 32-bit pixels: a copy of s.
inline int CopyRunRow(uint32_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(CopyRunRow));
}

// An opaque run: the low 16 bits of s.
inline int NarrowRunRow(uint16_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(NarrowRunRow));
}

template <typename L> int BlendRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(BlendRow16<L>));
}

inline int BlendRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(BlendRow32));
}

template <typename L, bool kOpaque>
int TintRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(TintRow16<L, kOpaque>), t, a);
}

template <bool kOpaque>
int TintRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], uint32_t a, bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(TintRow32<kOpaque>), t, a);
}

template <typename L, bool kTinted>
int AddRow16(uint16_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(AddRow16<L, kTinted>), t);
}

template <bool kTinted>
int AddRow32(uint32_t* d, const uint32_t* s, int n, int low, int high, const uint32_t t[3], bool wide) {
    return RunRowAnyWidth(d, s, n, low, high, wide, LUMO_RUN_ROW(AddRow32<kTinted>), t);
}

#undef LUMO_RUN_ROW

// The nearest stretch's rows of kind kKind over source words gathered in destination order.
template <StretchKind kKind, typename L, typename T>
int StretchRow(T* d, const uint32_t* s, int n, const uint32_t t[3], uint32_t a) {
    int k = 0;
#if defined(__SSE2__)
    if (BlitRoutes::UseWideLanes())
        k = avx2::StretchRow<kKind, L>(d, s, n, t, a);
    k += sse2::StretchRow<kKind, L>(d + k, s + k, n - k, t, a);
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
#if defined(__SSE2__)
    if (BlitRoutes::UseWideLanes())
        k = avx2::EvenWords(out, s, n, available);
    k += sse2::EvenWords(out + k, s + 2 * k, n - k, available - 2 * int64_t(k));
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
        if (fmt.bitsPerPixel == 32 && !nw.indices && !skipTransparent && gNativeLayoutSpecialisations &&
            Vec::CopyRows(mPixels + ptrdiff_t(y + area.j0) * mPitch + ptrdiff_t(x + area.i0) * 4, mPitch,
                          reinterpret_cast<const uint8_t*>(nw.words + size_t(srcRect.y + area.j0) * nw.pitch +
                                                           size_t(srcRect.x + area.i0)),
                          ptrdiff_t(nw.pitch) * 4, area.j1 - area.j0, int(area.i1 - area.i0))) {
            // Every word is written as it is: the rows copied in one pass.
            Unlock();
            return;
        }
        WithDepth(fmt, mPixels, mPitch, [&](auto rows) {
            using T = std::remove_reference_t<decltype(*rows.Row(0))>;
            for (int64_t j = area.j0; j < area.j1; ++j) {
                T* d = rows.Row(y + j);
                if (!nw.indices && !skipTransparent) {
                    // Every word is written as it is: a straight copy of the row.
                    // From the first word copied: the source rectangle may start left of the picture.
                    const uint32_t* s = nw.words + size_t(srcRect.y + j) * nw.pitch + size_t(srcRect.x + area.i0);
                    T* to = d + (x + area.i0);
                    const int n = int(area.i1 - area.i0);
                    if constexpr (sizeof(T) == 4) {
                        std::memcpy(to, s, size_t(n) * 4);
                    } else {
                        int i = 0;
                        if (gNativeLayoutSpecialisations)
                            i += Vec::NarrowRow(to, s, n);
                        for (; i < n; ++i)
                            to[i] = T(s[i]);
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
