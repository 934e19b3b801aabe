/*
 * Per-pixel reference models of image drawing, written as plain loops over Canvas pixels so their
 * results can be compared exactly with what MemoryImage produces. Pixels are 32-bit words with
 * alpha in the top byte, then red, green and blue. Load, LoadPalettised and PixelsOf move pixels
 * between canvases and images, the Random generators build inputs, FillRect, Blit, Rotate and the
 * two stretches model the drawing, and Differences and SameOutside compare the results. Each model
 * repeats its integer rounding step by step, so reordering a shift or a division changes the
 * expected pixels.
 */
#include "ImageDrawReference.h"
#include "graphics/MemoryImage.h"
#include "graphics/blit/Clipping.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

using Lumo::Color;
using Lumo::Rect;
using Lumo::RectD;

namespace DrawRef {

namespace {

// Shift 24 reads alpha, 16 red, 8 green and 0 blue, matching the layout Make builds.
uint32_t Ch(uint32_t p, int shift) {
    return (p >> shift) & 0xFF;
}
// Clamps the additive sums to 255.
uint32_t Sat(uint32_t v) {
    return v > 255 ? 255 : v;
}
// The arguments must already fit in 8 bits, or they spill into the neighbouring channel.
uint32_t Make(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
// Opaque white means no tint; every model takes its plain path for it.
bool IsWhite(const Color& c) {
    return c.red == 255 && c.green == 255 && c.blue == 255 && c.alpha == 255;
}

} // namespace

// Copies as many pixels as the new canvas holds from the image buffer, row by row in buffer order.
Canvas PixelsOf(Lumo::MemoryImage& image) {
    Canvas c(image.GetBufferWidth(), image.GetBufferHeight());
    const uint32_t* bits = image.GetBits();
    std::copy(bits, bits + c.px.size(), c.px.begin());
    return c;
}

void Load(Lumo::MemoryImage& image, const Canvas& canvas) {
    image.SetBits(canvas.px.data(), canvas.width, canvas.height, true);
}

void LoadPalettised(Lumo::MemoryImage& image, int width, int height, const std::vector<uint8_t>& indices,
                    const std::vector<uint32_t>& palette) {
    // Fresh heap arrays are handed to SetPalettised. The palette always has 256 entries:
    // value-initialised to zero, with only the first 256 given colours copied in.
    uint8_t* ownIndices = new uint8_t[indices.size()];
    std::copy(indices.begin(), indices.end(), ownIndices);
    uint32_t* ownPalette = new uint32_t[256]();
    std::copy(palette.begin(), palette.begin() + std::min<size_t>(256, palette.size()), ownPalette);
    image.SetPalettised(ownIndices, width, height, ownPalette);
}

namespace {
// Picks one of four classes: 0 is transparent with a colour, 1 is opaque, and 2 and 3 get an alpha
// from 1 to 254, so half the pixels are partly transparent.
uint32_t RandomPixel(std::mt19937& rng) {
    const uint32_t rgb = rng() & 0xFFFFFF;
    switch (rng() % 4) {
    case 0:
        // Transparent pixels keep a colour: some routines add it.
        return rgb;
    case 1:
        return 0xFF000000 | rgb;
    default:
        return ((1 + rng() % 254) << 24) | rgb;
    }
}
} // namespace

// Each run is 1 to 300 pixels long. Kind 0 fills it with transparent colours, kind 1 with opaque
// ones, and kind 2 picks a class per pixel.
Canvas RandomSprite(std::mt19937& rng, int width, int height) {
    Canvas c(width, height);
    // Runs of one pixel class, so that run-length tables have something to skip and copy.
    size_t i = 0;
    while (i < c.px.size()) {
        const uint32_t kind = rng() % 3;
        const size_t run = 1 + rng() % 300;
        for (size_t k = 0; k < run && i < c.px.size(); ++k, ++i) {
            const uint32_t rgb = rng() & 0xFFFFFF;
            c.px[i] = kind == 0 ? rgb : kind == 1 ? (0xFF000000 | rgb) : RandomPixel(rng);
        }
    }
    return c;
}

Canvas RandomOpaque(std::mt19937& rng, int width, int height) {
    Canvas c(width, height);
    for (uint32_t& p : c.px)
        p = 0xFF000000 | (rng() & 0xFFFFFF);
    return c;
}

void RandomPalettised(std::mt19937& rng, int width, int height, std::vector<uint8_t>& indices,
                      std::vector<uint32_t>& palette) {
    palette.assign(256, 0);
    for (uint32_t& p : palette)
        p = RandomPixel(rng);
    // The first three entries are forced to be transparent, opaque and alpha 0x80, so the palette
    // always holds each class; the indices are random, so they may go unused.
    palette[0] = rng() & 0xFFFFFF;
    palette[1] = 0xFF000000 | (rng() & 0xFFFFFF);
    palette[2] = 0x80000000 | (rng() & 0xFFFFFF);
    // Indices come in runs of 1 to 40 repeating one value.
    indices.resize(size_t(width) * size_t(height));
    size_t i = 0;
    while (i < indices.size()) {
        const uint8_t index = uint8_t(rng() % 256);
        const size_t run = 1 + rng() % 40;
        for (size_t k = 0; k < run && i < indices.size(); ++k, ++i)
            indices[i] = index;
    }
}

// Each index is looked up in palette, which must have an entry for every index used.
Canvas Expand(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette) {
    Canvas c(width, height);
    for (size_t i = 0; i < c.px.size(); ++i)
        c.px[i] = palette[indices[i]];
    return c;
}

// Returns an empty string when the canvases match. At most limit mismatches are printed, though
// the scan continues; shown only counts on a mismatch because the comparison runs first. Different
// sizes are reported before any pixel is read.
std::string Differences(const Canvas& expected, const Canvas& actual, int limit) {
    std::ostringstream out;
    if (expected.width != actual.width || expected.height != actual.height)
        return "sizes differ";
    int shown = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (expected.At(x, y) != actual.At(x, y) && shown++ < limit)
                out << "(" << x << "," << y << ") expected " << std::hex << expected.At(x, y) << " got "
                    << actual.At(x, y) << std::dec << "; ";
    return out.str();
}

// Returns false on the first changed pixel outside rect, whose right and bottom edges are
// exclusive.
bool SameOutside(const Canvas& before, const Canvas& after, const Rect& rect) {
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            const bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            if (!inside && before.At(x, y) != after.At(x, y))
                return false;
        }
    return true;
}

// Blends color over dest with source alpha a. The output alpha is ao = ad + (255 - ad) * a / 255,
// and the source weight is w = a * 255 / ao on a 256 scale. Example: a = 128 over opaque dest
// gives ao = 255 and w = 128, an even mix; over transparent dest ao = a and w = 255. Callers pass
// a nonzero a, since ad and a both 0 would divide by zero. With splitBlue, blue is shifted in two
// halves, which can round one lower.
uint32_t SourceOver(uint32_t color, uint32_t a, uint32_t dest, bool splitBlue) {
    const uint32_t ad = dest >> 24;
    const uint32_t ao = ad + ((255 - ad) * a) / 255;
    const uint32_t w = (a * 255) / ao;
    const uint32_t r = (w * Ch(color, 16) + (256 - w) * Ch(dest, 16)) >> 8;
    const uint32_t g = (w * Ch(color, 8) + (256 - w) * Ch(dest, 8)) >> 8;
    const uint32_t b = splitBlue ? ((w * Ch(color, 0)) >> 8) + (((256 - w) * Ch(dest, 0)) >> 8)
                                 : (w * Ch(color, 0) + (256 - w) * Ch(dest, 0)) >> 8;
    return Make(ao, r, g, b);
}

// Alpha 255 overwrites, alpha 0 leaves the pixel as it is, and anything between blends with blue
// rounded in one step.
void FillRect(Canvas& c, const Rect& r, const Color& color) {
    const uint32_t packed = Make(color.alpha, color.red, color.green, color.blue);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (color.alpha == 255)
                c.At(x, y) = packed;
            else if (color.alpha > 0)
                c.At(x, y) = SourceOver(packed, uint32_t(color.alpha), c.At(x, y), false);
        }
}

// Copies srcRect of src to (x, y) in dest one pixel at a time, skipping any pixel outside either
// canvas. drawMode 1 adds colour and any other value blends.
void Blit(Canvas& dest, bool destOpaqueFlags, const Canvas& src, bool srcHasAlpha, int x, int y, const Rect& srcRect,
          const Color& color, int drawMode) {
    const bool white = IsWhite(color);
    const uint32_t ca = uint32_t(color.alpha);
    const uint32_t tr = uint32_t(color.red), tg = uint32_t(color.green), tb = uint32_t(color.blue);
    for (int j = 0; j < srcRect.height; ++j)
        for (int i = 0; i < srcRect.width; ++i) {
            const int sx = srcRect.x + i, sy = srcRect.y + j, dx = x + i, dy = y + j;
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height)
                continue;
            if (dx < 0 || dy < 0 || dx >= dest.width || dy >= dest.height)
                continue;
            const uint32_t s = src.At(sx, sy);
            uint32_t& d = dest.At(dx, dy);
            const uint32_t sa = s >> 24;
            const uint32_t rs = Ch(s, 16), gs = Ch(s, 8), bs = Ch(s, 0);
            const uint32_t rd = Ch(d, 16), gd = Ch(d, 8), bd = Ch(d, 0);
            // Additive: the source, scaled by its own alpha when srcHasAlpha (>> 8, so alpha 255
            // keeps 255/256 of it), is added to the destination channels with saturation, and the
            // destination alpha is kept.
            if (drawMode == 1) {
                uint32_t r, g, b;
                if (white) {
                    r = srcHasAlpha ? (rs * sa) >> 8 : rs;
                    g = srcHasAlpha ? (gs * sa) >> 8 : gs;
                    b = srcHasAlpha ? (bs * sa) >> 8 : bs;
                } else {
                    // Each tint channel is first scaled by the colour's alpha, so alpha 255 and
                    // red 128 give 128. Blue is multiplied in two shifts and can round differently
                    // from red and green.
                    const uint32_t t[3] = {ca * tr / 255, ca * tg / 255, ca * tb / 255};
                    if (srcHasAlpha) {
                        r = (rs * t[0] * sa) >> 16;
                        g = (gs * t[1] * sa) >> 16;
                        b = (((bs * t[2]) >> 8) * sa) >> 8;
                    } else {
                        r = (rs * t[0]) >> 8;
                        g = (gs * t[1]) >> 8;
                        b = (bs * t[2]) >> 8;
                    }
                }
                d = (d & 0xFF000000) | Make(0, Sat(rd + r), Sat(gd + g), Sat(bd + b));
                continue;
            }
            // Untinted onto a destination flagged opaque: a transparent source leaves the pixel,
            // an opaque one replaces it, and anything else mixes by sa on a 256 scale with the
            // alpha forced to 255.
            if (white && destOpaqueFlags) {
                if (sa == 0)
                    continue;
                if (sa == 255) {
                    d = s;
                    continue;
                }
                d = Make(255, (sa * rs + (256 - sa) * rd) >> 8, (sa * gs + (256 - sa) * gd) >> 8,
                         ((sa * bs) >> 8) + (((256 - sa) * bd) >> 8));
                continue;
            }
            // Untinted onto a destination with alpha: source-over, with blue rounded in two
            // halves.
            if (white) {
                if (sa != 0)
                    d = SourceOver(s, sa, d, true);
                continue;
            }
            // Tinted: the effective alpha is ca * sa / 255. A product below 255 would give 0 and
            // leaves the pixel alone. Example: ca 128 and sa 255 give a = 128.
            const uint32_t e = ca * sa;
            if (e < 255)
                continue;
            const uint32_t a = e / 255;
            const uint32_t ad = d >> 24;
            const uint32_t ao = ad + ((255 - ad) * a) / 255;
            const uint32_t w = (a * 255) / ao;
            uint32_t r, g, b;
            // The grey branch tints each channel before weighting, while the coloured branch folds
            // tint and weight into one product and masks blue to 8 bits. The expected pixels
            // depend on each branch's own rounding.
            if (tr == tg && tg == tb) {
                const uint32_t t = tr;
                r = (w * ((rs * t) >> 8) + (256 - w) * rd) >> 8;
                b = ((w * ((bs * t) >> 8)) >> 8) + (((256 - w) * bd) >> 8);
                g = (((gs * t * w) >> 8) + (256 - w) * gd) >> 8;
            } else {
                r = (((rs * tr * w) >> 8) + (256 - w) * rd) >> 8;
                g = (((gs * tg * w) >> 8) + (256 - w) * gd) >> 8;
                b = (((bs * tb * w) >> 16) + (((256 - w) * bd) >> 8)) & 0xFF;
            }
            d = Make(ao, r, g, b);
        }
}

// Draws srcRect rotated by angle about (cx, cy), taken relative to (x, y), sampling the source
// bilinearly in 16.16 fixed point. Nothing is drawn when GetRotatedBounds finds no area.
// outsideSamples counts samples inside the narrowed span that still lack a full 2 by 2
// neighbourhood.
void Rotate(Canvas& dest, const Canvas& src, float x, float y, const Rect& srcRect, const Rect& clip,
            const Color& color, int drawMode, double angle, float cx, float cy, int& outsideSamples) {
    RectD b;
    if (!Lumo::GetRotatedBounds(x, y, srcRect, clip, angle, cx, cy, b))
        return;
    const double c = std::cos(angle), s = std::sin(angle);
    // C and S are how far the source coordinates move, in 16.16, for each destination pixel to the
    // right.
    const int64_t C = int64_t(c * 65536), S = int64_t(s * 65536);
    const int64_t w = srcRect.width, h = srcRect.height;
    const bool white = IsWhite(color);
    const uint32_t ca = uint32_t(color.alpha);
    for (int64_t k = 0; double(k) < b.height; ++k) {
        // Each row maps its leftmost pixel, with b.x truncated, back into source space, and U and
        // V hold that position in 16.16.
        const float dx = float(int64_t(b.x)) - cx - x;
        const float dy = float(int64_t(b.y) + k) - cy - y;
        const int64_t U = int64_t((c * dx - s * dy + cx) * 65536);
        const int64_t V = int64_t((s * dx + c * dy + cy) * 65536);
        // The span narrowing, written out for each step direction.
        int64_t first = 0, last = int64_t(b.width - 1);
        bool skip = false;
        if (C < 0) {
            skip = skip || U < 0;
            if (!skip) {
                last = std::min(last, (0x7FFF - U) / C);
                first = std::max<int64_t>(0, (w * 65536 - 0x27FFF - U) / C);
            }
        } else if (C > 0) {
            skip = skip || (U >> 16) >= w - 1;
            if (!skip) {
                first = std::max<int64_t>(0, (0x10000 - U) / C);
                last = std::min(last, (w * 65536 - 0x17FFF - U) / C);
            }
        } else {
            // With no horizontal step every pixel in the row shares one u, so the row is kept only
            // when u lies in [0, (w - 1) * 65536).
            skip = skip || !(U >= 0 && U < (w - 1) * 65536);
        }
        if (S < 0) {
            skip = skip || (V >> 16) < 0;
            if (!skip) {
                last = std::min(last, (-V) / S);
                first = std::max(first, (h * 65536 - 0x27FFF - V) / S);
            }
        } else if (S > 0) {
            skip = skip || (V >> 16) >= h - 1;
            if (!skip) {
                first = std::max(first, (0x10000 - V) / S);
                last = std::min(last, (h * 65536 - 0x17FFF - V) / S);
            }
        } else {
            skip = skip || !(V >= 0 && V < (h - 1) * 65536);
        }
        if (skip || first > last)
            continue;
        for (int64_t i = first; i <= last; ++i) {
            const int64_t u = U + i * C, v = V + i * S;
            const int64_t tx = u >> 16, ty = v >> 16;
            // tx + 1 and ty + 1 must also be inside, because each sample reads the pixels to its
            // right and below.
            if (tx < 0 || ty < 0 || tx + 1 >= w || ty + 1 >= h) {
                ++outsideSamples;
                continue;
            }
            // The fractions are the low 16 bits of u and v, with bit 0 forced on.
            const uint32_t fx = (uint32_t(u) & 0xFFFE) | 1, fy = (uint32_t(v) & 0xFFFE) | 1;
            const uint32_t texels[4] = {src.At(int(srcRect.x + tx), int(srcRect.y + ty)),
                                        src.At(int(srcRect.x + tx + 1), int(srcRect.y + ty)),
                                        src.At(int(srcRect.x + tx), int(srcRect.y + ty + 1)),
                                        src.At(int(srcRect.x + tx + 1), int(srcRect.y + ty + 1))};
            // Bilinear weights in 16.16: each is a product of (1 - f) or f along both axes,
            // shifted back down, so together they come to about 0x10000.
            const uint64_t weights[4] = {((0x10000 - fy) * uint64_t(0x10000 - fx)) >> 16,
                                         ((0x10000 - fy) * uint64_t(fx)) >> 16, (fy * uint64_t(0x10000 - fx)) >> 16,
                                         (fy * uint64_t(fx)) >> 16};
            uint32_t a = 0, sum[3] = {0, 0, 0};
            for (int t = 0; t < 4; ++t) {
                // ai is the texel alpha times its weight, from 0 to 255. A tinted normal draw
                // scales it further by ca / 256, and sum collects each channel premultiplied by
                // these alphas.
                uint32_t ai = uint32_t((weights[t] * (texels[t] >> 24)) >> 16);
                if (!white && drawMode == 0)
                    ai = (ai * ca) >> 8;
                a += ai;
                sum[0] += Ch(texels[t], 16) * ai;
                sum[1] += Ch(texels[t], 8) * ai;
                sum[2] += Ch(texels[t], 0) * ai;
            }
            // A fully transparent sample leaves the destination unchanged.
            if (a == 0)
                continue;
            uint32_t& d = dest.At(int(int64_t(b.x) + i), int(int64_t(b.y) + k));
            const uint32_t cd[3] = {Ch(d, 16), Ch(d, 8), Ch(d, 0)};
            // Additive: sum >> 8 is the premultiplied colour, and a tinted draw multiplies it by
            // the alpha-scaled tint, with the three channels shifted in different orders. Channels
            // saturate at 255 and the destination alpha is kept.
            if (drawMode != 0) {
                uint32_t add[3];
                if (white) {
                    for (int n = 0; n < 3; ++n)
                        add[n] = sum[n] >> 8;
                } else {
                    const uint32_t t[3] = {ca * uint32_t(color.red) / 255, ca * uint32_t(color.green) / 255,
                                           ca * uint32_t(color.blue) / 255};
                    add[0] = ((sum[0] >> 8) * t[0]) >> 8;
                    add[1] = (sum[1] * t[1]) >> 16;
                    add[2] = (sum[2] * t[2]) >> 16;
                }
                d = (d & 0xFF000000) | Make(0, Sat(cd[0] + add[0]), Sat(cd[1] + add[1]), Sat(cd[2] + add[2]));
                continue;
            }
            // Normal: sc is the premultiplied colour, multiplied by tint + 1 on a 256 scale when
            // tinted.
            uint32_t sc[3];
            if (white) {
                for (int n = 0; n < 3; ++n)
                    sc[n] = sum[n] >> 8;
            } else {
                sc[0] = ((sum[0] * (uint32_t(color.red) + 1)) >> 16) & 0xFF;
                sc[1] = (((sum[1] >> 8) * (uint32_t(color.green) + 1)) >> 8) & 0xFF;
                sc[2] = (((sum[2] >> 8) * (uint32_t(color.blue) + 1)) >> 8) & 0xFF;
            }
            // A summed alpha of 251 or more is written as fully opaque.
            if (a >= 251) {
                d = Make(255, sc[0], sc[1], sc[2]);
                continue;
            }
            // den is the combined coverage on a 256 scale, 256 - (256 - da)(256 - a) / 256, and
            // dividing by it undoes the premultiplication. Example: da 255 and a 128 give den =
            // 256 - (1 * 128 >> 8) = 256, so the alpha becomes 255 and each channel is (256 * sc +
            // 128 * (cd * 255 >> 8)) / 256.
            const uint32_t da = d >> 24;
            const uint32_t den = 256 - (((256 - da) * (256 - a)) >> 8);
            uint32_t out[3];
            for (int n = 0; n < 3; ++n)
                out[n] = ((256 * sc[n] + (256 - a) * ((cd[n] * da) >> 8)) / den) & 255;
            d = Make(den - 1, out[0], out[1], out[2]);
        }
    }
}

// Each destination pixel takes the source pixel at s.x + j * s.width / d.width, and likewise down,
// truncated. Transparent samples are skipped and the rest blend source-over with blue split.
void StretchNearest(Canvas& dest, const Canvas& src, const Rect& d, const RectD& s) {
    for (int i = 0; i < d.height; ++i)
        for (int j = 0; j < d.width; ++j) {
            const uint32_t p = src.At(int(s.x + j * s.width / d.width), int(s.y + i * s.height / d.height));
            if ((p >> 24) != 0)
                dest.At(d.x + j, d.y + i) = SourceOver(p, p >> 24, dest.At(d.x + j, d.y + i), true);
        }
}

// Box-filter scaling in two passes. Each touched source row is spread across destination columns
// into across, then those rows are spread down into down, and the final sums are blended onto
// dest. Columns weigh on a 257 scale and rows on 256, so a full-weight channel sums to channel *
// 257 * 256, and >> 16 brings it back near 0 to 255. Destination entries are numbered from 1.
void StretchSmooth(Canvas& dest, const Canvas& src, const Rect& d, const RectD& s) {
    // Touched source pixels.
    const int x0 = std::max(0, int(std::floor(s.x)));
    const int y0 = std::max(0, int(std::floor(s.y)));
    // x1 reaches every column s touches, a partial last one included. Example: s.x 1.5 and width 2
    // give x0 = 1 and x1 = 1 + ceil(2.5) = 4, so columns 1 to 3.
    const int x1 = std::min(src.width, int(std::floor(s.x)) + int(std::ceil(s.x - std::floor(s.x) + s.width)));
    const int y1 = std::min(src.height, int(std::floor(s.y)) + int(std::ceil(s.y - std::floor(s.y) + s.height)));
    if (x1 <= x0 || y1 <= y0)
        return;
    const int cols = x1 - x0, rows = y1 - y0;
    // Per touched row, entry -> sums of blue, green, red, alpha.
    std::vector<std::map<int, std::vector<int64_t>>> across{size_t(rows)};
    const auto add = [](std::map<int, std::vector<int64_t>>& m, int entry, uint32_t p, int64_t weight) {
        std::vector<int64_t>& e = m[entry];
        e.resize(4, 0);
        e[0] += int64_t(p & 0xFF) * weight;
        e[1] += int64_t((p >> 8) & 0xFF) * weight;
        e[2] += int64_t((p >> 16) & 0xFF) * weight;
        e[3] += int64_t(p >> 24) * weight;
    };
    for (int r = 0; r < rows; ++r) {
        // Shrinking: source column c covers scale destination pixels from start, numbered from 1.
        // It goes wholly into one entry or is split at the pixel boundary. Example: scale 0.5 with
        // s.x = x0 puts column 0 at 1 to 1.5, all in entry 1 with weight int(0.5 * 257) = 128.
        if (d.width <= s.width) {
            const double scale = d.width / s.width;
            for (int c = 0; c < cols; ++c) {
                const uint32_t p = src.At(x0 + c, y0 + r);
                const double start = scale * c + (x0 - s.x) * scale + 1;
                const double end = start + scale;
                if (int(start) == int(end)) {
                    add(across[size_t(r)], int(start), p, int64_t(scale * 257));
                } else {
                    add(across[size_t(r)], int(start), p, int64_t((int(end) - start) * 257));
                    add(across[size_t(r)], int(end), p, int64_t((end - int(end)) * 257));
                }
            }
        } else {
            // Enlarging: step places the first destination column at s.x and the last at s.x +
            // s.width - 1. Each column mixes source columns n and n + 1 linearly by the fraction
            // of q.
            const double step = d.width == 1 ? s.width / d.width : (s.width - 1) / (d.width - 1);
            for (int j = 1; j <= d.width; ++j) {
                // Sample positions stay on the touched columns (a sliver narrower than a pixel steps backwards).
                const double q = std::max((j - 1) * step + s.x, double(x0));
                const int n = std::min(int(q), x1 - 1);
                const int64_t wl = int64_t((1 - (q - n)) * 257);
                // right is clamped to the last touched column, so the final sample pairs that
                // column with itself.
                const int right = std::min(n + 1, x1 - 1);
                add(across[size_t(r)], j, src.At(n, y0 + r), wl);
                add(across[size_t(r)], j, src.At(right, y0 + r), 257 - wl);
            }
        }
    }
    std::map<int, std::map<int, std::vector<int64_t>>> down;
    const auto addRow = [&](int target, int r, int64_t weight) {
        for (auto& [entry, sums] : across[size_t(r)]) {
            std::vector<int64_t>& e = down[target][entry];
            e.resize(4, 0);
            for (int k = 0; k < 4; ++k)
                e[size_t(k)] += sums[size_t(k)] * weight;
        }
    };
    // Rows are split the same way as columns, using floor and a 256 scale.
    if (d.height <= s.height) {
        const double scale = d.height / s.height;
        for (int r = 0; r < rows; ++r) {
            const double start = scale * r + (y0 - s.y) * scale + 1;
            const double end = start + scale;
            if (std::floor(start) == std::floor(end)) {
                addRow(int(std::floor(start)), r, int64_t(scale * 256));
            } else {
                addRow(int(std::floor(start)), r, int64_t((std::floor(end) - start) * 256));
                addRow(int(std::floor(end)), r, int64_t((end - std::floor(end)) * 256));
            }
        }
    } else {
        // Enlarging rows measures q from the fractional part of s.y, so it indexes the touched
        // rows from y0, and the last row pairs with itself.
        const double step = d.height == 1 ? s.height / d.height : (s.height - 1) / (d.height - 1);
        for (int j = 1; j <= d.height; ++j) {
            const double q = std::max((j - 1) * step + (s.y - std::trunc(s.y)), 0.0);
            const int n = std::min(int(q), rows - 1);
            const int64_t wl = int64_t((1 - (q - n)) * 256);
            addRow(j, n, wl);
            addRow(j, n == rows - 1 ? n : n + 1, 256 - wl);
        }
    }
    for (int i = 0; i < d.height; ++i)
        for (int j = 0; j < d.width; ++j) {
            // Entries are numbered from 1, so pixel (j, i) reads down[i + 1][j + 1]; a pixel with
            // no entry is left unchanged.
            auto row = down.find(i + 1);
            if (row == down.end())
                continue;
            auto entry = row->second.find(j + 1);
            if (entry == row->second.end())
                continue;
            const std::vector<int64_t>& e = entry->second;
            // Alpha sums above 0xF9FFFF, which would shift to more than 249, count as 255, and a
            // result of 0 leaves the pixel.
            const int64_t a = e[3] > 0xF9FFFF ? 255 : e[3] >> 16;
            if (a <= 0)
                continue;
            uint32_t& px = dest.At(d.x + j, d.y + i);
            // Each channel keeps (256 - a) / 256 of the destination and adds a / 256 of the
            // filtered source; e[2], e[1] and e[0] hold red, green and blue.
            const auto mix = [&](int64_t sum, uint32_t cd) {
                return uint32_t(((cd * (256 - a)) >> 8) + (((sum >> 16) * a) >> 8));
            };
            // The alpha grows by (255 - da) * a / 255, so an opaque destination stays at 255.
            const uint32_t da = px >> 24;
            px = Make(uint32_t(da + ((255 - da) * a) / 255), mix(e[2], Ch(px, 16)), mix(e[1], Ch(px, 8)),
                      mix(e[0], Ch(px, 0)));
        }
}

} // namespace DrawRef
