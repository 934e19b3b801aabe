/*
 * Implements a labelled check box whose size follows its box and label. The constructor takes the
 * box size from an optional image holding two states, copies the current skin's control font if
 * there is one, and sizes the widget to box + gap + label wide and to the taller of box and font.
 * The box owns its font copy: SetFont and the destructor delete it. Draw uses the image's half for
 * the current state, or paints an outlined box with a cross or an inner square.
 */
#include "widget/SimpleCheckbox.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widget/DialogSkin.h"
#include <algorithm>

namespace Lumo {

SimpleCheckbox::SimpleCheckbox(const UniString& labelText, int boxId, CheckboxListener* boxListener, Image* image)
    : Checkbox(image, nullptr, boxId, boxListener), label(labelText) {
    if (image) {
        boxWidth = image->GetWidth();
        // A 17 x 40 image gives two boxes of 17 x 20, checked at y 0 and unchecked at y 20.
        boxHeight = image->GetHeight() / 2;
        checkedRect = Rect(0, 0, boxWidth, boxHeight);
        uncheckedRect = Rect(0, boxHeight, boxWidth, boxHeight);
    }
    if (CurrentDialogSkin() && CurrentDialogSkin()->controlFont)
        font = CurrentDialogSkin()->controlFont->Duplicate();
    const int labelWidth = font ? font->StringWidth(label) : 0;
    const int fontHeight = font ? font->GetHeight() : 0;
    // Example: box 17, gap 5, a label 60 wide and a font 20 high give 82 x 20. Without a font the
    // width is box + gap.
    Resize(0, 0, boxWidth + gap + labelWidth, std::max(boxHeight, fontHeight));
}

SimpleCheckbox::~SimpleCheckbox() {
    delete font;
}

void SimpleCheckbox::SetFont(Font* newFont) {
    delete font;
    font = newFont ? newFont->Duplicate() : nullptr;
}

void SimpleCheckbox::UpdateWidth() {
    // Keeps position and height; only the width follows a new label or font.
    Resize(x, y, gap + boxWidth + (font ? font->StringWidth(label) : 0), height);
}

void SimpleCheckbox::Draw(Graphics* g) {
    if (uncheckedImage) {
        g->DrawImage(uncheckedImage, imageOffsetX, imageOffsetY, checked ? checkedRect : uncheckedRect);
    } else {
        // Centres the box in a taller widget: height 24 and box 17 move it 3 down. The translation
        // is undone before the label is drawn.
        const int down = (height - boxHeight) / 2;
        g->Translate(0, down);
        g->SetColor(outlineColor);
        g->FillRect(0, 0, boxWidth, boxHeight);
        g->SetColor(insideColor);
        g->FillRect(1, 1, boxWidth - 2, boxHeight - 2);
        if (checked) {
            g->SetColor(checkColor);
            if (radioStyle) {
                // Radio style fills a square inset 4 pixels; the normal style draws a cross from
                // corner to corner.
                g->FillRect(4, 4, boxWidth - 8, boxHeight - 8);
            } else {
                g->DrawLine(1, 1, boxWidth - 2, boxHeight - 2);
                g->DrawLine(boxWidth - 1, 1, 1, boxHeight - 2);
            }
        }
        g->Translate(0, -down);
    }
    if (!font)
        return;
    g->SetFont(font);
    g->SetColor(!checked && uncheckedLabelColor.alpha != 0 ? uncheckedLabelColor : labelColor);
    // The label's line is centred vertically, and the ascent is added to that top to get the y
    // given to DrawString.
    g->DrawString(label, boxWidth + gap, (height - font->GetHeight()) / 2 + font->GetAscent() + labelOffsetY);
}

} // namespace Lumo
