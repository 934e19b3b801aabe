// Harness for the character source and the memory file's text reads: the input is served as an archive member,
// so every decoder (bytes, UTF-8, UTF-16 in both orders) and the carriage-return filter see arbitrary bytes.
#include "FileReader.h"
#include "PFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class InputPak : public PakInterface {
public:
    PFILE* FOpen(const char*, const char* mode, bool) override {
        uint8_t* block = new uint8_t[size > 0 ? size : 1];
        if (size > 0)
            std::memcpy(block, data, size);
        return Lumo::MemFile::New(block, static_cast<int32_t>(size), mode, true);
    }
    int32_t GetFileDate(const char*) override { return 1; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }
    const uint8_t* data = nullptr;
    size_t size = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    static InputPak* pak = [] {
        InputPak* p = new InputPak;
        InstallPakInterface(p);
        return p;
    }();
    pak->data = data;
    pak->size = size;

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
