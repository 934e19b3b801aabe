/*
 * Exercises the PFILE layer: memory files, whole disk files, windows into a disk file, and a
 * PakInterface hook that PFileOpen asks before the disk. A parameterized suite opens the same
 * content through MemorySource and PieceSource and expects identical answers for text filtering,
 * reads, seeks, window ends, line reads and closing. The remaining tests cover behaviour specific
 * to MemFile, StdioFile, StdioFilePiece and PFileOpen. The installed opener is process-wide state,
 * so each test that installs one removes it before ending, and WithoutOpenerReadsTheDisk asserts
 * that none is left.
 */
#include "base/PFile.h"

#include "PFilePtr.h"
#include "TestUtil.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using Lumo::MemFile;
using Lumo::MemFileAscii;
using Lumo::StdioFile;
using Lumo::StdioFilePiece;
using Lumo::StdioFilePieceAscii;

namespace {

using FilePtr = TestUtil::PFilePtr;

// The block is allocated with new[]; the tests pass it to MemFile::New with the ownership flag
// true, and TakingOverTheBlockKeepsItAlive frees it with delete[].
uint8_t* CopyBlock(const std::string& bytes) {
    uint8_t* block = new uint8_t[bytes.size()];
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// The same content served by a memory file and by a window into a larger disk file (with other bytes before and
// after the window), so that both implementations must give the same answers.
class Source {
public:
    virtual ~Source() = default;
    virtual FilePtr Open(const std::string& content, const char* mode) = 0;
};

class MemorySource : public Source {
public:
    FilePtr Open(const std::string& content, const char* mode) override {
        // Each file gets its own copy of the content, created with the ownership flag set.
        return FilePtr(MemFile::New(CopyBlock(content), static_cast<int32_t>(content.size()), mode, true));
    }
};

class PieceSource : public Source {
public:
    FilePtr Open(const std::string& content, const char* mode) override {
        // The window is framed by 12 bytes before and 10 after, containing digits, carriage
        // returns, newlines and letters. A read or seek that escapes the window would therefore
        // surface foreign bytes and fail the checks.
        const std::string before = "0123456789\r\n", after = "\r\nTRAILING";
        // Each call writes a new numbered file inside this source's own folder.
        std::string path = mDir / ("archive" + std::to_string(mCount++));
        TestUtil::WriteFileText(path, before + content + after);
        return FilePtr(StdioFilePiece::Open(path.c_str(), static_cast<int32_t>(before.size()),
                                            static_cast<int32_t>(content.size()), mode));
    }

private:
    TestUtil::TempDir mDir;
    int mCount = 0;
};

struct SourceCase {
    const char* name;
    std::function<std::unique_ptr<Source>()> make;
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const SourceCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowedFileTest : public ::testing::TestWithParam<SourceCase> {
protected:
    // Each test builds a fresh source, so PieceSource's folder and file counter are not shared
    // between tests.
    void SetUp() override { source = GetParam().make(); }
    std::unique_ptr<Source> source;
};

// Collects every GetChar result including the first negative one, so the expected vectors end with
// -1 to mark the end.
std::vector<int32_t> AllChars(PFILE* file) {
    std::vector<int32_t> chars;
    for (;;) {
        int32_t ch = file->GetChar();
        chars.push_back(ch);
        if (ch < 0)
            return chars;
    }
}

// In text mode both 13 bytes vanish from GetChar and GetLine while the newline is kept. GetLine
// returns null once nothing is left.
TEST_P(WindowedFileTest, TextFormDropsCarriageReturnsInCharsAndLines) {
    const std::string content = {'a', 13, 13, '\n', 'b'};
    FilePtr file = source->Open(content, "r");
    ASSERT_TRUE(file);
    EXPECT_EQ(AllChars(file.get()), (std::vector<int32_t>{'a', '\n', 'b', -1}));

    file->Seek(0, 0);
    char line[16];
    ASSERT_NE(file->GetLine(line, sizeof(line)), nullptr);
    EXPECT_STREQ(line, "a\n");
    ASSERT_NE(file->GetLine(line, sizeof(line)), nullptr);
    EXPECT_STREQ(line, "b");
    EXPECT_EQ(file->GetLine(line, sizeof(line)), nullptr);
}

// Read bypasses the text filtering, so all 3 bytes including the 13 come back.
TEST_P(WindowedFileTest, TextFormStillReadsEveryByteThroughRead) {
    const std::string content = {'a', 13, '\n'};
    FilePtr file = source->Open(content, "r");
    ASSERT_TRUE(file);
    char bytes[3];
    EXPECT_EQ(file->Read(bytes, 1, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), content);
}

TEST_P(WindowedFileTest, BinaryFormKeepsCarriageReturns) {
    const std::string content = {'a', 13, '\n'};
    FilePtr file = source->Open(content, "rb");
    ASSERT_TRUE(file);
    EXPECT_EQ(AllChars(file.get()), (std::vector<int32_t>{'a', 13, '\n', -1}));
}

// From position 2 there are 10 bytes, room for only two whole 4-byte items. Read returns 2, copies
// 8 bytes and stops at 10, leaving the last 2 bytes unread. A zero item size or a negative count
// reads nothing.
TEST_P(WindowedFileTest, ReadTransfersWholeItemsOnly) {
    FilePtr file = source->Open("0123456789AB", "rb");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Seek(2, 0), 0);
    char items[12] = {};
    EXPECT_EQ(file->Read(items, 4, 3), 2);
    EXPECT_EQ(std::string(items, 8), "23456789");
    EXPECT_EQ(file->Tell(), 10);
    EXPECT_EQ(file->Read(items, 4, 1), 0);
    EXPECT_EQ(file->Read(items, 0, 5), 0);
    EXPECT_EQ(file->Read(items, 1, -1), 0);
}

TEST_P(WindowedFileTest, SeekIsClampedToTheFile) {
    FilePtr file = source->Open("0123456789", "rb");
    ASSERT_TRUE(file);
    struct Step {
        int32_t offset, origin, position;
    } steps[] = {{-5, 0, 0}, {5, 2, 10}, {-3, 2, 7}, {-20, 1, 0}, {4, 1, 4}, {100, 0, 10}};
    for (const Step& step : steps) {
        EXPECT_EQ(file->Seek(step.offset, step.origin), 0);
        EXPECT_EQ(file->Tell(), step.position) << step.offset << "," << step.origin;
    }
}

// GetSize and the end checks use the window, not the disk file: at 10 there is no next character
// or line, even though the disk file has more bytes.
TEST_P(WindowedFileTest, EndOfWindowIsTheEndOfTheFile) {
    FilePtr file = source->Open("0123456789", "rb");
    ASSERT_TRUE(file);
    file->Seek(3, 0);
    EXPECT_EQ(file->GetSize(), 10);
    EXPECT_EQ(file->Tell(), 3);
    EXPECT_FALSE(file->AtEnd());
    file->Seek(0, 2);
    EXPECT_EQ(file->Tell(), 10);
    EXPECT_TRUE(file->AtEnd());
    EXPECT_EQ(file->GetChar(), -1);
    char line[8];
    EXPECT_EQ(file->GetLine(line, sizeof(line)), nullptr);
}

// GetLine copies at most size - 1 characters and then a zero, so a 4-byte buffer takes "abc" from
// "abcdef". The newline that ends a line is kept, here alone as "\n".
TEST_P(WindowedFileTest, GetLineStopsAtTheBufferSize) {
    FilePtr file = source->Open("abcdef\nxy", "rb");
    ASSERT_TRUE(file);
    char line[4];
    ASSERT_NE(file->GetLine(line, 4), nullptr);
    EXPECT_STREQ(line, "abc");
    // A buffer of one byte receives only the terminating zero.
    line[0] = 'Z';
    EXPECT_EQ(file->GetLine(line, 1), line);
    EXPECT_EQ(line[0], 0);
    // A buffer without room for the terminating zero is left alone.
    line[0] = 'Z';
    EXPECT_EQ(file->GetLine(line, 0), nullptr);
    EXPECT_EQ(line[0], 'Z');
    ASSERT_NE(file->GetLine(line, 4), nullptr);
    EXPECT_STREQ(line, "def");
    ASSERT_NE(file->GetLine(line, 4), nullptr);
    EXPECT_STREQ(line, "\n");
}

// The first Close returns 0 and a second returns -1; after that, GetChar gives -1, Read gives 0
// and GetLine gives null.
TEST_P(WindowedFileTest, CloseTwiceAndUseAfterClose) {
    FilePtr file = source->Open("abc", "rb");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Close(), 0);
    EXPECT_EQ(file->Close(), -1);
    char bytes[3];
    EXPECT_EQ(file->GetChar(), -1);
    EXPECT_EQ(file->Read(bytes, 1, 3), 0);
    EXPECT_EQ(file->GetLine(bytes, 3), nullptr);
}

// The instances are named Memory and Piece, so a failing test's name shows which source broke.
INSTANTIATE_TEST_SUITE_P(Sources, WindowedFileTest,
                         ::testing::Values(SourceCase{"Memory", [] { return std::make_unique<MemorySource>(); }},
                                           SourceCase{"Piece", [] { return std::make_unique<PieceSource>(); }}),
                         [](const ::testing::TestParamInfo<SourceCase>& test) { return test.param.name; });

// At position 0, UngetChar returns the character but neither moves nor writes it into the block.
// After one GetChar it steps back one byte, so 'x' is read again, not 'q'.
TEST(MemFileTest, UngetCharStepsBackWithoutChangingTheBlock) {
    const uint8_t bytes[] = {'x', 'y'};
    MemFile file(bytes, 2);
    EXPECT_EQ(file.UngetChar('q'), 'q');
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.GetChar(), 'x');
    EXPECT_EQ(file.UngetChar('q'), 'q');
    EXPECT_EQ(file.GetChar(), 'x');
}

// A mode with 'b' in either case gives the plain binary form, while "r" gives the filtering
// MemFileAscii.
TEST(MemFileTest, ModeChoosesTheForm) {
    MemFile* binary = MemFile::New(CopyBlock("a"), 1, "rb", true);
    MemFile* upper = MemFile::New(CopyBlock("a"), 1, "RB", true);
    MemFile* text = MemFile::New(CopyBlock("a"), 1, "r", true);
    EXPECT_EQ(dynamic_cast<MemFileAscii*>(binary), nullptr);
    EXPECT_EQ(dynamic_cast<MemFileAscii*>(upper), nullptr);
    EXPECT_NE(dynamic_cast<MemFileAscii*>(text), nullptr);
    EXPECT_EQ(binary->AsMemFile(), binary);
    PFileClose(binary);
    PFileClose(upper);
    PFileClose(text);
}

// Clearing ownership before closing lets the block outlive the file. The unique_ptr then frees it
// with delete[], which matches the new[] in CopyBlock.
TEST(MemFileTest, TakingOverTheBlockKeepsItAlive) {
    MemFile* file = MemFile::New(CopyBlock("hello"), 5, "rb", true);
    PFILE* asFile = file;
    MemFile* mem = asFile->AsMemFile();
    ASSERT_NE(mem, nullptr);
    ASSERT_TRUE(mem->OwnsData());
    mem->SetOwnsData(false);
    std::unique_ptr<uint8_t[]> block(mem->GetData());
    int32_t size = mem->GetSize();
    EXPECT_EQ(PFileClose(asFile), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.get()), static_cast<size_t>(size)), "hello");
}

// Even in "r" mode the disk file returns the 13 byte; AsMemFile is null for it, and GetSize counts
// all 4 bytes.
TEST(StdioFileTest, DiskFileIsNeverFiltered) {
    TestUtil::TempDir dir;
    std::string path = dir / "plain.txt";
    TestUtil::WriteFileText(path, "a\r\nb");
    FilePtr file(PFileOpen(path.c_str(), "r"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->AsMemFile(), nullptr);
    EXPECT_EQ(AllChars(file.get()), (std::vector<int32_t>{'a', 13, '\n', 'b', -1}));
    EXPECT_TRUE(file->AtEnd());
    EXPECT_EQ(file->GetSize(), 4);
}

// Both openers report a missing path as null rather than as an empty file.
TEST(StdioFileTest, MissingFileOpensAsNull) {
    TestUtil::TempDir dir;
    EXPECT_EQ(PFileOpen((dir / "missing").c_str(), "rb"), nullptr);
    EXPECT_EQ(StdioFilePiece::Open((dir / "missing").c_str(), 0, 1, "rb"), nullptr);
}

// With the ownership flag false, Close succeeds but leaves the stream open, and the stream resumes
// after the byte that the file consumed.
TEST(StdioFileTest, NotOwnedStreamIsLeftOpen) {
    TestUtil::TempDir dir;
    std::string path = dir / "f";
    TestUtil::WriteFileText(path, "xyz");
    FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    {
        StdioFile file(stream, false);
        EXPECT_EQ(file.GetChar(), 'x');
        EXPECT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(std::fgetc(stream), 'y');
    std::fclose(stream);
}

// A stream whose seeks fail and whose closes are counted.
int gCookieCloses = 0;
FILE* UnseekableStream() {
    cookie_io_functions_t io = {};
    io.read = [](void*, char*, size_t) -> ssize_t { return 0; };
    io.seek = [](void*, off64_t*, int) -> int { return -1; };
    io.close = [](void*) -> int {
        ++gCookieCloses;
        return 0;
    };
    // The read hook reports end of file at once; fopencookie wraps the hooks in a FILE, so
    // StdioFilePiece::New meets a seek that fails.
    return fopencookie(nullptr, "r", io);
}

// When seeking to the window offset fails, New returns null and closes the handed-over stream
// exactly once, so the caller must not close it again.
TEST(StdioFilePieceTest, UnseekableOffsetClosesTheStreamOnce) {
    gCookieCloses = 0;
    FILE* stream = UnseekableStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(StdioFilePiece::New(stream, 100, 10, "rb"), nullptr);
    EXPECT_EQ(gCookieCloses, 1);
}

// A negative offset or a negative length is refused with null.
TEST(StdioFilePieceTest, NegativeWindowIsRefused) {
    TestUtil::TempDir dir;
    std::string path = dir / "a";
    TestUtil::WriteFileText(path, "0123456789");
    EXPECT_EQ(StdioFilePiece::Open(path.c_str(), -1, 4, "rb"), nullptr);
    EXPECT_EQ(StdioFilePiece::Open(path.c_str(), 2, -4, "rb"), nullptr);
}

// Origin 3 is none of 0, 1 or 2, so Seek returns -1, the position stays at 4 and the next
// character is '4'.
TEST(StdioFilePieceTest, UnknownOriginDoesNotMove) {
    TestUtil::TempDir dir;
    std::string path = dir / "a";
    TestUtil::WriteFileText(path, std::string(100, 'x') + "0123456789" + "tail");
    FilePtr file(StdioFilePiece::Open(path.c_str(), 100, 10, "rb"));
    ASSERT_TRUE(file);
    file->Seek(4, 0);
    EXPECT_EQ(file->Seek(1, 3), -1);
    EXPECT_EQ(file->Tell(), 4);
    EXPECT_EQ(file->GetChar(), '4');
}

// Stepping back from the window start fails with -1 and the position stays at 0, so Read still
// gets only the two window bytes. Inside the window, UngetChar steps back so that 'B' is read
// again.
TEST(StdioFilePieceTest, UngetCharAtTheStartOfTheWindowKeepsReadsInside) {
    TestUtil::TempDir dir;
    std::string path = dir / "a";
    TestUtil::WriteFileText(path, "xAB");
    FilePtr file(StdioFilePiece::Open(path.c_str(), 1, 2, "rb"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->UngetChar('x'), -1);
    EXPECT_EQ(file->Tell(), 0);
    char bytes[4] = {};
    EXPECT_EQ(file->Read(bytes, 1, 4), 2);
    EXPECT_STREQ(bytes, "AB");
    EXPECT_EQ(file->UngetChar('B'), 'B');
    EXPECT_EQ(file->GetChar(), 'B');
}

// Two windows on one path keep separate positions, so reading from one never moves the other.
TEST(StdioFilePieceTest, PiecesOfOneFileReadIndependently) {
    TestUtil::TempDir dir;
    std::string path = dir / "a";
    TestUtil::WriteFileText(path, "AAAABBBB");
    FilePtr first(StdioFilePiece::Open(path.c_str(), 0, 4, "rb"));
    FilePtr second(StdioFilePiece::Open(path.c_str(), 4, 4, "rb"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetChar(), 'A');
    EXPECT_EQ(second->GetChar(), 'B');
    EXPECT_EQ(first->GetChar(), 'A');
    EXPECT_EQ(second->Tell(), 1);
}

// An archive opener that serves paths starting with "pak/" from memory and records how it was asked.
class StubPak : public PakInterface {
public:
    explicit StubPak(bool* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~StubPak() override {
        if (mDestroyed)
            *mDestroyed = true;
    }
    // Each call is logged as path|mode|archiveOnly. Paths under "pak/" get a memory file holding
    // x, CR, LF, y in the caller's mode, so MemFile::New picks binary or text form; other paths go
    // to disk unless archiveOnly is set.
    PFILE* FOpen(const char* path, const char* mode, bool archiveOnly) override {
        calls.push_back(std::string(path) + "|" + mode + "|" + (archiveOnly ? "1" : "0"));
        if (std::strncmp(path, "pak/", 4) != 0)
            return archiveOnly ? nullptr : StdioFile::New(path, mode);
        const std::string content = "x\r\ny";
        return MemFile::New(CopyBlock(content), static_cast<int32_t>(content.size()), mode, true);
    }
    int32_t GetFileDate(const char*) override { return 0; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }

    std::vector<std::string> calls;

private:
    bool* mDestroyed;
};

// InstallPakInterface takes over the heap object, and RemovePakInterface at the end deletes it, so
// later tests see no opener.
TEST(PFileOpenTest, InstalledOpenerIsAskedFirst) {
    StubPak* pak = new StubPak;
    InstallPakInterface(pak);
    EXPECT_EQ(GetPakInterface(), pak);

    FilePtr binary(PFileOpen("pak/member", "rb"));
    FilePtr text(PFileOpen("pak/member", "r"));
    ASSERT_TRUE(binary && text);
    EXPECT_NE(binary->AsMemFile(), nullptr);
    EXPECT_EQ(dynamic_cast<MemFileAscii*>(binary.get()), nullptr);
    EXPECT_NE(dynamic_cast<MemFileAscii*>(text.get()), nullptr);
    EXPECT_EQ(AllChars(text.get()), (std::vector<int32_t>{'x', '\n', 'y', -1}));
    // PFileOpen passed each path and mode unchanged, with archiveOnly false.
    EXPECT_EQ(pak->calls, (std::vector<std::string>{"pak/member|rb|0", "pak/member|r|0"}));
    RemovePakInterface();
    EXPECT_EQ(GetPakInterface(), nullptr);
}

TEST(PFileOpenTest, WithoutOpenerReadsTheDisk) {
    TestUtil::TempDir dir;
    std::string path = dir / "loose";
    TestUtil::WriteFileText(path, "disk");
    // With no opener installed, PFileOpen falls back to a plain StdioFile.
    ASSERT_EQ(GetPakInterface(), nullptr);
    FilePtr file(PFileOpen(path.c_str(), "rb"));
    ASSERT_TRUE(file);
    EXPECT_NE(dynamic_cast<StdioFile*>(file.get()), nullptr);
    EXPECT_EQ(file->GetSize(), 4);
}

// Installing a second opener destroys only the first; removal then destroys the second.
TEST(PFileOpenTest, InstallingAnotherOpenerDeletesTheOldOne) {
    bool firstGone = false, secondGone = false;
    InstallPakInterface(new StubPak(&firstGone));
    InstallPakInterface(new StubPak(&secondGone));
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    RemovePakInterface();
    EXPECT_TRUE(secondGone);
}

TEST(PFileOpenTest, NullArgumentsAreRefused) {
    // A null path or mode gives null, and closing null gives -1.
    EXPECT_EQ(PFileOpen(nullptr, "rb"), nullptr);
    EXPECT_EQ(PFileOpen("x", nullptr), nullptr);
    EXPECT_EQ(PFileClose(nullptr), -1);
}

} // namespace
