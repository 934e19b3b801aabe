// "highscores.dat" over any bytes: the ten lists read through the manager's Sync (a damaged file empties them, as
// the manager's own read does); then what play does with them: results inserted, players renamed, the lists cut
// and written as a save does, and the written bytes read back equal. No crash, no empty row, no allocation that
// a count in the file asked for.
#include "base/DataSync.h"
#include "base/KivException.h"
#include "base/RefCount.h"
#include "game/data/HighScoreMgr.h"
#include "widget/Profile.h"
#include "widget/ProfileMgr.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Mervale::HighScoreInfo;
using Mervale::HighScoreList;
using Mervale::HighScoreMgr;

size_t CountEntries(HighScoreMgr& scores) {
    size_t count = 0;
    for (int i = 0; i < HighScoreMgr::kListCount; ++i) {
        for (const auto& entry : scores.GetList(i)->entries) {
            if (!entry)
                std::abort();
            ++count;
        }
    }
    return count;
}

bool SameEntry(const HighScoreInfo& a, const HighScoreInfo& b) {
    return a.name == b.name && a.score == b.score && a.profileId == b.profileId && a.restartCount == b.restartCount &&
           a.customers == b.customers && a.playTime == b.playTime && a.round == b.round &&
           std::memcmp(&a.rating, &b.rating, sizeof a.rating) == 0 && a.expert == b.expert;
}

// A player of the manager's list with this id and name.
void AddPlayer(Lumo::ProfileMgr& players, int id, const char* name) {
    Lumo::RefCountPtr<Lumo::Profile> player(new Lumo::Profile());
    player->id = id;
    player->name = Lumo::UniString(name);
    players.profiles.push_back(player);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    HighScoreMgr scores(nullptr);
    try {
        Lumo::DataSync sync;
        sync.OpenRead(bytes);
        scores.Sync(sync);
    } catch (const Lumo::KivException&) {
        scores.Clear();
    }
    // The smallest row in a file is a four-byte reference to one read before.
    if (CountEntries(scores) > size / 4)
        std::abort();

    // Results of players the file names and of new ones, at the extremes and at the lists' own scores.
    for (int i = 0; i < HighScoreMgr::kListCount; ++i) {
        HighScoreList& list = *scores.GetList(i);
        const int known = list.entries.empty() ? 1 : list.entries.front()->profileId;
        const int middle = list.entries.empty() ? 0 : list.entries[list.entries.size() / 2]->score;
        const struct {
            int score, profileId, restartCount;
            bool expert;
        } results[] = {{INT_MAX, 1, -1, false},
                       {middle, known, 0, true},
                       {middle, -1, -1, false},
                       {INT_MIN, 2, 3, false},
                       {0, known, -1, false}};
        for (const auto& r : results) {
            if (HighScoreInfo* made = list.Insert(r.score, r.profileId, r.restartCount, r.expert))
                made->name = Lumo::UniString("New");
        }
    }
    Lumo::ProfileMgr players(nullptr);
    AddPlayer(players, 1, "Renamed");
    AddPlayer(players, 2, "");
    if (!scores.campaignList.entries.empty())
        AddPlayer(players, scores.campaignList.entries.back()->profileId, "Last");
    scores.UpdateNames(&players);

    scores.CutToLimit();
    Lumo::DataSync written;
    written.OpenWrite(1024);
    scores.Sync(written);
    HighScoreMgr back(nullptr);
    try {
        Lumo::DataSync reading;
        reading.OpenRead(written);
        back.Sync(reading);
    } catch (const Lumo::KivException&) {
        std::abort();
    }
    for (int i = 0; i < HighScoreMgr::kListCount; ++i) {
        const HighScoreList& saved = *scores.GetList(i);
        const HighScoreList& read = *back.GetList(i);
        if (saved.entries.size() > static_cast<size_t>(HighScoreList::kLimit) ||
            read.entries.size() != saved.entries.size())
            std::abort();
        for (size_t k = 0; k < saved.entries.size(); ++k)
            if (!SameEntry(*saved.entries[k], *read.entries[k]))
                std::abort();
    }
    return 0;
}
