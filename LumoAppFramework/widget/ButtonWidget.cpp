/*
 * Draws and drives a push button. Mouse input arrives through MouseEnter, MouseLeave, MouseMove,
 * MouseDownButton and MouseUpButton, and touch input through the four Touch methods. Both paths
 * set isDown and isOver, play the press sound through Press, and call the ButtonListener under id.
 * Update runs each update to send held ticks, count down auto-repeat presses and move the hover
 * fade. Draw then picks a face and a label colour from IsButtonDown, disabled, fade and isOver.
 * The font is owned: SetFont stores a duplicate, Draw may create a default one, and the destructor
 * deletes either.
 */
#include "widget/ButtonWidget.h"
#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "widget/ButtonListener.h"
#include "widget/WidgetManager.h"
#include <algorithm>

namespace Lumo {

ButtonWidget::ButtonWidget(int buttonId, ButtonListener* buttonListener) : id(buttonId), listener(buttonListener) {
    hasTransparencies = true;
    // Six colours of three values each, indexes 0 to 5. Draw uses 5 for the fill, 2 and 3 for the
    // bevel edges and 4 for the inner shadow, and LabelColor uses 0 and 1. Colours 6 and 7 are
    // read only when the colour list is that long.
    static const int kColors[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 132, 132, 132, 212, 212, 212};
    SetColors(kColors, 6);
}

ButtonWidget::~ButtonWidget() {
    delete font;
}

void ButtonWidget::SetFont(Font* newFont) {
    delete font;
    font = newFont ? newFont->Duplicate() : nullptr;
}

int ButtonWidget::GetLabelWidth() {
    return font ? font->StringWidth(label) : 0;
}

// For example, held and over gives true, but dragging off the button gives false even though
// isDown stays set. With inverted, the answer flips, so the button draws pressed while idle.
bool ButtonWidget::IsButtonDown() {
    const bool down = isDown && isOver && !disabled;
    return inverted ? !down : down;
}

void ButtonWidget::SetMouseOver(bool over) {
    Widget::SetMouseOver(over);
}

void ButtonWidget::SetMouseDown(bool down) {
    // For a left-only button, a down request is dropped when the manager does not report the left
    // button held, or when there is no manager. An up request always goes through.
    if (down && leftButtonOnly && !(manager && manager->IsLeftButtonDown()))
        return;
    isDown = down;
}

void ButtonWidget::SetDisabled(bool isDisabled) {
    const bool changed = isDisabled != disabled;
    Widget::SetDisabled(isDisabled);
    // Redraws only when the state really changes and a disabled face exists to swap in.
    if (changed && HasDisabledFace())
        MarkDirty();
}

void ButtonWidget::Press() {
    if (pressSound >= 0 && manager && manager->app)
        manager->app->PlaySample(pressSound);
}

void ButtonWidget::MouseDownButton(int, int, int button, int clickCount) {
    if (leftButtonOnly && button != 0)
        return;
    // The sound plays first; then repeatCount is reset before the listener is told, so the
    // listener sees a fresh count.
    Press();
    repeatCount = 0;
    if (listener)
        listener->OnPressCount(id, clickCount);
    // The first auto-repeat waits repeatDelay updates and later ones wait repeatInterval. For
    // example, delay 30 and interval 5 repeat after 30 updates, then every 5. With both at 0 the
    // countdown is 0 and Update never repeats.
    repeatCountdown = repeatDelay != 0 ? repeatDelay : repeatInterval;
    MarkDirty();
}

void ButtonWidget::MouseUpButton(int, int, int button, int) {
    if (leftButtonOnly && button != 0)
        return;
    // A click needs the pointer still over the button and the application focused; releasing
    // elsewhere only redraws.
    if (isOver && manager && manager->appHasFocus && listener)
        listener->OnClick(id);
    MarkDirty();
}

void ButtonWidget::Update() {
    Widget::Update();
    // While held but dragged off the button, no ticks are sent and the repeat countdown pauses
    // until the pointer returns.
    if (isDown && isOver) {
        if (listener)
            listener->OnHeldTick(id);
        // Counting down only from above 0 keeps a zero countdown (no delay and no interval) from
        // ever firing.
        if (repeatCountdown > 0 && --repeatCountdown == 0) {
            ++repeatCount;
            if (listener)
                listener->OnPressCount(id, 1);
            repeatCountdown = repeatInterval;
        }
    }
    // For example, fadeInSpeed 0.25 reaches full hover in 4 updates. Fading out waits until the
    // button is released, and a zero fadeOutSpeed drops fade straight to 0.
    if (isOver) {
        if (fadeInSpeed > 0 && fade < 1.0) {
            fade = std::min(1.0, fade + fadeInSpeed);
            MarkDirty();
        }
    } else if (!isDown && fade > 0) {
        if (fadeOutSpeed > 0) {
            fade -= fadeOutSpeed;
            if (fade < 0)
                fade = 0;
        } else {
            fade = 0;
        }
        MarkDirty();
    }
}

void ButtonWidget::RedrawOnHoverChange() {
    // Hovering changes the picture only when the button is pressed (IsButtonDown depends on
    // isOver), when it has a hover face, or when hover label colour 1 differs from colour 0.
    const bool labelChanges = GetColor(1) != GetColor(0);
    if (isDown || HasOverFace() || labelChanges)
        MarkDirty();
}

void ButtonWidget::MouseEnter() {
    // Without a fade-in, a leftover fade is dropped so DrawFace shows the steady hover face
    // instead of the fading one.
    if (fadeInSpeed == 0 && fade > 0)
        fade = 0;
    RedrawOnHoverChange();
    if (listener)
        listener->OnHoverEnter(id);
}

void ButtonWidget::MouseLeave() {
    // Without a fade-in, fade stays 0 during hover; setting it to 1 on leave lets the fade-out
    // start from the full hover face.
    if (fadeOutSpeed == 0 && fade > 0)
        fade = 0;
    else if (fadeOutSpeed > 0 && fade == 0)
        fade = 1.0;
    RedrawOnHoverChange();
    if (listener)
        listener->OnHoverLeave(id);
}

void ButtonWidget::MouseMove(int localX, int localY) {
    if (listener)
        listener->OnHoverMove(id, localX, localY);
}

void ButtonWidget::TouchBegan(int touchId, int, int) {
    if (isDown) {
        // A second touch on a held button does not press it again.
        if (manager)
            manager->ClearTouchWidget(touchId);
        return;
    }
    // A touch presses as soon as it begins. Unlike the mouse path, it sets isDown and isOver
    // itself and reports a hover enter before the press.
    isDown = true;
    isOver = true;
    Press();
    if (listener)
        listener->OnHoverEnter(id);
    repeatCount = 0;
    if (listener)
        listener->OnPressCount(id, 1);
    repeatCountdown = repeatDelay != 0 ? repeatDelay : repeatInterval;
    MarkDirty();
}

void ButtonWidget::TouchMoved(int, int px, int py) {
    if (!isDown)
        return;
    const int m = touchMargin;
    // The button still counts as under the finger within touchMargin of its edges. For example,
    // width 100 with the default margin 30 accepts px from -29 to 129.
    const bool over = -m < px && px < width + m && -m < py && py < height + m;
    if (over != isOver) {
        isOver = over;
        MarkDirty();
    }
}

void ButtonWidget::TouchEnded(int, int, int) {
    if (!isDown)
        return;
    // Unlike MouseUpButton, there is no focus check here, and the hover leave is sent after the
    // state is reset.
    if (isOver && listener)
        listener->OnClick(id);
    isDown = false;
    isOver = false;
    MarkDirty();
    if (listener)
        listener->OnHoverLeave(id);
}

void ButtonWidget::TouchCancelled(int, int, int) {
    // The same reset as TouchEnded, without the click.
    if (!isDown)
        return;
    isDown = false;
    isOver = false;
    MarkDirty();
    if (listener)
        listener->OnHoverLeave(id);
}

void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const Rect& cel, int dx, int dy) {
    const int px = imageOffsetX + dx;
    const int py = imageOffsetY + dy;
    // A cel is always taken from buttonImage whatever image is passed, which is why DrawFace can
    // pass nullptr together with overRect.
    if (cel.width != 0) {
        if (buttonImage)
            g->DrawImage(buttonImage, px, py, cel);
    } else if (image) {
        g->DrawImage(image, px, py);
    }
}

void ButtonWidget::DrawFace(Graphics* g) {
    // Faces are chosen in this order: pressed, disabled, fading hover, steady hover, normal.
    if (IsButtonDown()) {
        if (HasDownFace()) {
            // A proper down face moves only with shiftDownImage. The fallbacks below always move
            // by the down offset (1, 1 by default), so a button without a down face still looks
            // pressed.
            const int dx = shiftDownImage ? downOffsetX : 0;
            const int dy = shiftDownImage ? downOffsetY : 0;
            DrawButtonImage(g, downImage, downRect, dx, dy);
        } else if (overImage) {
            DrawButtonImage(g, overImage, overRect, downOffsetX, downOffsetY);
        } else if (overRect.width != 0) {
            DrawButtonImage(g, nullptr, overRect, downOffsetX, downOffsetY);
        } else {
            DrawButtonImage(g, buttonImage, normalRect, downOffsetX, downOffsetY);
        }
        return;
    }
    if (disabled && HasDisabledFace()) {
        DrawButtonImage(g, disabledImage, disabledRect, 0, 0);
        return;
    }
    if (fade > 0 && HasOverFace()) {
        // For example, with crossFade and fade 0.25, the normal face is drawn at alpha 191 under
        // the hover face at alpha 63. Without crossFade, the normal face stays opaque and the
        // hover face fades in over it. Colourising is switched off afterwards.
        if (HasNormalFace() && fade < 1.0) {
            if (crossFade) {
                g->SetColorizeImages(true);
                g->SetColor(Color(255, 255, 255, int((1.0 - fade) * 255.0)));
            }
            DrawButtonImage(g, buttonImage, normalRect, 0, 0);
        }
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, int(fade * 255.0)));
        DrawButtonImage(g, overImage, overRect, 0, 0);
        g->SetColorizeImages(false);
        return;
    }
    if ((isOver || isDown) && HasOverFace())
        DrawButtonImage(g, overImage, overRect, 0, 0);
    else if (HasNormalFace())
        DrawButtonImage(g, buttonImage, normalRect, 0, 0);
}

Color ButtonWidget::LabelColor() {
    const int count = int(colors.size());
    // Pressed and over uses colour 6 when there are at least 7 colours, else the hover colour.
    // Disabled uses colour 7 only when not hovered and only when there are 8 colours.
    if (isOver && isDown)
        return count >= 7 ? GetColor(6) : GetColor(1);
    if (isOver)
        return GetColor(1);
    if (disabled && count >= 8)
        return GetColor(7);
    return GetColor(0);
}

void ButtonWidget::Draw(Graphics* g) {
    if (noDraw)
        return;
    // Created here only when a label needs it; the destructor deletes it just like a font given to
    // SetFont.
    if (!font && label.Length() > 0)
        font = new SysFont(manager ? manager->app : gApp, "Arial Unicode MS", 10, false, false, false);
    const bool down = IsButtonDown();
    int labelX = 0;
    int labelY = 0;
    if (font) {
        const int w = font->StringWidth(label);
        // Justification 1 right-aligns and 0 centres; any other value leaves the label at x 0.
        if (justification == 1)
            labelX = width - w;
        else if (justification == 0)
            labelX = (width - w) / 2;
        const int a = font->GetAscent();
        // For example, height 20 and ascent 12 give (20 + 12 - 2 - 1) / 2 = 14 as the baseline.
        labelY = (height + a + (a / -6) - 1) / 2;
    }
    g->SetFont(font);
    // With either image set, the faces replace the bevelled box; noFrame leaves only the label.
    if (buttonImage || downImage) {
        DrawFace(g);
    } else if (!noFrame) {
        const int w = width;
        const int h = height;
        g->SetColor(GetColor(5));
        g->FillRect(0, 0, w, h);
        const Color& dark = GetColor(2);
        const Color& light = GetColor(3);
        const Color& shadow = GetColor(4);
        // The light and dark edges swap when down so the box looks sunken, and the inner shadow
        // moves from bottom-right to top-left.
        g->SetColor(down ? dark : light);
        g->FillRect(0, 0, w - 1, 1);
        g->FillRect(0, 0, 1, h - 1);
        g->SetColor(down ? light : dark);
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(shadow);
        if (down) {
            g->FillRect(1, 1, w - 3, 1);
            g->FillRect(1, 1, 1, h - 3);
        } else {
            g->FillRect(1, h - 2, w - 2, 1);
            g->FillRect(w - 2, 1, 1, h - 2);
        }
    }
    if (!font)
        return;
    g->SetColor(LabelColor());
    // While pressed, the label moves one pixel down and right to match the face shift.
    if (down)
        g->DrawString(label, labelX + 1, labelY + 1);
    else
        g->DrawString(label, labelX, labelY);
}

} // namespace Lumo
