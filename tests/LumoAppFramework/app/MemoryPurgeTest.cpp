/*
 * Tests memory purging and memory-use tracking. PurgeMemory gathers candidates from the sound
 * manager and from images, calls their free callbacks from the lowest priority value up, and stops
 * once the bytes freed reach the request. MemoryUseScope stamps an image with the current frame
 * number and marks it in use, and only the outermost scope reports the image's size change to the
 * application's memory count. The fixture installs FakeSounds as the application's sound manager
 * so its scripted holders join the candidates. The fixture also resets gFrameNumber afterwards,
 * because the tests set it.
 */
#include "app/MemoryPurge.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "audio/SoundManager.h"
#include "graphics/MemoryImage.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Lumo;
using namespace TestSupport;

namespace {

// A scripted purge candidate: its id is logged when it is freed and its bytes are reported as
// freed.
struct FakeHolder {
    int id;
    uint32_t bytes;
    std::vector<int>* log;
};

// Free callback for FakeHolder. It appends the id to the shared log so a test can check which
// holders were freed and in what order, then reports the holder's bytes.
uint32_t FreeFakeHolder(void* data) {
    FakeHolder* holder = static_cast<FakeHolder*>(data);
    holder->log->push_back(holder->id);
    return holder->bytes;
}

// A sound manager whose purge candidates are scripted holders.
class FakeSounds : public SoundManager {
public:
    // Each pair's first becomes the priority and a pointer into holders becomes the data, so
    // holders must not be reassigned while a purge is running.
    void CollectPurgeCandidates(std::vector<PurgeCandidate>& candidates) override {
        for (auto& entry : holders)
            candidates.emplace_back(entry.first, &entry.second, &FreeFakeHolder);
    }
    std::vector<std::pair<int32_t, FakeHolder>> holders;
};

class MemoryPurgeTest : public ::testing::Test {
protected:
    MemoryPurgeTest() {
        sounds = new FakeSounds();
        app.mSoundManager = sounds;
    }
    ~MemoryPurgeTest() override { gFrameNumber = 0; }

    TestEnvironment env;
    LumoAppBase app;
    FakeSounds* sounds;
    std::vector<int> log;
};

TEST_F(MemoryPurgeTest, StopsAtTheFirstCandidateThatReachesTheRequest) {
    // Appended out of order; by priority they free 300, 500 and 400 bytes.
    sounds->holders = {{30, {3, 400, &log}}, {10, {1, 300, &log}}, {20, {2, 500, &log}}};
    // Expected free calls per request. By priority the cumulative totals are 300, 800 and 1200. A
    // request of 800 stops after holder 2 because 300 + 500 meets it exactly, 900 needs holder 3,
    // and 5000 runs out of candidates after all three.
    struct Case {
        uint32_t bytes;
        std::vector<int> calls;
    } cases[] = {
        {0, {}}, {1, {1}}, {300, {1}}, {301, {1, 2}}, {700, {1, 2}}, {800, {1, 2}}, {900, {1, 2, 3}}, {5000, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        log.clear();
        PurgeMemory(c.bytes);
        EXPECT_EQ(log, c.calls) << c.bytes;
    }
}

// Only old is a candidate: its stamp 50 is below frame 100 and it holds bits. Current does not
// qualify under this test's expectations, and empty does not either despite its old stamp.
TEST_F(MemoryPurgeTest, OnlyImagesUsedBeforeThisFrameThatHoldABufferAreCandidates) {
    gFrameNumber = 100;
    MemoryImage old;
    old.SetBits(std::vector<uint32_t>(100, 0xFF000000).data(), 10, 10, false);
    old.SetPurgeMode(true);
    old.mUseStamp = 50;
    MemoryImage current;
    current.SetBits(std::vector<uint32_t>(100, 0xFF000000).data(), 10, 10, false);
    current.SetPurgeMode(true);
    MemoryImage empty;
    empty.Create(10, 10);
    empty.mUseStamp = 10;

    std::vector<PurgeCandidate> candidates;
    CollectPurgeCandidates(candidates);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].data, &old);
    EXPECT_EQ(candidates[0].priority, 50);
    // The candidate's priority is the use stamp, and freeing 10 × 10 pixels of 4 bytes reports
    // 400.
    EXPECT_EQ(candidates[0].callback(candidates[0].data), 400u);
    EXPECT_EQ(old.mBits, nullptr);
    EXPECT_EQ(candidates[0].callback(candidates[0].data), 0u) << "nothing left to free";

    // An older sound goes first, then the image; the request is met after the image.
    old.SetBits(std::vector<uint32_t>(100, 0xFF000000).data(), 10, 10, false);
    old.SetPurgeMode(true);
    old.mUseStamp = 50;
    // The sound at 40 frees 0, so the purge goes on to the image at 50, whose 400 bytes meet the
    // 100 asked for. The sound at 60 is then never called.
    sounds->holders = {{40, {7, 0, &log}}, {60, {8, 1000, &log}}};
    PurgeMemory(100);
    EXPECT_EQ(log, (std::vector<int>{7}));
    EXPECT_EQ(old.mBits, nullptr);
    EXPECT_NE(current.mBits, nullptr);
}

// The alpha data built inside the scopes adds 4 + 16 bytes, reported once when the outer scope
// closes.
TEST_F(MemoryPurgeTest, TheOutermostScopeReportsTheWholeChange) {
    gFrameNumber = 42;
    MemoryImage image;
    image.SetBits(std::vector<uint32_t>(4, 0xFF000000).data(), 2, 2, false);
    image.mUseStamp = 1;
    app.mMemoryUsed = 1000;
    {
        MemoryUseScope outer(&image);
        EXPECT_EQ(image.mUseStamp, 42);
        EXPECT_TRUE(image.mInUse);
        {
            MemoryUseScope inner(&image);
            image.GetRunLengthAlpha();
        }
        EXPECT_EQ(app.mMemoryUsed, 1000) << "the nested scope reports nothing";
        EXPECT_TRUE(image.mInUse);
        image.GetNativeAlphaData(nullptr);
    }
    EXPECT_FALSE(image.mInUse);
    EXPECT_EQ(app.mMemoryUsed, 1000 + 4 + 16);
    { MemoryUseScope unchanged(&image); }
    EXPECT_EQ(app.mMemoryUsed, 1020);
    // ReportMemoryUsage applies a signed delta straight to mMemoryUsed.
    ReportMemoryUsage(-20);
    EXPECT_EQ(app.mMemoryUsed, 1000);
}

} // namespace
