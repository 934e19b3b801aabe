// A resource group loaded one step at a time on the application's real loading thread while the main loop runs:
// progress rises to 1, and an image whose pixels are read on the loading thread leaves the loop's timer alone.
#include "ResourceTestSupport.h"
#include "TestUtil.h"
#include "graphics/MemoryImage.h"
#include "graphics/NativeImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace Lumo;
using namespace ResourceTest;
using namespace TestSupport;

namespace {

// Loads the group "Thread" one resource per step that the test allows.
class SteppedLoadingApp : public LumoAppBase {
public:
    void LoadingThreadProc() override {
        ResourceManager& resources = *mResourceManager;
        mNumLoadingThreadTasks = resources.GetNumResources("Thread");
        resources.StartLoadResources("Thread");
        while (mCompletedLoadingThreadTasks < mNumLoadingThreadTasks) {
            const int step = mCompletedLoadingThreadTasks + 1;
            TestUtil::WaitUntil("the test allows load step " + std::to_string(step), [&] { return allowed >= step; });
            if (!resources.LoadNextResource())
                break;
            ++mCompletedLoadingThreadTasks;
        }
        endedCleanly = !resources.LoadNextResource() && !resources.HadError();
    }

    std::atomic<int> allowed{0};
    std::atomic<bool> endedCleanly{false};
};

class ResourceLoadingThreadTest : public ResourceLoadTest {
protected:
    void SetUp() override {
        mFolder.reset(new GameFolder());
        mStepped = new SteppedLoadingApp();
        mApp.reset(mStepped);
        mApp->Init();
        ASSERT_TRUE(mApp->mResourceManager->ParseResourcesFile("properties/resources.xml")) << Error();
    }

    SteppedLoadingApp* mStepped = nullptr;
};

TEST_F(ResourceLoadingThreadTest, AGroupLoadsStepByStepWhileTheMainLoopRuns) {
    SteppedLoadingApp& app = *mStepped;
    const int total = Resources().GetNumResources("Thread");
    ASSERT_EQ(total, 5);
    app.StartLoadingThread();
    std::vector<double> progress;
    const int updatesBefore = app.mUpdateCount;
    for (int step = 1; step <= total; ++step) {
        for (int i = 0; i < 20; ++i) {
            app.UpdateAppStep(nullptr);
            progress.push_back(app.GetLoadingThreadProgress());
        }
        // Time passes; whatever the loading thread does, the loop's own timer must not move.
        mClock.Advance(7);
        const uint32_t lastClock = app.mLastClock;
        const double accumulated = app.mTimeAccumulator;
        app.allowed = step;
        ASSERT_TRUE(TestUtil::WaitUntil("load step " + std::to_string(step) + " done",
                                        [&] { return app.mCompletedLoadingThreadTasks >= step; }));
        EXPECT_EQ(app.mLastClock, lastClock) << step;
        EXPECT_EQ(app.mTimeAccumulator, accumulated) << step;
    }
    ASSERT_TRUE(
        TestUtil::WaitUntil("the loading thread completed", [&] { return app.mLoadingThreadCompleted.load(); }));
    while (!app.mLoadingCompletionNoticed)
        app.UpdateAppStep(nullptr);
    progress.push_back(app.GetLoadingThreadProgress());

    EXPECT_TRUE(app.endedCleanly);
    EXPECT_GT(app.mUpdateCount, updatesBefore + total) << "the main loop ran meanwhile";
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1], progress[i]) << i;
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](double p) { return p > 0 && p < 1; }));

    // The delayed image read its pixels on the loading thread (to check them for a native surface).
    auto* lazy = dynamic_cast<NativeImage*>(Resources().GetImageThrow("IMAGE_LAZY").GetMemoryImage());
    ASSERT_NE(lazy, nullptr);
    EXPECT_TRUE(lazy->mNativeResident);
    EXPECT_NE(lazy->mLoadRequest, nullptr);
    EXPECT_GE(Resources().GetSoundThrow("SOUND_T"), 0);
    EXPECT_NE(Resources().GetFontThrow("FONT_T"), nullptr);
    app.Shutdown();
}

} // namespace
