// The OpenGL device bound to an SDL display's window: presenting swaps the window's buffers.
#pragma once

#include "platform/sdl/GL3DInterface.h"

namespace Lumo {

class SDLDisplay;

class SDL3DInterface : public GL3DInterface {
public:
    // The display is not owned; it owns this device.
    explicit SDL3DInterface(SDLDisplay* display);

    // Display, once per frame after EndScene: false while the device is in error, else swaps the window.
    bool Present() override;
    // Nothing here.
    void AfterDeviceState() override;

    SDLDisplay* mSDLDisplay;
};

} // namespace Lumo
