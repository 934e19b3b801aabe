// Native-surface blits beside SDL's surface blitter and pixman on the same pixels: a grid of 64 x 64 sprites over an
// 800 x 600 surface in each display format the code supports (32-bit 8-8-8, 16-bit 5-6-5 and 5-5-5), opaque,
// translucent, tinted and additive (the translucent sprite added), and the same grid drawn into an ARGB in-memory image
// (the cost display-format drawing is held against). Our blits read the sprite's premultiplied table and run lengths;
// SDL blends the ARGB sprite into the surface of the same format, plain and with its run-length acceleration on; pixman
// composites a premultiplied copy (the tint as a component-alpha solid mask). Also the nearest stretch of a 256 x 256
// sprite into each display format beside the same call on the ARGB image. Compare the times of one run, or run
// bench/ratios.py.
#include "graphics/MemoryImage.h"
#include "graphics/MemoryNativeImage.h"
#include "graphics/raster/TriangleRasterizer.h"
#include "platform/NativeDisplay.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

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

enum Kind { kOpaque, kTranslucent, kTinted, kAdditive };

const Color kTint(255, 180, 90, 200);

// Opaque sprites are random colours; translucent ones have an opaque middle, a soft rim and transparent corners.
std::vector<uint32_t> SpritePixels(Kind kind, uint32_t seed, int side = kSprite) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = (x - side / 2.0) / (side / 2.0), dy = (y - side / 2.0) / (side / 2.0);
            const double d = dx * dx + dy * dy;
            uint32_t a = d < 0.5 ? 255 : d < 1.0 ? uint32_t((1.0 - d) * 2 * 255) : 0;
            if (kind == kOpaque)
                a = 255;
            px[size_t(y) * size_t(side) + size_t(x)] = a << 24 | (rng() & 0xFFFFFF);
        }
    return px;
}

std::vector<uint32_t> Background() {
    std::vector<uint32_t> background(size_t(kScreenW) * kScreenH);
    std::mt19937 rng(2);
    for (uint32_t& p : background)
        p = 0xFF000000 | (rng() & 0xFFFFFF);
    return background;
}

struct Masks {
    int bpp;
    uint32_t r, g, b;
    Uint32 sdlFormat;
    pixman_format_code_t pixmanFormat;
};

// Depth 32 is 8-8-8, 16 is 5-6-5 and 15 is 5-5-5.
Masks MasksOf(int depth) {
    if (depth == 16)
        return {16, 0xF800, 0x7E0, 0x1F, SDL_PIXELFORMAT_RGB565, PIXMAN_r5g6b5};
    if (depth == 15)
        return {16, 0x7C00, 0x3E0, 0x1F, SDL_PIXELFORMAT_RGB555, PIXMAN_x1r5g5b5};
    return {32, 0xFF0000, 0xFF00, 0xFF, SDL_PIXELFORMAT_RGB888, PIXMAN_x8r8g8b8};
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
    screen.SetBits(Background().data(), kScreenW, kScreenH, true);
    screen.UploadToSurface();
    const Color color = kind == kTinted ? kTint : Color::White;
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int y = 0; y + kSprite <= kScreenH; y += kSprite)
            for (int x = 0; x + kSprite <= kScreenW; x += kSprite) {
                if (kind == kAdditive)
                    screen.NativeBltAdditive(&sprite, x, y, Rect(0, 0, kSprite, kSprite), color);
                else
                    screen.NativeBlt(&sprite, x, y, Rect(0, 0, kSprite, kSprite), color);
                pixels += int64_t(kSprite) * kSprite;
            }
        benchmark::DoNotOptimize(screen.mPixels);
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NativeBlit)
    ->ArgNames({"depth", "kind"})
    ->ArgsProduct({{32, 16, 15}, {kOpaque, kTranslucent, kTinted, kAdditive}});

// The same grid drawn into an opaque ARGB in-memory image.
void BM_ArgbBlit(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    MemoryImage sprite(nullptr);
    sprite.SetBits(SpritePixels(kind, 1).data(), kSprite, kSprite, true);
    MemoryImage screen(nullptr);
    screen.SetBits(Background().data(), kScreenW, kScreenH, true);
    const Color color = kind == kTinted ? kTint : Color::White;
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int y = 0; y + kSprite <= kScreenH; y += kSprite)
            for (int x = 0; x + kSprite <= kScreenW; x += kSprite) {
                screen.DrawImage(&sprite, x, y, Rect(0, 0, kSprite, kSprite), color,
                                 kind == kAdditive ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL);
                pixels += int64_t(kSprite) * kSprite;
            }
        screen.PresetAlphaFlags(false, false);
        benchmark::DoNotOptimize(screen.mBits);
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArgbBlit)->ArgName("kind")->Arg(kOpaque)->Arg(kTranslucent)->Arg(kTinted)->Arg(kAdditive);

// The memory traffic of the opaque grid without any drawing code: each sprite row of 32-bit words written into
// the screen by a plain loop, kept whole (4 bytes read and 4 written per pixel, as the ARGB copy does) or cut to
// its low 16 bits (4 read and 2 written, as the 16-bit copy does).
void BM_GridCopyCeiling(benchmark::State& state) {
    const int bytes = int(state.range(0));
    const std::vector<uint32_t> sprite = SpritePixels(kOpaque, 1);
    std::vector<uint32_t> screen(size_t(kScreenW) * kScreenH * size_t(bytes) / 4);
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int y = 0; y + kSprite <= kScreenH; y += kSprite)
            for (int x = 0; x + kSprite <= kScreenW; x += kSprite) {
                for (int j = 0; j < kSprite; ++j) {
                    const uint32_t* s = sprite.data() + size_t(j) * kSprite;
                    const size_t at = size_t(y + j) * kScreenW + size_t(x);
                    if (bytes == 4) {
                        std::memcpy(screen.data() + at, s, kSprite * 4);
                    } else {
                        uint16_t* d = reinterpret_cast<uint16_t*>(screen.data()) + at;
                        for (int i = 0; i < kSprite; ++i)
                            d[i] = uint16_t(s[i]);
                    }
                }
                pixels += int64_t(kSprite) * kSprite;
            }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GridCopyCeiling)->ArgName("bytes")->Arg(4)->Arg(2);

// The nearest (fast) stretch of a 256 x 256 sprite to a square of the given side at (10, 10), shrunk to 128 and grown
// to 500; the rate counts destination pixels. The same call on a display-format surface and on an ARGB image.
constexpr int kStretchSource = 256;

template <typename Screen, typename After>
void Stretch(benchmark::State& state, Screen& screen, Kind kind, int side, const After& after) {
    MemoryImage sprite(nullptr);
    sprite.SetBits(SpritePixels(kind, 5, kStretchSource).data(), kStretchSource, kStretchSource, true);
    const Color color = kind == kTinted ? kTint : Color::White;
    const int mode = kind == kAdditive ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
    int64_t pixels = 0;
    for (auto _ : state) {
        screen.DrawImageStretched(&sprite, Rect(10, 10, side, side), Rect(0, 0, kStretchSource, kStretchSource),
                                  Rect(0, 0, kScreenW, kScreenH), color, mode, true);
        pixels += int64_t(side) * side;
        after();
        benchmark::DoNotOptimize(&screen);
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}

void BM_NativeStretch(benchmark::State& state) {
    const Masks m = MasksOf(int(state.range(0)));
    NativeDisplay display(nullptr);
    display.SetPixelFormat(m.bpp, m.r, m.g, m.b);
    display.BuildColorTables();
    MemoryNativeImage screen(&display);
    screen.SetBits(Background().data(), kScreenW, kScreenH, true);
    screen.UploadToSurface();
    Stretch(state, screen, Kind(state.range(1)), int(state.range(2)), [] {});
}
BENCHMARK(BM_NativeStretch)
    ->ArgNames({"depth", "kind", "side"})
    ->ArgsProduct({{32, 16, 15}, {kOpaque, kTranslucent, kTinted, kAdditive}, {128, 500}});

void BM_ArgbStretch(benchmark::State& state) {
    // As the application's start-up does, so that the tinted stretch has its rasteriser members.
    InitTriangleRasterizers();
    MemoryImage screen(nullptr);
    screen.SetBits(Background().data(), kScreenW, kScreenH, true);
    // As in the grid above, the image's alpha flags are kept from a scan after each draw.
    Stretch(state, screen, Kind(state.range(0)), int(state.range(1)), [&] { screen.PresetAlphaFlags(false, false); });
}
// The ARGB image's nearest stretch route draws untinted and normally; a tinted stretch goes through the triangle
// rasteriser (whose members are set up above). A white additive stretch draws as a normal one, so bench/ratios.py holds
// the additive display stretches against the translucent sprite's.
BENCHMARK(BM_ArgbStretch)->ArgNames({"kind", "side"})->ArgsProduct({{kOpaque, kTranslucent, kTinted}, {128, 500}});

// With rle, SDL run-length encodes the sprite on its first blit.
void SdlBlit(benchmark::State& state, bool rle) {
    const int depth = int(state.range(0));
    const Kind kind = Kind(state.range(1));
    const Masks m = MasksOf(depth);
    const std::vector<uint32_t> px = SpritePixels(kind, 1);
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(
        0, kSprite, kSprite, 32, kind == kOpaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kSprite; ++y)
        std::memcpy(static_cast<uint8_t*>(sprite->pixels) + size_t(y) * size_t(sprite->pitch),
                    px.data() + size_t(y) * kSprite, size_t(kSprite) * 4);
    SDL_SetSurfaceBlendMode(sprite, kind == kOpaque     ? SDL_BLENDMODE_NONE
                                    : kind == kAdditive ? SDL_BLENDMODE_ADD
                                                        : SDL_BLENDMODE_BLEND);
    if (rle)
        SDL_SetSurfaceRLE(sprite, 1);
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
void BM_NativeBlit_SDL(benchmark::State& state) {
    SdlBlit(state, false);
}
void BM_NativeBlit_SDL_RLE(benchmark::State& state) {
    SdlBlit(state, true);
}
BENCHMARK(BM_NativeBlit_SDL)
    ->ArgNames({"depth", "kind"})
    ->ArgsProduct({{32, 16, 15}, {kOpaque, kTranslucent, kTinted, kAdditive}});
BENCHMARK(BM_NativeBlit_SDL_RLE)
    ->ArgNames({"depth", "kind"})
    ->ArgsProduct({{32, 16, 15}, {kOpaque, kTranslucent, kTinted, kAdditive}});

// pixman over a screen of the same format: the sprite premultiplied (x8r8g8b8 when opaque).
void BM_NativeBlit_Pixman(benchmark::State& state) {
    const Masks m = MasksOf(int(state.range(0)));
    const Kind kind = Kind(state.range(1));
    std::vector<uint32_t> px = SpritePixels(kind, 1);
    for (uint32_t& p : px) {
        const uint32_t a = p >> 24;
        const auto pm = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
        p = a << 24 | pm(16) | pm(8) | pm(0);
    }
    pixman_image_t* sprite = pixman_image_create_bits(kind == kOpaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kSprite,
                                                      kSprite, px.data(), kSprite * 4);
    const int stride = (kScreenW * m.bpp / 8 + 3) & ~3;
    std::vector<uint32_t> screenBits(size_t(stride / 4) * kScreenH, m.bpp == 16 ? 0x39E739E7u : 0xFF285078u);
    pixman_image_t* screen = pixman_image_create_bits(m.pixmanFormat, kScreenW, kScreenH, screenBits.data(), stride);
    pixman_image_t* mask = nullptr;
    if (kind == kTinted) {
        const auto channel = [](int c) { return uint16_t(c * kTint.alpha * 257 / 255); };
        const pixman_color_t c = {channel(kTint.red), channel(kTint.green), channel(kTint.blue),
                                  uint16_t(kTint.alpha * 257)};
        mask = pixman_image_create_solid_fill(&c);
        pixman_image_set_component_alpha(mask, 1);
    }
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int y = 0; y + kSprite <= kScreenH; y += kSprite)
            for (int x = 0; x + kSprite <= kScreenW; x += kSprite) {
                pixman_image_composite32(kind == kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, sprite, mask, screen, 0, 0,
                                         0, 0, x, y, kSprite, kSprite);
                pixels += int64_t(kSprite) * kSprite;
            }
        benchmark::DoNotOptimize(screenBits.data());
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
    if (mask)
        pixman_image_unref(mask);
    pixman_image_unref(screen);
    pixman_image_unref(sprite);
}
BENCHMARK(BM_NativeBlit_Pixman)
    ->ArgNames({"depth", "kind"})
    ->ArgsProduct({{32, 16, 15}, {kOpaque, kTranslucent, kTinted, kAdditive}});

} // namespace

BENCHMARK_MAIN();
