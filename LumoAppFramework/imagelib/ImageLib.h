// The image library's loader: finds an image file by name (override folders, then each extension, the mounted
// archive's table deciding which files exist), decodes it through the reader of its extension and merges an
// alpha companion. It returns new images owned by the caller and reports problems in the request.
#pragma once

#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"
#include <string>

namespace Lumo {
namespace ImageLib {

// A reader of one file format: a new image, or null on any decoding failure (never throws).
using ImageReader = Image* (*)(const std::string& path, ImageLoadRequest& request);

// The reader table's slots, in the order the extensions are tried.
enum ReaderSlot {
    READER_JPEG = 0,
    READER_GIF = 1,
    READER_PNG = 2,
    READER_JPEG2000 = 3,
    READER_TGA = 4,
    READER_BMP = 5,
    READER_SLOT_COUNT = 6
};

// A new decoded image or null; fills the request's error text and override path used.
Image* LoadImage(ImageLoadRequest& request);
// Slots JPEG, GIF and PNG := their readers. Called once by the application's constructor.
void InstallReaders();
// Called by the application's shut-down.
void Shutdown();
// Replaces one slot of the reader table (null empties it).
void SetReader(int slot, ImageReader reader);
ImageReader GetReader(int slot);
void SetOverrideDir(const std::string& path);
void SetSecondOverrideDir(const std::string& path);
const std::string& GetSecondOverrideDir();
void SetAlphaPrefixFallback(bool on);

} // namespace ImageLib
} // namespace Lumo
