// The work plate: one item put down on the counter, typically a composite in progress, onto which a held item
// can be dropped to combine the two.
#pragma once

#include "game/model/ItemFlyMgr.h"
#include "game/model/Station.h"

namespace Mervale {

class Board;

class SandwichStation : public Station {
public:
    explicit SandwichStation(Board* owner);
    ~SandwichStation() override;

    void Draw(Lumo::Graphics& g) override;
    bool EnsureHighlightImage() override;
    // Placeable items within 50 pixels of the station.
    bool DropDistance(Item* dropped, float* distanceSquared) override;
    void Reset() override;
    void Refresh() override;
    void FlyItemHome() override;
    void DrawOverlay(Lumo::Graphics& g) override;
    void DrawBackground(Lumo::Graphics& g) override;
    bool DropItem(Item* dropped, bool testOnly, Lumo::RefCountPtr<Item>* out) override;
    void ReportItems(AvailableItems& inventory) override;
    void GetItems(std::vector<Item*>& items) override;
    Lumo::RefCountPtr<Item> PickItemAt(int px, int py, bool peekOnly) override;
    Lumo::RefCountPtr<Item> TakeItem(Item* taken) override;
    bool HasOverlay() override;
    bool RemoveItem(Item* removed, bool alsoUnfinished) override;
    void SetPosition(int px, int py) override;
    void Update() override;

    Board* board;
    Lumo::RefCountPtr<Item> item;
    ItemFlyMgr flights;

private:
    // The item lies on the plate at the station's position.
    void Put(Item* placed);
    void Empty();
};

} // namespace Mervale
