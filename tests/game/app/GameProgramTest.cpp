// The built program as a player starts it: on a private X server it shows its window, titled with its version,
// runs the maker's splash and reaches the main menu; SIGTERM (a close request) during the splash or after it ends
// it in order with status 0, its settings, players and player file written and readable, and no temporary file
// left, whether it started with an empty home or with a player saved before.
#include "GameHarness.h"
#include "MountedArchive.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "XvfbServer.h"
#include "app/LumoAppBase.h"
#include "base/Registry.h"
#include "game/app/MyApp.h"
#include "game/data/MyProfileMgr.h"
#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"
#include "widget/Profile.h"
#include "widget/ProfileMgr.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char kProgram[] = MERVALE_BINARY_DIR "/game/mervale";
const char kTitle[] = "Mervale v" LUMO_VERSION;

// The game started with the test's environment (its home) and its standard error going to a file.
class GameProcess {
public:
    explicit GameProcess(const std::string& errorPath) {
        // The leak check would report the OpenGL driver's allocations (see the demo program's test).
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* argv[] = {const_cast<char*>(kProgram), nullptr};
        if (posix_spawn(&mPid, kProgram, &actions, nullptr, argv, environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            Wait();
        }
    }
    int Wait() {
        int status = 0;
        if (mPid <= 0 || waitpid(mPid, &status, 0) != mPid)
            return -1;
        mPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t mPid = -1;
};

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The pixel at (x, y) of the game's window as 0xRRGGBB; 0xFFFFFFFF when there is no window to photograph.
uint32_t WindowPixel(const std::string& display, const std::string& folder, int x, int y) {
    const std::string dump = folder + "/window.xwd";
    const std::string shot = folder + "/window.png";
    if (SDLTest::RunProgram({"xwd", "-display", display, "-silent", "-name", kTitle, "-out", dump}) != 0 ||
        SDLTest::RunProgram({"convert", "xwd:" + dump, "png24:" + shot}) != 0)
        return 0xFFFFFFFF;
    Lumo::ImageLoadRequest request;
    std::unique_ptr<Lumo::ImageLib::Image> image(Lumo::ImageLib::ReadPNG(shot, request));
    if (!image || x >= image->mWidth || y >= image->mHeight)
        return 0xFFFFFFFF;
    return image->GetBits()[size_t(y) * size_t(image->mWidth) + size_t(x)] & 0xFFFFFF;
}

// The pixel at (x, y) of a picture of the built data tree as 0xRRGGBB; 0xFFFFFFFF when it cannot be read.
uint32_t DataPixel(const std::string& relative, int x, int y) {
    Lumo::ImageLoadRequest request;
    std::unique_ptr<Lumo::ImageLib::Image> image(
        Lumo::ImageLib::ReadPNG(DataSet::TreeFolder() + "/" + relative, request));
    if (!image || x >= image->mWidth || y >= image->mHeight)
        return 0xFFFFFFFF;
    return image->GetBits()[size_t(y) * size_t(image->mWidth) + size_t(x)] & 0xFFFFFF;
}

// An application named as the game, on the test platform, to read and write what the game saves.
class SaveReader : public Lumo::LumoAppBase {
public:
    SaveReader() {
        // The test platform names the folder by the full company name; the game's folder is named by the short one.
        mCompanyName = "Wexal";
        mFullCompanyName = "Wexal";
        mProductName = "Mervale";
        mRegKey = "Wexal\\Mervale";
        mPlatform->Init();
        Lumo::SetProfileDirectory("users/");
    }
};

struct ProgramCase {
    const char* name;
    bool playerBefore;
    bool afterSplash;
};

void PrintTo(const ProgramCase& c, std::ostream* out) {
    *out << c.name;
}

class GameProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(GameProgram, ReachesItsFirstScreenAndEndsInOrderOnSigterm) {
    const ProgramCase& c = GetParam();
    TestSupport::TestEnvironment env;
    const std::string saves = env.AppDataFolder("Wexal", "Mervale");
    if (c.playerBefore) {
        SaveReader reader;
        Lumo::ProfileMgr players(&reader, &Mervale::CreateMervaleProfile);
        ASSERT_TRUE(players.LoadAndSelect(Lumo::UniString("Fixture Player")));
        players.GetCurrentProfile()->Save();
        players.Save();
        ASSERT_TRUE(fs::exists(saves + "users/users.dat"));
        ASSERT_TRUE(fs::exists(saves + "users/user1.dat"));
    }
    SDLTest::XvfbServer server(1024, 768);
    ASSERT_TRUE(server.Running()) << "Xvfb could not be started";
    const std::string errors = env.Home() + "/stderr.txt";
    GameProcess game(errors);
    ASSERT_GT(game.mPid, 0) << kProgram;

    // The window with the maker's logo fading in from black; then, after the splash and the loading, the main
    // menu over its background picture.
    const bool shown = TestUtil::WaitUntil("the game's window", [&] {
        const uint32_t pixel = WindowPixel(server.Display(), env.Home(), 5, 5);
        return pixel != 0xFFFFFFFF && pixel != 0;
    });
    ASSERT_TRUE(shown) << ReadText(errors);
    if (c.afterSplash) {
        const uint32_t background = DataPixel("images/mainmenu/mm_background.png", 5, 5);
        ASSERT_NE(background, 0xFFFFFFFFu);
        const bool menu = TestUtil::WaitUntil(
            "the main menu", [&] { return WindowPixel(server.Display(), env.Home(), 5, 5) == background; });
        ASSERT_TRUE(menu) << ReadText(errors);
    }

    ASSERT_EQ(kill(game.mPid, SIGTERM), 0);
    EXPECT_EQ(game.Wait(), 0) << ReadText(errors);

    // The settings with the game's two progress values.
    ASSERT_TRUE(fs::exists(saves + "registry.bin"));
    Lumo::RegistryResetForTesting();
    Lumo::RegistryLoad(saves + "registry.bin");
    int32_t value = -1;
    EXPECT_TRUE(Lumo::RegistryReadInt("SOFTWARE\\Wexal\\Mervale", "ProgressMaxLevel", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(Lumo::RegistryReadInt("SOFTWARE\\Wexal\\Mervale", "ProgressNumPlays", value));
    EXPECT_EQ(value, 0);
    Lumo::RegistryResetForTesting();

    // The players and the one player's file read back.
    {
        SaveReader reader;
        Lumo::ProfileMgr players(&reader, &Mervale::CreateMervaleProfile);
        ASSERT_TRUE(players.LoadUserList());
        ASSERT_EQ(players.GetProfileCount(), 1);
        const std::string name = c.playerBefore ? "Fixture Player" : "Player";
        Lumo::Profile* player = players.FindProfile(Lumo::UniString(name), true);
        ASSERT_NE(player, nullptr) << name;
        // A new player who has not played has no file yet; a saved one keeps its file, and it loads (a file that
        // failed to load would have been put aside, below).
        EXPECT_EQ(fs::exists(saves + "users/user" + std::to_string(player->id) + ".dat"), c.playerBefore);
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(saves)) {
        const std::string file = entry.path().filename().string();
        EXPECT_EQ(file.find(".tmp"), std::string::npos) << "a temporary file left: " << entry.path();
        EXPECT_EQ(file.find("unreadable"), std::string::npos) << "a file put aside as unreadable: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, GameProgram,
                         testing::Values(ProgramCase{"EmptyHomeDuringTheSplash", false, false},
                                         ProgramCase{"EmptyHomeAfterTheSplash", false, true},
                                         ProgramCase{"SavedPlayerDuringTheSplash", true, false},
                                         ProgramCase{"SavedPlayerAfterTheSplash", true, true}),
                         [](const testing::TestParamInfo<ProgramCase>& row) { return std::string(row.param.name); });

} // namespace
