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
    void TearDown() override { ASSERT_EQ(chdir(fx.oldDir.c_str()), 0); }

    Board& B() { return *fx.board; }
    TutorialMgr2& T() { return *fx.board->tutorial; }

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
        ASSERT_TRUE(B().running) << level.Id;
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
        return B().PickUpItem(station, item) && B().heldItem;
    }
    bool Take(const char* name, int type = -1) {
        Station* station = Named(name);
        return station != nullptr && Take(station, ItemOn(station, type));
    }
    // Moves the held item to where the board would choose the target among the stations that accept it.
    bool PlaceHeldFor(Station* target) {
        Item* held = B().heldItem;
        for (int y = 0; y < 600; y += 6) {
            for (int x = 0; x < 800; x += 6) {
                held->SetPosition(static_cast<float>(x), static_cast<float>(y));
                Station* best = nullptr;
                float bestDistance = 10000000.0f;
                for (auto& station : B().stations) {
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
        if (target == nullptr || !B().heldItem)
            return false;
        EXPECT_TRUE(PlaceHeldFor(target)) << target->name;
        // The pointer off the stations, so that no station takes the click instead.
        B().pointerX = -1000;
        B().pointerY = -1000;
        Lumo::RefCountPtr<Item> before = B().heldItem;
        bool dropped = B().DropHeldItem(1, false);
        return dropped && B().heldItem.Get() != before.Get();
    }
    bool DropOn(const char* name) { return DropOn(Named(name)); }
    // Drops the held item onto an item on the belt: the two combine in the hand.
    bool CombineWith(int type) {
        Item* part = ItemOn(B().belt, type);
        if (part == nullptr)
            return false;
        B().heldItem->SetPosition(part->x, part->y);
        B().pointerX = -1000;
        B().pointerY = -1000;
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
            for (CustomerSlot& place : B().counterPlaces) {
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
        for (CustomerSlot& place : B().counterPlaces)
            n += place.customer ? 1 : 0;
        return n;
    }
    // What every lesson leaves: its flag, no scripted customers or belt items, the counter places built anew.
    void ExpectHandedBack(int flag) {
        EXPECT_FALSE(T().IsActive());
        EXPECT_TRUE(profile->HasFlag(flag));
        EXPECT_EQ(SeatedCount(), 0);
        EXPECT_TRUE(B().belt->items.empty());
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
    EXPECT_EQ(B().customersServed, 0);
    EXPECT_EQ(B().money, 0);
    Item* burger = ItemOn(B().belt, ITEM_SANDWICH);
    ASSERT_TRUE(Take(B().belt, burger));
    EXPECT_EQ(T().currentStep, 7);
    EXPECT_FALSE(DropOn(B().belt)) << "nothing is dropped in step 7";
    ASSERT_TRUE(RightClickServe());
    EXPECT_EQ(T().pendingStep, 8);
    // The wait after a serve shuts every gate.
    EXPECT_FALSE(T().AllowsStationClicks());

    // The robot's mistake goes into the trash can.
    RunTo(8);
    EXPECT_EQ(dialogsClosed, 2);
    Item* wrong = ItemOn(B().belt, ITEM_SANDWICH);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->GetPartCount(), 3);
    ASSERT_TRUE(Take(B().belt, wrong));
    EXPECT_EQ(T().currentStep, 9);
    ASSERT_TRUE(DropOn(B().trashCan));
    EXPECT_EQ(T().pendingStep, 10);
    RunToEnd();
    EXPECT_EQ(dialogsClosed, 3);
    ExpectHandedBack(TUTORIAL_SANDWICH);
    EXPECT_EQ(B().counterPlaces.size(), static_cast<size_t>(parser.levels[0].CustomerSlots));
}

#endif

} // namespace
