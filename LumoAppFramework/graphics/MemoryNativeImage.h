// A native image whose surface is plain memory in the display's pixel format: the native image of displays that
// have no surfaces of their own (the test platform, simulated displays, a platform without native images).
#pragma once

#include "graphics/NativeImage.h"
#include <cstdint>
#include <memory>

namespace Lumo {

class MemoryNativeImage : public NativeImage {
public:
    explicit MemoryNativeImage(NativeDisplay* display);
    ~MemoryNativeImage() override;

    // Rows of the logical width in the display's depth, each a whole number of 32-bit words; made under the
    // application mutex.
    bool CreateSurface() override;
    bool LockSurface() override;
    bool UnlockSurface() override;
    bool HasSurface() override;
    void FreeSurface() override;
    // Copies the source's surface area (clipped to both surfaces) to destRect's corner; only from another memory
    // surface image of the same depth. Missing surfaces are made first.
    bool SurfaceBlit(Image* source, const Rect& srcRect, const Rect& destRect) override;

    // How often the surface itself was locked and unlocked (the nested locks of NativeImage do not reach it).
    int mSurfaceLocks = 0;
    int mSurfaceUnlocks = 0;

private:
    std::unique_ptr<uint32_t[]> mSurface;
    int mSurfacePitch = 0;
    int mSurfaceDepth = 0;
};

} // namespace Lumo
