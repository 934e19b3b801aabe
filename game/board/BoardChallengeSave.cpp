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

#include <algorithm>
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

// The fields after the player's id, in file order.
struct ChallengeFields {
    int32_t selectedLevel = 0;
    int32_t roundCount = 0;
    int32_t money = 0;
    int32_t tick = 0;
    int32_t customersLost = 0;
    int32_t customersServed = 0;
    int32_t starsTotal = 0;
    int32_t tipsTotal = 0;
    int32_t baseEarnings = 0;
    int32_t powerUpMoney = 0;
    int32_t speedTimer = 0;
    int32_t happyTimer = 0;
    int32_t powerUpLastTick[kPowerUpKindCount] = {};
    int32_t treatCount = 0;
    float tipMeterCharge = 0;

    void Sync(Lumo::DataSync& sync) {
        for (int32_t* field : {&selectedLevel, &roundCount, &money, &tick, &customersLost, &customersServed,
                               &starsTotal, &tipsTotal, &baseEarnings, &powerUpMoney, &speedTimer, &happyTimer})
            sync.SyncLong(*field);
        for (int32_t& last : powerUpLastTick)
            sync.SyncLong(last);
        sync.SyncLong(treatCount);
        sync.SyncFloat(tipMeterCharge);
    }

    bool IsValid() const {
        for (int32_t count :
             {roundCount, tick, customersLost, customersServed, starsTotal, speedTimer, happyTimer, treatCount}) {
            if (!InRange(count, 0, kMaxCount))
                return false;
        }
        for (int32_t last : powerUpLastTick) {
            if (!InRange(last, -kMaxCount, kMaxCount))
                return false;
        }
        for (int32_t amount : {money, tipsTotal, baseEarnings, powerUpMoney}) {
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
    if (profile == nullptr)
        return false;
    int32_t version = kChallengeFileVersion;
    sync.SyncLong(version);
    if (version != kChallengeFileVersion)
        return false;
    int32_t playerId = profile->id;
    sync.SyncLong(playerId);
    if (playerId != profile->id)
        return false;

    ChallengeFields fields;
    if (sync.IsWriting()) {
        if (treatStation)
            savedTreatCount = treatStation->GetTreatCount();
        if (tipMeter)
            savedTipMeterCharge = tipMeter->charge;
        fields = {profile->selectedLevel,
                  roundCount,
                  money,
                  tick,
                  customersLost,
                  customersServed,
                  starsTotal,
                  tipsTotal,
                  baseEarnings,
                  powerUpMoney,
                  speedTimer,
                  happyTimer,
                  {},
                  savedTreatCount,
                  savedTipMeterCharge};
        std::copy(std::begin(powerUpLastTick), std::end(powerUpLastTick), fields.powerUpLastTick);
    }
    fields.Sync(sync);
    if (sync.IsReading()) {
        // Nothing of a damaged file reaches the board or the profile.
        if (!fields.IsValid())
            return false;
        profile->selectedLevel = fields.selectedLevel;
        roundCount = fields.roundCount;
        money = fields.money;
        tick = fields.tick;
        customersLost = fields.customersLost;
        customersServed = fields.customersServed;
        starsTotal = fields.starsTotal;
        tipsTotal = fields.tipsTotal;
        baseEarnings = fields.baseEarnings;
        powerUpMoney = fields.powerUpMoney;
        speedTimer = fields.speedTimer;
        happyTimer = fields.happyTimer;
        std::copy(std::begin(fields.powerUpLastTick), std::end(fields.powerUpLastTick), powerUpLastTick);
        savedTreatCount = fields.treatCount;
        savedTipMeterCharge = fields.tipMeterCharge;
    }
    GlobalTick = tick;
    displayedMoney = money;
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
    if (treatStation)
        treatStation->SetTreatCount(savedTreatCount);
    if (tipMeter) {
        if (savedTipMeterCharge >= 1.0f)
            tipMeter->MakeReady(true);
        else if (savedTipMeterCharge > 0.0f)
            tipMeter->SetCharge(savedTipMeterCharge);
    }
    if (speedTimer > 0)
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
