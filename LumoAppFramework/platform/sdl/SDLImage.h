// The native image of the SDL platform: its surface is an SDL RGB surface in the display's pixel format.
#pragma once

#include "graphics/NativeImage.h"

struct SDL_Surface;

namespace Lumo {

class SDLDisplay;

class SDLImage : public NativeImage {
public:
    // The display is not owned.
    explicit SDLImage(SDLDisplay* display);
    ~SDLImage() override;

    // True only in 3-D mode for the display's screen image.
    bool IsHardwareTarget() override;
    // An RGB surface of the logical size in the display's depth and masks (alpha mask 0), made under the
    // application mutex; called only while there is none.
    bool CreateSurface() override;
    bool LockSurface() override;
    bool UnlockSurface() override;
    bool HasSurface() override;
    // Frees an owned surface; an attached one is only forgotten.
    void FreeSurface() override;
    // SDL's blit from another SDL image's surface, the rectangles narrowed to 16 bits as SDL's old rectangles
    // were; missing surfaces are made first. Nothing for any other source.
    bool SurfaceBlit(Image* source, const Rect& srcRect, const Rect& destRect) override;

    // The surface, made from the pixels first when there is none (null when that fails).
    SDL_Surface* GetSurface();
    // Takes a surface made elsewhere without owning it; the image takes its size.
    void AttachSurface(SDL_Surface* surface);

    SDLDisplay* mSDLDisplay;
    SDL_Surface* mSurface = nullptr;
};

} // namespace Lumo
