/*
 * Starts and stops SDL for the platform, finds the per-user and data folders, guards against a
 * second copy on the same folder, manages the system cursors and the SDL-backed clock, and
 * explains why a chosen video driver shows no window. SetupFolders sets mCanSave, which then
 * decides whether Init loads the settings file, whether OtherInstanceRunning takes a lock and
 * whether the destructor saves the settings. The constructor must run before Init, because it
 * starts SDL, which SDL_GetPrefPath and SDL_GetBasePath rely on. SDLClock reads the shared tick
 * counter, which a test can swap at any time.
 */
#include "platform/sdl/PlatformSDL.h"

#include "app/LumoAppBase.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "platform/sdl/DesktopServices.h"
#include "platform/sdl/ProcessLock.h"
#include "platform/sdl/SDLCursorShapes.h"
#include "widget/WidgetManager.h"
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace Lumo {

namespace {

// Null means SDLClock reads SDL_GetTicks directly.
TickCounterFunction gTickCounter = nullptr;

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder of the game data: MERVALE_DATA_DIR, then <executable folder>/data, then
// <executable folder>/../share/mervale; the first that is a folder. Empty when none is.
std::string FindDataFolder() {
    const char* fromEnvironment = std::getenv("MERVALE_DATA_DIR");
    // An empty MERVALE_DATA_DIR counts as unset and gets no warning.
    if (fromEnvironment && *fromEnvironment) {
        if (IsFolder(fromEnvironment))
            return fromEnvironment;
        std::fprintf(stderr, "MERVALE_DATA_DIR (%s) is not a folder; looking beside the program\n", fromEnvironment);
    }
    char* base = SDL_GetBasePath();
    if (!base)
        return std::string();
    const std::string executableFolder = WithTrailingSlash(base);
    SDL_free(base);
    // The candidates are relative to the executable folder: a base of "/opt/game/" gives
    // "/opt/game/data", then "/opt/game/../share/mervale".
    for (const char* candidate : {"data", "../share/mervale"}) {
        const std::string folder = executableFolder + candidate;
        if (IsFolder(folder))
            return folder;
    }
    return std::string();
}

// Whether the comma-separated driver list of SDL_VIDEODRIVER names the driver.
bool VideoDriverNamed(const char* driver) {
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (!requested)
        return false;
    const std::string list = requested;
    size_t start = 0;
    // Using "<=" also tests the empty entry after a trailing comma. Example: "x11,dummy" compares
    // "x11" (end 3, start 4), then "dummy" (end 9, start 10), and the loop stops. Matching ignores
    // case.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

TickCounterFunction SetTickCounterFunction(TickCounterFunction counter) {
    // The previous counter is never null, so handing it back to this function installs an explicit
    // SDL_GetTicks.
    TickCounterFunction previous = gTickCounter ? gTickCounter : SDL_GetTicks;
    gTickCounter = counter;
    return previous;
}

uint32_t SDLClock::GetTicksMs() {
    return gTickCounter ? gTickCounter() : SDL_GetTicks();
}

void SDLClock::SleepMs(uint32_t milliseconds) {
    SDL_Delay(milliseconds);
}

int64_t SDLClock::GetTimeSeconds() {
    return int64_t(std::time(nullptr));
}

Platform* NewPlatformSDL(LumoAppBase* app) {
    return new PlatformSDL(app);
}

PlatformSDL::PlatformSDL(LumoAppBase* app) : Platform(app) {
    SDL_SetHint("SDL_VIDEO_MAC_FULLSCREEN_SPACES", "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        mInitError = SDL_GetError();

    // SDL's counter becomes the clock, unless someone (a test) already installed a clock of their own.
    Clock* current = SetClock(nullptr);
    Clock* standard = SetClock(current);
    if (current == standard) {
        mReplacedClock = SetClock(&mClock);
        mClockInstalled = true;
    }

    CreateCursors();
    SDL_SetCursor(mCursors[CURSOR_POINTER]);
}

PlatformSDL::~PlatformSDL() {
    // Cursors are freed before SDL_Quit, while SDL can still release them.
    for (SDL_Cursor*& cursor : mCursors) {
        if (cursor)
            SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    if (mClockInstalled)
        SetClock(mReplacedClock);
    SDL_Quit();
    // Settings are written only when SetupFolders found a per-user folder.
    if (mCanSave)
        RegistrySave();
}

void PlatformSDL::CreateCursors() {
    for (int n = 0; n < kCursorShapeCount; ++n) {
        const CursorBits bits = GetCursorBits(n);
        // A cursor that fails to build stays null; SetCursor then falls back to the CURSOR_NONE
        // slot.
        mCursors[n] = SDL_CreateCursor(bits.image, bits.mask, kCursorSize, kCursorSize, bits.hotX, bits.hotY);
    }
}

void PlatformSDL::Init() {
    SetWindowTitle(mApp->mTitle);
    mApp->mHasFocus = true;
    mApp->mActive = true;
    mApp->mWidgetManager->appHasFocus = true;
    // This must come before RegistryLoad, which needs mCanSave and the storage folder. With no
    // folder, an empty path is passed and the settings stay in memory only.
    SetupFolders();
    RegistryLoad(mCanSave ? GetAppStorageFolder() + "registry.bin" : std::string());
    const Point frame = GetWindowFrameSize(GetWindow());
    mFrameWidth = frame.x;
    mFrameHeight = frame.y;
}

void PlatformSDL::SetupFolders() {
    // SDL's preference path ends in a separator, so "cached/" can be appended directly. The string
    // is SDL-allocated and freed with SDL_free.
    char* prefPath = SDL_GetPrefPath(mApp->mCompanyName.c_str(), mApp->mProductName.c_str());
    if (prefPath) {
        SetAppStorageFolder(prefPath);
        SetCacheFolder(GetAppStorageFolder() + "cached/");
        SDL_free(prefPath);
        mCanSave = true;
    } else {
        // Without a per-user folder nothing is saved; the settings live in memory for this run.
        std::fprintf(stderr,
                     "No folder for settings and saves (%s); neither HOME nor XDG_DATA_HOME is usable. "
                     "Running without saving.\n",
                     SDL_GetError());
        mCanSave = false;
    }

    const std::string dataFolder = FindDataFolder();
    // When no data folder is found, the start-up keeps its current directory.
    if (!dataFolder.empty())
        mApp->mChangeDirTo = dataFolder;
}

bool PlatformSDL::OtherInstanceRunning() {
    if (!mCanSave)
        return false;
    const std::string folder = GetAppStorageFolder();
    const std::string path = folder + "instance.lock";
    const ProcessLock lock = LockFileForProcess(path);
    // kHeld means this process took the lock, and kUnavailable means nobody can tell. Any other
    // state means another process holds the lock.
    if (lock.state == ProcessLock::kHeld)
        return false;
    if (lock.state == ProcessLock::kUnavailable) {
        LogToConsole("Cannot lock " + path + " (" + lock.error +
                     "); another copy of the program using the same folder would go unnoticed");
        return false;
    }
    // The process id appears only when the lock reports a positive holder.
    const std::string holder = lock.holder > 0 ? " (process " + std::to_string(lock.holder) + ")" : "";
    LogToConsole("Another copy of the program" + holder + " is using the folder " + folder + " and holds its lock " +
                 path);
    return true;
}

void PlatformSDL::SetCursor(unsigned int cursor) {
    SDL_Cursor* handle;
    if (cursor > CURSOR_CUSTOM)
        handle = mCursors[CURSOR_POINTER];
    else
        handle = mCursors[cursor] ? mCursors[cursor] : mCursors[CURSOR_NONE];
    // Asking again for the current cursor does nothing, so the visibility flags are not touched.
    if (handle == mCurrentCursor)
        return;
    mCurrentCursor = handle;
    if (handle)
        SDL_SetCursor(handle);
    UpdateCursorVisibility(handle != nullptr, 0);
}

void PlatformSDL::ShowCursor(bool show) {
    UpdateCursorVisibility(show, 1);
}

void PlatformSDL::UpdateCursorVisibility(bool value, int which) {
    bool& flag = which == 0 ? mCursorPresent : mCursorShown;
    if (flag == value)
        return;
    flag = value;
    // SDL's visibility is recomputed from both flags, so showing one flag never overrides the
    // other.
    SDL_ShowCursor(mCursorPresent && mCursorShown ? SDL_ENABLE : SDL_DISABLE);
}

void PlatformSDL::WarpMouse(int x, int y) {
    if (SDL_Window* window = GetWindow())
        SDL_WarpMouseInWindow(window, x, y);
}

Point PlatformSDL::GetMousePosition() {
    Point position(0, 0);
    SDL_GetMouseState(&position.x, &position.y);
    return position;
}

bool PlatformSDL::HasMouseFocus(bool) {
    return SDL_GetMouseFocus() != nullptr;
}

void PlatformSDL::SetWindowTitle(const UniString& title) {
    if (SDL_Window* window = GetWindow())
        SDL_SetWindowTitle(window, Latin1ToUtf8(title.ToStdString()).c_str());
}

void PlatformSDL::QuitSystem() {
    SDL_Quit();
}

std::string PlatformSDL::VideoDriverProblem() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        return "SDL has no video driver: " + (mInitError.empty() ? std::string(SDL_GetError()) : mInitError);
    for (const char* invisible : {"offscreen", "dummy"}) {
        // Offscreen and dummy drivers are accepted only when SDL_VIDEODRIVER asked for them by
        // name.
        if (SDL_strcasecmp(driver, invisible) == 0 && !VideoDriverNamed(invisible))
            return std::string("no display server: SDL fell back to its \"") + invisible +
                   "\" video driver (set SDL_VIDEODRIVER=" + invisible + " to draw without a screen on purpose)";
    }
    return std::string();
}

} // namespace Lumo
