// FillingStation: drops, the fill over the ticks, the fill sound, the speed power-up, picks and the inventory.
#include "game/board/FillingStation.h"

#include "app/LumoAppBase.h"
#include "audio/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/ImageStation.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/AvailableItems.h"
#include "game/model/ComplexItem.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameNames.h"
#include "game/model/GamePictures.h"
#include "game/model/ItemCombine.h"
#include "game/model/SoundMgr.h"
#include "graphics/MemoryImage.h"

#include <algorithm>

namespace Mervale {

namespace {

// Condiments that finish a snack tray: any one of them is enough.
constexpr int kSnackCondiments = FLAIR_KETCHUP | FLAIR_MUSTARD | FLAIR_MAYO;

// Returns the board's tutorial manager; it may be null, so every caller checks before notifying
// it.
TutorialMgr2* Tutorial() {
    return GetBoardTutorial();
}

} // namespace

FillingStation::FillingStation() = default;

FillingStation::~FillingStation() {
    // The channel belongs to the application's sound manager: a machine that goes away lets go of what it took.
    ReleaseFillSound();
}

// ---------------------------------------------------------------------------------------------------------------
// Configuration

void FillingStation::AddProduct(int inputType, int productType) {
    // Adds a dispenser keyed by the input item type, replacing any earlier entry for that type.
    // The product is also recorded in products, so DropItem accepts an already-made product as a
    // finished item.
    Dispenser entry;
    entry.product = productType;
    setUp.dispensers[inputType] = entry;
    setUp.products.insert(productType);
}

// Adds a dispenser that adds flair bits instead of changing the item's type. Nothing is added to
// products, so flaired results are not accepted as finished drops by this rule.
void FillingStation::AddFlairProduct(int inputType, int flairBits) {
    Dispenser entry;
    entry.flair = flairBits;
    setUp.dispensers[inputType] = entry;
}

void FillingStation::SetFillTime(int ticks) {
    setUp.defaultFillTime = ticks;
}

// Finds the first dispenser whose input type, or that type's container type, equals productType,
// and sets its fill time. Only that one entry changes. Returns false when no entry matches.
bool FillingStation::SetProductFillTime(int ticks, int productType) {
    for (auto& entry : setUp.dispensers) {
        if (entry.first != productType && ContainerTypeOf(entry.first) != productType)
            continue;
        // A time below one tick keeps the default, as 0 does.
        entry.second.fillTime = ticks >= 1 ? ticks : 0;
        return true;
    }
    return false;
}

// Copies fill times only from another FillingStation. Only input types both machines share take
// the other machine's time; entries that exist only on the other machine are ignored.
void FillingStation::CopyFillTimes(LayoutMachine& from) {
    auto* other = dynamic_cast<FillingStation*>(&from);
    if (other == nullptr)
        return;
    setUp.defaultFillTime = other->setUp.defaultFillTime;
    for (auto& entry : setUp.dispensers) {
        auto found = other->setUp.dispensers.find(entry.first);
        if (found != other->setUp.dispensers.end())
            entry.second.fillTime = found->second.fillTime;
    }
}

void FillingStation::SetHighlightPartner(Station* partner) {
    setUp.highlightPartner = dynamic_cast<FillingStation*>(partner);
}

void FillingStation::AddStackedMachine(Station* machine) {
    auto* stacked = dynamic_cast<FillingStation*>(machine);
    if (stacked == nullptr)
        return;
    // The first stacked machine fills slot 0 and every later one fills slot 1, so a third call
    // replaces the second. A stacked machine stops drawing its own upper layer.
    setUp.stackedMachines[setUp.stackedMachines[0] == nullptr ? 0 : 1] = stacked;
    stacked->setUp.drawsUpperLayer = false;
}

void FillingStation::SetDirtyDecoration(Station* decoration) {
    setUp.dirtyDecoration = dynamic_cast<ImageStation*>(decoration);
}

// ---------------------------------------------------------------------------------------------------------------
// Sound

void FillingStation::ReleaseFillSound() {
    // Release is called before the pointer is cleared. ForgetFillSound below clears the pointer
    // without calling Release.
    if (filling.fillSound != nullptr)
        filling.fillSound->Release();
    filling.fillSound = nullptr;
}

void FillingStation::ForgetFillSound() {
    filling.fillSound = nullptr;
}

// Does nothing unless the sound is playing. The paused flag lets UpdateFillSound restart the sound
// on its next tick.
void FillingStation::PauseFillSound() {
    if (filling.fillSound == nullptr || !filling.fillSound->IsPlaying())
        return;
    filling.fillSoundPaused = true;
    filling.fillSound->Stop(false);
}

void FillingStation::StartFillSound() {
    // With speed-up on, the done sound plays once in place of the fill loop, and no channel is
    // kept.
    if (speedUp.speedOn && setUp.doneSound != RESOURCE_ID_NONE) {
        ReleaseFillSound();
        PlaySound(FetchSoundById(setUp.doneSound));
        return;
    }
    if (setUp.fillSoundId == RESOURCE_ID_NONE)
        return;
    ReleaseFillSound();
    Lumo::SoundManager* manager = Lumo::gApp != nullptr ? Lumo::gApp->mSoundManager : nullptr;
    if (manager == nullptr)
        return;
    // Without a free channel the machine fills silently.
    filling.fillSound = manager->GetSoundInstance(FetchSoundById(setUp.fillSoundId));
    if (filling.fillSound == nullptr)
        return;
    // The sound's lifetime follows the fill time, limited to 50..100000 ticks. A fill time of 30
    // gives 50 ticks and 200 gives 200. DropItem sets fillTime before it calls this, so the order
    // of those calls matters.
    filling.fillSoundTicks = std::clamp(filling.fillTime, 50, 100000);
    filling.fillSoundPaused = false;
    filling.fillSound->Play(false, false);
}

// Runs once per tick while an item is held. It counts the sound's lifetime down, restarts a paused
// sound, and fades the volume over the last 30 ticks.
void FillingStation::UpdateFillSound() {
    if (filling.fillSound == nullptr) {
        filling.fillSoundTicks = 0;
        return;
    }
    if (filling.fillSoundTicks <= 0)
        return;
    if (filling.fillSoundPaused && !filling.fillSound->IsPlaying()) {
        filling.fillSound->Play(false, false);
        filling.fillSoundPaused = false;
    }
    --filling.fillSoundTicks;
    // At zero the channel is released. Below 30 the volume is ticks/30, so 15 ticks left gives
    // 0.5.
    if (filling.fillSoundTicks == 0)
        ReleaseFillSound();
    else if (filling.fillSoundTicks < 30)
        filling.fillSound->SetVolume(static_cast<double>(filling.fillSoundTicks) / 30.0);
}

// ---------------------------------------------------------------------------------------------------------------
// Drops

bool FillingStation::DropDistance(Item* dropped, float* distanceSquared) {
    // An item counts as dropped on this machine within a radius of 50.
    return WithinDropRadius(*dropped, 50, distanceSquared);
}

// On an occupied machine only a finished item can take a drop. The drop is combined with it first;
// if combining fails, the items are swapped only when the caller can take the old item through
// out.
bool FillingStation::DropItem(Item* dropped, bool testOnly, Lumo::RefCountPtr<Item>* out) {
    // 1. A machine with an item: a finished one may combine with the dropped item or change places with it.
    if (filling.item) {
        if (!IsFinished())
            return false;
        Lumo::RefCountPtr<Item> result;
        // In test mode out gets the current item and nothing changes. Otherwise the combined
        // result goes to the machine's position and is handed out at once when out is given,
        // leaving the machine empty.
        if (CombineItems(dropped, filling.item, testOnly, &result)) {
            if (testOnly) {
                if (out != nullptr)
                    *out = filling.item;
                return true;
            }
            filling.item = result;
            filling.flights.Clear();
            filling.item->SetPosition(static_cast<float>(x), static_cast<float>(y));
            if (out != nullptr) {
                *out = filling.item;
                ClearItem();
            }
            return true;
        }
        if (out == nullptr)
            return false;
    }

    // 2. What the machine makes of the dropped item.
    const Dispenser* entry = nullptr;
    bool finished = false;
    auto found = setUp.dispensers.find(dropped->type);
    // A type with no dispenser is accepted only if it is a known product; it then sits as finished
    // with no dispenser.
    if (found == setUp.dispensers.end()) {
        if (setUp.products.count(dropped->type) == 0)
            return false;
        finished = true;
    } else {
        entry = &found->second;
        // A snack must be a ComplexItem whose first part is a snack tray. Trays and snacks count
        // as finished once they carry any of the condiment flairs.
        if (dropped->type == ITEM_SNACKTRAY || dropped->type == ITEM_SNACK) {
            if (dropped->type == ITEM_SNACK) {
                auto* snack = dynamic_cast<ComplexItem*>(dropped);
                if (snack == nullptr || snack->parts.empty() || snack->parts.front()->type != ITEM_SNACKTRAY)
                    return false;
            }
            finished = (dropped->flairMask & kSnackCondiments) != 0;
        }
    }

    // 3. The previous item goes to the hand.
    if (out != nullptr)
        *out = filling.item;
    // Test mode stops here, after reporting what would go to the hand but before any state
    // changes.
    if (testOnly)
        return true;

    // 4. The fill.
    drawing.fallingPieces.clear();
    flashCounter = 0;
    filling.item = dropped;
    filling.flights.Clear();
    filling.item->SetPosition(static_cast<float>(x), static_cast<float>(y));
    // Setting fillTicks equal to fillTime makes Update skip the fill, so no sound or tutorial
    // notice follows.
    if (finished) {
        filling.dispenser = nullptr;
        filling.fillTicks = filling.fillTime;
        RestFryPieces();
        return true;
    }
    filling.dispenser = entry;
    // The fill time is the entry's own time, else the default. Speed-up forces 10 ticks and the
    // tutorial forces 100. For example, entry 0 with default 200 gives 200, or 10 with speed on.
    filling.fillTime = entry->fillTime != 0 ? entry->fillTime : setUp.defaultFillTime;
    if (speedUp.speedOn)
        filling.fillTime = 10;
    else if (IsTutorialActive())
        filling.fillTime = 100;
    // An item that already has the dispenser's flair bits, as HasFlairs judges, is treated as done
    // without a fill.
    if (entry->flair != 0 && filling.item->HasFlairs(entry->flair)) {
        filling.fillTicks = filling.fillTime;
        RestFryPieces();
        return true;
    }
    // Counting from zero, Update advances one tick at a time until CompleteFill runs.
    filling.fillTicks = 0;
    RestFryPieces();
    // The drink's bubbles are those of the product it becomes.
    if (entry->product != ITEM_NONE)
        filling.item->CreateFizz(entry->product);
    StartFillSound();
    if (TutorialMgr2* tutorial = Tutorial())
        tutorial->OnMachineFilled(this);
    return true;
}

// Applies the dispenser's effect. Flair bits are added if it has any; otherwise the item takes the
// product type and new fizz. An item with no dispenser keeps its type.
void FillingStation::CompleteFill() {
    filling.fillTicks = filling.fillTime;
    if (filling.item && filling.dispenser != nullptr) {
        if (filling.dispenser->flair != 0) {
            filling.item->AddFlair(filling.dispenser->flair);
        } else if (filling.dispenser->product != ITEM_NONE) {
            filling.item->SetType(filling.dispenser->product);
            filling.item->CreateFizz();
        }
    }
    if (TutorialMgr2* tutorial = Tutorial())
        tutorial->OnMachineDone(this);
    drawing.fallingPieces.clear();
    RestFryPieces();
}

// The dispenser pointer is kept here; Reset also clears it.
void FillingStation::ClearItem() {
    filling.item = nullptr;
    filling.flights.Clear();
    filling.fillTicks = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Ticks and the speed power-up

void FillingStation::Update() {
    Station::Update();
    if (setUp.bubbles)
        setUp.bubbles->Update();
    // The glow and fly counters only count down while speed-up is on.
    if (speedUp.speedOn) {
        if (speedUp.speedGlowTicks > 0)
            --speedUp.speedGlowTicks;
        if (speedUp.speedFlyTicks > 0)
            --speedUp.speedFlyTicks;
    }
    filling.flights.Update();
    if (!filling.item)
        return;
    filling.item->Update();
    UpdateFillSound();
    // A completed fill does nothing more per tick.
    if (filling.fillTicks >= filling.fillTime)
        return;
    ++filling.fillTicks;
    // The done sound starts doneSoundLead ticks before the end. With fillTime 200 and a lead of
    // 20, it plays at tick 180.
    if (setUp.doneSound != RESOURCE_ID_NONE && filling.fillTicks == filling.fillTime - setUp.doneSoundLead)
        PlaySound(FetchSoundById(setUp.doneSound));
    if (!drawing.fryPieces.empty())
        UpdateFryer();
    if (filling.fillTicks >= filling.fillTime)
        CompleteFill();
}

// Turning speed-up on during a fill completes it at once and silences the fill sound. Turning it
// off leaves the held item as it is.
void FillingStation::SetSpeedUp(bool on) {
    if (speedUp.speedOn == on)
        return;
    speedUp.speedOn = on;
    speedUp.speedGlowTicks = 0;
    if (on && IsFilling()) {
        CompleteFill();
        ReleaseFillSound();
    }
}

void FillingStation::StartSpeedUpEffect(int fromX, int fromY) {
    speedUp.speedFlyFromX = fromX;
    speedUp.speedFlyFromY = fromY;
    // The fly effect lasts 20 ticks, and HasOverlay reports true meanwhile.
    speedUp.speedFlyTicks = 20;
}

void FillingStation::SetSpeedUpEndCountdown(int ticks) {
    speedUp.speedGlowTicks = ticks;
}

// ---------------------------------------------------------------------------------------------------------------
// Picks, inventory and placement

Lumo::RefCountPtr<Item> FillingStation::PickItemAt(int px, int py, bool peekOnly) {
    // Only a finished item under the point can be picked. With peekOnly the item is returned but
    // stays on the machine.
    if (!IsFinished() || !ContainsPoint(filling.item, px, py))
        return Lumo::RefCountPtr<Item>();
    Lumo::RefCountPtr<Item> picked = filling.item;
    if (!peekOnly)
        ClearItem();
    return picked;
}

Lumo::RefCountPtr<Item> FillingStation::TakeItem(Item* taken) {
    // The caller must name the exact held item, and it must be finished.
    if (taken == nullptr || taken != filling.item.Get() || !IsFinished())
        return Lumo::RefCountPtr<Item>();
    Lumo::RefCountPtr<Item> result = filling.item;
    ClearItem();
    return result;
}

bool FillingStation::RemoveItem(Item* removed, bool alsoUnfinished) {
    // alsoUnfinished lets the caller remove an item that is still filling.
    if (removed == nullptr || removed != filling.item.Get() || !(IsFinished() || alsoUnfinished))
        return false;
    ClearItem();
    return true;
}

void FillingStation::ReportItems(AvailableItems& inventory) {
    if (!filling.item)
        return;
    // During a fill the item is reported as what it will become: either the product type, or the
    // item plus the dispenser's flair bits.
    if (IsFilling() && filling.dispenser != nullptr) {
        if (filling.dispenser->product != ITEM_NONE)
            inventory.AddItem(filling.item, filling.dispenser->product);
        else
            inventory.AddItem(filling.item, ITEM_NONE, filling.dispenser->flair);
        return;
    }
    inventory.AddItem(filling.item);
}

void FillingStation::GetItems(std::vector<Item*>& items) {
    // Only finished items are listed; an item still filling is left out.
    if (IsFinished())
        items.push_back(filling.item);
}

// Unlike ClearItem, this also drops the dispenser. The fill sound is left untouched.
void FillingStation::Reset() {
    filling.item = nullptr;
    filling.flights.Clear();
    filling.dispenser = nullptr;
    filling.fillTicks = 0;
}

void FillingStation::Refresh() {}

// The held item follows the machine to its new position.
void FillingStation::SetPosition(int px, int py) {
    Station::SetPosition(px, py);
    if (filling.item)
        filling.item->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

// The held item flies over 10 steps to the machine. It starts at the hand's pointer when a board
// is set, else at the machine itself.
void FillingStation::FlyItemHome() {
    if (!filling.item)
        return;
    Lumo::Vector2 from(static_cast<float>(x), static_cast<float>(y));
    if (setUp.board != nullptr)
        from = Lumo::Vector2(static_cast<float>(setUp.board->hand.pointerX),
                             static_cast<float>(setUp.board->hand.pointerY));
    filling.flights.Fly(filling.item, from, Lumo::Vector2(static_cast<float>(x), static_cast<float>(y)), 10);
}

bool FillingStation::HasOverlay() {
    return speedUp.speedFlyTicks > 0 || !filling.flights.flights.empty();
}

// The glow image is built once from the first cel of the platform image and kept. Returns false
// when there is no platform image or the glow could not be made.
bool FillingStation::EnsureHighlightImage() {
    if (highlightImage)
        return true;
    if (!setUp.platform || setUp.platform->image == nullptr)
        return false;
    Lumo::Rect cel = setUp.platform->image->GetCelRect(0);
    highlightImage.reset(MakeGlowImage(setUp.platform->image, Lumo::Color(GlowColor), GlowSize, &cel));
    return highlightImage != nullptr;
}

// Shifts every attached image, the bubbles and the fry pieces by the move delta; null images are
// skipped.
void FillingStation::OnMoved() {
    int dx = moveDeltaX;
    int dy = moveDeltaY;
    auto move = [dx, dy](ImageInfo* info) {
        if (info != nullptr) {
            info->x += dx;
            info->y += dy;
        }
    };
    for (auto& info : setUp.lowerImages)
        move(info);
    for (auto& info : setUp.upperImages)
        move(info);
    move(setUp.shadow);
    move(setUp.fillAnimation);
    move(setUp.secondFillAnimation);
    move(setUp.statusLight);
    move(setUp.platform);
    if (setUp.bubbles)
        setUp.bubbles->Offset(dx, dy);
    for (FryPiece& piece : drawing.fryPieces) {
        piece.x += static_cast<float>(dx);
        piece.y += static_cast<float>(dy);
    }
}

} // namespace Mervale
