/*
 * Routes the framework's time calls through one replaceable Clock pointer, which defaults to a
 * steady_clock-based clock built on first use. Random calls go through one lazily built
 * MersenneTwister. Programs are launched through a replaceable function pointer whose default
 * spawns without a shell and reaps the child on a detached thread. OpenUrlWithSystem checks the
 * URL's scheme and bytes before handing it to that function.
 */
#include "base/SystemServices.h"

#include "base/MersenneTwister.h"
#include "base/StringUtils.h"

#include <chrono>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Lumo {

namespace {

// The monotonic clock of the C++ library, counted from the clock's first use. The SDL platform installs SDL's
// counter over it.
class MonotonicClock : public Clock {
public:
    // The count is truncated to 32 bits, so it wraps after about 49.7 days of the clock's life.
    uint32_t GetTicksMs() override {
        auto elapsed = std::chrono::steady_clock::now() - mStart;
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    void SleepMs(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    int64_t GetTimeSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }

private:
    // Set when the clock object is built, so ticks count from the first DefaultClock call.
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
};

// Built on first use, so that the clock works even for other static initialisers.
Clock& DefaultClock() {
    static MonotonicClock clock;
    return clock;
}

Clock*& CurrentClock() {
    // Returned by reference so that SetClock can overwrite it; it starts at the default clock.
    static Clock* clock = &DefaultClock();
    return clock;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty())
        return false;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    // posix_spawnp searches PATH for args[0]; a nonzero result means no child was started.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    // The child is reaped in the background so that it never lingers as a zombie, however long it runs.
    std::thread([pid] {
        int status;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

SpawnFunction gSpawn = SpawnDetached;

} // namespace

Clock::~Clock() = default;

Clock* SetClock(Clock* clock) {
    Clock* previous = CurrentClock();
    // Null restores the default rather than leaving no clock, so each time function below can
    // dereference CurrentClock() without a check.
    CurrentClock() = clock ? clock : &DefaultClock();
    return previous;
}

int64_t GetTimeSeconds() {
    return CurrentClock()->GetTimeSeconds();
}

uint32_t GetTimerMs() {
    return CurrentClock()->GetTicksMs();
}

uint32_t GetTicksMs() {
    return CurrentClock()->GetTicksMs();
}

void SleepMs(uint32_t milliseconds) {
    CurrentClock()->SleepMs(milliseconds);
}

MersenneTwister& GetGlobalRandom() {
    static MersenneTwister generator;
    return generator;
}

int32_t RandomNext() {
    return GetGlobalRandom().Next();
}

uint32_t RandomBelow(uint32_t n) {
    // The guard keeps 0 away from NextBelow: RandomBelow(0) is simply 0.
    return n == 0 ? 0 : GetGlobalRandom().NextBelow(n);
}

float RandomFloat(float x) {
    return GetGlobalRandom().NextFloat(x);
}

void SeedRandom(uint32_t seed) {
    GetGlobalRandom().SRand(seed);
}

SpawnFunction SetSpawnFunction(SpawnFunction spawn) {
    SpawnFunction previous = gSpawn;
    gSpawn = spawn ? spawn : SpawnDetached;
    return previous;
}

bool OpenUrlWithSystem(const std::string& url) {
    // Passed as the maximum so that StartsWithNoCase compares each prefix in full.
    const int whole = 10000000;
    if (!StartsWithNoCase(url, "http://", whole) && !StartsWithNoCase(url, "https://", whole) &&
        !StartsWithNoCase(url, "mailto:", whole))
        return false;
    // Bytes below 0x20 and 0x7F reject the URL; bytes above 0x7F pass.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return gSpawn({"xdg-open", url});
}

bool OpenUrlInternal(const std::string&) {
    return false;
}

bool PathWriteHook(const std::string&) {
    return false;
}

bool FolderCreatedHook(const std::string&) {
    return false;
}

} // namespace Lumo
