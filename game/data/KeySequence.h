// A fixed sequence of key or button codes fed one at a time, reporting the moment the whole sequence was entered
// (the main menu's typed word, the hall of fame's row of buttons).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Mervale {

class KeySequence {
public:
    // Each byte becomes one code, widened as a signed byte and kept to 16 bits (0x80 gives 0xFF80).
    void SetFromString(const std::string& text);
    // The first count codes; none when count is 0 or less.
    void SetFromCodes(const int* codes, int count);
    // True when this code completes the sequence, which then starts over. A wrong code starts over too, without
    // counting as the sequence's first code.
    bool Feed(int code);
    // A 16-bit code, widened without sign.
    bool Feed(uint16_t code) { return Feed(static_cast<int>(code)); }

    int position = 0;
    std::vector<int32_t> codes;
};

} // namespace Mervale
