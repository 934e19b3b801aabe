// What a new player must be able to read and see whole, measured on the screens as the game draws them on its built
// data: a label, a button or an ornament is found by drawing the screen with it and without it (its pixels are the
// ones that change), so every measure takes the drawn bounds, not the layout's numbers.
#include "ScreenRun.h"

#include "../GameTestSupport.h"
#include "game/app/MyApp.h"
#include "game/board/Board.h"
#include "game/board/Customer.h"
#include "game/data/CampaignProgress.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/data/LevelResults.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "game/screens/EndLevelDialog.h"
#include "game/screens/FameScreen.h"
#include "game/screens/ItemChooseDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MapScreen.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/SimpleLabelButton.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

using ScreenPixels = std::vector<uint32_t>;
constexpr int kReadableWidth = 800;
constexpr int kReadableHeight = 600;

// Where a surface ends: a channel that differs by more than this from the pixels around it. Paper with its ruling,
// a shaded band or a button's face stay within it; the stroke of a box, the edge of a band or a frame do not.
constexpr int kSurfaceSpread = 48;

// The pixels that differ between the screen drawn with something and drawn without it, inside an area.
struct DrawnPart {
    std::vector<size_t> at;
    Lumo::Rect box;
    bool Empty() const { return at.empty(); }
};

DrawnPart PartBetween(const ScreenPixels& with, const ScreenPixels& without, const Lumo::Rect& area) {
    DrawnPart drawn;
    int left = kReadableWidth, top = kReadableHeight, right = -1, bottom = -1;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, kReadableHeight); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, kReadableWidth); ++x) {
            const size_t i = size_t(y) * kReadableWidth + size_t(x);
            if (with[i] == without[i])
                continue;
            drawn.at.push_back(i);
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0)
        drawn.box = Lumo::Rect(left, top, right - left + 1, bottom - top + 1);
    return drawn;
}

std::string RectText(const Lumo::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

int ChannelOf(uint32_t argb, int shift) {
    return int((argb >> shift) & 0xFF);
}

// Relative luminance of an sRGB colour, and the contrast ratio of two colours (1 to 21).
double RelativeLuminance(uint32_t argb) {
    auto linear = [](int c) {
        const double s = c / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(ChannelOf(argb, 16)) + 0.7152 * linear(ChannelOf(argb, 8)) +
           0.0722 * linear(ChannelOf(argb, 0));
}

double ContrastRatioOf(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A label's contrast: each of its drawn pixels against the pixel behind it, and the ratio that the strongest
// quarter of them reach. Smoothed edges count for little; an outline that looks like the background counts as the
// label (a word drawn mostly in such an outline reads poorly whatever its thin core).
struct LabelContrastMeasure {
    double strongQuarter = 0;
    double median = 0;
};

LabelContrastMeasure ContrastOfLabel(const ScreenPixels& with, const ScreenPixels& without, const DrawnPart& label) {
    std::vector<double> ratios;
    for (size_t i : label.at)
        ratios.push_back(ContrastRatioOf(with[i], without[i]));
    std::sort(ratios.begin(), ratios.end());
    LabelContrastMeasure c;
    if (!ratios.empty()) {
        c.strongQuarter = ratios[ratios.size() * 3 / 4];
        c.median = ratios[ratios.size() / 2];
    }
    return c;
}

// The widest spread of one channel over the pixels around something drawn (its box grown by a pixel) on the screen
// drawn without it: within kSurfaceSpread it stands on one surface, with no edge under or beside it.
int ChannelSpreadAround(const ScreenPixels& without, const Lumo::Rect& box) {
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (int y = std::max(box.y - 1, 0); y <= std::min(box.y + box.height, kReadableHeight - 1); ++y) {
        for (int x = std::max(box.x - 1, 0); x <= std::min(box.x + box.width, kReadableWidth - 1); ++x) {
            const uint32_t p = without[size_t(y) * kReadableWidth + size_t(x)];
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], ChannelOf(p, 16 - 8 * c));
                high[c] = std::max(high[c], ChannelOf(p, 16 - 8 * c));
            }
        }
    }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

// Whether an edge (a pixel off the surface just outside the box) lies within reach on each of the four sides, along
// the box's middle row and column: the box or frame that holds what was drawn.
bool EnclosedWithin(const ScreenPixels& without, const Lumo::Rect& box, int reachX, int reachY) {
    const int midX = box.x + box.width / 2;
    const int midY = box.y + box.height / 2;
    auto edgeFound = [&](int x, int y, int dx, int dy, int reach) {
        const uint32_t surface = without[size_t(y) * kReadableWidth + size_t(x)];
        for (int k = 1; k <= reach; ++k) {
            const int px = x + dx * k;
            const int py = y + dy * k;
            if (px < 0 || py < 0 || px >= kReadableWidth || py >= kReadableHeight)
                return false;
            const uint32_t p = without[size_t(py) * kReadableWidth + size_t(px)];
            for (int shift : {16, 8, 0})
                if (std::abs(ChannelOf(p, shift) - ChannelOf(surface, shift)) > kSurfaceSpread)
                    return true;
        }
        return false;
    };
    return edgeFound(box.x - 1, midY, -1, 0, reachX) && edgeFound(box.x + box.width, midY, 1, 0, reachX) &&
           edgeFound(midX, box.y - 1, 0, -1, reachY) && edgeFound(midX, box.y + box.height, 0, 1, reachY);
}

// The fewest steps (diagonal steps count one) from any pixel of one drawing to any of the other, up to limit.
int StepsBetween(const DrawnPart& a, const DrawnPart& b, int limit) {
    std::vector<bool> inB(size_t(kReadableWidth) * kReadableHeight, false);
    for (size_t i : b.at)
        inB[i] = true;
    int best = limit;
    for (size_t i : a.at) {
        const int x = int(i % kReadableWidth);
        const int y = int(i / kReadableWidth);
        for (int dy = -best + 1; dy < best; ++dy) {
            for (int dx = -best + 1; dx < best; ++dx) {
                const int px = x + dx;
                const int py = y + dy;
                if (px < 0 || py < 0 || px >= kReadableWidth || py >= kReadableHeight)
                    continue;
                if (inB[size_t(py) * kReadableWidth + size_t(px)])
                    best = std::min(best, std::max(std::abs(dx), std::abs(dy)));
            }
        }
    }
    return best;
}

// The board's side of a results sheet opened without a board.
class ResultsSheetHost : public LevelEndHost {
public:
    void OnDialogClick(int, int) override {}
    void UpdateDisplayedMoney() override {}
    void MarkBoardDirty() override {}
    void RestartLevel() override {}
};

class ReadableScreensTest : public GameTest::ScreenRunTest {
protected:
    void TearDown() override { LoadGameStrings(GameTest::DataPath("strings/strings.xml")); }

    // The screen as the widget manager draws it, in software, with the pointer resting where it hovers nothing.
    static ScreenPixels Screen() {
        App().mWidgetManager->MouseMove(799, 599);
        Lumo::MemoryImage picture(&App());
        picture.Create(kReadableWidth, kReadableHeight);
        std::fill(picture.GetBits(), picture.GetBits() + kReadableWidth * kReadableHeight, 0xFF000000u);
        picture.BitsChanged();
        Lumo::Graphics g(&picture);
        App().mWidgetManager->DrawWidgetsTo(&g);
        return ScreenPixels(picture.GetBits(), picture.GetBits() + kReadableWidth * kReadableHeight);
    }
    // The screen drawn with the string table as shipped and with the one string emptied.
    static void WithAndWithoutString(const std::string& shipped, const std::string& emptied, ScreenPixels& with,
                                     ScreenPixels& without) {
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
        with = Screen();
        GameTest::LoadStringsWith({{shipped, emptied}});
        without = Screen();
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    }
    static void CloseDialogs() {
        while (App().GetDialogCount() > 0)
            App().KillDialog(App().mDialogList.back());
    }
    static bool StepUntil(int limit, const std::function<bool()>& done) {
        for (int i = 0; i < limit && !done(); ++i)
            Steps(1);
        return done();
    }
    // A dialog that slides in, in its resting place.
    static void UntilSlid(Lumo::SimpleDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(StepUntil(400, [&] { return !dialog->IsSliding(); }));
    }
    // Something drawn stands on one surface (no edge under or beside it) and, when reach is given, inside the box
    // or frame whose edges lie within that reach.
    static void ExpectInside(const std::string& what, const ScreenPixels& without, const DrawnPart& drawn,
                             int reachX = 0, int reachY = 0) {
        ASSERT_FALSE(drawn.Empty()) << what << " is drawn";
        EXPECT_LE(ChannelSpreadAround(without, drawn.box), kSurfaceSpread)
            << what << " at " << RectText(drawn.box) << " crosses an edge";
        if (reachX > 0) {
            EXPECT_TRUE(EnclosedWithin(without, drawn.box, reachX, reachY))
                << what << " at " << RectText(drawn.box) << " has no box around it";
        }
    }
};

TEST_F(ReadableScreensTest, NamedLabelsStandOutFromWhatLiesBehindThemAtLeastThreeToOne) {
    struct Measured {
        std::string label;
        DrawnPart drawn;
        LabelContrastMeasure contrast;
    };
    std::vector<Measured> measured;
    auto measure = [&](const std::string& label, const ScreenPixels& with, const ScreenPixels& without,
                       const Lumo::Rect& area) {
        const DrawnPart drawn = PartBetween(with, without, area);
        measured.push_back({label, drawn, ContrastOfLabel(with, without, drawn)});
    };

    // The menu with a player: the name, and the change-player line under it.
    Profile().name = Lumo::UniString("Alice");
    App().QuitToMainMenu();
    Steps(3);
    auto* menu = dynamic_cast<MainMenu*>(App().mMainMenu);
    ASSERT_NE(menu, nullptr);
    ScreenPixels with = Screen();
    Profile().name = Lumo::UniString();
    ScreenPixels without = Screen();
    Profile().name = Lumo::UniString("Alice");
    measure("the player's name", with, without, Lumo::Rect(240, 170, 320, 40));
    auto* changePlayer = dynamic_cast<Lumo::SimpleLabelButton*>(menu->changePlayerButton);
    ASSERT_NE(changePlayer, nullptr);
    const Lumo::Color shown = changePlayer->textColors[0];
    with = Screen();
    changePlayer->textColors[0] = Lumo::Color(0, 0, 0, 0);
    without = Screen();
    changePlayer->textColors[0] = shown;
    measure("Change Player", with, without,
            Lumo::Rect(changePlayer->x, changePlayer->y, changePlayer->width, changePlayer->height));

    // The first level on the shipped data: the goal on the empty goal bar, and a customer paid with three stars
    // ("Good") in the yellow bubble of a customer who waited.
    Profile().selectedLevel = 0;
    App().GoToBoard();
    ASSERT_TRUE(StepUntil(3000, [] {
        auto* board = dynamic_cast<Board*>(App().mBoard);
        if (board == nullptr || App().mTransition != nullptr)
            return false;
        // The lesson's first dialog, closed as the player closes it.
        auto* lesson = dynamic_cast<Lumo::SimpleDialog*>(App().GetDialog(15));
        if (lesson != nullptr && !lesson->IsSliding() && lesson->firstButton != nullptr)
            Click(lesson->firstButton);
        for (CustomerSlot& place : board->counter.counterPlaces)
            if (place.customer && place.customer->IsSeatedAndWaiting())
                return true;
        return false;
    })) << "a customer at the counter of level 1";
    auto* board = dynamic_cast<Board*>(App().mBoard);
    ASSERT_LT(board->display.displayedMoney, board->setUp.earningGoal);
    WithAndWithoutString("<String id=\"6\">$%s1</String>", "<String id=\"6\"/>", with, without);
    measure("the goal on the empty goal bar", with, without, Lumo::Rect(30, 24, 102, 17));

    Customer* customer = nullptr;
    for (CustomerSlot& place : board->counter.counterPlaces)
        if (place.customer && place.customer->IsSeatedAndWaiting())
            customer = place.customer.Get();
    ASSERT_NE(customer, nullptr);
    customer->waited = (customer->thresholds[CustomerBase::T2] + customer->thresholds[CustomerBase::T3]) / 2;
    customer->base = 10;
    customer->tip = 2;
    customer->leaveCounter = 21;
    ASSERT_EQ(customer->GetServiceStars(), 3);
    ASSERT_EQ(customer->BubbleImageId(), IMAGE_SPEECHBUBBLE_YELLOW_ID);
    WithAndWithoutString("<String id=\"30\">Good</String>", "<String id=\"30\"/>", with, without);
    const int a = int(customer->x);
    const int b = int(customer->y) + 4 * customer->walk;
    measure("Good in the payment bubble", with, without, Lumo::Rect(a - 81, b - 45, 162, 44));

    ASSERT_EQ(measured.size(), 4u);
    for (const Measured& m : measured) {
        ASSERT_FALSE(m.drawn.Empty()) << m.label << " is drawn";
        EXPECT_GE(m.contrast.strongQuarter, 3.0)
            << m.label << " at " << RectText(m.drawn.box) << ": " << m.contrast.strongQuarter << ":1 (median "
            << m.contrast.median << ":1 over " << m.drawn.at.size() << " pixels)";
    }
}

TEST_F(ReadableScreensTest, HeaderStarsKeepClearOfTheFirstLineInEveryShortDialog) {
    const struct {
        const char* name;
        int header;
        Lumo::UniString lines;
    } dialogs[] = {
        {"Locked", 275, GetGameString(279)},
        {"Quit Game?", 277, GetGameString(278)},
        {"Delete Player?", 352, FormatGameString(353, Lumo::UniString("Alice"))},
        {"New!", 1069, GetGameString(1075)},
        {"Oops!", 1070, GetGameString(1082)},
        {"Well Done!", 1071, GetGameString(1085)},
        {"New Modes Unlocked!", 273, GetGameString(281) + Lumo::UniString("\n\n") + GetGameString(282)},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        CloseDialogs();
        Lumo::Dialog* dialog = App().DoDialog(90, true, GetGameString(d.header), d.lines, GetGameString(0), 3);
        ASSERT_NE(dialog, nullptr);
        const Lumo::Rect area(dialog->x, dialog->y, dialog->width, dialog->height);
        const ScreenPixels with = Screen();
        Lumo::Image* stars = IMAGE_DIALOG_STARS;
        IMAGE_DIALOG_STARS = nullptr;
        const ScreenPixels withoutStars = Screen();
        IMAGE_DIALOG_STARS = stars;
        const Lumo::UniString lines = dialog->lines;
        dialog->lines = Lumo::UniString();
        const ScreenPixels withoutText = Screen();
        dialog->lines = lines;
        const DrawnPart starInk = PartBetween(with, withoutStars, area);
        const DrawnPart textInk = PartBetween(with, withoutText, area);
        ASSERT_FALSE(starInk.Empty());
        ASSERT_FALSE(textInk.Empty());
        EXPECT_GE(StepsBetween(starInk, textInk, 4), 2)
            << "stars " << RectText(starInk.box) << ", text " << RectText(textInk.box);
        CloseDialogs();
    }
}

TEST_F(ReadableScreensTest, SheetAndDialogTextsButtonsAndSilhouettesStayInsideTheirBoxes) {
    // The results sheet of a lost first level: the date and the level number inside their boxes.
    Profile().name = Lumo::UniString("Alice");
    LevelRecord* level = App().GetLevelParser()->GetLevel(0);
    ASSERT_NE(level, nullptr);
    LevelResults results;
    results.level = level;
    results.earningGoal = 20;
    results.levelMoney = 16;
    results.levelCustomers = 6;
    ResultsSheetHost host;
    EndLevelDialog* sheet = EndLevelDialog::Open(results, false, &host);
    UntilSlid(sheet);
    const Lumo::Rect sheetArea(sheet->x, sheet->y, sheet->width, sheet->height);
    for (Lumo::UniString EndLevelDialog::*text : {&EndLevelDialog::dateText, &EndLevelDialog::roundText}) {
        const Lumo::UniString kept = sheet->*text;
        ASSERT_FALSE(kept.IsEmpty());
        const ScreenPixels with = Screen();
        sheet->*text = Lumo::UniString();
        const ScreenPixels without = Screen();
        sheet->*text = kept;
        ExpectInside("the results sheet's " + kept.ToUtf8(), without, PartBetween(with, without, sheetArea), 30, 16);
    }
    CloseDialogs();

    // The map's level dialog with a best score: the title on one surface, not on the edge of the band.
    Profile().SetLevelBestScore(0, 23);
    Profile().selectedLevel = 0;
    App().GoToMapOrStory(false);
    ASSERT_TRUE(StepUntil(400, [] {
        auto* dialog = dynamic_cast<Lumo::SimpleDialog*>(App().GetDialog(7));
        return App().mMapScreen != nullptr && App().mTransition == nullptr && dialog != nullptr && !dialog->IsSliding();
    }));
    Lumo::Dialog* levelDialog = App().GetDialog(7);
    ScreenPixels with, without;
    WithAndWithoutString("<String id=\"292\">Level %s1</String>", "<String id=\"292\"/>", with, without);
    ExpectInside("the map dialog's title", without,
                 PartBetween(with, without,
                             Lumo::Rect(levelDialog->x, levelDialog->y, levelDialog->width, levelDialog->height)));

    // The menu item offered on the map: Cancel inside the dialog's frame.
    CloseDialogs();
    auto* map = dynamic_cast<MapScreen*>(App().mMapScreen);
    ASSERT_NE(map, nullptr);
    Profile().ActiveCampaign().currentLevel = 1;
    Profile().ActiveCampaign().highestLevel = 1;
    Profile().selectedLevel = 1;
    ASSERT_TRUE(map->OpenItemChoice(true));
    auto* choice = dynamic_cast<ItemChooseDialog*>(App().GetDialog(6));
    UntilSlid(choice);
    ASSERT_NE(choice->secondButton, nullptr);
    with = Screen();
    choice->secondButton->SetVisible(false);
    without = Screen();
    choice->secondButton->SetVisible(true);
    ExpectInside("Cancel", without, PartBetween(with, without, Lumo::Rect(0, 0, kReadableWidth, kReadableHeight)), 400,
                 200);
    CloseDialogs();

    // The hall of fame's trophies of a new player, on their first page as saved: each cup's outline inside its
    // cell.
    FameScreen::Kept() = FameScreen::Remembered();
    App().GoToFame();
    Steps(2);
    auto* fame = dynamic_cast<FameScreen*>(App().mFameScreen);
    ASSERT_NE(fame, nullptr);
    fame->OnPress(0);
    with = Screen();
    std::vector<Lumo::Image*> cups;
    for (int id = IMAGE_FAME_TROPHY1_CUTOUT_ID; id <= IMAGE_FAME_TROPHY5_CUTOUT_ID; ++id) {
        cups.push_back(*FetchImageSlotById(ResourceId(id)));
        *FetchImageSlotById(ResourceId(id)) = nullptr;
    }
    without = Screen();
    for (int id = IMAGE_FAME_TROPHY1_CUTOUT_ID; id <= IMAGE_FAME_TROPHY5_CUTOUT_ID; ++id)
        *FetchImageSlotById(ResourceId(id)) = cups[size_t(id - IMAGE_FAME_TROPHY1_CUTOUT_ID)];
    int cells = 0;
    for (Lumo::Widget* cell : fame->controls.trophyButtons) {
        if (cell == nullptr || !cell->visible)
            continue;
        ++cells;
        ExpectInside("the cup of the cell at " + std::to_string(cell->x) + ", " + std::to_string(cell->y), without,
                     PartBetween(with, without, Lumo::Rect(cell->x, cell->y - 40, cell->width, 140)), 120, 100);
    }
    EXPECT_GT(cells, 0);
    FameScreen::Kept() = FameScreen::Remembered();

    // The menu of a player who finished the story: "Story Complete" on the ribbon's banner.
    App().QuitToMainMenu();
    CampaignProgress& story = Profile().campaigns[0];
    story.highestLevel = story.currentLevel = 80;
    story.completed = true;
    Profile().firstNoticeShown = Profile().secondNoticeShown = true;
    App().QuitToMainMenu();
    Steps(3);
    CloseDialogs();
    WithAndWithoutString("<String id=\"269\" ty=\"27\">Story Complete</String>", "<String id=\"269\" ty=\"27\"/>", with,
                         without);
    ExpectInside("Story Complete", without, PartBetween(with, without, Lumo::Rect(540, 250, 260, 260)), 40, 20);
}

} // namespace
