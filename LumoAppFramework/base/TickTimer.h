// A millisecond stopwatch on GetTicksMs, used for frame timing.
#pragma once

#include <cstdint>

namespace Lumo {

struct TickTimer {
    uint32_t startTick = 0;
    // Milliseconds.
    double elapsed = 0.0;
    uint8_t running = 0;

    void Start();
    // While running: stores and returns the milliseconds since Start and stops. Otherwise 0, nothing changes.
    uint32_t Stop();
    // The time since Start while running (also stored), else the stored time.
    double GetElapsed();
    // Stores and returns the time since Start whether running or not.
    uint32_t Update();
};

} // namespace Lumo
