// What the machines, the tip meter and the decoration draw, in software: every fill picture at three points of
// its fill, the speed look's blink, the fryer's basket and oil, the ice-cream tank of the room, as golden
// pictures; the redraws that keep overlapping machines and the decoration in order, as draw calls; and the
// meter's glow burst and the robot's exhaust drawn without touching the generators play uses.
#include "MachineHarness.h"

#include "GoldenPicture.h"
#include "TestUtil.h"
#include "base/SystemServices.h"
#include "game/board/ImageStation.h"
#include "game/board/TipMeter.h"
#include "game/data/LayoutParser.h"
#include "game/model/SandwichItem.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Mervale;

namespace {

// Panels of a contact sheet: each shows the part of the board around a machine's home point.
constexpr int kPanelW = 120;
constexpr int kPanelH = 130;

class Sheet {
public:
    Sheet(int columns, int rows) {
        mPicture.Create(columns * kPanelW, rows * kPanelH);
        uint32_t* bits = mPicture.GetBits();
        for (int i = 0; i < columns * kPanelW * rows * kPanelH; ++i)
            bits[i] = 0xFF303840u;
    }
    // The machine with its room layer, in panel (column, row), the home point at the panel's (60, 100).
    void Draw(int column, int row, Station& station, int homeX, int homeY) {
        Lumo::Graphics g(&mPicture);
        g.ClipRect(column * kPanelW, row * kPanelH, kPanelW - 1, kPanelH - 1);
        g.Translate(column * kPanelW + 60 - homeX, row * kPanelH + 100 - homeY);
        station.DrawBackground(g);
        station.Draw(g);
    }
    void Expect(const std::string& name) {
        TestUtil::ExpectGoldenPicture(mPicture.GetBits(), mPicture.GetWidth(), mPicture.GetHeight(), name);
    }

private:
    Lumo::MemoryImage mPicture;
};

class MachineDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalTick = 1000;
        std::srand(3);
    }
    void TearDown() override { GlobalTick = 0; }

    GameTest::MachineFixture fx;
    GameTest::ScopedBoardArt boardArt;
    GameTest::ScopedMachineArt art;
};

TEST_F(MachineDrawTest, EveryFillPictureAtThreePointsOfItsFill) {
    struct Routine {
        const char* what;
        Lumo::RefCountPtr<FillingStation> (*make)();
        std::function<Lumo::RefCountPtr<Item>()> item;
    };
    auto plain = [](int type) { return [type] { return Lumo::RefCountPtr<Item>(new Item(type)); }; };
    const Routine routines[] = {
        {"soda pour", [] { return CreateSodaMachine(1); }, plain(ITEM_LARGEDRINKCONT)},
        {"ice cream into a cup", [] { return CreateIceCreamMachine(1); }, plain(ITEM_LARGEDRINKCONT)},
        {"ice cream onto soda", [] { return CreateIceCreamMachine(0); }, plain(ITEM_SMALLCOLA)},
        {"float from a cup", [] { return CreateSodaMachine(0); }, plain(ITEM_SMALLVANILLASHAKEPRE)},
        {"shake mixing", [] { return CreateMilkShakeMachine(); }, plain(ITEM_LARGESTRAWBERRYSHAKEPRE)},
        {"sundae fill", [] { return CreateIceCreamMachine(2); }, plain(ITEM_LARGESUNDAECONT)},
        {"fudge pour", [] { return CreateToppingMachine(); }, plain(ITEM_SMALLVANILLASUNDAE)},
        {"side box fill", [] { return CreateSidesMachine(0); }, plain(ITEM_LARGESIDECONT)},
        {"condiment squirt", [] { return CreateCondimentMachine(0); },
         [] {
             Lumo::RefCountPtr<SandwichItem> burger(new SandwichItem());
             for (int part : {ITEM_BOTTOMBUN, ITEM_BEEFPATTY, ITEM_TOPBUN})
                 burger->AddPart(new Item(part), false);
             return Lumo::RefCountPtr<Item>(burger.Get());
         }},
    };
    const int rows = static_cast<int>(std::size(routines));
    Sheet sheet(3, rows);
    for (int row = 0; row < rows; ++row) {
        const Routine& r = routines[row];
        SCOPED_TRACE(r.what);
        Lumo::RefCountPtr<FillingStation> machine = r.make();
        Lumo::RefCountPtr<Item> item = r.item();
        ASSERT_TRUE(fx.Drop(*machine, item));
        int at = 0;
        int column = 0;
        // A quarter, a half and nine tenths of the fill.
        for (int percent : {25, 50, 90}) {
            int tick = machine->filling.fillTime * percent / 100;
            fx.Ticks(*machine, tick - at);
            at = tick;
            sheet.Draw(column++, row, *machine, machine->referenceX, machine->referenceY);
        }
    }
    sheet.Expect("board/fills.png");
}

TEST_F(MachineDrawTest, TheSpeedLookBlinksAndFadesAndTheFryerShowsItsOil) {
    Sheet sheet(5, 2);
    Lumo::RefCountPtr<FillingStation> cola = CreateSodaMachine(0);
    // Off; on (cel 2); the warning's blink between cels 2 and 1; fading out.
    cola->SetSpeedUp(false);
    sheet.Draw(0, 0, *cola, 530, 104);
    cola->SetSpeedUp(true);
    sheet.Draw(1, 0, *cola, 530, 104);
    const int countdowns[] = {301, 279, 10};
    for (int i = 0; i < 3; ++i) {
        cola->SetSpeedUpEndCountdown(countdowns[i]);
        sheet.Draw(2 + i, 0, *cola, 530, 104);
    }
    // The fryer at rest, then its oil rising, full, sinking, and the box filling with the last pieces.
    Lumo::RefCountPtr<FillingStation> fries = CreateSidesMachine(0);
    sheet.Draw(0, 1, *fries, 287, 101);
    Lumo::RefCountPtr<Item> box = fx.NewItem(ITEM_SMALLSIDECONT, *fries);
    ASSERT_TRUE(fx.Drop(*fries, box));
    int at = 0;
    int column = 1;
    for (int tick : {10, 100, 150, 185}) {
        fx.Ticks(*fries, tick - at);
        at = tick;
        sheet.Draw(column++, 1, *fries, 287, 101);
    }
    sheet.Expect("board/speed_and_fryer.png");
}

TEST_F(MachineDrawTest, TheIceCreamTankStandsOnlyWithAnActiveIceCreamMachine) {
    GameTest::BoardFixture board;
    TestUtil::TempDir dir;
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    ASSERT_EQ(mkdir("levels", 0755), 0);
    TestUtil::WriteFileBytes("levels/belt_play.spl",
                             TestUtil::ReadFileBytes(TestUtil::FixturePath("levels/belt_play.spl")));
    TestUtil::WriteFileText("levels/layout.xml",
                            "<ActiveList id=\"a\">cola</ActiveList>\n"
                            "<ConveyorBelt x=\"180\" y=\"130\">belt_play.spl</ConveyorBelt>\n"
                            "<IceCreamMachine id=\"vanilla\" type=\"vanilla\" x=\"643\" y=\"142\"/>\n");
    Lumo::MemoryImage picture;
    picture.Create(2 * 130, 160);
    for (int column = 0; column < 2; ++column) {
        LevelRecord level;
        level.ActiveLayout = column == 0 ? "a" : "b";
        LayoutHasIceCreamMachine = false;
        LayoutParser layout(board.board.get());
        layout.ResetForLevel(level);
        ASSERT_TRUE(layout.ParseFile("levels/layout.xml", false)) << layout.GetErrorText().ToUtf8();
        EXPECT_EQ(LayoutHasIceCreamMachine, column == 1);
        Lumo::Graphics g(&picture);
        g.ClipRect(column * 130, 0, 129, 160);
        g.Translate(column * 130 - 670, 0);
        board.board->DrawRoom(g, false);
    }
    ASSERT_EQ(chdir(board.oldDir.c_str()), 0);
    TestUtil::ExpectGoldenPicture(picture.GetBits(), picture.GetWidth(), picture.GetHeight(), "board/tank.png");
}

TEST_F(MachineDrawTest, AGlowingMachineRedrawsItsBodyAndItsNeighboursAndTheDecorationFollow) {
    Lumo::RefCountPtr<FillingStation> orange = CreateSodaMachine(1);
    Lumo::RefCountPtr<FillingStation> cola = CreateSodaMachine(0);
    Lumo::RefCountPtr<ImageStation> decoration(new ImageStation());
    decoration->foreground = new ImageInfo(FetchImageById(IMAGE_SHAKEANDHOTFUDGEBASE_ID), 626, 208, 1, -1, -1, false);
    decoration->SetClip(Lumo::Rect(0, 143, decoration->foreground->image->GetWidth(), 20));
    decoration->SetMachine(cola);
    // As the layout wires them: cola redraws its body after orange glowed; orange asks the decoration to redraw.
    orange->SetHighlightPartner(cola);
    orange->SetDirtyDecoration(decoration);
    Lumo::Image* orangeBody = orange->setUp.lowerImages.front()->image;
    Lumo::Image* colaBody = cola->setUp.lowerImages.front()->image;
    Lumo::Image* base = decoration->foreground->image;
    auto frame = [&](TestSupport::RecordingImage& screen) {
        screen.Clear();
        Lumo::Graphics g(&screen);
        for (Station* station : {static_cast<Station*>(orange.Get()), static_cast<Station*>(cola.Get()),
                                 static_cast<Station*>(decoration.Get())})
            station->Draw(g);
        std::vector<std::string> order;
        for (const TestSupport::ImageCall& call : screen.Calls("DrawImage")) {
            if (call.source == orangeBody)
                order.push_back(call.drawMode == 0 ? "orange" : "orange glow");
            else if (call.source == colaBody)
                order.push_back("cola");
            else if (call.source == base)
                order.push_back("decoration " + std::to_string(call.src.y));
        }
        return order;
    };
    TestSupport::RecordingImage screen(800, 600);
    // At rest the bodies stay in the room.
    EXPECT_EQ(frame(screen), std::vector<std::string>{});
    // Orange glows: its body again and brightened over the room, the neighbour after it draws its own body over
    // it, and the decoration's part comes over both; the decoration then asks its machine for its body again.
    orange->highlighted = true;
    EXPECT_EQ(frame(screen), (std::vector<std::string>{"orange", "orange glow", "cola", "decoration 143"}));
    EXPECT_EQ(frame(screen), (std::vector<std::string>{"orange", "orange glow", "cola", "decoration 143"}));
    // The glow over, the decoration's machine draws its body once more, then all stays in the room.
    orange->highlighted = false;
    EXPECT_EQ(frame(screen), (std::vector<std::string>{"cola"}));
    EXPECT_EQ(frame(screen), std::vector<std::string>{});
}

TEST_F(MachineDrawTest, DrawingTheRobotLeavesTheGeneratorsOfPlayAlone) {
    Lumo::RefCountPtr<TipMeter> meter(new TipMeter(nullptr));
    meter->SetPosition(TipMeter::kHomeX, TipMeter::kHomeY);
    Lumo::RefCountPtr<RobotItem> flying(new RobotItem());
    flying->SetPosition(300, 300);
    Lumo::SeedRandom(42);
    std::srand(42);
    int32_t nextPlay = [] {
        Lumo::SeedRandom(42);
        return Lumo::RandomNext();
    }();
    int nextRand = [] {
        std::srand(42);
        return std::rand();
    }();
    Lumo::SeedRandom(42);
    std::srand(42);
    TestSupport::RecordingImage screen(800, 600);
    Lumo::Graphics g(&screen);
    for (int frames = 0; frames < 50; ++frames) {
        // Every step of the rise, with its glow burst; and the robot flying.
        meter->riseStep = 1 + frames % 19;
        meter->robot->ready = true;
        meter->Draw(g);
        flying->Draw(g);
    }
    EXPECT_GT(screen.Count("DrawImage"), 50);
    EXPECT_EQ(Lumo::RandomNext(), nextPlay);
    EXPECT_EQ(std::rand(), nextRand);
}

} // namespace
