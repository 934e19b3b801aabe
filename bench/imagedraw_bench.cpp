// Software drawing of in-memory images beside SDL's surface blitter and pixman on the same pixels: 64 x 64
// translucent sprites and a full 800 x 600 layer, drawn normally, additively and tinted; then rotation and
// stretching, whose throughput is reported in source or destination megapixels per second. SDL runs twice for the
// normal blit: plain, and with its run-length acceleration (the project's normal blit onto an opaque destination
// walks its own run table). pixman composites a premultiplied copy of the sprite onto an x8r8g8b8 screen (the
// screen is opaque, as in the project's rows); for the tint pixman gets the sprite's colours tinted beforehand and a
// unified mask of the tint's alpha, so that it does what ours does; stretches and rotation
// use its nearest or bilinear filter like the project's route. Before a sprite, layer or stretch row is timed, ours
// and pixman draw it once each on the same screen and must give the same picture within the bound CheckGrid or
// CheckStretch states. Compare the times of one run, or run bench/ratios.py over a JSON report of repetitions.
#include "graphics/MemoryImage.h"

#include "CheckedOnce.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Lumo;

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;

// Soft-edged sprite content: an opaque middle, a translucent rim and transparent corners, like a game sprite.
std::vector<uint32_t> SpritePixels(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            const double d = dx * dx + dy * dy;
            const uint32_t a = d < 0.5 ? 255 : d < 1.0 ? uint32_t((1.0 - d) * 2 * 255) : 0;
            px[size_t(y) * size_t(w) + size_t(x)] = a << 24 | (rng() & 0xFFFFFF);
        }
    return px;
}

// Made once per size and seed: the screens of many rows start from them, and the benchmarks' own code is built
// unoptimised.
const std::vector<uint32_t>& OpaquePixels(int w, int h, uint32_t seed) {
    static std::map<std::tuple<int, int, uint32_t>, std::vector<uint32_t>> made;
    std::vector<uint32_t>& px = made[std::make_tuple(w, h, seed)];
    if (px.empty()) {
        std::mt19937 rng(seed);
        px.resize(size_t(w) * size_t(h));
        for (uint32_t& p : px)
            p = 0xFF000000 | (rng() & 0xFFFFFF);
    }
    return px;
}

std::unique_ptr<MemoryImage> MakeImage(const std::vector<uint32_t>& px, int w, int h) {
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->SetBits(px.data(), w, h, true);
    return image;
}

struct SdlSurface {
    SdlSurface(const std::vector<uint32_t>& px, int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                        px.data() + size_t(y) * size_t(w), size_t(w) * 4);
    }
    ~SdlSurface() { SDL_FreeSurface(surface); }
    SDL_Surface* surface;
};

enum Mode { kNormal, kAdditive, kTinted };

const Color kTint(255, 180, 90, 200);

const std::string& CheckGrid(int spriteW, int spriteH, Mode mode);

// Our blit: a grid of sprites of the given size over the screen.
void DrawGrid(benchmark::State& state, int spriteW, int spriteH, Mode mode) {
    const std::string problem = CheckGrid(spriteW, spriteH, mode);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    auto sprite = MakeImage(SpritePixels(spriteW, spriteH, 1), spriteW, spriteH);
    auto screen = MakeImage(OpaquePixels(kScreenW, kScreenH, 2), kScreenW, kScreenH);
    const Color color = mode == kTinted ? kTint : Color::White;
    const int drawMode = mode == kAdditive ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int y = 0; y + spriteH <= kScreenH; y += spriteH)
            for (int x = 0; x + spriteW <= kScreenW; x += spriteW) {
                screen->DrawImage(sprite.get(), x, y, Rect(0, 0, spriteW, spriteH), color, drawMode);
                pixels += int64_t(spriteW) * spriteH;
            }
        // Keep the screen opaque so that every pass takes the same route.
        screen->PresetAlphaFlags(false, false);
        benchmark::DoNotOptimize(screen->mBits);
    }
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}

// SDL's blitter on the same pixels: alpha blending, additive blending, or blending with colour and alpha modulation.
// With rle, the sprite is run-length encoded on its first blit (SDL's acceleration for alpha sprites).
void SdlGrid(benchmark::State& state, int spriteW, int spriteH, Mode mode, bool rle = false) {
    SdlSurface sprite(SpritePixels(spriteW, spriteH, 1), spriteW, spriteH);
    SdlSurface screen(OpaquePixels(kScreenW, kScreenH, 2), kScreenW, kScreenH);
    SDL_SetSurfaceBlendMode(sprite.surface, mode == kAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    if (rle)
        SDL_SetSurfaceRLE(sprite.surface, 1);
    if (mode == kTinted) {
        SDL_SetSurfaceColorMod(sprite.surface, Uint8(kTint.red), Uint8(kTint.green), Uint8(kTint.blue));
        SDL_SetSurfaceAlphaMod(sprite.surface, Uint8(kTint.alpha));
    }
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int y = 0; y + spriteH <= kScreenH; y += spriteH)
            for (int x = 0; x + spriteW <= kScreenW; x += spriteW) {
                SDL_Rect dst{x, y, spriteW, spriteH};
                SDL_BlitSurface(sprite.surface, nullptr, screen.surface, &dst);
                pixels += int64_t(spriteW) * spriteH;
            }
        benchmark::DoNotOptimize(screen.surface->pixels);
    }
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}

// pixman's images over the same pixels: the source premultiplied (pixman's form), the screen as x8r8g8b8.
struct PixmanImage {
    PixmanImage(const std::vector<uint32_t>& px, int w, int h, pixman_format_code_t format) : bits(px) {
        if (format == PIXMAN_a8r8g8b8)
            for (uint32_t& p : bits) {
                const uint32_t a = p >> 24;
                const auto pm = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
                p = a << 24 | pm(16) | pm(8) | pm(0);
            }
        image = pixman_image_create_bits(format, w, h, bits.data(), w * 4);
    }
    ~PixmanImage() { pixman_image_unref(image); }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    std::vector<uint32_t> bits;
    pixman_image_t* image;
};

// The tint as pixman does what our tinted blit does: the sprite's colours are tinted once, beforehand (TintedPixels),
// and the mask is a unified one that carries the tint's alpha.
std::vector<uint32_t> TintedPixels(std::vector<uint32_t> px) {
    for (uint32_t& p : px) {
        const auto tint = [&](int shift, int by) { return ((p >> shift) & 0xFF) * uint32_t(by) / 255 << shift; };
        p = (p & 0xFF000000) | tint(16, kTint.red) | tint(8, kTint.green) | tint(0, kTint.blue);
    }
    return px;
}

pixman_image_t* TintMask() {
    const pixman_color_t c = {0, 0, 0, uint16_t(kTint.alpha * 257)};
    return pixman_image_create_solid_fill(&c);
}

// The largest difference of a colour channel between our screen and pixman's (whose alpha byte is undefined).
int LargestDifference(const MemoryImage& ours, const std::vector<uint32_t>& theirs) {
    int largest = 0;
    for (size_t i = 0; i < theirs.size(); ++i)
        for (int shift : {0, 8, 16})
            largest =
                std::max(largest, std::abs(int((ours.mBits[i] >> shift) & 0xFF) - int((theirs[i] >> shift) & 0xFF)));
    return largest;
}

// Empty when both draw the same picture within bound per channel, else what differs.
std::string SamePicture(const MemoryImage& ours, const std::vector<uint32_t>& theirs, int bound, const char* what) {
    const int largest = LargestDifference(ours, theirs);
    if (largest <= bound)
        return std::string();
    return std::string(what) + ": the pictures differ by " + std::to_string(largest) + " in a channel (allowed " +
           std::to_string(bound) + ")";
}

// One pass of the grid drawn by both on the same screen, compared. The rules differ in their rounding only: pixman's
// source is premultiplied beforehand (rounded down here) and it rounds each of its own products, where ours blends
// the straight colours; so normal and additive blits may differ by 2 in a channel, tinted ones (whose colours pixman
// gets tinted and rounded down beforehand) by 3.
std::string CompareGrid(int spriteW, int spriteH, Mode mode) {
    const std::vector<uint32_t> spritePixels = SpritePixels(spriteW, spriteH, 1);
    auto sprite = MakeImage(spritePixels, spriteW, spriteH);
    auto screen = MakeImage(OpaquePixels(kScreenW, kScreenH, 2), kScreenW, kScreenH);
    PixmanImage theirSprite(mode == kTinted ? TintedPixels(spritePixels) : spritePixels, spriteW, spriteH,
                            PIXMAN_a8r8g8b8);
    PixmanImage theirScreen(OpaquePixels(kScreenW, kScreenH, 2), kScreenW, kScreenH, PIXMAN_x8r8g8b8);
    pixman_image_t* mask = mode == kTinted ? TintMask() : nullptr;
    for (int y = 0; y + spriteH <= kScreenH; y += spriteH)
        for (int x = 0; x + spriteW <= kScreenW; x += spriteW) {
            screen->DrawImage(sprite.get(), x, y, Rect(0, 0, spriteW, spriteH), mode == kTinted ? kTint : Color::White,
                              mode == kAdditive ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL);
            pixman_image_composite32(mode == kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, theirSprite.image, mask,
                                     theirScreen.image, 0, 0, 0, 0, x, y, spriteW, spriteH);
        }
    if (mask)
        pixman_image_unref(mask);
    return SamePicture(*screen, theirScreen.bits, mode == kTinted ? 3 : 2, "grid");
}

// CompareGrid's verdict, drawn once for our row and pixman's of the same grid.
const std::string& CheckGrid(int spriteW, int spriteH, Mode mode) {
    return BenchCheck::CheckedOnce(std::make_tuple(spriteW, spriteH, int(mode)),
                                   [&] { return CompareGrid(spriteW, spriteH, mode); });
}

void PixmanGrid(benchmark::State& state, int spriteW, int spriteH, Mode mode) {
    const std::string problem = CheckGrid(spriteW, spriteH, mode);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const std::vector<uint32_t> pixels0 = SpritePixels(spriteW, spriteH, 1);
    PixmanImage sprite(mode == kTinted ? TintedPixels(pixels0) : pixels0, spriteW, spriteH, PIXMAN_a8r8g8b8);
    PixmanImage screen(OpaquePixels(kScreenW, kScreenH, 2), kScreenW, kScreenH, PIXMAN_x8r8g8b8);
    pixman_image_t* mask = mode == kTinted ? TintMask() : nullptr;
    const pixman_op_t op = mode == kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int y = 0; y + spriteH <= kScreenH; y += spriteH)
            for (int x = 0; x + spriteW <= kScreenW; x += spriteW) {
                pixman_image_composite32(op, sprite.image, mask, screen.image, 0, 0, 0, 0, x, y, spriteW, spriteH);
                pixels += int64_t(spriteW) * spriteH;
            }
        benchmark::DoNotOptimize(screen.bits.data());
    }
    if (mask)
        pixman_image_unref(mask);
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}

pixman_transform_t Affine(double a, double b, double c, double d, double e, double f) {
    pixman_transform_t t;
    const double m[3][3] = {{a, b, c}, {d, e, f}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.matrix[i][j] = pixman_double_to_fixed(m[i][j]);
    return t;
}

void BM_Sprites64_Normal(benchmark::State& s) {
    DrawGrid(s, 64, 64, kNormal);
}
void BM_Sprites64_Normal_SDL(benchmark::State& s) {
    SdlGrid(s, 64, 64, kNormal);
}
void BM_Sprites64_Normal_SDL_RLE(benchmark::State& s) {
    SdlGrid(s, 64, 64, kNormal, true);
}
void BM_Sprites64_Normal_Pixman(benchmark::State& s) {
    PixmanGrid(s, 64, 64, kNormal);
}
void BM_Sprites64_Additive_Pixman(benchmark::State& s) {
    PixmanGrid(s, 64, 64, kAdditive);
}
void BM_Sprites64_Tinted_Pixman(benchmark::State& s) {
    PixmanGrid(s, 64, 64, kTinted);
}
void BM_Layer800x600_Normal_SDL_RLE(benchmark::State& s) {
    SdlGrid(s, kScreenW, kScreenH, kNormal, true);
}
void BM_Layer800x600_Normal_Pixman(benchmark::State& s) {
    PixmanGrid(s, kScreenW, kScreenH, kNormal);
}
void BM_Layer800x600_Additive_Pixman(benchmark::State& s) {
    PixmanGrid(s, kScreenW, kScreenH, kAdditive);
}
void BM_Layer800x600_Tinted_Pixman(benchmark::State& s) {
    PixmanGrid(s, kScreenW, kScreenH, kTinted);
}
void BM_Sprites64_Additive(benchmark::State& s) {
    DrawGrid(s, 64, 64, kAdditive);
}
void BM_Sprites64_Additive_SDL(benchmark::State& s) {
    SdlGrid(s, 64, 64, kAdditive);
}
void BM_Sprites64_Tinted(benchmark::State& s) {
    DrawGrid(s, 64, 64, kTinted);
}
void BM_Sprites64_Tinted_SDL(benchmark::State& s) {
    SdlGrid(s, 64, 64, kTinted);
}
void BM_Layer800x600_Normal(benchmark::State& s) {
    DrawGrid(s, kScreenW, kScreenH, kNormal);
}
void BM_Layer800x600_Normal_SDL(benchmark::State& s) {
    SdlGrid(s, kScreenW, kScreenH, kNormal);
}
void BM_Layer800x600_Additive(benchmark::State& s) {
    DrawGrid(s, kScreenW, kScreenH, kAdditive);
}
void BM_Layer800x600_Additive_SDL(benchmark::State& s) {
    SdlGrid(s, kScreenW, kScreenH, kAdditive);
}
void BM_Layer800x600_Tinted(benchmark::State& s) {
    DrawGrid(s, kScreenW, kScreenH, kTinted);
}
void BM_Layer800x600_Tinted_SDL(benchmark::State& s) {
    SdlGrid(s, kScreenW, kScreenH, kTinted);
}

BENCHMARK(BM_Sprites64_Normal);
BENCHMARK(BM_Sprites64_Normal_SDL);
BENCHMARK(BM_Sprites64_Normal_SDL_RLE);
BENCHMARK(BM_Sprites64_Normal_Pixman);
BENCHMARK(BM_Sprites64_Additive_Pixman);
BENCHMARK(BM_Sprites64_Tinted_Pixman);
BENCHMARK(BM_Layer800x600_Normal_SDL_RLE);
BENCHMARK(BM_Layer800x600_Normal_Pixman);
BENCHMARK(BM_Layer800x600_Additive_Pixman);
BENCHMARK(BM_Layer800x600_Tinted_Pixman);
BENCHMARK(BM_Sprites64_Additive);
BENCHMARK(BM_Sprites64_Additive_SDL);
BENCHMARK(BM_Sprites64_Tinted);
BENCHMARK(BM_Sprites64_Tinted_SDL);
BENCHMARK(BM_Layer800x600_Normal);
BENCHMARK(BM_Layer800x600_Normal_SDL);
BENCHMARK(BM_Layer800x600_Additive);
BENCHMARK(BM_Layer800x600_Additive_SDL);
BENCHMARK(BM_Layer800x600_Tinted);
BENCHMARK(BM_Layer800x600_Tinted_SDL);

// A 256 x 256 sprite rotated about its centre; the rate counts source pixels.
void BM_Rotate256(benchmark::State& state) {
    auto sprite = MakeImage(SpritePixels(256, 256, 3), 256, 256);
    auto screen = MakeImage(OpaquePixels(kScreenW, kScreenH, 4), kScreenW, kScreenH);
    const double angle = double(state.range(0)) / 100.0;
    const Color color = state.range(1) ? kTint : Color::White;
    int64_t pixels = 0;
    for (auto _ : state) {
        screen->DrawImageRotated(sprite.get(), 272.25f, 172.5f, Rect(0, 0, 256, 256), Rect(0, 0, kScreenW, kScreenH),
                                 color, DRAWMODE_NORMAL, angle, 128, 128);
        pixels += 256 * 256;
        benchmark::DoNotOptimize(screen->mBits);
    }
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Rotate256)->ArgNames({"angle_x100", "tinted"})->Args({0, 0})->Args({52, 0})->Args({52, 1})->Args({157, 0});

// pixman's bilinear rotation of the same sprite about the same point, over the rotated bounds; the rate counts
// source pixels as above.
void BM_Rotate256_Pixman(benchmark::State& state) {
    const std::vector<uint32_t> pixels0 = SpritePixels(256, 256, 3);
    PixmanImage sprite(state.range(1) ? TintedPixels(pixels0) : pixels0, 256, 256, PIXMAN_a8r8g8b8);
    PixmanImage screen(OpaquePixels(kScreenW, kScreenH, 4), kScreenW, kScreenH, PIXMAN_x8r8g8b8);
    const double angle = double(state.range(0)) / 100.0;
    pixman_image_t* mask = state.range(1) ? TintMask() : nullptr;
    // Destination to source as the project maps it: about the centre at (272.25 + 128, 172.5 + 128).
    const double cx = 272.25 + 128, cy = 172.5 + 128, c = std::cos(angle), sn = std::sin(angle);
    const pixman_transform_t t = Affine(c, -sn, -c * cx + sn * cy + 128, sn, c, -sn * cx - c * cy + 128);
    pixman_image_set_transform(sprite.image, &t);
    pixman_image_set_filter(sprite.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    const double reach = 128 * (std::fabs(c) + std::fabs(sn)) + 1;
    const int x0 = int(std::floor(cx - reach)), y0 = int(std::floor(cy - reach));
    const int side = int(std::ceil(2 * reach)) + 1;
    int64_t pixels = 0;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, sprite.image, mask, screen.image, x0, y0, 0, 0, x0, y0, side, side);
        pixels += 256 * 256;
        benchmark::DoNotOptimize(screen.bits.data());
    }
    if (mask)
        pixman_image_unref(mask);
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Rotate256_Pixman)
    ->ArgNames({"angle_x100", "tinted"})
    ->Args({0, 0})
    ->Args({52, 0})
    ->Args({52, 1})
    ->Args({157, 0});

// pixman's transform for the sprite stretched to a square of the given side at (at, at), sampling where ours does.
// Shrinking, both sample the middle of the source span of a destination pixel. Growing, ours takes source column
// trunc(j * 256 / side) for destination column j (nearest), or spreads the source's first to last pixel centres over
// the destination's (smooth, a step of 255 / (side - 1)); pixman samples at destination pixel centres, so its
// transform is moved by half a step (and, nearest, by a little more than its 16.16 rounding of the step, so that
// whole source positions are not rounded down below themselves).
pixman_transform_t StretchTransform(int side, bool nearest, int at) {
    if (side <= 256) {
        const double scale = 256.0 / side;
        return Affine(scale, 0, -at * scale, 0, scale, -at * scale);
    }
    const double scale = nearest ? 256.0 / side : 255.0 / (side - 1);
    const double shift = nearest ? -0.5 * scale + 0.004 : 0.5 - 0.5 * scale;
    return Affine(scale, 0, -at * scale + shift, 0, scale, -at * scale + shift);
}

// The stretch drawn once by both on the same screen, compared. With the sampling matched (StretchTransform), nearest
// stretches differ in the blend's rounding only (2 per channel, as the grids). Smooth ones by up to 4 shrinking and 8
// growing: pixman weighs its bilinear neighbours in 7 bits, ours in 8, and the sprite's colours are noise, so that
// neighbours may differ by 255.
std::string CompareStretch(int side, bool nearest) {
    const std::vector<uint32_t> spritePixels = SpritePixels(256, 256, 5);
    auto sprite = MakeImage(spritePixels, 256, 256);
    auto screen = MakeImage(OpaquePixels(kScreenW, kScreenH, 6), kScreenW, kScreenH);
    screen->DrawImageStretched(sprite.get(), Rect(10, 10, side, side), Rect(0, 0, 256, 256),
                               Rect(0, 0, kScreenW, kScreenH), Color::White, DRAWMODE_NORMAL, nearest);
    PixmanImage theirSprite(spritePixels, 256, 256, PIXMAN_a8r8g8b8);
    PixmanImage theirScreen(OpaquePixels(kScreenW, kScreenH, 6), kScreenW, kScreenH, PIXMAN_x8r8g8b8);
    const pixman_transform_t t = StretchTransform(side, nearest, 10);
    pixman_image_set_transform(theirSprite.image, &t);
    pixman_image_set_filter(theirSprite.image, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_OVER, theirSprite.image, nullptr, theirScreen.image, 10, 10, 0, 0, 10, 10, side,
                             side);
    return SamePicture(*screen, theirScreen.bits, nearest ? 2 : side <= 256 ? 4 : 8, "stretch");
}

// CompareStretch's verdict, drawn once for the stretch rows and the alternating rows of the same stretch.
const std::string& CheckStretch(int side, bool nearest) {
    return BenchCheck::CheckedOnce(std::make_pair(side, nearest), [&] { return CompareStretch(side, nearest); });
}

// Stretching a 256 x 256 sprite to a square of the given side; the rate counts destination pixels.
void BM_Stretch256(benchmark::State& state) {
    const std::string problem = CheckStretch(int(state.range(0)), state.range(1) != 0);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    auto sprite = MakeImage(SpritePixels(256, 256, 5), 256, 256);
    auto screen = MakeImage(OpaquePixels(kScreenW, kScreenH, 6), kScreenW, kScreenH);
    const int side = int(state.range(0));
    const bool fast = state.range(1) != 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        screen->DrawImageStretched(sprite.get(), Rect(10, 10, side, side), Rect(0, 0, 256, 256),
                                   Rect(0, 0, kScreenW, kScreenH), Color::White, DRAWMODE_NORMAL, fast);
        pixels += int64_t(side) * side;
        benchmark::DoNotOptimize(screen->mBits);
    }
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Stretch256)->ArgNames({"side", "nearest"})->Args({128, 1})->Args({500, 1})->Args({128, 0})->Args({500, 0});

// SDL's scaled blit (nearest texel, alpha blended) on the same pixels, beside the nearest stretch.
void BM_Stretch256_SDL(benchmark::State& state) {
    SdlSurface sprite(SpritePixels(256, 256, 5), 256, 256);
    SdlSurface screen(OpaquePixels(kScreenW, kScreenH, 6), kScreenW, kScreenH);
    SDL_SetSurfaceBlendMode(sprite.surface, SDL_BLENDMODE_BLEND);
    const int side = int(state.range(0));
    int64_t pixels = 0;
    for (auto _ : state) {
        SDL_Rect dst{10, 10, side, side};
        SDL_BlitScaled(sprite.surface, nullptr, screen.surface, &dst);
        pixels += int64_t(side) * side;
        benchmark::DoNotOptimize(screen.surface->pixels);
    }
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Stretch256_SDL)->ArgName("side")->Arg(128)->Arg(500);

// pixman's scaled composite of the same sprite: nearest or bilinear filter, as the project's two stretches.
void BM_Stretch256_Pixman(benchmark::State& state) {
    PixmanImage sprite(SpritePixels(256, 256, 5), 256, 256, PIXMAN_a8r8g8b8);
    PixmanImage screen(OpaquePixels(kScreenW, kScreenH, 6), kScreenW, kScreenH, PIXMAN_x8r8g8b8);
    const int side = int(state.range(0));
    const pixman_transform_t t = StretchTransform(side, state.range(1) != 0, 10);
    pixman_image_set_transform(sprite.image, &t);
    pixman_image_set_filter(sprite.image, state.range(1) ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    int64_t pixels = 0;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, sprite.image, nullptr, screen.image, 10, 10, 0, 0, 10, 10, side, side);
        pixels += int64_t(side) * side;
        benchmark::DoNotOptimize(screen.bits.data());
    }
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Stretch256_Pixman)
    ->ArgNames({"side", "nearest"})
    ->Args({128, 1})
    ->Args({500, 1})
    ->Args({128, 0})
    ->Args({500, 0});

// Two smooth stretches of the sprite taking turns, as a screen that draws several stretched pictures does: the
// row's side is timed, the other one (500 for 128, 128 for 500) is drawn between the timed draws. pixman takes the
// same turns.
int PartnerSide(int side) {
    return side == 128 ? 500 : 128;
}

void BM_StretchAlternating(benchmark::State& state) {
    for (int n : {128, 500}) {
        const std::string problem = CheckStretch(n, false);
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
    }
    auto sprite = MakeImage(SpritePixels(256, 256, 5), 256, 256);
    auto screen = MakeImage(OpaquePixels(kScreenW, kScreenH, 6), kScreenW, kScreenH);
    const int side = int(state.range(0)), partner = PartnerSide(side);
    const Rect clip(0, 0, kScreenW, kScreenH);
    int64_t pixels = 0;
    for (auto _ : state) {
        screen->DrawImageStretched(sprite.get(), Rect(10, 10, side, side), Rect(0, 0, 256, 256), clip, Color::White,
                                   DRAWMODE_NORMAL, false);
        pixels += int64_t(side) * side;
        state.PauseTiming();
        screen->DrawImageStretched(sprite.get(), Rect(20, 20, partner, partner), Rect(0, 0, 256, 256), clip,
                                   Color::White, DRAWMODE_NORMAL, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(screen->mBits);
    }
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StretchAlternating)->ArgName("side")->Arg(128)->Arg(500);

void BM_StretchAlternating_Pixman(benchmark::State& state) {
    PixmanImage sprite(SpritePixels(256, 256, 5), 256, 256, PIXMAN_a8r8g8b8);
    PixmanImage screen(OpaquePixels(kScreenW, kScreenH, 6), kScreenW, kScreenH, PIXMAN_x8r8g8b8);
    const int side = int(state.range(0)), partner = PartnerSide(side);
    pixman_image_set_filter(sprite.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    const auto draw = [&](int n, int at) {
        const pixman_transform_t t = StretchTransform(n, false, at);
        pixman_image_set_transform(sprite.image, &t);
        pixman_image_composite32(PIXMAN_OP_OVER, sprite.image, nullptr, screen.image, at, at, 0, 0, at, at, n, n);
    };
    int64_t pixels = 0;
    for (auto _ : state) {
        draw(side, 10);
        pixels += int64_t(side) * side;
        state.PauseTiming();
        draw(partner, 20);
        state.ResumeTiming();
        benchmark::DoNotOptimize(screen.bits.data());
    }
    state.counters["Mpixels"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StretchAlternating_Pixman)->ArgName("side")->Arg(128)->Arg(500);

} // namespace

BENCHMARK_MAIN();
