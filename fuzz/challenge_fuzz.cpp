// The saved challenge over any bytes, as the level start meets it: the input is "challenge.sav" in the user-data
// folder of an application on the test platform, read by the board of player 7 (with its tip meter and treat
// tray) through LoadChallenge. A file is either taken whole (every field in its range) or refused, removed, with
// nothing of it taken; a taken file is restored into the tip meter and the treat tray, which stay within theirs,
// and saved again, which gives the file's first 80 bytes.
#include "RecordingApp.h"
#include "ScratchFile.h"
#include "base/Buffer.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "game/board/Board.h"
#include "game/board/TipMeter.h"
#include "game/board/TreatStation.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/model/SamplerItem.h"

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

void CheckTaken(Mervale::Board& board, Mervale::MervaleProfile& player) {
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
    if (!InRange(player.selectedLevel, 0, 999) || !std::isfinite(board.savedTipMeterCharge))
        std::abort();
    if (board.displayedMoney != board.money || Mervale::GlobalTick != board.tick)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestSupport::AppHarness* harness = [] {
        auto* made = new TestSupport::AppHarness();
        Lumo::SetAppStorageFolder(Scratch::MakeFolder("challenge_fuzz_"));
        return made;
    }();
    (void)harness;
    static Mervale::GameApp game;
    const std::string path = Mervale::Board::GetChallengeSavePath();
    if (!Lumo::WriteBytesToFile(path, data, static_cast<int32_t>(size)))
        std::abort();

    Lumo::RefCountPtr<Mervale::MervaleProfile> player(new Mervale::MervaleProfile());
    player->id = 7;
    player->selectedLevel = 3;
    Mervale::Board board(&game);
    board.profile = player;
    board.tipMeter = new Mervale::TipMeter(&board);
    board.treatStation = new Mervale::TreatStation(&board, nullptr);
    Mervale::GlobalTick = 0;
    const std::vector<int> before = Fields(board, *player);

    if (!board.LoadChallenge()) {
        if (Fields(board, *player) != before || Lumo::PathExists(path))
            std::abort();
        return 0;
    }
    CheckTaken(board, *player);

    // The tray holds at most its capacity and the meter's charge stays a fraction, whatever the file said.
    board.RestoreAfterLoad();
    const int treats = board.treatStation->GetTreatCount();
    if (!InRange(treats, 0, Mervale::SamplerItem::kCapacity))
        std::abort();
    const float charge = board.tipMeter->charge;
    if (!std::isfinite(charge) || charge < 0.0f || charge > 1.0f)
        std::abort();

    // Taken whole: saved again, the file starts as it did up to the tray's count, and read back by another board
    // it gives what was restored.
    board.SaveChallenge();
    Lumo::Buffer written;
    if (!Lumo::ReadFileToBuffer(path, written))
        std::abort();
    if (size < 80 || written.ByteLength() != 80 || std::memcmp(written.Data(), data, 72) != 0)
        std::abort();
    Mervale::Board again(&game);
    again.profile = player;
    if (!again.LoadChallenge() || again.savedTreatCount != treats || again.savedTipMeterCharge != charge)
        std::abort();
    board.DeleteChallengeSave();
    return 0;
}
