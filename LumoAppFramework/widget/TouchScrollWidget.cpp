/*
 * Turns vertical drags into scroll steps for a listener or a ListWidget target, and decides
 * whether a touch was meant for the target instead. A touch released before HoldOffMs, or held
 * past it without a drag, is passed on (forwardMode 1). A drag, or a press that stops a fling,
 * blocks passing on (forwardMode -1). While dragging, Update queues one delta per frame; their
 * average gives the fling speed, which shrinks 5% per update until it is tiny or the content
 * stops.
 */
#include "widget/TouchScrollWidget.h"
#include "base/SystemServices.h"
#include "graphics/Graphics.h"
#include "widget/ListWidget.h"
#include "widget/TouchScrollListener.h"
#include "widget/WidgetManager.h"
#include <cmath>
#include <cstdlib>

namespace Lumo {

namespace {

// Only one pass-through runs at a time, whichever widget started it.
bool gPassingThrough = false;

const size_t kQueuedDeltas = 10;

} // namespace

TouchScrollWidget::TouchScrollWidget(Widget* scrollTarget)
    : target(scrollTarget), list(dynamic_cast<ListWidget*>(scrollTarget)) {}

TouchScrollWidget::~TouchScrollWidget() = default;

bool TouchScrollWidget::ScrollBy(float d) {
    if (listener)
        return listener->OnTouchScroll(d);
    if (list) {
        const double before = list->position;
        list->ScrollBy(d, true);
        // A list shows it reached an end by not moving, so its position is compared with the one
        // before.
        return list->position != before;
    }
    return false;
}

void TouchScrollWidget::PassOn(int phase) {
    if (!manager || touchIndex < 0)
        return;
    TouchInfo* touch = manager->GetTouch(touchIndex);
    if (!touch)
        return;
    touch->lastX = manager->mouseX;
    touch->lastY = manager->mouseY;
    // In pass-through, the touch goes back to the manager with mouseVisible off for the call and
    // then restored; the global flag keeps the repeated dispatch from starting another
    // pass-through.
    if (passThrough) {
        if (gPassingThrough)
            return;
        gPassingThrough = true;
        const bool wasVisible = mouseVisible;
        mouseVisible = false;
        manager->TouchEvent(phase, touchIndex, manager->mouseX, manager->mouseY);
        mouseVisible = wasVisible;
        gPassingThrough = false;
    } else if (target) {
        const Point abs = target->GetAbsPos();
        target->TouchEvent(phase, touchIndex, touch->lastX - abs.x, touch->lastY - abs.y);
    }
}

void TouchScrollWidget::ComputeFling() {
    int sum = 0;
    int count = 0;
    // Only the latest run of same-sign moves counts: a reversal restarts the sum, and zero frames
    // lower the average. Deltas 5, -3, -5, 0 give -8 over 3, about -2.7.
    for (int d : deltas) {
        if (d == 0) {
            ++count;
        } else if (sum != 0 && (d > 0) != (sum > 0)) {
            sum = d;
            count = 1;
        } else {
            sum += d;
            ++count;
        }
    }
    velocity = count == 0 ? 0.0f : float(sum) / float(count);
}

void TouchScrollWidget::TouchEvent(int phase, int touchId, int px, int py) {
    switch (phase) {
    case 0:
        if (touchIndex >= 0)
            return;
        lastDelta = 0;
        deltas.clear();
        startX = px;
        startY = py;
        lastY = py;
        startTime = int(GetTicksMs());
        touchIndex = touchId;
        forwardMode = 0;
        dragging = false;
        // A press that catches a running fling stops it and is never passed on as a tap.
        if (std::fabs(velocity) > 0.5f)
            forwardMode = -1;
        velocity = 0;
        break;
    case 1: {
        if (touchIndex < 0)
            return;
        if (!dragging) {
            // Moves under 11 pixels do not start a drag, but lastY follows them, so the first drag
            // step is only the last move, not the whole distance.
            if (std::abs(py - startY) < kDragThreshold) {
                lastY = py;
                return;
            }
            dragging = true;
        }
        if (forwardMode == 0)
            forwardMode = -1;
        // The delta is positive when the finger moves up.
        const int d = lastY - py;
        if (d != 0) {
            lastDelta = d;
            deltas.push_back(d);
            lastY = py;
            ScrollBy(float(d));
        }
        break;
    }
    case 2:
    case 3:
        if (touchIndex < 0)
            return;
        // A quick tap released before the hold-off first sends the target a press, then the
        // release below.
        if (forwardMode == 0 && phase == 2 && int(GetTicksMs()) - startTime <= HoldOffMs()) {
            forwardMode = 1;
            PassOn(0);
        }
        if (forwardMode == 1)
            PassOn(phase);
        if (phase == 2)
            ComputeFling();
        // This frees the widget for the next touch, which is ignored until then.
        touchIndex = -1;
        break;
    default:
        break;
    }
}

void TouchScrollWidget::Update() {
    Widget::Update();
    if (touchIndex >= 0) {
        if (forwardMode == 0 && int(GetTicksMs()) - startTime > HoldOffMs()) {
            forwardMode = 1;
            PassOn(0);
        }
        if (dragging) {
            // A frame that had movement already queued its delta; a frame without movement queues
            // 0. Only the last 10 entries are kept.
            if (lastDelta != 0)
                lastDelta = 0;
            else
                deltas.push_back(0);
            while (deltas.size() > kQueuedDeltas)
                deltas.pop_front();
        }
        return;
    }
    if (velocity != 0) {
        velocity *= 0.95f;
        if (std::fabs(velocity) < 0.1f || !ScrollBy(velocity))
            velocity = 0;
    }
}

void TouchScrollWidget::Draw(Graphics* g) {
    if (!showIndicator || !list)
        return;
    // While touched, the bar shows only during a drag; after the release, only while a fling runs.
    const bool moving = touchIndex >= 0 ? dragging : velocity != 0;
    if (!moving)
        return;
    const int n = std::max(1, list->GetLineCount());
    const int v = int(list->visibleLines);
    const int thumb = height * v / n;
    const int range = n - v;
    if (thumb <= 0 || range <= 0)
        return;
    g->SetColor(Color(0, 0, 0, 80));
    // The bar length is the height scaled by visible over total lines: 20 of 100 lines in 400
    // pixels gives 80, and position 40 of range 80 puts it at 160.
    g->FillRect(width - 10, int((height - thumb) * list->position / range), 8, thumb);
}

void TouchScrollWidget::MouseDown(int localX, int localY, int clickCode) {
    if (clickCode == 1)
        TouchEvent(0, 0, localX, localY);
}

void TouchScrollWidget::MouseUpCode(int localX, int localY, int clickCode) {
    if (clickCode == 1)
        TouchEvent(2, 0, localX, localY);
}

void TouchScrollWidget::MouseDrag(int localX, int localY) {
    if (manager && manager->IsLeftButtonDown())
        TouchEvent(1, 0, localX, localY);
}

} // namespace Lumo
