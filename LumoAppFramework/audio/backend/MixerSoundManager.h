// The device half of the sound manager on the audio layer's mixer: each sound id holds a decoded sample, each
// channel is a mixer voice playing one, and the manager pauses the shared output.
#pragma once

#include "audio/DefSoundManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {

class AudioSample;
struct MixerVoice;
class MixerSoundManager;

class MixerSoundInfo : public DefSoundInfo {
public:
    MixerSoundInfo();
    ~MixerSoundInfo() override;

    void FreeSample() override;
    bool Load(const std::string& path) override;
    int GetByteSize() override;
    bool GetFormat(int& length, int& channels, int& rate, int& bitsPerSample) override;
    bool WriteRawData(uint8_t* destination, int length) override;

    // The sample held, or null.
    const AudioSample* GetSample() const { return mSample.get(); }
    // The serial number of the sample held; 0 when none.
    uint64_t GetSampleSerial() const;

private:
    std::unique_ptr<AudioSample> mSample;
};

class MixerSoundInstance : public DefSoundInstance {
public:
    // Takes the voice, which is already in the mixer's table and plays the info's sample.
    MixerSoundInstance(MixerSoundManager* manager, MixerSoundInfo* info, MixerVoice* voice);
    // Takes the voice out of the mixer (silencing it) and deletes it.
    ~MixerSoundInstance() override;

    void AdjustPitch(double semitones) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop(bool reset) override;
    bool IsPlaying() override;
    void ApplyVolume() override;
    void ApplyPan() override;
    bool UsesSoundInfo(DefSoundInfo* info) override;

private:
    MixerSoundManager* mManager;
    MixerVoice* mVoice;
    uint64_t mSampleSerial;
    // The sample's own rate in Hz, the base of pitch changes.
    int mSampleRate;
};

class MixerSoundManager : public DefSoundManager {
public:
    // Acquires the audio output; the tables are made only when it runs (Initialized tells).
    explicit MixerSoundManager(LumoAppBase* app);
    // Deletes channels and sounds, then releases the output.
    ~MixerSoundManager() override;

    // Pauses or resumes the whole shared output (music too).
    void PauseAll(bool pause) override;
    DefSoundInstance* NewSoundInstance(DefSoundInfo* info) override;
    DefSoundInfo* NewSoundInfo() override;
};

// The sound manager the SDL platform hands the application (for the global application); owned by the caller.
// When no output can be opened it reports itself uninitialised and the application keeps the silent manager.
SoundManager* CreateMixerSoundManager();

} // namespace Lumo
