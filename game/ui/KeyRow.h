// The position of a key on the keyboard's number row, shifted or not; the help dialog's debug keys jump to
// a page with it.
#pragma once

namespace Mervale {

// '1' to '9' give 1 to 9, '0' gives 10, and their shifted characters ! @ # $ % ^ & * ( ) give 11 to 20; any
// other character, and any index above the maximum, gives 0.
int KeyRowIndex(int character, int maximum);

} // namespace Mervale
