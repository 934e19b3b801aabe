// Music tracks by index: the MusicInterface, whose own operations are the silent interface used when music or
// sound is off. The table of songs with fades and the song-ended flag live in DefMusicInterface.
#pragma once

#include <string>

namespace Lumo {

// Songs are addressed by a small index the program chooses when it loads them. The application owns the one
// interface, calls Update once per fixed update (100 per second at the default speed) and everything else on the
// main thread; only the song-ended flag is set from the audio library's own thread. Volumes are factors 0 to 1;
// a fade speed is the volume change per update (0.01 fades from 0 to 1 in 100 updates, one second). Operations
// on an index without a song do nothing or answer false; nothing throws.
class MusicInterface {
public:
    MusicInterface();
    virtual ~MusicInterface();
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;

    // Loads here every song the other interface holds, by the same index and path. Base: false.
    virtual bool CopySongsFrom(MusicInterface* other);
    // Opens the song at path under index; false for a negative index, one in use or a file the device cannot open.
    virtual bool LoadMusic(int index, const std::string& path);
    // Plays at full (maximum) volume from byte offset (0 the start, negative: where it stood); noLoop plays once.
    virtual void PlayMusic(int index, int offset, bool noLoop);
    // Stops the song and sets its volume to 0.
    virtual void StopMusic(int index);
    // Pauses a playing song; ResumeMusic continues it.
    virtual void PauseMusic(int index);
    virtual void ResumeMusic(int index);
    // StopMusic on every song; the application's shut-down.
    virtual void StopAllMusic();
    // Decodes that many milliseconds of the song ahead at once.
    virtual void UpdateChannel(int index, int milliseconds);
    // Moves the song to the given number of bytes before its end.
    virtual void SeekFromEnd(int index, int bytes);
    // Stops and forgets the song at index; UnloadAllMusic does so for every song.
    virtual void UnloadMusic(int index);
    virtual void UnloadAllMusic();
    // Pauses every playing song and resumes every paused one; LumoAppBase::Mute and Unmute with pause on mute.
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    // Starts the song from byte offset and raises its volume by speed per update up to its maximum; the volume is
    // not reset first, so a stopped song fades in from 0.
    virtual void FadeIn(int index, int offset, double speed, bool noLoop);
    // Lowers the volume by speed per update (only when it is above 0); stopWhenFaded stops the song at 0.
    virtual void FadeOut(int index, bool stopWhenFaded, double speed);
    // FadeOut on every song, whatever its volume.
    virtual void FadeOutAll(bool stopWhenFaded, double speed);
    // The song's volume factor (0-1), applied at once.
    virtual void SetSongVolume(int index, double volume);
    // The song's upper bound (0-1) for its volume and its fade-ins; a louder song is lowered at once.
    virtual void SetSongMaxVolume(int index, double volume);
    // Whether the song is heard now. Base: false.
    virtual bool IsPlaying(int index);
    // Whether the song is playing or paused. Base: IsPlaying.
    virtual bool IsPlayingOrPaused(int index);
    // True once after a song reached its end (the flag is cleared by reading it). Base: false.
    virtual bool TakeSongEnded();
    // Whether a song is loaded at index. Base: false.
    virtual bool HasSong(int index);
    // Moves the master volume from its current value to targetVolume (0-1) over the given number of updates.
    virtual void StartMasterFade(double targetVolume, int updates);
    // The master volume factor 0-1 (the application's music volume, 0 while muted); acts on every song at once
    // and never on sound effects.
    virtual void SetVolume(double masterVolume);
    // The song's amplification factor; it applies to tracker modules only, so no song of this program changes.
    virtual void SetAmplify(int index, double factor);
    // While on, the songs keep being decoded ahead even when the main thread is busy (a long screen build).
    virtual void SetAutoUpdate(bool autoUpdate);
    // Whether the game should choose MP3 files over Ogg; false in every interface of this program.
    virtual bool UsesMp3Music();
    // Pauses (true) or resumes the output; LumoAppBase::SetPaused. Base: nothing.
    virtual void PauseOutput(bool pause);
    // Once per application update (LumoAppBase::UpdateFrames): advances the song fades and the master fade.
    virtual void Update();
};

} // namespace Lumo
