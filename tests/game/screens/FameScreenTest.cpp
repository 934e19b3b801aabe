// The hall of fame: tabs that switch on press, the view kept across visits, the trophy pages that wrap, the
// three score lists with their cells, ranks, medals and expert marks, the trophy texts on hover with the debug
// overrides, the sign that rests in the localised layout and under dialogs, and the screen without a player or
// without its pictures.
#include "game/screens/FameScreen.h"

#include "ScreenTestSupport.h"
#include "app/LumoAppBase.h"
#include "game/data/HighScoreMgr.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "game/data/TrophyMgr.h"
#include "game/ui/ResButton.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/NativeDisplay.h"
#include "widget/ButtonWidget.h"
#include "widget/Dialog.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace Mervale;

namespace {

// Wraps a narrow literal as a UniString so that expected cell and info texts compare by value with
// what the screen built.
Lumo::UniString Text(const char* text) {
    return Lumo::UniString(text);
}

// Each test gets a game context with the real level catalogue, freshly defined trophies, emptied
// score lists and a new profile. Screens are opened through Open(), so at most one FameScreen
// exists at a time.
class FameScreenTest : public ScreenTest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Kept() outlives every screen, so it is reset to Remembered() here. Otherwise the tab,
        // page, slot and show mode left by an earlier test would leak in; the first test depends
        // on this to see the trophy room.
        FameScreen::Kept() = FameScreen::Remembered();
        // The catalogue must load, because trophy pages, challenge stages and medal thresholds all
        // come from it. The parser's error text explains a failure.
        ASSERT_TRUE(levels.LoadGameFile(GameTest::DataPath("levels/Game.xml"))) << levels.GetErrorText().ToUtf8();
        trophies.DefineTrophies();
        highScores.Clear();
        player.reset(CreateMervaleProfile());
        // player owns the profile; game.profile only borrows it as a MervaleProfile, and some
        // tests later set it to null.
        game.profile = dynamic_cast<MervaleProfile*>(player.get());
        game.highScores = &highScores;
        game.trophies = &trophies;
        game.levels = &levels;
    }
    void TearDown() override {
        // The screen goes first, while the fixture's application and the game it points to still
        // exist.
        screen.reset();
        ScreenFixture::TearDown();
    }
    FameScreen& Open() {
        // The old screen is destroyed before the new one is built, so its destruction and the new
        // constructor's reading of Kept() never overlap.
        screen.reset();
        screen = std::make_unique<FameScreen>(&game);
        // Every coordinate checked below assumes this 800 x 600 layout.
        screen->Resize(0, 0, 800, 600);
        return *screen;
    }
    // Adds an entry to a list as a level end would.
    HighScoreInfo& Add(HighScoreList& list, const char* name, int score) {
        // The reference is returned so a caller can set round, rating, expert, customers or
        // playTime after the entry is in the list. Entries keep their order of addition, which is
        // the row order the tables show.
        auto* entry = new HighScoreInfo();
        entry->name = Text(name);
        entry->score = score;
        list.entries.emplace_back(entry);
        return *entry;
    }
    // What the medium font (the list cells) drew, as (text, x, y).
    std::vector<TestSupport::FontDraw> DrawnCells() {
        // Only this frame's draws are returned, not those of earlier Draw calls.
        medium.mDraws.clear();
        Lumo::Graphics g;
        screen->Draw(&g);
        return medium.mDraws;
    }
    const TestSupport::FontDraw* Find(const std::vector<TestSupport::FontDraw>& draws, const std::string& text) {
        // Returns the first draw whose text matches exactly, or null. The pointer points into the
        // vector passed in, so that vector must outlive it.
        for (const TestSupport::FontDraw& draw : draws) {
            if (draw.text == text)
                return &draws[size_t(&draw - draws.data())];
        }
        return nullptr;
    }

    // Declared before trophies and highScores, so it is built first and the pointer TrophyMgr
    // receives is already valid.
    LevelParser levels;
    TrophyMgr trophies{&levels};
    HighScoreMgr highScores{&harness.App()};
    std::unique_ptr<Lumo::Profile> player;
    std::unique_ptr<FameScreen> screen;
};

TEST_F(FameScreenTest, ATabSwitchesWhenPressedAndTheShownTabIgnoresPresses) {
    FameScreen& fame = Open();
    EXPECT_EQ(FameScreen::Kept().tab, FameScreen::kTrophyTab) << "the first visit shows the trophy room";
    // The trophy room is what is built when Kept() is at its remembered state.
    EXPECT_EQ(fame.children.size(), 10u) << "eight trophy cells and two page buttons";

    // Tabs act on press, not on release. Leaving the trophy room deletes its cells, so the first
    // trophy button pointer is cleared.
    fame.OnPress(FameScreen::kChallengeTab);
    EXPECT_EQ(FameScreen::Kept().tab, FameScreen::kChallengeTab);
    ASSERT_EQ(fame.children.size(), 8u) << "the eight level buttons";
    EXPECT_EQ(fame.controls.trophyButtons[0], nullptr);

    // Pressing the shown tab rebuilds nothing; releasing a tab does nothing either.
    Lumo::Widget* firstLevel = fame.children.front();
    fame.OnPress(FameScreen::kChallengeTab);
    fame.OnClick(FameScreen::kStoryTab);
    EXPECT_EQ(fame.children.front(), firstLevel);
    EXPECT_EQ(FameScreen::Kept().tab, FameScreen::kChallengeTab);

    // The relax list has no level buttons, so no children remain. Its fourth header is game string
    // 94.
    fame.OnPress(FameScreen::kRelaxTab);
    EXPECT_TRUE(fame.children.empty());
    EXPECT_EQ(fame.table.headers[3], GetGameString(94));
}

TEST_F(FameScreenTest, TheTabButtonsAndBackButtonStandBesideTheScreenWithTheirHitSpans) {
    // Hover pictures narrower than the spans the tabs answer to.
    GameTest::ScopedPicture trophy(IMAGE_FAME_OVER_TROPHY_ID, 100, 40);
    GameTest::ScopedPicture story(IMAGE_FAME_OVER_STORY_ID, 100, 40);
    GameTest::ScopedPicture challenge(IMAGE_FAME_OVER_CHALLENGE_ID, 100, 40);
    GameTest::ScopedPicture relax(IMAGE_FAME_OVER_RELAX_ID, 100, 40);
    FameScreen& fame = Open();
    game.calls.clear();
    Lumo::WidgetManager* manager = App().mWidgetManager;
    // The tabs and the back button are added to the manager beside the screen rather than as its
    // children, so attaching the screen is what puts them in place.
    manager->AddWidget(&fame);
    const Lumo::Widget* tabs[4] = {fame.controls.trophyTab, fame.controls.storyTab, fame.controls.challengeTab,
                                   fame.controls.relaxTab};
    // Each pair is the first x inside the tab and the first x past it: the span is half-open, so x
    // = 228 already misses the trophy tab, and 42 - 1 does too.
    const int spans[4][2] = {{42, 228}, {238, 380}, {389, 580}, {590, 750}};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        Lumo::Widget* button = const_cast<Lumo::Widget*>(tabs[tab]);
        EXPECT_TRUE(manager->HasWidget(button));
        EXPECT_FALSE(fame.HasWidget(button));
        EXPECT_TRUE(button->ContainsInsideInsets(spans[tab][0], button->y));
        EXPECT_TRUE(button->ContainsInsideInsets(spans[tab][1] - 1, button->y));
        EXPECT_FALSE(button->ContainsInsideInsets(spans[tab][1], button->y));
        EXPECT_FALSE(button->ContainsInsideInsets(spans[tab][0] - 1, button->y));
    }
    EXPECT_TRUE(manager->HasWidget(fame.controls.backButton));
    EXPECT_EQ(fame.controls.backButton->x, 704);
    EXPECT_EQ(fame.controls.backButton->y, 558);
    // The back button reports "menu" to the game and nothing else, which is why calls was cleared
    // after opening.
    fame.OnClick(FameScreen::kBackButtonId);
    EXPECT_EQ(game.calls, std::vector<std::string>{"menu"});
    manager->RemoveWidget(&fame);
    for (const Lumo::Widget* button : tabs)
        EXPECT_FALSE(manager->HasWidget(const_cast<Lumo::Widget*>(button)));
    // Removing the screen takes its side widgets off the manager and deletes its page and trophy
    // buttons.
    EXPECT_TRUE(fame.children.empty()) << "the page and trophy buttons are deleted on detach";
}

TEST_F(FameScreenTest, TheTabTheChallengeLevelAndTheTrophyPageAreKeptAcrossVisits) {
    Open().OnPress(FameScreen::kChallengeTab);
    // Level button ids run on from kFirstLevelButtonId, so +5 is challenge slot 5. Its title is
    // string 306 filled with string 258.
    screen->OnClick(FameScreen::kFirstLevelButtonId + 5);
    EXPECT_EQ(screen->table.title, FormatGameString(306, GetGameString(258)));
    Open();
    EXPECT_EQ(FameScreen::Kept().tab, FameScreen::kChallengeTab);
    EXPECT_EQ(screen->table.title, FormatGameString(306, GetGameString(258))) << "slot 5 again";

    screen->OnPress(FameScreen::kTrophyTab);
    // Two clicks from page 0 give page 2. The reopened screen's first slot is then trophy 2 * 8 =
    // 16.
    screen->OnClick(FameScreen::kNextPageId);
    screen->OnClick(FameScreen::kNextPageId);
    Open();
    EXPECT_EQ(FameScreen::Kept().trophyPage, 2);
    EXPECT_EQ(screen->trophyRoom.trophySlots[0].Get(), trophies.GetTrophy(16));
}

TEST_F(FameScreenTest, TrophyPagesWrapAndTheLastPageLeavesItsEmptySlotsEmpty) {
    // 96 trophies at 8 per page make 12 pages, and the wrap steps below rely on that.
    ASSERT_EQ(trophies.GetPageCount(), 12);
    struct Step {
        int button;
        int page;
    };
    // Starting on page 0, Previous wraps to the last page, 11; Next from 11 wraps to 0. Slot 7 on
    // page p holds trophy p * 8 + 7, for instance trophy 95 on page 11.
    const Step steps[] = {{FameScreen::kPreviousPageId, 11},
                          {FameScreen::kNextPageId, 0},
                          {FameScreen::kNextPageId, 1},
                          {FameScreen::kPreviousPageId, 0}};
    FameScreen& fame = Open();
    for (const Step& step : steps) {
        fame.OnClick(step.button);
        EXPECT_EQ(FameScreen::Kept().trophyPage, step.page);
        EXPECT_EQ(fame.trophyRoom.trophySlots[7].Get(), trophies.GetTrophy(step.page * 8 + 7));
    }
    // A catalogue of 90 trophies: the last page holds two.
    trophies.definitions.resize(90);
    // A page of -1 wraps to the last page, just as Previous does from page 0.
    fame.SetTrophyPage(-1);
    EXPECT_EQ(FameScreen::Kept().trophyPage, 11);
    EXPECT_NE(fame.trophyRoom.trophySlots[1], nullptr);
    EXPECT_EQ(fame.trophyRoom.trophySlots[2], nullptr);
    const Lumo::UniString before = fame.trophyRoom.infoText;
    // Slot 2 holds no trophy, so the hover finds nothing to describe.
    fame.OnHoverEnter(FameScreen::kFirstTrophyButtonId + 2);
    EXPECT_EQ(fame.trophyRoom.infoText, before) << "no hover text for an empty slot";
}

TEST_F(FameScreenTest, ThePageLabelKeepsItsPlaceForPagesOneToNineAndAnotherFromTen) {
    FameScreen& fame = Open();
    // Sets a page, draws, and returns the x of the "Page n of 12" label drawn with the label font.
    // It also checks the label's text and that its baseline is 12 above the previous button's
    // bottom.
    auto labelX = [&](int page) {
        fame.SetTrophyPage(page);
        label.mDraws.clear();
        Lumo::Graphics g;
        fame.Draw(&g);
        for (const TestSupport::FontDraw& draw : label.mDraws) {
            // rfind from position 0 is a starts-with test.
            if (draw.text.rfind("Page ", 0) == 0) {
                EXPECT_EQ(draw.text, "Page " + std::to_string(page + 1) + " of 12");
                EXPECT_EQ(draw.y, fame.controls.previousPageButton->y + fame.controls.previousPageButton->height - 12);
                return draw.x;
            }
        }
        ADD_FAILURE() << "no page label";
        return -1;
    };
    // The label is centred on the midpoint of the gap between the previous button's right edge and
    // the next button's left edge.
    const int gapCentre = (fame.controls.previousPageButton->x + fame.controls.previousPageButton->width +
                           fame.controls.nextPageButton->x) /
                          2;
    const int single = labelX(0);
    // "Page 2 of 12" is 12 characters of 8 pixels.
    EXPECT_EQ(single, gapCentre - 12 * 8 / 2);
    // Page indices 0 to 8 show one-digit page numbers and share one place, so the label does not
    // shift from page to page.
    EXPECT_EQ(labelX(8), single);
    const int twoDigits = labelX(9);
    // "Page 10 of 12" is 13 characters, so indices 9 to 11 are centred on 104 pixels: gapCentre -
    // 52 instead of gapCentre - 48.
    EXPECT_EQ(twoDigits, gapCentre - 13 * 8 / 2);
    EXPECT_EQ(labelX(11), twoDigits);
}

TEST_F(FameScreenTest, TheStoryListShowsLevelsRatingsAndExpertMarks) {
    // round is zero-based: round 12 is shown as level "13", and round 79 as "80".
    Add(highScores.campaignList, "Ann", 5000).round = 12;
    HighScoreInfo& done = Add(highScores.campaignList, "Bob", 4000);
    // Round 80 is shown as string 91 instead of a number. The rating is cut to two decimals,
    // "3.14", inside string 92.
    done.round = 80;
    done.rating = 3.14159f;
    done.expert = true;
    Add(highScores.campaignList, "Cy", 3000).round = 79;
    FameScreen& fame = Open();
    fame.OnPress(FameScreen::kStoryTab);
    EXPECT_EQ(fame.table.cells[0][0], Text("Ann"));
    EXPECT_EQ(fame.table.cells[0][1], FormatMoney(5000, true));
    EXPECT_EQ(fame.table.cells[0][2], Text("13"));
    EXPECT_EQ(fame.table.cells[1][2], GetGameString(91)) << "level 80 and beyond";
    EXPECT_EQ(fame.table.cells[2][2], Text("80"));
    EXPECT_EQ(fame.table.cells[1][3], FormatGameString(92, Text("3.14")));
    EXPECT_FALSE(fame.table.expertMarks[0]);
    EXPECT_TRUE(fame.table.expertMarks[1]);
    // Ann, Bob and Cy fill rows 0 to 2, so row 3 has no entry.
    EXPECT_EQ(fame.table.cells[3][0], Lumo::UniString()) << "rows past the list stay empty";

    // Rows start at y 271 and step 26 pixels: row 1 (Bob) is at 297 and row 9 (rank "10)") at 505.
    // Rank labels stand 25 pixels left of the name column at x 80, or 35 pixels left for the wider
    // "10)".
    const std::vector<TestSupport::FontDraw> drawn = DrawnCells();
    // Ranks: rows 1 to 9 at 25 left of the name column, the tenth 10 further left; all ten drawn.
    const TestSupport::FontDraw* nine = Find(drawn, "9)");
    const TestSupport::FontDraw* ten = Find(drawn, "10)");
    ASSERT_NE(nine, nullptr);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(nine->x, 80 - 25);
    EXPECT_EQ(ten->x, 80 - 35);
    EXPECT_EQ(ten->y, 271 + 9 * 26);
    const TestSupport::FontDraw* name = Find(drawn, "Bob");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 80);
    EXPECT_EQ(name->y, 271 + 26);
    const TestSupport::FontDraw* level = Find(drawn, "13");
    ASSERT_NE(level, nullptr);
    // The level column is right-aligned, so the two characters of "13" end at x 545.
    EXPECT_EQ(level->x + 2 * medium.mCharWidth, 545) << "right-aligned at 545";
    const TestSupport::FontDraw* mark = Find(drawn, GetGameString(97).ToUtf8());
    ASSERT_NE(mark, nullptr);
    // The expert mark (string 97) is drawn 10 pixels past the level column's right edge, on Bob's
    // row.
    EXPECT_EQ(mark->x, 545 + 10);
    EXPECT_EQ(mark->y, 271 + 26);
}

TEST_F(FameScreenTest, ChallengeTablesAreTheLevelsListsWithTheSlotsMedals) {
    // Challenge slot 3 is the fourth level of stage 10, and its medal thresholds decide the rows'
    // medals.
    const LevelRecord& record = *levels.GetLevel(levels.GetFirstLevelOfStage(10) + 3);
    HighScoreList& list = highScores.challengeLists[3];
    // One score at each threshold and one just below bronze, so the medals run gold 2, silver 1,
    // bronze 0, then none, -1.
    const int scores[] = {record.Medal_Gold, record.Medal_Silver, record.Medal_Bronze, record.Medal_Bronze - 1};
    for (int score : scores) {
        HighScoreInfo& entry = Add(list, "Dee", score);
        // round is zero-based here too, so 1233 is shown as 1,234 grouped. Customers are grouped
        // as they are.
        entry.round = 1233;
        entry.customers = 45678;
    }
    // An entry in another slot's list, used to show that switching slots replaces the table's
    // rows.
    Add(highScores.challengeLists[2], "Elsewhere", 1);
    FameScreen::Kept().tab = FameScreen::kChallengeTab;
    FameScreen::Kept().challengeSlot = 3;
    FameScreen& fame = Open();
    EXPECT_EQ(fame.table.cells[0][0], Text("Dee")) << "slot 3 is the list of challenge level 4";
    EXPECT_EQ(fame.table.cells[0][2], Lumo::GroupThousands(1234));
    EXPECT_EQ(fame.table.cells[0][3], Lumo::GroupThousands(45678));
    EXPECT_EQ(fame.table.medalColumn, 1);
    // The fifth row has no entry and, like the fourth, shows no medal. The medals go in column 1,
    // the score column.
    const int medals[] = {2, 1, 0, -1, -1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(fame.table.rowMedals[r], medals[r]) << r;
    // Challenge rows are 19 pixels apart, closer than the story list's 26.
    EXPECT_EQ(fame.table.rowSpacing, 19);
    EXPECT_EQ(fame.table.columnRight[3], 685);

    fame.OnClick(FameScreen::kFirstLevelButtonId + 2);
    // Choosing the shown slot a second time leaves the table and the eight level buttons as they
    // are.
    fame.OnClick(FameScreen::kFirstLevelButtonId + 2);
    EXPECT_EQ(fame.table.cells[0][0], Text("Elsewhere"));
    EXPECT_EQ(fame.table.cells[1][0], Lumo::UniString()) << "the other list's rows are cleared";
    EXPECT_EQ(fame.children.size(), 8u) << "the level buttons stay";
}

TEST_F(FameScreenTest, ChallengeTitlesMoveDownWhenWideAndAMissingStageGivesNoMedals) {
    struct Case {
        const char* name;
        int titleY;
    };
    // The title font is 10 pixels a character; the title is the name and " Challenge".
    const Case cases[] = {{"Diner", 195}, {"Seventeen chars o", 195 + 5}, {"Twenty-six characters long", 195 + 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text of string 253 is replaced, and it is what the slot 0 title starts with.
        ScreenTest::LoadStringsWith(
            {{"<String id=\"253\">Diner</String>", std::string("<String id=\"253\">") + c.name + "</String>"}});
        FameScreen::Kept().tab = FameScreen::kChallengeTab;
        FameScreen::Kept().challengeSlot = 0;
        EXPECT_EQ(Open().table.titleY, c.titleY);
    }
    // Without the challenge stage there is no level to take medals from: never a story level in its place.
    Add(highScores.challengeLists[0], "Fay", 100000);
    TestUtil::TempDir dir;
    // A two-level catalogue with stages 1 and 2 only: there is no stage 10 to find challenge
    // levels in.
    TestUtil::WriteFileText(dir / "Game.xml",
                            "<DefVals LayoutFile=\"layout.xml\" CustomerFile=\"cust.xml\" EarningGoal=\"10\"/>\n"
                            "<Level id=\"One\" Stage=\"1\" CustomerId=\"A\"/>\n"
                            "<Level id=\"Two\" Stage=\"2\" CustomerId=\"A\"/>\n");
    LevelParser storyOnly;
    ASSERT_TRUE(storyOnly.LoadGameFile(dir / "Game.xml")) << storyOnly.GetErrorText().ToUtf8();
    ASSERT_EQ(storyOnly.GetLevelCount(), 2);
    LevelParser empty;
    for (LevelParser* catalogue : {&empty, &storyOnly}) {
        SCOPED_TRACE(catalogue->GetLevelCount());
        // Each Open reads the catalogue through game.levels, so every screen in the loop sees the
        // parser chosen for that pass.
        game.levels = catalogue;
        EXPECT_EQ(Open().table.medalColumn, -1);
        EXPECT_EQ(screen->table.rowMedals[0], -1);
    }
}

TEST_F(FameScreenTest, ChallengeColumnShiftsApplyOnceHoweverOftenALevelIsChosen) {
    // String 101 gains c1 and c2 attributes, which shift the first two challenge columns.
    ScreenTest::LoadStringsWith(
        {{"<String id=\"101\" x=\"393\" y=\"104\"/>", "<String id=\"101\" x=\"393\" y=\"104\" c1=\"5\" c2=\"-4\"/>"}});
    FameScreen::Kept().tab = FameScreen::kChallengeTab;
    FameScreen& fame = Open();
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE(click);
        // With c1 = 5 these are the base 80 and 163 plus 5, the same bases the relax list shows
        // with its c1 = 4. Choosing another level three times must not add the shift again.
        EXPECT_EQ(fame.table.columnLeft[0], 85);
        EXPECT_EQ(fame.table.columnCentre[0], 168);
        EXPECT_EQ(fame.table.columnRight[1], 411);
        EXPECT_EQ(fame.table.columnCentre[1], 376);
        fame.OnClick(FameScreen::kFirstLevelButtonId + click);
    }
}

TEST_F(FameScreenTest, TheRelaxListAndColumnShiftsFromTheStringTable) {
    // These fields fill the relax columns: score as money, customers grouped, play time formatted.
    HighScoreInfo& entry = Add(highScores.relaxList, "Gus", 12345);
    entry.customers = 2500;
    entry.playTime = 360000;
    ScreenTest::LoadStringsWith(
        {{"<String id=\"102\" x=\"594\" y=\"104\"/>", "<String id=\"102\" x=\"594\" y=\"104\" c1=\"4\" c3=\"-6\"/>"}});
    FameScreen::Kept().tab = FameScreen::kRelaxTab;
    FameScreen& fame = Open();
    EXPECT_EQ(fame.table.cells[0][1], FormatMoney(12345, true));
    EXPECT_EQ(fame.table.cells[0][2], Lumo::GroupThousands(2500));
    EXPECT_EQ(fame.table.cells[0][3], FormatPlayTime(360000));
    EXPECT_EQ(fame.table.columnLeft[0], 84);
    EXPECT_EQ(fame.table.columnCentre[0], 167);
    EXPECT_EQ(fame.table.columnRight[1], 420);
    EXPECT_EQ(fame.table.columnRight[2], 549);
    EXPECT_EQ(fame.table.columnCentre[2], 514);
    EXPECT_EQ(fame.table.columnRight[3], 695);
}

TEST_F(FameScreenTest, HoverShowsTheDescriptionWithItsAchievementOrTheProgress) {
    FameScreen& fame = Open();
    TrophyInfo& first = *trophies.GetTrophy(0);
    struct Case {
        const char* what;
        bool earned;
        const char* description;
        const char* achievement;
        const char* progress;
        const char* shown;
    };
    // An earned trophy shows its description with the achievement added. A full stop at the end of
    // the description moves to after the achievement, and with no full stop none is added. A
    // trophy not earned shows its progress text instead.
    const Case cases[] = {
        {"earned: the full stop moves to the end", true, "Serve 10 salads.", " (12 served)", "",
         "Serve 10 salads (12 served)."},
        {"earned without a full stop", true, "Serve 10 salads", " (12 served)", "", "Serve 10 salads (12 served)"},
        {"earned without an achievement", true, "Serve 10 salads.", "", "", "Serve 10 salads."},
        {"not earned: the progress", false, "Serve 10 salads.", " (2 served)", "2 of 10 served.", "2 of 10 served."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first.earned = c.earned;
        first.description = Text(c.description);
        first.secondaryProgress = Text(c.achievement);
        first.progress = Text(c.progress);
        fame.OnHoverEnter(FameScreen::kFirstTrophyButtonId);
        EXPECT_EQ(fame.trophyRoom.infoText, Text(c.shown));
        fame.OnHoverLeave(FameScreen::kFirstTrophyButtonId);
        // Leaving restores the summary: string 96 filled with "0" and "96". It does not change
        // when this TrophyInfo's earned flag is set.
        EXPECT_EQ(fame.trophyRoom.infoText, FormatGameString(96, Text("0"), Text("96")));
    }
    // An empty text leaves the info as it was.
    first.earned = false;
    first.progress = Lumo::UniString();
    fame.OnHoverEnter(FameScreen::kFirstTrophyButtonId);
    EXPECT_EQ(fame.trophyRoom.infoText, FormatGameString(96, Text("0"), Text("96")));
}

TEST_F(FameScreenTest, DebugShowModesAndTheSlotMaskDecideWhatIsShownEarned) {
    // Every trophy is granted and checked on the profile, so the saved state shows all eight slots
    // earned.
    trophies.GrantAll(game.profile);
    trophies.CheckTrophies(game.profile, -1);
    // Debug keys are read only while cheat mode is on.
    SetCheatMode(true);
    FameScreen& fame = Open();
    // Reads one character per slot on the current page: '1' where the slot is shown earned.
    auto shownEarned = [&] {
        std::string slots;
        for (int i = 0; i < FameScreen::kSlots; ++i)
            slots += fame.IsShownEarned(*fame.trophyRoom.trophySlots[i], i) ? '1' : '0';
        return slots;
    };
    EXPECT_EQ(shownEarned(), "11111111") << "as saved: every trophy granted";
    // '9' steps the show mode from 0 to 1 to 2, and a third press returns it to 0. Mode 2 shows
    // nothing earned, whatever was saved.
    fame.KeyChar('9');
    fame.KeyChar('9');
    EXPECT_EQ(FameScreen::Kept().showMode, 2);
    EXPECT_EQ(shownEarned(), "00000000");
    // '4' sets the mask bit for slot 3. It applies to that slot position on every page, not to one
    // trophy.
    fame.KeyChar('4');
    for (int page : {0, 5, 11}) {
        fame.SetTrophyPage(page);
        EXPECT_EQ(shownEarned(), "00010000") << "only slot 3 on page " << page;
    }
    fame.KeyChar('9');
    EXPECT_EQ(FameScreen::Kept().showMode, 0);
    EXPECT_EQ(FameScreen::Kept().debugMask, 0) << "'9' clears the mask";
    fame.KeyChar('9');
    fame.KeyChar('4');
    // The new screen starts from the kept show mode but with a cleared mask.
    Open();
    EXPECT_EQ(FameScreen::Kept().showMode, 1) << "the show mode outlives the screen";
    EXPECT_EQ(FameScreen::Kept().debugMask, 0) << "the mask does not";

    SetCheatMode(false);
    // With cheat mode off, '9' leaves the mode at 1.
    screen->KeyChar('9');
    EXPECT_EQ(FameScreen::Kept().showMode, 1) << "debug keys only in cheat mode";
}

TEST_F(FameScreenTest, TheSignFlickersOnlyWithoutDialogsAndNeverInTheLocalisedLayout) {
    struct Case {
        const char* what;
        bool localised;
        bool dialogOpen;
        bool flickers;
    };
    const Case cases[] = {
        {"plain", false, false, true},
        {"localised", true, false, false},
        {"under a dialog", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // LocalizeSwitch is global and shared by every screen opened afterwards. The last case
        // sets it back to false.
        LocalizeSwitch = c.localised;
        FameScreen& fame = Open();
        if (c.dialogOpen)
            App().AddDialog(40, new Lumo::Dialog(nullptr, nullptr, 40, false, Text("Dialog"), Text(""), Text("Ok"), 3));
        bool flickered = false;
        // Long enough for the longest wait between flickers.
        for (int tick = 0; tick < 1200 && !flickered; ++tick) {
            fame.Update();
            for (const FlickerTimer& timer : fame.motion.signTimers)
                flickered |= timer.flickerOn;
        }
        EXPECT_EQ(flickered, c.flickers);
        if (c.localised) {
            // In the localised layout the back button is the small text button labelled with
            // string 13.
            EXPECT_EQ(fame.controls.backButton->label, GetGameString(13)) << "the small text button";
        }
        App().KillDialog(40);
    }
}

TEST_F(FameScreenTest, TheStarburstTurnsOnlyIn3DInTheTrophyRoomWithTheFocus) {
    struct Case {
        const char* what;
        bool is3D;
        int tab;
        bool focus;
        bool turns;
    };
    const Case cases[] = {
        {"3-D, trophy room, focus", true, FameScreen::kTrophyTab, true, true},
        {"software drawing", false, FameScreen::kTrophyTab, true, false},
        {"a score list", true, FameScreen::kStoryTab, true, false},
        {"without the focus", true, FameScreen::kTrophyTab, false, false},
    };
    ASSERT_NE(App().mDisplay, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The display's 3-D flag and the application's focus are global, so they are restored
        // after the loop for later tests.
        App().mDisplay->mIs3D = c.is3D;
        App().mHasFocus = c.focus;
        FameScreen::Kept().tab = c.tab;
        FameScreen& fame = Open();
        for (int i = 0; i < 3; ++i)
            fame.Update();
        // Each of the three updates adds a tick only when all three conditions hold; otherwise the
        // count stays 0.
        EXPECT_EQ(fame.motion.starburstTicks, c.turns ? 3 : 0);
    }
    App().mDisplay->mIs3D = false;
    App().mHasFocus = true;
}

TEST_F(FameScreenTest, AnEarnedCellTurnsItsStarburstWhenDrawnIn3D) {
    // A cell frame of 160 x 130 and a starburst that is a red bar 60 wide and 8 high: the first cell's inner
    // rectangle is (52, 224, 156, 126), so the bar's centre stands at (130, 287).
    GameTest::ScopedPicture frame(IMAGE_FAME_TROPHY_BORDER_COMPLETE_ID, 160, 130, 0x00000000u);
    GameTest::ScopedPicture burst(IMAGE_FAME_TROPHY_STARBURST_ID, 60, 8, 0xFFFF0000u);
    // Show mode 1 makes every cell shown earned without granting anything, so the earned frame and
    // the starburst are drawn.
    FameScreen::Kept().showMode = 1;
    struct Case {
        const char* what;
        bool is3D;
        int ticks;
        bool horizontal;
    };
    const Case cases[] = {
        {"upright at first", true, 0, true},
        {"a quarter turn after 785 updates", true, 785, false},
        {"software drawing keeps it upright", false, 785, true},
    };
    FameScreen& fame = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // starburstTicks is set directly, so the angle does not depend on Update's focus and tab
        // conditions.
        fame.motion.starburstTicks = c.ticks;
        Lumo::MemoryImage picture;
        picture.Create(800, 600);
        Lumo::Graphics g(&picture);
        g.mIs3D = c.is3D;
        fame.DrawTrophyCell(&g, fame.trophyRoom.trophySlots[0].Get(), 50, 222, 0);
        // Mostly red: a turned picture is drawn with filtering.
        auto red = [&](int x, int y) {
            const uint32_t p = picture.GetBits()[y * 800 + x];
            return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
        };
        // 24 pixels from the centre lies inside the bar's half-length of 30 but outside its
        // half-height of 4. Red to the right means the bar is upright; red below means it has
        // turned.
        EXPECT_EQ(red(130 + 24, 287), c.horizontal);
        EXPECT_EQ(red(130, 287 + 24), !c.horizontal);
        // (60, 230) is inside the inner rectangle but away from the bar, so it shows the earned
        // fill.
        EXPECT_EQ(picture.GetBits()[230 * 800 + 60] & 0x00FFFFFFu, 0xFFEDBDu) << "the earned cell's fill";
    }
}

TEST_F(FameScreenTest, AnEarnedCellShowsTheTrophysPictureUntilPicturesAreReleased) {
    GameTest::ScopedPicture frame(IMAGE_FAME_TROPHY_BORDER_COMPLETE_ID, 160, 130, 0x00000000u);
    GameTest::ScopedPicture openFrame(IMAGE_FAME_TROPHIES_BORDER_INCOMPLETE_ID, 160, 130, 0x00000000u);
    FameScreen& fame = Open();
    // A made picture of 20 x 30 whose cup is 25 high: its top stands at 105 - 25 below the cell's top, centred.
    TrophyInfo& trophy = *fame.trophyRoom.trophySlots[0];
    trophy.picture = std::make_unique<Lumo::MemoryImage>();
    trophy.picture->Create(20, 30);
    std::fill(trophy.picture->GetBits(), trophy.picture->GetBits() + 600, 0xFF00FF00u);
    trophy.picture->BitsChanged();
    trophy.pictureHeight = 25;
    auto drawn = [&](bool earned) {
        // Mode 1 shows the cell earned and mode 2 shows it not earned, without touching the
        // profile.
        FameScreen::Kept().showMode = earned ? 1 : 2;
        Lumo::MemoryImage picture;
        picture.Create(800, 600);
        Lumo::Graphics g(&picture);
        fame.DrawTrophyCell(&g, &trophy, 50, 222, 0);
        const uint32_t* bits = picture.GetBits();
        // Green, give or take the blend's rounding.
        auto green = [&](int x, int y) {
            const uint32_t p = bits[y * 800 + x];
            return ((p >> 8) & 0xFF) > 0xF0 && ((p >> 16) & 0xFF) < 0x10 && (p & 0xFF) < 0x10;
        };
        // The picture's top-left (120, 302) and bottom-right (139, 331) must be green, and the row
        // just above, 301, must not.
        return green(120, 222 + 80) && green(139, 222 + 80 + 29) && !green(130, 222 + 79);
    };
    EXPECT_TRUE(drawn(true));
    EXPECT_FALSE(drawn(false)) << "a trophy not shown earned keeps its outline";

    Lumo::AppEventData data;
    // A message with code 6 drops the made pictures. The next DrawTrophyCell makes them again,
    // even into a Graphics with no target image.
    fame.AppMessage(6, data);
    EXPECT_EQ(trophy.picture, nullptr) << "message 6 drops the made pictures";
    FameScreen::Kept().showMode = 1;
    Lumo::Graphics g;
    fame.DrawTrophyCell(&g, &trophy, 50, 222, 0);
    EXPECT_NE(trophy.picture, nullptr) << "made again when next drawn";
}

TEST_F(FameScreenTest, WithoutAPlayerTheTrophyRoomShowsNothingEarned) {
    // The trophies are granted on the profile before it is taken away, so the empty room comes
    // only from the missing profile.
    trophies.GrantAll(game.profile);
    game.profile = nullptr;
    FameScreen& fame = Open();
    EXPECT_EQ(fame.services.profile, nullptr);
    for (int i = 0; i < FameScreen::kSlots; ++i)
        EXPECT_FALSE(fame.IsShownEarned(*fame.trophyRoom.trophySlots[i], i));
    Lumo::Graphics g;
    // Drawing without a profile keeps the summary at string 96 with "0" and "96".
    fame.Draw(&g);
    EXPECT_EQ(fame.trophyRoom.infoText, FormatGameString(96, Text("0"), Text("96")));
}

TEST_F(FameScreenTest, AGroupThatCannotBeBoundEndsTheGameThroughTheApplication) {
    // When loading the screen's resources fails, the game records "load Fame" followed by
    // "resource error". A later successful load records only "load Fame".
    game.loadSucceeds = false;
    Open();
    EXPECT_EQ(game.calls, (std::vector<std::string>{"load Fame", "resource error"}));
    game.calls.clear();
    game.loadSucceeds = true;
    Open();
    EXPECT_EQ(game.calls, std::vector<std::string>{"load Fame"});
}

} // namespace
