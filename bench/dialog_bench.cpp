// One software frame of a skinned list dialog (frame, 20 lines, two buttons) while it zooms in, drawn from its
// snapshot, beside one nine-slice DrawImageBox of the same frame and beside the live dialog's frame. Compare the
// times of one run: the zoom should cost about one transformed picture, not the widget tree.
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/DialogSkin.h"
#include "widget/ListWidget.h"
#include "widget/Listbox.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Lumo;

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;

struct Scene {
    Scene() {
        InstallDefaultDialogSkin();
        screen.Create(kScreenW, kScreenH);
        screen.GetBits();
        dialog = std::make_unique<ListDialog>(1, true, UniString("Select Player"), UniString(), UniString(), 2);
        for (int i = 0; i < 20; ++i)
            dialog->list->AddLine(UniString(("Player " + std::to_string(i)).c_str()), false);
        dialog->Resize(200, 100, 400, 400);
    }
    ~Scene() {
        dialog.reset();
        ReleaseDialogSkin();
    }
    void DrawFrame() {
        Graphics g(&screen);
        g.Translate(dialog->x, dialog->y);
        WidgetFlagSet flags;
        flags.normalFlags = FlagDraw | FlagClip;
        flags.belowModalFlags = FlagDraw | FlagClip;
        dialog->DrawAll(flags, &g);
    }

    MemoryImage screen;
    std::unique_ptr<ListDialog> dialog;
};

void BM_ZoomFrameFromSnapshot(benchmark::State& state) {
    Scene scene;
    scene.dialog->ZoomIn();
    for (int i = 0; i < 7; ++i)
        scene.dialog->Update();
    for (auto _ : state) {
        scene.DrawFrame();
        benchmark::DoNotOptimize(scene.screen.GetBits());
    }
}
BENCHMARK(BM_ZoomFrameFromSnapshot);

void BM_DialogFrameDrawImageBox(benchmark::State& state) {
    Scene scene;
    Image* frame = CurrentDialogSkin()->backgroundImage;
    for (auto _ : state) {
        Graphics g(&scene.screen);
        g.DrawImageBox(Rect(200, 100, 400, 400), frame);
        benchmark::DoNotOptimize(scene.screen.GetBits());
    }
}
BENCHMARK(BM_DialogFrameDrawImageBox);

void BM_LiveDialogFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.DrawFrame();
        benchmark::DoNotOptimize(scene.screen.GetBits());
    }
}
BENCHMARK(BM_LiveDialogFrame);

void BM_ZoomSnapshotCapture(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.dialog->ZoomIn();
        scene.dialog->StopAnimation();
    }
}
BENCHMARK(BM_ZoomSnapshotCapture);

} // namespace

BENCHMARK_MAIN();
