// An in-memory image that may also keep a surface in the display's native pixel format.
#pragma once

#include "MemoryImage.h"

namespace Lumo {

class NativeImage : public MemoryImage {
public:
    NativeImage();
    ~NativeImage() override;

    // Keep the pixels in the native surface instead of the 32-bit bits.
    bool mUseNativeSurface = false;
};

} // namespace Lumo
