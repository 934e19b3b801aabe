// A widget over a scrollable target that scrolls it vertically by drags (the mouse counts as touch 0), keeps
// scrolling after the release with a decaying speed, shows a thin position bar while moving, and hands taps and
// presses held in place on to the target.
#pragma once

#include "widget/Widget.h"
#include <deque>

namespace Lumo {

class ListWidget;
class TouchScrollListener;

class TouchScrollWidget : public Widget {
public:
    explicit TouchScrollWidget(Widget* scrollTarget);
    ~TouchScrollWidget() override;

    void TouchEvent(int phase, int touchId, int px, int py) override;
    void Update() override;
    void Draw(Graphics* g) override;
    // The mouse as touch 0: left presses, drags while the left button is down, and left releases.
    void MouseDown(int localX, int localY, int clickCode) override;
    void MouseUpCode(int localX, int localY, int clickCode) override;
    void MouseDrag(int localX, int localY) override;

    // The tap and hold limit in milliseconds.
    static int HoldOffMs() { return 200; }
    // Vertical moves of at least this many pixels start a drag.
    static constexpr int kDragThreshold = 11;

    int lastDelta = 0;
    std::deque<int> deltas;
    bool showIndicator = false;
    int forwardMode = 0;
    Widget* target;
    int lastY = 0;
    TouchScrollListener* listener = nullptr;
    ListWidget* list;
    float velocity = 0;
    bool dragging = false;
    int startTime = 0;
    int startX = 0;
    int startY = 0;
    int touchIndex = -1;
    bool passThrough = false;

private:
    bool ScrollBy(float d);
    void PassOn(int phase);
    void ComputeFling();
};

} // namespace Lumo
