// The font base: the vertical metrics text layout needs and the operations every font answers (widths, kerning,
// drawing, layer colours, texture handling, missing characters, copies). Fonts are used by pointer, are not
// counted, and are deleted by whoever made them through the virtual destructor.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include "base/UniString.h"

namespace Lumo {

class Graphics;

class Font {
public:
    Font();
    Font(const Font& other);
    Font& operator=(const Font&) = default;
    virtual ~Font();

    // Pixels from the top of a line to the baseline.
    virtual int GetAscent();
    // Taken off the ascent where word wrap places the first baseline below the box top.
    virtual int GetAscentPadding();
    // Height - ascent.
    virtual int GetDescent();
    virtual int GetHeight();
    virtual int GetLineSpacingOffset();
    // Distance between baselines: height + line spacing offset.
    virtual int GetLineSpacing();
    // Extra advance between characters; 0 in the base.
    virtual int GetExtraSpacing();
    // Width of the text in pixels; 0 in the base.
    virtual int StringWidth(const UniString& text);
    // StringWidth of the one-character text.
    virtual int CharWidth(int code);
    // The advance of code after previous (0 at a line start); the base has no kerning.
    virtual int CharWidthKern(int code, int previous);
    // Draws the text with its baseline at y, starting at x. Nothing in the base.
    virtual void DrawString(Graphics* g, int x, int y, const UniString& text, const Color& color, const Rect& clip);
    virtual void SetLayerColorAdd(const char* layerName, const Color& color);
    virtual void SetLayerColorMult(const char* layerName, const Color& color);
    // Above 0 places the layer images in a shared texture; nothing in the base.
    virtual void SetImageTextureShareMode(int mode);
    virtual void SetExtraSpacing(int pixels);
    virtual void PrecacheImages(bool upload);
    virtual void ReleaseImageMemory();
    // Whether every character of the text can be drawn; true in the base.
    virtual bool CanDrawString(const UniString& text);
    // Replaces the characters the font cannot draw by the replacement code; nothing in the base.
    virtual void ReplaceMissingChars(UniString& text, int replacement);
    // A copy of the text with ReplaceMissingChars applied.
    virtual UniString WithMissingCharsReplaced(const UniString& text, int replacement);
    // A new copy owned by the caller.
    virtual Font* Duplicate() = 0;
    virtual bool IsSameFont(Font* other);

    // Glyphs are placed at float positions shifted by the fractional parts of x and y (truncated toward zero,
    // so -1.25 keeps -0.25) while the offset is on.
    void SetSubPixelOffset(float x, float y);
    void ClearSubPixelOffset();

    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
    bool mSubPixelOffset = false;
    float mSubPixelX = 0;
    float mSubPixelY = 0;
};

} // namespace Lumo
