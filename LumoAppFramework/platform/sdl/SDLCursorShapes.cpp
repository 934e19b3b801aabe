/*
 * Builds monochrome cursor bitmaps from a table of text pictures, one for each cursor shape.
 * GetCursorBits turns one picture into an image plane and a mask plane of kCursorSize rows, with
 * each row packed eight pixels to a byte, and returns the hot spot with them.
 */
#include "platform/sdl/SDLCursorShapes.h"

#include <cstring>

namespace Lumo {

namespace {

// A cursor picture: 'X' black, '.' white, 'I' inverting, anything else transparent. Rows start at the top row
// given; missing rows and columns are transparent.
struct CursorArt {
    // The hot spot is measured in pixels from the top-left of the whole cursor square, not from
    // the first row given.
    int hotX;
    int hotY;
    // The row of the square where rows[0] lands. The pointer's top of 10 places its tip, the 'X'
    // at column 10, exactly on its hot spot (10, 10).
    int top;
    // Rows left out of the initializer are null, and the first null row ends the copy in
    // GetCursorBits.
    const char* rows[kCursorSize];
};

// Indexed by shape number, so the order must follow the shape numbers named in the comments.
// CURSOR_NONE has no rows and gives an all-transparent cursor.
const CursorArt kCursorArt[kCursorShapeCount] = {
    // CURSOR_POINTER, hot spot (10, 10)
    {10,
     10,
     10,
     {
         "          X",          "          XX",         "          X.X",         "          X..X",
         "          X...X",      "          X....X",     "          X.....X",     "          X......X",
         "          X.......X",  "          X........X", "          X.........X", "          X......XXXXX",
         "          X...X..X",   "          X..XX..X",   "          X.X  X..X",   "          XX   X..X",
         "          X     X..X", "                X..X", "                 XX",
     }},
    // CURSOR_HAND, hot spot (10, 10)
    {10,
     10,
     9,
     {
         "         XX",          "        X..X",         "        X..X",         "        X..X",
         "        X..X",         "        X..XXX",       "        X..X..XXX",    "        X..X..X..XX",
         "    XX  X..X..X..X.X", "    X..XX........X.X", "    X...X..........X", "     X.............X",
         "      X............X", "      X...........X",  "       X..........X",  "       X.........X",
         "        X........X",   "        X........X",   "        XXXXXXXXXX",
     }},
    // CURSOR_DRAGGING, hot spot (15, 10)
    {15,
     10,
     9,
     {
         "           XX XX XX",
         "          X..X..X..XX",
         "          X........X.X",
         "           X.........X",
         "          XX.........X",
         "         X...........X",
         "         X...........X",
         "          X..........X",
         "          X.........X",
         "           X........X",
         "            X.......X",
         "            XXXXXXXXX",
     }},
    // CURSOR_TEXT, hot spot (10, 10)
    {10,
     10,
     2,
     {
         "       III III",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "          I",
         "       III III",
     }},
    // CURSOR_CIRCLE_SLASH, hot spot (10, 10)
    {10,
     10,
     1,
     {
         "       .......",       "     ..XXXXXXX..",     "    ..XXXXXXXXX..",    "   .XXXXXXXXXXXXX.",
         "  ..XXX.......XXX..",  "  .XXXXX..   ..XXX.",  " .XXX.XXX..   ..XXX.", " .XXX..XXX..   .XXX.",
         " .XXX...XXX..  .XXX.", " .XXX. ..XXX.. .XXX.", " .XXX.  ..XXX...XXX.", " .XXX.   ..XXX..XXX.",
         " .XXX..   ..XXX.XXX.", "  .XXX..   ..XXXXX.",  "  ..XXX.......XXX..",  "   .XXXXXXXXXXXXX.",
         "    ..XXXXXXXXX..",    "     ..XXXXXXX..",     "       .......",
     }},
    // CURSOR_SIZE_ALL, hot spot (10, 10)
    {10,
     10,
     0,
     {
         "         XXX",         "        XX.XX",         "       XX...XX",        "      XX.....XX",
         "      X.......X",      "      XXXX.XXXX",       "   XXX   X.X   XXX",    "  XX.X   X.X   X.XX",
         " XX..X   X.X   X..XX", "XX...XXXXX.XXXXX...XX", "X...................X", "XX...XXXXX.XXXXX...XX",
         " XX..X   X.X   X..XX", "  XX.X   X.X   X.XX",   "   XXX   X.X   XXX",    "      XXXX.XXXX",
         "      X.......X",      "      XX.....XX",       "       XX...XX",        "        XX.XX",
         "         XXX",
     }},
    // CURSOR_SIZE_NESW, hot spot (10, 10)
    {10,
     10,
     1,
     {
         "            XXXXXXXX",
         "            X......X",
         "            XX.....X",
         "             XX....X",
         "            XX.....X",
         "           XX...X..X",
         "          XX...XXX.X",
         "         XX...XX XXX",
         "        XX...XX",
         "       XX...XX",
         "      XX...XX",
         " XXX XX...XX",
         " X.XXX...XX",
         " X..X...XX",
         " X.....XX",
         " X....XX",
         " X.....XX",
         " X......X",
         " XXXXXXXX",
     }},
    // CURSOR_SIZE_NS, hot spot (10, 10)
    {10,
     10,
     1,
     {
         "         XXX",     "        XX.XX",    "       XX...XX",   "      XX.....XX",  "     XX.......XX",
         "     X.........X", "     XXXXX.XXXXX", "         X.X",     "         X.X",     "         X.X",
         "         X.X",     "         X.X",     "     XXXXX.XXXXX", "     X.........X", "     XX.......XX",
         "      XX.....XX",  "       XX...XX",   "        XX.XX",    "         XXX",
     }},
    // CURSOR_SIZE_NWSE, hot spot (10, 10)
    {10,
     10,
     1,
     {
         " XXXXXXXX",
         " X......X",
         " X.....XX",
         " X....XX",
         " X.....XX",
         " X..X...XX",
         " X.XXX...XX",
         " XXX XX...XX",
         "      XX...XX",
         "       XX...XX",
         "        XX...XX",
         "         XX...XX XXX",
         "          XX...XXX.X",
         "           XX...X..X",
         "            XX.....X",
         "             XX....X",
         "            XX.....X",
         "            X......X",
         "            XXXXXXXX",
     }},
    // CURSOR_SIZE_WE, hot spot (10, 10)
    {10,
     10,
     5,
     {
         "     XXX     XXX",
         "    XX.X     X.XX",
         "   XX..X     X..XX",
         "  XX...X     X...XX",
         " XX....XXXXXXX....XX",
         " X.................X",
         " XX....XXXXXXX....XX",
         "  XX...X     X...XX",
         "   XX..X     X..XX",
         "    XX.X     X.XX",
         "     XXX     XXX",
     }},
    // CURSOR_WAIT, hot spot (10, 10)
    {10,
     10,
     1,
     {
         "   XXXXXXXXXXXXXXX", "   X.............X", "   X.............X", "   X.............X", "   XX...........XX",
         "    XX.........XX",  "     XX.......XX",   "      XX.....XX",    "       XX...XX",     "        X...X",
         "       XX...XX",     "      XX.....XX",    "     XX.......XX",   "    XX.........XX",  "   XX...........XX",
         "   X.............X", "   X.............X", "   X.............X", "   XXXXXXXXXXXXXXX",
     }},
    // CURSOR_NONE, hot spot (10, 10)
    {10, 10, 0, {}},
};

} // namespace

// A shape number out of range gives all-zero planes and hot spot (0, 0), which is a fully
// transparent cursor.
CursorBits GetCursorBits(int n) {
    CursorBits bits{};
    if (n < 0 || n >= kCursorShapeCount)
        return bits;
    const CursorArt& art = kCursorArt[n];
    bits.hotX = art.hotX;
    bits.hotY = art.hotY;
    // The copy stops at the first null row or at the bottom edge of the square, and columns past
    // the right edge are cut off.
    for (int row = 0; art.top + row < kCursorSize && art.rows[row]; ++row) {
        const char* line = art.rows[row];
        const int y = art.top + row;
        const int length = int(std::strlen(line));
        for (int x = 0; x < length && x < kCursorSize; ++x) {
            // Each row takes kCursorSize / 8 bytes, and the leftmost pixel is the highest bit: x =
            // 10 falls in byte 1 of its row, at bit 0x80 >> 2 = 0x20.
            const int byte = y * (kCursorSize / 8) + x / 8;
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            // An 'X' sets both planes, a '.' sets the mask only, and an 'I' sets the image only;
            // spaces and any other character leave both planes clear.
            switch (line[x]) {
            case 'X':
                bits.image[byte] |= bit;
                bits.mask[byte] |= bit;
                break;
            case '.':
                bits.mask[byte] |= bit;
                break;
            case 'I':
                bits.image[byte] |= bit;
                break;
            default:
                break;
            }
        }
    }
    return bits;
}

} // namespace Lumo
