// The triangle front end: strips, clipping, fixed-point conversion, the five parameters, the records handed to
// the members, and triangles whose arithmetic overflows or whose coordinates are not numbers.
#include "graphics/raster/RasterizeTriangleStrip.h"
#include "RasterTestSupport.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace Lumo;
using RasterTest::Canvas;

namespace {

// One call of a member, as a recording table saw it.
struct Call {
    // Which table entry was called: the template argument of the Recorder that ran.
    int index;
    // The three vertices, the records and the destination are copied by value, so the test can
    // compare them after the front end has returned.
    RasterVertex tri[3];
    RasterTexture texture;
    RasterColor color;
    RasterClip clip;
    void* dest;
    int32_t pitch;
};
// Shared by every Recorder instance; SetUp and each case loop clear it before recording.
std::vector<Call> gCalls;

// Table entries are plain function pointers with no context, so each entry gets its own
// instantiation with its index baked in as a template argument.
template <int I>
void Recorder(const RasterVertex* tri, void* dest, int32_t pitch, const RasterTexture* tex, const RasterColor* color,
              const RasterClip* clip, const RasterEnvironment*) {
    gCalls.push_back({I, {tri[0], tri[1], tri[2]}, *tex, *color, *clip, dest, pitch});
}

// The fold expression assigns Recorder<0> to Recorder<N−1> to entries 0 to N−1, for every index
// the sequence supplies.
template <size_t... I> TriangleRasterizerTable RecordingTable(std::index_sequence<I...>) {
    TriangleRasterizerTable table;
    ((table.entry[I] = &Recorder<int(I)>), ...);
    return table;
}

// Texture coordinates default to 0 and the colour to opaque white.
TriangleVertex V(float x, float y, float u = 0, float v = 0, uint32_t color = 0xFFFFFFFF) {
    return {x, y, u, v, color};
}

// Multiplies by 65536 and truncates toward zero to give 16.16 fixed point, for example 3.25 →
// 212992; the tests expect the front end to convert in-range values exactly this way.
int32_t Fx(float f) {
    return int32_t(f * 65536.0f);
}

constexpr RasterColor kWhite = {255, 255, 255, 255};

// Holds two tables: mRecording only records calls, and mMembers holds the real rasterizers, for
// tests that draw pixels.
class FrontEnd : public testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        // Rebuilt for each test, so one test's changes to the tables cannot reach another.
        mRecording = RecordingTable(std::make_index_sequence<kTriangleRasterizerCount>());
        InitTriangleRasterizers(mMembers);
    }
    // Runs the front end over the recording table into a 100 x 50 ARGB destination.
    void Record(const std::vector<TriangleVertex>& v, const RasterTextureSource* texture = nullptr,
                RasterColor color = kWhite, int drawMode = 0, RasterClipRect clip = {0, 0, 100, 50},
                int format = kRasterFormatArgb, bool smooth = false, bool perVertex = false) {
        // The pitch of 400 bytes is 100 pixels of 4 bytes, matching the row width of mDest.
        RasterizeTriangleStrip(v.data(), int(v.size()), texture, color, drawMode, clip, mDest.data(), 400, format,
                               smooth, perVertex, *mEnv, mRecording);
    }

    std::vector<uint32_t> mDest = std::vector<uint32_t>(100 * 50);
    TriangleRasterizerTable mRecording, mMembers;
    RasterTest::TestEnvironment mEnv{RasterTest::Layout::k888};
};

// A pair of vertices makes no triangle, so nothing reaches the table; the five-vertex strip then
// yields 5 − 2 = 3 triangles.
TEST_F(FrontEnd, StripsFormTrianglesWithTheWindingOfTheFirst) {
    Record({V(1, 1), V(20, 2)});
    EXPECT_TRUE(gCalls.empty());

    const std::vector<TriangleVertex> strip = {V(1, 1), V(20, 2), V(3, 30), V(25, 28), V(10, 45)};
    Record(strip);
    // Odd triangles swap their last two vertices, so triangle 1 is (1, 3, 2), not (1, 2, 3), and
    // keeps the winding of triangle 0.
    const int expected[3][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}};
    ASSERT_EQ(gCalls.size(), 3u);
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k) {
            // Inside the clip: vertices reach the member unchanged, in this order.
            EXPECT_EQ(gCalls[t].tri[k].x, Fx(strip[expected[t][k]].x)) << t << " " << k;
            EXPECT_EQ(gCalls[t].tri[k].y, Fx(strip[expected[t][k]].y)) << t << " " << k;
        }
}

TEST_F(FrontEnd, ClippingCutsThePolygonAndFansIt) {
    struct ClipCase {
        const char* name;
        std::vector<TriangleVertex> tri;
        size_t calls;
    };
    // Pixel centres lie at whole coordinates, so a clip of 0 to 100 by 0 to 50 has its edges at
    // −0.5, 99.5 and 49.5; a vertex exactly on an edge is kept. A triangle that contains the whole
    // clip becomes its four-corner quad, fanned into 2 triangles.
    const ClipCase cases[] = {
        {"inside", {V(10, 10), V(60, 12), V(30, 40)}, 1},
        {"vertices on the edges make no cut", {V(-0.5f, -0.5f), V(99.5f, 10), V(20, 49.5f)}, 1},
        {"wholly left", {V(-30, 10), V(-1, 12), V(-20, 40)}, 0},
        {"wholly below", {V(10, 50), V(60, 52), V(30, 90)}, 0},
        // Each vertex beyond one or two edges: three plus one vertex per edge, fanned into five triangles.
        {"crosses all four edges", {V(-20, 20), V(60, -30), V(140, 70)}, 5},
        {"contains the clip", {V(-100, -100), V(400, -10), V(-10, 400)}, 2},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        Record(c.tri);
        EXPECT_EQ(gCalls.size(), c.calls);
        for (const Call& call : gCalls)
            for (const RasterVertex& r : call.tri) {
                // −32768 is Fx(−0.5); each bound allows 2 units of 16.16 slack for rounding at the
                // cut points.
                EXPECT_GE(r.x, -32768 - 2);
                EXPECT_LE(r.x, Fx(99.5f) + 2);
                EXPECT_GE(r.y, -32768 - 2);
                EXPECT_LE(r.y, Fx(49.5f) + 2);
            }
    }
}

TEST_F(FrontEnd, TriangleContainingTheClipFillsItExactly) {
    gCalls.clear();
    Record({V(-100, -100), V(400, -10), V(-10, 400)});
    ASSERT_EQ(gCalls.size(), 2u);
    // The polygon is the clip's corners, half a pixel outside its pixels.
    std::vector<std::pair<int32_t, int32_t>> corners;
    for (const Call& c : gCalls)
        for (const RasterVertex& r : c.tri)
            corners.push_back({r.x, r.y});
    // Sorting and removing duplicates reduces the six vertices of the two fan triangles to the
    // distinct corners.
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {-32768, -32768}, {-32768, Fx(49.5f)}, {Fx(99.5f), -32768}, {Fx(99.5f), Fx(49.5f)}};
    EXPECT_EQ(corners, expected);
    // The clip is handed on as edges, with y1 = y + height = 0 + 50.
    EXPECT_EQ(gCalls[0].clip.x0, 0);
    EXPECT_EQ(gCalls[0].clip.y1, 50);

    // Drawn for real, into a destination with a canary band around the clip.
    Canvas canvas(100, 50, 4, 6, 0x00000000, 0x5A5A5A5A);
    const std::vector<TriangleVertex> tri = {V(-100, -100), V(400, -10), V(-10, 400)};
    RasterizeTriangleStrip(tri.data(), 3, nullptr, kWhite, 0, {0, 0, 100, 50}, canvas.Origin(), canvas.Pitch(),
                           kRasterFormatArgb, false, false, *mEnv, mMembers);
    int filled = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            filled += canvas.Get(x, y) == 0xFFFFFFFFu;
    // 100 × 50 = 5000, so every pixel inside the clip is white and none is missed along the fan's
    // diagonal.
    EXPECT_EQ(filled, 5000);
    EXPECT_TRUE(canvas.BorderIntact());
}

TEST_F(FrontEnd, CutVerticesInterpolateEveryField) {
    // The texture is 4 × 2, so cut u and v are scaled by 4 and 2 before conversion to 16.16.
    const RasterTextureSource tex = [] {
        static const uint32_t texels[4 * 2] = {};
        RasterTextureSource t;
        t.width = 4;
        t.height = 2;
        t.words = texels;
        return t;
    }();
    gCalls.clear();
    // The edge from (−10, 10) to (10, 10) crosses x = −0.5 at t = 0.475.
    Record({V(-10, 10, 0, 0, 0x00000000), V(10, 10, 1, 1, 0xFFFFFFFF), V(10, 30, 1, 1, 0xFFFFFFFF)}, &tex, kWhite, 0,
           {0, 0, 100, 50}, kRasterFormatArgb, false, true);
    // The left edge cuts off one corner, so the clipped polygon has four vertices and fans into 2
    // calls.
    ASSERT_EQ(gCalls.size(), 2u);
    // t = (−0.5 + 10) / 20 = 9.5 / 20 = 0.475.
    const float t = (-0.5f - -10.0f) / (10.0f - -10.0f);
    // The cut vertex on the edge from vertex 0 to vertex 1 opens the fan, so it is vertex 0 of the
    // first call.
    const RasterVertex& cut = gCalls[0].tri[0];
    EXPECT_EQ(cut.x, Fx(-10.0f + 20.0f * t));
    EXPECT_EQ(cut.y, Fx(10.0f));
    // u = 0.475 × 4 = 1.9 texels, then 16.16; v = 0.475 × 2 = 0.95 texels.
    EXPECT_EQ(cut.u, int32_t((0.0f + 1.0f * t) * 4.0f * 65536.0f));
    EXPECT_EQ(cut.v, int32_t((0.0f + 1.0f * t) * 2.0f * 65536.0f));
    // Channels: float(0) + float(255) * t truncated = 121, shifted into 16.16.
    EXPECT_EQ(cut.alpha, 121 << 16);
    EXPECT_EQ(cut.red, 121 << 16);
    EXPECT_EQ(cut.green, 121 << 16);
    EXPECT_EQ(cut.blue, 121 << 16);
}

TEST_F(FrontEnd, ParametersAreFixedPerCall) {
    static const uint32_t words[4] = {};
    static const uint8_t indices[4] = {};
    static const uint32_t palette[256] = {};
    auto source = [](bool alpha, bool transparent, bool palettised) {
        RasterTextureSource t;
        t.width = 2;
        t.height = 2;
        t.hasAlpha = alpha;
        t.hasTransparent = transparent;
        t.words = words;
        if (palettised) {
            t.indices = indices;
            t.palette = palette;
        }
        return t;
    };
    const RasterTextureSource opaque = source(false, false, false), transparent = source(false, true, false),
                              withAlpha = source(true, false, false), palettised = source(false, false, true);
    // With indices but no palette, the texture is treated as plain words and picks the same entry
    // as the opaque texture (18).
    RasterTextureSource indicesOnly = opaque;
    indicesOnly.indices = indices;
    struct ParamCase {
        const char* name;
        const RasterTextureSource* texture;
        RasterColor color;
        int drawMode, format;
        bool smooth, perVertex;
        int index;
    };
    // Each case fixes the table entry that one combination of texture, colour, draw mode, format,
    // smoothing and per-vertex flag must select. Alpha 254 differs from plain white, and an
    // unknown format code picks the same entry family as the 16-bit formats.
    const ParamCase cases[] = {
        {"white", nullptr, kWhite, 0, kRasterFormatArgb, false, false, 0},
        {"alpha 254 is a colour", nullptr, {254, 255, 255, 255}, 0, kRasterFormatArgb, false, false, 2},
        {"per-vertex whatever the colour", nullptr, kWhite, 0, kRasterFormatArgb, false, true, 4},
        {"draw mode 1 adds", nullptr, kWhite, 1, kRasterFormatArgb, false, false, 1},
        {"draw mode 2 is normal", nullptr, kWhite, 2, kRasterFormatArgb, false, false, 0},
        {"888", nullptr, kWhite, 0, kRasterFormatDisplay888, false, false, 6},
        {"565", nullptr, {1, 2, 3, 4}, 0, kRasterFormatDisplay565, false, false, 14},
        {"555", nullptr, kWhite, 1, kRasterFormatDisplay555, false, true, 17},
        {"any other code is 16-bit", nullptr, kWhite, 0, 0x1234, false, false, 12},
        {"opaque texture", &opaque, kWhite, 0, kRasterFormatArgb, false, false, 18},
        {"transparent pixels only", &transparent, kWhite, 0, kRasterFormatArgb, false, false, 19},
        {"pixels with alpha", &withAlpha, kWhite, 0, kRasterFormatArgb, false, false, 19},
        {"smooth even when opaque", &opaque, kWhite, 0, kRasterFormatArgb, true, false, 20},
        {"textured, additive, tinted, 888", &withAlpha, {255, 1, 1, 1}, 1, kRasterFormatDisplay888, true, false, 47},
        {"palettised", &palettised, kWhite, 0, kRasterFormatArgb, false, false, 72},
        {"palettised, everything", &palettised, kWhite, 1, kRasterFormatDisplay565, true, true, 125},
        {"indices without a palette", &indicesOnly, kWhite, 0, kRasterFormatArgb, false, false, 18},
    };
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        Record({V(1, 1), V(20, 2), V(3, 30)}, c.texture, c.color, c.drawMode, {0, 0, 100, 50}, c.format, c.smooth,
               c.perVertex);
        ASSERT_EQ(gCalls.size(), 1u);
        EXPECT_EQ(gCalls[0].index, c.index);
        EXPECT_EQ(gCalls[0].color.alpha, c.color.alpha);
        EXPECT_EQ(gCalls[0].color.blue, c.color.blue);
        // For a palettised source, the texels handed on are the index bytes, and the palette
        // pointer goes with them.
        if (c.texture == &palettised) {
            EXPECT_EQ(gCalls[0].texture.texels, static_cast<const void*>(indices));
            EXPECT_EQ(gCalls[0].texture.palette, palette);
        }
    }
}

TEST_F(FrontEnd, RecordsHandedToTheMembers) {
    static const uint32_t words[6 * 3] = {};
    RasterTextureSource tex;
    tex.width = 6; // the stored size: u = 1 reaches the stored width
    tex.height = 3;
    tex.words = words;
    gCalls.clear();
    Record({V(3.25f, 2.5f, 0, 0, 0x80402010), V(20, 2, 1, 0.5f, 0xFF000000), V(3, 30, 0.25f, 1, 0x00FFFFFF)}, &tex,
           {300, -5, 7, 256}, 0, {2, 1, 90, 40}, kRasterFormatArgb, false, true);
    ASSERT_EQ(gCalls.size(), 1u);
    const Call& c = gCalls[0];
    // 3.25 × 65536 = 212992 and 2.5 × 65536 = 163840.
    EXPECT_EQ(c.tri[0].x, 212992);
    EXPECT_EQ(c.tri[0].y, 163840);
    // u = 1 × width 6 = 6.0 and v = 0.5 × height 3 = 1.5 = 3 × 32768; vertex 2 has u = 0.25 × 6 =
    // 1.5 = 6 × 16384.
    EXPECT_EQ(c.tri[1].u, 6 * 65536);
    EXPECT_EQ(c.tri[1].v, 3 * 32768);
    EXPECT_EQ(c.tri[2].u, 6 * 16384);
    // The packed colour 0x80402010 splits into bytes alpha 0x80, red 0x40, green 0x20 and blue
    // 0x10, each shifted left by 16.
    EXPECT_EQ(c.tri[0].alpha, 0x80 << 16);
    EXPECT_EQ(c.tri[0].red, 0x40 << 16);
    EXPECT_EQ(c.tri[0].green, 0x20 << 16);
    EXPECT_EQ(c.tri[0].blue, 0x10 << 16);
    EXPECT_EQ(c.texture.texels, static_cast<const void*>(words));
    EXPECT_EQ(c.texture.width, 6);
    EXPECT_EQ(c.texture.height, 3);
    // texelCount = 6 × 3 = 18.
    EXPECT_EQ(c.texture.texelCount, 18u);
    // The colour is handed on as it was, alpha first.
    EXPECT_EQ(c.color.alpha, 300);
    EXPECT_EQ(c.color.red, -5);
    EXPECT_EQ(c.color.green, 7);
    EXPECT_EQ(c.color.blue, 256);
    // The clip {2, 1, 90, 40} becomes the edges x1 = 2 + 90 = 92 and y1 = 1 + 40 = 41.
    EXPECT_EQ(c.clip.x0, 2);
    EXPECT_EQ(c.clip.y0, 1);
    EXPECT_EQ(c.clip.x1, 92);
    EXPECT_EQ(c.clip.y1, 41);
    EXPECT_EQ(c.dest, mDest.data());
    EXPECT_EQ(c.pitch, 400);
}

// A clip whose far edge lies past the int range reaches the members with that edge at the largest int, not wrapped
// round to a negative edge that would leave nothing to draw.
TEST_F(FrontEnd, ClipEdgesPastTheIntRangeSaturate) {
    // In each case x + width or y + height is 1 + kMax, which exceeds int32; the far edge must
    // come out as kMax.
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        RasterClipRect clip;
        RasterClip handed;
    } cases[] = {
        {{1, 0, kMax, 50}, {1, 0, kMax, 50}},
        {{0, 1, 100, kMax}, {0, 1, 100, kMax}},
        {{1, 1, kMax, kMax}, {1, 1, kMax, kMax}},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        Record({V(3, 2), V(20, 2), V(3, 30)}, nullptr, kWhite, 0, c.clip);
        ASSERT_EQ(gCalls.size(), 1u) << c.clip.x << " " << c.clip.y << " " << c.clip.width << " " << c.clip.height;
        EXPECT_EQ(gCalls[0].clip.x0, c.handed.x0);
        EXPECT_EQ(gCalls[0].clip.y0, c.handed.y0);
        EXPECT_EQ(gCalls[0].clip.x1, c.handed.x1);
        EXPECT_EQ(gCalls[0].clip.y1, c.handed.y1);
    }
}

// The getWords callback counts its calls through the context pointer and always returns the same
// array.
TEST_F(FrontEnd, WordsAreFetchedOncePerSurvivingTriangle) {
    struct Counter {
        int calls = 0;
        uint32_t words[4] = {};
    } counter;
    RasterTextureSource tex;
    tex.width = 2;
    tex.height = 2;
    tex.getWords = [](void* c) -> const uint32_t* {
        Counter* seen = static_cast<Counter*>(c);
        ++seen->calls;
        return seen->words;
    };
    tex.getWordsContext = &counter;
    gCalls.clear();
    // Three triangles: the second lies wholly left of the clip; the third is cut into a quad.
    Record({V(10, 10), V(-50, 10), V(-50, 20), V(-60, 30), V(200, 40)}, &tex);
    // Words are fetched once per strip triangle that survives clipping (the first and third), not
    // once per fan triangle; the rejected second triangle fetches nothing.
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(gCalls.size(), 3u);
    // The two halves of the cut quad share the single fetched pointer.
    for (const Call& c : gCalls)
        EXPECT_EQ(c.texture.texels, static_cast<const void*>(counter.words));
}

TEST_F(FrontEnd, TextureWithoutTexelsCallsNoMember) {
    static const uint32_t words[4] = {};
    // A zero or negative width or height leaves no texels, so the triangle is dropped before any
    // member is called.
    for (const auto& size : {std::make_pair(0, 5), std::make_pair(5, 0), std::make_pair(-1, 3)}) {
        RasterTextureSource tex;
        tex.width = size.first;
        tex.height = size.second;
        tex.words = words;
        gCalls.clear();
        Record({V(1, 1), V(20, 2), V(3, 30)}, &tex);
        EXPECT_TRUE(gCalls.empty()) << size.first << "x" << size.second;
    }
    // No words pointer and no getWords callback are set, so there is nothing to sample.
    RasterTextureSource missing;
    missing.width = missing.height = 2;
    gCalls.clear();
    Record({V(1, 1), V(20, 2), V(3, 30)}, &missing);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(FrontEnd, TrianglesWithCoordinatesThatAreNotNumbersAreSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    static const uint32_t words[4] = {};
    RasterTextureSource tex;
    tex.width = tex.height = 2;
    tex.words = words;
    struct Case {
        const char* name;
        std::vector<TriangleVertex> strip;
        bool textured;
        size_t calls;
    };
    // A NaN x in vertex 0 removes triangle (0, 1, 2), while triangle (1, 3, 2) still draws. u is
    // checked only when a texture is present, because untextured members do not read it.
    const Case cases[] = {
        {"NaN x skips its triangles only", {V(nan, 1), V(20, 2), V(3, 30), V(25, 28)}, false, 1},
        {"infinite y", {V(1, 1), V(20, inf), V(3, 30)}, false, 0},
        {"NaN u when textured", {V(1, 1, nan), V(20, 2), V(3, 30)}, true, 0},
        {"NaN u untextured is not read", {V(1, 1, nan), V(20, 2), V(3, 30)}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        Record(c.strip, c.textured ? &tex : nullptr);
        EXPECT_EQ(gCalls.size(), c.calls);
    }
    // Far but finite: the cuts lose precision or overflow to NaN; what is drawn stays inside the clip.
    const std::vector<TriangleVertex> far[] = {{V(-3e38f, 10), V(3e38f, 10), V(0, 3e38f)},
                                               {V(-1e9f, -1e9f), V(1e9f, -1e9f), V(0, 1e9f)},
                                               {V(-3e38f, -3e38f), V(3e38f, 20), V(40, 3e38f), V(-2e20f, 3e30f)}};
    // Drawn by the real members; only the canary border is checked, since which pixels the cuts
    // reach is not pinned down.
    for (const auto& strip : far) {
        Canvas canvas(100, 50, 4, 3, 0, 0x33333333);
        RasterizeTriangleStrip(strip.data(), int(strip.size()), nullptr, kWhite, 0, {0, 0, 100, 50}, canvas.Origin(),
                               canvas.Pitch(), kRasterFormatArgb, false, false, *mEnv, mMembers);
        EXPECT_TRUE(canvas.BorderIntact());
    }
}

TEST_F(FrontEnd, ConversionsSaturate) {
    gCalls.clear();
    const int32_t big = std::numeric_limits<int32_t>::max();
    // A clip far larger than 16.16 can hold: positions beyond it saturate instead of wrapping.
    Record({V(1e6f, 1e6f), V(2e6f, 1e6f), V(1e6f, 2e6f)}, nullptr, kWhite, 0, {0, 0, big, big});
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].tri[0].x, big);
    EXPECT_EQ(gCalls[0].clip.x1, big);
    gCalls.clear();
    // x = −big − 1 is the smallest int, so x1 = INT_MIN + INT_MAX = −1. The vertex at −1e6 clamps
    // to INT_MIN rather than wrapping to a positive value.
    Record({V(-1e6f, -1e6f), V(2e6f, -1e6f), V(-1e6f, 2e6f)}, nullptr, kWhite, 0, {-big - 1, -big - 1, big, big});
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls[0].tri[0].x, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(gCalls[0].clip.x1, -1);
}

TEST_F(FrontEnd, NegativePitchDrawsNothing) {
    const std::vector<TriangleVertex> tri = {V(1, 1), V(20, 2), V(3, 30)};
    gCalls.clear();
    // The pitch is the only argument changed from a call that would otherwise draw.
    RasterizeTriangleStrip(tri.data(), 3, nullptr, kWhite, 0, {0, 0, 100, 50}, mDest.data(), -400, kRasterFormatArgb,
                           false, false, *mEnv, mRecording);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(FrontEnd, OverlappingCallsKeepTheirOwnVertices) {
    // A member that draws another strip from inside a call: each call clips with its own pool.
    static TriangleRasterizerTable* table;
    static std::vector<std::vector<RasterVertex>> seen;
    static int depth;
    table = &mRecording;
    seen.clear();
    depth = 0;
    // Only entry 0 is replaced; the untextured white normal-mode outer strip selects entry 0, as
    // the parameter test shows.
    TriangleRasterizerTable nesting = mRecording;
    nesting.entry[0] = [](const RasterVertex* tri, void* dest, int32_t pitch, const RasterTexture*, const RasterColor*,
                          const RasterClip*, const RasterEnvironment* env) {
        seen.push_back({tri[0], tri[1], tri[2]});
        // Only the first outer triangle draws the inner strip, so gCalls ends up holding the calls
        // of a single inner strip.
        if (depth++ == 0) {
            const TriangleVertex inner[3] = {{-5, -5, 0, 0, 0}, {30, 1, 0, 0, 0}, {1, 30, 0, 0, 0}};
            // The inner strip goes to the recording table, not to nesting, so it is recorded and
            // does not recurse.
            RasterizeTriangleStrip(inner, 3, nullptr, kWhite, 0, {0, 0, 10, 10}, dest, pitch, kRasterFormatArgb, false,
                                   false, *env, *table);
        }
    };
    const std::vector<TriangleVertex> outer = {V(-10, 5), V(150, 10), V(20, 45)};
    RasterizeTriangleStrip(outer.data(), 3, nullptr, kWhite, 0, {0, 0, 100, 50}, mDest.data(), 400, kRasterFormatArgb,
                           false, false, *mEnv, nesting);
    // The outer triangles reached the nesting lambda rather than Recorder, so gCalls holds only
    // the inner strip's calls.
    const std::vector<Call> inner = gCalls;
    EXPECT_FALSE(inner.empty());
    // The outer polygon is fanned exactly as without the inner call.
    gCalls.clear();
    // Replaying the outer strip alone gives the fan that the nested run must match vertex for
    // vertex.
    Record(outer);
    ASSERT_EQ(seen.size(), gCalls.size());
    ASSERT_GE(seen.size(), 2u);
    for (size_t t = 0; t < seen.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(seen[t][k].x, gCalls[t].tri[k].x);
            EXPECT_EQ(seen[t][k].y, gCalls[t].tri[k].y);
        }
}

// Triangles whose short or long edge is so nearly horizontal that its slope leaves 32 bits: as the rules write
// them they spill far outside the image; drawn, nothing outside the clip changes.
struct Overflow {
    const char* name;
    double x[3], y[3]; // y in whole pixels plus 65536ths in the fraction below
    // The fraction of y, in 65536ths, added to the whole-pixel y.
    int32_t yOffset[3];
};
const Overflow kOverflows[] = {
    {"lower short edge runs right", {400, 790, 200}, {300, 350, 350}, {0, -198, 194}},
    {"lower short edge runs left", {400, 10, 600}, {300, 350, 350}, {0, -198, 194}},
    {"long edge runs left", {20, 790, 220}, {350, 350, 350}, {-194, -100, 198}},
};

TEST_F(FrontEnd, OverflowingSlopesStayInsideTheClip) {
    const int width = 800, height = 600;
    for (const Overflow& o : kOverflows) {
        SCOPED_TRACE(o.name);
        RasterVertex tri[3];
        std::vector<TriangleVertex> input;
        for (int i = 0; i < 3; ++i) {
            tri[i] = RasterTest::Vertex(o.x[i], o.y[i]);
            tri[i].y += o.yOffset[i];
            // The float input encodes the same position as tri, and the assert checks that the
            // front end's conversion reproduces tri's 16.16 y exactly.
            input.push_back(V(float(o.x[i]), float(o.y[i] + o.yOffset[i] / 65536.0)));
            ASSERT_EQ(Fx(input.back().y), tri[i].y);
        }
        // As written, row 350 reaches past the image.
        bool spills = false;
        // Finds whether any reference span on row 350 starts left of column 0 or ends past the
        // image width.
        for (const RasterTest::LiteralSpan& s : RasterTest::ReferenceSpans(tri))
            spills |= s.row == 350 && (s.firstColumn < 0 || s.firstColumn + s.count > width);
        EXPECT_TRUE(spills);

        // Every member into an image of exactly its size, whole and through a window around row 350, then
        // through the front end with canaries around it.
        const std::vector<uint8_t> indices = {0, 1, 2, 3};
        const std::vector<uint32_t> palette(256, 0xC0FF8040u);
        const std::vector<uint32_t> words = {0xFF102030u, 0x80405060u, 0x00708090u, 0xC0A0B0C0u};
        const RasterClip clips[] = {{0, 0, width, height}, {150, 340, 550, 360}};
        const std::vector<uint8_t> blank(size_t(width) * 4, 0);
        for (int member = 0; member < kTriangleRasterizerCount; ++member) {
            SCOPED_TRACE(RasterTest::MemberName(member));
            const RasterTest::MemberParams p = RasterTest::ParamsOf(member);
            const RasterTest::TestEnvironment env(RasterTest::LayoutForDest(p.destFormat));
            // 16-bit display destinations take 2 bytes per pixel; all others take 4.
            const int bytes = p.destFormat == kDestDisplay16 ? 2 : 4;
            // Each member gets the texture kind it samples: none, 2 × 2 ARGB words, or 2 × 2
            // indices with a 256-entry palette.
            const RasterTexture tex = p.textureKind == kTextureNone ? RasterTexture{}
                                      : p.textureKind == kTextureArgb
                                          ? RasterTexture{words.data(), nullptr, 2, 2, 4}
                                          : RasterTexture{indices.data(), palette.data(), 2, 2, 4};
            const RasterColor color = {200, 10, 20, 30};
            // Sized to exactly width × height × bytes with no slack, so the row scan below is the
            // only check against stray writes.
            std::unique_ptr<uint8_t[]> image(new uint8_t[size_t(width) * height * bytes]);
            for (const RasterClip& clip : clips) {
                std::memset(image.get(), 0, size_t(width) * height * bytes);
                // Called directly with the unclipped overflowing triangle, bypassing the front
                // end's clipping.
                mMembers.entry[member](tri, image.get(), width * bytes, &tex, &color, &clip, env.Get());
                // The bytes of row y from column x0 up to column x1 are all still 0.
                const auto zero = [&](int y, int x0, int x1) {
                    return std::memcmp(image.get() + (size_t(y) * width + size_t(x0)) * bytes, blank.data(),
                                       size_t(x1 - x0) * bytes) == 0;
                };
                for (int y = 0; y < height; ++y) {
                    const bool clipRow = y >= clip.y0 && y < clip.y1;
                    // Inside clip rows, the columns left of x0 and from x1 onward must be
                    // untouched; rows outside the clip must be untouched in full.
                    ASSERT_TRUE(clipRow ? zero(y, 0, clip.x0) && zero(y, clip.x1, width) : zero(y, 0, width))
                        << "written outside the clip in row " << y;
                }
            }
        }
        Canvas canvas(width, height, 4, 2, 0, 0x77777777);
        RasterizeTriangleStrip(input.data(), 3, nullptr, kWhite, 0, {0, 0, width, height}, canvas.Origin(),
                               canvas.Pitch(), kRasterFormatArgb, false, false, *mEnv, mMembers);
        EXPECT_TRUE(canvas.BorderIntact());
        // Pixels of row 350 are drawn only where the triangle really lies.
        int xMin = width, xMax = -1;
        for (int x = 0; x < width; ++x)
            if (canvas.Get(x, 350) != 0) {
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
            }
        // lo and hi bound the triangle's x range.
        const double lo = *std::min_element(o.x, o.x + 3), hi = *std::max_element(o.x, o.x + 3);
        // Checked only if row 350 drew something; xMin may fall one pixel below the smallest x,
        // since a pixel centre at int(lo) − 1 can still be covered after truncation.
        if (xMax >= 0) {
            EXPECT_GE(xMin, int(lo) - 1);
            EXPECT_LE(xMax, int(hi));
        }
    }
}

} // namespace
