/*
 * Gives the base station its do-nothing defaults, plus the helpers that subclasses and the board
 * share. These are the per-tick countdowns for flashing and highlight fade, the point and
 * drop-radius tests, a debug fill of the hit rectangle, and the move bookkeeping that ApplyMove
 * hands to OnMoved. Flash and Update work together: Flash sets flashCounter, and Update lowers it
 * by one each tick until it reaches 0.
 */
#include "game/model/Station.h"
#include "game/model/DrawOps.h"

#include "game/model/Interpolation.h"
#include "game/model/Item.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Mervale {

Station::Station() = default;
Station::~Station() = default;

void Station::Draw(Lumo::Graphics&) {}

bool Station::EnsureHighlightImage() {
    return false;
}

void Station::OnMoved() {}

bool Station::ClickAt(int, int) {
    return false;
}

bool Station::DropDistance(Item*, float*) {
    return false;
}

bool Station::HitTest() {
    return false;
}

void Station::Reset() {}

void Station::Refresh() {}

void Station::FlyItemHome() {}

void Station::DrawDebug(Lumo::Graphics& g) {
    g.SetColor(Lumo::Color(0xFF0000u, 96));
    g.FillRect(hitRect.x, hitRect.y, hitRect.width, hitRect.height);
}

void Station::DrawOverlay(Lumo::Graphics&) {}

void Station::DrawBackground(Lumo::Graphics&) {}

bool Station::DropItem(Item*, bool, Lumo::RefCountPtr<Item>*) {
    return false;
}

void Station::ReportItems(AvailableItems&) {}

void Station::GetItems(std::vector<Item*>&) {}

Lumo::RefCountPtr<Item> Station::PickItemAt(int, int, bool) {
    return Lumo::RefCountPtr<Item>();
}

Lumo::RefCountPtr<Item> Station::TakeItem(Item*) {
    return Lumo::RefCountPtr<Item>();
}

bool Station::HasOverlay() {
    return false;
}

bool Station::RemoveItem(Item*, bool) {
    return false;
}

void Station::SetPosition(int px, int py) {
    x = px;
    y = py;
}

void Station::Update() {
    // Both counters stop at 0, so IsFlashLit and HighlightAlpha see no flash or fade once time
    // runs out.
    if (flashCounter > 0)
        --flashCounter;
    if (highlightFade > 0)
        --highlightFade;
}

int Station::HighlightAlpha(int maximum) const {
    // The full maximum is returned when no fade is running or when the pointer hovers the station.
    if (highlightFade <= 0 || highlighted)
        return maximum;
    // Otherwise the remaining fade ticks pick the alpha between 0 and maximum, with 20 as the span
    // passed to LerpInt.
    return LerpInt(highlightFade, 0, maximum, 20);
}

bool Station::ContainsPoint(Item* item, int px, int py) {
    if (item == nullptr)
        return false;
    // The right and bottom edges are outside. A rectangle at x 10 with width 5 takes px 10 through
    // 14.
    if (hitRect.width > 0)
        return px >= hitRect.x && px < hitRect.x + hitRect.width && py >= hitRect.y && py < hitRect.y + hitRect.height;
    return item->HitTestBounds(px, py);
}

bool Station::WithinDropRadius(const Item& item, float radius, float* distanceSquared) const {
    const float dx = item.x - static_cast<float>(x);
    const float dy = item.y - static_cast<float>(y);
    // Squared distances avoid a square root. An item offset by (3, 4) gives 25, which is inside
    // radius 6 (36) but not radius 5, since 25 is not below 25.
    const float d = dx * dx + dy * dy;
    if (d >= radius * radius)
        return false;
    if (distanceSquared != nullptr)
        *distanceSquared = d;
    return true;
}

void Station::ApplyMove() {
    // -1000 marks a missing reference position, and only referenceX is checked.
    if (referenceX == -1000)
        return;
    referenceDeltaX = x - referenceX;
    referenceDeltaY = y - referenceY;
    // On the first ApplyMove lastX is still -1000, so moveDeltaX comes out as x + 1000.
    moveDeltaX = x - lastX;
    moveDeltaY = y - lastY;
    OnMoved();
    // Stored after OnMoved, so an override can still read the previous position in lastX and
    // lastY.
    lastX = x;
    lastY = y;
}

void Station::DrawHighlight(Lumo::Graphics& g, Lumo::Image* glow, int px, int py) {
    DrawGlow(g, glow, px, py, GlowSize, false, HighlightAlpha());
}

} // namespace Mervale
