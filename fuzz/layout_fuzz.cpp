// The layout reader with its belt track over any input: the first two bytes give the length of the layout text
// ("levels/layout.xml"), the rest is every track file it names. The layout is read into a board with every station
// built, each machine is given something it takes, and the board runs a few ticks and draws; a read either
// succeeds or says why, and a board without a belt never comes out of a successful read.
#include "base/Buffer.h"
#include "base/FileUtils.h"
#include "base/PFile.h"
#include "game/board/Board.h"
#include "game/board/FillingStation.h"
#include "game/data/LayoutParser.h"
#include "game/data/LevelRecord.h"
#include "game/model/CoordRecord.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint8_t* gLayout = nullptr;
size_t gLayoutSize = 0;
std::vector<uint8_t> gTrack;

// The layout text as "levels/layout.xml"; nothing else is found in the archive.
class LayoutPak : public PakInterface {
public:
    PFILE* FOpen(const char* path, const char* mode, bool) override {
        if (std::strcmp(path, "levels/layout.xml") != 0)
            return nullptr;
        uint8_t* block = new uint8_t[gLayoutSize > 0 ? gLayoutSize : 1];
        if (gLayoutSize > 0)
            std::memcpy(block, gLayout, gLayoutSize);
        return Lumo::MemFile::New(block, static_cast<int32_t>(gLayoutSize), mode, true);
    }
    int32_t GetFileDate(const char* path) override { return std::strcmp(path, "levels/layout.xml") == 0 ? 1 : 0; }
    bool FindFileLocation(const char*, std::string&, int32_t&, int32_t&) override { return false; }
};

// Every track file reads as the rest of the input.
class TrackAccess : public Lumo::AppFileAccess {
public:
    bool ReadBufferFromFile(const std::string&, Lumo::Buffer& buffer, bool) override {
        buffer.Clear();
        buffer.AssignVector(gTrack);
        return true;
    }
    bool WriteBytesToFile(const std::string&, const void*, int, bool) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 16))
        return 0;
    static bool installed = [] {
        InstallPakInterface(new LayoutPak());
        Lumo::SetAppFileAccess(new TrackAccess());
        // The items given to the machines are placed and drawn through their coordinate records.
        static Mervale::CoordRecord items[Mervale::kItemTypeCount];
        static Mervale::CoordRecord flairs[Mervale::kFlairRecordCount];
        Mervale::ItemCoordTable = items;
        Mervale::FlairCoordTable = flairs;
        return true;
    }();
    (void)installed;
    size_t layoutSize = std::min<size_t>(size - 2, data[0] | (size_t(data[1]) << 8));
    gLayout = data + 2;
    gLayoutSize = layoutSize;
    gTrack.assign(data + 2 + layoutSize, data + size);

    Mervale::Board board(nullptr);
    Mervale::LevelRecord level;
    level.ActiveLayout = "a";
    Mervale::LayoutParser layout(&board);
    layout.ResetForLevel(level);
    bool read = layout.ParseFile("levels/layout.xml", false);
    if (!read) {
        if (layout.GetErrorText().IsEmpty())
            std::abort();
        return 0;
    }
    if (!board.counter.belt || !board.counter.assemblyRobot || !board.counter.belt->trashCan)
        std::abort();
    board.CreateCustomerSlots(3);
    board.play.running = true;
    for (auto& station : board.counter.stations) {
        auto* machine = dynamic_cast<Mervale::FillingStation*>(station.Get());
        if (machine == nullptr || machine->setUp.dispensers.empty())
            continue;
        Lumo::RefCountPtr<Mervale::Item> item(new Mervale::Item(machine->setUp.dispensers.begin()->first));
        item->SetPosition(static_cast<float>(machine->x), static_cast<float>(machine->y));
        machine->DropItem(item, false, nullptr);
    }
    Lumo::MemoryImage picture;
    picture.Create(800, 600);
    Lumo::Graphics g(&picture);
    for (int i = 0; i < 3; ++i) {
        board.Tick();
        board.Draw(&g);
    }
    return 0;
}
