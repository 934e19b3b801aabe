/*
 * Maps the base scroll bar's value to a thumb offset inside the track that the thumb range insets
 * leave, and back again, and draws the track and a thumb image chosen by drag and hover state.
 * GetThumbPosition and SetThumbPosition use the same scale: travel pixels against maxValue less
 * pageSize. A position that is set and then read back therefore comes out within a pixel. The
 * mouse overrides let the base class act first, then redraw only when a pressed or hover image
 * exists and the shown image changes.
 */
#include "widget/SimpleScrollbar.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include <algorithm>

namespace Lumo {

SimpleScrollbar::SimpleScrollbar(int barId, ScrollListener* scrollListener) : ScrollbarWidget(barId, scrollListener) {}

SimpleScrollbar::~SimpleScrollbar() = default;

void SimpleScrollbar::ResizeScrollbar(int newX, int newY, int newWidth, int newHeight) {
    Resize(newX, newY, newWidth, newHeight);
    upButton->ResizeToRect(upRect);
    // The stored downRect.y counts from the bar's bottom, so the new height is added: a y of -20
    // on a bar 200 high puts the button at 180.
    downButton->Resize(downRect.x, downRect.y + newHeight, downRect.width, downRect.height);
}

int SimpleScrollbar::GetTrackSize() {
    const int length = horizontal ? width - thumbRangeInsets.left - thumbRangeInsets.right
                                  : height - thumbRangeInsets.top - thumbRangeInsets.bottom;
    // The floor of 10 keeps the track positive even when the insets are longer than the bar.
    return std::max(10, length);
}

int SimpleScrollbar::GetThumbPosition() {
    const int start = RangeStart();
    const double range = maxValue - pageSize;
    const int travel = GetTrackSize() - GetThumbSize();
    // A page larger than the content, or no room to travel: the thumb stays at the start.
    if (range <= 0 || travel <= 0)
        return start;
    // The result is rounded to the nearest pixel: with range 90, travel 150 and value 45, the
    // thumb sits 75 pixels past the start.
    return start + int(travel * value / range + 0.5);
}

void SimpleScrollbar::SetThumbPosition(int position) {
    const int travel = GetTrackSize() - GetThumbSize();
    // With no travel, every position maps to the same value, and the division below would be by
    // zero.
    if (travel <= 0)
        return;
    // This is the inverse of GetThumbPosition: a position 75 past the start, with travel 150 and
    // range 90, gives value 45.
    SetValue(double(position - RangeStart()) * (maxValue - pageSize) / travel);
}

void SimpleScrollbar::Draw(Graphics* g) {
    if (trackImage)
        g->DrawImageBox(Rect(trackInsets.left, trackInsets.top, width - trackInsets.left - trackInsets.right,
                             height - trackInsets.top - trackInsets.bottom),
                        trackImage);
    const int thumb = GetThumbSize();
    if (thumb >= 1)
        DrawThumb(g, 0, GetThumbPosition(), width, thumb);
}

void SimpleScrollbar::DrawThumb(Graphics* g, int thumbX, int thumbY, int thumbWidth, int thumbHeight) {
    if (!thumbImage) {
        ScrollbarWidget::DrawThumb(g, thumbX, thumbY, thumbWidth, thumbHeight);
        return;
    }
    Image* image = thumbImage;
    // The pressed image wins over the hover image, and each one falls back to the plain image when
    // it is not set.
    if (dragging && thumbPressedImage)
        image = thumbPressedImage;
    else if (thumbHovered && thumbHoverImage)
        image = thumbHoverImage;
    const Rect dest(thumbOffsetX, thumbY, image->GetWidth(), thumbHeight);
    // All-zero slices draw the whole image as a plain box.
    if (thumbSlices.IsZero())
        g->DrawImageBox(dest, image);
    else
        g->DrawImageBoxInsets(dest, image, thumbSlices.left, thumbSlices.right, thumbSlices.top, thumbSlices.bottom);
}

void SimpleScrollbar::MouseDownButton(int localX, int localY, int button, int clickCount) {
    ScrollbarWidget::MouseDownButton(localX, localY, button, clickCount);
    if (thumbPressedImage && dragging)
        MarkDirty();
}

void SimpleScrollbar::MouseUpButton(int localX, int localY, int button, int clickCount) {
    // The state is taken before the base call, which may end the drag, so the redraw happens only
    // when the drag state really changed.
    const bool wasDragging = dragging;
    ScrollbarWidget::MouseUpButton(localX, localY, button, clickCount);
    if (thumbPressedImage && dragging != wasDragging)
        MarkDirty();
}

void SimpleScrollbar::MouseMove(int localX, int localY) {
    ScrollbarWidget::MouseMove(localX, localY);
    if (!thumbHoverImage)
        return;
    // The thumb counts as hovered only when ThumbHitTest returns 0.
    const bool hovered = ThumbHitTest(localX, localY) == 0;
    if (hovered != thumbHovered) {
        thumbHovered = hovered;
        MarkDirty();
    }
}

void SimpleScrollbar::MouseLeave() {
    ScrollbarWidget::MouseLeave();
    // The flag is cleared even without a hover image, so setting an image later starts from not
    // hovered.
    thumbHovered = false;
    if (thumbHoverImage)
        MarkDirty();
}

} // namespace Lumo
