// Buffer: bit-level layout, reads past the end, UTF-8 texts, the printable text form, CRC-32 and signatures.
#include "base/Buffer.h"
#include "base/Md5.h"
#include "base/UniString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

using Bytes = std::vector<uint8_t>;

// Returns an empty vector when Data() is null, as it is for a fresh or cleared buffer, so expected
// contents of {} compare without touching a null pointer.
Bytes Contents(const Buffer& buffer) {
    return buffer.Data() ? Bytes(buffer.Data(), buffer.Data() + buffer.ByteLength()) : Bytes();
}

// The read position of the filled buffer starts at bit 0, as the read tests below rely on; for
// example, the first four bits of 0x21 are its low nibble.
Buffer FromBytes(const Bytes& bytes) {
    Buffer buffer;
    buffer.AssignVector(bytes);
    return buffer;
}

// Builds text from raw 16-bit code units, so cases can name values such as 0xE9 or 0x4E2D directly
// instead of spelling out their encodings.
UniString Units(std::initializer_list<uint16_t> units) {
    UniString text;
    for (uint16_t unit : units) {
        text.PushBack(unit);
    }
    return text;
}

// Bits fill each byte from bit 0 upward. In the first case, 5 takes bits 0-2 (101), and 0xFF takes
// bits 3-10, so byte 0 is 11111101 = 0xFD, byte 1 gets the last three ones = 0x07, and the length
// is 11 bits.
TEST(BufferTest, WritesLayBitsLeastSignificantFirst) {
    struct Case {
        const char* name;
        std::function<void(Buffer&)> write;
        Bytes bytes;
        int32_t bitLength;
    };
    const Case cases[] = {
        {"three bits then an unaligned byte",
         [](Buffer& b) {
             b.WriteBits(5, 3);
             b.WriteByte(0xFF);
         },
         {0xFD, 0x07},
         11},
        {"bits across bytes",
         [](Buffer& b) {
             // The ten ones fill byte 0 and bits 8-9; the zero bit then raises the length to 11
             // without changing any byte.
             b.WriteBits(0x3FF, 10);
             b.WriteBits(0, 1);
         },
         {0xFF, 0x03},
         11},
        {"bool",
         [](Buffer& b) {
             // Each bool takes a whole byte here, so two bools make 16 bits, not 2.
             b.WriteBool(true);
             b.WriteBool(false);
         },
         {1, 0},
         16},
        {"short", [](Buffer& b) { b.WriteShort(-2); }, {0xFE, 0xFF}, 16},
        {"long", [](Buffer& b) { b.WriteLong(0x12345678); }, {0x78, 0x56, 0x34, 0x12}, 32},
        {"string", [](Buffer& b) { b.WriteString("ab"); }, {2, 0, 'a', 'b'}, 32},
        {"line", [](Buffer& b) { b.WriteLine("hi"); }, {'h', 'i', '\r', '\n'}, 32},
        {"blob",
         [](Buffer& b) {
             // A blob carries a 32-bit little-endian byte count, while a string carries a 16-bit
             // count.
             b.WriteBlob({1, 2});
         },
         {2, 0, 0, 0, 1, 2},
         48},
        {"utf-8 text", [](Buffer& b) { b.WriteUtf8Text(Units({0xE9})); }, {1, 0, 0xC3, 0xA9}, 32},
        {"utf-8 text after a bit starts on the next byte",
         [](Buffer& b) {
             // The single bit is padded out to a full byte before the 16-bit count, so the text
             // begins on a byte boundary.
             b.WriteBits(1, 1);
             b.WriteUtf8Text(Units({'A'}));
         },
         {1, 1, 0, 'A'},
         32},
        {"utf-8 widths",
         [](Buffer& b) {
             // The count is 3 because it counts UTF-16 units, not the 6 encoded bytes. 0x7F takes
             // one byte, 0x7FF two (DF BF) and 0x20AC three (E2 82 AC).
             b.WriteUtf8Text(Units({0x7F, 0x7FF, 0x20AC}));
         },
         {3, 0, 0x7F, 0xDF, 0xBF, 0xE2, 0x82, 0xAC},
         64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer buffer;
        c.write(buffer);
        EXPECT_EQ(Contents(buffer), c.bytes);
        EXPECT_EQ(buffer.BitLength(), c.bitLength);
        // Every case only appends, so the write position must end up equal to the bit length.
        EXPECT_EQ(buffer.WritePos(), c.bitLength);
    }
}

TEST(BufferTest, ReadsTakeUnalignedBitsAndGiveZerosPastTheEnd) {
    // After the low nibble 1 of 0x21 is consumed, the byte read takes the high nibble 2 as its low
    // bits and the low nibble 3 of 0x43 as its high bits, giving 0x32.
    Buffer unaligned = FromBytes({0x21, 0x43});
    unaligned.ReadBits(4, false);
    EXPECT_EQ(unaligned.ReadByte(), 0x32);

    Buffer shortLong = FromBytes({0x34, 0x12});
    // The two missing high bytes read as zero. The position stops at the real end, and a short
    // read still does not set the overrun flag.
    EXPECT_EQ(shortLong.ReadLong(), 0x1234);
    EXPECT_EQ(shortLong.ReadPos(), 16) << "the missing bytes do not move the position";
    EXPECT_TRUE(shortLong.AtEnd());
    EXPECT_FALSE(shortLong.IsOverrun());

    Buffer signedBits = FromBytes({0x0B});
    // The low nibble of 0x0B is 1011; its top bit is set, so the value is sign-extended to -5.
    EXPECT_EQ(static_cast<uint32_t>(signedBits.ReadBits(4, true)), 0xFFFFFFFBu);
    EXPECT_EQ(signedBits.ReadBits(4, true), 0) << "bits 0000 stay 0";
    EXPECT_EQ(signedBits.ReadBits(0, true), 0);

    Buffer stopsEarly = FromBytes({0xFF});
    stopsEarly.ReadBits(5, false);
    EXPECT_EQ(stopsEarly.ReadBits(8, false), 0x07) << "only three bits are there";
    EXPECT_EQ(stopsEarly.ReadPos(), 8);

    // FE FF reads as -2. The first bool reads the byte 0x01, and the second lies past the end, so
    // it reads as zero (false).
    Buffer shorts = FromBytes({0xFE, 0xFF, 0x01});
    EXPECT_EQ(shorts.ReadShort(), -2);
    EXPECT_TRUE(shorts.ReadBool());
    EXPECT_FALSE(shorts.ReadBool());
}

TEST(BufferTest, MixedValuesRoundTripAtUnalignedPositions) {
    Buffer buffer;
    // The three leading bits start the values that follow off a byte boundary.
    buffer.WriteBits(6, 3);
    buffer.WriteShort(-12345);
    buffer.WriteLong(INT_MIN + 7);
    buffer.WriteString("name");
    buffer.WriteBits(0x2AB, 11);
    buffer.WriteBool(true);
    buffer.WriteUtf8Text(Units({'x', 0xE9, 0x4E2D}));
    buffer.WriteBool(true);
    buffer.WriteBlob({9, 8, 7});
    buffer.WriteLine("last");

    EXPECT_EQ(buffer.ReadBits(3, false), 6);
    EXPECT_EQ(buffer.ReadShort(), -12345);
    EXPECT_EQ(buffer.ReadLong(), INT_MIN + 7);
    EXPECT_EQ(buffer.ReadString(), "name");
    EXPECT_EQ(buffer.ReadBits(11, false), 0x2AB);
    EXPECT_TRUE(buffer.ReadBool());
    EXPECT_EQ(buffer.ReadUtf8Text(), Units({'x', 0xE9, 0x4E2D}));
    EXPECT_TRUE(buffer.ReadBool()) << "the text leaves the read position right after its bytes";
    Bytes blob;
    buffer.ReadBlob(blob);
    EXPECT_EQ(blob, (Bytes{9, 8, 7}));
    EXPECT_EQ(buffer.ReadLine(), "last");
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(BufferTest, LinesEndAtLineFeedZeroOrTheEnd) {
    // CR is dropped wherever it appears, so the lone CR in "c\rd" gives "cd". LF or a zero byte
    // ends a line, and reading at the end gives an empty line.
    Buffer buffer = FromBytes({'a', '\r', '\n', 'b', 0, 'c', '\r', 'd'});
    EXPECT_EQ(buffer.ReadLine(), "a");
    EXPECT_EQ(buffer.ReadLine(), "b");
    EXPECT_EQ(buffer.ReadLine(), "cd");
    EXPECT_EQ(buffer.ReadLine(), "");
}

TEST(BufferTest, Utf8TextsStopAtBadSequencesAndDamagedCounts) {
    struct Case {
        const char* name;
        Bytes bytes;
        UniString text;
        int32_t readPos;
    };
    // readPos shows how much was consumed. The surrogate case stops at 24, right after 'a', so the
    // bad sequence is not consumed. A count with bit 15 set, 0x8000, gives no text, and only the
    // count is consumed.
    const Case cases[] = {
        {"two units", {2, 0, 'o', 0xC3, 0xA9}, Units({'o', 0xE9}), 40},
        {"count larger than the bytes", {5, 0, 'o', 'k'}, Units({'o', 'k'}), 32},
        {"stops at a surrogate", {3, 0, 'a', 0xED, 0xA0, 0x80, 'b'}, Units({'a'}), 24},
        {"zero count", {0, 0, 'a'}, UniString(), 16},
        {"count of 32768 or more", {0x00, 0x80, 'a'}, UniString(), 16},
        {"no bytes after the count", {1, 0}, UniString(), 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer buffer = FromBytes(c.bytes);
        EXPECT_EQ(buffer.ReadUtf8Text(), c.text);
        EXPECT_EQ(buffer.ReadPos(), c.readPos);
    }
}

TEST(BufferTest, DecodeUtf8DropsALeadingByteOrderMarkAndStopsAtTheFirstBadSequence) {
    struct Case {
        const char* name;
        Bytes bytes;
        UniString text;
    };
    const Case cases[] = {
        {"byte order mark", {0xEF, 0xBB, 0xBF, 'A'}, Units({'A'})},
        {"euro sign", {0xE2, 0x82, 0xAC}, Units({0x20AC})},
        {"overlong stops", {'A', 0xC0, 0x80, 'B'}, Units({'A'})},
        {"U+FFFF stops", {'A', 0xEF, 0xBF, 0xBF}, Units({'A'})},
        {"truncated sequence stops", {'A', 0xE2, 0x82}, Units({'A'})},
        {"four bytes keep the low 16 bits", {0xF0, 0x9F, 0x98, 0x80}, Units({0xF600})},
        {"empty", {}, UniString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromBytes(c.bytes).DecodeUtf8(), c.text);
    }
}

TEST(BufferTest, DamagedLengthsReadOnlyWhatIsThere) {
    // 0x7530 announces 30000 bytes, but only three follow. 0xFFFF reads as a negative length and
    // gives nothing. The blob counts 0x7FFFFFFF and -2 behave the same way.
    Buffer shortString = FromBytes({0x30, 0x75, 'a', 'b', 'c'});
    EXPECT_EQ(shortString.ReadString(), "abc");
    Buffer negativeString = FromBytes({0xFF, 0xFF, 'a'});
    EXPECT_EQ(negativeString.ReadString(), "");
    Buffer hugeBlob = FromBytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
    Bytes blob;
    hugeBlob.ReadBlob(blob);
    EXPECT_EQ(blob, (Bytes{1, 2}));
    Buffer negativeBlob = FromBytes({0xFE, 0xFF, 0xFF, 0xFF, 1, 2});
    negativeBlob.ReadBlob(blob);
    EXPECT_TRUE(blob.empty());
}

TEST(BufferTest, OverlongStringsAreCutToWhatReadsBack) {
    Buffer buffer;
    // Both 40000-long values come back at 32767, and the 0x77 after them still reads correctly.
    // This shows the stored counts match the bytes actually written, so the stream stays aligned.
    buffer.WriteString(std::string(40000, 'q'));
    UniString text;
    for (int i = 0; i < 40000; ++i) {
        text.PushBack('u');
    }
    buffer.WriteUtf8Text(text);
    buffer.WriteByte(0x77);
    EXPECT_EQ(buffer.ReadString(), std::string(32767, 'q'));
    EXPECT_EQ(buffer.ReadUtf8Text().Length(), 32767);
    EXPECT_EQ(buffer.ReadByte(), 0x77);
}

TEST(BufferTest, AssignKeepsPositionsAndLaterWritesStayInsideTheVector) {
    Buffer buffer;
    for (int i = 0; i < 10; ++i) {
        buffer.WriteByte(static_cast<uint8_t>(i));
    }
    // Assign replaces the contents (bit length 16) but keeps the write position at 80. The next
    // writes then land at bits 80-89 and the buffer grows to 12 bytes.
    buffer.Assign("\x01\x02", 2);
    EXPECT_EQ(buffer.BitLength(), 16);
    EXPECT_EQ(buffer.WritePos(), 80);
    buffer.WriteBits(3, 2);
    buffer.WriteByte(0xFF);
    EXPECT_EQ(buffer.BitLength(), 90);
    ASSERT_EQ(buffer.ByteLength(), 12);
    // Byte 10 holds 3 in bits 0-1 and the low six bits of 0xFF above them, which is 0xFF. Byte 11
    // holds the two remaining ones, 0x03.
    EXPECT_EQ(buffer.Data()[10], 0xFF);
    EXPECT_EQ(buffer.Data()[11], 0x03);
    buffer.Clear();
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.WritePos(), 0);
}

TEST(BufferTest, UrlSafeTextForm) {
    Buffer one;
    one.WriteByte(0x41);
    // The first eight characters are a hexadecimal bit count ("00000008" for one byte), and the
    // characters after them carry the bits.
    EXPECT_EQ(one.ToUrlSafeText(), "00000008--");
    EXPECT_EQ(one.ReadPos(), 0) << "the read position is restored";

    Buffer empty;
    EXPECT_EQ(empty.ToUrlSafeText(), "00000000");

    Buffer parsed;
    // "0000000c" announces 12 bits, which two 6-bit characters fill. The third character gives no
    // more bits.
    parsed.FromUrlSafeText("0000000cz?+");
    EXPECT_EQ(parsed.BitLength(), 12);
    EXPECT_EQ(Contents(parsed), (Bytes{0xFF, 0x0F})) << "'z' is 63 and an unknown character gives all ones";
    // A header shorter than eight characters gives an empty buffer.
    parsed.FromUrlSafeText("0000000");
    EXPECT_EQ(parsed.BitLength(), 0);
    // "000000ff" announces 255 bits, but the two characters after it supply only 12, and the
    // length stops there.
    parsed.FromUrlSafeText("000000ff--");
    EXPECT_EQ(parsed.BitLength(), 12) << "the text ends before the announced bits";

    std::mt19937 random(7);
    // The counts sit on both sides of the 6-bit character width and the 8-bit byte width, so
    // partly filled characters and bytes both round-trip.
    for (int bits : {1, 5, 6, 7, 8, 13, 64, 100}) {
        Buffer original;
        for (int i = 0; i < bits; ++i) {
            original.WriteBits(random() & 1, 1);
        }
        std::string text = original.ToUrlSafeText();
        for (char c : text) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-');
        }
        Buffer copy;
        copy.FromUrlSafeText(text);
        EXPECT_EQ(copy.BitLength(), bits);
        EXPECT_EQ(Contents(copy), Contents(original)) << bits << " bits";
    }
}

TEST(BufferTest, Crc32IsTheMsbFirstFormWithoutInversion) {
    Buffer check;
    check.WriteBytes("123456789", 9);
    // An empty buffer returns the seed unchanged. Passing the value for "1234" as the seed for
    // "56789" gives the value for the whole string, so CRCs can be computed in pieces.
    EXPECT_EQ(check.Crc32(0xFFFFFFFF), 0x0376E6E7u);
    EXPECT_EQ(check.Crc32(0), 0x89A1897Fu);
    EXPECT_EQ(Buffer().Crc32(0x1234), 0x1234u);
    uint32_t split = Crc32Update(0xFFFFFFFF, "1234", 4);
    EXPECT_EQ(Crc32Update(split, "56789", 5), 0x0376E6E7u);
}

TEST(BufferTest, SignatureIsTheDataSignatureOfAllBytes) {
    Buffer buffer;
    buffer.WriteString("signed contents");
    // The three extra bits leave a partly filled last byte, which the signature still covers
    // because it uses the full ByteLength.
    buffer.WriteBits(1, 3);
    Buffer signature = buffer.ComputeSignature();
    uint8_t expected[16];
    ComputeDataSignature(buffer.Data(), buffer.ByteLength(), expected);
    ASSERT_EQ(signature.ByteLength(), 16);
    EXPECT_EQ(std::memcmp(signature.Data(), expected, 16), 0);
    EXPECT_EQ(Buffer().ComputeSignature().ByteLength(), 0);
}

TEST(BufferTest, BitsRequired) {
    struct Case {
        int32_t value;
        bool withSign;
        int bits;
    };
    // The unsigned width of 0 is 0, but the signed width adds a sign bit, so 0 needs 1. Both -128
    // and 127 fit in 8 signed bits while -129 needs 9, and INT_MIN needs all 32.
    const Case cases[] = {{0, false, 0},   {0, true, 1},         {1, false, 1},      {255, false, 8},
                          {256, false, 9}, {-1, true, 1},        {-128, true, 8},    {127, true, 8},
                          {-129, true, 9}, {INT_MAX, false, 31}, {INT_MIN, true, 32}};
    for (const Case& c : cases) {
        EXPECT_EQ(BitsRequired(c.value, c.withSign), c.bits) << c.value << " sign " << c.withSign;
    }
}

} // namespace
