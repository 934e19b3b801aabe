// Determinism of play: a whole session of the fixture level recorded as a demo through the application's loop
// replays to the same board, byte for byte in its canonical dump; items of equal height draw in list order.
#include "BoardHarness.h"
#include "MachineHarness.h"

#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/Spline.h"
#include "base/SystemServices.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/Platform.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Mervale;

namespace {

struct ScriptedEvent {
    int update;
    int type;
    int value;
    int x;
    int y;
};

std::vector<ScriptedEvent> gScript;
constexpr int kSessionUpdates = 3000;
// The fixture level the session plays.
int gDemoLevel = 1;

// The platform hands the scripted events to the application when their update comes; a replay gets none.
class ScriptPlatform : public TestSupport::TestPlatform {
public:
    using TestSupport::TestPlatform::TestPlatform;
    void PumpEvents() override {
        if (mApp->mPlaying)
            return;
        for (; mNext < gScript.size() && gScript[mNext].update <= mApp->mUpdateCount; ++mNext) {
            const ScriptedEvent& e = gScript[mNext];
            if (e.type == Lumo::EVENT_CLOSE && !mApp->mLoadingCompletionNoticed)
                break;
            mApp->SubmitEvent(unsigned(e.type), e.value, e.x, e.y, nullptr);
        }
    }

private:
    size_t mNext = 0;
};

Lumo::Platform* MakeScriptPlatform(Lumo::LumoAppBase* app) {
    return new ScriptPlatform(app);
}

// The game as far as a level goes: the fixture catalogue, a player on the busy level, and the board.
class DemoGame : public TestSupport::NamedApp, public GameApp {
public:
    DemoGame() { mCmdLineParsed = true; }
    ~DemoGame() override {
        if (mWidgetManager != nullptr && board)
            mWidgetManager->RemoveWidget(board.get());
        board.reset();
    }
    int InitHook() override {
        mHasFocus = true;
        mActive = true;
        EXPECT_TRUE(parser.LoadGameFile("levels/Game.xml"));
        profile = new MervaleProfile();
        profile->selectedLevel = gDemoLevel;
        profile->flags = GameTest::kAllTutorialFlags;
        board = std::make_unique<Board>(this);
        mWidgetManager->AddWidget(board.get());
        mWidgetManager->SetFocus(board.get());
        board->StartLevel();
        return 0;
    }
    MervaleProfile* GetCurrentProfile() override { return profile; }
    LevelParser* GetLevelParser() override { return &parser; }

    LevelParser parser;
    Lumo::RefCountPtr<MervaleProfile> profile;
    std::unique_ptr<Board> board;
};

class BoardDemoTest : public ::testing::Test {
protected:
    BoardDemoTest() { Lumo::SetPlatformFactory(&MakeScriptPlatform); }
    void SetUp() override {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        oldDir = buffer;
        ASSERT_EQ(chdir(MERVALE_FIXTURES_DIR), 0);
        GameTest::RealCoords();
    }
    void TearDown() override { ASSERT_EQ(chdir(oldDir.c_str()), 0); }

    // One lifetime of the game, recording or playing; the board's dump at the end of the session.
    std::string Run(bool record, int* lastPick = nullptr) {
        std::string dump;
        DemoGame game;
        game.mRecording = record;
        game.mPlaying = !record;
        game.mDemoFileName = env.AppDataFolder("Wexal", "Mervale") + "board.dmo";
        game.Init();
        game.Start();
        EXPECT_GE(game.mUpdateCount, kSessionUpdates);
        dump = GameTest::DumpBoard(*game.board);
        if (lastPick != nullptr)
            *lastPick = game.board->hand.pickStamp;
        game.Shutdown();
        return dump;
    }

    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock;
    GameTest::ScopedSoundIds soundIds;
    GameTest::ScopedBoardArt art;
    std::string oldDir;
};

// The front of the fixture belt's queue, where the front item comes to rest.
Lumo::Vector2 QueueFront() {
    // The application's file access reads the track.
    Lumo::LumoAppBase reader;
    Lumo::SplineCurve curve;
    EXPECT_TRUE(curve.Load("levels/belt_play.spl"));
    curve.Fit();
    Lumo::SplinePath path;
    path.BuildFromCurve(curve);
    return path.GetPoint(path.GetPointCount() - 50);
}

TEST_F(BoardDemoTest, ARecordedSessionReplaysToTheSameBoard) {
    // The player keeps taking the front of the queue to the plate, combining what comes, and sends what the plate
    // holds to the customers with right presses.
    Lumo::Vector2 front = QueueFront();
    const int fx = static_cast<int>(front.x);
    const int fy = static_cast<int>(front.y);
    gScript.clear();
    for (int u = 150; u < kSessionUpdates - 50; u += 40) {
        gScript.push_back({u, Lumo::EVENT_MOUSE_MOVE, 0, fx, fy});
        gScript.push_back({u + 2, Lumo::EVENT_LBUTTON_DOWN, 0, fx, fy});
        gScript.push_back({u + 3, Lumo::EVENT_LBUTTON_UP, 0, fx, fy});
        gScript.push_back({u + 10, Lumo::EVENT_MOUSE_MOVE, 0, 573, 390});
        gScript.push_back({u + 12, Lumo::EVENT_LBUTTON_DOWN, 0, 573, 390});
        gScript.push_back({u + 13, Lumo::EVENT_LBUTTON_UP, 0, 573, 390});
        gScript.push_back({u + 20, Lumo::EVENT_RBUTTON_DOWN, 0, 573, 390});
        gScript.push_back({u + 21, Lumo::EVENT_RBUTTON_UP, 0, 573, 390});
        gScript.push_back({u + 30, Lumo::EVENT_CHAR, ' ', 0, 0});
    }
    gScript.push_back({kSessionUpdates, Lumo::EVENT_CLOSE, 0, 0, 0});

    gDemoLevel = 1;
    int lastPick = -1;
    const std::string recorded = Run(true, &lastPick);
    ASSERT_TRUE(Lumo::PathExists(env.AppDataFolder("Wexal", "Mervale") + "board.dmo"));
    // The player worked the belt and the plate.
    EXPECT_GT(lastPick, 150);

    // Another start of the program: other time, other generators.
    clock.SetCalendarSeconds(1800000000);
    Lumo::SeedRandom(99);
    std::srand(99);
    const std::string replayed = Run(false);
    EXPECT_EQ(replayed, recorded) << GameTest::FirstDifference(recorded, replayed);
}

TEST_F(BoardDemoTest, ASessionAtTheMachinesReplaysToTheSameBoard) {
    // On the machines' level the player takes the front of the queue to the cola machine (a cup goes in, anything
    // else stays in the hand) and on to the plate, takes drinks out and serves what the hand and the plate hold,
    // sends the tip meter's robot to the left customer and gives the sample tray to the middle one.
    GameTest::ScopedMachineArt machineArt;
    Lumo::Vector2 front = QueueFront();
    const int fx = static_cast<int>(front.x);
    const int fy = static_cast<int>(front.y);
    auto click = [](int u, int x, int y, bool right) {
        gScript.push_back({u, Lumo::EVENT_MOUSE_MOVE, 0, x, y});
        gScript.push_back({u + 2, right ? Lumo::EVENT_RBUTTON_DOWN : Lumo::EVENT_LBUTTON_DOWN, 0, x, y});
        gScript.push_back({u + 3, right ? Lumo::EVENT_RBUTTON_UP : Lumo::EVENT_LBUTTON_UP, 0, x, y});
    };
    gScript.clear();
    for (int u = 150, round = 0; u < kSessionUpdates - 100; u += 70, ++round) {
        click(u, fx, fy, false);
        // A cup taken at the front hangs 13 and 52 pixels from the pointer: this puts it on the machine.
        click(u + 8, 517, 52, false);
        click(u + 16, 573, 390, false);
        click(u + 24, 573, 390, true);
        click(u + 32, 530, 95, false);
        gScript.push_back({u + 40, Lumo::EVENT_CHAR, ' ', 0, 0});
        // Now and then what nobody took goes to the recycler.
        if (round % 4 == 3)
            click(u + 44, 397, 17, false);
        if (round % 6 == 3) {
            click(u + 50, 40, 170, false);
            click(u + 56, 180, 450, false);
        } else if (round % 6 == 5) {
            click(u + 50, 553, 262, false);
            click(u + 56, 430, 450, false);
            click(u + 62, 430, 450, true);
        }
    }
    gScript.push_back({kSessionUpdates, Lumo::EVENT_CLOSE, 0, 0, 0});

    gDemoLevel = 9;
    const std::string recorded = Run(true);
    // Customers were served and tipped, and samples were given out.
    EXPECT_EQ(recorded.find("served 0 "), std::string::npos);
    EXPECT_EQ(recorded.find("tips 0 "), std::string::npos);
    EXPECT_EQ(recorded.find("treats 4 "), std::string::npos);

    clock.SetCalendarSeconds(1800000000);
    Lumo::SeedRandom(99);
    std::srand(99);
    const std::string replayed = Run(false);
    EXPECT_EQ(replayed, recorded) << GameTest::FirstDifference(recorded, replayed);
    gDemoLevel = 1;
}

// Items at the same height on the belt draw in the order of the belt's list, whatever the sort does.
TEST(BeltDrawOrderTest, ItemsOfEqualHeightDrawInListOrder) {
    GameTest::BoardFixture fx;
    fx.Start(0);
    ConveyorBelt& belt = *fx.board->counter.belt;
    fx.board->ClearBeltAndRobot();
    std::vector<Lumo::RefCountPtr<Item>> items;
    for (int i = 0; i < 12; ++i) {
        items.push_back(new Item(i % 2 ? ITEM_LARGECOLA : ITEM_LARGEFRIES));
        belt.AddItemAt(items.back(), static_cast<float>(600 - 50 * i));
        // All at one point, each further right by a pixel: the last drawn covers the others but one column.
        items.back()->SetPosition(300.0f + static_cast<float>(i), 300.0f);
    }
    Lumo::MemoryImage picture;
    picture.Create(800, 600);
    Lumo::Graphics g(&picture);
    belt.DrawItems(g);
    // The last item of the draw list is drawn on top: the pixel has its picture's colour, not the other kind's.
    auto distance = [](uint32_t a, uint32_t b) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return d;
    };
    uint32_t top = picture.GetBits()[290 * 800 + 320];
    int lastType = belt.drawList.back()->type;
    int otherType = lastType == ITEM_LARGECOLA ? ITEM_LARGEFRIES : ITEM_LARGECOLA;
    EXPECT_EQ(belt.drawList.back(), items.back().Get());
    EXPECT_LT(distance(top, GameTest::ScopedBoardArt::ColourOf(kItemPictureBase + lastType)), 6);
    EXPECT_GT(distance(top, GameTest::ScopedBoardArt::ColourOf(kItemPictureBase + otherType)), 30);
    std::vector<Item*> before = belt.drawList;
    belt.DrawItems(g);
    EXPECT_EQ(belt.drawList, before);
}

} // namespace
