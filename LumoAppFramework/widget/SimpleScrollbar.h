// A scroll bar drawn from skin images: a nine-sliced track, a thumb with pressed and hover pictures, arrow
// buttons at set places and insets for where the thumb may travel. Drawn for vertical bars.
#pragma once

#include "widget/Insets.h"
#include "widget/ScrollbarWidget.h"

namespace Lumo {

class SimpleScrollbar : public ScrollbarWidget {
public:
    SimpleScrollbar(int barId, ScrollListener* scrollListener);
    ~SimpleScrollbar() override;

    void Draw(Graphics* g) override;
    void MouseDownButton(int localX, int localY, int button, int clickCount) override;
    void MouseUpButton(int localX, int localY, int button, int clickCount) override;
    void MouseMove(int localX, int localY) override;
    void MouseLeave() override;
    // The arrow buttons go to their rectangles (the down button's y counts from the bar's bottom).
    void ResizeScrollbar(int newX, int newY, int newWidth, int newHeight) override;
    void DrawThumb(Graphics* g, int thumbX, int thumbY, int thumbWidth, int thumbHeight) override;
    // The bar's length less the thumb range insets, at least 10.
    int GetTrackSize() override;
    int GetThumbPosition() override;
    void SetThumbPosition(int position) override;

    Rect upRect;
    Rect downRect;
    Image* trackImage = nullptr;
    Insets trackInsets;
    bool thumbHovered = false;
    Image* thumbImage = nullptr;
    Image* thumbPressedImage = nullptr;
    Image* thumbHoverImage = nullptr;
    int thumbOffsetX = 0;
    // Left width, top height, right start, bottom start; all 0 is a plain nine-slice.
    Insets thumbSlices;
    Insets thumbRangeInsets;

private:
    int RangeStart() const { return horizontal ? thumbRangeInsets.left : thumbRangeInsets.top; }
};

} // namespace Lumo
