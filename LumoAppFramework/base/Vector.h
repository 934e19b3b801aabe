// Float vectors of two and three components.
#pragma once

namespace Lumo {

struct Vector2 {
    constexpr Vector2() : x(0), y(0) {}
    constexpr Vector2(float px, float py) : x(px), y(py) {}

    float x;
    float y;
};

struct Vector3 {
    constexpr Vector3() : x(0), y(0), z(0) {}
    constexpr Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    float x;
    float y;
    float z;
};

} // namespace Lumo
