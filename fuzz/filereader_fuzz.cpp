// Harness for the character source and the memory file's text reads: the input is served as an archive member,
// so every decoder (bytes, UTF-8, UTF-16 in both orders) and the carriage-return filter see arbitrary bytes.
#include "FuzzInputPak.h"
#include "base/FileReader.h"
#include "base/PFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    FuzzInputPak::Install().SetInput(data, size);

    Lumo::FileReader reader;
    if (!reader.OpenFile("input"))
        std::abort();
    // Every character takes at least one byte, and an error or the end gives -1, so the input bounds the loop.
    size_t characters = 0;
    while (!reader.AtEnd()) {
        int32_t ch = reader.GetChar();
        if (ch < -1 || ch > 0x3FFFFFF || ++characters > size + 3)
            std::abort();
    }
    if (reader.GetChar() != -1)
        std::abort();

    PFILE* text = PFileOpen("input", "r");
    char line[17];
    size_t total = 0;
    while (char* got = text->GetLine(line, sizeof(line))) {
        size_t length = std::strlen(got);
        if (length >= sizeof(line))
            std::abort();
        total += length == 0 ? 1 : length;
        if (total > size + 1)
            std::abort();
    }
    PFileClose(text);
    return 0;
}
