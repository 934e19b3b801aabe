/*
 * Keeps the sequence as a list of codes and matches each fed code against the one at the current
 * position; a complete match reports true once and starts over.
 */
#include "game/data/KeySequence.h"

namespace Mervale {

void KeySequence::SetFromString(const std::string& text) {
    position = 0;
    codes.clear();
    for (char c : text)
        codes.push_back(static_cast<uint16_t>(static_cast<signed char>(c)));
}

void KeySequence::SetFromCodes(const int* values, int count) {
    position = 0;
    codes.clear();
    for (int i = 0; i < count; ++i)
        codes.push_back(values[i]);
}

bool KeySequence::Feed(int code) {
    // An empty sequence never completes, because position 0 is not below a size of 0.
    if (position < 0 || position >= static_cast<int>(codes.size()))
        return false;
    if (code != codes[position]) {
        position = 0;
        return false;
    }
    if (++position < static_cast<int>(codes.size()))
        return false;
    position = 0;
    return true;
}

} // namespace Mervale
