/*
 * Tests MemoryImage's buffer handling with no application: how the 32-bit bits, palette with
 * indices, native display data and run-length tables are created, converted into one another and
 * released. Alongside that it checks how the alpha flags and memory size follow those forms, and
 * how purging, copies, logical sizes and decoded images behave. The helpers fill images from
 * vectors, build palettised images from freshly allocated arrays, and set up a 16-bit 5-6-5
 * display for the native-format cases.
 */
#include "graphics/MemoryImage.h"
#include "app/LumoAppBase.h"
#include "graphics/TextureData.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "platform/NativeDisplay.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Lumo;

namespace {

// Images without an application: nothing registers, so each test works on the image alone.
void Fill(MemoryImage& image, int width, int height, const std::vector<uint32_t>& pixels) {
    ASSERT_EQ(pixels.size(), size_t(width) * size_t(height));
    image.SetBits(pixels.data(), width, height, false);
}

// Reads the buffer width and height, not the logical size, so every stored pixel is returned.
std::vector<uint32_t> BitsOf(MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + size_t(image.GetBufferWidth()) * size_t(image.GetBufferHeight()));
}

std::vector<uint8_t> Bytes(const uint8_t* data, size_t count) {
    return std::vector<uint8_t>(data, data + count);
}

// A palettised image of the given indices (one row) over a palette whose entry i is palette[i].
void MakePalettised(MemoryImage& image, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colors) {
    uint8_t* ownIndices = new uint8_t[indices.size()];
    std::copy(indices.begin(), indices.end(), ownIndices);
    // The palette always has 256 zeroed entries, so every entry past colors is 0 with alpha 0,
    // which the palette scan in CommitBits sees.
    uint32_t* palette = new uint32_t[256]();
    std::copy(colors.begin(), colors.end(), palette);
    // Both arrays are passed to the image and are not freed here.
    image.SetPalettised(ownIndices, int(indices.size()), 1, palette);
}

// 16-bit layout: 5 red bits at shift 11, 6 green bits at shift 5, 5 blue bits at shift 0.
void SetDisplay565(NativeDisplay& display) {
    display.mBitsPerPixel = 16;
    display.mRedMask = 0xF800;
    display.mGreenMask = 0x7E0;
    display.mBlueMask = 0x1F;
    display.mRedBits = 5;
    display.mGreenBits = 6;
    display.mBlueBits = 5;
    display.mRedShift = 11;
    display.mGreenShift = 5;
    display.mBlueShift = 0;
}

// Create sets only the size; GetBits then supplies zeroed pixels followed by kBitsGuardWord at
// index width * height, here 6.
TEST(MemoryImageBuffers, BitsAppearZeroedOnFirstUseWithTheGuardWord) {
    MemoryImage image(nullptr);
    image.Create(3, 2);
    EXPECT_FALSE(image.HasAnyBuffer());
    const uint32_t* bits = image.GetBits();
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bits[i], 0u);
    EXPECT_EQ(bits[6], kBitsGuardWord);
}

// Refilling at the same size keeps the same buffer pointer and counts exactly one change; a 1x3
// fill puts the guard word at index 3.
TEST(MemoryImageBuffers, SetBitsKeepsTheBufferOfTheSameSize) {
    MemoryImage image(nullptr);
    Fill(image, 2, 2, {1, 2, 3, 4});
    const uint32_t* first = image.mBits;
    const int changes = image.mChangeCount;
    Fill(image, 2, 2, {5, 6, 7, 8});
    EXPECT_EQ(image.mBits, first);
    EXPECT_EQ(BitsOf(image), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(image.mChangeCount, changes + 1);
    Fill(image, 1, 3, {9, 10, 11});
    EXPECT_EQ(image.GetWidth(), 1);
    EXPECT_EQ(image.mBits[3], kBitsGuardWord);
}

// Index 2 maps to 0x00000003, 0 to 0xFF000001 and 1 to 0x80000002; after the expansion both
// palette and indices are gone.
TEST(MemoryImageBuffers, PaletteExpandsIntoBitsAndGoes) {
    MemoryImage image(nullptr);
    MakePalettised(image, {2, 0, 1, 2}, {0xFF000001, 0x80000002, 0x00000003});
    EXPECT_EQ(BitsOf(image), (std::vector<uint32_t>{0x00000003, 0xFF000001, 0x80000002, 0x00000003}));
    EXPECT_EQ(image.mPalette, nullptr);
    EXPECT_EQ(image.mIndices, nullptr);
}

// The buffer has 3 * 5 + 1 words so that TakeBits can write the guard word into index 15; the
// stored size left by SetLogicalSize is cleared.
TEST(MemoryImageBuffers, ReplacingThePixelsDropsTheStoredSize) {
    MemoryImage image(nullptr);
    Fill(image, 4, 4, std::vector<uint32_t>(16, 0xFF102030));
    image.SetLogicalSize(2, 2);
    EXPECT_EQ(image.GetBufferWidth(), 4);
    uint32_t* bits = new uint32_t[3 * 5 + 1]();
    image.TakeBits(bits, 3, 5);
    EXPECT_EQ(image.mStoredWidth, 0);
    EXPECT_EQ(image.GetBufferWidth(), 3);
    EXPECT_EQ(image.GetBufferHeight(), 5);
    EXPECT_EQ(bits[15], kBitsGuardWord);
}

// Transparency means some alpha is 0, and alpha means some alpha strictly between 0 and 255. So
// 0x80 alone gives alpha without transparency, while 0x01 and 0xFE both count as alpha.
TEST(MemoryImageAlphaFlags, CommitScansBitsOrTheWholePalette) {
    struct Case {
        std::vector<uint32_t> pixels;
        bool transparency, alpha;
    } cases[] = {
        {{0xFF000000, 0xFFFFFFFF}, false, false},
        {{0xFF000000, 0x00FFFFFF}, true, false},
        {{0x80000000, 0xFF000000}, false, true},
        {{0x00000000, 0x01000000, 0xFE000000}, true, true},
    };
    for (const Case& c : cases) {
        MemoryImage image(nullptr);
        Fill(image, int(c.pixels.size()), 1, c.pixels);
        image.CommitBits();
        EXPECT_EQ(image.mHasTransparency, c.transparency);
        EXPECT_EQ(image.mHasAlpha, c.alpha);
        EXPECT_FALSE(image.mNeedsScan);
    }

    MemoryImage palettised(nullptr);
    // Entry 2 (alpha 0) is used by no pixel, and the other unwritten entries are 0 too.
    MakePalettised(palettised, {0, 1, 0}, {0xFF123456, 0xFF654321, 0x00000000});
    // The whole palette is scanned, not only the entries in use, so the unused entry 2 with alpha
    // 0 sets transparency although no pixel has it.
    palettised.CommitBits();
    EXPECT_TRUE(palettised.mHasTransparency);
    EXPECT_FALSE(palettised.mHasAlpha);

    // A created image whose pixels were never set reads as all zero, hence transparent.
    MemoryImage empty(nullptr);
    empty.Create(2, 2);
    empty.CommitBits();
    EXPECT_TRUE(empty.mHasTransparency);
    EXPECT_FALSE(empty.mHasAlpha);
}

// Flags preset before the fill survive CommitBits although pixel 0 is transparent and pixel 1
// translucent, and mNeedsScan stays set.
TEST(MemoryImageAlphaFlags, PresetFlagsAreNotRescanned) {
    MemoryImage image(nullptr);
    image.PresetAlphaFlags(false, false);
    Fill(image, 2, 1, {0x00000000, 0x80FFFFFF});
    image.CommitBits();
    EXPECT_FALSE(image.mHasTransparency);
    EXPECT_FALSE(image.mHasAlpha);
    EXPECT_TRUE(image.mNeedsScan);
}

// Each entry counts the pixels left in its run, capped at 255: 300 opaque pixels give 255 for i <
// 46 and 300 - i from there on, so 254 at i = 46 and 1 at the end.
TEST(MemoryImageRunLength, RunsAreCappedAt255AndEndAtEachRow) {
    MemoryImage wide(nullptr);
    Fill(wide, 300, 1, std::vector<uint32_t>(300, 0xFF000000));
    const std::vector<uint8_t> table = Bytes(wide.GetRunLengthAlpha(), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(table[size_t(i)], i < 46 ? 255 : 300 - i) << i;

    // Classes: transparent, transparent, opaque x3, translucent x2, transparent; the second row restarts.
    MemoryImage mixed(nullptr);
    Fill(mixed, 8, 2,
         {0x00000000, 0x00FFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0x80000000, 0x01000000, 0x00000000, 0xFF000000,
          0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
    // Row 0's runs of 2, 3, 2 and 1 count down as 2,1 3,2,1 2,1 1; row 1's eight opaque pixels
    // start again at 8 instead of continuing row 0's last run.
    EXPECT_EQ(Bytes(mixed.GetRunLengthAlpha(), 16),
              (std::vector<uint8_t>{2, 1, 3, 2, 1, 2, 1, 1, 8, 7, 6, 5, 4, 3, 2, 1}));

    MemoryImage column(nullptr);
    Fill(column, 1, 3, {0xFF000000, 0xFF000000, 0x00000000});
    // In a one-wide image each row is a run of its own, so every entry is 1.
    EXPECT_EQ(Bytes(column.GetRunLengthAlpha(), 3), (std::vector<uint8_t>{1, 1, 1}));

    MemoryImage palettised(nullptr);
    MakePalettised(palettised, {1, 1, 0, 2}, {0x00000000, 0xFF0000FF, 0x7F0000FF});
    // Indices classed opaque, opaque, transparent, translucent give 2,1,1,1 without expanding the
    // palette.
    EXPECT_EQ(Bytes(palettised.GetRunLengthAlpha(), 4), (std::vector<uint8_t>{2, 1, 1, 1}));
    EXPECT_NE(palettised.mPalette, nullptr) << "the table is read through the palette";
}

TEST(MemoryImageRunLength, NativeDataDecidesTheClassesOnceItExists) {
    NativeDisplay display(nullptr);
    SetDisplay565(display);
    MemoryImage image(nullptr);
    image.mAlphaThreshold = 50;
    Fill(image, 4, 1, {0x10FFFFFF, 0x20FFFFFF, 0xFF000000, 0x80FFFFFF});
    // Once native data exists with threshold 50, alphas 0x10 and 0x20 count as transparent.
    image.GetNativeAlphaData(&display);
    // Alphas under the threshold count as transparent; the additive table only asks whether colour remains,
    // so opaque black joins the run of the two cleared pixels.
    EXPECT_EQ(Bytes(image.GetRunLengthAlpha(), 4), (std::vector<uint8_t>{2, 1, 1, 1}));
    // In the additive table, opaque black has no colour to add, so it joins the two cleared pixels
    // as 3,2,1; the translucent white then gives 1.
    EXPECT_EQ(Bytes(image.GetRunLengthAdditive(&display), 4), (std::vector<uint8_t>{3, 2, 1, 1}));
}

// The native word keeps alpha in the top byte and packs premultiplied 5-6-5 colour below it, so
// opaque white gives 0xFF00FFFF.
TEST(MemoryImageNativeData, PremultipliesIntoTheDisplayFormat) {
    NativeDisplay display(nullptr);
    SetDisplay565(display);
    struct Case {
        uint32_t word;
        int threshold;
        uint32_t expected;
    } cases[] = {
        {0xFFFFFFFF, 0, 0xFF00FFFF},
        {0xFF000000, 0, 0xFF000000},
        // a = 127: red ((255 << 16) * 128 >> 8) >> 19 = 15, green and blue alike.
        {0x7FFFFFFF, 0, 0x7F007BEF},
        // Under the threshold: alpha 0 and a premultiplier of 1.
        {0x10FFFFFF, 50, 0x00000000},
        {0x40FFFFFF, 50, 0x40000000 | (8u << 11) | (16u << 5) | 8u},
    };
    // 0x40FFFFFF passes the threshold of 50, keeping alpha 0x40 with red 8, green 16 and blue 8.
    for (const Case& c : cases) {
        MemoryImage image(nullptr);
        image.mAlphaThreshold = c.threshold;
        Fill(image, 1, 1, {c.word});
        EXPECT_EQ(image.GetNativeAlphaData(&display)[0], c.expected) << std::hex << c.word;
    }
}

// PurgeBits builds native data and drops the bits; GetBits then rebuilds the bits from the native
// data.
TEST(MemoryImageNativeData, BitsComeBackFromNativeDataAfterAPurge) {
    // 32-bit layout (no display): opaque and transparent pixels come back exactly.
    MemoryImage image(nullptr);
    const std::vector<uint32_t> pixels = {0xFF123456, 0x00000000, 0xFFFFFFFF, 0xFF000000};
    Fill(image, 2, 2, pixels);
    image.PurgeBits();
    EXPECT_TRUE(image.mPurgeRequested);
    EXPECT_EQ(image.mBits, nullptr);
    ASSERT_NE(image.mNativeAlphaData, nullptr);
    EXPECT_EQ(BitsOf(image), pixels);

    // On a 16-bit display the low bits of each channel come back as 0.
    NativeDisplay display(nullptr);
    SetDisplay565(display);
    MemoryImage white(nullptr);
    Fill(white, 1, 1, {0xFFFFFFFF});
    // White's native word is 0xFF00FFFF; its 5-6-5 part cannot hold the low bits of 8-bit
    // channels.
    white.GetNativeAlphaData(&display);
    EXPECT_EQ(white.mNativeAlphaData[0], 0xFF00FFFFu);
}

// With mPurgeAllowed false the bits stay and no request is set. A palettised image without a
// texture keeps its palette but gains native data. An image with no buffer records the request but
// has nothing to convert.
TEST(MemoryImagePurge, PurgeBitsRespectsPurgeAllowedAndKeepsThePalette) {
    MemoryImage locked(nullptr);
    locked.mPurgeAllowed = false;
    Fill(locked, 1, 1, {0xFF000000});
    locked.PurgeBits();
    EXPECT_NE(locked.mBits, nullptr);
    EXPECT_FALSE(locked.mPurgeRequested);

    MemoryImage palettised(nullptr);
    MakePalettised(palettised, {0, 1}, {0xFF0000FF, 0xFF00FF00});
    palettised.PurgeBits();
    EXPECT_NE(palettised.mPalette, nullptr) << "without a texture the palettised form stays";
    EXPECT_NE(palettised.mNativeAlphaData, nullptr);

    MemoryImage empty(nullptr);
    empty.Create(2, 2);
    empty.PurgeBits();
    EXPECT_TRUE(empty.mPurgeRequested);
    EXPECT_EQ(empty.mNativeAlphaData, nullptr);
}

// Mode 0 keeps the bits, mode -1 drops them only with a load request, and modes 1 and 5 drop them
// even without one. Every case drops the native data and both run-length tables, sets mNeedsScan
// and counts one change.
TEST(MemoryImagePurge, ReleaseMemoryDropsTheBitsOnlyWhenPurgeable) {
    struct Case {
        int purgeMode;
        bool request;
        bool bitsStay;
    } cases[] = {{0, true, true}, {1, false, false}, {-1, true, false}, {-1, false, true}, {5, false, false}};
    for (const Case& c : cases) {
        MemoryImage image(nullptr);
        Fill(image, 2, 2, {0xFF000000, 0xFF000000, 0x80000000, 0x00000000});
        image.mPurgeMode = c.purgeMode;
        if (c.request)
            image.mLoadRequest = new ImageLoadRequest("images/a", true);
        // All derived forms are built first, so each one can be seen released.
        image.GetNativeAlphaData(nullptr);
        image.GetRunLengthAlpha();
        image.GetRunLengthAdditive(nullptr);
        const int changes = image.mChangeCount;
        image.ReleaseMemory();
        EXPECT_EQ(image.mBits != nullptr, c.bitsStay) << "mode " << c.purgeMode << " request " << c.request;
        EXPECT_EQ(image.mNativeAlphaData, nullptr);
        EXPECT_EQ(image.mRunLengthAlpha, nullptr);
        EXPECT_EQ(image.mRunLengthAdditive, nullptr);
        EXPECT_TRUE(image.mNeedsScan);
        EXPECT_EQ(image.mChangeCount, changes + 1);
    }

    // After PurgeBits there are neither bits nor palette, so ReleaseMemory leaves the native data
    // in place.
    MemoryImage nativeOnly(nullptr);
    Fill(nativeOnly, 1, 1, {0xFF000000});
    nativeOnly.PurgeBits();
    nativeOnly.mPurgeMode = 0;
    nativeOnly.ReleaseMemory();
    EXPECT_NE(nativeOnly.mNativeAlphaData, nullptr) << "nothing is done without bits or palette";
}

// A load request makes the image purgeable until BitsChanged drops it; SetPurgeMode then switches
// purgeability on and off directly.
TEST(MemoryImagePurge, ChangedPixelsDropTheRequestAndWithItPurgeability) {
    MemoryImage image(nullptr);
    Fill(image, 1, 1, {0xFF000000});
    image.mLoadRequest = new ImageLoadRequest("images/a", true);
    EXPECT_TRUE(image.IsPurgeable());
    image.BitsChanged();
    EXPECT_EQ(image.mLoadRequest, nullptr);
    EXPECT_FALSE(image.IsPurgeable());
    image.SetPurgeMode(true);
    EXPECT_TRUE(image.IsPurgeable());
    image.SetPurgeMode(false);
    EXPECT_FALSE(image.IsPurgeable());
}

TEST(MemoryImageMemorySize, CountsEveryHeldForm) {
    MemoryImage palettised(nullptr);
    palettised.SetPalettised(new uint8_t[100 * 100](), 100, 100, new uint32_t[256]());
    palettised.GetNativeAlphaData(nullptr);
    // 10000 index bytes, 1024 palette bytes and 1024 for the native data make 12048.
    EXPECT_EQ(palettised.GetMemorySize(), 12048);

    MemoryImage* sharing = palettised.CopySharingIndices();
    ASSERT_NE(sharing, nullptr);
    EXPECT_EQ(sharing->GetMemorySize(), 1024 + 1024) << "indices it does not own are not counted";
    delete sharing;

    MemoryImage bits(nullptr);
    Fill(bits, 10, 10, std::vector<uint32_t>(100, 0xFF000000));
    EXPECT_EQ(bits.GetMemorySize(), 400);
    bits.GetRunLengthAlpha();
    // The run-length alpha table adds one byte per pixel, 100.
    EXPECT_EQ(bits.GetMemorySize(), 500);
    bits.GetNativeAlphaData(nullptr);
    bits.GetRunLengthAdditive(nullptr);
    // Native data adds 400 more and the additive table another 100.
    EXPECT_EQ(bits.GetMemorySize(), 400 + 100 + 400 + 100);
    bits.mTextureData = new TextureData();
    bits.mTextureData->mTextureBytes = 777;
    EXPECT_EQ(bits.GetMemorySize(), 1000 + 777);
    // With mCounted false the size reads 0; the flag is restored afterwards.
    bits.mCounted = false;
    EXPECT_EQ(bits.GetMemorySize(), 0);
    bits.mCounted = true;
}

TEST(MemoryImageCopies, CopyRestoresTheSourceFormAndSharingCopiesKeepTheirPalette) {
    MemoryImage source(nullptr);
    const std::vector<uint32_t> pixels = {0xFF0000FF, 0xFFFF0000, 0x00000000, 0xFF00FF00};
    Fill(source, 2, 2, pixels);
    source.PurgeBits();
    ASSERT_EQ(source.mBits, nullptr);
    // Copying a purged source rebuilds its bits for the copy, then returns the source to native
    // data alone.
    MemoryImage copy(source);
    EXPECT_EQ(source.mBits, nullptr) << "the source is back to its native data alone";
    EXPECT_NE(source.mNativeAlphaData, nullptr);
    EXPECT_EQ(BitsOf(copy), pixels);
    EXPECT_FALSE(copy.mAlphaFlagsPreset);
    EXPECT_EQ(copy.mTextureData, nullptr);

    MemoryImage palettised(nullptr);
    MakePalettised(palettised, {0, 1, 1}, {0xFF111111, 0xFF222222});
    // The sharing copy points at the same indices but owns its own palette. Changing that palette
    // leaves the original unchanged, and deleting the copy leaves the shared indices readable.
    MemoryImage* sharing = palettised.CopySharingIndices();
    EXPECT_EQ(sharing->mIndices, palettised.mIndices);
    EXPECT_FALSE(sharing->mOwnsIndices);
    EXPECT_NE(sharing->mPalette, palettised.mPalette);
    sharing->mPalette[1] = 0xFF999999;
    EXPECT_EQ(palettised.mPalette[1], 0xFF222222u);
    delete sharing;
    EXPECT_EQ(BitsOf(palettised), (std::vector<uint32_t>{0xFF111111, 0xFF222222, 0xFF222222}));

    MemoryImage plain(nullptr);
    Fill(plain, 1, 1, {0});
    // Without indices there is nothing to share, so no copy is made.
    EXPECT_EQ(plain.CopySharingIndices(), nullptr);
}

// A logical size equal to the buffer records nothing. The first real change stores 200x100, and
// later changes keep that value.
TEST(MemoryImageLogicalSize, TheFirstChangeRemembersTheStoredSize) {
    MemoryImage image(nullptr);
    Fill(image, 200, 100, std::vector<uint32_t>(200 * 100, 0));
    image.SetLogicalSize(200, 100);
    EXPECT_EQ(image.mStoredWidth, 0);
    image.SetLogicalSize(100, 50);
    EXPECT_EQ(image.mStoredWidth, 200);
    EXPECT_EQ(image.mStoredHeight, 100);
    image.SetLogicalSize(50, 25);
    EXPECT_EQ(image.mStoredWidth, 200) << "the stored size stays the buffer's";

    // Scale 2 each way: (10,7) becomes (20,14). Rect(10,10,45,45) becomes (20,20,90,90) with its
    // height cut to 100 - 20 = 80. Stored Rect(20,20,180,80) becomes (10,10,90,40).
    image.SetLogicalSize(100, 50);
    const Point p = image.LogicalToStoredPoint(Point(10, 7));
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 14);
    const Rect stored = image.LogicalToStoredRect(Rect(10, 10, 45, 45));
    EXPECT_EQ(stored.x, 20);
    EXPECT_EQ(stored.y, 20);
    EXPECT_EQ(stored.width, 90);
    EXPECT_EQ(stored.height, 80) << "clamped to the stored height";
    const Rect logical = image.StoredToLogicalRect(Rect(20, 20, 180, 80));
    EXPECT_EQ(logical.x, 10);
    EXPECT_EQ(logical.y, 10);
    EXPECT_EQ(logical.width, 90);
    EXPECT_EQ(logical.height, 40);

    // With no logical size set, rectangles pass through unchanged.
    MemoryImage same(nullptr);
    Fill(same, 4, 4, std::vector<uint32_t>(16, 0));
    const Rect unchanged = same.LogicalToStoredRect(Rect(1, 2, 3, 4));
    EXPECT_EQ(unchanged.width, 3);
}

// SetFromImageLib takes over the indices and palette and leaves the decoded image without them. It
// keeps only the last path part of each name, with either separator. It stores its own copy of the
// load request and takes the 6x2 logical size over the 3-wide buffer.
TEST(MemoryImageDecoded, TakesTheDecodedBuffersAndNames) {
    ImageLib::Image indexed(3, 1, true);
    uint8_t* indices = indexed.mIndices;
    uint32_t* palette = indexed.mPalette;
    indices[0] = 0;
    indices[1] = 1;
    indices[2] = 0;
    indexed.FillPalette(0xFF00FF00);
    indexed.mFileName = "images/sub/a.png";
    indexed.mAlphaFileName = "images\\sub\\a_.png";
    indexed.SetLogicalSize(6, 2);
    ImageLoadRequest request("images/sub/a", true);
    MemoryImage image(nullptr);
    image.SetFromImageLib(&indexed, &request);
    EXPECT_EQ(image.mIndices, indices);
    EXPECT_EQ(image.mPalette, palette);
    EXPECT_EQ(indexed.mIndices, nullptr);
    EXPECT_EQ(indexed.mPalette, nullptr);
    EXPECT_EQ(image.mFileName, "a.png");
    EXPECT_EQ(image.mAlphaFileName, "a_.png");
    ASSERT_NE(image.mLoadRequest, nullptr);
    EXPECT_NE(image.mLoadRequest, &request);
    EXPECT_EQ(image.mLoadRequest->mFileName, "images/sub/a");
    EXPECT_EQ(image.GetWidth(), 6);
    EXPECT_EQ(image.mStoredWidth, 3);

    // Bits the decoded image does not own are copied, and only its 2x1 pixels are read from the
    // 3-word array.
    uint32_t borrowed[3] = {1, 2, 3};
    ImageLib::Image notOwned(borrowed, 2, 1, false);
    MemoryImage copyOfBits(nullptr);
    copyOfBits.SetFromImageLib(&notOwned, nullptr);
    EXPECT_NE(copyOfBits.mBits, borrowed);
    EXPECT_EQ(notOwned.mBits, borrowed);
    EXPECT_EQ(BitsOf(copyOfBits), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(copyOfBits.mLoadRequest, nullptr);

    // A decoded image with a size but no pixels gives the width and a request, with no buffer yet.
    ImageLib::Image sizeOnly(nullptr, 64, 32, false);
    MemoryImage lazy(nullptr);
    lazy.SetFromImageLib(&sizeOnly, &request);
    EXPECT_EQ(lazy.GetWidth(), 64);
    EXPECT_FALSE(lazy.HasAnyBuffer());
    EXPECT_NE(lazy.mLoadRequest, nullptr);

    // An empty decoded image leaves the load request unset.
    ImageLib::Image nothing;
    MemoryImage untouched(nullptr);
    untouched.SetFromImageLib(&nothing, &request);
    EXPECT_EQ(untouched.mLoadRequest, nullptr);
}

} // namespace
