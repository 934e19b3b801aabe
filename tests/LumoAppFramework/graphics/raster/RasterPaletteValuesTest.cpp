// What the palettised members write: the worked values of the constant-colour tint, the ARGB write, the additive
// write, the display-format write and the per-vertex colour, with the mended rules for weight 0, saturated
// blends and negative interpolated channels; and the colour alpha that stops a member.
#include "RasterTestSupport.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Lumo;
using RasterTest::Layout;

namespace {

// Check swaps this marker for the case's own before value (only its low 16 bits on a 565 or 555
// layout), so a case never compares against the marker word itself.
constexpr uint32_t kUnchanged = 0xDEADBEEFu; // expected value meaning "the pixel keeps what it held"

// A palettised texture of width x height texels that all use the index 77.
struct Texture {
    // The palette word that DrawOne stores at index 77, the index every texel of the texture uses;
    // the default is opaque white.
    uint32_t word = 0xFFFFFFFFu;
    int width = 1, height = 1;
    // Passed to the rasterizer as the texel count while the index buffer still holds width x
    // height entries, so a count of 0 describes a texture that declares no texels over a buffer
    // that is still readable.
    int texelCount = -1; // -1: width x height
};
// A 1 x 1 texture whose only texel resolves to the given word; the other fields keep their
// defaults, so the count is the real width x height.
Texture Word(uint32_t word) {
    return {word};
}
// The texture every ValueCase uses unless a case names another one.
const Texture kWhiteTexel = Word(0xFFFFFFFFu);
// One index in storage but a declared count of 0: the cases named "no texel" expect black, or an
// unchanged pixel when the member skips or adds nothing.
Texture NoTexels() {
    return {0xFFFFFFFFu, 1, 1, 0};
}

// Pixel (0, 0) of a triangle covering the top-left corner of a small destination, every vertex with the same
// u, v (in texels) and colour. With the default u and v of 0.5 a smooth sample falls on a texel's centre.
struct ValueCase {
    // Shown in the scoped trace together with the member's name.
    const char* name;
    // An index into the rasterizer table; every member named here lies in the palettised range
    // from 72 upwards.
    int member;
    // The destination layout that DrawCornerPixel builds the environment for; 565 and 555 also
    // make Check compare 16-bit values.
    Layout layout;
    RasterColor color;
    // The destination pixel's value before the draw.
    uint32_t before;
    // The pixel expected after the draw, or kUnchanged when it must keep its value.
    uint32_t after;
    Texture texture = kWhiteTexel;
    // Handed to DrawCornerPixel for every vertex; its alpha and channels only change the outcome
    // of the per-vertex members.
    uint32_t vertexColor = 0xFFFFFFFFu; // per-vertex members
    // Texture coordinates in texels, the same at all three vertices, so every pixel samples the
    // same place.
    double u = 0.5, v = 0.5;
};

// Opaque white at full strength: with it the constant-colour tint takes one step off a 255
// channel, as in the "white colour tints one step" case.
constexpr RasterColor kWhite = {255, 255, 255, 255};
// Alpha comes first, in the order the RasterColor aggregate is initialised, so Argb(0, 255, 255,
// 255) is white at colour alpha 0.
RasterColor Argb(int a, int r, int g, int b) {
    return {a, r, g, b};
}

// Draws one case's corner pixel with a palette whose only meaningful entry is 77, and returns what
// the member wrote there.
uint32_t DrawOne(const TriangleRasterizerTable& table, const ValueCase& c) {
    // Every other palette entry holds a colour that no case expects.
    std::vector<uint32_t> palette(256, 0x80C01020u);
    // Every other entry keeps 0x80C01020, so a read of any index other than 77 would show up as a
    // wrong value.
    palette[77] = c.texture.word;
    // All indices are 77, so each texel a smooth sample reads, including its four neighbours and
    // the clamped edges, resolves to the same word.
    const std::vector<uint8_t> indices(size_t(c.texture.width) * size_t(c.texture.height), 77);
    // A negative texelCount means the whole index buffer; a value of 0 or more is passed on
    // unchanged, as NoTexels needs.
    const uint32_t count = c.texture.texelCount >= 0 ? uint32_t(c.texture.texelCount) : uint32_t(indices.size());
    const RasterTexture tex = {indices.data(), palette.data(), c.texture.width, c.texture.height, count};
    // The helper draws the corner triangle over a destination holding before, reporting the pixel
    // and whether the surrounding canaries survived.
    const RasterTest::CornerPixel drawn =
        RasterTest::DrawCornerPixel(table, c.member, c.layout, tex, c.color, c.before, c.u, c.v, c.vertexColor);
    // A non-fatal check, so the pixel is still returned and compared even when the border was
    // damaged.
    EXPECT_TRUE(drawn.borderIntact);
    return drawn.pixel;
}

// Fills the rasterizer table before each test; Check and the helpers below then run cases against
// it.
class PaletteValues : public testing::Test {
protected:
    // The table is filled afresh in each test, so no test relies on another having run.
    void SetUp() override { InitTriangleRasterizers(mTable); }
    // Runs each case on its own and reports a mismatch in hex, tagged with the case and member
    // names.
    void Check(const std::vector<ValueCase>& cases) {
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " (" << RasterTest::MemberName(c.member) << ")");
            // Any layout other than 565 or 555 counts as 32-bit: an unchanged 16-bit pixel is
            // compared through its low 16 bits only, because only two bytes are read back.
            const bool wide = !(c.layout == Layout::k565 || c.layout == Layout::k555);
            // For example a 565 case with before 0x1234 and kUnchanged expects 0x1234, and a k888
            // case with before 0x10203 expects 0x10203 whole.
            const uint32_t expected = c.after == kUnchanged ? (wide ? c.before : c.before & 0xFFFFu) : c.after;
            EXPECT_EQ(DrawOne(mTable, c), expected) << std::hex << "want 0x" << expected;
        }
    }
    // The members of a colour mode (and, when given, a blend mode) in every destination format.
    static std::vector<int> Members(int colorMode, int drawMode = -1) {
        // Scans only the palettised members, from index 72 to the end of the table, in table
        // order.
        std::vector<int> out;
        for (int member = 72; member < kTriangleRasterizerCount; ++member) {
            const RasterTest::MemberParams p = RasterTest::ParamsOf(member);
            // A drawMode of -1, the default, accepts every blend mode of the colour mode.
            if (p.colorMode == colorMode && (drawMode < 0 || p.drawMode == drawMode))
                out.push_back(member);
        }
        return out;
    }
    // The layout follows the member's destination format, so a generated case always draws into
    // the format its member writes.
    static Layout LayoutOf(int member) { return RasterTest::LayoutForDest(RasterTest::ParamsOf(member).destFormat); }
    TriangleRasterizerTable mTable;
};

// Colour modes 1 and 2 must leave the pixel untouched at colour alpha 0, while colour mode 0
// members draw their texel whatever the colour holds.
TEST_F(PaletteValues, ColourAlphaZeroStopsTintedMembersOnly) {
    std::vector<ValueCase> cases;
    // Colour modes 1 and 2 are the ones whose members read the constant colour; the loop adds
    // every such member in every destination format.
    for (int colorMode = 1; colorMode <= 2; ++colorMode)
        for (int member : Members(colorMode))
            cases.push_back({"colour alpha 0", member, LayoutOf(member), Argb(0, 255, 255, 255), 0x1234, kUnchanged});
    // Colour mode 0 reads no field of the colour.
    cases.push_back({"white ignores the colour", 72, Layout::kArgb, Argb(0, 0, 0, 0), 0x1234, 0xFFFFFFFF});
    // Member 93 adds white into a k888 pixel: every field saturates and the top byte comes out as
    // 0, even though the colour is all zeros.
    cases.push_back({"white additive ignores it", 93, Layout::k888, Argb(0, 0, 0, 0), 0x10203, 0xFFFFFF});
    // A 565 smooth member draws the white texel as full fields, 0xFFFF, with the colour all zeros.
    cases.push_back({"white smooth ignores it", 110, Layout::k565, Argb(0, 0, 0, 0), 0x1234, 0xFFFF});
    Check(cases);
}

TEST_F(PaletteValues, ConstantColourTint) {
    // Worked values of the tint, of the alpha thresholds around 8/9 and 240/241, of the no-texel
    // cases and of the wrapping channel.
    std::vector<ValueCase> cases = {
        {"white colour tints one step", 78, Layout::kArgb, kWhite, 0, 0xFFFE7F00, Word(0x12FF8001)},
        {"alpha 241 writes whole", 78, Layout::kArgb, Argb(241, 255, 255, 255), 0x12345678, 0xFF7F7F7F,
         Word(0xFF808080)},
        {"alpha 240 weighs 239", 78, Layout::kArgb, Argb(240, 255, 255, 255), 0xFF000000, 0xFF767676, Word(0xFF808080)},
        // Weight 0 leaves the pixel as it was.
        {"alpha 1 over half alpha", 78, Layout::kArgb, Argb(1, 255, 255, 255), 0x80404040, kUnchanged},
        {"alpha 1 over transparent", 78, Layout::kArgb, Argb(1, 255, 255, 255), 0x00404040, kUnchanged},
        {"texel alpha 8 skipped", 79, Layout::kArgb, kWhite, 0xFF000000, kUnchanged, Word(0x08FFFFFF)},
        {"texel alpha 9 weighs 8", 79, Layout::kArgb, kWhite, 0xFF000000, 0xFF070707, Word(0x09FFFFFF)},
        {"texel alpha 241 whole", 79, Layout::kArgb, kWhite, 0xFF000000, 0xFFFEFEFE, Word(0xF1FFFFFF)},
        {"texel alpha 240 weighs 239", 79, Layout::kArgb, kWhite, 0xFF000000, 0xFFEDEDED, Word(0xF0FFFFFF)},
        {"texel alpha 255, colour 241", 79, Layout::kArgb, Argb(241, 255, 255, 255), 0xFF000000, 0xFFFEFEFE},
        {"texel alpha 255, colour 240", 79, Layout::kArgb, Argb(240, 255, 255, 255), 0xFF000000, 0xFFEDEDED},
        {"additive colour alpha 240", 81, Layout::kArgb, Argb(240, 255, 255, 255), 0xFF000000, 0xFFEDEDED},
        {"additive colour alpha 241", 81, Layout::kArgb, Argb(241, 255, 255, 255), 0xFF000000, 0xFFFEFEFE},
        // The tinted 254 is reduced to 31, then scaled: 31 x 239 >> 8 = 28 (scaling first would give 29).
        {"5-bit red scaled after the reduction", 117, Layout::k565, Argb(240, 255, 255, 255), 0x0000, 28 << 11,
         Word(0xFFFF0000)},
        {"no texel: black", 78, Layout::kArgb, kWhite, 0x12345678, 0xFF000000, NoTexels()},
        {"no texel: display black", 96, Layout::k888, kWhite, 0xAB123456, 0x000000, NoTexels()},
        {"no texel: palette alpha skips", 79, Layout::kArgb, kWhite, 0x12345678, kUnchanged, NoTexels()},
        {"no texel: additive adds nothing", 81, Layout::kArgb, kWhite, 0x12345678, kUnchanged, NoTexels()},
        {"smooth coverage 254 whole", 80, Layout::kArgb, kWhite, 0xFF000000, 0xFFFBFBFB},
        {"smooth coverage 254, colour 241", 80, Layout::kArgb, Argb(241, 255, 255, 255), 0xFF000000, 0xFFEDEDED},
        // A filtered 200 (texel 202 on its centre) tinted by 255 is 199, then 198 after the alpha.
        {"smooth additive 200 adds 198", 83, Layout::kArgb, kWhite, 0x00000000, 0x00C6C6C6, Word(0xFFCACACA)},
        {"colour channel above 255 wraps", 78, Layout::kArgb, Argb(255, 300, 255, 255), 0, 0xFF2A0000,
         Word(0xFFFF0000)},
    };
    // Coverage 8 is skipped whatever the colour.
    for (int member : {80, 83, 98, 101, 116, 119})
        cases.push_back({"smooth coverage 8", member, LayoutOf(member), kWhite, 0x1234, kUnchanged, Word(0x09FFFFFF)});
    Check(cases);
}

// The ARGB write: alpha 8 and below is skipped and 240 and above is written whole, and in between
// destination alpha and colour combine, as the transparent-destination cases show.
TEST_F(PaletteValues, WritingIntoArgb) {
    Check({
        {"opaque keeps the texel's channels", 72, Layout::kArgb, kWhite, 0xABCDEF01, 0xFF345678, Word(0x12345678)},
        {"opaque, no texel", 72, Layout::kArgb, kWhite, 0xABCDEF01, 0xFF000000, NoTexels()},
        {"alpha 8 over opaque", 73, Layout::kArgb, kWhite, 0xFF000000, kUnchanged, Word(0x08FFFFFF)},
        {"alpha 8 over transparent", 73, Layout::kArgb, kWhite, 0x00000000, kUnchanged, Word(0x08FFFFFF)},
        {"alpha 9 over opaque black", 73, Layout::kArgb, kWhite, 0xFF000000, 0xFF080808, Word(0x09FFFFFF)},
        {"alpha 9 over transparent", 73, Layout::kArgb, kWhite, 0x00000000, 0x08E3E3E3, Word(0x09FFFFFF)},
        {"alpha 9 over alpha 9", 73, Layout::kArgb, kWhite, 0x09FFFFFF, 0x11DFDFDF, Word(0x09FFFFFF)},
        {"alpha 239 over opaque black", 73, Layout::kArgb, kWhite, 0xFF000000, 0xFFEEEEEE, Word(0xEFFFFFFF)},
        {"alpha 239 over transparent", 73, Layout::kArgb, kWhite, 0x00000000, 0xEEFEFEFE, Word(0xEFFFFFFF)},
        {"alpha 240 opaque", 73, Layout::kArgb, kWhite, 0x12345678, 0xFF000000, Word(0xF0000000)},
        {"half white over transparent", 73, Layout::kArgb, kWhite, 0x00000000, 0x7FFEFEFE, Word(0x80FFFFFF)},
        {"half white over black", 73, Layout::kArgb, kWhite, 0xFF000000, 0xFF7F7F7F, Word(0x80FFFFFF)},
        {"half white over white", 73, Layout::kArgb, kWhite, 0xFFFFFFFF, 0xFFFEFEFE, Word(0x80FFFFFF)},
        {"half black over white", 73, Layout::kArgb, kWhite, 0xFFFFFFFF, 0xFF7F7F7F, Word(0x80000000)},
        {"half red over half blue", 73, Layout::kArgb, kWhite, 0x800000FF, 0xBFA90054, Word(0x80FF0000)},
        {"alpha 239 over white", 73, Layout::kArgb, kWhite, 0xFFFFFFFF, 0xFF204060, Word(0xEF123456)},
        {"smooth coverage 254", 74, Layout::kArgb, kWhite, 0x12345678, 0xFFFDFDFD},
        {"smooth coverage 128 over transparent", 74, Layout::kArgb, kWhite, 0x00000000, 0x7FFEFEFE, Word(0x81FFFFFF)},
        {"smooth coverage 128 over black", 74, Layout::kArgb, kWhite, 0xFF000000, 0xFF7F7F7F, Word(0x81FFFFFF)},
        {"smooth coverage 8", 74, Layout::kArgb, kWhite, 0x12345678, kUnchanged, Word(0x09FFFFFF)},
        // Factor 0 leaves the pixel as it was.
        {"factor 0 over half alpha", 78, Layout::kArgb, Argb(1, 255, 255, 255), 0x80404040, kUnchanged},
        {"factor 0 over white", 78, Layout::kArgb, Argb(1, 255, 255, 255), 0xFFFFFFFF, kUnchanged},
        {"factor 0 over opaque grey", 78, Layout::kArgb, Argb(1, 255, 255, 255), 0xFF404040, kUnchanged},
        {"no texel at colour alpha 255", 78, Layout::kArgb, kWhite, 0x12345678, 0xFF000000, NoTexels()},
        {"no texel at colour alpha 128", 78, Layout::kArgb, Argb(128, 255, 255, 255), 0xFFFFFFFF, 0xFF7F7F7F,
         NoTexels()},
        {"tinted smooth, colour alpha 255", 80, Layout::kArgb, kWhite, 0x12345678, 0xFFFBFBFB},
        {"tinted smooth, colour alpha 241", 80, Layout::kArgb, Argb(241, 255, 255, 255), 0xFF000000, 0xFFEDEDED},
        {"tinted smooth, colour alpha 4, over black", 80, Layout::kArgb, Argb(4, 255, 255, 255), 0xFF000000,
         0xFF030303},
        // A quotient of 256 stores 255, not 0.
        {"tinted smooth, colour alpha 4, over transparent", 80, Layout::kArgb, Argb(4, 255, 255, 255), 0x00000000,
         0x02FFFFFF},
        {"tinted smooth, colour alpha 2", 80, Layout::kArgb, Argb(2, 255, 255, 255), 0x00123456, 0x00FFFFFF},
    });
}

// Additive writes saturate each channel and keep the destination's alpha byte in ARGB, while
// display layouts clear the top byte; 16-bit cases check the per-field saturation.
TEST_F(PaletteValues, AdditiveWriting) {
    std::vector<ValueCase> cases = {
        {"white opaque saturates, alpha stays", 75, Layout::kArgb, kWhite, 0x80F0E0D0, 0x80FFFFFF, Word(0xFF102030)},
        {"alpha 128", 76, Layout::kArgb, kWhite, 0x00102030, 0x008F6050, Word(0x80FF8040)},
        {"alpha 8", 76, Layout::kArgb, kWhite, 0x00102030, kUnchanged, Word(0x08FF8040)},
        {"alpha 9", 76, Layout::kArgb, kWhite, 0x00102030, 0x00182432, Word(0x09FF8040)},
        {"alpha 239", 76, Layout::kArgb, kWhite, 0x00102030, 0x00FE976B, Word(0xEFFF8040)},
        {"alpha 240", 76, Layout::kArgb, kWhite, 0x00102030, 0x00FFA070, Word(0xF0FF8040)},
        {"tinted alpha 240 weighs 239", 82, Layout::kArgb, kWhite, 0x00102030, 0x00FD966A, Word(0xF0FF8040)},
        {"tinted alpha 241 whole", 82, Layout::kArgb, kWhite, 0x00102030, 0x00FF9F6F, Word(0xF1FF8040)},
        {"no texel keeps the pixel", 75, Layout::kArgb, kWhite, 0x12345678, kUnchanged, NoTexels()},
        {"no texel clears the top byte", 93, Layout::k888, kWhite, 0xAB123456, 0x00123456, NoTexels()},
        {"565 opaque over 0", 111, Layout::k565, kWhite, 0x0000, 0x8410, Word(0xFF808080)},
        {"565 opaque over full fields", 111, Layout::k565, kWhite, 0xFFFF, 0xFFFF, Word(0xFF808080)},
        {"565 alpha 200", 112, Layout::k565, kWhite, 0x0000, 0xC620, Word(0xC8FFFF0F)},
        {"555 clears bit 15", 111, Layout::k555, kWhite, 0x9234, 0x1655, Word(0xFF080808)},
        {"smooth coverage 8", 77, Layout::kArgb, kWhite, 0x12345678, kUnchanged, Word(0x09FFFFFF)},
        {"smooth white on a centre", 77, Layout::kArgb, kWhite, 0x00000000, 0x00FDFDFD},
        {"smooth tinted 200 adds 198", 83, Layout::kArgb, kWhite, 0x00000000, 0x00C6C6C6, Word(0xFFCACACA)},
        {"per-vertex full strength adds whole", 87, Layout::kArgb, kWhite, 0x00000000, 0x007F7F7F, Word(0xFF808080)},
        {"constant alpha 240 weighs 239", 81, Layout::kArgb, Argb(240, 255, 255, 255), 0, 0x00EDEDED},
        {"constant alpha 241 whole", 81, Layout::kArgb, Argb(241, 255, 255, 255), 0, 0x00FEFEFE},
    };
    // Every additive member of the two tinted colour modes must leave a pixel untouched at colour
    // alpha 0.
    for (int colorMode = 1; colorMode <= 2; ++colorMode)
        for (int member : Members(colorMode, kDrawAdditive))
            cases.push_back(
                {"constant alpha 0", member, LayoutOf(member), Argb(0, 255, 255, 255), 0x10203, kUnchanged});
    Check(cases);
}

// Display-format writes: texel alpha and the pixel's top byte are dropped in k888, and 565 and 555
// keep only the top bits of each channel, so blue 7 stores 0.
TEST_F(PaletteValues, WritingIntoDisplayPixels) {
    Check({
        {"opaque drops the texel alpha and the top byte", 90, Layout::k888, kWhite, 0xFFFFFFFF, 0x00123456,
         Word(0xAB123456)},
        {"opaque, no texel: black", 90, Layout::k888, kWhite, 0xAB123456, 0x000000, NoTexels()},
        {"half black over magenta", 91, Layout::k888, kWhite, 0x00FF00FF, 0x7F007F, Word(0x80000000)},
        {"half white over black clears the top byte", 91, Layout::k888, kWhite, 0xFF000000, 0x7F7F7F, Word(0x80FFFFFF)},
        {"black alpha 8 over white", 91, Layout::k888, kWhite, 0xFFFFFF, kUnchanged, Word(0x08000000)},
        {"black alpha 9 over white", 91, Layout::k888, kWhite, 0xFFFFFF, 0xF6F6F6, Word(0x09000000)},
        {"black alpha 239 over white", 91, Layout::k888, kWhite, 0xFFFFFF, 0x101010, Word(0xEF000000)},
        {"black alpha 240 over white", 91, Layout::k888, kWhite, 0xFFFFFF, 0x000000, Word(0xF0000000)},
        {"white weight 128 over white", 91, Layout::k888, kWhite, 0xFFFFFF, 0xFFFFFE, Word(0x80FFFFFF)},
        {"colour alpha 240 over white", 96, Layout::k888, Argb(240, 255, 255, 255), 0xFFFFFF, 0x101010,
         Word(0xFF000000)},
        {"colour alpha 241 over white", 96, Layout::k888, Argb(241, 255, 255, 255), 0xFFFFFF, 0x000000,
         Word(0xFF000000)},
        {"colour alpha 1 keeps the fields", 96, Layout::k888, Argb(1, 255, 255, 255), 0xFFFFFF, 0xFFFFFF,
         Word(0xFF000000)},
        {"factor 0 clears the top byte", 96, Layout::k888, Argb(1, 255, 255, 255), 0xFF123456, 0x123456},
        {"565 opaque", 108, Layout::k565, kWhite, 0x0000, 0x8218, Word(0xFF8040C0)},
        {"565 opaque, low channels", 108, Layout::k565, kWhite, 0xFFFF, 0x11AA, Word(0xFF123456)},
        {"565 blue 7 stores 0", 108, Layout::k565, kWhite, 0xFFFF, 0x0000, Word(0xFF000007)},
        {"565 half white over 0", 109, Layout::k565, kWhite, 0x0000, 0x7BEF, Word(0x80FFFFFF)},
        {"555 opaque", 108, Layout::k555, kWhite, 0x8000, 0x4118, Word(0xFF8040C0)},
        {"smooth coverage 254", 92, Layout::k888, kWhite, 0xAB000000, 0xFDFDFD},
        {"smooth coverage 8", 92, Layout::k888, kWhite, 0xAB123456, kUnchanged, Word(0x09FFFFFF)},
        {"tinted smooth coverage 8", 98, Layout::k888, Argb(100, 255, 255, 255), 0xAB123456, kUnchanged,
         Word(0x09FFFFFF)},
        {"per-vertex full strength is whole", 102, Layout::k888, kWhite, 0xAB000000, 0xFDFDFD},
        {"per-vertex full strength 565", 120, Layout::k565, kWhite, 0x0000, 0xFFFF},
    });
}

// Per-vertex members tint with the interpolated vertex colour; the vertex-alpha thresholds sit one
// step higher (241 weighs 239, 242 is whole) than the constant-colour ones.
TEST_F(PaletteValues, PerVertexColour) {
    // Given as the vertex colour of the no-texel cases that expect full strength.
    const uint32_t white = 0xFFFFFFFFu;
    Check({
        {"integer parts of 254", 84, Layout::kArgb, kWhite, 0x12345678, 0xFFFD7F00, Word(0xFFFF8000)},
        {"vertex alpha 242 whole", 84, Layout::kArgb, kWhite, 0xFF000000, 0xFFFDFDFD, kWhiteTexel, 0xF2FFFFFF},
        {"vertex alpha 241 weighs 239", 84, Layout::kArgb, kWhite, 0xFF000000, 0xFFECECEC, kWhiteTexel, 0xF1FFFFFF},
        {"constant red 0", 84, Layout::kArgb, Argb(255, 0, 255, 255), 0x12345678, 0xFF00FDFD},
        {"texel alpha 8 skipped at alpha 254", 85, Layout::kArgb, kWhite, 0xFF000000, kUnchanged, Word(0x08FFFFFF)},
        {"texel alpha 9 weighs 8", 85, Layout::kArgb, kWhite, 0xFF000000, 0xFF070707, Word(0x09FFFFFF)},
        // Factor 0 leaves an ARGB pixel as it was; a display pixel keeps its fields.
        {"vertex alpha 0", 84, Layout::kArgb, kWhite, 0xFFC8C8C8, kUnchanged, kWhiteTexel, 0x00FFFFFF},
        {"vertex alpha 0, display", 102, Layout::k888, kWhite, 0xAA406080, 0x406080, kWhiteTexel, 0x00FFFFFF},
        {"no texel, alpha 254: black", 84, Layout::kArgb, kWhite, 0x12345678, 0xFF000000, NoTexels(), white},
        {"no texel, alpha 199: towards black", 84, Layout::kArgb, kWhite, 0xFFFFFFFF, 0xFF393939, NoTexels(),
         0xC8FFFFFF},
        {"no texel, display", 102, Layout::k888, kWhite, 0x00FFFFFF, 0x393939, NoTexels(), 0xC8FFFFFF},
        {"no texel, additive", 87, Layout::kArgb, kWhite, 0x12345678, kUnchanged, NoTexels(), white},
        {"smooth: 253 becomes 251, then 249", 86, Layout::kArgb, kWhite, 0x12345678, 0xFFF9F9F9},
        {"smooth additive", 89, Layout::kArgb, kWhite, 0x00000000, 0x00F9F9F9},
    });
}

// Interpolated channels fade to 0 toward the lower edge; the stepping carries some of them a little below zero,
// and they read as 0: the faded edge stays dark and transparent.
TEST_F(PaletteValues, ChannelsSteppedBelowZeroReadAsZero) {
    // One member with the colours of its upper and lower vertices; the lower one is where the
    // interpolated channels fall to 0.
    struct Fade {
        int member;
        uint32_t top, bottom; // vertex colours
    };
    // Members 84, 86 and 102 fade alpha from 255 to 0; 85, 87 and 123 fade red from 255 to 0 at
    // full alpha, covering ARGB, additive and display destinations.
    const Fade fades[] = {
        {84, 0xFFFFFFFF, 0x00FFFFFF}, {85, 0xFFFF0000, 0xFF000000},  {86, 0xFFFFFFFF, 0x00FFFFFF},
        {87, 0xFFFF0000, 0xFF000000}, {102, 0xFFFFFFFF, 0x00FFFFFF}, {123, 0xFFFF0000, 0xFF000000},
    };
    // Four texels all at index 3, whose word is opaque white, so only the interpolated vertex
    // colour varies across the triangle.
    const std::vector<uint8_t> indices(4, 3);
    std::vector<uint32_t> palette(256, 0);
    palette[3] = 0xFFFFFFFFu;
    const RasterTexture tex = {indices.data(), palette.data(), 2, 2, 4};
    // A fixed seed makes every run draw the same triangles; the generator is shared, so each
    // member continues the sequence where the previous member stopped.
    std::mt19937 rng(11);
    for (const Fade& f : fades) {
        SCOPED_TRACE(RasterTest::MemberName(f.member));
        const Layout layout = LayoutOf(f.member);
        // Totals the negativeChannels that DrawFade reports over the 40 triangles of this member.
        int reached = 0;
        for (int n = 0; n < 40; ++n) {
            const RasterTest::FadeDraw drawn =
                RasterTest::DrawFade(mTable, f.member, layout, tex, f.top, f.bottom, rng);
            reached += drawn.negativeChannels;
            // The member and the reference must agree byte for byte, including where a channel was
            // stepped below zero.
            ASSERT_EQ(drawn.mine.Bytes(), drawn.reference.Bytes()) << "triangle " << n;
            // Along the faded lower edge nothing bright or newly opaque appears.
            for (int yy = 40; yy < 48; ++yy)
                for (int xx = 0; xx < 48; ++xx) {
                    // Rows 40 to 47 of the 48-wide canvas are the ones checked as the faded lower
                    // edge.
                    const uint32_t p = drawn.mine.Get(xx, yy);
                    // With the lower vertex at alpha 0, an ARGB pixel there must stay below half
                    // alpha; a negative alpha read as a large value would break this.
                    if (layout == Layout::kArgb && f.bottom >> 24 == 0) {
                        EXPECT_LT(p >> 24, 128u) << xx << "," << yy;
                    }
                    // With the lower vertex black, red there must stay below 128, for the same
                    // reason.
                    if (layout == Layout::kArgb && f.bottom == 0xFF000000u) {
                        EXPECT_LT((p >> 16) & 0xFF, 128u) << xx << "," << yy;
                    }
                }
        }
        // Makes sure the draws really produced negative channels at least once, so the comparisons
        // above covered that case.
        EXPECT_GT(reached, 0) << "no channel was stepped below zero";
    }
}

} // namespace
