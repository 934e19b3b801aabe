// Process services of the framework: the millisecond clock and sleeping (behind a replaceable Clock, so tests
// can drive time), the process-wide random generator, opening a URL with the system, and platform hooks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class MersenneTwister;

// Where time comes from. The default clock is the C library's monotonic clock; the SDL platform installs SDL's.
class Clock {
public:
    virtual ~Clock();
    // Milliseconds since some fixed start; wraps after about 49.7 days.
    virtual uint32_t GetTicksMs() = 0;
    virtual void SleepMs(uint32_t milliseconds) = 0;
    // Calendar time in seconds since 1970.
    virtual int64_t GetTimeSeconds() = 0;
};

// Installs a clock (not owned; it must outlive its use) and returns the one it replaces. Null restores the
// default clock.
Clock* SetClock(Clock* clock);

// Calendar time in seconds; the application seeds its random generators from it.
int64_t GetTimeSeconds();
// Milliseconds since the clock started. GetTimerMs serves the application object's loop, frame and demo timing;
// GetTicksMs everyone else. Both give the same value.
uint32_t GetTimerMs();
uint32_t GetTicksMs();
void SleepMs(uint32_t milliseconds);

// The process-wide generator (seed 4357 until reseeded). Meant for the main thread: it takes no lock.
MersenneTwister& GetGlobalRandom();
// The next value 0 to 0x7FFFFFFF.
int32_t RandomNext();
// RandomNext() modulo n; 0 when n is 0.
uint32_t RandomBelow(uint32_t n);
// From 0 to x inclusive.
float RandomFloat(float x);
// Seed 0 stands for 4357.
void SeedRandom(uint32_t seed);

// Starts a program with the given arguments (argv[0] is the program, looked up on PATH) without a shell.
// True when it was started.
using SpawnFunction = bool (*)(const std::vector<std::string>& argv);
// Replaces how programs are started (for tests); returns the previous function. Null restores the default.
SpawnFunction SetSpawnFunction(SpawnFunction spawn);

// Opens an http, https or mailto URL with the desktop's handler ("xdg-open" with the URL as its one argument,
// never through a shell). Any other URL, or one holding control characters, gives false.
bool OpenUrlWithSystem(const std::string& url);
// Offered a URL before the application opens it with the system; false means not handled.
bool OpenUrlInternal(const std::string& url);
// Called before the application writes a data file; does nothing on this platform.
bool PathWriteHook(const std::string& path);
// Called after a player's folder was created; does nothing on this platform.
bool FolderCreatedHook(const std::string& path);

} // namespace Lumo
