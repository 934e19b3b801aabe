// The sound manager over the audio layer: ids handed out from the top, the extension search, the decoded-sound
// cache and its time stamps, the purge and reload of idle sounds, and the channel slots.
#include "ArchiveWriter.h"
#include "AudioTestSupport.h"
#include "TestPlatform.h"
#include "app/MemoryPurge.h"
#include "audio/backend/AudioSample.h"
#include "audio/backend/MixerSoundManager.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Lumo;
using namespace AudioTest;
using TestSupport::ManualClock;

namespace {

// Reads the 16-bit little-endian value whose low byte is at offset at, so bytes 0x34, 0x12 give
// 0x1234. The tests use it on WAVE header fields: the format tag at 20, channels at 22, block
// align at 32 and bits per sample at 34.
uint16_t Le16(const std::vector<unsigned char>& bytes, size_t at) {
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// Joins two 16-bit halves into a 32-bit value, with the lower half at at and the upper half at at
// + 2. The tests read the sample rate at 24, the byte rate at 28 and the data size at 40 with it.
uint32_t Le32(const std::vector<unsigned char>& bytes, size_t at) {
    return uint32_t(Le16(bytes, at)) | uint32_t(Le16(bytes, at + 2)) << 16;
}

// Casts the generic sound info to MixerSoundInfo so that a test can reach mLoadedPath and
// GetSample. It is only called on ids loaded by a MixerSoundManager.
MixerSoundInfo* InfoOf(MixerSoundManager& manager, int id) {
    return static_cast<MixerSoundInfo*>(manager.GetSoundInfo(id));
}

// Each test body builds its managers after the fixture's members. So the manual output and the
// scratch working folder are already in place when a manager opens audio or looks for files.
class DefSoundManagerTest : public ::testing::Test {
protected:
    // Unmounts any archive a test mounted and drops the file table, so the next test sees only the
    // plain files of its own folder.
    void TearDown() override {
        RemovePakInterface();
        DeleteFileTable();
    }

    // Packs the named fixtures under the given archive names and mounts the archive (again).
    void MountArchive(const std::vector<std::pair<std::string, std::string>>& members) {
        // Clears the previous mount first, so a second call replaces the archive instead of
        // stacking another one. Each member is packed under its archive name from the named
        // fixture, written to data.pak in the scratch folder, and then mounted.
        RemovePakInterface();
        DeleteFileTable();
        Wxpak::ArchiveWriter writer(Wxpak::Compression::Auto);
        std::string error;
        for (const auto& member : members)
            ASSERT_TRUE(writer.Add(member.first, SoundFixture(member.second), error)) << error;
        ASSERT_TRUE(writer.Write(mFolder / "data.pak", error)) << error;
        ASSERT_TRUE(MountPackFile(mFolder / "data.pak", 0));
    }

    // Declared first, so it is constructed before the folder and before any manager, as
    // ManualOutput requires.
    ManualOutput mOutput;
    ScratchFolder mFolder;
};

// The first name gets 255 and the next gets 254. Loading a name again returns its old id and takes
// no new slot. The byte total is two sounds of 4410 mono 16-bit frames at 2 bytes each, 17640.
TEST_F(DefSoundManagerTest, IdsAreHandedOutFromTheTopAndANameKeepsItsId) {
    mFolder.CopyFixture("tone1k.wav", "sounds/a.wav");
    mFolder.CopyFixture("tone1k.wav", "sounds/b.wav");
    MixerSoundManager manager(nullptr);
    EXPECT_EQ(manager.GetFreeSoundId(), 0);
    EXPECT_EQ(manager.LoadSound("sounds/a.wav"), 255);
    EXPECT_EQ(manager.LoadSound("sounds/b.wav"), 254);
    EXPECT_EQ(manager.LoadSound("sounds/a.wav"), 255);
    EXPECT_EQ(manager.GetNumSounds(), 2);
    EXPECT_EQ(manager.GetTotalSoundBytes(), 2 * 4410 * 2);
    // After the release, id 255 gives no instance. Ids outside 0..255, such as 256 and -1, give
    // nullptr from the getter and false from the loaders and setters.
    manager.ReleaseSound(255);
    EXPECT_EQ(manager.GetNumSounds(), 1);
    EXPECT_EQ(manager.GetSoundInstance(255), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(256), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(-1), nullptr);
    EXPECT_FALSE(manager.LoadSound(256, "sounds/a.wav"));
    EXPECT_FALSE(manager.SetBaseVolume(256, 0.5));
}

// A missing file returns -1 but keeps the id reserved for the name, so the count is 1. Once the
// file exists, the same name loads under 255 instead of taking a new id.
TEST_F(DefSoundManagerTest, ANameWhoseFileFailedIsTriedAgainNotHandedOut) {
    MixerSoundManager manager(nullptr);
    EXPECT_EQ(manager.LoadSound("sounds/late.wav"), -1);
    EXPECT_EQ(manager.LoadSound("sounds/late.wav"), -1);
    EXPECT_EQ(manager.GetNumSounds(), 1) << "the id stays assigned to the name";
    mFolder.CopyFixture("tone1k.wav", "sounds/late.wav");
    EXPECT_EQ(manager.LoadSound("sounds/late.wav"), 255);
    EXPECT_NE(manager.GetSoundInstance(255), nullptr);
}

TEST_F(DefSoundManagerTest, ANameWithoutExtensionFindsTheOggBeforeTheWav) {
    mFolder.CopyFixture("tone1k.ogg", "sounds/click.ogg");
    mFolder.CopyFixture("tone1k.wav", "sounds/click.wav");
    mFolder.CopyFixture("tone1k.wav", "sounds/only.wav");
    MixerSoundManager manager(nullptr);
    const int click = manager.LoadSound("sounds/click");
    ASSERT_GE(click, 0);
    EXPECT_EQ(InfoOf(manager, click)->GetSample()->GetFormat(), SampleFormat::F32) << "decoded from the Ogg file";
    const int only = manager.LoadSound("sounds/only");
    ASSERT_GE(only, 0);
    EXPECT_EQ(InfoOf(manager, only)->GetSample()->GetFormat(), SampleFormat::S16);
    EXPECT_EQ(manager.LoadSound("sounds/none"), -1);
    // A WAVE file is never cached, whatever the case of its extension.
    mFolder.CopyFixture("tone1k.wav", "sounds/upper.WAV");
    EXPECT_GE(manager.LoadSound("sounds/upper.WAV"), 0);
    EXPECT_FALSE(PathExists(mFolder / "cached/sounds/only.wav"));
    EXPECT_FALSE(PathExists(mFolder / "cached/sounds/upper.wav"));
    EXPECT_TRUE(PathExists(mFolder / "cached/sounds/click.wav"));
}

// The cache file takes the archive member's date as its time. Its header must then read tag 3, 32
// bits, block align 4 (mono float) and byte rate 44100 × 4 = 176400, with a data size of 4410
// frames × 4 = 17640.
TEST_F(DefSoundManagerTest, TheCacheIsWrittenOnceWithTheSourcesTimeReusedAndRenewedAfterARepack) {
    MountArchive({{"sounds/click.ogg", "tone1k.ogg"}});
    const std::string cache = mFolder / "cached/sounds/click.wav";
    const int32_t packedTime = GetPakInterface()->GetFileDate("sounds/click.ogg");
    int first = 0;
    {
        MixerSoundManager manager(nullptr);
        first = manager.LoadSound("sounds/click");
        ASSERT_GE(first, 0);
        EXPECT_EQ(InfoOf(manager, first)->mLoadedPath, GetCacheFolder() + "sounds/click.wav");
    }
    ASSERT_TRUE(PathExists(cache));
    EXPECT_EQ(GetFileTime(cache), packedTime);
    std::vector<unsigned char> written = TestUtil::ReadFileBytes(cache);
    EXPECT_EQ(Le16(written, 20), 3) << "float samples are tagged as float";
    EXPECT_EQ(Le16(written, 34), 32);
    EXPECT_EQ(Le16(written, 32), 4);
    EXPECT_EQ(Le32(written, 28), 44100u * 4);
    EXPECT_EQ(Le32(written, 40), 4410u * 4);

    // The next run takes the cache as it is: silenced by hand (its time kept), it plays silence.
    std::memset(written.data() + 44, 0, written.size() - 44);
    TestUtil::WriteFileBytes(cache, written);
    ASSERT_TRUE(SetFileTime(cache, packedTime));
    {
        MixerSoundManager manager(nullptr);
        const int id = manager.LoadSound("sounds/click");
        ASSERT_GE(id, 0);
        manager.GetSoundInstance(id)->Play(false, true);
        EXPECT_EQ(PeakOf(mOutput.Mix(4410)), 0);
    }
    EXPECT_EQ(TestUtil::ReadFileBytes(cache), written);

    // A repack with another sound under the name gives the member another time: the cache is made again.
    MountArchive({{"sounds/click.ogg", "song.ogg"}});
    const int32_t newTime = GetPakInterface()->GetFileDate("sounds/click.ogg");
    ASSERT_NE(newTime, packedTime);
    {
        MixerSoundManager manager(nullptr);
        const int id = manager.LoadSound("sounds/click");
        ASSERT_GE(id, 0);
        EXPECT_EQ(InfoOf(manager, id)->GetSample()->GetChannels(), 2);
    }
    EXPECT_EQ(GetFileTime(cache), newTime);
    const std::vector<unsigned char> renewed = TestUtil::ReadFileBytes(cache);
    EXPECT_EQ(Le16(renewed, 22), 2);
    EXPECT_EQ(Le32(renewed, 24), 22050u);
}

// Calls WriteWavCache directly with an explicit time. Integer samples are tagged 1 (PCM) at 16
// bits, and the byte rate is the rate times the block align, e.g. stereo 44100 × 4 = 176400. Both
// bodies are compared from byte 44, the end of the plain header.
TEST_F(DefSoundManagerTest, IntegerSamplesAreCachedAsPcmWithTheirBlockSize) {
    mFolder.CopyFixture("tone1k.wav", "mono.wav");
    TestUtil::WriteFileBytes(mFolder / "stereo.wav", MakeWav16(Sine(200, 1000, 1000), 2, 44100));
    MixerSoundManager manager(nullptr);
    struct Case {
        const char* file;
        uint16_t channels;
        uint16_t blockAlign;
    } cases[] = {{"mono.wav", 1, 2}, {"stereo.wav", 2, 4}};
    for (const Case& c : cases) {
        const int id = manager.LoadSound(c.file);
        ASSERT_GE(id, 0);
        const std::string out = mFolder / (std::string("out-") + c.file);
        ASSERT_TRUE(manager.WriteWavCache(manager.GetSoundInfo(id), out, 1234567890));
        EXPECT_EQ(GetFileTime(out), 1234567890);
        const std::vector<unsigned char> written = TestUtil::ReadFileBytes(out);
        EXPECT_EQ(Le16(written, 20), 1);
        EXPECT_EQ(Le16(written, 22), c.channels);
        EXPECT_EQ(Le16(written, 32), c.blockAlign);
        EXPECT_EQ(Le32(written, 28), 44100u * c.blockAlign);
        EXPECT_EQ(Le16(written, 34), 16);
        // The body is the sample data as loaded.
        const std::vector<unsigned char> source = TestUtil::ReadFileBytes(mFolder / c.file);
        EXPECT_TRUE(std::equal(written.begin() + 44, written.end(), source.begin() + 44, source.end()));
    }
}

// The looping busy sound is playing, so only click is offered for purging. Its callback frees the
// decoded floats and returns the bytes freed, 4410 × 4 = 17640, which leaves busy's 4410 × 2 in
// the total. Asking for an instance afterwards reloads click, and a peak over 15000 shows the
// reloaded samples are real.
TEST_F(DefSoundManagerTest, APurgedIdleSoundIsLoadedAgainAndPlays) {
    mFolder.CopyFixture("tone1k.ogg", "sounds/click.ogg");
    mFolder.CopyFixture("tone1k.wav", "sounds/busy.wav");
    MixerSoundManager manager(nullptr);
    const int click = manager.LoadSound("sounds/click");
    const int busy = manager.LoadSound("sounds/busy");
    manager.GetSoundInstance(busy)->Play(true, false);

    std::vector<PurgeCandidate> candidates;
    manager.CollectPurgeCandidates(candidates);
    ASSERT_EQ(candidates.size(), 1u) << "a playing sound is not offered";
    EXPECT_EQ(candidates[0].data, manager.GetSoundInfo(click));
    EXPECT_EQ(candidates[0].callback(candidates[0].data), 4410u * 4);
    EXPECT_FALSE(manager.GetSoundInfo(click)->mLoaded);
    EXPECT_EQ(manager.GetTotalSoundBytes(), 4410 * 2);

    manager.StopAllSounds();
    SoundInstance* channel = manager.GetSoundInstance(click);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(manager.GetSoundInfo(click)->mLoaded);
    channel->Play(false, true);
    EXPECT_GT(PeakOf(mOutput.Mix(4410)), 15000);
}

// Thirty-two playing channels without auto-release fill every slot, so a 33rd request gets
// nullptr. A released channel frees exactly one slot: the next request succeeds and the one after
// it fails again.
TEST_F(DefSoundManagerTest, ThirtyTwoChannelsAtMost) {
    mFolder.CopyFixture("tone1k.wav", "tone.wav");
    ManualClock clock;
    MixerSoundManager manager(nullptr);
    const int id = manager.LoadSound("tone.wav");
    std::vector<SoundInstance*> channels;
    for (int i = 0; i < 32; ++i) {
        channels.push_back(manager.GetSoundInstance(id));
        ASSERT_NE(channels.back(), nullptr) << i;
        channels.back()->Play(true, false);
    }
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr);
    // A released channel's slot is taken again.
    channels[7]->Release();
    EXPECT_NE(manager.GetSoundInstance(id), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr);
}

// Auto-release channels go back to the pool when StopAllSounds stops them, so all 32 slots can be
// taken again.
TEST_F(DefSoundManagerTest, StoppedAutoReleaseChannelsAreReclaimed) {
    mFolder.CopyFixture("tone1k.wav", "tone.wav");
    ManualClock clock;
    MixerSoundManager manager(nullptr);
    const int id = manager.LoadSound("tone.wav");
    for (int i = 0; i < 32; ++i)
        manager.GetSoundInstance(id)->Play(true, true);
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr);
    manager.StopAllSounds();
    // Still auto-release after the stop: every slot is free again.
    for (int i = 0; i < 32; ++i)
        EXPECT_NE(manager.GetSoundInstance(id), nullptr) << i;
}

// The tone is 4410 frames long, so mixing 5000 frames plays it out. A channel played once with
// auto-release then reports itself stopped and released.
TEST_F(DefSoundManagerTest, ASoundThatEndsHandsItsAutoReleaseChannelBack) {
    mFolder.CopyFixture("tone1k.wav", "tone.wav");
    ManualClock clock;
    MixerSoundManager manager(nullptr);
    const int id = manager.LoadSound("tone.wav");
    SoundInstance* channel = manager.GetSoundInstance(id);
    channel->Play(false, true);
    EXPECT_FALSE(channel->IsReleased());
    mOutput.Mix(5000);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_TRUE(channel->IsReleased());
}

// A WAVE member is not cached, so mLoadedPath stays the member name instead of a path under the
// cache folder.
TEST_F(DefSoundManagerTest, ASoundInTheArchiveLoadsFromItsMember) {
    MountArchive({{"sounds/beep.wav", "tone1k.wav"}});
    MixerSoundManager manager(nullptr);
    const int id = manager.LoadSound("sounds/beep.wav");
    ASSERT_GE(id, 0);
    EXPECT_EQ(manager.GetSoundInfo(id)->mLoadedPath, "sounds/beep.wav");
    manager.GetSoundInstance(id)->Play(false, true);
    EXPECT_GT(PeakOf(mOutput.Mix(4410)), 15000);
}

// A plain SoundManager has nothing to copy, so the call returns false. From a MixerSoundManager,
// each sound is loaded again under the same id, here 17.
TEST_F(DefSoundManagerTest, CopySoundsFromTakesTheSameIds) {
    mFolder.CopyFixture("tone1k.wav", "tone.wav");
    MixerSoundManager first(nullptr);
    MixerSoundManager second(nullptr);
    ASSERT_TRUE(first.LoadSound(17, "tone.wav"));
    SoundManager silent;
    EXPECT_FALSE(second.CopySoundsFrom(&silent));
    EXPECT_TRUE(second.CopySoundsFrom(&first));
    EXPECT_EQ(second.GetSoundInfo(17)->mPath, "tone.wav");
    EXPECT_TRUE(second.GetSoundInfo(17)->mLoaded);
}

} // namespace
