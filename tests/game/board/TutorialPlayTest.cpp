// The nine tutorial lessons played on the game's own levels, each started where the game starts it (the first two
// story levels, and the levels whose offer brings the lesson's feature), headless: the player's actions go through
// the board's pick-up, drop and right-click serving with the tutorial's gates, ticks through the application's
// update, and each lesson is played to its end with its flag recorded and the counter handed back to play.
#include "MachineHarness.h"

#include "app/LumoAppBase.h"
#include "game/data/ItemChooser.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/ComplexItem.h"
#include "game/model/GameStrings.h"
#include "game/model/RobotItem.h"
#include "game/model/SamplerItem.h"
#include "widget/Dialog.h"
#include "widget/WidgetManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Mervale;

namespace {

#ifdef MERVALE_DATA_DIR

class TutorialPlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetGameStringDefine("mac");
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    }
    void SetUp() override {
        ASSERT_EQ(chdir(MERVALE_DATA_DIR), 0);
        gItemChooser.BuildTable();
        ASSERT_TRUE(parser.LoadGameFile("levels/Game.xml")) << parser.GetErrorText().ToUtf8();
        fx.game.parser = &parser;
        Lumo::WidgetManager* manager = fx.harness.App().mWidgetManager;
        manager->RemoveWidget(fx.board.get());
        fx.board.reset();
        fx.board = std::make_unique<Board>(&fx.game);
        manager->AddWidget(fx.board.get());
        manager->SetFocus(fx.board.get());
        profile->flags = 0;
    }
    // The board goes before the test's catalogue, with which it is registered.
    void TearDown() override {
        fx.harness.App().mWidgetManager->RemoveWidget(fx.board.get());
        fx.board.reset();
        ASSERT_EQ(chdir(fx.oldDir.c_str()), 0);
    }

    Board& B() { return *fx.board; }
    TutorialMgr2& T() { return *fx.board->services.tutorial; }

    // The id of the first offer that matches.
    static int Offer(const std::function<bool(const ItemChoice&)>& match) {
        for (const ItemChoice& entry : gItemChooser.Entries) {
            if (match(entry))
                return entry.id;
        }
        ADD_FAILURE() << "no such offer";
        return 0;
    }
    static int OfferOfItem(int type) {
        return Offer([type](const ItemChoice& e) { return e.itemType == type; });
    }
    static int OfferOfFlair(int flair) {
        return Offer([flair](const ItemChoice& e) { return e.value == flair; });
    }
    static int OfferOfCode(int code) {
        return Offer([code](const ItemChoice& e) { return e.code == code; });
    }

    // Starts the story level with the offers the player chose at earlier levels (level index, offer id), the
    // player having reached it.
    void StartStory(int index, const std::vector<std::pair<int, int>>& choices) {
        const LevelRecord& level = parser.levels[static_cast<size_t>(index)];
        ASSERT_EQ(level.Mode, MODE_STORY);
        for (const auto& choice : choices)
            profile->SetItemChoice(choice.second, choice.first);
        profile->selectedLevel = index;
        profile->ActiveCampaign().highestLevel = index;
        B().StartLevel();
        ASSERT_TRUE(B().play.running) << level.Id;
    }
    // The lesson dialog that is open: its button closes it (the board listens to it).
    bool CloseLessonDialog() {
        Lumo::Dialog* dialog = fx.harness.App().GetDialog(TutorialMgr2::kDialogId);
        if (dialog == nullptr)
            return false;
        EXPECT_EQ(dialog->listener, &B());
        ++dialogsClosed;
        B().OnDialogClick(TutorialMgr2::kDialogId, 1000);
        return true;
    }
    // Ticks (closing lesson dialogs as the player would) until the step runs with nothing scheduled.
    void RunTo(int step, int limit = 1500) {
        for (int i = 0; i < limit; ++i) {
            CloseLessonDialog();
            if (T().currentStep == step && T().pendingStep == 0)
                return;
            fx.Ticks(1);
        }
        FAIL() << "step " << step << " never came; at step " << T().currentStep;
    }
    // Ticks until the lesson has ended.
    void RunToEnd(int limit = 500) {
        for (int i = 0; i < limit && T().IsActive(); ++i) {
            if (!CloseLessonDialog())
                fx.Ticks(1);
        }
        EXPECT_FALSE(T().IsActive()) << "at step " << T().currentStep;
    }
    Station* Named(const char* name) {
        Station* station = T().FindStation(name);
        EXPECT_NE(station, nullptr) << name;
        return station;
    }
    // The first item of the type on the station (any type for -1), ticking until one is there.
    Item* ItemOn(Station* station, int type = -1, int limit = 800) {
        for (int i = 0; i < limit; ++i) {
            std::vector<Item*> items;
            station->GetItems(items);
            for (Item* item : items) {
                if (type < 0 || item->type == type)
                    return item;
            }
            if (!CloseLessonDialog())
                fx.Ticks(1);
        }
        ADD_FAILURE() << "no item of type " << type << " on " << station->name;
        return nullptr;
    }
    // Picks the item up from the station through the board's gate; true when it came into the hand.
    bool Take(Station* station, Item* item) {
        if (station == nullptr || item == nullptr)
            return false;
        return B().PickUpItem(station, item) && B().hand.heldItem;
    }
    bool Take(const char* name, int type = -1) {
        Station* station = Named(name);
        return station != nullptr && Take(station, ItemOn(station, type));
    }
    // Moves the held item to where the board would choose the target among the stations that accept it.
    bool PlaceHeldFor(Station* target) {
        Item* held = B().hand.heldItem;
        for (int y = 0; y < 600; y += 6) {
            for (int x = 0; x < 800; x += 6) {
                held->SetPosition(static_cast<float>(x), static_cast<float>(y));
                Station* best = nullptr;
                float bestDistance = 10000000.0f;
                for (auto& station : B().counter.stations) {
                    float d = 0;
                    if (station->CanDrop(held, &d) && d < bestDistance) {
                        bestDistance = d;
                        best = station;
                    }
                }
                if (best == target)
                    return true;
            }
        }
        return false;
    }
    // Drops the held item on the station as the player's left click there would; false when refused.
    bool DropOn(Station* target) {
        if (target == nullptr || !B().hand.heldItem)
            return false;
        EXPECT_TRUE(PlaceHeldFor(target)) << target->name;
        // The pointer off the stations, so that no station takes the click instead.
        B().hand.pointerX = -1000;
        B().hand.pointerY = -1000;
        return B().DropHeldItem(1, false);
    }
    bool DropOn(const char* name) { return DropOn(Named(name)); }
    // Drops the held item onto an item on the belt: the two combine in the hand.
    bool CombineWith(int type) {
        Item* part = ItemOn(B().counter.belt, type);
        if (part == nullptr)
            return false;
        B().hand.heldItem->SetPosition(part->x, part->y);
        B().hand.pointerX = -1000;
        B().hand.pointerY = -1000;
        return B().DropHeldItem(1, false);
    }
    // Ticks until a seated customer wants the held item (or the given one) served by right click, then serves it.
    bool RightClickServe(Item* item = nullptr, int limit = 400) {
        for (int i = 0; i < limit && !B().AutoServe(item, true); ++i)
            fx.Ticks(1);
        return B().AutoServe(item, false);
    }
    Customer* SeatedCustomer(int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            for (CustomerSlot& place : B().counter.counterPlaces) {
                if (place.customer)
                    return place.customer;
            }
            fx.Ticks(1);
        }
        ADD_FAILURE() << "nobody sat down";
        return nullptr;
    }
    int SeatedCount() {
        int n = 0;
        for (CustomerSlot& place : B().counter.counterPlaces)
            n += place.customer ? 1 : 0;
        return n;
    }
    // What every lesson leaves: its flag, no scripted customers or belt items, the counter places built anew.
    void ExpectHandedBack(int flag) {
        EXPECT_FALSE(T().IsActive());
        EXPECT_TRUE(profile->HasFlag(flag));
        EXPECT_EQ(SeatedCount(), 0);
        EXPECT_TRUE(B().counter.belt->items.empty());
        EXPECT_FALSE(T().currentBubble);
        EXPECT_EQ(fx.harness.App().GetDialog(TutorialMgr2::kDialogId), nullptr);
    }

    GameTest::BoardFixture fx;
    GameTest::ScopedMachineArt art;
    LevelParser parser;
    Lumo::RefCountPtr<MervaleProfile>& profile = fx.profile;
    int dialogsClosed = 0;
};

TEST_F(TutorialPlayTest, TheFirstLevelTeachesTheBurgerServingAndTheTrashCan) {
    StartStory(0, {});
    ASSERT_EQ(T().currentTutorialFlag, TUTORIAL_SANDWICH);
    ASSERT_EQ(T().currentStep, 1);
    RunTo(1);
    EXPECT_EQ(dialogsClosed, 1);

    // Parts come only from the belt and are combined only on it.
    ASSERT_TRUE(Take("belt", ITEM_BOTTOMBUN));
    EXPECT_EQ(T().currentStep, 2);
    ASSERT_TRUE(CombineWith(ITEM_BEEFPATTY));
    EXPECT_EQ(T().currentStep, 3);
    Customer* customer = SeatedCustomer();
    ASSERT_NE(customer, nullptr);
    fx.TakeSounds();
    EXPECT_FALSE(DropOn(customer)) << "half a burger is not served in step 3";
    EXPECT_TRUE(fx.Played(SOUND_ERROR_ID));
    ASSERT_TRUE(CombineWith(ITEM_CHEESE));
    EXPECT_EQ(T().currentStep, 3);
    ASSERT_TRUE(CombineWith(ITEM_TOPBUN));
    EXPECT_EQ(T().currentStep, 4);
    EXPECT_TRUE(T().AllowsAutoServe());
    ASSERT_TRUE(DropOn(customer));
    EXPECT_EQ(T().currentStep, 5);

    // A finished burger: taken from the belt, served by right click.
    RunTo(6);
    // A lesson's customers pay nothing and are not counted.
    EXPECT_EQ(B().tally.customersServed, 0);
    EXPECT_EQ(B().tally.money, 0);
    Item* burger = ItemOn(B().counter.belt, ITEM_SANDWICH);
    ASSERT_TRUE(Take(B().counter.belt, burger));
    EXPECT_EQ(T().currentStep, 7);
    EXPECT_FALSE(DropOn(B().counter.belt)) << "nothing is dropped in step 7";
    ASSERT_TRUE(RightClickServe());
    EXPECT_EQ(T().pendingStep, 8);
    // The wait after a serve shuts every gate.
    EXPECT_FALSE(T().AllowsStationClicks());

    // The robot's mistake goes into the trash can.
    RunTo(8);
    EXPECT_EQ(dialogsClosed, 2);
    Item* wrong = ItemOn(B().counter.belt, ITEM_SANDWICH);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->GetPartCount(), 3);
    ASSERT_TRUE(Take(B().counter.belt, wrong));
    EXPECT_EQ(T().currentStep, 9);
    ASSERT_TRUE(DropOn(B().counter.trashCan));
    EXPECT_EQ(T().pendingStep, 10);
    RunToEnd();
    EXPECT_EQ(dialogsClosed, 3);
    ExpectHandedBack(TUTORIAL_SANDWICH);
    EXPECT_EQ(B().counter.counterPlaces.size(), static_cast<size_t>(parser.levels[0].CustomerSlots));
}

// Takes an item of the type (any for -1) from the named station and drops it on the other one.
#define MOVE(from, type, to)                                                                                           \
    do {                                                                                                               \
        ASSERT_TRUE(Take(from, type)) << "take from " << from;                                                         \
        ASSERT_TRUE(DropOn(to)) << "drop on " << to;                                                                   \
    } while (0)

TEST_F(TutorialPlayTest, TheSecondLevelTeachesTheDrinksOrSidesItsCounterHas) {
    StartStory(1, {{0, OfferOfItem(ITEM_LARGECOLA)}, {1, OfferOfItem(ITEM_LARGEFRIES)}});
    ASSERT_EQ(T().currentTutorialFlag, TUTORIAL_DRINKS_OR_SIDES);
    RunTo(12);
    const std::string machine = T().machineName;
    EXPECT_EQ(machine, T().drinkVariant ? "cola" : "fries");
    EXPECT_EQ(T().drinkVariant, T().FindStation("cola") != nullptr);
    const int product = T().productType;
    const char* m = machine.c_str();

    ASSERT_TRUE(Take("belt", T().containerType));
    EXPECT_EQ(T().currentStep, 13);
    ASSERT_TRUE(DropOn(m));
    EXPECT_EQ(T().currentBubble->endTick != 0, true) << "the machine took it: the bubble closes";
    RunTo(14);
    MOVE(m, product, "customer");
    RunTo(15);
    EXPECT_EQ(SeatedCount(), 2) << "two more customers sit down at once (the first one has left)";

    // The machine holds one item: the second container goes in once the first is done, and the product comes
    // into the hand in its place.
    MOVE("belt", T().containerType, m);
    EXPECT_EQ(T().currentStep, 16);
    ASSERT_TRUE(Take("belt", T().containerType));
    EXPECT_EQ(T().currentStep, 17);
    ASSERT_NE(ItemOn(Named(m), product), nullptr);
    ASSERT_TRUE(DropOn(m));
    EXPECT_EQ(T().currentStep, 18);
    ASSERT_TRUE(B().hand.heldItem);
    EXPECT_EQ(B().hand.heldItem->type, product);
    ASSERT_TRUE(RightClickServe());
    EXPECT_EQ(T().currentStep, 19);
    ASSERT_TRUE(Take(m, product));
    EXPECT_EQ(T().currentStep, 20);
    // Food goes back where it came from.
    ASSERT_TRUE(DropOn(m));
    EXPECT_EQ(T().currentStep, 21);
    // Step 21: no left click with an empty hand; the product is served from the machine by right click.
    EXPECT_FALSE(T().AllowsStationClicks());
    ASSERT_TRUE(RightClickServe(ItemOn(Named(m), product)));
    RunToEnd();
    ExpectHandedBack(TUTORIAL_DRINKS_OR_SIDES);
}

TEST_F(TutorialPlayTest, RightClickServingIsTaughtToAPlayerWhoRarelyServesSo) {
    profile->autoServeHintCount = 0;
    StartStory(4, {{4, 0}});
    ASSERT_EQ(T().currentTutorialFlag, TUTORIAL_AUTOSERVE);
    RunTo(24);
    ASSERT_TRUE(Take("belt", ITEM_SANDWICH));
    EXPECT_EQ(T().currentStep, 25);
    ASSERT_TRUE(RightClickServe());
    RunTo(26);
    EXPECT_EQ(SeatedCount(), 2);
    ASSERT_TRUE(Take("belt", ITEM_SANDWICH));
    ASSERT_TRUE(RightClickServe());
    EXPECT_EQ(T().currentStep, 26) << "the first of the two serves does not end the step";
    EXPECT_EQ(T().pendingStep, 0);
    ASSERT_TRUE(Take("belt", ITEM_SANDWICH));
    ASSERT_TRUE(RightClickServe());
    EXPECT_EQ(T().pendingStep, 27);
    RunToEnd();
    ExpectHandedBack(TUTORIAL_AUTOSERVE);
    EXPECT_EQ(profile->autoServeHintCount, 0) << "serves during a lesson are not counted";
}

TEST_F(TutorialPlayTest, ShakesAreTaughtWhereThePlayerChoseThem) {
    int sundae = OfferOfItem(ITEM_LARGEVANILLASUNDAE);
    StartStory(9, {{4, sundae}, {9, OfferOfCode(CODE_SHAKES)}});
    ASSERT_EQ(T().currentTutorialFlag, TUTORIAL_SHAKES);
    RunTo(29);
    const std::string machine = T().machineName;
    ASSERT_EQ(T().productType, ITEM_LARGEVANILLASHAKE + 2 * (machine == "chocolate"    ? 1
                                                             : machine == "strawberry" ? 2
                                                                                       : 0));
    const char* m = machine.c_str();
    ASSERT_TRUE(Take("belt", ITEM_LARGEDRINKCONT));
    EXPECT_EQ(T().currentStep, 30);
    ASSERT_TRUE(DropOn(m));
    RunTo(31);
    MOVE(m, -1, "milkshake");
    RunTo(32);
    MOVE("milkshake", T().productType, "customer");
    RunToEnd();
    ExpectHandedBack(TUTORIAL_SHAKES);
}

TEST_F(TutorialPlayTest, SundaesWithHotFudgeAreTaughtWhereThePlayerChoseTheFudge) {
    int sundae = OfferOfItem(ITEM_LARGEVANILLASUNDAE);
    StartStory(9, {{4, sundae}, {9, OfferOfFlair(FLAIR_HOTFUDGE)}});
    ASSERT_EQ(T().currentTutorialFlag, TUTORIAL_SUNDAES);
    RunTo(35);
    const char* m = T().machineName.c_str();
    MOVE("belt", ITEM_LARGESUNDAECONT, m);
    RunTo(37);
    MOVE(m, -1, "hotfudge");
    RunTo(38);
    MOVE("hotfudge", T().productType, "customer");
    RunToEnd();
    ExpectHandedBack(TUTORIAL_SUNDAES);
}

TEST_F(TutorialPlayTest, FloatsAreMadeColaFirstAndIceCreamFirst) {
    int cola = OfferOfItem(ITEM_LARGECOLA);
    int sundae = OfferOfItem(ITEM_LARGEVANILLASUNDAE);
    int floats = OfferOfItem(ITEM_LARGEVANILLACOLAFLOAT);
    StartStory(29, {{0, cola}, {4, sundae}, {29, floats}});
    ASSERT_EQ(T().currentTutorialFlag, TUTORIAL_FLOATS);
    RunTo(41);
    ASSERT_TRUE(Take("belt", ITEM_LARGEDRINKCONT));
    ASSERT_TRUE(DropOn("cola"));
    RunTo(43);
    MOVE("cola", -1, "vanilla");
    RunTo(44);
    MOVE("vanilla", ITEM_LARGEVANILLACOLAFLOAT, "customer");
    RunTo(45);
    MOVE("belt", ITEM_LARGEDRINKCONT, "vanilla");
    RunTo(46);
    MOVE("vanilla", -1, "cola");
    RunTo(47);
    MOVE("cola", ITEM_LARGEVANILLACOLAFLOAT, "customer");
    RunToEnd();
    ExpectHandedBack(TUTORIAL_FLOATS);
}

TEST_F(TutorialPlayTest, KetchupGoesOnTheFriesAndTheBurger) {
    int fries = OfferOfItem(ITEM_LARGEFRIES);
    StartStory(39, {{1, fries}, {39, OfferOfFlair(FLAIR_KETCHUP)}});
    ASSERT_EQ(T().currentTutorialFlag, TUTORIAL_CONDIMENTS);
    RunTo(50);
    MOVE("belt", ITEM_LARGEFRIES, "ketchup");
    RunTo(52);
    MOVE("ketchup", -1, "customer");
    EXPECT_EQ(T().currentStep, 53);
    MOVE("belt", ITEM_SANDWICH, "ketchup");
    RunTo(54);
    MOVE("ketchup", -1, "customer");
    RunToEnd();
    ExpectHandedBack(TUTORIAL_CONDIMENTS);
}

TEST_F(TutorialPlayTest, TheTipMetersRobotServesAWholeOrder) {
    StartStory(3, {{3, OfferOfCode(CODE_TIPMETER)}});
    ASSERT_EQ(T().currentTutorialFlag, TUTORIAL_TIPMETER);
    RunTo(58);
    for (int i = 0; i < 100 && !(B().counter.tipMeter->robot && B().counter.tipMeter->robot->ready); ++i)
        fx.Ticks(1);
    ASSERT_TRUE(B().counter.tipMeter->robot);
    ASSERT_TRUE(Take(B().counter.tipMeter, B().counter.tipMeter->robot));
    EXPECT_EQ(T().currentStep, 59);
    ASSERT_TRUE(DropOn("customer"));
    EXPECT_NE(T().currentBubble->endTick, 0);
    RunToEnd(3000);
    ExpectHandedBack(TUTORIAL_TIPMETER);
}

TEST_F(TutorialPlayTest, TheSampleTrayKeepsARestlessCustomerAndIsRefilledAtTheEnd) {
    StartStory(3, {{3, OfferOfCode(CODE_SAMPLETRAY)}});
    ASSERT_EQ(T().currentTutorialFlag, TUTORIAL_SAMPLES);
    RunTo(62);
    Customer* customer = SeatedCustomer();
    ASSERT_NE(customer, nullptr);
    EXPECT_GE(customer->waited, 2500);
    ASSERT_TRUE(Take(B().counter.treatStation, B().counter.treatStation->homeSampler));
    EXPECT_EQ(T().currentStep, 63);
    ASSERT_TRUE(DropOn(customer));
    EXPECT_EQ(T().currentStep, 64);
    ASSERT_TRUE(B().hand.heldItem);
    ASSERT_TRUE(DropOn("samples"));
    EXPECT_EQ(T().currentStep, 65);
    // Given treats until at most one is left on the tray in the hand.
    for (int i = 0; i < 8 && T().currentStep == 65; ++i) {
        if (!B().hand.heldItem) {
            ASSERT_TRUE(Take(B().counter.treatStation, B().counter.treatStation->homeSampler));
        }
        ASSERT_TRUE(DropOn(customer));
    }
    ASSERT_EQ(T().currentStep, 66);
    B().ReturnSamples(false);
    EXPECT_EQ(T().currentStep, 67);
    MOVE("belt", ITEM_SANDWICH, "customer");
    int before = B().counter.treatStation->GetTreatCount();
    RunToEnd();
    ExpectHandedBack(TUTORIAL_SAMPLES);
    EXPECT_EQ(B().counter.treatStation->GetTreatCount(), before + 3);
}

#undef MOVE

#endif

} // namespace
