#include "ImageHeader.h"
#include "base/ByteOrder.h"

#include <cstring>

namespace Wxpak {

namespace {

bool PngSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the first chunk, which must be IHDR: length, type, width, height.
    if (size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    width = Lumo::LoadBE32(data + 16);
    height = Lumo::LoadBE32(data + 20);
    return true;
}

bool GifSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    // The reader accepts "GIF87" and "GIF89" whatever the sixth byte, and uses the logical screen size.
    if (size < 10 || (std::memcmp(data, "GIF87", 5) != 0 && std::memcmp(data, "GIF89", 5) != 0))
        return false;
    width = Lumo::LoadLE16(data + 6);
    height = Lumo::LoadLE16(data + 8);
    return width <= 0x7FFF && height <= 0x7FFF;
}

// The frame markers the JPEG reader decodes: baseline, extended, progressive and their arithmetic-coded forms.
bool IsReadableFrame(uint8_t marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// Segments with a length that the reader reads or skips before the frame: DHT, DAC, DQT, DNL, DRI, APPn and COM.
bool IsSkippedSegment(uint8_t marker) {
    return marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDC || marker == 0xDD ||
           (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// Walks the markers the way the JPEG reader does, so that the size recorded is the one it will report: bytes
// that are not FF and runs of FF are skipped, and FF 00 is fill (not a marker) after which the scan goes on.
bool JpegSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    for (;;) {
        uint8_t marker = 0;
        while (marker == 0) {
            while (at < size && data[at] != 0xFF)
                ++at;
            while (at < size && data[at] == 0xFF)
                ++at;
            if (at >= size)
                return false;
            marker = data[at++];
        }
        // Markers without a length: TEM and RSTn.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // The frame comes before the first scan. A scan, the end, a second SOI, a frame kind the reader does not
        // decode or a marker it does not know all make it give up, so nothing is recorded for them either.
        if (!IsReadableFrame(marker) && !IsSkippedSegment(marker))
            return false;
        if (at + 2 > size)
            return false;
        uint32_t length = Lumo::LoadBE16(data + at);
        if (length < 2)
            return false;
        if (IsReadableFrame(marker)) {
            // Length, precision, height, width.
            if (length < 7 || at + 7 > size)
                return false;
            height = Lumo::LoadBE16(data + at + 3);
            width = Lumo::LoadBE16(data + at + 5);
            return true;
        }
        at += length;
    }
}

} // namespace

bool ReadImageSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
    width = height = 0;
    if (!data)
        return false;
    uint32_t w = 0, h = 0;
    if (!PngSize(data, size, w, h) && !GifSize(data, size, w, h) && !JpegSize(data, size, w, h))
        return false;
    if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF)
        return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

} // namespace Wxpak
