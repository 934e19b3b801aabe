// The game as a player runs it, driven by a script: MyApp in this process on the real SDL platform, in a window of
// a private X server (Xvfb), on the built data, with an empty home and a manual clock. While recording, the script
// sends its input as SDL events (the platform's own event pump turns them into the game's events, and the demo
// records them); it may read the game's state to decide where to click, since only the input is recorded. Markers
// keep the screen drawn by software at their update. While playing, the recorded demo is replayed by skipping to
// an update count, without timing, and the screen is drawn there the same way.
#pragma once

#include "GameDataFolder.h"
#include "TestPlatform.h"
#include "XvfbServer.h"
#include "game/app/MyApp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
class Widget;
} // namespace Lumo

namespace GameTest {

// Draws every visible top-level widget, bottom to top, into g, as the widget manager draws a frame.
void DrawWidgets(Mervale::MyApp& app, Lumo::Graphics& g);

// The screen as the widget manager draws it, by software into an ARGB picture of the game's size.
std::vector<uint32_t> DrawScreenBySoftware(Mervale::MyApp& app);

// Writes a picture drawn by DrawScreenBySoftware as a PNG file (to look at it); false when it could not be written.
bool WriteScreenPicture(const std::vector<uint32_t>& pixels, int width, int height, const std::string& path);

// What a demo is checked by at its markers and its end: the screen shown, the open dialogs, the current player's saved
// fields and, on a board, its canonical dump.
struct GameEndState {
    std::string screen;
    std::vector<int> dialogs;
    std::vector<uint8_t> profile;
    std::string board;
};
GameEndState ReadEndState(Mervale::MyApp& app);

class GameDemoDriver {
public:
    enum Mode { kRecord, kPlay };
    // A frame kept at a marker while recording, or drawn at the marker's update while playing, with the game's
    // state there.
    struct Frame {
        std::string name;
        int update = 0;
        std::vector<uint32_t> pixels;
        GameEndState state;
    };

    // The demo file is written (kRecord) or read (kPlay) at demoPath, which must outlive the driver.
    GameDemoDriver(Mode mode, const std::string& demoPath);
    ~GameDemoDriver();
    GameDemoDriver(const GameDemoDriver&) = delete;
    GameDemoDriver& operator=(const GameDemoDriver&) = delete;

    // The game's cheat mode (the "Cheat" parameter: the debug keys of the board and screens), set by Start after
    // Init in both modes alike.
    bool cheatMode = false;

    // The loop's speed while recording (LumoAppBase::mUpdateMultiplier, the playback's speed keys): the loop
    // draws at most every 10 x speed updates, and drawing is most of a recording's time. It changes no update.
    double speed = 10.0;

    // Init and the loading thread started, the loop in the driver's hands; while recording, the window is given
    // the input focus and the pointer. False (with a failure) when the server or the game could not start.
    bool Start();
    Mervale::MyApp& App() { return *mApp; }
    // The status the process ended with through the framework; -1 while it runs.
    int ExitCode() const { return mExitCode; }

    // One loop step; the manual clock moves so that the fixed-step loop runs as many updates to each draw as its
    // speed allows (it stands still while the loading thread reads). False once the game has ended.
    bool Step();
    // Steps until the condition holds; false (with a failure) when the game ends first or after a minute of real
    // time (the loading thread runs in real time).
    bool RunUntil(const std::string& what, const std::function<bool()>& condition);
    // Steps until the update count has grown by the number (recording).
    bool RunUpdates(int count);

    // Input while recording, as SDL events; each returns once the game has taken the events. Points are in the
    // game's window. A click at the pointer's place presses at once, before the next update: what the script saw
    // under the pointer is what the press finds.
    void MoveTo(int x, int y);
    void Click(int x, int y);
    void RightClick(int x, int y);
    // A left click on the middle of a widget (its rectangle on the screen).
    void ClickWidget(Lumo::Widget* widget);
    // A key press and release of an SDL key code (SDLK_RETURN, SDLK_ESCAPE ...), with the modifiers (KMOD_CTRL ...).
    void PressKey(int sdlKey, int modifiers = 0);
    // Characters typed, as the text input of the keyboard (UTF-8); a letter also goes down and up as its key.
    void Type(const std::string& text);

    // Recording: a demo marker at the next update, with the screen drawn there kept in Frames().
    void Marker(const std::string& name);
    const std::vector<Frame>& Frames() const { return mFrames; }

    // Playing: skips (without timing, as the playback's skip keys do) to the update count and draws the screen
    // there into a frame named after the marker; false when the game ended first.
    bool SkipTo(int update, const std::string& name = std::string());
    // Playing: skips to the demo's final update.
    bool SkipToEnd();
    // The markers of the demo: recorded so far, or read from the file.
    std::vector<std::pair<std::string, int>> Markers() const;

    // Ends the game in order as a window close does; a recording writes its demo file here.
    void Finish();

private:
    // Pushes an SDL event; with settle, steps until the game has taken it.
    void Push(const void* event, bool settle = true);
    void Press(int x, int y, int button);
    // Steps until the SDL queue and the game's event queue are empty and one more update has run.
    void Settle();
    Frame Draw(const std::string& name);

    Mode mMode;
    std::string mDemoPath;
    SDLTest::XvfbServer mServer;
    TestSupport::TestEnvironment mEnv;
    TestSupport::ManualClock mClock;
    TestSupport::ScopedTestExit mExitGuard;
    GameDataFolder mData;
    std::unique_ptr<Mervale::MyApp> mApp;
    std::vector<Frame> mFrames;
    int mExitCode = -1;
    int mPointerX = 0;
    int mPointerY = 0;
};

} // namespace GameTest
