/*
 * Tests KivParser through TestReader, a subclass that walks each document, passes includes,
 * conditional blocks and a throwing "Fail" element to the parser, and logs every other non-end
 * element into seen. ParseDocument writes a document to a temporary file, parses it without
 * interaction and returns the result with file paths shortened to doc.xml, so table-driven cases
 * can compare exact error text. The cases cover DefSub/DoSub macros, IfDef blocks, includes and
 * their depth and count bounds, binary ".bin" files read from disk or from a mounted archive,
 * ExpectElement, defines, and the retry dialog driven through replaceable message box and exit
 * hooks.
 */
#include "base/KivParser.h"

#include "TestUtil.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"
#include "base/XMLElement.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using Lumo::KivException;
using Lumo::KivParser;
using Lumo::UniString;
using Lumo::XMLElement;

namespace {

// A reader that records every element the directives let through: "IncludeFile" includes, "IfDef" is handled,
// and "Fail" throws its "msg". A test may replace the document handler.
class TestReader : public KivParser {
public:
    // Each entry is a tag prefix plus the element value, such as "S:b" for a start tag b or
    // "T:two" for text. The list keeps growing across parses with the same reader, which
    // DefinesSurviveParsesAndIgnoreCase relies on.
    std::vector<std::string> seen;
    // When set, this replaces the default walk in HandleDocument entirely. Includes, IfDef and
    // Fail are then not handled, and nothing is recorded unless the function does it.
    std::function<void(TestReader&)> document;
    // IfDefEndWithoutBlock sets this false so that IfDef start tags are recorded as plain elements
    // while their end tags still reach the parser.
    bool handleIfDef = true;

    using KivParser::ExpectElement;
    using KivParser::NextElement;
    using KivParser::PutBackElement;
    // Gives a custom document function read access to the element that the last NextElement or
    // ExpectElement call produced.
    const XMLElement& Element() const { return mElement; }

    // Any type that is neither start nor end, such as text, gets "T:". The default walk never
    // records end tags, so "E:" only appears if a document function calls Record on one.
    void Record() {
        std::string line = (mElement.type == XMLElement::TYPE_START ? "S:"
                            : mElement.type == XMLElement::TYPE_END ? "E:"
                                                                    : "T:") +
                           mElement.value.ToUtf8();
        seen.push_back(line);
    }

protected:
    void HandleDocument() override {
        if (document) {
            document(*this);
            return;
        }
        // Reads until NextElement reports no more elements. An exception thrown inside the loop,
        // such as the one from Fail, ends the parse, and the tests expect its message followed by
        // the position.
        while (NextElement(true)) {
            bool start = mElement.type == XMLElement::TYPE_START;
            // Directives match only on start tags. The end tags of IncludeFile and IfDef fall
            // through to the last branch and are skipped like every other end tag.
            if (start && mElement.value == "IncludeFile")
                HandleInclude();
            else if (start && mElement.value == "IfDef" && handleIfDef)
                HandleIfDef();
            else if (start && mElement.value == "Fail")
                throw KivException(mElement.GetAttribute("msg"));
            else if (mElement.type != XMLElement::TYPE_END)
                Record();
        }
    }
};

// Result of one ParseDocument call: whether ParseFile succeeded, what the reader recorded, and the
// error text with the temporary path shortened.
struct Parsed {
    bool ok;
    std::vector<std::string> seen;
    std::string error;
};

// Each call gets its own temporary folder, so a document never sees files from another case.
// Defines are added before parsing. Passing false as ParseFile's second argument keeps the parse
// free of message boxes, which appear in InteractiveParseTest when true is passed.
Parsed ParseDocument(const std::string& text, const std::vector<std::string>& defines = {}) {
    TestUtil::TempDir dir;
    std::string path = dir / "doc.xml";
    TestUtil::WriteFileText(path, text);
    TestReader reader;
    for (const std::string& name : defines)
        reader.AddDefine(name);
    bool ok = reader.ParseFile(path, false);
    std::string error = reader.GetErrorText().ToUtf8();
    // Positions name the temporary file; tests compare them without its folder.
    for (size_t at; (at = error.find(path)) != std::string::npos;)
        error.replace(at, path.size(), "doc.xml");
    return Parsed{ok, reader.seen, error};
}

// Appends text count times; a count of zero or less gives an empty string. Used to build long
// documents, such as 100000 unclosed DefSub tags.
std::string Repeat(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// A case's document, shared by the copies GoogleTest makes of the case when it registers it: two documents are
// megabytes long, and every start of the program would copy them over and over.
class SharedDocument {
public:
    // Both constructors are implicit, so a string literal or a Repeat result can be written
    // straight into a DirectiveCase initializer.
    SharedDocument(const char* text) : mText(std::make_shared<const std::string>(text)) {}
    SharedDocument(std::string text) : mText(std::make_shared<const std::string>(std::move(text))) {}
    // Lets a case's document be passed where a const std::string& is expected, as in the
    // ParseDocument call, without copying the text.
    operator const std::string&() const { return *mText; }

private:
    std::shared_ptr<const std::string> mText;
};

// One table row. The error is the expected text with paths shortened to doc.xml, and an empty
// error means the parse must succeed.
struct DirectiveCase {
    // Also becomes the test name through the generator passed to each INSTANTIATE_TEST_SUITE_P, so
    // it must be a valid GoogleTest name and unique within its suite.
    const char* name;
    SharedDocument document;
    std::vector<std::string> seen;
    std::string error;
};

// GoogleTest prints parameters when a case fails; printing only the name keeps multi-megabyte
// documents out of the output.
void PrintTo(const DirectiveCase& c, std::ostream* out) {
    *out << c.name;
}

class KivParserDirectiveTest : public ::testing::TestWithParam<DirectiveCase> {};

// Every case runs with "D" defined. Since defines ignore case, val "d" and "D" both match, while
// "N" is never defined.
TEST_P(KivParserDirectiveTest, Document) {
    const DirectiveCase& c = GetParam();
    Parsed parsed = ParseDocument(c.document, {"D"});
    EXPECT_EQ(parsed.ok, c.error.empty());
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(parsed.seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Macros, KivParserDirectiveTest,
    ::testing::Values(
        DirectiveCase{"EscapedMarkupBecomesElements",
                      "<DefSub id=\"a\">&lt;b x=&quot;1&quot;/&gt;</DefSub>\n<DoSub id=\"a\"/><c/>",
                      {"S:b", "S:c"},
                      ""},
        DirectiveCase{"MacroTextReplacedByLaterDefinition",
                      "<DefSub id=\"a\">one</DefSub><DefSub id=\"a\">two</DefSub><r><DoSub id=\"a\"/></r>",
                      {"S:r", "T:two"},
                      ""},
        DirectiveCase{"MacroIdsAreCaseSensitive",
                      "<DefSub id=\"a\">x</DefSub>\n\n<DoSub id=\"A\"/>",
                      {},
                      "DefSub not found: A (doc.xml:3)"},
        DirectiveCase{"UndefinedMacro", "<r>\n<DoSub id=\"nope\"/></r>", {"S:r"}, "DefSub not found: nope (doc.xml:2)"},
        DirectiveCase{"DoSubWithoutId", "<DoSub/>", {}, "id parameter required (doc.xml:1)"},
        DirectiveCase{"DefSubWithoutText", "<DefSub id=\"a\"></DefSub>", {}, "Expecting element text (doc.xml:1)"},
        DirectiveCase{"ReplayedLineBreaksCount",
                      "<DefSub id=\"m\">&lt;a/&gt;&cr;&lt;Fail msg=&quot;late&quot;/&gt;</DefSub>\n<DoSub id=\"m\"/>",
                      {"S:a"},
                      "late (doc.xml:3)"},
        DirectiveCase{"MacroReplaysItself",
                      "<DefSub id=\"loop\">&lt;DoSub id=&quot;loop&quot;/&gt;</DefSub><DoSub id=\"loop\"/>",
                      {},
                      "DoSub replay nested more than 64 deep (a macro that replays itself?): loop (doc.xml:1)"},
        DirectiveCase{
            "MacroReplaysItselfBetweenElements",
            "<DefSub id=\"loop\">&lt;x/&gt;&lt;DoSub id=&quot;loop&quot;/&gt;&lt;y/&gt;</DefSub><DoSub id=\"loop\"/>",
            std::vector<std::string>(64, "S:x"),
            "DoSub replay nested more than 64 deep (a macro that replays itself?): loop (doc.xml:1)"},
        DirectiveCase{"MacrosReplayEachOther",
                      "<DefSub id=\"a\">&lt;DoSub id=&quot;b&quot;/&gt;</DefSub>"
                      "<DefSub id=\"b\">&lt;DoSub id=&quot;a&quot;/&gt;</DefSub><DoSub id=\"a\"/>",
                      {},
                      "DoSub replay nested more than 64 deep (a macro that replays itself?): a (doc.xml:1)"},
        DirectiveCase{"DefSubInsideDefSub",
                      "<DefSub id=\"a\"><DefSub id=\"b\">bee</DefSub>ay</DefSub>"
                      "<r><DoSub id=\"a\"/><DoSub id=\"b\"/></r>",
                      {"S:r", "T:ay", "T:bee"},
                      ""},
        DirectiveCase{"DefSubsNestedWithoutEnd",
                      Repeat("<DefSub id=\"a\">", 100000),
                      {},
                      "DefSub nested too deeply: a (doc.xml:1)"}),
    [](const ::testing::TestParamInfo<DirectiveCase>& test) { return test.param.name; });

// An IfDef block is read when its val is defined, and invert flips that. An else block is taken
// only when no earlier block in the chain was taken, and a bare else has no val. A DefSub inside a
// skipped block still defines its macro. An unclosed block reports both where it opened and where
// the file ended. ManyBlocksInARow nests 20000 true blocks and still reaches the element after
// them.
INSTANTIATE_TEST_SUITE_P(
    Conditions, KivParserDirectiveTest,
    ::testing::Values(
        DirectiveCase{"DefinedBlockIsRead", "<IfDef val=\"d\"><yes/></IfDef><after/>", {"S:yes", "S:after"}, ""},
        DirectiveCase{"UndefinedBlockIsSkipped", "<IfDef val=\"N\"><yes/></IfDef><after/>", {"S:after"}, ""},
        DirectiveCase{"InvertedBlock", "<IfDef val=\"N\" invert=\"true\"><yes/></IfDef>", {"S:yes"}, ""},
        DirectiveCase{"ElseChainTakesTheFirstTrueBranch",
                      "<IfDef val=\"N\"><one/></IfDef><IfDef else=\"true\" val=\"D\"><two/></IfDef>"
                      "<IfDef else=\"true\"><three/></IfDef><after/>",
                      {"S:two", "S:after"},
                      ""},
        DirectiveCase{"ElseAfterATakenBranchIsSkipped",
                      "<IfDef val=\"D\"><one/></IfDef><IfDef else=\"true\"><two/></IfDef><after/>",
                      {"S:one", "S:after"},
                      ""},
        DirectiveCase{"BareElseTakenWhenNothingElseHolds",
                      "<IfDef val=\"N\"><one/></IfDef><IfDef else=\"true\" val=\"N\"><two/></IfDef>"
                      "<IfDef else=\"true\"><three/></IfDef>",
                      {"S:three"},
                      ""},
        DirectiveCase{"NestedBlocksInsideASkippedOne",
                      "<IfDef val=\"N\"><IfDef val=\"D\"><x/></IfDef><y/></IfDef><after/>",
                      {"S:after"},
                      ""},
        DirectiveCase{"DefSubInsideASkippedBlockTakesEffect",
                      "<IfDef val=\"N\"><DefSub id=\"m\">&lt;z/&gt;</DefSub></IfDef><DoSub id=\"m\"/>",
                      {"S:z"},
                      ""},
        DirectiveCase{
            "BlockNeverClosed", "<IfDef val=\"D\">\n<a/>\n", {"S:a"}, "Mismatched IfDef from doc.xml:1 (doc.xml:3)"},
        DirectiveCase{"IfDefWithoutVal", "<IfDef/>", {}, "val parameter required (doc.xml:1)"},
        DirectiveCase{"ManyBlocksInARow",
                      Repeat("<IfDef val=\"D\">", 20000) + "<x/>" + Repeat("</IfDef>", 20000) + "<after/>",
                      {"S:x", "S:after"},
                      ""}),
    [](const ::testing::TestParamInfo<DirectiveCase>& test) { return test.param.name; });

TEST(KivParserTest, IfDefEndWithoutBlock) {
    // A reader that does not handle "IfDef" start tags sees them as plain elements; their end tags still close
    // conditional blocks.
    TestUtil::TempDir dir;
    std::string path = dir / "doc.xml";
    TestUtil::WriteFileText(path, "<IfDef val=\"x\">\n</IfDef>");
    TestReader reader;
    reader.handleIfDef = false;
    EXPECT_FALSE(reader.ParseFile(path, false));
    EXPECT_EQ(reader.seen, std::vector<std::string>{"S:IfDef"});
    EXPECT_EQ(reader.GetErrorText(), UniString("Mismatched end IfDef. (" + path + ":2)"));
}

TEST(KivParserTest, ManyDirectivesInARow) {
    // Each of the 50000 rounds redefines one of seven ids, k0 to k6, and replays c, whose only
    // content is an XML comment. None of this is recorded, so only r and the last value of k3
    // appear, and the long run of directives must succeed.
    const int count = 50000;
    std::string doc = "<DefSub id=\"c\">&lt;!-- nothing --&gt;</DefSub>";
    for (int i = 0; i < count; ++i)
        doc += "<DefSub id=\"k" + std::to_string(i % 7) + "\">v</DefSub><DoSub id=\"c\"/>";
    doc += "<r><DoSub id=\"k3\"/></r>";
    Parsed parsed = ParseDocument(doc);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.seen, (std::vector<std::string>{"S:r", "T:v"}));
}

TEST(KivParserTest, ReplayDepthBound) {
    // m1 replays m2, ..., the last one holds an element: the chain nests as deep as it is long.
    auto chain = [](int length) {
        std::string doc;
        for (int i = 1; i < length; ++i)
            doc += "<DefSub id=\"m" + std::to_string(i) + "\">&lt;DoSub id=&quot;m" + std::to_string(i + 1) +
                   "&quot;/&gt;</DefSub>\n";
        doc += "<DefSub id=\"m" + std::to_string(length) + "\">&lt;leaf/&gt;</DefSub>\n<DoSub id=\"m1\"/>";
        return ParseDocument(doc);
    };
    Parsed deepest = chain(KivParser::kMaxReplayDepth);
    EXPECT_TRUE(deepest.ok) << deepest.error;
    EXPECT_EQ(deepest.seen, std::vector<std::string>{"S:leaf"});
    Parsed tooDeep = chain(KivParser::kMaxReplayDepth + 1);
    EXPECT_FALSE(tooDeep.ok);
    EXPECT_EQ(tooDeep.error, "DoSub replay nested more than 64 deep (a macro that replays itself?): m65 (doc.xml:66)");
}

TEST(KivParserTest, ReplaysInARowFromTheFileDoNotNest) {
    // Macros ending in text, in a blank, or in an element, each replayed many times in a row.
    for (const char* macro : {"hello", "&lt;e/&gt;&sp;", "&lt;e/&gt;"}) {
        SCOPED_TRACE(macro);
        std::string doc = std::string("<DefSub id=\"t\">") + macro + "</DefSub><r>" +
                          Repeat("<DoSub id=\"t\"/>", 3 * KivParser::kMaxReplayDepth) + "</r>";
        Parsed parsed = ParseDocument(doc);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.seen.size(), 1u + 3 * KivParser::kMaxReplayDepth);
    }
}

// Each m(i) replays m(i-1) twice, so m40 would expand to 2^40 copies of <e/> while nesting only 41
// deep, which is under the depth bound. The total replay limit of 1048576 characters has to stop
// it instead.
TEST(KivParserTest, ExponentialMacrosStopAtTheReplayLimit) {
    std::string doc = "<DefSub id=\"m0\">&lt;e/&gt;</DefSub>";
    for (int i = 1; i <= 40; ++i)
        doc += "<DefSub id=\"m" + std::to_string(i) + "\">" +
               Repeat("&lt;DoSub id=&quot;m" + std::to_string(i - 1) + "&quot;/&gt;", 2) + "</DefSub>";
    doc += "<DoSub id=\"m40\"/>";
    Parsed parsed = ParseDocument(doc);
    EXPECT_FALSE(parsed.ok);
    // rfind with position 0 matches only at the start, so this checks that the message begins with
    // the prefix; the rest is not compared.
    EXPECT_EQ(parsed.error.rfind("DoSub replays exceed 1048576 characters: ", 0), 0u) << parsed.error;
}

TEST(KivParserTest, ErrorsCarryThePositionOfEveryOpenFile) {
    // The error text lists the position in the innermost file first, then the include position in
    // each file that includes it, as the expected strings below show.
    std::string main = TestUtil::FixturePath("xml/include/main.xml");
    std::string inc = TestUtil::FixturePath("xml/include/inc.xml");
    TestReader reader;
    EXPECT_FALSE(reader.ParseFile(main, false));
    EXPECT_TRUE(reader.HadError());
    EXPECT_EQ(reader.GetErrorText(), UniString("boom (" + inc + ":7) (" + main + ":3)"));
    // What was read before the error stays with the reader.
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"S:root", "S:before", "S:included"}));

    // A reader error inside the include is reported the same way.
    std::string broken = TestUtil::FixturePath("xml/include/broken-main.xml");
    std::string brokenInc = TestUtil::FixturePath("xml/include/broken-inc.xml");
    // The same reader is reused. The expected text equals the new error alone, so the second parse
    // replaces the earlier error rather than appending to it.
    EXPECT_FALSE(reader.ParseFile(broken, false));
    EXPECT_EQ(reader.GetErrorText(),
              UniString("End 'b' Doesn't Match Start 'a' (" + brokenInc + ":2) (" + broken + ":2)"));
}

TEST(KivParserTest, IncludesResolveAgainstTheIncludingFile) {
    TestUtil::TempDir dir;
    // main.xml includes sub/first.xml, then SUB/first.xml with once, then sub/first.xml again.
    // first.xml names second.xml without a folder, and that name resolves inside sub/.
    TestUtil::WriteFileText(dir / "main.xml",
                            "<IncludeFile path=\"sub/first.xml\"/><IncludeFile path=\"SUB/first.xml\" "
                            "once=\"true\"/><IncludeFile path=\"sub/first.xml\"/>");
    Lumo::CreateFolders(dir / "sub/");
    TestUtil::WriteFileText(dir / "sub/first.xml", "<first/><IncludeFile path=\"second.xml\" once=\"true\"/>");
    TestUtil::WriteFileText(dir / "sub/second.xml", "<second/>");
    TestReader reader;
    ASSERT_TRUE(reader.ParseFile(dir / "main.xml", false)) << reader.GetErrorText().ToUtf8();
    // The once include names a file already read (case does not matter), so it is skipped; the plain one is read
    // again, while its own once include of the sibling is not.
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"S:first", "S:second", "S:first"}));
}

// Includes without "once" that lead back to themselves, or that fan out, end the parse with a clear message
// instead of opening files until the process runs out of them (or of time).
TEST(KivParserTest, IncludeDepthAndCountAreBounded) {
    const std::string deep = "Includes nested more than 64 deep (a file that includes itself?): ";
    const std::string many = "More than 1024 includes: ";
    // errorStart is a prefix of the error after the temporary folder is removed. An empty prefix
    // accepts any text, so the success case is checked by ParseFile's result alone.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        bool ok;
        std::string errorStart;
    };
    // Twelve files each including the next one twice: 2^12 includes, none nested more than 12 deep.
    std::vector<std::pair<std::string, std::string>> fan;
    for (int i = 0; i < 12; ++i)
        fan.push_back({"f" + std::to_string(i) + ".xml",
                       Repeat("<IncludeFile path=\"f" + std::to_string(i + 1) + ".xml\"/>", 2)});
    fan.push_back({"f12.xml", "<leaf/>"});
    const Case cases[] = {
        {"self", {{"f0.xml", "<a/><IncludeFile path=\"f0.xml\"/>"}}, false, deep + "f0.xml"},
        {"self twice", {{"f0.xml", Repeat("<IncludeFile path=\"f0.xml\"/>", 2)}}, false, deep + "f0.xml"},
        {"ping-pong",
         {{"f0.xml", "<IncludeFile path=\"f1.xml\"/>"}, {"f1.xml", "<IncludeFile path=\"f0.xml\"/>"}},
         false,
         deep},
        {"self once", {{"f0.xml", "<a/><IncludeFile path=\"f0.xml\" once=\"true\"/>"}}, true, ""},
        {"fan", fan, false, many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestUtil::TempDir dir;
        for (const auto& file : c.files)
            TestUtil::WriteFileText(dir / file.first, file.second);
        TestReader reader;
        EXPECT_EQ(reader.ParseFile(dir / "f0.xml", false), c.ok);
        std::string error = reader.GetErrorText().ToUtf8();
        // Paths in the message are absolute. Removing every copy of the folder and its slash
        // leaves names like f0.xml to compare against errorStart.
        for (size_t at; (at = error.find(dir.Path() + "/")) != std::string::npos;)
            error.erase(at, dir.Path().size() + 1);
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << error.substr(0, 200);
    }
    // Exactly at the bounds the includes are read.
    TestUtil::TempDir dir;
    // c0 through c(kMaxIncludeDepth - 1) each include the next, so reading c0 nests exactly
    // kMaxIncludeDepth includes before c(kMaxIncludeDepth) ends the chain with <end/>.
    for (int i = 0; i < KivParser::kMaxIncludeDepth; ++i)
        TestUtil::WriteFileText(dir / ("c" + std::to_string(i) + ".xml"),
                                "<IncludeFile path=\"c" + std::to_string(i + 1) + ".xml\"/>");
    TestUtil::WriteFileText(dir / ("c" + std::to_string(KivParser::kMaxIncludeDepth) + ".xml"), "<end/>");
    TestReader deepest;
    EXPECT_TRUE(deepest.ParseFile(dir / "c0.xml", false)) << deepest.GetErrorText().ToUtf8().substr(0, 200);
    EXPECT_EQ(deepest.seen, (std::vector<std::string>{"S:end"}));
    TestUtil::WriteFileText(dir / "leaf.xml", "<leaf/>");
    // wide.xml includes leaf.xml exactly kMaxIncludes times, so every include is read and each
    // adds one S:leaf.
    TestUtil::WriteFileText(dir / "wide.xml", Repeat("<IncludeFile path=\"leaf.xml\"/>", KivParser::kMaxIncludes));
    TestReader widest;
    EXPECT_TRUE(widest.ParseFile(dir / "wide.xml", false)) << widest.GetErrorText().ToUtf8().substr(0, 200);
    EXPECT_EQ(widest.seen.size(), size_t(KivParser::kMaxIncludes));
}

TEST(KivParserTest, MissingIncludeNamesTheIncluder) {
    Parsed parsed = ParseDocument("<a/>\n<IncludeFile path=\"absent.xml\"/>");
    EXPECT_FALSE(parsed.ok);
    EXPECT_NE(parsed.error.find("Unable to open file "), std::string::npos);
    // " (doc.xml:2)" is 12 characters long, so this compares the tail of the message.
    EXPECT_EQ(parsed.error.substr(parsed.error.size() - 12), " (doc.xml:2)") << parsed.error;
}

TEST(KivParserTest, MissingFileFails) {
    TestUtil::TempDir dir;
    std::string path = dir / "none.xml";
    TestReader reader;
    EXPECT_FALSE(reader.ParseFile(path, false));
    EXPECT_EQ(reader.GetErrorText(), UniString("Unable to open file " + path + " (" + path + ":1)"));
}

TEST(KivParserTest, TwinPositionsNameTheTwin) {
    TestUtil::TempDir dir;
    // Only data.xml.bin is written and data.xml never exists, yet parsing data.xml reads the
    // binary file.
    std::string path = dir / "data.xml";
    Lumo::DataSync sync;
    sync.OpenWrite(64);
    // The binary starts with the value 1 written by SyncLong, followed by the synced element.
    int32_t version = 1;
    sync.SyncLong(version);
    XMLElement fail;
    fail.type = XMLElement::TYPE_START;
    fail.value = "Fail";
    fail.SetAttribute("msg", "from twin");
    fail.Sync(sync);
    const uint8_t* data = sync.GetWriter()->GetData();
    TestUtil::WriteFileBytes(path + ".bin", std::vector<unsigned char>(data, data + sync.GetWriter()->GetLength()));
    TestReader reader;
    EXPECT_FALSE(reader.ParseFile(path, false));
    EXPECT_EQ(reader.GetErrorText(), UniString("from twin (" + path + ".bin:1)"));
}

TEST(KivParserTest, IncludedFileComesFromItsTwinInTheArchive) {
    TestUtil::TempDir dir;
    std::string main = dir / "main.xml";
    std::string inc = dir / "inc.xml";
    TestUtil::WriteFileText(main, "<first/>\n<IncludeFile path=\"inc.xml\"/>\n<last/>");
    // The text file on disk is broken; listed in the archive, its twin is read instead.
    TestUtil::WriteFileText(inc, "<broken>");
    Lumo::DataSync sync;
    sync.OpenWrite(64);
    int32_t version = 1;
    sync.SyncLong(version);
    // Two elements go into the binary data: a start tag named packed, which is recorded, then Fail
    // with its msg, which ends the parse.
    for (const char* name : {"packed", "Fail"}) {
        XMLElement element;
        element.type = XMLElement::TYPE_START;
        element.value = name;
        element.SetAttribute("msg", "from the archive");
        element.Sync(sync);
    }
    const uint8_t* data = sync.GetWriter()->GetData();
    std::vector<unsigned char> twin(data, data + sync.GetWriter()->GetLength());
    // The archive is the saved file table followed directly by the binary bytes. The entry is
    // keyed by the full path of inc.xml.bin, with storedLength set to the byte count.
    Lumo::LumoFileTable table(true);
    Lumo::LumoFileTableInfo info;
    info.present = true;
    info.fileTime = 1;
    info.storedLength = static_cast<int32_t>(twin.size());
    table.SetEntry(inc + ".bin", info);
    std::vector<unsigned char> archive = table.SaveToBytes(true);
    archive.insert(archive.end(), twin.begin(), twin.end());
    TestUtil::WriteFileBytes(dir / "data.pak", archive);
    // After this mount, the include of inc.xml yields the archived elements, and the broken
    // inc.xml on disk goes unused, as the recorded S:packed shows.
    ASSERT_TRUE(Lumo::MountPackFile(dir / "data.pak", 0));

    TestReader reader;
    EXPECT_FALSE(reader.ParseFile(main, false));
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"S:first", "S:packed"}));
    EXPECT_EQ(reader.GetErrorText(), UniString("from the archive (" + inc + ".bin:1) (" + main + ":2)"));
    // The EXPECT checks above do not end the test on failure, so this cleanup is reached whenever
    // the mount succeeded.
    RemovePakInterface();
    Lumo::DeleteFileTable();
}

TEST(KivParserTest, ExpectElementAtTheEnd) {
    TestUtil::TempDir dir;
    std::string path = dir / "doc.xml";
    TestUtil::WriteFileText(path, "<a>text</a>");
    TestReader reader;
    std::vector<std::string> steps;
    // The steps are: the start tag a; the text, read as required by passing true; a put back and a
    // second read of the same text; the end tag; then nothing left. Without true, ExpectElement
    // returns false at the end of the document, and with true it throws "Expecting end element".
    reader.document = [&](TestReader& r) {
        steps.push_back(r.ExpectElement(XMLElement::TYPE_START) ? "start" : "end");
        steps.push_back(r.ExpectElement(XMLElement::TYPE_TEXT, true) ? "text" : "end");
        r.PutBackElement();
        r.NextElement(true);
        steps.push_back(r.Element().value.ToUtf8());
        steps.push_back(r.ExpectElement(XMLElement::TYPE_END) ? "end tag" : "end");
        steps.push_back(r.ExpectElement(XMLElement::TYPE_END) ? "end tag" : "end of document");
        r.ExpectElement(XMLElement::TYPE_END, true);
    };
    EXPECT_FALSE(reader.ParseFile(path, false));
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "text", "text", "end tag", "end of document"}));
    EXPECT_EQ(reader.GetErrorText(), UniString("Expecting end element (" + path + ":1)"));

    TestUtil::WriteFileText(path, "<a>text</a>");
    // A wrong element type throws even without the second argument: the first element is the start
    // tag a, not text.
    reader.document = [](TestReader& r) { r.ExpectElement(XMLElement::TYPE_TEXT); };
    EXPECT_FALSE(reader.ParseFile(path, false));
    EXPECT_EQ(reader.GetErrorText(), UniString("Expecting element text (" + path + ":1)"));
}

TEST(KivParserTest, UnexpectedElementMessages) {
    // Codes 1 to 5 each name the expected kind; 0 and 9, outside that range, fall back to the
    // generic message.
    const std::pair<int, const char*> cases[] = {{1, "Expecting start element"},   {2, "Expecting end element"},
                                                 {3, "Expecting element text"},    {4, "Expecting instruction element"},
                                                 {5, "Expecting comment element"}, {0, "Unexpected Element"},
                                                 {9, "Unexpected Element"}};
    for (const auto& c : cases) {
        try {
            Lumo::ThrowUnexpectedElement(c.first);
            ADD_FAILURE() << "no exception for " << c.first;
        } catch (const KivException& error) {
            EXPECT_EQ(error.GetMessage(), UniString(c.second));
        }
    }
}

TEST(KivParserTest, DefinesSurviveParsesAndIgnoreCase) {
    TestReader reader;
    // An empty name is not kept, since HasDefine("") is false afterwards. "Mac" matches "MAC" and,
    // below, the val "mac".
    reader.AddDefine("");
    reader.AddDefine("Mac");
    EXPECT_TRUE(reader.HasDefine("MAC"));
    EXPECT_FALSE(reader.HasDefine(""));
    TestUtil::TempDir dir;
    TestUtil::WriteFileText(dir / "a.xml", "<IfDef val=\"mac\"><m/></IfDef>");
    ASSERT_TRUE(reader.ParseFile(dir / "a.xml", false));
    // Reparse reads the same file again with the defines kept. seen is not cleared between parses,
    // so S:m appears twice.
    ASSERT_TRUE(reader.Reparse(false));
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"S:m", "S:m"}));
    reader.ClearDefines();
    EXPECT_FALSE(reader.HasDefine("mac"));
}

// Installs message box and exit hooks that record what they are given and answer from a list.
class InteractiveParseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each box is logged as title|text|style. onBox runs before the answer is chosen. Answers
        // are used in order and fall back to 2 once the list is empty, which the tests treat as
        // the cancel answer.
        KivParser::SetMessageBoxHook([this](const UniString& text, const UniString& title, int style) {
            boxes.push_back(title.ToUtf8() + "|" + text.ToUtf8() + "|" + std::to_string(style));
            if (onBox)
                onBox();
            int answer = answers.empty() ? 2 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        });
        // The hook records the status instead of ending the process, so ParseFile returns to the
        // test after a cancel.
        KivParser::SetExitHook([this](int status) { exits.push_back(status); });
    }
    // Clearing both hooks leaves later tests, such as the death test below, with no hooks
    // installed.
    void TearDown() override {
        KivParser::SetMessageBoxHook(nullptr);
        KivParser::SetExitHook(nullptr);
    }

    // One entry per box shown, in the order the boxes appeared.
    std::vector<std::string> boxes;
    // Answers given in turn: the tests use 1 to retry and 2 to cancel.
    std::vector<int> answers;
    // Statuses passed to the exit hook.
    std::vector<int> exits;
    std::function<void()> onBox;
};

TEST_F(InteractiveParseTest, RetryUntilCancelEndsWithStatusOne) {
    TestUtil::TempDir dir;
    std::string path = dir / "Game.xml";
    TestUtil::WriteFileText(path, "<a></b>");
    // The two retries parse the same broken file and show the same box again. The third answer
    // cancels, which calls the exit hook with 1 and makes ParseFile return false.
    answers = {1, 1, 2};
    TestReader reader;
    EXPECT_FALSE(reader.ParseFile(path, true));
    // The title is the file name followed by " error"; the style value is compared exactly as
    // passed.
    std::string box = "Game.xml error|End 'b' Doesn't Match Start 'a' (" + path + ":1)|5";
    EXPECT_EQ(boxes, (std::vector<std::string>{box, box, box}));
    EXPECT_EQ(exits, std::vector<int>{1});
}

TEST_F(InteractiveParseTest, RetrySucceedsOnceTheFileIsMended) {
    TestUtil::TempDir dir;
    std::string path = dir / "Coords.xml";
    TestUtil::WriteFileText(path, "<a></b>");
    answers = {1};
    // The hook rewrites the file before answering retry, so the second parse succeeds and leaves
    // no error text.
    onBox = [&] { TestUtil::WriteFileText(path, "<a></a>"); };
    TestReader reader;
    EXPECT_TRUE(reader.ParseFile(path, true));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(reader.GetErrorText(), UniString());
}

// EXPECT_EXIT runs the block in a child process. With no hooks installed, the error ends that
// process with status 1, and its stderr must match the regular expression, which holds the title
// and the error text.
TEST(KivParserDeathTest, WithoutAnApplicationTheCancelEndsTheProgramWithStatusOne) {
    TestUtil::TempDir dir;
    std::string path = dir / "broken.xml";
    TestUtil::WriteFileText(path, "<a></b>");
    EXPECT_EXIT(
        {
            TestReader reader;
            reader.ParseFile(path, true);
        },
        ::testing::ExitedWithCode(1), "broken.xml error: End 'b' Doesn't Match Start 'a'");
}

} // namespace
