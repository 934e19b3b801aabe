// The counted root of everything on the counter that is drawn in depth order: stations and items.
#pragma once

#include "base/RefCount.h"

#include <cstdint>

namespace Mervale {

// The hover glows of stations and items: their colour, and their radius in pixels, which is also how far up
// and to the left of its picture a glow is drawn.
constexpr uint32_t GlowColor = 0x00FF00;
constexpr int GlowSize = 4;

class Element : public Lumo::RefCount {
public:
    // Set by each class whenever it is positioned, from its y coordinate; constructors leave it alone.
    int drawOrder = 0;
};

} // namespace Mervale
