/*
 * Tests the file helpers: creating folder chains and writing whole files atomically, so a target
 * holds either its old or its new contents and no temporary file remains. It also covers the
 * naming and clean-up of leftover writer temporary files, file times, exists, size, rename and
 * remove, folder listing, and recursive deletion. Whole-file reads into DataSync and Buffer are
 * tested too, with archive members served by an installed PakInterface. Each test works in its own
 * TempDir and restores any working folder, size limit, signal handler or PakInterface it changes.
 */
#include "base/FileUtils.h"

#include "TestUtil.h"
#include "base/Buffer.h"
#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/PFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

std::vector<std::string> Listing(const std::string& folder, bool withFolders) {
    std::vector<std::string> names;
    ListFolder(folder, names, withFolders);
    std::sort(names.begin(), names.end());
    return names;
}

// A child process that runs until it is ended: it waits for the end of a pipe whose writing end only the parent
// holds. Ended (and reaped) at the latest when it goes out of scope.
class LivingChild {
public:
    // The child closes its copy of the write end, so its read sees end of file only when the
    // parent closes the last one. It exits 0 then, and 1 if the read returns data or fails. If
    // pipe fails, pid stays -1 and End returns -1.
    LivingChild() {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(ends[1]);
            char ignored;
            _exit(read(ends[0], &ignored, 1) == 0 ? 0 : 1);
        }
        close(ends[0]);
        mWriteEnd = ends[1];
    }
    ~LivingChild() { End(); }
    LivingChild(const LivingChild&) = delete;
    LivingChild& operator=(const LivingChild&) = delete;
    // Closes the pipe and reaps the child: its exit status, 0 when it ran until then; -1 when there was none.
    int End() {
        if (mWriteEnd >= 0)
            close(mWriteEnd);
        mWriteEnd = -1;
        // status stays -1 when waitpid fails or the child did not exit normally.
        int status = -1;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            status = WEXITSTATUS(status);
        pid = -1;
        return status;
    }

    pid_t pid = -1;

private:
    int mWriteEnd = -1;
};

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ReadText(const std::string& path) {
    std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(CreateFoldersTest, CreatesEveryLevelOnce) {
    TestUtil::TempDir dir;
    // Each prefix ending at '/' or '\\' is created as written, so dir/a, dir/a/b and dir/a/b\c all
    // become folders.
    EXPECT_TRUE(CreateFolders(dir / "a/b\\c/"));
    EXPECT_TRUE(IsFolder(dir / "a"));
    EXPECT_TRUE(IsFolder(dir / "a/b"));
    EXPECT_TRUE(IsFolder(dir / "a/b\\c"));
    // An existing chain or an empty path creates nothing and returns false.
    EXPECT_FALSE(CreateFolders(dir / "a/b\\c"));
    EXPECT_FALSE(CreateFolders(""));
}

TEST(AtomicWriteTest, CreatesFoldersAndReplacesWholeFiles) {
    TestUtil::TempDir dir;
    std::string path = dir / "users/Mervale/user1.dat";
    const std::string first = "first version, longer";
    // The missing users folders are created on the way.
    ASSERT_TRUE(WriteBytesToFile(path, first.data(), static_cast<int32_t>(first.size())));
    EXPECT_EQ(ReadText(path), first);
    // A shorter replacement leaves no tail of the longer old contents.
    ASSERT_TRUE(AtomicWriteFile(path, "second", 6));
    EXPECT_EQ(ReadText(path), "second");
    // A null pointer with zero length empties the file.
    ASSERT_TRUE(WriteBytesToFile(path, nullptr, 0));
    EXPECT_EQ(ReadText(path), "");
    // No temporary file is left beside the target.
    EXPECT_EQ(Listing(dir / "users/Mervale", true), std::vector<std::string>{"user1.dat"});
}

TEST(AtomicWriteTest, RelativePathWithoutFolder) {
    TestUtil::TempDir dir;
    char before[1024];
    ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
    // Writes a path with no folder part from the temporary folder, then restores the old working
    // folder.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_TRUE(WriteBytesToFile("plain.bin", "xy", 2));
    EXPECT_EQ(ReadText(dir / "plain.bin"), "xy");
    ASSERT_EQ(chdir(before), 0);
}

TEST(AtomicWriteTest, FailuresAreReportedAndKeepTheOldFile) {
    TestUtil::TempDir dir;
    TestUtil::WriteFileText(dir / "blocker", "not a folder");
    TestUtil::WriteFileText(dir / "old.dat", "old");
    ASSERT_EQ(mkdir((dir / "folder.dat").c_str(), 0777), 0);
    struct Case {
        const char* what;
        std::string path;
        int32_t length;
    } cases[] = {
        {"folder cannot be made", dir / "blocker/sub/file.dat", 3},
        {"target is a folder", dir / "folder.dat", 3},
        {"negative length", dir / "old.dat", -1},
        {"empty path", "", 3},
    };
    // Every case fails, whether the folder cannot be made, the target is a folder, the length is
    // negative or the path is empty.
    for (const Case& c : cases)
        EXPECT_FALSE(WriteBytesToFile(c.path, "new", c.length)) << c.what;
    EXPECT_EQ(ReadText(dir / "old.dat"), "old");
    EXPECT_TRUE(IsFolder(dir / "folder.dat"));
    // The old file, the folder and the blocker are untouched, and no temporary file is left.
    EXPECT_EQ(Listing(dir.Path(), true), (std::vector<std::string>{"blocker", "folder.dat/", "old.dat"}));
}

TEST(AtomicWriteTest, ShortWriteKeepsTheOldFile) {
    TestUtil::TempDir dir;
    std::string path = dir / "highscores.dat";
    TestUtil::WriteFileText(path, "old scores");
    const std::string big(4096, 'n');

    // Let the file system refuse everything past 100 bytes, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes writes past the limit fail with an error instead of ending the test
    // process. The limit and the handler are restored right after the call, before any check can
    // stop the test.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // 100 bytes lets the 4096-byte write start, then cuts it short partway.
    limited.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool written = WriteBytesToFile(path, big.data(), static_cast<int32_t>(big.size()));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadText(path), "old scores");
    // Files only: the target keeps its old contents and no temporary file remains.
    EXPECT_EQ(Listing(dir.Path(), false), std::vector<std::string>{"highscores.dat"});
}

TEST(AtomicWriteTest, AFailureSaysWhyInErrno) {
    TestUtil::TempDir dir;
    ASSERT_EQ(mkdir((dir / "folder.dat").c_str(), 0777), 0);
    errno = 0;
    EXPECT_FALSE(AtomicWriteFile(dir / "folder.dat", "new", 3));
    // The failure leaves EISDIR in errno, and the temporary file is still removed.
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(Listing(dir.Path(), true), std::vector<std::string>{"folder.dat/"}) << "no temporary file stays";
}

// A program killed while it saved leaves the writer's temporary file; the next start removes those of writers that
// no longer run, and nothing else.
TEST(LeftoverTemporaryFileTest, OnlyTheWritersOwnNamesOfEndedProcessesGo) {
    // Owner names have the form "." + target + ".tmp-" + process id + "-" + number; the id comes
    // from the last ".tmp-", so ".a.tmp-12-3.tmp-99-1" gives 99. A missing leading dot or number,
    // an empty or non-numeric id, id 0 and an empty target all give -1.
    struct Case {
        const char* name;
        long owner;
    } cases[] = {
        {".users.dat.tmp-4242-7", 4242},
        {".registry.bin.tmp-1-0", 1},
        {".a.tmp-12-3.tmp-99-1", 99},
        {"users.dat", -1},
        {"users.dat.tmp-4242-7", -1},
        {".users.dat.tmp-4242", -1},
        {".users.dat.tmp--7", -1},
        {".users.dat.tmp-42x-7", -1},
        {".users.dat.tmp-0-7", -1},
        {".tmp-4242-7", -1},
        {"user3.dat.unreadable-20260101-000000", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemporaryFileOwner(c.name), c.owner) << c.name;

    // A child that waits for the end of a pipe stands for another copy of the program, still saving. It is made
    // first, so that the ended child's id cannot be its own.
    LivingChild living;
    ASSERT_GT(living.pid, 0);
    // A child that has ended gives the id of a process that no longer runs.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    TestUtil::TempDir dir;
    const std::string cut = ".users.dat.tmp-" + std::to_string(ended) + "-3";
    const std::string running = ".users.dat.tmp-" + std::to_string(getpid()) + "-4";
    const std::string other = ".registry.bin.tmp-" + std::to_string(living.pid) + "-5";
    // One file per owner: the ended child, this process and the living child, plus two names that
    // are not owner names.
    for (const std::string& name : {cut, running, other, std::string("users.dat"), std::string("users.dat.tmp-1-2")})
        TestUtil::WriteFileText(dir / name, "x");
    // Returns how many files were removed: only cut. running and other belong to live processes,
    // and the last two names do not match.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir.Path()), 1);
    // End returns 0 only if the child was still waiting on the pipe, that is, the clean-up did not
    // end it.
    EXPECT_EQ(living.End(), 0) << "the other writer ran through the clean-up";
    std::vector<std::string> kept = {running, other, "users.dat", "users.dat.tmp-1-2"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Listing(dir.Path(), false), kept);
}

TEST(FileTimeTest, ZeroMeansNoFile) {
    TestUtil::TempDir dir;
    std::string path = dir / "f";
    EXPECT_EQ(GetFileTime(path), 0);
    EXPECT_FALSE(SetFileTime(path, 5));
    TestUtil::WriteFileText(path, "abc");
    // 0 is kept to mean no file, so a file set to time 0 reads back as 1.
    ASSERT_TRUE(SetFileTime(path, 0));
    EXPECT_EQ(GetFileTime(path), 1);
    ASSERT_TRUE(SetFileTime(path, 1234567890));
    EXPECT_EQ(GetFileTime(path), 1234567890);
}

TEST(FileSystemTest, ExistsSizeRenameRemove) {
    TestUtil::TempDir dir;
    std::string a = dir / "a", b = dir / "b";
    EXPECT_FALSE(PathExists(a));
    // A missing file reports size 0, the same as an empty one.
    EXPECT_EQ(GetFileSize(a), 0);
    TestUtil::WriteFileText(a, "12345");
    EXPECT_TRUE(PathExists(a));
    EXPECT_TRUE(PathExists(dir.Path()));
    EXPECT_EQ(GetFileSize(a), 5);
    EXPECT_TRUE(RenameFile(a, b));
    EXPECT_FALSE(PathExists(a));
    // Rename and remove return false when the source is missing.
    EXPECT_FALSE(RenameFile(a, b));
    EXPECT_TRUE(RemoveFile(b));
    EXPECT_FALSE(RemoveFile(b));
}

TEST(FileSystemTest, ChangeFolder) {
    TestUtil::TempDir dir;
    char before[1024];
    ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
    EXPECT_FALSE(ChangeFolder(dir / "missing"));
    ASSERT_TRUE(ChangeFolder(dir.Path()));
    // A relative path now resolves inside the new working folder.
    FILE* file = std::fopen("here", "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(PathExists(dir / "here"));
    ASSERT_TRUE(ChangeFolder(before));
}

TEST(ListFolderTest, FilesAndOptionallyFolders) {
    TestUtil::TempDir dir;
    TestUtil::WriteFileText(dir / "one.txt", "1");
    TestUtil::WriteFileText(dir / "sub/two.txt", "2");
    // The dangling link appears in neither listing; only the real folder sub is listed, with a
    // trailing '/'.
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
    EXPECT_EQ(Listing(dir.Path(), false), std::vector<std::string>{"one.txt"});
    EXPECT_EQ(Listing(dir.Path(), true), (std::vector<std::string>{"one.txt", "sub/"}));
    EXPECT_EQ(Listing(dir / "sub/", false), std::vector<std::string>{"two.txt"});
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(Listing(dir / "missing", true).empty());

    std::vector<std::string> names = {"kept"};
    ListFolder(dir / "sub", names, false);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "two.txt"}));
}

TEST(DeleteFilesRecursiveTest, LeavesOnlyEmptyFoldersAndNeverFollowsLinks) {
    TestUtil::TempDir dir, outside;
    TestUtil::WriteFileText(outside / "precious", "keep me");
    std::string root = dir / "cache";
    TestUtil::WriteFileText(root + "/a.wav", "a");
    TestUtil::WriteFileText(root + "/sounds/b.wav", "b");
    TestUtil::WriteFileText(root + "/sounds/deep/c.wav", "c");
    ASSERT_EQ(symlink(outside.Path().c_str(), (root + "/link").c_str()), 0);

    // Files are removed at every depth but folders stay, and the link is never followed, so the
    // file outside survives.
    EXPECT_TRUE(DeleteFilesRecursive(root));
    EXPECT_EQ(Listing(root, true), std::vector<std::string>{"sounds/"});
    EXPECT_EQ(Listing(root + "/sounds", true), std::vector<std::string>{"deep/"});
    EXPECT_TRUE(Listing(root + "/sounds/deep", true).empty());
    EXPECT_EQ(ReadText(outside / "precious"), "keep me");
    // A root that does not exist returns false.
    EXPECT_FALSE(DeleteFilesRecursive(dir / "missing"));
}

// Serves "pak/" paths from memory: "pak/owned" as a block the file owns, "pak/borrowed" as a block it does not.
class BlockPak : public PakInterface {
public:
    // "pak/owned" copies the content into a block the MemFile owns, and "pak/borrowed" wraps
    // kContent itself without the owning flag. Any other path is opened from disk through
    // StdioFile.
    PFILE* FOpen(const char* path, const char* mode, bool) override {
        if (std::strcmp(path, "pak/owned") == 0) {
            uint8_t* block = new uint8_t[sizeof(kContent)];
            std::memcpy(block, kContent, sizeof(kContent));
            lastBlock = block;
            return MemFile::New(block, sizeof(kContent), mode, true);
        }
        if (std::strcmp(path, "pak/borrowed") == 0)
            return new MemFile(kContent, sizeof(kContent));
        return StdioFile::New(path, mode);
    }
    int32_t GetFileDate(const char*) override { return 1; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }

    static constexpr uint8_t kContent[6] = {0x78, 0x56, 0x34, 0x12, 'o', 'k'};
    const uint8_t* lastBlock = nullptr;
};

// Reads a four-byte number and two bytes, then checks that none are left, so the sync must hold
// exactly the six content bytes.
void ExpectContent(DataSync& sync) {
    int32_t number = 0;
    char word[2];
    sync.SyncLong(number);
    sync.SyncBytes(word, 2);
    EXPECT_EQ(number, 0x12345678);
    EXPECT_EQ(std::string(word, 2), "ok");
    EXPECT_EQ(sync.GetReader()->BytesLeft(), 0);
}

TEST(WholeFileTest, DataSyncGetsTheSameBytesFromArchiveAndDisk) {
    TestUtil::TempDir dir;
    std::string loose = dir / "loose.bin";
    // The same six bytes go on disk, so every source should give identical results.
    TestUtil::WriteFileBytes(loose, std::vector<unsigned char>(BlockPak::kContent, BlockPak::kContent + 6));
    BlockPak* pak = new BlockPak;
    InstallPakInterface(pak);

    DataSync fromDisk, owned, borrowed;
    ASSERT_TRUE(ReadFileToDataSync(loose, fromDisk));
    ExpectContent(fromDisk);
    ASSERT_TRUE(ReadFileToDataSync("pak/owned", owned));
    // An archive member already in memory is handed over, not copied.
    EXPECT_EQ(owned.GetReader()->GetData(), pak->lastBlock);
    ExpectContent(owned);
    // A block the file does not own is copied, so the DataSync never frees memory it was only lent.
    ASSERT_TRUE(ReadFileToDataSync("pak/borrowed", borrowed));
    EXPECT_NE(borrowed.GetReader()->GetData(), BlockPak::kContent);
    ExpectContent(borrowed);

    DataSync missing;
    // A missing file fails rather than yielding an empty sync.
    EXPECT_FALSE(ReadFileToDataSync(dir / "missing.bin", missing));
    RemovePakInterface();
}

TEST(WholeFileTest, BufferRoundTrip) {
    TestUtil::TempDir dir;
    std::string path = dir / "saves/data.bin";
    Buffer written;
    // The explicit length keeps the leading zero byte, which a terminated string would cut off.
    written.Assign("\x00\x01\xFEtext", 7);
    ASSERT_TRUE(WriteBufferToFile(path, written));

    Buffer read;
    // Stale contents show that reading replaces the buffer rather than appending to it.
    read.Assign("stale contents", 14);
    ASSERT_TRUE(ReadFileToBuffer(path, read));
    ASSERT_EQ(read.ByteLength(), 7);
    EXPECT_EQ(std::memcmp(read.Data(), "\x00\x01\xFEtext", 7), 0);

    ASSERT_TRUE(WriteBytesToFile(path, nullptr, 0));
    // An empty file reads back successfully as an empty buffer, while a missing file fails.
    ASSERT_TRUE(ReadFileToBuffer(path, read));
    EXPECT_EQ(read.ByteLength(), 0);
    EXPECT_FALSE(ReadFileToBuffer(dir / "missing.bin", read));
}

} // namespace
