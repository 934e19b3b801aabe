// The music interface without its audio device: the table of songs by index, per-song volume with a maximum and
// fades by a step per update, the timed master fade, the song-ended flag and the pausing of what plays. A device
// class opens the songs (NewMusicInfo) and hands the volumes on to the output.
#pragma once

#include "audio/MusicInterface.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

// One loaded song. The device class plays it; this part keeps its volume and fade. The interface calls every
// operation on the main thread, each for the MusicInterface operation of the same name.
class DefMusicInfo {
public:
    DefMusicInfo();
    virtual ~DefMusicInfo();
    DefMusicInfo(const DefMusicInfo&) = delete;
    DefMusicInfo& operator=(const DefMusicInfo&) = delete;

    // Decodes that many milliseconds ahead at once. Base: nothing.
    virtual void UpdateChannel(int milliseconds);
    // Moves the song to the given number of bytes before its end.
    virtual void SeekFromEnd(int bytes) = 0;
    // Whether the song is paused (and so can be resumed).
    virtual bool IsPaused() = 0;
    // Whether the song is heard now, or would be but for decoding falling behind.
    virtual bool IsPlaying() = 0;
    // Pauses the song where it stands; Resume continues it.
    virtual void Pause() = 0;
    // A negative offset continues from where the song stands; otherwise it starts at that byte. noLoop plays once.
    virtual void Play(int offset, bool noLoop) = 0;
    // Hands mVolume to the device.
    virtual void ApplyVolume() = 0;
    virtual void Resume() = 0;
    // Amplification factor of tracker modules (1 unchanged); a device without them ignores it.
    virtual void SetAmplify(float factor) = 0;
    // Stops the song; the next Play with a negative offset starts it again from where it stopped.
    virtual void Stop() = 0;

    std::string mPath;
    float mVolume = 0;
    // Volume change per update: above 0 fading in, below 0 fading out.
    float mFadeSpeed = 0;
    float mMaxVolume = 1.0f;
    bool mStopWhenFaded = false;
    bool mPausedByInterface = false;
};

class DefMusicInterface : public MusicInterface {
public:
    // Resets the class-wide master volume to 1 and clears the song-ended flag.
    DefMusicInterface();
    // Deletes the songs still loaded without telling the device; device classes unload them first.
    ~DefMusicInterface() override;

    bool CopySongsFrom(MusicInterface* other) override;
    bool LoadMusic(int index, const std::string& path) override;
    void PlayMusic(int index, int offset, bool noLoop) override;
    void StopMusic(int index) override;
    void PauseMusic(int index) override;
    void ResumeMusic(int index) override;
    void StopAllMusic() override;
    void UpdateChannel(int index, int milliseconds) override;
    void SeekFromEnd(int index, int bytes) override;
    void UnloadMusic(int index) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int index, int offset, double speed, bool noLoop) override;
    void FadeOut(int index, bool stopWhenFaded, double speed) override;
    void FadeOutAll(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int index, double volume) override;
    void SetSongMaxVolume(int index, double volume) override;
    bool IsPlaying(int index) override;
    bool IsPlayingOrPaused(int index) override;
    bool TakeSongEnded() override;
    bool HasSong(int index) override;
    void StartMasterFade(double targetVolume, int updates) override;
    void SetVolume(double masterVolume) override;
    void SetAmplify(int index, double factor) override;
    void PauseOutput(bool pause) override;
    // Advances the song fades and the master fade by one update.
    void Update() override;

    // Opens the song at path; null when it cannot be opened.
    virtual DefMusicInfo* NewMusicInfo(const std::string& path) = 0;
    // Hands GetEffectiveVolume() to the device.
    virtual void ApplyVolume() = 0;
    // Pauses every playing song (pause) or resumes the ones it paused itself; PauseOutput when
    // mPauseSongsOnOutputPause is set.
    virtual void PauseResumePlaying(bool pause);

    // The song at a valid index (0 or more, inside the table, loaded), else null.
    DefMusicInfo* GetSong(int index) const;
    int GetSongSlots() const { return static_cast<int>(mSongs.size()); }

    // The master volume every interface hands to the device: master factor × the volume given to SetVolume,
    // or the current value of a master fade.
    static float GetEffectiveVolume();
    // Called by the device when a song reaches its end; safe from the audio library's own thread.
    static void NotifySongEnded();

    bool mPauseSongsOnOutputPause = false;
    int mMasterFadeStep = 0;
    float mMasterFadeTarget = 0;
    float mMasterFadeStart = 0;
    // Updates the master fade lasts; 0 when none runs.
    int mMasterFadeLength = 0;
    float mMasterFactor = 1.0f;

private:
    std::vector<std::unique_ptr<DefMusicInfo>> mSongs;

    static float sEffectiveVolume;
    static std::atomic<bool> sSongEnded;
};

} // namespace Lumo
