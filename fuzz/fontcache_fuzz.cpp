// Fuzz harness for the font cache: the input is read as a cache file by FontData::LoadCache, in a folder holding
// the glyph pictures the seeds name, with an application on the test platform, so that layer images load and
// glyphs outside them are refused. Whatever loads is looked up, measured and drawn through an ImageFont, written
// again and must read back the same (unless a glyph's numbers do not fit the record, which is then not written);
// anything else must fail the load.
#include "FontFuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Lumo;

namespace {

void Exercise(FontData& data) {
    for (FontLayer& layer : data.layers) {
        for (int code : {0, 32, int('A'), int('V'), 255, 256, 0x4E00, 0xFFFF}) {
            int index = 0;
            if (CharData* c = layer.FindCharIndex(code, index)) {
                float uv[4];
                c->GetSubPixelUV(uv);
                (void)c->GetKerning('A');
            }
        }
        data.FindLayer(layer.name);
    }
    for (int code = 0; code < 300; code += 7)
        (void)data.MapChar(code);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size > (1u << 20))
        return 0;
    LumoAppBase& app = FuzzFont::App();
    const std::string path = FuzzFont::Folder() + "/input.bin";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);

    FontData* data = new FontData();
    data->AddRef();
    if (data->LoadCache(&app, path, std::string())) {
        Exercise(*data);
        // A font on the loaded data, as the resource manager makes one from a cache.
        ImageFont font(static_cast<Image*>(nullptr), false);
        data->AddRef();
        font.fontData->Release();
        font.fontData = data;
        font.PrepareLayers();
        font.prepared = true;
        FuzzFont::MeasureAndDraw(font);

        const std::string again = FuzzFont::Folder() + "/again.bin";
        const bool fits = FuzzFont::FitsCache(*data);
        if (data->SaveCache(again) != fits)
            std::abort();
        // What loaded had its layer images, so the copy loads them too.
        if (fits) {
            FontData back;
            if (!back.LoadCache(&app, again, std::string()) || !FuzzFont::SameData(*data, back))
                std::abort();
        }
    }
    data->Release();
    return 0;
}
