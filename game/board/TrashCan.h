// The recycler at the end of the conveyor belt: takes any item that can be put down; the item rises to the rim,
// drops in shrinking, and the lid animation plays. Discarding costs the item's value on levels with TrashDeduct.
#pragma once

#include "game/model/Station.h"

#include <vector>

namespace Mervale {

class Board;

// Lid animation cel offsets from (176, 44), cels 0 to 15.
extern const int TrashLidOffsets[16][2];

class TrashCan : public Station {
public:
    explicit TrashCan(Board* owner);
    ~TrashCan() override;

    void Draw(Lumo::Graphics& g) override;
    bool EnsureHighlightImage() override;
    bool DropDistance(Item* item, float* distanceSquared) override;
    void Reset() override;
    void DrawBackground(Lumo::Graphics& g) override;
    bool DropItem(Item* item, bool testOnly, Lumo::RefCountPtr<Item>* out) override;
    void Update() override;

    // Also the belt's road for items that run off its end.
    void Discard(Item* item);
    void DrawLidCel(Lumo::Graphics& g, int cel, int alpha);

    Board* board;
    // 0 idle; 1 to 47 while the lid animation plays.
    int lidAnimation = 0;
    std::vector<Lumo::RefCountPtr<Item>> fallingItems;
};

} // namespace Mervale
