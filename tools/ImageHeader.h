// Picture sizes read from the first bytes of PNG, JPEG and GIF files, for the archive table's recorded sizes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Wxpak {

// Recognises the file by its content and reads width and height as the image readers will see them. False (and
// both 0) for anything else, for a header cut short, and for sizes the table cannot record (0, or more than
// 16 bits; for GIF, whose reader takes the size as signed, more than 15 bits).
bool ReadImageSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

} // namespace Wxpak
