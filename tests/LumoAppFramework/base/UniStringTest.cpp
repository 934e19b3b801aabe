// Tests of the text value: its two stored forms, when it changes between them, conversions and comparisons.
#include "base/UniString.h"
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using Lumo::UniString;

namespace {

// Renders each byte as two uppercase hex digits separated by single spaces, so "ab" gives "61 62"
// and an empty input gives "". The four-byte buffer holds the two digits, the space and the
// terminator that snprintf writes.
std::string Hex(const std::string& bytes) {
    std::string out;
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof(buffer), "%02X ", c);
        out += buffer;
    }
    // Only a non-empty result has a trailing space to drop, and the check keeps pop_back off an
    // empty string.
    if (!out.empty())
        out.pop_back();
    return out;
}

// Returns the text in its 16-bit form. WideDataGivesZeroTerminatedUnits below shows that WideData
// leaves a text with Width 1. The returned pointer is ignored here, so every code of the result is
// still below 256.
UniString Wide(const char* ascii) {
    UniString text(ascii);
    text.WideData();
    return text;
}

// One golden case. name becomes the test name suffix and make builds the text. bytes is what Bytes
// must hold, and width is 0 for one byte per character or 1 for 16-bit units stored low byte
// first. length counts characters, so a wide text holds twice as many bytes as its length.
struct FormCase {
    const char* name;
    std::function<UniString()> make;
    const char* bytes; // stored bytes in hex
    int width;
    int length;
};

class UniStringForms : public ::testing::TestWithParam<FormCase> {};

// A wrong form fails here even when the characters are right: the bytes of "a" are "61" narrow but
// "61 00" wide.
TEST_P(UniStringForms, StoresTheGoldenBytesAndWidth) {
    const FormCase& c = GetParam();
    UniString text = c.make();
    EXPECT_EQ(Hex(text.Bytes()), c.bytes);
    EXPECT_EQ(text.Width(), c.width);
    EXPECT_EQ(text.Length(), c.length);
}

// Each case drives one operation that may change the stored form. Adding a code above 255 widens
// the whole text. Replacing the whole content, emptying it or taking a substring picks the form
// anew from the codes kept.
const FormCase kForms[] = {
    {"Empty", [] { return UniString(); }, "", 0, 0},
    {"Latin1PushStaysNarrow",
     [] {
         UniString t("caf");
         // 0xE9 fits one byte, so the text stays narrow and holds four single bytes.
         t.PushBack(0xE9u);
         return t;
     },
     "63 61 66 E9", 0, 4},
    {"CharPushIsAnUnsignedByte",
     [] {
         UniString t;
         // '\xE9' is negative where char is signed. The golden "E9" requires PushBack to take it
         // as the byte 0xE9, not as a sign-extended code that would widen the text.
         t.PushBack('\xE9');
         return t;
     },
     "E9", 0, 1},
    {"EuroWidensLowByteFirst",
     [] {
         UniString t("ab");
         // 0x20AC needs 16 bits, so "ab" is first turned into the units 0x0061 and 0x0062, and the
         // new unit is stored as AC 20.
         t.PushBack(0x20ACu);
         return t;
     },
     "61 00 62 00 AC 20", 1, 3},
    {"ValueAbove65535WidensAndKeepsLow16Bits",
     [] {
         UniString t("a");
         // 0x10041 is above 255, so the text widens, but only its low 16 bits, 0x0041, are stored,
         // giving the unit 41 00.
         t.PushBack(0x10041u);
         return t;
     },
     "61 00 41 00", 1, 2},
    {"SetCharAtWidens",
     [] {
         UniString t("xy");
         // Writing 0x3A9 at index 1 widens the whole text, so the untouched 'x' at index 0 is
         // stored as 78 00 too.
         t.SetCharAt(1, 0x3A9u);
         return t;
     },
     "78 00 A9 03", 1, 2},
    {"SetCharAtOnWideStaysWide",
     [] {
         UniString t = Wide("xy");
         // A code below 256 written into a wide text does not narrow it; only whole-content
         // operations choose the form again.
         t.SetCharAt(0, 'z');
         return t;
     },
     "7A 00 79 00", 1, 2},
    {"RepeatNarrow", [] { return UniString(3, 'z'); }, "7A 7A 7A", 0, 3},
    {"RepeatWide", [] { return UniString(2, 0x263Au); }, "3A 26 3A 26", 1, 2},
    {"WideCharsNarrowWhenAllBelow256", [] { return UniString(L"A\u00e9"); }, "41 E9", 0, 2},
    {"WideCharsWideWithOneAbove255", [] { return UniString(L"A\u0100"); }, "41 00 00 01", 1, 2},
    {"WideCharsKeepLow16Bits",
     [] {
         const wchar_t text[] = {0x41, 0x1F600, 0};
         return UniString(text);
     },
     "41 00 00 F6", 1, 2},
    {"SingleCodeAssignmentNarrowsAWideText",
     [] {
         UniString t = Wide("abc");
         // Assigning one code replaces everything. 65 fits a byte, so the formerly wide "abc"
         // becomes the single narrow byte 41.
         t = 65;
         return t;
     },
     "41", 0, 1},
    {"SingleCodeAssignmentWide",
     [] {
         UniString t("abc");
         // 0x416 does not fit a byte, so even a one-character result is wide and stored as 16 04.
         t = 0x416u;
         return t;
     },
     "16 04", 1, 1},
    {"ByteStringAssignmentNarrows",
     [] {
         UniString t = Wide("abc");
         // A std::string is taken as raw bytes, one character each, so 0xFF stays the byte FF and
         // the earlier wide form is dropped.
         t = std::string("\xFF");
         return t;
     },
     "FF", 0, 1},
    {"WideAppendedToNarrowWidensReceiver",
     [] {
         UniString t("a\xE9");
         // The narrow receiver widens before appending: its bytes 61 and E9 become the units 61 00
         // and E9 00, and 'b' follows as 62 00.
         t += Wide("b");
         return t;
     },
     "61 00 E9 00 62 00", 1, 3},
    {"NarrowAppendedToWideBecomesUnits",
     [] {
         UniString t = Wide("a");
         // Each byte of the narrow operand becomes one unit. 0xE9 stays the code 0xE9 and is not
         // read as part of a UTF-8 sequence.
         t += UniString("\xE9z");
         return t;
     },
     "61 00 E9 00 7A 00", 1, 3},
    {"ByteStringAppendedToWide",
     [] {
         UniString t = Wide("a");
         // The byte 0x80 is appended as the unit 0x0080, so byte strings are not decoded when
         // appended.
         t += std::string("\x80");
         return t;
     },
     "61 00 80 00", 1, 2},
    {"SelfAppend",
     [] {
         UniString t = Wide("ab");
         // The operand is the receiver itself, and the result must hold the two original units
         // twice, four in all.
         t += t;
         return t;
     },
     "61 00 62 00 61 00 62 00", 1, 4},
    {"WideCharsAppended",
     [] {
         UniString t("a");
         // The wide-char literal brings 0x101, which is above 255. The narrow "a" therefore
         // widens, and the three codes are stored as 61 00, E9 00, 01 01.
         t += L"\u00e9\u0101";
         return t;
     },
     "61 00 E9 00 01 01", 1, 3},
    {"ConcatStrings", [] { return UniString("ab") + Wide("c"); }, "61 00 62 00 63 00", 1, 3},
    {"RebuiltFromStoredBytes", [] { return UniString(std::string("xx\x41\x00\xAC\x20", 6), 2, 4, 1); }, "41 00 AC 20",
     1, 2},
    {"RebuiltOddWideBytesDropLastByte", [] { return UniString("\x41\x00\x42", 3, 1); }, "41 00", 1, 1},
    {"ResizePadsWithZeroUnits",
     [] {
         UniString t = Wide("a");
         // Growing a wide text adds zero units of two zero bytes each and keeps the text wide.
         t.Resize(2);
         return t;
     },
     "61 00 00 00", 1, 2},
    {"ResizeToZeroNarrows",
     [] {
         UniString t = Wide("a");
         // Shrinking to zero characters resets the form to narrow, matching the Empty case.
         t.Resize(0);
         return t;
     },
     "", 0, 0},
    {"EraseAllNarrows",
     [] {
         UniString t = Wide("abc");
         // A count of -1 erases to the end. Erasing from 0 empties the text, which then reports
         // the narrow form.
         t.Erase(0, -1);
         return t;
     },
     "", 0, 0},
    {"ErasePartStaysWide",
     [] {
         UniString t = Wide("abc");
         // Erasing part of a wide text keeps it wide, even though the remaining 'a' would fit a
         // byte.
         t.Erase(1, -1);
         return t;
     },
     "61 00", 1, 1},
    {"EraseMiddle",
     [] {
         UniString t("abcde");
         // Erase(1, 2) removes the characters at indexes 1 and 2, 'b' and 'c', and closes the gap.
         t.Erase(1, 2);
         return t;
     },
     "61 64 65", 0, 3},
    {"ClearNarrows",
     [] {
         UniString t = Wide("abc");
         t.Clear();
         return t;
     },
     "", 0, 0},
    {"ReverseWide",
     [] {
         UniString t("ab");
         t.PushBack(0x20ACu);
         // Reversal works on whole units: the euro unit moves to the front and stays AC 20, with
         // its bytes not swapped.
         t.Reverse();
         return t;
     },
     "AC 20 62 00 61 00", 1, 3},
    {"ReverseNarrowOdd",
     [] {
         UniString t("abc");
         t.Reverse();
         return t;
     },
     "63 62 61", 0, 3},
    {"MakeUpperOnlyAscii",
     [] {
         UniString t("a\xE9z");
         // Only ASCII letters change case, so 0xE9 is left as it is while 'a' and 'z' become 41
         // and 5A.
         t.MakeUpper();
         return t;
     },
     "41 E9 5A", 0, 3},
    {"MakeLowerWide",
     [] {
         UniString t = Wide("A[Z");
         // '[' lies between 'Z' and 'a' and is no letter, so it is unchanged, and the text stays
         // wide.
         t.MakeLower();
         return t;
     },
     "61 00 5B 00 7A 00", 1, 3},
    {"SubstrOfWideWithLowCodesIsNarrow", [] { return Wide("abc").Substr(1, 5); }, "62 63", 0, 2},
    {"SubstrKeepsWideWhenNeeded",
     [] {
         UniString t("ab");
         t.PushBack(0x20ACu);
         // The substring keeps 'b' and the euro unit, so it needs the wide form, unlike the
         // all-low case before it.
         return t.Substr(1);
     },
     "62 00 AC 20", 1, 2},
    {"SubstrFromLengthIsEmpty", [] { return Wide("abc").Substr(3); }, "", 0, 0},
    {"SubstrPastEndIsEmpty", [] { return UniString("abc").Substr(7, 1); }, "", 0, 0},
};

// The lambda names each instance after its case, so every name must be unique and made only of
// letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Golden, UniStringForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& test) { return std::string(test.param.name); });

TEST(UniString, NarrowingConversionsReplaceWideCodes) {
    UniString text("ab");
    text.PushBack(0x20ACu);
    // ToStdString gives a narrow copy in which each code above 255 becomes '?' (3F), while the
    // text itself keeps its 16-bit form.
    EXPECT_EQ(Hex(text.ToStdString()), "61 62 3F");
    EXPECT_EQ(text.Width(), 1) << "ToStdString must leave the text itself wide";

    text.PushBack(0xE9u);
    // AsStdString narrows the text in place and returns a reference to its own bytes. The '?'
    // replacement therefore becomes permanent, and Width drops to 0 while Length stays 4.
    std::string& bytes = text.AsStdString();
    EXPECT_EQ(Hex(bytes), "61 62 3F E9");
    EXPECT_EQ(text.Width(), 0);
    EXPECT_EQ(text.Length(), 4);
}

TEST(UniString, ToUtf8EncodesEveryUnitSeparately) {
    struct Case {
        UniString text;
        const char* utf8;
    };
    UniString euro("caf");
    euro.PushBack(0x20ACu);
    // A lone high surrogate has no partner, yet ToUtf8 still writes it as the three bytes ED A0
    // 80, since each unit is encoded on its own.
    UniString surrogate;
    surrogate.PushBack(0xD800u);
    UniString edges;
    // These codes sit on each side of the one-, two- and three-byte limits: 0x7F and 0x80, 0x7FF
    // and 0x800, and the largest unit 0xFFFF.
    for (uint32_t code : {0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu})
        edges.PushBack(code);
    const Case cases[] = {
        {UniString(), ""},       {UniString("caf\xE9"), "63 61 66 C3 A9"},    {euro, "63 61 66 E2 82 AC"},
        {surrogate, "ED A0 80"}, {edges, "7F C2 80 DF BF E0 A0 80 EF BF BF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(c.text.ToUtf8()), c.utf8);
}

TEST(UniString, UrlEncodePercentEncodesTheUtf8Form) {
    struct Case {
        UniString text;
        int from;
        const char* encoded;
    };
    UniString ab("a b/");
    ab.PushBack(0xFCu);
    UniString euro;
    euro.PushBack(0x20ACu);
    // Letters, digits and -._~ pass unchanged, and every other byte of the UTF-8 form becomes %
    // plus two uppercase hex digits, so 0xFC becomes %C3%BC. from counts UTF-8 bytes: the euro
    // case with from 1 drops the lead byte E2, and a start past the end gives "".
    const Case cases[] = {
        {ab, 0, "a%20b%2F%C3%BC"},
        {UniString("AZaz09-._~"), 0, "AZaz09-._~"},
        {UniString("!*'()+&=?%"), 0, "%21%2A%27%28%29%2B%26%3D%3F%25"},
        {euro, 0, "%E2%82%AC"},
        {euro, 1, "%82%AC"},
        {UniString("ab"), 5, ""},
    };
    for (const Case& c : cases) {
        UniString encoded = c.text.UrlEncode(c.from);
        EXPECT_EQ(encoded.ToStdString(), c.encoded);
        EXPECT_EQ(encoded.Width(), 0);
    }
}

TEST(UniString, CharAccessOutsideTheTextIsHarmless) {
    UniString text("ab");
    EXPECT_EQ(text.CharAt(1), 'b');
    // Reads outside 0 to Length-1 return 0 instead of failing.
    EXPECT_EQ(text.CharAt(2), 0);
    EXPECT_EQ(text.CharAt(-1), 0);
    text.SetCharAt(2, 'x');
    // Writes outside the text are ignored, even one whose code would widen it, so the text stays
    // "ab" and narrow.
    text.SetCharAt(-1, 0x1234u);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(text.Width(), 0);
    text.Erase(5, 1);
    EXPECT_EQ(text, "ab");
}

TEST(UniString, WideDataGivesZeroTerminatedUnits) {
    const char* samples[] = {"", "a", "abcdefghijklmnopqrstuvwxyz0123456789"};
    for (const char* sample : samples) {
        UniString text(sample);
        // WideData switches even an empty text to the 16-bit form. It returns the units with a
        // zero unit after the last one, so units[n] is readable.
        const uint16_t* units = text.WideData();
        size_t n = std::string(sample).size();
        EXPECT_EQ(text.Width(), 1);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(units[i], static_cast<unsigned char>(sample[i]));
        EXPECT_EQ(units[n], 0);
    }
}

TEST(UniString, HasNonAscii) {
    EXPECT_FALSE(UniString("plain").HasNonAscii());
    EXPECT_TRUE(UniString("caf\xE9").HasNonAscii());
    // A narrow text reports non-ASCII only for a byte above 0x7F, but a wide one reports it
    // whatever its codes.
    EXPECT_TRUE(Wide("plain").HasNonAscii()) << "a 16-bit text counts whatever its codes";
}

TEST(UniString, Search) {
    struct Case {
        UniString text;
        std::function<int(const UniString&)> search;
        int expected;
    };
    UniString wide = Wide("abcabc");
    UniString euro("ab");
    euro.PushBack(0x20ACu);
    // Find and FindChar return the first match at or after the start, or -1, and an empty pattern
    // matches at the start itself. A narrow text does not join bytes into units, so "\x03\x20"
    // does not contain 0x2003. FindLastChar searches back from the start: a start past the end
    // means from the last character, and a negative start finds nothing.
    const Case cases[] = {
        {UniString("abcabc"), [](const UniString& t) { return t.Find("bc"); }, 1},
        {UniString("abcabc"), [](const UniString& t) { return t.Find("bc", 2); }, 4},
        {wide, [](const UniString& t) { return t.Find("ca"); }, 2},
        {UniString("abc"), [](const UniString& t) { return t.Find("cd"); }, -1},
        {UniString("abc"), [](const UniString& t) { return t.Find(""); }, 0},
        {UniString("abc"), [](const UniString& t) { return t.Find("", 2); }, 2},
        {UniString("ab\xE9"), [](const UniString& t) { return t.Find("\xE9"); }, 2},
        {UniString("abcabc"), [](const UniString& t) { return t.FindChar('c'); }, 2},
        {UniString("abcabc"), [](const UniString& t) { return t.FindChar('c', 3); }, 5},
        {UniString("abc"), [](const UniString& t) { return t.FindChar('z'); }, -1},
        {UniString("\xE9"), [](const UniString& t) { return t.FindChar('\xE9'); }, 0},
        {UniString("\x03\x20"), [](const UniString& t) { return t.FindChar(0x2003u); }, -1},
        {euro, [](const UniString& t) { return t.FindChar(0x20ACu); }, 2},
        {euro, [](const UniString& t) { return t.FindChar(0xACu); }, -1},
        // A byte text is searched by bytes: a code of 256 or more is not found through its low byte, the start is
        // clamped at 0 and a start at or past the end finds nothing, zero bytes are ordinary.
        {UniString("abc"), [](const UniString& t) { return t.FindChar(0x161u); }, -1},
        {UniString("abc"), [](const UniString& t) { return t.FindChar('a', -5); }, 0},
        {UniString("abc"), [](const UniString& t) { return t.FindChar('c', 3); }, -1},
        {UniString("abc"), [](const UniString& t) { return t.FindChar('c', 100); }, -1},
        {UniString(std::string("a\0b", 3)), [](const UniString& t) { return t.FindChar('b'); }, 2},
        {UniString(std::string("a\0b", 3)), [](const UniString& t) { return t.FindChar(0u); }, 1},
        {wide, [](const UniString& t) { return t.FindLastChar('a'); }, 3},
        {wide, [](const UniString& t) { return t.FindLastChar('a', 2); }, 0},
        {wide, [](const UniString& t) { return t.FindLastChar('c', 100); }, 5},
        {UniString(), [](const UniString& t) { return t.FindLastChar('a'); }, -1},
        {UniString("abc"), [](const UniString& t) { return t.FindLastChar('z'); }, -1},
        {UniString("abc"), [](const UniString& t) { return t.FindLastChar('a', -1); }, -1},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].search(cases[i].text), cases[i].expected) << "case " << i;
}

// Reduces any comparison result to -1, 0 or 1 from two boolean tests: 7 gives 1 - 0 = 1 and -3
// gives 0 - 1 = -1, so no case depends on a magnitude.
int CompareSign(int v) {
    return (v > 0) - (v < 0);
}

TEST(UniString, Compare) {
    struct Case {
        UniString a;
        std::function<int(const UniString&)> compare;
        int sign;
    };
    UniString wideAbc = Wide("abc");
    UniString wideE9 = Wide("\xE9");
    // Codes compare as unsigned values, so 0xE9 sorts after 'z', and a wide text equals a narrow
    // one with the same codes. Compare of two UniStrings counts an embedded zero byte, making
    // "a\0b" greater than "a". CompareNoCase folds only ASCII letters, so 0xC9 stays below 0xE9.
    const Case cases[] = {
        {UniString("abc"), [](const UniString& t) { return t.Compare(UniString("abc")); }, 0},
        {UniString("ab"), [](const UniString& t) { return t.Compare(UniString("abc")); }, -1},
        {UniString("\xE9"), [](const UniString& t) { return t.Compare(UniString("z")); }, 1},
        {UniString(std::string("a\0b", 3)), [](const UniString& t) { return t.Compare(UniString("a")); }, 1},
        {wideAbc, [](const UniString& t) { return t.Compare(UniString("abc")); }, 0},
        {wideAbc, [](const UniString& t) { return t.Compare(UniString("abd")); }, -1},
        {wideAbc, [](const UniString& t) { return t.Compare(UniString("ab")); }, 1},
        {wideAbc, [](const UniString& t) { return t.Compare("abc"); }, 0},
        {wideAbc, [](const UniString& t) { return t.Compare("abcd"); }, -1},
        {UniString("abc"), [](const UniString& t) { return t.Compare("abcd"); }, -1},
        {UniString("abc"), [](const UniString& t) { return t.Compare("ab"); }, 1},
        {UniString("\xE9"), [](const UniString& t) { return t.Compare("z"); }, 1},
        {wideE9, [](const UniString& t) { return t.Compare(std::string("\xE9")); }, 0},
        {wideE9, [](const UniString& t) { return t.Compare(std::string("\xEA")); }, -1},
        {UniString("b"), [](const UniString& t) { return t.Compare(std::string("ab")); }, 1},
        {UniString("ABC"), [](const UniString& t) { return t.CompareNoCase(UniString("abc")); }, 0},
        {wideAbc, [](const UniString& t) { return t.CompareNoCase(UniString("ABD")); }, -1},
        {wideAbc, [](const UniString& t) { return t.CompareNoCase(std::string("ABC")); }, 0},
        {wideAbc, [](const UniString& t) { return t.CompareNoCase("AB"); }, 1},
        {UniString("apple"), [](const UniString& t) { return t.CompareNoCase("Banana"); }, -1},
        {UniString("\xC9"), [](const UniString& t) { return t.CompareNoCase("\xE9"); }, -1},
        {Wide("\xC9"), [](const UniString& t) { return t.CompareNoCase(UniString("\xE9")); }, -1},
        // Two 8-bit texts compare as C strings: the comparison ends at the first zero byte.
        {UniString(std::string("a\0b", 3)),
         [](const UniString& t) { return t.CompareNoCase(UniString(std::string("A\0c", 3))); }, 0},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(CompareSign(cases[i].compare(cases[i].a)), cases[i].sign) << "case " << i;
}

TEST(UniString, EqualityAndOrderingOperators) {
    UniString wide = Wide("abc");
    EXPECT_TRUE(wide == "abc");
    EXPECT_TRUE(wide == std::string("abc"));
    EXPECT_TRUE(wide == UniString("abc"));
    EXPECT_TRUE(wide != "abcd");
    EXPECT_TRUE(wide < "abd");
    EXPECT_FALSE(wide < "abc");
    EXPECT_TRUE(UniString("a") < UniString("b"));
}

TEST(UniString, WindowCompare) {
    struct Case {
        UniString text;
        int pos;
        int count;
        const char* other;
        int sign;
    };
    // Compare(pos, count, other) compares count characters from pos with other. A count running
    // past the end stops there, so count 100 from 2 gives "oldclr^", and a start past the end
    // gives an empty window. A count of -1 compares equal to "old", so it does not take the rest
    // of the text the way count 100 does.
    const Case cases[] = {
        {UniString("x^oldclr^"), 2, 6, "oldclr", 0},    {UniString("x^oldclr^"), 2, 3, "old", 0},
        {UniString("x^oldclr^"), 2, 3, "oldclr", -1},   {UniString("x^oldclr^"), 10, 3, "old", -1},
        {UniString("x^oldclr^"), 2, -1, "old", 0},      {UniString("x^oldclr^"), 2, 6, "oldcls", -1},
        {UniString("x^oldclr^"), 2, 100, "oldclr^", 0}, {UniString("x^oldclr^"), 9, 1, "", 0},
        {UniString("x^oldclr^"), 9, 1, "a", -1},        {Wide("x^oldclr^"), 2, 6, "oldclr", 0},
        {Wide("x^oldclr^"), 1, 6, "oldclr", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareSign(c.text.Compare(c.pos, c.count, c.other)), c.sign)
            << c.text.ToStdString() << " " << c.pos << " " << c.count << " " << c.other;
}

} // namespace
