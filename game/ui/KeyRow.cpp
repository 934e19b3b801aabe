/*
 * Gives a number-row character its 1-based place in a fixed row string.
 */
#include "game/ui/KeyRow.h"

#include <cstring>

namespace Mervale {

int KeyRowIndex(int character, int maximum) {
    static const char kRow[] = "1234567890!@#$%^&*()";
    // 0 is rejected here because strchr would find the string's terminator for it.
    if (character <= 0 || character > 127)
        return 0;
    const char* found = std::strchr(kRow, character);
    if (found == nullptr)
        return 0;
    // For example, '0' sits at offset 9 and gives 10, and '!' at offset 10 gives 11.
    int index = static_cast<int>(found - kRow) + 1;
    return index > maximum ? 0 : index;
}

} // namespace Mervale
