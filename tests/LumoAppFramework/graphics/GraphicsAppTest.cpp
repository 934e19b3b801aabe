// The drawing context with an application: measuring through the bounds image, copying image areas, rendering
// into a texture and drawing laid out for a reference screen size (with a fake 3-D device).
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/CalcBoundsImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/NativeImage.h"
#include "graphics/X3DImage.h"
#include "graphics/X3DInterface.h"
#include "platform/NativeDisplay.h"
#include <gtest/gtest.h>
#include <memory>

using namespace Lumo;
using TestSupport::ImageCall;
using TestSupport::RecordingImage;

namespace {

// A 3-D device that renders into a target of two pieces and records the scaled draws.
class FakeX3D : public X3DInterface {
public:
    FakeX3D() : X3DInterface(nullptr) {}
    // Counts each call and keeps the subdivide flag; with refuse set it returns null; otherwise it
    // makes a target the size of the image with a single piece left.
    X3DImage* BeginRenderToTexture(MemoryImage* image, bool subdivide) override {
        ++begins;
        lastSubdivide = subdivide;
        if (refuse)
            return nullptr;
        target = std::make_unique<X3DImage>(this, image->GetWidth(), image->GetHeight());
        piecesLeft = 1;
        return target.get();
    }
    // The post-decrement answers true once and then false, which ends the render.
    bool NextRenderToTexturePiece() override { return piecesLeft-- > 0; }
    // Keeps the target passed in, so tests can see that the render was closed.
    void EndRenderToTexture(X3DImage* t) override { ended = t; }
    void DrawImageScaled(MemoryImage* image, const RectD& dest, const Rect& src, const Color& colour, int drawMode,
                         bool linearFilter) override {
        scaled.push_back({image, dest, src, colour, drawMode, linearFilter});
    }
    struct Scaled {
        MemoryImage* image;
        RectD dest;
        Rect src;
        Color colour;
        int drawMode;
        bool linear;
    };
    std::unique_ptr<X3DImage> target;
    std::vector<Scaled> scaled;
    X3DImage* ended = nullptr;
    int begins = 0;
    int piecesLeft = 0;
    bool lastSubdivide = false;
    bool refuse = false;
};

class GraphicsAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = new NativeDisplay(&app);
        // The fake device is attached to a fresh display that stands in for the application's;
        // TearDown detaches the device before deleting the display, because the device belongs to
        // the fixture.
        display->mX3DInterface = &device;
        previous = app.mDisplay;
        app.mDisplay = display;
        // An 800x600 application makes a 400x300 reference size scale by two.
        app.mWidth = 800;
        app.mHeight = 600;
    }
    void TearDown() override {
        app.mDisplay = previous;
        display->mX3DInterface = nullptr;
        delete display;
    }
    TestSupport::TestEnvironment env;
    LumoAppBase app;
    FakeX3D device;
    NativeDisplay* display = nullptr;
    NativeDisplay* previous = nullptr;
};

TEST_F(GraphicsAppTest, BoundsImageMeasuresDrawnTextAndTranslatedPolygons) {
    TestSupport::FixedWidthFont font(10);
    // The fixed-width font draws nothing; a string drawn as images measures through the image draws, so
    // measure a tagged string through a context whose font draws one image per run.
    struct ImageRunFont : TestSupport::FixedWidthFont {
        ImageRunFont() : FixedWidthFont(10) {}
        void DrawString(Graphics* g, int x, int y, const UniString& text, const Color&, const Rect&) override {
            // The run's image is as wide as the string (4 characters of 10 gives 40) and 20 tall,
            // drawn 15 above the baseline at y 30, which gives bounds 5, 15, 40, 20.
            glyphs.mWidth = StringWidth(text);
            glyphs.mHeight = 20;
            g->DrawImage(&glyphs, x, y - 15);
        }
        Image glyphs;
    } runFont;
    CalcBoundsImageEx bounds(nullptr, false);
    bounds.mGraphics.SetFont(&runFont);
    bounds.mGraphics.DrawString(UniString("abcd"), 5, 30);
    const Rect text = bounds.GetBoundsRect();
    EXPECT_EQ(text.x, 5);
    EXPECT_EQ(text.y, 15);
    EXPECT_EQ(text.width, 40);
    EXPECT_EQ(text.height, 20);

    Graphics outer(nullptr);
    outer.Translate(100, 50);
    // The outer context's translation of (100, 50) carries into the bounds context, so the
    // triangle measures at 100, 50 with size 10 by 20.
    CalcBoundsImageEx poly(&outer, false);
    const Point tri[3] = {Point(0, 0), Point(10, 0), Point(0, 20)};
    poly.mGraphics.PolyFill(tri, 3, true);
    const Rect p = poly.GetBoundsRect();
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
    EXPECT_EQ(p.width, 10);
    EXPECT_EQ(p.height, 20);
}

TEST_F(GraphicsAppTest, CopyImageOfAnOpaqueImageHoldsTheRectanglesPixels) {
    MemoryImage source(&app);
    source.Create(16, 12);
    uint32_t* bits = source.GetBits();
    for (int i = 0; i < 16 * 12; ++i)
        bits[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    source.BitsChanged();
    const Rect r(3, 2, 9, 7);
    std::unique_ptr<MemoryImage> copy(app.CopyImage(&source, r));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetWidth(), 9);
    ASSERT_EQ(copy->GetHeight(), 7);
    const uint32_t* out = copy->GetBits();
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            ASSERT_EQ(out[y * r.width + x], bits[(y + r.y) * 16 + x + r.x]) << x << "," << y;
    copy->CommitBits();
    EXPECT_FALSE(copy->mHasTransparency);
    // The rectangle runs 4 columns past the 16-wide source: columns 10 to 15 are copied and the
    // rest stay 0, so index 9 of the copy is 0 and the copy counts as transparent.
    std::unique_ptr<MemoryImage> wider(app.CopyImage(&source, Rect(10, 0, 10, 12)));
    wider->CommitBits();
    EXPECT_TRUE(wider->mHasTransparency) << "the part past the source stays transparent";
    EXPECT_EQ(wider->GetBits()[0], bits[10]);
    EXPECT_EQ(wider->GetBits()[9], 0u);
}

TEST_F(GraphicsAppTest, ImagesHandOutContextsOnThemselves) {
    MemoryImage image(&app);
    image.Create(30, 20);
    std::unique_ptr<Graphics> g(image.CreateGraphics());
    EXPECT_EQ(g->mDestination, &image);
    EXPECT_EQ(g->mClipRect.width, 30);
    EXPECT_EQ(g->mClipRect.height, 20);
}

TEST_F(GraphicsAppTest, RenderToTextureRunsPieceByPieceFromTheSavedState) {
    MemoryImage image(&app);
    image.Create(64, 32);
    Graphics g(&image);
    g.SetColor(Color(1, 2, 3));
    display->mIs3D = false;
    // With 3-D inactive, the call fails before the device is asked.
    EXPECT_FALSE(g.BeginRenderToTexture(true)) << "only while 3-D is active";
    EXPECT_EQ(device.begins, 0);

    display->mIs3D = true;
    RecordingImage screen(800, 600, true);
    Graphics onScreen(&screen);
    // A destination that is not an in-memory image is refused, and the destination is kept.
    EXPECT_FALSE(onScreen.BeginRenderToTexture(false)) << "only on an in-memory destination";
    EXPECT_EQ(onScreen.mDestination, &screen);

    device.refuse = true;
    EXPECT_FALSE(g.BeginRenderToTexture(false));
    EXPECT_EQ(g.mDestination, &image) << "a refused target changes nothing";
    device.refuse = false;

    // The subdivide flag reaches the device, and the context now draws into the device's target
    // with the image's clip.
    ASSERT_TRUE(g.BeginRenderToTexture(true));
    EXPECT_TRUE(device.lastSubdivide);
    EXPECT_EQ(g.mDestination, device.target.get());
    EXPECT_TRUE(g.mIs3D);
    EXPECT_TRUE(g.mRenderToTexture);
    EXPECT_EQ(g.mClipRect.width, 64);
    // These changes are made after begin, so the next piece drops them.
    g.SetColor(Color(9, 9, 9));
    g.Translate(5, 5);
    EXPECT_TRUE(g.NextRenderToTexturePiece());
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3)) << "each piece starts from the saved state";
    EXPECT_FLOAT_EQ(g.mTranslateX, 0);
    EXPECT_FALSE(g.mIs3D) << "saved before the 3-D flag was set";
    // With no piece left, the device ends the target, the saved state is popped, and the context
    // stays in 3-D because the target draws through the device.
    EXPECT_FALSE(g.NextRenderToTexturePiece());
    EXPECT_EQ(device.ended, device.target.get());
    EXPECT_FALSE(g.mRenderToTexture);
    EXPECT_TRUE(g.mStateStack.empty());
    EXPECT_TRUE(g.mIs3D) << "the target draws through the device";
    device.ended = nullptr;
    // A second end does nothing once the render has ended.
    g.EndRenderToTexture();
    EXPECT_EQ(device.ended, nullptr) << "nothing once the render has ended";
}

TEST_F(GraphicsAppTest, ReferenceSizeDrawsScaleToTheApplication) {
    MemoryImage image(&app);
    image.Create(40, 30);
    RecordingImage flat(800, 600);
    Graphics g(&flat);
    g.Translate(7, 9);
    // A reference size of 400x300 on the 800x600 application doubles everything: 10, 20, 40x30
    // becomes 20, 40, 80x60, and the translation of 7, 9 is ignored.
    g.DrawImageAppScaled(&image, 10, 20, 400, 300);
    const ImageCall& call = flat.Last("DrawImageStretched");
    EXPECT_EQ(call.rect.x, 20) << "twice the position, whatever the translation";
    EXPECT_EQ(call.rect.y, 40);
    EXPECT_EQ(call.rect.width, 80);
    EXPECT_EQ(call.rect.height, 60);

    RecordingImage screen(800, 600, true);
    Graphics s(&screen);
    s.Translate(7, 9);
    s.ClipRect(0, 0, 1, 1);
    // On the 3-D path, the scale is taken against these global surface sizes.
    gSurfaceWidth = 800;
    gSurfaceHeight = 600;
    s.DrawImageAppScaled(&image, 10, 20, 400, 300);
    ASSERT_EQ(device.scaled.size(), 1u);
    EXPECT_DOUBLE_EQ(device.scaled[0].dest.x, 20) << "no translation and no clip on a 3-D destination";
    EXPECT_DOUBLE_EQ(device.scaled[0].dest.width, 80);
    // Linear filtering is chosen only when the reference size differs from the surface; 800x600
    // matches it, so the second draw is unfiltered.
    EXPECT_TRUE(device.scaled[0].linear) << "the reference size differs from the surface";
    s.DrawImageAppScaled(&image, 10, 20, 800, 600);
    EXPECT_FALSE(device.scaled[1].linear);
    // The screen destination records nothing itself, since both draws went to the device.
    EXPECT_TRUE(screen.mCalls.empty());
}

} // namespace
