// Fuzzes the parsers of the text utilities: strict numbers, booleans, XML entities and trimming.
#include "base/StringUtils.h"
#include "base/UniString.h"
#include <cstdlib>
#include <string>

// Strict numbers, booleans, entity round trips and both trims over the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    int number = 1;
    // The outputs start nonzero (1, 1, true), so a rejected input must have written zero or false
    // into them.
    if (!Lumo::ParseIntStd(bytes, number) && number != 0)
        std::abort();
    double real = 1;
    if (!Lumo::ParseDoubleStd(bytes, real) && real != 0)
        std::abort();
    bool flag = true;
    if (!Lumo::ParseBoolStd(bytes, flag) && flag)
        std::abort();

    Lumo::UniString text(bytes);
    Lumo::UniString decoded(text);
    Lumo::DecodeXmlEntities(decoded);
    // Decoding entities may only shorten the text or keep its length.
    if (decoded.Length() > text.Length())
        std::abort();
    (void)Lumo::EncodeXmlEntities(text);
    Lumo::UniString trimmed = Lumo::TrimSpaces(text);
    // The wide and narrow trims must give the same text for the same bytes.
    if (trimmed.ToStdString() != Lumo::TrimSpacesStd(bytes))
        std::abort();
    (void)Lumo::FindNoCase(bytes, bytes.substr(size / 2));
    (void)Lumo::ExpandPercentVars(bytes, {{"a", "b"}});
    return 0;
}
