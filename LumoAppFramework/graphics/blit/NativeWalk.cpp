// The run walk of the native blits (whole runs of the source's run-length table skipped, copied or blended into the
// surface at once, forward runs of directly read words through the native rows), the direct blend from straight
// colours and the opaque copy. The per-pixel arithmetic of each case is the scalar reference its rows match.
#include "base/Avx2Region.h"
#include "graphics/blit/BlitRoutes.h"
#include "graphics/blit/NativeLayouts.h"
#include "graphics/blit/NativeRows.h"
#include "graphics/blit/Pixels.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Lumo {
namespace NativeRoutes {

using namespace PixelBlend;

namespace {

// What every run walk takes besides the surface's rows, the source's words and the case.
struct RunWalkJob {
    const BlitArea& area;
    int x, y;
    const Rect& srcRect;
    bool mirror;
    bool additive;
    // The source's run-length table, runPitch entries a row.
    const uint8_t* runs;
    size_t runPitch;
    const NativePixelFormat& fmt;
    const TintParts& tint;
    // The native words keep the straight pixels' alphas (no alpha threshold).
    bool wordsKeepAlpha;
};

// The cases with vector rows: whether those rows take the 256-bit steps, asked once per blit.
struct LaneChoice {
    bool wideLanes = UseWideLanes();
};

// The per-pixel arithmetic of the normal run walk, one struct per case. Opaque writes a pixel of an opaque run;
// Blend one of a translucent run (or of an opaque run under a translucent tint). kRowBytes is the pixel size of
// the surfaces the case has vector rows for (OpaqueRow, BlendRow), or 0.
struct Untinted32 : LaneChoice {
    static constexpr size_t kRowBytes = 4;
    uint32_t Opaque(uint32_t s) const { return s; }
    uint32_t Blend(uint32_t s, uint32_t alpha, uint32_t d) const { return BlendPixel32(s, alpha, d); }
    int OpaqueRow(uint32_t* d, const uint32_t* s, int n, int low, int high) const {
        return CopyRunRow(d, s, n, low, high, wideLanes);
    }
    int BlendRow(uint32_t* d, const uint32_t* s, int n, int low, int high) const {
        return BlendRow32(d, s, n, low, high, wideLanes);
    }
    template <typename T> int SpanRows(const SpanBlock& b, int n, int low, int high) const {
        return avx2::BlendSpanRows32Lanes(b, n, low, high);
    }
};

template <typename Layout> struct Untinted16 : LaneChoice {
    static constexpr size_t kRowBytes = kPacked16<Layout> ? 2 : 0;
    Layout layout;
    uint32_t Opaque(uint32_t s) const { return s; }
    uint32_t Blend(uint32_t s, uint32_t alpha, uint32_t d) const { return BlendPixel(layout, s, alpha, d); }
    int OpaqueRow(uint16_t* d, const uint32_t* s, int n, int low, int high) const {
        return NarrowRunRow(d, s, n, low, high, wideLanes);
    }
    int BlendRow(uint16_t* d, const uint32_t* s, int n, int low, int high) const {
        return BlendRow16<Layout>(d, s, n, low, high, wideLanes);
    }
    template <typename T> int SpanRows(const SpanBlock& b, int n, int low, int high) const {
        return avx2::BlendSpanRows16Lanes<Layout>(b, n, low, high);
    }
};

// Grey tint on 32-bit pixels, red and blue scaled as one pair. Its vector rows are the general tinted ones with
// three equal channel factors: the pair's products cannot carry into each other for premultiplied words (each
// channel at most alpha), so both give the same pixels.
struct Grey32 : LaneChoice {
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
        return TintRow32<true>(d, s, n, low, high, t, a, wideLanes);
    }
    int BlendRow(uint32_t* d, const uint32_t* s, int n, int low, int high) const {
        const uint32_t t[3] = {k, k, k};
        return TintRow32<false>(d, s, n, low, high, t, a, wideLanes);
    }
    template <typename T> int SpanRows(const SpanBlock& b, int n, int low, int high) const {
        const uint32_t t[3] = {k, k, k};
        return avx2::TintSpanRows32Lanes(b, n, low, high, t, a);
    }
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

template <typename Layout> struct GeneralTint : LaneChoice {
    static constexpr size_t kRowBytes = std::is_same_v<Layout, FixedLayout<0x888>> ? 4 : kPacked16<Layout> ? 2 : 0;
    Layout layout;
    const TintParts& tint;
    uint32_t Opaque(uint32_t s) const { return TintOpaquePixel(layout, tint.t, s); }
    uint32_t Blend(uint32_t s, uint32_t alpha, uint32_t d) const {
        return TintBlendPixel(layout, tint.t, tint.a, s, alpha, d);
    }
    template <typename T> int OpaqueRow(T* d, const uint32_t* s, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return TintRow32<true>(d, s, n, low, high, tint.t, tint.a, wideLanes);
        else
            return TintRow16<Layout, true>(d, s, n, low, high, tint.t, tint.a, wideLanes);
    }
    template <typename T> int BlendRow(T* d, const uint32_t* s, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return TintRow32<false>(d, s, n, low, high, tint.t, tint.a, wideLanes);
        else
            return TintRow16<Layout, false>(d, s, n, low, high, tint.t, tint.a, wideLanes);
    }
    template <typename T> int SpanRows(const SpanBlock& b, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return avx2::TintSpanRows32Lanes(b, n, low, high, tint.t, tint.a);
        else
            return avx2::TintSpanRows16Lanes<Layout>(b, n, low, high, tint.t, tint.a);
    }
};

// Additive: each channel of the source added to the destination's through the saturation tables.
template <typename Layout> struct AddUntinted : LaneChoice {
    static constexpr size_t kRowBytes = std::is_same_v<Layout, FixedLayout<0x888>> ? 4 : kPacked16<Layout> ? 2 : 0;
    Layout layout;
    const NativePixelFormat& fmt;
    uint32_t Add(uint32_t s, uint32_t d) const { return AddPixel(layout, fmt, s, d); }
    template <typename T> int AddRow(T* d, const uint32_t* s, int n, int low, int high) const {
        const uint32_t none[3] = {0, 0, 0};
        if constexpr (sizeof(T) == 4)
            return AddRow32<false>(d, s, n, low, high, none, wideLanes);
        else
            return AddRow16<Layout, false>(d, s, n, low, high, none, wideLanes);
    }
    template <typename T> int SpanRow(T* d, const uint32_t* s, int n, int low, int high) const {
        const uint32_t none[3] = {0, 0, 0};
        if constexpr (sizeof(T) == 4)
            return avx2::AddSpanRow32Lanes<false>(d, s, n, low, high, none);
        else
            return avx2::AddSpanRow16Lanes<Layout, false>(d, s, n, low, high, none);
    }
};

template <typename Layout> struct AddTinted : LaneChoice {
    static constexpr size_t kRowBytes = AddUntinted<Layout>::kRowBytes;
    Layout layout;
    const NativePixelFormat& fmt;
    const TintParts& tint;
    uint32_t Add(uint32_t s, uint32_t d) const { return AddTintedPixel(layout, fmt, tint, s, d); }
    template <typename T> int AddRow(T* d, const uint32_t* s, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return AddRow32<true>(d, s, n, low, high, tint.t, wideLanes);
        else
            return AddRow16<Layout, true>(d, s, n, low, high, tint.t, wideLanes);
    }
    template <typename T> int SpanRow(T* d, const uint32_t* s, int n, int low, int high) const {
        if constexpr (sizeof(T) == 4)
            return avx2::AddSpanRow32Lanes<true>(d, s, n, low, high, tint.t);
        else
            return avx2::AddSpanRow16Lanes<Layout, true>(d, s, n, low, high, tint.t);
    }
};

// The run walk where each word's own alpha tells its run's class and the case's 256-bit span rows draw: all rows at
// once without reading the runs, the pixels left at each row's end (where the last step had no room) one by one.
// Built into each caller: a call would pass the case and the area through memory on every glyph's draw.
template <typename T, typename Op>
__attribute__((always_inline)) inline void SpanWalk(const Rows<T>& rows, const BlitArea& a, int x, int y,
                                                    const Rect& srcRect, const DirectWords& src, const Op& op,
                                                    bool opaqueRuns) {
    const int n = int(a.i1 - a.i0);
    const uint32_t* first = src.words + size_t(srcRect.y + a.j0) * src.pitch + size_t(srcRect.x + a.i0);
    const SpanBlock block{reinterpret_cast<uint8_t*>(rows.Row(y + a.j0) + (x + a.i0)), rows.pitch, first, src.pitch,
                          a.j1 - a.j0};
    const int drawn = op.template SpanRows<T>(block, n, a.ReachBefore(a.i0), a.ReachAfter(a.i0));
    for (int64_t j = a.j0; j < a.j1 && drawn < n; ++j) {
        T* d = rows.Row(y + j) + (x + a.i0);
        const uint32_t* s = first + size_t(j - a.j0) * src.pitch;
        for (int k = drawn; k < n; ++k) {
            const uint32_t w = s[k], alpha = w >> 24;
            if (alpha == 255 && opaqueRuns)
                d[k] = T(op.Opaque(w));
            else if (alpha != 0)
                d[k] = T(op.Blend(w, alpha, d[k]));
        }
    }
}

// The additive walk's counterpart of SpanWalk: the table classes the very words drawn, so the 256-bit rows draw
// each row whole, leaving the pixels of the words of colour 0 alone, without reading the runs.
template <typename T, typename Op>
__attribute__((always_inline)) inline void AddSpanWalk(const Rows<T>& rows, const BlitArea& a, int x, int y,
                                                       const Rect& srcRect, const DirectWords& src, const Op& op) {
    const int n = int(a.i1 - a.i0);
    for (int64_t j = a.j0; j < a.j1; ++j) {
        T* d = rows.Row(y + j) + (x + a.i0);
        const uint32_t* s = src.words + size_t(srcRect.y + j) * src.pitch + size_t(srcRect.x + a.i0);
        for (int k = op.SpanRow(d, s, n, a.ReachBefore(a.i0), a.ReachAfter(a.i0)); k < n; ++k)
            if ((s[k] & 0xFFFFFF) != 0)
                d[k] = T(op.Add(s[k], d[k]));
    }
}

// The run walks: whole runs of one class are skipped, drawn or added at once, the class taken from the run's first
// pixel. kAdditive picks the blend: the normal walk skips the runs of alpha 0 and copies or blends the others, the
// additive walk skips the runs of colour 0 and adds the others. Forward runs of directly read words go through the
// case's vector rows where it has them for the surface's pixel size. With blendAlike (normal walk only), opaque runs
// are drawn by Blend as well (it gives Opaque's pixel for them), so the rows draw the runs that follow one another up
// to the next transparent one as one span. When each word tells its run's class (byAlpha; always for the additive
// walk, whose table classes the very words drawn), the 256-bit rows draw each row whole without reading the runs:
// the skipped words' pixels are left alone, and in the normal walk the words of alpha 255 are drawn as opaque runs
// draw them (the case's SpanRows tell them apart where Blend does not give Opaque's pixel).
template <bool kAdditive, typename T, typename Words, typename Op>
void WalkRuns(const Rows<T>& rows, const RunWalkJob& job, const Words& src, const Op& op, bool opaqueRuns,
              bool blendAlike, bool byAlpha) {
    const BlitArea& a = job.area;
    const Rect& srcRect = job.srcRect;
    const int x = job.x, y = job.y, width = srcRect.width;
    const bool mirror = job.mirror;
    const uint8_t* runs = job.runs;
    const size_t runPitch = job.runPitch;
    constexpr bool kRows = std::is_same_v<Words, DirectWords> && Op::kRowBytes == sizeof(T);
    const bool useRows = kRows && !mirror && gNativeLayoutSpecialisations;
    const bool joinRuns = !kAdditive && useRows && blendAlike;
    if constexpr (kRows) {
        if (useRows && byAlpha && op.wideLanes) {
            if constexpr (kAdditive)
                AddSpanWalk(rows, a, x, y, srcRect, src, op);
            else
                SpanWalk(rows, a, x, y, srcRect, src, op, opaqueRuns);
            return;
        }
    }
    // Whether a run starting with the word w is drawn.
    const auto drawn = [](uint32_t w) { return kAdditive ? (w & 0xFFFFFF) != 0 : (w >> 24) != 0; };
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
            const uint32_t first = src.At(sx, sy);
            if (drawn(first)) {
                bool opaque = !kAdditive && (first >> 24) == 255 && opaqueRuns;
                int64_t k = 0;
                if constexpr (kRows) {
                    if (useRows) {
                        if (joinRuns) {
                            while (i + n < a.i1 && drawn(src.At(sx + n, sy)))
                                n += std::min<int64_t>(std::max<int>(runRow[sx + n], 1), a.i1 - i - n);
                            opaque = false;
                        }
                        T* to = d + base + i;
                        const uint32_t* from = src.words + size_t(sy) * src.pitch + size_t(sx);
                        const int low = a.ReachBefore(i), high = a.ReachAfter(i);
                        if constexpr (kAdditive)
                            k = op.AddRow(to, from, int(n), low, high);
                        else
                            k = opaque ? op.OpaqueRow(to, from, int(n), low, high)
                                       : op.BlendRow(to, from, int(n), low, high);
                    }
                }
                if constexpr (kAdditive) {
                    for (; k < n; ++k) {
                        T& p = d[base + dir * (i + k)];
                        p = T(op.Add(src.At(sx + k, sy), p));
                    }
                } else if (opaque) {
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

// Picks the case of a run walk into rows of the given layout from source words read as Words.
template <typename T, typename Layout, typename Words>
void WalkCase(const Rows<T>& rows, Layout layout, const Words& words, const RunWalkJob& job) {
    if (job.additive) {
        // Nothing is copied as it stands and no runs are joined; the words tell their runs' class.
        if (job.tint.white)
            WalkRuns<true>(rows, job, words, AddUntinted<Layout>{{}, layout, job.fmt}, false, false, true);
        else
            WalkRuns<true>(rows, job, words, AddTinted<Layout>{{}, layout, job.fmt, job.tint}, false, false, true);
        return;
    }
    const bool wide = job.fmt.bitsPerPixel == 32;
    // Without an alpha threshold (which only 16-bit displays apply) the native words keep the straight pixels'
    // alphas, so each word's alpha gives the class of the run it lies in, whichever of them the table was made
    // from.
    const bool byAlpha = wide || job.wordsKeepAlpha;
    if (job.tint.white) {
        // The untinted blend of a word of alpha 255 is the word itself, as an opaque run draws it. The run table
        // classes these words or the straight pixels they come from, whose alpha 255 they keep (a 16-bit
        // display's alpha threshold above 255 makes every word transparent, and every run is skipped).
        const bool blendAlike = true;
        if (wide)
            WalkRuns<false>(rows, job, words, Untinted32{}, true, blendAlike, byAlpha);
        else
            WalkRuns<false>(rows, job, words, Untinted16<Layout>{{}, layout}, true, blendAlike, byAlpha);
        return;
    }
    // Under a translucent tint even opaque runs are blended.
    const bool opaqueRuns = job.tint.a == 255;
    const bool grey = job.tint.t[0] == job.tint.t[1] && job.tint.t[1] == job.tint.t[2];
    const bool packed16 = !wide && (job.fmt.mask[1] == 0x7E0 || job.fmt.mask[1] == 0x3E0);
    if (grey && wide) {
        WalkRuns<false>(rows, job, words, Grey32{{}, job.tint.t[0], job.tint.a}, opaqueRuns, !opaqueRuns, byAlpha);
    } else if (grey && packed16 && job.tint.a == 255) {
        const uint32_t pattern = job.fmt.mask[1] == 0x7E0 ? 0x7E0F81F : 0x3E07C1F;
        WalkRuns<false>(rows, job, words,
                        Grey16{job.tint.t[0] >> 3, job.fmt.mask[1], job.fmt.mask[0] | job.fmt.mask[2], pattern}, true,
                        false, false);
    } else {
        WalkRuns<false>(rows, job, words, GeneralTint<Layout>{{}, layout, job.tint}, opaqueRuns, !opaqueRuns, byAlpha);
    }
}

} // namespace

void RunWalk(const NativeSurface& surface, const NativeSource& src, const BlitArea& area, int x, int y,
             const Rect& srcRect, const Color& color, bool additive, bool mirror) {
    const TintParts tint(color);
    const RunWalkJob job{
        area, x, y, srcRect, mirror, additive, src.runs, src.pitch, surface.format, tint, src.wordsKeepAlpha};
    // The display layouts the code supports get their shifts as constants, and the source's words are read
    // directly or through its indices without a test per pixel.
    WithSurface(surface.format, surface.pixels, surface.pitch, [&](auto rows, auto layout) {
        if (src.indices)
            WalkCase(rows, layout, IndexedWords{src.words, src.indices, src.pitch}, job);
        else
            WalkCase(rows, layout, DirectWords{src.words, src.pitch}, job);
    });
}

bool SpanWalk32(uint8_t* pixels, int pitch, const NativePixelFormat& format, const uint32_t* words, size_t wordPitch,
                const BlitArea& area, int x, int y, const Rect& srcRect, const Color& color) {
    // The cases and the rows WalkCase and WalkRuns take for such a blit, picked the same way.
    if (format.bitsPerPixel != 32 || !gNativeLayoutSpecialisations || !UseWideLanes())
        return false;
    const TintParts tint(color);
    const Rows<uint32_t> rows{pixels, pitch};
    const DirectWords src{words, wordPitch};
    if (tint.white) {
        SpanWalk(rows, area, x, y, srcRect, src, Untinted32{}, true);
        return true;
    }
    const bool opaqueRuns = tint.a == 255;
    if (tint.t[0] == tint.t[1] && tint.t[1] == tint.t[2]) {
        SpanWalk(rows, area, x, y, srcRect, src, Grey32{{}, tint.t[0], tint.a}, opaqueRuns);
        return true;
    }
    // The general tint has 32-bit rows for the 8-8-8 layout alone.
    if (ConstantLayoutOf(format) != 0x888)
        return false;
    SpanWalk(rows, area, x, y, srcRect, src, GeneralTint<FixedLayout<0x888>>{{}, FixedLayout<0x888>(), tint},
             opaqueRuns);
    return true;
}

void DirectBlend(const NativeSurface& surface, const PixelBlend::SourcePixels& sp, const BlitArea& area, int x, int y,
                 const Rect& srcRect) {
    const NativePixelFormat& fmt = surface.format;
    const bool wide = fmt.bitsPerPixel == 32;
    WithRows(fmt, surface.pixels, surface.pitch, [&](auto rows) {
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
}

void OpaqueCopy(const NativeSurface& surface, const NativeSource& src, const BlitArea& area, int x, int y,
                const Rect& srcRect, bool skipTransparent) {
    const NativeWords nw{src.words, src.indices, src.pitch};
    const NativePixelFormat& fmt = surface.format;
    if (fmt.bitsPerPixel == 32 && !nw.indices && !skipTransparent && gNativeLayoutSpecialisations &&
        CopyRows(surface.pixels + ptrdiff_t(y + area.j0) * surface.pitch + ptrdiff_t(x + area.i0) * 4, surface.pitch,
                 reinterpret_cast<const uint8_t*>(nw.words + size_t(srcRect.y + area.j0) * nw.pitch +
                                                  size_t(srcRect.x + area.i0)),
                 ptrdiff_t(nw.pitch) * 4, area.j1 - area.j0, int(area.i1 - area.i0))) {
        // Every word is written as it is: the rows copied in one pass.
        return;
    }
    WithRows(fmt, surface.pixels, surface.pitch, [&](auto rows) {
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
                        i += NarrowRow(to, s, n);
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
}

} // namespace NativeRoutes
} // namespace Lumo
