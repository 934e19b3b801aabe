// The demo program's entry: installs the SDL platform, then builds, starts and shuts down the application. At the
// end it prints the frames it presented and the processor time it used, for the benchmark script.
#include "DemoApp.h"
#include "platform/Platform.h"
#include "platform/sdl/PlatformSDLFactory.h"
#include <chrono>
#include <cstdio>
#include <ctime>

int main() {
    Lumo::SetPlatformFactory(&Lumo::NewPlatformSDL);
    const auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    {
        LumoDemo::DemoApp app;
        app.Init();
        app.Start();
        app.Shutdown();
        frames = app.FramesPresented();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double cpuSeconds = double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9;
    std::printf("lumo_demo: %lld frames presented in %.2f s (%.1f per second), %.2f s of processor time (%.3f per "
                "second)\n",
                static_cast<long long>(frames), wall, wall > 0 ? double(frames) / wall : 0.0, cpuSeconds,
                wall > 0 ? cpuSeconds / wall : 0.0);
    return 0;
}
