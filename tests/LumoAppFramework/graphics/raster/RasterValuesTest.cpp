// What the members write: worked values for every family in the layout it names, the mended rules for weight 0,
// negative interpolated channels and saturated blends, and the identities between families.
#include "RasterTestSupport.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace Lumo;
using RasterTest::Canvas;
using RasterTest::Layout;
using RasterTest::Vertex;

namespace {

// Check replaces this marker with the case's own before value, so the marker itself is never
// compared with a pixel. A real expected value equal to it would be misread as "unchanged".
constexpr uint32_t kUnchanged = 0xDEADBEEFu; // expected value meaning "the pixel keeps what it held"

// Texels are in rows of width, and the cases read index v * width + u. For example, u 3.0 and v
// 1.5 on a 3 x 3 ramp read index 1 * 3 + 3 = 6.
struct Texture {
    std::vector<uint32_t> texels;
    int width = 0, height = 0;
    // DrawOne passes any value of 0 or more as the declared texel count. A count smaller than the
    // vector lets a case keep a buffer while declaring fewer readable texels.
    int texelCount = -1; // -1: width x height
};
// Every texel is equal, so the sampled value does not depend on where u and v land, including
// smooth sampling between neighbours.
Texture Uniform(uint32_t texel, int w = 1, int h = 1) {
    return {std::vector<uint32_t>(size_t(w) * h, texel), w, h};
}
// Texel i is opaque with its index in the low bits, so the pixel read back names the texel that
// was sampled. On a 256 x 256 ramp the last texel reads 0xFF00FFFF, which the u = -0.5 case
// expects.
Texture Ramp(int w, int h) {
    Texture t{std::vector<uint32_t>(size_t(w) * h), w, h};
    for (size_t i = 0; i < t.texels.size(); ++i)
        t.texels[i] = 0xFF000000u | uint32_t(i);
    return t;
}
// One real white texel with a declared count of 0. Cases that expect black or no change therefore
// show that the member read no texel at all.
Texture NoTexels() {
    return {std::vector<uint32_t>(1, 0xFFFFFFFFu), 1, 1, 0};
}

// One expected pixel: the member index, its destination layout, the constant colour, the pixel
// before drawing and the pixel after, where after may be kUnchanged.
struct ValueCase {
    const char* name;
    int member;
    Layout layout;
    RasterColor color;
    uint32_t before;
    uint32_t after;
    // The default has an empty vector and width and height 0, which DrawOne turns into a null
    // texel pointer for untextured members.
    Texture texture = {};
    double u = 0.5, v = 0.5;            // in texels, the same over the whole triangle
    // Packed ARGB. In the cases, a vertex alpha byte of 0xF2 is written in full, while 0xF1
    // already blends.
    uint32_t vertexColor = 0xFFFFFFFFu; // per-vertex members: the colour of all three vertices
};

// All four values are 255, the largest byte value. MemberPairs compares members given 256 with
// members given this colour.
constexpr RasterColor kWhite = {255, 255, 255, 255};
// The alpha comes first, in the same order as the RasterColor fields, so Argb(240, 255, 0, 0) is
// alpha 240 with pure red.
RasterColor Argb(int a, int r, int g, int b) {
    return {a, r, g, b};
}

// Draws the member over a small destination and returns pixel (0, 0).
uint32_t DrawOne(const TriangleRasterizerTable& table, const ValueCase& c) {
    // Untextured cases get a null texel pointer. The count is the declared one, or width x height
    // when texelCount is -1, so Ramp(3, 3) declares 9.
    const RasterTexture tex = {
        c.texture.texels.empty() ? nullptr : c.texture.texels.data(), nullptr, c.texture.width, c.texture.height,
        c.texture.texelCount >= 0 ? uint32_t(c.texture.texelCount) : uint32_t(c.texture.width * c.texture.height)};
    const RasterTest::CornerPixel drawn =
        RasterTest::DrawCornerPixel(table, c.member, c.layout, tex, c.color, c.before, c.u, c.v, c.vertexColor);
    // This check is non-fatal: a write outside the 4 x 4 destination is reported for this case,
    // and the pixel is still returned and compared.
    EXPECT_TRUE(drawn.borderIntact);
    return drawn.pixel;
}

// Holds the member table that every test draws through. RasterValues is also the base of
// MemberPairs.
class RasterValues : public testing::Test {
protected:
    // gtest builds a new fixture for each TEST_F, so every test fills its own table before any
    // member is called.
    void SetUp() override { InitTriangleRasterizers(mTable); }
    void Check(const std::vector<ValueCase>& cases) {
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " (" << RasterTest::MemberName(c.member) << ")");
            // An "unchanged" case passes both when the member skips the pixel and when it writes
            // back the same value.
            const uint32_t expected = c.after == kUnchanged ? c.before : c.after;
            EXPECT_EQ(DrawOne(mTable, c), expected) << std::hex << "want 0x" << expected;
        }
    }
    TriangleRasterizerTable mTable;
};

// Members 0 to 5 into ARGB. "Opaque colour" turns 255 into 254, which is 255 * 255 >> 8. "Alpha
// 240" blends with weight 239: 254 * 239 >> 8 = 237 (0xED) over black. Weight 127 gives red 99 *
// 127 >> 8 = 49 (0x31) over opaque black.
TEST_F(RasterValues, UntexturedIntoArgb) {
    Check({
        {"opaque colour is scaled and written", 2, Layout::kArgb, Argb(255, 255, 0, 0), 0x12345678, 0xFFFE0000},
        {"alpha 241 still opaque", 2, Layout::kArgb, Argb(241, 255, 0, 0), 0x12345678, 0xFFFE0000},
        {"alpha 240 blends with weight 239", 2, Layout::kArgb, Argb(240, 255, 0, 0), 0xFF000000, 0xFFED0000},
        {"weight 0 over transparent", 2, Layout::kArgb, Argb(1, 255, 0, 0), 0x00000000, kUnchanged},
        // Weight 0 leaves the pixel as it was (it used to lose one step of alpha and of each channel).
        {"weight 0 over opaque white", 2, Layout::kArgb, Argb(1, 255, 0, 0), 0xFFFFFFFF, kUnchanged},
        {"weight 127 over transparent", 2, Layout::kArgb, Argb(128, 100, 50, 0), 0x00000000, 0x7E623000},
        {"weight 127 over opaque black", 2, Layout::kArgb, Argb(128, 100, 50, 0), 0xFF000000, 0xFF311800},
        {"alpha 0 draws nothing", 2, Layout::kArgb, Argb(0, 255, 255, 255), 0x12345678, kUnchanged},
        {"additive keeps alpha and saturates", 3, Layout::kArgb, Argb(255, 200, 0, 0), 0x40640000, 0x40FF0000},
        {"additive alpha 0 draws nothing", 3, Layout::kArgb, Argb(0, 200, 0, 0), 0x40640000, kUnchanged},
        {"white normal", 0, Layout::kArgb, Argb(0, 0, 0, 0), 0x12345678, 0xFFFFFFFF},
        {"white additive", 1, Layout::kArgb, Argb(0, 0, 0, 0), 0x00000000, 0x00FFFFFF},
        {"per-vertex white", 4, Layout::kArgb, kWhite, 0x12345678, 0xFFFDFDFD},
        {"per-vertex white additive", 5, Layout::kArgb, kWhite, 0x10010203, 0x10FEFFFF},
        {"per-vertex colour alpha 0", 4, Layout::kArgb, Argb(0, 255, 255, 255), 0x12345678, kUnchanged},
    });
}

// Members 6 to 17 write 888, 565 or 555 pixels. In the expected values, the top byte of a 32-bit
// display pixel ends up cleared, as 0xAB123456 becomes 0x00FFFFFF. Additive 555 also clears bit
// 15, as 0x8000 becomes 0x7FFF.
TEST_F(RasterValues, UntexturedIntoDisplayPixels) {
    Check({
        {"white 888", 6, Layout::k888, Argb(0, 0, 0, 0), 0xAB123456, 0x00FFFFFF},
        {"white 565", 12, Layout::k565, Argb(0, 0, 0, 0), 0x1234, 0xFFFF},
        {"white 555", 12, Layout::k555, Argb(0, 0, 0, 0), 0x1234, 0x7FFF},
        {"white additive 888", 7, Layout::k888, Argb(0, 0, 0, 0), 0xAB123456, 0x00FFFFFF},
        {"white additive clears the top bit", 13, Layout::k555, Argb(0, 0, 0, 0), 0x8000, 0x7FFF},
        {"red 888", 8, Layout::k888, Argb(255, 255, 0, 0), 0xAB123456, 0x00FE0000},
        {"red 565", 14, Layout::k565, Argb(255, 255, 0, 0), 0x1234, 0xF800},
        {"alpha 241 written", 8, Layout::k888, Argb(241, 255, 255, 255), 0x000000, 0xFEFEFE},
        {"alpha 240 blends 239", 8, Layout::k888, Argb(240, 255, 255, 255), 0x000000, 0xEDEDED},
        {"weight 0 keeps fields, clears top", 8, Layout::k888, Argb(1, 255, 255, 255), 0xFF123456, 0x123456},
        {"additive weight 0 the same", 9, Layout::k888, Argb(1, 255, 255, 255), 0xFF123456, 0x123456},
        {"blend truncates at each field", 8, Layout::k888, Argb(101, 251, 251, 251), 0xC8C8C8, 0xDBDBDA},
        {"blend weight 127 on 565", 14, Layout::k565, Argb(128, 255, 255, 255), 0x0000, 0x7BEF},
        {"additive opaque", 9, Layout::k888, Argb(255, 200, 100, 50), 0x80808080, 0x00FFE3B1},
        {"additive weight 127", 9, Layout::k888, Argb(128, 200, 100, 50), 0x80808080, 0x00E2B198},
        {"additive 565 saturates", 15, Layout::k565, Argb(255, 255, 255, 255), (1 << 11) | (2 << 5) | 1, 0xFFFF},
        {"alpha 0 draws nothing", 8, Layout::k888, Argb(0, 255, 255, 255), 0xAB123456, kUnchanged},
        {"alpha 0 additive 16-bit", 15, Layout::k565, Argb(0, 255, 255, 255), 0x1234, kUnchanged},
        {"per-vertex white", 10, Layout::k888, kWhite, 0xAB000000, 0xFDFDFD},
        {"per-vertex alpha 242 written", 10, Layout::k888, kWhite, 0x000000, 0xFDFDFD, {}, 0.5, 0.5, 0xF2FFFFFF},
        {"per-vertex alpha 241 blends", 10, Layout::k888, kWhite, 0x000000, 0xECECEC, {}, 0.5, 0.5, 0xF1FFFFFF},
        {"per-vertex alpha 0", 10, Layout::k888, kWhite, 0xAA406080, 0x406080, {}, 0.5, 0.5, 0x00FFFFFF},
        {"per-vertex additive alpha 0", 11, Layout::k888, kWhite, 0xAA406080, 0x406080, {}, 0.5, 0.5, 0x00FFFFFF},
        {"per-vertex 16-bit", 16, Layout::k565, kWhite, 0x0000, 0xFFFF},
        {"per-vertex constant alpha 0", 17, Layout::k565, Argb(0, 255, 255, 255), 0x1234, kUnchanged},
    });
}

// Members 18 to 23 sample texels into ARGB. Texel alpha 8 or less leaves the pixel, and 240 or
// more writes it in full. On a 3 x 3 ramp, u 3.0 with v 2.5 reaches index 2 * 3 + 3 = 9, past the
// 9 texels, and is expected to read as black.
TEST_F(RasterValues, TexturedIntoArgb) {
    // Only the green channel is set in the low 24 bits. The cases OR an alpha byte into it, so
    // that only the alpha changes between them.
    const uint32_t green = 0x0000FF00;
    Check({
        {"opaque texel gets alpha 255", 18, Layout::kArgb, kWhite, 0, 0xFF123456, Uniform(0x80123456)},
        {"u at the width reads the next row", 18, Layout::kArgb, kWhite, 0, 0xFF000006, Ramp(3, 3), 3.0, 1.5},
        {"u at the width in the last row", 18, Layout::kArgb, kWhite, 0x12345678, 0xFF000000, Ramp(3, 3), 3.0, 2.5},
        {"u of -0.5 wraps to the last texel", 18, Layout::kArgb, kWhite, 0, 0xFF00FFFF, Ramp(256, 256), -0.5, 0.5},
        {"v of -0.5 is out of bounds", 18, Layout::kArgb, kWhite, 0, 0xFF000000, Ramp(256, 256), 0.5, -0.5},
        {"alpha 8 untouched", 19, Layout::kArgb, kWhite, 0xFF000000, kUnchanged, Uniform(0x08000000 | green)},
        {"alpha 9", 19, Layout::kArgb, kWhite, 0xFF000000, 0xFF000800, Uniform(0x09000000 | green)},
        {"alpha 239", 19, Layout::kArgb, kWhite, 0xFF000000, 0xFF00EE00, Uniform(0xEF000000 | green)},
        {"alpha 240", 19, Layout::kArgb, kWhite, 0xFF000000, 0xFF00FF00, Uniform(0xF0000000 | green)},
        {"additive alpha 8", 22, Layout::kArgb, kWhite, 0xFF000000, kUnchanged, Uniform(0x08000000 | green)},
        {"additive alpha 9", 22, Layout::kArgb, kWhite, 0xFF000000, 0xFF000800, Uniform(0x09000000 | green)},
        {"additive alpha 239", 22, Layout::kArgb, kWhite, 0xFF000000, 0xFF00EE00, Uniform(0xEF000000 | green)},
        {"additive alpha 240", 22, Layout::kArgb, kWhite, 0xFF000000, 0xFF00FF00, Uniform(0xF0000000 | green)},
        {"red half over transparent", 19, Layout::kArgb, kWhite, 0x00000000, 0x7FFE0000, Uniform(0x80FF0000)},
        {"red half over blue", 19, Layout::kArgb, kWhite, 0xFF0000FF, 0xFF7F007F, Uniform(0x80FF0000)},
        {"red half over half blue", 19, Layout::kArgb, kWhite, 0x800000FF, 0xBFA90054, Uniform(0x80FF0000)},
        {"white over white stays below 255", 19, Layout::kArgb, kWhite, 0xFFFFFFFF, 0xFFFEFEFE, Uniform(0xEFFFFFFF)},
        {"smooth white on a texel centre", 20, Layout::kArgb, kWhite, 0x12345678, 0xFFFDFDFD, Uniform(0xFFFFFFFF, 3, 3),
         1.5, 1.5},
        {"smooth additive keeps alpha", 23, Layout::kArgb, kWhite, 0x40010203, 0x40FEFFFF, Uniform(0xFFFFFFFF, 3, 3),
         1.5, 1.5},
        {"smooth of alpha 0 draws nothing", 20, Layout::kArgb, kWhite, 0x12345678, kUnchanged,
         Uniform(0x00FFFFFF, 2, 2)},
        {"smooth repeats the edge texels", 20, Layout::kArgb, kWhite, 0, 0xFF00FD00,
         Texture{{0xFF00FF00, 0xFFFF0000}, 1, 2}, 5.5, -3.0},
        {"additive opaque ignores texel alpha", 21, Layout::kArgb, kWhite, 0x80F0F0F0, 0x80FFFFFF, Uniform(0x00404040)},
        {"additive opaque out of bounds adds 0", 21, Layout::kArgb, kWhite, 0x80F0F0F0, kUnchanged, NoTexels()},
        {"no texels: opaque black", 18, Layout::kArgb, kWhite, 0x12345678, 0xFF000000, NoTexels()},
        {"no texels: alpha draws nothing", 19, Layout::kArgb, kWhite, 0x12345678, kUnchanged, NoTexels()},
    });
}

// Members 24 to 29 multiply the texel by the constant colour. "Tint over opaque black" expects
// 0x3F red: texel 128 times tint 255 >> 8 is 127, then times weight 127 >> 8 is 63. Green gives
// 128 * 128 >> 8 = 64, then 64 * 127 >> 8 = 31 (0x1F).
TEST_F(RasterValues, ConstantTintIntoArgb) {
    // By the earlier cases, an alpha of 128 blends with weight 127.
    const RasterColor tint = Argb(128, 255, 128, 0);
    Check({
        {"alpha 0 draws nothing", 24, Layout::kArgb, Argb(0, 255, 255, 255), 0x12345678, kUnchanged,
         Uniform(0xFFFFFFFF)},
        {"alpha 0 smooth additive", 29, Layout::kArgb, Argb(0, 255, 255, 255), 0x12345678, kUnchanged,
         Uniform(0xFFFFFFFF)},
        {"alpha 254 written, one step lower", 24, Layout::kArgb, Argb(254, 255, 255, 255), 0, 0xFF335577,
         Uniform(0x12345678)},
        {"alpha 241 written", 24, Layout::kArgb, Argb(241, 255, 255, 255), 0, 0xFF335577, Uniform(0x12345678)},
        {"alpha 240 blends 239", 24, Layout::kArgb, Argb(240, 255, 255, 255), 0xFF000000, 0xFFEDEDED,
         Uniform(0xFFFFFFFF)},
        {"tint over opaque black", 24, Layout::kArgb, tint, 0xFF000000, 0xFF3F1F00, Uniform(0xFF808080)},
        {"tint over transparent", 24, Layout::kArgb, tint, 0x00000000, 0x7E7E3E00, Uniform(0xFF808080)},
        {"texel alpha is not read", 24, Layout::kArgb, tint, 0x00000000, 0x7E7E3E00, Uniform(0x00808080)},
        // Weight 0 leaves the pixel as it was.
        {"weight 0 over opaque", 24, Layout::kArgb, Argb(1, 255, 255, 255), 0xFF6432C8, kUnchanged,
         Uniform(0xFFFFFFFF)},
        {"weight 0 over half", 24, Layout::kArgb, Argb(1, 255, 255, 255), 0x806432C8, kUnchanged, Uniform(0xFFFFFFFF)},
        {"weight 0 over transparent", 24, Layout::kArgb, Argb(1, 255, 255, 255), 0x006432C8, kUnchanged,
         Uniform(0xFFFFFFFF)},
        {"alpha texel 240 blends", 25, Layout::kArgb, Argb(255, 255, 255, 254), 0xFF000000, 0xFFEDEDEC,
         Uniform(0xF0FFFFFF)},
        {"alpha texel 241 written", 25, Layout::kArgb, Argb(255, 255, 255, 254), 0xFF000000, 0xFFFEFEFD,
         Uniform(0xF1FFFFFF)},
        {"alpha texel 8 untouched", 25, Layout::kArgb, Argb(255, 255, 255, 254), 0xFF000000, kUnchanged,
         Uniform(0x08FFFFFF)},
        {"additive alpha texel 8 untouched", 28, Layout::kArgb, Argb(255, 255, 255, 254), 0xFF000000, kUnchanged,
         Uniform(0x08FFFFFF)},
        {"no texels: black at full alpha", 24, Layout::kArgb, Argb(255, 255, 255, 254), 0x12345678, 0xFF000000,
         NoTexels()},
        {"no texels: black at half alpha", 24, Layout::kArgb, Argb(128, 255, 255, 254), 0xFFFFFFFF, 0xFF7F7F7F,
         NoTexels()},
        {"no texels: alpha member", 25, Layout::kArgb, tint, 0x12345678, kUnchanged, NoTexels()},
        {"no texels: additive alpha member", 28, Layout::kArgb, tint, 0x12345678, kUnchanged, NoTexels()},
        {"no texels: additive adds nothing", 27, Layout::kArgb, tint, 0x12345678, kUnchanged, NoTexels()},
        {"additive half alpha", 27, Layout::kArgb, tint, 0xFFC8C8C8, 0xFFFFE7C8, Uniform(0xFF808080)},
        {"additive full alpha keeps alpha", 27, Layout::kArgb, Argb(255, 255, 128, 0), 0x10C8C8C8, 0x10FFFFC8,
         Uniform(0xFF808080)},
        {"additive texel alpha", 28, Layout::kArgb, Argb(255, 200, 100, 50), 0x20102030, 0x20725148,
         Uniform(0x80FFFFFF)},
        {"smooth additive scales by alpha 255", 29, Layout::kArgb, kWhite, 0x00000000, 0x00FBFBFB, Uniform(0xFFFFFFFF)},
    });
}

// Members 30 to 35 tint the texel by the interpolated vertex colour. White loses one step here:
// 0x40 becomes 0x3F, 0xFF becomes 0xFD and 0x80 becomes 0x7F. Vertex alpha 0, 1 and 2 all leave
// the pixel as it was.
TEST_F(RasterValues, PerVertexColourOnTexturesIntoArgb) {
    // Each channel differs from the others, so a one-step loss shows separately in every channel.
    const Texture texel = Uniform(0xFF40FF80);
    Check({
        {"alpha 0 draws nothing", 30, Layout::kArgb, Argb(0, 255, 255, 255), 0x12345678, kUnchanged, texel},
        {"white tints one step", 30, Layout::kArgb, kWhite, 0x12345678, 0xFF3FFD7F, texel},
        {"vertex alpha 242 written", 30, Layout::kArgb, kWhite, 0xFF000000, 0xFF3FFD7F, texel, 0.5, 0.5, 0xF2FFFFFF},
        {"vertex alpha 241 blends", 30, Layout::kArgb, kWhite, 0xFF000000, 0xFF3AEC76, texel, 0.5, 0.5, 0xF1FFFFFF},
        {"vertex alpha 0 over transparent", 30, Layout::kArgb, kWhite, 0x00000000, kUnchanged, texel, 0.5, 0.5,
         0x00FFFFFF},
        // Coverage 0 leaves the pixel as it was.
        {"vertex alpha 0", 30, Layout::kArgb, kWhite, 0xFFC8C8C8, kUnchanged, texel, 0.5, 0.5, 0x00FFFFFF},
        {"vertex alpha 1", 30, Layout::kArgb, kWhite, 0xFFC8C8C8, kUnchanged, texel, 0.5, 0.5, 0x01FFFFFF},
        {"vertex alpha 2", 30, Layout::kArgb, kWhite, 0xFFC8C8C8, kUnchanged, texel, 0.5, 0.5, 0x02FFFFFF},
        {"texel alpha 8", 31, Layout::kArgb, kWhite, 0xFF000000, kUnchanged, Uniform(0x08FFFFFF)},
        {"texel alpha 9", 31, Layout::kArgb, kWhite, 0xFF000000, 0xFF070707, Uniform(0x09FFFFFF)},
        {"additive texel alpha 8", 34, Layout::kArgb, kWhite, 0xFF000000, kUnchanged, Uniform(0x08FFFFFF)},
        {"out of bounds paints black", 30, Layout::kArgb, kWhite, 0xFFC8C8C8, 0xFF000000, NoTexels()},
        {"out of bounds at half coverage", 30, Layout::kArgb, kWhite, 0xFFC8C8C8, 0xFF656565, NoTexels(), 0.5, 0.5,
         0x80FFFFFF},
        {"additive out of bounds adds nothing", 33, Layout::kArgb, kWhite, 0x80F0F0F0, kUnchanged, NoTexels()},
        {"additive vertex alpha 128", 33, Layout::kArgb, kWhite, 0x00000000, 0x001F7C3E, texel, 0.5, 0.5, 0x80FFFFFF},
        {"additive saturates, alpha kept", 33, Layout::kArgb, kWhite, 0x80F0F0F0, 0x80FFFFFF, texel},
        {"smooth one texel", 32, Layout::kArgb, kWhite, 0x12345678, 0xFFF9F9F9, Uniform(0xFFFFFFFF)},
        {"smooth additive one texel", 35, Layout::kArgb, kWhite, 0x10010203, 0x10FAFBFC, Uniform(0xFFFFFFFF)},
        {"smooth coverage 8", 32, Layout::kArgb, kWhite, 0x12345678, kUnchanged, Uniform(0x09FFFFFF)},
        {"smooth additive coverage 8", 35, Layout::kArgb, kWhite, 0x12345678, kUnchanged, Uniform(0x09FFFFFF)},
    });
}

// Members 36 to 41 draw into 888, and their twins 54 to 59 into 16-bit pixels. Texel 0x80FF8040
// into 565 gives 31 << 11 | (0x80 >> 2) << 5 | 0x40 >> 3 = 0xFC08. Into 555 it gives 31 << 10 | 16
// << 5 | 8 = 0x7E08, with each channel truncated.
TEST_F(RasterValues, TexturedIntoDisplayPixels) {
    const uint32_t green = 0x0000FF00;
    Check({
        {"opaque ignores texel alpha 888", 36, Layout::k888, kWhite, 0xAB123456, 0x00FF8040, Uniform(0x80FF8040)},
        {"opaque 565", 54, Layout::k565, kWhite, 0x1234, 0xFC08, Uniform(0x80FF8040)},
        {"opaque 555", 54, Layout::k555, kWhite, 0x1234, 0x7E08, Uniform(0x80FF8040)},
        {"out of bounds 888", 36, Layout::k888, kWhite, 0xAB123456, 0x000000, NoTexels()},
        {"out of bounds 565", 54, Layout::k565, kWhite, 0x1234, 0x0000, NoTexels()},
        {"alpha 8", 37, Layout::k888, kWhite, 0x000000, kUnchanged, Uniform(0x08000000 | green)},
        {"alpha 9", 37, Layout::k888, kWhite, 0x000000, 0x000800, Uniform(0x09000000 | green)},
        {"alpha 239", 37, Layout::k888, kWhite, 0x000000, 0x00EE00, Uniform(0xEF000000 | green)},
        {"alpha 240", 37, Layout::k888, kWhite, 0x000000, 0x00FF00, Uniform(0xF0000000 | green)},
        {"565 alpha 8", 55, Layout::k565, kWhite, 0x0000, kUnchanged, Uniform(0x08000000 | green)},
        {"565 alpha 9", 55, Layout::k565, kWhite, 0x0000, 0x0040, Uniform(0x09000000 | green)},
        {"565 alpha 239", 55, Layout::k565, kWhite, 0x0000, 0x0740, Uniform(0xEF000000 | green)},
        {"565 alpha 240", 55, Layout::k565, kWhite, 0x0000, 0x07E0, Uniform(0xF0000000 | green)},
        {"red half over blue", 37, Layout::k888, kWhite, 0x0000FF, 0x7F007F, Uniform(0x80FF0000)},
        {"top byte neither weighs nor survives", 37, Layout::k888, kWhite, 0xFF0000FF, 0x7F007F, Uniform(0x80FF0000)},
        {"red half over blue 565", 55, Layout::k565, kWhite, 0x001F, 0x780F, Uniform(0x80FF0000)},
        {"alpha 8 keeps the top byte", 37, Layout::k888, kWhite, 0xFF123456, kUnchanged, Uniform(0x08FFFFFF)},
        {"additive opaque", 39, Layout::k888, kWhite, 0x80808080, 0x00FFE4B2, Uniform(0x80C86432)},
        {"additive alpha 128", 40, Layout::k888, kWhite, 0x80808080, 0x00E4B299, Uniform(0x80C86432)},
        {"additive alpha 240", 40, Layout::k888, kWhite, 0x80808080, 0x00FFE4B2, Uniform(0xF0C86432)},
        {"additive white 565", 57, Layout::k565, kWhite, (1 << 11) | (2 << 5) | 1, 0xFFFF, Uniform(0xFFFFFFFF)},
        {"additive out of bounds 555", 57, Layout::k555, kWhite, 0x8000, 0x0000, NoTexels()},
        {"smooth white 888", 38, Layout::k888, kWhite, 0xAB000000, 0xFDFDFD, Uniform(0xFFFFFFFF)},
        {"smooth white 565", 56, Layout::k565, kWhite, 0x0000, 0xFFFF, Uniform(0xFFFFFFFF)},
        {"smooth additive", 41, Layout::k888, kWhite, (10 << 16) | (20 << 8) | 30, 0xFFFFFF, Uniform(0xFFFFFFFF)},
        {"smooth coverage 240 written", 38, Layout::k888, kWhite, 0xFFFFFF, 0xEFEFEF, Uniform(0xF1FFFFFF)},
        {"smooth coverage 239 over white", 38, Layout::k888, kWhite, 0xFFFFFF, 0xFEFEFE, Uniform(0xF0FFFFFF)},
        {"smooth coverage 239 over black", 38, Layout::k888, kWhite, 0x000000, 0xEEEEEE, Uniform(0xF0FFFFFF)},
        {"smooth coverage 239 565", 56, Layout::k565, kWhite, 0x0000, 0xEF7D, Uniform(0xF0FFFFFF)},
        {"smooth half over black", 38, Layout::k888, kWhite, 0x000000, 0x7E7E7E, Uniform(0x80FFFFFF)},
        {"smooth half over white", 38, Layout::k888, kWhite, 0xFFFFFF, 0xFEFEFE, Uniform(0x80FFFFFF)},
        {"smooth half 565", 56, Layout::k565, kWhite, 0x0000, 0x7BEF, Uniform(0x80FFFFFF)},
        {"smooth coverage 8", 38, Layout::k888, kWhite, 0xAB123456, kUnchanged, Uniform(0x09FFFFFF)},
        {"smooth additive coverage 8", 41, Layout::k888, kWhite, 0xAB123456, kUnchanged, Uniform(0x09FFFFFF)},
        {"smooth coverage 9", 38, Layout::k888, kWhite, 0x000000, 0x080808, Uniform(0x0AFFFFFF)},
    });
}

// Constant tint on textures into display pixels: members 42 to 47 into 888, and the same six plus
// 18 into 565.
TEST_F(RasterValues, ConstantTintIntoDisplayPixels) {
    const Texture white = Uniform(0xFFFFFFFF);
    const RasterColor tint = Argb(128, 255, 128, 64);
    std::vector<ValueCase> cases;
    // For twin 18 the member is moved into the 565 family. Every member of both families is
    // expected to leave the pixel alone at constant alpha 0.
    for (int member = 42; member <= 47; ++member)
        for (int twin : {0, 18})
            cases.push_back({"alpha 0", member + twin, twin ? Layout::k565 : Layout::k888, Argb(0, 255, 255, 255),
                             0x1234, kUnchanged, white});
    const std::vector<ValueCase> more = {
        {"alpha 241 written", 42, Layout::k888, Argb(241, 255, 255, 255), 0x000000, 0xFEFEFE, white},
        {"alpha 240 blends 239", 42, Layout::k888, Argb(240, 255, 255, 255), 0x000000, 0xEDEDED, white},
        {"alpha 254 565", 60, Layout::k565, Argb(254, 255, 255, 255), 0x0000, 0xFFFF, white},
        {"alpha 254 555", 60, Layout::k555, Argb(254, 255, 255, 255), 0x0000, 0x7FFF, white},
        {"texel alpha 240 blends", 43, Layout::k888, Argb(255, 255, 255, 255), 0x000000, 0xEDEDED, Uniform(0xF0FFFFFF)},
        {"texel alpha 241 written", 43, Layout::k888, Argb(255, 255, 255, 255), 0x000000, 0xFEFEFE,
         Uniform(0xF1FFFFFF)},
        {"texel alpha 8", 43, Layout::k888, Argb(255, 255, 255, 255), 0x000000, kUnchanged, Uniform(0x08FFFFFF)},
        {"texel alpha 9 blends 8", 43, Layout::k888, Argb(255, 255, 255, 255), 0x000000, 0x070707, Uniform(0x09FFFFFF)},
        {"smooth coverage 8", 44, Layout::k888, Argb(255, 255, 255, 255), 0xAB123456, kUnchanged, Uniform(0x09FFFFFF)},
        {"smooth coverage 241 written", 44, Layout::k888, Argb(255, 255, 255, 255), 0xFFFFFF, 0xEEEEEE,
         Uniform(0xF2FFFFFF)},
        {"additive full alpha saturates", 45, Layout::k888, Argb(255, 255, 255, 255), (200 << 16) | (10 << 8), 0xFFFFFE,
         white},
        {"additive full alpha 565", 63, Layout::k565, Argb(241, 255, 255, 255), 0x1234, 0xFFFF, white},
        {"factor 0 clears the top byte", 42, Layout::k888, Argb(1, 255, 255, 255), 0xFF123456, 0x123456, white},
        {"no texels: black", 42, Layout::k888, Argb(255, 255, 255, 255), 0xAB123456, 0x000000, NoTexels()},
        {"no texels: black at half", 42, Layout::k888, Argb(128, 255, 255, 255), 0xFFFFFF, 0x808080, NoTexels()},
        {"no texels: additive", 45, Layout::k888, Argb(128, 255, 255, 255), 0xAB123456, 0x123456, NoTexels()},
        {"mid-range normal", 42, Layout::k888, tint, 0x00102030, 0x47201B, Uniform(0xFF804020)},
        {"mid-range additive", 45, Layout::k888, tint, 0x00102030, 0x4F2F33, Uniform(0xFF804020)},
        {"mid-range normal 565", 60, Layout::k565, tint, 0x1234, 0x418A, Uniform(0xFF804020)},
        {"mid-range additive 565", 63, Layout::k565, tint, 0x1234, 0x4A94, Uniform(0xFF804020)},
    };
    // The worked cases are appended after the alpha-0 sweep, so Check runs them in that order with
    // the same fixture table.
    cases.insert(cases.end(), more.begin(), more.end());
    Check(cases);
}

// Per-vertex colour on textures into display pixels: members 48 to 53 and their 565 twins 66 to
// 71.
TEST_F(RasterValues, PerVertexColourOnTexturesIntoDisplayPixels) {
    const Texture white = Uniform(0xFFFFFFFF);
    const Texture grey = Uniform(0xFF808080);
    std::vector<ValueCase> cases;
    // Each member gets three cases. Constant alpha 0 leaves the pixel in both layouts. Vertex
    // alpha 0 into 888 is expected to keep the colour fields but clear the top byte, so 0xAA406080
    // becomes 0x406080.
    for (int member = 48; member <= 53; ++member) {
        cases.push_back(
            {"constant alpha 0", member, Layout::k888, Argb(0, 255, 255, 255), 0x123456, kUnchanged, white});
        cases.push_back(
            {"constant alpha 0 565", member + 18, Layout::k565, Argb(0, 255, 255, 255), 0x1234, kUnchanged, white});
        cases.push_back(
            {"vertex alpha 0", member, Layout::k888, kWhite, 0xAA406080, 0x406080, white, 0.5, 0.5, 0x00FFFFFF});
    }
    const std::vector<ValueCase> more = {
        {"white 888", 48, Layout::k888, kWhite, 0, 0xFDFDFD, white},
        {"white 565", 66, Layout::k565, kWhite, 0, 0xFFFF, white},
        {"white 555", 66, Layout::k555, kWhite, 0, 0x7FFF, white},
        {"smooth white 888", 50, Layout::k888, kWhite, 0, 0xF9F9F9, white},
        {"smooth white 565", 68, Layout::k565, kWhite, 0, 0xFFDF, white},
        {"smooth white 555", 68, Layout::k555, kWhite, 0, 0x7FFF, white},
        {"vertex alpha 242 written", 48, Layout::k888, kWhite, 0, 0x7F7F7F, grey, 0.5, 0.5, 0xF2FFFFFF},
        {"vertex alpha 242 added", 51, Layout::k888, kWhite, 0, 0x7F7F7F, grey, 0.5, 0.5, 0xF2FFFFFF},
        {"vertex alpha 241 blends", 48, Layout::k888, kWhite, 0, 0x767676, grey, 0.5, 0.5, 0xF1FFFFFF},
        {"vertex alpha 241 scales", 51, Layout::k888, kWhite, 0, 0x767676, grey, 0.5, 0.5, 0xF1FFFFFF},
        {"no texels: black by the vertex alpha", 48, Layout::k888, kWhite, 0x00FFFFFF, 0x393939, NoTexels(), 0.5, 0.5,
         0xC8FFFFFF},
        {"no texels: additive", 51, Layout::k888, kWhite, 0xAB123456, 0x123456, NoTexels(), 0.5, 0.5, 0xC8FFFFFF},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    Check(cases);
}

// Members 0, 6 and 12 are white into ARGB, 888 and 565, drawn straight through the table with no
// Canvas, so the uneven pitch reaches the member as given.
TEST_F(RasterValues, RowsFollowThePitchRoundedDown) {
    // Pitches that are not a multiple of the pixel size: row r starts r * (pitch / size) pixels on.
    for (int member : {0, 6, 12}) {
        const RasterTest::TestEnvironment env(member == 12 ? Layout::k565 : Layout::k888);
        const int bytes = member == 12 ? 2 : 4;
        // The pitch is 23 bytes for 4-byte pixels and 11 for 2-byte ones. Integer division leaves
        // 5 pixels, so row r starts 20r or 10r bytes in, and not 23r or 11r.
        const int32_t pitch = 5 * bytes + bytes - 1;
        // Four rows are filled with 0xAB. White pixels contain only 0xFF or 0x00 bytes, so the
        // final count sees exactly the bytes that were written.
        std::vector<uint8_t> dest(size_t(pitch) * 4, 0xAB);
        const RasterVertex tri[3] = {Vertex(0, 0), Vertex(5, 0), Vertex(0, 8)};
        const RasterTexture tex = {};
        const RasterColor color = kWhite;
        // The test expects this clip to leave one pixel in each of rows 0 to 2, at the row's first
        // pixel, and nothing else.
        const RasterClip clip = {0, 0, 1, 3};
        mTable.entry[member](tri, dest.data(), pitch, &tex, &color, &clip, env.Get());
        for (int row = 0; row < 3; ++row) {
            uint32_t v = 0;
            // Copies the pixel's bytes into the zeroed v. A 2-byte pixel therefore leaves the
            // other half of v at 0.
            std::memcpy(&v, &dest[size_t(row) * (pitch / bytes) * bytes], bytes);
            // Member 0 writes opaque ARGB white, member 6 writes white with the top byte cleared,
            // and member 12 writes 565 white.
            EXPECT_EQ(v, member == 0 ? 0xFFFFFFFFu : (member == 6 ? 0x00FFFFFFu : 0xFFFFu)) << member << " row " << row;
        }
        // Every byte except the three written pixels must still hold 0xAB. This rules out writes
        // at the full 23- or 11-byte pitch.
        EXPECT_EQ(std::count(dest.begin(), dest.end(), 0xAB), long(dest.size()) - 3 * bytes) << member;
    }
}

// Interpolated channels fade to 0 toward the lower edge; the stepping carries some of them a little below zero.
// They read as 0: a dark edge stays dark and a transparent one transparent.
TEST_F(RasterValues, ChannelsSteppedBelowZeroReadAsZero) {
    // One fade: a member, the layout it draws, and the packed colours of the apex and of the two
    // lower vertices.
    struct Fade {
        int member;
        Layout layout;
        uint32_t top, bottom; // vertex colours
    };
    const Fade fades[] = {
        {4, Layout::kArgb, 0xFFFF0000, 0xFF000000},                                              // red fades out
        {10, Layout::k888, 0xFFFF0000, 0xFF000000},  {4, Layout::kArgb, 0xFF00FF00, 0x0000FF00}, // alpha fades out
        {30, Layout::kArgb, 0xFFFFFFFF, 0x00FFFFFF}, {33, Layout::kArgb, 0xFFFFFFFF, 0x00FFFFFF},
        {48, Layout::k888, 0xFFFFFFFF, 0x00FFFFFF},  {31, Layout::kArgb, 0xFFFF0000, 0xFF000000},
    };
    // An opaque white 2 x 2 texture, so the textured members show the vertex colour unchanged.
    const Texture tex = Uniform(0xFFFFFFFF, 2, 2);
    const RasterTexture rt = {tex.texels.data(), nullptr, 2, 2, 4};
    // One generator shared by all fades, seeded with 7, so each fade gets different but repeatable
    // triangles.
    std::mt19937 rng(7);
    for (const Fade& f : fades) {
        SCOPED_TRACE(RasterTest::MemberName(f.member));
        // Sums the reference's below-zero pixels over the 40 triangles. It is checked after the
        // loop, so each fade must really reach the below-zero case at least once.
        int reached = 0;
        for (int n = 0; n < 40; ++n) {
            const RasterTest::FadeDraw drawn =
                RasterTest::DrawFade(mTable, f.member, f.layout, rt, f.top, f.bottom, rng);
            reached += drawn.negativeChannels;
            // The member must match the reference byte for byte, borders included. An ASSERT
            // failure leaves the whole test body at the first mismatch.
            ASSERT_EQ(drawn.mine.Bytes(), drawn.reference.Bytes()) << "triangle " << n;
            // Along the faded lower edge nothing bright or newly opaque appears.
            for (int yy = 40; yy < 48; ++yy)
                for (int xx = 0; xx < 48; ++xx) {
                    const uint32_t p = drawn.mine.Get(xx, yy);
                    // Only the red fade on member 4 checks the red channel: it must stay below 128
                    // in rows 40 to 47.
                    if (f.member == 4 && f.top == 0xFFFF0000) {
                        EXPECT_LT((p >> 16) & 0xFF, 128u) << xx << "," << yy;
                    }
                    // The alpha check runs only for fades whose lower vertices have alpha 0, into
                    // ARGB, and leaves member 33 out.
                    if (f.bottom >> 24 == 0 && f.layout == Layout::kArgb && f.member != 33) {
                        EXPECT_LT(p >> 24, 128u) << xx << "," << yy;
                    }
                }
        }
        EXPECT_GT(reached, 0) << "no channel was stepped below zero";
    }
}

// Random triangles drawn by two members that must agree.
class MemberPairs : public RasterValues {
protected:
    // Draws 30 random triangles with members a and b on identical copies of a random destination.
    // The whole canvases, borders included, must then be byte-identical.
    void ExpectSame(int a, const RasterColor& colorA, int b, const RasterColor& colorB, bool sameVertexColours) {
        const RasterTest::MemberParams p = RasterTest::ParamsOf(a);
        const Layout layout = RasterTest::LayoutForDest(p.destFormat);
        const RasterTest::TestEnvironment env(layout);
        // The layout and pixel size both come from member a, so b must draw into the same
        // destination format.
        const int bytes = p.destFormat == kDestDisplay16 ? 2 : 4;
        // The seed depends on the pair, so every pair has its own triangles, and a failing pair
        // repeats the same triangles on every run.
        std::mt19937 rng(uint32_t(a * 1000 + b));
        // The coordinates run from -4 to 36 around a 32 x 32 clip, so vertices can fall outside it
        // on every side.
        std::uniform_real_distribution<double> pos(-4, 36);
        // The texels are refilled with random words for each triangle, so their alphas fall above,
        // between and below the thresholds the worked cases show.
        std::vector<uint32_t> texels(5 * 4);
        const RasterTexture tex = {texels.data(), nullptr, 5, 4, 20};
        for (int n = 0; n < 30; ++n) {
            for (uint32_t& t : texels)
                t = rng();
            RasterVertex tri[3];
            // Drawn before the vertices and used for all three of them when sameVertexColours is
            // set.
            const uint32_t shared = rng();
            for (RasterVertex& r : tri) {
                // u lies in [-2, 7) texels and v in [-2, 6) texels on a 5 x 4 texture, so samples
                // also land outside the texture.
                r = Vertex(pos(rng), pos(rng), int32_t(rng() % (9 << 16)) - (2 << 16),
                           int32_t(rng() % (8 << 16)) - (2 << 16));
                RasterTest::SetColor(r, sameVertexColours ? shared : uint32_t(rng()));
            }
            // There is a 1-pixel border on each canvas. Both then receive the same random word for
            // every pixel, so any difference comes from the members.
            Canvas first(32, 32, bytes, 1, 0), second(32, 32, bytes, 1, 0);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const uint32_t d = rng();
                    first.Set(x, y, d);
                    second.Set(x, y, d);
                }
            const RasterClip clip = {0, 0, 32, 32};
            RasterColor ca = colorA, cb = colorB;
            if (sameVertexColours) {
                // The constant member takes the vertex colour times the constant colour over 256.
                const uint32_t v = shared;
                // The product is taken per channel and shifted right by 8. For example, the shared
                // colour 0x80FFFFFF with the constant {230, 200, 255, 120} gives {115, 199, 254,
                // 119}.
                cb = {int32_t(((v >> 24) * uint32_t(colorA.alpha)) >> 8),
                      int32_t((((v >> 16) & 0xFF) * uint32_t(colorA.red)) >> 8),
                      int32_t((((v >> 8) & 0xFF) * uint32_t(colorA.green)) >> 8),
                      int32_t(((v & 0xFF) * uint32_t(colorA.blue)) >> 8)};
                // A triangle whose product alpha is 0 is skipped without drawing. Its random draws
                // are already used, so the later triangles stay the same.
                if (cb.alpha == 0)
                    continue;
            }
            // Both members get the same triangle and clip. Only the colour pointer differs: colorA
            // for a, and colorB or the product for b.
            mTable.entry[a](tri, first.Origin(), first.Pitch(), &tex, &ca, &clip, env.Get());
            mTable.entry[b](tri, second.Origin(), second.Pitch(), &tex, &cb, &clip, env.Get());
            ASSERT_EQ(first.Bytes(), second.Bytes())
                << RasterTest::MemberName(a) << " vs " << RasterTest::MemberName(b) << ", triangle " << n;
        }
    }
};

// Compares members 24 to 29 with 18 to 23, 42 to 47 with 36 to 41, and 60 to 65 with 54 to 59. The
// first member of each pair gets 256 in all four values, and the second gets kWhite.
TEST_F(MemberPairs, ColourOf256IsTheWhiteMember) {
    // Alpha and channels of 256 make the tint and the alpha scaling identities.
    for (int first : {24, 42, 60})
        for (int k = 0; k < 6; ++k)
            ExpectSame(first + k, {256, 256, 256, 256}, first - 6 + k, kWhite, false);
}

TEST_F(MemberPairs, EqualVertexColoursAreTheConstantMember) {
    // Per-vertex colours that agree at all three vertices draw what the constant-colour member draws with their
    // product with the constant colour.
    const RasterColor constant = {230, 200, 255, 120};
    // Compares the per-vertex members 4, 5, 10, 11, 16 and 17 with the constant-colour members 2,
    // 3, 8, 9, 14 and 15.
    for (int member : {4, 5, 10, 11, 16, 17})
        ExpectSame(member, constant, member - 2, constant, true);
    // Compares the textured per-vertex families 30 to 35, 48 to 53 and 66 to 71 with the
    // constant-tint members six below each.
    for (int first : {30, 48, 66})
        for (int k = 0; k < 6; ++k)
            ExpectSame(first + k, constant, first - 6 + k, constant, true);
}

} // namespace
