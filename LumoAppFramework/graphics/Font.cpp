#include "graphics/Font.h"

namespace Lumo {

Font::Font() = default;
Font::~Font() = default;

int Font::GetAscent() {
    return mAscent;
}
int Font::GetHeight() {
    return mHeight;
}
Font* Font::Duplicate() {
    return new Font(*this);
}
void Font::SetImageTextureShareMode(int) {}

} // namespace Lumo
