// The game headless for the benchmarks that start it on the built Mervale.pak: an in-memory display drawn in
// software, real threads, and a scratch working folder with a copy of the archive.
#pragma once

#include "ScratchFile.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "graphics/MemoryNativeImage.h"
#include "platform/NativeDisplay.h"
#include "platform/Platform.h"
#include "widget/WidgetManager.h"

#include <fstream>
#include <pthread.h>
#include <string>
#include <thread>

namespace BenchGame {

using namespace Lumo;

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

inline Platform* MakeBenchPlatform(LumoAppBase* app) {
    return new BenchPlatform(app);
}

// A scratch working folder holding a copy of the built archive (the game mounts it itself), named from prefix, and
// the headless platform as the one applications make, while the object exists.
class GameFolder {
public:
    explicit GameFolder(const char* prefix) {
        mFolder = Scratch::MakeFolder(prefix);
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

} // namespace BenchGame
