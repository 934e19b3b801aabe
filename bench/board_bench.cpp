// The board's hot spots beside plain references:
// - a tick of a busy counter (4 places seated, the belt full, 10 waiting, an item in the hand) beside a tick of the
//   same level before anyone came, and the 100 ticks fast-forward plays within one 10 ms frame;
// - the hover test while an item is held over belts of 550 to 4,400 points beside a bare scan of every 20th point;
// - the customers of the last story stage's last level made from cust_s8.xml beside building the same customers
//   directly from their items;
// - the robot's choice of the next item on the busy counter beside a flat count table of the same items and orders
//   (the counterpart of the game model benchmark's BM_FlatTypeCounts).
// The counter is the board tests' fixture level "Busy" (tests/fixtures/levels), with no pictures bound.
#include "base/Buffer.h"
#include "base/FileUtils.h"
#include "base/RefCount.h"
#include "base/Spline.h"
#include "game/board/AssemblyRobot.h"
#include "game/board/Board.h"
#include "game/board/ConveyorBelt.h"
#include "game/board/Customer.h"
#include "game/data/CoordParser.h"
#include "game/data/EvalChance.h"
#include "game/data/GameApp.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/ComplexItem.h"
#include "game/model/ItemType.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Mervale;

namespace {

// Set-up steps report what went wrong instead of aborting, so that the benchmark that needs them can name it.
std::string InDirectory(const char* path) {
    return chdir(path) == 0 ? std::string() : std::string("cannot enter ") + path;
}

// Names a failed set-up step (what, problem) as the benchmark's error; false when there is one.
bool SetUpDone(benchmark::State& state, const char* what, const std::string& problem) {
    if (problem.empty())
        return true;
    state.SkipWithError((std::string(what) + ": " + problem).c_str());
    return false;
}

// The belt tracks are read through the application's file access; without an application, from the disk.
class DiskAccess : public Lumo::AppFileAccess {
public:
    bool ReadBufferFromFile(const std::string& path, Lumo::Buffer& buffer, bool) override {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        buffer.Clear();
        buffer.AssignVector(bytes);
        return true;
    }
    bool WriteBytesToFile(const std::string&, const void*, int, bool) override { return false; }
};

CoordParser& Coords() {
    static DiskAccess* disk = [] {
        auto* d = new DiskAccess();
        Lumo::SetAppFileAccess(d);
        return d;
    }();
    (void)disk;
    static CoordParser* parser = [] {
        auto* p = new CoordParser();
        p->LoadFile(MERVALE_SOURCE_DIR "/data/levels/Coords.xml", false);
        return p;
    }();
    parser->InstallTables();
    return *parser;
}

class BenchGameApp : public GameApp {
public:
    MervaleProfile* GetCurrentProfile() override { return profile; }
    LevelParser* GetLevelParser() override { return parser; }

    MervaleProfile* profile = nullptr;
    LevelParser* parser = nullptr;
};

// Every lesson of the tutorial: the player has had them all, so that the level plays without one.
constexpr int kEveryLesson = TUTORIAL_SANDWICH | TUTORIAL_DRINKS_OR_SIDES | TUTORIAL_SHAKES | TUTORIAL_SUNDAES |
                             TUTORIAL_FLOATS | TUTORIAL_CONDIMENTS | TUTORIAL_TIPMETER | TUTORIAL_SAMPLES |
                             TUTORIAL_AUTOSERVE;

// The fixture level "Busy" on a board with four counter places, played by a player who has had every lesson (the
// first lesson would hold the customers back); busy, it is played until every place is seated, then the belt is
// filled, the queue brought to 10 and an item taken into the hand. A step that fails leaves `problem` set.
struct Counter {
    explicit Counter(bool busy) {
        Coords();
        problem = InDirectory(MERVALE_SOURCE_DIR "/tests/fixtures");
        if (!problem.empty())
            return;
        if (!parser.LoadGameFile("levels/Game.xml")) {
            problem = "levels/Game.xml: " + parser.GetErrorText().ToUtf8();
            return;
        }
        parser.levels[1].CustomerSlots = 4;
        profile = new MervaleProfile();
        profile->flags = kEveryLesson;
        profile->selectedLevel = 1;
        game.profile = profile.Get();
        game.parser = &parser;
        board = std::make_unique<Board>(&game);
        board->StartLevel();
        if (!board->running || !board->belt) {
            problem = "the level did not start with a belt";
            return;
        }
        if (!busy)
            return;
        for (int i = 0; i < 5000 && !AllSeated(); ++i)
            board->Tick();
        if (!AllSeated()) {
            problem = "the counter places were not all seated after 5000 ticks";
            return;
        }
        auto found = parser.CustomerIds.find("Any");
        EvalCustomer* any = found != parser.CustomerIds.end() ? found->second.Get() : nullptr;
        while (any != nullptr && board->waitingQueue.size() < 10) {
            CustomerList more;
            EvalCustomer::EvaluateInto(any, more);
            board->AddToWaitingQueue(more);
        }
        board->assemblyRobot->FillBelt();
        board->heldItem = new Item(ITEM_LARGECOLA);
        board->pointerX = 400;
        board->pointerY = 300;
        board->MoveHeldItem(400, 300);
    }

    bool AllSeated() const {
        for (const CustomerSlot& place : board->counterPlaces) {
            if (!place.customer)
                return false;
        }
        return !board->counterPlaces.empty();
    }

    bool Ready(benchmark::State& state) const { return SetUpDone(state, "busy counter", problem); }

    std::string problem;
    LevelParser parser;
    Lumo::RefCountPtr<MervaleProfile> profile;
    BenchGameApp game;
    std::unique_ptr<Board> board;
};

// A board replayed from its start every this many ticks, so that the counter stays busy.
constexpr int kTicksPerCounter = 400;

void BM_TickBusy(benchmark::State& state) {
    std::unique_ptr<Counter> counter;
    int ticks = kTicksPerCounter;
    for (auto _ : state) {
        if (ticks == kTicksPerCounter) {
            state.PauseTiming();
            counter.reset();
            counter = std::make_unique<Counter>(true);
            if (!counter->Ready(state))
                break;
            ticks = 0;
            state.ResumeTiming();
        }
        counter->board->Tick();
        ++ticks;
    }
}
BENCHMARK(BM_TickBusy);

void BM_TickEmpty(benchmark::State& state) {
    Counter counter(false);
    if (!counter.Ready(state))
        return;
    for (auto _ : state) {
        // Nobody is seated before the first place's delay: the level start is played again now and then.
        if (counter.board->tick >= 50) {
            state.PauseTiming();
            counter.board->StartLevel();
            state.ResumeTiming();
        }
        counter.board->Tick();
    }
}
BENCHMARK(BM_TickEmpty);

// Fast-forward's frame: 100 ticks of the busy counter, which must take well under 10 ms.
void BM_FastForwardFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Counter counter(true);
        if (!counter.Ready(state))
            break;
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i)
            counter.board->Tick();
    }
}
BENCHMARK(BM_FastForwardFrame)->Unit(benchmark::kMicrosecond);

// A winding track of about the given length (one path point per unit) across the board.
void BuildWindingTrack(Lumo::SplineCurve& curve, int length) {
    const int rows = std::max(1, length / 550);
    const float run = static_cast<float>(length) / static_cast<float>(rows) - 40.0f;
    int index = 0;
    for (int row = 0; row < rows; ++row) {
        float y = 80.0f + 60.0f * static_cast<float>(row);
        float from = row % 2 == 0 ? 100.0f : 100.0f + run;
        float to = row % 2 == 0 ? 100.0f + run : 100.0f;
        for (int step = 0; step <= 10; ++step) {
            float x = from + (to - from) * static_cast<float>(step) / 10.0f;
            curve.InsertPoint(x, y + (step == 0 && row > 0 ? -20.0f : 0.0f), index++);
        }
    }
    curve.Fit();
}

// A board with only a belt of the given length; the item in the hand is over the middle of its last row.
struct HoverBoard {
    explicit HoverBoard(int length) : board(nullptr) {
        Coords();
        Lumo::SplineCurve curve;
        BuildWindingTrack(curve, length);
        board.AddBeltAndRobot(curve);
        board.running = true;
        board.heldItem = new Item(ITEM_LARGECOLA);
        const Lumo::SplinePath& path = board.belt->GetPath();
        point = path.GetPoint(path.GetPointCount() * 9 / 10);
        board.pointerX = static_cast<int>(point.x);
        board.pointerY = static_cast<int>(point.y);
        board.MoveHeldItem(board.pointerX, board.pointerY);
    }

    Board board;
    Lumo::Vector2 point;
};

void BM_HoverHeldOverBelt(benchmark::State& state) {
    HoverBoard hover(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hover.board.UpdateHover();
        benchmark::DoNotOptimize(hover.board.hoverStation.Get());
    }
    state.counters["points"] = hover.board.belt->GetPointCount();
}
BENCHMARK(BM_HoverHeldOverBelt)->Arg(550)->Arg(1100)->Arg(2200)->Arg(4400);

// The nearest of every 20th point of the same track within the capture radius.
void BM_ScanEvery20thPoint(benchmark::State& state) {
    HoverBoard hover(static_cast<int>(state.range(0)));
    const Lumo::SplinePath& path = hover.board.belt->GetPath();
    std::vector<Lumo::Vector2> points;
    for (int i = 0; i < path.GetPointCount(); ++i)
        points.push_back(path.GetPoint(i));
    const Lumo::Vector2 at = hover.point;
    for (auto _ : state) {
        int best = -1;
        float bestDistance = 900.0f;
        for (size_t i = 0; i < points.size(); i += 20) {
            float dx = points[i].x - at.x;
            float dy = points[i].y - at.y;
            float d = dx * dx + dy * dy;
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_ScanEvery20thPoint)->Arg(550)->Arg(1100)->Arg(2200)->Arg(4400);

// The last story stage's customer file, read once, with everything unlocked as late play has it. A step that
// fails leaves `problem` set.
struct StageEight {
    StageEight() {
        Coords();
        gItemChooser.BuildTable();
        problem = InDirectory(MERVALE_SOURCE_DIR "/data");
        if (!problem.empty())
            return;
        if (!parser.LoadCustomerFile("levels/cust_s8.xml")) {
            problem = "levels/cust_s8.xml: " + parser.GetErrorText().ToUtf8();
            return;
        }
        everything = new MervaleProfile();
        gItemChooser.UnlockAll(*everything);
        auto found = parser.CustomerIds.find("L8-10");
        if (found == parser.CustomerIds.end()) {
            problem = "levels/cust_s8.xml has no customer L8-10";
            return;
        }
        node = found->second.Get();
        parser.PruneCustomer(node);
    }

    bool Ready(benchmark::State& state) const { return SetUpDone(state, "last stage's customers", problem); }

    std::string problem;
    LevelParser parser;
    Lumo::RefCountPtr<MervaleProfile> everything;
    EvalCustomer* node = nullptr;
};

void BM_CustomersFromFile(benchmark::State& state) {
    StageEight stage;
    if (!stage.Ready(state))
        return;
    size_t made = 0;
    for (auto _ : state) {
        CustomerRandom.SRand(1080);
        ShuffleRandom.SRand(1080);
        CurrentPickVarList = nullptr;
        CustomerList customers;
        EvalCustomer::EvaluateInto(stage.node, customers);
        made = customers.size();
        benchmark::DoNotOptimize(customers.data());
    }
    state.counters["customers"] = static_cast<double>(made);
}
BENCHMARK(BM_CustomersFromFile)->Unit(benchmark::kMicrosecond);

// The same customers built straight from copies of their items, waits and bonuses.
void BM_CustomersDirect(benchmark::State& state) {
    StageEight stage;
    if (!stage.Ready(state))
        return;
    CustomerRandom.SRand(1080);
    ShuffleRandom.SRand(1080);
    CurrentPickVarList = nullptr;
    CustomerList model;
    EvalCustomer::EvaluateInto(stage.node, model);
    for (auto _ : state) {
        CustomerList customers;
        customers.reserve(model.size());
        for (const auto& source : model) {
            Lumo::RefCountPtr<CustomerBase> customer = NewCustomer();
            customer->SetWaitTime(source->thresholds[CustomerBase::T5], source->patienceBonus);
            for (const OrderLine& line : source->order) {
                for (int i = 0; i < line.wanted; ++i) {
                    Lumo::RefCountPtr<Item> copy(line.item->Clone());
                    customer->AddOrderItem(copy.Get());
                }
            }
            customers.push_back(customer);
        }
        benchmark::DoNotOptimize(customers.data());
    }
    state.counters["customers"] = static_cast<double>(model.size());
}
BENCHMARK(BM_CustomersDirect)->Unit(benchmark::kMicrosecond);

void BM_ChooseNextItem(benchmark::State& state) {
    Counter counter(true);
    if (!counter.Ready(state))
        return;
    for (auto _ : state) {
        counter.board->assemblyRobot->ChooseNextItem();
        benchmark::DoNotOptimize(counter.board->assemblyRobot.Get());
    }
}
BENCHMARK(BM_ChooseNextItem);

// The busy counter's items and the seated and waiting orders as a flat table of item types.
void BM_FlatTypeCountsOfCounter(benchmark::State& state) {
    Counter counter(true);
    if (!counter.Ready(state))
        return;
    std::vector<Item*> onCounter;
    counter.board->CollectItems(onCounter, true);
    std::vector<int> present;
    for (Item* item : onCounter)
        present.push_back(item->type);
    std::vector<int> wanted;
    auto addOrder = [&wanted](const Customer& customer) {
        for (const OrderLine& line : customer.order) {
            for (int i = 0; i < line.wanted - line.served; ++i) {
                if (line.item->IsComplex()) {
                    for (const auto& part : static_cast<ComplexItem&>(*line.item).parts)
                        wanted.push_back(part->type);
                } else {
                    wanted.push_back(line.item->type);
                }
            }
        }
    };
    for (const CustomerSlot& place : counter.board->counterPlaces)
        addOrder(*place.customer);
    for (const auto& customer : counter.board->waitingQueue)
        addOrder(*customer);
    for (auto _ : state) {
        int counts[kItemTypeCount] = {};
        for (int type : present)
            ++counts[type];
        int missing = 0;
        for (int type : wanted) {
            if (counts[type] > 0)
                --counts[type];
            else
                ++missing;
        }
        benchmark::DoNotOptimize(missing);
    }
}
BENCHMARK(BM_FlatTypeCountsOfCounter);

} // namespace

BENCHMARK_MAIN();
