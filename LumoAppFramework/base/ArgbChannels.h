// The channels of a pixel word (alpha << 24 | red << 16 | green << 8 | blue): the one home of the accessors the
// software drawing, the rasteriser's pixel operations and the colour filters read and build pixel words with.
#pragma once

#include <cstdint>

namespace Lumo {
namespace Argb {

constexpr uint32_t Alpha(uint32_t p) {
    return p >> 24;
}
constexpr uint32_t Red(uint32_t p) {
    return (p >> 16) & 0xFFu;
}
constexpr uint32_t Green(uint32_t p) {
    return (p >> 8) & 0xFFu;
}
constexpr uint32_t Blue(uint32_t p) {
    return p & 0xFFu;
}
// The channels are taken as they are: values above 255 spill into the next channel up.
constexpr uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

} // namespace Argb
} // namespace Lumo
