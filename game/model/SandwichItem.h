// The burger: buns, patties, cheese, lettuce, tomato and bacon stacked by their layers, growing upward from
// its position.
#pragma once

#include "game/model/ComplexItem.h"

namespace Mervale {

class SandwichItem : public ComplexItem {
public:
    SandwichItem();

    void Draw(Lumo::Graphics& g) override;
    int GetTopOffset() const override;
    bool TryAddPart(Item* part, bool testOnly) override;
    void LayoutParts() override;
    ComplexItem* NewEmpty() const override { return new SandwichItem(); }

private:
    bool TryAddOnePart(Item* part, bool testOnly);
    bool InsertFixedPart(Item* part, bool testOnly, int layer);
    void InsertStackedPart(Item* part, bool testOnly, int layer);
};

} // namespace Mervale
