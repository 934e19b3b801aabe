// A drawing destination for tests: an Image of a given size that writes down every drawing operation a
// Graphics hands it (operation name and every argument), draws nothing, and answers IsHardwareTarget and
// PolyFill as the test sets them. Widget and dialog tests draw through a Graphics on one and check the calls.
//
//     TestSupport::RecordingImage screen(800, 600);
//     Lumo::Graphics g(&screen);
//     widget.Draw(&g);
//     EXPECT_EQ(screen.Count("DrawImage"), 1);
//     const auto& call = screen.Last("DrawImage");  // call.x, call.y, call.src, call.color, call.source ...
#pragma once

#include "base/Color.h"
#include "base/Matrix3.h"
#include "base/Point.h"
#include "base/Rect.h"
#include "graphics/Image.h"
#include <string>
#include <vector>

namespace TestSupport {

// One recorded operation. Fields an operation does not have keep their defaults.
struct ImageCall {
    // The Image operation's name: "PolyFill", "FillRect", "DrawRect", "ClearRect", "DrawLine", "DrawLineAA",
    // "FillScanLines", "FillScanLinesWithCoverage", "DrawImage", "DrawImageF", "DrawImageRotated",
    // "DrawImageStretched", "DrawImageMatrix", "DrawTrianglesTex", "DrawImageMirror", "DrawImageStretchedMirror".
    std::string op;
    Lumo::Image* source = nullptr;
    // The rectangle of FillRect, DrawRect and ClearRect; the destination of the stretched draws.
    Lumo::Rect rect;
    Lumo::Rect src;
    Lumo::Rect clip;
    // Position of the image draws and of PolyFill's translation; line end points in x, y, x2, y2.
    double x = 0;
    double y = 0;
    double x2 = 0;
    double y2 = 0;
    Lumo::Color color;
    int drawMode = 0;
    // fastStretch, smooth / linear blend, or PolyFill's convex flag.
    bool flag = false;
    double angle = 0;
    float centerX = 0;
    float centerY = 0;
    Lumo::Matrix3 matrix;
    std::vector<Lumo::Point> points;
    std::vector<Lumo::Span> spans;
    std::vector<Lumo::TriVertex> vertices;
    // FillScanLinesWithCoverage: the mask's place and size and a copy of its bytes.
    int coverX = 0;
    int coverY = 0;
    int coverWidth = 0;
    int coverHeight = 0;
    std::vector<uint8_t> coverage;
};

class RecordingImage : public Lumo::Image {
public:
    RecordingImage(int width, int height, bool hardware = false);

    // The calls named op, in order.
    std::vector<ImageCall> Calls(const std::string& op) const;
    int Count(const std::string& op) const;
    // The last call named op; fails the test (and returns an empty call) when there is none.
    const ImageCall& Last(const std::string& op) const;
    void Clear() { mCalls.clear(); }

    bool PolyFill(const Lumo::Point* points, int count, const Lumo::Rect& clip, const Lumo::Color& color, int drawMode,
                  int translateX, int translateY, bool convex) override;
    void FillRect(const Lumo::Rect& rect, const Lumo::Color& color, int drawMode) override;
    void DrawRect(const Lumo::Rect& rect, const Lumo::Color& color, int drawMode) override;
    void ClearRect(const Lumo::Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Lumo::Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Lumo::Color& color, int drawMode) override;
    void FillScanLines(const Lumo::Span* spans, int count, const Lumo::Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Lumo::Span* spans, int count, const Lumo::Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void DrawImage(Lumo::Image* source, int x, int y, const Lumo::Rect& srcRect, const Lumo::Color& color,
                   int drawMode) override;
    void DrawImageF(Lumo::Image* source, float x, float y, const Lumo::Rect& srcRect, const Lumo::Rect& clip,
                    const Lumo::Color& color, int drawMode) override;
    void DrawImageRotated(Lumo::Image* source, float x, float y, const Lumo::Rect& srcRect, const Lumo::Rect& clip,
                          const Lumo::Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void DrawImageStretched(Lumo::Image* source, const Lumo::Rect& destRect, const Lumo::Rect& srcRect,
                            const Lumo::Rect& clip, const Lumo::Color& color, int drawMode, bool fastStretch) override;
    void DrawImageMatrix(Lumo::Image* source, float x, float y, const Lumo::Matrix3& matrix, const Lumo::Rect& clip,
                         const Lumo::Color& color, int drawMode, const Lumo::Rect& srcRect, bool smooth) override;
    void DrawTrianglesTex(Lumo::Image* texture, const Lumo::TriVertex (*vertices)[3], int triangleCount,
                          const Lumo::Rect& clip, const Lumo::Color& color, int drawMode, float translateX,
                          float translateY, bool smooth) override;
    void DrawImageMirror(Lumo::Image* source, int x, int y, const Lumo::Rect& srcRect, const Lumo::Color& color,
                         int drawMode) override;
    void DrawImageStretchedMirror(Lumo::Image* source, const Lumo::Rect& destRect, const Lumo::Rect& srcRect,
                                  const Lumo::Rect& clip, const Lumo::Color& color, int drawMode,
                                  bool fastStretch) override;
    bool IsHardwareTarget() override { return mHardware; }

    std::vector<ImageCall> mCalls;
    // The answer of IsHardwareTarget.
    bool mHardware;
    // The answer of PolyFill: true when the image takes polygons itself (as the 3-D screen does).
    bool mAcceptPolygons = false;
    // FillScanLines is also recorded as one FillRect per span, as the base image does.
    bool mSplitScanLines = false;
};

} // namespace TestSupport
