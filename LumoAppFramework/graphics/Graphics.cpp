// The drawing context's state, clipping, rectangles, lines and polygon scan conversion, render to texture and the
// application-scaled image draws.
#include "graphics/Graphics.h"
#include "app/LumoAppBase.h"
#include "base/TruncInt.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DImage.h"
#include "graphics/X3DInterface.h"
#include "platform/NativeDisplay.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Lumo {

namespace {

// Spans collected per polygon; further spans are dropped.
constexpr int kMaxSpans = 8192;
// Polygons up to this many points map into a buffer on the stack.
constexpr int kSmallPolygon = 100;
// Coverage masks up to this size in both directions share one buffer of this size squared.
constexpr int kSmallMask = 256;

// Clips a segment to low <= a < high along one axis: a0, a1 are the end points' coordinates on that axis and
// b0, b1 on the other, which moves in proportion. The points are first put in order along the axis. False when
// the segment lies wholly outside.
bool ClipToBand(double& a0, double& b0, double& a1, double& b1, double low, double high) {
    // The points are ordered so only the low end can fall below low and only the high end reach
    // high; the caller's ends may come back swapped. Each division runs only when a1 > a0, so it
    // never divides by zero.
    if (a0 > a1) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    if (a0 < low) {
        if (a1 < low)
            return false;
        b0 += (low - a0) * (b1 - b0) / (a1 - a0);
        a0 = low;
    }
    if (a1 >= high) {
        if (a0 >= high)
            return false;
        // The band's high end is exclusive, so the end is pulled to the last whole position
        // inside. E.g. low 0, high 100, a from 50 to 150 with b from 0 to 100: a1 becomes 99 and
        // b1 becomes 100 + (99 - 150) * 100 / 100 = 49.
        const double last = high - 1;
        b1 += (last - a1) * (b1 - b0) / (a1 - a0);
        a1 = last;
    }
    return true;
}

// The largest whole-pixel rectangle inside the bounds of r's corners mapped through m.
Rect MapRectThrough(const Matrix3& m, const Rect& r) {
    // The bounds start far out of range so the first mapped corner replaces them. Ceil of the
    // minimum and floor of the maximum keep the result inside; e.g. x from 1.5 to 10.2 gives x 2
    // and width 8.
    float minX = 10000000.0f, minY = 10000000.0f, maxX = -10000000.0f, maxY = -10000000.0f;
    const float xs[4] = {float(r.x), float(r.x) + float(r.width), float(r.x) + float(r.width), float(r.x)};
    const float ys[4] = {float(r.y), float(r.y), float(r.y) + float(r.height), float(r.y) + float(r.height)};
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = m * Vector2(xs[i], ys[i]);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const int x = TruncInt(std::ceil(minX));
    const int y = TruncInt(std::ceil(minY));
    return Rect(x, y, TruncInt(std::floor(maxX)) - x, TruncInt(std::floor(maxY)) - y);
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// An edge crossing the current scan line.
struct ActiveEdge {
    // x at the centre of the scan line.
    double x;
    // Change in x per scan line, added to x after each row.
    double dxdy;
    // The edge runs from vertex index to vertex index + 1 (the last joins vertex 0).
    int index;
    // The y at which the edge's line meets x = 0, in translated coordinates.
    double intercept;
};

// Scratch of the scan conversion, kept per thread so that fills after the first allocate nothing.
struct PolygonScratch {
    // Vertex indices sorted by y.
    std::vector<int> order;
    // The active edges of the current row, kept sorted by x.
    std::vector<ActiveEdge> edges;
    // The spans collected for the whole polygon, capped at kMaxSpans.
    std::vector<Span> spans;
    // A kSmallMask-squared coverage buffer reused by every small anti-aliased fill.
    std::vector<uint8_t> smallMask;
};

PolygonScratch& Scratch() {
    static thread_local PolygonScratch scratch;
    // Reserving the cap once means spans never reallocate while being collected.
    if (scratch.spans.capacity() < size_t(kMaxSpans))
        scratch.spans.reserve(kMaxSpans);
    return scratch;
}

X3DInterface* AppInterface() {
    // Null when there is no application or display.
    return gApp && gApp->mDisplay ? gApp->mDisplay->mX3DInterface : nullptr;
}

} // namespace

Image* Graphics::GetEmptyImage() {
    // Shared by every Graphics made without a destination, so draw calls always have an image to
    // call.
    static Image empty;
    return &empty;
}

Graphics::Graphics(Image* destination) {
    if (destination) {
        mDestination = destination;
        mIs3D = destination->IsHardwareTarget();
        ResetClipToDestination();
    } else {
        mDestination = GetEmptyImage();
        mIs3D = false;
        // A zero clip rectangle leaves no area for draws on the empty image.
        mClipRect = Rect(0, 0, 0, 0);
    }
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other), mRenderToTexture(other.mRenderToTexture) {}

// The copy takes the other's state and render-to-texture flag but starts with an empty state
// stack.
Graphics& Graphics::operator=(const Graphics& other) {
    if (this != &other) {
        CopyFrom(other);
        mRenderToTexture = other.mRenderToTexture;
        mStateStack.clear();
    }
    return *this;
}

Graphics::~Graphics() = default;

Graphics* Graphics::Clone() const {
    return new Graphics(*this);
}

void Graphics::PushState() {
    // Only the GraphicsState part is saved; PopState on an empty stack changes nothing.
    mStateStack.push_back(static_cast<const GraphicsState&>(*this));
}

void Graphics::PopState() {
    if (mStateStack.empty())
        return;
    CopyFrom(mStateStack.back());
    mStateStack.pop_back();
}

// mColor is derived from the base colour and the opacity, and both setters recompute it; e.g.
// opacity 0.5 and alpha 255 give alpha 127.
void Graphics::UpdateCurrentColor() {
    mColor = mBaseColor;
    if (mOpacity < 1.0f)
        mColor.alpha = TruncInt(double(mOpacity * float(mBaseColor.alpha)));
}

void Graphics::SetColor(const Color& color) {
    mBaseColor = color;
    UpdateCurrentColor();
}

void Graphics::SetOpacity(float value, bool multiply) {
    // With multiply, opacities compound: 0.5 set and then 0.5 multiplied gives 0.25.
    mOpacity = multiply ? value * mOpacity : value;
    UpdateCurrentColor();
}

void Graphics::Translate(int dx, int dy) {
    // The translation is held apart from the transform stack, and draws add it to points before
    // any matrix acts.
    mTranslateX += float(dx);
    mTranslateY += float(dy);
}

void Graphics::TranslateF(float dx, float dy) {
    mTranslateX += dx;
    mTranslateY += dy;
}

void Graphics::PushTransform(const Matrix3& m) {
    // Each entry holds the product of every matrix pushed so far, so back() is the whole transform
    // and PopTransform brings back the previous whole. The new matrix is on the right, so it acts
    // on points first.
    if (mTransformStack.empty())
        mTransformStack.push_back(m);
    else
        mTransformStack.push_back(mTransformStack.back() * m);
}

void Graphics::PopTransform() {
    if (!mTransformStack.empty())
        mTransformStack.pop_back();
}

void Graphics::ScaleAbout(float sx, float sy, float cx, float cy) {
    TransformMatrix t;
    // The centre includes the current translation, since points reach the matrix already
    // translated.
    t.Translate(-(cx + mTranslateX), -(cy + mTranslateY));
    t.Scale(sx, sy);
    t.Translate(cx + mTranslateX, cy + mTranslateY);
    PushTransform(t);
}

void Graphics::PushStoredSizeScale() {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(mDestination);
    // Nothing changes unless the destination is a memory image with a stored size and a non-zero
    // logical size.
    if (!memory || memory->mStoredWidth == 0 || memory->mWidth == 0 || memory->mHeight == 0)
        return;
    TransformMatrix t;
    // The scale maps logical pixels to stored pixels; e.g. logical width 100 stored as 50 gives
    // 0.5. Linear blending is turned on for the scaled draws.
    t.Scale(float(memory->mStoredWidth) / float(memory->mWidth), float(memory->mStoredHeight) / float(memory->mHeight));
    PushTransform(t);
    mLinearBlend = true;
}

void Graphics::ResetClipToDestination() {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(mDestination);
    // A stored size, when set, bounds the clip instead of the logical size.
    if (memory && memory->mStoredWidth != 0)
        mClipRect = Rect(0, 0, memory->mStoredWidth, memory->mStoredHeight);
    else
        mClipRect = Rect(0, 0, mDestination->GetWidth(), mDestination->GetHeight());
}

void Graphics::ClearClipRect() {
    // A hardware target gets a rectangle wide enough to act as no clip; a software target is
    // bounded by its destination.
    if (mIs3D)
        mClipRect = Rect(-100000, -100000, 200000, 200000);
    else
        ResetClipToDestination();
}

void Graphics::ClipRect(int x, int y, int width, int height) {
    // The rectangle is translated, truncated to whole pixels and mapped through the transform
    // before the intersection, so this can only narrow the clip; SetClipRect resets first to allow
    // widening.
    Rect r(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), width, height);
    TransformRect(r);
    mClipRect = Rect::Intersection(mClipRect, r);
}

void Graphics::SetClipRect(int x, int y, int width, int height) {
    ResetClipToDestination();
    ClipRect(x, y, width, height);
}

void Graphics::TransformRect(Rect& r) const {
    // Through MapRectThrough a rotated or skewed rectangle shrinks to the largest whole-pixel
    // rectangle inside its mapped bounds.
    if (!mTransformStack.empty())
        r = MapRectThrough(mTransformStack.back(), r);
}

bool Graphics::IsRectVisible(int x, int y, int width, int height) const {
    Rect r(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), width, height);
    TransformRect(r);
    const Rect& c = mClipRect;
    // Edges that only touch the clip do not count, and a rectangle of zero width or height is
    // never visible.
    return r.x + r.width > c.x && r.y + r.height > c.y && r.x < c.x + c.width && r.y < c.y + c.height;
}

void Graphics::FillRect(int x, int y, int width, int height) {
    if (mColor.alpha == 0)
        return;
    if (mTransformStack.empty()) {
        const Rect r(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), width, height);
        mDestination->FillRect(Rect::Intersection(r, mClipRect), mColor, mDrawMode);
        return;
    }
    const Matrix3& m = mTransformStack.back();
    // The test also requires no translation terms in the matrix. Here the Graphics translation is
    // truncated to whole pixels before scaling; the left and top are rounded to nearest and the
    // size truncated. E.g. scale 2, x 3, width 5 and no translation give corners at 6 and 16, so x
    // 6 and width 10.
    if (m.m[0][1] == 0 && m.m[1][0] == 0 && m.m[0][2] == 0 && m.m[1][2] == 0) {
        // A pure scale maps the rectangle to a rectangle.
        const int bx = x + TruncInt(mTranslateX);
        const int by = y + TruncInt(mTranslateY);
        const int xs[4] = {bx, bx + width, bx + width, bx};
        const int ys[4] = {by, by, by + height, by + height};
        float minX = 1000000.0f, minY = 1000000.0f, maxX = -1000000.0f, maxY = -1000000.0f;
        for (int i = 0; i < 4; ++i) {
            const Vector2 p = m * Vector2(float(xs[i]), float(ys[i]));
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        const Rect r(TruncInt(minX + 0.5f), TruncInt(minY + 0.5f), TruncInt(maxX - minX), TruncInt(maxY - minY));
        mDestination->FillRect(Rect::Intersection(r, mClipRect), mColor, mDrawMode);
        return;
    }
    // Any other transform fills the corners as a polygon; PolyFill applies the translation and
    // matrix itself, so the untranslated corners are passed.
    const Point corners[4] = {Point(x, y), Point(x + width, y), Point(x + width, y + height), Point(x, y + height)};
    PolyFill(corners, 4, true);
}

void Graphics::ClearRect(int x, int y, int width, int height) {
    // The transform stack and colour are not used here, only translation and clip.
    const Rect r(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), width, height);
    mDestination->ClearRect(Rect::Intersection(r, mClipRect));
}

void Graphics::DrawRect(int x, int y, int width, int height) {
    if (mColor.alpha == 0)
        return;
    // The outline covers width + 1 by height + 1 pixels, both edges included. The destination's
    // own outline is used only with no transform and when the whole outline lies inside the clip.
    const Rect r(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), width + 1, height + 1);
    if (mTransformStack.empty() && SameRect(Rect::Intersection(r, mClipRect), r)) {
        mDestination->DrawRect(Rect(r.x, r.y, width, height), mColor, mDrawMode);
        return;
    }
    // Otherwise four filled strips: top and bottom rows at full width, then the left and right
    // columns between them. E.g. width 4 and height 3 at 0,0 fill rows 0 and 3 over columns 0 to
    // 4, and columns 0 and 4 over rows 1 and 2.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    float ax = float(x1) + mTranslateX, ay = float(y1) + mTranslateY;
    float bx = float(x2) + mTranslateX, by = float(y2) + mTranslateY;
    if (!mTransformStack.empty()) {
        const Vector2 a = mTransformStack.back() * Vector2(ax, ay);
        const Vector2 b = mTransformStack.back() * Vector2(bx, by);
        ax = a.x, ay = a.y, bx = b.x, by = b.y;
    }
    double dx1 = ax, dy1 = ay, dx2 = bx, dy2 = by;
    if (ClipLine(dx1, dy1, dx2, dy2))
        mDestination->DrawLine(dx1, dy1, dx2, dy2, mColor, mDrawMode);
}

void Graphics::DrawLineAA(int x1, int y1, int x2, int y2) {
    // Only the translation applies here; the transform stack is not used.
    double dx1 = double(float(x1) + mTranslateX), dy1 = double(float(y1) + mTranslateY);
    double dx2 = double(float(x2) + mTranslateX), dy2 = double(float(y2) + mTranslateY);
    if (ClipLine(dx1, dy1, dx2, dy2))
        mDestination->DrawLineAA(dx1, dy1, dx2, dy2, mColor, mDrawMode);
}

bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
    const double right = double(mClipRect.x) + mClipRect.width, bottom = double(mClipRect.y) + mClipRect.height;
    double ax = x1, ay = y1, bx = x2, by = y2;
    // The x band is clipped first, then the y band with the roles swapped. The caller's end points
    // are written only when some part of the line survives both.
    if (!ClipToBand(ax, ay, bx, by, mClipRect.x, right) || !ClipToBand(ay, ax, by, bx, mClipRect.y, bottom))
        return false;
    x1 = ax, y1 = ay, x2 = bx, y2 = by;
    return true;
}

void Graphics::FillTransformedPolygon(const Point* points, int count, bool convex, bool antiAliased) {
    if (mTransformStack.empty()) {
        FillPolygon(points, count, convex, antiAliased);
        return;
    }
    // Up to kSmallPolygon mapped points fit on the stack; larger polygons use the heap.
    Point local[kSmallPolygon];
    std::vector<Point> heap;
    Point* mapped = local;
    if (count > kSmallPolygon) {
        heap.resize(size_t(count));
        mapped = heap.data();
    }
    const Matrix3& m = mTransformStack.back();
    for (int i = 0; i < count; ++i) {
        const Vector2 p = m * Vector2(float(points[i].x) + mTranslateX, float(points[i].y) + mTranslateY);
        // Points are translated before the matrix, so the translation is zeroed for the fill to
        // avoid applying it twice, and restored afterwards.
        mapped[i] = Point(TruncInt(p.x), TruncInt(p.y));
    }
    const float tx = mTranslateX, ty = mTranslateY;
    mTranslateX = mTranslateY = 0;
    FillPolygon(mapped, count, convex, antiAliased);
    mTranslateX = tx, mTranslateY = ty;
}

void Graphics::PolyFill(const Point* points, int count, bool convex) {
    FillTransformedPolygon(points, count, convex, false);
}

void Graphics::PolyFillAA(const Point* points, int count, bool convex) {
    FillTransformedPolygon(points, count, convex, true);
}

void Graphics::FillPolygon(const Point* points, int count, bool convex, bool antiAliased) {
    // A convex polygon is first offered to the destination, which returns true when it filled it;
    // only otherwise is it scan converted here.
    if (convex && mDestination->PolyFill(points, count, mClipRect, mColor, mDrawMode, TruncInt(mTranslateX),
                                         TruncInt(mTranslateY), true))
        return;
    if (count < 1)
        return;
    PolygonScratch& scratch = Scratch();
    const double tx = mTranslateX, ty = mTranslateY;

    std::vector<int>& order = scratch.order;
    order.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    // Ties keep their index order; std::sort with the index as tie-break needs no temporary buffer.
    std::sort(order.begin(), order.end(),
              [points](int a, int b) { return points[a].y < points[b].y || (points[a].y == points[b].y && a < b); });

    // The coverage mask: its origin is floored, so that a fractional translation below zero still has the
    // mask cover the leftmost and topmost pixels the edges reach, and every write below is clamped to it.
    uint8_t* mask = nullptr;
    std::unique_ptr<uint8_t[]> heapMask;
    int maskX = 0, maskY = 0, maskW = 0, maskH = 0;
    if (antiAliased) {
        int minX = points[0].x, maxX = points[0].x;
        for (int i = 1; i < count; ++i) {
            minX = std::min(minX, points[i].x);
            maxX = std::max(maxX, points[i].x);
        }
        maskX = TruncInt(std::floor(minX + tx));
        maskY = TruncInt(std::floor(points[order[0]].y + ty));
        const int64_t w = int64_t(TruncInt(std::floor(maxX + tx))) - maskX + 1;
        const int64_t h = int64_t(TruncInt(std::floor(points[order[size_t(count - 1)]].y + ty))) - maskY + 1;
        // Small masks use the shared buffer at its full 256-pixel stride rather than the polygon's
        // width; larger ones get a buffer of exactly w by h.
        if (w <= kSmallMask && h <= kSmallMask) {
            maskW = maskH = kSmallMask;
            scratch.smallMask.resize(size_t(kSmallMask * kSmallMask));
            mask = scratch.smallMask.data();
        } else {
            maskW = int(w);
            maskH = int(h);
            heapMask.reset(new uint8_t[size_t(w) * size_t(h)]);
            mask = heapMask.get();
        }
        std::memset(mask, 0, size_t(maskW) * size_t(maskH));
    }
    // Coverage adds up and saturates, e.g. 200 + 100 stores 255. Writes outside the mask are
    // dropped.
    auto cover = [&](int px, int py, int amount) {
        if (px < maskX || py < maskY || px - maskX >= maskW || py - maskY >= maskH)
            return;
        uint8_t& m = mask[size_t(py - maskY) * size_t(maskW) + size_t(px - maskX)];
        m = uint8_t(std::min(255, int(m) + amount));
    };

    // Rows are chosen by their centres y + 0.5 lying within the polygon's y extent, then held to
    // the clip. E.g. a top vertex at 2.3 gives ceil(1.8) = 2, since row 2's centre 2.5 is below
    // it, and a bottom at 7.5 gives row 7.
    double y0 = std::ceil(points[order[0]].y - 0.5 + ty);
    double y1 = std::floor(points[order[size_t(count - 1)]].y - 0.5 + ty);
    y0 = std::max(y0, double(mClipRect.y));
    y1 = std::min(y1, double(mClipRect.y) + mClipRect.height - 1);
    const double clipLeft = mClipRect.x, clipRight = double(mClipRect.x) + mClipRect.width - 1;

    std::vector<ActiveEdge>& edges = scratch.edges;
    edges.clear();
    std::vector<Span>& spans = scratch.spans;
    spans.clear();

    // x is taken at the row centre y + 0.5, and intercept is where the edge's line meets x = 0. An
    // edge is inserted only when its other end lies below the row centre, so a horizontal edge is
    // never inserted and the y difference here is never zero.
    auto insertEdge = [&](int e, double y) {
        const Point& a = points[e];
        const Point& b = points[(e + 1) % count];
        const Point& top = a.y < b.y ? a : b;
        const Point& bottom = a.y < b.y ? b : a;
        ActiveEdge edge;
        edge.dxdy = double(bottom.x - top.x) / double(bottom.y - top.y);
        edge.x = tx + top.x + (y + 0.5 - top.y - ty) * edge.dxdy;
        edge.index = e;
        edge.intercept = top.y + ty - (top.x + tx) / edge.dxdy;
        edges.push_back(edge);
    };
    // Removing an edge that is not active does nothing.
    auto removeEdge = [&](int e) {
        for (size_t i = 0; i < edges.size(); ++i)
            if (edges[i].index == e) {
                edges.erase(edges.begin() + long(i));
                return;
            }
    };

    size_t next = 0;
    for (double y = y0; y <= y1; y += 1) {
        // Each vertex is consumed once, on the first row whose centre reaches it. Edge i runs from
        // vertex i to i + 1, so vertex i ends edge i - 1 and starts edge i. An edge is removed
        // when its other end lay at or above the previous row's centre, and inserted when the
        // other end is below this row's centre. E.g. A at 0.2 and B at 1.3: row 0 inserts A-B and
        // row 1 removes it.
        while (next < size_t(count) && points[order[next]].y + ty <= y + 0.5) {
            const int i = order[next++];
            const int prevEdge = i == 0 ? count - 1 : i - 1;
            const int prevVertex = prevEdge;
            const int nextVertex = (i + 1) % count;
            const int edgeIds[2] = {prevEdge, i};
            const int others[2] = {prevVertex, nextVertex};
            for (int k = 0; k < 2; ++k) {
                const double oy = points[others[k]].y + ty;
                if (oy <= y - 0.5)
                    removeEdge(edgeIds[k]);
                else if (oy > y + 0.5)
                    insertEdge(edgeIds[k], y);
            }
        }
        // An insertion sort, cheap because the order changes little from row to row. Edges then
        // pair left and right, so crossings inside other crossings fill by even-odd.
        for (size_t i = 1; i < edges.size(); ++i)
            for (size_t j = i; j > 0 && edges[j].x < edges[j - 1].x; --j)
                std::swap(edges[j], edges[j - 1]);
        const int row = int(y);
        for (size_t p = 0; p + 1 < edges.size(); p += 2) {
            const ActiveEdge& e1 = edges[p];
            const ActiveEdge& e2 = edges[p + 1];
            if (!antiAliased) {
                // A pixel is filled when its centre px + 0.5 lies between the edges; e.g. edges at
                // x 3.2 and 7.9 fill pixels 3 to 7.
                const double left = std::max(std::ceil(e1.x - 0.5), clipLeft);
                const double right = std::min(std::floor(e2.x - 0.5), clipRight);
                if (right >= left && spans.size() < size_t(kMaxSpans))
                    spans.push_back(Span{row, TruncInt(left), TruncInt(right - left + 1)});
                continue;
            }
            const double xl = e1.x - 0.5, xr = e2.x - 0.5;
            double leftPixel = std::ceil(xl);
            // The end pixels get coverage from the fractional distance to the pixel boundary; e.g.
            // xl = 2.7 gives pixel 3 with 0.3 * 255 = 76. An end moved to the clip gets full
            // coverage.
            int leftCover = TruncInt(std::fabs(xl - leftPixel) * 255);
            if (leftPixel < clipLeft)
                leftCover = 255, leftPixel = clipLeft;
            double rightPixel = std::floor(xr);
            int rightCover = TruncInt(std::fabs(xr - rightPixel) * 255);
            if (rightPixel > clipRight)
                rightCover = 255, rightPixel = clipRight;
            if (rightPixel < leftPixel || spans.size() >= size_t(kMaxSpans))
                continue;
            const int l = TruncInt(leftPixel), r = TruncInt(rightPixel);
            // The span covers every pixel touched; how much of each is drawn comes from the mask.
            spans.push_back(Span{row, l, r - l + 1});
            if (l == r) {
                // A one-pixel span takes the product of both covers, with the shift standing in
                // for a division by 255: 128 and 128 give 64.
                cover(l, row, (rightCover * leftCover) >> 8);
                continue;
            }
            int start = l, end = r;
            // An edge moving at most one pixel across per row gives coverage to its end pixel
            // only. A flatter edge crosses several pixels of the row; each takes coverage from the
            // vertical distance between the row centre and the edge's line at that x, and the
            // count follows from the counter, e.g. |dxdy| 3.5 covers three pixels and 3 covers
            // two.
            if (std::fabs(e1.dxdy) <= 1) {
                cover(start, row, leftCover);
                ++start;
            } else {
                double counter = std::fabs(e1.dxdy);
                while (start <= end && (counter -= 1) > 0) {
                    const double d = std::fabs(start / e1.dxdy + e1.intercept - y - 0.5) * 255;
                    cover(start, row, std::min(255, TruncInt(d)));
                    ++start;
                }
            }
            if (std::fabs(e2.dxdy) <= 1) {
                if (end >= start) {
                    cover(end, row, rightCover);
                    --end;
                }
            } else {
                double counter = std::fabs(e2.dxdy);
                while (end >= start && (counter -= 1) > 0) {
                    const double d = std::fabs(end / e2.dxdy + e2.intercept - y - 0.5) * 255;
                    cover(end, row, std::min(255, TruncInt(d)));
                    --end;
                }
            }
            // The pixels between the partly covered ends are fully covered.
            for (int px = start; px <= end; ++px)
                cover(px, row, 255);
        }
        for (ActiveEdge& e : edges)
            e.x += e.dxdy;
    }
    if (antiAliased)
        mDestination->FillScanLinesWithCoverage(spans.data(), int(spans.size()), mColor, mDrawMode, mask, maskX, maskY,
                                                maskW, maskH);
    else
        mDestination->FillScanLines(spans.data(), int(spans.size()), mColor, mDrawMode);
}

bool Graphics::BeginRenderToTexture(bool subdivide) {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(mDestination);
    X3DInterface* device = AppInterface();
    // Needs a memory-image destination, an active 3D mode and a device; the device supplies the
    // X3DImage target that drawing goes to.
    if (!memory || !gApp->Is3DActive() || !device)
        return false;
    X3DImage* target = device->BeginRenderToTexture(memory, subdivide);
    if (!target)
        return false;
    mDestination = target;
    mClipRect = Rect(0, 0, target->GetWidth(), target->GetHeight());
    mRenderToTexture = true;
    // The state is pushed once the target and its clip are in place, so each
    // NextRenderToTexturePiece restarts from them; EndRenderToTexture drops that entry.
    PushState();
    mIs3D = true;
    return true;
}

bool Graphics::RenderTargetActive() const {
    return mRenderToTexture && gApp && gApp->Is3DActive() && AppInterface() &&
           dynamic_cast<X3DImage*>(mDestination) != nullptr;
}

bool Graphics::NextRenderToTexturePiece() {
    if (!RenderTargetActive())
        return false;
    // When the device has no further piece the render is ended and false is returned; otherwise
    // the state saved at the start is put back for drawing the next piece.
    if (!AppInterface()->NextRenderToTexturePiece()) {
        EndRenderToTexture();
        return false;
    }
    if (!mStateStack.empty())
        CopyFrom(mStateStack.back());
    return true;
}

void Graphics::EndRenderToTexture() {
    if (!RenderTargetActive())
        return;
    // The device gets the target back. The saved entry is dropped, not restored, and mIs3D is
    // recomputed from whatever the destination now is.
    AppInterface()->EndRenderToTexture(static_cast<X3DImage*>(mDestination));
    mRenderToTexture = false;
    if (!mStateStack.empty())
        mStateStack.pop_back();
    mIs3D = mDestination->IsHardwareTarget();
}

void Graphics::DrawImageAppScaled(Image* image, int x, int y, int referenceWidth, int referenceHeight) {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    // The stored size is used when the memory image has one, else the image's own size.
    const int w = memory && memory->mStoredWidth ? memory->mStoredWidth : image->GetWidth();
    const int h = memory && memory->mStoredHeight ? memory->mStoredHeight : image->GetHeight();
    DrawImageAppScaled(image, Rect(0, 0, w, h), x, y, referenceWidth, referenceHeight);
}

void Graphics::DrawImageAppScaled(Image* image, const Rect& src, int x, int y, int referenceWidth,
                                  int referenceHeight) {
    if (!gApp || referenceWidth == 0 || referenceHeight == 0)
        return;
    // Positions and sizes scale by app size over reference size; e.g. app width 1280 with
    // reference 640 gives sx 2, so x 10 and width 50 land at 20 and 100.
    const float sx = float(gApp->mWidth) / float(referenceWidth);
    const float sy = float(gApp->mHeight) / float(referenceHeight);
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    // On a hardware target with no transform the device draws directly, filtering linearly unless
    // the reference size equals the surface size. Without a memory image or device nothing is
    // drawn.
    if (mDestination->IsHardwareTarget() && mTransformStack.empty()) {
        X3DInterface* device = AppInterface();
        if (memory && device) {
            const bool linear = referenceWidth != gSurfaceWidth || referenceHeight != gSurfaceHeight;
            device->DrawImageScaled(memory,
                                    RectD(double(float(x) * sx), double(float(y) * sy), double(float(src.width) * sx),
                                          double(float(src.height) * sy)),
                                    src, ImageTint(), mDrawMode, linear);
        }
        return;
    }
    // The source is mapped from stored to logical pixels, and the destination is in scaled app
    // pixels less the current translation.
    const Rect logical = memory ? memory->StoredToLogicalRect(src) : src;
    const Rect dest(TruncInt(float(x) * sx - mTranslateX), TruncInt(float(y) * sy - mTranslateY),
                    TruncInt(float(src.width) * sx), TruncInt(float(src.height) * sy));
    DrawImageStretched(image, dest, logical);
}

} // namespace Lumo
