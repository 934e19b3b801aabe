// The door from the images into the pixel routes of graphics/blit/. First the row loops of the in-memory blits over
// 32-bit source pixels, in one naming scheme: XRow is the route callers call (the vector route over the row's
// whole steps, the scalar reference over its tail), XRowPlain the straightforward per-pixel scalar reference with
// the same signature, and XRowLanes (inside BlitRoutes.cpp, at both lane widths) the vector route. All give the
// same pixels bit for bit. Then the native routes, which draw straight into a locked display surface.
#pragma once

#include "base/ArgbChannels.h"
#include "base/Avx2Region.h"
#include "base/Color.h"
#include "base/Rect.h"
#include "graphics/blit/Clipping.h"
#include "graphics/blit/NativePixelFormat.h"
#include "graphics/blit/Pixels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lumo {
namespace BlitRoutes {

// The additive blit's weights: the tint's channels times its alpha / 255 (used only when tinted), whether the
// source's alpha weighs its colour, and the saturation table the straightforward route adds through (entry i is
// min(i, 255)).
struct AdditiveParams {
    uint32_t tr = 255, tg = 255, tb = 255;
    bool tinted = false;
    bool sourceHasAlpha = false;
    const uint8_t* sat = nullptr;
};

// Adds the weighted colour of s[i] to d[i] per channel, saturating at 255; d's alpha stays.
void AdditiveRow(uint32_t* d, const uint32_t* s, int count, const AdditiveParams& p);
void AdditiveRowPlain(uint32_t* d, const uint32_t* s, int count, const AdditiveParams& p);

// The run walk's blend of translucent source pixels over an opaque destination: weight the source alpha, blue's two
// products rounded apart, the result opaque.
void OverOpaqueRow(uint32_t* d, const uint32_t* s, int count);
void OverOpaqueRowPlain(uint32_t* d, const uint32_t* s, int count);

// The untinted blit of a whole row over an opaque destination, as the run walk draws it: transparent source pixels
// are skipped, opaque ones copied and translucent ones blended as in OverOpaqueRow.
void SpriteOverOpaqueRow(uint32_t* d, const uint32_t* s, int count);
void SpriteOverOpaqueRowPlain(uint32_t* d, const uint32_t* s, int count);

// The untinted blit of a whole row over a destination of any alpha: transparent source pixels are skipped, every
// other one put over its pixel by the source-over blend with its own alpha (blue's products rounded apart). The fast
// route skips steps of transparent pixels, takes the known weight 255 for steps of opaque (and transparent) ones over
// any destination, the source alpha over opaque destination pixels, and the general blend elsewhere.
void SpriteOverRow(uint32_t* d, const uint32_t* s, int count);
void SpriteOverRowPlain(uint32_t* d, const uint32_t* s, int count);

// The tinted normal blit (channels and alpha of the tint 0-255, not white): the effective alpha is the tint's
// times the source's; below one step nothing is drawn. The fast route takes the known weight where the
// destination pixel is opaque (output alpha 255, weight the effective alpha) and the general blend elsewhere.
struct TintParams {
    uint32_t r, g, b, a;
};
void TintedRow(uint32_t* d, const uint32_t* s, int count, const TintParams& t);
void TintedRowPlain(uint32_t* d, const uint32_t* s, int count, const TintParams& t);

// The nearest stretch's row: source pixel s[columns[j]] over d[j] as SpriteOverRow puts it, the fast route taking the
// same steps. The fast route is told the width of the source row (where a step's columns lie close together it loads
// them as a run of the row) and the columns' stride from UniformStride, the same for every row of a stretch.
void NearestRow(uint32_t* d, const uint32_t* s, int width, const int* columns, int count, int stride);
void NearestRowPlain(uint32_t* d, const uint32_t* s, const int* columns, int count);
// 1 or 2 where columns[j] is columns[0] + j or columns[0] + 2 * j for every j (a copy's or a halving's columns, whose
// steps are loaded whole and, halving, the even pixels kept), otherwise 0.
int UniformStride(const int* columns, int count);

// The four bilinear weights of the 16.16 fractions fx and fy: top-left, top-right, bottom-left, bottom-right.
struct BilinearWeights {
    uint32_t w[4];
    BilinearWeights(uint32_t fx, uint32_t fy)
        : w{((0x10000 - fy) * (0x10000 - fx)) >> 16, ((0x10000 - fy) * fx) >> 16, (fy * (0x10000 - fx)) >> 16,
            (fy * fx) >> 16} {}
};

// A bilinear sample's alpha sum (each texel's alpha share: its weight times its alpha / 65536, times the tint's
// alpha / 256 when weighed) and its colour sums (each channel times its texel's share).
struct BilinearSums {
    uint32_t a = 0, r = 0, g = 0, b = 0;
};
inline BilinearSums SumBilinear(const uint32_t texel[4], const BilinearWeights& bw, bool weighed, uint32_t tintAlpha) {
    BilinearSums s;
    for (int i = 0; i < 4; ++i) {
        uint32_t ai = (bw.w[i] * Argb::Alpha(texel[i])) >> 16;
        if (weighed)
            ai = (ai * tintAlpha) >> 8;
        s.a += ai;
        s.r += Argb::Red(texel[i]) * ai;
        s.g += Argb::Green(texel[i]) * ai;
        s.b += Argb::Blue(texel[i]) * ai;
    }
    return s;
}

// A normal bilinear sample drawn into d from its sums, its colour weighed by the tint's channels (0-255) when
// tinted: nothing where the alpha sum is 0, the colour as it is from 251 on, else blended (over an opaque pixel the
// divisor is known, 256).
inline void BilinearSumsOver(uint32_t& d, const BilinearSums& s, bool tinted, uint32_t tr, uint32_t tg, uint32_t tb) {
    const uint32_t a = s.a;
    if (a == 0)
        return;
    const uint32_t r = (tinted ? (s.r * (tr + 1)) >> 16 : s.r >> 8) & 0xFF;
    const uint32_t g = (tinted ? ((s.g >> 8) * (tg + 1)) >> 8 : s.g >> 8) & 0xFF;
    const uint32_t b = (tinted ? ((s.b >> 8) * (tb + 1)) >> 8 : s.b >> 8) & 0xFF;
    if (a >= 251) {
        d = Argb::Pack(255, r, g, b);
        return;
    }
    const uint32_t da = Argb::Alpha(d);
    if (da == 255) {
        // ((256 - 255) * (256 - a)) >> 8 is 0 for every a from 1 to 250: the divisor is 256.
        const auto mix = [&](uint32_t c, uint32_t cd) {
            return ((256 * c + (256 - a) * ((cd * 255) >> 8)) >> 8) & 255;
        };
        d = Argb::Pack(255, mix(r, Argb::Red(d)), mix(g, Argb::Green(d)), mix(b, Argb::Blue(d)));
        return;
    }
    const uint32_t den = 256 - (((256 - da) * (256 - a)) >> 8);
    const auto mix = [&](uint32_t c, uint32_t cd) { return ((256 * c + (256 - a) * ((cd * da) >> 8)) / den) & 255; };
    d = Argb::Pack(den - 1, mix(r, Argb::Red(d)), mix(g, Argb::Green(d)), mix(b, Argb::Blue(d)));
}

// The rotation's untinted normal bilinear sample where its walk is one texel across per pixel and none down (an
// unrotated draw at a fractional position): every pixel of the row takes the same four weights, from the 16.16
// fractions fx and fy. top and bottom are the two source rows from the first sampled column, count + 1 pixels
// each. The fast route takes the known divisor where the destination pixel is opaque and the general blend
// elsewhere.
void TranslatedBilinearRow(uint32_t* d, const uint32_t* top, const uint32_t* bottom, int count, uint32_t fx,
                           uint32_t fy);
void TranslatedBilinearRowPlain(uint32_t* d, const uint32_t* top, const uint32_t* bottom, int count, uint32_t fx,
                                uint32_t fy);

// The rotation's normal bilinear samples along one destination row: pixel i samples at the 16.16 position
// (u + i * stepU, v + i * stepV) of an area whose top-left pixel is origin, rows pitch pixels apart; the position's
// texel, its right, lower and lower-right neighbours must lie in the area. The tint (channels and alpha 0-255) weighs
// the samples when tinted. The fast route takes the known divisor where the destination pixel is opaque and the
// general blend elsewhere; it serves positions and pitches within 32767 texels.
struct RotationRow {
    const uint32_t* origin;
    int64_t pitch;
    int64_t u, v, stepU, stepV;
    bool tinted;
    uint32_t tr, tg, tb, ta;
};
void RotatedBilinearRow(uint32_t* d, int count, const RotationRow& row);
void RotatedBilinearRowPlain(uint32_t* d, int count, const RotationRow& row);

// The smooth stretch's sums: four per entry (blue, green, red and alpha, as a pixel's bytes lie), weighted by steps of
// 1/256 twice, so that a sum's value is its top 16 bits.
//
// A tap weighs a source pixel's channels for one entry; ApplyTaps runs a list of them over one source row (column
// indices into row, entries into sums), the taps of each entry next to each other: it sets each tapped entry to
// the sum of its taps and leaves the others.
struct StretchTap {
    int32_t entry;
    int32_t column;
    int32_t weight;
};
void ApplyTaps(int32_t* sums, const uint32_t* row, const StretchTap* taps, int count);
void ApplyTapsPlain(int32_t* sums, const uint32_t* row, const StretchTap* taps, int count);

// The taps of ApplyTaps taken two at a time with their weights side by side, prepared once for every row of a
// stretch: the pair's sum is added to its entry's, and an entry's last pair stores it.
struct TapPair {
    int32_t entry;
    int32_t first, second;
    int32_t weights;
    int32_t last;
};
// False, with nothing prepared, when a weight lies outside 0-32767 (then ApplyTaps serves).
bool PairTaps(const StretchTap* taps, int count, std::vector<TapPair>& pairs);
void ApplyTapPairs(int32_t* sums, const uint32_t* row, const TapPair* pairs, int count);

// acc[k] = (add ? acc[k] : 0) + from[k] * weight over count sums (weight 0-65535; wrapping as 32-bit arithmetic
// does).
void AccumulateSums(int32_t* acc, const int32_t* from, int count, int32_t weight, bool add);
void AccumulateSumsPlain(int32_t* acc, const int32_t* from, int count, int32_t weight, bool add);

// Draws count pixels of summed colour over d: the alpha is the alpha sum's value (255 from 250 on), nothing drawn at
// 0 or below; colours are kept to 0-255, each side of the blend rounded apart, the output alpha
// da + (255 - da) * a / 255.
void StretchBlendRow(uint32_t* d, const int32_t* sums, int count);
void StretchBlendRowPlain(uint32_t* d, const int32_t* sums, int count);

// The smooth stretch in narrow sums, where they are known to fit: every destination column's taps weigh 0-257 in all,
// so that a source row's sums fit 16 bits, and every destination row's weights are 0-32767 in all. It gives what
// ApplyTaps, AccumulateSums and StretchBlendRow give, with a source row's sums laid out as the lanes that prepared
// the plan lay them out; a destination row is summed and blended in one pass.
struct NarrowStretchPlan {
    int columns = 0; // destination columns: the taps' entries 1 to columns
    int pairs = 0;   // pairs of taps per column (shorter columns padded with weight 0)
    int group = 0;   // columns a step of the lanes that prepared the plan
    int width = 0;   // source row width in pixels
    // Per step and pair, a block: the first taps' source columns, the second's, the weight pairs, and how the lanes
    // fetch the block's pixels.
    std::vector<int32_t> steps;
};
// Prepares the plan from taps grouped by entry over source rows of width pixels; false where a column's sums might
// not fit or no lanes exist here.
bool PrepareNarrowStretch(const StretchTap* taps, int count, int columns, int width, NarrowStretchPlan& plan);
// The number of 16-bit sums one source row takes.
size_t NarrowRowLength(const NarrowStretchPlan& plan);
// The sums of one source row.
void NarrowRowSums(int16_t* sums, const uint32_t* row, const NarrowStretchPlan& plan);
// Whether a destination row's weights suit NarrowBlendRow: at least one, each 0-32767, and 32767 at most in all.
bool NarrowRowWeightsFit(const int32_t* weights, int count);
// Draws one destination row of plan.columns pixels from count source rows' sums and their weights (false, with
// nothing drawn, where the weights do not suit it).
bool NarrowBlendRow(uint32_t* d, const NarrowStretchPlan& plan, const int16_t* const* rows, const int32_t* weights,
                    int count);

// The smooth stretch that halves exactly (each destination column weighs two neighbouring source columns 128 each,
// each destination row two neighbouring source rows 128 each): a pixel's sums are then 16384 times the sum of its
// four source pixels, so its values are those sums of four divided by four, rounded down, blended as StretchBlendRow
// blends them. Draws count pixels over d from 2 * count pixels of the upper and the lower source row.
void HalvingBlendRow(uint32_t* d, const uint32_t* upper, const uint32_t* lower, int count);
void HalvingBlendRowPlain(uint32_t* d, const uint32_t* upper, const uint32_t* lower, int count);

} // namespace BlitRoutes

namespace NativeRoutes {

// A locked display surface: its first row, the bytes between rows, its logical size and its pixel layout.
struct NativeSurface {
    uint8_t* pixels;
    int pitch;
    int width, height;
    NativePixelFormat format;
};

// A source as the native routes read it: its native alpha words (premultiplied, in the surface's layout with the
// alpha on top; one per pixel, or one per palette entry read through indices), pitch words a row; its run-length
// table (pitch entries a row: the run from each pixel on, grouped by alpha class) where a route walks it; its
// buffer size; and whether its words keep the straight pixels' alphas (no alpha threshold made them).
struct NativeSource {
    const uint32_t* words;
    const uint8_t* indices;
    size_t pitch;
    int width, height;
    const uint8_t* runs;
    bool wordsKeepAlpha;
};

// The blit of srcRect to (x, y) over the area ClipBlit kept (mirrored or not), normal or additive, tinted by color:
// whole runs of the source's run table skipped, copied or blended at once.
void RunWalk(const NativeSurface& surface, const NativeSource& src, const BlitArea& area, int x, int y,
             const Rect& srcRect, const Color& color, bool additive, bool mirror);
// RunWalk's forward normal blit of directly read words (no indices) into a 32-bit surface, where it draws every row
// through the 256-bit span rows, without the set-up the other cases need: the same pixels. False, with nothing drawn,
// where RunWalk would take another route.
bool SpanWalk32(uint8_t* pixels, int pitch, const NativePixelFormat& format, const uint32_t* words, size_t wordPitch,
                const BlitArea& area, int x, int y, const Rect& srcRect, const Color& color);
// The untinted normal blit from a source's straight colours (its 32-bit pixels or palette), each channel blended
// and rounded into the surface's field.
void DirectBlend(const NativeSurface& surface, const PixelBlend::SourcePixels& sp, const BlitArea& area, int x, int y,
                 const Rect& srcRect);
// The untinted blit of a source without alpha: its words copied (those of colour and alpha 0 skipped when
// skipTransparent).
void OpaqueCopy(const NativeSurface& surface, const NativeSource& src, const BlitArea& area, int x, int y,
                const Rect& srcRect, bool skipTransparent);
// The nearest stretch of the source area srcArea (in source pixels) onto dest (the part of the destination the clip
// kept), mirrored or not, normal or additive, tinted by color.
void NearestStretch(const NativeSurface& surface, const NativeSource& src, const Rect& dest, const RectD& srcArea,
                    const Color& color, bool additive, bool mirror);
// The bilinear rotation of the source area (kept inside the source's buffer) about (centerX, centerY) by angle,
// placed at (x, y), over bounds (GetRotatedBounds), normal or additive, tinted by color.
void Rotation(const NativeSurface& surface, const PixelBlend::SourcePixels& sp, const Rect& area, const RectD& bounds,
              float x, float y, float centerX, float centerY, double angle, const Color& color, bool additive);

} // namespace NativeRoutes
} // namespace Lumo
