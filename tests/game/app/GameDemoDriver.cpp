#include "GameDemoDriver.h"

#include "../board/BoardDump.h"
#include "GameHarness.h"
#include "LoadedLibraries.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include "game/board/Board.h"
#include "game/data/MervaleProfile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImagePNG.h"
#include "platform/Platform.h"
#include "platform/sdl/PlatformSDL.h"
#include "platform/sdl/PlatformSDLFactory.h"
#include "widget/Dialog.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace GameTest {

namespace {

// The manual clock moves this much at every loop step: an update and its bookkeeping take two steps, so the time
// runs ahead of the updates, the loop's accumulator fills, and the loop draws as seldom as its speed allows.
constexpr uint32_t kStepMs = 10;

} // namespace

void DrawWidgets(Mervale::MyApp& app, Lumo::Graphics& g) {
    Lumo::WidgetFlagSet flags;
    flags.normalFlags = flags.belowModalFlags = Lumo::FlagDraw | Lumo::FlagClip;
    flags.pastBaseModal = true;
    for (Lumo::Widget* widget : app.mWidgetManager->children) {
        if (!widget->visible)
            continue;
        Lumo::Graphics copy(g);
        copy.Translate(widget->x, widget->y);
        widget->DrawAll(flags, &copy);
    }
}

std::vector<uint32_t> DrawScreenBySoftware(Mervale::MyApp& app) {
    const int width = app.mWidth;
    const int height = app.mHeight;
    Lumo::MemoryImage picture(&app);
    picture.Create(width, height);
    std::fill(picture.GetBits(), picture.GetBits() + size_t(width) * size_t(height), 0xFF000000u);
    picture.BitsChanged();
    Lumo::Graphics g(&picture);
    DrawWidgets(app, g);
    return std::vector<uint32_t>(picture.GetBits(), picture.GetBits() + size_t(width) * size_t(height));
}

bool WriteScreenPicture(const std::vector<uint32_t>& pixels, int width, int height, const std::string& path) {
    if (pixels.size() != size_t(width) * size_t(height))
        return false;
    std::vector<uint32_t> copy(pixels);
    Lumo::ImageLib::Image image(copy.data(), width, height, false);
    return Lumo::ImageLib::WritePNG(path, &image);
}

GameEndState ReadEndState(Mervale::MyApp& app) {
    GameEndState state;
    const std::pair<const char*, Lumo::Widget*> screens[] = {
        {"loading", app.mLoadingScreen}, {"menu", app.mMainMenu},     {"map", app.mMapScreen},
        {"mode", app.mModeScreen},       {"story", app.mStoryScreen}, {"credits", app.mCreditsScreen},
        {"fame", app.mFameScreen},       {"board", app.mBoard}};
    for (const auto& screen : screens) {
        if (screen.second != nullptr)
            state.screen += std::string(state.screen.empty() ? "" : " ") + screen.first;
    }
    for (Lumo::Dialog* dialog : app.mDialogList)
        state.dialogs.push_back(dialog->id);
    if (Mervale::MervaleProfile* profile = app.GetCurrentProfile()) {
        Lumo::Buffer bytes;
        profile->SaveToBuffer(bytes);
        if (bytes.Data() != nullptr)
            state.profile.assign(bytes.Data(), bytes.Data() + bytes.ByteLength());
    }
    if (auto* board = dynamic_cast<Mervale::Board*>(app.mBoard))
        state.board = DumpBoard(*board);
    return state;
}

GameDemoDriver::GameDemoDriver(Mode mode, const std::string& demoPath)
    : mMode(mode), mDemoPath(demoPath), mServer(1024, 768), mData(GameDataFolder::kArchiveOnly) {
    // The game on the real platform; the test environment installed its own, and puts the previous one back.
    Lumo::SetPlatformFactory(&Lumo::NewPlatformSDL);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

GameDemoDriver::~GameDemoDriver() {
    Finish();
}

bool GameDemoDriver::Start() {
    if (!mServer.Running()) {
        ADD_FAILURE() << "Xvfb could not be started";
        return false;
    }
    mApp = std::make_unique<Mervale::MyApp>();
    mApp->mRecording = mMode == kRecord;
    mApp->mPlaying = mMode == kPlay;
    mApp->mDemoFileName = mDemoPath;
    try {
        mApp->Init();
        if (cheatMode)
            mApp->SetCheatMode(true);
        // The loop is the driver's: the loading thread starts and every step is run from here.
        mApp->mOwnsLoop = false;
        mApp->Start();
    } catch (const TestSupport::AppExit& exit) {
        mExitCode = exit.code;
        ADD_FAILURE() << "the game ended at its start with status " << exit.code;
        return false;
    }
    // SDL unloads the OpenGL driver when video stops; its allocations stay nameable for the leak check.
    TestSupport::KeepLoadedLibrariesLoaded();
    if (mMode == kPlay)
        return true;
    mApp->mUpdateMultiplier = speed;
    // The player's window has the keyboard and the pointer: the pointer's events reach the game only then.
    SDL_Window* window = static_cast<Lumo::PlatformSDL*>(mApp->mPlatform)->GetWindow();
    if (window == nullptr) {
        ADD_FAILURE() << "no window";
        return false;
    }
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    mPointerX = mApp->mWidth / 2;
    mPointerY = mApp->mHeight / 2;
    SDL_WarpMouseInWindow(window, mPointerX, mPointerY);
    return RunUntil("the window's focus and pointer",
                    [&] { return mApp->mHasFocus && SDL_GetMouseFocus() == window && mApp->mMouseInWindow; });
}

bool GameDemoDriver::Step() {
    if (mExitCode >= 0 || !mApp)
        return false;
    try {
        // While the loading thread reads, the game's time stands still and the thread gets the processor: the
        // loading screen would otherwise run thousands of updates in the real time the reading takes, and the
        // replay would have to run them all again.
        if (mApp->mLoadingThreadRunning && !mApp->mLoadingThreadCompleted)
            std::this_thread::yield();
        else
            mClock.Advance(kStepMs);
        mApp->UpdateAppStep(nullptr);
    } catch (const TestSupport::AppExit& exit) {
        mExitCode = exit.code;
        return false;
    }
    return mExitCode < 0 && !mApp->mShutdown;
}

bool GameDemoDriver::RunUntil(const std::string& what, const std::function<bool()>& condition) {
    bool held = false;
    bool ended = false;
    TestUtil::WaitUntil(what, [&] {
        for (int i = 0; i < 200; ++i) {
            if (condition()) {
                held = true;
                return true;
            }
            if (!Step()) {
                ended = true;
                return true;
            }
        }
        return false;
    });
    if (ended && !held)
        ADD_FAILURE() << "the game ended before " << what << " (status " << mExitCode << ", update "
                      << mApp->mUpdateCount << ", demo's last " << mApp->mDemoFinalUpdate << ", close "
                      << mApp->mCloseSeen << ")";
    return held;
}

bool GameDemoDriver::RunUpdates(int count) {
    const int target = mApp->mUpdateCount + count;
    return RunUntil(std::to_string(count) + " updates", [&] { return mApp->mUpdateCount >= target; });
}

void GameDemoDriver::Push(const void* event, bool settle) {
    SDL_Event copy;
    std::memcpy(&copy, event, sizeof copy);
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    if (settle)
        Settle();
}

void GameDemoDriver::Settle() {
    RunUntil("the input taken", [&] {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 &&
               mApp->mEventQueue.empty();
    });
    RunUpdates(1);
}

void GameDemoDriver::MoveTo(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = x - mPointerX;
    event.motion.yrel = y - mPointerY;
    mPointerX = x;
    mPointerY = y;
    Push(&event);
}

void GameDemoDriver::Press(int x, int y, int button) {
    // The pointer goes there first (and stays an update, so that what hovers under it is known), then the press
    // comes with a move on the spot, in one event phase: no update runs between what the script saw and the press,
    // and the move keeps two presses at one point from making a double click.
    if (x != mPointerX || y != mPointerY)
        MoveTo(x, y);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    Push(&event, false);
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = Uint8(button);
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    Push(&event, true);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    Push(&event, true);
}

void GameDemoDriver::Click(int x, int y) {
    Press(x, y, SDL_BUTTON_LEFT);
}

void GameDemoDriver::RightClick(int x, int y) {
    Press(x, y, SDL_BUTTON_RIGHT);
}

void GameDemoDriver::ClickWidget(Lumo::Widget* widget) {
    ASSERT_NE(widget, nullptr);
    const Lumo::Rect rect = widget->GetAbsRect();
    Click(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

void GameDemoDriver::PressKey(int sdlKey, int modifiers) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDL_Keycode(sdlKey);
    event.key.keysym.mod = Uint16(modifiers);
    Push(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    Push(&event);
}

void GameDemoDriver::Type(const std::string& text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    ASSERT_LT(text.size(), sizeof event.text.text);
    std::memcpy(event.text.text, text.c_str(), text.size() + 1);
    Push(&event);
}

GameDemoDriver::Frame GameDemoDriver::Draw(const std::string& name) {
    Frame frame;
    frame.name = name;
    frame.update = mApp->mUpdateCount;
    frame.pixels = DrawScreenBySoftware(*mApp);
    frame.state = ReadEndState(*mApp);
    return frame;
}

void GameDemoDriver::Marker(const std::string& name) {
    ASSERT_EQ(mMode, kRecord);
    // At the start of an update, before the input of that update: where a replay's skip stops.
    const int target = mApp->mUpdateCount + 1;
    RunUntil("the marker's update", [&] { return mApp->mUpdateCount >= target; });
    mApp->AddDemoMarker(name);
    mFrames.push_back(Draw(name));
}

bool GameDemoDriver::SkipTo(int update, const std::string& name) {
    mApp->mSkipTarget = update;
    const bool reached = RunUntil("update " + std::to_string(update), [&] { return mApp->mUpdateCount >= update; });
    if (reached && !name.empty())
        mFrames.push_back(Draw(name));
    return reached;
}

bool GameDemoDriver::SkipToEnd() {
    return SkipTo(mApp->mDemoFinalUpdate);
}

std::vector<std::pair<std::string, int>> GameDemoDriver::Markers() const {
    std::vector<std::pair<std::string, int>> markers;
    for (const Lumo::DemoMarker& marker : mApp->mDemoMarkers)
        markers.emplace_back(marker.name, marker.updateCount);
    return markers;
}

void GameDemoDriver::Finish() {
    EndDrivenApp(mApp, mExitCode);
}

} // namespace GameTest
