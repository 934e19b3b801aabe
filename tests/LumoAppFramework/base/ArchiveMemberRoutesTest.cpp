// Stored archive members read out of the opener's shared mapping of the archive against the straightforward
// route (a stream of their own, windowed): the same answers to many seeded random sequences of every file call in
// both modes, and the same behaviour when the archive is replaced under its path (by this thread, another thread or
// another process), goes, or changes in place.
#include "base/LumoFileTablePak.h"

#include "FileSizeLimit.h"
#include "TestUtil.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/PFile.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

struct FileCloser {
    void operator()(PFILE* file) const { PFileClose(file); }
};
using FilePtr = std::unique_ptr<PFILE, FileCloser>;

// A pak-mode archive of stored members, in table order after the table; damage may change the records after their
// offsets are known.
std::vector<unsigned char> BuildArchive(const std::map<std::string, std::string>& members,
                                        void (*damage)(LumoFileTable&) = nullptr) {
    LumoFileTable table(true);
    for (const auto& m : members) {
        LumoFileTableInfo info;
        info.present = true;
        info.storedLength = static_cast<int32_t>(m.second.size());
        table.SetEntry(m.first, info);
    }
    table.AssignOffsets();
    if (damage)
        damage(table);
    std::vector<unsigned char> archive = table.SaveToBytes(false);
    for (const auto& entry : table.GetEntries()) {
        const std::string& bytes = members.at(entry.first);
        archive.insert(archive.end(), bytes.begin(), bytes.end());
    }
    return archive;
}

// Bytes with many carriage returns and line feeds, so that the text form and GetLine have work.
std::string RandomBytes(std::mt19937& rng, size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        const uint32_t pick = rng() % 10;
        c = static_cast<char>(pick == 0 ? 13 : pick == 1 ? 10 : rng() % 256);
    }
    return bytes;
}

// One random call on the file, written down with everything it answered.
std::string RandomCall(PFILE* file, uint32_t pick, uint32_t arg1, uint32_t arg2) {
    std::ostringstream out;
    switch (pick % 8) {
    case 0: {
        const int32_t itemSize = int32_t(1 + arg1 % 7), itemCount = int32_t(arg2 % 60);
        std::string buffer(size_t(itemSize * itemCount), '\0');
        const int32_t n = file->Read(&buffer[0], itemSize, itemCount);
        out << "Read " << n << " " << buffer.substr(0, size_t(std::max(0, n * itemSize)));
        break;
    }
    case 1:
    case 2:
        out << "GetChar " << file->GetChar();
        break;
    case 3: {
        const int32_t ch = arg1 % 5 == 0 ? -1 : int32_t(arg1 % 300);
        out << "UngetChar " << file->UngetChar(ch);
        break;
    }
    case 4: {
        char buffer[48];
        const int32_t size = int32_t(arg1 % sizeof buffer);
        const char* line = file->GetLine(buffer, size);
        out << "GetLine " << (line ? std::string(line) : std::string("<null>"));
        break;
    }
    case 5:
        out << "Seek " << file->Seek(int32_t(arg1 % 3200) - 20, int32_t(arg2 % 4)) << " " << file->Tell();
        break;
    case 6:
        out << "Tell " << file->Tell() << " AtEnd " << file->AtEnd();
        break;
    default:
        out << "GetSize " << file->GetSize() << " Tell " << file->Tell();
        break;
    }
    return out.str();
}

class ArchiveMemberRoutesTest : public ::testing::Test {
protected:
    void TearDown() override {
        RemovePakInterface();
        DeleteFileTable();
    }
    LumoFileTablePak* Mount(const std::map<std::string, std::string>& members,
                            void (*damage)(LumoFileTable&) = nullptr) {
        TestUtil::WriteFileBytes(mDir / "game.pak", BuildArchive(members, damage));
        EXPECT_TRUE(MountPackFile(mDir / "game.pak", 0));
        return dynamic_cast<LumoFileTablePak*>(GetPakInterface());
    }
    TestUtil::TempDir mDir;
};

TEST_F(ArchiveMemberRoutesTest, RandomCallSequencesAnswerAsTheStreamWindowDoes) {
    std::mt19937 rng(515);
    std::map<std::string, std::string> members;
    for (int i = 0; i < 24; ++i) {
        const size_t size = i == 0 ? 0 : i == 1 ? 1 : rng() % 3000;
        members["m" + std::to_string(i) + ".dat"] = RandomBytes(rng, size);
    }
    LumoFileTablePak* pak = Mount(members);
    ASSERT_NE(pak, nullptr);
    for (const auto& m : members)
        for (const char* mode : {"r", "rb"}) {
            const LumoFileTableInfo* entry = GetFileTable()->Find(m.first);
            ASSERT_NE(entry, nullptr);
            for (int sequence = 0; sequence < 20; ++sequence) {
                FilePtr fast(pak->OpenStored(*entry, mode));
                FilePtr plain(pak->OpenStoredStream(*entry, mode));
                ASSERT_TRUE(fast && plain);
                for (int call = 0; call < 40; ++call) {
                    const uint32_t pick = rng(), arg1 = rng(), arg2 = rng();
                    const std::string expected = RandomCall(plain.get(), pick, arg1, arg2);
                    const std::string actual = RandomCall(fast.get(), pick, arg1, arg2);
                    ASSERT_EQ(expected, actual)
                        << m.first << " mode " << mode << " sequence " << sequence << " call " << call;
                }
            }
        }
}

TEST_F(ArchiveMemberRoutesTest, MembersComeFromTheFileThePathNamesNow) {
    LumoFileTablePak* pak = Mount({{"a.txt", "first"}, {"b.txt", "other"}});
    ASSERT_NE(pak, nullptr);
    FilePtr before(PFileOpen("a.txt", "rb"));
    ASSERT_NE(before, nullptr);
    // Replaced by another file (a new inode) under the same path: the next open reads the new file.
    const std::vector<unsigned char> replacement = BuildArchive({{"a.txt", "FIRST"}, {"b.txt", "OTHER"}});
    TestUtil::WriteFileBytes(mDir / "new.pak", replacement);
    ASSERT_EQ(std::rename((mDir / "new.pak").c_str(), (mDir / "game.pak").c_str()), 0);
    FilePtr after(PFileOpen("a.txt", "rb"));
    ASSERT_NE(after, nullptr);
    char bytes[6] = {};
    EXPECT_EQ(after->Read(bytes, 1, 5), 5);
    EXPECT_STREQ(bytes, "FIRST");
    // Cut short in place: a member that no longer lies inside the file opens as null, as a fresh stream would.
    ASSERT_EQ(::truncate((mDir / "game.pak").c_str(), off_t(replacement.size() - 3)), 0);
    EXPECT_EQ(PFileOpen("b.txt", "rb"), nullptr);
    EXPECT_EQ(pak->OpenStoredStream(*GetFileTable()->Find("b.txt"), "rb"), nullptr);
}

TEST_F(ArchiveMemberRoutesTest, AnArchiveThatGoesAndComesBackIsFollowed) {
    const std::map<std::string, std::string> members = {{"a.txt", "first"}};
    ASSERT_NE(Mount(members), nullptr);
    FilePtr before(PFileOpen("a.txt", "rb"));
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(std::remove((mDir / "game.pak").c_str()), 0);
    EXPECT_EQ(PFileOpen("a.txt", "rb"), nullptr);
    // Back, through a new name moved into place, with other bytes.
    TestUtil::WriteFileBytes(mDir / "new.pak", BuildArchive({{"a.txt", "again"}}));
    ASSERT_EQ(std::rename((mDir / "new.pak").c_str(), (mDir / "game.pak").c_str()), 0);
    FilePtr back(PFileOpen("a.txt", "rb"));
    ASSERT_NE(back, nullptr);
    char bytes[6] = {};
    EXPECT_EQ(back->Read(bytes, 1, 5), 5);
    EXPECT_STREQ(bytes, "again");
    // Rewritten in place (the same file, other bytes): the next open reads them.
    TestUtil::WriteFileBytes(mDir / "game.pak", BuildArchive({{"a.txt", "third"}}));
    FilePtr rewritten(PFileOpen("a.txt", "rb"));
    ASSERT_NE(rewritten, nullptr);
    EXPECT_EQ(rewritten->Read(bytes, 1, 5), 5);
    EXPECT_STREQ(bytes, "third");
}

// A child process opens members too, after the archive was replaced: the reports of the change stay with the parent
// (a child that read the shared watch would take them), and both read the new file.
TEST_F(ArchiveMemberRoutesTest, AForkedChildLeavesTheParentItsReports) {
    ASSERT_NE(Mount({{"a.txt", "first"}}), nullptr);
    FilePtr before(PFileOpen("a.txt", "rb"));
    ASSERT_NE(before, nullptr);
    TestUtil::WriteFileBytes(mDir / "new.pak", BuildArchive({{"a.txt", "FIRST"}}));
    ASSERT_EQ(std::rename((mDir / "new.pak").c_str(), (mDir / "game.pak").c_str()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PFILE* file = PFileOpen("a.txt", "rb");
        char bytes[6] = {};
        const bool read = file && file->Read(bytes, 1, 5) == 5 && std::string(bytes) == "FIRST";
        std::_Exit(read ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FilePtr after(PFileOpen("a.txt", "rb"));
    ASSERT_NE(after, nullptr);
    char bytes[6] = {};
    EXPECT_EQ(after->Read(bytes, 1, 5), 5);
    EXPECT_STREQ(bytes, "FIRST");
}

// The archive replaced by another thread and by another process, each done before the next open: that open reads
// the new file, however the change reached this process.
TEST_F(ArchiveMemberRoutesTest, AChangeMadeElsewhereIsSeenAtTheNextOpen) {
    ASSERT_NE(Mount({{"a.txt", "first"}}), nullptr);
    FilePtr before(PFileOpen("a.txt", "rb"));
    ASSERT_NE(before, nullptr);
    const auto replace = [&](const std::string& text) {
        TestUtil::WriteFileBytes(mDir / "new.pak", BuildArchive({{"a.txt", text}}));
        return std::rename((mDir / "new.pak").c_str(), (mDir / "game.pak").c_str()) == 0;
    };
    const auto readsAs = [](const std::string& text) {
        FilePtr file(PFileOpen("a.txt", "rb"));
        char bytes[6] = {};
        return file && file->Read(bytes, 1, 5) == 5 && text == bytes;
    };
    bool replaced = false;
    std::thread other([&] { replaced = replace("THREA"); });
    other.join();
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(readsAs("THREA"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        std::_Exit(replace("CHILD") ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(readsAs("CHILD"));
}

// The archive cut short in place while members are open: the pages past the new end are gone from under them. The
// members read as ended from there on instead of ending the process; the next open of a member no longer inside
// gives null, and a member still inside reads as before.
TEST_F(ArchiveMemberRoutesTest, AMemberWhosePagesAreCutAwayReadsAsEnded) {
    std::mt19937 rng(919);
    const std::string kept = RandomBytes(rng, 20000), cut = RandomBytes(rng, 40000);
    LumoFileTablePak* pak = Mount({{"a.bin", kept}, {"b.bin", cut}});
    ASSERT_NE(pak, nullptr);
    const LumoFileTableInfo* entry = GetFileTable()->Find("b.bin");
    ASSERT_NE(entry, nullptr);
    FilePtr binary(PFileOpen("b.bin", "rb")), text(PFileOpen("b.bin", "r"));
    ASSERT_TRUE(binary && text);
    char first[4];
    ASSERT_EQ(binary->Read(first, 1, 4), 4);
    ASSERT_GE(text->GetChar(), 0);
    ASSERT_EQ(::truncate((mDir / "game.pak").c_str(), off_t(pak->GetDataBase() + entry->offset)), 0);

    std::string rest(cut.size(), '\0');
    EXPECT_EQ(binary->Read(&rest[0], 1, int32_t(cut.size() - 4)), 0);
    EXPECT_EQ(binary->GetChar(), -1);
    std::vector<uint8_t> chars(cut.size());
    const int32_t got = text->GetChars(chars.data(), int32_t(chars.size()));
    EXPECT_LT(got, int32_t(cut.size()) - 8192);
    EXPECT_EQ(text->GetChar(), -1);

    EXPECT_EQ(PFileOpen("b.bin", "rb"), nullptr);
    FilePtr still(PFileOpen("a.bin", "rb"));
    ASSERT_NE(still, nullptr);
    std::string bytes(kept.size(), '\0');
    EXPECT_EQ(still->Read(&bytes[0], 1, int32_t(kept.size())), int32_t(kept.size()));
    EXPECT_EQ(bytes, kept);
}

// A damaged record claiming 1.5 GiB of stored bytes in a small archive: refused before any block is allocated,
// for a compressed entry as for a stored one.
TEST_F(ArchiveMemberRoutesTest, AStoredLengthBeyondTheFileIsRefusedBeforeAnythingIsAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
#endif
    Mount({{"packed.bin", std::string(40, 'p')}, {"stored.bin", std::string(40, 's')}}, [](LumoFileTable& table) {
        table.Find("packed.bin")->storedLength = 1610612736;
        table.Find("packed.bin")->unpackedSize = 1610612736;
        table.Find("stored.bin")->storedLength = 1610612736;
    });
    EXPECT_EXIT(std::_Exit(TestSupport::OpenUnderAddressSpaceLimit("packed.bin", 256)), ::testing::ExitedWithCode(0),
                "");
    EXPECT_EXIT(std::_Exit(TestSupport::OpenUnderAddressSpaceLimit("stored.bin", 256)), ::testing::ExitedWithCode(0),
                "");
}

} // namespace
