/*
 * Moves ingredient items along a sampled spline track and lets the player take them off, combine
 * with them or put items back. items is kept rearmost first by belt position (sortKey), and
 * drawList holds the same items as raw pointers in drawing order; the code here that adds,
 * replaces or removes an item changes both lists together. Update moves forward, each tick, the
 * items that have room and keeps BeltSpacing positions between them. DropItem finds the sampled
 * track point under a dropped item and, through DropAt, either combines it with a neighbouring
 * belt item or inserts it behind the rearmost one; picks and takes record the item just behind in
 * nextInLine.
 */
#include "game/board/ConveyorBelt.h"

#include "base/SystemServices.h"
#include "game/board/AssemblyRobot.h"
#include "game/board/TrashCan.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/AvailableItems.h"
#include "game/model/GameGlobals.h"
#include "game/model/Item.h"
#include "game/model/ItemCombine.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"

#include <algorithm>
#include <cmath>

namespace Mervale {

int BeltSpacing = 50;

namespace {

// A drop point belongs to the belt within this squared distance of a sampled track point; only every
// kSampleStep-th point is compared, since the test runs for every pointer move while an item is held.
constexpr float kCaptureRadiusSquared = 900.0f;
// On a 200-point track, points 0, 20, … 180 are compared, ten in all.
constexpr int kSampleStep = 20;
// Nothing is put back this close to the end of the track.
constexpr int kPlacementCeiling = 30;

} // namespace

ConveyorBelt::ConveyorBelt() {
    name = "belt";
}

ConveyorBelt::~ConveyorBelt() = default;

Lumo::Vector2 ConveyorBelt::PointAt(float position) const {
    // Whole positions read the track point directly; fractional ones are interpolated between
    // points.
    float whole = std::floor(position);
    if (whole == position)
        return path.GetPoint(static_cast<int>(position));
    return path.Interpolate(position);
}

void ConveyorBelt::AttachTrashCan(TrashCan* can, bool place) {
    trashCan = can;
    // Without place, or on a track with no points, only the pointer is stored.
    if (can != nullptr && place && path.GetPointCount() > 0) {
        const Lumo::Vector2& last = path.GetPoint(path.GetPointCount() - 1);
        can->SetPosition(static_cast<int>(last.x + 5), static_cast<int>(last.y + 15));
    }
}

bool ConveyorBelt::CanAcceptItem() const {
    if (items.empty())
        return true;
    // Room exists when the rearmost item is at least BeltSpacing from position 0, or the front
    // item is more than two spacings short of the end: with 300 points and spacing 50, that means
    // the rearmost at 50 or more, or the front below 200.
    int n = path.GetPointCount();
    return items.front()->sortKey >= static_cast<float>(BeltSpacing) ||
           items.back()->sortKey < static_cast<float>(n - 2 * BeltSpacing);
}

void ConveyorBelt::Place(Item* item, float position) {
    item->sortKey = position;
    Lumo::Vector2 point = PointAt(position);
    item->SetPosition(point.x, point.y);
}

void ConveyorBelt::AddItemAt(Item* item, float position) {
    // Pushed at the front of items, so the rearmost-first order holds only if position lies behind
    // every current item.
    items.push_front(item);
    drawList.push_back(item);
    SetBeltDisplayType(*item);
    Place(item, position);
}

bool ConveyorBelt::AddItemAtRear(Item* item) {
    // An empty belt starts BeltSpacing short of the end, otherwise BeltSpacing behind the
    // rearmost: with 300 points and spacing 50, items land at 250, 200, … 0, and a seventh is
    // refused at -50.
    float position = items.empty() ? static_cast<float>(path.GetPointCount() - BeltSpacing)
                                   : items.front()->sortKey - static_cast<float>(BeltSpacing);
    position = std::trunc(position);
    if (position < 0)
        return false;
    AddItemAt(item, position);
    return true;
}

void ConveyorBelt::Detach(Item* item) {
    item->sortKey = -1.0f;
    RestoreBeltLook(*item);
    auto drawn = std::find(drawList.begin(), drawList.end(), item);
    if (drawn != drawList.end())
        drawList.erase(drawn);
    // The belt's reference goes last: the caller may hold the item only through it.
    Lumo::RefCountPtr<Item> keep = item;
    auto held = std::find(items.begin(), items.end(), keep);
    if (held != items.end())
        items.erase(held);
}

void ConveyorBelt::Clear() {
    items.clear();
    drawList.clear();
}

void ConveyorBelt::Reset() {
    // Beyond Clear, Reset also empties the track and drops the robot, can and nextInLine links.
    path.Clear();
    Clear();
    robot = nullptr;
    trashCan = nullptr;
    nextInLine = nullptr;
    tookNextInLine = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Movement

void ConveyorBelt::Update() {
    Station::Update();
    // Going from the front item back, find the first item with more than BeltSpacing of free track
    // ahead (the end counts as n - 1); every item in front of it is queued and stays put.
    if (!items.empty()) {
        int n = path.GetPointCount();
        float obstacle = static_cast<float>(n - 1);
        auto found = items.end();
        for (auto it = items.end(); it != items.begin();) {
            --it;
            if (obstacle - (*it)->sortKey > static_cast<float>(BeltSpacing)) {
                found = it;
                break;
            }
            obstacle = (*it)->sortKey;
        }
        if (found != items.end()) {
            auto ahead = std::next(found);
            float limit = ahead == items.end() ? static_cast<float>(n) : (*ahead)->sortKey;
            // That item and all behind it advance by speed, each capped BeltSpacing behind the new
            // position of the item ahead (n for the front one) and kept at or above 0. With n 300,
            // spacing 50, speed 8 and items at 240 and 150, they go to 248 and 158; next tick the
            // front is capped at 250 and then queues, as 299 - 250 is not above 50.
            for (auto it = std::make_reverse_iterator(std::next(found)); it != items.rend(); ++it) {
                float moved = (*it)->sortKey + speed;
                moved = std::min(moved, limit - static_cast<float>(BeltSpacing));
                moved = std::max(moved, 0.0f);
                Place(*it, moved);
                limit = moved;
            }
        }
    }
    for (auto& item : items)
        item->Update();
}

// ---------------------------------------------------------------------------------------------------------------
// Drops

int ConveyorBelt::NearestPoint(const Lumo::Vector2& point, float* distanceSquared) const {
    int best = -1;
    // Starting from the capture radius, only sampled points strictly nearer than 30 units qualify;
    // a tie keeps the earlier point, and distanceSquared is written only on a hit.
    float bestDistance = kCaptureRadiusSquared;
    int n = path.GetPointCount();
    for (int i = 0; i < n; i += kSampleStep) {
        const Lumo::Vector2& p = path.GetPoint(i);
        float dx = p.x - point.x;
        float dy = p.y - point.y;
        float d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (best >= 0 && distanceSquared != nullptr)
        *distanceSquared = bestDistance;
    return best;
}

bool ConveyorBelt::DropDistance(Item* item, float* distanceSquared) {
    if (!item->IsPlaceable())
        return false;
    Lumo::Vector2 position(item->x, item->y);
    // Position (x, y) is tried first, then the center if it differs; the distance reported is that
    // of the first point that hits.
    if (NearestPoint(position, distanceSquared) >= 0)
        return true;
    Lumo::Vector2 center = item->GetCenter();
    return (center.x != position.x || center.y != position.y) && NearestPoint(center, distanceSquared) >= 0;
}

bool ConveyorBelt::DropItem(Item* item, bool testOnly, Lumo::RefCountPtr<Item>* out) {
    if (!item->IsPlaceable())
        return false;
    Lumo::Vector2 position(item->x, item->y);
    Lumo::Vector2 center = item->GetCenter();
    bool same = center.x == position.x && center.y == position.y;
    // The center may always combine, but may put the item back only when it equals the position;
    // when they differ, the position gets a second try with placement allowed.
    if (DropAt(item, center, same, testOnly, out))
        return true;
    return !same && DropAt(item, position, true, testOnly, out);
}

bool ConveyorBelt::DropAt(Item* item, const Lumo::Vector2& point, bool allowPlacement, bool testOnly,
                          Lumo::RefCountPtr<Item>* out) {
    int n = path.GetPointCount();
    int d = n > 0 ? NearestPoint(point, nullptr) : -1;
    if (d < 0)
        return false;
    // A: the rearmost item at or ahead of the point; B: the one directly behind it (the front item without A).
    auto a =
        std::find_if(items.begin(), items.end(), [d](const Lumo::RefCountPtr<Item>& i) { return i->sortKey >= d; });
    Item* ahead = a != items.end() ? a->Get() : nullptr;
    Item* behind = nullptr;
    if (ahead != nullptr && a != items.begin())
        behind = std::prev(a)->Get();
    else if (ahead == nullptr && !items.empty())
        behind = items.back().Get();
    // l is the position of the item ahead, or far beyond any track end when there is none.
    float l = ahead != nullptr ? ahead->sortKey : 100000.0f;
    if (IsTutorialActive()) {
        TutorialMgr2* tutorial = GetBoardTutorial();
        // The tutorial can forbid putting items back; combining is unaffected, as allowPlacement
        // is read only in the final check.
        allowPlacement = allowPlacement && tutorial != nullptr && tutorial->AllowsBeltDrop();
    }

    Item* candidate = nullptr;
    float m = 1000000.0f;
    // The combine candidate is whichever neighbour overlaps the dropped item; when both do, the
    // one nearer the drop point wins.
    if (ahead != nullptr && ahead->Overlaps(*item, 0)) {
        candidate = ahead;
        m = ahead->DistanceSquaredTo(point);
    }
    if (behind != nullptr && behind->Overlaps(*item, 0) && behind->DistanceSquaredTo(point) < m)
        candidate = behind;

    float place = static_cast<float>(d);
    // A put-back keeps BeltSpacing behind the item ahead: with the item ahead at 180, the drop at
    // 160 and spacing 50, the item is placed at 130.
    if (l - place < static_cast<float>(BeltSpacing))
        place = std::trunc(l - static_cast<float>(BeltSpacing));
    bool possible = true;
    if (behind == nullptr) {
        float t = robot != nullptr ? robot->GetProgress() : 0.0f;
        // With nothing behind, a point behind the robot's progress t moves up to t, unless t is
        // less than one spacing from the item ahead: with t at 40, an item ahead at 80 makes it
        // impossible, while one at 120 gives a place of 40.
        if (place < t) {
            if (2.0f * static_cast<float>(BeltSpacing) > l + static_cast<float>(BeltSpacing) - t)
                possible = false;
            else
                place = std::trunc(t);
        }
    }

    if (candidate != nullptr) {
        Lumo::RefCountPtr<Item> result;
        if (CombineItems(item, candidate, testOnly, &result)) {
            if (testOnly) {
                if (out != nullptr)
                    *out = candidate;
                return true;
            }
            // Holds the candidate while a different result overwrites its list slot.
            Lumo::RefCountPtr<Item> keepCandidate = candidate;
            auto slot = std::find(items.begin(), items.end(), keepCandidate);
            float candidatePosition = candidate->sortKey;
            // A new item takes over the candidate's list slot, draw slot and position, and the
            // candidate is marked off the belt.
            if (result.Get() != candidate) {
                *slot = result;
                std::replace(drawList.begin(), drawList.end(), candidate, result.Get());
                candidate->sortKey = -1.0f;
                result->sortKey = candidatePosition;
                result->SetPosition(candidate->x, candidate->y);
            }
            // Without out, the result stays on the belt. With out, it is taken off, tookNextInLine
            // records whether the candidate was nextInLine, and nextInLine moves to the item just
            // behind, left unchanged when the slot was the rearmost.
            if (out == nullptr)
                return true;
            tookNextInLine = candidate == nextInLine.Get();
            if (slot != items.begin())
                nextInLine = *std::prev(slot);
            *out = result;
            Detach(result);
            return true;
        }
    }

    // An item is put back only with nothing behind the drop point, that is, behind the rearmost
    // item, on the track and short of the ceiling.
    if (behind != nullptr || !possible || place < 0 || place >= static_cast<float>(n - kPlacementCeiling) ||
        !allowPlacement)
        return false;
    if (testOnly)
        return true;
    items.push_front(item);
    drawList.push_back(item);
    SetBeltDisplayType(*item);
    Place(item, place);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Picks and inventory

Lumo::RefCountPtr<Item> ConveyorBelt::PickItemAt(int px, int py, bool peekOnly) {
    Item* chosen = nullptr;
    bool chosenOpaque = false;
    for (auto& item : items) {
        if (!item->HitTestBounds(px, py))
            continue;
        bool opaque = item->HitTestPixel(px, py);
        // A hit on an opaque pixel beats a hit on bounds only; between equal hits the greater y
        // wins, the item DrawItems paints later, and a tie on y keeps the earlier list item.
        if (chosen == nullptr || (opaque && !chosenOpaque) || (opaque == chosenOpaque && item->y > chosen->y)) {
            chosen = item;
            chosenOpaque = opaque;
        }
    }
    if (chosen == nullptr)
        return nullptr;
    Lumo::RefCountPtr<Item> picked = chosen;
    if (!peekOnly) {
        auto slot = std::find(items.begin(), items.end(), picked);
        // nextInLine becomes the item just behind the taken one; taking the rearmost leaves it
        // unchanged.
        if (slot != items.begin())
            nextInLine = *std::prev(slot);
        Detach(chosen);
    }
    return picked;
}

Lumo::RefCountPtr<Item> ConveyorBelt::TakeItem(Item* item) {
    Lumo::RefCountPtr<Item> taken = item;
    auto slot = std::find(items.begin(), items.end(), taken);
    // An item not on the belt gives nullptr; taken keeps the reference alive through Detach.
    if (slot == items.end())
        return nullptr;
    if (slot != items.begin())
        nextInLine = *std::prev(slot);
    Detach(item);
    return taken;
}

bool ConveyorBelt::RemoveItem(Item* item, bool) {
    Lumo::RefCountPtr<Item> keep = item;
    if (std::find(items.begin(), items.end(), keep) == items.end())
        return false;
    Detach(item);
    return true;
}

void ConveyorBelt::ReportItems(AvailableItems& inventory) {
    for (auto& item : items)
        inventory.AddItem(item, ITEM_NONE, 0);
}

void ConveyorBelt::GetItems(std::vector<Item*>& list) {
    for (auto& item : items)
        list.push_back(item);
}

bool ConveyorBelt::AddPowerUp(int kind, int ticks) {
    // Money needs at least 10 items on the belt. Only items without a power-up that are not treats
    // qualify, and RandomBelow picks one of them.
    if (kind == POWERUP_MONEY && items.size() < 10)
        return false;
    std::vector<Item*> candidates;
    for (auto& item : items) {
        if (item->powerUpCount == 0 && item->type != ITEM_TREAT)
            candidates.push_back(item);
    }
    if (candidates.empty())
        return false;
    candidates[Lumo::RandomBelow(static_cast<uint32_t>(candidates.size()))]->AddPowerUp(kind, ticks);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void ConveyorBelt::Draw(Lumo::Graphics& g) {
    if (drawsOwnItems)
        DrawItems(g);
}

void ConveyorBelt::DrawItems(Lumo::Graphics& g) {
    // While the board is paused in a level without a touch interface, the belt items are not
    // drawn.
    if (IsBoardPausedInLevel() && !IsTouchInterface())
        return;
    // Items of equal height keep their list order, so that a replay draws the same picture.
    std::stable_sort(drawList.begin(), drawList.end(), [](const Item* a, const Item* b) { return a->y < b->y; });
    for (Item* item : drawList)
        item->Draw(g);
    // The robot mask is drawn after the items, so it lies over them.
    if (Lumo::Image* mask = FetchImageById(IMAGE_ASSEMBLYROBOT_MASK_ID))
        g.DrawImage(mask, 0, 59);
}

void ConveyorBelt::DrawDebug(Lumo::Graphics& g) {
    for (auto& item : items)
        item->DrawDebug(g);
}

} // namespace Mervale
