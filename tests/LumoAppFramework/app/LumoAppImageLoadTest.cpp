/*
 * Tests how the application loads image files, using a reader put in the TGA slot that serves
 * pictures from gPictures and logs each call in gCalls. Tests count those calls to see when a
 * load, a reload or a size-only read happened. They cover purged images that reload through their
 * kept request and apply palettising or purging again, lazy loading, shared images found again
 * without a second read, and reload checks driven by the further text. The fixture clears both
 * globals and installs the reader when it is built, and removes the reader when it is destroyed,
 * so no test sees another's pictures or calls.
 */
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLib.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace Lumo;
using namespace TestSupport;

namespace {

// Pictures served by a reader in the otherwise unused TGA slot, keyed by path; every call is logged.
struct FakePicture {
    int width = 0;
    int height = 0;
    // Copied as they stand into the bits of a full load, so tests can compare them word for word
    // with what the image holds.
    std::vector<uint32_t> pixels;
    // Reported as the load's further text on dimensions-only reads.
    std::string furtherText;
};

// Looked up by exact path. A missing path makes the reader return null, which tests use to make a
// load or reload fail.
std::map<std::string, FakePicture> gPictures;
// One logged reader call. dimensionsOnly records whether that call asked only for the size.
struct ReaderCall {
    std::string path;
    bool dimensionsOnly;
};
std::vector<ReaderCall> gCalls;

// Logs every call before the lookup, so failed reads are counted too. A size-only request gets an
// image with no pixel buffer and has the picture's further text written into mErrorText. A full
// request gets a new width-by-height image filled from the stored pixels.
ImageLib::Image* FakeReader(const std::string& path, ImageLoadRequest& request) {
    gCalls.push_back({path, request.mDimensionsOnly});
    auto it = gPictures.find(path);
    if (it == gPictures.end())
        return nullptr;
    const FakePicture& picture = it->second;
    if (request.mDimensionsOnly) {
        request.mErrorText = picture.furtherText;
        return new ImageLib::Image(nullptr, picture.width, picture.height, false);
    }
    ImageLib::Image* image = new ImageLib::Image(picture.width, picture.height, false);
    std::copy(picture.pixels.begin(), picture.pixels.end(), image->mBits);
    return image;
}

class ImageLoadTest : public ::testing::Test {
protected:
    ImageLoadTest() {
        gPictures.clear();
        gCalls.clear();
        ImageLib::SetReader(ImageLib::READER_TGA, &FakeReader);
        // A 2x2 picture with two opaque pixels, one half-alpha pixel and one all-zero pixel, and
        // an empty further text.
        gPictures["images/a.tga"] = {2, 2, {0xFF0000FF, 0xFF00FF00, 0x80FF0000, 0x00000000}, ""};
    }
    // Clearing the slot keeps later tests from reaching this file's globals through the reader.
    ~ImageLoadTest() override { ImageLib::SetReader(ImageLib::READER_TGA, nullptr); }

    // Copies width times height words. GetBits can itself start a load, and the lazy-loading and
    // further-text tests rely on that.
    std::vector<uint32_t> BitsOf(MemoryImage* image) {
        const uint32_t* bits = image->GetBits();
        return std::vector<uint32_t>(bits, bits + size_t(image->GetWidth()) * size_t(image->GetHeight()));
    }

    TestEnvironment env;
    LumoAppBase app;
};

// Traced through gCalls: the first load makes 1 call. After palettising, ReleaseMemory drops every
// buffer and CommitBits reads again, making 2, with the palette made again. A purge, a release and
// a commit make 3: mBits stays null, but some buffer exists.
TEST_F(ImageLoadTest, APurgedImageReloadsThroughItsKeptRequestAndReappliesItsOptions) {
    ImageLoadRequest request("images/a.tga", false);
    MemoryImage* image = app.GetImage(request, true, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mPath, "images/a.tga");
    EXPECT_EQ(image->mFileName, "a.tga");
    EXPECT_TRUE(image->IsPurgeable());
    const std::vector<uint32_t> original = gPictures["images/a.tga"].pixels;

    ASSERT_TRUE(image->Palettise());
    image->ReleaseMemory();
    EXPECT_FALSE(image->HasAnyBuffer());
    EXPECT_EQ(gCalls.size(), 1u);
    image->CommitBits();
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_NE(image->mPalette, nullptr) << "palettising is applied again after the reload";
    EXPECT_NE(image->mLoadRequest, nullptr) << "the request survives the reload";
    EXPECT_EQ(BitsOf(image), original);

    image->PurgeBits();
    image->ReleaseMemory();
    image->CommitBits();
    EXPECT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(image->mBits, nullptr) << "the purge is applied again after the reload";
    EXPECT_TRUE(image->HasAnyBuffer());

    // A reload that fails leaves zeros and counts as transparent.
    gPictures.clear();
    image->ReleaseMemory();
    image->CommitBits();
    EXPECT_TRUE(image->mHasTransparency);
    EXPECT_FALSE(image->mHasAlpha);
    EXPECT_EQ(BitsOf(image), std::vector<uint32_t>(4, 0));
    delete image;
}

// The reload that asking a purged image for its native alpha data starts re-applies the purge, which makes that
// data itself: the data is made once, and the 32-bit pixels stay purged.
TEST_F(ImageLoadTest, NativeDataOfAPurgedImageIsMadeOnceByTheReappliedPurge) {
    ImageLoadRequest request("images/a.tga", false);
    MemoryImage* image = app.GetImage(request, true, false);
    ASSERT_NE(image, nullptr);
    image->PurgeBits();
    const std::vector<uint32_t> native(image->mNativeAlphaData, image->mNativeAlphaData + 4);
    image->ReleaseMemory();
    ASSERT_FALSE(image->HasAnyBuffer());

    const uint32_t* data = image->GetNativeAlphaData(app.mDisplay);
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(data, image->mNativeAlphaData);
    EXPECT_EQ(std::vector<uint32_t>(data, data + 4), native);
    EXPECT_EQ(image->mBits, nullptr) << "the purge is applied again after the reload";
    delete image;
}

// sizeOnly is true when any one of the three flags is set: app-wide lazy loading, first-use
// loading on the request, or a size-only request. Only the first row reads pixels at once.
TEST_F(ImageLoadTest, LazyLoadingReadsTheSizeNowAndThePixelsOnFirstUse) {
    struct Case {
        bool lazyApp, loadOnFirstUse, dimensionsOnly;
        bool sizeOnly;
    } cases[] = {
        {false, false, false, false},
        {true, false, false, true},
        {false, true, false, true},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        app.mLazyImageLoading = c.lazyApp;
        ImageLoadRequest request("images/a.tga", false);
        request.mLoadOnFirstUse = c.loadOnFirstUse;
        request.mDimensionsOnly = c.dimensionsOnly;
        MemoryImage* image = app.GetImage(request, false, false);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 2);
        EXPECT_EQ(image->HasAnyBuffer(), !c.sizeOnly);
        // Exactly one read happens before the pixels are used, and it is size-only in every lazy
        // case.
        ASSERT_EQ(gCalls.size(), 1u);
        EXPECT_EQ(gCalls[0].dimensionsOnly, c.sizeOnly);
        // A lazy load reads the full pixels when BitsOf first calls GetBits. A request that asked
        // only for dimensions is not checked for this.
        if (c.sizeOnly && !c.dimensionsOnly) {
            EXPECT_EQ(BitsOf(image)[0], 0xFF0000FFu) << "the pixels arrive on first use";
            EXPECT_FALSE(gCalls.back().dimensionsOnly);
        }
        delete image;
    }
}

// The first handle goes out of scope at the brace. The second request differs only in case, and
// one reader call in total shows that the released entry was reused instead of read again.
TEST_F(ImageLoadTest, ASharedImageReleasedAndRequestedAgainIsNotReloaded) {
    ImageLoadRequest request("images/a.tga", false);
    {
        SharedImageHandle handle = app.GetSharedImage(request, "", nullptr, false);
        EXPECT_FALSE(handle.IsEmpty());
    }
    ImageLoadRequest again("IMAGES/A.TGA", false);
    SharedImageHandle handle = app.GetSharedImage(again, "", nullptr, false);
    EXPECT_FALSE(handle.IsEmpty());
    EXPECT_EQ(gCalls.size(), 1u);
}

// CheckReloadSource compares the reader's current further text with the one seen at load. Here it
// starts empty on both sides, so it reports no change.
TEST_F(ImageLoadTest, ANewFurtherTextMakesTheImageLetGoAndTakeTheFileSize) {
    ImageLoadRequest request("images/a.tga", false);
    MemoryImage* image = app.GetImage(request, true, false);
    ASSERT_NE(image, nullptr);
    image->SetPurgeMode(false);
    EXPECT_FALSE(image->CheckReloadSource()) << "same further text";

    // Changing the picture to 3x1 with further text "v2" makes the check report true, take the new
    // size and drop the old buffers. BitsOf then loads the three new pixels, after which the check
    // is quiet again.
    gPictures["images/a.tga"] = {3, 1, {0xFF111111, 0xFF222222, 0xFF333333}, "v2"};
    EXPECT_TRUE(image->CheckReloadSource());
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 1);
    EXPECT_FALSE(image->HasAnyBuffer()) << "pixels of the old file never outlive a size change";
    EXPECT_EQ(BitsOf(image), (std::vector<uint32_t>{0xFF111111, 0xFF222222, 0xFF333333}));
    EXPECT_FALSE(image->CheckReloadSource());
    delete image;

    // Built with no load request, so there is nothing to compare and the check returns false.
    MemoryImage plain;
    EXPECT_FALSE(plain.CheckReloadSource());
}

} // namespace
