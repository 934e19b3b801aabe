/*
 * Implements a test Image that draws nothing and instead appends one ImageCall per drawing
 * operation to mCalls, in the order the operations arrive. Each override builds its record through
 * local helpers. Make fills in the name, colour, draw mode and an identity matrix, and MakeDraw
 * adds the source, source rectangle and clip. The rect, line, draw-at and stretch helpers serve
 * the overrides that share an argument list. Tests read mCalls through Calls, Count and Last by
 * operation name, and set mAcceptPolygons and mSplitScanLines before drawing to steer PolyFill and
 * FillScanLines.
 */
#include "RecordingImage.h"
#include <gtest/gtest.h>

using namespace Lumo;

namespace TestSupport {

// mWidth and mHeight belong to the base Image, so they are set in the body rather than in the
// initialiser list; only mHardware is this class's own.
RecordingImage::RecordingImage(int width, int height, bool hardware) : mHardware(hardware) {
    mWidth = width;
    mHeight = height;
}

// Returns copies, so a test may keep the result while more calls are recorded; an op that never
// occurred gives an empty vector.
std::vector<ImageCall> RecordingImage::Calls(const std::string& op) const {
    std::vector<ImageCall> found;
    for (const ImageCall& call : mCalls)
        if (call.op == op)
            found.push_back(call);
    return found;
}

// Counts by building the filtered copy, so each call makes a full pass over all records.
int RecordingImage::Count(const std::string& op) const {
    return int(Calls(op).size());
}

// Walks backwards so that the newest match wins: after FillRect, DrawRect, FillRect,
// Last("FillRect") is the third record.
const ImageCall& RecordingImage::Last(const std::string& op) const {
    for (auto it = mCalls.rbegin(); it != mCalls.rend(); ++it)
        if (it->op == op)
            return *it;
    // ADD_FAILURE marks the test failed without leaving the function, so a reference must still be
    // returned; the shared static default-constructed call lets the test carry on reading its
    // fields.
    ADD_FAILURE() << "no " << op << " call was recorded";
    static const ImageCall none;
    return none;
}

namespace {

// A call that paints in a colour and a draw mode.
ImageCall Make(const char* op, const Color& color, int drawMode) {
    ImageCall call;
    call.op = op;
    call.color = color;
    call.drawMode = drawMode;
    // Every record starts with an identity matrix, and only DrawImageMatrix overwrites it, so
    // tests can compare the matrix of any other call against identity.
    call.matrix.SetIdentity();
    return call;
}

// A call that draws an area of a source image, clipped.
ImageCall MakeDraw(const char* op, Image* source, const Rect& srcRect, const Rect& clip, const Color& color,
                   int drawMode) {
    ImageCall call = Make(op, color, drawMode);
    call.source = source;
    call.src = srcRect;
    call.clip = clip;
    return call;
}

// The calls that come in pairs with the same arguments: a rectangle, a line, an image at a point, a stretched image.
ImageCall RectCall(const char* op, const Rect& rect, const Color& color, int drawMode) {
    ImageCall call = Make(op, color, drawMode);
    call.rect = rect;
    return call;
}

ImageCall LineCall(const char* op, double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    ImageCall call = Make(op, color, drawMode);
    call.x = x1, call.y = y1, call.x2 = x2, call.y2 = y2;
    return call;
}

ImageCall DrawAtCall(const char* op, Image* source, int x, int y, const Rect& srcRect, const Color& color,
                     int drawMode) {
    // The draw-at operations take no clip argument, so their record's clip is an empty Rect.
    ImageCall call = MakeDraw(op, source, srcRect, Rect(), color, drawMode);
    call.x = x, call.y = y;
    return call;
}

ImageCall StretchCall(const char* op, Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                      const Color& color, int drawMode, bool fastStretch) {
    ImageCall call = MakeDraw(op, source, srcRect, clip, color, drawMode);
    call.rect = destRect;
    call.flag = fastStretch;
    return call;
}

} // namespace

bool RecordingImage::PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode,
                              int translateX, int translateY, bool convex) {
    ImageCall call = Make("PolyFill", color, drawMode);
    // A zero or negative count copies no points rather than forming a range of negative length;
    // with a count of 3 the first three points are copied.
    call.points.assign(points, points + (count > 0 ? count : 0));
    call.clip = clip;
    call.x = translateX;
    call.y = translateY;
    call.flag = convex;
    mCalls.push_back(call);
    // The caller gets whatever the test put in mAcceptPolygons, which is false by default.
    return mAcceptPolygons;
}

void RecordingImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
    mCalls.push_back(RectCall("FillRect", rect, color, drawMode));
}

void RecordingImage::DrawRect(const Rect& rect, const Color& color, int drawMode) {
    mCalls.push_back(RectCall("DrawRect", rect, color, drawMode));
}

void RecordingImage::ClearRect(const Rect& rect) {
    // No colour or draw mode: those fields keep their defaults.
    mCalls.push_back(RectCall("ClearRect", rect, Color(), 0));
}

void RecordingImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    mCalls.push_back(LineCall("DrawLine", x1, y1, x2, y2, color, drawMode));
}

void RecordingImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    mCalls.push_back(LineCall("DrawLineAA", x1, y1, x2, y2, color, drawMode));
}

void RecordingImage::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
    ImageCall call = Make("FillScanLines", color, drawMode);
    call.spans.assign(spans, spans + (count > 0 ? count : 0));
    mCalls.push_back(call);
    // The FillScanLines record is pushed first, so when mSplitScanLines is set, anything the base
    // implementation calls on this image lands after it in mCalls.
    if (mSplitScanLines)
        Image::FillScanLines(spans, count, color, drawMode);
}

void RecordingImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                               const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                               int coverHeight) {
    ImageCall call = Make("FillScanLinesWithCoverage", color, drawMode);
    call.spans.assign(spans, spans + (count > 0 ? count : 0));
    call.coverX = coverX;
    call.coverY = coverY;
    call.coverWidth = coverWidth;
    call.coverHeight = coverHeight;
    // The mask is copied only for a non-null pointer and a positive size, as coverWidth times
    // coverHeight bytes computed in size_t: a 4 by 3 mask copies 12 bytes. Otherwise coverage
    // stays empty, while the four numbers are still kept.
    if (coverage && coverWidth > 0 && coverHeight > 0)
        call.coverage.assign(coverage, coverage + size_t(coverWidth) * size_t(coverHeight));
    mCalls.push_back(call);
}

void RecordingImage::DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    mCalls.push_back(DrawAtCall("DrawImage", source, x, y, srcRect, color, drawMode));
}

void RecordingImage::DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode) {
    ImageCall call = MakeDraw("DrawImageF", source, srcRect, clip, color, drawMode);
    // The float position is widened into the double x and y fields.
    call.x = x, call.y = y;
    mCalls.push_back(call);
}

void RecordingImage::DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                      const Color& color, int drawMode, double angle, float centerX, float centerY) {
    ImageCall call = MakeDraw("DrawImageRotated", source, srcRect, clip, color, drawMode);
    call.x = x, call.y = y;
    call.angle = angle;
    call.centerX = centerX;
    call.centerY = centerY;
    mCalls.push_back(call);
}

void RecordingImage::DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                        const Color& color, int drawMode, bool fastStretch) {
    mCalls.push_back(StretchCall("DrawImageStretched", source, destRect, srcRect, clip, color, drawMode, fastStretch));
}

void RecordingImage::DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                     const Color& color, int drawMode, const Rect& srcRect, bool smooth) {
    ImageCall call = MakeDraw("DrawImageMatrix", source, srcRect, clip, color, drawMode);
    call.x = x, call.y = y;
    call.matrix = matrix;
    call.flag = smooth;
    mCalls.push_back(call);
}

void RecordingImage::DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount,
                                      const Rect& clip, const Color& color, int drawMode, float translateX,
                                      float translateY, bool smooth) {
    ImageCall call = Make("DrawTrianglesTex", color, drawMode);
    call.source = texture;
    // Flattens the triangle array three vertices at a time, so two triangles give six entries and
    // a count of zero or less gives none.
    for (int t = 0; t < triangleCount; ++t)
        call.vertices.insert(call.vertices.end(), vertices[t], vertices[t] + 3);
    call.clip = clip;
    call.x = translateX, call.y = translateY;
    call.flag = smooth;
    mCalls.push_back(call);
}

void RecordingImage::DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color,
                                     int drawMode) {
    // Mirrored draws fill the same fields as their plain counterparts and differ only in op.
    mCalls.push_back(DrawAtCall("DrawImageMirror", source, x, y, srcRect, color, drawMode));
}

void RecordingImage::DrawImageStretchedMirror(Image* source, const Rect& destRect, const Rect& srcRect,
                                              const Rect& clip, const Color& color, int drawMode, bool fastStretch) {
    mCalls.push_back(
        StretchCall("DrawImageStretchedMirror", source, destRect, srcRect, clip, color, drawMode, fastStretch));
}

} // namespace TestSupport
