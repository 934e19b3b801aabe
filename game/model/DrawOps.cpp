/*
 * Implements the drawing helpers over a Lumo::Graphics context. Each additive helper keeps the
 * draw mode, colourise flag and colour in a DrawStateScope, switches to grey additive drawing
 * through SetAdditive, draws, and gets the old state back on return. The Begin/End pair instead
 * keeps the saved state in one file-level record between two separate calls. The shadow, box and
 * string helpers save and restore by hand only the fields they change. A null picture makes a
 * helper draw nothing, and a missing font makes it skip measuring.
 */
#include "game/model/DrawOps.h"

#include "game/model/GameGlobals.h"
#include "game/model/ImageInfo.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

#include <algorithm>
#include <iterator>

namespace Mervale {

namespace {

// The state BeginAdditiveDraw keeps for EndAdditiveDraw.
struct SavedDrawState {
    int drawMode = 0;
    bool colorize = false;
    Lumo::Color color;
};
// There is one record for the whole program. A second BeginAdditiveDraw before EndAdditiveDraw
// overwrites the first saved state, and the outer state is lost.
SavedDrawState gSavedDrawState;

// Keeps the three fields the drawing operations change and puts them back when it goes.
class DrawStateScope {
public:
    // Reads the three fields when it is made. The destructor writes them back on every return path
    // that follows.
    explicit DrawStateScope(Lumo::Graphics& g)
        : mG(g), mMode(g.GetDrawMode()), mColorize(g.GetColorizeImages()), mColor(g.GetColor()) {}
    ~DrawStateScope() {
        mG.SetDrawMode(mMode);
        mG.SetColorizeImages(mColorize);
        mG.SetColor(mColor);
    }
    DrawStateScope(const DrawStateScope&) = delete;
    DrawStateScope& operator=(const DrawStateScope&) = delete;

private:
    Lumo::Graphics& mG;
    int mMode;
    bool mColorize;
    Lumo::Color mColor;
};

// A text box style: its font (a resource slot, read when drawn), the text's inset from the box's top and bottom
// (18 from each side), the line spacing (-1: the font's) and the height the box adds to the text's.
struct TextBoxStyle {
    Lumo::Font* const* font;
    int insetY;
    int spacing;
    int margin;
};
// Indexed by the style argument of DrawTextBox. The font slot is read through its pointer at draw
// time, so fonts loaded after start-up are seen.
const TextBoxStyle kTextBoxStyles[] = {
    {&FONT_SMALL, 14, -1, 34},
    {&FONT_MEDIUM, 12, 17, 30},
    {&FONT_LABEL_SMALL, 14, 22, 34},
    {&FONT_LABEL, 14, 22, 34},
};

// Draw mode 1 with colourising on and an opaque grey (level, level, level) is the setting every
// additive helper uses. It changes all three fields that the saved states cover.
void SetAdditive(Lumo::Graphics& g, int level) {
    g.SetDrawMode(1);
    g.SetColorizeImages(true);
    g.SetColor(Lumo::Color(level, level, level, 255));
}

} // namespace

// Must be followed by EndAdditiveDraw. The saved values stay in gSavedDrawState until then.
void BeginAdditiveDraw(Lumo::Graphics& g, int level) {
    gSavedDrawState.drawMode = g.GetDrawMode();
    gSavedDrawState.colorize = g.GetColorizeImages();
    gSavedDrawState.color = g.GetColor();
    SetAdditive(g, level);
}

void EndAdditiveDraw(Lumo::Graphics& g) {
    g.SetDrawMode(gSavedDrawState.drawMode);
    g.SetColorizeImages(gSavedDrawState.colorize);
    g.SetColor(gSavedDrawState.color);
}

// Returns before touching the context when the picture is null, so nothing is saved or changed.
void DrawImageAdditive(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int level) {
    if (image == nullptr)
        return;
    DrawStateScope scope(g);
    SetAdditive(g, level);
    g.DrawImage(image, x, y);
}

// Like DrawImageAdditive, but only the source rectangle of the picture is drawn at (x, y).
void DrawCelAdditive(Lumo::Graphics& g, Lumo::Image* image, int x, int y, const Lumo::Rect& source, int level) {
    if (image == nullptr)
        return;
    DrawStateScope scope(g);
    SetAdditive(g, level);
    g.DrawImage(image, x, y, source);
}

// Variant for a float position, drawn with DrawImageF.
void DrawImageAdditiveF(Lumo::Graphics& g, Lumo::Image* image, float x, float y, int level) {
    if (image == nullptr)
        return;
    DrawStateScope scope(g);
    SetAdditive(g, level);
    g.DrawImageF(image, x, y);
}

// Draws the picture in the current state first. When lit, an additive copy is drawn at the same
// place over it, which is why it has to come second.
void DrawLit(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int level, bool lit) {
    if (image == nullptr)
        return;
    g.DrawImage(image, x, y);
    if (lit)
        DrawImageAdditive(g, image, x, y, level);
}

void DrawCelLit(Lumo::Graphics& g, Lumo::Image* image, int x, int y, const Lumo::Rect& source, int level, bool lit) {
    if (image == nullptr)
        return;
    g.DrawImage(image, x, y, source);
    if (lit)
        DrawCelAdditive(g, image, x, y, source, level);
}

// The tint, alpha and colourise flag are set without being saved. The picture is moved up and left
// by size, the glow's radius.
void DrawGlow(Lumo::Graphics& g, Lumo::Image* glow, int x, int y, int size, bool red, int alpha) {
    if (glow == nullptr)
        return;
    g.SetColor(Lumo::Color(red ? 0xFF0000u : 0x00FF00u, alpha));
    g.SetColorizeImages(true);
    g.DrawImage(glow, x - size, y - size);
    g.SetColorizeImages(false);
}

// Example: with a shadow alpha of 128, a delta of 200 clamps to 255 and a delta of -200 clamps to
// 0. A zero delta keeps the level's alpha. The draw mode is not touched.
void DrawShadow(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int alphaDelta) {
    if (image == nullptr)
        return;
    Lumo::Color color = g.GetColor();
    bool colorize = g.GetColorizeImages();
    Lumo::Color shadow = LevelShadowColor;
    if (alphaDelta != 0)
        shadow.alpha = std::clamp(shadow.alpha + alphaDelta, 0, 255);
    g.SetColorizeImages(true);
    g.SetColor(shadow);
    g.DrawImage(image, x, y);
    g.SetColorizeImages(colorize);
    g.SetColor(color);
}

// The ImageInfo draws itself while colourising is on, so its picture comes out in the level's
// shadow colour at its own place, with no change to the alpha.
void DrawItemShadow(Lumo::Graphics& g, ImageInfo& info) {
    Lumo::Color color = g.GetColor();
    bool colorize = g.GetColorizeImages();
    g.SetColorizeImages(true);
    g.SetColor(LevelShadowColor);
    info.Draw(g);
    g.SetColorizeImages(colorize);
    g.SetColor(color);
}

// The whole line picture is stretched into the rectangle and tinted with the current colour, which
// is left as it is. Only the colourise flag is restored. Nothing is drawn if the picture is not
// loaded.
void DrawBoxImage(Lumo::Graphics& g, int x, int y, int w, int h) {
    Lumo::Image* line = IMAGE_HORZLINE;
    if (line == nullptr)
        return;
    bool colorize = g.GetColorizeImages();
    g.SetColorizeImages(true);
    g.DrawImageStretched(line, Lumo::Rect(x, y, w, h > 0 ? h : line->GetHeight()),
                         Lumo::Rect(0, 0, line->GetWidth(), line->GetHeight()));
    g.SetColorizeImages(colorize);
}

// Example with style 1, x=50, y=100, w=200, h=80: the text goes in the rectangle (68, 112, 164,
// 56) with spacing 17. The result is 30 plus the height of the wrapped text.
int DrawTextBox(Lumo::Graphics& g, const Lumo::UniString& text, int x, int y, int w, int h, int justification,
                int style) {
    // The colour is set before the style check, so it stays set even when a style out of range
    // returns 10 without drawing anything.
    g.SetColor(Lumo::Color(0x572F0Cu));
    if (style < 0 || style >= static_cast<int>(std::size(kTextBoxStyles)))
        return 10;
    const TextBoxStyle& look = kTextBoxStyles[style];
    // The bubble is drawn only when its picture is loaded; the text is still written without it.
    if (IMAGE_INFO_BUBBLE != nullptr)
        g.DrawImageBox(Lumo::Rect(x, y, w, h), IMAGE_INFO_BUBBLE);
    // Word wrap needs a font; without one there is no text to lay out.
    Lumo::Font* font = *look.font;
    if (font == nullptr)
        return look.margin;
    g.SetFont(font);
    const Lumo::Rect box(x + 18, y + look.insetY, w - 36, h - 2 * look.insetY);
    return look.margin + g.WriteWordWrapped(box, text, look.spacing, justification);
}

// Without a font the width counts as 0, so the text starts at right.
int DrawStringRightAligned(Lumo::Graphics& g, const Lumo::UniString& text, int right, int y) {
    int left = right - (g.GetFont() ? g.StringWidth(text) : 0);
    g.DrawString(text, left, y);
    return left;
}

// Example with right=300, maxWidth=100, extraRight=20, which gives a left limit of 200. A width of
// 80 starts at 220. A width of 110 starts at 200 and ends at 310. A width of 140 would end at 340
// if it started at 200, so it starts at 180 instead. A negative maxWidth puts the limit 100000 to
// the left, so the first case nearly always holds.
void DrawStringRightClamped(Lumo::Graphics& g, const Lumo::UniString& text, int right, int y, int maxWidth,
                            int extraRight) {
    int width = g.GetFont() ? g.StringWidth(text) : 0;
    int leftLimit = right - (maxWidth < 0 ? 100000 : maxWidth);
    int left;
    if (right - width >= leftLimit)
        left = right - width;
    else if (leftLimit + width <= right + extraRight)
        left = leftLimit;
    else
        left = right + extraRight - width;
    g.DrawString(text, left, y);
}

// The shadow copy at (x+dx, y+dy) is drawn first in the shadow colour, so the text in the previous
// colour lands over it.
void DrawStringShadowed(Lumo::Graphics& g, const Lumo::UniString& text, int x, int y, const Lumo::Color& shadow, int dx,
                        int dy) {
    Lumo::Color color = g.GetColor();
    g.SetColor(shadow);
    g.DrawString(text, x + dx, y + dy);
    g.SetColor(color);
    g.DrawString(text, x, y);
}

// Fills in the current colour, then draws the outline over the fill in the given colour, then
// restores the current colour.
void FillRectOutlined(Lumo::Graphics& g, int x, int y, int w, int h, const Lumo::Color& outline) {
    Lumo::Color color = g.GetColor();
    g.FillRect(x, y, w, h);
    g.SetColor(outline);
    g.DrawRect(x, y, w, h);
    g.SetColor(color);
}

} // namespace Mervale
