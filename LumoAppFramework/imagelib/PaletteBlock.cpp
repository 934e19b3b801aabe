/*
 * Reads a palette block, maps the image's 32-bit pixels onto the stored palette and makes the
 * image indexed. The whole block is read before the image is examined, and the mapping goes
 * through one process-wide callback held atomically.
 */
#include "imagelib/PaletteBlock.h"

#include "base/DataReader.h"
#include "imagelib/GetClosestColorHelper.h"
#include "imagelib/ImageLibImage.h"

#include <atomic>
#include <memory>

namespace Lumo {
namespace ImageLib {

namespace {

// Atomic, so a callback replaced on one thread is loaded whole by a reader on another.
std::atomic<PalettiseCallback> gPalettiseCallback{DefaultPalettiseCallback};

} // namespace

void ReadPaletteBlock(DataReader& reader, Image* image) {
    const bool hasMask = reader.ReadBool();
    // The fields after the one-bit flag start on a byte boundary.
    reader.FlushBits();
    const int sortKey = reader.ReadByte();
    // A stored byte of 0 gives 1 entry and 255 gives 256. Unstored entries stay zero in the
    // value-initialised array.
    const int count = int(reader.ReadByte()) + 1;
    std::unique_ptr<uint32_t[]> palette(new uint32_t[256]());
    for (int i = 0; i < count; ++i)
        palette[i] = uint32_t(reader.ReadLong());
    const uint32_t mask = hasMask ? uint32_t(reader.ReadLong()) : 0;

    // Returning only after every field is read leaves the reader past the block even without an
    // image.
    if (!image)
        return;
    const uint32_t* pixels = image->GetBits();
    const int width = image->mWidth;
    const int height = image->mHeight;
    const size_t n = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    if (!pixels && n > 0)
        return;

    PaletteSettings settings;
    settings.mask = mask;
    settings.hashKind = 0;
    settings.palette = palette.get();
    settings.sortKey = sortKey;
    std::unique_ptr<uint8_t[]> indices(new uint8_t[n]);
    gPalettiseCallback.load()(settings, pixels, indices.get(), int(n));
    // The image takes ownership of both arrays, so they are released from the smart pointers.
    image->SetIndices(indices.release(), width, height, true);
    image->SetPalette(palette.release(), true);
}

void SetPalettiseCallback(PalettiseCallback callback) {
    gPalettiseCallback = callback ? callback : DefaultPalettiseCallback;
}

void DefaultPalettiseCallback(const PaletteSettings& settings, const uint32_t* pixels, uint8_t* indices, int count) {
    std::unique_ptr<GetClosestColorHelperBase> helper(CreateClosestColorHelper(settings));
    helper->MapColors(pixels, indices, count);
}

} // namespace ImageLib
} // namespace Lumo
