/*
 * Holds a composite item as an ordered list of ref-counted parts placed relative to its position,
 * with partCounts tracking part kinds for order matching. AddPart asks TryAddPart, which here
 * refuses every part; on acceptance it moves the part's flairs and power-ups onto the composite
 * and lays the parts out again. AddPartsOf tries a whole set on a clone first. Drawing, hit tests,
 * bounds, value and top offset are gathered from the parts. A part-flash timer makes one part kind
 * blink to point out a mismatch.
 */
#include "game/model/ComplexItem.h"
#include "game/model/CoordRecord.h"
#include "game/model/DrawOps.h"
#include "game/model/GamePictures.h"
#include "graphics/Graphics.h"

#include <algorithm>

namespace Mervale {

ComplexItem::ComplexItem(int itemType, const ItemTypeSet* typeSet) : Item(itemType), partCounts(typeSet) {}

ComplexItem::~ComplexItem() = default;

bool ComplexItem::TryAddPart(Item*, bool) {
    return false;
}

void ComplexItem::LayoutParts() {}

void ComplexItem::InsertPartAt(size_t index, Item* part) {
    // An index past the end appends.
    index = std::min(index, parts.size());
    parts.insert(parts.begin() + static_cast<long>(index), Lumo::RefCountPtr<Item>(part));
}

bool ComplexItem::AddPart(Item* part, bool testOnly) {
    bool accepted = TryAddPart(part, testOnly);
    // With testOnly, nothing below runs.
    if (!accepted || testOnly)
        return accepted;
    DropGlow();
    partCounts.Add(part->type);
    part->isPart = true;
    TransferPowerUpsFrom(*part);
    // The part's flairs move onto the composite and are cleared from the part.
    if (part->flairMask != 0) {
        AddFlairs(part->flairMask);
        part->ClearFlairs();
    }
    keptFromBelt = false;
    LayoutParts();
    return true;
}

bool ComplexItem::AddPartsOf(ComplexItem& other, bool testOnly) {
    // All or nothing: the parts are first added, in order, to a copy of this composite, so that parts that
    // are each acceptable alone but not together (too many nuggets) refuse the whole add.
    Lumo::RefCountPtr<Item> scratch(Clone());
    auto* trial = static_cast<ComplexItem*>(scratch.Get());
    for (const Lumo::RefCountPtr<Item>& part : other.parts) {
        // Clones go into the trial, so the real parts keep their flairs, power-ups and part flag
        // until the real add.
        Lumo::RefCountPtr<Item> copy(part->Clone());
        if (!trial->AddPart(copy.Get(), false))
            return false;
    }
    if (testOnly)
        return true;
    std::vector<Lumo::RefCountPtr<Item>> moving = other.parts;
    for (const Lumo::RefCountPtr<Item>& part : moving)
        AddPart(part.Get(), false);
    return true;
}

bool ComplexItem::SameParts(const ComplexItem& a, const ComplexItem& b) {
    // Order matters: the same kinds in a different order do not match.
    if (a.type != b.type || a.parts.size() != b.parts.size())
        return false;
    for (size_t i = 0; i < a.parts.size(); ++i) {
        if (a.parts[i]->type != b.parts[i]->type)
            return false;
    }
    return true;
}

bool ComplexItem::FlashPartDifference(ComplexItem& wanted, ComplexItem& offered) {
    wanted.partCounts.StartMatch(wanted);
    offered.partCounts.StartMatch(offered);
    // When Subtract succeeds, the wanted composite flashes the kind FirstPresent reports;
    // otherwise the offered one flashes firstMissing. A flash runs 100 ticks, and ITEM_NONE sets
    // no flash and returns false.
    if (wanted.partCounts.Subtract(offered.partCounts, true)) {
        int kind = wanted.partCounts.FirstPresent();
        wanted.partFlashType = kind;
        wanted.partFlashTimer = kind == ITEM_NONE ? 0 : 100;
        return kind != ITEM_NONE;
    }
    int kind = wanted.partCounts.firstMissing;
    offered.partFlashType = kind;
    offered.partFlashTimer = kind == ITEM_NONE ? 0 : 100;
    return kind != ITEM_NONE;
}

bool ComplexItem::EnsureCachedImage() {
    BuildGlowFromRendering();
    return true;
}

bool ComplexItem::HitTestPixel(int px, int py) {
    // Parts are placed relative to the composite, so the point is moved into its coordinates
    // first.
    int qx = static_cast<int>(px - x);
    int qy = static_cast<int>(py - y);
    for (const Lumo::RefCountPtr<Item>& part : parts) {
        if (part->HitTestPixel(qx, qy))
            return true;
    }
    return false;
}

void ComplexItem::StopFlash() {
    Item::StopFlash();
    partFlashTimer = 0;
    partFlashType = ITEM_NONE;
}

bool ComplexItem::HitTestBounds(int px, int py) {
    return Item::HitTestBounds(px, py);
}

void ComplexItem::Relayout() {
    LayoutParts();
}

Item* ComplexItem::Clone() {
    ComplexItem* copy = NewEmpty();
    CopyStateTo(*copy);
    // Each part is cloned and counted again in the copy's partCounts.
    for (const Lumo::RefCountPtr<Item>& part : parts) {
        copy->parts.push_back(Lumo::RefCountPtr<Item>(part->Clone()));
        copy->partCounts.Add(part->type);
    }
    return copy;
}

Lumo::Rect ComplexItem::GetBounds(bool exact) {
    // The union always holds the composite's own position.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // For example, parts at (-10,-5,20,10) and (5,0,10,10) give left -10, top -5, right 15 and
    // bottom 10: a 25 by 15 rect at x-10, y-5.
    for (const Lumo::RefCountPtr<Item>& part : parts) {
        Lumo::Rect r = part->GetBounds(exact);
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    int px = static_cast<int>(x);
    int py = static_cast<int>(y);
    return Lumo::Rect(left + px, top + py, right - left, bottom - top);
}

int ComplexItem::GetPartCount() const {
    return static_cast<int>(parts.size());
}

bool ComplexItem::IsKeptFromBelt() const {
    return keptFromBelt;
}

void ComplexItem::SetKeptFromBelt(bool kept) {
    keptFromBelt = kept;
}

int ComplexItem::GetTopOffset() const {
    int offset = 0;
    for (const Lumo::RefCountPtr<Item>& part : parts)
        offset = std::max(offset, static_cast<int>(part->GetTopOffset() - part->y));
    return offset;
}

int ComplexItem::GetValue() const {
    int value = Item::GetValue();
    for (const Lumo::RefCountPtr<Item>& part : parts)
        value += part->GetValue();
    return value;
}

bool ComplexItem::IsComplex() const {
    return true;
}

bool ComplexItem::SameAs(const Item& other) const {
    return flairMask == other.flairMask && other.IsComplex() &&
           SameParts(*this, static_cast<const ComplexItem&>(other));
}

bool ComplexItem::IsFlashing() const {
    // With the 100-tick timer, timer/20 is even for 99-80, 59-40 and 19-1, so the part flash has
    // three lit phases.
    return flashOn || (partFlashTimer > 0 && (partFlashTimer / 20) % 2 == 0);
}

bool ComplexItem::HasFlair() const {
    return !flairs.empty() || parts.size() > 1;
}

void ComplexItem::Update() {
    Item::Update();
    // Highlighting the composite ends a part flash at once.
    if (partFlashTimer > 0)
        partFlashTimer = highlighted ? 0 : partFlashTimer - 1;
}

void ComplexItem::Draw(Lumo::Graphics& g) {
    int dx = static_cast<int>(x);
    int dy = static_cast<int>(y);
    g.Translate(dx, dy);
    // The part a customer points at outlines itself in red during the lit phases of the flash.
    Item* flashed = nullptr;
    if (partFlashTimer > 0 && (partFlashTimer / 20) % 2 == 0) {
        // The search starts from the last part. flashOn and isPart are changed only for this
        // frame's draw and are restored after all the parts are drawn.
        for (size_t i = parts.size(); i-- > 0;) {
            if (parts[i]->type == partFlashType) {
                flashed = parts[i].Get();
                break;
            }
        }
        if (flashed != nullptr) {
            flashed->flashOn = true;
            flashed->isPart = false;
        }
    }
    bool lit = highlighted || (flashOn && flashFlairs == 0);
    // A highlighted composite, or one flashing without flashFlairs, glows as a whole and draws
    // every part highlighted; each part's own flag is restored afterwards.
    if (lit) {
        if (EnsureCachedImage()) {
            Lumo::Rect bounds = GetDrawBounds();
            DrawGlow(g, glowImage.get(), bounds.x - dx, bounds.y - dy, GlowSize, flashOn, 255);
        }
        for (const Lumo::RefCountPtr<Item>& part : parts) {
            bool wasHighlighted = part->highlighted;
            part->highlighted = true;
            part->Draw(g);
            part->highlighted = wasHighlighted;
        }
    } else {
        for (const Lumo::RefCountPtr<Item>& part : parts)
            part->Draw(g);
    }
    if (flashed != nullptr) {
        flashed->isPart = true;
        flashed->flashOn = false;
    }
    g.Translate(-dx, -dy);
}

void ComplexItem::DrawWithContainerFront(Lumo::Graphics& g, int containerType, int frontImageId) {
    ComplexItem::Draw(g);
    int dx = static_cast<int>(x);
    int dy = static_cast<int>(y);
    g.Translate(dx, dy);
    // The container's front picture goes over the parts only when the first part is that
    // container, placed at the container's negative origin offset.
    if (!parts.empty() && parts.front()->type == containerType) {
        const CoordRecord& container = ItemCoord(containerType);
        if (Lumo::Image* front = GetCachedImageCopy(frontImageId, DrawPictureCopies))
            g.DrawImage(front, -container.ox, -container.oy);
    }
    if (!parts.empty() && (flairMask & kCondimentFlairs))
        DrawCondimentIcons(*parts.front(), g, flairMask, highlighted, flashOn, flashFlairs);
    if (powerUpCount > 0)
        DrawPowerUps(g, 0, 0);
    g.Translate(-dx, -dy);
}

} // namespace Mervale
