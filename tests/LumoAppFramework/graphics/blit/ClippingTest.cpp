// The shared clipping arithmetic: a blit's area against the pixels that really lie inside both buffers, the line
// helpers at the edges of the range the stepping arithmetic takes, and a rotated walk's narrowed span against the
// samples it keeps.
#include "graphics/blit/Clipping.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>

using namespace Lumo;

namespace {

struct BlitCase {
    int x, y;
    Rect src;
    int srcWidth, srcHeight, destWidth, destHeight;
};

std::string Describe(const BlitCase& c, bool mirror) {
    std::ostringstream out;
    out << "blit of (" << c.src.x << "," << c.src.y << " " << c.src.width << "x" << c.src.height << ") from "
        << c.srcWidth << "x" << c.srcHeight << " to (" << c.x << "," << c.y << ") in " << c.destWidth << "x"
        << c.destHeight << (mirror ? " mirrored" : "");
    return out.str();
}

// Every offset of the source rectangle is drawn exactly where its source pixel and its destination pixel both lie
// inside their buffers; unmirrored, the reach is every offset whose source and destination columns do.
void ExpectAreaIsTheVisiblePixels(const BlitCase& c, bool mirror) {
    const BlitArea a = ClipBlit(c.x, c.y, c.src, c.srcWidth, c.srcHeight, c.destWidth, c.destHeight, mirror);
    SCOPED_TRACE(Describe(c, mirror));
    const auto columnInside = [&](int64_t i) {
        const int64_t sx = int64_t(c.src.x) + i;
        const int64_t dx = mirror ? int64_t(c.x) + c.src.width - 1 - i : int64_t(c.x) + i;
        return sx >= 0 && sx < c.srcWidth && dx >= 0 && dx < c.destWidth;
    };
    const auto rowInside = [&](int64_t j) {
        const int64_t sy = int64_t(c.src.y) + j, dy = int64_t(c.y) + j;
        return sy >= 0 && sy < c.srcHeight && dy >= 0 && dy < c.destHeight;
    };
    bool anyColumn = false, anyRow = false;
    for (int64_t i = -2; i < c.src.width + 2; ++i) {
        const bool inside = i >= 0 && i < c.src.width && columnInside(i);
        anyColumn = anyColumn || inside;
        if (!a.Empty()) {
            EXPECT_EQ(inside, i >= a.i0 && i < a.i1) << "offset " << i;
        }
        if (!mirror) {
            EXPECT_EQ(columnInside(i), i >= a.reach0 && i < a.reach1) << "reach at offset " << i;
        }
    }
    for (int64_t j = -2; j < c.src.height + 2; ++j) {
        const bool inside = j >= 0 && j < c.src.height && rowInside(j);
        anyRow = anyRow || inside;
        if (!a.Empty()) {
            EXPECT_EQ(inside, j >= a.j0 && j < a.j1) << "row " << j;
        }
    }
    EXPECT_EQ(a.Empty(), !anyColumn || !anyRow);
    if (!a.Empty() && !mirror) {
        EXPECT_EQ(a.SrcLeft(), c.src.x + a.i0);
        EXPECT_EQ(a.SrcTop(), c.src.y + a.j0);
        EXPECT_EQ(a.DestLeft(), c.x + a.i0);
        EXPECT_EQ(a.DestTop(), c.y + a.j0);
        EXPECT_EQ(a.Width(), a.i1 - a.i0);
        EXPECT_EQ(a.Height(), a.j1 - a.j0);
    }
}

TEST(ClippingTest, BlitAreaIsExactlyThePixelsInsideBothBuffers) {
    const BlitCase cases[] = {
        {3, 4, Rect(0, 0, 8, 6), 8, 6, 20, 20},         // wholly inside
        {-3, -2, Rect(0, 0, 8, 6), 8, 6, 20, 20},       // cut at the destination's left and top
        {15, 17, Rect(0, 0, 8, 6), 8, 6, 20, 20},       // cut at its right and bottom
        {2, 2, Rect(-2, -3, 8, 6), 5, 4, 20, 20},       // source rectangle reaching outside its buffer on both sides
        {-5, 1, Rect(4, 0, 10, 3), 12, 3, 6, 10},       // both cut on one side
        {30, 0, Rect(0, 0, 4, 4), 4, 4, 20, 20},        // beside the destination
        {0, 0, Rect(10, 10, 4, 4), 8, 8, 20, 20},       // beside the source
        {0, 0, Rect(0, 0, 0, 5), 8, 8, 20, 20},         // empty rectangle
        {-2147483647, 0, Rect(0, 0, 6, 2), 6, 2, 4, 4}, // positions at the ends of the int range
        {2147483640, 0, Rect(0, 0, 6, 2), 6, 2, 4, 4},
    };
    for (const BlitCase& c : cases)
        for (bool mirror : {false, true})
            ExpectAreaIsTheVisiblePixels(c, mirror);

    std::mt19937 rng(37);
    const auto in = [&](int low, int high) { return low + int(rng() % uint32_t(high - low + 1)); };
    for (int trial = 0; trial < 2000; ++trial) {
        const BlitCase c{in(-12, 24), in(-12, 24), Rect(in(-6, 12), in(-6, 12), in(0, 14), in(0, 14)),
                         in(1, 12),   in(1, 12),   in(1, 16),
                         in(1, 16)};
        ExpectAreaIsTheVisiblePixels(c, trial % 2 == 1);
    }
}

TEST(ClippingTest, StraightLinesBecomeRectanglesWithinTheIntRange) {
    struct Case {
        double x1, y1, x2, y2;
        bool straight;
        Rect rect;
    };
    const Case cases[] = {
        {2.5, 3, 7.9, 3, true, Rect(2, 3, 6, 1)}, // level, either way round
        {7.9, 3, 2.5, 3, true, Rect(2, 3, 6, 1)},
        {4, 9, 4, 1.2, true, Rect(4, 1, 1, 9)}, // upright
        {4, 4, 4, 4, true, Rect(4, 4, 1, 1)},   // a point
        {0, 0, 5, 1, false, Rect()},            // neither
        {-1e9, 7, 1e9, 7, true, Rect(-1000000000, 7, 2000000001, 1)},
        // Beyond the range the stepping arithmetic takes, the length is kept to the int range instead of overflowing.
        {-3e9, 7, 3e9, 7, true, Rect(INT_MIN, 7, INT32_MAX, 1)},
        {7, 3e9, 7, -3e9, true, Rect(7, INT_MIN, 1, INT32_MAX)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        Rect r(-1, -1, -1, -1);
        ASSERT_EQ(StraightLineRect(c.x1, c.y1, c.x2, c.y2, r), c.straight);
        if (c.straight) {
            EXPECT_EQ(r.x, c.rect.x);
            EXPECT_EQ(r.y, c.rect.y);
            EXPECT_EQ(r.width, c.rect.width);
            EXPECT_EQ(r.height, c.rect.height);
        }
    }
}

TEST(ClippingTest, LinesBeyondTheSteppingRangeAreNotDrawable) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(LineDrawable(-1e9, 1e9, 0, 0.5));
    for (double bad : {nan, inf, -inf, 1e9 + 1, -1.5e9}) {
        EXPECT_FALSE(LineDrawable(bad, 0, 0, 0)) << bad;
        EXPECT_FALSE(LineDrawable(0, 0, 0, bad)) << bad;
    }
}

// Every sample the narrowed span keeps, and its next neighbour, lies inside the area, for steps of at most one texel
// a pixel either way, as a rotation's are.
TEST(ClippingTest, NarrowedSpanKeepsTheSamplesInsideTheArea) {
    std::mt19937 rng(3737);
    const int64_t one = 0x10000;
    for (int trial = 0; trial < 3000; ++trial) {
        const int64_t extent = 2 + int64_t(rng() % 40);
        const int64_t step = int64_t(rng() % (2 * one + 1)) - one;
        const int64_t p = int64_t(rng() % uint32_t(60 * one)) - 10 * one;
        const int64_t margin = trial % 2 ? 0x7FFF : 0;
        const int64_t lastColumn = 80;
        int64_t first = 0, last = lastColumn;
        const bool drawn = NarrowSpan(p, step, extent, margin, first, last);
        // The sample's texel and its right (or lower) neighbour.
        const auto inside = [&](int64_t i) {
            const int64_t at = p + i * step;
            return at >= 0 && (at >> 16) + 1 < extent;
        };
        if (!drawn)
            continue;
        SCOPED_TRACE(::testing::Message() << "p " << p << " step " << step << " extent " << extent);
        ASSERT_GE(first, 0);
        ASSERT_LE(last, lastColumn);
        for (int64_t i = first; i <= last; ++i)
            ASSERT_TRUE(inside(i)) << "sample " << i;
    }
}

} // namespace
