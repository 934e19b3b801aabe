// The drawing context on a destination image. The operations the application core uses are present; they draw
// nothing until the drawing module fills them in.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include "base/UniString.h"

namespace Lumo {

class Image;
class Font;

class Graphics {
public:
    explicit Graphics(Image* destination = nullptr);
    Graphics(const Graphics& other) = default;
    Graphics& operator=(const Graphics& other) = default;
    virtual ~Graphics();

    void SetFont(Font* font);
    void SetColor(const Color& color);
    void FillRect(int x, int y, int width, int height);
    void DrawString(const UniString& text, int x, int y);
    void DrawImage(Image* image, int x, int y);
    void Translate(int dx, int dy);
    void SetFastStretch(bool fast);
    void SetLinearBlend(bool linear);

    Image* mDestination;
    // What may be drawn on, in destination pixels: the destination's size at construction.
    Rect mClipRect;
    Font* mFont = nullptr;
    Color mColor;
    int mTranslateX = 0;
    int mTranslateY = 0;
    bool mFastStretch = false;
    bool mLinearBlend = false;
};

} // namespace Lumo
