/*
 * Builds a burger as a list of parts from bottom to top. The bottom bun always goes first and the
 * top bun last. Parts of layer 1000 or more are placed by layer, once each; other parts are spread
 * into runs of rising layer. LayoutParts stacks the parts by each one's height and melts cheese
 * that lies on a patty. Draw draws the parts through ComplexItem, then the condiment icons and
 * power-ups at the item's position.
 */
#include "game/model/SandwichItem.h"
#include "graphics/Graphics.h"

#include "game/model/CoordRecord.h"
#include "game/model/GameNames.h"

namespace Mervale {

SandwichItem::SandwichItem() : ComplexItem(ITEM_SANDWICH, &SandwichPartSet) {}

int SandwichItem::GetTopOffset() const {
    // The last part is the top of the stack.
    if (parts.empty())
        return 0;
    const Item& last = *parts.back();
    return static_cast<int>(last.GetTopOffset() - last.y);
}

bool SandwichItem::TryAddPart(Item* part, bool testOnly) {
    if (part->type == ITEM_SANDWICH)
        return AddPartsOf(static_cast<ComplexItem&>(*part), testOnly);
    // Depends on the item type numbering: only types from ITEM_BOTTOMBUN to ITEM_TOPBUN can be
    // burger parts.
    if (part->type < ITEM_BOTTOMBUN || part->type > ITEM_TOPBUN)
        return false;
    bool accepted = TryAddOnePart(part, testOnly);
    if (accepted && !testOnly)
        part->SetDisplayType(part->type);
    return accepted;
}

bool SandwichItem::TryAddOnePart(Item* part, bool testOnly) {
    // The first part is accepted whatever its kind.
    if (parts.empty()) {
        if (!testOnly)
            InsertPartAt(parts.size(), part);
        return true;
    }
    if (part->type == ITEM_TOPBUN) {
        // A second top bun is refused. A top bun may otherwise go on at any stage.
        if (parts.back()->type == ITEM_TOPBUN)
            return false;
        if (!testOnly)
            InsertPartAt(parts.size(), part);
        return true;
    }
    if (part->type == ITEM_BOTTOMBUN) {
        // The same rule holds at the bottom: one bottom bun, always put first.
        if (parts.front()->type == ITEM_BOTTOMBUN)
            return false;
        if (!testOnly)
            InsertPartAt(0, part);
        return true;
    }
    int layer = LayerOf(part->type);
    if (layer >= 1000)
        return InsertFixedPart(part, testOnly, layer);
    InsertStackedPart(part, testOnly, layer);
    return true;
}

bool SandwichItem::InsertFixedPart(Item* part, bool testOnly, int layer) {
    // Walks down from the top and puts the part just above the highest part whose layer is not
    // higher. With none, it goes to the bottom. A part of the same type met before that point
    // refuses the add.
    for (size_t i = parts.size(); i-- > 0;) {
        const Item& q = *parts[i];
        if (q.type == part->type)
            return false;
        if (LayerOf(q.type) <= layer) {
            if (!testOnly)
                InsertPartAt(i + 1, part);
            return true;
        }
    }
    if (!testOnly)
        InsertPartAt(0, part);
    return true;
}

void SandwichItem::InsertStackedPart(Item* part, bool testOnly, int layer) {
    // The parts above the bottom bun form runs of rising layer; the new part goes into the first run that
    // lacks its layer, so a burger's parts come out in the same order whatever order they were added in.
    bool flag = false;
    int previous = ITEM_BOTTOMBUN;
    size_t at = parts.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        const Item& q = *parts[i];
        if (q.type == ITEM_BOTTOMBUN)
            continue;
        int qLayer = LayerOf(q.type);
        // A part of layer 1000 or more closes the scan, so stacked parts always go beneath the
        // first fixed part.
        if (qLayer > 999) {
            at = i;
            break;
        }
        bool carry;
        // For example, take two stacked layers 1 and 2 above the bottom bun. Adding 1 to [1,2]
        // gives [1,2,1]. Adding 2 to [1,2,1] gives [1,2,1,2].
        if (qLayer > LayerOf(previous)) {
            carry = flag;
        } else {
            carry = false;
            if (!flag) {
                at = i;
                break;
            }
        }
        if (qLayer > layer && !carry) {
            at = i;
            break;
        }
        flag = qLayer == layer ? true : carry;
        previous = q.type;
    }
    if (!testOnly)
        InsertPartAt(at, part);
}

void SandwichItem::LayoutParts() {
    int offset = 0;
    int previous = ITEM_NONE;
    for (const Lumo::RefCountPtr<Item>& part : parts) {
        int display = part->displayType;
        // The change is stored on the part itself, so cheese lying directly on a beef or chicken
        // patty stays a cheese melt.
        if (display == ITEM_CHEESE && (previous == ITEM_BEEFPATTY || previous == ITEM_CHICKENPATTY)) {
            part->SetDisplayType(ITEM_CHEESEMELT);
            display = ITEM_CHEESEMELT;
        }
        // Consecutive bacon slices overlap by 5 pixels.
        if (display == ITEM_BACON && previous == ITEM_BACON)
            offset -= 5;
        const CoordRecord& record = ItemCoord(display);
        part->SetPosition(static_cast<float>(record.adjustx), static_cast<float>(offset + record.adjusty));
        // Each part's height moves the next part up by that much.
        offset -= record.height;
        previous = display;
    }
}

void SandwichItem::Draw(Lumo::Graphics& g) {
    ComplexItem::Draw(g);
    int dx = static_cast<int>(x);
    int dy = static_cast<int>(y);
    // The icons and power-ups are drawn relative to the burger's position. The shift is undone
    // afterwards so later drawing is unaffected.
    g.Translate(dx, dy);
    if ((flairMask & kCondimentFlairs) && !parts.empty())
        DrawCondimentIcons(*parts.back(), g, flairMask, highlighted, flashOn, flashFlairs);
    if (powerUpCount > 0)
        DrawPowerUps(g, 0, 10);
    g.Translate(-dx, -dy);
}

} // namespace Mervale
