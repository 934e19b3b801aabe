/*
 * Implements the single-line edit field. Keyboard input enters through KeyDown and KeyChar, is
 * screened by the listener, and funnels into ProcessKey. ProcessKey changes text, cursor and
 * hilite (the selection anchor, -1 for none), then applies the length and width limits, scrolls,
 * and either rolls back or records one undo level. Mouse handlers place the cursor with
 * GetCharIndexAt. Draw paints the shown text twice, the second time clipped to the selection or
 * the cursor bar. GetDisplayText caches the masked or replaced text in displayText, so every
 * measurement and draw works on what is actually shown.
 */
#include "widget/EditWidget.h"
#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "widget/EditListener.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Lumo {

namespace {

const int kKeyBackspace = 8;
const int kKeyEnter = 13;
const int kKeyShift = 16;
const int kKeyCtrl = 17;
const int kKeyEnd = 35;
const int kKeyHome = 36;
const int kKeyLeft = 37;
const int kKeyRight = 39;
const int kKeyDelete = 46;
const int kKeyCommand = 91;

} // namespace

EditWidget::EditWidget(int fieldId, EditListener* editListener) : id(fieldId), listener(editListener) {
    // Five colours of three components each; Draw uses 0 for the background, 1 for the frame, 2
    // for the text, 3 for the selection fill and 4 for the selected text.
    static const int kColors[] = {255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255};
    SetColors(kColors, 5);
}

EditWidget::~EditWidget() {
    delete font;
    for (WidthCheckFont& check : widthCheckFonts)
        delete check.font;
}

// Creates a system font the first time one is needed; the field owns it and the destructor deletes
// it.
Font* EditWidget::EnsureFont() {
    if (!font)
        font = new SysFont(manager ? manager->app : gApp, "Arial Unicode MS", 10, false, false, false);
    return font;
}

void EditWidget::ShowKeyboard(bool show) {
    LumoAppBase* app = manager ? manager->app : gApp;
    if (app)
        app->ShowKeyboard(show, &keyboardSlot);
}

void EditWidget::MarkDirty() {
    // An opaque background covers everything, so only the field repaints; otherwise whatever shows
    // through must repaint too.
    if (GetColor(0).alpha == 255)
        WidgetContainer::MarkDirty();
    else
        MarkDirtyWithBelow();
}

void EditWidget::TouchBegan(int, int, int) {}
void EditWidget::TouchMoved(int, int, int) {}
void EditWidget::TouchEnded(int, int, int) {}

bool EditWidget::WantsFocus() {
    return true;
}

void EditWidget::SetFont(Font* newFont, Font* widthFont) {
    delete font;
    // The field keeps its own duplicate, so the caller keeps ownership of the font it passed.
    font = newFont ? newFont->Duplicate() : nullptr;
    for (WidthCheckFont& check : widthCheckFonts)
        delete check.font;
    widthCheckFonts.clear();
    if (widthFont)
        AddWidthCheckFont(widthFont, -1);
}

void EditWidget::AddWidthCheckFont(Font* checkFont, int limit) {
    if (checkFont)
        widthCheckFonts.push_back(WidthCheckFont{checkFont->Duplicate(), limit});
}

void EditWidget::SetText(const UniString& newText, bool resetScroll, bool selectAll) {
    text = newText;
    cursor = text.Length();
    // With selectAll, the anchor at 0 and the cursor at the end select the whole text.
    hilite = selectAll ? 0 : -1;
    if (resetScroll)
        leftPos = 0;
    else
        ScrollToCursor(true);
    MarkDirty();
}

void EditWidget::SelectAll() {
    cursor = 0;
    hilite = text.Length();
    MarkDirty();
}

bool EditWidget::IsWordChar(int ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' ||
           (ch >= 192 && ch <= 255);
}

UniString EditWidget::GetDisplayText() {
    if (passwordChar != 0) {
        // The mask is rebuilt only when the length differs, so a five-character password becomes
        // five mask characters and stays cached while the length holds.
        if (displayText.Length() != text.Length())
            displayText = UniString(text.Length(), passwordChar);
        return displayText;
    }
    if (replacementChar == 0 || !font || font->CanDrawString(text))
        return text;
    displayText = text;
    font->ReplaceMissingChars(displayText, replacementChar);
    return displayText;
}

int EditWidget::ShownWidth(const UniString& shown, int count) {
    if (!font || count <= 0)
        return 0;
    return font->StringWidth(shown.Substr(0, count));
}

// Each character from leftPos is tested against its midpoint. With a first character 8 pixels wide
// and a left inset of 4, the threshold is (0 + 8) / 2 + 4 + 1 = 9, so x 9 or more puts the cursor
// after it. The last midpoint passed wins.
int EditWidget::GetCharIndexAt(int localX) {
    const UniString s = GetDisplayText();
    if (!font)
        return 0;
    int result = 0;
    const UniString shown = s.Substr(std::min(leftPos, s.Length()));
    for (int i = leftPos; i < s.Length(); ++i) {
        const int w1 = font->StringWidth(shown.Substr(0, i - leftPos));
        const int w2 = font->StringWidth(shown.Substr(0, i - leftPos + 1));
        if (localX >= (w1 + w2) / 2 + textInsets.left + 1)
            result = i + 1;
    }
    return result;
}

void EditWidget::ScrollToCursor(bool bigSteps) {
    const int step = bigSteps ? 10 : 1;
    // Moves left in steps of 1 or 10 until the cursor is no longer before the first shown
    // character.
    while (cursor < leftPos) {
        leftPos = std::max(0, leftPos - step);
        MarkDirty();
    }
    if (!font)
        return;
    const int avail = width - textInsets.left - textInsets.right;
    if (avail <= 0)
        return;
    const UniString s = GetDisplayText();
    const int last = std::max(0, s.Length() - 1);
    const int cursorWidth = ShownWidth(s, cursor);
    // More scrolling is needed while the cursor's pixel offset from the shown start reaches the
    // visible width and leftPos can still grow.
    auto needsMore = [&](int pos) { return cursorWidth - ShownWidth(s, pos) >= avail && pos < last; };
    if (!needsMore(leftPos))
        return;
    // The steps are searched by halving rather than taken one by one, so that a very long text scrolls in a few
    // measurements; the result is the first step at which the cursor shows or leftPos can grow no further.
    auto posAfter = [&](long steps) { return int(std::min<long>(long(leftPos) + steps * step, last)); };
    // Example with step 10: if 0, 1 and 2 steps still need more and 3 does not, hi doubles 1, 2,
    // 4. The halving then tries mid 2 (lo becomes 2) and mid 3 (hi becomes 3), so leftPos grows by
    // 30.
    long lo = 0;
    long hi = 1;
    while (needsMore(posAfter(hi)))
        hi *= 2;
    while (hi - lo > 1) {
        const long mid = (lo + hi) / 2;
        if (needsMore(posAfter(mid)))
            lo = mid;
        else
            hi = mid;
    }
    leftPos = posAfter(hi);
    MarkDirty();
}

void EditWidget::Resize(int newX, int newY, int newWidth, int newHeight) {
    Widget::Resize(newX, newY, newWidth, newHeight);
    // A new width changes how much text fits, so the scroll position is checked again.
    ScrollToCursor(false);
}

void EditWidget::GotFocus() {
    Widget::GotFocus();
    if (showKeyboardOnFocus) {
        ShowKeyboard(true);
        keyboardShown = true;
    }
    // The cursor starts visible with a fresh blink cycle, so it shows at once on focus.
    cursorShown = true;
    blinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    ShowKeyboard(false);
    cursorShown = false;
    MarkDirty();
}

void EditWidget::Update() {
    Widget::Update();
    if (!hasFocus)
        return;
    // With blinkPeriod 40, the cursor toggles on every 41st update while the field has focus.
    if (++blinkCounter > blinkPeriod) {
        MarkDirty();
        blinkCounter = 0;
        cursorShown = !cursorShown;
    }
}

void EditWidget::KeyDown(int key) {
    if (listener && !listener->AllowKeyDown(id, key))
        return;
    // Key codes 65-89 are not edited here; only their characters reach ProcessKey through KeyChar.
    // The base KeyDown still runs for every key the listener let through.
    if (key < 65 || key > 89) {
        if (!listener || listener->AllowEditKey(id, key))
            ProcessKey(key, 0);
    }
    Widget::KeyDown(key);
}

void EditWidget::KeyChar(int character) {
    if (listener && !listener->AllowKeyChar(id, character))
        return;
    ProcessKey(0, character);
}

void EditWidget::MouseEnter() {
    if (manager && manager->app)
        manager->app->SetCursor(3);
}

void EditWidget::MouseLeave() {
    if (manager && manager->app)
        manager->app->SetCursor(0);
}

bool EditWidget::Drawable(int ch, bool byCharWidth) {
    // An undrawable character will be shown as the replacement, so any character is accepted.
    if (insertUndrawable && replacementChar != 0)
        return true;
    Font* f = EnsureFont();
    // Paste tests single-character widths and typing tests string widths; a zero width counts as
    // undrawable.
    return byCharWidth ? f->CharWidth(ch) != 0 : f->StringWidth(UniString(1, ch)) > 0;
}

bool EditWidget::AskInsert(int ch) {
    return !listener || listener->AllowInsertChar(id, ch);
}

void EditWidget::DeleteRange(int from, int to) {
    // Clamps both ends into the text; an empty or reversed range deletes nothing.
    from = std::max(0, std::min(from, text.Length()));
    to = std::max(from, std::min(to, text.Length()));
    if (to > from)
        text.Erase(from, to - from);
}

void EditWidget::ReplaceSelection(const UniString& insertion) {
    int at = cursor;
    if (HasSelection()) {
        const int lo = std::min(hilite, cursor);
        DeleteRange(lo, std::max(hilite, cursor));
        at = lo;
        hilite = -1;
    }
    at = std::max(0, std::min(at, text.Length()));
    text = text.Substr(0, at) + insertion + text.Substr(at);
    // The cursor is left at the start of the insertion; callers add its length themselves.
    cursor = at;
}

void EditWidget::CutToWidth(Font* measure, int limit) {
    if (!measure || limit <= 0 || measure->StringWidth(text) <= limit)
        return;
    // The longest prefix that fits, found by halving; then the character-by-character rule from there.
    int lo = 0;
    // Invariant: a prefix of lo characters fits and one of hi does not, since the whole text was
    // just found too wide.
    int hi = text.Length();
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (measure->StringWidth(text.Substr(0, mid)) <= limit)
            lo = mid;
        else
            hi = mid;
    }
    // Keeps hi characters, then trims from the end. For 10 characters of which 6 fit, the search
    // ends at hi 7 and the loop removes one.
    text.Erase(hi);
    while (text.Length() > 0 && measure->StringWidth(text) > limit)
        text.Erase(text.Length() - 1, 1);
}

void EditWidget::ProcessKey(int key, int ch) {
    // Shift and Ctrl alone do nothing; they only modify other keys through the manager's key
    // state.
    if (key == kKeyShift || key == kKeyCtrl)
        return;
    const bool shift = manager && manager->keyDown[kKeyShift];
    const bool ctrl = manager && manager->keyDown[kKeyCtrl];
    // With the command key held, a letter becomes its control code: 'c' to 'C' (67) minus 64 gives
    // 3 (copy), and 'v' gives 22 (paste).
    if (manager && manager->keyDown[kKeyCommand]) {
        ch = (ch >= 0 && ch < 256) ? std::toupper(ch) : ch;
        if (ch >= 'A' && ch <= 'Z')
            ch -= 64;
    }
    // Shift with no selection anchors the selection at the cursor, so the movement below extends
    // it.
    if (shift && !HasSelection())
        hilite = cursor;
    // Kept both to roll back when the listener refuses and to become the undo state.
    const UniString oldText = text;
    const int oldCursor = cursor;
    const int oldHilite = hilite;
    bool saveUndo = false;
    bool clearSelection = !shift;
    const int lo = std::min(hilite, cursor);
    const int hi = std::max(hilite, cursor);

    if (ch == 1) {
        cursor = 0;
        hilite = text.Length();
        MarkDirty();
        clearSelection = false;
    } else if (ch == 3 || ch == 24) {
        if (HasSelection()) {
            // The text as shown, without the replacement: a password field copies its mask.
            const int replacement = replacementChar;
            replacementChar = 0;
            const UniString shown = GetDisplayText();
            replacementChar = replacement;
            if (LumoAppBase* app = manager ? manager->app : gApp)
                app->SetClipboard(shown.Substr(lo, hi - lo));
            if (ch == 3) {
                clearSelection = false;
            } else {
                DeleteRange(lo, hi);
                cursor = lo;
                hilite = -1;
                saveUndo = true;
            }
        }
    } else if (ch == 22) {
        LumoAppBase* app = manager ? manager->app : gApp;
        const UniString pasted = app ? app->GetClipboard() : UniString();
        if (pasted.Length() > 0) {
            UniString insertion;
            for (int i = 0; i < pasted.Length(); ++i) {
                const int c = pasted.CharAt(i);
                // Only the first line of the clipboard is pasted.
                if (c == '\r' || c == '\n')
                    break;
                // Nothing beyond the longest text the field keeps is looked at.
                if (maxChars != -1 && insertion.Length() >= maxChars)
                    break;
                if (Drawable(c, true) && AskInsert(c))
                    insertion.PushBack(c);
            }
            ReplaceSelection(insertion);
            cursor += insertion.Length();
            saveUndo = true;
        }
    } else if (ch == 26) {
        lastEditPos = -1;
        // Swapping rather than copying makes a second undo redo. lastEditPos -1 makes the next
        // typed or deleted character save a new undo state.
        std::swap(text, undoText);
        std::swap(cursor, undoCursor);
        std::swap(hilite, undoHilite);
        clearSelection = false;
    } else if (key == kKeyBackspace || key == kKeyDelete) {
        if (text.Length() > 0) {
            if (HasSelection()) {
                DeleteRange(lo, hi);
                cursor = lo;
                hilite = -1;
                saveUndo = true;
            } else if (key == kKeyBackspace) {
                const int old = cursor;
                if (cursor > 0)
                    DeleteRange(cursor - 1, cursor);
                // At position 0 this gives -1, which the clamp below turns back into 0.
                cursor = old - 1;
                hilite = -1;
                // Consecutive Backspaces share one undo step. From cursor 5 the cursor goes to 4
                // and lastEditPos to 3; the next press moves to 3, equal to lastEditPos, so no new
                // undo state is saved.
                saveUndo = cursor != lastEditPos;
                lastEditPos = old - 2;
            } else {
                DeleteRange(cursor, cursor + 1);
                // Repeated Delete at the same position saves undo once.
                saveUndo = cursor != lastEditPos;
                lastEditPos = cursor;
            }
        }
    } else if (key == kKeyEnter) {
        if (listener)
            listener->OnEditEnter(id, text);
    } else if (key == kKeyEnd) {
        cursor = text.Length();
    } else if (key == kKeyHome) {
        cursor = 0;
    } else if (key == kKeyLeft) {
        if (!ctrl) {
            // Without Ctrl, a selection collapses to its left end instead of moving.
            if (shift || !HasSelection())
                cursor = cursor - 1;
            else
                cursor = lo;
        } else if (cursor > 0) {
            while (cursor > 0 && !IsWordChar(text.CharAt(cursor - 1)))
                --cursor;
            while (cursor > 0 && IsWordChar(text.CharAt(cursor - 1)))
                --cursor;
        }
    } else if (key == kKeyRight) {
        if (ctrl) {
            const int last = text.Length() - 1;
            // For "ab cd" with the cursor at 0, the loops stop at 1 and then 2, and the step below
            // lands on 3, the start of "cd".
            while (cursor < last && IsWordChar(text.CharAt(cursor + 1)))
                ++cursor;
            while (cursor < last && !IsWordChar(text.CharAt(cursor + 1)))
                ++cursor;
        }
        if (shift || !HasSelection())
            cursor = cursor + 1;
        else
            cursor = hi;
    } else if (ch > 31 && Drawable(ch, false) && AskInsert(ch)) {
        if (!HasSelection()) {
            // A run of typed characters, each at the position after the last, forms a single undo
            // step.
            saveUndo = cursor != lastEditPos + 1;
            lastEditPos = cursor;
        } else {
            saveUndo = true;
        }
        ReplaceSelection(UniString(1, ch));
        hilite = -1;
        cursor += 1;
        ScrollToCursor(false);
    } else {
        // Any other key, and a character that was not inserted, change nothing and keep the selection.
        clearSelection = false;
    }

    // Limits apply after every step, so paste, undo and typing are all cut to maxChars.
    if (maxChars != -1 && text.Length() > maxChars)
        text.Erase(std::max(0, maxChars));
    // When width-check fonts exist, only they are measured and the field's own font is not; each
    // uses its own limit or falls back to maxPixels.
    if (widthCheckFonts.empty()) {
        if (maxPixels > 0)
            CutToWidth(font, maxPixels);
    } else {
        for (WidthCheckFont& check : widthCheckFonts)
            CutToWidth(check.font, check.maxPixels > 0 ? check.maxPixels : maxPixels);
    }
    cursor = std::max(0, std::min(cursor, text.Length()));
    // Moving the cursor restarts the blink with it visible.
    if (cursor != oldCursor) {
        blinkCounter = 0;
        cursorShown = true;
    }
    ScrollToCursor(true);
    // An empty selection, anchor on the cursor, becomes no selection.
    if (clearSelection || hilite == cursor)
        hilite = -1;
    // A refused change restores text, cursor and selection; undo is recorded only for kept
    // changes.
    if (listener && !listener->AllowTextChange(id, text)) {
        text = oldText;
        cursor = oldCursor;
        hilite = oldHilite;
    } else if (saveUndo) {
        undoText = oldText;
        undoCursor = oldCursor;
        undoHilite = oldHilite;
    }
    MarkDirty();
}

void EditWidget::SelectWord() {
    const UniString s = GetDisplayText();
    int i = cursor >= s.Length() ? s.Length() - 1 : cursor;
    // Nothing is selected when the cursor is at the start or the text is empty.
    if (i <= 0)
        return;
    // The anchor walks back to the word's start and the cursor goes just past its end, both
    // measured on the shown text.
    hilite = i;
    while (hilite > 0 && IsWordChar(s.CharAt(hilite - 1)))
        --hilite;
    while (i + 1 < s.Length() && IsWordChar(s.CharAt(i + 1)))
        ++i;
    cursor = std::min(i + 1, s.Length());
}

void EditWidget::MouseDownButton(int localX, int, int, int clickCount) {
    ShowKeyboard(true);
    keyboardShown = true;
    hilite = -1;
    cursor = GetCharIndexAt(localX);
    if (clickCount > 1) {
        // A multi-click enters word selection, which MouseUpButton redoes at the release point.
        wordSelecting = true;
        SelectWord();
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseDrag(int localX, int) {
    if (hilite == -1)
        hilite = cursor;
    cursor = GetCharIndexAt(localX);
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseUpButton(int localX, int, int, int) {
    if (hilite == cursor)
        hilite = -1;
    if (wordSelecting) {
        hilite = -1;
        cursor = GetCharIndexAt(localX);
        wordSelecting = false;
        SelectWord();
    }
    MarkDirty();
}

void EditWidget::Draw(Graphics* g) {
    Font* f = EnsureFont();
    const UniString s = GetDisplayText();
    const int left = textInsets.left;
    const int right = textInsets.right;
    if (backgroundImage) {
        g->DrawImageBox(Rect(0, 0, width, height), backgroundImage);
    } else {
        g->SetColor(GetColor(0));
        g->FillRect(0, 0, width, height);
    }
    const int fontHeight = f->GetHeight();
    const int areaWidth = width - left - right;
    const int scrolled = ShownWidth(s, leftPos);
    const bool active = hasFocus || alwaysShowSelection;
    // Pass 0 draws all visible text in the text colour; pass 1 clips to the selection or cursor
    // bar and redraws over a fill in the selection colours.
    for (int pass = 0; pass < 2; ++pass) {
        Graphics copy(*g);
        copy.SetFont(f);
        if (pass == 0) {
            copy.ClipRect(left, 0, areaWidth, height);
        } else {
            const int cx = ShownWidth(s, cursor) - scrolled;
            int e = cx + 2;
            if (HasSelection())
                e = ShownWidth(s, hilite) - scrolled;
            // A hidden cursor makes b equal e, so the clip is empty and nothing is drawn.
            int b = cursorShown ? cx : cx + 2;
            b = std::max(0, std::min(b, areaWidth));
            e = std::max(0, std::min(e, areaWidth));
            copy.ClipRect(std::min(b, e) + left, (height - fontHeight) / 2, std::abs(e - b), fontHeight);
            if (active) {
                copy.SetColor(GetColor(3));
                copy.FillRect(0, 0, width, height);
            }
        }
        copy.SetColor(pass == 1 && active ? GetColor(4) : GetColor(2));
        // The baseline is placed to centre the font's height vertically in the field.
        copy.DrawString(s.Substr(std::min(leftPos, s.Length())), left, f->GetAscent() + (height - fontHeight) / 2);
    }
    if (!backgroundImage) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

} // namespace Lumo
