// DataSync: the saved bytes of each sync form, loading them back, vectors and their tag, object references,
// versions, nested streams, and the refusal of damaged counts before anything is allocated.
#include "base/DataSync.h"
#include "TestUtil.h"
#include "base/Buffer.h"
#include "base/DataReader.h"
#include "base/DataWriter.h"
#include "base/KivException.h"
#include "base/UniString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies only the GetLength bytes written so far from the writer's data, so the comparisons see
// exactly the saved stream.
Bytes Saved(const DataSync& sync) {
    const DataWriter* w = sync.GetWriter();
    return Bytes(w->GetData(), w->GetData() + w->GetLength());
}

Bytes Save(const std::function<void(DataSync&)>& record) {
    DataSync sync;
    sync.OpenWrite(16);
    record(sync);
    // Bool and bit-field syncs collect into a pending byte. Flushing emits that byte, so a case
    // that ends on bits still yields it, as the 8-bit flag case does with {0x05}.
    sync.FlushBits();
    return Saved(sync);
}

// The sync and its reader are destroyed when this returns, so every check on loaded values must
// run inside the record.
void Load(const Bytes& bytes, const std::function<void(DataSync&)>& record) {
    DataSync sync;
    sync.OpenRead(bytes);
    record(sync);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// Builds the little-endian four-byte form the stream uses for longs. For example, -2 becomes
// {0xFE, 0xFF, 0xFF, 0xFF} and 77 becomes {77, 0, 0, 0}.
Bytes LongBytes(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

// Returns the message of a thrown KivException, or "no exception" if the action finishes. Any
// other exception type, such as bad_alloc, passes through and fails the test instead of being
// compared as a message.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const KivException& e) {
        return e.what();
    }
    return "no exception";
}

// A counted record for the object-reference tests: a number and a reference to another node.
struct Node : RefCount {
    int32_t value = 0;
    RefCountPtr<Node> next;
    // The value is written before the reference, and the expected streams below rely on that
    // order: a new node appears as -1, then its value, then its next reference.
    void Sync(DataSync& sync) {
        sync.SyncLong(value);
        SyncRefCountPtr(sync, next);
    }
};

// Has no fields and an empty Sync, so a new OtherNode writes only its -1 marker. It serves as the
// wrong type for an id already registered as a Node.
struct OtherNode : RefCount {
    void Sync(DataSync&) {}
};

TEST(DataSyncTest, SyncFormsSaveTheirBytesAndLoadBack) {
    // Each case gives the exact bytes, a save that must produce them, and a load over those same
    // bytes that checks the values.
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(DataSync&)> save;
        std::function<void(DataSync&)> loadAndCheck;
    };
    const Case cases[] = {
        {"flags, flush, long",
         {0x01, 0x07, 0, 0, 0},
         [](DataSync& s) {
             // The two flags fill bits 0 and 1 of one byte, true then false, giving 0x01.
             // FlushBits pads the rest of that byte, so the long 7 starts on the next byte.
             bool t = true, f = false;
             int32_t v = 7;
             s.SyncBool(t);
             s.SyncBool(f);
             s.FlushBits();
             s.SyncLong(v);
         },
         [](DataSync& s) {
             // Load targets start with the values opposite to the saved ones, so each check shows
             // that the stream overwrote them.
             bool a = false, b = true;
             int32_t v = 0;
             s.SyncBool(a);
             s.SyncBool(b);
             s.FlushBits();
             s.SyncLong(v);
             EXPECT_TRUE(a);
             EXPECT_FALSE(b);
             EXPECT_EQ(v, 7);
         }},
        {"8-bit flag and inverted bool",
         {0x05},
         [](DataSync& s) {
             // A nonzero 8-bit flag is saved as a single 1 bit and loads back as 1, not 0x80. The
             // inverted bools store the opposite bit: on gives 0 at bit 1 and off gives 1 at bit
             // 2, so the byte is 0b101 = 0x05.
             uint8_t flag = 0x80;
             bool off = false, on = true;
             s.SyncBool(flag);
             s.SyncInvertedBool(on);
             s.SyncInvertedBool(off);
         },
         [](DataSync& s) {
             uint8_t flag = 0;
             bool a = true, b = false;
             s.SyncBool(flag);
             s.SyncInvertedBool(a);
             s.SyncInvertedBool(b);
             EXPECT_EQ(flag, 1);
             EXPECT_TRUE(a);
             EXPECT_FALSE(b);
         }},
        {"num bits",
         {0x1B, 0x00},
         [](DataSync& s) {
             // Only the low 5 bits of 0x5B (0b1011011) are kept, 0b11011 = 0x1B. The 4 zero bits
             // follow, and the 9 bits together need two bytes.
             int32_t v = 0x5B;
             int32_t w = 0;
             s.SyncNumBits(v, 5);
             s.SyncNumBits(w, 4);
         },
         [](DataSync& s) {
             // The -1 start values show that loading clears the bits above the field width rather
             // than keeping them.
             int32_t v = -1, w = -1;
             s.SyncNumBits(v, 5);
             s.SyncNumBits(w, 4);
             EXPECT_EQ(v, 0x1B);
             EXPECT_EQ(w, 0);
         }},
        {"int64",
         {1, 0, 0, 0, 2, 0, 0, 0},
         [](DataSync& s) {
             // The low 32-bit word is saved first, then the high word, each little-endian.
             int64_t v = (int64_t(2) << 32) | 1;
             s.SyncInt64(v);
         },
         [](DataSync& s) {
             int64_t v = 0;
             s.SyncInt64(v);
             EXPECT_EQ(v, (int64_t(2) << 32) | 1);
         }},
        {"float",
         {0x00, 0x00, 0x80, 0x3F},
         [](DataSync& s) {
             // 1.0f has the IEEE bit pattern 0x3F800000, which is stored low byte first.
             float v = 1.0f;
             s.SyncFloat(v);
         },
         [](DataSync& s) {
             float v = 0;
             s.SyncFloat(v);
             EXPECT_EQ(v, 1.0f);
         }},
        {"packed long",
         {0xFF, 0x00, 0x01},
         [](DataSync& s) {
             // 256 is written as the byte 0xFF followed by 256 as two little-endian bytes, {0x00,
             // 0x01}.
             uint32_t v = 256;
             s.SyncPackedLong(v);
         },
         [](DataSync& s) {
             uint32_t v = 0;
             s.SyncPackedLong(v);
             EXPECT_EQ(v, 256u);
         }},
        {"raw bytes",
         {9, 8, 7},
         [](DataSync& s) {
             uint8_t b[3] = {9, 8, 7};
             s.SyncBytes(b, 3);
         },
         [](DataSync& s) {
             uint8_t b[3] = {};
             s.SyncBytes(b, 3);
             EXPECT_EQ(Bytes(b, b + 3), (Bytes{9, 8, 7}));
         }},
        {"string",
         {3, 0, 'k', 'e', 'y'},
         [](DataSync& s) {
             // Stored as a 16-bit little-endian length followed by the characters, with no
             // terminator.
             std::string v = "key";
             s.SyncString(v);
         },
         [](DataSync& s) {
             std::string v;
             s.SyncString(v);
             EXPECT_EQ(v, "key");
         }},
        {"16-bit text",
         {0xFF, 0xFF, 2, 0, 'a', 0, 0x00, 0x01},
         [](DataSync& s) {
             // The unit 0x100 does not fit in a byte. The stream is 0xFFFF, then a 16-bit length
             // of 2, then each unit as two little-endian bytes: 'a' as {'a', 0} and 0x100 as
             // {0x00, 0x01}.
             UniString t("a");
             t.PushBack(0x100);
             s.SyncText(t);
         },
         [](DataSync& s) {
             UniString t;
             s.SyncText(t);
             ASSERT_EQ(t.Length(), 2);
             EXPECT_EQ(t.CharAt(1), 0x100);
         }},
        {"short tag",
         {'a', 'b', 0},
         [](DataSync& s) { EXPECT_TRUE(s.SyncTag("ab")); },
         [](DataSync& s) { EXPECT_TRUE(s.SyncTag("ab")); }},
        {"four-character tag",
         {'T', 'C', 'E', 'V'},
         [](DataSync& s) { s.SyncTag("TCEV"); },
         [](DataSync& s) { EXPECT_TRUE(s.SyncTag("TCEV")); }},
        {"long tag",
         {0, 6, 'A', 'B', 'C', 'D', 'E', 'F'},
         [](DataSync& s) { s.SyncTag("ABCDEF"); },
         [](DataSync& s) { EXPECT_TRUE(s.SyncTag("ABCDEF")); }},
        {"version",
         {3, 0, 0, 0},
         [](DataSync& s) { EXPECT_TRUE(s.SyncVersion(3, -1, -1)); },
         [](DataSync& s) {
             // The stored 3 is checked against current 3 with both bounds at -1 and is accepted,
             // and GetVersion then returns the stored value.
             EXPECT_TRUE(s.SyncVersion(3, -1, -1));
             EXPECT_EQ(s.GetVersion(), 3);
         }},
        {"bool vector",
         {3, 0, 0, 0, 0x05, 0x2A},
         [](DataSync& s) {
             // The long count comes first, then the three flags in bits 0 to 2, 0b101 = 0x05. The
             // byte after them starts a fresh byte, which the load side checks.
             std::vector<bool> v = {true, false, true};
             uint8_t after = 0x2A;
             s.SyncBoolVector(v);
             s.SyncByte(after);
         },
         [](DataSync& s) {
             // Starts non-empty so the check shows that loading replaces the contents rather than
             // appending to them.
             std::vector<bool> v = {false};
             uint8_t after = 0;
             s.SyncBoolVector(v);
             s.SyncByte(after);
             EXPECT_EQ(v, (std::vector<bool>{true, false, true}));
             EXPECT_EQ(after, 0x2A) << "the bit run ends at the byte boundary";
         }},
        {"char vector",
         {2, 0, 0, 0, 0xFF, 0x01},
         [](DataSync& s) {
             // Each char is one raw byte after the long count, so char(-1) is saved as 0xFF.
             std::vector<char> v = {char(-1), 1};
             SyncCharVector(s, v);
         },
         [](DataSync& s) {
             std::vector<char> v;
             SyncCharVector(s, v);
             EXPECT_EQ(v, (std::vector<char>{char(-1), 1}));
         }},
        {"float vector",
         {1, 0, 0, 0, 0, 0, 0x20, 0x40},
         [](DataSync& s) {
             // 2.5f has the bit pattern 0x40200000, so the element bytes are {0, 0, 0x20, 0x40}.
             std::vector<float> v = {2.5f};
             SyncFloatVector(s, v);
         },
         [](DataSync& s) {
             // Both old elements are dropped, and the loaded vector holds only the single saved
             // one.
             std::vector<float> v = {9.f, 9.f};
             SyncFloatVector(s, v);
             EXPECT_EQ(v, std::vector<float>{2.5f});
         }},
    };
    // Load runs over c.bytes rather than over what Save returned, so a faulty save cannot hide
    // whether loading reads the intended format.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Save(c.save), c.bytes);
        Load(c.bytes, c.loadAndCheck);
    }
}

TEST(DataSyncTest, IntegerFormsConvertBetweenStreamAndVariableWidths) {
    // Saving: a narrower signed variable is sign-extended, a wider one cut to its low bytes.
    EXPECT_EQ(Save([](DataSync& s) {
                  // -1 in an int8 is sign-extended to the 32-bit 0xFFFFFFFF.
                  int8_t v = -1;
                  s.SyncLong(v);
              }),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Save([](DataSync& s) {
                  // The unsigned 0xFF is zero-extended, giving {0xFF, 0x00}.
                  uint8_t v = 0xFF;
                  s.SyncShort(v);
              }),
              (Bytes{0xFF, 0x00}));
    EXPECT_EQ(Save([](DataSync& s) {
                  // Only the low 16 bits, 0x5678, are written, low byte first.
                  int32_t v = 0x12345678;
                  s.SyncShort(v);
              }),
              (Bytes{0x78, 0x56}));
    EXPECT_EQ(Save([](DataSync& s) {
                  // -2 is cut to its low byte, 0xFE.
                  int16_t v = -2;
                  s.SyncByte(v);
              }),
              (Bytes{0xFE}));

    // Each case loads its bytes into one variable type. The optional true argument asks for sign
    // extension of the stream value. The result is widened to int64 so that signed and unsigned
    // variables share one expected field.
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<int64_t(DataSync&)> load;
        int64_t expected;
    };
    const Case cases[] = {
        {"byte into int, zero-extended",
         {0xFE},
         [](DataSync& s) {
             int32_t v;
             s.SyncByte(v);
             return int64_t(v);
         },
         254},
        {"byte into int, sign-extended",
         {0xFE},
         [](DataSync& s) {
             int32_t v;
             // With sign extension, 0xFE is read as -2 instead of 254.
             s.SyncByte(v, true);
             return int64_t(v);
         },
         -2},
        {"byte into short, sign-extended",
         {0x80},
         [](DataSync& s) {
             int16_t v;
             s.SyncByte(v, true);
             return int64_t(v);
         },
         -128},
        {"byte into unsigned short",
         {0x80},
         [](DataSync& s) {
             uint16_t v;
             s.SyncByte(v);
             return int64_t(v);
         },
         128},
        {"short into int, zero-extended",
         {0xFF, 0xFF},
         [](DataSync& s) {
             int32_t v;
             s.SyncShort(v);
             return int64_t(v);
         },
         65535},
        {"short into int, sign-extended",
         {0xFF, 0xFF},
         [](DataSync& s) {
             int32_t v;
             s.SyncShort(v, true);
             return int64_t(v);
         },
         -1},
        {"short into unsigned",
         {0x00, 0x80},
         [](DataSync& s) {
             uint32_t v;
             // 0x8000 is first sign-extended to 32 bits, giving 0xFFFF8000, and that bit pattern
             // is then held as unsigned, 4294934528.
             s.SyncShort(v, true);
             return int64_t(v);
         },
         0xFFFF8000},
        {"short into short",
         {0x00, 0x80},
         [](DataSync& s) {
             int16_t v;
             // There is no extension flag, yet a 16-bit variable receives all 16 bits, so 0x8000
             // reads as -32768.
             s.SyncShort(v);
             return int64_t(v);
         },
         -32768},
        {"short into byte keeps the low byte",
         {0x34, 0x12},
         [](DataSync& s) {
             uint8_t v;
             s.SyncShort(v);
             return int64_t(v);
         },
         0x34},
        {"long into short keeps the low half",
         {0x78, 0x56, 0x34, 0x12},
         [](DataSync& s) {
             uint16_t v;
             s.SyncLong(v);
             return int64_t(v);
         },
         0x5678},
        {"long into char",
         {0xFF, 0, 0, 0},
         [](DataSync& s) {
             int8_t v;
             // The low byte 0xFF lands in a signed 8-bit variable and reads as -1.
             s.SyncLong(v);
             return int64_t(v);
         },
         -1},
        {"long into unsigned",
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](DataSync& s) {
             uint32_t v;
             s.SyncLong(v);
             return int64_t(v);
         },
         0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSync sync;
        sync.OpenRead(c.bytes);
        EXPECT_EQ(c.load(sync), c.expected);
    }
}

// Traced from the cases below: a tag of up to three characters is stored followed by a zero byte,
// so "ab" reads 3 bytes and "abc" reads 4. A four-character tag is just its four bytes. A longer
// tag, or an empty one, is a zero byte, a length byte, then the characters.
TEST(DataSyncTest, TagsThatDoNotMatchReportFalse) {
    struct Case {
        Bytes stream;
        const char* tag;
        bool matches;
        int32_t consumed;
    };
    // The long form {0, 2, 'a', 'b'} is also accepted for the short tag "ab". Against 'a', 'b',
    // 'c', 'd', the six-character tag stops after 4 bytes.
    const Case cases[] = {
        {{'a', 'c', 0, 'z'}, "ab", false, 3},
        {{'a', 'b', 'c', 'd'}, "abc", false, 4},
        {{'a', 'b', 'c', 'd', 'e'}, "abcd", true, 4},
        {{'a', 'b', 'c', 'd'}, "ABCDEF", false, 4},
        {{0, 2, 'a', 'b'}, "ab", true, 4},
        {{0, 0}, "", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        DataSync sync;
        sync.OpenRead(c.stream);
        EXPECT_EQ(sync.SyncTag(c.tag), c.matches);
        // The reader position is checked as well, so a mismatch is seen to leave the stream at a
        // known place for the reads that follow.
        EXPECT_EQ(sync.GetReader()->GetPosition(), c.consumed);
    }
    // Saving the empty tag writes the zero marker and then a zero length.
    EXPECT_EQ(Save([](DataSync& s) { s.SyncTag(""); }), (Bytes{0, 0}));
}

TEST(DataSyncTest, VectorsAboveFiftyCarryTheTag) {
    // Counts on both sides of the limit: 50 still has only the 4-byte count header, while 51 adds
    // the "TCEV" tag after the count.
    for (int count : {0, 1, 50, 51, 300}) {
        SCOPED_TRACE(count);
        std::vector<int32_t> values;
        for (int i = 0; i < count; ++i) {
            // i = 0 gives -7, so negative element values are covered too.
            values.push_back(i * 1000 - 7);
        }
        Bytes bytes = Save([&](DataSync& s) { SyncIntVector(s, values); });
        // For 300, the stream is the 4-byte count, the 4-byte tag and 1200 bytes of elements, 1208
        // in all.
        size_t header = count > 50 ? 8 : 4;
        ASSERT_EQ(bytes.size(), header + 4 * size_t(count));
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), LongBytes(count));
        if (count > 50) {
            EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "TCEV");
        }
        // Starts with an element so the check shows that loading replaces it.
        std::vector<int32_t> loaded = {42};
        Load(bytes, [&](DataSync& s) { SyncIntVector(s, loaded); });
        EXPECT_EQ(loaded, values);
    }
}

// The vector is emptied before its count is read, so a refused count leaves no old elements behind.
TEST(DataSyncTest, CountsOfFiftyOneOrMoreRequireTheTag) {
    // 204 bytes are exactly 51 four-byte ints, so the int vector has enough data and is refused
    // only because the tag is missing.
    Bytes noTag = Concat({LongBytes(51), Bytes(204, 0)});
    bool emptied = false;
    // Runs the sync, and if anything is thrown, records whether the vector was empty at that
    // moment and rethrows so MessageOf still sees the exception.
    auto loadInto = [&emptied](auto& values, const auto& sync) {
        try {
            sync();
        } catch (...) {
            emptied = values.empty();
            throw;
        }
    };
    // One loader per vector form, each starting with old elements that must be gone once the count
    // is refused.
    const std::function<void(DataSync&)> loaders[] = {
        [&](DataSync& s) {
            std::vector<int32_t> v = {7, 8};
            loadInto(v, [&] { SyncIntVector(s, v); });
        },
        [&](DataSync& s) {
            std::vector<char> v = {'a'};
            loadInto(v, [&] { SyncCharVector(s, v); });
        },
        [&](DataSync& s) {
            std::vector<uint8_t> v = {1};
            loadInto(v, [&] { SyncCharVector(s, v); });
        },
        [&](DataSync& s) {
            std::vector<float> v = {1.5f};
            loadInto(v, [&] { SyncFloatVector(s, v); });
        },
        [&](DataSync& s) {
            std::vector<bool> v = {true};
            loadInto(v, [&] { s.SyncBoolVector(v); });
        },
        [&](DataSync& s) {
            std::vector<std::string> v = {"old"};
            loadInto(v, [&] { SyncVector(s, v, 16, [&s](std::string& e) { s.SyncString(e); }); });
        },
    };
    for (const auto& load : loaders) {
        // Reset before each run so a result left by an earlier loader cannot make this one pass.
        emptied = false;
        EXPECT_EQ(MessageOf([&] { Load(noTag, load); }), "DataSync: Invalid stl vector");
        EXPECT_TRUE(emptied);
        emptied = false;
        EXPECT_EQ(MessageOf([&] {
                      // After the count -1 the next four bytes are zeros, not "TCEV", so the
                      // missing tag is what gets the stream refused.
                      Load(Concat({LongBytes(-1), Bytes(8, 0)}), load);
                  }),
                  "DataSync: Invalid stl vector")
            << "a negative count is a large unsigned one";
        EXPECT_TRUE(emptied);
    }
}

// Counts that the rest of the stream cannot hold are refused before the vector is sized, so damaged files give
// KivException and never bad_alloc or length_error.
TEST(DataSyncTest, ImpossibleCountsAreRefusedBeforeAllocating) {
    // Every case here ends with the reader's past-end message, which shows the count is checked
    // against the bytes left before the vector is sized.
    const std::string pastEnd = "DataReader: attempt to read past end.";
    struct Case {
        const char* name;
        Bytes stream;
        std::function<void(DataSync&)> load;
    };
    const Bytes tag = {'T', 'C', 'E', 'V'};
    // The cases cover counts with and without the tag, up to 2^31-1, and negative ones read as
    // huge. They use elements of a byte, a bit and four bytes, and include a count one element
    // over: 3 ints need 12 bytes but 11 remain. A nested stream and 0xFFFF text and string lengths
    // are covered too.
    const Case cases[] = {
        {"int vector of 2^31-1", Concat({LongBytes(0x7FFFFFFF), tag, Bytes(16, 1)}),
         [](DataSync& s) {
             std::vector<int32_t> v;
             SyncIntVector(s, v);
         }},
        {"negative count with the tag", Concat({LongBytes(-5), tag, Bytes(16, 1)}),
         [](DataSync& s) {
             std::vector<float> v;
             SyncFloatVector(s, v);
         }},
        {"ints: one element short", Concat({LongBytes(3), Bytes(11, 1)}),
         [](DataSync& s) {
             std::vector<int32_t> v;
             SyncIntVector(s, v);
         }},
        {"chars beyond the bytes", Concat({LongBytes(100000), tag, Bytes(10, 1)}),
         [](DataSync& s) {
             std::vector<char> v;
             SyncCharVector(s, v);
         }},
        {"bools beyond the bits", Concat({LongBytes(17), Bytes(2, 1)}),
         [](DataSync& s) {
             // 17 bits need 3 bytes, but only 2 follow the count.
             std::vector<bool> v;
             s.SyncBoolVector(v);
         }},
        {"generic vector of strings", Concat({LongBytes(0x40000000), tag, Bytes(8, 0)}),
         [](DataSync& s) {
             std::vector<std::string> v;
             SyncVector(s, v, 16, [&s](std::string& e) { s.SyncString(e); });
         }},
        {"nested stream longer than the rest", Concat({LongBytes(0x7FFFFFF0), Bytes(3, 1)}),
         [](DataSync& s) {
             DataSync inner;
             // The nested length 0x7FFFFFF0 is checked against the 3 bytes that remain.
             s.SyncSync(inner);
         }},
        {"16-bit text",
         {0xFF, 0xFF, 0xFF, 0xFF, 'x', 0},
         [](DataSync& s) {
             // 0xFFFF marks 16-bit text, and the length 0xFFFF that follows needs 131070 bytes,
             // but only 2 remain.
             UniString t;
             s.SyncText(t);
         }},
        {"string",
         {0xFF, 0xFF, 'x'},
         [](DataSync& s) {
             // The length 0xFFFF calls for 65535 bytes, but only 1 remains.
             std::string t;
             s.SyncString(t);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf([&] { Load(c.stream, c.load); }), pastEnd);
    }
    // A negative nested length gets its own message instead of the past-end one.
    EXPECT_EQ(MessageOf([&] {
                  Load(LongBytes(-1), [](DataSync& s) {
                      DataSync inner;
                      s.SyncSync(inner);
                  });
              }),
              "DataSync::SyncSync aNumBytes<0");
    // Exactly what is left still loads.
    std::vector<bool> bits;
    // 16 bits fill exactly the two remaining bytes, so the limit check must accept a count that
    // uses up the stream exactly.
    Load(Concat({LongBytes(16), Bytes{0xFF, 0x00}}), [&](DataSync& s) { s.SyncBoolVector(bits); });
    EXPECT_EQ(bits.size(), 16u);
}

TEST(DataSyncTest, ImpossibleCountFixtureIsRefused) {
    Bytes bytes = TestUtil::ReadFileBytes(TestUtil::FixturePath("datasync/vector-count-beyond-stream.bin"));
    // An empty stream would also throw, so this guard makes sure the file was found and that the
    // exception comes from its count.
    ASSERT_FALSE(bytes.empty());
    EXPECT_THROW(Load(bytes,
                      [](DataSync& s) {
                          std::vector<int32_t> v;
                          SyncIntVector(s, v);
                      }),
                 KivException);
}

TEST(DataSyncTest, SharedObjectsAreStoredOnceAndReferredToById) {
    RefCountPtr<Node> shared(new Node);
    shared->value = 77;
    RefCountPtr<Node> first = shared;
    RefCountPtr<Node> second = shared;
    RefCountPtr<Node> none;
    // The first reference writes -1 and the fields: 77, then -2 for its null next. The second
    // reference to the same object writes its id, 0. The null pointer writes -2.
    Bytes bytes = Save([&](DataSync& s) {
        SyncRefCountPtr(s, first);
        SyncRefCountPtr(s, second);
        SyncRefCountPtr(s, none);
    });
    EXPECT_EQ(bytes, Concat({LongBytes(-1), LongBytes(77), LongBytes(-2), LongBytes(0), LongBytes(-2)}));

    // c starts with a node so the check shows that a -2 reference sets a pointer to null.
    RefCountPtr<Node> a, b, c(new Node);
    Load(bytes, [&](DataSync& s) {
        SyncRefCountPtr(s, a);
        SyncRefCountPtr(s, b);
        SyncRefCountPtr(s, c);
    });
    ASSERT_TRUE(a);
    // Both references load as one shared object, not as two copies.
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(a->value, 77);
    EXPECT_FALSE(c);
}

TEST(DataSyncTest, AnObjectIsRegisteredBeforeItsFields) {
    RefCountPtr<Node> head(new Node);
    head->value = 1;
    head->next = new Node;
    head->next->value = 2;
    // Builds the cycle head -> second node -> head.
    head->next->next = head;
    // Saving head writes -1 and 1, then the new second node as -1 and 2, then the back reference
    // as id 0. This shows head had its id before its fields were written.
    Bytes bytes = Save([&](DataSync& s) { SyncRefCountPtr(s, head); });
    // Breaks the counted cycle so both nodes can be released.
    head->next->next = nullptr;
    EXPECT_EQ(bytes, Concat({LongBytes(-1), LongBytes(1), LongBytes(-1), LongBytes(2), LongBytes(0)}));

    RefCountPtr<Node> loaded;
    Load(bytes, [&](DataSync& s) { SyncRefCountPtr(s, loaded); });
    ASSERT_TRUE(loaded && loaded->next);
    // The back reference resolves to the object still being loaded, so its id is known before its
    // fields are read.
    EXPECT_EQ(loaded->next->next.Get(), loaded.Get());
    // Breaks the loaded cycle so both nodes can be released.
    loaded->next->next = nullptr;
}

TEST(DataSyncTest, DamagedObjectReferencesThrow) {
    RefCountPtr<Node> node;
    Bytes fiveObjects;
    for (int i = 0; i < 5; ++i) {
        // Each object is the new marker, the value i and a null next. The objects take ids 0 to 4
        // in order.
        Bytes object = Concat({LongBytes(-1), LongBytes(i), LongBytes(-2)});
        fiveObjects.insert(fiveObjects.end(), object.begin(), object.end());
    }
    // The final id, 5, names no object read so far.
    fiveObjects = Concat({fiveObjects, LongBytes(5)});
    EXPECT_EQ(MessageOf([&] {
                  Load(fiveObjects, [&](DataSync& s) {
                      for (int i = 0; i < 5; ++i) {
                          SyncRefCountPtr(s, node);
                      }
                      SyncRefCountPtr(s, node);
                  });
              }),
              "DataSync: GetRefCountForRead id not found - 5");
    // -3 is neither the new marker -1, the null marker -2, nor a registered id.
    EXPECT_EQ(MessageOf([&] { Load(LongBytes(-3), [&](DataSync& s) { SyncRefCountPtr(s, node); }); }),
              "DataSync: GetRefCountForRead id not found - -3");

    // An id naming an object of another type is refused rather than handed out as the wrong type.
    RefCountPtr<OtherNode> other;
    EXPECT_EQ(MessageOf([&] {
                  // Id 0 is registered as a Node by the first read and then asked for as an
                  // OtherNode.
                  Load(Concat({LongBytes(-1), LongBytes(0), LongBytes(-2), LongBytes(0)}), [&](DataSync& s) {
                      SyncRefCountPtr(s, node);
                      SyncRefCountPtr(s, other);
                  });
              }),
              "DataSync: GetRefCountForRead wrong object type - 0");

    // A chain of new objects deeper than any saved graph ends with an exception, not a stack overflow.
    Bytes deep;
    // Each level is -1 and a value, so every node's next is another new node. The chain never ends
    // in the stream, and 100000 levels exceed the depth the loader allows.
    for (int i = 0; i < 100000; ++i) {
        Bytes level = Concat({LongBytes(-1), LongBytes(i)});
        deep.insert(deep.end(), level.begin(), level.end());
    }
    EXPECT_EQ(MessageOf([&] { Load(deep, [&](DataSync& s) { SyncRefCountPtr(s, node); }); }),
              "DataSync: objects nested too deeply");
}

TEST(DataSyncTest, VersionBounds) {
    struct Case {
        int32_t stored, current, min, max;
        bool accepted;
    };
    // With min and max at -1, only a stored value equal to current 3 is accepted, so 4 is refused.
    // With min 2 and current 7, stored 2 and 7 pass, while 1 is below min and 8 is above current.
    // Stored -1 fails against min 0.
    const Case cases[] = {{4, 3, -1, -1, false}, {3, 3, -1, -1, true}, {2, 7, 2, -1, true}, {7, 7, 2, -1, true},
                          {1, 7, 2, -1, false},  {8, 7, 2, -1, false}, {-1, 1, 0, 5, false}};
    for (const Case& c : cases) {
        const Bytes stored = LongBytes(c.stored);
        DataSync sync;
        sync.OpenRead(stored);
        EXPECT_EQ(sync.SyncVersion(c.current, c.min, c.max), c.accepted) << c.stored << " against " << c.current;
        // GetVersion reports the stored value even when that value is refused.
        EXPECT_EQ(sync.GetVersion(), c.stored);
    }
}

TEST(DataSyncTest, NestedStreams) {
    DataSync inner;
    inner.OpenWrite(4);
    // SyncShort writes the low 16 bits, 0x0201, as {1, 2}, and the byte 3 follows, so inner holds
    // 3 bytes.
    int32_t a = 0x030201;
    inner.SyncShort(a);
    uint8_t b = 3;
    inner.SyncByte(b);
    // Never opened, yet it nests as a zero length with no bytes after it.
    DataSync empty;
    Bytes bytes = Save([&](DataSync& s) {
        s.SyncSync(inner);
        s.SyncSync(empty);
    });
    // Each nested stream is its long length followed by its bytes: 3, then {1, 2, 3}, then 0 for
    // the empty stream.
    EXPECT_EQ(bytes, (Bytes{3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0}));

    DataSync loaded;
    Load(bytes, [&](DataSync& s) { s.SyncSync(loaded); });
    // Loading a nested stream leaves it in writing mode, holding the bytes. OpenRead on itself is
    // needed before those bytes can be read.
    ASSERT_TRUE(loaded.IsWriting());
    // Reading its own written bytes: the block is taken over, not freed by the reset.
    loaded.OpenRead(loaded);
    ASSERT_TRUE(loaded.IsReading());
    int32_t x = 0;
    uint8_t y = 0;
    loaded.SyncShort(x);
    loaded.SyncByte(y);
    EXPECT_EQ(x, 0x0201);
    EXPECT_EQ(y, 3);

    DataSync self;
    self.OpenWrite(1);
    // A sync that tries to nest itself is refused with an exception.
    EXPECT_THROW(self.SyncSync(self), KivException);
}

TEST(DataSyncTest, OpeningResettingAndBorrowedEnds) {
    DataSync writerSide;
    writerSide.OpenWrite(0);
    // The mode set after opening is kept through the string write that follows.
    writerSide.SetMode(1);
    std::string text = "abc";
    writerSide.SyncString(text);
    EXPECT_EQ(writerSide.GetMode(), 1u);

    DataSync fromOther;
    // Reading from another sync starts with mode 0, because the writer's mode 1 is not carried
    // over.
    fromOther.OpenRead(writerSide);
    std::string read;
    fromOther.SyncString(read);
    EXPECT_EQ(read, "abc");
    EXPECT_EQ(fromOther.GetMode(), 0u);

    Buffer buffer;
    buffer.WriteLong(-9);
    DataSync fromBuffer;
    // Reads the long that a Buffer wrote, which shows the Buffer uses the same little-endian form.
    fromBuffer.OpenRead(buffer);
    int32_t v = 0;
    fromBuffer.SyncLong(v);
    EXPECT_EQ(v, -9);
    // Restarting rewinds the reader to its first byte, so the same -9 is read again.
    fromBuffer.ClearRefCountsAndRestart();
    fromBuffer.SyncLong(v);
    EXPECT_EQ(v, -9) << "rewound to the first byte";

    const Bytes bytes = {5, 6};
    DataReader reader;
    reader.OpenMemory(bytes.data(), 2, false);
    {
        DataSync borrowed;
        // The sync uses a reader it does not own, and destroying the sync at the end of the block
        // must leave that reader open at its current position.
        borrowed.SetReader(&reader);
        uint8_t b = 0;
        borrowed.SyncByte(b);
        EXPECT_EQ(b, 5);
    }
    EXPECT_EQ(reader.GetData(), bytes.data()) << "a borrowed reader is left open";
    EXPECT_EQ(reader.ReadByte(), 6);

    DataWriter writer;
    writer.OpenMemory(2);
    {
        DataSync borrowed;
        // Restarting empties the borrowed writer. The short is then written again and read back
        // through the same sync.
        borrowed.SetWriter(&writer);
        int16_t s = 0x0102;
        borrowed.SyncShort(s);
        borrowed.ClearRefCountsAndRestart();
        EXPECT_EQ(writer.GetLength(), 0);
        borrowed.SyncShort(s);
        borrowed.OpenRead(borrowed);
        int16_t back = 0;
        borrowed.SyncShort(back);
        EXPECT_EQ(back, 0x0102);
    }
    // With the sync gone, the writer keeps its 2 bytes, with the low byte 0x02 first.
    EXPECT_EQ(writer.GetLength(), 2);
    EXPECT_EQ(writer.GetData()[0], 2);

    DataSync fresh;
    // A default-constructed sync has neither a reader nor a writer.
    EXPECT_FALSE(fresh.IsReading());
    EXPECT_FALSE(fresh.IsWriting());
    DataSync nothingWritten;
    // Reading from a sync that never wrote gives an empty stream, so the first long read throws.
    nothingWritten.OpenRead(fresh);
    EXPECT_THROW(nothingWritten.SyncLong(v), KivException);
}

} // namespace
