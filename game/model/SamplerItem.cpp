#include "model/SamplerItem.h"

#include "app/ResourceIds.h"
#include "graphics/Image.h"
#include "model/CoordRecord.h"
#include "model/GamePictures.h"

#include <algorithm>

namespace Mervale {

SamplerItem::SamplerItem() : Item(ITEM_SAMPLER) {}

bool SamplerItem::IsPlaceable() const {
    return false;
}

int SamplerItem::TrayLeft() const {
    return static_cast<int>(x - ItemCoord(ITEM_SAMPLER).ox);
}

int SamplerItem::TrayTop() const {
    return static_cast<int>(y - ItemCoord(ITEM_SAMPLER).oy);
}

bool SamplerItem::TakeSample() {
    if (sampleCount <= 0)
        return false;
    --sampleCount;
    DropGlow();
    return true;
}

void SamplerItem::AddSamples(int n) {
    sampleCount = std::min(sampleCount + n, kCapacity);
    DropGlow();
}

void SamplerItem::Land() {
    sampleCount = std::min(sampleCount + flightCount, kCapacity);
    DropGlow();
}

void SamplerItem::FlySamplesIn(const Lumo::Vector2& start, int n) {
    if (flightTimer > 0) {
        Land();
        flightTimer = 0;
    }
    if (sampleCount <= kCapacity - 1) {
        flightFrom = start;
        flightTimer = kFlightTicks;
        flightCount = n;
    }
}

void SamplerItem::Update() {
    if (blinkTimer > 0)
        --blinkTimer;
    if (flightTimer > 0 && --flightTimer == 0) {
        Land();
        blinkTimer = kBlinkTicks;
    }
}

Lumo::Rect SamplerItem::GetBounds(bool) {
    Lumo::Image* tray = IMAGE_SNACKTRAY_PLATE;
    int width = tray ? tray->GetWidth() : 0;
    int height = tray ? tray->GetHeight() : 0;
    int left = TrayLeft();
    int top = TrayTop();
    if (width < 40) {
        left -= (40 - width) / 2;
        width = 40;
    }
    if (height < 40) {
        top -= (40 - height) / 2;
        height = 40;
    }
    return Lumo::Rect(left, top, width, height);
}

bool SamplerItem::HitTestPixel(int px, int py) {
    uint32_t pixel = GetImagePixel(IMAGE_SNACKTRAY_PLATE, px - TrayLeft(), py - TrayTop());
    return (pixel & 0xFF000000u) > 0x20000000u;
}

} // namespace Mervale
