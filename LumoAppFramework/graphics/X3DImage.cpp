/*
 * Forwards each drawing operation of an X3DImage to its 3-D device, turning integer positions into
 * floats and passing on only sources that are in-memory images. With a null device, or a source of
 * another kind, an operation does nothing. A coverage fill becomes an image draw: the spans'
 * bounding box, cut to the mask, is drawn from a temporary palettised image. That image borrows
 * the mask bytes and a shared palette of white entries whose alpha is the index, so the fill
 * colour acts as the tint. A float draw picks a plain blit or a clipped one, depending on whether
 * a transform is active and how the clip cuts the destination.
 */
#include "graphics/X3DImage.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DInterface.h"
#include <algorithm>
#include <climits>

namespace Lumo {

namespace {

// The cast gives null for any image that is not a MemoryImage, and every draw below then skips the
// call.
MemoryImage* AsMemory(Image* image) {
    return dynamic_cast<MemoryImage*>(image);
}

// Entry i is white with alpha i: the palette that turns coverage bytes into a tintable texture. Made once.
const uint32_t* CoveragePalette() {
    // A function-local static is built once, on first use. Entry 128, for example, becomes
    // 0x80FFFFFF.
    static const struct Table {
        uint32_t entries[256];
        Table() {
            for (uint32_t i = 0; i < 256; ++i)
                entries[i] = (i << 24) | 0xFFFFFF;
        }
    } table;
    return table.entries;
}

// A coverage mask shown as a palettised image. It borrows the caller's bytes and the shared palette, and gives
// both back before it goes, so that neither is freed.
class CoverageImage : public MemoryImage {
public:
    CoverageImage(const uint8_t* coverage, int width, int height) {
        mWidth = width;
        mHeight = height;
        mIndices = const_cast<uint8_t*>(coverage);
        mOwnsIndices = false;
        mPalette = const_cast<uint32_t*>(CoveragePalette());
        PresetAlphaFlags(true, true);
        // Nothing may turn the borrowed buffers into pixels of its own or free them.
        mPurgeAllowed = false;
        SetPurgeMode(false);
        mPath = "@Coverage";
    }
    // The base destructor runs after this body, so clearing both pointers here keeps it from
    // reaching the borrowed coverage bytes and the static palette.
    ~CoverageImage() override {
        mPalette = nullptr;
        mIndices = nullptr;
    }
};

} // namespace

X3DImage::X3DImage(X3DInterface* device, int width, int height) : mDevice(device) {
    mWidth = width;
    mHeight = height;
}

bool X3DImage::PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode,
                        int translateX, int translateY, bool) {
    // Answers true whether or not a device exists.
    if (mDevice)
        mDevice->FillPoly(points, count, &clip, color, drawMode, translateX, translateY);
    return true;
}

void X3DImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
    if (mDevice)
        mDevice->FillRect(rect, color, drawMode);
}

void X3DImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (mDevice)
        mDevice->DrawLine(x1, y1, x2, y2, color, drawMode);
}

void X3DImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (mDevice)
        mDevice->DrawLineAA(x1, y1, x2, y2, color, drawMode);
}

void X3DImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                         const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                         int coverHeight) {
    // A transparent colour, no spans or an empty mask draws nothing.
    if (!mDevice || !spans || !coverage || color.alpha <= 0 || count <= 0 || coverWidth <= 0 || coverHeight <= 0)
        return;
    // The bounds are 64-bit so that x + width and the mask edges cannot overflow int. For example,
    // spans (x 10, width 5, y 3) and (x 8, width 4, y 4) give left 8, right 15, top 3, bottom 5.
    int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
    for (int i = 0; i < count; ++i) {
        left = std::min<int64_t>(left, spans[i].x);
        right = std::max<int64_t>(right, int64_t(spans[i].x) + spans[i].width);
        top = std::min<int64_t>(top, spans[i].y);
        bottom = std::max<int64_t>(bottom, int64_t(spans[i].y) + 1);
    }
    // The area is kept to the mask, so that the texture is never sampled outside it.
    left = std::max<int64_t>(left, coverX);
    top = std::max<int64_t>(top, coverY);
    right = std::min<int64_t>(right, int64_t(coverX) + coverWidth);
    bottom = std::min<int64_t>(bottom, int64_t(coverY) + coverHeight);
    // The spans' box lies wholly outside the mask.
    if (right <= left || bottom <= top)
        return;
    // The mask image lives on the stack and only until this method returns.
    CoverageImage mask(coverage, coverWidth, coverHeight);
    // The area is drawn where it lies: its corner at (left, top).
    const Rect src(int(left - coverX), int(top - coverY), int(right - left), int(bottom - top));
    // No bilinear filtering, so mask texels map one to one onto target pixels.
    mDevice->DrawImage(&mask, float(left), float(top), src, color, drawMode, false);
}

void X3DImage::DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    MemoryImage* image = AsMemory(source);
    if (mDevice && image)
        mDevice->DrawImage(image, float(x), float(y), srcRect, color, drawMode, false);
}

void X3DImage::DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode) {
    MemoryImage* image = AsMemory(source);
    if (!mDevice || !image)
        return;
    // While a transform is active, the clipped float path always handles the draw and its clip.
    if (mDevice->HasTransform()) {
        mDevice->DrawImageF(image, x, y, srcRect, &clip, color, drawMode);
        return;
    }
    // The destination has the source's size, since this draw does not scale.
    const RectD dest(x, y, srcRect.width, srcRect.height);
    const RectD kept = RectD::Intersection(dest, RectD(clip.x, clip.y, clip.width, clip.height));
    // When the clip holds the whole destination, as with dest (10.5, 10, 20, 20) and clip (0, 0,
    // 100, 100), the unclipped blit draws it with bilinear filtering at the float position.
    if (kept.width == dest.width && kept.height == dest.height) {
        mDevice->DrawImage(image, x, y, srcRect, color, drawMode, true);
        return;
    }
    // A destination wholly outside the clip draws nothing.
    if (kept.width <= 0 || kept.height <= 0)
        return;
    // A destination partly inside the clip goes to the clipped float path.
    mDevice->DrawImageF(image, x, y, srcRect, &clip, color, drawMode);
}

void X3DImage::DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, double angle, float centerX, float centerY) {
    MemoryImage* image = AsMemory(source);
    if (mDevice && image)
        mDevice->DrawImageRotated(image, x, y, &clip, color, drawMode, angle, centerX, centerY, srcRect);
}

void X3DImage::DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, bool fastStretch) {
    MemoryImage* image = AsMemory(source);
    if (mDevice && image)
        mDevice->DrawImageStretched(image, destRect, srcRect, &clip, color, drawMode, fastStretch, false);
}

void X3DImage::DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                               const Color& color, int drawMode, const Rect& srcRect, bool smooth) {
    MemoryImage* image = AsMemory(source);
    if (mDevice && image)
        mDevice->DrawImageTransformed(image, &clip, color, drawMode, srcRect, matrix, smooth, x, y, true);
}

void X3DImage::DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount, const Rect& clip,
                                const Color& color, int drawMode, float translateX, float translateY, bool smooth) {
    // A texture that is not an in-memory image cannot be drawn; no texture at all draws untextured triangles.
    if (mDevice && (!texture || AsMemory(texture)))
        mDevice->DrawTrianglesTex(vertices, triangleCount, &clip, color, drawMode, AsMemory(texture), translateX,
                                  translateY, smooth);
}

void X3DImage::DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    MemoryImage* image = AsMemory(source);
    // The mirrored blit draws nearest texels.
    if (mDevice && image)
        mDevice->DrawImageMirror(image, float(x), float(y), srcRect, color, drawMode, false);
}

void X3DImage::DrawImageStretchedMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                        const Color& color, int drawMode, bool fastStretch) {
    MemoryImage* image = AsMemory(source);
    // The final true selects the mirrored stretch in the device's shared stretch call.
    if (mDevice && image)
        mDevice->DrawImageStretched(image, destRect, srcRect, &clip, color, drawMode, fastStretch, true);
}

bool X3DImage::IsHardwareTarget() {
    return true;
}

} // namespace Lumo
