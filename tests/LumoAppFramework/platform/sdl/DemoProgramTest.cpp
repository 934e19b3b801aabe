// The demo program as a user starts it: on a private X server it shows its window with the frame-rate overlay, and
// SIGTERM (a close request) ends it in order with status 0 and its settings written; without any display server it
// ends with status 1 and the display alert on standard error instead of running with a window nobody sees.
#include "SDLTestSupport.h"
#include "TestUtil.h"
#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

using namespace Lumo;
using SDLTest::XvfbServer;

namespace {

const char kDemo[] = MERVALE_BINARY_DIR "/demo/lumo_demo";

// The demo started with its home in a scratch folder and its standard error going to a file.
class DemoProcess {
public:
    DemoProcess() {
        setenv("HOME", mHome.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (mHome / ".local/share").c_str(), 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, ErrorPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* argv[] = {const_cast<char*>(kDemo), nullptr};
        if (posix_spawn(&mPid, kDemo, &actions, nullptr, argv, environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~DemoProcess() {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            Wait();
        }
    }
    // The exit status, or -1 when it ended otherwise.
    int Wait() {
        int status = 0;
        if (mPid <= 0 || waitpid(mPid, &status, 0) != mPid)
            return -1;
        mPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string ErrorPath() const { return mHome / "stderr.txt"; }
    std::string ErrorText() const {
        std::ifstream file(ErrorPath());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& relative) const {
        struct stat info {};
        return stat((mHome / relative).c_str(), &info) == 0;
    }

    TestUtil::TempDir mHome;
    pid_t mPid = -1;
};

// The pixel of a PNG at (x, y) as 0xRRGGBB, or 0xFFFFFFFF when the file cannot be read or is too small.
uint32_t PixelOf(const std::string& path, int x, int y) {
    ImageLoadRequest request;
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadPNG(path, request));
    if (!image || x >= image->mWidth || y >= image->mHeight)
        return 0xFFFFFFFF;
    return image->GetBits()[size_t(y) * size_t(image->mWidth) + size_t(x)] & 0xFFFFFF;
}

TEST(DemoProgram, ShowsItsWindowAndEndsInOrderOnSigterm) {
    XvfbServer server(1024, 768);
    ASSERT_TRUE(server.Running()) << "Xvfb could not be started";
    DemoProcess demo;
    ASSERT_GT(demo.mPid, 0) << kDemo;

    // The window's own picture (xwd, because import asks for a click when no window has the name) once the
    // overlay's black box lies 10 pixels in from its lower right corner.
    const std::string dump = demo.mHome / "window.xwd";
    const std::string shot = demo.mHome / "window.png";
    const bool shown = TestUtil::WaitUntil("the demo's window with its overlay", [&] {
        if (SDLTest::RunProgram({"xwd", "-display", server.Display(), "-silent", "-name", "Lumo Demo", "-out", dump}) !=
                0 ||
            SDLTest::RunProgram({"convert", "xwd:" + dump, "png24:" + shot}) != 0)
            return false;
        return PixelOf(shot, 800 - 10 - 49, 600 - 10 - 1) == 0 && PixelOf(shot, 800 - 5, 600 - 5) == 0x242A40u;
    });
    ASSERT_TRUE(shown) << demo.ErrorText();
    EXPECT_EQ(PixelOf(shot, 30, 30), 0x3A4466u) << "the text panel";

    ASSERT_EQ(kill(demo.mPid, SIGTERM), 0);
    EXPECT_EQ(demo.Wait(), 0) << demo.ErrorText();
    EXPECT_TRUE(demo.Exists(".local/share/Lumo/LumoDemo/registry.bin"));
}

TEST(DemoProgram, WithoutADisplayServerEndsWithStatusOneAndTheAlert) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    DemoProcess demo;
    ASSERT_GT(demo.mPid, 0) << kDemo;
    EXPECT_EQ(demo.Wait(), 1);
    const std::string err = demo.ErrorText();
    EXPECT_NE(err.find("Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL"), std::string::npos) << err;
    EXPECT_NE(err.find("SDL fell back to"), std::string::npos) << err;
}

} // namespace
