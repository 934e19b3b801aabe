// Board: all money of a level. Payments with their tips and stars, power-ups collected with served items, the
// penalty for a lost customer, the cost of thrown-away items, and the displayed money rolling toward the real.
#include "game/board/Board.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/FloatingText.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"

#include <cstdlib>

namespace Mervale {

void Board::AddMoney(int amount) {
    // Money is ignored during the tutorial. Negative amounts pass through unchanged, so penalties
    // lower both the level total and the round total.
    if (IsTutorialActive())
        return;
    tally.money += amount;
    tally.roundMoney += amount;
    if (setUp.levelRecord.Mode == MODE_RELAX && services.profile != nullptr)
        services.profile->AddRelaxMoney(setUp.levelSlot, amount);
}

// The floating amount shows base plus tip and appears only when the base is positive. Its age
// starts at minus the delay, which holds it back for that many steps.
void Board::OnCustomerPaid(Customer* customer, int delay) {
    if (IsTutorialActive())
        return;
    int base = customer->base;
    int tip = customer->tip;
    if (base > 0) {
        Lumo::UniString text("+");
        text += FormatMoney(base + tip, true);
        FloatingText* shown =
            AddFloatingText(text, static_cast<float>(customer->x), static_cast<float>(customer->y - 50), FONT_TITLE_ID);
        shown->color = 0xFFFFFF;
        shown->shadowColor = 0;
        shown->age = -delay;
    }
    int stars = customer->GetServiceStars();
    ++tally.customersServed;
    // roundServed is reset only after a won level, so this play count fires when it first reaches
    // 5, not on every customer after that.
    if (++tally.roundServed == 5 && services.app != nullptr)
        services.app->CountPlay();
    if (services.profile != nullptr) {
        if (setUp.levelRecord.Mode == MODE_RELAX) {
            services.profile->AddRelaxCustomerServed(setUp.levelSlot);
        } else if (stars == 5) {
            services.profile->AddTopService(customer->customerType, true);
        }
        services.profile->AddCustomerServed();
    }
    // The tip is added and charges the meter before the base is added; stars and both sums are
    // totalled for the results sheet.
    AddMoney(tip);
    tally.tipsTotal += tip;
    if (counter.tipMeter)
        ChargeTipMeter(tip);
    tally.starsTotal += stars;
    AddMoney(base);
    tally.baseEarnings += base;
}

void Board::OnItemServed(Customer* customer, Item* item, int, bool fromAfar) {
    services.tutorial->OnItemServed(item, fromAfar);
    for (CustomerSlot& place : counter.counterPlaces) {
        if (place.customer && !place.customer->IsOrderComplete())
            break;
    }
    // Each power-up kind whose timer on the item is still positive is counted and applied, so one
    // item can fire several at once.
    for (int kind = 0; kind < kPowerUpKindCount; ++kind) {
        if (item->powerUpTimers[kind] <= 0)
            continue;
        ++tally.powerUpsCollected[kind];
        ApplyPowerUp(kind, item);
        services.sounds->Request(SOUND_POWERUP, 5);
    }
    counter.lastServedCustomer = customer;
    counter.lastServedItem = item;
}

// The amount comes from the level's per-kind table. With no item, no last-tick stamp is set,
// effects start from (0,0) and no money text is shown.
void Board::ApplyPowerUp(int kind, Item* item) {
    if (kind < 0 || kind >= kPowerUpKindCount)
        return;
    int amount = setUp.levelRecord.PowerupLevel[kind];
    if (item != nullptr)
        tally.powerUpLastTick[kind] = tally.tick;
    Lumo::Vector2 from = item != nullptr ? Lumo::Vector2(item->x, item->y) : Lumo::Vector2(0, 0);
    switch (kind) {
    case POWERUP_COOKIE:
        if (counter.treatStation)
            AddTreatsToTray(item, amount);
        break;
    case POWERUP_ALLHAPPY:
        timers.happyTimer = amount;
        for (CustomerSlot& place : counter.counterPlaces) {
            if (place.customer)
                place.customer->MakeHappy(from.x, from.y);
        }
        break;
    case POWERUP_MONEY:
        tally.powerUpMoney += amount;
        AddMoney(amount);
        if (item != nullptr) {
            display.moneyTextPos = from;
            // The collected amount floats where the item was for 300 steps.
            timers.moneyTextTimer = 300;
            display.moneyText = Lumo::UniString("+");
            display.moneyText += FormatMoney(amount, true);
        }
        break;
    case POWERUP_SPEED:
        timers.speedTimer = amount;
        SetMachinesSpeedUp(true, item != nullptr ? &from : nullptr);
        break;
    default:
        break;
    }
}

void Board::ChargeLossPenalty(Customer* customer) {
    // Only a positive penalty is charged; it is shown under the customer at y 500 for 150 steps.
    int penalty = setUp.levelRecord.CustomerLossPenalty;
    if (penalty <= 0)
        return;
    FloatingText* shown =
        AddFloatingText(FormatMoney(-penalty, true), static_cast<float>(customer->x), 500.0f, FONT_SMALL_ID);
    shown->color = 0xFF0000;
    shown->duration = 150;
    AddMoney(-penalty);
}

void Board::ChargeTrashDeduct(Item* item, int px, int py) {
    // Trash costs money only when the level enables it and the item has a positive value.
    if (!setUp.levelRecord.TrashDeduct)
        return;
    int value = item->GetValue();
    if (value <= 0)
        return;
    FloatingText* shown =
        AddFloatingText(FormatMoney(-value, true), static_cast<float>(px), static_cast<float>(py), FONT_SMALL_ID);
    shown->color = 0xFF0000;
    AddMoney(-value);
}

void Board::UpdateDisplayedMoney() {
    int target = GetMoney();
    if (display.displayedMoney == target)
        return;
    int64_t diff = int64_t(target) - display.displayedMoney;
    // Each call covers a fiftieth of the gap, rounded toward zero, or one unit when the gap is
    // under 50. Going from 0 to 1000 moves 20 per call, and a gap of 30 moves 1. The 64-bit
    // difference keeps extreme values from overflowing.
    int64_t step = std::llabs(diff) >= 50 ? diff / 50 : (diff > 0 ? 1 : -1);
    int before = display.displayedMoney;
    display.displayedMoney = static_cast<int>(display.displayedMoney + step);
    // The goal banner and sound fire only on the step that crosses the goal, where before < goal
    // <= displayed, in a running story level.
    if (play.running && setUp.levelRecord.Mode == MODE_STORY && display.displayedMoney >= setUp.earningGoal &&
        setUp.earningGoal > before) {
        timers.goalBannerTimer = 1;
        services.sounds->Request(SOUND_GOAL, 5);
    }
    MarkDirty();
}

} // namespace Mervale
