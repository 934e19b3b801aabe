/*
 * Holds a tray of samples whose count never exceeds kCapacity. FlySamplesIn starts a flight timer,
 * Update counts it down, and on reaching zero it lands the flight and starts a blink. Every change
 * to the count calls DropGlow. Draw lays the samples out in rows of two or four over the tray
 * picture. DrawFlight moves the flying samples from their start point toward the tray.
 */
#include "game/model/SamplerItem.h"
#include "game/model/DrawOps.h"
#include "graphics/Graphics.h"

#include "game/model/CoordRecord.h"
#include "game/model/GamePictures.h"
#include "game/model/ResourceIds.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Mervale {

SamplerItem::SamplerItem() : Item(ITEM_SAMPLER) {}

bool SamplerItem::IsPlaceable() const {
    return false;
}

// Position minus the sampler's coordinate origin gives the picture's top-left corner.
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
    // The count changed, so the glow outline is dropped.
    DropGlow();
    return true;
}

void SamplerItem::AddSamples(int n) {
    // Clamped to capacity: 7 + 3 gives 8, and the extra samples are lost.
    sampleCount = std::min(sampleCount + n, kCapacity);
    DropGlow();
}

void SamplerItem::Land() {
    sampleCount = std::min(sampleCount + flightCount, kCapacity);
    DropGlow();
}

void SamplerItem::FlySamplesIn(const Lumo::Vector2& start, int n) {
    // A flight still under way lands first, so its samples are not overwritten by the new one.
    if (flightTimer > 0) {
        Land();
        flightTimer = 0;
    }
    // Checked after that landing. A tray at 8 starts no flight, and n itself is clamped only when
    // the flight lands.
    if (sampleCount <= kCapacity - 1) {
        flightFrom = start;
        flightTimer = kFlightTicks;
        flightCount = n;
    }
}

void SamplerItem::Update() {
    if (blinkTimer > 0)
        --blinkTimer;
    // Landing happens only on the tick the timer reaches zero. A timer already at zero does
    // nothing.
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
    // A picture smaller than 40 pixels is widened around its centre: width 30 gives left - 5 and
    // width 40.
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
    // Hits only where the pixel's alpha exceeds 0x20.
    return (pixel & 0xFF000000u) > 0x20000000u;
}

void SamplerItem::Draw(Lumo::Graphics& g) {
    int tx = TrayLeft();
    int ty = TrayTop();
    if (showTray) {
        if (highlighted && EnsureCachedImage()) {
            Lumo::Rect bounds = GetDrawBounds();
            DrawGlow(g, glowImage.get(), bounds.x, bounds.y, GlowSize, flashOn, 255);
        }
        DrawLit(g, IMAGE_SNACKTRAY_PLATE, tx, ty, 64, highlighted);
    }
    if (sampleCount <= 0 || sampleType == ITEM_NONE)
        return;
    // New samples blink every 10 ticks after a flight landed.
    int shown = (blinkTimer > 0 && (blinkTimer / 10) % 2 != 0) ? 0 : sampleCount;
    Lumo::Image* sample = FetchImageById(kItemPictureBase + sampleType);
    if (sample == nullptr)
        return;
    const CoordRecord& record = ItemCoord(sampleType);
    static const int kTwoPerRow[] = {27, 57};
    static const int kFourPerRow[] = {20, 35, 50, 65};
    // Up to 4 samples use two columns, 5 to 8 use four. For 6 samples, sample 5 falls in column 35
    // of the second row, 13 pixels down.
    int perRow = shown <= 4 ? 2 : 4;
    const int* columns = shown <= 4 ? kTwoPerRow : kFourPerRow;
    for (int i = 0; i < shown; ++i) {
        int sx = tx - record.ox + columns[i % perRow];
        int sy = ty - record.oy + (i / perRow == 0 ? 5 : 13);
        DrawLit(g, sample, sx, sy, 64, highlighted);
    }
}

void SamplerItem::DrawFlight(Lumo::Graphics& g) {
    if (flightTimer < 1)
        return;
    Lumo::Image* sample = sampleType != ITEM_NONE ? FetchImageById(kItemPictureBase + sampleType) : nullptr;
    if (sample == nullptr)
        return;
    const CoordRecord& record = ItemCoord(sampleType);
    // m falls from 1 to 1/20 as the timer runs down, moving the samples from flightFrom toward the
    // tray at +42, +9. At timer 10 they are halfway.
    float m = static_cast<float>(flightTimer) / kFlightTicks;
    float sx = (TrayLeft() + 42) * (1 - m) + flightFrom.x * m - record.ox;
    float sy = (TrayTop() + 9) * (1 - m) + flightFrom.y * m - record.oy;
    for (int i = 0; i < flightCount; ++i)
        g.DrawImage(sample, static_cast<int>(sx + 25 * i), static_cast<int>(sy));
}

} // namespace Mervale
