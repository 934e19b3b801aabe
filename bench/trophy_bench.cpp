// The 96 trophy pictures made from cold caches (every tinted copy and picture released first), beside drawing the
// same cups, bases and decorations untinted into pictures of the same sizes: the difference is the tinting and the
// cropping. The pictures are plain gradients at the data set's sizes; no font is bound, so names are not drawn.
#include "game/data/LevelParser.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

// Cups and decorations about the size the trophy art has.
class TrophyArt {
public:
    TrophyArt() {
        for (int id = 610; id <= 625; ++id) {
            auto image = std::make_unique<Lumo::MemoryImage>();
            int w = id >= 618 ? 60 : 70;
            int h = id >= 623 ? 30 : 80;
            image->Create(w, h);
            uint32_t* bits = image->GetBits();
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    bits[y * w + x] = 0xFF000000u | static_cast<uint32_t>((x * 4) << 16 | (y * 3) << 8 | (id & 0xFF));
            }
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
        LoadGameStrings(std::string(MERVALE_SOURCE_DIR) + "/data/strings/strings.xml");
        trophies.DefineTrophies();
    }
    TrophyArt art;
    LevelParser levels;
    TrophyMgr trophies;
};

void BM_TrophyPicturesCold(benchmark::State& state) {
    TrophySetup setup;
    for (auto _ : state) {
        setup.trophies.ReleaseImages();
        for (int i = 0; i < setup.trophies.GetTrophyCount(); ++i)
            benchmark::DoNotOptimize(setup.trophies.GetTrophy(i, true)->picture.get());
    }
    state.SetItemsProcessed(state.iterations() * setup.trophies.GetTrophyCount());
}
BENCHMARK(BM_TrophyPicturesCold)->Unit(benchmark::kMillisecond);

// The same images drawn as they are into pictures of the sizes the trophies get.
void BM_TrophyImagesUntinted(benchmark::State& state) {
    TrophySetup setup;
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < setup.trophies.GetTrophyCount(); ++i) {
        TrophyInfo* trophy = setup.trophies.GetTrophy(i, true);
        sizes.emplace_back(trophy->picture->GetWidth(), trophy->picture->GetHeight());
    }
    Lumo::Image* cup = FetchImageById(IMAGE_TROPHY_TROPHY1_ID);
    Lumo::Image* base = FetchImageById(IMAGE_TROPHY_TROPHY1_BASE_ID);
    Lumo::Image* decoration = FetchImageById(IMAGE_TROPHY_FLAIR_BIGLAUREL_ID);
    for (auto _ : state) {
        for (const auto& size : sizes) {
            Lumo::MemoryImage picture;
            picture.Create(size.first, size.second);
            Lumo::Graphics g(&picture);
            g.DrawImage(decoration, 0, 15);
            g.DrawImage(cup, 30, 0);
            g.DrawImage(base, 42, 80);
            benchmark::DoNotOptimize(picture.GetBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sizes.size()));
}
BENCHMARK(BM_TrophyImagesUntinted)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
