// The layout reader with the real stations: stacking of machines placed relative to an active one, a second tip
// meter, the "time" rule and the per-product times, the decoration's redrawn part; and the reader's errors at a
// level start, where the level does not start and nothing half-built plays.
#include "MachineHarness.h"

#include "TestPlatform.h"
#include "TestUtil.h"
#include "game/board/ImageStation.h"
#include "game/data/LayoutParser.h"
#include "graphics/Graphics.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Mervale;

namespace {

const char* kBelt = "<ConveyorBelt x=\"180\" y=\"130\">belt_play.spl</ConveyorBelt>\n";

class MachineLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        ASSERT_EQ(mkdir("levels", 0755), 0);
        for (const char* name : {"belt_play.spl", "cust_play.xml"})
            TestUtil::WriteFileBytes(std::string("levels/") + name,
                                     TestUtil::ReadFileBytes(TestUtil::FixturePath(std::string("levels/") + name)));
    }
    void TearDown() override { ASSERT_EQ(chdir(fx.oldDir.c_str()), 0); }

    // Reads the layout into the board with every station active.
    LayoutParser& Read(const std::string& text) {
        TestUtil::WriteFileText("levels/layout.xml", text);
        layout = std::make_unique<LayoutParser>(fx.board.get());
        layout->ResetForLevel(level);
        EXPECT_TRUE(layout->ParseFile("levels/layout.xml", false)) << layout->GetErrorText().ToUtf8();
        return *layout;
    }
    FillingStation& Machine(const std::string& id) { return dynamic_cast<FillingStation&>(*layout->FindStation(id)); }

    GameTest::BoardFixture fx;
    GameTest::ScopedMachineArt art;
    TestUtil::TempDir dir;
    LevelRecord level;
    std::unique_ptr<LayoutParser> layout;
};

TEST_F(MachineLayoutTest, RelativeMachinesStackTimesCopyAndDefaultsHold) {
    Read(std::string(kBelt) + "<SodaMachine id=\"orange\" type=\"orange\" x=\"472\" y=\"101\" time=\"150\"/>\n"
                              "<SodaMachine id=\"cola\" type=\"cola\" time=\"0\"/>\n"
                              "<SodaMachine id=\"lemonlime\" type=\"lemonlime\" x=\"585\" y=\"99\"/>\n"
                              "<SidesMachine id=\"fries\" type=\"fries\" x=\"287\" y=\"101\" time=\"90\">\n"
                              "  <Time type=\"LargeSideCont\" val=\"-5\"/><Time type=\"SmallSideCont\" val=\"40\"/>\n"
                              "</SidesMachine>\n");
    FillingStation& orange = Machine("orange");
    FillingStation& cola = Machine("cola");
    FillingStation& lime = Machine("lemonlime");
    // The relative cola stacks the active orange before it; the explicitly placed lemon-lime stacks nothing.
    EXPECT_EQ(cola.setUp.stackedMachines[0], &orange);
    EXPECT_FALSE(orange.setUp.drawsUpperLayer);
    EXPECT_EQ(lime.setUp.stackedMachines[0], nullptr);
    EXPECT_TRUE(cola.setUp.drawsUpperLayer);
    // "time" 0 sets nothing and leaves the copy of the earlier soda machine's times.
    EXPECT_EQ(cola.setUp.defaultFillTime, 150);
    EXPECT_EQ(lime.setUp.defaultFillTime, 150);
    // A "Time" below one tick leaves that product on the machine's default time.
    struct Fill {
        int input;
        int ticks;
    };
    FillingStation& fries = Machine("fries");
    for (const Fill& fill : {Fill{ITEM_LARGESIDECONT, 90}, Fill{ITEM_SMALLSIDECONT, 40}}) {
        Lumo::RefCountPtr<Item> box(new Item(fill.input));
        box->SetPosition(static_cast<float>(fries.x), static_cast<float>(fries.y));
        ASSERT_TRUE(fries.DropItem(box, false, nullptr));
        EXPECT_EQ(fries.filling.fillTime, fill.ticks) << fill.input;
        fries.ClearItem();
    }
}

TEST_F(MachineLayoutTest, ASecondTipMeterOnlyAfterAnInactiveOne) {
    level.ActiveLayout = "a";
    Read(std::string("<ActiveList id=\"a\">second samples</ActiveList>\n") + kBelt +
         "<TipMeter id=\"first\" x=\"40\" y=\"192\"/>\n<TipMeter id=\"second\" x=\"40\" y=\"192\"/>\n"
         "<TreatTray id=\"samples\" x=\"553\" y=\"266\"/>");
    ASSERT_TRUE(fx.board->counter.tipMeter);
    EXPECT_EQ(fx.board->counter.tipMeter.Get(), layout->FindStation("second"));
    // The active tray draws the belt's items.
    EXPECT_EQ(fx.board->counter.treatStation.Get(), layout->FindStation("samples"));
    EXPECT_EQ(fx.board->counter.treatStation->belt, fx.board->counter.belt.Get());
    EXPECT_FALSE(fx.board->counter.belt->drawsOwnItems);
}

TEST_F(MachineLayoutTest, TheDecorationRedrawsItsClipOrAllOfIt) {
    Lumo::Image* base = FetchImageById(IMAGE_SHAKEANDHOTFUDGEBASE_ID);
    int w = base->GetWidth();
    int h = base->GetHeight();
    struct Case {
        const char* rect;
        Lumo::Rect clip;
    };
    const Case cases[] = {
        {"0,0,0,0", Lumo::Rect(0, 0, w, h)},
        {"0,0,143,0", Lumo::Rect(0, 143, w, h - 143)},
        // x1 >= x2: empty, the whole picture is redrawn.
        {"100,100,0,0", Lumo::Rect()},
        // A negative left counts from the right edge, past it: empty as well.
        {"-10,0,0,0", Lumo::Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        Read(std::string(kBelt) + "<ToppingMachine id=\"hotfudge\" type=\"hotfudge\" x=\"685\" y=\"325\"/>\n" +
             "<FudgeBG id=\"fudgebg\" x=\"626\" y=\"208\" dirty=\"hotfudge\" dirtyrect=\"" + c.rect + "\"/>");
        auto& decoration = dynamic_cast<ImageStation&>(*layout->FindStation("fudgebg"));
        EXPECT_EQ(
            std::vector<int>({decoration.clip.x, decoration.clip.y, decoration.clip.width, decoration.clip.height}),
            std::vector<int>({c.clip.x, c.clip.y, c.clip.width, c.clip.height}));
        // The glowing machine asks for the redraw; the decoration draws its part where it lies in its picture.
        FillingStation& fudge = Machine("hotfudge");
        fudge.highlighted = true;
        TestSupport::RecordingImage screen(800, 600);
        Lumo::Graphics g(&screen);
        fudge.Draw(g);
        decoration.Draw(g);
        std::vector<TestSupport::ImageCall> calls;
        for (const TestSupport::ImageCall& call : screen.Calls("DrawImage")) {
            if (call.source == base)
                calls.push_back(call);
        }
        ASSERT_EQ(calls.size(), 1u);
        Lumo::Rect want = c.clip.width > 0 ? c.clip : Lumo::Rect(0, 0, w, h);
        EXPECT_EQ(std::vector<int>({static_cast<int>(calls[0].x), static_cast<int>(calls[0].y), calls[0].src.y,
                                    calls[0].src.height}),
                  std::vector<int>({626 + want.x, 208 + want.y, want.y, want.height}));
        // Once drawn, it waits for the next request.
        screen.Clear();
        decoration.Draw(g);
        EXPECT_EQ(screen.Count("DrawImage"), 0);
    }
}

TEST_F(MachineLayoutTest, AFaultyLayoutKeepsTheLevelFromStarting) {
    struct Case {
        std::string layout;
        std::string message;
    };
    const Case cases[] = {
        {std::string(kBelt) + "<SodaMachine type=\"grape\" x=\"530\" y=\"104\"/>",
         "Invalid soda type: grape (levels/broken.xml:2)"},
        {std::string(kBelt) + "<SodaMachine id=\"cola\" type=\"cola\" x=\"530\" y=\"104\">\n"
                              "<Time type=\"SmallSideCont\" val=\"100\"/>\n</SodaMachine>",
         "Innapropriate type for this machine: SmallSideCont (levels/broken.xml:3)"},
        {std::string(kBelt) + "<SidesMachine type=\"fries\" x=\"287\" y=\"101\"><Time type=\"Foo\" val=\"9\"/>"
                              "</SidesMachine>",
         "Unknown type: Foo (levels/broken.xml:2)"},
        {std::string(kBelt) + "<TipMeter x=\"40\" y=\"192\"/>\n<TipMeter x=\"40\" y=\"192\"/>",
         "Only one tip meter allowed. (levels/broken.xml:3)"},
        {"<TreatTray x=\"553\" y=\"266\"/>\n" + std::string(kBelt),
         "You need to specify conveyor belt before the TreatTray. (levels/broken.xml:1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestUtil::WriteFileText("levels/broken.xml", c.layout);
        fx.parser.levels[0].LayoutFile = "broken.xml";
        TestSupport::RecordingPlatform& platform = fx.harness.Platform();
        platform.mMessageBoxes.clear();
        platform.mMessageBoxAnswers = {Lumo::MB_RESULT_CANCEL};
        TestSupport::ScopedTestExit exitThrows;
        int status = -1;
        try {
            fx.Start(0);
        } catch (const TestSupport::AppExit& exit) {
            status = exit.code;
        }
        EXPECT_EQ(status, 1);
        ASSERT_EQ(platform.mMessageBoxes.size(), 1u);
        EXPECT_EQ(platform.mMessageBoxes[0].title, "Game.xml error");
        EXPECT_EQ(platform.mMessageBoxes[0].text, c.message);
        // Nothing of the half-built counter plays.
        EXPECT_FALSE(fx.board->play.running);
        fx.Ticks(300);
        EXPECT_EQ(fx.board->tally.tick, 0);
        if (fx.board->counter.belt) {
            EXPECT_TRUE(fx.board->counter.belt->items.empty());
        }
        EXPECT_TRUE(fx.board->counter.waitingQueue.empty());
    }
}

} // namespace
