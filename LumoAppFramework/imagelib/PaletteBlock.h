// The palette block of a JPEG trailer: a stored palette (and a precision mask) that turns the decoded picture
// into 8-bit indices, mapped through one replaceable palettise callback.
#pragma once

#include <cstdint>

namespace Lumo {

class DataReader;

namespace ImageLib {

class Image;

// What the palettise callback is given.
struct PaletteSettings {
    uint32_t mask = 0;
    // Chooses the answer cache's hash constants; the block reader always gives 0.
    int hashKind = 0;
    // 256 ARGB entries, not owned.
    const uint32_t* palette = nullptr;
    // The component the search sorts by: 0 or 1 red, 2 green, 3 and above blue.
    int sortKey = 0;
};

// Writes, for each of count pixels, the index of the palette entry that stands for it.
using PalettiseCallback = void (*)(const PaletteSettings& settings, const uint32_t* pixels, uint8_t* indices,
                                   int count);

// Reads the block (has-mask bit from a fresh byte, sort key, count - 1, the entries, the mask when flagged) and
// makes the image indexed over the stored palette; its 32-bit pixels are freed. A read past the end of the block
// throws the reader's KivException before the image changes.
void ReadPaletteBlock(DataReader& reader, Image* image);
// Replaces the process-wide callback (initially DefaultPalettiseCallback); null restores the default.
void SetPalettiseCallback(PalettiseCallback callback);
// The nearest palette entry for every pixel, through a search object built from the settings.
void DefaultPalettiseCallback(const PaletteSettings& settings, const uint32_t* pixels, uint8_t* indices, int count);

} // namespace ImageLib
} // namespace Lumo
