// Fuzzes UTF-8 decoding: no sequence may read past the bytes given, and every text that decoding accepts must
// survive encoding and decoding again unchanged, through the plain decoder and through a buffer's text form.
#include "base/Buffer.h"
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

    // A leading mark keeps a first U+FEFF of the text from being dropped the second time.
    std::string again = "\xEF\xBB\xBF" + text.ToUtf8();
    Lumo::UniString back = Lumo::DecodeUtf8Text(reinterpret_cast<const uint8_t*>(again.data()), again.size());
    if (back.Compare(text) != 0)
        std::abort();

    // The same bytes as a buffer's counted text, which keeps a leading U+FEFF.
    Lumo::Buffer in;
    in.Assign(data, static_cast<int32_t>(size));
    Lumo::UniString counted = in.ReadUtf8Text();
    Lumo::Buffer out;
    out.WriteUtf8Text(counted);
    if (out.ReadUtf8Text().Compare(counted) != 0)
        std::abort();

    (void)text.UrlEncode(0);
    return 0;
}
