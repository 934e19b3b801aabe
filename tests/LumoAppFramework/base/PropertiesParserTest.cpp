// The properties reader: every typed value of a parameters file reaches the application's maps, and each kind
// of error stops the parse with its message, the line and (for files) the file name.
#include "base/PropertiesParser.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

namespace {

// Copies exactly text.size() bytes, so the std::string's terminating zero is not part of the
// parsed document.
Buffer BufferOf(const std::string& text) {
    Buffer buffer;
    buffer.Assign(text.data(), int32_t(text.size()));
    return buffer;
}

class PropertiesParserTest : public ::testing::Test {
protected:
    // Each call uses a fresh parser that stores into the fixture's app. The error text is copied
    // out so it can be checked after the parser is gone. Values stored before a failure stay in
    // app.
    bool Parse(const std::string& text) {
        PropertiesParser parser(&app);
        const bool ok = parser.ParseBuffer(BufferOf(text));
        error = parser.GetErrorText().ToStdString();
        return ok;
    }

    // Members are constructed in declaration order, so env exists before app is built and is
    // destroyed after it.
    TestEnvironment env;
    LumoAppBase app;
    std::string error;
};

TEST_F(PropertiesParserTest, ParametersFileStoresEveryTypedValue) {
    // The fixture starts with a UTF-8 byte-order mark, so its one non-Latin character is read as UTF-8.
    PropertiesParser parser(&app);
    ASSERT_TRUE(parser.ParseFile(TestUtil::FixturePath("properties/params.xml")))
        << parser.GetErrorText().ToStdString();
    EXPECT_TRUE(parser.GetErrorText().IsEmpty());

    EXPECT_EQ(app.GetString("Title"), "Mervale Burgers");
    // The empty string is stored under "Empty" and wins over the default passed to GetString.
    EXPECT_TRUE(app.mStringTable.count("Empty"));
    EXPECT_EQ(app.GetString("Empty", UniString("default")), "");
    EXPECT_EQ(app.GetString(""), "no id at all");
    EXPECT_EQ(app.GetString("Split"), "last");
    const UniString wide = app.GetString("Wide");
    EXPECT_TRUE(wide.IsWide());
    EXPECT_EQ(wide.CharAt(6), 0x2013);
    // The narrow form turns the wide character at index 6 (0x2013) into '?', right after "Grill ".
    EXPECT_EQ(app.GetNarrowString("Wide"), "Grill ? Fries");
    EXPECT_EQ(app.GetString("Second"), "from the second root");

    EXPECT_TRUE(app.GetBoolean("FullScreen"));
    EXPECT_FALSE(app.GetBoolean("Cheat", true));
    EXPECT_TRUE(app.GetBoolean("Localize"));
    EXPECT_FALSE(app.GetBoolean("Music", true));
    EXPECT_EQ(app.GetInteger("Partner"), 16);
    EXPECT_EQ(app.GetInteger("Lives"), -5);
    EXPECT_EQ(app.GetInteger("Repeated"), 2);
    EXPECT_DOUBLE_EQ(app.GetDouble("Speed"), 2.5);
    EXPECT_DOUBLE_EQ(app.GetDouble("Tilt"), -1.0);

    // Each kind lives in its own map.
    EXPECT_EQ(app.GetInteger("FullScreen", 7), 7);
    // These sizes show no value of one kind was also stored in another kind's map.
    EXPECT_EQ(app.mBoolProperties.size(), 4u);
    EXPECT_EQ(app.mIntProperties.size(), 3u);
    EXPECT_EQ(app.mDoubleProperties.size(), 2u);
}

// name becomes the instance's suffix. error is the exact first error text, "" when the parse
// succeeds.
struct DocumentCase {
    const char* name;
    const char* document;
    bool ok;
    const char* error;
};

class PropertiesDocumentTest : public PropertiesParserTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(PropertiesDocumentTest, ResultAndFirstError) {
    const DocumentCase& c = GetParam();
    EXPECT_EQ(Parse(c.document), c.ok);
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, PropertiesDocumentTest,
    ::testing::Values(DocumentCase{"EmptyRoot", "<Properties></Properties>", true, ""},
                      DocumentCase{"SelfClosingRoot", "<Properties/>", true, ""},
                      DocumentCase{"EndsInsideRoot", "<Properties>\n<Integer id=\"a\">1</Integer>\n", true, ""},
                      DocumentCase{"TextAtTop", "stray <Properties/>", false, "Element Not Expected 'stray' on Line 1"},
                      DocumentCase{"TextInRoot",
                                   "<Properties>\n\n loose words <String id=\"a\">x</String></Properties>", false,
                                   "Element Not Expected 'loose words' on Line 3"},
                      DocumentCase{"OtherRoot", "<Config>\n</Config>", false, "Invalid Section 'Config' on Line 1"},
                      DocumentCase{"UnknownValueKind", "<Properties>\n<Float id=\"a\">1</Float></Properties>", false,
                                   "Invalid Section 'Float' on Line 2"},
                      DocumentCase{"NestedElement", "<Properties>\n<Double id=\"a\">1<b/></Double></Properties>", false,
                                   "Unexpected Section: 'b' on Line 2"},
                      DocumentCase{"BadBoolean", "<Properties>\n<Boolean id=\"a\">Maybe</Boolean></Properties>", false,
                                   "Invalid Boolean Value: 'MAYBE' on Line 2"},
                      DocumentCase{"BadInteger", "<Properties><Integer id=\"a\">12x</Integer></Properties>", false,
                                   "Invalid Integer Value: '12x' on Line 1"},
                      DocumentCase{"IntegerWithInnerBlank", "<Properties><Integer id=\"a\">1 2</Integer></Properties>",
                                   false, "Invalid Integer Value: '1 2' on Line 1"},
                      DocumentCase{"BadDouble", "<Properties><Double id=\"a\">2,5</Double></Properties>", false,
                                   "Invalid Double Value: '2,5' on Line 1"},
                      DocumentCase{"MalformedXml", "<Properties>\n<String id=\"a\">x</Strung></Properties>", false,
                                   "End 'Strung' Doesn't Match Start 'String' on Line 2"}),
    [](const ::testing::TestParamInfo<DocumentCase>& test) { return std::string(test.param.name); });

// The bad value at b stops the parse: a stays, and neither b nor the later c is stored.
TEST_F(PropertiesParserTest, ValuesBeforeTheErrorStay) {
    EXPECT_FALSE(Parse("<Properties><Integer id=\"a\">1</Integer><Integer id=\"b\">x</Integer>"
                       "<Integer id=\"c\">3</Integer></Properties>"));
    EXPECT_EQ(app.GetInteger("a"), 1);
    EXPECT_EQ(app.mIntProperties.count("b"), 0u);
    EXPECT_EQ(app.mIntProperties.count("c"), 0u);
}

// For files, the error adds " in File '<path>'" after the line number.
TEST_F(PropertiesParserTest, FileErrorsNameTheFile) {
    TestUtil::TempDir dir;
    const std::string path = dir / "broken.xml";
    TestUtil::WriteFileText(path, "<Properties>\n<Boolean id=\"x\">perhaps</Boolean>\n</Properties>\n");
    PropertiesParser parser(&app);
    EXPECT_FALSE(parser.ParseFile(path));
    EXPECT_EQ(parser.GetErrorText().ToStdString(), "Invalid Boolean Value: 'PERHAPS' on Line 2 in File '" + path + "'");
}

TEST_F(PropertiesParserTest, MissingFileReportsTheReadersError) {
    TestUtil::TempDir dir;
    PropertiesParser parser(&app);
    EXPECT_FALSE(parser.ParseFile(dir / "absent.xml"));
    // rfind at position 0 returning 0 is a starts-with test, so only the start of the reader's
    // message is fixed.
    EXPECT_EQ(parser.GetErrorText().ToStdString().rfind("Unable to open file " + (dir / "absent.xml"), 0), 0u)
        << parser.GetErrorText().ToStdString();
}

// The parser keeps its first error across calls. The second, sound buffer still stores n = 5, yet
// returns false, and the text stays that of "<Wrong/>".
TEST_F(PropertiesParserTest, OnlyTheFirstErrorIsKept) {
    PropertiesParser parser(&app);
    EXPECT_FALSE(parser.ParseBuffer(BufferOf("<Wrong/>")));
    EXPECT_FALSE(parser.ParseBuffer(BufferOf("<Properties><Integer id=\"n\">5</Integer></Properties>")));
    EXPECT_EQ(parser.GetErrorText().ToStdString(), "Invalid Section 'Wrong' on Line 1");
    EXPECT_EQ(app.GetInteger("n"), 5);
}

} // namespace
