// The section profiler: named sections entered and left on the main thread, folded into per-section call counts
// and times, and reported as text (the debug keys show the report).
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

struct ProfilerEvent {
    const char* name = nullptr;
    int64_t stamp = 0;
    // 1 enter, 0 leave.
    uint8_t enter = 0;
};

struct ProfilerSection {
    const char* name = nullptr;
    int64_t startStamp = 0;
    int64_t totalTicks = 0;
    // Milliseconds after ProfilerStop.
    double totalTime = 0.0;
    // Ticks while running, milliseconds after ProfilerStop.
    double longest = 0.0;
    int calls = 0;
    int depth = 0;
};

bool ProfilerIsActive();
// Clears every section and total; the profiler becomes active unless paused.
void ProfilerStart(bool paused);
// Only while active. Section names are kept, not copied: they must stay valid (literals).
void ProfilerEnter(const char* name);
void ProfilerLeave(const char* name);
// Folds the queued events into the section table.
void ProfilerProcessEvents();
// Folds pending events, becomes inactive and converts section times from ticks to milliseconds.
void ProfilerStop();
// "Total Time: ..." and one line per section, in case-insensitive name order.
std::string ProfilerReport();
int64_t ProfilerTicksPerSecond();
int64_t ProfilerTicksPerMicrosecond();

} // namespace Lumo
