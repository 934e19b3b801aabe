// Harness for the GIF reader (own LZW decoder, interlacing, transparent index, alpha tail): the input is the file, read
// once for its size and then, when small enough, in full.
#include "ImageFuzzInput.h"
#include "imagelib/ImageGIF.h"

using namespace Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImage::ReadSizeThenPixels(data, size, ImageLib::ReadGIF,
                                  FuzzImage::GifFirstImagePixels(data, size) <= FuzzImage::kMaxFuzzPixels);
    return 0;
}
