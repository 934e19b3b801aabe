#include "imagelib/PaletteBlock.h"
#include "ImageTestSupport.h"
#include "base/DataReader.h"
#include "base/KivException.h"
#include "base/MersenneTwister.h"
#include "imagelib/GetClosestColorHelper.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Lumo;
using namespace Lumo::ImageLib;
using namespace ImageTest;

namespace {

void PutLong(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}

std::vector<uint8_t> Block(uint8_t maskByte, uint8_t sortKey, const std::vector<uint32_t>& entries,
                           const uint32_t* mask = nullptr) {
    std::vector<uint8_t> bytes = {maskByte, sortKey, uint8_t(entries.size() - 1)};
    for (uint32_t entry : entries)
        PutLong(bytes, entry);
    if (mask)
        PutLong(bytes, *mask);
    return bytes;
}

PaletteSettings gRecorded;

void Record(const PaletteSettings& settings, const uint32_t* pixels, uint8_t* indices, int count) {
    gRecorded = settings;
    DefaultPalettiseCallback(settings, pixels, indices, count);
}

TEST(ReadPaletteBlock, MakesThePictureIndexedOverTheStoredPalette) {
    const uint32_t mask = 0xFFF8FCF8;
    struct Case {
        const char* description;
        std::vector<uint8_t> block;
        uint32_t mask;
        int sortKey;
    };
    const Case cases[] = {
        {"with mask", Block(0x01, 3, {0xFF0000FF, 0xFFFF0000}, &mask), mask, 3},
        // Only the low bit of the first byte is the flag; the rest of that byte is dropped.
        {"high bits set, no mask", Block(0xFE, 0, {0xFF0000FF, 0xFFFF0000}), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        uint32_t bits[4] = {0xFFFE0101, 0xFF0203FD, 0x00FFFFFF, 0};
        Image image(bits, 3, 1, false);
        DataReader reader;
        reader.OpenMemory(c.block.data(), int32_t(c.block.size()), false);
        SetPalettiseCallback(Record);
        ReadPaletteBlock(reader, &image);
        SetPalettiseCallback(nullptr);
        EXPECT_EQ(reader.BytesLeft(), 0);
        EXPECT_EQ(gRecorded.mask, c.mask);
        EXPECT_EQ(gRecorded.sortKey, c.sortKey);
        EXPECT_EQ(image.mBits, nullptr);
        // Entries 2 to 255 are transparent black, and the transparent pixel maps to the first of them.
        EXPECT_EQ(Indices(image), (std::vector<uint8_t>{1, 0, 2}));
        std::vector<uint32_t> palette(256, 0);
        palette[0] = 0xFF0000FF;
        palette[1] = 0xFFFF0000;
        EXPECT_EQ(Palette(image), palette);
    }
}

TEST(ReadPaletteBlock, ShortBlockThrowsBeforeThePictureChanges) {
    const uint32_t mask = 0xFFF8FCF8;
    std::vector<uint8_t> whole = Block(0x01, 3, {0xFF0000FF, 0xFFFF0000}, &mask);
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        uint32_t bits[2] = {0xFF123456, 0};
        Image image(bits, 1, 1, false);
        DataReader reader;
        reader.OpenMemory(whole.data(), int32_t(length), false);
        EXPECT_THROW(ReadPaletteBlock(reader, &image), KivException);
        EXPECT_EQ(image.mBits, bits);
        EXPECT_EQ(image.mIndices, nullptr);
        EXPECT_EQ(image.mPalette, nullptr);
    }
}

std::vector<uint32_t> PaletteOf(const std::vector<uint32_t>& entries) {
    std::vector<uint32_t> palette(256, 0);
    std::copy(entries.begin(), entries.end(), palette.begin());
    return palette;
}

int Closest(const std::vector<uint32_t>& palette, uint32_t color, int sortKey = 1, uint32_t mask = 0) {
    PaletteSettings settings;
    settings.palette = palette.data();
    settings.sortKey = sortKey;
    settings.mask = mask;
    std::unique_ptr<GetClosestColorHelperBase> helper(CreateClosestColorHelper(settings));
    uint8_t index = 0;
    helper->MapColors(&color, &index, 1);
    EXPECT_EQ(helper->GetCacheCounter(), 0);
    return index;
}

TEST(ClosestColor, OneEntryPaletteAnswersTransparentPixels) {
    // count - 1 = 0: entry 0 is the only real one, entries 1 to 255 are transparent black.
    EXPECT_EQ(Closest(PaletteOf({0x00000000}), 0x00ABCDEF), 0);
    EXPECT_EQ(Closest(PaletteOf({0x00000010}), 0x00000000, 3), 1);
    EXPECT_EQ(Closest(PaletteOf({0xFF000000}), 0x00000000), 1);
    // An alpha-0 pixel never reaches a search, whatever its colour bits.
    EXPECT_EQ(Closest(PaletteOf({0xFFFFFFFF}), 0x00FFFFFF), 1);
}

TEST(ClosestColor, TiesGoToTheSlotTheWalkMeetsFirst) {
    // Both entries lie at distance 4 from grey 100; the sort component decides where the walk starts.
    const std::vector<uint32_t> palette = PaletteOf({0xFF666464, 0xFF646466});
    const uint32_t grey = 0xFF646464;
    EXPECT_EQ(Closest(palette, grey, 0), 1); // red: the blue-shifted entry sorts first
    EXPECT_EQ(Closest(palette, grey, 1), 1);
    EXPECT_EQ(Closest(palette, grey, 3), 0); // blue: the red-shifted entry sorts first
    EXPECT_EQ(Closest(palette, grey, 7), 0);
}

TEST(ClosestColor, FiveSixFiveMaskFoldsNearbyColours) {
    const std::vector<uint32_t> palette = PaletteOf({0xFF404040, 0xFF444244});
    const uint32_t low = 0xFF404040, high = 0xFF474347;
    EXPECT_EQ(Closest(palette, low), 0);
    EXPECT_EQ(Closest(palette, high), 1);
    // Both fall in one 5-6-5 bucket, whose centre is entry 1.
    EXPECT_EQ(Closest(palette, low, 1, 0xFFF8FCF8), 1);
    EXPECT_EQ(Closest(palette, high, 1, 0xFFF8FCF8), 1);
    // Another mask changes nothing.
    EXPECT_EQ(Closest(palette, low, 1, 0xFFF8FCF0), 0);
}

TEST(ClosestColor, PalettesWithoutOpaqueOrTranslucentEntriesStillAnswer) {
    // No opaque entry: an opaque pixel still gets a valid, nearest index.
    EXPECT_EQ(Closest(PaletteOf({0x80FF0000, 0x8000FF00}), 0xFF00F000), 1);
    // Only opaque entries (every entry set): a translucent pixel gets the nearest colour.
    std::vector<uint32_t> opaque(256);
    for (uint32_t i = 0; i < 256; ++i)
        opaque[i] = 0xFF000000 | i;
    EXPECT_EQ(Closest(opaque, 0x40000010), 0x10);
}

int Square(int v) {
    return v * v;
}

TEST(ClosestColor, AnswersTheNearestEntryForRandomPalettes) {
    // The outward walk must find a true nearest entry: opaque pixels among the opaque entries by colour,
    // translucent pixels among the translucent entries by colour and alpha.
    MersenneTwister random(99);
    for (int round = 0; round < 40; ++round) {
        std::vector<uint32_t> palette(256);
        for (uint32_t& entry : palette) {
            const uint32_t alpha = random.Next() % 2 ? 255 : 1 + random.Next() % 254;
            entry = alpha << 24 | (uint32_t(random.Next()) & 0xFFFFFF);
        }
        PaletteSettings settings;
        settings.palette = palette.data();
        settings.sortKey = int(random.Next() % 5);
        std::unique_ptr<GetClosestColorHelperBase> helper(CreateClosestColorHelper(settings));
        for (int i = 0; i < 300; ++i) {
            const uint32_t alpha = i % 3 ? 255 : 1 + random.Next() % 254;
            const uint32_t color = alpha << 24 | (uint32_t(random.Next()) & 0xFFFFFF);
            auto distance = [&](uint32_t entry) {
                int d = Square(int((color >> 16) & 0xFF) - int((entry >> 16) & 0xFF)) +
                        Square(int((color >> 8) & 0xFF) - int((entry >> 8) & 0xFF)) +
                        Square(int(color & 0xFF) - int(entry & 0xFF));
                if (alpha < 255)
                    d += Square(int(alpha) - int(entry >> 24));
                return d;
            };
            int best = INT_MAX;
            for (uint32_t entry : palette)
                if (((entry >> 24) == 255) == (alpha == 255))
                    best = std::min(best, distance(entry));
            uint8_t index = 0;
            helper->MapColors(&color, &index, 1);
            ASSERT_EQ((palette[index] >> 24) == 255, alpha == 255) << "round " << round;
            ASSERT_EQ(distance(palette[index]), best) << "round " << round << " colour " << std::hex << color;
            // A repeated colour comes from the cache with the same answer.
            uint8_t again = 0;
            helper->MapColors(&color, &again, 1);
            ASSERT_EQ(again, index);
        }
    }
}

TEST(ColorMapHash, EntryIsEmptiedWhenAnotherColourTakesIt) {
    ColorMapHash cache(0);
    ColorMapHash::Entry& entry = cache.Lookup(0xFF123456);
    EXPECT_EQ(entry.value, -1);
    entry.value = 7;
    EXPECT_EQ(cache.Lookup(0xFF123456).value, 7);
    // Find a colour of the same slot: it takes the entry over and finds no answer.
    uint32_t other = 0xFF123457;
    while (&cache.Lookup(other) != &entry)
        ++other;
    EXPECT_EQ(entry.key, other);
    EXPECT_EQ(entry.value, -1);
}

} // namespace
