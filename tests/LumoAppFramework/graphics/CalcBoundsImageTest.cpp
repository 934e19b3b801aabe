// The bounds image: what each drawing operation adds to the box, the rounding of the box into a rectangle, and
// drawing through a context translated or copied into the image's own context.
#include "graphics/CalcBoundsImage.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "platform/NativeDisplay.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace Lumo;

namespace {

// Each field is checked on its own, so a failure shows which coordinate is wrong along with the
// case label.
void ExpectBounds(const Rect& r, int x, int y, int w, int h, const std::string& label) {
    EXPECT_EQ(r.x, x) << label;
    EXPECT_EQ(r.y, y) << label;
    EXPECT_EQ(r.width, w) << label;
    EXPECT_EQ(r.height, h) << label;
}

TEST(CalcBoundsImage, BoxRoundsIntoARectangle) {
    CalcBoundsImage empty(false);
    // With nothing drawn the box is empty, and it rounds to a zero rectangle at the origin.
    ExpectBounds(empty.GetBoundsRect(), 0, 0, 0, 0, "nothing drawn");
    EXPECT_EQ(empty.GetWidth(), 0);

    CalcBoundsImage b(false);
    b.AddPoint(-3.7f, 2.2f);
    b.AddPoint(5.1f, 4.0f);
    // x truncates toward 0; the width is trunc(8.8 + 0.5).
    ExpectBounds(b.GetBoundsRect(), -3, 2, 9, 2, "fractional box");
    EXPECT_EQ(b.GetBoundsWidth(), 9);
    EXPECT_EQ(b.GetBoundsHeight(), 2);

    CalcBoundsImage one(false);
    one.AddPoint(Point(7, 8));
    // A single point gives a zero-sized rectangle at that point.
    ExpectBounds(one.GetBoundsRect(), 7, 8, 0, 0, "one point");
    one.AddPoint(Vector2(2.5f, 9.5f));
    // The box now runs from x 2.5 to 7 and from y 8 to 9.5. x truncates to 2, the width is
    // trunc(4.5 + 0.5) = 5, and the height is trunc(1.5 + 0.5) = 2.
    ExpectBounds(one.GetBoundsRect(), 2, 8, 5, 2, "a float point widens it");
}

struct DrawCase {
    const char* label;
    std::function<void(CalcBoundsImage&)> draw;
    Rect expected;
};

TEST(CalcBoundsImage, EachDrawingOperationGrowsTheBox) {
    MemoryImage source(nullptr);
    source.Create(40, 40);
    const Color c = Color::White;
    const Point triangle[3] = {Point(0, 0), Point(10, 5), Point(-4, 8)};
    const Span spans[2] = {{3, 1, 10}, {9, -2, 4}};
    const TriVertex tris[1][3] = {{{1, 2, 0, 0, 0, 0}, {11, 2, 1, 0, 0, 0}, {1, 22, 0, 1, 0, 0}}};
    // Worked examples: the line runs from -1 to 5 and from 2 to 9, giving 6 x 7. The triangle's x
    // range -4..10, moved by 100, starts at 96 and is 14 wide. The outline of a 5 x 3 rectangle
    // covers 6 x 4.
    const DrawCase cases[] = {
        {"fill", [&](CalcBoundsImage& b) { b.FillRect(Rect(10, 20, 30, 40), c, 0); }, Rect(10, 20, 30, 40)},
        {"outline: the base's four fills", [&](CalcBoundsImage& b) { b.DrawRect(Rect(10, 10, 5, 3), c, 0); },
         Rect(10, 10, 6, 4)},
        {"clear adds nothing", [&](CalcBoundsImage& b) { b.ClearRect(Rect(10, 20, 30, 40)); }, Rect()},
        {"line end points", [&](CalcBoundsImage& b) { b.DrawLine(5, 9, -1, 2, c, 0); }, Rect(-1, 2, 6, 7)},
        {"anti-aliased line", [&](CalcBoundsImage& b) { b.DrawLineAA(0.5, 0.5, 3.5, 8.5, c, 0); }, Rect(0, 0, 3, 8)},
        {"polygon moved by the translation",
         [&](CalcBoundsImage& b) { EXPECT_TRUE(b.PolyFill(triangle, 3, Rect(), c, 0, 100, 50, true)); },
         Rect(96, 50, 14, 8)},
        {"scan lines: the base's fills", [&](CalcBoundsImage& b) { b.FillScanLines(spans, 2, c, 0); },
         Rect(-2, 3, 13, 7)},
        {"scan lines with coverage",
         [&](CalcBoundsImage& b) { b.FillScanLinesWithCoverage(spans, 2, c, 0, nullptr, 0, 0, 0, 0); },
         Rect(-2, 3, 13, 7)},
        {"image: the source area at the position",
         [&](CalcBoundsImage& b) { b.DrawImage(&source, 5, 6, Rect(3, 3, 10, 20), c, 0); }, Rect(5, 6, 10, 20)},
        {"mirrored image", [&](CalcBoundsImage& b) { b.DrawImageMirror(&source, 5, 6, Rect(3, 3, 10, 20), c, 0); },
         Rect(5, 6, 10, 20)},
        {"image at a float position",
         [&](CalcBoundsImage& b) { b.DrawImageF(&source, 1.5f, 2.25f, Rect(0, 0, 4, 4), Rect(), c, 0); },
         Rect(1, 2, 4, 4)},
        {"stretch: the destination inside the clip",
         [&](CalcBoundsImage& b) {
             // The clip (50, 60, 100, 100) cut to the 100 x 100 destination leaves (50, 60, 50,
             // 40).
             b.DrawImageStretched(&source, Rect(0, 0, 100, 100), Rect(0, 0, 4, 4), Rect(50, 60, 100, 100), c, 0, true);
         },
         Rect(50, 60, 50, 40)},
        {"mirrored stretch: the destination unclipped",
         [&](CalcBoundsImage& b) {
             b.DrawImageStretchedMirror(&source, Rect(0, 0, 100, 100), Rect(0, 0, 4, 4), Rect(50, 60, 100, 100), c, 0,
                                        true);
         },
         Rect(0, 0, 100, 100)},
        {"matrix: the centred area mapped, then placed",
         [&](CalcBoundsImage& b) {
             // The centred 10 x 10 area scaled by 2 and 3 becomes 20 x 30, centred on (50, 40), so
             // it starts at (40, 25).
             TransformMatrix m;
             m.Scale(2, 3);
             b.DrawImageMatrix(&source, 50, 40, m, Rect(), c, 0, Rect(0, 0, 10, 10), true);
         },
         Rect(40, 25, 20, 30)},
        {"triangles moved by the translation",
         [&](CalcBoundsImage& b) { b.DrawTrianglesTex(&source, tris, 1, Rect(), c, 0, -1, 3, true); },
         Rect(0, 5, 10, 20)},
    };
    // Each case draws into a fresh image, so boxes never build up from one case to the next.
    for (const DrawCase& dc : cases) {
        CalcBoundsImage b(false);
        dc.draw(b);
        const Rect r = b.GetBoundsRect();
        ExpectBounds(r, dc.expected.x, dc.expected.y, dc.expected.width, dc.expected.height, dc.label);
    }
}

TEST(CalcBoundsImage, AQuarterTurnSpansTheTurnedArea) {
    MemoryImage source(nullptr);
    source.Create(10, 20);
    CalcBoundsImage b(false);
    // Turning the 10 x 20 area a quarter turn about (5, 10) swaps its extents: x spans 5 ± 10 and
    // y spans 10 ± 5.
    b.DrawImageRotated(&source, 0, 0, Rect(0, 0, 10, 20), Rect(), Color::White, 0, M_PI / 2, 5, 10);
    // Up to float rounding: cos(pi / 2) is not 0 in single precision.
    EXPECT_NEAR(b.mMinX, -5, 1e-4);
    EXPECT_NEAR(b.mMinY, 5, 1e-4);
    EXPECT_NEAR(b.mMaxX, 15, 1e-4);
    EXPECT_NEAR(b.mMaxY, 15, 1e-4);
}

TEST(CalcBoundsImage, RectSpanAndTransformedPointForms) {
    CalcBoundsImage b(false);
    // Only the rectangle's size counts, placed at the float position: x runs from 2.5 to 6.5, and
    // trunc(4 + 0.5) gives a width of 4.
    b.AddRect(2.5f, 1.0f, Rect(100, 100, 4, 6));
    ExpectBounds(b.GetBoundsRect(), 2, 1, 4, 6, "float position with a rectangle's size");
    b.AddSpan(Span{10, 0, 3});
    ExpectBounds(b.GetBoundsRect(), 0, 1, 7, 10, "span adds its row");
    TransformMatrix m;
    m.Translate(-20, 0);
    // The point (5, 5) is moved to (-15, 5), so the box spans x from -15 to 6.5, and the width is
    // trunc(21.5 + 0.5) = 22.
    b.AddTransformedPoint(m, 5, 5);
    ExpectBounds(b.GetBoundsRect(), -15, 1, 22, 10, "mapped point");
}

TEST(CalcBoundsImage, ContextsDrawWithTheUnboundedClip) {
    Graphics outer(nullptr);
    outer.Translate(100, 50);
    outer.SetColor(Color(1, 2, 3));
    // The new image's own context copies the given context's translation and colour, but draws
    // into the image itself and uses the unbounded clip.
    CalcBoundsImageEx ex(&outer, false);
    EXPECT_EQ(ex.mGraphics.mDestination, &ex);
    EXPECT_EQ(ex.mGraphics.mTranslateX, 100) << "the given context's state is copied";
    EXPECT_EQ(ex.mGraphics.mColor, Color(1, 2, 3));
    const Rect clip = ex.mGraphics.mClipRect;
    ExpectBounds(clip, -1000000, -1000000, 2000000, 2000000, "unbounded clip");

    CalcBoundsImage plain(false);
    Graphics g(&plain);
    // A plain context takes its clip from its destination's 0 x 0 size, so it would draw nothing
    // until SetUnboundedClip widens the clip.
    ExpectBounds(g.mClipRect, 0, 0, 0, 0, "a 0 x 0 destination clips everything");
    CalcBoundsImage::SetUnboundedClip(g);
    ExpectBounds(g.mClipRect, -1000000, -1000000, 2000000, 2000000, "after SetUnboundedClip");

    // With no context given, the image's own context starts untranslated.
    CalcBoundsImageEx fresh(nullptr, false);
    EXPECT_EQ(fresh.mGraphics.mTranslateX, 0);
    EXPECT_EQ(fresh.mGraphics.mDestination, &fresh);
}

TEST(CalcBoundsImage, HardwareTargetFollowsTheApplicationWhenAskedTo) {
    TestSupport::TestEnvironment env;
    LumoAppBase app;
    NativeDisplay* display = new NativeDisplay(&app);
    display->mIs3D = true;
    NativeDisplay* previous = app.mDisplay;
    app.mDisplay = display;
    // IsHardwareTarget is true only when it is asked for and the application's display is 3D;
    // turning mIs3D off below makes it false as well.
    EXPECT_TRUE(CalcBoundsImage(true).IsHardwareTarget());
    EXPECT_FALSE(CalcBoundsImage(false).IsHardwareTarget());
    display->mIs3D = false;
    EXPECT_FALSE(CalcBoundsImage(true).IsHardwareTarget());
    // The previous display is restored before the test display is deleted, so the application
    // never holds the deleted display.
    app.mDisplay = previous;
    delete display;
}

} // namespace
