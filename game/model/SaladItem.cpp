/*
 * Builds a salad from a bowl and toppings. Each logical part type is turned into a salad display
 * type and kept in a list ordered by the layer of that display type. Any logical type may appear
 * only once. LayoutParts places every topping from its coordinate record, relative to the bowl's
 * origin. Draw goes through DrawWithContainerFront with the bowl front picture.
 */
#include "game/model/SaladItem.h"
#include "game/model/ResourceIds.h"

#include "game/model/CoordRecord.h"
#include "game/model/GameNames.h"

namespace Mervale {

SaladItem::SaladItem() : ComplexItem(ITEM_SALAD, &SaladPartSet) {}

// Types not listed here map to ITEM_NONE, which TryAddPart treats as a refusal.
int SaladItem::PartDisplayType(int type) {
    switch (type) {
    case ITEM_LETTUCE:
        return ITEM_SALADLETTUCE;
    case ITEM_TOMATO:
        return ITEM_SALADTOMATO;
    case ITEM_ONION:
        return ITEM_SALADONION;
    case ITEM_OLIVE:
        return ITEM_SALADOLIVE;
    case ITEM_CROUTON:
        return ITEM_SALADCROUTON;
    case ITEM_SALADBOWL:
        return ITEM_SALADBOWL;
    default:
        return ITEM_NONE;
    }
}

// Measured from the first part in the list, which InsertPart keeps as the one of lowest layer.
int SaladItem::GetTopOffset() const {
    if (parts.empty())
        return 0;
    const Item& first = *parts.front();
    return static_cast<int>(first.GetTopOffset() - first.y);
}

bool SaladItem::TryAddPart(Item* part, bool testOnly) {
    // A whole sandwich or salad is merged through AddPartsOf rather than added as one part.
    if (part->type == ITEM_SANDWICH || part->type == ITEM_SALAD)
        return AddPartsOf(static_cast<ComplexItem&>(*part), testOnly);
    int display = PartDisplayType(part->type);
    if (display == ITEM_NONE)
        return false;
    return InsertPart(part, testOnly, display);
}

bool SaladItem::InsertPart(Item* part, bool testOnly, int display) {
    // Scans from the bottom. A part of the same logical type already present refuses the add, even
    // in a test. Otherwise the new part goes before the first part of equal or higher layer, so
    // among equal layers it lands beneath the older one.
    int layer = LayerOf(display);
    size_t at = parts.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        const Item& q = *parts[i];
        if (q.type == part->type)
            return false;
        if (LayerOf(q.displayType) >= layer) {
            at = i;
            break;
        }
    }
    // A test stops here, before the display type is changed.
    if (!testOnly) {
        part->SetDisplayType(display);
        InsertPartAt(at, part);
    }
    return true;
}

void SaladItem::LayoutParts() {
    const CoordRecord& bowl = ItemCoord(ITEM_SALADBOWL);
    for (const Lumo::RefCountPtr<Item>& part : parts) {
        if (part->displayType == ITEM_SALADBOWL) {
            // The bowl is the origin the toppings are placed against.
            part->SetPosition(0, 0);
            continue;
        }
        const CoordRecord& record = ItemCoord(part->displayType);
        // Each topping's offset is its own adjustment minus the bowl's origin.
        part->SetPosition(static_cast<float>(record.adjustx - bowl.ox), static_cast<float>(record.adjusty - bowl.oy));
    }
}

void SaladItem::Draw(Lumo::Graphics& g) {
    DrawWithContainerFront(g, ITEM_SALADBOWL, IMAGE_SALAD_BOWL_FRONT_ID);
}

} // namespace Mervale
