// The conversions between ARGB words and a display layout's pixels, and the switch of the constant-layout routes.
#include "graphics/blit/NativePixelFormat.h"

namespace Lumo {

bool gNativeLayoutSpecialisations = true;

uint32_t NativePixelFormat::FromArgb(uint32_t word) const {
    // Each channel's top bits are shifted down to the channel's width and then up into place. For
    // 5-6-5 red (5 bits, shift 11), the word goes right by 19 and left by 11, and the mask 0xF800
    // keeps the red byte's top five bits.
    return (ShiftUp(ShiftDown(word, 24 - bits[0]), shift[0]) & mask[0]) |
           (ShiftUp(ShiftDown(word, 16 - bits[1]), shift[1]) & mask[1]) |
           (ShiftUp(ShiftDown(word, 8 - bits[2]), shift[2]) & mask[2]);
}

uint32_t NativePixelFormat::ToArgb(uint32_t pixel) const {
    // A full 5-bit red of 31 comes back as 31 << 3 = 248, not 255.
    const uint32_t r = ShiftUp(ShiftDown(pixel, shift[0]), 8 - bits[0]) & 0xFF;
    const uint32_t g = ShiftUp(ShiftDown(pixel, shift[1]), 8 - bits[1]) & 0xFF;
    const uint32_t b = ShiftUp(ShiftDown(pixel, shift[2]), 8 - bits[2]) & 0xFF;
    return 0xFF000000 | r << 16 | g << 8 | b;
}

int NativePixelFormat::FormatCode() const {
    if (bitsPerPixel == 16) {
        if (mask[0] == 0xF800 && mask[1] == 0x7E0 && mask[2] == 0x1F)
            return 0x565;
        if (mask[0] == 0x7C00 && mask[1] == 0x3E0 && mask[2] == 0x1F)
            return 0x555;
    }
    // Every other layout, including a 16-bit one with other masks, reports 0x888.
    return 0x888;
}

} // namespace Lumo
