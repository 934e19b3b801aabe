/*
 * Drives the robot one tick at a time. Update walks the eye frame toward its target. When the
 * robot is idle and the belt has room, it takes the next queued or chosen item. That item moves
 * along outPath as progress grows by the belt's speed, and it is handed to the belt once progress
 * reaches BeltSpacing. Items come first from the queue filled by QueueItem, otherwise from
 * ChooseNextItem, which weighs what the board holds against what customers need. No item moves
 * before AttachBelt, since Update returns early without a belt.
 */
#include "game/board/AssemblyRobot.h"

#include "base/SystemServices.h"
#include "game/board/Board.h"
#include "game/model/AvailableItems.h"
#include "game/model/GameGlobals.h"
#include "game/model/ItemCombine.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "graphics/Graphics.h"

namespace Mervale {

AssemblyRobot::AssemblyRobot(Board* owner) : board(owner) {
    eyes = new ImageInfo(FetchImageById(IMAGE_ASSEMBLYROBOTEYES_ID), 65, 32, 5, -1, -1, false);
}

AssemblyRobot::~AssemblyRobot() = default;

void AssemblyRobot::Refresh() {
    // Builds the eye image info again from whatever image the id now fetches.
    eyes = new ImageInfo(FetchImageById(IMAGE_ASSEMBLYROBOTEYES_ID), 65, 32, 5, -1, -1, false);
}

void AssemblyRobot::SetPosition(int px, int py) {
    Station::SetPosition(px, py);
    // The draw order follows the vertical position, 30 below it.
    drawOrder = py + 30;
}

void AssemblyRobot::AttachBelt(ConveyorBelt* conveyor) {
    belt = conveyor;
    conveyor->SetRobot(this);
    const Lumo::Vector2& start = conveyor->GetPath().GetPoint(0);
    SetPosition(static_cast<int>(start.x), static_cast<int>(start.y));
    Lumo::SplineCurve curve;
    curve.InsertPoint(124, 122, -1);
    curve.InsertPoint(166, 132, -1);
    // The path is kept relative to (x - 180, y - 130), so this last point, the belt start minus
    // that origin, is about (180, 130). The path therefore ends where the robot stands, on the
    // belt's first point.
    curve.InsertPoint(start.x - static_cast<float>(x - 180), start.y - static_cast<float>(y - 130), -1);
    curve.Fit();
    outPath.BuildFromCurve(curve);
}

void AssemblyRobot::QueueItem(Item* item, bool atBack) {
    if (atBack)
        queue.push_back(item);
    else
        queue.push_front(item);
    // A queued item goes out without waiting for a running delay.
    delay = 0;
}

void AssemblyRobot::Clear(int count) {
    currentItem = nullptr;
    // Keeps the first count items from the front; a negative count empties the queue.
    while (static_cast<int>(queue.size()) > std::max(count, 0))
        queue.pop_back();
    progress = 0;
    delay = 0;
}

void AssemblyRobot::React(int ticks) {
    reactionTicks = std::max(reactionTicks, ticks);
    eyeTarget = 0;
}

void AssemblyRobot::Update() {
    // While a reaction runs the eyes head for frame 0, one frame per tick; when it runs out they
    // head back to 16.
    if (reactionTicks > 0 && --reactionTicks == 0)
        eyeTarget = 16;
    if (eyeFrame < eyeTarget)
        ++eyeFrame;
    else if (eyeFrame > eyeTarget)
        --eyeFrame;
    if (!belt)
        return;
    // A progress of 0 means no item is on its way; the delay and the belt's room are checked only
    // then.
    if (progress == 0) {
        if (delay > 0) {
            --delay;
            return;
        }
        if (!belt->CanAcceptItem())
            return;
        if (!PrepareNextItem())
            return;
    }
    progress += belt->speed;
    // Once the item has covered BeltSpacing, it enters the belt at index 0 and the robot is idle
    // again. An empty run, where no item was made, ends the same way without adding anything.
    if (progress >= static_cast<float>(BeltSpacing)) {
        if (currentItem) {
            belt->AddItemAt(currentItem, 0);
            currentItem = nullptr;
        }
        progress = 0;
        return;
    }
    if (currentItem) {
        currentItem->Update();
        int count = outPath.GetPointCount();
        if (count > 0) {
            // The path point follows progress linearly. With 20 points and progress at half of
            // BeltSpacing, 19 × 0.5 = 9.5, which truncates to index 9.
            int index = static_cast<int>(static_cast<float>(count - 1) * progress / static_cast<float>(BeltSpacing));
            const Lumo::Vector2& p = outPath.GetPoint(index);
            currentItem->SetPosition(static_cast<float>(x - 180) + p.x, static_cast<float>(y - 130) + p.y);
        }
    }
}

bool AssemblyRobot::PrepareNextItem() {
    if (!queue.empty()) {
        currentItem = queue.front();
        queue.pop_front();
    } else if (board->IsTutorialActive()) {
        return false;
    } else {
        ChooseNextItem();
    }
    if (currentItem) {
        SetBeltDisplayType(*currentItem);
        if (!conveyorSoundPlayed) {
            PlaySound(SOUND_CONVEYOR);
            conveyorSoundPlayed = true;
        }
    } else {
        // With nothing to make, the robot still runs one empty cycle, then waits BeltSpacing ticks
        // before asking again.
        delay = BeltSpacing;
    }
    return true;
}

void AssemblyRobot::ChooseNextItem() {
    AvailableItems inventory(board);
    inventory.handItem = board->hand.heldItem;
    std::vector<Customer*> seated;
    board->GetCustomersByWait(seated);
    board->ReportItems(inventory, true);
    int lookAhead = board->setUp.levelRecord.MaxLookAhead;
    int missing = 0;
    for (Customer* customer : seated) {
        if (!customer->CanBeSupplied(inventory))
            ++missing;
    }
    // When any seated customer is short, 65 times in 100 the waiting line is skipped, because
    // missing then already equals lookAhead.
    if (missing > 0 && Lumo::RandomNext() % 100 < 65)
        missing = lookAhead;
    for (auto& customer : board->counter.waitingQueue) {
        // Otherwise, waiting customers are checked in order until the short ones counted reach
        // lookAhead.
        if (missing >= lookAhead)
            break;
        if (!customer->CanBeSupplied(inventory))
            ++missing;
    }
    int kind = inventory.PickMissingKind();
    if (kind != ITEM_NONE)
        currentItem = new Item(kind);
}

void AssemblyRobot::FillBelt() {
    // The sound is marked as played first, so filling the belt at once stays silent.
    conveyorSoundPlayed = true;
    while (belt && belt->CanAcceptItem()) {
        PrepareNextItem();
        // Stops when nothing was made or the belt refuses the item; each accepted item is let go
        // so the next can be prepared.
        if (!currentItem || !belt->AddItemAtRear(currentItem))
            break;
        currentItem = nullptr;
    }
}

void AssemblyRobot::ReportItems(AvailableItems& inventory) {
    // Only the item in the hatch counts; queued items are not reported.
    if (currentItem)
        inventory.AddItem(currentItem, ITEM_NONE, 0);
}

Lumo::RefCountPtr<Item> AssemblyRobot::PickItemAt(int, int, bool) {
    return nullptr;
}

void AssemblyRobot::DrawEyes(Lumo::Graphics& g) {
    if (eyes)
        eyes->DrawCel(g, eyeFrame / 4);
}

void AssemblyRobot::Draw(Lumo::Graphics& g) {
    // Frames 16 to 19 (cel 4) are the resting eyes, which DrawBackground already draws.
    if (eyeFrame < 16 || eyeFrame > 19)
        DrawEyes(g);
    if (currentItem && !IsBoardPausedInLevel())
        currentItem->Draw(g);
}

void AssemblyRobot::DrawBackground(Lumo::Graphics& g) {
    if (Lumo::Image* left = FetchImageById(IMAGE_ASSEMBLYROBOT_LEFT_ID))
        g.DrawImage(left, 0, 0);
    if (Lumo::Image* right = FetchImageById(IMAGE_ASSEMBLYROBOT_RIGHT_ID))
        g.DrawImage(right, 227, 149);
    DrawEyes(g);
}

} // namespace Mervale
