// A value from 0 to 1 set by dragging a thumb image along a track image, horizontally or vertically, optionally
// showing the value as a whole percentage. A press on the track jumps to the point; the SliderListener hears the
// value while dragging and once more on every release.
#pragma once

#include "base/Color.h"
#include "widget/Widget.h"

namespace Lumo {

class Font;
class Image;
class SliderListener;

class Slider : public Widget {
public:
    Slider(Image* track, Image* thumb, int sliderId, SliderListener* sliderListener);
    ~Slider() override;

    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int localX, int localY) override;
    void MouseDown(int localX, int localY, int clickCode) override;
    void MouseUp(int localX, int localY) override;
    void MouseDrag(int localX, int localY) override;

    // Clamps to 0 .. 1 and redraws; the listener is not told.
    virtual void SetValue(double v);
    virtual bool IsSlider();

    // Keeps a duplicate of the font and reserves room for "100" plus extra pixels.
    void SetPercentFont(Font* newFont, int extra);

    SliderListener* listener;
    double value = 0;
    int id;
    Image* trackImage;
    Image* thumbImage;
    int grabMargin = 0;
    Font* percentFont = nullptr;
    bool dragging = false;
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    int textReserve = 0;
    Color textColor{255, 255, 255, 255};
    bool horizontal = true;

private:
    int TrackLength() const;
    int ThumbPosition() const;
    void SetCursor(int cursor);
};

} // namespace Lumo
