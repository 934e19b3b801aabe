// Speed of the software triangle rasteriser into ARGB memory, beside the straightforward reference of the tests
// and beside pixman, for three scenes: one full-screen quad, 300 rotated and scaled sprites, and small triangles.
// The rasteriser draws the sprite texture as 32-bit texels and, beside that, as a palettised texture of the same
// size. Every implementation is credited with the same pixels: those the fill rule covers, counted once per scene.
// pixman draws the small triangles with aliased (1-bit) masks, as the rasteriser draws aliased edges. The quad is
// also drawn into each display format (8-8-8, 5-6-5, 5-5-5), by the rasteriser's display members and by pixman into
// x8r8g8b8, r5g6b5 and x1r5g5b5.
#include "graphics/raster/RasterScan.h"
#include "graphics/raster/RasterizeTriangleStrip.h"
#include "graphics/raster/TriangleRasterizer.h"
#include "raster/RasterTestSupport.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Lumo;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTexSize = 64;

// One draw: a strip of three or four vertices, and for pixman the same draw as a transform (destination to
// texture) over a destination box, or as a triangle.
struct Draw {
    std::vector<TriangleVertex> vertices;
    pixman_transform_t transform;
    int boxX, boxY, boxW, boxH;
};

struct Scene {
    const char* name;
    std::vector<Draw> draws;
    bool triangles; // drawn one triangle per call (pixman: pixman_composite_triangles)
    double pixels = 0;
};

pixman_transform_t Affine(double a, double b, double c, double d, double e, double f) {
    pixman_transform_t t;
    const double m[3][3] = {{a, b, c}, {d, e, f}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.matrix[i][j] = pixman_double_to_fixed(m[i][j]);
    return t;
}

uint32_t VertexColor(std::mt19937& rng) {
    return 0xC0000000u | (rng() & 0x3FFFFFFFu) | 0x00404040u;
}

Scene FullScreenQuad() {
    Scene s{"Quad", {}, false};
    Draw d;
    d.vertices = {{0, 0, 0, 0, 0xFFFFFFFF},
                  {kWidth, 0, 1, 0, 0xFFC0C0FF},
                  {0, kHeight, 0, 1, 0xFFFFC080},
                  {kWidth, kHeight, 1, 1, 0xE0FFFFFF}};
    // The rasteriser takes a pixel's texture coordinates at its top left corner, pixman at its centre: pixman's
    // transform is moved by half a pixel so that both sample the same place, and pads the texture's edge texels
    // out to the half pixel that then lies before the texture.
    d.transform = Affine(double(kTexSize) / kWidth, 0, -0.5 * kTexSize / kWidth, 0, double(kTexSize) / kHeight,
                         -0.5 * kTexSize / kHeight);
    d.boxX = d.boxY = 0;
    d.boxW = kWidth;
    d.boxH = kHeight;
    s.draws.push_back(d);
    return s;
}

Scene Sprites() {
    Scene s{"Sprites", {}, false};
    std::mt19937 rng(64);
    std::uniform_real_distribution<double> px(-20, kWidth + 20), py(-20, kHeight + 20), angle(0, 6.2831853),
        scale(0.5, 2.0);
    for (int n = 0; n < 300; ++n) {
        const double cx = px(rng), cy = py(rng), a = angle(rng), k = scale(rng);
        const double c = std::cos(a), sn = std::sin(a), h = kTexSize / 2.0;
        Draw d;
        const double cornerX[4] = {-h, h, -h, h}, cornerY[4] = {-h, -h, h, h};
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (int i = 0; i < 4; ++i) {
            const double x = cx + k * (c * cornerX[i] - sn * cornerY[i]);
            const double y = cy + k * (sn * cornerX[i] + c * cornerY[i]);
            d.vertices.push_back({float(x), float(y), float(i & 1), float(i >> 1), VertexColor(rng)});
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        // Destination to texture: undo the placement, rotation and scale.
        d.transform = Affine(c / k, sn / k, -(c * cx + sn * cy) / k + h, -sn / k, c / k, (sn * cx - c * cy) / k + h);
        d.boxX = std::max(0, int(std::floor(minX)));
        d.boxY = std::max(0, int(std::floor(minY)));
        d.boxW = std::min(kWidth, int(std::ceil(maxX)) + 1) - d.boxX;
        d.boxH = std::min(kHeight, int(std::ceil(maxY)) + 1) - d.boxY;
        if (d.boxW > 0 && d.boxH > 0)
            s.draws.push_back(d);
    }
    return s;
}

Scene SmallTriangles() {
    Scene s{"Small", {}, true};
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> px(0, kWidth - 10), py(0, kHeight - 10), angle(0, 6.2831853), area(8, 32);
    for (int n = 0; n < 2000; ++n) {
        // A triangle of the given area: two sides of length l at a random angle, 60 degrees apart.
        const double x = px(rng), y = py(rng), a = angle(rng), l = std::sqrt(2 * area(rng) / std::sin(1.0471976));
        const double xs[3] = {x, x + l * std::cos(a), x + l * std::cos(a + 1.0471976)};
        const double ys[3] = {y, y + l * std::sin(a), y + l * std::sin(a + 1.0471976)};
        Draw d;
        for (int i = 0; i < 3; ++i)
            d.vertices.push_back(
                {float(xs[i]), float(ys[i]), float(xs[i] / kWidth), float(ys[i] / kHeight), VertexColor(rng)});
        d.transform = Affine(double(kTexSize) / kWidth, 0, 0, 0, double(kTexSize) / kHeight, 0);
        d.boxX = std::max(0, int(std::floor(std::min({xs[0], xs[1], xs[2]}))));
        d.boxY = std::max(0, int(std::floor(std::min({ys[0], ys[1], ys[2]}))));
        d.boxW = int(std::ceil(std::max({xs[0], xs[1], xs[2]}))) + 1 - d.boxX;
        d.boxH = int(std::ceil(std::max({ys[0], ys[1], ys[2]}))) + 1 - d.boxY;
        s.draws.push_back(d);
    }
    return s;
}

const RasterColor kConstant = {200, 255, 190, 120};

// A sprite: a disc whose alpha falls off toward its rim, over a colour ramp.
std::vector<uint32_t> MakeTexture() {
    std::vector<uint32_t> t(kTexSize * kTexSize);
    for (int y = 0; y < kTexSize; ++y)
        for (int x = 0; x < kTexSize; ++x) {
            const double r = std::hypot(x - 31.5, y - 31.5) / 32.0;
            const uint32_t a = r >= 1 ? 0 : uint32_t(std::min(255.0, (1.0 - r) * 600.0));
            t[y * kTexSize + x] = a << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t(255 - x * 2);
        }
    return t;
}

// The sprite with 256 colours: sixteen alpha levels times sixteen colour blocks of 16 x 16 texels.
void MakePalettised(std::vector<uint8_t>& indices, std::vector<uint32_t>& palette) {
    const std::vector<uint32_t> words = MakeTexture();
    indices.resize(words.size());
    palette.resize(256);
    for (int y = 0; y < kTexSize; ++y)
        for (int x = 0; x < kTexSize; ++x) {
            const uint32_t level = words[size_t(y * kTexSize + x)] >> 28;
            const uint32_t block = uint32_t(x >> 4) * 4 + uint32_t(y >> 4);
            indices[size_t(y * kTexSize + x)] = uint8_t(level * 16 + block);
        }
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t level = i / 16, bx = (i % 16) / 4, by = i % 4;
        palette[i] = (level * 17) << 24 | (bx * 64 + 32) << 16 | (by * 64 + 32) << 8 | (255 - bx * 32);
    }
}

// Counts the pixels the fill rule covers: a table whose every member only walks its triangle.
double gCounted = 0;
void CountingMember(const RasterVertex* tri, void*, int32_t, const RasterTexture*, const RasterColor*,
                    const RasterClip* clip, const RasterEnvironment*) {
    RasterScan::WalkTriangle<0>(
        tri, nullptr, *clip,
        [](int32_t, int32_t, int32_t count, const int32_t*, const int32_t*) { gCounted += count; });
}

template <int I>
void ReferenceEntry(const RasterVertex* tri, void* dest, int32_t pitch, const RasterTexture* tex,
                    const RasterColor* color, const RasterClip* clip, const RasterEnvironment* env) {
    RasterTest::ReferenceMember(I, tri, dest, pitch, *tex, *color, *clip, *env);
}

template <size_t... I> TriangleRasterizerTable ReferenceTable(std::index_sequence<I...>) {
    TriangleRasterizerTable table;
    ((table.entry[I] = &ReferenceEntry<int(I)>), ...);
    return table;
}

constexpr uint32_t kDestFill = 0xFF604020u;

struct Setup {
    std::vector<uint32_t> texels = MakeTexture();
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> opaqueTexels;
    std::vector<uint32_t> dest = std::vector<uint32_t>(kWidth * kHeight, kDestFill);
    RasterTest::TestEnvironment env{RasterTest::Layout::k888};
    RasterTest::TestEnvironment env565{RasterTest::Layout::k565};
    RasterTest::TestEnvironment env555{RasterTest::Layout::k555};
    TriangleRasterizerTable members, reference, counting;
    Scene scenes[3] = {FullScreenQuad(), Sprites(), SmallTriangles()};
    // pixman: premultiplied sources, the destination over the same words, and a scratch image for the tint.
    pixman_image_t* source = nullptr;
    pixman_image_t* opaqueSource = nullptr;
    // The texture tinted beforehand by the constant colour as the rasteriser tints a texel (each channel times the
    // tint's, over 256), premultiplied and opaque: pixman then weighs it by the tint's alpha alone (a unified mask),
    // as the rasteriser does.
    pixman_image_t* tintedSource = nullptr;
    pixman_image_t* tintedOpaqueSource = nullptr;
    std::vector<uint32_t> tintedPremultiplied, tintedOpaque;
    pixman_image_t* target = nullptr;
    pixman_image_t* targets[3] = {}; // x8r8g8b8, r5g6b5, x1r5g5b5 over the same words
    pixman_image_t* scratch = nullptr;
    std::vector<uint32_t> premultiplied, scratchBits = std::vector<uint32_t>(kWidth * kHeight);
    // The picture of the last reference row that ran one iteration, and its row's scene, variant and format.
    std::tuple<int, int, int, int, int> keptFor{-1, 0, 0, 0, 0};
    std::vector<uint32_t> keptReference = std::vector<uint32_t>(kWidth * kHeight);
    // The members' picture while its check draws the others into dest, and the destination every row starts from.
    std::vector<uint32_t> checked = std::vector<uint32_t>(kWidth * kHeight);
    std::vector<uint32_t> blank = std::vector<uint32_t>(kWidth * kHeight, kDestFill);

    Setup() {
        MakePalettised(indices, palette);
        InitTriangleRasterizers(members);
        reference = ReferenceTable(std::make_index_sequence<kTriangleRasterizerCount>());
        for (TriangleRasterizer& e : counting.entry)
            e = &CountingMember;
        for (uint32_t t : texels) {
            const uint32_t a = t >> 24;
            auto pm = [&](int shift) { return (((t >> shift) & 0xFF) * a / 255) << shift; };
            premultiplied.push_back(a << 24 | pm(16) | pm(8) | pm(0));
            opaqueTexels.push_back(t | 0xFF000000u);
            const uint32_t tint[3] = {uint32_t(kConstant.blue), uint32_t(kConstant.green), uint32_t(kConstant.red)};
            uint32_t tinted = 0, tintedPm = a << 24;
            for (int c = 0; c < 3; ++c) {
                const uint32_t channel = (((t >> (8 * c)) & 0xFF) * tint[c]) >> 8;
                tinted |= channel << (8 * c);
                tintedPm |= (channel * a / 255) << (8 * c);
            }
            tintedPremultiplied.push_back(tintedPm);
            tintedOpaque.push_back(tinted | 0xFF000000u);
        }
        source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTexSize, kTexSize, premultiplied.data(), kTexSize * 4);
        opaqueSource = pixman_image_create_bits(PIXMAN_x8r8g8b8, kTexSize, kTexSize, opaqueTexels.data(), kTexSize * 4);
        tintedSource =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kTexSize, kTexSize, tintedPremultiplied.data(), kTexSize * 4);
        tintedOpaqueSource =
            pixman_image_create_bits(PIXMAN_x8r8g8b8, kTexSize, kTexSize, tintedOpaque.data(), kTexSize * 4);
        target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dest.data(), kWidth * 4);
        targets[0] = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dest.data(), kWidth * 4);
        targets[1] = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight, dest.data(), kWidth * 2);
        targets[2] = pixman_image_create_bits(PIXMAN_x1r5g5b5, kWidth, kHeight, dest.data(), kWidth * 2);
        scratch = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, scratchBits.data(), kWidth * 4);
        for (Scene& s : scenes) {
            gCounted = 0;
            for (const Draw& d : s.draws)
                RasterizeTriangleStrip(d.vertices.data(), int(d.vertices.size()), nullptr, {255, 255, 255, 255}, 0,
                                       {0, 0, kWidth, kHeight}, dest.data(), kWidth * 4, kRasterFormatArgb, false,
                                       false, *env, counting);
            s.pixels = gCounted;
        }
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// Megapixels per second of the scene's covered pixels and draws per second; a scene of one triangle a draw also
// gives the time per triangle (printed with its unit, such as "85ns").
void SetCounters(benchmark::State& state, const Scene& scene) {
    state.counters["MPix/s"] = benchmark::Counter(scene.pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["draws/s"] =
        benchmark::Counter(double(scene.draws.size()), benchmark::Counter::kIsIterationInvariantRate);
    if (scene.triangles)
        state.counters["time/triangle"] = benchmark::Counter(
            double(scene.draws.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct Variant {
    int colorMode, drawMode, alphaMode;
};

// Destination formats: ARGB memory, then the display formats.
enum Format { kArgb = -1, k888 = 0, k565 = 1, k555 = 2 };

// Pictures are copied with memcpy: the address sanitizer hands it to the C library, where a vector's copy or fill
// (built unoptimised, as the benchmarks' own code is) goes word by word or through the sanitizer's byte-wise move.
void CopyPicture(const std::vector<uint32_t>& from, std::vector<uint32_t>& to) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
}

// Every row starts from the same destination: what a row draws over (translucent or opaque words, 16-bit pixels of
// another row) decides which blend a pixel takes, so a row must not inherit the one drawn before it. The words are
// opaque, as a screen's are: over a translucent word the rasteriser keeps straight colours and pixman premultiplied
// ones, which no picture check could compare.
void ResetDest(Setup& s) {
    CopyPicture(s.blank, s.dest);
}

// One pass of the scene by the rasteriser (its members or the reference table) into s.dest.
void DrawLumo(Setup& s, const Scene& scene, Variant v, bool reference, bool palettised, Format format) {
    RasterTextureSource tex;
    tex.width = tex.height = kTexSize;
    tex.hasAlpha = v.alphaMode != kAlphaOpaque;
    tex.words = s.texels.data();
    if (palettised) {
        tex.indices = s.indices.data();
        tex.palette = s.palette.data();
    }
    const RasterColor color = v.colorMode == kColorConstant ? kConstant : RasterColor{255, 255, 255, 255};
    const TriangleRasterizerTable& table = reference ? s.reference : s.members;
    static const int kCodes[3] = {kRasterFormatDisplay888, kRasterFormatDisplay565, kRasterFormatDisplay555};
    const int code = format == kArgb ? kRasterFormatArgb : kCodes[format];
    const int pitch = format == kArgb || format == k888 ? kWidth * 4 : kWidth * 2;
    const RasterEnvironment& env = format == k565 ? *s.env565 : format == k555 ? *s.env555 : *s.env;
    for (const Draw& d : scene.draws)
        RasterizeTriangleStrip(d.vertices.data(), int(d.vertices.size()), &tex, color, v.drawMode,
                               {0, 0, kWidth, kHeight}, s.dest.data(), pitch, code, v.alphaMode == kAlphaSmooth,
                               v.colorMode == kColorPerVertex, env, table);
}

pixman_fixed_t Fixed(float f) {
    return pixman_double_to_fixed(f);
}

// pixman's side of a variant: the source with its filter, the operator and the tint's mask (null for white).
struct PixmanDraw {
    pixman_image_t* target;
    pixman_image_t* src;
    pixman_op_t op;
    pixman_image_t* mask = nullptr;

    // pad: the full-screen quad, whose transform reaches half a pixel before the texture (see FullScreenQuad).
    PixmanDraw(Setup& s, Variant v, Format format, bool pad) {
        target = format == kArgb ? s.target : s.targets[format];
        const bool tinted = v.colorMode == kColorConstant;
        src = v.alphaMode == kAlphaOpaque ? (tinted ? s.tintedOpaqueSource : s.opaqueSource)
                                          : (tinted ? s.tintedSource : s.source);
        pixman_image_set_filter(src, v.alphaMode == kAlphaSmooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                                nullptr, 0);
        pixman_image_set_repeat(src, pad ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
        op = v.drawMode == kDrawAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        if (tinted) {
            const uint16_t a = uint16_t(kConstant.alpha * 257);
            const pixman_color_t c = {a, a, a, a};
            mask = pixman_image_create_solid_fill(&c);
        }
    }
    ~PixmanDraw() {
        if (mask)
            pixman_image_unref(mask);
    }
    PixmanDraw(const PixmanDraw&) = delete;
    PixmanDraw& operator=(const PixmanDraw&) = delete;

    void Pass(Setup& s, const Scene& scene) const {
        for (const Draw& d : scene.draws) {
            pixman_image_set_transform(src, &d.transform);
            if (!scene.triangles) {
                pixman_image_composite32(op, src, mask, target, d.boxX, d.boxY, 0, 0, d.boxX, d.boxY, d.boxW, d.boxH);
                continue;
            }
            pixman_triangle_t tri = {{Fixed(d.vertices[0].x), Fixed(d.vertices[0].y)},
                                     {Fixed(d.vertices[1].x), Fixed(d.vertices[1].y)},
                                     {Fixed(d.vertices[2].x), Fixed(d.vertices[2].y)}};
            if (mask) {
                // The tint needs its own pass: the triangle itself is pixman's mask.
                pixman_image_composite32(PIXMAN_OP_SRC, src, mask, s.scratch, d.boxX, d.boxY, 0, 0, d.boxX, d.boxY,
                                         d.boxW, d.boxH);
                pixman_composite_triangles(op, s.scratch, target, PIXMAN_a1, 0, 0, 0, 0, 1, &tri);
            } else {
                pixman_composite_triangles(op, src, target, PIXMAN_a1, 0, 0, 0, 0, 1, &tri);
            }
        }
    }
};

// The largest difference of one field between two pictures in a format: ARGB words all four channels, 8-8-8 words
// their three, 16-bit pixels their fields in the field's own units.
// skipTexelEdges: leave out the columns and rows of the full-screen quad whose nearest sample lies exactly on a texel
// edge (every 25th column, every 75th row): there the two libraries' fixed-point steps take either neighbour.
int LargestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Format format,
                      bool withAlpha = true, bool skipTexelEdges = false) {
    struct Field {
        int shift, bits;
    };
    static const std::vector<Field> kArgbFields = {{0, 8}, {8, 8}, {16, 8}, {24, 8}};
    static const std::vector<Field> k888Fields = {{0, 8}, {8, 8}, {16, 8}};
    static const std::vector<Field> k565Fields = {{0, 5}, {5, 6}, {11, 5}};
    static const std::vector<Field> k555Fields = {{0, 5}, {5, 5}, {10, 5}};
    const std::vector<Field>& fields = format == kArgb  ? (withAlpha ? kArgbFields : k888Fields)
                                       : format == k888 ? k888Fields
                                       : format == k565 ? k565Fields
                                                        : k555Fields;
    const bool narrow = format == k565 || format == k555;
    // Raw pointers, and equal pixels passed over at once: the benchmarks' own code is built unoptimised.
    const uint32_t* a32 = a.data();
    const uint32_t* b32 = b.data();
    const auto* a16 = reinterpret_cast<const uint16_t*>(a32);
    const auto* b16 = reinterpret_cast<const uint16_t*>(b32);
    int largest = 0;
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
        const uint32_t x = narrow ? a16[i] : a32[i], y = narrow ? b16[i] : b32[i];
        if (x == y || (skipTexelEdges && ((i % kWidth) % 25 == 0 || (i / kWidth) % 75 == 0)))
            continue;
        for (const Field& f : fields) {
            const int fx = int((x >> f.shift) & ((1u << f.bits) - 1)), fy = int((y >> f.shift) & ((1u << f.bits) - 1));
            largest = std::max(largest, std::abs(fx - fy));
        }
    }
    return largest;
}

// How far pixman may lie from the rasteriser on the full-screen quad, per field (in 16-bit pixels in the field's own
// units). Opaque white texels are copied alike: 0 (1 in a 16-bit field, which pixman rounds and the rasteriser
// truncates when it adds). The tint: the rasteriser tints straight channels (times the tint's, over 256) and weighs
// them once, pixman gets them tinted and premultiplied (rounded down) and weighs them by its mask: 3. Texels with
// alpha: the rasteriser draws a texel of alpha 240 or more as opaque and leaves one below 9 undrawn, pixman blends
// both, which moves a field by up to 15/255 of the difference between texel and pixel: 15. In 16-bit fields that is
// under a unit, and with rounding 3; smooth samples 4, pixman's bilinear weights having 7 bits where ours have 8.
int QuadBound(Variant v, Format format) {
    const bool narrow = format == k565 || format == k555;
    if (v.alphaMode == kAlphaOpaque && v.colorMode == kColorWhite)
        return narrow ? 1 : 0;
    if (narrow)
        return v.alphaMode == kAlphaSmooth ? 4 : 3;
    return v.alphaMode == kAlphaOpaque ? 3 : 15;
}

std::tuple<int, int, int, int, int> RowOf(int sceneIndex, Variant v, Format format) {
    return {sceneIndex, v.colorMode, v.drawMode, v.alphaMode, int(format)};
}

// A row that runs a single iteration (every row of a brief run, and the first trial of a timed one) draws one pass
// from the reset destination: the very picture its check needs. A reference row keeps its picture for the members'
// row of the same scene and variant, which RegisterAll puts right after it.
void KeepReference(Setup& s, benchmark::State& state, int sceneIndex, Variant v, Format format) {
    if (state.max_iterations != 1)
        return;
    s.keptFor = RowOf(sceneIndex, v, format);
    CopyPicture(s.dest, s.keptReference);
}

// One pass of the members and one of the straightforward reference, from the same destination, must draw the same
// picture bit for bit (they follow the same rules); and on the full-screen quad, where pixman draws the same work,
// pixman's pass must lie within QuadBound, but for the additive writes into ARGB words, whose alpha the rasteriser
// leaves as it was and pixman raises, and for the pixels whose nearest sample lies on a texel edge. drawn: dest holds
// the members' pass already. False (the row skipped with the largest difference) when not.
bool CheckPictures(benchmark::State& state, int sceneIndex, Variant v, bool palettised, Format format, bool drawn) {
    Setup& s = Shared();
    const Scene& scene = s.scenes[sceneIndex];
    if (!drawn) {
        ResetDest(s);
        DrawLumo(s, scene, v, false, palettised, format);
    }
    CopyPicture(s.dest, s.checked);
    const std::vector<uint32_t>& ours = s.checked;
    {
        const bool kept = !palettised && s.keptFor == RowOf(sceneIndex, v, format);
        if (!kept) {
            ResetDest(s);
            DrawLumo(s, scene, v, true, palettised, format);
        }
        const std::vector<uint32_t>& theirs = kept ? s.keptReference : s.dest;
        if (theirs != ours) {
            state.SkipWithError(
                ("the members and the reference differ by " + std::to_string(LargestDifference(ours, theirs, format)))
                    .c_str());
            return false;
        }
    }
    if (sceneIndex == 0 && !palettised && v.colorMode != kColorPerVertex) {
        ResetDest(s);
        PixmanDraw(s, v, format, true).Pass(s, scene);
        const int largest =
            LargestDifference(ours, s.dest, format, v.drawMode == kDrawNormal, v.alphaMode != kAlphaSmooth);
        if (largest > QuadBound(v, format)) {
            state.SkipWithError(("pixman's picture differs by " + std::to_string(largest) + ", more than " +
                                 std::to_string(QuadBound(v, format)))
                                    .c_str());
            return false;
        }
    }
    ResetDest(s);
    return true;
}

// A members' row checks its pictures before timing, or, when it runs a single iteration, after: its pass is then the
// one the check compares.
void RunLumo(benchmark::State& state, int sceneIndex, Variant v, bool reference, bool palettised,
             Format format = kArgb) {
    Setup& s = Shared();
    const Scene& scene = s.scenes[sceneIndex];
    const bool checkAfter = state.max_iterations == 1;
    if (!reference && !checkAfter && !CheckPictures(state, sceneIndex, v, palettised, format, false))
        return;
    ResetDest(s);
    for (auto _ : state) {
        DrawLumo(s, scene, v, reference, palettised, format);
        benchmark::ClobberMemory();
    }
    if (reference && !palettised)
        KeepReference(s, state, sceneIndex, v, format);
    if (!reference && checkAfter && !CheckPictures(state, sceneIndex, v, palettised, format, true))
        return;
    SetCounters(state, scene);
}

void RunPixman(benchmark::State& state, int sceneIndex, Variant v, Format format = kArgb) {
    Setup& s = Shared();
    const Scene& scene = s.scenes[sceneIndex];
    ResetDest(s);
    const PixmanDraw draw(s, v, format, sceneIndex == 0);
    for (auto _ : state) {
        draw.Pass(s, scene);
        benchmark::ClobberMemory();
    }
    SetCounters(state, scene);
}

void RegisterAll() {
    static const char* const kColor[] = {"White", "Constant", "PerVertex"};
    static const char* const kDraw[] = {"Normal", "Additive"};
    static const char* const kAlpha[] = {"Opaque", "Alpha", "Smooth"};
    static const char* const kScene[] = {"Quad", "Sprites", "Small"};
    for (int scene = 0; scene < 3; ++scene)
        for (int color = 0; color < 3; ++color)
            for (int draw = 0; draw < 2; ++draw)
                for (int alpha = 0; alpha < 3; ++alpha) {
                    const Variant v{color, draw, alpha};
                    const std::string name =
                        std::string(kScene[scene]) + "/" + kDraw[draw] + kAlpha[alpha] + kColor[color] + "/";
                    // The reference first: its pass serves the members' check (KeepReference).
                    benchmark::RegisterBenchmark((name + "Reference").c_str(), [=](benchmark::State& st) {
                        RunLumo(st, scene, v, true, false);
                    })->Unit(benchmark::kMicrosecond);
                    benchmark::RegisterBenchmark((name + "Lumo").c_str(), [=](benchmark::State& st) {
                        RunLumo(st, scene, v, false, false);
                    })->Unit(benchmark::kMicrosecond);
                    benchmark::RegisterBenchmark((name + "LumoPalettised").c_str(), [=](benchmark::State& st) {
                        RunLumo(st, scene, v, false, true);
                    })->Unit(benchmark::kMicrosecond);
                    if (color != kColorPerVertex)
                        benchmark::RegisterBenchmark((name + "Pixman").c_str(), [=](benchmark::State& st) {
                            RunPixman(st, scene, v);
                        })->Unit(benchmark::kMicrosecond);
                }
    // The quad into each display format.
    static const char* const kFormat[] = {"Quad888", "Quad565", "Quad555"};
    for (int format = 0; format < 3; ++format)
        for (int color = 0; color < 3; ++color)
            for (int draw = 0; draw < 2; ++draw)
                for (int alpha = 0; alpha < 3; ++alpha) {
                    const Variant v{color, draw, alpha};
                    const std::string name =
                        std::string(kFormat[format]) + "/" + kDraw[draw] + kAlpha[alpha] + kColor[color] + "/";
                    benchmark::RegisterBenchmark((name + "Lumo").c_str(), [=](benchmark::State& st) {
                        RunLumo(st, 0, v, false, false, Format(format));
                    })->Unit(benchmark::kMicrosecond);
                    if (color != kColorPerVertex)
                        benchmark::RegisterBenchmark((name + "Pixman").c_str(), [=](benchmark::State& st) {
                            RunPixman(st, 0, v, Format(format));
                        })->Unit(benchmark::kMicrosecond);
                }
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
