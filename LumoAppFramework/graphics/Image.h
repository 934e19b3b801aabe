// The root of every picture and drawing target: logical size, cel grid, animation, names and the use stamp, and
// the drawing primitives that a drawing context calls on its destination (the base draws almost nothing).
#pragma once

#include "base/Color.h"
#include "base/Point.h"
#include "base/Rect.h"
#include <cstdint>
#include <string>

namespace Lumo {

class Graphics;
class Matrix3;
class ImageAnimInfo;

// One horizontal run of a scan-converted shape.
struct Span {
    int32_t y;
    int32_t x;
    int32_t width;
};

// A vertex of a textured triangle: u and v are fractions (0 to 1) of the texture's logical size. In-memory
// drawing does not read the reserved word; a non-zero colour anywhere in a triangle colours it per vertex.
struct TriVertex {
    float x;
    float y;
    float u;
    float v;
    uint32_t reserved;
    uint32_t color;
};

// Draw modes of the drawing operations.
enum ImageDrawMode { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

class Image {
public:
    // Empty names, 0 x 0, one row and one column, no animation, use stamp = the current frame number.
    Image();
    // Copies the size, the reserved words, the cel grid and (deeply) the animation; the names stay empty.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetCelWidth() const;
    int GetCelHeight() const;
    // Rows when there is more than one row, else columns: a sheet of several rows counts only its rows.
    int GetCelCount() const;
    Rect GetCelRect(int cel) const;
    Rect GetCelRectAt(int column, int row) const;
    // The cel to show at a time in updates (10 ms each); 0 without animation.
    int GetAnimCel(int time) const;
    // The animated cel's rectangle, read as a vertical strip when there are fewer than two columns, else as a
    // horizontal one.
    Rect GetAnimCelRect(int time) const;
    // Copies rows, columns and (deeply) the animation of other; returns this image.
    Image* CopyAttributes(const Image* other);
    // A new drawing context aimed at this image; the caller owns it.
    Graphics* CreateGraphics();

    // Drawing primitives. Coordinates, rectangles and source areas arrive translated and clipped by the
    // drawing context, except the polygon and triangle draws, which get the translation separately.
    // True when the destination filled the polygon itself; the base leaves it to the caller.
    virtual bool PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode,
                          int translateX, int translateY, bool convex);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    // The outline covers width + 1 by height + 1 pixels: four FillRect calls, top, bottom, left, right.
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    // One FillRect of height 1 per span.
    virtual void FillScanLines(const Span* spans, int count, const Color& color, int drawMode);
    // The coverage byte of pixel (px, py) is coverage[(py - coverY) * coverWidth + (px - coverX)].
    virtual void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                           const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                           int coverHeight);
    virtual void DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode);
    // angle in radians; the centre is relative to the source rectangle.
    virtual void DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, double angle, float centerX, float centerY);
    virtual void DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                    const Color& color, int drawMode, bool fastStretch);
    // The source area, centred on the origin, is mapped through the matrix and offset by (x, y).
    virtual void DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                 const Color& color, int drawMode, const Rect& srcRect, bool smooth);
    virtual void DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount, const Rect& clip,
                                  const Color& color, int drawMode, float translateX, float translateY, bool smooth);
    virtual void DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void DrawImageStretchedMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                          const Color& color, int drawMode, bool fastStretch);
    virtual void Precache(bool upload);
    virtual void ReleaseMemory();
    // Whether drawing on this image goes through the 3-D device.
    virtual bool IsHardwareTarget();

    // The frame number of the construction or the last use (drawn from, changed, reloaded).
    int32_t mUseStamp = 0;
    // The path the image was requested by; images painted in code get names beginning with "@".
    std::string mPath;
    // The last path component of the file the pixels came from, and of the merged alpha file.
    std::string mFileName;
    std::string mAlphaFileName;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // Two words with no role in the framework, kept zero and copied with the image.
    uint32_t mReservedWords[2] = {};
    int32_t mRows = 1;
    int32_t mColumns = 1;
    // Owned; null without animation.
    ImageAnimInfo* mAnimInfo = nullptr;
};

} // namespace Lumo
