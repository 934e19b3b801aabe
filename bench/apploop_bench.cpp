// The application's main loop with an empty widget tree: the processor time one fixed update costs (time moves
// only when the loop sleeps, so no real waiting), and, on the real clock, the processor seconds used per wall
// second while the game is idle (nothing due, not paused). The second figure is the "cpu_per_wall" counter.
#include "app/LumoAppBase.h"
#include "base/SystemServices.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>

using namespace Lumo;

namespace {

// Time that passes only when the loop sleeps.
class SleepDrivenClock : public Clock {
public:
    uint32_t GetTicksMs() override { return mNow; }
    void SleepMs(uint32_t milliseconds) override { mNow += milliseconds; }
    int64_t GetTimeSeconds() override { return 1700000000; }

private:
    uint32_t mNow = 1000;
};

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_LoopCostPerUpdate(benchmark::State& state) {
    SleepDrivenClock clock;
    Clock* previous = SetClock(&clock);
    {
        LumoAppBase app;
        app.mLoadingThreadCompleted = true;
        for (auto _ : state)
            benchmark::DoNotOptimize(app.UpdateApp());
        state.counters["updates"] = double(app.mUpdateCount);
    }
    SetClock(previous);
}
BENCHMARK(BM_LoopCostPerUpdate);

void BM_IdleCpuPerWallSecond(benchmark::State& state) {
    const double seconds = double(state.range(0));
    LumoAppBase app;
    app.mLoadingThreadCompleted = true;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessCpuSeconds();
        const double wall0 = WallSeconds();
        while (WallSeconds() - wall0 < seconds)
            app.UpdateAppStep(nullptr);
        cpu += ProcessCpuSeconds() - cpu0;
        wall += WallSeconds() - wall0;
    }
    state.counters["cpu_per_wall"] = cpu / wall;
    state.counters["updates_per_second"] = double(app.mUpdateCount) / wall;
}
BENCHMARK(BM_IdleCpuPerWallSecond)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
