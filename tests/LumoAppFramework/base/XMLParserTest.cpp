/*
 * Turns each parsed element into one line of text, so that whole documents can be compared as
 * vectors of strings. ReadAll drives NextElement to the end of the input and adds one final line
 * that says whether the parse ended normally or failed. ParseText feeds strings in memory through
 * that path for the token table and the error tests, while the encoding cases write raw bytes to a
 * temporary file and open it. The twin tests write binary element streams with DataSync beside the
 * text path, and the archive cases also mount a pack file so that its table decides which source
 * OpenFile chooses.
 */
#include "base/XMLParser.h"

#include "TestUtil.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"
#include "base/XMLElement.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using Lumo::UniString;
using Lumo::XMLElement;
using Lumo::XMLParser;

namespace {

// One line per element ("S:name{a=1}", "E:name", "T:text", "I:text", "C:text"), then "END" or "ERROR:message".
std::string Describe(const XMLElement& e) {
    // Masking with 7 keeps any type value inside the eight entries, so an unexpected type prints a
    // digit or '?' (type 0, as after a failure) instead of reading past the table.
    static const char* const kKinds[] = {"?", "S", "E", "T", "I", "C", "6", "7"};
    std::string line = std::string(kKinds[e.type & 7]) + ":" + e.value.ToUtf8();
    if (!e.attributes.empty()) {
        line += "{";
        bool first = true;
        for (const auto& a : e.attributes) {
            // Attributes print in the map's own iteration order, joined by commas with none before
            // the first: for example "{a=1,b=x\"y}".
            line += (first ? "" : ",") + a.first + "=" + a.second;
            first = false;
        }
        line += "}";
    }
    return line;
}

// Every result ends with exactly one terminal entry, "END" or "ERROR:" plus the text, so a test
// compares a whole run, including how it stopped.
std::vector<std::string> ReadAll(XMLParser& parser) {
    std::vector<std::string> lines;
    XMLElement element;
    // Bounded so that a parser that never ends fails the test instead of hanging it.
    for (int i = 0; i < 1000 && parser.NextElement(element); ++i)
        lines.push_back(Describe(element));
    // NextElement returns false both at the end of the input and on an error, so only HasFailed
    // tells the two apart.
    lines.push_back(parser.HasFailed() ? "ERROR:" + parser.GetErrorText().ToUtf8() : "END");
    return lines;
}

// The options are set before the source is given, and both default to off, which joins runs of
// blanks in text and drops comments.
std::vector<std::string> ParseText(const std::string& text, bool keepSpaceRuns = false, bool keepComments = false) {
    XMLParser parser;
    parser.SetKeepSpaceRuns(keepSpaceRuns);
    parser.SetKeepComments(keepComments);
    parser.SetStringSource(text);
    return ReadAll(parser);
}

// The name becomes the gtest instance name, so it must be unique in the list and made only of
// letters, digits and underscores. The two flags can be left out, as most cases do.
struct TokenCase {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
    bool keepSpaceRuns = false;
    bool keepComments = false;
};

// gtest calls this to show a parameter in failure output, so only the case name is printed and not
// the struct's raw bytes.
void PrintTo(const TokenCase& c, std::ostream* out) {
    *out << c.name;
}

class XMLParserTokenTest : public ::testing::TestWithParam<TokenCase> {};

// The full line vector is compared, so an element too many, one too few, or a different final line
// each fail the case.
TEST_P(XMLParserTokenTest, Elements) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(ParseText(c.input, c.keepSpaceRuns, c.keepComments), c.expected);
}

// The lambda names each instance after its case, so a failure points at "MismatchedEnd" and not at
// a bare index.
INSTANTIATE_TEST_SUITE_P(
    Documents, XMLParserTokenTest,
    ::testing::Values(
        TokenCase{"InstructionTagsAndText",
                  "<?xml version=\"1.0\"?>\n<root a=\"1\" b=\"x&quot;y\">\n  hello   big\n\t world  \n</root>\n\n",
                  {"I:xml version=\"1.0\"", "S:root{a=1,b=x\"y}", "T:hello big world", "E:root", "END"}},
        TokenCase{"EntitiesInText", "<a>&lt;b&gt; &amp; &apos;&unknown;</a>", {"S:a", "T:<b> & '&", "E:a", "END"}},
        TokenCase{"UnquotedValueAndValuelessAttribute", "<a x=1 y></a>", {"S:a{x=1,y=}", "E:a", "END"}},
        TokenCase{"BlanksAroundEquals", "<a x = \"1\"  y= 2 ></a>", {"S:a{x=1,y=2}", "E:a", "END"}},
        TokenCase{"SelfClosing", "<a/>", {"S:a", "E:a", "END"}},
        TokenCase{"SelfClosingWithBlank", "<a />", {"S:a", "E:a", "END"}},
        TokenCase{"SelfClosingAfterQuotedValue", "<a x=\"1\"/>", {"S:a{x=1}", "E:a", "END"}},
        TokenCase{"SelfClosingAfterUnquotedValue", "<a x=1/>", {"S:a{x=1}", "E:a", "END"}},
        TokenCase{"SlashAfterValuelessAttributeStaysInName", "<a x/>", {"S:a{x/=}", "END"}},
        TokenCase{"ValueDecodedTwiceWhenItClosesTheTag", "<a x=&amp;lt;/>", {"S:a{x=<}", "E:a", "END"}},
        TokenCase{"EqualsInsideQuotesIsDropped", "<a x=\"a=b\"/>", {"S:a{x=ab}", "E:a", "END"}},
        TokenCase{"MarkupInsideQuotesIsKept", "<a x=\"<b> c/\"></a>", {"S:a{x=<b> c/}", "E:a", "END"}},
        TokenCase{"RepeatedAttributeKeepsLastValue", "<a X=1 x=2/>", {"S:a{X=2}", "E:a", "END"}},
        TokenCase{"QuotesInTextAreText", "<a>say \"hi  there\"</a>", {"S:a", "T:say \"hi there\"", "E:a", "END"}},
        TokenCase{"NestedElements", "<a><b>x</b><c/></a>", {"S:a", "S:b", "T:x", "E:b", "S:c", "E:c", "E:a", "END"}},
        TokenCase{"BlankBeforeSlashOfEndTag", "<a>< /a>", {"S:a", "E:a", "END"}},
        TokenCase{"CommentSkipped", "<a/><!-- note -- here --><b/>", {"S:a", "E:a", "S:b", "E:b", "END"}},
        TokenCase{"CommentKept", "<!-- note -->", {"C:!--note ", "END"}, false, true},
        TokenCase{"CommentWithoutBlankIsAStartTag", "<!--x-->", {"S:!--x--", "END"}},
        TokenCase{"SpaceRunsKept", "<a>x  y\t z   </a>", {"S:a", "T:x  y z", "E:a", "END"}, true},
        TokenCase{"SpaceRunsKeptOnlyInText", "<a  b=1>x</a  >", {"S:a{b=1}", "T:x", "E:a", "END"}, true},
        TokenCase{"TrailingBlanksEndTheDocument", "<a/>  \n\t ", {"S:a", "E:a", "END"}},
        TokenCase{"EmptyInput", "", {"END"}},
        TokenCase{"MismatchedEnd", "<a></b>", {"S:a", "ERROR:End 'b' Doesn't Match Start 'a'"}},
        TokenCase{"MismatchedNestedEnd", "<a><b></a>", {"S:a", "S:b", "ERROR:End 'a' Doesn't Match Start 'b'"}},
        TokenCase{"EndWithoutStart", "</a>", {"ERROR:Unexpected End"}},
        TokenCase{"GreaterThanInText", "<a>x>y</a>", {"S:a", "ERROR:Unexpected '>'"}},
        TokenCase{"GreaterThanAtTop", ">", {"ERROR:Unexpected '>'"}},
        TokenCase{"LessThanInTag", "<a<", {"ERROR:Unexpected '<'"}},
        TokenCase{"ControlCharacter", "<a>\x01</a>", {"S:a", "ERROR:Illegal Character"}},
        TokenCase{"EndOfFileInTag", "<a x=\"1", {"ERROR:Unexpected End of File"}},
        TokenCase{"EndOfFileInText", "<a>tail", {"S:a", "ERROR:Unexpected End of File"}},
        TokenCase{"EndOfFileInComment", "<!-- open", {"ERROR:Unexpected End of File"}},
        TokenCase{"EndOfFileInInstruction", "<?x ?", {"ERROR:Unexpected End of File"}},
        TokenCase{"UnclosedStartTagsAreNotReported", "<a><b>", {"S:a", "S:b", "END"}}),
    [](const ::testing::TestParamInfo<TokenCase>& test) { return test.param.name; });

// The first call gives S:a and the second meets the mismatched "</b>". Further calls keep failing
// without reaching "<c/>" until SetStringSource starts over.
TEST(XMLParserTest, AnErrorStaysUntilTheNextReset) {
    XMLParser parser;
    parser.SetStringSource(std::string("<a></b><c/>"));
    XMLElement element;
    EXPECT_TRUE(parser.NextElement(element));
    EXPECT_FALSE(parser.NextElement(element));
    EXPECT_FALSE(parser.NextElement(element));
    EXPECT_TRUE(parser.HasFailed());
    // A failed call leaves the element as TYPE_NONE, so the earlier S:a cannot be mistaken for a
    // fresh result.
    EXPECT_EQ(element.type, XMLElement::TYPE_NONE);
    // A new source clears the failure together with the open "a", so "<c/>" parses cleanly.
    parser.SetStringSource(std::string("<c/>"));
    EXPECT_TRUE(parser.NextElement(element));
    EXPECT_FALSE(parser.HasFailed());
    EXPECT_EQ(element.value, "c");
}

TEST(XMLParserTest, SelfClosingElementLeavesThePathEmpty) {
    // After "<a/>" the path is empty again, so a stray end tag is an unexpected end.
    EXPECT_EQ(ParseText("<a/></a>"), (std::vector<std::string>{"S:a", "E:a", "ERROR:Unexpected End"}));
}

// Attribute values keep only codes that fit a byte: the code 0x20AC inside the quotes turns into
// '?', while the same code in text stays whole.
TEST(XMLParserTest, AttributeCodesBeyondBytesBecomeQuestionMarks) {
    XMLParser parser;
    UniString source("<a x=\"");
    source.PushBack(0x20AC);
    source += "1\">";
    source.PushBack(0x20AC);
    source += "</a>";
    parser.SetStringSource(source);
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.GetAttribute("x"), "?1");
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.value.CharAt(0), 0x20AC);
}

TEST(XMLParserTest, LineNumbersFollowTheText) {
    XMLParser parser;
    // The document's lines are "<a>", "<b", "/>", "", "<c>". The number reported is the line where
    // the element's last character was read: 1 for a, 3 for b after its "/>", 3 for b's end, and 5
    // for c.
    parser.SetStringSource(std::string("<a>\n<b\n/>\n\n<c>"));
    XMLElement element;
    std::vector<int> lines;
    // The loop ends on its own because the unclosed "<c>" ends the input without an error.
    while (parser.NextElement(element))
        lines.push_back(parser.GetLineNumber());
    // The end element of "b" comes from text pushed back at its '>', which holds no line break.
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 3, 5}));
}

// The bytes are written to disk exactly as given, byte-order mark included. The expected lines are
// UTF-8, since Describe prints values through ToUtf8.
struct XmlEncodingCase {
    const char* name;
    std::vector<unsigned char> bytes;
    std::vector<std::string> expected;
};

void PrintTo(const XmlEncodingCase& c, std::ostream* out) {
    *out << c.name;
}

class XMLParserEncodingTest : public ::testing::TestWithParam<XmlEncodingCase> {};

TEST_P(XMLParserEncodingTest, ReadsTheFile) {
    const XmlEncodingCase& c = GetParam();
    TestUtil::TempDir dir;
    std::string path = dir / "doc.xml";
    TestUtil::WriteFileBytes(path, c.bytes);
    XMLParser parser;
    // false asks for the text file alone, with no binary twin, so the reported name is the path
    // exactly as written.
    ASSERT_TRUE(parser.OpenFile(path, false));
    EXPECT_EQ(parser.GetFileName(), path);
    EXPECT_EQ(ReadAll(parser), c.expected);
}

// Puts the byte-order mark first, FF FE for little-endian or FE FF for big-endian, then splits
// each 16-bit unit into its two bytes in that order: 0x20AC gives AC 20 little-endian.
std::vector<unsigned char> Utf16(const std::u16string& text, bool little) {
    std::vector<unsigned char> bytes =
        little ? std::vector<unsigned char>{0xFF, 0xFE} : std::vector<unsigned char>{0xFE, 0xFF};
    for (char16_t unit : text) {
        unsigned char lo = static_cast<unsigned char>(unit & 0xFF);
        unsigned char hi = static_cast<unsigned char>(unit >> 8);
        bytes.push_back(little ? lo : hi);
        bytes.push_back(little ? hi : lo);
    }
    return bytes;
}

// The cases show how a file's first bytes choose its decoding. After a UTF-8 mark, C3 A9 becomes
// the code 0xE9, stored in the attribute as that single byte. Without a mark each byte is one
// code, so 0xE9 in text prints back as C3 A9. Undecodable UTF-8 fails with "Illegal Character"
// between elements but with "Unexpected End of File" inside text.
INSTANTIATE_TEST_SUITE_P(
    Files, XMLParserEncodingTest,
    ::testing::Values(
        XmlEncodingCase{
            "Utf8WithMark",
            {0xEF, 0xBB, 0xBF, '<', 'a', ' ', 'n', '=', 0xC3, 0xA9, '>', 0xE2, 0x82, 0xAC, '<', '/', 'a', '>'},
            {"S:a{n=\xE9}", "T:\xE2\x82\xAC", "E:a", "END"}},
        XmlEncodingCase{
            "Utf16LittleEndian", Utf16(u"<a>\u20ac x</a>", true), {"S:a", "T:\xE2\x82\xAC x", "E:a", "END"}},
        XmlEncodingCase{"Utf16BigEndian", Utf16(u"<a>\u00e9</a>", false), {"S:a", "T:\xC3\xA9", "E:a", "END"}},
        XmlEncodingCase{
            "BytesWithoutMark", {'<', 'a', '>', 0xE9, '<', '/', 'a', '>'}, {"S:a", "T:\xC3\xA9", "E:a", "END"}},
        XmlEncodingCase{"BadUtf8BetweenElements",
                        {0xEF, 0xBB, 0xBF, '<', 'a', '/', '>', 0xC0, 0x80},
                        {"S:a", "E:a", "ERROR:Illegal Character"}},
        XmlEncodingCase{"BadUtf8InsideText",
                        {0xEF, 0xBB, 0xBF, '<', 'a', '>', 'x', 0xED, 0xA0, 0x80, '<', '/', 'a', '>'},
                        {"S:a", "ERROR:Unexpected End of File"}}),
    [](const ::testing::TestParamInfo<XmlEncodingCase>& test) { return test.param.name; });

TEST(XMLParserTest, MissingFileFailsWithItsPath) {
    TestUtil::TempDir dir;
    std::string path = dir / "missing.xml";
    // Allowing a binary twin changes nothing when neither file exists: both ways fail, and the
    // message names the text path.
    for (bool allowBinary : {false, true}) {
        XMLParser parser;
        EXPECT_FALSE(parser.OpenFile(path, allowBinary));
        EXPECT_TRUE(parser.HasFailed());
        EXPECT_EQ(parser.GetErrorText(), UniString("Unable to open file " + path));
    }
}

// Writes a twin: the version, then the elements' records.
std::vector<unsigned char> TwinBytes(int32_t version, const std::vector<XMLElement>& elements) {
    // The version is written first as a long, then each element writes its own record through
    // Sync. The loop takes each element by value, so the caller's vector is left as it was
    // whatever Sync does.
    Lumo::DataSync sync;
    sync.OpenWrite(64);
    sync.SyncLong(version);
    for (XMLElement element : elements)
        element.Sync(sync);
    // Only the writer's length is copied, not its whole buffer.
    const uint8_t* data = sync.GetWriter()->GetData();
    return std::vector<unsigned char>(data, data + sync.GetWriter()->GetLength());
}

XMLElement MakeElement(int32_t type, const char* value, Lumo::AttributeMap attributes = {}) {
    XMLElement element(false, attributes);
    element.type = type;
    element.value = value;
    return element;
}

TEST(XMLParserTwinTest, TwinIsReadWhenTheTextFileIsMissing) {
    TestUtil::TempDir dir;
    std::string path = dir / "doc.xml";
    UniString wide;
    wide.PushBack(0x20AC);
    XMLElement text = MakeElement(XMLElement::TYPE_TEXT, "");
    text.value = wide;
    // Stored exactly as returned: no entity is decoded and end elements carry no name.
    std::vector<XMLElement> elements = {MakeElement(XMLElement::TYPE_START, "root", {{"a", "&lt;"}, {"B", "2"}}), text,
                                        MakeElement(XMLElement::TYPE_COMMENT, "!--c"),
                                        MakeElement(XMLElement::TYPE_END, "root")};
    // The twin is found by adding ".bin" to the text path. No text file is written, so
    // OpenFile(path, true) must fall back to the twin.
    TestUtil::WriteFileBytes(path + ".bin", TwinBytes(1, elements));

    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(path, true));
    EXPECT_TRUE(parser.IsBinary());
    // GetFileName reports the file actually opened, which here is the twin.
    EXPECT_EQ(parser.GetFileName(), path + ".bin");
    EXPECT_EQ(ReadAll(parser),
              (std::vector<std::string>{"S:root{a=&lt;,B=2}", "T:\xE2\x82\xAC", "C:!--c", "E:", "END"}));
}

TEST(XMLParserTwinTest, TextFileWinsWhenBothExist) {
    TestUtil::TempDir dir;
    std::string path = dir / "doc.xml";
    TestUtil::WriteFileText(path, "<text/>");
    // Both files exist and the twin is valid, so the result alone shows which one was read: "text"
    // and not "twin".
    TestUtil::WriteFileBytes(path + ".bin", TwinBytes(1, {MakeElement(XMLElement::TYPE_START, "twin")}));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(path, true));
    EXPECT_FALSE(parser.IsBinary());
    EXPECT_EQ(ReadAll(parser), (std::vector<std::string>{"S:text", "E:text", "END"}));
}

TEST(XMLParserTwinTest, DamagedTwins) {
    TestUtil::TempDir dir;
    std::string path = dir / "doc.xml";
    std::string twin = path + ".bin";
    std::vector<unsigned char> good = TwinBytes(1, {MakeElement(XMLElement::TYPE_START, "a", {{"x", "1"}})});

    // A version other than 1, and a stream too short to hold one, fail to open.
    for (const std::vector<unsigned char>& bytes :
         {TwinBytes(2, {}), std::vector<unsigned char>{1, 0}, std::vector<unsigned char>{}}) {
        TestUtil::WriteFileBytes(twin, bytes);
        XMLParser parser;
        EXPECT_FALSE(parser.OpenFile(path, true));
        // Opening fails at once and names the twin's path, not the text path that was asked for.
        EXPECT_EQ(parser.GetErrorText(), UniString("Invalid bin xml file " + twin));
    }

    // A record cut short, and an attribute count the stream cannot hold, fail while reading.
    std::vector<unsigned char> cut(good.begin(), good.end() - 1);
    // The same version comes first here as well, so this stream opens and fails only once the
    // element record is read.
    std::vector<unsigned char> huge = {1, 0, 0, 0, 0x11, 0xFF, 0xFF, 0xFF, 0x7F};
    for (const std::vector<unsigned char>& bytes : {cut, huge}) {
        TestUtil::WriteFileBytes(twin, bytes);
        XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(path, true));
        XMLElement element;
        EXPECT_FALSE(parser.NextElement(element));
        EXPECT_TRUE(parser.HasFailed());
        // rfind with position 0 only matches at the start, so this checks a prefix, and the full
        // message is printed if it does not match.
        EXPECT_EQ(parser.GetErrorText().ToUtf8().rfind("BinXML error: ", 0), 0u) << parser.GetErrorText().ToUtf8();
    }
}

} // namespace

namespace {

// expected holds the lines ReadAll should give, or a single "OPEN FAILED:" entry in which "{path}"
// stands for the text path.
struct ArchiveTwinCase {
    const char* name;
    bool pakMode;       // the table belongs to an archive with data (else it lists loose files only)
    bool twinListed;    // the table knows the twin's path
    bool twinInArchive; // ... and holds its bytes
    bool twinOnDisk;
    bool textOnDisk;
    std::vector<std::string> expected; // "OPEN FAILED:" + message when the open fails
};

void PrintTo(const ArchiveTwinCase& c, std::ostream* out) {
    *out << c.name;
}

class XMLParserArchiveTwinTest : public ::testing::TestWithParam<ArchiveTwinCase> {
protected:
    // Runs after every case, even one stopped by a failed ASSERT, so the mounted table and pack
    // interface never carry over into the next case.
    void TearDown() override {
        RemovePakInterface();
        Lumo::DeleteFileTable();
    }
};

TEST_P(XMLParserArchiveTwinTest, ChoosesTheSource) {
    const ArchiveTwinCase& c = GetParam();
    TestUtil::TempDir dir;
    // Archive paths are plain strings, so the table can name the files by their full paths.
    std::string path = dir / "levels.xml";
    std::string twin = path + ".bin";
    std::vector<unsigned char> archiveTwin = TwinBytes(1, {MakeElement(XMLElement::TYPE_START, "archive")});

    // The "other.txt" entry exists in every case. In pack mode it is present with three stored
    // bytes, which are the "abc" appended last.
    Lumo::LumoFileTable table(c.pakMode);
    Lumo::LumoFileTableInfo other;
    other.present = c.pakMode;
    other.storedLength = c.pakMode ? 3 : 0;
    table.SetEntry("other.txt", other);
    if (c.twinListed) {
        Lumo::LumoFileTableInfo info;
        info.present = c.twinInArchive;
        info.fileTime = 1500000000;
        // The stored length must match the twin bytes appended below, or reading the archive would
        // cut into or past the neighbouring data.
        info.storedLength = c.twinInArchive ? static_cast<int32_t>(archiveTwin.size()) : 0;
        table.SetEntry(twin, info);
    }
    // Offsets are assigned before saving, so the saved table places each stored file, and the
    // appends below must follow the table's order.
    table.AssignOffsets();
    std::vector<unsigned char> archive = table.SaveToBytes(false);
    // Stored bytes in table order: "other.txt" sorts after the full path, which starts with '/'.
    if (c.twinListed && c.twinInArchive)
        archive.insert(archive.end(), archiveTwin.begin(), archiveTwin.end());
    if (c.pakMode)
        archive.insert(archive.end(), {'a', 'b', 'c'});
    TestUtil::WriteFileBytes(dir / "data.pak", archive);
    // The table is mounted before any file is written to disk, so the disk files chosen by each
    // case come on top of an already fixed table.
    Lumo::MountPackFile(dir / "data.pak", 0);
    ASSERT_NE(Lumo::GetFileTable(), nullptr);
    // Only a table with data gets a pack interface; a loose-file table mounts the table alone.
    ASSERT_EQ(GetPakInterface() != nullptr, c.pakMode);

    if (c.textOnDisk)
        TestUtil::WriteFileText(path, "<text/>");
    if (c.twinOnDisk)
        TestUtil::WriteFileBytes(twin, TwinBytes(1, {MakeElement(XMLElement::TYPE_START, "disk")}));

    XMLParser parser;
    if (!parser.OpenFile(path, true)) {
        std::string expected = c.expected.at(0);
        // "{path}" is 6 characters long, so replace puts the real path in its place before the
        // comparison.
        expected.replace(expected.find("{path}"), 6, path);
        EXPECT_EQ("OPEN FAILED:" + parser.GetErrorText().ToUtf8(), expected);
        return;
    }
    EXPECT_EQ(ReadAll(parser), c.expected);
    // When the twin is read, the reported name is the twin path; otherwise it is the text path.
    EXPECT_EQ(parser.GetFileName(), parser.IsBinary() ? twin : path);
}

// In pack mode, a twin the table lists is chosen before the text file, whether its bytes are in
// the archive or on disk. If it is listed but found nowhere, opening fails even though the text
// file exists. A twin that is not listed is used only when the text file is missing.
INSTANTIATE_TEST_SUITE_P(
    Mounted, XMLParserArchiveTwinTest,
    ::testing::Values(
        ArchiveTwinCase{"TwinInArchiveWinsOverTheTextFile", true, true, true, false, true, {"S:archive", "END"}},
        ArchiveTwinCase{"ListedTwinIsReadFromDisk", true, true, false, true, true, {"S:disk", "END"}},
        ArchiveTwinCase{"ListedTwinThatIsNowhereFailsDespiteTheTextFile",
                        true,
                        true,
                        false,
                        false,
                        true,
                        {"OPEN FAILED:Unable to open file {path}"}},
        ArchiveTwinCase{"UnlistedTwinLeavesTheTextFirst", true, false, false, true, true, {"S:text", "E:text", "END"}},
        ArchiveTwinCase{"UnlistedTwinStandsInForAMissingTextFile", true, false, false, true, false, {"S:disk", "END"}},
        ArchiveTwinCase{"LooseFileTableListsATwinOnDisk", false, true, false, true, true, {"S:disk", "END"}}),
    [](const ::testing::TestParamInfo<ArchiveTwinCase>& test) { return test.param.name; });

} // namespace
