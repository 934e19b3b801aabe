// The help dialog's text pages: where the rich-text tags put each block (positions relative to the previous
// entry, default widths, indents, blank lines, colours and fonts), the pictures drawn under the text, the
// animated power-up pictures, and where a page ends.
#include "game/screens/HelpDialog.h"

#include "ScreenTestSupport.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextBlock.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace Mervale;

namespace {

// One string entry of a page: its named values (as written in the file) and its text.
struct Entry {
    std::string values;
    std::string text;
};

constexpr int kPageGroup = 2;
constexpr int kGroupFirst = 1182;
constexpr int kGroupEntries = 7;

class HelpTextPagesTest : public ScreenTest::ScreenFixture {
protected:
    // The third help page (entries 1182 to 1188) made of these entries; the rest of its entries are empty.
    void LoadPage(const std::vector<Entry>& entries, std::vector<std::pair<std::string, std::string>> more = {}) {
        std::ifstream in(GameTest::DataPath("strings/strings.xml"));
        std::string line;
        std::map<int, std::string> lines;
        while (std::getline(in, line)) {
            for (int k = 0; k < kGroupEntries; ++k) {
                const std::string id = (k == 0 ? "Page" : "") + std::to_string(kGroupFirst + k);
                if (line.rfind("<String id=\"" + id + "\"", 0) == 0)
                    lines[k] = line;
            }
        }
        ASSERT_EQ(lines.size(), size_t(kGroupEntries));
        for (int k = 0; k < kGroupEntries; ++k) {
            const std::string id = (k == 0 ? "Page" : "") + std::to_string(kGroupFirst + k);
            const std::string replacement = k < int(entries.size()) ? "<String id=\"" + id + "\"" + entries[k].values +
                                                                          ">" + entries[k].text + "</String>"
                                                                    : "<String id=\"" + id + "\"/>";
            more.emplace_back(lines[k], replacement);
        }
        ScreenTest::LoadStringsWith(more);
    }
    // The texts the page draws in a font, in order.
    std::vector<TestSupport::FontDraw> DrawPage(TestSupport::FixedWidthFont& font, int page = kPageGroup) {
        SetCheatMode(true);
        dialog = std::make_unique<HelpDialog>();
        dialog->KeyChar('n');
        small.mDraws.clear();
        smallPlus.mDraws.clear();
        medium.mDraws.clear();
        Lumo::Graphics g;
        dialog->DrawTextPage(&g, page);
        std::vector<TestSupport::FontDraw> drawn;
        for (const TestSupport::FontDraw& draw : font.mDraws) {
            if (!draw.text.empty())
                drawn.push_back(draw);
        }
        return drawn;
    }
    // The height a one-font block of this text takes (the small font, line height 14).
    int BlockHeight(const std::string& text) {
        Lumo::TextBlock block(Lumo::Rect(0, 0, 480, 0));
        block.mLineHeight = 14;
        return block.Measure(&small, Lumo::UniString(text)).second;
    }

    std::unique_ptr<HelpDialog> dialog;
};

// Which of red, green and blue a pixel is made of (drawing may round a channel by one).
char Dominant(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 0xF0 && g < 0x10 && b < 0x10   ? 'r'
           : g > 0xF0 && r < 0x10 && b < 0x10 ? 'g'
           : b > 0xF0 && r < 0x10 && g < 0x10 ? 'b'
                                              : '?';
}

struct Placed {
    std::string text;
    int x;
    int y;
};

TEST_F(HelpTextPagesTest, BlocksArePlacedByTheirPositionValuesAndDefaultWidths) {
    // The small font: 6 pixels a character, ascent 10; "AB" is 12 wide, so a right-justified "AB" ends at the
    // block's right edge.
    const int oneLine = BlockHeight("A");
    const int twoLines = BlockHeight("A\nA");
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<Placed> drawn;
    };
    const std::vector<Case> cases = {
        {"no x, y: at (10, 0), 480 wide", {{" justify=\"1\"", "AB"}}, {{"AB", 478, 10}}},
        {"x 5: 490 wide", {{" x=\"5\" justify=\"1\"", "AB"}}, {{"AB", 483, 10}}},
        {"x 20: 470 wide", {{" x=\"20\" justify=\"1\"", "AB"}}, {{"AB", 478, 10}}},
        {"an explicit width", {{" x=\"20\" width=\"100\" justify=\"1\"", "AB"}}, {{"AB", 108, 10}}},
        {"+b10: 10 below the end of the previous block",
         {{" y=\"20\"", "A&cr;A"}, {" y=\"+b10\"", "B"}},
         {{"A", 10, 30}, {"A", 10, 44}, {"B", 10, 20 + twoLines + 10 + 10}}},
        {"+10: 10 below the previous block's top",
         {{" y=\"20\"", "A&cr;A"}, {" y=\"+10\"", "B"}},
         {{"A", 10, 30}, {"A", 10, 44}, {"B", 10, 40}}},
        {"+b0 after a single line",
         {{" y=\"20\"", "A"}, {" y=\"+b0\"", "B"}},
         {{"A", 10, 30}, {"B", 10, 30 + oneLine}}},
        {"x relative to the previous entry's x",
         {{" x=\"30\"", "A"}, {" x=\"+15\" y=\"40\"", "B"}, {" y=\"60\"", "C"}},
         {{"A", 30, 10}, {"B", 45, 50}, {"C", 10, 70}}},
        {"li 30: every line indented", {{" li=\"30\"", "A&cr;B"}}, {{"A", 40, 10}, {"B", 40, 24}}},
        {"li 30,0: the first line only", {{" li=\"30,0\"", "A&cr;B"}}, {{"A", 40, 10}, {"B", 10, 24}}},
        {"return 5: the empty line between paragraphs is 5 high",
         {{" return=\"5\"", "A&cr;&cr;B"}},
         {{"A", 10, 10}, {"B", 10, 10 + 14 + 5}}},
        {"no return: the empty line is a whole line", {{"", "A&cr;&cr;B"}}, {{"A", 10, 10}, {"B", 10, 10 + 28}}},
        {"spacing adds to the line height", {{" spacing=\"3\"", "A&cr;B"}}, {{"A", 10, 10}, {"B", 10, 27}}},
        {"a page of its page entry alone shows that one block", {{" x=\"40\" y=\"50\"", "Alone"}}, {{"Alone", 40, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadPage(c.entries);
        const std::vector<TestSupport::FontDraw> drawn = DrawPage(small);
        ASSERT_EQ(drawn.size(), c.drawn.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].text, c.drawn[i].text) << i;
            EXPECT_EQ(drawn[i].x, c.drawn[i].x) << i;
            EXPECT_EQ(drawn[i].y, c.drawn[i].y) << i;
        }
    }
}

TEST_F(HelpTextPagesTest, ColourAndFontIndexesAreClamped) {
    struct Case {
        const char* values;
        TestSupport::FixedWidthFont* font;
        uint32_t rgb;
    };
    const Case cases[] = {
        {"", &small, 0xA75B31},
        {" color=\"1\"", &small, 0x6F2E0A},
        {" color=\"7\"", &small, 0x6F2E0A},
        {" color=\"-3\"", &small, 0xA75B31},
        {" font=\"-1\"", &small, 0xA75B31},
        {" font=\"1\"", &smallPlus, 0xA75B31},
        {" font=\"2\"", &medium, 0xA75B31},
        {" font=\"9\" color=\"1\"", &medium, 0x6F2E0A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        LoadPage({{c.values, "Text"}});
        const std::vector<TestSupport::FontDraw> drawn = DrawPage(*c.font);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].color, Lumo::Color((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF));
    }
}

TEST_F(HelpTextPagesTest, TheLastPageEndsWithTheHelpTextsLastEntry) {
    // The entry after the help text no longer starts a page: the last page must stop before it anyway.
    ScreenTest::LoadStringsWith(
        {{"<String id=\"PageEnd\"/>", "<String id=\"1220\" x=\"10\" y=\"200\">Beyond</String>"}});
    const std::vector<TestSupport::FontDraw> drawn = DrawPage(small, 6);
    ASSERT_FALSE(drawn.empty());
    for (const TestSupport::FontDraw& draw : drawn)
        EXPECT_EQ(draw.text.find("Beyond"), std::string::npos);
    EXPECT_NE(drawn.back().text.find("Saloon"), std::string::npos) << "entry 1219 is drawn";
}

TEST_F(HelpTextPagesTest, PicturesStandAtTheirOwnPositionsUnderTheText) {
    // A 4 x 4 work plate picture on a white page; the text is drawn by the recording font, so only pictures
    // reach the pixels.
    GameTest::ScopedPicture plate(IMAGE_CONVEYOR_WORKTABLE_ID, 4, 4, 0xFFFF0000u);
    struct Case {
        const char* values;
        int px;
        int py;
    };
    const Case cases[] = {
        {" x=\"130\" y=\"34\" image=\"workstation\"", 0, 0},
        {" x=\"130\" y=\"34\" image=\"WorkStation\" imgx=\"+0\" imgy=\"+0\"", 130, 34},
        {" x=\"130\" y=\"34\" image=\"workstation\" imgx=\"+b5\" imgy=\"12\"", 135, 12},
        {" x=\"130\" y=\"34\" image=\"nothing\" imgx=\"1\" imgy=\"1\"", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        LoadPage({{c.values, "Text"}});
        SetCheatMode(true);
        HelpDialog help;
        help.KeyChar('n');
        Lumo::MemoryImage page;
        page.Create(500, 283);
        Lumo::Graphics g(&page);
        g.SetColor(Lumo::Color(255, 255, 255));
        g.FillRect(0, 0, 500, 283);
        help.DrawTextPage(&g, kPageGroup);
        int redX = -1;
        int redY = -1;
        for (int y = 0; y < 283 && redX < 0; ++y) {
            for (int x = 0; x < 500; ++x) {
                if (page.GetBits()[y * 500 + x] == 0xFFFF0000u) {
                    redX = x;
                    redY = y;
                    break;
                }
            }
        }
        EXPECT_EQ(redX, c.px);
        EXPECT_EQ(redY, c.py);
    }
}

TEST_F(HelpTextPagesTest, PowerUpPicturesTakeANewCelEveryFourUpdatesOnTheirAnimatedPage) {
    // Three cel rows of 2 x 2 pixels: red, green, blue.
    GameTest::ScopedPicture speed(IMAGE_POWERUP_SPEED_ID, 2, 6, 0xFFFF0000u, 3);
    for (int y = 2; y < 6; ++y) {
        for (int x = 0; x < 2; ++x)
            speed.SetPixel(x, y, y < 4 ? 0xFF00FF00u : 0xFF0000FFu);
    }
    ScreenTest::LoadStringsWith(
        {{"image=\"pow_speed\" imgx=\"12\" imgy=\"+0\"", "image=\"pow_speed\" imgx=\"7\" imgy=\"9\""}});
    SetCheatMode(true);
    HelpDialog help;
    help.KeyChar('n');
    help.KeyChar('4');
    ASSERT_EQ(help.CurrentPage(), 3);
    const char expected[] = {'r', 'r', 'g', 'b', 'r'};
    const int updates[] = {0, 3, 4, 8, 12};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(updates[i]);
        help.updateCount = updates[i];
        Lumo::MemoryImage page;
        page.Create(500, 283);
        Lumo::Graphics g(&page);
        help.DrawTextPage(&g, 3);
        EXPECT_EQ(Dominant(page.GetBits()[9 * 500 + 7]), expected[i]);
    }
    // The animated page is redrawn on every update; another page only when something changes.
    help.dirty = false;
    help.Update();
    EXPECT_TRUE(help.dirty);
    help.KeyChar('5');
    help.dirty = false;
    help.Update();
    EXPECT_FALSE(help.dirty);
}

} // namespace
