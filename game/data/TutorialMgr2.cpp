/*
 * Runs scripted story tutorials on a level board. It picks a lesson from the level, walks a table
 * of steps, and gates the player's picks, drops, station clicks and auto-serve by what the current
 * step names. Each step row sets the allowed station names and bubble text through ApplyStep, and
 * may run a set-up callback. Game events come in through the On handlers to React, which finds the
 * current step's reaction to that event and moves on, at once or after a delay. Update must run
 * every frame for delayed steps, customers, flashes and bubble fades. Finish sets the lesson's
 * flag in the profile and rebuilds the counter.
 */
#include "game/data/TutorialMgr2.h"

#include "game/model/GameIds.h"

#include "app/LumoAppBase.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelBoard.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialSteps.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ItemType.h"
#include "game/model/ResourceIds.h"
#include "game/model/SamplerItem.h"
#include "game/model/Station.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widget/Dialog.h"

#include <cctype>

namespace Mervale {

// Static, so it is shared by every instance. Reset sets it back to 0, and StartTutorialByIndex
// sets it to 1 or 2 for indices 2 and 3.
int TutorialMgr2::DrinkVariantOverride = 0;

namespace {

// Stands for no station in the pick and drop names. The gates compare names exactly, so only a
// station carrying this very name would pass.
const char* const kInvalidName = "invalid";

// The ketchup, hot-fudge, shake, float, tip-meter and sample-tray offers bring their lessons.
int LessonOfChoice(const ItemChoice& entry) {
    // Checked in this order, first match winning; 0 means the offer brings no lesson.
    if (entry.value == FLAIR_KETCHUP)
        return TUTORIAL_CONDIMENTS;
    if (entry.value == FLAIR_HOTFUDGE)
        return TUTORIAL_SUNDAES;
    if (entry.code == CODE_SHAKES)
        return TUTORIAL_SHAKES;
    if (entry.itemType == ITEM_LARGEVANILLACOLAFLOAT)
        return TUTORIAL_FLOATS;
    if (entry.code == CODE_TIPMETER)
        return TUTORIAL_TIPMETER;
    if (entry.code == CODE_SAMPLETRAY)
        return TUTORIAL_SAMPLES;
    return 0;
}

// Case-insensitive byte comparison; the cast to unsigned char keeps bytes above 127 from reaching
// tolower as negative values.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

TutorialMgr2::TutorialMgr2(LevelBoard* owner) : app(Lumo::gApp), board(owner) {
    profile = board != nullptr ? board->GetProfile() : nullptr;
    pickSourceName = kInvalidName;
    dropTargetName = kInvalidName;
    Reset();
}

TutorialMgr2::~TutorialMgr2() = default;

void TutorialMgr2::Reset() {
    // Clears the step, the schedules and the bubbles. The current bubble is dropped at once rather
    // than faded.
    currentStep = 0;
    fadingBubbles.clear();
    currentBubble = nullptr;
    pendingCustomer = nullptr;
    pendingCustomerDelay = 0;
    pendingStep = 0;
    pendingStepDelay = 0;
    flashStationName.clear();
    flashDelay = 0;
    currentTutorialFlag = 0;
    DrinkVariantOverride = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Starting and ending

void TutorialMgr2::StartForLevel() {
    // Reset first, so nothing scheduled on an earlier level carries over.
    Reset();
    profile = board->GetProfile();
    // Only story levels of the story campaign teach; without a player nothing starts.
    if (profile == nullptr || CurrentLevelRecord == nullptr || CurrentLevelRecord->Mode != MODE_STORY ||
        profile->activeCampaign == 1)
        return;
    int level = profile->selectedLevel;
    int lesson = 0;
    // Levels 0 and 1 have fixed lessons; later levels take the lesson of the item offer chosen for
    // that level, and no offer entry means no lesson.
    if (level == 0) {
        lesson = TUTORIAL_SANDWICH;
    } else if (level == 1) {
        lesson = TUTORIAL_DRINKS_OR_SIDES;
    } else {
        const ItemChoice* entry = gItemChooser.GetEntry(profile->GetItemChoice(level));
        if (entry == nullptr)
            return;
        lesson = LessonOfChoice(*entry);
    }
    if (lesson != 0)
        StartTutorial(lesson);
    // Auto-serve is taught only when no other lesson started, the highest level is below 20, this
    // level is 4 to 19 and the hint count is at most 5.
    if (!IsActive() && profile->GetHighestLevel() < 20 && level >= 4 && level <= 19 && profile->autoServeHintCount <= 5)
        StartTutorial(TUTORIAL_AUTOSERVE);
}

void TutorialMgr2::StartTutorial(int flag) {
    // A lesson whose flag the profile already holds never restarts. A flag with no first step sets
    // currentTutorialFlag but shows nothing.
    if (profile == nullptr || profile->HasFlag(flag))
        return;
    currentTutorialFlag = flag;
    int first = FirstTutorialStep(flag);
    if (first != 0)
        GoToStep(first, false);
}

void TutorialMgr2::StartTutorialByIndex(int index) {
    Reset();
    profile = board->GetProfile();
    // Indexed 1 to 10; slot 0 only pads. Indices 2 and 3 share a first step and differ only by
    // DrinkVariantOverride. currentTutorialFlag stays 0, so Finish sets no profile flag for a
    // lesson started here.
    static const int kFirstByIndex[] = {0, 1, 11, 11, 28, 34, 40, 49, 56, 61, 23};
    if (index < 1 || index > 10)
        return;
    if (index == 2)
        DrinkVariantOverride = 1;
    else if (index == 3)
        DrinkVariantOverride = 2;
    GoToStep(kFirstByIndex[index], false);
}

void TutorialMgr2::Finish() {
    if (profile != nullptr && currentTutorialFlag != 0)
        profile->SetFlags(currentTutorialFlag);
    // Out of the lesson before the counter is cleared: the customers leaving it are no step's event.
    currentStep = 0;
    pendingStep = 0;
    pendingStepDelay = 0;
    // Then the board is rebuilt for normal play with the same slot count, and the robot restarts
    // after a delay of 2.
    board->ClearCustomerSlots();
    board->ClearBeltAndRobot();
    board->ResetRobotConveyorSound();
    board->SetRobotDelay(2);
    board->CreateCustomerSlots(board->GetCustomerSlotCount());
    board->MaybeShowCustomerIntro(true);
    // Reset last, which also drops the current bubble.
    Reset();
}

// ---------------------------------------------------------------------------------------------------------------
// Stepping

void TutorialMgr2::GoToStep(int step, bool redisplay) {
    if (step == kFinishStep) {
        Finish();
        return;
    }
    currentStep = step;
    // A redisplay keeps a scheduled step, so that a wait running during it (a closing step's end among them)
    // still ends in its step.
    if (!redisplay)
        pendingStep = 0;
    iconOffsetX = 0;
    iconOffsetY = 0;
    pickSourceName = kInvalidName;
    dropTargetName = kInvalidName;
    clicksAllowed = true;
    autoServeAllowed = false;
    flashStationName.clear();
    flashDelay = 0;
    serveCounter = 0;
    // Waits longer while a new-station reveal runs.
    startDelay = board->IsNewStationRevealRunning() ? 150 : 2;
    // A new step sends the old bubble to fadingBubbles. A redisplay keeps it, so its text is
    // rebuilt in place, for example after a language reload.
    if (currentBubble && !redisplay) {
        currentBubble->Close();
        fadingBubbles.push_back(currentBubble);
        currentBubble = nullptr;
    }
    // Step 0 means no lesson: the old bubble fades and no new one is made.
    if (step == 0)
        return;
    if (!currentBubble)
        currentBubble = new BubbleText();
    // An unknown step applies nothing, and its empty bubble is then removed below.
    if (const TutorialStep* row = FindTutorialStep(step))
        ApplyStep(*row, redisplay);
    // The set-up may have ended the lesson; a bubble without text is none.
    if (currentBubble && currentBubble->text.IsEmpty())
        currentBubble = nullptr;
}

void TutorialMgr2::ApplyStep(const TutorialStep& row, bool redisplay) {
    // kTutorialMachine is matched by pointer, not by text, and is replaced by the machine
    // ChooseIceCreamMachine picked; null gives kInvalidName.
    auto name = [this](const char* n) {
        return n == nullptr ? std::string(kInvalidName) : n == kTutorialMachine ? machineName : std::string(n);
    };
    pickSourceName = name(row.pickSource);
    dropTargetName = name(row.dropTarget);
    if (row.clicksOff)
        clicksAllowed = false;
    if (row.autoServe)
        autoServeAllowed = true;
    if (row.flash != nullptr)
        FlashStation(name(row.flash), row.flashDelay);
    // The sides text replaces the main text only when drinkVariant is false and the row has one.
    int text = !drinkVariant && row.sidesBubble != 0 ? row.sidesBubble : row.bubble;
    if (text != 0) {
        if (row.leftAligned)
            currentBubble->justification = -1;
        ShowBubble(text, row.flavour ? GetFlavorText() : Lumo::UniString());
        // A redisplay or a negative delay leaves the bubble's delay as it was.
        if (!redisplay && row.bubbleDelay >= 0)
            currentBubble->SetDelay(row.bubbleDelay);
    }
    // Runs last, so it can override anything the row set, and it may end the lesson.
    if (row.setup != nullptr)
        row.setup(*this, redisplay);
}

void TutorialMgr2::GoToStepAfter(int step, int delay) {
    // A zero or negative delay steps at once. Only one step can be pending, so a later call
    // replaces an earlier one.
    if (delay <= 0) {
        GoToStep(step, false);
        return;
    }
    pendingStep = step;
    pendingStepDelay = delay;
}

void TutorialMgr2::Redisplay() {
    GoToStep(currentStep, true);
}

void TutorialMgr2::Update() {
    // Redisplays once, on the frame LocalizationReloaded turns true, even before the active check;
    // languageReloadSeen stops it repeating while the flag stays set.
    bool reloaded = LocalizationReloaded;
    if (reloaded && !languageReloadSeen)
        GoToStep(currentStep, true);
    languageReloadSeen = reloaded;
    if (!IsActive())
        return;
    // Each countdown fires on the frame it reaches 0. The customer is handled before the step, so
    // a step due on the same frame finds the customer already seated.
    if (flashDelay > 0 && --flashDelay == 0)
        FlashStation(flashStationName, 0);
    if (pendingCustomerDelay > 0 && --pendingCustomerDelay == 0 && pendingCustomer)
        SeatScriptedCustomer(pendingCustomer);
    if (pendingStepDelay > 0 && --pendingStepDelay == 0)
        GoToStep(pendingStep, false);
    if (currentBubble)
        currentBubble->Update();
    for (auto it = fadingBubbles.begin(); it != fadingBubbles.end();) {
        (*it)->Update();
        if ((*it)->IsFinished())
            it = fadingBubbles.erase(it);
        else
            ++it;
    }
}

void TutorialMgr2::Draw(Lumo::Graphics& g) {
    if (currentBubble) {
        BubbleText& bubble = *currentBubble;
        bubble.Draw(g);
        Lumo::Image* icon = FetchImageById(IMAGE_RIGHTMOUSE_ID);
        // The icon shows only if the text gave an rx above 0, the bubble's age is at least 15 and
        // its endTick is 0. A negative ry measures from the bottom: boxY 100, height 80, icon 20
        // high and ry -5 give y 155.
        if (iconOffsetX > 0 && bubble.age >= 15 && bubble.endTick == 0 && icon != nullptr) {
            int x = bubble.boxX + bubble.boxWidth - iconOffsetX - icon->GetWidth();
            int y = iconOffsetY >= 0 ? bubble.boxY + iconOffsetY
                                     : bubble.boxY + bubble.boxHeight - icon->GetHeight() + iconOffsetY;
            g.DrawImage(icon, x, y);
            Lumo::Image* lit = FetchImageById(IMAGE_RIGHTMOUSE_ON_ID);
            // Blinks: lit for 30 ticks, then unlit for 30.
            if ((GlobalTick / 30) % 2 == 0 && lit != nullptr)
                g.DrawImage(lit, x, y);
        }
    }
    for (auto& bubble : fadingBubbles)
        bubble->Draw(g);
}

void TutorialMgr2::DrawTop(Lumo::Graphics& g) {
    (void)g;
}

// ---------------------------------------------------------------------------------------------------------------
// Gates and events

bool TutorialMgr2::IsPickSourceAllowed(Station* station, Item* item) const {
    (void)item;
    // Picks and drops need an exact, case-sensitive name match, whereas FindStation ignores case.
    return !IsWaiting() && station != nullptr && station->name == pickSourceName;
}

bool TutorialMgr2::IsDropTargetAllowed(Station* station, Item* item) const {
    (void)item;
    return !IsWaiting() && station != nullptr && station->name == dropTargetName;
}

bool TutorialMgr2::AllowsStationClicks() const {
    return !IsWaiting() && clicksAllowed;
}

bool TutorialMgr2::AllowsAutoServe() const {
    return !IsWaiting() && autoServeAllowed;
}

bool TutorialMgr2::React(int event) {
    const TutorialStep* row = FindTutorialStep(currentStep);
    if (row == nullptr)
        return false;
    // reactions is indexed directly by the event id.
    const TutorialReaction& reaction = row->reactions[event];
    if (!reaction.Applies())
        return false;
    Item* held = board->GetHeldItem();
    // A failed need returns false without moving on, so the same event can pass later.
    switch (reaction.need) {
    case TutorialNeed::Any:
        break;
    case TutorialNeed::Held:
        if (held == nullptr)
            return false;
        break;
    case TutorialNeed::AtLeastTwoParts:
        if (held == nullptr || !held->IsComplex() || held->GetPartCount() < 2)
            return false;
        break;
    case TutorialNeed::FourParts:
        if (held == nullptr || !held->IsComplex() || held->GetPartCount() != 4)
            return false;
        break;
    case TutorialNeed::NearlyEmptySampleTray: {
        auto* tray = dynamic_cast<SamplerItem*>(held);
        if (tray == nullptr || tray->type != ITEM_SAMPLER || tray->sampleCount > 1)
            return false;
        break;
    }
    case TutorialNeed::SecondServe:
        // GoToStep zeroes serveCounter, so this passes only on exactly the second serve within the
        // step.
        if (serveCounter != 2)
            return false;
        break;
    }
    // Closing with no next step leaves the step current while its bubble closes.
    if (reaction.close && currentBubble)
        currentBubble->Close();
    if (reaction.next != 0) {
        if (reaction.delay > 0)
            GoToStepAfter(reaction.next, reaction.delay);
        else
            GoToStep(reaction.next, false);
    }
    return true;
}

void TutorialMgr2::OnItemMoved() {
    React(TUTORIAL_ITEM_MOVED);
}

void TutorialMgr2::OnItemServed(Item* item, bool fromAfar) {
    (void)item;
    (void)fromAfar;
    // Counted before React, so a SecondServe need sees this serve.
    ++serveCounter;
    React(TUTORIAL_ITEM_SERVED);
}

void TutorialMgr2::OnCustomerLeft() {
    React(TUTORIAL_CUSTOMER_LEFT);
}

void TutorialMgr2::OnTrash(Item* item) {
    (void)item;
    React(TUTORIAL_TRASH);
}

void TutorialMgr2::OnMachineFilled(Station* machine) {
    (void)machine;
    React(TUTORIAL_MACHINE_FILLED);
}

void TutorialMgr2::OnMachineDone(Station* machine) {
    (void)machine;
    React(TUTORIAL_MACHINE_DONE);
}

// ---------------------------------------------------------------------------------------------------------------
// What the steps do

void TutorialMgr2::ShowBubble(int textId, const Lumo::UniString& argument) {
    if (!currentBubble)
        return;
    BubbleText& bubble = *currentBubble;
    // Position, width and anchors come from attributes of the text string, each defaulting to 0.
    int x = GetStringInt(textId, "x", 0);
    int y = GetStringInt(textId, "y", 0);
    int width = GetStringInt(textId, "width", 0);
    int xAnchor = GetStringInt(textId, "xanchor", 0);
    int yAnchor = GetStringInt(textId, "yanchor", 0);
    bubble.style = 0;
    Lumo::UniString text = argument.IsEmpty() ? GetGameString(textId) : FormatGameString(textId, argument);
    bubble.SetText(text, x, y, width, 0);
    iconOffsetX = GetGameStringInt(textId, "rx", 0);
    // ry is read only when rx is non-zero; otherwise iconOffsetY keeps the 0 set by GoToStep.
    if (iconOffsetX != 0)
        iconOffsetY = GetGameStringInt(textId, "ry", 0);
    // An anchor of 1 makes the x or y the right or bottom edge instead of the left or top.
    if (xAnchor == 1)
        bubble.Move(-bubble.boxWidth, 0);
    if (yAnchor == 1)
        bubble.Move(0, -bubble.boxHeight);
    // Kept on the screen vertically: the bottom edge at 590 at most, the top at 0 at least.
    int bottom = bubble.boxY + bubble.boxHeight;
    // Example: boxY 540 with height 70 ends at 610, so the box moves up 20 to end at 590.
    if (bottom >= 591)
        bubble.Move(0, 590 - bottom);
    else if (bubble.boxY < 0)
        bubble.Move(0, -bubble.boxY);
}

void TutorialMgr2::ShowPlainBubble(int textId) {
    ShowBubble(textId, Lumo::UniString());
}

void TutorialMgr2::ShowDialog(int textId, int titleId) {
    if (app == nullptr)
        return;
    Lumo::Dialog* dialog =
        app->DoDialog(kDialogId, true, GetGameString(titleId), GetGameString(textId), GetGameString(STR_OK), 3);
    board->ShowTutorialDialog(dialog);
}

void TutorialMgr2::FlashStation(const std::string& stationName, int delay) {
    // A positive delay only records the station; Update calls back with delay 0 when the wait runs
    // out, and a later call replaces the earlier one.
    if (delay > 0) {
        flashStationName = stationName;
        flashDelay = delay;
        return;
    }
    if (Station* station = FindStation(stationName))
        station->Flash(10000);
}

Station* TutorialMgr2::FindStation(const std::string& stationName) const {
    int count = board->GetStationCount();
    for (int i = 0; i < count; ++i) {
        Station* station = board->GetStationAt(i);
        if (station != nullptr && EqualsNoCase(station->name, stationName))
            return station;
    }
    return nullptr;
}

void TutorialMgr2::QueueRobotItem(int itemType) {
    Lumo::RefCountPtr<Item> item(new Item(itemType));
    QueueRobotItem(item);
}

void TutorialMgr2::QueueRobotItem(Item* item) {
    board->QueueRobotItem(item);
}

Lumo::RefCountPtr<CustomerBase> TutorialMgr2::AddScriptedCustomer(Item* item, int delay, Item* secondItem) {
    Lumo::RefCountPtr<CustomerBase> customer = NewCustomer();
    customer->customerType = 0;
    customer->SetWaitTime(1000000, 800);
    customer->SetPatienceBubbles(6);
    customer->AddOrderItem(item);
    customer->SetStayAfterPaying(30);
    if (secondItem != nullptr)
        customer->AddOrderItem(secondItem);
    // With a delay, only one customer can be pending; a second delayed call replaces the first
    // before it is seated.
    if (delay != 0) {
        pendingCustomer = customer;
        pendingCustomerDelay = delay;
    } else {
        SeatScriptedCustomer(customer);
    }
    return customer;
}

void TutorialMgr2::SeatScriptedCustomer(CustomerBase* customer) {
    // A null customer is ignored.
    if (customer != nullptr)
        board->SeatInFreePlace(customer);
}

bool TutorialMgr2::ChooseIceCreamMachine(bool shake) {
    static const char* const kFlavours[] = {"vanilla", "chocolate", "strawberry"};
    static const int kShakes[] = {ITEM_LARGEVANILLASHAKE, ITEM_LARGECHOCOLATESHAKE, ITEM_LARGESTRAWBERRYSHAKE};
    static const int kSundaes[] = {ITEM_LARGEVANILLASUNDAE, ITEM_LARGECHOCOLATESUNDAE, ITEM_LARGESTRAWBERRYSUNDAE};
    // The first of vanilla, chocolate and strawberry found on the board wins. With none found,
    // machineName and productType stay unchanged and false is returned.
    for (int i = 0; i < 3; ++i) {
        if (FindStation(kFlavours[i]) != nullptr) {
            machineName = kFlavours[i];
            productType = shake ? kShakes[i] : kSundaes[i];
            return true;
        }
    }
    return false;
}

Lumo::UniString TutorialMgr2::GetFlavorText() const {
    if (machineName == "vanilla")
        return GetGameString(STR_FLAVOR_VANILLA);
    if (machineName == "chocolate")
        return GetGameString(STR_FLAVOR_CHOCOLATE);
    // Any other machine name, including an empty one, reads as strawberry.
    return GetGameString(STR_FLAVOR_STRAWBERRY);
}

} // namespace Mervale
