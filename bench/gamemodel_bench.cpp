// The game model's hot spots beside plain references: the glow outline of a picture (radius 4) beside the
// same rounds of a 3 x 3 maximum over a bare alpha array, and one robot cycle's inventory of the counter
// (40 items, 7 customers whose orders hold composites) beside a flat count table of item types.
#include "game/data/CoordParser.h"
#include "game/model/AvailableItems.h"
#include "game/model/GamePictures.h"
#include "game/model/ItemCombine.h"
#include "game/model/SaladItem.h"
#include "game/model/SandwichItem.h"
#include "game/model/SnackItem.h"
#include "graphics/MemoryImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Mervale;

namespace {

// Paints an ellipse inscribed in the image: the doubled offsets 2x - width and 2y - height turn
// dx²/w² + dy²/h² < 1 into integer products, so no division is needed. At 64 x 64, the centre (32,
// 32) gives 0 < 64²·64² and is inside; x = 0 gives dx = -64, which equals the bound and stays
// outside. Inside pixels get the alpha byte FF; all others are zero. At 200 x 150 each term is at
// most 900,000,000, so the sum stays within int.
void FillDisc(Lumo::MemoryImage& image, int width, int height) {
    image.Create(width, height);
    uint32_t* bits = image.GetBits();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int dx = 2 * x - width;
            int dy = 2 * y - height;
            bool inside = dx * dx * height * height + dy * dy * width * width < width * width * height * height;
            bits[y * width + x] = inside ? 0xFF8040C0u : 0;
        }
    }
}

void BM_MakeGlowImage(benchmark::State& state) {
    Lumo::MemoryImage source;
    FillDisc(source, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // The glow is made and freed in every iteration, so its allocation is part of the time;
        // the radius 4 matches r in the plain reference below.
        std::unique_ptr<Lumo::MemoryImage> glow(MakeGlowImage(&source, Lumo::Color(0, 255, 0), 4, nullptr));
        benchmark::DoNotOptimize(glow.get());
    }
}
BENCHMARK(BM_MakeGlowImage)->Args({64, 64})->Args({200, 150});

// The same three rounds over a plain padded byte array, without pictures.
void BM_PlainMaximum3x3(benchmark::State& state) {
    // Padding of r on every side keeps the 3 x 3 window inside the array even at the border: 64 x
    // 64 becomes a 72 x 72 array.
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const int r = 4;
    const int W = w + 2 * r;
    const int H = h + 2 * r;
    Lumo::MemoryImage source;
    FillDisc(source, w, h);
    for (auto _ : state) {
        // Both buffers are allocated and zeroed in every iteration, so the reference pays for its
        // memory like the glow does.
        std::vector<uint8_t> a(static_cast<size_t>(W * H), 0);
        std::vector<uint8_t> b(static_cast<size_t>(W * H), 0);
        const uint32_t* bits = source.GetBits();
        // Only the top byte of each pixel, its alpha, is copied into the padded interior; the
        // border stays zero.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b[(y + r) * W + x + r] = static_cast<uint8_t>(bits[y * w + x] >> 24);
        // The buffers alternate: round 0 reads b and writes a, and each later round swaps them
        // first, giving r - 1 = 3 rounds for r = 4.
        std::vector<uint8_t>* in = &b;
        std::vector<uint8_t>* out = &a;
        for (int round = 0; round < r - 1; ++round) {
            if (round > 0)
                std::swap(in, out);
            for (int y = 1; y < H - 1; ++y) {
                for (int x = 1; x < W - 1; ++x) {
                    uint8_t m = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            m = std::max(m, (*in)[(y + dy) * W + x + dx]);
                    // Maxima below 64 write nothing, so such cells keep whatever the output buffer
                    // already held from the zeroing or an earlier round.
                    if (m >= 64)
                        (*out)[y * W + x] = m;
                }
            }
        }
        benchmark::DoNotOptimize(in->data());
    }
}
BENCHMARK(BM_PlainMaximum3x3)->Args({64, 64})->Args({200, 150});

// The parser is built and loaded from the level data on the first call only and is never deleted;
// InstallTables runs again on every call.
CoordParser& Coords() {
    static CoordParser* parser = [] {
        auto* p = new CoordParser();
        p->LoadFile(MERVALE_SOURCE_DIR "/data/levels/Coords.xml", false);
        return p;
    }();
    parser->InstallTables();
    return *parser;
}

// What a busy counter holds: 40 items on the belt, the machines and the plate, two of them started burgers.
struct Counter {
    // The 40 counter items: 38 plain ones (three beef patties, three cheeses, and two each of both
    // buns, tomato and lettuce) plus one sandwich and one salad.
    std::vector<Lumo::RefCountPtr<Item>> items;
    // 14 order items: four sandwiches, a salad, a snack and eight plain drinks, sides and
    // desserts.
    std::vector<Lumo::RefCountPtr<Item>> wanted;

    Counter() {
        const int singles[] = {ITEM_BOTTOMBUN,
                               ITEM_BEEFPATTY,
                               ITEM_CHEESE,
                               ITEM_TOPBUN,
                               ITEM_LETTUCE,
                               ITEM_TOMATO,
                               ITEM_BACON,
                               ITEM_CHICKENPATTY,
                               ITEM_LARGECOLA,
                               ITEM_SMALLCOLA,
                               ITEM_LARGEFRIES,
                               ITEM_LARGEDRINKCONT,
                               ITEM_SMALLSIDECONT,
                               ITEM_LARGEVANILLASUNDAE,
                               ITEM_CHERRY,
                               ITEM_SPRINKLES,
                               ITEM_ONION,
                               ITEM_OLIVE,
                               ITEM_SALADBOWL,
                               ITEM_SNACKTRAY,
                               ITEM_CHICKENNUGGET,
                               ITEM_CARROT,
                               ITEM_CELERY,
                               ITEM_BEEFPATTY,
                               ITEM_CHEESE,
                               ITEM_BOTTOMBUN,
                               ITEM_TOPBUN,
                               ITEM_LARGEORANGESODA,
                               ITEM_LARGEONIONRINGS,
                               ITEM_LARGECHOCOLATESUNDAE,
                               ITEM_SMALLDRINKCONT,
                               ITEM_CROUTON,
                               ITEM_LARGEVANILLASHAKE,
                               ITEM_LARGEVANILLACOLAFLOAT,
                               ITEM_BEEFPATTY,
                               ITEM_TOMATO,
                               ITEM_LETTUCE,
                               ITEM_CHEESE};
        for (int type : singles)
            items.push_back(Lumo::RefCountPtr<Item>(new Item(type)));
        items.push_back(Lumo::RefCountPtr<Item>(MakeSandwichFromOrder("b").Get()));
        items.push_back(Lumo::RefCountPtr<Item>(MakeSaladFromOrder("l").Get()));
        const char* burgers[] = {"bcbc", "kalt", "bcl", "blt"};
        for (const char* recipe : burgers)
            wanted.push_back(Lumo::RefCountPtr<Item>(MakeSandwichFromOrder(recipe).Get()));
        wanted.push_back(Lumo::RefCountPtr<Item>(MakeSaladFromOrder("ltv").Get()));
        wanted.push_back(Lumo::RefCountPtr<Item>(MakeSnackFromOrder("nect").Get()));
        for (int type :
             {ITEM_LARGECOLA, ITEM_LARGEFRIES, ITEM_LARGEVANILLASUNDAE, ITEM_SMALLCOLA, ITEM_LARGEVANILLASHAKE,
              ITEM_LARGEVANILLACOLAFLOAT, ITEM_LARGEONIONRINGS, ITEM_LARGEORANGESODA}) {
            Lumo::RefCountPtr<Item> drink(new Item(type));
            // Only the vanilla sundae carries flairs, both of them combined into one mask.
            if (type == ITEM_LARGEVANILLASUNDAE)
                drink->AddFlairs(FLAIR_CHERRY | FLAIR_SPRINKLES);
            wanted.push_back(drink);
        }
    }
};

// Coords runs before the counter is built, so its tables are installed first.
void BM_RobotCycleInventory(benchmark::State& state) {
    Coords();
    Counter counter;
    for (auto _ : state) {
        // A fresh inventory in each iteration keeps the cost of adding items inside the time.
        AvailableItems inventory(nullptr);
        // The hand item is the last counter item, the salad; the loop below also adds that same
        // item to the inventory.
        inventory.handItem = counter.items.back();
        for (const auto& item : counter.items)
            inventory.AddItem(item);
        // Both the count and PickMissingKind's result go to DoNotOptimize, so neither call can be
        // dropped.
        int complete = 0;
        for (const auto& order : counter.wanted)
            complete += inventory.CheckOrderItem(*order) ? 1 : 0;
        benchmark::DoNotOptimize(complete);
        benchmark::DoNotOptimize(inventory.PickMissingKind());
    }
}
BENCHMARK(BM_RobotCycleInventory);

// The same counter as a flat table: count the types present, then take each order's types (parts of
// composites included) from it.
void BM_FlatTypeCounts(benchmark::State& state) {
    Coords();
    Counter counter;
    // The order types are gathered once, outside the timing. A composite contributes only its
    // parts' types, never its own.
    std::vector<std::vector<int>> orderTypes;
    for (const auto& order : counter.wanted) {
        std::vector<int> types;
        if (order->IsComplex()) {
            for (const auto& part : static_cast<ComplexItem&>(*order).parts)
                types.push_back(part->type);
        } else {
            types.push_back(order->type);
        }
        orderTypes.push_back(types);
    }
    for (auto _ : state) {
        // Every item type must be below kItemTypeCount to index this table.
        int counts[kItemTypeCount] = {};
        for (const auto& item : counter.items)
            ++counts[item->type];
        int missing = 0;
        for (const auto& types : orderTypes) {
            for (int type : types) {
                // Each wanted type takes one matching item while any remain; otherwise it counts
                // as missing. With three beef patties on the counter, a fourth wanted patty would
                // add 1 to missing.
                if (counts[type] > 0)
                    --counts[type];
                else
                    ++missing;
            }
        }
        benchmark::DoNotOptimize(missing);
    }
}
BENCHMARK(BM_FlatTypeCounts);

} // namespace

BENCHMARK_MAIN();
