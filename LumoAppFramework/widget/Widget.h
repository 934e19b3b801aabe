// The base of every visible element and screen: visibility, focus, pressed and hovered states, a colour table,
// hit-test insets, tab neighbours, the input handlers the widget manager calls, text and number drawing helpers
// and relative layout. Positions are relative to the parent.
#pragma once

#include "base/Color.h"
#include "base/UniString.h"
#include "widget/Insets.h"
#include "widget/WidgetContainer.h"
#include <vector>

namespace Lumo {

class Image;

// Layout flags: how Widget::Layout places a widget against a reference widget, applied from the lowest bit up.
enum LayoutFlag : unsigned int {
    MatchWidth = 0x1,
    MatchHeight = 0x2,
    PlaceX = 0x10,
    PlaceY = 0x20,
    FixWidth = 0x40,
    FixHeight = 0x80,
    PutAbove = 0x100,
    PutBelow = 0x200,
    PutRight = 0x400,
    PutLeft = 0x800,
    AlignLeft = 0x1000,
    AlignRight = 0x2000,
    AlignTop = 0x4000,
    AlignBottom = 0x8000,
    StretchToRight = 0x10000,
    StretchToLeft = 0x20000,
    StretchToTop = 0x40000,
    StretchToBottom = 0x80000,
    CenterX = 0x100000,
    CenterY = 0x200000
};

// The widget manager calls the focus, key and mouse handlers on the main thread, with positions local to the widget
// (0, 0 its top-left corner) in game pixels. Click codes: 1 left, 2 left double, -1 right, -2 right double,
// 3 middle; buttons: 0 left, 1 right, 2 middle. Key codes are the platform's (9 Tab, 16 Shift, 17 Ctrl).
class Widget : public WidgetContainer {
public:
    Widget();
    ~Widget() override;

    void Update() override;
    void UpdateFraction(float fraction) override;
    void Draw(Graphics* g) override;

    // Called after every stacking move of this widget.
    virtual void ZOrderChanged();
    // A change marks the widget dirty (with what lies below when hidden) and refreshes the hover.
    virtual void SetVisible(bool isVisible);
    // Flat arrays of count RGB triples or RGBA quadruples; the table is rebuilt from them.
    virtual void SetColors(const int* triples, int count);
    virtual void SetColorsWithAlpha(const int* quadruples, int count);
    // Grows the table with transparent black as needed.
    virtual void SetColor(int index, const Color& color);
    // The entry, or opaque black outside the table.
    virtual const Color& GetColor(int index);
    virtual Color GetColorOr(int index, const Color& fallback);
    // Disabling drops every manager reference to the widget.
    virtual void SetDisabled(bool isDisabled);
    virtual void SetHandCursor(bool hand);
    virtual void Resize(int newX, int newY, int newWidth, int newHeight);
    virtual void ResizeToRect(const Rect& r);
    virtual void Move(int newX, int newY);
    virtual bool WantsFocus();
    virtual void DrawOverlay(Graphics* g);
    virtual void DrawOverlayPriority(Graphics* g, int priority);
    virtual void DrawPage(Graphics* g, int parameter, int page);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(int character);
    // Tab moves the focus to tabNext, or tabPrev while Shift is down.
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int localX, int localY);
    // Decodes the click code and calls MouseDownButton.
    virtual void MouseDown(int localX, int localY, int clickCode);
    virtual void MouseDownButton(int localX, int localY, int button, int clickCount);
    virtual void MouseUp(int localX, int localY);
    // MouseUp, then MouseUpButton with the decoded code.
    virtual void MouseUpCode(int localX, int localY, int clickCode);
    virtual void MouseUpButton(int localX, int localY, int button, int clickCount);
    virtual void MouseDrag(int localX, int localY);
    // Passed to wheelTarget when there is one.
    virtual void MouseWheel(int delta);
    virtual bool IsPointOpaque(int localX, int localY);
    virtual void SetMouseOver(bool over);
    virtual void SetMouseDown(bool down);
    // Text helpers through the context's font; rectangles are what was drawn.
    virtual Rect WriteCentered(Graphics* g, int textY, const UniString& text);
    virtual Rect WriteCenteredWithShadow(Graphics* g, int textY, const UniString& text, const Color& color,
                                         const Color& shadowColor, const Point& shadowOffset);
    virtual int WriteString(Graphics* g, const UniString& text, int textX, int textY, int boxWidth, int justification,
                            bool draw, int first, int count);
    virtual int WriteWordWrapped(Graphics* g, const Rect& box, const UniString& text, int lineSpacing,
                                 int justification);
    virtual int GetWordWrappedHeight(Graphics* g, int boxWidth, const UniString& text, int lineSpacing);
    // Decimal digits of n (1 for anything below 10).
    virtual int GetDigitCount(int n);
    // Draws n from a strip of ten digit cels; a negative n draws nothing.
    virtual void DrawNumber(Graphics* g, int n, int numberX, int numberY, Image* digits, int spacing);
    // The point, in the parent's coordinates, lies in the rectangle (with the insets cut off).
    virtual bool Contains(int px, int py);
    virtual bool ContainsInsideInsets(int px, int py);

    bool HasColor(int index) const;
    void DeferOverlay(int priority);
    void Layout(unsigned int flags, Widget* reference, int px, int py, int pw, int ph);
    // Takes the widget and its subtree out of the manager (RemoveWidget runs it).
    void LeaveManager();

    bool visible = true;
    bool mouseVisible = true;
    bool disabled = false;
    bool hasFocus = false;
    bool isDown = false;
    bool isOver = false;
    std::vector<Color> colors;
    Insets insets;
    bool handCursor = false;
    bool wantsFocus = false;
    Widget* tabPrev = nullptr;
    Widget* tabNext = nullptr;
    Widget* wheelTarget = nullptr;
};

} // namespace Lumo
