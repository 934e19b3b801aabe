// Fuzzes UTF-8 decoding: no sequence may read past the bytes given, and decoded text that holds only encodable
// units must survive encoding and decoding again unchanged.
#include "base/UniString.h"
#include "base/Utf8.h"
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Lumo::UniString text = Lumo::DecodeUtf8Text(data, size);

    const uint8_t* cursor = data;
    const uint8_t* end = data + size;
    while (cursor < end) {
        const uint8_t* before = cursor;
        uint16_t unit = 0;
        int used = Lumo::DecodeUtf8Char(static_cast<int>(end - cursor), cursor, unit);
        if (used == 0) {
            if (cursor != before)
                std::abort();
            ++cursor;
        } else if (cursor != before + used || cursor > end) {
            std::abort();
        }
    }

    bool encodable = true;
    for (int i = 0; i < text.Length(); ++i) {
        int unit = text.CharAt(i);
        if ((unit >= 0xD800 && unit <= 0xDFFF) || unit >= 0xFFFE)
            encodable = false;
    }
    if (encodable) {
        // A leading mark keeps a first U+FEFF of the text from being dropped the second time.
        std::string again = "\xEF\xBB\xBF" + text.ToUtf8();
        Lumo::UniString back = Lumo::DecodeUtf8Text(reinterpret_cast<const uint8_t*>(again.data()), again.size());
        if (back.Compare(text) != 0)
            std::abort();
    }
    (void)text.UrlEncode(0);
    return 0;
}
