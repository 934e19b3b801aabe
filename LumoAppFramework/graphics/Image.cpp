/*
 * Keeps an image's logical size, cel grid, owned animation and use stamp. Cel geometry comes from
 * dividing the size by the grid. The base drawing primitives mostly do nothing. DrawRect and
 * FillScanLines are built from FillRect, so an image that only overrides FillRect also gets
 * outlines and spans. Copying clones the animation, and each image deletes its own.
 */
#include "graphics/Image.h"
#include "app/AppGlobals.h"
#include "graphics/Graphics.h"
#include "graphics/ImageAnimInfo.h"

namespace Lumo {

// The use stamp starts at the current frame number.
Image::Image() : mUseStamp(gFrameNumber) {}

// The names are not copied. The animation is cloned, so the destructor of each image frees only
// its own.
Image::Image(const Image& other)
    : mUseStamp(gFrameNumber), mWidth(other.mWidth),
      mHeight(other.mHeight), mReservedWords{other.mReservedWords[0], other.mReservedWords[1]}, mRows(other.mRows),
      mColumns(other.mColumns), mAnimInfo(other.mAnimInfo ? new ImageAnimInfo(*other.mAnimInfo) : nullptr) {}

Image::~Image() {
    delete mAnimInfo;
}

// With 0 columns the whole width counts as one cel, instead of dividing by zero. Example: width
// 120 and 4 columns give 30.
int Image::GetCelWidth() const {
    return mColumns ? mWidth / mColumns : mWidth;
}

int Image::GetCelHeight() const {
    return mRows ? mHeight / mRows : mHeight;
}

int Image::GetCelCount() const {
    return mRows > 1 ? mRows : mColumns;
}

// Cels are numbered row by row, and a column count of 0 or less counts as 1. Example: with 4
// columns, cel 6 is column 2 of row 1, at (2w, h).
Rect Image::GetCelRect(int cel) const {
    const int columns = mColumns > 0 ? mColumns : 1;
    const int w = GetCelWidth();
    const int h = GetCelHeight();
    return Rect(w * (cel % columns), (cel / columns) * h, w, h);
}

// The column and row multiply the cel size directly, with no check against the grid.
Rect Image::GetCelRectAt(int column, int row) const {
    const int w = GetCelWidth();
    const int h = GetCelHeight();
    return Rect(column * w, row * h, w, h);
}

int Image::GetAnimCel(int time) const {
    return mAnimInfo ? mAnimInfo->GetFrame(time) : 0;
}

// Example: cel 2 with a cel height of 16 in a one-column sheet gives y 32 and the full image
// width.
Rect Image::GetAnimCelRect(int time) const {
    const int cel = GetAnimCel(time);
    if (mColumns < 2)
        return Rect(0, cel * GetCelHeight(), mWidth, GetCelHeight());
    return Rect(cel * GetCelWidth(), 0, GetCelWidth(), mHeight);
}

// Copying from itself returns early. Otherwise the delete would free the animation that is about
// to be cloned.
Image* Image::CopyAttributes(const Image* other) {
    if (other == this)
        return this;
    mRows = other->mRows;
    mColumns = other->mColumns;
    delete mAnimInfo;
    mAnimInfo = other->mAnimInfo ? new ImageAnimInfo(*other->mAnimInfo) : nullptr;
    return this;
}

// The caller owns the returned context.
Graphics* Image::CreateGraphics() {
    return new Graphics(this);
}

// Returning false leaves the polygon fill to the caller.
bool Image::PolyFill(const Point*, int, const Rect&, const Color&, int, int, int, bool) {
    return false;
}

void Image::FillRect(const Rect&, const Color&, int) {}

// Example: a 10 x 5 rectangle at (0,0) fills (0,0,11,1), (0,5,11,1), (0,1,1,4) and (10,1,1,4). The
// sides skip the corner rows that the top and bottom already filled.
void Image::DrawRect(const Rect& rect, const Color& color, int drawMode) {
    FillRect(Rect(rect.x, rect.y, rect.width + 1, 1), color, drawMode);
    FillRect(Rect(rect.x, rect.y + rect.height, rect.width + 1, 1), color, drawMode);
    FillRect(Rect(rect.x, rect.y + 1, 1, rect.height - 1), color, drawMode);
    FillRect(Rect(rect.x + rect.width, rect.y + 1, 1, rect.height - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i].x, spans[i].y, spans[i].width, 1), color, drawMode);
}

void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}
void Image::DrawImage(Image*, int, int, const Rect&, const Color&, int) {}
void Image::DrawImageF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void Image::DrawImageRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}
void Image::DrawImageStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::DrawImageMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool) {}
void Image::DrawTrianglesTex(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int, float, float, bool) {}
void Image::DrawImageMirror(Image*, int, int, const Rect&, const Color&, int) {}
void Image::DrawImageStretchedMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::Precache(bool) {}
void Image::ReleaseMemory() {}

// The base image is drawn in memory.
bool Image::IsHardwareTarget() {
    return false;
}

} // namespace Lumo
