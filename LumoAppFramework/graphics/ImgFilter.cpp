#include "ImgFilter.h"

namespace Lumo {

// Placeholders until the palette quantiser and colour filters are built: nothing palettises yet.
bool QuantizeToPalette(const uint32_t*, int, int, uint8_t*, uint32_t*, int*) {
    return false;
}

void RGBToHSLValues(int, int, int, int& hue, int& saturation, int& lightness) {
    hue = saturation = lightness = 0;
}

uint32_t HSLToRGBValues(int, int, int) {
    return 0;
}

} // namespace Lumo
