#include "graphics/Graphics.h"
#include "app/LumoAppBase.h"
#include "base/LazyTransform.h"
#include "base/TruncInt.h"
#include "graphics/Font.h"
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
        const double last = high - 1;
        b1 += (last - a1) * (b1 - b0) / (a1 - a0);
        a1 = last;
    }
    return true;
}

// The largest whole-pixel rectangle inside the bounds of r's corners mapped through m.
Rect MapRectThrough(const Matrix3& m, const Rect& r) {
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

int HexDigit(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// An edge crossing the current scan line.
struct ActiveEdge {
    // x at the centre of the scan line.
    double x;
    double dxdy;
    // The edge runs from vertex index to vertex index + 1 (the last joins vertex 0).
    int index;
    // The y at which the edge's line meets x = 0, in translated coordinates.
    double intercept;
};

// Scratch of the scan conversion, kept per thread so that fills after the first allocate nothing.
struct PolygonScratch {
    std::vector<int> order;
    std::vector<ActiveEdge> edges;
    std::vector<Span> spans;
    std::vector<uint8_t> smallMask;
};

PolygonScratch& Scratch() {
    static thread_local PolygonScratch scratch;
    if (scratch.spans.capacity() < size_t(kMaxSpans))
        scratch.spans.reserve(kMaxSpans);
    return scratch;
}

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

X3DInterface* AppInterface() {
    return gApp && gApp->mDisplay ? gApp->mDisplay->mX3DInterface : nullptr;
}

} // namespace

Image* Graphics::GetEmptyImage() {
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
        mClipRect = Rect(0, 0, 0, 0);
    }
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other), mRenderToTexture(other.mRenderToTexture) {}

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
    mStateStack.push_back(static_cast<const GraphicsState&>(*this));
}

void Graphics::PopState() {
    if (mStateStack.empty())
        return;
    CopyFrom(mStateStack.back());
    mStateStack.pop_back();
}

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
    mOpacity = multiply ? value * mOpacity : value;
    UpdateCurrentColor();
}

void Graphics::Translate(int dx, int dy) {
    mTranslateX += float(dx);
    mTranslateY += float(dy);
}

void Graphics::TranslateF(float dx, float dy) {
    mTranslateX += dx;
    mTranslateY += dy;
}

void Graphics::PushTransform(const Matrix3& m) {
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
    t.Translate(-(cx + mTranslateX), -(cy + mTranslateY));
    t.Scale(sx, sy);
    t.Translate(cx + mTranslateX, cy + mTranslateY);
    PushTransform(t);
}

void Graphics::PushStoredSizeScale() {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(mDestination);
    if (!memory || memory->mStoredWidth == 0 || memory->mWidth == 0 || memory->mHeight == 0)
        return;
    TransformMatrix t;
    t.Scale(float(memory->mStoredWidth) / float(memory->mWidth), float(memory->mStoredHeight) / float(memory->mHeight));
    PushTransform(t);
    mLinearBlend = true;
}

void Graphics::ResetClipToDestination() {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(mDestination);
    if (memory && memory->mStoredWidth != 0)
        mClipRect = Rect(0, 0, memory->mStoredWidth, memory->mStoredHeight);
    else
        mClipRect = Rect(0, 0, mDestination->GetWidth(), mDestination->GetHeight());
}

void Graphics::ClearClipRect() {
    if (mIs3D)
        mClipRect = Rect(-100000, -100000, 200000, 200000);
    else
        ResetClipToDestination();
}

void Graphics::ClipRect(int x, int y, int width, int height) {
    Rect r(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), width, height);
    TransformRect(r);
    mClipRect = Rect::Intersection(mClipRect, r);
}

void Graphics::SetClipRect(int x, int y, int width, int height) {
    ResetClipToDestination();
    ClipRect(x, y, width, height);
}

void Graphics::TransformRect(Rect& r) const {
    if (!mTransformStack.empty())
        r = MapRectThrough(mTransformStack.back(), r);
}

bool Graphics::IsRectVisible(int x, int y, int width, int height) const {
    Rect r(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), width, height);
    TransformRect(r);
    const Rect& c = mClipRect;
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
    const Point corners[4] = {Point(x, y), Point(x + width, y), Point(x + width, y + height), Point(x, y + height)};
    PolyFill(corners, 4, true);
}

void Graphics::ClearRect(int x, int y, int width, int height) {
    const Rect r(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), width, height);
    mDestination->ClearRect(Rect::Intersection(r, mClipRect));
}

void Graphics::DrawRect(int x, int y, int width, int height) {
    if (mColor.alpha == 0)
        return;
    const Rect r(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), width + 1, height + 1);
    if (mTransformStack.empty() && SameRect(Rect::Intersection(r, mClipRect), r)) {
        mDestination->DrawRect(Rect(r.x, r.y, width, height), mColor, mDrawMode);
        return;
    }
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
    double dx1 = double(float(x1) + mTranslateX), dy1 = double(float(y1) + mTranslateY);
    double dx2 = double(float(x2) + mTranslateX), dy2 = double(float(y2) + mTranslateY);
    if (ClipLine(dx1, dy1, dx2, dy2))
        mDestination->DrawLineAA(dx1, dy1, dx2, dy2, mColor, mDrawMode);
}

bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
    const double right = double(mClipRect.x) + mClipRect.width, bottom = double(mClipRect.y) + mClipRect.height;
    double ax = x1, ay = y1, bx = x2, by = y2;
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
    auto cover = [&](int px, int py, int amount) {
        if (px < maskX || py < maskY || px - maskX >= maskW || py - maskY >= maskH)
            return;
        uint8_t& m = mask[size_t(py - maskY) * size_t(maskW) + size_t(px - maskX)];
        m = uint8_t(std::min(255, int(m) + amount));
    };

    double y0 = std::ceil(points[order[0]].y - 0.5 + ty);
    double y1 = std::floor(points[order[size_t(count - 1)]].y - 0.5 + ty);
    y0 = std::max(y0, double(mClipRect.y));
    y1 = std::min(y1, double(mClipRect.y) + mClipRect.height - 1);
    const double clipLeft = mClipRect.x, clipRight = double(mClipRect.x) + mClipRect.width - 1;

    std::vector<ActiveEdge>& edges = scratch.edges;
    edges.clear();
    std::vector<Span>& spans = scratch.spans;
    spans.clear();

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
    auto removeEdge = [&](int e) {
        for (size_t i = 0; i < edges.size(); ++i)
            if (edges[i].index == e) {
                edges.erase(edges.begin() + long(i));
                return;
            }
    };

    size_t next = 0;
    for (double y = y0; y <= y1; y += 1) {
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
        for (size_t i = 1; i < edges.size(); ++i)
            for (size_t j = i; j > 0 && edges[j].x < edges[j - 1].x; --j)
                std::swap(edges[j], edges[j - 1]);
        const int row = int(y);
        for (size_t p = 0; p + 1 < edges.size(); p += 2) {
            const ActiveEdge& e1 = edges[p];
            const ActiveEdge& e2 = edges[p + 1];
            if (!antiAliased) {
                const double left = std::max(std::ceil(e1.x - 0.5), clipLeft);
                const double right = std::min(std::floor(e2.x - 0.5), clipRight);
                if (right >= left && spans.size() < size_t(kMaxSpans))
                    spans.push_back(Span{row, TruncInt(left), TruncInt(right - left + 1)});
                continue;
            }
            const double xl = e1.x - 0.5, xr = e2.x - 0.5;
            double leftPixel = std::ceil(xl);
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
            spans.push_back(Span{row, l, r - l + 1});
            if (l == r) {
                cover(l, row, (rightCover * leftCover) >> 8);
                continue;
            }
            int start = l, end = r;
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

Color Graphics::ImageTint() const {
    return mColorizeImages ? mColor : Color::White;
}

void Graphics::DrawImageTransformPath(Image* image, const Matrix3& m, const Rect& src) {
    const Matrix3 full = mTransformStack.back() * m;
    mDestination->DrawImageMatrix(image, 0, 0, full, mClipRect, ImageTint(), mDrawMode, src, mLinearBlend);
}

void Graphics::DrawImage(Image* image, int x, int y) {
    if (!mTransformStack.empty()) {
        DrawImage(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
        return;
    }
    const Rect dest(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), image->GetWidth(),
                    image->GetHeight());
    const Rect r = Rect::Intersection(dest, mClipRect);
    if (r.width > 0 && r.height > 0)
        mDestination->DrawImage(image, r.x, r.y, Rect(r.x - dest.x, r.y - dest.y, r.width, r.height), ImageTint(),
                                mDrawMode);
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& src) {
    if (src.x + src.width > image->GetWidth() || src.y + src.height > image->GetHeight())
        return;
    if (!mTransformStack.empty()) {
        TransformMatrix t;
        t.Translate(float(x) + float(src.width) * 0.5f + mTranslateX,
                    float(y) + float(src.height) * 0.5f + mTranslateY);
        DrawImageTransformPath(image, t, src);
        return;
    }
    Rect dest(TruncInt(float(x) + mTranslateX), TruncInt(float(y) + mTranslateY), src.width, src.height);
    Rect s = src;
    // A source area starting before the image is cut there, so that nothing is read before the pixels.
    if (s.x < 0) {
        dest.x -= s.x;
        dest.width += s.x;
        s.width += s.x;
        s.x = 0;
    }
    if (s.y < 0) {
        dest.y -= s.y;
        dest.height += s.y;
        s.height += s.y;
        s.y = 0;
    }
    const Rect r = Rect::Intersection(dest, mClipRect);
    if (r.width > 0 && r.height > 0)
        mDestination->DrawImage(image, r.x, r.y, Rect(s.x + r.x - dest.x, s.y + r.y - dest.y, r.width, r.height),
                                ImageTint(), mDrawMode);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
    DrawImageF(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& src) {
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
    if (s.y < 0) {
        dest.y -= s.y;
        dest.height += s.y;
        s.height += s.y;
        s.y = 0;
    }
    const Rect r = Rect::Intersection(dest, mClipRect);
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
    if (mTransformStack.empty()) {
        mDestination->DrawImageStretchedMirror(
            image,
            Rect(TruncInt(float(dest.x) + mTranslateX), TruncInt(float(dest.y) + mTranslateY), dest.width, dest.height),
            src, mClipRect, ImageTint(), mDrawMode, mFastStretch);
        return;
    }
    if (dest.width < 1 || dest.height < 1)
        return;
    TransformMatrix t;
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
    const float hw = float(s.width) / 2, hh = float(s.height) / 2;
    TransformMatrix t;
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

void Graphics::DrawLazyTransform(Image* image, LazyTransform& t, const Rect& src, float x, float y, bool snap) {
    const float hw = float(src.width) * 0.5f, hh = float(src.height) * 0.5f;
    if (t.matrixMode || (mIs3D && !snap)) {
        DrawImageMatrix(image, t.GetMatrix(), src, x, y);
        return;
    }
    if (t.hasRotation) {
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
    if (t.scaleX == -1 && t.scaleY == 1) {
        DrawImageMirror(image, TruncInt(x + t.transBeforeX + t.transAfterX - hw + 0.5f),
                        TruncInt(y + t.transBeforeY + t.transAfterY - hh + 0.5f), src, true);
        return;
    }
    const int ax = std::abs(TruncInt(hw * t.scaleX)), ay = std::abs(TruncInt(hh * t.scaleY));
    const Rect dest(TruncInt(x + t.transAfterX - float(ax)), TruncInt(y + t.transAfterY - float(ay)), 2 * ax, 2 * ay);
    DrawImageMirror(image, dest, src, t.scaleX == -1);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel) {
    const int columns = image->mColumns > 0 ? image->mColumns : 1;
    DrawImageCel(image, x, y, cel % columns, cel / columns);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int column, int row) {
    if (column < 0 || row < 0 || row >= image->mRows || column >= image->mColumns)
        return;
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
    const Rect s = src ? *src : Rect(0, 0, image->GetWidth(), image->GetHeight());
    if (src && (s.width <= 0 || s.height <= 0))
        return;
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
    for (int x = d.x + left; x < xEnd; x += mw) {
        const int piece = std::min(mw, xEnd - x);
        DrawImage(image, x, d.y, Rect(s.x + left, s.y, piece, top));
        DrawImage(image, x, d.y + d.height - bh, Rect(s.x + left, s.y + bottomStart, piece, bh));
    }
    for (int y = d.y + top; y < yEnd; y += mh) {
        const int piece = std::min(mh, yEnd - y);
        DrawImage(image, d.x, y, Rect(s.x, s.y + top, left, piece));
        DrawImage(image, d.x + d.width - rw, y, Rect(s.x + rightStart, s.y + top, rw, piece));
    }
    for (int x = d.x + left; x < xEnd; x += mw) {
        const int pw = std::min(mw, xEnd - x);
        for (int y = d.y + top; y < yEnd; y += mh)
            DrawImage(image, x, y, Rect(s.x + left, s.y + top, pw, std::min(mh, yEnd - y)));
    }
}

void Graphics::DrawImageBox(const Rect& s, const Rect& d, Image* image) {
    if (s.width <= 0 || s.height <= 0)
        return;
    if (d.width == s.width && d.height == s.height) {
        DrawImage(image, d.x, d.y, s);
        return;
    }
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
    const TriVertex triangle[1][3] = {{v1, v2, v3}};
    DrawTrianglesTex(texture, triangle, 1);
}

void Graphics::DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int count) {
    if (count < 1)
        return;
    if (mTransformStack.empty()) {
        mDestination->DrawTrianglesTex(texture, vertices, count, mClipRect, ImageTint(), mDrawMode, mTranslateX,
                                       mTranslateY, mLinearBlend);
        return;
    }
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
    const float w = float(texture->GetWidth()), h = float(texture->GetHeight());
    DrawTexturedQuad(texture, left, top, right, bottom, float(src->x) / w, float(src->y) / h,
                     float(src->x + src->width) / w, float(src->y + src->height) / h);
}

void Graphics::DrawTexturedQuad(Image* texture, float left, float top, float right, float bottom, float ul, float vt,
                                float ur, float vb) {
    const TriVertex triangles[2][3] = {
        {QuadVertex(left, top, ul, vt), QuadVertex(left, bottom, ul, vb), QuadVertex(right, top, ur, vt)},
        {QuadVertex(left, bottom, ul, vb), QuadVertex(right, top, ur, vt), QuadVertex(right, bottom, ur, vb)}};
    DrawTrianglesTex(texture, triangles, 2);
}

void Graphics::DrawTrianglesTexStrip(Image* texture, const TriVertex* vertices, int count) {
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

void Graphics::DrawString(const UniString& text, int x, int y) {
    if (mFont)
        mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

int Graphics::StringWidth(const UniString& text) {
    return mFont ? mFont->StringWidth(text) : 0;
}

int Graphics::WriteString(const UniString& text, int x, int y, int width, int justification, bool draw, int first,
                          int count, int restoreColor) {
    if (restoreColor == -1)
        restoreColor = int(mColor.ToPacked());
    if (draw && (justification == 1 || justification == 0)) {
        const int w = WriteString(text, x, y, width, -1, false, first, count, restoreColor);
        x += justification == 1 ? width - w : (width - w) / 2;
    }
    const int length = text.Length();
    const int end = count < 0 ? length : int(std::min<int64_t>(int64_t(first) + count, length));
    UniString run;
    int advance = 0;
    for (int i = first; i < end;) {
        const int c = text.CharAt(i);
        if (c != '^' || !mColorTags) {
            run.PushBack(c);
            ++i;
            continue;
        }
        if (i + 1 < end && text.CharAt(i + 1) == '^') {
            run.PushBack('^');
            i += 2;
            continue;
        }
        // An incomplete tag ends the drawn text at its caret.
        if (i > end - 8)
            break;
        uint32_t tag = 0;
        if (text.CharAt(i + 1) == 'o') {
            tag = text.Substr(i + 1, 6).Compare("oldclr") == 0 ? uint32_t(restoreColor) : 0;
        } else {
            for (int k = 1; k <= 6; ++k)
                tag = (tag << 4) | uint32_t(HexDigit(text.CharAt(i + k)));
        }
        if (draw) {
            if (mFont)
                mFont->DrawString(this, x + advance, y, run, mColor, mClipRect);
            SetColor(Color(int((tag >> 16) & 0xFF), int((tag >> 8) & 0xFF), int(tag & 0xFF), mBaseColor.alpha));
        }
        advance += mFont ? mFont->StringWidth(run) : 0;
        run.Clear();
        i += 8;
    }
    if (draw && mFont)
        mFont->DrawString(this, x + advance, y, run, mColor, mClipRect);
    return advance + (mFont ? mFont->StringWidth(run) : 0);
}

int Graphics::DrawTaggedString(const UniString& text, int x, int y, int restoreColor) {
    const Color saved = mBaseColor;
    const int width = WriteString(text, x, y, -1, -1, true, 0, -1, restoreColor);
    SetColor(saved);
    return width;
}

int Graphics::TaggedStringWidth(const UniString& text) {
    Graphics measure(nullptr);
    measure.SetFont(mFont);
    return measure.DrawTaggedString(text, 0, 0, -1);
}

int WriteStringLimited(Graphics* g, const UniString& text, int x, int y, int width, int justification, bool draw,
                       int first, int count, int restoreColor, int limit) {
    if (int64_t(first) + count > limit) {
        count = limit - first;
        if (count <= 0)
            return -1;
    }
    return g->WriteString(text, x, y, width, justification, draw, first, count, restoreColor);
}

int Graphics::WriteWordWrapped(const Rect& box, const UniString& text, int lineSpacing, int justification,
                               int* widestOut, int limit, int* lastWidth) {
    if (!mFont)
        return 0;
    const Color kept = mBaseColor;
    int restore = int(kept.ToPacked());
    // An opaque colour is passed without its alpha byte so that it unpacks as opaque.
    if (kept.alpha == 255)
        restore &= 0x00FFFFFF;
    const int length = text.Length();
    if (limit < 0)
        limit = length;
    const int ascent = mFont->GetAscent(), padding = mFont->GetAscentPadding();
    const int spacing = lineSpacing == -1 ? mFont->GetLineSpacing() : lineSpacing;
    int offset = lastWidth ? *lastWidth : 0;
    int y = ascent - padding;
    int widest = 0;
    int pos = 0;
    int start = 0;
    int lastRead = -1;
    for (;;) {
        start = pos;
        int lineWidth = offset;
        int breakPos = -1;
        int previous = 0;
        int i = pos;
        int w = 0;
        bool newline = false;
        bool textEnd = false;
        int unplaced = -1;
        for (;;) {
            if (i >= length) {
                textEnd = true;
                break;
            }
            int c = text.CharAt(i);
            lastRead = c;
            int consumed = 1;
            if (c == '\n') {
                breakPos = i;
                newline = true;
                w = 0;
                unplaced = i;
                break;
            }
            if (c == ' ') {
                breakPos = i;
            } else if (c == '^' && mColorTags && i != length - 1) {
                if (text.CharAt(i + 1) == '^') {
                    consumed = 2;
                } else {
                    i += 8;
                    continue;
                }
            }
            w = mFont->CharWidthKern(c, previous);
            if (lineWidth + w > box.width) {
                unplaced = i;
                break;
            }
            lineWidth += w;
            i += consumed;
            if (c == '-')
                breakPos = i;
            previous = c;
        }
        if (textEnd)
            break;
        int recorded = 0;
        if (breakPos == -1) {
            int cut = unplaced;
            if (cut <= start)
                cut = start + 1;
            const int n = cut > limit ? limit - start : cut - start;
            if (n <= 0)
                break;
            const int h =
                WriteString(text, box.x + offset, box.y + y, box.width, justification, true, start, n, restore);
            recorded = h;
            if (lastWidth)
                *lastWidth = h;
            pos = cut;
        } else {
            recorded = lineWidth + w + offset;
            const int baseline = TruncInt(float(box.y + y) + mTranslateY);
            if (!mTransformStack.empty() ||
                (baseline >= mClipRect.y && int64_t(baseline) < int64_t(mClipRect.y) + mClipRect.height + spacing)) {
                const int n = breakPos > limit ? limit - start : breakPos - start;
                if (n > 0)
                    WriteString(text, box.x + offset, box.y + y, box.width, justification, true, start, n, restore);
            }
            if (newline) {
                pos = breakPos + 1;
            } else {
                pos = breakPos;
                while (pos < length && text.CharAt(pos) == ' ')
                    ++pos;
            }
        }
        widest = std::max(widest, recorded);
        y += spacing;
        offset = 0;
    }
    if (start < length) {
        const int n = length > limit ? limit - start : length - start;
        if (n > 0) {
            const int h =
                WriteString(text, box.x + offset, box.y + y, box.width, justification, true, start, n, restore);
            widest = std::max(widest, h);
            if (lastWidth)
                *lastWidth = h;
            y += spacing;
        }
    } else if (lastRead == '\n') {
        y += spacing;
        if (lastWidth)
            *lastWidth = 0;
    }
    SetColor(kept);
    if (widestOut)
        *widestOut = widest;
    return y + mFont->GetDescent() - spacing;
}

int Graphics::WriteWordWrappedAt(const UniString& text, int x, int y, int width, int lineSpacing, int justification,
                                 int* widest) {
    if (!mFont)
        return 0;
    int anchor = x;
    if (justification == 0)
        anchor = x - width / 2;
    else if (justification == 1)
        anchor = x - width;
    const Rect box(anchor, y + mFont->GetAscentPadding() - mFont->GetAscent(), width, 0);
    return WriteWordWrapped(box, text, lineSpacing, justification, widest, -1, nullptr);
}

int Graphics::GetWordWrappedHeight(int width, const UniString& text, int lineSpacing, int* widest) {
    Graphics measure(nullptr);
    measure.SetFont(mFont);
    return measure.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, widest, -1, nullptr);
}

bool Graphics::BeginRenderToTexture(bool subdivide) {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(mDestination);
    X3DInterface* device = AppInterface();
    if (!memory || !gApp->Is3DActive() || !device)
        return false;
    X3DImage* target = device->BeginRenderToTexture(memory, subdivide);
    if (!target)
        return false;
    mDestination = target;
    mClipRect = Rect(0, 0, target->GetWidth(), target->GetHeight());
    mRenderToTexture = true;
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
    AppInterface()->EndRenderToTexture(static_cast<X3DImage*>(mDestination));
    mRenderToTexture = false;
    if (!mStateStack.empty())
        mStateStack.pop_back();
    mIs3D = mDestination->IsHardwareTarget();
}

void Graphics::DrawImageAppScaled(Image* image, int x, int y, int referenceWidth, int referenceHeight) {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    const int w = memory && memory->mStoredWidth ? memory->mStoredWidth : image->GetWidth();
    const int h = memory && memory->mStoredHeight ? memory->mStoredHeight : image->GetHeight();
    DrawImageAppScaled(image, Rect(0, 0, w, h), x, y, referenceWidth, referenceHeight);
}

void Graphics::DrawImageAppScaled(Image* image, const Rect& src, int x, int y, int referenceWidth,
                                  int referenceHeight) {
    if (!gApp || referenceWidth == 0 || referenceHeight == 0)
        return;
    const float sx = float(gApp->mWidth) / float(referenceWidth);
    const float sy = float(gApp->mHeight) / float(referenceHeight);
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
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
    const Rect logical = memory ? memory->StoredToLogicalRect(src) : src;
    const Rect dest(TruncInt(float(x) * sx - mTranslateX), TruncInt(float(y) * sy - mTranslateY),
                    TruncInt(float(src.width) * sx), TruncInt(float(src.height) * sy));
    DrawImageStretched(image, dest, logical);
}

} // namespace Lumo
