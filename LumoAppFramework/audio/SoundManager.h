// Sound effects by id: the SoundManager interface, whose own operations are the silent manager used when sound
// is off or no audio device opens, and the SoundInstance interface of one playing channel. Volumes are linear
// factors from 0 (silent) to 1 (as recorded); pans run from -100 (left) to 100 (right) and are kept but not heard.
// Everything runs on the main thread unless a line says otherwise.
#pragma once

#include <string>
#include <vector>

namespace Lumo {

struct PurgeCandidate;

class SoundInstance {
public:
    SoundInstance();
    // Deleted by its manager only; deleting a channel stops it.
    virtual ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    // Stops the channel for good and hands it back to its manager, which deletes it later. Silent: nothing.
    virtual void Release();
    // The sound's own volume factor (0 to 1), set by the manager when it makes the channel; applied at once.
    virtual void SetBaseVolume(double volume);
    // The sound's own pan (-100 to 100), set by the manager when it makes the channel; stored only.
    virtual void SetBasePan(int pan);
    // Plays the sound that many semitones higher (negative: lower) by changing its playback rate.
    virtual void AdjustPitch(double semitones);
    // The caller's volume factor (0 to 1); the channel plays base volume × volume × the manager's master volume.
    virtual void SetVolume(double volume);
    // The caller's pan (-100 to 100); stored only, the output is not panned.
    virtual void SetPan(int pan);
    // Starts the sound (resumes it after a stop without reset); looping repeats it until stopped; autoRelease
    // hands the channel back once it has finished. True when it plays. Silent: false.
    virtual bool Play(bool looping, bool autoRelease);
    // Play(false, autoRelease); the first flag is not used.
    virtual bool PlayOnce(bool flag, bool autoRelease);
    // Stops the sound; with reset false the next Play resumes where it stopped, with true it starts again.
    virtual void Stop(bool reset);
    // Whether the sound is heard now (started, not stopped, not finished). Silent: false.
    virtual bool IsPlaying();
    // Whether the channel has been handed back (an auto-release channel that finished is handed back by this
    // call). Silent: true.
    virtual bool IsReleased();
    // The caller's volume factor.
    virtual double GetVolume();
    virtual void SetAutoRelease(bool autoRelease);
    virtual bool GetAutoRelease();
    // Hands base volume × volume × master volume to the output.
    virtual void ApplyVolume();
    // Hands the pans to the output; nothing on this platform.
    virtual void ApplyPan();
};

class SoundManager {
public:
    SoundManager();
    // Stops and deletes every channel and frees every sound.
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Whether the manager can play; the application keeps the silent manager when this is false. Silent: true.
    virtual bool Initialized();
    // Loads here every sound of another manager under the same ids. Silent: false.
    virtual bool CopySoundsFrom(SoundManager* other);
    // Loads the file (an extension is searched for when the name has none) into id 0 to 255. Silent: true.
    virtual bool LoadSound(int id, const std::string& path);
    // The id of the file: the id it already has, else the highest free id, loaded now; -1 on failure. Either
    // thread (the loading thread loads sounds of resource groups). Silent: 0.
    virtual int LoadSound(const std::string& path);
    // Frees the id and its sound; channels already playing it go silent. Ids outside 0 to 255 are ignored.
    virtual void ReleaseSound(int id);
    // The master volume factor (0 to 1) of every channel, 0 while muted; applied to playing channels at once.
    virtual void SetVolume(double volume);
    // The volume factor (0 to 1) given to channels of the id made from now on. False for an unknown id.
    virtual bool SetBaseVolume(int id, double volume);
    // The pan (-100 to 100) given to channels of the id made from now on. False for an unknown id.
    virtual bool SetBasePan(int id, int pan);
    // A new channel for the sound of the id (loading a purged sound again), owned by the manager; null when the
    // id is unknown or unloadable or all 32 channels are busy. Silent: null.
    virtual SoundInstance* GetSoundInstance(int id);
    // Deletes the auto-release channels of the id, playing or not.
    virtual void ReleaseChannelsOfSound(int id);
    // Loads the id's sound now without playing it.
    virtual void PreloadSound(int id);
    // Frees every id.
    virtual void ReleaseSounds();
    // Deletes every channel.
    virtual void ReleaseChannels();
    // Stops every channel from the start (reset); auto-release channels stay auto-release.
    virtual void StopAllSounds();
    // The lowest free id; -1 when none is free. Silent: 0.
    virtual int GetFreeSoundId();
    // The number of ids in use.
    virtual int GetNumSounds();
    // Bytes of decoded sound held.
    virtual int GetTotalSoundBytes();
    // Bytes of the sounds last used in updates [fromUpdate, toUpdate), plus those playing now when toUpdate is
    // not before the current update.
    virtual int GetSoundBytesUsedBetween(int fromUpdate, int toUpdate);
    // Offers every idle decoded sound to the memory purge (under the application mutex, either thread).
    virtual void CollectPurgeCandidates(std::vector<PurgeCandidate>& candidates);
    // Brackets each load of the resource manager; nothing in every manager here.
    virtual void BeginLoadSounds();
    virtual void EndLoadSounds();
    // Pauses (true) or resumes the whole output while the application is paused.
    virtual void PauseAll(bool pause);
};

} // namespace Lumo
