#include "audio/backend/MixerMusicInterface.h"

#include "audio/backend/AudioDevice.h"
#include "audio/backend/AudioMixer.h"
#include "audio/backend/MusicStream.h"
#include "base/DebugTrace.h"

#include <algorithm>

namespace Lumo {

// MixerMusicInfo

MixerMusicInfo::MixerMusicInfo(std::unique_ptr<MusicStream> stream) : mStream(std::move(stream)) {
    mStream->SetEndSync(&DefMusicInterface::NotifySongEnded);
}

MixerMusicInfo::~MixerMusicInfo() = default;

void MixerMusicInfo::UpdateChannel(int milliseconds) {
    mStream->Update(milliseconds);
}

void MixerMusicInfo::SeekFromEnd(int bytes) {
    mStream->SetPosition(mStream->GetLength() - int64_t(bytes));
}

bool MixerMusicInfo::IsPaused() {
    return mStream->GetState() == MusicStream::PAUSED;
}

bool MixerMusicInfo::IsPlaying() {
    const int state = mStream->GetState();
    return state == MusicStream::PLAYING || state == MusicStream::STALLED;
}

void MixerMusicInfo::Pause() {
    mStream->Pause();
}

void MixerMusicInfo::Play(int offset, bool noLoop) {
    mStream->Stop();
    ApplyVolume();
    mStream->SetLoop(!noLoop);
    // A negative offset goes on from where the song stood.
    mStream->Play(offset >= 0);
    if (offset > 0)
        mStream->SetPosition(offset);
}

void MixerMusicInfo::ApplyVolume() {
    mStream->SetVolume(mVolume);
}

void MixerMusicInfo::Resume() {
    mStream->Play(false);
}

// Amplification applies to tracker modules only; every song here is a decoded stream, so it has no effect.
void MixerMusicInfo::SetAmplify(float) {}

void MixerMusicInfo::Stop() {
    mStream->Stop();
}

// MixerMusicInterface

MixerMusicInterface::MixerMusicInterface() {
    AcquireAudioDevice();
}

MixerMusicInterface::~MixerMusicInterface() {
    UnloadAllMusic();
    ReleaseAudioDevice();
}

DefMusicInfo* MixerMusicInterface::NewMusicInfo(const std::string& path) {
    std::string error;
    std::unique_ptr<MusicStream> stream = MusicStream::Open(path, error);
    if (!stream) {
        // Without an output every song fails alike; the output's own failure was logged once already.
        if (IsAudioDeviceRunning())
            DebugLog("Music %s could not be opened: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return new MixerMusicInfo(std::move(stream));
}

void MixerMusicInterface::ApplyVolume() {
    // The output's music volume is kept in steps of 1/10000, from 0 to 1.
    const float volume = std::min(1.0f, std::max(0.0f, GetEffectiveVolume()));
    const int steps = int(volume * 10000.0f);
    AudioDeviceLock lock;
    if (AudioMixer* mixer = GetAudioMixer())
        mixer->SetMusicVolume(float(steps) / 10000.0f);
}

void MixerMusicInterface::SetAutoUpdate(bool autoUpdate) {
    SetAudioAutoUpdate(autoUpdate);
}

void MixerMusicInterface::PauseOutput(bool pause) {
    SetAudioOutputPaused(pause);
}

MusicInterface* CreateMixerMusicInterface() {
    return new MixerMusicInterface();
}

} // namespace Lumo
