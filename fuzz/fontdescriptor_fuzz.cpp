// Fuzz harness for the font descriptor commands: the input is written to a file and parsed by FontData without an
// application (no images, no alerts). A descriptor that loads is measured through an ImageFont and written to
// the binary cache, which must read back.
#include "ScratchFile.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Lumo;

namespace {

std::string ScratchFolder() {
    static const std::string folder = Scratch::MakeFolder("fontdescriptor_fuzz_");
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size > 65536)
        return 0;
    const std::string path = ScratchFolder() + "/font.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);

    ImageFont font(nullptr, path, false);
    (void)font.StringWidth(UniString("AV To. 0123 \xE9"));
    (void)font.GetDefine("WIDE");
    font.AddTag("bold");
    (void)font.CharWidthKern('V', 'A');
    if (!font.fontData->loaded)
        return 0;
    const std::string cache = ScratchFolder() + "/font.bin";
    if (!font.fontData->SaveCache(cache))
        std::abort();
    FontData back;
    if (!back.LoadCache(nullptr, cache, std::string()))
        std::abort();
    return 0;
}
