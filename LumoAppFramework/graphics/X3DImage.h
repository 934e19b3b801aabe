// An image whose drawing operations go to a 3-D interface instead of pixels: the display's screen image in 3-D
// mode and the render target the OpenGL device hands out. It holds no pixels; the drawing context clips and
// translates as usual and this class forwards each operation.
#pragma once

#include "graphics/Image.h"

namespace Lumo {

class X3DInterface;

class X3DImage : public Image {
public:
    // The device is not owned.
    X3DImage(X3DInterface* device, int width, int height);

    bool PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int translateX,
                  int translateY, bool convex) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    // The spans' bounding box of the mask drawn as a white texture whose alpha is the coverage, tinted with the
    // fill colour.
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

    X3DInterface* mDevice;
};

} // namespace Lumo
