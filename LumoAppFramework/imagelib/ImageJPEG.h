// JPEG files through libjpeg, with this system's trailer ("wxaljpeg") that can point at an embedded PNG holding
// the alpha channel and at a stored palette that turns the picture into palette indices.
#pragma once

#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"

#include <string>

namespace Lumo {
namespace ImageLib {

// Grey and RGB files become opaque 32-bit ARGB (other component counts are refused); a trailer's alpha and
// palette are applied. A decoding error part-way returns the rows decoded so far. Null on failure, and when the
// trailer's block ends before its fields do.
Image* ReadJPEG(const std::string& path, ImageLoadRequest& request);

} // namespace ImageLib
} // namespace Lumo
