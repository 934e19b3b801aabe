// A player's progress in one campaign (story or expert): the level reached, the best money and rating per
// level, restarts and the level-end flags.
#pragma once

#include <cstdint>
#include <vector>

namespace Lumo {
class DataSync;
}

namespace Mervale {

// Levels a campaign has; reaching this index completes it.
constexpr int kCampaignLevels = 80;
// Per-level lists never grow beyond this many entries, whatever a damaged file says the current level is.
constexpr int kMaxLevelIndex = 999;

struct CampaignProgress {
    // Every field back to its default.
    void Reset();
    // currentLevel := n, raising highestLevel and completing the campaign at 80.
    void SetCurrentLevel(int n);
    // Sets the campaign back (or forward) to level n: counts a restart from a later level back to 0, cuts the
    // score lists after n and recomputes the total. A level outside 0 to 999 is ignored.
    void RewindTo(int n);
    // The expert campaign's record in the player file.
    void Sync(Lumo::DataSync& sync);
    // The sum of the best scores, held within the int range.
    int SumScores() const;

    int restartCount = 0;
    int highestLevel = 0;
    int currentLevel = 0;
    int rememberedLevel = -1;
    int totalScore = 0;
    int fullMeterLevel = -1;
    bool completed = false;
    bool levelWon = false;
    bool newLevelReached = false;
    std::vector<int32_t> levelScores;
    std::vector<float> levelRatings;
};

// True for a level index a per-level list may hold.
inline bool IsValidLevelIndex(int level) {
    return level >= 0 && level <= kMaxLevelIndex;
}

} // namespace Mervale
