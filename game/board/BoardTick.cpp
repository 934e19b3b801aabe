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
    // After a localization reload, the menu button is taken out of the widget tree, deleted and
    // created again, and the board is marked dirty.
    if (LocalizationReloaded && menuButton != nullptr) {
        RemoveWidget(menuButton);
        delete menuButton;
        menuButton = nullptr;
        CreateMenuButton();
        MarkDirty();
    }
    UpdateCursor();
    // The cursor still updates on a board that is not playable, but no tick runs.
    if (!IsPlayable())
        return;
    if (IsCheatMode() && manager != nullptr) {
        bool fastKey = manager->keyDown[70];
        if (FastForward || fastKey) {
            // In cheat mode only, FastForward adds 24 extra ticks per update (25 with the regular
            // one); holding key 70 alone adds 9, or 99 while key 16 is also down.
            int extra = FastForward ? 24 : (manager->keyDown[16] ? 99 : 9);
            for (int i = 0; i < extra; ++i)
                Tick();
        }
    }
    Tick();
    MarkDirty();
}

void Board::Tick() {
    if (!running)
        return;
    // GlobalTick still holds the previous tick's value here, as it is set further down. The sound
    // plays when GlobalTick + 20 is a multiple of 40, that is at 20, 60, 100 and 140, and the
    // spotlight ends once GlobalTick passes 149.
    if (NewStationSpotlight) {
        if (GlobalTick > 149)
            NewStationSpotlight = false;
        else if ((GlobalTick + 20) % 40 == 0)
            PlaySound(SOUND_NEW_MACHINE);
    }
    // A started banner timer counts up; from 1 it reaches 100 after 99 ticks and drops back to 0,
    // which stops it.
    if (goalBannerTimer > 0 && ++goalBannerTimer >= 100)
        goalBannerTimer = 0;
    itemFlights->Update();
    ++tick;
    ++roundTicks;
    if (app != nullptr)
        app->NoteFirstPlay();
    tutorial->Update();
    UpdateDisplayedMoney();
    if (happyTimer > 0)
        --happyTimer;
    if (moneyTextTimer != 0)
        --moneyTextTimer;
    if (speedTimer > 0) {
        // before is the value prior to the decrement. At 301 the filling stations get a 301-tick
        // warning, and at 1 the timer reaches 0 and the speed-up ends.
        int before = speedTimer--;
        if (before == 301)
            StartSpeedUpWarning(301);
        else if (before == 1)
            SetMachinesSpeedUp(false, nullptr);
    }
    // With spawning during play, the waiting queue is topped up toward 10 by repeated spawns until
    // the parser reports none.
    if (spawnDuringPlay && levelParser != nullptr) {
        // A spawn that queued nobody (customers the board cannot take) ends the refill, or it would never end.
        while (waitingQueue.size() < 10) {
            const size_t queued = waitingQueue.size();
            if (!levelParser->SpawnCustomers() || waitingQueue.size() == queued)
                break;
        }
    }
    GlobalTick = tick;
    SpawnPowerUps();
    floatingTexts->Update();
    sounds->Update();
    // A station may leave the list while it is walked; each is held while it runs.
    for (size_t i = 0; i < stations.size(); ++i) {
        Lumo::RefCountPtr<Station> station = stations[i];
        station->Update();
    }
    UpdateHeldItem();
    customersActive = 0;
    for (CustomerSlot& place : counterPlaces)
        place.Update();
    CheckLevelEnd();
    if (manager != nullptr)
        UpdateHover();
}

void Board::SpawnPowerUps() {
    // No power-ups appear in the first 500 ticks, in the tutorial, without a belt, or while the
    // queue is empty and fewer than 3 customers are seated.
    if (tick < 500 || IsTutorialActive() || (waitingQueue.empty() && customersSeated < 3) || !belt)
        return;
    for (int kind = 0; kind < kPowerUpKindCount; ++kind) {
        int frequency = levelRecord.PowerupFreq[kind];
        // A kind needs a positive frequency, a 1-in-frequency random hit and at least frequency
        // ticks since powerUpLastTick.
        if (frequency <= 0 || Lumo::RandomNext() % frequency != 0 || tick - powerUpLastTick[kind] < frequency)
            continue;
        if (settings.ChooseItems && gItemChooser.AppliedCodes.count(kPowerUpCodes[kind]) == 0)
            continue;
        if (kind == POWERUP_COOKIE && !TreatTrayTakesCookies())
            continue;
        // PowerupDuration counts hundreds of ticks, and the cooldown runs from the end of the
        // duration: a duration of 3 with frequency 400 gives 300 ticks of power-up and no new one
        // of that kind for the next 700 ticks.
        int duration = levelRecord.PowerupDuration * 100;
        if (belt->AddPowerUp(kind, duration)) {
            powerUpLastTick[kind] = tick + duration;
            if (kind == POWERUP_MONEY)
                ++moneyPowerUpsSpawned;
        }
    }
}

void Board::StartSpeedUpWarning(int ticks) {
    // Only FillingStation stations get the countdown; the cast skips every other kind.
    for (auto& station : stations) {
        if (auto* machine = dynamic_cast<FillingStation*>(station.Get()))
            machine->SetSpeedUpEndCountdown(ticks);
    }
}

void Board::UpdateHeldItem() {
    if (heldItem)
        heldItem->Update();
}

} // namespace Mervale
