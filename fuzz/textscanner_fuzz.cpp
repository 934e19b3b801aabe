// Fuzzes the text scanner over attribute-like texts: any sequence of reads must keep the position inside the
// text and terminate.
#include "base/TextScanner.h"
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first byte is the delimiter, the second the number of operation bytes that follow; the rest is text.
    char delimiter = static_cast<char>(data[0]);
    size_t opCount = data[1] % 32;
    if (size < 2 + opCount)
        return 0;
    const uint8_t* ops = data + 2;
    std::string text(reinterpret_cast<const char*>(data + 2 + opCount), size - 2 - opCount);
    size_t length = std::strlen(text.c_str());

    Lumo::TextScanner scanner(text, delimiter);
    for (int round = 0; round < 64; ++round) {
        uint8_t op = opCount > 0 ? ops[round % opCount] : static_cast<uint8_t>(round);
        switch (op % 13) {
        case 0:
            scanner.SkipWhitespace();
            break;
        case 1:
            scanner.SkipWord();
            break;
        case 2:
            scanner.SkipChars(", \t");
            break;
        case 3:
            scanner.SkipLine();
            break;
        case 4:
            scanner.SkipDelimiter();
            break;
        case 5:
            (void)scanner.ReadInt(0);
            break;
        case 6:
            (void)scanner.ReadFloat(0);
            break;
        case 7:
            (void)scanner.ReadIntField(0);
            break;
        case 8:
            (void)scanner.ReadFloatField(0);
            break;
        case 9:
            (void)scanner.ReadToken(", ", (op & 16) != 0);
            break;
        case 10:
            (void)scanner.ReadField();
            break;
        case 11:
            (void)scanner.FindWord("size");
            break;
        default:
            (void)scanner.FindWord("");
            break;
        }
        if (scanner.GetPosition() < 0 || static_cast<size_t>(scanner.GetPosition()) > length)
            std::abort();
    }
    return 0;
}
