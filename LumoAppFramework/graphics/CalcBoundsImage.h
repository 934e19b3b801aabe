// Measuring targets: images that hold no pixels and only grow a bounding box with everything drawn into them, so
// that a drawing tells the exact area it would cover.
#pragma once

#include "base/Vector.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

class Matrix3;

class CalcBoundsImage : public Image {
public:
    // With take3D the image answers IsHardwareTarget as the application's 3-D state, else false.
    explicit CalcBoundsImage(bool take3D);

    // The first point sets the box; later points widen it.
    void AddPoint(float x, float y);
    void AddPoint(const Point& p) { AddPoint(float(p.x), float(p.y)); }
    void AddPoint(const Vector2& p) { AddPoint(p.x, p.y); }
    // (x, y) and (x + width, y + height).
    void AddRect(const Rect& r);
    void AddRect(float x, float y, const Rect& size);
    // (x, y) and (x + width, y + 1).
    void AddSpan(const Span& span);
    void AddTransformedPoint(const Matrix3& m, float x, float y);

    // x and y the truncated minimum, width and height the truncated extent + 0.5; (0, 0, 0, 0) when empty.
    Rect GetBoundsRect() const;
    int GetBoundsWidth() const;
    int GetBoundsHeight() const;

    // A context on a 0 x 0 image would clip everything away; this clip lets everything through.
    static void SetUnboundedClip(Graphics& g);

    bool PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int translateX,
                  int translateY, bool convex) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode) override;
    void DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY) override;
    void DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch) override;
    void DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool smooth) override;
    void DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount, const Rect& clip,
                          const Color& color, int drawMode, float translateX, float translateY, bool smooth) override;
    void DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void DrawImageStretchedMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, bool fastStretch) override;
    bool IsHardwareTarget() override;

    bool mHasPoint = false;
    float mMinX = 0;
    float mMinY = 0;
    float mMaxX = 0;
    float mMaxY = 0;
    bool mIs3D;
};

// A bounds image with its own drawing context aimed at itself with the unbounded clip; callers draw through
// mGraphics and read GetBoundsRect.
class CalcBoundsImageEx : public CalcBoundsImage {
public:
    // The context's state is copied from g when one is given.
    CalcBoundsImageEx(Graphics* g, bool take3D);

    Graphics mGraphics;
};

} // namespace Lumo
