/*
 * Supports the raster tests with fixtures and a plain reference rasterizer. TestEnvironment builds
 * a RasterEnvironment for a pixel layout: saturation tables, channel masks, field widths and
 * shifts. Canvas is a pixel buffer with a canary-filled border, so writes outside the drawing area
 * can be detected. The reference path runs LiteralWalk, which steps a triangle row by row in 16.16
 * fixed point. ReferenceMember then gives each kept pixel's interpolated values to ReferencePixel
 * or PaletteReferencePixel, which compute the new destination word. DrawCornerPixel and DrawFade
 * call a rasterizer table entry on such canvases; DrawFade also draws the reference onto a second
 * canvas so the two can be compared.
 */
#include "RasterTestSupport.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Lumo;

namespace RasterTest {

namespace {

// Per-channel field description; index 0 is the highest field in the word and index 2 the lowest.
struct LayoutFields {
    uint32_t mask[3];
    int bits[3];
    int shift[3];
};

// The two 16-bit layouts have their own field widths; any other layout, such as k888 or kArgb,
// gets three 8-bit fields at shifts 16, 8 and 0.
LayoutFields FieldsOf(Layout layout) {
    switch (layout) {
    case Layout::k565:
        return {{0xF800, 0x07E0, 0x001F}, {5, 6, 5}, {11, 5, 0}};
    case Layout::k555:
        return {{0x7C00, 0x03E0, 0x001F}, {5, 5, 5}, {10, 5, 0}};
    default:
        return {{0xFF0000, 0xFF00, 0xFF}, {8, 8, 8}, {16, 8, 0}};
    }
}

} // namespace

// The 512-entry add table maps i to min(i, 255), so the sum of two 8-bit values (at most 510)
// looks up a saturated result. Each channel table has 2*(top+1)-1 entries, each min(i, top). For a
// 5-bit field, top is 31, giving 63 entries that cover any sum of two field values.
TestEnvironment::TestEnvironment(Layout layout) : mAddClamp(512) {
    for (int i = 0; i < 512; ++i)
        mAddClamp[i] = static_cast<uint8_t>(std::min(i, 255));
    // The environment stores raw pointers into this object's vectors, so it is only usable while
    // this TestEnvironment lives.
    mEnv.addClampTable = mAddClamp.data();
    const LayoutFields fields = FieldsOf(layout);
    for (int c = 0; c < 3; ++c) {
        const int top = (1 << fields.bits[c]) - 1;
        mTables[c].resize(2 * (top + 1) - 1);
        for (int i = 0; i < int(mTables[c].size()); ++i)
            mTables[c][i] = std::min(i, top);
        mEnv.mask[c] = fields.mask[c];
        mEnv.bitCount[c] = fields.bits[c];
        mEnv.shift[c] = fields.shift[c];
        mEnv.colorTable[c] = mTables[c].data();
    }
}

// kDestArgb maps to kArgb and kDestDisplay32 to k888; any other destination uses the 16-bit layout
// the caller passes.
Layout LayoutForDest(int destFormat, Layout layout16) {
    if (destFormat == kDestArgb)
        return Layout::kArgb;
    return destFormat == kDestDisplay32 ? Layout::k888 : layout16;
}

// Draws one triangle over the upper-left half of a 4x4 canvas, with the same u, v and vertex
// colour at every corner. Reports pixel (0,0) and whether the border canary survived.
CornerPixel DrawCornerPixel(const TriangleRasterizerTable& table, int index, Layout layout,
                            const RasterTexture& texture, const RasterColor& color, uint32_t before, double u, double v,
                            uint32_t vertexColor) {
    const TestEnvironment env(layout);
    // The 16-bit layouts use 2-byte pixels; all others use 4.
    Canvas canvas(4, 4, layout == Layout::k565 || layout == Layout::k555 ? 2 : 4);
    canvas.Fill(before);
    RasterVertex tri[3] = {Vertex(0, 0), Vertex(4, 0), Vertex(0, 4)};
    for (RasterVertex& r : tri) {
        // Texture coordinates are converted to 16.16; u = 1.5 becomes 98304.
        r.u = int32_t(u * 65536.0);
        r.v = int32_t(v * 65536.0);
        SetColor(r, vertexColor);
    }
    const RasterClip clip = {0, 0, 4, 4};
    table.entry[index](tri, canvas.Origin(), canvas.Pitch(), &texture, &color, &clip, env.Get());
    return {canvas.Get(0, 0), canvas.BorderIntact()};
}

// Indices 0 to 17 are untextured, with destination index/6, colour mode (index%6)/2 and draw mode
// index%2. Indices 18 to 71 are textured (kind 1) and 72 onward palettised (kind 2), each decoded
// from an offset into its block of 54. Example: index 40 gives kind 1 and offset 22, so
// destination 1, colour mode 0, draw mode 1 and alpha mode 1.
MemberParams ParamsOf(int index) {
    if (index < 18)
        return {0, index / 6, (index % 6) / 2, index % 2, 0};
    const int kind = index < 72 ? 1 : 2;
    const int offset = index - (kind == 1 ? 18 : 72);
    return {kind, offset / 18, (offset % 18) / 6, (offset % 6) / 3, offset % 3};
}

// Builds a readable test name from the decoded parameters. Index 40 gives
// M40_TextureDisplay32WhiteAdditiveAlpha. Untextured members carry no alpha part because their
// alpha mode is always 0.
std::string MemberName(int index) {
    static const char* const kDest[] = {"Argb", "Display32", "Display16"};
    static const char* const kColor[] = {"White", "Constant", "PerVertex"};
    static const char* const kDraw[] = {"Normal", "Additive"};
    static const char* const kAlpha[] = {"Opaque", "Alpha", "Smooth"};
    const MemberParams p = ParamsOf(index);
    std::string name = "M" + std::to_string(index) + "_";
    name += p.textureKind == 0 ? "Untextured" : (p.textureKind == 1 ? "Texture" : "Palette");
    name += std::string(kDest[p.destFormat]) + kColor[p.colorMode] + kDraw[p.drawMode];
    if (p.textureKind != 0)
        name += kAlpha[p.alphaMode];
    return name;
}

// The border surrounds the image on every side, and the pitch counts it: width 4, border 2 and
// 4-byte pixels give a pitch of 32. The whole buffer is set to the canary first, and then only the
// interior is overwritten with the fill.
Canvas::Canvas(int width, int height, int pixelBytes, int border, uint32_t fill, uint32_t canary)
    : mWidth(width), mHeight(height), mBytesPer(pixelBytes), mBorder(border), mCanary(canary) {
    mPitch = (width + 2 * border) * pixelBytes;
    mBytes.resize(size_t(mPitch) * (height + 2 * border));
    for (int y = -border; y < height + border; ++y)
        for (int x = -border; x < width + border; ++x)
            Set(x, y, canary);
    Fill(fill);
}

// Coordinates are relative to the interior, so x and y may go down to -border and up to
// size+border-1.
size_t Canvas::Offset(int x, int y) const {
    return size_t(y + mBorder) * mPitch + size_t(x + mBorder) * mBytesPer;
}

// memcpy reads the pixel without any alignment requirement; a 2-byte pixel is returned
// zero-extended.
uint32_t Canvas::Get(int x, int y) const {
    if (mBytesPer == 4) {
        uint32_t v;
        std::memcpy(&v, &mBytes[Offset(x, y)], 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, &mBytes[Offset(x, y)], 2);
    return v;
}

// On a 2-byte canvas, only the low 16 bits of the value are stored.
void Canvas::Set(int x, int y, uint32_t value) {
    if (mBytesPer == 4) {
        std::memcpy(&mBytes[Offset(x, y)], &value, 4);
    } else {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(&mBytes[Offset(x, y)], &v, 2);
    }
}

void Canvas::Fill(uint32_t value) {
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            Set(x, y, value);
}

// On a 2-byte canvas, the canary is compared in its low 16 bits only, because Set stored just
// those.
bool Canvas::BorderIntact() const {
    const uint32_t canary = mBytesPer == 4 ? mCanary : (mCanary & 0xFFFF);
    for (int y = -mBorder; y < mHeight + mBorder; ++y)
        for (int x = -mBorder; x < mWidth + mBorder; ++x)
            if ((x < 0 || y < 0 || x >= mWidth || y >= mHeight) && Get(x, y) != canary)
                return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The reference. Deliberately plain: exact 128-bit products cut to the widths the rules name, real divisions,
// comparisons instead of saturation tables, and the four-texel sample always read through the clamp.

namespace {

using i64 = int64_t;
using i128 = __int128;

// Keeps the low 32 bits as a two's-complement value: 0x100000005 becomes 5, and 0xFFFFFFFF becomes
// -1.
int32_t Cut32(i64 v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
bool FitsIn32(i64 v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The low 64 bits of the exact product, shifted right arithmetically, cut to 32 bits.
int32_t ProductShifted(i64 a, i64 b, int shift) {
    // The 128-bit product itself cannot overflow; wrapping happens only where the low 64 bits and
    // then 32 bits are kept. Example: 2.0 (0x20000) times 3.0 (0x30000), shifted by 16, gives
    // 0x60000.
    const i64 low = static_cast<i64>(static_cast<uint64_t>(static_cast<unsigned __int128>(i128(a) * b)));
    return Cut32(low >> shift);
}

i64 Reciprocal48(int32_t d) {
    return (i64(1) << 48) / d;
}

// A negative 16.16 value reads as 0; otherwise the whole part is returned.
uint32_t WholeChannel(uint32_t v) {
    return static_cast<int32_t>(v) < 0 ? 0u : v >> 16;
}

// Channels and coverage are already weighted by texel alpha. Texels and weights are ordered
// top-left, top-right, bottom-left, bottom-right.
struct Sample {
    uint32_t coverage;
    uint32_t channel[3];
    uint32_t texel[4];
    uint32_t weight[4]; // alpha-weighted
};

// Subtracting half a texel (32768) makes whole positions fall on texel centres. The arithmetic
// shift sends positions left of the first centre to -1, which the clamp turns into 0. Example: u =
// v = 32768 gives fractions of 1, so the top-left weight is 65534 and the others are 0. A fully
// opaque texel then gives a coverage of 254.
Sample SampleFour(const RasterTexture& tex, uint32_t u, uint32_t v) {
    const uint32_t su = u - 32768u, sv = v - 32768u;
    const int32_t iu = static_cast<int32_t>(su) >> 16, iv = static_cast<int32_t>(sv) >> 16;
    // The fraction's lowest bit is forced to 1, so both it and 65536 minus it are nonzero.
    const uint32_t fu = (su & 0xFFFE) | 1, fv = (sv & 0xFFFE) | 1;
    const int cols[2] = {std::clamp(iu, 0, tex.width - 1), std::clamp(iu + 1, 0, tex.width - 1)};
    const int rows[2] = {std::clamp(iv, 0, tex.height - 1), std::clamp(iv + 1, 0, tex.height - 1)};
    const uint32_t bil[4] = {((65536 - fu) * (65536 - fv)) >> 16, (fu * (65536 - fv)) >> 16, ((65536 - fu) * fv) >> 16,
                             (fu * fv) >> 16};
    const uint32_t* texels = static_cast<const uint32_t*>(tex.texels);
    Sample s = {};
    for (int i = 0; i < 4; ++i) {
        // Texels are read as 32-bit ARGB words in rows of tex.width.
        s.texel[i] = texels[size_t(rows[i / 2]) * tex.width + cols[i % 2]];
        // Each weight is the texel alpha scaled by its bilinear area, so the coverage stays about
        // 255 at most.
        s.weight[i] = ((s.texel[i] >> 24) * bil[i]) >> 16;
        s.coverage += s.weight[i];
    }
    for (int c = 0; c < 3; ++c) {
        uint32_t sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += ((s.texel[i] >> (16 - 8 * c)) & 0xFF) * s.weight[i];
        s.channel[c] = sum >> 8;
    }
    return s;
}

// Source-over onto an ARGB pixel that has its own alpha, where p is already weighted. The result
// alpha is j = 256 - (256-alpha)(256-w)/256, stored as j-1. Example: destination alpha 0 and w =
// 128 give j = 128 and stored alpha 127. Each colour becomes p*256/128 = 2p, so p = c/2 restores
// roughly c.
uint32_t ArgbBlend(uint32_t d, uint32_t w, const uint32_t p[3]) {
    if (w == 0)
        return d;
    const uint32_t alpha = d >> 24;
    const uint32_t j = 256 - (((256 - alpha) * (256 - w)) >> 8);
    if (j == 0)
        return d;
    uint32_t out = (j - 1) << 24;
    for (int c = 0; c < 3; ++c) {
        const uint32_t dc = (d >> (16 - 8 * c)) & 0xFF;
        const uint32_t v = ((dc * alpha / 256) * (256 - w) + p[c] * 256) / j;
        out |= std::min(v, 255u) << (16 - 8 * c);
    }
    return out;
}

// Keeps the destination alpha and adds each colour channel with saturation at 255.
uint32_t ArgbAdd(uint32_t d, const uint32_t s[3]) {
    uint32_t out = d & 0xFF000000u;
    for (int c = 0; c < 3; ++c)
        out |= std::min(((d >> (16 - 8 * c)) & 0xFF) + s[c], 255u) << (16 - 8 * c);
    return out;
}

uint32_t ArgbOpaque(const uint32_t c[3]) {
    return 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
}

struct Display {
    const RasterEnvironment& env;
    // Field keeps the top bitCount bits of an 8-bit value (200 becomes 25 in a 5-bit field); Place
    // moves it into position.
    uint32_t Field(int c, uint32_t v8) const { return v8 >> (8 - env.bitCount[c]); }
    uint32_t Place(int c, uint32_t f) const { return f << env.shift[c]; }
    uint32_t Pack(const uint32_t v8[3]) const {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
            out |= Place(c, Field(c, v8[c]));
        return out;
    }
    // Each channel is mixed in place within its mask, so bits that spill into a lower field are
    // dropped. Example, 565 channel 0 with a full destination field 0xF800, a = 128 and a zero
    // source: 0x7C00 & 0xF800 = 0x7800, which is field value 15.
    uint32_t Blend(uint32_t d, const uint32_t v8[3], uint32_t a) const {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const uint32_t m = env.mask[c];
            out |= ((((d & m) * (256 - a)) >> 8) + ((Place(c, Field(c, v8[c])) * a) >> 8)) & m;
        }
        return out;
    }
    // Same as Blend, except the source is taken as already weighted, so it is not multiplied by a.
    uint32_t BlendPremultiplied(uint32_t d, const uint32_t v8[3], uint32_t a) const {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const uint32_t m = env.mask[c];
            out |= ((((d & m) * (256 - a)) >> 8) + Place(c, Field(c, v8[c]))) & m;
        }
        return out;
    }
    // Adds field amounts.
    uint32_t Add(uint32_t d, const uint32_t x[3]) const {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            // Each sum saturates at the field's largest value (31 for 5 bits).
            const uint32_t top = (1u << env.bitCount[c]) - 1;
            const uint32_t field = (d & env.mask[c]) >> env.shift[c];
            out |= Place(c, std::min(field + x[c], top));
        }
        return out;
    }
    // When scaled is set, each reduced field value is multiplied by w/256 before the saturating
    // add.
    uint32_t AddChannels(uint32_t d, const uint32_t v8[3], bool scaled, uint32_t w) const {
        uint32_t x[3];
        for (int c = 0; c < 3; ++c)
            x[c] = scaled ? (Field(c, v8[c]) * w) >> 8 : Field(c, v8[c]);
        return Add(d, x);
    }
};

// The pixel rule of one member. Returns false when the pixel is left untouched.
bool ReferencePixel(const MemberParams& p, uint32_t& d, const uint32_t* values, const RasterTexture& tex,
                    const RasterColor& color, const RasterEnvironment& env, ReferenceOutcome& out) {
    // values holds the interpolants in order: alpha, red, green and blue when the colour mode is
    // 2, then u and v for textured members.
    const Display display{env};
    const bool argb = p.destFormat == kDestArgb;
    const bool additive = p.drawMode == 1;
    const uint32_t ca = uint32_t(color.alpha);
    const uint32_t cc[3] = {uint32_t(color.red), uint32_t(color.green), uint32_t(color.blue)};
    uint32_t vertexAlpha = 0, vertexChannel[3] = {0, 0, 0};
    if (p.colorMode == 2) {
        // The sign bit of the OR is set if any colour interpolant is negative; such a pixel is
        // counted, and its negative channels read as 0 below.
        if (static_cast<int32_t>(values[0] | values[1] | values[2] | values[3]) < 0)
            ++out.negativeChannels;
        vertexAlpha = WholeChannel(values[0]);
        for (int c = 0; c < 3; ++c)
            vertexChannel[c] = WholeChannel(values[1 + c]);
    }

    if (p.textureKind == 0) {
        // The white mode either sets the pixel to full white or adds 255 to each channel with
        // saturation.
        if (p.colorMode == 0) {
            const uint32_t full[3] = {255, 255, 255};
            if (argb)
                d = additive ? ArgbAdd(d, full) : 0xFFFFFFFFu;
            else
                d = additive ? display.AddChannels(d, full, false, 0) : display.Pack(full);
            return true;
        }
        // The colour scaled by 255/256 and its alpha times 255.
        uint32_t c8[3], product;
        for (int c = 0; c < 3; ++c)
            c8[c] = (((p.colorMode == 1 ? cc[c] : vertexChannel[c]) * 255) >> 8) & 0xFF;
        product = (p.colorMode == 1 ? ca : vertexAlpha) * 255;
        // Alpha 241 gives 61455, which counts as opaque; alpha 240 gives 61200, which is blended.
        // Alpha 128 gives w = 32640>>8 = 127.
        const bool opaque = product > 0xEFFF;
        const uint32_t w = product >> 8;
        if (argb) {
            uint32_t s[3];
            for (int c = 0; c < 3; ++c)
                s[c] = opaque ? c8[c] : (c8[c] * w) >> 8;
            if (additive)
                d = ArgbAdd(d, s);
            else
                d = opaque ? ArgbOpaque(c8) : ArgbBlend(d, w, s);
        } else if (additive) {
            d = display.AddChannels(d, c8, !opaque, w);
        } else {
            d = opaque ? display.Pack(c8) : display.Blend(d, c8, w);
        }
        return true;
    }

    // u and v are always the last two interpolants: positions 4 and 5 with vertex colour, 0 and 1
    // otherwise.
    const int n = p.colorMode == 2 ? 6 : 2;
    const uint32_t u = values[n - 2], v = values[n - 1];

    if (p.alphaMode == 2) {
        if (tex.width <= 0 || tex.height <= 0)
            return false;
        const Sample s = SampleFour(tex, u, v);
        // A coverage below 9 leaves the pixel untouched.
        if (s.coverage < 9)
            return false;
        uint32_t ch[3];
        uint32_t product = 0;
        bool opaque;
        uint32_t w;
        if (p.colorMode == 0) {
            for (int c = 0; c < 3; ++c)
                ch[c] = s.channel[c];
            // In the white mode, the coverage itself is the blend weight, and 240 or more counts
            // as opaque.
            opaque = s.coverage >= 240;
            w = s.coverage;
        } else {
            const uint32_t alpha = p.colorMode == 1 ? ca : vertexAlpha;
            const uint32_t* tint = p.colorMode == 1 ? cc : vertexChannel;
            // ARGB with a constant colour tints and scales the 8-bit channel values, truncating to
            // 8 bits after each step.
            if (argb && p.colorMode == 1) {
                for (int c = 0; c < 3; ++c)
                    ch[c] = ((((s.channel[c] * tint[c]) >> 8) & 0xFF) * alpha >> 8) & 0xFF;
            } else {
                // The weighted sums, the tint and the alpha taken on the channels in their places.
                for (int c = 0; c < 3; ++c) {
                    const uint32_t place = 16 - 8 * c, mask = 0xFFu << place;
                    uint32_t sum = 0;
                    for (int i = 0; i < 4; ++i)
                        sum += (s.texel[i] & mask) * s.weight[i];
                    // Masking after each step keeps only the channel's own byte, so bits shifted
                    // below it are lost.
                    uint32_t x = (sum >> 8) & mask;
                    x = ((x * tint[c]) >> 8) & mask;
                    x = ((x * alpha) >> 8) & mask;
                    ch[c] = x >> place;
                }
            }
            // The alpha multiplies the coverage, so opacity needs both; the product must exceed
            // 0xEFFF.
            product = alpha * s.coverage;
            opaque = product > 0xEFFF;
            w = product >> 8;
        }
        // Channels here are already alpha-weighted, so the ARGB blend takes them as they are,
        // additive drawing adds them unscaled, and display formats use BlendPremultiplied.
        if (argb) {
            if (additive)
                d = ArgbAdd(d, ch);
            else
                d = opaque ? ArgbOpaque(ch) : ArgbBlend(d, w, ch);
        } else if (additive) {
            d = display.AddChannels(d, ch, false, 0);
        } else {
            d = opaque ? display.Pack(ch) : display.BlendPremultiplied(d, ch, w);
        }
        return true;
    }

    // Nearest texel, by the whole parts of u and v in row-major order. The index is unsigned, so
    // any result at or beyond texelCount counts as outside.
    const uint32_t index = uint32_t(tex.width) * (v >> 16) + (u >> 16);
    const bool inside = index < tex.texelCount;
    const uint32_t t = inside ? static_cast<const uint32_t*>(tex.texels)[index] : 0;
    // With alpha mode 1, a texel outside the texture or with alpha below 9 leaves the pixel
    // untouched. With mode 0, an outside texel reads as 0.
    if (p.alphaMode == 1 && (!inside || (t >> 24) < 9))
        return false;
    // Alpha mode 0 treats every texel as fully opaque.
    const uint32_t texelAlpha = p.alphaMode == 1 ? t >> 24 : 255;
    uint32_t ch[3];
    bool opaque;
    uint32_t w;
    if (p.colorMode == 0) {
        for (int c = 0; c < 3; ++c)
            ch[c] = (t >> (16 - 8 * c)) & 0xFF;
        opaque = texelAlpha >= 240;
        w = texelAlpha;
    } else {
        const uint32_t alpha = p.colorMode == 1 ? ca : vertexAlpha;
        const uint32_t* tint = p.colorMode == 1 ? cc : vertexChannel;
        if (argb && p.colorMode == 1) {
            for (int c = 0; c < 3; ++c)
                ch[c] = ((((t >> (16 - 8 * c)) & 0xFF) * tint[c]) >> 8) & 0xFF;
        } else if (argb) {
            ch[0] = ((t & 0xFF0000) * tint[0]) >> 24;
            ch[1] = (((t & 0xFF00) * tint[1]) >> 16) & 0xFF;
            ch[2] = (((t & 0xFF) * tint[2]) >> 8) & 0xFF;
        } else {
            for (int c = 0; c < 3; ++c) {
                const uint32_t place = 16 - 8 * c, mask = 0xFFu << place;
                ch[c] = ((((t & mask) * tint[c]) >> 8) & mask) >> place;
            }
        }
        // Mode 0 uses 255 as the texel alpha here, so with it opacity depends on the colour alpha
        // alone.
        const uint32_t product = alpha * texelAlpha;
        opaque = product > 0xEFFF;
        w = product >> 8;
    }
    if (argb) {
        uint32_t s[3];
        for (int c = 0; c < 3; ++c)
            s[c] = opaque ? ch[c] : (ch[c] * w) >> 8;
        if (additive)
            d = ArgbAdd(d, s);
        else
            d = opaque ? ArgbOpaque(ch) : ArgbBlend(d, w, s);
    } else if (additive) {
        d = display.AddChannels(d, ch, !opaque, w);
    } else {
        d = opaque ? display.Pack(ch) : display.Blend(d, ch, w);
    }
    return true;
}

// The pixel rule of a palettised member, written from that family's own statement of it: texels are palette
// words picked through the index buffer, the nearest texel is guarded by its whole offset, the four-texel sample
// is taken at a position moved back by half a texel and clamped per column and row, the tint keeps bits 8 to 15
// of each product, and the writes follow their tables of classes (skip, full, weighted). A weight of 0 leaves an
// ARGB pixel alone, and an ARGB blend stores at most 255 in a channel. Returns false when the pixel is left
// untouched.
bool PaletteReferencePixel(const MemberParams& p, uint32_t& d, const uint32_t* values, const RasterTexture& tex,
                           const RasterEnvironment& env, const RasterColor& color, ReferenceOutcome& out) {
    const uint8_t* indices = static_cast<const uint8_t*>(tex.texels);
    const uint32_t* palette = tex.palette;
    // Example: mod(200, 128) = (25600 >> 8) % 256 = 100.
    auto mod = [](uint32_t t, uint32_t i) { return ((t * i) >> 8) % 256u; };
    auto channelOf = [](uint32_t word, int c) { return (word >> (16 - 8 * c)) & 0xFFu; };

    // The colour values: the constant colour, or the whole parts of the interpolants (negative ones read as 0).
    uint32_t a = 0, k[3] = {0, 0, 0};
    if (p.colorMode == 1) {
        a = uint32_t(color.alpha);
        k[0] = uint32_t(color.red);
        k[1] = uint32_t(color.green);
        k[2] = uint32_t(color.blue);
    } else if (p.colorMode == 2) {
        // A pixel with any negative colour interpolant is counted once.
        bool negative = false;
        for (int c = 0; c < 4; ++c)
            negative |= int32_t(values[c]) < 0;
        if (negative)
            ++out.negativeChannels;
        auto whole = [](uint32_t value) { return int32_t(value) < 0 ? 0u : value >> 16; };
        a = whole(values[0]);
        for (int c = 0; c < 3; ++c)
            k[c] = whole(values[1 + c]);
    }
    const int n = p.colorMode == 2 ? 6 : 2;
    const uint32_t u = values[n - 2], v = values[n - 1];

    uint32_t ch[3];
    bool full = false, premultiplied = false;
    uint32_t weight = 0;
    if (p.alphaMode == 2) {
        const int32_t W = tex.width, H = tex.height;
        if (W < 1 || H < 1)
            return false;
        // Same half-texel shift, clamping and odd fraction as the nearest sampling in SampleFour,
        // read through the palette instead.
        const int32_t su = int32_t(u - 0x8000u), sv = int32_t(v - 0x8000u);
        const int32_t iu = su >> 16, iv = sv >> 16;
        const int32_t col[2] = {std::clamp(iu, 0, W - 1), std::clamp(iu + 1, 0, W - 1)};
        const int32_t row[2] = {std::clamp(iv, 0, H - 1), std::clamp(iv + 1, 0, H - 1)};
        const uint32_t fu = (uint32_t(su) & 0xFFFEu) | 1u, gu = 0x10000u - fu;
        const uint32_t fv = (uint32_t(sv) & 0xFFFEu) | 1u, gv = 0x10000u - fv;
        // Top-left, top-right, bottom-left, bottom-right.
        const uint32_t area[4] = {(gu * gv) >> 16, (fu * gv) >> 16, (gu * fv) >> 16, (fu * fv) >> 16};
        uint32_t coverage = 0, sum[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            // Each texel is an index byte that selects a 32-bit palette word.
            const uint32_t word = palette[indices[size_t(row[i / 2]) * size_t(W) + size_t(col[i % 2])]];
            const uint32_t alphaWeight = ((word >> 24) * area[i]) >> 16;
            coverage += alphaWeight;
            for (int c = 0; c < 3; ++c)
                sum[c] += channelOf(word, c) * alphaWeight;
        }
        if (coverage < 9)
            return false;
        // The sums already carry alpha weighting, so later steps do not scale the channels by the
        // weight again.
        premultiplied = true;
        if (p.colorMode == 0) {
            for (int c = 0; c < 3; ++c)
                ch[c] = sum[c] >> 8;
            full = coverage > 239;
            weight = coverage;
        } else {
            for (int c = 0; c < 3; ++c)
                ch[c] = mod(mod(sum[c] >> 8, k[c]), a);
            const uint32_t e = a * coverage;
            full = e > 0xEFFF;
            weight = e >> 8;
        }
    } else {
        const uint32_t offset = (u >> 16) + uint32_t(tex.width) * (v >> 16);
        const bool guard = offset < tex.texelCount;
        const uint32_t word = guard ? palette[indices[offset]] : 0u;
        // A word at or below 0x08FFFFFF has an alpha byte of 8 or less, the same cut of 9 used for
        // the smooth sample.
        if (p.alphaMode == 1 && (!guard || word <= 0x08FFFFFFu))
            return false;
        if (p.colorMode == 0) {
            for (int c = 0; c < 3; ++c)
                ch[c] = channelOf(word, c);
            // Alpha mode 0 is always full; otherwise the alpha byte must be 0xF0 or more.
            full = p.alphaMode == 0 || word > 0xEFFFFFFFu;
            weight = word >> 24;
        } else {
            for (int c = 0; c < 3; ++c)
                ch[c] = mod(channelOf(word, c), k[c]);
            // Mode 0 again uses 255 as the texel alpha.
            const uint32_t e = a * (p.alphaMode == 0 ? 255u : word >> 24);
            full = e > 0xEFFF;
            weight = e >> 8;
        }
    }
    const bool additive = p.drawMode == 1;
    // The additive amount of an 8-bit channel (ARGB) or of a reduced field value (display formats).
    auto amount = [&](uint32_t x) { return premultiplied || full ? x : (x * weight) >> 8; };

    if (p.destFormat == kDestArgb) {
        if (additive) {
            uint32_t result = d & 0xFF000000u;
            for (int c = 0; c < 3; ++c)
                result |= std::min(channelOf(d, c) + amount(ch[c]), 255u) << (16 - 8 * c);
            d = result;
            return true;
        }
        if (full) {
            d = 0xFF000000u | ch[0] << 16 | ch[1] << 8 | ch[2];
            return true;
        }
        // A weight of 0, or a zero result alpha r, leaves the pixel untouched.
        if (weight == 0)
            return false;
        const uint32_t da = d >> 24;
        const uint32_t r = 256 - (((256 - da) * (256 - weight)) >> 8);
        if (r == 0)
            return false;
        uint32_t result = (r - 1) << 24;
        for (int c = 0; c < 3; ++c) {
            const uint32_t source = premultiplied ? ch[c] : (ch[c] * weight) >> 8;
            // Same source-over rule as ArgbBlend: the destination weighted by its alpha and by
            // (256-weight), plus the source times 256, divided by r and capped at 255.
            const uint32_t q = (((channelOf(d, c) * da) >> 8) * (256 - weight) + 256 * source) / r;
            result |= std::min(q, 255u) << (16 - 8 * c);
        }
        d = result;
        return true;
    }

    // Display formats: each channel reduced from its ARGB place and moved to its field.
    const uint32_t place[3] = {0xFF0000u, 0xFF00u, 0xFFu};
    const int drop[3] = {24, 16, 8};
    uint32_t result = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t mask = env.mask[c];
        const int shift = env.shift[c];
        // Example, channel 0 with value 200 in a 5-bit field: 0xC80000 >> 19 = 25. This is the
        // same as taking the channel's top bits.
        const uint32_t reduced = ((ch[c] << (16 - 8 * c)) & place[c]) >> (drop[c] - env.bitCount[c]);
        if (additive) {
            const uint32_t top = (1u << env.bitCount[c]) - 1;
            result |= std::min(((d & mask) >> shift) + amount(reduced), top) << shift;
        } else if (full) {
            result |= reduced << shift;
        } else {
            // The destination field is scaled in place; the mask drops bits that fall into the
            // next field.
            const uint32_t kept = ((d & mask) * (256 - weight)) >> 8;
            const uint32_t placed = reduced << shift;
            result |= (kept + (premultiplied ? placed : (placed * weight) >> 8)) & mask;
        }
    }
    d = result;
    return true;
}

// Walks the triangle exactly as the rules write it, with no clip window: span(row, x0, count, xLong, edge, step)
// for every row, x0 being the 16.16 first pixel of the span and count its pixels (0 or less: none).
template <class Span>
void LiteralWalk(const RasterVertex* tri, int n, const int32_t (*q)[6], ReferenceOutcome& out, Span&& span) {
    // Vertex order: top T, middle M, bottom B; the first received of equal y is the upper one.
    int A = 0, C1 = 1;
    // Three compare-and-swap steps sort the vertices by y. Example: y values (5, 5, 3) give T = 2,
    // M = 0 and B = 1, so of the two equal vertices, the first received becomes the middle one.
    if (tri[0].y > tri[1].y) {
        A = 1;
        C1 = 0;
    }
    int B, C2;
    if (tri[C1].y > tri[2].y) {
        B = C1;
        C2 = 2;
    } else {
        B = 2;
        C2 = C1;
    }
    int M, T;
    if (tri[A].y > tri[C2].y) {
        M = A;
        T = C2;
    } else {
        M = C2;
        T = A;
    }
    const RasterVertex &vt = tri[T], &vm = tri[M], &vb = tri[B];

    // Rounds a 16.16 value up to a whole row; 0x18000 (1.5) becomes 2. Overflow of the added
    // 0xFFFF is recorded as a wrap.
    auto ceil32 = [&](int32_t v) {
        const i64 s = i64(v) + 0xFFFF;
        if (!FitsIn32(s))
            out.spanWrapped = true;
        return Cut32(s) >> 16;
    };
    const int32_t first = ceil32(vt.y), mid = ceil32(vm.y), end = ceil32(vb.y);
    // A triangle whose top and bottom round to the same row covers no rows.
    if (first == end)
        return;
    // The x change per unit of y, in 16.16, using the reciprocal form described at Reciprocal48.
    auto slope = [](const RasterVertex& a, const RasterVertex& b) {
        return ProductShifted(Cut32(i64(b.x) - a.x), Reciprocal48(Cut32(i64(b.y) - a.y)), 32);
    };
    const int32_t sLong = slope(vt, vb);
    const int32_t dyTM = Cut32(i64(vm.y) - vt.y);
    // The long edge's x at the middle vertex's height; when it equals the middle x, the triangle
    // has no width and nothing is drawn.
    const int32_t xAtMid = Cut32(i64(vt.x) + ProductShifted(sLong, dyTM, 16));
    if (vm.x == xAtMid)
        return;
    // longLeft means the long edge T to B lies left of the middle vertex and forms the span's left
    // end.
    const bool longLeft = xAtMid < vm.x;
    const i64 rLong = Reciprocal48(Cut32(i64(vb.y) - vt.y));
    const i64 rWidth = Reciprocal48(Cut32(i64(vm.x) - xAtMid));
    // The 16.16 distance from the top vertex down to the first row, used to move each edge start
    // onto that row.
    const int32_t pre = Cut32(i64(first) * 65536 - vt.y);

    int32_t rowStep[6], pixStep[6], edge[6];
    for (int k = 0; k < n; ++k) {
        // Per-row change of each interpolant along the long edge.
        rowStep[k] = ProductShifted(Cut32(i64(q[B][k]) - q[T][k]), rLong, 32);
        // The interpolant at the middle vertex minus the long edge's value at the same height,
        // divided by the horizontal width, gives the per-pixel step.
        const i64 across = i64(q[M][k]) - q[T][k] - ((i64(rowStep[k]) * dyTM) >> 16);
        pixStep[k] = ProductShifted(across, rWidth, 32);
        edge[k] = Cut32(i64(q[T][k]) + ProductShifted(rowStep[k], pre, 16));
    }
    int32_t xLong = Cut32(i64(vt.x) + ProductShifted(sLong, pre, 16));
    int32_t xShort = 0, sShort = 0;
    for (int32_t row = first; row < end; ++row) {
        // The upper short edge T to M is used only when the first row lies above mid. If first
        // equals mid, the row == mid branch starts directly on M to B.
        if (row == first && first < mid) {
            sShort = slope(vt, vm);
            xShort = Cut32(i64(vt.x) + ProductShifted(sShort, pre, 16));
        }
        if (row == mid) {
            sShort = slope(vm, vb);
            xShort = Cut32(i64(vm.x) + ProductShifted(sShort, Cut32(i64(mid) * 65536 - vm.y), 16));
        }
        const int32_t l = longLeft ? xLong : xShort, r = longLeft ? xShort : xLong;
        if (!FitsIn32(i64(l) + 0xFFFF) || !FitsIn32(i64(r) + 0xFFFF))
            out.spanWrapped = true;
        // Both ends are rounded up to a pixel boundary and kept in 16.16; the span covers pixels
        // from x0 up to, but not including, x1.
        const int32_t x0 = int32_t(uint32_t(Cut32(i64(l) + 0xFFFF)) & 0xFFFF0000u);
        const int32_t x1 = int32_t(uint32_t(Cut32(i64(r) + 0xFFFF)) & 0xFFFF0000u);
        if (!FitsIn32(i64(x1) - x0))
            out.spanWrapped = true;
        span(row, x0, Cut32(i64(x1) - x0) >> 16, xLong, edge, pixStep);
        // Edges advance by one row's step after each span.
        xShort = Cut32(i64(xShort) + sShort);
        xLong = Cut32(i64(xLong) + sLong);
        for (int k = 0; k < n; ++k)
            edge[k] = Cut32(i64(edge[k]) + rowStep[k]);
    }
}

} // namespace

// With no interpolants, q is never read; only spans with at least one pixel are kept, with the
// first column as a whole number.
std::vector<LiteralSpan> ReferenceSpans(const RasterVertex* triangle) {
    std::vector<LiteralSpan> spans;
    ReferenceOutcome out;
    LiteralWalk(triangle, 0, nullptr, out,
                [&](int32_t row, int32_t x0, int32_t count, int32_t, const int32_t*, const int32_t*) {
                    if (count > 0)
                        spans.push_back({row, x0 >> 16, count});
                });
    return spans;
}

void ReferenceMember(int index, const RasterVertex* tri, void* dest, int32_t pitch, const RasterTexture& tex,
                     const RasterColor& color, const RasterClip& clip, const RasterEnvironment& env,
                     ReferenceOutcome* outcome) {
    ReferenceOutcome local;
    // A caller that passes no outcome still gets counting, into a local that is discarded.
    ReferenceOutcome& out = outcome ? *outcome : local;
    const MemberParams p = ParamsOf(index);
    // A member that uses colour draws nothing when the constant alpha is 0.
    if (p.colorMode != 0 && color.alpha == 0)
        return;

    // Values carried over the triangle, per vertex.
    const int n = p.textureKind == 0 ? (p.colorMode == 2 ? 4 : 0) : (p.colorMode == 2 ? 6 : 2);
    int32_t q[3][6] = {};
    for (int i = 0; i < 3; ++i) {
        int k = 0;
        if (p.colorMode == 2) {
            // Vertex channels are scaled by the constant colour: 255 and 128 give 127.
            q[i][k++] = int32_t((uint32_t(color.alpha) * uint32_t(tri[i].alpha)) >> 8);
            q[i][k++] = int32_t((uint32_t(color.red) * uint32_t(tri[i].red)) >> 8);
            q[i][k++] = int32_t((uint32_t(color.green) * uint32_t(tri[i].green)) >> 8);
            q[i][k++] = int32_t((uint32_t(color.blue) * uint32_t(tri[i].blue)) >> 8);
        }
        if (p.textureKind != 0) {
            q[i][k++] = tri[i].u;
            q[i][k++] = tri[i].v;
        }
    }

    // Only pixels inside the clip window and the triangle's own column extent are kept.
    const int32_t minX = std::min({tri[0].x, tri[1].x, tri[2].x}), maxX = std::max({tri[0].x, tri[1].x, tri[2].x});
    // The left limit is one column left of the rounded-up leftmost x, raised to clip.x0; the right
    // limit is the rounded-up rightmost x, lowered to clip.x1.
    const i64 lo = std::max<i64>(clip.x0, ((i64(minX) + 0xFFFF) >> 16) - 1);
    const i64 hi = std::min<i64>(clip.x1, (i64(maxX) + 0xFFFF) >> 16);
    const int bytes = p.destFormat == kDestDisplay16 ? 2 : 4;
    // The row length in pixels comes from the byte pitch, for indexing the destination.
    const size_t rowPixels = size_t(pitch / bytes);
    LiteralWalk(
        tri, n, q, out,
        [&](int32_t row, int32_t x0, int32_t count, int32_t xLong, const int32_t* edge, const int32_t* pixStep) {
            if (count <= 0 || row < clip.y0 || row >= clip.y1)
                return;
            const int32_t col0 = x0 >> 16;
            // dx is the offset from the long edge to the first pixel; pixel k gets edge +
            // pixStep*dx + k*pixStep.
            const int32_t dx = Cut32(i64(x0) - xLong);
            // Only pixels of the span that also fall between the column limits are visited.
            const i64 kFrom = std::max<i64>(0, lo - col0), kTo = std::min<i64>(count, hi - col0);
            for (i64 k = kFrom; k < kTo; ++k) {
                uint32_t values[6];
                for (int j = 0; j < n; ++j)
                    values[j] = uint32_t(Cut32(i64(edge[j]) + ProductShifted(pixStep[j], dx, 16) + k * pixStep[j]));
                const i64 col = col0 + k;
                uint8_t* at = static_cast<uint8_t*>(dest) + (size_t(row) * rowPixels + size_t(col)) * bytes;
                uint32_t d = 0;
                std::memcpy(&d, at, bytes);
                // Palettised members use their own rule; all others use ReferencePixel.
                const bool written = p.textureKind == kTexturePalettised
                                         ? PaletteReferencePixel(p, d, values, tex, env, color, out)
                                         : ReferencePixel(p, d, values, tex, color, env, out);
                // The pixel is written back only when the rule changed it.
                if (written)
                    std::memcpy(at, &d, bytes);
            }
        });
}

// Draws a random triangle with the same member twice: once with the table entry and once with
// ReferenceMember, on identical 48x48 canvases with a 2-pixel border. The apex gets the top colour
// and both lower vertices the bottom colour, so the colour fades down the triangle under a white
// constant colour.
FadeDraw DrawFade(const TriangleRasterizerTable& table, int member, Layout layout, const RasterTexture& texture,
                  uint32_t top, uint32_t bottom, std::mt19937& rng) {
    const TestEnvironment env(layout);
    const int bytes = layout == Layout::k565 || layout == Layout::k555 ? 2 : 4;
    std::uniform_real_distribution<double> x(0, 48), y(0, 10);
    RasterVertex tri[3] = {Vertex(x(rng), y(rng), 32768, 32768), Vertex(x(rng), 40, 32768, 32768),
                           Vertex(x(rng), 40, 32768, 32768)};
    // Both lower vertices share the second vertex's y plus 1 to 3, giving a flat bottom edge.
    tri[1].y = tri[2].y = tri[1].y + 1 + int32_t(rng() % 3);
    SetColor(tri[0], top);
    SetColor(tri[1], bottom);
    SetColor(tri[2], bottom);
    const RasterClip clip = {0, 0, 48, 48};
    const RasterColor white = {255, 255, 255, 255};
    // The background fits the pixel size: a 32-bit word or a 16-bit word.
    const uint32_t background = bytes == 4 ? 0x00204060u : 0x1234u;
    FadeDraw out = {Canvas(48, 48, bytes, 2, background), Canvas(48, 48, bytes, 2, background), 0};
    table.entry[member](tri, out.mine.Origin(), out.mine.Pitch(), &texture, &white, &clip, env.Get());
    ReferenceOutcome outcome;
    ReferenceMember(member, tri, out.reference.Origin(), out.reference.Pitch(), texture, white, clip, *env, &outcome);
    out.negativeChannels = outcome.negativeChannels;
    return out;
}

} // namespace RasterTest
