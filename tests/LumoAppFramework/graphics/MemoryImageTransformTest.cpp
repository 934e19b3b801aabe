// Float-position, rotated and stretched drawing of in-memory images: worked values, random content against the
// per-pixel reference, the bounds and clip mapping helpers, and the quads handed to the triangle rasteriser.
#include "ImageDrawReference.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Matrix3.h"
#include "graphics/ImageRasterizer.h"
#include "graphics/MemoryImage.h"
#include "graphics/blit/Clipping.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace Lumo;
using DrawRef::Canvas;

namespace {

// Records one call to the rasteriser with every argument it was given, so a test can check the
// quad, texture, clip, target buffer and flags after the draw has returned.
struct RasterCall {
    // Copied out of the caller's array by the vector's range constructor, so the recorded vertices
    // can still be read after the draw returns.
    std::vector<ImageVertex> vertices;
    MemoryImage* texture;
    Color color;
    int drawMode;
    // The clip the rasteriser received; tests compare it with the clip given to the draw, for
    // example to see it kept inside the destination pixels.
    Rect clip;
    void* pixels;
    int pitch;
    int formatCode;
    bool smooth;
    bool perVertexColor;
};

// Shared by RecordRasterCall and the tests. SetUp empties it so each test sees only its own calls,
// and tests clear it again before checking a later draw on its own.
std::vector<RasterCall> gRasterCalls;

// Installed as the rasteriser in SetUp, so draws routed to triangles are only captured and never
// rasterised; StoredSizeSourcesAreDrawnAsQuads relies on this when it expects the destination
// pixels to stay unchanged.
void RecordRasterCall(const ImageVertex* vertices, int count, MemoryImage* texture, const Color& color, int drawMode,
                      const Rect& clip, void* pixels, int pitch, int formatCode, bool smooth, bool perVertexColor) {
    gRasterCalls.push_back({std::vector<ImageVertex>(vertices, vertices + count), texture, color, drawMode, clip,
                            pixels, pitch, formatCode, smooth, perVertexColor});
}

class MemoryImageTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        gRasterCalls.clear();
        // SetImageRasterizer returns the function it replaces. Keeping it lets TearDown put it
        // back, so the recorder does not stay installed after this fixture's tests.
        previousRasterizer = SetImageRasterizer(RecordRasterCall);
    }
    void TearDown() override { SetImageRasterizer(previousRasterizer); }

    // Loads a canvas into a fresh MemoryImage; results are read back with DrawRef::PixelsOf and
    // compared against DrawRef's reference drawing.
    std::unique_ptr<MemoryImage> Make(const Canvas& c) {
        auto image = std::make_unique<MemoryImage>();
        DrawRef::Load(*image, c);
        return image;
    }

    TestSupport::TestEnvironment env;
    LumoAppBase app;
    // A fixed seed gives the same sprites, rectangles and angles on every run, so a failing trial
    // repeats with the same numbers.
    std::mt19937 rng{777};
    ImageRasterizerFunction previousRasterizer = nullptr;
};

// Every pixel of r is the value, and every other pixel opaque black.
void ExpectPixelsIn(MemoryImage& image, const Rect& r, uint32_t value) {
    const Canvas c = DrawRef::PixelsOf(image);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Half-open test: a pixel at x = r.x + r.width is already outside.
            const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            EXPECT_EQ(c.At(x, y), inside ? value : 0xFF000000u) << x << "," << y;
        }
}

// Positions are compared within 1e-3 pixels and texture coordinates within 1e-5; the parameter w
// is the expected v coordinate.
void ExpectVertex(const ImageVertex& v, float x, float y, float u, float w, const std::string& label) {
    EXPECT_NEAR(v.x, x, 1e-3) << label;
    EXPECT_NEAR(v.y, y, 1e-3) << label;
    EXPECT_NEAR(v.u, u, 1e-5) << label;
    EXPECT_NEAR(v.v, w, 1e-5) << label;
}

TEST_F(MemoryImageTransformTest, RotatedBoundsAndStretchMapping) {
    RectD b;
    // Worked: the 10 x 20 area turned a quarter turn about (5,10) has offsets -5..5 across and
    // -10..10 down, which swap to -10..10 across and -5..5 down. The bounds are then x -5..15 and
    // y 5..15, i.e. (-5, 5, 20, 10).
    ASSERT_TRUE(GetRotatedBounds(0, 0, Rect(0, 0, 10, 20), Rect(-100, -100, 200, 200), M_PI / 2, 5, 10, b));
    EXPECT_NEAR(b.x, -5, 1e-4);
    EXPECT_NEAR(b.y, 5, 1e-4);
    EXPECT_NEAR(b.width, 20, 1e-4);
    EXPECT_NEAR(b.height, 10, 1e-4);
    // At angle 0 the 4-wide area drawn at x 3.5 spans 3.5..7.5; the clip ends at 5, so only 3.5..5
    // (width 1.5) is kept.
    ASSERT_TRUE(GetRotatedBounds(3.5f, 2, Rect(7, 7, 4, 4), Rect(0, 0, 5, 100), 0, 0, 0, b));
    EXPECT_DOUBLE_EQ(b.x, 3.5);
    EXPECT_DOUBLE_EQ(b.width, 1.5);
    // The 10 x 10 area drawn at (50,50) stays wholly beyond the 40 x 40 clip at this small angle,
    // so the call must report false.
    EXPECT_FALSE(GetRotatedBounds(50, 50, Rect(0, 0, 10, 10), Rect(0, 0, 40, 40), 0.3, 5, 5, b));
    // A NaN angle must also report false.
    EXPECT_FALSE(GetRotatedBounds(0, 0, Rect(0, 0, 10, 10), Rect(0, 0, 40, 40), std::nan(""), 5, 5, b));

    // Each case: source area, destination rectangle and clip, whether mapping succeeds, the
    // expected source rectangle for plain and mirrored drawing, and the destination rectangle
    // after clipping.
    struct Case {
        Rect src, dest, clip;
        bool ok;
        RectD mapped, mirrored;
        Rect clipped;
    };
    // Worked second case: the clip cuts the destination to (15,10,10,20). The scales are 10/20 =
    // 0.5 across and 10/40 = 0.25 down, so x = 4 + (15-10) * 0.5 = 6.5 with width 10 * 0.5 = 5,
    // and height 20 * 0.25 = 5. Mirrored measures from the right edge instead: 4 + 10 - (25-10) *
    // 0.5 = 6.5 as well. In the third case the clip keeps the left 4 of 16 columns, which maps to
    // source 0..2, mirrored to 6..8. The last two cases fail: a disjoint clip and a zero-width
    // destination.
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(0, 0, 20, 20), Rect(0, 0, 100, 100), true, RectD(0, 0, 10, 10), RectD(0, 0, 10, 10),
         Rect(0, 0, 20, 20)},
        {Rect(4, 2, 10, 10), Rect(10, 10, 20, 40), Rect(15, 0, 10, 30), true, RectD(6.5, 2, 5, 5), RectD(6.5, 2, 5, 5),
         Rect(15, 10, 10, 20)},
        {Rect(0, 0, 8, 8), Rect(0, 0, 16, 16), Rect(0, 0, 4, 16), true, RectD(0, 0, 2, 8), RectD(6, 0, 2, 8),
         Rect(0, 0, 4, 16)},
        {Rect(0, 0, 8, 8), Rect(0, 0, 16, 16), Rect(20, 20, 4, 4), false, RectD(), RectD(), Rect()},
        {Rect(0, 0, 8, 8), Rect(0, 0, 0, 16), Rect(0, 0, 40, 40), false, RectD(), RectD(), Rect()},
    };
    for (const Case& c : cases) {
        RectD mapped, mirrored;
        Rect clipped, clippedMirror;
        // Both helpers must agree on success for every case. Of the mirrored result only x and
        // width are compared, since mirroring is across.
        EXPECT_EQ(MapStretchedClip(c.src, c.dest, c.clip, mapped, clipped), c.ok);
        EXPECT_EQ(MapStretchedMirrorClip(c.src, c.dest, c.clip, mirrored, clippedMirror), c.ok);
        // A failing case's outputs are left unchecked.
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(mapped.x, c.mapped.x);
        EXPECT_DOUBLE_EQ(mapped.y, c.mapped.y);
        EXPECT_DOUBLE_EQ(mapped.width, c.mapped.width);
        EXPECT_DOUBLE_EQ(mapped.height, c.mapped.height);
        EXPECT_DOUBLE_EQ(mirrored.x, c.mirrored.x);
        EXPECT_DOUBLE_EQ(mirrored.width, c.mirrored.width);
        EXPECT_EQ(clipped.x, c.clipped.x);
        EXPECT_EQ(clipped.y, c.clipped.y);
        EXPECT_EQ(clipped.width, c.clipped.width);
        EXPECT_EQ(clipped.height, c.clipped.height);
    }
}

// At angle 0, DrawImageRotated must give exactly the pixels DrawImageF gives for the same
// fractional position, area, clip, tint and mode. The last check rules out both calls drawing
// nothing.
TEST_F(MemoryImageTransformTest, FloatPositionDrawsWhatAnUnrotatedRotationDraws) {
    auto src = Make(DrawRef::RandomSprite(rng, 17, 13));
    const Canvas before = DrawRef::RandomSprite(rng, 50, 50);
    auto viaF = Make(before);
    auto viaRotated = Make(before);
    viaF->DrawImageF(src.get(), 10.5f, 20.25f, Rect(1, 1, 15, 11), Rect(0, 0, 50, 50), Color(90, 200, 255, 220), 0);
    viaRotated->DrawImageRotated(src.get(), 10.5f, 20.25f, Rect(1, 1, 15, 11), Rect(0, 0, 50, 50),
                                 Color(90, 200, 255, 220), 0, 0.0, 0, 0);
    const Canvas a = DrawRef::PixelsOf(*viaF);
    EXPECT_EQ(DrawRef::Differences(DrawRef::PixelsOf(*viaRotated), a), "");
    EXPECT_NE(DrawRef::Differences(before, a), "") << "something was drawn";
}

// Rotated by 0.8 about its centre at (35,35), the 10 x 10 area reaches no nearer than about 28 to
// the origin, beyond the 20 x 20 clip. Neither the pixels nor mChangeCount may change.
TEST_F(MemoryImageTransformTest, RotationOutsideTheClipChangesNothing) {
    auto src = Make(DrawRef::RandomSprite(rng, 10, 10));
    const Canvas before = DrawRef::RandomSprite(rng, 40, 40);
    auto dest = Make(before);
    const int changes = dest->mChangeCount;
    dest->DrawImageRotated(src.get(), 30, 30, Rect(0, 0, 10, 10), Rect(0, 0, 20, 20), Color::White, 0, 0.8, 5, 5);
    EXPECT_EQ(dest->mChangeCount, changes);
    EXPECT_EQ(DrawRef::Differences(before, DrawRef::PixelsOf(*dest)), "");
}

// A fully opaque 12 x 12 square is drawn over a transparent destination, turned 0.3 about its
// centre, so any opaque pixel in the result comes from the source.
TEST_F(MemoryImageTransformTest, NearlyFullWeightedAlphaIsWrittenOpaque) {
    auto src = Make(Canvas(12, 12, 0xFF4080C0));
    auto dest = Make(Canvas(40, 40, 0));
    dest->DrawImageRotated(src.get(), 10, 10, Rect(0, 0, 12, 12), Rect(0, 0, 40, 40), Color::White, 0, 0.3, 6, 6);
    const Canvas c = DrawRef::PixelsOf(*dest);
    // Inside the rotated square every sample has four opaque texels, whose weighted alphas sum to 251 or more.
    const uint32_t p = c.At(16, 16);
    // Alpha must be exactly 255, while each colour channel may differ by up to 4 from 0x40, 0x80
    // and 0xC0.
    EXPECT_EQ(p >> 24, 255u);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(double((p >> shift) & 0xFF), double((0xFF4080C0u >> shift) & 0xFF), 4.0);
    // Counts fully opaque pixels in the whole image; more than 60 of the roughly 144 covered
    // pixels must be opaque.
    int opaque = 0;
    for (uint32_t px : c.px)
        opaque += (px >> 24) == 255;
    EXPECT_GT(opaque, 60);
}

// One way of drawing: a tint and a draw mode, with a label for failure messages.
struct RotationRoute {
    const char* label;
    Color color;
    int mode;
};

TEST_F(MemoryImageTransformTest, RotationsMatchTheReferenceAndNeverSampleOutsideTheSource) {
    // The last route passes the mode number 5, which is given unchanged to both the draw and the
    // reference.
    const RotationRoute routes[] = {
        {"untinted", Color::White, DRAWMODE_NORMAL},
        {"tinted", Color(200, 90, 255, 170), DRAWMODE_NORMAL},
        {"additive", Color::White, DRAWMODE_ADDITIVE},
        {"additive tinted", Color(255, 40, 120, 200), DRAWMODE_ADDITIVE},
        {"unknown modes add", Color(255, 40, 120, 200), 5},
    };
    for (const RotationRoute& route : routes)
        for (int trial = 0; trial < 40; ++trial) {
            // Source sizes run from 1 to 30 on each axis.
            const int sw = 1 + int(rng() % 30), sh = 1 + int(rng() % 30);
            const Canvas srcPixels = DrawRef::RandomSprite(rng, sw, sh);
            auto src = Make(srcPixels);
            const Canvas before = DrawRef::RandomSprite(rng, 60, 50);
            auto dest = Make(before);
            // srcRect only supplies a random start. The area's width and height run from 1 to what
            // remains, so the area always ends inside the source.
            const Rect srcRect(int(rng() % sw), int(rng() % sh), 0, 0);
            const Rect area(srcRect.x, srcRect.y, 1 + int(rng() % (sw - srcRect.x)), 1 + int(rng() % (sh - srcRect.y)));
            // Positions run from -5 to about 55 across and 45 down, angles from -3.5 to 3.5
            // radians, and rotation centres from 0 to about 30.
            const float x = float(rng() % 6000) / 100.0f - 5, y = float(rng() % 5000) / 100.0f - 5;
            const double angle = double(rng() % 7000) / 1000.0 - 3.5;
            const float cx = float(rng() % 3000) / 100.0f, cy = float(rng() % 3000) / 100.0f;
            // The clip can reach x 9 + 59 = 68, past the 60 x 50 destination. The reference is
            // therefore given the clip cut to the image.
            const Rect clip(int(rng() % 10), int(rng() % 10), 30 + int(rng() % 30), 30 + int(rng() % 20));
            const Rect clipInside = Rect::Intersection(clip, Rect(0, 0, 60, 50));
            dest->DrawImageRotated(src.get(), x, y, area, clip, route.color, route.mode, angle, cx, cy);
            Canvas expected = before;
            int outside = 0;
            // The reference adds to outside every sample that fell outside the source area; a
            // non-zero count fails the trial.
            DrawRef::Rotate(expected, srcPixels, x, y, area, clipInside, route.color, route.mode, angle, cx, cy,
                            outside);
            const Canvas after = DrawRef::PixelsOf(*dest);
            ASSERT_EQ(outside, 0) << route.label << ": a narrowed span sampled outside the source area";
            ASSERT_EQ(DrawRef::Differences(expected, after), "") << route.label << ", trial " << trial;
            // Pixels outside the cut clip must be exactly as they were before the draw.
            ASSERT_TRUE(DrawRef::SameOutside(before, after, clipInside)) << route.label;
        }
}

TEST_F(MemoryImageTransformTest, PalettisedSourcesRotateAndStretchLikeTheir32BitPixels) {
    for (int trial = 0; trial < 30; ++trial) {
        std::vector<uint8_t> indices;
        std::vector<uint32_t> palette;
        // DrawRef::Expand turns the same indices and palette into 32-bit pixels, so the palettised
        // and plain sources hold the same picture and must draw the same result.
        DrawRef::RandomPalettised(rng, 20, 16, indices, palette);
        auto palettised = std::make_unique<MemoryImage>();
        DrawRef::LoadPalettised(*palettised, 20, 16, indices, palette);
        auto plain = Make(DrawRef::Expand(20, 16, indices, palette));
        const Canvas before = DrawRef::RandomSprite(rng, 40, 40);
        auto a = Make(before);
        auto b = Make(before);
        // Angles run from 0 to 6.282 radians. The tint alternates between white and a translucent
        // colour, and the mode cycles through 0, 1 and 2.
        const double angle = double(rng() % 6283) / 1000.0;
        const Color color = trial % 2 ? Color::White : Color(120, 255, 60, 200);
        a->DrawImageRotated(palettised.get(), 9.3f, 11.7f, Rect(0, 0, 20, 16), Rect(0, 0, 40, 40), color, trial % 3,
                            angle, 10, 8);
        b->DrawImageRotated(plain.get(), 9.3f, 11.7f, Rect(0, 0, 20, 16), Rect(0, 0, 40, 40), color, trial % 3, angle,
                            10, 8);
        ASSERT_EQ(DrawRef::Differences(DrawRef::PixelsOf(*b), DrawRef::PixelsOf(*a)), "");
        // Random targets between 1 and 40 pixels on each side, with nearest and smooth stretching
        // taking turns.
        const Rect target(int(rng() % 10), int(rng() % 10), 1 + int(rng() % 40), 1 + int(rng() % 40));
        const bool fast = trial % 2 == 0;
        a->DrawImageStretched(palettised.get(), target, Rect(2, 1, 15, 14), Rect(0, 0, 40, 40), Color::White, 0, fast);
        b->DrawImageStretched(plain.get(), target, Rect(2, 1, 15, 14), Rect(0, 0, 40, 40), Color::White, 0, fast);
        ASSERT_EQ(DrawRef::Differences(DrawRef::PixelsOf(*b), DrawRef::PixelsOf(*a)), "") << "stretched";
        // Drawing from the palettised source must leave its mBits null.
        EXPECT_EQ(palettised->mBits, nullptr);
    }
}

TEST_F(MemoryImageTransformTest, NearestStretchSamplesEachSourceColumnTwice) {
    Canvas srcPixels(10, 1);
    // Red rises by 25 per column and blue falls by 25, so every source column has its own colour.
    for (int x = 0; x < 10; ++x)
        srcPixels.At(x, 0) = 0xFF000000 | uint32_t(x * 25) << 16 | uint32_t(250 - x * 25);
    auto src = Make(srcPixels);
    auto dest = Make(Canvas(20, 2, 0xFF000000));
    // Stretching 10 x 1 to 20 x 2 in fast mode: destination column j takes source column j / 2,
    // e.g. columns 6 and 7 both take column 3, and both rows take the single source row.
    dest->DrawImageStretched(src.get(), Rect(0, 0, 20, 2), Rect(0, 0, 10, 1), Rect(0, 0, 20, 2), Color::White, 0, true);
    const Canvas c = DrawRef::PixelsOf(*dest);
    for (int y = 0; y < 2; ++y)
        for (int j = 0; j < 20; ++j)
            EXPECT_EQ(c.At(j, y), DrawRef::SourceOver(srcPixels.At(j / 2, 0), 255, 0xFF000000, true)) << j;
}

TEST_F(MemoryImageTransformTest, SmoothStretchWorkedValues) {
    // One opaque red pixel onto 4 x 4: alpha 255 and red 254 whatever was there.
    {
        auto src = Make(Canvas(1, 1, 0xFFFF0000));
        auto dest = Make(DrawRef::RandomSprite(rng, 6, 6));
        // 254 is 255 * 255 >> 8 = 65025 >> 8, and it must hold on every pixel of the 4 x 4 target
        // at (1,1).
        dest->DrawImageStretched(src.get(), Rect(1, 1, 4, 4), Rect(0, 0, 1, 1), Rect(0, 0, 6, 6), Color::White, 0,
                                 false);
        const Canvas c = DrawRef::PixelsOf(*dest);
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 5; ++x)
                EXPECT_EQ(c.At(x, y), 0xFFFE0000u) << x << "," << y;
    }
    // The same size: each channel c becomes c * 255 >> 8 over an opaque destination.
    {
        // An opaque source over an opaque black destination leaves only the scaled source channel
        // in each pixel.
        const Canvas srcPixels = DrawRef::RandomOpaque(rng, 5, 3);
        auto src = Make(srcPixels);
        auto dest = Make(Canvas(5, 3, 0xFF000000));
        dest->DrawImageStretched(src.get(), Rect(0, 0, 5, 3), Rect(0, 0, 5, 3), Rect(0, 0, 5, 3), Color::White, 0,
                                 false);
        const Canvas c = DrawRef::PixelsOf(*dest);
        for (size_t i = 0; i < c.px.size(); ++i)
            for (int shift : {0, 8, 16})
                EXPECT_EQ((c.px[i] >> shift) & 0xFF, (((srcPixels.px[i] >> shift) & 0xFF) * 255) >> 8);
    }
    // An area that touches no source pixel draws nothing and leaves the destination unmarked.
    {
        auto src = Make(Canvas(4, 4, 0xFFFFFFFF));
        auto dest = Make(Canvas(8, 8, 0xFF000000));
        const int changes = dest->mChangeCount;
        // The area starts at column 6 of a 4-wide source, past its last column.
        dest->DrawImageStretched(src.get(), Rect(0, 0, 8, 8), Rect(6, 0, 2, 2), Rect(0, 0, 8, 8), Color::White, 0,
                                 false);
        EXPECT_EQ(dest->mChangeCount, changes);
        EXPECT_EQ(DrawRef::Differences(Canvas(8, 8, 0xFF000000), DrawRef::PixelsOf(*dest)), "");
    }
    // Halving averages each 2 x 2 block.
    {
        const Canvas srcPixels(2, 2, 0xFF000000);
        Canvas s = srcPixels;
        s.At(0, 0) = 0xFF400000;
        s.At(1, 0) = 0xFF800000;
        s.At(0, 1) = 0xFFC00000;
        s.At(1, 1) = 0xFF000000;
        auto src = Make(s);
        auto dest = Make(Canvas(1, 1, 0xFF000000));
        dest->DrawImageStretched(src.get(), Rect(0, 0, 1, 1), Rect(0, 0, 2, 2), Rect(0, 0, 1, 1), Color::White, 0,
                                 false);
        // Worked: the mean of 0x40, 0x80, 0xC0 and 0 is 0x60 = 96, and 96 * 255 >> 8 = 95, so only
        // red is set, to 0x5F.
        EXPECT_EQ(DrawRef::PixelsOf(*dest).At(0, 0), 0xFF000000u | (((0x60u * 255) >> 8) << 16));
    }
}

TEST_F(MemoryImageTransformTest, StretchesMatchTheReference) {
    for (bool fast : {true, false})
        for (int trial = 0; trial < 60; ++trial) {
            const int sw = 1 + int(rng() % 30), sh = 1 + int(rng() % 30);
            const Canvas srcPixels = DrawRef::RandomSprite(rng, sw, sh);
            auto src = Make(srcPixels);
            const Canvas before = DrawRef::RandomSprite(rng, 70, 60);
            auto dest = Make(before);
            const Rect srcRect(int(rng() % sw), int(rng() % sh), 0, 0);
            const Rect area(srcRect.x, srcRect.y, 1 + int(rng() % (sw - srcRect.x)), 1 + int(rng() % (sh - srcRect.y)));
            // Targets may start 10 pixels above or left of the image, and with the clip may reach
            // past its 70 x 60 pixels.
            const Rect target(int(rng() % 60) - 10, int(rng() % 50) - 10, 1 + int(rng() % 70), 1 + int(rng() % 60));
            const Rect clip(int(rng() % 20), int(rng() % 20), 10 + int(rng() % 60), 10 + int(rng() % 50));
            dest->DrawImageStretched(src.get(), target, area, clip, Color::White, int(rng() % 2), fast);
            Canvas expected = before;
            RectD mapped;
            Rect clipped;
            // The reference draws only when mapping succeeds; otherwise expected stays as before,
            // so the draw must change nothing.
            if (MapStretchedClip(area, target, Rect::Intersection(clip, Rect(0, 0, 70, 60)), mapped, clipped)) {
                if (fast)
                    DrawRef::StretchNearest(expected, srcPixels, clipped, mapped);
                else
                    DrawRef::StretchSmooth(expected, srcPixels, clipped, mapped);
            }
            const Canvas after = DrawRef::PixelsOf(*dest);
            ASSERT_EQ(DrawRef::Differences(expected, after), "")
                << (fast ? "nearest" : "smooth") << ", trial " << trial << " src " << sw << "x" << sh << " area "
                << area.x << "," << area.y << "," << area.width << "," << area.height << " target " << target.x << ","
                << target.y << "," << target.width << "," << target.height << " clip " << clip.x << "," << clip.y << ","
                << clip.width << "," << clip.height;
            // Nothing outside the part of the target inside the clip may change.
            ASSERT_TRUE(DrawRef::SameOutside(before, after, Rect::Intersection(target, clip)));
        }
}

// The lists of a smooth stretch are kept for the last few stretches: drawn in turns (two sizes alternating, then more
// stretches than are kept, stretches that share all but one of what the lists depend on), every stretch must draw
// its own picture, whichever lists were made or kept before it.
TEST_F(MemoryImageTransformTest, SmoothStretchesInTurnsEachDrawTheirOwnPicture) {
    // A source size, source area and destination rectangle for one smooth stretch.
    struct Stretch {
        int sw, sh;
        Rect area, target;
    };
    const Stretch stretches[] = {
        {40, 40, Rect(0, 0, 40, 40), Rect(3, 2, 20, 20)}, // shrinking
        {40, 40, Rect(0, 0, 40, 40), Rect(1, 1, 66, 57)}, // growing
        {40, 40, Rect(1, 0, 39, 40), Rect(3, 2, 20, 20)}, // another source area
        {30, 40, Rect(0, 0, 30, 40), Rect(3, 2, 20, 20)}, // another source size
        {40, 40, Rect(0, 0, 40, 40), Rect(3, 2, 20, 21)}, // one row more
        {12, 9, Rect(2, 1, 9, 7), Rect(0, 4, 64, 50)},
    };
    // Indices revisit earlier stretches after others: 0 and 1 alternate first, then all six are
    // drawn before earlier ones come back.
    for (int index : {0, 1, 0, 1, 0, 2, 3, 4, 5, 0, 5, 1, 2, 2, 3, 4, 1, 0}) {
        const Stretch& st = stretches[index];
        const Canvas srcPixels = DrawRef::RandomSprite(rng, st.sw, st.sh);
        auto src = Make(srcPixels);
        const Canvas before = DrawRef::RandomSprite(rng, 70, 60);
        auto dest = Make(before);
        // The clip is the whole destination, so every mapping here must succeed.
        const Rect clip(0, 0, 70, 60);
        dest->DrawImageStretched(src.get(), st.target, st.area, clip, Color::White, 0, false);
        Canvas expected = before;
        RectD mapped;
        Rect clipped;
        ASSERT_TRUE(MapStretchedClip(st.area, st.target, clip, mapped, clipped));
        DrawRef::StretchSmooth(expected, srcPixels, clipped, mapped);
        ASSERT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "") << "stretch " << index;
    }
}

// Exact halvings (and stretches next to them that do not halve) against the reference: even and odd sizes that leave
// every kind of tail after the lanes' steps, source areas that start inside the source and end at its last column
// and row, destinations clipped by odd amounts on each side or lying partly outside the image, translucent and
// transparent sources over translucent destinations, a palettised source and an image halved into itself.
TEST_F(MemoryImageTransformTest, HalvingStretchesMatchTheReference) {
    // A halving case: source size, area, target and clip, with flags for a palettised source and
    // for an image drawn into itself.
    struct Halving {
        int sw, sh;
        Rect area, target, clip;
        bool palettised, self;
    };
    const Rect all(0, 0, 70, 60);
    const Halving halvings[] = {
        {64, 40, Rect(0, 0, 64, 40), Rect(2, 3, 32, 20), all, false, false},
        {26, 18, Rect(0, 0, 26, 18), Rect(5, 1, 13, 9), all, false, false},
        {70, 60, Rect(0, 0, 70, 60), Rect(0, 0, 35, 30), all, false, false},
        {40, 30, Rect(3, 5, 34, 22), Rect(1, 1, 17, 11), all, false, false},   // area ends at the last column
        {40, 30, Rect(5, 7, 35, 23), Rect(1, 1, 17, 11), all, false, false},   // not a halving (35 to 17)
        {40, 30, Rect(0, 0, 40, 30), Rect(-3, -5, 20, 15), all, false, false}, // partly outside the image
        {40, 30, Rect(0, 0, 40, 30), Rect(60, 50, 20, 15), all, false, false}, // past the right and bottom
        {48, 48, Rect(0, 0, 48, 48), Rect(4, 4, 24, 24), Rect(7, 5, 17, 13), false, false},
        {48, 48, Rect(0, 0, 48, 48), Rect(4, 4, 24, 24), Rect(0, 0, 27, 25), false, false},
        {2, 2, Rect(0, 0, 2, 2), Rect(9, 9, 1, 1), all, false, false},
        {34, 6, Rect(0, 0, 34, 6), Rect(3, 3, 17, 3), all, true, false},
        {70, 60, Rect(0, 0, 70, 60), Rect(0, 0, 35, 30), all, false, true},
        {70, 60, Rect(0, 0, 60, 40), Rect(3, 10, 30, 20), all, false, true}, // writes rows it reads later
        {40, 30, Rect(0, 0, 40, 30), Rect(1, 1, 20, 30), all, false, false}, // halves across only
        {40, 30, Rect(0, 0, 40, 30), Rect(1, 1, 40, 15), all, false, false}, // halves down only
    };
    int index = 0;
    for (const Halving& h : halvings) {
        Canvas srcPixels = DrawRef::RandomSprite(rng, h.sw, h.sh);
        // In the self cases the destination starts as the source sprite and draws from itself,
        // while srcPixels keeps the untouched copy the reference reads from.
        const Canvas before = h.self ? srcPixels : DrawRef::RandomSprite(rng, 70, 60);
        auto dest = Make(before);
        std::unique_ptr<MemoryImage> src;
        if (h.palettised) {
            std::vector<uint8_t> indices;
            std::vector<uint32_t> palette;
            DrawRef::RandomPalettised(rng, h.sw, h.sh, indices, palette);
            // For the palettised case srcPixels is replaced by the expansion of the indices, so
            // the reference reads what the palettised source holds.
            srcPixels = DrawRef::Expand(h.sw, h.sh, indices, palette);
            src = std::make_unique<MemoryImage>();
            DrawRef::LoadPalettised(*src, h.sw, h.sh, indices, palette);
        } else if (!h.self) {
            src = Make(srcPixels);
        }
        MemoryImage* from = h.self ? dest.get() : src.get();
        dest->DrawImageStretched(from, h.target, h.area, h.clip, Color::White, 0, false);
        Canvas expected = before;
        RectD mapped;
        Rect clipped;
        // As in the other stretch tests, the reference draws only when mapping with the clip cut
        // to the image succeeds.
        if (MapStretchedClip(h.area, h.target, Rect::Intersection(h.clip, all), mapped, clipped))
            DrawRef::StretchSmooth(expected, srcPixels, clipped, mapped);
        EXPECT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "") << "halving " << index;
        ++index;
    }
}

TEST_F(MemoryImageTransformTest, SmoothGrowingNeverReadsPastTheLastColumn) {
    // A one-row palettised source: a read of the last column's right neighbour would fall past its indices.
    for (int width : {1, 2, 3, 7}) {
        std::vector<uint8_t> indices(static_cast<size_t>(width));
        std::vector<uint32_t> palette(256, 0);
        for (int i = 0; i < width; ++i) {
            indices[size_t(i)] = uint8_t(i);
            // Each used palette entry is opaque, with green 40 * i and blue 0x80; the other
            // entries stay 0.
            palette[size_t(i)] = 0xFF000000 | uint32_t(40 * i) << 8 | 0x80;
        }
        auto src = std::make_unique<MemoryImage>();
        DrawRef::LoadPalettised(*src, width, 1, indices, palette);
        // Targets one wider than the source, about three times as wide, and 25 wide.
        for (int destWidth : {width + 1, 3 * width + 2, 25}) {
            auto dest = Make(Canvas(30, 3, 0xFF000000));
            dest->DrawImageStretched(src.get(), Rect(0, 0, destWidth, 3), Rect(0, 0, width, 1), Rect(0, 0, 30, 3),
                                     Color::White, 0, false);
            Canvas expected(30, 3, 0xFF000000);
            // The reference stretches the expanded 32-bit pixels over the same 3 rows.
            DrawRef::StretchSmooth(expected, DrawRef::Expand(width, 1, indices, palette), Rect(0, 0, destWidth, 3),
                                   RectD(0, 0, width, 1));
            EXPECT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "") << width << " -> " << destWidth;
        }
    }
}

TEST_F(MemoryImageTransformTest, AClippedMagnificationOfOnePixelKeepsToThatPixel) {
    // Clipping a 56-fold magnification to 5 columns maps a sliver of one source pixel; its samples must not
    // wander onto the neighbouring pixels.
    Canvas s(3, 3, 0xFFFF0000);
    // Worked: 3 pixels grown to 168 gives 56 destination pixels per source pixel, so column 1
    // covers 56..111. The clip's columns 76..80 all fall inside it and must come out pure green,
    // 255 * 255 >> 8 = 254 = 0xFE.
    for (int y = 0; y < 3; ++y) {
        s.At(1, y) = 0xFF00FF00;
        s.At(2, y) = 0xFF0000FF;
    }
    auto src = Make(s);
    auto dest = Make(Canvas(60, 60, 0xFF000000));
    dest->DrawImageStretched(src.get(), Rect(0, 0, 168, 168), Rect(0, 0, 3, 3), Rect(76, 76, 5, 5), Color::White, 0,
                             false);
    ExpectPixelsIn(*dest, Rect(76, 76, 5, 5), 0xFF00FE00);
}

TEST_F(MemoryImageTransformTest, UntintedStretchBlendsNormallyInAnyModeAndTintedStretchGoesToTheRasteriser) {
    auto src = Make(DrawRef::RandomSprite(rng, 8, 6));
    const Canvas before = DrawRef::RandomSprite(rng, 30, 30);
    auto normal = Make(before);
    auto additive = Make(before);
    normal->DrawImageStretched(src.get(), Rect(2, 3, 20, 15), Rect(0, 0, 8, 6), Rect(0, 0, 30, 30), Color::White, 0,
                               false);
    additive->DrawImageStretched(src.get(), Rect(2, 3, 20, 15), Rect(0, 0, 8, 6), Rect(0, 0, 30, 30), Color::White, 1,
                                 false);
    // Untinted, modes 0 and 1 give identical pixels, and neither uses the rasteriser.
    EXPECT_EQ(DrawRef::Differences(DrawRef::PixelsOf(*normal), DrawRef::PixelsOf(*additive)), "");
    EXPECT_TRUE(gRasterCalls.empty());

    auto tinted = Make(before);
    // A tinted stretch is handed to the rasteriser with the tint and mode, and with smooth false
    // because fast is true.
    tinted->DrawImageStretched(src.get(), Rect(2, 3, 20, 15), Rect(1, 2, 4, 3), Rect(0, 0, 25, 30),
                               Color(255, 0, 0, 200), 1, true);
    ASSERT_EQ(gRasterCalls.size(), 1u);
    const RasterCall& call = gRasterCalls[0];
    EXPECT_EQ(call.texture, src.get());
    EXPECT_EQ(call.drawMode, 1);
    EXPECT_EQ(call.color, Color(255, 0, 0, 200));
    EXPECT_FALSE(call.smooth) << "fast stretching samples the nearest texel";
    EXPECT_EQ(call.formatCode, kPixelFormatArgb);
    // 30 pixels of 4 bytes give a row of 120 bytes.
    EXPECT_EQ(call.pitch, 30 * 4);
    EXPECT_EQ(call.clip.width, 25);
    ASSERT_EQ(call.vertices.size(), 4u);
    // The destination rectangle's corners, moved half a pixel up and left, with the source area's edges.
    ExpectVertex(call.vertices[0], 1.5f, 2.5f, 1 / 8.0f, 2 / 6.0f, "top left");
    // u runs from the area's left edge 1/8 to its right edge (1+4)/8, and v from 2/6 to (2+3)/6. x
    // runs from 2 - 0.5 to 2 + 20 - 0.5.
    ExpectVertex(call.vertices[1], 21.5f, 2.5f, 5 / 8.0f, 2 / 6.0f, "top right");
    ExpectVertex(call.vertices[2], 1.5f, 17.5f, 1 / 8.0f, 5 / 6.0f, "bottom left");
    ExpectVertex(call.vertices[3], 21.5f, 17.5f, 5 / 8.0f, 5 / 6.0f, "bottom right");
    // Every vertex carries opaque white.
    for (const ImageVertex& v : call.vertices)
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
}

TEST_F(MemoryImageTransformTest, StoredSizeSourcesAreDrawnAsQuads) {
    auto src = Make(DrawRef::RandomSprite(rng, 16, 8));
    // The logical size is twice the 16 x 8 pixels, and each of the three draws that follow must go
    // to the rasteriser.
    src->SetLogicalSize(32, 16);
    auto dest = Make(Canvas(50, 40, 0x11223344));
    dest->DrawImage(src.get(), 5, 6, Rect(8, 4, 16, 8), Color(255, 255, 255, 128), DRAWMODE_ADDITIVE);
    dest->DrawImageRotated(src.get(), 10, 10, Rect(0, 0, 32, 16), Rect(0, 0, 40, 40), Color::White, 0, M_PI, 16, 8);
    dest->DrawImageStretched(src.get(), Rect(0, 0, 64, 32), Rect(0, 0, 32, 16), Rect(0, 0, 20, 20), Color::White, 1,
                             true);
    ASSERT_EQ(gRasterCalls.size(), 3u);
    // Three quads were recorded, and since the recorder draws nothing the destination is
    // unchanged.
    EXPECT_EQ(DrawRef::Differences(Canvas(50, 40, 0x11223344), DrawRef::PixelsOf(*dest)), "");

    const RasterCall& blit = gRasterCalls[0];
    EXPECT_EQ(blit.drawMode, DRAWMODE_ADDITIVE);
    EXPECT_TRUE(blit.smooth);
    EXPECT_EQ(blit.clip.width, 50);
    EXPECT_EQ(blit.clip.height, 40);
    // Texture coordinates are relative to the logical size: u runs from 8/32 = 0.25 to (8+16)/32 =
    // 0.75. The quad ends at (5+16, 6+8) with no half-pixel shift.
    ExpectVertex(blit.vertices[0], 5, 6, 0.25f, 0.25f, "blit top left");
    ExpectVertex(blit.vertices[3], 21, 14, 0.75f, 0.75f, "blit bottom right");

    // A half turn about the area's centre puts the top-left corner at the bottom right, through the matrix path.
    const RasterCall& rotated = gRasterCalls[1];
    EXPECT_TRUE(rotated.smooth);
    ExpectVertex(rotated.vertices[0], 10 + 32 - 0.5f, 10 + 16 - 0.5f, 0, 0, "rotated top left");
    ExpectVertex(rotated.vertices[3], 10 - 0.5f, 10 - 0.5f, 1, 1, "rotated bottom right");

    // The stretch's own clip is 20 x 20, but the rasteriser gets the whole 50-wide buffer.
    const RasterCall& stretched = gRasterCalls[2];
    EXPECT_EQ(stretched.drawMode, DRAWMODE_NORMAL) << "an untinted stretch blends normally";
    EXPECT_EQ(stretched.clip.width, 50) << "the whole buffer is the clip";
    ExpectVertex(stretched.vertices[0], 0, 0, 0, 0, "stretched top left");
    // A 64 x 32 target for a 32 x 16 area is a scale of 2. The clip's 20 pixels cover 10 logical
    // units, giving u 10/32 and v 10/16.
    ExpectVertex(stretched.vertices[3], 20, 20, 10 / 32.0f, 10 / 16.0f, "stretched bottom right");
}

TEST_F(MemoryImageTransformTest, MatrixAndTriangleDrawsBuildTheirVertices) {
    auto src = Make(DrawRef::RandomSprite(rng, 20, 10));
    auto dest = Make(Canvas(40, 30, 0));
    TransformMatrix m;
    m.Scale(2, 3);
    // Worked: the 10 x 10 area scaled by 2 and 3 has half extents 10 and 15 about (15,12), and
    // each corner is moved half a pixel up and left. u starts at the area's left edge, 10/20.
    dest->DrawImageMatrix(src.get(), 15, 12, m, Rect(-5, -5, 100, 20), Color(1, 2, 3, 4), 0, Rect(10, 0, 10, 10),
                          false);
    ASSERT_EQ(gRasterCalls.size(), 1u);
    EXPECT_EQ(gRasterCalls[0].clip.y, 0) << "the clip is kept inside the pixels";
    // The clip (-5,-5,100,20) cut to the 40 x 30 pixels runs y 0..15.
    EXPECT_EQ(gRasterCalls[0].clip.height, 15);
    ExpectVertex(gRasterCalls[0].vertices[0], 15 - 10 - 0.5f, 12 - 15 - 0.5f, 0.5f, 0, "matrix top left");
    ExpectVertex(gRasterCalls[0].vertices[3], 15 + 10 - 0.5f, 12 + 15 - 0.5f, 1, 1, "matrix bottom right");

    gRasterCalls.clear();
    // The first triangle's vertex colours are all 0, and the second has one coloured vertex.
    const TriVertex triangles[2][3] = {
        {{0, 0, 0, 0, 7, 0}, {10, 0, 1, 0, 7, 0}, {0, 10, 0, 1, 7, 0}},
        {{10, 0, 1, 0, 0, 0}, {10, 10, 1, 1, 0, 0xFF00FF00}, {0, 10, 0, 1, 0, 0}},
    };
    // Each triangle becomes its own rasteriser call, moved by (3,4). The vertex (10,10) lands at
    // 13, 14 less half a pixel, i.e. 12.5, 13.5.
    dest->DrawTrianglesTex(src.get(), triangles, 2, Rect(0, 0, 40, 30), Color::White, 1, 3, 4, true);
    ASSERT_EQ(gRasterCalls.size(), 2u);
    EXPECT_FALSE(gRasterCalls[0].perVertexColor);
    EXPECT_TRUE(gRasterCalls[1].perVertexColor) << "one coloured vertex colours the whole triangle";
    EXPECT_EQ(gRasterCalls[1].vertices[1].color, 0xFF00FF00u);
    ExpectVertex(gRasterCalls[1].vertices[1], 12.5f, 13.5f, 1, 1, "translated vertex");
    EXPECT_EQ(gRasterCalls[0].texture, src.get());

    gRasterCalls.clear();
    // A null texture is passed through to the rasteriser.
    dest->DrawTrianglesTex(nullptr, triangles, 1, Rect(0, 0, 40, 30), Color::White, 0, 0, 0, true);
    ASSERT_EQ(gRasterCalls.size(), 1u);
    EXPECT_EQ(gRasterCalls[0].texture, nullptr) << "without a texture the triangles are untextured";
}

TEST_F(MemoryImageTransformTest, SourcesThatAreNotInMemoryDrawNothing) {
    // An Image that is not a MemoryImage; every draw from it must leave the destination, its
    // mChangeCount and the rasteriser untouched.
    class PlainImage : public Image {};
    PlainImage plain;
    plain.mWidth = 4;
    plain.mHeight = 4;
    const Canvas before = DrawRef::RandomSprite(rng, 10, 10);
    auto dest = Make(before);
    const int changes = dest->mChangeCount;
    dest->DrawImage(&plain, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
    dest->DrawImageRotated(&plain, 1, 1, Rect(0, 0, 4, 4), Rect(0, 0, 10, 10), Color::White, 0, 1, 2, 2);
    dest->DrawImageStretched(&plain, Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), Rect(0, 0, 10, 10), Color::White, 0, true);
    dest->DrawImageMatrix(&plain, 1, 1, TransformMatrix(), Rect(0, 0, 10, 10), Color::White, 0, Rect(0, 0, 4, 4), true);
    EXPECT_TRUE(gRasterCalls.empty());
    EXPECT_EQ(dest->mChangeCount, changes);
    EXPECT_EQ(DrawRef::Differences(before, DrawRef::PixelsOf(*dest)), "");
}

TEST_F(MemoryImageTransformTest, DrawingRenewsTheSourceUseStamp) {
    auto src = Make(DrawRef::RandomSprite(rng, 8, 8));
    auto dest = Make(Canvas(20, 20, 0));
    const std::function<void()> draws[] = {
        [&] { dest->DrawImage(src.get(), 0, 0, Rect(0, 0, 8, 8), Color::White, 0); },
        [&] { dest->DrawImageF(src.get(), 0.5f, 0, Rect(0, 0, 8, 8), Rect(0, 0, 20, 20), Color::White, 0); },
        [&] {
            dest->DrawImageStretched(src.get(), Rect(0, 0, 16, 16), Rect(0, 0, 8, 8), Rect(0, 0, 20, 20), Color::White,
                                     0, false);
        },
        [&] {
            dest->DrawImageMatrix(src.get(), 5, 5, TransformMatrix(), Rect(0, 0, 20, 20), Color::White, 0,
                                  Rect(0, 0, 8, 8), true);
        },
    };
    for (const auto& draw : draws) {
        // A stamp of -5 differs from 42, so the check passes only if this draw itself wrote the
        // stamp.
        src->mUseStamp = -5;
        gFrameNumber = 42;
        draw();
        EXPECT_EQ(src->mUseStamp, 42);
    }
    // gFrameNumber is a global, so it is set back to 0 for the tests that follow.
    gFrameNumber = 0;
}

} // namespace
