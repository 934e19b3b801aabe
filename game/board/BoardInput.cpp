// Board: the pointer, touch and keys. Hover finds the item or station that would react; a press picks an item
// up or drops the held one on the nearest station that takes it; a right press (or the space key) serves the
// longest-waiting customer who wants the item.
#include "app/LumoAppBase.h"
#include "game/board/Board.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "widget/ButtonWidget.h"

#include <algorithm>
#include <cctype>

namespace Mervale {

namespace {

// Every rejected press in this file goes through here, so the error sound is the only feedback a
// refusal gives and no state changes with it.
void Refuse() {
    PlaySound(SOUND_ERROR);
}

// Codes 1 and 2 count as left presses and a touch always sends 1. A negative code, which KeyChar
// sends for the space key, asks for a serve instead of a drop.
bool IsLeftPress(int clickCode) {
    return clickCode == 1 || clickCode == 2;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Entry points

void Board::MouseDown(int px, int py, int clickCode) {
    // The pointer is stored before dispatch because hover, ClickStations and DropHeldItem read
    // hand.pointerX and hand.pointerY rather than the arguments, so all of them test the same
    // spot.
    hand.pointerX = px;
    hand.pointerY = py;
    OnMouseDown(px, py, clickCode);
}

void Board::MouseMove(int px, int py) {
    hand.pointerX = px;
    hand.pointerY = py;
    // Moves and drags are handled alike: the held item follows the pointer, shifted by the grab
    // offset taken when it was picked up.
    MoveHeldItem(px, py);
}

void Board::MouseDrag(int px, int py) {
    hand.pointerX = px;
    hand.pointerY = py;
    MoveHeldItem(px, py);
}

// Releases do nothing, because both the pick-up and the drop happen on a press; an item is carried
// between two presses, not dragged.
void Board::MouseUpCode(int, int, int) {}

void Board::MouseEnter() {
    UpdateCursor();
}

void Board::MouseLeave() {
    if (services.app != nullptr)
        services.app->SetDefaultCursor();
}

void Board::TouchBegan(int id, int px, int py) {
    // Touch points are kept 10 pixels inside the board. The std::max keeps the range valid on a
    // board 20 or fewer pixels wide, where every point becomes 10. With width 800, px 795 becomes
    // 790.
    px = std::clamp(px, 10, std::max(10, width - 10));
    py = std::clamp(py, 10, std::max(10, height - 10));
    hand.touchStartStamp = UpdateStamp();
    hand.touchStartX = px;
    hand.touchStartY = py;
    // Only this touch id is followed by TouchMoved and TouchEnded; other fingers are ignored until
    // it ends.
    hand.touchId = id;
    hand.pointerX = px;
    hand.pointerY = py;
    // The held item is moved under the finger before the press, unless play is paused or the
    // tutorial blocks station clicks, so that it sits at the touch point when OnMouseDown tries to
    // drop it.
    if (!(IsTutorialActive() && !services.tutorial->AllowsStationClicks()) && !play.paused)
        MoveHeldItem(px, py);
    // A touch always acts as a left press.
    OnMouseDown(px, py, 1);
}

void Board::TouchMoved(int id, int px, int py) {
    if (id != hand.touchId)
        return;
    hand.pointerX = std::clamp(px, 10, std::max(10, width - 10));
    hand.pointerY = std::clamp(py, 10, std::max(10, height - 10));
    // A moving touch carries the item only without the move guards, and TouchMoveGuard is never switched off.
    if (!OnlyMoveWhenValid && !TouchMoveGuard && !(IsTutorialActive() && !services.tutorial->AllowsStationClicks()))
        MoveHeldItem(hand.pointerX, std::min(hand.pointerY, 380));
}

void Board::TouchEnded(int id, int px, int py) {
    if (id != hand.touchId)
        return;
    hand.pointerX = std::clamp(px, 10, std::max(10, width - 10));
    hand.pointerY = std::clamp(py, 10, std::max(10, height - 10));
    // Setting -1 frees the slot, so stray moves and ends are ignored until the next TouchBegan
    // takes a new id.
    hand.touchId = -1;
}

void Board::KeyChar(int character) {
    // Keys are matched without regard to case, but DebugKeyChar still gets the original character.
    int key = std::tolower(character);
    if (key == ' ') {
        // Space acts as a press at the last known pointer position with code -1, so it serves
        // rather than drops.
        MouseDown(hand.pointerX, hand.pointerY, -1);
        return;
    }
    if (key == 'p') {
        SetPaused(!play.paused);
        return;
    }
    if (IsCheatMode())
        DebugKeyChar(character);
}

void Board::KeyDown(int) {
    // Only platforms with Back and Menu keys open the pause menu here.
}

// ---------------------------------------------------------------------------------------------------------------
// Pointer actions

void Board::TakeGrabOffset(int px, int py) {
    // The pick stamp is renewed even when the hand is empty.
    hand.pickStamp = UpdateStamp();
    if (!hand.heldItem)
        return;
    // The offset is the item position minus the pointer, limited to ±75 on each axis. The item
    // keeps its place relative to the pointer but never trails more than 75 pixels: an item at x
    // 300 grabbed at 200 gives 100, which becomes 75.
    hand.grabOffsetX = std::clamp(static_cast<int>(hand.heldItem->x - static_cast<float>(px)), -75, 75);
    hand.grabOffsetY = std::clamp(static_cast<int>(hand.heldItem->y - static_cast<float>(py)), -75, 75);
}

void Board::MoveHeldItem(int px, int py) {
    if (hand.heldItem)
        hand.heldItem->SetPosition(static_cast<float>(px + hand.grabOffsetX),
                                   static_cast<float>(py + hand.grabOffsetY));
}

void Board::OnMouseDown(int px, int py, int clickCode) {
    // A press while paused is used up by unpausing and does nothing else.
    if (play.paused) {
        SetPaused(false);
        return;
    }
    if (!IsPlayable() || !play.running)
        return;
    // DropHeldItem returns false at once for a negative code. So a space press with any item other
    // than a sampler leaves the item in the hand here and reaches the AutoServe at the end.
    if (hand.heldItem) {
        if (clickCode < 0 && hand.heldItem->type == ITEM_SAMPLER) {
            ReturnSamples(true);
            return;
        }
        DropHeldItem(clickCode, false);
    } else {
        // With an empty hand, space over an item first runs a test serve and refuses if nobody
        // would take it. If the test passes, the item is picked up below and then served from the
        // hand by the last step.
        if (clickCode < 0 && hand.hoverItem && !AutoServe(hand.hoverItem, true)) {
            Refuse();
            return;
        }
        if (IsLeftPress(clickCode) && IsTutorialActive() && !services.tutorial->AllowsStationClicks()) {
            Refuse();
            return;
        }
        // PickUpHovered can report success while the station handed nothing over, hence the second
        // check before the offset is taken.
        if (PickUpHovered() && hand.heldItem) {
            TakeGrabOffset(px, py);
            MoveHeldItem(px, py);
            if (IsLeftPress(clickCode))
                PlaySound(SOUND_PICKUP);
        }
    }
    // For a negative code, whatever is now held is served to the longest-waiting customer who
    // wants it. The refusal sounds only if that fails and an item is still in the hand.
    if (clickCode < 0 && !AutoServe(nullptr, false) && hand.heldItem)
        Refuse();
}

// Old highlights are cleared before the hover is worked out again. With an item in hand, the
// preview drop picks the target; otherwise PickAt does. Afterward only one thing is lit: the item
// if there is one, else its station.
void Board::UpdateHover() {
    if (hand.hoverItem)
        hand.hoverItem->highlighted = false;
    if (hand.hoverStation)
        hand.hoverStation->highlighted = false;
    hand.hoverItem = nullptr;
    hand.hoverStation = nullptr;
    if (hand.heldItem)
        DropHeldItem(1, true);
    else
        PickAt(hand.pointerX, hand.pointerY);
    if (hand.hoverItem)
        hand.hoverItem->highlighted = true;
    else if (hand.hoverStation)
        hand.hoverStation->highlighted = true;
}

// Each station offers the item under the point. An item whose pixel there is opaque beats one hit
// only by its bounds, and among equals the greater y wins, with ties going to the later station.
// An opaque item at y 100 beats a transparent one at y 200.
bool Board::PickAt(int px, int py) {
    Lumo::RefCountPtr<Item> best;
    Lumo::RefCountPtr<Station> from;
    bool bestOpaque = false;
    for (size_t i = 0; i < counter.stations.size(); ++i) {
        Lumo::RefCountPtr<Item> offered = counter.stations[i]->PickItemAt(px, py, true);
        if (!offered)
            continue;
        bool opaque = offered->HitTestPixel(px, py);
        bool wins = !best || (opaque && !bestOpaque) || (opaque == bestOpaque && offered->y >= best->y);
        if (wins) {
            best = offered;
            bestOpaque = opaque;
            from = counter.stations[i];
        }
    }
    if (best) {
        hand.hoverItem = best;
        hand.hoverStation = from;
        return true;
    }
    // With no item under the point, the first station whose HitTest passes becomes the hover with
    // no item.
    for (auto& station : counter.stations) {
        if (station->HitTest()) {
            hand.hoverStation = station;
            return true;
        }
    }
    return false;
}

bool Board::PickUpHovered() {
    if (hand.heldItem)
        return false;
    // PickUpItem reports true even when the station hands nothing over; only a missing station or
    // item, or a tutorial refusal, sends the press on to the stations' clicks.
    if (PickUpItem(hand.hoverStation, hand.hoverItem))
        return true;
    // The first station whose ClickAt handles the pointer ends the loop, so later stations never
    // see the click.
    ClickStations();
    return false;
}

bool Board::PickUpItem(Station* station, Item* item) {
    if (station == nullptr || item == nullptr)
        return false;
    if (IsTutorialActive() && !services.tutorial->IsPickSourceAllowed(station, item)) {
        Refuse();
        return false;
    }
    // The station decides what it gives up, so hand.heldItem may stay empty; the tutorial is told
    // of the move either way.
    hand.heldItem = station->TakeItem(item);
    services.tutorial->OnItemMoved();
    if (hand.heldItem)
        hand.keepFromBelt = station == counter.belt.Get() && !hand.heldItem->HasFlair();
    return true;
}

void Board::ClickStations() {
    for (size_t i = 0; i < counter.stations.size(); ++i) {
        Lumo::RefCountPtr<Station> station = counter.stations[i];
        if (station->ClickAt(hand.pointerX, hand.pointerY))
            return;
    }
}

bool Board::DropHeldItem(int clickCode, bool preview) {
    if (clickCode < 0 || !hand.heldItem)
        return false;
    Lumo::RefCountPtr<Station> best;
    // Among stations whose CanDrop accepts the item, the smallest reported distance wins. Stations
    // that refuse get a click in a real drop, or a hit test in a preview, in list order. The first
    // one that responds ends the call before later stations are scored.
    float bestDistance = 10000000.0f;
    for (size_t i = 0; i < counter.stations.size(); ++i) {
        Lumo::RefCountPtr<Station> station = counter.stations[i];
        float d = 0;
        if (station->CanDrop(hand.heldItem, &d) && d < bestDistance) {
            bestDistance = d;
            best = station;
            // A station that accepts the drop is never clicked or hit-tested.
            continue;
        }
        if (!preview) {
            if (station->ClickAt(hand.pointerX, hand.pointerY))
                return true;
        } else if (station->HitTest()) {
            hand.hoverStation = station;
            return true;
        }
    }
    if (preview) {
        if (!best)
            return false;
        Lumo::RefCountPtr<Item> handedBack;
        // Passing true only asks whether the target takes the item. The item it would hand back
        // becomes the hover item and the target becomes the hover station.
        bool accepts = best->DropItem(hand.heldItem, true, &handedBack);
        if (accepts) {
            hand.hoverItem = handedBack;
            hand.hoverStation = best;
        }
        return accepts;
    }
    // The tutorial is asked only when a target exists; without a target the refusal below applies.
    if (best && IsTutorialActive() && !services.tutorial->IsDropTargetAllowed(best, hand.heldItem)) {
        Refuse();
        return false;
    }
    // The scope object lives until the call returns, so it spans the drop and everything done with
    // the handed-back item.
    DropScope scope;
    (void)scope;
    Lumo::RefCountPtr<Item> handedBack;
    // A station may hand an item back in exchange, and that item goes straight into the hand.
    if (!best || !best->DropItem(hand.heldItem, false, &handedBack)) {
        Refuse();
        return false;
    }
    // The kept-from-belt mark passes to the handed-back item only when a belt item goes back onto
    // the belt and the belt reports tookNextInLine; in every other case the flag is cleared.
    if (hand.keepFromBelt && best.Get() == counter.belt.Get() && handedBack && counter.belt->tookNextInLine)
        handedBack->SetKeptFromBelt(true);
    else
        hand.keepFromBelt = false;
    hand.heldItem = handedBack;
    if (hand.heldItem) {
        hand.pickStamp = UpdateStamp();
        // The item is moved before the offset is taken, so the new item inherits the previous grab
        // offset, limited to ±75.
        MoveHeldItem(hand.pointerX, hand.pointerY);
        TakeGrabOffset(hand.pointerX, hand.pointerY);
        PlaySound(SOUND_PICKUP);
    }
    services.tutorial->OnItemMoved();
    return true;
}

// Uses the given item, or the held one if none is given. Among seated customers who are not
// robot-served, want the item and show an order, the largest seatedTicks wins, and ties go to the
// later place. testOnly asks ServeFromAfar whether the serve would work without doing it.
bool Board::AutoServe(Item* given, bool testOnly) {
    Lumo::RefCountPtr<Item> item = given != nullptr ? given : hand.heldItem.Get();
    if (!item)
        return false;
    if (IsTutorialActive() && !services.tutorial->AllowsAutoServe())
        return false;
    Customer* chosen = nullptr;
    // The low starting value lets any eligible customer win the first comparison.
    int longest = -1000000;
    for (CustomerSlot& place : counter.counterPlaces) {
        Customer* customer = place.customer;
        if (customer == nullptr || customer->robotServed || !customer->Wants(item) || !customer->ShowsOrder())
            continue;
        if (customer->seatedTicks >= longest) {
            longest = customer->seatedTicks;
            chosen = customer;
        }
    }
    if (chosen == nullptr)
        return false;
    bool served = chosen->ServeFromAfar(item, testOnly);
    if (!served || testOnly)
        return served;
    // Only when the held item was served is the hand emptied and, outside the tutorial, the
    // profile's hint count raised and marked for saving. A hovered item served directly leaves the
    // hand untouched.
    if (item.Get() == hand.heldItem.Get()) {
        if (!IsTutorialActive()) {
            if (MervaleProfile* player = GetProfile()) {
                ++player->autoServeHintCount;
                player->SetNeedsSave(true);
            }
        }
        hand.heldItem = nullptr;
        services.tutorial->OnItemMoved();
    }
    return true;
}

void Board::ReturnSamples(bool withSound) {
    if (!hand.heldItem || hand.heldItem->type != ITEM_SAMPLER)
        return;
    if (IsTutorialActive() && !services.tutorial->AllowsAutoServe()) {
        Refuse();
        return;
    }
    // If there is no treat station or TakeBackSamples fails, the sampler stays in the hand without
    // a sound.
    if (counter.treatStation && TakeBackSamples(hand.heldItem)) {
        hand.heldItem = nullptr;
        services.tutorial->OnItemMoved();
        if (withSound)
            PlaySound(SOUND_RIGHTCLICK_COMPLETE);
    }
}

void Board::UpdateCursor() {
    // The cursor changes only while the pointer is over the board, and the carrying cursor is used
    // only during live play with an item in hand.
    if (!isOver)
        return;
    if (IsPlayable() && play.running && hand.heldItem) {
        if (Lumo::gApp != nullptr)
            Lumo::gApp->SetCursor(11);
    } else if (services.app != nullptr) {
        services.app->SetDefaultCursor();
    }
}

} // namespace Mervale
