// Which pixels a member covers: the fill convention, degenerate triangles, shared edges, vertex order and the
// clip window.
#include "RasterTestSupport.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace Lumo;
using RasterTest::Canvas;
using RasterTest::Vertex;

namespace {

class RasterCoverage : public testing::Test {
protected:
    void SetUp() override { InitTriangleRasterizers(mTable); }

    // Draws with member 3 (constant colour, additive), whose colour adds exactly 1 to the red channel of every
    // pixel it covers, so that red counts the writes.
    void Count(Canvas& canvas, const RasterVertex* tri, const RasterClip& clip) {
        const RasterColor counting = {255, 2, 0, 0};
        const RasterTexture tex = {};
        mTable.entry[3](tri, canvas.Origin(), canvas.Pitch(), &tex, &counting, &clip, mEnv.Get());
    }
    std::set<std::pair<int, int>> Covered(const RasterVertex* tri, int w = 16, int h = 16) {
        Canvas canvas(w, h, 4);
        Count(canvas, tri, {0, 0, w, h});
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t red = (canvas.Get(x, y) >> 16) & 0xFF;
                EXPECT_LE(red, 1u) << x << "," << y;
                if (red)
                    out.insert({x, y});
            }
        EXPECT_TRUE(canvas.BorderIntact());
        return out;
    }

    TriangleRasterizerTable mTable;
    RasterTest::TestEnvironment mEnv{RasterTest::Layout::kArgb};
};

TEST_F(RasterCoverage, SmallTrianglesCoverTheirPixels) {
    struct Case {
        const char* name;
        RasterVertex tri[3];
        std::vector<std::pair<int, int>> pixels;
    };
    std::vector<std::pair<int, int>> halfSquare;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4 - y; ++x)
            halfSquare.push_back({x, y});
    const Case cases[] = {
        // Inside or on the top or left boundary; not on the bottom or right one.
        {"right angle", {Vertex(0, 0), Vertex(4, 0), Vertex(0, 4)}, halfSquare},
        {"flat", {Vertex(1, 3), Vertex(6, 3), Vertex(9, 3)}, {}},
        {"middle vertex on the long edge", {Vertex(0, 0), Vertex(1, 1), Vertex(2, 2)}, {}},
        {"one row", {Vertex(2, 5), Vertex(6, 5), Vertex(2, 6)}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {"below pixel centres", {Vertex(0.5, 0.5), Vertex(3.5, 0.5), Vertex(0.5, 1)}, {}},
        {"half-pixel corner", {Vertex(-0.5, -0.5), Vertex(1.5, -0.5), Vertex(-0.5, 1.5)}, {{0, 0}}},
        {"exact corners", {Vertex(1, 1), Vertex(3, 1), Vertex(1, 3)}, {{1, 1}, {2, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<std::pair<int, int>> expected(c.pixels.begin(), c.pixels.end());
        EXPECT_EQ(Covered(c.tri), expected);
    }
}

TEST_F(RasterCoverage, TwoTrianglesOfRotatedQuadsWriteEachPixelOnce) {
    std::mt19937 rng(20240601);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), size(3.0f, 40.0f), centre(20.0f, 44.0f);
    for (int n = 0; n < 200; ++n) {
        const float a = angle(rng), w = size(rng), h = size(rng), cx = centre(rng), cy = centre(rng);
        const float c = std::cos(a), s = std::sin(a);
        // Corners in strip order: top-left, top-right, bottom-left, bottom-right.
        RasterVertex q[4];
        const float px[4] = {-w / 2, w / 2, -w / 2, w / 2}, py[4] = {-h / 2, -h / 2, h / 2, h / 2};
        for (int k = 0; k < 4; ++k)
            q[k] = Vertex(cx + c * px[k] - s * py[k], cy + s * px[k] + c * py[k]);
        Canvas canvas(64, 64, 4);
        const RasterVertex first[3] = {q[0], q[1], q[2]}, second[3] = {q[1], q[3], q[2]};
        Count(canvas, first, {0, 0, 64, 64});
        Count(canvas, second, {0, 0, 64, 64});
        // Every pixel whose corner lies clearly inside the quad is written exactly once, those along the shared
        // diagonal included, and none clearly outside is written. "Clearly" leaves a band of 1/256 pixel along the
        // outline, where the fill rule and the truncated edge slopes decide.
        const RasterVertex outline[4] = {q[0], q[1], q[3], q[2]};
        int64_t area2 = 0;
        for (int k = 0; k < 4; ++k)
            area2 += int64_t(outline[k].x) * outline[(k + 1) % 4].y - int64_t(outline[(k + 1) % 4].x) * outline[k].y;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                bool inside = true, outside = false;
                for (int k = 0; k < 4; ++k) {
                    const RasterVertex& from = outline[k];
                    const RasterVertex& to = outline[(k + 1) % 4];
                    const double ex = double(to.x) - from.x, ey = double(to.y) - from.y;
                    const double cross = ex * (double(y) * 65536.0 - from.y) - ey * (double(x) * 65536.0 - from.x);
                    // Distance from the edge in 16.16 units, positive on the inner side.
                    const double distance = (area2 > 0 ? cross : -cross) / std::hypot(ex, ey);
                    inside = inside && distance > 256.0;
                    outside = outside || distance < -256.0;
                }
                const uint32_t writes = (canvas.Get(x, y) >> 16) & 0xFF;
                if (inside) {
                    ASSERT_EQ(writes, 1u) << "quad " << n << " pixel " << x << "," << y;
                }
                if (outside) {
                    ASSERT_EQ(writes, 0u) << "quad " << n << " pixel " << x << "," << y;
                }
            }
        // A convex quad: every row holds one run of pixels written exactly once, so no gap and no overlap lies
        // along the shared diagonal.
        int covered = 0;
        for (int y = 0; y < 64; ++y) {
            int runs = 0;
            bool inRun = false;
            for (int x = 0; x < 64; ++x) {
                const uint32_t writes = (canvas.Get(x, y) >> 16) & 0xFF;
                ASSERT_LE(writes, 1u) << "quad " << n << " pixel " << x << "," << y;
                if (writes && !inRun)
                    ++runs;
                inRun = writes != 0;
                covered += int(writes);
            }
            ASSERT_LE(runs, 1) << "quad " << n << " row " << y;
        }
        EXPECT_NEAR(covered, w * h, 2.0 * (w + h) + 4.0) << "quad " << n;
    }
}

// Draws with member 30 (32-bit texture, per-vertex colour, normal), whose output depends on every value carried
// over the triangle.
std::vector<uint32_t> DrawValues(const TriangleRasterizerTable& table, const RasterTest::TestEnvironment& env,
                                 const RasterVertex* tri) {
    std::vector<uint32_t> texels(16 * 16);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 0x010307u);
    const RasterTexture tex = {texels.data(), nullptr, 16, 16, 256};
    const RasterColor white = {255, 255, 255, 255};
    const RasterClip clip = {0, 0, 64, 64};
    std::vector<uint32_t> dest(64 * 64, 0x80402010u);
    table.entry[30](tri, dest.data(), 64 * 4, &tex, &white, &clip, env.Get());
    return dest;
}

RasterVertex Coloured(double x, double y, double u, double v, uint32_t argb) {
    RasterVertex r = Vertex(x, y, int32_t(u * 65536), int32_t(v * 65536));
    RasterTest::SetColor(r, argb);
    return r;
}

TEST_F(RasterCoverage, VertexOrderDoesNotChangeTheOutput) {
    const RasterVertex tri[3] = {Coloured(3.3, 1.7, 0.2, 0.1, 0xFF10E030), Coloured(27.1, 9.45, 15.7, 3.3, 0xC0FF2080),
                                 Coloured(11.6, 30.2, 4.1, 15.9, 0xF080FF00)};
    const std::vector<uint32_t> expected = DrawValues(mTable, mEnv, tri);
    EXPECT_NE(std::count(expected.begin(), expected.end(), 0x80402010u), long(expected.size()));
    int order[3] = {0, 1, 2};
    do {
        const RasterVertex permuted[3] = {tri[order[0]], tri[order[1]], tri[order[2]]};
        EXPECT_EQ(DrawValues(mTable, mEnv, permuted), expected) << order[0] << order[1] << order[2];
    } while (std::next_permutation(order, order + 3));
}

TEST_F(RasterCoverage, AmongEqualYTheVertexReceivedFirstIsTheUpperOne) {
    // P and Q share the top row, R lies below. Which of P and Q is taken as the top vertex decides which edge
    // carries the values, and so the rounding of what is drawn.
    const RasterVertex p = Coloured(2.25, 3.6, 0.3, 0.7, 0xFF00FF10);
    const RasterVertex q = Coloured(61.8, 3.6, 15.2, 1.9, 0xF0FF1000);
    const RasterVertex r = Coloured(23.4, 60.9, 7.7, 15.1, 0xFF10F0F0);
    const RasterVertex pFirst[][3] = {{p, q, r}, {p, r, q}, {r, p, q}};
    const RasterVertex qFirst[][3] = {{q, p, r}, {q, r, p}, {r, q, p}};
    const std::vector<uint32_t> withP = DrawValues(mTable, mEnv, pFirst[0]);
    const std::vector<uint32_t> withQ = DrawValues(mTable, mEnv, qFirst[0]);
    EXPECT_NE(withP, withQ);
    for (const auto& tri : pFirst)
        EXPECT_EQ(DrawValues(mTable, mEnv, tri), withP);
    for (const auto& tri : qFirst)
        EXPECT_EQ(DrawValues(mTable, mEnv, tri), withQ);
    // The reference, which takes P as the upper vertex when P comes first, agrees.
    std::vector<uint32_t> reference(64 * 64, 0x80402010u);
    std::vector<uint32_t> texels(16 * 16);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 0x010307u);
    RasterTest::ReferenceMember(30, pFirst[0], reference.data(), 64 * 4, {texels.data(), nullptr, 16, 16, 256},
                                {255, 255, 255, 255}, {0, 0, 64, 64}, *mEnv);
    EXPECT_EQ(reference, withP);
}

TEST_F(RasterCoverage, NothingIsWrittenOutsideTheClipWindow) {
    // A triangle larger than the destination, drawn through a clip window in its middle.
    const RasterVertex tri[3] = {Vertex(-40, -30), Vertex(90, -10), Vertex(-5, 80)};
    Canvas canvas(32, 24, 4);
    Count(canvas, tri, {5, 4, 25, 17});
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 5 && x < 25 && y >= 4 && y < 17;
            EXPECT_EQ((canvas.Get(x, y) >> 16) & 0xFF, inside ? 1u : 0u) << x << "," << y;
        }
    EXPECT_TRUE(canvas.BorderIntact());
}

// A vertex at the largest 16.16 x: the span bounds are taken in 64 bits, so the triangle still reaches the clip's
// right edge (in 32 bits the bound wraps negative and the rows stay empty).
TEST_F(RasterCoverage, AVertexAtTheLargestFixedPointXStillReachesTheClipEdge) {
    RasterVertex tri[3] = {Vertex(10, 10), Vertex(0, 30), Vertex(10, 50)};
    tri[1].x = INT32_MAX;
    Canvas canvas(100, 100, 4);
    Count(canvas, tri, {0, 0, 100, 100});
    const auto written = [&](int x, int y) { return (canvas.Get(x, y) >> 16) & 0xFF; };
    for (int y = 20; y < 50; ++y)
        for (int x = 10; x < 100; ++x)
            ASSERT_EQ(written(x, y), 1u) << x << "," << y;
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(written(x, 10), 0u) << "row 10, column " << x;
        EXPECT_EQ(written(x, 50), 0u) << "row 50, column " << x;
    }
    EXPECT_TRUE(canvas.BorderIntact());
}

} // namespace
