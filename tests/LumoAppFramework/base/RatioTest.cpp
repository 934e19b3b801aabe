#include "base/Ratio.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Lumo;

TEST(RatioTest, DefaultIsOneToOne) {
    Ratio r;
    EXPECT_EQ(r.numerator, 1);
    EXPECT_EQ(r.denominator, 1);
}

TEST(RatioTest, SetReducesBySignedDivisor) {
    struct Case {
        int32_t n, d, numerator, denominator;
    };
    const Case cases[] = {
        {4, 6, 2, 3},
        {800, 600, 4, 3},
        {7, 5, 7, 5},
        {-2, 4, 1, -2}, // the divisor takes the dividend's sign, which
                        // moves the sign
        {2, -4, 1, -2},
        {-4, -6, 2, 3},
        {5, 0, 1, 0},
        {0, 5, 0, 1},
        {INT_MIN, 2, INT_MIN / 2, 1},
        {0, 0, 0, 0}, // no divisor exists: kept as given instead of dividing by zero
    };
    for (const auto& c : cases) {
        Ratio r;
        r.Set(c.n, c.d);
        EXPECT_EQ(r.numerator, c.numerator) << c.n << "/" << c.d;
        EXPECT_EQ(r.denominator, c.denominator) << c.n << "/" << c.d;
    }
}
