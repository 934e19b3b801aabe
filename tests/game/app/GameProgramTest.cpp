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
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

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

// The game's window on the private X server, looked at through the X protocol. Between two looks the test waits
// until the server reports a change: the window drawn (the DAMAGE extension) or, before there is a window, a
// window made or shown. A look reads one pixel; nothing is started or copied for it.
class GameWindowWatch {
public:
    explicit GameWindowWatch(const std::string& display) : mConnection(xcb_connect(display.c_str(), &mScreen)) {
        if (xcb_connection_has_error(mConnection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(mConnection));
        for (int i = 0; i < mScreen; ++i)
            xcb_screen_next(&screens);
        mRoot = screens.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(mConnection, mRoot, XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(mConnection, &sDamage);
        if (damage && damage->present) {
            // The server takes no other damage request before the client has said which version it speaks.
            struct {
                uint8_t major, minor;
                uint16_t length;
                uint32_t clientMajor, clientMinor;
            } version = {0, 0, 0, 1, 1};
            xcb_generic_error_t* error = nullptr;
            void* reply = xcb_wait_for_reply(mConnection, Send(0, &version, sizeof version, false), &error);
            mDamage = reply != nullptr;
            free(reply);
            free(error);
        }
        xcb_flush(mConnection);
    }
    ~GameWindowWatch() { xcb_disconnect(mConnection); }
    bool Connected() const { return !xcb_connection_has_error(mConnection) && mDamage; }

    // The pixel at (x, y) of the window as 0xRRGGBB (0xFFFFFFFF while there is no window to read), read once the
    // server has reported a change since the last look, or after a second without one.
    uint32_t NextPixel(int x, int y) {
        if (mLooked)
            WaitForChange();
        mLooked = true;
        if (mWindow == XCB_NONE)
            FindWindow();
        if (mWindow == XCB_NONE)
            return 0xFFFFFFFF;
        // A window not shown yet has no pixels: the server's error is taken here, so that it counts as no change.
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            mConnection,
            xcb_get_image(mConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, mWindow, int16_t(x), int16_t(y), 1, 1, ~0u), &error);
        free(error);
        uint32_t pixel = 0xFFFFFFFF;
        if (image && xcb_get_image_data_length(image) >= 4) {
            std::memcpy(&pixel, xcb_get_image_data(image), 4);
            pixel &= 0xFFFFFF;
        }
        free(image);
        return pixel;
    }

private:
    static xcb_extension_t sDamage;

    unsigned Send(uint8_t request, void* body, size_t size, bool isVoid) {
        iovec parts[4];
        parts[2].iov_base = body;
        parts[2].iov_len = size;
        parts[3].iov_base = nullptr;
        parts[3].iov_len = (-size) & 3;
        const xcb_protocol_request_t header = {2, &sDamage, request, uint8_t(isVoid ? 1 : 0)};
        return xcb_send_request(mConnection, isVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2, &header);
    }

    // The top-level window titled as the game; once found, the server reports each drawing into it.
    void FindWindow() {
        xcb_generic_error_t* error = nullptr;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, mRoot), &error);
        free(error);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && mWindow == XCB_NONE; ++i) {
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                mConnection,
                xcb_get_property(mConnection, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                &error);
            free(error);
            error = nullptr;
            if (name && std::string(static_cast<const char*>(xcb_get_property_value(name)),
                                    size_t(xcb_get_property_value_length(name))) == kTitle)
                mWindow = children[i];
            free(name);
        }
        free(tree);
        if (mWindow == XCB_NONE)
            return;
        // Reported once while the window has undrawn-over damage; taking the damage away asks for the next report.
        struct {
            uint8_t major, minor;
            uint16_t length;
            uint32_t damage, drawable;
            uint8_t level, pad[3];
        } create = {0, 1, 0, xcb_generate_id(mConnection), mWindow, 3 /* non-empty */, {0, 0, 0}};
        mDamageId = create.damage;
        Send(1, &create, sizeof create, true);
        xcb_flush(mConnection);
    }

    void WaitForChange() {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(mConnection)) {
            changed = true;
            free(event);
        }
        if (!changed) {
            pollfd wait = {xcb_get_file_descriptor(mConnection), POLLIN, 0};
            poll(&wait, 1, 1000);
            while (xcb_generic_event_t* event = xcb_poll_for_event(mConnection))
                free(event);
        }
        if (mDamageId != 0) {
            struct {
                uint8_t major, minor;
                uint16_t length;
                uint32_t damage, repair, parts;
            } subtract = {0, 3, 0, mDamageId, XCB_NONE, XCB_NONE};
            Send(3, &subtract, sizeof subtract, true);
            xcb_flush(mConnection);
        }
    }

    int mScreen = 0;
    xcb_connection_t* mConnection;
    xcb_window_t mRoot = XCB_NONE;
    xcb_window_t mWindow = XCB_NONE;
    uint32_t mDamageId = 0;
    bool mDamage = false;
    bool mLooked = false;
};

xcb_extension_t GameWindowWatch::sDamage = {"DAMAGE", 0};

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
    GameWindowWatch window(server.Display());
    ASSERT_TRUE(window.Connected()) << "no connection to the X server with its DAMAGE extension";
    const std::string errors = env.Home() + "/stderr.txt";
    GameProcess game(errors);
    ASSERT_GT(game.mPid, 0) << kProgram;

    // The window with the maker's logo fading in from black; then, after the splash and the loading, the main
    // menu over its background picture.
    const bool shown = TestUtil::WaitUntil("the game's window", [&] {
        const uint32_t pixel = window.NextPixel(5, 5);
        return pixel != 0xFFFFFFFF && pixel != 0;
    });
    ASSERT_TRUE(shown) << ReadText(errors);
    if (c.afterSplash) {
        const uint32_t background = DataPixel("images/mainmenu/mm_background.png", 5, 5);
        ASSERT_NE(background, 0xFFFFFFFFu);
        const bool menu = TestUtil::WaitUntil("the main menu", [&] { return window.NextPixel(5, 5) == background; });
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
        // A new player's file is written before the list that names it; a saved one keeps its file, and it loads
        // (a file that failed to load would have been put aside, below).
        EXPECT_TRUE(fs::exists(saves + "users/user" + std::to_string(player->id) + ".dat"));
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
