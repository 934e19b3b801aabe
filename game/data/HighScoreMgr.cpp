/*
 * Keeps the high-score tables: one campaign list, one relax list and one list per challenge level,
 * each sorted by score. It moves them to and from one file in the players' folder. The same Sync
 * methods both read and write, so the call order in HighScoreInfo::Sync and the list order from
 * GetList fix the file layout. Load reads the file and then tops up short lists with generated
 * rows. The Submit methods place a result through HighScoreList::Insert, fill in the row and save
 * at once, and Save trims each list to its limit first.
 */
#include "game/data/HighScoreMgr.h"

#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/DebugTrace.h"
#include "base/KivException.h"
#include "game/data/MervaleProfile.h"
#include "widget/Profile.h"
#include "widget/ProfileMgr.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace Mervale {

namespace {

// The smallest entry in a list is a reference to an entry read before: one int32.
constexpr int kMinEntryBits = 32;

// Ten names, one per default row; the campaign, relax and challenge defaults index them 0 to 9.
const char* const kDefaultNames[] = {"Rosie", "Hank",  "Lulu",   "Otis",  "Mabel",
                                     "Gus",   "Pearl", "Dexter", "Wanda", "Felix"};

struct CampaignDefault {
    int score;
    int level;
    float rating;
};

const CampaignDefault kCampaignDefaults[] = {
    {15000, 80, 4.2f}, {12000, 80, 4.1f}, {8000, 69, 4.5f}, {7500, 68, 3.7f}, {6000, 50, 3.8f},
    {5500, 45, 4.4f},  {5200, 40, 3.2f},  {4800, 38, 3.5f}, {4500, 35, 3.8f}, {4200, 32, 3.9f},
};

// An optional value: its presence bit, then (later in the record) the value itself.
void SyncPresent(Lumo::DataSync& sync, int value, bool& present) {
    // When writing, the bit is true for any value other than the unset -1; SyncIfPresent syncs the
    // value later only when the bit is set.
    present = value != -1;
    sync.SyncBool(present);
}

void SyncIfPresent(Lumo::DataSync& sync, int& value, bool present) {
    if (present)
        sync.SyncLong(value);
}

} // namespace

// All seven flag bits go first and are flushed to a byte boundary before the text and numbers, so
// reading depends on this exact call order. Example: with profileId 3 and round 5 set and the rest
// unset, the bits are 1,0,0,0,1, then the rating bit 0 and the expert bit, followed by the name,
// the score, 3 and 5.
void HighScoreInfo::Sync(Lumo::DataSync& sync) {
    bool hasProfileId = false;
    bool hasRestartCount = false;
    bool hasCustomers = false;
    bool hasPlayTime = false;
    bool hasRound = false;
    SyncPresent(sync, profileId, hasProfileId);
    SyncPresent(sync, restartCount, hasRestartCount);
    SyncPresent(sync, customers, hasCustomers);
    SyncPresent(sync, playTime, hasPlayTime);
    SyncPresent(sync, round, hasRound);
    // Only the exact value -1.0f counts as unset; any other rating, 0 included, is stored.
    bool hasRating = rating != -1.0f;
    sync.SyncBool(hasRating);
    sync.SyncBool(expert);
    sync.FlushBits();
    sync.SyncText(name);
    sync.SyncLong(score);
    SyncIfPresent(sync, profileId, hasProfileId);
    SyncIfPresent(sync, restartCount, hasRestartCount);
    SyncIfPresent(sync, customers, hasCustomers);
    SyncIfPresent(sync, playTime, hasPlayTime);
    SyncIfPresent(sync, round, hasRound);
    if (hasRating)
        sync.SyncFloat(rating);
}

HighScoreList::~HighScoreList() = default;

// Example: with scores 900, 500, 500, 100, a new 500 gets at = the 100, so it sits after both
// 500s. An insert above the tenth row leaves the list one longer than the limit until CutToLimit
// runs.
HighScoreInfo* HighScoreList::Insert(int score, int profileId, int restartCount, bool expert) {
    if (profileId != -1) {
        auto same = std::find_if(entries.begin(), entries.end(), [&](const Lumo::RefCountPtr<HighScoreInfo>& e) {
            return e->profileId == profileId && e->expert == expert &&
                   (restartCount == -1 || e->restartCount == restartCount);
        });
        if (same != entries.end()) {
            // An equal score still replaces the stored row and places the new one below other rows
            // of that score.
            if ((*same)->score > score)
                return nullptr;
            entries.erase(same);
        }
    }
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const Lumo::RefCountPtr<HighScoreInfo>& e) { return e->score < score; });
    // at - begin is the zero-based rank; with a limit of 10, rank 10 or more is refused.
    if (at - entries.begin() >= limit)
        return nullptr;
    Lumo::RefCountPtr<HighScoreInfo> entry(new HighScoreInfo());
    entry->score = score;
    entry->profileId = profileId;
    entry->restartCount = restartCount;
    entry->expert = expert;
    // Set for every row Insert makes, the defaults included; rows read from the file keep false,
    // since the record does not hold it.
    entry->isNew = true;
    entries.insert(at, entry);
    return entry.Get();
}

// Reading clears the list first, so the file's rows replace whatever it held, defaults included.
void HighScoreList::Sync(Lumo::DataSync& sync) {
    if (sync.IsWriting()) {
        sync.SyncVectorSize(entries.size(), kMinEntryBits);
        for (const Lumo::RefCountPtr<HighScoreInfo>& entry : entries) {
            int32_t reference = -1;
            sync.SyncLong(reference);
            entry->Sync(sync);
        }
        return;
    }
    entries.clear();
    const int32_t count = sync.SyncVectorSize(0, kMinEntryBits);
    for (int32_t i = 0; i < count; ++i) {
        Lumo::RefCountPtr<HighScoreInfo> entry;
        Lumo::SyncRefCountPtr(sync, entry);
        // The program never writes "none"; a table must not hold an empty row.
        if (entry)
            entries.push_back(entry);
    }
}

// The relax defaults shuffle this copy, never the constant table.
HighScoreMgr::HighScoreMgr(Lumo::LumoAppBase* application)
    : app(application), defaultNames(std::begin(kDefaultNames), std::end(kDefaultNames)) {}

HighScoreMgr::~HighScoreMgr() = default;

// Index 2 is challengeLists[0], challenge level 1, so level L sits at index L + 1. Sync,
// CutToLimit and Clear walk indices 0 to kListCount - 1, all of which map to a list.
HighScoreList* HighScoreMgr::GetList(int index) {
    if (index == 0)
        return &campaignList;
    if (index == 1)
        return &relaxList;
    if (index >= 2 && index < kListCount)
        return &challengeLists[index - 2];
    return nullptr;
}

std::string HighScoreMgr::GetFilePath() {
    return Lumo::GetProfileDirectory() + "highscores.dat";
}

// Defaults go in even after a good read, but only into lists with fewer than kLimit rows. Example:
// after seven campaign rows are read, the 15000, 12000 and 8000 defaults are added and placed
// among the player rows by score.
bool HighScoreMgr::Load() {
    const bool read = ReadFile();
    if (static_cast<int>(campaignList.entries.size()) < HighScoreList::kLimit)
        FillCampaignDefaults();
    if (static_cast<int>(relaxList.entries.size()) < HighScoreList::kLimit)
        FillRelaxDefaults();
    for (HighScoreList& list : challengeLists)
        if (static_cast<int>(list.entries.size()) < HighScoreList::kLimit)
            FillChallengeDefaults(list);
    return read;
}

bool HighScoreMgr::ReadFile() {
    const std::string path = GetFilePath();
    Lumo::Buffer buffer;
    if (!app || !app->ReadUserDataFile(path, buffer, false)) {
        Clear();
        return false;
    }
    // A KivException while syncing marks the file damaged, and Clear drops any rows read before
    // the throw.
    try {
        Lumo::DataSync sync;
        sync.OpenRead(buffer);
        Sync(sync);
    } catch (const Lumo::KivException& damage) {
        Lumo::LogToConsole("The high scores " + path + " are damaged: " + damage.what());
        Clear();
        return false;
    }
    return true;
}

// Writing puts kFileVersion first. Reading compares the stored word, and on a mismatch it clears
// the lists and leaves the rest unread, which ReadFile still reports as true.
void HighScoreMgr::Sync(Lumo::DataSync& sync) {
    int32_t version = kFileVersion;
    sync.SyncLong(version);
    if (sync.IsReading() && version != kFileVersion) {
        Clear();
        return;
    }
    sync.SetVersion(kFileVersion);
    for (int i = 0; i < kListCount; ++i)
        GetList(i)->Sync(sync);
}

// Each list's own limit applies; max(0, …) makes a negative limit empty the list instead of giving
// a huge unsigned size.
void HighScoreMgr::CutToLimit() {
    for (int i = 0; i < kListCount; ++i) {
        HighScoreList& list = *GetList(i);
        if (static_cast<int>(list.entries.size()) > list.limit)
            list.entries.resize(static_cast<size_t>(std::max(0, list.limit)));
    }
}

bool HighScoreMgr::Save() {
    CutToLimit();
    Lumo::DataSync sync;
    sync.OpenWrite(1024);
    Sync(sync);
    Lumo::DataWriter* writer = sync.GetWriter();
    // Writes out a partly filled bit byte before the length is taken.
    writer->FlushBits();
    const std::string path = GetFilePath();
    if (!app || !app->WriteUserDataFile(path, writer->GetData(), writer->GetLength(), true)) {
        Lumo::LogToConsole("Could not write the high scores " + path + "; the next save tries again");
        return false;
    }
    // Cleared only after a successful write, so SaveIfDirty tries again after a failure.
    dirty = false;
    return true;
}

void HighScoreMgr::SaveIfDirty() {
    if (dirty)
        Save();
}

void HighScoreMgr::Clear() {
    for (int i = 0; i < kListCount; ++i)
        GetList(i)->entries.clear();
}

// dirty is set before the save, so a failed write leaves it set for the next SaveIfDirty.
void HighScoreMgr::SaveResult() {
    dirty = true;
    Save();
}

bool HighScoreMgr::SubmitChallenge(MervaleProfile* profile, int level, int money, int round, int customers) {
    if (!profile || level < 1 || level > kChallengeLevels)
        return false;
    // The -1 player id keeps Insert from replacing anything, so one player can hold several rows;
    // the id is put on the row afterwards.
    HighScoreInfo* entry = challengeLists[level - 1].Insert(money, -1, -1, false);
    if (!entry)
        return false;
    entry->name = profile->name;
    entry->profileId = profile->id;
    entry->round = round;
    entry->customers = customers;
    SaveResult();
    return true;
}

bool HighScoreMgr::SubmitRelax(MervaleProfile* profile) {
    if (!profile)
        return false;
    // The player's id makes Insert replace that player's earlier row. With restart count -1, any
    // stored count matches, and a total lower than the stored one is refused.
    HighScoreInfo* entry = relaxList.Insert(profile->GetTotalRelaxMoney(), profile->id, -1, false);
    if (!entry)
        return false;
    entry->name = profile->name;
    entry->profileId = profile->id;
    entry->customers = profile->GetTotalRelaxCustomers();
    entry->playTime = profile->GetTotalRelaxPlayTime();
    SaveResult();
    return true;
}

bool HighScoreMgr::SubmitCampaign(MervaleProfile* profile) {
    if (!profile)
        return false;
    // Expert is true when activeCampaign is 1. A row is replaced only by the same player, expert
    // flag and restart count.
    HighScoreInfo* entry = campaignList.Insert(profile->GetCampaignScore(), profile->id, profile->GetRestartCount(),
                                               profile->activeCampaign == 1);
    if (!entry)
        return false;
    entry->name = profile->name;
    entry->profileId = profile->id;
    entry->round = profile->GetCurrentLevel();
    entry->rating = profile->GetCampaignAverageRating();
    SaveResult();
    return true;
}

// Only rows whose id is in the manager and whose name differs are renamed. Default rows carry id
// -1 and are left alone unless a profile has that id.
void HighScoreMgr::UpdateNames(Lumo::ProfileMgr* profileMgr) {
    if (!profileMgr)
        return;
    std::map<int, Lumo::UniString> names;
    for (const Lumo::RefCountPtr<Lumo::Profile>& player : profileMgr->profiles)
        names[player->id] = player->name;
    for (int i = 0; i < kListCount; ++i) {
        for (const Lumo::RefCountPtr<HighScoreInfo>& entry : GetList(i)->entries) {
            auto found = names.find(entry->profileId);
            if (found == names.end() || found->second == entry->name)
                continue;
            entry->name = found->second;
            dirty = true;
        }
    }
}

// Load fills the campaign list before the relax fill shuffles defaultNames, so on the first Load
// row i takes name i of kDefaultNames.
void HighScoreMgr::FillCampaignDefaults() {
    for (size_t i = 0; i < std::size(kCampaignDefaults); ++i) {
        if (static_cast<int>(campaignList.entries.size()) >= HighScoreList::kLimit)
            return;
        HighScoreInfo* entry = campaignList.Insert(kCampaignDefaults[i].score, -1, -1, false);
        if (!entry)
            return;
        entry->name = defaultNames[i];
        entry->round = kCampaignDefaults[i].level;
        entry->rating = kCampaignDefaults[i].rating;
    }
}

void HighScoreMgr::FillRelaxDefaults() {
    // Step i swaps slot i + 1 with a random slot from 0 to i + 1, a front-to-back shuffle of all
    // ten. The new order stays in defaultNames for later fills.
    for (int i = 0; i < 9; ++i)
        std::swap(defaultNames[i + 1], defaultNames[std::rand() % (i + 2)]);
    for (int row = 0; row < 10; ++row) {
        if (static_cast<int>(relaxList.entries.size()) >= HighScoreList::kLimit)
            return;
        const int score = 10000 - 1000 * row;
        HighScoreInfo* entry = relaxList.Insert(score, -1, -1, false);
        if (!entry)
            return;
        entry->name = defaultNames[row];
        // Example for row 0 (score 10000): customers is 666 plus 0 to 99. With 700 customers,
        // playTime is (10500 + 0 to 999) * 100, from 1050000 to 1149900.
        entry->customers = score / 15 + std::rand() % 100;
        entry->playTime = (entry->customers * 15 + std::rand() % 1000) * 100;
    }
}

void HighScoreMgr::FillChallengeDefaults(HighScoreList& list) {
    for (int row = 0; row < 10; ++row) {
        if (static_cast<int>(list.entries.size()) >= HighScoreList::kLimit)
            return;
        // Scores run from 1000 down to 100; names are drawn at random and may repeat.
        const int score = 1000 - 100 * row;
        HighScoreInfo* entry = list.Insert(score, -1, -1, false);
        if (!entry)
            return;
        entry->name = defaultNames[std::rand() % 10];
        entry->customers = score / 20 + std::rand() % 10;
        // Example: score 1000 gives 5 plus 0 to 2, so round 5 to 7.
        entry->round = std::min(score / 200 + std::rand() % 3, 11);
    }
}

} // namespace Mervale
