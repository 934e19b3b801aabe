/*
 * One process-wide audio output shared by a user count. The first AcquireAudioDevice makes the
 * mixer and opens an SDL device, or none when manual output was chosen beforehand; later users
 * only share its running state, and the last ReleaseAudioDevice closes it. In SDL mode SDL's
 * callback pulls samples from the mixer; in manual mode the caller pulls them through
 * MixAudioOutput. AudioDeviceLock excludes mixing in either mode, through SDL's device lock or the
 * recursive mutex MixAudioOutput holds.
 */
#include "audio/backend/AudioDevice.h"

#include "audio/backend/AudioMixer.h"
#include "audio/backend/MusicStream.h"
#include "base/DebugTrace.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace Lumo {

namespace {

struct OutputState {
    int users = 0;
    bool running = false;
    bool paused = false;
    bool autoUpdate = false;
    bool manualNext = false;
    bool manual = false;
    SDL_AudioDeviceID device = 0;
    int opens = 0;
    // A failed open was logged and no open has succeeded since: the application's second user of the output (its
    // music after its sounds) meets the same failure, which the log already tells.
    bool failureLogged = false;
    std::unique_ptr<AudioMixer> mixer;
    // The manual output's stand-in for the device lock.
    std::recursive_mutex manualLock;
};

OutputState& State() {
    // Never deleted, so the state is not destroyed at program exit and calls made during shut-down
    // still find it.
    static OutputState* state = new OutputState();
    return *state;
}

void SDLCALL AudioCallback(void* userData, Uint8* stream, int length) {
    // Length is in bytes at 4 per frame (two 16-bit channels), so 4096 bytes mix 1024 frames.
    static_cast<AudioMixer*>(userData)->Mix(reinterpret_cast<int16_t*>(stream), length / 4);
}

void LogOpenFailure(OutputState& state) {
    if (!state.failureLogged)
        DebugLog("No audio output (%s): the program runs without sound", SDL_GetError());
    state.failureLogged = true;
}

bool OpenSdlOutput(OutputState& state) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogOpenFailure(state);
        return false;
    }
    SDL_AudioSpec wanted;
    std::memset(&wanted, 0, sizeof wanted);
    wanted.freq = kAudioOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = AudioMixer::kChunkFrames;
    wanted.callback = AudioCallback;
    wanted.userdata = state.mixer.get();
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer always sees this format.
    state.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (state.device == 0) {
        LogOpenFailure(state);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens a device paused; this starts playback unless the output is paused.
    SDL_PauseAudioDevice(state.device, state.paused ? 1 : 0);
    state.failureLogged = false;
    return true;
}

} // namespace

bool AcquireAudioDevice() {
    OutputState& state = State();
    ++state.users;
    // Later users only learn whether the first open worked; a failed open is not retried until
    // every user has released.
    if (state.users > 1)
        return state.running;
    state.mixer.reset(new AudioMixer());
    // Fixed at the first acquire: SetManualAudioOutput changes only manualNext, and only while no
    // user holds the output.
    state.manual = state.manualNext;
    state.paused = false;
    state.running = state.manual ? true : OpenSdlOutput(state);
    if (state.running)
        ++state.opens;
    else
        state.mixer.reset();
    return state.running;
}

void ReleaseAudioDevice() {
    OutputState& state = State();
    // An unmatched release is ignored, so the count never goes below 0.
    if (state.users == 0)
        return;
    if (--state.users > 0 || !state.running)
        return;
    if (!state.manual) {
        SDL_CloseAudioDevice(state.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state.device = 0;
    }
    state.running = false;
    state.mixer.reset();
}

bool IsAudioDeviceRunning() {
    return State().running;
}

void SetAudioOutputPaused(bool pause) {
    OutputState& state = State();
    if (pause == state.paused)
        return;
    state.paused = pause;
    // In manual mode the flag alone pauses: MixAudioOutput then writes silence.
    if (state.running && !state.manual)
        SDL_PauseAudioDevice(state.device, pause ? 1 : 0);
}

void SetAudioAutoUpdate(bool on) {
    OutputState& state = State();
    if (on == state.autoUpdate)
        return;
    state.autoUpdate = on;
    if (on)
        WakeMusicDecoder();
}

bool GetAudioAutoUpdate() {
    return State().autoUpdate;
}

AudioMixer* GetAudioMixer() {
    return State().mixer.get();
}

int GetAudioDeviceOpenCount() {
    return State().opens;
}

void SetManualAudioOutput(bool manual) {
    OutputState& state = State();
    if (state.users == 0)
        state.manualNext = manual;
}

bool MixAudioOutput(int16_t* out, int frames) {
    OutputState& state = State();
    // False when no manual output runs, so nothing here competes with the SDL callback.
    if (!state.running || !state.manual)
        return false;
    std::lock_guard<std::recursive_mutex> lock(state.manualLock);
    if (state.paused) {
        // Silence at 4 bytes per stereo 16-bit frame.
        std::memset(out, 0, size_t(frames) * 4);
        return true;
    }
    // Mixes in pieces of at most kChunkFrames, the size the SDL callback is opened with; were it
    // 1024, 2500 frames would go as 1024, 1024 and 452.
    while (frames > 0) {
        const int chunk = frames < AudioMixer::kChunkFrames ? frames : AudioMixer::kChunkFrames;
        state.mixer->WaitForStreams(chunk);
        state.mixer->Mix(out, chunk);
        // Two samples per frame, one per channel.
        out += 2 * chunk;
        frames -= chunk;
    }
    return true;
}

AudioDeviceLock::AudioDeviceLock() : mDevice(0), mManual(false) {
    OutputState& state = State();
    // With no output running the lock holds nothing, and its destructor releases nothing.
    if (!state.running)
        return;
    if (state.manual) {
        mManual = true;
        state.manualLock.lock();
    } else {
        // Keeps the device id so the destructor unlocks the device it locked.
        mDevice = state.device;
        SDL_LockAudioDevice(mDevice);
    }
}

AudioDeviceLock::~AudioDeviceLock() {
    if (mManual)
        State().manualLock.unlock();
    else if (mDevice != 0)
        SDL_UnlockAudioDevice(mDevice);
}

} // namespace Lumo
