// Music tracks by index: the MusicInterface, whose own operations are the silent interface used when music or
// sound is off. The table of songs with fades and the song-ended flag live in DefMusicInterface.
#pragma once

#include <string>

namespace Lumo {

class MusicInterface {
public:
    MusicInterface();
    virtual ~MusicInterface();
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;

    virtual bool CopySongsFrom(MusicInterface* other);
    virtual bool LoadMusic(int index, const std::string& path);
    virtual void PlayMusic(int index, int offset, bool noLoop);
    virtual void StopMusic(int index);
    virtual void PauseMusic(int index);
    virtual void ResumeMusic(int index);
    virtual void StopAllMusic();
    virtual void UpdateChannel(int index, int milliseconds);
    virtual void SeekFromEnd(int index, int bytes);
    virtual void UnloadMusic(int index);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    virtual void FadeIn(int index, int offset, double speed, bool noLoop);
    virtual void FadeOut(int index, bool stopWhenFaded, double speed);
    virtual void FadeOutAll(bool stopWhenFaded, double speed);
    virtual void SetSongVolume(int index, double volume);
    virtual void SetSongMaxVolume(int index, double volume);
    virtual bool IsPlaying(int index);
    virtual bool IsPlayingOrPaused(int index);
    virtual bool TakeSongEnded();
    virtual bool HasSong(int index);
    virtual void StartMasterFade(double targetVolume, int updates);
    virtual void SetVolume(double masterVolume);
    virtual void SetAmplify(int index, double factor);
    virtual void SetAutoUpdate(bool autoUpdate);
    virtual bool UsesMp3Music();
    virtual void PauseOutput(bool pause);
    // Once per application update.
    virtual void Update();
};

} // namespace Lumo
