// Reduction of a fraction by Euclid's algorithm.
#include "base/Ratio.h"

namespace Lumo {

void Ratio::Set(int32_t n, int32_t d) {
    // Worked in 64 bits so that INT_MIN % -1 is defined. The remainder keeps the sign of the dividend, which is
    // what lets the sign move to the denominator.
    int64_t a = n;
    int64_t b = d;
    while (b != 0) {
        int64_t t = a % b;
        a = b;
        b = t;
    }
    if (a == 0) {
        // Only 0/0 gets here; there is no divisor to reduce by.
        numerator = 0;
        denominator = 0;
        return;
    }
    numerator = int32_t(n / a);
    denominator = int32_t(d / a);
}

} // namespace Lumo
