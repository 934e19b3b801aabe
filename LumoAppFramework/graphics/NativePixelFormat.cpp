/*
 * Describes how a display packs RGB into 16- or 32-bit pixels, and converts single pixels between
 * that layout and 32-bit ARGB. Of copies the layout from the display only when every channel fits.
 * Any channel still without a saturation table then gets a shared fallback table built once per
 * bit count. FormatCode reduces the masks to one of three layout codes.
 */
#include "graphics/NativePixelFormat.h"
#include "platform/NativeDisplay.h"
#include <mutex>
#include <vector>

namespace Lumo {

bool gNativeLayoutSpecialisations = true;

namespace {

constexpr int kMaxChannelBits = 16;

// Saturation tables for displays that did not build their own, one per bit count, made once.
const int32_t* FallbackTable(int bits) {
    // Built once for every process under call_once, so concurrent first calls neither race nor
    // build twice.
    static std::vector<int32_t> tables[kMaxChannelBits + 1];
    static std::once_flag once;
    std::call_once(once, [] {
        for (int b = 0; b <= kMaxChannelBits; ++b) {
            const int32_t top = (1 << b) - 1;
            // For b=5, top is 31 and count is 63, so the indices run up to 62, which is twice top.
            // Entry 45 holds 31.
            const int32_t count = 2 * (1 << b) - 1;
            tables[b].resize(size_t(count));
            for (int32_t i = 0; i < count; ++i)
                tables[b][size_t(i)] = i < top ? i : top;
        }
    });
    return tables[bits].data();
}

} // namespace

NativePixelFormat NativePixelFormat::Of(const NativeDisplay* display) {
    NativePixelFormat f;
    // Only 16- and 32-bit displays qualify. Each channel must have 1 to 8 bits and must lie
    // entirely within the pixel.
    bool usable = display && (display->mBitsPerPixel == 16 || display->mBitsPerPixel == 32);
    const int32_t bits[3] = {display ? display->mRedBits : 0, display ? display->mGreenBits : 0,
                             display ? display->mBlueBits : 0};
    const int32_t shifts[3] = {display ? display->mRedShift : 0, display ? display->mGreenShift : 0,
                               display ? display->mBlueShift : 0};
    for (int c = 0; usable && c < 3; ++c)
        usable = bits[c] > 0 && bits[c] <= 8 && shifts[c] >= 0 && shifts[c] + bits[c] <= display->mBitsPerPixel;
    if (usable) {
        f.bitsPerPixel = display->mBitsPerPixel;
        f.mask[0] = display->mRedMask;
        f.mask[1] = display->mGreenMask;
        f.mask[2] = display->mBlueMask;
        const int32_t* tables[3] = {display->mRedTable, display->mGreenTable, display->mBlueTable};
        for (int c = 0; c < 3; ++c) {
            f.bits[c] = bits[c];
            f.shift[c] = shifts[c];
            f.table[c] = tables[c];
        }
    }
    // This also runs for an unusable display, whose channels keep their default bits.
    for (int c = 0; c < 3; ++c)
        if (!f.table[c])
            f.table[c] = FallbackTable(f.bits[c]);
    return f;
}

uint32_t NativePixelFormat::FromArgb(uint32_t word) const {
    // The channel's top bits are moved to bit 0, then to the channel's shift, and the mask drops
    // all other bits. For 5-6-5 red with bits 5 and shift 11, a red of 0xFF becomes 0xF800.
    return (ShiftUp(ShiftDown(word, 24 - bits[0]), shift[0]) & mask[0]) |
           (ShiftUp(ShiftDown(word, 16 - bits[1]), shift[1]) & mask[1]) |
           (ShiftUp(ShiftDown(word, 8 - bits[2]), shift[2]) & mask[2]);
}

uint32_t NativePixelFormat::ToArgb(uint32_t pixel) const {
    // The channel's top bit is brought to bit 7 and the low bits are left at zero: a 5-bit red of
    // 0x1F gives 0xF8, not 0xFF.
    const uint32_t r = ShiftUp(ShiftDown(pixel, shift[0]), 8 - bits[0]) & 0xFF;
    const uint32_t g = ShiftUp(ShiftDown(pixel, shift[1]), 8 - bits[1]) & 0xFF;
    const uint32_t b = ShiftUp(ShiftDown(pixel, shift[2]), 8 - bits[2]) & 0xFF;
    // The alpha is always opaque, because native pixels carry none.
    return 0xFF000000 | r << 16 | g << 8 | b;
}

int NativePixelFormat::FormatCode() const {
    if (bitsPerPixel == 16) {
        if (mask[0] == 0xF800 && mask[1] == 0x7E0 && mask[2] == 0x1F)
            return 0x565;
        if (mask[0] == 0x7C00 && mask[1] == 0x3E0 && mask[2] == 0x1F)
            return 0x555;
    }
    // Every other layout gets this code, including 16-bit masks that match neither pattern.
    return 0x888;
}

} // namespace Lumo
