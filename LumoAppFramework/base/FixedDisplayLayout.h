// The display pixel layouts the drawing code has constant-shift routes for (8-8-8 in 32 bits, 5-6-5 and 5-5-5 in
// 16 bits), and the test that tells whether a display's layout is exactly one of them.
#pragma once

#include <cstdint>

namespace Lumo {

// A display layout whose masks, field widths and shifts are constants: 0x888, 0x565 or 0x555.
template <int kCode> struct FixedLayout {
    static constexpr uint32_t Mask(int c) {
        if (kCode == 0x888)
            return c == 0 ? 0xFF0000u : c == 1 ? 0xFF00u : 0xFFu;
        if (kCode == 0x565)
            return c == 0 ? 0xF800u : c == 1 ? 0x7E0u : 0x1Fu;
        return c == 0 ? 0x7C00u : c == 1 ? 0x3E0u : 0x1Fu;
    }
    static constexpr int Bits(int c) { return kCode == 0x888 ? 8 : kCode == 0x565 && c == 1 ? 6 : 5; }
    static constexpr int Shift(int c) {
        if (kCode == 0x888)
            return 16 - 8 * c;
        if (kCode == 0x565)
            return c == 0 ? 11 : c == 1 ? 5 : 0;
        return c == 0 ? 10 : c == 1 ? 5 : 0;
    }
};

// The code of the constant layout that is exactly the given one (pixel depth, and per channel red, green, blue
// the mask, width in bits and shift), else 0.
template <class Bits, class Shift>
int MatchFixedLayout(int bitsPerPixel, const uint32_t (&mask)[3], const Bits (&bits)[3], const Shift (&shift)[3]) {
    const auto same = [&](auto layout, int depth) {
        if (bitsPerPixel != depth)
            return false;
        for (int c = 0; c < 3; ++c)
            if (mask[c] != layout.Mask(c) || bits[c] != layout.Bits(c) || shift[c] != layout.Shift(c))
                return false;
        return true;
    };
    if (same(FixedLayout<0x888>(), 32))
        return 0x888;
    if (same(FixedLayout<0x565>(), 16))
        return 0x565;
    if (same(FixedLayout<0x555>(), 16))
        return 0x555;
    return 0;
}

} // namespace Lumo
