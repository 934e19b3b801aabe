// The treat tray: it keeps the sample tray with up to eight free treats that the player carries to customers. The
// cookie power-up refills it and the player puts the sample tray back on it. Where it stands in front of the
// conveyor belt it draws the belt's items, so that they pass over it.
#pragma once

#include "game/model/ItemFlyMgr.h"
#include "game/model/SamplerItem.h"
#include "game/model/Station.h"

namespace Mervale {

class Board;
class ConveyorBelt;
class AssemblyRobot;

class TreatStation : public Station {
public:
    // Where the tray's picture and the sample tray lie on the board.
    static constexpr int kTrayX = 508;
    static constexpr int kTrayY = 260;
    static constexpr int kSamplerX = 553;
    static constexpr int kSamplerY = 266;

    // A sample tray with 4 treats; the board and robot are not used.
    TreatStation(Board* owner, AssemblyRobot* robot);
    ~TreatStation() override;

    void Draw(Lumo::Graphics& g) override;
    bool EnsureHighlightImage() override;
    // Only the sample tray, within 50 pixels.
    bool DropDistance(Item* dropped, float* distanceSquared) override;
    void FlyItemHome() override;
    void DrawOverlay(Lumo::Graphics& g) override;
    void DrawBackground(Lumo::Graphics& g) override;
    bool DropItem(Item* dropped, bool testOnly, Lumo::RefCountPtr<Item>* out) override;
    Lumo::RefCountPtr<Item> PickItemAt(int px, int py, bool peekOnly) override;
    Lumo::RefCountPtr<Item> TakeItem(Item* taken) override;
    bool HasOverlay() override;
    void SetPosition(int px, int py) override;
    void Update() override;

    // With active the tray draws the belt's items and the belt draws none itself.
    void AttachBelt(ConveyorBelt* conveyor, bool active);
    void SetSinglePickup(bool on);
    // From an item the treats fly in from its position; without one they appear at once. Never more than 8.
    void AddTreats(Item* from, int count);
    // More than 7 treats: the cookie power-up is not offered.
    bool IsFull() const;
    int GetTreatCount() const;
    void SetTreatCount(int count);
    // The sample tray back onto the tray, flying from where it is; false while one lies there.
    bool TakeBackSamples(Item* tray);

    ConveyorBelt* belt = nullptr;
    ItemFlyMgr flights;
    Lumo::RefCountPtr<SamplerItem> homeSampler;
    bool singlePickup = false;
    // The sample tray lying on the tray; null while the player has it.
    Lumo::RefCountPtr<SamplerItem> sampler;

private:
    // One treat off the sample tray, as a plain item at its position; null without a treat.
    Lumo::RefCountPtr<Item> TakeOneTreat();
    // The sample tray leaves the tray for the hand.
    Lumo::RefCountPtr<Item> ReleaseSampler();
    void PlaceSampler();
};

} // namespace Mervale
