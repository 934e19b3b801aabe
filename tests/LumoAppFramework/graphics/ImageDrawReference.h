// Straightforward per-pixel renditions of the in-memory drawing rules, written for clarity rather than speed, and
// helpers to build images and compare pixels. The drawing tests hold the fast routines against these.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include "graphics/MemoryImage.h"
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace DrawRef {

// A plain 32-bit canvas.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> px;
    Canvas() = default;
    Canvas(int w, int h, uint32_t fill = 0) : width(w), height(h), px(size_t(w) * size_t(h), fill) {}
    uint32_t& At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t At(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

// The pixels of an image's buffer (made on demand).
Canvas PixelsOf(Lumo::MemoryImage& image);
// Gives an image the canvas's pixels and commits them (its alpha flags follow the pixels).
void Load(Lumo::MemoryImage& image, const Canvas& canvas);
// Gives an image a palettised form: indices and a 256-entry palette.
void LoadPalettised(Lumo::MemoryImage& image, int width, int height, const std::vector<uint8_t>& indices,
                    const std::vector<uint32_t>& palette);

// Random content that exercises every pixel class: transparent, opaque and translucent runs.
Canvas RandomSprite(std::mt19937& rng, int width, int height);
// Random opaque pixels.
Canvas RandomOpaque(std::mt19937& rng, int width, int height);
// A random palette (every class present) and indices.
void RandomPalettised(std::mt19937& rng, int width, int height, std::vector<uint8_t>& indices,
                      std::vector<uint32_t>& palette);
// The same pixels as a 32-bit canvas.
Canvas Expand(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette);

// "(x, y) ARGB a vs b" for the first few differences; empty when equal.
std::string Differences(const Canvas& expected, const Canvas& actual, int limit = 5);
// True when every pixel outside rect is the same in both.
bool SameOutside(const Canvas& before, const Canvas& after, const Lumo::Rect& rect);

// The rules. Colours arrive with channels 0-255. sat(x) = min(x, 255).
uint32_t SourceOver(uint32_t color, uint32_t a, uint32_t dest, bool splitBlue);
void FillRect(Canvas& c, const Lumo::Rect& r, const Lumo::Color& color);
void Blit(Canvas& dest, bool destOpaqueFlags, const Canvas& src, bool srcHasAlpha, int x, int y,
          const Lumo::Rect& srcRect, const Lumo::Color& color, int drawMode);
// Rotation drawn pixel by pixel: every pixel of the row's narrowed span is tested to sample inside the source area
// (a failure is counted in outsideSamples) before it is drawn.
void Rotate(Canvas& dest, const Canvas& src, float x, float y, const Lumo::Rect& srcRect, const Lumo::Rect& clip,
            const Lumo::Color& color, int drawMode, double angle, float cx, float cy, int& outsideSamples);
void StretchNearest(Canvas& dest, const Canvas& src, const Lumo::Rect& destClipped, const Lumo::RectD& srcMapped);
void StretchSmooth(Canvas& dest, const Canvas& src, const Lumo::Rect& destClipped, const Lumo::RectD& srcMapped);

} // namespace DrawRef
