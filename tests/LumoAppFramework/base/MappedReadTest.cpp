// Copies out of a shared mapping whose file is cut short in place: the pages past the new end fault, and the guarded
// copy turns that into false, in this thread and the next, again and again, while the pages still backed copy as
// before.
#include "base/MappedRead.h"

#include "TestUtil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

TEST(MappedReadTest, PagesCutFromTheFileFailTheCopyInsteadOfTheProcess) {
    TestUtil::TempDir dir;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> bytes(page * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    TestUtil::WriteFileBytes(dir / "f.bin", bytes);
    const int descriptor = ::open((dir / "f.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    void* mapped = ::mmap(nullptr, bytes.size(), PROT_READ, MAP_SHARED, descriptor, 0);
    ::close(descriptor);
    ASSERT_NE(mapped, MAP_FAILED);
    const auto* base = static_cast<const unsigned char*>(mapped);

    std::vector<unsigned char> out(bytes.size());
    ASSERT_TRUE(CopyFromMapping(out.data(), base, bytes.size()));
    EXPECT_EQ(out, bytes);

    // Two pages left.
    ASSERT_EQ(::truncate((dir / "f.bin").c_str(), off_t(page * 2)), 0);
    for (int again = 0; again < 3; ++again) {
        EXPECT_FALSE(CopyFromMapping(out.data(), base, bytes.size()));
        EXPECT_FALSE(CopyFromMapping(out.data(), base + page * 3, 1));
    }
    bool otherThread = true;
    std::thread([&] { otherThread = CopyFromMapping(out.data(), base + page * 2, page); }).join();
    EXPECT_FALSE(otherThread);
    std::vector<unsigned char> kept(page * 2);
    EXPECT_TRUE(CopyFromMapping(kept.data(), base, kept.size()));
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), bytes.begin()));
    ::munmap(mapped, bytes.size());
}

} // namespace
