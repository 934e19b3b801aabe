/*
 * Tests the wxpak archive tool end to end: folders are packed with PackFolder, read back through
 * LumoFileTable and, after MountPackFile, through the PFile layer, then extracted or listed with
 * ExtractArchive and ListArchive. SampleTree supplies a mixed tree, and ExpectCompressed states
 * which entries each compression mode must deflate. Further tests pin byte-identical output and
 * entry times taken from content, the refusal of case clashes, unsafe names and links to folders,
 * and that extraction stays inside its folder and carries on past damaged entries. CommandLine
 * checks RunWxpak's exit codes: 2 with a usage text, 1 for missing input, 0 on success.
 */
#include "Wxpak.h"

#include "ArchiveWriter.h"
#include "TestUtil.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Wxpak;
using Lumo::LumoFileTable;
using Lumo::LumoFileTableInfo;

namespace {

using Bytes = std::vector<unsigned char>;

struct FileCloser {
    // Lets FilePtr close PFILE handles even when a test leaves early on a failed assertion.
    void operator()(PFILE* file) const { PFileClose(file); }
};
using FilePtr = std::unique_ptr<PFILE, FileCloser>;

struct TreeFile {
    std::string name;
    std::string bytes;
};

std::string Fixture(const char* name) {
    Bytes bytes = TestUtil::ReadFileBytes(TestUtil::FixturePath(name));
    return std::string(bytes.begin(), bytes.end());
}

// Seeded, so the same seed always gives the same bytes, which the determinism test needs.
std::string Noise(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

std::string Lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "<Level Id=\"" + std::to_string(i) + "\" Goal=\"500\"/>\r\n";
    return text;
}

// Stored and compressible entries, pictures of the three formats, an empty file, mixed case and nested folders.
std::vector<TreeFile> SampleTree() {
    // Other tests index into this list: entry 0 is Levels/Game.xml and entry 6 is noise.bin.
    return {
        {"Levels/Game.xml", Lines(40)},
        {"levels/sub/Deep/Customers.TXT", Lines(7) + std::string(100, '\0')},
        {"images/Title.png", Fixture("images/picture.png")},
        {"images/photo.JPG", Fixture("images/baseline.jpg")},
        {"images/anim.gif", Fixture("images/picture.gif")},
        {"music/stage1.ogg", Lines(30)},
        {"noise.bin", Noise(4000, 7)},
        {"empty.txt", ""},
        {"MixedCase/ReadMe.Md", "short"},
    };
}

void WriteTree(const std::string& root, const std::vector<TreeFile>& files) {
    for (const TreeFile& file : files)
        TestUtil::WriteFileText(root + "/" + file.name, file.bytes);
}

std::string ReadAll(PFILE* file) {
    // Reads the whole file in one call and checks the count, so a short read fails the test.
    std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
    EXPECT_EQ(file->Read(&bytes[0], 1, static_cast<int32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
    return bytes;
}

bool Pack(const std::string& folder, const std::string& archive, Compression compression = Compression::Auto) {
    std::ostringstream out, err;
    bool ok = PackFolder(folder, archive, compression, out, err);
    // Success must come with an empty error stream, and failure with a message in it.
    EXPECT_EQ(ok, err.str().empty()) << err.str();
    return ok;
}

std::string ReadText(const std::string& path) {
    Bytes bytes = TestUtil::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class PackModeTest : public ::testing::TestWithParam<Compression> {
protected:
    // MountPackFile installs a pak interface and a file table for the whole process, so each run
    // removes them before the next mode mounts its own archive.
    void TearDown() override {
        RemovePakInterface();
        Lumo::DeleteFileTable();
    }
};

// What each mode must do with a file: true when the entry is to be compressed.
bool ExpectCompressed(Compression mode, const TreeFile& file) {
    // Empty files are stored in every mode.
    if (file.bytes.empty() || mode == Compression::Store)
        return false;
    if (mode == Compression::Compress)
        return true;
    // Under Auto only the two line-filled text entries are expected to be deflated;
    // music/stage1.ogg holds the same kind of lines yet must stay stored, as must the random noise
    // and the five-byte ReadMe.
    return file.name == "Levels/Game.xml" || file.name == "levels/sub/Deep/Customers.TXT";
}

TEST_P(PackModeTest, APackedTreeReadsBackThroughTheFileLayer) {
    TestUtil::TempDir dir;
    std::vector<TreeFile> tree = SampleTree();
    WriteTree(dir / "src", tree);
    ASSERT_TRUE(Pack(dir / "src", dir / "out/game.pak", GetParam()));

    LumoFileTable table(false);
    ASSERT_TRUE(table.Load(dir / "out/game.pak", 0));
    EXPECT_TRUE(table.IsPakMode());
    ASSERT_EQ(table.GetEntries().size(), tree.size());
    for (const TreeFile& file : tree) {
        const LumoFileTableInfo* info = table.Find(file.name);
        ASSERT_NE(info, nullptr) << file.name;
        EXPECT_TRUE(info->present);
        // A nonzero unpackedSize marks a deflated entry; a stored one must have a storedLength
        // equal to the file's size.
        EXPECT_EQ(info->unpackedSize != 0, ExpectCompressed(GetParam(), file)) << file.name;
        if (info->unpackedSize == 0) {
            EXPECT_EQ(info->storedLength, static_cast<int32_t>(file.bytes.size())) << file.name;
        }
    }
    // Lower-case lookups find entries stored under mixed case, and each picture entry carries the
    // size taken from its header.
    EXPECT_EQ(table.Find("images/title.png")->imageWidth, 3);
    EXPECT_EQ(table.Find("images/title.png")->imageHeight, 2);
    EXPECT_EQ(table.Find("images/photo.jpg")->imageWidth, 5);
    EXPECT_EQ(table.Find("images/photo.jpg")->imageHeight, 7);
    EXPECT_EQ(table.Find("images/anim.gif")->imageWidth, 4);
    EXPECT_EQ(table.Find("noise.bin")->imageWidth, 0);

    ASSERT_TRUE(Lumo::MountPackFile(dir / "out/game.pak", 0));
    for (const TreeFile& file : tree) {
        FilePtr exact(PFileOpen(file.name.c_str(), "rb"));
        ASSERT_NE(exact, nullptr) << file.name;
        EXPECT_EQ(ReadAll(exact.get()), file.bytes) << file.name;
        // Opening by the upper-cased name checks that the mounted archive is searched without
        // regard to case.
        FilePtr upper(PFileOpen(Lumo::ToUpperStd(file.name).c_str(), "rb"));
        ASSERT_NE(upper, nullptr) << file.name;
        EXPECT_EQ(ReadAll(upper.get()), file.bytes) << file.name;
    }
    FilePtr text(PFileOpen("levels/game.xml", "r"));
    ASSERT_NE(text, nullptr);
    char line[128];
    // GetLine in text mode turns the "\r\n" ending into a bare line feed, while Read in the same
    // mode, below, must give back the bytes unchanged.
    ASSERT_NE(text->GetLine(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "<Level Id=\"0\" Goal=\"500\"/>\n");
    FilePtr whole(PFileOpen("levels/game.xml", "r"));
    EXPECT_EQ(ReadAll(whole.get()), tree[0].bytes);
}

INSTANTIATE_TEST_SUITE_P(Modes, PackModeTest,
                         ::testing::Values(Compression::Auto, Compression::Store, Compression::Compress),
                         [](const ::testing::TestParamInfo<Compression>& test) {
                             return test.param == Compression::Auto    ? "Auto"
                                    : test.param == Compression::Store ? "Store"
                                                                       : "Compress";
                         });

TEST(WxpakTest, TheSameInputGivesTheSameBytesAndChangedContentAnotherTime) {
    TestUtil::TempDir dir;
    std::vector<TreeFile> tree = SampleTree();
    WriteTree(dir / "a", tree);
    // The second tree is written in reverse order, so equal archives show that the output does not
    // depend on the order files were created.
    std::vector<TreeFile> reversed(tree.rbegin(), tree.rend());
    WriteTree(dir / "b", reversed);
    ASSERT_TRUE(Pack(dir / "a", dir / "a1.pak"));
    ASSERT_TRUE(Pack(dir / "a", dir / "a2.pak"));
    ASSERT_TRUE(Pack(dir / "b", dir / "b.pak"));
    EXPECT_EQ(TestUtil::ReadFileBytes(dir / "a1.pak"), TestUtil::ReadFileBytes(dir / "a2.pak"));
    EXPECT_EQ(TestUtil::ReadFileBytes(dir / "a1.pak"), TestUtil::ReadFileBytes(dir / "b.pak"));

    // Entry 6 is noise.bin; flipping one bit of its byte 100 changes that file's content only.
    std::string changed = tree[6].bytes;
    changed[100] ^= 1;
    TestUtil::WriteFileText(dir / "b/noise.bin", changed);
    ASSERT_TRUE(Pack(dir / "b", dir / "b.pak"));
    LumoFileTable before(false), after(false);
    ASSERT_TRUE(before.Load(dir / "a1.pak", 0));
    ASSERT_TRUE(after.Load(dir / "b.pak", 0));
    for (const TreeFile& file : tree) {
        // Each entry time lies in the span starting at kFileTimeBase, equals EntryFileTime of the
        // content and stays the same for every unchanged file.
        int32_t time = before.Find(file.name)->fileTime;
        EXPECT_GE(time, kFileTimeBase) << file.name;
        EXPECT_LT(time, kFileTimeBase + kFileTimeSpan) << file.name;
        EXPECT_EQ(time, EntryFileTime(Bytes(file.bytes.begin(), file.bytes.end()))) << file.name;
        if (file.name != "noise.bin") {
            EXPECT_EQ(after.Find(file.name)->fileTime, time) << file.name;
        }
    }
    EXPECT_NE(after.Find("noise.bin")->fileTime, before.Find("noise.bin")->fileTime);
}

TEST(WxpakTest, NamesThatDifferOnlyInCaseAreRefusedAndNothingIsWritten) {
    TestUtil::TempDir dir;
    WriteTree(dir / "src", {{"Data/a.txt", "1"}, {"data/A.TXT", "2"}, {"other.txt", "3"}});
    // An existing archive must survive a refused pack unchanged, and a new one must not be created
    // at all.
    TestUtil::WriteFileText(dir / "old.pak", "previous archive");
    std::ostringstream out, err;
    EXPECT_FALSE(PackFolder(dir / "src", dir / "old.pak", Compression::Auto, out, err));
    EXPECT_NE(err.str().find("Data/a.txt"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("data/A.TXT"), std::string::npos) << err.str();
    EXPECT_EQ(ReadText(dir / "old.pak"), "previous archive");
    EXPECT_FALSE(PackFolder(dir / "src", dir / "new.pak", Compression::Auto, out, err));
    EXPECT_FALSE(Lumo::PathExists(dir / "new.pak"));
}

TEST(WxpakTest, OnlyPlainRelativeNamesAreSafe) {
    // Dots inside a component are allowed, while "." and ".." components, empty components, a
    // leading or trailing slash, backslashes and an embedded NUL are refused; 65535 characters is
    // the longest accepted name.
    const std::pair<std::string, bool> cases[] = {
        {"a.txt", true},
        {"levels/Game.xml", true},
        {"a..b/c..", true},
        {".hidden/.x", true},
        {"", false},
        {"/etc/passwd", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"./a", false},
        {"a/./b", false},
        {"a//b", false},
        {"a/", false},
        {"a\\..\\b", false},
        {std::string("a\0/../../x", 10), false},
        {std::string(65535, 'n'), true},
        {std::string(65536, 'n'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeEntryName(c.first), c.second) << c.first.substr(0, 40);

    ArchiveWriter writer(Compression::Auto);
    std::string error;
    EXPECT_FALSE(writer.Add("../x", {1}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(writer.Add("x", {1}, error));
    // Add applies the same case-insensitive clash check as PackFolder, so "X" after "x" is
    // refused.
    EXPECT_FALSE(writer.Add("X", {2}, error));
}

TEST(WxpakTest, SymbolicLinksToFilesArePackedAndLinksToFoldersRefused) {
    TestUtil::TempDir dir;
    WriteTree(dir / "src", {{"real.txt", "real"}});
    TestUtil::WriteFileText(dir / "elsewhere/target.txt", "target");
    ASSERT_EQ(symlink((dir / "elsewhere/target.txt").c_str(), (dir / "src/link.txt").c_str()), 0);
    ASSERT_TRUE(Pack(dir / "src", dir / "a.pak"));
    LumoFileTable table(false);
    ASSERT_TRUE(table.Load(dir / "a.pak", 0));
    ASSERT_NE(table.Find("link.txt"), nullptr);
    // The link is packed with its target's content, the six bytes of "target".
    EXPECT_EQ(table.Find("link.txt")->storedLength, 6);

    ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "src/folder").c_str()), 0);
    std::ostringstream out, err;
    // A link to a folder makes the whole pack fail, and no archive is written.
    EXPECT_FALSE(PackFolder(dir / "src", dir / "b.pak", Compression::Auto, out, err));
    EXPECT_FALSE(Lumo::PathExists(dir / "b.pak"));
}

TEST(WxpakTest, AnArchiveInsideThePackedFolderIsNotPackedAgain) {
    TestUtil::TempDir dir;
    WriteTree(dir / "src", {{"a.txt", "a"}, {"b/c.txt", "c"}});
    ASSERT_TRUE(Pack(dir / "src", dir / "src/game.pak"));
    Bytes first = TestUtil::ReadFileBytes(dir / "src/game.pak");
    // The second pack can give the same bytes only if the archive already lying in src is left
    // out.
    ASSERT_TRUE(Pack(dir / "src", dir / "src/game.pak"));
    EXPECT_EQ(TestUtil::ReadFileBytes(dir / "src/game.pak"), first);
}

TEST(WxpakTest, ExtractGivesBackTheTreeWithTheEntryTimes) {
    TestUtil::TempDir dir;
    std::vector<TreeFile> tree = SampleTree();
    WriteTree(dir / "src", tree);
    ASSERT_TRUE(Pack(dir / "src", dir / "a.pak"));
    std::ostringstream out, err;
    ASSERT_TRUE(ExtractArchive(dir / "a.pak", dir / "new/dst", out, err)) << err.str();
    for (const TreeFile& file : tree) {
        EXPECT_EQ(ReadText(dir / "new/dst/" + file.name), file.bytes) << file.name;
        // Extraction sets each file's time to its entry time, which is EntryFileTime of its
        // content.
        EXPECT_EQ(Lumo::GetFileTime(dir / "new/dst/" + file.name),
                  EntryFileTime(Bytes(file.bytes.begin(), file.bytes.end())))
            << file.name;
    }
}

// An archive made by hand with names that the packer would refuse: extraction must write nothing outside the
// target folder, not even through symbolic links already in it, and still extract the safe entries.
TEST(WxpakTest, ExtractNeverWritesOutsideItsFolder) {
    TestUtil::TempDir dir;
    const std::string outside = dir / "outside";
    TestUtil::WriteFileText(outside + "/secret.txt", "secret");
    TestUtil::WriteFileText(dir / "dst/keep.txt", "keep");
    ASSERT_EQ(symlink(outside.c_str(), (dir / "dst/link").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/secret.txt").c_str(), (dir / "dst/victim.txt").c_str()), 0);

    const std::vector<std::string> names = {
        "../outside/evil1.txt",
        outside + "/evil2.txt",
        "a/../../outside/evil3.txt",
        "a/../../evil4.txt",
        "a//b.txt",
        "link/evil5.txt",
        "keep.txt/evil6.txt",
        "good/ok.txt",
        "victim.txt",
        "a\\..\\evil7.txt",
        "esc\x1b[2J.txt",
        // Failures whose messages name the entry: below a file, and a name too long for the file system.
        "esc\x1b[2J.txt/inner.txt",
        "esc\x1b[2J" + std::string(300, 'n'),
    };
    // Building the table directly with LumoFileTable bypasses the name checks that PackFolder
    // applies, so the archive can carry every hostile name.
    LumoFileTable table(true);
    std::string data;
    for (const std::string& name : names) {
        LumoFileTableInfo info;
        info.present = true;
        info.fileTime = kFileTimeBase;
        info.storedLength = 4;
        table.SetEntry(name, info);
        // Every entry holds the same four bytes, so the place the table gives each entry does not
        // change what an extracted file holds.
        data += "DATA";
    }
    Bytes archive = table.SaveToBytes(true);
    archive.insert(archive.end(), data.begin(), data.end());
    TestUtil::WriteFileBytes(dir / "evil.pak", archive);

    std::ostringstream out, err;
    // Some entries are refused, so the call reports failure, yet the safe ones must still be
    // written.
    EXPECT_FALSE(ExtractArchive(dir / "evil.pak", dir / "dst", out, err));
    std::vector<std::string> outsideFiles;
    Lumo::ListFolder(outside, outsideFiles, true);
    EXPECT_EQ(outsideFiles, std::vector<std::string>{"secret.txt"});
    EXPECT_EQ(ReadText(outside + "/secret.txt"), "secret");
    EXPECT_FALSE(Lumo::PathExists(dir / "evil4.txt"));
    EXPECT_EQ(ReadText(dir / "dst/good/ok.txt"), "DATA");
    // victim.txt was a link to the outside secret; it now holds DATA while the secret is
    // unchanged, so extraction replaced the link rather than writing through it.
    EXPECT_EQ(ReadText(dir / "dst/victim.txt"), "DATA");
    EXPECT_EQ(ReadText(dir / "dst/keep.txt"), "keep");
    // Messages naming the escape-laden entries must carry no raw escape byte.
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos);

    std::ostringstream listing;
    ASSERT_TRUE(ListArchive(dir / "evil.pak", listing, err));
    // The listing must show the escape byte as the text \x1B instead.
    EXPECT_NE(listing.str().find("esc\\x1B[2J.txt"), std::string::npos) << listing.str();
    EXPECT_EQ(listing.str().find('\x1b'), std::string::npos);
}

TEST(WxpakTest, ExtractReportsDamagedEntriesAndGoesOn) {
    TestUtil::TempDir dir;
    WriteTree(dir / "src", {{"a.txt", Lines(20)}, {"b.txt", "plain"}});
    ASSERT_TRUE(Pack(dir / "src", dir / "a.pak", Compression::Compress));
    Bytes archive = TestUtil::ReadFileBytes(dir / "a.pak");
    LumoFileTable table(false);
    ASSERT_TRUE(table.Load(dir / "a.pak", 0));
    // GetTableLength plus the entry's offset gives its position in the file; flipping byte 5 of
    // the deflated a.txt damages its data.
    archive[static_cast<size_t>(table.GetTableLength() + table.Find("a.txt")->offset + 5)] ^= 0xFF;
    TestUtil::WriteFileBytes(dir / "a.pak", archive);
    std::ostringstream out, err;
    EXPECT_FALSE(ExtractArchive(dir / "a.pak", dir / "dst", out, err));
    EXPECT_NE(err.str().find("a.txt"), std::string::npos);
    // The damaged entry leaves no file behind, while b.txt is still extracted.
    EXPECT_FALSE(Lumo::PathExists(dir / "dst/a.txt"));
    EXPECT_EQ(ReadText(dir / "dst/b.txt"), "plain");
}

TEST(WxpakTest, CommandLine) {
    TestUtil::TempDir dir;
    WriteTree(dir / "src", {{"Levels/Game.xml", Lines(20)}, {"images/a.png", Fixture("images/picture.png")}});
    const std::string src = dir / "src", pak = dir / "out.pak", dst = dir / "dst";
    // "unpack" is not a command, and "--store" with "--compress" conflict, so both are usage
    // errors with status 2.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{}, 2},
        {{"pack"}, 2},
        {{"pack", src}, 2},
        {{"pack", src, pak, "--store", "--compress"}, 2},
        {{"pack", src, pak, "--level"}, 2},
        {{"list"}, 2},
        {{"list", pak, "--store"}, 2},
        {{"unpack", pak, dst}, 2},
        {{"list", dir / "missing.pak"}, 1},
        {{"pack", dir / "missing", pak}, 1},
        {{"pack", src, pak, "--store"}, 0},
        {{"pack", src, pak}, 0},
        {{"list", pak}, 0},
        {{"extract", pak, dst}, 0},
    };
    std::string listing;
    for (const auto& c : cases) {
        std::ostringstream out, err;
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        EXPECT_EQ(RunWxpak(c.args, out, err), c.status) << shown << err.str();
        if (c.status == 2) {
            EXPECT_NE(err.str().find("usage"), std::string::npos) << shown;
        }
        // The last passing "list" case runs after the Auto pack, so its listing shows the deflated
        // XML entry and the picture's 3x2 size.
        if (c.args.size() == 2 && c.args[0] == "list" && c.status == 0)
            listing = out.str();
    }
    EXPECT_NE(listing.find("deflated"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Levels/Game.xml"), std::string::npos) << listing;
    EXPECT_NE(listing.find("3x2  images/a.png"), std::string::npos) << listing;
    EXPECT_EQ(ReadText(dst + "/Levels/Game.xml"), Lines(20));
}

} // namespace
