// The display's pixel layout as the native drawing routines take it.
#include "graphics/NativeImage.h"
#include "platform/NativeDisplay.h"
#include <mutex>
#include <vector>

namespace Lumo {

namespace {

// Fallback tables are built for every bit count from 0 to this value.
constexpr int kMaxChannelBits = 16;

// Saturation tables for displays that did not build their own, one per bit count, made once.
const int32_t* FallbackTable(int bits) {
    // The table for b bits has 2^(b+1) - 1 entries, and entry i is min(i, 2^b - 1), so a sum of
    // two in-range channel values stays inside it. With b = 5 there are 63 entries, and entry 40
    // holds 31.
    static std::vector<int32_t> tables[kMaxChannelBits + 1];
    static std::once_flag once;
    // call_once lets concurrent first callers share a single build.
    std::call_once(once, [] {
        for (int b = 0; b <= kMaxChannelBits; ++b) {
            const int32_t top = (1 << b) - 1;
            const int32_t count = 2 * (1 << b) - 1;
            tables[b].resize(size_t(count));
            for (int32_t i = 0; i < count; ++i)
                tables[b][size_t(i)] = i < top ? i : top;
        }
    });
    // bits must lie between 0 and kMaxChannelBits.
    return tables[bits].data();
}

} // namespace

NativePixelFormat DisplayPixelFormat(const NativeDisplay* display) {
    NativePixelFormat f;
    // A display is used only at 16 or 32 bits per pixel. Each channel needs 1 to 8 bits and a
    // non-negative shift that fits the pixel: at 16 bpp, 5 bits at shift 11 reach 16 and pass,
    // while shift 12 reaches 17 and fails. Otherwise f keeps its defaults.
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
    // Tables the display supplies are kept. A null one, or every table when the display is
    // unusable, is replaced by the fallback for that channel's bit count.
    for (int c = 0; c < 3; ++c)
        if (!f.table[c])
            f.table[c] = FallbackTable(f.bits[c]);
    return f;
}

const NativePixelFormat& NativeImage::DisplayFormat() const {
    const NativeDisplay* d = mDisplay;
    // Compared field by field straight from the display: a key assembled first and read back at once would wait on
    // its own stores.
    const DisplayFormatKey& k = mFormatKey;
    // The cached format is reused while the key matches. fields[0] is 1 for a key taken from a
    // display and 0 for the value-initialised no-display key. Tables are compared by address, not
    // contents.
    const bool same =
        mFormatKnown &&
        (d ? k.fields[0] == 1 && k.fields[1] == d->mBitsPerPixel && k.fields[2] == int32_t(d->mRedMask) &&
                 k.fields[3] == int32_t(d->mGreenMask) && k.fields[4] == int32_t(d->mBlueMask) &&
                 k.fields[5] == d->mRedBits && k.fields[6] == d->mGreenBits && k.fields[7] == d->mBlueBits &&
                 k.fields[8] == d->mRedShift && k.fields[9] == d->mGreenShift && k.fields[10] == d->mBlueShift &&
                 k.tables[0] == d->mRedTable && k.tables[1] == d->mGreenTable && k.tables[2] == d->mBlueTable
           : k.fields[0] == 0);
    if (!same) {
        DisplayFormatKey key{};
        if (d)
            key = {{1, d->mBitsPerPixel, int32_t(d->mRedMask), int32_t(d->mGreenMask), int32_t(d->mBlueMask),
                    d->mRedBits, d->mGreenBits, d->mBlueBits, d->mRedShift, d->mGreenShift, d->mBlueShift},
                   {d->mRedTable, d->mGreenTable, d->mBlueTable}};
        mFormat = DisplayPixelFormat(d);
        mFormatKey = key;
        // The flag is set only here, so the first call always builds the format.
        mFormatKnown = true;
    }
    return mFormat;
}

} // namespace Lumo
