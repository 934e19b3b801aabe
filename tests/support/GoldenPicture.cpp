#include "GoldenPicture.h"
#include "TestUtil.h"
#include "imagelib/ImageLib.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace TestUtil {

void ExpectGoldenPicture(const uint32_t* bits, int w, int h, const std::string& name) {
    const std::string golden = FixturePath(name);
    if (std::getenv("MERVALE_UPDATE_GOLDENS")) {
        std::vector<uint32_t> copy(bits, bits + size_t(w) * size_t(h));
        Lumo::ImageLib::Image out(copy.data(), w, h, false);
        ASSERT_TRUE(Lumo::ImageLib::WritePNG(golden, &out)) << golden;
    }
    Lumo::ImageLoadRequest request(golden, false);
    std::unique_ptr<Lumo::ImageLib::Image> expected(Lumo::ImageLib::LoadImage(request));
    ASSERT_NE(expected, nullptr) << golden << ": set MERVALE_UPDATE_GOLDENS=1 to write the picture, then look at it";
    ASSERT_EQ(expected->mWidth, w);
    ASSERT_EQ(expected->mHeight, h);
    const uint32_t* want = expected->GetBits();
    int differing = 0;
    for (int i = 0; i < w * h; ++i)
        differing += want[i] != bits[i];
    EXPECT_EQ(differing, 0) << "pixels differing from " << golden;
}

} // namespace TestUtil
