/*
 * Implements a scroll bar whose value runs from 0 to maxValue - pageSize, and the arrow buttons
 * that draw their own bevelled triangles when they have no image. The bar is the ButtonListener of
 * its two arrows: OnPress steps by lineSize and OnHeldTick repeats the step while an arrow is
 * held. A track press pages towards the pointer and Update repeats the paging, while a thumb press
 * starts a drag that SetThumbPosition maps back to a value. Every change goes through SetValue,
 * which clamps it, may hand it to Update's per-frame animation, and reports it through Report.
 * SetMaxValue and SetPageSize run Validate, which clamps the value again and enables, disables or
 * hides the bar and arrows.
 */
#include "widget/ScrollbarWidget.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "widget/ScrollListener.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

const Color kFace(212, 212, 212, 255);
const Color kWhite(255, 255, 255, 255);
const Color kBlack(0, 0, 0, 255);
const Color kShadow(132, 132, 132, 255);

} // namespace

ScrollbuttonWidget::ScrollbuttonWidget(int buttonId, ButtonListener* buttonListener, int type)
    : ButtonWidget(buttonId, buttonListener), arrowType(type) {}

ScrollbuttonWidget::~ScrollbuttonWidget() = default;

void ScrollbuttonWidget::Draw(Graphics* g) {
    // An arrow with an image draws it through ButtonWidget; only an image-less arrow is painted
    // here.
    if (buttonImage) {
        ButtonWidget::Draw(g);
        return;
    }
    const int w = width;
    const int h = height;
    g->SetColor(kFace);
    g->FillRect(0, 0, w, h);
    // Looks sunken only while the pointer is still over the held button, so dragging off it shows
    // the raised face again.
    const bool pressed = isDown && isOver && !disabled;
    int o = 0;
    // Pressed: a shadow outline, and offset o moves the arrow one pixel down and right.
    if (pressed) {
        g->SetColor(kShadow);
        g->DrawRect(0, 0, w - 1, h - 1);
        o = 1;
    } else {
        // Raised bevel: white inner top and left edges, black outer bottom and right edges, shadow
        // just inside them.
        g->SetColor(kWhite);
        g->FillRect(1, 1, w - 2, 1);
        g->FillRect(1, 1, 1, h - 2);
        g->SetColor(kBlack);
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(kShadow);
        g->FillRect(1, h - 2, w - 2, 1);
        g->FillRect(w - 2, 1, 1, h - 2);
    }
    g->SetColor(disabled ? kShadow : kBlack);
    // Types 3 and 4 point sideways even on a vertical bar; types 1 and 2 choose the direction only
    // when the arrow is not drawn across.
    const bool across = horizontal || arrowType == 3 || arrowType == 4;
    // The triangle is four rows or columns of 1, 3, 5 and 7 pixels. For an up arrow 16 pixels
    // high, the tip row is at (16 - 4) / 2 = 6 and the base at 9.
    for (int j = 0; j < 4; ++j) {
        if (across) {
            // Id 0 or type 3 puts the narrowest column (j = 0) at the left. Any other arrow puts
            // it at the right.
            const bool left = id == 0 || arrowType == 3;
            const int ax = left ? (w - 4) / 2 + o + j : (w - 4) / 2 + o + 3 - j;
            g->FillRect(ax, h / 2 + o - 1 - j, 1, 2 * j + 1);
        } else {
            const bool up = id == 0 || arrowType == 1;
            const int ay = up ? (h - 4) / 2 + o + j : (h - 4) / 2 + o + 3 - j;
            g->FillRect(w / 2 + o - 1 - j, ay, 2 * j + 1, 1);
        }
    }
}

// The bar and both arrows start disabled until Validate finds maxValue above pageSize. Type 0
// makes id 0 the up or left arrow and id 1 the other one.
ScrollbarWidget::ScrollbarWidget(int barId, ScrollListener* scrollListener) : id(barId), listener(scrollListener) {
    upButton = new ScrollbuttonWidget(0, this, 0);
    downButton = new ScrollbuttonWidget(1, this, 0);
    disabled = true;
    upButton->disabled = true;
    downButton->disabled = true;
    AddWidget(upButton);
    AddWidget(downButton);
}

// The bar creates both arrows, so it removes them from itself and then deletes them.
ScrollbarWidget::~ScrollbarWidget() {
    RemoveWidget(upButton);
    RemoveWidget(downButton);
    delete upButton;
    delete downButton;
}

void ScrollbarWidget::PlaySound(int sound) {
    // -1 is the sound fields' default and means no sound. A sound plays only once the bar is in a
    // manager that has an application.
    if (sound != -1 && manager && manager->app)
        manager->app->PlaySample(sound);
}

void ScrollbarWidget::Report(double v) {
    if (listener)
        listener->OnScroll(id, v);
}

// Turning the option on hides the bar and both arrows at once; they return only when a later
// Validate finds something to scroll. Turning it off changes no visibility.
void ScrollbarWidget::SetInvisIfNoScroll(bool on) {
    invisIfNoScroll = on;
    if (on) {
        SetVisible(false);
        upButton->SetVisible(false);
        downButton->SetVisible(false);
    }
}

void ScrollbarWidget::SetMaxValue(double v) {
    maxValue = v;
    Validate();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double v) {
    pageSize = v;
    Validate();
    MarkDirty();
}

// Example: maxValue 100, pageSize 30 and value 90 clamp to 70, and 70 is reported. With pageSize
// 100 or more the range is 0 or below, the value becomes 0 and everything is disabled.
void ScrollbarWidget::Validate() {
    const double old = value;
    value = std::max(0.0, std::min(Range(), value));
    const bool canScroll = maxValue > pageSize;
    SetDisabled(!canScroll);
    upButton->SetDisabled(!canScroll);
    downButton->SetDisabled(!canScroll);
    if (invisIfNoScroll) {
        SetVisible(canScroll);
        upButton->SetVisible(canScroll);
        downButton->SetVisible(canScroll);
    }
    // Only a clamp that moved the value is reported here, unlike SetValue, which reports every
    // immediate set.
    if (value != old)
        Report(value);
}

void ScrollbarWidget::SetValue(double v) {
    const double c = std::max(0.0, std::min(Range(), v));
    const double d = std::fabs(c - value);
    // Animation starts only when a speed is set, no drag runs, and the jump is at least one step
    // and at most maxAnimDistance. Any other jump, and every drag, lands at once. Update consumes
    // the target and nothing is reported yet.
    if (animSpeed > 0 && !dragging && animSpeed <= d && d <= maxAnimDistance) {
        targetValue = c;
        return;
    }
    value = c;
    // -1 means no animation is pending, so an immediate set also cancels a running one.
    targetValue = -1.0;
    Report(c);
    MarkDirty();
}

void ScrollbarWidget::ScrollBy(double delta, bool snap) {
    double t = value + delta;
    // Snap ends the step on a whole number and moves at least one unit. Value 2.5 plus 0.3 floors
    // to 2, which is not past 2.5, so the result is 3. Value 3 minus 0.5 ceils to 3, which is not
    // below 3, so the result is 2.
    if (snap) {
        if (delta > 0) {
            t = std::floor(t);
            if (t <= value)
                t += 1.0;
        } else if (delta < 0) {
            t = std::ceil(t);
            if (t >= value)
                t -= 1.0;
        }
        t = std::max(0.0, std::min(Range(), t));
    }
    SetValue(t);
}

void ScrollbarWidget::SetHorizontal(bool h) {
    // The arrows need the flag to choose their arrow direction when they draw.
    horizontal = h;
    upButton->horizontal = h;
    downButton->horizontal = h;
}

bool ScrollbarWidget::IsArrowDown() {
    return upButton->isDown || downButton->isDown;
}

// The arrows are squares as thick as the bar. A horizontal bar of 200 x 16 puts them at x 0 and x
// 184, each 16 x 16.
void ScrollbarWidget::ResizeScrollbar(int newX, int newY, int newWidth, int newHeight) {
    Resize(newX, newY, newWidth, newHeight);
    if (horizontal) {
        upButton->Resize(0, 0, newHeight, newHeight);
        downButton->Resize(newWidth - newHeight, 0, newHeight, newHeight);
    } else {
        upButton->Resize(0, 0, newWidth, newWidth);
        downButton->Resize(0, newHeight - newWidth, newWidth, newWidth);
    }
}

bool ScrollbarWidget::AtEnd() {
    // True within one unit of the end, so a value of 69.5 against a range of 70 counts as at the
    // end.
    return maxValue - pageSize - value <= 1.0;
}

void ScrollbarWidget::GoToEnd() {
    SetValue(Range());
}

int ScrollbarWidget::GetTrackSize() {
    // The up arrow's width serves as the arrow length on either axis, which matches because
    // ResizeScrollbar makes the arrows square.
    return (horizontal ? width : height) - 2 * upButton->width;
}

int ScrollbarWidget::GetThumbSize() {
    // Nothing to show when the page holds everything; this also keeps the division below away from zero.
    if (pageSize >= maxValue || maxValue <= 0)
        return 0;
    const int track = GetTrackSize();
    if (track <= 0)
        return 0;
    // Proportional to the visible share: a track of 168 with page 30 of 100 gives int(50.4 + 0.5)
    // = 50. The size is raised to minThumbSize and capped at the track.
    const int size = std::max(minThumbSize, int(track * pageSize / maxValue + 0.5));
    return std::min(size, track);
}

// Maps the value linearly onto the room beside the thumb, after the first arrow. With room 118,
// value 35 of range 70 and arrow 16, the position is 59 + 16 = 75. With nothing to scroll, the
// thumb sits right after the arrow.
int ScrollbarWidget::GetThumbPosition() {
    const int arrow = upButton->width;
    const int room = GetTrackSize() - GetThumbSize();
    if (Range() <= 0 || room <= 0)
        return arrow;
    return int(room * value / Range() + 0.5) + arrow;
}

void ScrollbarWidget::SetThumbPosition(int position) {
    const int room = GetTrackSize() - GetThumbSize();
    // A thumb that fills its track cannot move.
    if (room <= 0 || Range() <= 0)
        return;
    // Inverse of GetThumbPosition: position 75 gives (75 - 16) * 70 / 118 = 35. SetValue clamps
    // positions past either end.
    SetValue(double(position - upButton->width) * Range() / room);
}

int ScrollbarWidget::ThumbHitTest(int localX, int localY) {
    // Only the coordinate along the bar's axis matters.
    const int c = horizontal ? localX : localY;
    const int p = GetThumbPosition();
    if (c < p)
        return -1;
    if (c >= p + GetThumbSize())
        return 1;
    return 0;
}

// First runs a pending animation by animSpeed per update, then repeats track paging while the
// button is held.
void ScrollbarWidget::Update() {
    Widget::Update();
    if (targetValue >= 0) {
        // The speed dropped to 0 after the animation started, so the rest of the jump lands at
        // once.
        if (animSpeed <= 0) {
            const double target = targetValue;
            targetValue = -1.0;
            SetValue(target);
        } else {
            double next;
            if (targetValue > value) {
                next = value + animSpeed;
                if (next >= targetValue) {
                    next = targetValue;
                    targetValue = -1.0;
                }
            } else {
                next = value - animSpeed;
                if (next <= targetValue) {
                    next = targetValue;
                    targetValue = -1.0;
                }
            }
            // The clamp covers a range that shrank during the animation. If the clamp leaves the
            // value unchanged, the animation ends instead of stalling.
            next = std::max(0.0, std::min(Range(), next));
            if (next == value) {
                targetValue = -1.0;
            } else {
                value = next;
                Report(value);
                MarkDirty();
            }
        }
    }
    // Mode 2 pages forward and mode 1 backward. Paging stops once the thumb reaches the last
    // pointer position. Otherwise the first repeat comes at 25 updates, and resetting to 20
    // repeats every 5 updates after that.
    if (pageMode == 2 || pageMode == 1) {
        const int towards = pageMode == 2 ? 1 : -1;
        if (ThumbHitTest(lastMouseX, lastMouseY) != towards) {
            pageMode = 0;
            MarkDirty();
        } else if (++pageCounter >= 25) {
            SetValue(value + towards * pageSize);
            pageCounter = 20;
        }
    }
}

void ScrollbarWidget::MouseDownButton(int localX, int localY, int, int) {
    // A press on a disabled bar still records the pointer position below.
    if (!disabled) {
        int sound = -1;
        // After the thumb: page forward now and arm Update's repeat. Before it: page back. On it:
        // start a drag that remembers the thumb position at the press.
        switch (ThumbHitTest(localX, localY)) {
        case 1:
            ScrollBy(pageSize, snapPages);
            pageMode = 2;
            pageCounter = 0;
            sound = pageSound;
            break;
        case -1:
            ScrollBy(-pageSize, snapPages);
            pageMode = 1;
            pageCounter = 0;
            sound = pageSound;
            break;
        default:
            dragging = true;
            dragThumbPos = GetThumbPosition();
            dragStartX = localX;
            dragStartY = localY;
            sound = thumbSound;
            break;
        }
        PlaySound(sound);
    }
    lastMouseX = localX;
    lastMouseY = localY;
}

void ScrollbarWidget::MouseDrag(int localX, int localY) {
    if (dragging) {
        // Moves the thumb by the pointer's travel since the press, so the grabbed spot stays under
        // the pointer.
        if (horizontal)
            SetThumbPosition(localX + dragThumbPos - dragStartX);
        else
            SetThumbPosition(localY + dragThumbPos - dragStartY);
    }
    lastMouseX = localX;
    lastMouseY = localY;
}

void ScrollbarWidget::MouseUpButton(int, int, int, int) {
    // Ends paging and dragging; the repaint removes the dark paging highlight.
    pageMode = 0;
    dragging = false;
    MarkDirty();
}

void ScrollbarWidget::OnPress(int buttonId) {
    // Resets the hold counter so OnHeldTick waits again before repeating. Id 0 steps back by
    // lineSize.
    arrowCounter = 0;
    ScrollBy(buttonId == 0 ? -lineSize : lineSize, snapArrows);
}

void ScrollbarWidget::OnClick(int) {}

void ScrollbarWidget::OnHeldTick(int buttonId) {
    // After 25 held ticks the arrow steps without snapping; resetting to 24 then repeats on every
    // tick.
    if (++arrowCounter >= 25) {
        SetValue(value + (buttonId == 0 ? -lineSize : lineSize));
        arrowCounter = 24;
    }
}

// Same raised bevel as an unpressed arrow, at the thumb's rectangle.
void ScrollbarWidget::DrawThumb(Graphics* g, int tx, int ty, int tw, int th) {
    g->SetColor(kFace);
    g->FillRect(tx, ty, tw, th);
    g->SetColor(kWhite);
    g->FillRect(tx + 1, ty + 1, tw - 2, 1);
    g->FillRect(tx + 1, ty + 1, 1, th - 2);
    g->SetColor(kBlack);
    g->FillRect(tx, ty + th - 1, tw, 1);
    g->FillRect(tx + tw - 1, ty, 1, th);
    g->SetColor(kShadow);
    g->FillRect(tx + 1, ty + th - 2, tw - 2, 1);
    g->FillRect(tx + tw - 2, ty + 1, 1, th - 2);
}

void ScrollbarWidget::Draw(Graphics* g) {
    // The track before the thumb and the part after it are filled separately, so the side being
    // paged shows dark. A size-0 thumb is not drawn and the two fills meet at its position.
    const int t = GetThumbSize();
    const int p = GetThumbPosition();
    const Color before = pageMode == 1 ? Color(48, 48, 48, 255) : Color(232, 232, 232, 255);
    const Color after = pageMode == 2 ? Color(48, 48, 48, 255) : Color(232, 232, 232, 255);
    if (horizontal) {
        g->SetColor(before);
        g->FillRect(0, 0, p, height);
        if (t > 0)
            DrawThumb(g, p, 0, t, height);
        g->SetColor(after);
        g->FillRect(p + t, 0, width - p - t, height);
    } else {
        g->SetColor(before);
        g->FillRect(0, 0, width, p);
        if (t > 0)
            DrawThumb(g, 0, p, width, t);
        g->SetColor(after);
        g->FillRect(0, p + t, width, height - p - t);
    }
}

} // namespace Lumo
