/*
 * Draws a single line of text in a font the label owns, because SetText duplicates each font it is
 * given and the destructor deletes it. Size follows the text and font, and mouseVisible is false.
 */
#include "widget/SimpleLabel.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Lumo {

SimpleLabel::SimpleLabel(Font* labelFont, const UniString& labelText) {
    mouseVisible = false;
    clip = false;
    SetText(labelText, labelFont);
}

SimpleLabel::~SimpleLabel() {
    delete font;
}

void SimpleLabel::SetText(const UniString& labelText, Font* labelFont) {
    if (labelFont) {
        // A new font replaces the old copy. Passing no font keeps the current one and only changes
        // the text.
        delete font;
        font = labelFont->Duplicate();
    }
    text = labelText;
    if (font)
        Resize(x, y, font->StringWidth(text), font->GetHeight());
}

void SimpleLabel::Draw(Graphics* g) {
    if (!font)
        return;
    g->SetFont(font);
    g->SetColor(color);
    g->DrawString(text, 0, font->GetAscent());
}

} // namespace Lumo
