/*
 * Turns a text into a clickable button sized to that text. SetLabel measures the text in one of
 * three ways: tight pixel bounds, a wrapped multi-line block, or a single line. Draw lets
 * ButtonWidget paint the button faces with its label blanked. It then picks a state, and DrawText
 * colours the text and any font layers from the per-state tables through StateColor, blending
 * during a fade.
 */
#include "widget/SimpleLabelButton.h"
#include "graphics/CalcBoundsImage.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include <algorithm>

namespace Lumo {

namespace {

int BlendChannel(int from, int to, double amount) {
    // This is a linear mix clamped to 0..255. Going from 0 to 200 with amount 0.25 gives 50.
    return std::min(255, std::max(0, int(from * (1 - amount) + to * amount)));
}

// The widest line of a text broken at '\n'.
int WidestLine(Font* font, const UniString& text) {
    int widest = 0;
    int start = 0;
    // The loop runs through i == Length so the part after the last break is also measured.
    // "a\nbcd" measures "a" and then "bcd".
    for (int i = 0; i <= text.Length(); ++i) {
        if (i == text.Length() || text.CharAt(i) == '\n') {
            widest = std::max(widest, font->StringWidth(text.Substr(start, i - start)));
            start = i + 1;
        }
    }
    return widest;
}

} // namespace

SimpleLabelButton::SimpleLabelButton(Font* labelFont, const UniString& labelText, int buttonId,
                                     ButtonListener* buttonListener, bool tightBounds)
    : ButtonWidget(buttonId, buttonListener) {
    SetFont(labelFont);
    SetLabel(labelText, tightBounds);
    handCursor = true;
}

SimpleLabelButton::~SimpleLabelButton() = default;

void SimpleLabelButton::SetLabel(const UniString& labelText, bool tightBounds) {
    text = labelText;
    for (int i = 0; i < text.Length(); ++i)
        if (text.CharAt(i) == '\n')
            multiLine = true;
    if (!font)
        return;
    if (tightBounds) {
        // The text is drawn into a bounds-only image to find its inked rectangle. The negated
        // corner then shifts the ink to the origin: bounds at (2, 3) give offsets (-2, -3).
        CalcBoundsImage bounds(false);
        Graphics g(&bounds);
        CalcBoundsImage::SetUnboundedClip(g);
        g.SetFont(font);
        g.DrawString(text, 0, font->GetAscent());
        const Rect r = bounds.GetBoundsRect();
        textOffsetX = -r.x;
        textOffsetY = -r.y;
        textWidth = r.width;
        textHeight = r.height;
        // Non-zero alignment flags make DrawText place the text at the origin instead of centring
        // it.
        leftAligned = -1;
        topAligned = -1;
    } else if (multiLine) {
        Graphics g;
        g.SetFont(font);
        // A width of 10000 wraps the text, and the widest line between breaks gives the width.
        textHeight = g.GetWordWrappedHeight(10000, text, lineSpacing);
        textWidth = WidestLine(font, text);
    } else {
        textWidth = font->StringWidth(text);
        textHeight = font->GetHeight();
    }
    Resize(x, y, textWidth, textHeight);
}

void SimpleLabelButton::MouseEnter() {
    ButtonWidget::MouseEnter();
    // Redrawing on hover changes lets the text switch between its normal and over colours.
    MarkDirty();
}

void SimpleLabelButton::MouseLeave() {
    ButtonWidget::MouseLeave();
    MarkDirty();
}

void SimpleLabelButton::DrawButtonImage(Graphics* g, Image* image, const Rect& cel, int dx, int dy) {
    if (!nineSliceImage) {
        ButtonWidget::DrawButtonImage(g, image, cel, dx, dy);
        return;
    }
    // A non-empty cel stretches that part of buttonImage over the whole button as a box. Otherwise
    // the given image is boxed, and a null image draws nothing.
    if (cel.width != 0)
        g->DrawImageBox(cel, Rect(0, 0, width, height), buttonImage);
    else if (image)
        g->DrawImageBox(Rect(0, 0, width, height), image);
}

Color SimpleLabelButton::StateColor(const Color table[4], int state, int target, double amount) {
    // Alpha 0 marks an unset entry, so states with no colour use the normal colour.
    const Color& chosen = table[state].alpha != 0 ? table[state] : table[0];
    if (target < 0 || target == state)
        return chosen;
    if (amount <= 0)
        return chosen;
    const Color& to = table[target];
    if (amount >= 1)
        return to;
    // Each channel is mixed separately. A normal colour of (0,0,0,255) blended halfway to
    // (255,255,255,255) gives 127 in each colour channel and keeps alpha at 255.
    return Color(BlendChannel(chosen.red, to.red, amount), BlendChannel(chosen.green, to.green, amount),
                 BlendChannel(chosen.blue, to.blue, amount), BlendChannel(chosen.alpha, to.alpha, amount));
}

void SimpleLabelButton::DrawText(Graphics* g, int state, int target, double amount) {
    if (!font)
        return;
    if (!addColorLayer.empty())
        font->SetLayerColorAdd(addColorLayer.c_str(), StateColor(layerAddColors, state, target, amount));
    if (!multColorLayer.empty())
        font->SetLayerColorMult(multColorLayer.c_str(), StateColor(layerMultColors, state, target, amount));
    g->SetFont(font);
    g->SetColor(StateColor(textColors, state, target, amount));
    if (multiLine) {
        // Multi-line text is centred vertically only when topAligned is 0, and the wrapped block
        // itself is aligned by leftAligned.
        const int textY = topAligned != 0 ? 0 : (height - textHeight) / 2;
        g->WriteWordWrapped(Rect(textOffsetX, textY + textOffsetY, width, height), text, lineSpacing, leftAligned);
        return;
    }
    const int textX = leftAligned != 0 ? 0 : (width - textWidth) / 2;
    // A baseline at the ascent plus half the spare height centres one line. With height 40, font
    // height 20 and ascent 15, the baseline is 25.
    const int textY = topAligned != 0 ? font->GetAscent() : font->GetAscent() + (height - font->GetHeight()) / 2;
    g->DrawString(text, textX + textOffsetX, textY + textOffsetY);
    if (underlineThickness > 0)
        g->FillRect(textX + textOffsetX, textY + textOffsetY + underlineOffset, textWidth, underlineThickness);
}

void SimpleLabelButton::Draw(Graphics* g) {
    // The faces of ButtonWidget without its own label.
    const UniString own = label;
    // With the label blanked, the base draws only the faces, and the label is put back straight
    // after.
    label = UniString();
    ButtonWidget::Draw(g);
    label = own;
    // Pressed means down and over while enabled. It draws state 2 shifted by the pressed offset,
    // and the translation is undone afterwards.
    if (isDown && isOver && !disabled) {
        g->Translate(pressedOffsetX, pressedOffsetY);
        DrawText(g, 2, -1, 0);
        g->Translate(-pressedOffsetX, -pressedOffsetY);
    } else if (disabled) {
        DrawText(g, 3, -1, 0);
    } else if (fade > 0) {
        // While fading, the text blends from the normal colour toward the over colour by the fade
        // amount.
        DrawText(g, 0, 1, fade);
    } else {
        DrawText(g, isOver || isDown ? 1 : 0, -1, 0);
    }
}

} // namespace Lumo
