#include "imagelib/ImageGIF.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace Lumo;
using namespace Lumo::ImageLib;
using namespace ImageTest;

namespace {

// The colour table of the four-entry fixtures, opaque, entries beyond it 0.
std::vector<uint32_t> Table4(uint32_t e0 = 0xFFFF0000, uint32_t e1 = 0xFF00FF00, uint32_t e2 = 0xFF0000FF,
                             uint32_t e3 = 0xFFFFFFFF) {
    std::vector<uint32_t> palette(256, 0);
    palette[0] = e0;
    palette[1] = e1;
    palette[2] = e2;
    palette[3] = e3;
    return palette;
}

struct GifCase {
    const char* file;
    int width, height;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
};

TEST(ReadGIF, DecodesIndicesAndPalette) {
    const GifCase cases[] = {
        {"gif_plain.gif", 4, 2, {0, 1, 2, 3, 3, 3, 0, 1}, Table4()},
        // Rows stored 0, 2, 1.
        {"gif_interlaced_3rows.gif", 2, 3, {0, 0, 1, 1, 2, 2}, Table4()},
        // The graphic control's transparent index clears its entry.
        {"gif_transparent.gif", 4, 1, {0, 1, 2, 3}, Table4(0xFFFF0000, 0)},
        // Index 5 lies outside a table of 4 entries: nothing becomes transparent.
        {"gif_transparent_outside_table.gif", 4, 1, {0, 1, 2, 3}, Table4()},
        // The tail gives each entry its alpha; the transparent entry keeps its black.
        {"gif_alpha_tail.gif", 4, 1, {0, 1, 2, 3}, Table4(0xFFFF0000, 0x8000FF00, 0x40000000, 0x00FFFFFF)},
        // One byte short, the tail is not found.
        {"gif_alpha_tail_short.gif", 4, 1, {0, 1, 2, 3}, Table4(0xFFFF0000, 0xFF00FF00, 0)},
        // The logical screen is 0 x 0; the image has its own size.
        {"gif_zero_screen.gif", 4, 1, {0, 1, 2, 3}, Table4()},
        // Codes for twice the pixels: the output stops at width x height.
        {"gif_excess_codes.gif", 2, 2, {0, 1, 2, 3}, Table4()},
        {"gif_repeated_clears.gif", 4, 1, {1, 2, 3, 0}, Table4()},
        // The stream's start counts as just after a clear code.
        {"gif_no_leading_clear.gif", 4, 1, {1, 2, 3, 0}, Table4()},
        // A first code that is not a single byte ends decoding: the pixels stay 0.
        {"gif_bad_first_code.gif", 4, 1, {0, 0, 0, 0}, Table4()},
    };
    for (const GifCase& c : cases) {
        SCOPED_TRACE(c.file);
        ImagePtr image = Read(ReadGIF, c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mWidth, c.width);
        EXPECT_EQ(image->mHeight, c.height);
        EXPECT_EQ(image->mBits, nullptr);
        EXPECT_EQ(Indices(*image), c.indices);
        EXPECT_EQ(Palette(*image), c.palette);
        EXPECT_EQ(image->mFlags, 0u);
    }
}

TEST(ReadGIF, InterlacedRowsComeFromTheirPasses) {
    ImagePtr image = Read(ReadGIF, "gif_interlaced.gif");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->mWidth, 16);
    ASSERT_EQ(image->mHeight, 19);
    std::vector<uint8_t> expected;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 16; ++x)
            expected.push_back(uint8_t((y + x / 8) % 4));
    EXPECT_EQ(Indices(*image), expected);
}

TEST(ReadGIF, AFullCodeTableGoesOnWithoutAClear) {
    // The table fills and the stream goes on without a clear code (a deferred clear): the codes after it name
    // entries of the full table, and the picture decodes to its last pixel.
    std::vector<uint8_t> literals;
    for (size_t i = 0; i < 64 * 64; ++i)
        literals.push_back(uint8_t(1 + i % 200));
    // An encoder's output for a picture (as an independent decoder reads it), whose table fills at row 49.
    const std::vector<unsigned char> found = TestUtil::ReadFileBytes(Fixture("gif_deferred_clear.indices"));
    const struct {
        const char* file;
        int side;
        std::vector<uint8_t> indices;
    } cases[] = {
        // Literal codes only, no clear after the first: 4096 - 258 codes fill the table, the rest add nothing.
        {"gif_table_full.gif", 64, literals},
        {"gif_deferred_clear.gif", 96, std::vector<uint8_t>(found.begin(), found.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ImagePtr image = Read(ReadGIF, c.file);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->mWidth, c.side);
        ASSERT_EQ(image->mHeight, c.side);
        const std::vector<uint8_t> indices = Indices(*image);
        ASSERT_EQ(indices.size(), c.indices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            ASSERT_EQ(indices[i], c.indices[i]) << "pixel " << i;
    }
}

TEST(ReadGIF, ClearCodeAfterAFullTableStartsAgain) {
    ImagePtr image = Read(ReadGIF, "gif_table_full_then_clear.gif");
    ASSERT_TRUE(image);
    const std::vector<uint8_t> indices = Indices(*image);
    ASSERT_EQ(indices.size(), 64u * 64u);
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(indices[i], uint8_t(1 + i % 200)) << "pixel " << i;
}

TEST(ReadGIF, DataCutShortKeepsWhatWasDecoded) {
    ImagePtr image = Read(ReadGIF, "gif_truncated_data.gif");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->mWidth, 16);
    ASSERT_EQ(image->mHeight, 8);
    EXPECT_EQ(Palette(*image), Table4());
    // The pixels use indices 1 to 3: a leading run decodes, everything after it stays 0.
    const std::vector<uint8_t> indices = Indices(*image);
    size_t decoded = 0;
    while (decoded < indices.size() && indices[decoded] == 1 + (decoded % 16 * 7 + decoded / 16 * 3) % 3)
        ++decoded;
    EXPECT_GT(decoded, 0u);
    EXPECT_LT(decoded, indices.size());
    for (size_t i = decoded; i < indices.size(); ++i)
        EXPECT_EQ(indices[i], 0) << "pixel " << i;
}

TEST(ReadGIF, DimensionsOnlyReadsTheScreenDescriptor) {
    WatchingPak* pak = new WatchingPak;
    InstallPakInterface(pak);
    ImagePtr image = Read(ReadGIF, "gif_plain.gif", true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 4);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(image->mFlags, kImageFlagIndexed);
    EXPECT_EQ(image->mIndices, nullptr);
    EXPECT_EQ(image->mPalette, nullptr);
    EXPECT_EQ(pak->furthest, 10);
    RemovePakInterface();
}

TEST(ReadGIF, BadFilesGiveNull) {
    for (bool dimensionsOnly : {false, true}) {
        for (const char* file :
             {"gif_zero_width.gif", "gif_huge.gif", "gif_truncated_header.gif", "gif_not_gif.gif", "png_rgba.png"}) {
            SCOPED_TRACE(file);
            EXPECT_FALSE(Read(ReadGIF, file, dimensionsOnly));
        }
    }
    EXPECT_FALSE(Read(ReadGIF, "gif_zero_screen.gif", true));
}

} // namespace
