// What a story level, a challenge round or a relax session leaves for its results sheet when it ends, and what the
// sheet asks of the board behind it while it is open. The board fills the results from its counters after it has
// written them into the player's profile and the high scores, and opens the sheet through GameApp.
#pragma once

#include "widget/DialogListener.h"

namespace Mervale {

struct LevelRecord;
class SoundMgr;

struct LevelResults {
    // The level played (its mode, index and medal thresholds); not owned, outlives the sheet.
    const LevelRecord* level = nullptr;
    // Money of the level: its total, from the orders without tips, the tips, the power-ups, the bonus for a
    // perfect level (above 0 only then), and the goal.
    int levelMoney = 0;
    int baseEarnings = 0;
    int tipsTotal = 0;
    int bonusMoney = 0;
    int perfectBonus = 0;
    int earningGoal = 0;
    // Rating points summed over the customers (5 a customer for a perfect score).
    int ratingPoints = 0;
    int customersServed = 0;
    int customersLost = 0;
    // Customers the level sends.
    int levelCustomers = 0;
    // Added to a level's index for its number within the campaign.
    int campaignLevelOffset = 0;
    // Challenge rounds or relax sessions played before this one, and what this one earned and served.
    int roundCounter = 0;
    int roundMoney = 0;
    int roundCustomersServed = 0;
    // The challenge or relax level, 1 to 8.
    int relaxSlot = 1;
    // The board's money (in relax the slot's running total).
    int money = 0;
};

// The board behind the sheet: it answers the sheet's button (DIALOG_END_OF_LEVEL, its first button) as its dialog
// listener.
class LevelEndHost : public Lumo::DialogListener {
public:
    // Keeps the board's money display rolling behind the sheet; once per tick.
    virtual void UpdateDisplayedMoney() {}
    // The board is drawn again (the celebration is drawn over it).
    virtual void MarkBoardDirty() {}
    // Plays the same level again from its start.
    virtual void RestartLevel() {}
    // The board's sounds, through which the counting plays its tones; null: silent.
    virtual SoundMgr* GetSoundMgr() { return nullptr; }

protected:
    virtual ~LevelEndHost() = default;
};

} // namespace Mervale
