/*
 * Follows one touch point from Begin through Dispatch to its end, sending every phase to the
 * widget the touch began on, in that widget's coordinates. Begin checks each new press against the
 * previous one's time and place to find a double tap.
 */
#include "widget/TouchInfo.h"
#include "base/SystemServices.h"
#include "widget/Widget.h"

namespace Lumo {

namespace {

const int kDoubleTapMs = 300;
// Squared distance of 30 pixels.
const int kNearSquared = 900;

int64_t SquaredDistance(int ax, int ay, int bx, int by) {
    // The sums are done in 64 bits so that far-apart points cannot overflow the squares.
    const int64_t dx = int64_t(ax) - bx;
    const int64_t dy = int64_t(ay) - by;
    return dx * dx + dy * dy;
}

} // namespace

TouchInfo::~TouchInfo() = default;

void TouchInfo::Begin(Widget* target, int px, int py) {
    Cancel();
    const int now = int(GetTicksMs());
    doubleTap = false;
    // A double tap needs a pending tap and a new press within 300 ms and 30 pixels of it; the
    // pending tap is used up, so a third press starts over.
    if (tapPending && now - downTime < kDoubleTapMs && SquaredDistance(startX, startY, px, py) < kNearSquared) {
        doubleTap = true;
        tapPending = false;
    } else {
        tapPending = true;
    }
    downTime = now;
    widget = target;
    startX = lastX = px;
    startY = lastY = py;
    active = true;
}

void TouchInfo::Dispatch(int phase, int px, int py) {
    lastX = px;
    lastY = py;
    Widget* target = widget;
    if (phase == 2 || phase == 3) {
        active = false;
        widget = nullptr;
        // A cancel or a release far from the start is not a tap, so it cannot pair into a double
        // tap.
        if (phase == 3 || SquaredDistance(startX, startY, px, py) >= kNearSquared)
            tapPending = false;
    }
    if (target) {
        const Point abs = target->GetAbsPos();
        target->TouchEvent(phase, index, px - abs.x, py - abs.y);
    }
}

void TouchInfo::Cancel() {
    if (!active)
        return;
    Widget* target = widget;
    widget = nullptr;
    active = false;
    tapPending = false;
    doubleTap = false;
    if (target)
        target->TouchEvent(3, index, lastX, lastY);
}

void TouchInfo::ForgetWidget(Widget* target) {
    if (!active || widget != target)
        return;
    widget = nullptr;
    target->TouchEvent(3, index, lastX, lastY);
}

bool TouchInfo::IsNearStart(int px, int py) const {
    return SquaredDistance(startX, startY, px, py) < kNearSquared;
}

unsigned int TouchInfo::PackTouchPoint(int px, int py) {
    // x keeps its low 16 bits and y fills the high 16.
    return (unsigned(py) << 16) | (unsigned(px) & 0xFFFFu);
}

void TouchInfo::UnpackTouchPoint(unsigned int packed, int& px, int& py) {
    px = int(packed & 0xFFFFu);
    py = int(packed >> 16);
}

} // namespace Lumo
