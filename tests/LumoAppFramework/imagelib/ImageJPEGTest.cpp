#include "imagelib/ImageJPEG.h"
#include "ImageTestSupport.h"
#include "imagelib/PaletteBlock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Lumo;
using namespace Lumo::ImageLib;
using namespace ImageTest;

namespace {

// Solid 8 x 8 blocks decode to within a few levels of their colour.
constexpr int kTolerance = 4;

void ExpectNear(uint32_t actual, uint32_t expected) {
    for (int shift : {16, 8, 0})
        EXPECT_LE(std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)), kTolerance)
            << std::hex << actual << " against " << expected;
    EXPECT_EQ(actual >> 24, expected >> 24) << std::hex << actual;
}

// Every pixel of a 16 x 8 picture of two blocks: the left one near left, the right one near right.
void ExpectBlocks(const Image& image, uint32_t left, uint32_t right) {
    ASSERT_EQ(image.mWidth, 16);
    ASSERT_EQ(image.mHeight, 8);
    ASSERT_NE(image.mBits, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ExpectNear(image.mBits[y * 16 + x], x < 8 ? left : right);
}

TEST(ReadJPEG, GreyAndColourFilesBecomeOpaqueArgb) {
    struct Case {
        const char* file;
        uint32_t left, right;
    };
    const Case cases[] = {
        {"jpeg_rgb.jpg", 0xFFC81E28, 0xFF1428DC},
        {"jpeg_progressive.jpg", 0xFFC81E28, 0xFF1428DC},
        // A trailer of block size 0 is no trailer.
        {"jpeg_empty_block.jpg", 0xFFC81E28, 0xFF1428DC},
        // An embedded alpha picture one pixel narrower than the picture is ignored.
        {"jpeg_alpha_narrow.jpg", 0xFFC81E28, 0xFF1428DC},
        {"jpeg_grey.jpg", 0xFF282828, 0xFFC8C8C8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImagePtr image = Read(ReadJPEG, c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mIndices, nullptr);
        ExpectBlocks(*image, c.left, c.right);
    }
    // Grey gives equal channels.
    ImagePtr grey = Read(ReadJPEG, "jpeg_grey.jpg");
    ASSERT_TRUE(grey);
    for (uint32_t word : Bits(*grey))
        EXPECT_EQ(word, 0xFF000000 | (word & 0xFF) * 0x010101);
}

TEST(ReadJPEG, TrailerAlphaMergesFromTheEmbeddedPng) {
    ImagePtr image = Read(ReadJPEG, "jpeg_alpha.jpg");
    ASSERT_TRUE(image);
    ExpectBlocks(*image, 0xFFC81E28, 0x801428DC);
}

TEST(ReadJPEG, LibraryErrorAfterTheRowsKeepsThemAndSkipsTheTrailer) {
    ImagePtr image = Read(ReadJPEG, "jpeg_error_after_rows.jpg");
    ASSERT_TRUE(image);
    ExpectBlocks(*image, 0xFFC81E28, 0xFF1428DC);
}

TEST(ReadJPEG, DimensionsOnlyReadsTheHeaderAlone) {
    WatchingPak* pak = new WatchingPak;
    InstallPakInterface(pak);
    for (const char* file : {"jpeg_rgb.jpg", "jpeg_progressive.jpg", "jpeg_alpha.jpg"}) {
        SCOPED_TRACE(file);
        ImagePtr image = Read(ReadJPEG, file, true);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mWidth, 16);
        EXPECT_EQ(image->mHeight, 8);
        EXPECT_EQ(image->mBits, nullptr);
        EXPECT_EQ(image->mFlags, 0u);
    }
    // The reader takes 4096 bytes at a time; this file's pixels lie beyond its first block.
    pak->furthest = 0;
    ImagePtr noise = Read(ReadJPEG, "jpeg_noise.jpg", true);
    ASSERT_TRUE(noise);
    EXPECT_EQ(noise->mWidth, 64);
    EXPECT_LE(pak->furthest, 4096);
    pak->furthest = 0;
    noise = Read(ReadJPEG, "jpeg_noise.jpg");
    ASSERT_TRUE(noise);
    EXPECT_GT(pak->furthest, 4096);
    RemovePakInterface();
}

TEST(ReadJPEG, RefusedAndDamagedFilesGiveNull) {
    for (bool dimensionsOnly : {false, true}) {
        // Four components (CMYK) are refused; a header cut short cannot be read.
        for (const char* file : {"jpeg_cmyk.jpg", "jpeg_truncated_header.jpg", "png_rgba.png", "gif_plain.gif"}) {
            SCOPED_TRACE(file);
            EXPECT_FALSE(Read(ReadJPEG, file, dimensionsOnly));
        }
    }
    // A trailer block that ends before its fields do discards the whole picture.
    EXPECT_FALSE(Read(ReadJPEG, "jpeg_short_block.jpg"));
    EXPECT_FALSE(Read(ReadJPEG, "jpeg_palette_short.jpg"));
}

// The left block is opaque red, the right one transparent (alpha picture) or blue.
const std::vector<uint32_t> kStoredEntries = {0x00000000, 0xFFC81E28, 0xFF00FF00, 0xFF1428DC};

std::vector<uint32_t> StoredPalette() {
    std::vector<uint32_t> palette(256, 0);
    std::copy(kStoredEntries.begin(), kStoredEntries.end(), palette.begin());
    return palette;
}

std::vector<uint8_t> BlockIndices(uint8_t left, uint8_t right) {
    std::vector<uint8_t> indices;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            indices.push_back(x < 8 ? left : right);
    return indices;
}

TEST(ReadJPEG, StoredPaletteMakesThePictureIndexed) {
    struct Case {
        const char* file;
        uint8_t left, right;
    };
    const Case cases[] = {
        // Alpha merged first: the transparent right block maps to the transparent entry.
        {"jpeg_alpha_palette.jpg", 1, 0},
        {"jpeg_palette_mask.jpg", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImagePtr image = Read(ReadJPEG, c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mBits, nullptr);
        EXPECT_EQ(Indices(*image), BlockIndices(c.left, c.right));
        EXPECT_EQ(Palette(*image), StoredPalette());
    }
}

PaletteSettings gSeen;
std::vector<uint32_t> gSeenPalette;

void RecordSettings(const PaletteSettings& settings, const uint32_t* pixels, uint8_t* indices, int count) {
    gSeen = settings;
    gSeenPalette.assign(settings.palette, settings.palette + 256);
    DefaultPalettiseCallback(settings, pixels, indices, count);
}

TEST(ReadJPEG, PaletteBlockMaskBitComesFromAFreshByte) {
    // The flag byte's bit 2 is clear and the block's own has-mask byte is 1: the mask and everything after the
    // flags are only found when the reader moves to a fresh byte after the two flag bits.
    SetPalettiseCallback(RecordSettings);
    ImagePtr image = Read(ReadJPEG, "jpeg_palette_mask.jpg");
    SetPalettiseCallback(nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(gSeen.mask, 0xFFF8FCF8u);
    EXPECT_EQ(gSeen.sortKey, 2);
    EXPECT_EQ(gSeen.hashKind, 0);
    EXPECT_EQ(gSeenPalette, StoredPalette());
}

} // namespace
