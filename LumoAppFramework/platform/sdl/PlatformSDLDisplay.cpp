// The SDL platform's display: creation, destruction and presenting.
#include "app/LumoAppBase.h"
#include "platform/NativeDisplay.h"
#include "platform/sdl/PlatformSDL.h"

namespace Lumo {

int PlatformSDL::CreateDisplay(bool flag) {
    return Platform::CreateDisplay(flag);
}

void PlatformSDL::DestroyDisplay() {}

bool PlatformSDL::Present(int flag) {
    return Platform::Present(flag);
}

SDL_Window* PlatformSDL::GetWindow() const {
    return nullptr;
}

Point PlatformSDL::DisplayWindowSize() const {
    return Point(100, 100);
}

bool PlatformSDL::DisplayWindowSizeChanged() const {
    return false;
}

bool PlatformSDL::DisplayInitialised() const {
    return false;
}

NativeImage* PlatformSDL::NewNativeImage() {
    return Platform::NewNativeImage();
}

Rect PlatformSDL::WindowWorkArea() const {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0)
        return Rect(0, 0, 0, 0);
    return Rect(area.x, area.y, area.w, area.h);
}

} // namespace Lumo
