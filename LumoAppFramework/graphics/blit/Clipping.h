// Where a draw lands: the one home of the clipping and area arithmetic that the in-memory image, the native image
// and the routes share. A blit's area kept inside both buffers, a rotated source area kept inside its buffer, a
// rotated walk's row narrowed to the samples that stay inside it, the lines the stepping arithmetic can take and the
// level and upright ones that are rectangles, a rotation's clipped bounds, and a stretch's clip mapped back onto
// its source.
#pragma once

#include "base/Rect.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

// The area of a blit of the source rectangle srcRect to (x, y), kept inside both the source's buffer and the
// destination's. Source offset i (0 to srcRect.width - 1) lands on column x + i, or x + width - 1 - i when mirrored;
// only offsets i in [i0, i1) and rows j in [j0, j1) are drawn. Unmirrored, the offsets in [reach0, reach1) lie
// inside both the source's and the destination's rows, which the vector rows may read and write back unchanged
// around the pixels they draw.
struct BlitArea {
    int64_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    int64_t reach0 = 0, reach1 = 0;
    // Where offset 0 of row 0 lies: in the source, and (unmirrored) in the destination.
    int64_t srcX = 0, srcY = 0, destX = 0, destY = 0;

    bool Empty() const { return i0 >= i1 || j0 >= j1; }
    int Width() const { return int(i1 - i0); }
    int Height() const { return int(j1 - j0); }
    // The first drawn pixel, unmirrored: its source column and row, its destination column and row.
    int SrcLeft() const { return int(srcX + i0); }
    int SrcTop() const { return int(srcY + j0); }
    int DestLeft() const { return int(destX + i0); }
    int DestTop() const { return int(destY + j0); }
    // The reach before and after offset i, as pixel offsets from i, kept within the range of an int.
    int ReachBefore(int64_t i) const { return int(std::max<int64_t>(reach0 - i, -(int64_t(1) << 30))); }
    int ReachAfter(int64_t i) const { return int(std::min<int64_t>(reach1 - i, int64_t(1) << 30)); }
};

BlitArea ClipBlit(int x, int y, const Rect& srcRect, int srcWidth, int srcHeight, int destWidth, int destHeight,
                  bool mirror = false);

// Keeps a rotated source area inside a source buffer of the given size. The part cut from the left or top moves
// the position by as much and the rotation centre back by as much, so that the kept pixels land where they would
// have; false when nothing is left.
bool ClipSourceArea(int bufferWidth, int bufferHeight, Rect& srcRect, float& x, float& y, float& centerX,
                    float& centerY);

// Narrows the span [first, last] of one row so that every sample at position p + i * step, and its next
// neighbour, lies inside an area of extent texels (16.16). A falling position keeps lowMargin above 0 (the
// horizontal walk keeps half a texel, the vertical none). False when the row draws nothing.
bool NarrowSpan(int64_t p, int64_t step, int64_t extent, int64_t lowMargin, int64_t& first, int64_t& last);

// Callers clip lines to the image first; end points that are not numbers, or so far out that the stepping
// arithmetic could overflow, draw nothing.
bool LineDrawable(double x1, double y1, double x2, double y2);

// The rectangle a level or upright line becomes (a length beyond the int range kept to INT32_MAX); false for any
// other line.
bool StraightLineRect(double x1, double y1, double x2, double y2, Rect& rect);

// The clipped bounding box of a source area rotated about its centre point and placed at (x, y); false when
// nothing of it lies inside the clip.
bool GetRotatedBounds(float x, float y, const Rect& srcRect, const Rect& clip, double angle, float centerX,
                      float centerY, RectD& bounds);
// The destination clipped to the clip, and the part of the source that maps onto it; false when empty.
bool MapStretchedClip(const Rect& srcRect, const Rect& destRect, const Rect& clip, RectD& srcOut, Rect& destOut);
// The same for a horizontally mirrored stretch (the source part taken from the opposite side).
bool MapStretchedMirrorClip(const Rect& srcRect, const Rect& destRect, const Rect& clip, RectD& srcOut, Rect& destOut);

} // namespace Lumo
