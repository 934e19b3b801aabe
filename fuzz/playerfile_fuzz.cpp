// The game's player file over any bytes, three ways: the game's fields read straight from the stream (the
// version word, then the fields of that version), the whole file through the profile's own load with its
// signature check, and the same load with a valid signature appended so that every field behind the check is
// reached. A damaged file throws KivException or fails the load (the profile then starts from its defaults);
// whatever loads is applied as the menu of every level and read through every per-level getter and setter
// without a write outside a list or an allocation the file asked for, and every trophy is tested against it as
// each kind of level end and the trophy room test them. A profile is then written (in the current version,
// signed), must read back, and read back writes the same bytes.
#include "base/Buffer.h"
#include "base/DataSync.h"
#include "base/KivException.h"
#include "base/Md5.h"
#include "base/RefCount.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TrophyMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

Mervale::ItemChooser& Chooser() {
    static Mervale::ItemChooser* chooser = [] {
        auto* c = new Mervale::ItemChooser();
        c->BuildTable();
        return c;
    }();
    return *chooser;
}

// A catalogue as the game's: 80 story levels in stages 1 to 8, then eight challenge and eight relax levels.
Mervale::TrophyMgr& Trophies() {
    static Mervale::TrophyMgr* trophies = [] {
        auto* levels = new Mervale::LevelParser();
        auto add = [levels](int stage, int mode, int count) {
            levels->FirstLevelOfStage[stage] = levels->GetLevelCount();
            for (int n = 1; n <= count; ++n) {
                Mervale::LevelRecord level;
                level.Index = levels->GetLevelCount();
                level.Stage = stage;
                level.NumberInStage = n;
                level.Mode = mode;
                level.Medal_Bronze = 100 * n;
                level.Medal_Silver = 200 * n;
                level.Medal_Gold = 300 * n;
                levels->levels.push_back(level);
            }
        };
        for (int stage = 1; stage <= 8; ++stage)
            add(stage, Mervale::MODE_STORY, 10);
        add(10, Mervale::MODE_CHALLENGE, 8);
        add(11, Mervale::MODE_RELAX, 8);
        auto* t = new Mervale::TrophyMgr(levels);
        t->DefineTrophies();
        return t;
    }();
    return *trophies;
}

void TestTrophies(Mervale::MervaleProfile& profile) {
    Mervale::TrophyMgr& trophies = Trophies();
    for (int campaign = 0; campaign < 2; ++campaign) {
        for (int mode = -1; mode <= 2; ++mode) {
            profile.activeCampaign = campaign;
            trophies.CheckTrophies(&profile, mode);
            if (profile.activeCampaign != campaign ||
                trophies.GetNewAwards().size() > static_cast<size_t>(trophies.GetTrophyCount()))
                std::abort();
        }
    }
    if (trophies.CountEarned() > trophies.GetTrophyCount())
        std::abort();
}

// A level the game may ask for next, held within the int range.
int NextLevel(int level) {
    return static_cast<int>(std::min<int64_t>(int64_t(level) + 1, INT_MAX));
}

// What the screens, the board and the level end do with a loaded profile.
void Play(Mervale::MervaleProfile& profile) {
    if (!profile.digest)
        std::abort();
    Mervale::ItemChooser& chooser = Chooser();
    size_t choicesLimit = std::max<size_t>(profile.itemChoices.size(), Mervale::kMaxLevelIndex + 1);
    for (int campaign = 0; campaign < 2; ++campaign) {
        profile.activeCampaign = campaign;
        Mervale::CampaignProgress& progress = profile.ActiveCampaign();
        const size_t listLimit = std::max<size_t>(
            {progress.levelScores.size(), progress.levelRatings.size(), size_t(Mervale::kMaxLevelIndex) + 1});
        const int current = profile.GetCurrentLevel();
        const int levels[] = {current,
                              NextLevel(current),
                              profile.GetHighestLevel(),
                              profile.GetFullMeterLevel(),
                              progress.rememberedLevel,
                              -1,
                              0,
                              79,
                              80,
                              999,
                              1000,
                              INT_MIN,
                              INT_MAX};
        for (int level : levels) {
            profile.GetLevelBestScore(level);
            profile.GetLevelRating(level);
            profile.GetItemChoice(level);
            profile.SumBestScores(level);
            profile.GetRelaxCustomersServed(level);
            profile.GetRelaxMoney(level);
            profile.GetRelaxSessions(level);
            profile.GetRelaxPlayTime(level);
            profile.HasTrophy(level);
            profile.IsTrophyShared(level);
            profile.GetTopServiceCount(level, true);
            profile.GetTopServiceCount(level, false);
            chooser.GetEntry(profile.GetItemChoice(level));
        }
        profile.GetCampaignAverageRating();
        chooser.ApplyChoices(profile, current);
        std::vector<Mervale::ItemChoice> offers;
        chooser.GetCandidates(profile, offers, NextLevel(current));
        if (offers.size() > 3)
            std::abort();
        profile.SetLevelBestScore(current, 1000);
        profile.SetLevelRatingMax(current, 4.5f);
        profile.SetLevelRating(current, 4.5f);
        profile.SetItemChoice(36, current);
        profile.selectedLevel = current;
        profile.RememberSelectedLevel();
        profile.RestoreSelectedLevel();
        profile.RewindToSelectedLevel();
        if (progress.levelScores.size() > listLimit || progress.levelRatings.size() > listLimit ||
            profile.itemChoices.size() > choicesLimit)
            std::abort();
    }
    profile.GetOverallMaxLevel();
    profile.GetGrandTotalScore();
    profile.GetTotalRelaxMoney();
    profile.GetTotalRelaxCustomers();
    profile.GetTotalRelaxPlayTime();
    chooser.ApplyChoices(profile, 100000);
    std::vector<Mervale::ItemChoice> offers;
    for (int level = 1; level <= 12; ++level)
        chooser.GetCandidates(profile, offers, level);
    TestTrophies(profile);
}

// Written, read back and written again: the same bytes.
void ReadBack(Mervale::MervaleProfile& profile) {
    Lumo::Buffer written;
    profile.SaveToBuffer(written);
    Lumo::RefCountPtr<Mervale::MervaleProfile> again(new Mervale::MervaleProfile());
    if (!again->LoadFromBuffer(written, "users/user2.dat"))
        std::abort();
    Lumo::Buffer rewritten;
    again->SaveToBuffer(rewritten);
    if (rewritten.ByteLength() != written.ByteLength() ||
        (written.ByteLength() > 0 && std::memcmp(rewritten.Data(), written.Data(), size_t(written.ByteLength())) != 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);

    {
        Lumo::RefCountPtr<Mervale::MervaleProfile> profile(new Mervale::MervaleProfile());
        bool read = false;
        try {
            Lumo::DataSync sync;
            sync.OpenRead(bytes);
            int32_t version = 0;
            sync.SyncLong(version);
            if (version <= Mervale::PlayerProgress::kFileVersion) {
                sync.SetVersion(version);
                profile->SyncFields(sync);
                read = true;
            }
        } catch (const Lumo::KivException&) {
            profile->ResetFields();
        }
        if (read)
            Play(*profile);
    }

    for (bool appendSignature : {false, true}) {
        std::vector<uint8_t> file = bytes;
        if (appendSignature) {
            static const uint8_t kNothing = 0;
            uint8_t signature[16];
            Lumo::ComputeDataSignature(file.empty() ? &kNothing : file.data(), static_cast<int>(file.size()),
                                       signature);
            file.insert(file.end(), signature, signature + 16);
        }
        Lumo::Buffer buffer;
        buffer.AssignVector(file);
        Lumo::RefCountPtr<Mervale::MervaleProfile> profile(new Mervale::MervaleProfile());
        if (!profile->LoadFromBuffer(buffer, "users/user1.dat"))
            profile->OnLoadFailed();
        Play(*profile);
        ReadBack(*profile);
    }
    return 0;
}
