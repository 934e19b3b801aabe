// The board: level start and its goal, counter places and challenge settings, borrowed looks; the tick's
// power-up spawner; the grab offset, pause, keys and auto-serve; payments and the displayed money; the goal
// banner; and the mends: an inactive recycler, places that never wait, missing stages and players, and a level
// that cannot be set up.
#include "BoardHarness.h"

#include "TestPlatform.h"
#include "game/board/SandwichStation.h"
#include "game/data/LayoutParser.h"
#include "game/data/StationFactory.h"
#include "game/model/FloatingText.h"
#include "game/model/ItemCombine.h"
#include "game/model/ResourceIds.h"
#include "game/model/SandwichItem.h"
#include "platform/Platform.h"
#include "widget/WidgetManager.h"

#include "../FixtureLevels.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

// Each test gets a fresh fixture and board; B and Platform are shortcuts to the board and to the
// harness's recording platform.
class BoardTest : public ::testing::Test {
protected:
    Board& B() { return *fx.board; }
    TestSupport::RecordingPlatform& Platform() { return fx.harness.Platform(); }
    // A customer whose order is count items worth value each (bottom buns, 1 each).
    static Lumo::RefCountPtr<Customer> Ordering(int count) {
        // Each call builds a new customer with count bottom buns in its order and passes 3000 and
        // 800 to SetWaitTime.
        Lumo::RefCountPtr<Customer> c = new Customer();
        // The order keeps the first item; the caller holds every item while it is added.
        for (int i = 0; i < count; ++i) {
            Lumo::RefCountPtr<Item> bun = new Item(ITEM_BOTTOMBUN);
            c->AddOrderItem(bun.Get());
        }
        c->SetWaitTime(3000, 800);
        return c;
    }
    // Returns the first counter station that is a SandwichStation. A level without one throws,
    // which fails the test.
    SandwichStation& Plate() {
        for (auto& station : B().counter.stations) {
            if (auto* plate = dynamic_cast<SandwichStation*>(station.Get()))
                return *plate;
        }
        throw std::runtime_error("no plate");
    }

    GameTest::BoardFixture fx;
};

// ---------------------------------------------------------------------------------------------------------------
// Level start

TEST_F(BoardTest, TheGoalIsAPercentageOfTheFirstCustomersRoundedDownToFive) {
    fx.Start(BUSY);
    struct Case {
        int goal;
        int expected;
    };
    // The two queued customers order 1000 + 234 = 1234. A goal of -80 takes 80 percent, 987.2, and
    // rounds it down to a multiple of five, 985. A goal of -100 gives 1234, rounded down to 1230.
    // A positive goal such as 350 is used as it is.
    for (Case c : {Case{-80, 985}, Case{-100, 1230}, Case{350, 350}}) {
        // The queue is cleared on each pass so that only these two customers count.
        B().counter.waitingQueue.clear();
        B().counter.waitingQueue.push_back(Ordering(1000));
        B().counter.waitingQueue.push_back(Ordering(234));
        B().setUp.levelRecord.EarningGoal = c.goal;
        B().ComputeEarningGoal();
        EXPECT_EQ(B().setUp.earningGoal, c.expected) << c.goal;
    }
}

TEST_F(BoardTest, CounterPlacesStandAtTheirSeatsWithRisingFirstDelays) {
    fx.Start(BUSY);
    struct Case {
        int count;
        std::vector<int> xs;
    };
    const Case cases[] = {{1, {120}}, {2, {200, 450}}, {3, {180, 430, 680}}, {4, {120, 320, 520, 720}}, {0, {}}};
    for (const Case& c : cases) {
        // A count of 0 creates no places yet returns 200; every other count returns itself.
        EXPECT_EQ(B().CreateCustomerSlots(c.count), c.count > 0 ? c.count : 200);
        std::vector<int> xs;
        int previous = 0;
        for (CustomerSlot& place : B().counter.counterPlaces) {
            xs.push_back(place.seatX);
            EXPECT_EQ(place.seatY, 460);
            // The first place waits 100 ticks. Each later place waits 200 to 399 ticks more than
            // the one before, so 100, 350, 600 would pass.
            if (place.index == 0) {
                EXPECT_EQ(place.delay, 100);
            } else {
                EXPECT_GE(place.delay - previous, 200);
                EXPECT_LE(place.delay - previous, 399);
            }
            previous = place.delay;
        }
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(BoardTest, ChallengeRoundsApplyTheirGroupsOfSettings) {
    fx.Start(ROUNDS);
    EXPECT_EQ(B().counter.counterPlaces.size(), 2u);
    EXPECT_FLOAT_EQ(B().setUp.challengeSpeed, 1.5f);
    EXPECT_EQ(B().timers.challengeTimeLeft, 6000);
    EXPECT_TRUE(B().setUp.spawnDuringPlay);
    // With roundCount at 1, reapplying the settings gives 3 places and a seat delay base of 500,
    // keeps the speed at 1.5 and shows no warning.
    B().tally.roundCount = 1;
    B().ApplyChallengeSettings();
    EXPECT_EQ(B().counter.counterPlaces.size(), 3u);
    EXPECT_EQ(SeatDelayBase, 500);
    EXPECT_FLOAT_EQ(B().setUp.challengeSpeed, 1.5f);
    EXPECT_TRUE(Platform().mMessageBoxes.empty());

    struct Case {
        const char* balance;
        size_t places;
        float speed;
        const char* warned;
    };
    // Each case expects one message box whose text names only the rejected part. For example,
    // "s2:s5:p2" applies 2 places, keeps speed 1.0 and reports "s5:p2".
    const Case cases[] = {
        {"s2:s5:p2", 2, 1.0f, "s5:p2"},
        {"p0.5,p0", 3, 0.5f, "p0"},
        {"s4:x3", 4, 1.0f, "x3"},
        // A factor above 100 is no factor at all.
        {"s1:p200", 1, 1.0f, "p200"},
        {"w0", 3, 1.0f, "w0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        Platform().mMessageBoxes.clear();
        B().setUp.levelRecord.LevelBalance = c.balance;
        // The speed is reset to 1.0 before each case, so an expected 1.0 shows that the string set
        // no accepted speed.
        B().setUp.challengeSpeed = 1.0f;
        B().ApplyChallengeSettings();
        EXPECT_EQ(B().counter.counterPlaces.size(), c.places);
        EXPECT_FLOAT_EQ(B().setUp.challengeSpeed, c.speed);
        ASSERT_EQ(Platform().mMessageBoxes.size(), 1u);
        EXPECT_EQ(Platform().mMessageBoxes[0].text, std::string("Warning: Invalid challenge settings: ") + c.warned);
    }
}

TEST_F(BoardTest, ExpertAndModeLevelsBorrowTheLookOfAStory) {
    fx.Start(EXPERT);
    EXPECT_EQ(B().setUp.levelSlot, 3);
    EXPECT_EQ(B().setUp.levelRecord.RoomImage, "room_three");
    EXPECT_EQ(B().setUp.levelRecord.CounterImage, "counter_three");
    EXPECT_EQ(B().setUp.levelRecord.ShadowColor, 0x70302010);
    // The top byte of the borrowed shadow colour, 0x70, becomes LevelShadowColor's alpha.
    EXPECT_EQ(LevelShadowColor.alpha, 0x70);
    EXPECT_EQ(CurrentLevelRecord, &B().setUp.levelRecord);
    // Music follows the borrowed slot, so "SetLevelMusic 3" must be among the noted calls.
    EXPECT_NE(std::find(fx.game.calls.begin(), fx.game.calls.end(), "SetLevelMusic 3"), fx.game.calls.end());
}

// The catalogue has no expert stages: an expert player's level is the story level it selects.
TEST_F(BoardTest, WithoutExpertStagesOrAPlayerTheLevelStillStarts) {
    // With activeCampaign 1 and no expert stages, BUSY plays as selected, with no level number
    // offset.
    fx.profile->activeCampaign = 1;
    fx.Start(BUSY);
    EXPECT_TRUE(B().play.running);
    EXPECT_EQ(B().setUp.levelIndex, BUSY);
    EXPECT_EQ(B().setUp.levelNumberOffset, 0);
    // With no profile at all, a restart falls back to BURGER and the board keeps a null profile.
    fx.game.profile = nullptr;
    B().StartLevel();
    EXPECT_TRUE(B().play.running);
    EXPECT_EQ(B().setUp.levelIndex, BURGER);
    EXPECT_EQ(B().services.profile, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Failed set-up

TEST_F(BoardTest, AFailedStartOffersRetryThatReadsTheFilesAgain) {
    // The hook runs while the box is shown and gives the broken level a customer id. The OK answer
    // then retries, play runs with 6 customers, and only one box appears.
    Platform().mMessageBoxAnswers = {Lumo::MB_RESULT_OK};
    fx.harness.Platform().mOnMessageBox = [this] { fx.parser.levels[BROKEN].CustomerId = "Busy"; };
    fx.Start(BROKEN);
    ASSERT_EQ(Platform().mMessageBoxes.size(), 1u);
    EXPECT_EQ(Platform().mMessageBoxes[0].title, "Game.xml error");
    EXPECT_EQ(Platform().mMessageBoxes[0].text, "Need customers");
    EXPECT_TRUE(B().play.running);
    EXPECT_EQ(B().tally.customersTotal, 6);
}

TEST_F(BoardTest, QuittingAFailedStartSavesAndEndsWithStatusOne) {
    Platform().mMessageBoxAnswers = {Lumo::MB_RESULT_CANCEL};
    // ScopedTestExit turns the quit into a thrown AppExit, so the test can read the status instead
    // of the process ending.
    TestSupport::ScopedTestExit exitThrows;
    Platform().ClearCalls();
    int status = -1;
    try {
        fx.Start(BROKEN);
    } catch (const TestSupport::AppExit& exit) {
        status = exit.code;
    }
    EXPECT_EQ(status, 1);
    std::vector<std::string> calls = Platform().CallsSinceClear();
    // Among the calls since the clear, the save must come before QuitSystem.
    auto saved = std::find(calls.begin(), calls.end(), "AfterSave");
    auto quit = std::find(calls.begin(), calls.end(), "QuitSystem");
    EXPECT_NE(saved, calls.end());
    EXPECT_LT(saved, quit);
    // Nothing of the failed level plays.
    EXPECT_FALSE(B().play.running);
    EXPECT_TRUE(B().counter.waitingQueue.empty());
}

// ---------------------------------------------------------------------------------------------------------------
// The tick

TEST_F(BoardTest, APowerUpOfFrequencyOneComesAtTick500AndAgainAfterItsTimeOnTheBelt) {
    // The first spawn comes at tick 500. Each spawn sets powerUpLastTick to the spawn tick plus
    // 200, so the next spawn comes at 701, one tick after that mark of 700.
    fx.Start(POWERS);
    std::vector<int> spawned;
    int last = B().tally.powerUpLastTick[POWERUP_ALLHAPPY];
    while (B().tally.tick < 1200) {
        fx.Ticks(1);
        if (B().tally.powerUpLastTick[POWERUP_ALLHAPPY] != last) {
            last = B().tally.powerUpLastTick[POWERUP_ALLHAPPY];
            spawned.push_back(B().tally.tick);
            EXPECT_EQ(last, B().tally.tick + 200);
        }
    }
    ASSERT_GE(spawned.size(), 2u);
    EXPECT_EQ(spawned[0], 500);
    EXPECT_EQ(spawned[1], 701);
}

TEST_F(BoardTest, TheStoryQueueIsNeverRefilledAndTheChallengeQueueAlways) {
    fx.Start(BUSY);
    fx.Ticks(1000);
    // BUSY's six customers are still six after 1000 ticks. After two ticks, ROUNDS has at least
    // ten queued, and its total equals those queued plus those seated.
    EXPECT_EQ(B().tally.customersTotal, 6);
    fx.Start(ROUNDS);
    fx.Ticks(2);
    EXPECT_GE(B().counter.waitingQueue.size(), 10u);
    EXPECT_EQ(B().tally.customersTotal, static_cast<int>(B().counter.waitingQueue.size()) + B().tally.customersSeated);
}

// The game deletes the previous screen after the next board was made: the older board leaves the process-wide
// hooks to the newer one, whose challenge round then fills its queue with customers it can serve.
TEST_F(BoardTest, ABoardDeletedAfterTheNextWasMadeLeavesItsHooksToIt) {
    // The next board is made while the old one still exists. The move then destroys the old board,
    // and the hooks must point at the newer one.
    auto next = std::make_unique<Board>(&fx.game);
    fx.harness.App().mWidgetManager->RemoveWidget(fx.board.get());
    fx.board = std::move(next);
    fx.harness.App().mWidgetManager->AddWidget(fx.board.get());

    EXPECT_EQ(GetCurrentBoard(), fx.board.get());
    EXPECT_EQ(fx.parser.board, fx.board.get());
    EXPECT_NE(dynamic_cast<Customer*>(NewCustomer().Get()), nullptr) << "customers are the board's";
    EXPECT_NE(GetStationBuilder(LAYOUT_WORKSTATION), nullptr);
    fx.Start(ROUNDS);
    fx.Ticks(2);
    EXPECT_GE(B().counter.waitingQueue.size(), 10u);

    // The last board to go takes them with it.
    fx.harness.App().mWidgetManager->RemoveWidget(fx.board.get());
    // With no board left, the current board, the customer maker and the station builder are all
    // cleared.
    fx.board.reset();
    EXPECT_EQ(GetCurrentBoard(), nullptr);
    EXPECT_EQ(dynamic_cast<Customer*>(NewCustomer().Get()), nullptr);
    EXPECT_EQ(GetStationBuilder(LAYOUT_WORKSTATION), nullptr);
}

// Customers the board cannot queue end the refill instead of keeping the tick spawning for ever.
TEST_F(BoardTest, ARefillThatQueuesNobodyEnds) {
    fx.Start(ROUNDS);
    // With no customer maker, three ticks of refilling add nobody to the emptied queue or to the
    // total.
    SetCustomerMaker(nullptr);
    const int before = B().tally.customersTotal;
    B().counter.waitingQueue.clear();
    fx.Ticks(3);
    EXPECT_TRUE(B().counter.waitingQueue.empty());
    EXPECT_EQ(B().tally.customersTotal, before);
}

// An inactive recycler is still the belt's; the board keeps it through the belt.
TEST_F(BoardTest, AnInactiveRecyclerServesTheBeltAndLives) {
    fx.Start(BINOFF);
    ASSERT_TRUE(B().counter.trashCan);
    EXPECT_EQ(B().counter.trashCan->name, "bin");
    EXPECT_EQ(B().counter.trashCan.Get(), B().counter.belt->trashCan.Get());
    for (auto& station : B().counter.stations)
        EXPECT_NE(station.Get(), B().counter.trashCan.Get());
    // Nothing drops into a can that is not on the counter, but the belt's can may be asked to take an item.
    Lumo::RefCountPtr<Item> item = new Item(ITEM_BEEFPATTY);
    // Discarding a patty into the bin costs its value, leaving money at minus that value. After
    // 1000 ticks the patty is still the bin's one falling item.
    B().counter.trashCan->Discard(item);
    EXPECT_EQ(B().tally.money, -item->GetValue());
    fx.Ticks(1000);
    EXPECT_EQ(B().counter.trashCan->fallingItems.size(), 1u);
}

// Places that wait 0 ticks wait one: the next customer sits a tick after the last one left.
TEST_F(BoardTest, PlacesThatNeverWaitStillSeatEveryCustomer) {
    // The loop runs until every customer is lost or served, or until tick 20000.
    fx.Start(NOWAIT);
    int seatedAt = -1;
    int leftAt = -1;
    while (B().tally.tick < 20000 && B().tally.customersLost + B().tally.customersServed < B().tally.customersTotal) {
        int seated = B().tally.customersSeated;
        fx.Ticks(1);
        // leftAt is the first tick at which the seated count drops; seatedAt is the first rise
        // after that.
        if (B().tally.customersSeated < seated && leftAt < 0)
            leftAt = B().tally.tick;
        else if (leftAt >= 0 && seatedAt < 0 && B().tally.customersSeated > seated)
            seatedAt = B().tally.tick;
    }
    EXPECT_EQ(B().tally.customersLost, 6);
    EXPECT_EQ(B().tally.customersSeated, 0);
    // All 6 customers are lost, and a seat is taken exactly one tick after the first departure.
    EXPECT_EQ(seatedAt, leftAt + 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Input

TEST_F(BoardTest, AGrabFarFromTheItemKeepsItWithin75Pixels) {
    fx.Start(BUSY);
    B().ClearBeltAndRobot();
    // The robot is delayed so no new belt items arrive during the test.
    B().counter.assemblyRobot->SetDelay(1000000);
    SandwichStation& plate = Plate();
    Lumo::RefCountPtr<Item> bun = new Item(ITEM_BOTTOMBUN);
    plate.DropItem(bun, false, nullptr);
    // The hit area is widened to 200 on either side of the plate, so a press 120 pixels left of it
    // still lands on the plate.
    plate.hitRect = Lumo::Rect(plate.x - 200, plate.y - 50, 400, 100);
    float before = bun->x;
    fx.MoveTo(plate.x - 120, plate.y);
    fx.Ticks(1);
    fx.Click(plate.x - 120, plate.y);
    ASSERT_EQ(B().hand.heldItem.Get(), bun.Get());
    EXPECT_EQ(B().hand.grabOffsetX, 75);
    EXPECT_EQ(B().hand.grabOffsetY, 0);
    // The grab offset is capped at 75, so the bun moves 120 - 75 = 45 toward the pointer.
    EXPECT_EQ(bun->x, before - 45);
}

TEST_F(BoardTest, APressWhilePausedOnlyResumesAndKeysActLikePresses) {
    fx.Start(BUSY);
    B().ClearBeltAndRobot();
    B().counter.assemblyRobot->SetDelay(1000000);
    Lumo::RefCountPtr<Item> cola = new Item(ITEM_LARGECOLA);
    Plate().DropItem(cola, false, nullptr);
    fx.MoveTo(Plate().x, Plate().y);
    fx.Ticks(1);
    // P pauses the game. The next press only resumes it, so the cola stays on the plate.
    B().KeyChar('P');
    EXPECT_TRUE(B().play.paused);
    fx.Click(Plate().x, Plate().y);
    EXPECT_FALSE(B().play.paused);
    EXPECT_FALSE(B().hand.heldItem);
    // The space bar is a right press: nobody wants the cola, so it is refused and stays.
    fx.TakeSounds();
    // The space bar acts on the item under the pointer, which the earlier move and tick set.
    B().KeyChar(' ');
    EXPECT_EQ(fx.TakeSounds(), std::vector<int>{SOUND_ERROR_ID});
    EXPECT_EQ(Plate().item.Get(), cola.Get());
}

TEST_F(BoardTest, ARightPressServesWhoWaitedLongestAndTiesGoRight) {
    fx.Start(BUSY);
    B().ClearBeltAndRobot();
    B().counter.assemblyRobot->SetDelay(1000000);
    B().counter.waitingQueue.clear();
    B().ClearCustomerSlots();
    // Three places are made, each with delay 0, and their customers order cola, fries and cola.
    B().CreateCustomerSlots(3);
    B().setUp.levelRecord.SlideCustomersRight = false;
    std::vector<Lumo::RefCountPtr<Customer>> seated;
    for (int i = 0; i < 3; ++i) {
        Lumo::RefCountPtr<Customer> c = new Customer();
        c->AddOrderItem(new Item(i == 1 ? ITEM_LARGEFRIES : ITEM_LARGECOLA));
        c->SetWaitTime(3000, 800);
        B().counter.counterPlaces[static_cast<size_t>(i)].delay = 0;
        B().counter.counterPlaces[static_cast<size_t>(i)].SeatCustomer(c);
        // Every customer gets the same seated time and walk, so their waits tie.
        c->seatedTicks = 500;
        c->walk = 0;
        seated.push_back(c);
    }
    Lumo::RefCountPtr<Item> cola = new Item(ITEM_LARGECOLA);
    Plate().DropItem(cola, false, nullptr);
    fx.MoveTo(Plate().x, Plate().y);
    fx.Ticks(1);
    fx.Click(Plate().x, Plate().y, true);
    EXPECT_FALSE(B().hand.heldItem);
    EXPECT_FALSE(Plate().item);
    // The cola goes to place 2 on the right, and place 0's order stays open.
    EXPECT_FALSE(seated[2]->order[0].IsOpen());
    EXPECT_TRUE(seated[0]->order[0].IsOpen());
    // Customers seated in the same tick are ordered by creation, the first made first.
    std::vector<Customer*> byWait;
    B().GetCustomersByWait(byWait);
    ASSERT_EQ(byWait.size(), 3u);
    EXPECT_LT(byWait[0]->creationNumber, byWait[1]->creationNumber);
    EXPECT_LT(byWait[1]->creationNumber, byWait[2]->creationNumber);
}

// ---------------------------------------------------------------------------------------------------------------
// Money

TEST_F(BoardTest, APaymentAddsBaseAndTipAndShowsTheirSum) {
    fx.Start(BUSY);
    Lumo::RefCountPtr<Customer> customer = Ordering(1);
    customer->board = fx.board.get();
    customer->base = 40;
    customer->tip = 14;
    // Base 40 plus tip 14 gives money of 54. The one floating text is white, and the second
    // argument of 10 shows as a starting age of -10.
    B().OnCustomerPaid(customer, 10);
    EXPECT_EQ(B().tally.money, 54);
    EXPECT_EQ(B().tally.tipsTotal, 14);
    EXPECT_EQ(B().tally.baseEarnings, 40);
    EXPECT_EQ(B().tally.customersServed, 1);
    ASSERT_EQ(B().display.floatingTexts->texts.size(), 1u);
    EXPECT_EQ(B().display.floatingTexts->texts[0]->color, 0xFFFFFF);
    EXPECT_EQ(B().display.floatingTexts->texts[0]->age, -10);
    customer->base = 0;
    customer->tip = 0;
    // A payment of 0 adds no floating text but still counts the customer as served, along with its
    // stars.
    B().OnCustomerPaid(customer, 0);
    EXPECT_EQ(B().display.floatingTexts->texts.size(), 1u);
    EXPECT_EQ(B().tally.customersServed, 2);
    EXPECT_EQ(B().tally.starsTotal, 2 * customer->GetServiceStars());
}

TEST_F(BoardTest, TheShownMoneyRollsTowardTheMoney) {
    fx.Start(BUSY);
    B().setUp.earningGoal = 600;
    B().tally.money = 1000;
    std::vector<int> steps;
    int banner = -1;
    while (B().display.displayedMoney != 1000) {
        int before = B().display.displayedMoney;
        B().UpdateDisplayedMoney();
        steps.push_back(B().display.displayedMoney - before);
        if (B().timers.goalBannerTimer == 1 && banner < 0)
            banner = B().display.displayedMoney;
    }
    // The shown money climbs in steps of 20, 19 and 19 at first, and the last 49 steps are 1 each.
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 3), (std::vector<int>{20, 19, 19}));
    EXPECT_EQ(std::vector<int>(steps.end() - 49, steps.end()), std::vector<int>(49, 1));
    // The banner timer reaches 1 only once the shown money is at least the goal of 600, and the
    // goal sound plays.
    EXPECT_GE(banner, 600);
    EXPECT_TRUE(fx.Played(SOUND_GOAL_ID));
}

TEST_F(BoardTest, AHappyPowerUpWithoutAnItemCalmsEverySeatedCustomer) {
    fx.Start(POWERS);
    fx.Ticks(400);
    ASSERT_GT(B().tally.customersSeated, 0);
    // With no item given, happyTimer becomes 100, and every seated customer gets a happyEffect of
    // 20 and a happyEffectX of 0.
    B().ApplyPowerUp(POWERUP_ALLHAPPY, nullptr);
    EXPECT_EQ(B().timers.happyTimer, 100);
    for (CustomerSlot& place : B().counter.counterPlaces) {
        if (place.customer) {
            EXPECT_EQ(place.customer->happyEffect, 20);
            EXPECT_EQ(place.customer->happyEffectX, 0.0f);
        }
    }
}

TEST_F(BoardTest, TheGoalBannerGrowsHoldsAndShrinks) {
    struct Case {
        int timer;
        float scale;
    };
    // Timer 10 gives half size; from 20 through 80 the banner is full size, and at 90 it is back
    // to half.
    for (Case c : {Case{10, 0.5f}, Case{20, 1.0f}, Case{50, 1.0f}, Case{80, 1.0f}, Case{90, 0.5f}})
        EXPECT_FLOAT_EQ(Board::GoalBannerScale(c.timer), c.scale) << c.timer;
}

} // namespace
