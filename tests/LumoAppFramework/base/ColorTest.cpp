/*
 * Checks how Color is built from separate components, packed 32-bit words, byte arrays and an int
 * table, and how it packs back, with and without masking each component to a byte. Components are
 * kept as plain ints, so values outside 0-255 survive until packing or saving. Indexing maps 0-3
 * to red, green, blue and alpha, and ignores indexes outside that range. Saving through a DataSync
 * writer and loading through a reader opened on it shows which values survive a round trip.
 */
#include "base/Color.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Lumo;

namespace {

// Compares each component separately and tags every failure with the case name, since one loop
// runs all the cases.
void ExpectColor(const Color& c, int r, int g, int b, int a, const char* what) {
    EXPECT_EQ(c.red, r) << what;
    EXPECT_EQ(c.green, g) << what;
    EXPECT_EQ(c.blue, b) << what;
    EXPECT_EQ(c.alpha, a) << what;
}

} // namespace

TEST(ColorTest, Construction) {
    const uint8_t bgra[4] = {0x40, 0x80, 0xFF, 0x10};
    const uint8_t rgb[3] = {1, 2, 3};
    const int table[3] = {300, -1, 7};
    struct Case {
        const char* what;
        Color color;
        int r, g, b, a;
    };
    const Case cases[] = {
        {"default", Color(), 0, 0, 0, 255},
        {"rgb", Color(1, 2, 3), 1, 2, 3, 255},
        {"rgba unclamped", Color(-4, 256, 3, 999), -4, 256, 3, 999},
        {"packed without alpha bits is opaque", Color(0x00FF8040u), 255, 128, 64, 255},
        {"packed with alpha", Color(0x80FF8040u), 255, 128, 64, 128},
        {"packed black is opaque", Color(0u), 0, 0, 0, 255},
        {"packed rgb, separate alpha", Color(0x7FFF8040u, 3), 255, 128, 64, 3},
        {"exact packed keeps alpha 0", Color::FromPackedExact(0x00FF8040u), 255, 128, 64, 0},
        {"keyed: the key is transparent black", Color::FromPackedKeyed(0x00FF00FFu, 0x00FF00FFu), 0, 0, 0, 0},
        {"keyed: other values as packed", Color::FromPackedKeyed(0x00FF8040u, 0x00FF00FFu), 255, 128, 64, 255},
        {"memory word", Color::FromBGRABytes(bgra), 255, 128, 64, 16},
        {"three bytes", Color::FromRGBBytes(rgb), 1, 2, 3, 255},
        {"colour table", Color(table), 300, -1, 7, 255},
        {"shared black", Color::Black, 0, 0, 0, 255},
        {"shared white", Color::White, 255, 255, 255, 255},
    };
    for (const auto& c : cases)
        ExpectColor(c.color, c.r, c.g, c.b, c.a, c.what);
}

TEST(ColorTest, PackedForms) {
    struct Case {
        Color color;
        uint32_t packed;
        uint32_t masked;
    };
    const Case cases[] = {
        {Color(255, 128, 64, 128), 0x80FF8040u, 0x80FF8040u},
        // Red's bit 8 spills into the lowest alpha bit unless masked.
        {Color(300, 0, 0, 0), 0x012C0000u, 0x002C0000u},
        {Color(0, 0, -1, 0), 0xFFFFFFFFu, 0x000000FFu},
        {Color(0, 0, 0, 256), 0x00000000u, 0x00000000u},
    };
    // Unmasked, blue -1 sets all 32 bits, and alpha 256 shifted up 24 bits falls out of the word,
    // giving 0. The masked form keeps only the low byte of each component.
    for (const auto& c : cases) {
        EXPECT_EQ(c.color.ToPacked(), c.packed) << std::hex << c.packed;
        EXPECT_EQ(c.color.ToPackedMasked(), c.masked) << std::hex << c.packed;
    }
}

TEST(ColorTest, IndexedAccess) {
    Color c(10, 20, 30, 40);
    const Color& constC = c;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(constC[i], 10 * (i + 1));
    c[1] = 99;
    EXPECT_EQ(c.green, 99);
    // Writes at indexes 4 and -1 change nothing, and reads at those indexes give 0.
    c[4] = 7;
    c[-1] = 7;
    ExpectColor(c, 10, 99, 30, 40, "out-of-range writes leave the colour alone");
    EXPECT_EQ(constC[4], 0);
    EXPECT_EQ(constC[-1], 0);
}

TEST(ColorTest, EqualityComparesAllFourComponents) {
    const Color base(1, 2, 3, 4);
    EXPECT_TRUE(base == Color(1, 2, 3, 4));
    EXPECT_FALSE(base != Color(1, 2, 3, 4));
    for (int i = 0; i < 4; ++i) {
        Color other = base;
        // Raising each component in turn, through the index operator, breaks equality by itself,
        // so no component is left out of the comparison.
        other[i] += 1;
        EXPECT_FALSE(base == other) << "component " << i;
        EXPECT_TRUE(base != other) << "component " << i;
    }
}

// One byte per component in the order red, green, blue, alpha: the low byte saved, 0-255 loaded.
TEST(ColorTest, SyncStoresOneByteEach) {
    // Only the low byte of each component is saved: 300 becomes 0x2C (44) and -1 becomes 0xFF,
    // which loads back as 255.
    Color saved(300, -1, 7, 128);
    DataSync out;
    out.OpenWrite(16);
    saved.Sync(out);
    const DataWriter* writer = out.GetWriter();
    std::vector<uint8_t> bytes(writer->GetData(), writer->GetData() + writer->GetLength());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x2C, 0xFF, 0x07, 0x80}));

    DataSync in;
    // The reader is opened on the writer's own bytes, so it reads exactly what Sync just saved.
    in.OpenRead(out);
    // The loaded colour starts with different values, so every component is shown to be
    // overwritten.
    Color loaded(1, 2, 3, 4);
    loaded.Sync(in);
    ExpectColor(loaded, 44, 255, 7, 128, "loaded");
}
