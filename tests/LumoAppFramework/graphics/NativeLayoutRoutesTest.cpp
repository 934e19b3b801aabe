// The native drawing routes specialised for the display layouts the code supports (8-8-8, 5-6-5, 5-5-5, their
// shifts as constants) against the general route that reads the layout from the format, over many seeded random
// rotations and blits: 32-bit and palettised sources, colour and grey tints, normal and additive modes. Both draw
// into twin surfaces, which must end up the same.
#include "ImageDrawReference.h"
#include "NativeReference.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryNativeImage.h"
#include "graphics/NativePixelFormat.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

using namespace Lumo;

namespace {

class NativeLayoutRoutesTest : public ::testing::Test {
protected:
    void TearDown() override { gNativeLayoutSpecialisations = true; }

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
            gNativeLayoutSpecialisations = true;
            draw(*fast);
            gNativeLayoutSpecialisations = false;
            draw(*general);
            ASSERT_EQ(NativeRef::SurfaceOf(*fast).px, NativeRef::SurfaceOf(*general).px)
                << "format " << format.bpp << "-bit " << std::hex << format.mask[1] << std::dec << " trial " << trial
                << (rotate ? " rotated" : " blit") << " mode " << mode;
        }
    }
}

} // namespace
