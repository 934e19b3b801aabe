// Tests of UTF-8 decoding and encoding of 16-bit units.
#include "base/Utf8.h"
#include "base/Buffer.h"
#include "base/StringUtils.h"
#include "base/UniString.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Utf8DecodeCase {
    std::vector<uint8_t> bytes;
    // Bytes consumed by a successful decode; 0 means the sequence is rejected.
    int used; // 0: rejected
    uint16_t unit;
};

class DecodeUtf8Char : public ::testing::TestWithParam<Utf8DecodeCase> {};

TEST_P(DecodeUtf8Char, DecodesOrRejectsOneSequence) {
    const Utf8DecodeCase& c = GetParam();
    const uint8_t* start = c.bytes.data();
    const uint8_t* cursor = start;
    // A marker value. On rejection the last check requires unit to still hold it, proving that a
    // rejected call writes nothing.
    uint16_t unit = 0x5A5A;
    int used = Lumo::DecodeUtf8Char(static_cast<int>(c.bytes.size()), cursor, unit);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(cursor, start + used) << "the cursor moves exactly past the bytes used";
    EXPECT_EQ(unit, c.used != 0 ? c.unit : 0x5A5A);
}

// Sequences of one to five bytes are accepted. A longer value keeps its low 16 bits, which are
// then tested against the excluded units: the surrogates 0xD800 to 0xDFFF, plus 0xFFFE and 0xFFFF.
// So F0 9F BF BE, whose low 16 bits are 0xFFFE, is rejected, while F0 9F BF BD, giving 0xFFFD, is
// kept.
const Utf8DecodeCase kDecodeCases[] = {
    {{}, 0, 0},
    {{0x41}, 1, 0x41},
    {{0x00}, 1, 0x00},
    {{0x7F, 0x80}, 1, 0x7F},
    {{0xC3, 0xA9}, 2, 0xE9},
    {{0xC2, 0x80}, 2, 0x80},
    {{0xDF, 0xBF}, 2, 0x7FF},
    {{0xE2, 0x82, 0xAC}, 3, 0x20AC},
    {{0xE0, 0xA0, 0x80}, 3, 0x800},
    {{0xED, 0x9F, 0xBF}, 3, 0xD7FF},
    {{0xEE, 0x80, 0x80}, 3, 0xE000},
    {{0xEF, 0xBF, 0xBD}, 3, 0xFFFD},
    {{0xEF, 0xBB, 0xBF}, 3, 0xFEFF},
    // Four- and five-byte values keep their low 16 bits; the exclusions apply to the unit kept.
    {{0xF0, 0x90, 0x80, 0x80}, 4, 0x0000},
    {{0xF0, 0x9F, 0x98, 0x80}, 4, 0xF600},
    {{0xF4, 0x90, 0x80, 0x80}, 4, 0x0000},
    {{0xF8, 0x88, 0x80, 0x80, 0x80}, 5, 0x0000},
    {{0xF0, 0x9F, 0xBF, 0xBD}, 4, 0xFFFD},
    {{0xF0, 0x9F, 0xBF, 0xBE}, 0, 0},
    {{0xFB, 0xBF, 0xBF, 0xBF, 0xBF}, 0, 0},
    {{0xF1, 0xAD, 0xAD, 0x90}, 0, 0},
    {{0xF0, 0x9D, 0xA0, 0x80}, 0, 0},
    {{0xF8, 0x88, 0x8F, 0xBF, 0xBF}, 0, 0},
    // Overlong forms.
    {{0xC0, 0x80}, 0, 0},
    {{0xC1, 0xBF}, 0, 0},
    {{0xE0, 0x80, 0x80}, 0, 0},
    {{0xE0, 0x9F, 0xBF}, 0, 0},
    {{0xF0, 0x80, 0x80, 0x80}, 0, 0},
    {{0xF0, 0x8F, 0xBF, 0xBF}, 0, 0},
    {{0xF8, 0x80, 0x80, 0x80, 0x80}, 0, 0},
    {{0xF8, 0x87, 0xBF, 0xBF, 0xBF}, 0, 0},
    // Excluded values.
    {{0xED, 0xA0, 0x80}, 0, 0},
    {{0xED, 0xBF, 0xBF}, 0, 0},
    {{0xEF, 0xBF, 0xBE}, 0, 0},
    {{0xEF, 0xBF, 0xBF}, 0, 0},
    // Bad leads, bad or missing continuations.
    {{0x80}, 0, 0},
    {{0xBF, 0x41}, 0, 0},
    {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 0, 0},
    {{0xFE}, 0, 0},
    {{0xFF}, 0, 0},
    {{0xC3}, 0, 0},
    {{0xE2, 0x82}, 0, 0},
    {{0xF0, 0x9F, 0x98}, 0, 0},
    {{0xC3, 0x41}, 0, 0},
    {{0xE2, 0xC2, 0xAC}, 0, 0},
};

// Builds the case name from the bytes in hex plus the outcome, so {C3, A9} gives BytesC3A9Decoded
// and the empty case gives BytesRejected. Names stay unique only while no byte sequence appears
// twice in the table.
std::string SequenceName(const ::testing::TestParamInfo<Utf8DecodeCase>& info) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string name = "Bytes";
    for (uint8_t b : info.param.bytes) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name + (info.param.used != 0 ? "Decoded" : "Rejected");
}

INSTANTIATE_TEST_SUITE_P(Sequences, DecodeUtf8Char, ::testing::ValuesIn(kDecodeCases), SequenceName);

TEST(DecodeUtf8Char, NeverReadsPastTheBytesAvailable) {
    // The sequence is complete in memory but only its first bytes are declared available.
    const uint8_t bytes[] = {0xE2, 0x82, 0xAC};
    // Declared lengths 0, 1 and 2 all fall short of the three bytes the lead E2 announces, so each
    // call must reject without moving the cursor.
    for (int available = 0; available < 3; ++available) {
        const uint8_t* cursor = bytes;
        uint16_t unit = 0;
        EXPECT_EQ(Lumo::DecodeUtf8Char(available, cursor, unit), 0) << available;
        EXPECT_EQ(cursor, bytes);
    }
}

TEST(Utf8, EveryEncodableUnitRoundTrips) {
    // Covers all 65536 units. ASSERT stops at the first failure instead of repeating it thousands
    // of times.
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        std::string bytes;
        Lumo::AppendUtf8(bytes, code);
        // The byte count changes at 0x80 and 0x800, matching the lengths seen in the ToUtf8 tests.
        ASSERT_EQ(bytes.size(), code < 0x80 ? 1u : code < 0x800 ? 2u : 3u) << code;
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(bytes.data());
        uint16_t unit = 0;
        int used = Lumo::DecodeUtf8Char(static_cast<int>(bytes.size()), cursor, unit);
        // AppendUtf8 writes bytes for surrogates, 0xFFFE and 0xFFFF, but the decoder refuses them,
        // so these codes cannot round trip.
        bool excluded = (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE;
        if (excluded) {
            ASSERT_EQ(used, 0) << code;
        } else {
            ASSERT_EQ(used, static_cast<int>(bytes.size())) << code;
            ASSERT_EQ(unit, code);
        }
    }
}

TEST(Utf8, DecodeTextDropsALeadingByteOrderMarkAndStopsAtTheFirstBadSequence) {
    struct Case {
        std::string bytes;
        std::vector<int> units;
    };
    // Only one byte order mark at the very start is dropped; a second one right after it, or one
    // after text, stays as 0xFEFF. Decoding stops at the first bad or cut-off sequence and keeps
    // the units before it. A zero byte is an ordinary unit.
    const Case cases[] = {
        {"", {}},
        {"\xEF\xBB\xBF"
         "A",
         {'A'}},
        {"A\xEF\xBB\xBF", {'A', 0xFEFF}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", {0xFEFF}},
        {"ab\xC3\xA9\xE2\x82\xAC", {'a', 'b', 0xE9, 0x20AC}},
        {"ab\xC0\x80"
         "cd",
         {'a', 'b'}},
        {"ab\xE2\x82", {'a', 'b'}},
        {std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const Case& c : cases) {
        Lumo::UniString text = Lumo::DecodeUtf8Text(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        std::vector<int> units;
        for (int i = 0; i < text.Length(); ++i)
            units.push_back(text.CharAt(i));
        EXPECT_EQ(units, c.units);
    }
}

TEST(Utf8, EveryTextAcceptedFromABufferReadsBackTheSameAfterItIsWritten) {
    // A count of 1, then U+6DB50 in four bytes: its low 16 bits are the surrogate 0xDB50.
    const struct {
        std::vector<uint8_t> bytes;
        std::vector<int> units;
    } cases[] = {
        {{0x01, 0x00, 0xF1, 0xAD, 0xAD, 0x90}, {}},
        {{0x02, 0x00, 'a', 0xF0, 0x9F, 0xBF, 0xBF}, {'a'}},
        {{0x02, 0x00, 0xF0, 0x9F, 0x98, 0x80, 'b'}, {0xF600, 'b'}},
    };
    // The first two bytes are read as a count before the UTF-8 data. A rejected sequence ends the
    // text, so the first case yields nothing and the second keeps only 'a'.
    for (const auto& c : cases) {
        Lumo::Buffer in;
        in.AssignVector(c.bytes);
        Lumo::UniString text = in.ReadUtf8Text();
        std::vector<int> units;
        for (int i = 0; i < text.Length(); ++i)
            units.push_back(text.CharAt(i));
        EXPECT_EQ(units, c.units);

        Lumo::Buffer out;
        out.WriteUtf8Text(text);
        // The text read back from what WriteUtf8Text wrote must compare equal, including the unit
        // 0xF600 kept from a four-byte sequence.
        EXPECT_EQ(out.ReadUtf8Text().Compare(text), 0);
    }
}

TEST(Utf8, TextFromTheSystemIsDecoded) {
    // A null pointer and an empty string both give an empty text.
    EXPECT_TRUE(Lumo::Utf8ToUniString(nullptr).IsEmpty());
    EXPECT_TRUE(Lumo::Utf8ToUniString("").IsEmpty());
    Lumo::UniString text = Lumo::Utf8ToUniString("caf\xC3\xA9");
    EXPECT_EQ(text, "caf\xE9");
    // The result is narrow when every decoded code fits a byte and wide when one, like 0x20AC,
    // does not.
    EXPECT_EQ(text.Width(), 0);
    Lumo::UniString euro = Lumo::Utf8ToUniString("\xE2\x82\xAC"
                                                 "5");
    EXPECT_EQ(euro.Width(), 1);
    EXPECT_EQ(euro.CharAt(0), 0x20AC);
    EXPECT_EQ(euro.ToUtf8(), "\xE2\x82\xAC"
                             "5");
}

} // namespace
