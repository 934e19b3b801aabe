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
    Dispenser entry;
    entry.product = productType;
    dispensers[inputType] = entry;
    products.insert(productType);
}

void FillingStation::AddFlairProduct(int inputType, int flairBits) {
    Dispenser entry;
    entry.flair = flairBits;
    dispensers[inputType] = entry;
}

void FillingStation::SetFillTime(int ticks) {
    defaultFillTime = ticks;
}

bool FillingStation::SetProductFillTime(int ticks, int productType) {
    for (auto& entry : dispensers) {
        if (entry.first != productType && ContainerTypeOf(entry.first) != productType)
            continue;
        // A time below one tick keeps the default, as 0 does.
        entry.second.fillTime = ticks >= 1 ? ticks : 0;
        return true;
    }
    return false;
}

void FillingStation::CopyFillTimes(LayoutMachine& from) {
    auto* other = dynamic_cast<FillingStation*>(&from);
    if (other == nullptr)
        return;
    defaultFillTime = other->defaultFillTime;
    for (auto& entry : dispensers) {
        auto found = other->dispensers.find(entry.first);
        if (found != other->dispensers.end())
            entry.second.fillTime = found->second.fillTime;
    }
}

void FillingStation::SetHighlightPartner(Station* partner) {
    highlightPartner = dynamic_cast<FillingStation*>(partner);
}

void FillingStation::AddStackedMachine(Station* machine) {
    auto* stacked = dynamic_cast<FillingStation*>(machine);
    if (stacked == nullptr)
        return;
    stackedMachines[stackedMachines[0] == nullptr ? 0 : 1] = stacked;
    stacked->drawsUpperLayer = false;
}

void FillingStation::SetDirtyDecoration(Station* decoration) {
    dirtyDecoration = dynamic_cast<ImageStation*>(decoration);
}

// ---------------------------------------------------------------------------------------------------------------
// Sound

void FillingStation::ReleaseFillSound() {
    if (fillSound != nullptr)
        fillSound->Release();
    fillSound = nullptr;
}

void FillingStation::ForgetFillSound() {
    fillSound = nullptr;
}

void FillingStation::PauseFillSound() {
    if (fillSound == nullptr || !fillSound->IsPlaying())
        return;
    fillSoundPaused = true;
    fillSound->Stop(false);
}

void FillingStation::StartFillSound() {
    if (speedOn && doneSound != RESOURCE_ID_NONE) {
        ReleaseFillSound();
        PlaySound(FetchSoundById(doneSound));
        return;
    }
    if (fillSoundId == RESOURCE_ID_NONE)
        return;
    ReleaseFillSound();
    Lumo::SoundManager* manager = Lumo::gApp != nullptr ? Lumo::gApp->mSoundManager : nullptr;
    if (manager == nullptr)
        return;
    // Without a free channel the machine fills silently.
    fillSound = manager->GetSoundInstance(FetchSoundById(fillSoundId));
    if (fillSound == nullptr)
        return;
    fillSoundTicks = std::clamp(fillTime, 50, 100000);
    fillSoundPaused = false;
    fillSound->Play(false, false);
}

void FillingStation::UpdateFillSound() {
    if (fillSound == nullptr) {
        fillSoundTicks = 0;
        return;
    }
    if (fillSoundTicks <= 0)
        return;
    if (fillSoundPaused && !fillSound->IsPlaying()) {
        fillSound->Play(false, false);
        fillSoundPaused = false;
    }
    --fillSoundTicks;
    if (fillSoundTicks == 0)
        ReleaseFillSound();
    else if (fillSoundTicks < 30)
        fillSound->SetVolume(static_cast<double>(fillSoundTicks) / 30.0);
}

// ---------------------------------------------------------------------------------------------------------------
// Drops

bool FillingStation::DropDistance(Item* dropped, float* distanceSquared) {
    return WithinDropRadius(*dropped, 50, distanceSquared);
}

bool FillingStation::DropItem(Item* dropped, bool testOnly, Lumo::RefCountPtr<Item>* out) {
    // 1. A machine with an item: a finished one may combine with the dropped item or change places with it.
    if (item) {
        if (!IsFinished())
            return false;
        Lumo::RefCountPtr<Item> result;
        if (CombineItems(dropped, item, testOnly, &result)) {
            if (testOnly) {
                if (out != nullptr)
                    *out = item;
                return true;
            }
            item = result;
            flights.Clear();
            item->SetPosition(static_cast<float>(x), static_cast<float>(y));
            if (out != nullptr) {
                *out = item;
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
    auto found = dispensers.find(dropped->type);
    if (found == dispensers.end()) {
        if (products.count(dropped->type) == 0)
            return false;
        finished = true;
    } else {
        entry = &found->second;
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
        *out = item;
    if (testOnly)
        return true;

    // 4. The fill.
    fallingPieces.clear();
    flashCounter = 0;
    item = dropped;
    flights.Clear();
    item->SetPosition(static_cast<float>(x), static_cast<float>(y));
    if (finished) {
        dispenser = nullptr;
        fillTicks = fillTime;
        RestFryPieces();
        return true;
    }
    dispenser = entry;
    fillTime = entry->fillTime != 0 ? entry->fillTime : defaultFillTime;
    if (speedOn)
        fillTime = 10;
    else if (IsTutorialActive())
        fillTime = 100;
    if (entry->flair != 0 && item->HasFlairs(entry->flair)) {
        fillTicks = fillTime;
        RestFryPieces();
        return true;
    }
    fillTicks = 0;
    RestFryPieces();
    // The drink's bubbles are those of the product it becomes.
    if (entry->product != ITEM_NONE)
        item->CreateFizz(entry->product);
    StartFillSound();
    if (TutorialMgr2* tutorial = Tutorial())
        tutorial->OnMachineFilled(this);
    return true;
}

void FillingStation::CompleteFill() {
    fillTicks = fillTime;
    if (item && dispenser != nullptr) {
        if (dispenser->flair != 0) {
            item->AddFlair(dispenser->flair);
        } else if (dispenser->product != ITEM_NONE) {
            item->SetType(dispenser->product);
            item->CreateFizz();
        }
    }
    if (TutorialMgr2* tutorial = Tutorial())
        tutorial->OnMachineDone(this);
    fallingPieces.clear();
    RestFryPieces();
}

void FillingStation::ClearItem() {
    item = nullptr;
    flights.Clear();
    fillTicks = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Ticks and the speed power-up

void FillingStation::Update() {
    Station::Update();
    if (bubbles)
        bubbles->Update();
    if (speedOn) {
        if (speedGlowTicks > 0)
            --speedGlowTicks;
        if (speedFlyTicks > 0)
            --speedFlyTicks;
    }
    flights.Update();
    if (!item)
        return;
    item->Update();
    UpdateFillSound();
    if (fillTicks >= fillTime)
        return;
    ++fillTicks;
    if (doneSound != RESOURCE_ID_NONE && fillTicks == fillTime - doneSoundLead)
        PlaySound(FetchSoundById(doneSound));
    if (!fryPieces.empty())
        UpdateFryer();
    if (fillTicks >= fillTime)
        CompleteFill();
}

void FillingStation::SetSpeedUp(bool on) {
    if (speedOn == on)
        return;
    speedOn = on;
    speedGlowTicks = 0;
    if (on && IsFilling()) {
        CompleteFill();
        ReleaseFillSound();
    }
}

void FillingStation::StartSpeedUpEffect(int fromX, int fromY) {
    speedFlyFromX = fromX;
    speedFlyFromY = fromY;
    speedFlyTicks = 20;
}

void FillingStation::SetSpeedUpEndCountdown(int ticks) {
    speedGlowTicks = ticks;
}

// ---------------------------------------------------------------------------------------------------------------
// Picks, inventory and placement

Lumo::RefCountPtr<Item> FillingStation::PickItemAt(int px, int py, bool peekOnly) {
    if (!IsFinished() || !ContainsPoint(item, px, py))
        return Lumo::RefCountPtr<Item>();
    Lumo::RefCountPtr<Item> picked = item;
    if (!peekOnly)
        ClearItem();
    return picked;
}

Lumo::RefCountPtr<Item> FillingStation::TakeItem(Item* taken) {
    if (taken == nullptr || taken != item.Get() || !IsFinished())
        return Lumo::RefCountPtr<Item>();
    Lumo::RefCountPtr<Item> result = item;
    ClearItem();
    return result;
}

bool FillingStation::RemoveItem(Item* removed, bool alsoUnfinished) {
    if (removed == nullptr || removed != item.Get() || !(IsFinished() || alsoUnfinished))
        return false;
    ClearItem();
    return true;
}

void FillingStation::ReportItems(AvailableItems& inventory) {
    if (!item)
        return;
    if (IsFilling() && dispenser != nullptr) {
        if (dispenser->product != ITEM_NONE)
            inventory.AddItem(item, dispenser->product);
        else
            inventory.AddItem(item, ITEM_NONE, dispenser->flair);
        return;
    }
    inventory.AddItem(item);
}

void FillingStation::GetItems(std::vector<Item*>& items) {
    if (IsFinished())
        items.push_back(item);
}

void FillingStation::Reset() {
    item = nullptr;
    flights.Clear();
    dispenser = nullptr;
    fillTicks = 0;
}

void FillingStation::Refresh() {}

void FillingStation::SetPosition(int px, int py) {
    Station::SetPosition(px, py);
    if (item)
        item->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void FillingStation::FlyItemHome() {
    if (!item)
        return;
    Lumo::Vector2 from(static_cast<float>(x), static_cast<float>(y));
    if (board != nullptr)
        from = Lumo::Vector2(static_cast<float>(board->hand.pointerX), static_cast<float>(board->hand.pointerY));
    flights.Fly(item, from, Lumo::Vector2(static_cast<float>(x), static_cast<float>(y)), 10);
}

bool FillingStation::HasOverlay() {
    return speedFlyTicks > 0 || !flights.flights.empty();
}

bool FillingStation::EnsureHighlightImage() {
    if (highlightImage)
        return true;
    if (!platform || platform->image == nullptr)
        return false;
    Lumo::Rect cel = platform->image->GetCelRect(0);
    highlightImage.reset(MakeGlowImage(platform->image, Lumo::Color(GlowColor), GlowSize, &cel));
    return highlightImage != nullptr;
}

void FillingStation::OnMoved() {
    int dx = moveDeltaX;
    int dy = moveDeltaY;
    auto move = [dx, dy](ImageInfo* info) {
        if (info != nullptr) {
            info->x += dx;
            info->y += dy;
        }
    };
    for (auto& info : lowerImages)
        move(info);
    for (auto& info : upperImages)
        move(info);
    move(shadow);
    move(fillAnimation);
    move(secondFillAnimation);
    move(statusLight);
    move(platform);
    if (bubbles)
        bubbles->Offset(dx, dy);
    for (FryPiece& piece : fryPieces) {
        piece.x += static_cast<float>(dx);
        piece.y += static_cast<float>(dy);
    }
}

} // namespace Mervale
