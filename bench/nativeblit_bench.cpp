// Native-surface blits beside SDL's surface blitter on the same pixels: a grid of 64 x 64 sprites over an 800 x 600
// surface in the display's format (32-bit 8-8-8 and 16-bit 5-6-5), opaque, translucent and tinted. Our blits read
// the sprite's premultiplied table and run lengths; SDL blends the ARGB sprite into the surface of the same format.
// Compare the times of one run.
#include "graphics/MemoryImage.h"
#include "graphics/MemoryNativeImage.h"
#include "platform/NativeDisplay.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace Lumo;

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr int kSprite = 64;

enum Kind { kOpaque, kTranslucent, kTinted };

const Color kTint(255, 180, 90, 200);

// Opaque sprites are random colours; translucent ones have an opaque middle, a soft rim and transparent corners.
std::vector<uint32_t> SpritePixels(Kind kind, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(size_t(kSprite) * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const double dx = (x - kSprite / 2.0) / (kSprite / 2.0), dy = (y - kSprite / 2.0) / (kSprite / 2.0);
            const double d = dx * dx + dy * dy;
            uint32_t a = d < 0.5 ? 255 : d < 1.0 ? uint32_t((1.0 - d) * 2 * 255) : 0;
            if (kind == kOpaque)
                a = 255;
            px[size_t(y) * kSprite + size_t(x)] = a << 24 | (rng() & 0xFFFFFF);
        }
    return px;
}

struct Masks {
    int bpp;
    uint32_t r, g, b;
    Uint32 sdlFormat;
};

Masks MasksOf(int depth) {
    return depth == 16 ? Masks{16, 0xF800, 0x7E0, 0x1F, SDL_PIXELFORMAT_RGB565}
                       : Masks{32, 0xFF0000, 0xFF00, 0xFF, SDL_PIXELFORMAT_RGB888};
}

void BM_NativeBlit(benchmark::State& state) {
    const int depth = int(state.range(0));
    const Kind kind = Kind(state.range(1));
    const Masks m = MasksOf(depth);
    NativeDisplay display(nullptr);
    display.SetPixelFormat(m.bpp, m.r, m.g, m.b);
    display.BuildColorTables();
    MemoryImage sprite(nullptr);
    sprite.SetBits(SpritePixels(kind, 1).data(), kSprite, kSprite, true);
    MemoryNativeImage screen(&display);
    std::vector<uint32_t> background(size_t(kScreenW) * kScreenH);
    std::mt19937 rng(2);
    for (uint32_t& p : background)
        p = 0xFF000000 | (rng() & 0xFFFFFF);
    screen.SetBits(background.data(), kScreenW, kScreenH, true);
    screen.UploadToSurface();
    const Color color = kind == kTinted ? kTint : Color::White;
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int y = 0; y + kSprite <= kScreenH; y += kSprite)
            for (int x = 0; x + kSprite <= kScreenW; x += kSprite) {
                screen.NativeBlt(&sprite, x, y, Rect(0, 0, kSprite, kSprite), color);
                pixels += int64_t(kSprite) * kSprite;
            }
        benchmark::DoNotOptimize(screen.mPixels);
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NativeBlit)->ArgNames({"depth", "kind"})->ArgsProduct({{32, 16}, {kOpaque, kTranslucent, kTinted}});

void BM_NativeBlit_SDL(benchmark::State& state) {
    const int depth = int(state.range(0));
    const Kind kind = Kind(state.range(1));
    const Masks m = MasksOf(depth);
    const std::vector<uint32_t> px = SpritePixels(kind, 1);
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(
        0, kSprite, kSprite, 32, kind == kOpaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kSprite; ++y)
        std::memcpy(static_cast<uint8_t*>(sprite->pixels) + size_t(y) * size_t(sprite->pitch),
                    px.data() + size_t(y) * kSprite, size_t(kSprite) * 4);
    SDL_SetSurfaceBlendMode(sprite, kind == kOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (kind == kTinted) {
        SDL_SetSurfaceColorMod(sprite, Uint8(kTint.red), Uint8(kTint.green), Uint8(kTint.blue));
        SDL_SetSurfaceAlphaMod(sprite, Uint8(kTint.alpha));
    }
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, m.bpp, m.sdlFormat);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 40, 80, 120));
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int y = 0; y + kSprite <= kScreenH; y += kSprite)
            for (int x = 0; x + kSprite <= kScreenW; x += kSprite) {
                SDL_Rect to = {x, y, kSprite, kSprite};
                SDL_BlitSurface(sprite, nullptr, screen, &to);
                pixels += int64_t(kSprite) * kSprite;
            }
        benchmark::DoNotOptimize(screen->pixels);
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(sprite);
}
BENCHMARK(BM_NativeBlit_SDL)->ArgNames({"depth", "kind"})->ArgsProduct({{32, 16}, {kOpaque, kTranslucent, kTinted}});

} // namespace

BENCHMARK_MAIN();
