/*
 * The silent music interface: every void operation does nothing and each query answers false, so a
 * program with music off can call the whole interface without checking first. A derived interface
 * overrides what it plays and keeps these answers for the rest.
 */
#include "audio/MusicInterface.h"

namespace Lumo {

MusicInterface::MusicInterface() = default;
MusicInterface::~MusicInterface() = default;

// False tells the caller no song was carried over, which fits an interface that never holds one.
bool MusicInterface::CopySongsFrom(MusicInterface*) {
    return false;
}
// The load fails, so HasSong's false and this answer agree for every index.
bool MusicInterface::LoadMusic(int, const std::string&) {
    return false;
}
void MusicInterface::PlayMusic(int, int, bool) {}
void MusicInterface::StopMusic(int) {}
void MusicInterface::PauseMusic(int) {}
void MusicInterface::ResumeMusic(int) {}
void MusicInterface::StopAllMusic() {}
void MusicInterface::UpdateChannel(int, int) {}
void MusicInterface::SeekFromEnd(int, int) {}
void MusicInterface::UnloadMusic(int) {}
void MusicInterface::UnloadAllMusic() {}
void MusicInterface::PauseAllMusic() {}
void MusicInterface::ResumeAllMusic() {}
void MusicInterface::FadeIn(int, int, double, bool) {}
void MusicInterface::FadeOut(int, bool, double) {}
void MusicInterface::FadeOutAll(bool, double) {}
void MusicInterface::SetSongVolume(int, double) {}
void MusicInterface::SetSongMaxVolume(int, double) {}
bool MusicInterface::IsPlaying(int) {
    return false;
}
// Goes through the virtual IsPlaying, so a derived interface that overrides only IsPlaying still
// answers here with its own result, though its paused songs then count as stopped.
bool MusicInterface::IsPlayingOrPaused(int index) {
    return IsPlaying(index);
}
bool MusicInterface::TakeSongEnded() {
    return false;
}
bool MusicInterface::HasSong(int) {
    return false;
}
void MusicInterface::StartMasterFade(double, int) {}
void MusicInterface::SetVolume(double) {}
void MusicInterface::SetAmplify(int, double) {}
void MusicInterface::SetAutoUpdate(bool) {}
bool MusicInterface::UsesMp3Music() {
    return false;
}
void MusicInterface::PauseOutput(bool) {}
// Empty: with no fades and no songs there is nothing to advance per update.
void MusicInterface::Update() {}

} // namespace Lumo
