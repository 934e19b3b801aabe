#include "base/Utf8.h"
#include "base/UniString.h"

namespace Lumo {

int DecodeUtf8Char(int available, const uint8_t*& cursor, uint16_t& unit) {
    if (available <= 0)
        return 0;
    const uint8_t* p = cursor;
    uint32_t lead = p[0];
    if (lead < 0x80) {
        unit = static_cast<uint16_t>(lead);
        cursor = p + 1;
        return 1;
    }
    int continuations;
    uint32_t value;
    if ((lead & 0xE0) == 0xC0) {
        continuations = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuations = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuations = 3;
        value = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        continuations = 4;
        value = lead & 0x03;
    } else {
        // 10xxxxxx (a continuation byte without a lead), 1111110x and 1111111x.
        return 0;
    }
    if (continuations >= available)
        return 0;
    for (int i = 1; i <= continuations; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    // Overlong forms: the shortest sequence must have been used.
    uint32_t first = p[1];
    if ((continuations == 1 && (lead & 0x1E) == 0) || (continuations == 2 && lead == 0xE0 && (first & 0x20) == 0) ||
        (continuations == 3 && lead == 0xF0 && (first & 0x30) == 0) ||
        (continuations == 4 && lead == 0xF8 && (first & 0x38) == 0))
        return 0;
    // The exclusions apply to the unit kept, not to the full value: a value above 0xFFFF whose low 16 bits are a
    // surrogate or 0xFFFE/0xFFFF would otherwise be accepted here and then refused when the text is read again.
    const uint32_t kept = value & 0xFFFF;
    if ((kept >= 0xD800 && kept <= 0xDFFF) || kept == 0xFFFE || kept == 0xFFFF)
        return 0;
    unit = static_cast<uint16_t>(kept);
    cursor = p + continuations + 1;
    return continuations + 1;
}

UniString DecodeUtf8Text(const uint8_t* bytes, size_t count) {
    UniString text;
    if (bytes == nullptr)
        return text;
    const uint8_t* cursor = bytes;
    const uint8_t* end = bytes + count;
    bool first = true;
    while (cursor < end) {
        uint16_t unit = 0;
        size_t left = static_cast<size_t>(end - cursor);
        int used = DecodeUtf8Char(left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left), cursor, unit);
        if (used == 0)
            break;
        if (!(first && used == 3 && unit == 0xFEFF))
            text.PushBack(static_cast<uint32_t>(unit));
        first = false;
    }
    return text;
}

void AppendUtf8(std::string& out, uint32_t unit) {
    unit &= 0xFFFF;
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

} // namespace Lumo
