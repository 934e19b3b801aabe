/*
 * Keeps the device-independent state of music playback and drives it from Update. Every per-index
 * operation looks the song up through GetSong, so a negative, out-of-range or empty index is
 * ignored or answered with false. Changes made here reach the device through the subclass's
 * DefMusicInfo methods and ApplyVolume. Update, called once per update, moves each fading song's
 * volume by its speed and steps the master fade, whose value lives in a static shared by all
 * instances.
 */
#include "audio/DefMusicInterface.h"

#include <algorithm>

namespace Lumo {

float DefMusicInterface::sEffectiveVolume = 1.0f;
std::atomic<bool> DefMusicInterface::sSongEnded{false};

DefMusicInfo::DefMusicInfo() = default;
DefMusicInfo::~DefMusicInfo() = default;

void DefMusicInfo::UpdateChannel(int) {}

DefMusicInterface::DefMusicInterface() {
    sEffectiveVolume = 1.0f;
    sSongEnded = false;
}

DefMusicInterface::~DefMusicInterface() = default;

float DefMusicInterface::GetEffectiveVolume() {
    return sEffectiveVolume;
}

void DefMusicInterface::NotifySongEnded() {
    sSongEnded = true;
}

DefMusicInfo* DefMusicInterface::GetSong(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= mSongs.size()) {
        return nullptr;
    }
    return mSongs[static_cast<size_t>(index)].get();
}

bool DefMusicInterface::CopySongsFrom(MusicInterface* other) {
    // Only another DefMusicInterface can be copied from. Indices already loaded here keep their
    // song, since LoadMusic refuses an occupied slot, and a song that fails to load is skipped
    // while the result stays true.
    DefMusicInterface* source = dynamic_cast<DefMusicInterface*>(other);
    if (source == nullptr) {
        return false;
    }
    for (int i = 0; i < source->GetSongSlots(); ++i) {
        DefMusicInfo* song = source->GetSong(i);
        if (song != nullptr && !song->mPath.empty()) {
            LoadMusic(i, song->mPath);
        }
    }
    return true;
}

bool DefMusicInterface::LoadMusic(int index, const std::string& path) {
    if (index < 0 || GetSong(index) != nullptr) {
        return false;
    }
    std::unique_ptr<DefMusicInfo> song(NewMusicInfo(path));
    if (!song) {
        return false;
    }
    // The table grows to just past index, leaving any slots in between empty: loading index 3 into
    // an empty table gives four slots, 0 to 2 null.
    if (static_cast<size_t>(index) >= mSongs.size()) {
        mSongs.resize(static_cast<size_t>(index) + 1);
    }
    song->mPath = path;
    mSongs[static_cast<size_t>(index)] = std::move(song);
    return true;
}

void DefMusicInterface::PlayMusic(int index, int offset, bool noLoop) {
    if (DefMusicInfo* song = GetSong(index)) {
        song->mVolume = song->mMaxVolume;
        song->mFadeSpeed = 0;
        song->mStopWhenFaded = noLoop;
        song->Play(offset, noLoop);
    }
}

void DefMusicInterface::StopMusic(int index) {
    if (DefMusicInfo* song = GetSong(index)) {
        song->mVolume = 0;
        song->Stop();
    }
}

void DefMusicInterface::PauseMusic(int index) {
    DefMusicInfo* song = GetSong(index);
    if (song != nullptr && song->IsPlaying()) {
        song->Pause();
    }
}

void DefMusicInterface::ResumeMusic(int index) {
    if (DefMusicInfo* song = GetSong(index)) {
        song->Resume();
    }
}

void DefMusicInterface::StopAllMusic() {
    for (auto& song : mSongs) {
        if (song) {
            song->mVolume = 0;
            song->Stop();
        }
    }
}

void DefMusicInterface::UpdateChannel(int index, int milliseconds) {
    if (DefMusicInfo* song = GetSong(index)) {
        song->UpdateChannel(milliseconds);
    }
}

void DefMusicInterface::SeekFromEnd(int index, int bytes) {
    if (DefMusicInfo* song = GetSong(index)) {
        song->SeekFromEnd(bytes);
    }
}

void DefMusicInterface::UnloadMusic(int index) {
    if (GetSong(index) == nullptr) {
        return;
    }
    // StopMusic also zeroes the volume; the slot is emptied rather than erased, so the indices of
    // the other songs do not move.
    StopMusic(index);
    std::unique_ptr<DefMusicInfo>& song = mSongs[static_cast<size_t>(index)];
    song->Stop();
    song.reset();
}

void DefMusicInterface::UnloadAllMusic() {
    for (auto& song : mSongs) {
        if (song) {
            song->Stop();
            song.reset();
        }
    }
    mSongs.clear();
}

void DefMusicInterface::PauseAllMusic() {
    for (auto& song : mSongs) {
        if (song && song->IsPlaying()) {
            song->Pause();
        }
    }
}

void DefMusicInterface::ResumeAllMusic() {
    for (auto& song : mSongs) {
        if (song && song->IsPaused()) {
            song->Resume();
        }
    }
}

void DefMusicInterface::FadeIn(int index, int offset, double speed, bool noLoop) {
    if (DefMusicInfo* song = GetSong(index)) {
        // The volume is kept: a song stopped at 0 fades in from 0.
        song->mFadeSpeed = static_cast<float>(speed);
        // Update adds the speed each update and stops at mMaxVolume: from 0 with speed 0.1 and a
        // maximum of 1, the song reaches full volume in about ten updates.
        song->mStopWhenFaded = noLoop;
        song->Play(offset, noLoop);
    }
}

void DefMusicInterface::FadeOut(int index, bool stopWhenFaded, double speed) {
    if (DefMusicInfo* song = GetSong(index)) {
        // A song already silent gets no fade, so Update never reaches its stop; the flag is still
        // kept for a later fade.
        if (song->mVolume != 0) {
            song->mFadeSpeed = -static_cast<float>(speed);
        }
        song->mStopWhenFaded = stopWhenFaded;
    }
}

void DefMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
    for (auto& song : mSongs) {
        if (song) {
            // Unlike FadeOut, silent songs get the fade too, so on the next update they drop below
            // 0, are clamped and, with stopWhenFaded, stopped.
            song->mFadeSpeed = -static_cast<float>(speed);
            song->mStopWhenFaded = stopWhenFaded;
        }
    }
}

void DefMusicInterface::SetSongVolume(int index, double volume) {
    if (DefMusicInfo* song = GetSong(index)) {
        song->mVolume = static_cast<float>(volume);
        song->ApplyVolume();
    }
}

void DefMusicInterface::SetSongMaxVolume(int index, double volume) {
    if (DefMusicInfo* song = GetSong(index)) {
        song->mMaxVolume = static_cast<float>(volume);
        // The current volume is only lowered to fit the new maximum, never raised.
        song->mVolume = std::min(song->mMaxVolume, song->mVolume);
        song->ApplyVolume();
    }
}

bool DefMusicInterface::IsPlaying(int index) {
    DefMusicInfo* song = GetSong(index);
    return song != nullptr && song->IsPlaying();
}

bool DefMusicInterface::IsPlayingOrPaused(int index) {
    DefMusicInfo* song = GetSong(index);
    return song != nullptr && (song->IsPlaying() || song->IsPaused());
}

bool DefMusicInterface::TakeSongEnded() {
    // Reading and clearing in one atomic step keeps an end reported by the audio thread in between
    // from being lost; several ends before one take are reported once.
    return sSongEnded.exchange(false);
}

bool DefMusicInterface::HasSong(int index) {
    return GetSong(index) != nullptr;
}

void DefMusicInterface::StartMasterFade(double targetVolume, int updates) {
    // The fade starts from the current effective volume, not from the last SetVolume value; with
    // updates of 0 or less nothing happens, as Update only steps a positive length.
    mMasterFadeStart = sEffectiveVolume;
    mMasterFadeTarget = static_cast<float>(targetVolume);
    mMasterFadeLength = updates;
    mMasterFadeStep = 0;
}

void DefMusicInterface::SetVolume(double masterVolume) {
    // A master factor of 0.5 and a volume of 0.8 give 0.4. A master fade still running overwrites
    // this on its next step.
    sEffectiveVolume = mMasterFactor * static_cast<float>(masterVolume);
    ApplyVolume();
}

void DefMusicInterface::SetAmplify(int index, double factor) {
    if (DefMusicInfo* song = GetSong(index)) {
        song->SetAmplify(static_cast<float>(factor));
    }
}

void DefMusicInterface::PauseOutput(bool pause) {
    if (mPauseSongsOnOutputPause) {
        PauseResumePlaying(pause);
    }
}

void DefMusicInterface::PauseResumePlaying(bool pause) {
    for (auto& song : mSongs) {
        if (!song) {
            continue;
        }
        if (pause) {
            if (song->IsPlaying()) {
                song->Pause();
                // The mark limits the later resume to songs paused here, so a song the caller
                // paused itself stays paused.
                song->mPausedByInterface = true;
            }
        } else if (song->mPausedByInterface) {
            song->Resume();
            song->mPausedByInterface = false;
        }
    }
}

void DefMusicInterface::Update() {
    for (auto& song : mSongs) {
        if (!song || song->mFadeSpeed == 0) {
            continue;
        }
        song->mVolume += song->mFadeSpeed;
        if (song->mVolume > song->mMaxVolume) {
            song->mVolume = song->mMaxVolume;
            song->mFadeSpeed = 0;
        } else if (song->mVolume < 0) {
            song->mVolume = 0;
            song->mFadeSpeed = 0;
            if (song->mStopWhenFaded) {
                song->Stop();
            }
        }
        song->ApplyVolume();
    }
    if (mMasterFadeLength > 0) {
        ++mMasterFadeStep;
        if (mMasterFadeStep < mMasterFadeLength) {
            const float step = static_cast<float>(mMasterFadeStep);
            const float length = static_cast<float>(mMasterFadeLength);
            // Linear blend of start and target: from 1 to 0 over 4 updates this gives 0.75, 0.5
            // and 0.25, and the fourth update sets exactly 0 and ends the fade.
            sEffectiveVolume = (step * mMasterFadeTarget + (length - step) * mMasterFadeStart) / length;
        } else {
            sEffectiveVolume = mMasterFadeTarget;
            mMasterFadeLength = 0;
            mMasterFadeStep = 0;
        }
        ApplyVolume();
    }
}

} // namespace Lumo
