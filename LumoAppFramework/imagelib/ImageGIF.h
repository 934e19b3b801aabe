// GIF files with this system's own LZW decoder: the first image of the file as 8-bit indices over its colour
// table, with the graphic control's transparent index and the alpha tail "!gifalpha_wexal_version1!".
#pragma once

#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"

#include <string>

namespace Lumo {
namespace ImageLib {

// Null when the file cannot be opened, is not a GIF, holds no image, or has a size of 0 (or above
// kMaxImageSide). Pixels the data does not reach are index 0.
Image* ReadGIF(const std::string& path, ImageLoadRequest& request);

} // namespace ImageLib
} // namespace Lumo
