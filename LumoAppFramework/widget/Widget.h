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

// The manual below gives, for each operation, who calls it, when, and what the base does. Everything runs on the
// main thread. The widget manager calls the focus, key, hover and mouse handlers while it routes the application's
// input events, with positions local to the widget (0, 0 its top-left corner) in game pixels (the application's
// logical size, 800 by 600 in this game, whatever the window's size). Click codes: 1 left, 2 left double,
// -1 right, -2 right double, 3 middle; buttons: 0 left, 1 right, 2 middle. Key codes are the platform's (9 Tab,
// 13 Enter, 16 Shift, 17 Ctrl, 27 Escape); characters are UTF-16 units. x, y, width and height (WidgetContainer)
// are in the parent's coordinates. A widget owns neither its children nor the widgets it points to.
class Widget : public WidgetContainer {
public:
    // Visible, mouse-visible, enabled, unfocused, neither down nor over, with no colours, zero insets and no
    // neighbours; in no manager until a parent in the manager's tree adds it.
    Widget();
    // Leaves the parent and the manager alone: take the widget out first (RemoveWidget), or hand it to
    // LumoAppBase::SafeDeleteWidget when input or an update walk may still reach it.
    ~Widget() override;

    // Once per application update (every 10 ms of game time), from the manager's UpdateFrame walk: parents before
    // children, only inside the manager's tree, only while the walk's flags allow updates, not while the
    // application is minimised. Base: counts updateCount.
    void Update() override;
    // The fractional update between two fixed steps; nothing in this program runs it (the application's
    // UpdateFramesF is empty). Base: nothing.
    void UpdateFraction(float fraction) override;
    // Paints the widget in its own coordinates, g translated to its top-left corner and clipped to its size while
    // clip is set. The manager's DrawScreen redraws a dirty top-level widget whole, children after their parent,
    // once per drawn frame; MarkDirty asks for that. Base: nothing.
    void Draw(Graphics* g) override;

    // Called after BringToFront, SendToBack, PutBehind or PutInFront restacked this widget among its siblings
    // (adding it does not call it). Base: nothing.
    virtual void ZOrderChanged();
    // Shows or hides the widget with its children (hidden ones are neither drawn nor hit); screens and dialogs
    // call it. Base: nothing when unchanged; else stores it, marks the widget dirty (when hidden, together with
    // what lies below it) and refreshes the manager's hover.
    virtual void SetVisible(bool isVisible);
    // Replaces the colour table with count RGB triples (alpha 255) read from a flat array, then marks the widget
    // dirty; the controls' constructors call it. An override of SetColor is not called for the entries.
    virtual void SetColors(const int* triples, int count);
    // The same with count RGBA quadruples.
    virtual void SetColorsWithAlpha(const int* quadruples, int count);
    // Stores one entry (a negative index is ignored), growing the table with transparent black as needed, and
    // marks the widget dirty.
    virtual void SetColor(int index, const Color& color);
    // The entry, or opaque black outside the table; the controls read their colours in Draw.
    virtual const Color& GetColor(int index);
    // The entry (even a transparent one), or the fallback outside the table.
    virtual Color GetColorOr(int index, const Color& fallback);
    // A disabled widget gets no mouse, key, wheel or touch input: the manager's routing treats it as absent.
    // Base: nothing when unchanged; disabling drops every manager reference to the widget (hover leave, pending
    // mouse-ups, touches, LostFocus, base modal) and marks it dirty; enabling marks it dirty and, when the pointer
    // is over it, runs the manager's hover update there.
    virtual void SetDisabled(bool isDisabled);
    // Called by the manager on hover enter (true) and hover leave (false) of a widget whose handCursor is set.
    // Base: the application cursor 1 (hand) or 0 (arrow) through LumoAppBase::SetCursor; nothing without a manager.
    virtual void SetHandCursor(bool hand);
    // Moves and sizes the widget (parent's coordinates, game pixels); Move, ResizeToRect and Layout end here, so a
    // widget that lays out children overrides this one. Base: nothing when all four are unchanged; else marks the
    // old area dirty with what lies below, stores the values, marks the new area dirty, refreshes the hover.
    virtual void Resize(int newX, int newY, int newWidth, int newHeight);
    // Resize with the rectangle's four values.
    virtual void ResizeToRect(const Rect& r);
    // Resize to the new position, keeping width and height.
    virtual void Move(int newX, int newY);
    // Asked by the manager on every mouse press that reaches the widget: true makes it the keyboard focus
    // (SetFocus) before MouseDown. Base: the wantsFocus field.
    virtual bool WantsFocus();
    // What the widget draws above everything drawn before it: called by the base DrawOverlayPriority and by a
    // SimpleOverlayDraw child that this widget owns, with g translated to the widget's x and y. Base: nothing.
    virtual void DrawOverlay(Graphics* g);
    // Called by the manager later in the frame for each DeferOverlay (priority) this widget's Draw asked for, with
    // g translated to the widget's own x and y (its parents' positions are not added: exact for top-level
    // widgets). Base: DrawOverlay.
    virtual void DrawOverlayPriority(Graphics* g, int priority);
    // Draws one page of a paged view: TouchScrollHelper::DrawPages calls it on the widget it draws for, with g at
    // the helper's top-left corner and clipped to its area; parameter is the helper's page parameter. Base: nothing.
    virtual void DrawPage(Graphics* g, int parameter, int page);
    // The widget became the keyboard focus: the manager's SetFocus, a closing modal widget handed the focus back
    // (PopModalState), or the application window got the focus back while the widget held it. Base: sets hasFocus.
    virtual void GotFocus();
    // The widget lost the keyboard focus: another widget took it, it was disabled or removed, it fell behind a new
    // base modal widget, or the application window lost the focus (then it stays the focus and gets GotFocus when
    // the window has it again). Base: clears hasFocus.
    virtual void LostFocus();
    // A typed character for the focus widget, after LumoAppBase::HandleKey let it pass (a Tab typed with Ctrl
    // held goes to the manager's defaultWidget instead). Base: nothing.
    virtual void KeyChar(int character);
    // A key went down while the widget has the focus, after LumoAppBase::HandleKey let it pass. Base: Tab moves
    // the focus to tabNext, or to tabPrev while Shift is held; other keys nothing.
    virtual void KeyDown(int key);
    // A key went up while the widget has the focus, after HandleKey let it pass (a Tab key-up with Ctrl held is
    // dropped); when the window loses the focus every key still down gets its key-up. Base: nothing.
    virtual void KeyUp(int key);
    // The pointer came over the widget: it became the hover widget (the topmost enabled widget under the pointer
    // that takes the mouse), or the captured widget was dragged back under it. After SetMouseOver (true), before
    // MouseMove. Base: nothing.
    virtual void MouseEnter();
    // The pointer left the hover widget, left the window, or a drag moved off it; also when the widget is
    // disabled, removed or falls behind a new base modal widget. After SetMouseOver (false). Base: nothing.
    virtual void MouseLeave();
    // The pointer moved over the hover widget with no button held (also right after MouseEnter). Base: nothing.
    virtual void MouseMove(int localX, int localY);
    // A button went down on the widget (the topmost enabled widget under the pointer, or the captured one while
    // another button is held), after SetMouseDown (true); the widget keeps the capture, and gets the drags and the
    // release, until every button is up. Base: decodes the click code and calls MouseDownButton.
    virtual void MouseDown(int localX, int localY, int clickCode);
    // The decoded press: button 0 left, 1 right, 2 middle; click count 1, or 2 for a double click. Base: nothing.
    virtual void MouseDownButton(int localX, int localY, int button, int clickCount);
    // The release position, from the base MouseUpCode before MouseUpButton. Base: nothing.
    virtual void MouseUp(int localX, int localY);
    // A held button was released: the manager calls the captured widget wherever the pointer is, after
    // SetMouseDown (false). When the capture is dropped instead (the widget disabled, removed or behind a new base
    // modal widget, or ReleaseMouseCapture), each held button is released this way at the pointer position less
    // the widget's own x and y. Base: MouseUp, then MouseUpButton with the decoded code.
    virtual void MouseUpCode(int localX, int localY, int clickCode);
    // The decoded release, as in MouseDownButton. Base: nothing.
    virtual void MouseUpButton(int localX, int localY, int button, int clickCount);
    // The pointer moved while a button is held and the widget has the capture; the position may lie outside the
    // widget. Base: nothing.
    virtual void MouseDrag(int localX, int localY);
    // Wheel turns in notches (positive away from the user), sent to the focus widget, not to the one under the
    // pointer. Base: passed to wheelTarget when there is one.
    virtual void MouseWheel(int delta);
    // Asked by the hit test when the point lies in the widget's rectangle less its insets and none of its children
    // took it: false lets the point through to what lies below. Base: true.
    virtual bool IsPointOpaque(int localX, int localY);
    // Called by the manager on hover enter (true) and hover leave (false), before MouseEnter and MouseLeave.
    // Base: stores isOver.
    virtual void SetMouseOver(bool over);
    // Called by the manager before MouseDown (true) and before each MouseUpCode (false). Base: stores isDown.
    virtual void SetMouseDown(bool down);
    // Draws the text centred across the widget's width with its baseline at textY, in g's font and colour; for
    // Draw. Returns the rectangle drawn (empty without a font).
    virtual Rect WriteCentered(Graphics* g, int textY, const UniString& text);
    // The same, first in shadowColor moved by shadowOffset, then in color (g keeps color). Returns the rectangle
    // covering both (empty without a font).
    virtual Rect WriteCenteredWithShadow(Graphics* g, int textY, const UniString& text, const Color& color,
                                         const Color& shadowColor, const Point& shadowOffset);
    // Graphics::WriteString with colour tags read (g's tag flag is restored; a colour set by a tag stays):
    // justification -1 left, 0 centred, 1 right in boxWidth; draw false only measures; count -1 to the end.
    // Returns the width.
    virtual int WriteString(Graphics* g, const UniString& text, int textX, int textY, int boxWidth, int justification,
                            bool draw, int first, int count);
    // Graphics::WriteWordWrapped in the box (lines from its top; spacing -1: the font's) with colour tags read;
    // returns the height written.
    virtual int WriteWordWrapped(Graphics* g, const Rect& box, const UniString& text, int lineSpacing,
                                 int justification);
    // The height WriteWordWrapped would write at that box width (Graphics::GetWordWrappedHeight).
    virtual int GetWordWrappedHeight(Graphics* g, int boxWidth, const UniString& text, int lineSpacing);
    // Decimal digits of n (1 for anything below 10).
    virtual int GetDigitCount(int n);
    // Draws n from a strip of ten equal digit cels (0 to 9), digit after digit spacing pixels apart, the first at
    // (numberX, numberY); a negative n or no strip draws nothing.
    virtual void DrawNumber(Graphics* g, int n, int numberX, int numberY, Image* digits, int spacing);
    // The point, in the parent's coordinates, lies in the rectangle (left and top edges in, right and bottom out);
    // the manager asks it of the popup and of a widget being enabled, the dirty marking asks it of siblings.
    virtual bool Contains(int px, int py);
    // The same with the insets cut off; the hit test asks it.
    virtual bool ContainsInsideInsets(int px, int py);

    // The index lies in the table and that colour's alpha is above 0 (an optional colour is set).
    bool HasColor(int index) const;
    // For Draw: asks the manager to call DrawOverlayPriority (g, priority) later in the same frame, before the
    // first widget whose overlayPriority is above priority, else after every top-level widget; overlays go in
    // increasing priority. Nothing outside a draw or without a manager.
    void DeferOverlay(int priority);
    // Places and sizes the widget against the reference widget by the LayoutFlag bits, applied from the lowest up;
    // the reference's position counts as (0, 0) when it is this widget's parent. Ends in Resize.
    void Layout(unsigned int flags, Widget* reference, int px, int py, int pw, int ph);
    // Takes the widget and its subtree out of the manager (RemoveWidget runs it): children first, each disowned,
    // cleared from the saved modal states, detached and marked dirty with what lay below.
    void LeaveManager();

    // Drawn and hit-tested, with its children, only while set; change it through SetVisible.
    bool visible = true;
    // False lets the pointer through the widget itself to what lies below; its children still take it.
    bool mouseVisible = true;
    // Set through SetDisabled: no input reaches the widget.
    bool disabled = false;
    // The widget holds the keyboard focus (GotFocus, LostFocus).
    bool hasFocus = false;
    // A mouse button is held on the widget (SetMouseDown).
    bool isDown = false;
    // The pointer is over the widget (SetMouseOver).
    bool isOver = false;
    // The colour table, indexed by each class's colour numbers.
    std::vector<Color> colors;
    // Margins cut from the rectangle for hit testing (ContainsInsideInsets).
    Insets insets;
    // The manager calls SetHandCursor on hover enter and leave while set.
    bool handCursor = false;
    // The base WantsFocus answer: a press gives the widget the keyboard focus.
    bool wantsFocus = false;
    // Receives the focus on Shift+Tab (base KeyDown).
    Widget* tabPrev = nullptr;
    // Receives the focus on Tab (base KeyDown).
    Widget* tabNext = nullptr;
    // Receives the wheel turns given to this widget (base MouseWheel).
    Widget* wheelTarget = nullptr;
};

} // namespace Lumo
