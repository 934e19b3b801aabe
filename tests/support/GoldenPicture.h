// Comparing a drawn picture with a committed one: golden pictures are PNG files under tests/fixtures that a person
// can open. MERVALE_UPDATE_GOLDENS=1 writes the picture first (then look at it before committing it). When a picture
// does not match, what was drawn and a difference picture are written under the build folder's
// test-output/golden/, and the failure names both files.
#pragma once
#include <cstdint>
#include <string>

namespace TestUtil {

// What a comparison with a golden picture found.
struct GoldenComparison {
    // The golden picture was read and equals the drawn one, pixel for pixel.
    bool matches = false;
    // Why it does not match, naming the golden picture and the files written; empty on a match.
    std::string message;
    // The drawn picture as written on a mismatch; empty when nothing was written.
    std::string drawnPath;
    // The difference picture as written on a mismatch; empty when there was no golden picture to compare with.
    std::string differencePath;
};

// Compares the w x h ARGB pixels with the PNG picture at goldenPath. On a mismatch the drawn pixels go to
// outputStem + ".png" and, when the golden picture could be read, a difference picture to outputStem + ".diff.png"
// (folders are made as needed): opaque red where the pixels differ, magenta where only one of the two pictures has
// a pixel (their sizes differ), elsewhere the golden picture dimmed to a third of its grey level. On a match both
// files are removed, so that the folder holds only the pictures of tests that fail.
GoldenComparison CompareGoldenPicture(const uint32_t* bits, int w, int h, const std::string& goldenPath,
                                      const std::string& outputStem);

// Where ExpectGoldenPicture writes for a golden picture name: the build folder's test-output/golden/ followed by
// the name without its ".png".
std::string GoldenOutputStem(const std::string& name);

// Fails the current test (without ending it) unless the w x h ARGB pixels equal, pixel for pixel, the fixture
// picture called name; the failure names the drawn and the difference picture written at GoldenOutputStem (name).
void ExpectGoldenPicture(const uint32_t* bits, int w, int h, const std::string& name);

} // namespace TestUtil
