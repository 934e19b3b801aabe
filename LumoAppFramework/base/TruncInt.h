// The conversion of a double to int that the drawing and font code use on values from files and transforms: it
// truncates toward zero like a cast, but saturates where a cast would be undefined.
#pragma once

#include <climits>

namespace Lumo {

// NaN gives 0; values at or beyond the int range give INT_MAX or INT_MIN.
inline int TruncInt(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace Lumo
