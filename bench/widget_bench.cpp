// The widget manager's per-event and per-tick costs in a tree of 200 widgets four deep (5 panels, each with 3
// children, each with 3, each with 3): the hit test of one pointer move beside a flat loop over the same 200
// rectangles, and one fixed update of the tree beside an empty tree (bench/apploop_bench measures the whole loop
// step with the empty tree).
#include "app/LumoAppBase.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Lumo;

namespace {

struct Tree {
    explicit Tree(WidgetManager& wm) : manager(wm) {
        for (int i = 0; i < 5; ++i)
            Add(&wm, 1, i * 160, 0, 150, 600);
    }
    ~Tree() {
        for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
            if ((*it)->parent)
                (*it)->parent->RemoveWidget(it->get());
    }
    void Add(WidgetContainer* parent, int depth, int px, int py, int w, int h) {
        widgets.push_back(std::make_unique<Widget>());
        Widget* widget = widgets.back().get();
        widget->Resize(px, py, w, h);
        parent->AddWidget(widget);
        const Point abs = widget->GetAbsPos();
        rects.push_back(Rect(abs.x, abs.y, w, h));
        if (depth == 4)
            return;
        for (int i = 0; i < 3; ++i)
            Add(widget, depth + 1, 4, 4 + i * (h / 3), w - 8, h / 3 - 8);
    }
    WidgetManager& manager;
    std::vector<std::unique_ptr<Widget>> widgets;
    // Absolute rectangles in the order added: a later one lies above every earlier one it overlaps.
    std::vector<Rect> rects;
};

// Pointer positions spread over the window, the same for both hit tests.
std::vector<Point> Path() {
    std::vector<Point> points;
    for (int i = 0; i < 997; ++i)
        points.push_back(Point((i * 37) % 800, (i * 53) % 600));
    return points;
}

void BM_HitTestPerMouseMove(benchmark::State& state) {
    LumoAppBase app;
    WidgetManager& wm = *app.mWidgetManager;
    Tree tree(wm);
    const std::vector<Point> path = Path();
    size_t i = 0;
    for (auto _ : state) {
        const Point& p = path[i++ % path.size()];
        wm.MouseMove(p.x, p.y);
        benchmark::DoNotOptimize(wm.hoverWidget);
    }
    state.counters["widgets"] = double(tree.widgets.size());
}
BENCHMARK(BM_HitTestPerMouseMove);

void BM_FlatRectangleLoop(benchmark::State& state) {
    LumoAppBase app;
    Tree tree(*app.mWidgetManager);
    const std::vector<Point> path = Path();
    size_t i = 0;
    for (auto _ : state) {
        const Point& p = path[i++ % path.size()];
        int found = -1;
        for (int r = int(tree.rects.size()) - 1; r >= 0; --r) {
            const Rect& rect = tree.rects[size_t(r)];
            if (p.x >= rect.x && p.y >= rect.y && p.x < rect.x + rect.width && p.y < rect.y + rect.height) {
                found = r;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["widgets"] = double(tree.rects.size());
}
BENCHMARK(BM_FlatRectangleLoop);

void BM_UpdateFramePerTick(benchmark::State& state) {
    LumoAppBase app;
    WidgetManager& wm = *app.mWidgetManager;
    std::unique_ptr<Tree> tree;
    if (state.range(0) != 0)
        tree = std::make_unique<Tree>(wm);
    for (auto _ : state)
        benchmark::DoNotOptimize(wm.UpdateFrame());
    state.counters["widgets"] = tree ? double(tree->widgets.size()) : 0;
}
BENCHMARK(BM_UpdateFramePerTick)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
