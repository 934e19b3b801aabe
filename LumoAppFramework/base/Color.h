// Colour value with four unclamped int channels and its packed 0xAARRGGBB form.
#pragma once
#include <cstdint>

namespace Lumo {

class DataSync;

class Color {
public:
    // Opaque black.
    constexpr Color() : red(0), green(0), blue(0), alpha(255) {}
    constexpr Color(int r, int g, int b) : red(r), green(g), blue(b), alpha(255) {}
    constexpr Color(int r, int g, int b, int a) : red(r), green(g), blue(b), alpha(a) {}
    // A packed value whose alpha bits are all zero (at most 0xFFFFFF) is opaque.
    explicit constexpr Color(uint32_t packed)
        : red((packed >> 16) & 0xFF), green((packed >> 8) & 0xFF), blue(packed & 0xFF),
          alpha((packed & 0xFF000000u) ? int(packed >> 24) : 255) {}
    // Red, green and blue from the packed value; its alpha bits are ignored.
    constexpr Color(uint32_t packedRgb, int a)
        : red((packedRgb >> 16) & 0xFF), green((packedRgb >> 8) & 0xFF), blue(packedRgb & 0xFF), alpha(a) {}
    // Red, green, blue from a fixed colour table; opaque.
    explicit constexpr Color(const int (&rgb)[3]) : red(rgb[0]), green(rgb[1]), blue(rgb[2]), alpha(255) {}

    // Four bytes in memory order blue, green, red, alpha: a little-endian 0xAARRGGBB word.
    static Color FromBGRABytes(const uint8_t* bytes);
    // Three bytes red, green, blue; opaque.
    static Color FromRGBBytes(const uint8_t* bytes);
    // Alpha exactly as stored, so 0 stays 0.
    static Color FromPackedExact(uint32_t packed);
    // Transparent black when packed equals key, else Color(packed).
    static Color FromPackedKeyed(uint32_t packed, uint32_t key);

    // Components are not masked: one outside 0-255 spills into its neighbours.
    uint32_t ToPacked() const;
    // Each component cut to its low 8 bits.
    uint32_t ToPackedMasked() const;

    // 0 red, 1 green, 2 blue, 3 alpha. Other indexes give a shared dummy (by reference) or 0 (by value).
    int& operator[](int i);
    int operator[](int i) const;

    int GetRed() const { return red; }
    int GetGreen() const { return green; }
    int GetBlue() const { return blue; }
    int GetAlpha() const { return alpha; }

    bool operator==(const Color& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }

    // Red, green, blue, alpha as one byte each (the low byte when saving; 0-255 when loading).
    void Sync(DataSync& sync);

    static const Color Black;
    // The no-tint colour that image drawing tests for.
    static const Color White;

    int red;
    int green;
    int blue;
    int alpha;
};

inline constexpr Color Color::Black{0, 0, 0, 255};
inline constexpr Color Color::White{255, 255, 255, 255};

} // namespace Lumo
