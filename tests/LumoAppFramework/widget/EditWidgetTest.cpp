// The edit field as key scripts: undo grouping, limits, paste, selection moves, word selection, password copies,
// undrawable characters, the listener's questions, and the image-less look.
#include "widget/EditWidget.h"
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "graphics/Graphics.h"
#include "widget/EditListener.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// A fixed-width font that cannot draw CJK characters (0x4E00 and up).
class LatinFont : public TestSupport::FixedWidthFont {
public:
    // Ten pixels a character, ascent 15 and height 20; the scene's numbers follow from these, such
    // as a text start at the 4-pixel margin and a baseline at 15 + 2.
    LatinFont() : FixedWidthFont(10, 15, 20) {}
    // Counts only characters below 0x4E00, so a CJK character measures 0 wide: "a" followed by one
    // such character is 10 pixels, not 20.
    int StringWidth(const UniString& text) override {
        int n = 0;
        for (int i = 0; i < text.Length(); ++i)
            n += text.CharAt(i) < 0x4E00 ? 1 : 0;
        return n * mCharWidth;
    }
    // A string is drawable only when no character was left out of the width, which is what stops
    // the field from taking CJK characters unless told to.
    bool CanDrawString(const UniString& text) override { return StringWidth(text) == text.Length() * mCharWidth; }
    void ReplaceMissingChars(UniString& text, int replacement) override {
        for (int i = 0; i < text.Length(); ++i)
            if (text.CharAt(i) >= 0x4E00)
                text.SetCharAt(i, replacement);
    }
    // A copy is a LatinFont too, so a duplicate keeps the CJK rule and can be cast back to
    // LatinFont.
    Font* Duplicate() override { return new LatinFont(*this); }
};

// Records each question the field asks, in order, and answers it: a key down is refused only when
// it equals refuseKey, a text change only when the new text ends in '!'; an empty text is always
// allowed.
class EditLog : public EditListener {
public:
    virtual ~EditLog() = default;
    void OnEditEnter(int id, const UniString& text) override { calls.push_back("Enter:" + text.ToUtf8() + Id(id)); }
    bool AllowKeyDown(int, int key) override {
        calls.push_back(Call("AllowKeyDown", {key}));
        return key != refuseKey;
    }
    bool AllowEditKey(int, int key) override {
        calls.push_back(Call("AllowEditKey", {key}));
        return true;
    }
    bool AllowTextChange(int, const UniString& text) override {
        calls.push_back("AllowTextChange:" + text.ToUtf8());
        return text.Length() == 0 || text.CharAt(text.Length() - 1) != '!';
    }
    static std::string Id(int id) { return "#" + std::to_string(id); }
    Log calls;
    // The default -1 lets every key code these tests send through.
    int refuseKey = -1;
};

// One step of a key script: 'c' a typed character, 'd' a key down, 'u' a key up.
struct Op {
    // Run sends 'c' as a typed character, 'd' as a key down and any other kind as a key up.
    char kind;
    int value;
};

// Each byte goes through unsigned char, so a byte above 127 becomes 128 to 255 rather than a
// negative code.
std::vector<Op> Type(const std::string& text) {
    std::vector<Op> ops;
    for (char c : text)
        ops.push_back({'c', static_cast<unsigned char>(c)});
    return ops;
}

// Takes the left script by value and appends to that copy, so Type("ab") + {kLeft} + Type("x")
// chains without changing either operand.
std::vector<Op> operator+(std::vector<Op> a, const std::vector<Op>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Control characters of Ctrl held with a letter: 26 Ctrl+Z, 22 Ctrl+V, 3 Ctrl+C, 24 Ctrl+X, 1
// Ctrl+A, which the field takes as undo, paste, copy, cut and select all.
const Op kUndo{'c', 26}, kPaste{'c', 22}, kCopy{'c', 3}, kCut{'c', 24}, kSelectAll{'c', 1};
// Key codes for a key down: 37 and 39 the left and right arrows, 36 Home, 8 Backspace, 46 Delete.
const Op kLeft{'d', 37}, kRight{'d', 39}, kHome{'d', 36}, kBack{'d', 8}, kDelete{'d', 46};
// Shift (16) and Ctrl (17) need a down and an up, so a script holds them over the keys in between.
const Op kShiftDown{'d', 16}, kShiftUp{'u', 16}, kCtrlDown{'d', 17}, kCtrlUp{'u', 17};

// A 200 by 24 field with id 5, added to the manager and given the focus so the manager's key calls
// reach it.
struct FieldScene : ManagerFixture {
    FieldScene() {
        field.SetFont(&font);
        field.Resize(0, 0, 200, 24);
        wm.AddWidget(&field);
        wm.SetFocus(&field);
    }
    // Steps go through the manager, not the field, so focus handling and the listener's key
    // questions happen as they would in use.
    void Run(const std::vector<Op>& ops) {
        for (const Op& op : ops) {
            if (op.kind == 'c')
                wm.KeyChar(op.value);
            else if (op.kind == 'd')
                wm.KeyDown(op.value);
            else
                wm.KeyUp(op.value);
        }
    }
    // Declared before field, so it is built first and destroyed after the field that points to it.
    LatinFont font;
    EditWidget field{5, nullptr};
};

} // namespace

// Each case sets the start text, maxChars (-1 for no limit) and the clipboard, runs the script and
// checks text, cursor and hilite, the selection's other end with -1 for none; "abcde" with Shift
// and Left twice leaves cursor 3, hilite 5.
TEST(EditWidget, KeyScripts) {
    const struct Case {
        const char* what;
        const char* start;
        int maxChars;
        const char* clipboard;
        std::vector<Op> ops;
        const char* text;
        int cursor;
        int hilite;
    } cases[] = {
        {"three letters are one undo step", "", -1, "", Type("abc") + std::vector<Op>{kUndo}, "", 0, -1},
        {"a second undo redoes", "", -1, "", Type("abc") + std::vector<Op>{kUndo, kUndo}, "abc", 3, -1},
        {"a move starts a new step", "", -1, "", Type("ab") + std::vector<Op>{kLeft} + Type("x"), "axb", 2, -1},
        {"undo after the move", "", -1, "", Type("ab") + std::vector<Op>{kLeft} + Type("x") + std::vector<Op>{kUndo},
         "ab", 1, -1},
        {"backspaces at one place are one step", "abcd", -1, "", {kBack, kBack}, "ab", 2, -1},
        {"and undo together", "abcd", -1, "", {kBack, kBack, kUndo}, "abcd", 4, -1},
        {"deletes at one place", "abcd", -1, "", {kHome, kRight, kDelete, kDelete}, "ad", 1, -1},
        {"and undo together", "abcd", -1, "", {kHome, kRight, kDelete, kDelete, kUndo}, "abcd", 1, -1},
        {"paste is cut to maxChars", "", 5, "123456789", {kPaste}, "12345", 5, -1},
        {"paste takes the first line", "", -1, "first\r\nsecond", {kPaste}, "first", 5, -1},
        {"paste replaces the selection",
         "hello",
         -1,
         "J",
         {kHome, kShiftDown, kRight, kShiftUp, kPaste},
         "Jello",
         1,
         -1},
        {"an empty clipboard changes nothing", "ab", -1, "", {kPaste, kUndo}, "", 0, -1},
        {"typing past maxChars", "abcd", 5, "", Type("xyz"), "abcdx", 5, -1},
        {"shift+left twice selects", "abcde", -1, "", {kShiftDown, kLeft, kLeft, kShiftUp}, "abcde", 3, 5},
        {"left collapses to the low end", "abcde", -1, "", {kShiftDown, kLeft, kLeft, kShiftUp, kLeft}, "abcde", 3, -1},
        {"right collapses to the high end",
         "abcde",
         -1,
         "",
         {kShiftDown, kLeft, kLeft, kShiftUp, kRight},
         "abcde",
         5,
         -1},
        {"shift+home selects to the start", "abcde", -1, "", {kShiftDown, kHome, kShiftUp}, "abcde", 0, 5},
        {"ctrl+left lands on the word start", "abc def", -1, "", {kCtrlDown, kLeft, kCtrlUp}, "abc def", 4, -1},
        {"ctrl+right from the start", "abc def", -1, "", {kHome, kCtrlDown, kRight, kCtrlUp}, "abc def", 4, -1},
        {"backspace removes the selection", "abcde", -1, "", {kShiftDown, kLeft, kLeft, kShiftUp, kBack}, "abc", 3, -1},
        {"cut and undo", "abc", -1, "", {kSelectAll, kCut}, "", 0, -1},
        {"typing replaces the selection", "abc", -1, "", std::vector<Op>{kSelectAll} + Type("z"), "z", 1, -1},
        {"left at the start stays", "ab", -1, "", {kHome, kLeft, kLeft}, "ab", 0, -1},
        {"right at the end stays", "ab", -1, "", {kRight}, "ab", 2, -1},
        {"control characters insert nothing", "ab", -1, "", {{'c', 7}, {'c', 31}}, "ab", 2, -1},
    };
    // A fresh scene per case, so undo history, clipboard and selection never carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldScene s;
        s.field.SetText(c.start, true, false);
        s.field.maxChars = c.maxChars;
        s.Platform().clipboard = c.clipboard;
        s.Run(c.ops);
        EXPECT_EQ(s.field.text.ToUtf8(), c.text);
        EXPECT_EQ(s.field.cursor, c.cursor);
        EXPECT_EQ(s.field.hilite, c.hilite);
        // Whatever the script, the cursor must stay within 0 to the text length.
        EXPECT_GE(s.field.cursor, 0);
        EXPECT_LE(s.field.cursor, s.field.text.Length());
    }
}

// Copy takes the shown text, so after passwordChar is set six letters copy as six '*'; cut still
// removes the real text and undo brings back the letters, not the mask.
TEST(EditWidget, CopiesPutTheShownTextOnTheClipboard) {
    FieldScene s;
    s.field.SetText("secret", true, false);
    s.Run({kSelectAll, kCopy});
    EXPECT_EQ(s.Platform().clipboard.ToUtf8(), "secret");
    s.field.passwordChar = '*';
    s.Run({kSelectAll, kCopy});
    EXPECT_EQ(s.Platform().clipboard.ToUtf8(), "******") << "a password field copies its mask";
    s.Run({kCut});
    EXPECT_EQ(s.field.text.Length(), 0);
    s.Run({kUndo});
    EXPECT_EQ(s.field.text.ToUtf8(), "secret");
}

// 0x4E2D is at or above 0x4E00, so LatinFont neither measures nor draws it: typed or pasted it is
// refused until insertUndrawable is set, and replacementChar only changes how it is shown.
TEST(EditWidget, UndrawableCharactersNeedInsertUndrawable) {
    FieldScene s;
    const int han = 0x4E2D;
    s.Platform().clipboard = UniString(1, han);
    s.Run({{'c', han}, kPaste});
    EXPECT_EQ(s.field.text.Length(), 0) << "the font cannot draw it";
    s.field.replacementChar = '?';
    s.Run({{'c', han}});
    EXPECT_EQ(s.field.text.Length(), 0) << "a replacement alone is not enough";
    s.field.insertUndrawable = true;
    s.Run({{'c', han}, kPaste});
    ASSERT_EQ(s.field.text.Length(), 2);
    EXPECT_EQ(s.field.text.CharAt(0), han);
    EXPECT_EQ(s.field.GetDisplayText().ToUtf8(), "??") << "shown as the replacement";
    // A plain SysFont measures everything 0 wide and accepts nothing.
    EditWidget plain(1, nullptr);
    s.wm.AddWidget(&plain);
    s.wm.SetFocus(&plain);
    s.Run(Type("abc"));
    EXPECT_EQ(plain.text.Length(), 0);
}

TEST(EditWidget, DoubleClicksSelectWords) {
    FieldScene s;
    s.field.SetText("abc def", true, false);
    // 10 pixels a character after a left margin of 4: the middle of 'e' (index 5) is x 59.
    s.wm.MouseMove(59, 10);
    s.wm.MouseDown(59, 10, 1);
    s.wm.MouseUp(59, 10, 1);
    // A click count of 2 selects the word around 'e': hilite 4 at the start of "def", cursor 7 at
    // its end.
    s.wm.MouseDown(59, 10, 2);
    EXPECT_EQ(std::make_pair(s.field.hilite, s.field.cursor), std::make_pair(4, 7));
    s.wm.MouseUp(59, 10, 2);
    EXPECT_EQ(std::make_pair(s.field.hilite, s.field.cursor), std::make_pair(4, 7));
    s.wm.MouseMove(6, 10);
    s.wm.MouseDown(6, 10, 2);
    s.wm.MouseUp(6, 10, 2);
    EXPECT_EQ(s.field.hilite, -1) << "left of the middle of the first character selects nothing";
    EXPECT_EQ(s.field.cursor, 0);

    // Dragging selects from the press.
    s.wm.MouseDown(16, 10, 1);
    // 16 is left of the middle (19) of 'b', giving index 1; 46 is past the middle of 'd' (39) but
    // short of that of 'e' (49), giving 4.
    s.wm.MouseMove(46, 10);
    s.wm.MouseUp(46, 10, 1);
    EXPECT_EQ(std::make_pair(s.field.hilite, s.field.cursor), std::make_pair(1, 4));
}

TEST(EditWidget, ScrolledFieldsMapClicksFromTheFirstVisibleCharacter) {
    FieldScene s;
    // 58 pixels hold less than the 120 of twelve characters, so the field is left scrolled.
    s.field.Resize(0, 0, 58, 24);
    s.field.SetText("abcdefghijkl", false, false);
    EXPECT_GT(s.field.leftPos, 0);
    EXPECT_LT(s.field.leftPos, 12) << "never past the last character";
    EXPECT_EQ(s.field.GetCharIndexAt(5), 0) << "left of the first visible character's middle: the start";
    // 20 is 16 pixels past the margin of 4, beyond the middle (15) of the second visible
    // character, so the index is two after leftPos.
    EXPECT_EQ(s.field.GetCharIndexAt(4 + 15 + 1), s.field.leftPos + 2);
    // Home moves the cursor to 0 and scrolls back so that it shows.
    s.Run({kHome});
    EXPECT_EQ(s.field.leftPos, 0);
}

// 65 stops at AllowKeyDown; 90 also reaches AllowEditKey and then AllowTextChange with the still
// empty text.
TEST(EditWidget, TheListenerIsAskedInOrder) {
    FieldScene s;
    EditLog listener;
    s.field.listener = &listener;
    s.wm.KeyDown(65);
    s.wm.KeyDown(90);
    s.wm.KeyDown(16);
    s.wm.KeyUp(16);
    s.wm.KeyDown(17);
    s.wm.KeyUp(17);
    EXPECT_EQ(listener.calls, (Log{"AllowKeyDown(65)", "AllowKeyDown(90)", "AllowEditKey(90)", "AllowTextChange:",
                                   "AllowKeyDown(16)", "AllowEditKey(16)", "AllowKeyDown(17)", "AllowEditKey(17)"}))
        << "65 to 89 never reach the field's keys; Shift and Ctrl change nothing";
    listener.calls.clear();
    // The '!' is inserted, refused by AllowTextChange and taken out again, leaving "hi".
    s.Run(Type("hi!"));
    EXPECT_EQ(s.field.text.ToUtf8(), "hi") << "a refused change is undone";
    // Enter (13) reports the text with the field's id as "Enter:hi#5", and the last question
    // logged is AllowTextChange for "hi".
    s.wm.KeyDown(13);
    EXPECT_EQ(listener.calls.back(), "AllowTextChange:hi");
    EXPECT_TRUE(TestSupport::Contains(listener.calls, "Enter:hi#5"));
    // A refused key does not even move the focus.
    EditWidget next(6, nullptr);
    s.wm.AddWidget(&next);
    s.field.tabNext = &next;
    listener.refuseKey = 9;
    // Tab (9) refused in AllowKeyDown leaves the focus where it is; once allowed it moves the
    // focus to tabNext.
    s.wm.KeyDown(9);
    EXPECT_EQ(s.wm.focusWidget, &s.field);
    listener.refuseKey = -1;
    s.wm.KeyDown(9);
    EXPECT_EQ(s.wm.focusWidget, &next);
}

TEST(EditWidget, AHugeClipboardIsCutOrTakenWhole) {
    FieldScene s;
    // One line of 1048576 characters, far beyond every limit set below.
    s.Platform().clipboard = UniString(std::string(1 << 20, 'x'));
    s.field.maxChars = 5;
    s.Run({kPaste});
    EXPECT_EQ(s.field.text.ToUtf8(), "xxxxx");
    s.field.maxChars = -1;
    // 95 pixels hold nine 10-pixel characters (90) but not ten (100).
    s.field.maxPixels = 95;
    s.Run({kSelectAll, kPaste});
    EXPECT_EQ(s.field.text.Length(), 9) << "cut to the pixel width";
    s.field.maxPixels = -1;
    s.Run({kSelectAll, kPaste});
    EXPECT_EQ(s.field.text.Length(), 1 << 20);
    EXPECT_EQ(s.field.cursor, 1 << 20);
    // Scrolled in steps of 10 until the cursor shows in the 192 pixels of text area.
    int expected = 0;
    // For 1048576 characters the loop stops at 1048560, leaving 16 characters, 160 pixels, under
    // 192.
    while (((1 << 20) - expected) * 10 >= 192)
        expected += 10;
    EXPECT_EQ(s.field.leftPos, expected);
}

// The wide font measures 20 a character; five letters make 100 pixels in it, so its measure, not
// the field's own font with 60, is the one that stops the typing.
TEST(EditWidget, WidthCheckFontsLimitInTheirOwnMeasure) {
    FieldScene s;
    TestSupport::FixedWidthFont wide(20);
    s.field.maxPixels = 100;
    s.field.AddWidthCheckFont(&wide, -1);
    s.field.AddWidthCheckFont(&s.font, 60);
    s.Run(Type("abcdefghij"));
    EXPECT_EQ(s.field.text.ToUtf8(), "abcde") << "100 pixels in the wide font";
}

TEST(EditWidget, ImagelessLook) {
    FieldScene s;
    s.field.SetText("abc", true, false);
    TestSupport::RecordingImage screen(300, 100);
    Graphics g(&screen);
    s.field.Draw(&g);
    // SetText leaves the cursor after "abc", so the bar after the background starts at 4 + 3 × 10
    // = 34.
    const auto fills = screen.Calls("FillRect");
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, Rect(0, 0, 200, 24));
    EXPECT_EQ(fills[0].color, Color(255, 255, 255, 255));
    // The cursor bar: 2 pixels at the cursor's x, the font's height, in the selection colour.
    EXPECT_EQ(fills[1].rect, Rect(4 + 30, 2, 2, 20));
    EXPECT_EQ(fills[1].color, Color(0, 0, 0, 255));
    // The border is one pixel short of the size each way: 199 by 23 for a 200 by 24 field.
    EXPECT_EQ(screen.Last("DrawRect").rect, Rect(0, 0, 199, 23));
    // The text is drawn twice: at the 4-pixel margin on the baseline 15 + 2, then again over the
    // cursor bar.
    auto* drawn = static_cast<LatinFont*>(s.field.font);
    ASSERT_EQ(drawn->mDraws.size(), 2u);
    EXPECT_EQ(drawn->mDraws[0].x, 4);
    EXPECT_EQ(drawn->mDraws[0].y, 15 + 2);
    EXPECT_EQ(drawn->mDraws[1].color, Color(255, 255, 255, 255)) << "text over the cursor in the selected colour";

    // The off phase of the blink draws no bar.
    s.field.cursorShown = false;
    screen.Clear();
    s.field.Draw(&g);
    // Every fill that does not start at x 0 must cover no area, so nothing but the background is
    // filled.
    for (const auto& fill : screen.Calls("FillRect")) {
        if (fill.rect.x != 0) {
            EXPECT_EQ(fill.rect.width * fill.rect.height, 0);
        }
    }
}
