// One game-like frame (an 800 x 600 background, 200 sprites cut from one sprite sheet, four lines of text in the
// committed test font) drawn through the OpenGL
// device on llvmpipe under SDL's offscreen driver, timed to glFinish, with batching on and off (the "draw_calls"
// counter gives the device calls per frame); beside it the same frame drawn in software into an 800 x 600
// in-memory screen. Compare the times of one run.
#include "LoadedLibraries.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DImage.h"
#include "platform/sdl/GL3DInterface.h"
#include "platform/sdl/SDLDisplay.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace Lumo;

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr int kSprites = 200;
constexpr int kCel = 64;

std::vector<uint32_t> Background() {
    std::vector<uint32_t> px(size_t(kScreenW) * kScreenH);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            px[size_t(y) * kScreenW + size_t(x)] =
                0xFF000000 | uint32_t(x * 255 / kScreenW) << 16 | uint32_t(y * 255 / kScreenH) << 8 | 0x60;
    return px;
}

// A 256 x 256 sheet of 16 soft-edged 64 x 64 cels.
std::vector<uint32_t> SpriteSheet() {
    std::mt19937 rng(7);
    std::vector<uint32_t> px(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double dx = (x % kCel - kCel / 2.0) / (kCel / 2.0), dy = (y % kCel - kCel / 2.0) / (kCel / 2.0);
            const double d = dx * dx + dy * dy;
            const uint32_t a = d < 0.5 ? 255 : d < 1.0 ? uint32_t((1.0 - d) * 2 * 255) : 0;
            px[size_t(y) * 256 + size_t(x)] = a << 24 | (rng() & 0xFFFFFF);
        }
    return px;
}

struct Placement {
    int x, y;
    Rect cel;
};

std::vector<Placement> Placements() {
    std::mt19937 rng(11);
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        const int cel = int(rng() % 16);
        out.push_back({int(rng() % (kScreenW - kCel)), int(rng() % (kScreenH - kCel)),
                       Rect(cel % 4 * kCel, cel / 4 * kCel, kCel, kCel)});
    }
    return out;
}

const char* const kFontPath = MERVALE_FIXTURES_DIR "/fonts/TestFont";

void DrawFrame(Image* screen, MemoryImage* background, MemoryImage* sheet, const std::vector<Placement>& sprites,
               Font* font) {
    screen->DrawImage(background, 0, 0, Rect(0, 0, kScreenW, kScreenH), Color::White, DRAWMODE_NORMAL);
    for (const Placement& p : sprites)
        screen->DrawImage(sheet, p.x, p.y, p.cel, Color::White, DRAWMODE_NORMAL);
    Graphics g(screen);
    g.SetFont(font);
    g.SetColor(Color::White);
    for (int line = 0; line < 4; ++line)
        g.DrawString(UniString("Score 12345  Level 7  Customers served: 42  Tips: 1.250"), 20, 30 + 24 * line);
}

void BM_FrameOpenGL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        LumoAppBase app;
        app.mWidth = kScreenW;
        app.mHeight = kScreenH;
        SDLDisplay* display = new SDLDisplay(&app);
        app.mDisplay = display;
        const int code = display->Init();
        // The Mesa driver stays loaded to the end, so that leak reports of sanitizer builds can name its frames.
        TestSupport::KeepLoadedLibrariesLoaded();
        if (code != RESULT_OK) {
            state.SkipWithError(display->mErrorText.c_str());
        } else {
            X3DInterfaceImpl* device = static_cast<X3DInterfaceImpl*>(display->mX3DInterface);
            device->mBatching = state.range(0) != 0;
            MemoryImage background(&app), sheet(&app);
            background.SetBits(Background().data(), kScreenW, kScreenH, true);
            sheet.SetBits(SpriteSheet().data(), 256, 256, true);
            const std::vector<Placement> sprites = Placements();
            ImageFont font(&app, kFontPath, false);
            Image* screen = display->GetScreenImage();
            const auto frame = [&] {
                DrawFrame(screen, &background, &sheet, sprites, &font);
                device->EndScene();
                glFinish();
            };
            // The first frame also makes the pictures' textures; it is drawn before timing.
            frame();
            for (auto _ : state)
                frame();
            state.counters["draw_calls"] = double(device->mDrawCount);
        }
        delete display;
        app.mDisplay = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_FrameOpenGL)->ArgName("batching")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FrameSoftware(benchmark::State& state) {
    LumoAppBase app;
    ImageFont font(&app, kFontPath, false);
    MemoryImage screen(nullptr), background(nullptr), sheet(nullptr);
    screen.Create(kScreenW, kScreenH);
    background.SetBits(Background().data(), kScreenW, kScreenH, true);
    sheet.SetBits(SpriteSheet().data(), 256, 256, true);
    const std::vector<Placement> sprites = Placements();
    for (auto _ : state) {
        DrawFrame(&screen, &background, &sheet, sprites, &font);
        benchmark::DoNotOptimize(screen.mBits);
    }
}
BENCHMARK(BM_FrameSoftware)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
