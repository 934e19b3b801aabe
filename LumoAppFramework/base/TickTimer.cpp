/*
 * Keeps a start tick and a running flag: Start records the tick, Stop and Update store GetTicksMs
 * minus that tick in elapsed, and GetElapsed refreshes elapsed only while running.
 */
#include "base/TickTimer.h"

#include "base/SystemServices.h"

namespace Lumo {

void TickTimer::Start() {
    startTick = GetTicksMs();
    running = 1;
}

uint32_t TickTimer::Stop() {
    if (!running)
        return 0;
    uint32_t difference = GetTicksMs() - startTick;
    elapsed = difference;
    running = 0;
    return difference;
}

double TickTimer::GetElapsed() {
    if (running)
        elapsed = GetTicksMs() - startTick;
    return elapsed;
}

uint32_t TickTimer::Update() {
    uint32_t difference = GetTicksMs() - startTick;
    elapsed = difference;
    return difference;
}

} // namespace Lumo
