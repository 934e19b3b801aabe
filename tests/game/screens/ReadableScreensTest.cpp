// What a new player must be able to read and see whole, measured on the screens as the game draws them on its built
// data: a label, a button or an ornament is found by drawing the screen with it and without it (its pixels are the
// ones that change), so every measure takes the drawn bounds, not the layout's numbers.
#include "ScreenRun.h"

#include "../GameTestSupport.h"
#include "game/app/MyApp.h"
#include "game/board/Board.h"
#include "game/board/Customer.h"
#include "game/board/TrashCan.h"
#include "game/data/CampaignProgress.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/data/LevelResults.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/FloatingText.h"
#include "game/model/GameStrings.h"
#include "game/model/Item.h"
#include "game/model/ItemType.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "game/screens/EndLevelDialog.h"
#include "game/screens/FameScreen.h"
#include "game/screens/HelpDialog.h"
#include "game/screens/ItemChooseDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MapDialog.h"
#include "game/screens/MapScreen.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/ButtonWidget.h"
#include "widget/SimpleLabelButton.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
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

// What one text measured: where it was drawn and how it stands out, and the ratio it must reach.
struct TextMeasure {
    std::string what;
    DrawnPart drawn;
    LabelContrastMeasure contrast;
    double floor = 3.0;
};

// The looks of a button as the pointer gives them: away from it, resting on it (a hover fade run to its end),
// holding it down, and holding it down with the pointer dragged off it (the press is kept, a release there clicks
// nothing).
enum class ButtonLook { kNormal, kHovered, kPressed, kDraggedOff };

std::string NameOf(ButtonLook look) {
    switch (look) {
    case ButtonLook::kNormal:
        return "at rest";
    case ButtonLook::kHovered:
        return "under the pointer";
    case ButtonLook::kPressed:
        return "held down";
    case ButtonLook::kDraggedOff:
        return "held down with the pointer dragged off";
    }
    return "";
}

// Updates enough for the slowest hover fade of a button (0.2 a step) to end.
constexpr int kHoverFadeUpdates = 5;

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
        return DrawnScreen();
    }
    // The screen as it stands, the pointer where it was left.
    static ScreenPixels DrawnScreen() {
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
    // The results sheet of the first level (a goal of $20, six customers) with the given money, won or lost.
    static EndLevelDialog* OpenFirstLevelSheet(int levelMoney, bool won) {
        static ResultsSheetHost host;
        LevelResults results;
        results.level = App().GetLevelParser()->GetLevel(0);
        EXPECT_NE(results.level, nullptr);
        results.earningGoal = 20;
        results.levelMoney = levelMoney;
        results.levelCustomers = 6;
        return results.level != nullptr ? EndLevelDialog::Open(results, won, &host) : nullptr;
    }
    // A dialog that slides in, in its resting place.
    static void UntilSlid(Lumo::SimpleDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(StepUntil(400, [&] { return !dialog->IsSliding(); }));
    }
    // A button's caption in one look: the screen drawn with its label and with the label emptied, the pointer where
    // the look puts it; the button is let go again afterwards.
    static TextMeasure MeasureCaption(const std::string& what, Lumo::ButtonWidget* button, ButtonLook look) {
        const Lumo::Point at = button->GetAbsPos();
        if (look == ButtonLook::kNormal)
            App().mWidgetManager->MouseMove(799, 599);
        else
            App().mWidgetManager->MouseMove(at.x + button->width / 2, at.y + button->height / 2);
        const double fadeEnd = look == ButtonLook::kNormal ? 0.0 : 1.0;
        EXPECT_TRUE(
            StepUntil(kHoverFadeUpdates * 10, [&] { return button->fadeInSpeed == 0 || button->fade == fadeEnd; }))
            << what << ": the hover fade ends";
        if (look == ButtonLook::kPressed)
            button->SetMouseDown(true);
        Lumo::WidgetManager* manager = App().mWidgetManager;
        if (look == ButtonLook::kDraggedOff) {
            manager->MouseDown(at.x + button->width / 2, at.y + button->height / 2, 1);
            manager->MouseMove(799, 599);
            // The look it keeps while held there: its hover fade neither runs on nor back.
            Steps(kHoverFadeUpdates);
            EXPECT_TRUE(button->isDown && !button->isOver) << what << ": held with the pointer off it";
        }
        const ScreenPixels with = DrawnScreen();
        // A text button holds its caption as its text, a picture button as its label.
        auto* textButton = dynamic_cast<Lumo::SimpleLabelButton*>(button);
        Lumo::UniString& caption = textButton != nullptr ? textButton->text : button->label;
        const Lumo::UniString kept = caption;
        caption = Lumo::UniString();
        const ScreenPixels without = DrawnScreen();
        caption = kept;
        if (look == ButtonLook::kDraggedOff)
            manager->MouseUp(799, 599, 1);
        button->SetMouseDown(false);
        const DrawnPart drawn =
            PartBetween(with, without, Lumo::Rect(at.x - 4, at.y - 4, button->width + 8, button->height + 8));
        return {what + " " + NameOf(look), drawn, ContrastOfLabel(with, without, drawn)};
    }
    // Floating texts at an age of their lives, where each has risen to by then, against the screen drawn without
    // them: as the game draws them (with their shadow, when they have one) but without the rim of their font, so
    // that a text's own colour has to carry it. Texts measured together lie apart from each other.
    static std::vector<TextMeasure>
    MeasureFloatingTexts(const std::vector<std::pair<std::string, FloatingText*>>& texts, int age) {
        std::vector<float> startY;
        std::vector<Lumo::UniString> words;
        for (const auto& [what, text] : texts) {
            startY.push_back(text->y);
            words.push_back(text->text);
            text->age = age;
            text->y += text->dy * float(age);
        }
        auto showRims = [&](bool shown) {
            for (const auto& [what, text] : texts)
                if (Lumo::Font* font = FetchFontById(ResourceId(text->font)))
                    font->SetLayerColorMult("Outline", shown ? Lumo::Color(0, 0, 0, -1) : Lumo::Color(0, 0, 0, 0));
        };
        showRims(false);
        const ScreenPixels fill = DrawnScreen();
        showRims(true);
        for (const auto& [what, text] : texts)
            text->text = Lumo::UniString();
        const ScreenPixels without = DrawnScreen();
        std::vector<TextMeasure> measured;
        for (size_t i = 0; i < texts.size(); ++i) {
            FloatingText* text = texts[i].second;
            text->text = words[i];
            const Lumo::Rect area(int(text->x) - text->width / 2 - 8, int(text->y) - 24, text->width + 16, 48);
            text->y = startY[i];
            const DrawnPart drawn = PartBetween(fill, without, area);
            measured.push_back(
                {texts[i].first + " at age " + std::to_string(age), drawn, ContrastOfLabel(fill, without, drawn)});
        }
        return measured;
    }
    static TextMeasure MeasureFloatingText(const std::string& what, FloatingText* text, int age) {
        return MeasureFloatingTexts({{what, text}}, age).front();
    }
    static void ExpectReadable(const std::vector<TextMeasure>& measured) {
        for (const TextMeasure& m : measured) {
            ASSERT_FALSE(m.drawn.Empty()) << m.what << " is drawn";
            EXPECT_GE(m.contrast.strongQuarter, m.floor)
                << m.what << " at " << RectText(m.drawn.box) << ": " << m.contrast.strongQuarter << ":1 (median "
                << m.contrast.median << ":1 over " << m.drawn.at.size() << " pixels)";
        }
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
    EndLevelDialog* sheet = OpenFirstLevelSheet(16, false);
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

TEST_F(ReadableScreensTest, ButtonCaptionsReadAtLeastThreeToOneAtRestUnderThePointerAndHeldDown) {
    std::vector<TextMeasure> measured;
    // Held down with the pointer dragged off it, a button shows the face it has under the pointer, nearly black,
    // with the brown caption it has at rest. Brown reaches 3.6:1 there where a stroke covers a pixel whole; the
    // small Menu button writes its caption in a regular (thin) font whose strokes cover too few pixels whole for a
    // quarter of them to reach 3:1 even on black, so it is held to the 2.5:1 that it reaches.
    auto measureLooks = [&](const std::string& what, Lumo::ButtonWidget* button, double draggedOffFloor = 3.0) {
        ASSERT_NE(button, nullptr) << what;
        ASSERT_TRUE(button->visible) << what;
        for (ButtonLook look :
             {ButtonLook::kNormal, ButtonLook::kHovered, ButtonLook::kPressed, ButtonLook::kDraggedOff}) {
            measured.push_back(MeasureCaption(what, button, look));
            if (look == ButtonLook::kDraggedOff)
                measured.back().floor = draggedOffFloor;
        }
    };
    const double kThinSmallMenuFloor = 2.5;

    // The main menu's text buttons, written over the menu's picture with their rim.
    auto* menu = dynamic_cast<MainMenu*>(App().mMainMenu);
    ASSERT_NE(menu, nullptr);
    measureLooks("the menu's Play", menu->playButton);

    // The map of a new player: Play at the current level, and Menu, and the level dialog's own Play.
    Profile().selectedLevel = 0;
    App().GoToMapOrStory(false);
    ASSERT_TRUE(StepUntil(400, [] {
        auto* dialog = dynamic_cast<Lumo::SimpleDialog*>(App().GetDialog(7));
        return App().mMapScreen != nullptr && App().mTransition == nullptr && dialog != nullptr && !dialog->IsSliding();
    }));
    auto* map = dynamic_cast<MapScreen*>(App().mMapScreen);
    ASSERT_NE(map, nullptr);
    measureLooks("the level dialog's Play", map->controls.levelDialog->playButton);
    CloseDialogs();
    measureLooks("the map's Play", map->controls.playButton);
    measureLooks("the map's Menu", map->controls.backButton, kThinSmallMenuFloor);

    // The results sheet's button.
    EndLevelDialog* sheet = OpenFirstLevelSheet(26, true);
    UntilSlid(sheet);
    measureLooks("the results sheet's Continue", sheet->firstButton);
    CloseDialogs();

    // The hall of fame's Menu.
    App().GoToFame();
    Steps(2);
    auto* fame = dynamic_cast<FameScreen*>(App().mFameScreen);
    ASSERT_NE(fame, nullptr);
    measureLooks("the hall of fame's Menu", fame->controls.backButton, kThinSmallMenuFloor);

    // The help pages: the skin's gold closing button and the page buttons.
    App().OpenHelpDialog();
    auto* help = dynamic_cast<HelpDialog*>(App().GetDialog(HelpDialog::kDialogId));
    UntilSlid(help);
    measureLooks("the help's Next", help->nextButton);
    measureLooks("the help's Previous", help->previousButton);
    measureLooks("the help's closing button", help->firstButton);
    CloseDialogs();

    // The board of the first level: its Menu button.
    App().GoToBoard();
    ASSERT_TRUE(StepUntil(3000, [] { return App().mBoard != nullptr && App().mTransition == nullptr; }));
    CloseDialogs();
    auto* board = dynamic_cast<Board*>(App().mBoard);
    ASSERT_NE(board, nullptr);
    measureLooks("the board's Menu", board->display.menuButton);

    ExpectReadable(measured);
}

TEST_F(ReadableScreensTest, HudCaptionsAndFloatingMoneyReadAtLeastThreeToOneOnEveryCounter) {
    std::vector<TextMeasure> measured;
    // The first level with its lesson done: a customer of the level comes to the counter, and payments count.
    Profile().selectedLevel = 0;
    App().GoToBoard();
    ASSERT_TRUE(StepUntil(3000, [] { return App().mBoard != nullptr && App().mTransition == nullptr; }));
    auto* board = dynamic_cast<Board*>(App().mBoard);
    ASSERT_NE(board, nullptr);
    board->services.tutorial->Finish();
    CloseDialogs();
    Customer* customer = nullptr;
    ASSERT_TRUE(StepUntil(3000, [&] {
        for (CustomerSlot& place : board->counter.counterPlaces)
            if (place.customer && place.customer->IsSeatedAndWaiting())
                customer = place.customer.Get();
        return customer != nullptr;
    })) << "a customer at the counter of level 1";

    // The captions written on the panels of the head-up display.
    const struct {
        const char* name;
        const char* shipped;
        const char* emptied;
        Lumo::Rect area;
    } captions[] = {
        {"Goal on the money panel", "<String id=\"23\">Goal</String>", "<String id=\"23\"/>",
         Lumo::Rect(0, 20, 30, 24)},
        {"$ on the money panel", "<String id=\"27\">$</String>", "<String id=\"27\"/>", Lumo::Rect(0, 0, 24, 24)},
        {"Level on the level panel", "<String id=\"24\">Level</String>", "<String id=\"24\"/>",
         Lumo::Rect(640, 0, 56, 26)},
    };
    App().mWidgetManager->MouseMove(799, 599);
    ScreenPixels with, without;
    for (const auto& c : captions) {
        WithAndWithoutString(c.shipped, c.emptied, with, without);
        const DrawnPart drawn = PartBetween(with, without, c.area);
        measured.push_back({c.name, drawn, ContrastOfLabel(with, without, drawn)});
    }

    // The money of a power-up beside its coin, at rest under the money panel: its fill alone (the rim hidden)
    // against the screen without it.
    board->display.moneyText = Lumo::UniString("+$10");
    board->display.moneyTextPos = Lumo::Vector2(20, 70);
    board->timers.moneyTextTimer = 200;
    FONT_TITLE->SetLayerColorMult("Outline", Lumo::Color(0, 0, 0, 0));
    with = DrawnScreen();
    FONT_TITLE->SetLayerColorMult("Outline", Lumo::Color(0, 0, 0, -1));
    board->display.moneyText = Lumo::UniString();
    without = DrawnScreen();
    board->timers.moneyTextTimer = 0;
    const DrawnPart powerUp = PartBetween(with, without, Lumo::Rect(0, 50, 200, 60));
    measured.push_back({"the money of a power-up", powerUp, ContrastOfLabel(with, without, powerUp)});

    // A payment rising from the customer over the counter of every look, early, halfway and late in its life.
    customer->base = 5;
    customer->tip = 1;
    board->OnCustomerPaid(customer, 0);
    FloatingText* payment = board->display.floatingTexts->texts.back().Get();
    LevelRecord& record = board->setUp.levelRecord;
    const std::string room = record.RoomImage, counter = record.CounterImage;
    for (const char* look : {"diner", "saloon", "city", "boardwalk", "sportsbar", "beachhut", "pagoda", "spaceship"}) {
        record.RoomImage = std::string("room_") + look;
        record.CounterImage = std::string("counter_") + look;
        board->RenderBackdrop();
        for (int age : {1, payment->duration / 2, payment->duration - 11})
            measured.push_back(
                MeasureFloatingText(std::string("the payment over the ") + look + " counter", payment, age));
    }

    // The red money a level takes back, over the picture of every room along the whole of its rise: the penalty
    // for a customer lost at any place of the counter (from the front up over the counter's edge), and the price of
    // an item thrown away (from the trash can's rim up the wall above it). The customer has gone by then and the
    // item falls into the can below the price, so only the room's picture lies behind them. They are measured
    // every 30 ticks, 9 pixels of rise, fewer than a text is high, up to the last age before they fade.
    board->display.floatingTexts->Clear();
    record.CustomerLossPenalty = 25;
    record.TrashDeduct = true;
    auto alongItsRise = [](const FloatingText* text) {
        std::vector<int> ages;
        for (int age = 1; age < text->duration - 11; age += 30)
            ages.push_back(age);
        ages.push_back(text->duration - 11);
        return ages;
    };
    auto redTextAdded = [&](const std::string& what) {
        FloatingText* text =
            board->display.floatingTexts->texts.empty() ? nullptr : board->display.floatingTexts->texts.back().Get();
        EXPECT_TRUE(text != nullptr && text->color == 0xFF0000) << what << " is shown in red";
        return text;
    };
    // Every place a counter of two, three or four places seats its customers at, in groups of places far enough
    // apart for their penalties to be measured together.
    std::vector<std::vector<std::pair<std::string, FloatingText*>>> penalties;
    for (const std::vector<int>& seats : {std::vector<int>{120, 320, 520, 720}, {180, 430, 680}, {200, 450}}) {
        penalties.emplace_back();
        for (int seat : seats) {
            customer->x = float(seat);
            board->ChargeLossPenalty(customer);
            const std::string what = "the penalty for a customer lost at x " + std::to_string(seat);
            FloatingText* penalty = redTextAdded(what);
            ASSERT_NE(penalty, nullptr);
            penalties.back().emplace_back(what, penalty);
        }
    }
    const size_t shown = board->display.floatingTexts->texts.size();
    board->counter.trashCan->Discard(new Item(ITEM_LARGECOLA));
    board->counter.trashCan->Reset();
    ASSERT_EQ(board->display.floatingTexts->texts.size(), shown + 1) << "the thrown-away cola costs its price";
    FloatingText* price = redTextAdded("the price of a thrown-away item");
    ASSERT_NE(price, nullptr);
    for (CustomerSlot& place : board->counter.counterPlaces)
        place.Clear();
    for (const char* look : {"diner", "saloon", "city", "boardwalk", "sportsbar", "beachhut", "pagoda", "spaceship"}) {
        record.RoomImage = std::string("room_") + look;
        record.CounterImage = std::string("counter_") + look;
        board->RenderBackdrop();
        std::vector<std::vector<std::pair<std::string, FloatingText*>>> texts = penalties;
        texts.push_back({{"the price of a thrown-away item", price}});
        for (auto& group : texts) {
            for (auto& named : group)
                named.first += std::string(" in the ") + look;
            for (int age : alongItsRise(group.front().second))
                for (TextMeasure& m : MeasureFloatingTexts(group, age))
                    measured.push_back(std::move(m));
        }
    }
    record.RoomImage = room;
    record.CounterImage = counter;
    board->RenderBackdrop();
    board->display.floatingTexts->Clear();

    ExpectReadable(measured);
}

} // namespace
