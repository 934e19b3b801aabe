// Native-surface blits beside SDL's surface blitter and pixman on the same pixels: a grid of 64 x 64 sprites over an
// 800 x 600 surface in each display format the code supports (32-bit 8-8-8, 16-bit 5-6-5 and 5-5-5), opaque,
// translucent, tinted and additive (the translucent sprite added), and the same grid drawn into an ARGB in-memory image
// (the cost display-format drawing is held against). Our blits read the sprite's premultiplied table and run lengths;
// SDL blends the ARGB sprite into the surface of the same format, plain and with its run-length acceleration on; pixman
// composites a premultiplied copy onto a surface of the same format (for the tint, the sprite's colours tinted
// beforehand and a unified mask of the tint's alpha, as ours takes it). Before a grid row of ours or pixman's is
// timed, ours must draw the grid bit for bit as the straightforward per-pixel rules do (CheckGrid), and pixman's grid
// from the same screen must lie within GridBound. Also the nearest stretch of a 256 x 256 sprite into each display
// format beside the same call on the ARGB image, each display stretch first held bit for bit against the rules
// (CheckStretch). SDL's pictures are not compared. Compare the times of one run, or run bench/ratios.py.
#include "graphics/MemoryImage.h"
#include "graphics/MemoryNativeImage.h"
#include "graphics/raster/TriangleRasterizer.h"
#include "platform/NativeDisplay.h"

#include "CheckedOnce.h"
#include "NativeReference.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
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

// Made once: every grid starts from it, and the benchmarks' own code is built unoptimised.
const std::vector<uint32_t>& Background() {
    static const std::vector<uint32_t> background = [] {
        std::vector<uint32_t> pixels(size_t(kScreenW) * kScreenH);
        std::mt19937 rng(2);
        for (uint32_t& p : pixels)
            p = 0xFF000000 | (rng() & 0xFFFFFF);
        return pixels;
    }();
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

// Our side of a grid: the background uploaded into a surface of the depth's format, and the sprite.
struct OurGrid {
    OurGrid(int depth, Kind drawn) : display(nullptr), screen(&display), sprite(nullptr), kind(drawn) {
        const Masks m = MasksOf(depth);
        display.SetPixelFormat(m.bpp, m.r, m.g, m.b);
        display.BuildColorTables();
        sprite.SetBits(SpritePixels(kind, 1).data(), kSprite, kSprite, true);
        screen.SetBits(Background().data(), kScreenW, kScreenH, true);
        screen.UploadToSurface();
    }
    // One pass of the grid; returns the pixels drawn.
    int64_t Draw() {
        const Color color = kind == kTinted ? kTint : Color::White;
        int64_t pixels = 0;
        for (int y = 0; y + kSprite <= kScreenH; y += kSprite)
            for (int x = 0; x + kSprite <= kScreenW; x += kSprite) {
                if (kind == kAdditive)
                    screen.NativeBltAdditive(&sprite, x, y, Rect(0, 0, kSprite, kSprite), color);
                else
                    screen.NativeBlt(&sprite, x, y, Rect(0, 0, kSprite, kSprite), color);
                pixels += int64_t(kSprite) * kSprite;
            }
        return pixels;
    }
    NativeDisplay display;
    MemoryNativeImage screen;
    MemoryImage sprite;
    Kind kind;
};

// pixman's side: the sprite premultiplied (x8r8g8b8 when opaque; tinted beforehand, each channel times the tint's
// over 255, for the tinted grid, whose mask is a unified one of the tint's alpha), over a screen of the same format
// that starts as the given surface rows.
struct PixmanGrid {
    PixmanGrid(int depth, Kind drawn, const uint8_t* startRows, int startPitch)
        : m(MasksOf(depth)), kind(drawn), px(SpritePixels(drawn, 1)), stride((kScreenW * m.bpp / 8 + 3) & ~3),
          screenBits(size_t(stride / 4) * kScreenH) {
        for (uint32_t& p : px) {
            const uint32_t a = p >> 24;
            const auto channel = [&](int shift, int tint) {
                uint32_t c = (p >> shift) & 0xFF;
                if (kind == kTinted)
                    c = c * uint32_t(tint) / 255;
                return (c * a / 255) << shift;
            };
            p = a << 24 | channel(16, kTint.red) | channel(8, kTint.green) | channel(0, kTint.blue);
        }
        sprite = pixman_image_create_bits(kind == kOpaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kSprite, kSprite,
                                          px.data(), kSprite * 4);
        for (int y = 0; y < kScreenH; ++y)
            std::memcpy(reinterpret_cast<uint8_t*>(screenBits.data()) + size_t(y) * size_t(stride),
                        startRows + size_t(y) * size_t(startPitch), size_t(kScreenW) * size_t(m.bpp / 8));
        screen = pixman_image_create_bits(m.pixmanFormat, kScreenW, kScreenH, screenBits.data(), stride);
        if (kind == kTinted) {
            const pixman_color_t c = {0, 0, 0, uint16_t(kTint.alpha * 257)};
            mask = pixman_image_create_solid_fill(&c);
        }
    }
    ~PixmanGrid() {
        if (mask)
            pixman_image_unref(mask);
        pixman_image_unref(screen);
        pixman_image_unref(sprite);
    }
    PixmanGrid(const PixmanGrid&) = delete;
    PixmanGrid& operator=(const PixmanGrid&) = delete;

    int64_t Draw() {
        int64_t pixels = 0;
        for (int y = 0; y + kSprite <= kScreenH; y += kSprite)
            for (int x = 0; x + kSprite <= kScreenW; x += kSprite) {
                pixman_image_composite32(kind == kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, sprite, mask, screen, 0, 0,
                                         0, 0, x, y, kSprite, kSprite);
                pixels += int64_t(kSprite) * kSprite;
            }
        return pixels;
    }

    Masks m;
    Kind kind;
    std::vector<uint32_t> px;
    int stride;
    std::vector<uint32_t> screenBits;
    pixman_image_t* sprite = nullptr;
    pixman_image_t* screen = nullptr;
    pixman_image_t* mask = nullptr;
};

// How far pixman may lie from ours after one pass of the grid, per field in the field's own units. Opaque sprites are
// copied alike, 16-bit fields taking each channel's top bits in both: 0. Translucent sprites: ours adds the
// premultiplied source's field to the destination's field times 256 - alpha over 256, each truncated, where pixman
// weighs by 255 - alpha over 255, rounds, and in 16-bit surfaces blends the fields widened to 8 bits and truncates
// once at the end: 2. Added sprites: the two truncations of ours against pixman's one (and the premultiplication
// rounded apart): 1. Tinted: ours weighs the premultiplied source by each tint channel times its alpha / 255 over 256,
// pixman gets the colours tinted and premultiplied (each rounded down) and weighs them by the mask, rounding: 3.
int GridBound(Kind kind) {
    switch (kind) {
    case kOpaque:
        return 0;
    case kTranslucent:
        return 2;
    case kAdditive:
        return 1;
    case kTinted:
        return 3;
    }
    return 0;
}

// A surface's pixels, one word each (16-bit ones in the low half), row by row.
using Picture = std::vector<uint32_t>;

Picture PictureOf(const uint8_t* rows, int pitch, int bpp) {
    Picture picture(size_t(kScreenW) * kScreenH);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const uint8_t* row = rows + size_t(y) * size_t(pitch);
            picture[size_t(y) * kScreenW + size_t(x)] =
                bpp == 16 ? reinterpret_cast<const uint16_t*>(row)[x] : reinterpret_cast<const uint32_t*>(row)[x];
        }
    return picture;
}

Picture PictureOf(MemoryNativeImage& screen, int bpp) {
    screen.Lock();
    Picture picture = PictureOf(screen.mPixels, screen.mPitch, bpp);
    screen.Unlock();
    return picture;
}

// Empty when the two pictures' fields differ by at most bound anywhere (in the field's own units), else the largest
// difference and where it is.
std::string Compare(const Picture& ours, const Picture& theirs, int depth, int bound, const std::string& what) {
    const Masks m = MasksOf(depth);
    int largest = 0;
    size_t at = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == theirs[i])
            continue;
        for (uint32_t mask : {m.r, m.g, m.b}) {
            const int shift = __builtin_ctz(mask);
            const int d = std::abs(int((ours[i] & mask) >> shift) - int((theirs[i] & mask) >> shift));
            if (d > largest) {
                largest = d;
                at = i;
            }
        }
    }
    if (largest <= bound)
        return std::string();
    return what + " differs by " + std::to_string(largest) + " at " + std::to_string(at % kScreenW) + "," +
           std::to_string(at / kScreenW) + ", more than " + std::to_string(bound);
}

NativeRef::Format FormatOf(int depth) {
    const Masks m = MasksOf(depth);
    return NativeRef::Format::Of(m.bpp, m.r, m.g, m.b);
}

// One source pixel (straight ARGB) drawn over a destination pixel by the straightforward rules of the native blits.
uint32_t ReferencePixel(const NativeRef::Format& f, Kind kind, uint32_t old, uint32_t argb) {
    const Color color = kind == kTinted ? kTint : Color::White;
    return kind == kAdditive ? NativeRef::BlitAdditive(f, old, argb, color) : NativeRef::Blit(f, old, argb, color);
}

// Empty when one pass of the grid by ours draws, bit for bit, what the straightforward rules draw, and pixman's
// pass from the same screen lies within GridBound; else what differs.
std::string CheckGrid(int depth, Kind kind) {
    OurGrid ours(depth, kind);
    const int bpp = MasksOf(depth).bpp;
    Picture reference = PictureOf(ours.screen, bpp);
    ours.screen.Lock();
    PixmanGrid theirs(depth, kind, ours.screen.mPixels, ours.screen.mPitch);
    ours.screen.Unlock();
    ours.Draw();
    theirs.Draw();
    const NativeRef::Format f = FormatOf(depth);
    const std::vector<uint32_t> sprite = SpritePixels(kind, 1);
    for (int y = 0; y + kSprite <= kScreenH; y += kSprite)
        for (int x = 0; x + kSprite <= kScreenW; x += kSprite)
            for (int j = 0; j < kSprite; ++j)
                for (int i = 0; i < kSprite; ++i) {
                    uint32_t& d = reference[size_t(y + j) * kScreenW + size_t(x + i)];
                    d = ReferencePixel(f, kind, d, sprite[size_t(j) * kSprite + size_t(i)]);
                }
    const Picture drawn = PictureOf(ours.screen, bpp);
    std::string problem = Compare(drawn, reference, depth, 0, "the grid of the straightforward rules");
    if (problem.empty())
        problem =
            Compare(drawn, PictureOf(reinterpret_cast<const uint8_t*>(theirs.screenBits.data()), theirs.stride, bpp),
                    depth, GridBound(kind), "pixman's grid");
    return problem;
}

// False, with the row skipped and what differs, when CheckGrid finds the pictures apart. Our row and pixman's of one
// grid share the check.
bool GridChecked(benchmark::State& state, int depth, Kind kind) {
    const std::string& problem =
        BenchCheck::CheckedOnce(std::make_pair(depth, int(kind)), [&] { return CheckGrid(depth, kind); });
    if (!problem.empty())
        state.SkipWithError(problem.c_str());
    return problem.empty();
}

void BM_NativeBlit(benchmark::State& state) {
    const int depth = int(state.range(0));
    const Kind kind = Kind(state.range(1));
    if (!GridChecked(state, depth, kind))
        return;
    OurGrid grid(depth, kind);
    int64_t pixels = 0;
    for (auto _ : state) {
        pixels += grid.Draw();
        benchmark::DoNotOptimize(grid.screen.mPixels);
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

// One stretch of the sprite to the square of the given side.
template <typename Screen> void DrawStretch(Screen& screen, MemoryImage& sprite, Kind kind, int side) {
    screen.DrawImageStretched(&sprite, Rect(10, 10, side, side), Rect(0, 0, kStretchSource, kStretchSource),
                              Rect(0, 0, kScreenW, kScreenH), kind == kTinted ? kTint : Color::White,
                              kind == kAdditive ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL, true);
}

std::unique_ptr<MemoryImage> StretchSprite(Kind kind) {
    auto sprite = std::make_unique<MemoryImage>(nullptr);
    sprite->SetBits(SpritePixels(kind, 5, kStretchSource).data(), kStretchSource, kStretchSource, true);
    return sprite;
}

template <typename Screen, typename After>
void Stretch(benchmark::State& state, Screen& screen, Kind kind, int side, const After& after) {
    const auto sprite = StretchSprite(kind);
    int64_t pixels = 0;
    for (auto _ : state) {
        DrawStretch(screen, *sprite, kind, side);
        pixels += int64_t(side) * side;
        after();
        benchmark::DoNotOptimize(&screen);
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}

// Empty when one stretch into the display format draws, bit for bit, what the straightforward rules draw: destination
// pixel (10 + c, 10 + r) takes source pixel ((c * step) >> 16, (r * step) >> 16), step being 256 * 65536 / side cut to
// a whole number, as one pixel of the grid; else what differs. (The ARGB image's stretch beside it follows other
// rules, so the pictures are not held against each other: growing, it takes its source columns and rows from another
// step, and the tinted stretch goes through the triangle rasteriser, which samples at the pixels' corners.)
std::string CheckStretch(int depth, Kind kind, int side) {
    const auto sprite = StretchSprite(kind);
    OurGrid ours(depth, kind);
    const int bpp = MasksOf(depth).bpp;
    Picture reference = PictureOf(ours.screen, bpp);
    DrawStretch(ours.screen, *sprite, kind, side);
    const NativeRef::Format f = FormatOf(depth);
    const std::vector<uint32_t> source = SpritePixels(kind, 5, kStretchSource);
    const int64_t step = int64_t(kStretchSource) * 65536 / side;
    for (int r = 0; r < side && 10 + r < kScreenH; ++r)
        for (int c = 0; c < side && 10 + c < kScreenW; ++c) {
            uint32_t& d = reference[size_t(10 + r) * kScreenW + size_t(10 + c)];
            d = ReferencePixel(f, kind, d,
                               source[size_t((r * step) >> 16) * kStretchSource + size_t((c * step) >> 16)]);
        }
    return Compare(PictureOf(ours.screen, bpp), reference, depth, 0, "the stretch of the straightforward rules");
}

void BM_NativeStretch(benchmark::State& state) {
    const int depth = int(state.range(0));
    const Kind kind = Kind(state.range(1));
    const int side = int(state.range(2));
    const std::string problem = CheckStretch(depth, kind, side);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    OurGrid grid(depth, kind);
    Stretch(state, grid.screen, kind, side, [] {});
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

// pixman over a screen of the same format (PixmanGrid), from the background our grid starts from.
void BM_NativeBlit_Pixman(benchmark::State& state) {
    const int depth = int(state.range(0));
    const Kind kind = Kind(state.range(1));
    if (!GridChecked(state, depth, kind))
        return;
    OurGrid start(depth, kind);
    start.screen.Lock();
    PixmanGrid grid(depth, kind, start.screen.mPixels, start.screen.mPitch);
    start.screen.Unlock();
    int64_t pixels = 0;
    for (auto _ : state) {
        pixels += grid.Draw();
        benchmark::DoNotOptimize(grid.screenBits.data());
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NativeBlit_Pixman)
    ->ArgNames({"depth", "kind"})
    ->ArgsProduct({{32, 16, 15}, {kOpaque, kTranslucent, kTinted, kAdditive}});

} // namespace

BENCHMARK_MAIN();
