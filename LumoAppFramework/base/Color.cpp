// Colour construction from memory and packed forms, and the packed and indexed views.
#include "base/Color.h"

#include "base/DataSync.h"

namespace Lumo {

namespace {
// Target of writes through an out-of-range index, so that they land somewhere harmless.
int gDummyComponent = 0;

// The component at an index (0 red, 1 green, 2 blue, 3 alpha), const or not as the colour is; null for any other.
template <class C> auto ComponentOf(C& color, int i) -> decltype(&color.red) {
    switch (i) {
    case 0:
        return &color.red;
    case 1:
        return &color.green;
    case 2:
        return &color.blue;
    case 3:
        return &color.alpha;
    default:
        return nullptr;
    }
}

} // namespace

Color Color::FromBGRABytes(const uint8_t* bytes) {
    return Color(bytes[2], bytes[1], bytes[0], bytes[3]);
}

Color Color::FromRGBBytes(const uint8_t* bytes) {
    return Color(bytes[0], bytes[1], bytes[2]);
}

Color Color::FromPackedExact(uint32_t packed) {
    return Color(packed, int(packed >> 24));
}

Color Color::FromPackedKeyed(uint32_t packed, uint32_t key) {
    return packed == key ? Color(0, 0, 0, 0) : Color(packed);
}

uint32_t Color::ToPacked() const {
    return (uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
}

uint32_t Color::ToPackedMasked() const {
    return ((uint32_t(alpha) & 0xFF) << 24) | ((uint32_t(red) & 0xFF) << 16) | ((uint32_t(green) & 0xFF) << 8) |
           (uint32_t(blue) & 0xFF);
}

int& Color::operator[](int i) {
    int* component = ComponentOf(*this, i);
    return component ? *component : gDummyComponent;
}

int Color::operator[](int i) const {
    const int* component = ComponentOf(*this, i);
    return component ? *component : 0;
}

void Color::Sync(DataSync& sync) {
    sync.SyncByte(red);
    sync.SyncByte(green);
    sync.SyncByte(blue);
    sync.SyncByte(alpha);
}

} // namespace Lumo
