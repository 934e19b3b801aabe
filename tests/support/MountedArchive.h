// The built data set: its tree and archive, and a scratch folder holding only the archive, mounted as the game
// mounts it (the working folder, the packed-file opener and the image readers).
#pragma once

#include "TestUtil.h"

#include <string>
#include <vector>

namespace DataSet {

// The built data tree and its archive; empty when the build does not generate the data.
std::string TreeFolder();
std::string ArchivePath();

// A scratch folder holding a copy of Mervale.pak only, made the working folder with the archive mounted and
// the image readers installed, as the game starts; undone at the end.
class MountedArchive {
public:
    MountedArchive();
    ~MountedArchive();
    MountedArchive(const MountedArchive&) = delete;
    MountedArchive& operator=(const MountedArchive&) = delete;
    bool Mounted() const { return mMounted; }
    const std::string& Folder() const { return mDir.Path(); }

private:
    TestUtil::TempDir mDir;
    std::string mPreviousFolder;
    bool mMounted = false;
};

// Reads a whole entry of the mounted archive; false when it is not there.
bool ReadEntry(const std::string& name, std::vector<unsigned char>& bytes);

} // namespace DataSet

// Skips a test when the build does not generate the data set.
#define REQUIRE_DATA_SET()                                                                                             \
    do {                                                                                                               \
        if (DataSet::TreeFolder().empty())                                                                             \
            GTEST_SKIP() << "the build does not generate the data set (MERVALE_DATA off)";                             \
    } while (0)
