// The saturating double-to-int conversion.
#include "base/TruncInt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace Lumo;

namespace {

TEST(TruncInt, TruncatesTowardZeroAndSaturatesOutsideTheIntRange) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int expected;
    };
    // Values truncate toward zero before any range check, so 2147483646.9 becomes INT_MAX - 1 and
    // -0.5 becomes 0. Past the int range, or at infinity, the result clamps to INT_MAX or INT_MIN,
    // and NaN gives 0.
    const Case cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483646.9, INT_MAX - 1},
        {2147483647.0, INT_MAX},
        {1e300, INT_MAX},
        {inf, INT_MAX},
        {-2147483647.9, INT_MIN + 1},
        {-2147483648.0, INT_MIN},
        {-1e300, INT_MIN},
        {-inf, INT_MIN},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncInt(c.value), c.expected) << c.value;
}

} // namespace
