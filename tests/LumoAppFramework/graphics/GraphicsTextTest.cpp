// Text through the drawing context: colour tags, justification, word wrap with its limits and continuing lines,
// the text block with indents, the font base and the placeholder system font. A fixed-width font writes down
// what it is asked to draw.
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "graphics/TextBlock.h"
#include <gtest/gtest.h>

using namespace Lumo;
using TestSupport::FixedWidthFont;
using TestSupport::FontDraw;
using TestSupport::RecordingImage;

namespace {

// The expected numbers in these tests treat this font as 10 pixels per character, with ascent 15
// and line spacing 20, drawing into a 400 by 300 recording image.
struct TextFixture : ::testing::Test {
    RecordingImage dest{400, 300};
    Graphics g{&dest};
    FixedWidthFont font{10, 15, 20};
    // SetUp runs before every TEST_F, so each test starts with this font installed; a test that
    // needs another font sets it itself.
    void SetUp() override { g.SetFont(&font); }
};

TEST_F(TextFixture, ColourTagsSplitRunsAndChangeTheColour) {
    struct Case {
        const char* text;
        bool tags;
        std::vector<std::string> runs;
        int width;
    };
    // Worked cases: in "A^FF0000^B" the tag takes no width, so "A" and "B" draw for 20 pixels;
    // "^^" gives one literal caret, so "A^B" is a single 30-pixel run; the unfinished "^12" is
    // dropped; with tags off all nine characters draw as text (90); the bad tag in "^ZZZZZZ^k"
    // still splits the text, leaving an empty first run.
    const Case cases[] = {
        {"A^FF0000^B", true, {"A", "B"}, 20},    {"A^^B", true, {"A^B"}, 30},        {"AB^12", true, {"AB"}, 20},
        {"^FF0000^x", false, {"^FF0000^x"}, 90}, {"^ZZZZZZ^k", true, {"", "k"}, 10},
    };
    for (const Case& c : cases) {
        font.mDraws.clear();
        // The colour is reset every round because WriteString leaves a tag colour set, as checked
        // below, and it would otherwise carry into the next case.
        g.SetColor(Color(1, 2, 3));
        g.SetColorTags(c.tags);
        EXPECT_EQ(g.WriteString(UniString(c.text), 5, 30), c.width) << c.text;
        std::vector<std::string> runs;
        for (const FontDraw& d : font.mDraws)
            runs.push_back(d.text);
        EXPECT_EQ(runs, c.runs) << c.text;
    }
    g.SetColorTags(true);
    font.mDraws.clear();
    // A tag replaces only red, green and blue, so the alpha 200 carries over to the second run.
    g.SetColor(Color(1, 2, 3, 200));
    g.WriteString(UniString("A^FF0000^B"), 5, 30);
    ASSERT_EQ(font.mDraws.size(), 2u);
    EXPECT_EQ(font.mDraws[0].x, 5);
    EXPECT_EQ(font.mDraws[0].color, Color(1, 2, 3, 200));
    // The second run starts after "A": 5 plus its 10-pixel width.
    EXPECT_EQ(font.mDraws[1].x, 15);
    EXPECT_EQ(font.mDraws[1].color, Color(255, 0, 0, 200));
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 200)) << "WriteString leaves the tag colour set";
    // DrawTaggedString returns the drawn width, 10 for the single "x"; the tag adds nothing.
    EXPECT_EQ(g.DrawTaggedString(UniString("^00FF00^x"), 0, 0), 10);
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 200)) << "DrawTaggedString puts the colour back";
    g.SetColor(Color(0, 0, 0));
    g.DrawTaggedString(UniString("^ZZZZZZ^k"), 0, 0);
    EXPECT_EQ(font.mDraws.back().color, Color(0, 0, 0)) << "a tag of other characters sets black";
}

TEST_F(TextFixture, OldColourTagRestoresTheGivenOrStartingColour) {
    g.SetColor(Color(10, 20, 30, 128));
    // ^oldclr^ goes back to the colour that was current when the call began, even after an
    // ^FF0000^ run.
    g.WriteString(UniString("^FF0000^a^oldclr^b"), 0, 0);
    EXPECT_EQ(font.mDraws.back().color, Color(10, 20, 30, 128));
    g.SetColor(Color(10, 20, 30, 128));
    // The last argument, 0x00FF00, becomes the colour ^oldclr^ returns to; it supplies only red,
    // green and blue, so alpha 128 comes from the current colour.
    g.WriteString(UniString("^oldclr^b"), 0, 0, -1, -1, true, 0, -1, 0x00FF00);
    EXPECT_EQ(font.mDraws.back().color, Color(0, 255, 0, 128));
    // With opacity 0.5 a tag colour takes half the current alpha: 128 becomes 64.
    g.SetOpacity(0.5f);
    g.SetColor(Color(10, 20, 30, 128));
    g.WriteString(UniString("^FF0000^b"), 0, 0);
    EXPECT_EQ(font.mDraws.back().color, Color(255, 0, 0, 64)) << "the opacity applies to tag colours";
}

TEST_F(TextFixture, JustificationUsesTheMeasuredWidth) {
    // The expected offsets treat "A" as 31 wide in a 100-pixel width: justification 0 gives (100 -
    // 31) / 2 = 34 with the half pixel dropped, 1 gives 100 - 31 = 69, and 7 behaves like left.
    FixedWidthFont wide(31);
    g.SetFont(&wide);
    g.WriteString(UniString("A"), 10, 0, 100, 0);
    EXPECT_EQ(wide.mDraws.back().x, 10 + 34);
    g.WriteString(UniString("A"), 10, 0, 100, 1);
    EXPECT_EQ(wide.mDraws.back().x, 10 + 69);
    g.WriteString(UniString("A"), 10, 0, 100, 7);
    EXPECT_EQ(wide.mDraws.back().x, 10) << "other values act as left";
}

TEST_F(TextFixture, WriteStringLimitedCutsAtTheLimit) {
    // With the last argument 3 only "hel" is drawn, and 30, its width, is returned; the second
    // call differs in the eighth and ninth arguments and returns -1.
    EXPECT_EQ(WriteStringLimited(&g, UniString("hello"), 0, 0, -1, -1, true, 0, 5, -1, 3), 30);
    EXPECT_EQ(font.mDraws.back().text, "hel");
    EXPECT_EQ(WriteStringLimited(&g, UniString("hello"), 0, 0, -1, -1, true, 4, 1, -1, 3), -1);
}

// The lines a word-wrapped text draws: (text, x, baseline) per draw.
std::vector<std::string> Lines(const FixedWidthFont& font) {
    // Draws with empty text are skipped, so only visible text counts as a line.
    std::vector<std::string> lines;
    for (const FontDraw& d : font.mDraws)
        if (!d.text.empty())
            lines.push_back(d.text);
    return lines;
}

// Worked cases at 10 pixels a character: "aaa bbb" is 70 wide and breaks at the blank in 50;
// "well-" fits 60 and breaks after the hyphen; "abcdefgh" has no break point and is cut every 3
// characters in 30; a width of 5, narrower than one character, still puts one character per line;
// "a\n\nb" keeps an empty middle line (60); a trailing newline adds a line (40); empty text is 0
// high.
TEST_F(TextFixture, WordWrapBreaksAtBlanksHyphensAndNewlines) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
        int height;
    };
    // One line: ascent 15 - padding 0 + descent 5 = 20; each further line adds the spacing 20.
    const Case cases[] = {
        {"aaa bbb", 50, {"aaa", "bbb"}, 40},
        {"well-known", 60, {"well-", "known"}, 40},
        {"abcdefgh", 30, {"abc", "def", "gh"}, 60},
        {"abc", 5, {"a", "b", "c"}, 60},
        {"a\n\nb", 100, {"a", "b"}, 60},
        {"a\n", 100, {"a"}, 40},
        {"", 100, {}, 0},
    };
    for (const Case& c : cases) {
        font.mDraws.clear();
        // widest is passed so the out-parameter is exercised, but its value is not checked.
        int widest = -1;
        // The box height is 0, yet every line is still drawn.
        const int h = g.WriteWordWrapped(Rect(10, 20, c.width, 0), UniString(c.text), -1, -1, &widest);
        EXPECT_EQ(Lines(font), c.lines) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
        // GetWordWrappedHeight measures without drawing and must agree with the height drawing
        // returns.
        EXPECT_EQ(h, g.GetWordWrappedHeight(c.width, UniString(c.text))) << "measuring gives the same height";
    }
    font.mDraws.clear();
    g.WriteWordWrapped(Rect(10, 20, 50, 0), UniString("aaa bbb"));
    ASSERT_EQ(font.mDraws.size(), 2u);
    EXPECT_EQ(font.mDraws[0].x, 10);
    EXPECT_EQ(font.mDraws[0].y, 35) << "first baseline ascent below the box top";
    // The second baseline is one spacing lower: 35 + 20 = 55.
    EXPECT_EQ(font.mDraws[1].y, 55);
}

TEST_F(TextFixture, WordWrapLimitAndContinuingLines) {
    int last = -1;
    // The limit 5 stops after "hello", so one line of height 20 is drawn and last is set to 50,
    // where that line's text ends.
    const int h = g.WriteWordWrapped(Rect(0, 0, 400, 0), UniString("hello world"), -1, -1, nullptr, 5, &last);
    EXPECT_EQ(Lines(font), std::vector<std::string>{"hello"});
    EXPECT_EQ(h, 20);
    EXPECT_EQ(last, 50);
    font.mDraws.clear();
    // On input last is where the first line begins: at 30 in a 60-pixel box only 30 pixels remain,
    // enough for "ab" (20) but not "ab cd" (50), so "cd" starts a new line at 0 and last comes
    // back as 20, its end.
    last = 30;
    g.WriteWordWrapped(Rect(0, 0, 60, 0), UniString("ab cd"), -1, -1, nullptr, -1, &last);
    ASSERT_EQ(font.mDraws.size(), 2u);
    EXPECT_EQ(font.mDraws[0].x, 30) << "the first line continues at the given offset";
    EXPECT_EQ(font.mDraws[0].text, "ab");
    EXPECT_EQ(font.mDraws[1].x, 0);
    EXPECT_EQ(last, 20);
    g.WriteWordWrapped(Rect(0, 0, 60, 0), UniString("ab\n"), -1, -1, nullptr, -1, &last);
    EXPECT_EQ(last, 0) << "a text ending in a newline";
}

TEST_F(TextFixture, WordWrapKeepsTheColourAndAnchorsAtTheBaseline) {
    g.SetColor(Color(4, 5, 6));
    // The tag colours the run after it, but WriteWordWrapped restores the graphics colour
    // afterwards, unlike WriteString.
    g.WriteWordWrapped(Rect(0, 0, 200, 0), UniString("a ^FF0000^b c"));
    EXPECT_EQ(font.mDraws.back().color, Color(255, 0, 0));
    EXPECT_EQ(g.GetColor(), Color(4, 5, 6));
    font.mDraws.clear();
    // Here y is the first baseline, not the top of a box.
    g.WriteWordWrappedAt(UniString("ab"), 100, 50, 60, -1, 0);
    EXPECT_EQ(font.mDraws[0].y, 50);
    EXPECT_EQ(font.mDraws[0].x, 70 + 20) << "anchor x - width / 2, then centred in the width";
}

TEST_F(TextFixture, TextBlockIndentsAndBlankLines) {
    // After AddIndent(20, 1) the first line has 100 - 40 = 60 pixels, room for "aaaa" (40) but not
    // "aaaa bbbb" (90); AddIndent(0, 1) gives the second line the full width for "bbbb cccc", and
    // "dddd" makes a third line.
    TextBlock block(Rect(0, 0, 100, 0));
    block.AddIndent(20, 1);
    block.AddIndent(0, 1);
    g.SetFont(&font);
    block.Draw(g, UniString("aaaa bbbb cccc dddd"));
    ASSERT_GE(font.mDraws.size(), 2u);
    EXPECT_EQ(font.mDraws[0].x, 20);
    EXPECT_EQ(font.mDraws[0].text, "aaaa") << "the first line is 40 pixels narrower";
    EXPECT_EQ(font.mDraws[1].x, 0);
    EXPECT_EQ(font.mDraws[1].text, "bbbb cccc");
    EXPECT_EQ(block.mLineCount, 3);

    TextBlock blank(Rect(0, 0, 100, 0));
    // mBlankLineHeight makes an empty line advance 5 instead of the spacing 20.
    blank.mBlankLineHeight = 5;
    font.mDraws.clear();
    const int h = blank.Draw(g, UniString("a\n\nb"));
    ASSERT_EQ(Lines(font).size(), 2u);
    std::vector<int> baselines;
    for (const FontDraw& d : font.mDraws)
        if (!d.text.empty())
            baselines.push_back(d.y);
    EXPECT_EQ(baselines[1] - baselines[0], 25) << "20 for the first line, 5 for the empty one";
    // The height runs from the block top: ascent 15 to the first baseline, 25 to the second, then
    // descent 5.
    EXPECT_EQ(h, 15 + 25 + 5);
    EXPECT_EQ(blank.mLineCount, 3);

    TextBlock empty(Rect(0, 0, 100, 0));
    // Empty text measures 0 wide and ascent - spacing + descent = 15 - 20 + 5 = 0 high, and no
    // line is counted.
    EXPECT_EQ(empty.Measure(&font, UniString("")), std::make_pair(0, 15 - 20 + 5));
    EXPECT_EQ(empty.mLineCount, 0);
    // A single line of "ab" is 20 wide and 20 high.
    EXPECT_EQ(empty.Measure(&font, UniString("ab")), std::make_pair(20, 20));
    EXPECT_EQ(empty.mLineCount, 1);
}

// A font that only measures strings: the base gives the character widths.
struct StringOnlyFont : Font {
    int StringWidth(const UniString& text) override { return text.Length() * 7 + 1; }
    Font* Duplicate() override { return new StringOnlyFont(*this); }
};

TEST(FontBase, MetricsAndDefaults) {
    StringOnlyFont f;
    // The base measures one character through StringWidth, giving 7 + 1 = 8, and kerning adds
    // nothing.
    EXPECT_EQ(f.CharWidth('x'), 8);
    EXPECT_EQ(f.CharWidthKern('x', 'y'), 8);
    // Descent is height minus ascent, 20 - 15 = 5, and line spacing is height plus the offset, 20
    // + 2 = 22.
    f.mHeight = 20;
    f.mAscent = 15;
    f.mLineSpacingOffset = 2;
    EXPECT_EQ(f.GetDescent(), 5);
    EXPECT_EQ(f.GetLineSpacing(), 22);
    UniString text("abc");
    // The base returns the text unchanged and leaves its argument as it was.
    EXPECT_EQ(f.WithMissingCharsReplaced(text, '?').Compare("abc"), 0);
    EXPECT_EQ(text.Compare("abc"), 0);
    // Only the fractional part is stored, keeping its sign: 3.75 gives 0.75 and -1.25 gives -0.25.
    f.SetSubPixelOffset(3.75f, -1.25f);
    EXPECT_TRUE(f.mSubPixelOffset);
    EXPECT_FLOAT_EQ(f.mSubPixelX, 0.75f);
    EXPECT_FLOAT_EQ(f.mSubPixelY, -0.25f);
    // Clearing lowers the flag but keeps the stored offsets.
    f.ClearSubPixelOffset();
    EXPECT_FALSE(f.mSubPixelOffset);
    EXPECT_FLOAT_EQ(f.mSubPixelX, 0.75f);
    EXPECT_TRUE(f.CanDrawString(text));
    // The base answers false even when a font is compared with itself.
    EXPECT_FALSE(f.IsSameFont(&f));
}

TEST(SysFontPlaceholder, FixedMetricsNoWidthAndItsColours) {
    // The placeholder measures every string, "hello" included, as 0 wide, and reports ascent 10
    // and height 20 for size 10.
    SysFont font("Arial", 10, false, false, false);
    EXPECT_EQ(font.StringWidth(UniString("")), 0);
    EXPECT_EQ(font.StringWidth(UniString("hello")), 0);
    EXPECT_EQ(font.CharWidthKern('a', 'b'), 0);
    EXPECT_EQ(font.GetAscent(), 10);
    EXPECT_EQ(font.GetHeight(), 20);
    EXPECT_EQ(font.mShadowOffsetX, 1);
    EXPECT_EQ(font.mShadowOffsetY, 1);
    font.mShadow = true;
    font.mShadowOffsetX = 2;
    font.mShadowOffsetY = -3;
    // With a shadow the height grows by the size of the vertical offset, 20 + 3 = 23, and descent
    // follows as 23 - 10 = 13, while line spacing stays at 20.
    EXPECT_EQ(font.GetHeight(), 23);
    EXPECT_EQ(font.GetDescent(), 13);
    EXPECT_EQ(font.GetLineSpacing(), 20);
    // Layer names match regardless of case, and a name other than shadow or outline changes
    // neither colour.
    font.SetLayerColorAdd("shadow", Color(1, 2, 3));
    EXPECT_EQ(font.mShadowColor, Color(1, 2, 3));
    font.SetLayerColorAdd("OUTLINE", Color(4, 5, 6));
    EXPECT_EQ(font.mOutlineColor, Color(4, 5, 6));
    font.SetLayerColorAdd("Main", Color(7, 8, 9));
    EXPECT_EQ(font.mShadowColor, Color(1, 2, 3));
    EXPECT_EQ(font.mOutlineColor, Color(4, 5, 6));
    font.mAscent = 3;
    font.mHeight = 4;
    // The copy reports ascent 10 and height 20 again rather than the 3 and 4 set here, while the
    // shadow settings and colour carry over.
    Font* copy = font.Duplicate();
    SysFont* sys = dynamic_cast<SysFont*>(copy);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->mAscent, 10);
    EXPECT_EQ(sys->mHeight, 20);
    EXPECT_TRUE(sys->mShadow);
    EXPECT_EQ(sys->mShadowOffsetY, -3);
    EXPECT_EQ(sys->mShadowColor, Color(1, 2, 3));
    delete copy;
    // No platform font is created for the placeholder.
    EXPECT_EQ(CreatePlatformFont(&font), nullptr);
}

TEST(SysFontPlaceholder, TakesTheProcessApplicationUnlessGivenOne) {
    // The environment is set up before the application, and a font built without an application
    // still records that one.
    TestSupport::TestEnvironment env;
    LumoAppBase app;
    SysFont plain("Tahoma", 8, false, false, false);
    EXPECT_EQ(plain.mApp, &app);
    SysFont own(&app, "Tahoma", 8, true, false, false);
    EXPECT_EQ(own.mApp, &app);
}

} // namespace
