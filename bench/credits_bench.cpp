// The credits frame with the cast, drawn on every update while it scrolls: the software frame of the screen at the
// portraits (text word-wrapped, framed pictures, the black bars), beside a full-screen fill of the same picture and
// the same visible lines drawn as plain strings without word-wrapping. The game runs headless on the built
// Mervale.pak as app_bench starts it; the goal is well under the 10 ms update.
#include "HeadlessGame.h"
#include "app/LumoAppBase.h"
#include "game/app/MyApp.h"
#include "game/screens/CreditsScreen.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/ProfileMgr.h"
#include "widget/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace Lumo;

namespace {

using BenchGame::GameFolder;

// The game at its main menu with a player, then the credits after the story's ending, scrolled to the portraits;
// made once for the program.
struct CreditsOnScreen {
    CreditsOnScreen() {
        app = std::make_unique<Mervale::MyApp>();
        app->Init();
        // Start returns at once; the steps then wait as the game's own loop does rather than polling the clock.
        app->mOwnsLoop = false;
        app->Start();
        app->mOwnsLoop = true;
        while (app->mMainMenu == nullptr && !app->mShutdown)
            app->UpdateAppStep(nullptr);
        if (app->mMainMenu == nullptr)
            return;
        if (app->GetCurrentProfile() == nullptr)
            app->mProfileMgr->SetCurrentProfile(app->mProfileMgr->AddProfile(UniString("Bench"), false));
        app->GoToCredits(false);
        credits = dynamic_cast<Mervale::CreditsScreen*>(app->mCreditsScreen);
        if (credits != nullptr)
            credits->scroll = 380;
        picture.Create(800, 600);
    }

    GameFolder folder{"mervale-credits-bench-"};
    std::unique_ptr<Mervale::MyApp> app;
    Mervale::CreditsScreen* credits = nullptr;
    MemoryImage picture;
};

CreditsOnScreen& Screen() {
    static CreditsOnScreen* screen = new CreditsOnScreen();
    return *screen;
}

void BM_CreditsFrameWithTheCast(benchmark::State& state) {
    CreditsOnScreen& s = Screen();
    if (s.credits == nullptr) {
        state.SkipWithError("no credits screen");
        return;
    }
    for (auto _ : state) {
        Graphics g(&s.picture);
        s.credits->Draw(&g);
        benchmark::DoNotOptimize(s.picture.GetBits());
    }
}
BENCHMARK(BM_CreditsFrameWithTheCast)->Unit(benchmark::kMicrosecond);

void BM_FullScreenFill(benchmark::State& state) {
    CreditsOnScreen& s = Screen();
    for (auto _ : state) {
        Graphics g(&s.picture);
        g.SetColor(Color(0xEF, 0xE1, 0xC1));
        g.FillRect(0, 0, 800, 600);
        benchmark::DoNotOptimize(s.picture.GetBits());
    }
}
BENCHMARK(BM_FullScreenFill)->Unit(benchmark::kMicrosecond);

// The lines the frame shows, each drawn as one string at its place: what the word-wrapping adds is the difference.
void BM_SameLinesUnwrapped(benchmark::State& state) {
    CreditsOnScreen& s = Screen();
    if (s.credits == nullptr) {
        state.SkipWithError("no credits screen");
        return;
    }
    const int top = static_cast<int>(s.credits->scroll);
    for (auto _ : state) {
        Graphics g(&s.picture);
        g.Translate(0, -top);
        for (const Mervale::CreditsLine& line : s.credits->lines) {
            if (line.font == nullptr || line.y > top + 600 || line.y + line.height < top)
                continue;
            g.SetFont(line.font);
            g.SetColor(line.color);
            g.DrawString(line.text, line.x, line.y + line.font->GetAscent());
        }
        benchmark::DoNotOptimize(s.picture.GetBits());
    }
}
BENCHMARK(BM_SameLinesUnwrapped)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
