// The 96 trophy pictures made from cold caches (every tinted copy and picture released first), beside making the
// same pictures from the same cups, bases and decorations untinted (every trophy's tier set to none for the run):
// the difference is the tinting. The art is the built data tree's (images/trophy/); no font is bound, so names are
// not drawn.
#include "game/data/LevelParser.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// The trophy art (ids 610-625) read from the data tree and bound to its ids while the object lives:
// IMAGE_TROPHY_FLAIR_WINGS is images/trophy/trophy_flair_wings.png.
class TrophyArt {
public:
    TrophyArt() {
        for (int id = IMAGE_TROPHY_FLAIR_BIGLAUREL_ID; id <= IMAGE_TROPHY_TROPHY4_BASE_ID; ++id) {
            std::string name = ResourceNameTable[id] + std::strlen("IMAGE_");
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::string path = std::string(MERVALE_DATA_DIR) + "/images/trophy/" + name + ".png";
            Lumo::ImageLoadRequest request(path, false);
            std::unique_ptr<Lumo::ImageLib::Image> png(Lumo::ImageLib::ReadPNG(path, request));
            if (!png) {
                std::fprintf(stderr, "cannot read %s\n", path.c_str());
                std::abort();
            }
            auto image = std::make_unique<Lumo::MemoryImage>();
            image->Create(png->mWidth, png->mHeight);
            std::memcpy(image->GetBits(), png->GetBits(), size_t(png->mWidth) * size_t(png->mHeight) * 4);
            Lumo::Image** slot = FetchImageSlotById(static_cast<ResourceId>(id));
            mSaved.emplace_back(slot, *slot);
            *slot = image.get();
            mImages.push_back(std::move(image));
        }
    }
    ~TrophyArt() {
        for (auto& saved : mSaved)
            *saved.first = saved.second;
    }

private:
    std::vector<std::unique_ptr<Lumo::MemoryImage>> mImages;
    std::vector<std::pair<Lumo::Image**, Lumo::Image*>> mSaved;
};

struct TrophySetup {
    TrophySetup() : trophies(&levels) {
        static TrophyArt* art = new TrophyArt();
        (void)art;
        LoadGameStrings(std::string(MERVALE_SOURCE_DIR) + "/data/strings/strings.xml");
        trophies.DefineTrophies();
    }
    LevelParser levels;
    TrophyMgr trophies;
};

// Every trophy's picture made anew, each run from released caches.
void MakePicturesCold(benchmark::State& state, TrophyMgr& trophies) {
    for (auto _ : state) {
        trophies.ReleaseImages();
        for (int i = 0; i < trophies.GetTrophyCount(); ++i)
            benchmark::DoNotOptimize(trophies.GetTrophy(i, true)->picture.get());
    }
    state.SetItemsProcessed(state.iterations() * trophies.GetTrophyCount());
}

// The same pictures with every trophy untinted: the cups and decorations are drawn as they are. Either run measures
// several times slower when it follows the other in one process than alone (not explained yet): compare them in
// separate runs (--benchmark_filter).
void BM_TrophyPicturesUntinted(benchmark::State& state) {
    TrophySetup setup;
    for (int i = 0; i < setup.trophies.GetTrophyCount(); ++i)
        setup.trophies.GetTrophy(i, false)->tier = 0;
    MakePicturesCold(state, setup.trophies);
}
BENCHMARK(BM_TrophyPicturesUntinted)->Unit(benchmark::kMillisecond);

void BM_TrophyPicturesCold(benchmark::State& state) {
    TrophySetup setup;
    MakePicturesCold(state, setup.trophies);
}
BENCHMARK(BM_TrophyPicturesCold)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
