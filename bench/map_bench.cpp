// One frame of the campaign map at its fullest (the expert campaign: every region, the saucer and the mothership,
// all ten animations showing a cel, twenty city lights, all 80 markers with gold ones among them, the hovered
// marker's highlight, the info area and the level dialog with its pointer), drawn with the built data set's pictures
// and fonts, in software into an 800 x 600 in-memory screen and through the OpenGL device on llvmpipe under SDL's
// offscreen driver (timed to glFinish); beside each the map picture alone. The goal is well under the 10 ms update.
// Before timing, the software frame must be the same as the frame whose blits are drawn by the per-pixel rules.
#include "LoadedLibraries.h"
#include "PerPixelPicture.h"
#include "app/LumoAppBase.h"
#include "base/RefCount.h"
#include "game/app/ResourceBinding.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "game/screens/MapDialog.h"
#include "game/screens/MapScreen.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "platform/sdl/GL3DInterface.h"
#include "platform/sdl/SDLDisplay.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Mervale;

namespace {

class BenchGameApp : public GameApp {
public:
    MervaleProfile* GetCurrentProfile() override { return profile; }
    LevelParser* GetLevelParser() override { return parser; }

    MervaleProfile* profile = nullptr;
    LevelParser* parser = nullptr;
};

// The map's pictures and the fonts it writes with, loaded through the application (so that the OpenGL device can
// upload them) and bound to their ids while the object exists.
class MapArt {
public:
    explicit MapArt(Lumo::LumoAppBase& app) {
        std::ifstream table(MERVALE_SOURCE_DIR "/data/art/images.txt");
        std::string line;
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string name;
            std::string file;
            int w = 0;
            int h = 0;
            int rows = 1;
            fields >> name >> file >> w >> h >> rows;
            if (name.rfind("IMAGE_MAP_", 0) != 0)
                continue;
            const ResourceId id = FindResourceIdByName(name);
            Lumo::ImageLoadRequest request(std::string(MERVALE_DATA_DIR) + "/" + file, false);
            Lumo::MemoryImage* image = id == RESOURCE_ID_NONE ? nullptr : app.GetImage(request, true, false);
            if (image == nullptr)
                continue;
            image->mRows = rows;
            mImages.emplace_back(image);
            *static_cast<Lumo::Image**>(ResourceSlotTable[id]) = image;
        }
        for (int id : {FONT_MEDIUM_ID, FONT_TINY_ID, FONT_SMALL_ID, FONT_MAINMENU_BUTTON_2_ID}) {
            std::string base = ResourceNameTable[id] + 5;
            for (char& c : base)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            mFonts.emplace_back(new Lumo::ImageFont(&app, std::string(MERVALE_DATA_DIR) + "/fonts/" + base, false));
            *static_cast<Lumo::Font**>(ResourceSlotTable[id]) = mFonts.back().get();
        }
    }
    ~MapArt() { UnbindResources(); }
    bool Complete() const { return IMAGE_MAP_BACKGROUND != nullptr && IMAGE_MAP_DIALOG != nullptr; }

private:
    std::vector<std::unique_ptr<Lumo::Image>> mImages;
    std::vector<std::unique_ptr<Lumo::Font>> mFonts;
};

// The expert campaign with every level reached, a third of them perfect, the selection on level 34 and the pointer
// over level 41; every animation run until it shows a cel.
class FullMap {
public:
    FullMap() {
        static bool stringsLoaded = false;
        if (!stringsLoaded) {
            LoadGameStrings(MERVALE_SOURCE_DIR "/data/strings/strings.xml");
            stringsLoaded = true;
        }
        for (int stage = 21; stage <= 28; ++stage) {
            parser.FirstLevelOfStage[stage] = static_cast<int>(parser.levels.size());
            for (int n = 1; n <= 10; ++n) {
                LevelRecord level;
                level.Stage = stage;
                level.NumberInStage = n;
                level.Index = static_cast<int>(parser.levels.size());
                parser.levels.push_back(level);
            }
        }
        profile = new MervaleProfile();
        profile->activeCampaign = 1;
        profile->SetCurrentLevel(79);
        for (int level = 0; level < 80; ++level) {
            profile->SetLevelBestScore(level, 300 + 10 * level);
            profile->SetLevelRating(level, level % 3 == 0 ? 5.0f : 3.5f);
        }
        game.parser = &parser;
        game.profile = profile.Get();
        SetGameApp(&game);
        map = std::make_unique<MapScreen>(&game);
        map->Resize(0, 0, 800, 600);
        map->SelectLevel(&map->selection.markers[33]);
        map->selection.hovered = &map->selection.markers[40];
        for (int tick = 0; tick < 2000 && !AllAnimationsShow(); ++tick)
            map->UpdateAnimations();
    }
    ~FullMap() {
        map.reset();
        SetGameApp(nullptr);
    }
    bool AllAnimationsShow() const {
        for (const AnimHelper* anim :
             {&map->scenery.dinerWavesAnim, &map->scenery.tikiWavesAnim, &map->scenery.pagodaWavesAnim,
              &map->scenery.tumbleweedAnim, &map->scenery.fishAnim, &map->scenery.mothershipAnim}) {
            if (anim->GetCell() < 0)
                return false;
        }
        return true;
    }
    void Draw(Lumo::Image* screen) {
        Lumo::Graphics g(screen);
        map->Draw(&g);
        Lumo::Graphics dialog(g);
        dialog.Translate(map->controls.levelDialog->x, map->controls.levelDialog->y);
        map->controls.levelDialog->Draw(&dialog);
    }

    LevelParser parser;
    Lumo::RefCountPtr<MervaleProfile> profile;
    BenchGameApp game;
    std::unique_ptr<MapScreen> map;
};

void DrawBackgroundOnly(Lumo::Image* screen) {
    Lumo::Graphics g(screen);
    g.DrawImage(IMAGE_MAP_BACKGROUND, 0, 0);
}

void BM_MapFrameSoftware(benchmark::State& state) {
    Lumo::LumoAppBase app;
    app.mWidth = 800;
    app.mHeight = 600;
    MapArt art(app);
    if (!art.Complete()) {
        state.SkipWithError("the data set's map pictures are missing");
        return;
    }
    FullMap full;
    const bool backgroundOnly = state.range(0) != 0;
    const auto draw = [&](Lumo::Image* screen) {
        if (backgroundOnly)
            DrawBackgroundOnly(screen);
        else
            full.Draw(screen);
    };
    Lumo::MemoryImage screen(nullptr);
    screen.Create(800, 600);
    BenchPictures::PerPixelPicture reference;
    reference.Create(800, 600);
    draw(&screen);
    draw(&reference);
    const std::string difference = BenchPictures::FirstDifference(screen, reference);
    if (!difference.empty()) {
        state.SkipWithError(difference.c_str());
        return;
    }
    for (auto _ : state) {
        draw(&screen);
        benchmark::DoNotOptimize(screen.mBits);
    }
}
BENCHMARK(BM_MapFrameSoftware)->ArgName("background_only")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MapFrameOpenGL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        Lumo::LumoAppBase app;
        app.mWidth = 800;
        app.mHeight = 600;
        auto* display = new Lumo::SDLDisplay(&app);
        app.mDisplay = display;
        const int code = display->Init();
        TestSupport::KeepLoadedLibrariesLoaded();
        if (code != Lumo::RESULT_OK) {
            state.SkipWithError(display->mErrorText.c_str());
        } else {
            auto* device = static_cast<Lumo::X3DInterfaceImpl*>(display->mX3DInterface);
            MapArt art(app);
            if (!art.Complete()) {
                state.SkipWithError("the data set's map pictures are missing");
            } else {
                FullMap full;
                Lumo::Image* screen = display->GetScreenImage();
                const bool backgroundOnly = state.range(0) != 0;
                const auto frame = [&] {
                    if (backgroundOnly)
                        DrawBackgroundOnly(screen);
                    else
                        full.Draw(screen);
                    device->EndScene();
                    glFinish();
                };
                // The first frame also makes the pictures' textures; it is drawn before timing, so that every timed
                // frame is one the map draws each update.
                frame();
                for (auto _ : state)
                    frame();
                state.counters["draw_calls"] = double(device->mDrawCount);
            }
        }
        delete display;
        app.mDisplay = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_MapFrameOpenGL)->ArgName("background_only")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
