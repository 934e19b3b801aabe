#include "NativeImage.h"

namespace Lumo {

NativeImage::NativeImage() = default;
NativeImage::~NativeImage() = default;

} // namespace Lumo
