// The game's start: from Init (parameters, strings, level data, manifest, the first three groups) to the loading
// screen's first frame, and on through the loading thread to the end of loading (the main menu), on the built
// Mervale.pak. Headless: the display is an in-memory screen drawn in software, with real threads and clock (the
// SDL display asks for OpenGL, which SDL's dummy driver has not). Beside data_bench's group loads, the difference
// is what the game adds: its data files, binding, the loop and the drawing while the thread loads.
#include "ScratchFile.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/Paths.h"
#include "game/app/MyApp.h"
#include "graphics/MemoryNativeImage.h"
#include "platform/NativeDisplay.h"
#include "platform/Platform.h"
#include "widget/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>

using namespace Lumo;

namespace {

// A headless platform: an in-memory display of the default format, real threads, no alerts shown.
class BenchPlatform : public Platform {
public:
    using Platform::Platform;
    int CreateDisplay(bool) override {
        if (!mApp->mDisplay)
            mApp->mDisplay = new NativeDisplay(mApp);
        NativeDisplay* display = mApp->mDisplay;
        mApp->PreDisplayCreate();
        display->mAppWidth = mApp->ComputeWindowWidth();
        display->mAppHeight = mApp->ComputeWindowHeight();
        display->mOutputWidth = display->mAppWidth;
        display->mOutputHeight = display->mAppHeight;
        display->mPresentationRect = Rect(0, 0, display->mOutputWidth, display->mOutputHeight);
        display->SetDefaultFormat();
        mApp->mDisplayWindowed = mApp->mWindowed;
        mApp->ApplyDeferredImageWork();
        mApp->mWidgetManager->screenImage = display->GetScreenImage();
        mApp->mWidgetManager->MarkAllDirty();
        mApp->PostDisplayCreate();
        return RESULT_OK;
    }
    void DestroyDisplay() override {
        delete mApp->mDisplay;
        mApp->mDisplay = nullptr;
    }
    bool Present(int) override { return true; }
    int MessageBox(const UniString&, const UniString&, int, int) override { return MB_RESULT_CANCEL; }
    uint64_t GetCurrentThreadId() override { return uint64_t(pthread_self()); }
    ThreadHandle CreateThread(ThreadProc proc, void* argument) override { return new std::thread(proc, argument); }
    void WaitThread(ThreadHandle handle) override {
        auto* thread = static_cast<std::thread*>(handle);
        if (!thread)
            return;
        thread->join();
        delete thread;
    }
    NativeImage* NewNativeImage() override { return new MemoryNativeImage(mApp->mDisplay); }
};

Platform* MakeBenchPlatform(LumoAppBase* app) {
    return new BenchPlatform(app);
}

// A scratch working folder holding a copy of the built archive (the game mounts it itself).
class GameFolder {
public:
    GameFolder() {
        mFolder = Scratch::MakeFolder("mervale-app-bench-");
        std::ifstream in(std::string(MERVALE_DATA_DIR) + "/Mervale.pak", std::ios::binary);
        std::ofstream out(mFolder + "/Mervale.pak", std::ios::binary);
        out << in.rdbuf();
        mPrevious = GetCurrentFolder();
        ChangeFolder(mFolder);
        SetPlatformFactory(&MakeBenchPlatform);
    }
    ~GameFolder() {
        SetPlatformFactory(nullptr);
        ChangeFolder(mPrevious);
        Scratch::RemoveTree(mFolder);
    }

private:
    std::string mFolder;
    std::string mPrevious;
};

// Shuts the game down and destroys it (untimed by the callers).
void End(std::unique_ptr<Mervale::MyApp>& app) {
    app->Shutdown();
    if (app->mRunning) {
        app->mRunning = false;
        app->FlushDeletedWidgets();
        app->WaitForLoadingThread();
    }
    app.reset();
    // The application leaves the archive's table mounted; the next start mounts the archive anew.
    DeleteFileTable();
}

void BM_InitToTheLoadingScreensFirstFrame(benchmark::State& state) {
    GameFolder folder;
    for (auto _ : state) {
        auto app = std::make_unique<Mervale::MyApp>();
        app->Init();
        if (app->mLoadingScreen == nullptr) {
            state.SkipWithError("no loading screen after Init");
            break;
        }
        app->Redraw(true);
        state.PauseTiming();
        End(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitToTheLoadingScreensFirstFrame)->Unit(benchmark::kMillisecond);

// Runs the loop step by step from Init until the condition holds; false when the game ended first.
bool RunUntil(Mervale::MyApp& app, bool (*done)(Mervale::MyApp&)) {
    app.Init();
    app.mOwnsLoop = false;
    app.Start();
    while (!done(app) && !app.mShutdown)
        app.UpdateAppStep(nullptr);
    return done(app);
}

// Until the main loop has noticed that the loading thread finished: Init, the first groups, and the loading
// thread's 504 resources while the maker's logo plays.
void BM_InitToTheEndOfLoading(benchmark::State& state) {
    GameFolder folder;
    for (auto _ : state) {
        auto app = std::make_unique<Mervale::MyApp>();
        if (!RunUntil(*app, [](Mervale::MyApp& a) { return a.mLoadingCompletionNoticed; })) {
            state.SkipWithError("the game ended before loading finished");
            break;
        }
        state.PauseTiming();
        End(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitToTheEndOfLoading)->Unit(benchmark::kMillisecond);

// Until FinishLoading has shown the main menu: the maker's logo lasts 200 updates (2 s) whatever the loading
// takes, so this is about 2 s when loading keeps within the logo.
void BM_InitToFinishLoading(benchmark::State& state) {
    GameFolder folder;
    for (auto _ : state) {
        auto app = std::make_unique<Mervale::MyApp>();
        if (!RunUntil(*app, [](Mervale::MyApp& a) { return a.mMainMenu != nullptr; })) {
            state.SkipWithError("the game ended before the main menu");
            break;
        }
        state.PauseTiming();
        End(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitToFinishLoading)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
