// The game's part of a player file over any bytes: the version word, then the fields of that version. A
// damaged file throws KivException (the profile then starts from its defaults); whatever loads is applied as
// the menu of every level and read through every per-level getter and setter without a write outside a list
// or an allocation the file asked for.
#include "base/DataSync.h"
#include "base/KivException.h"
#include "data/ItemChooser.h"
#include "data/PlayerProgress.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class FuzzProgress : public Mervale::PlayerProgress {
public:
    void SetNeedsSave(bool value) override { needsSave = value; }
    bool GetNeedsSave() const override { return needsSave; }
    void SetDigest(bool value) override { digest = value; }
    bool needsSave = false;
    bool digest = true;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    static Mervale::ItemChooser* chooser = [] {
        auto* c = new Mervale::ItemChooser();
        c->BuildTable();
        return c;
    }();
    FuzzProgress profile;
    std::vector<uint8_t> bytes(data, data + size);
    try {
        Lumo::DataSync sync;
        sync.OpenRead(bytes);
        int32_t version = 0;
        sync.SyncLong(version);
        if (version > Mervale::PlayerProgress::kFileVersion)
            return 0;
        sync.SetVersion(version);
        profile.SyncFields(sync);
    } catch (const Lumo::KivException&) {
        profile.ResetFields();
    }
    if (!profile.digest)
        std::abort();
    for (int campaign = 0; campaign < 2; ++campaign) {
        profile.activeCampaign = campaign;
        int current = profile.GetCurrentLevel();
        profile.GetLevelBestScore(current);
        profile.GetLevelRating(current);
        profile.SumBestScores(current);
        profile.GetCampaignAverageRating();
        profile.SetLevelBestScore(current, 1000);
        profile.SetLevelRatingMax(current, 4.5f);
        profile.SetItemChoice(36, current);
        profile.GetItemChoice(current);
        profile.selectedLevel = current;
        profile.RememberSelectedLevel();
        profile.RewindToSelectedLevel();
        if (profile.ActiveCampaign().levelScores.size() > 1000 || profile.itemChoices.size() > bytes.size() + 1000)
            std::abort();
    }
    profile.GetOverallMaxLevel();
    profile.GetGrandTotalScore();
    profile.GetTotalRelaxMoney();
    chooser->ApplyChoices(profile, 100000);
    std::vector<Mervale::ItemChoice> offers;
    for (int level = 1; level <= 12; ++level)
        chooser->GetCandidates(profile, offers, level);
    return 0;
}
