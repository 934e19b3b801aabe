#include "graphics/NativeImage.h"

namespace Lumo {

NativeImage::NativeImage(NativeDisplay* display) : mDisplay(display) {}

NativeImage::~NativeImage() = default;

void NativeImage::SetSurfaceOption(bool on) {
    mSurfaceOption = on;
}

} // namespace Lumo
