/*
 * Builds a kids' snack tray holding one tray, toys, chicken nuggets or wings, celery or carrots,
 * and one small side. InsertPart decides whether a part fits from the counts of parts already
 * present, then keeps the parts ordered by the layer of their display type. LayoutParts places the
 * food in slanting rows, starting a new row on a switch between meat and vegetables or when a row
 * grows too long. Draw goes through DrawWithContainerFront with the tray front picture.
 */
#include "game/model/SnackItem.h"
#include "game/model/ResourceIds.h"

#include "game/model/CoordRecord.h"
#include "game/model/GameNames.h"

namespace Mervale {

namespace {

bool IsMeat(int type) {
    return type == ITEM_CHICKENNUGGET || type == ITEM_CHICKENWING;
}

bool IsVegetable(int type) {
    return type == ITEM_CELERY || type == ITEM_CARROT;
}

bool IsSmallSide(int type) {
    return type == ITEM_SMALLFRIES || type == ITEM_SMALLONIONRINGS || type == ITEM_SMALLCURLYFRIES;
}

} // namespace

SnackItem::SnackItem() : ComplexItem(ITEM_SNACK, &SnackPartSet) {}

int SnackItem::PartDisplayType(int type) {
    switch (type) {
    case ITEM_SNACKTRAY:
        return ITEM_SNACKTRAY;
    case ITEM_SNACKTOY:
        return ITEM_SNACKTOY;
    case ITEM_CHICKENNUGGET:
        return ITEM_SNACKNUGGET;
    case ITEM_CHICKENWING:
        return ITEM_SNACKWING;
    case ITEM_CELERY:
        return ITEM_SNACKCELERY;
    case ITEM_CARROT:
        return ITEM_SNACKCARROT;
    case ITEM_SMALLFRIES:
        return ITEM_SNACKFRIES;
    case ITEM_SMALLONIONRINGS:
        return ITEM_SNACKONIONRINGS;
    case ITEM_SMALLCURLYFRIES:
        return ITEM_SNACKCURLYFRIES;
    default:
        return ITEM_NONE;
    }
}

// Taken from the tray's hot spot, so the centre does not depend on the parts.
Lumo::Vector2 SnackItem::GetCenter() const {
    const CoordRecord& record = ItemCoord(ITEM_SNACKTRAY);
    return Lumo::Vector2(x + record.hotx, y + record.hoty);
}

bool SnackItem::HasSmallSide() const {
    return partCounts.GetCount(ITEM_SMALLFRIES) > 0 || partCounts.GetCount(ITEM_SMALLONIONRINGS) > 0 ||
           partCounts.GetCount(ITEM_SMALLCURLYFRIES) > 0;
}

bool SnackItem::TryAddPart(Item* part, bool testOnly) {
    // Only another snack is merged whole. A burger or salad gives ITEM_NONE below and is refused.
    if (part->type == ITEM_SNACK)
        return AddPartsOf(static_cast<ComplexItem&>(*part), testOnly);
    int display = PartDisplayType(part->type);
    if (display == ITEM_NONE)
        return false;
    return InsertPart(part, testOnly, display);
}

bool SnackItem::InsertPart(Item* part, bool testOnly, int display) {
    // These counts describe the tray before this part is added.
    const ItemTypeCounts& c = partCounts;
    int adding = part->type;
    int nuggets = c.GetCount(ITEM_CHICKENNUGGET);
    int wings = c.GetCount(ITEM_CHICKENWING);
    int celery = c.GetCount(ITEM_CELERY);
    int carrots = c.GetCount(ITEM_CARROT);
    int meat = nuggets + wings;
    int vegetables = celery + carrots;
    int trays = c.GetCount(ITEM_SNACKTRAY);
    int toys = c.GetCount(ITEM_SNACKTOY);
    int sides = c.GetCount(ITEM_SMALLFRIES) + c.GetCount(ITEM_SMALLONIONRINGS) + c.GetCount(ITEM_SMALLCURLYFRIES);
    int same = c.GetCount(adding);
    int otherMeat = adding == ITEM_CHICKENNUGGET ? wings : nuggets;
    int otherVegetable = adding == ITEM_CARROT ? celery : carrots;
    int partCount = static_cast<int>(parts.size());
    // How full the tray is: sides and toys (or 2 when there is much meat), extra vegetables, and the
    // vegetables beside meat.
    int fill = (meat <= 3 ? sides + toys : 2) + (vegetables >= 3 ? vegetables - 2 : 0) + (meat > 0 ? vegetables : 0);

    bool accepted;
    // One tray only. A toy is accepted when every other non-tray part is a toy and there are fewer
    // than 4, or when it is the first toy and fill is at most 1. Two toys or more shut out all
    // other food.
    if (adding == ITEM_SNACKTRAY)
        accepted = same == 0;
    else if (adding == ITEM_SNACKTOY)
        accepted = (toys == partCount - trays && toys < 4) || (toys == 0 && fill <= 1);
    else if (toys >= 2)
        accepted = false;
    else if (IsMeat(adding))
        accepted = same <= 5 && otherMeat == 0 && (same <= 2 || same == partCount - trays || fill <= 0);
    else if (IsVegetable(adding))
        accepted = vegetables <= 3 && !(fill > 1 && (meat > 0 || vegetables > 1)) && otherVegetable <= 2 &&
                   !(otherVegetable > 0 && same == 2);
    else
        accepted = sides == 0 && fill <= 1;
    // A test, or a refusal, returns before the part's display type is changed.
    if (!accepted || testOnly)
        return accepted;

    int layer = LayerOf(display);
    size_t at = parts.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        // The new part goes before the first part of equal or higher layer.
        if (LayerOf(parts[i]->displayType) >= layer) {
            at = i;
            break;
        }
    }
    part->SetDisplayType(display);
    InsertPartAt(at, part);
    return true;
}

void SnackItem::LayoutParts() {
    const CoordRecord& tray = ItemCoord(ITEM_SNACKTRAY);
    // c steps along a slant: each step moves a part 3 pixels left and 1 down from the row's base,
    // at (35,18) for the first row and (50,22) after that.
    int c = 0;
    int row = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        Item& part = *parts[i];
        if (part.type == ITEM_SNACKTRAY) {
            part.SetPosition(0, 0);
            continue;
        }
        int bx = row == 0 ? 35 : 50;
        int by = row == 0 ? 18 : 22;
        const CoordRecord& record = ItemCoord(part.displayType);
        part.SetPosition(static_cast<float>(bx - 3 * c - tray.ox + record.adjustx),
                         static_cast<float>(by + c - tray.oy + record.adjusty));
        // The type of the next part decides whether a row breaks between meat and vegetables.
        int next = i + 1 < parts.size() ? parts[i + 1]->type : ITEM_NONE;
        if (part.type == ITEM_SNACKTOY || IsSmallSide(part.type) || IsVegetable(part.type)) {
            if (IsMeat(next)) {
                ++row;
                c = 0;
            } else {
                c += 3;
            }
        } else if (IsMeat(part.type)) {
            if (IsVegetable(next)) {
                ++row;
                c = 0;
            } else {
                c += 2;
            }
        }
        // A row holds at most two steps of 3 or three steps of 2. For example, c 6 wraps to a new
        // row.
        if (c > 5) {
            c = 0;
            ++row;
        }
    }
}

void SnackItem::Draw(Lumo::Graphics& g) {
    DrawWithContainerFront(g, ITEM_SNACKTRAY, IMAGE_SNACKTRAY_FRONT_ID);
}

} // namespace Mervale
