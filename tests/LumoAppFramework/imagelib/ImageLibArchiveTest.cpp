/*
 * Tests image loading through the real readers when a packed archive is mounted beside loose files
 * in the working folder. Each test starts in a fresh temporary folder holding data.pak, whose
 * three members are a PNG, a JPEG and an eight-byte member no reader decodes. The folder also
 * holds two loose PNGs: one that shares the archive's name images/a.png and one that the archive
 * does not list. Tests mount the archive, or only its file table, and request images by name,
 * sometimes without the extension or in another case. Some tests first edit the image sizes
 * recorded in table entries. TearDown undoes mounts, readers and the folder change so that no
 * archive leaks into later tests.
 */
#include "ArchiveWriter.h"
#include "ImageTestSupport.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/Paths.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Lumo;
using namespace Lumo::ImageLib;
using namespace ImageTest;

namespace {

// Converts a fixture's unsigned char bytes into the uint8_t vector that the archive writer is
// given.
std::vector<uint8_t> FixtureBytes(const std::string& name) {
    const std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(Fixture(name));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Loading with the real readers from a mounted archive, with loose files beside it in the working folder.
class ArchiveLoading : public testing::Test {
protected:
    void SetUp() override {
        mPreviousFolder = GetCurrentFolder();
        // Requests use relative names such as images/loose, so the temporary folder must be
        // current before any load; TearDown restores the previous one.
        ASSERT_TRUE(ChangeFolder(mDir.Path()));
        InstallReaders();
        // Members are stored uncompressed.
        Wxpak::ArchiveWriter writer(Wxpak::Compression::Store);
        std::string error;
        ASSERT_TRUE(writer.Add("images/a.png", FixtureBytes("png_rgba.png"), error)) << error;
        ASSERT_TRUE(writer.Add("images/photo.jpg", FixtureBytes("jpeg_rgb.jpg"), error)) << error;
        // Eight arbitrary bytes that no installed reader accepts: the undecodable member whose
        // recorded size tests set by hand.
        ASSERT_TRUE(writer.Add("images/broken.png", {1, 2, 3, 4, 5, 6, 7, 8}, error)) << error;
        ASSERT_TRUE(writer.Write(mDir / "data.pak", error)) << error;
        // Loose files: one that the archive hides, one it does not list.
        TestUtil::WriteFileBytes(mDir / "images/a.png", TestUtil::ReadFileBytes(Fixture("png_rgb.png")));
        TestUtil::WriteFileBytes(mDir / "images/loose.png", TestUtil::ReadFileBytes(Fixture("png_rgb.png")));
    }
    void TearDown() override {
        // Removes the pack interface and file table, empties every reader slot, then returns to
        // the previous folder.
        RemovePakInterface();
        DeleteFileTable();
        for (int slot = 0; slot < READER_SLOT_COUNT; ++slot)
            SetReader(slot, nullptr);
        ChangeFolder(mPreviousFolder);
    }

    TestUtil::TempDir mDir;
    std::string mPreviousFolder;
};

TEST_F(ArchiveLoading, WithoutTheArchiveLooseFilesLoad) {
    // No archive is mounted, so the loose file is found from its name without an extension.
    ImageLoadRequest request("images/loose", false);
    ImagePtr image(LoadImage(request));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 2);
    EXPECT_EQ(image->mFileName, "images/loose.png");
}

TEST_F(ArchiveLoading, MountedArchiveIsTheAuthorityOnWhatExists) {
    // Once the archive is mounted, only names it lists exist, even when a loose file lies at that
    // path.
    ASSERT_TRUE(MountPackFile(mDir / "data.pak", 0));
    // Listed: read from the archive, not from the loose file of the same name.
    ImageLoadRequest listed("images/a", false);
    ImagePtr image(LoadImage(listed));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 3);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(image->mFileName, "images/a.png");
    // Not listed: the loose file is not found.
    ImageLoadRequest loose("images/loose.png", false);
    EXPECT_FALSE(ImagePtr(LoadImage(loose)));
    // Found without regard to case, read through the JPEG reader.
    ImageLoadRequest photo("IMAGES/Photo", false);
    image.reset(LoadImage(photo));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 16);
    // The name keeps the requested spelling, with the extension of the member that was found
    // appended.
    EXPECT_EQ(image->mFileName, "IMAGES/Photo.jpg");
}

TEST_F(ArchiveLoading, DimensionsComeFromTheRecordedSizesWithoutOpeningTheFile) {
    // Only the table is mounted and a WatchingPak counts opens, so opens staying 0 shows that
    // every size came from the table entries.
    ASSERT_TRUE(MountFileTable(mDir / "data.pak", 0));
    LumoFileTable* table = GetFileTable();
    WatchingPak* pak = new WatchingPak;
    InstallPakInterface(pak);
    // The packer could not read a size from these bytes, so one is written into the entry here.
    table->Find("images/broken.png")->imageWidth = 64;
    table->Find("images/broken.png")->imageHeight = 32;

    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"images/a", 3, 2}, // recorded by the packer from the file's header
        {"images/photo.jpg", 16, 8},
        {"images/broken", 64, 32}, // undecodable, but the size is on record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageLoadRequest request(c.name, false);
        request.MakeDimensionsOnly();
        ImagePtr image(LoadImage(request));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mWidth, c.width);
        EXPECT_EQ(image->mHeight, c.height);
        EXPECT_EQ(image->mBits, nullptr);
        EXPECT_EQ(image->mIndices, nullptr);
    }
    EXPECT_EQ(pak->opens, 0);

    // Without a recorded size the answer is 0 x 0.
    table->Find("images/broken.png")->imageWidth = 0;
    table->Find("images/broken.png")->imageHeight = 0;
    ImageLoadRequest unrecorded("images/broken.png", false);
    unrecorded.MakeDimensionsOnly();
    ImagePtr image(LoadImage(unrecorded));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 0);
    EXPECT_EQ(image->mHeight, 0);
}

std::vector<std::string> gLogged;

TEST_F(ArchiveLoading, UndecodableMemberGivesATransparentStandInOfItsRecordedSize) {
    ASSERT_TRUE(MountPackFile(mDir / "data.pak", 0));
    GetFileTable()->Find("images/broken.png")->imageWidth = 5;
    GetFileTable()->Find("images/broken.png")->imageHeight = 3;
    ImageLoadRequest request("images/broken", false);
    gLogged.clear();
    SetLogSink([](const std::string& text) { gLogged.push_back(text); });
    ImagePtr image(LoadImage(request));
    SetLogSink(nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 5);
    EXPECT_EQ(image->mHeight, 3);
    EXPECT_EQ(Indices(*image), std::vector<uint8_t>(15, 0));
    EXPECT_EQ(Palette(*image), std::vector<uint32_t>(256, 0));
    EXPECT_EQ(image->mFileName, "images/broken.png");
    // Every pixel is transparent: a damaged sprite draws nothing where it stands.
    const uint32_t* bits = image->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 15), std::vector<uint32_t>(15, 0));
    // Logged, not reported: the resource manager takes the error text as fatal.
    EXPECT_TRUE(request.mErrorText.empty());
    EXPECT_TRUE(std::any_of(gLogged.begin(), gLogged.end(), [](const std::string& line) {
        return line.find("images/broken.png") != std::string::npos;
    })) << "the failure is logged";
}

TEST_F(ArchiveLoading, ImpossibleRecordedSizesAreRefused) {
    ASSERT_TRUE(MountPackFile(mDir / "data.pak", 0));
    LumoFileTableInfo* entry = GetFileTable()->Find("images/broken.png");
    for (bool dimensionsOnly : {true, false}) {
        // A height one past kMaxImageSide, 65535 or -1 is refused in both modes, while the limit
        // itself is accepted below.
        for (int32_t side : {kMaxImageSide + 1, 65535, -1}) {
            SCOPED_TRACE(side);
            entry->imageWidth = 16;
            entry->imageHeight = side;
            ImageLoadRequest request("images/broken", false);
            request.mDimensionsOnly = dimensionsOnly;
            EXPECT_FALSE(ImagePtr(LoadImage(request)));
        }
    }
    entry->imageWidth = kMaxImageSide;
    entry->imageHeight = 1;
    ImageLoadRequest request("images/broken", false);
    ImagePtr image(LoadImage(request));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, kMaxImageSide);
}

} // namespace
