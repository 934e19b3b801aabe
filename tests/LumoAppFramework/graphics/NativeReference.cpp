/*
 * Works out, one destination pixel at a time, what each native-surface drawing rule should leave,
 * channel by channel from a Format's masks, shifts and bit counts. Format::Of derives those shifts
 * and widths from the masks, and the Format functions build the tested layouts from it.
 * InstallDisplay puts a matching simulated display on the application, and SurfaceOf and
 * LoadOpaque move pixels between an image and plain words. The blit rules pass the source through
 * Premultiplied first, then weight each channel in place inside its mask.
 */
#include "NativeReference.h"
#include "app/LumoAppBase.h"
#include <algorithm>

using Lumo::Color;

namespace NativeRef {

namespace {

// Color channels are ints, so values outside a byte are pinned: 300 gives 255, -4 gives 0.
uint32_t Clamp(int v) {
    return uint32_t(std::clamp(v, 0, 255));
}

// c is 0, 1 or 2 for red, green, blue. For example, c = 1 on 0x80123456 gives 0x34.
uint32_t Channel8(uint32_t argb, int c) {
    return (argb >> (16 - 8 * c)) & 0xFF;
}

// Returns 32 for an empty mask. 0x7E0 gives 5.
int LowestBit(uint32_t m) {
    int s = 0;
    while (s < 32 && !(m & (1u << s)))
        ++s;
    return s;
}

// Counts every set bit, so 0x7E0 gives 6.
int Width(uint32_t m) {
    int n = 0;
    for (int i = 0; i < 32; ++i)
        if (m & (1u << i))
            ++n;
    return n;
}

// Pins a channel value, already shifted down, to its all-ones top. With 5 bits, 40 becomes 31, so
// additive sums cannot spill into the next channel.
uint32_t Saturate(const Format& f, int c, uint32_t v) {
    const uint32_t top = (1u << f.bits[c]) - 1;
    return std::min(v, top);
}

bool IsWhite(const Color& c) {
    return c.red == 255 && c.green == 255 && c.blue == 255 && c.alpha == 255;
}

// Drops the alpha byte that Premultiplied leaves above the colour bits.
uint32_t Masked(const Format& f, uint32_t v) {
    return v & (f.mask[0] | f.mask[1] | f.mask[2]);
}

} // namespace

// For FormatOdd16, blue 0x3E gives shift 1 and 5 bits.
Format Format::Of(int bpp, uint32_t r, uint32_t g, uint32_t b) {
    Format f;
    f.bpp = bpp;
    const uint32_t m[3] = {r, g, b};
    for (int c = 0; c < 3; ++c) {
        f.mask[c] = m[c];
        f.shift[c] = LowestBit(m[c]);
        f.bits[c] = Width(m[c]);
    }
    return f;
}

Format Format32() {
    return Format::Of(32, 0xFF0000, 0xFF00, 0xFF);
}
Format Format565() {
    return Format::Of(16, 0xF800, 0x7E0, 0x1F);
}
Format Format555() {
    return Format::Of(16, 0x7C00, 0x3E0, 0x1F);
}
Format FormatBgr565() {
    return Format::Of(16, 0x1F, 0x7E0, 0xF800);
}
Format FormatBgr32() {
    return Format::Of(32, 0xFF, 0xFF00, 0xFF0000);
}
Format FormatOdd16() {
    return Format::Of(16, 0x7C00, 0x3E0, 0x3E);
}

// Deletes the application's previous display before replacing it, and sets the pixel format before
// building the colour tables. The returned pointer stays owned by the application.
Lumo::NativeDisplay* InstallDisplay(Lumo::LumoAppBase& app, const Format& f) {
    delete app.mDisplay;
    app.mDisplay = new Lumo::NativeDisplay(&app);
    app.mDisplay->SetPixelFormat(f.bpp, f.mask[0], f.mask[1], f.mask[2]);
    app.mDisplay->BuildColorTables();
    return app.mDisplay;
}

// Returns an empty Surface if Lock fails. Otherwise it steps rows by mPitch, reading 32-bit words
// at 32 bpp and 16-bit words otherwise, and unlocks afterwards.
Surface SurfaceOf(Lumo::NativeImage& image) {
    Surface s(image.GetWidth(), image.GetHeight());
    if (!image.Lock())
        return Surface();
    const bool wide = image.mDisplay->mBitsPerPixel == 32;
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* row = image.mPixels + size_t(y) * size_t(image.mPitch);
        for (int x = 0; x < s.width; ++x)
            s.At(x, y) = wide ? reinterpret_cast<const uint32_t*>(row)[x] : reinterpret_cast<const uint16_t*>(row)[x];
    }
    image.Unlock();
    return s;
}

void LoadOpaque(Lumo::NativeImage& image, const std::vector<uint32_t>& argb, int width, int height) {
    image.SetBits(argb.data(), width, height, true);
    image.UploadToSurface();
}

// Keeps only each byte's top bits, with no rounding. In 5-6-5, red 200 becomes 200 >> 3 = 25,
// placed at shift 11.
uint32_t FromArgb(const Format& f, uint32_t argb) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= (Channel8(argb, c) >> (8 - f.bits[c])) << f.shift[c];
    return out;
}

// Shifts back up without refilling the low bits, so 5-bit 31 returns 248, not 255. Alpha is always
// opaque.
uint32_t ToArgb(const Format& f, uint32_t pixel) {
    uint32_t out = 0xFF000000;
    for (int c = 0; c < 3; ++c)
        out |= (((pixel & f.mask[c]) >> f.shift[c]) << (8 - f.bits[c])) << (16 - 8 * c);
    return out;
}

// Alpha 255 keeps a channel whole and alpha 0 clears it. Channel 200 at alpha 127 gives 200 * 128
// >> 8 = 100.
uint32_t Premultiplied(const Format& f, uint32_t argb) {
    const uint32_t a = argb >> 24;
    uint32_t out = a << 24;
    for (int c = 0; c < 3; ++c)
        out |= (((Channel8(argb, c) * (a + 1)) >> 8) >> (8 - f.bits[c])) << f.shift[c];
    return out;
}

// Works on values in mask position. At 32 bpp an opaque 255 red gives ((0xFF0000 * 255) >> 8) &
// mask = 0xFE0000, which is 254. The 16-bit path adds m first, so 255 fills the mask.
uint32_t Fill(const Format& f, uint32_t old, const Color& color) {
    const uint32_t v[3] = {Clamp(color.red), Clamp(color.green), Clamp(color.blue)};
    const uint32_t a = Clamp(color.alpha);
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t m = f.mask[c];
        if (f.bpp == 32) {
            if (a == 255)
                out += ((m * v[c]) >> 8) & m;
            else
                out += (((m + m * ((v[c] * a + 127) >> 8)) >> 8) & m) + ((((old & m) * (256 - a)) >> 8) & m);
        } else {
            if (a == 255)
                out += ((m * v[c] + m) >> 8) & m;
            else
                out += (((m + m * ((v[c] * a + 128) >> 8)) >> 8) & m) + (((m + (old & m) * (256 - a)) >> 8) & m);
        }
    }
    return out;
}

// Red 255 at alpha 128 in 5-6-5 adds 128 >> 3 = 16. An old red of 20 then saturates to 31.
uint32_t FillAdditive(const Format& f, uint32_t old, const Color& color) {
    const uint32_t v[3] = {Clamp(color.red), Clamp(color.green), Clamp(color.blue)};
    const uint32_t a = Clamp(color.alpha);
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t add = ((v[c] * a) / 255) >> (8 - f.bits[c]);
        out |= Saturate(f, c, add + ((old & f.mask[c]) >> f.shift[c])) << f.shift[c];
    }
    return out;
}

// A fully transparent source leaves the pixel untouched. An untinted opaque source is its
// premultiplied word minus alpha, and an untinted translucent one adds old times (256 - alpha) /
// 256.
uint32_t Blit(const Format& f, uint32_t old, uint32_t argb, const Color& tint) {
    const uint32_t alpha = argb >> 24;
    if (alpha == 0)
        return old;
    const uint32_t s = Premultiplied(f, argb);
    if (IsWhite(tint)) {
        if (alpha == 255)
            return Masked(f, s);
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const uint32_t m = f.mask[c];
            out |= (s & m) + ((((old & m) * (256 - alpha)) >> 8) & m);
        }
        return out;
    }
    // Each tint channel is weighted by the tint's own alpha over 255.
    const uint32_t A = Clamp(tint.alpha);
    const uint32_t t[3] = {Clamp(tint.red) * A / 255, Clamp(tint.green) * A / 255, Clamp(tint.blue) * A / 255};
    const bool grey = t[0] == t[1] && t[1] == t[2];
    // Only grey, fully opaque tints on 5-6-5 or 5-5-5-style green take five-bit factors. A tint of
    // 200 at source alpha 128 gives k5 = 25 and f5 = 16.
    const bool packed16 = f.bpp == 16 && (f.mask[1] == 0x7E0 || f.mask[1] == 0x3E0);
    uint32_t out = 0;
    if (grey && packed16 && A == 255) {
        // Five-bit factors: k / 8 for the source, (256 - alpha) / 8 for the destination, then / 32.
        const uint32_t k5 = t[0] >> 3, f5 = alpha == 255 ? 0 : (256 - alpha) >> 3;
        for (int c = 0; c < 3; ++c) {
            const uint32_t m = f.mask[c];
            out |= (((s & m) * k5 + (old & m) * f5) >> 5) & m;
        }
        return out;
    }
    const bool opaque = alpha == 255 && A == 255;
    // Source alpha 255 under tint alpha 128 keeps 256 - 128 = 128 of the old pixel.
    const uint32_t keep = 256 - alpha * A / 255;
    for (int c = 0; c < 3; ++c) {
        const uint32_t m = f.mask[c];
        out |= opaque ? (((s & m) * t[c]) >> 8) & m : (((s & m) * t[c] + (old & m) * keep) >> 8) & m;
    }
    return out;
}

// A source whose premultiplied colour is black, including alpha 0, leaves the pixel as it was.
uint32_t BlitAdditive(const Format& f, uint32_t old, uint32_t argb, const Color& tint) {
    const uint32_t s = Premultiplied(f, argb);
    if ((s & 0xFFFFFF) == 0)
        return old;
    const uint32_t A = Clamp(tint.alpha);
    const uint32_t t[3] = {Clamp(tint.red) * A / 255, Clamp(tint.green) * A / 255, Clamp(tint.blue) * A / 255};
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t m = f.mask[c];
        const uint32_t src = (s & m) >> f.shift[c], dst = (old & m) >> f.shift[c];
        const uint32_t add = IsWhite(tint) ? src : (src * t[c]) >> 8;
        out |= Saturate(f, c, add + dst) << f.shift[c];
    }
    return out;
}

// Uses the straight channel times alpha rather than Premultiplied. At 32 bpp it drops to a byte
// before scaling by the mask; 16-bit scales by the mask first. Both add m / 2 to round.
uint32_t DirectBlend(const Format& f, uint32_t old, uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t m = f.mask[c], v = Channel8(argb, c);
        if (f.bpp == 32)
            out += ((((v * alpha) >> 8) * m + (old & m) * (256 - alpha) + m / 2) >> 8) & m;
        else
            out += ((((v * alpha * m) >> 8) + m / 2 + (old & m) * (256 - alpha)) >> 8) & m;
    }
    return out;
}

// The effective alpha is colour alpha times (coverage + 1) / 256. Coverage 0 gives u = 0, so the
// old pixel stays; coverage 255 with alpha 255 gives 255.
uint32_t Coverage(const Format& f, uint32_t old, const Color& color, uint8_t coverage) {
    const uint32_t v[3] = {Clamp(color.red), Clamp(color.green), Clamp(color.blue)};
    const uint32_t u = (Clamp(color.alpha) * (uint32_t(coverage) + 1)) >> 8;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t m = f.mask[c];
        const uint32_t colour = ((m * v[c]) >> 8) & m;
        out += (((old & m) * (256 - u) + colour * u) >> 8) & m;
    }
    return out;
}

} // namespace NativeRef
