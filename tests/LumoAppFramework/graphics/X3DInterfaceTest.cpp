// The 3-D interface's base (transform stack, harmless defaults) and the batching layer on a recording device:
// batches, list conversion and flushing, binds, blend modes and filters, texture pieces and the shared atlas,
// scaled and transformed image draws, clipping, read-back and the application's texture ends.
#include "RecordingX3D.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Matrix3.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryNativeImage.h"
#include "graphics/TextureData.h"
#include "graphics/X3DImage.h"
#include "graphics/X3DSharedTexture.h"
#include "platform/NativeDisplay.h"
#include "widget/PrecacheWidgetImages.h"
#include "widget/Widget.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace Lumo;
using TestSupport::MemoryTexturePiece;
using TestSupport::RecordedDraw;
using TestSupport::RecordingX3D;

namespace {

// Builds a pure translation as a Matrix3, so expected positions below can be worked out by hand.
Matrix3 Translation(float x, float y) {
    TransformMatrix m;
    m.Translate(x, y);
    return m;
}

Matrix3 Scaling(float x, float y) {
    TransformMatrix m;
    m.Scale(x, y);
    return m;
}

// Maps one point through m, which is where a device with m on top of its stack would draw it.
Vector2 Apply(const Matrix3& m, float x, float y) {
    return m * Vector2(x, y);
}

// The plain base stands for a device with no back end: Init fails, Present succeeds,
// render-to-texture and read-back give nothing, and the reserved counters sum to zero.
TEST(X3DInterfaceBase, AnswersAsADeviceThatCannotDoAnything) {
    X3DInterface device(nullptr);
    EXPECT_FALSE(device.Init());
    EXPECT_TRUE(device.Present());
    EXPECT_EQ(device.BeginRenderToTexture(nullptr, true), nullptr);
    EXPECT_FALSE(device.NextRenderToTexturePiece());
    EXPECT_FALSE(device.GetRenderTargetSupport());
    EXPECT_FALSE(device.ReadBackImageTexture(nullptr));
    EXPECT_EQ(device.ReservedA() + device.ReservedB() + device.ReservedC() + device.ReservedD(), 0);
    EXPECT_TRUE(device.mFinishEachFrame);
    EXPECT_TRUE(device.mName.empty());
}

TEST(X3DInterfaceBase, TheBaseAntiAliasedLineIsAPlainLine) {
    // Overrides only DrawLine, so any line that reaches the list came through the base
    // anti-aliased path.
    struct LineDevice : X3DInterface {
        LineDevice() : X3DInterface(nullptr) {}
        void DrawLine(double x1, double, double, double, const Color&, int drawMode) override {
            lines.push_back({x1, drawMode});
        }
        std::vector<std::pair<double, int>> lines;
    } device;
    // The base DrawLineAA forwards its coordinates and draw mode unchanged, here 3.5 and mode 1.
    device.DrawLineAA(3.5, 1, 2, 9, Color::White, 1);
    ASSERT_EQ(device.lines.size(), 1u);
    EXPECT_EQ(device.lines[0].first, 3.5);
    EXPECT_EQ(device.lines[0].second, 1);
}

TEST(X3DInterfaceBase, TheTransformStackConcatenatesAsAsked) {
    X3DInterface device(nullptr);
    // Popping before any push is a no-op, not an underflow.
    device.PopTransform();
    EXPECT_FALSE(device.HasTransform()) << "popping an empty stack changes nothing";
    const Matrix3 t = Translation(10, 20), s = Scaling(2, 3);
    // With both flags set, each push concatenates the new matrix on the inside of the current top.
    device.PushTransform(t, true, true);
    device.PushTransform(s, true, true);
    // Applied inside: a point p is drawn at T x S x p.
    const Vector2 p = Apply(device.TopTransform(), 1, 1);
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    // The third argument false puts the new matrix on the outside: T x S takes (1, 1) to (12, 23),
    // and S then doubles and triples that to (24, 69).
    device.PushTransform(s, true, false);
    const Vector2 q = Apply(device.TopTransform(), 1, 1);
    EXPECT_FLOAT_EQ(q.x, 2 * (10 + 2)); // S x (T x S)
    EXPECT_FLOAT_EQ(q.y, 3 * (20 + 3));
    device.PushTransform(t, false, true);
    EXPECT_FLOAT_EQ(Apply(device.TopTransform(), 0, 0).x, 10) << "no concatenation pushes the matrix unchanged";
    // Every push adds one entry whatever its flags, so four pushes make four.
    EXPECT_EQ(device.mTransforms.size(), 4u);
    // Five pops on four entries: the extra pop is as harmless as the one on the empty stack above.
    for (int i = 0; i < 5; ++i)
        device.PopTransform();
    EXPECT_FALSE(device.HasTransform());
}

// A piece size is the next power of two unless that leaves 64 or more texels of padding, in which
// case the power below is taken and the rest goes to further pieces.
TEST(TextureSizes, PieceSizesKeepPaddingBelow64WherePossible) {
    EXPECT_EQ(NextPowerOfTwo(0), 1);
    EXPECT_EQ(NextPowerOfTwo(1), 1);
    EXPECT_EQ(NextPowerOfTwo(300), 512);
    // Worked examples: 300 would pad 212 at 512, so 256; 65 pads 63 at 128, under 64, so 128; 1000
    // pads 24 at 1024.
    const int cases[][2] = {{300, 256}, {640, 512}, {100, 128}, {64, 64}, {65, 128}, {1, 1}, {1000, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPieceSize(c[0]), c[1]) << c[0];
}

class X3DTest : public ::testing::Test {
protected:
    // An 800 x 600 application makes the reference-size draws below scale by exactly 2.
    X3DTest() {
        display = new NativeDisplay(&app);
        display->SetDefaultFormat();
        app.mDisplay = display;
        app.mWidth = 800;
        app.mHeight = 600;
    }
    ~X3DTest() override {
        // The shared textures are process-wide: none may outlive the test.
        if (device)
            device->Cleanup();
    }
    // The shared-texture switch is static and is set before the device is built; the display is
    // put into 3-D so that draws reach the device.
    RecordingX3D* Start(int maxTextureSize = 1024, bool sharedTextures = false) {
        X3DInterfaceImpl::sSharedTexturesEnabled = sharedTextures;
        device = new RecordingX3D(display, maxTextureSize);
        display->mX3DInterface = device;
        display->mIs3D = true;
        // Init must succeed on the recording device, or no test below has a working device.
        EXPECT_TRUE(device->Init());
        return device;
    }
    // Makes a w x h image filled with one colour; the default colour is opaque.
    std::unique_ptr<MemoryImage> Image(int w, int h, uint32_t argb = 0xFF336699) {
        auto image = std::make_unique<MemoryImage>();
        image->SetBits(std::vector<uint32_t>(size_t(w) * size_t(h), argb).data(), w, h, true);
        return image;
    }
    // Null while the image has no texture data, or when its data is of another kind.
    X3DTextureData* DataOf(MemoryImage& image) { return dynamic_cast<X3DTextureData*>(image.mTextureData); }

    TestSupport::TestEnvironment env;
    LumoAppBase app;
    NativeDisplay* display;
    RecordingX3D* device = nullptr;
};

// Two fills in one blend mode share a batch; each four-corner strip becomes six list vertices, so
// 12 go out in one call.
TEST_F(X3DTest, TwoFillsMakeOneTriangleListAndABlendChangeSplitsThem) {
    Start();
    device->FillRect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0);
    device->FillRect(Rect(20, 0, 10, 10), Color(255, 0, 0), 0);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    EXPECT_EQ(device->mDraws[0].type, PRIM_TRIANGLE_LIST);
    EXPECT_EQ(device->mDraws[0].count, 12);
    // mDrawCount counts device calls: one for both fills.
    EXPECT_EQ(device->mDrawCount, 1);

    device->mDraws.clear();
    device->FillRect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0);
    // A different blend mode flushes the batch, so each fill goes out alone as its own strip of
    // four.
    device->FillRect(Rect(20, 0, 10, 10), Color(255, 0, 0), 1);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(device->mDraws[size_t(i)].type, PRIM_TRIANGLE_STRIP);
        EXPECT_EQ(device->mDraws[size_t(i)].count, 4);
        EXPECT_EQ(device->mDraws[size_t(i)].blendMode, i);
    }
    // The strip corners: (x, y), (x, y + h), (x + w, y), (x + w, y + h).
    const auto& v = device->mDraws[1].vertices;
    EXPECT_EQ(v[0].x, 20);
    EXPECT_EQ(v[1].y, 10);
    EXPECT_EQ(v[2].x, 30);
    EXPECT_EQ(v[3].y, 10);
}

TEST_F(X3DTest, LinesAndLineStripsShareOneLineList) {
    Start();
    device->BeginScene();
    const X3DVertex line[2] = {{0, 0, 0, 0xFF000000, 0, 0}, {5, 5, 0, 0xFF000000, 0, 0}};
    const X3DVertex strip[3] = {{1, 1, 0, 0xFF000000, 0, 0}, {2, 2, 0, 0xFF000000, 0, 0}, {3, 1, 0, 0xFF000000, 0, 0}};
    // Line lists and line strips batch together: the strip of three becomes two segments, four
    // vertices, and DrawLine adds another four.
    device->AddPrimitives(PRIM_LINE_LIST, nullptr, line, 2, false);
    device->AddPrimitives(PRIM_LINE_STRIP, nullptr, strip, 3, false);
    device->DrawLine(0, 0, 10, 0, Color::White, 0);
    // FlushBatch sends the pending lines without ending the scene, so later primitives start a new
    // batch.
    device->FlushBatch();
    ASSERT_EQ(device->mDraws.size(), 1u);
    EXPECT_EQ(device->mDraws[0].type, PRIM_LINE_LIST);
    EXPECT_EQ(device->mDraws[0].count, 2 + 4 + 4);
    // A point after triangles flushes: the types are not compatible.
    device->FillRect(Rect(0, 0, 1, 1), Color::White, 0);
    const X3DVertex point = {1, 1, 0, 0xFFFFFFFF, 0, 0};
    device->AddPrimitives(PRIM_POINT_LIST, nullptr, &point, 1, false);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 3u);
    EXPECT_EQ(device->mDraws[1].type, PRIM_TRIANGLE_STRIP);
    EXPECT_EQ(device->mDraws[2].type, PRIM_POINT_LIST);
}

// 400 fills make 2400 list vertices; a batch past 1000 is flushed before the next primitive, so no
// call exceeds 1000 plus one fill's six.
TEST_F(X3DTest, ABatchOfMoreThan1000VerticesIsFlushedBeforeTheNext) {
    Start();
    for (int i = 0; i < 400; ++i)
        device->FillRect(Rect(i, 0, 1, 1), Color::White, 0);
    device->EndScene();
    ASSERT_GE(device->mDraws.size(), 2u);
    for (const RecordedDraw& d : device->mDraws)
        EXPECT_LE(d.count, 1000 + 6);
    // The first batch flushes only after crossing 1000, so it holds more than 1000.
    EXPECT_GT(device->mDraws[0].count, 1000);
    int total = 0;
    for (const RecordedDraw& d : device->mDraws)
        total += d.count;
    EXPECT_EQ(total, 400 * 6) << "every strip of four became a list of six";
}

TEST_F(X3DTest, WithoutBatchingEveryPrimitiveIsACall) {
    Start();
    // With batching off each primitive is drawn at once, without waiting for EndScene.
    device->mBatching = false;
    device->FillRect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0);
    device->FillRect(Rect(20, 0, 10, 10), Color(255, 0, 0), 0);
    EXPECT_EQ(device->mDraws.size(), 2u);
    EXPECT_EQ(device->mDrawCount, 2);
}

TEST_F(X3DTest, ATriangleDrawnFirstInABatchUsesItsFirstVertexColour) {
    Start();
    // Each corner has its own colour, yet a lone triangle opening a batch is drawn with the first
    // corner's colour and no per-vertex colour.
    TriVertex a{0, 0, 0, 0, 0, 0xFFFF0000}, b{10, 0, 0, 0, 0, 0xFF00FF00}, c{0, 10, 0, 0, 0, 0xFF0000FF};
    device->DrawTriangle(a, b, c, Color::White, 0);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    EXPECT_FALSE(device->mDraws[0].perVertexColour);
    // Two differently coloured fills in one batch switch per-vertex colours on.
    device->mDraws.clear();
    // Two fills of different colours in one batch cannot share one colour, so the batch switches
    // to per-vertex colours.
    device->FillRect(Rect(0, 0, 1, 1), Color(255, 0, 0), 0);
    device->FillRect(Rect(2, 0, 1, 1), Color(0, 255, 0), 0);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    EXPECT_TRUE(device->mDraws[0].perVertexColour);
}

TEST_F(X3DTest, NothingIsDrawnWhileTheWindowIsNotDrawableOrTheDeviceIsInError) {
    Start();
    // A hidden window draws nothing and counts no frame.
    app.mWindowHidden = true;
    device->FillRect(Rect(0, 0, 10, 10), Color::White, 0);
    device->EndScene();
    EXPECT_TRUE(device->mDraws.empty());
    EXPECT_EQ(device->mFrames, 0);
    app.mWindowHidden = false;
    // A nonzero error code likewise stops drawing with the window visible.
    device->mErrorCode = 8;
    device->FillRect(Rect(0, 0, 10, 10), Color::White, 0);
    device->EndScene();
    EXPECT_TRUE(device->mDraws.empty());
}

TEST_F(X3DTest, ImagesAreCutIntoPowerOfTwoPieces) {
    Start();
    // 300 x 100: the width gives a 256 piece plus a 64 piece for the other 44 columns, the height
    // gives 128, so two columns and one row.
    auto image = Image(300, 100);
    ASSERT_TRUE(device->PrepareImageTexture(image.get()));
    X3DTextureData* data = DataOf(*image);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mColumns, 2);
    EXPECT_EQ(data->mRows, 1);
    EXPECT_EQ(data->mPieceWidth, 256);
    EXPECT_EQ(data->mPieceHeight, 128);
    ASSERT_EQ(data->mPieces.size(), 2u);
    EXPECT_EQ(data->mPieces[0]->mWidth, 256);
    EXPECT_EQ(data->mPieces[0]->mHeight, 128);
    EXPECT_EQ(data->mPieces[1]->mWidth, 64);
    EXPECT_EQ(data->mPieces[1]->mHeight, 128);
    EXPECT_EQ(data->mPieces[1]->mX, 256);
    // mMaxU is the image width in units of one piece width, 300 over 256.
    EXPECT_FLOAT_EQ(data->mMaxU, 300.0f / 256.0f);
    EXPECT_EQ(data->mTextureBytes, (256 * 128 + 64 * 128) * 4);
    // The memory size counts both the image's own pixels and its texture bytes.
    EXPECT_EQ(image->GetMemorySize(), 300 * 100 * 4 + data->mTextureBytes);
    EXPECT_EQ(device->mTextureImages.count(image.get()), 1u);
}

TEST_F(X3DTest, PieceSizesFollowTheLimitsAndFlags) {
    Start();
    // Per case: the image size, its texture flags, and the piece size, grid and last piece
    // expected.
    const struct {
        int w, h;
        uint32_t flags;
        int pieceW, pieceH, columns, rows, lastW, lastH;
    } cases[] = {
        {2000, 10, 0, 1024, 16, 2, 1, 1024, 16},
        {100, 100, kTexturePieces64, 64, 64, 2, 2, 64, 64},
        {1, 1, 0, 1, 1, 1, 1, 1, 1},
        {300, 100, kTextureMinSubdivide, 512, 128, 1, 1, 512, 128},
    };
    // Worked through: 2000 x 10 on a 1024 limit gives two 1024 columns, the last padding 976 to
    // 1024, and 10 rows padded to 16; kTexturePieces64 cuts 100 x 100 into a 2 x 2 grid of 64s;
    // kTextureMinSubdivide keeps 300 wide in one 512 piece.
    for (const auto& c : cases) {
        auto image = Image(c.w, c.h);
        image->mTextureFlags = c.flags;
        ASSERT_TRUE(device->PrepareImageTexture(image.get()));
        X3DTextureData* data = DataOf(*image);
        EXPECT_EQ(data->mPieceWidth, c.pieceW) << c.w;
        EXPECT_EQ(data->mPieceHeight, c.pieceH) << c.w;
        EXPECT_EQ(data->mColumns, c.columns) << c.w;
        EXPECT_EQ(data->mRows, c.rows) << c.w;
        EXPECT_EQ(data->mPieces.back()->mWidth, c.lastW) << c.w;
        EXPECT_EQ(data->mPieces.back()->mHeight, c.lastH) << c.w;
    }
}

TEST_F(X3DTest, ADeviceWithoutAMaximumUsesSquare64Textures) {
    // A maximum of 0 makes every piece 64 x 64, whatever the image size.
    Start(0);
    auto image = Image(100, 10);
    ASSERT_TRUE(device->PrepareImageTexture(image.get()));
    for (const auto& piece : DataOf(*image)->mPieces) {
        EXPECT_EQ(piece->mWidth, 64);
        EXPECT_EQ(piece->mHeight, 64);
    }
}

TEST_F(X3DTest, UploadsRepeatTheLastColumnAndRowOnceIntoThePadding) {
    Start();
    std::vector<uint32_t> px(5 * 3);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000 | uint32_t(i + 1);
    MemoryImage image;
    image.SetBits(px.data(), 5, 3, true);
    image.mTextureFlags = kTextureAlways32;
    // The 5 x 3 image lands in an 8 x 4 piece; padding beyond the one repeated column and row is
    // expected to stay zero.
    ASSERT_TRUE(device->PrepareImageTexture(&image));
    auto* piece = static_cast<MemoryTexturePiece*>(DataOf(image)->mPieces[0].Get());
    ASSERT_EQ(piece->mWidth, 8);
    ASSERT_EQ(piece->mHeight, 4);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(piece->Texel(x, y), px[size_t(y) * 5 + size_t(x)]);
        EXPECT_EQ(piece->Texel(5, y), px[size_t(y) * 5 + 4]) << "the last texel once more";
        EXPECT_EQ(piece->Texel(6, y), 0u);
    }
    EXPECT_EQ(piece->Texel(2, 3), px[2 * 5 + 2]) << "the last row once more";
}

TEST_F(X3DTest, OpaqueImagesUploadAs565WhereTheDeviceTakesIt) {
    Start();
    // The device is told it takes 565 and 4444 as well as 8888, so the format chosen depends on
    // the image's alpha and flags.
    GetTextureLimits().capabilities = TEXTURE_ARGB8888 | TEXTURE_RGB565 | TEXTURE_ARGB4444;
    auto opaque = Image(4, 4, 0xFF8844CC);
    // Every pixel is opaque, so 565 is chosen.
    ASSERT_TRUE(device->PrepareImageTexture(opaque.get()));
    EXPECT_EQ(DataOf(*opaque)->mFormat, TEXTURE_RGB565);
    auto translucent = Image(4, 4, 0x808844CC);
    translucent->mTextureFlags = kTexturePrefer4444;
    ASSERT_TRUE(device->PrepareImageTexture(translucent.get()));
    EXPECT_EQ(DataOf(*translucent)->mFormat, TEXTURE_ARGB4444);
    // Read back in each format: the top bits of each channel.
    opaque->PurgeBits();
    ASSERT_EQ(opaque->mBits, nullptr);
    EXPECT_EQ(opaque->GetBits()[5], 0xFF8844C8u);
    // Four bits per colour channel: 0x88, 0x44 and 0xCC come back as 0x80, 0x40 and 0xC0.
    translucent->SetPurgeMode(true);
    translucent->PurgeBits();
    EXPECT_EQ(translucent->GetBits()[0], 0xFF8040C0u);
}

TEST_F(X3DTest, ATextureThatCannotBeMadeSkipsItsImageUntilTheNextRefresh) {
    Start();
    auto image = Image(20, 20);
    // While texture creation fails, the image gets texture data marked TEXTURE_NONE and is skipped
    // rather than drawn.
    device->mFailTextures = true;
    device->DrawImage(image.get(), 0, 0, Rect(0, 0, 20, 20), Color::White, 0, false);
    device->EndScene();
    EXPECT_TRUE(device->mDraws.empty());
    ASSERT_NE(DataOf(*image), nullptr);
    EXPECT_EQ(DataOf(*image)->mFormat, TEXTURE_NONE);
    // Once creation works again, the same image draws.
    device->mFailTextures = false;
    device->DrawImage(image.get(), 0, 0, Rect(0, 0, 20, 20), Color::White, 0, false);
    device->EndScene();
    EXPECT_EQ(device->mDraws.size(), 1u);
}

TEST_F(X3DTest, AnImageIsDrawnAcrossItsPiecesAsQuads) {
    Start();
    auto image = Image(300, 100);
    // Source x 250 to 270 crosses the piece edge at 256: 6 columns come from the left piece and 14
    // from the right, placed at x 10 to 16 and 16 to 30.
    device->DrawImage(image.get(), 10, 20, Rect(250, 10, 20, 30), Color(255, 255, 255, 128), 0, false);
    device->EndScene();
    // Two pieces: two binds, two draws of one strip each.
    ASSERT_EQ(device->mDraws.size(), 2u);
    const RecordedDraw& left = device->mDraws[0];
    const RecordedDraw& right = device->mDraws[1];
    EXPECT_EQ(left.count, 4);
    EXPECT_FLOAT_EQ(left.vertices[0].x, 10);
    EXPECT_FLOAT_EQ(left.vertices[2].x, 16);
    // u is the texel position over the piece width: 250/256 on the left piece, 14/64 at the end of
    // the 64-wide right one; v runs 10/128 to 40/128.
    EXPECT_FLOAT_EQ(left.vertices[0].u, 250.0f / 256);
    EXPECT_FLOAT_EQ(left.vertices[2].u, 1.0f);
    EXPECT_FLOAT_EQ(left.vertices[0].v, 10.0f / 128);
    EXPECT_FLOAT_EQ(left.vertices[1].v, 40.0f / 128);
    EXPECT_FLOAT_EQ(right.vertices[0].x, 16);
    EXPECT_FLOAT_EQ(right.vertices[2].x, 30);
    EXPECT_FLOAT_EQ(right.vertices[0].u, 0.0f);
    EXPECT_FLOAT_EQ(right.vertices[2].u, 14.0f / 64);
    // The colour's alpha of 128 goes into the vertex colour as 0x80.
    EXPECT_EQ(left.vertices[0].color, 0x80FFFFFFu);
    EXPECT_NE(left.piece, right.piece);
}

TEST_F(X3DTest, ATransformOnTheStackMapsImagesAndForcesBilinearFiltering) {
    Start();
    auto image = Image(16, 16);
    // Translation then scale, both concatenated inside, so a point p lands at (100, 50) + 2p: the
    // image's far corner x, 3 + 16 = 19, goes to 138, and the fill's bottom edge, 1 + 2 = 3, to y
    // 56.
    device->PushTransform(Translation(100, 50), true, true);
    device->PushTransform(Scaling(2, 2), true, true);
    device->DrawImage(image.get(), 3, 4, Rect(0, 0, 16, 16), Color::White, 0, false);
    device->FillRect(Rect(1, 1, 2, 2), Color::White, 0);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 2u);
    EXPECT_TRUE(device->mDraws[0].linearFilter);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[0].x, 100 + 2 * 3);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[0].y, 50 + 2 * 4);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[3].x, 100 + 2 * 19);
    EXPECT_FLOAT_EQ(device->mDraws[1].vertices[0].x, 102);
    EXPECT_FLOAT_EQ(device->mDraws[1].vertices[3].y, 56);
}

// Every image blit brings the texture filter to the one it asks for while the process-wide switch is on; while it
// is off no blit touches the filter and each draws with the filter in force.
TEST_F(X3DTest, ImageBlitsSetTheirFilterOnlyWhileTheBlitFilterSwitchIsOn) {
    Start();
    auto image = Image(16, 16);
    // Each case names one blit and whether it asks for bilinear filtering.
    struct Case {
        const char* name;
        bool wanted;
        std::function<void()> blit;
    };
    const Rect src(0, 0, 16, 16);
    const Case cases[] = {
        {"nearest", false, [&] { device->DrawImage(image.get(), 3, 4, src, Color::White, 0, false); }},
        {"bilinear", true, [&] { device->DrawImage(image.get(), 3, 4, src, Color::White, 0, true); }},
        {"stretched, fast", false,
         [&] {
             device->DrawImageStretched(image.get(), Rect(0, 0, 32, 32), src, nullptr, Color::White, 0, true, false);
         }},
        {"scaled", true,
         [&] { device->DrawImageScaled(image.get(), RectD(0, 0, 32, 32), src, Color::White, 0, true); }},
        {"under a transform", true,
         [&] {
             device->PushTransform(Translation(10, 10), true, true);
             device->DrawImage(image.get(), 3, 4, src, Color::White, 0, false);
             device->PopTransform();
         }},
    };
    // The switch is process-wide: on again whatever happens here.
    struct SwitchBack {
        ~SwitchBack() { X3DBlitFilterSwitch = true; }
    } switchBack;
    for (bool on : {true, false}) {
        X3DBlitFilterSwitch = on;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (on ? ", switch on" : ", switch off"));
            ASSERT_TRUE(device->BeginScene());
            // The filter is first set opposite to what the blit wants, so a blit that sets its own
            // filter must make exactly one filter call and change the result.
            device->SetLinearFilter(!c.wanted);
            const int calls = device->mFilterCalls;
            c.blit();
            device->EndScene();
            EXPECT_EQ(device->mFilterCalls - calls, on ? 1 : 0);
            ASSERT_EQ(device->mDraws.size(), 1u);
            // With the switch off, the blit draws with the opposite filter set just before it.
            EXPECT_EQ(device->mDraws[0].linearFilter, on ? c.wanted : !c.wanted);
            device->mDraws.clear();
        }
    }
}

TEST_F(X3DTest, ReferenceScaledDrawsLandAtTheScaledPlace) {
    Start();
    auto image = Image(40, 30);
    // A 400 x 300 layout on the 800 x 600 screen: position and size twice as large.
    device->DrawImageScaled(image.get(), RectD(2 * 15, 2 * 25, 2 * 40, 2 * 30), Rect(0, 0, 40, 30), Color::White, 0,
                            true);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    const auto& v = device->mDraws[0].vertices;
    // The destination rectangle is used as given: 30 + 80 = 110 and 50 + 60 = 110.
    EXPECT_FLOAT_EQ(v[0].x, 30);
    EXPECT_FLOAT_EQ(v[0].y, 50);
    EXPECT_FLOAT_EQ(v[3].x, 110);
    EXPECT_FLOAT_EQ(v[3].y, 110);
    EXPECT_TRUE(device->mDraws[0].linearFilter);
    // A zero-width source draws the texel column left of it across the destination.
    device->mDraws.clear();
    // Source x 5 with width 0: the 40-wide image sits in a 64-wide piece, so u spans texel 4 to 5,
    // 4/64 to 5/64, stretched over 8 pixels.
    device->DrawImageScaled(image.get(), RectD(0, 0, 8, 30), Rect(5, 0, 0, 30), Color::White, 0, false);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[0].u, 4.0f / 64);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[2].u, 5.0f / 64);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[2].x, 8);
}

// Drawing laid out for a 400 x 300 screen lands at twice its position and size on the 800 x 600 screen, whatever
// the context's translation and clip.
TEST_F(X3DTest, ReferenceSizeDrawingThroughTheContextIgnoresTheTranslation) {
    Start();
    X3DImage screen(device, 800, 600);
    auto image = Image(40, 30);
    // The same call with and without a translation must give the same vertices.
    for (int translation : {0, 37}) {
        Graphics g(&screen);
        g.Translate(translation, translation / 2);
        g.ClipRect(0, 0, 5, 5);
        // 15, 25 on a 400 x 300 layout doubles on the 800 x 600 app to (30, 50), and the 40 x 30
        // image to 80 x 60, ending at (110, 110).
        g.DrawImageAppScaled(image.get(), 15, 25, 400, 300);
        device->EndScene();
        ASSERT_EQ(device->mDraws.size(), 1u) << translation;
        const auto& v = device->mDraws[0].vertices;
        EXPECT_FLOAT_EQ(v[0].x, 30) << translation;
        EXPECT_FLOAT_EQ(v[0].y, 50) << translation;
        EXPECT_FLOAT_EQ(v[3].x, 110) << translation;
        EXPECT_FLOAT_EQ(v[3].y, 110) << translation;
        device->mDraws.clear();
    }
}

// A widget that draws one image.
class ImageWidget : public Widget {
public:
    // Holds the image without owning it.
    explicit ImageWidget(Image* image) : mImage(image) {}
    // Drawing the image is what lets the precaching walk find it.
    void Draw(Graphics* g) override { g->DrawImage(mImage, 2, 3); }
    Image* mImage;
};

TEST_F(X3DTest, PrecachingAWidgetUploadsTheImagesItDrawsOnlyIn3D) {
    Start();
    auto image = Image(20, 10);
    ImageWidget widget(image.get());
    widget.Resize(0, 0, 50, 50);
    // Without 3-D the walk uploads nothing.
    display->mIs3D = false;
    PrecacheWidgetImages(&widget);
    EXPECT_EQ(image->mTextureData, nullptr);
    display->mIs3D = true;
    // With 3-D the image gains texture data, although no draw reaches the device.
    PrecacheWidgetImages(&widget);
    EXPECT_NE(image->mTextureData, nullptr);
    EXPECT_TRUE(device->mDraws.empty()) << "precaching draws nothing";
}

TEST_F(X3DTest, ClipsThatCoverTheScreenAreNoClipAndOthersCutPolygons) {
    Start();
    const Point square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // This rectangle holds the whole 800 x 600 screen, so the polygon is drawn unclipped.
    const Rect whole(-5, -5, 900, 700);
    device->FillPoly(square, 4, &whole, Color::White, 0, 0, 0);
    const Rect outside(50, 50, 10, 10);
    // A clip away from the polygon drops it entirely.
    device->FillPoly(square, 4, &outside, Color::White, 0, 0, 0);
    const Rect half(5, 0, 100, 100);
    // A clip starting at x 5 cuts the square to its right half.
    device->FillPoly(square, 4, &half, Color::White, 0, 0, 0);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    // The whole square as a fan (two triangles), then the cut half as a fan of four corners.
    EXPECT_EQ(device->mDraws[0].count, 6 + 6);
    float minX = 1e9f;
    // The cut half's vertices start at index 6, after the uncut square's six.
    for (size_t i = 6; i < 12; ++i)
        minX = std::min(minX, device->mDraws[0].vertices[i].x);
    EXPECT_FLOAT_EQ(minX, 5);
}

TEST_F(X3DTest, SharedTexturesPackSmallImagesIntoCells) {
    // Shared textures are switched on before the device is built.
    Start(1024, true);
    ASSERT_TRUE(device->mSharedTexturesActive);
    auto small = Image(60, 31);
    // Share mode 1 acts as a key: images of one key may share a texture, and other keys get their
    // own.
    small->SetTextureShareMode(1);
    ASSERT_TRUE(device->PrepareImageTexture(small.get()));
    auto* data = dynamic_cast<X3DSharedTextureData*>(small->mTextureData);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->mSharedTexture, nullptr);
    // mMaxU 2.0 for a 60-wide image and mMaxV 31/30 show 30-texel tiles, so 60 x 31 takes a 2 x 2
    // grid of cells.
    EXPECT_EQ(data->mPieces.size(), 4u);
    EXPECT_FLOAT_EQ(data->mMaxU, 2.0f);
    EXPECT_FLOAT_EQ(data->mMaxV, 31.0f / 30.0f);
    // One shared texture is 4194304 bytes, 1024 x 1024 texels at four bytes each.
    EXPECT_EQ(GetSharedTextureMemory(), 4194304);
    // The cell's tile holds the image with a border of copied edge texels.
    auto* texture = static_cast<MemoryTexturePiece*>(data->mSharedTexture->mDevicePiece.Get());
    // The image is one colour, so the border texels copied from its edges read the same as its
    // inside.
    EXPECT_EQ(texture->Texel(0, 0), 0xFF336699u);
    EXPECT_EQ(texture->Texel(31, 31), 0xFF336699u);

    // Cells hold 30 texels of image, so 900 x 900 needs 30 x 30 = 900 of them.
    auto big = Image(900, 900);
    big->SetTextureShareMode(1);
    ASSERT_TRUE(device->PrepareImageTexture(big.get()));
    auto* bigData = dynamic_cast<X3DSharedTextureData*>(big->mTextureData);
    ASSERT_NE(bigData, nullptr);
    EXPECT_EQ(bigData->mSharedTexture, nullptr) << "900 cells fall back to ordinary pieces";

    auto other = Image(30, 30);
    // A different key makes its own shared texture.
    other->SetTextureShareMode(2);
    ASSERT_TRUE(device->PrepareImageTexture(other.get()));
    EXPECT_NE(dynamic_cast<X3DSharedTextureData*>(other->mTextureData)->mSharedTexture, data->mSharedTexture)
        << "another key never shares a texture";
}

// A device that cannot make the shared texture gives the image ordinary pieces, which fail too here: nothing is
// drawn, no shared texture is kept or counted, and the image draws once textures can be made again.
TEST_F(X3DTest, AnAtlasThatCannotBeMadeFallsBackToOrdinaryPieces) {
    Start(1024, true);
    auto image = Image(20, 20);
    image->SetTextureShareMode(1);
    // Failing textures stop both the shared texture and the ordinary pieces it falls back to.
    device->mFailTextures = true;
    device->DrawImage(image.get(), 0, 0, Rect(0, 0, 20, 20), Color::White, 0, false);
    device->EndScene();
    EXPECT_TRUE(device->mDraws.empty());
    auto* data = dynamic_cast<X3DSharedTextureData*>(image->mTextureData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mSharedTexture, nullptr);
    // A shared texture that was never made is not counted.
    EXPECT_EQ(GetSharedTextureMemory(), 0);
    device->mFailTextures = false;
    device->DrawImage(image.get(), 0, 0, Rect(0, 0, 20, 20), Color::White, 0, false);
    device->EndScene();
    EXPECT_EQ(device->mDraws.size(), 1u);
    // On the next draw the shared texture is made and counted.
    EXPECT_NE(dynamic_cast<X3DSharedTextureData*>(image->mTextureData)->mSharedTexture, nullptr);
    EXPECT_EQ(GetSharedTextureMemory(), 4194304);
}

// An image whose pixel buffer is not its logical size fills its cells from the smaller of the two, reading rows of
// the buffer's width: the parts of cells beyond the buffer stay as they were, and nothing is read past it.
TEST_F(X3DTest, AtlasCellsOfAStoredSizeImageCopyTheSmallerSize) {
    Start(1024, true);
    // A fixed seed makes a failure repeat; alpha is forced opaque.
    std::mt19937 rng(11);
    std::vector<uint32_t> px(40 * 20);
    for (uint32_t& p : px)
        p = 0xFF000000 | rng();
    // One logical size larger than the 40 x 20 buffer in both directions and one smaller.
    for (const auto& logical : {std::pair<int, int>(60, 31), std::pair<int, int>(20, 10)}) {
        MemoryImage image;
        image.SetBits(px.data(), 40, 20, true);
        image.SetLogicalSize(logical.first, logical.second);
        image.SetTextureShareMode(1);
        ASSERT_TRUE(device->PrepareImageTexture(&image));
        auto* data = dynamic_cast<X3DSharedTextureData*>(image.mTextureData);
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->mSharedTexture, nullptr);
        auto* texture = static_cast<MemoryTexturePiece*>(data->mSharedTexture->mDevicePiece.Get());
        // Only the overlap of buffer and logical size is copied: 40 x 20 in the first case, 20 x
        // 10 in the second.
        const int w = std::min(40, logical.first), h = std::min(20, logical.second);
        for (const auto& piece : data->mPieces) {
            const auto* cell = static_cast<const X3DSharedTexturePiece*>(piece.Get());
            for (int r = 0; r < kSharedTileSize; ++r)
                for (int c = 0; c < kSharedTileSize; ++c) {
                    // Cell texels sit one in from the cell's corner, past the border; x and y give
                    // the image position each texel came from.
                    const int x = cell->mX + c, y = cell->mY + r;
                    if (x < w && y < h) {
                        ASSERT_EQ(texture->Texel(cell->mCellX + 1 + c, cell->mCellY + 1 + r),
                                  px[size_t(y) * 40 + size_t(x)])
                            << logical.first << ": " << x << "," << y;
                    }
                }
            // The border after the copied part repeats its last column and its last row.
            const int wc = std::min(kSharedTileSize, w - cell->mX), hc = std::min(kSharedTileSize, h - cell->mY);
            // A cell lying wholly beyond the copied area has no copied part, so there is no border
            // to check.
            if (wc <= 0 || hc <= 0)
                continue;
            for (int r = 0; r < hc; ++r)
                ASSERT_EQ(texture->Texel(cell->mCellX + 1 + wc, cell->mCellY + 1 + r),
                          px[size_t(cell->mY + r) * 40 + size_t(cell->mX + wc - 1)])
                    << logical.first << ": border column of row " << cell->mY + r;
            for (int c = 0; c < wc; ++c)
                ASSERT_EQ(texture->Texel(cell->mCellX + 1 + c, cell->mCellY + 1 + hc),
                          px[size_t(cell->mY + hc - 1) * 40 + size_t(cell->mX + c)])
                    << logical.first << ": border row of column " << cell->mX + c;
        }
        // Releasing the cells keeps this case's cells out of the next one's shared texture.
        device->ReleaseImageTexture(&image);
    }
}

TEST_F(X3DTest, AFullSharedTextureMakesASecondOneCountedInBothMemoryStatistics) {
    Start(1024, true);
    auto first = Image(600, 1050); // 20 x 35 = 700 cells
    auto second = Image(600, 600); // 20 x 20 = 400 cells: more than the 324 left
    first->SetTextureShareMode(3);
    second->SetTextureShareMode(3);
    ASSERT_TRUE(device->PrepareImageTexture(first.get()));
    ASSERT_TRUE(device->PrepareImageTexture(second.get()));
    // The second image does not fit in what is left, so a second shared texture is made: two of
    // 4194304 bytes.
    EXPECT_EQ(GetSharedTextureMemory(), 8388608);
    int64_t images = 0;
    // Both statistics add the shared textures to the sum of the registered images' sizes.
    for (MemoryImage* image : app.mRegisteredImages)
        images += image->GetMemorySize();
    EXPECT_EQ(app.UpdateMemoryStatistics(), images + 8388608);
    EXPECT_EQ(app.GetMemoryUsedBetween(0, INT_MAX), images + 8388608);

    // Released cells go to the end of the free list; the next image of the key takes from the front.
    auto* data = dynamic_cast<X3DSharedTextureData*>(second->mTextureData);
    X3DSharedTexture* texture = data->mSharedTexture;
    // The second image holds 400 of its texture's 1024 cells.
    EXPECT_EQ(texture->mFreeCells.size(), 1024u - 400u);
    auto* firstCell = static_cast<X3DSharedTexturePiece*>(data->mPieces[0].Get());
    auto* lastCell = static_cast<X3DSharedTexturePiece*>(data->mPieces.back().Get());
    device->ReleaseImageTexture(second.get());
    // After release all 1024 are free again, with the image's last cell at the back of the list.
    EXPECT_EQ(texture->mFreeCells.size(), 1024u);
    EXPECT_EQ(texture->mFreeCells.back().Get(), lastCell);
    auto third = Image(30, 30);
    third->SetTextureShareMode(3);
    ASSERT_TRUE(device->PrepareImageTexture(third.get()));
    // The third image takes from the front of the list, not the released first cell.
    EXPECT_NE(static_cast<X3DSharedTextureData*>(third->mTextureData)->mPieces[0].Get(), firstCell);

    // Cleanup frees both shared textures and drops the texture data of images still holding cells.
    device->Cleanup();
    EXPECT_EQ(GetSharedTextureMemory(), 0);
    EXPECT_EQ(first->mTextureData, nullptr);
}

TEST_F(X3DTest, SwitchingSharedTexturesDropsTheSharedImagesTextures) {
    Start(1024, true);
    auto shared = Image(20, 20);
    shared->SetTextureShareMode(1);
    auto plain = Image(20, 20);
    ASSERT_TRUE(device->PrepareImageTexture(shared.get()));
    ASSERT_TRUE(device->PrepareImageTexture(plain.get()));
    // Asking for the state already in force changes nothing.
    device->SetSharedTextures(true);
    EXPECT_NE(shared->mTextureData, nullptr) << "the current state changes nothing";
    // Switching off drops the shared images' texture data and the shared textures' memory, but
    // leaves ordinary textures alone.
    device->SetSharedTextures(false);
    EXPECT_EQ(shared->mTextureData, nullptr);
    EXPECT_NE(plain->mTextureData, nullptr);
    EXPECT_FALSE(device->mSharedTexturesActive);
    EXPECT_EQ(GetSharedTextureMemory(), 0);
    // With sharing off, a share-mode image gets ordinary texture data.
    ASSERT_TRUE(device->PrepareImageTexture(shared.get()));
    EXPECT_EQ(dynamic_cast<X3DSharedTextureData*>(shared->mTextureData), nullptr);
}

// An image with no file behind it, drawn once in 3-D and then purged, keeps its pixels only in its texture; its
// pixels come back exactly.
TEST_F(X3DTest, APurgedImageGetsItsExactPixelsBackFromItsTexture) {
    Start();
    std::mt19937 rng(3);
    // Random values, alpha included, so every bit of every pixel must come back.
    std::vector<uint32_t> px(300 * 70);
    for (uint32_t& p : px)
        p = rng();
    MemoryImage image;
    image.SetBits(px.data(), 300, 70, true);
    // Drawing in 3-D gives the image its texture; 300 wide means two pieces, so the read-back must
    // join them.
    device->DrawImage(&image, 0, 0, Rect(0, 0, 300, 70), Color::White, 0, false);
    device->EndScene();
    // With purge mode on, purging drops mBits while the texture data stays.
    image.SetPurgeMode(true);
    image.PurgeBits();
    ASSERT_EQ(image.mBits, nullptr);
    ASSERT_NE(image.mTextureData, nullptr);
    const uint32_t* bits = image.GetBits();
    ASSERT_NE(bits, nullptr);
    for (size_t i = 0; i < px.size(); ++i)
        ASSERT_EQ(bits[i], px[i]) << i;
}

TEST_F(X3DTest, ReleasingATextureForgetsTheImageAndUnbindsItsPiece) {
    Start();
    auto image = Image(8, 8);
    // The draw leaves the image's piece bound and its quad waiting in the batch.
    device->DrawImage(image.get(), 0, 0, Rect(0, 0, 8, 8), Color::White, 0, false);
    ASSERT_NE(device->mCurrentPiece, nullptr);
    // Destroying the image releases its texture: the waiting batch is drawn first, then the bound
    // piece and the image's record are cleared.
    image.reset();
    EXPECT_EQ(device->mCurrentPiece, nullptr);
    EXPECT_TRUE(device->mTextureImages.empty());
    EXPECT_EQ(device->mDraws.size(), 1u) << "the batch was drawn before its texture went";
}

TEST_F(X3DTest, ThePreUploadGivesAnImageTextureDataOnlyIn3D) {
    Start();
    auto image = Image(10, 10);
    display->mIs3D = false;
    // Without 3-D the pre-upload leaves the image without texture data.
    app.CreateImageTexture(image.get());
    EXPECT_EQ(image->mTextureData, nullptr);
    display->mIs3D = true;
    app.CreateImageTexture(image.get());
    EXPECT_NE(image->mTextureData, nullptr);
    EXPECT_TRUE(device->mDraws.empty()) << "uploading draws nothing";
}

TEST_F(X3DTest, CleanupFreesEveryTextureAndTheDeviceObjects) {
    Start();
    auto a = Image(10, 10), b = Image(300, 300);
    device->DrawImage(a.get(), 0, 0, Rect(0, 0, 10, 10), Color::White, 0, false);
    // One image textured by drawing, which also opens a scene, and one by preparing alone.
    device->PrepareImageTexture(b.get());
    device->Cleanup();
    EXPECT_EQ(a->mTextureData, nullptr);
    EXPECT_EQ(b->mTextureData, nullptr);
    EXPECT_TRUE(device->mTextureImages.empty());
    // The device's own objects are cleaned once, and the scene opened by the draw is ended.
    EXPECT_EQ(device->mDeviceCleanups, 1);
    EXPECT_EQ(device->mFramesEnded, 1) << "the open scene was ended";
}

TEST_F(X3DTest, TrianglesAcrossPiecesAreCutPerPiece) {
    Start();
    auto image = Image(300, 100);
    // A triangle over the whole 300 x 100 image, which spans two pieces, drawn at an offset of 5,
    // 5.
    const TriVertex tri[1][3] = {{{0, 0, 0, 0, 1, 0}, {300, 0, 1, 0, 1, 0}, {0, 100, 0, 1, 1, 0}}};
    device->DrawTrianglesTex(tri, 1, nullptr, Color::White, 0, image.get(), 5, 5, false);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 2u) << "one fan per piece";
    // Each piece's fan keeps u inside its own piece, 0 to 1, and no vertex falls left of the
    // offset.
    for (const RecordedDraw& d : device->mDraws)
        for (const X3DVertex& v : d.vertices) {
            EXPECT_GE(v.u, -1e-5f);
            EXPECT_LE(v.u, 1.0f + 1e-5f);
            EXPECT_GE(v.x, 5 - 1e-3f);
        }
}

TEST_F(X3DTest, CoverageSpansDrawTheirOwnWidthOfTheMask) {
    Start();
    X3DImage screen(device, 800, 600);
    // A one-row mask of ten values, drawn as one ten-pixel span.
    const uint8_t coverage[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 255};
    const Span span = {0, 0, 10};
    screen.FillScanLinesWithCoverage(&span, 1, Color(255, 0, 0), 0, coverage, 0, 0, 10, 1);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    const auto& v = device->mDraws[0].vertices;
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[2].x, 10) << "ten pixels wide, not eleven";
    // The mask texture is 16 wide, the next power of two above 10, so u ends at 10/16.
    EXPECT_FLOAT_EQ(v[2].u, 10.0f / 16);
    EXPECT_FLOAT_EQ(v[1].y, 1);
    // The span's colour, opaque red, goes into the vertex colour; the mask supplies the coverage.
    EXPECT_EQ(v[0].color, 0xFFFF0000u);
    // A span that ends inside the mask ends there: its right edge is not drawn.
    device->mDraws.clear();
    // Five pixels wide: x and u stop at 5 and 5/16.
    const Span half = {0, 0, 5};
    screen.FillScanLinesWithCoverage(&half, 1, Color(255, 0, 0), 0, coverage, 0, 0, 10, 1);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[0].x, 0);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[2].x, 5) << "five pixels wide, not six";
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[2].u, 5.0f / 16);
    // Spans that start inside the mask draw that part where it lies.
    device->mDraws.clear();
    // A 4 x 3 mask placed at x 1: the span on row 2 from x 3, two wide, lies inside it.
    uint8_t mask[4 * 3] = {};
    const Span inner = {2, 3, 2};
    screen.FillScanLinesWithCoverage(&inner, 1, Color(255, 0, 0), 0, mask, 1, 0, 4, 3);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[0].x, 3);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[0].y, 2);
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[2].x, 5);
    // A colour of alpha 0 draws nothing.
    device->mDraws.clear();
    // Alpha 0 draws nothing, whatever the mask holds.
    screen.FillScanLinesWithCoverage(&span, 1, Color(255, 0, 0, 0), 0, coverage, 0, 0, 10, 1);
    device->EndScene();
    EXPECT_TRUE(device->mDraws.empty());
}

TEST_F(X3DTest, TheScreenImageForwardsFloatDrawsByTheirClip) {
    Start();
    X3DImage screen(device, 800, 600);
    auto image = Image(20, 20);
    // A 20 x 20 draw at 10.5 lies inside the 100 x 100 clip, so it goes through as a bilinear blit
    // at its fractional position.
    screen.DrawImageF(image.get(), 10.5f, 10.5f, Rect(0, 0, 20, 20), Rect(0, 0, 100, 100), Color::White, 0);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    EXPECT_TRUE(device->mDraws[0].linearFilter) << "inside the clip: a plain bilinear blit";
    EXPECT_FLOAT_EQ(device->mDraws[0].vertices[0].x, 10.5f);
    device->mDraws.clear();
    // At x 100 the image starts on the clip's right edge and is dropped.
    screen.DrawImageF(image.get(), 100, 10, Rect(0, 0, 20, 20), Rect(0, 0, 100, 100), Color::White, 0);
    device->EndScene();
    EXPECT_TRUE(device->mDraws.empty()) << "touching the clip's edge from outside";
    // At x 90 the image overlaps the edge, and the draw is cut so that no vertex goes past x 100.
    screen.DrawImageF(image.get(), 90, 10, Rect(0, 0, 20, 20), Rect(0, 0, 100, 100), Color::White, 0);
    device->EndScene();
    ASSERT_EQ(device->mDraws.size(), 1u);
    float maxX = 0;
    for (const X3DVertex& v : device->mDraws[0].vertices)
        maxX = std::max(maxX, v.x);
    EXPECT_FLOAT_EQ(maxX, 100) << "cut at the clip";
    // After ClearRect the screen image is still a hardware target.
    screen.ClearRect(Rect(0, 0, 10, 10));
    EXPECT_TRUE(screen.IsHardwareTarget());
}

} // namespace
