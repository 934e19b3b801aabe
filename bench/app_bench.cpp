// The game's start: from Init (parameters, strings, level data, manifest, the first three groups) to the loading
// screen's first frame, and on through the loading thread to the end of loading (the main menu), on the built
// Mervale.pak. Headless: the display is an in-memory screen drawn in software, with real threads and clock (the
// SDL display asks for OpenGL, which SDL's dummy driver has not). Beside data_bench's group loads, the difference
// is what the game adds: its data files, binding, the loop and the drawing while the thread loads.
#include "HeadlessGame.h"
#include "app/LumoAppBase.h"
#include "base/LumoFileTable.h"
#include "game/app/MyApp.h"
#include "widget/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace Lumo;

namespace {

using BenchGame::GameFolder;

// Shuts the game down and destroys it (untimed by the callers).
void End(std::unique_ptr<Mervale::MyApp>& app) {
    app->Shutdown();
    if (app->mRunning) {
        app->mRunning = false;
        app->FlushDeletedWidgets();
        app->WaitForLoadingThread();
    }
    app.reset();
    // The application leaves the archive's table mounted; the next start mounts the archive anew.
    DeleteFileTable();
}

void BM_InitToTheLoadingScreensFirstFrame(benchmark::State& state) {
    GameFolder folder{"mervale-app-bench-"};
    for (auto _ : state) {
        auto app = std::make_unique<Mervale::MyApp>();
        app->Init();
        if (app->mLoadingScreen == nullptr) {
            state.SkipWithError("no loading screen after Init");
            break;
        }
        app->Redraw(true);
        state.PauseTiming();
        End(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitToTheLoadingScreensFirstFrame)->Unit(benchmark::kMillisecond);

// Runs the loop step by step from Init until the condition holds; false when the game ended first.
bool RunUntil(Mervale::MyApp& app, bool (*done)(Mervale::MyApp&)) {
    app.Init();
    // Start returns at once instead of running the loop; the steps below then wait and yield to the loading
    // thread as the game's own loop does, rather than polling the clock.
    app.mOwnsLoop = false;
    app.Start();
    app.mOwnsLoop = true;
    while (!done(app) && !app.mShutdown)
        app.UpdateAppStep(nullptr);
    return done(app);
}

// Until the main loop has noticed that the loading thread finished: Init, the first groups, and the loading
// thread's 504 resources while the maker's logo plays.
void BM_InitToTheEndOfLoading(benchmark::State& state) {
    GameFolder folder{"mervale-app-bench-"};
    for (auto _ : state) {
        auto app = std::make_unique<Mervale::MyApp>();
        if (!RunUntil(*app, [](Mervale::MyApp& a) { return a.mLoadingCompletionNoticed; })) {
            state.SkipWithError("the game ended before loading finished");
            break;
        }
        state.PauseTiming();
        End(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitToTheEndOfLoading)->Unit(benchmark::kMillisecond);

// Until FinishLoading has shown the main menu: the maker's logo lasts 200 updates (2 s) whatever the loading
// takes, so this is about 2 s when loading keeps within the logo.
void BM_InitToFinishLoading(benchmark::State& state) {
    GameFolder folder{"mervale-app-bench-"};
    for (auto _ : state) {
        auto app = std::make_unique<Mervale::MyApp>();
        if (!RunUntil(*app, [](Mervale::MyApp& a) { return a.mMainMenu != nullptr; })) {
            state.SkipWithError("the game ended before the main menu");
            break;
        }
        state.PauseTiming();
        End(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitToFinishLoading)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
