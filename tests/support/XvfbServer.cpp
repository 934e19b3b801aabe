/*
 * Starts a private Xvfb server for this process and points DISPLAY and SDL_VIDEODRIVER at it,
 * learning the display number the server picks through a pipe passed with -displayfd. The
 * destructor stops the server and puts both variables back as they were, so an XvfbServer must
 * outlive every use of its display. Screenshot captures the root window with the external import
 * program through RunProgram and reads the PNG back with the image library.
 */
#include "XvfbServer.h"

#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace SDLTest {

using namespace Lumo;

namespace {

std::string GetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An empty saved value stands for a variable that was unset or empty before, and in both cases it
// ends up unset.
void RestoreEnv(const char* name, const std::string& value) {
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

} // namespace

XvfbServer::XvfbServer(int width, int height) : mOldDisplay(GetEnv("DISPLAY")), mOldDriver(GetEnv("SDL_VIDEODRIVER")) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Without -noreset the server starts over when its last client leaves, and with -displayfd it then serves
    // no one.
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the parent reads the pipe; the child keeps just the write end, whose number it is given
    // in its arguments.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The server's own messages are of no interest to the test.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
        mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a server that exits without writing makes
    // read return 0 and ends the loop at once instead of waiting out the poll timeout.
    close(fds[1]);

    // The server writes its display number and a line feed once it accepts connections.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    // Each character gets up to 20 seconds; a failed spawn leaves mPid at -1, skips the wait and
    // leaves number empty.
    while (mPid > 0 && poll(&wait, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    // Without a display number DISPLAY stays untouched and Running() is false.
    if (number.empty())
        return;
    mDisplay = ":" + number;
    setenv("DISPLAY", mDisplay.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

XvfbServer::~XvfbServer() {
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        int status;
        waitpid(mPid, &status, 0);
    }
    RestoreEnv("DISPLAY", mOldDisplay);
    RestoreEnv("SDL_VIDEODRIVER", mOldDriver);
}

bool XvfbServer::Screenshot(const std::string& pngPath, std::vector<uint32_t>& pixels, int& width, int& height) {
    if (RunProgram({"import", "-display", mDisplay, "-window", "root", "png24:" + pngPath}) != 0)
        return false;
    ImageLoadRequest request;
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadPNG(pngPath, request));
    if (!image)
        return false;
    width = image->mWidth;
    height = image->mHeight;
    const uint32_t* bits = image->GetBits();
    // Width times height is taken in size_t so a large image does not overflow int.
    pixels.assign(bits, bits + size_t(width) * size_t(height));
    return true;
}

int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // posix_spawnp takes non-const char pointers, so the arguments are copied into strings the
    // pointers may refer to.
    std::vector<std::string> copy = args;
    for (std::string& arg : copy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A wait cut short by a signal is retried; any other failure gives -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child ended by a signal counts as not having exited and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace SDLTest
