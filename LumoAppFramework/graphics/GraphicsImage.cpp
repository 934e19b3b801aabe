// The image operations of the drawing context: plain, mirrored, stretched, rotated, matrix and lazy-transform
// draws, cels and animation frames, nine-slice boxes and textured triangles.
#include "base/LazyTransform.h"
#include "base/TruncInt.h"
#include "graphics/Graphics.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Lumo {

namespace {

// Builds one corner of a textured quad at (x, y) with texture coordinates (u, v). The reserved
// field receives the bytes of a float 1, and the colour is 0.
TriVertex QuadVertex(float x, float y, float u, float v) {
    TriVertex t;
    t.x = x;
    t.y = y;
    t.u = u;
    t.v = v;
    const float one = 1.0f;
    std::memcpy(&t.reserved, &one, sizeof(one));
    t.color = 0;
    return t;
}

// Rows of a source area above the image are cut, and the destination starts that much lower, so that nothing is
// read before the pixels (plain and mirrored draws alike).
void CutRowsAboveImage(Rect& dest, Rect& src) {
    // For example, src.y -3 with height 10 and dest.y 20 becomes src.y 0 and height 7, with dest.y
    // 23 and dest height reduced by 3.
    if (src.y < 0) {
        dest.y -= src.y;
        dest.height += src.y;
        src.height += src.y;
        src.y = 0;
    }
}

} // namespace

Color Graphics::ImageTint() const {
    return mColorizeImages ? mColor : Color::White;
}

// Requires a non-empty transform stack, since back() is read unconditionally. Callers fold the
// translation and the area centre into m, which is why the position passed on is (0, 0).
void Graphics::DrawImageTransformPath(Image* image, const Matrix3& m, const Rect& src) {
    const Matrix3 full = mTransformStack.back() * m;
    mDestination->DrawImageMatrix(image, 0, 0, full, mClipRect, ImageTint(), mDrawMode, src, mLinearBlend);
}

void Graphics::DrawImage(Image* image, int x, int y) {
    // With a transform in force, the whole image goes through the source-area overload, which
    // builds the centring matrix.
    if (!mTransformStack.empty()) {
        DrawImage(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
        return;
    }
    const Rect dest(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), image->GetWidth(),
                    image->GetHeight());
    // Example: dest (12, 5, 50, 30) against clip (0, 0, 40, 100) gives r (12, 5, 28, 30). The
    // source area is then (0, 0, 28, 30), offset by how far r starts inside dest.
    const Rect r = Rect::Intersection(dest, mClipRect);
    if (r.width > 0 && r.height > 0)
        mDestination->DrawImage(image, r.x, r.y, Rect(r.x - dest.x, r.y - dest.y, r.width, r.height), ImageTint(),
                                mDrawMode);
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& src) {
    // Only the far edges are checked here. An area starting before the image is cut further down,
    // and only on the untransformed path.
    if (src.x + src.width > image->GetWidth() || src.y + src.height > image->GetHeight())
        return;
    if (!mTransformStack.empty()) {
        TransformMatrix t;
        // The matrix draw takes the source area centred on the origin, so the translation targets
        // the area's centre. For x 10, width 20 and no translation, that is 20.
        t.Translate(float(x) + float(src.width) * 0.5f + mTranslateX,
                    float(y) + float(src.height) * 0.5f + mTranslateY);
        DrawImageTransformPath(image, t, src);
        return;
    }
    // The translated position is truncated toward zero, so 10 plus a translation of 2.7 lands on
    // column 12.
    Rect dest(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), src.width, src.height);
    Rect s = src;
    // A source area starting before the image is cut there, so that nothing is read before the pixels.
    if (s.x < 0) {
        dest.x -= s.x;
        dest.width += s.x;
        s.width += s.x;
        s.x = 0;
    }
    CutRowsAboveImage(dest, s);
    const Rect r = Rect::Intersection(dest, mClipRect);
    if (r.width > 0 && r.height > 0)
        mDestination->DrawImage(image, r.x, r.y, Rect(s.x + r.x - dest.x, s.y + r.y - dest.y, r.width, r.height),
                                ImageTint(), mDrawMode);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
    DrawImageF(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& src) {
    // Unlike the integer form, there is no bounds check here. The float position and the clip go
    // straight to the destination, which clips itself.
    if (!mTransformStack.empty()) {
        TransformMatrix t;
        t.Translate(float(src.width) * 0.5f + x + mTranslateX, float(src.height) * 0.5f + y + mTranslateY);
        DrawImageTransformPath(image, t, src);
        return;
    }
    mDestination->DrawImageF(image, x + mTranslateX, y + mTranslateY, src, mClipRect, ImageTint(), mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, bool mirror) {
    DrawImageMirror(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()), mirror);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& src, bool mirror) {
    if (!mirror) {
        DrawImage(image, x, y, src);
        return;
    }
    if (!mTransformStack.empty()) {
        TransformMatrix t;
        // The area is centred on the origin, so negating x mirrors it about its own centre before
        // it is moved into place.
        t.Scale(-1, 1);
        t.Translate(float(x) + float(src.width) * 0.5f + mTranslateX,
                    float(y) + float(src.height) * 0.5f + mTranslateY);
        DrawImageTransformPath(image, t, src);
        return;
    }
    if (src.x + src.width > image->GetWidth() || src.y + src.height > image->GetHeight())
        return;
    Rect dest(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), src.width, src.height);
    Rect s = src;
    // Source columns before the image would land at the right end of the mirrored destination: cut them there.
    if (s.x < 0) {
        dest.width += s.x;
        s.width += s.x;
        s.x = 0;
    }
    CutRowsAboveImage(dest, s);
    const Rect r = Rect::Intersection(dest, mClipRect);
    // The mirrored source starts where the destination's cut right edge maps to. Example: dest.x
    // 10 with width 20, clipped to r.x 10 with width 15, gives source x 0 + 30 - 25 = 5. The 5
    // columns cut on the right are the first 5 source columns.
    if (r.width > 0 && r.height > 0)
        mDestination->DrawImageMirror(
            image, r.x, r.y, Rect(s.x + (dest.x + s.width) - (r.x + r.width), s.y + r.y - dest.y, r.width, r.height),
            ImageTint(), mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, const Rect& dest, const Rect& src, bool mirror) {
    if (!mirror) {
        DrawImageStretched(image, dest, src);
        return;
    }
    // Without a transform, the destination stretches, mirrors and clips by itself, and the
    // fast-stretch flag selects unfiltered sampling.
    if (mTransformStack.empty()) {
        mDestination->DrawImageStretchedMirror(
            image,
            Rect(TruncInt(float(dest.x) + mTranslateX), TruncInt(float(dest.y) + mTranslateY), dest.width, dest.height),
            src, mClipRect, ImageTint(), mDrawMode, mFastStretch);
        return;
    }
    // An empty destination is dropped here, before it could produce a zero scale in the matrix.
    if (dest.width < 1 || dest.height < 1)
        return;
    TransformMatrix t;
    // The scale is destination over source per axis, negated in x to mirror. A 10-pixel-wide
    // source into 30 pixels gives -3.
    t.Scale(-(float(dest.width) / float(src.width)), float(dest.height) / float(src.height));
    t.Translate(float(dest.width) * 0.5f + float(dest.x) + mTranslateX,
                float(dest.height) * 0.5f + float(dest.y) + mTranslateY);
    DrawImageTransformPath(image, t, src);
}

void Graphics::DrawImageStretched(Image* image, const Rect& dest, const Rect& src) {
    if (mTransformStack.empty()) {
        mDestination->DrawImageStretched(
            image,
            Rect(TruncInt(float(dest.x) + mTranslateX), TruncInt(float(dest.y) + mTranslateY), dest.width, dest.height),
            src, mClipRect, ImageTint(), mDrawMode, mFastStretch);
        return;
    }
    if (dest.width < 1 || dest.height < 1)
        return;
    TransformMatrix t;
    // Same construction as the mirrored stretch but with a positive x scale: scale the
    // origin-centred area to the destination size, then move its centre to the translated
    // destination centre.
    t.Scale(float(dest.width) / float(src.width), float(dest.height) / float(src.height));
    t.Translate(float(dest.width) * 0.5f + float(dest.x) + mTranslateX,
                float(dest.height) * 0.5f + float(dest.y) + mTranslateY);
    DrawImageTransformPath(image, t, src);
}

void Graphics::DrawImageStretched(Image* image, int x, int y, int width, int height) {
    DrawImageStretched(image, Rect(x, y, width, height), Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float cx, float cy, const Rect* src) {
    const Rect s = src ? *src : Rect(0, 0, image->GetWidth(), image->GetHeight());
    if (mTransformStack.empty()) {
        mDestination->DrawImageRotated(image, x + mTranslateX, y + mTranslateY, s, mClipRect, ImageTint(), mDrawMode,
                                       angle, cx, cy);
        return;
    }
    // hw and hh are the half sizes of the area. (cx - hw, cy - hh) is the rotation centre measured
    // from the area's centre.
    const float hw = float(s.width) / 2, hh = float(s.height) / 2;
    TransformMatrix t;
    // For a 40 x 20 area rotated about (0, 0): hw is 20 and hh is 10. The first translation is
    // (20, 10), placing the area's top-left corner on the origin, and the last translation is (x,
    // y) plus the context translation.
    t.Translate(-(cx - hw), -(cy - hh));
    t.Rotate(float(angle));
    t.Translate((cx - hw) + mTranslateX + x + hw, (cy - hh) + mTranslateY + y + hh);
    DrawImageTransformPath(image, t, s);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* src) {
    const Rect s = src ? *src : Rect(0, 0, image->GetWidth(), image->GetHeight());
    DrawImageRotatedF(image, x, y, angle, float(s.width) * 0.5f, float(s.height) * 0.5f, src);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect* src) {
    const Rect s = src ? *src : Rect(0, 0, image->GetWidth(), image->GetHeight());
    // The centre is halved in integers here, so a 41-pixel-wide area rotates about 20 rather than
    // the 20.5 used by the float overload.
    DrawImageRotatedF(image, float(x), float(y), angle, float(s.width / 2), float(s.height / 2), src);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int cx, int cy, const Rect* src) {
    DrawImageRotatedF(image, float(x), float(y), angle, float(cx), float(cy), src);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& m, float x, float y) {
    DrawImageMatrix(image, m, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& m, const Rect& src, float x, float y) {
    if (mTransformStack.empty()) {
        mDestination->DrawImageMatrix(image, x + mTranslateX, y + mTranslateY, m, mClipRect, ImageTint(), mDrawMode,
                                      src, mLinearBlend);
        return;
    }
    TransformMatrix t;
    t.Translate(x + mTranslateX, y + mTranslateY);
    // In the product order of the transform stack, m applies to points before the translation to
    // (x, y).
    DrawImageTransformPath(image, t * m, src);
}

void Graphics::DrawImageTransform(Image* image, LazyTransform& t, float x, float y) {
    DrawLazyTransform(image, t, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, true);
}

void Graphics::DrawImageTransform(Image* image, LazyTransform& t, const Rect& src, float x, float y) {
    DrawLazyTransform(image, t, src, x, y, true);
}

void Graphics::DrawImageTransformF(Image* image, LazyTransform& t, float x, float y) {
    DrawLazyTransform(image, t, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, LazyTransform& t, const Rect& src, float x, float y) {
    DrawLazyTransform(image, t, src, x, y, false);
}

// Picks the simplest draw that reproduces the lazy transform. The +0.5 before truncation rounds
// non-negative positions to the nearest pixel, so 10.6 becomes 11.
void Graphics::DrawLazyTransform(Image* image, LazyTransform& t, const Rect& src, float x, float y, bool snap) {
    const float hw = float(src.width) * 0.5f, hh = float(src.height) * 0.5f;
    // A full matrix is used in matrix mode, and on 3-D for the unsnapped forms, so sub-pixel
    // positions reach the 3-D draw.
    if (t.matrixMode || (mIs3D && !snap)) {
        DrawImageMatrix(image, t.GetMatrix(), src, x, y);
        return;
    }
    if (t.hasRotation) {
        // The rotation centre is taken relative to the area's top-left corner. Example: width 32
        // with transBeforeX 0 gives cx 16, and x 100 gives px 100 - 16 + 0.5 = 84.5, which snaps
        // to 84.
        float cx = hw - t.transBeforeX, cy = hh - t.transBeforeY;
        float px = x + t.transAfterX - cx + 0.5f, py = y + t.transAfterY - cy + 0.5f;
        if (snap) {
            px = std::trunc(px), py = std::trunc(py), cx = std::trunc(cx), cy = std::trunc(cy);
        }
        DrawImageRotatedF(image, px, py, t.angle, cx, cy, &src);
        return;
    }
    if (!t.hasScale) {
        const float px = x + t.transBeforeX + t.transAfterX - hw + 0.5f,
                    py = y + t.transBeforeY + t.transAfterY - hh + 0.5f;
        if (snap)
            DrawImage(image, TruncInt(px), TruncInt(py), src);
        else
            DrawImageF(image, px, py, src);
        return;
    }
    // A plain horizontal flip keeps the image's size, so it takes the integer mirrored draw, which
    // positions by truncating whatever the snap flag says.
    if (t.scaleX == -1 && t.scaleY == 1) {
        DrawImageMirror(image, TruncInt(x + t.transBeforeX + t.transAfterX - hw + 0.5f),
                        TruncInt(y + t.transBeforeY + t.transAfterY - hh + 0.5f), src, true);
        return;
    }
    // Any other scale becomes a stretch, mirrored when scaleX is -1, into a box of twice the
    // scaled half sizes centred on (x, y) plus the after-translation. A 30 x 20 area at scale 2
    // gives a 60 x 40 box starting at (x - 30, y - 20).
    const int ax = std::abs(TruncInt(hw * t.scaleX)), ay = std::abs(TruncInt(hh * t.scaleY));
    const Rect dest(TruncInt(x + t.transAfterX - float(ax)), TruncInt(y + t.transAfterY - float(ay)), 2 * ax, 2 * ay);
    DrawImageMirror(image, dest, src, t.scaleX == -1);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel) {
    // Cels count row by row: cel 7 with 3 columns is column 1, row 2. The fallback to 1 only
    // avoids dividing by zero; a sheet with no columns is then rejected by the column and row
    // overload.
    const int columns = image->mColumns > 0 ? image->mColumns : 1;
    DrawImageCel(image, x, y, cel % columns, cel / columns);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int column, int row) {
    if (column < 0 || row < 0 || row >= image->mRows || column >= image->mColumns)
        return;
    // The cell size is an integer quotient, so a 100-pixel-wide sheet of 3 columns has 33-pixel
    // cells, and its last pixel column is never drawn.
    const int cw = image->GetWidth() / image->mColumns, ch = image->GetHeight() / image->mRows;
    DrawImage(image, x, y, Rect(column * cw, row * ch, cw, ch));
}

void Graphics::DrawImageCel(Image* image, const Rect& dest, int cel) {
    const int columns = image->mColumns > 0 ? image->mColumns : 1;
    DrawImageCel(image, dest, cel % columns, cel / columns);
}

void Graphics::DrawImageCel(Image* image, const Rect& dest, int column, int row) {
    if (column < 0 || row < 0 || row >= image->mRows || column >= image->mColumns)
        return;
    const int cw = image->GetWidth() / image->mColumns, ch = image->GetHeight() / image->mRows;
    DrawImageStretched(image, dest, Rect(column * cw, row * ch, cw, ch));
}

void Graphics::DrawImageAnim(Image* image, int x, int y, int time) {
    DrawImageCel(image, x, y, image->GetAnimCel(time));
}

void Graphics::DrawImageBoxInsets(const Rect& d, Image* image, int left, int rightStart, int top, int bottomStart,
                                  const Rect* src) {
    // left and top are the sizes of the top-left corner. rightStart and bottomStart are the source
    // offsets where the right and bottom bands begin. Only an explicit source area is tested for
    // emptiness.
    const Rect s = src ? *src : Rect(0, 0, image->GetWidth(), image->GetHeight());
    if (src && (s.width <= 0 || s.height <= 0))
        return;
    // Example: a 30 x 30 source with left 10 and rightStart 20 gives a right band of 10 and a
    // middle band of 10. In a 55-pixel-wide destination, the corners sit at d.x and d.x + 45, and
    // the top edge is tiled at d.x + 10 in pieces of 10, 10, 10 and 5.
    const int rw = s.width - rightStart, bh = s.height - bottomStart;
    const int mw = rightStart - left, mh = bottomStart - top;
    DrawImage(image, d.x, d.y, Rect(s.x, s.y, left, top));
    DrawImage(image, d.x + d.width - rw, d.y, Rect(s.x + rightStart, s.y, rw, top));
    DrawImage(image, d.x, d.y + d.height - bh, Rect(s.x, s.y + bottomStart, left, bh));
    DrawImage(image, d.x + d.width - rw, d.y + d.height - bh, Rect(s.x + rightStart, s.y + bottomStart, rw, bh));
    // Without a middle band there is nothing to tile (and tiling by 0 would never end).
    if (mw <= 0 || mh <= 0)
        return;
    const int xEnd = d.x + d.width - rw, yEnd = d.y + d.height - bh;
    // The top and bottom edges are tiled between the corners; the last tile is shortened so it
    // stops at the right corner.
    for (int x = d.x + left; x < xEnd; x += mw) {
        const int piece = std::min(mw, xEnd - x);
        DrawImage(image, x, d.y, Rect(s.x + left, s.y, piece, top));
        DrawImage(image, x, d.y + d.height - bh, Rect(s.x + left, s.y + bottomStart, piece, bh));
    }
    // The left and right edges are tiled between the corners in the same way.
    for (int y = d.y + top; y < yEnd; y += mh) {
        const int piece = std::min(mh, yEnd - y);
        DrawImage(image, d.x, y, Rect(s.x, s.y + top, left, piece));
        DrawImage(image, d.x + d.width - rw, y, Rect(s.x + rightStart, s.y + top, rw, piece));
    }
    // The centre is tiled in both directions, each tile clipped to the remaining width and height.
    for (int x = d.x + left; x < xEnd; x += mw) {
        const int pw = std::min(mw, xEnd - x);
        for (int y = d.y + top; y < yEnd; y += mh)
            DrawImage(image, x, y, Rect(s.x + left, s.y + top, pw, std::min(mh, yEnd - y)));
    }
}

void Graphics::DrawImageBox(const Rect& s, const Rect& d, Image* image) {
    if (s.width <= 0 || s.height <= 0)
        return;
    // A destination of the source's size needs no slicing and is drawn in one piece.
    if (d.width == s.width && d.height == s.height) {
        DrawImage(image, d.x, d.y, s);
        return;
    }
    // Corners take a third of the source, reduced to half the destination when two corners would
    // not fit. Example: a 30-wide source into 16 pixels gives cw 10, cut to 8, so two 8-pixel
    // corners fill the width and no middle column is tiled.
    int cw = s.width / 3, ch = s.height / 3;
    if (d.width < 2 * cw)
        cw = d.width / 2;
    if (d.height < 2 * ch)
        ch = d.height / 2;
    DrawImageBoxInsets(d, image, cw, s.width - cw, ch, s.height - ch, &s);
}

void Graphics::DrawImageBox(const Rect& d, Image* image) {
    DrawImageBox(Rect(0, 0, image->GetWidth(), image->GetHeight()), d, image);
}

void Graphics::DrawTriangleTex(Image* texture, const TriVertex& v1, const TriVertex& v2, const TriVertex& v3) {
    // A single triangle is wrapped in a one-element array for the batch draw.
    const TriVertex triangle[1][3] = {{v1, v2, v3}};
    DrawTrianglesTex(texture, triangle, 1);
}

void Graphics::DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int count) {
    if (count < 1)
        return;
    // Without a transform, the destination adds the translation to each vertex itself.
    if (mTransformStack.empty()) {
        mDestination->DrawTrianglesTex(texture, vertices, count, mClipRect, ImageTint(), mDrawMode, mTranslateX,
                                       mTranslateY, mLinearBlend);
        return;
    }
    // With a transform, each vertex is translated, then mapped by the top matrix, and each
    // triangle is drawn on its own with a zero offset. Texture coordinates and colours are copied
    // unchanged.
    const Matrix3& m = mTransformStack.back();
    for (int t = 0; t < count; ++t) {
        TriVertex mapped[1][3];
        for (int i = 0; i < 3; ++i) {
            mapped[0][i] = vertices[t][i];
            const Vector2 p = m * Vector2(vertices[t][i].x + mTranslateX, vertices[t][i].y + mTranslateY);
            mapped[0][i].x = p.x;
            mapped[0][i].y = p.y;
        }
        mDestination->DrawTrianglesTex(texture, mapped, 1, mClipRect, ImageTint(), mDrawMode, 0, 0, mLinearBlend);
    }
}

void Graphics::DrawTexturedQuad(Image* texture, float left, float top, float right, float bottom, const Rect* src) {
    if (!src) {
        DrawTexturedQuad(texture, left, top, right, bottom, 0, 0, 1, 1);
        return;
    }
    // Pixel areas become normalised texture coordinates. Example: (16, 0, 16, 16) on a 64 x 32
    // texture gives u from 0.25 to 0.5 and v from 0 to 0.5.
    const float w = float(texture->GetWidth()), h = float(texture->GetHeight());
    DrawTexturedQuad(texture, left, top, right, bottom, float(src->x) / w, float(src->y) / h,
                     float(src->x + src->width) / w, float(src->y + src->height) / h);
}

void Graphics::DrawTexturedQuad(Image* texture, float left, float top, float right, float bottom, float ul, float vt,
                                float ur, float vb) {
    // The two triangles share the diagonal from the bottom-left to the top-right corner.
    const TriVertex triangles[2][3] = {
        {QuadVertex(left, top, ul, vt), QuadVertex(left, bottom, ul, vb), QuadVertex(right, top, ur, vt)},
        {QuadVertex(left, bottom, ul, vb), QuadVertex(right, top, ur, vt), QuadVertex(right, bottom, ur, vb)}};
    DrawTrianglesTex(texture, triangles, 2);
}

void Graphics::DrawTrianglesTexStrip(Image* texture, const TriVertex* vertices, int count) {
    // Triangles are copied into a fixed stack array, 100 at a time. Triangle k of a batch reads
    // vertices done + k through done + k + 2, so the strip continues across batch boundaries. The
    // array must hold count + 2 vertices.
    constexpr int kBatch = 100;
    TriVertex batch[kBatch][3];
    for (int done = 0; done < count;) {
        const int n = std::min(kBatch, count - done);
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < 3; ++i)
                batch[k][i] = vertices[done + k + i];
        DrawTrianglesTex(texture, batch, n);
        done += n;
    }
}

} // namespace Lumo
