/*
 * Colour arithmetic on 32-bit ARGB words and the image operations and filters built on it.
 * RGBToHSLValues and HSLToRGBValues convert on a 0 to 255 scale. AdjustWordHSL chains them into
 * one shifted word for both the adjusted copy and the in-place adjustment, while ColorizeImageHSL
 * replaces hue and saturation. FilterWords selects the 256 palette entries of a palettised image
 * instead of its pixels, and the in-place operations end with BitsChanged so the image's derived
 * data is dropped. Filter classes override Apply over runs of words, and ApplyToImage feeds them
 * the image in place.
 */
#include "graphics/ImgFilter.h"

#include "base/ArgbChannels.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Lumo {

namespace {

// Any non-positive dimension gives zero, so callers can allocate and loop without sign checks; the
// size_t product cannot overflow int.
size_t PixelCount(int width, int height) {
    return width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
}

int Clamp255(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

using Argb::Blue;
using Argb::Green;
using Argb::Red;

// The word with its alpha kept and the three colour channels replaced.
uint32_t Pack(uint32_t alphaWord, int red, int green, int blue) {
    return Argb::Pack(Argb::Alpha(alphaWord), uint32_t(red), uint32_t(green), uint32_t(blue));
}

// One word of the HSL adjustment shared by the adjusted copy and the in-place form.
uint32_t AdjustWordHSL(uint32_t word, int hueShift, int saturationShift, int lightnessShift) {
    int hue, saturation, lightness;
    RGBToHSLValues(Red(word), Green(word), Blue(word), hue, saturation, lightness);
    // A negative shift becomes its equivalent on the 256-step wheel, and the sum wraps once past
    // 255. For example, hue 200 with shift -100 gives h = 156; 200 + 156 is at least 256, so h
    // becomes -100 and the new hue is 100.
    int h = hueShift < 0 ? hueShift + 256 : hueShift;
    if (hue + h >= 256)
        h -= 256;
    const int newLightness = lightness + lightnessShift;
    // Lightness pushed below zero gives black with the alpha kept, without converting back.
    if (newLightness < 0)
        return word & 0xFF000000;
    const uint32_t rgb = HSLToRGBValues(hue + h, Clamp255(saturation + saturationShift), std::min(newLightness, 255));
    // HSLToRGBValues leaves its own alpha byte 0, so only the source's alpha survives.
    return (word & 0xFF000000) | (rgb & 0xFFFFFF);
}

void AdjustWordsHSL(const uint32_t* source, uint32_t* dest, size_t count, int hueShift, int saturationShift,
                    int lightnessShift) {
    for (size_t i = 0; i < count; ++i)
        dest[i] = AdjustWordHSL(source[i], hueShift, saturationShift, lightnessShift);
}

// The channels of a colour in one of the six sectors of the hue wheel, from its largest and smallest channel
// and the one that rises (rising) or falls (falling) across the sector. Sector 0 runs from red to yellow, and
// sectors outside 1 to 5 are taken as 0.
void SectorToRGB(int sector, int top, int bottom, int rising, int falling, int& red, int& green, int& blue) {
    switch (sector) {
    case 1:
        red = falling, green = top, blue = bottom;
        break;
    case 2:
        red = bottom, green = top, blue = rising;
        break;
    case 3:
        red = bottom, green = falling, blue = top;
        break;
    case 4:
        red = rising, green = bottom, blue = top;
        break;
    case 5:
        red = top, green = bottom, blue = falling;
        break;
    default:
        red = top, green = rising, blue = bottom;
        break;
    }
}

bool IsPalettised(const MemoryImage* image) {
    return image->mPalette != nullptr && image->mIndices != nullptr;
}

// The words a filter or adjustment works on: the palette of a palettised image, else its pixels.
uint32_t* FilterWords(MemoryImage* image, size_t& count) {
    if (IsPalettised(image)) {
        count = 256;
        return image->mPalette;
    }
    count = PixelCount(image->GetBufferWidth(), image->GetBufferHeight());
    // An empty buffer gives null, so callers skip the loop but still call BitsChanged.
    return count ? image->GetBits() : nullptr;
}

} // namespace

bool QuantizeToPalette(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* palette, int* count) {
    // Computed in 64 bits so width * height cannot overflow before it bounds the loop.
    const int64_t n = width > 0 && height > 0 ? int64_t(width) * int64_t(height) : 0;
    if (n < 1) {
        if (count)
            *count = 0;
        return true;
    }
    // The distinct colours seen so far, ascending as unsigned numbers, with their palette indices.
    uint32_t sorted[256];
    uint8_t sortedIndex[256];
    int known = 1;
    // The first pixel seeds both the search table and palette entry 0. indices must hold n entries
    // and palette 256 words.
    sorted[0] = pixels[0];
    sortedIndex[0] = 0;
    palette[0] = pixels[0];
    indices[0] = 0;
    for (int64_t i = 1; i < n; ++i) {
        const uint32_t color = pixels[i];
        // Binary search over the distinct colours. Sorted order is kept apart from palette order,
        // which stays in order of first appearance through sortedIndex.
        const uint32_t* place = std::lower_bound(sorted, sorted + known, color);
        const int at = int(place - sorted);
        if (at < known && sorted[at] == color) {
            indices[i] = sortedIndex[at];
            continue;
        }
        // A 257th colour stops the scan. indices and palette are left partly filled and count is
        // not written.
        if (known == 256)
            return false;
        // Shifts the tail up one place to insert in order. For example, sorted {5, 9} with colour
        // 7 gives at = 1, moves 9 to slot 2 and gives 7 palette index 2.
        std::memmove(sorted + at + 1, sorted + at, size_t(known - at) * sizeof(uint32_t));
        std::memmove(sortedIndex + at + 1, sortedIndex + at, size_t(known - at));
        sorted[at] = color;
        sortedIndex[at] = uint8_t(known);
        palette[known] = color;
        indices[i] = uint8_t(known);
        ++known;
    }
    if (count)
        *count = known;
    return true;
}

void RGBToHSLValues(int red, int green, int blue, int& hue, int& saturation, int& lightness) {
    const int maximum = std::max(red, std::max(green, blue));
    const int minimum = std::min(red, std::min(green, blue));
    const int sum = maximum + minimum;
    // Lightness is the truncated mean of the extremes. For example, (200, 100, 50) has maximum
    // 200, minimum 50 and lightness 125.
    lightness = sum >> 1;
    const int delta = maximum - minimum;
    if (delta == 0) {
        hue = 0;
        saturation = 0;
        return;
    }
    // Delta is divided by sum in the darker half and by 512 - sum in the lighter half, on a 256
    // scale. (200, 100, 50) gives 150 * 256 / 250 = 153, and pure red (255, 0, 0) gives 255 * 256
    // / 255 = 256.
    saturation = delta * 256 / (sum < 258 ? sum : 512 - sum);
    int sixths;
    // sixths is six times the hue on a 0..1536 wheel, placed by which channel is largest and which
    // is smallest. For (200, 100, 50), red is largest and green is not smallest, so 256 - 100 *
    // 256 / 150 = 86 and the hue is 86 / 6 = 14.
    if (red == maximum)
        sixths = green == minimum ? 1280 + (red - blue) * 256 / delta : 256 - (red - green) * 256 / delta;
    else if (green == maximum)
        sixths = blue == minimum ? 256 + (green - red) * 256 / delta : 768 - (green - blue) * 256 / delta;
    else
        sixths = red == minimum ? 768 + (blue - green) * 256 / delta : 1280 - (blue - red) * 256 / delta;
    hue = sixths / 6;
}

uint32_t HSLToRGBValues(int hue, int saturation, int lightness) {
    // m2 is the largest channel and m1 = 2 * lightness - m2 the smallest. With lightness 125 and
    // saturation 153: m2 = 408 * 125 / 255 = 200 and m1 = 50.
    const int m2 =
        lightness <= 127 ? (saturation + 255) * lightness / 255 : saturation + lightness - saturation * lightness / 255;
    const int m1 = 2 * lightness - m2;
    const int sector = (6 * hue) >> 8;
    // The inner division truncates on its own, so f is not always 6 * hue - 256 * sector.
    const int f = (hue - (sector * 256) / 6) * 6;
    // x is how far across the sector the hue lies, scaled to the channel range. Continuing the
    // example: sector 0, f = 84, x = 150 * 84 / 255 ≈ 49.4, so t = 99 and q = 150, giving (200,
    // 99, 50).
    const double x = double(m2 - m1) * double(f) / 255.0;
    const int q = std::max(0, int(std::trunc(double(m2) - x)));
    const int t = std::min(255, int(std::trunc(double(m1) + x)));
    int red, green, blue;
    SectorToRGB(sector, m2, m1, t, q, red, green, blue);
    // Each channel is masked to 8 bits before packing, so an out-of-range value wraps instead of
    // spilling into the next field.
    return uint32_t(red & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF);
}

MemoryImage* CreateHSLAdjustedCopy(Image* image, int hueShift, int saturationShift, int lightnessShift) {
    MemoryImage* source = dynamic_cast<MemoryImage*>(image);
    if (!source)
        return nullptr;
    // Precache(false) only commits. It reloads a purged source that still needs a scan and
    // refreshes its alpha flags before the buffers are read.
    source->Precache(false);
    const int width = source->GetBufferWidth();
    const int height = source->GetBufferHeight();
    const size_t n = PixelCount(width, height);
    MemoryImage* copy = new MemoryImage();
    if (IsPalettised(source)) {
        // n ? n : 1 keeps the allocation non-empty for a zero-sized image. The copy keeps the
        // source's indices, and only its 256 palette entries are adjusted.
        uint8_t* indices = new uint8_t[n ? n : 1];
        std::memcpy(indices, source->mIndices, n);
        uint32_t* palette = new uint32_t[256];
        AdjustWordsHSL(source->mPalette, palette, 256, hueShift, saturationShift, lightnessShift);
        copy->SetPalettised(indices, width, height, palette);
    } else {
        // One word past the pixels holds the guard word, as AllocBits also places it.
        uint32_t* bits = new uint32_t[n + 1];
        bits[n] = kBitsGuardWord;
        if (n)
            AdjustWordsHSL(source->GetBits(), bits, n, hueShift, saturationShift, lightnessShift);
        copy->TakeBits(bits, width, height);
    }
    // Set after TakeBits or SetPalettised cleared any stored size, so the copy ends with the
    // source's buffer size and logical size.
    copy->SetLogicalSize(source->GetWidth(), source->GetHeight());
    return copy;
}

void AdjustImageHSL(MemoryImage* image, int hueShift, int saturationShift, int lightnessShift) {
    if (!image)
        return;
    size_t count = 0;
    if (uint32_t* words = FilterWords(image, count))
        AdjustWordsHSL(words, words, count, hueShift, saturationShift, lightnessShift);
    image->BitsChanged();
}

void ColorizeImageHSL(MemoryImage* image, int hue, int saturation) {
    if (!image)
        return;
    size_t count = 0;
    if (uint32_t* words = FilterWords(image, count)) {
        for (size_t i = 0; i < count; ++i) {
            int ownHue, ownSaturation, lightness;
            RGBToHSLValues(Red(words[i]), Green(words[i]), Blue(words[i]), ownHue, ownSaturation, lightness);
            // Each word keeps its alpha and lightness. For example, hue 0 and saturation 255 over
            // a grey of lightness 128 give (255, 1, 1).
            words[i] = (words[i] & 0xFF000000) | (HSLToRGBValues(hue, saturation, lightness) & 0xFFFFFF);
        }
    }
    image->BitsChanged();
}

void RGBToHSV(uint32_t color, float& hue, float& saturation, float& value) {
    const float r = float(Red(color)) / 255.0f, g = float(Green(color)) / 255.0f, b = float(Blue(color)) / 255.0f;
    const float maximum = std::max(r, std::max(g, b));
    const float minimum = std::min(r, std::min(g, b));
    const float delta = maximum - minimum;
    value = maximum * 100.0f;
    // Black gets saturation 0 rather than a division by a zero maximum.
    saturation = maximum > 0 ? delta / maximum * 100.0f : 0.0f;
    if (delta <= 0) {
        hue = 0;
        return;
    }
    // fmod keeps the sign, so a red-sector hue can come out negative. (255, 0, 128) gives 60 *
    // -0.502 ≈ -30.1°, which the wrap below lifts to about 329.9°.
    if (maximum == r)
        hue = 60.0f * std::fmod((g - b) / delta, 6.0f);
    else if (maximum == g)
        hue = 60.0f * ((b - r) / delta + 2.0f);
    else
        hue = 60.0f * ((r - g) / delta + 4.0f);
    if (hue < 0)
        hue += 360.0f;
}

uint32_t HSVToRGB(float hue, float saturation, float value, uint32_t alpha) {
    // fmod keeps the sign of hue, so a negative remainder is lifted by 360. The !(hue >= 0) test
    // also catches NaN, which becomes 0.
    hue = std::fmod(hue, 360.0f);
    if (!(hue >= 0))
        hue = hue < 0 ? hue + 360.0f : 0.0f;
    const float s = std::min(std::max(saturation / 100.0f, 0.0f), 1.0f);
    const float v = std::min(std::max(value / 100.0f, 0.0f), 1.0f);
    const float c = v * s;
    const float x = c * (1.0f - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1.0f));
    const float m = v - c;
    float r = 0, g = 0, b = 0;
    // Capped at 5 so a hue that rounds up to 360 after the lift, giving 6, still lands in the last
    // sector.
    switch (std::min(int(hue / 60.0f), 5)) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    // Each channel is (f + m) * 255, rounded to nearest and clamped. Only alpha's low byte is
    // kept.
    auto channel = [m](float f) { return Clamp255(int(std::lround((f + m) * 255.0f))); };
    return (alpha & 0xFF) << 24 | uint32_t(channel(r)) << 16 | uint32_t(channel(g)) << 8 | uint32_t(channel(b));
}

uint32_t RotateHue(uint32_t color, float degrees) {
    float hue, saturation, value;
    RGBToHSV(color, hue, saturation, value);
    // The alpha is the top byte of color, passed through unchanged.
    return HSVToRGB(hue + degrees, saturation, value, color >> 24);
}

ImgFilterBase::~ImgFilterBase() = default;

// The base filter writes nothing; with separate buffers, dest keeps what it held.
void ImgFilterBase::Apply(const uint32_t*, uint32_t*, int) {}

void ImgFilterBase::ApplyToImage(MemoryImage* image) {
    if (!image)
        return;
    size_t count = 0;
    if (uint32_t* words = FilterWords(image, count)) {
        for (size_t done = 0; done < count;) {
            // Runs are capped at 2^30 words so each count fits Apply's int parameter.
            const int run = int(std::min<size_t>(count - done, size_t(1) << 30));
            Apply(words + done, words + done, run);
            done += size_t(run);
        }
    }
    image->BitsChanged();
}

ImgFilterBrightnessContrast::ImgFilterBrightnessContrast(float brightness, float contrast)
    : mBrightness(brightness), mContrast(contrast) {}

void ImgFilterBrightnessContrast::Apply(const uint32_t* source, uint32_t* dest, int count) {
    auto channel = [this](int c) {
        const double v = double(c) / 255.0;
        const double b = mBrightness;
        // Negative brightness scales towards black; positive brightness moves the same fraction of
        // the way to white, so v 0.5 with brightness 0.5 gives 0.75. Contrast then stretches about
        // 0.5: with contrast 1, 0.75 becomes 1.0, which is 255.
        const double lit = b < 0 ? v * (1.0 + b) : v + (1.0 - v) * b;
        const double z = (lit - 0.5) * (double(mContrast) + 1.0) + 0.5;
        // Values outside 0..1 clamp; values inside truncate rather than round.
        return z < 0 ? 0 : z > 1 ? 255 : int(z * 255.0);
    };
    for (int i = 0; i < count; ++i) {
        const uint32_t word = source[i];
        dest[i] = Pack(word, channel(Red(word)), channel(Green(word)), channel(Blue(word)));
    }
}

void ImgFilterColorBalance::Apply(const uint32_t* source, uint32_t* dest, int count) {
    auto channel = [](int c, const Balance& balance) {
        const double v = double(c) / 255.0;
        // e is a small curve of the channel, 0.075 at black rising to about 0.134 at white, that
        // weights shadows against highlights.
        const double e = 1.075 - 1.0 / (v * 0.0625 + 1.0);
        const double s = balance.shadows, m = balance.midtones, h = balance.highlights;
        // Three stages, each clamped to 0..1 before the next. Shadows shift by s times (1 ± e),
        // midtones add a bump peaking at v = 0.5 with weight 0.667, and highlights shift by h
        // times (1 ∓ e).
        const double a = s * (s > 0 ? e + 1.0 : 1.0 - e) + v;
        const double b = m * (1.0 - (v - 0.5) * (v - 0.5)) * 0.667 + std::min(std::max(a, 0.0), 1.0);
        const double z = h * (h > 0 ? 1.0 - e : e + 1.0) + std::min(std::max(b, 0.0), 1.0);
        return z < 0 ? 0 : z > 1 ? 255 : int(z * 255.0);
    };
    for (int i = 0; i < count; ++i) {
        const uint32_t word = source[i];
        int red = channel(Red(word), mRed);
        int green = channel(Green(word), mGreen);
        int blue = channel(Blue(word), mBlue);
        if (mPreserveLuminosity) {
            int hue, saturation, lightness, ownHue, ownSaturation, ownLightness;
            RGBToHSLValues(red, green, blue, hue, saturation, lightness);
            RGBToHSLValues(Red(word), Green(word), Blue(word), ownHue, ownSaturation, ownLightness);
            // The clamps matter because RGBToHSLValues can return 256 for hue and saturation.
            const uint32_t rgb = HSLToRGBValues(Clamp255(hue), Clamp255(saturation), Clamp255(ownLightness));
            red = Red(rgb), green = Green(rgb), blue = Blue(rgb);
        }
        dest[i] = Pack(word, red, green, blue);
    }
}

ImgFilterColorBlend::ImgFilterColorBlend(const Color& color)
    : mColor(Clamp255(color.red), Clamp255(color.green), Clamp255(color.blue), Clamp255(color.alpha)) {}

void ImgFilterColorBlend::Apply(const uint32_t* source, uint32_t* dest, int count) {
    const int amount = mColor.alpha;
    // Alpha 0 leaves dest untouched; with separate buffers, nothing is copied either.
    if (amount == 0)
        return;
    for (int i = 0; i < count; ++i) {
        const uint32_t word = source[i];
        // At full strength the colour replaces the channels outright.
        if (amount >= 255) {
            dest[i] = Pack(word, mColor.red, mColor.green, mColor.blue);
            continue;
        }
        // The weights amount + 1 and 255 - amount sum to 256, so >> 8 divides by 256. For example,
        // amount 128 with colour 255 over channel 0 gives (255 * 129) >> 8 = 128.
        auto blend = [amount](int k, int c) { return (k * (amount + 1) + c * (255 - amount)) >> 8; };
        dest[i] =
            Pack(word, blend(mColor.red, Red(word)), blend(mColor.green, Green(word)), blend(mColor.blue, Blue(word)));
    }
}

ImgFilterHSL::ImgFilterHSL(int hueShift, int saturation, int lightness)
    : mHueShift(hueShift), mSaturation(saturation), mLightness(lightness), mColorize(0, 0, 0, 0) {}

namespace {

// The hue wheel of the HSL filter: 6 sectors of 43 steps, 255 steps in all, in value-and-saturation form.
constexpr int kWheelSteps = 255;
constexpr int kSectorSteps = 43;

void RotateOnWheel(int& red, int& green, int& blue, int steps) {
    const int maximum = std::max(red, std::max(green, blue));
    const int minimum = std::min(red, std::min(green, blue));
    const int delta = maximum - minimum;
    // Grey and black have no hue to rotate and stay as they are.
    if (delta == 0 || maximum == 0)
        return;
    const int value = maximum;
    const int saturation = 255 * delta / maximum;
    int hue;
    // Hue is placed on the 255-step wheel by the largest channel: red around 0, green around 2 *
    // 43 - 1 = 85 and blue around 4 * 43 - 1 = 171. A negative red-sector hue is wrapped below.
    if (red == maximum)
        hue = kSectorSteps * (green - blue) / delta;
    else if (green == maximum)
        hue = 2 * kSectorSteps - 1 + kSectorSteps * (blue - red) / delta;
    else
        hue = 4 * kSectorSteps - 1 + kSectorSteps * (red - green) / delta;
    // The double modulo also wraps negative sums. For example, hue 10 with steps -30 gives (-20 %
    // 255 + 255) % 255 = 235.
    hue = ((hue + steps) % kWheelSteps + kWheelSteps) % kWheelSteps;

    const int sector = std::min(hue / kSectorSteps, 5);
    // Scales the position within the sector back to about 0..252, which q and t use as the
    // fraction of the sector.
    const int remainder = (hue - sector * kSectorSteps) * 6;
    // p is the smallest channel, q the one falling across the sector and t the one rising; each is
    // scaled by value, with >> 8 standing for / 256.
    const int p = (value * (255 - saturation)) >> 8;
    const int q = (value * (255 - ((saturation * remainder) >> 8))) >> 8;
    const int t = (value * (255 - ((saturation * (255 - remainder)) >> 8))) >> 8;
    SectorToRGB(sector, value, p, t, q, red, green, blue);
}

} // namespace

void ImgFilterHSL::Apply(const uint32_t* source, uint32_t* dest, int count) {
    // Degrees convert to wheel steps by truncation; 90° gives 90 * 255 / 360 = 63.
    const int steps = mHueShift * kWheelSteps / 360;
    const int strength = Clamp255(mColorize.alpha);
    int amount = 0;
    int target[3] = {0, 0, 0};
    bool targetIsPixel = true;
    // Positive lightness blends towards white and negative towards black, at most 255 of 256 at
    // ±100 percent; 50 percent gives 127.
    if (mLightness > 0) {
        amount = std::min(mLightness, 100) * 255 / 100;
        target[0] = target[1] = target[2] = 255;
        targetIsPixel = false;
    } else if (mLightness < 0) {
        amount = std::min(-mLightness, 100) * 255 / 100;
        targetIsPixel = false;
    }
    const int colorize[3] = {Clamp255(mColorize.red), Clamp255(mColorize.green), Clamp255(mColorize.blue)};
    if (strength > 0) {
        if (targetIsPixel) {
            // Without a lightness change the colourise colour itself is the target.
            amount = strength;
            for (int c = 0; c < 3; ++c)
                target[c] = colorize[c];
            targetIsPixel = false;
        } else {
            // With a lightness target, the colourise colour tints it by strength / 256. For
            // example, strength 128 of red over white gives (255, 127, 127).
            for (int c = 0; c < 3; ++c)
                target[c] = (strength * colorize[c] + (256 - strength) * target[c]) / 256;
        }
    }
    // factor is the saturation gain in 1/1024 units: 1024 plus 10.24 per percent, with positive
    // percentages counted three times. +50 gives (150 * 1024 + 102400) / 100 = 2560, or 2.5 times;
    // -100 gives 0, full grey.
    const int factor = ((mSaturation > 0 ? 3 * mSaturation : mSaturation) * 1024 + 102400) / 100;

    for (int i = 0; i < count; ++i) {
        const uint32_t word = source[i];
        int rgb[3] = {int(Red(word)), int(Green(word)), int(Blue(word))};
        if (mSaturation != 0) {
            // The luma weights sum to 65536, so >> 16 scales exactly. Each channel then moves away
            // from or towards grey by factor / 1024.
            const int grey = (19595 * rgb[0] + 38470 * rgb[1] + 7471 * rgb[2]) >> 16;
            for (int& c : rgb)
                c = Clamp255((factor * (c - grey) + grey * 1024) >> 10);
        }
        if (steps != 0)
            RotateOnWheel(rgb[0], rgb[1], rgb[2], steps);
        // Saturation is applied first, then hue rotation, then the blend towards the target.
        if (!targetIsPixel && amount > 0) {
            for (int c = 0; c < 3; ++c)
                rgb[c] = (amount * target[c] + (256 - amount) * rgb[c]) / 256;
        }
        dest[i] = Pack(word, rgb[0], rgb[1], rgb[2]);
    }
}

} // namespace Lumo
