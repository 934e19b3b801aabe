// The golden-picture check: on a mismatch the drawn and the difference picture are written where the failure says,
// and they show what was drawn and where it differs.
#include "GoldenPicture.h"
#include "TestUtil.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The colours the difference picture must use, written out here so the test does not read them
// from the code under test.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kMagenta = 0xFFFF00FFu;

// A picture whose pixels all differ from each other, translucent ones included.
uint32_t Pattern(int x, int y) {
    // Example: Pattern(1, 2) has alpha 0xA0, red 40, green 120 and blue 3. Red follows x and green
    // follows y, so no two pixels are equal. For the heights used here (y up to 3), alpha stays
    // below 0xFF.
    return (uint32_t(0x40 + 0x30 * y) << 24) | uint32_t(x * 40) << 16 | uint32_t(y * 60) << 8 | uint32_t(x + y);
}

std::vector<uint32_t> PatternPicture(int w, int h) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(Pattern(x, y));
    return pixels;
}

void WriteGolden(const std::string& path, std::vector<uint32_t> pixels, int w, int h) {
    // Like WritePicture, the image wraps a buffer with one spare word after the pixels. The vector
    // is taken by value, so the caller's pixels keep their size.
    pixels.push_back(0);
    Lumo::ImageLib::Image image(pixels.data(), w, h, false);
    // ASSERT_TRUE leaves only this helper, so a failed write shows up in the calling test as a
    // golden picture that cannot be read.
    ASSERT_TRUE(Lumo::ImageLib::WritePNG(path, &image)) << path;
}

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
};

// The picture in a PNG file; none when it cannot be read.
std::unique_ptr<Picture> ReadPicture(const std::string& path) {
    Lumo::ImageLoadRequest request(path, false);
    std::unique_ptr<Lumo::ImageLib::Image> image(Lumo::ImageLib::ReadPNG(path, request));
    if (!image || !image->GetBits())
        return nullptr;
    auto picture = std::make_unique<Picture>();
    picture->w = image->mWidth;
    picture->h = image->mHeight;
    // The pixels are copied out because the image they belong to is freed when this function
    // returns.
    picture->pixels.assign(image->GetBits(), image->GetBits() + size_t(picture->w) * size_t(picture->h));
    return picture;
}

struct MismatchCase {
    const char* what;
    int goldenW, goldenH;
    int drawnW, drawnH;
    // Pixels the drawn picture changes (inside both pictures).
    std::vector<std::pair<int, int>> changed;
    // Text the failure message must hold besides the paths.
    const char* says;
};

// Gives gtest the case's description to print in place of the struct's bytes.
void PrintTo(const MismatchCase& c, std::ostream* out) {
    *out << c.what;
}

class GoldenMismatch : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(GoldenMismatch, WritesTheDrawnAndTheDifferencePictureAndNamesThem) {
    const MismatchCase& c = GetParam();
    SCOPED_TRACE(c.what);
    TestUtil::TempDir dir;
    const std::string golden = dir / "golden.png";
    WriteGolden(golden, PatternPicture(c.goldenW, c.goldenH), c.goldenW, c.goldenH);
    std::vector<uint32_t> drawn = PatternPicture(c.drawnW, c.drawnH);
    // A set drops repeated positions; flipping the same bit twice would give back the original
    // pixel.
    std::set<std::pair<int, int>> changed(c.changed.begin(), c.changed.end());
    for (const auto& [x, y] : changed)
        drawn[size_t(y) * size_t(c.drawnW) + size_t(x)] ^= 0x00010000u;

    // The output folder does not exist yet: the comparison makes it.
    const std::string stem = dir / "out/widgets/panel";
    const TestUtil::GoldenComparison result =
        TestUtil::CompareGoldenPicture(drawn.data(), c.drawnW, c.drawnH, golden, stem);

    EXPECT_FALSE(result.matches);
    EXPECT_EQ(result.drawnPath, stem + ".png");
    EXPECT_EQ(result.differencePath, stem + ".diff.png");
    // Besides the case's own text, the message must name the golden and both written files.
    for (const std::string& part : {golden, result.drawnPath, result.differencePath, std::string(c.says)})
        EXPECT_NE(result.message.find(part), std::string::npos) << "missing \"" << part << "\" in: " << result.message;

    // The drawn picture is what was drawn, translucent pixels included.
    const std::unique_ptr<Picture> written = ReadPicture(result.drawnPath);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->w, c.drawnW);
    EXPECT_EQ(written->h, c.drawnH);
    EXPECT_EQ(written->pixels, drawn);

    // The difference picture covers both pictures and marks every pixel that differs or only one of them has.
    const std::unique_ptr<Picture> difference = ReadPicture(result.differencePath);
    ASSERT_NE(difference, nullptr);
    ASSERT_EQ(difference->w, std::max(c.goldenW, c.drawnW));
    ASSERT_EQ(difference->h, std::max(c.goldenH, c.drawnH));
    for (int y = 0; y < difference->h; ++y) {
        for (int x = 0; x < difference->w; ++x) {
            // Three kinds of pixel are checked: outside either picture, changed, and unchanged. An
            // unchanged pixel is dimmed grey, so the test only requires it to be opaque and
            // neither marker colour.
            const bool inBoth = x < c.goldenW && y < c.goldenH && x < c.drawnW && y < c.drawnH;
            const uint32_t pixel = difference->At(x, y);
            if (!inBoth)
                EXPECT_EQ(pixel, kMagenta) << "(" << x << ", " << y << ")";
            else if (changed.count({x, y}))
                EXPECT_EQ(pixel, kRed) << "(" << x << ", " << y << ")";
            else
                EXPECT_TRUE(pixel >> 24 == 0xFF && pixel != kRed && pixel != kMagenta)
                    << "(" << x << ", " << y << "): " << std::hex << pixel;
        }
    }
}

// The cases cover a single change, several changes where (0, 1) at index 4 comes before (1, 1) at
// index 5 and (3, 2) at index 11, and both ways the sizes can differ. The names are Case0, Case1
// and so on because gtest names may not hold the spaces and commas of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoldenMismatch,
    ::testing::Values(MismatchCase{"one pixel", 4, 3, 4, 3, {{2, 1}}, "1 of 4 x 3 pixels differ, the first at (2, 1)"},
                      MismatchCase{"several pixels, the first in reading order named",
                                   4,
                                   3,
                                   4,
                                   3,
                                   {{3, 2}, {0, 1}, {1, 1}},
                                   "3 of 4 x 3 pixels differ, the first at (0, 1)"},
                      MismatchCase{"drawn wider and lower", 4, 3, 5, 4, {{1, 0}}, "is 4 x 3, the drawn picture 5 x 4"},
                      MismatchCase{"drawn narrower", 4, 3, 2, 3, {}, "is 4 x 3, the drawn picture 2 x 3"}),
    [](const ::testing::TestParamInfo<MismatchCase>& param) { return "Case" + std::to_string(param.index); });

TEST(GoldenPicture, WithoutAGoldenPictureWritesWhatWasDrawnAndSaysHowToMakeOne) {
    TestUtil::TempDir dir;
    const std::vector<uint32_t> drawn = PatternPicture(3, 2);
    const std::string stem = dir / "new";
    const TestUtil::GoldenComparison result =
        TestUtil::CompareGoldenPicture(drawn.data(), 3, 2, dir / "absent.png", stem);

    EXPECT_FALSE(result.matches);
    EXPECT_EQ(result.drawnPath, stem + ".png");
    EXPECT_EQ(result.differencePath, "");
    // Without a golden there is nothing to compare, so no difference file may exist, not even an
    // empty one.
    EXPECT_FALSE(std::filesystem::exists(stem + ".diff.png"));
    EXPECT_NE(result.message.find("MERVALE_UPDATE_GOLDENS=1"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(result.drawnPath), std::string::npos) << result.message;
    const std::unique_ptr<Picture> written = ReadPicture(result.drawnPath);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->pixels, drawn);
}

TEST(GoldenPicture, AMatchWritesNothingAndClearsThePicturesOfAnEarlierMismatch) {
    TestUtil::TempDir dir;
    const std::string golden = dir / "golden.png";
    WriteGolden(golden, PatternPicture(4, 3), 4, 3);
    std::vector<uint32_t> drawn = PatternPicture(4, 3);
    const std::string stem = dir / "panel";
    // Pixel (1, 1) of the 4-wide picture, so the first comparison leaves both files behind.
    drawn[5] = 0;
    ASSERT_FALSE(TestUtil::CompareGoldenPicture(drawn.data(), 4, 3, golden, stem).matches);
    ASSERT_TRUE(std::filesystem::exists(stem + ".png"));
    ASSERT_TRUE(std::filesystem::exists(stem + ".diff.png"));

    // Same stem, matching pixels: the files of the mismatch above must go.
    drawn = PatternPicture(4, 3);
    const TestUtil::GoldenComparison result = TestUtil::CompareGoldenPicture(drawn.data(), 4, 3, golden, stem);
    EXPECT_TRUE(result.matches);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.drawnPath, "");
    EXPECT_EQ(result.differencePath, "");
    EXPECT_FALSE(std::filesystem::exists(stem + ".png"));
    EXPECT_FALSE(std::filesystem::exists(stem + ".diff.png"));
}

// The check the tests use fails without ending the test, and names the file it wrote under the build folder's
// test output (never under the sources).
TEST(GoldenPicture, ExpectGoldenPictureNamesThePictureWrittenBesideTheTestOutput) {
    // Writing goldens would put this one among the fixtures.
    unsetenv("MERVALE_UPDATE_GOLDENS");
    const std::string name = "golden-picture-check/no-such-golden.png";
    const std::string stem = TestUtil::GoldenOutputStem(name);
    // The output stem is under the build folder, never under the fixtures, and the ".png" of the
    // name is gone.
    EXPECT_EQ(stem, std::string(MERVALE_BINARY_DIR) + "/test-output/golden/golden-picture-check/no-such-golden");
    const std::vector<uint32_t> drawn = PatternPicture(2, 2);
    // Passes only if exactly one nonfatal failure is reported and its text holds the path of the
    // drawn picture.
    EXPECT_NONFATAL_FAILURE(TestUtil::ExpectGoldenPicture(drawn.data(), 2, 2, name), stem + ".png");
    const std::unique_ptr<Picture> written = ReadPicture(stem + ".png");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->pixels, drawn);
    std::error_code error;
    // Removes the folder this test made under the shared test output, so the folder does not seem
    // to hold a failing test's pictures.
    std::filesystem::remove_all(std::filesystem::path(stem).parent_path(), error);
}

} // namespace
