// Precaching target: an image that holds no pixels and hands every in-memory image drawn into it to the
// application for its 3-D texture, so that the first real frame does not stall on uploads.
#pragma once

#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

class PrecacheImage : public Image {
public:
    // Takes the application's 3-D state; without 3-D nothing is handed over.
    PrecacheImage();

    // Asks the application for the texture of an in-memory image while 3-D is active.
    virtual void HandOver(Image* image);

    static void SetUnboundedClip(Graphics& g);

    bool PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int translateX,
                  int translateY, bool convex) override;
    void DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode) override;
    void DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY) override;
    void DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch) override;
    void DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool smooth) override;
    void DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void DrawImageStretchedMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, bool fastStretch) override;
    bool IsHardwareTarget() override;

    bool mIs3D;
};

} // namespace Lumo
