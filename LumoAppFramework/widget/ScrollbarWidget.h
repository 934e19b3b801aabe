// The vertical or horizontal scroll bar: a value between 0 and maximum - page size, a draggable thumb, track
// presses that page towards the pointer while held, two arrow buttons that step by a line, and an optional
// animation of value changes. Every change goes to a ScrollListener. ScrollbuttonWidget is its arrow button.
#pragma once

#include "widget/ButtonListener.h"
#include "widget/ButtonWidget.h"
#include "widget/Widget.h"

namespace Lumo {

class ScrollListener;

// An arrow of a scroll bar: a button that draws a triangle when it has no image.
class ScrollbuttonWidget : public ButtonWidget {
public:
    // Arrow types: 0 automatic (by the id: 0 up or left), 1 up, 2 down, 3 left, 4 right.
    ScrollbuttonWidget(int buttonId, ButtonListener* buttonListener, int type);
    ~ScrollbuttonWidget() override;

    void Draw(Graphics* g) override;

    bool horizontal = false;
    int arrowType;
};

class ScrollbarWidget : public Widget, public ButtonListener {
public:
    ScrollbarWidget(int barId, ScrollListener* scrollListener);
    // Removes and deletes the arrow buttons.
    ~ScrollbarWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseDownButton(int localX, int localY, int button, int clickCount) override;
    void MouseUpButton(int localX, int localY, int button, int clickCount) override;
    void MouseDrag(int localX, int localY) override;

    virtual void SetInvisIfNoScroll(bool on);
    virtual void SetMaxValue(double v);
    virtual void SetPageSize(double v);
    // Clamps to 0 .. maximum - page size; reports even an unchanged value unless it starts an animation.
    virtual void SetValue(double v);
    // With snap, the step ends on a whole unit.
    virtual void ScrollBy(double delta, bool snap);
    virtual void SetHorizontal(bool h);
    virtual bool IsArrowDown();
    // Sizes the bar and lays the arrows out as squares at both ends.
    virtual void ResizeScrollbar(int newX, int newY, int newWidth, int newHeight);
    virtual bool AtEnd();
    virtual void GoToEnd();
    virtual void DrawThumb(Graphics* g, int thumbX, int thumbY, int thumbWidth, int thumbHeight);
    virtual int GetTrackSize();
    virtual int GetThumbSize();
    virtual int GetThumbPosition();
    virtual void Validate();
    virtual void SetThumbPosition(int position);
    void OnPress(int buttonId) override;
    void OnClick(int buttonId) override;
    void OnHeldTick(int buttonId) override;
    // -1 before the thumb, 1 after it, 0 on it.
    virtual int ThumbHitTest(int localX, int localY);

    ScrollbuttonWidget* upButton;
    ScrollbuttonWidget* downButton;
    bool invisIfNoScroll = false;
    int id;
    double value = 0;
    double maxValue = 0;
    double pageSize = 0;
    double lineSize = 1.0;
    bool horizontal = false;
    bool dragging = false;
    int dragThumbPos = 0;
    int dragStartX = 0;
    int dragStartY = 0;
    int pageSound = -1;
    int thumbSound = -1;
    int pageMode = 0;
    int pageCounter = 0;
    int arrowCounter = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;
    ScrollListener* listener;
    int minThumbSize = 8;
    bool snapArrows = false;
    bool snapPages = false;
    double targetValue = -1.0;
    double maxAnimDistance = 1.0;
    double animSpeed = 0;

private:
    double Range() const { return maxValue - pageSize; }
    void Report(double v);
    void PlaySound(int sound);
};

} // namespace Lumo
