// Music tracks by index: the MusicInterface, whose own operations are the silent interface used when music or
// sound is off. The table of songs with fades and the song-ended flag live in DefMusicInterface. Volumes are
// linear factors from 0 to 1; fade speeds are volume changes per application update (100 a second). Byte
// positions count the decoded song as 16-bit stereo at its own rate. Everything runs on the main thread.
#pragma once

#include <string>

namespace Lumo {

class MusicInterface {
public:
    MusicInterface();
    // Device classes unload every song first.
    virtual ~MusicInterface();
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;

    // Loads here every song of another interface under the same index. Silent: false.
    virtual bool CopySongsFrom(MusicInterface* other);
    // Opens the file as song index (0 or more); false when the index is taken or the file cannot be opened.
    // Silent: false.
    virtual bool LoadMusic(int index, const std::string& path);
    // Plays the song at its maximum volume from the byte offset (0 the start, negative: on from where it stood);
    // noLoop plays it once, else it repeats.
    virtual void PlayMusic(int index, int offset, bool noLoop);
    // Stops the song and sets its volume to 0.
    virtual void StopMusic(int index);
    // Pauses a playing song where it is.
    virtual void PauseMusic(int index);
    // Goes on with a paused song.
    virtual void ResumeMusic(int index);
    // StopMusic for every song.
    virtual void StopAllMusic();
    // Decodes the milliseconds of the song ahead now.
    virtual void UpdateChannel(int index, int milliseconds);
    // Moves the song to that many bytes before its end.
    virtual void SeekFromEnd(int index, int bytes);
    // Stops and closes the song; the index becomes free.
    virtual void UnloadMusic(int index);
    // Closes every song.
    virtual void UnloadAllMusic();
    // Pauses every playing song.
    virtual void PauseAllMusic();
    // Goes on with every paused song.
    virtual void ResumeAllMusic();
    // Plays the song from the offset, raising its volume by speed each update up to its maximum.
    virtual void FadeIn(int index, int offset, double speed, bool noLoop);
    // Lowers the song's volume by speed each update down to 0, then stops it when stopWhenFaded.
    virtual void FadeOut(int index, bool stopWhenFaded, double speed);
    // FadeOut for every song, whatever its volume.
    virtual void FadeOutAll(bool stopWhenFaded, double speed);
    // The song's volume (0 to 1), at once.
    virtual void SetSongVolume(int index, double volume);
    // The song's highest volume (0 to 1); a louder song is lowered at once.
    virtual void SetSongMaxVolume(int index, double volume);
    // Whether the song is playing. Silent: false.
    virtual bool IsPlaying(int index);
    // Whether the song is playing or paused. Silent: IsPlaying.
    virtual bool IsPlayingOrPaused(int index);
    // True once after a song played to its end (set on the audio layer's thread), then false. Silent: false.
    virtual bool TakeSongEnded();
    // Whether a song is loaded at the index. Silent: false.
    virtual bool HasSong(int index);
    // Moves the master volume from its present value to the target (0 to 1) over that many updates.
    virtual void StartMasterFade(double targetVolume, int updates);
    // The master volume of all music (0 to 1, 0 while muted); sound effects never see it.
    virtual void SetVolume(double masterVolume);
    // Amplification factor of a tracker module song; no effect on the streamed songs here.
    virtual void SetAmplify(int index, double factor);
    // While on, the songs keep being decoded ahead even when the main thread is busy (a long screen build).
    virtual void SetAutoUpdate(bool autoUpdate);
    // Whether the game should choose its MP3 music files; false in every interface here.
    virtual bool UsesMp3Music();
    // Pauses (true) or resumes the output while the application is paused.
    virtual void PauseOutput(bool pause);
    // Advances fades and the master fade; once per application update.
    virtual void Update();
};

} // namespace Lumo
