// Harness for the PNG reader (libpng with the file layer's read function): the input is the file, read once for its
// size and then, when small enough, in full.
#include "ImageFuzzInput.h"
#include "imagelib/ImagePNG.h"

using namespace Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImage::ReadSizeThenPixels(data, size, ImageLib::ReadPNG);
    return 0;
}
