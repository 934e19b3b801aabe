/*
 * Runs one customer at the counter: its order lines, a waiting clock that turns into a 1 to 5 star
 * rating, the walk in and out, and serving, payment and tip. OnSeated scales the patience
 * thresholds T1 to T5 by the board's patience factor, and Update then advances waited each tick,
 * raises impatience from impatienceStart on, and sends the customer away past T5 unless
 * neverLeaves is set. Ordinary items reach an order line through DropItem, ServeFromAfar or
 * ClickAt, all of which call ServeLine; it adds patience, or once no line is open it calls Pay,
 * whose stars set the tip. leaveCounter, walk and gone together drive the leaving.
 */
#include "game/board/Customer.h"

#include "base/SystemServices.h"
#include "game/board/Board.h"
#include "game/data/MervaleProfile.h"
#include "game/model/AvailableItems.h"
#include "game/model/ComplexItem.h"
#include "game/model/ResourceIds.h"
#include "game/model/SamplerItem.h"
#include "game/model/SoundMgr.h"

#include <algorithm>
#include <cmath>

namespace Mervale {

namespace {

// Where the wanted items of 1 to 4 lines sit in the bubble (r: the row height).
void BubblePlaces(size_t lines, int r, std::vector<Lumo::Vector2>& places) {
    switch (lines) {
    case 1:
        places = {{81, float(r)}};
        break;
    case 2:
        places = {{50, float(r)}, {112, float(r)}};
        break;
    case 3:
        places = {{40, float(r)}, {85, float(r)}, {130, float(r)}};
        break;
    case 4:
        // Four lines sit in a fixed 2×2 grid at rows 35 and 75, ignoring r.
        places = {{48, 35}, {103, 35}, {48, 75}, {103, 75}};
        break;
    default:
        // More than four lines get no places, and LayoutOrder then keeps their own coordinates.
        places.clear();
        break;
    }
}

} // namespace

Customer::Customer() = default;

Customer::~Customer() = default;

void Customer::SetPosition(int px, int py) {
    Station::SetPosition(px, py);
    drawOrder = py + 100;
}

bool Customer::HasOpenLine() const {
    return std::any_of(order.begin(), order.end(), [](const OrderLine& line) { return line.IsOpen(); });
}

bool Customer::ShowsOrder() const {
    // The order is hidden only while the customer walks in, before leaving has begun, during the
    // first 100 seated ticks.
    return !(walk > 0 && leaveCounter <= 0) || seatedTicks >= 100;
}

// ---------------------------------------------------------------------------------------------------------------
// Seating

void Customer::LayoutOrder() {
    int r = 60;
    if (!order.empty()) {
        // Row height is the tallest top offset plus 4 per wanted copy, clamped to 60 to 80: a top
        // offset of 50 with 3 wanted gives 62, and no lines give 60.
        r = 0;
        for (const OrderLine& line : order)
            r = std::max(r, line.item->GetTopOffset() + 4 * line.wanted);
        r = std::clamp(r, 60, 80);
    }
    std::vector<Lumo::Vector2> places;
    BubblePlaces(order.size(), r, places);
    for (size_t i = 0; i < order.size(); ++i) {
        Item& item = *order[i].item;
        float px = i < places.size() ? places[i].x : item.x;
        float py = i < places.size() ? places[i].y : item.y;
        // Bubble coordinates become item positions shifted by (-81, -45).
        item.SetPosition(px - 81, py - 45);
    }
}

void Customer::OnSeated() {
    LayoutOrder();
    LoadAnimations();
    // Relax mode never sends the customer away; the tutorial also stops the waiting clock.
    neverLeaves = board->levelRecord.Mode == MODE_RELAX;
    if (board->IsTutorialActive()) {
        patienceRuns = false;
        neverLeaves = true;
    }
    float f = board->GetPatienceFactor();
    waited = initialWaited;
    int t5 = std::max(thresholds[T5], 1);
    // f grows if needed so that the scaled T5 lies at least 800 ticks beyond initialWaited: T5
    // 1000, f 1.0 and initialWaited 400 need 1200, so f becomes 1.2 and T5 becomes 1200.
    if (initialWaited + 800.0f > f * static_cast<float>(t5))
        f = (static_cast<float>(initialWaited) + 800.0f) / static_cast<float>(t5);
    thresholds[T5] = static_cast<int>(static_cast<float>(t5) * f);
    // T1 to T4 scale by the same f, with fixed additions falling from 300 to 75.
    thresholds[T1] = static_cast<int>(static_cast<float>(thresholds[T1]) * f + 300.0f);
    thresholds[T2] = static_cast<int>(static_cast<float>(thresholds[T2]) * f + 225.0f);
    thresholds[T3] = static_cast<int>(static_cast<float>(thresholds[T3]) * f + 150.0f);
    thresholds[T4] = static_cast<int>(static_cast<float>(thresholds[T4]) * f + 75.0f);
    // Rounding down can leave T5 at 0 when f is below 1, so it is raised back to at least 1.
    thresholds[T5] = std::max(thresholds[T5], 1);
    // Impatience starts midway between T3 and T4 but, where possible, at least 600 ticks before
    // T5: T3 900, T4 1100 and T5 1300 give a midpoint of 1000, which becomes 700.
    impatienceStart = (thresholds[T3] + thresholds[T4]) / 2;
    if (thresholds[T5] - impatienceStart < 600)
        impatienceStart = std::max(thresholds[T5] - 600, 0);
    for (OrderLine& line : order)
        line.item->CreateFizz();
}

void Customer::Refresh() {
    LoadAnimations();
    LayoutOrder();
    for (OrderLine& line : order)
        line.item->Relayout();
}

void Customer::Dispose() {
    impatientAnim.reset();
    happyAnim.reset();
    waitingAnim.reset();
    for (OrderLine& line : order)
        line.item->InvalidateCachedImage();
}

void Customer::SlideTo(int px, int py) {
    slideFromX = static_cast<float>(x);
    slideFromY = static_cast<float>(y);
    slideToX = static_cast<float>(px);
    slideToY = static_cast<float>(py);
    slideTicks = 40;
}

// ---------------------------------------------------------------------------------------------------------------
// One tick

void Customer::AgeHearts() {
    // Hearts are created with zero or negative ages, which staggers their lifetimes; each is
    // dropped when its age reaches life.
    for (HeartParticle& heart : hearts)
        ++heart.age;
    hearts.erase(std::remove_if(hearts.begin(), hearts.end(), [](const HeartParticle& h) { return h.age >= h.life; }),
                 hearts.end());
}

void Customer::Update() {
    Station::Update();
    ++seatedTicks;
    AgeHearts();
    if (happyEffect != 0)
        --happyEffect;
    if (slideTicks > 0) {
        --slideTicks;
        // t runs from 39/40 down to 0, so the last slide tick lands exactly on the target.
        float t = static_cast<float>(slideTicks) / 40.0f;
        SetPosition(static_cast<int>(slideFromX * t + slideToX * (1 - t)),
                    static_cast<int>(slideFromY * t + slideToY * (1 - t)));
    }
    // Once Pay has set paidTicks to 1, it counts up every tick.
    if (paidTicks > 0)
        ++paidTicks;

    bool happy = board != nullptr && board->happyTimer > 0;
    // impatienceCounter at 0 means calm. It becomes 1 once waited reaches impatienceStart on a
    // customer who can leave, and then counts up; a happy board holds it at 1 without shaking,
    // falling back below impatienceStart calms it, and walking pauses it.
    if (impatienceCounter > 0) {
        if (happy) {
            impatienceCounter = 1;
            shakeX = shakeY = 0;
        } else if (waited < impatienceStart) {
            impatienceCounter = 0;
        } else if (walk > 0) {
        } else {
            // In each 250-tick cycle the angry sound plays at 1, every 8th tick below 100 shakes
            // the customer, and from 100 on the customer is still.
            int m = impatienceCounter % 250;
            if (m == 1) {
                SoundRequest angry;
                angry.soundId = SOUND_CUSTOMER_ANGRY;
                angry.minInterval = 5;
                if (board != nullptr)
                    board->sounds->Play(angry);
            } else if (m < 100 && m % 8 == 0) {
                shakeY = shakeY > 0 ? -3 : 6;
                shakeX = 0;
            } else if (m >= 100) {
                shakeX = shakeY = 0;
            }
            ++impatienceCounter;
        }
    } else if (waited >= impatienceStart && !neverLeaves) {
        impatienceCounter = 1;
    }

    // When leaving, walk counts up and gone is set at 50. After paying, the customer stays
    // stayAfterPaying ticks and then walks out. When walking in, walk counts down and the arrival
    // sound plays once at 0. Otherwise waited grows, except under a happy board or once
    // robot-served; past T5 it is clamped for neverLeaves, or else the customer starts walking out
    // at once.
    if (leaveCounter > 0 && walk > 0) {
        if (++walk >= 50)
            gone = true;
    } else if (leaveCounter > 0) {
        if (++leaveCounter > stayAfterPaying) {
            impatienceCounter = 0;
            walk = 1;
        }
    } else if (walk > 0) {
        if (--walk == 0 && !arrivalSoundPlayed) {
            PlaySound(SOUND_NEW_CUSTOMER);
            arrivalSoundPlayed = true;
        }
    } else if (!happy && !robotServed) {
        if (patienceRuns)
            ++waited;
        if (waited > thresholds[T5]) {
            if (neverLeaves) {
                waited = thresholds[T5];
            } else {
                leaveCounter = 1;
                walk = 1;
            }
        }
    }

    for (OrderLine& line : order) {
        if (line.IsOpen())
            line.item->Update();
        for (auto flight = line.flights.begin(); flight != line.flights.end();) {
            if (--flight->ticksLeft <= 0) {
                flight = line.flights.erase(flight);
                continue;
            }
            // A flight slides from its customer-relative start to the line's place over 10 ticks.
            float t = static_cast<float>(flight->ticksLeft) / 10.0f;
            flight->item->SetPosition((flight->startX - static_cast<float>(x)) * t + flight->targetX * (1 - t),
                                      (flight->startY - static_cast<float>(y)) * t + flight->targetY * (1 - t));
            ++flight;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Patience and payment

void Customer::AddPatience(int ticks) {
    waited -= ticks;
    float factor = board != nullptr ? board->GetPatienceFactor() : 1.0f;
    // waited may go negative, banking patience, but not below -800 times the factor: a factor of
    // 1.5 stops it at -1200.
    waited = std::max(waited, static_cast<int>(factor * -800.0f));
    // A customer already leaving is called back if a line is still open, and otherwise counts as
    // complete.
    if (leaveCounter > 0) {
        if (HasOpenLine())
            leaveCounter = 0;
        else
            orderComplete = true;
    }
}

int Customer::GetServiceStars() const {
    // waited below T1 earns 5 stars, below T2 earns 4, and so on; T4 or more earns 1.
    if (waited < thresholds[T1])
        return 5;
    if (waited < thresholds[T2])
        return 4;
    if (waited < thresholds[T3])
        return 3;
    if (waited < thresholds[T4])
        return 2;
    return 1;
}

bool Customer::IsOrderComplete() {
    if (!orderComplete && !HasOpenLine())
        orderComplete = true;
    return orderComplete;
}

void Customer::Pay(int delay) {
    orderComplete = true;
    leaveCounter = 1;
    walk = 0;
    impatienceCounter = 0;
    paidTicks = 1;
    base = GetOrderValue();
    // The tip percentage by stars is 0 for 1, 10 for 2, 20 for 3, 35 for 4 and 50 for 5; index 0
    // is never read.
    static const int kPercents[] = {0, 0, 10, 20, 35, 50};
    int stars = GetServiceStars();
    if (stars == 5)
        StartHearts();
    // The tip is rounded to the nearest whole value in 64 bits: base 130 at 4 stars gives (35·130
    // + 50) / 100 = 46.
    tip = static_cast<int>((int64_t(kPercents[stars]) * base + 50) / 100);
    board->OnCustomerPaid(this, delay);
    int sound = stars == 5 ? SOUND_CUSTOMER_FINISHED_HIGH
                           : (stars >= 3 ? SOUND_CUSTOMER_FINISHED_MID : SOUND_CUSTOMER_FINISHED_LOW);
    board->sounds->PlayDelayed(sound, delay, 5);
}

void Customer::ServeLine(OrderLine& line, Item* item, bool fromAfar) {
    // Serving during the tutorial is not counted in the profile.
    if (!board->IsTutorialActive()) {
        if (MervaleProfile* profile = board->GetProfile())
            profile->CountServedItem(*item);
    }
    ++line.served;
    line.item->highlighted = false;
    line.item->StopFlash();
    // An item served from afar has its sound delayed by 10 ticks, the length of its flight.
    int delay = fromAfar ? 10 : 0;
    board->OnItemServed(this, item, delay, fromAfar);
    if (HasOpenLine()) {
        // Direct serving adds 100 ticks of patience beyond patienceBonus.
        AddPatience(fromAfar ? patienceBonus : patienceBonus + 100);
        board->sounds->PlayDelayed(SOUND_ITEM_DELIVERED, delay, 5);
    } else {
        orderComplete = true;
        Pay(delay);
    }
}

void Customer::StartHearts() {
    // Four hearts start 100 to the left of the customer, spread by these offsets and 15 ticks
    // apart through their negative ages; each lives 50 ticks.
    static const int kDx[] = {0, -10, 10, -20};
    int raise = std::max(0, CustomerDrawOffset(customerType).y);
    for (int i = 0; i < 4; ++i) {
        HeartParticle heart;
        heart.x = static_cast<float>(x - 100 + kDx[i]);
        heart.y = static_cast<float>(y + raise);
        heart.age = -15 * i;
        heart.life = 50;
        heart.phase = 0;
        // A value is drawn for every heart and not used, as the hearts have always done.
        (void)Lumo::RandomNext();
        hearts.push_back(heart);
    }
}

void Customer::MakeHappy(float sourceX, float sourceY) {
    // With nothing open, the customer only counts as complete. Otherwise leaving is called back,
    // waited is capped at T5, and a 20-tick effect starts from the source point.
    if (!HasOpenLine()) {
        orderComplete = true;
        return;
    }
    if (leaveCounter > 0)
        leaveCounter = 0;
    waited = std::min(waited, thresholds[T5]);
    happyEffectX = sourceX;
    happyEffectY = sourceY;
    happyEffect = 20;
}

void Customer::ServeAll() {
    bool anyOpen = false;
    for (OrderLine& line : order) {
        if (!line.IsOpen())
            continue;
        anyOpen = true;
        if (!board->IsTutorialActive()) {
            if (MervaleProfile* profile = board->GetProfile()) {
                // Each copy still missing is counted, as if it had been served one by one.
                for (int i = line.served; i < line.wanted; ++i)
                    profile->CountServedItem(*line.item);
            }
        }
        line.served = line.wanted;
        line.item->StopFlash();
        line.item->highlighted = false;
    }
    // Pay runs only when at least one line was open.
    if (anyOpen)
        Pay(0);
}

// ---------------------------------------------------------------------------------------------------------------
// Serving

bool Customer::Wants(Item* item) {
    for (const OrderLine& line : order) {
        if (line.IsOpen() && line.item->SameAs(*item))
            return true;
    }
    // A treat is wanted by any customer with an open line.
    return item->type == ITEM_TREAT && HasOpenLine();
}

bool Customer::CanBeSupplied(AvailableItems& inventory) {
    // A robot-served customer always counts as supplied.
    if (robotServed)
        return true;
    bool all = true;
    for (OrderLine& line : order) {
        for (int i = line.served; i < line.wanted; ++i)
            all = inventory.CheckOrderItem(*line.item) && all;
    }
    return all;
}

bool Customer::DropDistance(Item* item, float* distanceSquared) {
    // The target box moves down 4 per walk tick. An item qualifies by overlapping the 150 by 96
    // box around (x, by) or the diner rectangle.
    int by = y + 4 * walk;
    Lumo::Rect bounds = item->GetBounds();
    bool inBox = bounds.x + bounds.width > x - 75 && bounds.y + bounds.height > by - 48 && bounds.x < x + 75 &&
                 bounds.y < by + 48;
    if (!inBox && bounds.Intersection(DinerRect()).width <= 0)
        return false;
    float dx = item->x - static_cast<float>(x);
    float dy = item->y - static_cast<float>(by);
    if (distanceSquared != nullptr)
        *distanceSquared = dx * dx + dy * dy;
    return true;
}

bool Customer::DropItem(Item* item, bool testOnly, Lumo::RefCountPtr<Item>* out) {
    if (item->type == ITEM_SAMPLER)
        return SampleDrop(item, testOnly, out);
    if (item->type == ITEM_ROBOT)
        return RobotDrop(item, testOnly);
    for (OrderLine& line : order) {
        if (!line.IsOpen() || !line.item->SameAs(*item))
            continue;
        if (testOnly) {
            if (out != nullptr)
                *out = line.item;
            return true;
        }
        ServeLine(line, item, false);
        return true;
    }
    // A miss flashes the differences, except in a test.
    if (!testOnly)
        RejectItem(item);
    return false;
}

void Customer::RejectItem(Item* item) {
    bool found = false;
    for (OrderLine& line : order) {
        if (!line.IsOpen() || line.item->type != item->type)
            continue;
        // Differences are flashed against every open line of the same type; the dropped item
        // itself flashes only when none were found.
        found = Item::FlashFlairDifference(*line.item, *item) || found;
        if (line.item->IsComplex() && item->IsComplex())
            found = ComplexItem::FlashPartDifference(static_cast<ComplexItem&>(*line.item),
                                                     static_cast<ComplexItem&>(*item)) ||
                    found;
    }
    if (!found)
        item->StartFlairFlash(0);
}

bool Customer::SampleDrop(Item* tray, bool testOnly, Lumo::RefCountPtr<Item>* out) {
    // A test always accepts a sampler, though the real drop may still fail.
    if (testOnly)
        return true;
    if (!HasOpenLine()) {
        orderComplete = true;
        return false;
    }
    auto* sampler = static_cast<SamplerItem*>(tray);
    if (sampler->sampleType == ITEM_NONE)
        return false;
    // Only treat samples add patience, SampleTray_Level ticks of it, and the sample is taken
    // before the patience is added.
    int bonus = sampler->sampleType == ITEM_TREAT ? board->levelRecord.SampleTray_Level : 0;
    if (!sampler->TakeSample())
        return false;
    AddPatience(bonus);
    if (out != nullptr)
        *out = tray;
    PlaySound(SOUND_EAT_COOKIE);
    return true;
}

bool Customer::RobotDrop(Item* robot, bool testOnly) {
    if (testOnly)
        return true;
    // The board must accept the robot. After that, leaving is called back, waited is capped at T5,
    // and robotServed stops the waiting clock in Update.
    if (board == nullptr || !board->SendTipMeterRobot(this, robot))
        return false;
    if (leaveCounter > 0)
        leaveCounter = 0;
    waited = std::min(waited, thresholds[T5]);
    robotServed = true;
    return true;
}

void Customer::AddFlight(OrderLine& line, Item* item) {
    ItemFlight flight;
    flight.item = item;
    flight.startX = item->x;
    flight.startY = item->y;
    flight.targetX = line.item->x;
    flight.targetY = line.item->y;
    flight.ticksLeft = 10;
    line.flights.push_back(flight);
    // The item moves into customer-relative coordinates, as Update positions flights that way.
    item->SetPosition(item->x - static_cast<float>(x), item->y - static_cast<float>(y));
}

bool Customer::ServeFromAfar(Item* item, bool testOnly) {
    for (OrderLine& line : order) {
        if (!line.IsOpen() || !line.item->SameAs(*item))
            continue;
        if (testOnly)
            return true;
        PlaySound(SOUND_RIGHTCLICK_COMPLETE);
        ServeLine(line, item, true);
        AddFlight(line, item);
        return true;
    }
    return false;
}

Lumo::RefCountPtr<Item> Customer::PickItemAt(int px, int py, bool peekOnly) {
    // Only a peek, and only in levels with ClickToCompleteItems; the point is tested relative to
    // the customer.
    if (board == nullptr || !board->levelRecord.ClickToCompleteItems || !peekOnly)
        return nullptr;
    for (OrderLine& line : order) {
        if (line.IsOpen() && line.item->HitTestBounds(px - x, py - y))
            return line.item;
    }
    return nullptr;
}

bool Customer::ClickAt(int px, int py) {
    if (board == nullptr || !board->levelRecord.ClickToCompleteItems)
        return false;
    // Lines are tried from the last one back.
    for (size_t i = order.size(); i-- > 0;) {
        OrderLine& line = order[i];
        if (!line.IsOpen() || !line.item->HitTestBounds(px - x, py - y))
            continue;
        std::vector<Item*> items;
        board->CollectItems(items, true);
        for (Item* candidate : items) {
            if (!line.item->SameAs(*candidate))
                continue;
            // keep holds the item alive through ServeLine and its removal from the board.
            Lumo::RefCountPtr<Item> keep = candidate;
            ServeLine(line, candidate, false);
            AddFlight(line, candidate);
            board->RemoveItem(candidate, true);
            return true;
        }
    }
    return false;
}

} // namespace Mervale
