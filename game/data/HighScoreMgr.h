// The ten high-score tables shared by every player of the computer (the campaigns, relax mode and the eight
// challenge levels), their made-up default entries, the results that level ends submit, and the file
// "highscores.dat" in the players' folder.
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"

#include <string>
#include <vector>

namespace Lumo {
class DataSync;
class LumoAppBase;
class ProfileMgr;
} // namespace Lumo

namespace Mervale {

class MervaleProfile;

// One row of a table. A value of -1 (rating -1.0) is unset and not stored.
class HighScoreInfo : public Lumo::RefCount {
public:
    // The entry's record: which values are present and the expert flag (7 bits, padded), the name, the score and
    // the present values.
    void Sync(Lumo::DataSync& sync);

    // Campaign: the mean level rating.
    float rating = -1.0f;
    // A campaign entry of the expert campaign.
    bool expert = false;
    // The player's id; -1 for a default entry.
    int profileId = -1;
    // Made during this run; never stored.
    bool isNew = false;
    // Challenge: the round reached; campaign: the current level index.
    int round = -1;
    Lumo::UniString name;
    int customers = -1;
    // Money; the sort key.
    int score = -1;
    // Campaign: the campaign's restart count, so that each restart has an entry of its own.
    int restartCount = -1;
    // Relax: the total play time in update ticks.
    int playTime = -1;
};

// Entries by score, highest first; among equal scores the earlier entry comes first.
class HighScoreList {
public:
    // Entries a table keeps; only these positions take a new entry, and a save keeps no more.
    static constexpr int kLimit = 10;

    virtual ~HighScoreList();

    // A new entry after every entry with a score at least as high, or null when that position is past the
    // limit. With a player id, that player's entry of the same expert flag (and restart count, unless -1) is
    // replaced; a higher stored score refuses the new one and changes nothing.
    HighScoreInfo* Insert(int score, int profileId, int restartCount, bool expert);
    // The count ("TCEV" after it above 50), then each entry as -1 and its record. Reading also takes a number of
    // an entry read before, and drops an entry of -2 (none).
    void Sync(Lumo::DataSync& sync);

    int limit = kLimit;
    std::vector<Lumo::RefCountPtr<HighScoreInfo>> entries;
};

class HighScoreMgr {
public:
    // The file's version word.
    static constexpr int kFileVersion = 6;
    static constexpr int kChallengeLevels = 8;
    // The campaign list, the relax list and the eight challenge lists: the file's order.
    static constexpr int kListCount = 2 + kChallengeLevels;

    explicit HighScoreMgr(Lumo::LumoAppBase* app);
    virtual ~HighScoreMgr();
    HighScoreMgr(const HighScoreMgr&) = delete;
    HighScoreMgr& operator=(const HighScoreMgr&) = delete;

    // Reads the file, then fills every list holding fewer than ten entries with its defaults. False when the
    // file was missing or damaged (the lists are then the defaults alone).
    bool Load();
    // Reads the file into the lists; a missing or damaged file empties them all and gives false, a file of
    // another version empties them and gives true.
    bool ReadFile();
    // The version, then the ten lists in file order; reading a version other than 6 empties every list and
    // reads nothing more.
    void Sync(Lumo::DataSync& sync);
    // Writes the file with every list cut to its ten entries. The changed flag is cleared only when the file
    // was written; a failure is logged, and the next save hook tries again.
    bool Save();
    void SaveIfDirty();
    // Drops the entries past each list's ten, as a save does.
    void CutToLimit();
    void Clear();

    // A challenge result of level 1 to 8: every result may make the list, so a player can hold several entries.
    // True when it did (the file is then saved).
    bool SubmitChallenge(MervaleProfile* profile, int level, int money, int round, int customers);
    // The player's relax totals, one entry per player; nothing without a player.
    bool SubmitRelax(MervaleProfile* profile);
    // The player's active campaign, one entry per player, campaign and restart.
    bool SubmitCampaign(MervaleProfile* profile);
    // Entries of the manager's players take the players' current names (marked changed, not saved).
    void UpdateNames(Lumo::ProfileMgr* profileMgr);

    // 0 the campaign list, 1 the relax list, 2 to 9 challenge levels 1 to 8; null outside.
    HighScoreList* GetList(int index);
    // The players' folder + "highscores.dat".
    static std::string GetFilePath();

    Lumo::LumoAppBase* app;
    HighScoreList challengeLists[kChallengeLevels];
    bool dirty = false;
    HighScoreList relaxList;
    HighScoreList campaignList;
    // The names of the default entries; the relax defaults shuffle them.
    std::vector<Lumo::UniString> defaultNames;

private:
    void FillCampaignDefaults();
    void FillRelaxDefaults();
    void FillChallengeDefaults(HighScoreList& list);
    // Marks the lists changed and saves at once.
    void SaveResult();
};

} // namespace Mervale
