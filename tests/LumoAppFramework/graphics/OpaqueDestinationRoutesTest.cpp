// The image operations whose fast routes take the opaque destination's known weight (tinted and additive blits,
// translucent runs, nearest and smooth stretch, rotation), against the straightforward per-pixel reference over many
// seeded random cases: opaque destinations, destinations with a few translucent pixels among opaque ones (so that both
// routes meet in one row), 32-bit and palettised sources, colour and grey tints of every alpha.
#include "ImageDrawReference.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"
#include "graphics/blit/BlitRoutes.h"
#include "platform/NativeDisplay.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Lumo;
using DrawRef::Canvas;

namespace {

class OpaqueDestinationRoutesTest : public ::testing::Test {
protected:
    std::unique_ptr<MemoryImage> Make(const Canvas& c) {
        auto image = std::make_unique<MemoryImage>();
        DrawRef::Load(*image, c);
        return image;
    }
    // An opaque destination, or one where every seventh pixel or so is translucent or transparent.
    Canvas Destination(int w, int h, bool allOpaque) {
        Canvas c = DrawRef::RandomOpaque(rng, w, h);
        if (!allOpaque)
            for (uint32_t& p : c.px)
                if (rng() % 7 == 0)
                    p = (rng() % 255) << 24 | (p & 0xFFFFFF);
        return c;
    }
    // A source and its pixels: 32-bit, or palettised (then drawn from its indices).
    std::unique_ptr<MemoryImage> Source(int w, int h, bool palettised, Canvas& pixels) {
        if (!palettised) {
            pixels = DrawRef::RandomSprite(rng, w, h);
            return Make(pixels);
        }
        std::vector<uint8_t> indices;
        std::vector<uint32_t> palette;
        DrawRef::RandomPalettised(rng, w, h, indices, palette);
        pixels = DrawRef::Expand(w, h, indices, palette);
        auto image = std::make_unique<MemoryImage>();
        DrawRef::LoadPalettised(*image, w, h, indices, palette);
        image->CommitBits();
        return image;
    }
    // What a smooth or nearest stretch of srcRect of the source's pixels to target, clipped, drew into dest (which
    // held before) differs in from the reference.
    static std::string StretchDifferences(bool smooth, const Canvas& before, const Canvas& srcPixels,
                                          const Rect& srcRect, const Rect& target, const Rect& clip,
                                          MemoryImage& dest) {
        Canvas expected = before;
        RectD mapped;
        Rect clipped;
        if (MapStretchedClip(srcRect, target, clip, mapped, clipped)) {
            if (smooth)
                DrawRef::StretchSmooth(expected, srcPixels, clipped, mapped);
            else
                DrawRef::StretchNearest(expected, srcPixels, clipped, mapped);
        }
        return DrawRef::Differences(expected, DrawRef::PixelsOf(dest));
    }
    Color RandomColor() {
        const auto channel = [&]() { return int(rng() % 4 == 0 ? 255 : rng() % 256); };
        Color c(channel(), channel(), channel(), channel());
        if (rng() % 3 == 0)
            c.green = c.blue = c.red; // grey tints take their own rounding
        if (rng() % 5 == 0)
            c = Color::White;
        return c;
    }

    TestSupport::TestEnvironment env;
    LumoAppBase app;
    std::mt19937 rng{8080};
};

TEST_F(OpaqueDestinationRoutesTest, BlitsMatchTheReference) {
    for (int trial = 0; trial < 600; ++trial) {
        const bool palettised = trial % 3 == 0, allOpaque = trial % 4 != 0;
        const int sw = 1 + int(rng() % 70), sh = 1 + int(rng() % 30);
        Canvas srcPixels;
        auto src = Source(sw, sh, palettised, srcPixels);
        const Canvas before = Destination(80, 40, allOpaque);
        auto dest = Make(before);
        const Rect area(int(rng() % sw), int(rng() % sh), 0, 0);
        const Rect srcRect(area.x, area.y, 1 + int(rng() % (sw - area.x)), 1 + int(rng() % (sh - area.y)));
        const int x = int(rng() % 90) - 10, y = int(rng() % 50) - 10;
        const Color color = RandomColor();
        const int mode = rng() % 3 == 0 ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
        dest->DrawImage(src.get(), x, y, srcRect, color, mode);
        Canvas expected = before;
        DrawRef::Blit(expected, allOpaque, srcPixels, src->mHasAlpha, x, y, srcRect, color, mode);
        ASSERT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "")
            << "trial " << trial << (palettised ? " palettised" : "") << (allOpaque ? " opaque" : " mixed") << " mode "
            << mode << " colour " << color.red << "," << color.green << "," << color.blue << "," << color.alpha;
    }
}

TEST_F(OpaqueDestinationRoutesTest, NearestStretchesMatchTheReference) {
    for (int trial = 0; trial < 400; ++trial) {
        const bool palettised = trial % 3 == 0, allOpaque = trial % 4 != 0;
        const int sw = 1 + int(rng() % 40), sh = 1 + int(rng() % 30);
        Canvas srcPixels;
        auto src = Source(sw, sh, palettised, srcPixels);
        const Canvas before = Destination(90, 60, allOpaque);
        auto dest = Make(before);
        const Rect target(int(rng() % 60) - 10, int(rng() % 50) - 10, 1 + int(rng() % 90), 1 + int(rng() % 60));
        const Rect clip(0, 0, 90, 60);
        dest->DrawImageStretched(src.get(), target, Rect(0, 0, sw, sh), clip, Color::White, DRAWMODE_NORMAL, true);
        ASSERT_EQ(StretchDifferences(false, before, srcPixels, Rect(0, 0, sw, sh), target, clip, *dest), "")
            << "trial " << trial << (palettised ? " palettised" : "") << (allOpaque ? " opaque" : " mixed");
    }
}

// Halvings and same-size stretches, whose columns step by exactly two or one: their rows load whole steps of the
// source row, up to its end, and clipping starts them at any column.
TEST_F(OpaqueDestinationRoutesTest, HalvingAndCopyingStretchesMatchTheReference) {
    for (int trial = 0; trial < 200; ++trial) {
        const bool palettised = trial % 3 == 0, allOpaque = trial % 4 != 0, halving = trial % 2 == 0;
        const int sw = 2 * (1 + int(rng() % 50)), sh = 1 + int(rng() % 30);
        Canvas srcPixels;
        auto src = Source(sw, sh, palettised, srcPixels);
        const Canvas before = Destination(90, 60, allOpaque);
        auto dest = Make(before);
        const int tw = halving ? sw / 2 : sw, th = 1 + int(rng() % 40);
        const Rect target(int(rng() % 60) - 20, int(rng() % 50) - 10, tw, th);
        const int clipLeft = int(rng() % 20);
        const Rect clip(clipLeft, 0, 90 - clipLeft, 60);
        dest->DrawImageStretched(src.get(), target, Rect(0, 0, sw, sh), clip, Color::White, DRAWMODE_NORMAL, true);
        ASSERT_EQ(StretchDifferences(false, before, srcPixels, Rect(0, 0, sw, sh), target, clip, *dest), "")
            << "trial " << trial << (palettised ? " palettised" : "") << (allOpaque ? " opaque" : " mixed")
            << (halving ? " halving" : " copying") << " width " << sw;
    }
}

// The smooth stretch's passes (taps, weighted row sums, blended rows) against the reference, shrinking and growing
// on each axis, from 32-bit and palettised sources, with fractional source areas from clipping.
TEST_F(OpaqueDestinationRoutesTest, SmoothStretchesMatchTheReference) {
    for (int trial = 0; trial < 300; ++trial) {
        const bool palettised = trial % 3 == 0, allOpaque = trial % 4 != 0;
        const int sw = 1 + int(rng() % 50), sh = 1 + int(rng() % 40);
        Canvas srcPixels;
        auto src = Source(sw, sh, palettised, srcPixels);
        const Canvas before = Destination(90, 60, allOpaque);
        auto dest = Make(before);
        const Rect area(int(rng() % sw), int(rng() % sh), 0, 0);
        const Rect srcRect(area.x, area.y, 1 + int(rng() % (sw - area.x)), 1 + int(rng() % (sh - area.y)));
        const Rect target(int(rng() % 60) - 10, int(rng() % 50) - 10, 1 + int(rng() % 100), 1 + int(rng() % 70));
        const Rect clip(int(rng() % 10), int(rng() % 10), 80, 50);
        dest->DrawImageStretched(src.get(), target, srcRect, clip, Color::White, DRAWMODE_NORMAL, false);
        ASSERT_EQ(StretchDifferences(true, before, srcPixels, srcRect, target, clip, *dest), "")
            << "trial " << trial << (palettised ? " palettised" : "") << (allOpaque ? " opaque" : " mixed");
    }
}

// The same stretch drawn again from other pixels, by the same lanes or the other width, and between its draws
// stretches that differ from it in one measure only: the kept lists serve each draw as fresh ones would.
TEST_F(OpaqueDestinationRoutesTest, RepeatedSmoothStretchesMatchTheReference) {
    const bool savedLanes = gWideLanes;
    for (int trial = 0; trial < 60; ++trial) {
        const int sw = 2 + int(rng() % 50), sh = 2 + int(rng() % 40);
        const Rect area(1, 1, sw - 1, sh - 1);
        const Rect place(int(rng() % 40) - 10, int(rng() % 30) - 10, 2 + int(rng() % 100), 2 + int(rng() % 70));
        const Rect clip(0, 0, 80, 50);
        const struct {
            Rect srcRect, target;
            int sourceWidth;
            bool otherLanes;
        } draws[] = {
            {area, place, sw, false},
            {area, place, sw, false},
            {area, place, sw, true},
            {area, place, sw, false},
            {Rect(0, 1, sw - 1, sh - 1), place, sw, false},
            {area, place, sw, false},
            {Rect(1, 0, sw - 1, sh - 1), place, sw, false},
            {area, place, sw, false},
            {Rect(1, 1, sw - 2 + int(sw == 2), sh - 1), place, sw, false},
            {area, place, sw, false},
            {Rect(1, 1, sw - 1, sh - 2 + int(sh == 2)), place, sw, false},
            {area, place, sw, false},
            {area, Rect(place.x, place.y, place.width + 1, place.height), sw, false},
            {area, place, sw, false},
            {area, Rect(place.x, place.y, place.width, place.height + 1), sw, false},
            {area, place, sw, false},
            {area, place, sw - 1, false},
        };
        for (size_t k = 0; k < sizeof draws / sizeof draws[0]; ++k) {
            gWideLanes = draws[k].otherLanes ? !savedLanes : savedLanes;
            Canvas srcPixels;
            auto src = Source(draws[k].sourceWidth, sh, k % 3 == 1, srcPixels);
            const Canvas before = Destination(90, 60, k % 4 != 1);
            auto dest = Make(before);
            dest->DrawImageStretched(src.get(), draws[k].target, draws[k].srcRect, clip, Color::White, DRAWMODE_NORMAL,
                                     false);
            ASSERT_EQ(StretchDifferences(true, before, srcPixels, draws[k].srcRect, draws[k].target, clip, *dest), "")
                << "trial " << trial << " draw " << k;
        }
    }
    gWideLanes = savedLanes;
}

// A smooth stretch of an image into itself, over the area it reads: every destination row reads the pixels as they
// were before the draw.
TEST_F(OpaqueDestinationRoutesTest, SmoothStretchesIntoItselfReadThePixelsItHad) {
    for (int trial = 0; trial < 100; ++trial) {
        const Canvas before = Destination(60, 50, trial % 2 == 0);
        auto image = Make(before);
        const Rect srcRect(int(rng() % 20), int(rng() % 20), 1 + int(rng() % 40), 1 + int(rng() % 30));
        const Rect target(int(rng() % 30), int(rng() % 30), 1 + int(rng() % 60), 1 + int(rng() % 50));
        const Rect clip(0, 0, 60, 50);
        image->DrawImageStretched(image.get(), target, srcRect, clip, Color::White, DRAWMODE_NORMAL, false);
        ASSERT_EQ(StretchDifferences(true, before, before, srcRect, target, clip, *image), "") << "trial " << trial;
    }
}

TEST_F(OpaqueDestinationRoutesTest, RotationsMatchTheReference) {
    for (int trial = 0; trial < 400; ++trial) {
        const bool palettised = trial % 3 == 0, allOpaque = trial % 4 != 0;
        const int sw = 1 + int(rng() % 30), sh = 1 + int(rng() % 30);
        Canvas srcPixels;
        auto src = Source(sw, sh, palettised, srcPixels);
        const Canvas before = Destination(60, 50, allOpaque);
        auto dest = Make(before);
        const float x = float(rng() % 6000) / 100.0f - 5, y = float(rng() % 5000) / 100.0f - 5;
        const double angle = double(rng() % 7000) / 1000.0 - 3.5;
        const float cx = float(rng() % 3000) / 100.0f, cy = float(rng() % 3000) / 100.0f;
        const Color color = RandomColor();
        const int mode = rng() % 3 == 0 ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
        const Rect clip(0, 0, 60, 50);
        dest->DrawImageRotated(src.get(), x, y, Rect(0, 0, sw, sh), clip, color, mode, angle, cx, cy);
        Canvas expected = before;
        int outside = 0;
        DrawRef::Rotate(expected, srcPixels, x, y, Rect(0, 0, sw, sh), clip, color, mode, angle, cx, cy, outside);
        ASSERT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "")
            << "trial " << trial << (palettised ? " palettised" : "") << (allOpaque ? " opaque" : " mixed") << " mode "
            << mode;
    }
}

// A source with native data groups its pixels into runs by that data's classes, where faint pixels count as
// transparent: a faint pixel after a transparent one is skipped with it. Without native data each pixel is drawn by
// its own class.
TEST_F(OpaqueDestinationRoutesTest, NativeDataKeepsTheRunClassesOfTheBlit) {
    NativeDisplay display(nullptr);
    display.mBitsPerPixel = 16;
    display.mRedMask = 0xF800;
    display.mGreenMask = 0x7E0;
    display.mBlueMask = 0x1F;
    display.mRedBits = 5;
    display.mGreenBits = 6;
    display.mBlueBits = 5;
    display.mRedShift = 11;
    display.mGreenShift = 5;
    const std::vector<uint32_t> pixels = {0x00FFFFFF, 0x10FFFFFF, 0xFF000000, 0x80FFFFFF};
    for (const bool native : {false, true}) {
        MemoryImage src(nullptr);
        src.mAlphaThreshold = 50;
        src.SetBits(pixels.data(), 4, 1, false);
        if (native)
            src.GetNativeAlphaData(&display);
        const Canvas before(4, 1, 0xFF204060);
        auto dest = Make(before);
        dest->DrawImage(&src, 0, 0, Rect(0, 0, 4, 1), Color::White, DRAWMODE_NORMAL);
        const Canvas after = DrawRef::PixelsOf(*dest);
        EXPECT_EQ(after.At(0, 0), 0xFF204060u);
        if (native)
            EXPECT_EQ(after.At(1, 0), 0xFF204060u) << "skipped with the transparent pixel before it";
        else
            EXPECT_EQ(after.At(1, 0), DrawRef::SourceOver(pixels[1], 0x10, 0xFF204060, true));
        EXPECT_EQ(after.At(2, 0), 0xFF000000u);
        EXPECT_EQ(after.At(3, 0), DrawRef::SourceOver(pixels[3], 0x80, 0xFF204060, true));
    }
}

// Without rotation the draw takes the translated row route for untinted normal drawing; positions are fractional
// so that all four texels weigh in, and whole so that one does.
TEST_F(OpaqueDestinationRoutesTest, UnrotatedDrawsMatchTheReference) {
    for (int trial = 0; trial < 400; ++trial) {
        const bool palettised = trial % 3 == 0, allOpaque = trial % 4 != 0;
        const int sw = 1 + int(rng() % 40), sh = 1 + int(rng() % 30);
        Canvas srcPixels;
        auto src = Source(sw, sh, palettised, srcPixels);
        const Canvas before = Destination(60, 50, allOpaque);
        auto dest = Make(before);
        const bool whole = trial % 5 == 0;
        const float x = float(rng() % 6000) / (whole ? 1000.0f : 100.0f) - 5;
        const float y = float(rng() % 5000) / (whole ? 1000.0f : 100.0f) - 5;
        const float cx = float(rng() % 3000) / 100.0f, cy = float(rng() % 3000) / 100.0f;
        const Color color = trial % 7 == 0 ? RandomColor() : Color::White;
        const int mode = trial % 11 == 0 ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
        const Rect area(int(rng() % sw), int(rng() % sh), 0, 0);
        const Rect srcRect(area.x, area.y, 1 + int(rng() % (sw - area.x)), 1 + int(rng() % (sh - area.y)));
        const Rect clip(int(rng() % 10), int(rng() % 10), 50, 40);
        dest->DrawImageRotated(src.get(), x, y, srcRect, clip, color, mode, 0.0, cx, cy);
        Canvas expected = before;
        int outside = 0;
        DrawRef::Rotate(expected, srcPixels, x, y, srcRect, clip, color, mode, 0.0, cx, cy, outside);
        ASSERT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "")
            << "trial " << trial << (palettised ? " palettised" : "") << (allOpaque ? " opaque" : " mixed") << " at "
            << x << "," << y;
    }
}

} // namespace
