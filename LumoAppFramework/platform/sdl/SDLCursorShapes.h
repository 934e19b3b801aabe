// The pictures of the 12 system cursors: 32 x 32 pixels, one bit of image and one of mask per pixel, with their
// hot spots. Cursor 11 is blank (an invisible cursor); cursor 12 has no system picture.
#pragma once

#include <cstdint>

namespace Lumo {

constexpr int kCursorSize = 32;
// Bytes of one image or mask: 32 rows of 4 bytes, most significant bit first.
constexpr int kCursorBytes = kCursorSize * kCursorSize / 8;
// Cursors 0 (CURSOR_POINTER) to 11 (CURSOR_NONE) have pictures.
constexpr int kCursorShapeCount = 12;

struct CursorBits {
    uint8_t image[kCursorBytes];
    uint8_t mask[kCursorBytes];
    int hotX;
    int hotY;
};

// The bits of cursor n (0 to 11) as SDL_CreateCursor takes them: image 1 and mask 1 is black, image 0 and mask 1
// white, image 0 and mask 0 transparent, image 1 and mask 0 inverts the screen (the text cursor).
CursorBits GetCursorBits(int n);

} // namespace Lumo
