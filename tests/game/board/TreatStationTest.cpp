// The treat tray: its treats and the cookie refill, single pickup, the empty sample tray, putting the sample tray
// back, and the belt's items drawn over the tray.
#include "MachineHarness.h"

#include "game/board/ConveyorBelt.h"
#include "game/board/TreatStation.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

class TreatStationTest : public ::testing::Test {
protected:
    void SetUp() override { tray->SetPosition(TreatStation::kSamplerX, TreatStation::kSamplerY); }
    // The point at the middle of the sample tray lying on the tray.
    std::pair<int, int> SamplerPoint() {
        Lumo::Rect r = tray->sampler->GetBounds();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    GameTest::MachineFixture fx;
    GameTest::ScopedMachineArt art;
    Lumo::RefCountPtr<TreatStation> tray{new TreatStation(nullptr, nullptr)};
};

TEST_F(TreatStationTest, TreatsStartAtFourAndNeverPassEight) {
    EXPECT_EQ(tray->GetTreatCount(), 4);
    EXPECT_EQ(tray->sampler.Get(), tray->homeSampler.Get());
    struct Step {
        int add;
        bool fromItem;
        int count;
        bool full;
    };
    const Step steps[] = {{3, false, 7, false}, {3, false, 8, true}, {2, true, 8, true}};
    Lumo::RefCountPtr<Item> served(new Item(ITEM_SMALLCOLA));
    served->SetPosition(300, 450);
    for (const Step& s : steps) {
        tray->AddTreats(s.fromItem ? served.Get() : nullptr, s.add);
        fx.Ticks(*tray, SamplerItem::kFlightTicks);
        EXPECT_EQ(tray->GetTreatCount(), s.count);
        EXPECT_EQ(tray->IsFull(), s.full);
    }
    // Treats fly in from the served item and land after 20 ticks.
    tray->SetTreatCount(5);
    tray->AddTreats(served, 2);
    EXPECT_TRUE(tray->HasOverlay());
    fx.Ticks(*tray, 19);
    EXPECT_EQ(tray->GetTreatCount(), 5);
    fx.Ticks(*tray, 1);
    EXPECT_EQ(tray->GetTreatCount(), 7);

    // A count set from a saved challenge (which may say up to ten million) stays within the tray.
    const int sets[][2] = {{-1, 0}, {0, 0}, {8, 8}, {9, 8}, {10000000, 8}};
    for (const auto& set : sets) {
        tray->SetTreatCount(set[0]);
        EXPECT_EQ(tray->GetTreatCount(), set[1]) << set[0];
    }
}

TEST_F(TreatStationTest, SinglePickupHandsOutOneTreatAtATime) {
    tray->SetSinglePickup(true);
    tray->SetTreatCount(2);
    auto [px, py] = SamplerPoint();
    for (int left = 1; left >= 0; --left) {
        Lumo::RefCountPtr<Item> treat = tray->PickItemAt(px, py, false);
        ASSERT_TRUE(treat);
        EXPECT_EQ(treat->type, ITEM_TREAT);
        EXPECT_EQ(tray->GetTreatCount(), left);
        EXPECT_TRUE(tray->sampler);
    }
    // The empty sample tray stays and cannot be picked up.
    EXPECT_FALSE(tray->PickItemAt(px, py, true));
    EXPECT_FALSE(tray->PickItemAt(px, py, false));
    EXPECT_TRUE(tray->sampler);
}

TEST_F(TreatStationTest, TheSampleTrayGoesAndComesBack) {
    auto [px, py] = SamplerPoint();
    Lumo::RefCountPtr<Item> peeked = tray->PickItemAt(px, py, true);
    EXPECT_EQ(peeked.Get(), tray->homeSampler.Get());
    Lumo::RefCountPtr<Item> held = tray->TakeItem(peeked);
    ASSERT_EQ(held.Get(), tray->homeSampler.Get());
    EXPECT_FALSE(tray->sampler);
    // Dropped within 50 pixels of the tray, it lies at (553, 266) again.
    struct Place {
        float x;
        float y;
        bool accepted;
    };
    const Place places[] = {{553 + 50, 266, false}, {553, 266 + 49.5f, true}, {560, 270, true}};
    for (const Place& p : places) {
        held->SetPosition(p.x, p.y);
        EXPECT_EQ(tray->DropDistance(held, nullptr), p.accepted) << p.x << "," << p.y;
    }
    Lumo::RefCountPtr<Item> cola(new Item(ITEM_SMALLCOLA));
    cola->SetPosition(553, 266);
    EXPECT_FALSE(tray->DropDistance(cola, nullptr));
    ASSERT_TRUE(tray->DropItem(held, false, nullptr));
    EXPECT_EQ(tray->sampler.Get(), held.Get());
    EXPECT_EQ(std::make_pair(held->x, held->y), std::make_pair(553.0f, 266.0f));
    // A second sample tray is refused while one lies there, dropped or sent back.
    Lumo::RefCountPtr<SamplerItem> second(new SamplerItem());
    second->SetPosition(553, 266);
    EXPECT_FALSE(tray->DropItem(second, true, nullptr));
    EXPECT_FALSE(tray->TakeBackSamples(second));
    // Sent back from afar, it flies home.
    tray->TakeItem(held);
    held->SetPosition(300, 480);
    EXPECT_TRUE(tray->TakeBackSamples(held));
    EXPECT_TRUE(tray->HasOverlay());
    EXPECT_EQ(std::make_pair(held->x, held->y), std::make_pair(553.0f, 266.0f));
}

TEST_F(TreatStationTest, AnActiveTrayDrawsTheBeltsItemsOverItself) {
    ConveyorBelt belt;
    Lumo::RefCountPtr<Item> patty(new Item(ITEM_BEEFPATTY));
    GameTest::ScopedPicture picture(kItemPictureBase + ITEM_BEEFPATTY, 30, 20);
    belt.items.push_back(patty);
    belt.drawList.push_back(patty);
    patty->SetPosition(560, 240);
    struct Case {
        bool active;
        int byBelt;
        int byTray;
    };
    const Case cases[] = {{false, 1, 0}, {true, 0, 1}};
    for (const Case& c : cases) {
        belt.SetDrawsOwnItems(true);
        Lumo::RefCountPtr<TreatStation> attached(new TreatStation(nullptr, nullptr));
        attached->AttachBelt(&belt, c.active);
        TestSupport::RecordingImage screen(800, 600);
        Lumo::Graphics g(&screen);
        belt.Draw(g);
        EXPECT_EQ(GameTest::CelsDrawn(screen, &picture.Image()).size(), static_cast<size_t>(c.byBelt));
        screen.Clear();
        attached->Draw(g);
        EXPECT_EQ(GameTest::CelsDrawn(screen, &picture.Image()).size(), static_cast<size_t>(c.byTray));
    }
}

} // namespace
