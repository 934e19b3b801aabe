/*
 * Keeps at most one item on the work plate, which the board's drag-and-drop calls fill, combine,
 * swap, pick or empty. Only Put and Empty change the item, and both clear the flights, so a flight
 * never outlives the item it carried. While a flight runs, Draw hides the item and HasOverlay
 * reports true, so DrawOverlay draws the flight instead. Moving the station carries the item
 * along.
 */
#include "game/board/SandwichStation.h"

#include "game/board/Board.h"
#include "game/model/AvailableItems.h"
#include "game/model/ComplexItem.h"
#include "game/model/DrawOps.h"
#include "game/model/GamePictures.h"
#include "game/model/ItemCombine.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace Mervale {

namespace {

// The plate's pictures are laid out at fixed points of the board.
constexpr int kPlateX = 517;
constexpr int kPlateY = 352;

} // namespace

SandwichStation::SandwichStation(Board* owner) : board(owner) {}

SandwichStation::~SandwichStation() = default;

void SandwichStation::Put(Item* placed) {
    item = placed;
    flights.Clear();
    item->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void SandwichStation::Empty() {
    item = nullptr;
    flights.Clear();
}

bool SandwichStation::DropDistance(Item* dropped, float* distanceSquared) {
    if (!dropped->IsPlaceable())
        return false;
    return WithinDropRadius(*dropped, 50, distanceSquared);
}

// On an empty plate any placeable item is accepted; a test reports success and leaves out null.
bool SandwichStation::DropItem(Item* dropped, bool testOnly, Lumo::RefCountPtr<Item>* out) {
    if (!dropped->IsPlaceable())
        return false;
    if (!item) {
        if (testOnly) {
            if (out != nullptr)
                *out = nullptr;
            return true;
        }
        flashCounter = 0;
        Put(dropped);
        return true;
    }
    Lumo::RefCountPtr<Item> result;
    if (CombineItems(dropped, item, testOnly, &result)) {
        // In a test a combining drop reports the plate's current item through out. For real, a
        // caller that passes out receives the combined item and the plate empties; without out,
        // the combination stays on the plate.
        if (testOnly) {
            if (out != nullptr)
                *out = item;
            return true;
        }
        flashCounter = 0;
        if (out != nullptr) {
            *out = result;
            Empty();
        } else {
            Put(result);
        }
        return true;
    }
    // Without an out slot nothing can be handed back, so no swap is possible and the drop is
    // refused unless it is only a test.
    if (out == nullptr)
        return testOnly;
    // The two change places: the plate's item comes back, the dropped one lies down.
    Lumo::RefCountPtr<Item> previous = item;
    // A test leaves the plate as it is but still reports the item that would come back.
    if (!testOnly)
        Put(dropped);
    *out = previous;
    return true;
}

void SandwichStation::Reset() {
    Empty();
}

void SandwichStation::Refresh() {
    // Only sandwich composites are laid out again; the cast relies on ITEM_SANDWICH items being
    // ComplexItem.
    if (item && item->type == ITEM_SANDWICH)
        static_cast<ComplexItem&>(*item).LayoutParts();
}

void SandwichStation::FlyItemHome() {
    if (!item)
        return;
    // The item flies from the hand's pointer to the plate; until the flight ends, Draw leaves it
    // to DrawOverlay.
    flights.Fly(item, Lumo::Vector2(static_cast<float>(board->hand.pointerX), static_cast<float>(board->hand.pointerY)),
                Lumo::Vector2(static_cast<float>(x), static_cast<float>(y)), 10);
}

void SandwichStation::ReportItems(AvailableItems& inventory) {
    if (item)
        inventory.AddItem(item, ITEM_NONE, 0);
}

void SandwichStation::GetItems(std::vector<Item*>& items) {
    if (item)
        items.push_back(item);
}

Lumo::RefCountPtr<Item> SandwichStation::PickItemAt(int px, int py, bool peekOnly) {
    if (!item || !ContainsPoint(item, px, py))
        return nullptr;
    Lumo::RefCountPtr<Item> picked = item;
    // With peekOnly the item is reported but stays on the plate.
    if (!peekOnly)
        Empty();
    return picked;
}

Lumo::RefCountPtr<Item> SandwichStation::TakeItem(Item* taken) {
    if (!item || item.Get() != taken)
        return nullptr;
    Lumo::RefCountPtr<Item> picked = item;
    Empty();
    return picked;
}

bool SandwichStation::HasOverlay() {
    return !flights.flights.empty();
}

// The second argument is ignored: a matching item is removed either way.
bool SandwichStation::RemoveItem(Item* removed, bool) {
    if (!item || item.Get() != removed)
        return false;
    Empty();
    return true;
}

void SandwichStation::SetPosition(int px, int py) {
    Station::SetPosition(px, py);
    // The item keeps lying at the station's point after a move.
    if (item)
        item->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void SandwichStation::Update() {
    Station::Update();
    if (item)
        item->Update();
    flights.Update();
}

bool SandwichStation::EnsureHighlightImage() {
    // The glow is built once from the worktable picture and cached; while that picture is missing
    // this returns false and is retried on the next draw.
    if (highlightImage)
        return true;
    Lumo::Image* plate = FetchImageById(IMAGE_CONVEYOR_WORKTABLE_ID);
    if (plate == nullptr)
        return false;
    highlightImage.reset(MakeGlowImage(plate, Lumo::Color(GlowColor, 255), GlowSize, nullptr));
    return highlightImage != nullptr;
}

void SandwichStation::Draw(Lumo::Graphics& g) {
    // The plate also lights while a highlight fades out or the flash is lit.
    if (highlighted || highlightFade > 0 || IsFlashLit()) {
        if (EnsureHighlightImage())
            DrawHighlight(g, highlightImage.get(), kPlateX, kPlateY);
        DrawLit(g, FetchImageById(IMAGE_CONVEYOR_WORKTABLE_ID), kPlateX, kPlateY, HighlightAlpha(64), true);
    }
    if (item && flights.flights.empty())
        item->Draw(g);
}

void SandwichStation::DrawOverlay(Lumo::Graphics& g) {
    flights.Draw(g);
}

void SandwichStation::DrawBackground(Lumo::Graphics& g) {
    if (Lumo::Image* shadow = FetchImageById(IMAGE_WORKSTATION_SHADOW_ID))
        DrawShadow(g, shadow, 504, 416, -30);
    if (Lumo::Image* plate = FetchImageById(IMAGE_CONVEYOR_WORKTABLE_ID))
        g.DrawImage(plate, kPlateX, kPlateY);
}

} // namespace Mervale
