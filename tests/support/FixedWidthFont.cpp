/*
 * A test font in which every character is the same width. Instead of drawing, it records each
 * DrawString call (text, position, given colour and the context colour), so tests can check layout
 * and output.
 */
#include "FixedWidthFont.h"
#include "graphics/Graphics.h"

using namespace Lumo;

namespace TestSupport {

FixedWidthFont::FixedWidthFont(int charWidth, int ascent, int height, int lineSpacingOffset, int ascentPadding)
    : mCharWidth(charWidth) {
    mAscent = ascent;
    mHeight = height;
    mLineSpacingOffset = lineSpacingOffset;
    mAscentPadding = ascentPadding;
}

int FixedWidthFont::StringWidth(const UniString& text) {
    // Width is just length times the character width: "Play" at 7 is 28.
    return text.Length() * mCharWidth;
}

void FixedWidthFont::DrawString(Graphics* g, int x, int y, const UniString& text, const Color& color, const Rect&) {
    FontDraw draw;
    for (int i = 0; i < text.Length(); ++i)
        draw.text.push_back(char(text.CharAt(i) & 0xFF));
    draw.x = x;
    draw.y = y;
    draw.color = color;
    // A null Graphics is accepted, and the context colour is then left at its default.
    if (g)
        draw.contextColor = g->mColor;
    mDraws.push_back(draw);
}

Font* FixedWidthFont::Duplicate() {
    // The copy also carries the draws recorded so far.
    return new FixedWidthFont(*this);
}

std::string FixedWidthFont::DrawnText() const {
    // All recorded draws joined in call order, with no separators.
    std::string all;
    for (const FontDraw& d : mDraws)
        all += d.text;
    return all;
}

} // namespace TestSupport
