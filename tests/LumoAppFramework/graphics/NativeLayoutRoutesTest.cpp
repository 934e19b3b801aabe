// The native drawing routes specialised for the display layouts the code supports (8-8-8, 5-6-5, 5-5-5, their
// shifts as constants) against the general route that reads the layout from the format, over many seeded random
// rotations and blits: 32-bit and palettised sources, colour and grey tints, normal and additive modes; the
// vector rows of the run walk against the per-pixel route over every run length and over parts of sources placed
// near the surface's edges; and the nearest stretch by rows (source rows gathered word by word, copied, halved or
// permuted from windows) against the stretch pixel by pixel. Both draw into twin surfaces, which must end up the same.
#include "ImageDrawReference.h"
#include "NativeReference.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryNativeImage.h"
#include "graphics/blit/BlitRoutes.h"
#include "graphics/blit/NativePixelFormat.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace Lumo;

namespace {

class NativeLayoutRoutesTest : public ::testing::Test {
protected:
    void TearDown() override {
        gNativeLayoutSpecialisations = true;
        gWideLanes = true;
    }

    std::unique_ptr<MemoryNativeImage> Surface(const std::vector<uint32_t>& px, int w, int h) {
        auto image = std::make_unique<MemoryNativeImage>(app.mDisplay);
        NativeRef::LoadOpaque(*image, px, w, h);
        return image;
    }
    std::unique_ptr<MemoryImage> Source(int w, int h, bool palettised) {
        auto image = std::make_unique<MemoryImage>();
        if (!palettised) {
            DrawRef::Load(*image, DrawRef::RandomSprite(rng, w, h));
            return image;
        }
        std::vector<uint8_t> indices;
        std::vector<uint32_t> palette;
        DrawRef::RandomPalettised(rng, w, h, indices, palette);
        DrawRef::LoadPalettised(*image, w, h, indices, palette);
        image->CommitBits();
        return image;
    }
    // Random top bytes in a 32-bit surface, as untinted blends leave there (they add the source's whole word);
    // the tinted routes must write 0 there whatever they find.
    static void StrayAlphaBytes(MemoryNativeImage& image, uint32_t seed) {
        std::mt19937 bytes(seed);
        ASSERT_TRUE(image.Lock());
        for (int y = 0; y < image.GetHeight(); ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(image.mPixels + size_t(y) * size_t(image.mPitch));
            for (int x = 0; x < image.GetWidth(); ++x)
                row[x] = (row[x] & 0xFFFFFF) | (bytes() << 24);
        }
        image.Unlock();
    }
    // Two surfaces of one random opaque background, one for the route under test and one for the route it is
    // checked against; in 32-bit both also hold the same stray alpha bytes.
    std::pair<std::unique_ptr<MemoryNativeImage>, std::unique_ptr<MemoryNativeImage>> TwinSurfaces(int bpp, int w,
                                                                                                   int h) {
        std::vector<uint32_t> background(size_t(w) * size_t(h));
        for (uint32_t& p : background)
            p = 0xFF000000 | (rng() & 0xFFFFFF);
        auto fast = Surface(background, w, h);
        auto general = Surface(background, w, h);
        if (bpp == 32) {
            const uint32_t seed = rng();
            StrayAlphaBytes(*fast, seed);
            StrayAlphaBytes(*general, seed);
        }
        return {std::move(fast), std::move(general)};
    }
    // Draws with the specialised routes into fast and with the general route into general.
    template <typename Draw>
    static void DrawBothRoutes(MemoryNativeImage& fast, MemoryNativeImage& general, const Draw& draw) {
        gNativeLayoutSpecialisations = true;
        draw(fast);
        gNativeLayoutSpecialisations = false;
        draw(general);
    }
    Color RandomTint() {
        const auto channel = [&]() { return int(rng() % 4 == 0 ? 255 : rng() % 256); };
        Color c(channel(), channel(), channel(), channel());
        if (rng() % 3 == 0)
            c.green = c.blue = c.red;
        if (rng() % 4 == 0)
            c = Color::White;
        return c;
    }

    TestSupport::TestEnvironment env;
    LumoAppBase app;
    std::mt19937 rng{9090};
};

TEST_F(NativeLayoutRoutesTest, SpecialisedLayoutsDrawWhatTheGeneralRouteDraws) {
    const NativeRef::Format formats[] = {NativeRef::Format32(), NativeRef::Format565(), NativeRef::Format555()};
    for (const NativeRef::Format& format : formats) {
        NativeRef::InstallDisplay(app, format);
        for (int trial = 0; trial < 150; ++trial) {
            const int sw = 1 + int(rng() % 30), sh = 1 + int(rng() % 30);
            auto src = Source(sw, sh, trial % 3 == 0);
            std::vector<uint32_t> background(60 * 50);
            for (uint32_t& p : background)
                p = 0xFF000000 | (rng() & 0xFFFFFF);
            auto fast = Surface(background, 60, 50);
            auto general = Surface(background, 60, 50);
            const Color tint = RandomTint();
            const int mode = rng() % 3 == 0 ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
            const bool rotate = trial % 2 == 0;
            const float x = float(rng() % 6000) / 100.0f - 5, y = float(rng() % 5000) / 100.0f - 5;
            const double angle = double(rng() % 7000) / 1000.0 - 3.5;
            const float cx = float(rng() % 3000) / 100.0f, cy = float(rng() % 3000) / 100.0f;
            const auto draw = [&](MemoryNativeImage& target) {
                if (rotate)
                    target.DrawImageRotated(src.get(), x, y, Rect(0, 0, sw, sh), Rect(0, 0, 60, 50), tint, mode, angle,
                                            cx, cy);
                else
                    target.DrawImage(src.get(), int(x), int(y), Rect(0, 0, sw, sh), tint, mode);
            };
            DrawBothRoutes(*fast, *general, draw);
            ASSERT_EQ(NativeRef::SurfaceOf(*fast).px, NativeRef::SurfaceOf(*general).px)
                << "format " << format.bpp << "-bit " << std::hex << format.mask[1] << std::dec << " trial " << trial
                << (rotate ? " rotated" : " blit") << " mode " << mode;
        }
    }
}

// Rows of runs of one length, from 1 to 40 so that every count of whole vector groups and every tail is met, the
// class of each run cycling through opaque, translucent and transparent from a different phase on each row; and
// opaque sources without alpha, which are copied or drawn as one opaque run. Drawn forwards and mirrored, partly
// off either edge, normal and additive, under the tints the run walks tell apart: none, grey and colour,
// translucent and at full alpha. Each case takes the 256-bit rows where the processor has them, or the 128-bit
// ones alone, at random.
TEST_F(NativeLayoutRoutesTest, VectorRowsDrawEveryRunLengthAsThePixelRouteDoes) {
    const NativeRef::Format formats[] = {NativeRef::Format32(), NativeRef::Format565(), NativeRef::Format555()};
    const Color tints[] = {Color::White,
                           Color(128, 128, 128, 255),
                           Color(200, 200, 200, 77),
                           Color(255, 180, 90, 255),
                           Color(255, 180, 90, 200),
                           Color(0, 255, 17, 1),
                           Color(255, 255, 255, 254)};
    std::vector<std::pair<Color, int>> cases;
    for (const Color& tint : tints)
        for (int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE})
            cases.emplace_back(tint, mode);
    constexpr int kW = 60, kH = 50, kRows = 6;
    for (const NativeRef::Format& format : formats) {
        NativeRef::InstallDisplay(app, format);
        for (int length = 1; length <= 40; ++length) {
            const int w = std::min(kW + 10, 3 * length + int(rng() % 8));
            DrawRef::Canvas runs(w, kRows);
            for (int r = 0; r < kRows; ++r)
                for (int i = 0; i < w; ++i) {
                    const int kind = (i / length + r) % 3;
                    const uint32_t rgb = rng() & 0xFFFFFF;
                    const uint32_t a = kind == 0 ? 255 : kind == 1 ? 1 + rng() % 254 : 0;
                    runs.px[size_t(r) * size_t(w) + size_t(i)] = a << 24 | rgb;
                }
            for (bool opaqueSource : {false, true}) {
                MemoryImage src;
                DrawRef::Load(src, opaqueSource ? DrawRef::RandomOpaque(rng, w, kRows) : runs);
                ASSERT_EQ(src.mHasAlpha, !opaqueSource);
                for (const auto& tintAndMode : cases) {
                    const Color& tint = tintAndMode.first;
                    const int mode = tintAndMode.second;
                    auto [fast, general] = TwinSurfaces(format.bpp, kW, kH);
                    const int x = int(rng() % uint32_t(kW - w + 2 * length + 10)) - length - 5;
                    const int y = int(rng() % (kH + 2)) - 2;
                    const bool mirror = rng() % 4 == 0;
                    gWideLanes = rng() % 2 == 0;
                    const auto draw = [&](MemoryNativeImage& target) {
                        if (mirror)
                            target.DrawImageMirror(&src, x, y, Rect(0, 0, w, kRows), tint, mode);
                        else
                            target.DrawImage(&src, x, y, Rect(0, 0, w, kRows), tint, mode);
                    };
                    DrawBothRoutes(*fast, *general, draw);
                    ASSERT_EQ(NativeRef::SurfaceOf(*fast).px, NativeRef::SurfaceOf(*general).px)
                        << "format " << format.bpp << "-bit " << std::hex << format.mask[1] << std::dec
                        << " run length " << length << (opaqueSource ? " opaque source" : "") << " tint " << tint.red
                        << "," << tint.green << "," << tint.blue << "," << tint.alpha << " at " << x << "," << y
                        << (mirror ? " mirrored" : "") << (gWideLanes ? " 256-bit rows" : "");
                }
            }
        }
    }
}

// Nearest stretches, shrinking and enlarging, of sources with runs of transparent, opaque and translucent pixels
// (and of opaque and palettised sources) to random places partly off the surface, through random clips, forwards
// and mirrored, normal and additive, untinted and under tints whose alpha leaves no pixel, only opaque ones or most
// of them drawn; with the 256-bit rows or the 128-bit ones alone at random.
TEST_F(NativeLayoutRoutesTest, NearestStretchRowsDrawWhatThePixelRouteDraws) {
    const NativeRef::Format formats[] = {NativeRef::Format32(), NativeRef::Format565(), NativeRef::Format555()};
    const Color tints[] = {Color::White,          Color(128, 128, 128, 255), Color(255, 180, 90, 200),
                           Color(0, 255, 17, 1),  Color(40, 90, 250, 2),     Color(255, 255, 255, 254),
                           Color(255, 60, 60, 0), Color(30, 200, 100, 127)};
    constexpr int kW = 70, kH = 50;
    for (const NativeRef::Format& format : formats) {
        NativeRef::InstallDisplay(app, format);
        for (int trial = 0; trial < 400; ++trial) {
            // Some sources are wider than the surface, for rows gathered in many steps up to the row's end (the
            // copying, halving and shrinking trials below among them).
            const int sw = 1 + int(rng() % (trial % 2 == 1 || trial % 7 == 6 ? 90 : 40)), sh = 1 + int(rng() % 30);
            std::unique_ptr<MemoryImage> src;
            if (trial % 5 == 4) {
                src = std::make_unique<MemoryImage>();
                DrawRef::Load(*src, DrawRef::RandomOpaque(rng, sw, sh));
            } else if (trial % 5 == 3) {
                // Alphas at the edges of what the tints above leave undrawn (alpha times the tint's at most 254).
                const uint32_t edges[] = {0, 1, 2, 3, 126, 127, 128, 253, 254, 255};
                DrawRef::Canvas px(sw, sh);
                for (uint32_t& p : px.px)
                    p = edges[rng() % std::size(edges)] << 24 | (rng() & 0xFFFFFF);
                src = std::make_unique<MemoryImage>();
                DrawRef::Load(*src, px);
            } else {
                src = Source(sw, sh, trial % 5 == 0);
            }
            auto [fast, general] = TwinSurfaces(format.bpp, kW, kH);
            const Color tint = trial % 3 == 0 ? RandomTint() : tints[rng() % std::size(tints)];
            const int mode = rng() % 3 == 0 ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
            const int sx = int(rng() % uint32_t(sw)), sy = int(rng() % uint32_t(sh));
            const Rect from(sx, sy, 1 + int(rng() % uint32_t(sw - sx)), 1 + int(rng() % uint32_t(sh - sy)));
            Rect to(int(rng() % 90) - 15, int(rng() % 70) - 15, 1 + int(rng() % 90), 1 + int(rng() % 60));
            // One trial in four copies or halves the source's columns, which step by exactly one or two; one in
            // four shrinks them by a factor from 1 to 3, so that eight columns span from 8 to 24 source words.
            if (trial % 4 == 1)
                to.width = rng() % 2 == 0 ? from.width : std::max(1, from.width / 2);
            else if (trial % 4 == 3)
                to.width = std::max(1, from.width * 16 / (16 + int(rng() % 33)));
            const Rect clip = rng() % 3 == 0
                                  ? Rect(int(rng() % 30), int(rng() % 20), 10 + int(rng() % 60), 5 + int(rng() % 40))
                                  : Rect(0, 0, kW, kH);
            const bool mirror = rng() % 4 == 0;
            gWideLanes = rng() % 2 == 0;
            const auto draw = [&](MemoryNativeImage& target) {
                if (mirror)
                    target.DrawImageStretchedMirror(src.get(), to, from, clip, tint, mode, true);
                else
                    target.DrawImageStretched(src.get(), to, from, clip, tint, mode, true);
            };
            DrawBothRoutes(*fast, *general, draw);
            ASSERT_EQ(NativeRef::SurfaceOf(*fast).px, NativeRef::SurfaceOf(*general).px)
                << "format " << format.bpp << "-bit " << std::hex << format.mask[1] << std::dec << " trial " << trial
                << " tint " << tint.red << "," << tint.green << "," << tint.blue << "," << tint.alpha << " mode "
                << mode << (mirror ? " mirrored" : "") << (gWideLanes ? " 256-bit rows" : "");
        }
    }
}

// Rotations of sources up to wider than the surface (so that rows take many steps of eight pixels and a few left
// over), about random centres, by random angles and by the quarter turns whose steps are exactly 0 and +-1, partly
// off the surface and through random clips; untinted and under grey, colour and translucent tints, normal and
// additive; with the 256-bit steps or without at random.
TEST_F(NativeLayoutRoutesTest, RotationStepsDrawWhatThePixelRouteDraws) {
    const NativeRef::Format formats[] = {NativeRef::Format32(), NativeRef::Format565(), NativeRef::Format555()};
    const Color tints[] = {Color::White, Color(128, 128, 128, 255), Color(255, 180, 90, 255), Color(255, 180, 90, 200),
                           Color(0, 255, 17, 1)};
    const double quarter = 1.5707963267948966;
    constexpr int kW = 100, kH = 80;
    for (const NativeRef::Format& format : formats) {
        NativeRef::InstallDisplay(app, format);
        for (int trial = 0; trial < 150; ++trial) {
            const int sw = 2 + int(rng() % 110), sh = 2 + int(rng() % 70);
            auto src = Source(sw, sh, trial % 7 == 6);
            auto [fast, general] = TwinSurfaces(format.bpp, kW, kH);
            const Color tint = tints[rng() % std::size(tints)];
            const int mode = rng() % 3 == 0 ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
            const double angle =
                trial % 5 == 0 ? quarter * double(int(rng() % 5) - 2) : double(rng() % 7000) / 1000.0 - 3.5;
            const float x = float(rng() % 12000) / 100.0f - 30, y = float(rng() % 10000) / 100.0f - 30;
            const float cx = float(rng() % 8000) / 100.0f, cy = float(rng() % 6000) / 100.0f;
            const Rect from(int(rng() % 3), int(rng() % 3), sw - 2 + int(rng() % 3), sh - 2 + int(rng() % 3));
            const Rect clip = rng() % 3 == 0
                                  ? Rect(int(rng() % 30), int(rng() % 20), 10 + int(rng() % 80), 5 + int(rng() % 60))
                                  : Rect(0, 0, kW, kH);
            gWideLanes = rng() % 4 != 0;
            DrawBothRoutes(*fast, *general, [&](MemoryNativeImage& target) {
                target.DrawImageRotated(src.get(), x, y, from, clip, tint, mode, angle, cx, cy);
            });
            ASSERT_EQ(NativeRef::SurfaceOf(*fast).px, NativeRef::SurfaceOf(*general).px)
                << "format " << format.bpp << "-bit " << std::hex << format.mask[1] << std::dec << " trial " << trial
                << " source " << sw << "x" << sh << " angle " << angle << " tint " << tint.red << "," << tint.green
                << "," << tint.blue << "," << tint.alpha << " mode " << mode << (gWideLanes ? " 256-bit steps" : "");
        }
    }
}

// Parts of larger sources blitted to places near every edge of the surface, so that the vector rows' last step of
// a run lands after the run, before it, or nowhere, and reads source columns outside the blitted part; sources
// whose run table was made from their straight pixels, and 16-bit ones with an alpha threshold, whose words may be
// transparent inside a translucent run. Untinted and under tints that draw opaque runs blended or copied, normal and
// additive, with the 256-bit rows or the 128-bit ones alone at random.
TEST_F(NativeLayoutRoutesTest, RunRowsReachingPastTheirRunsDrawWhatThePixelRouteDraws) {
    const NativeRef::Format formats[] = {NativeRef::Format32(), NativeRef::Format565(), NativeRef::Format555()};
    const Color tints[] = {
        Color::White,           Color(255, 180, 90, 200), Color(255, 180, 90, 255), Color(128, 128, 128, 255),
        Color(90, 90, 90, 140), Color(0, 255, 17, 1)};
    constexpr int kW = 48, kH = 20;
    for (const NativeRef::Format& format : formats) {
        NativeRef::InstallDisplay(app, format);
        for (int trial = 0; trial < 400; ++trial) {
            const int sw = 1 + int(rng() % 70), sh = 1 + int(rng() % 8);
            DrawRef::Canvas px = DrawRef::RandomSprite(rng, sw, sh);
            // Runs long enough to need whole steps and a last one.
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x) {
                    const uint32_t kind = uint32_t(x / (1 + int(rng() % 2) + (trial % 23))) % 3;
                    const uint32_t a = kind == 0 ? 255 : kind == 1 ? 1 + rng() % 254 : 0;
                    if (trial % 2 == 0)
                        px.px[size_t(y) * size_t(sw) + size_t(x)] = a << 24 | (rng() & 0xFFFFFF);
                }
            MemoryImage src;
            DrawRef::Load(src, px);
            if (trial % 3 == 0)
                src.GetRunLengthAlpha();
            if (format.bpp == 16 && trial % 4 == 1)
                src.mAlphaThreshold = int(rng() % 300);
            auto [fast, general] = TwinSurfaces(format.bpp, kW, kH);
            const int sx = int(rng() % uint32_t(sw)), sy = int(rng() % uint32_t(sh));
            const Rect from(sx, sy, 1 + int(rng() % uint32_t(sw - sx)), 1 + int(rng() % uint32_t(sh - sy)));
            const int x = rng() % 2 == 0 ? int(rng() % 12) - 6 : kW - from.width + int(rng() % 12) - 6;
            const int y = int(rng() % uint32_t(kH + 4)) - 2;
            const Color tint = tints[rng() % std::size(tints)];
            const int mode = rng() % 4 == 0 ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
            gWideLanes = rng() % 2 == 0;
            DrawBothRoutes(*fast, *general,
                           [&](MemoryNativeImage& target) { target.DrawImage(&src, x, y, from, tint, mode); });
            ASSERT_EQ(NativeRef::SurfaceOf(*fast).px, NativeRef::SurfaceOf(*general).px)
                << "format " << format.bpp << "-bit " << std::hex << format.mask[1] << std::dec << " trial " << trial
                << " source " << sw << "x" << sh << " part " << from.x << "," << from.y << " " << from.width << "x"
                << from.height << " at " << x << "," << y << " tint " << tint.red << "," << tint.green << ","
                << tint.blue << "," << tint.alpha << " mode " << mode << (gWideLanes ? " 256-bit rows" : "");
        }
    }
}

} // namespace
