// An image whose drawing goes to a 3-D interface instead of pixels in memory (the screen in 3-D mode and the
// target of a render into a texture). It holds no pixels.
#pragma once

#include "graphics/Image.h"

namespace Lumo {

class X3DInterface;

class X3DImage : public Image {
public:
    X3DImage(X3DInterface* interface3D, int width, int height) : device(interface3D) {
        mWidth = width;
        mHeight = height;
    }

    bool IsHardwareTarget() override { return true; }

    // Not owned.
    X3DInterface* device;
};

} // namespace Lumo
