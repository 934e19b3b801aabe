// Shared by the data-set tests: the id list and art tables read independently of the generators, and a scratch
// folder holding only the built archive, mounted as the game mounts it.
#pragma once

#include "TestUtil.h"

#include <string>
#include <vector>

namespace DataSet {

// The built data tree and its archive; empty when the build does not generate the data.
std::string TreeFolder();
std::string ArchivePath();

struct Id {
    int number;
    std::string kind; // "image", "sound" or "font"
    std::string group;
    std::string name;
};
// data/resource-ids.txt in number order, the gap left out.
std::vector<Id> ReadIds();

struct Picture {
    std::string name; // an id, or "@" and a file base name for a picture loaded by name
    std::string file;
    int width;
    int height;
    int rows;
    bool exact;  // the cel count is required exactly
    int minCels; // at least this many cels
    std::string alpha;
    std::vector<std::string> pairs;
    // The file without its extension, as the manifest and the game name it.
    std::string Base() const;
};
std::vector<Picture> ReadPictures();

struct Sound {
    std::string name;
    std::string file;
    double minLength;
    double maxLength;
    double peakLow, peakHigh;
    double rmsLow, rmsHigh;
};
std::vector<Sound> ReadSounds();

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
