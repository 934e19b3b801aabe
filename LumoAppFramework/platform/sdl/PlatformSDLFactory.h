// The factory of the SDL platform for a program's entry, without SDL's headers:
//     Lumo::SetPlatformFactory(&Lumo::NewPlatformSDL);
#pragma once

namespace Lumo {

class Platform;
class LumoAppBase;

// A new PlatformSDL for the application; the application owns it.
Platform* NewPlatformSDL(LumoAppBase* app);

} // namespace Lumo
