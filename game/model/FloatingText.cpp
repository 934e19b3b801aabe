/*
 * Runs the floating texts. The manager ticks each text, drops those whose Update reports the end,
 * and draws the rest in list order, so later texts cover earlier ones. A text is measured once
 * when it is added. It moves by (dx, dy) each tick once its age is positive, and it fades through
 * GetAlpha.
 */
#include "game/model/FloatingText.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

#include <algorithm>

namespace Mervale {

// The age rises first, so a text made with age -5 stays still until its age passes 0. It is done
// when its age reaches a positive duration.
bool FloatingText::Update() {
    ++age;
    if (age <= 0)
        return true;
    x += dx;
    y += dy;
    return !(duration > 0 && age >= duration);
}

// Example with duration 60: the alpha is 255 up to age 50, then 229 at age 51 and 127 at age 55.
int FloatingText::GetAlpha() const {
    // A text without a duration never fades: it stays until the manager is cleared.
    if (duration > 0 && age > duration - 10)
        return (duration - age) * 255 / 10;
    return 255;
}

FloatingTextMgr::~FloatingTextMgr() = default;

void FloatingTextMgr::Update() {
    auto gone = std::remove_if(texts.begin(), texts.end(),
                               [](const Lumo::RefCountPtr<FloatingText>& text) { return !text->Update(); });
    texts.erase(gone, texts.end());
}

void FloatingText::Draw(Lumo::Graphics& g) {
    // A text is not drawn while it is delayed, or when its font id gives no font.
    if (age < 0)
        return;
    Lumo::Font* face = FetchFontById(font);
    if (face == nullptr)
        return;
    g.SetFont(face);
    int alpha = GetAlpha();
    // x and y are the centre. Half the measured width goes to the left, and the ascent minus half
    // the font height puts the text's vertical middle on y.
    float left = x - width / 2;
    float top = y + face->GetAscent() - face->GetHeight() / 2;
    bool scaled = scale != 1.0f;
    // The scale is pushed about the centre and popped after drawing, so the transform is left as
    // it was found.
    if (scaled)
        g.ScaleAbout(scale, scale, x, y);
    Lumo::Color previous = g.GetColor();
    // The shadow sits one pixel further right and down than the text. Both use the faded alpha on
    // the low 24 bits of the packed colour.
    if (shadowColor != 0) {
        g.SetColor(Lumo::Color(static_cast<uint32_t>(shadowColor) & 0xFFFFFFu, alpha));
        g.DrawString(text, static_cast<int>(left + 2), static_cast<int>(top + 2));
    }
    g.SetColor(Lumo::Color(static_cast<uint32_t>(color) & 0xFFFFFFu, alpha));
    g.DrawString(text, static_cast<int>(left + 1), static_cast<int>(top + 1));
    g.SetColor(previous);
    if (scaled)
        g.PopTransform();
}

// The width is measured only here. Changing the text or font later does not measure it again.
void FloatingTextMgr::Add(FloatingText* floating) {
    Lumo::Font* face = FetchFontById(floating->font);
    floating->width = face != nullptr ? face->StringWidth(floating->text) : 0;
    texts.push_back(Lumo::RefCountPtr<FloatingText>(floating));
}

void FloatingTextMgr::Draw(Lumo::Graphics& g) {
    for (const Lumo::RefCountPtr<FloatingText>& floating : texts)
        floating->Draw(g);
}

} // namespace Mervale
