// The pixel layout of a display surface as the native drawing routines use it: depth, per-channel masks, bit
// counts, shifts and the saturation tables of additive drawing, with the conversions to and from ARGB words. The
// display's own layout is DisplayPixelFormat (graphics/NativeImage.h).
#pragma once

#include <cstdint>

namespace Lumo {

struct NativePixelFormat {
    // 16 or 32.
    int bitsPerPixel = 32;
    // Red, green, blue.
    uint32_t mask[3] = {0xFF0000, 0xFF00, 0xFF};
    int bits[3] = {8, 8, 8};
    int shift[3] = {16, 8, 0};
    // Entry i = min(i, 2^bits - 1) for i below 2 * 2^bits - 1.
    const int32_t* table[3] = {nullptr, nullptr, nullptr};

    // The top bits of each 8-bit channel of an ARGB word moved into place; alpha is dropped.
    uint32_t FromArgb(uint32_t word) const;
    // Each channel widened back to 8 bits with its low bits zero; alpha 255.
    uint32_t ToArgb(uint32_t pixel) const;
    // The surface code: 0x888, 0x565 or 0x555.
    int FormatCode() const;
};

// True (the default): drawing into the display layouts the code supports (8-8-8, 5-6-5, 5-5-5) takes routes with
// the layout's shifts as constants, and runs of pixels and nearest stretches are drawn by vector rows. Tests turn it
// off to hold those routes against the general one.
extern bool gNativeLayoutSpecialisations;

// Shifts of 32 or more give 0 instead of being undefined, so that odd layouts cannot trip the arithmetic.
inline uint32_t ShiftUp(uint32_t value, int amount) {
    return amount >= 0 && amount < 32 ? value << amount : 0;
}
inline uint32_t ShiftDown(uint32_t value, int amount) {
    return amount >= 0 && amount < 32 ? value >> amount : 0;
}

} // namespace Lumo
