// The game's own layouts read with the real stations: every id the menu and the tutorial look for, every machine
// at the home point its pictures are drawn for, every per-product fill time taken by its machine, the
// decoration's redrawn part a real rectangle below the platforms it covers; and every level set up on a real
// board under every menu a player can have.
#include "MachineHarness.h"

#include "base/SystemServices.h"
#include "game/board/ImageStation.h"
#include "game/data/ItemChooser.h"
#include "game/data/LayoutParser.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

using namespace Mervale;

namespace {

#ifdef MERVALE_DATA_DIR

const char* const kIds[] = {"workstation", "tipmeter",  "samples",    "fudgebg",    "cola",    "orange",
                            "lemonlime",   "fries",     "onionrings", "curlyfries", "vanilla", "chocolate",
                            "strawberry",  "milkshake", "hotfudge",   "ketchup",    "mustard", "mayo"};

class RealLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chdir(MERVALE_DATA_DIR), 0);
        gItemChooser.BuildTable();
        ASSERT_TRUE(parser.LoadGameFile("levels/Game.xml")) << parser.GetErrorText().ToUtf8();
        fx.game.parser = &parser;
        fx.harness.App().mWidgetManager->RemoveWidget(fx.board.get());
        fx.board.reset();
        fx.board = std::make_unique<Board>(&fx.game);
    }
    void TearDown() override { ASSERT_EQ(chdir(fx.oldDir.c_str()), 0); }

    // Sets the level up on the board; checks what every set-up must give.
    void SetUpLevel(int index, const std::string& menu) {
        SCOPED_TRACE(menu);
        Board& b = *fx.board;
        const LevelRecord& level = parser.levels[static_cast<size_t>(index)];
        ASSERT_TRUE(parser.SetupLevel(index)) << level.Id << ": " << parser.GetErrorText().ToUtf8();
        ASSERT_TRUE(b.counter.belt) << level.Id;
        ASSERT_TRUE(b.counter.belt->trashCan) << level.Id;
        EXPECT_EQ(b.counter.belt->trashCan->x, 410) << level.Id;
        EXPECT_EQ(b.counter.belt->trashCan->y, 69) << level.Id;
        EXPECT_EQ(b.counter.belt->path.GetPoint(0).x, 180.0f) << level.Id;
        EXPECT_EQ(b.counter.belt->path.GetPoint(0).y, 130.0f) << level.Id;
        ASSERT_FALSE(b.counter.waitingQueue.empty()) << level.Id;
        for (auto& customer : b.counter.waitingQueue) {
            EXPECT_GE(customer->order.size(), 1u) << level.Id;
            EXPECT_LE(customer->order.size(), 4u) << level.Id;
        }
        if (level.Mode == MODE_STORY) {
            EXPECT_GE(level.CustomerSlots, 3) << level.Id;
            int64_t expected = 0;
            for (const ChoiceEntry& entry : parser.rootCustomer->entries)
                expected += entry.weight;
            EXPECT_EQ(static_cast<int64_t>(b.counter.waitingQueue.size()), expected) << level.Id;
        }
        // Every machine on the board stands at its home point.
        for (auto& station : b.counter.stations) {
            if (auto* machine = dynamic_cast<FillingStation*>(station.Get())) {
                EXPECT_EQ(machine->referenceDeltaX, 0) << machine->name;
                EXPECT_EQ(machine->referenceDeltaY, 0) << machine->name;
            }
        }
    }

    // The board, which the fixture destroys, holds the parser: the parser goes last.
    LevelParser parser;
    GameTest::BoardFixture fx;
    GameTest::ScopedMachineArt art;
    Lumo::RefCountPtr<MervaleProfile>& profile = fx.profile;
};

TEST_F(RealLayoutTest, EveryLayoutBuildsEveryStationWhereItsPicturesAre) {
    std::set<std::string> files;
    for (const LevelRecord& level : parser.levels)
        files.insert(level.LayoutFile);
    ASSERT_EQ(files.size(), 8u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        LayoutParser layout(fx.board.get());
        ASSERT_TRUE(layout.ParseFile("levels/" + file, false)) << layout.GetErrorText().ToUtf8();
        for (const char* id : kIds) {
            Station* station = layout.FindStation(id);
            ASSERT_NE(station, nullptr) << id;
            if (auto* machine = dynamic_cast<FillingStation*>(station)) {
                EXPECT_EQ(std::make_pair(machine->x, machine->y),
                          std::make_pair(machine->referenceX, machine->referenceY))
                    << id;
                EXPECT_EQ(machine->setUp.board, fx.board.get());
            }
        }
        EXPECT_EQ(fx.board->counter.tipMeter.Get(), layout.FindStation("tipmeter"));
        EXPECT_EQ(fx.board->counter.treatStation.Get(), layout.FindStation("samples"));
        // The per-product times reach the dispensers: small cups and boxes fill faster.
        auto& cola = dynamic_cast<FillingStation&>(*layout.FindStation("cola"));
        EXPECT_EQ(cola.setUp.dispensers.at(ITEM_SMALLDRINKCONT).fillTime, 180);
        EXPECT_EQ(cola.setUp.dispensers.at(ITEM_LARGEDRINKCONT).fillTime, 0);
        EXPECT_EQ(cola.setUp.defaultFillTime, 220);
        auto& fries = dynamic_cast<FillingStation&>(*layout.FindStation("fries"));
        EXPECT_EQ(fries.setUp.dispensers.at(ITEM_SMALLSIDECONT).fillTime, 240);
        // The decoration's redrawn part is a real rectangle of its base that starts below the platforms of the
        // machines it is redrawn for, so that those keep in front of it.
        auto& decoration = dynamic_cast<ImageStation&>(*layout.FindStation("fudgebg"));
        ASSERT_TRUE(decoration.foreground);
        Lumo::Image* base = decoration.foreground->image;
        const Lumo::Rect& clip = decoration.clip;
        EXPECT_GT(clip.width, 0);
        EXPECT_GT(clip.height, 0);
        EXPECT_LE(clip.x + clip.width, base->GetWidth());
        EXPECT_LE(clip.y + clip.height, base->GetHeight());
        for (const char* id : {"hotfudge", "milkshake"}) {
            auto& machine = dynamic_cast<FillingStation&>(*layout.FindStation(id));
            EXPECT_EQ(machine.setUp.dirtyDecoration, &decoration) << id;
            EXPECT_GE(decoration.foreground->y + clip.y,
                      machine.setUp.platform->y + machine.setUp.platform->image->GetCelHeight())
                << id;
        }
        EXPECT_EQ(decoration.machine, nullptr);
        // Each bank of three: the right-most draws the other two's upper layers, and each machine's right
        // neighbour redraws its body after it glowed.
        const char* const banks[][3] = {{"onionrings", "fries", "curlyfries"},
                                        {"orange", "cola", "lemonlime"},
                                        {"vanilla", "chocolate", "strawberry"},
                                        {"mustard", "ketchup", "mayo"}};
        for (const auto& bank : banks) {
            auto* left = dynamic_cast<FillingStation*>(layout.FindStation(bank[0]));
            auto* middle = dynamic_cast<FillingStation*>(layout.FindStation(bank[1]));
            auto* right = dynamic_cast<FillingStation*>(layout.FindStation(bank[2]));
            EXPECT_EQ(right->setUp.stackedMachines[0], left) << bank[2];
            EXPECT_EQ(right->setUp.stackedMachines[1], middle) << bank[2];
            EXPECT_EQ(left->setUp.highlightPartner, middle) << bank[0];
            EXPECT_EQ(middle->setUp.highlightPartner, right) << bank[1];
        }
    }
}

TEST_F(RealLayoutTest, EveryLevelSetsUpOnTheBoardUnderEveryMenuAPlayerCanHave) {
    parser.gameSettings.ChooseItems = true;
    for (int index = 0; index < parser.GetLevelCount(); ++index) {
        const LevelRecord& level = parser.levels[static_cast<size_t>(index)];
        SCOPED_TRACE(level.Id);
        profile->ResetFields();
        // Expert levels are played with every entry; challenge and relax levels with their stage's fixed menu.
        profile->activeCampaign = level.Stage >= 21 ? 1 : 0;
        SetUpLevel(index, "no choices");
        if (level.Mode == MODE_STORY && level.Stage < 21) {
            for (int run = 0; run < 10; ++run) {
                Lumo::SeedRandom(static_cast<uint32_t>(1 + run + 10 * index));
                profile->ResetFields();
                gItemChooser.ChooseRandomly(*profile, level.Index);
                SetUpLevel(index, "random choices " + std::to_string(run));
            }
        }
    }
    for (const ItemChoice& entry : gItemChooser.Entries) {
        int index = std::max(entry.unlockLevel - 1, 0);
        profile->ResetFields();
        profile->SetItemChoice(entry.id, index);
        SetUpLevel(index, "entry " + std::to_string(entry.id));
    }
}

#endif

} // namespace
