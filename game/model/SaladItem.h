// The salad: a bowl with lettuce, tomato, onion, olive and crouton toppings, each once, placed by layer.
#pragma once

#include "game/model/ComplexItem.h"

namespace Mervale {

class SaladItem : public ComplexItem {
public:
    SaladItem();

    void Draw(Lumo::Graphics& g) override;
    int GetTopOffset() const override;
    bool TryAddPart(Item* part, bool testOnly) override;
    void LayoutParts() override;
    ComplexItem* NewEmpty() const override { return new SaladItem(); }

    // The look of a logical part type inside the bowl; ITEM_NONE for a type that is no salad part.
    static int PartDisplayType(int type);

private:
    bool InsertPart(Item* part, bool testOnly, int display);
};

} // namespace Mervale
