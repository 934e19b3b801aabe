// The single-line text entry: a blinking cursor, selection with Shift, the mouse or a double click, horizontal
// scrolling, a password character, limits on characters and pixel width (also in further fonts), copy, cut and
// paste through the application's clipboard, one level of undo, and an EditListener asked before input acts.
#pragma once

#include "base/UniString.h"
#include "widget/Insets.h"
#include "widget/Widget.h"
#include <list>

namespace Lumo {

class EditListener;
class Font;
class Image;

class EditWidget : public Widget {
public:
    EditWidget(int fieldId, EditListener* editListener);
    // Deletes the font and every width-check font.
    ~EditWidget() override;

    // A see-through background repaints what lies below.
    void MarkDirty() override;
    // Touches do not edit.
    void TouchBegan(int touchId, int px, int py) override;
    void TouchMoved(int touchId, int px, int py) override;
    void TouchEnded(int touchId, int px, int py) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    bool WantsFocus() override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownButton(int localX, int localY, int button, int clickCount) override;
    void MouseUpButton(int localX, int localY, int button, int clickCount) override;
    void MouseDrag(int localX, int localY) override;

    // One editing step: a key code (8 Backspace, 13 Enter, 35 End, 36 Home, 37 Left, 39 Right, 46 Delete) or a
    // character (1 select all, 3 copy, 22 paste, 24 cut, 26 undo, above 31 typed).
    virtual void ProcessKey(int key, int character);
    virtual void SelectWord();
    // Keeps duplicates; widthFont, when given, becomes the one width-check font.
    virtual void SetFont(Font* newFont, Font* widthFont = nullptr);
    virtual void SetText(const UniString& newText, bool resetScroll, bool selectAll);
    virtual bool IsWordChar(int ch);
    // The cursor position for a point (local x).
    virtual int GetCharIndexAt(int localX);
    virtual void ScrollToCursor(bool bigSteps);

    // maxPixels 0 or less means the field's own maxPixels.
    void AddWidthCheckFont(Font* checkFont, int maxPixels);
    void SelectAll();
    // The text as shown: the password mask, or the text with undrawable characters replaced.
    UniString GetDisplayText();

    struct WidthCheckFont {
        Font* font;
        int maxPixels;
    };

    int id;
    UniString text;
    UniString displayText;
    Font* font = nullptr;
    std::list<WidthCheckFont> widthCheckFonts;
    EditListener* listener;
    bool cursorShown = false;
    bool alwaysShowSelection = false;
    bool wordSelecting = false;
    int cursor = 0;
    int hilite = -1;
    int blinkCounter = 0;
    int blinkPeriod = 40;
    int leftPos = 0;
    int maxChars = -1;
    int maxPixels = -1;
    int passwordChar = 0;
    UniString undoText;
    int undoCursor = 0;
    int undoHilite = 0;
    int lastEditPos = 0;
    Image* backgroundImage = nullptr;
    Insets textInsets{4, 0, 4, 0};
    int replacementChar = 0;
    bool insertUndrawable = false;
    bool showKeyboardOnFocus = true;
    bool keyboardShown = false;
    int keyboardSlot = 0;

private:
    Font* EnsureFont();
    bool HasSelection() const { return hilite != -1 && hilite != cursor; }
    bool Drawable(int ch, bool byCharWidth);
    bool AskInsert(int ch);
    // Replaces the selection, or inserts at the cursor, with the given text.
    void ReplaceSelection(const UniString& insertion);
    void DeleteRange(int from, int to);
    void CutToWidth(Font* measure, int limit);
    int ShownWidth(const UniString& shown, int count);
    void ShowKeyboard(bool show);
};

} // namespace Lumo
