// The one vertex format the batching 3-D layer hands to a device, and the primitive types of its batches.
#pragma once

#include <cstdint>

namespace Lumo {

// 24 bytes: position in target pixels, z always 0, packed 0xAARRGGBB colour, texture coordinates of the bound
// texture piece (0..1).
struct X3DVertex {
    float x;
    float y;
    float z;
    uint32_t color;
    float u;
    float v;
};
static_assert(sizeof(X3DVertex) == 24, "devices read vertices with a stride of 24 bytes");

enum PrimitiveType {
    PRIM_POINT_LIST = 1,
    PRIM_LINE_LIST = 2,
    PRIM_LINE_STRIP = 3,
    PRIM_TRIANGLE_LIST = 4,
    PRIM_TRIANGLE_STRIP = 5,
    PRIM_TRIANGLE_FAN = 6
};

// A tint applied to a vertex colour: per channel (V x T) >> 8.
inline uint32_t TintVertexColor(uint32_t v, uint32_t t) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8)
        out |= ((((v >> s) & 0xFF) * ((t >> s) & 0xFF)) >> 8) << s;
    return out;
}

} // namespace Lumo
