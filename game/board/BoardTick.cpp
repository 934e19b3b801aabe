// Board: one game tick, in its fixed order; the power-up spawner; the debug fast-forward.
#include "app/LumoAppBase.h"
#include "base/SystemServices.h"
#include "game/board/Board.h"
#include "game/board/FillingStation.h"
#include "game/data/GameApp.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/FloatingText.h"
#include "game/model/ItemFlyMgr.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "widget/ButtonWidget.h"
#include "widget/WidgetManager.h"

namespace Mervale {

namespace {

// The menu code that lets each power-up kind appear when the menu decides (cookie, happy, money, speed).
const int kPowerUpCodes[kPowerUpKindCount] = {CODE_COOKIE, CODE_ALLHAPPY, CODE_MONEY, CODE_SPEED};

} // namespace

void Board::Update() {
    Widget::Update();
    if (LocalizationReloaded && display.menuButton != nullptr) {
        RemoveWidget(display.menuButton);
        delete display.menuButton;
        display.menuButton = nullptr;
        CreateMenuButton();
        MarkDirty();
    }
    UpdateCursor();
    if (!IsPlayable())
        return;
    if (IsCheatMode() && manager != nullptr) {
        bool fastKey = manager->keyDown[70];
        if (FastForward || fastKey) {
            int extra = FastForward ? 24 : (manager->keyDown[16] ? 99 : 9);
            for (int i = 0; i < extra; ++i)
                Tick();
        }
    }
    Tick();
    MarkDirty();
}

void Board::Tick() {
    if (!play.running)
        return;
    if (NewStationSpotlight) {
        if (GlobalTick > 149)
            NewStationSpotlight = false;
        else if ((GlobalTick + 20) % 40 == 0)
            PlaySound(SOUND_NEW_MACHINE);
    }
    if (timers.goalBannerTimer > 0 && ++timers.goalBannerTimer >= 100)
        timers.goalBannerTimer = 0;
    display.itemFlights->Update();
    ++tally.tick;
    ++tally.roundTicks;
    if (services.app != nullptr)
        services.app->NoteFirstPlay();
    services.tutorial->Update();
    UpdateDisplayedMoney();
    if (timers.happyTimer > 0)
        --timers.happyTimer;
    if (timers.moneyTextTimer != 0)
        --timers.moneyTextTimer;
    if (timers.speedTimer > 0) {
        int before = timers.speedTimer--;
        if (before == 301)
            StartSpeedUpWarning(301);
        else if (before == 1)
            SetMachinesSpeedUp(false, nullptr);
    }
    if (setUp.spawnDuringPlay && services.levelParser != nullptr) {
        // A spawn that queued nobody (customers the board cannot take) ends the refill, or it would never end.
        while (counter.waitingQueue.size() < 10) {
            const size_t queued = counter.waitingQueue.size();
            if (!services.levelParser->SpawnCustomers() || counter.waitingQueue.size() == queued)
                break;
        }
    }
    GlobalTick = tally.tick;
    SpawnPowerUps();
    display.floatingTexts->Update();
    services.sounds->Update();
    // A station may leave the list while it is walked; each is held while it runs.
    for (size_t i = 0; i < counter.stations.size(); ++i) {
        Lumo::RefCountPtr<Station> station = counter.stations[i];
        station->Update();
    }
    UpdateHeldItem();
    tally.customersActive = 0;
    for (CustomerSlot& place : counter.counterPlaces)
        place.Update();
    CheckLevelEnd();
    if (manager != nullptr)
        UpdateHover();
}

void Board::SpawnPowerUps() {
    if (tally.tick < 500 || IsTutorialActive() || (counter.waitingQueue.empty() && tally.customersSeated < 3) ||
        !counter.belt)
        return;
    for (int kind = 0; kind < kPowerUpKindCount; ++kind) {
        int frequency = setUp.levelRecord.PowerupFreq[kind];
        if (frequency <= 0 || Lumo::RandomNext() % frequency != 0 ||
            tally.tick - tally.powerUpLastTick[kind] < frequency)
            continue;
        if (setUp.settings.ChooseItems && gItemChooser.AppliedCodes.count(kPowerUpCodes[kind]) == 0)
            continue;
        if (kind == POWERUP_COOKIE && !TreatTrayTakesCookies())
            continue;
        int duration = setUp.levelRecord.PowerupDuration * 100;
        if (counter.belt->AddPowerUp(kind, duration)) {
            tally.powerUpLastTick[kind] = tally.tick + duration;
            if (kind == POWERUP_MONEY)
                ++tally.moneyPowerUpsSpawned;
        }
    }
}

void Board::StartSpeedUpWarning(int ticks) {
    for (auto& station : counter.stations) {
        if (auto* machine = dynamic_cast<FillingStation*>(station.Get()))
            machine->SetSpeedUpEndCountdown(ticks);
    }
}

void Board::UpdateHeldItem() {
    if (hand.heldItem)
        hand.heldItem->Update();
}

} // namespace Mervale
