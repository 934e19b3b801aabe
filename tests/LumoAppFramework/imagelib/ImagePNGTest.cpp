/*
 * Checks ReadPNG against fixture files, and checks WritePNG by writing pictures and reading them
 * back. True-colour files become ARGB words, while grey and palette files stay indexed. Size-only
 * reads must report width, height and kind flags with no buffers, and must not read the pixel
 * data; WatchingPak measures how far they read. Written files are also walked chunk by chunk with
 * ChunkLengths to check the sizes of the palette and transparency chunks.
 */
#include "imagelib/ImagePNG.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace Lumo;
using namespace Lumo::ImageLib;
using namespace ImageTest;

namespace {

// This is the palette grey files are read with: entry i is opaque grey with red, green and blue
// all i, so entry 0x80 is 0xFF808080.
std::vector<uint32_t> GreyRamp() {
    std::vector<uint32_t> ramp;
    for (uint32_t i = 0; i < 256; ++i)
        ramp.push_back(0xFF000000 | i << 16 | i << 8 | i);
    return ramp;
}

struct TrueColorCase {
    const char* file;
    int width, height;
    std::vector<uint32_t> bits;
};

TEST(ReadPNG, TrueColorFilesBecomeArgbWords) {
    const TrueColorCase cases[] = {
        {"png_rgba.png", 3, 2, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x280A141E, 0xFFFFFFFF, 0xFE010203}},
        // No alpha in the file: the filler makes every pixel opaque.
        {"png_rgb.png", 2, 1, {0xFFC86432, 0xFF000102}},
        // 16-bit samples keep their high byte.
        {"png_rgba_16bit.png", 2, 1, {0x8012569A, 0xFFFF0000}},
    };
    for (const TrueColorCase& c : cases) {
        SCOPED_TRACE(c.file);
        ImagePtr image = Read(ReadPNG, c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mWidth, c.width);
        EXPECT_EQ(image->mHeight, c.height);
        EXPECT_EQ(image->mIndices, nullptr);
        EXPECT_EQ(Bits(*image), c.bits);
        // True-colour files set neither the indexed nor the greyscale flag.
        EXPECT_EQ(image->mFlags, 0u);
    }
}

TEST(ReadPNG, InterlacedPassesLandOnTheirPixels) {
    ImagePtr image = Read(ReadPNG, "png_interlaced.png");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->mWidth, 9);
    ASSERT_EQ(image->mHeight, 9);
    std::vector<uint32_t> expected;
    // A 9 x 9 picture has pixels in all seven interlace passes, and each pixel has its own value.
    // For x = 8, y = 8, alpha is 239, red and green are 224, and blue is (72 + 8) % 256 = 80.
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 9; ++x)
            expected.push_back((255 - x - y) << 24 | (x * 28) << 16 | (y * 28) << 8 | ((x * 9 + y) % 256));
    EXPECT_EQ(Bits(*image), expected);
}

struct IndexedCase {
    const char* file;
    int width, height;
    std::vector<uint8_t> indices;
};

TEST(ReadPNG, GreyFilesStayIndexedOverTheGreyRamp) {
    const IndexedCase cases[] = {
        {"png_grey.png", 4, 1, {0, 1, 128, 255}},
        // Sub-byte greys are scaled to 8 bits, so each index is still the grey level of its ramp entry.
        {"png_grey_2bit.png", 4, 1, {0, 85, 170, 255}},
        {"png_grey_1bit.png", 9, 1, {255, 0, 255, 255, 0, 0, 0, 255, 0}},
        {"png_grey_16bit.png", 2, 1, {0x12, 0xFF}},
    };
    for (const IndexedCase& c : cases) {
        SCOPED_TRACE(c.file);
        ImagePtr image = Read(ReadPNG, c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mWidth, c.width);
        EXPECT_EQ(image->mHeight, c.height);
        EXPECT_EQ(image->mBits, nullptr);
        // For the 16-bit file only the high byte of each sample survives, giving index 0x12.
        EXPECT_EQ(Indices(*image), c.indices);
        EXPECT_EQ(Palette(*image), GreyRamp());
    }
}

TEST(ReadPNG, PaletteTakesTransparencyForItsFirstEntriesOnly) {
    // A 2-bit file of 4 entries with 2 transparency values.
    ImagePtr image = Read(ReadPNG, "png_palette_trns.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(Indices(*image), (std::vector<uint8_t>{0, 1, 2, 3, 3, 2, 1, 0}));
    // Entries 0 and 1 take alpha 0x00 and 0x80 from the transparency chunk, and entries 2 and 3
    // stay opaque. The 252 entries past the file's palette are 0.
    std::vector<uint32_t> expected(256, 0);
    expected[0] = 0x00FF0000;
    expected[1] = 0x8000FF00;
    expected[2] = 0xFF0000FF;
    expected[3] = 0xFFFFFF00;
    EXPECT_EQ(Palette(*image), expected);
}

struct DimensionsCase {
    const char* file;
    int width, height;
    uint32_t flags;
};

TEST(ReadPNG, DimensionsOnlyGivesSizeAndKindWithoutPixels) {
    const DimensionsCase cases[] = {
        {"png_rgba.png", 3, 2, 0},
        {"png_palette_trns.png", 4, 2, kImageFlagIndexed},
        {"png_grey.png", 4, 1, kImageFlagIndexed | kImageFlagGreyscale},
        {"png_grey_16bit.png", 2, 1, kImageFlagIndexed | kImageFlagGreyscale},
        // The pixel data is cut short, which only a full read notices.
        {"png_truncated_data.png", 3, 2, 0},
    };
    // Palette files report only the indexed flag, and grey files report indexed and greyscale,
    // even at 16 bits.
    for (const DimensionsCase& c : cases) {
        SCOPED_TRACE(c.file);
        ImagePtr image = Read(ReadPNG, c.file, true);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mWidth, c.width);
        EXPECT_EQ(image->mHeight, c.height);
        EXPECT_EQ(image->mFlags, c.flags);
        EXPECT_EQ(image->mBits, nullptr);
        EXPECT_EQ(image->mIndices, nullptr);
        EXPECT_EQ(image->mPalette, nullptr);
    }
}

TEST(ReadPNG, DimensionsOnlyStopsBeforeThePixelData) {
    // Once installed, WatchingPak serves each opened file as a WatchedFile, which raises
    // pak->furthest to the furthest position any read reaches.
    WatchingPak* pak = new WatchingPak;
    InstallPakInterface(pak);
    const std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(Fixture("png_rgba.png"));
    const std::string file(bytes.begin(), bytes.end());
    // This is the offset just past the first IDAT type tag, where pixel data begins. The size-only
    // read must not go beyond it, and the full read must.
    const size_t pixelData = file.find("IDAT") + 4;
    ImagePtr image = Read(ReadPNG, "png_rgba.png", true);
    ASSERT_TRUE(image);
    EXPECT_LE(size_t(pak->furthest), pixelData);
    // The counter is shared by every WatchedFile this pak opens, so it is cleared before the full
    // read is measured.
    pak->furthest = 0;
    image = Read(ReadPNG, "png_rgba.png");
    ASSERT_TRUE(image);
    EXPECT_GT(size_t(pak->furthest), pixelData);
    RemovePakInterface();
}

TEST(ReadPNG, DamagedFilesGiveNull) {
    // Broken PNG files fail, and so do files of other formats and, below, a path with no file.
    for (const char* file : {"png_truncated_data.png", "png_truncated_header.png", "png_bad_crc.png",
                             "png_bad_signature.png", "gif_plain.gif", "jpeg_rgb.jpg"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(Read(ReadPNG, file));
    }
    ImageLoadRequest request("missing.png", false);
    EXPECT_EQ(ReadPNG(Fixture("missing.png"), request), nullptr);
}

// The chunk lengths of a PNG file by chunk type (the last of each type).
std::map<std::string, uint32_t> ChunkLengths(const std::vector<unsigned char>& file) {
    std::map<std::string, uint32_t> lengths;
    // Skips the 8-byte signature. Each chunk then starts with a 4-byte big-endian length and a
    // 4-byte type, and the loop steps over length, type, data and the 4-byte CRC, 12 + length
    // bytes in all. It stops once fewer than 8 bytes remain.
    for (size_t p = 8; p + 8 <= file.size();) {
        const uint32_t length =
            uint32_t(file[p]) << 24 | uint32_t(file[p + 1]) << 16 | uint32_t(file[p + 2]) << 8 | uint32_t(file[p + 3]);
        lengths[std::string(reinterpret_cast<const char*>(&file[p + 4]), 4)] = length;
        p += 12 + size_t(length);
    }
    return lengths;
}

// An indexed image of one row over the given palette (entries not given are 0).
ImagePtr IndexedImage(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colors) {
    // The palette is zeroed before the colours are copied, so entries not given read as
    // transparent black 0.
    ImagePtr image(new Image(int(indices.size()), 1, true));
    std::fill(image->mPalette, image->mPalette + 256, 0u);
    std::copy(colors.begin(), colors.end(), image->mPalette);
    std::copy(indices.begin(), indices.end(), image->mIndices);
    return image;
}

TEST(WritePNG, RgbaRoundTripsExactly) {
    TestUtil::TempDir dir;
    const std::vector<uint32_t> words = {0xFFFF0000, 0x00000000, 0x8000FF00, 0x01020304,
                                         0x00FFFFFF, 0xFE0000FF, 0x7F808182, 0xFFFFFFFF};
    std::vector<uint32_t> bits(words);
    // This spare word sits past the 8 pixels. Bits reads only width * height words, so it never
    // enters the comparison.
    bits.push_back(0);
    Image image(bits.data(), 4, 2, false);
    ASSERT_TRUE(WritePNG(dir / "rgba.png", &image));
    ImageLoadRequest request(dir / "rgba.png", false);
    ImagePtr back(ReadPNG(dir / "rgba.png", request));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mWidth, 4);
    EXPECT_EQ(back->mHeight, 2);
    // Pixels with alpha 0 but a colour, such as 0x00FFFFFF, come back unchanged, so colours are
    // neither premultiplied nor cleared.
    EXPECT_EQ(Bits(*back), words);
}

struct PaletteWriteCase {
    const char* name;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> colors;
    // These are the expected entry counts of the written palette and transparency chunks. The
    // palette chunk holds 3 bytes per entry.
    uint32_t paletteLength, transparencyLength;
};

TEST(WritePNG, PaletteRoundTripsWithTransparentBlackEntries) {
    const PaletteWriteCase cases[] = {
        // Entries 0 to 9 opaque, the rest 0: ten palette entries, a one-entry transparency chunk.
        {"opaque",
         {0, 3, 9, 5},
         {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008, 0xFF000009,
          0xFF00000A},
         10,
         1},
        // Transparent black in use as the highest index: the palette and its transparency must reach it.
        {"transparent black last", {1, 0, 12, 1}, {0xFF102030, 0x80405060}, 13, 13},
        // Transparent black in the middle and a translucent entry: both read back as they were.
        {"transparent black inside", {0, 1, 2, 3}, {0xFF112233, 0x00000000, 0x80FFFFFF, 0xFF000000}, 4, 3},
    };
    TestUtil::TempDir dir;
    for (const PaletteWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = IndexedImage(c.indices, c.colors);
        const std::string path = dir / "palette.png";
        ASSERT_TRUE(WritePNG(path, image.get()));
        const std::map<std::string, uint32_t> chunks = ChunkLengths(TestUtil::ReadFileBytes(path));
        // In the middle case entry 3 is opaque black, so the transparency chunk ends at entry 2
        // with 3 values, while the palette keeps all 4 entries (12 bytes).
        EXPECT_EQ(chunks.at("PLTE"), 3 * c.paletteLength);
        EXPECT_EQ(chunks.at("tRNS"), c.transparencyLength);

        ImageLoadRequest request(path, false);
        ImagePtr back(ReadPNG(path, request));
        ASSERT_TRUE(back);
        EXPECT_EQ(Indices(*back), c.indices);
        // All 256 entries are compared, so entries past the written palette must read back as 0,
        // as IndexedImage left them.
        EXPECT_EQ(Palette(*back), Palette(*image));
    }
}

TEST(WritePNG, GreyscaleFlagWritesTheIndicesAsGrey) {
    TestUtil::TempDir dir;
    // No colours are given, so the palette is all 0. With the greyscale flag, the written file
    // must still read back over the grey ramp and not over that palette.
    ImagePtr image = IndexedImage({0, 7, 128, 255}, {});
    image->mFlags = kImageFlagIndexed | kImageFlagGreyscale;
    ASSERT_TRUE(WritePNG(dir / "grey.png", image.get()));
    ImageLoadRequest request(dir / "grey.png", false);
    // A size-only read comes first, to see the written file reported as indexed grey.
    request.mDimensionsOnly = true;
    ImagePtr size(ReadPNG(dir / "grey.png", request));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->mFlags, kImageFlagIndexed | kImageFlagGreyscale);
    request.mDimensionsOnly = false;
    ImagePtr back(ReadPNG(dir / "grey.png", request));
    ASSERT_TRUE(back);
    EXPECT_EQ(Indices(*back), (std::vector<uint8_t>{0, 7, 128, 255}));
    EXPECT_EQ(Palette(*back), GreyRamp());
}

TEST(WritePNG, RefusesWhatItCannotWrite) {
    TestUtil::TempDir dir;
    // A default Image and a sized one with no pixel buffer both give WritePNG nothing to write.
    Image empty;
    EXPECT_FALSE(WritePNG(dir / "empty.png", &empty));
    Image sizeOnly(nullptr, 4, 4, false);
    EXPECT_FALSE(WritePNG(dir / "size.png", &sizeOnly));
    uint32_t bits[5] = {};
    Image image(bits, 2, 2, false);
    // The target is a folder: nothing can be written there.
    EXPECT_FALSE(WritePNG(dir.Path(), &image));
    // Missing folders are made.
    EXPECT_TRUE(WritePNG(dir / "a/b/c.png", &image));
}

} // namespace
