// Harness for the picture sizes the archive packer records from a file's first bytes. The loader answers a
// size-only request from the recorded size instead of reading the file, so wherever a reader also gives a size
// for the bytes, the two must agree. For PNG and JPEG the size read first must also be the decoded size.
#include "ImageFuzzInput.h"
#include "ImageHeader.h"
#include "imagelib/ImageGIF.h"
#include "imagelib/ImageJPEG.h"
#include "imagelib/ImagePNG.h"

#include <memory>

using namespace Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    int32_t width = -1, height = -1;
    const bool recorded = Wxpak::ReadImageSize(data, size, width, height);
    if (recorded ? (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) : (width != 0 || height != 0))
        std::abort();

    FuzzImage::Serve(data, size);
    for (int kind = 0; kind < 3; ++kind) {
        ImageLoadRequest request("input", false);
        request.mDimensionsOnly = true;
        auto read = [&]() {
            return kind == 0   ? ImageLib::ReadPNG("input", request)
                   : kind == 1 ? ImageLib::ReadJPEG("input", request)
                               : ImageLib::ReadGIF("input", request);
        };
        std::unique_ptr<ImageLib::Image> dimensions(read());
        if (!dimensions)
            continue;
        if (recorded && (dimensions->mWidth != width || dimensions->mHeight != height))
            std::abort();
        // A GIF's size-only read gives the screen, its decode the first picture: they may differ by design.
        if (kind == 2 || !FuzzImage::SmallEnough(dimensions.get()))
            continue;
        request.mDimensionsOnly = false;
        std::unique_ptr<ImageLib::Image> image(read());
        if (image && (image->mWidth != dimensions->mWidth || image->mHeight != dimensions->mHeight))
            std::abort();
    }
    return 0;
}
