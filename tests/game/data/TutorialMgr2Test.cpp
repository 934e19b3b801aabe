// The tutorial's machine on a board that writes down what the steps do: which lesson a level start begins, debug
// starts, the step table's shape, the gates during a scheduled wait, bubble placement from the string
// attributes, a redisplay during a wait, and the lessons that end at once on a level without their machine.
#include "game/data/TutorialMgr2.h"

#include "../GameTestSupport.h"
#include "FakeLevelBoard.h"
#include "RecordingApp.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialSteps.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ItemType.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// The fake board with what the tutorial does to the counter written down.
class TutorialBoard : public GameTest::FakeLevelBoard {
public:
    // The board holds real station objects that the tutorial looks up by index; the overrides
    // below store what they receive so tests can read it back.
    int GetStationCount() override { return static_cast<int>(stations.size()); }
    Station* GetStationAt(int index) override { return stations.at(static_cast<size_t>(index)); }
    Item* GetHeldItem() override { return held; }
    int GetCustomerSlotCount() override { return places; }
    // Seats customers until places is reached; with the default 3, a fourth call returns false and
    // seats nothing.
    bool SeatInFreePlace(CustomerBase* customer) override {
        if (static_cast<int>(seated.size()) >= places)
            return false;
        seated.push_back(customer);
        return true;
    }
    // Calls without useful arguments are stored as text, so Called can check that they happened.
    void ClearCustomerSlots() override {
        seated.clear();
        calls.push_back("ClearCustomerSlots");
    }
    void ClearBeltAndRobot() override {
        robotQueue.clear();
        calls.push_back("ClearBeltAndRobot");
    }
    void QueueRobotItem(Item* item) override { robotQueue.push_back(item); }
    void SetRobotDelay(int ticks) override { calls.push_back("SetRobotDelay " + std::to_string(ticks)); }
    void ResetRobotConveyorSound() override { calls.push_back("ResetRobotConveyorSound"); }
    void MaybeShowCustomerIntro(bool force) override {
        calls.push_back(force ? "MaybeShowCustomerIntro 1" : "MaybeShowCustomerIntro 0");
    }
    // Set by a test to report a station reveal in progress; the sundae lesson waits on it.
    bool IsNewStationRevealRunning() override { return reveal; }
    void FillTipMeterForTutorial(int holdTicks) override {
        calls.push_back("FillTipMeterForTutorial " + std::to_string(holdTicks));
    }
    void AddTreatsToTray(Item* from, int count) override {
        calls.push_back(std::string("AddTreatsToTray ") + (from ? "item " : "null ") + std::to_string(count));
    }
    // Dialogs are only collected, never shown; tests compare their count before and after.
    void ShowTutorialDialog(Lumo::Dialog* dialog) override { dialogs.push_back(dialog); }

    // A station with the name in the board's list.
    void AddStation(const std::string& stationName) {
        // The name goes on the base station's field as well as to the fake's constructor.
        Lumo::RefCountPtr<Station> station(new GameTest::FakeStation(stationName));
        station->name = stationName;
        stations.push_back(station);
    }
    // Exact match on the stored text, arguments included, as in "MaybeShowCustomerIntro 1".
    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    Lumo::RefCountPtr<Item> held;
    // Free places for SeatInFreePlace, 3 unless a test changes it.
    int places = 3;
    std::vector<Lumo::RefCountPtr<CustomerBase>> seated;
    std::vector<Lumo::RefCountPtr<Item>> robotQueue;
    std::vector<std::string> calls;
    std::vector<Lumo::Dialog*> dialogs;
    bool reveal = false;
};

class TutorialMgr2Test : public ::testing::Test {
public:
    // The string table, the item chooser's table and the real coordinates are set up once for the
    // suite, since they are shared global state.
    static void SetUpTestSuite() {
        SetGameStringDefine("mac");
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
        gItemChooser.BuildTable();
        GameTest::RealCoords();
    }
    // A new profile each test; the stations are added in a fixed order, so index 0 is the belt and
    // index 1 the trash. The drinks test trims back to these five.
    void SetUp() override {
        profile = new MervaleProfile();
        board.profile = profile;
        for (const char* name : {"belt", "trash", "workstation", "tipmeter", "samples"})
            board.AddStation(name);
        level.Mode = MODE_STORY;
        // The global level record points at the fixture's level, so tests change the mode through
        // level.Mode. The tutorial is built last, once board and level are ready.
        CurrentLevelRecord = &level;
        tutorial = std::make_unique<TutorialMgr2>(&board);
    }
    void TearDown() override {
        // The tutorial is destroyed before the global is cleared, and LocalizationReloaded is
        // lowered so that a failed test does not leave it raised for the next one.
        tutorial.reset();
        CurrentLevelRecord = nullptr;
        LocalizationReloaded = false;
    }
    // One Update call is one game tick.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            tutorial->Update();
    }
    // The id of the first offer that matches.
    static int EntryWhere(const std::function<bool(const ItemChoice&)>& match) {
        for (const ItemChoice& entry : gItemChooser.Entries) {
            if (match(entry))
                return entry.id;
        }
        ADD_FAILURE() << "no such offer";
        return 0;
    }

    TestSupport::AppHarness harness;
    TutorialBoard board;
    Lumo::RefCountPtr<MervaleProfile> profile;
    LevelRecord level;
    std::unique_ptr<TutorialMgr2> tutorial;
};

TEST_F(TutorialMgr2Test, ALevelStartBeginsTheLessonOfItsFeatureOnlyInTheStoryCampaign) {
    // The lookups pick offers by their flair value, their code or their item type, so the cases do
    // not depend on table positions.
    auto byValue = [](int v) { return EntryWhere([v](const ItemChoice& e) { return e.value == v; }); };
    auto byCode = [](int c) { return EntryWhere([c](const ItemChoice& e) { return e.code == c; }); };
    int ketchup = byValue(FLAIR_KETCHUP);
    int fudge = byValue(FLAIR_HOTFUDGE);
    int shakes = byCode(CODE_SHAKES);
    int floats = EntryWhere([](const ItemChoice& e) { return e.itemType == ITEM_LARGEVANILLACOLAFLOAT; });
    int meter = byCode(CODE_TIPMETER);
    int tray = byCode(CODE_SAMPLETRAY);
    int plain = EntryWhere([](const ItemChoice& e) { return e.itemType == ITEM_LARGEORANGESODA; });
    struct Case {
        const char* what;
        int mode;
        int campaign;
        int level;
        int choice;
        int flagsHeld;
        int highest;
        int hints;
        int lesson;
        int step;
    };
    // Worked values from the cases: level 0 starts the sandwich lesson at step 1, level 1 starts
    // drinks-or-sides at step 11, and on level 6 the recorded offer chooses the lesson.
    // Right-click serving needs at most 5 hints (5 starts, 6 does not), a level between 4 and 19,
    // and a highest level below 20. A feature lesson not yet taken comes before it ("ketchup
    // first").
    const Case cases[] = {
        {"first level", MODE_STORY, 0, 0, 0, 0, 0, 100, TUTORIAL_SANDWICH, 1},
        {"second level", MODE_STORY, 0, 1, 0, 0, 1, 100, TUTORIAL_DRINKS_OR_SIDES, 11},
        {"ketchup", MODE_STORY, 0, 6, ketchup, 0, 6, 100, TUTORIAL_CONDIMENTS, 49},
        {"hot fudge", MODE_STORY, 0, 6, fudge, 0, 6, 100, TUTORIAL_SUNDAES, 34},
        {"shakes", MODE_STORY, 0, 6, shakes, 0, 6, 100, TUTORIAL_SHAKES, 28},
        {"floats", MODE_STORY, 0, 6, floats, 0, 6, 100, TUTORIAL_FLOATS, 40},
        {"tip meter", MODE_STORY, 0, 6, meter, 0, 6, 100, TUTORIAL_TIPMETER, 56},
        {"sample tray", MODE_STORY, 0, 6, tray, 0, 6, 100, TUTORIAL_SAMPLES, 61},
        {"an offer without a lesson", MODE_STORY, 0, 6, plain, 0, 6, 100, 0, 0},
        {"flag held", MODE_STORY, 0, 0, 0, TUTORIAL_SANDWICH, 0, 0, 0, 0},
        {"expert campaign", MODE_STORY, 1, 0, 0, 0, 0, 0, 0, 0},
        {"challenge", MODE_CHALLENGE, 0, 0, 0, 0, 0, 0, 0, 0},
        {"relax", MODE_RELAX, 0, 1, 0, 0, 0, 0, 0, 0},
        // Right-click serving: levels 4 to 19 while the player rarely serves so and has not passed level 20.
        {"few right clicks", MODE_STORY, 0, 4, 0, 0, 4, 5, TUTORIAL_AUTOSERVE, 23},
        {"few right clicks, level 19", MODE_STORY, 0, 19, plain, 0, 19, 0, TUTORIAL_AUTOSERVE, 23},
        {"many right clicks", MODE_STORY, 0, 4, 0, 0, 4, 6, 0, 0},
        {"level 3", MODE_STORY, 0, 3, 0, 0, 3, 0, 0, 0},
        {"level 20", MODE_STORY, 0, 20, 0, 0, 20, 0, 0, 0},
        {"highest level 20", MODE_STORY, 0, 6, 0, 0, 20, 0, 0, 0},
        {"ketchup done", MODE_STORY, 0, 6, ketchup, TUTORIAL_CONDIMENTS, 6, 0, TUTORIAL_AUTOSERVE, 23},
        // A level without a recorded choice teaches nothing, not even right-click serving.
        {"no choice recorded", MODE_STORY, 0, 6, -1, 0, 6, 0, 0, 0},
        {"ketchup first", MODE_STORY, 0, 6, ketchup, 0, 6, 0, TUTORIAL_CONDIMENTS, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from reset fields, so a choice or flag from the last case cannot leak
        // into this one.
        profile->ResetFields();
        profile->activeCampaign = c.campaign;
        profile->selectedLevel = c.level;
        // -1 leaves no choice recorded for the level.
        if (c.choice >= 0)
            profile->SetItemChoice(c.choice, c.level);
        // Assigned whole, so the profile holds exactly the case's flag.
        profile->flags = c.flagsHeld;
        profile->ActiveCampaign().highestLevel = c.highest;
        profile->autoServeHintCount = c.hints;
        level.Mode = c.mode;
        tutorial->StartForLevel();
        EXPECT_EQ(tutorial->currentTutorialFlag, c.lesson);
        EXPECT_EQ(tutorial->currentStep, c.step);
        // Active exactly when a step is set.
        EXPECT_EQ(tutorial->IsActive(), c.step != 0);
    }
}

TEST_F(TutorialMgr2Test, WithoutAPlayerNoLessonStartsAndADebugStartRecordsNothing) {
    // Without a profile, neither a level start nor a direct start begins a lesson.
    board.profile = nullptr;
    tutorial->StartForLevel();
    EXPECT_FALSE(tutorial->IsActive());
    tutorial->StartTutorial(TUTORIAL_SANDWICH);
    EXPECT_FALSE(tutorial->IsActive());

    board.profile = profile;
    profile->selectedLevel = 0;
    // A debug start runs even when the player has the lesson, and its end records nothing.
    struct Case {
        int index;
        int step;
        int forced;
    };
    // Index 2 and index 3 both start at step 11 but force the drink variant to 1 and 2; every
    // other index leaves it at 0, even after index 3 set it to 2. Indices 11 and 0 start nothing.
    const Case cases[] = {{1, 1, 0},  {2, 11, 1}, {3, 11, 2}, {4, 28, 0},  {5, 34, 0}, {6, 40, 0},
                          {7, 49, 0}, {8, 56, 0}, {9, 61, 0}, {10, 23, 0}, {11, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The player already holds the sandwich lesson, so only a debug start can run it.
        profile->flags = TUTORIAL_SANDWICH;
        tutorial->StartTutorialByIndex(c.index);
        EXPECT_EQ(tutorial->currentStep, c.step);
        EXPECT_EQ(TutorialMgr2::DrinkVariantOverride, c.forced);
        // No lesson flag is recorded for a debug start, so the end has nothing to store.
        EXPECT_EQ(tutorial->currentTutorialFlag, 0);
        // Jumping to the finish ends the lesson with the flags unchanged.
        tutorial->GoToStep(TutorialMgr2::kFinishStep, false);
        EXPECT_EQ(profile->flags, TUTORIAL_SANDWICH);
        EXPECT_FALSE(tutorial->IsActive());
    }
}

TEST_F(TutorialMgr2Test, EveryStepOfTheTableLeadsToAStepOrTheEnd) {
    // Steps 1 to 69 each have a row; a reaction's next step is either 0 or between 1 and 70.
    for (int step = 1; step <= 69; ++step) {
        SCOPED_TRACE(step);
        const TutorialStep* row = FindTutorialStep(step);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->step, step);
        for (const TutorialReaction& reaction : row->reactions) {
            EXPECT_TRUE(reaction.next == 0 || (reaction.next >= 1 && reaction.next <= 70)) << reaction.next;
            // A delayed reaction must schedule a real step; a delay leading to 0 would wait for
            // nothing.
            if (reaction.delay > 0) {
                EXPECT_NE(reaction.next, 0);
            }
        }
        // Every bubble exists in the string table with a width to wrap in.
        for (int text : {row->bubble, row->sidesBubble}) {
            if (text != 0) {
                EXPECT_FALSE(GetGameString(text).IsEmpty()) << text;
                EXPECT_GT(GetStringInt(text, "width", 0), 0) << text;
            }
        }
    }
    EXPECT_EQ(FindTutorialStep(0), nullptr);
    EXPECT_EQ(FindTutorialStep(70), nullptr);
    // Lesson 3 has no first step.
    EXPECT_EQ(FirstTutorialStep(3), 0);
}

TEST_F(TutorialMgr2Test, DuringAScheduledWaitEveryGateIsShut) {
    // Index 1 reaches step 1 within three ticks.
    tutorial->StartTutorialByIndex(1);
    Ticks(3);
    Station* belt = board.stations[0];
    ASSERT_EQ(tutorial->currentStep, 1);
    // Step 1 opens only the belt; the trash at index 1 stays shut, and right-click serving is off
    // until step 4.
    EXPECT_TRUE(tutorial->IsPickSourceAllowed(belt, nullptr));
    EXPECT_TRUE(tutorial->IsDropTargetAllowed(belt, nullptr));
    EXPECT_FALSE(tutorial->IsPickSourceAllowed(board.stations[1], nullptr));
    EXPECT_TRUE(tutorial->AllowsStationClicks());
    EXPECT_FALSE(tutorial->AllowsAutoServe());

    tutorial->GoToStep(4, false);
    EXPECT_TRUE(tutorial->AllowsAutoServe());
    // Served: the bubble closes and step 5 follows at once, which schedules step 6 after 80 ticks.
    tutorial->OnItemServed(nullptr, false);
    EXPECT_EQ(tutorial->currentStep, 5);
    tutorial->GoToStep(6, false);
    // At step 6, a serve keeps the step and schedules step 8.
    tutorial->OnItemServed(nullptr, false);
    EXPECT_EQ(tutorial->currentStep, 6);
    EXPECT_EQ(tutorial->pendingStep, 8);
    // Through 79 ticks every gate stays shut; the 80th moves to step 8 and opens them again.
    for (int tick = 0; tick < 79; ++tick) {
        ASSERT_TRUE(tutorial->IsActive());
        ASSERT_FALSE(tutorial->IsPickSourceAllowed(belt, nullptr)) << tick;
        ASSERT_FALSE(tutorial->AllowsAutoServe()) << tick;
        ASSERT_FALSE(tutorial->AllowsStationClicks()) << tick;
        Ticks(1);
    }
    EXPECT_EQ(tutorial->currentStep, 6);
    Ticks(1);
    EXPECT_EQ(tutorial->currentStep, 8);
    EXPECT_TRUE(tutorial->IsPickSourceAllowed(belt, nullptr));
    EXPECT_TRUE(tutorial->AllowsStationClicks());
}

TEST_F(TutorialMgr2Test, BubblesArePlacedByTheirStringsAttributesAndKeptOnTheScreen) {
    Lumo::Localizer& strings = GetGameStringTable();
    const int text = 1146;
    // left, top and bottom are the expected box edges; -1 means that edge is not checked.
    struct Case {
        int x, y, xAnchor, yAnchor;
        int left, top, bottom;
    };
    // The width stays 320; the height is what the text needs.
    const Case cases[] = {
        {240, 285, 0, 0, 240, 285, -1}, {500, 300, 1, 0, 180, 300, -1}, {240, 600, 0, 1, 240, -1, 590},
        {240, 580, 0, 0, 240, -1, 590}, {240, -30, 0, 0, 240, 0, -1},   {240, 20, 0, 1, 240, 0, -1},
    };
    // x 500 with x-anchor 1 puts the right edge at 500, so left is 500 - 320 = 180. A bottom
    // anchor at y 600, or a top at 580, is pulled up so the bottom sits at 590. y -30, or a bottom
    // anchor at 20, moves the top to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " anchors " << c.xAnchor << c.yAnchor);
        // The attributes are written into the shared table that step 62's bubble (string 1146)
        // reads; the lines after the loop put them back for the later tests.
        strings.SetValueInt(text, "x", c.x);
        strings.SetValueInt(text, "y", c.y);
        strings.SetValueInt(text, "xanchor", c.xAnchor);
        strings.SetValueInt(text, "yanchor", c.yAnchor);
        // Restarting index 9 rebuilds the bubble with the new attributes; after three ticks it is
        // at step 62.
        tutorial->StartTutorialByIndex(9);
        Ticks(3);
        ASSERT_EQ(tutorial->currentStep, 62);
        ASSERT_TRUE(tutorial->currentBubble);
        const BubbleText& bubble = *tutorial->currentBubble;
        EXPECT_GT(bubble.boxHeight, 10);
        EXPECT_EQ(bubble.boxWidth, 320);
        EXPECT_EQ(bubble.boxX, c.left);
        if (c.top >= 0) {
            EXPECT_EQ(bubble.boxY, c.top);
        }
        if (c.bottom >= 0) {
            EXPECT_EQ(bubble.boxY + bubble.boxHeight, c.bottom);
        }
    }
    strings.SetValueInt(text, "x", 240);
    strings.SetValueInt(text, "y", 285);
    strings.SetValueInt(text, "xanchor", 0);
    strings.SetValueInt(text, "yanchor", 0);
}

TEST_F(TutorialMgr2Test, TheRightButtonIconNeedsAnRxAndTheTextIsLeftAlignedWhereTheStepSays) {
    Lumo::Localizer& strings = GetGameStringTable();
    tutorial->StartTutorialByIndex(1);
    // Step 7's string 1081 has an rx, so the icon offsets come from its rx and ry, and the step
    // sets left alignment (-1).
    tutorial->GoToStep(7, false);
    ASSERT_TRUE(tutorial->currentBubble);
    EXPECT_EQ(tutorial->currentBubble->justification, -1);
    EXPECT_EQ(tutorial->iconOffsetX, GetStringInt(1081, "rx", 0));
    EXPECT_EQ(tutorial->iconOffsetY, GetStringInt(1081, "ry", 0));
    EXPECT_GT(tutorial->iconOffsetX, 0);

    // "ry" alone is not read.
    strings.SetValueInt(1083, "ry", 9);
    // String 1083 has no rx, so both offsets are 0 even with ry set to 9, and the text is centred
    // (0).
    tutorial->GoToStep(8, false);
    EXPECT_EQ(tutorial->currentBubble->justification, 0);
    EXPECT_EQ(tutorial->iconOffsetX, 0);
    EXPECT_EQ(tutorial->iconOffsetY, 0);
    // Put back for the tests that follow.
    strings.SetValueInt(1083, "ry", 0);
}

TEST_F(TutorialMgr2Test, TheRightButtonIconBlinksBesideAnOldEnoughBubbleWithAnRx) {
    // Plain colours make the icon (blue) and its lit overlay (red) tell apart by one pixel.
    GameTest::ScopedPicture icon(IMAGE_RIGHTMOUSE_ID, 20, 20, 0xFF0000FFu);
    GameTest::ScopedPicture lit(IMAGE_RIGHTMOUSE_ON_ID, 20, 20, 0xFFFF0000u);
    // Which picture shows at the middle of where the icon goes, after a drawing at the game tick: 'b' the icon
    // (blue), 'r' its lit overlay (red), '-' neither.
    auto iconPixel = [this](int tick) {
        // The blink follows the global tick, not the bubble's age.
        GlobalTick = tick;
        Lumo::MemoryImage screen;
        screen.Create(800, 600);
        Lumo::Graphics g(&screen);
        tutorial->Draw(g);
        const BubbleText& b = *tutorial->currentBubble;
        // The icon is 20 wide and sits rx in from the box's right edge and ry down from its top;
        // adding 10 samples its middle.
        int x = b.boxX + b.boxWidth - tutorial->iconOffsetX - 20 + 10;
        int y = b.boxY + tutorial->iconOffsetY + 10;
        uint32_t p = screen.GetBits()[y * 800 + x];
        int red = static_cast<int>(p >> 16 & 0xFF);
        int blue = static_cast<int>(p & 0xFF);
        return blue > 240 && red < 16 ? 'b' : red > 240 && blue < 16 ? 'r' : '-';
    };
    tutorial->StartTutorialByIndex(1);
    tutorial->GoToStep(7, false);
    ASSERT_GT(tutorial->iconOffsetX, 0);
    // A new bubble shows no icon until it is 15 ticks old.
    EXPECT_EQ(iconPixel(30), '-') << "not before the bubble is 15 ticks old";
    Ticks(15);
    EXPECT_EQ(iconPixel(30), 'b');
    // Ticks 0 to 29 show the lit overlay and 30 to 59 the plain icon: 30 gives 'b', 0 gives 'r',
    // 59 gives 'b'.
    EXPECT_EQ(iconPixel(0), 'r') << "lit for 30 ticks, then 30 off";
    EXPECT_EQ(iconPixel(59), 'b');
    // A closing bubble hides the icon.
    tutorial->currentBubble->Close();
    EXPECT_EQ(iconPixel(30), '-') << "not while the bubble closes";
    // Step 8's bubble has no "rx": no icon even with "ry" set.
    GetGameStringTable().SetValueInt(1083, "ry", 9);
    tutorial->GoToStep(8, false);
    Ticks(15);
    EXPECT_EQ(iconPixel(30), '-');
    GetGameStringTable().SetValueInt(1083, "ry", 0);
    // The global tick is put back for the tests that follow.
    GlobalTick = 0;
}

TEST_F(TutorialMgr2Test, ARedisplayDuringAScheduledWaitKeepsTheStepSoTheLessonStillEnds) {
    // A new profile on level 0 starts the sandwich lesson.
    profile->selectedLevel = 0;
    tutorial->StartForLevel();
    ASSERT_EQ(tutorial->currentTutorialFlag, TUTORIAL_SANDWICH);
    size_t customersBefore = board.seated.size();
    tutorial->GoToStep(9, false);
    // Trashing at step 9 schedules step 10 rather than moving there at once.
    tutorial->OnTrash(nullptr);
    EXPECT_EQ(tutorial->pendingStep, 10);
    Ticks(50);
    // A redisplay halfway through the wait keeps both the current and the pending step, so the
    // wait still ends after 100 ticks in all.
    tutorial->Redisplay();
    EXPECT_EQ(tutorial->currentStep, 9);
    EXPECT_EQ(tutorial->pendingStep, 10);
    Ticks(50);
    EXPECT_EQ(tutorial->currentStep, 10);
    // The closing step: its dialog, then the end; a redisplay in between neither shows the dialog again nor
    // loses the end.
    ASSERT_FALSE(board.dialogs.empty());
    size_t dialogs = board.dialogs.size();
    // The redisplay and a reload during the closing step's wait add no dialog, and the lesson
    // still ends within ten ticks, recording its flag.
    Ticks(5);
    tutorial->Redisplay();
    LocalizationReloaded = true;
    Ticks(1);
    LocalizationReloaded = false;
    EXPECT_EQ(board.dialogs.size(), dialogs);
    Ticks(4);
    EXPECT_FALSE(tutorial->IsActive());
    EXPECT_TRUE(profile->HasFlag(TUTORIAL_SANDWICH));
    // Ending the lesson clears the customer slots, resets the conveyor sound and forces the
    // customer intro.
    EXPECT_TRUE(board.Called("ClearCustomerSlots"));
    EXPECT_TRUE(board.Called("ResetRobotConveyorSound"));
    EXPECT_TRUE(board.Called("MaybeShowCustomerIntro 1"));
    EXPECT_EQ(board.slots, board.places);
    EXPECT_LE(board.seated.size(), customersBefore);
}

TEST_F(TutorialMgr2Test, ALanguageChangeRebuildsTheBubbleInPlaceWithoutNewCustomersOrDialogs) {
    tutorial->StartTutorialByIndex(1);
    // After 100 ticks step 1 has one seated customer and one waiting to come.
    Ticks(100);
    ASSERT_EQ(tutorial->currentStep, 1);
    ASSERT_TRUE(tutorial->pendingCustomer);
    ASSERT_EQ(board.seated.size(), 1u);
    size_t queued = board.robotQueue.size();
    size_t dialogs = board.dialogs.size();
    Lumo::RefCountPtr<BubbleText> bubble = tutorial->currentBubble;
    int age = bubble->age;
    // String 1076 is step 1's bubble; its x is moved so the rebuild is visible.
    GetGameStringTable().SetValueInt(1076, "x", 100);
    LocalizationReloaded = true;
    // The reload is raised for three ticks but handled once: the same bubble moves to the new x,
    // and no customer, robot item or dialog is added.
    Ticks(3);
    LocalizationReloaded = false;
    // Put back before the checks, so a failing check cannot leave it changed.
    GetGameStringTable().SetValueInt(1076, "x", 240);
    EXPECT_EQ(tutorial->currentStep, 1);
    EXPECT_EQ(tutorial->currentBubble.Get(), bubble.Get());
    EXPECT_EQ(bubble->boxX, 100);
    EXPECT_EQ(bubble->age, age + 3) << "rebuilt once, not delayed again";
    EXPECT_EQ(board.seated.size(), 1u);
    EXPECT_EQ(board.robotQueue.size(), queued);
    EXPECT_EQ(board.dialogs.size(), dialogs);
}

TEST_F(TutorialMgr2Test, ShakesAndSundaesEndAtOnceOnALevelWithoutAnIceCreamMachine) {
    // Without an ice-cream station each lesson starts, ends within two ticks, records its flag and
    // shows no dialog.
    for (int lesson : {TUTORIAL_SHAKES, TUTORIAL_SUNDAES}) {
        SCOPED_TRACE(lesson);
        profile->flags = 0;
        tutorial->StartTutorial(lesson);
        ASSERT_TRUE(tutorial->IsActive());
        Ticks(2);
        EXPECT_FALSE(tutorial->IsActive());
        EXPECT_TRUE(profile->HasFlag(lesson));
        EXPECT_TRUE(board.dialogs.empty());
    }
    // With machines, the first of vanilla, chocolate, strawberry.
    board.AddStation("strawberry");
    // Station "Chocolate" is written with a capital letter, yet the lesson picks it as
    // "chocolate", so the match ignores case.
    board.AddStation("Chocolate");
    profile->flags = 0;
    // With a reveal reported, step 34 holds for 149 ticks and gives way to step 35 on the 150th.
    board.reveal = true;
    tutorial->StartTutorial(TUTORIAL_SUNDAES);
    EXPECT_EQ(tutorial->machineName, "chocolate");
    EXPECT_EQ(tutorial->productType, ITEM_LARGECHOCOLATESUNDAE);
    Ticks(149);
    EXPECT_EQ(tutorial->currentStep, 34) << "the new station's reveal runs first";
    Ticks(1);
    EXPECT_EQ(tutorial->currentStep, 35);
    ASSERT_EQ(board.seated.size(), 0u);
    // The customer comes 100 ticks into step 35 and orders one chocolate sundae with hot fudge.
    Ticks(100);
    ASSERT_EQ(board.seated.size(), 1u);
    CustomerBase& customer = *board.seated[0];
    ASSERT_EQ(customer.order.size(), 1u);
    EXPECT_EQ(customer.order[0].item->type, ITEM_LARGECHOCOLATESUNDAE);
    EXPECT_EQ(customer.order[0].item->flairMask, FLAIR_HOTFUDGE);
    // Moving the item leads to step 36, with the chocolate machine as the drop target and string
    // 1073 in the bubble text.
    tutorial->OnItemMoved();
    EXPECT_EQ(tutorial->currentStep, 36);
    EXPECT_EQ(tutorial->dropTargetName, "chocolate");
    EXPECT_NE(tutorial->currentBubble->text.ToUtf8().find(GetGameString(1073).ToUtf8()), std::string::npos);
}

TEST_F(TutorialMgr2Test, TheSecondLessonTeachesSidesWithoutAColaMachineUnlessForced) {
    struct Case {
        bool cola;
        int index;
        bool drinks;
    };
    // A normal start teaches drinks only when a cola machine exists. Index 3 forces sides even
    // with cola, and index 2 forces drinks without it.
    const Case cases[] = {{false, 0, false}, {true, 0, true}, {true, 3, false}, {false, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cola " << c.cola << " index " << c.index);
        // Cuts the list back to the five fixture stations, dropping those the last case added.
        board.stations.resize(5);
        if (c.cola)
            board.AddStation("cola");
        board.AddStation("fries");
        profile->flags = 0;
        board.robotQueue.clear();
        if (c.index != 0) {
            tutorial->StartTutorialByIndex(c.index);
        } else {
            // Reset first, so the normal start begins from an idle machine after a debug start in
            // the case before.
            tutorial->Reset();
            tutorial->StartTutorial(TUTORIAL_DRINKS_OR_SIDES);
        }
        // Two ticks reach step 12, by which time the robot has three containers queued: drink
        // containers for drinks, side containers for sides.
        Ticks(2);
        ASSERT_EQ(tutorial->currentStep, 12);
        EXPECT_EQ(tutorial->drinkVariant, c.drinks);
        EXPECT_EQ(tutorial->machineName, c.drinks ? "cola" : "fries");
        ASSERT_EQ(board.robotQueue.size(), 3u);
        EXPECT_EQ(board.robotQueue[0]->type, c.drinks ? ITEM_LARGEDRINKCONT : ITEM_LARGESIDECONT);
        // The bubble is string 1087 for drinks and 1088 for sides.
        EXPECT_EQ(tutorial->currentBubble->text.ToUtf8(), GetGameString(c.drinks ? 1087 : 1088).ToUtf8());
    }
}

} // namespace
