/*
 * Collects enter and leave events in a reusable queue while profiling is active. When the nesting
 * depth of all open sections drops to 0, the queue is folded into per-name sections that hold call
 * counts, accumulated ticks and the longest run. ProfilerStop folds whatever is left and turns
 * ticks into milliseconds, which ProfilerReport then prints. Every stamp is 0 here, so only the
 * counts carry information.
 */
#include "base/Profiler.h"

#include "base/StringUtils.h"

#include <cstdio>
#include <map>
#include <vector>

namespace Lumo {

namespace {

// Names are compared without regard to case, so "Draw" and "draw" share one section.
struct NameLess {
    bool operator()(const char* a, const char* b) const { return CompareNoCase(a, b) < 0; }
};

struct ProfilerState {
    bool active = false;
    int64_t ticksPerSecond = 0;
    double totalTime = 0.0;
    int depth = 0;
    std::vector<ProfilerEvent> events;
    // The number of live events. The vector never shrinks, so after each fold its slots are
    // reused.
    size_t eventCount = 0;
    // The keys are the callers' pointers, not copies, so each name string must outlive the
    // collected sections.
    std::map<const char*, ProfilerSection, NameLess> sections;
};

ProfilerState& State() {
    static ProfilerState state;
    return state;
}

// This platform has no high-resolution tick source for the profiler, so every stamp is 0 and the reported
// times are 0; call counts still hold.
int64_t Stamp() {
    return 0;
}

void QueueEvent(const char* name, bool enter) {
    ProfilerState& state = State();
    if (state.eventCount == state.events.size())
        state.events.emplace_back();
    ProfilerEvent& event = state.events[state.eventCount++];
    event.name = name;
    event.stamp = Stamp();
    event.enter = enter ? 1 : 0;
}

} // namespace

bool ProfilerIsActive() {
    return State().active;
}

void ProfilerStart(bool paused) {
    ProfilerState& state = State();
    state.sections.clear();
    state.eventCount = 0;
    state.depth = 0;
    state.totalTime = 0.0;
    // A paused start leaves the profiler inactive, so Enter and Leave are ignored. The tick rate
    // is kept.
    state.active = !paused;
}

void ProfilerEnter(const char* name) {
    ProfilerState& state = State();
    if (!state.active || !name)
        return;
    // Counts open enters across all names; the queue is folded only when the outermost one is
    // left.
    ++state.depth;
    QueueEvent(name, true);
}

void ProfilerLeave(const char* name) {
    ProfilerState& state = State();
    if (!state.active || !name)
        return;
    QueueEvent(name, false);
    // A leave without its enter must not push the depth below 0, or the queue would never be folded again.
    if (state.depth > 0)
        --state.depth;
    if (state.depth == 0)
        ProfilerProcessEvents();
}

void ProfilerProcessEvents() {
    ProfilerState& state = State();
    for (size_t i = 0; i < state.eventCount; ++i) {
        const ProfilerEvent& event = state.events[i];
        if (event.enter) {
            // operator[] creates the section on its first enter.
            ProfilerSection& section = state.sections[event.name];
            if (!section.name)
                section.name = event.name;
            ++section.calls;
            // Only the outermost enter of a section is stamped and only its outermost leave adds
            // time. Enter A, enter A, leave A, leave A gives 2 calls and one run.
            if (section.depth == 0)
                section.startStamp = event.stamp;
            ++section.depth;
        } else {
            auto found = state.sections.find(event.name);
            // A leave whose name never entered is skipped.
            if (found == state.sections.end())
                continue;
            ProfilerSection& section = found->second;
            if (--section.depth == 0) {
                int64_t run = event.stamp - section.startStamp;
                section.totalTicks += run;
                if (run > section.longest)
                    section.longest = static_cast<double>(run);
            }
        }
    }
    state.eventCount = 0;
}

void ProfilerStop() {
    ProfilerProcessEvents();
    ProfilerState& state = State();
    state.active = false;
    state.totalTime = 0.0;
    double perSecond = static_cast<double>(ProfilerTicksPerSecond());
    for (auto& entry : state.sections) {
        ProfilerSection& section = entry.second;
        // Ticks become milliseconds: 50000 ticks at 100000 per second give 500. longest is
        // converted the same way, so it is in milliseconds after a stop.
        section.totalTime = static_cast<double>(section.totalTicks) * 1000.0 / perSecond;
        section.longest = section.longest * 1000.0 / perSecond;
    }
}

std::string ProfilerReport() {
    ProfilerState& state = State();
    std::string report = FormatStd("Total Time: %.2f\n", state.totalTime);
    for (const auto& entry : state.sections) {
        const ProfilerSection& section = entry.second;
        // With no measured total the share is reported as 0 rather than as a division by zero.
        double share = state.totalTime > 0.0 ? section.totalTime * 100.0 / state.totalTime : 0.0;
        double average = section.calls > 0 ? section.totalTime / section.calls : 0.0;
        char line[512];
        // "%%" prints a literal '%'; snprintf cuts a line longer than 511 characters.
        std::snprintf(line, sizeof(line), "%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", section.name,
                      section.calls, share, section.totalTime, average, section.longest);
        report += line;
    }
    return report;
}

int64_t ProfilerTicksPerSecond() {
    ProfilerState& state = State();
    if (state.ticksPerSecond <= 0)
        state.ticksPerSecond = 100000;
    return state.ticksPerSecond;
}

int64_t ProfilerTicksPerMicrosecond() {
    // Integer division of the stored rate without filling it first, so it is 0 before
    // ProfilerTicksPerSecond runs and 100000 / 1000000 = 0 after.
    return State().ticksPerSecond / 1000000;
}

} // namespace Lumo
