// Harness for the GIF reader (own LZW decoder, interlacing, transparent index, alpha tail): the input is the file, read
// once for its size and then, when small enough, in full.
#include "ImageFuzzInput.h"
#include "imagelib/ImageGIF.h"

#include <memory>

using namespace Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    FuzzImage::Serve(data, size);
    ImageLoadRequest request("input", false);
    request.mDimensionsOnly = true;
    std::unique_ptr<ImageLib::Image> dimensions(ImageLib::ReadGIF("input", request));
    if (dimensions && (dimensions->mBits || dimensions->mIndices || dimensions->mPalette))
        std::abort();
    if (dimensions && !FuzzImage::SmallEnough(dimensions.get()))
        return 0;
    if (FuzzImage::GifFirstImagePixels(data, size) > FuzzImage::kMaxFuzzPixels)
        return 0;
    request.mDimensionsOnly = false;
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadGIF("input", request));
    FuzzImage::CheckImage(image.get());
    return 0;
}
