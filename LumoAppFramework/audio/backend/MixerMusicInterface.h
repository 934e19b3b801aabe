// The device half of the music interface on the audio layer: each song is a stream the layer decodes ahead on
// its own thread, the master volume is the mixer's music volume (effects never see it), and pausing acts on the
// shared output.
#pragma once

#include "audio/DefMusicInterface.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {

class MusicStream;

class MixerMusicInfo : public DefMusicInfo {
public:
    // Takes the open stream.
    explicit MixerMusicInfo(std::unique_ptr<MusicStream> stream);
    // Closes the stream.
    ~MixerMusicInfo() override;

    void UpdateChannel(int milliseconds) override;
    void SeekFromEnd(int bytes) override;
    bool IsPaused() override;
    bool IsPlaying() override;
    void Pause() override;
    void Play(int offset, bool noLoop) override;
    void ApplyVolume() override;
    void Resume() override;
    void SetAmplify(float factor) override;
    void Stop() override;

    MusicStream* GetStream() const { return mStream.get(); }

private:
    std::unique_ptr<MusicStream> mStream;
};

class MixerMusicInterface : public DefMusicInterface {
public:
    // Acquires the audio output; without one the interface stays usable but every song fails to open.
    MixerMusicInterface();
    // Unloads every song, then releases the output.
    ~MixerMusicInterface() override;

    DefMusicInfo* NewMusicInfo(const std::string& path) override;
    void ApplyVolume() override;
    void SetAutoUpdate(bool autoUpdate) override;
    void PauseOutput(bool pause) override;
};

// The music interface the SDL platform hands the application; owned by the caller.
MusicInterface* CreateMixerMusicInterface();

} // namespace Lumo
