// Loading the game's data before the main menu: the groups the game loads from start to main menu ("Init",
// "Wexal", "LoadingScreen", "LoadingThread", "MainMenu" and, with "Localize" on, "Localization") from the built
// Mervale.pak through the resource manager, beside decoding the same pictures through the image library alone.
// The difference is what the manager adds: records, shared images, fonts and sounds (sounds come from the
// decoded-sound cache, filled by an untimed first round, as on every start after the first).
#include "ScratchFile.h"
#include "app/LumoAppBase.h"
#include "audio/backend/AudioDevice.h"
#include "audio/backend/MixerSoundManager.h"
#include "base/FileUtils.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"
#include "base/Paths.h"
#include "imagelib/ImageLib.h"
#include "resources/ResourceManager.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

const char* const kGroups[] = {"Init", "Wexal", "LoadingScreen", "LoadingThread", "MainMenu", "Localization"};

// A scratch folder (removed at the end) holding a copy of the built archive, made the working folder with the archive
// mounted.
class ArchiveFolder {
public:
    ArchiveFolder() {
        mFolder = Scratch::MakeFolder("mervale-data-bench-");
        std::ifstream in(std::string(MERVALE_DATA_DIR) + "/Mervale.pak", std::ios::binary);
        std::ofstream out(mFolder + "/Mervale.pak", std::ios::binary);
        out << in.rdbuf();
        out.close();
        mPrevious = GetCurrentFolder();
        ChangeFolder(mFolder);
        SetCacheFolder(mFolder + "/cached/");
        ImageLib::InstallReaders();
        mMounted = MountPackFile("Mervale.pak", 0);
    }
    ~ArchiveFolder() {
        RemovePakInterface();
        DeleteFileTable();
        ChangeFolder(mPrevious);
        Scratch::RemoveTree(mFolder);
    }
    bool Mounted() const { return mMounted; }

private:
    std::string mFolder;
    std::string mPrevious;
    bool mMounted = false;
};

// The picture paths of the groups, as the manifest names them.
std::vector<std::string> PicturesOfGroups(ResourceManager& resources) {
    std::vector<std::string> paths;
    for (const char* group : kGroups) {
        const ResourceManager::ResList* list = resources.GetGroupResources(group);
        if (!list)
            continue;
        for (const auto& record : *list)
            if (record->mType == ResourceManager::TYPE_IMAGE)
                paths.push_back(record->mPath);
    }
    return paths;
}

// Loads every group in order; the manager's error text when one fails, else empty. Counts the resources loaded.
std::string LoadGroups(ResourceManager& resources, int* loaded) {
    for (const char* group : kGroups) {
        if (!resources.LoadResources(group))
            return resources.GetErrorText().ToStdString();
        if (loaded)
            *loaded += resources.GetNumResources(group);
    }
    return std::string();
}

// Deletes the groups' resources and frees the pictures no one holds any more, as the next update would, so
// that the next round decodes them again.
void UnloadGroups(LumoAppBase& app) {
    for (const char* group : kGroups)
        app.mResourceManager->DeleteResources(group);
    app.FreeUnreferencedSharedImages();
}

void BM_GroupsBeforeTheMainMenuThroughTheResourceManager(benchmark::State& state) {
    SetManualAudioOutput(true);
    {
        ArchiveFolder folder;
        LumoAppBase app;
        app.mSoundManager = new MixerSoundManager(&app);
        ResourceManager& resources = *app.mResourceManager;
        if (!folder.Mounted() || !resources.ParseResourcesFile("properties/resources.xml")) {
            state.SkipWithError("the built archive does not mount or its manifest does not parse");
            return;
        }
        // One untimed round first fills the decoded-sound cache, as the first start of the game does.
        std::string error = LoadGroups(resources, nullptr);
        UnloadGroups(app);
        int loaded = 0;
        for (auto _ : state) {
            if (error.empty())
                error = LoadGroups(resources, &loaded);
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                break;
            }
            state.PauseTiming();
            UnloadGroups(app);
            state.ResumeTiming();
        }
        state.counters["resources"] = benchmark::Counter(double(loaded), benchmark::Counter::kAvgIterations);
    }
    SetManualAudioOutput(false);
}
BENCHMARK(BM_GroupsBeforeTheMainMenuThroughTheResourceManager)->Unit(benchmark::kMillisecond);

void BM_SamePicturesThroughTheImageLibrary(benchmark::State& state) {
    ArchiveFolder folder;
    // The application only reads the manifest here; it stays until the end, since its going also takes the
    // image readers and the mounted archive away.
    LumoAppBase app;
    if (!folder.Mounted() || !app.mResourceManager->ParseResourcesFile("properties/resources.xml")) {
        state.SkipWithError("the built archive does not mount or its manifest does not parse");
        return;
    }
    std::vector<std::string> paths = PicturesOfGroups(*app.mResourceManager);
    int64_t pixels = 0;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            ImageLoadRequest request(path, true);
            std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImage(request));
            if (image)
                pixels += int64_t(image->mWidth) * image->mHeight;
        }
    }
    state.counters["pictures"] = double(paths.size());
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_SamePicturesThroughTheImageLibrary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
