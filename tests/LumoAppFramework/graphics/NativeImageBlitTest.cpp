// Native blits on simulated displays against the per-pixel reference: the run walk (a 300-pixel opaque row, a
// translucent pixel after it, class changes at pixel 255/256), the opaque copy that skips transparent pixels, the
// direct blend and the mirrored walk, per layout, tint and mode; the 32-bit blit beside the in-memory blit; and
// the float, stretched and rasteriser routes.
#include "ImageDrawReference.h"
#include "NativeReference.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Matrix3.h"
#include "graphics/MemoryNativeImage.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Lumo;
using NativeRef::Format;

namespace {

struct NamedFormat {
    const char* name;
    Format format;
};

const NamedFormat kFormats[] = {{"32-bit", NativeRef::Format32()},
                                {"5-6-5", NativeRef::Format565()},
                                {"5-5-5", NativeRef::Format555()},
                                {"5-6-5 red and blue swapped", NativeRef::FormatBgr565()},
                                {"32-bit red and blue swapped", NativeRef::FormatBgr32()}};

const Color kTints[] = {Color::White,        Color(255, 255, 255, 254), Color(128, 128, 128), Color(100, 100, 100, 200),
                        Color(200, 100, 50), Color(200, 100, 50, 128)};

// Keeps only the bits covered by the three channel masks, so bits outside the layout's channels
// never count as a mismatch in comparisons.
uint32_t Masked(const Format& f, uint32_t v) {
    return v & (f.mask[0] | f.mask[1] | f.mask[2]);
}

// Alpha goes in the top byte above 24 random colour bits; every caller passes an alpha from 0 to
// 255, so the shift stays inside 32 bits.
uint32_t RandomColor(std::mt19937& rng, uint32_t alpha) {
    return alpha << 24 | (rng() & 0xFFFFFF);
}

// 320 x 4: row 0 a run of 300 opaque pixels (runs of 255 and 45), a translucent pixel, then a mix; row 1 opaque to
// pixel 255 and transparent from 256; row 2 translucent to pixel 255 and opaque from 256; row 3 a random mix.
std::vector<uint32_t> RunSource(std::mt19937& rng) {
    constexpr int w = 320;
    std::vector<uint32_t> px(w * 4);
    for (int x = 0; x < w; ++x) {
        // Pixel 300 has alpha 128, so the 300-pixel opaque run ends on a translucent pixel rather
        // than at the row's end; past it, alpha is fully random.
        px[x] = x < 300 ? RandomColor(rng, 255) : x == 300 ? RandomColor(rng, 128) : RandomColor(rng, rng() % 256);
        // Pixels 0 to 255 are opaque, which is 256 pixels and one more than a single 255 run.
        // Pixels 256 to 319 are fully transparent.
        px[w + x] = x <= 255 ? RandomColor(rng, 255) : RandomColor(rng, 0);
        // An alpha of 1 + rng() % 254 lies in 1..254, so these pixels are strictly translucent and
        // never opaque or transparent.
        px[2 * w + x] = x <= 255 ? RandomColor(rng, 1 + rng() % 254) : RandomColor(rng, 255);
        // Picks transparent, opaque or translucent with equal odds, so row 3 changes pixel class
        // often.
        const uint32_t kind = rng() % 3;
        px[3 * w + x] = RandomColor(rng, kind == 0 ? 0 : kind == 1 ? 255 : 1 + rng() % 254);
    }
    return px;
}

// Each test gets a fresh environment, app and generator. The fixed seed makes every random image
// the same from run to run. The environment is declared before app, so it is constructed before it
// and destroyed after it.
class NativeBlitTest : public ::testing::Test {
protected:
    // Installs a simulated display of the given layout into app. Call it before Destination, which
    // binds new images to app.mDisplay.
    NativeDisplay* Use(const Format& f) { return NativeRef::InstallDisplay(app, f); }

    // A destination of random opaque pixels with its surface made.
    std::unique_ptr<MemoryNativeImage> Destination(int w, int h) {
        // The image takes the layout of whatever display app holds now, so the latest Use decides
        // its format.
        auto image = std::make_unique<MemoryNativeImage>(app.mDisplay);
        // The size is computed in size_t so large widths and heights are not multiplied as int.
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (uint32_t& p : px)
            p = RandomColor(rng, 255);
        NativeRef::LoadOpaque(*image, px, w, h);
        return image;
    }

    // Applies the reference blit of the source area to a copy of the destination surface.
    NativeRef::Surface Expected(const Format& f, const NativeRef::Surface& before, const std::vector<uint32_t>& src,
                                int srcWidth, const Rect& area, int x, int y, const Color& tint, int mode, bool mirror,
                                bool direct = false) {
        // Works on a copy, so pixels outside the area keep their before values. Source pixel
        // (area.x + i, area.y + j) lands at (x + i, y + j). When mirrored, it lands at x +
        // area.width - 1 - i instead: for a 320-wide area at x = 5, i = 0 goes to column 324 and i
        // = 319 to column 5.
        NativeRef::Surface out = before;
        for (int j = 0; j < area.height; ++j)
            for (int i = 0; i < area.width; ++i) {
                const uint32_t s = src[size_t(area.y + j) * size_t(srcWidth) + size_t(area.x + i)];
                const int dx = mirror ? x + area.width - 1 - i : x + i;
                uint32_t& d = out.At(dx, y + j);
                // The direct blend takes neither tint nor mode. Only the other path chooses
                // between additive and normal blending with the tint.
                if (direct)
                    d = NativeRef::DirectBlend(f, d, s);
                else
                    d = mode == DRAWMODE_ADDITIVE ? NativeRef::BlitAdditive(f, d, s, tint)
                                                  : NativeRef::Blit(f, d, s, tint);
            }
        return out;
    }

    // Mismatches are counted only when found, since the && stops before the counter on equal
    // pixels. Every pixel is still checked, but only the first five mismatches are reported. A
    // width mismatch ends only this helper, because ASSERT in a void function returns from that
    // function.
    void ExpectSame(const Format& f, const NativeRef::Surface& expected, NativeImage& image, const std::string& label) {
        const NativeRef::Surface actual = NativeRef::SurfaceOf(image);
        ASSERT_EQ(actual.width, expected.width);
        int reported = 0;
        for (int y = 0; y < actual.height; ++y)
            for (int x = 0; x < actual.width; ++x)
                if (Masked(f, actual.At(x, y)) != Masked(f, expected.At(x, y)) && reported++ < 5)
                    ADD_FAILURE() << label << " at " << x << "," << y << std::hex << ": got "
                                  << Masked(f, actual.At(x, y)) << " want " << Masked(f, expected.At(x, y));
    }

    // Declared first so it exists before app is built.
    TestSupport::TestEnvironment env;
    LumoAppBase app;
    // Deterministic source of all random pixels. Each test draws from it in a fixed order, so
    // adding draws earlier changes the images seen later.
    std::mt19937 rng{5150};
};

// The 330×6 destination leaves a margin of five columns left and right and one row above and below
// the 320×4 area drawn at (5,1). Stray writes outside the area would therefore show up as
// mismatches.
TEST_F(NativeBlitTest, TheRunWalkMatchesTheReferenceForEveryLayoutTintAndMode) {
    for (const NamedFormat& nf : kFormats) {
        const Format& f = nf.format;
        Use(f);
        // Made once per layout. The generator keeps advancing, so each layout sees different
        // colours.
        const std::vector<uint32_t> src = RunSource(rng);
        for (const Color& tint : kTints)
            for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE})
                for (bool mirror : {false, true}) {
                    MemoryImage source;
                    source.SetBits(src.data(), 320, 4, true);
                    auto dest = Destination(330, 6);
                    const NativeRef::Surface before = NativeRef::SurfaceOf(*dest);
                    const Rect area(0, 0, 320, 4);
                    if (mirror)
                        dest->DrawImageMirror(&source, 5, 1, area, tint, mode);
                    else
                        dest->DrawImage(&source, 5, 1, area, tint, mode);
                    // Red and alpha together tell all six tints in kTints apart, for example
                    // (255,255) for white and (255,254) for the near-white one.
                    const std::string label = std::string(nf.name) + (mirror ? " mirrored" : "") + " mode " +
                                              std::to_string(mode) + " tint " + std::to_string(tint.red) + "," +
                                              std::to_string(tint.alpha);
                    ExpectSame(f, Expected(f, before, src, 320, area, 5, 1, tint, mode, mirror), *dest, label);
                    // The native draw must not leave an in-memory bits buffer on the destination.
                    EXPECT_EQ(dest->mBits, nullptr) << label;
                }
    }
}

// Single pixels worked by hand from the blending rules, per depth, tint and mode: an opaque and a half-transparent
// source pixel over the destination (64, 96, 128). Opaque white takes the untinted paths and (255, 255, 255, 254)
// the tinted ones; on 5-6-5 and 5-5-5 an opaque grey tint takes the five-bit packed form, the other tints the
// per-channel form. The mirrored walk shares the arithmetic.
TEST_F(NativeBlitTest, SinglePixelsGiveTheHandWorkedValues) {
    const Format k32 = NativeRef::Format32(), k565 = NativeRef::Format565(), k555 = NativeRef::Format555();
    // Each row is a layout, a source pixel over the destination (64, 96, 128), a tint, a mode and
    // the masked result. For example, opaque 0x804020 added to 0x406080 gives 0xC0A0A0. In the
    // half-alpha row, red 0xC0 over 0x40 works out as floor(192·129/256) = 96 plus
    // floor(64·128/256) = 32, giving 0x80.
    const struct {
        Format format;
        uint32_t source;
        Color tint;
        int mode;
        uint32_t want;
    } cases[] = {
        {k32, 0xFF804020, Color(255, 255, 255, 255), DRAWMODE_NORMAL, 0x804020},
        {k32, 0x80C06030, Color(255, 255, 255, 255), DRAWMODE_NORMAL, 0x806058},
        {k32, 0xFF804020, Color(128, 128, 128, 255), DRAWMODE_NORMAL, 0x402010},
        {k32, 0x80C06030, Color(128, 128, 128, 255), DRAWMODE_NORMAL, 0x50484C},
        {k32, 0xFF804020, Color(255, 255, 255, 254), DRAWMODE_NORMAL, 0x7F4020},
        {k32, 0x80C06030, Color(255, 255, 255, 254), DRAWMODE_NORMAL, 0x7F6058},
        {k32, 0xFF804020, Color(200, 100, 50, 128), DRAWMODE_NORMAL, 0x523C43},
        {k32, 0x80C06030, Color(200, 100, 50, 128), DRAWMODE_NORMAL, 0x555162},
        {k32, 0xFF804020, Color(255, 255, 255, 255), DRAWMODE_ADDITIVE, 0xC0A0A0},
        {k32, 0x80C06030, Color(255, 255, 255, 255), DRAWMODE_ADDITIVE, 0xA09098},
        {k32, 0xFF804020, Color(128, 128, 128, 255), DRAWMODE_ADDITIVE, 0x808090},
        {k32, 0x80C06030, Color(128, 128, 128, 255), DRAWMODE_ADDITIVE, 0x70788C},
        {k32, 0xFF804020, Color(255, 255, 255, 254), DRAWMODE_ADDITIVE, 0xBF9F9F},
        {k32, 0x80C06030, Color(255, 255, 255, 254), DRAWMODE_ADDITIVE, 0x9F8F97},
        {k32, 0xFF804020, Color(200, 100, 50, 128), DRAWMODE_ADDITIVE, 0x726C83},
        {k32, 0x80C06030, Color(200, 100, 50, 128), DRAWMODE_ADDITIVE, 0x656982},
        {k565, 0xFF804020, Color(255, 255, 255, 255), DRAWMODE_NORMAL, 0x8204},
        {k565, 0x80C06030, Color(255, 255, 255, 255), DRAWMODE_NORMAL, 0x830B},
        {k565, 0xFF804020, Color(128, 128, 128, 255), DRAWMODE_NORMAL, 0x4102},
        {k565, 0x80C06030, Color(128, 128, 128, 255), DRAWMODE_NORMAL, 0x5249},
        {k565, 0xFF804020, Color(255, 255, 255, 254), DRAWMODE_NORMAL, 0x7A04},
        {k565, 0x80C06030, Color(255, 255, 255, 254), DRAWMODE_NORMAL, 0x7B0B},
        {k565, 0xFF804020, Color(200, 100, 50, 128), DRAWMODE_NORMAL, 0x51E8},
        {k565, 0x80C06030, Color(200, 100, 50, 128), DRAWMODE_NORMAL, 0x528C},
        {k565, 0xFF804020, Color(255, 255, 255, 255), DRAWMODE_ADDITIVE, 0xC514},
        {k565, 0x80C06030, Color(255, 255, 255, 255), DRAWMODE_ADDITIVE, 0xA493},
        {k565, 0xFF804020, Color(128, 128, 128, 255), DRAWMODE_ADDITIVE, 0x8412},
        {k565, 0x80C06030, Color(128, 128, 128, 255), DRAWMODE_ADDITIVE, 0x73D1},
        {k565, 0xFF804020, Color(255, 255, 255, 254), DRAWMODE_ADDITIVE, 0xBCF3},
        {k565, 0x80C06030, Color(255, 255, 255, 254), DRAWMODE_ADDITIVE, 0x9C72},
        {k565, 0xFF804020, Color(200, 100, 50, 128), DRAWMODE_ADDITIVE, 0x7370},
        {k565, 0x80C06030, Color(200, 100, 50, 128), DRAWMODE_ADDITIVE, 0x6350},
        {k555, 0xFF804020, Color(255, 255, 255, 255), DRAWMODE_NORMAL, 0x4104},
        {k555, 0x80C06030, Color(255, 255, 255, 255), DRAWMODE_NORMAL, 0x418B},
        {k555, 0xFF804020, Color(128, 128, 128, 255), DRAWMODE_NORMAL, 0x2082},
        {k555, 0x80C06030, Color(128, 128, 128, 255), DRAWMODE_NORMAL, 0x2929},
        {k555, 0xFF804020, Color(255, 255, 255, 254), DRAWMODE_NORMAL, 0x3D04},
        {k555, 0x80C06030, Color(255, 255, 255, 254), DRAWMODE_NORMAL, 0x3D8B},
        {k555, 0xFF804020, Color(200, 100, 50, 128), DRAWMODE_NORMAL, 0x28E8},
        {k555, 0x80C06030, Color(200, 100, 50, 128), DRAWMODE_NORMAL, 0x294C},
    };
    for (const auto& c : cases) {
        Use(c.format);
        MemoryImage source;
        // A 1×1 source read straight from the case's own word.
        source.SetBits(&c.source, 1, 1, true);
        // For a single pixel the mirrored walk lands on the same place, so both walks must give
        // the same value.
        for (bool mirror : {false, true}) {
            // A fresh destination for each walk, so the mirrored draw does not blend over the
            // plain one's result.
            MemoryNativeImage dest(app.mDisplay);
            NativeRef::LoadOpaque(dest, {0xFF406080}, 1, 1);
            const uint32_t before = Masked(c.format, NativeRef::SurfaceOf(dest).At(0, 0));
            // First checks that (64, 96, 128) reads back packed as the case expects. On 32-bit
            // that is 0x406080. A 16-bit layout with green mask 0x7E0 expects the 5-6-5 value, and
            // any other expects the 5-5-5 one. A wrong starting pixel stops this case before the
            // draw.
            ASSERT_EQ(before, c.format.bpp == 32 ? 0x406080u : c.format.mask[1] == 0x7E0 ? 0x4310u : 0x2190u);
            if (mirror)
                dest.DrawImageMirror(&source, 0, 0, Rect(0, 0, 1, 1), c.tint, c.mode);
            else
                dest.DrawImage(&source, 0, 0, Rect(0, 0, 1, 1), c.tint, c.mode);
            EXPECT_EQ(Masked(c.format, NativeRef::SurfaceOf(dest).At(0, 0)), c.want)
                << std::hex << c.format.bpp << "-bit green " << c.format.mask[1] << " source " << c.source << " tint "
                << std::dec << c.tint.red << "," << c.tint.green << "," << c.tint.blue << "," << c.tint.alpha
                << " mode " << c.mode << (mirror ? " mirrored" : "");
        }
    }
}

TEST_F(NativeBlitTest, APalettisedSourceWalksThroughItsIndices) {
    for (const NamedFormat& nf : kFormats) {
        const Format& f = nf.format;
        Use(f);
        std::vector<uint8_t> indices;
        std::vector<uint32_t> palette;
        // Builds random 8-bit indices into a palette for a 40×7 image. Expand turns these into the
        // ARGB pixels the reference walks.
        DrawRef::RandomPalettised(rng, 40, 7, indices, palette);
        const DrawRef::Canvas expanded = DrawRef::Expand(40, 7, indices, palette);
        for (const Color& tint : {Color::White, Color(90, 200, 40, 180)})
            for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
                MemoryImage source;
                DrawRef::LoadPalettised(source, 40, 7, indices, palette);
                source.CommitBits();
                auto dest = Destination(50, 10);
                const NativeRef::Surface before = NativeRef::SurfaceOf(*dest);
                // An inner area, so each row of the walk starts three indices into a 40-index row,
                // beginning at row 1.
                const Rect area(3, 1, 30, 5);
                dest->DrawImage(&source, 7, 2, area, tint, mode);
                ExpectSame(f, Expected(f, before, expanded.px, 40, area, 7, 2, tint, mode, false), *dest, nf.name);
                // Drawing must leave the source's palette in place.
                EXPECT_NE(source.mPalette, nullptr) << "the source keeps its palettised form";
            }
    }
}

// One source drawn into the displays of two layouts in turn (each display with its own destination), a 32-bit and a
// palettised one, untinted, tinted and additive: each draw gives the colours of its own display's layout, whichever
// display the source was drawn into first.
TEST_F(NativeBlitTest, OneSourceDrawnIntoDisplaysOfTwoLayoutsGivesEachItsOwnColours) {
    // Pairs of kFormats indices drawn in turn: 32-bit then 5-6-5, the reverse, 5-6-5 then 5-5-5,
    // and 32-bit before each of the two swapped layouts. Each pair checks that the second draw is
    // not coloured by the layout of the first.
    const std::pair<int, int> orders[] = {{0, 1}, {1, 0}, {1, 2}, {0, 3}, {0, 4}};
    const std::vector<uint32_t> runs = RunSource(rng);
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    DrawRef::RandomPalettised(rng, 40, 7, indices, palette);
    const DrawRef::Canvas expanded = DrawRef::Expand(40, 7, indices, palette);
    for (const auto& order : orders)
        for (bool palettised : {false, true})
            for (const Color& tint : {Color::White, Color(200, 100, 50), Color(90, 200, 40, 180)})
                for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
                    // One source per combination is drawn into both displays of the pair without
                    // being rebuilt between them.
                    MemoryImage source;
                    if (palettised) {
                        DrawRef::LoadPalettised(source, 40, 7, indices, palette);
                        source.CommitBits();
                    } else {
                        source.SetBits(runs.data(), 320, 4, true);
                    }
                    // The reference reads ARGB pixels, so a palettised source is checked against
                    // its expanded form. Its width and area must match the branch above.
                    const std::vector<uint32_t>& px = palettised ? expanded.px : runs;
                    const int width = palettised ? 40 : 320;
                    const Rect area = palettised ? Rect(3, 1, 30, 5) : Rect(0, 0, 320, 4);
                    for (int k : {order.first, order.second}) {
                        const Format& f = kFormats[k].format;
                        // A display of its own for each layout, with tables built before the
                        // destination is made. It goes out of scope at the end of the iteration,
                        // after dest, which was declared later and is destroyed first.
                        NativeDisplay display(&app);
                        display.SetPixelFormat(f.bpp, f.mask[0], f.mask[1], f.mask[2]);
                        display.BuildColorTables();
                        MemoryNativeImage dest(&display);
                        // 330×8 holds the 320×4 run area at (5,1) as well as the smaller
                        // palettised area.
                        std::vector<uint32_t> background(330 * 8);
                        for (uint32_t& p : background)
                            p = RandomColor(rng, 255);
                        NativeRef::LoadOpaque(dest, background, 330, 8);
                        const NativeRef::Surface before = NativeRef::SurfaceOf(dest);
                        dest.DrawImage(&source, 5, 1, area, tint, mode);
                        const std::string label =
                            std::string(kFormats[k].name) +
                            (k == order.first ? " first" : " after " + std::string(kFormats[order.first].name)) +
                            (palettised ? ", palettised" : "") + " mode " + std::to_string(mode) + " tint " +
                            std::to_string(tint.red) + "," + std::to_string(tint.alpha);
                        ExpectSame(f, Expected(f, before, px, width, area, 5, 1, tint, mode, false), dest, label);
                    }
                }
}

// One destination whose display changes between its draws from one 16-bit layout to another (and its tables are
// built again): each draw takes the layout the display has at the time, not the one of the draw before.
TEST_F(NativeBlitTest, ADestinationFollowsItsDisplaysLayoutFromDrawToDraw) {
    // A single display and destination. Only the layout changes between draws: 5-6-5, 5-5-5,
    // swapped 5-6-5 and back in a mixed order, so every 16-bit layout follows each of the others
    // at least once.
    const std::vector<uint32_t> src = RunSource(rng);
    MemoryImage source;
    source.SetBits(src.data(), 320, 4, true);
    NativeDisplay display(&app);
    MemoryNativeImage dest(&display);
    std::vector<uint32_t> background(330 * 8);
    const Rect area(0, 0, 320, 4);
    int previous = -1;
    for (int k : {1, 2, 3, 1, 3, 2, 1})
        for (const Color& tint : {Color::White, Color(200, 100, 50)})
            for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
                const Format& f = kFormats[k].format;
                // The layout is set and its tables rebuilt before the background is loaded and
                // before is taken. Both the reference and the draw therefore start from pixels
                // read under the current layout.
                display.SetPixelFormat(f.bpp, f.mask[0], f.mask[1], f.mask[2]);
                display.BuildColorTables();
                for (uint32_t& p : background)
                    p = RandomColor(rng, 255);
                NativeRef::LoadOpaque(dest, background, 330, 8);
                const NativeRef::Surface before = NativeRef::SurfaceOf(dest);
                dest.DrawImage(&source, 5, 1, area, tint, mode);
                const std::string label = std::string(kFormats[k].name) + " after " +
                                          (previous < 0 ? std::string("none") : kFormats[previous].name) + " mode " +
                                          std::to_string(mode) + " tint " + std::to_string(tint.red);
                ExpectSame(f, Expected(f, before, src, 320, area, 5, 1, tint, mode, false), dest, label);
                // Kept only to name the layout of the draw before in the label.
                previous = k;
            }
}

// Without transparent pixels the copy goes row by row; an inner area checks where each row starts.
TEST_F(NativeBlitTest, TheOpaqueCopySkipsTransparentPixels) {
    // Sources have only alpha 0 or 255. A third of the pixels are holes when holes is set, and
    // none otherwise.
    for (const NamedFormat& nf : kFormats) {
        const Format& f = nf.format;
        Use(f);
        for (bool holes : {true, false}) {
            std::vector<uint32_t> src(64 * 3);
            for (uint32_t& p : src)
                p = RandomColor(rng, holes && rng() % 3 == 0 ? 0 : 255);
            MemoryImage source;
            source.SetBits(src.data(), 64, 3, true);
            // These guards pin down which blit is under test: no translucent pixels, and
            // transparency only when holes were made.
            ASSERT_FALSE(source.mHasAlpha);
            ASSERT_EQ(source.mHasTransparency, holes);
            auto dest = Destination(70, 5);
            const NativeRef::Surface before = NativeRef::SurfaceOf(*dest);
            // Without holes the area starts at column 5 and row 1 of the source. A copy that
            // starts each row at the wrong offset would then land wrong pixels.
            const Rect area = holes ? Rect(0, 0, 64, 3) : Rect(5, 1, 50, 2);
            dest->DrawImage(&source, 3, 1, area, Color::White, DRAWMODE_NORMAL);
            ExpectSame(f, Expected(f, before, src, 64, area, 3, 1, Color::White, 0, false), *dest,
                       std::string(nf.name) + (holes ? " with transparent pixels" : " opaque"));
        }
    }
}

TEST_F(NativeBlitTest, ASourceThatPrefersTheNativeSurfaceIsBlendedDirectly) {
    for (const NamedFormat& nf : kFormats) {
        const Format& f = nf.format;
        Use(f);
        const std::vector<uint32_t> src = RunSource(rng);
        MemoryImage source;
        source.SetBits(src.data(), 320, 4, true);
        // Makes the draw take the direct blend, so the reference is run with direct set and
        // ignores tint.
        source.SetPreferNativeSurface(true);
        auto dest = Destination(330, 6);
        const NativeRef::Surface before = NativeRef::SurfaceOf(*dest);
        dest->DrawImage(&source, 4, 2, Rect(0, 0, 320, 4), Color::White, DRAWMODE_NORMAL);
        ExpectSame(f, Expected(f, before, src, 320, Rect(0, 0, 320, 4), 4, 2, Color::White, 0, false, true), *dest,
                   nf.name);
        EXPECT_EQ(source.mNativeAlphaData, nullptr) << "the direct blend reads the straight colours";
    }
}

// Row 0 starts with 300 opaque pixels and row 1 with 256 opaque then 64 transparent ones.
TEST_F(NativeBlitTest, TheRunTableCutsAn300PixelRunInto255And45) {
    Use(NativeRef::Format32());
    MemoryImage source;
    source.SetBits(RunSource(rng).data(), 320, 4, true);
    // Entries are read with an offset of 320 per row, one byte per pixel, rows back to back. In
    // row 0, pixel 0 holds 255 and pixel 255 holds 45 (255 + 45 = 300), and the run's last pixel,
    // 299, holds 1. In row 1, pixels 1 to 255 make 255 pixels and pixels 256 to 319 make 64.
    const uint8_t* runs = source.GetRunLengthAlpha();
    EXPECT_EQ(runs[0], 255);
    EXPECT_EQ(runs[255], 45);
    EXPECT_EQ(runs[299], 1);
    EXPECT_EQ(runs[320 + 1], 255) << "256 opaque pixels: 255 from pixel 1";
    EXPECT_EQ(runs[320 + 255], 1);
    EXPECT_EQ(runs[320 + 256], 64);
}

// Native 32-bit blending works on premultiplied source words; the in-memory blit blends straight colours. On an
// opaque destination both give the same opaque pixels, and translucent ones differ by at most 1 per channel:
// floor(c (a + 1) / 256) + floor(d (256 - a) / 256) against floor((a c + (256 - a) d) / 256).
TEST_F(NativeBlitTest, The32BitBlitStaysWithinOneOfTheInMemoryBlit) {
    // Example of the difference of one: c = 255, d = 0, a = 128 gives floor(255·129/256) = 128
    // premultiplied but floor(255·128/256) = 127 straight.
    Use(NativeRef::Format32());
    const DrawRef::Canvas sprite = DrawRef::RandomSprite(rng, 60, 40);
    const DrawRef::Canvas background = DrawRef::RandomOpaque(rng, 70, 50);
    MemoryImage source;
    DrawRef::Load(source, sprite);
    MemoryImage software;
    DrawRef::Load(software, background);
    MemoryNativeImage native(app.mDisplay);
    // Both destinations start from the same opaque pixels, so any difference comes from the blit
    // alone.
    NativeRef::LoadOpaque(native, background.px, 70, 50);
    software.DrawImage(&source, 6, 5, Rect(0, 0, 60, 40), Color::White, DRAWMODE_NORMAL);
    native.DrawImage(&source, 6, 5, Rect(0, 0, 60, 40), Color::White, DRAWMODE_NORMAL);
    const DrawRef::Canvas a = DrawRef::PixelsOf(software), b = DrawRef::PixelsOf(native);
    int worst = 0;
    // Compares the blue, green and red bytes of every pixel. Alpha is left out.
    for (size_t i = 0; i < a.px.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(int((a.px[i] >> shift) & 0xFF) - int((b.px[i] >> shift) & 0xFF));
            worst = std::max(worst, d);
        }
    EXPECT_LE(worst, 1);
}

// A 5-6-5 native source into a 5-6-5 destination: the raw surface words are compared without
// masking, so the copy must be exact. Source area (2,1) to (9,6) lands at (4,3) to (11,8).
TEST_F(NativeBlitTest, SurfacesOfBothImagesGoThroughThePlatformBlit) {
    Use(NativeRef::Format565());
    std::vector<uint32_t> px(12 * 9);
    for (uint32_t& p : px)
        p = RandomColor(rng, 255);
    MemoryNativeImage source(app.mDisplay);
    NativeRef::LoadOpaque(source, px, 12, 9);
    auto dest = Destination(20, 15);
    dest->DrawImage(&source, 4, 3, Rect(2, 1, 8, 6), Color::White, DRAWMODE_NORMAL);
    const NativeRef::Surface s = NativeRef::SurfaceOf(source), d = NativeRef::SurfaceOf(*dest);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(d.At(4 + x, 3 + y), s.At(2 + x, 1 + y)) << x << "," << y;
}

TEST_F(NativeBlitTest, AFloatPositionDrawsExactlyAsARotationByZeroAboutTheOrigin) {
    for (const NamedFormat& nf : kFormats) {
        Use(nf.format);
        MemoryImage source;
        DrawRef::Load(source, DrawRef::RandomSprite(rng, 20, 14));
        auto a = Destination(40, 30);
        MemoryNativeImage b(app.mDisplay);
        const NativeRef::Surface before = NativeRef::SurfaceOf(*a);
        // b starts from the same pixels as a, so the two draw paths can be compared word for word.
        NativeRef::LoadOpaque(b, DrawRef::PixelsOf(*a).px, 40, 30);
        const Rect clip(0, 0, 40, 30);
        // Both images take the normal draw and then the additive draw. The results build on each
        // other, so the final check covers both modes in sequence.
        for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
            a->DrawImageF(&source, 10.5f, 3.25f, Rect(0, 0, 20, 14), clip, Color(200, 220, 255, 230), mode);
            b.DrawImageRotated(&source, 10.5f, 3.25f, Rect(0, 0, 20, 14), clip, Color(200, 220, 255, 230), mode, 0.0,
                               0.0f, 0.0f);
        }
        EXPECT_EQ(NativeRef::SurfaceOf(*a).px, NativeRef::SurfaceOf(b).px) << nf.name;
        // Guards against both paths drawing nothing, which would also make them equal.
        EXPECT_NE(NativeRef::SurfaceOf(*a).px, before.px) << "something was drawn";
    }
}

// The clip covers columns 10 to 24 and rows 12 to 20, 135 pixels in all.
TEST_F(NativeBlitTest, ARotationDrawsOnlyInsideItsClip) {
    const Format f = NativeRef::Format32();
    Use(f);
    MemoryImage source;
    DrawRef::Load(source, DrawRef::RandomOpaque(rng, 16, 16));
    auto dest = Destination(40, 40);
    const NativeRef::Surface before = NativeRef::SurfaceOf(*dest);
    const Rect clip(10, 12, 15, 9);
    dest->DrawImageRotated(&source, 12, 12, Rect(0, 0, 16, 16), clip, Color::White, DRAWMODE_NORMAL, 0.6, 8, 8);
    const NativeRef::Surface after = NativeRef::SurfaceOf(*dest);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (after.At(x, y) != before.At(x, y)) {
                ++changed;
                EXPECT_TRUE(x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height)
                    << x << "," << y;
            }
    // Requires more than 50 changed pixels, so a draw that writes nothing cannot pass the clip
    // check.
    EXPECT_GT(changed, 50);
}

// A 3×2 source stretched into a 6×4 target at (1,1): each source pixel fills a 2×2 block.
TEST_F(NativeBlitTest, NearestStretchesRepeatSourcePixelsAndMirroredOnesRunBackwards) {
    const Format f = NativeRef::Format32();
    Use(f);
    std::vector<uint32_t> px(3 * 2);
    for (uint32_t& p : px)
        p = RandomColor(rng, 255);
    MemoryImage source;
    source.SetBits(px.data(), 3, 2, true);
    for (bool mirror : {false, true}) {
        auto dest = Destination(10, 8);
        const Rect target(1, 1, 6, 4), clip(0, 0, 10, 8);
        if (mirror)
            dest->DrawImageStretchedMirror(&source, target, Rect(0, 0, 3, 2), clip, Color::White, 0, true);
        else
            dest->DrawImageStretched(&source, target, Rect(0, 0, 3, 2), clip, Color::White, 0, true);
        const NativeRef::Surface s = NativeRef::SurfaceOf(*dest);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                // Mirroring reverses columns only, not rows. For example, x = 0 reads source
                // column 2 and x = 5 reads column 0.
                const int sx = mirror ? 2 - x / 2 : x / 2;
                // The top byte is masked off, so only colour is compared.
                EXPECT_EQ(s.At(1 + x, 1 + y) & 0xFFFFFF, px[size_t(y / 2) * 3 + size_t(sx)] & 0xFFFFFF)
                    << (mirror ? "mirrored " : "") << x << "," << y;
            }
    }
}

// The smooth stretch goes through a temporary image; the tint is applied once, when the temporary is blitted.
TEST_F(NativeBlitTest, ASmoothStretchTintsOnce) {
    // White source over black with a grey tint of 128. A single tint gives about 255·128/256 ≈ 127
    // in the centre, while tinting twice would give about 64. That falls far outside the tolerance
    // of 2.
    Use(NativeRef::Format32());
    MemoryImage source;
    source.SetBits(std::vector<uint32_t>(16, 0xFFFFFFFF).data(), 4, 4, true);
    auto dest = Destination(10, 10);
    dest->FillRect(Rect(0, 0, 10, 10), Color(0, 0, 0), DRAWMODE_NORMAL);
    dest->DrawImageStretched(&source, Rect(1, 1, 8, 8), Rect(0, 0, 4, 4), Rect(0, 0, 10, 10), Color(128, 128, 128),
                             DRAWMODE_NORMAL, false);
    const uint32_t centre = NativeRef::SurfaceOf(*dest).At(5, 5);
    EXPECT_NEAR(int(centre & 0xFF), 127, 2);
}

TEST_F(NativeBlitTest, AStoredSizeSourceGoesThroughTheRasteriser) {
    for (const NamedFormat& nf : kFormats) {
        Use(nf.format);
        MemoryImage source;
        source.SetBits(std::vector<uint32_t>(64, 0xFF40C080).data(), 8, 8, true);
        // Bits of 8×8 with a logical size of 4×4, so the draw covers a 4×4 destination area:
        // columns 2 to 5 and rows 3 to 6.
        source.SetLogicalSize(4, 4);
        auto dest = Destination(12, 12);
        dest->FillRect(Rect(0, 0, 12, 12), Color(0, 0, 0), DRAWMODE_NORMAL);
        dest->DrawImage(&source, 2, 3, Rect(0, 0, 4, 4), Color::White, DRAWMODE_NORMAL);
        const NativeRef::Surface s = NativeRef::SurfaceOf(*dest);
        // The colour as the layout stores it. Both it and each drawn pixel are turned back to ARGB
        // so channels can be compared with a tolerance.
        const uint32_t want = Masked(nf.format, NativeRef::FromArgb(nf.format, 0xFF40C080));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
                const uint32_t got = Masked(nf.format, s.At(x, y));
                if (inside) {
                    // The rasteriser's own rounding (up to 4) plus the low bits a 5-bit channel loses (up to 7).
                    constexpr int kBound = 11;
                    const uint32_t a = NativeRef::ToArgb(nf.format, got), b = NativeRef::ToArgb(nf.format, want);
                    for (int shift : {0, 8, 16})
                        EXPECT_NEAR(int((a >> shift) & 0xFF), int((b >> shift) & 0xFF), kBound)
                            << nf.name << " " << x << "," << y;
                } else
                    EXPECT_EQ(got, 0u) << nf.name << " " << x << "," << y;
            }
    }
}

// Matrix and triangle draws hand the surface to the rasteriser; a 16-bit layout it has no code for must still be
// drawn as 16-bit pixels, never as 32-bit words.
TEST_F(NativeBlitTest, MatrixDrawsIntoAnOdd16BitSurfaceStayInsideIt) {
    // A 16-bit layout taken from the reference helpers. The test requires that it is still drawn
    // as 16-bit pixels.
    const Format f = NativeRef::FormatOdd16();
    Use(f);
    MemoryImage source;
    source.SetBits(std::vector<uint32_t>(36, 0xFFF0F0F0).data(), 6, 6, true);
    auto dest = Destination(9, 7);
    dest->FillRect(Rect(0, 0, 9, 7), Color(0, 0, 0), DRAWMODE_NORMAL);
    TransformMatrix m;
    m.Scale(3.0f);
    dest->DrawImageMatrix(&source, 4.5f, 3.5f, m, Rect(0, 0, 9, 7), Color::White, DRAWMODE_NORMAL, Rect(0, 0, 6, 6),
                          false);
    const NativeRef::Surface s = NativeRef::SurfaceOf(*dest);
    // Every pixel of the 9×7 surface is expected within 8 of 0xF0 in each channel, so none may
    // stay at the black fill.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const uint32_t argb = NativeRef::ToArgb(f, Masked(f, s.At(x, y)));
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(int((argb >> shift) & 0xFF), 0xF0, 8) << x << "," << y;
        }
}

TEST_F(NativeBlitTest, NothingIsDrawnFromANullOrNonMemorySourceOrOutsideTheSurface) {
    Use(NativeRef::Format32());
    auto dest = Destination(8, 8);
    const NativeRef::Surface before = NativeRef::SurfaceOf(*dest);
    Image plain;
    // A null source and an Image that is not a memory image must both leave the destination
    // untouched.
    dest->DrawImage(nullptr, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
    dest->DrawImage(&plain, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
    MemoryImage source;
    source.SetBits(std::vector<uint32_t>(16, 0xFF123456).data(), 4, 4, true);
    // Areas reaching past either image are cut to both (the callers normally clip first).
    dest->DrawImage(&source, 6, -2, Rect(-1, 0, 4, 4), Color::White, 0);
    const NativeRef::Surface after = NativeRef::SurfaceOf(*dest);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Only column 7 of rows 0 and 1 takes the source colour. Every other pixel must keep
            // its value from before.
            const bool drawn = x >= 7 && y < 2;
            if (!drawn)
                EXPECT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
            else
                EXPECT_EQ(after.At(x, y) & 0xFFFFFF, 0x123456u) << x << "," << y;
        }
}

} // namespace
