// The bitmap font: measuring with kerning and spacing (held to the int range), layer choice by tags, draw order across
// layers, the draw list's limit, drawing without allocation, scaled layers, and a golden picture of the committed test
// font.
#include "graphics/ImageFont.h"
#include "AllocationCounter.h"
#include "GoldenPicture.h"
#include "RecordingApp.h"
#include "RecordingImage.h"
#include "TestUtil.h"
#include "graphics/CalcBoundsImage.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLib.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

using namespace Lumo;
using TestSupport::AppHarness;
using TestSupport::ImageCall;
using TestSupport::RecordingImage;
using TestUtil::TempDir;

namespace {

// Glyph cells of 8 x 10 in a white image: row 0 for the first layer, row 1 for the second.
const char* kTwoLayers = "CreateLayer First;\n"
                         "LayerSetImage First \"g.png\";\n"
                         "LayerSetAscent First 10;\n"
                         "LayerSetCharWidths First (\"A\" \"V\") (9 8);\n"
                         "LayerSetImageMap First (\"A\" \"V\") ((0 0 8 10) (8 0 8 10));\n"
                         "LayerSetKerningPairs First (\"AV\") (-3);\n"
                         "LayerSetSpacing First 1;\n"
                         "CreateLayerFrom Second First;\n"
                         "LayerSetImageMap Second (\"A\" \"V\") ((0 10 8 10) (8 10 8 10));\n"
                         "LayerSetCharOrders Second (\"V\") (-1);\n"
                         "CreateLayerFrom Bold First;\n"
                         "LayerRequireTags Bold (\"bold\");\n"
                         "LayerSetImageMap Bold (\"A\") ((0 20 8 10));\n";

// Each test gets a fresh temporary folder holding an all-white glyph sheet and the three-layer
// description above, plus a font loaded from them. SetUp asserts both the PNG write and the load,
// so a test body never runs against a half-built font.
class FontFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The sheet is 16 x 30: three rows of 8 x 10 cells at y 0, 10 and 20, matching the image
        // maps of First, Second and Bold, with A at x 0 and V at x 8.
        std::vector<uint32_t> bits(16 * 30 + 1, 0xFFFFFFFFu);
        ImageLib::Image image(bits.data(), 16, 30, false);
        ASSERT_TRUE(ImageLib::WritePNG(dir / "g.png", &image));
        TestUtil::WriteFileText(dir / "font.txt", kTwoLayers);
        // The font reads the description from the folder and finds g.png beside it; the third
        // argument is passed as false throughout this file.
        font.reset(new ImageFont(&h.App(), dir / "font.txt", false));
        ASSERT_TRUE(font->fontData->loaded);
    }
    AppHarness h;
    TempDir dir;
    std::unique_ptr<ImageFont> font;
};

// Widths come from LayerSetCharWidths, so A is 9, not its 8-pixel cell. For "AV", V adds its 8,
// the spacing 1 and the AV kerning -3, giving 9 + 8 + 1 - 3 = 15. CharWidthKern('V', 'A') is V's
// advance after an A: 8 + 1 - 3 = 6. ReplaceMissingChars swaps only the character no layer maps
// and keeps the A.
TEST_F(FontFixture, KerningAndSpacingActOnlyAfterTheFirstCharacter) {
    EXPECT_EQ(font->CharWidth('A'), 9);
    EXPECT_EQ(font->StringWidth(UniString("AV")), 9 + 8 - 2);
    EXPECT_EQ(font->CharWidthKern('V', 'A'), 6);
    EXPECT_EQ(font->CharWidth('Q'), 0) << "a glyph without width";
    EXPECT_EQ(font->CharWidth(0x4E00), 0) << "a character no layer has";
    UniString missing("A");
    missing.PushBack(0x4E00);
    EXPECT_FALSE(font->CanDrawString(missing));
    EXPECT_TRUE(font->CanDrawString(UniString("VA")));
    font->ReplaceMissingChars(missing, '?');
    EXPECT_EQ(missing.CharAt(1), '?');
    EXPECT_EQ(font->GetAscent(), 10);
    EXPECT_EQ(font->GetExtraSpacing(), 1);
}

// Bold is left out at first because it requires the tag "bold", so two layers are active. Tags
// match without regard to case, so "BOLD" is a duplicate and makes AddTag return false.
// EnsurePrepared rebuilds the active list after each change. Disabling the layer by name, also
// matched without case, removes it even though the tag is still set.
TEST_F(FontFixture, ATaggedLayerJoinsOnlyWithItsTagAndAnOverrideHidesIt) {
    EXPECT_EQ(font->activeLayers.size(), 2u);
    EXPECT_TRUE(font->AddTag("Bold"));
    EXPECT_FALSE(font->AddTag("BOLD"));
    EXPECT_TRUE(font->HasTag("BOLD"));
    font->EnsurePrepared();
    EXPECT_EQ(font->activeLayers.size(), 3u);
    font->SetLayerEnabled("BOLD", false);
    font->EnsurePrepared();
    EXPECT_EQ(font->activeLayers.size(), 2u);
    EXPECT_TRUE(font->RemoveTag("bold"));
    EXPECT_FALSE(font->HasTag("BOLD"));
}

// Bold is inactive, so two layers times two glyphs make four draws. Order -1 puts Second's V ahead
// of everything else. The order-0 draws then go character by character and, within a character,
// layer by layer. The glyph top is the baseline 40 less the ascent 10, and V's pen is 50 + 9 + 1 -
// 3 = 57.
TEST_F(FontFixture, LowerOrdersDrawUnderEveryGlyphOfOrderZero) {
    RecordingImage dest(400, 100);
    Graphics g(&dest);
    g.SetColor(Color(10, 20, 30, 200));
    g.SetDrawMode(1);
    font->DrawString(&g, 50, 40, UniString("AV"), g.mColor, g.mClipRect);
    const std::vector<ImageCall> draws = dest.Calls("DrawImage");
    ASSERT_EQ(draws.size(), 4u);
    // V of the second layer (order -1) first, then A of both layers and V of the first in list order.
    EXPECT_EQ(draws[0].src.y, 10);
    EXPECT_EQ(draws[0].src.x, 8);
    EXPECT_EQ(draws[1].src.y, 0);
    EXPECT_EQ(draws[1].src.x, 0);
    EXPECT_EQ(draws[2].src.y, 10);
    EXPECT_EQ(draws[2].src.x, 0);
    EXPECT_EQ(draws[3].src.y, 0);
    EXPECT_EQ(draws[3].src.x, 8);
    EXPECT_EQ(draws[1].x, 50);
    EXPECT_EQ(draws[1].y, 30) << "the baseline lies ascent below the glyph top";
    EXPECT_EQ(draws[3].x, 50 + 9 + 1 - 3);
    EXPECT_EQ(draws[1].color, Color(10, 20, 30, 200)) << "white layer colours keep the colour";
    EXPECT_EQ(draws[1].drawMode, 1);
    EXPECT_EQ(g.GetDrawMode(), 1);
    EXPECT_FALSE(g.GetColorizeImages()) << "the context's settings come back";
    EXPECT_FALSE(g.GetLinearBlend());
}

// The bounds run from A's left edge at 50 to the right edge of V's 8-wide cell at 57, giving 15.
// They run from y 30 down one 10-pixel glyph height.
TEST_F(FontFixture, TheBoundsImageMeasuresADrawnString) {
    CalcBoundsImageEx bounds(nullptr, false);
    bounds.mGraphics.SetFont(font.get());
    bounds.mGraphics.DrawString(UniString("AV"), 50, 40);
    const Rect r = bounds.GetBoundsRect();
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 30);
    EXPECT_EQ(r.width, 9 + 1 - 3 + 8);
    EXPECT_EQ(r.height, 10);
}

// Layer names match without case. White times (255, 0, 0, 255) leaves red. White plus (0, 200, 0,
// 0) passes 255 in green and is held there. A drawing colour with alpha 0 issues no draw at all,
// and an empty string issues no call of any kind.
TEST_F(FontFixture, LayerColoursMultiplyAndAddAndAnInvisibleColourStillAdvances) {
    font->SetLayerColorMult("first", Color(255, 0, 0, 255));
    font->SetLayerColorAdd("SECOND", Color(0, 200, 0, 0));
    RecordingImage dest(400, 100);
    Graphics g(&dest);
    g.SetColor(Color(255, 255, 255, 255));
    font->DrawString(&g, 0, 40, UniString("A"), g.mColor, g.mClipRect);
    const std::vector<ImageCall> draws = dest.Calls("DrawImage");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].color, Color(255, 0, 0, 255));
    EXPECT_EQ(draws[1].color, Color(255, 255, 255, 255)) << "an added colour is capped at 255";
    dest.Clear();
    g.SetColor(Color(255, 255, 255, 0));
    font->DrawString(&g, 0, 40, UniString("AV"), g.mColor, g.mClipRect);
    EXPECT_EQ(dest.Count("DrawImage"), 0);
    dest.Clear();
    font->DrawString(&g, 0, 40, UniString(""), g.mColor, g.mClipRect);
    EXPECT_TRUE(dest.mCalls.empty());
}

// 3000 A's over two layers make 6000 glyph-layer pairs, but only 4096 reach the image. The
// destination is 200000 wide, so the 3000 pens, 10 apart, all land on it and clipping plays no
// part in the count.
TEST_F(FontFixture, GlyphLayerPairsPastTheDrawListAreDropped) {
    RecordingImage dest(200000, 100);
    Graphics g(&dest);
    const UniString text(3000, 'A');
    font->DrawString(&g, 0, 40, text, g.mColor, g.mClipRect);
    EXPECT_EQ(dest.Count("DrawImage"), 4096) << "3000 characters of two layers";
}

// Scale 2 doubles the ascent, the char width (9 to 18) and each glyph's prescaled cell (8 x 10 to
// 16 x 20). The layer draws from a resampled image it owns. prescaledRects is indexed by character
// code, so it must reach past 'V'.
TEST_F(FontFixture, ScaledLayersDrawFromResampledGlyphs) {
    font->SetScale(2);
    font->EnsurePrepared();
    EXPECT_EQ(font->GetAscent(), 20);
    ASSERT_FALSE(font->activeLayers.empty());
    const ActiveFontLayer& layer = font->activeLayers[0];
    ASSERT_TRUE(layer.image);
    EXPECT_TRUE(layer.image->ownsImage);
    ASSERT_GT(layer.prescaledRects.size(), size_t('V'));
    EXPECT_EQ(layer.prescaledRects['A'].width, 16);
    EXPECT_EQ(layer.prescaledRects['A'].height, 20);
    EXPECT_EQ(font->CharWidth('A'), 18);
}

// Duplicate shares the loaded data, which raises its reference count to 2. DuplicateWithOwnData
// gets separate data with the same measurements. ShiftLayers on the original therefore moves only
// the shared layers, and the copy's offset stays 0.
TEST_F(FontFixture, DuplicatesShareTheDataAndOwnCopiesDoNot) {
    std::unique_ptr<Font> copy(font->Duplicate());
    EXPECT_TRUE(font->IsSameFont(copy.get()));
    EXPECT_EQ(font->fontData->refCount, 2);
    std::unique_ptr<ImageFont> own(font->DuplicateWithOwnData());
    EXPECT_FALSE(font->IsSameFont(own.get()));
    EXPECT_EQ(own->StringWidth(UniString("AV")), 15);
    font->ShiftLayers(2, 3);
    EXPECT_EQ(font->fontData->FindLayer("FIRST")->offsetX, 2);
    EXPECT_EQ(own->fontData->FindLayer("FIRST")->offsetX, 0);
}

// The first DrawString runs before counting so that anything made lazily on first use is excluded.
// GetBits was already called on the target, and only the second, identical call is counted.
TEST_F(FontFixture, DrawingIntoAPreparedImageAllocatesNothing) {
    MemoryImage target(&h.App());
    target.Create(300, 40);
    target.GetBits();
    Graphics g(&target);
    g.SetColor(Color(200, 100, 50));
    const UniString text("AVAVA VAVA");
    font->DrawString(&g, 5, 20, text, g.mColor, g.mClipRect);
    const long before = AllocationCount();
    font->DrawString(&g, 5, 20, text, g.mColor, g.mClipRect);
    EXPECT_EQ(AllocationCount() - before, 0);
}

// The committed test font, drawn as a person would see it: white letters with a black outline.
TEST(ImageFontGolden, ALineOfTheTestFontMatchesTheCommittedPicture) {
    // The fixture font is drawn in white on a fixed blue-grey fill with the baseline at y 19.
    // BitsChanged follows the direct writes into the buffer.
    AppHarness h;
    ImageFont font(&h.App(), TestUtil::FixturePath("fonts/TestFont"), false);
    ASSERT_TRUE(font.fontData->loaded);
    MemoryImage target(&h.App());
    target.Create(380, 26);
    uint32_t* bits = target.GetBits();
    for (int i = 0; i < 380 * 26; ++i)
        bits[i] = 0xFF3A6EA5u;
    target.BitsChanged();
    Graphics g(&target);
    g.SetFont(&font);
    g.SetColor(Color::White);
    g.DrawString(UniString("The quick brown fox jumps over AV To. 0123"), 4, 19);
    // The count of pixels that differ from the fill is a check, separate from the golden
    // comparison, that some text reached the image.
    int inked = 0;
    for (int i = 0; i < 380 * 26; ++i)
        inked += bits[i] != 0xFF3A6EA5u;
    EXPECT_GT(inked, 1000) << "the text is drawn";
    TestUtil::ExpectGoldenPicture(target.GetBits(), 380, 26, "fonts/TestFont-line.png");
}

} // namespace

TEST(ImageFontWidth, WidthsPastTheIntRangeAreHeldToIt) {
    // A damaged font description can give a spacing whose advances, alone or summed, pass the int range.
    AppHarness h;
    TempDir dir;
    std::vector<uint32_t> bits(16 * 10, 0xFFFFFFFFu);
    ImageLib::Image image(bits.data(), 16, 10, false);
    ASSERT_TRUE(ImageLib::WritePNG(dir / "g.png", &image));
    // Each case gives the spacing text written into the description, the string, and the width
    // StringWidth must return.
    const struct {
        const char* spacing;
        const char* text;
        int width;
    } cases[] = {
        {"2147483647", "A", 9},
        {"2147483647", "AA", std::numeric_limits<int>::max()},
        {"2147483647", "AAAA", std::numeric_limits<int>::max()},
        {"-2147483648", "AA", 9},
        {"-2147483648", "AAAA", 9},
        {"1000000000", "AAA", 2000000021},
    };
    // With A's kerning of -3 against a preceding A, each A after the first adds 9 + spacing - 3.
    // Spacing 1000000000 over "AAA" gives 9 + 2 x 1000000006 = 2000000021, still inside the range.
    // INT_MAX spacing over two or more A's passes it and is held at INT_MAX. INT_MIN spacing gives
    // 9, the first glyph's width, rather than a negative or wrapped sum.
    for (const auto& c : cases) {
        TestUtil::WriteFileText(dir / "font.txt",
                                std::string("CreateLayer Main;\n"
                                            "LayerSetImage Main \"g.png\";\n"
                                            "LayerSetAscent Main 10;\n"
                                            "LayerSetCharWidths Main (\"A\" \"V\") (9 8);\n"
                                            "LayerSetImageMap Main (\"A\" \"V\") ((0 0 8 10) (8 0 8 10));\n"
                                            "LayerSetKerningPairs Main (\"AA\") (-3);\n"
                                            "LayerSetSpacing Main ") +
                                    c.spacing + ";\n");
        ImageFont font(&h.App(), dir / "font.txt", false);
        ASSERT_TRUE(font.fontData->loaded) << c.spacing;
        EXPECT_EQ(font.StringWidth(UniString(c.text)), c.width) << c.spacing << " " << c.text;
    }
}

// Top sits at base order INT_MAX with char order +100, and Bottom at INT_MIN with -100. Both sums
// pass the int range, yet Bottom's cell at y 10 must still be drawn first.
TEST(ImageFontWidth, DrawOrdersAtTheEndsOfTheIntRangeStillDrawLowestFirst) {
    AppHarness h;
    TempDir dir;
    std::vector<uint32_t> bits(16 * 20, 0xFFFFFFFFu);
    ImageLib::Image image(bits.data(), 16, 20, false);
    ASSERT_TRUE(ImageLib::WritePNG(dir / "g.png", &image));
    TestUtil::WriteFileText(dir / "font.txt", "CreateLayer Top;\n"
                                              "LayerSetImage Top \"g.png\";\n"
                                              "LayerSetAscent Top 10;\n"
                                              "LayerSetCharWidths Top (\"A\") (9);\n"
                                              "LayerSetImageMap Top (\"A\") ((0 0 8 10));\n"
                                              "LayerSetBaseOrder Top 2147483647;\n"
                                              "LayerSetCharOrders Top (\"A\") (100);\n"
                                              "CreateLayerFrom Bottom Top;\n"
                                              "LayerSetImageMap Bottom (\"A\") ((0 10 8 10));\n"
                                              "LayerSetBaseOrder Bottom -2147483648;\n"
                                              "LayerSetCharOrders Bottom (\"A\") (-100);\n");
    ImageFont font(&h.App(), dir / "font.txt", false);
    ASSERT_TRUE(font.fontData->loaded);
    RecordingImage dest(100, 40);
    Graphics g(&dest);
    font.DrawString(&g, 10, 20, UniString("A"), g.mColor, g.mClipRect);
    const std::vector<ImageCall> draws = dest.Calls("DrawImage");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].src.y, 10) << "the bottom layer first";
    EXPECT_EQ(draws[1].src.y, 0);
}

// The offsets cancel to (10, -10) in the first case and (10, 10) in the second. With ascent 0 and
// the pen at (10, 20), the glyph lands at (20, 10) and (20, 30).
TEST(ImageFontWidth, GlyphPlacesFromOffsetsAtTheEndsOfTheIntRangeAreTakenWide) {
    AppHarness h;
    TempDir dir;
    std::vector<uint32_t> bits(16 * 10, 0xFFFFFFFFu);
    ImageLib::Image image(bits.data(), 16, 10, false);
    ASSERT_TRUE(ImageLib::WritePNG(dir / "g.png", &image));
    // Layer and glyph offsets that cancel: the pen plus the layer's offset alone would pass the range.
    const struct {
        const char* layerOffset;
        const char* glyphOffset;
        int x;
        int y;
    } cases[] = {
        {"2147483640 -2147483640", "-2147483630 2147483630", 20, 10},
        {"2147483600 2147483600", "-2147483590 -2147483590", 20, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layerOffset) + " / " + c.glyphOffset);
        TestUtil::WriteFileText(dir / "font.txt", std::string("CreateLayer Main;\n"
                                                              "LayerSetImage Main \"g.png\";\n"
                                                              "LayerSetAscent Main 0;\n"
                                                              "LayerSetCharWidths Main (\"A\") (9);\n"
                                                              "LayerSetImageMap Main (\"A\") ((0 0 8 10));\n"
                                                              "LayerSetOffset Main (") +
                                                      c.layerOffset + ");\nLayerSetCharOffsets Main (\"A\") ((" +
                                                      c.glyphOffset + "));\n");
        ImageFont font(&h.App(), dir / "font.txt", false);
        ASSERT_TRUE(font.fontData->loaded);
        RecordingImage dest(100, 40);
        Graphics g(&dest);
        font.DrawString(&g, 10, 20, UniString("A"), g.mColor, g.mClipRect);
        ASSERT_EQ(dest.Count("DrawImage"), 1);
        EXPECT_EQ(dest.Last("DrawImage").x, c.x);
        EXPECT_EQ(dest.Last("DrawImage").y, c.y);
    }
}

// The layer starts at offsets (INT_MIN, INT_MAX), and a shift outward by (-6, 6) must leave both
// at their limits.
TEST(ImageFontWidth, ShiftedLayersKeepTheirOffsetsInTheIntRange) {
    AppHarness h;
    TempDir dir;
    TestUtil::WriteFileText(dir / "font.txt", "CreateLayer Main;\nLayerSetOffset Main (-2147483648 2147483647);\n");
    ImageFont font(&h.App(), dir / "font.txt", false);
    ASSERT_TRUE(font.fontData->loaded);
    font.ShiftLayers(-6, 6);
    EXPECT_EQ(font.fontData->FindLayer("MAIN")->offsetX, std::numeric_limits<int>::min());
    EXPECT_EQ(font.fontData->FindLayer("MAIN")->offsetY, std::numeric_limits<int>::max());
}

// The strip image is 22 wide, exactly A's 10 plus B's 12, while C's listed width runs far past it.
// At half scale, the resampled image is only A and B halved: 5 + 6.
TEST(ImageFontWidth, AScaledStripFontWhoseWidthsRunPastTheStripResamplesOnlyTheStrip) {
    AppHarness h;
    TempDir dir;
    TestUtil::WriteFileText(dir / "strip.txt", "8 20\nA 10 B 12 C 2000000000\n");
    MemoryImage strip(&h.App());
    strip.Create(22, 16);
    ImageFont font(&strip, dir / "strip.txt");
    font.SetScale(0.5f);
    font.EnsurePrepared();
    ASSERT_EQ(font.activeLayers.size(), 1u);
    ASSERT_TRUE(font.activeLayers[0].image && font.activeLayers[0].image->image);
    EXPECT_EQ(font.activeLayers[0].image->image->GetWidth(), 5 + 6) << "A and B at half their widths";
}
