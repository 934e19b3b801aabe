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

void Refuse() {
    PlaySound(SOUND_ERROR);
}

bool IsLeftPress(int clickCode) {
    return clickCode == 1 || clickCode == 2;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Entry points

void Board::MouseDown(int px, int py, int clickCode) {
    pointerX = px;
    pointerY = py;
    OnMouseDown(px, py, clickCode);
}

void Board::MouseMove(int px, int py) {
    pointerX = px;
    pointerY = py;
    MoveHeldItem(px, py);
}

void Board::MouseDrag(int px, int py) {
    pointerX = px;
    pointerY = py;
    MoveHeldItem(px, py);
}

void Board::MouseUpCode(int, int, int) {}

void Board::MouseEnter() {
    UpdateCursor();
}

void Board::MouseLeave() {
    if (app != nullptr)
        app->SetDefaultCursor();
}

void Board::TouchBegan(int id, int px, int py) {
    px = std::clamp(px, 10, std::max(10, width - 10));
    py = std::clamp(py, 10, std::max(10, height - 10));
    touchStartStamp = UpdateStamp();
    touchStartX = px;
    touchStartY = py;
    touchId = id;
    pointerX = px;
    pointerY = py;
    if (!(IsTutorialActive() && !tutorial->AllowsStationClicks()) && !paused)
        MoveHeldItem(px, py);
    OnMouseDown(px, py, 1);
}

void Board::TouchMoved(int id, int px, int py) {
    if (id != touchId)
        return;
    pointerX = std::clamp(px, 10, std::max(10, width - 10));
    pointerY = std::clamp(py, 10, std::max(10, height - 10));
    // A moving touch carries the item only without the move guards, and TouchMoveGuard is never switched off.
    if (!OnlyMoveWhenValid && !TouchMoveGuard && !(IsTutorialActive() && !tutorial->AllowsStationClicks()))
        MoveHeldItem(pointerX, std::min(pointerY, 380));
}

void Board::TouchEnded(int id, int px, int py) {
    if (id != touchId)
        return;
    pointerX = std::clamp(px, 10, std::max(10, width - 10));
    pointerY = std::clamp(py, 10, std::max(10, height - 10));
    touchId = -1;
}

void Board::KeyChar(int character) {
    int key = std::tolower(character);
    if (key == ' ') {
        MouseDown(pointerX, pointerY, -1);
        return;
    }
    if (key == 'p') {
        SetPaused(!paused);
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
    pickStamp = UpdateStamp();
    if (!heldItem)
        return;
    grabOffsetX = std::clamp(static_cast<int>(heldItem->x - static_cast<float>(px)), -75, 75);
    grabOffsetY = std::clamp(static_cast<int>(heldItem->y - static_cast<float>(py)), -75, 75);
}

void Board::MoveHeldItem(int px, int py) {
    if (heldItem)
        heldItem->SetPosition(static_cast<float>(px + grabOffsetX), static_cast<float>(py + grabOffsetY));
}

void Board::OnMouseDown(int px, int py, int clickCode) {
    if (paused) {
        SetPaused(false);
        return;
    }
    if (!IsPlayable() || !running)
        return;
    if (heldItem) {
        if (clickCode < 0 && heldItem->type == ITEM_SAMPLER) {
            ReturnSamples(true);
            return;
        }
        DropHeldItem(clickCode, false);
    } else {
        if (clickCode < 0 && hoverItem && !AutoServe(hoverItem, true)) {
            Refuse();
            return;
        }
        if (IsLeftPress(clickCode) && IsTutorialActive() && !tutorial->AllowsStationClicks()) {
            Refuse();
            return;
        }
        if (PickUpHovered() && heldItem) {
            TakeGrabOffset(px, py);
            MoveHeldItem(px, py);
            if (IsLeftPress(clickCode))
                PlaySound(SOUND_PICKUP);
        }
    }
    if (clickCode < 0 && !AutoServe(nullptr, false) && heldItem)
        Refuse();
}

void Board::UpdateHover() {
    if (hoverItem)
        hoverItem->highlighted = false;
    if (hoverStation)
        hoverStation->highlighted = false;
    hoverItem = nullptr;
    hoverStation = nullptr;
    if (heldItem)
        DropHeldItem(1, true);
    else
        PickAt(pointerX, pointerY);
    if (hoverItem)
        hoverItem->highlighted = true;
    else if (hoverStation)
        hoverStation->highlighted = true;
}

bool Board::PickAt(int px, int py) {
    Lumo::RefCountPtr<Item> best;
    Lumo::RefCountPtr<Station> from;
    bool bestOpaque = false;
    for (size_t i = 0; i < stations.size(); ++i) {
        Lumo::RefCountPtr<Item> offered = stations[i]->PickItemAt(px, py, true);
        if (!offered)
            continue;
        bool opaque = offered->HitTestPixel(px, py);
        bool wins = !best || (opaque && !bestOpaque) || (opaque == bestOpaque && offered->y >= best->y);
        if (wins) {
            best = offered;
            bestOpaque = opaque;
            from = stations[i];
        }
    }
    if (best) {
        hoverItem = best;
        hoverStation = from;
        return true;
    }
    for (auto& station : stations) {
        if (station->HitTest()) {
            hoverStation = station;
            return true;
        }
    }
    return false;
}

bool Board::PickUpHovered() {
    if (heldItem)
        return false;
    if (PickUpItem(hoverStation, hoverItem))
        return true;
    ClickStations();
    return false;
}

bool Board::PickUpItem(Station* station, Item* item) {
    if (station == nullptr || item == nullptr)
        return false;
    if (IsTutorialActive() && !tutorial->IsPickSourceAllowed(station, item)) {
        Refuse();
        return false;
    }
    heldItem = station->TakeItem(item);
    tutorial->OnItemMoved();
    if (heldItem)
        keepFromBelt = station == belt.Get() && !heldItem->HasFlair();
    return true;
}

void Board::ClickStations() {
    for (size_t i = 0; i < stations.size(); ++i) {
        Lumo::RefCountPtr<Station> station = stations[i];
        if (station->ClickAt(pointerX, pointerY))
            return;
    }
}

bool Board::DropHeldItem(int clickCode, bool preview) {
    if (clickCode < 0 || !heldItem)
        return false;
    Lumo::RefCountPtr<Station> best;
    float bestDistance = 10000000.0f;
    for (size_t i = 0; i < stations.size(); ++i) {
        Lumo::RefCountPtr<Station> station = stations[i];
        float d = 0;
        if (station->CanDrop(heldItem, &d) && d < bestDistance) {
            bestDistance = d;
            best = station;
            continue;
        }
        if (!preview) {
            if (station->ClickAt(pointerX, pointerY))
                return true;
        } else if (station->HitTest()) {
            hoverStation = station;
            return true;
        }
    }
    if (preview) {
        if (!best)
            return false;
        Lumo::RefCountPtr<Item> handedBack;
        bool accepts = best->DropItem(heldItem, true, &handedBack);
        if (accepts) {
            hoverItem = handedBack;
            hoverStation = best;
        }
        return accepts;
    }
    if (best && IsTutorialActive() && !tutorial->IsDropTargetAllowed(best, heldItem)) {
        Refuse();
        return false;
    }
    DropScope scope;
    (void)scope;
    Lumo::RefCountPtr<Item> handedBack;
    if (!best || !best->DropItem(heldItem, false, &handedBack)) {
        Refuse();
        return false;
    }
    if (keepFromBelt && best.Get() == belt.Get() && handedBack && belt->tookNextInLine)
        handedBack->SetKeptFromBelt(true);
    else
        keepFromBelt = false;
    heldItem = handedBack;
    if (heldItem) {
        pickStamp = UpdateStamp();
        MoveHeldItem(pointerX, pointerY);
        TakeGrabOffset(pointerX, pointerY);
        PlaySound(SOUND_PICKUP);
    }
    tutorial->OnItemMoved();
    return true;
}

bool Board::AutoServe(Item* given, bool testOnly) {
    Lumo::RefCountPtr<Item> item = given != nullptr ? given : heldItem.Get();
    if (!item)
        return false;
    if (IsTutorialActive() && !tutorial->AllowsAutoServe())
        return false;
    Customer* chosen = nullptr;
    int longest = -1000000;
    for (CustomerSlot& place : counterPlaces) {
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
    if (item.Get() == heldItem.Get()) {
        if (!IsTutorialActive()) {
            if (MervaleProfile* player = GetProfile()) {
                ++player->autoServeHintCount;
                player->SetNeedsSave(true);
            }
        }
        heldItem = nullptr;
        tutorial->OnItemMoved();
    }
    return true;
}

void Board::ReturnSamples(bool withSound) {
    if (!heldItem || heldItem->type != ITEM_SAMPLER)
        return;
    if (IsTutorialActive() && !tutorial->AllowsAutoServe()) {
        Refuse();
        return;
    }
    if (treatStation && TakeBackSamples(heldItem)) {
        heldItem = nullptr;
        tutorial->OnItemMoved();
        if (withSound)
            PlaySound(SOUND_RIGHTCLICK_COMPLETE);
    }
}

void Board::UpdateCursor() {
    if (!isOver)
        return;
    if (IsPlayable() && running && heldItem) {
        if (Lumo::gApp != nullptr)
            Lumo::gApp->SetCursor(11);
    } else if (app != nullptr) {
        app->SetDefaultCursor();
    }
}

} // namespace Mervale
