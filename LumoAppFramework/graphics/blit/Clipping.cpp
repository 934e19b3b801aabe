// The clipping and area arithmetic of Clipping.h: integer offsets kept in 64 bits, so that positions anywhere in the
// int range clip without overflowing.
#include "graphics/blit/Clipping.h"
#include "base/TruncInt.h"

#include <cmath>
#include <cstdint>

namespace Lumo {

// Finds the source columns [i0, i1) and rows [j0, j1) of srcRect, counted from its corner, that
// lie both inside the source buffer and on the destination once drawn at (x, y); the bounds are
// worked out in 64 bits so that x + w cannot overflow.
BlitArea ClipBlit(int x, int y, const Rect& srcRect, int srcWidth, int srcHeight, int destWidth, int destHeight,
                  bool mirror) {
    const int64_t w = srcRect.width, h = srcRect.height, sx = srcRect.x, sy = srcRect.y;
    BlitArea a;
    if (mirror) {
        // Mirrored, column i lands at x + w - 1 - i, so it stays on the destination only for i
        // from x + w - destWidth up to x + w.
        a.i0 = std::max<int64_t>({0, -sx, int64_t(x) + w - destWidth});
        a.i1 = std::min<int64_t>({w, srcWidth - sx, int64_t(x) + w});
    } else {
        // Example: x = -3, sx = 0, w = 10, srcWidth 10, destWidth 100 give i0 = 3 and i1 = 10.
        a.i0 = std::max<int64_t>({0, -sx, -int64_t(x)});
        a.i1 = std::min<int64_t>({w, srcWidth - sx, int64_t(destWidth) - x});
        // The same bounds without clamping to srcRect's own 0 to w; they are set only when
        // unmirrored.
        a.reach0 = std::max<int64_t>(-sx, -int64_t(x));
        a.reach1 = std::min<int64_t>(srcWidth - sx, int64_t(destWidth) - x);
    }
    a.j0 = std::max<int64_t>({0, -sy, -int64_t(y)});
    a.j1 = std::min<int64_t>({h, srcHeight - sy, int64_t(destHeight) - y});
    a.srcX = sx;
    a.srcY = sy;
    a.destX = x;
    a.destY = y;
    return a;
}

// Cuts srcRect down to the buffer and moves the draw position by the cut so that the kept pixels
// land where they did. The centre moves back by the same amount, so the pivot stays put; a srcRect
// at x = -4 gives dx = 4, x + 4 and centerX - 4.
bool ClipSourceArea(int bufferWidth, int bufferHeight, Rect& srcRect, float& x, float& y, float& centerX,
                    float& centerY) {
    const Rect kept = Rect::Intersection(srcRect, Rect(0, 0, bufferWidth, bufferHeight));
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

// Narrows [first, last] to the step indices i whose 16.16 position p + i * step lies within the
// limits below. C++ division truncates toward zero. It returns false when the walk starts outside
// those limits or no index is left.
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

bool LineDrawable(double x1, double y1, double x2, double y2) {
    constexpr double kLineLimit = 1e9;
    // The test is written negated so that NaN, which fails every comparison, is rejected too.
    for (double v : {x1, y1, x2, y2})
        if (!(std::fabs(v) <= kLineLimit))
            return false;
    return true;
}

// Returns a one-pixel-thick rect for a horizontal or vertical line only; the length counts both
// truncated ends and is capped at INT32_MAX. For example, x1 = 5 and x2 = 2 give left 2 and width
// 4.
bool StraightLineRect(double x1, double y1, double x2, double y2, Rect& rect) {
    if (y1 == y2) {
        const int left = TruncSat<int>(std::min(x1, x2));
        const int right = TruncSat<int>(std::max(x1, x2));
        rect = Rect(left, TruncSat<int>(y1), int(std::min<int64_t>(int64_t(right) - left + 1, INT32_MAX)),
                    TruncSat<int>(y2 - y1 + 1));
        return true;
    }
    if (x1 == x2) {
        const int top = TruncSat<int>(std::min(y1, y2));
        const int bottom = TruncSat<int>(std::max(y1, y2));
        rect = Rect(TruncSat<int>(x1), top, TruncSat<int>(x2 - x1 + 1),
                    int(std::min<int64_t>(int64_t(bottom) - top + 1, INT32_MAX)));
        return true;
    }
    return false;
}

bool GetRotatedBounds(float x, float y, const Rect& srcRect, const Rect& clip, double angle, float centerX,
                      float centerY, RectD& bounds) {
    // Rotates the four corners of srcRect about the centre, in float, shifts them by (x, y), and
    // clips their bounding box to clip.
    const float c = std::cos(float(angle));
    const float s = std::sin(float(angle));
    const float w = float(srcRect.width), h = float(srcRect.height);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    float minX = 10000000.0f, minY = 10000000.0f, maxX = -10000000.0f, maxY = -10000000.0f;
    for (const auto& p : corners) {
        const float px = p[0] - centerX, py = p[1] - centerY;
        const float X = c * px + s * py + centerX + x;
        const float Y = c * py - s * px + centerY + y;
        minX = std::min(minX, X);
        minY = std::min(minY, Y);
        maxX = std::max(maxX, X);
        maxY = std::max(maxY, Y);
    }
    bounds = RectD::Intersection(RectD(minX, minY, double(maxX) - minX, double(maxY) - minY),
                                 RectD(clip.x, clip.y, clip.width, clip.height));
    return bounds.width > 0 && bounds.height > 0;
}

// The destination is clipped first; the source area then moves by the same cut, scaled by the
// source-to-destination ratio. For example, src width 20, dest 0 to 40 and clip 10 to 20 give sx =
// 0.5, srcOut.x = srcRect.x + 5 and width 5.
bool MapStretchedClip(const Rect& srcRect, const Rect& destRect, const Rect& clip, RectD& srcOut, Rect& destOut) {
    destOut = Rect::Intersection(destRect, clip);
    // This check comes before the divisions below, so a zero-size destRect is never divided by.
    if (destRect.width <= 0 || destRect.height <= 0)
        return false;
    const double sx = double(srcRect.width) / destRect.width;
    const double sy = double(srcRect.height) / destRect.height;
    srcOut.x = srcRect.x + (double(destOut.x) - destRect.x) * sx;
    srcOut.y = srcRect.y + (double(destOut.y) - destRect.y) * sy;
    srcOut.width = srcRect.width + (double(destOut.width) - destRect.width) * sx;
    srcOut.height = srcRect.height + (double(destOut.height) - destRect.height) * sy;
    return srcOut.width > 0 && srcOut.height > 0 && destOut.width > 0 && destOut.height > 0;
}

bool MapStretchedMirrorClip(const Rect& srcRect, const Rect& destRect, const Rect& clip, RectD& srcOut, Rect& destOut) {
    if (!MapStretchedClip(srcRect, destRect, clip, srcOut, destOut))
        return false;
    const double sx = double(srcRect.width) / destRect.width;
    // Mirrored, the kept area's distance from destRect's right edge becomes the source offset:
    // dest 0 to 40 kept at 10 to 20 gives srcOut.x = srcRect.x + 10.
    srcOut.x = srcRect.x + (double(destRect.x) + destRect.width - double(destOut.x) - double(destOut.width)) * sx;
    return true;
}

} // namespace Lumo
