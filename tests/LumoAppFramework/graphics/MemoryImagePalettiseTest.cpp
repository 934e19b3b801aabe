/*
 * Tests Palettise on one-row images. It converts an image to a palette only when the pixels hold
 * 256 or fewer distinct colours, and it drops the 32-bit buffer only when it succeeds. Reading the
 * pixels back gives the same values either way. A second call on an image that is already
 * palettised keeps the palette it has.
 */
#include "graphics/MemoryImage.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Lumo;

namespace {

// Colours i * 997 stay below 2^24 for every i up to 256, so they are distinct. The extra copy of
// the first colour checks that a repeat adds no palette entry.
std::vector<uint32_t> DistinctColors(int count) {
    std::vector<uint32_t> pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(0xFF000000u | uint32_t(i * 997));
    // Repeats must not count as new colours.
    pixels.push_back(pixels.front());
    return pixels;
}

TEST(MemoryImagePalettise, SucceedsAt256ColoursAndFailsAt257) {
    struct Case {
        int colors;
        bool palettised;
    } cases[] = {{1, true}, {256, true}, {257, false}};
    for (const Case& c : cases) {
        const std::vector<uint32_t> pixels = DistinctColors(c.colors);
        MemoryImage image(nullptr);
        image.SetBits(pixels.data(), int(pixels.size()), 1, false);
        // 1 and 256 distinct colours fit the 256-entry palette; 257 does not.
        EXPECT_EQ(image.Palettise(), c.palettised) << c.colors;
        EXPECT_EQ(image.mPalettiseWanted, c.palettised);
        EXPECT_EQ(image.mPalette != nullptr, c.palettised);
        EXPECT_EQ(image.mBits == nullptr, c.palettised) << "the 32-bit form goes only on success";
        const uint32_t* bits = image.GetBits();
        EXPECT_EQ(std::vector<uint32_t>(bits, bits + pixels.size()), pixels) << "lossless either way";
    }
}

TEST(MemoryImagePalettise, APalettisedImageStaysAsItIs) {
    MemoryImage image(nullptr);
    const std::vector<uint32_t> pixels = {0xFF00FF00, 0xFFFF0000, 0xFF00FF00};
    image.SetBits(pixels.data(), 3, 1, false);
    ASSERT_TRUE(image.Palettise());
    const uint32_t* palette = image.mPalette;
    EXPECT_TRUE(image.Palettise());
    EXPECT_EQ(image.mPalette, palette);
    // 1024 bytes for 256 palette words of 4 bytes each, plus one index byte for each of the 3
    // pixels.
    EXPECT_EQ(image.GetMemorySize(), 1024 + 3);
}

} // namespace
