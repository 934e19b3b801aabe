// The images' entry into the triangle rasteriser: what it hands the members for each kind of texture, colour,
// format and environment; the image paths drawing through it against worked pixel values; and a rotated image
// drawn through the matrix path against a direct front-end call on the same quad.
#include "graphics/ImageRasterizer.h"
#include "ImageDrawReference.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "graphics/raster/RasterizeTriangleStrip.h"
#include "graphics/raster/TriangleRasterizer.h"
#include "platform/NativeDisplay.h"
#include "raster/RasterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

using namespace Lumo;
using DrawRef::Canvas;

namespace {

// One member call as the process's table received it.
struct MemberCall {
    // One captured call. It copies each struct the member received, so the checks can run after
    // the call returns. index is the table entry, taken from RecordMember's template argument.
    int index;
    RasterTexture texture;
    RasterColor color;
    RasterClip clip;
    RasterEnvironment env;
    void* dest;
    int32_t pitch;
};
// Global because table entries are plain function pointers with nowhere to keep state.
// RecordMembers and the loops below clear it.
std::vector<MemberCall> gMemberCalls;

// One instantiation per table entry. The vertices are ignored, because the tests check only what
// the entry chose and passed along.
template <int I>
void RecordMember(const RasterVertex*, void* dest, int32_t pitch, const RasterTexture* texture,
                  const RasterColor* color, const RasterClip* clip, const RasterEnvironment* env) {
    gMemberCalls.push_back({I, *texture, *color, *clip, *env, dest, pitch});
}

// The fold puts RecordMember<I> into entry I, so a recorded index equals the position of the entry
// that was called.
template <size_t... I> TriangleRasterizerTable RecordingTable(std::index_sequence<I...>) {
    TriangleRasterizerTable table;
    ((table.entry[I] = &RecordMember<int(I)>), ...);
    return table;
}

// Load commits the canvas, so the image's alpha flags follow its pixels.
std::unique_ptr<MemoryImage> ImageOf(const Canvas& c) {
    auto image = std::make_unique<MemoryImage>();
    DrawRef::Load(*image, c);
    return image;
}

// The image keeps the palettised form; EachTextureReachesTheMembersInItsOwnForm checks that no
// word buffer is made from it.
std::unique_ptr<MemoryImage> PalettisedImageOf(int width, int height, const std::vector<uint8_t>& indices,
                                               const std::vector<uint32_t>& palette) {
    auto image = std::make_unique<MemoryImage>();
    DrawRef::LoadPalettised(*image, width, height, indices, palette);
    return image;
}

// A quad covering (left, top) to (right, bottom) with the whole texture on it, as the image paths build quads.
std::vector<ImageVertex> Quad(float left, float top, float right, float bottom) {
    // Vertex order is top-left, top-right, bottom-left, bottom-right, with u and v spanning 0 to
    // 1. Passed with a count of 4, it reaches the members as two triangles.
    return {{left, top, 0, 0, 0xFFFFFFFF},
            {right, top, 1, 0, 0xFFFFFFFF},
            {left, bottom, 0, 1, 0xFFFFFFFF},
            {right, bottom, 1, 1, 0xFFFFFFFF}};
}

class ImageRasterizerTest : public testing::Test {
protected:
    // The table is process-wide, so the saved one is put back only when RecordMembers replaced it;
    // otherwise recording entries would outlive the test. The application's display pointer is
    // cleared because it may point at this fixture's display.
    void TearDown() override {
        if (mSavedTable) {
            gTriangleRasterizerTable = *mSavedTable;
            mSavedTable.reset();
        }
        app.mDisplay = nullptr;
    }
    // Puts a recording member into every entry of the process's table until the test ends.
    void RecordMembers() {
        // The copy is taken before the table is overwritten, so TearDown can restore the
        // application's members.
        mSavedTable = std::make_unique<TriangleRasterizerTable>(gTriangleRasterizerTable);
        gTriangleRasterizerTable = RecordingTable(std::make_index_sequence<kTriangleRasterizerCount>());
        gMemberCalls.clear();
    }
    // Gives the application a display of the 32-bit format.
    void AddDisplay() {
        // The fixture owns the display; the application holds only a raw pointer to it.
        mDisplay = std::make_unique<NativeDisplay>(&app);
        mDisplay->SetDefaultFormat();
        app.mDisplay = mDisplay.get();
    }

    TestSupport::TestEnvironment env;
    LumoAppBase app;
    std::unique_ptr<NativeDisplay> mDisplay;
    std::unique_ptr<TriangleRasterizerTable> mSavedTable;
    // A fixed seed makes the random trials repeat from run to run.
    std::mt19937 rng{4242};
};

TEST_F(ImageRasterizerTest, TheApplicationFillsTheProcessTable) {
    // Building the application must leave no entry empty.
    for (int i = 0; i < kTriangleRasterizerCount; ++i)
        EXPECT_NE(gTriangleRasterizerTable.entry[i], nullptr) << i;
}

// Each case draws nothing: two vertices make no triangle, there is no destination, or the texture
// has no width. The texture is scanned regardless. The 2 x 2 texture has an opaque, a translucent
// (0x80) and a transparent pixel, so both flags are set. The empty texture ends with transparency
// but no alpha. Pitch 64 is 16 words of 4 bytes.
TEST_F(ImageRasterizerTest, TheTextureIsCommittedBeforeAnythingElse) {
    RecordMembers();
    std::vector<uint32_t> dest(16 * 16);
    const std::vector<ImageVertex> quad = Quad(1, 1, 9, 9);
    struct Case {
        const char* name;
        int count;
        bool nullDest;
        bool emptyTexture;
    };
    const Case cases[] = {
        {"two vertices", 2, false, false},
        {"no destination", 4, true, false},
        {"a texture of no size", 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = std::make_unique<MemoryImage>();
        if (c.emptyTexture) {
            texture->Create(0, 4);
        } else {
            Canvas pixels(2, 2, 0xFF102030);
            pixels.At(1, 0) = 0x80405060;
            pixels.At(0, 1) = 0x00000000;
            texture->SetBits(pixels.px.data(), 2, 2, false);
        }
        // Creating or setting the bits leaves the image waiting for a scan.
        ASSERT_TRUE(texture->mNeedsScan);
        RasterizeTriangles(quad.data(), c.count, texture.get(), Color::White, 0, Rect(0, 0, 16, 16),
                           c.nullDest ? nullptr : dest.data(), 64, kPixelFormatArgb, false, false);
        EXPECT_FALSE(texture->mNeedsScan);
        EXPECT_EQ(texture->mHasAlpha, !c.emptyTexture);
        EXPECT_TRUE(texture->mHasTransparency);
        EXPECT_TRUE(gMemberCalls.empty());
    }
}

// The member index depends on the texture's form and alpha kind. Smooth sampling picks its own
// entry even for opaque content. A stored-size image reports its 3 x 2 buffer, not its 12 x 8
// logical size. A palettised texture passes its indices and palette directly. Its alpha kind comes
// from all 256 palette entries, so entry 200 changes the choice although no index uses it.
TEST_F(ImageRasterizerTest, EachTextureReachesTheMembersInItsOwnForm) {
    RecordMembers();
    std::vector<uint32_t> dest(16 * 16);
    const std::vector<ImageVertex> quad = Quad(1, 1, 9, 9);
    const std::vector<uint8_t> indices = {0, 1, 1, 0, 2, 2};
    std::vector<uint32_t> opaquePalette(256, 0xFF000000);
    opaquePalette[1] = 0xFF40FF40;
    opaquePalette[2] = 0xFF0000FF;
    std::vector<uint32_t> unusedTranslucent = opaquePalette;
    // Apart from this entry, both palettes are opaque throughout, so it alone makes the difference
    // between entries 72 and 73.
    unusedTranslucent[200] = 0x80FFFFFF; // no index refers to it

    enum class Form { kWords, kIndices };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<MemoryImage>()> make;
        bool smooth;
        int index;
        Form form;
        int width, height;
    };
    const Case cases[] = {
        {"opaque words", [&] { return ImageOf(Canvas(3, 2, 0xFF123456)); }, false, 18, Form::kWords, 3, 2},
        {"words with a transparent pixel",
         [&] {
             Canvas c(3, 2, 0xFF123456);
             c.At(2, 1) = 0x00123456;
             return ImageOf(c);
         },
         false, 19, Form::kWords, 3, 2},
        {"smooth, even when opaque", [&] { return ImageOf(Canvas(3, 2, 0xFF123456)); }, true, 20, Form::kWords, 3, 2},
        {"stored size: the buffer's texels",
         [&] {
             auto image = ImageOf(Canvas(3, 2, 0xFF123456));
             image->SetLogicalSize(12, 8);
             return image;
         },
         false, 18, Form::kWords, 3, 2},
        {"palettised, opaque palette", [&] { return PalettisedImageOf(3, 2, indices, opaquePalette); }, false, 72,
         Form::kIndices, 3, 2},
        {"palettised: alpha judged from all 256 entries",
         [&] { return PalettisedImageOf(3, 2, indices, unusedTranslucent); }, false, 73, Form::kIndices, 3, 2},
        {"palettised, smooth", [&] { return PalettisedImageOf(3, 2, indices, opaquePalette); }, true, 74,
         Form::kIndices, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gMemberCalls.clear();
        auto texture = c.make();
        RasterizeTriangles(quad.data(), 4, texture.get(), Color::White, 0, Rect(0, 0, 16, 16), dest.data(), 64,
                           kPixelFormatArgb, c.smooth, false);
        // The quad's two triangles each make one call with the same texture.
        ASSERT_EQ(gMemberCalls.size(), 2u);
        for (const MemberCall& call : gMemberCalls) {
            EXPECT_EQ(call.index, c.index);
            EXPECT_EQ(call.texture.width, c.width);
            EXPECT_EQ(call.texture.height, c.height);
            EXPECT_EQ(call.texture.texelCount, uint32_t(c.width * c.height));
            if (c.form == Form::kIndices) {
                EXPECT_EQ(call.texture.texels, static_cast<const void*>(texture->mIndices));
                EXPECT_EQ(call.texture.palette, texture->mPalette);
            } else {
                EXPECT_EQ(call.texture.texels, static_cast<const void*>(texture->mBits));
            }
        }
        if (c.form == Form::kIndices) {
            EXPECT_EQ(texture->mBits, nullptr) << "a palettised texture is never converted";
        }
    }
}

// With no texture, the entry depends on the colour: white, another constant, per-vertex, or the
// display format. A display format without a display makes no call. The clip arrives as edges, so
// Rect(2, 3, 10, 11) becomes x0 2, y0 3, x1 12, y1 14. The environment carries the application's
// saturation table and, with a display, its masks, shifts, bit counts and channel tables.
TEST_F(ImageRasterizerTest, ColourClipFormatAndEnvironment) {
    RecordMembers();
    std::vector<uint32_t> dest(16 * 16);
    // Inside the clip below: one member call with the triangle as it is.
    const std::vector<ImageVertex> tri = {{3, 4, 0, 0, 0}, {9, 5, 0, 0, 0}, {4, 9, 0, 0, 0}};
    struct Case {
        const char* name;
        bool display;
        int format;
        Color color;
        bool perVertex;
        int index; // -1: no member is called
    };
    const Case cases[] = {
        {"white into memory", false, kPixelFormatArgb, Color::White, false, 0},
        {"a colour", false, kPixelFormatArgb, Color(10, 20, 30, 40), false, 2},
        {"per-vertex colour", false, kPixelFormatArgb, Color::White, true, 4},
        {"display format without a display", false, kPixelFormat888, Color::White, false, -1},
        {"16-bit format without a display", false, kPixelFormat565, Color::White, false, -1},
        {"display format with a display", true, kPixelFormat888, Color(10, 20, 30, 40), false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gMemberCalls.clear();
        // Only the last case adds a display, so the cases before it run without one.
        if (c.display)
            AddDisplay();
        RasterizeTriangles(tri.data(), 3, nullptr, c.color, 0, Rect(2, 3, 10, 11), dest.data(), 64, c.format, false,
                           c.perVertex);
        if (c.index < 0) {
            EXPECT_TRUE(gMemberCalls.empty());
            continue;
        }
        ASSERT_EQ(gMemberCalls.size(), 1u);
        const MemberCall& call = gMemberCalls[0];
        EXPECT_EQ(call.index, c.index);
        EXPECT_EQ(call.color.alpha, c.color.alpha);
        EXPECT_EQ(call.color.red, c.color.red);
        EXPECT_EQ(call.color.green, c.color.green);
        EXPECT_EQ(call.color.blue, c.color.blue);
        EXPECT_EQ(call.clip.x0, 2);
        EXPECT_EQ(call.clip.y0, 3);
        EXPECT_EQ(call.clip.x1, 12);
        EXPECT_EQ(call.clip.y1, 14);
        EXPECT_EQ(call.dest, dest.data());
        EXPECT_EQ(call.pitch, 64);
        EXPECT_EQ(call.env.addClampTable, app.mSaturationTable);
        if (c.display) {
            const NativeDisplay& d = *app.mDisplay;
            EXPECT_EQ(call.env.mask[RasterEnvironment::kRed], d.mRedMask);
            EXPECT_EQ(call.env.mask[RasterEnvironment::kBlue], d.mBlueMask);
            EXPECT_EQ(call.env.shift[RasterEnvironment::kGreen], d.mGreenShift);
            EXPECT_EQ(call.env.bitCount[RasterEnvironment::kGreen], d.mGreenBits);
            EXPECT_EQ(call.env.colorTable[RasterEnvironment::kRed], d.mRedTable);
            EXPECT_EQ(call.env.colorTable[RasterEnvironment::kBlue], d.mBlueTable);
        }
    }
}

// The complete default format counts as a layout. Each break takes away or spoils one part: a
// missing table, zero bits, too many bits, a mask wider than its field, or a shift too far. Any
// one of them makes the layout unusable, as does having no display at all.
TEST_F(ImageRasterizerTest, ADisplayLayoutIsUsableOnlyWhenComplete) {
    AddDisplay();
    EXPECT_TRUE(HasDisplayLayout(ApplicationRasterEnvironment()));
    const std::function<void(NativeDisplay&)> breaks[] = {
        [](NativeDisplay& d) { d.mGreenTable = nullptr; }, [](NativeDisplay& d) { d.mRedBits = 0; },
        [](NativeDisplay& d) { d.mBlueBits = 9; },         [](NativeDisplay& d) { d.mRedMask = 0x1FF0000; },
        [](NativeDisplay& d) { d.mBlueShift = 30; },
    };
    for (size_t i = 0; i < std::size(breaks); ++i) {
        // The display is built fresh for each break, so only one part is wrong at a time.
        NativeDisplay broken(&app);
        broken.SetDefaultFormat();
        // One break clears the green table, so the pointer is saved and put back before the
        // display is destroyed.
        int32_t* table = broken.mGreenTable;
        breaks[i](broken);
        app.mDisplay = &broken;
        EXPECT_FALSE(HasDisplayLayout(ApplicationRasterEnvironment())) << i;
        broken.mGreenTable = table;
        app.mDisplay = nullptr;
    }
    EXPECT_FALSE(HasDisplayLayout(ApplicationRasterEnvironment()));
}

// Worked values, drawn through the members the application installed.

TEST_F(ImageRasterizerTest, AStoredSizeImageIsSampledAcrossItsWholeBuffer) {
    // Two stored texels, red and blue, with a logical width of 4. Shown four pixels wide, pixel k samples
    // u = k / 2 texels: the smooth sample moves from all red (its left neighbour clamped), through red with a
    // trace of blue and half and half, to blue. Shown eight wide, u = k / 4. Opaque samples cover 252 or 254 of
    // 255 and are written with their premultiplied channels.
    struct Case {
        const char* name;
        std::function<void(MemoryImage& dest, MemoryImage& src)> draw;
        std::vector<uint32_t> row;
    };
    const Case cases[] = {
        {"blit",
         [](MemoryImage& d, MemoryImage& s) { d.DrawImage(&s, 1, 1, Rect(0, 0, 4, 1), Color::White, 0); },
         {0xFFFB0000, 0xFFFD0000, 0xFF7D007D, 0xFF0000FD}},
        {"stretch to twice the logical width",
         [](MemoryImage& d, MemoryImage& s) {
             d.DrawImageStretched(&s, Rect(1, 1, 8, 1), Rect(0, 0, 4, 1), Rect(0, 0, 10, 3), Color::White, 0, true);
         },
         {0xFFFB0000, 0xFFFB0000, 0xFFFD0000, 0xFFBD003D, 0xFF7D007D, 0xFF3D00BD, 0xFF0000FD, 0xFF0000FB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer holds two opaque texels, red then blue, under a logical width of 4.
        const uint32_t stored[2] = {0xFFFF0000, 0xFF0000FF};
        auto src = std::make_unique<MemoryImage>();
        src->SetBits(stored, 2, 1, true);
        src->SetLogicalSize(4, 1);
        // The destination is a translucent fill, and every pixel outside the drawn row must keep
        // it.
        auto dest = ImageOf(Canvas(10, 3, 0x20304050));
        c.draw(*dest, *src);
        Canvas expected(10, 3, 0x20304050);
        for (size_t k = 0; k < c.row.size(); ++k)
            expected.At(1 + int(k), 1) = c.row[k];
        EXPECT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "");
        // Drawing samples the stored buffer and leaves its width at 2.
        EXPECT_EQ(src->mStoredWidth, 2);
    }
}

TEST_F(ImageRasterizerTest, TintedStretchesDrawWithTheConstantColour) {
    // Colour alpha 128 and channels (255, 128, 0) on texel 0xFF808080, nearest sampling: normal over opaque black
    // gives 0xFF3F1F00, over transparent black 0x7E7E3E00; additive onto 0xFFC8C8C8 adds (63, 31, 0).
    struct Case {
        const char* name;
        int drawMode;
        uint32_t before, after;
    };
    const Case cases[] = {
        {"normal over opaque black", DRAWMODE_NORMAL, 0xFF000000, 0xFF3F1F00},
        {"normal over transparent black", DRAWMODE_NORMAL, 0x00000000, 0x7E7E3E00},
        {"additive", DRAWMODE_ADDITIVE, 0xFFC8C8C8, 0xFFFFE7C8},
    };
    // The canary fills everything outside the target, so any write past the stretched area shows
    // up as a difference.
    const uint32_t canary = 0x5A5A5A5A;
    const Rect target(1, 2, 6, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = ImageOf(Canvas(2, 2, 0xFF808080));
        Canvas before(9, 8, canary);
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x)
                before.At(target.x + x, target.y + y) = c.before;
        auto dest = ImageOf(before);
        // The whole 2 x 2 source is stretched over the 6 x 4 target, with a clip spanning the full
        // 9 x 8 destination.
        dest->DrawImageStretched(src.get(), target, Rect(0, 0, 2, 2), Rect(0, 0, 9, 8), Color(255, 128, 0, 128),
                                 c.drawMode, true);
        Canvas expected(9, 8, canary);
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x)
                expected.At(target.x + x, target.y + y) = c.after;
        EXPECT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "");
    }
}

TEST_F(ImageRasterizerTest, AHalfTurnThroughTheMatrixMirrorsBothAxes) {
    // A 4 x 2 area turned half round about (5, 4) lands on pixels 3-6 and 3-4; pixel centres fall on texel
    // centres, so nearest sampling shows the area mirrored both ways.
    Canvas pixels(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.At(x, y) = 0xFF000000 | uint32_t(0x40 * x) << 16 | uint32_t(0x80 * y) << 8 | 0x11;
    auto src = ImageOf(pixels);
    auto dest = ImageOf(Canvas(10, 8, 0x01020304));
    TransformMatrix m;
    m.Rotate(float(M_PI));
    // The clip is the whole destination, the source area is the whole texture, and the last
    // argument selects nearest sampling.
    dest->DrawImageMatrix(src.get(), 5, 4, m, Rect(0, 0, 10, 8), Color::White, DRAWMODE_NORMAL, Rect(0, 0, 4, 2),
                          false);
    Canvas expected(10, 8, 0x01020304);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            expected.At(3 + i, 3 + j) = pixels.At(3 - i, 1 - j);
    EXPECT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "");
}

TEST_F(ImageRasterizerTest, TrianglesCoverTheirPixelsWithTheirColours) {
    // Vertices half a pixel right and down of (0, 0), (4, 0), (0, 4), moved by (2, 1): rows 1-4 from column 2
    // with 4, 3, 2 and 1 pixels.
    struct Case {
        const char* name;
        uint32_t vertexColor;
        Color color;
        uint32_t drawn;
    };
    const Case cases[] = {
        // Opaque white at every vertex and as the colour: whole parts 254, scaled to 253.
        {"per-vertex white", 0xFFFFFFFF, Color::White, 0xFFFDFDFD},
        // No vertex colour: the constant colour alone, red 255 scaled to 254.
        {"constant red", 0, Color(255, 0, 0, 255), 0xFFFE0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Vertex colour 0 in the second case stands for no vertex colour.
        const TriVertex tri[1][3] = {{{0.5f, 0.5f, 0, 0, 0, c.vertexColor},
                                      {4.5f, 0.5f, 0, 0, 0, c.vertexColor},
                                      {0.5f, 4.5f, 0, 0, 0, c.vertexColor}}};
        auto dest = ImageOf(Canvas(8, 7, 0x80000000));
        // The trailing 2 and 1 move the triangle right and down, and no texture is given.
        dest->DrawTrianglesTex(nullptr, tri, 1, Rect(0, 0, 8, 7), c.color, DRAWMODE_NORMAL, 2, 1, false);
        Canvas expected(8, 7, 0x80000000);
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4 - r; ++k)
                expected.At(2 + k, 1 + r) = c.drawn;
        EXPECT_EQ(DrawRef::Differences(expected, DrawRef::PixelsOf(*dest)), "");
    }
}

TEST_F(ImageRasterizerTest, DrawsIntoOutsidePixelsKeepToTheirPitchAndFormat) {
    // A 3 x 2 area at (1.5, 1.5), nearest sampling: pixel (2 + i, 2 + j) samples the centre of texel (i, j). Rows
    // are 9 words apart; the image that draws is 6 x 4, so column 6 onwards is outside its clip.
    Canvas pixels(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pixels.At(x, y) = 0xFF000000 | uint32_t(0x50 * x + 0x10) << 16 | uint32_t(0x70 * y + 0x08) << 8 | 0x33;
    auto src = ImageOf(pixels);
    // The drawing image is 6 x 4 and supplies the clip. The words written lie in the outside
    // memory, which is 9 words wide and 5 rows tall.
    auto self = ImageOf(Canvas(6, 4, 0));
    const int pitchWords = 9;
    struct Case {
        const char* name;
        int format;
        bool display;
        bool drawn;
    };
    const Case cases[] = {
        {"ARGB memory", kPixelFormatArgb, false, true},
        {"display format: the three fields only", kPixelFormat888, true, true},
        {"display format without a display", kPixelFormat888, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.display)
            AddDisplay();
        const uint32_t fill = 0xC3C3C3C3;
        // Every word starts as the fill, so any write outside the expected pixels shows up.
        std::vector<uint32_t> memory(size_t(pitchWords) * 5, fill);
        // Wider than the drawing image: the columns past its width must stay as they were.
        self->DrawImageFToBits(src.get(), 4.5f, 1.5f, Color::White, DRAWMODE_NORMAL, Rect(0, 0, 3, 2), false,
                               memory.data(), pitchWords * 4, c.format);
        self->DrawImageFToBits(src.get(), 1.5f, 1.5f, Color::White, DRAWMODE_NORMAL, Rect(0, 0, 3, 2), false,
                               memory.data(), pitchWords * 4, c.format);
        std::vector<uint32_t> expected(memory.size(), fill);
        if (c.drawn) {
            // The display format writes only the three colour fields, so the top byte of a written
            // word ends as 0 rather than the texel's alpha.
            const uint32_t keep = c.format == kPixelFormatArgb ? 0xFFFFFFFF : 0x00FFFFFF;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 3; ++i) {
                    expected[size_t(2 + j) * pitchWords + size_t(2 + i)] = pixels.At(i, j) & keep;
                    // The first draw lands on columns 5 to 7, but only column 5 is inside the
                    // 6-wide image, so only texel column 0 of it is expected.
                    if (5 + i < 6)
                        expected[size_t(2 + j) * pitchWords + size_t(5 + i)] = pixels.At(i, j) & keep;
                }
        }
        for (size_t i = 0; i < memory.size(); ++i)
            EXPECT_EQ(memory[i], expected[i]) << "word " << i % pitchWords << "," << i / pitchWords;
        // Clearing the display keeps it out of the next case, which must run without one.
        app.mDisplay = nullptr;
    }
}

// Each channel sum saturates: 0x80 + 0x90, 0xC0 + 0x60 and 0x40 + 0xF0 all pass 255. The 2 x 2
// area at (1, 1) therefore becomes 0x00FFFFFF, with the top byte dropped as for any display-format
// write. Pitch 16 bytes is 4 words.
TEST_F(ImageRasterizerTest, AdditiveDrawsIntoTheDisplayFormatSaturateThroughItsTables) {
    AddDisplay();
    auto src = ImageOf(Canvas(2, 2, 0xFF80C040));
    auto self = ImageOf(Canvas(4, 4, 0));
    std::vector<uint32_t> memory(16, 0xFF9060F0);
    self->DrawImageFToBits(src.get(), 1, 1, Color::White, DRAWMODE_ADDITIVE, Rect(0, 0, 2, 2), false, memory.data(), 16,
                           kPixelFormat888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(memory[size_t(y) * 4 + size_t(x)], inside ? 0x00FFFFFFu : 0xFF9060F0u) << x << "," << y;
        }
}

// The matrix path and a direct call of the front end with the same quad, texture and colour agree pixel for
// pixel. The direct call takes its texture from copies of the image's pixels, judges the alpha kind itself and
// draws with its own member table and environment.

struct MatrixRoute {
    // One route through the matrix path: palettised or word pixels, logical size larger than the
    // buffer, smooth or nearest sampling, tint colour and draw mode.
    const char* name;
    bool palettised;
    bool storedSize;
    bool smooth;
    Color color;
    int drawMode;
};

// Failure messages show the route's name rather than raw bytes.
void PrintTo(const MatrixRoute& route, std::ostream* os) {
    *os << route.name;
}

class MatrixAgainstDirect : public ImageRasterizerTest, public testing::WithParamInterface<MatrixRoute> {};

// Each of 12 random trials draws with the matrix path into an image. It then draws the same quad
// straight through the front end into a copy of the starting pixels, using its own member table
// and environment. Every pixel must match, nothing may change outside the bounded clip, and at
// least one trial must change something.
TEST_P(MatrixAgainstDirect, RotatedImagesMatch) {
    const MatrixRoute& route = GetParam();
    TriangleRasterizerTable table;
    InitTriangleRasterizers(table);
    const RasterTest::TestEnvironment rasterEnv(RasterTest::Layout::kArgb);
    bool anyDrawn = false;
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        // Sources are 4 to 15 pixels on a side.
        const int sw = 4 + int(rng() % 12), sh = 4 + int(rng() % 12);
        std::vector<uint8_t> indices;
        std::vector<uint32_t> palette;
        Canvas words;
        std::unique_ptr<MemoryImage> src;
        if (route.palettised) {
            DrawRef::RandomPalettised(rng, sw, sh, indices, palette);
            // The padding entries are fully transparent. The judgement below covers all 256, as
            // the image judges its palette.
            palette.resize(256, 0);
            src = PalettisedImageOf(sw, sh, indices, palette);
        } else {
            words = DrawRef::RandomSprite(rng, sw, sh);
            src = ImageOf(words);
        }
        // A stored-size route triples the logical width and doubles the logical height over the
        // buffer.
        const int logicalW = route.storedSize ? sw * 3 : sw, logicalH = route.storedSize ? sh * 2 : sh;
        if (route.storedSize)
            src->SetLogicalSize(logicalW, logicalH);

        const Canvas before = DrawRef::RandomSprite(rng, 48, 40);
        auto dest = ImageOf(before);
        // The offset is 0 to 2 and the size is at most the logical size less 2, so the area never
        // passes the logical right or bottom edge.
        const Rect srcRect(int(rng() % 3), int(rng() % 3), logicalW - 2 - int(rng() % 2), logicalH - 2);
        // x and y fall in [0, 48) and [0, 40) in steps of 0.01, so the centre lands inside the 48
        // x 40 destination.
        const float x = float(rng() % 4800) / 100.0f, y = float(rng() % 4000) / 100.0f;
        TransformMatrix m;
        // Scales run from 0.5 to 2.49 on each axis, and the angle is anywhere in a full turn.
        m.Scale(0.5f + float(rng() % 200) / 100.0f, 0.5f + float(rng() % 200) / 100.0f);
        m.Rotate(float(rng() % 6283) / 1000.0f);
        // The clip can run past the destination; the direct call takes its intersection with the
        // image.
        const Rect clip(int(rng() % 8), int(rng() % 8), 30 + int(rng() % 30), 25 + int(rng() % 25));
        dest->DrawImageMatrix(src.get(), x, y, m, clip, route.color, route.drawMode, srcRect, route.smooth);

        // The same quad: the area centred on the origin, through the matrix, moved by (x, y) less half a pixel.
        const float w = float(srcRect.width), h = float(srcRect.height);
        // Texture coordinates are fractions of the logical size, worked in double before narrowing
        // to float.
        const float u0 = float(double(srcRect.x) / logicalW), u1 = float(double(srcRect.x + srcRect.width) / logicalW);
        const float v0 = float(double(srcRect.y) / logicalH), v1 = float(double(srcRect.y + srcRect.height) / logicalH);
        TriangleVertex quad[4] = {{-w / 2, -h / 2, u0, v0, 0xFFFFFFFF},
                                  {w / 2, -h / 2, u1, v0, 0xFFFFFFFF},
                                  {-w / 2, h / 2, u0, v1, 0xFFFFFFFF},
                                  {w / 2, h / 2, u1, v1, 0xFFFFFFFF}};
        // Each corner goes through the matrix and then moves by (x, y) less half a pixel, giving
        // the quad the matrix path is compared against.
        for (TriangleVertex& v : quad) {
            const Vector2 p = m * Vector2(v.x, v.y);
            v.x = p.x + x - 0.5f;
            v.y = p.y + y - 0.5f;
        }
        RasterTextureSource texture;
        texture.width = sw;
        texture.height = sh;
        // The texture counts as transparent if any pixel or palette entry has alpha 0. It counts
        // as having alpha if any has an alpha strictly between 0 and 255.
        const std::vector<uint32_t>& judged = route.palettised ? palette : words.px;
        for (uint32_t p : judged) {
            texture.hasTransparent |= (p >> 24) == 0;
            texture.hasAlpha |= (p >> 24) != 0 && (p >> 24) != 255;
        }
        if (route.palettised) {
            texture.indices = indices.data();
            texture.palette = palette.data();
        } else {
            texture.words = words.px.data();
        }
        Canvas direct = before;
        const Rect bounded = Rect::Intersection(clip, Rect(0, 0, 48, 40));
        // RasterColor takes its channels in the order alpha, red, green, blue.
        const RasterColor color = {route.color.alpha, route.color.red, route.color.green, route.color.blue};
        // The pitch is given in bytes, 48 words of 4.
        RasterizeTriangleStrip(quad, 4, &texture, color, route.drawMode,
                               {bounded.x, bounded.y, bounded.width, bounded.height}, direct.px.data(), 48 * 4,
                               kRasterFormatArgb, route.smooth, false, *rasterEnv, table);

        const Canvas drawn = DrawRef::PixelsOf(*dest);
        // An ASSERT ends the test at the first trial that differs, and SCOPED_TRACE names that
        // trial.
        ASSERT_EQ(DrawRef::Differences(direct, drawn), "");
        // Without this, a route that drew nothing on either side would still pass the comparison.
        anyDrawn |= !DrawRef::Differences(before, drawn).empty();
        ASSERT_TRUE(DrawRef::SameOutside(before, drawn, bounded));
        // Palettised sources must never gain a word buffer, and word sources must keep theirs.
        EXPECT_EQ(src->mBits == nullptr, route.palettised);
    }
    EXPECT_TRUE(anyDrawn);
}

const MatrixRoute kMatrixRoutes[] = {
    {"Nearest", false, false, false, Color::White, DRAWMODE_NORMAL},
    {"Smooth", false, false, true, Color::White, DRAWMODE_NORMAL},
    {"TintedAdditive", false, false, false, Color(200, 120, 255, 180), DRAWMODE_ADDITIVE},
    {"TintedSmooth", false, false, true, Color(90, 255, 30, 230), DRAWMODE_NORMAL},
    {"StoredSize", false, true, true, Color::White, DRAWMODE_NORMAL},
    {"Palettised", true, false, false, Color::White, DRAWMODE_NORMAL},
    {"PalettisedSmoothAdditive", true, false, true, Color(255, 255, 128, 200), DRAWMODE_ADDITIVE},
    {"PalettisedStoredSize", true, true, false, Color::White, DRAWMODE_NORMAL},
};

// Each instantiated test is named after its route.
INSTANTIATE_TEST_SUITE_P(Routes, MatrixAgainstDirect, testing::ValuesIn(kMatrixRoutes),
                         [](const testing::TestParamInfo<MatrixRoute>& test) { return test.param.name; });

} // namespace

// Without an application the entry still draws into memory, with a saturation table of the same values.
TEST(ImageRasterizerWithoutApplication, AddsThroughABuiltInTable) {
    // This test runs outside the fixture, so no application exists.
    ASSERT_EQ(gApp, nullptr);
    const RasterEnvironment env = ApplicationRasterEnvironment();
    ASSERT_NE(env.addClampTable, nullptr);
    // The built-in table maps each sum from 0 to 511 to itself up to 255 and to 255 above.
    for (int i : {0, 1, 200, 255, 256, 400, 511})
        EXPECT_EQ(env.addClampTable[i], i < 256 ? i : 255) << i;
    EXPECT_FALSE(HasDisplayLayout(env));

    // The members installed here draw with the built-in environment, since there is no application
    // to supply one.
    InitTriangleRasterizers();
    std::vector<uint32_t> dest(4 * 4, 0x40A0B0C0);
    const std::vector<ImageVertex> quad = Quad(0, 0, 2, 2);
    // The quad spans 0 to 2 on each axis, so only the top-left 2 x 2 pixels change. Additive
    // drawing leaves their alpha 0x40 as it was.
    RasterizeTriangles(quad.data(), 4, nullptr, Color(100, 100, 100, 255), DRAWMODE_ADDITIVE, Rect(0, 0, 4, 4),
                       dest.data(), 16, kPixelFormatArgb, false, false);
    // Channels scaled to 99 and added: 0xA0 + 99 = 259 saturates, 0xB0 and 0xC0 too.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest[size_t(y) * 4 + size_t(x)], (x < 2 && y < 2) ? 0x40FFFFFFu : 0x40A0B0C0u) << x << y;
}
