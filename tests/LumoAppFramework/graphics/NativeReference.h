// Straightforward per-pixel renditions of the native-surface drawing rules, channel by channel, written from the
// rules rather than from the fast code (no packed channel pairs, no spread 16-bit words, no run tables), and
// helpers for simulated displays and surface pixels. The native image tests hold the routines against these.
#pragma once

#include "base/Color.h"
#include "graphics/MemoryNativeImage.h"
#include "platform/NativeDisplay.h"
#include <cstdint>
#include <vector>

namespace NativeRef {

// A surface layout: depth and per-channel mask, bit count and shift (red, green, blue).
struct Format {
    int bpp = 32;
    uint32_t mask[3] = {0xFF0000, 0xFF00, 0xFF};
    int bits[3] = {8, 8, 8};
    int shift[3] = {16, 8, 0};
    static Format Of(int bpp, uint32_t r, uint32_t g, uint32_t b);
};

// The layouts the tests run on: 32-bit, 5-6-5, 5-5-5, 5-6-5 and 32-bit with red and blue swapped (layouts with
// channels of their own, which no constant layout matches), and the 16-bit layout with the blue mask moved up to
// 0x3E, whose blue and green masks share a bit (only its format code and memory safety are tested).
Format Format32();
Format Format565();
Format Format555();
Format FormatBgr565();
Format FormatBgr32();
Format FormatOdd16();

// Makes the application's display a simulated one of the format (the application owns it).
Lumo::NativeDisplay* InstallDisplay(Lumo::LumoAppBase& app, const Format& f);

// A surface of pixels in the format (the low 16 bits used for 16-bit formats).
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> px;
    Surface() = default;
    Surface(int w, int h, uint32_t fill = 0) : width(w), height(h), px(size_t(w) * size_t(h), fill) {}
    uint32_t& At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t At(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

// The image's surface as it is now (locked and read).
Surface SurfaceOf(Lumo::NativeImage& image);
// Gives the image these ARGB pixels and uploads them into its surface.
void LoadOpaque(Lumo::NativeImage& image, const std::vector<uint32_t>& argb, int width, int height);

// Conversions.
uint32_t FromArgb(const Format& f, uint32_t argb);
uint32_t ToArgb(const Format& f, uint32_t pixel);
// The source's word in the display format: each 8-bit channel times (alpha + 1) / 256, reduced to the channel's
// bits, alpha in the top byte.
uint32_t Premultiplied(const Format& f, uint32_t argb);

// The rules, one destination pixel at a time.
uint32_t Fill(const Format& f, uint32_t old, const Lumo::Color& c);
uint32_t FillAdditive(const Format& f, uint32_t old, const Lumo::Color& c);
// The normal blit of one source pixel (straight ARGB) under a tint (opaque white: none).
uint32_t Blit(const Format& f, uint32_t old, uint32_t argb, const Lumo::Color& tint);
uint32_t BlitAdditive(const Format& f, uint32_t old, uint32_t argb, const Lumo::Color& tint);
// The direct blend of a source that prefers the native surface.
uint32_t DirectBlend(const Format& f, uint32_t old, uint32_t argb);
uint32_t Coverage(const Format& f, uint32_t old, const Lumo::Color& c, uint8_t coverage);

} // namespace NativeRef
