// Sound effects by id: the SoundManager interface, whose own operations are the silent manager used when sound
// is off or no audio device opens, and the SoundInstance interface of one playing channel.
#pragma once

#include <string>
#include <vector>

namespace Lumo {

struct PurgeCandidate;

class SoundInstance {
public:
    SoundInstance();
    virtual ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    virtual void Release();
    virtual void SetBaseVolume(double volume);
    virtual void SetBasePan(int pan);
    virtual void AdjustPitch(double semitones);
    virtual void SetVolume(double volume);
    virtual void SetPan(int pan);
    virtual bool Play(bool looping, bool autoRelease);
    virtual bool PlayOnce(bool flag, bool autoRelease);
    virtual void Stop(bool reset);
    virtual bool IsPlaying();
    virtual bool IsReleased();
    virtual double GetVolume();
    virtual void SetAutoRelease(bool autoRelease);
    virtual bool GetAutoRelease();
    virtual void ApplyVolume();
    virtual void ApplyPan();
};

class SoundManager {
public:
    SoundManager();
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    virtual bool Initialized();
    virtual bool CopySoundsFrom(SoundManager* other);
    virtual bool LoadSound(int id, const std::string& path);
    virtual int LoadSound(const std::string& path);
    virtual void ReleaseSound(int id);
    virtual void SetVolume(double volume);
    virtual bool SetBaseVolume(int id, double volume);
    virtual bool SetBasePan(int id, int pan);
    virtual SoundInstance* GetSoundInstance(int id);
    virtual void ReleaseChannelsOfSound(int id);
    virtual void PreloadSound(int id);
    virtual void ReleaseSounds();
    virtual void ReleaseChannels();
    virtual void StopAllSounds();
    virtual int GetFreeSoundId();
    virtual int GetNumSounds();
    virtual int GetTotalSoundBytes();
    virtual int GetSoundBytesUsedBetween(int fromUpdate, int toUpdate);
    virtual void CollectPurgeCandidates(std::vector<PurgeCandidate>& candidates);
    virtual void BeginLoadSounds();
    virtual void EndLoadSounds();
    virtual void PauseAll(bool pause);
};

} // namespace Lumo
