// Harness for the PNG reader (libpng with the file layer's read function): the input is the file, read once for its
// size and then, when small enough, in full. Every complete chunk's checksum is first set to the one its type and
// data give, so that a mutation reaches the chunk readers instead of stopping at libpng's checksum check.
#include "ImageFuzzInput.h"
#include "base/ByteOrder.h"
#include "imagelib/ImagePNG.h"

#include <vector>
#include <zlib.h>

using namespace Lumo;

namespace {

// Walks the chunks after the 8-byte signature: length, type, data, checksum over type and data. A chunk that
// runs past the end is left as it is and ends the walk.
std::vector<uint8_t> WithRepairedChecksums(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = LoadBE32(&bytes[at]);
        if (length > size - at - 12)
            break;
        const size_t end = at + 8 + length;
        const uLong crc = crc32(crc32(0, nullptr, 0), &bytes[at + 4], uInt(4 + length));
        for (int i = 0; i < 4; ++i)
            bytes[end + i] = uint8_t(crc >> (24 - 8 * i));
        at = end + 4;
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> file = WithRepairedChecksums(data, size);
    FuzzImage::ReadSizeThenPixels(file.data(), file.size(), ImageLib::ReadPNG);
    return 0;
}
