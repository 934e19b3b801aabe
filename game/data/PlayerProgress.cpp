/*
 * Keeps a player's saved progress, changes it on request, and reads or writes it through the
 * framework's data stream. Mutators range-check the level, trophy and type indices they take, grow
 * the lazily sized vectors on demand, do sums in 64 bits and clamp them to int. Most of them mark
 * the profile for saving through the pure virtual SetNeedsSave that the profile class implements.
 * Per-campaign operations all go through ActiveCampaign, so activeCampaign must be set before
 * them. SyncFields reads or writes the fields in a fixed order gated by the stream's version, so
 * each newer file carries everything an older one does plus its later additions.
 */
#include "game/data/PlayerProgress.h"

#include "base/DataSync.h"
#include "game/model/ComplexItem.h"
#include "game/model/Item.h"

#include <algorithm>
#include <climits>

namespace Mervale {

namespace {

// Clamps to int's range instead of wrapping: 2,147,483,000 plus 1,000, computed in 64 bits,
// becomes INT_MAX (2,147,483,647).
int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Challenge and relax levels are 1-based, so every caller indexes its array with level - 1, and
// levels 0 and 9 are rejected.
bool IsModeLevel(int level) {
    return level >= 1 && level <= kModeLevels;
}

// The customer type a top-service value names: the value itself, or a customer picture's resource id.
int64_t TopServiceIndex(int value, bool byType) {
    // With byType false, a picture id of kCustomerPictureBase + 3 gives index 3; ids below the
    // base go negative and the callers reject them.
    return byType ? value : int64_t(value) - kCustomerPictureBase;
}

// The total is kept in 64 bits so that eight large values cannot overflow before ClampToInt sees
// them.
int64_t Sum(const int (&values)[kModeLevels]) {
    int64_t sum = 0;
    for (int value : values)
        sum += value;
    return sum;
}

// The story campaign's per-level scores and ratings, synced as two vectors in this order; in the
// file they follow the item choices.
void SyncStoryScores(Lumo::DataSync& sync, CampaignProgress& story) {
    Lumo::SyncIntVector(sync, story.levelScores);
    Lumo::SyncFloatVector(sync, story.levelRatings);
}

} // namespace

PlayerProgress::PlayerProgress() = default;
PlayerProgress::~PlayerProgress() = default;

void PlayerProgress::ResetFields() {
    // A reset profile is marked as carrying a signature.
    SetDigest(true);
    campaigns[0].Reset();
    campaigns[1].Reset();
    selectedLevel = -1;
    useTempItemChoices = false;
    firstNoticeShown = false;
    secondNoticeShown = false;
    optionCheckbox7 = false;
    optionCheckbox8 = false;
    activeCampaign = 0;
    tipMeterHintCount = 0;
    trashHintCount = 0;
    flags = 0;
    // The starting value is 100, not 0; ResetHintsAndFlags restores the same value.
    autoServeHintCount = 100;
    for (int i = 0; i < kModeLevels; ++i) {
        challengeBest[i] = 0;
        relaxCustomers[i] = 0;
        relaxMoney[i] = 0;
        relaxSessions[i] = 0;
        relaxPlayTicks[i] = 0;
    }
    customersServed = 0;
    std::fill(std::begin(servedCounts), std::end(servedCounts), 0);
    std::fill(std::begin(topServices), std::end(topServices), 0);
    itemChoices.clear();
    trophiesEarned.clear();
    trophiesShared.clear();
}

void PlayerProgress::SyncFields(Lumo::DataSync& sync) {
    // Files up to version 20 may lack later fields, so everything is reset first and a field the
    // file does not carry keeps its default rather than what was in memory. For example, a version
    // 15 file stops before flags, which stays 0.
    int version = sync.GetVersion();
    if (version <= 20)
        ResetFields();
    // Every file read must carry a valid signature, whatever version it claims: an older version number
    // written into a file is no way around the check.
    if (sync.IsReading())
        SetDigest(true);
    // Before version 12 the file carries no game fields, so everything stays at the reset
    // defaults.
    if (version < 12)
        return;
    CampaignProgress& story = campaigns[0];
    sync.SyncLong(story.restartCount);
    sync.SyncLong(story.highestLevel);
    sync.SyncLong(story.currentLevel);
    sync.SyncLong(story.totalScore);
    // In the file the relax values go in the order customers, money, play ticks, sessions;
    // swapping two of these lines would swap those values on load.
    for (int i = 0; i < kModeLevels; ++i) {
        sync.SyncLong(challengeBest[i]);
        sync.SyncLong(relaxCustomers[i]);
        sync.SyncLong(relaxMoney[i]);
        sync.SyncLong(relaxPlayTicks[i]);
        sync.SyncLong(relaxSessions[i]);
    }
    // The hint counters are synced as bytes and the full-meter level as a short, so these widths
    // are part of the file layout.
    sync.SyncByte(tipMeterHintCount);
    sync.SyncByte(trashHintCount);
    sync.SyncShort(story.fullMeterLevel);
    // Only the saved item choices are synced; tempItemChoices is never written.
    Lumo::SyncCharVector(sync, itemChoices);
    SyncStoryScores(sync, story);
    if (version < 13)
        return;
    // Version 13 added these six bools, and FlushBits ends their group before the next field is
    // read or written.
    sync.SyncBool(story.completed);
    sync.SyncBool(story.newLevelReached);
    sync.SyncBool(firstNoticeShown);
    sync.SyncBool(secondNoticeShown);
    sync.SyncBool(optionCheckbox7);
    sync.SyncBool(optionCheckbox8);
    sync.FlushBits();
    // Older files did not keep the notice flags, so they are derived here. A version 16 file whose
    // story highest level is 12 gets firstNoticeShown true, and its secondNoticeShown follows
    // story.completed. For versions 17 and 18 only the second flag is derived.
    if (version < 17) {
        firstNoticeShown = story.highestLevel > 9;
        secondNoticeShown = story.completed;
    } else if (version <= 18) {
        secondNoticeShown = story.completed;
    }
    if (version < 14)
        return;
    // From here each version appends one group, and a file stops at the first group newer than
    // itself.
    sync.SyncBoolVector(trophiesEarned);
    if (version < 15)
        return;
    // servedCounts and topServices are synced at their full array length, so changing
    // kItemTypeCount or kCustomerTypeCount changes the file layout.
    sync.SyncLong(customersServed);
    for (int& count : servedCounts)
        sync.SyncLong(count);
    for (int& count : topServices)
        sync.SyncLong(count);
    if (version < 16)
        return;
    sync.SyncLong(flags);
    if (version < 18)
        return;
    // The second campaign syncs itself through CampaignProgress::Sync, while the story campaign's
    // fields are spread through the layout above.
    campaigns[1].Sync(sync);
    if (version < 20)
        return;
    sync.SyncLong(autoServeHintCount);
    // trophiesShared is in the file only from version 21; for a version 20 file it stays cleared
    // by the reset at the top.
    if (version > 20)
        sync.SyncBoolVector(trophiesShared);
}

void PlayerProgress::SetCurrentLevel(int n) {
    // Hands the level change to the active campaign, then marks the profile for saving.
    ActiveCampaign().SetCurrentLevel(n);
    SetNeedsSave(true);
}

void PlayerProgress::RememberSelectedLevel() {
    // Only a real selection in [0, kCampaignLevels) is kept, so the -1 of no selection never
    // overwrites a remembered level.
    if (selectedLevel >= 0 && selectedLevel < kCampaignLevels)
        ActiveCampaign().rememberedLevel = selectedLevel;
}

void PlayerProgress::RestoreSelectedLevel() {
    int remembered = ActiveCampaign().rememberedLevel;
    // A remembered value outside that range leaves selectedLevel as it is.
    if (remembered >= 0 && remembered < kCampaignLevels)
        selectedLevel = remembered;
}

void PlayerProgress::RewindToSelectedLevel() {
    // Nothing happens while no valid level is selected.
    if (!IsValidLevelIndex(selectedLevel))
        return;
    ActiveCampaign().RewindTo(selectedLevel);
    // Outside campaign 1, the saved item choices are cut, or zero-padded, to one entry per level
    // up to the selected one: selectedLevel 3 leaves four entries, indices 0 to 3.
    if (activeCampaign != 1)
        itemChoices.resize(static_cast<size_t>(selectedLevel) + 1, 0);
    // The rewound progress is progress to keep.
    SetNeedsSave(true);
}

int PlayerProgress::GetLevelBestScore(int level) const {
    const std::vector<int32_t>& scores = ActiveCampaign().levelScores;
    // Levels never scored, and levels beyond the lazily grown vector, read as 0.
    if (level < 0 || level >= static_cast<int>(scores.size()))
        return 0;
    return scores[level];
}

float PlayerProgress::GetLevelRating(int level) const {
    const std::vector<float>& ratings = ActiveCampaign().levelRatings;
    if (level < 0 || level >= static_cast<int>(ratings.size()))
        return 0;
    return ratings[level];
}

// Returns how much the new score beats the stored best and adds that gain to the campaign total.
// For example, stored 300 and money 450 give a gain of 150, the total grows by 150, and 150 is
// returned. A score equal to or below the best returns 0 and changes nothing.
int PlayerProgress::SetLevelBestScore(int level, int money) {
    if (!IsValidLevelIndex(level))
        return 0;
    CampaignProgress& campaign = ActiveCampaign();
    if (static_cast<int>(campaign.levelScores.size()) <= level)
        campaign.levelScores.resize(static_cast<size_t>(level) + 1, 0);
    int stored = campaign.levelScores[level];
    if (money <= stored)
        return 0;
    int64_t gain = int64_t(money) - stored;
    campaign.levelScores[level] = money;
    campaign.totalScore = ClampToInt(campaign.totalScore + gain);
    SetNeedsSave(true);
    return ClampToInt(gain);
}

// Keeps the higher of the stored and the new rating, and saves only when the rating rises.
void PlayerProgress::SetLevelRatingMax(int level, float rating) {
    if (!IsValidLevelIndex(level))
        return;
    std::vector<float>& ratings = ActiveCampaign().levelRatings;
    if (static_cast<int>(ratings.size()) <= level)
        ratings.resize(static_cast<size_t>(level) + 1, 0.0f);
    if (rating > ratings[level]) {
        ratings[level] = rating;
        SetNeedsSave(true);
    }
}

// Overwrites even a higher stored rating, and does not mark the profile for saving.
void PlayerProgress::SetLevelRating(int level, float rating) {
    if (!IsValidLevelIndex(level))
        return;
    std::vector<float>& ratings = ActiveCampaign().levelRatings;
    if (static_cast<int>(ratings.size()) <= level)
        ratings.resize(static_cast<size_t>(level) + 1, 0.0f);
    ratings[level] = rating;
}

// Sums the best scores of levels 0 to n inclusive, limited to what is stored: n = 2 with scores
// {100, 200} gives 300, and a negative n gives 0.
int PlayerProgress::SumBestScores(int n) const {
    const std::vector<int32_t>& scores = ActiveCampaign().levelScores;
    int64_t sum = 0;
    for (int i = 0; i <= n && i < static_cast<int>(scores.size()); ++i)
        sum += scores[i];
    return ClampToInt(sum);
}

// Averages only the stored entries, not every campaign level: ratings {4, 5} give 4.5 however many
// levels are unplayed, and no entries give 0.
float PlayerProgress::GetCampaignAverageRating() const {
    const std::vector<float>& ratings = ActiveCampaign().levelRatings;
    if (ratings.empty())
        return 0;
    double sum = 0;
    for (float rating : ratings)
        sum += rating;
    return static_cast<float>(sum / ratings.size());
}

void PlayerProgress::SetFullMeterLevel(int n) {
    CampaignProgress& campaign = ActiveCampaign();
    // Saves only when the value changes.
    if (campaign.fullMeterLevel == n)
        return;
    campaign.fullMeterLevel = n;
    SetNeedsSave(true);
}

void PlayerProgress::ClearLevelResultFlags() {
    CampaignProgress& campaign = ActiveCampaign();
    // levelWon is cleared without marking a save; newLevelReached, when set, is cleared and saved.
    campaign.levelWon = false;
    if (campaign.newLevelReached) {
        campaign.newLevelReached = false;
        SetNeedsSave(true);
    }
}

// The second campaign's levels count after all the story levels: campaigns[1].highestLevel 3 gives
// kCampaignLevels + 3. Each campaign's value is capped at kCampaignLevels, and the story's value
// counts only while the second campaign has no progress.
int PlayerProgress::GetOverallMaxLevel() const {
    if (campaigns[1].highestLevel > 0)
        return kCampaignLevels + std::min(campaigns[1].highestLevel, kCampaignLevels);
    if (campaigns[0].highestLevel > 0)
        return std::min(campaigns[0].highestLevel, kCampaignLevels);
    return 0;
}

// In both campaigns, a partial reset clears scores, ratings and current levels, and it also clears
// item choices, hints, flags and shared trophies. It keeps the highest level, completion and
// notices, which a full reset also clears. Either way, earned trophies, challenge and relax
// results, served statistics, restart counts and activeCampaign survive.
void PlayerProgress::ResetProgress(bool full) {
    SetNeedsSave(true);
    selectedLevel = -1;
    for (CampaignProgress& campaign : campaigns) {
        campaign.currentLevel = 0;
        // fullMeterLevel goes back to -1, not 0.
        campaign.fullMeterLevel = -1;
        campaign.totalScore = 0;
        campaign.levelScores.clear();
        campaign.levelRatings.clear();
        if (full) {
            campaign.highestLevel = 0;
            campaign.completed = false;
        }
    }
    itemChoices.clear();
    ResetHintsAndFlags();
    trophiesShared.clear();
    if (full) {
        firstNoticeShown = false;
        secondNoticeShown = false;
    }
}

void PlayerProgress::ResetHintsAndFlags() {
    tipMeterHintCount = 0;
    trashHintCount = 0;
    flags = 0;
    autoServeHintCount = 100;
}

bool PlayerProgress::SetChallengeBest(int level, int money) {
    // An equal score still counts as a new best and returns true; a lower score, or a level
    // outside 1 to 8, returns false.
    if (!IsModeLevel(level) || money < challengeBest[level - 1])
        return false;
    challengeBest[level - 1] = money;
    SetNeedsSave(true);
    return true;
}

void PlayerProgress::AddRelaxCustomerServed(int level) {
    if (!IsModeLevel(level))
        return;
    relaxCustomers[level - 1] = ClampToInt(int64_t(relaxCustomers[level - 1]) + 1);
    SetNeedsSave(true);
}

void PlayerProgress::AddRelaxMoney(int level, int delta) {
    if (!IsModeLevel(level))
        return;
    // The 64-bit sum is floored at 0 before clamping, so 30 plus -50 stores 0.
    relaxMoney[level - 1] = ClampToInt(std::max<int64_t>(int64_t(relaxMoney[level - 1]) + delta, 0));
    SetNeedsSave(true);
}

void PlayerProgress::AddRelaxSession(int level, int ticks) {
    if (!IsModeLevel(level))
        return;
    // Counts one session and adds its ticks to the level's play time.
    relaxSessions[level - 1] = ClampToInt(int64_t(relaxSessions[level - 1]) + 1);
    relaxPlayTicks[level - 1] = ClampToInt(int64_t(relaxPlayTicks[level - 1]) + ticks);
    SetNeedsSave(true);
}

int PlayerProgress::GetRelaxCustomersServed(int level) const {
    return IsModeLevel(level) ? relaxCustomers[level - 1] : 0;
}

int PlayerProgress::GetRelaxMoney(int level) const {
    return IsModeLevel(level) ? relaxMoney[level - 1] : 0;
}

int PlayerProgress::GetRelaxSessions(int level) const {
    return IsModeLevel(level) ? relaxSessions[level - 1] : 0;
}

int PlayerProgress::GetRelaxPlayTime(int level) const {
    return IsModeLevel(level) ? relaxPlayTicks[level - 1] : 0;
}

int PlayerProgress::GetTotalRelaxCustomers() const {
    return ClampToInt(Sum(relaxCustomers));
}

int PlayerProgress::GetTotalRelaxMoney() const {
    return ClampToInt(Sum(relaxMoney));
}

int PlayerProgress::GetTotalRelaxPlayTime() const {
    return ClampToInt(Sum(relaxPlayTicks));
}

int PlayerProgress::GetChallengeBestTotal() const {
    return ClampToInt(Sum(challengeBest));
}

int PlayerProgress::GetGrandTotalScore() const {
    // Adds both campaigns' scores and the challenge bests; relax money is not part of the total.
    return ClampToInt(int64_t(campaigns[0].totalScore) + campaigns[1].totalScore + Sum(challengeBest));
}

void PlayerProgress::AddCustomerServed() {
    customersServed = ClampToInt(int64_t(customersServed) + 1);
    SetNeedsSave(true);
}

// Each counted type gets one more: the item's own type, cherry and sprinkles flair as their own
// item types, and each part of a complex item. A complex item of two parts with cherry flair adds
// four counts. Types outside [0, kItemTypeCount) are skipped, yet the profile is still marked for
// saving.
void PlayerProgress::CountServedItem(const Item& item) {
    SetNeedsSave(true);
    auto count = [this](int type) {
        if (type >= 0 && type < kItemTypeCount)
            servedCounts[type] = ClampToInt(int64_t(servedCounts[type]) + 1);
    };
    count(item.type);
    if (item.flairMask != 0) {
        if (item.flairMask & FLAIR_CHERRY)
            count(ITEM_CHERRY);
        if (item.flairMask & FLAIR_SPRINKLES)
            count(ITEM_SPRINKLES);
    }
    if (item.IsComplex()) {
        for (const auto& part : static_cast<const ComplexItem&>(item).parts)
            count(part->type);
    }
}

void PlayerProgress::AddTopService(int value, bool byType) {
    const int64_t index = TopServiceIndex(value, byType);
    // Indices outside [0, kCustomerTypeCount) are ignored, and GetTopServiceCount uses the same
    // mapping.
    if (index < 0 || index >= kCustomerTypeCount)
        return;
    topServices[index] = ClampToInt(int64_t(topServices[index]) + 1);
    SetNeedsSave(true);
}

int PlayerProgress::GetTopServiceCount(int value, bool byType) const {
    const int64_t index = TopServiceIndex(value, byType);
    if (index < 0 || index >= kCustomerTypeCount)
        return 0;
    return topServices[index];
}

bool PlayerProgress::AwardTrophy(int id) {
    // Returns true only on the first award; the vector grows with false entries up to id.
    if (id < 0 || HasTrophy(id))
        return false;
    if (static_cast<int>(trophiesEarned.size()) <= id)
        trophiesEarned.resize(static_cast<size_t>(id) + 1, false);
    trophiesEarned[id] = true;
    SetNeedsSave(true);
    return true;
}

bool PlayerProgress::HasTrophy(int id) const {
    return id >= 0 && id < static_cast<int>(trophiesEarned.size()) && trophiesEarned[id];
}

void PlayerProgress::RevokeTrophy(int id) {
    // Nothing is saved when the trophy was not held.
    if (!HasTrophy(id))
        return;
    trophiesEarned[id] = false;
    SetNeedsSave(true);
}

bool PlayerProgress::MarkTrophyShared(int id) {
    // Follows AwardTrophy's pattern, on the shared list.
    if (id < 0 || IsTrophyShared(id))
        return false;
    if (static_cast<int>(trophiesShared.size()) <= id)
        trophiesShared.resize(static_cast<size_t>(id) + 1, false);
    trophiesShared[id] = true;
    SetNeedsSave(true);
    return true;
}

bool PlayerProgress::IsTrophyShared(int id) const {
    return id >= 0 && id < static_cast<int>(trophiesShared.size()) && trophiesShared[id];
}

void PlayerProgress::SetItemChoice(int choice, int level) {
    if (!IsValidLevelIndex(level))
        return;
    std::vector<char>& list = useTempItemChoices ? tempItemChoices : itemChoices;
    if (static_cast<int>(list.size()) <= level)
        list.resize(static_cast<size_t>(level) + 1, 0);
    // Stored through signed char, so a negative choice reads back in GetItemChoice as the same
    // negative number.
    list[level] = static_cast<char>(static_cast<signed char>(choice));
    // The temporary list is never saved, so writing it leaves the flag as it was.
    if (!useTempItemChoices)
        SetNeedsSave(true);
}

int PlayerProgress::GetItemChoice(int level) const {
    const std::vector<char>& list = CurrentItemChoices();
    // Returns -1 when the level has no entry in the current list.
    if (level < 0 || level >= static_cast<int>(list.size()))
        return -1;
    return static_cast<signed char>(list[level]);
}

void PlayerProgress::ClearItemChoices() {
    // Clears only the saved list; the temporary list is left as it is, and the profile is not
    // marked for saving.
    itemChoices.clear();
}

void PlayerProgress::SetFlags(int mask) {
    // Bits are only ever added. Flags 5 with mask 4 stays 5 and nothing is saved; mask 2 gives 7
    // and is saved.
    int changed = flags | mask;
    if (changed == flags)
        return;
    flags = changed;
    SetNeedsSave(true);
}

} // namespace Mervale
