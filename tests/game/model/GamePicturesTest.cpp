// Glow outlines, pixel lookups and the cache of private picture copies.
#include "game/model/GamePictures.h"

#include "../GameTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Mervale;

namespace {

// The glow as its description reads: the source alpha padded by r, then r - 1 rounds, each reading the
// result of the previous round and writing the other buffer with the 3 x 3 maximum where it is 64 or more;
// the answer is the buffer the last round read.
std::vector<int> ReferenceGlow(const std::vector<int>& alpha, int w, int h, int r) {
    // The glow is padded by r on every side, so for example w = 3 and r = 4 give W = 3 + 8 = 11.
    int W = w + 2 * r;
    int H = h + 2 * r;
    // Both buffers start fully transparent, and the source alpha goes into buffers[1], so the
    // first round reads buffers[1] and writes buffers[0].
    std::vector<int> buffers[2] = {std::vector<int>(W * H, 0), std::vector<int>(W * H, 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            buffers[1][(y + r) * W + x + r] = alpha[y * w + x];
    int read = 1;
    // With r of 0 or 1 no round runs and the untouched zero buffer is returned, so the whole glow
    // is transparent (the radius-one case below expects exactly that).
    if (r - 1 <= 0)
        return buffers[0];
    // Example r = 4: round 0 reads 1 and writes 0, round 1 reads 0 and writes 1, round 2 reads 1
    // and writes 0. buffers[1] is returned, which holds two dilations. With r = 2 the returned
    // buffer is the padded source unchanged.
    for (int round = 0; round < r - 1; ++round) {
        // The flip comes before every round but the first, so read always names the buffer the
        // current round reads.
        if (round > 0)
            read = 1 - read;
        const std::vector<int>& in = buffers[read];
        std::vector<int>& out = buffers[1 - read];
        // The outermost row and column are never written and stay zero.
        for (int y = 1; y < H - 1; ++y) {
            for (int x = 1; x < W - 1; ++x) {
                int largest = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        largest = std::max(largest, in[(y + dy) * W + x + dx]);
                // Below 64 the output keeps whatever it held, either zero or an earlier round's
                // value; it is not cleared.
                if (largest >= 64)
                    out[y * W + x] = largest;
            }
        }
    }
    // This is the buffer the last round read, not the one it wrote.
    return buffers[read];
}

// Collects the top byte of each pixel row by row over the glow's width and height, in the same
// layout as ReferenceGlow.
std::vector<int> GlowAlpha(Lumo::MemoryImage& glow) {
    std::vector<int> alpha;
    for (int y = 0; y < glow.GetHeight(); ++y)
        for (int x = 0; x < glow.GetWidth(); ++x)
            alpha.push_back(static_cast<int>(GetImagePixel(&glow, x, y) >> 24));
    return alpha;
}

TEST(GlowImageTest, TheGlowMatchesItsDescriptionOverRandomPictures) {
    // A fixed seed keeps the forty trials the same on every run.
    std::mt19937 random(7);
    for (int trial = 0; trial < 40; ++trial) {
        int w = 1 + static_cast<int>(random() % 12);
        int h = 1 + static_cast<int>(random() % 12);
        // r from 0 to 5 covers the transparent r ≤ 1 case as well as growing radii.
        int r = static_cast<int>(random() % 6);
        Lumo::MemoryImage source;
        source.Create(w, h);
        std::vector<int> alpha(w * h);
        for (int i = 0; i < w * h; ++i) {
            // Roughly one pixel in three is forced to zero alpha; the rest take a second random
            // draw in 0 to 255.
            int a = random() % 3 == 0 ? 0 : static_cast<int>(random() % 256);
            alpha[i] = a;
            // The colour bits are fixed; only the alpha byte is compared.
            source.GetBits()[i] = (static_cast<uint32_t>(a) << 24) | 0x123456;
        }
        std::unique_ptr<Lumo::MemoryImage> glow(MakeGlowImage(&source, Lumo::Color(0, 255, 0), r, nullptr));
        ASSERT_EQ(glow->GetWidth(), w + 2 * r);
        ASSERT_EQ(glow->GetHeight(), h + 2 * r);
        EXPECT_EQ(GlowAlpha(*glow), ReferenceGlow(alpha, w, h, r)) << w << "x" << h << " r " << r;
    }
}

TEST(GlowImageTest, RadiusFourGrowsTwoPixelsAndOneGrowsNothing) {
    Lumo::MemoryImage source;
    source.Create(3, 3);
    std::fill(source.GetBits(), source.GetBits() + 9, 0xFF000000u);
    std::unique_ptr<Lumo::MemoryImage> glow(MakeGlowImage(&source, Lumo::Color(), 4, nullptr));
    // The 3 x 3 block at (4, 4) grows to x and y from 2 to 8.
    EXPECT_EQ(GetImagePixel(glow.get(), 2, 2) >> 24, 255u);
    EXPECT_EQ(GetImagePixel(glow.get(), 8, 8) >> 24, 255u);
    // Columns 1 and 9 lie just outside the grown range 2 to 8.
    EXPECT_EQ(GetImagePixel(glow.get(), 1, 5) >> 24, 0u);
    EXPECT_EQ(GetImagePixel(glow.get(), 9, 5) >> 24, 0u);
    std::unique_ptr<Lumo::MemoryImage> none(MakeGlowImage(&source, Lumo::Color(), 1, nullptr));
    // Radius one still pads: 3 + 2 = 5.
    EXPECT_EQ(none->GetWidth(), 5);
    for (int alpha : GlowAlpha(*none))
        EXPECT_EQ(alpha, 0);
    std::unique_ptr<Lumo::MemoryImage> two(MakeGlowImage(&source, Lumo::Color(), 2, nullptr));
    EXPECT_EQ(GetImagePixel(two.get(), 2, 2) >> 24, 255u);
    EXPECT_EQ(GetImagePixel(two.get(), 1, 2) >> 24, 0u);
}

TEST(GlowImageTest, ARectanglePastThePictureReadsTransparent) {
    Lumo::MemoryImage source;
    source.Create(4, 4);
    std::fill(source.GetBits(), source.GetBits() + 16, 0xFF000000u);
    // This rectangle covers only x and y 2 to 3 of the 4 x 4 picture, so 4 opaque pixels remain.
    // The glow takes the rectangle's size: 6 + 2 * 2 = 10.
    Lumo::Rect past(2, 2, 6, 6);
    std::unique_ptr<Lumo::MemoryImage> glow(MakeGlowImage(&source, Lumo::Color(), 2, &past));
    ASSERT_EQ(glow->GetWidth(), 10);
    std::vector<int> alpha = GlowAlpha(*glow);
    int opaque = static_cast<int>(std::count(alpha.begin(), alpha.end(), 255));
    EXPECT_EQ(opaque, 4);
    // This rectangle meets the picture only at (0, 0), leaving one opaque pixel.
    Lumo::Rect before(-3, -3, 4, 4);
    std::unique_ptr<Lumo::MemoryImage> other(MakeGlowImage(&source, Lumo::Color(), 2, &before));
    alpha = GlowAlpha(*other);
    EXPECT_EQ(std::count(alpha.begin(), alpha.end(), 255), 1);
}

TEST(GlowImageTest, AGlowOfAStoredSizePictureTakesItsLogicalSize) {
    Lumo::MemoryImage source;
    source.Create(20, 10);
    source.SetLogicalSize(10, 5);
    // Logical 10 x 5 plus 2 * 4 gives 18 x 13, while the stored width 20 plus 8 gives the buffer
    // width 28.
    std::unique_ptr<Lumo::MemoryImage> glow(MakeGlowImage(&source, Lumo::Color(), 4, nullptr));
    EXPECT_EQ(glow->GetWidth(), 18);
    EXPECT_EQ(glow->GetHeight(), 13);
    EXPECT_EQ(glow->GetBufferWidth(), 28);
}

TEST(PixelTest, PixelsOfEveryFormAndOutsideTheirRectangle) {
    Lumo::MemoryImage plain;
    plain.Create(4, 2);
    // In a 4-wide picture, index 5 is (1, 1).
    plain.GetBits()[5] = 0x80112233u;
    EXPECT_EQ(GetImagePixel(&plain, 1, 1), 0x80112233u);
    EXPECT_EQ(GetImagePixel(&plain, 4, 1), 0u);
    EXPECT_EQ(GetImagePixel(&plain, -1, 0), 0u);
    // The rectangle starts at x = 2, so (1, 1) lies outside it and reads 0.
    EXPECT_EQ(GetImagePixelInRect(&plain, 1, 1, Lumo::Rect(2, 0, 2, 2)), 0u);
    EXPECT_EQ(GetImagePixel(nullptr, 0, 0), 0u);
    Lumo::MemoryImage alpha;
    alpha.Create(3, 3);
    AllocAlphaBuffer(&alpha);
    // Index 4 of the 3 x 3 alpha buffer is (1, 1). It reads back as white with alpha 200 (0xC8),
    // and an unset entry reads as white with alpha 0.
    alpha.mIndices[4] = 200;
    EXPECT_EQ(GetImagePixel(&alpha, 1, 1), 0xC8FFFFFFu);
    EXPECT_EQ(GetImagePixel(&alpha, 0, 0), 0x00FFFFFFu);
    Lumo::MemoryImage scaled;
    scaled.Create(8, 8);
    // Stored 8 x 8 shown at logical 4 x 4: logical (3, 1) maps to stored (6, 2), index 2 * 8 + 6.
    scaled.GetBits()[2 * 8 + 6] = 0xFF0000FFu;
    scaled.SetLogicalSize(4, 4);
    EXPECT_EQ(GetImagePixel(&scaled, 3, 1), 0xFF0000FFu);
}

TEST(PictureCacheTest, ColaCupsAreCopiedGreyOnce) {
    GameTest::ScopedPicture cola(403, 6, 6, 0xFFFF0000u);
    Lumo::Image* copy = GetCachedImageCopy(403, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &cola.Image());
    // A second request returns the same cached copy, while false returns the registered picture
    // itself.
    EXPECT_EQ(GetCachedImageCopy(403, true), copy);
    EXPECT_EQ(GetCachedImageCopy(403, false), &cola.Image());
    uint32_t pixel = GetImagePixel(copy, 2, 2);
    int red = (pixel >> 16) & 0xFF;
    int green = (pixel >> 8) & 0xFF;
    int blue = pixel & 0xFF;
    // Saturation taken away and lightness added: a light grey (within the colour filter's rounding).
    EXPECT_NEAR(red, green, 4);
    EXPECT_NEAR(green, blue, 4);
    EXPECT_GT(green, 128);
    GameTest::ScopedPicture fries(410, 5, 5, 0xFF00FF00u);
    // Picture 410's copy keeps its pure green, so the grey filter is not applied to that id.
    EXPECT_EQ(GetImagePixel(GetCachedImageCopy(410, true), 1, 1), 0xFF00FF00u);
    ReleaseItemImageCopies();
    // An id with no picture gives null.
    EXPECT_EQ(GetCachedImageCopy(999, true), nullptr);
}

TEST(PictureCacheTest, FlagBitsAndSizes) {
    Lumo::MemoryImage image;
    // The setter returns its argument, and a null image gives null back.
    EXPECT_EQ(SetImageFlagBit16(&image, true), &image);
    SetImageFlagBit17(&image, true);
    // Bit 16 is 0x10000 and bit 17 is 0x20000, together 0x30000; clearing bit 16 leaves 0x20000.
    EXPECT_EQ(image.mTextureFlags, 0x30000u);
    SetImageFlagBit16(&image, false);
    EXPECT_EQ(image.mTextureFlags, 0x20000u);
    EXPECT_EQ(SetImageFlagBit17(nullptr, true), nullptr);
    CreateImageOfSize(&image, 7, 9);
    EXPECT_EQ(image.GetWidth(), 7);
    EXPECT_EQ(image.GetHeight(), 9);
}

} // namespace
