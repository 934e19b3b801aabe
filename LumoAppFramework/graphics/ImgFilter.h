// Pixel arithmetic on 32-bit ARGB words: the lossless palette quantiser, the integer HSL conversions on a 0 to
// 255 scale with the HSL adjustments of in-memory images, the colour filter classes, and floating-point HSV.
#pragma once

#include "base/Color.h"

#include <cstdint>

namespace Lumo {

class Image;
class MemoryImage;

// Turns width * height pixels of at most 256 distinct colours into indices and a palette in order of first
// appearance; false on the 257th colour. count (may be null) receives the number of colours.
bool QuantizeToPalette(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* palette, int* count);
// Hue and saturation can come out as 256.
void RGBToHSLValues(int red, int green, int blue, int& hue, int& saturation, int& lightness);
// red << 16 | green << 8 | blue, alpha byte 0.
uint32_t HSLToRGBValues(int hue, int saturation, int lightness);

// A new image of the source's pixels with hue, saturation and lightness shifted (alpha kept); a palettised
// source gives a palettised copy. Null when the source is not an in-memory image.
MemoryImage* CreateHSLAdjustedCopy(Image* image, int hueShift, int saturationShift, int lightnessShift);
// The same adjustment in place.
void AdjustImageHSL(MemoryImage* image, int hueShift, int saturationShift, int lightnessShift);
// Every colour takes the given hue and saturation and keeps its own lightness.
void ColorizeImageHSL(MemoryImage* image, int hue, int saturation);

// Floating-point HSV: hue in degrees [0, 360), saturation and value in percent. Alpha passes unchanged.
void RGBToHSV(uint32_t color, float& hue, float& saturation, float& value);
uint32_t HSVToRGB(float hue, float saturation, float value, uint32_t alpha);
// The colour with its HSV hue turned by the given degrees.
uint32_t RotateHue(uint32_t color, float degrees);

// A colour operation over runs of ARGB words; source and destination may be the same.
class ImgFilterBase {
public:
    virtual ~ImgFilterBase();
    virtual void Apply(const uint32_t* source, uint32_t* dest, int count);
    // In place on the palette of a palettised image, else on its pixels; then the image learns of the change.
    void ApplyToImage(MemoryImage* image);
};

class ImgFilterBrightnessContrast : public ImgFilterBase {
public:
    ImgFilterBrightnessContrast(float brightness = 0, float contrast = 0);
    void Apply(const uint32_t* source, uint32_t* dest, int count) override;

    // -1 (black) to 1 (white).
    float mBrightness;
    // Above 0 steepens, -1 flattens to mid grey.
    float mContrast;
};

class ImgFilterColorBalance : public ImgFilterBase {
public:
    struct Balance {
        double shadows = 0;
        double midtones = 0;
        double highlights = 0;
    };

    void Apply(const uint32_t* source, uint32_t* dest, int count) override;

    // Keep each pixel's own lightness, taking hue and saturation from the balanced colour.
    bool mPreserveLuminosity = true;
    Balance mRed;
    Balance mGreen;
    Balance mBlue;
};

class ImgFilterColorBlend : public ImgFilterBase {
public:
    // The colour's channels are clamped to 0..255; its alpha is the blend amount.
    explicit ImgFilterColorBlend(const Color& color);
    void Apply(const uint32_t* source, uint32_t* dest, int count) override;

    Color mColor;
};

class ImgFilterHSL : public ImgFilterBase {
public:
    // Hue in degrees, saturation and lightness in percent.
    ImgFilterHSL(int hueShift, int saturation, int lightness);
    void Apply(const uint32_t* source, uint32_t* dest, int count) override;

    int mHueShift;
    int mSaturation;
    int mLightness;
    // Mixed into the lightness target; its alpha is the strength (0: off).
    Color mColorize;
};

} // namespace Lumo
