/*
 * Measures drawing instead of painting it. Each drawing override ignores colour, draw mode and
 * source pixels, and passes the corners of the area it would touch to AddPoint. AddPoint grows one
 * shared min/max box guarded by mHasPoint. GetBoundsRect and the width and height getters turn
 * that box into integers. CalcBoundsImageEx points a copied Graphics context at such an image with
 * a clip that lets everything through, so ordinary drawing calls made through that context reach
 * these overrides.
 */
#include "graphics/CalcBoundsImage.h"
#include "app/LumoAppBase.h"
#include "base/Matrix3.h"
#include "graphics/PixelBlend.h"
#include <algorithm>

namespace Lumo {

namespace {

// Every float-to-int conversion of the box goes through here, so the origin and the extents are
// truncated the same way.
int TruncToInt(float v) {
    return TruncSat<int>(double(v));
}

} // namespace

// The 3-D state is read once, here, so IsHardwareTarget keeps this answer even if the
// application's state changes later; a null gApp gives false.
CalcBoundsImage::CalcBoundsImage(bool take3D) : mIs3D(take3D && gApp && gApp->Is3DActive()) {}

void CalcBoundsImage::AddPoint(float x, float y) {
    // The first point sets both minimum and maximum; without the flag the zero-initialised fields
    // would drag the box toward the origin. For example, points (5, 5) and (7, 9) must give 5..7
    // by 5..9, not 0..7 by 0..9.
    if (!mHasPoint) {
        mHasPoint = true;
        mMinX = mMaxX = x;
        mMinY = mMaxY = y;
        return;
    }
    mMinX = std::min(mMinX, x);
    mMinY = std::min(mMinY, y);
    mMaxX = std::max(mMaxX, x);
    mMaxY = std::max(mMaxY, y);
}

void CalcBoundsImage::AddRect(const Rect& r) {
    AddPoint(float(r.x), float(r.y));
    // The far corner is the exclusive edge: Rect(2, 3, 4, 5) adds (2, 3) and (6, 8), an extent of
    // 4 x 5.
    AddPoint(float(r.x) + float(r.width), float(r.y) + float(r.height));
}

void CalcBoundsImage::AddRect(float x, float y, const Rect& size) {
    AddPoint(x, y);
    AddPoint(x + float(size.width), y + float(size.height));
}

void CalcBoundsImage::AddSpan(const Span& span) {
    AddPoint(float(span.x), float(span.y));
    // A span covers one row, so its far corner lies one unit below its y.
    AddPoint(float(span.x) + float(span.width), float(span.y) + 1);
}

void CalcBoundsImage::AddTransformedPoint(const Matrix3& m, float x, float y) {
    AddPoint(m * Vector2(x, y));
}

Rect CalcBoundsImage::GetBoundsRect() const {
    if (!mHasPoint)
        return Rect();
    // Origin and extent are truncated separately: min (1.7, 2.2) and max (5.2, 4.0) give x 1, y 2,
    // width trunc(3.5 + 0.5) = 4, height trunc(1.8 + 0.5) = 2.
    return Rect(TruncToInt(mMinX), TruncToInt(mMinY), GetBoundsWidth(), GetBoundsHeight());
}

int CalcBoundsImage::GetBoundsWidth() const {
    // The added 0.5 rounds a non-negative extent to the nearest integer: 3.4 gives 3 and 3.5 gives
    // 4.
    return mHasPoint ? TruncToInt(mMaxX - mMinX + 0.5f) : 0;
}

int CalcBoundsImage::GetBoundsHeight() const {
    return mHasPoint ? TruncToInt(mMaxY - mMinY + 0.5f) : 0;
}

void CalcBoundsImage::SetUnboundedClip(Graphics& g) {
    // The clip is a 2,000,000-wide square centred on the origin, so coordinates within ±1,000,000
    // pass.
    g.mClipRect = Rect(-1000000, -1000000, 2000000, 2000000);
}

bool CalcBoundsImage::PolyFill(const Point* points, int count, const Rect&, const Color&, int, int translateX,
                               int translateY, bool) {
    // A null array or a count of 0 or less adds nothing. The translation is applied to each
    // vertex, and the result is true in every case.
    for (int i = 0; points && i < count; ++i)
        AddPoint(float(points[i].x) + float(translateX), float(points[i].y) + float(translateY));
    return true;
}

void CalcBoundsImage::FillRect(const Rect& rect, const Color&, int) {
    AddRect(rect);
}

// Only the two endpoints count, so a horizontal line yields a box of zero height.
void CalcBoundsImage::DrawLine(double x1, double y1, double x2, double y2, const Color&, int) {
    AddPoint(float(x1), float(y1));
    AddPoint(float(x2), float(y2));
}

void CalcBoundsImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    // The qualified call binds to this class's DrawLine even if a subclass overrides it.
    CalcBoundsImage::DrawLine(x1, y1, x2, y2, color, drawMode);
}

void CalcBoundsImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color&, int, const uint8_t*, int,
                                                int, int, int) {
    // The coverage mask and its rectangle are not consulted; every span counts at full width.
    for (int i = 0; spans && i < count; ++i)
        AddSpan(spans[i]);
}

void CalcBoundsImage::DrawImage(Image*, int x, int y, const Rect& srcRect, const Color&, int) {
    // Only the width and height of srcRect matter; the image is placed with its top-left corner at
    // (x, y).
    AddRect(float(x), float(y), srcRect);
}

void CalcBoundsImage::DrawImageF(Image*, float x, float y, const Rect& srcRect, const Rect&, const Color&, int) {
    AddRect(x, y, srcRect);
}

void CalcBoundsImage::DrawImageRotated(Image*, float x, float y, const Rect& srcRect, const Rect&, const Color&, int,
                                       double angle, float centerX, float centerY) {
    TransformMatrix m;
    m.Translate(-centerX, -centerY);
    m.Rotate(float(angle));
    m.Translate(centerX + x, centerY + y);
    const float w = float(srcRect.width), h = float(srcRect.height);
    // All four corners are transformed, so the box is the axis-aligned hull of the rotated
    // rectangle. A 10 x 10 image at 45 degrees spans about 14.1 each way.
    AddTransformedPoint(m, 0, 0);
    AddTransformedPoint(m, w, 0);
    AddTransformedPoint(m, 0, h);
    AddTransformedPoint(m, w, h);
}

void CalcBoundsImage::DrawImageStretched(Image*, const Rect& destRect, const Rect&, const Rect& clip, const Color&, int,
                                         bool) {
    // This is the only override here that narrows its area by the clip.
    AddRect(Rect::Intersection(destRect, clip));
}

void CalcBoundsImage::DrawImageMatrix(Image*, float x, float y, const Matrix3& matrix, const Rect&, const Color&, int,
                                      const Rect& srcRect, bool) {
    const float w = float(srcRect.width), h = float(srcRect.height);
    TransformMatrix centre;
    centre.Translate(-w / 2, -h / 2);
    TransformMatrix place;
    place.Translate(x, y);
    // Points are multiplied as m * Vector2, so centre applies first, then matrix, then place. This
    // puts the image's centre at (x, y) before any scaling or rotation by matrix: an identity
    // matrix, w 10, h 6 and (100, 50) give 95..105 by 47..53.
    const Matrix3 m = place * (matrix * centre);
    AddTransformedPoint(m, 0, 0);
    AddTransformedPoint(m, w, 0);
    AddTransformedPoint(m, 0, h);
    AddTransformedPoint(m, w, h);
}

void CalcBoundsImage::DrawTrianglesTex(Image*, const TriVertex (*vertices)[3], int triangleCount, const Rect&,
                                       const Color&, int, float translateX, float translateY, bool) {
    // A null array adds nothing; only vertex positions count, not texture coordinates.
    for (int t = 0; vertices && t < triangleCount; ++t)
        for (int i = 0; i < 3; ++i)
            AddPoint(vertices[t][i].x + translateX, vertices[t][i].y + translateY);
}

void CalcBoundsImage::DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color,
                                      int drawMode) {
    // Mirroring does not change the covered area.
    CalcBoundsImage::DrawImage(source, x, y, srcRect, color, drawMode);
}

void CalcBoundsImage::DrawImageStretchedMirror(Image*, const Rect& destRect, const Rect&, const Rect&, const Color&,
                                               int, bool) {
    // Unlike DrawImageStretched, the clip is not applied here.
    AddRect(destRect);
}

bool CalcBoundsImage::IsHardwareTarget() {
    return mIs3D;
}

CalcBoundsImageEx::CalcBoundsImageEx(Graphics* g, bool take3D) : CalcBoundsImage(take3D), mGraphics(nullptr) {
    if (g)
        mGraphics.CopyFrom(*g);
    // The destination and clip are assigned after the copy, so they win over any values CopyFrom
    // brought from g.
    mGraphics.mDestination = this;
    SetUnboundedClip(mGraphics);
}

} // namespace Lumo
