/*
 * The silent defaults of the two sound interfaces: a SoundInstance that plays nothing and reports
 * itself released, and a SoundManager whose loads and settings mostly report success while holding
 * nothing, and whose GetSoundInstance gives null. A device class overrides these, and whatever it
 * leaves alone keeps the silent behaviour.
 */
#include "audio/SoundManager.h"

namespace Lumo {

SoundInstance::SoundInstance() = default;
SoundInstance::~SoundInstance() = default;

void SoundInstance::Release() {}
void SoundInstance::SetBaseVolume(double) {}
void SoundInstance::SetBasePan(int) {}
void SoundInstance::AdjustPitch(double) {}
void SoundInstance::SetVolume(double) {}
void SoundInstance::SetPan(int) {}
bool SoundInstance::Play(bool, bool) {
    return false;
}
// Routes through the virtual Play with looping off, so a device class that overrides only Play
// also gets PlayOnce; the first flag is dropped.
bool SoundInstance::PlayOnce(bool, bool autoRelease) {
    return Play(false, autoRelease);
}
void SoundInstance::Stop(bool) {}
bool SoundInstance::IsPlaying() {
    return false;
}
// Reporting released lets anything that checks it treat a silent channel as finished at once.
bool SoundInstance::IsReleased() {
    return true;
}
double SoundInstance::GetVolume() {
    return 1.0;
}
void SoundInstance::SetAutoRelease(bool) {}
bool SoundInstance::GetAutoRelease() {
    return false;
}
void SoundInstance::ApplyVolume() {}
void SoundInstance::ApplyPan() {}

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

// True because the silent manager is itself the fallback: answering false would ask for its own
// replacement.
bool SoundManager::Initialized() {
    return true;
}
bool SoundManager::CopySoundsFrom(SoundManager*) {
    return false;
}
bool SoundManager::LoadSound(int, const std::string&) {
    return true;
}
// Answers id 0 rather than -1, so the caller sees a load that worked; GetSoundInstance on that id
// still gives null, so nothing plays.
int SoundManager::LoadSound(const std::string&) {
    return 0;
}
void SoundManager::ReleaseSound(int) {}
void SoundManager::SetVolume(double) {}
bool SoundManager::SetBaseVolume(int, double) {
    return true;
}
bool SoundManager::SetBasePan(int, int) {
    return true;
}
SoundInstance* SoundManager::GetSoundInstance(int) {
    return nullptr;
}
void SoundManager::ReleaseChannelsOfSound(int) {}
void SoundManager::PreloadSound(int) {}
void SoundManager::ReleaseSounds() {}
void SoundManager::ReleaseChannels() {}
void SoundManager::StopAllSounds() {}
int SoundManager::GetFreeSoundId() {
    return 0;
}
int SoundManager::GetNumSounds() {
    return 0;
}
int SoundManager::GetTotalSoundBytes() {
    return 0;
}
int SoundManager::GetSoundBytesUsedBetween(int, int) {
    return 0;
}
void SoundManager::CollectPurgeCandidates(std::vector<PurgeCandidate>&) {}
void SoundManager::BeginLoadSounds() {}
void SoundManager::EndLoadSounds() {}
void SoundManager::PauseAll(bool) {}

} // namespace Lumo
