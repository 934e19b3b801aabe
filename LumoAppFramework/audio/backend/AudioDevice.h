// The one audio output of the process, shared by the sound manager and the music interface through a use count:
// an SDL audio device (44100 Hz, 16-bit stereo, periods of about 1024 frames) whose callback runs the mixer, or,
// for tests and benchmarks, a manual output that mixes only when MixAudioOutput asks. The first user starts SDL's
// audio subsystem and opens the output, the last one closes it and quits the subsystem.
#pragma once

#include <cstdint>

namespace Lumo {

class AudioMixer;

// Counts a user of the output and, for the first, opens it; true while the output runs. A failure (no driver,
// or the device will not open) is logged once and leaves the output closed: the program runs silently. Main thread.
bool AcquireAudioDevice();
// Uncounts a user; the last one closes a running output. Main thread.
void ReleaseAudioDevice();
// Whether an output runs. Any thread.
bool IsAudioDeviceRunning();
// Pauses (true) or resumes all output, effects and music alike; nothing when the state does not change. Main thread.
void SetAudioOutputPaused(bool pause);
// Remembers whether the music streams should keep themselves fed while the main thread is busy; turning it on
// wakes the decoding thread at once (it always runs while songs are open). Main thread.
void SetAudioAutoUpdate(bool on);
bool GetAudioAutoUpdate();
// The running output's mixer, null while none runs. Change what it holds only inside an AudioDeviceLock.
AudioMixer* GetAudioMixer();
// How many times an output was opened in this process (for diagnostics).
int GetAudioDeviceOpenCount();

// Makes the next output opened a manual one (true) or an SDL device (false, the default). Only while no output
// runs. Tests and benchmarks use it to mix exactly the frames they ask for.
void SetManualAudioOutput(bool manual);
// Manual output: mixes frames stereo frames (left, right interleaved, 16-bit) into out exactly as the device's
// callback would, first waiting until playing music has been decoded that far. Silence while the output is
// paused. False (and nothing written) when no manual output runs.
bool MixAudioOutput(int16_t* out, int frames);

// Holds the output's lock: the device's callback (or a manual mix) does not run meanwhile. Nothing when no output
// runs. Hold it briefly: the callback must never wait long.
class AudioDeviceLock {
public:
    AudioDeviceLock();
    ~AudioDeviceLock();
    AudioDeviceLock(const AudioDeviceLock&) = delete;
    AudioDeviceLock& operator=(const AudioDeviceLock&) = delete;

private:
    uint32_t mDevice;
    bool mManual;
};

} // namespace Lumo
