// The game's drawing operations: brightened, tinted, shadowed and outlined pictures, glows, the text box of
// the tutorial bubbles and aligned or shadowed strings. Each leaves the context's colour, draw mode and
// colourise flag as they were unless its line says otherwise.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include "base/UniString.h"

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace Mervale {

class ImageInfo;

// Additive drawing in grey (level, level, level) until EndAdditiveDraw, which puts the previous mode, flag and
// colour back. Not nestable.
void BeginAdditiveDraw(Lumo::Graphics& g, int level);
void EndAdditiveDraw(Lumo::Graphics& g);
// The picture drawn additively in grey, which brightens it.
void DrawImageAdditive(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int level);
void DrawCelAdditive(Lumo::Graphics& g, Lumo::Image* image, int x, int y, const Lumo::Rect& source, int level);
void DrawImageAdditiveF(Lumo::Graphics& g, Lumo::Image* image, float x, float y, int level);
// The picture, then brightened over it when lit.
void DrawLit(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int level, bool lit);
void DrawCelLit(Lumo::Graphics& g, Lumo::Image* image, int x, int y, const Lumo::Rect& source, int level, bool lit);
// The glow picture tinted red or green with the alpha at (x - size, y - size); leaves colourising off and the
// colour set.
void DrawGlow(Lumo::Graphics& g, Lumo::Image* glow, int x, int y, int size, bool red, int alpha);
// The picture tinted in the level's shadow colour, its alpha changed by the delta.
void DrawShadow(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int alphaDelta);
void DrawItemShadow(Lumo::Graphics& g, ImageInfo& info);
// The horizontal line picture stretched over the rectangle (its own height when h is 0 or less).
void DrawBoxImage(Lumo::Graphics& g, int x, int y, int w, int h);
// The information bubble over the rectangle with the text word-wrapped inside in the style's font (0 to 3);
// the height the box needs. Sets the colour and font.
int DrawTextBox(Lumo::Graphics& g, const Lumo::UniString& text, int x, int y, int w, int h, int justification,
                int style);
// The text ending at right; its left x.
int DrawStringRightAligned(Lumo::Graphics& g, const Lumo::UniString& text, int right, int y);
// The text ending at right unless it would start left of right - maxWidth; then it starts there if it ends
// by right + extraRight, else it ends at right + extraRight.
void DrawStringRightClamped(Lumo::Graphics& g, const Lumo::UniString& text, int right, int y, int maxWidth,
                            int extraRight);
void DrawStringShadowed(Lumo::Graphics& g, const Lumo::UniString& text, int x, int y, const Lumo::Color& shadow, int dx,
                        int dy);
void FillRectOutlined(Lumo::Graphics& g, int x, int y, int w, int h, const Lumo::Color& outline);

} // namespace Mervale
