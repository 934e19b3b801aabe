// Pixel arithmetic on 32-bit ARGB words: the lossless palette quantiser and the integer HSL conversions on a
// 0 to 255 scale.
#pragma once

#include <cstdint>

namespace Lumo {

// Turns width * height pixels of at most 256 distinct colours into indices and a palette in order of first
// appearance; false on the 257th colour. count (may be null) receives the number of colours.
bool QuantizeToPalette(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* palette, int* count);
// Hue and saturation can come out as 256.
void RGBToHSLValues(int red, int green, int blue, int& hue, int& saturation, int& lightness);
// red << 16 | green << 8 | blue, alpha byte 0.
uint32_t HSLToRGBValues(int hue, int saturation, int lightness);

} // namespace Lumo
