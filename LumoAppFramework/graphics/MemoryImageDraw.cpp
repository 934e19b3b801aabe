// Software drawing of in-memory images into their own 32-bit pixels: fills, clears, lines, coverage spans and
// the normal and additive blits.
#include "app/LumoAppBase.h"
#include "graphics/ImageRasterizer.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/blit/BlitRoutes.h"
#include "graphics/blit/Clipping.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace Lumo {

using namespace PixelBlend;

namespace PixelBlend {

namespace {
// Maps a sum of two 8-bit channels to a saturated channel: 0 to 255 stay as they are and anything
// larger becomes 255, so 200 + 100 = 300 gives 255.
uint8_t FallbackSaturation(int i) {
    return uint8_t(i < 256 ? i : 255);
}
struct FallbackTable {
    // 512 entries cover every index the additive routines form, since a channel plus an addend is
    // at most 255 + 255 = 510.
    uint8_t entries[512];
    FallbackTable() {
        for (int i = 0; i < 512; ++i)
            entries[i] = FallbackSaturation(i);
    }
};
// Clamps any int into 0..255, so 300 becomes 255 and -5 becomes 0; colour channels outside a byte
// never reach the packing.
uint32_t Channel(int value) {
    return uint32_t(std::clamp(value, 0, 255));
}
} // namespace

// white is true only for an exact match with Color::White, and the blits use it to choose their
// untinted routes; the channels are clamped copies of the colour's.
Tint::Tint(const Color& c)
    : r(Channel(c.red)), g(Channel(c.green)), b(Channel(c.blue)), a(Channel(c.alpha)), white(c == Color::White) {}

// Returns the application's table while gApp exists; before that (or without it) a table built on
// the first such call from FallbackSaturation is shared by all later calls.
const uint8_t* SaturationTable() {
    if (gApp)
        return gApp->mSaturationTable;
    static const FallbackTable table;
    return table.entries;
}

// Pitch and width are both the buffer width. The palette route is taken only when the image has no
// 32-bit pixels but has both a palette and indices; otherwise bits comes from GetBits(), and
// WithFetch tests bits first.
SourcePixels SourcePixelsOf(MemoryImage* source) {
    SourcePixels s;
    s.pitch = source->GetBufferWidth();
    s.width = source->GetBufferWidth();
    s.height = source->GetBufferHeight();
    if (!source->mBits && source->mPalette && source->mIndices) {
        s.palette = source->mPalette;
        s.indices = source->mIndices;
    } else {
        s.bits = source->GetBits();
    }
    return s;
}

std::vector<uint32_t>& RowBuffer() {
    // One scratch vector per thread; it only grows, so repeated draws reallocate only when a wider
    // row than before appears.
    thread_local std::vector<uint32_t> buffer;
    return buffer;
}

// True when a stored size is set (either side non-zero) and differs from mWidth by mHeight. A 0 by
// 0 stored size gives false; 64 by 64 stored with mWidth 32 gives true, and such sources are drawn
// through the triangle rasteriser.
bool HasStoredSize(const MemoryImage* image) {
    return (image->mStoredWidth || image->mStoredHeight) &&
           (image->mStoredWidth != image->mWidth || image->mStoredHeight != image->mHeight);
}

MemoryImage* StampSource(Image* source) {
    // Most sources are plain in-memory images, which are told apart without the search of a cast (it is paid on
    // every draw of a text's glyphs).
    MemoryImage* image = source && typeid(*source) == typeid(MemoryImage) ? static_cast<MemoryImage*>(source)
                                                                          : dynamic_cast<MemoryImage*>(source);
    // Null or non-MemoryImage sources give null and are not stamped; a found image records the
    // current frame number in mUseStamp.
    if (image)
        image->mUseStamp = gFrameNumber;
    return image;
}

} // namespace PixelBlend

namespace {

// A rectangle cut to 0 <= x < width, 0 <= y < height; empty when nothing remains.
Rect ClipToBuffer(const Rect& rect, int width, int height) {
    return Rect::Intersection(rect, Rect(0, 0, width, height));
}

// Blends a line colour over d; the result's alpha is always 255. In the opaque case each channel
// is scaled by 255/256 with rounding, so 255 gives (255 * 255 + 127) >> 8 = 254.
uint32_t NormalLinePixel(const Tint& t, uint32_t d) {
    if (t.a == 255)
        return 0xFF000000 | ((t.r * 255 + 127) >> 8) << 16 | ((t.g * 255 + 127) >> 8) << 8 | ((t.b * 255 + 127) >> 8);
    const uint32_t a = t.a;
    // Source channel weighted by a and then by 255/256, destination by (256 - a)/256. With a =
    // 128, c = 255, cd = 0: (255 * 128 + 128) >> 8 = 128, then (128 * 255 + 127) >> 8 = 127, plus
    // 0 gives 127.
    const auto mix = [a](uint32_t c, uint32_t cd) {
        const uint32_t p = ((((c * a + 128) >> 8) * 255 + 127) >> 8);
        return ((cd * (256 - a) + 127) >> 8) + p;
    };
    return 0xFF000000 | mix(t.r, Red(d)) << 16 | mix(t.g, Green(d)) << 8 | mix(t.b, Blue(d));
}

uint32_t AdditiveLinePixel(const Tint& t, const uint8_t* sat, uint32_t d) {
    // The tint is scaled by its alpha over 255 and added with saturation: r = 200, a = 128 gives
    // 100, and over a destination red of 200 that looks up sat[300] = 255. The output alpha is
    // forced to 255.
    const uint32_t tr = (t.r * t.a) / 255, tg = (t.g * t.a) / 255, tb = (t.b * t.a) / 255;
    return 0xFF000000 | uint32_t(sat[Red(d) + tr]) << 16 | uint32_t(sat[Green(d) + tg]) << 8 | sat[Blue(d) + tb];
}

// What both line routines share: end points that cannot be drawn end the line, and a level or upright line is
// a rectangle fill (which ignores the draw mode). True when nothing is left to step.
bool DoneWithoutStepping(MemoryImage& image, double x1, double y1, double x2, double y2, const Color& color,
                         int drawMode) {
    if (!LineDrawable(x1, y1, x2, y2))
        return true;
    Rect straight;
    // A false result means the line is neither level nor upright, so the caller steps it itself.
    if (!StraightLineRect(x1, y1, x2, y2, straight))
        return false;
    image.FillRect(straight, color, drawMode);
    return true;
}

// Reads the 32-bit source word at a linear index (row times pitch plus column).
struct BitsFetch {
    const uint32_t* bits;
    uint32_t operator()(size_t i) const { return bits[i]; }
};
// The same linear index picks a palette index, which picks the 32-bit colour.
struct PaletteFetch {
    const uint8_t* indices;
    const uint32_t* palette;
    uint32_t operator()(size_t i) const { return palette[indices[i]]; }
};

// The width source pixels from index start on as 32-bit words: a 32-bit source's own, a palettised source's
// expanded into buffer.
const uint32_t* RowWords(const BitsFetch& fetch, size_t start, int, std::vector<uint32_t>&) {
    // No copy is made: the pointer is into the source itself, so when an image draws into itself,
    // pixels already written in the row are visible to later reads. This is why self draws use the
    // plain routes.
    return fetch.bits + start;
}
const uint32_t* RowWords(const PaletteFetch& fetch, size_t start, int width, std::vector<uint32_t>& buffer) {
    // The returned pointer is into buffer and is only good until the buffer is next resized by
    // another row.
    buffer.resize(size_t(width));
    for (int i = 0; i < width; ++i)
        buffer[size_t(i)] = fetch(start + size_t(i));
    return buffer.data();
}

// The blits below take the fast row routes, except when an image draws into itself: then source and destination
// may overlap within a row, and the straightforward routes, which read each pixel just before writing its own,
// keep the result the pixel-by-pixel one.

// Untinted blit onto an opaque destination: the source's run-length table lets whole runs be skipped or copied.
template <typename Fetch>
void BlitOpaqueRuns(uint32_t* dest, int destPitch, const BlitArea& area, const uint8_t* runs, int srcPitch,
                    bool selfDraw, Fetch fetch) {
    // Runs are looked up with the same linear index as the source pixels, so the run table shares
    // the source pitch. Each run's class is taken from its first pixel: class 0 writes nothing,
    // class 1 copies, and any other class blends over the opaque destination.
    std::vector<uint32_t>& buffer = RowBuffer();
    for (int row = 0; row < area.Height(); ++row) {
        uint32_t* d = dest + size_t(area.DestTop() + row) * size_t(destPitch) + area.DestLeft();
        const size_t srcStart = size_t(area.SrcTop() + row) * size_t(srcPitch) + size_t(area.SrcLeft());
        const uint32_t* s = RowWords(fetch, srcStart, area.Width(), buffer);
        int i = 0;
        while (i < area.Width()) {
            // A run reaching past the clipped area is cut at its edge: a run of 10 at i = 95 in a
            // 100-wide area covers only 5 pixels.
            const int n = std::min<int>(runs[srcStart + size_t(i)], area.Width() - i);
            switch (TransparencyClass(s[i])) {
            case 0:
                break;
            case 1:
                // std::copy leaves the result undefined when the destination's start lies inside
                // the source range, so a self draw copies forward one pixel at a time.
                if (selfDraw) {
                    for (int k = i; k < i + n; ++k)
                        d[k] = s[k];
                } else {
                    std::copy(s + i, s + i + n, d + i);
                }
                break;
            default:
                (selfDraw ? BlitRoutes::OverOpaqueRowPlain : BlitRoutes::OverOpaqueRow)(d + i, s + i, n);
                break;
            }
            i += n;
        }
    }
}

// Untinted blit from another image onto an opaque destination, where the source's run table would group its pixels
// by their own classes: each row in one pass, skipping, copying and blending pixel by pixel as the runs would.
template <typename Fetch>
void BlitOpaqueRows(uint32_t* dest, int destPitch, const BlitArea& area, int srcPitch, Fetch fetch) {
    // Used only for draws from another image (the caller checks), so the source row pointer never
    // aliases the destination row.
    std::vector<uint32_t>& buffer = RowBuffer();
    for (int row = 0; row < area.Height(); ++row) {
        uint32_t* d = dest + size_t(area.DestTop() + row) * size_t(destPitch) + area.DestLeft();
        const size_t srcStart = size_t(area.SrcTop() + row) * size_t(srcPitch) + size_t(area.SrcLeft());
        BlitRoutes::SpriteOverOpaqueRow(d, RowWords(fetch, srcStart, area.Width(), buffer), area.Width());
    }
}

// The normal blit that blends every pixel: untinted (onto a destination that may not be opaque) or tinted.
template <typename Fetch>
void BlitNormal(uint32_t* dest, int destPitch, const BlitArea& area, int srcPitch, const Tint& tint, bool selfDraw,
                Fetch fetch) {
    std::vector<uint32_t>& buffer = RowBuffer();
    // Only the tinted route reads these; a white tint takes the plain sprite blend.
    const BlitRoutes::TintParams t{tint.r, tint.g, tint.b, tint.a};
    for (int row = 0; row < area.Height(); ++row) {
        uint32_t* d = dest + size_t(area.DestTop() + row) * size_t(destPitch) + area.DestLeft();
        const size_t srcStart = size_t(area.SrcTop() + row) * size_t(srcPitch) + size_t(area.SrcLeft());
        const uint32_t* s = RowWords(fetch, srcStart, area.Width(), buffer);
        if (tint.white)
            (selfDraw ? BlitRoutes::SpriteOverRowPlain : BlitRoutes::SpriteOverRow)(d, s, area.Width());
        else
            (selfDraw ? BlitRoutes::TintedRowPlain : BlitRoutes::TintedRow)(d, s, area.Width(), t);
    }
}

// The additive blit: colours add with saturation and the destination alpha stays.
template <typename Fetch>
void BlitAdditive(uint32_t* dest, int destPitch, const BlitArea& area, int srcPitch, const Tint& tint,
                  bool sourceHasAlpha, bool selfDraw, Fetch fetch) {
    BlitRoutes::AdditiveParams p;
    // Each addend is the tint channel premultiplied by the tint alpha: alpha 255 with red 255
    // gives 255, alpha 128 gives (128 * 255) / 255 = 128.
    p.tr = (tint.a * tint.r) / 255;
    p.tg = (tint.a * tint.g) / 255;
    p.tb = (tint.a * tint.b) / 255;
    p.tinted = !tint.white;
    p.sourceHasAlpha = sourceHasAlpha;
    p.sat = SaturationTable();
    std::vector<uint32_t>& buffer = RowBuffer();
    for (int row = 0; row < area.Height(); ++row) {
        uint32_t* d = dest + size_t(area.DestTop() + row) * size_t(destPitch) + area.DestLeft();
        const size_t srcStart = size_t(area.SrcTop() + row) * size_t(srcPitch) + size_t(area.SrcLeft());
        (selfDraw ? BlitRoutes::AdditiveRowPlain
                  : BlitRoutes::AdditiveRow)(d, RowWords(fetch, srcStart, area.Width(), buffer), area.Width(), p);
    }
}

// Runs f with the fetch that matches how the source holds its pixels.
template <typename F> void WithFetch(const SourcePixels& s, F f) {
    // Both fetch types instantiate the callee, so the per-pixel loops carry no test of the source
    // format.
    if (s.bits)
        f(BitsFetch{s.bits});
    else
        f(PaletteFetch{s.indices, s.palette});
}

} // namespace

// The draw mode is ignored. An alpha-0 colour or an empty clipped rectangle writes nothing, but
// BitsChanged is still called. Alpha 255 stores the packed colour; any other alpha blends each
// pixel with SourceOverEven.
void MemoryImage::FillRect(const Rect& rect, const Color& color, int) {
    const Tint t(color);
    uint32_t* bits = GetBits();
    const int pitch = GetBufferWidth();
    const Rect r = ClipToBuffer(rect, pitch, GetBufferHeight());
    if (t.a != 0 && r.width > 0 && r.height > 0) {
        const uint32_t packed = t.Packed();
        for (int y = r.y; y < r.y + r.height; ++y) {
            uint32_t* row = bits + size_t(y) * size_t(pitch) + r.x;
            if (t.a == 255) {
                std::fill(row, row + r.width, packed);
            } else {
                for (int x = 0; x < r.width; ++x)
                    row[x] = SourceOverEven(packed, t.a, row[x]);
            }
        }
    }
    BitsChanged();
}

// Every channel of the clipped area, alpha included, becomes 0.
void MemoryImage::ClearRect(const Rect& rect) {
    uint32_t* bits = GetBits();
    const int pitch = GetBufferWidth();
    const Rect r = ClipToBuffer(rect, pitch, GetBufferHeight());
    for (int y = r.y; y < r.y + r.height; ++y)
        std::fill_n(bits + size_t(y) * size_t(pitch) + r.x, r.width, 0u);
    BitsChanged();
}

// Steps along the major axis in the manner of Bresenham, one pixel per whole major coordinate.
// Modes other than normal and additive (and alpha-0 colours) draw nothing, though BitsChanged is
// still called.
void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (DoneWithoutStepping(*this, x1, y1, x2, y2, color, drawMode))
        return;
    const Tint tint(color);
    // The pixel formulas below would make an alpha-0 colour opaque; such a line changes nothing.
    if ((drawMode == DRAWMODE_NORMAL || drawMode == DRAWMODE_ADDITIVE) && tint.a != 0) {
        uint32_t* bits = GetBits();
        const int width = GetBufferWidth();
        const int height = GetBufferHeight();
        const bool additive = drawMode == DRAWMODE_ADDITIVE;
        const uint8_t* sat = SaturationTable();
        // The axis is chosen from truncated deltas, and ties go to y: (0,0) to (5.9,5.2) gives 5
        // against 5, so the line steps in y.
        const bool xMajor = std::fabs(std::trunc(x2 - x1)) > std::fabs(std::trunc(y2 - y1));
        double startMajor = xMajor ? x1 : y1, startMinor = xMajor ? y1 : x1;
        double endMajor = xMajor ? x2 : y2, endMinor = xMajor ? y2 : x2;
        // Swapping makes k increase from start to end whatever the order of the end points.
        if (endMajor < startMajor) {
            std::swap(startMajor, endMajor);
            std::swap(startMinor, endMinor);
        }
        // The loop stops at the buffer edge along the major axis; plot checks the minor axis.
        const int64_t majorLimit = xMajor ? width : height;
        const auto plot = [&](int64_t major, int64_t minor) {
            const int64_t px = xMajor ? major : minor;
            const int64_t py = xMajor ? minor : major;
            if (px < 0 || py < 0 || px >= width || py >= height)
                return;
            uint32_t& d = bits[size_t(py) * size_t(width) + size_t(px)];
            d = additive ? AdditiveLinePixel(tint, sat, d) : NormalLinePixel(tint, d);
        };
        const double dMajor = std::fabs(endMajor - startMajor);
        const double dMinor = std::fabs(endMinor - startMinor);
        const int64_t minorStep = endMinor > startMinor ? 1 : -1;
        const double minorLow = std::min(startMinor, endMinor), minorHigh = std::max(startMinor, endMinor);
        int64_t minor = TruncSat<int64_t>(startMinor);
        plot(TruncSat<int64_t>(startMajor), minor);
        const double fraction = startMinor - std::trunc(startMinor);
        // Integer error term 2dMinor - dMajor. For (0,0) to (4,2): dMajor 4, dMinor 2, error 0,
        // diagonal step -4, straight step 4, giving pixels (0,0), (1,0), (2,1), (3,1), (4,2).
        int64_t error = TruncSat<int64_t>(2 * dMinor - dMajor);
        // Only normal lines shift the start error by the start's fractional minor position;
        // additive lines use the plain term.
        if (!additive)
            error = TruncSat<int64_t>(double(error) + double(TruncSat<int64_t>(2 * dMinor)) * fraction);
        const int64_t diagonalStep = TruncSat<int64_t>(2 * (dMinor - dMajor));
        const int64_t straightStep = TruncSat<int64_t>(2 * dMinor);
        for (int64_t k = TruncSat<int64_t>(startMajor + 1); double(k) <= endMajor && k < majorLimit; ++k) {
            if (error > 0) {
                const int64_t next = minor + minorStep;
                // A minor step that would leave the range between the end points, or a k outside
                // the major range, ends the line instead of plotting.
                if (double(k) < startMajor || double(k) > endMajor || double(next) < minorLow ||
                    double(next) > minorHigh)
                    break;
                minor = next;
                error += diagonalStep;
            } else {
                error += straightStep;
            }
            plot(k, minor);
        }
    }
    BitsChanged();
}

// Wu-style line: each step plots two neighbouring pixels whose coverages add to 255. Only normal
// mode with a non-zero alpha draws; other modes still reach BitsChanged.
void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (DoneWithoutStepping(*this, x1, y1, x2, y2, color, drawMode))
        return;
    const Tint tint(color);
    if (drawMode == DRAWMODE_NORMAL && tint.a != 0) {
        uint32_t* bits = GetBits();
        const int width = GetBufferWidth();
        const int height = GetBufferHeight();
        const uint32_t packed = tint.Packed();
        const auto plot = [&](int64_t px, int64_t py, uint32_t coverage) {
            if (px < 0 || py < 0 || px >= width || py >= height)
                return;
            // Coverage is scaled by the tint alpha: coverage 255 at alpha 128 gives (255 * 129) >>
            // 8 = 128. Zero weights are skipped.
            const uint32_t a = tint.a == 255 ? coverage : (coverage * (tint.a + 1)) >> 8;
            if (a == 0)
                return;
            uint32_t& d = bits[size_t(py) * size_t(width) + size_t(px)];
            d = SourceOverEven(packed, a, d);
        };
        // The start is the end point in the upper row; within one row the upper one, so that the flat step,
        // taken from start to end, never runs backwards.
        double sx = x1, sy = y1, ex = x2, ey = y2;
        const int64_t ty1 = TruncSat<int64_t>(y1), ty2 = TruncSat<int64_t>(y2);
        // Since sy never exceeds ey after the swap, the flat branch's step is never negative and y
        // only grows.
        if (ty2 < ty1 || (ty2 == ty1 && y2 < y1)) {
            std::swap(sx, ex);
            std::swap(sy, ey);
        }
        const int64_t yi0 = TruncSat<int64_t>(sy), yi1 = TruncSat<int64_t>(ey);
        const int64_t xi0 = TruncSat<int64_t>(sx), xi1 = TruncSat<int64_t>(ex);
        const int64_t rows = yi1 - yi0;
        const int64_t columns = std::abs(xi1 - xi0);
        // When both ends share a column, the direction comes from the unrounded x values.
        const int64_t dir = xi1 != xi0 ? (xi1 > xi0 ? 1 : -1) : (ex >= sx ? 1 : -1);
        // Start accumulator in 16.16: the product of the start's fractional offsets. sx = 2.5, sy
        // = 3.5 gives 0.25 * 65536 = 16384, so v = 64 and the first pixel gets coverage 191.
        int64_t acc = TruncSat<int64_t>(std::fabs(sx - double(xi0)) * std::fabs(sy - double(yi0)) * 65536.0);
        uint32_t v = uint32_t(acc >> 8) & 255;
        int64_t x = xi0, y = yi0;
        plot(x, y, 255 - v);
        // Steep lines step one row at a time, adding |dx|/|dy| in 16.16 and moving a column
        // whenever the accumulator passes 1.0; the count is capped at rows - 1 and at the rows
        // left above the buffer's height.
        if (columns < rows) {
            const int64_t step = TruncSat<int64_t>(std::fabs(ex - sx) / std::fabs(ey - sy) * 65536.0);
            const int64_t last = std::min<int64_t>(rows - 1, int64_t(height) - y);
            for (int64_t k = 0; k < last; ++k) {
                acc += step;
                if (acc >= 0x10000) {
                    acc &= 0xFFFF;
                    x += dir;
                }
                ++y;
                v = uint32_t(acc >> 8) & 255;
                plot(x, y, 255 - v);
                plot(x + dir, y, v);
            }
        } else {
            // Flat lines step one column at a time, moving down a row whenever the accumulator
            // passes 1.0; columns - 1 steps, then the end pixel.
            const int64_t step = TruncSat<int64_t>((ey - sy) / std::fabs(ex - sx) * 65536.0);
            for (int64_t k = 0; k < columns - 1; ++k) {
                acc += step;
                if (acc >= 0x10000) {
                    acc &= 0xFFFF;
                    ++y;
                }
                x += dir;
                v = uint32_t(acc >> 8) & 255;
                plot(x, y, 255 - v);
                plot(x, y + 1, v);
            }
        }
        // The end pixel takes the coverage left by the last step (or the start's, when no step
        // ran).
        plot(xi1, yi1, 255 - v);
    }
    BitsChanged();
}

// Each span covers span.width pixels from (span.x, span.y); coverage for a pixel is read at its
// offset from (coverX, coverY). The draw mode is ignored, and pixels outside the buffer or the
// coverage block are skipped. Null spans or coverage draw nothing.
void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int,
                                            const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight) {
    const Tint tint(color);
    uint32_t* bits = GetBits();
    const int width = GetBufferWidth();
    const int height = GetBufferHeight();
    const uint32_t packed = tint.Packed();
    for (int s = 0; spans && coverage && s < count; ++s) {
        const Span& span = spans[s];
        const int64_t cy = int64_t(span.y) - coverY;
        if (span.y < 0 || span.y >= height || cy < 0 || cy >= coverHeight)
            continue;
        uint32_t* row = bits + size_t(span.y) * size_t(width);
        // A negative coverWidth is treated as 0 so it cannot turn into a huge size_t stride.
        const uint8_t* coverRow = coverage + size_t(cy) * size_t(std::max(coverWidth, 0));
        for (int64_t j = 0; j < span.width; ++j) {
            const int64_t px = int64_t(span.x) + j;
            const int64_t cx = px - coverX;
            if (px < 0 || px >= width || cx < 0 || cx >= coverWidth)
                continue;
            // Coverage 255 at alpha 255 gives (257 * 255) >> 8 = 255; coverage 128 gives (130 *
            // 255) >> 8 = 129.
            const uint32_t a = ((uint32_t(coverRow[cx]) + 2) * tint.a) >> 8;
            if (a == 0)
                continue;
            row[px] = SourceOverEven(packed, a, row[px]);
        }
    }
    BitsChanged();
}

void MemoryImage::DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    MemoryImage* src = StampSource(source);
    if (!src || (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE))
        return;
    // Sources with a stored size are drawn as a quad through the triangle rasteriser, with UVs
    // divided by the logical size: srcRect.x = 16 in a 32-wide image gives u0 = 0.5.
    if (HasStoredSize(src)) {
        if (src->mWidth <= 0 || src->mHeight <= 0)
            return;
        const float left = float(x), top = float(y);
        const float right = left + float(srcRect.width), bottom = top + float(srcRect.height);
        const float u0 = float(srcRect.x) / float(src->mWidth);
        const float u1 = float(srcRect.x + srcRect.width) / float(src->mWidth);
        const float v0 = float(srcRect.y) / float(src->mHeight);
        const float v1 = float(srcRect.y + srcRect.height) / float(src->mHeight);
        const ImageVertex quad[4] = {{left, top, u0, v0, 0xFFFFFFFF},
                                     {right, top, u1, v0, 0xFFFFFFFF},
                                     {left, bottom, u0, v1, 0xFFFFFFFF},
                                     {right, bottom, u1, v1, 0xFFFFFFFF}};
        uint32_t* bits = GetBits();
        RasterizeImageTriangles(quad, 4, src, color, drawMode, Rect(0, 0, GetBufferWidth(), GetBufferHeight()), bits,
                                GetBufferWidth() * 4, kPixelFormatArgb, true, false);
        BitsChanged();
        return;
    }
    src->CommitBits();
    // The destination's pixels first: when an image draws into itself, making its 32-bit form frees the
    // palettised one that the source would otherwise be read from.
    uint32_t* dest = GetBits();
    const int destPitch = GetBufferWidth();
    const BlitArea area =
        ClipBlit(x, y, srcRect, src->GetBufferWidth(), src->GetBufferHeight(), destPitch, GetBufferHeight());
    if (area.Empty())
        return;
    const Tint tint(color);
    const SourcePixels sp = SourcePixelsOf(src);
    const bool self = src == this;
    if (drawMode == DRAWMODE_ADDITIVE) {
        // The additive routes treat the source's alpha by this flag.
        const bool hasAlpha = src->mHasAlpha;
        WithFetch(sp, [&](auto fetch) { BlitAdditive(dest, destPitch, area, sp.pitch, tint, hasAlpha, self, fetch); });
    } else if (tint.white && !mHasAlpha && !mHasTransparency && !self && !src->mNativeAlphaData) {
        // The run table of an image with native data takes its classes from that data (which may count faint
        // pixels as transparent); without it the classes are the pixels' own.
        WithFetch(sp, [&](auto fetch) { BlitOpaqueRows(dest, destPitch, area, sp.pitch, fetch); });
    } else if (tint.white && !mHasAlpha && !mHasTransparency) {
        // Reached for untinted draws onto an opaque destination when the image draws into itself
        // or the source has native alpha data; the run table then decides skips, copies and
        // blends.
        const uint8_t* runs = src->GetRunLengthAlpha();
        WithFetch(sp, [&](auto fetch) { BlitOpaqueRuns(dest, destPitch, area, runs, sp.pitch, self, fetch); });
    } else {
        WithFetch(sp, [&](auto fetch) { BlitNormal(dest, destPitch, area, sp.pitch, tint, self, fetch); });
    }
    BitsChanged();
}

// Copies the whole source at (x, y) with no blending, after clipping to both buffers; palettised
// sources are expanded through sp.At one pixel at a time.
void MemoryImage::CopyImageBits(MemoryImage* source, int x, int y) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    // The source's pixels are committed before the destination's are fetched, in the same order
    // DrawImage uses.
    src->CommitBits();
    uint32_t* dest = GetBits();
    const int destPitch = GetBufferWidth();
    const int srcWidth = src->GetBufferWidth(), srcHeight = src->GetBufferHeight();
    const BlitArea area =
        ClipBlit(x, y, Rect(0, 0, srcWidth, srcHeight), srcWidth, srcHeight, destPitch, GetBufferHeight());
    if (area.Empty())
        return;
    const SourcePixels sp = SourcePixelsOf(src);
    for (int row = 0; row < area.Height(); ++row) {
        uint32_t* d = dest + size_t(area.DestTop() + row) * size_t(destPitch) + area.DestLeft();
        for (int i = 0; i < area.Width(); ++i)
            d[i] = sp.At(area.SrcLeft() + i, area.SrcTop() + row);
    }
    BitsChanged();
}

} // namespace Lumo
