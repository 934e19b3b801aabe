/*
 * Tests the application's shared-image registry and its image operations on a test platform whose
 * native images count how many are made and deleted. Shared entries are keyed by an upper-cased
 * name and a variant. A released entry stays in the map until the next cleanup, so it can be
 * revived, and a requester that arrives during a load waits for it. Further tests cover memory
 * counting and limit notices, registering images and dropping their device data, reading pixels
 * back from a texture, crossfades, copies, colorizing, mirroring, HSL words and hue rotation. The
 * fixture swaps in the platform factory before it builds the app and restores the old factory
 * after deleting it.
 */
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/ImageAnimInfo.h"
#include "graphics/MemoryImage.h"
#include "graphics/MemoryNativeImage.h"
#include "graphics/TextureData.h"
#include "graphics/X3DInterface.h"
#include "imagelib/ImageLoadRequest.h"
#include "platform/NativeDisplay.h"
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Lumo;
using namespace TestSupport;
using TestUtil::WaitUntil;

namespace {

// Atomic because images are made on worker threads in the concurrency tests.
std::atomic<int> gImagesMade{0};
std::atomic<int> gImagesDeleted{0};

class CountedNativeImage : public MemoryNativeImage {
public:
    // Takes the display of the global app when there is one, and none otherwise.
    CountedNativeImage() : MemoryNativeImage(gApp ? gApp->mDisplay : nullptr) { ++gImagesMade; }
    ~CountedNativeImage() override { ++gImagesDeleted; }
};

// The test platform with native images that count themselves, an optional hook run while an image is being
// made (on the requesting thread), and a count of memory-limit notices.
class ImagePlatform : public TestPlatform {
public:
    explicit ImagePlatform(LumoAppBase* app) : TestPlatform(app) {}
    // Runs the hook before it builds the image, on the thread that asked for it. This lets a test
    // hold a requester in the middle of a load.
    NativeImage* NewNativeImage() override {
        if (mOnNewImage)
            mOnNewImage();
        return new CountedNativeImage();
    }
    void OnMemoryLimitExceeded() override { ++mLimitNotices; }

    std::function<void()> mOnNewImage;
    int mLimitNotices = 0;
};

// A 3-D interface that owns the texture data of the images it is asked about and can read pixels back.
class FakeX3D : public X3DInterface {
public:
    FakeX3D() : X3DInterface(nullptr) {}
    // Counts every call, even one for a null image, and deletes the image's texture data, which
    // this interface owns.
    void ReleaseImageTexture(MemoryImage* memory) override {
        ++mReleases;
        if (memory) {
            delete memory->mTextureData;
            memory->mTextureData = nullptr;
        }
    }
    // Gives pixel i the value 0xFF000000 plus i, so read-back pixels can be told apart: pixel 3
    // becomes 0xFF000003. It needs mBits to exist already.
    bool ReadBackImageTexture(MemoryImage* memory) override {
        if (!memory || !memory->mBits)
            return false;
        for (int i = 0; i < memory->GetWidth() * memory->GetHeight(); ++i)
            memory->mBits[i] = 0xFF000000u | uint32_t(i);
        return true;
    }
    int mReleases = 0;
};

class ImageRegistryTest : public ::testing::Test {
protected:
    // Members start in declaration order. The factory is swapped before the app is built, so
    // app->mPlatform is an ImagePlatform and the static_cast holds.
    ImageRegistryTest()
        : previous(SetPlatformFactory([](LumoAppBase* a) -> Platform* { return new ImagePlatform(a); })),
          app(new LumoAppBase()), platform(static_cast<ImagePlatform*>(app->mPlatform)) {
        gImagesMade = 0;
        gImagesDeleted = 0;
    }
    // Tests may have deleted the app and set it to null already, and deleting null does nothing.
    // The factory is restored only after the app is gone.
    ~ImageRegistryTest() override {
        delete app;
        SetPlatformFactory(previous);
    }

    SharedImageHandle Share(const std::string& name, const std::string& variant = "", bool* isNew = nullptr) {
        ImageLoadRequest request(name, false);
        return app->GetSharedImage(request, variant, isNew, false);
    }

    TestEnvironment env;
    PlatformFactory previous;
    LumoAppBase* app;
    ImagePlatform* platform;
};

// "!images/Foo" and "!IMAGES/FOO" share one entry with a count of 2. Variant "x" opens a second
// entry that "X" also reaches. Names starting with "!" make an empty image without the loader, so
// exactly two images are made.
TEST_F(ImageRegistryTest, NamesDifferingOnlyInCaseShareOneEntryAndVariantsAnother) {
    bool isNew = false;
    SharedImageHandle a = Share("!images/Foo", "", &isNew);
    EXPECT_TRUE(isNew);
    SharedImageHandle b = Share("!IMAGES/FOO", "", &isNew);
    EXPECT_FALSE(isNew);
    SharedImageHandle c = Share("!images/foo", "x", &isNew);
    EXPECT_TRUE(isNew);
    SharedImageHandle d = Share("!images/foo", "X", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(a.GetEntry(), b.GetEntry());
    EXPECT_NE(a.GetEntry(), c.GetEntry());
    EXPECT_EQ(c.GetEntry(), d.GetEntry());
    EXPECT_EQ(a.GetEntry()->refCount, 2);
    EXPECT_EQ(gImagesMade, 2) << "one empty image per entry, no loader involved";
    EXPECT_NE(a.GetMemoryImage(), nullptr);
}

// Releasing the last handle sets mCleanupSharedImages but leaves the entry, so "!A" revives the
// same image without making a new one. UpdateFrames then removes only the unreferenced entry,
// deletes its one image and clears the flag. A later request makes a third image: first, kept and
// fresh.
TEST_F(ImageRegistryTest, AReleasedEntryRevivesBeforeTheNextUpdateAndGoesAfterIt) {
    Image* first;
    {
        SharedImageHandle handle = Share("!a");
        first = handle.GetImage();
    }
    EXPECT_TRUE(app->mCleanupSharedImages);
    bool isNew = true;
    SharedImageHandle again = Share("!A", "", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(again.GetImage(), first);
    EXPECT_EQ(gImagesMade, 1) << "not made again";

    SharedImageHandle kept = Share("!kept");
    again.Release();
    app->UpdateFrames();
    // Keys hold the upper-cased name, so lookups here use "!A" and "!KEPT".
    EXPECT_EQ(app->mSharedImages.count({"!A", ""}), 0u);
    EXPECT_EQ(app->mSharedImages.count({"!KEPT", ""}), 1u);
    EXPECT_EQ(gImagesDeleted, 1);
    EXPECT_FALSE(app->mCleanupSharedImages);

    bool madeAgain = false;
    SharedImageHandle fresh = Share("!a", "", &madeAgain);
    EXPECT_TRUE(madeAgain);
    EXPECT_EQ(gImagesMade, 3);
}

// A missing file still leaves an entry, with no image. A later request that differs only in case
// gets that same empty entry and does not count as new.
TEST_F(ImageRegistryTest, AFailedLoadLeavesAnEmptyEntryThatLaterRequestsGet) {
    bool isNew = false;
    SharedImageHandle first = Share("images/no-such-image", "", &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_TRUE(first.IsEmpty());
    SharedImageHandle second = Share("IMAGES/NO-SUCH-IMAGE", "", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_EQ(first.GetEntry(), second.GetEntry());
}

// One entry was released without a cleanup and one was put in the map directly. Deleting the app
// deletes the images of both, making 2.
TEST_F(ImageRegistryTest, TheDestructorDeletesEveryEntryLeft) {
    { SharedImageHandle handle = Share("!left"); }
    app->mSharedImages[{"RAW", ""}].image = new CountedNativeImage();
    delete app;
    app = nullptr;
    EXPECT_EQ(gImagesDeleted, 2);
}

// The app clears mApp of any image that outlives it, so releasing and deleting the image
// afterwards does not go through the app.
TEST_F(ImageRegistryTest, AnImageOutlivingTheApplicationIsDeletedSafely) {
    MemoryImage* survivor = new MemoryImage();
    survivor->SetBits(std::vector<uint32_t>(4, 0xFF000000).data(), 2, 2, false);
    delete app;
    app = nullptr;
    EXPECT_EQ(survivor->mApp, nullptr);
    survivor->ReleaseMemory();
    delete survivor;
}

// Expected sequence: the first thread inserts the entry and enters NewNativeImage, where the hook
// blocks it until the entry's count reaches 2. The main thread requests the same name in the
// meantime. The test expects the second handle to hold the first thread's image, with only one
// image made.
TEST_F(ImageRegistryTest, ASecondRequesterWaitsForTheEntryBeingLoaded) {
    SharedImageEntry* entry = nullptr;
    // The first requester makes its image only once the second one has counted itself on the entry, so the
    // second is then either waiting or has already come back (with no image, if it did not wait).
    platform->mOnNewImage = [&] {
        // Also records the entry, so the test can check that the count reached 2 before the image
        // was made.
        WaitUntil("the second requester to count itself on the entry", [&] {
            AutoLock lock(app->mMutex);
            auto it = app->mSharedImages.find({"!SLOW", ""});
            if (it == app->mSharedImages.end() || it->second.refCount != 2)
                return false;
            entry = &it->second;
            return true;
        });
    };
    Image* firstImage = nullptr;
    std::thread first([&] {
        SharedImageHandle handle = Share("!slow");
        firstImage = handle.GetImage();
    });
    // The second requester can only find the entry once the first has inserted it.
    WaitUntil("the first requester to insert the entry", [&] {
        AutoLock lock(app->mMutex);
        return app->mSharedImages.count({"!SLOW", ""}) != 0;
    });
    bool isNew = true;
    SharedImageHandle second = Share("!slow", "", &isNew);
    // Read at once: the handle looks into the entry, which the first requester fills in the end anyway.
    Image* seen = second.GetImage();
    first.join();
    EXPECT_FALSE(isNew);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(seen, nullptr) << "the second requester came back before the image was stored";
    EXPECT_EQ(seen, firstImage);
    EXPECT_EQ(gImagesMade, 1);
}

// Each round copy-constructs, assigns, requests by a name that differs in case and releases, 20000
// times on each of two threads. Meanwhile the main thread runs the cleanup 2000 times. The base
// handle keeps the count at 1 or more, so the entry is never freed, and the count must end at
// exactly 1.
TEST_F(ImageRegistryTest, TwoThreadsCopyingAndReleasingKeepTheCountExact) {
    SharedImageHandle base = Share("!stress");
    SharedImageEntry* entry = base.GetEntry();
    constexpr int kRounds = 20000;
    auto work = [&] {
        for (int i = 0; i < kRounds; ++i) {
            SharedImageHandle copy(base);
            SharedImageHandle other;
            other = copy;
            SharedImageHandle again = Share("!STRESS");
            other.Release();
        }
    };
    std::thread t1(work);
    std::thread t2(work);
    // The main thread cleans up meanwhile, as its updates do; the base handle keeps the entry alive.
    for (int i = 0; i < 2000; ++i)
        app->FreeUnreferencedSharedImages();
    t1.join();
    t2.join();
    EXPECT_EQ(entry->refCount, 1);
    EXPECT_EQ(gImagesMade, 1);
    // Dropping the last handle sets the cleanup flag, and one cleanup then empties the map.
    base.Release();
    EXPECT_TRUE(app->mCleanupSharedImages);
    app->FreeUnreferencedSharedImages();
    EXPECT_TRUE(app->mSharedImages.empty());
}

// Both counters grow by the change. A notice comes only for a positive change that takes usage
// above the limit in force. A nonzero platform limit replaces the app's limit: in the last row,
// 195 plus 10 is 205, which is above 200.
TEST_F(ImageRegistryTest, MemoryLimitNoticesOnlyForGrowthBeyondTheLimitInForce) {
    struct Case {
        int used, limit, used2, limit2, delta;
        int notices;
    } cases[] = {
        {100, 50, 0, 0, -10, 0},  // shrinking never notifies, even above the limit
        {40, 50, 0, 0, 20, 1},    // 60 > 50
        {40, 50, 0, 0, 10, 0},    // 50 is not above 50
        {100, 50, 0, 200, 10, 0}, // the second limit replaces the first
        {100, 50, 195, 200, 10, 1},
    };
    for (const Case& c : cases) {
        app->mMemoryUsed = c.used;
        app->mMemoryLimit = c.limit;
        app->mPlatformMemoryUsed = c.used2;
        app->mPlatformMemoryLimit = c.limit2;
        platform->mLimitNotices = 0;
        app->AddMemoryUsage(c.delta);
        EXPECT_EQ(app->mMemoryUsed, c.used + c.delta);
        EXPECT_EQ(app->mPlatformMemoryUsed, c.used2 + c.delta);
        EXPECT_EQ(platform->mLimitNotices, c.notices) << c.used << " " << c.delta;
    }
}

// Bytes count four per pixel, so the 2x2 image uses 16 and the 3x3 image uses 36. The range
// includes its start and excludes its end: stamp 10 falls in [10, max) but not in [0, 10), and the
// whole range gives 52.
TEST_F(ImageRegistryTest, MemoryUsedBetweenFramesCountsImagesByUseStamp) {
    MemoryImage old;
    MemoryImage recent;
    old.SetBits(std::vector<uint32_t>(4, 0xFF000000).data(), 2, 2, false);
    recent.SetBits(std::vector<uint32_t>(9, 0xFF000000).data(), 3, 3, false);
    old.mUseStamp = 5;
    recent.mUseStamp = 10;
    EXPECT_EQ(app->GetMemoryUsedBetween(10, INT32_MAX), 36);
    EXPECT_EQ(app->GetMemoryUsedBetween(0, 10), 16);
    EXPECT_EQ(app->GetMemoryUsedBetween(0, INT32_MAX), 52);
}

// Each MemoryImage puts itself in mRegisteredImages while it lives. DropImageDeviceData releases
// textures through the 3-D interface and frees native alpha data. FreeImageAlphaTables frees only
// the tables tied to the display. When the image is destroyed it unregisters and releases its
// texture, for a second release.
TEST_F(ImageRegistryTest, ImagesRegisterForTheirLifeAndTexturesGoThroughTheApplication) {
    app->mDisplay = new NativeDisplay(app);
    FakeX3D* x3d = new FakeX3D();
    app->mDisplay->mX3DInterface = x3d;
    {
        MemoryImage image;
        EXPECT_EQ(app->mRegisteredImages.count(&image), 1u);
        image.SetBits(std::vector<uint32_t>(4, 0x80FFFFFF).data(), 2, 2, false);
        image.mTextureData = new TextureData();
        image.GetNativeAlphaData(app->mDisplay);
        app->DropImageDeviceData();
        EXPECT_EQ(image.mTextureData, nullptr);
        EXPECT_EQ(image.mNativeAlphaData, nullptr);
        EXPECT_EQ(x3d->mReleases, 1);

        image.GetNativeAlphaData(app->mDisplay);
        image.GetRunLengthAdditive(app->mDisplay);
        image.GetRunLengthAlpha();
        app->FreeImageAlphaTables();
        EXPECT_EQ(image.mNativeAlphaData, nullptr);
        EXPECT_EQ(image.mRunLengthAdditive, nullptr);
        EXPECT_NE(image.mRunLengthAlpha, nullptr) << "the alpha table does not depend on the display";
    }
    EXPECT_TRUE(app->mRegisteredImages.empty());
    EXPECT_EQ(x3d->mReleases, 2) << "unregistering releases the texture";
}

// The values returned by GetBits follow FakeX3D's read-back pattern (pixel 3 is 0xFF000003), which
// shows they came from the texture. The texture data is kept afterwards.
TEST_F(ImageRegistryTest, BitsAreReadBackFromATextureThatIsTheOnlyCopy) {
    app->mDisplay = new NativeDisplay(app);
    app->mDisplay->mX3DInterface = new FakeX3D();
    MemoryImage image;
    image.Create(2, 2);
    image.mTextureData = new TextureData();
    EXPECT_TRUE(image.HasAnyBuffer());
    const uint32_t* bits = image.GetBits();
    EXPECT_EQ(bits[3], 0xFF000003u);
    EXPECT_NE(image.mTextureData, nullptr);
}

// A purge that gives up the palette of an image with a texture leaves the texture as the only copy: the native
// alpha data made from the palette (one word per palette entry) cannot stand in for the pixels.
TEST_F(ImageRegistryTest, APurgedPaletteLeavesTheTextureAsTheOnlyCopy) {
    // A 20x20 image in which every index is 7, with palette entry 7 half-alpha. After the purge,
    // GetBits must produce all 400 pixels by read-back, each being 0xFF000000 plus its index.
    app->mDisplay = new NativeDisplay(app);
    app->mDisplay->mX3DInterface = new FakeX3D();
    constexpr int kSide = 20;
    MemoryImage image;
    uint32_t* palette = new uint32_t[256]();
    palette[7] = 0x80402010;
    image.SetPalettised(new uint8_t[kSide * kSide](), kSide, kSide, palette);
    std::fill(image.mIndices, image.mIndices + kSide * kSide, uint8_t(7));
    image.GetNativeAlphaData(app->mDisplay);
    image.mTextureData = new TextureData();
    image.PurgeBits();
    EXPECT_EQ(image.mPalette, nullptr);
    EXPECT_EQ(image.mNativeAlphaData, nullptr);
    const uint32_t* bits = image.GetBits();
    for (int i = 0; i < kSide * kSide; ++i)
        ASSERT_EQ(bits[i], 0xFF000000u | uint32_t(i)) << i;
}

// Mixes a's pixel (1,0), 0xFF204060, with b's pixel (0,0), 0xFFFFFFFF. At 0.5 each channel lands
// halfway and rounds down: 0x20 and 0xFF give 0x8F, 0x40 gives 0x9F and 0x60 gives 0xAF.
TEST_F(ImageRegistryTest, CrossfadeMixesEveryChannelAndRefusesRectanglesOutside) {
    MemoryImage a;
    MemoryImage b;
    a.SetBits(std::vector<uint32_t>{0x00000000, 0xFF204060, 0x11111111, 0x22222222}.data(), 2, 2, false);
    b.SetBits(std::vector<uint32_t>{0xFFFFFFFF, 0x80A0C0E0, 0x33333333, 0x44444444, 0x55555555, 0x66666666}.data(), 3,
              2, false);
    struct Case {
        double fraction;
        uint32_t expected;
    } cases[] = {{0.0, 0xFF204060}, {1.0, 0xFFFFFFFF}, {0.5, 0xFF8F9FAF}};
    for (const Case& c : cases) {
        MemoryImage* mixed = app->CreateCrossfadeImage(&a, Rect(1, 0, 1, 1), &b, Rect(0, 0, 1, 1), c.fraction);
        ASSERT_NE(mixed, nullptr);
        EXPECT_EQ(mixed->GetWidth(), 1);
        EXPECT_EQ(mixed->GetBits()[0], c.expected) << c.fraction;
        delete mixed;
    }
    // Rectangle (1,1,2,1) reaches x=3 on a 2-wide image. In the next call, b has only one column
    // from x=2, but the rectangle needs two. A plain Image, not a MemoryImage, is refused too.
    EXPECT_EQ(app->CreateCrossfadeImage(&a, Rect(1, 1, 2, 1), &b, Rect(0, 0, 2, 1), 0.5), nullptr);
    EXPECT_EQ(app->CreateCrossfadeImage(&a, Rect(0, 0, 2, 2), &b, Rect(2, 0, 1, 2), 0.5), nullptr)
        << "the second image must hold the first rectangle's size";
    Image plain;
    EXPECT_EQ(app->CreateCrossfadeImage(&plain, Rect(), &b, Rect(), 0.5), nullptr);
}

// The whole image goes through the one-argument overload. Each copy is made through the platform,
// so the count rises by 1. Rows and columns carry over, and the animation info is a separate
// object with the same frame map. A null source gives null.
TEST_F(ImageRegistryTest, CopiesAreNewPlatformImagesOfTheRectangleWithTheSourceCelsAndAnimation) {
    MemoryImage source;
    source.Create(12, 8);
    source.mRows = 2;
    source.mColumns = 3;
    source.mAnimInfo = new ImageAnimInfo();
    source.mAnimInfo->mType = ANIM_PING_PONG;
    source.mAnimInfo->Compute(3, 0, 0);
    const Rect rects[] = {Rect(0, 0, 12, 8), Rect(4, 2, 5, 3)};
    for (const Rect& rect : rects) {
        const int made = gImagesMade;
        MemoryImage* copy = rect.x == 0 ? app->CopyImage(&source) : app->CopyImage(&source, rect);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(gImagesMade, made + 1) << "the copy comes from the platform";
        EXPECT_EQ(copy->GetWidth(), rect.width);
        EXPECT_EQ(copy->GetHeight(), rect.height);
        EXPECT_EQ(copy->mRows, 2);
        EXPECT_EQ(copy->mColumns, 3);
        ASSERT_NE(copy->mAnimInfo, nullptr);
        EXPECT_NE(copy->mAnimInfo, source.mAnimInfo);
        EXPECT_EQ(copy->mAnimInfo->mFrameMap, source.mAnimInfo->mFrameMap);
        delete copy;
    }
    EXPECT_EQ(app->CopyImage(nullptr), nullptr);
}

// When every channel is at most 255, each pixel channel is multiplied by the colour channel and
// shifted right by 8, so 0xFF times 255 gives 0xFE. If any channel is above 255, every product is
// divided by 255 instead and clamped to 255: 10 times 100 over 255 gives 3. Each call raises
// mChangeCount by one.
TEST_F(ImageRegistryTest, ColorizeShiftsOrDividesByTheChannelRange) {
    struct Case {
        Color color;
        uint32_t pixel, expected;
    } cases[] = {
        {Color(255, 255, 255, 255), 0xFFFFFFFF, 0xFEFEFEFE},
        {Color(128, 0, 255, 255), 0xFF808080, 0xFE40007F},
        // One channel above 255: every channel divides by 255 and saturates from 65280 on.
        {Color(300, 255, 0, 255), 0xFFFFFF80, 0xFFFFFF00},
        {Color(256, 100, 0, 255), 0x80FF0A00, 0x80FF0300},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        image.SetBits(&c.pixel, 1, 1, false);
        const int changes = image.mChangeCount;
        app->ColorizeImage(&image, c.color);
        EXPECT_EQ(image.GetBits()[0], c.expected) << std::hex << c.pixel;
        EXPECT_EQ(image.mChangeCount, changes + 1);
    }

    MemoryImage palettised;
    uint8_t* indices = new uint8_t[2]{0, 1};
    uint32_t* palette = new uint32_t[256]();
    palette[0] = 0xFFFFFFFF;
    palette[1] = 0xFF000000;
    palettised.SetPalettised(indices, 2, 1, palette);
    // The colorized copy gets its own indices and palette: white times red makes 0xFEFE0000, and
    // the source palette stays white.
    MemoryImage* colored = app->CreateColorizedImage(&palettised, Color(255, 0, 0, 255));
    ASSERT_NE(colored, nullptr);
    EXPECT_NE(colored->mIndices, palettised.mIndices);
    ASSERT_NE(colored->mPalette, nullptr);
    EXPECT_EQ(colored->mPalette[0], 0xFEFE0000u);
    EXPECT_EQ(palettised.mPalette[0], 0xFFFFFFFFu);
    delete colored;
}

// Mirroring reverses each row. Flipping reverses the order of the rows, so after both the nine
// words run backwards.
TEST_F(ImageRegistryTest, MirrorReversesRowsAndFlipReversesTheirOrder) {
    MemoryImage image;
    image.SetBits(std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}.data(), 3, 3, false);
    app->MirrorImage(&image);
    EXPECT_EQ(std::vector<uint32_t>(image.GetBits(), image.GetBits() + 9),
              (std::vector<uint32_t>{3, 2, 1, 6, 5, 4, 9, 8, 7}));
    app->FlipImage(&image);
    EXPECT_EQ(std::vector<uint32_t>(image.GetBits(), image.GetBits() + 9),
              (std::vector<uint32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(ImageRegistryTest, HslWordsKeepEachComponentToItsByte) {
    // Pure red is hue 256, saturation 256, lightness 127: stored as 0, 255 and 127.
    EXPECT_EQ(LumoAppBase::RGBToHSL(255, 0, 0), 0xFF7FFF00u);
    EXPECT_EQ(LumoAppBase::HSLToRGB(0, 255, 127), 0xFFFE0000u);
    const uint32_t rgb[2] = {0x12FF0000, 0x00808080};
    uint32_t hsl[2];
    LumoAppBase::RGBToHSLArray(rgb, hsl, 2);
    EXPECT_EQ(hsl[0], 0x127FFF00u) << "the top byte is kept";
    EXPECT_EQ(hsl[1], 0x00800000u);
    const uint32_t words[1] = {0x347FFF00};
    uint32_t back[1];
    LumoAppBase::HSLToRGBArray(words, back, 1);
    EXPECT_EQ(back[0], 0x34FE0000u);
}

// Shifts wrap modulo 256, so -10 and -266 both act as 246. Grey has no hue to move, and alpha is
// always kept. A round trip through HSL turns red 0xFF into 0xFE.
TEST_F(ImageRegistryTest, HueRotationKeepsAlphaAndGreysAndWrapsNegativeShifts) {
    auto rotated = [&](uint32_t pixel, int delta) {
        MemoryImage image;
        image.SetBits(&pixel, 1, 1, false);
        app->RotateImageHue(&image, delta);
        return image.GetBits()[0];
    };
    EXPECT_EQ(rotated(0x80FF0000, 0), 0x80FE0000u) << "hue 256 wraps to 0";
    EXPECT_EQ(rotated(0xFF808080, -10), 0xFF808080u);
    EXPECT_EQ(rotated(0x40C83232, -10), rotated(0x40C83232, 246));
    EXPECT_EQ(rotated(0x40C83232, -266), rotated(0x40C83232, 246));
    EXPECT_NE(rotated(0x40C83232, 128), 0x40C83232u);
    EXPECT_EQ(rotated(0x40C83232, 128) >> 24, 0x40u);
}

TEST_F(ImageRegistryTest, TheOverlayImageKeepsItsPixelsInItsSurfaceWithASystemFont) {
    Font* font = nullptr;
    // Making a font can fail. In that case the font stays null, and the overlay's height is 4
    // instead of the font height plus 4. Its width is 50 either way.
    const bool made = app->MakeOverlayFont(font);
    EXPECT_EQ(made, font != nullptr);
    NativeImage* image = app->MakeOverlayImage(font);
    EXPECT_EQ(image->GetWidth(), 50);
    EXPECT_EQ(image->GetHeight(), (font ? font->GetHeight() : 0) + 4);
    EXPECT_TRUE(image->mAlphaFlagsPreset);
    EXPECT_FALSE(image->mHasTransparency);
    EXPECT_TRUE(image->mPreferNativeSurface);
    delete image;
    delete font;
}

} // namespace
