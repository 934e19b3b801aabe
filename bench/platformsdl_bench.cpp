// The SDL platform's event pump: the time PumpEvents takes per event for 1,000 events pushed into SDL's queue
// (keys, characters and buttons, each becoming an application event), beside a bare SDL_PollEvent loop over the
// same events. Runs on SDL's dummy video driver.
#include "app/LumoAppBase.h"
#include "platform/sdl/PlatformSDL.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace Lumo;

namespace {

constexpr int kEvents = 1000;

void PushEvents() {
    for (int i = 0; i < kEvents; ++i) {
        SDL_Event event{};
        switch (i % 4) {
        case 0:
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = SDLK_a + i % 26;
            break;
        case 1:
            event.type = SDL_TEXTINPUT;
            event.text.text[0] = char('a' + i % 26);
            break;
        case 2:
            event.type = SDL_KEYUP;
            event.key.keysym.sym = SDLK_a + i % 26;
            break;
        default:
            event.type = i % 8 == 3 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = SDL_BUTTON_MIDDLE;
            event.button.x = i % 800;
            event.button.y = i % 600;
            break;
        }
        SDL_PushEvent(&event);
    }
}

void BM_PumpEvents(benchmark::State& state) {
    SetPlatformFactory(&NewPlatformSDL);
    LumoAppBase app;
    for (auto _ : state) {
        state.PauseTiming();
        app.mEventQueue.clear();
        PushEvents();
        state.ResumeTiming();
        app.mPlatform->PumpEvents();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvents);
    SetPlatformFactory(nullptr);
}
BENCHMARK(BM_PumpEvents)->Unit(benchmark::kMicrosecond);

void BM_BarePollEvent(benchmark::State& state) {
    SDL_Init(SDL_INIT_VIDEO);
    for (auto _ : state) {
        state.PauseTiming();
        PushEvents();
        state.ResumeTiming();
        SDL_Event event;
        int count = 0;
        while (SDL_PollEvent(&event))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvents);
    SDL_Quit();
}
BENCHMARK(BM_BarePollEvent)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Headless: no window is made, and the dummy driver needs no display server.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
