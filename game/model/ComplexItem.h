// Composite items built on the counter from single items: the ordered parts, their counts by type, the rules
// of each dish for adding a part, the layout of the parts and the comparison of part lists.
#pragma once

#include "game/model/Item.h"
#include "game/model/ItemTypeCounts.h"

#include <vector>

namespace Mervale {

class ComplexItem : public Item {
public:
    ComplexItem(int itemType, const ItemTypeSet* typeSet);
    ~ComplexItem() override;

    void Draw(Lumo::Graphics& g) override;
    bool EnsureCachedImage() override;
    bool HitTestPixel(int px, int py) override;
    void StopFlash() override;
    bool HitTestBounds(int px, int py) override;
    void Relayout() override;
    Item* Clone() override;
    Lumo::Rect GetBounds(bool exact = false) override;
    int GetPartCount() const override;
    bool IsKeptFromBelt() const override;
    int GetTopOffset() const override;
    int GetValue() const override;
    bool IsComplex() const override;
    bool SameAs(const Item& other) const override;
    bool IsFlashing() const override;
    bool HasFlair() const override;
    void SetKeptFromBelt(bool kept) override;
    void Update() override;

    // Added operations, in the order of their slots.
    // Whether the dish takes the part (and, unless testOnly, puts it in its place).
    virtual bool TryAddPart(Item* part, bool testOnly);
    virtual void LayoutParts();
    // A new empty composite of the same dish.
    virtual ComplexItem* NewEmpty() const = 0;

    // The only road by which parts are added: the dish's rule, then the part's flairs and power-ups move to
    // the composite and the parts are laid out again.
    bool AddPart(Item* part, bool testOnly);
    // Adds every part of the other composite, all or nothing; its own flairs and power-ups are not taken.
    bool AddPartsOf(ComplexItem& other, bool testOnly);
    // Same dish, same number of parts, the same part types in list order.
    static bool SameParts(const ComplexItem& a, const ComplexItem& b);
    // Flashes the part kind that tells a wrong composite from the wanted one; false when only flairs differ.
    static bool FlashPartDifference(ComplexItem& wanted, ComplexItem& offered);

    bool keptFromBelt = false;
    ItemTypeCounts partCounts;
    int partFlashType = ITEM_NONE;
    int partFlashTimer = 0;
    std::vector<Lumo::RefCountPtr<Item>> parts;

protected:
    // The whole drawing of a dish in a container (bowl, tray): the parts, then the container's front picture over
    // them, the condiment icons and the power-ups.
    void DrawWithContainerFront(Lumo::Graphics& g, int containerType, int frontImageId);
    // Inserts the part before index (or appends at the end) and counts it.
    void InsertPartAt(size_t index, Item* part);
};

} // namespace Mervale
