// Fuzz harness for the font cache: the input is read as a cache record by FontData::Sync on a DataSync reader.
// Whatever loads is looked up, measured through an ImageFont, written again and must read back; anything else
// must end in KivException.
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/KivException.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
    FontData* data = new FontData();
    data->AddRef();
    DataSync reader;
    reader.OpenRead(bytes, int32_t(size), false);
    bool loaded = false;
    try {
        data->Sync(reader);
        loaded = true;
    } catch (const KivException&) {
    }
    if (loaded) {
        Exercise(*data);
        // Measure through a font on the loaded data (no application: the layers have no images).
        ImageFont font(static_cast<Image*>(nullptr), false);
        data->AddRef();
        font.fontData->Release();
        font.fontData = data;
        font.PrepareLayers();
        font.prepared = true;
        (void)font.StringWidth(UniString("AV To. 0123"));
        (void)font.CanDrawString(UniString("Hello"));

        DataSync writer;
        writer.OpenWrite(1024);
        data->Sync(writer);
        const DataWriter* w = writer.GetWriter();
        std::vector<uint8_t> again(w->GetData(), w->GetData() + w->GetLength());
        FontData* copy = new FontData();
        copy->AddRef();
        DataSync second;
        second.OpenRead(again);
        try {
            copy->Sync(second);
        } catch (const KivException&) {
            std::abort();
        }
        copy->Release();
    }
    data->Release();
    return 0;
}
