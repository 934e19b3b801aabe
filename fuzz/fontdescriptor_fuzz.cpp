// Fuzz harness for the font descriptor commands: the input is written as a descriptor beside the glyph pictures
// the seeds name and parsed by an ImageFont of an application on the test platform, so that layer images load,
// image maps place glyphs in them (a glyph outside its picture is refused) and errors are shown as the game
// shows them. A descriptor that loads is measured and drawn, written to the binary cache and read back: the same
// font, unless a glyph's numbers do not fit the cache record, which is then not written.
#include "FontFuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size > 65536)
        return 0;
    LumoAppBase& app = FuzzFont::App();
    const std::string path = FuzzFont::Folder() + "/font.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);

    ImageFont font(&app, path, false);
    (void)font.GetDefine("WIDE");
    if (!font.fontData->loaded)
        return 0;
    FuzzFont::MeasureAndDraw(font);
    const std::string cache = FuzzFont::Folder() + "/font.bin";
    const bool fits = FuzzFont::FitsCache(*font.fontData);
    if (font.fontData->SaveCache(cache) != fits)
        std::abort();
    if (!fits)
        return 0;
    // A cache loads with its layer images; a layer without one (which can draw nothing) fails the load, and
    // the font is then read from its text.
    FontData back;
    if (!back.LoadCache(&app, cache, std::string())) {
        if (FuzzFont::EveryLayerHasItsImage(*font.fontData))
            std::abort();
        return 0;
    }
    if (!FuzzFont::SameData(*font.fontData, back))
        std::abort();
    return 0;
}
