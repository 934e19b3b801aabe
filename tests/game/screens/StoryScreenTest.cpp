// The story screen and its dialog in the game started on the built data: every page of both sets as the table
// of the story gives it, how bubbles and captions are laid out from their string entries, the animations, and
// where each chapter leads.
#include "game/screens/StoryScreen.h"

#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "ScreenRun.h"
#include "base/MersenneTwister.h"
#include "base/SystemServices.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "game/screens/CreditsScreen.h"
#include "graphics/Graphics.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::ScreenRunTest;

namespace {

// The story pictures by name without the prefix IMAGE_STORY_; the expected name when the picture is that one's
// (pictures of the data set may share one file, and so one image).
std::string PictureName(Lumo::Image* picture, const std::string& expected) {
    if (picture == nullptr)
        return "none";
    const ResourceId expectedId = FindResourceIdByName("IMAGE_STORY_" + expected);
    if (expectedId != RESOURCE_ID_NONE && *FetchImageSlotById(expectedId) == picture)
        return expected;
    for (ResourceId id = IMAGE_STORY_DINER_ID; id <= IMAGE_STORY_EXPERT_PAGODA_ID; ++id) {
        if (*FetchImageSlotById(id) == picture)
            return FindResourceNameById(id).substr(std::string("IMAGE_STORY_").size());
    }
    return "other";
}

// The story string whose text the bubble or caption shows; of strings with the same text, the one the expected
// description names.
int StringIdOf(const Lumo::UniString& text, const std::string& expected) {
    int found = -1;
    for (int id = 951; id <= 1068; ++id) {
        if (GetGameString(id) != text)
            continue;
        const std::string number = std::to_string(id);
        if (expected.find("c" + number) != std::string::npos || expected.find("b" + number) != std::string::npos)
            return id;
        if (found < 0)
            found = id;
    }
    return found;
}

// A page as the story's table writes it: the picture or "scene", "c<id>" a caption, "b<id>(tails)" a bubble,
// "s<speaker>/<updates>" who talks, "robot x0,y0>x1,y1" with "rb<id>(tails)" its bubble, "boat<mode>", "flash".
// A bubble's second and third tails are shown only when its first is 0 or more: with a negative first tail the
// second one is the sizing's (see the layout cases).
std::string Tails(const StoryTextBox& box) {
    std::string out = "(" + std::to_string(box.tail);
    if (box.tail >= 0 && (box.tail2 != 0 || box.tail3 != 0))
        out += "," + std::to_string(box.tail2);
    if (box.tail >= 0 && box.tail3 != 0)
        out += "," + std::to_string(box.tail3);
    return out + ")";
}

std::string Describe(const StoryDialog& dialog, const std::string& expected) {
    std::string out = StorySceneMode ? "scene" : PictureName(dialog.picture, expected.substr(0, expected.find(' ')));
    for (const StoryCaption& caption : dialog.captions)
        out += " c" + std::to_string(StringIdOf(caption.text, expected));
    for (const StoryTextBox& box : dialog.textBoxes)
        out += " b" + std::to_string(StringIdOf(box.text, expected)) + Tails(box);
    if (dialog.speakCountdown > 0)
        out += " s" + std::to_string(dialog.speaker) + "/" + std::to_string(dialog.speakCountdown);
    if (dialog.robotStartX != 0) {
        auto i = [](float v) { return std::to_string(static_cast<int>(v)); };
        out += " robot " + i(dialog.robotStartX) + "," + i(dialog.robotStartY) + ">" + i(dialog.robotEndX) + "," +
               i(dialog.robotEndY);
        if (!dialog.robotTextBox.text.IsEmpty())
            out += " rb" + std::to_string(StringIdOf(dialog.robotTextBox.text, expected)) + Tails(dialog.robotTextBox);
    }
    if (dialog.boatMode != 0)
        out += " boat" + std::to_string(dialog.boatMode);
    if (dialog.flashCounter == 1)
        out += " flash";
    return out;
}

struct ChapterCase {
    bool expert;
    int chapter;
    std::vector<std::string> pages;
};

const ChapterCase kChapters[] = {
    {false, 0, {"BLUEPRINTS c954", "WORKSHOP c955 b956(-1)", "DINER c957", "WORKSHOP b958(-1)"}},
    {false,
     1,
     {"DINER c959", "ASSEMBLYROBOT_BABY b960(-10)", "TWO_ASSEMBLYROBOTS b961(-10)", "TWO_ASSEMBLYROBOTS b962(-2)",
      "SALOON c963"}},
    {false, 2, {"SALOON c964", "FISHANDTULIPS c965", "CITY c966"}},
    {false,
     3,
     {"CITY c967", "CITYINTERIOR b968(-10)", "CITYINTERIOR b969(-10)", "CITYINTERIOR robot 500,60>400,60 rb970(-3)",
      "CITYINTERIOR b971(-10) robot 400,60>500,60", "BOARDWALK c972"}},
    {false, 4, {"BOARDWALK c973", "DARTBOARD b974(-10)", "DARTBOARD b975(-10)", "SPORTSBAR c976"}},
    {false,
     5,
     {"SPORTSBAR c977", "SPORTSBAR c978", "CRUISE_WATER c979 boat1", "CRUISE_WATER c980 boat2", "BEACH c981"}},
    {false, 6, {"BEACH c982", "BEACH c983", "SUMOSHIP b984(-10)", "SUMOSHIP b985(-10)", "JAPAN c986", "JAPAN c987"}},
    {false,
     7,
     {"JAPAN c988", "JAPAN c989", "COORDINATES b990(-10)", "COORDINATES b991(-10)", "COORDINATES b992(-1)",
      "COORDINATES b993(-10)", "SPACESHIP c994"}},
    {false,
     8,
     {"scene b995(90) s0/150", "scene b996(364) s2/400", "scene b997(222) s1/400", "scene b998(364) s2/500",
      "scene b999(90) s0/200", "scene b1000(222) s1/300", "scene b1001(222) s1/600", "scene b1002(90) s0/120",
      "scene b1003(222) s1/600 flash", "scene b1004(90) s0/400", "scene b1005(90,222,364) s3/100"}},
    {true,
     0,
     {"scene b1006(-10)", "scene b1007(90) s0/200", "scene b1008(222) s1/400", "scene b1009(364) s2/400",
      "scene b1010(-10)", "DINER c1011", "EXPERT_DINER b1012(-10)", "EXPERT_DINER b1013(0,-397)",
      "EXPERT_DINER b1014(-10)"}},
    {true,
     1,
     {"DINER c1015", "SALOON c1016", "EXPERT_SALOON b1017(-3)", "EXPERT_SALOON b1018(-3)", "EXPERT_SALOON b1019(-10)",
      "EXPERT_SALOON b1020(-3)", "SALOON c1021"}},
    {true,
     2,
     {"SALOON c1022", "EXPERT_CITY b1023(-10)", "EXPERT_CITY b1024(-3)", "EXPERT_CITY b1025(0,-440)",
      "EXPERT_CITY b1026(-3)", "EXPERT_CITY b1027(-10)", "EXPERT_CITY b1028(-3)", "EXPERT_CITY b1029(-10)"}},
    {true,
     3,
     {"BOARDWALK c1030", "EXPERT_BOARDWALK b1031(245)", "EXPERT_BOARDWALK b1032(-3)", "EXPERT_BOARDWALK b1033(-10)",
      "EXPERT_BOARDWALK b1034(-10)"}},
    {true,
     4,
     {"SPORTSBAR c1035", "EXPERT_SPORTSBAR b1036(-10)", "EXPERT_SPORTSBAR b1037(0,-206)", "EXPERT_SPORTSBAR b1038(-3)",
      "EXPERT_SPORTSBAR b1039(-10)", "EXPERT_SPORTSBAR b1040(-3)", "EXPERT_SPORTSBAR b1041(0,-206)",
      "SPORTSBAR c1042"}},
    {true, 5, {"BEACH c1043 boat3", "BEACH c1044 boat3"}},
    {true,
     6,
     {"JAPAN c1045", "EXPERT_PAGODA b1046(-10)", "EXPERT_PAGODA b1047(-1)", "EXPERT_PAGODA b1048(-10)",
      "EXPERT_PAGODA b1049(-10)"}},
    {true,
     7,
     {"SPACESHIP c1050", "scene b1051(-10)", "scene b1052(90) s0/150", "scene b1053(364) s2/400",
      "scene b1054(222) s1/400", "scene b1055(364) s2/500", "scene b1056(90) s0/200", "scene b1057(222) s1/300",
      "scene b1058(222) s1/600", "scene b1059(90) s0/200", "scene b1060(-10)", "scene b1061(-10)"}},
    {true,
     8,
     {"scene b1062(90) s0/300", "scene b1063(364) s2/300", "scene b1064(-10)", "scene b1065(364) s2/200",
      "scene b1066(222) s1/400", "scene b1067(-10)", "scene b1068(90,222,364) s3/200"}},
};

class StoryScreenTest : public ScreenRunTest {
protected:
    // The story of that chapter on screen, its dialog slid in.
    StoryDialog* OpenChapter(int chapter) {
        App().GoToStory(chapter);
        Steps(1);
        auto* dialog = dynamic_cast<StoryDialog*>(App().GetDialog(StoryDialog::kDialogId));
        EXPECT_NE(dialog, nullptr);
        for (int i = 0; dialog != nullptr && dialog->IsSliding() && i < 200; ++i)
            Steps(1);
        return dialog;
    }

    // The dialog drawn alone into a recording destination with a fixed-width story font.
    struct Drawn {
        TestSupport::RecordingImage screen{800, 600};
        TestSupport::FixedWidthFont font{8};
    };
    void Draw(StoryDialog& dialog, Drawn& out) {
        Lumo::Font* kept = FONT_MEDIUM;
        FONT_MEDIUM = &out.font;
        Lumo::Graphics g(&out.screen);
        dialog.Draw(&g);
        FONT_MEDIUM = kept;
    }
};

TEST_F(StoryScreenTest, EveryPageOfBothSetsIsTheTablesPage) {
    for (const ChapterCase& c : kChapters) {
        Profile().activeCampaign = c.expert ? 1 : 0;
        StoryDialog* dialog = OpenChapter(c.chapter);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->expertSet, c.expert);
        for (size_t page = 0; page < c.pages.size(); ++page) {
            SCOPED_TRACE((c.expert ? "expert " : "story ") + std::to_string(c.chapter) + "." + std::to_string(page));
            dialog->flashCounter = 0;
            dialog->ShowPage(c.chapter, static_cast<int>(page));
            EXPECT_EQ(dialog->pageCount, static_cast<int>(c.pages.size()));
            EXPECT_EQ(Describe(*dialog, c.pages[page]), c.pages[page]);
            // Every chapter has several pages, so its button says "next" on all of them, the last one too.
            EXPECT_EQ(dialog->firstButton->label, GetGameString(952));
        }
    }
}

TEST_F(StoryScreenTest, TheLastPageLeadsToTheBoardTheMapOrTheCreditsWithTheCast) {
    for (int chapter = 0; chapter <= 8; ++chapter) {
        SCOPED_TRACE(chapter);
        SetUp();
        Profile().selectedLevel = 5;
        StoryDialog* dialog = OpenChapter(chapter);
        ASSERT_NE(dialog, nullptr);
        // The next-page button is 165 wide, centred under the dialog at (100, 40).
        EXPECT_EQ(dialog->x, 100);
        EXPECT_EQ(dialog->y, 40);
        EXPECT_EQ(dialog->firstButton->width, 165);
        EXPECT_EQ(dialog->firstButton->x, 100 + (600 - 165) / 2);
        // A click on the page itself turns nothing.
        ClickAt(dialog->x + 300, dialog->y + 200);
        EXPECT_EQ(dialog->page, 0);
        for (int page = 1; page < dialog->pageCount; ++page) {
            Click(dialog->firstButton);
            EXPECT_EQ(dialog->page, page);
        }
        EXPECT_NE(App().mStoryScreen, nullptr);
        Click(dialog->firstButton);
        Steps(1);
        EXPECT_EQ(App().mStoryScreen, nullptr);
        EXPECT_EQ(App().GetDialog(StoryDialog::kDialogId), nullptr);
        if (chapter == 0) {
            EXPECT_NE(App().mBoard, nullptr);
            EXPECT_EQ(Profile().selectedLevel, 0);
        } else if (chapter == 8) {
            ASSERT_NE(App().mCreditsScreen, nullptr);
            EXPECT_FALSE(static_cast<CreditsScreen*>(App().mCreditsScreen)->fromOptions);
        } else {
            EXPECT_NE(App().mMapScreen, nullptr);
            EXPECT_EQ(Profile().selectedLevel, 5);
        }
    }
}

TEST_F(StoryScreenTest, EndingTheChapterAtOnceFromTheScreen) {
    OpenChapter(2);
    App().GetStoryScreen()->OnClick(2);
    EXPECT_NE(App().mStoryScreen, nullptr);
    App().GetStoryScreen()->OnClick(1);
    EXPECT_EQ(App().mStoryScreen, nullptr);
    EXPECT_NE(App().mMapScreen, nullptr);
}

// The debug keys work only in cheat mode: a chapter's first page by number, the other set, previous and next page,
// the same page again, and the main menu.
TEST_F(StoryScreenTest, DebugKeysInCheatModeOnly) {
    StoryDialog* dialog = OpenChapter(1);
    ASSERT_NE(dialog, nullptr);
    App().SetCheatMode(false);
    dialog->KeyChar('n');
    EXPECT_EQ(dialog->page, 0);

    App().SetCheatMode(true);
    struct Step {
        int key;
        int chapter, page;
        bool expert;
    };
    const Step steps[] = {
        {'n', 1, 1, false}, {'N', 1, 2, false}, {'m', 1, 1, false}, {'r', 1, 1, false}, {'4', 3, 0, false},
        {'m', 3, 0, false}, {'e', 3, 0, true},  {'n', 3, 1, true},  {18, 3, 0, true},   {'9', 8, 0, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        dialog->KeyChar(step.key);
        EXPECT_EQ(dialog->chapter, step.chapter);
        EXPECT_EQ(dialog->page, step.page);
        EXPECT_EQ(dialog->expertSet, step.expert);
    }
    // The last page's 'n' stays there.
    dialog->ShowPage(8, 6);
    dialog->KeyChar('n');
    EXPECT_EQ(dialog->page, 6);
    dialog->KeyChar('q');
    App().SetCheatMode(false);
    EXPECT_EQ(App().mStoryScreen, nullptr);
    EXPECT_NE(App().mMainMenu, nullptr);
}

// Bubbles take their size from their text when the entry gives no height; bottom-aligned bubbles and captions end
// where their entry or the page says.
TEST_F(StoryScreenTest, BubblesAndCaptionsAreLaidOutFromTheirEntries) {
    StoryDialog* dialog = OpenChapter(1);
    ASSERT_NE(dialog, nullptr);
    GameTest::LoadStringsWith({
        {R"(<String id="959">)", R"(<String id="959" valign="1">)"},
        {R"(<String id="960" x="40" y="280" width="400" valign="1">)",
         R"(<String id="960" x="20" y="250" width="300" height="50" valign="1">)"},
        {R"(<String id="961" x="40" y="280" width="400" valign="1">)",
         R"(<String id="961" x="20" width="300" valign="1">)"},
        {R"(<String id="962" x="120" y="40" width="240">Beep! Boop! Time to see the world!)",
         R"(<String id="962" x="20" y="40" width="300">Beep!)"},
        {R"(<String id="963">)", R"(<String id="963" x="30" y="200" width="300" valign="1">)"},
        {R"(<String id="1006" x="40" y="290" width="400" valign="1">)", R"(<String id="1006" valign="1">)"},
    });
    Lumo::Font* font = FONT_MEDIUM;
    ASSERT_NE(font, nullptr);
    Lumo::Graphics measure;
    measure.SetFont(font);
    auto wrapped = [&](int id, int width) { return measure.GetWordWrappedHeight(width, GetGameString(id), 17); };
    const int oneLine = wrapped(962, 280);
    const int lines = wrapped(961, 280);
    ASSERT_LE(oneLine, font->GetHeight());
    ASSERT_GT(lines, font->GetHeight());

    struct BoxCase {
        const char* what;
        int id, tail, tail2;
        bool scene;
        int x, y, height, finalTail2;
    };
    const BoxCase boxes[] = {
        // One line with a negative tail: 21 taller than its text, the text 5 lower.
        {"one line, no pointer", 962, -10, 0, false, 20, 40, oneLine + 21, -5},
        {"one line, pointer below", 962, 0, 0, false, 20, 40, oneLine + 11, 0},
        {"lines, no pointer, bottom of the picture page", 961, -10, -5, false, 20, 300 - (lines + 11), lines + 11, 0},
        {"lines, pointer above, bottom of the picture page", 961, 0, -397, false, 20, 300 - (lines + 11), lines + 11,
         -397},
        {"lines, bottom of the ending scene", 961, -10, 0, true, 20, 310 - (lines + 11), lines + 11, 0},
        {"a given height and bottom keep the text's move", 960, -3, -5, false, 20, 200, 50, -5},
    };
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(c.what);
        StorySceneMode = c.scene;
        const StoryTextBox box = dialog->AddTextBox(c.id, 0, c.tail, c.tail2, 0);
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        EXPECT_EQ(box.height, c.height);
        EXPECT_EQ(box.tail, c.tail);
        EXPECT_EQ(box.tail2, c.finalTail2);
    }
    StorySceneMode = false;
    // A bubble without a width is still laid out.
    EXPECT_GT(dialog->AddTextBox(1006, 0, -10, 0, 0).height, 0);

    struct CaptionCase {
        const char* what;
        int id, x, y, width;
    };
    const CaptionCase captions[] = {
        {"no values: the picture's corner (10, 10)", 957, 10, 10, 455},
        {"bottom-aligned without y: bottom at 312", 959, 10, 312 - wrapped(959, 455), 455},
        {"bottom-aligned at its y", 963, 30, 200 - wrapped(963, 300), 300},
    };
    for (const CaptionCase& c : captions) {
        SCOPED_TRACE(c.what);
        const StoryCaption caption = dialog->AddCaption(c.id);
        EXPECT_EQ(caption.x, c.x);
        EXPECT_EQ(caption.y, c.y);
        EXPECT_EQ(caption.width, c.width);
        EXPECT_EQ(caption.color, 0);
        EXPECT_EQ(caption.shadowColor, 0);
    }
    GameTest::LoadStringsWith({});
}

// A caption without a place starts 10 pixels into the picture; its shadow lies 2 pixels lower right.
TEST_F(StoryScreenTest, PicturePageDrawing) {
    StoryDialog* dialog = OpenChapter(0);
    ASSERT_NE(dialog, nullptr);
    dialog->ShowPage(0, 2);
    ASSERT_NE(dialog->picture, nullptr);
    const int b = (600 - dialog->picture->GetWidth()) / 2;
    Drawn drawn;
    Draw(*dialog, drawn);
    std::vector<TestSupport::FontDraw> lines;
    for (const TestSupport::FontDraw& d : drawn.font.mDraws) {
        if (!d.text.empty() && GetGameString(957).ToStdString().find(d.text) == 0)
            lines.push_back(d);
    }
    ASSERT_EQ(lines.size(), 2u);
    // Baselines: the fixed-width font's ascent is 15.
    EXPECT_EQ(lines[0].x, b + 12);
    EXPECT_EQ(lines[0].y, 110 + 12 + 15);
    EXPECT_EQ(lines[0].color, Lumo::Color(0, 0, 0, 150));
    EXPECT_EQ(lines[1].x, b + 10);
    EXPECT_EQ(lines[1].y, 110 + 10 + 15);
    EXPECT_EQ(lines[1].color, Lumo::Color(255, 255, 255));
    // The picture is framed by the inner window 9 pixels around.
    bool framed = false;
    for (const TestSupport::ImageCall& call : drawn.screen.Calls("DrawImage"))
        framed = framed || (call.source == IMAGE_DIALOG_INNER_WINDOW && static_cast<int>(call.x) == b - 9);
    EXPECT_TRUE(framed);
}

// The robot flies in 30 updates; its bubble shows from the 31st.
TEST_F(StoryScreenTest, TheRobotsBubbleShowsOnceItHasArrived) {
    StoryDialog* dialog = OpenChapter(3);
    ASSERT_NE(dialog, nullptr);
    dialog->ShowPage(3, 3);
    const std::string bubble = GetGameString(970).ToStdString();
    for (int update = 1; update <= 32; ++update) {
        dialog->Update();
        Drawn drawn;
        Draw(*dialog, drawn);
        bool shown = false;
        for (const TestSupport::FontDraw& d : drawn.font.mDraws)
            shown = shown || (!d.text.empty() && bubble.find(d.text) != std::string::npos);
        EXPECT_EQ(shown, update >= 31) << update;
    }
}

// The robot's glow flickers from numbers drawn for painting only: drawing a frame leaves C's generator and the
// game's own where they were, so the frames drawn cannot change what updates do.
TEST_F(StoryScreenTest, DrawingTheRobotTakesNoNumbersFromThePlayGenerators) {
    StoryDialog* dialog = OpenChapter(3);
    ASSERT_NE(dialog, nullptr);
    dialog->ShowPage(3, 3);
    for (int i = 0; i < 10; ++i)
        dialog->Update();
    std::srand(7);
    Drawn drawn;
    Draw(*dialog, drawn);
    int glows = 0;
    for (const TestSupport::ImageCall& call : drawn.screen.Calls("DrawImage"))
        glows += call.source == IMAGE_ASSEMBLYBOTBLAST_ROTATE && call.drawMode == 1 ? 1 : 0;
    ASSERT_EQ(glows, 1);
    const int afterDrawing = std::rand();
    std::srand(7);
    EXPECT_EQ(afterDrawing, std::rand());
    Lumo::GetGlobalRandom().SRand(1234);
    Draw(*dialog, drawn);
    const int32_t next = Lumo::RandomNext();
    Lumo::GetGlobalRandom().SRand(1234);
    EXPECT_EQ(next, Lumo::RandomNext());
}

// On page 8 of the ending the saucer window blinks: hidden for the 7th to 14th and the 23rd to 30th update.
TEST_F(StoryScreenTest, TheSaucerWindowBlinksOnceOnTheEndingsPageEight) {
    StoryDialog* dialog = OpenChapter(8);
    ASSERT_NE(dialog, nullptr);
    for (int page = 1; page <= 8; ++page)
        Click(dialog->firstButton);
    ASSERT_EQ(dialog->page, 8);
    std::set<int> hidden;
    for (int update = 1; update <= 60; ++update) {
        dialog->Update();
        Drawn drawn;
        Draw(*dialog, drawn);
        bool window = false;
        for (const TestSupport::ImageCall& call : drawn.screen.Calls("DrawImage"))
            window = window || call.source == IMAGE_STORYEND_SAUCERWINDOW;
        if (!window)
            hidden.insert(update);
    }
    std::set<int> expected;
    for (int u = 7; u <= 14; ++u)
        expected.insert(u);
    for (int u = 23; u <= 30; ++u)
        expected.insert(u);
    EXPECT_EQ(hidden, expected);
    // The next pages do not start it again.
    Click(dialog->firstButton);
    EXPECT_EQ(dialog->flashCounter, 0);
}

// Without the focus nothing on the page moves, but a language reload still builds the page again.
TEST_F(StoryScreenTest, WithoutTheFocusNothingMoves) {
    StoryDialog* dialog = OpenChapter(8);
    ASSERT_NE(dialog, nullptr);
    App().mHasFocus = false;
    const int speaking = dialog->speakCountdown;
    const float scroll = dialog->scroll;
    for (int i = 0; i < 50; ++i)
        dialog->Update();
    EXPECT_EQ(dialog->speakCountdown, speaking);
    EXPECT_EQ(dialog->scroll, scroll);
    dialog->textBoxes.clear();
    LocalizationReloaded = true;
    dialog->Update();
    LocalizationReloaded = false;
    EXPECT_EQ(dialog->textBoxes.size(), 1u);

    dialog->ShowPage(3, 3);
    for (int i = 0; i < 50; ++i)
        dialog->Update();
    EXPECT_EQ(dialog->robotFlightTicks, 0);
    App().mHasFocus = true;
    for (int i = 0; i < 50; ++i)
        dialog->Update();
    EXPECT_EQ(dialog->robotFlightTicks, 50);
}

} // namespace

namespace {

// The story by play: the map's check after a level shows the chapter that the win opened, once. The level's end
// leaves the campaign as a win does: the new current level, and the flags of a won level and a new level.
class StoryByPlayTest : public StoryScreenTest {
protected:
    void Win(int newCurrent, bool opened) {
        Profile().SetCurrentLevel(newCurrent);
        Profile().SetLevelWon(true);
        Profile().SetNewLevelReached(opened);
    }
    // The chapter on screen read to its end by its button; its page count, or -1 when no story is shown.
    int ReadChapter() {
        auto* dialog = dynamic_cast<StoryDialog*>(App().GetDialog(StoryDialog::kDialogId));
        if (App().mStoryScreen == nullptr || dialog == nullptr)
            return -1;
        for (int i = 0; dialog->IsSliding() && i < 200; ++i)
            Steps(1);
        const int pages = dialog->pageCount;
        for (int page = 0; page < pages; ++page)
            Click(dialog->firstButton);
        Steps(1);
        return pages;
    }
};

TEST_F(StoryByPlayTest, AWinThatOpensAStageShowsItsChapterOnce) {
    struct Case {
        const char* what;
        int campaign;
        int rewindTo; // -1: none
        int newCurrent;
        bool opened;
        int chapter; // -1: the map
        int pages;
    };
    const Case cases[] = {
        {"story, level 9 won the first time", 0, -1, 10, true, 1, 5},
        {"story, level 9 won again", 0, -1, 10, false, -1, 0},
        {"story, level 14 won", 0, -1, 15, true, -1, 0},
        {"story, level 19 won", 0, -1, 20, true, 2, 3},
        {"story, level 69 won", 0, -1, 70, true, 7, 7},
        {"story, rewound to 5, level 9 won again", 0, 5, 10, true, 1, 5},
        {"story, the last level won", 0, -1, 80, true, 8, 11},
        {"expert, level 9 won the first time", 1, -1, 10, true, 1, 7},
        {"expert, level 9 won again", 1, -1, 10, false, -1, 0},
        {"expert, the last level won", 1, -1, 80, true, 8, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Profile().activeCampaign = c.campaign;
        if (c.rewindTo >= 0) {
            Win(12, false);
            Profile().selectedLevel = c.rewindTo;
            Profile().RewindToSelectedLevel();
        }
        Win(c.newCurrent, c.opened);
        App().GoToMapOrStory(true);
        Steps(1);
        if (c.chapter < 0) {
            EXPECT_NE(App().mMapScreen, nullptr);
            EXPECT_FALSE(Profile().HasLevelResult());
            continue;
        }
        ASSERT_NE(App().GetStoryScreen(), nullptr);
        EXPECT_EQ(App().GetStoryScreen()->chapter, c.chapter);
        // The story takes the result away: the next visit shows the map.
        EXPECT_FALSE(Profile().HasLevelResult());
        EXPECT_EQ(ReadChapter(), c.pages);
        if (c.chapter == 8) {
            ASSERT_NE(App().mCreditsScreen, nullptr);
            EXPECT_FALSE(App().GetCreditsScreen()->fromOptions);
            EXPECT_EQ(App().GetCreditsScreen()->expert, c.campaign == 1);
            // The aliens' portrait is there although the story released its pictures on the way out.
            bool aliens = false;
            for (const CreditsLine& line : App().GetCreditsScreen()->lines)
                aliens = aliens || (line.text == GetGameString(783) && line.image != nullptr &&
                                    line.image == IMAGE_STORY_CREDIT_ALIENS);
            EXPECT_TRUE(aliens);
            App().GetCreditsScreen()->OnClick(0);
            EXPECT_NE(App().mMainMenu, nullptr);
        } else {
            EXPECT_NE(App().mMapScreen, nullptr);
        }
        App().GoToMapOrStory(true);
        EXPECT_NE(App().mMapScreen, nullptr);
    }
}

// A result left on the sheet (the player quit to the menu first) shows its chapter when the map is next asked for.
TEST_F(StoryByPlayTest, AResultLeftForLaterShowsItsChapterThen) {
    Win(10, true);
    App().QuitToMainMenu();
    EXPECT_TRUE(Profile().HasLevelResult());
    App().GoToMapOrStory(true);
    ASSERT_NE(App().GetStoryScreen(), nullptr);
    EXPECT_EQ(App().GetStoryScreen()->chapter, 1);
}

// The first start: no level played, the map; the prologue is the map's Play on level 0, and reading it starts
// level 0.
TEST_F(StoryByPlayTest, AtTheFirstStartTheMapComesFirst) {
    App().GoToMapOrStory(true);
    EXPECT_NE(App().mMapScreen, nullptr);
    App().GoToStory(0);
    Steps(1);
    EXPECT_EQ(ReadChapter(), 4);
    EXPECT_NE(App().mBoard, nullptr);
    EXPECT_EQ(Profile().selectedLevel, 0);
}

} // namespace
