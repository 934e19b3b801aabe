/*
 * Drives horizontal paging through dragOffset, the pixel shift of the current page, and
 * neighbourPage, the page that slides in beside it. On release, TouchEnded sets slideDirection: -1
 * slides back to 0, and 1 slides on by a full width. Update then steps the offset by slideSpeed
 * each frame until done, commits TargetPage and clears the drag. ScrollPages starts the same slide
 * without a touch. DrawPages paints both pages side by side, or, with fadeMode 1 outside a drag,
 * fades the neighbour over the current page.
 */
#include "widget/TouchScrollHelper.h"
#include "graphics/Graphics.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cstdlib>

namespace Lumo {

TouchScrollHelper::TouchScrollHelper() = default;
TouchScrollHelper::~TouchScrollHelper() = default;

int TouchScrollHelper::Wrapped(int page) const {
    if (pageCount <= 0)
        return page;
    // The double modulo keeps negative pages in range: page -1 with 5 pages gives 4.
    return ((page % pageCount) + pageCount) % pageCount;
}

void TouchScrollHelper::ResetDrag() {
    dragging = false;
    dragOffset = 0;
    slideDirection = 0;
    neighbourPage = kNoPage;
}

void TouchScrollHelper::TouchBegan(int touchId, int px, int) {
    if (!enabled)
        return;
    if (manager && manager->ReleaseExtraTouch(touchId, this))
        return;
    // A touch during a slide picks the drag up where it stands, unless a fade was running, which
    // restarts from the current page.
    if (dragOffset == 0 || fadeMode == 1) {
        dragOffset = 0;
        neighbourPage = kNoPage;
        dragStartX = px;
    } else {
        dragStartX = px - dragOffset;
    }
    dragging = true;
    slideDirection = 0;
    fadeMode = 0;
    slideSpeed = 40;
}

void TouchScrollHelper::TouchMoved(int, int px, int) {
    if (!enabled || !dragging)
        return;
    const int w = width;
    // Without wrap, the last page may be dragged only 100 pixels left and the first only 100
    // pixels right; if both hold, the last-page limit is used.
    const bool first = currentPage == 0 && !wrap;
    const bool last = currentPage == pageCount - 1 && !wrap;
    int low = -w;
    int high = w;
    if (last)
        low = -100;
    else if (first)
        high = 100;
    const int offset = std::max(low, std::min(high, px - dragStartX));
    dragOffset = offset;
    // A positive offset moves the page right and shows the previous page on its left.
    neighbourPage = offset > 0 ? currentPage - 1 : currentPage + 1;
    if (wrap)
        neighbourPage = Wrapped(neighbourPage);
    MarkDirty();
}

void TouchScrollHelper::TouchEnded(int, int, int) {
    if (!enabled || !dragging)
        return;
    dragging = false;
    if (dragOffset == 0)
        return;
    fadeMode = 0;
    const bool first = currentPage == 0 && !wrap;
    const bool last = currentPage == pageCount - 1 && !wrap;
    // Short drags, and drags toward a page that does not exist past either end, slide back; the
    // others go on.
    if (std::abs(dragOffset) < kFlick || (dragOffset > 0 && first) || (dragOffset < 0 && last))
        slideDirection = -1;
    else
        slideDirection = 1;
}

void TouchScrollHelper::Update() {
    Widget::Update();
    if (slideDirection == 0)
        return;
    bool done = false;
    if (slideDirection == -1) {
        const int before = dragOffset;
        dragOffset += before > 0 ? -slideSpeed : slideSpeed;
        // The slide is done once the offset reaches or crosses 0: 30 with speed 40 becomes -10, so
        // the sign changed.
        done = before == 0 || (before > 0) != (dragOffset > 0) || dragOffset == 0;
    } else {
        // An offset of 0 counts as moving left.
        dragOffset += dragOffset > 0 ? slideSpeed : -slideSpeed;
        // After a full width the neighbour fills the view and becomes current at offset 0.
        done = std::abs(dragOffset) >= width;
    }
    if (done) {
        currentPage = TargetPage();
        ResetDrag();
    }
    MarkDirty();
}

int TouchScrollHelper::TargetPage() {
    // The result is clamped, so a neighbour outside the page range never becomes current.
    if (slideDirection != -1 && neighbourPage != kNoPage)
        return std::max(0, std::min(pageCount - 1, neighbourPage));
    return currentPage;
}

void TouchScrollHelper::Settle() {
    currentPage = TargetPage();
    ResetDrag();
}

void TouchScrollHelper::ScrollPages(int delta) {
    const int from = TargetPage();
    ResetDrag();
    const int to = Wrapped(from + delta);
    if (!animateJumps) {
        currentPage = to;
    } else {
        currentPage = from;
        neighbourPage = to;
        // The 1-pixel offset gives the slide its direction: a forward jump moves left, like a drag
        // toward the next page.
        dragOffset = delta > 0 ? -1 : 1;
        slideDirection = 1;
        fadeMode = fadeForJumps;
        slideSpeed = jumpSpeed;
    }
    MarkDirty();
}

void TouchScrollHelper::SetPageCount(int count) {
    pageCount = count;
    // This pulls the current page back into range; a count of 0 or less leaves it at 0.
    currentPage = std::max(0, std::min(currentPage, count - 1));
}

void TouchScrollHelper::SetPage(int page) {
    if (!IsPage(page))
        return;
    ResetDrag();
    currentPage = page;
    MarkDirty();
}

void TouchScrollHelper::MouseDown(int localX, int localY, int clickCode) {
    if (clickCode == 1)
        TouchEvent(0, 0, localX, localY);
}

void TouchScrollHelper::MouseUpCode(int localX, int localY, int clickCode) {
    if (clickCode == 1)
        TouchEvent(2, 0, localX, localY);
}

void TouchScrollHelper::MouseDrag(int localX, int localY) {
    if (manager && manager->IsLeftButtonDown())
        TouchEvent(1, 0, localX, localY);
}

void TouchScrollHelper::DrawPages(Graphics* g, Widget* host) {
    if (!host)
        return;
    // A copy keeps the caller's clip and translation as they were.
    Graphics pages(*g);
    if (clipWidth > 0)
        pages.ClipRect(clipX + x, clipY + y, clipWidth, clipHeight);
    else
        pages.ClipRect(x, y, width, height);
    pages.Translate(x, y);
    // Pages outside the range are never drawn: the neighbour of the first or last page without wrapping is none.
    auto drawPage = [&](Graphics& at, int page) {
        if (IsPage(page))
            host->DrawPage(&at, pageParam, page);
    };
    if (dragOffset == 0) {
        drawPage(pages, currentPage);
    } else if (fadeMode != 1 || dragging) {
        Graphics neighbour(pages);
        // The neighbour is drawn a full width beside the current page: offset 30 on a helper 320
        // wide puts it at -290.
        neighbour.Translate(dragOffset > 0 ? dragOffset - width : dragOffset + width, 0);
        drawPage(neighbour, neighbourPage);
        Graphics current(pages);
        current.Translate(dragOffset, 0);
        drawPage(current, currentPage);
    } else {
        drawPage(pages, currentPage);
        if (width > 0) {
            const bool colorize = pages.GetColorizeImages();
            pages.SetColorizeImages(true);
            // The neighbour's alpha grows with the offset: 160 of 320 pixels gives 127.
            pages.SetColor(Color(255, 255, 255, std::max(0, std::min(255, std::abs(dragOffset) * 255 / width))));
            drawPage(pages, neighbourPage);
            pages.SetColorizeImages(colorize);
        }
    }
}

} // namespace Lumo
