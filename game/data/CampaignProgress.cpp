/*
 * Holds and saves one campaign's progress; RewindTo keeps the per-level score lists and the total
 * consistent with the current level.
 */
#include "game/data/CampaignProgress.h"

#include "base/DataSync.h"

#include <algorithm>
#include <climits>

namespace Mervale {

namespace {

// Caps a 64-bit sum at the int limits instead of letting it wrap.
int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

void CampaignProgress::Reset() {
    *this = CampaignProgress();
}

void CampaignProgress::SetCurrentLevel(int n) {
    currentLevel = n;
    if (n > highestLevel)
        highestLevel = n;
    if (n >= kCampaignLevels)
        completed = true;
}

void CampaignProgress::RewindTo(int n) {
    if (!IsValidLevelIndex(n))
        return;
    // A restart counts only when moving from a later level back to 0.
    if (currentLevel > 0 && n == 0)
        ++restartCount;
    if (n >= kCampaignLevels)
        completed = true;
    currentLevel = n;
    if (n > highestLevel)
        highestLevel = n;
    fullMeterLevel = -1;
    // Keeps exactly n+1 entries: for n = 3 the lists hold levels 0 to 3, dropping later ones or
    // padding with zeros.
    levelScores.resize(static_cast<size_t>(n) + 1, 0);
    levelRatings.resize(static_cast<size_t>(n) + 1, 0.0f);
    totalScore = SumScores();
}

int CampaignProgress::SumScores() const {
    int64_t sum = 0;
    for (int32_t score : levelScores)
        sum += score;
    return ClampToInt(sum);
}

void CampaignProgress::Sync(Lumo::DataSync& sync) {
    // The reader relies on this fixed field order; rememberedLevel and levelWon are not written.
    sync.SyncLong(restartCount);
    sync.SyncLong(highestLevel);
    sync.SyncLong(currentLevel);
    sync.SyncLong(totalScore);
    sync.SyncShort(fullMeterLevel);
    Lumo::SyncIntVector(sync, levelScores);
    Lumo::SyncFloatVector(sync, levelRatings);
    sync.SyncBool(completed);
    sync.SyncBool(newLevelReached);
    sync.FlushBits();
}

} // namespace Mervale
