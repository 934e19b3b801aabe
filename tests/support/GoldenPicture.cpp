/*
 * Compares drawn ARGB pixels with a golden PNG. On a mismatch it writes the drawn pixels and a
 * difference picture at a stem the caller chooses, and builds a message that names both files.
 * CompareGoldenPicture reads, counts and writes. Difference and Dimmed build the difference
 * picture, and WritePicture writes either picture. GoldenOutputStem maps a fixture name to the
 * build's output folder, and ExpectGoldenPicture joins these for tests, rewriting the golden first
 * when asked.
 */
#include "GoldenPicture.h"
#include "TestUtil.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

namespace TestUtil {

namespace {

constexpr uint32_t kDifferentPixel = 0xFFFF0000u;
constexpr uint32_t kUnmatchedPixel = 0xFFFF00FFu;

// Always eight upper-case digits, so 0x1234 prints as 0x00001234 and the alpha byte always shows.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Writes w x h ARGB pixels as a PNG file, making its folder first; false when that fails.
bool WritePicture(const std::string& path, const uint32_t* pixels, int w, int h) {
    std::error_code error;
    // The error is not checked here; whether the picture was written is decided by WritePNG's
    // result.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // The image wraps a buffer with one spare word after the pixels.
    std::vector<uint32_t> copy(pixels, pixels + size_t(w) * size_t(h));
    copy.push_back(0);
    Lumo::ImageLib::Image out(copy.data(), w, h, false);
    return Lumo::ImageLib::WritePNG(path, &out);
}

// An unchanged pixel of the difference picture: the golden pixel's grey level over black, at a third.
uint32_t Dimmed(uint32_t golden) {
    const uint32_t alpha = golden >> 24;
    // The three weights add up to 256, so the shift gives a weighted average in 0..255; for white,
    // (255 * 256) >> 8 = 255.
    const uint32_t grey = (((golden >> 16) & 0xFF) * 77 + ((golden >> 8) & 0xFF) * 150 + (golden & 0xFF) * 29) >> 8;
    // Alpha scales the grey, as if the pixel lay over black: white at full alpha gives 255 * 255 /
    // 255 / 3 = 85, that is 0xFF555555. The result is opaque with equal channels, so it is never
    // red or magenta.
    const uint32_t level = grey * alpha / 255 / 3;
    return 0xFF000000u | level << 16 | level << 8 | level;
}

// The difference picture over the larger of the two sizes.
std::vector<uint32_t> Difference(const uint32_t* want, int wantW, int wantH, const uint32_t* drawn, int w, int h,
                                 int outW, int outH) {
    // The output rows are outW wide, while want and drawn are indexed with their own widths as
    // strides.
    std::vector<uint32_t> out(size_t(outW) * size_t(outH));
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            const bool inWant = x < wantW && y < wantH;
            const bool inDrawn = x < w && y < h;
            uint32_t& pixel = out[size_t(y) * size_t(outW) + size_t(x)];
            if (!inWant || !inDrawn) {
                pixel = kUnmatchedPixel;
                continue;
            }
            const uint32_t golden = want[size_t(y) * size_t(wantW) + size_t(x)];
            pixel = golden == drawn[size_t(y) * size_t(w) + size_t(x)] ? Dimmed(golden) : kDifferentPixel;
        }
    }
    return out;
}

} // namespace

GoldenComparison CompareGoldenPicture(const uint32_t* bits, int w, int h, const std::string& goldenPath,
                                      const std::string& outputStem) {
    GoldenComparison result;
    const std::string drawnPath = outputStem + ".png";
    const std::string differencePath = outputStem + ".diff.png";
    std::ostringstream message;

    Lumo::ImageLoadRequest request(goldenPath, false);
    // Read by the PNG reader itself: the loader's reader table is filled only while an application exists.
    std::unique_ptr<Lumo::ImageLib::Image> expected(Lumo::ImageLib::ReadPNG(goldenPath, request));
    // Null both when the file could not be read and when the image has no pixels, and both cases
    // take the branch with no golden picture.
    const uint32_t* want = expected ? expected->GetBits() : nullptr;
    if (!want) {
        message << goldenPath << ": no golden picture to compare with; set MERVALE_UPDATE_GOLDENS=1 to write it, "
                << "then look at it";
        // A difference picture of an earlier run would no longer belong to anything.
        std::error_code error;
        std::filesystem::remove(differencePath, error);
    } else {
        const int wantW = expected->mWidth;
        const int wantH = expected->mHeight;
        int differing = 0;
        int firstX = -1;
        int firstY = -1;
        // Pixels are counted only when the sizes agree; pictures of different sizes are a mismatch
        // without any count.
        if (wantW == w && wantH == h) {
            for (int i = 0; i < w * h; ++i) {
                if (want[i] == bits[i])
                    continue;
                if (differing++ == 0) {
                    // The first differing index in reading order gives the position: with w = 4,
                    // index 5 is (1, 1).
                    firstX = i % w;
                    firstY = i / w;
                }
            }
            // On a match, files left by an earlier mismatch are removed, and the result keeps an
            // empty message and empty paths.
            if (differing == 0) {
                std::error_code error;
                std::filesystem::remove(drawnPath, error);
                std::filesystem::remove(differencePath, error);
                result.matches = true;
                return result;
            }
            const size_t first = size_t(firstY) * size_t(w) + size_t(firstX);
            message << goldenPath << ": " << differing << " of " << w << " x " << h << " pixels differ, the first at ("
                    << firstX << ", " << firstY << "): golden " << Hex(want[first]) << ", drawn " << Hex(bits[first]);
        } else {
            message << goldenPath << " is " << wantW << " x " << wantH << ", the drawn picture " << w << " x " << h;
        }
        // The difference picture covers both pictures: a 4 x 3 golden and a 2 x 3 drawing give 4 x
        // 3, with columns 2 and 3 magenta.
        const int outW = std::max(wantW, w);
        const int outH = std::max(wantH, h);
        const std::vector<uint32_t> difference = Difference(want, wantW, wantH, bits, w, h, outW, outH);
        if (WritePicture(differencePath, difference.data(), outW, outH))
            result.differencePath = differencePath;
        else
            message << "\n  (the difference picture could not be written to " << differencePath << ")";
    }
    // The drawn picture is written on every mismatch, whether or not a golden picture was read.
    if (WritePicture(drawnPath, bits, w, h))
        result.drawnPath = drawnPath;
    else
        message << "\n  (the drawn picture could not be written to " << drawnPath << ")";
    if (!result.drawnPath.empty())
        message << "\n  drawn: " << result.drawnPath;
    if (!result.differencePath.empty())
        message << "\n  difference: " << result.differencePath;
    result.message = message.str();
    return result;
}

std::string GoldenOutputStem(const std::string& name) {
    std::string stem = name;
    const std::string extension = ".png";
    // Only a trailing ".png" is dropped: "widgets/panel.png" gives
    // .../test-output/golden/widgets/panel, and a name without it is kept whole.
    if (stem.size() >= extension.size() &&
        stem.compare(stem.size() - extension.size(), extension.size(), extension) == 0)
        stem.erase(stem.size() - extension.size());
    return std::string(MERVALE_BINARY_DIR) + "/test-output/golden/" + stem;
}

void ExpectGoldenPicture(const uint32_t* bits, int w, int h, const std::string& name) {
    const std::string golden = FixturePath(name);
    // Being set is enough, whatever the value. The golden is written first so that the comparison
    // below reads the new file. ASSERT_TRUE leaves this function on failure and skips the
    // comparison.
    if (std::getenv("MERVALE_UPDATE_GOLDENS")) {
        ASSERT_TRUE(WritePicture(golden, bits, w, h)) << golden;
    }
    const GoldenComparison comparison = CompareGoldenPicture(bits, w, h, golden, GoldenOutputStem(name));
    // A nonfatal failure, so the test continues after it.
    EXPECT_TRUE(comparison.matches) << comparison.message;
}

} // namespace TestUtil
