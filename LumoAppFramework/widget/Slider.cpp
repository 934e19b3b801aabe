/*
 * Implements a slider whose value, from 0 to 1, maps onto the track length less the thumb size. A
 * press on the thumb, widened by grabMargin, starts a drag that keeps the grab offset. A press
 * elsewhere jumps the value to the click point through SetValue, which does not notify. MouseDrag
 * reports each changed value and MouseUp reports once more, so a track press is heard only at
 * release. With a percent font, textReserve pixels at the right hold the percentage and shorten
 * the horizontal track.
 */
#include "widget/Slider.h"
#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widget/SliderListener.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cmath>
#include <string>

namespace Lumo {

Slider::Slider(Image* track, Image* thumb, int sliderId, SliderListener* sliderListener)
    : listener(sliderListener), id(sliderId), trackImage(track), thumbImage(thumb) {}

Slider::~Slider() {
    delete percentFont;
}

bool Slider::IsSlider() {
    return true;
}

void Slider::SetPercentFont(Font* newFont, int extra) {
    delete percentFont;
    // The slider owns the duplicate and deletes it here and in the destructor; the font passed in
    // stays with the caller.
    percentFont = newFont ? newFont->Duplicate() : nullptr;
    // The room fits "100", the widest percentage shown; without a font only the extra pixels are
    // reserved.
    textReserve = extra + (percentFont ? percentFont->StringWidth("100") : 0);
}

int Slider::TrackLength() const {
    // The result is at least 1, so the division in MouseDown never divides by zero, even when the
    // reserve covers the whole widget.
    return std::max(1, (horizontal ? width : height) - textReserve);
}

int Slider::ThumbPosition() const {
    if (!thumbImage)
        return 0;
    if (horizontal)
        return int((TrackLength() - thumbImage->GetWidth()) * value);
    return int((height - thumbImage->GetHeight()) * value);
}

void Slider::SetCursor(int cursor) {
    if (manager && manager->app)
        manager->app->SetCursor(cursor);
}

void Slider::SetValue(double v) {
    value = v < 0 ? 0 : (v > 1.0 ? 1.0 : v);
    MarkDirtyWithBelow();
}

void Slider::MouseDown(int localX, int localY, int) {
    if (!thumbImage)
        return;
    const int t = ThumbPosition();
    if (horizontal) {
        const int tw = thumbImage->GetWidth();
        // This is the same cursor code that MouseMove shows over the thumb; it stays while the
        // drag lasts.
        if (t - grabMargin <= localX && localX < t + tw + grabMargin) {
            SetCursor(2);
            dragging = true;
            // The offset inside the thumb is kept so the thumb does not jump under the pointer
            // when the drag starts.
            dragOffsetX = localX - t;
            return;
        }
        SetValue(double(localX) / TrackLength());
    } else {
        const int th = thumbImage->GetHeight();
        if (t - grabMargin <= localY && localY < t + th + grabMargin) {
            SetCursor(2);
            dragging = true;
            dragOffsetY = localY - t;
            return;
        }
        SetValue(height > 0 ? double(localY) / height : 0);
    }
}

void Slider::MouseDrag(int localX, int localY) {
    if (!dragging || !thumbImage)
        return;
    // A thumb that fills its track leaves no room to move in.
    const int room = horizontal ? TrackLength() - thumbImage->GetWidth() : height - thumbImage->GetHeight();
    if (room <= 0)
        return;
    // The grab offset is taken off so the thumb's edge follows the pointer: with room 180, a grab
    // 5 pixels in and the pointer at 95, the value is 0.5.
    double v = horizontal ? double(localX - dragOffsetX) / room : double(localY - dragOffsetY) / room;
    v = std::max(0.0, std::min(1.0, v));
    // Unchanged values are not reported, so moving past an end does not repeat reports at 0 or 1.
    if (v == value)
        return;
    value = v;
    if (listener)
        listener->OnSliderChanged(id, v);
    MarkDirtyWithBelow();
}

void Slider::MouseUp(int, int) {
    dragging = false;
    SetCursor(0);
    // Every release reports, even without a drag, so a jump from pressing the track reaches the
    // listener here.
    if (listener)
        listener->OnSliderChanged(id, value);
}

void Slider::MouseMove(int localX, int localY) {
    if (!thumbImage)
        return;
    const int t = ThumbPosition();
    const bool over = horizontal ? (t <= localX && localX < t + thumbImage->GetWidth())
                                 : (t <= localY && localY < t + thumbImage->GetHeight());
    SetCursor(over ? 2 : 0);
}

void Slider::MouseLeave() {
    // During a drag the cursor stays, because the pointer may leave the widget while the button is
    // held.
    if (!dragging)
        SetCursor(0);
}

void Slider::Draw(Graphics* g) {
    const int l = TrackLength();
    if (trackImage) {
        const int tw = trackImage->GetWidth();
        const int th = trackImage->GetHeight();
        if (horizontal)
            g->DrawImageBox(Rect(0, (height - th) / 2, l, th), trackImage);
        else
            g->DrawImageBox(Rect((width - tw) / 2, 0, tw, l), trackImage);
    }
    if (thumbImage) {
        // Drawn inside the track only: a thumb longer than its track has no room to be placed in.
        const int t = std::max(0, ThumbPosition());
        if (horizontal)
            g->DrawImage(thumbImage, t, (height - thumbImage->GetHeight()) / 2);
        else
            g->DrawImage(thumbImage, (width - thumbImage->GetWidth()) / 2, t);
    }
    if (percentFont && textReserve > 0) {
        // The value is rounded up, so 0.001 already shows 1.
        const std::string text = std::to_string(int(std::ceil(value * 100.0)));
        g->SetFont(percentFont);
        g->SetColor(textColor);
        const int w = percentFont->StringWidth(text);
        // The text is right-aligned and vertically centred; y is the baseline, so the ascent is
        // added to the top of the centred line.
        g->DrawString(text, width - w, percentFont->GetAscent() + (height - percentFont->GetHeight()) / 2);
    }
}

} // namespace Lumo
