// The member table and the dispatcher: index computation, out-of-range and empty entries, and the filling.
#include "graphics/raster/TriangleRasterizer.h"
#include "RasterTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Lumo;

namespace {

int gCalledIndex = -1;
int gCalls = 0;

template <int I>
void IndexRecordingMember(const RasterVertex*, void*, int32_t, const RasterTexture*, const RasterColor*,
                          const RasterClip*, const RasterEnvironment*) {
    gCalledIndex = I;
    ++gCalls;
}

template <size_t... I> TriangleRasterizerTable IndexRecordingTable(std::index_sequence<I...>) {
    TriangleRasterizerTable table;
    ((table.entry[I] = &IndexRecordingMember<int(I)>), ...);
    return table;
}

// Which member the dispatcher calls for the parameters; -1 when none.
int Dispatched(const TriangleRasterizerTable& table, int kind, int dest, int color, int draw, int alpha) {
    gCalledIndex = -1;
    gCalls = 0;
    RasterVertex tri[3] = {};
    RasterTexture tex = {};
    RasterColor col = {255, 255, 255, 255};
    RasterClip clip = {0, 0, 1, 1};
    RasterizeTriangle(table, kind, dest, color, draw, alpha, tri, nullptr, 0, &tex, &col, &clip, nullptr);
    EXPECT_LE(gCalls, 1);
    return gCalledIndex;
}

struct IndexCase {
    int kind, dest, color, draw, alpha;
    int expected; // -1: nothing is called
};

TEST(TriangleRasterizerDispatch, ParametersNameTheirMember) {
    const TriangleRasterizerTable table = IndexRecordingTable(std::make_index_sequence<kTriangleRasterizerCount>());
    const IndexCase cases[] = {
        {0, 2, 2, 1, 0, 17}, // untextured, 16-bit display, per-vertex, additive
        {0, 2, 2, 1, 2, 17}, // the alpha mode plays no part untextured
        {0, 0, 0, 0, 0, 0},    {0, 1, 1, 0, 0, 8},   {1, 0, 0, 0, 0, 18}, // the first 32-bit textured member
        {1, 0, 0, 0, 1, 19}, // an image with alpha drawn rotated in white into memory
        {1, 1, 1, 1, 2, 47}, // 32-bit display, constant colour, additive, smooth
        {1, 2, 2, 1, 2, 71},   {2, 0, 0, 0, 0, 72},  {2, 2, 2, 1, 2, 125},
        {2, 1, 1, 0, 2, 98},                        // palettised, 32-bit display, constant colour, normal, smooth
        {2, 3, 0, 0, 0, -1},                        // destination format 3 lies past the table for palettised textures
        {2, 3, 0, 1, 2, -1},   {3, 0, 0, 0, 0, -1}, // texture kind 3 lies past the table
        {1, 0, 0, 0, -19, -1},                      // a negative index
        {0, -1, 0, 0, 0, -1},  {0, 0, -1, 0, 0, -1},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "," << c.dest << "," << c.color << "," << c.draw << ","
                                        << c.alpha);
        EXPECT_EQ(Dispatched(table, c.kind, c.dest, c.color, c.draw, c.alpha), c.expected);
    }
}

TEST(TriangleRasterizerDispatch, IndexOfEveryCombinationMatchesTheGroups) {
    // Each (kind, dest, colour) group of six is laid out normal opaque, alpha, smooth, then additive.
    for (int kind = 1; kind <= 2; ++kind)
        for (int dest = 0; dest < 3; ++dest)
            for (int color = 0; color < 3; ++color)
                for (int draw = 0; draw < 2; ++draw)
                    for (int alpha = 0; alpha < 3; ++alpha) {
                        const uint32_t group = 54u * kind - 36u + 18u * dest + 6u * color;
                        EXPECT_EQ(TriangleRasterizerIndex(kind, dest, color, draw, alpha), group + 3u * draw + alpha);
                        const RasterTest::MemberParams p = RasterTest::ParamsOf(int(group + 3 * draw + alpha));
                        EXPECT_EQ(p.textureKind, kind);
                        EXPECT_EQ(p.alphaMode, alpha);
                    }
    EXPECT_GT(TriangleRasterizerIndex(1, 0, 0, 0, -19), 125u);
}

TEST(TriangleRasterizerDispatch, EmptyTableDrawsNothing) {
    const TriangleRasterizerTable empty;
    RasterTest::Canvas canvas(8, 8, 4);
    RasterVertex tri[3] = {RasterTest::Vertex(0, 0), RasterTest::Vertex(8, 0), RasterTest::Vertex(0, 8)};
    RasterTexture tex = {};
    RasterColor col = {255, 255, 255, 255};
    RasterClip clip = {0, 0, 8, 8};
    RasterizeTriangle(empty, 0, 0, 0, 0, 0, tri, canvas.Origin(), canvas.Pitch(), &tex, &col, &clip, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(canvas.Get(x, y), 0u);
}

TEST(TriangleRasterizerDispatch, InitFillsEveryEntryWithItsOwnMember) {
    TriangleRasterizerTable table;
    InitTriangleRasterizers(table);
    for (int i = 0; i < kTriangleRasterizerCount; ++i)
        EXPECT_NE(table.entry[i], nullptr) << i;
    // Distinct members: no entry was filled twice with another's routine.
    for (int i = 0; i < kTriangleRasterizerCount; ++i)
        for (int j = i + 1; j < kTriangleRasterizerCount; ++j)
            EXPECT_NE(table.entry[i], table.entry[j]) << i << " " << j;
    // Running it again writes the same values.
    TriangleRasterizerTable again = table;
    InitTriangleRasterizers(again);
    for (int i = 0; i < kTriangleRasterizerCount; ++i)
        EXPECT_EQ(again.entry[i], table.entry[i]);

    // The process table is empty until it is filled.
    for (int i = 0; i < kTriangleRasterizerCount; ++i)
        ASSERT_EQ(gTriangleRasterizerTable.entry[i], nullptr);
    InitTriangleRasterizers();
    for (int i = 0; i < kTriangleRasterizerCount; ++i)
        EXPECT_EQ(gTriangleRasterizerTable.entry[i], table.entry[i]);
}

} // namespace
