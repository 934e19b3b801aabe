// The music interface over a recording stand-in device: loading into the song table, fades and the maximum
// volume, the master fade, the song-ended flag set from another thread, pausing, unloading, copying, and the
// silent interface.
#include "audio/MusicInterface.h"
#include "audio/DefMusicInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Lumo;

namespace {

// Set by Play, Pause, Resume and Stop, and read back through IsPlaying and IsPaused, which the
// interface queries.
enum class State { Stopped, Playing, Paused };

// What the device did, shared by every song of one interface so that tests can read it after a song is gone.
struct DeviceLog {
    // One entry per device call, formatted as "<song path> <call>", in call order across all
    // songs.
    std::vector<std::string> calls;
    // The effective master volume, recorded each time the interface applies it. Its size counts
    // the applications.
    std::vector<float> masterVolumes;
    // Incremented by each FakeSong destructor, so deletions can be counted after a song has left
    // the table.
    int songsDeleted = 0;
};

// Every call the interface makes to a song ends up in the shared log. mState answers the
// interface's playing and paused queries.
class FakeSong : public DefMusicInfo {
public:
    FakeSong(DeviceLog& log, std::string name) : mLog(log), mName(std::move(name)) {}
    ~FakeSong() override { ++mLog.songsDeleted; }

    void SeekFromEnd(int bytes) override { Log("SeekFromEnd " + std::to_string(bytes)); }
    bool IsPaused() override { return mState == State::Paused; }
    bool IsPlaying() override { return mState == State::Playing; }
    void Pause() override {
        Log("Pause");
        mState = State::Paused;
    }
    void Play(int offset, bool noLoop) override {
        Log("Play " + std::to_string(offset) + (noLoop ? " once" : " loop"));
        mState = State::Playing;
    }
    // Records mVolume at each application, so the size of mApplied counts volume pushes and back()
    // is the latest one.
    void ApplyVolume() override { mApplied.push_back(mVolume); }
    void Resume() override {
        Log("Resume");
        mState = State::Playing;
    }
    // std::to_string prints a float with six decimals, so 1.5 is logged as "1.500000".
    void SetAmplify(float factor) override { Log("SetAmplify " + std::to_string(factor)); }
    void Stop() override {
        Log("Stop");
        mState = State::Stopped;
    }
    void UpdateChannel(int milliseconds) override { Log("UpdateChannel " + std::to_string(milliseconds)); }

    State mState = State::Stopped;
    std::vector<float> mApplied;

private:
    void Log(const std::string& call) { mLog.calls.push_back(mName + " " + call); }

    DeviceLog& mLog;
    std::string mName;
};

// Songs are created by NewMusicInfo and all share mLog. ApplyVolume records the effective master
// volume instead of setting a device.
class FakeMusic : public DefMusicInterface {
public:
    // Unloads here, so that each FakeSong destructor still writes into a live mLog. By the time
    // the base destructor runs, this class's members are already destroyed.
    ~FakeMusic() override { UnloadAllMusic(); }

    // A path containing "missing" yields nullptr, which makes LoadMusic fail without growing the
    // table.
    DefMusicInfo* NewMusicInfo(const std::string& path) override {
        if (path.find("missing") != std::string::npos) {
            return nullptr;
        }
        return new FakeSong(mLog, path);
    }
    void ApplyVolume() override { mLog.masterVolumes.push_back(GetEffectiveVolume()); }

    // Every song of this interface comes from NewMusicInfo, so the cast to FakeSong holds. The
    // index must hold a song.
    FakeSong& Song(int index) { return *static_cast<FakeSong*>(GetSong(index)); }

    DeviceLog mLog;
};

} // namespace

// Loading index 9 grows the table to 10 slots, 0..8 left null. Loading into a taken slot fails and
// keeps the first song. A negative index fails, and a failed load at 20 leaves the size at 10.
// Filling a null slot inside the table keeps the size.
TEST(MusicInterfaceTest, LoadMusicFillsTheTableWithNullsUpToTheIndex) {
    FakeMusic music;
    ASSERT_TRUE(music.LoadMusic(9, "music/nine.ogg"));
    EXPECT_EQ(music.GetSongSlots(), 10);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(music.HasSong(i)) << i;
    }
    EXPECT_TRUE(music.HasSong(9));
    EXPECT_EQ(music.GetSong(9)->mPath, "music/nine.ogg");

    DefMusicInfo* first = music.GetSong(9);
    EXPECT_FALSE(music.LoadMusic(9, "music/other.ogg"));
    EXPECT_EQ(music.GetSong(9), first);
    EXPECT_EQ(music.GetSong(9)->mPath, "music/nine.ogg");

    EXPECT_FALSE(music.LoadMusic(-1, "music/neg.ogg"));
    EXPECT_FALSE(music.LoadMusic(20, "music/missing.ogg"));
    EXPECT_EQ(music.GetSongSlots(), 10);
    EXPECT_TRUE(music.LoadMusic(3, "music/three.ogg"));
    EXPECT_EQ(music.GetSongSlots(), 10);
}

// Every operation on an index without a song does nothing, whether the index is negative, empty or
// past the end. No device call is logged, and UnloadMusic never shrinks the table from its 3
// slots.
TEST(MusicInterfaceTest, OperationsOnIndexesWithoutASongDoNothing) {
    FakeMusic music;
    music.LoadMusic(2, "music/two.ogg");
    for (int index : {-1, 0, 1, 3, 100}) {
        music.PlayMusic(index, 0, false);
        music.FadeIn(index, 0, 0.1, false);
        music.FadeOut(index, true, 0.1);
        music.StopMusic(index);
        music.PauseMusic(index);
        music.ResumeMusic(index);
        music.SetSongVolume(index, 0.5);
        music.SetSongMaxVolume(index, 0.5);
        music.SetAmplify(index, 2);
        music.SeekFromEnd(index, 10);
        music.UpdateChannel(index, 10);
        music.UnloadMusic(index);
        EXPECT_FALSE(music.IsPlaying(index));
        EXPECT_FALSE(music.IsPlayingOrPaused(index));
        EXPECT_FALSE(music.HasSong(index));
    }
    EXPECT_TRUE(music.mLog.calls.empty());
    EXPECT_EQ(music.GetSongSlots(), 3);
}

// PlayMusic starts at the song's maximum, 0.7, and clears the pending fade, so Update leaves the
// volume alone. noLoop true is logged as "once", and StopMusic sets the volume to 0.
TEST(MusicInterfaceTest, PlayStartsAtTheMaximumVolumeAndCancelsAFade) {
    FakeMusic music;
    music.LoadMusic(0, "a");
    music.SetSongMaxVolume(0, 0.7);
    music.FadeIn(0, 0, 0.05, false);
    music.PlayMusic(0, 1234, true);
    EXPECT_FLOAT_EQ(music.Song(0).mVolume, 0.7f);
    EXPECT_EQ(music.Song(0).mFadeSpeed, 0);
    EXPECT_TRUE(music.Song(0).mStopWhenFaded);
    EXPECT_EQ(music.mLog.calls.back(), "a Play 1234 once");
    EXPECT_TRUE(music.IsPlaying(0));

    music.Update();
    EXPECT_FLOAT_EQ(music.Song(0).mVolume, 0.7f);

    music.StopMusic(0);
    EXPECT_EQ(music.Song(0).mVolume, 0);
    EXPECT_FALSE(music.IsPlayingOrPaused(0));
}

// Offset -1 is passed to Play as it stands. Each Update adds 0.01 and applies it, so 50 updates
// give 0.5 and 50 applied volumes. After 100 float additions the volume is only near 1.0. The
// 101st update clamps it to exactly 1.0 and ends the fade, and later updates apply nothing.
TEST(MusicInterfaceTest, FadeInRisesByItsSpeedPerUpdateUpToTheMaximum) {
    FakeMusic music;
    music.LoadMusic(0, "a");
    music.FadeIn(0, -1, 0.01, false);
    EXPECT_EQ(music.mLog.calls.back(), "a Play -1 loop");
    EXPECT_EQ(music.Song(0).mVolume, 0);
    for (int i = 1; i <= 50; ++i) {
        music.Update();
    }
    EXPECT_NEAR(music.Song(0).mVolume, 0.5f, 1e-4);
    EXPECT_EQ(music.Song(0).mApplied.size(), 50u);
    for (int i = 51; i <= 100; ++i) {
        music.Update();
    }
    EXPECT_NEAR(music.Song(0).mVolume, 1.0f, 1e-4);
    // At most one more update reaches the maximum exactly and ends the fade.
    music.Update();
    EXPECT_EQ(music.Song(0).mVolume, 1.0f);
    EXPECT_EQ(music.Song(0).mFadeSpeed, 0);
    const size_t applied = music.Song(0).mApplied.size();
    music.Update();
    EXPECT_EQ(music.Song(0).mApplied.size(), applied);
}

// A new maximum below the current volume pulls the volume down at once and applies it. From 0.1,
// three steps of 0.15 would reach 0.55, over the 0.5 maximum, so the volume is clamped and the
// fade ends.
TEST(MusicInterfaceTest, MaximumVolumeLowersTheSongAtOnceAndStopsAFadeIn) {
    FakeMusic music;
    music.LoadMusic(0, "a");
    music.SetSongVolume(0, 0.8);
    EXPECT_FLOAT_EQ(music.Song(0).mApplied.back(), 0.8f);
    music.SetSongMaxVolume(0, 0.5);
    EXPECT_FLOAT_EQ(music.Song(0).mVolume, 0.5f);
    EXPECT_FLOAT_EQ(music.Song(0).mApplied.back(), 0.5f);

    music.SetSongVolume(0, 0.1);
    music.FadeIn(0, 0, 0.15, false);
    for (int i = 0; i < 3; ++i) {
        music.Update();
    }
    EXPECT_FLOAT_EQ(music.Song(0).mVolume, 0.5f);
    EXPECT_EQ(music.Song(0).mFadeSpeed, 0);

    // Raising the maximum leaves the volume where it is.
    music.SetSongMaxVolume(0, 0.9);
    EXPECT_FLOAT_EQ(music.Song(0).mVolume, 0.5f);
}

// From the volume PlayMusic set, steps of 0.25 reach 0 within the six updates. The fade then ends,
// and the song is stopped only when stopWhenFaded was passed.
TEST(MusicInterfaceTest, FadeOutStopsTheSongOnlyWhenAsked) {
    struct Case {
        bool stopWhenFaded;
        State after;
    };
    for (const Case& c : {Case{true, State::Stopped}, Case{false, State::Playing}}) {
        SCOPED_TRACE(c.stopWhenFaded);
        FakeMusic music;
        music.LoadMusic(0, "a");
        music.PlayMusic(0, 0, false);
        music.FadeOut(0, c.stopWhenFaded, 0.25);
        for (int i = 0; i < 6; ++i) {
            music.Update();
        }
        EXPECT_EQ(music.Song(0).mVolume, 0);
        EXPECT_EQ(music.Song(0).mFadeSpeed, 0);
        EXPECT_EQ(music.Song(0).mState, c.after);
    }
}

// With the song already at volume 0, FadeOut sets no speed and only stores the flag, so Update
// applies nothing and the song keeps playing. FadeOutAll gives every song speed -0.5, and its true
// flag stops both songs once they reach 0.
TEST(MusicInterfaceTest, FadeOutOfASilentSongOnlyRecordsTheStopFlag) {
    FakeMusic music;
    music.LoadMusic(0, "a");
    music.FadeIn(0, 0, 0.1, true);
    music.Song(0).mFadeSpeed = 0;
    music.FadeOut(0, false, 0.1);
    EXPECT_EQ(music.Song(0).mFadeSpeed, 0);
    EXPECT_FALSE(music.Song(0).mStopWhenFaded);
    music.Update();
    EXPECT_TRUE(music.Song(0).mApplied.empty());
    EXPECT_TRUE(music.IsPlaying(0));

    // FadeOutAll sets every song fading whatever its volume.
    music.LoadMusic(1, "b");
    music.PlayMusic(1, 0, false);
    music.FadeOutAll(true, 0.5);
    EXPECT_FLOAT_EQ(music.Song(0).mFadeSpeed, -0.5f);
    EXPECT_FLOAT_EQ(music.Song(1).mFadeSpeed, -0.5f);
    music.Update();
    music.Update();
    music.Update();
    EXPECT_EQ(music.Song(0).mState, State::Stopped);
    EXPECT_EQ(music.Song(1).mState, State::Stopped);
}

// Each update moves by the remaining gap over the remaining length: 1.0 to 0.99 first, and exactly
// 0 only on the 100th update. The master volume is applied once per fade update and not after the
// fade ends. From 0.2 to 0.6 over 4 updates, each step is 0.1.
TEST(MusicInterfaceTest, MasterFadeReachesItsTargetAfterExactlyItsLength) {
    FakeMusic music;
    EXPECT_EQ(DefMusicInterface::GetEffectiveVolume(), 1.0f);
    music.StartMasterFade(0, 100);
    music.Update();
    EXPECT_FLOAT_EQ(DefMusicInterface::GetEffectiveVolume(), 0.99f);
    for (int i = 2; i < 100; ++i) {
        music.Update();
        EXPECT_GT(DefMusicInterface::GetEffectiveVolume(), 0.0f) << i;
    }
    music.Update();
    EXPECT_EQ(DefMusicInterface::GetEffectiveVolume(), 0.0f);
    EXPECT_EQ(music.mMasterFadeLength, 0);
    ASSERT_EQ(music.mLog.masterVolumes.size(), 100u);
    EXPECT_EQ(music.mLog.masterVolumes.back(), 0.0f);
    music.Update();
    EXPECT_EQ(music.mLog.masterVolumes.size(), 100u);

    // A fade upwards from where the volume stands; the middle is the straight line.
    music.SetVolume(0.2);
    music.StartMasterFade(0.6, 4);
    music.Update();
    music.Update();
    EXPECT_FLOAT_EQ(DefMusicInterface::GetEffectiveVolume(), 0.4f);
    music.Update();
    music.Update();
    EXPECT_FLOAT_EQ(DefMusicInterface::GetEffectiveVolume(), 0.6f);
}

// The effective volume is static and equals mMasterFactor times the volume: 0.5 × 0.8 = 0.4.
// Constructing another interface resets it to 1.0.
TEST(MusicInterfaceTest, MasterVolumeIsTheFactorTimesTheVolumeAndResetsWithEachInterface) {
    {
        FakeMusic music;
        music.mMasterFactor = 0.5f;
        music.SetVolume(0.8);
        EXPECT_FLOAT_EQ(DefMusicInterface::GetEffectiveVolume(), 0.4f);
        EXPECT_FLOAT_EQ(music.mLog.masterVolumes.back(), 0.4f);
    }
    FakeMusic next;
    EXPECT_EQ(DefMusicInterface::GetEffectiveVolume(), 1.0f);
}

// NotifySongEnded is static and may come from another thread. TakeSongEnded returns true once and
// clears the flag. A notification sent before an interface is built is not seen by that interface.
TEST(MusicInterfaceTest, SongEndedFlagIsTakenOnce) {
    FakeMusic music;
    EXPECT_FALSE(music.TakeSongEnded());
    std::thread audioThread([] { DefMusicInterface::NotifySongEnded(); });
    audioThread.join();
    EXPECT_TRUE(music.TakeSongEnded());
    EXPECT_FALSE(music.TakeSongEnded());

    DefMusicInterface::NotifySongEnded();
    FakeMusic another;
    EXPECT_FALSE(another.TakeSongEnded());
}

// PauseMusic does not pause a stopped song. PauseAll pauses only playing songs, and a paused song
// counts as playing-or-paused but not playing. ResumeAll resumes the paused ones and leaves the
// stopped one stopped.
TEST(MusicInterfaceTest, PauseAndResumeAll) {
    FakeMusic music;
    music.LoadMusic(0, "a");
    music.LoadMusic(1, "b");
    music.LoadMusic(2, "c");
    music.PlayMusic(0, 0, false);
    music.PlayMusic(1, 0, false);
    music.PauseMusic(2);
    EXPECT_EQ(music.Song(2).mState, State::Stopped);

    music.PauseAllMusic();
    EXPECT_EQ(music.Song(0).mState, State::Paused);
    EXPECT_EQ(music.Song(1).mState, State::Paused);
    EXPECT_EQ(music.Song(2).mState, State::Stopped);
    EXPECT_TRUE(music.IsPlayingOrPaused(0));
    EXPECT_FALSE(music.IsPlaying(0));

    music.ResumeAllMusic();
    EXPECT_EQ(music.Song(0).mState, State::Playing);
    EXPECT_EQ(music.Song(1).mState, State::Playing);
    EXPECT_EQ(music.Song(2).mState, State::Stopped);
}

// PauseOutput pauses songs only when mPauseSongsOnOutputPause is set. It marks the songs it
// paused, and resuming the output restarts only those. Song 1, which the caller paused, stays
// paused.
TEST(MusicInterfaceTest, OutputPauseResumesOnlyWhatItPaused) {
    FakeMusic music;
    music.LoadMusic(0, "a");
    music.LoadMusic(1, "b");
    music.PlayMusic(0, 0, false);
    music.PlayMusic(1, 0, false);
    music.PauseMusic(1);

    music.PauseOutput(true);
    EXPECT_EQ(music.Song(0).mState, State::Playing);

    music.mPauseSongsOnOutputPause = true;
    music.PauseOutput(true);
    EXPECT_EQ(music.Song(0).mState, State::Paused);
    EXPECT_TRUE(music.Song(0).mPausedByInterface);
    EXPECT_FALSE(music.Song(1).mPausedByInterface);
    music.PauseOutput(false);
    EXPECT_EQ(music.Song(0).mState, State::Playing);
    EXPECT_FALSE(music.Song(0).mPausedByInterface);
    EXPECT_EQ(music.Song(1).mState, State::Paused);
}

// Unloading a playing song logs Stop twice and then deletes the song. The slot is emptied but the
// table keeps 5 slots, so the slot can be loaded again. UnloadAll deletes b and c, for 3
// deletions, and empties the table. Stop and Update on an empty table then do nothing.
TEST(MusicInterfaceTest, UnloadStopsAndDeletesSongs) {
    FakeMusic music;
    music.LoadMusic(0, "a");
    music.LoadMusic(4, "b");
    music.PlayMusic(0, 0, false);
    music.UnloadMusic(0);
    EXPECT_FALSE(music.HasSong(0));
    EXPECT_EQ(music.GetSongSlots(), 5);
    EXPECT_EQ(music.mLog.songsDeleted, 1);
    EXPECT_EQ(music.mLog.calls, (std::vector<std::string>{"a Play 0 loop", "a Stop", "a Stop"}));
    EXPECT_TRUE(music.LoadMusic(0, "c"));

    music.UnloadAllMusic();
    EXPECT_EQ(music.GetSongSlots(), 0);
    EXPECT_EQ(music.mLog.songsDeleted, 3);
    music.StopAllMusic();
    music.Update();
}

// Amplify, seek and channel update go straight to the song's device, unchanged and in call order.
TEST(MusicInterfaceTest, ForwardedSongOperations) {
    FakeMusic music;
    music.LoadMusic(1, "a");
    music.SetAmplify(1, 1.5);
    music.SeekFromEnd(1, 4096);
    music.UpdateChannel(1, 200);
    EXPECT_EQ(music.mLog.calls,
              (std::vector<std::string>{"a SetAmplify 1.500000", "a SeekFromEnd 4096", "a UpdateChannel 200"}));
}

// Each source path is loaded into a new song at the same index. Index 5 was already taken, so the
// copy's LoadMusic fails there and its own song stays. A plain MusicInterface or nullptr as the
// source returns false.
TEST(MusicInterfaceTest, CopySongsFromLoadsTheSamePathsAtTheSameIndexes) {
    FakeMusic source;
    source.LoadMusic(1, "music/one.ogg");
    source.LoadMusic(5, "music/five.ogg");
    FakeMusic copy;
    copy.LoadMusic(5, "music/mine.ogg");
    EXPECT_TRUE(copy.CopySongsFrom(&source));
    EXPECT_EQ(copy.GetSong(1)->mPath, "music/one.ogg");
    EXPECT_EQ(copy.GetSong(5)->mPath, "music/mine.ogg");
    EXPECT_NE(copy.GetSong(1), source.GetSong(1));

    MusicInterface silent;
    EXPECT_FALSE(copy.CopySongsFrom(&silent));
    EXPECT_FALSE(copy.CopySongsFrom(nullptr));
}

// The base interface loads nothing and ignores play, fade and update. It never sees the static
// song-ended flag and does not use MP3 music, and neither does the FakeMusic device.
TEST(MusicInterfaceTest, SilentInterfacePlaysNothing) {
    MusicInterface silent;
    EXPECT_FALSE(silent.LoadMusic(0, "music/a.ogg"));
    silent.PlayMusic(0, 0, false);
    silent.FadeIn(0, 0, 0.1, false);
    silent.Update();
    EXPECT_FALSE(silent.HasSong(0));
    EXPECT_FALSE(silent.IsPlaying(0));
    EXPECT_FALSE(silent.IsPlayingOrPaused(0));
    DefMusicInterface::NotifySongEnded();
    EXPECT_FALSE(silent.TakeSongEnded());
    EXPECT_FALSE(silent.UsesMp3Music());
    FakeMusic device;
    EXPECT_FALSE(device.UsesMp3Music());
}
