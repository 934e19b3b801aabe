// The 40 fonts of the built archive: each descriptor parses as a bitmap font with the layers the code colours,
// every text font draws every character of the string table, the fonts that draw player names hold Latin-1 and
// "?", the check number has its digits, every dialog header fits the screen in the title font, and the layer
// images are white glyphs that vary only in alpha.
#include "DataSet.h"

#include "base/Localizer.h"
#include "graphics/FontData.h"
#include "graphics/FontLayer.h"
#include "graphics/ImageFont.h"
#include "imagelib/ImageLib.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace Lumo;

namespace {

struct FontRow {
    std::string name;
    std::string chars; // ascii, latin1 or digits
    int outline;
    std::string Descriptor() const {
        std::string base = name.substr(5);
        for (char& ch : base)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return "fonts/" + base + ".txt";
    }
};

std::vector<FontRow> ReadFontTable() {
    std::vector<FontRow> rows;
    std::ifstream in(std::string(MERVALE_SOURCE_DIR) + "/data/art/fonts.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name, face, size, chars, outline;
        if (!(words >> name >> face >> size >> chars >> outline) || name[0] == '#')
            continue;
        rows.push_back({name, chars, std::atoi(outline.c_str())});
    }
    return rows;
}

// Dialog headers of the string table (each widens its dialog to its width in the title font + 176).
const int kDialogHeaders[] = {14,  33,  103, 228, 272, 273, 275, 277,  286,  290,  338,  346,  348,  350,  352,
                              356, 358, 361, 362, 363, 391, 953, 1069, 1070, 1071, 1156, 1168, 1224, 1227, 1258};
// Headers that name a restaurant (strings 253 to 260) in place of %s1.
const int kRestaurantHeaders[] = {306, 309};

class FontsTest : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DATA_SET();
        mArchive.reset(new DataSet::MountedArchive());
        ASSERT_TRUE(mArchive->Mounted());
        mRows = ReadFontTable();
        ASSERT_EQ(mRows.size(), 40u);
    }
    const FontRow& Row(const std::string& name) {
        for (const FontRow& row : mRows)
            if (row.name == name)
                return row;
        static FontRow none{};
        ADD_FAILURE() << name << " is not in the font table";
        return none;
    }
    // The font as the resource manager makes it from its descriptor (no application: no layer images).
    std::unique_ptr<ImageFont> Load(const FontRow& row) {
        std::unique_ptr<ImageFont> font(new ImageFont(nullptr, row.Descriptor(), false));
        EXPECT_TRUE(font->fontData && font->fontData->loaded) << row.Descriptor() << " does not parse";
        return font;
    }
    static bool Draws(ImageFont& font, int code) {
        FontLayer* main = font.fontData ? font.fontData->FindLayer("MAIN") : nullptr;
        if (!main)
            return false;
        CharData* glyph = main->FindChar(font.fontData->MapChar(code));
        return glyph && glyph->width > 0;
    }
    std::unique_ptr<DataSet::MountedArchive> mArchive;
    std::vector<FontRow> mRows;
};

TEST_F(FontsTest, EveryFontIdHasADescriptorThatParses) {
    std::set<std::string> ids;
    for (const DataSet::Id& id : DataSet::ReadIds())
        if (id.kind == "font")
            ids.insert(id.name);
    ASSERT_EQ(ids.size(), 40u);
    for (const FontRow& row : mRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ids.count(row.name), 1u);
        std::unique_ptr<ImageFont> font = Load(row);
        ASSERT_TRUE(font->fontData);
        FontLayer* main = font->fontData->FindLayer("MAIN");
        ASSERT_TRUE(main);
        EXPECT_GT(main->height, 0);
        EXPECT_GT(main->ascent, 0);
        FontLayer* outline = font->fontData->FindLayer("OUTLINE");
        EXPECT_EQ(outline != nullptr, row.outline > 0);
        if (outline) {
            // Drawn under the fill, in a colour the code adds (or the font's own added colour).
            EXPECT_EQ(outline->baseOrder, -1);
            EXPECT_EQ(outline->colorMult, Color(0, 0, 0, 255));
        }
    }
}

TEST_F(FontsTest, FontsWhoseOutlineTheCodeColoursHaveOne) {
    for (const char* name : {"FONT_MEDIUM_OUTLINE", "FONT_MEDIUM_OUTLINE_2", "FONT_MAINMENU_BUTTON",
                             "FONT_MAINMENU_BUTTON_2", "FONT_TITLE_MEDIUM_OUTLINE_BIG"}) {
        std::unique_ptr<ImageFont> font = Load(Row(name));
        ASSERT_TRUE(font->fontData);
        EXPECT_TRUE(font->fontData->FindLayer("OUTLINE")) << name;
    }
    // White title text carries its own dark outline, which no code colours.
    std::unique_ptr<ImageFont> title = Load(Row("FONT_TITLE"));
    ASSERT_TRUE(title->fontData && title->fontData->FindLayer("OUTLINE"));
    EXPECT_EQ(title->fontData->FindLayer("OUTLINE")->colorAdd.alpha, 0);
    EXPECT_LT(title->fontData->FindLayer("OUTLINE")->colorAdd.red, 128);
}

TEST_F(FontsTest, TextFontsDrawEveryCharacterOfTheStringTable) {
    Localizer strings;
    strings.AddDefine("mac");
    ASSERT_TRUE(strings.ParseFile("strings/strings.xml", false)) << strings.GetErrorText().ToUtf8();
    std::set<int> codes;
    for (int id = 0; id < strings.GetCount(); ++id) {
        UniString text = strings.GetString(id);
        for (int i = 0; i < text.Length(); ++i) {
            if (text.CharAt(i) >= 32)
                codes.insert(text.CharAt(i));
        }
    }
    ASSERT_GT(codes.size(), 60u);
    for (const FontRow& row : mRows) {
        if (row.chars == "digits")
            continue;
        std::unique_ptr<ImageFont> font = Load(row);
        for (int code : codes)
            EXPECT_TRUE(Draws(*font, code)) << row.name << " lacks the character " << code;
    }
}

TEST_F(FontsTest, FontsThatDrawPlayerNamesHoldLatin1AndTheReplacementMark) {
    for (const char* name : {"FONT_LABEL", "FONT_SCRIPT", "FONT_MEDIUM"}) {
        std::unique_ptr<ImageFont> font = Load(Row(name));
        EXPECT_TRUE(Draws(*font, '?')) << name;
        for (int code = 161; code <= 255; ++code)
            EXPECT_TRUE(Draws(*font, code)) << name << " lacks " << code;
    }
}

TEST_F(FontsTest, TheCheckNumberHasItsDigits) {
    std::unique_ptr<ImageFont> font = Load(Row("FONT_CHECKNUM"));
    for (int code = '0'; code <= '9'; ++code)
        EXPECT_TRUE(Draws(*font, code)) << char(code);
    // Four digits side by side keep to the check's number box.
    EXPECT_LE(font->StringWidth(UniString("0000")), 74);
}

TEST_F(FontsTest, DialogHeadersFitTheScreenInTheTitleFont) {
    Localizer strings;
    strings.AddDefine("mac");
    ASSERT_TRUE(strings.ParseFile("strings/strings.xml", false));
    std::unique_ptr<ImageFont> title = Load(Row("FONT_TITLE"));
    std::vector<UniString> headers;
    for (int id : kDialogHeaders)
        headers.push_back(strings.GetString(id));
    for (int id : kRestaurantHeaders) {
        // The string table holds printable ASCII only, so its texts go through byte strings unchanged.
        std::string pattern = strings.GetString(id).ToUtf8();
        for (int name = 253; name <= 260; ++name) {
            std::string text = pattern;
            size_t at = text.find("%s1");
            if (at != std::string::npos)
                text.replace(at, 3, strings.GetString(name).ToUtf8());
            headers.push_back(UniString(text));
        }
    }
    for (const UniString& header : headers) {
        int width = title->StringWidth(header);
        EXPECT_GT(width, 0) << header.ToUtf8();
        EXPECT_LE(width, 624) << header.ToUtf8();
    }
}

TEST_F(FontsTest, LayerImagesAreWhiteGlyphsVaryingOnlyInAlpha) {
    for (const FontRow& row : mRows) {
        std::string base = row.Descriptor().substr(0, row.Descriptor().size() - 4);
        std::vector<std::string> images = {base};
        if (row.outline)
            images.push_back(base + "_outline");
        for (const std::string& path : images) {
            SCOPED_TRACE(path);
            ImageLoadRequest request(path, false);
            std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImage(request));
            ASSERT_TRUE(image && !image->IsIndexed());
            uint32_t* bits = image->GetBits();
            std::set<uint32_t> alphas;
            size_t notWhite = 0;
            for (int i = 0; i < image->mWidth * image->mHeight; ++i) {
                alphas.insert(bits[i] >> 24);
                if ((bits[i] >> 24) != 0 && (bits[i] & 0xFFFFFF) != 0xFFFFFF)
                    ++notWhite;
            }
            EXPECT_EQ(notWhite, 0u);
            EXPECT_GT(alphas.size(), 2u) << "anti-aliased glyphs";
            EXPECT_LE(alphas.size(), 256u);
        }
    }
}

} // namespace
