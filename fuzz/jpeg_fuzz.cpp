// Harness for the JPEG reader with its trailer (embedded alpha PNG, stored palette block and nearest-colour search):
// the input is the file, read once for its size and then, when small enough, in full.
#include "ImageFuzzInput.h"
#include "imagelib/ImageJPEG.h"

#include <memory>

using namespace Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    FuzzImage::Serve(data, size);
    ImageLoadRequest request("input", false);
    request.mDimensionsOnly = true;
    std::unique_ptr<ImageLib::Image> dimensions(ImageLib::ReadJPEG("input", request));
    if (dimensions && (dimensions->mBits || dimensions->mIndices || dimensions->mPalette))
        std::abort();
    if (dimensions && !FuzzImage::SmallEnough(dimensions.get()))
        return 0;
    request.mDimensionsOnly = false;
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadJPEG("input", request));
    FuzzImage::CheckImage(image.get());
    return 0;
}
