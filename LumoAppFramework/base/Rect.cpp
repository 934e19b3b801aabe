// Rectangle intersection.
#include "base/Rect.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

Rect Rect::Intersection(const Rect& a, const Rect& b) {
    // Right and bottom edges in 64 bits: "unbounded" rectangles near INT_MAX must not overflow. The results
    // fit in 32 bits because each is at most the smaller input extent.
    int64_t x = std::max(a.x, b.x);
    int64_t y = std::max(a.y, b.y);
    int64_t width = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width) - x;
    int64_t height = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height) - y;
    if (width < 0 || height < 0)
        return Rect();
    return Rect(int(x), int(y), int(width), int(height));
}

RectD RectD::Intersection(const RectD& a, const RectD& b) {
    double x = std::max(a.x, b.x);
    double y = std::max(a.y, b.y);
    double width = std::min(a.x + a.width, b.x + b.width) - x;
    double height = std::min(a.y + a.height, b.y + b.height) - y;
    if (width < 0 || height < 0)
        return RectD();
    return RectD(x, y, width, height);
}

} // namespace Lumo
