// Sound effects by id: the SoundManager interface, whose own operations are the silent manager used when sound
// is off or no audio device opens, and the SoundInstance interface of one playing channel.
#pragma once

#include <string>
#include <vector>

namespace Lumo {

struct PurgeCandidate;

// One channel playing one sound. The manager that made it owns it; callers use it on the main thread and let go of
// it through Release or auto-release. Volumes are factors 0 to 1; pans run from -10000 (left) to 10000 (right).
// The base is the silent channel: it plays nothing and counts as released.
class SoundInstance {
public:
    SoundInstance();
    virtual ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    // Stops (with reset) and marks the channel finished with; the manager reclaims it at its next sweep.
    virtual void Release();
    // The sound's base volume factor (0-1), set by the manager when it makes the channel; re-applies the volume.
    virtual void SetBaseVolume(double volume);
    // The sound's base pan (-10000 to 10000), set by the manager when it makes the channel; re-applies the pan.
    virtual void SetBasePan(int pan);
    // Shifts the pitch by semitones from the sound's own rate (12 doubles the frequency); the game's sound wrapper.
    virtual void AdjustPitch(double semitones);
    // The caller's volume factor (0-1); the heard volume is base volume x volume x the manager's master volume.
    virtual void SetVolume(double volume);
    // The caller's pan (-10000 to 10000); LumoAppBase::PlaySample(id, pan) and the game's sound wrapper.
    virtual void SetPan(int pan);
    // Starts (or resumes after a Stop without reset); looping repeats until stopped, autoRelease reclaims the
    // channel once it has finished. False when nothing plays (the base).
    virtual bool Play(bool looping, bool autoRelease);
    // Play(false, autoRelease); the first flag is not used.
    virtual bool PlayOnce(bool unusedFlag, bool autoRelease);
    // Stops the sound; with reset the next Play starts from the beginning, without it resumes.
    virtual void Stop(bool reset);
    // Whether the sound is heard now. Base: false.
    virtual bool IsPlaying();
    // Whether the channel is finished with; an auto-release channel that has stopped is released here. Base: true.
    virtual bool IsReleased();
    // The caller's volume factor. Base: 1.
    virtual double GetVolume();
    // Whether the manager reclaims the channel once it has stopped (Play and PlayOnce set it too). Base: ignored,
    // and false.
    virtual void SetAutoRelease(bool autoRelease);
    virtual bool GetAutoRelease();
    // Hands base volume x volume x master volume to the device; the manager calls it when its master volume changes.
    virtual void ApplyVolume();
    // Hands the pan to the device (the device of this program keeps pans without applying them).
    virtual void ApplyPan();
};

// The sound effects by id (0 to 255) of the one manager the application owns (LumoAppBase::InitSoundManager).
// The resource manager loads sounds into ids, possibly on the loading thread; LumoAppBase::PlaySample and the
// game play them on the main thread. Every operation answers failure by its result and never throws. The base
// is the silent manager, used when sound is off or no audio device opens: it loads nothing and plays nothing.
class SoundManager {
public:
    SoundManager();
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Whether the audio device is up; false makes the application replace the manager by the silent one.
    virtual bool Initialized();
    // Loads here every sound the other manager has by the same id and path. Base: false.
    virtual bool CopySoundsFrom(SoundManager* other);
    // Loads the file at path (extension optional: .ogg, then .wav) into id, replacing what it held. Base: true.
    virtual bool LoadSound(int id, const std::string& path);
    // The id holding path (exact match), else loads it into the highest free id; -1 on failure. Holds the
    // application mutex, so both threads may call it. Base: 0.
    virtual int LoadSound(const std::string& path);
    // Frees the id (ids outside 0-255 are ignored).
    virtual void ReleaseSound(int id);
    // The master volume factor 0-1 (the application's sound-effect volume, 0 while muted); re-applied to every
    // channel at once.
    virtual void SetVolume(double volume);
    // The id's base volume factor (0-1) and base pan (-10000 to 10000) for channels made later; false for a
    // bad id. Base: true.
    virtual bool SetBaseVolume(int id, double volume);
    virtual bool SetBasePan(int id, int pan);
    // A new channel for the id (the manager keeps ownership; one of 32), reloading a purged sound first; null for
    // an unknown or unloaded id or when every channel is busy. Base: null, so playing does nothing.
    virtual SoundInstance* GetSoundInstance(int id);
    // Releases and deletes every auto-release channel of the id, looping or unfinished ones included.
    virtual void ReleaseChannelsOfSound(int id);
    // Loads the id's data now without playing it.
    virtual void PreloadSound(int id);
    // Frees every id.
    virtual void ReleaseSounds();
    // Deletes every channel (which stops it).
    virtual void ReleaseChannels();
    // Stops every channel with reset, keeping each one's auto-release flag.
    virtual void StopAllSounds();
    // The lowest free id, -1 when none. Base: 0.
    virtual int GetFreeSoundId();
    // The number of ids that hold a sound. Base: 0.
    virtual int GetNumSounds();
    // Bytes of all loaded sounds; the application's memory statistics. Base: 0.
    virtual int GetTotalSoundBytes();
    // Bytes of the sounds last used in the update range [fromUpdate, toUpdate), plus those playing now when the
    // range reaches the current update; the memory overlay. Base: 0.
    virtual int GetSoundBytesUsedBetween(int fromUpdate, int toUpdate);
    // Offers every loaded, idle sound to the memory purge (priority: the update it was last used); called under
    // the application mutex. Base: nothing.
    virtual void CollectPurgeCandidates(std::vector<PurgeCandidate>& candidates);
    // Brackets a batch of loads; nothing in any manager of this program.
    virtual void BeginLoadSounds();
    virtual void EndLoadSounds();
    // Pauses (true) or resumes the whole output; LumoAppBase::SetPaused. Base: nothing.
    virtual void PauseAll(bool pause);
};

} // namespace Lumo
