// DataReader and DataWriter: the byte forms of every encoding, bit fields, growth and the end-of-block checks.
#include "base/DataReader.h"
#include "base/DataWriter.h"
#include "base/KivException.h"
#include "base/UniString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the GetLength() bytes written so far, which exclude any reserved but unskipped space.
Bytes Written(const DataWriter& writer) {
    return Bytes(writer.GetData(), writer.GetData() + writer.GetLength());
}

UniString Text16(std::initializer_list<uint16_t> units) {
    UniString text;
    for (uint16_t unit : units) {
        text.PushBack(unit);
    }
    return text;
}

// Each case pairs a write with its exact expected bytes and a read-back that checks the values.
// The loop below also requires that the read-back consume every byte.
struct EncodingCase {
    const char* name;
    std::function<void(DataWriter&)> write;
    Bytes bytes;
    std::function<void(DataReader&)> readBack;
};

TEST(DataStreamTest, EncodingsHaveTheirByteFormsAndReadBack) {
    const EncodingCase cases[] = {
        {"bits then short",
         [](DataWriter& w) {
             // The three bools pack into bits 0-2 of one byte (101 = 0x05), and the short follows
             // in the next two bytes, low byte first.
             w.WriteBool(true);
             w.WriteBool(false);
             w.WriteBool(true);
             w.WriteShort(0x1234);
         },
         {0x05, 0x34, 0x12},
         [](DataReader& r) {
             EXPECT_TRUE(r.ReadBool());
             EXPECT_FALSE(r.ReadBool());
             EXPECT_TRUE(r.ReadBool());
             r.FlushBits();
             EXPECT_EQ(r.ReadShort(), 0x1234);
         }},
        {"byte",
         [](DataWriter& w) { w.WriteByte(0xF0); },
         {0xF0},
         [](DataReader& r) { EXPECT_EQ(r.ReadByte(), 0xF0); }},
        {"short big-endian",
         [](DataWriter& w) { w.WriteShortBE(0xABCD); },
         {0xAB, 0xCD},
         [](DataReader& r) { EXPECT_EQ(r.ReadShortBE(), 0xABCD); }},
        {"long",
         [](DataWriter& w) { w.WriteLong(-2); },
         {0xFE, 0xFF, 0xFF, 0xFF},
         [](DataReader& r) { EXPECT_EQ(r.ReadLong(), -2); }},
        {"long big-endian",
         [](DataWriter& w) { w.WriteLongBE(0x01020304); },
         {1, 2, 3, 4},
         [](DataReader& r) { EXPECT_EQ(r.ReadLongBE(), 0x01020304); }},
        {"int64 low half first",
         [](DataWriter& w) { w.WriteInt64(0x0102030405060708LL); },
         {8, 7, 6, 5, 4, 3, 2, 1},
         [](DataReader& r) { EXPECT_EQ(r.ReadInt64(), 0x0102030405060708LL); }},
        {"negative int64",
         [](DataWriter& w) { w.WriteInt64(-3); },
         {0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](DataReader& r) { EXPECT_EQ(r.ReadInt64(), -3); }},
        {"float",
         [](DataWriter& w) { w.WriteFloat(-1.5f); },
         {0x00, 0x00, 0xC0, 0xBF},
         [](DataReader& r) { EXPECT_EQ(r.ReadFloat(), -1.5f); }},
        {"string",
         [](DataWriter& w) { w.WriteString("hi"); },
         {2, 0, 'h', 'i'},
         [](DataReader& r) { EXPECT_EQ(r.ReadString(), "hi"); }},
        {"raw string bytes",
         [](DataWriter& w) { w.WriteStringBytes("xyz"); },
         {'x', 'y', 'z'},
         [](DataReader& r) { EXPECT_EQ(r.ReadRawString(3), "xyz"); }},
        {"8-bit text",
         [](DataWriter& w) { w.WriteText(UniString("abc")); },
         {3, 0, 'a', 'b', 'c'},
         [](DataReader& r) {
             UniString text = r.ReadText();
             EXPECT_FALSE(text.IsWide());
             EXPECT_EQ(text, UniString("abc"));
         }},
        {"16-bit text",
         [](DataWriter& w) { w.WriteText(Text16({0x20AC})); },
         {0xFF, 0xFF, 1, 0, 0xAC, 0x20},
         [](DataReader& r) { EXPECT_EQ(r.ReadText(), Text16({0x20AC})); }},
        {"packed 254",
         [](DataWriter& w) { w.WritePackedLong(254); },
         {0xFE},
         [](DataReader& r) { EXPECT_EQ(r.ReadPackedLong(), 254u); }},
        {"packed 255",
         [](DataWriter& w) { w.WritePackedLong(255); },
         {0xFF, 0xFF, 0x00},
         [](DataReader& r) { EXPECT_EQ(r.ReadPackedLong(), 255u); }},
        {"packed 0xFFFE",
         [](DataWriter& w) { w.WritePackedLong(0xFFFE); },
         {0xFF, 0xFE, 0xFF},
         [](DataReader& r) { EXPECT_EQ(r.ReadPackedLong(), 0xFFFEu); }},
        {"packed 0xFFFF",
         [](DataWriter& w) { w.WritePackedLong(0xFFFF); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
         [](DataReader& r) {
             EXPECT_EQ(r.ReadPackedLong(), 0xFFFFu);
             EXPECT_EQ(DataWriter::PackedLongSize(0xFFFF), 7);
         }},
        {"num bits",
         [](DataWriter& w) {
             // 0x2D takes bits 0-5 (101101), and 3 takes bits 6-8. Byte 0 becomes 0xC0 | 0x2D =
             // 0xED, and byte 1 holds only the zero bit 8.
             w.WriteNumBits(0x2D, 6);
             w.WriteNumBits(3, 3);
         },
         {0xED, 0x00},
         [](DataReader& r) {
             EXPECT_EQ(r.ReadNumBits(6), 0x2Du);
             EXPECT_EQ(r.ReadNumBits(3), 3u);
         }},
        {"nine bits cross a byte",
         [](DataWriter& w) {
             w.WriteNumBits(0x1FF, 9);
             w.FlushBits();
             w.WriteByte(7);
         },
         {0xFF, 0x01, 0x07},
         [](DataReader& r) {
             EXPECT_EQ(r.ReadNumBits(9), 0x1FFu);
             r.FlushBits();
             EXPECT_EQ(r.ReadByte(), 7);
         }},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataWriter writer;
        // The owned block starts at 4 bytes, so the int64 and 7-byte packed cases also exercise
        // growth.
        writer.OpenMemory(4);
        c.write(writer);
        // Emits any partly filled bit byte, so cases that end on bits still produce their last
        // byte.
        writer.FlushBits();
        Bytes bytes = Written(writer);
        EXPECT_EQ(bytes, c.bytes);
        DataReader reader;
        reader.OpenMemory(bytes.data(), static_cast<int32_t>(bytes.size()), false);
        c.readBack(reader);
        // Zero bytes left shows that the read-back consumed exactly what was written.
        EXPECT_EQ(reader.BytesLeft(), 0);
    }
}

TEST(DataStreamTest, BitReadsContinueInTheOldByteUntilFlushed) {
    // 0x0D holds the bits 1, 0, 1, 1 from bit 0 up.
    const Bytes bytes = {0x0D, 0x34, 0x12, 0x00};
    DataReader reader;
    reader.OpenMemory(bytes.data(), 4, false);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
    // The short comes from the two following bytes, while the bit byte stays current, so the next
    // bool still reads from 0x0D.
    EXPECT_EQ(reader.ReadShort(), 0x1234);
    EXPECT_TRUE(reader.ReadBool()) << "bit 3 of the first byte";
    reader.FlushBits();
    EXPECT_FALSE(reader.ReadBool()) << "a fresh byte after the flush";
    EXPECT_EQ(reader.BytesLeft(), 0);
}

// A requested capacity of 0 becomes 1, and each full block doubles: the capacity is 1, 2, 4, 4 and
// 8 after each of the five bytes.
TEST(DataStreamTest, OwnedBlockGrowsByDoubling) {
    DataWriter writer;
    writer.OpenMemory(0);
    EXPECT_EQ(writer.GetCapacity(), 1);
    std::vector<int32_t> capacities;
    for (int i = 0; i < 5; ++i) {
        writer.WriteByte(static_cast<uint8_t>(i));
        capacities.push_back(writer.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4, 8}));
    EXPECT_EQ(Written(writer), (Bytes{0, 1, 2, 3, 4}));
}

TEST(DataStreamTest, ReadsPastTheEndThrowAndKeepThePosition) {
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t skipFirst;
        std::function<void(DataReader&)> read;
    };
    // Each case stops one byte or count short. For example, the packed long escapes twice and then
    // has one of the four bytes it needs.
    const Case cases[] = {
        {"long with three bytes left", {1, 2, 3, 4, 5}, 2, [](DataReader& r) { r.ReadLong(); }},
        {"byte at the end", {1}, 1, [](DataReader& r) { r.ReadByte(); }},
        {"int64 with seven bytes", {1, 2, 3, 4, 5, 6, 7}, 0, [](DataReader& r) { r.ReadInt64(); }},
        {"string longer than the rest", {5, 0, 'a', 'b'}, 0, [](DataReader& r) { r.ReadString(); }},
        {"8-bit text longer than the rest", {9, 0, 'a'}, 0, [](DataReader& r) { r.ReadText(); }},
        {"16-bit text count beyond the rest", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, 0, [](DataReader& r) { r.ReadText(); }},
        {"packed long cut short", {0xFF, 0xFF, 0xFF, 1}, 0, [](DataReader& r) { r.ReadPackedLong(); }},
        {"raw bytes",
         {1, 2},
         0,
         [](DataReader& r) {
             uint8_t out[3];
             r.ReadBytes(out, 3);
         }},
        {"negative byte count", {1, 2}, 0, [](DataReader& r) { r.ReadRawString(-1); }},
        {"bit at the end", {1}, 1, [](DataReader& r) { r.ReadBool(); }},
        {"seek before the start", {1, 2}, 1, [](DataReader& r) { r.Seek(-1); }},
        {"seek past the end", {1, 2}, 1, [](DataReader& r) { r.Seek(3); }},
        {"skip past the end", {1, 2}, 1, [](DataReader& r) { r.Skip(2); }},
        {"skip backwards", {1, 2}, 1, [](DataReader& r) { r.Skip(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataReader reader;
        reader.OpenMemory(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), false);
        reader.Skip(c.skipFirst);
        try {
            c.read(reader);
            ADD_FAILURE() << "no exception";
        } catch (const KivException& e) {
            EXPECT_STREQ(e.what(), "DataReader: attempt to read past end.");
        }
        // The position is unchanged after the throw, so each read checks its full size before
        // consuming anything.
        EXPECT_EQ(reader.GetPosition(), c.skipFirst);
    }
    DataReader reader;
    const Bytes two = {1, 2};
    reader.OpenMemory(two.data(), 2, false);
    // Seeking to exactly the end is allowed and leaves nothing to read.
    reader.Seek(2);
    EXPECT_EQ(reader.BytesLeft(), 0);
}

TEST(DataStreamTest, CallerBlockNeverGrowsAndAFailedWriteStoresNothing) {
    struct Case {
        const char* name;
        int32_t capacity;
        std::function<void(DataWriter&)> fill;
        std::function<void(DataWriter&)> overflow;
    };
    // In the bits case, byte 9 fills one of two bytes and the pending bit still needs a byte, so a
    // further byte needs three. In the eighth-bit case, seven bits are held without storage until
    // the eighth completes their byte.
    const Case cases[] = {
        {"long into three bytes", 3, [](DataWriter&) {}, [](DataWriter& w) { w.WriteLong(1); }},
        {"pending bits and a byte", 2,
         [](DataWriter& w) {
             w.WriteByte(9);
             w.WriteBool(true);
         },
         [](DataWriter& w) { w.WriteByte(1); }},
        {"eighth bit of a full block", 1,
         [](DataWriter& w) {
             w.WriteByte(9);
             for (int i = 0; i < 7; ++i)
                 w.WriteBool(true);
         },
         [](DataWriter& w) { w.WriteBool(true); }},
        {"string", 4, [](DataWriter&) {}, [](DataWriter& w) { w.WriteString("abc"); }},
        {"16-bit text", 6, [](DataWriter&) {},
         [](DataWriter& w) {
             w.WriteText(Text16({0x100, 0x101}));
         }},
        {"set length", 4, [](DataWriter&) {}, [](DataWriter& w) { w.SetLength(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t block[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        DataWriter writer;
        writer.OpenMemory(block, c.capacity);
        c.fill(writer);
        int32_t length = writer.GetLength();
        try {
            c.overflow(writer);
            ADD_FAILURE() << "no exception";
        } catch (const KivException& e) {
            EXPECT_STREQ(e.what(), "DataWriter: Write past end of memory.");
        }
        // The length, capacity and the 0xEE bytes past the length stay the same: a failed write
        // stores nothing and a caller block never grows.
        EXPECT_EQ(writer.GetLength(), length);
        EXPECT_EQ(writer.GetCapacity(), c.capacity);
        for (int i = length; i < 8; ++i) {
            EXPECT_EQ(block[i], 0xEE) << "byte " << i;
        }
    }
}

TEST(DataStreamTest, PendingBitsSurviveAFailedEighthBit) {
    uint8_t block[1];
    DataWriter writer;
    writer.OpenMemory(block, 0);
    for (int i = 0; i < 7; ++i) {
        writer.WriteBool(i % 2 == 0);
    }
    // The second throw shows that the failed eighth bit left the seven bits still pending and
    // still needing a byte.
    EXPECT_THROW(writer.WriteBool(true), KivException);
    EXPECT_THROW(writer.WriteBool(true), KivException);
    writer.OpenMemory(block, 1);
    for (int i = 0; i < 8; ++i) {
        writer.WriteBool(i % 2 == 0);
    }
    // 0x55 sets bits 0, 2, 4 and 6, exactly the eight new bits, so after reopening they fill the
    // byte by themselves.
    EXPECT_EQ(block[0], 0x55);
}

TEST(DataStreamTest, LengthsBeyondSixteenBitsAreCutSoTheStreamStaysReadable) {
    const std::string longString(70000, 's');
    UniString long8;
    UniString long16;
    for (int i = 0; i < 70000; ++i) {
        long8.PushBack('t');
        long16.PushBack(0x100 + i % 7);
    }
    DataWriter writer;
    writer.OpenMemory(16);
    writer.WriteString(longString);
    writer.WriteText(long8);
    writer.WriteText(long16);
    writer.WriteByte(0x5A);
    DataReader reader;
    reader.OpenMemory(writer.GetData(), writer.GetLength(), false);
    // The string count is cut to 65535, and the trailing 0x5A still reads correctly, so each count
    // matches the bytes actually written.
    EXPECT_EQ(reader.ReadString(), std::string(65535, 's'));
    UniString text8 = reader.ReadText();
    EXPECT_FALSE(text8.IsWide());
    EXPECT_EQ(text8.Length(), 65534) << "65535 would read back as the 16-bit marker";
    UniString text16 = reader.ReadText();
    ASSERT_EQ(text16.Length(), 65535);
    // The last kept unit is index 65534, and 65534 % 7 is 0, so it is 0x100.
    EXPECT_EQ(text16.CharAt(65534), 0x100 + 65534 % 7);
    EXPECT_EQ(reader.ReadByte(), 0x5A);
}

TEST(DataStreamTest, WritePointerSkipTakeFromAndOwnedReaderBlocks) {
    DataWriter writer;
    writer.OpenMemory(2);
    writer.WriteBool(true);
    // Asking for a write pointer emits the pending bit byte first. The three bytes after it are
    // only reserved and count toward the length once skipped or written.
    uint8_t* at = writer.GetWritePointer(3);
    EXPECT_EQ(writer.GetLength(), 1) << "the pending bit byte is emitted, the reserved bytes are not counted";
    at[0] = 0xAA;
    // Skipping one byte counts the 0xAA placed through the pointer, and the next write follows it.
    writer.Skip(1);
    writer.WriteByte(0xBB);
    EXPECT_EQ(Written(writer), (Bytes{0x01, 0xAA, 0xBB}));

    DataWriter other;
    // TakeFrom moves the block and leaves the source empty with no data.
    other.TakeFrom(writer);
    EXPECT_EQ(writer.GetData(), nullptr);
    EXPECT_EQ(writer.GetLength(), 0);
    EXPECT_EQ(Written(other), (Bytes{0x01, 0xAA, 0xBB}));
    other.SetLength(1);
    EXPECT_EQ(Written(other), (Bytes{0x01}));

    // The block comes from new[], and the true flag passes it to the reader, which Close then lets
    // go of.
    uint8_t* block = new uint8_t[2]{7, 8};
    DataReader reader;
    reader.OpenMemory(block, 2, true);
    // SkipBytes returns a pointer to the first skipped byte; Rewind then returns to the start, so
    // the short reads 07 08 low byte first.
    EXPECT_EQ(*reader.SkipBytes(2), 7);
    reader.Rewind();
    EXPECT_EQ(reader.ReadShort(), 0x0807);
    reader.Close();
    EXPECT_EQ(reader.GetData(), nullptr);
}

} // namespace
