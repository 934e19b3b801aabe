/*
 * Presents the OpenGL device's frames on an SDL window. No swap happens while the device has an
 * error code, and a missing window is skipped but still counts as presented.
 */
#include "platform/sdl/SDL3DInterface.h"
#include "platform/sdl/SDLDisplay.h"
#include <SDL.h>

namespace Lumo {

SDL3DInterface::SDL3DInterface(SDLDisplay* display) : GL3DInterface(display), mSDLDisplay(display) {}

bool SDL3DInterface::Present() {
    if (mErrorCode != 0)
        return false;
    if (mSDLDisplay && mSDLDisplay->mWindow)
        SDL_GL_SwapWindow(mSDLDisplay->mWindow);
    return true;
}

void SDL3DInterface::AfterDeviceState() {}

} // namespace Lumo
