// The game's effects player: holding back repeats, delays, and the channel settings.
#include "game/model/SoundMgr.h"

#include "RecordingSound.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// SetUp gives the application a recording sound manager; the fixture keeps the pointer to read
// back plays and channels.
class SoundMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        sounds = new TestSupport::RecordingSoundManager();
        app.mSoundManager = sounds;
    }
    // Moves only the update counter the throttle measures against; delayed sounds count
    // SoundMgr::Update calls instead.
    void Advance(int updates) { app.mUpdateCount += updates; }

    TestSupport::TestEnvironment env;
    Lumo::LumoAppBase app;
    TestSupport::RecordingSoundManager* sounds = nullptr;
    SoundMgr mgr;
};

TEST_F(SoundMgrTest, ARepeatWithinTheIntervalIsHeldBackAndItsChannelReleased) {
    mgr.Request(5, 5);
    mgr.Request(5, 5);
    EXPECT_EQ(sounds->mPlayed, std::vector<int>{5});
    ASSERT_EQ(sounds->mChannels.size(), 2u);
    // The held-back repeat still took a second channel, which was released without playing.
    EXPECT_TRUE(sounds->mChannels[1]->mReleased);
    EXPECT_FALSE(sounds->mChannels[1]->mPlaying);
    // At update 4 the gap is under the interval of 5; at update 5 it plays, so held-back requests
    // do not renew the last play.
    Advance(4);
    mgr.Request(5, 5);
    EXPECT_EQ(sounds->mPlayed.size(), 1u);
    Advance(1);
    mgr.Request(5, 5);
    EXPECT_EQ(sounds->mPlayed, (std::vector<int>{5, 5}));
    // Another sound is not held back by this one.
    mgr.Request(6, 5);
    EXPECT_EQ(sounds->mPlayed, (std::vector<int>{5, 5, 6}));
}

// Same sound and interval at one update: the high pitch plays and the second low one is held back,
// so repeats are kept per sound and pitch.
TEST_F(SoundMgrTest, EachPitchIsHeldBackOnItsOwn) {
    SoundRequest low;
    low.soundId = 7;
    low.minInterval = 10;
    low.pitch = -2;
    SoundRequest high = low;
    high.pitch = 3;
    mgr.Play(low);
    mgr.Play(high);
    mgr.Play(low);
    EXPECT_EQ(sounds->mPlayed, (std::vector<int>{7, 7}));
}

TEST_F(SoundMgrTest, AnIntervalBelowOneIsAlwaysHeardButStillRecorded) {
    mgr.Request(8, 0);
    mgr.Request(8, 0);
    EXPECT_EQ(sounds->mPlayed.size(), 2u);
    // The interval-0 plays still set the last play to update 0, so at update 9 an interval of 10
    // holds the next one back.
    Advance(9);
    mgr.Request(8, 10);
    EXPECT_EQ(sounds->mPlayed.size(), 2u);
    Advance(1);
    mgr.Request(8, 10);
    EXPECT_EQ(sounds->mPlayed.size(), 3u);
}

// PlayDelayed takes the sound, a delay in SoundMgr updates and the interval; sounds due together
// play in the order asked, and a delay of 0 plays at once.
TEST_F(SoundMgrTest, DelaysCountUpdatesAndClearDropsThem) {
    mgr.PlayDelayed(1, 1, 1);
    mgr.PlayDelayed(3, 3, 1);
    mgr.PlayDelayed(2, 1, 1);
    EXPECT_TRUE(sounds->mPlayed.empty());
    mgr.Update();
    EXPECT_EQ(sounds->mPlayed, (std::vector<int>{1, 2}));
    mgr.Update();
    EXPECT_EQ(sounds->mPlayed.size(), 2u);
    mgr.Update();
    EXPECT_EQ(sounds->mPlayed, (std::vector<int>{1, 2, 3}));
    mgr.PlayDelayed(4, 2, 1);
    mgr.Update();
    // Sound 4 still had one update to go; Clear drops it.
    mgr.Clear();
    mgr.Update();
    EXPECT_EQ(sounds->mPlayed.size(), 3u);
    mgr.PlayDelayed(9, 0, 1);
    EXPECT_EQ(sounds->mPlayed.back(), 9);
}

// The delayed copy comes due at update 2, only 2 after the request's play at 0, and is held back
// without renewing that play, so update 5 is heard.
TEST_F(SoundMgrTest, TheThrottleAppliesWhenADelayedSoundPlays) {
    mgr.PlayDelayed(5, 2, 5);
    mgr.Request(5, 5);
    Advance(1);
    mgr.Update();
    Advance(1);
    mgr.Update();
    EXPECT_EQ(sounds->mPlayed, std::vector<int>{5});
    Advance(3);
    mgr.Request(5, 5);
    EXPECT_EQ(sounds->mPlayed.size(), 2u);
}

TEST_F(SoundMgrTest, VolumePitchAndPanAreSetOnlyWhenGiven) {
    SoundRequest request;
    request.soundId = 3;
    request.volume = 0.5f;
    request.pitch = 2;
    request.pan = -0.25f;
    request.playVariant = 1;
    mgr.Play(request);
    // Only the fields set become calls; a pan of -0.25 reaches the channel as -2500, and
    // playVariant 1 makes the play a playonce.
    EXPECT_EQ(sounds->mCalls,
              (std::vector<std::string>{"get 3", "volume 3 0.5", "pitch 3 2", "pan 3 -2500", "playonce 3 auto=1"}));
    sounds->mCalls.clear();
    mgr.Request(4, 1);
    EXPECT_EQ(sounds->mCalls, (std::vector<std::string>{"get 4", "play 4 looping=0 auto=1"}));
}

TEST_F(SoundMgrTest, NoChannelNoSoundAndNoRecord) {
    sounds->mNoChannels = true;
    // No channel means no record, so the next request at the same update plays.
    mgr.Request(5, 5);
    EXPECT_TRUE(mgr.lastPlays.empty());
    sounds->mNoChannels = false;
    mgr.Request(5, 5);
    EXPECT_EQ(sounds->mPlayed, std::vector<int>{5});
}

TEST_F(SoundMgrTest, PlaySoundPlaysOnceOnTheApplication) {
    PlaySound(11);
    PlaySound(11);
    EXPECT_EQ(sounds->mPlayed, (std::vector<int>{11, 11}));
    EXPECT_EQ(sounds->mCalls.back(), "play 11 looping=0 auto=1");
}

} // namespace
