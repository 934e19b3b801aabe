// Tests of the text scanner: numbers, tokens, fields and words, and where each read leaves the position.
#include "base/TextScanner.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>

using Lumo::TextScanner;

namespace {

TEST(TextScanner, ReadsDelimitedIntegers) {
    // ReadIntField skips leading white space, reads one integer, then steps over the delimiter.
    // The final position 13 is the whole text's length.
    TextScanner scanner("  12, -7,0x1F", ',');
    EXPECT_EQ(scanner.ReadIntField(-1), 12);
    EXPECT_EQ(scanner.ReadIntField(-1), -7);
    EXPECT_EQ(scanner.ReadIntField(-1), 31);
    EXPECT_TRUE(scanner.AtEnd());
    EXPECT_EQ(scanner.ReadIntField(-1), -1) << "the end gives the default";
    EXPECT_EQ(scanner.GetPosition(), 13);
}

struct IntCase {
    const char* text;
    int value;
    int position;
};

TEST(TextScanner, ReadIntValuesAndPositions) {
    // A failed read puts the position back where the number began, but skipped white space stays
    // skipped, so "  -x" ends at 2. Only lower-case "0x" marks hex: "0X1F" reads 0 and stops at
    // 'X', while "0xg" fails at 0. Unlike ParseInt, "-0x10" is fine, trailing text just ends the
    // number ("42abc" gives 42 at 2), and "4294967297" wraps to 1.
    const IntCase cases[] = {
        {"abc", -5, 0}, {"-x", -5, 0},     {"  -x", -5, 2},       {"0X1F", 0, 1}, {"0x1fG", 31, 4},
        {"0xg", -5, 0}, {"-0x10", -16, 5}, {"42abc", 42, 2},      {"", -5, 0},    {"\t\n 9", 9, 4},
        {"007", 7, 3},  {"-", -5, 0},      {"4294967297", 1, 10},
    };
    for (const IntCase& c : cases) {
        TextScanner scanner(c.text);
        EXPECT_EQ(scanner.ReadInt(-5), c.value) << c.text;
        EXPECT_EQ(scanner.GetPosition(), c.position) << c.text;
    }
}

struct FloatCase {
    const char* text;
    float value;
    int position;
};

TEST(TextScanner, ReadFloatValuesAndPositions) {
    // A bare "." or a doubled minus fails and leaves the position. "1.2.3" consumes all five
    // characters of digits and dots but returns only 1.2.
    const FloatCase cases[] = {
        {"-1.5", -1.5f, 4}, {"1.5-2", 1.5f, 3}, {".x", 9.0f, 0},    {" -.25;", -0.25f, 5},
        {"3", 3.0f, 1},     {"--1", 9.0f, 0},   {"1.2.3", 1.2f, 5}, {"", 9.0f, 0},
    };
    for (const FloatCase& c : cases) {
        TextScanner scanner(c.text);
        EXPECT_FLOAT_EQ(scanner.ReadFloat(9.0f), c.value) << c.text;
        EXPECT_EQ(scanner.GetPosition(), c.position) << c.text;
    }
    // White space on both sides of the ';' is skipped between fields.
    TextScanner fields("1.5 ; 2", ';');
    EXPECT_FLOAT_EQ(fields.ReadFloatField(0), 1.5f);
    EXPECT_FLOAT_EQ(fields.ReadFloatField(0), 2.0f);
}

TEST(TextScanner, TokensAndFields) {
    TextScanner tokens("a, b");
    // With skipping off, a stop character ends the token, so "a" stops at the ',' at 1. With
    // skipping on, the ", " before "b" is passed first.
    EXPECT_EQ(tokens.ReadToken(", \t", false), "a");
    EXPECT_EQ(tokens.GetPosition(), 1);
    EXPECT_EQ(tokens.ReadToken(", \t", true), "b");
    EXPECT_TRUE(tokens.AtEnd());
    EXPECT_EQ(tokens.ReadToken(", \t", true), "");

    TextScanner noSkip(",x");
    EXPECT_EQ(noSkip.ReadToken(",", false), "") << "without skipping, a stop character ends an empty token";
    EXPECT_EQ(noSkip.GetPosition(), 0);

    // ReadField skips white space before a field but keeps it before the delimiter, so "BottomBun
    // " keeps its trailing space. SkipDelimiter must be called between fields.
    TextScanner fields(" BottomBun | Patty|", '|');
    EXPECT_EQ(fields.ReadField(), "BottomBun ");
    fields.SkipDelimiter();
    EXPECT_EQ(fields.ReadField(), "Patty");
    fields.SkipDelimiter();
    EXPECT_TRUE(fields.AtEnd());
    EXPECT_EQ(fields.ReadField(), "");
}

TEST(TextScanner, SkipOperationsStopAtTheEnd) {
    struct Case {
        const char* text;
        std::function<void(TextScanner&)> step;
        int position;
    };
    // SkipWord stops on the space after a word and SkipLine passes the newline. SkipDelimiter
    // passes white space and then one ',', but stops before any other character, as " ;x" ending
    // at 1 shows.
    const Case cases[] = {
        {"  word rest", [](TextScanner& s) { s.SkipWhitespace(); }, 2},
        {"word rest", [](TextScanner& s) { s.SkipWord(); }, 4},
        {"last", [](TextScanner& s) { s.SkipWord(); }, 4},
        {"--==x", [](TextScanner& s) { s.SkipChars("-="); }, 4},
        {"one\ntwo", [](TextScanner& s) { s.SkipLine(); }, 4},
        {"no line end", [](TextScanner& s) { s.SkipLine(); }, 11},
        {" ,x", [](TextScanner& s) { s.SkipDelimiter(); }, 2},
        {" ;x", [](TextScanner& s) { s.SkipDelimiter(); }, 1},
        {"",
         [](TextScanner& s) {
             s.SkipLine();
             s.SkipWord();
             s.SkipDelimiter();
         },
         0},
    };
    for (const Case& c : cases) {
        TextScanner scanner(c.text, ',');
        c.step(scanner);
        EXPECT_EQ(scanner.GetPosition(), c.position) << c.text;
    }
    // A zero delimiter never steps over the end of the text.
    TextScanner zero("a", '\0');
    zero.SkipWord();
    zero.SkipDelimiter();
    EXPECT_EQ(zero.GetPosition(), 1);
}

TEST(TextScanner, FindWord) {
    struct Case {
        const char* text;
        const char* keyword;
        bool found;
        int position;
    };
    // A keyword counts only as a whole word followed by white space, so "sizes" is passed over and
    // a "size" that ends the text is not found. On a miss the position is the end of the text; on
    // a hit it is just after the word.
    const Case cases[] = {
        {"width 3 size 4", "size", true, 12}, {"size", "size", false, 4},    {"sizes 3 size 4", "size", true, 12},
        {"  size\t4", "size", true, 6},       {"width 3", "size", false, 7}, {"", "size", false, 0},
    };
    for (const Case& c : cases) {
        TextScanner scanner(c.text);
        EXPECT_EQ(scanner.FindWord(c.keyword), c.found) << c.text;
        EXPECT_EQ(scanner.GetPosition(), c.position) << c.text;
    }
    TextScanner scanner("size 4");
    ASSERT_TRUE(scanner.FindWord("size"));
    EXPECT_EQ(scanner.ReadInt(0), 4);
}

TEST(TextScanner, ScansStoredBytesOfStrings) {
    std::string bytes("7,8");
    TextScanner fromBytes(bytes);
    EXPECT_EQ(fromBytes.ReadIntField(0), 7);
    EXPECT_EQ(fromBytes.ReadIntField(0), 8);

    Lumo::UniString wide("12");
    wide.WideData();
    TextScanner fromWide(wide);
    EXPECT_EQ(fromWide.ReadInt(0), 1) << "a 16-bit text's bytes end at its first zero byte";

    // A null pointer scans as empty text, so every read returns its default.
    TextScanner fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.AtEnd());
    EXPECT_EQ(fromNull.ReadInt(3), 3);
}

TEST(TextScanner, DigitHelpers) {
    struct Case {
        char c;
        int value;
        bool decimal;
        bool hex;
    };
    // HexDigitValue gives 0 for non-digits as well as for '0', so IsDigit is what tells them
    // apart. 'x' is not a digit in either base.
    const Case cases[] = {
        {'0', 0, true, true},   {'9', 9, true, true},   {'a', 10, false, true}, {'F', 15, false, true},
        {'g', 0, false, false}, {'x', 0, false, false}, {' ', 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextScanner::HexDigitValue(c.c), c.value) << c.c;
        EXPECT_EQ(TextScanner::IsDigit(c.c, 10), c.decimal) << c.c;
        EXPECT_EQ(TextScanner::IsDigit(c.c, 16), c.hex) << c.c;
    }
}

} // namespace
