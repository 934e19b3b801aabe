/*
 * Tests FileReader, which returns one character per GetChar call. A byte-order mark selects UTF-8
 * or UTF-16 decoding; without one, each byte is one character. A bad sequence reads as -1 and sets
 * HasError, and the end of the source also reads as -1. Line numbers start at 1 and rise with each
 * line feed read. Characters can be put back, and pushed-back text is read before them. Sources
 * can be disk files, strings, or archive members served through an installed PakInterface;
 * MemoryPak records the open modes it is asked for.
 */
#include "base/FileReader.h"

#include "TestUtil.h"
#include "base/PFile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using Lumo::FileReader;

namespace {

// expected is the exact run of GetChar results; the next read must then give -1 and AtEnd must be
// true.
struct DecodeCase {
    const char* name;
    std::vector<unsigned char> bytes;
    std::vector<int32_t> expected;
    bool error;
};

const std::vector<unsigned char> kUtf8Mark = {0xEF, 0xBB, 0xBF};

// Puts the UTF-8 mark in front so the reader decodes the body as UTF-8.
std::vector<unsigned char> Utf8(std::vector<unsigned char> body) {
    body.insert(body.begin(), kUtf8Mark.begin(), kUtf8Mark.end());
    return body;
}

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class FileReaderDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FileReaderDecodeTest, Decodes) {
    const DecodeCase& c = GetParam();
    TestUtil::TempDir dir;
    std::string path = dir / "input";
    TestUtil::WriteFileBytes(path, c.bytes);
    FileReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    std::vector<int32_t> got;
    // Reads only as many characters as expected, so a case without a trailing -1 checks that the
    // very next read ends the source.
    for (size_t i = 0; i < c.expected.size(); ++i)
        got.push_back(reader.GetChar());
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(reader.HasError(), c.error);
    EXPECT_EQ(reader.GetChar(), -1);
    EXPECT_TRUE(reader.AtEnd());
}

// Without a mark, a carriage return stays 13. UTF-16 surrogate units come back one at a time, and
// a lone last byte of UTF-16 is dropped. In the error cases, reading goes on after the bad
// sequence, as the trailing letters show. The lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FileReaderDecodeTest,
    ::testing::Values(
        DecodeCase{"BytesWithoutMark", {0x41, 0x42}, {'A', 'B', -1}, false},
        DecodeCase{"HighBytesWithoutMark", {0xE9, 0x0D, 0x0A}, {0xE9, 13, '\n', -1}, false},
        DecodeCase{"ShortFile", {0x41}, {'A', -1}, false}, DecodeCase{"EmptyFile", {}, {-1}, false},
        DecodeCase{"Utf8TwoBytes", Utf8({0xC3, 0xA9}), {0xE9, -1}, false},
        DecodeCase{"Utf8FourBytes", Utf8({0xF0, 0x9F, 0x98, 0x80, 'x'}), {0x1F600, 'x'}, false},
        DecodeCase{"Utf8FiveBytes", Utf8({0xF8, 0x88, 0x80, 0x80, 0x80}), {0x200000}, false},
        DecodeCase{"Utf16Le", {0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00}, {'A', '\n', -1}, false},
        DecodeCase{"Utf16Be", {0xFE, 0xFF, 0x00, 0x41, 0x20, 0xAC}, {'A', 0x20AC, -1}, false},
        DecodeCase{"Utf16SurrogatesStaySeparate", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, {0xD83D, 0xDE00}, false},
        DecodeCase{"Utf16OddTrailingByte", {0xFF, 0xFE, 0x41, 0x00, 0x42}, {'A', -1}, false},
        DecodeCase{"OverlongNul", Utf8({0xC0, 0x80}), {-1}, true},
        DecodeCase{"OverlongThreeBytes", Utf8({0xE0, 0x80, 0x80}), {-1}, true},
        DecodeCase{"OverlongFourBytes", Utf8({0xF0, 0x80, 0x80, 0x80}), {-1}, true},
        DecodeCase{"OverlongFiveBytes", Utf8({0xF8, 0x80, 0x80, 0x80, 0x80}), {-1}, true},
        DecodeCase{"Surrogate", Utf8({0xED, 0xA0, 0x80}), {-1}, true},
        DecodeCase{"NonCharacterFFFE", Utf8({0xEF, 0xBF, 0xBE}), {-1}, true},
        DecodeCase{"LoneContinuationThenAscii", Utf8({0x80, 'A'}), {-1, 'A'}, true},
        DecodeCase{"SixByteLead", Utf8({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), {-1, -1, -1, -1, -1, -1}, true},
        DecodeCase{"TruncatedSequence", Utf8({0xE2, 0x82}), {-1}, true},
        DecodeCase{"BadContinuation", Utf8({0xC3, 'A', 'B'}), {-1, 'B'}, true}),
    [](const ::testing::TestParamInfo<DecodeCase>& test) { return test.param.name; });

TEST(FileReaderTest, PushBackTextIsReadBeforeTheStack) {
    FileReader reader;
    reader.SetStringSource(std::string());
    // Put-back characters form a stack read after any pushed-back text; when both run out, the
    // empty string source gives -1.
    reader.PutBackChar('z');
    reader.PushBackText(Lumo::UniString("ab"));
    EXPECT_EQ(reader.GetChar(), 'a');
    EXPECT_EQ(reader.GetChar(), 'b');
    EXPECT_EQ(reader.GetChar(), 'z');
    EXPECT_EQ(reader.GetChar(), -1);
}

TEST(FileReaderTest, PutBackKeepsSixteenBitsAndLinesCountAgain) {
    FileReader reader;
    reader.SetStringSource(std::string("\n"));
    EXPECT_EQ(reader.GetChar(), '\n');
    // One line feed has been read, so the count moves from 1 to 2.
    EXPECT_EQ(reader.GetLineNumber(), 2);
    reader.PutBackChar('\n');
    EXPECT_EQ(reader.GetChar(), '\n');
    // A put-back line feed is counted again when it is reread.
    EXPECT_EQ(reader.GetLineNumber(), 3);
    reader.PutBackChar(0x12345);
    // Only the low 16 bits are kept, so 0x12345 comes back as 0x2345.
    EXPECT_EQ(reader.GetChar(), 0x2345);
}

TEST(FileReaderTest, StringSources) {
    FileReader reader;
    Lumo::UniString text("a");
    // A UniString source yields its characters whole, including this one above 8 bits; a string
    // source has an empty file name.
    text.PushBack(0x20ACu);
    reader.SetStringSource(text);
    EXPECT_EQ(reader.GetFileName(), "");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.GetChar(), 'a');
    EXPECT_EQ(reader.GetChar(), 0x20AC);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.GetChar(), -1);

    // A std::string source gives one character per byte, so 0xE9 comes back unchanged.
    reader.SetStringSource(std::string("\xE9\n"));
    EXPECT_EQ(reader.GetChar(), 0xE9);
    EXPECT_EQ(reader.GetChar(), '\n');
    EXPECT_EQ(reader.GetLineNumber(), 2);
    // A new source starts counting lines afresh.
    reader.SetStringSource(std::string("x"));
    EXPECT_EQ(reader.GetLineNumber(), 1);
}

TEST(FileReaderTest, OpeningClosesTheOldSourceAndRemembersThePath) {
    TestUtil::TempDir dir;
    std::string path = dir / "f.txt";
    TestUtil::WriteFileText(path, "\nq");
    FileReader reader;
    reader.SetStringSource(std::string("leftover"));
    // Opening the file replaces the string source, so "leftover" is never read.
    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_EQ(reader.GetFileName(), path);
    EXPECT_EQ(reader.GetChar(), '\n');
    EXPECT_EQ(reader.GetLineNumber(), 2);
    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_EQ(reader.GetLineNumber(), 1);
    EXPECT_EQ(reader.GetChar(), '\n');
    EXPECT_EQ(reader.GetChar(), 'q');

    // A failed open still records the path and leaves a source that is at its end.
    EXPECT_FALSE(reader.OpenFile(dir / "missing.txt"));
    EXPECT_EQ(reader.GetFileName(), dir / "missing.txt");
    EXPECT_EQ(reader.GetChar(), -1);
    EXPECT_TRUE(reader.AtEnd());
}

// Serves every path from memory, as a text-mode or binary member depending on the mode asked for.
class MemoryPak : public PakInterface {
public:
    explicit MemoryPak(std::string content) : mContent(std::move(content)) {}
    // Each open copies the content into a new block handed to MemFile with the last argument true,
    // and records the mode asked for.
    PFILE* FOpen(const char*, const char* mode, bool) override {
        uint8_t* block = new uint8_t[mContent.size()];
        std::memcpy(block, mContent.data(), mContent.size());
        modes.push_back(mode);
        return Lumo::MemFile::New(block, static_cast<int32_t>(mContent.size()), mode, true);
    }
    int32_t GetFileDate(const char*) override { return 1; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }
    std::vector<std::string> modes;

private:
    std::string mContent;
};

TEST(FileReaderTest, ArchiveMembersWithoutMarkDropCarriageReturns) {
    MemoryPak* pak = new MemoryPak("a\r\nb");
    InstallPakInterface(pak);
    FileReader reader;
    ASSERT_TRUE(reader.OpenFile("any.xml"));
    EXPECT_EQ(reader.GetChar(), 'a');
    EXPECT_EQ(reader.GetChar(), '\n');
    EXPECT_EQ(reader.GetChar(), 'b');
    EXPECT_EQ(reader.GetChar(), -1);
    // Without a mark the member is opened once, in mode "r", and "\r\n" reads as a single line
    // feed.
    EXPECT_EQ(pak->modes, std::vector<std::string>{"r"});
    reader.CloseFile();
    RemovePakInterface();
}

TEST(FileReaderTest, Utf16ArchiveMembersKeepUnitsHoldingByte13) {
    // U+0A0D is stored as the bytes 0D 0A: a text-mode read would lose the 0D.
    MemoryPak* pak = new MemoryPak(std::string("\xFF\xFE\x0D\x0A\x41\x00", 6));
    InstallPakInterface(pak);
    FileReader reader;
    ASSERT_TRUE(reader.OpenFile("any.xml"));
    EXPECT_EQ(reader.GetChar(), 0x0A0D);
    EXPECT_EQ(reader.GetChar(), 'A');
    EXPECT_EQ(reader.GetChar(), -1);
    // After the UTF-16 mark the member is opened again in "rb", so raw bytes, including the 0D,
    // reach the decoder.
    EXPECT_EQ(pak->modes, (std::vector<std::string>{"r", "rb"}));
    reader.CloseFile();
    RemovePakInterface();
}

// A UTF-16 member with a lone last byte once kept the source from ever reaching its end.
TEST(FileReaderTest, OddUtf16ArchiveMemberEnds) {
    std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(TestUtil::FixturePath("utf16-odd-length.txt"));
    InstallPakInterface(new MemoryPak(std::string(bytes.begin(), bytes.end())));
    FileReader reader;
    ASSERT_TRUE(reader.OpenFile("odd.xml"));
    EXPECT_EQ(reader.GetChar(), 'A');
    EXPECT_EQ(reader.GetChar(), 0xFF00);
    EXPECT_EQ(reader.GetChar(), 0x4120);
    EXPECT_EQ(reader.GetChar(), 0xAC20);
    // AtEnd is still false after the last full unit and turns true only once -1 has been read.
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.GetChar(), -1);
    EXPECT_TRUE(reader.AtEnd());
    reader.CloseFile();
    RemovePakInterface();
}

} // namespace
