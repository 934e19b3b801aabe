// The state of one touch point: the widget the touch began on (which gets every later phase in its own
// coordinates), the latest position and the double-tap recognition.
#pragma once

namespace Lumo {

class Widget;

class TouchInfo {
public:
    virtual ~TouchInfo();

    // Starts a touch on the widget (null: none); an unfinished touch on this point is cancelled first.
    void Begin(Widget* target, int px, int py);
    // Records the position and passes the phase (0 began, 1 moved, 2 ended, 3 cancelled) to the widget.
    void Dispatch(int phase, int px, int py);
    // Ends an active touch, sending phase 3 to its widget.
    void Cancel();
    // Detaches the widget from an active touch, sending it phase 3; the touch stays active.
    void ForgetWidget(Widget* target);
    // Within 30 pixels of where the touch began.
    bool IsNearStart(int px, int py) const;
    static unsigned int PackTouchPoint(int px, int py);
    static void UnpackTouchPoint(unsigned int packed, int& px, int& py);

    int downTime = 0;
    int startX = 0;
    int startY = 0;
    bool tapPending = false;
    Widget* widget = nullptr;
    bool active = false;
    bool doubleTap = false;
    int lastX = 0;
    int lastY = 0;
    int index = 0;
};

} // namespace Lumo
