// Integer point.
#pragma once

namespace Lumo {

struct Point {
    constexpr Point() : x(0), y(0) {}
    constexpr Point(int px, int py) : x(px), y(py) {}

    int x;
    int y;
};

} // namespace Lumo
