// The filling machine: what it takes and refuses, the fill over its ticks with the status light and the done
// sound, finished items changing places, the speed power-up and the tutorial's fill time, and the fill sound on
// its channel (length, fade, pause and resume, release, forgetting, no free channel, the machine freed mid-fill).
#include "MachineHarness.h"

#include "game/model/SnackItem.h"
#include "graphics/Graphics.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Mervale;
using GameTest::CelsDrawn;

namespace {

class FillingStationTest : public ::testing::Test {
protected:
    GameTest::MachineFixture fx;
    GameTest::ScopedMachineArt art;

    // The status light's cel in a drawing of the machine now.
    int LightCel(FillingStation& machine) {
        TestSupport::RecordingImage screen(800, 600);
        Lumo::Graphics g(&screen);
        machine.Draw(g);
        std::vector<int> cels = CelsDrawn(screen, machine.setUp.statusLight->image);
        return cels.empty() ? -1 : cels.back();
    }
};

TEST_F(FillingStationTest, ASmallCupOnColaFillsForTheDefaultTimeWithLightAndDoneSound) {
    Lumo::RefCountPtr<FillingStation> cola = CreateSodaMachine(0);
    Lumo::RefCountPtr<Item> cup = fx.NewItem(ITEM_SMALLDRINKCONT, *cola);
    ASSERT_TRUE(fx.Drop(*cola, cup));
    fx.TakePlayed();
    EXPECT_EQ(cola->filling.fillTime, 200);
    // The light steps through cels 0, 1 and 2 while filling and shows 3 once done; the done sound comes 40
    // ticks before the end.
    struct Step {
        int tick;
        int light;
        bool doneSound;
    };
    const Step steps[] = {{1, 0, false},   {66, 0, false}, {67, 1, false},  {134, 2, false},
                          {159, 2, false}, {160, 2, true}, {199, 2, false}, {200, 3, false}};
    int at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tick);
        fx.Ticks(*cola, step.tick - at);
        at = step.tick;
        std::vector<int> played = fx.TakePlayed();
        bool done = std::find(played.begin(), played.end(), SOUND_DRINK_FILL_DONE_ID) != played.end();
        EXPECT_EQ(done, step.doneSound);
        EXPECT_EQ(LightCel(*cola), step.light);
        EXPECT_EQ(cup->type, step.tick < 200 ? ITEM_SMALLDRINKCONT : ITEM_SMALLCOLA);
    }
    EXPECT_TRUE(cola->IsFinished());
    EXPECT_EQ(cup->displayType, ITEM_SMALLCOLA);
    EXPECT_TRUE(cup->fizz);
}

TEST_F(FillingStationTest, WhatAMachineTakesAsFinishedAndWhatItRefuses) {
    struct Case {
        const char* what;
        Lumo::RefCountPtr<FillingStation> (*make)();
        std::function<Lumo::RefCountPtr<Item>()> item;
        bool taken;
        bool finishedAtOnce;
    };
    auto ketchup = [] { return CreateCondimentMachine(0); };
    auto fries = [] { return CreateSidesMachine(0); };
    auto snack = [](bool tray) {
        Lumo::RefCountPtr<SnackItem> s(new SnackItem());
        s->parts.push_back(Lumo::RefCountPtr<Item>(new Item(tray ? ITEM_SNACKTRAY : ITEM_CHICKENNUGGET)));
        return Lumo::RefCountPtr<Item>(s.Get());
    };
    const Case cases[] = {
        {"a bun that already has ketchup", ketchup,
         [] {
             Lumo::RefCountPtr<Item> bun(new Item(ITEM_BOTTOMBUN));
             bun->AddFlair(FLAIR_KETCHUP);
             return bun;
         },
         true, true},
        {"a snack tray with mustard", ketchup,
         [] {
             Lumo::RefCountPtr<Item> tray(new Item(ITEM_SNACKTRAY));
             tray->AddFlair(FLAIR_MUSTARD);
             return tray;
         },
         true, true},
        {"a snack tray without a condiment", ketchup, [] { return Lumo::RefCountPtr<Item>(new Item(ITEM_SNACKTRAY)); },
         true, false},
        {"a snack on a tray", ketchup, [&] { return snack(true); }, true, false},
        {"a snack without a tray", ketchup, [&] { return snack(false); }, false, false},
        {"a drink", ketchup, [] { return Lumo::RefCountPtr<Item>(new Item(ITEM_SMALLCOLA)); }, false, false},
        {"finished large fries", fries, [] { return Lumo::RefCountPtr<Item>(new Item(ITEM_LARGEFRIES)); }, true, true},
        {"onion rings", fries, [] { return Lumo::RefCountPtr<Item>(new Item(ITEM_LARGEONIONRINGS)); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lumo::RefCountPtr<FillingStation> machine = c.make();
        Lumo::RefCountPtr<Item> item = c.item();
        fx.TakePlayed();
        fx.TakeCalls();
        EXPECT_EQ(fx.Drop(*machine, item), c.taken);
        if (!c.taken) {
            EXPECT_FALSE(machine->filling.item);
            continue;
        }
        EXPECT_EQ(machine->IsFinished(), c.finishedAtOnce);
        // A fill that is over at once makes no sound.
        EXPECT_EQ(fx.TakeCalls().empty(), c.finishedAtOnce);
        EXPECT_EQ(fx.TakePlayed().empty(), c.finishedAtOnce);
    }
}

TEST_F(FillingStationTest, ABusyMachineRefusesAndAFinishedOneChangesPlaces) {
    Lumo::RefCountPtr<FillingStation> cola = CreateSodaMachine(0);
    cola->SetFillTime(30);
    Lumo::RefCountPtr<Item> first = fx.NewItem(ITEM_SMALLDRINKCONT, *cola);
    ASSERT_TRUE(fx.Drop(*cola, first));
    Lumo::RefCountPtr<Item> second = fx.NewItem(ITEM_LARGEDRINKCONT, *cola);
    Lumo::RefCountPtr<Item> handed;
    EXPECT_FALSE(fx.Drop(*cola, second, &handed));
    EXPECT_EQ(cola->filling.item.Get(), first.Get());
    fx.Ticks(*cola, 30);
    ASSERT_TRUE(cola->IsFinished());
    // The large cup does not combine with the small cola: the cola goes to the hand, the cup starts filling.
    EXPECT_TRUE(fx.Drop(*cola, second, &handed));
    EXPECT_EQ(handed.Get(), first.Get());
    EXPECT_EQ(first->type, ITEM_SMALLCOLA);
    EXPECT_EQ(cola->filling.item.Get(), second.Get());
    EXPECT_TRUE(cola->IsFilling());
    // Without a hand to take the finished drink, nothing changes places.
    fx.Ticks(*cola, 30);
    Lumo::RefCountPtr<Item> third = fx.NewItem(ITEM_SMALLDRINKCONT, *cola);
    EXPECT_FALSE(cola->DropItem(third, false, nullptr));
    EXPECT_EQ(cola->filling.item.Get(), second.Get());
}

TEST_F(FillingStationTest, SpeedAndTutorialFillTimes) {
    GameTest::FakeBoardState state;
    Lumo::RefCountPtr<FillingStation> cola = CreateSodaMachine(0);
    Lumo::RefCountPtr<Item> cup = fx.NewItem(ITEM_SMALLDRINKCONT, *cola);
    ASSERT_TRUE(fx.Drop(*cola, cup));
    fx.Ticks(*cola, 50);
    fx.TakeCalls();
    // Switching the power-up on finishes the fill at once and lets the fill sound go.
    cola->SetSpeedUp(true);
    EXPECT_TRUE(cola->IsFinished());
    EXPECT_EQ(cup->type, ITEM_SMALLCOLA);
    EXPECT_EQ(fx.TakeCalls(), (std::vector<std::string>{"release " + std::to_string(SOUND_DRINK_FILL_ID)}));
    ASSERT_TRUE(cola->TakeItem(cup));
    // A fill during the power-up takes 10 ticks and plays the done sound at its start instead of the fill sound.
    Lumo::RefCountPtr<Item> large = fx.NewItem(ITEM_LARGEDRINKCONT, *cola);
    fx.TakePlayed();
    ASSERT_TRUE(fx.Drop(*cola, large));
    EXPECT_EQ(cola->filling.fillTime, 10);
    EXPECT_EQ(fx.TakePlayed(), (std::vector<int>{SOUND_DRINK_FILL_DONE_ID}));
    fx.Ticks(*cola, 10);
    EXPECT_EQ(large->type, ITEM_LARGECOLA);
    ASSERT_TRUE(cola->TakeItem(large));
    // Off again, a tutorial step makes every fill 100 ticks.
    cola->SetSpeedUp(false);
    state.tutorial = true;
    Lumo::RefCountPtr<Item> third = fx.NewItem(ITEM_SMALLDRINKCONT, *cola);
    ASSERT_TRUE(fx.Drop(*cola, third));
    EXPECT_EQ(cola->filling.fillTime, 100);
}

TEST_F(FillingStationTest, TheFillSoundOnItsChannel) {
    struct Case {
        const char* what;
        int fillTime;
        int heard;
    };
    // The sound plays for the fill time but at least 50 ticks, fading over its last 30.
    const Case cases[] = {{"a 20-tick fill", 20, 50}, {"a 120-tick fill", 120, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lumo::RefCountPtr<FillingStation> fries = CreateSidesMachine(0);
        fries->SetFillTime(c.fillTime);
        Lumo::RefCountPtr<Item> box = fx.NewItem(ITEM_SMALLSIDECONT, *fries);
        fx.TakeCalls();
        ASSERT_TRUE(fx.Drop(*fries, box));
        std::string id = std::to_string(SOUND_SIDE_FILL_ID);
        EXPECT_EQ(fx.TakeCalls(), (std::vector<std::string>{"get " + id, "play " + id + " looping=0 auto=0"}));
        std::vector<int> fade;
        int released = 0;
        for (int tick = 1; tick <= c.heard + 20; ++tick) {
            fx.Ticks(*fries, 1);
            for (const std::string& call : fx.TakeCalls()) {
                // The done sound plays on a channel of its own.
                if (call.find(" " + id) == std::string::npos)
                    continue;
                if (call.compare(0, 7, "volume ") == 0)
                    fade.push_back(tick);
                else if (call == "release " + id)
                    released = tick;
                else
                    ADD_FAILURE() << call << " at " << tick;
            }
        }
        EXPECT_EQ(released, c.heard);
        ASSERT_EQ(fade.size(), 29u);
        EXPECT_EQ(fade.front(), c.heard - 29);
        EXPECT_EQ(fade.back(), c.heard - 1);
    }
}

TEST_F(FillingStationTest, PausedForgottenAndSilentFills) {
    Lumo::RefCountPtr<FillingStation> cola = CreateSodaMachine(0);
    Lumo::RefCountPtr<Item> cup = fx.NewItem(ITEM_SMALLDRINKCONT, *cola);
    ASSERT_TRUE(fx.Drop(*cola, cup));
    std::string id = std::to_string(SOUND_DRINK_FILL_ID);
    fx.TakeCalls();
    // Paused with the game, resumed on the next tick.
    cola->PauseFillSound();
    EXPECT_EQ(fx.TakeCalls(), (std::vector<std::string>{"stop " + id + " reset=0"}));
    fx.Ticks(*cola, 1);
    EXPECT_EQ(fx.TakeCalls(), (std::vector<std::string>{"play " + id + " looping=0 auto=0"}));
    // Forgotten, the channel is left alone, also when the fill ends.
    cola->ForgetFillSound();
    fx.Ticks(*cola, 250);
    for (const std::string& call : fx.TakeCalls())
        EXPECT_EQ(call.find(" " + id), std::string::npos) << call;
    EXPECT_TRUE(cola->IsFinished());
    // Without a free channel the machine fills silently.
    fx.sounds->mNoChannels = true;
    Lumo::RefCountPtr<FillingStation> orange = CreateSodaMachine(1);
    Lumo::RefCountPtr<Item> second = fx.NewItem(ITEM_LARGEDRINKCONT, *orange);
    ASSERT_TRUE(fx.Drop(*orange, second));
    EXPECT_EQ(fx.TakeCalls(), (std::vector<std::string>{"get " + id}));
    fx.Ticks(*orange, 200);
    EXPECT_EQ(second->type, ITEM_LARGEORANGESODA);

    // A machine that goes away mid-fill (its level left) gives its channel back to the sound manager.
    fx.sounds->mNoChannels = false;
    Lumo::RefCountPtr<FillingStation> lemon = CreateSodaMachine(2);
    Lumo::RefCountPtr<Item> third = fx.NewItem(ITEM_SMALLDRINKCONT, *lemon);
    ASSERT_TRUE(fx.Drop(*lemon, third));
    ASSERT_TRUE(lemon->IsFilling());
    const int open = fx.sounds->OpenChannels();
    fx.TakeCalls();
    lemon = Lumo::RefCountPtr<FillingStation>();
    EXPECT_EQ(fx.TakeCalls(), (std::vector<std::string>{"release " + id}));
    EXPECT_EQ(fx.sounds->OpenChannels(), open - 1);
}

TEST_F(FillingStationTest, PicksTakesAndTheInventory) {
    Lumo::RefCountPtr<FillingStation> vanilla = CreateIceCreamMachine(0);
    Lumo::RefCountPtr<Item> cup = fx.NewItem(ITEM_LARGESUNDAECONT, *vanilla);
    ASSERT_TRUE(fx.Drop(*vanilla, cup));
    std::vector<Item*> items;
    vanilla->GetItems(items);
    EXPECT_TRUE(items.empty());
    Lumo::Rect early = cup->GetBounds();
    EXPECT_FALSE(vanilla->PickItemAt(early.x + early.width / 2, early.y + early.height / 2, true));
    EXPECT_FALSE(vanilla->TakeItem(cup));
    // The serving robot may take an unfinished item; nobody else may.
    EXPECT_FALSE(vanilla->RemoveItem(cup, false));
    fx.Ticks(*vanilla, 200);
    vanilla->GetItems(items);
    EXPECT_EQ(items, std::vector<Item*>{cup.Get()});
    Lumo::Rect r = cup->GetBounds();
    EXPECT_EQ(vanilla->PickItemAt(r.x + r.width / 2, r.y + r.height / 2, true).Get(), cup.Get());
    EXPECT_EQ(vanilla->filling.item.Get(), cup.Get());
    EXPECT_FALSE(vanilla->PickItemAt(r.x - 1, r.y, true));
    EXPECT_EQ(vanilla->PickItemAt(r.x + r.width / 2, r.y + r.height / 2, false).Get(), cup.Get());
    EXPECT_FALSE(vanilla->filling.item);
    ASSERT_TRUE(fx.Drop(*vanilla, fx.NewItem(ITEM_SMALLDRINKCONT, *vanilla)));
    EXPECT_TRUE(vanilla->RemoveItem(vanilla->filling.item, true));
    EXPECT_FALSE(vanilla->filling.item);
}

} // namespace
