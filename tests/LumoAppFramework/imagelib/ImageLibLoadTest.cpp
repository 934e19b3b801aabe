/*
 * Checks LoadImage's search rules without decoding anything: extensions, reader order, alpha
 * companion files, alpha error reports, size-only loads and override folders. SetUp puts a
 * FakeReader in each of the six slots. Each FakeReader answers from the gFiles path table, and a
 * missing path gives null. A test states which files exist, then compares the exact sequence of
 * reader calls and the picture that comes back. TearDown empties the slots and resets the global
 * override folders and the alpha prefix setting, so changes made by one test do not reach the
 * next.
 */
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace Lumo;
using namespace Lumo::ImageLib;
using namespace ImageTest;

namespace {

// The loader's own rules, seen through readers that serve pictures from a table and record every call.
struct FakeFile {
    int width, height;
    std::vector<uint32_t> bits;
};

std::map<std::string, FakeFile> gFiles;
// Holds one entry per reader call: the slot name, a colon and the path, plus " (size)" for
// size-only requests.
std::vector<std::string> gCalls;

// Names are in slot-number order and only label calls. The loader's own search order differs,
// because it tries png before gif.
const char* const kSlotNames[READER_SLOT_COUNT] = {"jpg", "gif", "png", "jp2", "tga", "bmp"};

// There is one instance per slot, so the log shows which slot was asked. A size-only request gets
// a picture with no pixel buffer. Otherwise the stored words are copied, so they must fit in width
// * height.
template <int kSlot> Image* FakeReader(const std::string& path, ImageLoadRequest& request) {
    gCalls.push_back(std::string(kSlotNames[kSlot]) + ":" + path + (request.mDimensionsOnly ? " (size)" : ""));
    auto found = gFiles.find(path);
    if (found == gFiles.end())
        return nullptr;
    const FakeFile& file = found->second;
    if (request.mDimensionsOnly)
        return new Image(nullptr, file.width, file.height, false);
    Image* image = new Image(file.width, file.height, false);
    std::copy(file.bits.begin(), file.bits.end(), image->mBits);
    return image;
}

FakeFile Solid(int width, int height, uint32_t word) {
    return FakeFile{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), word)};
}

class LoaderRules : public testing::Test {
protected:
    void SetUp() override {
        gFiles.clear();
        gCalls.clear();
        SetReader(READER_JPEG, FakeReader<READER_JPEG>);
        SetReader(READER_GIF, FakeReader<READER_GIF>);
        SetReader(READER_PNG, FakeReader<READER_PNG>);
        SetReader(READER_JPEG2000, FakeReader<READER_JPEG2000>);
        SetReader(READER_TGA, FakeReader<READER_TGA>);
        SetReader(READER_BMP, FakeReader<READER_BMP>);
    }
    // Reader slots and folder settings belong to the loader, not to the test, so they are put back
    // here.
    void TearDown() override {
        for (int slot = 0; slot < READER_SLOT_COUNT; ++slot)
            SetReader(slot, nullptr);
        SetOverrideDir("");
        SetSecondOverrideDir("");
        SetAlphaPrefixFallback(true);
    }
};

// name is the requested path and files are the paths that exist. calls is the exact reader log
// expected. found is the mFileName of the result, or null when nothing loads.
struct SearchCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> calls;
    const char* found;
};

TEST_F(LoaderRules, ExtensionSearchOrder) {
    const SearchCase cases[] = {
        // A given extension tries only its own reader, with the extension spelled in lower case.
        {"images/a.PNG", {"images/a.png"}, {"png:images/a.png"}, "images/a.png"},
        {"dir\\a.Gif", {"dir\\a.gif"}, {"gif:dir\\a.gif"}, "dir\\a.gif"},
        // Without one, the JPEG wins over the PNG.
        {"images/a", {"images/a.jpg", "images/a.png"}, {"jpg:images/a.jpg"}, "images/a.jpg"},
        {"images/a",
         {"images/a.bmp"},
         {"jpg:images/a.jpg", "png:images/a.png", "gif:images/a.gif", "jp2:images/a.jp2", "tga:images/a.tga",
          "bmp:images/a.bmp"},
         "images/a.bmp"},
        // A dot in a folder name is no extension.
        {"images/a.b/c",
         {"images/a.b/c.tga"},
         {"jpg:images/a.b/c.jpg", "png:images/a.b/c.png", "gif:images/a.b/c.gif", "jp2:images/a.b/c.jp2",
          "tga:images/a.b/c.tga"},
         "images/a.b/c.tga"},
        // An extension no slot has matches nothing.
        {"images/a.jpeg", {"images/a.jpeg"}, {}, nullptr},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        gFiles.clear();
        gCalls.clear();
        for (const std::string& file : c.files)
            gFiles[file] = Solid(1, 1, 0xFF000000);
        ImageLoadRequest request(c.name, false);
        ImagePtr image(LoadImage(request));
        EXPECT_EQ(gCalls, c.calls);
        if (c.found) {
            ASSERT_TRUE(image);
            EXPECT_EQ(image->mFileName, c.found);
        } else {
            EXPECT_FALSE(image);
        }
        EXPECT_TRUE(request.mErrorText.empty());
    }
}

TEST_F(LoaderRules, EmptySlotsAreSkipped) {
    // With the png and tga slots empty, no reader ever asks for a.png even though it exists. The
    // load fails, and the log goes from gif to jp2 and ends at bmp.
    SetReader(READER_PNG, nullptr);
    SetReader(READER_TGA, nullptr);
    gFiles["a.png"] = Solid(1, 1, 0xFF000000);
    ImageLoadRequest request("a", false);
    EXPECT_FALSE(ImagePtr(LoadImage(request)));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"jpg:a.jpg", "gif:a.gif", "jp2:a.jp2", "bmp:a.bmp"}));
}

TEST_F(LoaderRules, UnderscoreCompanionGivesAlphaFromItsBlueChannel) {
    gFiles["dir/a.jpg"] = FakeFile{2, 1, {0xFF112233, 0xFF445566}};
    // Only the companion's blue bytes count: 0x0C and 0x80 become the alphas of 0xFF112233 and
    // 0xFF445566, and its own alpha 0x7F is ignored.
    gFiles["dir/a_.png"] = FakeFile{2, 1, {0xFFA0B00C, 0x7F010280}};
    // The second argument turns on the search for the companion named after the picture with an
    // underscore, here dir/a_.
    ImageLoadRequest request("dir/a", true);
    ImagePtr image(LoadImage(request));
    ASSERT_TRUE(image);
    EXPECT_EQ(Bits(*image), (std::vector<uint32_t>{0x0C112233, 0x80445566}));
    EXPECT_EQ(image->mFileName, "dir/a.jpg");
    EXPECT_EQ(image->mAlphaFileName, "dir/a_.png");
    EXPECT_TRUE(request.mErrorText.empty());

    // Without the flag the companion is not looked for.
    ImageLoadRequest plain("dir/a", false);
    ImagePtr opaque(LoadImage(plain));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(Bits(*opaque), (std::vector<uint32_t>{0xFF112233, 0xFF445566}));
}

TEST_F(LoaderRules, AlphaFileAloneBecomesAnIndexedAlphaImage) {
    // With no picture beside it, the companion alone comes back as an alpha-only picture. Its
    // indices are its blue bytes, and palette entry i is i << 24 over mAlphaColor.
    gFiles["dir/a_.png"] = FakeFile{2, 1, {0xFFA0B00C, 0x7F010280}};
    ImageLoadRequest request("dir/a", true);
    request.mAlphaColor = 0xFFFFFF;
    ImagePtr image(LoadImage(request));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_EQ(Indices(*image), (std::vector<uint8_t>{0x0C, 0x80}));
    const std::vector<uint32_t> palette = Palette(*image);
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(palette[i], i << 24 | 0xFFFFFF);
}

TEST_F(LoaderRules, PrefixFallbackFindsUnderscoreBeforeTheName) {
    // Both settings run on the same table. With the fallback on, dir/_a.png gives alpha 0x40 to
    // dir/a.jpg and _b.png gives alpha 0x50 to b.jpg. With it off, both pictures stay opaque.
    for (bool fallback : {true, false}) {
        SCOPED_TRACE(fallback);
        gFiles.clear();
        gFiles["dir/a.jpg"] = FakeFile{1, 1, {0xFF112233}};
        gFiles["dir/_a.png"] = FakeFile{1, 1, {0xFF000040}};
        gFiles["_b.png"] = FakeFile{1, 1, {0xFF000050}};
        gFiles["b.jpg"] = FakeFile{1, 1, {0xFF445566}};
        SetAlphaPrefixFallback(fallback);
        ImageLoadRequest request("dir/a", true);
        ImagePtr image(LoadImage(request));
        ASSERT_TRUE(image);
        EXPECT_EQ(Bits(*image), (std::vector<uint32_t>{fallback ? 0x40112233u : 0xFF112233u}));
        ImageLoadRequest bare("b", true);
        ImagePtr b(LoadImage(bare));
        ASSERT_TRUE(b);
        EXPECT_EQ(Bits(*b), (std::vector<uint32_t>{fallback ? 0x50445566u : 0xFF445566u}));
    }
}

// width and height size the picture, and gridColumns and gridRows split it into cells, where 1 by
// 1 means one whole-picture alpha. alphaFile is the stored alpha file, or null for none. error is
// the expected mErrorText.
struct AlphaErrorCase {
    const char* description;
    int width, height, gridColumns, gridRows;
    const char* alphaFile;
    int alphaWidth, alphaHeight;
    std::string error;
};

TEST_F(LoaderRules, AlphaProblemsAreReportedAndTheImageKept) {
    const AlphaErrorCase cases[] = {
        {"grid mismatch", 128, 64, 4, 2, "m.png", 30, 32, "GridAlphaImage size mismatch between dir/a and m.png"},
        {"grid fits", 128, 64, 4, 2, "m.png", 32, 32, ""},
        {"single mismatch", 16, 8, 1, 1, "m.png", 15, 8, "AlphaImage size mismatch between dir/a and m.png"},
        {"missing", 16, 8, 1, 1, nullptr, 0, 0, "Alpha image not found: m.png"},
    };
    for (const AlphaErrorCase& c : cases) {
        SCOPED_TRACE(c.description);
        gFiles.clear();
        gFiles["dir/a.png"] = Solid(c.width, c.height, 0xFF123456);
        if (c.alphaFile)
            gFiles[c.alphaFile] = Solid(c.alphaWidth, c.alphaHeight, 0xFF000077);
        ImageLoadRequest request("dir/a", true);
        // The explicit name is looked up as given, not beside dir/a. The grid settings decide
        // whether the alpha must match the whole picture or one cell.
        request.mAlphaFileName = "m.png";
        request.mGridColumns = c.gridColumns;
        request.mGridRows = c.gridRows;
        ImagePtr image(LoadImage(request));
        ASSERT_TRUE(image);
        EXPECT_EQ(request.mErrorText, c.error);
        // A failed alpha merge keeps the opaque picture instead of dropping it. Only the 32 x 32
        // cell case (128 / 4 by 64 / 2) receives alpha 0x77.
        const uint32_t expected = c.error.empty() ? 0x77123456 : 0xFF123456;
        for (uint32_t word : Bits(*image))
            ASSERT_EQ(word, expected);
    }
    // A missing alpha file and no picture: nothing, with the error.
    gFiles.clear();
    ImageLoadRequest request("dir/a", true);
    request.mAlphaFileName = "m.png";
    EXPECT_FALSE(ImagePtr(LoadImage(request)));
    EXPECT_EQ(request.mErrorText, "Alpha image not found: m.png");
}

TEST_F(LoaderRules, DimensionsOnlyStopsAtThePicture) {
    gFiles["a.jpg"] = Solid(5, 3, 0xFF000000);
    gFiles["a_.png"] = Solid(5, 3, 0xFF000000);
    ImageLoadRequest request("a", true);
    // A size-only request stops at the first reader that answers, so the existing a_.png is never
    // opened.
    request.MakeDimensionsOnly();
    ImagePtr image(LoadImage(request));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 5);
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"jpg:a.jpg (size)"}));

    // Only the companion exists: its size answers.
    gFiles.erase("a.jpg");
    gCalls.clear();
    // The same request is reused, and its alpha flag is what lets a_.png answer for the size once
    // a.jpg is gone.
    ImagePtr alpha(LoadImage(request));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->mWidth, 5);
    EXPECT_EQ(alpha->mFileName, "a_.png");
    EXPECT_EQ(alpha->mBits, nullptr);
}

TEST_F(LoaderRules, OverrideFolders) {
    gFiles["img/a.png"] = Solid(4, 2, 0xFF000001);
    gFiles["first/img/a.png"] = Solid(1, 1, 0xFF000002);
    gFiles["second/img/b.png"] = Solid(8, 8, 0xFF000003);
    gFiles["img/b.png"] = Solid(2, 2, 0xFF000004);
    gFiles["second/img/c.png"] = Solid(8, 8, 0xFF000005);
    SetOverrideDir("first");
    SetSecondOverrideDir("second");
    // The stored folder gets a trailing slash.
    EXPECT_EQ(GetSecondOverrideDir(), "second/");

    ImageLoadRequest a("img/a.png", false);
    ImagePtr image(LoadImage(a));
    ASSERT_TRUE(image);
    // first/img/a.png wins over img/a.png, so the 1 x 1 replacement's word comes back and its path
    // is recorded.
    EXPECT_EQ(Bits(*image), (std::vector<uint32_t>{0xFF000002}));
    EXPECT_EQ(a.mOverridePathUsed, "first/img/a.png");

    // The second folder's picture is shown at the size of the file it replaces.
    ImageLoadRequest b("img/b.png", false);
    image.reset(LoadImage(b));
    ASSERT_TRUE(image);
    // The second folder's 8 x 8 picture keeps its own pixels, while its logical size of 2 x 2
    // comes from img/b.png, which it replaces.
    EXPECT_EQ(image->mWidth, 8);
    EXPECT_EQ(image->mLogicalWidth, 2);
    EXPECT_EQ(image->mLogicalHeight, 2);
    EXPECT_EQ(b.mOverridePathUsed, "second/img/b.png");

    // An override of a file that does not exist counts for nothing.
    ImageLoadRequest c("img/c.png", false);
    // second/img/c.png exists, but since img/c.png does not, the load returns null.
    EXPECT_FALSE(ImagePtr(LoadImage(c)));

    // A request that may not use the folders goes the normal way.
    ImageLoadRequest own("img/a.png", false);
    // Only the first folder is turned off here. second/img/a.png does not exist, so the 4 x 2
    // img/a.png is what loads.
    own.mTryFirstOverrideDir = false;
    image.reset(LoadImage(own));
    ASSERT_TRUE(image);
    EXPECT_EQ(Bits(*image), (std::vector<uint32_t>(8, 0xFF000001)));
    EXPECT_TRUE(own.mOverridePathUsed.empty());
}

} // namespace
