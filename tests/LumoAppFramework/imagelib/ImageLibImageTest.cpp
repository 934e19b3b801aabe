/*
 * Checks how an Image takes alpha from a second picture and how it becomes an alpha-only indexed
 * picture. The test pictures are tiny and their words are written straight into their buffers.
 * Alpha always comes from the blue byte of the other picture's pixel or palette entry, so each
 * expected word can be worked out by hand.
 */
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace Lumo;
using namespace Lumo::ImageLib;
using namespace ImageTest;

namespace {

// Builds a true-colour picture from ARGB words in row order. The copy is unchecked, so words may
// hold at most width * height entries.
ImagePtr Argb(int width, int height, const std::vector<uint32_t>& words) {
    ImagePtr image(new Image(width, height, false));
    std::copy(words.begin(), words.end(), image->mBits);
    return image;
}

// Builds an indexed picture. The 256-entry palette is zeroed before the colours are copied, so
// entries past colors read as transparent black 0.
ImagePtr Indexed(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colors) {
    ImagePtr image(new Image(width, height, true));
    std::fill(image->mPalette, image->mPalette + 256, 0u);
    std::copy(colors.begin(), colors.end(), image->mPalette);
    std::copy(indices.begin(), indices.end(), image->mIndices);
    return image;
}

TEST(ImageLibImage, MergeAlphaTakesTheBlueByte) {
    ImagePtr image = Argb(2, 1, {0xFF112233, 0x00445566});
    // Only the blue byte counts: 0x0001020C gives alpha 0x0C, so 0xFF112233 becomes 0x0C112233.
    ImagePtr alpha = Argb(2, 1, {0x0001020C, 0xFFFFFF80});
    alpha->mFileName = "a_.png";
    ASSERT_TRUE(image->MergeAlpha(alpha.get()));
    EXPECT_EQ(Bits(*image), (std::vector<uint32_t>{0x0C112233, 0x80445566}));
    EXPECT_EQ(image->mAlphaFileName, "a_.png");

    // Indexed on both sides: the picture is expanded, the alpha picture read through its palette.
    ImagePtr indexed = Indexed(3, 1, {0, 1, 0}, {0xFF0000FF, 0xFF00FF00});
    // Pixel 0 has colour 0xFF0000FF and alpha index 2, whose entry is 0xFF000030, so it becomes
    // 0x300000FF.
    ImagePtr greyAlpha = Indexed(3, 1, {2, 0, 1}, {0xFF000010, 0xFF000020, 0xFF000030});
    ASSERT_TRUE(indexed->MergeAlpha(greyAlpha.get()));
    EXPECT_EQ(indexed->mIndices, nullptr);
    EXPECT_EQ(Bits(*indexed), (std::vector<uint32_t>{0x300000FF, 0x1000FF00, 0x200000FF}));

    ImagePtr other = Argb(1, 2, {0, 0});
    ImagePtr keep = Argb(2, 1, {0xFF112233, 0xFF445566});
    // A 1 x 2 alpha picture does not match a 2 x 1 one, so the merge fails and leaves the pixels
    // and the alpha file name untouched.
    EXPECT_FALSE(keep->MergeAlpha(other.get()));
    EXPECT_EQ(Bits(*keep), (std::vector<uint32_t>{0xFF112233, 0xFF445566}));
    EXPECT_TRUE(keep->mAlphaFileName.empty());
}

TEST(ImageLibImage, MergeGridAlphaRepeatsTheAlphaInEveryCell) {
    // 4 x 2 picture of 2 x 2 cells of 2 x 1 pixels.
    std::vector<uint32_t> words(8, 0xFF102030);
    ImagePtr image = Argb(4, 2, words);
    ImagePtr alpha = Argb(2, 1, {0x00000011, 0x00000022});
    // Two columns and two rows give 2 x 1 cells, which match the alpha picture, so each row reads
    // alpha 0x11, 0x22, 0x11, 0x22.
    ASSERT_TRUE(image->MergeGridAlpha(alpha.get(), 2, 2));
    EXPECT_EQ(Bits(*image), (std::vector<uint32_t>{0x11102030, 0x22102030, 0x11102030, 0x22102030, 0x11102030,
                                                   0x22102030, 0x11102030, 0x22102030}));

    struct Refusal {
        int width, height, columns, rows, alphaWidth, alphaHeight;
    };
    // The 42 and 21 sizes are the rounded-down cell sizes of 128 / 3 and 64 / 3, so truncated
    // division must not be enough to pass.
    const Refusal refusals[] = {
        {128, 64, 4, 2, 30, 32}, // cells of 32 x 32
        {128, 64, 3, 2, 42, 32}, // width not divisible
        {128, 64, 4, 3, 32, 21}, // height not divisible
        {128, 64, 0, 2, 32, 32}, // no columns
    };
    for (const Refusal& r : refusals) {
        ImagePtr picture(new Image(r.width, r.height, false));
        ImagePtr small(new Image(r.alphaWidth, r.alphaHeight, false));
        EXPECT_FALSE(picture->MergeGridAlpha(small.get(), r.columns, r.rows));
    }
}

TEST(ImageLibImage, MakeAlphaOnlyBuildsTheAlphaPalette) {
    ImagePtr fromBits = Argb(3, 1, {0xFF000000, 0xFF123480, 0x000000FF});
    // The colour's own alpha 0xAA is dropped, so palette entry i is i << 24 over 0x102030. Each
    // index is its pixel's blue byte, so 0xFF123480 gives 0x80.
    ASSERT_TRUE(fromBits->MakeAlphaOnly(0xAA102030));
    EXPECT_EQ(fromBits->mBits, nullptr);
    EXPECT_EQ(Indices(*fromBits), (std::vector<uint8_t>{0x00, 0x80, 0xFF}));
    const std::vector<uint32_t> palette = Palette(*fromBits);
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(palette[i], i << 24 | 0x102030);

    // An indexed alpha picture: each entry's blue byte becomes its alpha.
    ImagePtr fromIndices = Indexed(2, 1, {1, 0}, {0xFF000040, 0xFF0000C0});
    ASSERT_TRUE(fromIndices->MakeAlphaOnly(0xFFFFFF));
    EXPECT_EQ(Indices(*fromIndices), (std::vector<uint8_t>{1, 0}));
    // Entry 2 was zeroed by Indexed, so its blue byte 0 gives 0x00FFFFFF.
    EXPECT_EQ(Palette(*fromIndices, 3), (std::vector<uint32_t>{0x40FFFFFF, 0xC0FFFFFF, 0x00FFFFFF}));

    Image nothing(nullptr, 4, 4, false);
    EXPECT_FALSE(nothing.MakeAlphaOnly(0xFFFFFF));
}

} // namespace
