// The eight-pixel routes of the rasteriser's members against the per-pixel route they stand in for: every member
// draws seeded random triangles, wide enough for whole runs, with the routes on and off into twin destinations,
// which must end up the same; with the routes on, once with the wide (AVX2) lanes where the processor has them and
// once with the SSE2 lanes. The cases cover textures whose spans lie inside them and ones that read outside,
// opaque, translucent and mixed ARGB destinations, constant colours in and out of the 0-255 range, and the display
// layouts with constant shifts beside layouts of the same widths in another channel order. A second set draws
// triangles whose spans run along texture rows with column steps below, at and above one texel, either way, over
// textures wide enough for whole runs, where the wide runs load a window of texels or gather them, and the blends
// and additive writes into 16-bit layouts take sixteen pixels a step with one more step that ends with the span.
#include "RasterTestSupport.h"
#include "base/Avx2Region.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

using namespace Lumo;
using RasterTest::Canvas;

namespace {

class Random {
public:
    explicit Random(uint32_t seed) : mRng(seed) {}
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRng); }
    bool Chance(int oneIn) { return Int(0, oneIn - 1) == 0; }
    uint32_t Word() { return uint32_t(mRng()); }
    // Channel values with the edges of the pixel formulas among them.
    uint32_t Channel() {
        static const uint32_t kEdges[] = {0, 1, 8, 9, 10, 127, 128, 239, 240, 241, 254, 255};
        return Chance(2) ? kEdges[Int(0, 11)] : uint32_t(Int(0, 255));
    }
    uint32_t Argb() { return Channel() << 24 | Channel() << 16 | Channel() << 8 | Channel(); }
    int32_t Fixed(double lo, double hi) {
        return int32_t(std::uniform_real_distribution<double>(lo, hi)(mRng) * 65536.0);
    }

private:
    std::mt19937 mRng;
};

// The environment of a layout, or of the same layout with red and blue swapped: the fields keep their widths, so
// no constant-shift route matches it and the members must take their general route.
RasterEnvironment Swapped(const RasterEnvironment& env) {
    RasterEnvironment e = env;
    std::swap(e.mask[0], e.mask[2]);
    std::swap(e.shift[0], e.shift[2]);
    std::swap(e.bitCount[0], e.bitCount[2]);
    std::swap(e.colorTable[0], e.colorTable[2]);
    return e;
}

class RasterBlockRoutes : public testing::TestWithParam<int> {
protected:
    void SetUp() override { InitTriangleRasterizers(mTable); }
    void TearDown() override {
        gRasterBlockRoutes = true;
        gWideLanes = true;
    }

    // Draws one triangle with the routes on, in both widths, and off, over copies of dest; each drawing with the
    // routes must match the one without.
    void DrawEveryWay(int index, const RasterVertex* tri, const Canvas& dest, const RasterTexture& texture,
                      const RasterColor& color, const RasterClip& clip, const RasterEnvironment& env) {
        Canvas off = dest;
        gRasterBlockRoutes = false;
        mTable.entry[index](tri, off.Origin(), off.Pitch(), &texture, &color, &clip, &env);
        gRasterBlockRoutes = true;
        for (const bool wide : {true, false}) {
            SCOPED_TRACE(wide ? "wide lanes" : "SSE2 lanes");
            gWideLanes = wide;
            Canvas on = dest;
            mTable.entry[index](tri, on.Origin(), on.Pitch(), &texture, &color, &clip, &env);
            ASSERT_TRUE(on.BorderIntact());
            for (int y = 0; y < dest.Height(); ++y)
                for (int x = 0; x < dest.Width(); ++x)
                    ASSERT_EQ(on.Get(x, y), off.Get(x, y)) << std::hex << "pixel " << std::dec << x << "," << y;
        }
    }

    static uint32_t BaseSeed() {
        const char* seedText = std::getenv("MERVALE_RASTER_SEED");
        return seedText ? uint32_t(std::strtoul(seedText, nullptr, 10)) : 7654321u;
    }

    // A destination of random words: all opaque, all random, or opaque but for one in eight. The normal blend's
    // fast forms need opaque words and hand the rest back.
    static Canvas RandomDest(Random& rnd, int width, int height, int bytes) {
        const int opacity = rnd.Int(0, 2);
        Canvas dest(width, height, bytes, 2, 0, rnd.Word());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t word = rnd.Word();
                if (opacity == 0 || (opacity == 1 && !rnd.Chance(8)))
                    word |= 0xFF000000u;
                dest.Set(x, y, word);
            }
        return dest;
    }

    // The texture a member reads: the texels as they are, or random indices into a palette (the one given, or the
    // first 256 texels with grey after them).
    struct TestTexture {
        TestTexture(const RasterTest::MemberParams& params, Random& rnd, int width, int height,
                    std::vector<uint32_t> words, std::vector<uint32_t> colours = {})
            : texels(std::move(words)), indices(texels.size()), palette(std::move(colours)) {
            if (palette.empty())
                palette.assign(texels.begin(), texels.begin() + std::min<size_t>(256, texels.size()));
            palette.resize(256, 0xFF808080u);
            for (uint8_t& i : indices)
                i = uint8_t(rnd.Int(0, 255));
            const uint32_t count = uint32_t(width) * uint32_t(height);
            raster = params.textureKind == kTexturePalettised
                         ? RasterTexture{indices.data(), palette.data(), width, height, count}
                         : RasterTexture{texels.data(), nullptr, width, height, count};
        }
        std::vector<uint32_t> texels;
        std::vector<uint8_t> indices;
        std::vector<uint32_t> palette;
        RasterTexture raster;
    };

    // The display layout of the member's destination, 5-6-5 or 5-5-5 at random for 16-bit ones.
    static RasterTest::TestEnvironment EnvironmentFor(const RasterTest::MemberParams& params, Random& rnd) {
        return RasterTest::TestEnvironment(RasterTest::LayoutForDest(
            params.destFormat, rnd.Chance(2) ? RasterTest::Layout::k565 : RasterTest::Layout::k555));
    }

    TriangleRasterizerTable mTable;
};

TEST_P(RasterBlockRoutes, DrawWhatThePerPixelRouteDraws) {
    const int index = GetParam();
    const RasterTest::MemberParams params = RasterTest::ParamsOf(index);
    const int bytes = params.destFormat == kDestDisplay16 ? 2 : 4;
    const uint32_t base = BaseSeed();
    for (int n = 0; n < 200; ++n) {
        const uint32_t seed = base + uint32_t(index) * 100019u + uint32_t(n);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " (MERVALE_RASTER_SEED=" << base << ")");
        Random rnd(seed);

        const int width = rnd.Int(1, 120), height = rnd.Int(1, 40);
        RasterClip clip = {0, 0, width, height};
        if (rnd.Chance(3))
            clip = {rnd.Int(0, width / 2), rnd.Int(0, height / 2), rnd.Int(width / 2, width),
                    rnd.Int(height / 2, height)};

        // The texture: 32-bit words, or indices into a palette.
        const int texWidth = rnd.Int(1, 24), texHeight = rnd.Int(1, 24);
        const bool uniformAlpha = rnd.Chance(3);
        const uint32_t alpha = rnd.Chance(2) ? 255 : rnd.Channel();
        std::vector<uint32_t> texels(size_t(texWidth) * texHeight);
        for (uint32_t& t : texels)
            t = uniformAlpha ? (alpha << 24 | (rnd.Argb() & 0xFFFFFF)) : rnd.Argb();
        std::vector<uint32_t> palette(256);
        for (uint32_t& w : palette)
            w = uniformAlpha ? (alpha << 24 | (rnd.Argb() & 0xFFFFFF)) : rnd.Argb();
        const TestTexture texture(params, rnd, texWidth, texHeight, std::move(texels), std::move(palette));

        RasterColor color = {int32_t(rnd.Channel()), int32_t(rnd.Channel()), int32_t(rnd.Channel()),
                             int32_t(rnd.Channel())};
        if (rnd.Chance(10))
            color = {rnd.Int(-300, 700), rnd.Int(-300, 700), rnd.Int(-300, 700), rnd.Int(-300, 700)};

        // A triangle over most of the destination; its texture coordinates inside the texture or, now and then,
        // around and far outside it. Some triangles map the texture as a rectangle does (u along x, v along y),
        // and some keep v the same at every vertex: their runs lie along texture rows.
        RasterVertex tri[3];
        const int mapping = rnd.Int(0, 3);
        const double scaleU = texWidth / (width + 1.0), scaleV = texHeight / (height + 1.0);
        const int32_t rowV = rnd.Fixed(0, texHeight);
        for (RasterVertex& v : tri) {
            v.x = rnd.Fixed(-0.3 * width - 2, 1.3 * width + 2);
            v.y = rnd.Fixed(-0.3 * height - 2, 1.3 * height + 2);
            const bool inside = !rnd.Chance(4);
            v.u = inside          ? rnd.Fixed(0, texWidth)
                  : rnd.Chance(4) ? int32_t(rnd.Word())
                                  : rnd.Fixed(-texWidth, 2.0 * texWidth);
            v.v = inside          ? rnd.Fixed(0, texHeight)
                  : rnd.Chance(4) ? int32_t(rnd.Word())
                                  : rnd.Fixed(-texHeight, 2.0 * texHeight);
            if (mapping == 0) {
                v.u = int32_t((v.x / 65536.0 + 0.5) * scaleU * 65536.0);
                v.v = int32_t((v.y / 65536.0 + 0.5) * scaleV * 65536.0);
            } else if (mapping == 1) {
                v.v = rowV;
            }
            RasterTest::SetColor(v, rnd.Argb());
        }

        const RasterTest::TestEnvironment own = EnvironmentFor(params, rnd);
        const RasterEnvironment env = rnd.Chance(4) ? Swapped(*own) : *own;

        const Canvas dest = RandomDest(rnd, width, height, bytes);
        DrawEveryWay(index, tri, dest, texture.raster, color, clip, env);
    }
}

TEST_P(RasterBlockRoutes, RunsAlongTextureRowsDrawWhatThePerPixelRouteDraws) {
    const int index = GetParam();
    const RasterTest::MemberParams params = RasterTest::ParamsOf(index);
    const int bytes = params.destFormat == kDestDisplay16 ? 2 : 4;
    const uint32_t base = BaseSeed() ^ 0x5A5A5A5Au;
    for (int n = 0; n < 200; ++n) {
        const uint32_t seed = base + uint32_t(index) * 100019u + uint32_t(n);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " (MERVALE_RASTER_SEED=" << BaseSeed() << ")");
        Random rnd(seed);

        const int width = rnd.Int(8, 160), height = rnd.Int(1, 12);
        RasterClip clip = {0, 0, width, height};
        if (rnd.Chance(3))
            clip = {rnd.Int(0, width / 4), 0, rnd.Int(width / 2, width), height};

        // Rows of 1 to 200 texels (a few shorter than a run), mostly translucent and opaque texels mixed, now and
        // then all opaque or all below the least coverage.
        const int texWidth = rnd.Chance(8) ? rnd.Int(1, 8) : rnd.Int(8, 200), texHeight = rnd.Int(1, 6);
        const int alphaKind = rnd.Int(0, 3);
        std::vector<uint32_t> texels(size_t(texWidth) * texHeight);
        for (uint32_t& t : texels) {
            t = rnd.Argb();
            if (alphaKind == 1)
                t |= 0xFF000000u;
            else if (alphaKind == 2)
                t &= 0x08FFFFFFu;
        }
        const TestTexture texture(params, rnd, texWidth, texHeight, std::move(texels));
        RasterColor color = {255, 255, 255, 255};
        if (rnd.Chance(4))
            color = {int32_t(rnd.Channel()), int32_t(rnd.Channel()), int32_t(rnd.Channel()), int32_t(rnd.Channel())};

        // u = u0 + k * x, with k of a fraction of a texel, one texel or a few, either way; v the same along each
        // row (one texture row for the whole triangle, or a row per few pixel rows), or slightly slanted.
        static const double kSteps[] = {0.01, 0.1, 0.37, 0.5, 0.99, 1.0, 1.01, 1.5, 2.0, 3.3};
        const double k = kSteps[rnd.Int(0, 9)] * (rnd.Chance(3) ? -1 : 1);
        const double u0 = rnd.Chance(6) ? rnd.Int(-3 * texWidth, 3 * texWidth) : rnd.Int(0, texWidth);
        const double rowStep = rnd.Chance(2) ? 0.0 : 1.0 / rnd.Int(1, 6);
        const double slant = rnd.Chance(4) ? 1e-5 * rnd.Int(-9, 9) : 0.0;
        const double v0 = rnd.Int(0, texHeight - 1) + rnd.Int(0, 65535) / 65536.0;
        RasterVertex tri[3];
        for (RasterVertex& vertex : tri) {
            const double x = rnd.Int(-width / 4, width + width / 4) + rnd.Int(0, 65535) / 65536.0;
            const double y = rnd.Int(-2, height + 2) + rnd.Int(0, 65535) / 65536.0;
            vertex = RasterTest::Vertex(x, y, int32_t((u0 + k * x) * 65536.0),
                                        int32_t((v0 + rowStep * y + slant * x) * 65536.0));
            RasterTest::SetColor(vertex, rnd.Argb());
        }

        const RasterTest::TestEnvironment env = EnvironmentFor(params, rnd);
        const Canvas dest = RandomDest(rnd, width, height, bytes);
        DrawEveryWay(index, tri, dest, texture.raster, color, clip, *env);
    }
}

// Spans along one texture row of up to 1100 pixels, with steps under one texel and at one, white or tinted: the copies
// into 16-bit layouts convert the texels under a span's windows once, and go back to converting each run where the
// windows reach over more texels than they convert at once.
TEST_P(RasterBlockRoutes, LongRunsAlongTextureRowsDrawWhatThePerPixelRouteDraws) {
    const int index = GetParam();
    const RasterTest::MemberParams params = RasterTest::ParamsOf(index);
    const int bytes = params.destFormat == kDestDisplay16 ? 2 : 4;
    const uint32_t base = BaseSeed() ^ 0x3C3C3C3Cu;
    for (int n = 0; n < 12; ++n) {
        const uint32_t seed = base + uint32_t(index) * 100019u + uint32_t(n);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " (MERVALE_RASTER_SEED=" << BaseSeed() << ")");
        Random rnd(seed);

        const int width = rnd.Int(500, 1100), height = rnd.Int(1, 3);
        const int texWidth = rnd.Int(8, 1200), texHeight = rnd.Int(1, 3);
        std::vector<uint32_t> texels(size_t(texWidth) * texHeight);
        const bool opaque = rnd.Chance(2);
        for (uint32_t& t : texels)
            t = opaque ? rnd.Argb() | 0xFF000000u : rnd.Argb();
        const TestTexture texture(params, rnd, texWidth, texHeight, std::move(texels));

        // One triangle over the whole destination, u = u0 + k * x along every row of one texture row.
        static const double kSteps[] = {0.3, 0.5, 0.9, 0.99, 1.0};
        const double k = kSteps[rnd.Int(0, 4)] * (rnd.Chance(3) ? -1 : 1);
        const double u0 = rnd.Int(0, texWidth) + rnd.Int(0, 65535) / 65536.0;
        const double v0 = rnd.Int(0, texHeight - 1) + rnd.Int(0, 65535) / 65536.0;
        RasterVertex tri[3];
        const double corners[3][2] = {{-2, -2}, {2.0 * width + 4, -2}, {-2, 2.0 * height + 4}};
        for (int i = 0; i < 3; ++i) {
            const double x = corners[i][0], y = corners[i][1];
            tri[i] = RasterTest::Vertex(x, y, int32_t((u0 + k * x) * 65536.0), int32_t(v0 * 65536.0));
            RasterTest::SetColor(tri[i], rnd.Argb());
        }

        const RasterTest::TestEnvironment env = EnvironmentFor(params, rnd);
        const Canvas dest = RandomDest(rnd, width, height, bytes);
        const RasterClip clip = {0, 0, width, height};
        // White, or a constant colour that tints the texels.
        RasterColor color = {255, 255, 255, 255};
        if (rnd.Chance(2))
            color = {int32_t(rnd.Channel()), int32_t(rnd.Channel()), int32_t(rnd.Channel()), int32_t(rnd.Channel())};
        DrawEveryWay(index, tri, dest, texture.raster, color, clip, *env);
    }
}

INSTANTIATE_TEST_SUITE_P(AllMembers, RasterBlockRoutes, testing::Range(0, kTriangleRasterizerCount),
                         [](const testing::TestParamInfo<int>& test) { return RasterTest::MemberName(test.param); });

} // namespace
