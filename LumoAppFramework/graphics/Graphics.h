// The drawing context through which everything draws: a destination image and a copyable state (clip,
// translation, transforms, colour and opacity, draw mode, font, flags). Every operation applies the state and
// ends in one drawing operation of the destination, which does the pixel work (software, native surface or 3-D).
// One class in files by concern:
//   Graphics.cpp       state, clipping, rectangles, lines and polygons, render to texture, application-scaled draws
//   GraphicsImage.cpp  image draws: plain, mirrored, stretched, rotated, by matrix or lazy transform, cels, boxes,
//                      textured triangles
//   GraphicsText.cpp   text: strings, colour tags, word-wrapped layout
#pragma once

#include "base/Color.h"
#include "base/Matrix3.h"
#include "base/Point.h"
#include "base/Rect.h"
#include "base/UniString.h"
#include "graphics/Image.h"
#include <vector>

namespace Lumo {

class Font;
class LazyTransform;

// The state a context copies, saves and restores as a whole.
class GraphicsState {
public:
    // Assigns every field, the transform stack included.
    void CopyFrom(const GraphicsState& other) { *this = other; }

    // Not owned.
    Image* mDestination = nullptr;
    // Multiplies the alpha of the current colour while below 1; not clamped.
    float mOpacity = 1.0f;
    // Added to every coordinate before clipping; sums are truncated toward zero where an int is needed.
    float mTranslateX = 0;
    float mTranslateY = 0;
    // Nothing is drawn outside it.
    Rect mClipRect;
    // The colour the primitives draw with: the base colour with its alpha multiplied by the opacity.
    Color mColor;
    // The colour as last set.
    Color mBaseColor;
    // Not owned; used by the text operations.
    Font* mFont = nullptr;
    // 0 normal alpha blending, 1 additive.
    int mDrawMode = 0;
    // Image draws are tinted with the current colour when on, with opaque white when off.
    bool mColorizeImages = false;
    // Unfiltered stretching.
    bool mFastStretch = false;
    // Text operations read colour tags.
    bool mColorTags = true;
    // Bilinear sampling in matrix and triangle draws.
    bool mLinearBlend = false;
    // The destination draws through the 3-D interface.
    bool mIs3D = false;
    // The top entry is the transform in force; empty means none.
    std::vector<Matrix3> mTransformStack;
};

class Graphics : public GraphicsState {
public:
    // Without a destination the context draws into a process-wide empty image with a 0 x 0 clip: it draws
    // nothing and serves for measuring text.
    explicit Graphics(Image* destination = nullptr);
    // Copies the state and the render-to-texture flag; the saved states start empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics& other);
    virtual ~Graphics();

    // A new context made by the copy constructor, owned by the caller.
    Graphics* Clone() const;

    // State.
    void PushState();
    // Restores the last saved state; nothing when none is saved.
    void PopState();
    Font* GetFont() const { return mFont; }
    void SetFont(Font* font) { mFont = font; }
    void SetColor(const Color& color);
    // The base colour.
    const Color& GetColor() const { return mBaseColor; }
    void SetOpacity(float value, bool multiply = false);
    float GetOpacity() const { return mOpacity; }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool fast) { mFastStretch = fast; }
    bool GetFastStretch() const { return mFastStretch; }
    void SetLinearBlend(bool linear) { mLinearBlend = linear; }
    bool GetLinearBlend() const { return mLinearBlend; }
    void SetColorTags(bool on) { mColorTags = on; }
    bool GetColorTags() const { return mColorTags; }
    void Translate(int dx, int dy);
    void TranslateF(float dx, float dy);
    // Pushes m, or top x m when a transform is in force (the new one applies to points first).
    void PushTransform(const Matrix3& m);
    void PopTransform();
    // Scales by (sx, sy) about the translated point (cx, cy).
    void ScaleAbout(float sx, float sy, float cx, float cy);
    // On a destination whose pixels are stored at another size, scales to the stored size and blends linearly.
    void PushStoredSizeScale();

    // Clipping.
    void ResetClipToDestination();
    // The destination's size, or for a 3-D destination a clip that lets everything through.
    void ClearClipRect();
    void ClipRect(int x, int y, int width, int height);
    void ClipRect(const Rect& r) { ClipRect(r.x, r.y, r.width, r.height); }
    // Starts from the destination's size (also on a 3-D destination), then ClipRect.
    void SetClipRect(int x, int y, int width, int height);
    void SetClipRect(const Rect& r) { SetClipRect(r.x, r.y, r.width, r.height); }
    // With a transform in force, the largest whole-pixel rectangle inside the mapped corners.
    void TransformRect(Rect& r) const;
    bool IsRectVisible(int x, int y, int width, int height) const;

    // Primitives.
    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& r) { FillRect(r.x, r.y, r.width, r.height); }
    void ClearRect(int x, int y, int width, int height);
    void ClearRect(const Rect& r) { ClearRect(r.x, r.y, r.width, r.height); }
    // An outline covering width + 1 by height + 1 pixels.
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& r) { DrawRect(r.x, r.y, r.width, r.height); }
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLineAA(int x1, int y1, int x2, int y2);
    // Clips a segment to the clip rectangle; false when nothing is left. The end points may come back swapped.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;
    // Even-odd fill of the polygon; a convex one is offered to the destination first.
    void PolyFill(const Point* points, int count, bool convex);
    // The same with anti-aliased edges through a coverage mask.
    void PolyFillAA(const Point* points, int count, bool convex);

    // Images. Source areas are in the source's logical pixels; the whole image when absent.
    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& src);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const Rect& src);
    void DrawImageMirror(Image* image, int x, int y, bool mirror = true);
    void DrawImageMirror(Image* image, int x, int y, const Rect& src, bool mirror = true);
    void DrawImageMirror(Image* image, const Rect& dest, const Rect& src, bool mirror = true);
    void DrawImageStretched(Image* image, const Rect& dest, const Rect& src);
    void DrawImageStretched(Image* image, int x, int y, int width, int height);
    // (x, y) is where the area's top-left corner would be without rotation, (cx, cy) the centre relative to it;
    // angles in radians. A null source means the whole image.
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float cx, float cy, const Rect* src = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* src = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, const Rect* src = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, int cx, int cy, const Rect* src = nullptr);
    // The source area, centred on the origin, mapped through m and offset by (x, y).
    void DrawImageMatrix(Image* image, const Matrix3& m, float x, float y);
    void DrawImageMatrix(Image* image, const Matrix3& m, const Rect& src, float x, float y);
    // (x, y) is where the source area's centre goes; the first form snaps to whole pixels.
    void DrawImageTransform(Image* image, LazyTransform& t, float x, float y);
    void DrawImageTransform(Image* image, LazyTransform& t, const Rect& src, float x, float y);
    void DrawImageTransformF(Image* image, LazyTransform& t, float x, float y);
    void DrawImageTransformF(Image* image, LazyTransform& t, const Rect& src, float x, float y);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCel(Image* image, int x, int y, int column, int row);
    void DrawImageCel(Image* image, const Rect& dest, int cel);
    void DrawImageCel(Image* image, const Rect& dest, int column, int row);
    void DrawImageAnim(Image* image, int x, int y, int time);
    // Nine-slice frames: corners drawn once, edges and centre tiled (never stretched).
    void DrawImageBox(const Rect& src, const Rect& dest, Image* image);
    void DrawImageBox(const Rect& dest, Image* image);
    void DrawImageBoxInsets(const Rect& dest, Image* image, int left, int rightStart, int top, int bottomStart,
                            const Rect* src = nullptr);
    void DrawTriangleTex(Image* texture, const TriVertex& v1, const TriVertex& v2, const TriVertex& v3);
    void DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int count);
    void DrawTexturedQuad(Image* texture, float left, float top, float right, float bottom, const Rect* src = nullptr);
    void DrawTexturedQuad(Image* texture, float left, float top, float right, float bottom, float ul, float vt,
                          float ur, float vb);
    // Triangle i uses vertices i, i + 1 and i + 2.
    void DrawTrianglesTexStrip(Image* texture, const TriVertex* vertices, int count);

    // Text. Positions are baselines. Justification -1 left, 0 centred, 1 right. A restore colour of -1 means the
    // current colour when the operation starts.
    void DrawString(const UniString& text, int x, int y);
    // Requires a font.
    int StringWidth(const UniString& text);
    // Draws or measures the characters [first, first + count) (count -1: to the end) reading colour tags; width
    // is the box used for centred and right justification. Returns the drawn width. Colours set by tags stay set.
    int WriteString(const UniString& text, int x, int y, int width = -1, int justification = -1, bool draw = true,
                    int first = 0, int count = -1, int restoreColor = -1);
    // WriteString of the whole text; the colour is set back afterwards.
    int DrawTaggedString(const UniString& text, int x, int y, int restoreColor = -1);
    int TaggedStringWidth(const UniString& text);
    // Lays the text out in the box width from the box top and draws it line by line; returns the height. The
    // last-line width is read as the offset at which the first line starts and written with the width of the
    // last line drawn. Only characters before the limit are drawn (-1: all).
    int WriteWordWrapped(const Rect& box, const UniString& text, int lineSpacing = -1, int justification = -1,
                         int* widest = nullptr, int limit = -1, int* lastWidth = nullptr);
    // (x, y) is the baseline point of the first line: its left end, centre or right end by the justification.
    int WriteWordWrappedAt(const UniString& text, int x, int y, int width, int lineSpacing = -1, int justification = -1,
                           int* widest = nullptr);
    int GetWordWrappedHeight(int width, const UniString& text, int lineSpacing = -1, int* widest = nullptr);

    // Render to texture (only while 3-D is active, on an in-memory destination).
    bool BeginRenderToTexture(bool subdivide = false);
    // True while another piece of the target is to be drawn; the state is then the one saved at the beginning.
    bool NextRenderToTexturePiece();
    void EndRenderToTexture();
    // Draws an image laid out for a screen of referenceWidth by referenceHeight on the application's screen.
    void DrawImageAppScaled(Image* image, const Rect& src, int x, int y, int referenceWidth, int referenceHeight);
    void DrawImageAppScaled(Image* image, int x, int y, int referenceWidth, int referenceHeight);

    // The static empty image a context without destination draws into.
    static Image* GetEmptyImage();

    // Saved states, last in first out.
    std::vector<GraphicsState> mStateStack;
    bool mRenderToTexture = false;

private:
    // The colour image draws are tinted with.
    Color ImageTint() const;
    // Applies the opacity to the base colour.
    void UpdateCurrentColor();
    // Scan conversion of a polygon in destination coordinates plus the translation.
    void FillPolygon(const Point* points, int count, bool convex, bool antiAliased);
    // A polygon fill through the top transform, when there is one.
    void FillTransformedPolygon(const Point* points, int count, bool convex, bool antiAliased);
    // The transformed draw of every image operation: top x m through the destination's matrix draw.
    void DrawImageTransformPath(Image* image, const Matrix3& m, const Rect& src);
    void DrawLazyTransform(Image* image, LazyTransform& t, const Rect& src, float x, float y, bool snap);
    bool RenderTargetActive() const;
};

// WriteString on g with the count cut to end before limit; -1 without drawing when nothing is left.
int WriteStringLimited(Graphics* g, const UniString& text, int x, int y, int width, int justification, bool draw,
                       int first, int count, int restoreColor, int limit);

} // namespace Lumo
