// The board's head-up display on the game's own data and fonts, in the three modes: with the shipped parameters
// ("Localize" on: blank panels and the string table's labels in the board's small label font) and with "Localize"
// off (the worded panels, and no localisation fonts loaded); a golden sheet of each, and the drawn width of every
// localised label measured against its slot.
#include "GameHarness.h"

#include "GoldenPicture.h"
#include "MountedArchive.h"
#include "base/StringUtils.h"
#include "base/SystemServices.h"
#include "game/board/Board.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/Dialog.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::GameDataFolder;
using GameTest::GameRun;

namespace {

// The rows of the board that the display's panels and the menu button cover.
constexpr int kHudRows = 56;

// The game started as main starts it, up to the main menu, with "Localize" on (the shipped parameters) or off;
// then the menu removed, so that boards stand alone in the active application.
std::unique_ptr<GameRun> StartHudGame(bool localize) {
    auto run = std::make_unique<GameRun>(GameDataFolder::kLooseOnly);
    if (!localize) {
        run->Data().Write("properties/params.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Properties>\n"
                                                   "  <Boolean id=\"FullScreen\">false</Boolean>\n"
                                                   "  <Boolean id=\"Localize\">false</Boolean>\n"
                                                   "  <Boolean id=\"Cheat\">false</Boolean>\n"
                                                   "  <String id=\"Partner1\">_wexal</String>\n</Properties>\n");
    }
    EXPECT_TRUE(run->Start());
    EXPECT_TRUE(run->RunUntil("the main menu", [&] { return run->App().mMainMenu != nullptr; }));
    run->App().RemoveScreens();
    run->App().mActive = true;
    run->App().mHasFocus = true;
    return run;
}

// The first catalogue level of the mode started on a board of its own (every tutorial lesson had, the
// introduction closed), with the display's numbers set to fixed values: half the goal earned, a minute left in
// the first challenge round, 12,345 relax customers served.
class HudBoard {
public:
    HudBoard(MyApp& app, int mode) : mApp(app) {
        MervaleProfile* player = app.GetCurrentProfile();
        LevelParser* catalogue = app.GetLevelParser();
        if (player == nullptr || catalogue == nullptr)
            return;
        int level = -1;
        for (size_t i = 0; i < catalogue->levels.size() && level < 0; ++i) {
            if (catalogue->levels[i].Mode == mode && (mode != MODE_STORY || catalogue->levels[i].Stage < 9))
                level = static_cast<int>(i);
        }
        if (level < 0)
            return;
        player->activeCampaign = 0;
        player->selectedLevel = level;
        player->flags = 511;
        // The same customers and machine bubbles on every run.
        Lumo::SeedRandom(44);
        std::srand(44);
        board = std::make_unique<Board>(&app);
        app.mWidgetManager->AddWidget(board.get());
        board->StartLevel();
        for (int dialog : {13, 14})
            app.KillDialog(dialog);
        board->displayedMoney = board->money = board->earningGoal / 2;
        if (mode == MODE_RELAX)
            player->relaxCustomers[board->levelSlot - 1] = 12345;
    }
    ~HudBoard() {
        if (board)
            mApp.mWidgetManager->RemoveWidget(board.get());
    }

    // The board drawn whole; its top rows.
    std::vector<uint32_t> DrawHudRows() {
        Lumo::MemoryImage picture;
        picture.Create(800, 600);
        {
            Lumo::Graphics g(&picture);
            board->Draw(&g);
        }
        return std::vector<uint32_t>(picture.GetBits(), picture.GetBits() + 800 * kHudRows);
    }

    std::unique_ptr<Board> board;

private:
    MyApp& mApp;
};

// The display of a story, a challenge and a relax level, one above the other.
std::vector<uint32_t> HudSheet(MyApp& app) {
    std::vector<uint32_t> sheet;
    for (int mode : {MODE_STORY, MODE_CHALLENGE, MODE_RELAX}) {
        HudBoard hud(app, mode);
        EXPECT_TRUE(hud.board && hud.board->running && hud.board->levelRecord.Mode == mode) << mode;
        if (!hud.board)
            return sheet;
        std::vector<uint32_t> rows = hud.DrawHudRows();
        sheet.insert(sheet.end(), rows.begin(), rows.end());
    }
    return sheet;
}

// A real font that writes down where each text is drawn and how wide it is drawn: the columns its pixels cover,
// found by drawing the text alone. Its copies (a button keeps its own) write into the same list.
class InkMeasuringFont : public Lumo::Font {
public:
    struct Draw {
        std::string text;
        // Where the text starts and its baseline.
        int x;
        int y;
        // The font's width of the text, and the first and the last column drawn.
        int width;
        int left;
        int right;
    };
    explicit InkMeasuringFont(Lumo::Font* font) : mFont(font), mDraws(std::make_shared<std::vector<Draw>>()) {}

    int GetAscent() override { return mFont->GetAscent(); }
    int GetAscentPadding() override { return mFont->GetAscentPadding(); }
    int GetDescent() override { return mFont->GetDescent(); }
    int GetHeight() override { return mFont->GetHeight(); }
    int GetLineSpacingOffset() override { return mFont->GetLineSpacingOffset(); }
    int GetLineSpacing() override { return mFont->GetLineSpacing(); }
    int StringWidth(const Lumo::UniString& text) override { return mFont->StringWidth(text); }
    int CharWidth(int code) override { return mFont->CharWidth(code); }
    int CharWidthKern(int code, int previous) override { return mFont->CharWidthKern(code, previous); }
    Lumo::Font* Duplicate() override { return new InkMeasuringFont(*this); }
    void DrawString(Lumo::Graphics* g, int x, int y, const Lumo::UniString& text, const Lumo::Color& color,
                    const Lumo::Rect& clip) override {
        mFont->DrawString(g, x, y, text, color, clip);
        // Drawn alone in white on black, with a margin of 20 pixels on every side.
        const int w = mFont->StringWidth(text) + 40;
        const int h = mFont->GetHeight() + 40;
        Lumo::MemoryImage alone;
        alone.Create(w, h);
        {
            Lumo::Graphics scratch(&alone);
            scratch.SetColor(Lumo::Color(0, 0, 0));
            scratch.FillRect(0, 0, w, h);
            mFont->DrawString(&scratch, 20, 20 + mFont->GetAscent(), text, Lumo::Color(255, 255, 255),
                              Lumo::Rect(0, 0, w, h));
        }
        const uint32_t* bits = alone.GetBits();
        int left = w;
        int right = -1;
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                if ((bits[row * w + column] & 0xFFFFFFu) != 0) {
                    left = std::min(left, column);
                    right = std::max(right, column);
                }
            }
        }
        mDraws->push_back({text.ToUtf8(), x, y, w - 40, x + left - 20, x + right - 20});
    }

    // The draw of the text, or null.
    const Draw* Find(const Lumo::UniString& text) const {
        for (const Draw& draw : *mDraws) {
            if (draw.text == text.ToUtf8())
                return &draw;
        }
        return nullptr;
    }

    void Clear() { mDraws->clear(); }

private:
    Lumo::Font* mFont;
    std::shared_ptr<std::vector<Draw>> mDraws;
};

// A font global replaced while the object exists.
class ScopedFontSlot {
public:
    ScopedFontSlot(Lumo::Font*& slot, Lumo::Font* font) : mSlot(slot), mSaved(slot) { slot = font; }
    ~ScopedFontSlot() { mSlot = mSaved; }
    ScopedFontSlot(const ScopedFontSlot&) = delete;
    ScopedFontSlot& operator=(const ScopedFontSlot&) = delete;

private:
    Lumo::Font*& mSlot;
    Lumo::Font* mSaved;
};

// The shipped parameters: the labels in the nano font on the blank panels, each drawn inside its slot (no wider
// than it, right-aligned at its right end, every drawn column within it; "Served" from the string's own x to
// before the served count), and the menu button keeping its picture's width around its label.
TEST(BoardHudTest, TheShippedLabelsAreInTheNanoFontInsideTheirSlots) {
    REQUIRE_DATA_SET();
    std::unique_ptr<GameRun> run = StartHudGame(true);
    MyApp& app = run->App();
    ASSERT_TRUE(LocalizeSwitch);
    ASSERT_NE(FONT_NANO, nullptr);
    ASSERT_EQ(BoardSmallFont, FONT_NANO);
    const std::vector<uint32_t> sheet = HudSheet(app);
    ASSERT_EQ(sheet.size(), size_t(800) * kHudRows * 3);
    TestUtil::ExpectGoldenPicture(sheet.data(), 800, kHudRows * 3, "board/hud-localized.png");

    struct Slot {
        int mode;
        int string;
        int y;
        int right;
        int width;
    };
    const Slot slots[] = {
        {MODE_STORY, 23, 36, 27, 26},
        {MODE_CHALLENGE, 22, 18, 700, 48},
        {MODE_RELAX, 26, 17, 49, 49},
        {MODE_RELAX, 22, 18, 670, 46},
    };
    InkMeasuringFont label(BoardSmallFont);
    InkMeasuringFont small(FONT_SMALL);
    ScopedFontSlot labelSlot(BoardSmallFont, &label);
    ScopedFontSlot smallSlot(FONT_SMALL, &small);
    for (int mode : {MODE_STORY, MODE_CHALLENGE, MODE_RELAX}) {
        SCOPED_TRACE(mode);
        label.Clear();
        small.Clear();
        HudBoard hud(app, mode);
        ASSERT_TRUE(hud.board);
        hud.DrawHudRows();
        for (const Slot& slot : slots) {
            if (slot.mode != mode)
                continue;
            SCOPED_TRACE(slot.string);
            const InkMeasuringFont::Draw* draw = label.Find(GetGameString(slot.string));
            ASSERT_NE(draw, nullptr) << "drawn in the small label font";
            EXPECT_EQ(draw->y, slot.y);
            EXPECT_LE(draw->width, slot.width) << "fits";
            EXPECT_EQ(draw->x + draw->width, slot.right) << "right-aligned, not clamped";
            EXPECT_GE(draw->left, slot.right - slot.width);
            EXPECT_LE(draw->right, slot.right);
        }
        if (mode == MODE_RELAX) {
            const InkMeasuringFont::Draw* served = label.Find(GetGameString(25));
            const InkMeasuringFont::Draw* count = small.Find(Lumo::GroupThousands(12345));
            ASSERT_NE(served, nullptr);
            ASSERT_NE(count, nullptr);
            EXPECT_GE(served->left, HudTextX);
            EXPECT_LT(served->right, count->left);
        }
        const InkMeasuringFont::Draw* menu = label.Find(GetGameString(21));
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(IMAGE_GAMEMENUBUTTON_BLANK, nullptr);
        EXPECT_EQ(hud.board->menuButton->width, IMAGE_GAMEMENUBUTTON_BLANK->GetCelWidth());
        EXPECT_GE(menu->left, 0);
        EXPECT_LT(menu->right, hud.board->menuButton->width);
    }
}

// "Localize" off: the localisation group and its fonts are not loaded; the board shows the worded panels and the
// picture menu button, and its small font is the ordinary one.
TEST(BoardHudTest, WithoutLocalizeTheWordedPanelsAndNoLocalisationFonts) {
    REQUIRE_DATA_SET();
    std::unique_ptr<GameRun> run = StartHudGame(false);
    ASSERT_FALSE(LocalizeSwitch);
    EXPECT_EQ(FONT_NANO, nullptr);
    EXPECT_EQ(BoardSmallFont, FONT_SMALL);
    const std::vector<uint32_t> sheet = HudSheet(run->App());
    ASSERT_EQ(sheet.size(), size_t(800) * kHudRows * 3);
    TestUtil::ExpectGoldenPicture(sheet.data(), 800, kHudRows * 3, "board/hud-worded.png");
}

} // namespace
