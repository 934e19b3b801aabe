// The game's player profile through real player files in a temporary user-data folder: the signed file of the
// current version, older signed files, unsigned, newer, cut and crafted files, failed writes, and the save flag
// the game's setters raise.
#include "game/data/MervaleProfile.h"

#include "FileSizeLimit.h"
#include "PlayerFileBytes.h"
#include "RecordingApp.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/RefCount.h"
#include "game/data/ItemChooser.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Mervale;
using PlayerFileTesting::ExpectSameSavedFields;
using PlayerFileTesting::FillDistinct;
using PlayerFileTesting::ReferenceFile;
using TestUtil::ReadFileBytes;
using TestUtil::WriteFileBytes;

namespace {

using Bytes = std::vector<unsigned char>;

using ProfileApp = TestSupport::NamedApp;

// A whole player file of the given version for the fields of a profile, built from the file table (the version
// word first), signed.
Bytes SignedFile(const PlayerProgress& p, int version) {
    Bytes bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(version) >> (8 * i)));
    const std::vector<uint8_t> fields = ReferenceFile(p, version);
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    return TestUtil::WithDataSignature(bytes);
}

// The profile the committed older files hold: a different value in every field, the notice flags stored off
// while the story is complete and past level 9, so that the versions that mend them show it.
void FillFixtureValues(PlayerProgress& p) {
    FillDistinct(p);
    p.firstNoticeShown = false;
    p.secondNoticeShown = false;
}

size_t CountTags(const Bytes& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    size_t count = 0;
    for (size_t at = text.find("TCEV"); at != std::string::npos; at = text.find("TCEV", at + 4))
        ++count;
    return count;
}

class MervaleProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.mPlatform->Init();
        folder = env.AppDataFolder("Wexal", "Mervale");
        Lumo::SetProfileDirectory("users");
    }

    std::string PlayerFile(int id) const { return folder + "users/user" + std::to_string(id) + ".dat"; }
    std::vector<std::string> Asides(int id) const {
        std::vector<std::string> names;
        Lumo::ListFolder(folder + "users/", names, false);
        const std::string prefix = "user" + std::to_string(id) + ".dat.unreadable-";
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string& n) { return n.compare(0, prefix.size(), prefix) != 0; }),
                    names.end());
        return names;
    }
    Lumo::RefCountPtr<MervaleProfile> LoadPlayer(int id) {
        Lumo::RefCountPtr<MervaleProfile> profile(new MervaleProfile());
        profile->id = id;
        profile->Load();
        return profile;
    }
    // What a player who never played holds, as a failed load must leave it.
    static void ExpectDefaults(const MervaleProfile& p) {
        MervaleProfile fresh;
        ExpectSameSavedFields(fresh, p);
        EXPECT_EQ(p.campaigns[0].fullMeterLevel, -1);
        EXPECT_EQ(p.campaigns[1].fullMeterLevel, -1);
        EXPECT_EQ(p.selectedLevel, -1);
        EXPECT_EQ(p.activeCampaign, 0);
        EXPECT_TRUE(p.digest) << "the next save is signed";
    }

    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock{1000, 1781440000};
    ProfileApp app;
    std::string folder;
};

TEST_F(MervaleProfileTest, ANewProfileHoldsTheDefaultsAndVersionTwentyTwo) {
    MervaleProfile profile;
    EXPECT_EQ(profile.GetVersion(), 22);
    EXPECT_EQ(profile.autoServeHintCount, 100);
    EXPECT_EQ(profile.GetFullMeterLevel(), -1);
    EXPECT_TRUE(profile.digest);
    EXPECT_FALSE(profile.GetNeedsSave());
}

TEST_F(MervaleProfileTest, SignedCurrentFileHoldsEveryRowAndReadsBackEqual) {
    Lumo::RefCountPtr<MervaleProfile> saved(new MervaleProfile());
    saved->id = 1;
    FillDistinct(*saved);
    saved->Save();
    ASSERT_FALSE(saved->saveFailed);
    const Bytes file = ReadFileBytes(PlayerFile(1));
    EXPECT_EQ(file, SignedFile(*saved, 22));
    // Item choices, both campaigns' scores and ratings, and both trophy lists are longer than 50.
    EXPECT_EQ(CountTags(file), 7u);

    Lumo::RefCountPtr<MervaleProfile> loaded = LoadPlayer(1);
    EXPECT_TRUE(Asides(1).empty()) << "the load did not fail";
    EXPECT_TRUE(loaded->digest);
    // The expert campaign's "none" full-meter level comes back as the 16-bit word the file holds.
    saved->campaigns[1].fullMeterLevel = 65535;
    ExpectSameSavedFields(*saved, *loaded);
    EXPECT_EQ(loaded->campaigns[0].fullMeterLevel, 7);
}

TEST_F(MervaleProfileTest, AFileWithoutItsSignatureIsRefusedAndKeptAside) {
    Lumo::RefCountPtr<MervaleProfile> saved(new MervaleProfile());
    saved->id = 2;
    FillDistinct(*saved);
    saved->Save();
    Bytes unsignedFile = ReadFileBytes(PlayerFile(2));
    unsignedFile.resize(unsignedFile.size() - 16);
    WriteFileBytes(PlayerFile(2), unsignedFile);

    Lumo::RefCountPtr<MervaleProfile> loaded = LoadPlayer(2);
    ExpectDefaults(*loaded);
    const std::vector<std::string> asides = Asides(2);
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(ReadFileBytes(folder + "users/" + asides[0]), unsignedFile);

    // Saving over the refused file leaves the copy beside it.
    loaded->Save();
    EXPECT_EQ(ReadFileBytes(folder + "users/" + asides[0]), unsignedFile);
}

TEST_F(MervaleProfileTest, OlderSignedFilesReadAsTheirVersionAndAreSavedAsTheCurrentOne) {
    struct Case {
        int version;
        bool firstNotice;
        bool secondNotice;
        bool hasTrophies;
        bool hasStatistics;
    };
    const Case cases[] = {
        // Rows 1 to 11 only: the story, challenge and relax results, choices, scores and ratings.
        {12, false, false, false, false},
        // Before 17 both notice flags follow the story (past level 9, complete), whatever their bits say.
        {16, true, true, true, true},
        // From 17 the first flag is kept as stored; the second still follows the story.
        {17, false, true, true, true},
    };
    MervaleProfile values;
    FillFixtureValues(values);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string fixture = TestUtil::FixturePath("profiles/user-v" + std::to_string(c.version) + ".dat");
        // The committed files are what the file table gives for these values; to write them again, set
        // MERVALE_UPDATE_GOLDENS=1.
        if (std::getenv("MERVALE_UPDATE_GOLDENS"))
            WriteFileBytes(fixture, SignedFile(values, c.version));
        // The signature is the build's key's (a build setting): the committed body is compared, and the file is
        // loaded with the signature of this build.
        const Bytes signedFile = SignedFile(values, c.version);
        const Bytes committed = ReadFileBytes(fixture);
        ASSERT_GT(committed.size(), 16u);
        ASSERT_EQ(Bytes(committed.begin(), committed.end() - 16), Bytes(signedFile.begin(), signedFile.end() - 16));

        const int id = c.version;
        WriteFileBytes(PlayerFile(id), signedFile);
        Lumo::RefCountPtr<MervaleProfile> loaded = LoadPlayer(id);
        EXPECT_TRUE(Asides(id).empty());
        EXPECT_EQ(loaded->campaigns[0].highestLevel, 12);
        EXPECT_EQ(loaded->campaigns[0].totalScore, values.campaigns[0].totalScore);
        EXPECT_EQ(loaded->campaigns[0].levelScores, values.campaigns[0].levelScores);
        EXPECT_EQ(loaded->campaigns[0].levelRatings, values.campaigns[0].levelRatings);
        EXPECT_EQ(loaded->itemChoices, values.itemChoices);
        EXPECT_EQ(loaded->challengeBest[7], 1007);
        EXPECT_EQ(loaded->GetRelaxPlayTime(8), 4007);
        EXPECT_EQ(loaded->GetRelaxSessions(8), 5007);
        EXPECT_EQ(loaded->tipMeterHintCount, 100);
        EXPECT_EQ(loaded->firstNoticeShown, c.firstNotice);
        EXPECT_EQ(loaded->secondNoticeShown, c.secondNotice);
        EXPECT_EQ(loaded->campaigns[0].completed, c.version >= 13);
        EXPECT_EQ(loaded->trophiesEarned, c.hasTrophies ? values.trophiesEarned : std::vector<bool>{});
        EXPECT_EQ(loaded->customersServed, c.hasStatistics ? 777 : 0);
        EXPECT_EQ(loaded->servedCounts[78], c.hasStatistics ? 88 : 0);
        EXPECT_EQ(loaded->GetTopServiceCount(14, true), c.hasStatistics ? 34 : 0);
        EXPECT_EQ(loaded->flags, c.version >= 16 ? 0x5A5 : 0);
        // Nothing of the expert campaign, the right-click hint or shared trophies before their versions.
        EXPECT_EQ(loaded->campaigns[1].highestLevel, 0);
        EXPECT_EQ(loaded->autoServeHintCount, 100);
        EXPECT_TRUE(loaded->trophiesShared.empty());
        EXPECT_TRUE(loaded->digest);

        // Saved again: the current version, signed, and read back the same.
        loaded->Save();
        ASSERT_FALSE(loaded->saveFailed);
        const Bytes resaved = ReadFileBytes(PlayerFile(id));
        EXPECT_EQ(resaved, SignedFile(*loaded, 22));
        ExpectSameSavedFields(*loaded, *LoadPlayer(id));

        // The same file without its signature is refused like a current one.
        WriteFileBytes(PlayerFile(id), Bytes(signedFile.begin(), signedFile.end() - 16));
        ExpectDefaults(*LoadPlayer(id));
        EXPECT_EQ(Asides(id).size(), 1u);
    }
}

TEST_F(MervaleProfileTest, ANewerVersionIsNotRead) {
    MervaleProfile values;
    FillDistinct(values);
    Bytes file = SignedFile(values, 22);
    file.resize(file.size() - 16);
    file[0] = 23;
    WriteFileBytes(PlayerFile(3), TestUtil::WithDataSignature(file));
    ExpectDefaults(*LoadPlayer(3));
    EXPECT_EQ(Asides(3).size(), 1u);
}

TEST_F(MervaleProfileTest, AFileCutAtEveryOffsetLoadsTheDefaults) {
    MervaleProfile values;
    FillDistinct(values);
    const Bytes file = SignedFile(values, 22);
    for (size_t cut = 0; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        WriteFileBytes(PlayerFile(4), Bytes(file.begin(), file.begin() + static_cast<long>(cut)));
        // One aside copy per second may carry the plain name; a new second for each cut keeps them apart.
        clock.SetCalendarSeconds(1781440000 + static_cast<int64_t>(cut));
        Lumo::RefCountPtr<MervaleProfile> loaded = LoadPlayer(4);
        ExpectDefaults(*loaded);
        if (HasFailure())
            break;
    }
}

TEST_F(MervaleProfileTest, AFailedWriteKeepsTheOldFileAndTheSaveRequest) {
    Lumo::RefCountPtr<MervaleProfile> profile(new MervaleProfile());
    profile->id = 5;
    FillDistinct(*profile);
    profile->Save();
    const Bytes before = ReadFileBytes(PlayerFile(5));

    profile->SetNeedsSave(false);
    EXPECT_EQ(profile->SetLevelBestScore(70, 5000), 5000);
    EXPECT_TRUE(profile->GetNeedsSave());
    {
        // As on a full disk: the new file cannot reach its size.
        TestSupport::FileSizeLimit limit(before.size() / 2);
        profile->Save();
    }
    EXPECT_TRUE(profile->saveFailed);
    EXPECT_TRUE(profile->GetNeedsSave()) << "the save is asked for again";
    EXPECT_EQ(ReadFileBytes(PlayerFile(5)), before);
    std::vector<std::string> names;
    Lumo::ListFolder(folder + "users/", names, false);
    EXPECT_EQ(names, std::vector<std::string>{"user5.dat"}) << "no partial file is left behind";

    profile->RetrySaveIfFailed();
    EXPECT_FALSE(profile->GetNeedsSave());
    EXPECT_EQ(LoadPlayer(5)->GetLevelBestScore(70), 5000);
}

TEST_F(MervaleProfileTest, TemporaryChoicesLeaveTheSaveRequestAndARewindMakesOne) {
    Lumo::RefCountPtr<MervaleProfile> profile(new MervaleProfile());
    profile->id = 6;
    for (int level = 0; level < 6; ++level)
        profile->SetItemChoice(36 + level % 2, level);
    profile->SetCurrentLevel(6);
    profile->Save();
    const Bytes saved = ReadFileBytes(PlayerFile(6));

    ItemChooser chooser;
    chooser.BuildTable();
    chooser.UnlockAll(*profile);
    for (bool pending : {false, true}) {
        profile->SetNeedsSave(pending);
        profile->SetItemChoice(40, 2);
        EXPECT_EQ(profile->GetNeedsSave(), pending);
    }
    profile->SetNeedsSave(false);
    profile->SetItemChoice(41, 3);
    profile->RetrySaveIfFailed();
    EXPECT_EQ(ReadFileBytes(PlayerFile(6)), saved) << "choices of the temporary list are not saved";

    profile->selectedLevel = 2;
    profile->RewindToSelectedLevel();
    EXPECT_TRUE(profile->GetNeedsSave());
    profile->RetrySaveIfFailed();
    Lumo::RefCountPtr<MervaleProfile> loaded = LoadPlayer(6);
    EXPECT_EQ(loaded->GetCurrentLevel(), 2);
    EXPECT_EQ(loaded->itemChoices, (std::vector<char>{36, 37, 36}));
}

TEST_F(MervaleProfileTest, TheMenuComesFromTheChoicesOfTheLoadedFile) {
    MervaleProfile values;
    values.itemChoices = {0, 36, 40, 55, static_cast<char>(200)};
    WriteFileBytes(PlayerFile(7), SignedFile(values, 22));
    Lumo::RefCountPtr<MervaleProfile> loaded = LoadPlayer(7);
    ItemChooser chooser;
    chooser.BuildTable();
    chooser.ApplyChoices(*loaded, 100);
    EXPECT_EQ(chooser.ChosenIds, (std::set<int>{0, 36, 40, 55}));
    EXPECT_EQ(chooser.UnlockedItemTypes, (std::set<int>{ITEM_LARGECOLA, ITEM_LARGEFRIES}));
    EXPECT_EQ(chooser.AppliedCodes, (std::set<int>{CODE_WORKPLATE}));
    // The offers of the next level leave out what was chosen.
    std::vector<ItemChoice> offers;
    chooser.GetCandidates(*loaded, offers, 6);
    for (const ItemChoice& offer : offers)
        EXPECT_EQ(chooser.ChosenIds.count(offer.id), 0u) << offer.id;
}

TEST_F(MervaleProfileTest, ASignedFileWithAnImpossibleLevelPlaysWithinItsLists) {
    for (int level : {-5, 2000000000}) {
        SCOPED_TRACE(level);
        MervaleProfile values;
        FillDistinct(values);
        for (CampaignProgress& campaign : values.campaigns) {
            campaign.currentLevel = level;
            campaign.highestLevel = level;
        }
        WriteFileBytes(PlayerFile(8), SignedFile(values, 22));
        Lumo::RefCountPtr<MervaleProfile> profile = LoadPlayer(8);
        ASSERT_TRUE(Asides(8).empty()) << "a signed file loads whatever it holds";
        ASSERT_EQ(profile->GetCurrentLevel(), level);

        ItemChooser chooser;
        chooser.BuildTable();
        for (int campaign : {0, 1}) {
            profile->activeCampaign = campaign;
            const CampaignProgress before = profile->ActiveCampaign();
            const size_t choices = profile->itemChoices.size();
            // What the board, the map and the level end do with the current level.
            chooser.ApplyChoices(*profile, profile->GetCurrentLevel());
            std::vector<ItemChoice> offers;
            chooser.GetCandidates(*profile, offers, profile->GetCurrentLevel() + 1);
            EXPECT_EQ(profile->GetLevelBestScore(level), 0);
            EXPECT_EQ(profile->GetLevelRating(level), 0.0f);
            EXPECT_EQ(profile->GetItemChoice(level), -1);
            profile->SumBestScores(level);
            EXPECT_EQ(profile->SetLevelBestScore(level, 500), 0);
            profile->SetLevelRatingMax(level, 4.0f);
            profile->SetLevelRating(level, 4.0f);
            profile->SetItemChoice(36, level);
            profile->selectedLevel = level;
            profile->RememberSelectedLevel();
            profile->RewindToSelectedLevel();
            EXPECT_EQ(profile->ActiveCampaign().levelScores, before.levelScores);
            EXPECT_EQ(profile->ActiveCampaign().levelRatings, before.levelRatings);
            EXPECT_EQ(profile->ActiveCampaign().totalScore, before.totalScore);
            EXPECT_EQ(profile->itemChoices.size(), choices);
        }
        profile->Save();
        EXPECT_FALSE(profile->saveFailed);
        EXPECT_EQ(LoadPlayer(8)->campaigns[1].currentLevel, level);
    }
}

} // namespace
