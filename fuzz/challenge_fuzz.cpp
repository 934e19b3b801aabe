// The saved challenge over any bytes, read by a board of player 7 as the level start reads "challenge.sav": a file
// is either taken whole (every field in its range, and writing the board back gives the file's first 80 bytes) or
// refused with nothing of it taken; a taken file is then restored into the board.
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/KivException.h"
#include "game/board/Board.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What a read may change.
std::vector<int> Fields(Mervale::Board& board, Mervale::MervaleProfile& player) {
    std::vector<int> fields = {player.selectedLevel,  board.roundCount,      board.money,        board.tick,
                               board.customersLost,   board.customersServed, board.starsTotal,   board.tipsTotal,
                               board.baseEarnings,    board.powerUpMoney,    board.speedTimer,   board.happyTimer,
                               board.savedTreatCount, board.displayedMoney,  Mervale::GlobalTick};
    for (int last : board.powerUpLastTick)
        fields.push_back(last);
    uint32_t charge;
    std::memcpy(&charge, &board.savedTipMeterCharge, 4);
    fields.push_back(static_cast<int>(charge));
    return fields;
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Mervale::GameApp game;
    Lumo::RefCountPtr<Mervale::MervaleProfile> player(new Mervale::MervaleProfile());
    player->id = 7;
    player->selectedLevel = 3;
    Mervale::Board board(&game);
    board.profile = player;
    Mervale::GlobalTick = 0;
    const std::vector<int> before = Fields(board, *player);

    bool taken = false;
    try {
        Lumo::DataSync sync;
        sync.OpenRead(data, static_cast<int32_t>(size), false);
        taken = board.SyncChallenge(sync);
    } catch (const Lumo::KivException&) {
        taken = false;
    }
    if (!taken) {
        if (Fields(board, *player) != before)
            std::abort();
        return 0;
    }

    // Every count and timer, money and the level within their ranges; the charge a number.
    for (int count : {board.roundCount, board.tick, board.customersLost, board.customersServed, board.starsTotal,
                      board.speedTimer, board.happyTimer, board.savedTreatCount}) {
        if (!InRange(count, 0, 10000000))
            std::abort();
    }
    for (int amount : {board.money, board.tipsTotal, board.baseEarnings, board.powerUpMoney}) {
        if (!InRange(amount, -100000000, 100000000))
            std::abort();
    }
    if (!InRange(player->selectedLevel, 0, 999) || !std::isfinite(board.savedTipMeterCharge))
        std::abort();
    if (board.displayedMoney != board.money || Mervale::GlobalTick != board.tick)
        std::abort();

    // Taken whole: written back, the board gives the bytes it read.
    Lumo::DataSync out;
    out.OpenWrite(128);
    if (!board.SyncChallenge(out))
        std::abort();
    Lumo::DataWriter* writer = out.GetWriter();
    writer->FlushBits();
    if (size < 80 || writer->GetLength() != 80 || std::memcmp(writer->GetData(), data, 80) != 0)
        std::abort();

    board.RestoreAfterLoad();
    return 0;
}
