// PNG files through libpng: the reader of the loader's PNG slot (also used for the alpha picture inside a JPEG
// trailer) and the writer that saves a decoded image as grey, palette or RGBA PNG.
#pragma once

#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"

#include <string>

class PFILE;

namespace Lumo {
namespace ImageLib {

// Opens the file and decodes it with ReadPNGFromFile; null when it cannot be opened or decoded.
Image* ReadPNG(const std::string& path, ImageLoadRequest& request);
// Decodes a PNG starting at the file's current position. Grey and palette files stay indexed (grey as the
// opaque ramp), everything else becomes 32-bit ARGB. Null on any error.
Image* ReadPNGFromFile(PFILE* file, ImageLoadRequest& request);
// Greyscale flag: grey rows from the indices; a palette with indices: a palette file; otherwise RGBA from the
// bits. The file is replaced whole or not at all. False when nothing could be written.
bool WritePNG(const std::string& path, Image* image);

} // namespace ImageLib
} // namespace Lumo
