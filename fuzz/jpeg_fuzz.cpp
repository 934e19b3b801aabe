// Harness for the JPEG reader with its trailer (embedded alpha PNG, stored palette block and nearest-colour search):
// the input is the file, read once for its size and then, when small enough, in full.
#include "ImageFuzzInput.h"
#include "imagelib/ImageJPEG.h"

using namespace Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImage::ReadSizeThenPixels(data, size, ImageLib::ReadJPEG);
    return 0;
}
