// A fraction of two ints, kept reduced.
#pragma once
#include <cstdint>

namespace Lumo {

struct Ratio {
    Ratio() : numerator(1), denominator(1) {}

    // Divides both by their greatest common divisor taken on the signed values, so the sign may move to the
    // denominator (-2/4 gives 1/-2).
    void Set(int32_t n, int32_t d);

    int32_t numerator;
    int32_t denominator;
};

} // namespace Lumo
