// Fills, clears, lines, coverage spans, blits and pixel copies of in-memory images: worked pixel values, random
// content against the per-pixel reference, the two blit routes and palettised sources against 32-bit ones, and
// the invariants every routine keeps.
#include "ImageDrawReference.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>

using namespace Lumo;
using DrawRef::Canvas;

namespace {

// Fixture shared by every draw test. rng has a fixed seed, so each randomised trial draws the same
// sprites, rectangles and colours on every run, and a failing trial number can be reproduced.
class MemoryImageDrawTest : public ::testing::Test {
protected:
    // Builds a 32-bit image holding the canvas pixels, so that draw results can be compared pixel
    // for pixel with a reference canvas through DrawRef::PixelsOf.
    std::unique_ptr<MemoryImage> Make(const Canvas& c) {
        auto image = std::make_unique<MemoryImage>();
        DrawRef::Load(*image, c);
        return image;
    }
    // Builds a palettised image and commits it, so its transparency and alpha flags are set from
    // the palette before any blit reads them.
    std::unique_ptr<MemoryImage> MakePalettised(int w, int h, const std::vector<uint8_t>& indices,
                                                const std::vector<uint32_t>& palette) {
        auto image = std::make_unique<MemoryImage>();
        DrawRef::LoadPalettised(*image, w, h, indices, palette);
        image->CommitBits();
        return image;
    }

    TestSupport::TestEnvironment env;
    LumoAppBase app;
    std::mt19937 rng{20240611};
};

using PixelMap = std::map<std::pair<int, int>, uint32_t>;

// Every pixel of the image is the base value except the listed ones.
void ExpectPixels(MemoryImage& image, uint32_t base, const PixelMap& expected, const std::string& label) {
    const Canvas c = DrawRef::PixelsOf(image);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Pixels missing from the map must equal base, so an empty map checks that nothing
            // changed.
            const auto it = expected.find({x, y});
            const uint32_t want = it == expected.end() ? base : it->second;
            EXPECT_EQ(c.At(x, y), want) << label << " at (" << x << ", " << y << ")";
        }
}

// Expands a rectangle into the map ExpectPixels takes; a zero width or height gives an empty map,
// one that expects no change.
PixelMap RectPixels(const Rect& r, uint32_t value) {
    PixelMap m;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            m[{x, y}] = value;
    return m;
}

// Rect(1, 1, 3, 2) covers columns 1..3 and rows 1..2. Every other pixel must keep dest, and each
// fill must add exactly one to mChangeCount, even when the pixels do not change.
TEST_F(MemoryImageDrawTest, FillRectOverTransparentTranslucentAndOpaquePixels) {
    struct Case {
        uint32_t dest;
        Color color;
        uint32_t expected;
    };
    // Half-alpha red over opaque blue gives 0xFF7F007F: alpha stays 255 while red and blue each
    // end at 127. Over alpha 0 the pixel takes the colour's own alpha, 0x80, with red at 0xFE.
    const Case cases[] = {
        {0x00000000, Color(255, 0, 0, 128), 0x80FE0000},  // w = 255 over alpha 0
        {0xFF0000FF, Color(255, 0, 0, 128), 0xFF7F007F},  // half over opaque blue
        {0x40102030, Color(10, 20, 30, 255), 0xFF0A141E}, // opaque colours are written as they are
        {0x12345678, Color(200, 100, 50, 0), 0x12345678}, // alpha 0 changes nothing
        {0x80808080, Color(0, 0, 0, 255), 0xFF000000},
    };
    for (const Case& c : cases) {
        auto image = Make(Canvas(5, 4, c.dest));
        const int changes = image->mChangeCount;
        image->FillRect(Rect(1, 1, 3, 2), c.color, DRAWMODE_NORMAL);
        ExpectPixels(*image, c.dest, RectPixels(Rect(1, 1, 3, 2), c.expected), "fill");
        EXPECT_EQ(image->mChangeCount, changes + 1);
    }
}

// One trial in four clears and the rest fill with a random colour and mode 0 or 1. r may reach
// past the right and bottom edges, so the expected change is limited to its intersection with the
// image.
TEST_F(MemoryImageDrawTest, FillAndClearMatchTheReferenceAndStayInTheirRectangle) {
    for (int trial = 0; trial < 200; ++trial) {
        const Canvas before = DrawRef::RandomSprite(rng, 1 + int(rng() % 40), 1 + int(rng() % 30));
        auto image = Make(before);
        // Width and height may be 0, giving an empty rectangle that must change nothing.
        const Rect r(int(rng() % before.width), int(rng() % before.height), int(rng() % 20), int(rng() % 20));
        const Rect inside = Rect::Intersection(r, Rect(0, 0, before.width, before.height));
        Canvas expected = before;
        if (trial % 4 == 0) {
            image->ClearRect(r);
            for (int y = inside.y; y < inside.y + inside.height; ++y)
                for (int x = inside.x; x < inside.x + inside.width; ++x)
                    expected.At(x, y) = 0;
        } else {
            const Color color(int(rng() % 256), int(rng() % 256), int(rng() % 256), int(rng() % 256));
            image->FillRect(r, color, int(rng() % 2));
            // The reference fill takes no mode, so both modes must give the same pixels as a plain
            // fill.
            DrawRef::FillRect(expected, inside, color);
        }
        const Canvas after = DrawRef::PixelsOf(*image);
        ASSERT_EQ(DrawRef::Differences(expected, after), "") << "trial " << trial;
        // No pixel outside the clipped rectangle may be touched.
        ASSERT_TRUE(DrawRef::SameOutside(before, after, inside));
    }
}

// Opaque white drawn diagonally over alpha 0 lands as 0xFE per channel, while upright and level
// lines, drawn as fills, write an opaque colour exactly. A diagonal must pick the same pixels
// whichever end comes first.
TEST_F(MemoryImageDrawTest, AliasedLines) {
    struct Case {
        const char* label;
        double x1, y1, x2, y2;
        Color color;
        int mode;
        uint32_t base;
        PixelMap expected;
    };
    const uint32_t white254 = 0xFFFEFEFE;
    // The diagonal from (0,0) to (3,1) takes row 0 for x 0 and 1 and row 1 for x 2 and 3. The
    // saturating case adds red 100 to 200, clamps at 255 and turns the 0x10 alpha opaque. Mode 2
    // and alpha 0 leave base untouched.
    const Case cases[] = {
        {"white diagonal",
         0,
         0,
         3,
         1,
         Color(255, 255, 255, 255),
         DRAWMODE_NORMAL,
         0,
         {{{0, 0}, white254}, {{1, 0}, white254}, {{2, 1}, white254}, {{3, 1}, white254}}},
        {"same line reversed",
         3,
         1,
         0,
         0,
         Color(255, 255, 255, 255),
         DRAWMODE_NORMAL,
         0,
         {{{0, 0}, white254}, {{1, 0}, white254}, {{2, 1}, white254}, {{3, 1}, white254}}},
        {"upright line is a fill", 5, 2, 5, 9, Color(255, 0, 0, 255), DRAWMODE_NORMAL, 0,
         RectPixels(Rect(5, 2, 1, 8), 0xFFFF0000)},
        {"level line is a fill", 9, 4, 2, 4, Color(255, 0, 0, 255), DRAWMODE_NORMAL, 0,
         RectPixels(Rect(2, 4, 8, 1), 0xFFFF0000)},
        {"additive level line blends like a fill", 1, 1, 3, 1, Color(255, 0, 0, 128), DRAWMODE_ADDITIVE, 0xFF0000FF,
         RectPixels(Rect(1, 1, 3, 1), 0xFF7F007F)},
        {"translucent line over blue",
         0,
         0,
         3,
         1,
         Color(255, 0, 0, 128),
         DRAWMODE_NORMAL,
         0xFF0000FF,
         {{{0, 0}, 0xFF7F007F}, {{1, 0}, 0xFF7F007F}, {{2, 1}, 0xFF7F007F}, {{3, 1}, 0xFF7F007F}}},
        {"additive line saturates and becomes opaque",
         0,
         0,
         3,
         1,
         Color(100, 0, 0, 255),
         DRAWMODE_ADDITIVE,
         0x10C80000,
         {{{0, 0}, 0xFFFF0000}, {{1, 0}, 0xFFFF0000}, {{2, 1}, 0xFFFF0000}, {{3, 1}, 0xFFFF0000}}},
        {"steep line steps along y",
         1,
         0,
         2,
         3,
         Color(0, 0, 255, 255),
         DRAWMODE_NORMAL,
         0,
         {{{1, 0}, 0xFF0000FE}, {{1, 1}, 0xFF0000FE}, {{2, 2}, 0xFF0000FE}, {{2, 3}, 0xFF0000FE}}},
        {"other draw modes draw nothing", 0, 0, 3, 1, Color(255, 255, 255, 255), 2, 0x11223344, {}},
        {"alpha 0 draws nothing", 0, 0, 3, 1, Color(255, 255, 255, 0), DRAWMODE_NORMAL, 0x11223344, {}},
    };
    for (const Case& c : cases) {
        auto image = Make(Canvas(12, 12, c.base));
        image->DrawLine(c.x1, c.y1, c.x2, c.y2, c.color, c.mode);
        ExpectPixels(*image, c.base, c.expected, c.label);
    }
}

// NaN, infinite and huge end points must leave both the aliased and the anti-aliased routine
// without a single write.
TEST_F(MemoryImageDrawTest, LinesWithUnusableEndPointsDrawNothing) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    const double ends[][4] = {{nan, 0, 5, 5}, {0, 0, inf, 3}, {-1e300, 2, 4, 4}, {1, 1, 3, -1e12}};
    for (const auto& e : ends)
        for (bool antiAliased : {false, true}) {
            auto image = Make(Canvas(8, 8, 0x01020304));
            if (antiAliased)
                image->DrawLineAA(e[0], e[1], e[2], e[3], Color::White, DRAWMODE_NORMAL);
            else
                image->DrawLine(e[0], e[1], e[2], e[3], Color::White, DRAWMODE_NORMAL);
            ExpectPixels(*image, 0x01020304, {}, "unusable end point");
        }
}

// Both ends may coincide, giving a one-pixel line; mode 0 or 1 over alpha 0 must leave every
// visited pixel non-zero.
TEST_F(MemoryImageDrawTest, RandomLinesStayNearTheirEndPointsAndDrawWholeEndPoints) {
    for (int trial = 0; trial < 300; ++trial) {
        const int x1 = int(rng() % 30), y1 = int(rng() % 30), x2 = int(rng() % 30), y2 = int(rng() % 30);
        const int mode = int(rng() % 2);
        auto image = Make(Canvas(30, 30, 0));
        image->DrawLine(x1, y1, x2, y2, Color(255, 255, 255, 255), mode);
        const Canvas c = DrawRef::PixelsOf(*image);
        // Inclusive bounding box of the two ends: (2,5) and (7,3) give Rect(2, 3, 6, 3).
        const Rect box(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
        ASSERT_TRUE(DrawRef::SameOutside(Canvas(30, 30, 0), c, box)) << x1 << "," << y1 << " " << x2 << "," << y2;
        EXPECT_NE(c.At(x1, y1), 0u) << "start of " << x1 << "," << y1 << " " << x2 << "," << y2;
        EXPECT_NE(c.At(x2, y2), 0u) << "end of " << x1 << "," << y1 << " " << x2 << "," << y2;
        // One pixel per step along the longer axis: a connected line.
        int drawn = 0;
        for (uint32_t p : c.px)
            drawn += p != 0;
        // For (2,5) to (7,3) that is max(5, 2) + 1 = 6 pixels, one in each column.
        EXPECT_EQ(drawn, std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1);
    }
}

// The line from (0,0) to (1,10) is steep, so it moves one row per step and splits each row's
// coverage between columns 0 and 1.
TEST_F(MemoryImageDrawTest, AntiAliasedSteepLineCoverages) {
    auto image = Make(Canvas(20, 20, 0));
    image->DrawLineAA(0, 0, 1, 10, Color(255, 255, 255, 255), DRAWMODE_NORMAL);
    // Over alpha 0 with an opaque colour the alpha is the coverage and each channel 254.
    const auto pixel = [](uint32_t coverage) { return coverage ? (coverage << 24 | 0xFEFEFE) : 0u; };
    PixelMap expected{{{0, 0}, pixel(255)}, {{1, 10}, pixel(255 - 230)}};
    for (int k = 1; k <= 9; ++k) {
        // For k = 1, 6553 >> 8 gives 25, so row 1 holds 230 in column 0 and 25 in column 1. At k =
        // 9 the split is 25 and 230. The end row 10 keeps 255 - 230 = 25 in column 1, and the
        // start pixel gets the full 255.
        const uint32_t v = (6553u * uint32_t(k)) >> 8;
        expected[{0, k}] = pixel(255 - v);
        expected[{1, k}] = pixel(v);
    }
    ExpectPixels(*image, 0, expected, "aa steep");
}

TEST_F(MemoryImageDrawTest, AntiAliasedLineCases) {
    // Both ends in one pixel: no steps; the pixel is blended as the first and as the last.
    {
        auto image = Make(Canvas(10, 10, 0));
        image->DrawLineAA(5.2, 3.1, 5.7, 3.6, Color(255, 255, 255, 255), DRAWMODE_NORMAL);
        // Coverage 250 is applied twice, first over 0 and then over its own result, so the
        // expectation chains two SourceOver calls.
        const uint32_t once = DrawRef::SourceOver(0xFFFFFFFF, 250, 0, false);
        ExpectPixels(*image, 0, {{{5, 3}, DrawRef::SourceOver(0xFFFFFFFF, 250, once, false)}}, "one pixel");
    }
    // Additive anti-aliased lines draw nothing; straight ones are fills in any mode.
    {
        auto image = Make(Canvas(10, 10, 0x11223344));
        // A slanted additive line from (1,1) to (7,4) changes nothing. The upright one from (2,6)
        // to (2,8) is written as an opaque fill of rows 6 to 8 despite the additive mode.
        image->DrawLineAA(1, 1, 7, 4, Color(255, 255, 255, 255), DRAWMODE_ADDITIVE);
        ExpectPixels(*image, 0x11223344, {}, "additive");
        image->DrawLineAA(2, 6, 2, 8, Color(0, 255, 0, 255), DRAWMODE_ADDITIVE);
        ExpectPixels(*image, 0x11223344, RectPixels(Rect(2, 6, 1, 3), 0xFF00FF00), "upright");
    }
    // A flat line: the second pixel is the one below.
    {
        auto image = Make(Canvas(12, 6, 0));
        // From (0,0) to (8,2) each column may hold a main pixel and the one below it. So every
        // column 0..8 has one or two lit pixels, and nothing lies outside columns 0..8 and rows
        // 0..3.
        image->DrawLineAA(0, 0, 8, 2, Color(0, 0, 255, 255), DRAWMODE_NORMAL);
        const Canvas c = DrawRef::PixelsOf(*image);
        for (int x = 0; x <= 8; ++x) {
            int column = 0;
            for (int y = 0; y < 6; ++y)
                column += c.At(x, y) != 0;
            EXPECT_GE(column, 1) << "column " << x;
            EXPECT_LE(column, 2) << "column " << x;
        }
        EXPECT_TRUE(DrawRef::SameOutside(Canvas(12, 6, 0), c, Rect(0, 0, 9, 4)));
    }
}

TEST_F(MemoryImageDrawTest, AntiAliasedNeighbourPixelsStayInsideTheImage) {
    // Steep along the right edge: the neighbour column would be the next row's first pixel.
    {
        auto image = Make(Canvas(8, 8, 0));
        // x up to 7.9 puts the neighbour in column 8, one past the edge, which in the row-major
        // buffer is column 0 of the next row; that column must stay 0.
        image->DrawLineAA(7.5, 0.5, 7.9, 7.5, Color(255, 255, 255, 255), DRAWMODE_NORMAL);
        const Canvas c = DrawRef::PixelsOf(*image);
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(c.At(0, y), 0u) << "row " << y << " wrapped";
        EXPECT_NE(c.At(7, 3), 0u);
    }
    // Flat along the bottom row: the pixel below would be past the buffer.
    {
        auto image = Make(Canvas(8, 4, 0));
        // Rows 3.5 to 3.9 lie in the last row. A pixel below would be row 4, past the end of the
        // buffer, so only row 3 may change.
        image->DrawLineAA(0.2, 3.5, 7.8, 3.9, Color(255, 255, 255, 255), DRAWMODE_NORMAL);
        const Canvas c = DrawRef::PixelsOf(*image);
        EXPECT_NE(c.At(4, 3), 0u);
        EXPECT_TRUE(DrawRef::SameOutside(Canvas(8, 4, 0), c, Rect(0, 3, 8, 1)));
    }
    // A leftward steep line at the left edge.
    {
        auto image = Make(Canvas(8, 8, 0));
        // Stepping left of column 0 would land in column 7 of the row above, so column 7 must stay
        // empty.
        image->DrawLineAA(0.9, 0.1, 0.1, 7.9, Color(255, 255, 255, 255), DRAWMODE_NORMAL);
        const Canvas c = DrawRef::PixelsOf(*image);
        for (int y = 0; y < 7; ++y)
            EXPECT_EQ(c.At(7, y), 0u) << "row " << y << " wrapped back";
    }
}

// Each pixel weighs the colour's alpha by the coverage byte at its own position: a = ((c + 2) *
// alpha) >> 8. Coverage 255 at alpha 200 gives 257 * 200 >> 8 = 200, and coverage 0 still gives 2
// * 200 >> 8 = 1, a faint blend. At alpha 100 that same 0 gives 0 and the pixel stays.
TEST_F(MemoryImageDrawTest, CoverageSpansWeightEachPixelAtItsOwnPosition) {
    const uint8_t coverage[2 * 6] = {0, 255, 0, 128, 64, 0, 10, 20, 30, 40, 50, 60};
    // The expectations read a span as row, first column and width: {3, 2, 6} is row 3, columns
    // 2..7, and {4, 1, 2} is row 4, columns 1 and 2.
    const Span spans[] = {{3, 2, 6}, {4, 1, 2}};
    for (const Color color : {Color(200, 100, 50, 100), Color(200, 100, 50, 200), Color(90, 0, 255, 255)}) {
        const uint32_t base = 0x40302010;
        auto image = Make(Canvas(10, 8, base));
        // The mask lies at (2, 3) and is 6 wide and 2 high, so row 3 column 2 + j reads
        // coverage[j] and row 4 column 2 reads coverage[6].
        image->FillScanLinesWithCoverage(spans, 2, color, DRAWMODE_NORMAL, coverage, 2, 3, 6, 2);
        PixelMap expected;
        const uint32_t packed =
            uint32_t(color.alpha) << 24 | uint32_t(color.red) << 16 | uint32_t(color.green) << 8 | uint32_t(color.blue);
        const auto expect = [&](int x, int y, uint8_t c) {
            const uint32_t a = ((uint32_t(c) + 2) * uint32_t(color.alpha)) >> 8;
            if (a > 0)
                expected[{x, y}] = DrawRef::SourceOver(packed, a, base, false);
        };
        for (int j = 0; j < 6; ++j)
            expect(2 + j, 3, coverage[j]);
        // The second span starts left of the mask: that pixel has no coverage byte and stays.
        expect(2, 4, coverage[6]);
        ExpectPixels(*image, base, expected, "spans");
    }
}

// A 1x1 source is blitted onto the left pixel of a 2x1 destination. The right pixel is never
// drawn, but its alpha decides the destination's flags and thus whether a pixel is copied or
// blended.
TEST_F(MemoryImageDrawTest, BlitWorkedValues) {
    struct Case {
        const char* label;
        uint32_t src;
        uint32_t dest;
        uint32_t otherDest; // a second destination pixel, which decides the destination's alpha flags
        Color color;
        int mode;
        uint32_t expected;
    };
    // Opaque red over opaque black copies to 0xFFFF0000 but blends to 0xFFFE0000 once the
    // destination has alpha. Added to 0x80010101, 0x00102030 gives 0x80112131 although its alpha
    // is 0. A grey tint of 128 on white gives green 0x7F but red and blue 0x7E.
    const Case cases[] = {
        {"additive white saturates and keeps the alpha", 0xFFFFFFFF, 0x80C81020, 0x80000000, Color(255, 255, 255, 255),
         DRAWMODE_ADDITIVE, 0x80FFFFFF},
        {"opaque source on an opaque destination is copied", 0xFFFF0000, 0xFF000000, 0xFF000000,
         Color(255, 255, 255, 255), DRAWMODE_NORMAL, 0xFFFF0000},
        {"a destination with alpha blends pixel by pixel", 0xFFFF0000, 0xFF000000, 0x80000000,
         Color(255, 255, 255, 255), DRAWMODE_NORMAL, 0xFFFE0000},
        {"translucent source over transparent", 0x80FF0000, 0x00000000, 0x00000000, Color(255, 255, 255, 255),
         DRAWMODE_NORMAL, 0x80FE0000},
        {"transparent source pixels leave the destination", 0x00FF0000, 0x12345678, 0x12345678,
         Color(255, 255, 255, 255), DRAWMODE_NORMAL, 0x12345678},
        {"a transparent source without alpha still adds its colour", 0x00102030, 0x80010101, 0x80000000,
         Color(255, 255, 255, 255), DRAWMODE_ADDITIVE, 0x80112131},
        {"grey tint: green is rounded once, red and blue twice", 0xFFFFFFFF, 0xFF000000, 0xFF000000,
         Color(128, 128, 128, 255), DRAWMODE_NORMAL, 0xFF7E7F7E},
        {"a tint with alpha 0 changes nothing", 0xFFFFFFFF, 0xFF204060, 0xFF000000, Color(10, 20, 30, 0),
         DRAWMODE_NORMAL, 0xFF204060},
        {"a draw mode of 2 draws nothing", 0xFFFFFFFF, 0xFF204060, 0xFF000000, Color(255, 255, 255, 255), 2,
         0xFF204060},
    };
    for (const Case& c : cases) {
        auto src = Make(Canvas(1, 1, c.src));
        Canvas destPixels(2, 1, c.dest);
        destPixels.At(1, 0) = c.otherDest;
        auto dest = Make(destPixels);
        dest->DrawImage(src.get(), 0, 0, Rect(0, 0, 1, 1), c.color, c.mode);
        EXPECT_EQ(DrawRef::PixelsOf(*dest).At(0, 0), c.expected) << c.label;
        EXPECT_EQ(DrawRef::PixelsOf(*dest).At(1, 0), c.otherDest) << c.label;
    }
}

struct BlitRoute {
    const char* label;
    Color color;
    int mode;
    bool opaqueDest;
};

// Each entry pairs a tint and mode with either a RandomOpaque or a RandomSprite destination.
const BlitRoute kRoutes[] = {
    {"untinted onto an opaque destination (run-length path)", Color(255, 255, 255, 255), DRAWMODE_NORMAL, true},
    {"untinted onto a destination with alpha", Color(255, 255, 255, 255), DRAWMODE_NORMAL, false},
    {"grey tint", Color(140, 140, 140, 200), DRAWMODE_NORMAL, false},
    {"white at part alpha (grey tint)", Color(255, 255, 255, 90), DRAWMODE_NORMAL, true},
    {"full tint", Color(250, 100, 7, 180), DRAWMODE_NORMAL, false},
    {"additive", Color(255, 255, 255, 255), DRAWMODE_ADDITIVE, false},
    {"additive tinted", Color(200, 30, 255, 150), DRAWMODE_ADDITIVE, true},
};

// Random sprites are blitted per route to random places, possibly past the destination's edges,
// and compared with DrawRef::Blit. The reference receives the source's own mHasAlpha, so both
// treat the source's alpha alike.
TEST_F(MemoryImageDrawTest, BlitsMatchTheReferenceOnRandomSprites) {
    for (const BlitRoute& route : kRoutes) {
        for (int trial = 0; trial < 40; ++trial) {
            const int sw = 1 + int(rng() % 60), sh = 1 + int(rng() % 40);
            Canvas srcPixels = DrawRef::RandomSprite(rng, sw, sh);
            // Half the sources hold only opaque and transparent pixels: the additive blit then ignores alpha.
            if (trial % 2)
                for (uint32_t& p : srcPixels.px)
                    p = (p >> 24) >= 128 ? (p | 0xFF000000) : (p & 0xFFFFFF);
            auto src = Make(srcPixels);
            const Canvas before =
                route.opaqueDest ? DrawRef::RandomOpaque(rng, 70, 50) : DrawRef::RandomSprite(rng, 70, 50);
            auto dest = Make(before);
            // srcRect may reach past the sprite, so it is cut to area first. Positions up to x 59
            // and y 44 let a blit run off the 70x50 destination's right and bottom edges.
            const Rect srcRect(int(rng() % sw), int(rng() % sh), 1 + int(rng() % sw), 1 + int(rng() % sh));
            const Rect area = Rect::Intersection(srcRect, Rect(0, 0, sw, sh));
            const int x = int(rng() % 60), y = int(rng() % 45);
            dest->DrawImage(src.get(), x, y, area, route.color, route.mode);
            Canvas expected = before;
            DrawRef::Blit(expected, route.opaqueDest, srcPixels, src->mHasAlpha, x, y, area, route.color, route.mode);
            const Canvas after = DrawRef::PixelsOf(*dest);
            ASSERT_EQ(DrawRef::Differences(expected, after), "") << route.label << ", trial " << trial;
            ASSERT_TRUE(DrawRef::SameOutside(before, after, Rect(x, y, area.width, area.height))) << route.label;
        }
    }
}

// A palettised source and its expanded 32-bit copy are drawn with the same rectangle and position.
// The results must match exactly, and the palettised source must not be expanded by the draw.
TEST_F(MemoryImageDrawTest, PalettisedSourcesDrawLikeTheir32BitPixels) {
    for (const BlitRoute& route : kRoutes) {
        for (int trial = 0; trial < 10; ++trial) {
            const int sw = 16 + int(rng() % 30), sh = 16 + int(rng() % 20);
            std::vector<uint8_t> indices;
            std::vector<uint32_t> palette;
            DrawRef::RandomPalettised(rng, sw, sh, indices, palette);
            // Every entry in use, so that the palette's alpha flags are those of the pixels.
            for (int i = 0; i < 256; ++i)
                indices[size_t(i)] = uint8_t(i);
            auto palettised = MakePalettised(sw, sh, indices, palette);
            auto plain = Make(DrawRef::Expand(sw, sh, indices, palette));
            const Canvas before =
                route.opaqueDest ? DrawRef::RandomOpaque(rng, 50, 40) : DrawRef::RandomSprite(rng, 50, 40);
            auto fromPalette = Make(before);
            auto fromBits = Make(before);
            // An origin of 0..7 with size sw - 8 by sh - 8 keeps the source rectangle inside the
            // sprite.
            const Rect srcRect(int(rng() % 8), int(rng() % 8), sw - 8, sh - 8);
            const int x = int(rng() % 30), y = int(rng() % 30);
            fromPalette->DrawImage(palettised.get(), x, y, srcRect, route.color, route.mode);
            fromBits->DrawImage(plain.get(), x, y, srcRect, route.color, route.mode);
            ASSERT_EQ(DrawRef::Differences(DrawRef::PixelsOf(*fromBits), DrawRef::PixelsOf(*fromPalette)), "")
                << route.label;
            EXPECT_EQ(palettised->mBits, nullptr) << "the palettised source keeps its form";
        }
    }
}

// The same sprite is blitted untinted onto the same opaque destination twice: once with the flags
// the pixels give, and once with flags preset to claim alpha.
TEST_F(MemoryImageDrawTest, RunLengthPathAgreesWithThePerPixelBlend) {
    for (int trial = 0; trial < 40; ++trial) {
        // Widths up to 300 give rows longer than 255 pixels.
        const int sw = 1 + int(rng() % 300), sh = 1 + int(rng() % 8);
        const Canvas srcPixels = DrawRef::RandomSprite(rng, sw, sh);
        auto src = Make(srcPixels);
        const Canvas before = DrawRef::RandomOpaque(rng, sw + 4, sh + 4);
        auto fast = Make(before);
        auto perPixel = Make(before);
        // Same opaque pixels, but flags that claim alpha: the per-pixel blend runs.
        perPixel->PresetAlphaFlags(false, true);
        ASSERT_FALSE(fast->mHasAlpha || fast->mHasTransparency);
        fast->DrawImage(src.get(), 2, 3, Rect(0, 0, sw, sh), Color::White, DRAWMODE_NORMAL);
        perPixel->DrawImage(src.get(), 2, 3, Rect(0, 0, sw, sh), Color::White, DRAWMODE_NORMAL);
        const Canvas a = DrawRef::PixelsOf(*fast), b = DrawRef::PixelsOf(*perPixel);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                const uint32_t s = srcPixels.At(x, y), pa = a.At(x + 2, y + 3), pb = b.At(x + 2, y + 3);
                // The destination was opaque, so every result pixel must stay opaque on both
                // routes.
                ASSERT_EQ(pa >> 24, 255u);
                ASSERT_EQ(pb >> 24, 255u);
                if ((s >> 24) != 255) {
                    ASSERT_EQ(pa, pb) << "translucent and transparent pixels blend alike";
                    continue;
                }
                // An opaque pixel is copied on one route and weighted 255/256 on the other.
                for (int shift : {0, 8, 16})
                    ASSERT_LE(std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF)), 1);
            }
    }
}

// Rect(-2, -3, 6, 6) drawn at (4,4) loses 2 columns and 3 rows, becoming Rect(0, 0, 4, 3) drawn at
// (4 + 2, 4 + 3) = (6,7), so both calls must give the same pixels.
TEST_F(MemoryImageDrawTest, NegativeSourceOriginsAreClippedBeforeAnyRead) {
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    DrawRef::RandomPalettised(rng, 6, 5, indices, palette);
    auto src = MakePalettised(6, 5, indices, palette);
    const Canvas before = DrawRef::RandomOpaque(rng, 20, 20);
    auto clipped = Make(before);
    auto direct = Make(before);
    clipped->DrawImage(src.get(), 4, 4, Rect(-2, -3, 6, 6), Color::White, DRAWMODE_NORMAL);
    direct->DrawImage(src.get(), 6, 7, Rect(0, 0, 4, 3), Color::White, DRAWMODE_NORMAL);
    EXPECT_EQ(DrawRef::Differences(DrawRef::PixelsOf(*direct), DrawRef::PixelsOf(*clipped)), "");
    // Areas hanging over the destination's edges are cut there.
    auto edge = Make(before);
    // A 6x5 source at (17,-2) on the 20x20 destination is visible only in columns 17..19 and rows
    // 0..2.
    edge->DrawImage(src.get(), 17, -2, Rect(0, 0, 6, 5), Color::White, DRAWMODE_ADDITIVE);
    EXPECT_TRUE(DrawRef::SameOutside(before, DrawRef::PixelsOf(*edge), Rect(17, 0, 3, 3)));
}

// A colour of alpha 0 must leave the destination untouched for every routine, including tinted
// blits and rotations.
TEST_F(MemoryImageDrawTest, AlphaZeroColoursChangeNothing) {
    const Canvas before = DrawRef::RandomSprite(rng, 24, 24);
    auto src = Make(DrawRef::RandomSprite(rng, 10, 10));
    const Color clear(230, 120, 40, 0);
    const uint8_t coverage[24] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // Row 5, columns 0..23, matching the one-row mask at (0,5) whose 24 coverage bytes are all
    // 255.
    const Span span{5, 0, 24};
    const std::pair<const char*, std::function<void(MemoryImage&)>> operations[] = {
        {"fill", [&](MemoryImage& d) { d.FillRect(Rect(2, 2, 10, 10), clear, DRAWMODE_NORMAL); }},
        {"line", [&](MemoryImage& d) { d.DrawLine(1, 1, 20, 9, clear, DRAWMODE_NORMAL); }},
        {"additive line", [&](MemoryImage& d) { d.DrawLine(1, 1, 20, 9, clear, DRAWMODE_ADDITIVE); }},
        {"level line", [&](MemoryImage& d) { d.DrawLine(1, 4, 20, 4, clear, DRAWMODE_NORMAL); }},
        {"anti-aliased line", [&](MemoryImage& d) { d.DrawLineAA(1.5, 1.2, 20.1, 9.7, clear, DRAWMODE_NORMAL); }},
        {"coverage",
         [&](MemoryImage& d) { d.FillScanLinesWithCoverage(&span, 1, clear, DRAWMODE_NORMAL, coverage, 0, 5, 24, 1); }},
        {"tinted blit", [&](MemoryImage& d) { d.DrawImage(src.get(), 3, 3, Rect(0, 0, 10, 10), clear, 0); }},
        {"tinted additive blit", [&](MemoryImage& d) { d.DrawImage(src.get(), 3, 3, Rect(0, 0, 10, 10), clear, 1); }},
        {"tinted rotation",
         [&](MemoryImage& d) {
             d.DrawImageRotated(src.get(), 4.5f, 3.25f, Rect(0, 0, 10, 10), Rect(0, 0, 24, 24), clear, 0, 0.7, 5, 5);
         }},
        {"tinted additive rotation",
         [&](MemoryImage& d) {
             d.DrawImageRotated(src.get(), 4.5f, 3.25f, Rect(0, 0, 10, 10), Rect(0, 0, 24, 24), clear, 1, 0.7, 5, 5);
         }},
    };
    for (const auto& [label, draw] : operations) {
        auto dest = Make(before);
        draw(*dest);
        EXPECT_EQ(DrawRef::Differences(before, DrawRef::PixelsOf(*dest)), "") << label;
    }
}

// Two additive blits of 0xF0 per channel, the second at alpha 254, must leave every colour channel
// at 255 whatever it started at, while each pixel keeps its own alpha.
TEST_F(MemoryImageDrawTest, AdditiveBlitsSaturateAndKeepTheDestinationAlpha) {
    for (int trial = 0; trial < 20; ++trial) {
        const Canvas before = DrawRef::RandomSprite(rng, 16, 16);
        auto dest = Make(before);
        auto bright = Make(Canvas(16, 16, 0xFFF0F0F0));
        dest->DrawImage(bright.get(), 0, 0, Rect(0, 0, 16, 16), Color::White, DRAWMODE_ADDITIVE);
        dest->DrawImage(bright.get(), 0, 0, Rect(0, 0, 16, 16), Color(255, 255, 255, 254), DRAWMODE_ADDITIVE);
        const Canvas after = DrawRef::PixelsOf(*dest);
        for (size_t i = 0; i < after.px.size(); ++i) {
            ASSERT_EQ(after.px[i] >> 24, before.px[i] >> 24);
            ASSERT_EQ(after.px[i] & 0xFFFFFF, 0xFFFFFFu);
        }
    }
}

// Positions cover the destination's inside, overhangs at the top-left and bottom-right, and two
// placements fully outside, where nothing may change.
TEST_F(MemoryImageDrawTest, CopyImageBitsCopiesWithoutBlendingAndClips) {
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    DrawRef::RandomPalettised(rng, 5, 4, indices, palette);
    auto src = MakePalettised(5, 4, indices, palette);
    const Canvas srcPixels = DrawRef::Expand(5, 4, indices, palette);
    struct Case {
        int x, y;
    };
    for (const Case c : {Case{0, 0}, Case{-2, -1}, Case{6, 7}, Case{-10, 0}, Case{9, 9}}) {
        const Canvas before = DrawRef::RandomSprite(rng, 9, 9);
        auto dest = Make(before);
        dest->CopyImageBits(src.get(), c.x, c.y);
        Canvas expected = before;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                if (c.x + x >= 0 && c.x + x < 9 && c.y + y >= 0 && c.y + y < 9)
                    expected.At(c.x + x, c.y + y) = srcPixels.At(x, y);
        EXPECT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "") << c.x << "," << c.y;
    }
    // A source with a stored size copies its buffer, which is all the pixels it has.
    auto stored = Make(Canvas(3, 2, 0xFF112233));
    // A logical 6x4 over a 3x2 buffer: the copy writes the buffer's 3x2 pixels only.
    stored->SetLogicalSize(6, 4);
    auto dest = Make(Canvas(8, 8, 0));
    dest->CopyImageBits(stored.get(), 1, 1);
    ExpectPixels(*dest, 0, RectPixels(Rect(1, 1, 3, 2), 0xFF112233), "stored size");
}

// The palettised image is both source and destination, with columns 0..9 drawn onto columns
// 10..19. The result must match a reference blit that reads the pixels as they were before the
// draw and treats the image as having alpha.
TEST_F(MemoryImageDrawTest, DrawingIntoItselfReadsThePixelsItHad) {
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    DrawRef::RandomPalettised(rng, 20, 20, indices, palette);
    auto image = MakePalettised(20, 20, indices, palette);
    const Canvas before = DrawRef::Expand(20, 20, indices, palette);
    image->DrawImage(image.get(), 10, 0, Rect(0, 0, 10, 20), Color::White, DRAWMODE_NORMAL);
    Canvas expected = before;
    DrawRef::Blit(expected, false, before, true, 10, 0, Rect(0, 0, 10, 20), Color::White, DRAWMODE_NORMAL);
    EXPECT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*image)), "");
}

} // namespace
