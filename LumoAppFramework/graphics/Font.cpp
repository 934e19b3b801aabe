/*
 * Base font behaviour. Metrics read stored fields, and descent and line spacing are derived from
 * them. Drawing, colour-layer, caching and spacing calls do nothing. The base StringWidth answers
 * 0, so CharWidth and CharWidthKern built on it answer 0 too, and every string counts as drawable.
 */
#include "graphics/Font.h"
#include <cmath>

namespace Lumo {

Font::Font() = default;
Font::Font(const Font& other) = default;
Font::~Font() = default;

int Font::GetAscent() {
    return mAscent;
}
int Font::GetAscentPadding() {
    return mAscentPadding;
}
int Font::GetDescent() {
    // Descent is whatever part of the height lies below the ascent: height 20 and ascent 15 give
    // 5.
    return mHeight - mAscent;
}
int Font::GetHeight() {
    return mHeight;
}
int Font::GetLineSpacingOffset() {
    return mLineSpacingOffset;
}
int Font::GetLineSpacing() {
    return mHeight + mLineSpacingOffset;
}
int Font::GetExtraSpacing() {
    return 0;
}
int Font::StringWidth(const UniString&) {
    return 0;
}
int Font::CharWidth(int code) {
    // A single character is measured as a one-character string, so a font only needs StringWidth.
    return StringWidth(UniString(1, code));
}
int Font::CharWidthKern(int code, int) {
    return CharWidth(code);
}
void Font::DrawString(Graphics*, int, int, const UniString&, const Color&, const Rect&) {}
void Font::SetLayerColorAdd(const char*, const Color&) {}
void Font::SetLayerColorMult(const char*, const Color&) {}
void Font::SetImageTextureShareMode(int) {}
void Font::SetExtraSpacing(int) {}
void Font::PrecacheImages(bool) {}
void Font::ReleaseImageMemory() {}
bool Font::CanDrawString(const UniString&) {
    return true;
}
void Font::ReplaceMissingChars(UniString&, int) {}
// The text is copied first, so the caller's string is left unchanged.
UniString Font::WithMissingCharsReplaced(const UniString& text, int replacement) {
    UniString copy(text);
    ReplaceMissingChars(copy, replacement);
    return copy;
}
bool Font::IsSameFont(Font*) {
    return false;
}

void Font::SetSubPixelOffset(float x, float y) {
    mSubPixelOffset = true;
    // Only the fractional part is kept, truncated toward zero: 3.75 gives 0.75, and -1.25 gives
    // -0.25.
    mSubPixelX = x - std::trunc(x);
    mSubPixelY = y - std::trunc(y);
}

void Font::ClearSubPixelOffset() {
    mSubPixelOffset = false;
}

} // namespace Lumo
