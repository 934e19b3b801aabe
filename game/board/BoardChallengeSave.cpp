// Board: the saved challenge ("challenge.sav"): the challenge between two rounds, written when the application is
// interrupted, read back when a level starts with RestoreSavedChallenge set, and removed as soon as play goes on.
#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/Paths.h"
#include "game/board/Board.h"
#include "game/data/MervaleProfile.h"

#include <cmath>

namespace Mervale {

namespace {

constexpr int32_t kChallengeFileVersion = 1;

// The file is outside input: counts and timers, money and the level it names must lie in these ranges, or the
// file is damaged. Last-use ticks of power-ups start far below zero (none used yet), so they may be negative.
constexpr int32_t kMaxCount = 10000000;
constexpr int32_t kMaxMoney = 100000000;
constexpr int32_t kMaxLevel = 999;

bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// What the file holds after the player's id, staged apart from the board: a read fills a copy of the board's tally
// and timers, and only a copy whose every value is in range is taken over.
struct ChallengeStage {
    int32_t selectedLevel = 0;
    LevelTally tally;
    BoardTimers timers;
    int32_t treatCount = 0;
    float tipMeterCharge = 0;

    // The file's order.
    void Sync(Lumo::DataSync& sync) {
        for (int32_t* field : {&selectedLevel, &tally.roundCount, &tally.money, &tally.tick, &tally.customersLost,
                               &tally.customersServed, &tally.starsTotal, &tally.tipsTotal, &tally.baseEarnings,
                               &tally.powerUpMoney, &timers.speedTimer, &timers.happyTimer})
            sync.SyncLong(*field);
        for (int32_t& last : tally.powerUpLastTick)
            sync.SyncLong(last);
        sync.SyncLong(treatCount);
        sync.SyncFloat(tipMeterCharge);
    }

    bool IsValid() const {
        for (int32_t count : {tally.roundCount, tally.tick, tally.customersLost, tally.customersServed,
                              tally.starsTotal, timers.speedTimer, timers.happyTimer, treatCount}) {
            if (!InRange(count, 0, kMaxCount))
                return false;
        }
        for (int32_t last : tally.powerUpLastTick) {
            if (!InRange(last, -kMaxCount, kMaxCount))
                return false;
        }
        for (int32_t amount : {tally.money, tally.tipsTotal, tally.baseEarnings, tally.powerUpMoney}) {
            if (!InRange(amount, -kMaxMoney, kMaxMoney))
                return false;
        }
        return InRange(selectedLevel, 0, kMaxLevel) && std::isfinite(tipMeterCharge);
    }
};

} // namespace

std::string Board::GetChallengeSavePath() {
    return Lumo::GetAppStorageFolder() + "challenge.sav";
}

bool Board::SyncChallenge(Lumo::DataSync& sync) {
    if (services.profile == nullptr)
        return false;
    int32_t version = kChallengeFileVersion;
    sync.SyncLong(version);
    if (version != kChallengeFileVersion)
        return false;
    int32_t playerId = services.profile->id;
    sync.SyncLong(playerId);
    if (playerId != services.profile->id)
        return false;

    if (sync.IsWriting()) {
        if (counter.treatStation)
            counter.savedTreatCount = counter.treatStation->GetTreatCount();
        if (counter.tipMeter)
            counter.savedTipMeterCharge = counter.tipMeter->charge;
    }
    ChallengeStage staged{services.profile->selectedLevel, tally, timers, counter.savedTreatCount,
                          counter.savedTipMeterCharge};
    staged.Sync(sync);
    if (sync.IsReading()) {
        // Nothing of a damaged file reaches the board or the profile.
        if (!staged.IsValid())
            return false;
        services.profile->selectedLevel = staged.selectedLevel;
        tally = staged.tally;
        timers = staged.timers;
        counter.savedTreatCount = staged.treatCount;
        counter.savedTipMeterCharge = staged.tipMeterCharge;
    }
    GlobalTick = tally.tick;
    display.displayedMoney = tally.money;
    return true;
}

void Board::SaveChallenge() {
    Lumo::DataSync sync;
    sync.OpenWrite(1024);
    // Without a player nothing is written: the empty file is refused by the next load.
    SyncChallenge(sync);
    Lumo::DataWriter* writer = sync.GetWriter();
    writer->FlushBits();
    const std::string path = GetChallengeSavePath();
    if (Lumo::gApp == nullptr || !Lumo::gApp->WriteBytesToFile(path, writer->GetData(), writer->GetLength(), true))
        Lumo::LogToConsole("Could not write the saved challenge " + path);
    ChallengeSavePending = true;
}

bool Board::LoadChallenge() {
    const std::string path = GetChallengeSavePath();
    Lumo::Buffer buffer;
    if (Lumo::gApp == nullptr || !Lumo::gApp->ReadBufferFromFile(path, buffer, false))
        return false;
    bool loaded = false;
    try {
        Lumo::DataSync sync;
        sync.OpenRead(buffer);
        loaded = SyncChallenge(sync);
    } catch (const Lumo::KivException&) {
        // Cut short: the fields stay as they were, since none is taken before the whole file was checked.
        loaded = false;
    }
    if (!loaded) {
        Lumo::LogToConsole("The saved challenge " + path + " is damaged or another player's; it is removed");
        DeleteChallengeSave();
    }
    return loaded;
}

void Board::RestoreAfterLoad() {
    if (counter.treatStation)
        counter.treatStation->SetTreatCount(counter.savedTreatCount);
    if (counter.tipMeter) {
        if (counter.savedTipMeterCharge >= 1.0f)
            counter.tipMeter->MakeReady(true);
        else if (counter.savedTipMeterCharge > 0.0f)
            counter.tipMeter->SetCharge(counter.savedTipMeterCharge);
    }
    if (timers.speedTimer > 0)
        SetMachinesSpeedUp(true, nullptr);
}

void Board::DeleteChallengeSave() {
    Lumo::RemoveFile(GetChallengeSavePath());
    ChallengeSavePending = false;
}

void DeletePendingChallengeSave(Board* board) {
    if (!ChallengeSavePending)
        return;
    if (board != nullptr) {
        board->DeleteChallengeSave();
        return;
    }
    Lumo::RemoveFile(Board::GetChallengeSavePath());
    ChallengeSavePending = false;
}

} // namespace Mervale
