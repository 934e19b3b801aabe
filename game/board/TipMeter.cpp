/*
 * Runs the tip meter as a station. Tips raise charge, a displayed charge chases it by 0.01 a tick,
 * and once full the robot rises over 20 steps of riseStep. The ready robot is picked out (robot
 * goes null); SendRobot, given a customer, builds gatherList. Each Update then calls RobotStep,
 * which flies robotOut from item to item, removes each from the board, serves the customer and
 * flies home, where ReturnRobot reseats it and restarts the charge from savedCharge, the tips
 * banked meanwhile. Draw chooses the dormant, rising or hovering robot from riseStep.
 */
#include "game/board/TipMeter.h"

#include "base/SystemServices.h"
#include "game/board/Board.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/AvailableItems.h"
#include "game/model/DrawOps.h"
#include "game/model/GameGlobals.h"
#include "game/model/GamePictures.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Mervale {

TipMeter::TipMeter(Board* owner)
    : blastPicture(new ImageInfo(IMAGE_ASSEMBLYBOTBLAST_RISE, 19, 189, 5, -1, -1, false)), board(owner),
      meterPicture(new ImageInfo(IMAGE_ASSEMBLYBOT_METER, 0, 209, 11, -1, -1, false)),
      risePicture(new ImageInfo(IMAGE_ASSEMBLYBOT_RISE, 6, 138, 6, -1, -1, false)), robot(new RobotItem()) {
    // The rotation strips are drawn by cel only.
    SetImageFlagBit16(IMAGE_ASSEMBLYBOTBLAST_ROTATE, true);
    SetImageFlagBit16(IMAGE_ASSEMBLYBOT_ROTATE, true);
    robot->SetPosition(static_cast<float>(kHomeX), static_cast<float>(kHomeY));
}

TipMeter::~TipMeter() = default;

// ---------------------------------------------------------------------------------------------------------------
// Charge

void TipMeter::ApplyLevel(const LevelRecord& level) {
    // Level files raise both values to 1 at least; the meter does not divide by less either.
    fullValue = static_cast<float>(std::max(level.TipMeterFull, 1));
    // Drain is the fraction lost per settled tick: TipMeterDec 5 gives 1/500 = 0.002, so a full
    // meter empties in 500 ticks without tips.
    drain = 1.0f / (static_cast<float>(std::max(level.TipMeterDec, 1)) * 100.0f);
}

// Tips count as fractions of fullValue: with fullValue 1000 a tip of 50 adds 0.05.
void TipMeter::Charge(float tip) {
    // While the robot is out, tips are banked in savedCharge, which ReturnRobot turns into the new
    // charge.
    if (robotOut) {
        savedCharge += tip / fullValue;
        return;
    }
    // A full meter ignores further tips; charge never exceeds 1 here.
    if (charge < 1.0f)
        charge = std::min(charge + tip / fullValue, 1.0f);
}

void TipMeter::SetCharge(float fraction) {
    // The negated test also sends NaN to 0.
    if (!(fraction > 0.0f))
        fraction = 0.0f;
    else if (fraction >= 1.0f)
        fraction = 0.99f;
    charge = displayedCharge = fraction;
}

void TipMeter::MakeReady(bool fast) {
    if (!robot)
        return;
    charge = displayedCharge = 1.0f;
    // riseStep 20 shows the robot fully up at once; 1 lets Update raise it one step a tick.
    riseStep = fast ? 20 : 1;
    robot->ready = true;
}

void TipMeter::FillUp(int holdTicks) {
    if (!robot)
        return;
    charge = displayedCharge = 1.0f;
    // Update counts hold down and calls Activate when it reaches 0.
    hold = holdTicks;
}

void TipMeter::ToggleFull() {
    // With the robot home and the meter not full, the meter fills and activates at once; otherwise
    // the robot, home or out, is made unready and reseated, so the charge restarts from
    // savedCharge.
    if (robot && charge < 1.0f) {
        charge = displayedCharge = 1.0f;
        riseStep = 1;
        Activate();
        return;
    }
    RobotItem* current = robot ? robot.Get() : robotOut.Get();
    if (current == nullptr)
        return;
    current->ready = false;
    ReturnRobot(current);
}

void TipMeter::Activate() {
    charge = displayedCharge = 1.0f;
    riseStep = 1;
    // idleFull 1 starts the full-and-idle count that sounds the alarm after 2000 ticks.
    idleFull = 1;
    // skipBlink suppresses one blink and is consumed; a blink already running, such as the 199 set
    // when the display fills, is not restarted.
    if (skipBlink)
        skipBlink = false;
    else if (blink == 0)
        blink = 200;
    if (board != nullptr && board->services.sounds) {
        board->services.sounds->PlayDelayed(SOUND_ASSEMBLYBOT_ACTIVATED, 0, 5);
        board->services.sounds->PlayDelayed(SOUND_ASSEMBLYBOT_BEEP, 40, 5);
    }
    if (robot)
        robot->ready = true;
}

void TipMeter::ReturnRobot(RobotItem* returned) {
    robot = returned;
    robot->SetPosition(static_cast<float>(kHomeX), static_cast<float>(kHomeY));
    // riseStep 20 puts the robot fully up; if it is unready, Update then lowers it a step a tick
    // to dormant.
    riseStep = 20;
    // A robot dropped back still ready served no one, so the charge stays as it was and only the
    // idle count restarts.
    if (robot->ready) {
        idleFull = 1;
        return;
    }
    alarm = 0;
    // After serving, the meter restarts from the banked tips, capped at 0.9 so it must fill again:
    // a bank of 0.3 gives 0.3, one of 1.5 gives 0.9.
    charge = std::min(savedCharge, 0.9f);
    savedCharge = 0;
    idleFull = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// One tick

void TipMeter::Update() {
    Station::Update();
    ++ticks;
    if (blink > 0)
        --blink;
    // A hold set by FillUp or by the display filling delays Activate: hold 20 activates on the
    // 20th tick from now.
    if (hold > 0) {
        --hold;
        if (hold == 0)
            Activate();
    }
    if (alarm > 0)
        --alarm;
    if (robotOut)
        RobotStep();
    // While above 0, riseStep climbs toward 20 with a ready robot and sinks toward 0 without one;
    // at 0 it stays until MakeReady, Activate or ReturnRobot set it again.
    if (riseStep > 0 && robot) {
        if (robot->ready) {
            if (riseStep < 20)
                ++riseStep;
        } else {
            --riseStep;
        }
        riseStep = std::clamp(riseStep, 0, 20);
    }
    // The display moves at most 0.01 a tick, so going from empty to full takes 100 ticks.
    if (displayedCharge > charge) {
        displayedCharge = std::max(displayedCharge - 0.01f, charge);
    } else if (displayedCharge < charge) {
        displayedCharge = std::min(displayedCharge + 0.01f, charge);
        if (displayedCharge >= 1.0f) {
            // The robot activates 20 ticks after the display is full.
            hold = 20;
            blink = 199;
        }
    }
    // The meter drains in every tick in which the display has caught up with the charge, the tick it catches up
    // included, so that a display a drain step behind does not halve the drain.
    if (displayedCharge != charge)
        return;
    // A full meter does not drain. idleFull counts full ticks with the robot home outside the
    // tutorial; at 2001 it returns to 1 and starts a 140-tick alarm, so the alarm repeats every
    // 2000 ticks. Without the robot home the count stays 0.
    if (charge >= 1.0f) {
        if (robot && !IsTutorialActive()) {
            ++idleFull;
            if (idleFull == 2001) {
                idleFull = 1;
                alarm = 140;
                PlaySound(SOUND_ASSEMBLYBOT_BEEP3);
            }
        } else {
            idleFull = 0;
        }
    } else if (charge > 0.0f) {
        charge = std::max(charge - drain, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Serving with the robot

bool TipMeter::SendRobot(Customer* customer, RobotItem* sent) {
    if (customer == nullptr || sent == nullptr || customer->IsOrderComplete())
        return false;
    gatherList.clear();
    // The first pass takes only plain parts and cups, so that finished food stays for other customers; only when
    // it finds nothing does a second pass take what the counter has.
    for (int pass = 0; pass < 2 && gatherList.empty(); ++pass) {
        // Each pass takes a fresh inventory of the whole board with taking recorded, and
        // CanBeSupplied records in inventory.taken what this customer takes.
        AvailableItems inventory(board);
        inventory.recordTaken = true;
        if (pass == 0) {
            inventory.simpleOnly = true;
            inventory.avoidPowerUps = true;
        }
        board->ReportItems(inventory, true);
        customer->CanBeSupplied(inventory);
        for (auto& item : inventory.taken)
            gatherList.push_back(item);
        // Only the first pass lets other customers claim power-up items; if that empties the list,
        // the second pass runs.
        if (pass == 0)
            DropItemsOthersNeed(customer);
    }
    // Tips from before the trip are not banked; only those earned during it restart the meter.
    savedCharge = 0;
    robotOut = sent;
    servedCustomer = customer;
    // The first hop lasts 10 ticks from where the robot was dropped.
    stepCountdown = 10;
    hopLength = 10;
    hopStartX = sent->x;
    hopStartY = sent->y;
    if (MervaleProfile* player = board->GetProfile()) {
        player->tipMeterHintCount = 100;
        player->SetNeedsSave(true);
    }
    return true;
}

// Offers each gathered power-up item to at most 8 other customers, counter places first and then
// the queue, and strikes from gatherList every item they record as taken.
void TipMeter::DropItemsOthersNeed(Customer* customer) {
    AvailableItems spare(board);
    spare.recordTaken = true;
    bool any = false;
    for (auto& item : gatherList) {
        if (item->powerUpCount > 0) {
            spare.AddItem(item);
            any = true;
        }
    }
    if (!any)
        return;
    std::vector<Customer*> others;
    for (CustomerSlot& place : board->counter.counterPlaces) {
        if (place.customer && place.customer.Get() != customer && others.size() < 8)
            others.push_back(place.customer);
    }
    for (auto& queued : board->counter.waitingQueue) {
        if (others.size() >= 8)
            break;
        if (queued.Get() != customer)
            others.push_back(queued);
    }
    for (Customer* other : others)
        other->CanBeSupplied(spare);
    for (auto& taken : spare.taken) {
        auto found = std::find(gatherList.begin(), gatherList.end(), taken);
        if (found != gatherList.end())
            gatherList.erase(found);
    }
}

// Each hop runs stepCountdown down to 0, and positions are interpolated only in its last hopLength
// ticks, so a countdown longer than hopLength is a wait in place. When the countdown runs out, the
// reached target is dealt with and the next hop starts from where the robot is.
void TipMeter::RobotStep() {
    RobotItem& flyer = *robotOut;
    if (stepCountdown <= 0) {
        hopStartX = flyer.x;
        hopStartY = flyer.y;
        stepCountdown = 10;
        hopLength = 10;
        if (!gatherList.empty()) {
            // Whatever the robot gathered leaves the counter, the hand included: it has been paid for.
            Lumo::RefCountPtr<Item> first = gatherList.front();
            gatherList.pop_front();
            board->RemoveItem(first, true);
            if (gatherList.empty()) {
                // The last pickup starts a 20-tick hop to the customer with one of four fly
                // sounds.
                stepCountdown = hopLength = 20;
                PlaySound(FetchSoundById(SOUND_ASSEMBLYBOT_FLY_CD1_ID + static_cast<int>(Lumo::RandomNext() % 4)));
            }
        } else if (servedCustomer) {
            servedCustomer->ServeAll();
            servedCustomer = nullptr;
            // After serving, the robot waits 30 ticks, then flies 30 ticks home.
            hopLength = 30;
            stepCountdown = 60;
        } else {
            // Home, the robot goes back unready, so ReturnRobot restarts the charge from
            // savedCharge and Update lowers it to dormant.
            Lumo::RefCountPtr<RobotItem> home = robotOut;
            home->ready = false;
            ReturnRobot(home);
            robotOut = nullptr;
            PlaySound(SOUND_ASSEMBLYBOT_BEEP2);
        }
        return;
    }
    float targetX = static_cast<float>(kHomeX);
    float targetY = static_cast<float>(kHomeY);
    bool home = false;
    if (!gatherList.empty()) {
        Item& next = *gatherList.front();
        // An item with y below 20 is not flown to: the robot stays put and takes it on the next
        // tick.
        if (next.y < 20.0f) {
            targetX = flyer.x;
            targetY = flyer.y;
            stepCountdown = 1;
        } else {
            targetX = next.x;
            targetY = next.y;
        }
    } else if (servedCustomer) {
        targetX = static_cast<float>(servedCustomer->x);
        targetY = static_cast<float>(servedCustomer->y);
    } else {
        home = true;
    }
    // During the wait before the flight home the robot faces a fixed angle; otherwise it faces
    // from the hop's start to its target.
    if (home && stepCountdown >= hopLength)
        flyer.SetFrameFromAngle(-3.1415927f / 2.0f);
    else
        flyer.SetFrameFromAngle(std::atan2(-(targetY - hopStartY), targetX - hopStartX));
    // With hopLength 10, d 9 puts the robot 10% of the way to the target and d 0 on it.
    int d = --stepCountdown;
    if (d < hopLength) {
        float f = static_cast<float>(d) / static_cast<float>(hopLength);
        flyer.SetPosition(targetX * (1.0f - f) + hopStartX * f, targetY * (1.0f - f) + hopStartY * f);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Drops and picks

bool TipMeter::DropDistance(Item* dropped, float* distanceSquared) {
    if (dropped->type != ITEM_ROBOT)
        return false;
    return WithinDropRadius(*dropped, 100, distanceSquared);
}

bool TipMeter::DropItem(Item* dropped, bool testOnly, Lumo::RefCountPtr<Item>*) {
    auto* returned = dynamic_cast<RobotItem*>(dropped);
    // Only a RobotItem is accepted, and only while the meter holds none.
    if (robot || returned == nullptr)
        return false;
    if (!testOnly)
        ReturnRobot(returned);
    return true;
}

void TipMeter::LetGoOfRobot() {
    robot = nullptr;
    flashCounter = 0;
}

Lumo::RefCountPtr<Item> TipMeter::PickItemAt(int px, int py, bool peekOnly) {
    // Only the robot that is home and ready can be picked; taking it leaves robot null, which
    // stops Update's rise and idle count.
    if (!robot || !robot->ready || !ContainsPoint(robot, px, py))
        return Lumo::RefCountPtr<Item>();
    Lumo::RefCountPtr<Item> picked(robot.Get());
    if (!peekOnly)
        LetGoOfRobot();
    return picked;
}

Lumo::RefCountPtr<Item> TipMeter::TakeItem(Item* taken) {
    if (!robot || taken != robot.Get() || !robot->ready)
        return Lumo::RefCountPtr<Item>();
    Lumo::RefCountPtr<Item> picked(robot.Get());
    LetGoOfRobot();
    return picked;
}

bool TipMeter::HasOverlay() {
    return static_cast<bool>(robotOut);
}

void TipMeter::SetPosition(int px, int py) {
    Station::SetPosition(px, py);
    // The robot's home is fixed, not relative to the station; drawOrder follows the station's y
    // plus 6.
    drawOrder = py + 6;
    if (robot)
        robot->SetPosition(static_cast<float>(kHomeX), static_cast<float>(kHomeY));
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

bool TipMeter::EnsureHighlightImage() {
    if (highlightImage)
        return true;
    if (meterPicture->image == nullptr)
        return false;
    Lumo::Rect cel = meterPicture->image->GetCelRect(0);
    highlightImage.reset(MakeGlowImage(meterPicture->image, Lumo::Color(0xFFFFFF), GlowSize, &cel));
    return highlightImage != nullptr;
}

void TipMeter::DrawDarkEyes(Lumo::Graphics& g) {
    // An alarm of 140 shows the dark eyes and hides them in turns of about 10 ticks.
    if (alarm > 0 && (alarm / 10) % 2 == 0) {
        if (Lumo::Image* eyes = FetchImageById(IMAGE_ASSEMBLYBOT_DARKEYES_ID))
            g.DrawImage(eyes, risePicture->x + 28, risePicture->y + 17);
    }
}

void TipMeter::Draw(Lumo::Graphics& g) {
    // A new meter is not drawn at all while IsAttentionBlinkOn reports true.
    if (isNew && IsAttentionBlinkOn())
        return;
    if ((highlighted || highlightFade > 0) && EnsureHighlightImage())
        DrawHighlight(g, highlightImage.get(), meterPicture->x, meterPicture->y);
    // The gauge goes dark in the alarm's even tens or in a blink's odd twenties, so a blink of 200
    // darkens it five times.
    bool dark = (alarm > 0 && (alarm / 10) % 2 == 0) || (blink != 0 && (blink / 20) % 2 == 1);
    if (dark)
        meterPicture->DrawCel(g, 0);
    else
        meterPicture->DrawFraction(g, std::max(displayedCharge, 0.0f));
    if (!robot)
        return;
    if (riseStep == 0) {
        if (Lumo::Image* dormant = FetchImageById(IMAGE_ASSEMBLYBOT_DORMANT_ID))
            g.DrawImage(dormant, 6, 167);
        return;
    }
    // riseStep 0 to 20 maps to c 0 to 6: riseStep 17 and above draws the hovering robot, 4 to 16
    // draw rise cels 1 to 4 over blast cels 0 to 3, and 1 to 3 draw rise cel 0 alone.
    int c = riseStep * 6 / 20;
    if (c > 4) {
        // Up: the robot hovers in a small circle.
        double theta = static_cast<double>(GlobalTick) * 3.14159265358979 / 180.0;
        float rx = robot->x;
        float ry = robot->y;
        // The hover offset and flash highlight are applied only for drawing and undone after, so
        // the robot's stored state stays unchanged.
        robot->SetPosition(rx + static_cast<float>(static_cast<int>(5.0 * std::cos(theta))),
                           ry + static_cast<float>(static_cast<int>(5.0 * std::sin(theta))));
        bool was = robot->highlighted;
        if (IsFlashLit())
            robot->highlighted = true;
        robot->Draw(g);
        robot->highlighted = was;
        robot->SetPosition(rx, ry);
        DrawDarkEyes(g);
        return;
    }
    int d = std::min(c, 5);
    if (c > 0 && blastPicture->image != nullptr) {
        // The glow burst flickers from the drawing-only generator, so drawing never changes what play does.
        int level = board != nullptr && board->IsInputBlocked() ? 150 : 150 + DrawingRandom() % 100;
        BeginAdditiveDraw(g, level);
        blastPicture->DrawCel(g, d - 1);
        EndAdditiveDraw(g);
    }
    risePicture->DrawCel(g, d);
    DrawDarkEyes(g);
}

void TipMeter::DrawOverlay(Lumo::Graphics& g) {
    if (robotOut)
        robotOut->Draw(g);
}

} // namespace Mervale
