#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

Graphics::Graphics(Image* destination) : mDestination(destination) {
    if (destination)
        mClipRect = Rect(0, 0, destination->GetWidth(), destination->GetHeight());
}
Graphics::~Graphics() = default;

void Graphics::SetFont(Font* font) {
    mFont = font;
}
void Graphics::SetColor(const Color& color) {
    mColor = color;
}
void Graphics::FillRect(int, int, int, int) {}
void Graphics::DrawString(const UniString&, int, int) {}
void Graphics::DrawImage(Image*, int, int) {}
void Graphics::Translate(int dx, int dy) {
    mTranslateX += dx;
    mTranslateY += dy;
}
void Graphics::SetFastStretch(bool fast) {
    mFastStretch = fast;
}
void Graphics::SetLinearBlend(bool linear) {
    mLinearBlend = linear;
}

} // namespace Lumo
