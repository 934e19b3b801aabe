// The game's saved files survive a program killed while it saves: a child process saves over and over and is
// killed with SIGKILL at seeded random moments. The high scores and the saved challenge, each saved with the other
// of two contents every time, must read whole as one of them, never cut or empty. The settings file, changed
// settings written as they change, reads whole with the old or the new setting. Players made and made current, and
// players deleted, leave a folder that reads back consistent: the list whole, every listed player's file there and
// whole, the remembered player one of the list; the temporary files of the write the kill cut are removed at the
// next start, and nothing else is.
#include "game/data/HighScoreMgr.h"

#include "RecordingApp.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "base/Buffer.h"
#include "base/DataSync.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "game/board/Board.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "widget/Profile.h"
#include "widget/ProfileMgr.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Mervale;

namespace {

using Bytes = std::vector<unsigned char>;

// One file the game saves: how the child writes either content, and the bytes of each.
struct SavedFile {
    std::string name;
    std::string path;
    std::function<bool(int variant)> save;
    Bytes contents[2];
};

// Kills and reaps the child when the test stops early, so that no saver outlives it.
struct ChildGuard {
    ~ChildGuard() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
};

// Forks a child that runs round 0, 1, 2, ... of the saver and writes one byte to the pipe after each; lets it
// finish a seeded number of whole rounds, then a seeded amount of work before the kill, so that the kill lands
// anywhere in the next round's writes. Returns when the killed child has been reaped.
void KillWhileSaving(std::mt19937& random, const std::function<bool(int round)>& saveRound) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        for (int round = 0;; ++round) {
            if (!saveRound(round))
                _exit(2);
            const char done = 1;
            if (write(pipeEnds[1], &done, 1) != 1)
                _exit(3);
        }
    }
    ChildGuard guard{child};
    close(pipeEnds[1]);
    const int rounds = 1 + static_cast<int>(random() % 3);
    for (int r = 0; r < rounds; ++r) {
        char done = 0;
        ASSERT_EQ(read(pipeEnds[0], &done, 1), 1) << "the child stopped saving";
    }
    volatile uint32_t spin = 0;
    for (uint32_t steps = random() % 400000; steps > 0; --steps)
        spin = spin + steps;
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    guard.pid = -1;
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
}

class KilledSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.mPlatform->Init();
        folder = env.AppDataFolder("Wexal", "Mervale");
        Lumo::SetProfileDirectory("users");
        oldStorage = Lumo::GetAppStorageFolder();
        Lumo::SetAppStorageFolder(folder);
        AddHighScores();
        AddSavedChallenge();
    }
    void TearDown() override {
        ChallengeSavePending = false;
        Lumo::SetAppStorageFolder(oldStorage);
    }

    // Two tables that differ in one challenge result.
    void AddHighScores() {
        for (int v = 0; v < 2; ++v) {
            highScores[v] = std::make_unique<HighScoreMgr>(&app);
            highScores[v]->Load();
            Lumo::RefCountPtr<MervaleProfile> player(new MervaleProfile());
            player->id = 1;
            player->name = Lumo::UniString(v == 0 ? "Ada" : "Bea");
            highScores[v]->SubmitChallenge(player, 1, 950 - v, 3, 40);
        }
        SavedFile file;
        file.name = "highscores.dat";
        file.path = folder + "users/highscores.dat";
        file.save = [this](int variant) { return highScores[variant]->Save(); };
        Capture(file);
    }

    // A challenge saved between rounds 3 and 4, or 4 and 5, by a board of the player.
    void AddSavedChallenge() {
        challengePlayer = new MervaleProfile();
        challengePlayer->id = 1;
        challengePlayer->selectedLevel = 80;
        board = std::make_unique<Board>(&challengeGame);
        board->services.profile = challengePlayer;
        SavedFile file;
        file.name = "challenge.sav";
        file.path = Board::GetChallengeSavePath();
        file.save = [this](int variant) {
            board->tally.roundCount = 3 + variant;
            board->tally.money = 2140 + 500 * variant;
            board->SaveChallenge();
            return true;
        };
        Capture(file);
    }

    // Writes each content once in this process to learn its bytes.
    void Capture(SavedFile& file) {
        for (int v = 0; v < 2; ++v) {
            ASSERT_TRUE(file.save(v)) << file.name;
            file.contents[v] = TestUtil::ReadFileBytes(file.path);
        }
        ASSERT_NE(file.contents[0], file.contents[1]) << file.name;
        files.push_back(file);
    }

    // One round of the saver: every file with the round's content.
    bool SaveEveryFile(int round) {
        for (SavedFile& file : files)
            if (!file.save(round % 2))
                return false;
        return true;
    }

    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock{1000, 1781440000};
    TestSupport::NamedApp app;
    std::string folder;
    std::unique_ptr<HighScoreMgr> highScores[2];
    std::string oldStorage;
    GameApp challengeGame;
    Lumo::RefCountPtr<MervaleProfile> challengePlayer;
    std::unique_ptr<Board> board;
    std::vector<SavedFile> files;
};

} // namespace

TEST_F(KilledSaveTest, EveryFileReadsWholeAfterEachKill) {
    std::mt19937 random(20240617u);
    constexpr int kKills = 100;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        KillWhileSaving(random, [this](int round) { return SaveEveryFile(round); });
        ASSERT_FALSE(HasFatalFailure());

        for (const SavedFile& file : files) {
            const Bytes now = TestUtil::ReadFileBytes(file.path);
            EXPECT_TRUE(now == file.contents[0] || now == file.contents[1])
                << file.name << " holds " << now.size() << " bytes that are neither content";
        }
    }
    // The killed writers' files are still read by the game.
    HighScoreMgr loaded(&app);
    EXPECT_TRUE(loaded.Load());
}

namespace {

// The folder as the next start finds it: the list reads whole, every listed player has a whole file of its own
// that carries the player's name, and the settings read whole. A deleted player may still be the remembered one
// (the start then takes another); otherwise the remembered player is one of the list.
void ExpectConsistentFolder(Lumo::LumoAppBase& app, const std::string& folder,
                            const std::vector<std::string>& mustBeListed, bool rememberedIsListed) {
    Lumo::RefCountPtr<MyProfileMgr> list = new MyProfileMgr(&app);
    ASSERT_TRUE(list->LoadUserList()) << "the players file reads whole";
    std::set<std::string> listed;
    for (const Lumo::RefCountPtr<Lumo::Profile>& entry : list->profiles) {
        listed.insert(entry->name.ToStdString());
        Lumo::RefCountPtr<MervaleProfile> player = new MervaleProfile();
        player->id = entry->id;
        Lumo::Buffer bytes;
        ASSERT_TRUE(Lumo::ReadFileToBuffer(folder + player->GetFilePath(), bytes))
            << entry->name.ToStdString() << " is listed without a file";
        EXPECT_TRUE(player->LoadFromBuffer(bytes, player->GetFilePath())) << entry->name.ToStdString();
        EXPECT_EQ(player->storedName, entry->name);
    }
    for (const std::string& name : mustBeListed)
        EXPECT_EQ(listed.count(name), 1u) << name;
    Lumo::RegistryResetForTesting();
    std::vector<unsigned char> settings = TestUtil::ReadFileBytes(folder + "registry.bin");
    Lumo::RefCountPtr<Lumo::FRegKey> root = new Lumo::FRegKey();
    Lumo::DataSync sync;
    sync.OpenRead(settings.data(), static_cast<int32_t>(settings.size()), false);
    EXPECT_NO_THROW(Lumo::RegistrySync(sync, *root)) << "the settings file reads whole";
    Lumo::RegistryLoad(folder + "registry.bin");
    int remembered = 0;
    ASSERT_TRUE(app.RegistryReadInteger("UserProfileInt", remembered)) << "the settings remember a player";
    if (rememberedIsListed) {
        EXPECT_NE(list->FindProfileById(remembered, false), nullptr) << "the remembered player " << remembered;
    }
}

// The players and the settings of the game: the game's player manager and player files in the profile folder
// "users/", the settings file beside it, with the settings read as the game reads them at start-up.
class KilledPlayerSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.mPlatform->Init();
        folder = env.AppDataFolder("Wexal", "Mervale");
        Lumo::SetProfileDirectory("users");
        app.ReadFromRegistry();
        Start();
        for (const char* name : {"Ada", "Bea"}) {
            Lumo::RefCountPtr<MervaleProfile> player =
                static_cast<MervaleProfile*>(manager->AddProfile(Lumo::UniString(name), true));
            player->SetLevelBestScore(3, name[0] == 'A' ? 1200 : 900);
            player->Save();
        }
        manager->SetCurrentProfile(manager->FindProfile(Lumo::UniString("Bea"), false));
    }

    // A start of the game as far as the saved data goes: the settings file read, the players loaded and chosen.
    void Start() {
        Lumo::RegistryResetForTesting();
        Lumo::RegistryLoad(folder + "registry.bin");
        app.ReadFromRegistry();
        manager = new MyProfileMgr(&app);
        ASSERT_TRUE(manager->LoadAndSelect(Lumo::UniString("Player")));
    }

    // The files of the store and of the profile folder, as folder-relative names.
    std::set<std::string> Files() const {
        std::set<std::string> found;
        for (const std::string& sub : {std::string(), std::string("users/")}) {
            std::vector<std::string> names;
            Lumo::ListFolder(folder + sub, names, false);
            for (const std::string& name : names)
                found.insert(sub + name);
        }
        return found;
    }
    static bool IsTemporary(const std::string& path) {
        return Lumo::TemporaryFileOwner(path.substr(path.rfind('/') + 1)) > 0;
    }

    void ExpectConsistent(const std::vector<std::string>& mustBeListed, bool rememberedIsListed) {
        ExpectConsistentFolder(app, folder, mustBeListed, rememberedIsListed);
    }

    // Kills a saver repeatedly; after each kill the folder must pass the check, and the next start removes the
    // cut write's temporary files and nothing else (and has nothing to tell the player). The number of kills that
    // cut a write.
    int KillAndRestart(int kills, uint32_t seed, const std::function<bool(int round)>& saveRound,
                       const std::function<void()>& check) {
        std::mt19937 random(seed);
        int inWrite = 0;
        for (int kill = 0; kill < kills; ++kill) {
            SCOPED_TRACE(kill);
            KillWhileSaving(random, saveRound);
            if (HasFatalFailure())
                return inWrite;
            check();
            if (HasFatalFailure())
                return inWrite;
            const std::set<std::string> before = Files();
            inWrite += std::any_of(before.begin(), before.end(), IsTemporary) ? 1 : 0;

            std::set<std::string> expected;
            for (const std::string& path : before)
                if (!IsTemporary(path))
                    expected.insert(path);
            auto& boxes = TestSupport::TestEnvironment::PlatformOf(app)->mMessageBoxes;
            boxes.clear();
            Start();
            if (HasFatalFailure())
                return inWrite;
            EXPECT_TRUE(boxes.empty()) << boxes[0].text;
            // The start may write the settings file anew; it removes nothing but the temporary files.
            std::set<std::string> after = Files();
            after.insert("registry.bin");
            expected.insert("registry.bin");
            EXPECT_EQ(after, expected);
        }
        return inWrite;
    }

    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock{1000, 1781440000};
    TestSupport::NamedApp app;
    std::string folder;
    Lumo::RefCountPtr<MyProfileMgr> manager;
};

} // namespace

TEST_F(KilledPlayerSaveTest, ADeletedPlayerIsGoneOrWhollyThere) {
    // Each round makes a player and deletes it again, every other round as the current player.
    const int inWrite = KillAndRestart(
        40, 20240618u,
        [this](int round) {
            // A kill between the two writes of the last round may have left Cid wholly there.
            Lumo::Profile* made = manager->FindProfile(Lumo::UniString("Cid"), false);
            if (made == nullptr)
                made = manager->AddProfile(Lumo::UniString("Cid"), true);
            if (made == nullptr)
                return false;
            if (round % 2 == 1)
                manager->SetCurrentProfile(made);
            manager->RemoveProfile(made);
            if (manager->GetCurrentProfile() == nullptr)
                manager->SetCurrentProfile(manager->FindProfile(Lumo::UniString("Ada"), true));
            return true;
        },
        [this] {
            ExpectConsistent({"Ada", "Bea"}, false);
        });
    RecordProperty("killsInsideAWrite", inWrite);
}

TEST_F(KilledPlayerSaveTest, AChangedSettingIsOldOrNew) {
    const int inWrite = KillAndRestart(
        40, 20240619u,
        [this](int round) {
            app.mMusicVolume = round % 2 == 0 ? 0.3 : 0.7;
            return app.SaveSettings();
        },
        [this] {
            ExpectConsistent({"Ada", "Bea"}, true);
            int volume = 0;
            ASSERT_TRUE(app.RegistryReadInteger("MusicVolume", volume));
            EXPECT_TRUE(volume == 30 || volume == 70) << volume;
        });
    RecordProperty("killsInsideAWrite", inWrite);
}

TEST_F(KilledPlayerSaveTest, ANewPlayerIsListedWithItsFileOrNotAtAll) {
    // Each round makes a new player and makes it the current one.
    int made = 0;
    const int inWrite = KillAndRestart(
        40, 20240620u,
        [this, &made](int) {
            const std::string name = "New" + std::to_string(getpid()) + "-" + std::to_string(made++);
            Lumo::Profile* player = manager->AddProfile(Lumo::UniString(name), true);
            if (player == nullptr)
                return false;
            manager->SetCurrentProfile(player);
            return true;
        },
        [this] {
            ExpectConsistent({"Ada", "Bea"}, true);
        });
    RecordProperty("killsInsideAWrite", inWrite);
}

// The folder of a run of the game program, given by MERVALE_CHECK_FOLDER (scripts/kill-trials.sh checks it this way
// after every kill): consistent as above, and with MERVALE_CHECK_ORDERLY=1 (the program ended by itself) its settings
// marked as ended in order. Without the folder's variable there is no folder to check.
TEST(SavedFolderCheck, TheFolderNamedByTheEnvironmentIsConsistent) {
    const char* given = std::getenv("MERVALE_CHECK_FOLDER");
    if (given == nullptr || *given == '\0')
        GTEST_SKIP() << "MERVALE_CHECK_FOLDER names no folder";
    TestSupport::TestEnvironment env;
    TestSupport::NamedApp app;
    app.mPlatform->Init();
    const std::string folder = Lumo::WithTrailingSlash(given, false);
    const std::string oldStorage = Lumo::GetAppStorageFolder();
    Lumo::SetAppStorageFolder(folder);
    Lumo::SetProfileDirectory("users");
    ExpectConsistentFolder(app, folder, {}, false);
    const char* orderly = std::getenv("MERVALE_CHECK_ORDERLY");
    if (orderly != nullptr && std::string(orderly) == "1") {
        int inProgress = -1;
        EXPECT_TRUE(app.RegistryReadInteger("InProgress", inProgress));
        EXPECT_EQ(inProgress, 0) << "the settings of an orderly end mark the run as going on";
    }
    Lumo::RegistryResetForTesting();
    Lumo::SetAppStorageFolder(oldStorage);
}
