// A sound manager for tests that hands out channels writing down what is done with them, so that code
// playing effects can be checked without an audio device.
#pragma once

#include "audio/SoundManager.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class RecordingSoundManager;

class RecordingSoundInstance : public Lumo::SoundInstance {
public:
    RecordingSoundInstance(RecordingSoundManager& manager, int id);

    void Release() override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    bool PlayOnce(bool unusedFlag, bool autoRelease) override;
    void Stop(bool reset) override;
    bool IsPlaying() override { return mPlaying; }
    bool IsReleased() override { return mReleased; }

    int mId;
    bool mPlaying = false;
    bool mReleased = false;

private:
    RecordingSoundManager& mManager;
};

class RecordingSoundManager : public Lumo::SoundManager {
public:
    // A channel for any id, or null while mNoChannels is set.
    Lumo::SoundInstance* GetSoundInstance(int id) override;

    // What happened, in order: "get 5", "volume 5 0.5", "pitch 5 2", "pan 5 3000", "play 5 looping=0 auto=1",
    // "playonce 5 auto=1", "stop 5 reset=0", "release 5".
    std::vector<std::string> mCalls;
    bool mNoChannels = false;
    std::vector<std::unique_ptr<RecordingSoundInstance>> mChannels;
    // The ids played (by Play or PlayOnce), in order.
    std::vector<int> mPlayed;
    // Channels handed out and not yet released.
    int OpenChannels() const;
};

} // namespace TestSupport
