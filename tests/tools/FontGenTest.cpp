// The bitmap font generator: two runs with the same arguments give the same bytes, and its descriptor reads as a
// font with a fill layer over an outline layer.
#include "TestUtil.h"
#include "graphics/FontData.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace Lumo;

namespace {

// Runs the generator through the shell with a fixed face, size 16, a one-pixel outline and the
// printable ASCII and Latin-1 ranges; std::system gives 0 when the command ran and exited with
// status 0.
int RunGenerator(const std::string& out) {
    const std::string command = std::string("/usr/bin/python3 '") + MERVALE_SOURCE_DIR +
                                "/tools/fontgen/fontgen.py' --face /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "
                                "--size 16 --outline 1 --chars 32-126,160-255 --name Gen --out '" +
                                out + "'";
    return std::system(command.c_str());
}

TEST(FontGenerator, TwoRunsGiveIdenticalBytes) {
    TestUtil::TempDir first, second;
    ASSERT_EQ(RunGenerator(first.Path()), 0);
    ASSERT_EQ(RunGenerator(second.Path()), 0);
    // Each output file must be non-empty and byte-equal between the two runs, which wrote into
    // separate folders.
    for (const char* name : {"Gen.txt", "Gen.png", "Gen_outline.png"}) {
        const std::vector<unsigned char> a = TestUtil::ReadFileBytes(first / name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, TestUtil::ReadFileBytes(second / name)) << name;
    }
    FontData data;
    data.Load(nullptr, first / "Gen.txt");
    ASSERT_TRUE(data.loaded) << data.GetErrorText().ToStdString();
    FontLayer* main = data.FindLayer("MAIN");
    FontLayer* outline = data.FindLayer("OUTLINE");
    ASSERT_TRUE(main && outline);
    EXPECT_EQ(outline->baseOrder, -1) << "the outline lies under the fill";
    EXPECT_EQ(outline->colorMult, Color(0, 0, 0, 255));
    EXPECT_GT(main->FindChar('A')->width, 0);
    EXPECT_GT(main->FindChar(0xE9)->width, 0) << "Latin-1 letters";
    // Both layers must carry the same kerning, and V before A must pull the letters together.
    EXPECT_EQ(main->FindChar('V')->GetKerning('A'), outline->FindChar('V')->GetKerning('A'));
    EXPECT_LT(main->FindChar('V')->GetKerning('A'), 0);
    // These characters need quoting or escaping in the descriptor text, so a width above 0 shows
    // they were written and read back intact.
    for (int quoted : {'"', '\'', '\\', ';', '#'})
        EXPECT_GT(main->FindChar(quoted)->width, 0) << "quoted in the descriptor: " << char(quoted);
}

} // namespace
