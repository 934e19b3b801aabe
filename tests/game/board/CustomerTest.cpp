// Customers and counter places: patience thresholds and their scaling at seating, payment and tips, serving line
// by line, samples, leaving, seating and sliding right, the seat delays, and what the drawing chooses.
#include "BoardHarness.h"

#include "game/model/ItemCombine.h"
#include "game/model/ResourceIds.h"
#include "game/model/SamplerItem.h"
#include "game/model/SandwichItem.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

// Each test starts on level 1 with no waiting queue, no seated customers, an empty belt and a
// robot held back for 1,000,000 ticks.
class CustomerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.Start(1);
        board().waitingQueue.clear();
        board().ClearCustomerSlots();
        board().ClearBeltAndRobot();
        board().assemblyRobot->SetDelay(1000000);
    }
    Board& board() { return *fx.board; }
    // A customer of the type with the order items, its wait set as generation sets it.
    Lumo::RefCountPtr<Customer> Make(std::vector<Lumo::RefCountPtr<Item>> items, int wait = 3000, int type = 7) {
        Lumo::RefCountPtr<Customer> c = new Customer();
        c->customerType = type;
        for (auto& item : items)
            c->AddOrderItem(item);
        c->SetWaitTime(wait, 800);
        return c;
    }
    Lumo::RefCountPtr<Customer> Seat(Lumo::RefCountPtr<Customer> c, int x = 180) {
        c->SetPosition(x, 460);
        board().AddCustomer(c);
        return c;
    }
    // The burger is paid with a base of 17 in the tip test.
    static Lumo::RefCountPtr<Item> Burger() { return MakeSandwichFromOrder("bcabc").Get(); }
    static Lumo::RefCountPtr<Item> Cola() { return new Item(ITEM_LARGECOLA); }
    static std::vector<int> T(const Customer& c) { return std::vector<int>(c.thresholds, c.thresholds + 5); }

    GameTest::BoardFixture fx;
};

TEST_F(CustomerTest, PatienceIsScaledWhenTheCustomerSitsDown) {
    struct Case {
        int mode;
        float speed;
        int initialWaited;
        std::vector<int> thresholds;
        int impatienceStart;
    };
    // T1 is the unseated T1 times the factor plus 300 and T2 to T4 split the rest evenly up to T5:
    // factor 1 gives 600 + 300 = 900 and steps of (3000 - 900) / 4 = 525; relax uses 2.5 and
    // challenge at speed 1.5 uses 1.5.
    const Case cases[] = {
        {MODE_STORY, 1.0f, 0, {900, 1425, 1950, 2475, 3000}, 2212},
        // At least 800 ticks of patience remain: the factor becomes 3300 / 3000.
        {MODE_STORY, 1.0f, 2500, {960, 1545, 2130, 2715, 3300}, 2422},
        {MODE_RELAX, 1.0f, 0, {1800, 3225, 4650, 6075, 7500}, 5362},
        {MODE_CHALLENGE, 1.5f, 0, {1200, 2025, 2850, 3675, 4500}, 3262},
    };
    // impatienceStart is the midpoint of T3 and T4 rounded down in every case, for example (1950 +
    // 2475) / 2 = 2212.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        board().levelRecord.Mode = c.mode;
        board().challengeSpeed = c.speed;
        Lumo::RefCountPtr<Customer> customer = Make({Cola()});
        EXPECT_EQ(T(*customer), (std::vector<int>{600, 1200, 1800, 2400, 3000}));
        customer->initialWaited = c.initialWaited;
        Seat(customer);
        EXPECT_EQ(T(*customer), c.thresholds);
        EXPECT_EQ(customer->impatienceStart, c.impatienceStart);
        // Seating keeps the ticks already waited.
        EXPECT_EQ(customer->waited, c.initialWaited);
        // Only relax mode makes a customer that never leaves.
        EXPECT_EQ(customer->neverLeaves, c.mode == MODE_RELAX);
        board().RemoveCustomer(customer);
    }
}

TEST_F(CustomerTest, TheTipFallsWithTheTicksWaited) {
    struct Case {
        int waited;
        int stars;
        int tip;
        int sound;
    };
    // Each case adds 500 ticks waited; the tip falls from 9 to 0 and the stars from 5 to 1, with
    // the high, mid and low sounds at 5, 4 or 3, and 2 or 1 stars.
    const Case cases[] = {{500, 5, 9, SOUND_CUSTOMER_FINISHED_HIGH_ID},
                          {1000, 4, 6, SOUND_CUSTOMER_FINISHED_MID_ID},
                          {1500, 3, 3, SOUND_CUSTOMER_FINISHED_MID_ID},
                          {2000, 2, 2, SOUND_CUSTOMER_FINISHED_LOW_ID},
                          {2500, 1, 0, SOUND_CUSTOMER_FINISHED_LOW_ID}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waited);
        Lumo::RefCountPtr<Customer> customer = Seat(Make({Burger()}));
        customer->waited = c.waited;
        // Past the sound's minimum repeat interval.
        fx.harness.App().mUpdateCount += 10;
        fx.TakeSounds();
        int money = board().money;
        customer->Pay(0);
        EXPECT_EQ(customer->base, 17);
        EXPECT_EQ(customer->tip, c.tip);
        EXPECT_EQ(customer->GetServiceStars(), c.stars);
        // The money gained is the base 17 plus the tip, for example 17 + 9 = 26 at 500 ticks.
        EXPECT_EQ(board().money - money, 17 + c.tip);
        EXPECT_EQ(fx.TakeSounds(), std::vector<int>{c.sound});
        // Hearts, four of them, come only with five stars.
        EXPECT_EQ(customer->hearts.size(), c.stars == 5 ? 4u : 0u);
        board().RemoveCustomer(customer);
    }
}

TEST_F(CustomerTest, EqualItemsShareALineServedOneByOne) {
    Lumo::RefCountPtr<Customer> customer = Seat(Make({Cola(), Cola(), new Item(ITEM_LARGEFRIES)}));
    // Two colas and fries make two lines, the colas sharing one that wants 2.
    ASSERT_EQ(customer->order.size(), 2u);
    EXPECT_EQ(customer->order[0].wanted, 2);
    // A wrong item is refused and flashes.
    Lumo::RefCountPtr<Item> orange = new Item(ITEM_LARGEORANGESODA);
    EXPECT_FALSE(customer->DropItem(orange, false, nullptr));
    EXPECT_GT(orange->flashTimer, 0);
    customer->waited = 1000;
    ASSERT_TRUE(customer->DropItem(Cola(), false, nullptr));
    EXPECT_EQ(customer->order[0].served, 1);
    EXPECT_TRUE(customer->order[0].IsOpen());
    // A served item gives the patience bonus back, 100 more when dropped than when sent from afar.
    EXPECT_EQ(customer->waited, 1000 - 900);
    ASSERT_TRUE(customer->ServeFromAfar(Cola(), false));
    // An item sent from afar gives back 800: 100 becomes -700, and its flight is recorded on the
    // line.
    EXPECT_EQ(customer->waited, 100 - 800);
    EXPECT_EQ(customer->order[0].flights.size(), 1u);
    EXPECT_FALSE(customer->orderComplete);
    ASSERT_TRUE(customer->DropItem(new Item(ITEM_LARGEFRIES), false, nullptr));
    EXPECT_TRUE(customer->orderComplete);
    EXPECT_EQ(board().customersServed, 1);
    // Serving the last line completes the order, counts one served customer and sets leaveCounter
    // to 1.
    EXPECT_EQ(customer->leaveCounter, 1);
}

TEST_F(CustomerTest, PatienceGivenBackStopsAtEightHundredTicksAhead) {
    Lumo::RefCountPtr<Customer> customer = Seat(Make({Cola(), new Item(ITEM_LARGEFRIES)}));
    customer->AddPatience(5000);
    // Outside relax mode the patience given back stops at 800 ticks ahead, -800; in relax mode at
    // -2000.
    EXPECT_EQ(customer->waited, -800);
    board().levelRecord.Mode = MODE_RELAX;
    customer->AddPatience(5000);
    EXPECT_EQ(customer->waited, -2000);
}

TEST_F(CustomerTest, ASampleOfAnyKindCallsALeavingCustomerBack) {
    Lumo::RefCountPtr<Customer> customer = Seat(Make({Cola()}));
    customer->waited = 2000;
    customer->leaveCounter = 5;
    customer->walk = 3;
    Lumo::RefCountPtr<SamplerItem> tray = new SamplerItem();
    tray->sampleType = ITEM_LARGEFRIES;
    tray->AddSamples(2);
    Lumo::RefCountPtr<Item> out;
    ASSERT_TRUE(customer->DropItem(tray, false, &out));
    EXPECT_EQ(out.Get(), tray.Get());
    // Any sample stops a customer who is leaving and returns the tray through the third argument
    // with one sample fewer.
    EXPECT_EQ(customer->leaveCounter, 0);
    // A fries sample leaves the ticks waited as they are.
    EXPECT_EQ(customer->waited, 2000);
    EXPECT_EQ(tray->sampleCount, 1);
    tray->sampleType = ITEM_TREAT;
    ASSERT_TRUE(customer->DropItem(tray, false, &out));
    // A treat sample gives back SampleTray_Level ticks.
    EXPECT_EQ(customer->waited, 2000 - board().levelRecord.SampleTray_Level);
}

TEST_F(CustomerTest, OnlyARelaxCustomerWaitsBeyondItsPatience) {
    struct Case {
        int mode;
        bool leaves;
    };
    for (Case c : {Case{MODE_STORY, true}, Case{MODE_RELAX, false}}) {
        board().levelRecord.Mode = c.mode;
        // A wait of 100 ticks is long passed after 3000 updates.
        Lumo::RefCountPtr<Customer> customer = Seat(Make({Cola()}, 100));
        for (int i = 0; i < 3000; ++i)
            customer->Update();
        EXPECT_EQ(customer->gone, c.leaves) << c.mode;
        if (!c.leaves) {
            // A relax customer stops counting at T5.
            EXPECT_EQ(customer->waited, customer->thresholds[Customer::T5]);
        }
        board().RemoveCustomer(customer);
    }
}

TEST_F(CustomerTest, NewCustomersSitAtTheLeftAndTheSeatedSlideRight) {
    board().CreateCustomerSlots(3);
    // All delays are 0 so only the delays this test sets take part.
    for (CustomerSlot& place : board().counterPlaces)
        place.delay = 0;
    Lumo::RefCountPtr<Customer> a = Make({Cola()});
    board().counterPlaces[0].SeatCustomer(a);
    board().counterPlaces[1].delay = 77;
    Lumo::RefCountPtr<Customer> b = Make({Cola()});
    board().waitingQueue.push_back(b);
    // A seat call on an occupied place changes nothing, its delay included.
    board().counterPlaces[0].SeatCustomer(nullptr);
    EXPECT_EQ(board().counterPlaces[0].customer.Get(), a.Get());
    // Place 2's delay ends.
    board().counterPlaces[2].delay = 1;
    board().counterPlaces[2].Update();
    // When place 2's delay ends, the queued customer sits down at the leftmost place and the
    // customer there slides to place 1.
    EXPECT_EQ(board().counterPlaces[0].customer.Get(), b.Get());
    EXPECT_EQ(board().counterPlaces[1].customer.Get(), a.Get());
    EXPECT_FALSE(board().counterPlaces[2].customer);
    // The delays move with the places: place 1's 77 goes to place 2 and place 1 gets place 0's 0.
    EXPECT_EQ(board().counterPlaces[2].delay, 77);
    EXPECT_EQ(board().counterPlaces[1].delay, 0);
    EXPECT_EQ(a->slideTicks, 40);
    for (int i = 0; i < 40; ++i)
        a->Update();
    // The slide takes 40 updates and ends at x 430.
    EXPECT_EQ(a->x, 430);
}

// The tutorial seats its own customers together: on a level that slides customers right, the second one finds
// place 1 free, slides the first one over and takes the leftmost place; none is dropped for the queue's next.
TEST_F(CustomerTest, ScriptedCustomersSeatedTogetherOnASlidingLevelAllSitDown) {
    ASSERT_TRUE(board().levelRecord.SlideCustomersRight);
    board().CreateCustomerSlots(3);
    for (CustomerSlot& place : board().counterPlaces)
        place.delay = 0;
    Lumo::RefCountPtr<Customer> queued = Make({Cola()});
    board().waitingQueue.push_back(queued);
    Lumo::RefCountPtr<Customer> first = Make({Cola()});
    Lumo::RefCountPtr<Customer> second = Make({Burger()});
    EXPECT_TRUE(board().SeatInFreePlace(first));
    EXPECT_TRUE(board().SeatInFreePlace(second));
    EXPECT_EQ(board().counterPlaces[0].customer.Get(), second.Get());
    EXPECT_EQ(board().counterPlaces[1].customer.Get(), first.Get());
    EXPECT_FALSE(board().counterPlaces[2].customer);
    EXPECT_EQ(first->slideTicks, 40);
    // Seating the scripted customers leaves the queue's customer waiting.
    ASSERT_EQ(board().waitingQueue.size(), 1u);
    EXPECT_EQ(board().waitingQueue.front().Get(), queued.Get());
    // Each scripted customer is also among the counter's stations.
    for (Customer* seated : {first.Get(), second.Get()}) {
        bool onTheCounter = false;
        for (auto& station : board().stations)
            onTheCounter = onTheCounter || station.Get() == seated;
        EXPECT_TRUE(onTheCounter);
    }
}

TEST_F(CustomerTest, APlaceRemovesWhoHasGoneAndWaitsForTheNext) {
    struct Case {
        bool paid;
        int slotWaitMin;
        int slotWaitRand;
        int delay;
    };
    // The third case has no seat delay at all yet waits one tick.
    const Case cases[] = {{true, 100, 0, 100}, {false, 120, 30, 150}, {false, 0, 0, 1}};
    board().levelRecord.CustomerLossPenalty = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        SeatDelayBase = c.slotWaitMin;
        SeatDelayExtra = c.slotWaitRand;
        board().CreateCustomerSlots(1);
        board().counterPlaces[0].delay = 0;
        Lumo::RefCountPtr<Customer> customer = Make({Cola()});
        board().counterPlaces[0].SeatCustomer(customer);
        if (c.paid)
            customer->Pay(0);
        // The customer is marked gone with or without paying; the place's update then decides
        // whether the customer was lost.
        customer->gone = true;
        int lost = board().customersLost;
        int money = board().money;
        fx.TakeSounds();
        board().counterPlaces[0].Update();
        EXPECT_FALSE(board().counterPlaces[0].customer);
        EXPECT_EQ(board().customersLost - lost, c.paid ? 0 : 1);
        // An unpaid customer counts as lost, costs the 25 loss penalty and plays the lost sound; a
        // paid one does none of these.
        EXPECT_EQ(board().money - money, c.paid ? 0 : -25);
        std::vector<int> sounds = fx.TakeSounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SOUND_CUSTOMER_LOST_ID), c.paid ? 0 : 1);
        // The only place, now empty, waits at least a tick; being the soonest, it is cut to 50 at most.
        EXPECT_EQ(board().counterPlaces[0].delay, std::min(c.delay, 50));
    }
}

TEST_F(CustomerTest, TheOrderShowsAfterTheWalkInAndChangesColourAndForm) {
    Lumo::RefCountPtr<Customer> customer = Seat(Make({Cola()}));
    EXPECT_FALSE(customer->ShowsOrder());
    for (int i = 0; i < 30; ++i)
        customer->Update();
    EXPECT_EQ(customer->walk, 0);
    EXPECT_TRUE(customer->ShowsOrder());
    struct Case {
        int waited;
        int bubble;
    };
    int t1 = customer->thresholds[Customer::T1];
    int t3 = customer->thresholds[Customer::T3];
    // Below T1 the bubble is plain, from T1 to T3 - 1 yellow, and from T3 on red.
    const Case cases[] = {{t1 - 1, IMAGE_SPEECHBUBBLE_ID},
                          {t1, IMAGE_SPEECHBUBBLE_YELLOW_ID},
                          {t3 - 1, IMAGE_SPEECHBUBBLE_YELLOW_ID},
                          {t3, IMAGE_SPEECHBUBBLE_RED_ID}};
    for (const Case& c : cases) {
        customer->waited = c.waited;
        EXPECT_EQ(customer->BubbleImageId(), c.bubble) << c.waited;
    }
    customer->waited = 0;
    customer->Pay(0);
    // Twenty ticks of the order with every line checked, then the payment bubble.
    for (int tick = 1; tick <= 21; ++tick) {
        // After paying, the checked order shows for 20 updates, so the payment bubble appears only
        // before the 21st.
        EXPECT_EQ(customer->ShowsPaymentBubble(), tick == 21) << tick;
        customer->Update();
    }
}

TEST_F(CustomerTest, CellListsKeepCellOneAndShiftTheOthers) {
    auto anim = ParseCellList("1,5:40,1:7,3", 4);
    // Cell 1 becomes frame 0, while cells 5 and 3 become frames 8 and 6.
    EXPECT_EQ(anim->mFrameMap, (std::vector<int32_t>{0, 8, 0, 6}));
    // An entry's ":n" sets its delay; an entry without one gets 0.
    EXPECT_EQ(anim->mPerFrameDelays, (std::vector<int32_t>{0, 40, 7, 0}));
}

// A wait below five ticks would leave a threshold of 0 to divide by.
TEST_F(CustomerTest, AWaitOfThreeTicksSeatsAndDrawsItsMeter) {
    Lumo::RefCountPtr<Customer> customer = Seat(Make({Cola()}, 3));
    // Read as 5 ticks: 1 to 5, and at seating 800 ticks of patience.
    EXPECT_EQ(T(*customer), (std::vector<int>{460, 545, 630, 715, 800}));
    for (int i = 0; i < 200; ++i)
        customer->Update();
    // Drawing into an 800 by 600 picture checks that the customer, its order and its patience
    // meter draw with these thresholds without failing.
    Lumo::MemoryImage picture;
    picture.Create(800, 600);
    Lumo::Graphics g(&picture);
    customer->Draw(g);
    customer->DrawOrder(g);
    customer->DrawPatienceMeter(g, 100, 100);
}

} // namespace
