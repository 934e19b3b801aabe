// Axis-aligned rectangles {x, y, width, height} of ints (Rect) and doubles (RectD).
#pragma once

namespace Lumo {

struct Rect {
    constexpr Rect() : x(0), y(0), width(0), height(0) {}
    constexpr Rect(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}

    // The overlap of a and b. Rectangles that only touch give a zero width or height on the shared edge;
    // rectangles apart give (0, 0, 0, 0).
    static Rect Intersection(const Rect& a, const Rect& b);
    Rect Intersection(const Rect& other) const { return Intersection(*this, other); }

    int x;
    int y;
    int width;
    int height;
};

struct RectD {
    constexpr RectD() : x(0), y(0), width(0), height(0) {}
    constexpr RectD(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

    // Same rule as Rect::Intersection.
    static RectD Intersection(const RectD& a, const RectD& b);
    RectD Intersection(const RectD& other) const { return Intersection(*this, other); }

    double x;
    double y;
    double width;
    double height;
};

} // namespace Lumo
