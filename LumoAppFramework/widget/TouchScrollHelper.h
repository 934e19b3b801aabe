// Horizontal paging by drags: the host widget has a number of pages; the helper follows a drag with the current
// page and its neighbour side by side, snaps on to the neighbour after a flick of 40 pixels or more (or back), and
// draws the pages through the host's DrawPage.
#pragma once

#include "widget/Widget.h"

namespace Lumo {

class TouchScrollHelper : public Widget {
public:
    TouchScrollHelper();
    ~TouchScrollHelper() override;

    void TouchBegan(int touchId, int px, int py) override;
    void TouchMoved(int touchId, int px, int py) override;
    void TouchEnded(int touchId, int px, int py) override;
    void Update() override;
    void MouseDown(int localX, int localY, int clickCode) override;
    void MouseUpCode(int localX, int localY, int clickCode) override;
    void MouseDrag(int localX, int localY) override;

    // Called from the host's Draw.
    void DrawPages(Graphics* g, Widget* host);
    // The page a running slide or drag ends on.
    int TargetPage();
    void Settle();
    void ScrollPages(int delta);
    void SetPageCount(int count);
    void SetPage(int page);

    static constexpr int kNoPage = -1000;
    // Offsets of at least this many pixels go on to the neighbour page when the touch ends.
    static constexpr int kFlick = 40;

    int fadeMode = 0;
    int currentPage = 0;
    int clipX = 0;
    int clipY = 0;
    int clipWidth = 0;
    int clipHeight = 0;
    bool enabled = false;
    int pageParam = 0;
    int fadeForJumps = 0;
    int jumpSpeed = 40;
    int pageCount = 5;
    int neighbourPage = kNoPage;
    int dragOffset = 0;
    int slideSpeed = 40;
    int dragStartX = 0;
    int slideDirection = 0;
    bool dragging = false;
    bool animateJumps = false;
    float scale = 1.0f;
    bool wrap = false;

private:
    void ResetDrag();
    int Wrapped(int page) const;
    bool IsPage(int page) const { return page >= 0 && page < pageCount; }
};

} // namespace Lumo
