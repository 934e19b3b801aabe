// The program: the SDL platform installed, then the game's one application object on the stack, started, run
// and shut down by the framework.
#include "game/app/MyApp.h"
#include "platform/Platform.h"
#include "platform/sdl/PlatformSDLFactory.h"

int main() {
    Lumo::SetPlatformFactory(&Lumo::NewPlatformSDL);
    Mervale::MyApp app;
    app.Init();
    app.Start();
    app.Shutdown();
    return 0;
}
