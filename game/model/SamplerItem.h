// The tray of free samples kept by the treat tray: up to eight treats, taken one at a time by customers, and
// samples flying onto it when the cookie power-up is used.
#pragma once

#include "base/Vector.h"
#include "game/model/Item.h"

namespace Mervale {

class SamplerItem : public Item {
public:
    static constexpr int kCapacity = 8;
    static constexpr int kFlightTicks = 20;
    static constexpr int kBlinkTicks = 139;

    SamplerItem();

    void Draw(Lumo::Graphics& g) override;
    bool HitTestPixel(int px, int py) override;
    Lumo::Rect GetBounds(bool exact = false) override;
    bool IsPlaceable() const override;
    void Update() override;

    // False on an empty tray; otherwise one sample fewer.
    bool TakeSample();
    void AddSamples(int n);
    // Lands a flight under way at once, then sends n samples from the start point unless the tray is full.
    void FlySamplesIn(const Lumo::Vector2& start, int n);
    // The samples on their way.
    void DrawFlight(Lumo::Graphics& g);

    // The top-left corner of the tray picture.
    int TrayLeft() const;
    int TrayTop() const;

    int blinkTimer = 0;
    // The item type whose picture shows each sample; ITEM_NONE shows none.
    int sampleType = ITEM_TREAT;
    bool showTray = true;
    int sampleCount = 0;
    int flightCount = 0;
    int flightTimer = 0;
    Lumo::Vector2 flightFrom;

private:
    void Land();
};

} // namespace Mervale
