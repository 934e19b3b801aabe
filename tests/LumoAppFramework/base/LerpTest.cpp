// LerpFloat: held at its ends outside the duration, linear inside it.
#include "base/Lerp.h"

#include <gtest/gtest.h>

using namespace Lumo;

// The rows expect t at or below 0 to give from and t at or beyond duration to give to; between
// them from + (to - from) * t / duration, e.g. 2 + 8 * 3 / 4 = 8. With a zero duration t = 0
// already gives to (-3) and only a negative t gives from (3).
TEST(LerpTest, LerpFloatHoldsTheEndsAndIsLinearBetween) {
    struct Case {
        int t;
        float from;
        float to;
        int duration;
        float expected;
    };
    const Case cases[] = {
        {-1, 2, 10, 4, 2},
        {0, 2, 10, 4, 2},
        {1, 2, 10, 4, 4},
        {3, 2, 10, 4, 8},
        {4, 2, 10, 4, 10},
        {9, 2, 10, 4, 10},
        {5, 1, 0, 15, 1 - 5 / 15.0f},
        {0, 3, -3, 0, -3},
        {-5, 3, -3, 0, 3},
    };
    // Failures print the four inputs so the failing row can be found.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(LerpFloat(c.t, c.from, c.to, c.duration), c.expected)
            << c.t << " " << c.from << " " << c.to << " " << c.duration;
    }
}
