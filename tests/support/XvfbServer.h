// A private X server (Xvfb) for tests that need a real window, and a way to run a helper program and wait for it.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace SDLTest {

// A private X server of the given screen size for this process: DISPLAY names it and SDL_VIDEODRIVER is "x11" while
// it exists. Started before SDL.
class XvfbServer {
public:
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return mPid > 0 && !mDisplay.empty(); }
    const std::string& Display() const { return mDisplay; }
    // A screenshot of the whole screen ("import -window root"), read back as ARGB pixels, rows top down.
    bool Screenshot(const std::string& pngPath, std::vector<uint32_t>& pixels, int& width, int& height);

private:
    pid_t mPid = -1;
    std::string mDisplay;
    std::string mOldDisplay;
    std::string mOldDriver;
};

// Runs a program and waits for it; its exit status, or -1 when it could not be started or did not exit.
int RunProgram(const std::vector<std::string>& argv);

} // namespace SDLTest
