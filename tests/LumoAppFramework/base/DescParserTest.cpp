// The descriptor command language: splitting a file into commands (';', new lines under flag 2, comments,
// quotes, escapes), tokenising into words and lists, the error texts, and the conversions with defines.
#include "base/DescParser.h"

#include "TestUtil.h"
#include "base/StringUtils.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// Records every command in its printable form. "Define NAME value" defines a name; "Fail" fails.
class RecordingParser : public DescParser {
public:
    // Each stored value is a Duplicate made in RunCommand, so the parser owns it and deletes it
    // here.
    ~RecordingParser() override {
        for (auto& entry : mDefines) {
            delete entry.second;
        }
    }

    // Records the printed form before looking at the first word, so a failing command still
    // appears in commands. Reads elements[0] as a word; a command starting with a list is rejected
    // earlier with "Missing Command".
    bool RunCommand(const ListDataElement& params) override {
        commands.push_back(ElementToString(&params).ToStdString());
        std::string word = static_cast<const SingleDataElement*>(params.elements[0])->value.ToStdString();
        if (word == "Fail") {
            return Error("Failed on purpose");
        }
        // Only a three-item Define whose name is a word is stored. The name is upper-cased, so
        // "size", "Name" and "list" in the tests find Size, name and LIST. Redefining a name
        // deletes the old value before storing the new one.
        if (word == "Define" && params.elements.size() == 3 && !params.elements[1]->isList) {
            UniString name = ToUpper(static_cast<const SingleDataElement*>(params.elements[1])->value);
            delete mDefines[name];
            mDefines[name] = params.elements[2]->Duplicate();
        }
        return true;
    }

    // Captures the line while parsing is still under way, since GetCurrentLine reads 0 once
    // ParseFile returns (checked by the file tests).
    bool Error(const UniString& message) override {
        errorLine = GetCurrentLine();
        return DescParser::Error(message);
    }

    // The first item of the tokenised text, owned by the parser's scratch list.
    const DataElement* Arg(const std::string& text) {
        // Clearing scratch frees the previous result, so a returned pointer is valid only until
        // the next Arg call. Tokenising must succeed, and an empty text yields nullptr.
        scratch.Clear();
        int position = 0;
        EXPECT_TRUE(TokenizeLine(UniString(text), scratch, false, position)) << text;
        return scratch.elements.empty() ? nullptr : scratch.elements[0];
    }

    std::vector<std::string> commands;
    int errorLine = -1;
    ListDataElement scratch;
};

// what names the case; flags go to SetFlags; commands holds the expected printed commands in
// order; error is the expected text, "" when none; errorLine is checked only when ok is false.
struct FileCase {
    const char* what;
    std::string text;
    int flags;
    bool ok;
    std::vector<std::string> commands;
    const char* error;
    int errorLine;
};

// Lets gtest name a parameter by its what text instead of dumping the struct.
void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.what;
}

class DescParserFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(DescParserFileTest, ParsesFile) {
    const FileCase& c = GetParam();
    SCOPED_TRACE(c.what);
    TestUtil::TempDir dir;
    TestUtil::WriteFileText(dir / "desc.txt", c.text);
    RecordingParser parser;
    parser.SetFlags(c.flags);
    EXPECT_EQ(parser.ParseFile(dir / "desc.txt"), c.ok);
    EXPECT_EQ(parser.commands, c.commands);
    EXPECT_EQ(parser.GetErrorText().ToStdString(), c.error);
    if (!c.ok) {
        EXPECT_EQ(parser.errorLine, c.errorLine);
    }
    EXPECT_EQ(parser.GetCurrentLine(), 0);
}

// kSemi lets ';' end a command. kBoth also makes each unindented line start a new one, as the flag
// 2 cases show.
const int kSemi = DescParser::kSemicolonEndsCommand;
const int kBoth = DescParser::kSemicolonEndsCommand | DescParser::kLineStartsCommand;

// Without flag 2 a line feed only separates words, so "Foo 1\nBar 2" is one command. Commands
// print as parenthesised, comma-separated items with quotes kept. On an error, commands run before
// it stay recorded, and errorLine is the line where it was found: 3 when two blank lines come
// first. The depth cases open exactly kMaxListDepth lists, then one more.
INSTANTIATE_TEST_SUITE_P(
    Files, DescParserFileTest,
    ::testing::Values(
        FileCase{"only comments and blank lines", "# one\n\n   \n#two\r\n", kSemi, true, {}, "", 0},
        FileCase{"lines continue a command without ';'", "Foo 1\nBar 2\n", kSemi, true, {"(Foo, 1, Bar, 2)"}, "", 0},
        FileCase{"';' ends commands, empty ones are accepted",
                 ";Foo 1;;Bar 'x';\r\n;",
                 kSemi,
                 true,
                 {"(Foo, 1)", "(Bar, 'x')"},
                 "",
                 0},
        FileCase{"without flag 1 ';' is a character", "Foo a;b\n", 0, true, {"(Foo, a;b)"}, "", 0},
        FileCase{"flag 2: unindented lines begin commands",
                 "Foo 1\n  2\n\tthree\nBar\n   \nBaz;Qux\n",
                 kBoth,
                 true,
                 {"(Foo, 1, 2, three)", "(Bar)", "(Baz)", "(Qux)"},
                 "",
                 0},
        FileCase{"flag 2: a comment line ends the command before it",
                 "Foo 1\n# note\n  2\n",
                 kBoth,
                 true,
                 {"(Foo, 1)", "(2)"},
                 "",
                 0},
        FileCase{"lists", "Foo (1, 2) (3) ((a b) ,c);", kSemi, true, {"(Foo, (1, 2), (3), ((a, b), c))"}, "", 0},
        FileCase{"quotes keep ';' and blanks and '#' later in a line is ordinary",
                 "Foo 'a; b' \"c;(d\" e#f;\n# Comment;\nBar;",
                 kSemi,
                 true,
                 {"(Foo, 'a; b', \"c;(d\", e#f)", "(Bar)"},
                 "",
                 0},
        FileCase{"a backslash makes the next character ordinary",
                 "Foo a\\'b,c \\;d 'x\\'y';\nBar;",
                 kSemi,
                 true,
                 {"(Foo, a'b, c, ;d, 'x'y')", "(Bar)"},
                 "",
                 0},
        FileCase{"a backslashed quote outside quotes opens none",
                 "Foo a\\'b;\nBar;",
                 kSemi,
                 true,
                 {"(Foo, a'b)", "(Bar)"},
                 "",
                 0},
        FileCase{"an escaped line feed at the start of a command", "A;\\\nB;", kSemi, true, {"(A)", "(\nB)"}, "", 0},
        FileCase{"a list right after a word", "Foo(1);", kSemi, false, {}, "Unexpected List Start", 1},
        FileCase{"a command that starts with a list", "\n\n(1) Foo;", kSemi, false, {}, "Missing Command", 3},
        FileCase{"a ')' without its list", "Foo 1);", kSemi, false, {}, "Unexpected List End", 1},
        FileCase{"an open list", "Foo (1 (2);", kSemi, false, {}, "Unterminated List", 1},
        FileCase{"open single quotes", "Ok;\nFoo\n 'abc;", kSemi, false, {"(Ok)"}, "Unterminated Single Quotes", 2},
        FileCase{"open double quotes", "Foo \"abc", kSemi, false, {}, "Unterminated Double Quotes", 1},
        FileCase{"a failing command stops the file",
                 "One;\n\nFail 1\n 2;\nNever;",
                 kSemi,
                 false,
                 {"(One)", "(Fail, 1, 2)"},
                 "Failed on purpose",
                 3},
        FileCase{"lists nested as deep as allowed",
                 "Foo " + std::string(DescParser::kMaxListDepth, '(') + std::string(DescParser::kMaxListDepth, ')'),
                 kSemi,
                 true,
                 {"(Foo, " + std::string(DescParser::kMaxListDepth, '(') + std::string(DescParser::kMaxListDepth, ')') +
                  ")"},
                 "",
                 0},
        FileCase{"lists nested too deeply",
                 "Foo " + std::string(DescParser::kMaxListDepth + 1, '('),
                 kSemi,
                 false,
                 {},
                 "List Nested Too Deeply",
                 1},
        FileCase{"UTF-8 with a byte-order mark",
                 "\xEF\xBB\xBFGlyph \xC3\xA9 \xE2\x82\xAC;",
                 kSemi,
                 true,
                 {"(Glyph, \xE9, ?)"},
                 "",
                 0},
        FileCase{"a broken UTF-8 sequence",
                 "\xEF\xBB\xBFOk;\nFoo \xC3(;",
                 kSemi,
                 false,
                 {"(Ok)"},
                 "Invalid Character Encoding",
                 2}));

// A file that cannot be opened fails before any command runs.
TEST(DescParserTest, MissingFileFails) {
    TestUtil::TempDir dir;
    RecordingParser parser;
    EXPECT_FALSE(parser.ParseFile(dir / "absent.txt"));
    EXPECT_TRUE(parser.commands.empty());
}

TEST(DescParserTest, WordsAndQuotes) {
    struct Case {
        const char* word;
        bool immediate;
        const char* unquoted;
    };
    // Quoted words and words starting with a digit, '-' or '+' are immediate; a word whose quotes
    // come later, an empty word and "_N" are not. Unquote strips the outer quotes and turns a
    // doubled quote character into one, so "'It''s'" gives It's. "''" gives a single quote.
    // Unquoted words come back unchanged.
    const Case cases[] = {
        {"'It''s'", true, "It's"}, {"\"a\"\"b\"", true, "a\"b"}, {"'a\"b'", true, "a\"b"},
        {"''", true, "'"},         {"plain", false, "plain"},    {"12", true, "12"},
        {"-3", true, "-3"},        {"+x", true, "+x"},           {"a'b'", false, "a'b'"},
        {"", false, ""},           {"_N", false, "_N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(DescParser::IsImmediate(UniString(c.word)), c.immediate);
        EXPECT_EQ(DescParser::Unquote(UniString(c.word)).ToStdString(), c.unquoted);
    }
}

TEST(DescParserTest, TokenizingKeepsQuotesAndStopsAtTheClosingParenthesis) {
    RecordingParser parser;
    ListDataElement out;
    int position = 0;
    const UniString text("a 'b c',\"d\"e) tail");
    // Passing true makes tokenising stop at the ')' that closes the list, with position just past
    // it, so " tail" remains. The comma ends a word, but "\"d\"e" stays one token.
    ASSERT_TRUE(parser.TokenizeLine(text, out, true, position));
    EXPECT_EQ(DescParser::ElementToString(&out).ToStdString(), "(a, 'b c', \"d\"e)");
    EXPECT_EQ(text.Substr(position).ToStdString(), " tail");
}

class DescParserDefinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* line : {"Define Size 12", "Define LIST (1, Size, 3)", "Define name 'Hello there'",
                                 "Define Nested (a, (1))", "Define Half 0.5"}) {
            ASSERT_TRUE(parser.RunCommandLine(UniString(line))) << line;
        }
    }
    RecordingParser parser;
};

TEST_F(DescParserDefinesTest, TextAndNumbers) {
    struct Case {
        const char* arg;
        bool textOk;
        const char* text;
        bool intOk;
        int value;
    };
    // Define names resolve whatever their case, quotes are stripped and a 0x prefix reads as hex,
    // giving 31. "abc" is not defined, so it is text as written but no number; lists convert to
    // neither.
    const Case cases[] = {
        {"size", true, "12", true, 12},
        {"'7'", true, "7", true, 7},
        {"0x1F", true, "0x1F", true, 31},
        {"abc", true, "abc", false, 0},
        {"Name", true, "Hello there", false, 0},
        {"list", false, "", false, 0},
        {"(1)", false, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        UniString text;
        EXPECT_EQ(parser.ElementToText(parser.Arg(c.arg), text), c.textOk);
        if (c.textOk) {
            EXPECT_EQ(text.ToStdString(), c.text);
        }
        int value = -1;
        EXPECT_EQ(parser.ElementToInt(parser.Arg(c.arg), value), c.intOk);
        if (c.intOk) {
            EXPECT_EQ(value, c.value);
        }
    }
    // Failed conversions leave no message.
    EXPECT_TRUE(parser.GetErrorText().IsEmpty());
    std::string narrow;
    // The std::string overload yields the same unquoted text as ElementToText.
    EXPECT_TRUE(parser.ElementToString(parser.Arg("name"), narrow));
    EXPECT_EQ(narrow, "Hello there");
}

TEST_F(DescParserDefinesTest, Lists) {
    struct Case {
        const char* arg;
        bool ok;
        std::vector<int> ints;
        const char* error;
    };
    const Case cases[] = {
        {"(1, size, '3')", true, {1, 12, 3}, ""},
        {"LIST", false, {1}, ""},
        {"()", true, {}, ""},
        {"(1, x2)", false, {}, "Unable to Dereference \"x2\""},
        {"Unknown", false, {}, "Unable to Dereference \"Unknown\""},
        {"size", false, {}, ""},
        {"(1, (2))", false, {}, ""},
        {"nested", false, {}, ""},
        {"(1, abc1)", false, {}, "Unable to Dereference \"abc1\""},
        {"(1, '2x')", false, {1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        // Clears the error text so each case is checked against only its own message; it also sets
        // errorLine, which this test ignores.
        parser.Error(UniString());
        // Starting from {99} shows every call replaces the output. A failure keeps what was
        // converted so far: "LIST" stores the word Size, which is not a number, so {1} remains.
        std::vector<int> ints = {99};
        EXPECT_EQ(parser.ElementToIntList(parser.Arg(c.arg), ints), c.ok);
        // Unknown names fail with a message. Other failures leave none: a single word that is not
        // a list, a nested list, and an item that is not a number.
        EXPECT_EQ(ints, c.ints);
        EXPECT_EQ(parser.GetErrorText().ToStdString(), c.error);
    }

    // The items of a list define are taken as stored; those of a written list are expanded first.
    std::vector<UniString> texts;
    ASSERT_TRUE(parser.ElementToStringList(parser.Arg("list"), texts));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "Size");
    // Inside a written list, name expands to its stored value with its quotes kept, while 'q''d'
    // is unquoted to q'd.
    ASSERT_TRUE(parser.ElementToStringList(parser.Arg("(name, 'q''d')"), texts));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "'Hello there'");
    EXPECT_EQ(texts[1], "q'd");

    std::vector<double> doubles;
    // Half resolves to its defined value 0.5; the written numbers parse as doubles.
    ASSERT_TRUE(parser.ElementToDoubleList(parser.Arg("(Half, -2, 1.25)"), doubles));
    EXPECT_EQ(doubles, (std::vector<double>{0.5, -2, 1.25}));
}

TEST_F(DescParserDefinesTest, ExpandingAndCopyingLists) {
    ListDataElement out;
    // Words expand to their defines: size becomes 12 and list becomes its stored list with Size
    // left as a word. The quoted "q" loses its quotes.
    ASSERT_TRUE(parser.ElementToList(parser.Arg("(size, (list, \"q\"), -1)"), out));
    EXPECT_EQ(DescParser::ElementToString(&out).ToStdString(), "(12, ((1, Size, 3), q), -1)");
    ASSERT_TRUE(parser.ElementToList(parser.Arg("Nested"), out));
    EXPECT_EQ(DescParser::ElementToString(&out).ToStdString(), "(a, (1))");
    // A define holding a word, or an unknown name, cannot become a list.
    EXPECT_FALSE(parser.ElementToList(parser.Arg("size"), out));
    EXPECT_FALSE(parser.ElementToList(parser.Arg("unknown"), out));

    // Empty words are dropped; a failed expansion leaves the output as it was.
    ListDataElement source;
    source.elements.push_back(new SingleDataElement(""));
    source.elements.push_back(new SingleDataElement("size"));
    ASSERT_TRUE(parser.ExpandList(source, out));
    EXPECT_EQ(DescParser::ElementToString(&out).ToStdString(), "(12)");
    source.elements.push_back(new SingleDataElement("nothing"));
    EXPECT_FALSE(parser.ExpandList(source, out));
    EXPECT_EQ(parser.GetErrorText().ToStdString(), "Unable to Dereference \"nothing\"");
    EXPECT_EQ(DescParser::ElementToString(&out).ToStdString(), "(12)");
    // Expanding a list into itself.
    delete source.elements.back();
    source.elements.pop_back();
    delete source.elements.back();
    source.elements.back() = new SingleDataElement("'x'");
    ASSERT_TRUE(parser.ExpandList(source, source));
    EXPECT_EQ(DescParser::ElementToString(&source).ToStdString(), "(x)");
}

} // namespace
