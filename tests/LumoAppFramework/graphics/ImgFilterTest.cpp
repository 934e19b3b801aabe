/*
 * Tests the free image-processing functions and the per-pixel filters on MemoryImage buffers built
 * in place. Pixels are 32-bit words with alpha in the top byte and red, green, blue below, and
 * every result is read back as raw words. Quantizing maps up to 256 distinct words to palette
 * indices. The HSL helpers convert and shift colours on integer scales, either as a new copy or in
 * place. The filters run on a word array through Apply, or on a whole image through ApplyToImage,
 * which for a palettised image rewrites the palette instead of the pixels.
 */
#include "graphics/ImgFilter.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Lumo;

namespace {

// Images without an application: nothing registers.
void SetPixels(MemoryImage& image, int width, int height, const std::vector<uint32_t>& pixels) {
    image.SetBits(pixels.data(), width, height, false);
}

// Reads buffer width times height words, the stored size rather than the logical one.
std::vector<uint32_t> PixelsOf(MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + size_t(image.GetBufferWidth()) * size_t(image.GetBufferHeight()));
}

struct QuantizeResult {
    bool ok;
    int count;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
};

QuantizeResult Quantize(const std::vector<uint32_t>& pixels, int width, int height) {
    // Indices, palette and count start as 0xEE, 0xEEEEEEEE and -1 so any entry the call leaves
    // unwritten is visible.
    QuantizeResult result{false, -1, std::vector<uint8_t>(pixels.size(), 0xEE), std::vector<uint32_t>(256, 0xEEEEEEEE)};
    result.ok =
        QuantizeToPalette(pixels.data(), width, height, result.indices.data(), result.palette.data(), &result.count);
    return result;
}

TEST(QuantizeToPalette, PaletteInOrderOfFirstAppearance) {
    const QuantizeResult r = Quantize({0xFF00FF00, 0xFFFF0000, 0xFF00FF00}, 3, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.indices, (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(r.palette[0], 0xFF00FF00u);
    EXPECT_EQ(r.palette[1], 0xFFFF0000u);
    // Entries from the count on are not written.
    EXPECT_EQ(r.palette[2], 0xEEEEEEEEu);

    // Colours that differ only in alpha are two entries.
    const QuantizeResult alpha = Quantize({0xFF102030, 0x80102030}, 2, 1);
    ASSERT_TRUE(alpha.ok);
    EXPECT_EQ(alpha.count, 2);

    // An empty image succeeds with zero colours.
    const QuantizeResult empty = Quantize({}, 0, 0);
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.count, 0);
}

TEST(QuantizeToPalette, TwoHundredFiftySixColoursFitAndOneMoreDoesNot) {
    // Colours in a scattered order, each appearing twice, so that the sorted insertion is exercised.
    std::vector<uint32_t> pixels;
    // Builds 256 distinct opaque colours; the second loop appends them in reverse so each appears
    // twice.
    for (uint32_t i = 0; i < 256; ++i)
        pixels.push_back(0xFF000000 | (i * 0x9E3779B1u) >> 8);
    for (uint32_t i = 0; i < 256; ++i)
        pixels.push_back(pixels[255 - i]);
    const QuantizeResult r = Quantize(pixels, 32, 16);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 256);
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(r.palette[r.indices[i]], pixels[i]);
    // The palette lists colours by first appearance, which here is exactly the first half of the
    // pixels.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(r.palette[i], pixels[i]);

    // A 257th colour makes the call fail on a 2 x 257 image and leaves the count untouched at -1.
    pixels.push_back(0x12345678);
    pixels.push_back(0x12345678);
    int count = -1;
    std::vector<uint8_t> indices(pixels.size());
    std::vector<uint32_t> palette(256);
    EXPECT_FALSE(QuantizeToPalette(pixels.data(), 2, int(pixels.size()) / 2, indices.data(), palette.data(), &count));
    EXPECT_EQ(count, -1);
}

TEST(HSL, ConversionsOfTheWorkedColours) {
    int h, s, l;
    // Pure red comes back with hue and saturation 256 and lightness 127; a grey has no hue or
    // saturation and keeps its value as lightness.
    RGBToHSLValues(255, 0, 0, h, s, l);
    EXPECT_EQ(h, 256);
    EXPECT_EQ(s, 256);
    EXPECT_EQ(l, 127);
    RGBToHSLValues(90, 90, 90, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 90);
    // The way back loses a step: 256, 256, 127 gives red 254.
    EXPECT_EQ(HSLToRGBValues(256, 256, 127), 0xFE0000u);
    EXPECT_EQ(HSLToRGBValues(0, 0, 200), 0xC8C8C8u);
}

TEST(HSL, AdjustedCopyWithNoShift) {
    struct Case {
        uint32_t in, out;
    };
    // Even with no shift each pixel goes through the HSL round trip, so saturated colours can move
    // by a step (red 255 becomes 254, pure blue picks up 2 of green) while greys, black, white and
    // the muted red survive; alpha is kept in each case.
    const Case cases[] = {
        {0xFFFF0000, 0xFFFE0000}, {0x800000FF, 0x800002FE}, {0xFFC83232, 0xFFC83232},
        {0x00808080, 0x00808080}, {0xFF000000, 0xFF000000}, {0xFFFFFFFF, 0xFFFFFFFF},
    };
    std::vector<uint32_t> pixels;
    for (const Case& c : cases)
        pixels.push_back(c.in);
    MemoryImage source(nullptr);
    SetPixels(source, int(pixels.size()), 1, pixels);
    std::unique_ptr<MemoryImage> copy(CreateHSLAdjustedCopy(&source, 0, 0, 0));
    ASSERT_TRUE(copy);
    const std::vector<uint32_t> out = PixelsOf(*copy);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(out[i], cases[i].out) << std::hex << cases[i].in;
    // The source buffer is left unchanged.
    EXPECT_EQ(PixelsOf(source), pixels);
}

TEST(HSL, AdjustedCopyShifts) {
    MemoryImage source(nullptr);
    SetPixels(source, 3, 1, {0x80C83232, 0xFF3264C8, 0xFF777777});

    // Lightness far below 0 gives black with the source's alpha.
    std::unique_ptr<MemoryImage> dark(CreateHSLAdjustedCopy(&source, 0, 0, -300));
    EXPECT_EQ(PixelsOf(*dark), (std::vector<uint32_t>{0x80000000, 0xFF000000, 0xFF000000}));

    // A negative hue shift adds 256 + shift to each hue; greys keep their value under any hue shift.
    std::unique_ptr<MemoryImage> turned(CreateHSLAdjustedCopy(&source, -10, 0, 0));
    const std::vector<uint32_t> out = PixelsOf(*turned);
    for (int i = 0; i < 2; ++i) {
        const uint32_t in = PixelsOf(source)[size_t(i)];
        int h, s, l;
        RGBToHSLValues(int((in >> 16) & 0xFF), int((in >> 8) & 0xFF), int(in & 0xFF), h, s, l);
        // The expected value repeats the round trip by hand: 246 is 256 - 10, and saturation is
        // capped at 255 since the conversion returns 256 for pure red as shown above.
        const uint32_t expected = HSLToRGBValues((h + 246) % 256, std::min(s, 255), l);
        EXPECT_EQ(out[size_t(i)], (in & 0xFF000000) | expected);
    }
    EXPECT_EQ(out[2], 0xFF777777u);
}

TEST(HSL, PalettisedSourceGivesPalettisedCopyAtTheSameStoredSize) {
    MemoryImage source(nullptr);
    uint8_t* indices = new uint8_t[4]{0, 1, 1, 0};
    uint32_t* palette = new uint32_t[256]();
    palette[0] = 0xFFFF0000;
    palette[1] = 0x40808080;
    source.SetPalettised(indices, 2, 2, palette);
    // A 4 x 4 logical size over a 2 x 2 buffer checks that the copy keeps both sizes rather than
    // expanding the pixels.
    source.SetLogicalSize(4, 4);
    std::unique_ptr<MemoryImage> copy(CreateHSLAdjustedCopy(&source, 0, 0, 0));
    ASSERT_TRUE(copy);
    ASSERT_NE(copy->mPalette, nullptr);
    ASSERT_NE(copy->mIndices, nullptr);
    // The copy gets its own index buffer with the same indices; only the palette is adjusted,
    // where 0xFFFF0000 becomes 0xFFFE0000 as in the round trip and grey 0x40808080 stays.
    EXPECT_NE(copy->mIndices, source.mIndices);
    EXPECT_EQ(std::vector<uint8_t>(copy->mIndices, copy->mIndices + 4), (std::vector<uint8_t>{0, 1, 1, 0}));
    EXPECT_EQ(copy->mPalette[0], 0xFFFE0000u);
    EXPECT_EQ(copy->mPalette[1], 0x40808080u);
    EXPECT_EQ(copy->GetWidth(), 4);
    EXPECT_EQ(copy->GetBufferWidth(), 2);
}

TEST(HSL, InPlaceAdjustAndColorize) {
    MemoryImage image(nullptr);
    SetPixels(image, 2, 1, {0xFFFF0000, 0x80646464});
    const int changes = image.mChangeCount;
    AdjustImageHSL(&image, 0, 0, -300);
    EXPECT_EQ(PixelsOf(image), (std::vector<uint32_t>{0xFF000000, 0x80000000}));
    // An in-place change raises mChangeCount.
    EXPECT_GT(image.mChangeCount, changes);

    SetPixels(image, 2, 1, {0xFFFF0000, 0x80646464});
    // Hue and saturation from the arguments, lightness from each pixel.
    ColorizeImageHSL(&image, 85, 255);
    EXPECT_EQ(PixelsOf(image), (std::vector<uint32_t>{0xFF000000 | HSLToRGBValues(85, 255, 127),
                                                      0x80000000 | HSLToRGBValues(85, 255, 100)}));
}

std::vector<uint32_t> Filtered(ImgFilterBase& filter, const std::vector<uint32_t>& words) {
    // Output starts as 0xDEADBEEF so a word the filter leaves unwritten shows up.
    std::vector<uint32_t> out(words.size(), 0xDEADBEEF);
    filter.Apply(words.data(), out.data(), int(words.size()));
    return out;
}

TEST(ImgFilters, BrightnessAndContrastExtremes) {
    const std::vector<uint32_t> words = {0x80000000, 0xFF102040, 0x00FFFFFF, 0xFF7A8085};
    // Brightness -1 and 1 go to black and white and contrast -1 flattens to 0x7F, with alpha
    // passing through unchanged in each.
    ImgFilterBrightnessContrast black(-1, 0), white(1, 0), flat(0, -1), steep(0, 100);
    EXPECT_EQ(Filtered(black, words), (std::vector<uint32_t>{0x80000000, 0xFF000000, 0x00000000, 0xFF000000}));
    EXPECT_EQ(Filtered(white, words), (std::vector<uint32_t>{0x80FFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF}));
    EXPECT_EQ(Filtered(flat, words), (std::vector<uint32_t>{0x807F7F7F, 0xFF7F7F7F, 0x007F7F7F, 0xFF7F7F7F}));
    // Mid grey stays near the middle; either side of it goes to the ends.
    EXPECT_EQ(Filtered(steep, words), (std::vector<uint32_t>{0x80000000, 0xFF000000, 0x00FFFFFF, 0xFF00B1FF}));
}

TEST(ImgFilters, ColorBlend) {
    const std::vector<uint32_t> words = {0x80102030, 0xFFFFFFFF};
    ImgFilterColorBlend none(Color(255, 0, 0, 0));
    // Amount 0 leaves the destination unwritten.
    EXPECT_EQ(Filtered(none, words), (std::vector<uint32_t>{0xDEADBEEF, 0xDEADBEEF}));
    ImgFilterColorBlend full(Color(300, -5, 7, 400));
    // Color clamps each component to 0..255 at construction, and a full amount replaces the colour
    // while keeping each source alpha.
    EXPECT_EQ(full.mColor, Color(255, 0, 7, 255));
    EXPECT_EQ(Filtered(full, words), (std::vector<uint32_t>{0x80FF0007, 0xFFFF0007}));
    // For the first word's red: (255 × 129 + 16 × 127) >> 8 = 136, or 0x88; the white word's green
    // is (255 × 127) >> 8 = 126, or 0x7E.
    ImgFilterColorBlend half(Color(255, 0, 0, 128));
    // (K (a + 1) + c (255 - a)) >> 8 per channel.
    EXPECT_EQ(Filtered(half, words), (std::vector<uint32_t>{0x80880F17, 0xFFFF7E7E}));
}

TEST(ImgFilters, ColorBalanceWithoutChangesKeepsTheColour) {
    ImgFilterColorBalance balance;
    balance.mPreserveLuminosity = false;
    const std::vector<uint32_t> words = {0xFF000000, 0x80FFFFFF};
    EXPECT_EQ(Filtered(balance, words), words);
    // Strong highlights push every channel to white; with luminosity kept the source's lightness stays.
    balance.mRed.highlights = balance.mGreen.highlights = balance.mBlue.highlights = 5;
    EXPECT_EQ(Filtered(balance, {0xFF404040}), (std::vector<uint32_t>{0xFFFFFFFF}));
    balance.mPreserveLuminosity = true;
    EXPECT_EQ(Filtered(balance, {0xFF404040}), (std::vector<uint32_t>{0xFF404040}));
}

TEST(ImgFilters, HSLFilter) {
    // Nothing to do: unchanged.
    ImgFilterHSL identity(0, 0, 0);
    const std::vector<uint32_t> words = {0xFF123456, 0x80FF0000, 0x00000000};
    EXPECT_EQ(Filtered(identity, words), words);
    // Full lightness blends to white out of 256 (so not quite), -100 saturation gives greys.
    ImgFilterHSL light(0, 0, 100);
    EXPECT_EQ(Filtered(light, {0xFF000000}), (std::vector<uint32_t>{0xFFFEFEFE}));
    ImgFilterHSL grey(0, -100, 0);
    // Only the equality of the three channels is checked, not the grey level.
    const uint32_t out = Filtered(grey, {0xFFFF0000})[0];
    EXPECT_EQ((out >> 16) & 0xFF, out & 0xFF);
    EXPECT_EQ((out >> 8) & 0xFF, out & 0xFF);
    // A third of the wheel turns red towards green; greys do not turn.
    ImgFilterHSL turn(120, 0, 0);
    const std::vector<uint32_t> turned = Filtered(turn, {0xFFFF0000, 0xFF808080});
    EXPECT_LT((turned[0] >> 16) & 0xFF, 16u);
    EXPECT_EQ((turned[0] >> 8) & 0xFF, 255u);
    EXPECT_EQ(turned[1], 0xFF808080u);
}

// Halfway through each sixth of the hue wheel a fully saturated colour has one channel full, one empty and one
// halfway, in the places the sector gives them (within the rounding of the integer forms): in the HSL conversion
// and in the HSL filter's turn of pure red.
TEST(ImgFilters, TheSixSectorsOfTheHueWheel) {
    struct Case {
        int hue;
        int filterTurn;
        uint32_t colour;
    };
    // hue is on the 0..256 scale of HSLToRGBValues and filterTurn is the filter's turn in degrees
    // of 360, so each pair names the same point: 21 / 256 and 30 / 360 are both about a twelfth of
    // the wheel.
    const Case cases[] = {
        {21, 30, 0xFF8000},   {64, 91, 0x80FF00},   {107, 152, 0x00FF80},
        {149, 212, 0x0080FF}, {192, 273, 0x8000FF}, {235, 334, 0xFF0080},
    };
    // Accepts a colour when each of red, green and blue is within 8 of the expected value; alpha
    // is not compared here.
    auto near = [](uint32_t actual, uint32_t expected) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int difference = int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF);
            if (difference < -8 || difference > 8)
                return false;
        }
        return true;
    };
    for (const Case& c : cases) {
        const uint32_t converted = HSLToRGBValues(c.hue, 255, 127);
        EXPECT_PRED2(near, converted, c.colour) << "HSL hue " << c.hue;
        ImgFilterHSL turn(c.filterTurn, 0, 0);
        const uint32_t turned = Filtered(turn, {0xFFFF0000})[0];
        EXPECT_EQ(turned >> 24, 0xFFu);
        EXPECT_PRED2(near, turned & 0xFFFFFF, c.colour) << "turn by " << c.filterTurn;
    }
}

TEST(ImgFilters, ApplyToImageWorksOnThePaletteOfPalettisedImages) {
    MemoryImage image(nullptr);
    uint8_t* indices = new uint8_t[2]{1, 0};
    uint32_t* palette = new uint32_t[256]();
    palette[0] = 0xFF102030;
    palette[1] = 0x80FFFFFF;
    image.SetPalettised(indices, 2, 1, palette);
    // The filter runs over all 256 palette entries, so unused entry 2, all zero, also becomes red,
    // keeping its alpha of 0.
    ImgFilterColorBlend red(Color(255, 0, 0, 255));
    red.ApplyToImage(&image);
    ASSERT_NE(image.mPalette, nullptr);
    EXPECT_EQ(image.mPalette[0], 0xFFFF0000u);
    EXPECT_EQ(image.mPalette[1], 0x80FF0000u);
    EXPECT_EQ(image.mPalette[2], 0x00FF0000u);

    MemoryImage bits(nullptr);
    // For an image without a palette the same filter rewrites the pixels, keeping each alpha.
    SetPixels(bits, 2, 1, {0xFF102030, 0x00000000});
    red.ApplyToImage(&bits);
    EXPECT_EQ(PixelsOf(bits), (std::vector<uint32_t>{0xFFFF0000, 0x00FF0000}));
}

TEST(HSV, ConversionsAndHueRotation) {
    float h, s, v;
    // Hue is in degrees and saturation and value in percent; HSVToRGB takes the alpha byte as a
    // separate argument.
    RGBToHSV(0xFF00FF00, h, s, v);
    EXPECT_FLOAT_EQ(h, 120.0f);
    EXPECT_FLOAT_EQ(s, 100.0f);
    EXPECT_FLOAT_EQ(v, 100.0f);
    EXPECT_EQ(HSVToRGB(240.0f, 100.0f, 100.0f, 0x80), 0x800000FFu);
    // RotateHue keeps alpha: turning red by 120 degrees gives green, by -120 gives blue, and a
    // grey does not move.
    EXPECT_EQ(RotateHue(0xFFFF0000, 120.0f), 0xFF00FF00u);
    EXPECT_EQ(RotateHue(0x40FF0000, -120.0f), 0x400000FFu);
    EXPECT_EQ(RotateHue(0xFF808080, 77.0f), 0xFF808080u);
}

} // namespace
