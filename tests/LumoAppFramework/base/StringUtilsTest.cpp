// Tests of the text utilities: strict parsing, formatting, grouping, case-insensitive comparison, entities and
// the parser exception.
#include "base/StringUtils.h"
#include "base/KivException.h"
#include <cmath>
#include <cstdarg>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>

using Lumo::UniString;

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Restores the process-wide separator whatever a test does with it.
class SeparatorGuard {
public:
    SeparatorGuard() : mSaved(Lumo::GetThousandsSeparator()) {}
    ~SeparatorGuard() { Lumo::SetThousandsSeparator(mSaved); }

private:
    uint16_t mSaved;
};

TEST(ParseInt, StrictWholeTextRule) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // A failed parse writes 0 to the output, as each false row shows against the starting 99. Hex
    // is marked by "0x" or "0X" at the start, or by a bare "x" after the minus. So "-x1F" gives
    // -31 while "-0x1F" fails, and a lone "0x" or "-" passes as 0. "4294967297" is 2^32 + 1 and
    // comes back as 1, so overflow wraps instead of failing.
    const Case cases[] = {
        {"12", true, 12},        {"-12", true, -12},
        {"0", true, 0},          {"0x10", true, 16},
        {"0X1f", true, 31},      {"-x1F", true, -31},
        {"0x", true, 0},         {"-", true, 0},
        {"-0x1F", false, 0},     {"x1", false, 0},
        {"1x2", false, 0},       {"12a", false, 0},
        {" 12", false, 0},       {"12 ", false, 0},
        {"+12", false, 0},       {"", false, 0},
        {"0xg", false, 0},       {"1-2", false, 0},
        {"00x5", false, 0},      {"--1", false, 0},
        {"4294967297", true, 1}, {"-2147483648", true, -2147483647 - 1},
    };
    // Each text goes through both the byte-string and the UniString entry point, which must agree
    // in the result and in the value written.
    for (const Case& c : cases) {
        int value = 99;
        EXPECT_EQ(Lumo::ParseIntStd(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        value = 99;
        EXPECT_EQ(Lumo::ParseInt(UniString(c.text), value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    UniString wideDigit("1");
    wideDigit.PushBack(0x0662u); // an Arabic-Indic digit is no digit here
    int value = 99;
    // One code outside the byte range fails the whole parse and, as with narrow texts, leaves 0 in
    // the output.
    EXPECT_FALSE(Lumo::ParseInt(wideDigit, value));
    EXPECT_EQ(value, 0);
}

TEST(ParseDouble, StrictWholeTextRule) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Unlike the integer rule, no exponent is accepted. "." alone and "7." parse, with the missing
    // digits read as zero.
    const Case cases[] = {
        {"1.25", true, 1.25}, {"-.5", true, -0.5},    {"3", true, 3.0},  {".", true, 0.0},
        {"7.", true, 7.0},    {"0.125", true, 0.125}, {"1e3", false, 0}, {"1.2.3", false, 0},
        {"", false, 0},       {" 1", false, 0},       {"+1", false, 0},  {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        double value = 99;
        EXPECT_EQ(Lumo::ParseDoubleStd(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        value = 99;
        EXPECT_EQ(Lumo::ParseDouble(UniString(c.text), value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    // A bare "-" succeeds with negative zero. EXPECT_EQ cannot tell that from 0.0, so signbit
    // checks the sign.
    double minusZero = 1;
    EXPECT_TRUE(Lumo::ParseDoubleStd("-", minusZero));
    EXPECT_EQ(minusZero, 0.0);
    EXPECT_TRUE(std::signbit(minusZero));
}

TEST(ParseBool, WordsThenIntegers) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    // Words match without regard to case. Any other text goes through the integer rule, where any
    // non-zero value, "-1" included, is true. A trailing space or a partial word such as "o" fails
    // and writes false.
    const Case cases[] = {
        {"YES", true, true},    {"true", true, true}, {"On", true, true},      {"Off", true, false},
        {"FALSE", true, false}, {"no", true, false},  {"2", true, true},       {"0", true, false},
        {"0x0", true, false},   {"-1", true, true},   {"maybe", false, false}, {"", false, false},
        {"yes ", false, false}, {"o", false, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value makes each row prove that the call
        // wrote its output.
        bool value = !c.value;
        EXPECT_EQ(Lumo::ParseBoolStd(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        value = !c.value;
        EXPECT_EQ(Lumo::ParseBool(UniString(c.text), value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// The printf attribute lets the compiler check the format against the arguments. FormatArgs takes
// a va_list, so it can only be reached through a variadic wrapper like this one.
std::string FormatThrough(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatThrough(const char* format, ...) {
    va_list args;
    va_start(args, format);
    UniString text = Lumo::FormatArgs(format, args);
    va_end(args);
    // Width 0 is the byte form, as opposed to the Width 1 that a 16-bit separator produces in
    // GroupThousands.
    EXPECT_EQ(text.Width(), 0);
    return text.ToStdString();
}

TEST(Format, ResultsOfEveryLengthArriveWhole) {
    // Around the stack buffer and each doubling step; every attempt must format the same arguments again.
    for (int length : {0, 1, 158, 159, 160, 161, 319, 320, 321, 641, 5000, 700000}) {
        std::string expected;
        std::string got;
        // The "[7]xx" tail is five characters, so padding of length - 5 gives a result exactly
        // length long; for example, 161 gives 156 'p' and then "[7]xx". Lengths below five use a
        // plain %s instead.
        if (length >= 5) {
            std::string padding(static_cast<size_t>(length - 5), 'p');
            expected = padding + "[7]xx";
            got = FormatThrough("%s[%d]%s", padding.c_str(), 7, "xx");
        } else {
            expected.assign(static_cast<size_t>(length), 'q');
            got = FormatThrough("%s", expected.c_str());
        }
        EXPECT_EQ(got.size(), static_cast<size_t>(length));
        EXPECT_EQ(got, expected) << length;
    }
    EXPECT_EQ(Lumo::Format("%d:%02d", 3, 7), "3:07");
    EXPECT_EQ(Lumo::FormatStd("c%d", 12), "c12");
    EXPECT_EQ(Lumo::IntToString(-42), "-42");
    EXPECT_EQ(Lumo::UIntToString(4000000000u), "4000000000");
}

TEST(Format, OversizedResultIsCutAtTheLastBuffer) {
    // Two million characters exceed the largest buffer the formatter grows to. The result is a
    // truncated prefix rather than an empty string or a failure.
    std::string huge(2000000, 'h');
    std::string got = Lumo::FormatStd("%s", huge.c_str());
    EXPECT_EQ(got.size(), 1310719u);
    EXPECT_EQ(got, huge.substr(0, 1310719));
}

TEST(GroupThousands, GroupsByThreeWithTheSeparator) {
    SeparatorGuard guard;
    struct Case {
        uint16_t separator;
        int value;
        const char* text;
    };
    // A negative value yields an empty text whatever the separator. Separator 0 turns grouping
    // off, so 1234567 stays "1234567".
    const Case cases[] = {
        {',', 0, "0"},
        {',', 999, "999"},
        {',', 1000, "1,000"},
        {',', 1234567, "1,234,567"},
        {',', 100000, "100,000"},
        {',', 2147483647, "2,147,483,647"},
        {0, 1234567, "1234567"},
        {'.', 1234567, "1.234.567"},
        {',', -5, ""},
        {0, -1000, ""},
    };
    for (const Case& c : cases) {
        Lumo::SetThousandsSeparator(c.separator);
        EXPECT_EQ(Lumo::GroupThousands(c.value), c.text) << c.value;
        EXPECT_EQ(Lumo::GroupThousandsStd(c.value), c.text) << c.value;
    }
    // A separator above 255 makes the grouped text 16-bit (Width 1): 12345 becomes "12", the
    // separator, then "345", six codes with the separator at index 2. The byte version puts '?'
    // where that code cannot fit.
    Lumo::SetThousandsSeparator(0x2009);
    UniString thin = Lumo::GroupThousands(12345);
    EXPECT_EQ(thin.Width(), 1);
    EXPECT_EQ(thin.Length(), 6);
    EXPECT_EQ(thin.CharAt(2), 0x2009);
    EXPECT_EQ(Lumo::GroupThousandsStd(12345), "12?345");
}

TEST(CompareNoCase, OrdersWithoutRegardToCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Letters fold to lower case before comparing, so '_' sorts before 'A' because 'A' becomes
    // 'a'; under upper-case folding '_' would sort after it. Bytes above 127 are not folded and
    // compare by raw value. A null pointer compares as an empty text.
    const Case cases[] = {
        {"apple", "Banana", -1}, {"Banana", "apple", 1}, {"ABC", "abc", 0},
        {"abc", "abcd", -1},     {"abcd", "ABC", 1},     {"", "", 0},
        {"", "a", -1},           {"[", "a", -1},         {"_", "A", -1},
        {"\xE9", "\xC9", 1},     {"\xE9", "z", 1},       {nullptr, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(Lumo::CompareNoCase(c.a, c.b)), c.sign) << (c.a ? c.a : "null") << " " << c.b;
    // The result is the difference of the first differing folded characters: "abC" and "ABd"
    // differ at 'c' and 'd', giving -1.
    EXPECT_EQ(Lumo::CompareNoCase("abC", "ABd"), 'c' - 'd');

    // LessNoCase makes "alpha" and "ALPHA" equivalent keys. The set keeps the one inserted first,
    // holds three names and orders "alpha" before "Beta".
    std::set<std::string, Lumo::LessNoCase> names{"Beta", "alpha", "ALPHA", "gamma"};
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(*names.begin(), "alpha");
}

TEST(CaseAndSearch, ByteStringsAndTexts) {
    // Only ASCII letters change case; bytes above 127, digits and punctuation pass through.
    EXPECT_EQ(Lumo::ToUpperStd("aZ\xE9-1"), "AZ\xE9-1");
    EXPECT_EQ(Lumo::ToLowerStd("aZ\xC9-1"), "az\xC9-1");
    UniString wide("mixed Case");
    // ToUpper leaves a code above 255 as it is while raising the ASCII letters before it.
    wide.PushBack(0x3A9u);
    UniString upper = Lumo::ToUpper(wide);
    EXPECT_EQ(upper.Substr(0, 10), "MIXED CASE");
    EXPECT_EQ(upper.CharAt(10), 0x3A9);
    EXPECT_EQ(Lumo::ToLower(UniString("ABC")), "abc");

    struct FindCase {
        const char* text;
        const char* pattern;
        int index;
    };
    // An empty pattern is found at 0 in a non-empty text but gives -1 in an empty one. A pattern
    // longer than the text is never found.
    const FindCase finds[] = {
        {"Hello World", "world", 6}, {"Hello", "", 0}, {"", "", -1},    {"", "a", -1},
        {"abc", "abcd", -1},         {"aaB", "AB", 1}, {"abc", "C", 2}, {"abc", "x", -1},
    };
    for (const FindCase& c : finds)
        EXPECT_EQ(Lumo::FindNoCase(c.text, c.pattern), c.index) << c.text << " / " << c.pattern;

    struct PrefixCase {
        const char* text;
        const char* prefix;
        int maximum;
        bool result;
    };
    // maximum caps how many prefix characters are compared. "Pa" against "page" with maximum 2
    // compares only "pa" and matches; maximum 1 compares only 'p'; 0 compares nothing. With a
    // large maximum the text must hold the whole prefix, so "Pa" fails.
    const PrefixCase prefixes[] = {
        {"PageOne", "page", 10000000, true},
        {"Pa", "page", 10000000, false},
        {"Pa", "page", 2, true},
        {"Pb", "page", 1, true},
        {"anything", "", 10000000, true},
        {"x", "page", 0, true},
        {"Pbge", "page", 4, false},
    };
    for (const PrefixCase& c : prefixes)
        EXPECT_EQ(Lumo::StartsWithNoCase(c.text, c.prefix, c.maximum), c.result) << c.text << " / " << c.prefix;
}

TEST(TrimSpaces, RemovesWhiteSpaceAtBothEnds) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    // Trimming covers space, tab, CR, LF, vertical tab and form feed. Byte 0xA0 does not count as
    // white space and stays.
    const Case cases[] = {
        {"  a b \t\r\n", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\v\fx\v", "x"}, {"\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lumo::TrimSpacesStd(c.text), c.trimmed);
        EXPECT_EQ(Lumo::TrimSpaces(UniString(c.text)), c.trimmed);
    }
    // In a 16-bit text the trailing space after a code above 255 is trimmed and the code itself
    // kept, leaving two codes.
    UniString wide(" x");
    wide.PushBack(0x3A9u);
    wide.PushBack(' ');
    UniString trimmed = Lumo::TrimSpaces(wide);
    EXPECT_EQ(trimmed.Length(), 2);
    EXPECT_EQ(trimmed.CharAt(1), 0x3A9);
}

TEST(XmlEntities, Decode) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    // An '&' with a later ';' replaces everything through that ';' by the entity's value, or by
    // one '&' when the name is unknown. The name may hold spaces or more '&'; names are
    // case-sensitive and numeric forms are not decoded. An '&' with no later ';' stays, and output
    // is not rescanned. So "&lt;&&gt;&" gives "<", then "&" for the name "&gt", then the tail "&".
    const Case cases[] = {
        {"a&lt;b", "a<b"},
        {"&LT;", "&"},
        {"x & y", "x & y"},
        {"A & B; C", "A & C"},
        {"&amp;&gt;&quot;&apos;&sp;", "&>\"' "},
        {"1&cr;2&crlf;3", "1\n2\n3"},
        {"&nbsp;", "\xA0"},
        {"&ndash;", "\x01"},
        {"&#65;", "&"},
        {"&;", "&"},
        {"&amp;lt;", "&lt;"},
        {"plain", "plain"},
        {"tail&", "tail&"},
        {"&&&;&&", "&&&"},
        {"&lt;&&gt;&", "<&&"},
    };
    for (const Case& c : cases) {
        UniString text(c.text);
        Lumo::DecodeXmlEntities(text);
        EXPECT_EQ(text, c.decoded) << c.text;
    }
    // Decoding a 16-bit text leaves the code above 255 in place after the shortened entity.
    UniString wide("a&gt;");
    wide.PushBack(0x3A9u);
    Lumo::DecodeXmlEntities(wide);
    EXPECT_EQ(wide.Length(), 3);
    EXPECT_EQ(wide.CharAt(1), '>');
    EXPECT_EQ(wide.CharAt(2), 0x3A9);
}

// A byte text is decoded by copying the stretches between '&' whole; a 16-bit text still goes unit by unit. Over
// seeded texts dense in '&', ';' and entity letters, the byte route must give what the unit route gives for the same
// text made 16-bit by one code of 256 or more at its end (which no entity reaches).
TEST(XmlEntities, ByteTextsDecodeAsSixteenBitTextsDo) {
    // A fixed seed makes any failing text repeat from run to run.
    std::mt19937 rng(7741);
    const char alphabet[] = "&&&;;ltampgquosrcfnbdh x\xA0\xE9";
    const size_t letters = sizeof(alphabet) - 1;
    for (int trial = 0; trial < 4000; ++trial) {
        std::string bytes;
        // Each character is a zero byte one time in eight, so embedded zeros are covered; the
        // alphabet repeats '&' and ';' to weight them.
        for (int n = int(rng() % 24); n > 0; --n)
            bytes += rng() % 8 == 0 ? std::string(1, '\0') : std::string(1, alphabet[rng() % letters]);
        if (rng() % 3 == 0) {
            static const char* const kWhole[] = {"&lt;",   "&amp;",  "&gt;",    "&quot;", "&apos;", "&sp;", "&cr;",
                                                 "&crlf;", "&nbsp;", "&ndash;", "&LT;",   "&;",     "&#65;"};
            // In a third of the trials a complete entity is inserted at a random offset, up to the
            // end; 13 is kWhole's size.
            bytes.insert(rng() % (bytes.size() + 1), kWhole[rng() % 13]);
        }
        UniString narrow(bytes);
        UniString wide(bytes);
        wide.PushBack(0x100u);
        Lumo::DecodeXmlEntities(narrow);
        Lumo::DecodeXmlEntities(wide);
        // Decoding must not widen a byte text, and the wide copy may be longer only by its
        // appended code.
        ASSERT_FALSE(narrow.IsWide());
        ASSERT_EQ(narrow.Length() + 1, wide.Length()) << bytes;
        for (int i = 0; i < narrow.Length(); ++i)
            ASSERT_EQ(narrow.CharAt(i), wide.CharAt(i)) << bytes << " at " << i;
    }
}

TEST(XmlEntities, Encode) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // After the first space of a run, each further space becomes "&nbsp;", so three spaces give "
    // &nbsp;&nbsp;". A newline becomes "&cr;".
    const Case cases[] = {
        {"   ", " &nbsp;&nbsp;"}, {"a b  c", "a b &nbsp;c"},
        {"\n", "&cr;"},           {"<a href=\"x\">&'", "&lt;a href=&quot;x&quot;&gt;&amp;&apos;"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lumo::EncodeXmlEntities(UniString(c.text)), c.encoded) << c.text;
}

TEST(ExpandPercentVars, PairsPercentSignsFromTheStart) {
    std::map<std::string, std::string> vars{{"NAME", "Mervale"}, {"nested", "%NAME%!"}};
    struct Case {
        const char* text;
        const char* expanded;
    };
    // Percent signs pair from the start. In "50% off for %NAME%" the first pair encloses " off for
    // ", an unknown name that expands to nothing, leaving "50" and "NAME%" with the unpaired '%'
    // kept. Names are case-sensitive, and a value's own %...% references are expanded too.
    const Case cases[] = {
        {"Hi %NAME%.", "Hi Mervale."},     {"%name%", ""},       {"%nested%", "Mervale!"},
        {"50% off for %NAME%", "50NAME%"}, {"lone %", "lone %"}, {"none", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lumo::ExpandPercentVars(c.text, vars), c.expanded) << c.text;
}

TEST(EscapeQueryText, EscapesQueryCharacters) {
    // Space becomes '+'. '%', '&', '+', '?', tab, LF and CR become %XX in upper-case hex, while
    // '=', '/' and bytes above 127 pass unchanged.
    EXPECT_EQ(Lumo::EscapeQueryText("a b%&+?\t\n\r=/\xE9"), "a+b%25%26%2B%3F%09%0A%0D=/\xE9");
}

TEST(SharedValues, EmptyValuesAreSharedAndEmpty) {
    // Equal addresses show each call returns the same object, not a fresh empty value.
    EXPECT_EQ(&Lumo::EmptyStdString(), &Lumo::EmptyStdString());
    EXPECT_EQ(&Lumo::EmptyUniString(), &Lumo::EmptyUniString());
    EXPECT_TRUE(Lumo::EmptyStdString().empty());
    EXPECT_TRUE(Lumo::EmptyUniString().IsEmpty());
    EXPECT_EQ(Lumo::EmptyUniString().Width(), 0);
    // ComposeEmail returns false here.
    EXPECT_FALSE(Lumo::ComposeEmail("subject", "body"));
}

TEST(KivException, CarriesTheFormattedMessage) {
    try {
        // ThrowKivException formats printf-style before throwing, so GetMessage and what() both
        // hold the filled-in 17.
        Lumo::ThrowKivException("DataSync: GetRefCountForRead id not found - %d", 17);
        FAIL() << "no exception";
    } catch (const Lumo::KivException& e) {
        EXPECT_EQ(e.GetMessage(), "DataSync: GetRefCountForRead id not found - 17");
        EXPECT_STREQ(e.what(), "DataSync: GetRefCountForRead id not found - 17");
    }
    UniString wide("caf\xE9 ");
    wide.PushBack(0x20ACu);
    // Built from a 16-bit text, GetMessage returns that text while what() gives a byte form where
    // each code above 127 takes several bytes.
    Lumo::KivException e(wide);
    EXPECT_EQ(e.GetMessage(), wide);
    EXPECT_STREQ(e.what(), "caf\xC3\xA9 \xE2\x82\xAC");
}

} // namespace
