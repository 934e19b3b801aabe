// The end of a story level won: the board's FinishLevel (the player's records and the player file written, the
// campaign high scores written, the results sheet made) and the trophy test that follows it, as the game does them,
// beside writing the same bytes of "highscores.dat" and the player file with plain write and fsync. The difference
// is the game's work and its safe replacement of the files (a temporary file renamed over the old one, and the
// folder synced). The level is the board tests' fixture level "Burger" (tests/fixtures/levels) on the game's
// application without a window; the files go to a scratch folder in the temporary folder's file system.
#include "ScratchFile.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "game/app/MyApp.h"
#include "game/board/Board.h"
#include "game/data/CoordParser.h"
#include "game/data/HighScoreMgr.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameStrings.h"
#include "platform/Platform.h"
#include "widget/ProfileMgr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Mervale;

namespace {

Lumo::Platform* MakePlainPlatform(Lumo::LumoAppBase* app) {
    return new Lumo::Platform(app);
}

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The game's application on the fixture levels with one player, its files in a scratch folder, and a board on the
// first level; made once for the program.
struct StoryLevel {
    StoryLevel() {
        Lumo::SetPlatformFactory(&MakePlainPlatform);
        storage = Scratch::MakeFolder("mervale-levelend-bench-");
        oldFolder = Lumo::GetCurrentFolder();
        Lumo::ChangeFolder(MERVALE_SOURCE_DIR "/tests/fixtures");
        Lumo::SetAppStorageFolder(storage + "/");
        app = std::make_unique<MyApp>();
        LoadGameStrings(MERVALE_SOURCE_DIR "/data/strings/strings.xml");
        if (!app->mCoordParser->LoadFile(MERVALE_SOURCE_DIR "/data/levels/Coords.xml", false) ||
            !app->GetLevelParser()->LoadGameFile("levels/Game.xml")) {
            std::fprintf(stderr, "cannot read the levels\n");
            std::abort();
        }
        app->mCoordParser->InstallTables();
        app->GetTrophyMgr()->DefineTrophies();
        app->mProfileMgr->SetCurrentProfile(app->mProfileMgr->AddProfile(Lumo::UniString("Bench"), false));
        player = app->GetCurrentProfile();
        board = std::make_unique<Board>(app.get());
        board->Resize(0, 0, 800, 600);
    }
    ~StoryLevel() {
        board.reset();
        app.reset();
        Lumo::SetPlatformFactory(nullptr);
        Lumo::ChangeFolder(oldFolder);
        Scratch::RemoveTree(storage);
    }

    // The first level started again and won with a new best result (so that the player's records change and are
    // saved, as at a first win), not yet finished.
    void Won() {
        app->KillDialog(1);
        player->selectedLevel = 0;
        board->StartLevel();
        board->tally.money = board->display.displayedMoney = board->setUp.earningGoal + 500 + ++wins;
        board->tally.starsTotal = 4 * board->tally.customersTotal;
        board->ClearCustomerSlots();
    }
    void Finish() {
        board->FinishLevel();
        app->GetTrophyMgr()->CheckTrophies(player, board->setUp.levelRecord.Mode);
        // Trophies the test recorded are saved as a failed save would be.
        player->RetrySaveIfFailed();
    }

    std::string storage;
    std::string oldFolder;
    std::unique_ptr<MyApp> app;
    MervaleProfile* player = nullptr;
    std::unique_ptr<Board> board;
    int wins = 0;
};

StoryLevel& Level() {
    static StoryLevel* level = new StoryLevel();
    return *level;
}

void BM_StoryLevelEnd(benchmark::State& state) {
    StoryLevel& level = Level();
    for (auto _ : state) {
        state.PauseTiming();
        level.Won();
        state.ResumeTiming();
        level.Finish();
    }
    if (!level.board->play.levelWon || level.player->GetNeedsSave())
        state.SkipWithError("the level was not won and saved");
}
BENCHMARK(BM_StoryLevelEnd)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bytes one end writes, written in place with write and fsync.
void BM_SameBytesWriteFsync(benchmark::State& state) {
    StoryLevel& level = Level();
    level.Won();
    level.Finish();
    struct Written {
        std::string path;
        std::vector<char> bytes;
    };
    std::vector<Written> files;
    for (const std::string& name : {HighScoreMgr::GetFilePath(), level.player->GetFilePath()}) {
        Written file{level.storage + "/plain-" + Lumo::GetPathFileName(name), ReadAll(level.storage + "/" + name)};
        if (file.bytes.empty()) {
            state.SkipWithError("a file the level's end writes is missing");
            return;
        }
        files.push_back(std::move(file));
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const Written& file : files) {
            int fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0 ||
                ::write(fd, file.bytes.data(), file.bytes.size()) != static_cast<ssize_t>(file.bytes.size()) ||
                ::fsync(fd) != 0) {
                state.SkipWithError("write failed");
                break;
            }
            ::close(fd);
            bytes += static_cast<int64_t>(file.bytes.size());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_SameBytesWriteFsync)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
