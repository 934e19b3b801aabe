// The nine lessons' steps: the table and the set-ups of the steps that script the counter.
#include "game/data/TutorialSteps.h"

#include "game/data/LevelBoard.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/GameIds.h"
#include "game/model/ItemCombine.h"
#include "game/model/ItemType.h"
#include "game/model/SandwichItem.h"

#include <algorithm>
#include <iterator>

namespace Mervale {

// The table uses this name, through M, in the pick, drop and flash columns of the steps whose
// station depends on the level: the drink or side machine chosen in Step11 and the ice-cream
// machine chosen by ChooseMachine. The steps with a fixed station (cola, vanilla, ketchup and so
// on) name it directly.
const char* const kTutorialMachine = "\x01machine";

namespace {

// Titles of the lesson dialogs.
constexpr int kOpeningTitle = STR_TUT_TITLE_NEW;
// Used only by Step8, whose dialog announces the robot's wrong burger.
constexpr int kMistakeTitle = STR_TUT_TITLE_OOPS;
// Shared by every Closing step and by Step68, which is the samples lesson's own closing.
constexpr int kClosingTitle = STR_TUT_TITLE_WELL_DONE;
// The wait after a served item before the next step.
constexpr int kServeWait = 80;
// Bubbles of the opening steps show once the dialog has slid in.
constexpr int kBubbleWait = 120;
// Scripted customers of the opening steps come a little before the bubble.
constexpr int kCustomerWait = 100;

// A fresh item of the type, owned by the returned pointer. A flair of 0, the default, adds
// nothing, so callers pass 0 for a plain item.
Lumo::RefCountPtr<Item> NewItem(int type, int flair = 0) {
    Lumo::RefCountPtr<Item> item(new Item(type));
    if (flair != 0)
        item->AddFlair(flair);
    return item;
}

// Builds the sandwich from order letters through MakeSandwichFromOrder and wraps it in a new
// owning pointer. The flair is handled as in NewItem, so only a nonzero flair is added.
Lumo::RefCountPtr<Item> Sandwich(const char* letters, int flair = 0) {
    Lumo::RefCountPtr<Item> item(MakeSandwichFromOrder(letters).Get());
    if (flair != 0)
        item->AddFlair(flair);
    return item;
}

// Makes one QueueRobotItem call per type, in the order the list gives them. Step57 relies on this
// order for its nine parts.
void QueueTypes(TutorialMgr2& t, std::initializer_list<int> types) {
    for (int type : types)
        t.QueueRobotItem(type);
}

// A wait that entering the step schedules. A redisplay keeps the wait that is already running.
void ScheduleOnEntry(TutorialMgr2& t, bool redisplay, int step, int delay) {
    // Without the check, a redisplay during the wait would call GoToStepAfter again and restart
    // the delay. For example, a redisplay 50 ticks into Step5's 80-tick wait for step 6 leaves the
    // pending step as it is. If nothing is pending, the redisplay schedules the wait afresh.
    if (!redisplay || t.pendingStep == 0)
        t.GoToStepAfter(step, delay);
}

// Closing steps: the dialog, then the end 10 ticks later; nothing on a redisplay.
template <int Text> void Closing(TutorialMgr2& t, bool redisplay) {
    // Returning here keeps a redisplay from reopening the dialog or putting off the finish.
    if (redisplay)
        return;
    t.ShowDialog(Text, kClosingTitle);
    // kFinishStep is 70, and entering it finishes the lesson, so the dialog has 10 ticks before
    // the lesson is recorded.
    t.GoToStepAfter(TutorialMgr2::kFinishStep, 10);
}

// The first step of a lesson other than the first one: waits for the start delay, then the real first step.
template <int Next> void AfterStartDelay(TutorialMgr2& t, bool redisplay) {
    // GetStartDelay gives 150 ticks while a new station is being revealed and 2 otherwise. The
    // real opening therefore waits until the reveal is over.
    ScheduleOnEntry(t, redisplay, Next, t.GetStartDelay());
}

// Opens the burger lesson. The customer's kCustomerWait of 100 ticks brings them in 20 ticks
// before row 1's bubble, whose wait is kBubbleWait (120).
void Step1(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    t.ShowDialog(STR_TUT_BURGER_OPENING, kOpeningTitle);
    // The four parts reach the robot in this order. Steps 2 and 3 then wait for the held burger to
    // have at least two parts and then four.
    QueueTypes(t, {ITEM_BEEFPATTY, ITEM_BOTTOMBUN, ITEM_CHEESE, ITEM_TOPBUN});
    t.AddScriptedCustomer(Sandwich("bc"), kCustomerWait, nullptr);
}

// Step 5 has no bubble and no gates. It only spaces the first serve from the second round by
// kServeWait (80 ticks).
void Step5(TutorialMgr2& t, bool redisplay) {
    ScheduleOnEntry(t, redisplay, 6, kServeWait);
}

// The second round queues a finished burger, so steps 6 and 7 teach serving it rather than
// building it.
void Step6(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    t.QueueRobotItem(Sandwich("bc"));
    t.AddScriptedCustomer(Sandwich("bc"), kCustomerWait, nullptr);
}

// The robot's mistake: three patties and no buns.
void Step8(TutorialMgr2& t, bool redisplay) {
    // The robot's mistake. Step 9 then waits for the trash event and ends the lesson through step
    // 10.
    if (redisplay)
        return;
    t.ShowDialog(STR_TUT_BURGER_MISTAKE, kMistakeTitle);
    Lumo::RefCountPtr<SandwichItem> wrong(new SandwichItem());
    for (int i = 0; i < 3; ++i)
        wrong->AddPart(NewItem(ITEM_BEEFPATTY), false);
    t.QueueRobotItem(wrong);
}

// Drinks on a level with a cola machine (or when forced), sides otherwise.
void Step11(TutorialMgr2& t, bool redisplay) {
    // DrinkVariantOverride is 0 for none, 1 for drinks and 2 for sides. For example, 2 makes
    // drinkVariant false even on a level with a cola station, while 0 on a level without one also
    // gives sides.
    int forced = TutorialMgr2::DrinkVariantOverride;
    // This setup has no early return, so a redisplay recomputes the variant, container, product
    // and machine name before anything reads them. Only the scheduling of step 12 is guarded.
    t.drinkVariant = forced == 1 || (forced == 0 && t.FindStation("cola") != nullptr);
    t.containerType = t.drinkVariant ? ITEM_LARGEDRINKCONT : ITEM_LARGESIDECONT;
    t.productType = t.drinkVariant ? ITEM_LARGECOLA : ITEM_LARGEFRIES;
    t.machineName = t.drinkVariant ? "cola" : "fries";
    ScheduleOnEntry(t, redisplay, 12, t.GetStartDelay());
}

// Opens the machines lesson with the container and product chosen in Step11.
void Step12(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    t.ShowDialog(STR_TUT_MACHINES_OPENING, kOpeningTitle);
    // Three containers arrive, one for each of the three customers: the one added here and the two
    // added by Step15.
    QueueTypes(t, {t.containerType, t.containerType, t.containerType});
    t.board->SetRobotDelay(2);
    t.AddScriptedCustomer(NewItem(t.productType), kCustomerWait, nullptr);
}

// A delay of 0 seats both customers at once when counter places are free. Each of them is served
// in steps 18 and 21.
void Step15(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    t.AddScriptedCustomer(NewItem(t.productType), 0, nullptr);
    t.AddScriptedCustomer(NewItem(t.productType), 0, nullptr);
}

// The robot delay is set before the redisplay check, so a redisplay also restores it. The last
// line sets it again after the queueing.
void Step24(TutorialMgr2& t, bool redisplay) {
    t.board->SetRobotDelay(2);
    if (redisplay)
        return;
    t.ShowDialog(STR_TUT_RIGHT_CLICK_OPENING, kOpeningTitle);
    // Three burgers for the three customers of the lesson: the one added here and the two from
    // Step26.
    for (int i = 0; i < 3; ++i)
        t.QueueRobotItem(Sandwich("bc"));
    t.AddScriptedCustomer(Sandwich("bc"), kCustomerWait, nullptr);
    t.board->SetRobotDelay(2);
}

// Row 26's reaction needs SecondServe, so both of these customers must be served before step 27.
void Step26(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    t.AddScriptedCustomer(Sandwich("bc"), 0, nullptr);
    t.AddScriptedCustomer(Sandwich("bc"), 0, nullptr);
}

// Shakes and sundaes: the level's first ice-cream machine, or the end when it has none.
template <bool Shake, int Next> void ChooseMachine(TutorialMgr2& t, bool redisplay) {
    // When the level has no vanilla, chocolate or strawberry machine, the lesson goes straight to
    // kFinishStep after the start delay and so ends without being taught. Like Step11, this also
    // runs on a redisplay.
    bool found = t.ChooseIceCreamMachine(Shake);
    ScheduleOnEntry(t, redisplay, found ? Next : TutorialMgr2::kFinishStep, t.GetStartDelay());
}

// The opening of the lessons that bring one container for one customer.
template <int Text, int Container, int Flair> void OpenWithContainer(TutorialMgr2& t, bool redisplay) {
    // productType must already be set, either by ChooseIceCreamMachine or by Step41. The
    // container, for its part, comes from the template argument.
    if (redisplay)
        return;
    t.ShowDialog(Text, kOpeningTitle);
    t.QueueRobotItem(Container);
    t.board->SetRobotDelay(2);
    // A Flair of 0 orders the plain product. The sundae lesson passes FLAIR_HOTFUDGE.
    t.AddScriptedCustomer(NewItem(t.productType, Flair), kCustomerWait, nullptr);
}

void Step41(TutorialMgr2& t, bool redisplay) {
    // Set before the redisplay check inside OpenWithContainer, so the field is right even on a
    // redisplay.
    t.productType = ITEM_LARGEVANILLACOLAFLOAT;
    OpenWithContainer<STR_TUT_FLOATS_OPENING, ITEM_LARGEDRINKCONT, 0>(t, redisplay);
}

// The second float is built in the other order. Rows 45 and 46 send the container to vanilla first
// and then to cola, where rows 42 and 43 went cola first.
void Step45(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    t.QueueRobotItem(ITEM_LARGEDRINKCONT);
    t.AddScriptedCustomer(NewItem(ITEM_LARGEVANILLACOLAFLOAT), kCustomerWait, nullptr);
}

// One customer orders both items with ketchup, passed as the second item. Steps 51 to 54 then put
// ketchup on each in turn.
void Step50(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    t.ShowDialog(STR_TUT_KETCHUP_OPENING, kOpeningTitle);
    t.QueueRobotItem(ITEM_LARGEFRIES);
    t.QueueRobotItem(Sandwich("bc"));
    t.board->SetRobotDelay(2);
    // The queue gives the fries first, and steps 51 and 53 each pick from the belt for the ketchup
    // station.
    t.AddScriptedCustomer(Sandwich("bc", FLAIR_KETCHUP), kCustomerWait, NewItem(ITEM_LARGEFRIES, FLAIR_KETCHUP));
}

// The tip meter: a big order, the parts for it, and the full meter 150 ticks later.
void Step57(TutorialMgr2& t, bool redisplay) {
    // Step 57 shows no bubble. The wait for step 58 is scheduled first, and the order fills in
    // while the dialog is up.
    if (redisplay)
        return;
    t.GoToStepAfter(58, 150);
    t.ShowDialog(STR_TUT_TIP_METER_OPENING, kOpeningTitle);
    // The customer orders four items: cola, fries and the two sandwiches added below.
    Lumo::RefCountPtr<CustomerBase> customer =
        t.AddScriptedCustomer(NewItem(ITEM_LARGECOLA), kCustomerWait, NewItem(ITEM_LARGEFRIES));
    customer->AddOrderItem(Sandwich("b"));
    customer->AddOrderItem(Sandwich("bc"));
    // Nine parts, enough to build the four items ordered here.
    QueueTypes(t, {ITEM_BOTTOMBUN, ITEM_TOPBUN, ITEM_BEEFPATTY, ITEM_LARGEDRINKCONT, ITEM_BEEFPATTY, ITEM_TOPBUN,
                   ITEM_LARGESIDECONT, ITEM_CHEESE, ITEM_BOTTOMBUN});
    t.board->SetRobotDelay(2);
}

void Step58(TutorialMgr2& t, bool redisplay) {
    // Only on entry, so a redisplay does not fill the meter a second time.
    if (!redisplay)
        t.board->FillTipMeterForTutorial(20);
}

// The sample tray: a customer who is about to lose patience.
void Step62(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    t.ShowDialog(STR_TUT_SAMPLES_OPENING, kOpeningTitle);
    // A delay of 10 leaves the customer pending at first instead of seated at once.
    Lumo::RefCountPtr<CustomerBase> customer = t.AddScriptedCustomer(Sandwich("b"), 10, nullptr);
    customer->SetWaitTime(3000, 800);
    customer->initialWaited = 2500;
}

void Step67(TutorialMgr2& t, bool redisplay) {
    // The burger the sample customer ordered, queued only on entry. Row 67 waits 100 ticks before
    // its bubble.
    if (!redisplay)
        t.QueueRobotItem(Sandwich("b"));
}

// This is the samples lesson's closing. It goes through step 69 rather than straight to the
// finish, so that the tray is refilled before the lesson is recorded.
void Step68(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    t.ShowDialog(STR_TUT_SAMPLES_CLOSING, kClosingTitle);
    // Row 69 has no bubble and no gates. Its set-up runs once when the 10 ticks are over.
    t.GoToStepAfter(69, 10);
}

void Step69(TutorialMgr2& t, bool redisplay) {
    if (redisplay)
        return;
    // Puts 3 treats on the tray and then finishes at once, not after a delay.
    t.board->AddTreatsToTray(nullptr, 3);
    t.GoToStep(TutorialMgr2::kFinishStep, false);
}

// Reactions, in the order of TutorialEvent: moved, served, filled, done, trash, customer left.
constexpr TutorialReaction None{};
// A reaction that goes to next without closing the bubble and without delay, limited by need. The
// field order is next, delay, close the bubble, need, as the braces in CloseGo and CloseOnly show.
constexpr TutorialReaction Go(int next, TutorialNeed need = TutorialNeed::Any) {
    return {next, 0, false, need};
}
// Like Go, but it closes the bubble, and it can wait delay ticks before next.
constexpr TutorialReaction CloseGo(int next, int delay = 0, TutorialNeed need = TutorialNeed::Any) {
    return {next, delay, true, need};
}
// Closes the bubble with next 0. Rows 13, 30, 31 and similar use it for the filled event and keep
// their step until the done event.
constexpr TutorialReaction CloseOnly{0, 0, true, TutorialNeed::Any};
// Used with the moved event: the step goes on only once the pick-up left the item in the hand.
constexpr TutorialNeed Held = TutorialNeed::Held;

// A short alias, only so the table rows stay narrow.
const char* const M = kTutorialMachine;

// The common shapes of a row.
#define MOVED(r)                                                                                                       \
    { r, None, None, None, None, None }
// SERVED puts the reaction in the second slot, so only a serve or a return of samples moves the
// step on.
#define SERVED(r)                                                                                                      \
    { None, r, None, None, None, None }
// For the machine steps: the first reaction answers OnMachineFilled and the second answers
// OnMachineDone.
#define MACHINE(filled, done)                                                                                          \
    { None, None, filled, done, None, None }
// For the rows that only run a set-up and wait for the scheduled step.
#define NOTHING                                                                                                        \
    { None, None, None, None, None, None }

// clang-format off
const TutorialStep kSteps[] = {
    // step, bubble, sides, left, flavour, pick, drop, clicks off, auto-serve, flash, flash delay, bubble delay,
    // set-up, reactions
    // The first burger, serving and the trash can.
    {1, STR_TUT_STEP_1, 0, false, false, "belt", "belt", false, false, nullptr, 0, kBubbleWait, Step1, MOVED(Go(2))},
    {2, STR_TUT_STEP_2, 0, false, false, "belt", "belt", false, false, nullptr, 0, -1, nullptr,
     MOVED(Go(3, TutorialNeed::AtLeastTwoParts))},
    {3, STR_TUT_STEP_3, 0, false, false, "belt", "belt", false, false, nullptr, 0, -1, nullptr,
     MOVED(Go(4, TutorialNeed::FourParts))},
    {4, STR_TUT_STEP_4, 0, false, false, nullptr, "customer", false, true, nullptr, 0, -1, nullptr, SERVED(CloseGo(5))},
    {5, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Step5, NOTHING},
    {6, STR_TUT_STEP_6, 0, false, false, "belt", nullptr, false, true, nullptr, 0, kBubbleWait, Step6,
     {Go(7, Held), CloseGo(8, kServeWait), None, None, None, None}},
    {7, STR_TUT_STEP_7, 0, true, false, nullptr, nullptr, false, true, nullptr, 0, -1, nullptr,
     SERVED(CloseGo(8, kServeWait))},
    {8, STR_TUT_STEP_8, 0, false, false, "belt", nullptr, false, false, nullptr, 0, kBubbleWait, Step8,
     MOVED(Go(9, Held))},
    {9, STR_TUT_STEP_9, 0, false, false, nullptr, "trash", false, false, "trash", 0, -1, nullptr,
     {None, None, None, None, CloseGo(10, 100), None}},
    {10, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Closing<STR_TUT_BURGER_CLOSING>, NOTHING},
    // Drinks (the first id) or sides (the second).
    {11, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Step11, NOTHING},
    {12, STR_TUT_STEP_12_DRINKS, STR_TUT_STEP_12_SIDES, false, false, "belt", nullptr, false, false, nullptr, 0,
     kBubbleWait, Step12, MOVED(Go(13, Held))},
    {13, STR_TUT_STEP_13_DRINKS, STR_TUT_STEP_13_SIDES, false, false, nullptr, M, false, false, M, 0, -1, nullptr,
     MACHINE(CloseOnly, Go(14))},
    {14, STR_TUT_STEP_14_DRINKS, STR_TUT_STEP_14_SIDES, false, false, M, "customer", false, true, nullptr, 0, -1,
     nullptr, SERVED(CloseGo(15, kServeWait))},
    {15, STR_TUT_STEP_15_DRINKS, STR_TUT_STEP_15_SIDES, false, false, "belt", M, false, false, nullptr, 0, 30, Step15,
     MACHINE(Go(16), None)},
    {16, STR_TUT_STEP_16_DRINKS, STR_TUT_STEP_16_SIDES, false, false, "belt", nullptr, false, false, nullptr, 0, -1,
     nullptr, MOVED(Go(17, Held))},
    {17, STR_TUT_STEP_17_DRINKS, STR_TUT_STEP_17_SIDES, false, false, nullptr, M, false, false, M, 0, -1, nullptr,
     MACHINE(Go(18), None)},
    {18, STR_TUT_STEP_18_DRINKS, STR_TUT_STEP_18_SIDES, false, false, nullptr, nullptr, false, true, nullptr, 0, -1,
     nullptr, SERVED(Go(19))},
    {19, STR_TUT_STEP_19_DRINKS, STR_TUT_STEP_19_SIDES, false, false, M, nullptr, false, false, nullptr, 0, -1, nullptr,
     MOVED(Go(20, Held))},
    {20, STR_TUT_STEP_20_DRINKS, STR_TUT_STEP_20_SIDES, false, false, nullptr, M, false, false, M, 0, -1, nullptr,
     MOVED(Go(21))},
    {21, STR_TUT_STEP_21_DRINKS, STR_TUT_STEP_21_SIDES, false, false, M, nullptr, true, true, nullptr, 0, -1, nullptr,
     SERVED(CloseGo(22, kServeWait))},
    {22, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Closing<STR_TUT_MACHINES_CLOSING>,
     NOTHING},
    // Serving by right click.
    {23, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, AfterStartDelay<24>, NOTHING},
    {24, STR_TUT_STEP_24, 0, false, false, "belt", nullptr, false, false, nullptr, 0, kBubbleWait, Step24,
     MOVED(Go(25))},
    {25, STR_TUT_STEP_25, 0, true, false, "belt", nullptr, false, true, nullptr, 0, -1, nullptr,
     SERVED(CloseGo(26, kServeWait))},
    {26, STR_TUT_STEP_26, 0, true, false, "belt", nullptr, false, true, nullptr, 0, 0, Step26,
     SERVED(CloseGo(27, kServeWait, TutorialNeed::SecondServe))},
    {27, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Closing<STR_TUT_RIGHT_CLICK_CLOSING>,
     NOTHING},
    // Shakes.
    {28, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, ChooseMachine<true, 29>, NOTHING},
    {29, STR_TUT_STEP_29, 0, false, false, "belt", nullptr, false, false, nullptr, 0, kBubbleWait,
     OpenWithContainer<STR_TUT_SHAKES_OPENING, ITEM_LARGEDRINKCONT, 0>, MOVED(Go(30))},
    {30, STR_TUT_STEP_30, 0, false, true, nullptr, M, false, false, M, 0, -1, nullptr, MACHINE(CloseOnly, Go(31))},
    {31, STR_TUT_STEP_31, 0, false, false, M, "milkshake", false, false, "milkshake", 0, -1, nullptr,
     MACHINE(CloseOnly, Go(32))},
    {32, STR_TUT_STEP_32, 0, false, false, "milkshake", "customer", false, true, nullptr, 0, -1, nullptr,
     SERVED(CloseGo(33, kServeWait))},
    {33, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Closing<STR_TUT_SHAKES_CLOSING>, NOTHING},
    // Sundaes with hot fudge.
    {34, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, ChooseMachine<false, 35>, NOTHING},
    {35, STR_TUT_STEP_35, 0, false, false, "belt", nullptr, false, false, nullptr, 0, kBubbleWait,
     OpenWithContainer<STR_TUT_FUDGE_OPENING, ITEM_LARGESUNDAECONT, FLAIR_HOTFUDGE>, MOVED(Go(36))},
    {36, STR_TUT_STEP_36, 0, false, true, nullptr, M, false, false, M, 0, -1, nullptr, MACHINE(CloseOnly, Go(37))},
    {37, STR_TUT_STEP_37, 0, false, false, M, "hotfudge", false, false, "hotfudge", 0, -1, nullptr,
     MACHINE(CloseOnly, Go(38))},
    {38, STR_TUT_STEP_38, 0, false, false, "hotfudge", "customer", false, true, nullptr, 0, -1, nullptr,
     SERVED(CloseGo(39, kServeWait))},
    {39, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Closing<STR_TUT_FUDGE_CLOSING>, NOTHING},
    // Floats.
    {40, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, AfterStartDelay<41>, NOTHING},
    {41, STR_TUT_STEP_41, 0, false, false, "belt", nullptr, false, false, nullptr, 0, kBubbleWait, Step41,
     MOVED(Go(42))},
    {42, STR_TUT_STEP_42, 0, false, false, nullptr, "cola", false, false, "cola", 0, -1, nullptr,
     MACHINE(CloseOnly, Go(43))},
    {43, STR_TUT_STEP_43, 0, false, false, "cola", "vanilla", false, false, "vanilla", 0, -1, nullptr,
     MACHINE(CloseOnly, Go(44))},
    {44, STR_TUT_STEP_44, 0, false, false, "vanilla", "customer", false, true, nullptr, 0, -1, nullptr,
     SERVED(CloseGo(45, kServeWait))},
    {45, STR_TUT_STEP_45, 0, false, false, "belt", "vanilla", false, false, "vanilla", 0, kBubbleWait, Step45,
     MACHINE(CloseOnly, Go(46))},
    {46, STR_TUT_STEP_46, 0, false, false, "vanilla", "cola", false, false, "cola", 0, -1, nullptr,
     MACHINE(CloseOnly, Go(47))},
    {47, STR_TUT_STEP_47, 0, false, false, "cola", "customer", false, true, nullptr, 0, -1, nullptr,
     SERVED(CloseGo(48, kServeWait))},
    {48, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Closing<STR_TUT_FLOATS_CLOSING>, NOTHING},
    // Ketchup.
    {49, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, AfterStartDelay<50>, NOTHING},
    {50, STR_TUT_STEP_50, 0, false, false, "belt", nullptr, false, false, nullptr, 0, kBubbleWait, Step50,
     MOVED(Go(51))},
    {51, STR_TUT_STEP_51, 0, false, false, nullptr, "ketchup", false, false, "ketchup", 0, -1, nullptr,
     MACHINE(CloseOnly, Go(52))},
    {52, STR_TUT_STEP_52, 0, false, false, "ketchup", "customer", false, true, nullptr, 0, -1, nullptr,
     SERVED(CloseGo(53))},
    {53, STR_TUT_STEP_53, 0, false, false, "belt", "ketchup", false, false, "ketchup", 0, -1, nullptr,
     MACHINE(CloseOnly, Go(54))},
    {54, STR_TUT_STEP_54, 0, false, false, "ketchup", "customer", false, true, nullptr, 0, -1, nullptr,
     SERVED(CloseGo(55, kServeWait))},
    {55, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Closing<STR_TUT_KETCHUP_CLOSING>, NOTHING},
    // The tip meter.
    {56, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, AfterStartDelay<57>, NOTHING},
    {57, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Step57, NOTHING},
    {58, STR_TUT_STEP_58, 0, false, false, "tipmeter", nullptr, false, false, "tipmeter", 0, -1, Step58, MOVED(Go(59))},
    {59, STR_TUT_STEP_59, 0, false, false, nullptr, "customer", false, false, nullptr, 0, -1, nullptr,
     {CloseOnly, None, None, None, None, Go(60)}},
    {60, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Closing<STR_TUT_TIP_METER_CLOSING>,
     NOTHING},
    // The sample tray.
    {61, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, AfterStartDelay<62>, NOTHING},
    {62, STR_TUT_STEP_62, 0, false, false, "samples", nullptr, false, false, "samples", 70, 70, Step62, MOVED(Go(63))},
    {63, STR_TUT_STEP_63, 0, false, false, nullptr, "customer", false, false, nullptr, 0, -1, nullptr, MOVED(Go(64))},
    {64, STR_TUT_STEP_64, 0, false, false, nullptr, "samples", false, true, "samples", 0, -1, nullptr, MOVED(Go(65))},
    {65, STR_TUT_STEP_65, 0, false, false, "samples", "customer", false, false, "samples", 0, -1, nullptr,
     MOVED(Go(66, TutorialNeed::NearlyEmptySampleTray))},
    {66, STR_TUT_STEP_66, 0, true, false, nullptr, nullptr, false, true, nullptr, 0, -1, nullptr, MOVED(Go(67))},
    {67, STR_TUT_STEP_67, 0, false, false, "belt", "customer", false, true, nullptr, 0, 100, Step67,
     SERVED(CloseGo(68, kServeWait))},
    {68, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Step68, NOTHING},
    {69, 0, 0, false, false, nullptr, nullptr, false, false, nullptr, 0, -1, Step69, NOTHING},
};
// clang-format on

#undef MOVED
#undef SERVED
#undef MACHINE
#undef NOTHING

// Lessons by flag with their first steps.
const int kFirstSteps[][2] = {{TUTORIAL_SANDWICH, 1},  {TUTORIAL_DRINKS_OR_SIDES, 11}, {TUTORIAL_SHAKES, 28},
                              {TUTORIAL_SUNDAES, 34},  {TUTORIAL_FLOATS, 40},          {TUTORIAL_CONDIMENTS, 49},
                              {TUTORIAL_TIPMETER, 56}, {TUTORIAL_SAMPLES, 61},         {TUTORIAL_AUTOSERVE, 23}};

} // namespace

// Rows are looked up by position, not by their step field, so row i must hold step i + 1. The
// assert checks only that there are 69 rows. Step 0, or step 70 (kFinishStep), returns null. Step
// 12, for example, gives kSteps[11].
const TutorialStep* FindTutorialStep(int step) {
    // The table lists steps 1 to 69 in order.
    static_assert(std::size(kSteps) == 69, "one row per step");
    // The cast avoids comparing a signed with an unsigned value. A negative step is rejected by
    // the first test.
    if (step < 1 || step > static_cast<int>(std::size(kSteps)))
        return nullptr;
    return &kSteps[step - 1];
}

// A linear search over the nine lessons. Only a single flag value matches. For example,
// TUTORIAL_AUTOSERVE (256) gives 23, while a combined value such as 3, or any unknown value, gives
// 0.
int FirstTutorialStep(int flag) {
    for (const auto& row : kFirstSteps) {
        if (row[0] == flag)
            return row[1];
    }
    // 0 is no step, so callers can tell that no lesson matched.
    return 0;
}

} // namespace Mervale
