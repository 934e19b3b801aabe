/*
 * Tests mounting a pak archive, a LumoFileTable of entries followed by the members' stored bytes,
 * so that PFileOpen reads members from it by case-insensitive name before falling back to disk.
 * Compressed members are inflated with zlib into memory files, and damaged entries or bytes open
 * as null instead of from disk. File dates, byte locations, mount offsets and failed or repeated
 * mounts are covered too. BuildArchive makes archives through the table's own writer, while one
 * test lays the format out byte by byte. Mounting sets global state (the opener and the file
 * table): the fixture clears it in TearDown, and tests that mount several times call
 * RemovePakInterface and DeleteFileTable between mounts, since a second mount fails.
 */
#include "base/LumoFileTablePak.h"

#include "FileSizeLimit.h"
#include "PFilePtr.h"
#include "TestUtil.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/PFile.h"
#include "base/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace Lumo;

namespace {

using FilePtr = TestUtil::PFilePtr;

// compress picks zlib storage for the member; otherwise its bytes are stored as they are.
struct Member {
    std::string name;
    std::string bytes;
    bool compress;
};

// Compresses at level 9 into a compressBound-sized buffer and shrinks it to the length zlib
// reports; EXPECT rather than ASSERT is used because the function returns a value.
std::string Deflate(const std::string& bytes) {
    uLongf length = compressBound(bytes.size());
    std::string out(length, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                        bytes.size(), 9),
              Z_OK);
    out.resize(length);
    return out;
}

// Writes a pak-mode archive of the members (present, in table order after the table). The tamper step may
// change the records after their offsets are known, to make damaged archives.
std::vector<unsigned char> BuildArchive(const std::vector<Member>& members,
                                        const std::function<void(LumoFileTable&)>& tamper = {}) {
    // fileTime is 1400000000 plus the member's size (so "abc" dates to 1400000003), and
    // unpackedSize 0 marks a stored member. The LessNoCase map gives the appended bytes their
    // case-insensitive name order and overwrites a name that repeats in another case.
    LumoFileTable table(true);
    std::map<std::string, std::string, LessNoCase> stored;
    for (const Member& m : members) {
        LumoFileTableInfo info;
        info.present = true;
        info.fileTime = 1400000000 + static_cast<int32_t>(m.bytes.size());
        std::string data = m.compress ? Deflate(m.bytes) : m.bytes;
        info.unpackedSize = m.compress ? static_cast<int32_t>(m.bytes.size()) : 0;
        info.storedLength = static_cast<int32_t>(data.size());
        table.SetEntry(m.name, info);
        stored[m.name] = data;
    }
    // Offsets are assigned before tamper runs, so tamper sees and may change real offsets and
    // lengths.
    table.AssignOffsets();
    if (tamper)
        tamper(table);
    std::vector<unsigned char> archive = table.SaveToBytes(false);
    for (const auto& entry : stored)
        archive.insert(archive.end(), entry.second.begin(), entry.second.end());
    return archive;
}

// Sizes the buffer by GetSize and expects a single Read call to return every byte.
std::string ReadAll(PFILE* file) {
    std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
    EXPECT_EQ(file->Read(&bytes[0], 1, static_cast<int32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// GetChar returns a negative value at the end, which ends the loop.
std::string ReadChars(PFILE* file) {
    std::string text;
    for (int32_t c = file->GetChar(); c >= 0; c = file->GetChar())
        text.push_back(static_cast<char>(c));
    return text;
}

// GetLine keeps the '\n' of each line; the lines used here fit the 64-byte buffer.
std::vector<std::string> ReadLines(PFILE* file) {
    std::vector<std::string> lines;
    char buffer[64];
    while (file->GetLine(buffer, sizeof buffer))
        lines.push_back(buffer);
    return lines;
}

// "<null>" marks a failed open, distinct from an empty member's "".
std::string OpenAndRead(const char* path, const char* mode = "rb") {
    FilePtr file(PFileOpen(path, mode));
    return file ? ReadAll(file.get()) : "<null>";
}

// Works in a scratch folder that is also the current folder, so that relative member paths reach the disk too.
class PakTest : public ::testing::Test {
protected:
    // Makes the temporary folder current so relative member names also reach the files that tests
    // write there.
    void SetUp() override {
        mOldFolder = GetCurrentFolder();
        ASSERT_TRUE(ChangeFolder(mDir.Path()));
    }
    // Unmounts before restoring the folder, so no opener or table leaks into the next test.
    void TearDown() override {
        RemovePakInterface();
        DeleteFileTable();
        ChangeFolder(mOldFolder);
    }
    // Writes the archive as game.pak and mounts it from offset 0; a mount must produce an opener.
    void Mount(const std::vector<unsigned char>& archive) {
        TestUtil::WriteFileBytes(mDir / "game.pak", archive);
        ASSERT_TRUE(MountPackFile(mDir / "game.pak", 0));
        ASSERT_NE(GetPakInterface(), nullptr);
    }

    TestUtil::TempDir mDir;
    std::string mOldFolder;
};

// Has CRLF endings, an empty line and a lone CR before "x"; text mode drops every CR, leaving
// "endx".
const std::string kText = "line one\r\nline two\r\n\r\nend\rx";
// The explicit length of 7 keeps the embedded NULs; the 3000 'q' bytes follow them.
const std::string kBinary = std::string("\0\1\2\r\n\xff\0", 7) + std::string(3000, 'q');

TEST_F(PakTest, MembersReadBackByteForByteWithRb) {
    Mount(BuildArchive({{"levels/Game.xml", kText, false},
                        {"levels/packed.xml", kText, true},
                        {"images/Big.bin", kBinary, true},
                        {"images/raw.bin", kBinary, false},
                        {"empty.txt", "", false}}));
    // Lookups ignore case and resolve "x/../"; the empty member is included.
    const std::pair<const char*, std::string> cases[] = {
        {"levels/Game.xml", kText},  {"LEVELS/game.XML", kText},  {"levels/packed.xml", kText},
        {"images/big.bin", kBinary}, {"images/raw.bin", kBinary}, {"images/x/../raw.bin", kBinary},
        {"empty.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        FilePtr file(PFileOpen(c.first, "rb"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetSize(), static_cast<int32_t>(c.second.size()));
        EXPECT_EQ(ReadAll(file.get()), c.second);
        EXPECT_TRUE(file->AtEnd());
        EXPECT_EQ(file->GetChar(), -1);
        // Seek with origin 0 returns 0, and Tell is clamped to the size, giving 0 for the empty
        // member.
        ASSERT_EQ(file->Seek(3, 0), 0);
        EXPECT_EQ(file->Tell(), c.second.size() >= 3 ? 3 : static_cast<int32_t>(c.second.size()));
    }
}

// In "r" mode GetChar and GetLine drop CRs while Read returns the raw bytes; in "rb" mode GetChar
// keeps them.
TEST_F(PakTest, TextModeDropsCarriageReturnsInCharsAndLinesButNotInRead) {
    Mount(BuildArchive({{"stored.txt", kText, false}, {"packed.txt", kText, true}}));
    const std::string withoutCr = "line one\nline two\n\nendx";
    for (const char* path : {"stored.txt", "packed.txt"}) {
        SCOPED_TRACE(path);
        FilePtr chars(PFileOpen(path, "r"));
        ASSERT_NE(chars, nullptr);
        EXPECT_EQ(ReadChars(chars.get()), withoutCr);

        FilePtr lines(PFileOpen(path, "r"));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(ReadLines(lines.get()), (std::vector<std::string>{"line one\n", "line two\n", "\n", "endx"}));

        FilePtr whole(PFileOpen(path, "r"));
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(ReadAll(whole.get()), kText);

        FilePtr binary(PFileOpen(path, "rb"));
        ASSERT_NE(binary, nullptr);
        EXPECT_EQ(ReadChars(binary.get()), kText);
    }
}

// A compressed member opens as a MemFile that owns its inflated bytes, while a stored member is
// not a MemFile.
TEST_F(PakTest, CompressedMembersAreMemoryFilesThatCanBeTakenOver) {
    Mount(BuildArchive({{"packed.bin", kBinary, true}, {"stored.bin", kBinary, false}}));
    FilePtr packed(PFileOpen("packed.bin", "rb"));
    ASSERT_NE(packed, nullptr);
    MemFile* memory = packed->AsMemFile();
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(memory->OwnsData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory->GetData()), kBinary.size()), kBinary);
    FilePtr stored(PFileOpen("stored.bin", "rb"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->AsMemFile(), nullptr);
}

// loose.txt is a default-constructed entry added after offsets are assigned: it is listed but
// opens from disk. FOpen with true as the third argument gives only members held in the archive.
TEST_F(PakTest, TheArchiveWinsAndEverythingElseComesFromDisk) {
    LumoFileTableInfo loose;
    Mount(BuildArchive({{"both.txt", "from archive", false}, {"packed.txt", "packed", true}},
                       [&](LumoFileTable& table) { table.SetEntry("loose.txt", loose); }));
    TestUtil::WriteFileText(mDir / "both.txt", "from disk");
    TestUtil::WriteFileText(mDir / "loose.txt", "loose on disk");
    TestUtil::WriteFileText(mDir / "only.txt", "only on disk");

    EXPECT_EQ(OpenAndRead("both.txt"), "from archive");
    EXPECT_EQ(OpenAndRead("loose.txt"), "loose on disk");
    EXPECT_EQ(OpenAndRead("only.txt"), "only on disk");
    EXPECT_EQ(OpenAndRead("missing.txt"), "<null>");

    PakInterface* pak = GetPakInterface();
    const std::pair<const char*, bool> archiveOnly[] = {
        {"both.txt", true}, {"packed.txt", true}, {"loose.txt", false}, {"only.txt", false}};
    for (const auto& c : archiveOnly) {
        FilePtr file(pak->FOpen(c.first, "rb", true));
        EXPECT_EQ(file != nullptr, c.second) << c.first;
    }
}

// Append and write modes bypass the archive: the opener returns null for them and PFileOpen opens
// on disk. Reading still prefers the archive, and "Rb" with a capital R counts as reading.
TEST_F(PakTest, ModesWithoutReadingNeverConsultTheArchive) {
    Mount(BuildArchive({{"both.txt", "from archive", false}}));
    TestUtil::WriteFileText(mDir / "both.txt", "from disk");
    PakInterface* pak = GetPakInterface();
    EXPECT_EQ(pak->FOpen("both.txt", "ab", true), nullptr);
    EXPECT_EQ(pak->FOpen("both.txt", "w", true), nullptr);
    {
        FilePtr append(PFileOpen("both.txt", "ab"));
        ASSERT_NE(append, nullptr);
        EXPECT_EQ(append->AsMemFile(), nullptr);
    }
    {
        FilePtr write(PFileOpen("new.txt", "w"));
        ASSERT_NE(write, nullptr);
    }
    EXPECT_TRUE(PathExists(mDir / "new.txt"));
    EXPECT_EQ(OpenAndRead("both.txt"), "from archive");
    FilePtr upper(pak->FOpen("both.txt", "Rb", true));
    EXPECT_NE(upper, nullptr);
}

// Damaged sizes make the one entry unreadable: it opens as null (never from disk), and the other members still
// read. An entry whose stored bytes do not lie inside the file has no location either.
struct EntryDamage {
    const char* name;
    bool compress;
    bool locatable;
    std::function<void(LumoFileTableInfo&)> damage;
};

TEST_F(PakTest, DamagedEntrySizesOpenAsNull) {
    // Damage to the offset or the stored length moves the bytes out of the file, so the entry
    // cannot be located; damage to the unpacked size alone leaves the location intact. "Stored
    // bytes said to be compressed" makes raw bytes go through inflation.
    const EntryDamage cases[] = {
        {"negative stored length", false, false, [](LumoFileTableInfo& e) { e.storedLength = -1; }},
        {"stored length past the end", false, false, [](LumoFileTableInfo& e) { e.storedLength += 1; }},
        {"largest stored length", false, false, [](LumoFileTableInfo& e) { e.storedLength = INT32_MAX; }},
        {"negative offset", false, false, [](LumoFileTableInfo& e) { e.offset = -5; }},
        {"offset past the end", false, false, [](LumoFileTableInfo& e) { e.offset = 1 << 20; }},
        {"largest offset", false, false, [](LumoFileTableInfo& e) { e.offset = INT32_MAX; }},
        {"negative unpacked size", false, true, [](LumoFileTableInfo& e) { e.unpackedSize = -100; }},
        {"stored bytes said to be compressed", false, true,
         [](LumoFileTableInfo& e) { e.unpackedSize = e.storedLength; }},
        {"largest unpacked size", true, true, [](LumoFileTableInfo& e) { e.unpackedSize = INT32_MAX; }},
        {"unpacked size one too small", true, true, [](LumoFileTableInfo& e) { e.unpackedSize -= 1; }},
        {"unpacked size one too large", true, true, [](LumoFileTableInfo& e) { e.unpackedSize += 1; }},
        {"compressed, stored length short", true, true, [](LumoFileTableInfo& e) { e.storedLength -= 1; }},
        {"compressed, stored length 0", true, true, [](LumoFileTableInfo& e) { e.storedLength = 0; }},
        {"compressed, stored length past end", true, false, [](LumoFileTableInfo& e) { e.storedLength += 1000; }},
        {"compressed, negative offset", true, false, [](LumoFileTableInfo& e) { e.offset = -1; }},
    };
    const std::string victim(2000, 'v');
    for (const EntryDamage& c : cases) {
        SCOPED_TRACE(c.name);
        // The victim is last in the data area, so "one past" its stored bytes is past the end of the file.
        Mount(BuildArchive({{"a-good.txt", "good", c.compress}, {"z-victim.txt", victim, c.compress}},
                           [&](LumoFileTable& table) { c.damage(*table.Find("z-victim.txt")); }));
        // A disk file of the same name shows that the damaged entry does not fall back to disk.
        TestUtil::WriteFileText(mDir / "z-victim.txt", "disk copy");
        EXPECT_EQ(OpenAndRead("z-victim.txt"), "<null>");
        EXPECT_EQ(OpenAndRead("z-victim.txt", "r"), "<null>");
        EXPECT_EQ(OpenAndRead("a-good.txt"), "good");
        std::string path = "unchanged";
        int32_t offset = -7, length = -7;
        // On failure the output arguments must be left as they were.
        EXPECT_EQ(GetPakInterface()->FindFileLocation("z-victim.txt", path, offset, length), c.locatable);
        if (!c.locatable) {
            EXPECT_EQ(path, "unchanged");
            EXPECT_EQ(offset, -7);
        }
        // Unmounts before the next case, since a second mount would fail.
        RemovePakInterface();
        DeleteFileTable();
    }
}

TEST_F(PakTest, DamagedCompressedBytesOpenAsNull) {
    // The only member is last, so the end of the archive is the end of its zlib stream.
    std::vector<unsigned char> archive = BuildArchive({{"packed.txt", std::string(500, 'p'), true}});
    archive[archive.size() - 3] ^= 0x55; // inside the checksum at the end of the zlib stream
    Mount(archive);
    EXPECT_EQ(OpenAndRead("packed.txt"), "<null>");
}

// Stored bytes of many kinds, good and damaged, each as the one compressed member of an archive: the member opens,
// with uncompress's bytes, exactly when uncompress takes the bytes to the recorded size.
TEST_F(PakTest, CompressedMembersOpenExactlyWhenUncompressTakesTheirBytes) {
    // About 400 CRLF lines with varying numbers, so deflate has repeats to work on.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "<Customer Id=\"" + std::to_string(i * 37 % 1000) + "\"/>\r\n";
    const std::string good = Deflate(text);
    // The same text with the smallest window and fastest level, and as one stored block.
    std::string small(compressBound(text.size()), '\0');
    {
        z_stream stream = {};
        // Compression level 1 with window bits 9 and memory level 8, the same text encoded
        // differently from Deflate's.
        ASSERT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, 9, 8, Z_DEFAULT_STRATEGY), Z_OK);
        stream.next_in = reinterpret_cast<Bytef*>(&text[0]);
        stream.avail_in = uInt(text.size());
        stream.next_out = reinterpret_cast<Bytef*>(&small[0]);
        stream.avail_out = uInt(small.size());
        ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        small.resize(stream.total_out);
        deflateEnd(&stream);
    }
    // Level 0 makes zlib emit stored blocks.
    uLongf storedLength = compressBound(text.size());
    std::string plain(storedLength, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(&plain[0]), &storedLength, reinterpret_cast<const Bytef*>(text.data()),
                        text.size(), 0),
              Z_OK);
    plain.resize(storedLength);
    // Returns a copy of the good stream with one byte XORed by the given bits.
    const auto flipped = [&](size_t at, char bits) {
        std::string s = good;
        s[at] = char(s[at] ^ bits);
        return s;
    };
    // The header made over with a valid own check: the method nibble, a window beyond 32 KiB, a preset dictionary.
    const auto header = [&](unsigned method, unsigned flags) {
        std::string s = good;
        // The outer % 31 turns a needed check of 31 into 0 when the sum is already a multiple.
        flags = (flags & ~31u) | (31 - (method * 256 + (flags & ~31u)) % 31) % 31;
        s[0] = char(method);
        s[1] = char(flags);
        return s;
    };
    const int32_t size = int32_t(text.size());
    const struct {
        const char* what;
        std::string stored;
        int32_t recorded;
    } cases[] = {
        {"good", good, size},
        {"smallest window, level 1", small, size},
        {"one stored block", plain, size},
        {"bytes after the checksum", good + "trailing", size},
        {"recorded one short", good, size - 1},
        {"recorded one long", good, size + 1},
        {"checksum damaged", flipped(good.size() - 1, 0x01), size},
        {"checksum cut", good.substr(0, good.size() - 2), size},
        {"only the deflate data", good.substr(0, good.size() - 4), size},
        {"header check wrong", flipped(1, 0x01), size},
        {"method 7", header(0x77, 0x9C), size},
        {"window 64 KiB", header(0x88, 0x9C), size},
        {"preset dictionary", header(0x78, 0x9C | 0x20), size},
        {"deflate data damaged", flipped(good.size() / 2, 0x5A), size},
        {"two bytes", good.substr(0, 2), size},
        {"one byte", good.substr(0, 1), size},
    };
    for (const auto& c : cases) {
        // The expected member is whatever uncompress yields into a buffer of the recorded size; at
        // least one byte keeps &expected[0] valid. "takes" needs both Z_OK and exactly the
        // recorded length.
        std::string expected(size_t(std::max(c.recorded, 1)), '\0');
        uLongf length = uLongf(c.recorded);
        const bool takes =
            uncompress(reinterpret_cast<Bytef*>(&expected[0]), &length, reinterpret_cast<const Bytef*>(c.stored.data()),
                       uLong(c.stored.size())) == Z_OK &&
            length == uLongf(c.recorded);
        // Built by hand rather than with BuildArchive because the recorded size may differ from
        // the true length.
        LumoFileTable table(true);
        LumoFileTableInfo info;
        info.present = true;
        info.storedLength = int32_t(c.stored.size());
        info.unpackedSize = c.recorded;
        table.SetEntry("packed.txt", info);
        table.AssignOffsets();
        std::vector<unsigned char> archive = table.SaveToBytes(false);
        archive.insert(archive.end(), c.stored.begin(), c.stored.end());
        Mount(archive);
        EXPECT_EQ(OpenAndRead("packed.txt"), takes ? expected.substr(0, size_t(c.recorded)) : "<null>") << c.what;
        RemovePakInterface();
        DeleteFileTable();
    }
}

// A zlib stream of 23 bytes: header, one stored block of the 12 bytes "hello, world", and its Adler-32.
std::string TwentyThreeByteStream() {
    // After the 0x78 0x01 header, 0x01 starts the final stored block, 0x0C 0x00 is its length 12,
    // and 0xF3 0xFF is that length's complement.
    const std::string data = "hello, world";
    std::string stream = {'\x78', '\x01', '\x01', '\x0C', '\x00', '\xF3', '\xFF'};
    stream += data;
    // adler32(0, nullptr, 0) gives the starting value for the checksum.
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    // The checksum is appended most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back(char((adler >> shift) & 0xFF));
    return stream;
}

TEST_F(PakTest, AHugeUnpackedSizeIsRefusedBeforeAnythingIsAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
#endif
    const std::string stream = TwentyThreeByteStream();
    ASSERT_EQ(stream.size(), 23u);
    // The member is stored as it is, but its unpackedSize becomes 1610612736 (1.5 GiB), so opening
    // it treats the 23 bytes as compressed data of that size.
    Mount(BuildArchive({{"huge.bin", stream, false}},
                       [](LumoFileTable& table) { table.Find("huge.bin")->unpackedSize = 1610612736; }));
    // In a child whose address space can grow by 512 MiB at most, allocating the claimed 1.5 GiB would fail
    // (and end the child), so a clean exit shows that nothing of that size was asked for.
    EXPECT_EXIT(std::_Exit(TestSupport::OpenUnderAddressSpaceLimit("huge.bin", 512)), ::testing::ExitedWithCode(0), "");
}

// Little-endian fields of the archive layout, appended one byte at a time.
void Put16(std::vector<unsigned char>& out, uint32_t value) {
    // Low byte first.
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}
// Low half first, so 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<unsigned char>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// An archive laid out by hand from the format (not by the table's own writer): a stored member, a compressed
// image with its recorded size, and an entry that is listed but not present.
TEST_F(PakTest, AnArchiveWrittenByteByByteFromTheLayoutReadsBack) {
    const std::string plain = "hello";
    const std::string picture(300, 'p');
    const std::string packed = Deflate(picture);
    struct Entry {
        std::string name;
        unsigned char flags; // 1 width, 2 height, 4 unpacked size, 8 present
        uint32_t width, height, unpacked, time, offset, stored;
    };
    // a.txt is present at offset 0 with length 5, b.txt has only a name, and the image has all
    // four fields at offset 5, right after "hello"; offsets count from the end of the table.
    const Entry entries[] = {
        {"a.txt", 0x08, 0, 0, 0, 1400000001, 0, uint32_t(plain.size())},
        {"b.txt", 0x00, 0, 0, 0, 0, 0, 0},
        {"images/Pic.png", 0x0F, 640, 48, uint32_t(picture.size()), 1400000002, uint32_t(plain.size()),
         uint32_t(packed.size())},
    };
    std::vector<unsigned char> body;
    // Each record is a 16-bit name length, the name and a flag byte, then width, height and
    // unpacked size if flagged, then time, offset and stored length for a present entry.
    for (const Entry& e : entries) {
        Put16(body, uint32_t(e.name.size()));
        body.insert(body.end(), e.name.begin(), e.name.end());
        body.push_back(e.flags);
        if (e.flags & 1)
            Put16(body, e.width);
        if (e.flags & 2)
            Put16(body, e.height);
        if (e.flags & 4)
            Put32(body, e.unpacked);
        if (e.flags & 8) {
            Put32(body, e.time);
            Put32(body, e.offset);
            Put32(body, e.stored);
        }
    }
    // The header is 17 bytes: magic 4, length 4, version 4, mode 1, count 4.
    std::vector<unsigned char> archive = {'W', 'X', 'P', 'K'};
    Put32(archive, uint32_t(17 + body.size())); // the table length L, header included
    Put32(archive, 2);                          // version
    archive.push_back(0x01);                    // pak mode
    Put32(archive, 3);                          // entry count
    archive.insert(archive.end(), body.begin(), body.end());
    ASSERT_EQ(archive.size(), 17 + body.size());
    archive.insert(archive.end(), plain.begin(), plain.end());
    archive.insert(archive.end(), packed.begin(), packed.end());
    Mount(archive);

    EXPECT_EQ(OpenAndRead("a.txt"), plain);
    // Found despite the different case, and inflated to the 300 recorded bytes.
    EXPECT_EQ(OpenAndRead("IMAGES/pic.PNG"), picture);
    EXPECT_EQ(OpenAndRead("b.txt"), "<null>") << "listed but not present, and not on disk either";
    // The mounted table also keeps the image dimensions and recorded size.
    const LumoFileTableInfo* image = GetFileTable()->Find("images/pic.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageWidth, 640);
    EXPECT_EQ(image->imageHeight, 48);
    EXPECT_EQ(image->unpackedSize, 300);
    EXPECT_EQ(GetPakInterface()->GetFileDate("a.txt"), 1400000001);
    EXPECT_EQ(GetPakInterface()->GetFileDate("images/pic.png"), 1400000002);
    const LumoFileTableInfo* absent = GetFileTable()->Find("B.TXT");
    ASSERT_NE(absent, nullptr);
    EXPECT_FALSE(absent->present);
}

// A stored time of 0 is reported as 1, leaving 0 for a missing file. loose.txt is listed but not
// present, so its archive time of 99 is passed over for the disk time.
TEST_F(PakTest, FileDatesComeFromTheArchiveThenTheDisk) {
    Mount(BuildArchive({{"timed.txt", "abc", false}, {"zero.txt", "", false}}, [](LumoFileTable& table) {
        table.Find("zero.txt")->fileTime = 0;
        LumoFileTableInfo loose;
        loose.fileTime = 99;
        table.SetEntry("loose.txt", loose);
    }));
    TestUtil::WriteFileText(mDir / "loose.txt", "x");
    TestUtil::WriteFileText(mDir / "disk.txt", "x");
    ASSERT_TRUE(SetFileTime(mDir / "loose.txt", 1500000000));
    ASSERT_TRUE(SetFileTime(mDir / "disk.txt", 1500000001));
    PakInterface* pak = GetPakInterface();
    EXPECT_EQ(pak->GetFileDate("timed.txt"), 1400000003);
    EXPECT_EQ(pak->GetFileDate("TIMED.txt"), 1400000003);
    EXPECT_EQ(pak->GetFileDate("zero.txt"), 1);
    EXPECT_EQ(pak->GetFileDate("loose.txt"), 1500000000);
    EXPECT_EQ(pak->GetFileDate("disk.txt"), 1500000001);
    EXPECT_EQ(pak->GetFileDate("missing.txt"), 0);
    EXPECT_EQ(pak->ReservedQuery(), 0);
}

// The offset indexes game.pak itself, mounted here at 0, and a compressed member's location covers
// its deflate bytes, not the inflated ones.
TEST_F(PakTest, FindFileLocationPointsAtTheStoredBytes) {
    const std::string packedText(300, 'c');
    Mount(BuildArchive({{"a.txt", "first", false}, {"b.txt", packedText, true}, {"c.txt", "third", false}}));
    std::vector<unsigned char> archive = TestUtil::ReadFileBytes(mDir / "game.pak");
    PakInterface* pak = GetPakInterface();
    const std::pair<const char*, std::string> cases[] = {
        {"a.txt", "first"}, {"B.TXT", Deflate(packedText)}, {"c.txt", "third"}};
    for (const auto& c : cases) {
        std::string path;
        int32_t offset = 0, length = 0;
        ASSERT_TRUE(pak->FindFileLocation(c.first, path, offset, length)) << c.first;
        EXPECT_EQ(path, mDir / "game.pak");
        EXPECT_EQ(std::string(archive.begin() + offset, archive.begin() + offset + length), c.second) << c.first;
    }
    std::string path = "unchanged";
    int32_t offset = 0, length = 0;
    EXPECT_FALSE(pak->FindFileLocation("missing.txt", path, offset, length));
    EXPECT_EQ(path, "unchanged");
}

// Two handles on a.txt keep separate positions: "again" reads at i = 0, 3, 6 and 9, four
// characters, so Tell is 4.
TEST_F(PakTest, OpenMembersReadIndependently) {
    Mount(BuildArchive({{"a.txt", "AAAAAAAAAA", false}, {"b.txt", "BBBBBBBBBB", false}}));
    FilePtr a(PFileOpen("a.txt", "rb"));
    FilePtr b(PFileOpen("b.txt", "rb"));
    FilePtr again(PFileOpen("a.txt", "rb"));
    ASSERT_TRUE(a && b && again);
    std::string fromA, fromB, fromAgain;
    for (int i = 0; i < 10; ++i) {
        fromA.push_back(static_cast<char>(a->GetChar()));
        fromB.push_back(static_cast<char>(b->GetChar()));
        if (i % 3 == 0)
            fromAgain.push_back(static_cast<char>(again->GetChar()));
    }
    EXPECT_EQ(fromA, "AAAAAAAAAA");
    EXPECT_EQ(fromB, "BBBBBBBBBB");
    EXPECT_EQ(fromAgain, "AAAA");
    EXPECT_EQ(a->GetChar(), -1);
    EXPECT_EQ(again->Tell(), 4);
}

// 1000 filler bytes come before the archive, and mounting from offset 1000 finds it.
TEST_F(PakTest, MountingWorksAtAnOffsetInsideALargerFile) {
    std::vector<unsigned char> bytes(1000, 'j');
    std::vector<unsigned char> archive = BuildArchive({{"a.txt", "inside", false}, {"b.txt", kBinary, true}});
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    TestUtil::WriteFileBytes(mDir / "joined.bin", bytes);
    ASSERT_TRUE(MountPackFile(mDir / "joined.bin", 1000));
    EXPECT_EQ(OpenAndRead("a.txt"), "inside");
    EXPECT_EQ(OpenAndRead("b.txt"), kBinary);
}

// A table made with false has no stored bytes: mounting it returns false and sets no opener, yet
// the table stays available and Find ignores case.
TEST_F(PakTest, ALooseFileTableStaysMountedWithoutAnOpener) {
    LumoFileTable table(false);
    LumoFileTableInfo image;
    image.imageWidth = 64;
    table.SetEntry("images/a.png", image);
    ASSERT_TRUE(table.Save(mDir / "loose.pak", false));
    EXPECT_FALSE(MountPackFile(mDir / "loose.pak", 0));
    EXPECT_EQ(GetPakInterface(), nullptr);
    ASSERT_NE(GetFileTable(), nullptr);
    EXPECT_EQ(GetFileTable()->Find("IMAGES/A.PNG")->imageWidth, 64);
}

// The second mount returns false, and the first opener and its contents stay in use.
TEST_F(PakTest, ASecondMountFailsAndKeepsTheFirstOpener) {
    Mount(BuildArchive({{"a.txt", "first", false}}));
    PakInterface* opener = GetPakInterface();
    TestUtil::WriteFileBytes(mDir / "second.pak", BuildArchive({{"a.txt", "second", false}}));
    EXPECT_FALSE(MountPackFile(mDir / "second.pak", 0));
    EXPECT_EQ(GetPakInterface(), opener);
    EXPECT_EQ(OpenAndRead("a.txt"), "first");
}

TEST_F(PakTest, ADamagedArchiveMountsNothingAndFilesComeFromDisk) {
    std::vector<unsigned char> archive = BuildArchive({{"a.txt", "archive", false}});
    // Byte 8 is the first byte of the version field, after the 4-byte magic and 4-byte length.
    archive[8] = 3; // version
    TestUtil::WriteFileBytes(mDir / "bad.pak", archive);
    TestUtil::WriteFileText(mDir / "a.txt", "disk");
    EXPECT_FALSE(MountPackFile(mDir / "bad.pak", 0));
    EXPECT_EQ(GetFileTable(), nullptr);
    EXPECT_EQ(GetPakInterface(), nullptr);
    EXPECT_EQ(OpenAndRead("a.txt"), "disk");
}

// Once the archive file is gone, members open as null rather than from disk, and FindFileLocation
// fails.
TEST_F(PakTest, AnArchiveThatDisappearsGivesNullMembers) {
    Mount(BuildArchive({{"a.txt", "archive", false}, {"b.txt", "packed", true}}));
    ASSERT_TRUE(RemoveFile(mDir / "game.pak"));
    TestUtil::WriteFileText(mDir / "a.txt", "disk");
    EXPECT_EQ(OpenAndRead("a.txt"), "<null>");
    EXPECT_EQ(OpenAndRead("b.txt"), "<null>");
    std::string path;
    int32_t offset = 0, length = 0;
    EXPECT_FALSE(GetPakInterface()->FindFileLocation("a.txt", path, offset, length));
}

} // namespace
