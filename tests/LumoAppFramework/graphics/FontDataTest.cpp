// Font descriptors: the glyph table, the command language with its error reports, strip fonts and the binary
// cache with its checks.
#include "graphics/FontData.h"
#include "RecordingApp.h"
#include "TestUtil.h"
#include "base/Buffer.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImagePNG.h"
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using namespace Lumo;
using TestSupport::AppHarness;
using TestUtil::TempDir;

namespace {

std::string FontFixture(const std::string& name) {
    return TestUtil::FixturePath("fonts/" + name);
}

// Writes an opaque white PNG of the given size.
void WriteWhitePng(const std::string& path, int w, int h) {
    std::vector<uint32_t> bits(size_t(w) * size_t(h) + 1, 0xFFFFFFFFu);
    ImageLib::Image image(bits.data(), w, h, false);
    ASSERT_TRUE(ImageLib::WritePNG(path, &image));
}

// Parses a descriptor text without an application: no images, no messages.
std::unique_ptr<FontData> ParseText(const TempDir& dir, const std::string& text) {
    // Load is given no application, so any failure is read back through GetErrorText rather than
    // shown as an alert.
    TestUtil::WriteFileText(dir / "font.txt", text);
    std::unique_ptr<FontData> data(new FontData());
    data->Load(nullptr, dir / "font.txt");
    return data;
}

// A new layer starts empty, and lookups on it return null, not the code-0 entry that absent codes
// get once the table has entries.
TEST(FontLayerTable, DenseTablesTurnSparseAndAnswerAbsentCodesWithTheEmptyGlyph) {
    FontLayer layer(nullptr, "MAIN");
    EXPECT_EQ(layer.FindChar('A'), nullptr) << "an empty table has no entries";
    // A code below 256 builds a dense table of 256 entries indexed by code: 'A' sits at index 65,
    // and its neighbours already exist with their own codes.
    CharData& a = layer.GetOrCreateChar('A');
    ASSERT_EQ(layer.chars.size(), 256u);
    EXPECT_EQ(&a, &layer.chars[65]);
    EXPECT_EQ(layer.chars[66].code, 66);
    EXPECT_TRUE(layer.denseChars);
    // A code above 255 turns the table sparse and raises maxCode; the first 256 entries keep their
    // positions, so 'A' is still reported at index 65.
    layer.GetOrCreateChar(0x4E00).width = 7;
    EXPECT_FALSE(layer.denseChars);
    EXPECT_EQ(layer.maxCode, 0x4E00);
    int index;
    EXPECT_EQ(layer.FindCharIndex('A', index)->code, 'A');
    EXPECT_EQ(index, 65);
    EXPECT_EQ(layer.FindChar(0x4E00)->width, 7);
    // In a sparse table, codes with no entry resolve to the entry whose code is 0, whether they
    // lie above maxCode (0x5000) or below it (0x4000).
    EXPECT_EQ(layer.FindChar(0x5000)->code, 0) << "above maxCode: the code-0 entry";
    EXPECT_EQ(layer.FindChar(0x4000)->code, 0);

    // A pair's kerning is stored on the second character, indexed by the first: V's entry answers
    // -3 for a preceding A, and A's entry answers 0 for V.
    layer.SetKerningPair('A', 'V', -3);
    EXPECT_EQ(layer.FindChar('V')->GetKerning('A'), -3);
    EXPECT_EQ(layer.FindChar('A')->GetKerning('V'), 0);
    layer.SetKerningPair('A', 0x4E00, 5);
    EXPECT_EQ(layer.FindChar(0x4E00)->GetKerning('A'), 0) << "codes above 255 are ignored";

    // A default glyph's sub-pixel UVs span the whole image: the first value is 0 and the third is
    // 1.
    CharData empty;
    float uv[4];
    empty.GetSubPixelUV(uv);
    EXPECT_EQ(uv[0], 0);
    EXPECT_EQ(uv[2], 1);
}

TEST(FontLayerTable, SubPixelInsetsOfEmptyAndFullGlyphs) {
    AppHarness h;
    MemoryImage* image = new MemoryImage(&h.App());
    image->Create(8, 4);
    uint32_t* bits = image->GetBits();
    // Only columns 4 to 7 are written with 0xFFFFFFFF, so glyph 'a' (columns 0 to 3) covers
    // nothing drawn and glyph 'b' covers the filled half.
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            bits[y * 8 + x] = 0xFFFFFFFFu;
    image->BitsChanged();
    FontLayer layer(nullptr, "MAIN");
    layer.image = image;
    layer.image.mOwnsUnshared = true;
    layer.GetOrCreateChar('a').imageRect = Rect(0, 0, 4, 4);
    layer.GetOrCreateChar('b').imageRect = Rect(4, 0, 4, 4);
    // An empty glyph gets all four insets at 255 and a fully covered glyph gets all four at 0.
    layer.ComputeSubPixelBounds();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layer.FindChar('a')->subPixelInsets[i], 255) << i;
        EXPECT_EQ(layer.FindChar('b')->subPixelInsets[i], 0) << i;
    }
    EXPECT_TRUE(layer.hasSubPixelBounds);
}

TEST(FontDescriptor, ASampleGivesItsLayersGlyphsKerningAndCharMap) {
    TempDir dir;
    // Commands and layer names match without regard to case (createlayer, Main, MAIN and main all
    // reach one layer), a '#' line is skipped, and several commands may share a line when
    // separated by semicolons.
    auto data = ParseText(dir, "# a sample\n"
                               "define Wide 12;\n"
                               "SetDefaultPointSize 18;\n"
                               "createlayer main;\n"
                               "CreateLayer Shadow;\n"
                               "LayerSetCharWidths Main (\"A\" \"V\" \"'\") (10 11 3);\n"
                               "LayerSetKerningPairs2 MAIN (\"AV -2\");\n"
                               "LayerSetKerningPairs main (\"VA\") (-1);\n"
                               "LayerSetCharOffsets Main (\"A\") ((1 -2));\n"
                               "LayerSetCharOrders Main (\"V\") (-1);\n"
                               "LayerSetColorAdd Shadow 0x00FF00;\n"
                               "LayerSetColorMult Main 0x00FF00;\n"
                               "LayerSetColorMult Shadow (1 0.5 0 1);\n"
                               "LayerRequireTags Shadow (\"bold\");\n"
                               "LayerSetSpacing Main 1; LayerSetBaseOrder Shadow -1;\n"
                               "SetCharMap (\"a\" \"b\") (\"A\" \"B\");\n"
                               "SetCharMap2 (\"cC\");\n"
                               "CreateHorzSpanRectList Spans (0 10 0 20) (5 7 6);\n"
                               "LayerSetImage Main \"glyphs.png\";\n"
                               "LayerSetImageMap Main (\"A\") ((0 0 99 99));\n");
    // The error text is streamed into the failure so that a broken sample names the command that
    // stopped it.
    ASSERT_TRUE(data->loaded) << data->GetErrorText().ToStdString();
    EXPECT_EQ(data->defaultPointSize, 18);
    ASSERT_EQ(data->layers.size(), 2u);
    // Layer names are kept upper-cased, so lookups use the upper-case form.
    FontLayer* main = data->FindLayer("MAIN");
    FontLayer* shadow = data->FindLayer("SHADOW");
    ASSERT_TRUE(main && shadow);
    // The widths list pairs each quoted character with the number at the same position: A 10, V
    // 11, apostrophe 3.
    EXPECT_EQ(main->FindChar('A')->width, 10);
    EXPECT_EQ(main->FindChar('\'')->width, 3);
    // Both kerning forms fill the same table: "AV -2" gives V's entry -2 for a preceding A, and
    // the list form "VA" with -1 gives A's entry -1 for V.
    EXPECT_EQ(main->FindChar('V')->GetKerning('A'), -2);
    EXPECT_EQ(main->FindChar('A')->GetKerning('V'), -1);
    EXPECT_EQ(main->FindChar('A')->offsetX, 1);
    EXPECT_EQ(main->FindChar('A')->offsetY, -2);
    EXPECT_EQ(main->FindChar('V')->order, -1);
    EXPECT_EQ(main->FindChar('A')->imageRect.width, 0) << "without an application the image map is skipped";
    EXPECT_EQ(main->imageFile, "glyphs.png");
    EXPECT_EQ(main->spacing, 1);
    EXPECT_EQ(shadow->baseOrder, -1);
    // One hex value as an add colour has alpha 0, but as a multiply colour it has alpha 255; the
    // float list (1 0.5 0 1) scales to 255, 127, 0, 255, so 0.5 is taken down to 127.
    EXPECT_EQ(shadow->colorAdd, Color(0, 255, 0, 0));
    EXPECT_EQ(main->colorMult, Color(0, 255, 0, 255));
    EXPECT_EQ(shadow->colorMult, Color(255, 127, 0, 255));
    EXPECT_EQ(shadow->requiredTags, std::vector<std::string>{"BOLD"});
    // SetCharMap pairs the characters of two lists and SetCharMap2 reads pairs from one string;
    // unset codes 160 and 1 map to 32 and 45, and codes above 255 pass through unchanged.
    EXPECT_EQ(data->MapChar('a'), 'A');
    EXPECT_EQ(data->MapChar('c'), 'C');
    EXPECT_EQ(data->MapChar(160), 32);
    EXPECT_EQ(data->MapChar(1), 45);
    EXPECT_EQ(data->MapChar(0x4E00), 0x4E00);
    // The span list starts at x 0 with y 10 and height 20, and each span begins where the previous
    // one ends: widths 5, 7 and 6 start at 0, 5 and 12, which gives the third rectangle (12, 10,
    // 6, 20).
    ListDataElement spans;
    ASSERT_TRUE(data->ElementToList(data->FindDefine("SPANS"), spans));
    ASSERT_EQ(spans.elements.size(), 3u);
    EXPECT_EQ(DescParser::ElementToString(spans.elements[2]).ToStdString(), "(12, 10, 6, 20)");
    EXPECT_EQ(DescParser::ElementToString(data->FindDefine("wide")).ToStdString(), "12");
}

// The text of the one alert a descriptor error shows.
struct ErrorCase {
    const char* name;
    const char* text;
    // The bodies of the alerts with their common prefix removed, joined by '|' when a case shows
    // more than one.
    const char* shown;
};

TEST(FontDescriptor, EachCommandErrorIsShownWithItsLineAndStopsTheParse) {
    // Each alert reads as the error, " on Line N:", two CRLFs, then the command without its
    // semicolon; the blank line in the undefined-layer case still counts, and that case reports a
    // second error for the same line.
    const ErrorCase cases[] = {
        {"count", "CreateLayer Main;\nLayerSetHeight Main;\nCreateLayer Late;",
         "Invalid Number of Parameters on Line 2:\r\n\r\nLayerSetHeight Main"},
        {"undefined layer", "CreateLayer Main;\n\nLayerSetHeight Other 3;",
         "Undefined Layer on Line 3:\r\n\r\nLayerSetHeight Other 3|Invalid Paramater Type on Line 3:\r\n\r\n"
         "LayerSetHeight Other 3"},
        {"mismatch", "CreateLayer Main;\nLayerSetCharWidths Main (\"A\" \"B\") (1);",
         "List Size Mismatch on Line 2:\r\n\r\nLayerSetCharWidths Main (\"A\" \"B\") (1)"},
        {"kern", "CreateLayer Main;\nLayerSetKerningPairs2 Main (\"AVx\");",
         "InvalidKern: AVx on Line 2:\r\n\r\nLayerSetKerningPairs2 Main (\"AVx\")"},
        {"type", "CreateLayer Main;\nLayerSetDrawMode Main 2;",
         "Invalid Paramater Type on Line 2:\r\n\r\nLayerSetDrawMode Main 2"},
        {"unknown", "Frobnicate 1;", "Unknown Command on Line 1:\r\n\r\nFrobnicate 1"},
        {"missing image", "CreateLayer Main;\nLayerSetImage Main \"absent.png\";",
         "Failed to Load Image on Line 2:\r\n\r\nLayerSetImage Main \"absent.png\""},
        {"rect out of bounds",
         "CreateLayer Main;\nLayerSetImage Main \"g.png\";\nLayerSetImageMap Main (\"A\") ((0 0 9 4));",
         "Image rectangle out of bounds on Line 3:\r\n\r\nLayerSetImageMap Main (\"A\") ((0 0 9 4))"},
        {"no image", "CreateLayer Main;\nLayerSetImageMap Main (\"A\") ((0 0 1 1));",
         "Layer image not set on Line 2:\r\n\r\nLayerSetImageMap Main (\"A\") ((0 0 1 1))"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        TempDir dir;
        // The 8x4 image is written for every case, but only the bounds case refers to it, where a
        // rectangle 9 wide overruns it.
        WriteWhitePng(dir / "g.png", 8, 4);
        const std::string path = dir / "font.txt";
        TestUtil::WriteFileText(path, c.text);
        // Without the cache, the text is parsed on every run, so each alert comes straight from
        // the parser.
        ImageFont font(&h.App(), path, false);
        EXPECT_FALSE(font.fontData->loaded);
        EXPECT_EQ(font.StringWidth(UniString("AB")), 0) << "a font that failed draws and measures nothing";
        std::string shown;
        // Every alert must start with the descriptor path prefix and a CRLF; the remainders are
        // joined in the order they were shown.
        for (const auto& box : h.Platform().mMessageBoxes) {
            const std::string prefix = "Font Descriptor Error in " + path + "\r\n";
            ASSERT_EQ(box.text.compare(0, prefix.size(), prefix), 0) << box.text;
            shown += (shown.empty() ? "" : "|") + box.text.substr(prefix.size());
        }
        EXPECT_EQ(shown, c.shown);
        // Only the count case has a later CreateLayer Late; its absence shows that no command
        // after the failing line runs.
        EXPECT_EQ(font.fontData->FindLayer("LATE"), nullptr) << "the parse stops at the failing line";
    }
}

TEST(FontDescriptor, ADuplicateLayerIsShownButBothLayersStay) {
    AppHarness h;
    TempDir dir;
    // MAIN names the same layer as Main despite the case, so it counts as a duplicate.
    TestUtil::WriteFileText(dir / "font.txt", "CreateLayer Main;\nCreateLayer MAIN;\nLayerSetHeight Main 7;");
    ImageFont font(&h.App(), dir / "font.txt", false);
    // The duplicate shows one alert but does not fail the load, and both entries are kept; lookups
    // by name still reach the first, so height 7 lands there.
    EXPECT_TRUE(font.fontData->loaded);
    ASSERT_EQ(h.Platform().mMessageBoxes.size(), 1u);
    EXPECT_NE(h.Platform().mMessageBoxes[0].text.find("Layer Already Exists"), std::string::npos);
    ASSERT_EQ(font.fontData->layers.size(), 2u);
    EXPECT_EQ(font.fontData->layers.front().height, 7) << "later commands change the first layer";
    EXPECT_EQ(font.fontData->layers.back().height, 0);
}

TEST(FontDescriptor, AnErrorOffTheMainThreadBecomesThePendingMessage) {
    AppHarness h;
    TempDir dir;
    const std::string path = dir / "font.txt";
    TestUtil::WriteFileText(path, "LayerSetHeight Main 3;");
    std::unique_ptr<ImageFont> font;
    // Built on another thread, the font shows no alert; the error is stored on the application as
    // the pending message instead.
    std::thread loader([&]() { font.reset(new ImageFont(&h.App(), path, false)); });
    loader.join();
    EXPECT_TRUE(h.Platform().mMessageBoxes.empty());
    const std::string pending = h.App().TakePendingMessage();
    EXPECT_NE(pending.find("Font Descriptor Error in " + path), std::string::npos);
    EXPECT_NE(pending.find("on Line 1:\r\n\r\nLayerSetHeight Main 3"), std::string::npos) << pending;
}

TEST(FontDescriptor, DefinesThatMultiplyTheirSizeAreRefused) {
    TempDir dir;
    // Each level lists 16 copies of the level below, so level n holds 16 to the power n+1 values:
    // L3 holds 65536 and L4 would hold 1048576.
    std::string text = "Define L0 (1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1);\n";
    for (int level = 1; level <= 6; ++level) {
        text += "Define L" + std::to_string(level) + " (";
        for (int i = 0; i < 16; ++i)
            text += " L" + std::to_string(level - 1);
        text += ");\n";
    }
    auto data = ParseText(dir, text);
    // Expanding L4 is refused as too large, which also fails the whole load and stops the parse
    // before L5 and L6.
    EXPECT_FALSE(data->loaded);
    EXPECT_EQ(data->GetErrorText().ToStdString(), "Command Too Large");
    EXPECT_NE(data->FindDefine("L3"), nullptr) << "a define of about 70000 values is kept";
    EXPECT_EQ(data->FindDefine("L4"), nullptr);
}

TEST(FontDescriptor, StripFontsReadTheirMetricsFile) {
    TempDir dir;
    // The first line gives the space width (8) and the ascent (20); then come pairs of character
    // and width, laid side by side from x 0 at the strip's full height: A at 0 with width 10, B at
    // 10 with width 12.
    TestUtil::WriteFileText(dir / "strip.txt", "8 20\nA 10 B 12\n");
    Image strip;
    // Only the strip's size is set; laying out a strip needs no pixels.
    strip.mWidth = 22;
    strip.mHeight = 16;
    FontData data;
    ASSERT_TRUE(data.LoadFromStrip(&strip, dir / "strip.txt"));
    // A strip font has a single layer with an empty name.
    FontLayer* layer = data.FindLayer("");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->FindChar(' ')->width, 8);
    EXPECT_EQ(layer->ascent, 20);
    EXPECT_EQ(layer->FindChar('A')->imageRect.x, 0);
    EXPECT_EQ(layer->FindChar('A')->imageRect.width, 10);
    EXPECT_EQ(layer->FindChar('A')->imageRect.height, 16);
    EXPECT_EQ(layer->FindChar('B')->imageRect.x, 10);
    EXPECT_EQ(layer->FindChar('B')->width, 12);
    // Lower-case letters map to the upper-case glyphs the strip defines; 'c' has no 'C' glyph and
    // maps to itself.
    EXPECT_EQ(data.MapChar('a'), 'A');
    EXPECT_EQ(data.MapChar('b'), 'B');
    EXPECT_EQ(data.MapChar('c'), 'c');
    // Loading a strip into data that is already loaded returns false.
    EXPECT_FALSE(data.LoadFromStrip(&strip, dir / "strip.txt")) << "a loaded data is refused";

    FontData missing;
    EXPECT_FALSE(missing.LoadFromStrip(&strip, dir / "absent.txt"));
    EXPECT_FALSE(missing.loaded);
}

TEST(FontDescriptor, LayerOffsetsAddedPastTheIntRangeAreHeldToIt) {
    const struct {
        const char* commands;
        int x;
        int y;
    } cases[] = {
        {"LayerSetOffset Main (3 -4);\nLayerAddOffset Main (5 6);\n", 8, 2},
        {"LayerAddOffset Main (2000000000 -2000000000);\nLayerAddOffset Main (2000000000 -2000000000);\n",
         std::numeric_limits<int>::max(), std::numeric_limits<int>::min()},
        {"LayerSetOffset Main (2147483647 -2147483648);\nLayerAddOffset Main (-1 1);\n", 2147483646, -2147483647},
    };
    // The cases are: a plain add (3+5, -4+6 gives 8, 2); two adds of 2000000000 that hold at the
    // int maximum and minimum; and values at the limits that still move inward by one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        TempDir dir;
        auto data = ParseText(dir, std::string("CreateLayer Main;\n") + c.commands);
        ASSERT_TRUE(data->loaded);
        EXPECT_EQ(data->FindLayer("MAIN")->offsetX, c.x);
        EXPECT_EQ(data->FindLayer("MAIN")->offsetY, c.y);
    }
    // The descriptor fuzzing found.
    FontData found;
    // The fixture must still load, with its x offset held at the int maximum.
    found.Load(nullptr, FontFixture("addoffset-overflow.txt"));
    ASSERT_TRUE(found.loaded);
    EXPECT_EQ(found.FindLayer("MAIN")->offsetX, std::numeric_limits<int>::max());
}

TEST(FontDescriptor, StripGlyphsOutsideTheStripHaveNoPicture) {
    // The strip is 22 pixels wide: widths that run past it (or past the int range) leave their glyphs without a
    // picture, with their advances.
    const struct {
        const char* metrics;
        std::vector<std::pair<char, Rect>> rects;
    } cases[] = {
        {"8 20\nA 10 B 12 C 5\n", {{'A', Rect(0, 0, 10, 16)}, {'B', Rect(10, 0, 12, 16)}, {'C', Rect()}}},
        {"8 20\nA 2000000000 B 2000000000 C 5\n", {{'A', Rect()}, {'B', Rect()}, {'C', Rect()}}},
        {"8 20\nA -7 B 12\n", {{'A', Rect()}, {'B', Rect()}}},
        {"8 20\nA 0 B 12 C 10\n", {{'A', Rect()}, {'B', Rect(0, 0, 12, 16)}, {'C', Rect(12, 0, 10, 16)}}},
    };
    // The x position advances by each listed width even for glyphs left without a picture: after A
    // -7, B would start at -7 and gets none; after A 0, B starts at 0; and C at 22+5 overruns the
    // 22-pixel strip.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metrics);
        TempDir dir;
        TestUtil::WriteFileText(dir / "strip.txt", c.metrics);
        Image strip;
        strip.mWidth = 22;
        strip.mHeight = 16;
        FontData data;
        ASSERT_TRUE(data.LoadFromStrip(&strip, dir / "strip.txt"));
        FontLayer* layer = data.FindLayer("");
        ASSERT_NE(layer, nullptr);
        for (const auto& glyph : c.rects) {
            const Rect& r = layer->FindChar(glyph.first)->imageRect;
            const Rect& e = glyph.second;
            EXPECT_TRUE(r.x == e.x && r.y == e.y && r.width == e.width && r.height == e.height)
                << glyph.first << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        }
    }
}

// Cache.

void ExpectSameData(FontData& a, FontData& b) {
    // Compares field by field; insets are compared only for glyphs that have a picture, since the
    // others are never measured.
    ASSERT_EQ(a.layers.size(), b.layers.size());
    EXPECT_EQ(a.defaultPointSize, b.defaultPointSize);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(a.charMap[i], b.charMap[i]) << i;
    auto la = a.layers.begin();
    auto lb = b.layers.begin();
    for (; la != a.layers.end(); ++la, ++lb) {
        EXPECT_EQ(la->name, lb->name);
        EXPECT_EQ(la->imageFile, lb->imageFile);
        EXPECT_EQ(la->colorMult, lb->colorMult);
        EXPECT_EQ(la->baseOrder, lb->baseOrder);
        EXPECT_EQ(la->ascent, lb->ascent);
        // The first argument's height is compared with the second's height or, when that is not
        // positive, its defaultHeight, so cached data holds the resolved height.
        EXPECT_EQ(la->height, lb->height > 0 ? lb->height : lb->defaultHeight);
        ASSERT_EQ(la->chars.size(), lb->chars.size());
        for (size_t i = 0; i < la->chars.size(); ++i) {
            const CharData& x = la->chars[i];
            const CharData& y = lb->chars[i];
            EXPECT_EQ(x.code, y.code);
            EXPECT_EQ(x.width, y.width);
            EXPECT_EQ(x.offsetX, y.offsetX);
            EXPECT_EQ(x.offsetY, y.offsetY);
            EXPECT_EQ(x.imageRect.x, y.imageRect.x);
            EXPECT_EQ(x.imageRect.height, y.imageRect.height);
            EXPECT_EQ(x.kerning, y.kerning) << x.code;
            for (int k = 0; k < 4 && x.imageRect.width > 0; ++k)
                EXPECT_EQ(x.subPixelInsets[k], y.subPixelInsets[k]);
        }
    }
}

TEST(FontCache, SaveThenLoadKeepsTheDescriptor) {
    AppHarness h;
    TempDir dir;
    FontData parsed;
    parsed.Load(&h.App(), FontFixture("TestFont.txt"));
    ASSERT_TRUE(parsed.loaded);
    // Sub-pixel bounds are computed before saving so that the cache holds insets to compare.
    parsed.EnsureSubPixelBounds();
    // Entry 160 is saved as 99 yet comes back as 32, and entry 1 comes back as 45, so loading puts
    // those mappings back; the parsed copy is reset only so the comparison matches.
    parsed.charMap[160] = 99;
    ASSERT_TRUE(parsed.SaveCache(dir / "cache/TestFont.bin"));
    FontData cached;
    // The last argument is the descriptor's folder, where the layers' image files are found again;
    // this is why OUTLINE's image is present after loading.
    ASSERT_TRUE(cached.LoadCache(&h.App(), dir / "cache/TestFont.bin", GetPathFolder(FontFixture("TestFont.txt"))));
    parsed.charMap[160] = 32;
    ExpectSameData(cached, parsed);
    EXPECT_EQ(cached.charMap[1], 45);
    EXPECT_NE(cached.FindLayer("OUTLINE")->image.GetImage(), nullptr);
}

TEST(FontCache, GlyphRecordsKeepSignsAndWideCodesAndTagLongTables) {
    FontData data;
    data.loaded = true;
    FontLayer& layer = data.layers.emplace_back(&data, "MAIN");
    data.layerMap["MAIN"] = &layer;
    CharData& wide = layer.GetOrCreateChar(0x4E00);
    wide.offsetX = -3;
    wide.offsetY = 2;
    // x 40000 is beyond the signed 16-bit range yet comes back unchanged, while the offsets -3 and
    // 2 keep their signs.
    wide.imageRect = Rect(40000, 1, 2, 3);
    TempDir dir;
    ASSERT_TRUE(data.SaveCache(dir / "a.bin"));
    FontData back;
    ASSERT_TRUE(back.LoadCache(nullptr, dir / "a.bin", ""));
    const CharData* w = back.FindLayer("MAIN")->FindChar(0x4E00);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->offsetX, -3);
    EXPECT_EQ(w->offsetY, 2);
    EXPECT_EQ(w->imageRect.x, 40000) << "read back without sign";
    EXPECT_FALSE(back.FindLayer("MAIN")->denseChars);

    // With 50 entries the file has no "TCEV" bytes and with 51 it does, so longer sparse tables
    // are written in a tagged form; both sizes read back with every entry.
    for (int count : {50, 51}) {
        FontData table;
        table.loaded = true;
        FontLayer& l = table.layers.emplace_back(&table, "T");
        // Entries pushed straight into the vector bypass GetOrCreateChar, so the sparse flag is
        // set by hand.
        l.denseChars = false;
        for (int i = 0; i < count; ++i)
            l.chars.push_back(CharData(uint16_t(1000 + i)));
        const std::string path = dir / ("t" + std::to_string(count) + ".bin");
        ASSERT_TRUE(table.SaveCache(path));
        const std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(path);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find("TCEV") != std::string::npos, count == 51) << count;
        FontData again;
        ASSERT_TRUE(again.LoadCache(nullptr, path, ""));
        EXPECT_EQ(again.layers.front().chars.size(), size_t(count));
    }
}

// A cache of version 5: one height, glyph records of whole numbers, and kerning kept in the first character's
// entry indexed by the second.
std::vector<uint8_t> Version5Cache() {
    DataSync sync;
    // The fields are written with the same DataSync calls the loader reads them with, in the same
    // order, so any change to the layout has to be made here and in LoadCache together.
    sync.OpenWrite(1024);
    int32_t version = 5, pointSize = 14, layerCount = 1;
    // Version, point size, an identity map of 256 bytes, and then the layer count.
    sync.SyncLong(version);
    sync.SyncLong(pointSize);
    uint8_t map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = uint8_t(i);
    sync.SyncBytes(map, 256);
    sync.SyncLong(layerCount);
    std::string name = "MAIN";
    sync.SyncString(name);
    std::vector<std::string> none;
    // Two empty string lists, each written with a limit of 16.
    SyncVector(sync, none, 16, [&sync](std::string& t) { sync.SyncString(t); });
    SyncVector(sync, none, 16, [&sync](std::string& t) { sync.SyncString(t); });
    Color white = Color::White, clear(0, 0, 0, 0);
    // Two colours, white and then fully clear.
    white.Sync(sync);
    clear.Sync(sync);
    // Twelve 32-bit values; the 12 and the 17 come back as the layer's ascent and its single
    // height.
    for (int32_t v : {-1, 0, 0, 0, 0, 0, 0, 12, 0, 17, 0, 0})
        sync.SyncLong(v);
    std::vector<CharData> chars;
    // Codes 0 through 'V', all below 256, so the table loads dense.
    for (int code = 0; code <= 'V'; ++code)
        chars.push_back(CharData(uint16_t(code)));
    chars['A'].width = 9;
    // In this version A's entry holds the pair, indexed by V; the loader moves it to V's entry,
    // indexed by A.
    chars['A'].kerning.assign(size_t('V') + 1, 0);
    chars['A'].kerning['V'] = -3;
    // Each record holds the kerning bytes, the code as one byte, and eight 32-bit values whose
    // seventh is the width.
    SyncVector(sync, chars, 8, [&sync](CharData& c) {
        std::vector<uint8_t> bytes(c.kerning.begin(), c.kerning.end());
        SyncCharVector(sync, bytes);
        sync.SyncByte(c.code);
        int32_t values[8] = {0, 0, 0, 0, 0, 0, c.width, 0};
        for (int32_t& v : values)
            sync.SyncLong(v);
    });
    // An empty image name closes the layer.
    std::string image;
    sync.SyncString(image);
    const DataWriter* w = sync.GetWriter();
    return std::vector<uint8_t>(w->GetData(), w->GetData() + w->GetLength());
}

TEST(FontCache, Version5CachesAreReadWithOneHeightAndTheirKerningMoved) {
    TempDir dir;
    TestUtil::WriteFileBytes(dir / "v5.bin", Version5Cache());
    FontData data;
    ASSERT_TRUE(data.LoadCache(nullptr, dir / "v5.bin", ""));
    EXPECT_EQ(data.defaultPointSize, 14);
    FontLayer* layer = data.FindLayer("MAIN");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->height, 17);
    EXPECT_EQ(layer->defaultHeight, 17);
    EXPECT_EQ(layer->ascent, 12);
    EXPECT_TRUE(layer->denseChars);
    EXPECT_EQ(layer->FindChar('A')->width, 9);
    EXPECT_EQ(layer->FindChar('V')->GetKerning('A'), -3);
    EXPECT_EQ(layer->FindChar('A')->GetKerning('V'), 0);
    // The file's map is the identity, yet 160 reads back as 32.
    EXPECT_EQ(data.MapChar(160), 32);
}

TEST(FontCache, GlyphOffsetsPastTheRecordAreNotWritten) {
    // The record keeps a glyph's offsets in 16 bits with sign: anything wider would read back as another glyph.
    const struct {
        const char* offsets;
        bool written;
    } cases[] = {
        {"(32767 -32768)", true},
        {"(32768 0)", false},
        {"(0 -32769)", false},
        {"(2000000000 0)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsets);
        TempDir dir;
        auto data =
            ParseText(dir, std::string("CreateLayer Main;\nLayerSetCharOffsets Main (\"A\") (") + c.offsets + ");\n");
        ASSERT_TRUE(data->loaded);
        // An offset outside -32768 to 32767 makes SaveCache fail as a whole rather than write a
        // record that reads back wrong.
        ASSERT_EQ(data->SaveCache(dir / "font.bin"), c.written);
        if (!c.written)
            continue;
        FontData back;
        ASSERT_TRUE(back.LoadCache(nullptr, dir / "font.bin", std::string()));
        EXPECT_EQ(back.FindLayer("MAIN")->FindChar('A')->offsetX, data->FindLayer("MAIN")->FindChar('A')->offsetX);
        EXPECT_EQ(back.FindLayer("MAIN")->FindChar('A')->offsetY, data->FindLayer("MAIN")->FindChar('A')->offsetY);
    }
}

TEST(FontCache, DamagedCachesAreRefused) {
    AppHarness h;
    TempDir dir;
    FontData parsed;
    parsed.Load(&h.App(), FontFixture("TestFont.txt"));
    ASSERT_TRUE(parsed.SaveCache(dir / "good.bin"));
    const std::vector<unsigned char> good = TestUtil::ReadFileBytes(dir / "good.bin");
    const std::string images = GetPathFolder(FontFixture("TestFont.txt"));
    auto refused = [&](const std::vector<unsigned char>& bytes, const char* what) {
        TestUtil::WriteFileBytes(dir / "bad.bin", bytes);
        FontData data;
        EXPECT_FALSE(data.LoadCache(&h.App(), dir / "bad.bin", images)) << what;
        EXPECT_FALSE(data.loaded) << what;
    };
    // Overwriting the first byte with 1 or 8 gives a version the loader does not accept.
    for (int version : {1, 8}) {
        std::vector<unsigned char> bytes = good;
        bytes[0] = uint8_t(version);
        refused(bytes, "version");
    }
    // Cuts at 2 bytes, at 300, at half and one byte short of the end each leave the data unloaded.
    for (size_t cut : {size_t(2), size_t(300), good.size() / 2, good.size() - 1})
        refused(std::vector<unsigned char>(good.begin(), good.begin() + long(cut)), "truncated");
    FontData absent;
    EXPECT_FALSE(absent.LoadCache(&h.App(), dir / "absent.bin", images));

    // A glyph rectangle beyond the layer image.
    FontData outside;
    outside.Load(&h.App(), FontFixture("TestFont.txt"));
    // The rectangle at x 250 and width 20 passes SaveCache, but LoadCache refuses it once it knows
    // the layer image's size.
    outside.FindLayer("MAIN")->GetOrCreateChar('A').imageRect = Rect(250, 0, 20, 10);
    ASSERT_TRUE(outside.SaveCache(dir / "outside.bin"));
    refused(TestUtil::ReadFileBytes(dir / "outside.bin"), "glyph outside its image");
    // LoadCache only reports failure; showing an alert is left to its caller.
    EXPECT_TRUE(h.Platform().mMessageBoxes.empty()) << "a refused cache shows nothing by itself";
}

TEST(FontCache, UnloadedDataIsNotWritten) {
    TempDir dir;
    FontData data;
    // Data that was never loaded is refused before any file is created.
    EXPECT_FALSE(data.SaveCache(dir / "x.bin"));
    EXPECT_FALSE(PathExists(dir / "x.bin"));
}

// The use-cache font constructor against a descriptor in a scratch folder.
class FontCacheFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache folder is global, so the previous one is kept and put back in TearDown.
        previousCache = GetCacheFolder();
        SetCacheFolder(cacheDir.Path() + "/");
        // The layer images are copied beside the descriptor so that they resolve from the scratch
        // folder.
        for (const char* name : {"TestFont.png", "TestFont_outline.png"})
            TestUtil::WriteFileBytes(dataDir / name, TestUtil::ReadFileBytes(FontFixture(name)));
        descriptor = TestUtil::ReadFileBytes(FontFixture("TestFont.txt"));
        WriteDescriptor("", 1600000000);
    }
    void TearDown() override { SetCacheFolder(previousCache); }
    // The extra commands go after the fixture text so that they override its values; the time is
    // set after writing because writing the file changes it.
    void WriteDescriptor(const std::string& extra, int64_t time) {
        std::vector<unsigned char> bytes = descriptor;
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        TestUtil::WriteFileBytes(Path(".txt"), bytes);
        SetFileTime(Path(".txt"), time);
    }
    std::string Path(const std::string& ext) const { return dataDir / ("TestFont" + ext); }
    // The cache mirrors the data folder's full path under the cache folder, with a .bin name.
    std::string CachePath() const { return cacheDir.Path() + "/" + dataDir.Path() + "/TestFont.bin"; }

    AppHarness h;
    TempDir dataDir, cacheDir;
    std::string previousCache;
    std::vector<unsigned char> descriptor;
};

TEST_F(FontCacheFiles, TheCacheCarriesTheDescriptorsTimeAndIsRenewedWhenItChanges) {
    {
        ImageFont font(&h.App(), Path(""), true);
        ASSERT_TRUE(font.fontData->loaded);
        // A width of 11 comes from the fixture descriptor; building the font also writes the
        // cache, stamped with the descriptor's time.
        EXPECT_EQ(font.CharWidth('A'), 11);
    }
    ASSERT_TRUE(PathExists(CachePath()));
    EXPECT_EQ(GetFileTime(CachePath()), 1600000000);

    // The same stamp with other contents: the cache is used, the descriptor not read.
    WriteDescriptor("LayerSetCharWidths Main (\"A\") (40);\n", 1600000000);
    {
        // The stamp matches, so the cache is used and the appended width of 40 is never read.
        ImageFont font(&h.App(), Path(""), true);
        EXPECT_EQ(font.CharWidth('A'), 11);
    }
    // Another stamp: parsed and cached again with the new stamp.
    SetFileTime(Path(".txt"), 1700000000);
    {
        // A different stamp makes the font parse the text again and rewrite the cache with the new
        // stamp.
        ImageFont font(&h.App(), Path(""), true);
        EXPECT_EQ(font.CharWidth('A'), 40);
    }
    EXPECT_EQ(GetFileTime(CachePath()), 1700000000);
    {
        // Naming the .txt file also goes through the cache.
        ImageFont font(&h.App(), Path(".txt"), true);
        EXPECT_EQ(font.CharWidth('A'), 40) << "from the renewed cache";
    }
    // A damaged cache is ignored and written again.
    TestUtil::WriteFileBytes(CachePath(), {1, 2, 3});
    // Unreadable bytes with a matching stamp are passed over quietly, and the cache is written
    // again (larger than 3 bytes).
    SetFileTime(CachePath(), 1700000000);
    {
        ImageFont font(&h.App(), Path(""), true);
        EXPECT_EQ(font.CharWidth('A'), 40);
    }
    EXPECT_GT(GetFileSize(CachePath()), 3);
    EXPECT_TRUE(h.Platform().mMessageBoxes.empty());
}

TEST_F(FontCacheFiles, AFailedParseWritesNoCache) {
    // A failing command leaves the font unloaded, and no cache file appears.
    WriteDescriptor("Frobnicate;\n", 1600000000);
    ImageFont font(&h.App(), Path(""), true);
    EXPECT_FALSE(font.fontData->loaded);
    EXPECT_FALSE(PathExists(CachePath()));
}

TEST_F(FontCacheFiles, ADamagedBinaryDescriptorGivesWayToTheTextBesideIt) {
    // A damaged binary sits beside the text descriptor.
    TestUtil::WriteFileBytes(Path(".bin"), {7, 0, 0, 0, 1});
    // Without an extension, the lookup picks the binary, and when it fails the text is parsed with
    // no alert.
    ImageFont fallback(&h.App(), Path(""), false);
    EXPECT_TRUE(fallback.fontData->loaded) << "the binary was chosen by the lookup, so the text is parsed";
    EXPECT_EQ(fallback.CharWidth('A'), 11);
    EXPECT_TRUE(h.Platform().mMessageBoxes.empty());

    // A binary named explicitly has no fallback: one alert is shown and the font measures nothing.
    ImageFont named(&h.App(), Path(".bin"), false);
    EXPECT_FALSE(named.fontData->loaded) << "a binary asked for by name is not replaced";
    ASSERT_EQ(h.Platform().mMessageBoxes.size(), 1u);
    EXPECT_NE(h.Platform().mMessageBoxes[0].text.find("Failed to Load Font Cache"), std::string::npos);
    EXPECT_EQ(named.StringWidth(UniString("AB")), 0);

    // A good binary descriptor is read without the text.
    FontData parsed;
    parsed.Load(&h.App(), Path(".txt"));
    // Once the text is removed, the saved binary is the only descriptor, and it loads on its own.
    ASSERT_TRUE(parsed.SaveCache(Path(".bin")));
    RemoveFile(Path(".txt"));
    ImageFont binary(&h.App(), Path(""), false);
    EXPECT_TRUE(binary.fontData->loaded);
    EXPECT_EQ(binary.CharWidth('A'), 11);
}

} // namespace
