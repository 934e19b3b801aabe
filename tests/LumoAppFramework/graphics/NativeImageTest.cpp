// Native images on simulated displays (32-bit, 5-6-5, 5-5-5 and an odd 16-bit layout): the format codes, the
// choice between software and native drawing, the surface life cycle (upload, conversion back, purging, dropping),
// nested locks, and the native fills, lines and coverage spans against the per-pixel reference.
#include "NativeReference.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryNativeImage.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

using namespace Lumo;
using NativeRef::Format;

namespace {

// Pairs a display layout with the name printed when a comparison fails, so a failure says which
// layout it came from.
struct FormatCase {
    const char* name;
    Format format;
};

// The layouts the fill, coverage and memory-size tests loop over; the odd 16-bit layout is tested
// only for its format code.
const FormatCase kFormatCases[] = {{"32-bit", NativeRef::Format32()},
                                   {"5-6-5", NativeRef::Format565()},
                                   {"5-5-5", NativeRef::Format555()},
                                   {"5-6-5 red and blue swapped", NativeRef::FormatBgr565()}};

// Keeps only the bits under the three colour masks, so bits outside every channel can't make two
// pixels differ.
uint32_t MaskedColour(const Format& f, uint32_t v) {
    return v & (f.mask[0] | f.mask[1] | f.mask[2]);
}

// Forces the top byte to 0xFF so every pixel is opaque; a single translucent pixel keeps an image
// in software and gives it no surface.
std::vector<uint32_t> RandomOpaque(std::mt19937& rng, size_t n) {
    std::vector<uint32_t> v(n);
    for (uint32_t& p : v)
        p = 0xFF000000 | (rng() & 0xFFFFFF);
    return v;
}

// Records the fills the image makes itself (the straight lines become fills).
class FillRecordingImage : public MemoryNativeImage {
public:
    using MemoryNativeImage::MemoryNativeImage;
    // The base class routes its own drawing, such as straight lines, through this virtual call.
    // Recording the rectangle before passing it on shows which fills that drawing turns into.
    void FillRect(const Rect& rect, const Color& color, int drawMode) override {
        fills.push_back(rect);
        MemoryNativeImage::FillRect(rect, color, drawMode);
    }
    std::vector<Rect> fills;
};

class NativeImageTest : public ::testing::Test {
protected:
    // Installs a simulated display with layout f on app and returns it; images built on that
    // display take their native layout from it.
    NativeDisplay* Use(const Format& f) { return NativeRef::InstallDisplay(app, f); }
    // Builds a w by h image with every pixel set to argb, opaque black by default. The product is
    // taken in size_t so a large size doesn't overflow int.
    std::unique_ptr<MemoryNativeImage> Opaque(const Format& f, int w, int h, uint32_t argb = 0xFF000000) {
        auto image = std::make_unique<MemoryNativeImage>(Use(f));
        image->SetBits(std::vector<uint32_t>(size_t(w) * size_t(h), argb).data(), w, h, true);
        return image;
    }

    // Members are built in declaration order, so the test environment exists before app is built
    // and outlives it.
    TestSupport::TestEnvironment env;
    LumoAppBase app;
    // A fixed seed gives the same random pixels on every run, so a failing case can be reproduced.
    std::mt19937 rng{77031};
};

// Only the 5-6-5 and 5-5-5 layouts get codes of their own; the 32-bit layout and the odd 16-bit
// layout both report 0x888. The blue mask is printed to tell the cases apart.
TEST_F(NativeImageTest, FormatCodesFollowTheDisplayLayout) {
    const struct {
        Format format;
        int code;
    } cases[] = {{NativeRef::Format32(), 0x888},
                 {NativeRef::Format565(), 0x565},
                 {NativeRef::Format555(), 0x555},
                 {NativeRef::FormatOdd16(), 0x888}};
    for (const auto& c : cases) {
        MemoryNativeImage image(Use(c.format));
        EXPECT_EQ(image.GetNativeFormatCode(), c.code) << std::hex << c.format.mask[2];
    }
}

// The surface is made lazily. SetBits alone makes none, and the first native fill uploads the
// pixels, frees the ARGB copy and marks the image as resident.
TEST_F(NativeImageTest, AnOpaqueImageGetsItsSurfaceAtTheFirstFillAndDropsItsArgbPixels) {
    auto image = Opaque(NativeRef::Format32(), 4, 3);
    EXPECT_FALSE(image->HasSurface());
    image->FillRect(Rect(1, 1, 2, 1), Color(10, 20, 30), DRAWMODE_NORMAL);
    EXPECT_TRUE(image->HasSurface());
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_TRUE(image->mNativeResident);

    // One translucent pixel keeps the image in software, even on a 2-D display.
    MemoryNativeImage translucent(app.mDisplay);
    // Pixel 5 has alpha 0x80. It lies outside the filled rectangle but still decides the route for
    // the whole image.
    std::vector<uint32_t> pixels(12, 0xFF000000);
    pixels[5] = 0x80FFFFFF;
    translucent.SetBits(pixels.data(), 4, 3, true);
    translucent.FillRect(Rect(0, 0, 1, 1), Color(10, 20, 30), DRAWMODE_NORMAL);
    EXPECT_FALSE(translucent.HasSurface());
    ASSERT_NE(translucent.mBits, nullptr);
    // The software fill writes the colour as ARGB: 10, 20 and 30 are 0x0A, 0x14 and 0x1E, so the
    // pixel is 0xFF0A141E.
    EXPECT_EQ(translucent.mBits[0], 0xFF0A141Eu);
}

// In 3-D mode an image that has no surface yet is not uploaded; the fill lands straight in its
// ARGB pixels.
TEST_F(NativeImageTest, ThreeDModeWithoutASurfaceDrawsInSoftware) {
    auto image = Opaque(NativeRef::Format32(), 4, 3);
    app.mDisplay->mIs3D = true;
    image->FillRect(Rect(0, 0, 2, 2), Color(1, 2, 3), DRAWMODE_NORMAL);
    EXPECT_FALSE(image->HasSurface());
    EXPECT_EQ(image->GetBits()[0], 0xFF010203u);
    app.mDisplay->mIs3D = false;
}

// The values are white read back through each layout. 5-6-5 keeps 5, 6 and 5 top bits, giving
// 0xF8, 0xFC and 0xF8; 5-5-5 gives 0xF8 in each channel.
TEST_F(NativeImageTest, BitsComeBackFromTheSurfaceWithTheLowBitsZero) {
    const struct {
        Format format;
        uint32_t white;
    } cases[] = {{NativeRef::Format565(), 0xFFF8FCF8},
                 {NativeRef::Format555(), 0xFFF8F8F8},
                 {NativeRef::Format32(), 0xFFFEFEFE}}; // the 32-bit opaque fill writes 254 for 255
    for (const auto& c : cases) {
        auto image = Opaque(c.format, 3, 2);
        image->FillRect(Rect(0, 0, 3, 2), Color::White, DRAWMODE_NORMAL);
        // The ARGB copy is gone, so GetBits has to rebuild the pixels from the surface.
        ASSERT_EQ(image->mBits, nullptr);
        const uint32_t* bits = image->GetBits();
        ASSERT_NE(bits, nullptr);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(bits[i], c.white) << std::hex << c.format.mask[0];
        // The rebuilt buffer holds a guard word just past its six pixels.
        EXPECT_EQ(bits[6], kBitsGuardWord);
        EXPECT_TRUE(image->HasSurface()) << "the surface stays";
    }
}

// Horizontal and vertical lines are drawn as fills. The ends are truncated, put in order and both
// included: 3.2 to 10.7 becomes columns 3 to 10, width 8; 2.1 to 7.9 becomes rows 2 to 7, height
// 6; 1.5 to 8.5 becomes width 8 from column 1.
TEST_F(NativeImageTest, StraightLinesBecomeFillsOfTheirTruncatedSpan) {
    Use(NativeRef::Format32());
    FillRecordingImage image(app.mDisplay);
    image.SetBits(std::vector<uint32_t>(20 * 12, 0xFF000000).data(), 20, 12, true);
    image.DrawLine(10.7, 5, 3.2, 5, Color::White, DRAWMODE_NORMAL);
    image.DrawLine(4, 7.9, 4, 2.1, Color::White, DRAWMODE_NORMAL);
    image.DrawLineAA(1.5, 9, 8.5, 9, Color::White, DRAWMODE_NORMAL);
    // Exactly three fills means each line made one fill, and setting up the surface made none.
    ASSERT_EQ(image.fills.size(), 3u);
    const Rect expected[] = {Rect(3, 5, 8, 1), Rect(4, 2, 1, 6), Rect(1, 9, 8, 1)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(image.fills[size_t(i)].x, expected[i].x) << i;
        EXPECT_EQ(image.fills[size_t(i)].y, expected[i].y) << i;
        EXPECT_EQ(image.fills[size_t(i)].width, expected[i].width) << i;
        EXPECT_EQ(image.fills[size_t(i)].height, expected[i].height) << i;
    }
}

// The neighbour of an anti-aliased line's pixel lies outside the row at the first or last column; it must not be
// written into the next row, the row before, or the padding of a row.
TEST_F(NativeImageTest, AnAntiAliasedLineWritesNothingOutsideItsRow) {
    {
        // Leftwards from column 1 to column 0: the neighbour of column 0 would be the last pixel of the row above.
        auto image = Opaque(NativeRef::Format32(), 6, 4);
        // The surface is uploaded first so that the anti-aliased line takes the native route.
        image->UploadToSurface();
        image->DrawLineAA(1.95, 0, 0, 3.5, Color::White, DRAWMODE_NORMAL);
        const NativeRef::Surface s = NativeRef::SurfaceOf(*image);
        // Columns 2 to 5 must stay black in every row. A neighbour of column 0 that wrapped into
        // the row above would show up at column 5.
        for (int y = 0; y < 4; ++y)
            for (int x = 2; x < 6; ++x)
                EXPECT_EQ(s.At(x, y) & 0xFFFFFF, 0u) << x << "," << y;
        EXPECT_NE(s.At(0, 2) & 0xFFFFFF, 0u) << "the line itself is drawn";
    }
    {
        // Down the last column of a 16-bit image whose rows are padded to whole words.
        auto image = Opaque(NativeRef::Format565(), 7, 6);
        image->UploadToSurface();
        image->DrawLineAA(6.0, 0, 6.9, 5.9, Color::White, DRAWMODE_NORMAL);
        // Lock exposes mPixels and mPitch, and rows are addressed by pitch rather than by width.
        ASSERT_TRUE(image->Lock());
        ASSERT_GE(image->mPitch, 16);
        for (int y = 0; y < 6; ++y) {
            const uint16_t* row = reinterpret_cast<const uint16_t*>(image->mPixels + size_t(y) * size_t(image->mPitch));
            EXPECT_NE(row[6], 0u) << y;
            EXPECT_EQ(row[7], 0u) << "padding of row " << y;
        }
        image->Unlock();
    }
}

// With 8 by 6 stored pixels and a logical size of 4 by 3, only the top-left 4 by 3 comes back and
// the rest reads 0. With 16 by 12, all 8 by 6 come back. Either way the buffer keeps the stored
// size, so the guard word sits at index 48.
TEST_F(NativeImageTest, AStoredSizeUnlikeTheLogicalSizeCopiesTheSmallerOfTheTwo) {
    for (const auto& logical : {std::pair<int, int>(4, 3), std::pair<int, int>(16, 12)}) {
        MemoryNativeImage image(Use(NativeRef::Format32()));
        std::vector<uint32_t> pixels = RandomOpaque(rng, 8 * 6);
        image.SetBits(pixels.data(), 8, 6, true);
        image.SetLogicalSize(logical.first, logical.second);
        ASSERT_TRUE(image.UploadToSurface());
        // Dropping the software copy makes GetBits convert back from the surface.
        image.DropSoftwareCopy();
        const uint32_t* bits = image.GetBits();
        ASSERT_NE(bits, nullptr);
        const int w = std::min(8, logical.first), h = std::min(6, logical.second);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t want = x < w && y < h ? pixels[size_t(y) * 8 + size_t(x)] : 0u;
                ASSERT_EQ(bits[y * 8 + x], want) << x << "," << y;
            }
        EXPECT_EQ(bits[48], kBitsGuardWord);
    }
}

TEST_F(NativeImageTest, FillsMatchTheReferenceOnEveryLayout) {
    // The colours cover the edge cases: translucent, alpha 254, 1 and 0, and channels out of range
    // (300 and -5).
    const Color colors[] = {Color(255, 255, 255),      Color(200, 100, 50),   Color(200, 100, 50, 128),
                            Color(255, 255, 255, 254), Color(13, 250, 99, 1), Color(90, 80, 70, 0),
                            Color(300, -5, 128, 200)};
    for (const FormatCase& nf : kFormatCases) {
        const Format& f = nf.format;
        for (const Color& color : colors)
            for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
                auto image = Opaque(f, 9, 7);
                // SetBits replaces the black background with random pixels before the upload.
                image->SetBits(RandomOpaque(rng, 63).data(), 9, 7, true);
                ASSERT_TRUE(image->UploadToSurface());
                // The expected picture is taken after the upload, so it starts from the surface's
                // own conversion of those pixels.
                NativeRef::Surface expected = NativeRef::SurfaceOf(*image);
                const Rect r(2, 1, 5, 4);
                image->FillRect(r, color, mode);
                for (int y = r.y; y < r.y + r.height; ++y)
                    for (int x = r.x; x < r.x + r.width; ++x)
                        expected.At(x, y) = mode == DRAWMODE_NORMAL
                                                ? NativeRef::Fill(f, expected.At(x, y), color)
                                                : NativeRef::FillAdditive(f, expected.At(x, y), color);
                // The whole 9 by 7 surface is compared, so a fill must also leave every pixel
                // outside its rectangle unchanged.
                const NativeRef::Surface actual = NativeRef::SurfaceOf(*image);
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 9; ++x)
                        ASSERT_EQ(MaskedColour(f, actual.At(x, y)), MaskedColour(f, expected.At(x, y)))
                            << nf.name << " mode " << mode << " colour " << color.red << "," << color.green << ","
                            << color.blue << "," << color.alpha << " at " << x << "," << y;
            }
    }
}

TEST_F(NativeImageTest, CoverageSpansMatchTheReference) {
    for (const FormatCase& nf : kFormatCases) {
        const Format& f = nf.format;
        auto image = Opaque(f, 12, 5);
        image->SetBits(RandomOpaque(rng, 60).data(), 12, 5, true);
        ASSERT_TRUE(image->UploadToSurface());
        NativeRef::Surface expected = NativeRef::SurfaceOf(*image);
        // The mask covers (2, 1) to (11, 4); coverage 255 and 0 are the two ends of the scale.
        std::vector<uint8_t> coverage(9 * 3);
        for (uint8_t& c : coverage)
            c = uint8_t(rng());
        // The first two mask entries are pinned to full and to no coverage, so both ends of the
        // scale are met on every layout.
        coverage[0] = 255;
        coverage[1] = 0;
        const Span spans[] = {{1, 2, 9}, {2, 4, 5}, {3, 3, 0}};
        const Color color(250, 40, 120, 200);
        image->FillScanLinesWithCoverage(spans, 3, color, DRAWMODE_NORMAL, coverage.data(), 2, 1, 9, 3);
        for (const Span& s : spans)
            for (int j = 0; j < s.width; ++j) {
                const int x = s.x + j;
                expected.At(x, s.y) =
                    NativeRef::Coverage(f, expected.At(x, s.y), color, coverage[size_t((s.y - 1) * 9 + (x - 2))]);
            }
        const NativeRef::Surface actual = NativeRef::SurfaceOf(*image);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(MaskedColour(f, actual.At(x, y)), MaskedColour(f, expected.At(x, y)))
                    << nf.name << " " << x << "," << y;
    }
}

TEST_F(NativeImageTest, FullCoverageKeepsOne256thAndNoCoverageKeepsThePixel) {
    const Format f = NativeRef::Format32();
    auto image = Opaque(f, 2, 1, 0xFF808080);
    const uint8_t coverage[2] = {255, 0};
    const Span span = {0, 0, 2};
    // A black fill over grey 0x80: full coverage leaves 128 / 256 of the pixel, which truncates to
    // 0, and no coverage leaves it unchanged.
    image->FillScanLinesWithCoverage(&span, 1, Color(0, 0, 0), DRAWMODE_NORMAL, coverage, 0, 0, 2, 1);
    const NativeRef::Surface s = NativeRef::SurfaceOf(*image);
    EXPECT_EQ(s.At(0, 0) & 0xFFFFFF, 0x000000u) << "128 x 1 / 256 rounds down to 0";
    EXPECT_EQ(s.At(1, 0) & 0xFFFFFF, 0x808080u);
}

TEST_F(NativeImageTest, AliasedLinesWalkOnePixelPerMajorStepInTheLineColour) {
    const Format f = NativeRef::Format32();
    auto image = Opaque(f, 12, 8);
    image->DrawLine(0.0, 0.0, 9.0, 3.0, Color(255, 0, 0), DRAWMODE_NORMAL);
    const NativeRef::Surface s = NativeRef::SurfaceOf(*image);
    // Colour: (255 x 0xFF0000 + 0x7F8000) >> 8, masked.
    const uint32_t red = ((255u * 0xFF0000u + 0xFF0000u / 2) >> 8) & 0xFF0000u;
    // Rows are checked to never decrease from one column to the next; the walk must end on row 3,
    // the far end point's row.
    int lastRow = 0;
    for (int x = 0; x < 12; ++x) {
        int count = 0;
        for (int y = 0; y < 8; ++y)
            if ((s.At(x, y) & 0xFFFFFF) != 0) {
                ++count;
                EXPECT_EQ(s.At(x, y) & 0xFFFFFF, red);
                EXPECT_GE(y, lastRow) << "rows never go back";
                EXPECT_LE(y, 3) << "inside the end points' box";
                lastRow = y;
            }
        // The line spans x 0 to 9, one pixel per column, so columns 10 and 11 must stay empty.
        EXPECT_EQ(count, x <= 9 ? 1 : 0) << "column " << x;
    }
    EXPECT_EQ(lastRow, 3);
    // The additive line adds its colour to the pixels it walks and leaves the others.
    auto other = Opaque(f, 4, 4, 0xFF102030);
    other->DrawLine(0.0, 0.0, 3.0, 3.0, Color(0x20, 0x10, 0x08), DRAWMODE_ADDITIVE);
    const NativeRef::Surface added = NativeRef::SurfaceOf(*other);
    // Pixel (1, 1) is on the diagonal: 0x102030 + 0x201008 = 0x303038. Pixel (1, 0) is off the
    // line and keeps its colour.
    EXPECT_EQ(added.At(1, 1) & 0xFFFFFF, 0x303038u);
    EXPECT_EQ(added.At(1, 0) & 0xFFFFFF, 0x102030u);
}

TEST_F(NativeImageTest, AnAntiAliasedLineSharesEachStepBetweenTwoPixels) {
    const Format f = NativeRef::Format32();
    auto image = Opaque(f, 10, 10);
    image->DrawLineAA(1.0, 1.0, 8.0, 4.5, Color::White, DRAWMODE_NORMAL);
    const NativeRef::Surface s = NativeRef::SurfaceOf(*image);
    // Columns 2 to 7 are inside the line, where each column splits the step between two pixels;
    // the end columns are left out.
    for (int x = 2; x < 8; ++x) {
        int sum = 0;
        for (int y = 0; y < 10; ++y)
            sum += int(s.At(x, y) & 0xFF);
        // Weights w and 255 - w of a 254 colour over black: the pair sums to about 254.
        EXPECT_NEAR(sum, 252, 3) << x;
    }
    // The additive anti-aliased line draws nothing but keeps the pixels.
    auto other = Opaque(f, 4, 4, 0xFF102030);
    other->DrawLineAA(0.5, 0.5, 3.5, 2.5, Color::White, DRAWMODE_ADDITIVE);
    // The additive anti-aliased line still uploads a surface, but pixel 5, which is (1, 1), keeps
    // its colour.
    EXPECT_TRUE(other->HasSurface());
    EXPECT_EQ(other->GetBits()[5], 0xFF102030u);
}

TEST_F(NativeImageTest, LocksNestAndReachTheSurfaceOnce) {
    auto image = Opaque(NativeRef::Format32(), 2, 2);
    ASSERT_TRUE(image->UploadToSurface());
    // The surface's own lock and unlock counts are taken after the upload, so only the locks below
    // are counted.
    const int locks = image->mSurfaceLocks, unlocks = image->mSurfaceUnlocks;
    EXPECT_TRUE(image->Lock());
    EXPECT_TRUE(image->Lock());
    EXPECT_EQ(image->mLockCount, 2);
    EXPECT_TRUE(image->Unlock());
    // The first Unlock only lowers the nesting count; the surface is unlocked once, by the last
    // Unlock.
    EXPECT_EQ(image->mSurfaceUnlocks, unlocks);
    EXPECT_TRUE(image->Unlock());
    EXPECT_EQ(image->mSurfaceLocks, locks + 1);
    EXPECT_EQ(image->mSurfaceUnlocks, unlocks + 1);
    EXPECT_EQ(image->mLockCount, 0);
    EXPECT_TRUE(image->Unlock()) << "an extra unlock changes nothing";
    EXPECT_EQ(image->mLockCount, 0);
}

TEST_F(NativeImageTest, PurgingKeepsTheSurfaceIn2DAndGivesItUpIn3D) {
    const std::vector<uint32_t> pixels = RandomOpaque(rng, 20);
    {
        auto image = Opaque(NativeRef::Format32(), 5, 4);
        image->SetBits(pixels.data(), 5, 4, true);
        ASSERT_TRUE(image->UploadToSurface());
        // In 2-D, purging frees the ARGB pixels and the alpha data but keeps the surface. The
        // 32-bit round trip then gives back the exact pixels.
        image->PurgeBits();
        EXPECT_TRUE(image->HasSurface());
        EXPECT_EQ(image->mBits, nullptr);
        EXPECT_EQ(image->mNativeAlphaData, nullptr);
        const uint32_t* bits = image->GetBits();
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bits));
    }
    {
        auto image = Opaque(NativeRef::Format32(), 5, 4);
        image->SetBits(pixels.data(), 5, 4, true);
        ASSERT_TRUE(image->UploadToSurface());
        // In 3-D, purging gives the surface up instead, and the image keeps its 32-bit pixels in
        // memory.
        app.mDisplay->mIs3D = true;
        image->PurgeBits();
        EXPECT_FALSE(image->HasSurface());
        // Without a texture the in-memory purge keeps the 32-bit pixels.
        const uint32_t* bits = image->GetBits();
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bits));
        app.mDisplay->mIs3D = false;
    }
    {
        auto image = Opaque(NativeRef::Format32(), 5, 4);
        ASSERT_TRUE(image->UploadToSurface());
        // An image marked as not owning its surface keeps it through both a purge and
        // DeleteNativeData.
        image->mNotOwned = true;
        image->PurgeBits();
        image->DeleteNativeData();
        EXPECT_TRUE(image->HasSurface()) << "an image with a surface from outside is left alone";
        image->mNotOwned = false;
    }
}

TEST_F(NativeImageTest, ChangesThatReplaceThePixelsDropTheSurfaceButNotThePixels) {
    const std::vector<uint32_t> pixels = RandomOpaque(rng, 12);
    const std::function<void(MemoryNativeImage&)> changes[] = {
        [](MemoryNativeImage& i) { i.DeleteNativeData(); },
        [](MemoryNativeImage& i) { i.DeleteExtraData(); },
        [](MemoryNativeImage& i) { i.SetSurfaceOption(true); },
        [](MemoryNativeImage& i) { EXPECT_TRUE(i.Palettise()); },
    };
    const Format f = NativeRef::Format32();
    const Color color(100, 150, 200);
    // The reference fill is worked out over a pixel of 0. The test expects the same result over
    // any random background, so the colour replaces the pixel.
    const uint32_t filled = NativeRef::ToArgb(f, NativeRef::Fill(f, 0, color));
    for (const auto& change : changes) {
        auto image = Opaque(f, 4, 3);
        image->SetBits(pixels.data(), 4, 3, true);
        image->FillRect(Rect(0, 0, 1, 1), color, DRAWMODE_NORMAL);
        ASSERT_TRUE(image->HasSurface());
        // Each change drops the surface, and first brings the pixels back, including the natively
        // filled pixel 0.
        change(*image);
        EXPECT_FALSE(image->HasSurface());
        const uint32_t* bits = image->GetBits();
        EXPECT_EQ(bits[0], filled);
        EXPECT_TRUE(std::equal(pixels.begin() + 1, pixels.end(), bits + 1));
    }
}

TEST_F(NativeImageTest, TheSurfaceCountsInTheMemorySize) {
    for (const FormatCase& nf : kFormatCases) {
        auto image = Opaque(nf.format, 10, 6);
        const int before = image->GetMemorySize();
        ASSERT_TRUE(image->UploadToSurface());
        // The upload adds width * height * bpp / 8 bytes to the memory size: 10 * 6 * 32 / 8 = 240
        // in 32-bit, 120 in 16-bit.
        EXPECT_EQ(image->GetMemorySize(), before + 10 * 6 * nf.format.bpp / 8) << nf.name;
    }
}

TEST_F(NativeImageTest, NativeDrawsMoveTheChangeCountOnSoThatTexturesAreRefreshed) {
    auto image = Opaque(NativeRef::Format32(), 4, 4);
    image->UploadToSurface();
    // A native fill must move mChangeCount on, just as a software one would, or textures made from
    // the image would not be refreshed.
    const int before = image->mChangeCount;
    image->FillRect(Rect(0, 0, 2, 2), Color(9, 9, 9), DRAWMODE_NORMAL);
    EXPECT_GT(image->mChangeCount, before);
}

} // namespace
