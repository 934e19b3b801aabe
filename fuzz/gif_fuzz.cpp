// Harness for the GIF reader (own LZW decoder, interlacing, transparent index, alpha tail): the input is the file, read
// once for its size and then, when small enough, in full.
#include "ImageFuzzInput.h"
#include "imagelib/ImageGIF.h"

using namespace Lumo;

namespace {

// The size the first image descriptor states, found the way the reader walks the blocks. The screen size that a
// dimensions-only read gives says nothing about it.
int64_t FirstImagePixels(const uint8_t* data, size_t size) {
    if (size < 13)
        return 0;
    size_t p = 13;
    if (data[10] & 0x80)
        p += 3 * (size_t(1) << ((data[10] & 7) + 1));
    while (p < size) {
        const uint8_t introducer = data[p++];
        if (introducer == 0x3B)
            return 0;
        if (introducer == 0x21) {
            ++p;
            while (p < size && data[p] != 0)
                p += size_t(data[p]) + 1;
            ++p;
        } else if (introducer == 0x2C) {
            if (p + 8 > size)
                return 0;
            return int64_t(data[p + 4] | data[p + 5] << 8) * int64_t(data[p + 6] | data[p + 7] << 8);
        }
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImage::ReadSizeThenPixels(data, size, ImageLib::ReadGIF,
                                  FirstImagePixels(data, size) <= FuzzImage::kMaxFuzzPixels);
    return 0;
}
