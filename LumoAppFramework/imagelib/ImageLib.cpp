#include "ImageLib.h"

namespace Lumo {
namespace ImageLib {

// Placeholders until the loader and its readers are built: nothing loads yet.
namespace {
ImageReader gReaders[READER_SLOT_COUNT] = {};
std::string gSecondOverrideDir;
} // namespace

Image* LoadImage(ImageLoadRequest&) {
    return nullptr;
}

void InstallReaders() {}
void Shutdown() {}

void SetReader(int slot, ImageReader reader) {
    if (slot >= 0 && slot < READER_SLOT_COUNT)
        gReaders[slot] = reader;
}

ImageReader GetReader(int slot) {
    return slot >= 0 && slot < READER_SLOT_COUNT ? gReaders[slot] : nullptr;
}

void SetOverrideDir(const std::string&) {}
void SetSecondOverrideDir(const std::string& path) {
    gSecondOverrideDir = path;
}
const std::string& GetSecondOverrideDir() {
    return gSecondOverrideDir;
}
void SetAlphaPrefixFallback(bool) {}

bool Image::MergeAlpha(Image*) {
    return false;
}
bool Image::MergeGridAlpha(Image*, int, int) {
    return false;
}
bool Image::MakeAlphaOnly(uint32_t) {
    return false;
}

} // namespace ImageLib
} // namespace Lumo
