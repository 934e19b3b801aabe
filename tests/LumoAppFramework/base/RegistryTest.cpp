// The emulated registry: values and their read rules, key paths without regard to case, erasing, the settings
// file's exact bytes, loading back what was saved, and damaged files that must load as an empty registry.
#include "base/Registry.h"

#include "TestUtil.h"
#include "base/DataSync.h"
#include "base/FileUtils.h"
#include "base/KivException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

using Bytes = std::vector<unsigned char>;

// Bytes saved for an empty registry: the version word 1, low byte first, and a root flag byte of
// 0, the same as FileBuilder().I32(1).U8(0).
const Bytes kEmptyFile = {1, 0, 0, 0, 0};

// Builds settings-file bytes by hand, independently of the registry's own writer.
struct FileBuilder {
    Bytes bytes;
    // Writes the low byte first. Going through uint32_t turns a negative number such as -1 into
    // the bytes FF FF FF FF, which the files below use as a marker.
    FileBuilder& I32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<unsigned char>(u >> (8 * i)));
        }
        return *this;
    }
    FileBuilder& U8(unsigned v) {
        bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    // A name is a 16-bit length, low byte first, followed by its bytes with no terminating zero.
    FileBuilder& Name(const std::string& name) {
        bytes.push_back(static_cast<unsigned char>(name.size()));
        bytes.push_back(static_cast<unsigned char>(name.size() >> 8));
        bytes.insert(bytes.end(), name.begin(), name.end());
        return *this;
    }
    // The bytes a value written by RegistryWriteInt is saved as: its name, the -1 that opens a new
    // object, the byte 4 and the number.
    FileBuilder& NumberValue(const std::string& name, int32_t number) { return Name(name).I32(-1).U8(4).I32(number); }
};

// A registry loaded from a file in its own temporary folder; each test case runs in its own process, and the
// reset lets one case load several files.
class RegistryTest : public ::testing::Test {
protected:
    // The registry is process-wide state that RegistryLoad fills only once, so it is reset on both
    // sides of every case.
    void SetUp() override { RegistryResetForTesting(); }
    void TearDown() override { RegistryResetForTesting(); }

    std::string FilePath() const { return mDir / "registry.bin"; }
    // Resets between writing and loading, since a second RegistryLoad in one process is ignored
    // and would keep the earlier tree.
    void LoadBytes(const Bytes& bytes) {
        TestUtil::WriteFileBytes(FilePath(), bytes);
        RegistryResetForTesting();
        RegistryLoad(FilePath());
    }
    // Loads FilePath() while nothing has been written there, giving an empty registry whose saves
    // go to that path.
    void LoadMissing() { RegistryLoad(FilePath()); }
    // Returns the bytes actually on disk after the save, so layouts can be compared exactly.
    Bytes SavedBytes() {
        EXPECT_TRUE(RegistrySave());
        return TestUtil::ReadFileBytes(FilePath());
    }
    // A failed save ends only this helper, not the calling test, because ASSERT_TRUE returns from
    // the function it is in.
    void SaveAndReload() {
        ASSERT_TRUE(RegistrySave());
        RegistryResetForTesting();
        RegistryLoad(FilePath());
    }

    TestUtil::TempDir mDir;
};

// type starts at -1 so a call that leaves it alone is visible. length goes in as the capacity and
// comes back as whatever RegistryRead reports.
struct ReadResult {
    bool ok = false;
    int32_t type = -1;
    uint32_t length = 0;
    std::string bytes;
};

// Fills the buffer with 0x7f so written bytes can be told from untouched ones within the capacity.
// With withBuffer false, a null buffer is passed and only the type and length come back.
ReadResult Read(const std::string& key, const std::string& name, uint32_t capacity, bool withBuffer = true) {
    ReadResult r;
    std::vector<char> buffer(capacity + 8, '\x7f');
    r.length = capacity;
    r.ok = RegistryRead(key, name, &r.type, withBuffer ? buffer.data() : nullptr, r.length);
    if (withBuffer) {
        r.bytes.assign(buffer.data(), capacity);
    }
    return r;
}

// Seeds the vector with a stale name, so every comparison also proves RegistryGetSubKeys replaces
// what the vector held.
std::vector<std::string> SubKeys(const std::string& key) {
    std::vector<std::string> names = {"left over"};
    RegistryGetSubKeys(key, names);
    return names;
}

// Before any RegistryLoad, every call returns false, and RegistryGetSubKeys still empties its
// output.
TEST_F(RegistryTest, EverythingFailsBeforeLoading) {
    uint32_t length = 4;
    int32_t type = 77;
    char buffer[4];
    EXPECT_FALSE(RegistryWriteInt("K", "v", 1));
    EXPECT_FALSE(RegistryRead("K", "v", &type, buffer, length));
    EXPECT_FALSE(RegistryEraseKey("K"));
    EXPECT_FALSE(RegistryEraseValue("K", "v"));
    EXPECT_FALSE(RegistrySave());
    std::vector<std::string> names = {"stale"};
    EXPECT_FALSE(RegistryGetSubKeys("K", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(RegistryTest, ValueReadRules) {
    LoadMissing();
    const uint8_t number[4] = {0x78, 0x56, 0x34, 0x12};
    ASSERT_TRUE(RegistryWrite("K", "text4", kRegText, "Anna", 4));
    ASSERT_TRUE(RegistryWrite("K", "wide", kRegBinary, "A\0B\0", 4));
    ASSERT_TRUE(RegistryWrite("K", "num", kRegNumber, number, 4));
    ASSERT_TRUE(RegistryWrite("K", "empty", kRegText, nullptr, 0));
    struct Case {
        const char* name;
        uint32_t capacity;
        bool withBuffer;
        bool ok;
        int32_t type;
        uint32_t needed;
        std::string copied; // the first bytes of the buffer that must have been written
    };
    // Text needs room for a terminating zero: "Anna" needs 5, so capacity 4 fails yet copies the 4
    // letters and reports 5. A 2-byte buffer gets the number's first 2 bytes and fails. A null
    // buffer with capacity 0 succeeds and only reports the size. Binary data gets no zero, empty
    // text needs 1 byte, and "TEXT4" finds "text4".
    const Case cases[] = {
        {"text4", 5, true, true, kRegText, 5, std::string("Anna\0", 5)},
        {"TEXT4", 4, true, false, kRegText, 5, "Anna"},
        {"text4", 0, false, true, kRegText, 5, ""},
        {"wide", 4, true, true, kRegBinary, 4, std::string("A\0B\0", 4)},
        {"num", 4, true, true, kRegNumber, 4, "\x78\x56\x34\x12"},
        {"num", 2, true, false, kRegNumber, 4, "\x78\x56"},
        {"num", 0, false, true, kRegNumber, 4, ""},
        {"empty", 1, true, true, kRegText, 1, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " capacity " + std::to_string(c.capacity));
        ReadResult r = Read("K", c.name, c.capacity, c.withBuffer);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.length, c.needed);
        if (c.withBuffer) {
            EXPECT_EQ(r.bytes.substr(0, c.copied.size()), c.copied);
            // Nothing is written past what was copied.
            EXPECT_EQ(r.bytes.substr(c.copied.size()), std::string(c.capacity - c.copied.size(), '\x7f'));
        }
    }
}

// A 3-byte number write and a write of another type over the number both return true, yet the
// stored 42 stays.
TEST_F(RegistryTest, RefusedSetsKeepTheValueAndStillAnswerTrue) {
    LoadMissing();
    ASSERT_TRUE(RegistryWriteInt("K", "n", 42));
    EXPECT_TRUE(RegistryWrite("K", "n", kRegNumber, "abc", 3));
    EXPECT_TRUE(RegistryWrite("K", "n", 2, "abcd", 4));
    int32_t value = 0;
    EXPECT_TRUE(RegistryReadInt("K", "n", value));
    EXPECT_EQ(value, 42);

    // A value created by a refused write stays with type 0, which reads as absent but reports its type.
    EXPECT_TRUE(RegistryWrite("K", "fresh", 7, "x", 1));
    ReadResult r = Read("K", "fresh", 4);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.type, kRegNone);
    // length stays at the capacity 4 that was passed in, not a needed size.
    EXPECT_EQ(r.length, 4u);
}

// RegistryReadString returns 1022 characters but refuses 1023, and reading a boolean as text
// fails. After each failure the output string or number keeps its earlier contents.
TEST_F(RegistryTest, ConvenienceFormsCheckTypesAndLimits) {
    LoadMissing();
    ASSERT_TRUE(RegistryWriteString("K", "s1022", std::string(1022, 'a')));
    ASSERT_TRUE(RegistryWriteString("K", "s1023", std::string(1023, 'b')));
    ASSERT_TRUE(RegistryWriteString("K", "zero", std::string("ab\0cd", 5)));
    ASSERT_TRUE(RegistryWriteBool("K", "flag", true));
    ASSERT_TRUE(RegistryWriteInt("K", "neg", -5));

    std::string text = "unchanged";
    EXPECT_TRUE(RegistryReadString("K", "s1022", text));
    EXPECT_EQ(text, std::string(1022, 'a'));
    text = "unchanged";
    EXPECT_FALSE(RegistryReadString("K", "s1023", text));
    EXPECT_FALSE(RegistryReadString("K", "flag", text));
    EXPECT_EQ(text, "unchanged");
    // Text holding a zero reads only up to it, so "ab\0cd" comes back as "ab".
    EXPECT_TRUE(RegistryReadString("K", "zero", text));
    EXPECT_EQ(text, "ab");

    int32_t number = 99;
    EXPECT_FALSE(RegistryReadInt("K", "s1022", number));
    EXPECT_EQ(number, 99);
    EXPECT_TRUE(RegistryReadInt("K", "neg", number));
    EXPECT_EQ(number, -5);
    bool flag = false;
    EXPECT_TRUE(RegistryReadBool("K", "flag", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(RegistryReadBool("K", "missing", flag));
}

// Components split at backslashes and match without regard to case, for value names too. A key
// keeps the spelling of the write that created it, so "MixedCase" is listed, not "mixedcase".
TEST_F(RegistryTest, PathsIgnoreCaseAndKeepTheCreatorsSpelling) {
    LoadMissing();
    ASSERT_TRUE(RegistryWriteInt("Top\\MixedCase", "v", 1));
    ASSERT_TRUE(RegistryWriteInt("TOP\\mixedcase\\Deep", "W", 2));
    ASSERT_TRUE(RegistryWriteInt("top\\Other", "x", 3));
    EXPECT_EQ(SubKeys("tOp"), (std::vector<std::string>{"MixedCase", "Other"}));
    int32_t value = 0;
    EXPECT_TRUE(RegistryReadInt("TOP\\MIXEDCASE", "V", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(RegistryReadInt("top\\mixedcase\\deep", "w", value));
    EXPECT_EQ(value, 2);

    // Empty components name keys whose name is empty.
    ASSERT_TRUE(RegistryWriteInt("A\\\\B", "v", 4));
    EXPECT_EQ(SubKeys("A"), std::vector<std::string>{""});
    EXPECT_TRUE(RegistryReadInt("a\\\\b", "v", value));
    EXPECT_EQ(value, 4);
}

TEST_F(RegistryTest, ErasingKeysAndValues) {
    LoadMissing();
    ASSERT_TRUE(RegistryWriteInt("A\\B\\C", "v", 1));
    ASSERT_TRUE(RegistryWriteInt("A\\B", "v", 2));
    ASSERT_TRUE(RegistryWriteInt("A", "v", 3));
    ASSERT_TRUE(RegistryWriteInt("A\\D", "v", 4));

    // Erasing a missing key fails at either level. Erasing "a\\b" removes B with its subkey C and
    // their values, so a second erase fails, while A and its other subkey D stay.
    EXPECT_FALSE(RegistryEraseKey("A\\X"));
    EXPECT_FALSE(RegistryEraseKey("X\\B"));
    EXPECT_TRUE(RegistryEraseKey("a\\b"));
    EXPECT_FALSE(RegistryEraseKey("A\\B"));
    int32_t value = 0;
    EXPECT_FALSE(RegistryReadInt("A\\B\\C", "v", value));
    EXPECT_FALSE(RegistryReadInt("A\\B", "v", value));
    EXPECT_TRUE(RegistryReadInt("A", "v", value));
    EXPECT_EQ(SubKeys("A"), std::vector<std::string>{"D"});

    std::vector<std::string> names = {"stale"};
    // The erased key cannot be listed: the call fails and still empties names.
    EXPECT_FALSE(RegistryGetSubKeys("A\\B", names));
    EXPECT_TRUE(names.empty());

    // Value names match without case here too, and a second erase of the same value fails.
    EXPECT_TRUE(RegistryEraseValue("A\\D", "V"));
    EXPECT_FALSE(RegistryEraseValue("A\\D", "v"));
    EXPECT_FALSE(RegistryEraseValue("A\\Missing", "v"));
    EXPECT_FALSE(RegistryReadInt("A\\D", "v", value));
    // The key of an erased value stays.
    EXPECT_TRUE(RegistryGetSubKeys("A\\D", names));
}

// Saving creates the missing folders on the way to the file.
TEST_F(RegistryTest, EmptyRegistrySavesAsFiveBytesInNewFolders) {
    std::string path = mDir / "new/folders/registry.bin";
    RegistryLoad(path);
    ASSERT_TRUE(RegistrySave());
    EXPECT_EQ(TestUtil::ReadFileBytes(path), kEmptyFile);
}

TEST_F(RegistryTest, SavedBytesFollowTheFileLayout) {
    LoadMissing();
    ASSERT_TRUE(RegistryWriteInt("A", "n", 7));
    ASSERT_TRUE(RegistryWrite("A", "t", kRegText, "hi", 2));
    ASSERT_TRUE(RegistryWriteInt("", "r", -1));
    FileBuilder expected;
    // Header: version 1, the root flag byte and 2 root subkeys. "" is written before "A" although
    // "A" was created first.
    expected.I32(1).U8(1).I32(2);
    // Keys and values are numbered together in the order they are met: "" is 0, its value 1, "A" 2.
    expected.Name("").I32(-1).U8(2).I32(1).NumberValue("r", -1);
    expected.Name("A").I32(-1).U8(2).I32(2).NumberValue("n", 7);
    // The text "hi" follows in the same length-prefixed form as names, without its terminating
    // zero.
    expected.Name("t").I32(-1).U8(1).U8(2).U8(0).U8('h').U8('i');
    EXPECT_EQ(SavedBytes(), expected.bytes);
}

// Covers binary data with zero and high bytes, INT32_MIN, an empty string, and a value name and
// payload of kRegistryMaxBytes each. The long text reads back in kRegistryMaxBytes + 1 bytes, its
// zero included.
TEST_F(RegistryTest, ValuesOfEveryTypeSurviveSaveAndLoad) {
    LoadMissing();
    const std::string binary("\0\x01\xff\x80 data", 9);
    const std::string longName(kRegistryMaxBytes, 'n');
    const std::string longPayload(kRegistryMaxBytes, 'p');
    ASSERT_TRUE(RegistryWriteString("SOFTWARE\\Wexal\\Mervale", "LocalizeLang", "en"));
    ASSERT_TRUE(RegistryWrite("SOFTWARE\\Wexal\\Mervale", "UserProfile", kRegBinary, binary.data(), 9));
    ASSERT_TRUE(RegistryWriteInt("SOFTWARE\\Wexal\\Mervale", "PreferredX", INT32_MIN));
    ASSERT_TRUE(RegistryWriteString("SOFTWARE\\Wexal\\Mervale\\Players", "Empty", ""));
    ASSERT_TRUE(RegistryWriteString("Limits", longName, longPayload));
    SaveAndReload();

    EXPECT_EQ(Read("SOFTWARE\\Wexal\\Mervale", "LocalizeLang", 3).bytes, std::string("en\0", 3));
    ReadResult binaryRead = Read("software\\wexal\\mervale", "userprofile", 9);
    EXPECT_TRUE(binaryRead.ok);
    EXPECT_EQ(binaryRead.type, kRegBinary);
    EXPECT_EQ(binaryRead.bytes, binary);
    int32_t number = 0;
    EXPECT_TRUE(RegistryReadInt("SOFTWARE\\Wexal\\Mervale", "PreferredX", number));
    EXPECT_EQ(number, INT32_MIN);
    ReadResult empty = Read("SOFTWARE\\Wexal\\Mervale\\Players", "Empty", 1);
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.length, 1u);
    ReadResult longRead = Read("Limits", longName, kRegistryMaxBytes + 1);
    EXPECT_TRUE(longRead.ok);
    EXPECT_EQ(longRead.bytes, longPayload + '\0');
    // The reloaded key keeps the creator's spelling "Mervale".
    EXPECT_EQ(SubKeys("SOFTWARE\\Wexal"), std::vector<std::string>{"Mervale"});
}

TEST_F(RegistryTest, WritesTheFileCannotHoldAreRefused) {
    LoadMissing();
    std::string deepest = "K";
    // deepest starts with one K and gains kRegistryMaxKeyDepth - 1 more, so it has exactly
    // kRegistryMaxKeyDepth components; appending one more is refused.
    for (int i = 1; i < kRegistryMaxKeyDepth; ++i) {
        deepest += "\\K";
    }
    const std::string tooLong(kRegistryMaxBytes + 1, 'x');
    // Each refused write is one level or one byte over: the component, value name, string and
    // binary data are kRegistryMaxBytes + 1 bytes.
    EXPECT_FALSE(RegistryWriteInt(deepest + "\\K", "v", 1));
    EXPECT_FALSE(RegistryWriteInt("A\\" + tooLong, "v", 1));
    EXPECT_FALSE(RegistryWriteInt("A", tooLong, 1));
    EXPECT_FALSE(RegistryWriteString("A", "v", tooLong));
    EXPECT_FALSE(RegistryWrite("A", "v", kRegBinary, tooLong.data(), static_cast<uint32_t>(tooLong.size())));
    // Nothing was created by the refused writes.
    std::vector<std::string> names;
    // Not even the parent A was made by the refused write to "A\\" + tooLong.
    EXPECT_FALSE(RegistryGetSubKeys("A", names));

    // The deepest accepted key still loads back from the file.
    ASSERT_TRUE(RegistryWriteInt(deepest, "v", 5));
    SaveAndReload();
    int32_t value = 0;
    EXPECT_TRUE(RegistryReadInt(deepest, "v", value));
    EXPECT_EQ(value, 5);
}

TEST_F(RegistryTest, HandWrittenFileLoads) {
    // The fixture is loaded through the same helper as the hand-built files.
    LoadBytes(TestUtil::ReadFileBytes(TestUtil::FixturePath("registry/settings.bin")));
    const std::string key = "SOFTWARE\\Wexal\\Mervale";
    EXPECT_EQ(Read(key, "LocalizeLang", 3).bytes, std::string("en\0", 3));
    EXPECT_EQ(Read(key, "UserProfile", 4).bytes, std::string("A\0B\0", 4));
    int32_t value = 0;
    EXPECT_TRUE(RegistryReadInt(key, "MusicVolume", value));
    EXPECT_EQ(value, 85);
    EXPECT_TRUE(RegistryReadInt(key + "\\Players", "Count", value));
    EXPECT_EQ(value, 2);
    // Saved again, the same tree gives the same bytes.
    EXPECT_EQ(SavedBytes(), TestUtil::ReadFileBytes(TestUtil::FixturePath("registry/settings.bin")));
}

// The first file holds key A with the number n = 7. The second RegistryLoad, with another path, is
// ignored: reads still see A, and the save goes to the first path.
TEST_F(RegistryTest, LoadingHappensOncePerProcess) {
    LoadBytes(FileBuilder().I32(1).U8(1).I32(1).Name("A").I32(-1).U8(2).I32(1).NumberValue("n", 7).bytes);
    const std::string other = mDir / "other.bin";
    TestUtil::WriteFileBytes(other, kEmptyFile);
    RegistryLoad(other);
    int32_t value = 0;
    EXPECT_TRUE(RegistryReadInt("A", "n", value));
    ASSERT_TRUE(RegistryWriteInt("A", "n", 8));
    ASSERT_TRUE(RegistrySave());
    // The save went to the first path.
    EXPECT_EQ(TestUtil::ReadFileBytes(other), kEmptyFile);
    RegistryResetForTesting();
    RegistryLoad(FilePath());
    EXPECT_TRUE(RegistryReadInt("A", "n", value));
    EXPECT_EQ(value, 8);
}

TEST_F(RegistryTest, UnusualButSoundFiles) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<std::string> subKeysOfA;
        const char* value; // the text of A\x, or null when absent
    };
    // After each name, -1 opens a new object whose bytes follow, -2 is a null entry, and a number
    // from 0 up refers to an object read earlier by its id. Keys and values are numbered together
    // as they are met, so in the last case A is 0, x is 1, and B refers to A.
    const Case cases[] = {
        {"flags 3 with counts of 0 read as an empty key",
         FileBuilder().I32(1).U8(1).I32(1).Name("A").I32(-1).U8(3).I32(0).I32(0).bytes,
         {},
         nullptr},
        {"unused flag bits, another version and trailing bytes are ignored",
         FileBuilder()
             .I32(9)
             .U8(0xFD)
             .I32(1)
             .Name("A")
             .I32(-1)
             .U8(0xFE)
             .I32(1)
             .Name("x")
             .I32(-1)
             .U8(1)
             .U8(1)
             .U8(0)
             .U8('v')
             .U8(0xAA)
             .U8(0xBB)
             .bytes,
         {},
         "v"},
        {"a name met twice takes the reference read last under the first spelling",
         FileBuilder()
             .I32(1)
             .U8(1)
             .I32(1)
             .Name("A")
             .I32(-1)
             .U8(1)
             .I32(2)
             .Name("Sub")
             .I32(-1)
             .U8(0)
             .Name("SUB")
             .I32(-1)
             .U8(1)
             .I32(1)
             .Name("Inner")
             .I32(-1)
             .U8(0)
             .bytes,
         {"Sub"},
         nullptr},
        {"null entries count as absent",
         FileBuilder()
             .I32(1)
             .U8(1)
             .I32(1)
             .Name("A")
             .I32(-1)
             .U8(3)
             .I32(1)
             .Name("gone")
             .I32(-2)
             .I32(1)
             .Name("x")
             .I32(-2)
             .bytes,
         {},
         nullptr},
        {"a key stored once and referred to by id under a second name",
         FileBuilder()
             .I32(1)
             .U8(1)
             .I32(2)
             .Name("A")
             .I32(-1)
             .U8(2)
             .I32(1)
             .Name("x")
             .I32(-1)
             .U8(1)
             .U8(2)
             .U8(0)
             .U8('o')
             .U8('k')
             .Name("B")
             .I32(0)
             .bytes,
         {},
         "ok"},
    };
    // LoadBytes resets first, so each case loads alone. A must list exactly the expected subkeys,
    // and A\x must read as the expected text or be absent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadBytes(c.bytes);
        EXPECT_EQ(SubKeys("A"), c.subKeysOfA);
        ReadResult r = Read("A", "x", 16);
        if (c.value == nullptr) {
            EXPECT_FALSE(r.ok);
        } else {
            EXPECT_TRUE(r.ok);
            // Building from c_str() cuts the 16-byte read at the text's terminating zero.
            EXPECT_EQ(std::string(r.bytes.c_str()), c.value);
        }
    }
    // The last case: both names reach one key.
    int32_t value = 0;
    // The last case is still loaded, so a number written under B is read under A.
    ASSERT_TRUE(RegistryWriteInt("B", "n", 3));
    EXPECT_TRUE(RegistryReadInt("A", "n", value));
    EXPECT_EQ(value, 3);
    // Writing over a null entry makes a new key.
    LoadBytes(cases[3].bytes);
    ASSERT_TRUE(RegistryWriteInt("A\\gone", "n", 1));
    EXPECT_EQ(SubKeys("A"), std::vector<std::string>{"gone"});
}

// A damaged file must leave the registry empty, not half filled: A's value is unreadable and a
// save writes kEmptyFile.
TEST_F(RegistryTest, DamagedFilesLoadAsAnEmptyRegistry) {
    // Each file starts with a sound key "A" holding "v", so a half-filled registry would show it.
    auto withGoodStart = [](int32_t rootSubkeys) {
        FileBuilder b;
        b.I32(1).U8(1).I32(rootSubkeys).Name("A").I32(-1).U8(2).I32(1).NumberValue("v", 1);
        return b;
    };
    std::string deep;
    // The file claims 2 root subkeys: A, then 300 keys named D, each holding the next, ending in a
    // null entry.
    FileBuilder deepFile = withGoodStart(2);
    deepFile.Name("D");
    for (int i = 0; i < 300; ++i) {
        deepFile.I32(-1).U8(1).I32(1).Name("D");
    }
    deepFile.I32(-2);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Id 5 was never read, id 1 is the value v, and id 0 is the key A. B takes id 2, so C
    // referring to 2 is B itself, and E referring to 2 is C's parent. The overlong cases give a
    // 16-bit length of 0x7FFF or 9 with one byte behind it.
    const Case cases[] = {
        {"count beyond the bytes left", withGoodStart(2).Name("B").I32(-1).U8(1).I32(0x7FFFFFFF).bytes},
        {"negative count", withGoodStart(2).Name("B").I32(-1).U8(1).I32(-1).bytes},
        {"unknown object id", withGoodStart(2).Name("B").I32(5).bytes},
        {"a value's id where a key belongs", withGoodStart(2).Name("B").I32(1).bytes},
        {"a key's id where a value belongs", withGoodStart(2).Name("B").I32(-1).U8(2).I32(1).Name("w").I32(0).bytes},
        {"a key that contains itself", withGoodStart(2).Name("B").I32(-1).U8(1).I32(1).Name("C").I32(2).bytes},
        {"a key that contains its parent",
         withGoodStart(2).Name("B").I32(-1).U8(1).I32(1).Name("C").I32(-1).U8(1).I32(1).Name("E").I32(2).bytes},
        {"name longer than the file", withGoodStart(2).U8(0xFF).U8(0x7F).U8('B').bytes},
        {"text longer than the file",
         withGoodStart(2).Name("B").I32(-1).U8(2).I32(1).Name("t").I32(-1).U8(1).U8(9).U8(0).U8('x').bytes},
        {"keys nested deeper than loading allows", deepFile.bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadBytes(c.bytes);
        int32_t value = 0;
        EXPECT_FALSE(RegistryReadInt("A", "v", value));
        EXPECT_EQ(SavedBytes(), kEmptyFile);
    }
}

TEST_F(RegistryTest, EveryTruncationLoadsAsAnEmptyRegistry) {
    const Bytes whole = TestUtil::ReadFileBytes(TestUtil::FixturePath("registry/settings.bin"));
    // Cuts the fixture at every length from 0 up to one byte short. Each prefix, the empty one
    // included, loads as an empty registry.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        LoadBytes(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
        EXPECT_TRUE(SubKeys("SOFTWARE").empty());
        EXPECT_EQ(SavedBytes(), kEmptyFile);
    }
}

// A file that is there and cannot be taken is handed out once, for the application to keep aside before the
// defaults are written over it; no file, or a folder in its place, is nothing to keep.
TEST_F(RegistryTest, AFileThatCannotBeTakenIsHandedOutOnce) {
    const Bytes whole = TestUtil::ReadFileBytes(TestUtil::FixturePath("registry/settings.bin"));
    struct Case {
        const char* what;
        std::function<void()> place;
        bool unreadable;
    };
    const Case cases[] = {
        {"no file", [] {}, false},
        {"a folder in its place", [this] { TestUtil::WriteFileText(FilePath() + "/inside", "kept"); }, false},
        {"a whole file", [&] { TestUtil::WriteFileBytes(FilePath(), whole); }, false},
        {"an empty file", [this] { TestUtil::WriteFileBytes(FilePath(), {}); }, true},
        {"cut short", [&] { TestUtil::WriteFileBytes(FilePath(), Bytes(whole.begin(), whole.end() - 1)); }, true},
        {"a name longer than the file",
         [this] { TestUtil::WriteFileBytes(FilePath(), FileBuilder().I32(1).U8(1).I32(1).U8(0xFF).U8(0x7F).bytes); },
         true},
    };
    // Each case removes what is at the path, places its content and loads.
    // RegistryTakeUnreadablePath returns the path only when a file exists and fails to load, and
    // only once. The repeated RegistryLoad is ignored and sets nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistryResetForTesting();
        std::filesystem::remove_all(FilePath());
        c.place();
        RegistryLoad(FilePath());
        EXPECT_EQ(RegistryTakeUnreadablePath(), c.unreadable ? FilePath() : std::string());
        EXPECT_EQ(RegistryTakeUnreadablePath(), std::string()) << "handed out once";
        RegistryLoad(FilePath());
        EXPECT_EQ(RegistryTakeUnreadablePath(), std::string()) << "a second load changes nothing";
    }
}

// The save fails when a folder of the path is a file, and that file keeps its bytes.
TEST_F(RegistryTest, FailedSavesAreReported) {
    // A file where a folder of the path should be.
    TestUtil::WriteFileText(mDir / "blocker", "not a folder");
    RegistryLoad(mDir / "blocker/registry.bin");
    ASSERT_TRUE(RegistryWriteInt("A", "v", 1));
    EXPECT_FALSE(RegistrySave());
    EXPECT_EQ(TestUtil::ReadFileBytes(mDir / "blocker"),
              Bytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'}));

    // A folder in the file's place is neither replaced nor emptied.
    RegistryResetForTesting();
    TestUtil::WriteFileText(mDir / "taken/registry.bin/inside", "kept");
    RegistryLoad(mDir / "taken/registry.bin");
    ASSERT_TRUE(RegistryWriteInt("A", "v", 1));
    EXPECT_FALSE(RegistrySave());
    EXPECT_EQ(TestUtil::ReadFileBytes(mDir / "taken/registry.bin/inside"), Bytes({'k', 'e', 'p', 't'}));
}

// Written as settings change, the file is rewritten only when the tree differs from what it holds.
TEST_F(RegistryTest, SavingIfChangedWritesOnlyADifferentTree) {
    LoadMissing();
    ASSERT_TRUE(RegistryWriteInt("A", "v", 1));
    ASSERT_TRUE(RegistrySave());
    RegistryResetForTesting();
    RegistryLoad(FilePath());
    EXPECT_EQ(RegistryGetPath(), FilePath());
    // With the file removed, writing back the value that was read leaves the tree equal to what
    // was loaded. RegistrySaveIfChanged then returns true without writing.
    ASSERT_EQ(remove(FilePath().c_str()), 0);
    ASSERT_TRUE(RegistryWriteInt("A", "v", 1));
    EXPECT_TRUE(RegistrySaveIfChanged());
    EXPECT_FALSE(PathExists(FilePath())) << "the tree is the one read: nothing to write";

    ASSERT_TRUE(RegistryWriteInt("A", "v", 2));
    // A changed value is written and reloads as 2.
    EXPECT_TRUE(RegistrySaveIfChanged());
    RegistryResetForTesting();
    RegistryLoad(FilePath());
    int32_t value = 0;
    ASSERT_TRUE(RegistryReadInt("A", "v", value));
    EXPECT_EQ(value, 2);

    // Without a settings path there is nothing to write, and that is no failure.
    RegistryResetForTesting();
    // An empty path loads an empty registry with no settings path.
    RegistryLoad(std::string());
    ASSERT_TRUE(RegistryWriteInt("A", "v", 3));
    EXPECT_TRUE(RegistrySaveIfChanged());
}

// RegistrySync is called directly, on a DataSync opened for reading over the fixture bytes, and
// fills a fresh root key.
TEST(RegistrySyncTest, LoadsIntoAFreshKeyAndRefusesDamage) {
    const Bytes good = TestUtil::ReadFileBytes(TestUtil::FixturePath("registry/settings.bin"));
    RefCountPtr<FRegKey> root = new FRegKey();
    {
        DataSync sync;
        sync.OpenRead(good.data(), static_cast<int32_t>(good.size()), false);
        EXPECT_TRUE(RegistrySync(sync, *root));
    }
    // FindKey matches without case. With false, a missing component gives null; with true, missing
    // components are created and found by later lookups.
    FRegKey* key = root->FindKey("software\\WEXAL\\mervale", false);
    ASSERT_NE(key, nullptr);
    uint32_t length = 0;
    int32_t type = 0;
    // A null buffer with length 0 asks only for the type and the size.
    EXPECT_TRUE(key->GetValue("MusicVolume", &type, nullptr, length));
    EXPECT_EQ(type, kRegNumber);
    EXPECT_EQ(root->FindKey("SOFTWARE\\Missing\\Mervale", false), nullptr);
    FRegKey* created = root->FindKey("SOFTWARE\\Wexal\\Mervale\\Players\\New", true);
    EXPECT_NE(created, nullptr);
    EXPECT_EQ(root->FindKey("software\\wexal\\mervale\\players\\new", false), created);

    const Bytes truncated(good.begin(), good.end() - 1);
    RefCountPtr<FRegKey> damaged = new FRegKey();
    DataSync sync;
    sync.OpenRead(truncated.data(), static_cast<int32_t>(truncated.size()), false);
    // RegistrySync throws KivException on damaged bytes, while loading the same damage through
    // RegistryLoad ends in an empty registry.
    EXPECT_THROW(RegistrySync(sync, *damaged), KivException);
}

} // namespace
