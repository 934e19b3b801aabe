/*
 * Runs the treat tray through two references: homeSampler, the sample tray made with the station,
 * which holds the treat count; and sampler, whichever sample tray now lies here, null while the
 * player carries it. Picking up hands over either one treat (single pickup) or the whole sample
 * tray; DropItem and TakeBackSamples put one back, the latter with a flight animation in flights.
 * While a flight runs, Draw leaves the sample tray out and DrawOverlay draws it. An attached
 * active belt has its items drawn here.
 */
#include "game/board/TreatStation.h"

#include "game/board/ConveyorBelt.h"
#include "game/model/DrawOps.h"
#include "game/model/GameGlobals.h"
#include "game/model/GamePictures.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <algorithm>

namespace Mervale {

TreatStation::TreatStation(Board*, AssemblyRobot*) : homeSampler(new SamplerItem()) {
    // The station starts with its own sample tray lying on it, holding 4 treats.
    homeSampler->sampleCount = 4;
    sampler = homeSampler;
}

TreatStation::~TreatStation() = default;

void TreatStation::PlaceSampler() {
    // The sample tray always sits at the fixed kSamplerX, kSamplerY, wherever the station itself
    // is placed.
    if (sampler)
        sampler->SetPosition(static_cast<float>(kSamplerX), static_cast<float>(kSamplerY));
}

void TreatStation::AttachBelt(ConveyorBelt* conveyor, bool active) {
    // The belt is kept even when inactive; Draw draws its items only while the belt's
    // drawsOwnItems is false.
    belt = conveyor;
    if (active && belt != nullptr)
        belt->SetDrawsOwnItems(false);
}

void TreatStation::SetSinglePickup(bool on) {
    singlePickup = on;
    homeSampler->showTray = !on;
}

void TreatStation::AddTreats(Item* from, int count) {
    // Treats always go to homeSampler, even while another sample tray lies here.
    if (from != nullptr)
        homeSampler->FlySamplesIn(Lumo::Vector2(from->x, from->y), count);
    else
        homeSampler->AddSamples(count);
}

bool TreatStation::IsFull() const {
    // 8 or more treats count as full.
    return homeSampler->sampleCount > 7;
}

int TreatStation::GetTreatCount() const {
    return homeSampler->sampleCount;
}

void TreatStation::SetTreatCount(int count) {
    homeSampler->sampleCount = std::clamp(count, 0, SamplerItem::kCapacity);
    homeSampler->DropGlow();
}

// Refuses when a sample tray already lies here or the item is no SamplerItem. The tray is placed
// at once and a flight from its old position is queued, so Draw hides it until the flight ends.
bool TreatStation::TakeBackSamples(Item* tray) {
    auto* returned = dynamic_cast<SamplerItem*>(tray);
    if (sampler || returned == nullptr)
        return false;
    Lumo::Vector2 from(returned->x, returned->y);
    sampler = returned;
    flights.Clear();
    PlaceSampler();
    flights.Fly(sampler, from, Lumo::Vector2(static_cast<float>(kSamplerX), static_cast<float>(kSamplerY)), 10);
    return true;
}

bool TreatStation::DropDistance(Item* dropped, float* distanceSquared) {
    if (dropped->type != ITEM_SAMPLER)
        return false;
    return WithinDropRadius(*dropped, 50, distanceSquared);
}

bool TreatStation::DropItem(Item* dropped, bool testOnly, Lumo::RefCountPtr<Item>*) {
    auto* returned = dynamic_cast<SamplerItem*>(dropped);
    // Unlike TakeBackSamples, no flight is queued: the dropped tray appears in place at once.
    if (dropped->type != ITEM_SAMPLER || returned == nullptr || sampler)
        return false;
    if (testOnly)
        return true;
    sampler = returned;
    flights.Clear();
    PlaceSampler();
    flashCounter = 0;
    return true;
}

Lumo::RefCountPtr<Item> TreatStation::TakeOneTreat() {
    // The sample tray stays here; only a new plain item of its sample type leaves, starting at the
    // tray's position.
    if (!sampler || !sampler->TakeSample())
        return Lumo::RefCountPtr<Item>();
    Lumo::RefCountPtr<Item> treat(new Item(sampler->sampleType));
    treat->SetPosition(sampler->x, sampler->y);
    return treat;
}

Lumo::RefCountPtr<Item> TreatStation::ReleaseSampler() {
    // The reference is taken before sampler is cleared, so the tray stays alive once it leaves.
    Lumo::RefCountPtr<Item> taken(sampler.Get());
    // The treats that flew in stop blinking as the tray leaves.
    sampler->blinkTimer = 0;
    sampler = nullptr;
    flights.Clear();
    flashCounter = 0;
    return taken;
}

Lumo::RefCountPtr<Item> TreatStation::PickItemAt(int px, int py, bool peekOnly) {
    // A missed click or an empty sample tray yields nothing in every mode.
    if (!sampler || sampler->sampleCount < 1 || !ContainsPoint(sampler, px, py))
        return Lumo::RefCountPtr<Item>();
    if (singlePickup && !peekOnly)
        return TakeOneTreat();
    // A peek returns the sample tray itself without removing it, even in single-pickup mode.
    if (peekOnly)
        return Lumo::RefCountPtr<Item>(sampler.Get());
    return ReleaseSampler();
}

Lumo::RefCountPtr<Item> TreatStation::TakeItem(Item* taken) {
    // Only the sample tray lying here can be taken; a single-pickup take then gives one treat, or
    // null when none is left.
    if (!sampler || taken != sampler.Get())
        return Lumo::RefCountPtr<Item>();
    if (singlePickup)
        return TakeOneTreat();
    return ReleaseSampler();
}

void TreatStation::FlyItemHome() {
    if (!sampler)
        return;
    // The board's shared drop point is where the sample tray was let go.
    flights.Fly(sampler, Lumo::Vector2(sampler->x, sampler->y), Lumo::Vector2(sampler->x, sampler->y), 10);
}

bool TreatStation::HasOverlay() {
    return !flights.flights.empty() || (sampler && sampler->flightTimer > 0);
}

void TreatStation::SetPosition(int px, int py) {
    Station::SetPosition(px, py);
    // The station is drawn 160 pixels below its top edge in the drawing order.
    drawOrder = py + 160;
    PlaceSampler();
}

void TreatStation::Update() {
    Station::Update();
    if (sampler)
        sampler->Update();
    flights.Update();
}

bool TreatStation::EnsureHighlightImage() {
    if (highlightImage)
        return true;
    Lumo::Image* tray = FetchImageById(IMAGE_SNACKTRAY_BASE_ID);
    if (tray == nullptr)
        return false;
    highlightImage.reset(MakeGlowImage(tray, Lumo::Color(GlowColor), GlowSize, nullptr));
    return highlightImage != nullptr;
}

void TreatStation::DrawBackground(Lumo::Graphics& g) {
    DrawLit(g, FetchImageById(IMAGE_SNACKTRAY_BASE_ID), kTrayX, kTrayY, 64, highlighted);
}

void TreatStation::Draw(Lumo::Graphics& g) {
    // While a new station blinks, nothing is drawn in the off phase, the belt's items included.
    if (isNew && IsAttentionBlinkOn())
        return;
    bool flashing = IsFlashLit();
    Lumo::Image* tray = FetchImageById(IMAGE_SNACKTRAY_BASE_ID);
    bool glowing = highlighted || highlightFade > 0;
    // A flash lights the tray itself only while no sample tray lies on it; otherwise the flash
    // goes to the sample tray below.
    if (glowing || (flashing && !sampler)) {
        if (EnsureHighlightImage())
            DrawHighlight(g, highlightImage.get(), kTrayX, kTrayY);
        DrawLit(g, tray, kTrayX, kTrayY, HighlightAlpha(64), glowing);
    }
    if (sampler && flights.flights.empty()) {
        if (flashing) {
            // The sample tray's own highlighted flag is switched on for this draw only and then
            // restored, so the flash leaves its state unchanged.
            bool was = sampler->highlighted;
            sampler->highlighted = true;
            sampler->Draw(g);
            sampler->highlighted = was;
        } else {
            sampler->Draw(g);
        }
    }
    if (belt != nullptr && !belt->drawsOwnItems)
        belt->DrawItems(g);
}

void TreatStation::DrawOverlay(Lumo::Graphics& g) {
    flights.Draw(g);
    homeSampler->DrawFlight(g);
}

} // namespace Mervale
