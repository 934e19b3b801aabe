#include "RecordingImage.h"
#include <gtest/gtest.h>

using namespace Lumo;

namespace TestSupport {

RecordingImage::RecordingImage(int width, int height, bool hardware) : mHardware(hardware) {
    mWidth = width;
    mHeight = height;
}

std::vector<ImageCall> RecordingImage::Calls(const std::string& op) const {
    std::vector<ImageCall> found;
    for (const ImageCall& call : mCalls)
        if (call.op == op)
            found.push_back(call);
    return found;
}

int RecordingImage::Count(const std::string& op) const {
    return int(Calls(op).size());
}

const ImageCall& RecordingImage::Last(const std::string& op) const {
    for (auto it = mCalls.rbegin(); it != mCalls.rend(); ++it)
        if (it->op == op)
            return *it;
    ADD_FAILURE() << "no " << op << " call was recorded";
    static const ImageCall none;
    return none;
}

namespace {

ImageCall Make(const char* op) {
    ImageCall call;
    call.op = op;
    call.matrix.SetIdentity();
    return call;
}

} // namespace

bool RecordingImage::PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode,
                              int translateX, int translateY, bool convex) {
    ImageCall call = Make("PolyFill");
    call.points.assign(points, points + (count > 0 ? count : 0));
    call.clip = clip;
    call.color = color;
    call.drawMode = drawMode;
    call.x = translateX;
    call.y = translateY;
    call.flag = convex;
    mCalls.push_back(call);
    return mAcceptPolygons;
}

void RecordingImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
    ImageCall call = Make("FillRect");
    call.rect = rect;
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(call);
}

void RecordingImage::DrawRect(const Rect& rect, const Color& color, int drawMode) {
    ImageCall call = Make("DrawRect");
    call.rect = rect;
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(call);
}

void RecordingImage::ClearRect(const Rect& rect) {
    ImageCall call = Make("ClearRect");
    call.rect = rect;
    mCalls.push_back(call);
}

void RecordingImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    ImageCall call = Make("DrawLine");
    call.x = x1, call.y = y1, call.x2 = x2, call.y2 = y2;
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(call);
}

void RecordingImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    ImageCall call = Make("DrawLineAA");
    call.x = x1, call.y = y1, call.x2 = x2, call.y2 = y2;
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(call);
}

void RecordingImage::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
    ImageCall call = Make("FillScanLines");
    call.spans.assign(spans, spans + (count > 0 ? count : 0));
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(call);
    if (mSplitScanLines)
        Image::FillScanLines(spans, count, color, drawMode);
}

void RecordingImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                               const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                               int coverHeight) {
    ImageCall call = Make("FillScanLinesWithCoverage");
    call.spans.assign(spans, spans + (count > 0 ? count : 0));
    call.color = color;
    call.drawMode = drawMode;
    call.coverX = coverX;
    call.coverY = coverY;
    call.coverWidth = coverWidth;
    call.coverHeight = coverHeight;
    if (coverage && coverWidth > 0 && coverHeight > 0)
        call.coverage.assign(coverage, coverage + size_t(coverWidth) * size_t(coverHeight));
    mCalls.push_back(call);
}

void RecordingImage::DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    ImageCall call = Make("DrawImage");
    call.source = source;
    call.x = x, call.y = y;
    call.src = srcRect;
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(call);
}

void RecordingImage::DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode) {
    ImageCall call = Make("DrawImageF");
    call.source = source;
    call.x = x, call.y = y;
    call.src = srcRect;
    call.clip = clip;
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(call);
}

void RecordingImage::DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                      const Color& color, int drawMode, double angle, float centerX, float centerY) {
    ImageCall call = Make("DrawImageRotated");
    call.source = source;
    call.x = x, call.y = y;
    call.src = srcRect;
    call.clip = clip;
    call.color = color;
    call.drawMode = drawMode;
    call.angle = angle;
    call.centerX = centerX;
    call.centerY = centerY;
    mCalls.push_back(call);
}

void RecordingImage::DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                        const Color& color, int drawMode, bool fastStretch) {
    ImageCall call = Make("DrawImageStretched");
    call.source = source;
    call.rect = destRect;
    call.src = srcRect;
    call.clip = clip;
    call.color = color;
    call.drawMode = drawMode;
    call.flag = fastStretch;
    mCalls.push_back(call);
}

void RecordingImage::DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                     const Color& color, int drawMode, const Rect& srcRect, bool smooth) {
    ImageCall call = Make("DrawImageMatrix");
    call.source = source;
    call.x = x, call.y = y;
    call.matrix = matrix;
    call.clip = clip;
    call.color = color;
    call.drawMode = drawMode;
    call.src = srcRect;
    call.flag = smooth;
    mCalls.push_back(call);
}

void RecordingImage::DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount,
                                      const Rect& clip, const Color& color, int drawMode, float translateX,
                                      float translateY, bool smooth) {
    ImageCall call = Make("DrawTrianglesTex");
    call.source = texture;
    for (int t = 0; t < triangleCount; ++t)
        call.vertices.insert(call.vertices.end(), vertices[t], vertices[t] + 3);
    call.clip = clip;
    call.color = color;
    call.drawMode = drawMode;
    call.x = translateX, call.y = translateY;
    call.flag = smooth;
    mCalls.push_back(call);
}

void RecordingImage::DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color,
                                     int drawMode) {
    ImageCall call = Make("DrawImageMirror");
    call.source = source;
    call.x = x, call.y = y;
    call.src = srcRect;
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(call);
}

void RecordingImage::DrawImageStretchedMirror(Image* source, const Rect& destRect, const Rect& srcRect,
                                              const Rect& clip, const Color& color, int drawMode, bool fastStretch) {
    ImageCall call = Make("DrawImageStretchedMirror");
    call.source = source;
    call.rect = destRect;
    call.src = srcRect;
    call.clip = clip;
    call.color = color;
    call.drawMode = drawMode;
    call.flag = fastStretch;
    mCalls.push_back(call);
}

} // namespace TestSupport
