// Fuzz harness for strip fonts: the input is the metrics file (space width, ascent, then a character and a width per
// glyph) of a 256 x 16 strip picture. The font is measured and drawn; glyphs that the widths place past the strip
// or give negative widths must draw nothing outside the picture.
#include "FontFuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <string>

using namespace Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size > 65536)
        return 0;
    LumoAppBase& app = FuzzFont::App();
    static MemoryImage* strip = [&app] {
        auto* image = new MemoryImage(&app);
        image->Create(256, 16);
        return image;
    }();
    const std::string path = FuzzFont::Folder() + "/strip.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
    ImageFont font(strip, path);
    FuzzFont::MeasureAndDraw(font);
    return 0;
}
