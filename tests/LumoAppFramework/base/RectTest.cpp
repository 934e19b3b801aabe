/*
 * Checks Rect and RectD intersection against tables of cases. Each Rect case runs the static form
 * and the member form, with the arguments swapped, so the result must not depend on order.
 * Rectangles that only share an edge give a zero-width or zero-height rectangle on that edge,
 * while separate ones give all zeros. Edges past the int range must still give the exact overlap.
 */
#include "base/Rect.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Lumo;

TEST(RectTest, Intersection) {
    struct Case {
        const char* what;
        Rect a, b, expected;
    };
    // Worked case: x = INT_MAX - 5 with width 100 reaches past INT_MAX, and the other rectangle
    // ends at INT_MAX, so the overlap starts at INT_MAX - 5 with width 5.
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 3, 10, 10}, {5, 3, 5, 7}},
        {"contained", {0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},
        {"touching on the right edge", {0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
        {"touching on the bottom edge", {0, 0, 10, 10}, {2, 10, 5, 5}, {2, 10, 5, 0}},
        {"apart horizontally", {0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},
        {"apart vertically", {0, 0, 10, 10}, {0, -6, 5, 5}, {0, 0, 0, 0}},
        {"negative coordinates", {-10, -10, 15, 15}, {-3, -20, 4, 30}, {-3, -10, 4, 15}},
        {"unbounded clip", {0, 0, INT_MAX, INT_MAX}, {5, 5, 10, 10}, {5, 5, 10, 10}},
        {"right edges beyond INT_MAX", {INT_MAX - 5, 0, 100, 10}, {0, 0, INT_MAX, 10}, {INT_MAX - 5, 0, 5, 10}},
        {"left edge at INT_MIN", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {-5, -5, 3, 3}, {-5, -5, 3, 3}},
    };
    for (const auto& c : cases) {
        for (Rect r : {Rect::Intersection(c.a, c.b), c.b.Intersection(c.a)}) {
            EXPECT_EQ(r.x, c.expected.x) << c.what;
            EXPECT_EQ(r.y, c.expected.y) << c.what;
            EXPECT_EQ(r.width, c.expected.width) << c.what;
            EXPECT_EQ(r.height, c.expected.height) << c.what;
        }
    }
}

TEST(RectDTest, Intersection) {
    struct Case {
        const char* what;
        RectD a, b, expected;
    };
    const Case cases[] = {
        {"overlap", {0.5, 0, 10, 10}, {5, 2.25, 10, 10}, {5, 2.25, 5.5, 7.75}},
        {"touching", {0, 0, 1.5, 1}, {1.5, 0, 1, 1}, {1.5, 0, 0, 1}},
        {"apart", {0, 0, 1, 1}, {0, 1.25, 1, 1}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        RectD r = RectD::Intersection(c.a, c.b);
        EXPECT_DOUBLE_EQ(r.x, c.expected.x) << c.what;
        EXPECT_DOUBLE_EQ(r.y, c.expected.y) << c.what;
        EXPECT_DOUBLE_EQ(r.width, c.expected.width) << c.what;
        EXPECT_DOUBLE_EQ(r.height, c.expected.height) << c.what;
    }
}
