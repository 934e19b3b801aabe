// Every member against the straightforward reference over seeded random triangles, into destinations of their
// exact size and into destinations with canaries around the clip window; the triangles whose slopes overflow,
// which must still stay inside the clip window; and every palettised member against its 32-bit twin drawing the
// same texture expanded to ARGB words.
#include "RasterTestSupport.h"
#include "graphics/MemoryImage.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace Lumo;
using RasterTest::Canvas;

namespace {

// A random case: texture, colour, triangle, destination size and clip.
struct Case {
    int width, height; // destination
    RasterClip clip;   // inside the destination
    int texWidth, texHeight;
    std::vector<uint32_t> texels;
    // A palettised texture: texWidth x texHeight indices into 256 palette words.
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    RasterColor color;
    RasterVertex tri[3];
    RasterTest::Layout layout16;
};

class Generator {
public:
    explicit Generator(uint32_t seed) : mRng(seed) {}

    Case Next(bool palettised = false) {
        Case c;
        c.width = Int(1, 40);
        c.height = Int(1, 30);
        c.clip = {0, 0, c.width, c.height};
        if (Chance(2)) {
            c.clip.x0 = Int(0, c.width - 1);
            c.clip.y0 = Int(0, c.height - 1);
            c.clip.x1 = Int(c.clip.x0, c.width);
            c.clip.y1 = Int(c.clip.y0, c.height);
        }
        MakeTexture(c);
        MakeColor(c);
        MakeTriangle(c);
        c.layout16 = Chance(2) ? RasterTest::Layout::k565 : RasterTest::Layout::k555;
        if (palettised)
            MakePalette(c);
        return c;
    }
    uint32_t Word() { return uint32_t(mRng()); }

private:
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRng); }
    bool Chance(int oneIn) { return Int(0, oneIn - 1) == 0; }
    uint32_t Channel() {
        static const uint32_t kEdges[] = {0, 1, 2, 8, 9, 10, 127, 128, 239, 240, 241, 242, 254, 255};
        return Chance(2) ? kEdges[Int(0, 13)] : uint32_t(Int(0, 255));
    }
    uint32_t Argb() { return Channel() << 24 | Channel() << 16 | Channel() << 8 | Channel(); }

    void MakeTexture(Case& c) {
        switch (Int(0, 4)) {
        case 0:
            c.texWidth = c.texHeight = 1;
            break;
        case 1:
            c.texWidth = 1;
            c.texHeight = Int(2, 9);
            break;
        case 2:
            c.texWidth = Int(2, 9);
            c.texHeight = 1;
            break;
        default:
            c.texWidth = Int(2, 12);
            c.texHeight = Int(2, 12);
        }
        c.texels.resize(size_t(c.texWidth) * c.texHeight);
        const bool uniformAlpha = Chance(3);
        const uint32_t alpha = Chance(2) ? 255 : Channel();
        for (uint32_t& t : c.texels)
            t = uniformAlpha ? (alpha << 24 | (Argb() & 0xFFFFFF)) : Argb();
    }

    // Palette words like the 32-bit texels; the indices use the whole palette, or only a few entries so that
    // neighbouring texels repeat.
    void MakePalette(Case& c) {
        c.palette.resize(256);
        const bool uniformAlpha = Chance(3);
        const uint32_t alpha = Chance(2) ? 255 : Channel();
        for (uint32_t& w : c.palette)
            w = uniformAlpha ? (alpha << 24 | (Argb() & 0xFFFFFF)) : Argb();
        const int used = Chance(2) ? 256 : Int(1, 4);
        c.indices.resize(c.texels.size());
        for (uint8_t& i : c.indices)
            i = uint8_t(Int(0, used - 1));
    }

    void MakeColor(Case& c) {
        c.color = {int32_t(Channel()), int32_t(Channel()), int32_t(Channel()), int32_t(Channel())};
        if (Chance(12))
            c.color.alpha = 0;
        if (Chance(15)) // out of range: not clamped, every product keeps its defined bits
            c.color = {Int(-300, 700), Int(-300, 700), Int(-300, 700), Int(-300, 700)};
    }

    int32_t Fixed(double lo, double hi) {
        return int32_t(std::uniform_real_distribution<double>(lo, hi)(mRng) * 65536.0);
    }
    int32_t Coordinate(int texSize) {
        switch (Int(0, 7)) {
        case 0:
            return int32_t(Word()); // anywhere: wraps and reads far outside
        case 1:
            return Fixed(-0.5, 0.5) + Int(0, texSize) * 65536; // near texel edges
        case 2:
        case 3:
            return Fixed(-2.0 * texSize, 3.0 * texSize);
        default:
            return Fixed(0, texSize);
        }
    }

    void MakeTriangle(Case& c) {
        const double w = c.width, h = c.height;
        RasterVertex* v = c.tri;
        for (int i = 0; i < 3; ++i) {
            v[i].x = Fixed(-0.6 * w - 2, 1.6 * w + 2);
            v[i].y = Fixed(-0.6 * h - 2, 1.6 * h + 2);
        }
        switch (Int(0, 9)) {
        case 0: // sliver: the third vertex close to the line through the other two
        {
            const double t = std::uniform_real_distribution<double>(-0.5, 1.5)(mRng);
            v[2].x = int32_t(v[0].x + t * (double(v[1].x) - v[0].x)) + Int(-300, 300);
            v[2].y = int32_t(v[0].y + t * (double(v[1].y) - v[0].y)) + Int(-300, 300);
            break;
        }
        case 1: // a near-horizontal edge, possibly with a slope beyond 32 bits
            v[1].y = v[0].y + Int(-400, 400);
            break;
        case 2: // a near-vertical edge
            v[1].x = v[0].x + Int(-400, 400);
            break;
        case 3: // small, within a few pixels
            for (int i = 1; i < 3; ++i) {
                v[i].x = v[0].x + Int(-3 * 65536, 3 * 65536);
                v[i].y = v[0].y + Int(-3 * 65536, 3 * 65536);
            }
            break;
        case 4: // wholly outside one side
        {
            const int side = Int(0, 3);
            for (int i = 0; i < 3; ++i) {
                if (side == 0)
                    v[i].x = Fixed(-3.0 * w - 5, -0.5);
                else if (side == 1)
                    v[i].x = Fixed(w + 0.01, 3.0 * w + 5);
                else if (side == 2)
                    v[i].y = Fixed(-3.0 * h - 5, -0.5);
                else
                    v[i].y = Fixed(h + 0.01, 3.0 * h + 5);
            }
            break;
        }
        case 5: // two vertices sharing a y, on whole or fractional rows
            v[2].y = v[Int(0, 1)].y;
            break;
        case 6: // far beyond the destination
            for (int i = 0; i < 3; ++i) {
                v[i].x = Fixed(-3000, 3000);
                v[i].y = Fixed(-3000, 3000);
            }
            break;
        case 7: // anywhere in the 16.16 range: span bounds may leave 32 bits
            if (Chance(3))
                for (int i = 0; i < 3; ++i) {
                    v[i].x = int32_t(Word());
                    v[i].y = int32_t(Word());
                }
            break;
        default:
            break;
        }
        for (int i = 0; i < 3; ++i) {
            v[i].u = Coordinate(c.texWidth);
            v[i].v = Coordinate(c.texHeight);
            const uint32_t col = Argb();
            RasterTest::SetColor(v[i], col);
        }
    }

    std::mt19937 mRng;
};

// The seed of a run: MERVALE_RASTER_SEED when set, so that a failure can be replayed.
uint32_t BaseSeed() {
    const char* s = std::getenv("MERVALE_RASTER_SEED");
    return s ? uint32_t(std::strtoul(s, nullptr, 10)) : 1234567u;
}

// The texture of a case as a member of the given texture kind receives it.
RasterTexture TextureOf(const Case& c, int textureKind) {
    const uint32_t count = uint32_t(c.texWidth) * uint32_t(c.texHeight);
    if (textureKind == kTexturePalettised)
        return {c.indices.data(), c.palette.data(), c.texWidth, c.texHeight, count};
    return {c.texels.data(), nullptr, c.texWidth, c.texHeight, count};
}

constexpr int kCasesPerMember = 300;

class RasterDifferential : public testing::TestWithParam<int> {
protected:
    void SetUp() override { InitTriangleRasterizers(mTable); }
    TriangleRasterizerTable mTable;
};

TEST_P(RasterDifferential, MatchesTheReference) {
    const int index = GetParam();
    const RasterTest::MemberParams params = RasterTest::ParamsOf(index);
    const int bytes = params.destFormat == kDestDisplay16 ? 2 : 4;
    const uint32_t base = BaseSeed();
    int compared = 0;
    for (int n = 0; n < kCasesPerMember; ++n) {
        const uint32_t seed = base + uint32_t(index) * 100003u + uint32_t(n);
        Generator gen(seed);
        Case c = gen.Next(params.textureKind == kTexturePalettised);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " (MERVALE_RASTER_SEED=" << base << ", case " << n
                                        << ")");
        const RasterTest::TestEnvironment env(RasterTest::LayoutForDest(params.destFormat, c.layout16));
        const RasterTexture tex = TextureOf(c, params.textureKind);

        // A destination of its exact size: any write outside it is caught by the address sanitizer.
        const int32_t pitch = c.width * bytes + (n % 3) * 4;
        const size_t size = size_t(pitch) * (c.height - 1) + size_t(c.width) * bytes;
        std::vector<uint8_t> initial(size);
        for (uint8_t& b : initial)
            b = uint8_t(gen.Word());
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size]);
        std::memcpy(exact.get(), initial.data(), size);
        mTable.entry[index](c.tri, exact.get(), pitch, &tex, &c.color, &c.clip, env.Get());

        std::vector<uint8_t> expected = initial;
        RasterTest::ReferenceOutcome outcome;
        RasterTest::ReferenceMember(index, c.tri, expected.data(), pitch, tex, c.color, c.clip, *env, &outcome);

        // With canaries around the clip window.
        Canvas canvas(c.width, c.height, bytes, 3, 0, gen.Word());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint32_t v = 0;
                std::memcpy(&v, &initial[size_t(y) * pitch + size_t(x) * bytes], bytes);
                canvas.Set(x, y, v);
            }
        mTable.entry[index](c.tri, canvas.Origin(), canvas.Pitch(), &tex, &c.color, &c.clip, env.Get());
        ASSERT_TRUE(canvas.BorderIntact());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool inClip = x >= c.clip.x0 && x < c.clip.x1 && y >= c.clip.y0 && y < c.clip.y1;
                uint32_t before = 0, after = 0;
                std::memcpy(&before, &initial[size_t(y) * pitch + size_t(x) * bytes], bytes);
                std::memcpy(&after, &exact[size_t(y) * pitch + size_t(x) * bytes], bytes);
                if (!inClip) {
                    ASSERT_EQ(canvas.Get(x, y), before) << "written outside the clip at " << x << "," << y;
                    ASSERT_EQ(after, before) << "written outside the clip at " << x << "," << y;
                }
                ASSERT_EQ(canvas.Get(x, y), after) << x << "," << y;
            }
        if (outcome.spanWrapped)
            continue;
        ++compared;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint32_t want = 0, got = 0;
                std::memcpy(&want, &expected[size_t(y) * pitch + size_t(x) * bytes], bytes);
                std::memcpy(&got, &exact[size_t(y) * pitch + size_t(x) * bytes], bytes);
                ASSERT_EQ(got, want) << std::hex << "pixel " << std::dec << x << "," << y;
            }
    }
    // Most cases stay within the 32-bit span arithmetic; the comparison must not have been skipped wholesale.
    EXPECT_GT(compared, kCasesPerMember / 2);
}

INSTANTIATE_TEST_SUITE_P(AllMembers, RasterDifferential, testing::Range(0, kTriangleRasterizerCount),
                         [](const testing::TestParamInfo<int>& test) { return RasterTest::MemberName(test.param); });

// A palettised member draws exactly what the member of the same parameters for 32-bit textures (index - 54) draws
// when the texture's indices are expanded to their palette words beforehand.
class PaletteExpansion : public RasterDifferential {};

TEST_P(PaletteExpansion, DrawsWhatTheExpandedTextureDraws) {
    const int index = GetParam();
    const int twin = index - 54;
    const RasterTest::MemberParams params = RasterTest::ParamsOf(index);
    const int bytes = params.destFormat == kDestDisplay16 ? 2 : 4;
    for (int n = 0; n < kCasesPerMember; ++n) {
        const uint32_t seed = BaseSeed() + 7919u * uint32_t(index) + uint32_t(n);
        Generator gen(seed);
        Case c = gen.Next(true);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The expanded texture is built on its own: a palettised image with copies of the indices and the
        // palette converts them to 32-bit words when asked for its pixels.
        MemoryImage image;
        uint8_t* ownIndices = new uint8_t[c.indices.size()];
        std::copy(c.indices.begin(), c.indices.end(), ownIndices);
        uint32_t* ownPalette = new uint32_t[256];
        std::copy(c.palette.begin(), c.palette.begin() + 256, ownPalette);
        image.SetPalettised(ownIndices, c.texWidth, c.texHeight, ownPalette);
        const uint32_t* expanded = image.GetBits();
        ASSERT_EQ(image.mPalette, nullptr);
        const RasterTexture palettised = TextureOf(c, kTexturePalettised);
        const RasterTexture words = {expanded, nullptr, c.texWidth, c.texHeight, palettised.texelCount};
        const RasterTest::TestEnvironment env(RasterTest::LayoutForDest(params.destFormat, c.layout16));

        Canvas mine(c.width, c.height, bytes, 2, 0, 0x3C3C3C3Cu);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                mine.Set(x, y, gen.Word());
        Canvas twins = mine;
        mTable.entry[index](c.tri, mine.Origin(), mine.Pitch(), &palettised, &c.color, &c.clip, env.Get());
        mTable.entry[twin](c.tri, twins.Origin(), twins.Pitch(), &words, &c.color, &c.clip, env.Get());
        ASSERT_EQ(mine.Bytes(), twins.Bytes())
            << RasterTest::MemberName(index) << " vs " << RasterTest::MemberName(twin);
    }
}

INSTANTIATE_TEST_SUITE_P(PalettisedMembers, PaletteExpansion, testing::Range(72, kTriangleRasterizerCount),
                         [](const testing::TestParamInfo<int>& test) { return RasterTest::MemberName(test.param); });

} // namespace
