// The game's saved files (the high scores, the saved challenge) survive a program killed while it saves: a child
// process saves every file over and over, each time with the other of two contents, and is killed with SIGKILL at
// seeded random moments; after each kill every file must read whole as one of its two contents, never cut or empty.
#include "game/data/HighScoreMgr.h"

#include "RecordingApp.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "base/Paths.h"
#include "game/board/Board.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "widget/Profile.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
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
        board->profile = challengePlayer;
        SavedFile file;
        file.name = "challenge.sav";
        file.path = Board::GetChallengeSavePath();
        file.save = [this](int variant) {
            board->roundCount = 3 + variant;
            board->money = 2140 + 500 * variant;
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

    // Saves every file with alternating contents until killed; one byte on the pipe after each round.
    [[noreturn]] void SaveForever(int progress) {
        for (int round = 0;; ++round) {
            for (SavedFile& file : files)
                if (!file.save(round % 2))
                    _exit(2);
            const char done = 1;
            if (write(progress, &done, 1) != 1)
                _exit(3);
        }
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
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            SaveForever(pipeEnds[1]);
        }
        ChildGuard guard{child};
        close(pipeEnds[1]);
        // A seeded number of whole rounds, then a seeded amount of work before the kill, so that it lands anywhere
        // in the next round's writes.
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
