// An in-memory image that may also keep its pixels in a surface of the display's native format. Here it holds
// the flags other modules set on it; the surface itself belongs to the platform's image class.
#pragma once

#include "graphics/MemoryImage.h"

namespace Lumo {

class NativeDisplay;

class NativeImage : public MemoryImage {
public:
    // The display whose pixel format a surface would use (not owned, may be null).
    explicit NativeImage(NativeDisplay* display = nullptr);
    ~NativeImage() override;

    // Switches on the one native-surface option (the platform surface blit may be used).
    virtual void SetSurfaceOption(bool on);

    NativeDisplay* mDisplay;
    // Keep the pixels in the native surface instead of the 32-bit bits.
    bool mUseNativeSurface = false;
    bool mSurfaceOption = false;
};

} // namespace Lumo
