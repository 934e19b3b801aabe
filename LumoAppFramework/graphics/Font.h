// The font base: metrics, copies and the texture share mode. Fonts are kept and deleted through Font pointers.
#pragma once

namespace Lumo {

class Font {
public:
    Font();
    virtual ~Font();
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;

    virtual int GetAscent();
    virtual int GetHeight();
    // A new copy owned by the caller.
    virtual Font* Duplicate();
    // Above 0 places the layer images in a shared texture; nothing in the base.
    virtual void SetImageTextureShareMode(int mode);

    int mAscent = 0;
    int mHeight = 0;
};

} // namespace Lumo
