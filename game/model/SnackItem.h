// The snack tray: nuggets or wings, celery and carrots, one small side and toys on a tray, within the tray's
// rules of what fits, laid out in rows.
#pragma once

#include "game/model/ComplexItem.h"

namespace Mervale {

class SnackItem : public ComplexItem {
public:
    SnackItem();

    void Draw(Lumo::Graphics& g) override;
    Lumo::Vector2 GetCenter() const override;
    bool TryAddPart(Item* part, bool testOnly) override;
    void LayoutParts() override;
    ComplexItem* NewEmpty() const override { return new SnackItem(); }

    // Small fries, onion rings or curly fries are on the tray.
    bool HasSmallSide() const;
    // The look of a logical part type on the tray; ITEM_NONE for a type that is no snack part.
    static int PartDisplayType(int type);

private:
    bool InsertPart(Item* part, bool testOnly, int display);
};

} // namespace Mervale
