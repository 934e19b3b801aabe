// The precache image: which drawing operations hand their image over, its 3-D answer, and the widget walk that
// draws a whole widget tree into one.
#include "graphics/PrecacheImage.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "platform/NativeDisplay.h"
#include "widget/PrecacheWidgetImages.h"
#include "widget/Widget.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace Lumo;

namespace {

// Records every image handed over instead of acting on it, so the tests can see which draws hand
// an image over and how often.
class RecordingPrecache : public PrecacheImage {
public:
    void HandOver(Image* image) override { handed.push_back(image); }
    std::vector<Image*> handed;
};

TEST(PrecacheImage, ImageDrawsHandTheirSourceOverAndNothingElseDoes) {
    MemoryImage source(nullptr);
    source.Create(8, 8);
    const Color c = Color::White;
    const Point points[3] = {Point(0, 0), Point(4, 0), Point(0, 4)};
    const Span span{0, 0, 4};
    const TriVertex tris[1][3] = {{{0, 0, 0, 0, 0, 0}, {4, 0, 1, 0, 0, 0}, {0, 4, 0, 1, 0, 0}}};
    // Each of these image draws must hand over exactly its source, once; rectangles and flags vary
    // only so that every overload is reached.
    const std::pair<const char*, std::function<void(PrecacheImage&)>> handing[] = {
        {"image", [&](PrecacheImage& p) { p.DrawImage(&source, 0, 0, Rect(0, 0, 8, 8), c, 0); }},
        {"float", [&](PrecacheImage& p) { p.DrawImageF(&source, 0, 0, Rect(0, 0, 8, 8), Rect(), c, 0); }},
        {"rotated",
         [&](PrecacheImage& p) { p.DrawImageRotated(&source, 0, 0, Rect(0, 0, 8, 8), Rect(), c, 0, 1, 0, 0); }},
        {"stretched",
         [&](PrecacheImage& p) { p.DrawImageStretched(&source, Rect(0, 0, 9, 9), Rect(0, 0, 8, 8), Rect(), c, 0, 1); }},
        {"matrix",
         [&](PrecacheImage& p) {
             p.DrawImageMatrix(&source, 0, 0, TransformMatrix(), Rect(), c, 0, Rect(0, 0, 8, 8), true);
         }},
        {"mirror", [&](PrecacheImage& p) { p.DrawImageMirror(&source, 0, 0, Rect(0, 0, 8, 8), c, 0); }},
        {"stretched mirror",
         [&](PrecacheImage& p) {
             p.DrawImageStretchedMirror(&source, Rect(0, 0, 9, 9), Rect(0, 0, 8, 8), Rect(), c, 0, true);
         }},
    };
    // A fresh recorder per draw keeps one draw's hand-overs out of the next one's count.
    for (const auto& [label, draw] : handing) {
        RecordingPrecache p;
        draw(p);
        // ASSERT rather than EXPECT, so a draw that handed nothing over stops this iteration
        // before handed[0] is read.
        ASSERT_EQ(p.handed.size(), 1u) << label;
        EXPECT_EQ(p.handed[0], &source) << label;
    }
    // Shape, line and span fills carry no image, and textured triangles hand nothing over either,
    // even though they name the source.
    const std::pair<const char*, std::function<void(PrecacheImage&)>> silent[] = {
        {"polygon", [&](PrecacheImage& p) { EXPECT_TRUE(p.PolyFill(points, 3, Rect(), c, 0, 0, 0, true)); }},
        {"fill", [&](PrecacheImage& p) { p.FillRect(Rect(0, 0, 4, 4), c, 0); }},
        {"outline", [&](PrecacheImage& p) { p.DrawRect(Rect(0, 0, 4, 4), c, 0); }},
        {"lines",
         [&](PrecacheImage& p) {
             p.DrawLine(0, 0, 4, 4, c, 0);
             p.DrawLineAA(0, 0, 4, 4, c, 0);
         }},
        {"spans",
         [&](PrecacheImage& p) {
             p.FillScanLines(&span, 1, c, 0);
             p.FillScanLinesWithCoverage(&span, 1, c, 0, nullptr, 0, 0, 0, 0);
         }},
        {"triangle textures are not handed over",
         [&](PrecacheImage& p) { p.DrawTrianglesTex(&source, tris, 1, Rect(), c, 0, 0, 0, true); }},
    };
    for (const auto& [label, draw] : silent) {
        RecordingPrecache p;
        draw(p);
        EXPECT_TRUE(p.handed.empty()) << label;
    }
}

// Installs a fresh display for each test and puts the app's previous one back before deleting it,
// so no test leaves the app pointing at a freed display.
class PrecacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = new NativeDisplay(&app);
        previous = app.mDisplay;
        app.mDisplay = display;
    }
    void TearDown() override {
        app.mDisplay = previous;
        delete display;
    }
    TestSupport::TestEnvironment env;
    LumoAppBase app;
    NativeDisplay* display = nullptr;
    NativeDisplay* previous = nullptr;
};

TEST_F(PrecacheTest, TheImageTakesThe3DStateAtConstruction) {
    // The 3-D flag is read when the image is built: setting it afterwards does not make flat a
    // hardware target.
    display->mIs3D = false;
    PrecacheImage flat;
    display->mIs3D = true;
    PrecacheImage hardware;
    EXPECT_FALSE(flat.IsHardwareTarget());
    EXPECT_TRUE(hardware.IsHardwareTarget());
    Graphics g(&flat);
    // The unbounded clip starts at -1000000 and spans 2000000, so nothing drawn through it is cut
    // away.
    PrecacheImage::SetUnboundedClip(g);
    EXPECT_EQ(g.mClipRect.x, -1000000);
    EXPECT_EQ(g.mClipRect.width, 2000000);
}

// A widget that records the context it is drawn through.
class ProbeWidget : public Widget {
public:
    // Copies what the context looks like when the walk reaches this widget, and draws nothing.
    void DrawAll(WidgetFlagSet& flags, Graphics* g) override {
        seenFlags = flags;
        translateX = g->mTranslateX;
        translateY = g->mTranslateY;
        clip = g->mClipRect;
        fastStretch = g->mFastStretch;
        linearBlend = g->mLinearBlend;
        hardware = g->mDestination && g->mDestination->IsHardwareTarget();
    }
    WidgetFlagSet seenFlags;
    int translateX = 0, translateY = 0;
    Rect clip;
    bool fastStretch = false, linearBlend = false, hardware = false;
};

TEST_F(PrecacheTest, WidgetsAreDrawnAtTheirPositionThroughAnUnboundedContext) {
    // Each pass builds a new widget, so what it records belongs to that pass's 3-D setting alone.
    for (bool is3D : {false, true}) {
        display->mIs3D = is3D;
        ProbeWidget w;
        w.x = 30;
        w.y = 40;
        // The walk translates the context to the widget's position, 30 by 40, and gives it the
        // unbounded clip.
        PrecacheWidgetImages(&w);
        EXPECT_EQ(w.translateX, 30);
        EXPECT_EQ(w.translateY, 40);
        EXPECT_EQ(w.clip.x, -1000000);
        EXPECT_EQ(w.clip.height, 2000000);
        EXPECT_EQ(w.seenFlags.normalFlags, 12u);
        EXPECT_EQ(w.seenFlags.belowModalFlags, 12u);
        EXPECT_FALSE(w.seenFlags.pastBaseModal);
        // The stretch and blend settings follow the 3-D flag, and the destination is a hardware
        // target only in 3-D.
        EXPECT_EQ(w.fastStretch, !is3D) << "fast stretching only without 3-D";
        EXPECT_EQ(w.linearBlend, is3D) << "linear blending only with 3-D";
        EXPECT_EQ(w.hardware, is3D);
    }
    // A null widget is accepted; the test only needs this call to return.
    PrecacheWidgetImages(nullptr);
}

} // namespace
