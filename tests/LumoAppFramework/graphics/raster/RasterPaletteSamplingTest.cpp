// The palettised members' walk and texel reads: the worked walk with its texel offsets, pitches that are not a
// multiple of the pixel size, the four-texel sample with its weights and edge clamping, the tint operations, and
// texture coordinates far outside small textures.
#include "RasterTestSupport.h"
#include "graphics/raster/RasterPixel.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

using namespace Lumo;
using RasterTest::Canvas;
using RasterTest::Vertex;

namespace {

constexpr RasterColor kWhite = {255, 255, 255, 255};

class PaletteSampling : public testing::Test {
protected:
    void SetUp() override { InitTriangleRasterizers(mTable); }
    TriangleRasterizerTable mTable;
};

// The triangle (2.25, 1.5) (9, 4) (4.5, 7.75) with u 0, 8, 0 and v 0, 0, 8 texels, over an 8 x 8 texture whose
// index at offset i is i. Each visited pixel, with the texel offset it reads.
TEST_F(PaletteSampling, WorkedWalkVisitsItsPixelsWithTheirTexelOffsets) {
    const std::map<std::pair<int, int>, uint32_t> visited = {
        {{3, 2}, 0},                                                         // row 2
        {{3, 3}, 8},  {{4, 3}, 9},  {{5, 3}, 3},  {{6, 3}, 4},               // row 3
        {{4, 4}, 17}, {{5, 4}, 18}, {{6, 4}, 11}, {{7, 4}, 13}, {{8, 4}, 6}, // row 4, not column 9
        {{4, 5}, 32}, {{5, 5}, 26}, {{6, 5}, 27}, {{7, 5}, 20},              // row 5
        {{4, 6}, 40}, {{5, 6}, 41}, {{6, 6}, 34},                            // row 6
        {{5, 7}, 49},                                                        // row 7
    };
    const RasterVertex tri[3] = {Vertex(2.25, 1.5, 0, 0), Vertex(9, 4, 8 << 16, 0), Vertex(4.5, 7.75, 0, 8 << 16)};
    std::vector<uint8_t> indices(64);
    std::vector<uint32_t> palette(256);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint8_t(i);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = 0xFF000000u | uint32_t(i);
    const RasterTexture tex = {indices.data(), palette.data(), 8, 8, 64};
    const RasterClip clip = {0, 0, 12, 10};
    const RasterTest::TestEnvironment env(RasterTest::Layout::kArgb);
    Canvas canvas(12, 10, 4, 2, 0x12345678u);
    mTable.entry[72](tri, canvas.Origin(), canvas.Pitch(), &tex, &kWhite, &clip, env.Get());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const auto at = visited.find({x, y});
            EXPECT_EQ(canvas.Get(x, y), at == visited.end() ? 0x12345678u : 0xFF000000u | at->second) << x << "," << y;
        }
    EXPECT_TRUE(canvas.BorderIntact());

    // Every palettised member visits the same pixels: with white texels, colours and vertices each of them
    // changes every pixel it visits.
    std::vector<uint32_t> white(256, 0xFFFFFFFFu);
    const RasterTexture whiteTex = {indices.data(), white.data(), 8, 8, 64};
    RasterVertex lit[3] = {tri[0], tri[1], tri[2]};
    for (RasterVertex& v : lit)
        RasterTest::SetColor(v, 0xFFFFFFFFu);
    for (int member = 72; member < kTriangleRasterizerCount; ++member) {
        const RasterTest::MemberParams p = RasterTest::ParamsOf(member);
        const RasterTest::TestEnvironment display(RasterTest::LayoutForDest(p.destFormat));
        Canvas dest(12, 10, p.destFormat == kDestDisplay16 ? 2 : 4, 2, 0);
        mTable.entry[member](lit, dest.Origin(), dest.Pitch(), &whiteTex, &kWhite, &clip, display.Get());
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                EXPECT_EQ(dest.Get(x, y) != 0, visited.count({x, y}) == 1)
                    << RasterTest::MemberName(member) << " at " << x << "," << y;
    }
}

TEST_F(PaletteSampling, RowsLieThePitchRoundedDownToThePixelSizeApart) {
    // Column 0 of rows 0 to 3 is covered. 1030 bytes put 32-bit rows 1028 bytes apart; 641 put 16-bit rows 640
    // bytes apart.
    RasterVertex tri[3] = {Vertex(0, 0), Vertex(0.5, 0), Vertex(0, 3.5)};
    for (RasterVertex& v : tri)
        RasterTest::SetColor(v, 0xFFFFFFFFu);
    const std::vector<uint8_t> indices(1, 0);
    const std::vector<uint32_t> palette(256, 0xFFFFFFFFu);
    const RasterTexture tex = {indices.data(), palette.data(), 1, 1, 1};
    for (int member = 72; member < kTriangleRasterizerCount; ++member) {
        const RasterTest::MemberParams p = RasterTest::ParamsOf(member);
        const RasterTest::TestEnvironment env(RasterTest::LayoutForDest(p.destFormat));
        const int bytes = p.destFormat == kDestDisplay16 ? 2 : 4;
        const int32_t pitch = bytes == 4 ? 1030 : 641;
        const size_t rowBytes = bytes == 4 ? 1028 : 640;
        std::vector<uint8_t> dest(size_t(pitch) * 4, 0xAB);
        const RasterClip clip = {0, 0, 1, 4};
        mTable.entry[member](tri, dest.data(), pitch, &tex, &kWhite, &clip, env.Get());
        for (size_t i = 0; i < dest.size(); ++i) {
            const bool inPixel = i % rowBytes < size_t(bytes) && i / rowBytes < 4;
            if (!inPixel) {
                ASSERT_EQ(dest[i], 0xAB) << RasterTest::MemberName(member) << " byte " << i;
            }
        }
        for (size_t row = 0; row < 4; ++row) {
            uint32_t pixel = 0, untouched = 0;
            std::memcpy(&pixel, &dest[row * rowBytes], size_t(bytes));
            std::memset(&untouched, 0xAB, size_t(bytes));
            EXPECT_NE(pixel, untouched) << RasterTest::MemberName(member) << " row " << row;
        }
    }
}

struct SampleCase {
    const char* name;
    int width, height;
    std::vector<uint32_t> texels; // palette words, row-major; stored as indices into a palette of them
    int32_t su, sv;               // the sample position
    uint32_t coverage, red, green, blue;
};

TEST(PaletteSmoothTexel, WeightsCoverageAndClamping) {
    const uint32_t white = 0xFFFFFFFFu, clear = 0x00FFFFFFu;
    const SampleCase cases[] = {
        // On a texel's centre only the top-left weight (0xFFFE) is left: an opaque 255 becomes 253.
        {"centre of a texel", 3, 3, {0, 0, 0, 0, 0xFF102030, 0, 0, 0, 0}, 1 << 16, 1 << 16, 254, 15, 31, 47},
        {"centre, opaque white", 1, 1, {white}, 0, 0, 254, 253, 253, 253},
        // Midway the area weights are 0x3FFF, 0x3FFF, 0x3FFF and 0x4001: alpha 4 keeps a weight of 1 only in
        // the bottom-right corner.
        {"midway, opaque red top-left", 2, 2, {0xFFFF0000, clear, clear, clear}, 0x8000, 0x8000, 63, 62, 0, 0},
        {"midway, alpha 4 top-left", 2, 2, {0x04FFFFFF, clear, clear, clear}, 0x8000, 0x8000, 0, 0, 0, 0},
        {"midway, alpha 4 bottom-right", 2, 2, {clear, clear, clear, 0x04FFFFFF}, 0x8000, 0x8000, 1, 0, 0, 0},
        {"midway, four opaque whites", 2, 2, {white, white, white, white}, 0x8000, 0x8000, 252, 251, 251, 251},
        // s_u = -0x4000: both columns are column 0, weighted 0x3FFE and 0xC000 from the low 16 bits.
        {"negative u takes column 0 twice", 2, 1, {0x80FFFFFF, 0xFF000000}, -0x4000, 0, 127, 126, 126, 126},
        {"one texel wide blends along v", 1, 2, {0xFFFF0000, 0xFF0000FF}, 0x12345, 0x8000, 252, 125, 0, 125},
        {"one texel high blends along u", 2, 1, {0xFFFF0000, 0xFF0000FF}, 0x8000, -0x30000, 254, 126, 0, 126},
        {"beyond the last column and row", 2, 2, {0, 0, 0, 0xFF20C0FF}, (5 << 16) + 0x4000, 7 << 16, 254, 31, 190, 253},
        {"30000 texels right and down",
         3,
         2,
         {0xFF102030, 0, 0, 0, 0, 0xC0FFFFFF},
         30000 << 16,
         30000 << 16,
         191,
         190,
         190,
         190},
        {"30000 texels left and up",
         3,
         2,
         {0xFF102030, 0, 0, 0, 0, 0xC0FFFFFF},
         -30000 * 65536,
         -30000 * 65536,
         254,
         15,
         31,
         47},
        {"alpha 0 contributes nothing", 2, 2, {0x00FF0000, 0x0000FF00, 0x000000FF, clear}, 0x4000, 0xC000, 0, 0, 0, 0},
        // A lone opaque texel far from the sample weighs below the skip threshold.
        {"lone opaque texel far away", 3, 3, {white, 0, 0, 0, 0, 0, 0, 0, 0}, 0xE000, 0xE000, 3, 2, 2, 2},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The palette holds the case's words in reverse order, so that index and word differ.
        std::vector<uint32_t> palette(256, 0xFFABCDEFu);
        std::vector<uint8_t> indices(c.texels.size());
        for (size_t i = 0; i < c.texels.size(); ++i) {
            indices[i] = uint8_t(255 - i);
            palette[255 - i] = c.texels[i];
        }
        const RasterTexture tex = {indices.data(), palette.data(), c.width, c.height,
                                   uint32_t(c.width) * uint32_t(c.height)};
        const RasterPixel::FilteredTexel f = RasterPixel::SampleSmoothTexel(tex, c.su, c.sv);
        EXPECT_EQ(f.coverage, c.coverage);
        EXPECT_EQ(f.red, c.red);
        EXPECT_EQ(f.green, c.green);
        EXPECT_EQ(f.blue, c.blue);
    }
}

TEST(PaletteTint, ChannelsKeepBitsEightToFifteenOfTheirProducts) {
    using RasterPixel::TintColor;
    struct Tint {
        const char* name;
        uint32_t texel;
        TintColor tint;
        uint32_t red, green, blue;
    };
    const Tint texels[] = {
        {"255 takes one step off", 0xFFFF8001, {255, 255, 255, 255}, 254, 127, 0},
        {"the texel's alpha is not tinted", 0x00FF8001, {0, 255, 255, 255}, 254, 127, 0},
        {"0 gives 0", 0xFFFFFFFF, {255, 0, 128, 255}, 0, 127, 254},
        {"integer parts above 255 wrap", 0xFFFFFFFF, {255, 300, 256, 65535}, 42, 255, 255},
    };
    for (const Tint& t : texels) {
        SCOPED_TRACE(t.name);
        const RasterPixel::TintedChannels m = RasterPixel::TintTexel(t.texel, t.tint);
        EXPECT_EQ(m.red, t.red);
        EXPECT_EQ(m.green, t.green);
        EXPECT_EQ(m.blue, t.blue);
    }
    // Filtered channels are tinted, then scaled by the tint's alpha.
    struct Filtered {
        const char* name;
        RasterPixel::FilteredTexel texel;
        TintColor tint;
        uint32_t red, green, blue;
    };
    const Filtered filtered[] = {
        {"253 under 254 gives 251, then 249", {254, 253, 253, 253}, {254, 254, 254, 254}, 249, 249, 249},
        {"200 under 255 gives 199, then 198", {254, 200, 200, 200}, {255, 255, 255, 255}, 198, 198, 198},
        {"a colour channel of 0", {254, 200, 100, 50}, {255, 0, 255, 255}, 0, 98, 48},
        {"a tint alpha of 0", {254, 200, 100, 50}, {0, 255, 255, 255}, 0, 0, 0},
    };
    for (const Filtered& f : filtered) {
        SCOPED_TRACE(f.name);
        const RasterPixel::TintedChannels m = RasterPixel::TintFilteredTexel(f.texel, f.tint);
        EXPECT_EQ(m.red, f.red);
        EXPECT_EQ(m.green, f.green);
        EXPECT_EQ(m.blue, f.blue);
    }
}

// Every palettised member over textures of 1 x 1, 1 x N and N x 1 texels, with texture coordinates (in texels)
// up to 30000 texels outside them. The index buffer sits between bands of index 255, whose palette word is the only one
// with green: a read outside the buffer shows as green, and the address sanitizer sees a read outside the storage.
TEST_F(PaletteSampling, CoordinatesFarOutsideSmallTexturesReadOnlyTheTexture) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {1, 5}, {5, 1}};
    const double places[] = {-30000.0, -1.25, 0.0, 0.5, 1.75, 30000.0};
    constexpr size_t kBand = 64;
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 255; ++i)
        palette[i] = i << 24 | i << 16 | (255 - i);
    palette[255] = 0xFF00FF00u;
    const RasterColor tint = {255, 255, 255, 255};
    for (const Size& size : sizes) {
        const size_t count = size_t(size.width) * size_t(size.height);
        std::vector<uint8_t> storage(kBand + count + kBand, 255);
        for (size_t i = 0; i < count; ++i)
            storage[kBand + i] = uint8_t(i * 37 % 255);
        const RasterTexture tex = {storage.data() + kBand, palette.data(), size.width, size.height, uint32_t(count)};
        for (double pu : places)
            for (double pv : places) {
                RasterVertex tri[3] = {Vertex(0, 0), Vertex(6, 0), Vertex(0, 6)};
                for (int k = 0; k < 3; ++k) {
                    tri[k].u = int32_t((pu + 0.3 * k) * 65536.0);
                    tri[k].v = int32_t((pv - 0.2 * k) * 65536.0);
                    RasterTest::SetColor(tri[k], 0xFFFFFFFFu);
                }
                for (int member = 72; member < kTriangleRasterizerCount; ++member) {
                    const RasterTest::MemberParams p = RasterTest::ParamsOf(member);
                    const RasterTest::TestEnvironment env(RasterTest::LayoutForDest(p.destFormat));
                    const int bytes = p.destFormat == kDestDisplay16 ? 2 : 4;
                    Canvas mine(6, 6, bytes, 1, 0), reference(6, 6, bytes, 1, 0);
                    const RasterClip clip = {0, 0, 6, 6};
                    mTable.entry[member](tri, mine.Origin(), mine.Pitch(), &tex, &tint, &clip, env.Get());
                    RasterTest::ReferenceMember(member, tri, reference.Origin(), reference.Pitch(), tex, tint, clip,
                                                *env);
                    ASSERT_EQ(mine.Bytes(), reference.Bytes())
                        << RasterTest::MemberName(member) << " at " << pu << ", " << pv;
                    const uint32_t greenField = p.destFormat == kDestDisplay16 ? 0x07E0u : 0xFF00u;
                    for (int y = 0; y < 6; ++y)
                        for (int x = 0; x < 6; ++x)
                            ASSERT_EQ(mine.Get(x, y) & greenField, 0u)
                                << RasterTest::MemberName(member) << " read outside the texture at " << pu << ", "
                                << pv;
                }
            }
    }
}

} // namespace
