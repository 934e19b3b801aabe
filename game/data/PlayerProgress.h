// Everything the game remembers about one player: both campaigns, challenge and relax results, chosen menu
// items, served-item statistics, trophies, one-time flags, hint counters and options, with their layout in
// the player file. The player's profile class adds the file itself; this part only needs to be told where
// its needs-save and signature flags live.
#pragma once

#include "game/data/CampaignProgress.h"
#include "game/model/ItemType.h"

#include <cstdint>
#include <vector>

namespace Lumo {
class DataSync;
}

namespace Mervale {

class Item;

// Challenge and relax levels are numbered 1 to 8.
constexpr int kModeLevels = 8;

class PlayerProgress {
public:
    // The version the player file is written with.
    static constexpr int kFileVersion = 22;

    PlayerProgress();
    virtual ~PlayerProgress();

    // The profile's flags: set when saved data changed, and whether the file carries a signature.
    virtual void SetNeedsSave(bool needsSave) = 0;
    virtual bool GetNeedsSave() const = 0;
    virtual void SetDigest(bool digest) = 0;

    // Every game field back to its default (what a failed load leaves); the temporary choices stay.
    void ResetFields();
    // The game's part of the player file, read or written through the stream (its version is the file's).
    void SyncFields(Lumo::DataSync& sync);

    // The active campaign.
    CampaignProgress& ActiveCampaign() { return campaigns[activeCampaign == 1 ? 1 : 0]; }
    const CampaignProgress& ActiveCampaign() const { return campaigns[activeCampaign == 1 ? 1 : 0]; }
    int GetCurrentLevel() const { return ActiveCampaign().currentLevel; }
    int GetHighestLevel() const { return ActiveCampaign().highestLevel; }
    int GetCampaignScore() const { return ActiveCampaign().totalScore; }
    int GetRestartCount() const { return ActiveCampaign().restartCount; }
    int GetFullMeterLevel() const { return ActiveCampaign().fullMeterLevel; }
    bool IsCampaignComplete() const { return ActiveCampaign().completed; }
    void SetCurrentLevel(int n);
    void RememberSelectedLevel();
    void RestoreSelectedLevel();
    void RewindToSelectedLevel();
    int GetLevelBestScore(int level) const;
    float GetLevelRating(int level) const;
    int SetLevelBestScore(int level, int money);
    void SetLevelRatingMax(int level, float rating);
    void SetLevelRating(int level, float rating);
    int SumBestScores(int n) const;
    float GetCampaignAverageRating() const;
    void SetFullMeterLevel(int n);
    void SetLevelWon(bool won) { ActiveCampaign().levelWon = won; }
    void SetNewLevelReached(bool reached) { ActiveCampaign().newLevelReached = reached; }
    bool HasLevelResult() const { return ActiveCampaign().levelWon || ActiveCampaign().newLevelReached; }
    void ClearLevelResultFlags();
    void NoteLevelEnd() {}

    bool HasStoryProgress() const { return campaigns[0].highestLevel > 0; }
    int GetOverallMaxLevel() const;
    void ResetProgress(bool full);
    void ResetHintsAndFlags();

    bool SetChallengeBest(int level, int money);
    void AddRelaxCustomerServed(int level);
    void AddRelaxMoney(int level, int delta);
    void AddRelaxSession(int level, int ticks);
    int GetRelaxCustomersServed(int level) const;
    int GetRelaxMoney(int level) const;
    int GetRelaxSessions(int level) const;
    int GetRelaxPlayTime(int level) const;
    int GetTotalRelaxCustomers() const;
    int GetTotalRelaxMoney() const;
    int GetTotalRelaxPlayTime() const;
    int GetChallengeBestTotal() const;
    int GetGrandTotalScore() const;

    void AddCustomerServed();
    void CountServedItem(const Item& item);
    void AddTopService(int value, bool byType);
    int GetTopServiceCount(int value, bool byType) const;

    bool AwardTrophy(int id);
    bool HasTrophy(int id) const;
    void RevokeTrophy(int id);
    bool MarkTrophyShared(int id);
    bool IsTrophyShared(int id) const;

    // On the temporary list while useTempItemChoices is set, which is never saved.
    void SetItemChoice(int choice, int level);
    int GetItemChoice(int level) const;
    void ClearItemChoices();
    // The list the item operations use now.
    const std::vector<char>& CurrentItemChoices() const { return useTempItemChoices ? tempItemChoices : itemChoices; }

    void SetFlags(int mask);
    bool HasFlag(int mask) const { return (flags & mask) != 0; }

    // Fields, in the profile's order.
    bool optionCheckbox7 = false;
    int tipMeterHintCount = 0;
    int challengeBest[kModeLevels] = {};
    int activeCampaign = 0;
    int topServices[kCustomerTypeCount] = {};
    bool secondNoticeShown = false;
    std::vector<bool> trophiesEarned;
    std::vector<char> itemChoices;
    int servedCounts[kItemTypeCount] = {};
    std::vector<char> tempItemChoices;
    bool firstNoticeShown = false;
    bool optionCheckbox8 = false;
    int selectedLevel = -1;
    std::vector<bool> trophiesShared;
    int relaxCustomers[kModeLevels] = {};
    int relaxMoney[kModeLevels] = {};
    int relaxSessions[kModeLevels] = {};
    int relaxPlayTicks[kModeLevels] = {};
    int autoServeHintCount = 100;
    CampaignProgress campaigns[2];
    int customersServed = 0;
    int trashHintCount = 0;
    int flags = 0;
    bool useTempItemChoices = false;
};

} // namespace Mervale
