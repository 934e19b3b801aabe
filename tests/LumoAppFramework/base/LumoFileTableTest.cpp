/*
 * Tests a table that maps case-insensitive file paths to records, saves it as an archive header
 * and loads it back, and mounts one table as the single global table. Helpers build records and a
 * sample archive: the table bytes followed by the data of its present entries. Each test writes
 * bytes to a temp directory, then loads or mounts them and compares the records field by field. A
 * failed load must leave the table empty, and a failed mount must leave GetFileTable null. Because
 * a second mount is refused, a test that mounts in a loop deletes the table before the next pass.
 */
#include "base/LumoFileTable.h"

#include "TestUtil.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

using Bytes = std::vector<unsigned char>;

// Sets only presence, stored length and time. Every other field keeps the default from
// LumoFileTableInfo, and ExpectSameRecord compares those too.
LumoFileTableInfo Record(bool present, int32_t stored, int32_t time = 0) {
    LumoFileTableInfo info;
    info.present = present;
    info.storedLength = stored;
    info.fileTime = time;
    return info;
}

// Writes the value lowest byte first over four existing bytes, so the caller must make sure at + 4
// is within the vector. For example, PutLong(b, 13, 4) sets bytes 13 to 16 to 04 00 00 00, which
// replaces the entry count in the layout these tests use.
void PutLong(Bytes& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
}

// A pak-mode table of two present entries and one loose-file record, followed by their data.
Bytes SampleArchive(int32_t* tableLength = nullptr) {
    LumoFileTable table(true);
    LumoFileTableInfo image = Record(true, 4, 1300000000);
    image.imageWidth = 640;
    image.imageHeight = 480;
    table.SetEntry("images/Title.png", image);
    table.SetEntry("levels/game.xml", Record(true, 3, 1300000001));
    table.SetEntry("loose.txt", Record(false, 0));
    // The table length is read after saving. The seven bytes appended after the table are 4 bytes
    // for the image and 3 for the level, matching their stored lengths in the order they sort.
    Bytes bytes = table.SaveToBytes(true);
    if (tableLength)
        *tableLength = table.GetTableLength();
    const std::string data = "PNG!xml";
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Covers every record field the format can carry; key spelling is checked separately wherever it
// matters.
void ExpectSameRecord(const LumoFileTableInfo& a, const LumoFileTableInfo& b) {
    EXPECT_EQ(a.unpackedSize, b.unpackedSize);
    EXPECT_EQ(a.fileTime, b.fileTime);
    EXPECT_EQ(a.present, b.present);
    EXPECT_EQ(a.imageWidth, b.imageWidth);
    EXPECT_EQ(a.imageHeight, b.imageHeight);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.storedLength, b.storedLength);
}

TEST(LumoFileTableTest, SavedTableLoadsBackWithItsDataAfterTheTable) {
    TestUtil::TempDir dir;
    LumoFileTable table(true);
    table.SetEntry("a.txt", Record(true, 5, 1234567));
    ASSERT_TRUE(table.Save(dir / "a.pak", true));
    Bytes bytes = TestUtil::ReadFileBytes(dir / "a.pak");
    // Nothing follows the table yet, so the file size must equal the table length the table
    // reports.
    ASSERT_EQ(static_cast<int32_t>(bytes.size()), table.GetTableLength());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "WXPK");
    const std::string data = "hello";
    bytes.insert(bytes.end(), data.begin(), data.end());
    TestUtil::WriteFileBytes(dir / "a.pak", bytes);

    // The table is constructed in non-pak mode so that IsPakMode can only be true because of the
    // flag read from the file.
    LumoFileTable loaded(false);
    ASSERT_TRUE(loaded.Load(dir / "a.pak", 0));
    EXPECT_TRUE(loaded.IsPakMode());
    EXPECT_EQ(loaded.GetTableLength(), table.GetTableLength());
    const LumoFileTableInfo* entry = loaded.Find("a.txt");
    ASSERT_NE(entry, nullptr);
    ExpectSameRecord(*entry, *table.Find("a.txt"));
    // An entry's offset counts from the end of the table, so 0 plus the table length points at the
    // appended "hello".
    size_t start = static_cast<size_t>(loaded.GetTableLength() + entry->offset);
    EXPECT_EQ(std::string(bytes.begin() + start, bytes.begin() + start + 5), "hello");
}

struct SizeCase {
    bool pakMode;
    bool present;
    int32_t width, height, unpacked;
    // The name costs 2 + 3 + 1 bytes. Present entries in pak mode add 12 for time, offset and
    // stored length. Each nonzero width or height adds 2, even at 65535, and a nonzero unpacked
    // size adds 4.
    int32_t entryBytes; // for the three-letter name "abc"
};

TEST(LumoFileTableTest, EntriesCarryOnlyTheFieldsTheirFlagsAnnounce) {
    // Worked example: pak mode and present with width 1, height 2 and unpacked 99 gives 6 + 12 + 2
    // + 2 + 4 = 26. Without pak mode, the same fields give 6 + 8, because time, offset and stored
    // length are dropped.
    const SizeCase cases[] = {
        {false, false, 0, 0, 0, 2 + 3 + 1},        {true, false, 0, 0, 0, 2 + 3 + 1},
        {true, true, 0, 0, 0, 2 + 3 + 1 + 12},     {false, true, 0, 0, 0, 2 + 3 + 1},
        {true, true, 65535, 0, 0, 2 + 3 + 1 + 14}, {true, false, 0, 7, 0, 2 + 3 + 1 + 2},
        {true, true, 1, 2, 99, 2 + 3 + 1 + 20},    {false, false, 1, 2, -5, 2 + 3 + 1 + 8},
    };
    TestUtil::TempDir dir;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pak " << c.pakMode << " present " << c.present << " w " << c.width << " h "
                                        << c.height << " u " << c.unpacked);
        LumoFileTable table(c.pakMode);
        LumoFileTableInfo info = Record(c.present, 77, 42);
        info.imageWidth = c.width;
        info.imageHeight = c.height;
        info.unpackedSize = c.unpacked;
        table.SetEntry("abc", info);
        Bytes bytes = table.SaveToBytes(false);
        EXPECT_EQ(static_cast<int32_t>(bytes.size()), LumoFileTable::kHeaderLength + c.entryBytes);
        // Byte 12 holds the pak flag, after the four-byte magic, the length at 4 and the version
        // at 8.
        EXPECT_EQ(bytes[12], c.pakMode ? 1 : 0);
        TestUtil::WriteFileBytes(dir / "t.pak", bytes);

        // The table is loaded with the opposite mode, so the mode that results can only come from
        // the file.
        LumoFileTable loaded(!c.pakMode);
        ASSERT_TRUE(loaded.Load(dir / "t.pak", 0));
        EXPECT_EQ(loaded.IsPakMode(), c.pakMode);
        LumoFileTableInfo expected = info;
        // Time, offset and stored length are written only for present entries in pak mode, so
        // otherwise they read back as zero.
        if (!(c.pakMode && c.present))
            expected.fileTime = expected.offset = expected.storedLength = 0;
        // The lookup by "ABC" also checks that Find ignores case.
        ASSERT_NE(loaded.Find("ABC"), nullptr);
        ExpectSameRecord(*loaded.Find("ABC"), expected);
    }
}

// Each case damages a good archive; none may load or mount, and nothing may be left behind.
struct DamageCase {
    const char* name;
    // Receives the real table length so a case can set lengths relative to it, such as one byte
    // short.
    std::function<void(Bytes&, int32_t tableLength)> damage;
};

TEST(LumoFileTableTest, DamagedTablesLoadNothingAndMountNothing) {
    // The offsets follow the layout: magic at 0 to 3, length at 4, version at 8, pak flag at 12,
    // count at 13, and the first entry from 17. The count case sets 4 where the table holds 3
    // entries.
    const DamageCase cases[] = {
        {"other magic", [](Bytes& b, int32_t) { b[3] = 'Q'; }},
        {"magic cut short by a zero", [](Bytes& b, int32_t) { b[2] = 0; }},
        {"no magic at all", [](Bytes& b, int32_t) { b[0] = 0; }},
        {"version 3", [](Bytes& b, int32_t) { PutLong(b, 8, 3); }},
        {"version 1", [](Bytes& b, int32_t) { PutLong(b, 8, 1); }},
        {"length past the end of the file", [](Bytes& b, int32_t) { PutLong(b, 4, int32_t(b.size()) + 1); }},
        {"length of zero", [](Bytes& b, int32_t) { PutLong(b, 4, 0); }},
        {"length shorter than the header", [](Bytes& b, int32_t) { PutLong(b, 4, 16); }},
        {"negative length", [](Bytes& b, int32_t) { PutLong(b, 4, -8); }},
        {"largest length", [](Bytes& b, int32_t) { PutLong(b, 4, INT32_MAX); }},
        {"length that ends inside the entries", [](Bytes& b, int32_t l) { PutLong(b, 4, l - 1); }},
        {"one entry more than the table holds", [](Bytes& b, int32_t) { PutLong(b, 13, 4); }},
        {"a count no file could hold", [](Bytes& b, int32_t) { PutLong(b, 13, INT32_MAX); }},
        {"a name running past the table", [](Bytes& b, int32_t) { b[17] = 0xFF; }},
        {"file shorter than the header", [](Bytes& b, int32_t) { b.resize(7); }},
        {"empty file", [](Bytes& b, int32_t) { b.clear(); }},
    };
    TestUtil::TempDir dir;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t tableLength = 0;
        Bytes bytes = SampleArchive(&tableLength);
        c.damage(bytes, tableLength);
        TestUtil::WriteFileBytes(dir / "bad.pak", bytes);

        LumoFileTable table(false);
        // Adding a stale entry first means the empty check proves that a failed Load also drops
        // what the table held before.
        table.SetEntry("stale", Record(true, 1));
        EXPECT_FALSE(table.Load(dir / "bad.pak", 0));
        EXPECT_TRUE(table.GetEntries().empty());
        // Mounting the same damaged bytes must fail as well and must not leave a global table
        // behind.
        EXPECT_FALSE(MountFileTable(dir / "bad.pak", 0));
        EXPECT_EQ(GetFileTable(), nullptr);
    }
}

TEST(LumoFileTableTest, EveryTruncationOfTheTableFailsCleanly) {
    TestUtil::TempDir dir;
    int32_t tableLength = 0;
    Bytes whole = SampleArchive(&tableLength);
    // Every prefix from 0 bytes up to one byte short of the table must fail. The cut never reaches
    // the appended data.
    for (int32_t cut = 0; cut < tableLength; ++cut) {
        SCOPED_TRACE(cut);
        TestUtil::WriteFileBytes(dir / "cut.pak", Bytes(whole.begin(), whole.begin() + cut));
        LumoFileTable table(false);
        EXPECT_FALSE(table.Load(dir / "cut.pak", 0));
        EXPECT_TRUE(table.GetEntries().empty());
    }
}

TEST(LumoFileTableTest, ACountOfZeroOrLessGivesAnEmptyMountedTable) {
    TestUtil::TempDir dir;
    // A count that is zero or negative loads as an empty table rather than failing, even though
    // the entry bytes are still in the table.
    for (int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        Bytes bytes = SampleArchive();
        PutLong(bytes, 13, count);
        TestUtil::WriteFileBytes(dir / "empty.pak", bytes);
        ASSERT_TRUE(MountFileTable(dir / "empty.pak", 0));
        ASSERT_NE(GetFileTable(), nullptr);
        EXPECT_TRUE(GetFileTable()->GetEntries().empty());
        // Unmounting here lets the next pass mount again instead of being refused as a second
        // mount.
        DeleteFileTable();
    }
}

TEST(LumoFileTableTest, AMissingArchiveMountsNothing) {
    TestUtil::TempDir dir;
    EXPECT_FALSE(MountFileTable(dir / "none.pak", 0));
    EXPECT_EQ(GetFileTable(), nullptr);
}

TEST(LumoFileTableTest, ASecondMountFailsAndKeepsTheFirstTable) {
    TestUtil::TempDir dir;
    TestUtil::WriteFileBytes(dir / "a.pak", SampleArchive());
    LumoFileTable other(true);
    other.SetEntry("other.txt", Record(true, 0));
    // b.pak is a valid archive, so the later refusal can only come from a table already being
    // mounted.
    ASSERT_TRUE(other.Save(dir / "b.pak", true));

    ASSERT_TRUE(MountFileTable(dir / "a.pak", 0));
    LumoFileTable* first = GetFileTable();
    EXPECT_FALSE(MountFileTable(dir / "b.pak", 0));
    EXPECT_EQ(GetFileTable(), first);
    EXPECT_NE(first->Find("levels/game.xml"), nullptr);
    EXPECT_EQ(first->Find("other.txt"), nullptr);
}

TEST(LumoFileTableTest, ATableIsFoundAtItsOffsetInsideALargerFile) {
    TestUtil::TempDir dir;
    Bytes bytes(100, 'x');
    Bytes archive = SampleArchive();
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    TestUtil::WriteFileBytes(dir / "game.bin", bytes);
    LumoFileTable table(false);
    // At offset 0 the reader sees the 100 filler bytes instead of the magic, and offset -1 also
    // fails. Only offset 100, where the archive starts, loads all 3 entries.
    EXPECT_FALSE(table.Load(dir / "game.bin", 0));
    EXPECT_FALSE(table.Load(dir / "game.bin", -1));
    ASSERT_TRUE(table.Load(dir / "game.bin", 100));
    EXPECT_EQ(table.GetEntries().size(), 3u);
}

TEST(LumoFileTableTest, ARepeatedNameReadsIntoTheFirstEntry) {
    // Written by hand: "a.txt" with a width, then "A.TXT" with a height only.
    DataSync sync;
    // Building the bytes with DataSync and LumoFileTableInfo::Sync keeps them in the format's own
    // encoding. The length starts at 0 and is patched at offset 4 once the total size is known.
    sync.OpenWrite(64);
    std::string magic = "WXPK";
    sync.SyncBytes(&magic[0], 4);
    int32_t length = 0, version = 2, count = 2;
    sync.SyncLong(length);
    sync.SyncLong(version);
    bool pak = false;
    sync.SyncBool(pak);
    // Flushing after the bool puts the count on a byte boundary, at byte 13 as in the other tests.
    sync.FlushBits();
    sync.SyncLong(count);
    LumoFileTableInfo first, second;
    first.imageWidth = 31;
    second.imageHeight = 17;
    second.present = true;
    std::string name1 = "a.txt", name2 = "A.TXT";
    sync.SyncString(name1);
    first.Sync(sync);
    sync.SyncString(name2);
    second.Sync(sync);
    Bytes bytes(sync.GetWriter()->GetData(), sync.GetWriter()->GetData() + sync.GetWriter()->GetLength());
    PutLong(bytes, 4, static_cast<int32_t>(bytes.size()));

    TestUtil::TempDir dir;
    TestUtil::WriteFileBytes(dir / "t.pak", bytes);
    LumoFileTable table(false);
    ASSERT_TRUE(table.Load(dir / "t.pak", 0));
    // "A.TXT" merges into the entry already read. The spelling "a.txt" and width 31 are kept,
    // while height 17 and presence come from the second record.
    ASSERT_EQ(table.GetEntries().size(), 1u);
    EXPECT_EQ(table.GetEntries().begin()->first, "a.txt");
    const LumoFileTableInfo& merged = table.GetEntries().begin()->second;
    EXPECT_EQ(merged.imageWidth, 31);
    EXPECT_EQ(merged.imageHeight, 17);
    EXPECT_TRUE(merged.present);
}

TEST(LumoFileTableTest, NormalizePackPathFoldsOnlyPairsAfterAnEarlierSlash) {
    // A ".." folds away with its segment only when a slash comes before that segment. "b/../c"
    // stays unchanged, "/b/../c" becomes "/c", and a trailing ".." or a leading "/.." is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/../c", "a/c"},
        {"b/../c", "b/../c"},
        {"/b/../c", "/c"},
        {"a/b/c/../../d", "a/d"},
        {"/../x", "/../x"},
        {"a/b/..", "a/b/.."},
        {"x/images/../images/foo.png", "x/images/foo.png"},
        {"a..b/c", "a..b/c"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizePackPath(c.first), c.second) << c.first;
}

TEST(LumoFileTableTest, FindIgnoresCaseAndNormalisesParentSteps) {
    LumoFileTable table(true);
    table.SetEntry("images/foo.png", Record(true, 1));
    table.SetEntry("x/images/foo.png", Record(true, 2));
    table.SetEntry("loose.txt", Record(false, 0));
    // 0 means no entry is expected, -1 means a non-present entry, and any other number is the
    // stored length that identifies which entry matched. "images/../images/foo.png" does not fold,
    // because no slash precedes its first segment, and "./" and backslashes are not rewritten.
    const std::pair<const char*, int> cases[] = {
        {"images/foo.png", 1},
        {"IMAGES/Foo.PNG", 1},
        {"images/x/../foo.png", 1},
        {"x/images/../images/foo.png", 2},
        {"X/a/b/../../Images/FOO.png", 2},
        {"images/../images/foo.png", 0},
        {"./images/foo.png", 0},
        {"images\\foo.png", 0},
        {"images/foo.pn", 0},
        {"loose.TXT", -1},
    };
    for (const auto& c : cases) {
        const LumoFileTableInfo* entry = table.Find(c.first);
        if (c.second == 0) {
            EXPECT_EQ(entry, nullptr) << c.first;
        } else if (c.second < 0) {
            ASSERT_NE(entry, nullptr) << c.first;
            EXPECT_FALSE(entry->present);
        } else {
            ASSERT_NE(entry, nullptr) << c.first;
            EXPECT_EQ(entry->storedLength, c.second) << c.first;
        }
    }
}

TEST(LumoFileTableTest, HasPathPrefixIgnoresCase) {
    LumoFileTable table(true);
    table.SetEntry("levels/Game.xml", Record(true, 1));
    table.SetEntry("music_mp3/music.mp3", Record(false, 0));
    // Any key that starts with the prefix counts, ignoring case. An empty prefix is true only if
    // the table has at least one entry.
    EXPECT_TRUE(table.HasPathPrefix("Levels/"));
    EXPECT_TRUE(table.HasPathPrefix("levels/game"));
    EXPECT_TRUE(table.HasPathPrefix("MUSIC_MP3/"));
    EXPECT_TRUE(table.HasPathPrefix(""));
    EXPECT_FALSE(table.HasPathPrefix("level/"));
    EXPECT_FALSE(table.HasPathPrefix("levels/Game.xml.bin"));
    EXPECT_FALSE(table.HasPathPrefix("z"));
    EXPECT_FALSE(LumoFileTable(true).HasPathPrefix(""));
}

TEST(LumoFileTableTest, AssignOffsetsCountsOnlyPresentEntries) {
    LumoFileTable table(true);
    table.SetEntry("a", Record(true, 10));
    table.SetEntry("B", Record(false, 99));
    table.SetEntry("c", Record(true, 3));
    table.SetEntry("d", Record(true, 1));
    // Offsets run through the present entries in key order: a at 0, then c at 10 and d at 13. The
    // non-present "B" gets the running value 10 and adds nothing, though its length is 99.
    table.AssignOffsets();
    EXPECT_EQ(table.Find("a")->offset, 0);
    EXPECT_EQ(table.Find("b")->offset, 10);
    EXPECT_EQ(table.Find("c")->offset, 10);
    EXPECT_EQ(table.Find("d")->offset, 13);
}

TEST(LumoFileTableTest, SetEntryKeepsTheFirstSpellingAndClearKeepsTheMode) {
    LumoFileTable table(true);
    table.SetEntry("Images/Foo.png", Record(true, 1));
    // The second spelling updates the existing record, but the key keeps the first spelling.
    table.SetEntry("images/foo.PNG", Record(true, 2));
    ASSERT_EQ(table.GetEntries().size(), 1u);
    EXPECT_EQ(table.GetEntries().begin()->first, "Images/Foo.png");
    EXPECT_EQ(table.GetEntries().begin()->second.storedLength, 2);
    table.Clear();
    EXPECT_TRUE(table.GetEntries().empty());
    EXPECT_TRUE(table.IsPakMode());
}

TEST(LumoFileTableTest, SaveReportsAFailedWrite) {
    TestUtil::TempDir dir;
    TestUtil::WriteFileText(dir / "file", "x");
    LumoFileTable table(true);
    table.SetEntry("a", Record(true, 1));
    // A path inside a regular file cannot be written, so Save returns false.
    EXPECT_FALSE(table.Save(dir / "file/inside.pak", true));
    // Missing parent folders on a writable path are created, so this save succeeds.
    EXPECT_TRUE(table.Save(dir / "new/folder/t.pak", true));
}

struct RangeCase {
    // These values are passed as the length, offset and size arguments of ReadFileRange.
    int32_t length, offset, sizeIn;
    bool ok;
    const char* bytes;
};

TEST(ReadFileRangeTest, ReadsOnlyRangesInsideTheFile) {
    TestUtil::TempDir dir;
    TestUtil::WriteFileText(dir / "f", "0123456789");
    // A length of 0 reads to the end ("456789"), and -1 at offset 10 reads nothing. A positive
    // sizeIn replaces the real size of 10, so with 3 a read of 4 fails while a read of 3 gives
    // "012". A negative sizeIn uses the real size.
    const RangeCase cases[] = {
        {3, 2, 0, true, "234"},
        {0, 4, 0, true, "456789"},
        {-1, 10, 0, true, ""},
        {10, 0, -3, true, "0123456789"},
        {1, 10, 0, false, ""},
        {11, 0, 0, false, ""},
        {0, 11, 0, false, ""},
        {2, -1, 0, false, ""},
        {4, 0, 3, false, ""},
        {3, 0, 3, true, "012"},
        {INT32_MAX, INT32_MAX, 0, false, ""},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.offset << " size " << c.sizeIn);
        // The output vector is pre-filled with "z" so a successful read must replace it rather
        // than append to it.
        std::vector<uint8_t> bytes(3, 'z');
        int32_t size = c.sizeIn;
        ASSERT_EQ(ReadFileRange(dir / "f", bytes, c.length, c.offset, &size), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
        }
        // A positive sizeIn is left unchanged. Otherwise the size is set to the real 10 bytes,
        // even when the read fails.
        EXPECT_EQ(size, c.sizeIn > 0 ? c.sizeIn : 10);
    }
    std::vector<uint8_t> bytes;
    // The size pointer may be null.
    EXPECT_TRUE(ReadFileRange(dir / "f", bytes, 2, 8, nullptr));
    EXPECT_FALSE(ReadFileRange(dir / "missing", bytes, 2, 0, nullptr));
}

} // namespace
