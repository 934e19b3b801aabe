// The machines, tip meter and treat tray beside plain references, on the diner's counter of the game's own data
// (every station active, the real pictures bound):
// - a tick of the busy counter with all 14 machines filling and the serving robot out, beside the same counter
//   with the machines at rest and the robot home (board_bench's BM_TickBusy is the belt-only counter's figure);
// - a software frame of the 14 machines mid-fill beside the same machines at rest;
// - the whole busy board drawn in software into an ARGB picture, beside the same board drawn into the display;
// - the tip meter's SendRobot to a customer with eight others at the counter and in the queue, beside the
//   assembly robot's ChooseNextItem on the same counter.
#include "PerPixelPicture.h"
#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include "base/FileUtils.h"
#include "base/RefCount.h"
#include "game/board/AssemblyRobot.h"
#include "game/board/Board.h"
#include "game/board/FillingStation.h"
#include "game/board/TipMeter.h"
#include "game/data/CoordParser.h"
#include "game/data/EvalChance.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/ItemType.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/MemoryNativeImage.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImagePNG.h"
#include "platform/NativeDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Mervale;

namespace {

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

// The data tree's pictures bound to their ids, once for the program.
void BindPictures() {
    static bool bound = [] {
        std::ifstream table(MERVALE_SOURCE_DIR "/data/art/images.txt");
        std::string line;
        while (std::getline(table, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream fields(line);
            std::string name;
            std::string file;
            int w = 0;
            int h = 0;
            int rows = 1;
            fields >> name >> file >> w >> h >> rows;
            for (int id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
                if (ResourceNameTable[id] == nullptr || name != ResourceNameTable[id] ||
                    std::strncmp(name.c_str(), "IMAGE_", 6) != 0)
                    continue;
                std::string path = std::string(MERVALE_DATA_DIR) + "/" + file;
                Lumo::ImageLoadRequest request(path, false);
                std::unique_ptr<Lumo::ImageLib::Image> png(Lumo::ImageLib::ReadPNG(path, request));
                if (!png)
                    break;
                auto* image = new Lumo::MemoryImage();
                image->Create(png->mWidth, png->mHeight);
                std::memcpy(image->GetBits(), png->GetBits(), size_t(png->mWidth) * size_t(png->mHeight) * 4);
                image->mRows = rows;
                *static_cast<Lumo::Image**>(ResourceSlotTable[id]) = image;
                break;
            }
        }
        return true;
    }();
    (void)bound;
}

void Prepare() {
    static bool ready = [] {
        Lumo::SetAppFileAccess(new DiskAccess());
        auto* coords = new CoordParser();
        coords->LoadFile(MERVALE_SOURCE_DIR "/data/levels/Coords.xml", false);
        coords->InstallTables();
        if (chdir(MERVALE_DATA_DIR) != 0)
            std::abort();
        BindPictures();
        return true;
    }();
    (void)ready;
}

class BenchGameApp : public GameApp {
public:
    MervaleProfile* GetCurrentProfile() override { return profile; }
    LevelParser* GetLevelParser() override { return parser; }

    MervaleProfile* profile = nullptr;
    LevelParser* parser = nullptr;
};

// A late story level on the diner's counter with every station, played until every place is seated, with 10
// waiting; busy: every machine filling and the robot out.
struct MachineCounter {
    explicit MachineCounter(bool busy) {
        Prepare();
        if (!parser.LoadGameFile("levels/Game.xml"))
            std::abort();
        parser.gameSettings.ChooseItems = false;
        LevelRecord& level = parser.levels[79];
        level.LayoutFile = "layout_diner.xml";
        level.CustomerSlots = 4;
        profile = new MervaleProfile();
        profile->selectedLevel = 79;
        game.profile = profile.Get();
        game.parser = &parser;
        board = std::make_unique<Board>(&game);
        board->StartLevel();
        if (!board->play.running || !board->counter.tipMeter)
            std::abort();
        for (int i = 0; i < 5000 && !AllSeated(); ++i)
            board->Tick();
        if (!AllSeated())
            std::abort();
        board->counter.assemblyRobot->FillBelt();
        for (auto& station : board->counter.stations) {
            if (auto* machine = dynamic_cast<FillingStation*>(station.Get()))
                machines.push_back(machine);
        }
        if (machines.size() != 14)
            std::abort();
        if (!busy)
            return;
        for (FillingStation* machine : machines)
            Fill(*machine);
        board->counter.tipMeter->MakeReady(true);
        Lumo::RefCountPtr<RobotItem> robot = board->counter.tipMeter->robot;
        board->counter.tipMeter->TakeItem(robot);
        if (!board->counter.tipMeter->SendRobot(board->counter.counterPlaces.back().customer, robot))
            std::abort();
    }

    // The machine's first input, filling for far longer than the benchmark runs.
    static void Fill(FillingStation& machine) {
        Lumo::RefCountPtr<Item> item(new Item(machine.setUp.dispensers.begin()->first));
        item->SetPosition(static_cast<float>(machine.x), static_cast<float>(machine.y));
        machine.ClearItem();
        if (!machine.DropItem(item, false, nullptr))
            std::abort();
        machine.filling.fillTime = 1000000;
        machine.filling.fillTicks = 500000;
    }

    bool AllSeated() const {
        for (const CustomerSlot& place : board->counter.counterPlaces) {
            if (!place.customer)
                return false;
        }
        return !board->counter.counterPlaces.empty();
    }

    LevelParser parser;
    Lumo::RefCountPtr<MervaleProfile> profile;
    BenchGameApp game;
    std::unique_ptr<Board> board;
    std::vector<FillingStation*> machines;
};

constexpr int kTicksPerCounter = 200;

void TickCounter(benchmark::State& state, bool busy) {
    std::unique_ptr<MachineCounter> counter;
    int ticks = kTicksPerCounter;
    for (auto _ : state) {
        if (ticks == kTicksPerCounter) {
            state.PauseTiming();
            counter.reset();
            counter = std::make_unique<MachineCounter>(busy);
            ticks = 0;
            state.ResumeTiming();
        }
        counter->board->Tick();
        ++ticks;
    }
}

void BM_TickMachinesFillingRobotOut(benchmark::State& state) {
    TickCounter(state, true);
}
BENCHMARK(BM_TickMachinesFillingRobotOut);

void BM_TickMachinesAtRest(benchmark::State& state) {
    TickCounter(state, false);
}
BENCHMARK(BM_TickMachinesAtRest);

// The stations of the counter, in station order, drawn in software: the machines' main layer, their items and
// fills, with the pictures of the data set.
void DrawMachines(benchmark::State& state, bool filling) {
    MachineCounter counter(false);
    if (filling) {
        for (FillingStation* machine : counter.machines) {
            MachineCounter::Fill(*machine);
            machine->filling.fillTicks = machine->filling.fillTime / 2;
        }
    }
    Lumo::MemoryImage picture;
    picture.Create(800, 600);
    Lumo::Graphics g(&picture);
    for (auto _ : state) {
        for (FillingStation* machine : counter.machines)
            machine->Draw(g);
        benchmark::DoNotOptimize(picture.GetBits());
    }
}

void BM_FrameMachinesMidFill(benchmark::State& state) {
    DrawMachines(state, true);
}
BENCHMARK(BM_FrameMachinesMidFill)->Unit(benchmark::kMicrosecond);

void BM_FrameMachinesAtRest(benchmark::State& state) {
    DrawMachines(state, false);
}
BENCHMARK(BM_FrameMachinesAtRest)->Unit(benchmark::kMicrosecond);

// The busy counter's whole board (the backdrop, every station, the customers and their orders; no font is bound,
// so the head-up display draws its panels without text) drawn in software into an 800 x 600 ARGB picture (kind 0),
// or into the screen image of an 8-8-8 display (kind 1), by an active application at one update. Before timing, the
// ARGB frame must be the same as the frame whose blits are drawn by the per-pixel rules, both drawn at update 1 (the
// robot's flicker takes the same numbers at the first frame drawn at an update).
void BM_FrameBusyBoard(benchmark::State& state) {
    // The application takes the program's file access over while it lives and clears it when it goes: the disk
    // access the other benchmarks read through serves this one too, and is put back after the application.
    struct KeptFileAccess {
        Lumo::AppFileAccess* access;
        ~KeptFileAccess() { Lumo::SetAppFileAccess(access); }
    };
    Prepare();
    const KeptFileAccess kept{Lumo::GetAppFileAccess()};
    Lumo::LumoAppBase app;
    Lumo::SetAppFileAccess(kept.access);
    app.mActive = true;
    MachineCounter counter(true);
    Board& board = *counter.board;
    const auto frameAt = [&](Lumo::Image* target, int32_t update) {
        app.mUpdateCount = update;
        Lumo::Graphics g(target);
        board.Draw(&g);
    };
    if (state.range(0) == 0) {
        Lumo::MemoryImage picture;
        picture.Create(800, 600);
        BenchPictures::PerPixelPicture reference;
        reference.Create(800, 600);
        // Each of the two frames is the first drawn at its update, after a frame at another.
        Lumo::MemoryImage between;
        between.Create(800, 600);
        for (Lumo::MemoryImage* target : {&picture, static_cast<Lumo::MemoryImage*>(&reference)}) {
            frameAt(&between, 2);
            frameAt(target, 1);
        }
        const std::string difference = BenchPictures::FirstDifference(picture, reference);
        if (!difference.empty()) {
            state.SkipWithError(difference.c_str());
            return;
        }
        for (auto _ : state) {
            frameAt(&picture, 1);
            benchmark::DoNotOptimize(picture.mBits);
        }
        return;
    }
    Lumo::NativeDisplay display(nullptr);
    display.SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
    display.BuildColorTables();
    Lumo::MemoryNativeImage screen(&display);
    const std::vector<uint32_t> black(size_t(800) * 600, 0xFF000000u);
    screen.SetBits(black.data(), 800, 600, true);
    screen.UploadToSurface();
    // The first frame into the display also converts the pictures to its pixels; it is drawn before timing, at the
    // update the timed frames are drawn at, as the ARGB frames are.
    frameAt(&screen, 1);
    for (auto _ : state) {
        frameAt(&screen, 1);
        benchmark::DoNotOptimize(screen.mPixels);
    }
}
BENCHMARK(BM_FrameBusyBoard)->ArgName("kind")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SendRobotWithEightOthers(benchmark::State& state) {
    MachineCounter counter(false);
    Board& board = *counter.board;
    // Power-ups on what the counter holds, so that the other customers are asked for them.
    for (auto& item : board.counter.belt->items)
        item->AddPowerUp(POWERUP_MONEY, 1000);
    Customer* customer = board.counter.counterPlaces.front().customer;
    TipMeter& meter = *board.counter.tipMeter;
    Lumo::RefCountPtr<RobotItem> robot(new RobotItem());
    int others =
        static_cast<int>(board.counter.counterPlaces.size()) - 1 + static_cast<int>(board.counter.waitingQueue.size());
    for (auto _ : state) {
        bool sent = meter.SendRobot(customer, robot);
        benchmark::DoNotOptimize(sent);
        meter.robotOut = nullptr;
        meter.servedCustomer = nullptr;
        meter.gatherList.clear();
    }
    // The meter asks at most eight of the others.
    state.counters["others"] = others;
    state.counters["asked"] = std::min(others, 8);
}
BENCHMARK(BM_SendRobotWithEightOthers);

void BM_ChooseNextItemSameCounter(benchmark::State& state) {
    MachineCounter counter(false);
    for (auto _ : state) {
        counter.board->counter.assemblyRobot->ChooseNextItem();
        benchmark::DoNotOptimize(counter.board->counter.assemblyRobot->currentItem.Get());
    }
}
BENCHMARK(BM_ChooseNextItemSameCounter);

} // namespace

BENCHMARK_MAIN();
