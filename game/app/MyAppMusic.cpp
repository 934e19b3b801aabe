// MyApp: one music track at a time, the menu track and the stage tracks, and what follows when a track ends.
#include "game/app/MyApp.h"

#include "audio/MusicInterface.h"

namespace Mervale {

void MyApp::PlayMusicTrack(int track) {
    if (mMusicInterface == nullptr)
        return;
    mMusicInterface->StopAllMusic();
    mMusicInterface->PlayMusic(track, 0, true);
    mCurrentMusicTrack = track;
}

bool MyApp::SetLevelMusic(int track) {
    const bool known = mMusicInterface != nullptr && mMusicInterface->HasSong(track);
    mLevelMusicTrack = known ? track : -1;
    return known;
}

void MyApp::PlayLevelMusic() {
    if (mLevelMusicTrack > 0)
        PlayMusicTrack(mLevelMusicTrack);
}

void MyApp::CheckMusicFinished() {
    if (mMusicInterface == nullptr)
        return;
    if (mMusicInterface->TakeSongEnded() && !mMusicInterface->IsPlaying(mCurrentMusicTrack))
        PlayNextMusicTrack();
}

void MyApp::PlayNextMusicTrack() {
    PlayMusicTrack(mCurrentMusicTrack == 0 && mLevelMusicTrack > 0 ? mLevelMusicTrack : 0);
}

} // namespace Mervale
