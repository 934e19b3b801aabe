// The conversion of a double to int that the drawing and font code use on values from files and transforms: it
// truncates toward zero like a cast, but saturates where a cast would be undefined.
#pragma once

#include <climits>
#include <cmath>
#include <limits>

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

// The same for any integer type: truncation toward zero that saturates instead of overflowing; NaN gives 0.
template <typename Int> Int TruncSat(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (v <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return Int(v);
}

} // namespace Lumo
